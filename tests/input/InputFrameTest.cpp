// The frame that every geometry input dialog shares, driven through the
// cartesian move dialog and its tooling-window twin.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputFixture.h"
#include "canvas/CommandKeys.h"
#include "core/Settings.h"
#include "platform/Keys.h"
#include "workfiles/CommandCodes.h"

using inputtest::InputTest;

namespace {

// One row types a text into one kind of box and gives what stays in it and how many beeps sound.
// Each refused character is dropped with a beep of its own and the typing goes on after it, so
// "SIN(30)" loses three letters, beeps three times and leaves "(30)".
struct KeyCase {
  const char* Control;  // "InptBox" or "FunctionBox"
  const char* Typed;
  const char* Kept;
  int Beeps;
};

const KeyCase kKeyCases[] = {
    {"InptBox", "12.5+(3*2)/4^1-1", "12.5+(3*2)/4^1-1", 0},
    {"InptBox", "1a2", "12", 1},           // letters are refused
    {"InptBox", "3 ,4", "34", 2},          // so are blanks and commas
    {"InptBox", "SIN(30)", "(30)", 3},     // functions cannot be typed
    {"FunctionBox", "1.5", "1.5", 0},
    {"FunctionBox", "-2", "2", 1},         // a time is unsigned
    {"FunctionBox", "2*3", "23", 1},       // and no expression
};

}  // namespace

// All rows run in one open dialog. Type selects the whole text before typing, so a row doesn't see
// what the row before it left in the same box.
TEST_F(InputTest, EachBoxKindTakesOnlyItsKeys) {
  MainSession.CommandCode = 0;
  platform::Form& form = Open(CMoveDialog(MainSession));
  Option(form, "FuncOption", 2);  // the time box is enabled with Dwell
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(std::string(c.Control) + " " + c.Typed);
    platform::TextBox& box = std::string(c.Control) == "InptBox" ? Box(form, 1)
                                                                : *form.Get<platform::TextBox>("FunctionBox");
    // The beep counter runs on through the whole test, so a row compares the difference and not
    // the total.
    const int beeps = dialogs.beeps;
    Type(box, c.Typed);
    EXPECT_EQ(box.Text(), c.Kept);
    EXPECT_EQ(dialogs.beeps - beeps, c.Beeps);
  }
  CMoveDialog(MainSession).PressCancel();
}

// Checks that the box shows the target from the datum while Inc is off and from the current point
// while it is on, and that switching back and forth loses nothing.
TEST_F(InputTest, IncConvertsTheBoxInPlaceInMillimetresAndInches) {
  struct Case {
    std::int16_t Inch;
    const char* Absolute;  // X shown absolute
    const char* Typed;     // typed into the absolute X box
    float StoredX;         // the target's X after Ok
  };
  // In millimetres X shows 30 - 10 = 20, and 15 typed is stored as 15 + 10 = 25. In inches the
  // same 20 mm shows as 20 / 25.4 = 0.7874, and 1 typed is stored as 25.4 + 10 = 35.4: records and
  // datum stay in millimetres, only the box is in inches.
  const Case cases[] = {{0, "20", "15", 25.0f}, {-1, "0.7874", "1", 35.4f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Inch);
    Machine.InchUnits = c.Inch;
    MainSession.DatumOffsetX = 10.0f;
    MainSession.DatumOffsetY = 5.0f;
    // Set again on each pass, because an Ok makes its target the current point: the first row
    // would otherwise leave X at 25 for the second.
    MainSession.CurrentX = 30.0f;
    MainSession.CurrentY = 20.0f;
    platform::Form& form = Open(CMoveDialog(MainSession));
    EXPECT_EQ(Box(form, 1).Text(), c.Absolute);
    Inc(form, 1).SetValue(1);
    EXPECT_EQ(Box(form, 1).Text(), "0");
    EXPECT_TRUE(Box(form, 1).HasFocus());
    Inc(form, 1).SetValue(0);
    EXPECT_EQ(Box(form, 1).Text(), c.Absolute);
    Type(form, 1, c.Typed);
    Type(form, 2, "0");
    PressOk(form);
    EXPECT_FALSE(form.Loaded());
    // The move is the last record; the number grows with each pass, so it is taken from the
    // session's count.
    EXPECT_FLOAT_EQ(MainRecord(MainSession.RecordCount).Points[3].X, c.StoredX);
  }
}

TEST_F(InputTest, AltXYZPasteTheSheetValuesOfTheWindowsOwnDrawing) {
  struct Case {
    EditSession* Session;
    int Key;
    int SelStart;
    int SelLength;
    const char* Expected;
  };
  // The main header holds a sheet of 1000 x 500; the tooling one 600 x 300 x 2.
  // The program's current sheet size differs: the boxes take the header's.
  Drawing.SheetX = 2500.0f;
  Drawing.SheetY = 1250.0f;
  const Case cases[] = {
      {&MainSession, 'X', 2, 0, "121000.5"},  // inserted at the caret
      {&MainSession, 'Y', 0, 4, "500"},       // the selection replaced
      {&MainSession, 'Y', 1, 1, "1500.5"},
      {&ToolingSession, 'X', 2, 0, "12600.5"},
      {&ToolingSession, 'Z', 4, 0, "12.52"},
  };
  // Each row starts from "12.5" with its own caret or selection. With the caret at 2, X puts 1000
  // between "12" and ".5"; with one character selected at 1, Y replaces the "2" and gives
  // "1500.5".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Expected);
    platform::Form& form = Open(CMoveDialog(*c.Session));
    platform::TextBox& box = Box(form, 1);
    box.SetText("12.5");
    box.SetSelStart(c.SelStart);
    box.SetSelLength(c.SelLength);
    platform::PressKey(box, c.Key, platform::AltMask);
    EXPECT_EQ(box.Text(), c.Expected);
    // The caret goes to the end of the whole text, not to the end of the pasted part: 8 and not 6
    // in "121000.5".
    EXPECT_EQ(box.SelStart(), static_cast<int>(box.Text().size()));
    EXPECT_EQ(box.SelLength(), 0);
    // With Shift or Ctrl held too nothing is pasted.
    platform::PressKey(box, c.Key, platform::AltMask | platform::ShiftMask);
    platform::PressKey(box, c.Key, platform::AltMask | platform::CtrlMask);
    EXPECT_EQ(box.Text(), c.Expected);
    CMoveDialog(*c.Session).PressCancel();
  }
  // In inches a sheet of 1000 mm pastes 39.3701.
  Machine.InchUnits = -1;
  platform::Form& form = Open(CMoveDialog(MainSession));
  Box(form, 1).SetText("");
  platform::PressKey(Box(form, 1), 'X', platform::AltMask);
  EXPECT_EQ(Box(form, 1).Text(), "39.3701");
  CMoveDialog(MainSession).PressCancel();
}

TEST_F(InputTest, AMoveIsAppendedCheckpointedDrawnAndBecomesTheCurrentPoint) {
  platform::Form& form = Open(CMoveDialog(MainSession));
  EXPECT_EQ(MainSession.CommandCode, kCommandCMove);
  EXPECT_EQ(form.Caption(), "Input Move (Cartesian)");
  EXPECT_EQ(MainSession.CommandStep, 2);
  Type(form, 1, "10");
  Type(form, 2, "-10");
  Option(form, "FuncOption", 3);
  Type(*form.Get<platform::TextBox>("FunctionBox"), "1.5");
  // Forgets the draws made up to here, so the first one left to look at comes from the Ok.
  session.draws.clear();
  platform::PressKey(Box(form, 2), platform::KeyReturn);  // Enter runs Ok

  // Record 1 is the header, so the first entity added is record 2. The test stops here if it is
  // missing, since the checks below read it.
  ASSERT_EQ(MainSession.RecordCount, 2);
  const core::EntityRecord move = MainRecord(2);
  EXPECT_EQ(move.Type, core::TypeMove);
  EXPECT_EQ(move.Name.Trimmed(), "Move");
  EXPECT_EQ(move.Points[1], (core::PointXY{0.0f, 0.0f}));
  // Points 1, 2 and 3 hold the start, the midpoint and the target: halfway from (0, 0) to (10,
  // -10) is (5, -5).
  EXPECT_EQ(move.Points[2], (core::PointXY{5.0f, -5.0f}));
  EXPECT_EQ(move.Points[3], (core::PointXY{10.0f, -10.0f}));
  // Derived from the same two points: the length is the root of 100 + 100, 14.1421, and the
  // direction of -45 degrees is stored as 315.
  EXPECT_FLOAT_EQ(move.Params[1], 14.1421f);
  EXPECT_FLOAT_EQ(move.Params[10], 315.0f);
  EXPECT_EQ(move.MachFunction, 3);
  EXPECT_FLOAT_EQ(move.FunctionTime, 1.5f);
  EXPECT_EQ(Command.LastFunctionValue, 1.5);
  EXPECT_TRUE(MainCheckpointTaken());
  EXPECT_TRUE(RestoreCopyWritten());
  ASSERT_FALSE(session.draws.empty());
  EXPECT_EQ(session.draws.front().Record, 2);
  EXPECT_EQ(session.draws.front().Mode, 1);
  EXPECT_FALSE(form.Loaded());
  EXPECT_EQ(MainSession.CommandCode, 0);
  EXPECT_EQ(MainSession.CommandStep, 0);
  EXPECT_EQ(MainSession.InputMode, 1);
  EXPECT_EQ(MainSession.CurrentX, 10.0f);
  EXPECT_EQ(MainSession.CurrentY, -10.0f);
}

TEST_F(InputTest, AMoveOntoTheCurrentPointIsRefusedAsTheRecordWouldHoldIt) {
  // 0.1 is not a float: the target computed in doubles differs from the
  // current point held in single precision, yet the move would be empty.
  MainSession.CurrentX = 0.1f;
  MainSession.CurrentY = 0.7f;
  platform::Form& form = Open(CMoveDialog(MainSession));
  // Both passes use the same open dialog: the refused Ok leaves it loaded, and the second one goes
  // in because 0.7001 still differs from 0.7 in single precision.
  for (const char* y : {"0.7", "0.7001"}) {
    Type(form, 1, "0.1");
    Type(form, 2, y);
    dialogs.messages.clear();
    PressOk(form);
    if (std::string(y) == "0.7") {
      // An assertion that stops the test, so that the next line doesn't index an empty message
      // list.
      ASSERT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Move !"});
      EXPECT_EQ(dialogs.messages[0].title, "Strovane");
      EXPECT_TRUE(form.Loaded());
      EXPECT_EQ(MainSession.RecordCount, 1);
      EXPECT_FALSE(MainCheckpointTaken());
    }
  }
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{});
  EXPECT_FALSE(form.Loaded());
  EXPECT_EQ(MainSession.RecordCount, 2);
}

TEST_F(InputTest, EditingAMoveRewritesThePickedRecordAndCancelChangesNothing) {
  core::EntityRecord old = canvastest::Line(0, 0, 10, 0);
  old.Type = core::TypeMove;
  old.Name = "Move";
  old.MarkFlag = -1;
  old.MachFunction = 2;
  old.FunctionTime = 4.0f;
  session.Add(old);
  session.Add(canvastest::Punch(50, 50));
  MainSession.DatumOffsetX = 2.0f;
  Drawing.DrawingSaved = -1;
  // Sets up the state of a picked record before the dialog opens: the copy of the record, its
  // number, the editing flag and the input mode. It has to run before each opening, since closing
  // the dialog clears the pick.
  auto edit = [&] {
    core::CopyEntity(MainRecord(2), MainSession.PickedCopy);
    MainSession.PickedEntity = 2;
    MainSession.EditingExisting = -1;
    MainSession.InputMode = 2;
    return &Open(CMoveDialog(MainSession));
  };

  // Cancel: the record drawn normally again, nothing else.
  platform::Form* form = edit();
  EXPECT_EQ(form->Caption(), "Edit Move (Cartesian)");
  EXPECT_EQ(Box(*form, 1).Text(), "8");
  Type(*form, 1, "77");
  session.draws.clear();
  // A copy by value, taken after the typing, to show that Cancel doesn't touch the shared current
  // entity.
  const core::EntityRecord current = Command.CurrentEntity;
  form->Get<platform::CommandButton>("InptCncl")->Press();
  EXPECT_EQ(MainRecord(2), old);
  EXPECT_FALSE(MainCheckpointTaken());
  EXPECT_EQ(Drawing.DrawingSaved, -1);
  EXPECT_EQ(Command.CurrentEntity, current);
  ASSERT_EQ(session.draws.size(), 1u);
  EXPECT_EQ(session.draws[0].Mode, 1);
  EXPECT_EQ(MainSession.PickedEntity, 0);

  // Ok: the same record takes the new target and keeps its mark.
  form = edit();
  Inc(*form, 1).SetValue(1);
  // Inc measures from the start of the edited move and not from the end of the drawing: 10 - 0 =
  // 10, against 10 - 2 = 8 from the datum.
  EXPECT_EQ(Box(*form, 1).Text(), "10");
  Inc(*form, 1).SetValue(0);
  Type(*form, 1, "20");
  EXPECT_TRUE(form->Get<platform::OptionButton>("FuncOption", 2)->Value());
  PressOk(*form);
  const core::EntityRecord moved = MainRecord(2);
  EXPECT_EQ(moved.Points[1], (core::PointXY{0.0f, 0.0f}));
  // 20 typed from the datum at 2 gives 22; the start stays at 0, so the length becomes 22 too.
  EXPECT_EQ(moved.Points[3], (core::PointXY{22.0f, 0.0f}));
  EXPECT_FLOAT_EQ(moved.Params[1], 22.0f);
  EXPECT_EQ(moved.MarkFlag, -1);
  EXPECT_EQ(moved.MachFunction, 2);
  // Still the header, the move and the punch: an edit rewrites in place and appends nothing.
  EXPECT_EQ(MainSession.RecordCount, 3);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  // The current point comes back to the end of the drawing.
  EXPECT_EQ(MainSession.CurrentX, 50.0f);
}

// The options and the tick depend on each other: unticking the force box falls back to option 0
// and disables the time box, and choosing option 1 ticks it again.
TEST_F(InputTest, TheMachineFunctionOptionsDriveTheTimeBoxAndForceMove) {
  platform::Form& form = Open(CMoveDialog(MainSession));
  auto& force = *form.Get<platform::CheckBox>("ForceCheck");
  auto& time = *form.Get<platform::TextBox>("FunctionBox");
  EXPECT_EQ(force.Value(), 1);
  EXPECT_FALSE(time.Enabled());
  Option(form, "FuncOption", 2);
  EXPECT_TRUE(time.Enabled());
  force.SetValue(0);
  EXPECT_TRUE(form.Get<platform::OptionButton>("FuncOption", 0)->Value());
  EXPECT_FALSE(time.Enabled());
  Option(form, "FuncOption", 1);
  EXPECT_EQ(force.Value(), 1);

  // A dwell of no time stores no function and keeps the last time.
  Command.LastFunctionValue = 7.0;
  Option(form, "FuncOption", 2);
  Type(time, "0");
  Type(form, 1, "5");
  PressOk(form);
  // Option 2 is chosen, but with a time of 0 the record gets function 0.
  EXPECT_EQ(MainRecord(2).MachFunction, 0);
  EXPECT_EQ(Command.LastFunctionValue, 7.0);
}

TEST_F(InputTest, DialogsOpenWhereTheLastOneWasLeft) {
  platform::Form& first = Open(CMoveDialog(MainSession));
  first.Move(2400, 1800);
  CMoveDialog(MainSession).PressCancel();
  // The fixture starts the position at -999, so 2400 can only come from closing the first dialog.
  // The second is of another kind and in the other window, so the position is shared by both.
  EXPECT_EQ(Command.InputFormLeft, 2400.0f);
  platform::Form& second = Open(StopDialog(ToolingSession));
  EXPECT_EQ(second.Left(), 2400);
  EXPECT_EQ(second.Top(), 1800);
  StopDialog(ToolingSession).PressCancel();
}

TEST_F(InputTest, FunctionKeysActOnTheDialogsOwnWindow) {
  platform::Form& form = Open(CMoveDialog(ToolingSession));
  const std::int16_t main = MainSession.SnapSwitch;
  // Function key codes follow one another, so F1 + 3 is F4.
  platform::PressKey(Box(form, 1), platform::KeyF1 + 3);  // F4
  EXPECT_NE(ToolingSession.SnapSwitch, 0);
  EXPECT_EQ(MainSession.SnapSwitch, main);
  // F5 parks the move and starts a zoom window on the tooling canvas.
  platform::PressKey(Box(form, 1), platform::KeyF1 + 4);
  EXPECT_EQ(ToolingSession.CommandCode, kCommandZoomWindow);
  // The move's code is kept aside while the zoom is the active command, and the dialog stays
  // loaded meanwhile. Esc closes it even then.
  EXPECT_EQ(ToolingSession.SavedCommandCode, kCommandCMove);
  EXPECT_TRUE(form.Loaded());
  platform::PressKey(Box(form, 1), platform::KeyEscape);  // Esc runs Cancel
  EXPECT_FALSE(form.Loaded());
}

TEST_F(InputTest, TheTwinWritesTheToolingDrawingWithoutDatumOrRestoreCopy) {
  MainSession.DatumOffsetX = 10.0f;  // the main window's datum is not the twin's
  ToolingSession.CurrentX = 5.0f;
  Drawing.DrawingSaved = -1;
  platform::Form& form = Open(CMoveDialog(ToolingSession));
  EXPECT_EQ(form.Name(), "ITCMoveForm");
  EXPECT_EQ(ToolingSession.CommandCode, kCommandCMove);
  EXPECT_EQ(MainSession.CommandCode, 0);
  // With the main window's datum applied this would read 5 - 10 = -5.
  EXPECT_EQ(Box(form, 1).Text(), "5");
  Type(form, 1, "40");
  PressOk(form);
  ASSERT_EQ(ToolingSession.RecordCount, 2);
  EXPECT_EQ(ToolingRecord(2).Points[3].X, 40.0f);
  // The header in the tooling work file counts the new record as well, not just the session in
  // memory.
  EXPECT_EQ(ToolingRecord(1).RecordCount, 2);
  EXPECT_EQ(MainSession.RecordCount, 1);
  EXPECT_TRUE(ToolingCheckpointTaken());
  EXPECT_FALSE(MainCheckpointTaken());
  EXPECT_FALSE(RestoreCopyWritten());
  EXPECT_EQ(Drawing.DrawingSaved, -1);
  EXPECT_EQ(ToolingSession.CurrentX, 40.0f);
  EXPECT_EQ(ToolingSession.CommandCode, 0);
}

TEST_F(InputTest, APolarMoveGoesByDistanceAndAngleFromTheCurrentPoint) {
  MainSession.CurrentX = 5.0f;
  MainSession.CurrentY = 5.0f;
  MainSession.DatumOffsetX = 100.0f;
  MainSession.DatumOffsetY = 50.0f;
  platform::Form& form = Open(PMoveDialog(MainSession));
  auto& angle = *form.Get<platform::ComboBox>("AngleCombo");
  EXPECT_EQ(Inc(form, 1).Value(), 1);
  // This dialog has a single distance box, fetched without an index, so the fixture's Box helper
  // doesn't fit here.
  EXPECT_EQ(form.Get<platform::TextBox>("InptBox")->Text(), "0");
  EXPECT_EQ(angle.ListCount(), 8);
  // Unticking Inc names the same point about the datum, and back.
  Inc(form, 1).SetValue(0);
  // From the datum (100, 50) to (5, 5) is -95 and -45, and the root of 9025 + 2025 is 105.119.
  EXPECT_EQ(form.Get<platform::TextBox>("InptBox")->Text(), "105.119");
  Inc(form, 1).SetValue(1);
  EXPECT_EQ(form.Get<platform::TextBox>("InptBox")->Text(), "0");
  EXPECT_EQ(angle.Text(), "0");
  Type(*form.Get<platform::TextBox>("InptBox"), "10");
  angle.SetText("90");
  PressOk(form);
  const core::EntityRecord move = MainRecord(2);
  // 10 at 90 degrees from (5, 5) ends at (5, 15), with the midpoint at (5, 10). The comparison is
  // exact, so whatever the cosine of 90 degrees leaves over must vanish when X is rounded to
  // single precision.
  EXPECT_EQ(move.Points[2], (core::PointXY{5.0f, 10.0f}));
  EXPECT_EQ(move.Points[3], (core::PointXY{5.0f, 15.0f}));
  EXPECT_FLOAT_EQ(move.Params[10], 90.0f);
  EXPECT_EQ(MainSession.CurrentY, 15.0f);
}
