// Derived data of punches (210) and grid patterns (225): the corner hits,
// the centre, the geometry box and the box with tooling. The grid walk here
// fixes the order of a grid's hits (serpentine rows), which the renderer and
// the splitting of patterns follow.
#include <cmath>
#include <cstdint>

#include "core/Box.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Rounding.h"

namespace core {

namespace {

// Half the main tool size on a punch station, never below 5; 5 untooled.
double ToolMargin(const EntityRecord& r) {
  if (!IsPunchedRecord(r)) return 5;
  const double s1 = r.Tool.Sizes[1];
  return s1 > 5 ? s1 / 2 : 5;
}

void RecomputePunch(EntityRecord& r) {
  const PointXY p = r.Points[4];
  for (int k : {1, 2, 3, 5, 6}) r.Points[k] = p;
  r.Extents[1] = p;
  r.Extents[2] = p;
  const double m = ToolMargin(r);
  Box t = Box::At(p.X, p.Y);
  t.Grow(m);
  t.StoreIn(r.ToolExtents);
}

// Above this many steps a row's end is found by one multiplication instead
// of adding the pitch hit by hit; only a corrupt record gets there (32767 x
// 32767 hits), and it must not hold up a redraw.
constexpr double kMaxWalkedHits = 4.0e6;

void RecomputeGrid(EntityRecord& r) {
  const double x0 = r.Points[1].X, y0 = r.Points[1].Y;
  double p = r.Params[2], q = r.Params[4], a = r.Params[10];
  int n = r.IntParams[1], rows = r.IntParams[2];
  const double L = std::max(static_cast<double>(r.Params[1]), static_cast<double>(r.Params[3]));
  if (r.IntParams[3] != 0) {  // lead in Y: walk the grid's Y direction first
    std::swap(p, q);
    std::swap(n, rows);
    a = NormaliseAngle(a - 90);
    p = -p;
  }
  double x = x0, y = y0;
  Box hits = Box::At(x, y);
  const double b = NormaliseAngle(a + 90);
  double d = a;
  double lastRowX = 0, lastRowY = 0;      // first hit of the last row
  double firstRowX = 0, firstRowY = 0;    // last hit of the first row
  double lastX = 0, lastY = 0;            // last hit
  double qx, qy;
  PolarToXY(q, b, qx, qy);
  const bool walk = static_cast<double>(n) * rows <= kMaxWalkedHits;
  for (int i = 1; i <= rows; ++i) {
    if (i == rows) {
      lastRowX = x;
      lastRowY = y;
    }
    if (n >= 2) {
      double px, py;
      PolarToXY(p, d, px, py);
      if (walk) {
        for (int j = 2; j <= n; ++j) {
          x += px;
          y += py;
          hits.Take(x, y);
        }
      } else {
        // Along one row the position moves one way only, so its ends bound it.
        x += (n - 1) * px;
        y += (n - 1) * py;
        hits.Take(x, y);
      }
    }
    if (i == 1) {
      firstRowX = x;
      firstRowY = y;
    }
    if (i == rows) {
      lastX = x;
      lastY = y;
    }
    if (i < rows) {
      x += qx;
      y += qy;
      hits.Take(x, y);
    }
    d = NormaliseAngle(d + 180);  // the next row runs back the other way
  }
  const double cx = (hits.MinX + hits.MaxX) / 2, cy = (hits.MinY + hits.MaxY) / 2;
  r.Points[2] = RoundedPoint(firstRowX, firstRowY);
  r.Points[3] = RoundedPoint(lastRowX, lastRowY);
  r.Points[4] = RoundedPoint(cx, cy);
  r.Points[6] = RoundedPoint(lastX, lastY);
  r.Points[5] = r.Points[1];
  hits.StoreIn(r.Extents);

  Box t = hits;
  t.Grow(ToolMargin(r));
  t.WidenTo(L / 5);
  t.WidenTo(5);
  t.StoreIn(r.ToolExtents);
}

}  // namespace

void RecomputePunchOrGrid(EntityRecord& r) {
  if (r.Type == TypePunch)
    RecomputePunch(r);
  else if (r.Type == TypeGridPattern)
    RecomputeGrid(r);
}

}  // namespace core
