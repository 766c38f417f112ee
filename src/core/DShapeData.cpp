// Derived data of single-D (152) and double-D (153) cut-outs: the sizes
// fitted to a matching "G" or "H" tool, the start and second points on the
// outline, the geometry box, the box with tooling and the punch-to-scrap
// flag.
#include <cmath>

#include "core/Box.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/ToolSizes.h"

namespace core {

namespace {

// The square root of a half flat length; a height beyond the diameter
// describes no flat and is taken as a flat of length 0 rather than a NaN.
double SafeRoot(double v) { return v > 0 ? std::sqrt(v) : 0.0; }

void RecomputeDShape(EntityRecord& r, bool doubleD) {
  const bool tooled = IsPunchedRecord(r);
  r.Params[1] = std::fabs(r.Params[1]);
  r.Params[2] = std::fabs(r.Params[2]);
  r.Params[5] = static_cast<float>(2.0 * r.Params[1]);
  const char* match = doubleD ? "H" : "G";
  if (tooled && r.Tool.Letter == match &&
      (r.Tool.Sizes[1] != r.Params[5] || core::SecondToolSize(r.Tool) != r.Params[2])) {
    r.Params[1] = static_cast<float>(r.Tool.Sizes[1] / 2.0);
    r.Params[2] = core::SecondToolSize(r.Tool);
    r.Params[5] = r.Tool.Sizes[1];
  }
  const double X = r.Points[4].X, Y = r.Points[4].Y;
  const double R = r.Params[1], H = r.Params[2];
  const int n = r.IntParams[1];
  if (tooled && r.CompSide == 0) r.CompSide = -1;

  double fx, fy, mx, my;
  if (!doubleD) {
    const double h = SafeRoot(R * R - (H - R) * (H - R));
    double len, a1, a2;
    XYToPolar(-h, H - R, len, a1);
    XYToPolar(h, H - R, len, a2);
    if (a2 <= a1) a2 += 360;
    const double m = NormaliseAngle(a1 + (a2 - a1) / 2);
    fx = X;
    fy = Y + H - R;
    double ox, oy;
    PolarToXY(R, m, ox, oy);
    mx = X + ox;
    my = Y + oy;
  } else {
    const double h = SafeRoot(R * R - (H / 2) * (H / 2));
    fx = X - h;
    fy = Y - H / 2;
    mx = X + h;
    my = Y + H / 2;
  }
  RotatePoint(X, Y, fx, fy, r.Params[10]);
  RotatePoint(X, Y, mx, my, r.Params[10]);
  r.Points[1] = RoundedPoint(fx, fy);
  r.Points[2] = RoundedPoint(mx, my);
  r.Points[3] = r.Points[1];
  r.Points[5] = r.Points[1];
  r.Points[6] = r.Points[3];

  double t;
  if (tooled) {
    const double s2 = core::SecondToolSize(r.Tool);
    r.IntParams[3] = r.Tool.Letter == "A" ? 0 : -1;
    // The box of the whole circle, not of the D.
    const double c = r.CompSide <= 0 ? R - s2 / 2 : R + s2 / 2;
    Box e = Box::At(X, Y);
    e.Grow(c);
    e.StoreIn(r.Extents);
    if (n == 1) CollapseTo(r.Extents, X, Y);
    t = r.CompSide > 0 ? R + s2 : R;
  } else {
    Box e = Box::At(X, Y);
    e.Grow(R);
    e.StoreIn(r.Extents);
    t = R + R / 100;
  }
  Box tb = Box::At(X, Y);
  tb.Grow(t);
  tb.WidenTo(5);
  tb.StoreIn(r.ToolExtents);
}

}  // namespace

void RecomputeSingleD(EntityRecord& r) { RecomputeDShape(r, /*doubleD=*/false); }
void RecomputeDoubleD(EntityRecord& r) { RecomputeDShape(r, /*doubleD=*/true); }

}  // namespace core
