/*
 * Checks how flips and turns of the sheet map part points to canvas points and back, and how
 * repositions shift the limits along x. BuildSheetTransformAt gathers the Flip / Rotate records
 * that follow a given record into a chain in SheetScan and sets the canvas-frame sheet size in
 * Drawing; the point and angle conversions then work from that shared state, so a build has to
 * come before them. The repositions are followed by a forward scan instead, which is reset first
 * and then stepped record by record, or run in one call by ScanSheetTo.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CanvasSession.h"
#include "workfiles/SheetTransform.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "workfiles/SessionState.h"

using canvastest::CanvasSession;
using canvastest::FlipRotate;
using canvastest::Punch;
using canvastest::Reposition;

namespace {

// One Flip / Rotate record: an angle in degrees and two flags, where -1 flips and 0 does not.
struct Turn {
  float Angle;
  int FlipX;
  int FlipY;
};

// One chain with its expected results. On the 1000 x 500 sheet a turn of 90 takes (x, y) to (500 -
// y, x), so (100, 200) shows at (300, 100); a turn of 270 takes it to (y, 1000 - x), which is
// (200, 900).
struct ChainCase {
  const char* Name;
  std::vector<Turn> Turns;  // Flip / Rotate records in drawing order
  double SheetX, SheetY;     // canvas-frame sheet size expected
  double CanvasX, CanvasY;   // canvas point of the part point (100, 200)
};

// A 1000 x 500 sheet; the part point (100, 200) of an entity before every
// Flip / Rotate record, and the canvas point it shows at.
const ChainCase kChains[] = {
    {"no turn", {}, 1000, 500, 100, 200},
    {"flip X", {{0, -1, 0}}, 1000, 500, 900, 200},
    {"flip Y", {{0, 0, -1}}, 1000, 500, 100, 300},
    {"flip X and Y", {{0, -1, -1}}, 1000, 500, 900, 300},
    {"turn 90", {{90, 0, 0}}, 500, 1000, 300, 100},
    {"turn 180", {{180, 0, 0}}, 1000, 500, 900, 300},
    {"turn 270", {{270, 0, 0}}, 500, 1000, 200, 900},
    {"turn 89.6 counts as 90", {{89.6f, 0, 0}}, 500, 1000, 300, 100},
    {"turn 45 adds nothing", {{45, 0, 0}}, 1000, 500, 100, 200},
    {"two turns of 90", {{90, 0, 0}, {90, 0, 0}}, 1000, 500, 900, 300},
    {"90 then 270", {{90, 0, 0}, {270, 0, 0}}, 1000, 500, 100, 200},
    {"turn 90 with flip X", {{90, -1, 0}}, 500, 1000, 300, 900},
    {"flip Y then turn 270", {{0, 0, -1}, {270, 0, 0}}, 500, 1000, 300, 900},
    {"turn 270 then flip X", {{270, 0, 0}, {0, -1, 0}}, 500, 1000, 300, 900},
};

// Each chain runs with machine quadrant 0 and 1, and the expected values are the same for both.
class ChainTable : public ::testing::TestWithParam<std::tuple<ChainCase, int>> {};

TEST_P(ChainTable, PartPointsGoToTheCanvasAndBack) {
  const ChainCase& c = std::get<0>(GetParam());
  CanvasSession s;
  Machine.Quadrant = static_cast<std::int16_t>(std::get<1>(GetParam()));
  s.Add(Punch(100, 200));
  // Within one record the flip acts on the part before the turn does. For "turn 90 with flip X",
  // (100, 200) first becomes (900, 200), then (500 - 200, 900) = (300, 900).
  for (const Turn& t : c.Turns) s.Add(FlipRotate(t.Angle, t.FlipX, t.FlipY));
  s.Add(Punch(0, 0));

  BuildSheetTransformAt(2);  // the frame of the first punch
  EXPECT_FLOAT_EQ(Drawing.SheetX, c.SheetX) << c.Name;
  EXPECT_FLOAT_EQ(Drawing.SheetY, c.SheetY) << c.Name;
  double x = 0, y = 0;
  PartToCanvas(100, 200, x, y);
  EXPECT_NEAR(x, c.CanvasX, 1e-9) << c.Name;
  EXPECT_NEAR(y, c.CanvasY, 1e-9) << c.Name;
  double px = 0, py = 0;
  // The way back starts from the canvas point just found, so the two conversions must be exact
  // inverses for every chain.
  CanvasToPart(x, y, px, py);
  EXPECT_NEAR(px, 100, 1e-9) << c.Name;
  EXPECT_NEAR(py, 200, 1e-9) << c.Name;

  // A direction keeps pointing along the converted points.
  for (double a : {0.0, 30.0, 90.0, 200.0}) {
    double dx = 0, dy = 0;
    // Takes a second part point 10 away in direction a. The direction between the two converted
    // points is what TransformAngle has to give.
    core::PolarToXY(10, a, dx, dy);
    double x2 = 0, y2 = 0;
    PartToCanvas(100 + dx, 200 + dy, x2, y2);
    double length = 0, expected = 0;
    core::XYToPolar(x2 - x, y2 - y, length, expected);
    // Adding 180 before normalising and taking it off afterwards keeps the difference around 0, so
    // 359.99999 against 0 counts as nearly equal and not as a whole circle apart.
    EXPECT_NEAR(core::NormaliseAngle(TransformAngle(a) - expected + 180.0) - 180.0, 0.0, 1e-4)
        << c.Name << " direction " << a;
  }

  // After the last Flip / Rotate record the chain is empty: identity.
  BuildSheetTransformAt(MainSession.RecordCount);
  EXPECT_EQ(SheetScan.SheetTransformCount, 0);
  PartToCanvas(100, 200, x, y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 200);
}

INSTANTIATE_TEST_SUITE_P(Chains, ChainTable,
                         ::testing::Combine(::testing::ValuesIn(kChains), ::testing::Values(0, 1)));

TEST(SheetTransform, OneTurnOf90OnA1000By500Sheet) {
  CanvasSession s(1000, 500);
  s.Add(Punch(0, 0));
  s.Add(FlipRotate(90, 0, 0));
  // Record 1 is the header, 2 the punch and 3 the turn, so the frame of record 2 includes the
  // turn.
  BuildSheetTransformAt(2);
  EXPECT_FLOAT_EQ(Drawing.SheetX, 500);
  EXPECT_FLOAT_EQ(Drawing.SheetY, 1000);
  double x = 0, y = 0;
  // The inverse of the turn: x = 200 and y = 500 - 100 = 400.
  CanvasToPart(100, 200, x, y);
  EXPECT_DOUBLE_EQ(x, 200);
  EXPECT_DOUBLE_EQ(y, 400);
  PartToCanvas(200, 400, x, y);
  EXPECT_DOUBLE_EQ(x, 100);
  EXPECT_DOUBLE_EQ(y, 200);
  EXPECT_DOUBLE_EQ(TransformAngle(0), 90);
}

// With no entry in the chain an angle comes back exactly as given; it is not brought into 0 to
// 360.
TEST(SheetTransform, EmptyChainLeavesAnglesOutsideTheCircleAlone) {
  CanvasSession s;
  BuildSheetTransform();
  EXPECT_EQ(TransformAngle(400), 400);
  EXPECT_EQ(TransformAngle(-30), -30);
}

TEST(SheetTransform, ArcAnglesExchangeWhenOneAxisIsMirrored) {
  CanvasSession s;
  s.Add(Punch(0, 0));
  s.Add(FlipRotate(0, -1, 0));
  BuildSheetTransformAt(2);
  double a = 0, b = 0;
  // A flip of X turns an angle a into 180 - a, so 0 and 90 become 180 and 90. The mirror also
  // reverses the arc's direction, and exchanging the two gives 90 to 180.
  TransformArcAngles(0, 90, a, b);
  EXPECT_DOUBLE_EQ(a, 90);
  EXPECT_DOUBLE_EQ(b, 180);

  FlipRotate(0, -1, -1);
  // Replaces the flip in record 3 with one of both axes, so the chain must be built again.
  s.Put(3, FlipRotate(0, -1, -1));
  BuildSheetTransformAt(2);
  EXPECT_EQ(SheetScan.SheetTransformCount, 1);
  // Both flips of one record share a single entry, -3.
  EXPECT_EQ(SheetScan.SheetTransformChain[1], -3);
  // Mirroring both axes equals a half turn, so the direction is kept and the angles are not
  // exchanged: 0 and 90 become 180 and 270.
  TransformArcAngles(0, 90, a, b);
  EXPECT_DOUBLE_EQ(a, 180);
  EXPECT_DOUBLE_EQ(b, 270);
}

// The chain is filled from index 1. A turn is stored as its degrees, a flip of X as -1 and a flip
// of Y as -2. A part point passes through the entries from the highest index down, which is
// drawing order.
TEST(SheetTransform, ChainOrderIsLastRecordFirstTurnBeforeFlip) {
  CanvasSession s;
  s.Add(FlipRotate(90, 0, -1));
  s.Add(FlipRotate(180, -1, 0));
  BuildSheetTransform();
  ASSERT_EQ(SheetScan.SheetTransformCount, 4);
  EXPECT_EQ(SheetScan.SheetTransformChain[1], 180);
  EXPECT_EQ(SheetScan.SheetTransformChain[2], -1);
  EXPECT_EQ(SheetScan.SheetTransformChain[3], 90);
  EXPECT_EQ(SheetScan.SheetTransformChain[4], -2);
  // Passing the first record drops its own two entries, and never below 0.
  const core::EntityRecord first = s.Record(2);
  PopFlipRotate(2, first);
  EXPECT_EQ(SheetScan.SheetTransformCount, 2);
  PopFlipRotate(2, first);
  // The count goes from 4 to 2 to 0, and this third call finds nothing left to drop.
  PopFlipRotate(2, first);
  EXPECT_EQ(SheetScan.SheetTransformCount, 0);
}

TEST(SheetTransform, OneEntryMapsAsItsTableSays) {
  // Sheet 100 x 50 with one flip X, one turn of 180; then laid 100 x 50 and
  // turned once (canvas sheet 50 x 100) with 90 and with 270.
  struct Row {
    float SheetX, SheetY, Turn;
    int FlipX;
    double X, Y;
  };
  // For the part point (10, 20): the flip gives 100 - 10 = 90 and 20, the half turn 90 and 50 - 20
  // = 30, the turn of 90 gives 50 - 20 = 30 and 10, and the turn of 270 gives 20 and 100 - 10 =
  // 90.
  const Row rows[] = {{100, 50, 0, -1, 90, 20}, {100, 50, 180, 0, 90, 30}, {100, 50, 90, 0, 30, 10},
                      {100, 50, 270, 0, 20, 90}};
  for (const Row& r : rows) {
    CanvasSession s(r.SheetX, r.SheetY);
    s.Add(Punch(0, 0));
    s.Add(FlipRotate(r.Turn, r.FlipX, 0));
    BuildSheetTransformAt(2);
    double x = 0, y = 0;
    PartToCanvas(10, 20, x, y);
    EXPECT_NEAR(x, r.X, 1e-9) << r.Turn;
    EXPECT_NEAR(y, r.Y, 1e-9) << r.Turn;
    if (r.Turn == 90) {
      PartToCanvas(100, 50, x, y);  // the far corner of the sheet as first laid
      EXPECT_NEAR(x, 0, 1e-9);
      EXPECT_NEAR(y, 100, 1e-9);
    }
  }
}

TEST(SheetTransform, HeaderMissingGivesIdentityAndKeepsSheetSize) {
  CanvasSession s;
  core::EntityRecord notHeader = Punch(0, 0);
  // Overwrites the header in record 1 with a punch. The turn added next must then be ignored.
  s.Put(1, notHeader);
  s.Add(FlipRotate(90, 0, 0));
  // Values that no build would produce, so finding them unchanged shows that the size was not
  // written.
  Drawing.SheetX = 7;
  Drawing.SheetY = 8;
  BuildSheetTransform();
  EXPECT_EQ(SheetScan.SheetTransformCount, 0);
  EXPECT_EQ(Drawing.SheetX, 7);
  EXPECT_EQ(Drawing.SheetY, 8);
}

// The records are 2 punch, 3 reposition by 200, 4 punch, 5 reposition by 300, 6 half turn and 7
// punch. The ranges become 2-3, 4-5, 6-6 and 7 to 30000, where 30000 marks the range that is still
// open.
TEST(SheetScan, RepositionsShiftTheLimitsAndCutTheRanges) {
  CanvasSession s;
  s.Add(Punch(0, 0));
  const int r1 = s.Add(Reposition(200));
  s.Add(Punch(0, 0));
  const int r2 = s.Add(Reposition(300));
  const int f = s.Add(FlipRotate(180, 0, 0));
  s.Add(Punch(0, 0));

  // The scan accumulates, so it has to start from a reset and take the records in order; the
  // header is left out.
  ResetSheetScan();
  for (int n = 2; n <= MainSession.RecordCount; ++n) {
    core::EntityRecord r = s.Record(n);
    StepSheetScan(n, r);
    if (n == r2) {
      // The offsets add up to 200 + 300 = 500, and both limits move down by that much.
      EXPECT_FLOAT_EQ(r.Params[3], -100 - 500);
      EXPECT_FLOAT_EQ(r.Params[4], 3000 - 500);
    }
    if (n == f) {
      // A Flip / Rotate record ends the repositioning: its limits are back at the unshifted
      // values.
      EXPECT_FLOAT_EQ(r.Params[3], -100);
      EXPECT_FLOAT_EQ(r.Params[4], 3000);
    }
  }
  ASSERT_EQ(SheetScan.RepositionRangeIndex, 3);
  const auto& g = SheetScan.RepositionRanges;
  EXPECT_EQ(g[0].FirstRecord, 2);
  EXPECT_EQ(g[0].LastRecord, r1);
  EXPECT_EQ(g[1].FirstRecord, r1 + 1);
  EXPECT_EQ(g[1].LastRecord, r2);
  EXPECT_EQ(g[2].FirstRecord, r2 + 1);
  EXPECT_EQ(g[2].LastRecord, f);
  EXPECT_EQ(g[3].FirstRecord, f + 1);
  EXPECT_EQ(g[3].LastRecord, 30000);
  // The second range lies after the first reposition only: -100 - 200 = -300.
  EXPECT_FLOAT_EQ(g[1].LowerLimitX, -300);

  ScanSheetTo(r2);
  EXPECT_DOUBLE_EQ(SheetScan.RepositionOffset, -500);
  // Scanning up to the second reposition also builds the chain for that place, which holds the
  // half turn that follows it.
  EXPECT_EQ(SheetScan.SheetTransformCount, 1);
}

TEST(SheetScan, MoreRepositionsThanTheRangeListHoldsStayInsideIt) {
  CanvasSession s;
  for (int i = 0; i < 80; ++i) s.Add(Reposition(1));
  ScanSheetTo(MainSession.RecordCount);
  // Index 60 is the last one used. Later repositions open no new range, but the offset still adds
  // up all 80 of them.
  EXPECT_EQ(SheetScan.RepositionRangeIndex, 60);
  EXPECT_EQ(SheetScan.RepositionRanges[60].LastRecord, 30000);
  EXPECT_DOUBLE_EQ(SheetScan.RepositionOffset, -80);
}

TEST(SheetScan, CountFlipRecords) {
  CanvasSession s;
  s.Add(FlipRotate(90, 0, 0));
  s.Add(Punch(0, 0));
  s.Add(FlipRotate(0, -1, 0));
  s.Add(Punch(0, 0));
  EXPECT_EQ(CountFlipRecords(), 2);
}

TEST(CanvasTests, PointInWindowAndNearlyEqual) {
  // The first four numbers are two opposite corners, here the larger one first. The point (0, 5)
  // lies on the edge and counts as inside.
  EXPECT_TRUE(PointInWindow(10, 10, 0, 0, 0, 5));
  EXPECT_FALSE(PointInWindow(10, 10, 0, 0, 10.001, 5));
  EXPECT_TRUE(NearlyEqual(1, 1.0005, 0.001));
  EXPECT_FALSE(NearlyEqual(1, 1.002, 0.001));
}

}  // namespace
