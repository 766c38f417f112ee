// Rectangles: the choice among the ten ways of drawing one, its outline as
// four line profiles with its leads, and its inside punched out to scrap by
// one hit, one row or a grid of the first tool.

#include <cmath>

#include "core/Helpers.h"
#include "core/ToolSizes.h"
#include "render/DrawEntity.h"
#include "render/RectDrawers.h"
#include "render/ShapeDrawers.h"
#include "render/ShapePieces.h"

using namespace core;

namespace {

bool SecondToolPresent(const EntityRecord& r) { return r.Pierce.Tooled != 0 && r.Pierce.StationType >= 10; }

// A grid of more hits than this comes only from a corrupt record; the
// outline is drawn instead so that the redraw goes on.
constexpr double kMostGridHits = 1.0e6;

// The hits that cover a size with a tool extent: the quotient rounded up.
double CoverCount(double size, double extent) {
  const double k = size / extent;
  return std::floor(k) == k ? k : std::floor(k) + 1.0;
}

// A tooled row of hits through the centre with end compensation.
void DrawScrapRow(CanvasWindow window, const EntityRecord& r, double start, double end, double length,
                  double direction, long colour) {
  const double cx = r.Points[4].X, cy = r.Points[4].Y;
  double dx = 0, dy = 0;
  EntityRecord row;
  StartPiece(row, TypeLineProfile, "Line Profile");
  PolarToXY(length / 2.0, start, dx, dy);
  row.Points[1] = {static_cast<float>(cx + dx), static_cast<float>(cy + dy)};
  PolarToXY(length / 2.0, end, dx, dy);
  row.Points[3] = {static_cast<float>(cx + dx), static_cast<float>(cy + dy)};
  row.Params[1] = static_cast<float>(length);
  row.Params[10] = static_cast<float>(direction);
  row.EndComp = -1;
  CopyToolingBlock(r.Tool, row.Tool);
  DrawPiece(window, row, PieceDrawer::LinePattern, colour);
}

}  // namespace

void RectangleToolExtents(const EntityRecord& r, const ToolingBlock& tool, double t, double& tx, double& ty) {
  const double a = r.Params[10];
  tx = ty = 0;
  const double tr = Round3Angle(t);
  if (tr == Round3Angle(a) || tr == Round3Angle(a + 180.0)) {
    tx = tool.Sizes[1], ty = core::SecondToolSize(tool);
  } else if (tr == Round3Angle(a + 90.0) || tr == Round3Angle(a + 270.0)) {
    tx = core::SecondToolSize(tool), ty = tool.Sizes[1];
  }
  if (r.Params[1] < 0) tx = -tx;
  if (r.Params[2] < 0) ty = -ty;
}

void DrawRectangle(CanvasWindow window, EntityRecord& record, long colour) {
  if (!IsDrawnTooled(record)) {
    DrawRectangleOutline(window, record, colour);
    return;
  }
  const bool second = SecondToolPresent(record);
  const bool indexed = IsAutoIndexType(record.Tool.StationType) != 0;
  if (record.CompSide > 0) {
    if (second) {
      DrawRectangleOutsideTwoTools(window, record, colour);
    } else if (indexed) {
      DrawRectangleOutsideIndexed(window, record, colour);
    } else {
      DrawRectangleOutside(window, record, colour);
    }
  } else if (record.IntParams[1] != 0) {
    DrawRectangleScrap(window, record, colour);
  } else if (second && (record.Tool.Letter == "A" || record.Pierce.Letter == "A")) {
    DrawRectangleInsideTwoToolsRound(window, record, colour);
  } else if (second) {
    DrawRectangleInsideTwoTools(window, record, colour);
  } else if (indexed) {
    DrawRectangleInsideIndexed(window, record, colour);
  } else if (!(record.Tool.Letter == "A")) {
    DrawRectangleInside(window, record, colour);
  } else {
    DrawRectangleInsideRound(window, record, colour);
  }
}

void DrawRectangleOutline(CanvasWindow window, EntityRecord& record, long colour) {
  const double cx = record.Points[4].X, cy = record.Points[4].Y;
  const double a = record.Params[10];
  BeginShapeOutline(window, cx, cy, colour);
  DrawShapeLead(window, 1, record, colour);
  double px = record.Points[1].X, py = record.Points[1].Y;
  for (int k = 0; k < 4; ++k) {
    const double length = k % 2 == 0 ? record.Params[1] : record.Params[2];
    double dx = 0, dy = 0;
    PolarToXY(length, a + 90.0 * k, dx, dy);
    // Each side starts where the one before ended, as a record holds it.
    const float qx = static_cast<float>(px + dx), qy = static_cast<float>(py + dy);
    DrawOutlineSide(window, px, py, qx, qy, colour);
    px = qx;
    py = qy;
  }
  DrawShapeLead(window, 2, record, colour);
  EndShapeOutline(window, cx, cy);
}

void DrawRectangleScrap(CanvasWindow window, EntityRecord& record, long colour) {
  const double cx = record.Points[4].X, cy = record.Points[4].Y;
  double Sx = record.Params[1], Sy = record.Params[2];
  double a = record.Params[10];
  double Tx = 0, Ty = 0;
  RectangleToolExtents(record, record.Tool,
                       NormaliseAngle(static_cast<double>(record.Tool.ToolAngle) + record.Tool.IndexAngle), Tx, Ty);

  if (std::fabs(Tx) >= std::fabs(Sx) && std::fabs(Ty) >= std::fabs(Sy)) {
    DrawShapeHit(window, record, cx, cy, colour);
    return;
  }
  if (std::fabs(Tx) >= std::fabs(Sx)) {
    // The tool spans the width: one row along the rectangle's Y axis.
    if (Sy < 0) Sy = -Sy, a = NormaliseAngle(a + 180.0);
    DrawScrapRow(window, record, a - 90.0, a + 90.0, Sy, NormaliseAngle(a + 90.0), colour);
    return;
  }
  if (std::fabs(Ty) >= std::fabs(Sy)) {
    if (Sx < 0) Sx = -Sx, a = NormaliseAngle(a + 180.0);
    DrawScrapRow(window, record, a + 180.0, a, Sx, a, colour);
    return;
  }
  if (Tx == 0 || Ty == 0) {
    // A tool standing at none of the sides' directions, or one without
    // size, cannot fill the rectangle: its outline.
    DrawRectangleOutline(window, record, colour);
    return;
  }
  const double nx = CoverCount(std::fabs(Sx), std::fabs(Tx));
  const double ny = CoverCount(std::fabs(Sy), std::fabs(Ty));
  if (nx * ny > kMostGridHits) {
    DrawRectangleOutline(window, record, colour);
    return;
  }
  const double px = (Sx - Tx) / (nx - 1), py = (Sy - Ty) / (ny - 1);
  double fx = 0, fy = 0, gx = 0, gy = 0;
  PolarToXY(Sx / 2.0 - Tx / 2.0, a + 180.0, fx, fy);
  PolarToXY(Sy / 2.0 - Ty / 2.0, a - 90.0, gx, gy);

  EntityRecord grid;
  StartPiece(grid, TypeGridPattern, "Grid Pattern");
  grid.Points[1] = {static_cast<float>(cx + fx + gx), static_cast<float>(cy + fy + gy)};
  grid.Params[1] = static_cast<float>((nx - 1) * px);
  grid.Params[2] = static_cast<float>(px);
  grid.Params[3] = static_cast<float>((ny - 1) * py);
  grid.Params[4] = static_cast<float>(py);
  grid.Params[10] = static_cast<float>(a);
  grid.IntParams[1] = static_cast<std::int16_t>(nx);
  grid.IntParams[2] = static_cast<std::int16_t>(ny);
  CopyToolingBlock(record.Tool, grid.Tool);
  DrawPiece(window, grid, PieceDrawer::GridPattern, colour);
}
