// Circle and double-D cut-outs. A tooled circle is one hit at its centre
// when the tool fills it, else rings of hits: those that punch the inside
// out to scrap, then the ring on the circle its tool centre runs on. A
// double-D is two flats and two arcs, drawn as profiles when untooled and
// nibbled as line and arc patterns when tooled.

#include <cmath>

#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "core/ToolSizes.h"
#include "render/EntityDrawers.h"
#include "render/ShapeDrawers.h"
#include "render/ShapePieces.h"

using namespace core;

namespace {

// A ring of n hits of the circle's tool about its centre, the first at the
// angle, the last falling on the first.
void DrawRing(CanvasWindow window, const EntityRecord& circle, double radius, double first, std::int16_t n,
              std::int16_t turnFlag, long colour) {
  EntityRecord ring;
  StartPiece(ring, TypeArcPattern, "Arc Pattern");
  ring.Points[4] = circle.Points[4];
  ring.Params[1] = static_cast<float>(radius);
  ring.Params[3] = circle.Params[3];
  ring.Params[10] = static_cast<float>(first);
  ring.Params[11] = 360;
  ring.Params[12] = static_cast<float>(PitchOf(360.0, n));
  ring.IntParams[1] = n;
  ring.IntParams[2] = turnFlag;
  CopyToolingBlock(circle.Tool, ring.Tool);
  if (ShapePieces.Before) ShapePieces.Before(ring);
  UpdateEntity(ring);
  // Drawn as a tooled arc: the first- and last-hit colours of an arc
  // pattern never mark the hits of a shape.
  ring.Type = TypeArcProfile;
  DrawArcPattern(window, ring, colour);
}

// The outline of a double-D: flat 1, arc 1, flat 2, arc 2, traversed
// anticlockwise and turned by the shape's angle.
struct DoubleDOutline {
  double FlatX1[3], FlatY1[3], FlatX2[3], FlatY2[3];  // [1], [2]
  double Start[3], Sweep[3];                          // arcs [1], [2]
};

DoubleDOutline CutDoubleD(const EntityRecord& r, bool rounded) {
  const double cx = r.Points[4].X, cy = r.Points[4].Y;
  const double R = r.Params[1];
  // Flats farther apart than the diameter would not meet the circle: they
  // are taken as touching it, and the shape is drawn as its circle.
  double half = r.Params[2] / 2.0;
  if (std::fabs(half) > std::fabs(R)) half = half < 0 ? -std::fabs(R) : std::fabs(R);
  const double hh = R * R - half * half;
  const double h = hh > 0 ? std::sqrt(hh) : 0.0;
  const double A = r.Params[10];

  DoubleDOutline o{};
  o.FlatX1[1] = cx - h, o.FlatY1[1] = cy - half, o.FlatX2[1] = cx + h, o.FlatY2[1] = cy - half;
  o.FlatX1[2] = cx + h, o.FlatY1[2] = cy + half, o.FlatX2[2] = cx - h, o.FlatY2[2] = cy + half;
  for (int i = 1; i <= 2; ++i) {
    const int next = i == 1 ? 2 : 1;
    double length = 0, s = 0, e = 0;
    XYToPolar(o.FlatX2[i] - cx, o.FlatY2[i] - cy, length, s);
    XYToPolar(o.FlatX1[next] - cx, o.FlatY1[next] - cy, length, e);
    if (e <= s) e += 360.0;
    o.Start[i] = s;
    o.Sweep[i] = rounded ? Round(e - s, 3) : e - s;
  }
  for (int i = 1; i <= 2; ++i) {
    RotatePoint(cx, cy, o.FlatX1[i], o.FlatY1[i], A);
    RotatePoint(cx, cy, o.FlatX2[i], o.FlatY2[i], A);
    o.Start[i] = AddAngles(o.Start[i], A);
    if (rounded) {
      o.FlatX1[i] = Round(o.FlatX1[i], 4), o.FlatY1[i] = Round(o.FlatY1[i], 4);
      o.FlatX2[i] = Round(o.FlatX2[i], 4), o.FlatY2[i] = Round(o.FlatY2[i], 4);
      o.Start[i] = Round(o.Start[i], 3);
    }
  }
  return o;
}

}  // namespace

void DrawCircleNibble(CanvasWindow window, EntityRecord& record, long colour) {
  const double cx = record.Points[4].X, cy = record.Points[4].Y;
  const double R = record.Params[1];
  const double p = record.Params[3];
  const double A0 = record.Params[10];
  const double r = record.Tool.Sizes[1] / 2.0;
  const std::int16_t k = record.Tool.Letter == "A" ? std::int16_t{0} : record.IntParams[2];
  const bool inside = record.CompSide <= 0;

  if (inside) {
    const std::int16_t m = p > 0 ? CountFromQuotient(Round((R - r) * 2.0 * kPi / p, 4)) : std::int16_t{1};
    if (r == R || m < 2) {
      DrawShapeHit(window, record, cx, cy, colour);
      return;
    }
  } else if (!(p > 0)) {
    // No pitch to nibble the ring with: the circle's outline.
    DrawOutlineArc(window, cx, cy, R, A0, 360.0, colour);
    return;
  }

  const double rho = inside ? R - r : R + r;
  if (inside && record.IntParams[3] != 0) {
    DrawShapeHit(window, record, cx, cy, colour);
    // A tool of no size would never reach the outline ring.
    if (r > 0) {
      for (double t = 1.5 * r; t < rho - r / 2.0; t += 1.5 * r) {
        const std::int16_t n = CountFromQuotient(t * 2.0 * kPi / r);
        DrawRing(window, record, t, 0.0, n, k, colour);
      }
    }
  }
  DrawRing(window, record, rho, A0, CountFromQuotient(rho * 2.0 * kPi / p), k, colour);
}

void DrawDoubleDProfile(CanvasWindow window, EntityRecord& record, long colour) {
  const double cx = record.Points[4].X, cy = record.Points[4].Y;
  BeginShapeOutline(window, cx, cy, colour);
  DrawShapeLead(window, 1, record, colour);
  const DoubleDOutline o = CutDoubleD(record, /*rounded=*/false);
  for (int i = 1; i <= 2; ++i) {
    DrawOutlineSide(window, o.FlatX1[i], o.FlatY1[i], o.FlatX2[i], o.FlatY2[i], colour);
    DrawOutlineArc(window, cx, cy, record.Params[1], o.Start[i], o.Sweep[i], colour);
  }
  DrawShapeLead(window, 2, record, colour);
  EndShapeOutline(window, cx, cy);
}

void DrawDoubleDNibble(CanvasWindow window, EntityRecord& record, long colour) {
  const double cx = record.Points[4].X, cy = record.Points[4].Y;
  const double R = record.Params[1];
  const double p = record.Params[3];
  const double w = core::SecondToolSize(record.Tool);
  const bool outside = record.CompSide > 0;
  const std::int16_t b = outside ? 1 : -1;
  const std::int16_t q = Machine.Quadrant == 1 ? 1 : -1;
  const DoubleDOutline o = CutDoubleD(record, /*rounded=*/true);

  if (!outside && record.Tool.Letter == "H") {
    DrawShapeHit(window, record, cx, cy, colour);
    return;
  }
  const double rho = outside ? R + w / 2.0 : R - w / 2.0;
  if (rho < 0) {
    // A tool wider than the shape cannot run inside it: one centre hit.
    DrawShapeHit(window, record, cx, cy, colour);
    return;
  }

  // Counts from arc 1 and flat 1, used for both; no pitch leaves them to
  // the tooled pieces' own defaults.
  std::int16_t arcCount = 1, flatCount = 1;
  double arcPitch = 0, flatPitch = 0;
  double flatLength = 0, flatDirection = 0;
  XYToPolar(o.FlatX2[1] - o.FlatX1[1], o.FlatY2[1] - o.FlatY1[1], flatLength, flatDirection);
  flatLength = Round(flatLength, 4);
  if (p > 0) {
    const double d1 = std::fabs(o.Sweep[1]);
    const double arcLength = d1 > 0 ? (rho * 2.0 * kPi) / (360.0 / d1) : 0.0;
    arcCount = CountFromQuotient(outside ? Round(arcLength / p, 4) : arcLength / p);
    arcPitch = Round(PitchOf(o.Sweep[1], arcCount), 3);
    flatCount = CountFromQuotient(outside ? Round(flatLength / p, 4) : std::trunc(flatLength / p));
    flatPitch = PitchOf(flatLength, flatCount);
  }
  const std::int16_t endComp = outside ? 0 : -1;

  for (int i = 1; i <= 2; ++i) {
    EntityRecord flat;
    StartPiece(flat, TypeLineProfile, "Line Profile");
    flat.Points[1] = {static_cast<float>(o.FlatX1[i]), static_cast<float>(o.FlatY1[i])};
    flat.Points[3] = {static_cast<float>(o.FlatX2[i]), static_cast<float>(o.FlatY2[i])};
    flat.Points[2] = {static_cast<float>((o.FlatX1[i] + o.FlatX2[i]) / 2.0),
                      static_cast<float>((o.FlatY1[i] + o.FlatY2[i]) / 2.0)};
    double length = 0, direction = 0;
    XYToPolar(o.FlatX2[i] - o.FlatX1[i], o.FlatY2[i] - o.FlatY1[i], length, direction);
    flat.Params[1] = flat.Params[5] = static_cast<float>(Round(length, 4));
    flat.Params[10] = static_cast<float>(Round(direction, 3));
    flat.Params[2] = static_cast<float>(flatPitch);
    flat.IntParams[1] = flatCount;
    flat.CompSide = static_cast<std::int16_t>(b * q);
    flat.EndComp = endComp;
    CopyToolingBlock(record.Tool, flat.Tool);
    DrawPiece(window, flat, PieceDrawer::LinePattern, colour);

    const int next = i == 1 ? 2 : 1;
    EntityRecord arc;
    StartPiece(arc, TypeArcProfile, "Arc Profile");
    arc.Points[1] = flat.Points[3];
    arc.Points[3] = {static_cast<float>(o.FlatX1[next]), static_cast<float>(o.FlatY1[next])};
    arc.Points[4] = record.Points[4];
    double mx = 0, my = 0;
    PolarToXY(R, NormaliseAngle(o.Start[i] + o.Sweep[i] / 2.0), mx, my);
    arc.Points[2] = {static_cast<float>(Round(cx + mx, 4)), static_cast<float>(Round(cy + my, 4))};
    arc.Params[1] = static_cast<float>(R);
    arc.Params[10] = static_cast<float>(o.Start[i]);
    arc.Params[11] = static_cast<float>(o.Sweep[i]);
    arc.Params[12] = static_cast<float>(arcPitch);
    arc.IntParams[1] = arcCount;
    arc.CompSide = b;
    arc.EndComp = endComp;
    CopyToolingBlock(record.Tool, arc.Tool);
    DrawPiece(window, arc, PieceDrawer::ArcPattern, colour);
  }
}
