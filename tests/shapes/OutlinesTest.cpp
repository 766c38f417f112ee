// Outline chaining and comparison: the chain tolerance in X and in Y,
// reversed elements, closing, a dangling line, and equal outline drawings.

#include <gtest/gtest.h>

#include <vector>

#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "shapes/Outlines.h"
#include "workfiles/SessionState.h"

using core::EntityRecord;

namespace {

// Sets the end points and the polar form of the same line, Params[1] as length and Params[10] as
// angle, so the two agree before UpdateEntity runs; Line(0, 0, 60, 0) gets length 60 and angle 0.
EntityRecord Line(double x1, double y1, double x2, double y2) {
  EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeLineProfile;
  r.Points[1] = {static_cast<float>(x1), static_cast<float>(y1)};
  r.Points[3] = {static_cast<float>(x2), static_cast<float>(y2)};
  double length, angle;
  core::XYToPolar(x2 - x1, y2 - y1, length, angle);
  r.Params[1] = static_cast<float>(length);
  r.Params[10] = static_cast<float>(angle);
  core::UpdateEntity(r);
  return r;
}

EntityRecord Arc(double cx, double cy, double radius, double start, double sweep) {
  EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeArcProfile;
  r.Points[4] = {static_cast<float>(cx), static_cast<float>(cy)};
  r.Params[1] = static_cast<float>(radius);
  r.Params[10] = static_cast<float>(start);
  r.Params[11] = static_cast<float>(sweep);
  core::UpdateEntity(r);
  return r;
}

// A chain that does not close has a length too, the number of elements joined, so length is
// checked whatever closed says.
struct ChainRow {
  const char* what;
  std::vector<EntityRecord> records;
  bool closed;
  std::size_t length;
};

}  // namespace

TEST(ChainOutline, ClosesOpensAndReverses) {
  Tolerances.ChainTolerance = 0.1;
  // The tolerance holds for each axis alone: 0.09 in X and in Y is about 0.127 in a straight line,
  // over 0.1, yet the ends join. The 0.11 gap stops the chain at its first element. The dangling
  // line starts at (-10, -10), so four elements join but the end at (0, 0) does not meet the
  // start.
  const std::vector<ChainRow> rows = {
      {"a rectangle in any order", {Line(0, 0, 60, 0), Line(60, 20, 0, 20), Line(0, 20, 0, 0), Line(60, 0, 60, 20)}, true, 4},
      {"ends 0.09 apart in X and in Y",
       {Line(0, 0, 60, 0), Line(60.09, 0.09, 60, 20), Line(60, 20, 0, 20), Line(0, 20, 0, 0)}, true, 4},
      {"a gap of 0.11 in Y", {Line(0, 0, 60, 0), Line(60, 0.11, 60, 20), Line(60, 20, 0, 20), Line(0, 20, 0, 0)}, false, 1},
      {"a full circle alone", {Arc(0, 0, 10, 0, 360)}, false, 1},
      {"a dangling line at a corner",
       {Line(-10, -10, 0, 0), Line(0, 0, 60, 0), Line(60, 0, 60, 20), Line(60, 20, 0, 0)}, false, 4},
  };
  // Taken by copy, because ChainOutline may reverse elements in the vector it is given and rows is
  // const.
  for (ChainRow row : rows) {
    std::vector<std::size_t> chain;
    EXPECT_EQ(ChainOutline(row.records, nullptr, 0, nullptr, chain), row.closed) << row.what;
    EXPECT_EQ(chain.size(), row.length) << row.what;
  }
}

TEST(ChainOutline, AnElementDrawnAgainstTheChainIsReversedAndTakesItsSide) {
  Tolerances.ChainTolerance = 0.1;
  // The second line runs down to (60, 0), where the first one ends, so it must be turned to
  // continue the chain.
  std::vector<EntityRecord> r = {Line(0, 0, 60, 0), Line(60, 20, 60, 0), Line(60, 20, 0, 20), Line(0, 20, 0, 0)};
  // Only the first element gets a side here; the other three must take it over from the chain.
  r[0].CompSide = 1;
  std::vector<std::size_t> chain;
  ASSERT_TRUE(ChainOutline(r, nullptr, 0, nullptr, chain));
  EXPECT_EQ(chain, (std::vector<std::size_t>{0, 1, 2, 3}));
  EXPECT_FLOAT_EQ(r[1].Points[1].Y, 0);  // now from (60, 0) up
  EXPECT_FLOAT_EQ(r[1].Points[3].Y, 20);
  for (const EntityRecord& e : r) EXPECT_EQ(e.CompSide, 1);
}

TEST(CompareShapeDrawings, SameOutlineEitherWayRoundAndNoWrapping) {
  Tolerances.ChainTolerance = 0.1;
  Drawing.SheetX = 1000;
  Drawing.SheetY = 500;
  core::PointXY c;
  std::int16_t side;
  const OutlineDrawing a = MakeOutlineDrawing({Line(0, 0, 60, 0), Line(60, 0, 0, 20), Line(0, 20, 0, 0)}, true, c, side);
  const OutlineDrawing b = MakeOutlineDrawing({Line(0, 20, 60, 0), Line(0, 0, 0, 20), Line(60, 0, 0, 0)}, true, c, side);
  const OutlineDrawing quad =
      MakeOutlineDrawing({Line(0, 0, 60, 0), Line(60, 0, 60, 20), Line(60, 20, 0, 20), Line(0, 20, 0, 0)}, true, c, side);
  EXPECT_TRUE(CompareShapeDrawings(a, a));
  EXPECT_TRUE(CompareShapeDrawings(a, b));  // other order, other directions
  EXPECT_FALSE(CompareShapeDrawings(a, quad));
  // The starts 359.9 and 0.1 are 0.2 degrees apart around the circle but 359.8 apart as numbers,
  // and the comparison goes by the numbers.
  OutlineDrawing x = MakeOutlineDrawing({Arc(0, 0, 10, 359.9, 180), Line(-10, 0, 10, 0)}, true, c, side);
  OutlineDrawing y = MakeOutlineDrawing({Arc(0, 0, 10, 0.1, 180), Line(-10, 0, 10, 0)}, true, c, side);
  // Equal centres keep a rounding difference there from deciding the result.
  y.Entities[0].Points[4] = x.Entities[0].Points[4];
  EXPECT_FALSE(CompareShapeDrawings(x, y));
}
