// Rad-rect cut-outs: a rectangle with four equal corner arcs. The picker
// chooses by the tooling: the outline as profiles; nibbling along the
// outline from outside with any tool, or from inside with a round tool;
// punching the inside to scrap, or nibbling it from inside, with a
// rad-square or rad-rect tool kept at its angle or turned to each side.

#include <cmath>

#include "core/Helpers.h"
#include "core/Settings.h"
#include "core/ToolSizes.h"
#include "render/DrawEntity.h"
#include "render/ShapeDrawers.h"
#include "render/ShapePieces.h"

using namespace core;

namespace {

// The outline: side i runs from its start to its end, corner i from the end
// of side i to the start of the next; all turned by the shape's angle.
struct RadRectOutline {
  double SideX1[5], SideY1[5], SideX2[5], SideY2[5];
  double CornerX[5], CornerY[5], CornerStart[5];
  double Sweep = 90;
};

RadRectOutline CutRadRect(const EntityRecord& r) {
  const double cx = r.Points[4].X, cy = r.Points[4].Y;
  const double X = r.Params[1], Y = r.Params[2], R = r.Params[3], A = r.Params[10];
  const double hx = X / 2.0, hy = Y / 2.0;
  const double rx = X < 0 ? -R : R, ry = Y < 0 ? -R : R;
  RadRectOutline o{};
  const double sides[5][4] = {{0, 0, 0, 0},
                              {cx - hx + rx, cy - hy, cx + hx - rx, cy - hy},
                              {cx + hx, cy - hy + ry, cx + hx, cy + hy - ry},
                              {cx + hx - rx, cy + hy, cx - hx + rx, cy + hy},
                              {cx - hx, cy + hy - ry, cx - hx, cy - hy + ry}};
  const double corners[5][2] = {{0, 0},
                                {cx + hx - rx, cy - hy + ry},
                                {cx + hx - rx, cy + hy - ry},
                                {cx - hx + rx, cy + hy - ry},
                                {cx - hx + rx, cy - hy + ry}};
  // Start angles of corners 1 to 4 and the sweep, by the signs of X and Y.
  struct AngleRow {
    double Start[5];
    double Sweep;
  };
  static const AngleRow kAngles[4] = {
      {{0, 270, 0, 90, 180}, 90},    // X > 0, Y > 0
      {{0, 90, 0, 270, 180}, -90},   // X > 0, Y <= 0
      {{0, 270, 180, 90, 0}, -90},   // X <= 0, Y > 0
      {{0, 90, 180, 270, 0}, 90},    // X <= 0, Y <= 0
  };
  const AngleRow& row = kAngles[(X > 0 ? 0 : 2) + (Y > 0 ? 0 : 1)];
  o.Sweep = row.Sweep;
  for (int i = 1; i <= 4; ++i) {
    o.SideX1[i] = sides[i][0], o.SideY1[i] = sides[i][1];
    o.SideX2[i] = sides[i][2], o.SideY2[i] = sides[i][3];
    o.CornerX[i] = corners[i][0], o.CornerY[i] = corners[i][1];
    RotatePoint(cx, cy, o.SideX1[i], o.SideY1[i], A);
    RotatePoint(cx, cy, o.SideX2[i], o.SideY2[i], A);
    RotatePoint(cx, cy, o.CornerX[i], o.CornerY[i], A);
    o.CornerStart[i] = AddAngles(row.Start[i], A);
  }
  return o;
}

// Side i as a tooled Line Profile nibbled with the shape's tool.
void DrawNibbledSide(CanvasWindow window, const EntityRecord& r, const RadRectOutline& o, int i, long colour) {
  const double P = r.Params[4];
  double length = 0, direction = 0;
  XYToPolar(o.SideX2[i] - o.SideX1[i], o.SideY2[i] - o.SideY1[i], length, direction);
  length = Round(length, 4);
  const std::int16_t count = P > 0 ? CountFromQuotient(length / P) : std::int16_t{1};
  const int d = o.Sweep > 0 ? 1 : -1;
  const int q = Machine.Quadrant == 1 ? 1 : -1;

  EntityRecord side;
  StartPiece(side, TypeLineProfile, "Line Profile");
  side.Points[1] = {static_cast<float>(o.SideX1[i]), static_cast<float>(o.SideY1[i])};
  side.Points[3] = {static_cast<float>(o.SideX2[i]), static_cast<float>(o.SideY2[i])};
  side.Params[1] = side.Params[5] = static_cast<float>(length);
  side.Params[2] = static_cast<float>(PitchOf(length, count));
  side.Params[10] = static_cast<float>(Round(direction, 3));
  side.IntParams[1] = count;
  side.CompSide = static_cast<std::int16_t>(r.CompSide * d * q);
  CopyToolingBlock(r.Tool, side.Tool);
  DrawPiece(window, side, PieceDrawer::LinePattern, colour);
}

// Corner count and angular pitch for the tool centre on radius rho.
struct CornerCount {
  std::int16_t Count = 1;
  double Pitch = 0;
};

CornerCount CornerCountOf(const EntityRecord& r, const RadRectOutline& o, double rho) {
  const double P = r.Params[4];
  CornerCount c;
  if (!(P > 0)) return c;
  const double arc = (2.0 * rho * kPi) / (360.0 / std::fabs(o.Sweep));
  c.Count = CountFromQuotient(arc / P);
  c.Pitch = Round(PitchOf(o.Sweep, c.Count), 3);
  return c;
}

void DrawNibbledCorner(CanvasWindow window, const EntityRecord& r, const RadRectOutline& o, int i,
                       const CornerCount& c, long colour) {
  EntityRecord corner;
  StartPiece(corner, TypeArcProfile, "Arc Profile");
  corner.Points[4] = {static_cast<float>(o.CornerX[i]), static_cast<float>(o.CornerY[i])};
  corner.Params[1] = r.Params[3];
  corner.Params[10] = static_cast<float>(o.CornerStart[i]);
  corner.Params[11] = static_cast<float>(o.Sweep);
  corner.Params[12] = static_cast<float>(c.Pitch);
  corner.IntParams[1] = c.Count;
  corner.CompSide = r.CompSide;
  CopyToolingBlock(r.Tool, corner.Tool);
  DrawPiece(window, corner, PieceDrawer::ArcPattern, colour);
}

void DrawRadRectProfile(CanvasWindow window, EntityRecord& r, long colour) {
  const double cx = r.Points[4].X, cy = r.Points[4].Y;
  BeginShapeOutline(window, cx, cy, colour);
  DrawShapeLead(window, 1, r, colour);
  const RadRectOutline o = CutRadRect(r);
  for (int i = 1; i <= 4; ++i) {
    DrawOutlineSide(window, o.SideX1[i], o.SideY1[i], o.SideX2[i], o.SideY2[i], colour);
    DrawOutlineArc(window, o.CornerX[i], o.CornerY[i], r.Params[3], o.CornerStart[i], o.Sweep, colour);
  }
  DrawShapeLead(window, 2, r, colour);
  EndShapeOutline(window, cx, cy);
}

void DrawRadRectOutsideNibble(CanvasWindow window, EntityRecord& r, long colour) {
  const RadRectOutline o = CutRadRect(r);
  const CornerCount c = CornerCountOf(r, o, r.Params[3] + core::SecondToolSize(r.Tool) / 2.0);
  for (int i = 1; i <= 4; ++i) {
    DrawNibbledSide(window, r, o, i, colour);
    DrawNibbledCorner(window, r, o, i, c, colour);
  }
}

void DrawRadRectRoundToolNibble(CanvasWindow window, EntityRecord& r, long colour) {
  const RadRectOutline o = CutRadRect(r);
  const double h = core::SecondToolSize(r.Tool) / 2.0;
  for (int i = 1; i <= 4; ++i) DrawNibbledSide(window, r, o, i, colour);
  if (!(r.Params[3] > h + 0.1)) return;
  const CornerCount c = CornerCountOf(r, o, r.Params[3] - h);
  for (int i = 1; i <= 4; ++i) DrawNibbledCorner(window, r, o, i, c, colour);
}

// ---- Rad-square and rad-rect tools inside the shape ----

// The tool's extents along the shape's X axis (u) and Y axis (v): its
// sizes by the angle it stands at against the shape's; 0 and 0 when it
// stands at none of the shape's four axis directions.
void ToolExtentsOnShape(const EntityRecord& r, double& sX, double& sY) {
  const double tau = Round3Angle(static_cast<double>(r.Tool.ToolAngle) + r.Tool.IndexAngle);
  sX = sY = 0;
  for (int k = 0; k < 4; ++k) {
    if (tau != Round3Angle(r.Params[10] + k * 90.0)) continue;
    if (k % 2 == 0) {
      sX = r.Tool.Sizes[1], sY = core::SecondToolSize(r.Tool);
    } else {
      sX = core::SecondToolSize(r.Tool), sY = r.Tool.Sizes[1];
    }
    return;
  }
}

// A tooled row of hits through the centre with end compensation: from half
// the span behind the centre to half the span ahead along the angle.
void DrawCentreRow(CanvasWindow window, const EntityRecord& r, double span, double angle, long colour) {
  const double cx = r.Points[4].X, cy = r.Points[4].Y;
  double dx = 0, dy = 0;
  EntityRecord row;
  StartPiece(row, TypeLineProfile, "Line Profile");
  PolarToXY(span / 2.0, angle + 180.0, dx, dy);
  row.Points[1] = {static_cast<float>(cx + dx), static_cast<float>(cy + dy)};
  PolarToXY(span / 2.0, angle, dx, dy);
  row.Points[3] = {static_cast<float>(cx + dx), static_cast<float>(cy + dy)};
  row.Params[1] = static_cast<float>(span);
  row.Params[10] = static_cast<float>(NormaliseAngle(angle));
  row.EndComp = -1;
  CopyToolingBlock(r.Tool, row.Tool);
  DrawPiece(window, row, PieceDrawer::LinePattern, colour);
}

// The number of hits that cover a straight length with a tool edge, the
// quotient rounded up; 0 when the edge is not positive.
double CoverCount(double length, double edge) {
  if (!(edge > 0)) return 0;
  const double k = length / edge;
  return std::floor(k) == k ? k : std::floor(k) + 1.0;
}

// A grid of more hits than this comes only from a corrupt record; the
// outline is drawn instead so that the redraw goes on.
constexpr double kMostGridHits = 1.0e6;

void DrawRadRectScrap(CanvasWindow window, EntityRecord& r, long colour) {
  const double cx = r.Points[4].X, cy = r.Points[4].Y;
  double P1 = r.Params[1], P2 = r.Params[2];
  const double theta = r.Params[10];
  const double rt = r.Tool.Sizes[4];
  double sX = 0, sY = 0;
  ToolExtentsOnShape(r, sX, sY);

  const bool coversX = sX >= std::fabs(P1), coversY = sY >= std::fabs(P2);
  if (coversX && coversY) {
    DrawShapeHit(window, r, cx, cy, colour);
    return;
  }
  if (coversX) {
    // A row along the shape's Y axis, from edge to edge.
    double t = theta;
    if (P2 < 0) P2 = -P2, t = NormaliseAngle(theta + 180.0);
    DrawCentreRow(window, r, P2, t + 90.0, colour);
    return;
  }
  if (coversY) {
    double t = theta;
    if (P1 < 0) P1 = -P1, t = NormaliseAngle(theta + 180.0);
    DrawCentreRow(window, r, P1, t, colour);
    return;
  }
  const double nX = CoverCount(std::fabs(P1) - 2.0 * rt, sX - 2.0 * rt);
  const double nY = CoverCount(std::fabs(P2) - 2.0 * rt, sY - 2.0 * rt);
  if (nX < 2 || nY < 2 || nX * nY > kMostGridHits) {
    // A tool that stands at none of the shape's axes, or has no straight
    // edge, cannot fill it: the outline.
    DrawRadRectProfile(window, r, colour);
    return;
  }
  const double sXs = P1 < 0 ? -sX : sX, sYs = P2 < 0 ? -sY : sY;
  const double dX = (P1 - sXs) / (nX - 1), dY = (P2 - sYs) / (nY - 1);
  double gx = 0, gy = 0, vx = 0, vy = 0;
  PolarToXY((P1 - sXs) / 2.0, theta + 180.0, gx, gy);
  PolarToXY((P2 - sYs) / 2.0, theta - 90.0, vx, vy);

  EntityRecord grid;
  StartPiece(grid, TypeGridPattern, "Grid Pattern");
  grid.Points[1] = {static_cast<float>(cx + gx + vx), static_cast<float>(cy + gy + vy)};
  grid.Params[1] = static_cast<float>((nX - 1) * dX);
  grid.Params[2] = static_cast<float>(dX);
  grid.Params[3] = static_cast<float>((nY - 1) * dY);
  grid.Params[4] = static_cast<float>(dY);
  grid.Params[10] = static_cast<float>(theta);
  grid.IntParams[1] = static_cast<std::int16_t>(nX);
  grid.IntParams[2] = static_cast<std::int16_t>(nY);
  CopyToolingBlock(r.Tool, grid.Tool);
  DrawPiece(window, grid, PieceDrawer::GridPattern, colour);
}

// The four side lines of the inside variants; sides 1 and 3 shortened at
// each end by the corner hits' straight edge eX (signed with the length).
void DrawInsideSides(CanvasWindow window, const EntityRecord& r, double eX, bool turnToSide, long colour) {
  const double X = r.Points[4].X, Y = r.Points[4].Y;
  const double P1 = r.Params[1], P2 = r.Params[2];
  const double e = P1 < 0 ? -eX : eX;
  const double sides[5][4] = {{0, 0, 0, 0},
                              {X - P1 / 2 + e, Y - P2 / 2, X + P1 / 2 - e, Y - P2 / 2},
                              {X + P1 / 2, Y - P2 / 2, X + P1 / 2, Y + P2 / 2},
                              {X + P1 / 2 - e, Y + P2 / 2, X - P1 / 2 + e, Y + P2 / 2},
                              {X - P1 / 2, Y + P2 / 2, X - P1 / 2, Y - P2 / 2}};
  const bool sameSigns = (P1 > 0) == (P2 > 0);
  const std::int16_t b = (sameSigns == (Machine.Quadrant == 1)) ? std::int16_t{-1} : std::int16_t{1};
  for (int i = 1; i <= 4; ++i) {
    double sx = sides[i][0], sy = sides[i][1], ex = sides[i][2], ey = sides[i][3];
    RotatePoint(X, Y, sx, sy, r.Params[10]);
    RotatePoint(X, Y, ex, ey, r.Params[10]);
    double length = 0, direction = 0;
    XYToPolar(ex - sx, ey - sy, length, direction);
    EntityRecord side;
    StartPiece(side, TypeLineProfile, "Line Profile");
    side.StatusCode = r.StatusCode;
    side.Points[1] = {static_cast<float>(sx), static_cast<float>(sy)};
    side.Points[2] = {static_cast<float>((sx + ex) / 2.0), static_cast<float>((sy + ey) / 2.0)};
    side.Points[3] = {static_cast<float>(ex), static_cast<float>(ey)};
    side.Params[1] = static_cast<float>(Round(length, 4));
    side.Params[10] = static_cast<float>(Round(direction, 3));
    side.CompSide = b;
    side.EndComp = -1;
    CopyToolingBlock(r.Tool, side.Tool);
    if (turnToSide)
      side.Tool.IndexAngle = static_cast<float>(NormaliseAngle(side.Params[10] - static_cast<double>(r.Tool.ToolAngle)));
    DrawPiece(window, side, PieceDrawer::LinePattern, colour);
  }
}

void DrawRadRectInside(CanvasWindow window, EntityRecord& r, long colour) {
  double sX = 0, sY = 0;
  ToolExtentsOnShape(r, sX, sY);
  if (sX > std::fabs(r.Params[1]) || sY > std::fabs(r.Params[2])) {
    // A tool larger than the shape cannot run inside it: one centre hit.
    DrawShapeHit(window, r, r.Points[4].X, r.Points[4].Y, colour);
    return;
  }
  DrawInsideSides(window, r, sX - 2.0 * r.Tool.Sizes[4], /*turnToSide=*/false, colour);
}

void DrawRadRectInsideIndexed(CanvasWindow window, EntityRecord& r, long colour) {
  const double width = core::SecondToolSize(r.Tool);
  if (width > std::fabs(r.Params[1]) || width > std::fabs(r.Params[2])) {
    DrawShapeHit(window, r, r.Points[4].X, r.Points[4].Y, colour);
    return;
  }
  DrawInsideSides(window, r, width - 2.0 * r.Tool.Sizes[4], /*turnToSide=*/true, colour);
}

}  // namespace

void DrawRadRect(CanvasWindow window, EntityRecord& record, long colour) {
  if (!IsDrawnTooled(record)) {
    DrawRadRectProfile(window, record, colour);
    return;
  }
  const bool scrap = record.IntParams[1] != 0;
  if (record.CompSide > 0) {
    DrawRadRectOutsideNibble(window, record, colour);
  } else if (record.Tool.Letter == "A") {
    DrawRadRectRoundToolNibble(window, record, colour);
  } else if (record.Tool.Letter == "C") {
    if (scrap) {
      DrawRadRectScrap(window, record, colour);
    } else {
      DrawRadRectInside(window, record, colour);
    }
  } else if (record.Tool.Letter == "E") {
    if (scrap) {
      DrawRadRectScrap(window, record, colour);
    } else if (IsAutoIndexType(record.Tool.StationType) != 0) {
      DrawRadRectInsideIndexed(window, record, colour);
    } else {
      DrawRadRectInside(window, record, colour);
    }
  }
  // Any other letter inside draws nothing.
}
