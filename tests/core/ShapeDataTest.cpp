/*
 * Runs UpdateEntity on single-D, double-D, obround and rad-rect records and checks the sizes,
 * points, hit counts, sides, scrap flags and boxes it writes back. Small builders fill the input
 * fields of a record, a test may then add a tool, a side or a hit count, and the update has to
 * come last because it derives the rest from them. Extents holds the path of the tool centre where
 * the shape is punched with several hits, and ToolExtents the area around it. Tool fitting depends
 * on the shared Tolerances.MatchTolerance, which the obround fitting tests set through a guard
 * that restores it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CoreTestSupport.h"
#include "core/Settings.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"

using namespace core;
using namespace coretest;

namespace {

EntityRecord DShape(std::int16_t type, double x, double y, double diameter, double height,
                    double angle) {
  EntityRecord r = Record(type);
  r.Points[4] = {static_cast<float>(x), static_cast<float>(y)};
  // The record stores the radius, although the builder takes the diameter. The update writes the
  // full diameter to Params[5].
  r.Params[1] = static_cast<float>(diameter / 2);
  r.Params[2] = static_cast<float>(height);
  r.Params[10] = static_cast<float>(angle);
  return r;
}

EntityRecord Obround(double length, double height, double angle, std::int16_t side = 0) {
  EntityRecord r = Record(TypeObround);
  r.Params[1] = static_cast<float>(length);
  r.Params[2] = static_cast<float>(height);
  r.Params[10] = static_cast<float>(angle);
  r.CompSide = side;
  return r;
}

// A rad-rect with its two points placed as the input dialog places them.
EntityRecord RadRect(double length, double height, double radius, double angle) {
  EntityRecord r = Record(TypeRadRect);
  r.Params[1] = static_cast<float>(length);
  r.Params[2] = static_cast<float>(height);
  r.Params[3] = static_cast<float>(radius);
  r.Params[10] = static_cast<float>(angle);
  // A negative length mirrors the start point along the length.
  const double d = length < 0 ? -radius : radius;
  // For 40 by 20 with radius 5 the points are (-15, -10) and (15, 10), where the straight sides
  // meet the corner arcs. With length -40 both terms change sign, and the start lies at x = 20 - 5
  // = 15.
  double x1 = -length / 2 + d, y1 = -height / 2, x2 = length / 2 - d, y2 = height / 2;
  // RotatePoint turns the coordinates in place about the origin, so it must run before they are
  // stored.
  RotatePoint(0, 0, x1, y1, angle);
  RotatePoint(0, 0, x2, y2, angle);
  r.Points[1] = {static_cast<float>(x1), static_cast<float>(y1)};
  r.Points[2] = {static_cast<float>(x2), static_cast<float>(y2)};
  return r;
}

struct ToleranceGuard {
  // This initialiser runs before the constructor's body, so it catches the old value before the
  // new one is set. The destructor puts it back however the test ends, which keeps the setting
  // from reaching later tests.
  double saved = Tolerances.MatchTolerance;
  explicit ToleranceGuard(double t) { Tolerances.MatchTolerance = t; }
  ~ToleranceGuard() { Tolerances.MatchTolerance = saved; }
};

}  // namespace

TEST(SingleDoubleD, UntooledPointsTable) {
  struct Case { const char* name; EntityRecord in; PointXY p1, p2; };
  // On a single-D the flat lies at height minus radius: 15 - 10 = 5 above the centre, or 5 - 10 =
  // -5 below it. Points[2] is the bottom of the arc. On a double-D of height 12 the flats lie at 6
  // either side, and half a flat is sqrt(100 - 36) = 8 long.
  const Case cases[] = {
      {"single-D", DShape(TypeSingleD, 0, 0, 20, 15, 0), {0, 5}, {0, -10}},
      {"single-D at 90", DShape(TypeSingleD, 0, 0, 20, 15, 90), {-5, 0}, {10, 0}},
      {"single-D flat below the centre", DShape(TypeSingleD, 0, 0, 20, 5, 0), {0, -5}, {0, -10}},
      {"double-D", DShape(TypeDoubleD, 0, 0, 20, 12, 0), {-8, -6}, {8, 6}},
      {"single-D off the origin", DShape(TypeSingleD, 100, 50, 20, 15, 0), {100, 55}, {100, 40}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EntityRecord r = c.in;
    UpdateEntity(r);
    ExpectPoint(r.Points[1], c.p1.X, c.p1.Y);
    ExpectPoint(r.Points[2], c.p2.X, c.p2.Y);
    for (int k : {3, 5, 6}) ExpectPoint(r.Points[k], c.p1.X, c.p1.Y);
    EXPECT_EQ(r.Params[5], 20);
    const double x = c.in.Points[4].X, y = c.in.Points[4].Y;
    // The box is that of the full circle, not cut back to the flat. Untooled, the tool box adds
    // 0.1 on each side.
    ExpectBox(r.Extents, x - 10, y - 10, x + 10, y + 10);
    ExpectBox(r.ToolExtents, x - 10.1, y - 10.1, x + 10.1, y + 10.1);
    EXPECT_EQ(r.CompSide, 0);
  }
}

// The punch's sizes replace the drawn ones: 19.9 becomes 20 and the height 14 becomes 15. A single
// hit leaves Extents as a point at the centre.
TEST(SingleDoubleD, MatchingToolSetsTheSize) {
  EntityRecord r = DShape(TypeSingleD, 5, 5, 19.9, 14, 0);
  SetTool(r, "G", 20, 15);
  r.IntParams[1] = 1;
  UpdateEntity(r);
  EXPECT_EQ(r.Params[1], 10);
  EXPECT_EQ(r.Params[2], 15);
  EXPECT_EQ(r.Params[5], 20);
  ExpectBox(r.Extents, 5, 5, 5, 5);  // one hit
  EXPECT_EQ(r.CompSide, -1);
  EXPECT_EQ(r.IntParams[3], -1);

  // A "G" tool on a double-D does not match it.
  EntityRecord d = DShape(TypeDoubleD, 0, 0, 19.9, 12, 0);
  // Params[5] stays at 19.9, so the letter has to suit the shape before the tool's size is taken
  // over.
  SetTool(d, "G", 20, 15);
  UpdateEntity(d);
  EXPECT_FLOAT_EQ(d.Params[5], 19.9f);
}

TEST(SingleDoubleD, ToolingSidesAndScrapFlag) {
  struct Case { const char* name; const char* letter; std::int16_t side; int scrap;
                double ext, tool; };
  // The tool centre runs half a tool, 4 / 2 = 2, off the radius of 10: at 12 outside and at 8
  // inside. The tool box adds another 2, giving 14 and 10.
  const Case cases[] = {
      {"outside", "B", 1, -1, 12, 14},
      {"inside", "B", -1, -1, 8, 10},
      {"no side becomes inside", "B", 0, -1, 8, 10},
      {"circular tool", "A", -1, 0, 8, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EntityRecord r = DShape(TypeSingleD, 0, 0, 20, 15, 0);
    SetTool(r, c.letter, 4, 4);
    r.CompSide = c.side;
    r.IntParams[1] = 5;
    UpdateEntity(r);
    EXPECT_EQ(r.CompSide, c.side == 0 ? -1 : c.side);
    EXPECT_EQ(r.IntParams[3], c.scrap);
    ExpectBox(r.Extents, -c.ext, -c.ext, c.ext, c.ext);
    ExpectBox(r.ToolExtents, -c.tool, -c.tool, c.tool, c.tool);
  }
  // Cut by the profiling head it counts as untooled.
  EntityRecord p = DShape(TypeSingleD, 0, 0, 20, 15, 0);
  SetTool(p, "P", 4, 4, 1);
  // The odd value 7 shows that the scrap flag is left alone when the shape counts as untooled.
  p.IntParams[3] = 7;
  UpdateEntity(p);
  EXPECT_EQ(p.CompSide, 0);
  EXPECT_EQ(p.IntParams[3], 7);
  ExpectBox(p.ToolExtents, -10.1, -10.1, 10.1, 10.1);
}

TEST(SingleDoubleD, SmallShapeAndImpossibleHeight) {
  EntityRecord r = DShape(TypeSingleD, 0, 0, 2, 1.5, 0);
  // A radius of 1 plus 0.1 would give 1.1, but the tool box is never less than 2.5 to each side.
  UpdateEntity(r);
  ExpectBox(r.ToolExtents, -2.5, -2.5, 2.5, 2.5);
  // A height beyond the diameter describes no flat: finite points anyway.
  EntityRecord bad = DShape(TypeDoubleD, 0, 0, 10, 30, 0);
  UpdateEntity(bad);
  EXPECT_TRUE(std::isfinite(bad.Points[1].X));
  EXPECT_TRUE(std::isfinite(bad.Points[2].Y));
  // A negative size is taken by its magnitude.
  EntityRecord neg = DShape(TypeSingleD, 0, 0, -20, -15, 0);
  UpdateEntity(neg);
  EXPECT_EQ(neg.Params[1], 10);
  EXPECT_EQ(neg.Params[2], 15);
}

TEST(Obround, UntooledTable) {
  struct Case { const char* name; double angle; PointXY p1, p2, e1, e2; };
  const Case cases[] = {
      {"angle 0", 0, {-10, -5}, {10, 5}, {-15, -5}, {15, 5}},
      {"angle 90", 90, {5, -10}, {-5, 10}, {-5, -15}, {5, 15}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EntityRecord r = Obround(30, 10, c.angle);
    UpdateEntity(r);
    EXPECT_EQ(r.Params[5], 20);
    ExpectPoint(r.Points[1], c.p1.X, c.p1.Y);
    ExpectPoint(r.Points[2], c.p2.X, c.p2.Y);
    for (int k : {3, 5, 6}) ExpectPoint(r.Points[k], c.p1.X, c.p1.Y);
    ExpectBox(r.Extents, c.e1.X, c.e1.Y, c.e2.X, c.e2.Y);
    ExpectBox(r.ToolExtents, c.e1.X, c.e1.Y, c.e2.X, c.e2.Y);
  }
}

TEST(Obround, ObroundPunchHitCount) {
  ToleranceGuard tol(0.1);
  struct Case { const char* name; float s1, s2, length; float advance; int hits; float newLength; };
  const Case cases[] = {
      {"punch 30 by 10", 30, 10, 50, 20, 2, 50},
      {"punch 25 by 10", 25, 10, 50, 15, 3, 50},
      {"punch within tolerance", 50.05f, 10, 50, 0, 1, 50.05f},
      {"punch longer than the slot", 60, 10, 50, 0, 1, 60},
      {"equal sizes cannot advance", 10, 10, 50, 0, 1, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EntityRecord r = Obround(c.length, 10, 0, -1);
    SetTool(r, "F", c.s1, c.s2);
    // A stale count of 9 shows that the update writes its own.
    r.IntParams[1] = 9;
    UpdateEntity(r);
    EXPECT_FLOAT_EQ(r.Params[1], c.newLength);
    EXPECT_FLOAT_EQ(r.Params[3], c.advance);
    EXPECT_EQ(r.IntParams[1], c.hits);
    EXPECT_EQ(r.IntParams[3], -1);
    if (c.hits == 1) ExpectBox(r.Extents, 0, 0, 0, 0);
  }
}

TEST(Obround, CircularToolFitsTheWidth) {
  ToleranceGuard tol(0.1);
  struct Case { float diameter; float height; };
  // A diameter within 0.1 of the width, or above it, becomes the new height. The smaller tool of 8
  // leaves the height at 10.
  const Case cases[] = {{10.05f, 10.05f}, {12, 12}, {8, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.diameter);
    EntityRecord r = Obround(40, 10, 0, -1);
    SetTool(r, "A", c.diameter);
    UpdateEntity(r);
    EXPECT_FLOAT_EQ(r.Params[2], c.height);
    EXPECT_FLOAT_EQ(r.Params[1], 40);
  }
}

TEST(Obround, OutsideGrowsTheBoxes) {
  ToleranceGuard tol(0.1);
  EntityRecord r = Obround(30, 10, 0, 1);
  SetTool(r, "F", 20, 4);
  r.IntParams[1] = 4;
  UpdateEntity(r);
  EXPECT_EQ(r.Params[1], 30);  // no fitting outside
  EXPECT_EQ(r.Params[2], 10);
  EXPECT_EQ(r.IntParams[1], 4);  // no hit count outside
  // The boxes grow by the tool's second size, 4, and not by its length of 20: half of it for
  // Extents, 15 + 2 = 17, and all of it for ToolExtents, 15 + 4 = 19.
  ExpectBox(r.Extents, -17, -7, 17, 7);
  ExpectBox(r.ToolExtents, -19, -9, 19, 9);

  EntityRecord d = Obround(30, 10, 0, 0);
  SetTool(d, "B", 5, 5);
  UpdateEntity(d);
  EXPECT_EQ(d.CompSide, -1);
}

TEST(Obround, ScrapFlagOfACircularTool) {
  struct Case { std::int16_t side; float s2; int scrap; };
  // Inside, the second size of the tool decides: 2 clears the flag and 4 sets it. Outside, the
  // flag is cleared even with 4.
  const Case cases[] = {{-1, 2, 0}, {-1, 4, -1}, {1, 4, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.s2);
    EntityRecord r = Obround(40, 10, 0, c.side);
    SetTool(r, "A", 5, c.s2);
    UpdateEntity(r);
    EXPECT_EQ(r.IntParams[3], c.scrap);
  }
}

TEST(RadRect, BoxesTable) {
  struct Case { const char* name; EntityRecord in; double e1x, e1y, e2x, e2y, tol; };
  const Case cases[] = {
      {"angle 0", RadRect(40, 20, 5, 0), -20, -10, 20, 10, 1e-4},
      {"angle 45", RadRect(40, 20, 5, 45), -21.21, -21.21, 21.21, 21.21, 0.01},
      {"negative length", RadRect(-40, 20, 5, 0), -20, -10, 20, 10, 1e-4},
      {"negative length at 90", RadRect(-40, 20, 5, 90), -10, -20, 10, 20, 1e-4},
      {"negative height", RadRect(40, -20, 5, 0), -20, -10, 20, 10, 1e-4},
      {"corners wider than the length", RadRect(40, 20, 25, 0), -20, -10, 20, 10, 1e-4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EntityRecord r = c.in;
    UpdateEntity(r);
    ExpectBox(r.Extents, c.e1x, c.e1y, c.e2x, c.e2y, c.tol);
    ExpectBox(r.ToolExtents, c.e1x, c.e1y, c.e2x, c.e2y, c.tol);
    for (int k : {3, 5, 6}) ExpectPoint(r.Points[k], c.in.Points[1].X, c.in.Points[1].Y);
  }
}

// A punched rad-rect loses the sign of its length but keeps the start point
// where the negative length put it: its boxes still hold the outline, and a
// second update leaves them.
TEST(RadRect, APunchedNegativeLengthKeepsItsBoxes) {
  EntityRecord r = RadRect(-40, 20, 5, 0);
  SetTool(r, "B", 6, 6);
  // On the second pass the length is already 40 while the start point is still at x = 15. A box
  // worked out from the sign of the length alone would end at 15 - 5 = 10 instead of 20.
  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE(pass);
    UpdateEntity(r);
    EXPECT_FLOAT_EQ(r.Params[1], 40.0f);
    ExpectBox(r.Extents, -20, -10, 20, 10);
    ExpectBox(r.ToolExtents, -20, -10, 20, 10);
  }
}

TEST(RadRect, ToolingAndSmallShapes) {
  EntityRecord out = RadRect(40, 20, 5, 0);
  SetTool(out, "B", 6, 6);
  out.CompSide = 1;
  UpdateEntity(out);
  // Outside, half the tool is added for Extents, 20 + 3 = 23, and the whole tool for ToolExtents,
  // 20 + 6 = 26. Inside, both boxes stay on the outline, whereas a D shape draws Extents in by
  // half a tool.
  ExpectBox(out.Extents, -23, -13, 23, 13);
  ExpectBox(out.ToolExtents, -26, -16, 26, 16);

  EntityRecord in = RadRect(40, 20, 5, 0);
  SetTool(in, "B", 6, 6);
  in.IntParams[3] = -1;
  UpdateEntity(in);
  EXPECT_EQ(in.CompSide, -1);
  EXPECT_EQ(in.IntParams[3], -1);  // any letter but "A" keeps it
  ExpectBox(in.Extents, -20, -10, 20, 10);
  ExpectBox(in.ToolExtents, -20, -10, 20, 10);

  EntityRecord circ = RadRect(40, 20, 5, 0);
  SetTool(circ, "A", 6, 6);
  circ.IntParams[3] = -1;
  circ.IntParams[1] = 1;
  UpdateEntity(circ);
  EXPECT_EQ(circ.IntParams[3], 0);
  ExpectBox(circ.Extents, 0, 0, 0, 0);

  EntityRecord small = RadRect(3, 2, 0.5, 0);
  small.Points[4] = {0, 0};
  UpdateEntity(small);
  ExpectBox(small.ToolExtents, -2.5, -2.5, 2.5, 2.5);

  EntityRecord neg = RadRect(40, 20, 5, 0);
  // The radius is negated only after the points are placed, so just its sign is tested.
  neg.Params[3] = -5;
  UpdateEntity(neg);
  EXPECT_EQ(neg.Params[3], 5);
}
