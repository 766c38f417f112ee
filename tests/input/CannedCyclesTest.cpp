// Create Punch Pattern on small drawings: punches in a line, a grid with and
// without a missing hit, punches on an arc; the work file checked record by
// record after Ok and after Undo. The picks are made as the canvas's pick
// procedure makes them: slot by slot, each picked punch marked.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileSizeLimit.h"
#include "NoRoomForTheChange.h"
#include "InputFixture.h"
#include "TestSupport.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "input/CannedCycles.h"
#include "input/PatternPicks.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

using inputtest::InputTest;

namespace {

core::ToolingBlock Tool(float angle = 0.0f, float index = 0.0f) {
  core::ToolingBlock t;
  core::ClearToolingBlock(t);
  t.Tooled = -1;
  t.Letter = "B";
  t.Description = "SQ 5";
  t.Sizes[1] = 5.0f;
  t.StationNumber = 4;
  t.StationType = 1;
  t.ToolAngle = angle;
  t.IndexAngle = index;
  return t;
}

core::EntityRecord Punch(double x, double y, const core::ToolingBlock& tool = Tool()) {
  core::EntityRecord r = canvastest::Punch(static_cast<float>(x), static_cast<float>(y));
  r.Tool = tool;
  core::UpdateEntity(r);
  return r;
}

class CycleTest : public InputTest {
 protected:
  // Opens the dialog of a window for a command.
  platform::Form& Start(EditSession& s, std::int16_t code) {
    s.CommandCode = code;
    ShowCreateCycleForm(s);
    form_ = &CreateCycleForm(s);
    return *form_;
  }
  // The pick procedure's part: the slot, the mark, the prompt.
  void Pick(EditSession& s, int slot, std::int32_t n, bool polar = true) {
    core::EntityRecord r;
    core::ClearEntity(r);
    ReadWindowRecord(s.Window, n, r);
    PatternPick& p = PatternPicks.Picks[static_cast<std::size_t>(slot)];
    p.RecordNumber = n;
    p.X = static_cast<float>(core::RoundTo(static_cast<double>(r.Points[4].X), 4));
    p.Y = static_cast<float>(core::RoundTo(static_cast<double>(r.Points[4].Y), 4));
    if (slot == 1) PatternPicks.PatternPickTool = r.Tool;
    if (slot > 1 && polar) {
      double d = 0.0, a = 0.0;
      core::XYToPolar(p.X - PatternPicks.Picks[1].X, p.Y - PatternPicks.Picks[1].Y, d, a);
      p.Distance = static_cast<float>(core::RoundTo(d, 4));
      p.Angle = static_cast<float>(core::NormaliseAngle(core::RoundTo(a, 3)));
    }
    ++PatternPicks.Picks[0].RecordNumber;
    r.MarkFlag = -1;
    WriteWindowRecord(s.Window, n, r);
  }
  void Ready() {
    form_->Get<platform::Label>("Prompt")->SetCaption("Create Pattern ?");
    form_->Get<platform::CommandButton>("InptOk")->SetEnabled(true);
  }

  platform::Form* form_ = nullptr;
};

}  // namespace

TEST_F(CycleTest, TenPunchesInALineBecomeOneRecordAndUndoBringsThemBack) {
  core::EntityRecord marked = canvastest::Line(0, 50, 100, 50);
  marked.MarkFlag = -1;  // marked before the dialog opens: unmarked by it
  session.Add(marked);
  for (int k = 1; k <= 10; ++k) session.Add(Punch(10.0 * k, 0.0));
  session.Add(Punch(35.0, 0.0, Tool(45.0f)));  // on the line, another tool
  core::EntityRecord reposition = canvastest::Reposition(200.0f);
  session.Add(reposition);
  Machine.LimitMinX = -100.0f;
  Machine.LimitMaxX = 2500.0f;
  Drawing.DrawingSaved = -1;
  const std::vector<core::EntityRecord> before = Records(MainSession);

  platform::Form& form = Start(MainSession, kCommandLinePatternFromPunches);
  EXPECT_EQ(form.Caption(), "Create Line Pattern");
  EXPECT_EQ(form.Get<platform::Label>("Prompt")->Caption(), "Select First Punch");
  EXPECT_FALSE(form.Get<platform::CommandButton>("InptOk")->Enabled());
  EXPECT_EQ(session.Record(2).MarkFlag, 0);
  Pick(MainSession, 1, 3);
  Pick(MainSession, 2, 4);
  Pick(MainSession, 3, 12);
  Ready();
  form.Get<platform::CommandButton>("InptOk")->Press();

  EXPECT_FALSE(form.Loaded());
  ASSERT_EQ(MainSession.RecordCount, 5);
  EXPECT_EQ(session.Record(2).Type, core::TypeLineProfile);
  const core::EntityRecord p = session.Record(3);
  EXPECT_EQ(p.Type, core::TypeLinePattern);
  EXPECT_TRUE(p.Name == "Line Pattern");
  EXPECT_EQ(p.Points[5], (core::PointXY{10.0f, 0.0f}));
  EXPECT_EQ(p.Points[6], (core::PointXY{100.0f, 0.0f}));
  EXPECT_FLOAT_EQ(p.Params[1], 90.0f);
  EXPECT_FLOAT_EQ(p.Params[2], 10.0f);
  EXPECT_EQ(p.IntParams[1], 10);
  EXPECT_EQ(p.Tool, Tool());
  EXPECT_EQ(p.MarkFlag, -1);
  EXPECT_EQ(session.Record(4).Tool, Tool(45.0f));  // the other tool stays
  const core::EntityRecord moved = session.Record(5);
  EXPECT_EQ(moved.Type, core::TypeReposition);
  EXPECT_FLOAT_EQ(moved.Params[3], -300.0f);  // its limits after its new place
  EXPECT_FLOAT_EQ(moved.Params[4], 2300.0f);
  EXPECT_EQ(MainSession.MarkedCount, 1);
  EXPECT_EQ(MainSession.StoredRecordCount, 5);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  EXPECT_EQ(PatternPicks.Count(), 0);
  EXPECT_EQ(MainSession.CommandCode, 0);
  EXPECT_TRUE(RestoreCopyWritten());

  UndoChange(MainSession);
  ASSERT_EQ(MainSession.RecordCount, static_cast<std::int32_t>(before.size()) + 1);
  std::vector<core::EntityRecord> after = Records(MainSession);
  for (std::size_t k = 0; k < before.size(); ++k) {
    SCOPED_TRACE(k + 2);
    core::EntityRecord expected = before[k];
    expected.MarkFlag = 0;
    EXPECT_EQ(after[k], expected);
  }
}

// Picked on the tooling canvas by the pick procedure itself: Cancel gives
// each punch back the mark it had, so a punch marked before its pick stays
// marked.
TEST_F(CycleTest, CancelGivesEachPickedPunchItsOwnMarkBack) {
  std::int32_t n[3];
  for (int k = 0; k < 3; ++k) {
    core::EntityRecord p = Punch(10.0 * (k + 1), 0.0);
    p.ToolExtents[1] = {p.Points[4].X - 2, -2};
    p.ToolExtents[2] = {p.Points[4].X + 2, 2};
    workfiles::WriteRecord(WorkFiles.ITool, ++ToolingSession.RecordCount, p);
    n[k] = ToolingSession.RecordCount;
  }
  ToolingSession.StoredRecordCount = ToolingSession.RecordCount;
  platform::Form& form = Start(ToolingSession, kCommandLinePatternFromPunches);
  // The opening unmarked everything; the second punch is marked again
  // while the dialog is open.
  core::EntityRecord second = ToolingRecord(n[1]);
  second.MarkFlag = -1;
  workfiles::WriteRecord(WorkFiles.ITool, n[1], second);
  for (double x : {10.0, 20.0}) PickPatternPunches(ToolingSession, 1, x, 0);
  ASSERT_EQ(PatternPicks.Count(), 2);
  EXPECT_EQ(ToolingRecord(n[0]).MarkFlag, -1);
  form.Get<platform::CommandButton>("InptCncl")->Press();
  EXPECT_EQ(ToolingRecord(n[0]).MarkFlag, 0);
  EXPECT_EQ(ToolingRecord(n[1]).MarkFlag, -1);
  EXPECT_EQ(ToolingRecord(n[2]).MarkFlag, 0);
  EXPECT_EQ(MainSession.RecordCount, 1);
}

TEST_F(CycleTest, ABrokenLineIsRefusedAndCancelUnmarksThePicks) {
  for (int k = 1; k <= 6; ++k)
    if (k != 4) session.Add(Punch(10.0 * k, 0.0));
  const std::vector<core::EntityRecord> before = Records(MainSession);
  platform::Form& form = Start(MainSession, kCommandLinePatternFromPunches);
  Pick(MainSession, 1, 2);
  Pick(MainSession, 2, 3);
  Pick(MainSession, 3, 6);
  Ready();
  form.Get<platform::CommandButton>("InptOk")->Press();
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Line Pattern !"});
  EXPECT_EQ(Records(MainSession), before);  // the close unmarked the picks
  EXPECT_TRUE(MainCheckpointTaken());       // an undo step that gives the drawing back as it is

  Start(MainSession, kCommandLinePatternFromPunches);
  Pick(MainSession, 1, 2);
  Pick(MainSession, 2, 3);
  session.draws.clear();
  form.Get<platform::CommandButton>("InptCncl")->Press();
  EXPECT_EQ(Records(MainSession), before);
  ASSERT_EQ(session.draws.size(), 2u);
  EXPECT_EQ(session.draws[0].Record, 2);
  EXPECT_EQ(session.draws[0].Mode, 1);
}

namespace {

// A grid of 4 x 3 punches at 15 and 20 mm from (100, 100), rows along X
// from the first punch; records 2 to 13 row by row. `ySign` -1 lays the rows
// below the first one.
void AddGrid(canvastest::CanvasSession& session, int ySign, int missing = -1) {
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column) {
      const int k = row * 4 + column;
      core::EntityRecord r = Punch(100.0 + 15.0 * column, 100.0 + ySign * 20.0 * row);
      if (k == missing) r = canvastest::Line(0, 0, 1, 1);  // its place taken by another record
      session.Add(r);
    }
}

}  // namespace

class GridCycleTest : public CycleTest, public ::testing::WithParamInterface<int> {};

TEST_P(GridCycleTest, TwelvePunchesBecomeOneRecord) {
  const int ySign = GetParam();
  AddGrid(session, ySign);
  platform::Form& form = Start(MainSession, kCommandGridPatternFromPunches);
  Pick(MainSession, 1, 2);
  Pick(MainSession, 2, 3);
  Pick(MainSession, 3, 5);
  Pick(MainSession, 4, 6);
  Pick(MainSession, 5, 10);
  Ready();
  form.Get<platform::CommandButton>("InptOk")->Press();
  ASSERT_EQ(MainSession.RecordCount, 2);
  const core::EntityRecord g = session.Record(2);
  EXPECT_EQ(g.Type, core::TypeGridPattern);
  EXPECT_EQ(g.Points[1], (core::PointXY{100.0f, 100.0f}));
  EXPECT_EQ(g.IntParams[1], 4);
  EXPECT_EQ(g.IntParams[2], 3);
  EXPECT_EQ(g.IntParams[3], 0);
  EXPECT_FLOAT_EQ(g.Params[1], 45.0f);
  EXPECT_FLOAT_EQ(g.Params[2], 15.0f);
  EXPECT_FLOAT_EQ(g.Params[3], 40.0f * ySign);  // rows below: a negative Y pitch
  EXPECT_FLOAT_EQ(g.Params[4], 20.0f * ySign);
  EXPECT_FLOAT_EQ(g.Params[10], 0.0f);
  EXPECT_EQ(g.MarkFlag, -1);
}

INSTANTIATE_TEST_SUITE_P(BothSides, GridCycleTest, ::testing::Values(1, -1));

TEST_F(CycleTest, GridWithAMissingHitChangesNothing) {
  AddGrid(session, 1, 9);  // row 3, second punch
  core::EntityRecord flagged = session.Record(12);
  flagged.StatusCode = 7;
  session.Put(12, flagged);
  const std::vector<core::EntityRecord> before = Records(MainSession);
  platform::Form& form = Start(MainSession, kCommandGridPatternFromPunches);
  Pick(MainSession, 1, 2);
  Pick(MainSession, 2, 3);
  Pick(MainSession, 3, 5);
  Pick(MainSession, 4, 6);
  Pick(MainSession, 5, 10);
  Ready();
  form.Get<platform::CommandButton>("InptOk")->Press();
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Grid Pattern !"});
  EXPECT_EQ(Records(MainSession), before);
}

TEST_F(CycleTest, SevenPunchesOnAnArcEitherWay) {
  const double cx = 300.0, cy = 150.0, r = 50.0;
  for (int k = 0; k < 7; ++k) {
    double x = 0.0, y = 0.0;
    core::PolarToXY(r, 20.0 + 15.0 * k, x, y);
    session.Add(Punch(cx + x, cy + y, Tool(0.0f, static_cast<float>(10 * k))));  // index angles differ
  }
  const std::vector<core::EntityRecord> before = Records(MainSession);
  struct Way {
    std::int32_t First, Second, Last;
    double Start, Pitch, Sweep;
  };
  for (const Way way : {Way{2, 3, 8, 20, 15, 90}, Way{8, 7, 2, 110, -15, -90}}) {
    SCOPED_TRACE(way.First);
    platform::Form& form = Start(MainSession, kCommandArcPatternFromPunches);
    Pick(MainSession, 1, way.First, false);
    Pick(MainSession, 2, way.Second, false);
    Pick(MainSession, 3, way.Last, false);
    Ready();
    form.Get<platform::CommandButton>("InptOk")->Press();
    ASSERT_EQ(MainSession.RecordCount, 2);
    const core::EntityRecord a = session.Record(2);
    EXPECT_EQ(a.Type, core::TypeArcPattern);
    EXPECT_NEAR(a.Points[4].X, cx, 1e-3);
    EXPECT_NEAR(a.Points[4].Y, cy, 1e-3);
    EXPECT_NEAR(a.Params[1], 50.0, 1e-3);
    EXPECT_NEAR(a.Params[10], way.Start, 1e-3);
    EXPECT_NEAR(a.Params[12], way.Pitch, 1e-3);
    EXPECT_NEAR(a.Params[11], way.Sweep, 1e-3);
    EXPECT_EQ(a.IntParams[1], 7);
    EXPECT_EQ(a.IntParams[6], 2);
    UndoChange(MainSession);
    std::vector<core::EntityRecord> restored = Records(MainSession);
    for (auto& rec : restored) rec.MarkFlag = 0;
    EXPECT_EQ(restored, before);
  }
}

TEST_F(CycleTest, ThreePunchesOnALineAreNoArc) {
  for (int k = 0; k < 3; ++k) session.Add(Punch(10.0 * k, 0.0));
  platform::Form& form = Start(MainSession, kCommandArcPatternFromPunches);
  Pick(MainSession, 1, 2, false);
  Pick(MainSession, 2, 3, false);
  Pick(MainSession, 3, 4, false);
  Ready();
  form.Get<platform::CommandButton>("InptOk")->Press();
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Arc Pattern !"});
  EXPECT_EQ(MainSession.RecordCount, 4);
}

TEST_F(CycleTest, ToolingWindowCompactsItsOwnWorkFile) {
  for (int k = 0; k < 4; ++k) {
    ToolingSession.RecordCount += 1;
    WriteToolingRecord(ToolingSession.RecordCount, Punch(5.0 * k, 5.0 * k));
  }
  platform::Form& form = Start(ToolingSession, kCommandLinePatternFromPunches);
  EXPECT_EQ(form.Name(), "ITCreateCycleForm");
  Pick(ToolingSession, 1, 2);
  Pick(ToolingSession, 2, 3);
  Pick(ToolingSession, 3, 5);
  Ready();
  form.Get<platform::CommandButton>("InptOk")->Press();
  ASSERT_EQ(ToolingSession.RecordCount, 2);
  EXPECT_EQ(ToolingRecord(2).Type, core::TypeLinePattern);
  EXPECT_EQ(ToolingRecord(2).IntParams[1], 4);
  EXPECT_FLOAT_EQ(ToolingRecord(2).Params[10], 45.0f);
  EXPECT_EQ(ToolingSession.MarkedCount, 1);
  EXPECT_TRUE(ToolingCheckpointTaken());
  EXPECT_EQ(MainSession.RecordCount, 1);
}

// The builders alone: the first suitable punch in record order is taken,
// and a last punch that does not stand n - 1 pitches from the first is
// refused, since the pattern's hits would miss it.
TEST(PatternBuilders, FirstSuitablePunchInRecordOrderAndTheLastPickOnAHit) {
  std::vector<core::EntityRecord> records;
  for (int k = 0; k <= 4; ++k) records.push_back(Punch(10.0 * k, 0.0));  // records 2 to 6
  records.push_back(Punch(45.0, 0.0));                                       // record 7
  records.insert(records.begin(), Punch(20.04, 0.0));                        // an early near twin
  // Records now: 2 twin at 20.04, 3..7 at 0..40, 8 at 45.
  PatternPickState picks;
  picks.PatternPickTool = Tool();
  picks.Picks[0].RecordNumber = 3;
  picks.Picks[1] = {3, 0.0f, 0.0f, 0.0f, 0.0f};
  picks.Picks[2] = {4, 10.0f, 0.0f, 10.0f, 0.0f};
  picks.Picks[3] = {7, 40.0f, 0.0f, 40.0f, 0.0f};
  PatternFromPunches made;
  ASSERT_TRUE(BuildLinePattern(records, picks, kCommandLinePatternFromPunches, made));
  EXPECT_EQ(made.Members, (std::vector<std::int32_t>{3, 4, 2, 6, 7}));
  EXPECT_EQ(made.Pattern.IntParams[1], 5);
  EXPECT_FLOAT_EQ(made.Pattern.Params[1], 40.0f);

  // At 4.5 pitches the last pick falls between two hits.
  struct Case {
    float Distance;
    bool Made;
  };
  for (const Case c : {Case{45.0f, false}, Case{40.09f, true}, Case{40.2f, false}, Case{39.95f, true}}) {
    SCOPED_TRACE(c.Distance);
    picks.Picks[3] = {8, c.Distance, 0.0f, c.Distance, 0.0f};
    EXPECT_EQ(BuildLinePattern(records, picks, kCommandLinePatternFromPunches, made), c.Made);
  }

  // The second punch picked again as the last: two hits.
  picks.Picks[3] = picks.Picks[2];
  ASSERT_TRUE(BuildLinePattern(records, picks, kCommandLinePatternFromPunches, made));
  EXPECT_EQ(made.Members, (std::vector<std::int32_t>{3, 4}));
}

// Three rows of five punches at pitch 10 and one more punch at (45, 0),
// picked as the last punch in X: it stands at no hit of the grid.
TEST_F(CycleTest, AGridWhoseLastPickInXIsNoHitIsRefusedAndNothingIsLost) {
  for (int row = 0; row < 3; ++row)
    for (int k = 0; k < 5; ++k) session.Add(Punch(10.0 * k, 10.0 * row));  // records 2 to 16
  session.Add(Punch(45.0, 0.0));                                            // record 17
  const std::vector<core::EntityRecord> before = Records(MainSession);
  platform::Form& form = Start(MainSession, kCommandGridPatternFromPunches);
  Pick(MainSession, 1, 2);
  Pick(MainSession, 2, 3);
  Pick(MainSession, 3, 17);
  Pick(MainSession, 4, 7);
  Pick(MainSession, 5, 12);
  Ready();
  form.Get<platform::CommandButton>("InptOk")->Press();
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Grid Pattern !"});
  EXPECT_EQ(MainSession.RecordCount, 17);
  EXPECT_EQ(Records(MainSession), before);
}

// A punch of equal tool earlier in the work file at the place of the last
// pick is the pattern's member; the pick itself is no member and stays.
TEST_F(CycleTest, APickedPunchThatIsNoMemberStaysUnmarked) {
  session.Add(Punch(20.03, 0.0));  // record 2
  for (int k = 0; k <= 2; ++k) session.Add(Punch(10.0 * k, 0.0));  // records 3 to 5
  session.Add(Punch(100.0, 0.0));  // record 6, not picked
  platform::Form& form = Start(MainSession, kCommandLinePatternFromPunches);
  Pick(MainSession, 1, 3);
  Pick(MainSession, 2, 4);
  Pick(MainSession, 3, 5);
  Ready();
  form.Get<platform::CommandButton>("InptOk")->Press();
  EXPECT_TRUE(dialogs.Texts().empty());
  ASSERT_EQ(MainSession.RecordCount, 4);
  const core::EntityRecord pattern = session.Record(2);
  EXPECT_EQ(pattern.Type, core::TypeLinePattern);
  EXPECT_EQ(pattern.IntParams[1], 3);
  EXPECT_EQ(pattern.MarkFlag, -1);
  const core::EntityRecord kept = session.Record(3);
  EXPECT_EQ(kept.Type, core::TypePunch);
  EXPECT_EQ(kept.Points[4], (core::PointXY{20.0f, 0.0f}));
  EXPECT_EQ(kept.MarkFlag, 0);
  EXPECT_EQ(session.Record(4).Points[4], (core::PointXY{100.0f, 0.0f}));
}

// A pattern made on a disk with no room for its undo step, in either
// window: the punches are written back as they were and unmarked, as the
// pattern could not be undone; "Disk Error !" is said once and the dialog
// closes. With room the same pattern is made.
TEST_F(CycleTest, APatternWhoseCheckpointCannotBeWrittenIsNotMade) {
  std::vector<std::string> warnings;
  UndoHooks.ShowWarning = [&warnings](const std::string& text) { warnings.push_back(text); };
  for (EditSession* w : {&MainSession, &ToolingSession}) {
    EditSession& s = *w;
    const bool main = w == &MainSession;
    SCOPED_TRACE(main ? "the main window" : "the tooling window");
    const auto add = [&](const core::EntityRecord& r) {
      if (main) {
        session.Add(r);
      } else {
        ToolingSession.RecordCount += 1;
        WriteToolingRecord(ToolingSession.RecordCount, r);
      }
    };
    for (int k = 1; k <= 10; ++k) add(Punch(10.0 * k, 0.0));
    for (int k = 1; k <= 30; ++k) add(Punch(10.0 * k, 80.0 + k, Tool(45.0f)));
    s.StoredRecordCount = s.RecordCount;
    const std::int32_t count = s.RecordCount;
    const std::string work = (main ? WorkFiles.Main : WorkFiles.ITool).Path();
    const std::string before = testsupport::ReadWholeFile(work);
    auto make = [&] {
      platform::Form& form = Start(s, kCommandLinePatternFromPunches);
      Pick(s, 1, 2);
      Pick(s, 2, 3);
      Pick(s, 3, 11);
      Ready();
      form.Get<platform::CommandButton>("InptOk")->Press();
      EXPECT_FALSE(form.Loaded());
      EXPECT_EQ(s.CommandCode, 0);
    };
    warnings.clear();
    {
      testsupport::NoRoomForTheChange full;
      make();
      EXPECT_TRUE(full.Reached());
    }
    EXPECT_EQ(warnings, std::vector<std::string>{"Disk Error !"});
    EXPECT_EQ(s.RecordCount, count);
    EXPECT_EQ(s.MarkedCount, 0);
    EXPECT_TRUE(testsupport::ReadWholeFile(work).substr(core::kEntityRecordSize) ==
                before.substr(core::kEntityRecordSize))
        << "the records changed";
    EXPECT_FALSE(workfiles::SessionFilesOf(s).CanUndo());
    warnings.clear();
    make();
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(s.RecordCount, count - 9);
    EXPECT_EQ((main ? session.Record(2) : ToolingRecord(2)).Type, core::TypeLinePattern);
  }
  UndoHooks.ShowWarning = nullptr;
}

// The compaction after the pattern on a disk that gives no room even for a
// write over the records held (the file-size limit inside the work file;
// the checkpoint needs no room): the punches stay as they were, byte for
// byte, with the count and no mark left; "Disk Error !" is said once and
// the dialog closes. With room the same pattern is made.
TEST_F(CycleTest, APatternWhoseCompactionCannotBeWrittenLeavesThePunches) {
  for (int k = 1; k <= 10; ++k) session.Add(Punch(10.0 * k, 0.0));
  for (int k = 1; k <= 30; ++k) session.Add(Punch(10.0 * k, 80.0 + k, Tool(45.0f)));
  const std::int32_t count = MainSession.RecordCount;
  const std::string work = WorkFiles.Main.Path();
  const std::string before = testsupport::ReadWholeFile(work);
  std::vector<std::string> warnings;
  UndoHooks.ShowWarning = [&warnings](const std::string& text) { warnings.push_back(text); };
  auto pick = [&] {
    platform::Form& form = Start(MainSession, kCommandLinePatternFromPunches);
    Pick(MainSession, 1, 2);
    Pick(MainSession, 2, 3);
    Pick(MainSession, 3, 11);
    Ready();
    return &form;
  };
  platform::Form* form = pick();
  SaveRestoreCopy();
  {
    // Past the picks (their marks are given back) and inside the records
    // the compaction writes.
    testsupport::FileSizeLimit full(20LL * core::kEntityRecordSize);
    form->Get<platform::CommandButton>("InptOk")->Press();
  }
  EXPECT_FALSE(form->Loaded());
  EXPECT_EQ(MainSession.CommandCode, 0);
  EXPECT_EQ(warnings, std::vector<std::string>{"Disk Error !"});
  EXPECT_EQ(MainSession.RecordCount, count);
  EXPECT_EQ(MainSession.StoredRecordCount, count);
  EXPECT_TRUE(testsupport::ReadWholeFile(work).substr(core::kEntityRecordSize) ==
              before.substr(core::kEntityRecordSize))
      << "the records changed";
  warnings.clear();
  form = pick();
  form->Get<platform::CommandButton>("InptOk")->Press();
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(MainSession.RecordCount, count - 9);
  EXPECT_EQ(session.Record(2).Type, core::TypeLinePattern);
  UndoHooks.ShowWarning = nullptr;
}
