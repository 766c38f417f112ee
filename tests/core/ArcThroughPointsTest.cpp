// The arc through three points: sense, sweep and the centre's precision at
// sheet-size coordinates, where the first chord is horizontal.

#include <gtest/gtest.h>

#include <cmath>

#include "core/ArcThroughPoints.h"

TEST(ArcFromThreePoints, SenseSweepAndCentre) {
  struct Case {
    double X1, Y1, X2, Y2, X3, Y3;
    bool Valid;
    double Cx, Cy, Radius, Start, Sweep;
  };
  const Case cases[] = {
      {10, 0, 0, 10, -10, 0, true, 0, 0, 10, 0, 180},        // counter-clockwise half
      {-10, 0, 0, 10, 10, 0, true, 0, 0, 10, 180, -180},     // clockwise half
      {0, 0, 5, 0, 10, 0, false, 0, 0, 0, 0, 0},             // on one line
      {1, 1, 1, 1, 1, 1, false, 0, 0, 0, 0, 0},              // one point
      // A horizontal first chord far out on the sheet: the exact centre.
      {2400, 1200, 2500, 1200, 2450, 1250, true, 2450, 1200, 50, 180, 270},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.X1);
    core::ThreePointArc arc;
    ASSERT_EQ(core::ArcFromThreePoints(c.X1, c.Y1, c.X2, c.Y2, c.X3, c.Y3, arc), c.Valid);
    if (!c.Valid) continue;
    EXPECT_NEAR(arc.CentreX, c.Cx, 1e-9);
    EXPECT_NEAR(arc.CentreY, c.Cy, 1e-9);
    EXPECT_NEAR(arc.Radius, c.Radius, 1e-9);
    EXPECT_NEAR(arc.StartAngle, c.Start, 1e-9);
    EXPECT_NEAR(arc.Sweep, c.Sweep, 1e-9);
  }
}

TEST(ArcFromThreePoints, NearlyStraightPointsAtSheetSizeKeepTheirCentre) {
  // Points on a circle of radius 20000 about (1000, -19000): a bow of a few
  // millimetres over a 1000 mm chord.
  const double cx = 1000.0, cy = -19000.0, r = 20000.0;
  auto at = [&](double degrees, double& x, double& y) {
    x = cx + r * std::cos(degrees * 3.14159265358979323846 / 180.0);
    y = cy + r * std::sin(degrees * 3.14159265358979323846 / 180.0);
  };
  double x1, y1, x2, y2, x3, y3;
  at(91.5, x1, y1);
  at(90.0, x2, y2);
  at(88.5, x3, y3);
  core::ThreePointArc arc;
  ASSERT_TRUE(core::ArcFromThreePoints(x1, y1, x2, y2, x3, y3, arc));
  EXPECT_NEAR(arc.CentreX, cx, 1e-6);
  EXPECT_NEAR(arc.CentreY, cy, 1e-6);
  EXPECT_NEAR(arc.Sweep, -3.0, 1e-9);
}
