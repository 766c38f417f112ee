// The single punch dialogs: cartesian and polar positions, the points a
// canvas click writes into their boxes, and the tool the last tooled punch
// leaves for the next.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputFixture.h"
#include "canvas/Unbuilt.h"
#include "core/Settings.h"
#include "input/PunchForms.h"
#include "workfiles/CommandCodes.h"

using inputtest::InputTest;

namespace {

core::ToolingBlock Square(float size) {
  core::ToolingBlock t;
  core::ClearToolingBlock(t);
  t.Tooled = -1;
  t.Letter = "B";
  t.Description = "SQ";
  t.Sizes[1] = size;
  t.StationNumber = 3;
  t.StationType = 12;
  return t;
}

// What a point taker writes for a left click: the box texts of the group
// the command step names, then the focus to the next group.
void Click(platform::Form& form, int index, const std::string& x, const std::string& y, int focus) {
  form.Get<platform::TextBox>("InptBox", index)->SetText(x);
  if (index + 1 <= 2) form.Get<platform::TextBox>("InptBox", index + 1)->SetText(y);
  form.Get<platform::TextBox>("InptBox", focus)->SetFocus();
}

}  // namespace

TEST_F(InputTest, ACartesianPunchIsPlacedWhereTheBoxesSayInEitherWindow) {
  struct Case {
    EditSession* S;
    bool Inch;
    bool IncX;
    const char* X;
    const char* Y;
    core::PointXY At;
  };
  MainSession.DatumOffsetX = 100.0f;
  MainSession.DatumOffsetY = 50.0f;
  const Case cases[] = {
      {&MainSession, false, false, "20", "(10", {120.0f, 50.0f}},  // unreadable: on the datum
      {&MainSession, true, false, "1", "2", {125.4f, 100.8f}},
      {&MainSession, false, true, "5", "1.00004", {-995.0f, 51.0f}},  // incremental X from the current point
      {&ToolingSession, false, false, "20", "10", {20.0f, 10.0f}},    // no datum in the tooling window
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.X) + " " + c.Y);
    c.S->CurrentX = -1000.0f;
    Machine.InchUnits = c.Inch ? -1 : 0;
    platform::Form& form = Open(CPunchDialog(*c.S));
    EXPECT_EQ(c.S->CommandCode, kCommandCPunch);
    EXPECT_EQ(c.S->CommandStep, 2);
    if (c.IncX) Inc(form, 1).SetValue(1);
    Type(form, 1, c.X);
    Type(form, 2, c.Y);
    PressOk(form);
    core::EntityRecord punch;
    core::ClearEntity(punch);
    ReadWindowRecord(c.S->Window, c.S->RecordCount, punch);
    EXPECT_EQ(punch.Type, core::TypePunch);
    EXPECT_EQ(punch.Name.Trimmed(), "Punch");
    EXPECT_EQ(punch.Points[4], c.At);
    EXPECT_EQ(punch.Tool.Tooled, 0);
    EXPECT_EQ(c.S->CurrentX, c.At.X);
    EXPECT_EQ(c.S->CommandCode, 0);
  }
  EXPECT_TRUE(MainCheckpointTaken());
  EXPECT_TRUE(ToolingCheckpointTaken());
}

TEST_F(InputTest, APolarPunchTakesItsOriginByTheFirstClickAndDistanceAndAngleByTheNext) {
  platform::Form& form = Open(PPunchDialog(MainSession));
  EXPECT_EQ(form.Get<platform::Label>("Prompt", 4)->Caption(), "Angle\xC2\xB0 :");
  // The distance has the focus: a click gives distance and angle.
  EXPECT_EQ(MainSession.CommandStep, 2);
  Box(form, 1).SetFocus();
  EXPECT_EQ(MainSession.CommandStep, 1);
  Click(form, 1, "100", "50", 3);
  EXPECT_EQ(MainSession.CommandStep, 2);
  form.Get<platform::ComboBox>("AngleCombo")->SetFocus();
  EXPECT_EQ(MainSession.CommandStep, 2);
  Type(form, 3, "20");
  form.Get<platform::ComboBox>("AngleCombo")->SetText("360/12");
  PressOk(form);
  EXPECT_EQ(MainRecord(2).Points[4], (core::PointXY{117.3205f, 60.0f}));
  // A negative distance lies the other way; 405 degrees is 45.
  platform::Form& again = Open(PPunchDialog(MainSession));
  Inc(again, 1).SetValue(1);
  Inc(again, 2).SetValue(1);
  Type(again, 1, "0");
  Type(again, 2, "0");
  Type(again, 3, "-10");
  again.Get<platform::ComboBox>("AngleCombo")->SetText("405");
  PressOk(again);
  EXPECT_EQ(MainRecord(3).Points[4], (core::PointXY{110.2494f, 52.9289f}));
}

TEST_F(InputTest, TheLastTooledPunchsToolIsOfferedNextAndAnEditKeepsItsPlace) {
  std::vector<std::string> reached;
  PendingEntryObserver = [&reached](const std::string& name) { reached.push_back(name); };
  platform::Form& form = Open(CPunchDialog(MainSession));
  form.Get<platform::CommandButton>("ToolingBttn")->Press();
  EXPECT_EQ(reached, std::vector<std::string>{"PtnTol"});
  EXPECT_EQ(form.Get<platform::CheckBox>("ToolingCheck")->Value(), 0);
  InputLinks.ShowPunchTooling = [](EditSession& s) {
    EXPECT_EQ(s.CommandCode, kCommandCPunch);
    EXPECT_EQ(Command.CurrentEntity.Type, core::TypePunch);
    Command.CurrentEntity.Tool = Square(12.5f);
    return true;
  };
  form.Get<platform::CommandButton>("ToolingBttn")->Press();
  EXPECT_EQ(form.Get<platform::CheckBox>("ToolingCheck")->Value(), 1);
  EXPECT_FALSE(form.Get<platform::Label>("ToolingLabel")->Caption().empty());
  Type(form, 1, "30");
  PressOk(form);
  EXPECT_EQ(MainRecord(2).Tool, Square(12.5f));
  EXPECT_EQ(Material.DefaultPunchTool, Square(12.5f));

  // The next punch, in the other window, starts with that tool "Active";
  // unchecked, the punch is stored without it and the remembered tool stays.
  platform::Form& next = Open(PPunchDialog(ToolingSession));
  EXPECT_EQ(next.Get<platform::CheckBox>("ToolingCheck")->Value(), 1);
  EXPECT_EQ(Command.CurrentEntity.Tool, Square(12.5f));
  platform::ClickMouse(*next.Get<platform::CheckBox>("ToolingCheck"));
  PressOk(next);
  EXPECT_EQ(ToolingRecord(2).Tool.Tooled, 0);
  EXPECT_EQ(Material.DefaultPunchTool, Square(12.5f));

  // An edit of a punch that is not the last: rewritten in place with its
  // mark; the current point ends at the last record.
  session.Add(canvastest::Punch(400, 400));
  core::CopyEntity(MainRecord(2), MainSession.PickedCopy);
  MainSession.PickedCopy.MarkFlag = -1;
  MainSession.PickedEntity = 2;
  MainSession.InputMode = 2;
  platform::Form& edit = Open(PPunchDialog(MainSession));
  EXPECT_EQ(edit.Caption(), "Edit Punch (Polar)");
  EXPECT_EQ(Box(edit, 1).Text(), "30");
  EXPECT_EQ(edit.Get<platform::CheckBox>("ToolingCheck")->Value(), 1);
  Type(edit, 3, "5");
  Option(edit, "FuncOption", 2);
  edit.Get<platform::TextBox>("FunctionBox")->SetText("0");
  PressOk(edit);
  ASSERT_EQ(MainSession.RecordCount, 3);
  const core::EntityRecord moved = MainRecord(2);
  EXPECT_EQ(moved.Points[4], (core::PointXY{35.0f, 0.0f}));
  EXPECT_EQ(moved.MarkFlag, -1);
  EXPECT_EQ(moved.MachFunction, 0);  // a dwell of no time
  EXPECT_EQ(moved.Tool, Square(12.5f));
  EXPECT_EQ(MainSession.CurrentX, 400.0f);
  PendingEntryObserver = nullptr;
}
