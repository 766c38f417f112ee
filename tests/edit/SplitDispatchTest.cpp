// The split dispatcher, the conventions every split writes by, and the
// pattern splits.

#include <gtest/gtest.h>

#include <array>

#include "CanvasSession.h"
#include "SplitTestSupport.h"
#include "platform/ScriptedDialogs.h"

using canvastest::CanvasSession;
using core::EntityRecord;
using namespace splittest;

namespace {

// Gives the record a few distinct nonzero values, so the whole-record comparison in the test
// notices a piece that lost a point or a parameter.
EntityRecord Plain(std::int16_t type) {
  EntityRecord r = Blank(type, "Other");
  r.Points[1] = {1, 2};
  r.Points[4] = {3, 4};
  r.Params[1] = 7;
  return r;
}

// A line from (0, 0) to (40, 0) with a tool of size 10 and a pitch of 10. The hit count is written
// after UpdateEntity, so the caller's number stands and picks the case: several hits give a line
// pattern, one hit gives a punch. Mark, status, function and time are nonzero so that the tests
// can follow them into the piece.
EntityRecord PunchedLine(std::int16_t hits) {
  EntityRecord r = LineProfile(0, 0, 40, 0);
  r.Tool = Tool("A", 10);
  r.Params[2] = 10;
  core::UpdateEntity(r);
  r.IntParams[1] = hits;
  r.StatusCode = 3;
  r.MarkFlag = -1;
  r.MachFunction = 1;
  r.FunctionTime = 2.5f;
  return r;
}

// Hits on a circle of radius 50 about (100, 100), starting at angle 0. Params[11] is the sweep
// from first to last hit: 5 hits at a pitch of 45 sweep 45 * 4 = 180 degrees.
EntityRecord ArcPattern(int hits, float pitch) {
  EntityRecord r = Blank(core::TypeArcPattern, "Arc Pattern");
  r.Points[4] = {100, 100};
  r.Params[1] = 50;
  r.Params[10] = 0;
  r.Params[11] = pitch * static_cast<float>(hits - 1);
  r.Params[12] = pitch;
  r.IntParams[1] = static_cast<std::int16_t>(hits);
  r.Tool = Tool("B", 5, 5, 20);
  r.Tool.IndexAngle = 10;
  core::UpdateEntity(r);
  r.Params[5] = 50;  // the hit path as stored
  r.Params[13] = 0;
  // Pitch and hit count are written again after UpdateEntity, so the record carries the caller's
  // values whatever the update made of them.
  r.Params[12] = pitch;
  r.IntParams[1] = static_cast<std::int16_t>(hits);
  return r;
}

// The first hit is at (0, 0). With swapped at 0 the hits of a row lie pitch apart in X and the
// rows lie rowPitch apart in Y; a nonzero swapped keeps the same hits but walks them along Y
// first.
EntityRecord Grid(float pitch, float rowPitch, std::int16_t perRow, std::int16_t rows, std::int16_t swapped) {
  EntityRecord r = Blank(core::TypeGridPattern, "Grid Pattern");
  r.Points[5] = {0, 0};
  r.Params[2] = pitch;
  r.Params[4] = rowPitch;
  r.Params[10] = 0;
  r.IntParams[1] = perRow;
  r.IntParams[2] = rows;
  r.IntParams[3] = swapped;
  r.Tool = Tool("A", 5);
  return r;
}

}  // namespace

// Records that need no splitting go on as they are: not erased, not
// recomputed, drawn once under their new number.
TEST(SplitDispatch, RecordsThatNeedNoSplittingAreWrittenUnchanged) {
  EntityRecord onHead = LineProfile(0, 0, 10, 0);
  onHead.Tool = ProfileHead();
  // The associative station type sends a circle to the library split, as a later test shows; a
  // multi part with the same type must still go through whole.
  EntityRecord multiPart = Plain(core::TypeMultiPart);
  multiPart.Tool = Tool("U", 0, 0, core::StationTypeAssociative);
  EntityRecord looseArc = ArcProfile(0, 0, 5, 0, 90);
  looseArc.Params[2] = 123;  // not what a recomputation would derive
  const std::vector<EntityRecord> cases = {
      Plain(core::TypeHeader), Plain(core::TypeMove), Plain(core::TypeBendLine), Plain(core::TypePunch),
      Plain(core::TypeDwell), Plain(core::TypePartChute), Plain(core::TypeProgramStop),
      Plain(core::TypeReposition), Plain(core::TypeFlipRotate), Plain(core::TypeAutoCutLine1), multiPart,
      onHead, LineProfile(0, 0, 10, 5), looseArc};
  for (const EntityRecord& r : cases) {
    SCOPED_TRACE("type " + std::to_string(r.Type));
    CanvasSession s;
    MainSession.MarkedCount = 4;
    // The number passed in is that of the last record already written. Starting from 6, the single
    // piece takes number 7 and the counter ends at 7.
    const SplitRun run = RunSplit(r, MainSession, 6);
    ASSERT_EQ(run.pieces.size(), 1u);
    EXPECT_EQ(run.pieces[0], r);
    EXPECT_EQ(run.counter, 7);
    EXPECT_EQ(run.numbers[0], 7);
    ASSERT_EQ(s.draws.size(), 1u);
    EXPECT_EQ(s.draws[0].Record, 7);
    EXPECT_EQ(s.draws[0].Mode, 1);
    EXPECT_EQ(MainSession.MarkedCount, 4);
  }
}

TEST(SplitDispatch, AnEmptyRecordWritesNothing) {
  CanvasSession s;
  const SplitRun run = RunSplit(Blank(core::TypeNone, ""), MainSession, 6);
  EXPECT_TRUE(run.pieces.empty());
  // No piece means no number used up, so the counter stays at 6 and the next record written would
  // still take 7.
  EXPECT_EQ(run.counter, 6);
  EXPECT_TRUE(s.draws.empty());
}

TEST(SplitDispatch, APunchedLineOfSeveralHitsBecomesItsLinePattern) {
  CanvasSession s;
  MainSession.MarkedCount = 1;
  const EntityRecord line = PunchedLine(5);
  // Counting starts after record 1, so the pattern becomes record 2, the number both draws below
  // must carry.
  const SplitRun run = RunSplit(line, MainSession, 1);
  ASSERT_EQ(run.pieces.size(), 1u);
  const EntityRecord& p = run.pieces[0];
  EXPECT_EQ(p.Type, core::TypeLinePattern);
  EXPECT_EQ(p.Name.Trimmed(), "Line Pattern");
  EXPECT_EQ(p.Points[5], line.Points[5]);
  EXPECT_EQ(p.Points[6], line.Points[6]);
  EXPECT_EQ(p.Params[2], line.Params[2]);
  EXPECT_EQ(p.IntParams[1], 5);
  EXPECT_EQ(p.Tool, line.Tool);
  EXPECT_EQ(p.MarkFlag, -1);
  EXPECT_EQ(p.MachFunction, 1);
  EXPECT_EQ(p.FunctionTime, 2.5f);
  // Erased under the number it takes, then drawn there; still one marked.
  ASSERT_EQ(s.draws.size(), 2u);
  EXPECT_EQ(s.draws[0].Mode, 0);
  EXPECT_EQ(s.draws[0].Record, 2);
  // The erase has to be given the line as it was; drawing the new pattern in erase mode would not
  // cover what is on the screen.
  EXPECT_EQ(s.draws[0].Entity, line);
  EXPECT_EQ(s.draws[1].Mode, 1);
  EXPECT_EQ(s.draws[1].Record, 2);
  EXPECT_EQ(MainSession.MarkedCount, 1);
}

// The punch keeps what the line had of mark, status and attached function:
// a marked single hit stays marked and a program stop is not lost.
TEST(SplitDispatch, APunchedLineOfOneHitBecomesAPunchThatKeepsMarkStatusAndFunction) {
  CanvasSession s;
  MainSession.MarkedCount = 1;
  const EntityRecord line = PunchedLine(1);
  const SplitRun run = RunSplit(line);
  ASSERT_EQ(run.pieces.size(), 1u);
  const EntityRecord& p = run.pieces[0];
  EXPECT_EQ(p.Type, core::TypePunch);
  EXPECT_EQ(p.Name.Trimmed(), "Punch");
  // A punch keeps its position in Points[4], while a line keeps its first hit in Points[5], so the
  // point changes its slot on the way.
  EXPECT_EQ(p.Points[4], line.Points[5]);
  EXPECT_EQ(p.Tool.Sizes[1], 10.0f);
  EXPECT_EQ(p.MarkFlag, -1);
  EXPECT_EQ(p.StatusCode, 3);
  EXPECT_EQ(p.MachFunction, 1);
  EXPECT_EQ(p.FunctionTime, 2.5f);
  EXPECT_EQ(p.Params[1], 0.0f);  // nothing else of the line
  // One marked record is replaced by one marked piece, so the count rises by 1 - 1 = 0.
  EXPECT_EQ(MainSession.MarkedCount, 1);
}

// A cruciform tool on an outside quarter arc is one hit: a punch at the
// arc's first hit, counted, keeping status and function.
TEST(SplitDispatch, AQuarterArcOfACruciformToolOutsideIsOnePunch) {
  struct Row {
    float sweep;
    std::int16_t side;
    bool punch;
  };
  // A sweep of 90 degrees in either direction still counts as a quarter. 90.001 lies just beyond
  // it and is split hit by hit, and so is a quarter arc with side -1.
  const Row rows[] = {{-90, 1, true}, {90, 1, true}, {90.001f, 1, false}, {-90, -1, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.sweep) + " side " + std::to_string(row.side));
    CanvasSession s;
    EntityRecord arc = ArcProfile(0, 0, 20, 0, row.sweep);
    arc.Tool = Tool("M", 10, 10, 10);
    arc.Tool.Sizes[3] = 4;
    arc.CompSide = row.side;
    arc.Params[12] = 10;
    arc.StatusCode = 2;
    arc.MachFunction = 3;
    // The update runs once tool, side and parameters are in place, because the checks below
    // compare the pieces with this record's own first hit and hit count.
    core::UpdateEntity(arc);
    const SplitRun run = RunSplit(arc, MainSession, 4);
    if (row.punch) {
      ASSERT_EQ(run.pieces.size(), 1u);
      EXPECT_EQ(run.pieces[0].Type, core::TypePunch);
      EXPECT_EQ(run.pieces[0].Points[4], arc.Points[5]);
      EXPECT_EQ(run.pieces[0].StatusCode, 2);
      EXPECT_EQ(run.pieces[0].MachFunction, 3);
      EXPECT_EQ(run.counter, 5);
      // Not erased first: one draw.
      ASSERT_EQ(s.draws.size(), 1u);
      EXPECT_EQ(s.draws[0].Record, 5);
    } else {
      // Split hit by hit, the arc gives as many pieces as its own hit count says, and the attached
      // function moves to the last of them.
      ASSERT_EQ(run.pieces.size(), static_cast<std::size_t>(arc.IntParams[1]));
      EXPECT_GT(run.pieces.size(), 1u);
      EXPECT_EQ(run.pieces.back().MachFunction, 3);
    }
  }
}

TEST(SplitDispatch, AssociativeToolingGoesToTheLibrarySplitBeforeTheShapeSplit) {
  CanvasSession s;
  // Collects the message texts, so the test can require exactly one message and its wording.
  platform::ScriptedDialogs dialogs;
  EntityRecord circle = Shape(core::TypeCircle, "Circle", 10, 10, 5, 0, 0, 0, -1);
  circle.Tool = Tool("U", 0, 0, core::StationTypeAssociative);
  const SplitRun run = RunSplit(circle);
  // Without a shape library the circle stays whole, not split as a circle.
  ASSERT_EQ(run.pieces.size(), 1u);
  EXPECT_EQ(run.pieces[0], circle);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Shape Library Drawing Not Found !"});
}

// The window worked in keeps its marked count and gets the drawing.
TEST(SplitDispatch, MarkedPiecesAreCountedInTheWindowWorkedIn) {
  const EntityRecord pattern = [] {
    EntityRecord r = Blank(core::TypeLinePattern, "Line Pattern");
    r.Points[5] = {0, 0};
    r.Params[2] = 10;
    r.IntParams[1] = 3;
    r.MarkFlag = -1;
    r.Tool = Tool("A", 5);
    return r;
  }();
  {
    CanvasSession s;
    MainSession.MarkedCount = 5;
    ToolingSession.MarkedCount = 5;
    RunSplit(pattern, MainSession);
    // Three marked punches replace one marked pattern: 5 + 3 - 1 = 7. The other window's count
    // must stay at 5.
    EXPECT_EQ(MainSession.MarkedCount, 7);
    EXPECT_EQ(ToolingSession.MarkedCount, 5);
  }
  {
    CanvasSession s;
    MainSession.MarkedCount = 5;
    ToolingSession.MarkedCount = 5;
    const SplitRun run = RunSplit(pattern, ToolingSession);
    EXPECT_EQ(run.pieces.size(), 3u);
    EXPECT_EQ(MainSession.MarkedCount, 5);
    EXPECT_EQ(ToolingSession.MarkedCount, 7);
    for (const auto& d : s.draws) EXPECT_EQ(d.Window, CanvasWindow::Tooling);
  }
}

TEST(SplitPatterns, AnArcPatternBecomesOnePunchAHitWithTheToolTurning) {
  struct Row {
    const char* what;
    std::int16_t turnsWithArc;
    std::int16_t endComp;
    std::vector<double> index;
  };
  const Row rows[] = {
      {"turning with the arc", -1, 0, {10, 55, 100, 145, 190}},
      {"fixed", 0, 0, {10, 10, 10, 10, 10}},
      // Under end compensation the angles start from the first hit's own.
      {"end compensated", -1, -1, {20, 65, 110, 155, 200}},
  };
  // The hits lie at 0, 45, 90, 135 and 180 degrees about (100, 100), so the second is at 100 + 50
  // * cos 45 = 135.355339 in both X and Y.
  const double x[] = {150, 135.355339, 100, 64.644661, 50};
  const double y[] = {100, 135.355339, 150, 135.355339, 100};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CanvasSession s;
    EntityRecord r = ArcPattern(5, 45);
    r.IntParams[2] = row.turnsWithArc;
    r.EndComp = row.endComp;
    // Set in every row, though only the end compensated one may use it: there the tool starts at
    // 20, while the other two start from the index angle 10.
    r.Params[15] = 20;
    r.MachFunction = 2;
    const SplitRun run = RunSplit(r);
    ASSERT_EQ(run.pieces.size(), 5u);
    for (int i = 0; i < 5; ++i) {
      const EntityRecord& p = run.pieces[static_cast<std::size_t>(i)];
      EXPECT_EQ(p.Type, core::TypePunch);
      EXPECT_NEAR(p.Points[4].X, x[i], 1e-4);
      EXPECT_NEAR(p.Points[4].Y, y[i], 1e-4);
      EXPECT_NEAR(p.Tool.IndexAngle, row.index[static_cast<std::size_t>(i)], 1e-4);
      // Only the last hit carries the attached function.
      EXPECT_EQ(p.MachFunction, i == 4 ? 2 : 0);
    }
  }
}

TEST(SplitPatterns, AMarkedArcPatternOfSixHitsRaisesTheMarkedCountByFive) {
  CanvasSession s;
  MainSession.MarkedCount = 1;
  EntityRecord r = ArcPattern(6, 30);
  r.MarkFlag = -1;
  const SplitRun run = RunSplit(r);
  EXPECT_EQ(run.pieces.size(), 6u);
  // The pattern was counted once and six marked punches take its place: 1 + 6 - 1 = 6.
  EXPECT_EQ(MainSession.MarkedCount, 6);
  for (const auto& p : run.pieces) EXPECT_EQ(p.MarkFlag, -1);
}

TEST(SplitPatterns, ALinePatternBecomesOnePunchAHit) {
  struct Row {
    std::int16_t hits;
    std::vector<double> x;
  };
  // With a single hit the first punch is also the last, so it must carry the attached function.
  const Row rows[] = {{4, {0, 10, 20, 30}}, {1, {0}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.hits);
    CanvasSession s;
    EntityRecord r = Blank(core::TypeLinePattern, "Line Pattern");
    r.Points[5] = {0, 0};
    r.Params[2] = 10;
    r.IntParams[1] = row.hits;
    r.MachFunction = 1;
    r.Tool = Tool("A", 5);
    const SplitRun run = RunSplit(r);
    ASSERT_EQ(run.pieces.size(), row.x.size());
    for (std::size_t i = 0; i < row.x.size(); ++i) {
      EXPECT_EQ(run.pieces[i].Type, core::TypePunch);
      EXPECT_NEAR(run.pieces[i].Points[4].X, row.x[i], 1e-5);
      EXPECT_EQ(run.pieces[i].Points[4].Y, 0.0f);
      EXPECT_EQ(run.pieces[i].MachFunction, i + 1 == row.x.size() ? 1 : 0);
    }
  }
}

// The rows run in serpentine order, each back along the one before, so the
// grid's hit order survives.
TEST(SplitPatterns, AGridBecomesOneLinePatternARowInSerpentineOrder) {
  struct Row {
    const char* what;
    EntityRecord grid;
    std::vector<std::array<double, 5>> rows;  // first hit, last hit, angle
  };
  // Four hits at pitch 10 span 30, so the first row runs from 0 to 30 at angle 0 and the second
  // starts at (30, 20) and runs back at 180. A negative pitch begins at 180 instead. With the axes
  // swapped there are four columns of three hits, each spanning 2 * 20 = 40, at 90 and 270 in
  // turn.
  const Row rows[] = {
      {"3 rows of 4", Grid(10, 20, 4, 3, 0), {{0, 0, 30, 0, 0}, {30, 20, 0, 20, 180}, {0, 40, 30, 40, 0}}},
      {"negative pitch", Grid(-10, 20, 4, 3, 0),
       {{0, 0, -30, 0, 180}, {-30, 20, 0, 20, 0}, {0, 40, -30, 40, 180}}},
      // The same hits walked column by column.
      {"axes swapped", Grid(10, 20, 4, 3, -1),
       {{0, 0, 0, 40, 90}, {10, 40, 10, 0, 270}, {20, 0, 20, 40, 90}, {30, 40, 30, 0, 270}}},
      {"one row", Grid(10, 20, 4, 1, 0), {{0, 0, 30, 0, 0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CanvasSession s;
    EntityRecord grid = row.grid;
    grid.MachFunction = 1;
    const SplitRun run = RunSplit(grid);
    ASSERT_EQ(run.pieces.size(), row.rows.size());
    for (std::size_t i = 0; i < row.rows.size(); ++i) {
      const EntityRecord& p = run.pieces[i];
      const auto& w = row.rows[i];
      EXPECT_EQ(p.Type, core::TypeLinePattern);
      EXPECT_NEAR(p.Points[5].X, w[0], 1e-4);
      EXPECT_NEAR(p.Points[5].Y, w[1], 1e-4);
      EXPECT_NEAR(p.Points[6].X, w[2], 1e-4);
      EXPECT_NEAR(p.Points[6].Y, w[3], 1e-4);
      EXPECT_NEAR(p.Params[10], w[4], 1e-3);
      // A swapped grid has its 3 rows as the hits of each column; otherwise a line holds the 4
      // hits of a row.
      EXPECT_EQ(p.IntParams[1], row.grid.IntParams[3] != 0 ? 3 : 4);
      EXPECT_EQ(p.MachFunction, i + 1 == row.rows.size() ? 1 : 0);
    }
  }
}

// A pattern without hits has nothing to be split into and stays.
TEST(SplitPatterns, APatternWithoutHitsStaysWhole) {
  EntityRecord line = Blank(core::TypeLinePattern, "Line Pattern");
  line.IntParams[1] = 0;
  EntityRecord arc = ArcPattern(5, 45);
  // The count is cleared after building, since ArcPattern with 0 hits would work out a sweep of 45
  // * -1 = -45.
  arc.IntParams[1] = 0;
  // Either count at zero is enough to leave a grid without hits, so no rows of four and three rows
  // of none are both tried.
  const std::vector<EntityRecord> cases = {line, arc, Grid(10, 20, 4, 0, 0), Grid(10, 20, 0, 3, 0)};
  for (const EntityRecord& r : cases) {
    CanvasSession s;
    const SplitRun run = RunSplit(r);
    ASSERT_EQ(run.pieces.size(), 1u);
    EXPECT_EQ(run.pieces[0], r);
  }
}
