// Derived data of obrounds (154): sizes fitted to a matching tool, the hit
// count and advance of an obround punch, the start and second points, the
// geometry box, the box with tooling and the punch-to-scrap flag.
#include <cmath>

#include "core/Box.h"
#include "core/DerivedGeometry.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "core/ToolSizes.h"

namespace core {

void RecomputeObround(EntityRecord& r) {
  const bool tooled = IsPunchedRecord(r);
  const double tol = ToleranceSettings().MatchTolerance;
  const double s1 = r.Tool.Sizes[1], s2 = core::SecondToolSize(r.Tool);
  r.Params[2] = std::fabs(r.Params[2]);
  if (tooled) r.Params[1] = std::fabs(r.Params[1]);
  // Size fitting; "inside" is tested before the default side is given.
  const bool inside = r.CompSide <= 0;
  if (tooled && inside) {
    if (r.Tool.Letter == "F") {
      if (std::fabs(s1 - r.Params[1]) <= tol || r.Tool.Sizes[1] > r.Params[1]) r.Params[1] = r.Tool.Sizes[1];
      if (core::SecondToolSize(r.Tool) != r.Params[2]) r.Params[2] = core::SecondToolSize(r.Tool);
    } else if (r.Tool.Letter == "A") {
      if (std::fabs(s1 - r.Params[2]) <= tol || r.Tool.Sizes[1] > r.Params[2]) r.Params[2] = r.Tool.Sizes[1];
    }
  }
  const double X = r.Points[4].X, Y = r.Points[4].Y;
  const double L = r.Params[1], H = r.Params[2], A = r.Params[10];
  int n = r.IntParams[1];
  if (tooled && r.CompSide == 0) r.CompSide = -1;
  const double D = RoundTo(SignOf(L) == SignOf(H) ? L - H : L + H, 4);

  if (tooled && r.Tool.Letter == "F" && r.CompSide <= 0) {
    double advance = 0;
    n = 1;
    if (std::fabs(L - s1) > tol && s1 < L) {
      advance = s1 - s2;
      if (advance > 0) {
        const double quotient = D / advance;
        const double whole = std::trunc(quotient);
        n = ClampToInt16(quotient == whole ? whole : whole + 1);
      } else {
        // A punch no longer than it is wide cannot advance along the slot:
        // one hit, so that the count stays finite.
        advance = 0;
      }
    }
    r.Params[3] = static_cast<float>(advance);
    r.IntParams[1] = static_cast<std::int16_t>(n);
  }

  double len, dir, u, v;
  XYToPolar(-D / 2, -H / 2, len, dir);
  PolarToXY(len, A + dir, u, v);
  r.Points[1] = RoundedPoint(X + u, Y + v);
  r.Points[2] = RoundedPoint(X - u, Y - v);
  r.Points[3] = r.Points[1];
  r.Points[5] = r.Points[1];
  r.Points[6] = r.Points[3];

  if (tooled) {
    if (!(r.Tool.Letter == "A"))
      r.IntParams[3] = -1;
    else
      r.IntParams[3] = (r.CompSide > 0 || s2 <= std::fabs(H) / 3) ? 0 : -1;
  }
  r.Params[5] = static_cast<float>(D);

  // The four ends of the straight sides and the two far ends on the axis.
  Box box = Box::At(X, Y);
  double ox, oy;
  box.Take(r.Points[1]);
  PolarToXY(D, A, ox, oy);
  box.Take(r.Points[1].X + ox, r.Points[1].Y + oy);
  PolarToXY(H / 2 + D / 2, A, ox, oy);
  box.Take(X + ox, Y + oy);
  box.Take(r.Points[2]);
  PolarToXY(D, A + 180, ox, oy);
  box.Take(r.Points[2].X + ox, r.Points[2].Y + oy);
  PolarToXY(H / 2 + D / 2, A + 180, ox, oy);
  box.Take(X + ox, Y + oy);

  StoreShapeBoxes(r, box, tooled, n, X, Y);
}

}  // namespace core
