// The punch pattern dialogs of both windows driven headless: values typed
// and boxes left as a user does, canvas clicks as the point takers write
// them, Enter on a changed box, spin buttons, the tooling hand-over and the
// records written.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputFixture.h"
#include "canvas_core/EntityText.h"
#include "canvas/Unbuilt.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "input/InputLinks.h"
#include "workfiles/CommandCodes.h"

using inputtest::InputTest;

namespace {

// Drives the line, grid and arc pattern dialogs through their boxes, spin buttons and tooling
// button, then compares the boxes and the stored records. Length or sweep, pitch and hits depend
// on each other, so a dialog recomputes one of them when a changed box is left, and the order of
// the edits decides which. Box numbers differ: pitch and hits are 5 and 6 on a cartesian line, 4
// and 5 on a polar line, 6 and 7 on an arc, while a grid has lengths in 3 and 4, pitches in 5 and
// 6, hits in 7 and 8. New patterns are read back as record 2, behind the one the session starts
// with.
class PatternTest : public InputTest {
 protected:
  // Types into a box and leaves it for another, as Tab would.
  static void Enter(platform::Form& form, int index, const std::string& text, int next) {
    Type(form, index, text);
    // Moving the focus is what makes the dialog take the new value and recompute the others. A
    // test that calls Type alone leaves that to the Enter in PressOk or to a spin click.
    Box(form, next).SetFocus();
  }
  static std::string Text(platform::Form& form, int index) { return Box(form, index).Text(); }
  // The cartesian line dialog has a single UpDown, reached with the default -1. Grid and arc
  // dialogs index theirs by the box they step, such as 8 for the hits in Y.
  static platform::SpinButton& Spin(platform::Form& form, int index = -1) {
    return *form.Get<platform::SpinButton>("UpDown", index);
  }
  static core::ToolingBlock Tool() {
    core::ToolingBlock t;
    // Clearing first gives the fields not set below a defined value, so two calls return equal
    // blocks and the tests can compare whole tools.
    core::ClearToolingBlock(t);
    t.Tooled = -1;
    t.Letter = "A";
    t.Description = "RND 10";
    t.Sizes[1] = 10.0f;
    t.StationNumber = 3;
    t.StationType = 1;
    return t;
  }
};

}  // namespace

TEST_F(PatternTest, CartesianLineFollowsTheFinishAndTheHitsConfirmedWithEnter) {
  platform::Form& form = Open(CLnPtnDialog(MainSession));
  EXPECT_EQ(form.Caption(), "Input Line Pattern (Cartesian)");
  EXPECT_EQ(MainSession.CommandCode, kCommandCLinePattern);
  Enter(form, 3, "100", 4);  // the two ends only
  EXPECT_EQ(Text(form, 5), "100");
  EXPECT_EQ(Text(form, 6), "2");
  EXPECT_EQ(MainSession.CommandStep, 2);
  // Five hits leave four gaps, so the stored pitch must be 100 / 4 = 25. Without the recompute Ok
  // would still read the pitch of 100 that belonged to two hits.
  Type(form, 6, "5");
  PressOk(form);  // Enter: the hits recompute before Ok reads them
  ASSERT_EQ(MainSession.RecordCount, 2);
  const core::EntityRecord r = MainRecord(2);
  EXPECT_EQ(r.Type, core::TypeLinePattern);
  EXPECT_TRUE(r.Name == "Line Pattern");
  EXPECT_EQ(r.Points[5], (core::PointXY{0.0f, 0.0f}));
  EXPECT_EQ(r.Points[6], (core::PointXY{100.0f, 0.0f}));
  EXPECT_FLOAT_EQ(r.Params[1], 100.0f);
  EXPECT_FLOAT_EQ(r.Params[2], 25.0f);
  EXPECT_EQ(r.IntParams[1], 5);
  EXPECT_EQ(r.Tool.Tooled, 0);
  EXPECT_TRUE(MainCheckpointTaken());
  EXPECT_TRUE(RestoreCopyWritten());
  EXPECT_FALSE(form.Loaded());
  EXPECT_EQ(MainSession.CommandCode, 0);
  EXPECT_EQ(MainSession.CurrentX, 100.0f);  // the end of the pattern
}

TEST_F(PatternTest, CartesianLineKeepsItsEditOrderFromOneOpeningToTheNext) {
  platform::Form& form = Open(CLnPtnDialog(MainSession));
  Enter(form, 3, "100", 6);
  Enter(form, 6, "3", 5);
  Enter(form, 5, "30", 1);  // the pitch changed last
  form.Get<platform::CommandButton>("InptCncl")->Press();
  EXPECT_EQ(MainSession.RecordCount, 1);

  // Opening again shows the same form object, so the reference from the first opening stays in use
  // below.
  Open(CLnPtnDialog(MainSession));
  Enter(form, 3, "90", 4);  // the two ends: pitch 90, 2 hits (not typed)
  EXPECT_EQ(Text(form, 5), "90");
  // The pitch of 90 decides the count: 200 / 90 holds two whole gaps, so 3 hits, and the pitch is
  // then refitted to 200 / 2 = 100. Had the hits been the newer value, the result would be 2 hits
  // at 200.
  Enter(form, 3, "200", 4);  // the pitch is still newer than the hits
  EXPECT_EQ(Text(form, 6), "3");
  EXPECT_EQ(Text(form, 5), "100");
}

TEST_F(PatternTest, CartesianLineFinishIncrementalToTheStartAndRefusals) {
  MainSession.DatumOffsetX = 10.0f;
  platform::Form& form = Open(CLnPtnDialog(MainSession));
  Enter(form, 1, "20", 3);
  Enter(form, 3, "50", 5);
  // Inc on the finish counts from the start box, not from the datum or the current point: 50 - 20
  // = 30. Clearing it must bring back the 50.
  Inc(form, 3).SetValue(1);
  EXPECT_EQ(Text(form, 3), "30");
  Inc(form, 3).SetValue(0);
  EXPECT_EQ(Text(form, 3), "50");
  Enter(form, 3, "20", 5);  // finish on the start: nothing to make
  EXPECT_EQ(Text(form, 5), "0");
  EXPECT_EQ(Text(form, 6), "0");
  PressOk(form);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Line Pattern !"});
  EXPECT_TRUE(form.Loaded());
  EXPECT_FALSE(MainCheckpointTaken());
  // A pitch that would need more hits than a record holds is refused, not
  // wrapped.
  Enter(form, 3, "1020", 5);
  // From 20 to 1020 the line is 1000 long, so a pitch of 0.01 would need 100001 hits. The message
  // comes on leaving the box, before any Ok, and the typed pitch and the former count of 2 stay as
  // they are.
  Enter(form, 5, "0.01", 6);
  EXPECT_EQ(dialogs.Texts().size(), 2u);
  EXPECT_EQ(Text(form, 5), "0.01");
  EXPECT_EQ(Text(form, 6), "2");
}

TEST_F(PatternTest, CartesianLineSpinDownAtTwoComesBackToTwo) {
  platform::Form& form = Open(CLnPtnDialog(MainSession));
  Enter(form, 3, "100", 6);
  // Two hits, one at each end, are the least a line can have, so the click down changes nothing.
  // The click up then starts from 2 and gives 3 hits at 100 / 2 = 50.
  Spin(form).ClickDown();
  EXPECT_EQ(Text(form, 6), "2");
  EXPECT_EQ(Text(form, 5), "100");
  Spin(form).ClickUp();
  EXPECT_EQ(Text(form, 6), "3");
  EXPECT_EQ(Text(form, 5), "50");
}

TEST_F(PatternTest, CartesianLineEditRewritesThePickedRecordWithItsMark) {
  core::EntityRecord old;
  core::ClearEntity(old);
  old.Type = core::TypeLinePattern;
  old.Name = "Line Pattern";
  old.Points[5] = {10.0f, 20.0f};
  old.Points[6] = {70.0f, 20.0f};
  old.Params[2] = 20.0f;
  old.IntParams[1] = 4;
  old.MarkFlag = -1;
  core::UpdateEntity(old);
  session.Add(old);
  // An edit needs all three of these before the dialog opens: the mode, the number of the record
  // to rewrite and a copy of that record.
  MainSession.InputMode = 2;
  MainSession.PickedEntity = 2;
  MainSession.PickedCopy = old;
  // Marked as saved up front, so the 0 checked at the end can only come from the edit.
  Drawing.DrawingSaved = -1;
  platform::Form& form = Open(CLnPtnDialog(MainSession));
  EXPECT_EQ(form.Caption(), "Edit Line Pattern (Cartesian)");
  EXPECT_EQ(Text(form, 1), "10");
  EXPECT_EQ(Text(form, 3), "70");
  EXPECT_EQ(Text(form, 5), "20");
  EXPECT_EQ(Text(form, 6), "4");
  EXPECT_EQ(MainSession.CurrentX, 10.0f);
  // The ends stay at 10 and 70, so seven hits divide 60 into six gaps of 10.
  Enter(form, 6, "7", 1);  // the hits divide the same length
  PressOk(form);
  ASSERT_EQ(MainSession.RecordCount, 2);
  const core::EntityRecord r = MainRecord(2);
  EXPECT_EQ(r.IntParams[1], 7);
  EXPECT_FLOAT_EQ(r.Params[2], 10.0f);
  EXPECT_EQ(r.MarkFlag, -1);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
}

TEST_F(PatternTest, PolarLineInTheToolingWindowWritesItsOwnWorkFile) {
  platform::Form& form = Open(PLnPtnDialog(ToolingSession));
  EXPECT_EQ(form.Name(), "ITPLnPtnForm");
  EXPECT_EQ(form.Get<platform::Label>("Prompt", 6)->Caption(), "Angle\xC2\xB0 :");
  Enter(form, 3, "100", 5);
  Enter(form, 5, "5", 4);
  EXPECT_EQ(Text(form, 4), "25");
  // On a polar line the length can give way: with 5 hits kept, a pitch of 30 makes it 4 * 30 =
  // 120. The finish point checked below follows from that length at 90 degrees.
  Enter(form, 4, "30", 3);  // the hits are newer than the length
  EXPECT_EQ(Text(form, 3), "120");
  form.Get<platform::ComboBox>("AngleCombo")->SetText("90");
  PressOk(form);
  EXPECT_EQ(MainSession.RecordCount, 1);
  ASSERT_EQ(ToolingSession.RecordCount, 2);
  const core::EntityRecord r = ToolingRecord(2);
  EXPECT_EQ(r.Type, core::TypeLinePattern);
  EXPECT_EQ(r.Points[6], (core::PointXY{0.0f, 120.0f}));
  EXPECT_FLOAT_EQ(r.Params[2], 30.0f);
  EXPECT_EQ(r.IntParams[1], 5);
  EXPECT_TRUE(ToolingCheckpointTaken());
  EXPECT_FALSE(MainCheckpointTaken());
}

TEST_F(PatternTest, PolarLineNegativeLengthRunsTheOtherWay) {
  platform::Form& form = Open(PLnPtnDialog(MainSession));
  Enter(form, 5, "5", 3);
  // The boxes keep the sign, with -100 / 4 showing a pitch of -25. Only Ok turns it into a
  // direction: length and pitch are stored positive and the angle becomes 0 + 180.
  Enter(form, 3, "-100", 4);
  EXPECT_EQ(Text(form, 4), "-25");
  PressOk(form);
  const core::EntityRecord r = MainRecord(2);
  EXPECT_FLOAT_EQ(r.Params[1], 100.0f);
  EXPECT_FLOAT_EQ(r.Params[2], 25.0f);
  EXPECT_FLOAT_EQ(r.Params[10], 180.0f);
  EXPECT_EQ(r.Points[6], (core::PointXY{-100.0f, 0.0f}));
}

TEST_F(PatternTest, PolarLineRefittedToANegativeLengthKeepsItsHitsTheOtherWay) {
  platform::Form& form = Open(PLnPtnDialog(ToolingSession));
  Enter(form, 3, "100", 5);
  Enter(form, 5, "5", 4);
  EXPECT_EQ(Text(form, 4), "25");
  Enter(form, 4, "25", 3);  // the pitch is newer than the hits: the length refits the count
  // The count comes from the size of the length, 100 / 25 + 1 = 5, and the pitch takes over the
  // minus sign. Dividing with the signs left in would give -4 gaps and no usable count.
  Enter(form, 3, "-100", 4);
  EXPECT_EQ(Text(form, 5), "5");
  EXPECT_EQ(Text(form, 4), "-25");
  PressOk(form);
  ASSERT_EQ(ToolingSession.RecordCount, 2);
  const core::EntityRecord r = ToolingRecord(2);
  EXPECT_EQ(r.IntParams[1], 5);
  EXPECT_FLOAT_EQ(r.Params[1], 100.0f);
  EXPECT_FLOAT_EQ(r.Params[2], 25.0f);
  EXPECT_FLOAT_EQ(r.Params[10], 180.0f);
}

TEST_F(PatternTest, GridPatternTakesTwoValuesAnAxisAndLeadInY) {
  platform::Form& form = Open(GridPtnDialog(MainSession));
  PressOk(form);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Grid Pattern !"});
  Enter(form, 3, "100", 5);
  // Only whole gaps count: 100 / 30 gives 3, so 4 hits.
  Enter(form, 5, "30", 6);  // one hit: the count from length and pitch
  EXPECT_EQ(Text(form, 7), "4");
  Enter(form, 6, "10", 8);
  // In Y the pitch and the hits are given instead, so the length is the derived value: 2 * 10 =
  // 20, and 30 after the spin button adds a hit.
  Enter(form, 8, "3", 1);
  EXPECT_EQ(Text(form, 4), "20");
  form.Get<platform::CheckBox>("LeadinYCheck")->SetValue(1);
  Spin(form, 8).ClickUp();
  EXPECT_EQ(Text(form, 8), "4");
  EXPECT_EQ(Text(form, 4), "30");
  // An angle beyond a full turn is brought back into range when stored, so 370 becomes 10.
  form.Get<platform::ComboBox>("AngleCombo")->SetText("370");
  PressOk(form);
  const core::EntityRecord r = MainRecord(2);
  EXPECT_EQ(r.Type, core::TypeGridPattern);
  // Three gaps of 30 make 90, so the typed length of 100 is not what the record gets.
  EXPECT_FLOAT_EQ(r.Params[1], 90.0f);  // pitch and hits decide the length
  EXPECT_FLOAT_EQ(r.Params[2], 30.0f);
  EXPECT_FLOAT_EQ(r.Params[3], 30.0f);
  EXPECT_FLOAT_EQ(r.Params[4], 10.0f);
  EXPECT_FLOAT_EQ(r.Params[10], 10.0f);
  EXPECT_EQ(r.IntParams[1], 4);
  EXPECT_EQ(r.IntParams[2], 4);
  EXPECT_EQ(r.IntParams[3], -1);
}

TEST_F(PatternTest, ArcPatternFullCircleListPickAndPitchSpin) {
  platform::Form& form = Open(PArcPtnDialog(MainSession));
  auto& sweep = *form.Get<platform::ComboBox>("AngleCombo", 2);
  EXPECT_EQ(sweep.Text(), "360");
  EXPECT_EQ(MainSession.CommandStep, 4);
  Enter(form, 3, "50", 6);
  Enter(form, 6, "30", 7);  // a full circle has no hit at 360
  // 360 / 30 gives 12 without the extra hit an open arc has, because a thirteenth would land on
  // the first.
  EXPECT_EQ(Text(form, 7), "12");
  Enter(form, 7, "4", 6);
  // 180 picked from the list with the hits edited last: the pitch at once.
  sweep.SetListIndex(12);
  EXPECT_EQ(sweep.Text(), "180");
  // At 180 the arc is open again, so 4 hits leave three gaps of 60.
  EXPECT_EQ(Text(form, 6), "60");
  // The spin button adds 5 to whatever is in the box, 28 to 33, and does not snap to multiples of
  // 5.
  Type(form, 6, "28");
  Spin(form, 6).ClickUp();
  EXPECT_EQ(Text(form, 6), "33");
  // The pitch cannot pass the sweep: 178 + 5 would be 183, so the first click stops at 180 and the
  // second stays there.
  Type(form, 6, "178");
  Spin(form, 6).ClickUp();
  Spin(form, 6).ClickUp();
  EXPECT_EQ(Text(form, 6), "180");
  Type(form, 6, "60");
  PressOk(form);
  const core::EntityRecord r = MainRecord(2);
  EXPECT_EQ(r.Type, core::TypeArcPattern);
  EXPECT_FLOAT_EQ(r.Params[1], 50.0f);
  EXPECT_FLOAT_EQ(r.Params[11], 180.0f);
  EXPECT_FLOAT_EQ(r.Params[12], 60.0f);
  EXPECT_EQ(r.IntParams[1], 4);
  EXPECT_EQ(r.IntParams[6], 2);
}

// An edited arc pattern opens on its centre (its fourth point, not its
// first), which becomes the current point, and Ok keeps it there.
TEST_F(PatternTest, ArcPatternEditOpensOnItsCentre) {
  core::EntityRecord old;
  core::ClearEntity(old);
  old.Type = core::TypeArcPattern;
  old.Name = "Arc Pattern";
  old.Points[4] = {40.0f, 30.0f};
  old.Params[1] = 25.0f;
  old.Params[10] = 0.0f;
  old.Params[11] = 180.0f;
  old.Params[12] = 60.0f;
  old.IntParams[1] = 4;
  old.IntParams[6] = 2;
  core::UpdateEntity(old);
  // Guards the premise of the test: if both points were the same, the checks below would pass
  // whichever one the dialog opened on.
  ASSERT_NE(old.Points[1], old.Points[4]);
  session.Add(old);
  MainSession.InputMode = 2;
  MainSession.PickedEntity = 2;
  MainSession.PickedCopy = old;
  platform::Form& form = Open(PArcPtnDialog(MainSession));
  EXPECT_EQ(form.Caption(), "Edit Arc Pattern (Polar)");
  EXPECT_EQ(Text(form, 1), "40");
  EXPECT_EQ(Text(form, 2), "30");
  EXPECT_EQ(Text(form, 3), "25");
  EXPECT_EQ(MainSession.CurrentX, 40.0f);
  EXPECT_EQ(MainSession.CurrentY, 30.0f);
  PressOk(form);
  ASSERT_EQ(MainSession.RecordCount, 2);
  const core::EntityRecord r = MainRecord(2);
  EXPECT_EQ(r.Points[4], old.Points[4]);
  EXPECT_EQ(r.IntParams[1], 4);
}

TEST_F(PatternTest, ArcPatternListPickInTheToolingWindowWaitsForOk) {
  platform::Form& form = Open(PArcPtnDialog(ToolingSession));
  Enter(form, 3, "20", 6);
  Enter(form, 6, "30", 7);
  Enter(form, 7, "4", 6);
  auto& sweep = *form.Get<platform::ComboBox>("AngleCombo", 2);
  sweep.SetFocus();
  sweep.SetListIndex(12);  // 180, not typed
  // Unlike in the main window, picking from the list leaves the pitch box alone here, so it still
  // shows the old 30 until Ok.
  EXPECT_EQ(Text(form, 6), "30");
  PressOk(form);  // sweep and hits win over the pitch
  const core::EntityRecord r = ToolingRecord(2);
  // Sweep and hits give 180 / 3 = 60. If the old pitch had won, the record would hold 180 / 30 + 1
  // = 7 hits.
  EXPECT_FLOAT_EQ(r.Params[12], 60.0f);
  EXPECT_EQ(r.IntParams[1], 4);
}

TEST_F(PatternTest, ArcPatternRefusesRadiusZero) {
  platform::Form& form = Open(PArcPtnDialog(MainSession));
  Enter(form, 6, "45", 7);
  PressOk(form);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Arc Pattern !"});
  EXPECT_EQ(MainSession.RecordCount, 1);
}

TEST_F(PatternTest, ArcPatternRefusesAPitchThatLeavesNoHit) {
  platform::Form& form = Open(PArcPtnDialog(MainSession));
  Enter(form, 3, "50", 6);
  // With events suppressed the boxes take these values without recomputing each other, so Ok
  // itself has to catch the mismatch. A pitch of 400 does not fit once into the sweep of 360,
  // which leaves a count of 0.
  HelperFlags.EventsSuppressed = -1;
  Box(form, 6).SetText("400");
  Box(form, 7).SetText("1");
  HelperFlags.EventsSuppressed = 0;
  PressOk(form);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Arc Pattern !"});
  EXPECT_EQ(MainSession.RecordCount, 1);
  EXPECT_TRUE(form.Loaded());
  EXPECT_FALSE(MainCheckpointTaken());
}

// Leaving the finish combo after typing one of its items: the platform
// also reports the item as chosen, and the typed value counts once.
TEST_F(PatternTest, ArcPatternFinishTypedAsAListItemRecomputesOnce) {
  // Only 90 is an item of the list, so only that case gets the extra report of a chosen item. 91
  // shows that plain typing gives the same result.
  for (const char* typed : {"90", "91"}) {
    SCOPED_TRACE(typed);
    platform::Form& form = Open(PArcPtnDialog(MainSession));
    HelperFlags.EventsSuppressed = -1;
    Box(form, 3).SetText("10");
    Box(form, 6).SetText("-26.351");
    Box(form, 7).SetText("0");
    HelperFlags.EventsSuppressed = 0;
    auto& sweep = *form.Get<platform::ComboBox>("AngleCombo", 2);
    sweep.SetFocus();
    sweep.SetText(typed);
    Box(form, 6).SetFocus();
    // The typed 90 has already made 4 hits, from three whole gaps of 26.351 plus one. A second
    // pass taking that count as given would change the pitch to 90 / 3 = 30, so the box must still
    // show -26.351.
    if (std::string(typed) == "90") sweep.SetListIndex(10);  // what leaving reports
    EXPECT_EQ(Text(form, 6), "-26.351");
    EXPECT_EQ(Text(form, 7), "4");
    // A real pick from the list afterwards still counts.
    sweep.SetListIndex(12);  // 180
    EXPECT_EQ(sweep.Text(), "180");
    // This pick is a new change and keeps the 4 hits, so the pitch becomes 180 / 3 = 60 and loses
    // its minus sign.
    EXPECT_EQ(Text(form, 6), "60");
    EXPECT_EQ(Text(form, 7), "4");
    PArcPtnDialog(MainSession).PressCancel();
  }
}

TEST_F(PatternTest, ToolingCarriesTheToolToTheNextNewPatternButNotFromAnEdit) {
  std::vector<std::string> calls;
  // Plays the tooling dialog: it notes which window called and the type of the entity handed over,
  // puts a tool on that entity, and returns true for accepted.
  InputLinks.ShowPunchTooling = [&](EditSession& s) {
    calls.push_back(std::string(&s == &ToolingSession ? "IT" : "") + "PtnTol " +
                    std::to_string(Command.CurrentEntity.Type));
    Command.CurrentEntity.Tool = Tool();
    return true;
  };
  platform::Form& line = Open(CLnPtnDialog(MainSession));
  line.Get<platform::CommandButton>("ToolingBttn")->Press();
  EXPECT_EQ(calls, std::vector<std::string>{"PtnTol 220"});
  EXPECT_EQ(line.Get<platform::CheckBox>("ToolingCheck")->Value(), 1);
  EXPECT_EQ(line.Get<platform::Label>("ToolingLabel")->Caption(), ToolText(Tool()));
  Enter(line, 3, "100", 6);
  PressOk(line);
  EXPECT_EQ(MainRecord(2).Tool, Tool());
  EXPECT_EQ(Material.DefaultPunchTool, Tool());

  // The remembered tool is shared: a pattern stored in the main window sets what a new one in the
  // tooling window starts with, even for another kind of pattern.
  platform::Form& grid = Open(GridPtnDialog(ToolingSession));
  EXPECT_EQ(grid.Get<platform::CheckBox>("ToolingCheck")->Value(), 1);
  EXPECT_EQ(grid.Get<platform::Label>("ToolingLabel")->Caption(), ToolText(Tool()));
  grid.Get<platform::CommandButton>("InptCncl")->Press();

  // An edit with another tool leaves the remembered one.
  InputLinks.ShowPunchTooling = [&](EditSession&) {
    Command.CurrentEntity.Tool = Tool();
    // A different station is enough to make this tool unequal to the remembered one, so the last
    // two checks can tell which tool went where.
    Command.CurrentEntity.Tool.StationNumber = 9;
    return true;
  };
  MainSession.InputMode = 2;
  MainSession.PickedEntity = 2;
  MainSession.PickedCopy = MainRecord(2);
  platform::Form& edit = Open(CLnPtnDialog(MainSession));
  edit.Get<platform::CommandButton>("ToolingBttn")->Press();
  PressOk(edit);
  EXPECT_EQ(MainRecord(2).Tool.StationNumber, 9);
  EXPECT_EQ(Material.DefaultPunchTool, Tool());
}

TEST_F(PatternTest, WithoutTheToolingDialogThePatternStaysUntooled) {
  std::vector<std::string> reached;
  // No ShowPunchTooling is set in this test, so the button's request arrives here by name, with IT
  // in front for the tooling window. Nothing accepts a tool, and the check box stays clear.
  PendingEntryObserver = [&](const std::string& name) { reached.push_back(name); };
  platform::Form& form = Open(GridPtnDialog(ToolingSession));
  form.Get<platform::CommandButton>("ToolingBttn")->Press();
  EXPECT_EQ(reached, std::vector<std::string>{"ITPtnTol"});
  EXPECT_EQ(form.Get<platform::CheckBox>("ToolingCheck")->Value(), 0);
}
