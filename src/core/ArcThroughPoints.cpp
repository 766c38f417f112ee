/*
 * Finds the centre from the three points, then compares their angles about it to choose the
 * direction; arc is written only after every test passes, so a false return leaves it untouched.
 */
#include "core/ArcThroughPoints.h"

#include <cmath>

#include "core/Helpers.h"

namespace core {

namespace {
constexpr double kFarCentre = 999999.0;
}  // namespace

bool ArcFromThreePoints(double x1, double y1, double x2, double y2, double x3, double y3, ThreePointArc& arc) {
  const double bx = x2 - x1, by = y2 - y1;
  const double cx = x3 - x1, cy = y3 - y1;
  const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  double ux = 0.0, uy = 0.0;
  if (c2 == 0.0) {
    // Start and finish on one point: the full circle through it and the
    // mid point.
    if (b2 == 0.0) return false;
    ux = bx / 2.0;
    uy = by / 2.0;
  } else {
    const double d = 2.0 * (bx * cy - by * cx);
    if (d == 0.0) return false;
    ux = (cy * b2 - by * c2) / d;
    uy = (bx * c2 - cx * b2) / d;
  }
  const double centreX = x1 + ux, centreY = y1 + uy;
  // Needed before the range test, which a NaN would pass because comparisons with it are false.
  if (!std::isfinite(centreX) || !std::isfinite(centreY)) return false;
  if (std::fabs(centreX) > kFarCentre || std::fabs(centreY) > kFarCentre) return false;

  double radius = 0.0, a1 = 0.0, a2 = 0.0, a3 = 0.0;
  XYToPolar(x1 - centreX, y1 - centreY, radius, a1);
  XYToPolar(x2 - centreX, y2 - centreY, radius, a2);
  XYToPolar(x3 - centreX, y3 - centreY, radius, a3);
  // Angles past the 0 degree crossing gain a turn: 350, 10, 30 become 350, 370, 390, a sweep of
  // 40.
  if (a3 < a1) {
    a3 += 360.0;
    if (a2 < a1) a2 += 360.0;
  }
  const bool clockwise = a2 < a1 || a3 < a2;
  double sweep = std::fabs(a3 - a1);
  // Angles 10, 350, 30 give -340; a full circle has a1 equal to a3 and gives -360.
  if (clockwise) sweep = -std::fabs(sweep - 360.0);
  sweep = std::fmax(-360.0, std::fmin(360.0, sweep));
  if (radius <= 0.0 || sweep == 0.0) return false;
  arc.CentreX = centreX;
  arc.CentreY = centreY;
  arc.Radius = radius;
  arc.StartAngle = NormaliseAngle(a1);
  arc.Sweep = sweep;
  return true;
}

}  // namespace core
