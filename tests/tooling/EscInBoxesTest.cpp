// Esc typed into a filtered box of a tooling dialog is the dialog's Cancel,
// not a key the box's filter refuses with a beep.

#include <functional>
#include <string>

#include "ToolingFixture.h"
#include "platform/Keys.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Testing.h"
#include "platform/Application.h"
#include "tooling/SortForm.h"
#include "tooling/ToolingFrame.h"
#include "workfiles/CommandCodes.h"

namespace toolingtest {
namespace {

core::EntityRecord CircleEntity(float diameter) {
  core::EntityRecord e;
  core::ClearEntity(e);
  e.Type = core::TypeCircle;
  e.Params[1] = diameter / 2;
  e.CompSide = -1;
  return e;
}

core::EntityRecord ArcEntity(float radius) {
  core::EntityRecord e;
  core::ClearEntity(e);
  e.Type = core::TypeArcProfile;
  e.Params[1] = radius;
  e.Params[2] = static_cast<float>(3.14159265358979 * radius / 2);
  e.Params[11] = 90;
  e.CompSide = 1;
  return e;
}

class EscInBoxes : public ToolingFixture {
 protected:
  EscInBoxes() {
    Machine.PunchMachine = -1;
    Material.DefaultNibbleIncrement = 0;
    Command.ToolingFormLeft = Command.ToolingFormTop = -999.0f;
    MainSession.InputMode = 1;
    ClearToolsInUse(kMainDrawing, ToolsInUse);
    WriteLibrary("A", {Rec("A", "Round 5", 5, 0, {{1, 0}, {2, 0}}), Rec("A", "Round 10", 10, 0, {{3, 0}})});
    Material.LibraryDefaults[4].ToolNumber = 2;
  }
  void Profiler() {
    Machine.ProfilerPresent = -1;
    Machine.CombinationMachine = -1;
    Stations.ProfilerStation = 6;
    Stations.ProfilerStationName = "Plasma";
    Stations.StationTable[6].StationType = 1;
    Material.DefaultProfileTool = Tool("P", "Plasma", 0, 0, 6, 1);
    Material.DefaultPierceTool = Tool("A", "Round 5", 5, 0, 1);
  }
  platform::ScriptedDialogs dialogs;
};

// The dialog a row opens, and the box Esc is typed into.
struct Row {
  const char* dialog;
  bool profiler;  // the profile head's layout, with its lead boxes
  const char* box;
  int index;
};

TEST_F(EscInBoxes, EscInAFilteredBoxCancelsTheToolingDialog) {
  const Row rows[] = {
      {"circle", false, "NibbleBox", -1},
      {"circle", false, "AngleCombo", -1},  // the frame's own angle box
      {"circle", true, "LineInBox", -1},    // the shape lead frame
      {"arc", false, "PunchBox", 1},
      {"arc", true, "LineInBox", 1},  // the profile head's lead frame
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.dialog) + " " + row.box);
    if (row.profiler) Profiler();
    const bool circle = std::string(row.dialog) == "circle";
    Command.CurrentEntity = circle ? CircleEntity(20) : ArcEntity(50);
    MainSession.CommandCode = circle ? kCommandCircle : kCommandPArc;
    const core::EntityRecord before = Command.CurrentEntity;
    ToolingFrame& d = circle ? CircTolDialog(MainSession) : ArcTolDialog(MainSession);
    ASSERT_TRUE(d.Begin());
    d.Form().Show();
    platform::YieldToEvents();
    platform::Control* box = d.Form().Find(row.box, row.index);
    ASSERT_NE(box, nullptr);
    const int beeps = dialogs.beeps;
    platform::PressKey(*box, platform::KeyEscape);
    platform::YieldToEvents();
    EXPECT_EQ(dialogs.beeps, beeps);
    EXPECT_FALSE(d.Form().Loaded());
    EXPECT_EQ(d.Result(), ToolingResult::Cancelled);
    EXPECT_EQ(Command.CurrentEntity, before);
    if (d.Form().Loaded()) d.PressCancel();
  }
}

// In the sort dialog's turret description frame Esc is the frame's Cancel:
// back to the main layout, the dialog stays.
TEST_F(EscInBoxes, EscInTheTurretDescriptionGoesBackToTheSortList) {
  SetTurretPlaces({1, 2, 3, 5});
  session.Add(Tooled(canvastest::Punch(1, 0), Tool("A", "Round 5", 5, 0, 1)));
  SortDialog dialog(MainSession);
  ASSERT_TRUE(dialog.Load());
  dialog.form.Show();
  Get<platform::CommandButton>(dialog.form, "SaveTurret").Press();
  ASSERT_TRUE(Get<platform::Frame>(dialog.form, "NameFrame").Visible());
  const int beeps = dialogs.beeps;
  platform::PressKey(Get<platform::TextBox>(dialog.form, "NameBox"), platform::KeyEscape);
  EXPECT_EQ(dialogs.beeps, beeps);
  EXPECT_FALSE(Get<platform::Frame>(dialog.form, "NameFrame").Visible());
  EXPECT_TRUE(dialog.form.Loaded());
  EXPECT_TRUE(Get<platform::CommandButton>(dialog.form, "LayoutOk").Visible());
  Get<platform::CommandButton>(dialog.form, "LayoutCncl").Press();
}

}  // namespace
}  // namespace toolingtest
