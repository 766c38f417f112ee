// Derived data of rad-rects (155). The input dialog places the start point
// and its opposite point; this closes the outline on them and derives the
// geometry box, the box with tooling and the punch-to-scrap flag of a
// circular tool.
#include <cmath>

#include "core/Box.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"

namespace core {

void RecomputeRadRect(EntityRecord& r) {
  const bool tooled = IsPunchedRecord(r);
  r.Params[3] = std::fabs(r.Params[3]);
  if (tooled) {
    r.Params[1] = std::fabs(r.Params[1]);
    r.Params[2] = std::fabs(r.Params[2]);
  }
  r.Points[3] = r.Points[1];
  r.Points[5] = r.Points[1];
  r.Points[6] = r.Points[3];
  const double X = r.Points[4].X, Y = r.Points[4].Y;
  const double L = r.Params[1], rad = r.Params[3], A = r.Params[10];
  const int n = r.IntParams[1];
  if (tooled) {
    if (r.CompSide == 0) r.CompSide = -1;
    if (r.Tool.Letter == "A") r.IntParams[3] = 0;
  }
  // The corners of the rectangle that encloses the radiused one, each built
  // from the one before. A negative length starts the shape at the other end
  // of its lower side (the start point lies at +|L| / 2 - r along the angle
  // instead of -|L| / 2 + r); a punched rad-rect keeps its points so placed
  // after its length has lost the sign, so the side is read off the start
  // point itself: the corners lie r beyond it, away from the centre's side.
  double ux, uy;
  PolarToXY(1.0, A, ux, uy);
  const double along = (r.Points[1].X - X) * ux + (r.Points[1].Y - Y) * uy;
  const bool wideCorners = rad > std::fabs(L) / 2;
  const bool mirrored = (along > 0) != wideCorners;
  const double length = mirrored ? -std::fabs(L) : std::fabs(L);
  const double out = mirrored ? A : A + 180;
  Box box = Box::At(X, Y);
  double ox, oy;
  PolarToXY(rad, out, ox, oy);
  double cx = r.Points[1].X + ox, cy = r.Points[1].Y + oy;
  box.Take(cx, cy);
  PolarToXY(length, A, ox, oy);
  cx += ox;
  cy += oy;
  box.Take(cx, cy);
  PolarToXY(rad, out + 180, ox, oy);
  cx = r.Points[2].X + ox;
  cy = r.Points[2].Y + oy;
  box.Take(cx, cy);
  PolarToXY(length, A + 180, ox, oy);
  cx += ox;
  cy += oy;
  box.Take(cx, cy);

  StoreShapeBoxes(r, box, tooled, n, X, Y);
}

}  // namespace core
