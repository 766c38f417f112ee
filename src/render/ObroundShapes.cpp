// Obround cut-outs: a slot of two straight sides joined by half circles.
// Untooled, its four pieces are drawn as profiles; tooled, an obround tool
// of the slot's length punches it once, another tool as narrow as the slot
// punches a row along its axis, and any other tool nibbles the outline, with
// a row along the middle when the sides' hits leave a strip between them.

#include <cmath>

#include "core/Helpers.h"
#include "core/Settings.h"
#include "core/ToolSizes.h"
#include "render/ShapeDrawers.h"
#include "render/ShapePieces.h"

using namespace core;

namespace {

int SignOf(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

struct Point {
  double X = 0, Y = 0;
};

Point Rounded4(double x, double y) { return {Round(x, 4), Round(y, 4)}; }

Point Offset(const Point& from, double length, double angle) {
  double dx = 0, dy = 0;
  PolarToXY(length, angle, dx, dy);
  return Rounded4(from.X + dx, from.Y + dy);
}

PointXY Stored(const Point& p) { return {static_cast<float>(p.X), static_cast<float>(p.Y)}; }

// A tooled row of hits along a line, from start to end.
void DrawRow(CanvasWindow window, const EntityRecord& shape, const Point& start, const Point& end, double length,
             double pitch, double straight, double direction, std::int16_t count, std::int16_t endComp,
             long colour) {
  EntityRecord row;
  StartPiece(row, TypeLineProfile, "Line Profile");
  row.Points[1] = Stored(start);
  row.Points[3] = Stored(end);
  row.Params[1] = static_cast<float>(length);
  row.Params[2] = static_cast<float>(pitch);
  row.Params[5] = static_cast<float>(straight);
  row.Params[10] = static_cast<float>(direction);
  row.IntParams[1] = count;
  row.EndComp = endComp;
  CopyToolingBlock(shape.Tool, row.Tool);
  DrawPiece(window, row, PieceDrawer::LinePattern, colour);
}

}  // namespace

void DrawObroundProfile(CanvasWindow window, EntityRecord& record, long colour) {
  const double cx = record.Points[4].X, cy = record.Points[4].Y;
  const double L = record.Params[1], H = record.Params[2], A = record.Params[10];
  BeginShapeOutline(window, cx, cy, colour);
  DrawShapeLead(window, 1, record, colour);

  const bool sameSign = SignOf(L) == SignOf(H);
  const double D = Round(sameSign ? L - H : L + H, 3);
  const double sweep = sameSign ? 180.0 : -180.0;
  const double radius = std::fabs(H / 2.0);
  double dx = 0, dy = 0;

  // The end of a side is taken as a record holds it.
  PolarToXY(D, A, dx, dy);
  const float e1x = static_cast<float>(record.Points[1].X + dx), e1y = static_cast<float>(record.Points[1].Y + dy);
  DrawOutlineSide(window, record.Points[1].X, record.Points[1].Y, e1x, e1y, colour);
  PolarToXY(H / 2.0, A + 90.0, dx, dy);
  DrawOutlineArc(window, e1x + dx, e1y + dy, radius, NormaliseAngle(A - 90.0), sweep, colour);

  PolarToXY(D, A + 180.0, dx, dy);
  const float e2x = static_cast<float>(record.Points[2].X + dx), e2y = static_cast<float>(record.Points[2].Y + dy);
  DrawOutlineSide(window, record.Points[2].X, record.Points[2].Y, e2x, e2y, colour);
  PolarToXY(H / 2.0, A - 90.0, dx, dy);
  DrawOutlineArc(window, e2x + dx, e2y + dy, radius, NormaliseAngle(A + 90.0), sweep, colour);

  DrawShapeLead(window, 2, record, colour);
  EndShapeOutline(window, cx, cy);
}

void DrawObroundNibble(CanvasWindow window, EntityRecord& record, long colour) {
  const Point c{record.Points[4].X, record.Points[4].Y};
  const double L = record.Params[1], H = record.Params[2], p = record.Params[3];
  const double S = record.Params[5], A = record.Params[10];
  const double w = core::SecondToolSize(record.Tool);
  const bool outside = record.CompSide > 0;

  // The outline: sides from c1 to e1 and from c2 to e2, arcs about the
  // midpoints of their ends.
  double rho0 = 0, theta0 = 0;
  XYToPolar(S / 2.0, H / 2.0, rho0, theta0);
  Point sideStart[3], sideEnd[3], arcCentre[3];
  sideStart[1] = Offset(c, rho0, theta0 + 180.0 + A);
  sideEnd[1] = Offset(sideStart[1], S, A);
  sideStart[2] = Offset(sideEnd[1], H, A + 90.0);
  sideEnd[2] = Offset(sideStart[2], S, A + 180.0);
  const double a = std::fabs(H / 2.0);
  arcCentre[1] = Rounded4((sideEnd[1].X + sideStart[2].X) / 2.0, (sideEnd[1].Y + sideStart[2].Y) / 2.0);
  arcCentre[2] = Rounded4((sideEnd[2].X + sideStart[1].X) / 2.0, (sideEnd[2].Y + sideStart[1].Y) / 2.0);
  double arcStart[3];
  for (int i = 1; i <= 2; ++i) {
    double length = 0;
    XYToPolar(sideEnd[i].X - arcCentre[i].X, sideEnd[i].Y - arcCentre[i].Y, length, arcStart[i]);
    arcStart[i] = Round(arcStart[i], 3);
  }
  const double d = (S > 0) == (H > 0) ? 180.0 : -180.0;
  const int delta = d > 0 ? 1 : -1;
  const int b = outside ? 1 : -1;
  const int q = Machine.Quadrant == 1 ? 1 : -1;

  // Counts, once for both sides and both arcs; no pitch leaves them to the
  // tooled pieces' own defaults.
  std::int16_t sideCount = 1, arcCount = 1;
  double sidePitch = 0, arcPitch = 0;
  const double rho = outside ? a + w / 2.0 : a - w / 2.0;
  if (p > 0) {
    sideCount = CountFromQuotient(std::trunc(S / p));
    sidePitch = PitchOf(S, sideCount);
    arcCount = CountFromQuotient((rho * 2.0 * kPi) / (360.0 / std::fabs(d)) / p);
    arcPitch = Round(PitchOf(d, arcCount), 3);
  }

  if (!outside) {
    if (record.Tool.Letter == "F" && record.Tool.Sizes[1] == record.Params[1]) {
      DrawShapeHit(window, record, c.X, c.Y, colour);
      return;
    }
    if (record.Tool.Letter == "F" || w == H) {
      double dx = 0, dy = 0, ex = 0, ey = 0;
      PolarToXY(L / 2.0, A + 180.0, dx, dy);
      PolarToXY(L / 2.0, A, ex, ey);
      DrawRow(window, record, {c.X + dx, c.Y + dy}, {c.X + ex, c.Y + ey}, L, record.Params[3], S, A,
              record.IntParams[1], -1, colour);
      return;
    }
    if (rho < 0) {
      // A tool wider than the slot cannot run inside it: one centre hit.
      DrawShapeHit(window, record, c.X, c.Y, colour);
      return;
    }
    if (H / 3.0 < w && w < H / 2.0) {
      double dx = 0, dy = 0, ex = 0, ey = 0;
      PolarToXY(S / 2.0, A, dx, dy);
      PolarToXY(S / 2.0, A + 180.0, ex, ey);
      DrawRow(window, record, {c.X + dx, c.Y + dy}, {c.X + ex, c.Y + ey}, S, sidePitch, S,
              NormaliseAngle(A + 180.0), sideCount, 0, colour);
    }
  }

  for (int i = 1; i <= 2; ++i) {
    EntityRecord side;
    StartPiece(side, TypeLineProfile, "Line Profile");
    side.Points[1] = Stored(sideStart[i]);
    side.Points[3] = Stored(sideEnd[i]);
    double length = 0, direction = 0;
    XYToPolar(sideEnd[i].X - sideStart[i].X, sideEnd[i].Y - sideStart[i].Y, length, direction);
    side.Params[1] = static_cast<float>(Round(length, 4));
    side.Params[10] = static_cast<float>(Round(direction, 3));
    side.Params[2] = static_cast<float>(sidePitch);
    side.Params[5] = static_cast<float>(S);
    side.IntParams[1] = sideCount;
    side.CompSide = static_cast<std::int16_t>(b * delta * q);
    CopyToolingBlock(record.Tool, side.Tool);
    DrawPiece(window, side, PieceDrawer::LinePattern, colour);

    const int next = i == 1 ? 2 : 1;
    EntityRecord arc;
    StartPiece(arc, TypeArcProfile, "Arc Profile");
    arc.Points[1] = Stored(sideEnd[i]);
    arc.Points[3] = Stored(sideStart[next]);
    arc.Points[4] = Stored(arcCentre[i]);
    arc.Points[2] = Stored(Offset(arcCentre[i], a, NormaliseAngle(arcStart[i] + d / 2.0)));
    arc.Params[1] = static_cast<float>(a);
    arc.Params[10] = static_cast<float>(arcStart[i]);
    arc.Params[11] = static_cast<float>(d);
    arc.Params[12] = static_cast<float>(arcPitch);
    arc.IntParams[1] = arcCount;
    arc.CompSide = static_cast<std::int16_t>(b);
    CopyToolingBlock(record.Tool, arc.Tool);
    DrawPiece(window, arc, PieceDrawer::ArcPattern, colour);
  }
}
