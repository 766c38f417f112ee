// Polyline segments with a bulge, at the thresholds of the conversion.

#include <gtest/gtest.h>

#include "core/EntityRecord.h"
#include "files/DxfReader.h"

using core::EntityRecord;

namespace {

// One row of the table below. Fields that do not apply to the expected type stay 0 and are not
// compared; mx and my, the middle of the arc, are left at 0, 0 where a row does not check it.
struct BulgeCase {
  const char* what;
  double x1, y1, x2, y2, bulge;
  std::int16_t type;  // 0: nothing appended
  double cx, cy, radius, start, sweep, mx, my;  // arcs only
  double length;                                // lines only
};

}  // namespace

TEST(DxfBulge, SegmentsBecomeArcsOrLines) {
  // A DXF bulge is the tangent of a quarter of the sweep, positive for anticlockwise: 1 gives 4 x
  // 45 = 180 degrees, 0.41421356 gives 90. The radius is chord x (1 + b x b) / (4 x b), so a chord
  // of 0.05 with a bulge of 100 has a radius of 1.2501 and stays an arc, while with a bulge of 0.5
  // it has 0.03125, falls back to a line and is then too short to keep.
  const BulgeCase cases[] = {
      {"half circle anticlockwise", 0, 0, 10, 0, 1, core::TypeArcProfile, 5, 0, 5, 180, 180, 5, -5, 0},
      {"half circle clockwise", 0, 0, 10, 0, -1, core::TypeArcProfile, 5, 0, 5, 180, -180, 5, 5, 0},
      {"quarter circle", 10, 0, 0, 10, 0.41421356, core::TypeArcProfile, 0, 0, 10, 0, 90, 7.0711, 7.0711, 0},
      {"three quarters", 10, 0, 0, -10, 2.41421356, core::TypeArcProfile, 0, 0, 10, 0, 270, -7.0711, 7.0711, 0},
      {"three quarters clockwise", 0, -10, 10, 0, -2.41421356, core::TypeArcProfile, 0, 0, 10, 270, -270, 0, 0, 0},
      {"vertical chord", 0, 0, 0, 10, 1, core::TypeArcProfile, 0, 5, 5, 270, 180, 5, 5, 0},
      {"arc shorter than 1 is a line", 0, 0, 0.5, 0, 0.1, core::TypeLineProfile, 0, 0, 0, 0, 0, 0, 0, 0.5},
      {"radius below 0.2 is a line", 0, 0, 0.2, 0, 0.5, core::TypeLineProfile, 0, 0, 0, 0, 0, 0, 0, 0.2},
      {"equal vertices give nothing", 3, 3, 3, 3, 0.7, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"a line of 0.1 or less is dropped", 0, 0, 0.05, 0, 0.5, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"a big bulge on a tiny chord", 0, 0, 0.05, 0, 100, core::TypeArcProfile, 0.025, -1.2499, 1.2501, 91.146,
       357.708, 0, 0, 0},
  };
  for (const BulgeCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<EntityRecord> records;
    EntityRecord r;
    // The conversion takes the coordinates by reference and rounds them, so it gets copies and the
    // row keeps the expected values.
    double x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
    const bool appended = ConvertBulgeSegment(r, x1, y1, x2, y2, c.bulge, records);
    ASSERT_EQ(appended, c.type != 0);
    if (c.type == 0) {
      EXPECT_TRUE(records.empty());
      continue;
    }
    ASSERT_EQ(records.size(), 1u);
    const EntityRecord& out = records[0];
    EXPECT_EQ(out.Type, c.type);
    EXPECT_NEAR(out.Points[1].X, c.x1, 1e-4);
    EXPECT_NEAR(out.Points[3].Y, c.y2, 1e-4);
    if (c.type == core::TypeLineProfile) {
      EXPECT_NEAR(out.Params[1], c.length, 1e-5);
      EXPECT_FLOAT_EQ(out.Params[10], 0.0f);
      continue;
    }
    EXPECT_NEAR(out.Points[4].X, c.cx, 1e-4);
    EXPECT_NEAR(out.Points[4].Y, c.cy, 1e-4);
    EXPECT_NEAR(out.Params[1], c.radius, 1e-4);
    EXPECT_NEAR(out.Params[10], c.start, 1e-3);
    EXPECT_NEAR(out.Params[11], c.sweep, 1e-3);
    if (c.mx != 0 || c.my != 0) {
      EXPECT_NEAR(out.Points[2].X, c.mx, 1e-4);
      EXPECT_NEAR(out.Points[2].Y, c.my, 1e-4);
    }
  }
}

TEST(DxfBulge, VerticesAreRoundedInPlaceForTheNextSegment) {
  std::vector<EntityRecord> records;
  EntityRecord r;
  double x1 = 0, y1 = 0, x2 = 12.345678, y2 = 3.000049;
  // Rounding is to four decimals: 12.345678 becomes 12.3457 and 3.000049 becomes 3.0. A caller
  // that goes on from x2, y2 starts the next segment exactly where this one ended.
  ConvertBulgeSegment(r, x1, y1, x2, y2, 0.3, records);
  EXPECT_DOUBLE_EQ(x2, 12.3457);
  EXPECT_DOUBLE_EQ(y2, 3.0);
}
