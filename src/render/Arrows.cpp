// Direction arrows: a small arrowhead at the middle of a line or arc
// profile showing its direction, a closed triangle without compensation and
// a half arrowhead on the compensation side with it.

#include <cmath>
#include <cstddef>
#include <cstring>

#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "render/EntityDrawers.h"
#include "render/ShapePieces.h"
#include "canvas_core/Primitives.h"
#include "workfiles/SessionState.h"

using namespace core;

namespace {

constexpr double kTwoPi = 6.28318530717958;
constexpr double kHalfBarb = 25.0;  // degrees, half arrowhead
constexpr double kFullBarb = 20.0;  // degrees, triangle

// No arrows in a preview bitmap, a DXF file, or on the untooled pieces of a
// library outline or library drawing.
bool ArrowsSuppressed() {
  if (View.BitmapRenderActive != 0 || View.DxfExportActive != 0) return true;
  if (ShapeOutlineFlag() != 0 && View.ShapePreviewRecordTooled == 0) return true;
  const LibraryDrawFlags library = LibraryDrawing();
  if (library.Tooling != 0 && library.RecordTooled == 0) return true;
  return false;
}

struct Barb {
  double X = 0, Y = 0;
};

Barb BarbAt(double x, double y, double length, double angle) {
  double dx = 0, dy = 0;
  PolarToXY(length, angle, dx, dy);
  return {x + dx, y + dy};
}

// The turns of the two barbs of the line arrows last drawn on this thread,
// for the angle, side and quadrant they were drawn for: the profiles of a
// drawing mostly run along a few angles, and their arrows need the sines
// and cosines of those alone. With them the barbs' offsets from the
// arrow's point for the size last drawn (profiles of one length share it).
struct LineBarbTurns {
  bool Set = false;
  double Angle = 0;
  std::int16_t Side = 0;
  bool Up = false;
  PolarTurn First, Second;
  bool Sized = false;
  double Size = 0;
  double FirstX = 0, FirstY = 0, SecondX = 0, SecondY = 0;
};
thread_local LineBarbTurns lineBarbTurns;

// The strokes of an arrowhead, each from the end of the one before: from
// (x, y) through the points given, handed over together.
template <std::size_t N>
void Strokes(CanvasWindow window, double x, double y, const Barb (&through)[N], long colour) {
  double xy[4 * N];
  for (std::size_t k = 0; k < N; ++k) {
    xy[4 * k] = x;
    xy[4 * k + 1] = y;
    xy[4 * k + 2] = x = through[k].X;
    xy[4 * k + 3] = y = through[k].Y;
  }
  DrawSolidLines(window, xy, N, colour);
}

}  // namespace

double LineArrowSize(double length) {
  double s = 7.5 * (length / 100.0);
  if (s < 6) s = 6;
  if (s > 9) s = 9;
  if (s > length / 3.0) s = length / 3.0;
  return s;
}

double ArcArrowSize(double radius, double sweep) {
  const double a = std::fabs(sweep) * (radius * kTwoPi / 360.0);
  double s = 7.5 * (a / 100.0);
  if (s < 6) s = 5;
  if (s > 9) s = 8;
  if (s > a / 3.0) s = a / 3.0;
  if (s > radius / 1.5) s = radius / 1.5;
  return s;
}

void DrawLineArrow(CanvasWindow window, double x, double y, double length, double angle,
                   std::int16_t side, long& colour) {
  if (ArrowsSuppressed()) return;
  const double s = LineArrowSize(length);
  const bool up = Machine.Quadrant == 1;
  LineBarbTurns& kept = lineBarbTurns;
  if (!(kept.Set && std::memcmp(&kept.Angle, &angle, sizeof angle) == 0 && kept.Side == side && kept.Up == up)) {
    const double back = angle - 180.0;
    double a1 = 0, a2 = 0;
    switch (side) {
      case -1:
        a1 = up ? back - kHalfBarb : back + kHalfBarb;
        a2 = up ? back + kHalfBarb : back - kHalfBarb;
        break;
      case 1:
        a1 = up ? back + kHalfBarb : back - kHalfBarb;
        a2 = up ? back - kHalfBarb : back + kHalfBarb;
        break;
      case 0:
        a1 = up ? back - kFullBarb : back + kFullBarb;
        a2 = up ? back + kFullBarb : back - kFullBarb;
        break;
      default:
        return;
    }
    kept = {true, angle, side, up, PolarTurnOf(a1), PolarTurnOf(a2)};
  }
  if (!(kept.Sized && std::memcmp(&kept.Size, &s, sizeof s) == 0)) {
    PolarToXY(s, kept.First, kept.FirstX, kept.FirstY);
    PolarToXY(s, kept.Second, kept.SecondX, kept.SecondY);
    kept.Sized = true;
    kept.Size = s;
  }
  // Placed as BarbAt places a barb.
  const Barb b1{x + kept.FirstX, y + kept.FirstY};
  const Barb b2{x + kept.SecondX, y + kept.SecondY};
  if (side == 0) {
    Strokes(window, x, y, {b1, b2, {x, y}}, colour);
  } else {
    // Closed back to the axis at the middle of the two barbs.
    Strokes(window, x, y, {b1, {(b1.X + b2.X) / 2.0, (b1.Y + b2.Y) / 2.0}}, colour);
  }
}

void DrawArcArrow(CanvasWindow window, double x, double y, double cx, double cy, double radius,
                  double start, double sweep, std::int16_t side, long& colour) {
  if (ArrowsSuppressed()) return;
  const std::int16_t k = ConvertArcSide(side, sweep);
  const double a = std::fabs(sweep) * (radius * kTwoPi / 360.0);
  // An arc of no length (a quarter arc drawn as one punch) has no direction
  // to show.
  if (!(a > 0.0) || !(radius > 0.0)) return;
  const double s = ArcArrowSize(radius, sweep);
  const double m = start + sweep / 2.0;
  const double d = std::fabs(sweep) / a * s;
  const double backAngle = sweep < 0 ? m + d : m - d;
  const Barb b = BarbAt(cx, cy, radius, backAngle);
  double c = 0, e = 0;
  XYToPolar(b.X - x, b.Y - y, c, e);
  const bool up = Machine.Quadrant == 1;
  if (k == -1 || k == 1) {
    const double len = c / std::cos(DegreesToRadians(kHalfBarb));
    const double a1 = (k == -1) == up ? e - kHalfBarb : e + kHalfBarb;
    const Barb b1 = BarbAt(x, y, len, a1);
    Strokes(window, x, y, {b1, b}, colour);
    return;
  }
  const double len = c / std::cos(DegreesToRadians(kFullBarb));
  const Barb b1 = BarbAt(x, y, len, up ? e - kFullBarb : e + kFullBarb);
  const Barb b2 = BarbAt(x, y, len, up ? e + kFullBarb : e - kFullBarb);
  Strokes(window, x, y, {b1, b2, {x, y}}, colour);
}
