// Cutting line and grid patterns at a bend line, and the side test.

#include <gtest/gtest.h>

#include <vector>

#include "bends/BendPatterns.h"
#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"

using core::EntityRecord;
using core::PointXY;

namespace {

// The bend of the examples: vertical at X = 100, adjust angle 0 (X below
// 100 moves), shift vector (2, 0).
constexpr PointXY kReference{100, 100};
constexpr float kDx = 2, kDy = 0;

// Hits lie at the start plus k times the pitch along the direction, k from 0, so the length in
// Params 1 is pitch * (hits - 1): 50 for 6 hits at 10. The mark and the machine function are set
// so that tests can see what the pieces keep of them.
EntityRecord LinePattern(float x, float y, float pitch, float direction, int hits) {
  EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeLinePattern;
  r.Name = "Line Pattern";
  r.Points[5] = {x, y};
  r.Params[2] = pitch;
  r.Params[10] = direction;
  r.IntParams[1] = static_cast<std::int16_t>(hits);
  r.Params[1] = pitch * static_cast<float>(hits - 1);
  r.Tool.Tooled = -1;
  r.Tool.Letter = "A";
  r.MachFunction = 2;
  r.FunctionTime = 1.5f;
  r.MarkFlag = -1;
  return r;
}

// Rows run at the angle, and the next row lies at the angle plus 90 degrees. Params 1 is the span
// along a row and Params 3 the span across the rows.
EntityRecord Grid(float x, float y, float pitch, float rowPitch, float angle, int hits, int rows) {
  EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeGridPattern;
  r.Name = "Grid Pattern";
  r.Points[1] = {x, y};
  r.Params[2] = pitch;
  r.Params[4] = rowPitch;
  r.Params[1] = pitch * static_cast<float>(hits - 1);
  r.Params[3] = rowPitch * static_cast<float>(rows - 1);
  r.Params[10] = angle;
  r.IntParams[1] = static_cast<std::int16_t>(hits);
  r.IntParams[2] = static_cast<std::int16_t>(rows);
  r.IntParams[3] = -1;
  r.Tool.Tooled = -1;
  r.Tool.Letter = "B";
  r.MachFunction = 1;
  core::UpdateEntity(r);
  return r;
}

void ExpectNear(PointXY p, float x, float y) {
  EXPECT_NEAR(p.X, x, 1e-3);
  EXPECT_NEAR(p.Y, y, 1e-3);
}

}  // namespace

// A vertical bend compares X with the reference 100, a horizontal one Y. Adjust angle 0 points to
// larger X, so at a vertical bend 90 moves, while 110 and the point on the line at 100 do not. An
// adjust angle along the bend line moves neither side.
TEST(BendPatterns, ThePointsOnTheMovingSideLieStrictlyOppositeTheAdjustAngle) {
  struct Case {
    double coordinate, adjust;
    int axis;
    bool moving;
  } cases[] = {
      {90, 0, kVerticalBend, true},    {110, 0, kVerticalBend, false},  {100, 0, kVerticalBend, false},
      {110, 180, kVerticalBend, true}, {110, 90, kVerticalBend, false}, {90, 90, kVerticalBend, false},
      {90, 90, kHorizontalBend, true}, {110, 270, kHorizontalBend, true}, {90, -90, kHorizontalBend, false},
      {110, 450, kHorizontalBend, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.coordinate << " " << c.adjust << " " << c.axis);
    EXPECT_EQ(IsOnMovingSide(c.coordinate, 100, c.adjust, c.axis), c.moving);
  }
}

// The hits lie at X 70, 80, 90, 100, 110 and 120. The first three are below 100 and move by 2, to
// 72 through 92; the other three stay.
TEST(BendPatterns, ALinePatternIsCutWhereItsHitsChangeSides) {
  std::vector<EntityRecord> out;
  SplitLinePatternAtVerticalBend(LinePattern(70, 10, 10, 0, 6), kReference, 0, kDx, kDy, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].Type, core::TypeLinePattern);
  EXPECT_EQ(out[0].Name.Trimmed(), "Linear Pattern");
  EXPECT_EQ(out[0].Points[5], (PointXY{72, 10}));
  EXPECT_EQ(out[0].IntParams[1], 3);
  EXPECT_EQ(out[0].Points[6], (PointXY{92, 10}));
  EXPECT_EQ(out[0].Tool.Letter, "A");
  EXPECT_EQ(out[0].MarkFlag, 0);
  EXPECT_EQ(out[0].MachFunction, 0);  // only the second piece carries it
  // The hit on the bend line is not on the moving side.
  EXPECT_EQ(out[1].Points[5], (PointXY{100, 10}));
  EXPECT_EQ(out[1].IntParams[1], 3);
  EXPECT_EQ(out[1].MachFunction, 2);
  EXPECT_FLOAT_EQ(out[1].FunctionTime, 1.5f);
}

// Hits at 85, 95 and 105: two move and one is left over. The single hit becomes a punch, which has
// its position in Points 4 where a line pattern has its start in Points 5.
TEST(BendPatterns, AOneHitPieceIsAPunch) {
  std::vector<EntityRecord> out;
  SplitLinePatternAtVerticalBend(LinePattern(85, 10, 10, 0, 3), kReference, 0, kDx, kDy, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].Points[5], (PointXY{87, 10}));
  EXPECT_EQ(out[0].IntParams[1], 2);
  EXPECT_EQ(out[1].Type, core::TypePunch);
  EXPECT_EQ(out[1].Name.Trimmed(), "Punch");
  EXPECT_EQ(out[1].Points[4], (PointXY{105, 10}));
  EXPECT_EQ(out[1].Tool.Letter, "A");
}

TEST(BendPatterns, APatternWithAllHitsOnOneSideStaysOneRecord) {
  std::vector<EntityRecord> out;
  const EntityRecord along = LinePattern(85, 10, 10, 0, 3);
  SplitLinePatternAtVerticalBend(along, kReference, 90, kDx, kDy, out);  // parallel adjust angle
  ASSERT_EQ(out.size(), 1u);
  // The whole record is equal, so mark and machine function stay as well, unlike on the first
  // piece of a cut pattern.
  EXPECT_EQ(out[0], along);
  out.clear();
  SplitLinePatternAtHorizontalBend(LinePattern(10, 50, 10, 0, 4), kReference, 90, 0, 3, out);
  ASSERT_EQ(out.size(), 1u);  // wholly below: moved whole
  EXPECT_EQ(out[0].Points[5], (PointXY{10, 53}));
}

// Columns at X 70, 90, 110 and 130 part between 90 and 110. Each piece keeps all three rows and
// takes two columns, and the moving piece starts at 70 + 2 = 72.
TEST(BendPatterns, AGridAcrossAVerticalBendIsCutBetweenColumns) {
  std::vector<EntityRecord> out;
  SplitGridPatternAtVerticalBend(Grid(70, 0, 20, 15, 0, 4, 3), kReference, 0, kDx, kDy, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].Type, core::TypeGridPattern);
  EXPECT_EQ(out[0].Points[1], (PointXY{72, 0}));
  EXPECT_EQ(out[0].IntParams[1], 2);
  EXPECT_EQ(out[0].IntParams[2], 3);
  EXPECT_EQ(out[0].MachFunction, 0);
  EXPECT_EQ(out[1].Points[1], (PointXY{110, 0}));
  EXPECT_EQ(out[1].IntParams[1], 2);
  EXPECT_EQ(out[1].IntParams[3], -1);
  EXPECT_EQ(out[1].MachFunction, 1);  // the last piece only
  EXPECT_EQ(out[1].Tool.Letter, "B");
}

// Only the column at 90 moves. As a line pattern it takes over the values across the rows: 3 hits
// for the 3 rows, the row pitch 15 and the direction 0 + 90.
TEST(BendPatterns, AOneColumnPieceIsALinePatternAcrossTheRows) {
  std::vector<EntityRecord> out;
  SplitGridPatternAtVerticalBend(Grid(90, 0, 20, 15, 0, 3, 3), kReference, 0, kDx, kDy, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].Type, core::TypeLinePattern);
  EXPECT_EQ(out[0].Points[5], (PointXY{92, 0}));
  EXPECT_EQ(out[0].IntParams[1], 3);
  EXPECT_FLOAT_EQ(out[0].Params[2], 15);
  EXPECT_FLOAT_EQ(out[0].Params[10], 90);
  EXPECT_EQ(out[1].Type, core::TypeGridPattern);
  EXPECT_EQ(out[1].Points[1], (PointXY{110, 0}));
}

TEST(BendPatterns, AGridAlongABendLineIsCutBetweenRows) {
  // Rows at 90 degrees run along the vertical bend line: the rows go across
  // it in the row direction 180.
  std::vector<EntityRecord> out;
  // The rows lie at X 120, 120 - 25 = 95 and 70. Row 1 stays; the other two move by 2, so their
  // grid starts at 97.
  SplitGridPatternAtVerticalBend(Grid(120, 0, 10, 25, 90, 4, 3), kReference, 0, kDx, kDy, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].Type, core::TypeLinePattern);  // row 1 alone
  EXPECT_EQ(out[0].Points[5], (PointXY{120, 0}));
  EXPECT_EQ(out[0].IntParams[1], 4);
  EXPECT_EQ(out[1].Type, core::TypeGridPattern);  // rows 2 and 3, moved
  ExpectNear(out[1].Points[1], 97, 0);
  EXPECT_EQ(out[1].IntParams[2], 2);
}

TEST(BendPatterns, AnObliqueGridIsCutRowByRowInASerpentine) {
  // Adjust angle 180: X above 100 moves by (-2, 0). The first hit lies on
  // the side the adjust angle points to.
  std::vector<EntityRecord> out;
  // Row 1 has X 95, 95 + 10 * cos 30 = 103.660 and 112.320; the last two move, the first of them
  // to 101.660. Row 2 starts at (107.320, 18.660) and runs back over 98.660 to 90. Only 107.320
  // moves, to 105.320, and that punch is written after the two hits that stay.
  SplitGridPatternAtVerticalBend(Grid(95, 0, 10, 10, 30, 3, 2), kReference, 180, -2, 0, out);
  ASSERT_EQ(out.size(), 4u);
  // Row 1 at 30 degrees: the hit that stays, then the two that move.
  EXPECT_EQ(out[0].Type, core::TypePunch);
  ExpectNear(out[0].Points[4], 95, 0);
  EXPECT_EQ(out[1].Type, core::TypeLinePattern);
  ExpectNear(out[1].Points[5], 101.660f, 5);
  EXPECT_EQ(out[1].IntParams[1], 2);
  EXPECT_FLOAT_EQ(out[1].Params[10], 30);
  // Row 2 runs back at 210 degrees from above the last hit of row 1: the
  // part on the grid's first side first.
  EXPECT_EQ(out[2].Type, core::TypeLinePattern);
  EXPECT_FLOAT_EQ(out[2].Params[10], 210);
  ExpectNear(out[2].Points[5], 98.660f, 13.660f);
  EXPECT_EQ(out[3].Type, core::TypePunch);
  ExpectNear(out[3].Points[4], 105.320f, 18.660f);
  EXPECT_EQ(out[3].MachFunction, 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(out[static_cast<std::size_t>(i)].MachFunction, 0) << i;
}

TEST(BendPatterns, ShiftAndWriteMovesEveryPointAndBox) {
  std::vector<EntityRecord> out;
  const EntityRecord grid = Grid(10, 10, 10, 10, 0, 2, 2);
  // Both calls append to the same list. A shift of zero gives an equal record; otherwise the
  // extents have to move with the points, or the box would no longer enclose them.
  ShiftAndWriteEntity(grid, 0, 0, out);
  ShiftAndWriteEntity(grid, 5, -1, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], grid);
  EXPECT_EQ(out[1].Points[1], (PointXY{15, 9}));
  EXPECT_EQ(out[1].Extents[1].X, grid.Extents[1].X + 5);
}
