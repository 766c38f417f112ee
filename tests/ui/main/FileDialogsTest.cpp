// File > Save Drawing and File > Load Drawing from the main window's menu,
// with the dialogs driven as a user drives them.

#include <gtest/gtest.h>

#include <filesystem>

#include "CamFixture.h"
#include "core/JobFolders.h"
#include "core/Settings.h"
#include "files/FileForms.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Menu.h"
#include "platform/Testing.h"
#include "ui/main/Cam.h"
#include "workfiles/SessionState.h"
#include "ModalSteps.h"

using camtest::CamFixture;

namespace {

using testsupport::WhenShown;

// The folder is created on disk before SelectJobFolder picks it, and Job() spells out the same
// path, so the tests look on disk exactly where the chosen job folder lies.
class FileDialogs : public CamFixture {
 protected:
  void SetUp() override {
    CamFixture::SetUp();
    std::filesystem::create_directories(install.Jobs() + Machine.MachineFolder + "/Strovane");
    SelectJobFolder("Strovane");
  }
  std::string Job(const std::string& file) const { return install.Jobs() + Machine.MachineFolder + "/Strovane/" + file; }
};

TEST_F(FileDialogs, SaveThenLoadFromTheFileMenu) {
  Add(camtest::Line(0, 0, 200, 100));
  // Starts from 0, so the -1 checked at the end has to be set by the menu commands and cannot be
  // left over from the setup.
  Drawing.DrawingSaved = 0;
  platform::Form& save = SaveForm();
  // The steps are handed over before the menu item is chosen: when Choose returns, the dialog has
  // already been shown and unloaded, which is too late to type into it.
  WhenShown(save, [&] {
    EXPECT_EQ(save.Caption(), "Save Drawing");
    platform::TypeText(*save.Get<platform::ComboBox>("NameCombo"), "Menu Saved");
    platform::PressKey(*save.Get<platform::ComboBox>("NameCombo"), platform::KeyReturn);
  });
  ASSERT_TRUE(Choose("FileItem", 2));
  EXPECT_FALSE(save.Loaded());
  ASSERT_TRUE(std::filesystem::exists(Job("Menu Saved.drw")));
  EXPECT_TRUE(std::filesystem::exists(Job("Menu Saved.bmp")));
  EXPECT_EQ(Drawing.JobName, "Menu Saved");
  EXPECT_TRUE(CamMenu("GeometryMenu")->Enabled());

  ASSERT_TRUE(Choose("ClearItem"));
  // The one record left is the header, so the line that the load brings back is record 2.
  ASSERT_EQ(MainSession.RecordCount, 1);
  platform::Form& load = LoadForm();
  WhenShown(load, [&] {
    auto* list = load.Get<platform::ListBox>("DrawingList");
    ASSERT_EQ(list->ListIndex(), 0);  // the last drawing saved
    platform::PressKey(*list, platform::KeyReturn);
  });
  ASSERT_TRUE(Choose("FileItem", 1));
  EXPECT_FALSE(load.Loaded());
  EXPECT_EQ(MainSession.RecordCount, 2);
  // Points[3] is the end of the line drawn from (0, 0) to (200, 100), hence X = 200.
  EXPECT_EQ(Record(2).Points[3].X, 200.0f);
  EXPECT_EQ(Drawing.JobName, "Menu Saved");
  EXPECT_EQ(Drawing.DrawingSaved, -1);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(CamMenu("GeometryMenu")->Enabled());
}

TEST_F(FileDialogs, EscLeavesBothDialogsWithNothingDone) {
  Add(camtest::Line(0, 0, 200, 100));
  Drawing.JobName = "Kept";
  for (const char* item : {"save", "load"}) {
    SCOPED_TRACE(item);
    const bool saving = std::string(item) == "save";
    platform::Form& form = saving ? SaveForm() : LoadForm();
    WhenShown(form, [&] { platform::PressKey(form, platform::KeyEscape); });
    ASSERT_TRUE(Choose("FileItem", saving ? 2 : 1));
    EXPECT_FALSE(form.Loaded());
    // Still the header and the one line added above.
    EXPECT_EQ(MainSession.RecordCount, 2);
    EXPECT_EQ(Drawing.JobName, "Kept");
    EXPECT_TRUE(CamMenu("GeometryMenu")->Enabled());
  }
  // Neither a .drw nor a .bmp was written by the abandoned save.
  EXPECT_TRUE(std::filesystem::is_empty(install.Jobs() + Machine.MachineFolder + "/Strovane"));
}

}  // namespace
