// Seam: temporary shape drawers until the shape drawers land. Each draws
// only the outline of its shape in the colour (no leads, no tool path, no
// hits), so every shape shows on the screen, the printer and in DXF; the
// shape drawers then take these definitions over one by one.

#include <cmath>

#include "core/Helpers.h"
#include "render/EntityDrawers.h"
#include "render/Primitives.h"
#include "render/ShapeDrawers.h"
#include "workfiles/SessionState.h"

using namespace core;

namespace {

// The frame of a shape: its centre and angle.
struct ShapeFrame {
  double X = 0, Y = 0, Angle = 0;
};

ShapeFrame FrameOf(const EntityRecord& r) { return {r.Points[4].X, r.Points[4].Y, r.Params[10]}; }

void Turned(const ShapeFrame& f, double x, double y, double& ox, double& oy) {
  ox = f.X + x;
  oy = f.Y + y;
  RotatePoint(f.X, f.Y, ox, oy, f.Angle);
}

// A side laid out for an unturned shape around its centre.
void Side(CanvasWindow window, const ShapeFrame& f, double x1, double y1, double x2, double y2, long colour) {
  double ax = 0, ay = 0, bx = 0, by = 0;
  Turned(f, x1, y1, ax, ay);
  Turned(f, x2, y2, bx, by);
  RenderLine(PassTarget(window), ax, ay, bx, by, kLineSolid, colour);
}

// An arc of an unturned shape (true angles) around (x, y) from its centre.
void Corner(CanvasWindow window, const ShapeFrame& f, double x, double y, double radius, double start,
            double end, long colour) {
  if (!(radius > 0)) return;
  double cx = 0, cy = 0;
  Turned(f, x, y, cx, cy);
  DrawTrueArc(window, cx, cy, radius, NormaliseAngle(start + f.Angle), NormaliseAngle(end + f.Angle), colour);
}

// A box of the sizes with rounded corners of the radius (0: sharp).
void RoundedBoxOutline(CanvasWindow window, const EntityRecord& r, double radius, long colour) {
  const ShapeFrame f = FrameOf(r);
  const double hx = std::fabs(r.Params[1]) / 2.0;
  const double hy = std::fabs(r.Params[2]) / 2.0;
  double c = std::fabs(radius);
  if (c > hx) c = hx;
  if (c > hy) c = hy;
  Side(window, f, -hx + c, -hy, hx - c, -hy, colour);
  Side(window, f, hx, -hy + c, hx, hy - c, colour);
  Side(window, f, hx - c, hy, -hx + c, hy, colour);
  Side(window, f, -hx, hy - c, -hx, -hy + c, colour);
  Corner(window, f, hx - c, -hy + c, c, 270, 0, colour);
  Corner(window, f, hx - c, hy - c, c, 0, 90, colour);
  Corner(window, f, -hx + c, hy - c, c, 90, 180, colour);
  Corner(window, f, -hx + c, -hy + c, c, 180, 270, colour);
}

}  // namespace

void DrawRectangle(CanvasWindow window, EntityRecord& record, long colour) {
  RoundedBoxOutline(window, record, 0, colour);
}

// The shape library is not built yet: a missing library drawing draws nothing.
void DrawLibraryShape(CanvasWindow, std::int32_t, EntityRecord&, std::int16_t) {}
