#pragma once
// The arc through three points, shared by everything that builds an arc
// from a start, a middle and a finish point.

namespace core {

struct ThreePointArc {
  double CentreX = 0.0;
  double CentreY = 0.0;
  double Radius = 0.0;      // centre to the finish point
  double StartAngle = 0.0;  // 0 <= angle < 360, as XYToPolar measures it
  double Sweep = 0.0;       // -360 to 360, not 0; negative runs clockwise
};

// The arc from (x1, y1) through (x2, y2) to (x3, y3), all in millimetres.
// False when there is none: the points lie on one line, two of them
// coincide (or the centre lies beyond 999999 in X or Y), or the radius or
// the sweep comes out 0. Start and finish on one point with the mid point
// elsewhere give the full circle through both.
//
// The centre is the circumcentre in closed form, computed relative to the
// start point, so it keeps its precision at sheet-size coordinates and
// needs no stand-in for a zero divisor (a horizontal chord is exact).
bool ArcFromThreePoints(double x1, double y1, double x2, double y2, double x3, double y3, ThreePointArc& arc);

}  // namespace core
