// Single-D cut-outs: a circle with one straight flat. Untooled, an arc and
// the flat drawn as profiles; tooled, a single-D tool punches it once from
// inside, any other tool nibbles the arc and the flat.

#include <cmath>

#include "core/Helpers.h"
#include "core/Settings.h"
#include "core/ToolSizes.h"
#include "render/ShapeDrawers.h"
#include "render/ShapePieces.h"

using namespace core;

namespace {

// The outline: the arc runs anticlockwise from the flat's left end L round
// the far side to its right end R, the flat back from R to L.
struct SingleDOutline {
  double Lx = 0, Ly = 0, Rx = 0, Ry = 0;
  double Start = 0, Sweep = 0;
};

SingleDOutline CutSingleD(const EntityRecord& record, bool rounded) {
  const double X = record.Points[4].X, Y = record.Points[4].Y;
  const double r = record.Params[1], H = record.Params[2], theta = record.Params[10];
  // A flat beyond the circle (a height outside 0 to 2r) is taken as
  // touching it, so the shape is drawn as its circle.
  double f = H - r;
  if (std::fabs(f) > std::fabs(r)) f = f < 0 ? -std::fabs(r) : std::fabs(r);
  const double hh = r * r - f * f;
  const double h = hh > 0 ? std::sqrt(hh) : 0.0;
  SingleDOutline o;
  o.Rx = X + h, o.Ry = Y + f;
  o.Lx = X - h, o.Ly = Y + f;
  double length = 0, a = 0, b = 0;
  XYToPolar(o.Lx - X, o.Ly - Y, length, a);
  XYToPolar(o.Rx - X, o.Ry - Y, length, b);
  if (b <= a) b += 360.0;
  o.Sweep = b - a;
  RotatePoint(X, Y, o.Rx, o.Ry, theta);
  RotatePoint(X, Y, o.Lx, o.Ly, theta);
  o.Start = AddAngles(a, theta);
  if (rounded) {
    o.Sweep = Round(o.Sweep, 3);
    o.Start = Round(o.Start, 3);
    o.Rx = Round(o.Rx, 4), o.Ry = Round(o.Ry, 4);
    o.Lx = Round(o.Lx, 4), o.Ly = Round(o.Ly, 4);
  }
  return o;
}

}  // namespace

void DrawSingleDOutline(CanvasWindow window, EntityRecord& record, long colour) {
  const double X = record.Points[4].X, Y = record.Points[4].Y;
  BeginShapeOutline(window, X, Y, colour);
  DrawShapeLead(window, 1, record, colour);
  const SingleDOutline o = CutSingleD(record, /*rounded=*/false);
  DrawOutlineArc(window, X, Y, record.Params[1], o.Start, o.Sweep, colour);
  DrawOutlineSide(window, o.Rx, o.Ry, o.Lx, o.Ly, colour);
  DrawShapeLead(window, 2, record, colour);
  EndShapeOutline(window, X, Y);
}

void DrawSingleDTooled(CanvasWindow window, EntityRecord& record, long colour) {
  const double X = record.Points[4].X, Y = record.Points[4].Y;
  const double r = record.Params[1], p = record.Params[3];
  const std::int16_t s = record.CompSide > 0 ? 1 : -1;
  if (s < 0 && record.Tool.Letter == "G") {
    DrawShapeHit(window, record, X, Y, colour);
    return;
  }
  const double t = core::SecondToolSize(record.Tool);
  const double rho = s < 0 ? r - t / 2.0 : r + t / 2.0;
  if (rho < 0) {
    // A tool wider than the shape cannot run inside it: one centre hit.
    DrawShapeHit(window, record, X, Y, colour);
    return;
  }
  const SingleDOutline o = CutSingleD(record, /*rounded=*/true);
  const std::int16_t endComp = s < 0 ? -1 : 0;

  // No pitch leaves the counts to the tooled pieces' own defaults.
  const double arcLength = 2.0 * kPi * rho * std::fabs(o.Sweep) / 360.0;
  const std::int16_t n = p > 0 ? CountFromQuotient(arcLength / p) : std::int16_t{1};
  EntityRecord arc;
  StartPiece(arc, TypeArcProfile, "Arc Profile");
  double mx = 0, my = 0;
  PolarToXY(r, NormaliseAngle(o.Start + o.Sweep / 2.0), mx, my);
  arc.Points[1] = {static_cast<float>(o.Lx), static_cast<float>(o.Ly)};
  arc.Points[2] = {static_cast<float>(Round(X + mx, 4)), static_cast<float>(Round(Y + my, 4))};
  arc.Points[3] = {static_cast<float>(o.Rx), static_cast<float>(o.Ry)};
  arc.Points[4] = record.Points[4];
  arc.Params[1] = static_cast<float>(r);
  arc.Params[10] = static_cast<float>(o.Start);
  arc.Params[11] = static_cast<float>(o.Sweep);
  arc.Params[12] = static_cast<float>(Round(PitchOf(o.Sweep, n), 3));
  arc.IntParams[1] = n;
  arc.CompSide = s;
  arc.EndComp = endComp;
  CopyToolingBlock(record.Tool, arc.Tool);
  DrawPiece(window, arc, PieceDrawer::ArcPattern, colour);

  double length = 0, direction = 0;
  XYToPolar(o.Lx - o.Rx, o.Ly - o.Ry, length, direction);
  length = Round(length, 4);
  const double w = p > 0 ? std::trunc(length / p) : 0.0;
  EntityRecord flat;
  StartPiece(flat, TypeLineProfile, "Line Profile");
  flat.Points[1] = {static_cast<float>(o.Rx), static_cast<float>(o.Ry)};
  flat.Points[2] = {static_cast<float>((o.Lx + o.Rx) / 2.0), static_cast<float>((o.Ly + o.Ry) / 2.0)};
  flat.Points[3] = {static_cast<float>(o.Lx), static_cast<float>(o.Ly)};
  flat.Params[1] = flat.Params[5] = static_cast<float>(length);
  flat.Params[2] = static_cast<float>(w > 0 ? length / w : 0.0);
  flat.Params[10] = static_cast<float>(Round(direction, 3));
  flat.IntParams[1] = CountFromQuotient(w);
  flat.CompSide = Machine.Quadrant == 1 ? s : static_cast<std::int16_t>(-s);
  flat.EndComp = endComp;
  CopyToolingBlock(record.Tool, flat.Tool);
  DrawPiece(window, flat, PieceDrawer::LinePattern, colour);
}
