// Derived data of custom shapes, machine functions and multi-parts.

#include "core/EntityUpdate.h"

#include "core/DerivedGeometry.h"
#include "core/Helpers.h"

namespace core {

namespace {

void AllPointsAtPosition(EntityRecord& r) {
  r.Points[1] = r.Points[4];
  r.Points[2] = r.Points[4];
  r.Points[3] = r.Points[4];
  r.Points[5] = r.Points[4];
  r.Points[6] = r.Points[4];
}

}  // namespace

void RecomputeCustomShape(EntityRecord& record) {
  AllPointsAtPosition(record);
  double hx = record.Params[1] / 2.0, hy = record.Params[2] / 2.0;
  // The angle is tested after normalising, so that -90 counts as 270 and a
  // shape turned a quarter either way gets the same box.
  const double angle = NormaliseAngle(record.Params[10]);
  if ((angle >= 75 && angle <= 105) || (angle >= 255 && angle <= 285)) {
    const double t = hx;
    hx = hy;
    hy = t;
  }
  const double x = record.Points[4].X, y = record.Points[4].Y;
  Box b{x - hx, y - hy, x + hx, y + hy};
  b.StoreIn(record.Extents);
  b.Grow(2);
  b.StoreIn(record.ToolExtents);
}

void RecomputeMachineFunctionEntity(EntityRecord& record) {
  AllPointsAtPosition(record);
  record.Extents[1] = record.Points[4];
  record.Extents[2] = record.Points[4];
  Box b = BoxAtPoint(record.Points[4]);
  b.Grow(5);
  b.StoreIn(record.ToolExtents);
}

void RecomputeMultiPart(EntityRecord& record) {
  if (record.IntParams[1] != 1 || record.IntParams[2] != 1) {
    record.Params[10] = 0;
    return;
  }
  if (record.Params[10] == 0) return;

  // A single part turned by its angle about its datum Points(1). The turned
  // points are derived from the unturned ones on every run, so that updating
  // the record again (as every edit does) leaves it as it is. The unturned
  // key points follow from the datum and the part size (Params(11) by
  // Params(12)), as the layout writes them for one part. A record without a
  // part size still holds its points unturned, with its far corner in
  // Points(3): the size is taken from there and kept, so that the next
  // update starts from the same unturned part.
  const double x0 = record.Points[1].X, y0 = record.Points[1].Y;
  if (record.Params[11] == 0 && record.Params[12] == 0) {
    record.Params[11] = static_cast<float>(record.Points[3].X - x0);
    record.Params[12] = static_cast<float>(record.Points[3].Y - y0);
  }
  const double sx = record.Params[11], sy = record.Params[12];
  if (sx != 0 || sy != 0) {
    const double unturned[5][2] = {{x0, y0 + sy},
                                   {x0 + sx, y0 + sy},
                                   {x0 + sx / 2, y0 + sy / 2},
                                   {x0 + sx, y0 + sy},
                                   {x0 + sx, y0}};
    for (int k = 2; k <= 6; ++k) {
      double x = unturned[k - 2][0], y = unturned[k - 2][1];
      RotatePoint(x0, y0, x, y, record.Params[10]);
      record.Points[k] = {static_cast<float>(x), static_cast<float>(y)};
    }
  }

  Box b{100000, 100000, -10000, -10000};
  for (int k = 1; k <= 6; ++k) b.Take(record.Points[k]);
  b.StoreIn(record.Extents);
  b.StoreIn(record.ToolExtents);
}

}  // namespace core
