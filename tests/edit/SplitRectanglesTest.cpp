// Rectangle and rad-rect cut-outs into their pieces: each variant as a
// table row of record in and pieces out, then the fields that tell the
// variants apart.

#include <gtest/gtest.h>

#include <cmath>

#include "SplitTestSupport.h"
#include "core/Settings.h"
#include "edit/SplitPieces.h"

using core::EntityRecord;
using namespace splittest;

namespace {

constexpr std::int16_t L120 = core::TypeLineProfile;
constexpr std::int16_t A130 = core::TypeArcProfile;

// The three settings outside the record that decide which way an outline runs and which side code
// its pieces get. Apply writes them into the globals and nothing puts them back, so a test applies
// its own set before it splits. The defaults mean quadrant 1, no cut direction and no profile
// head.
struct Machine3 {
  std::int16_t quadrant = 1, cut = 0, profiler = 0;
  void Apply() const {
    Machine.Quadrant = quadrant;
    Material.CutDirection = cut;
    Machine.ProfilerPresent = profiler;
  }
};

// Builds a rectangle centred on 0, 0, so a size of 100 by 50 has its corners at ±50 and ±25. The
// lead-in of 3 and the lead-out of 4 differ on purpose: if the split swapped them, the checks on
// the end pieces would fail.
EntityRecord Rect(float sx, float sy, std::int16_t side, const core::ToolingBlock& tool = {}, float angle = 0) {
  EntityRecord r = Shape(core::TypeRectangle, "Rectangle", 0, 0, sx, sy, 2, angle, side, tool);
  r.LeadIn.Kind = 1;
  r.LeadIn.Length = 3;
  r.LeadOut.Kind = 1;
  r.LeadOut.Length = 4;
  r.MachFunction = 2;
  r.FunctionTime = 1.5f;
  return r;
}

// Station 10 serves the ordinary rows. The auto-index rows pass 20 instead, and their pieces then
// carry an index angle that grows by 90 degrees from side to side.
core::ToolingBlock Punch(const char* letter, float s1, float s2, float toolAngle = 0, std::int16_t station = 10) {
  core::ToolingBlock t = Tool(letter, s1, s2, station);
  t.ToolAngle = toolAngle;
  return t;
}

// As stored, not refitted: no punch to scrap.
EntityRecord Unfitted(EntityRecord r) {
  r.IntParams[1] = 0;
  return r;
}

// The second tool travels in the record's Pierce block. An inside rectangle takes the tool of its
// second and fourth sides from there, and the pieces themselves come out with Pierce untooled.
EntityRecord WithSecond(EntityRecord r, const core::ToolingBlock& second) {
  r.Pierce = second;
  return r;
}

// R is the corner radius, and the straight sides lose it at both ends: with W = 100 and R = 5 the
// bottom side runs from -45 to 45.
EntityRecord RadRect(float W, float H, float R, std::int16_t side, const core::ToolingBlock& tool = {},
                     float angle = 0) {
  EntityRecord r = Shape(core::TypeRadRect, "Rad-Rect", 0, 0, W, H, R, angle, side, tool);
  r.LeadIn.Kind = 1;
  r.LeadIn.Length = 3;
  r.LeadOut.Kind = 1;
  r.LeadOut.Length = 4;
  r.MachFunction = 2;
  r.FunctionTime = 1.5f;
  return r;
}

// Sizes[4] is the tool's own corner radius. Where it equals the radius of the shape, the tool
// forms the corners and the split gives four sides without arcs.
core::ToolingBlock RadTool(const char* letter, float s1, float s2, float corner, std::int16_t station = 10) {
  core::ToolingBlock t = Tool(letter, s1, s2, station);
  t.Sizes[4] = corner;
  return t;
}

// One case: a record, the settings to split it under and the pieces in the order they must come. A
// wanted piece reads as type, start x and y, end x and y, the angle of the line or the start angle
// of the arc, the sweep, and the side code.
struct Row {
  const char* name;
  EntityRecord record;
  Machine3 machine;
  std::vector<Want> pieces;
};

void RunRows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Must come before the split, which reads the globals; without it a row would run under the
    // settings of the row before.
    row.machine.Apply();
    ExpectPieces(RunSplit(row.record).pieces, row.pieces);
  }
}

}  // namespace

TEST(SplitRectangle, EachVariantWritesItsSidesInOrder) {
  const Machine3 plain;
  // In quadrant 1 a side of -1 with cut direction 1 reverses the outline, and the profile head has
  // to be present for that. The lines then start at the top left and their side code turns from -1
  // to 1.
  const Machine3 profiler{1, 1, -1};
  const Machine3 quadrant2{2, 0, 0};
  const core::ToolingBlock fixed = Punch("B", 20, 10);
  // An inside side stops short by what the next side's tool covers along it. With the 20 by 10
  // tool the bottom ends at 50 - 20 = 30 and the right side at 25 - 10 = 15. Turned by 90 the two
  // amounts change places, giving 40 and 5. With a second tool of 15 by 15 on the upright sides
  // the bottom ends at 35. A side of 30 less 20 would be shorter than the tool, so it keeps 20 and
  // runs from -15 to 5.
  RunRows({
      {"untooled, no profile head", Rect(100, 50, -1), plain,
       {{L120, -50, -25, 50, -25, 0, 0, -1}, {L120, 50, -25, 50, 25, 90, 0, -1},
        {L120, 50, 25, -50, 25, 180, 0, -1}, {L120, -50, 25, -50, -25, 270, 0, -1}}},
      {"untooled with a profile head runs the other way", Rect(100, 50, -1), profiler,
       {{L120, -50, 25, 50, 25, 0, 0, 1}, {L120, 50, 25, 50, -25, 270, 0, 1},
        {L120, 50, -25, -50, -25, 180, 0, 1}, {L120, -50, -25, -50, 25, 90, 0, 1}}},
      {"another quadrant turns the side code", Rect(100, 50, -1), quadrant2,
       {{L120, -50, -25, 50, -25, 0, 0, 1}, {L120, 50, -25, 50, 25, 90, 0, 1},
        {L120, 50, 25, -50, 25, 180, 0, 1}, {L120, -50, 25, -50, -25, 270, 0, 1}}},
      {"profile head from the middle of a side", Rect(100, 50, -1, ProfileHead()), plain,
       {{L120, 50, 0, 50, 25, 90, 0, -1}, {L120, 50, 25, -50, 25, 180, 0, -1},
        {L120, -50, 25, -50, -25, 270, 0, -1}, {L120, -50, -25, 50, -25, 0, 0, -1},
        {L120, 50, -25, 50, 0, 90, 0, -1}}},
      {"inside, tool along size X", Rect(100, 50, -1, fixed), plain,
       {{L120, -50, -25, 30, -25, 0, 0, -1}, {L120, 50, -25, 50, 15, 90, 0, -1},
        {L120, 50, 25, -30, 25, 180, 0, -1}, {L120, -50, 25, -50, -15, 270, 0, -1}}},
      {"inside, tool turned 90", Rect(100, 50, -1, Punch("B", 20, 10, 90)), plain,
       {{L120, -50, -25, 40, -25, 0, 0, -1}, {L120, 50, -25, 50, 5, 90, 0, -1},
        {L120, 50, 25, -40, 25, 180, 0, -1}, {L120, -50, 25, -50, -5, 270, 0, -1}}},
      {"inside, tool along neither side", Rect(100, 50, -1, Punch("B", 20, 10, 45)), plain,
       {{L120, -50, -25, 50, -25, 0, 0, -1}, {L120, 50, -25, 50, 25, 90, 0, -1},
        {L120, 50, 25, -50, 25, 180, 0, -1}, {L120, -50, 25, -50, -25, 270, 0, -1}}},
      {"inside, a side never shorter than its tool", Unfitted(Rect(30, 50, -1, fixed)), plain,
       {{L120, -15, -25, 5, -25, 0, 0, -1}, {L120, 15, -25, 15, 15, 90, 0, -1},
        {L120, 15, 25, -5, 25, 180, 0, -1}, {L120, -15, 25, -15, -15, 270, 0, -1}}},
      {"inside with two tools", WithSecond(Rect(100, 50, -1, fixed), Punch("B", 15, 15)), plain,
       {{L120, -50, -25, 35, -25, 0, 0, -1}, {L120, 50, -25, 50, 15, 90, 0, -1},
        {L120, 50, 25, -35, 25, 180, 0, -1}, {L120, -50, 25, -50, -15, 270, 0, -1}}},
      {"inside, auto-index", Rect(100, 50, -1, Punch("B", 20, 10, 0, 20)), plain,
       {{L120, -50, -25, 40, -25, 0, 0, -1}, {L120, 50, -25, 50, 15, 90, 0, -1},
        {L120, 50, 25, -40, 25, 180, 0, -1}, {L120, -50, 25, -50, -15, 270, 0, -1}}},
      {"outside: corner to corner", Rect(100, 50, 1, fixed), plain,
       {{L120, -50, -25, 50, -25, 0, 0, 1}, {L120, 50, -25, 50, 25, 90, 0, 1},
        {L120, 50, 25, -50, 25, 180, 0, 1}, {L120, -50, 25, -50, -25, 270, 0, 1}}},
      {"negative size X turns the other way", Rect(-100, 50, -1, fixed), plain,
       {{L120, 50, -25, -30, -25, 180, 0, 1}, {L120, -50, -25, -50, 15, 90, 0, 1},
        {L120, -50, 25, 30, 25, 0, 0, 1}, {L120, 50, 25, 50, -15, 270, 0, 1}}},
  });
}

// The fields each variant sets on its pieces, before they are recomputed.
TEST(SplitRectangle, VariantsGiveTheirToolsTagsIncrementsAndEnds) {
  Machine3{}.Apply();
  EntityRecord inside = WithSecond(Rect(100, 50, -1, Punch("B", 20, 10)), Punch("C", 15, 15));
  // Set to 3 so that the 2 expected in Params[4] of the pieces cannot have come from here.
  inside.Params[4] = 3;
  const auto in = SplitRectangle(inside).Pieces;
  ASSERT_EQ(in.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k + 1);
    // The tools alternate: sides 1 and 3 take the first one, sides 2 and 4 the second.
    EXPECT_EQ(in[k].Tool.Letter, k % 2 == 0 ? "B" : "C");
    EXPECT_EQ(in[k].Params[2], 0.0f);
    EXPECT_EQ(in[k].Params[3], 0.0f);
    EXPECT_EQ(in[k].Params[4], 2.0f);
    EXPECT_EQ(in[k].EndComp, -1);
    EXPECT_EQ(in[k].Pierce.Tooled, 0);
    EXPECT_EQ(in[k].LeadIn.Length + in[k].LeadOut.Length, 0.0f);
    // The machine function must run once, after the whole cut-out, so it sits on the fourth side
    // alone.
    EXPECT_EQ(in[k].MachFunction, k == 3 ? 2 : 0);
  }

  EntityRecord round = Rect(100, 50, 1, Punch("A", 10, 10));
  round.Params[3] = 2;
  round.Params[4] = 3;
  // A round tool outside hands both increments on: the 3 lands in Params[2], the 2 in Params[3]
  // and Params[4]. The ends are not compensated, unlike on the inside sides above, because an
  // outside side runs from corner to corner.
  for (const EntityRecord& piece : SplitRectangle(round).Pieces) {
    EXPECT_EQ(piece.Params[2], 3.0f);
    EXPECT_EQ(piece.Params[3], 2.0f);
    EXPECT_EQ(piece.Params[4], 2.0f);
    EXPECT_EQ(piece.EndComp, 0);
  }

  const auto indexed = RunSplit(Rect(100, 50, -1, Punch("B", 20, 10, 0, 20))).pieces;
  ASSERT_EQ(indexed.size(), 4u);
  // An auto-index tool turns with the side it punches, giving 0, 90, 180 and 270.
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(indexed[k].Tool.IndexAngle, 90.0f * k);

  // The outline takes the leads at its ends and the function at its last.
  const auto outline = RunSplit(Rect(100, 50, -1)).pieces;
  ASSERT_EQ(outline.size(), 4u);
  EXPECT_EQ(outline.front().LeadIn.Length, 3.0f);
  EXPECT_EQ(outline.back().LeadOut.Length, 4.0f);
  EXPECT_EQ(outline.back().MachFunction, 2);
}

TEST(SplitRectangle, PunchToScrapIsOnePieceOrTheGridThatTilesIt) {
  Machine3{}.Apply();
  // IntParams[1] = -1 asks for the whole area to be punched away instead of the outline only.
  const auto scrap = [](float sx, float sy, float t1, float t2) {
    EntityRecord r = Rect(sx, sy, -1, Punch("B", t1, t2));
    r.IntParams[1] = -1;
    return RunSplit(r).pieces;
  };
  // The tool fits 100 / 25 = 4 times across and 50 / 25 = 2 times up. The first hit lies half a
  // tool inside the corner, at -50 + 12.5 = -37.5 and -25 + 12.5 = -12.5, and the last one 3 steps
  // of 25 = 75 further along.
  const auto grid = scrap(100, 50, 25, 25);
  ASSERT_EQ(grid.size(), 1u);
  EXPECT_EQ(grid[0].Type, core::TypeGridPattern);
  EXPECT_EQ(grid[0].Name, "Grid Pattern");
  EXPECT_EQ(grid[0].IntParams[1], 4);
  EXPECT_EQ(grid[0].IntParams[2], 2);
  EXPECT_FLOAT_EQ(grid[0].Params[2], 25);
  EXPECT_FLOAT_EQ(grid[0].Params[4], 25);
  EXPECT_FLOAT_EQ(grid[0].Params[1], 75);
  EXPECT_FLOAT_EQ(grid[0].Params[3], 25);
  EXPECT_NEAR(grid[0].Points[1].X, -37.5, kNear);
  EXPECT_NEAR(grid[0].Points[1].Y, -12.5, kNear);
  EXPECT_EQ(grid[0].MachFunction, 2);

  // A 40 by 25 tool covers the 30 by 20 rectangle in both sizes, so one punch at the centre is
  // enough.
  const auto punch = scrap(30, 20, 40, 25);
  ASSERT_EQ(punch.size(), 1u);
  ExpectPiece(punch[0], {core::TypePunch, 0, 0, 0, 0, 0, 0, 0});
  // The 40 by 10 tool covers the 30 across but not the 20 upwards, which leaves a single line
  // through the centre along Y, from -10 to 10.
  const auto line = scrap(30, 20, 40, 10);
  ASSERT_EQ(line.size(), 1u);
  ExpectPiece(line[0], {L120, 0, -10, 0, 10, 90, 0, 0});
  EXPECT_EQ(line[0].EndComp, -1);
  EXPECT_FLOAT_EQ(line[0].Params[1], 20);

  // A tool standing along neither side cannot tile it: the rectangle stays.
  EntityRecord askew = Rect(100, 50, -1, Punch("B", 25, 25, 30));
  askew.IntParams[1] = -1;
  const auto kept = RunSplit(askew).pieces;
  // The record must come back equal in full, so a split that cannot be made changes nothing on it.
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0], askew);
}

TEST(SplitRectangle, MarkedCountFollowsThePiecesOfTheSplitWindow) {
  Machine3{}.Apply();
  struct Case {
    EntityRecord record;
    int change;
  };
  EntityRecord scrap = Rect(100, 50, -1, Punch("B", 25, 25));
  scrap.IntParams[1] = -1;
  // The marked shape is already counted once, so the change is the number of pieces less one: four
  // sides add 3, five profile-cut pieces add 4 and a single grid adds 0.
  const Case cases[] = {{Rect(100, 50, -1), 3}, {Rect(100, 50, -1, ProfileHead()), 4}, {scrap, 0}};
  for (const Case& c : cases) {
    EntityRecord marked = c.record;
    marked.MarkFlag = -1;
    MainSession.MarkedCount = 5;
    // Both sessions start at the same 5, so a count added to the wrong one is seen.
    ToolingSession.MarkedCount = 5;
    RunSplit(marked, ToolingSession);
    EXPECT_EQ(ToolingSession.MarkedCount, 5 + c.change);
    EXPECT_EQ(MainSession.MarkedCount, 5);
  }
}

TEST(SplitRadRect, EachVariantWritesItsPiecesInOrder) {
  const Machine3 plain;
  const Machine3 profiler{1, 1, -1};
  // Corners come as arcs between the sides. Reversed, the lines turn to side 1 while the arcs keep
  // -1 and sweep -90 instead of 90. The profile head starts in the middle of the right side, which
  // cuts that side in two and makes nine pieces. A rad tool of 20 by 10 leaves out 10 at each end
  // of the level sides, which the upright sides' tool covers. The last row uses the reversing
  // settings, yet its outline keeps the plain order.
  RunRows({
      {"untooled", RadRect(100, 50, 5, -1), plain,
       {{L120, -45, -25, 45, -25, 0, 0, -1}, {A130, 45, -25, 50, -20, 270, 90, -1},
        {L120, 50, -20, 50, 20, 90, 0, -1}, {A130, 50, 20, 45, 25, 0, 90, -1},
        {L120, 45, 25, -45, 25, 180, 0, -1}, {A130, -45, 25, -50, 20, 90, 90, -1},
        {L120, -50, 20, -50, -20, 270, 0, -1}, {A130, -50, -20, -45, -25, 180, 90, -1}}},
      {"untooled the other way", RadRect(100, 50, 5, -1), profiler,
       {{L120, -45, 25, 45, 25, 0, 0, 1}, {A130, 45, 25, 50, 20, 90, -90, -1},
        {L120, 50, 20, 50, -20, 270, 0, 1}, {A130, 50, -20, 45, -25, 0, -90, -1},
        {L120, 45, -25, -45, -25, 180, 0, 1}, {A130, -45, -25, -50, -20, 270, -90, -1},
        {L120, -50, -20, -50, 20, 90, 0, 1}, {A130, -50, 20, -45, 25, 180, -90, -1}}},
      {"profile head", RadRect(100, 50, 5, -1, ProfileHead()), plain,
       {{L120, 50, 0, 50, 20, 90, 0, -1}, {A130, 50, 20, 45, 25, 0, 90, -1},
        {L120, 45, 25, -45, 25, 180, 0, -1}, {A130, -45, 25, -50, 20, 90, 90, -1},
        {L120, -50, 20, -50, -20, 270, 0, -1}, {A130, -50, -20, -45, -25, 180, 90, -1},
        {L120, -45, -25, 45, -25, 0, 0, -1}, {A130, 45, -25, 50, -20, 270, 90, -1},
        {L120, 50, -20, 50, 0, 90, 0, -1}}},
      {"rad tool at the shape's angle", RadRect(100, 50, 5, -1, RadTool("E", 20, 10, 5)), plain,
       {{L120, -40, -25, 40, -25, 0, 0, -1}, {L120, 50, -25, 50, 25, 90, 0, -1},
        {L120, 40, 25, -40, 25, 180, 0, -1}, {L120, -50, 25, -50, -25, 270, 0, -1}}},
      {"auto-index rad tool", RadRect(100, 50, 5, -1, RadTool("E", 20, 10, 5, 20)), plain,
       {{L120, -50, -25, 50, -25, 0, 0, -1}, {L120, 50, -25, 50, 25, 90, 0, -1},
        {L120, 50, 25, -50, 25, 180, 0, -1}, {L120, -50, 25, -50, -25, 270, 0, -1}}},
      {"another letter on a punch: untooled, flag 0", RadRect(100, 50, 5, -1, Tool("B", 10)), profiler,
       {{L120, -45, -25, 45, -25, 0, 0, -1}, {A130, 45, -25, 50, -20, 270, 90, -1},
        {L120, 50, -20, 50, 20, 90, 0, -1}, {A130, 50, 20, 45, 25, 0, 90, -1},
        {L120, 45, 25, -45, 25, 180, 0, -1}, {A130, -45, 25, -50, 20, 90, 90, -1},
        {L120, -50, 20, -50, -20, 270, 0, -1}, {A130, -50, -20, -45, -25, 180, 90, -1}}},
  });
  // Turned by 90 degrees the first side runs up the right-hand side.
  Machine3{}.Apply();
  // Turning by 90 takes x, y to -y, x, so the bottom side from -45, -25 to 45, -25 becomes the one
  // from 25, -45 to 25, 45.
  const auto turned = RunSplit(RadRect(100, 50, 5, -1, {}, 90)).pieces;
  ASSERT_EQ(turned.size(), 8u);
  ExpectPiece(turned[0], {L120, 25, -45, 25, 45, 90, 0, -1});
  // The first corner starts at 270 + 90 degrees, which is stored as 0 and not as 360.
  EXPECT_NEAR(turned[1].Params[10], 0, kNear);
  // The corner's middle point lies on the arc.
  const auto plainPieces = RunSplit(RadRect(100, 50, 5, -1)).pieces;
  // The arc's centre is 45, -20 and its middle lies at -45 degrees: 45 + 5 × 0.7071 = 48.5355 and
  // -20 - 3.5355 = -23.5355.
  EXPECT_NEAR(plainPieces[1].Points[2].X, 48.5355, kNear);
  EXPECT_NEAR(plainPieces[1].Points[2].Y, -23.5355, kNear);
  EXPECT_EQ(plainPieces.front().LeadIn.Length, 3.0f);
  EXPECT_EQ(plainPieces.back().LeadOut.Length, 4.0f);
  EXPECT_EQ(plainPieces.back().MachFunction, 2);
}

TEST(SplitRadRect, ZeroRadiusStillGivesNinePiecesAndRadToolsSetTheirFields) {
  Machine3{}.Apply();
  // The corner pieces are written even when they have no size, so the number of pieces does not
  // depend on the radius.
  EXPECT_EQ(RunSplit(RadRect(100, 50, 0, -1, ProfileHead())).pieces.size(), 9u);
  EXPECT_EQ(RunSplit(RadRect(100, 50, 0, -1)).pieces.size(), 8u);

  const auto sides = RunSplit(RadRect(100, 50, 5, -1, RadTool("E", 20, 10, 5, 20))).pieces;
  ASSERT_EQ(sides.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(sides[k].Tool.IndexAngle, 90.0f * k);
    EXPECT_EQ(sides[k].EndComp, -1);
    EXPECT_EQ(sides[k].MachFunction, k == 3 ? 2 : 0);
  }

  // The hits must overlap by the tool's rounded corners, so a step is at most the tool less twice
  // its radius. Across, 100 - 20 = 80 in steps of 20 - 4 = 16 gives 5 steps and 6 hits. Upwards,
  // 50 - 10 = 40 in steps of at most 10 - 4 = 6 needs 7 steps, so 8 hits 40 / 7 apart. The first
  // hit is at -50 + 10 and -25 + 5.
  EntityRecord scrap = RadRect(100, 50, 5, -1, RadTool("E", 20, 10, 2));
  scrap.IntParams[1] = -1;
  scrap.MarkFlag = -1;
  const auto grid = RunSplit(scrap).pieces;
  ASSERT_EQ(grid.size(), 1u);
  EXPECT_EQ(grid[0].Type, core::TypeGridPattern);
  EXPECT_EQ(grid[0].IntParams[1], 6);
  EXPECT_EQ(grid[0].IntParams[2], 8);
  EXPECT_FLOAT_EQ(grid[0].Params[2], 16);
  EXPECT_NEAR(grid[0].Params[4], 40.0 / 7, 1e-5);
  EXPECT_FLOAT_EQ(grid[0].Params[1], 80);
  EXPECT_NEAR(grid[0].Points[1].X, -40, kNear);
  EXPECT_NEAR(grid[0].Points[1].Y, -20, kNear);
  // The grid comes out unmarked although the rad-rect it replaces was marked.
  EXPECT_EQ(grid[0].MarkFlag, 0);
  EXPECT_EQ(grid[0].MachFunction, 2);

  // A negative width mirrors the grid: the step turns to -16 and the first hit moves to the right,
  // at 40.
  scrap.Params[1] = -100;
  const auto mirrored = RunSplit(scrap).pieces;
  EXPECT_FLOAT_EQ(mirrored[0].Params[2], -16);
  EXPECT_NEAR(mirrored[0].Points[1].X, 40, kNear);

  // The tool is as wide as the shape, so one line along Y from edge to edge clears it.
  EntityRecord across = RadRect(20, 50, 5, -1, RadTool("C", 20, 10, 2));
  across.IntParams[1] = -1;
  const auto line = RunSplit(across).pieces;
  ASSERT_EQ(line.size(), 1u);
  ExpectPiece(line[0], {L120, 0, -25, 0, 25, 90, 0, 0});
}

TEST(SplitRadRect, RoundToolHitsOnSidesAndCorners) {
  Machine3{}.Apply();
  // Outside, the tool's centre runs on a corner radius of 5 + 5 = 10. A quarter of that is 15.7
  // long, which takes 7 whole steps of 2, so 8 hits 90 / 7 = 12.857 degrees apart.
  EntityRecord outside = RadRect(100, 50, 5, 1, Tool("A", 0, 10));
  outside.Params[4] = 2;
  const auto out = SplitRadRect(outside).Pieces;  // as set, before recomputing
  ASSERT_EQ(out.size(), 8u);
  EXPECT_EQ(out[1].IntParams[1], 8);
  EXPECT_NEAR(out[1].Params[12], 12.857, 1e-4);
  EXPECT_EQ(out[0].IntParams[1], 46);  // a side of 90
  EXPECT_FLOAT_EQ(out[0].Params[2], 2);
  EXPECT_EQ(out[2].IntParams[1], 21);  // a side of 40
  EXPECT_FLOAT_EQ(out[2].Params[2], 2);
  EXPECT_EQ(out.back().MachFunction, 2);
  for (const EntityRecord& piece : out) EXPECT_EQ(piece.LeadIn.Length + piece.LeadOut.Length, 0.0f);

  // Inside, the path radius is 8 - 5 = 3 and the quarter 4.7 long: 2 steps of 45 degrees, 3 hits.
  EntityRecord inside = RadRect(100, 50, 8, -1, Tool("A", 0, 10));
  inside.Params[4] = 2;
  const auto in = SplitRadRect(inside).Pieces;
  ASSERT_EQ(in.size(), 8u);
  EXPECT_EQ(in[1].IntParams[1], 3);
  EXPECT_NEAR(in[1].Params[12], 45, 1e-4);

  // The corner radius now equals the tool's, so the path has no radius left: the last hit of a
  // side forms the corner and the four arcs drop out.
  inside.Params[3] = 5;
  const auto noCorners = RunSplit(inside).pieces;
  ASSERT_EQ(noCorners.size(), 4u);
  ExpectPiece(noCorners[0], {L120, -45, -25, 45, -25, 0, 0, -1});
  EXPECT_EQ(noCorners.back().MachFunction, 2);

  // A side or corner shorter than the pitch takes one hit; no pitch at all
  // leaves the shape as it is.
  EntityRecord tight = RadRect(12, 12, 5, 1, Tool("A", 0, 10));
  // Sides of 12 - 2 × 5 = 2 and corners of 15.7 are both shorter than the pitch of 20. With one
  // hit there is no step to divide by, so the angle between hits is 0.
  tight.Params[4] = 20;
  const auto one = SplitRadRect(tight).Pieces;
  ASSERT_EQ(one.size(), 8u);
  EXPECT_EQ(one[0].IntParams[1], 1);
  EXPECT_EQ(one[1].IntParams[1], 1);
  EXPECT_EQ(one[1].Params[12], 0.0f);
  tight.Params[4] = 0;
  const auto kept = RunSplit(tight).pieces;
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0], tight);
}
