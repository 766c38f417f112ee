// Segmenting line and arc profiles into equal pieces.

#include <gtest/gtest.h>

#include "CanvasSession.h"
#include "SplitTestSupport.h"
#include "edit/SplitPieces.h"

using canvastest::CanvasSession;
using core::EntityRecord;
using namespace splittest;

namespace {

// Takes the record by value, so the caller's own stays unchanged. Start and end get different
// values (tags 2 and 3, lead lengths 5 and 6), so a piece that received the wrong end's data fails
// the checks.
EntityRecord Tagged(EntityRecord r, int startTag, int endTag) {
  r.Params[startTag] = 2;
  r.Params[endTag] = 3;
  r.LeadIn.Kind = 1;
  r.LeadIn.Length = 5;
  r.LeadOut.Kind = 1;
  r.LeadOut.Length = 6;
  r.MachFunction = 1;
  return r;
}

}  // namespace

// The ends are running sums of the rounded end before and the step, so the
// last one is the rounded sum, not the source's end.
TEST(Segment, ALineIsCutIntoPiecesOfEqualLength) {
  CanvasSession s;
  const SplitRun run = RunSegment(LineProfile(0, 0, 100, 0), 3);
  // 100 / 3 rounds to 33.3333, and adding that step three times gives 33.3333, 66.6666 and
  // 99.9999, which is 0.0001 short of the source's end.
  ExpectPieces(run.pieces, {{core::TypeLineProfile, 0, 0, 33.3333, 0, 0, 0, 0},
                            {core::TypeLineProfile, 33.3333, 0, 66.6666, 0, 0, 0, 0},
                            {core::TypeLineProfile, 66.6666, 0, 99.9999, 0, 0, 0, 0}});
  // Strict enough to tell 99.9999 from 100: the two are about 13 float steps apart here, and the
  // macro allows four.
  EXPECT_FLOAT_EQ(run.pieces[2].Points[3].X, 99.9999f);
  for (const EntityRecord& p : run.pieces) EXPECT_FLOAT_EQ(p.Params[1], 33.3333f);
  EXPECT_EQ(run.counter, 4);
}

// Each source is cut in four, so two middle pieces must come out with no tags, leads or function.
// The tags' places in Params differ by type, 3 and 4 for a line, 8 and 9 for an arc, hence the
// indexes in each row.
TEST(Segment, TagsLeadsAndFunctionGoToTheFirstAndLastPieces) {
  struct Row {
    const char* what;
    EntityRecord source;
    int startTag, endTag;
    // False where the pieces must drop the leads that Tagged gave the source; tags and function
    // are still passed on.
    bool leads;
  };
  EntityRecord punched = LineProfile(0, 0, 100, 0);
  punched.Tool = Tool("A", 5);
  punched.EndComp = -1;
  const Row rows[] = {
      {"line", Tagged(LineProfile(0, 0, 100, 0), 3, 4), 3, 4, true},
      {"punched line", Tagged(punched, 3, 4), 3, 4, false},
      {"arc", Tagged(ArcProfile(0, 0, 50, 0, 180), 8, 9), 8, 9, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const SplitPlan plan = SegmentPlanOf(row.source, 4);
    ASSERT_EQ(plan.Pieces.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
      const EntityRecord& p = plan.Pieces[i];
      const bool first = i == 0, last = i == 3;
      EXPECT_EQ(p.Params[row.startTag], first ? 2.0f : 0.0f);
      EXPECT_EQ(p.Params[row.endTag], last ? 3.0f : 0.0f);
      EXPECT_EQ(p.LeadIn.Length, first && row.leads ? 5.0f : 0.0f);
      EXPECT_EQ(p.LeadOut.Length, last && row.leads ? 6.0f : 0.0f);
      EXPECT_EQ(p.MachFunction, last ? 1 : 0);
      // Unlike the tags, this is copied to each piece, the middle ones included.
      EXPECT_EQ(p.EndComp, row.source.EndComp);
    }
  }
}

TEST(Segment, AnArcIsCutIntoPiecesOfEqualSweep) {
  struct Row {
    float start, sweep;
    std::int16_t n;
    std::vector<double> starts;
    double each;
  };
  // Starts wrap into 0 to 360: 350 + 20 = 370 becomes 10, and 10 - 30 = -20 becomes 340. A
  // negative sweep keeps its sign in each piece.
  const Row rows[] = {{350, 40, 2, {350, 10}, 20}, {10, -90, 3, {10, 340, 310}, -30}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.start);
    CanvasSession s;
    const SplitRun run = RunSegment(ArcProfile(0, 0, 50, row.start, row.sweep), row.n);
    ASSERT_EQ(run.pieces.size(), row.starts.size());
    for (std::size_t i = 0; i < row.starts.size(); ++i) {
      EXPECT_NEAR(run.pieces[i].Params[10], row.starts[i], 1e-4);
      EXPECT_NEAR(run.pieces[i].Params[11], row.each, 1e-4);
      EXPECT_EQ(run.pieces[i].Params[1], 50.0f);
    }
  }
}

// A punched arc's pieces share out its hits; only a round tool, or hits on
// the arc itself, keep the tool on each piece.
TEST(Segment, APunchedArcSharesItsHitsAndKeepsOnlyAToolThatNeedsNoCompensation) {
  struct Row {
    const char* what;
    const char* letter;
    std::int16_t side;
    bool tooled;
  };
  const Row rows[] = {
      {"square tool inside", "B", -1, false},
      {"round tool inside", "A", -1, true},
      {"square tool on the arc", "B", 0, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EntityRecord arc = ArcProfile(0, 0, 50, 0, 90);
    arc.Tool = Tool(row.letter, 5, 5, 20);
    arc.Tool.IndexAngle = 15;
    arc.CompSide = row.side;
    arc.Params[12] = 15;
    // Nonzero in the two inside rows, yet the pieces are expected to hold 0 in each row.
    arc.IntParams[2] = row.side == 0 ? 0 : -1;
    core::UpdateEntity(arc);
    // Set after UpdateEntity, so the count to share is 7 whatever that call leaves here. Three
    // pieces then get 3 each, not the 2 that whole-number division would give.
    arc.IntParams[1] = 7;
    const SplitPlan plan = SegmentPlanOf(arc, 3);
    ASSERT_EQ(plan.Pieces.size(), 3u);
    for (const EntityRecord& p : plan.Pieces) {
      EXPECT_EQ(p.IntParams[1], 3);
      EXPECT_EQ(p.IntParams[2], 0);
      // Compared with the arc as UpdateEntity left it, not with the literal 15.
      EXPECT_EQ(p.Params[12], arc.Params[12]);
      EXPECT_EQ(p.Tool.Tooled != 0, row.tooled);
      EXPECT_EQ(p.LeadIn.Kind, 0);
    }
    if (row.side == 0) EXPECT_EQ(plan.Pieces[0].Params[15], arc.Tool.IndexAngle);
  }
}

TEST(Segment, OtherRecordsAndCountsBelowTwoAreNotCut) {
  CanvasSession s;
  MainSession.MarkedCount = 1;
  EntityRecord marked = LineProfile(0, 0, 30, 0);
  marked.MarkFlag = -1;
  EXPECT_EQ(RunSegment(marked, 3).pieces.size(), 3u);
  // One marked record became three marked pieces, so the count rises by two, from 1 to 3.
  EXPECT_EQ(MainSession.MarkedCount, 3);

  const EntityRecord punch = Blank(core::TypePunch, "Punch");
  // Comparing whole records shows that the source comes back as the single piece with no field
  // altered.
  EXPECT_EQ(RunSegment(punch, 3).pieces, std::vector<EntityRecord>{punch});
  const EntityRecord line = LineProfile(0, 0, 30, 0);
  EXPECT_EQ(RunSegment(line, 1).pieces, std::vector<EntityRecord>{line});
  EXPECT_EQ(RunSegment(line, 0).pieces, std::vector<EntityRecord>{line});
  // An empty record gives no piece at all, unlike the punch, which is passed through.
  EXPECT_TRUE(RunSegment(Blank(core::TypeNone, ""), 3).pieces.empty());
}
