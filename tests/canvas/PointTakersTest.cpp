// A click on the canvas written into the open dialog's boxes by the point
// takers, tried on a small form with the boxes of the input dialogs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CanvasSession.h"
#include "DialogFormHelper.h"
#include "canvas/CanvasMouse.h"
#include "canvas/PointTakers.h"
#include "core/Format.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "platform/ScriptedDialogs.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/RepositionRange.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"

using canvastest::CanvasSession;
using canvastest::DialogForm;

namespace {

// A control and its text. For the expected writes the two are joined as Control=Text, the form in
// which the dialog helper logs them.
struct BoxText {
  const char* Control;
  const char* Text;
};

// The click, the datum and the current point are in millimetres in each case, also with Inches
// set; only the box texts change unit.
struct TakerCase {
  const char* Name;
  std::int16_t Code;
  std::int16_t Step;
  bool Inches;
  float DatumX, DatumY, CurrentX, CurrentY;
  std::vector<int> Checked;       // Inc check boxes set
  std::vector<BoxText> Before;    // box texts before the click
  bool Corner;                    // the rectangle's corner datum
  double X, Y;
  // Lists the writes in the order they are made, so a box written twice or in another order fails
  // the case.
  std::vector<BoxText> Written;   // boxes afterwards
  const char* Focus;
};

// Box values are differences from the datum, the current point or an earlier point of the same
// dialog. In the first case 35.1234 - 10 gives 25.1234, shown as 25.123. In the polar line case
// the angle is about -0.0004 degrees, which is 359.9996 as a positive angle; rounded to three
// places it shows as 360 and is not folded back to 0.
const TakerCase kCases[] = {
    {"cartesian move, absolute to the datum", kCommandCMove, 2, false, 10, 20, 0, 0, {}, {}, false, 35.1234, 40,
     {{"InptBox(1)", "25.123"}, {"InptBox(2)", "20"}}, "InptBox(1)"},
    {"cartesian move, inches, incremental", kCommandCMove, 2, true, 0, 0, 25.4f, 50.8f, {1, 2}, {}, false, 50.8, 50.8,
     {{"InptBox(1)", "1"}, {"InptBox(2)", "0"}}, "InptBox(1)"},
    {"bend finish from a start box without a value", kCommandBendLine, 2, false, 0, 0, 30, 0, {1, 3},
     {{"InptBox(1)", "abc"}, {"InptBox(2)", "0"}}, false, 50, 10, {{"InptBox(3)", "20"}, {"InptBox(4)", "10"}},
     "InptBox(1)"},
    {"bend start", kCommandBendLine, 1, false, 5, 5, 0, 0, {}, {}, false, 50, 10,
     {{"InptBox(1)", "45"}, {"InptBox(2)", "5"}}, "InptBox(3)"},
    {"polar move from the current point", kCommandPMove, 2, false, 0, 0, 0, 0, {1}, {}, false, -10, 10,
     {{"InptBox", "14.142"}, {"AngleCombo", "135"}}, "InptBox"},
    {"polar line, inches, from a rebuilt start", kCommandPLine, 2, true, 0, 0, 25.4f, 0, {1},
     {{"InptBox(1)", "1"}, {"InptBox(2)", "0"}}, false, 101.6, 0, {{"InptBox(3)", "2"}, {"AngleCombo", "0"}},
     "InptBox(3)"},
    {"polar line angle rounded up to 360", kCommandPLine, 2, false, 0, 0, 0, 0, {},
     {{"InptBox(1)", "0"}, {"InptBox(2)", "0"}}, false, 100, -0.000698, {{"InptBox(3)", "100"}, {"AngleCombo", "360"}},
     "InptBox(3)"},
    {"three-point arc finish from the rebuilt mid point", kCommandTPArc, 3, false, 0, 0, 100, 100, {1, 2, 3, 4, 5, 6},
     {{"InptBox(1)", "0"}, {"InptBox(2)", "0"}, {"InptBox(3)", "10"}, {"InptBox(4)", "10"}}, false, 120, 100,
     {{"InptBox(5)", "10"}, {"InptBox(6)", "-10"}}, "InptBox(5)"},
    {"end-point arc finish in inches", kCommandEPArc, 3, true, 0, 0, 25.4f, 0, {1, 3}, {{"InptBox(1)", "1"}}, false,
     60, 0, {{"InptBox(3)", "0.3622"}, {"InptBox(4)", "0"}}, "InptBox(5)"},
    {"polar punch from the origin boxes", kCommandPPunch, 2, false, 0, 0, 0, 0, {},
     {{"InptBox(1)", "10"}, {"InptBox(2)", "10"}}, false, 20, 20, {{"InptBox(3)", "14.142"}, {"AngleCombo", "45"}},
     "InptBox(3)"},
    {"line pattern finish, incremental from the start", kCommandCLinePattern, 2, false, 0, 0, 0, 0, {3},
     {{"InptBox(1)", "10"}, {"InptBox(2)", "5"}}, false, 40, 25, {{"InptBox(3)", "30"}, {"InptBox(4)", "25"}},
     "InptBox(5)"},
    {"circle centre", kCommandCircle, 4, false, 10, 20, 0, 0, {}, {}, false, 35.1234, 40,
     {{"InptBox(1)", "25.123"}, {"InptBox(2)", "20"}}, "InptBox(1)"},
    {"rectangle size from the corner", kCommandRectangle, 2, false, 100, 50, 0, 0, {},
     {{"InptBox(1)", "10"}, {"InptBox(2)", "20"}}, true, 150, 100,
     {{"InptBox(3)", "40"}, {"InptBox(4)", "30"}, {"AngleCombo", "0"}}, "InptBox(4)"},
    {"rectangle size left of and below the corner", kCommandRectangle, 2, false, 100, 50, 0, 0, {},
     {{"InptBox(1)", "10"}, {"InptBox(2)", "20"}}, true, 90, 60,
     {{"InptBox(3)", "-20"}, {"InptBox(4)", "-10"}, {"AngleCombo", "0"}},
     "InptBox(4)"},
    {"rectangle size in inches", kCommandRectangle, 2, true, 0, 0, 0, 0, {}, {{"InptBox(1)", "1"}, {"InptBox(2)", "1"}},
     true, 76.2, 50.8, {{"InptBox(3)", "2"}, {"InptBox(4)", "1"}, {"AngleCombo", "0"}}, "InptBox(4)"},
    {"rectangle by its centre ignores the size step", kCommandRectangle, 2, false, 0, 0, 0, 0, {}, {}, false, 7, 8,
     {{"InptBox(1)", "7"}, {"InptBox(2)", "8"}}, "InptBox(1)"},
    {"dwell, X absolute and Y incremental", kCommandDwell, 4, false, 0, 0, 100, 50, {2}, {}, false, 120.25, 80,
     {{"InptBox(1)", "120.25"}, {"InptBox(2)", "30"}}, "InptBox(1)"},
    {"flip position in inches", kCommandFlipRotate, 5, true, 0, 0, 0, 0, {}, {}, false, 25.4, 12.7,
     {{"InptBox(1)", "1"}, {"InptBox(2)", "0.5"}}, "FlipCheck(1)"},
};

// Each test gets its own session and scripted dialogs, so records and messages do not carry over
// from one test to the next.
class PointTakers : public ::testing::Test {
 protected:
  CanvasSession session;
  platform::ScriptedDialogs dialogs;
};

// The command code and step are set directly, so each row tries one step alone without the clicks
// that would lead to it.
TEST_F(PointTakers, ALeftReleaseFillsTheBoxesOfTheCommandsStep) {
  for (const TakerCase& c : kCases) {
    SCOPED_TRACE(c.Name);
    DialogForm dialog;
    // Inch texts keep four decimals where millimetres keep three. The end-point arc starts at 25.4
    // + 25.4 = 50.8, and (60 - 50.8) / 25.4 gives 0.3622.
    Machine.InchUnits = c.Inches ? -1 : 0;
    MainSession.DatumOffsetX = c.DatumX;
    MainSession.DatumOffsetY = c.DatumY;
    MainSession.CurrentX = c.CurrentX;
    MainSession.CurrentY = c.CurrentY;
    MainSession.CommandCode = c.Code;
    MainSession.CommandStep = c.Step;
    // A set box makes that coordinate incremental. The dwell case sets only 2, so X stays absolute
    // at 120.25 while Y becomes 80 - 50 = 30.
    for (int n : c.Checked) dialog.Check(n, true);
    // These texts let a taker rebuild the earlier points. For the arc the start is (100, 100) and
    // the mid point 10 further at (110, 110), so a finish at (120, 100) is written as 10 and -10.
    // A text that is no number counts as 0: the bend starts at 30 + 0, and its finish at 50 is
    // written as 20.
    for (const BoxText& b : c.Before) dialog.SetBox(b.Control, b.Text);
    // With the corner datum, step 2 measures a size from the corner: 100 + 10 = 110 and 50 + 20 =
    // 70, so a click at (150, 100) gives 40 by 30. A click left of and below the corner gives
    // negative sizes. Without it the same step writes the position boxes.
    dialog.CornerDatum(c.Corner);
    // All five takers see the same click. Only the one that owns the command may write, and the
    // exact count of writes below shows that the other four stayed out.
    TakeLinePoint(MainSession, 1, c.X, c.Y);
    TakeArcPoint(MainSession, 1, c.X, c.Y);
    TakePunchPoint(MainSession, 1, c.X, c.Y);
    TakeShapePoint(MainSession, 1, c.X, c.Y);
    TakeStopPoint(MainSession, 1, c.X, c.Y);
    // Asserted because the loop below indexes both lists by the expected size.
    ASSERT_EQ(dialog.written.size(), c.Written.size());
    for (std::size_t k = 0; k < c.Written.size(); ++k)
      EXPECT_EQ(dialog.written[k], std::string(c.Written[k].Control) + "=" + c.Written[k].Text);
    EXPECT_EQ(dialog.focus, c.Focus);
    EXPECT_EQ(dialog.defaultButton, "InptOk");
    EXPECT_EQ(dialog.cancelButton, "InptCncl");
  }
}

// Clicks through a dialog follow the focus: each box's focus sets the step
// that decides the next click, as the dialogs' own focus handlers do.
TEST_F(PointTakers, ClicksThroughTheCanvasFollowTheFocusedGroup) {
  // One press and release, with the step that the focus should have left behind for the next
  // click.
  struct Click {
    int Button;
    double X, Y;
    const char* Written;  // the first box written, "" none
    std::int16_t StepAfter;
  };
  struct Sequence {
    const char* Name;
    std::int16_t Code;
    // The step that each control sets when it gets the focus. Controls not named here leave the
    // step as it is.
    std::vector<std::pair<const char*, std::int16_t>> Steps;
    std::vector<Click> Clicks;
  };
  // In the bend, step 1 fills box 1 and moves the focus to box 3, which sets step 2. Step 2 fills
  // box 3 and moves the focus back to box 1, so a third click begins a new start point. The line
  // has no control that sets step 1, so it stays on its finish after the first click.
  const Sequence sequences[] = {
      {"a bend alternates start and finish", kCommandBendLine, {{"InptBox(1)", 1}, {"InptBox(3)", 2}},
       {{1, 10, 10, "InptBox(1)=10", 2}, {1, 50, 10, "InptBox(3)=50", 1}, {1, 60, 20, "InptBox(1)=60", 2}}},
      {"a line keeps refilling its finish", kCommandCLine, {{"InptBox(3)", 2}},
       {{1, 10, 10, "InptBox(1)=10", 2}, {1, 20, 30, "InptBox(3)=20", 2}, {1, 25, 30, "InptBox(3)=25", 2}}},
      {"a three-point arc walks start, mid, finish", kCommandTPArc, {{"InptBox(3)", 2}, {"InptBox(5)", 3}},
       {{1, 1, 1, "InptBox(1)=1", 2}, {1, 2, 2, "InptBox(3)=2", 3}, {1, 3, 3, "InptBox(5)=3", 3}}},
      {"a right button brings the dialog forward and takes no point", kCommandCLine, {},
       {{2, 10, 10, "", 1}, {4, 10, 10, "", 1}}},
  };
  for (const Sequence& q : sequences) {
    SCOPED_TRACE(q.Name);
    DialogForm dialog;
    // Takes the part of the dialog's focus handler; without it the step would stay at 1 and each
    // click would fill the start again.
    for (const auto& [control, step] : q.Steps) dialog.StepOnFocus(control, step);
    MainSession.CommandCode = q.Code;
    MainSession.CommandStep = 1;
    for (const Click& k : q.Clicks) {
      // Cleared for each click so that the first entry belongs to this click and not to the one
      // before.
      dialog.written.clear();
      double x = k.X, y = k.Y;
      CanvasMouseDown(MainSession, k.Button, 0, x, y);
      CanvasMouseUp(MainSession, k.Button, 0, x, y);
      EXPECT_EQ(dialog.written.empty() ? std::string() : dialog.written.front(), k.Written);
      EXPECT_EQ(MainSession.CommandStep, k.StepAfter);
      // The count is not reset between clicks, so this shows that the dialog has come forward by
      // now.
      if (k.Button != 1) EXPECT_GT(dialog.shown, 0);
    }
  }
}

// Help is the distance range expected in the help label; it stays empty for a refused click, where
// no range is shown.
struct RepositionCase {
  const char* Name;
  double X, Y;
  bool Inches;
  bool Accepted;
  const char* Help;
};

TEST_F(PointTakers, RepositionClicksAreCheckedAgainstTheTravelLimits) {
  // The limits themselves are accepted: X 2500 passes and 2500.001 does not, and a Y of -0.001
  // already lies below the limit of 0.
  const RepositionCase cases[] = {
      // The range that the reposition dialog's Ok checks: to the travel of
      // the first range, clamp 1 above its least position, clamp 2 inside
      // the sheet edge.
      {"inside, distance range capped by the clamp", 300, 100, false, true, "50 to -300"},
      {"the same in inches", 300, 100, true, true, "1.9685 to -11.811"},
      {"on the upper X limit", 2500, 100, false, true, "0 to -1350"},
      {"past the upper X limit", 2500.001, 100, false, false, ""},
      {"below the Y limit", 300, -0.001, false, false, ""},
  };
  core::EntityRecord header = session.Record(1);
  // Clamps at 100 and 600 cap the range. At X 300 the travel allows 2500 - 300 = 2200 upwards, but
  // clamp 1 may move only 100 - 50 = 50; downwards 0 - 300 = -300 stands. At X 2500 nothing is
  // left upwards, and clamp 2 stops the other way at -1350, which is 50 short of the 1400 between
  // it and the sheet edge.
  header.Params[7] = 100;
  header.Params[8] = 600;
  session.Put(1, header);
  for (const RepositionCase& c : cases) {
    SCOPED_TRACE(c.Name);
    DialogForm dialog;
    dialogs.messages.clear();
    Machine.InchUnits = c.Inches ? -1 : 0;
    SheetScan.RepositionRangeIndex = 0;
    SheetScan.RepositionRanges[0].LowerLimitX = 0;
    SheetScan.RepositionRanges[0].UpperLimitX = 2500;
    SheetScan.RepositionOffset = 0;
    Machine.LimitMinY = 0;
    Machine.LimitMaxY = 1250;
    Machine.RepositionStroke = 1000;
    Machine.RepositionMargin = 100;
    Machine.ClampRanges[1].Min = 50;
    Drawing.SheetX = 2000;
    int beeps = 0;
    // Counts the beeps of this case alone.
    MainSession.Links.Beep = [&beeps] { ++beeps; };
    MainSession.CommandCode = kCommandReposition;
    dialog.SetBox("HelpLabel", "");
    TakeStopPoint(MainSession, 1, c.X, c.Y);
    // The focus goes to the first box for refused clicks as well, so the user can type a distance
    // in either case.
    EXPECT_EQ(dialog.focus, "InptBox(1)");
    if (c.Accepted) {
      EXPECT_EQ(dialog.Box("HelpLabel"), c.Help);
      // What Ok checks afterwards is the range shown.
      const double unit = c.Inches ? 25.4 : 1.0;
      // From and To stay in millimetres whatever the unit shown, hence the division: 50 / 25.4
      // gives 1.9685 and -300 / 25.4 gives -11.811.
      EXPECT_EQ(core::FormatValue(core::RoundTo(RepositionCommand.From / unit, 4), -1) + " to " +
                    core::FormatValue(core::RoundTo(RepositionCommand.To / unit, 4), -1),
                c.Help);
      EXPECT_EQ(beeps, 0);
      EXPECT_TRUE(dialogs.messages.empty());
    } else {
      // The SetBox call above is not logged as a write, so the list is empty unless the taker
      // itself wrote something.
      EXPECT_TRUE(dialog.written.empty());
      EXPECT_EQ(beeps, 1);
      ASSERT_EQ(dialogs.messages.size(), 1u);
      EXPECT_EQ(dialogs.messages[0].text, "Selected Co-ordinate is Out Of Limits !");
      EXPECT_EQ(dialogs.messages[0].title, "Strovane");
    }
  }
}

// Both commands take the datum off the click: 105 - 5 = 100 and 55 - 5 = 50.
TEST_F(PointTakers, TransformPointsAreAbsoluteToTheDatumAndAMirrorNeedsADirection) {
  DialogForm dialog;
  int beeps = 0;
  MainSession.Links.Beep = [&beeps] { ++beeps; };
  MainSession.DatumOffsetX = 5;
  MainSession.DatumOffsetY = 5;
  MainSession.CommandCode = kCommandTransRotate;
  TakeTransformPoint(MainSession, 1, 105, 55);
  EXPECT_EQ(dialog.written, (std::vector<std::string>{"InptBox(1)=100", "InptBox(2)=50"}));
  EXPECT_EQ(dialog.focus, "InptBox(1)");

  dialog.written.clear();
  MainSession.CommandCode = kCommandTransMirror;
  TakeTransformPoint(MainSession, 1, 105, 55);
  // With neither mirror box checked it is not known which coordinate matters, so nothing is
  // written; the beep and the focus send the user to the choice.
  EXPECT_TRUE(dialog.written.empty());
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(dialog.focus, "MirrorCheck(1)");
  // With the second direction chosen only the Y box is filled, and X is left as it stands.
  dialog.form.Get<platform::CheckBox>("MirrorCheck", 2)->SetValue(1);
  TakeTransformPoint(MainSession, 1, 105, 55);
  EXPECT_EQ(dialog.written, (std::vector<std::string>{"InptBox(2)=50"}));
}

}  // namespace
