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

double Root(double v) { return v > 0 ? std::sqrt(v) : 0.0; }

void DoubleDOutline(CanvasWindow window, const EntityRecord& r, long colour) {
  const ShapeFrame f = FrameOf(r);
  const double radius = std::fabs(r.Params[1]);
  const double half = std::fabs(r.Params[2]) / 2.0;
  const double h = Root(radius * radius - half * half);
  double len = 0, a = 0;
  XYToPolar(h, half, len, a);
  Side(window, f, -h, -half, h, -half, colour);
  Side(window, f, h, half, -h, half, colour);
  Corner(window, f, 0, 0, radius, 360.0 - a, a, colour);
  Corner(window, f, 0, 0, radius, 180.0 - a, 180.0 + a, colour);
}

void ObroundOutline(CanvasWindow window, const EntityRecord& r, long colour) {
  const ShapeFrame f = FrameOf(r);
  const double length = std::fabs(r.Params[1]);
  const double height = std::fabs(r.Params[2]);
  const double half = (length - height) / 2.0 > 0 ? (length - height) / 2.0 : 0.0;
  const double radius = height / 2.0;
  Side(window, f, -half, -radius, half, -radius, colour);
  Side(window, f, half, radius, -half, radius, colour);
  Corner(window, f, half, 0, radius, 270, 90, colour);
  Corner(window, f, -half, 0, radius, 90, 270, colour);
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

void SingleDOutline(CanvasWindow window, const EntityRecord& r, long colour) {
  const ShapeFrame f = FrameOf(r);
  const double radius = std::fabs(r.Params[1]);
  const double flat = std::fabs(r.Params[2]) - radius;  // the flat's offset from the centre
  const double h = Root(radius * radius - flat * flat);
  double len = 0, a1 = 0, a2 = 0;
  XYToPolar(-h, flat, len, a1);
  XYToPolar(h, flat, len, a2);
  Side(window, f, h, flat, -h, flat, colour);
  Corner(window, f, 0, 0, radius, a1, a2, colour);
}

void CircleOutline(CanvasWindow window, const EntityRecord& r, long colour) {
  const double radius = std::fabs(r.Params[1]);
  if (!(radius > 0)) return;
  RenderArc(PassTarget(window), r.Points[4].X, r.Points[4].Y, radius, 0, 360, colour, kNoFill);
}

}  // namespace

void DrawCircleNibble(CanvasWindow window, EntityRecord& record, long colour) { CircleOutline(window, record, colour); }
void DrawDoubleDProfile(CanvasWindow window, EntityRecord& record, long colour) { DoubleDOutline(window, record, colour); }
void DrawDoubleDNibble(CanvasWindow window, EntityRecord& record, long colour) { DoubleDOutline(window, record, colour); }
void DrawObroundProfile(CanvasWindow window, EntityRecord& record, long colour) { ObroundOutline(window, record, colour); }
void DrawObroundNibble(CanvasWindow window, EntityRecord& record, long colour) { ObroundOutline(window, record, colour); }
void DrawRadRect(CanvasWindow window, EntityRecord& record, long colour) {
  RoundedBoxOutline(window, record, record.Params[3], colour);
}
void DrawRectangle(CanvasWindow window, EntityRecord& record, long colour) {
  RoundedBoxOutline(window, record, 0, colour);
}
void DrawSingleDOutline(CanvasWindow window, EntityRecord& record, long colour) { SingleDOutline(window, record, colour); }
void DrawSingleDTooled(CanvasWindow window, EntityRecord& record, long colour) { SingleDOutline(window, record, colour); }

// The shape library is not built yet: a missing library drawing draws nothing.
void DrawLibraryShape(CanvasWindow, std::int32_t, EntityRecord&, std::int16_t) {}
