/*
 * Drives the turret menu through its windows, with turret files written to the test's install
 * folder. Choose does not return while a window it opened waits for the user, so the button press
 * is queued with CallLater beforehand and runs once the window is up. The results are then read
 * from Drawing.ActiveTurret and the menu's check mark.
 */
#include <gtest/gtest.h>

#include "CamFixture.h"
#include "core/Settings.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "platform/Menu.h"
#include "ui/main/Cam.h"
#include "workfiles/SessionState.h"

using camtest::CamFixture;

namespace {

platform::Form* LoadedForm(const std::string& name) {
  for (platform::Form* f : platform::LoadedForms())
    if (f->Name() == name) return f;
  return nullptr;
}

TEST_F(CamFixture, ActiveTurretIsChosenFromTheSavedTurretsAndViewedWithF9Item) {
  Machine.PunchMachine = -1;
  Material.TurretPrefix = install.Prog() + "Full Library.";
  Machine.TurretStationCount = 2;
  // The index line pairs a description with a number, and that number ends the name of the
  // turret's own file: "Main Turret, 4 " leads to the file ending in "4". The blanks around the 4
  // must not matter, as Number is expected to be 4.
  platform::WriteLines(Material.TurretPrefix + "lkp", {"Main Turret, 4 ", "******"});
  platform::WriteLines(Material.TurretPrefix + "4", {" 1 ,A,Round 5,5,0,0,0,,1", " 2 ,,,0,0,0,0,,0", "******"});
  Material.TurretLayoutCount = 1;
  EnableMenus();

  // Cancel leaves no active turret; Ok takes the chosen one.
  platform::CallLater(0, [] { LoadedForm("TurretSelect")->Get<platform::CommandButton>("ListCncl")->Press(); });
  ASSERT_TRUE(Choose("TurretItem", 1));
  EXPECT_EQ(Drawing.ActiveTurret.Number, 0);
  EXPECT_FALSE(CamMenu("TurretItem", 1)->Checked());
  platform::CallLater(0, [] { LoadedForm("TurretSelect")->Get<platform::CommandButton>("ListOk")->Press(); });
  ASSERT_TRUE(Choose("TurretItem", 1));
  EXPECT_EQ(Drawing.ActiveTurret.Number, 4);
  EXPECT_EQ(Drawing.ActiveTurret.Description, "Main Turret");
  EXPECT_TRUE(CamMenu("TurretItem", 1)->Checked());

  // Filled by the queued call while the view is open, because its controls are read before ViewOk
  // closes it.
  std::string caption, firstTool;
  platform::CallLater(0, [&] {
    platform::Form* view = LoadedForm("TurretView");
    ASSERT_NE(view, nullptr);
    caption = view->Caption();
    firstTool = view->Get<platform::ListBox>("ViewList", 3)->List(0);
    view->Get<platform::CommandButton>("ViewOk")->Press();
  });
  ASSERT_TRUE(Choose("TurretItem", 2));
  EXPECT_EQ(caption, "Main Turret");
  EXPECT_EQ(firstTool, "Round 5");

  // Choosing the checked item clears the active turret without a window.
  ASSERT_TRUE(Choose("TurretItem", 1));
  // No button press was queued for this choice, so a window opening here would have nothing to
  // close it.
  EXPECT_EQ(Drawing.ActiveTurret.Number, 0);
  EXPECT_TRUE(CamMenu("GeometryMenu")->Enabled());
}

TEST_F(CamFixture, LoadTurretWithoutSavedTurretsWarns) {
  Machine.PunchMachine = -1;
  Material.TurretPrefix = install.Prog() + "Empty.";
  Material.TurretLayoutCount = 1;
  // No index file is written under this prefix, though the layout count is 1. The command must
  // warn and leave the active turret at 0.
  EnableMenus();
  ASSERT_TRUE(Choose("TurretItem", 1));
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"No Saved Turrets"});
  EXPECT_EQ(Drawing.ActiveTurret.Number, 0);
}

}  // namespace
