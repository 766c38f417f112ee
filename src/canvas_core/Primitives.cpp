// The line and arc primitives on a window's canvas or the printer, the arc
// as chords, and the output target of a rendering pass.

#include "canvas_core/Primitives.h"

#include <algorithm>
#include <cmath>

#include "workfiles/SheetTransform.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "platform/CanvasDrawing.h"
#include "platform/Printer.h"
#include "canvas_core/DxfWriter.h"
#include "workfiles/SessionState.h"
#include "core/ProgramState.h"

PrintOutputState PrintOutput;
DrawSurfaceState DrawSurfaces;

namespace {

constexpr double kPi = 3.14159265358979;
constexpr long kBlack = 0;

double Radians(double degrees) { return degrees * kPi / 180.0; }

// The sweep of an arc from start anticlockwise to end: in (0, 360], 360 for
// equal angles and for 0 and 360.
double Sweep(double start, double end) {
  if (start >= end) return end + 360.0 - start;
  return end - start;
}

void LineOn(platform::CanvasDrawing& surface, bool printer, double x1, double y1, double x2,
            double y2, int style, long colour) {
  double cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
  PartToCanvas(x1, y1, cx1, cy1);
  PartToCanvas(x2, y2, cx2, cy2);
  surface.SetDrawStyle(style);
  surface.Line(cx1, cy1, cx2, cy2, printer ? kBlack : colour);
  surface.SetDrawStyle(kLineSolid);
}

void CircleArcOn(platform::CanvasDrawing& surface, bool printer, double cx, double cy,
                 double radius, double start, double end, long colour, long fill) {
  double x = 0, y = 0;
  PartToCanvas(cx, cy, x, y);
  const double d = Sweep(start, end);
  // Arcs come in mirrored form on machines of quadrant code 0: reflect back.
  const double s = Machine.Quadrant == 0 ? core::NormaliseAngle(360.0 - start - d) : start;
  const double e = core::NormaliseAngle(s + d);
  double ts = 0, te = 0;
  TransformArcAngles(s, e, ts, te);
  // A full circle stays one whatever the transform makes of its angles.
  const double td = d >= 360.0 ? 360.0 : Sweep(ts, te);

  surface.SetDrawStyle(kLineSolid);
  if (printer) {
    surface.SetFillStyle(platform::kFillTransparent);
    if (fill >= 0 || td >= 360.0) {
      surface.Circle(x, y, radius, kBlack);  // the printer never fills
    } else {
      surface.Arc(x, y, radius, Radians(ts), Radians(core::NormaliseAngle(ts + td)), kBlack);
    }
    return;
  }

  if (fill >= 0) {
    surface.SetFillStyle(platform::kFillSolid);
    surface.SetFillColor(fill);
    surface.Circle(x, y, radius, colour);
    surface.SetFillColor(surface.BackColor());
    surface.SetFillStyle(platform::kFillTransparent);
    return;
  }
  surface.SetFillColor(surface.BackColor());
  surface.SetFillStyle(platform::kFillTransparent);
  const double width = std::fabs(surface.ScaleWidth());
  // A circle too small to see still marks its centre.
  if (radius < width / 600.0) surface.PSet(x, y, colour);
  if (td >= 360.0 && radius < width / 3.0) {
    surface.Circle(x, y, radius, colour);
  } else {
    DrawArcAsLines(surface, x, y, radius, ts, td, colour);
  }
}

}  // namespace

CanvasArc ResolveCanvasArc(double radius, double start, double end, double scaleWidth) {
  // The screen branch of CircleArcOn, step for step.
  const double d = Sweep(start, end);
  const double s = Machine.Quadrant == 0 ? core::NormaliseAngle(360.0 - start - d) : start;
  const double e = core::NormaliseAngle(s + d);
  double ts = 0, te = 0;
  TransformArcAngles(s, e, ts, te);
  const double td = d >= 360.0 ? 360.0 : Sweep(ts, te);
  const double width = std::fabs(scaleWidth);
  CanvasArc arc;
  arc.Start = ts;
  arc.Sweep = td;
  arc.MarkCentre = radius < width / 600.0;
  arc.AsCircle = td >= 360.0 && radius < width / 3.0;
  return arc;
}

namespace {

// The chords an arc is drawn with at most: more for a wider sweep, and
// twice as many for an arc large in a view `scaleWidth` wide.
int ArcChordCount(double radius, double sweep, double scaleWidth) {
  const double size = std::fabs(sweep);
  const int n = size <= 90.0 ? 8 : size <= 180.0 ? 16 : size <= 270.0 ? 24 : 32;
  return radius > std::fabs(scaleWidth) / 20.0 ? 2 * n : n;  // large arcs get finer chords
}

}  // namespace

void MakeArcChords(double radius, double start, double sweep, double scaleWidth, ArcChords& chords) {
  const int n = ArcChordCount(radius, sweep, scaleWidth);
  const double step = sweep / n;
  chords.Count = 0;
  double x = 0, y = 0;
  core::PolarToXY(radius, start, x, y);
  chords.X[chords.Count] = x;
  chords.Y[chords.Count++] = y;
  double a = start;
  // The corners between are those of PolarToXY, found by turning the one
  // before (see PolarWalk).
  core::PolarWalk walk(radius, start, step);
  // At most n steps: rounding may add one short chord before the last one,
  // and a start too large to step from cannot loop for ever.
  for (int i = 0; i < n && a < start + sweep - step; ++i) {
    a += step;
    walk.Next(a, x, y);
    chords.X[chords.Count] = x;
    chords.Y[chords.Count++] = y;
  }
  core::PolarToXY(radius, start + sweep, x, y);
  chords.X[chords.Count] = x;
  chords.Y[chords.Count++] = y;
}

namespace {
thread_local platform::CanvasDrawing* threadMainSurface = nullptr;
}  // namespace

void SetThreadMainSurface(platform::CanvasDrawing* surface) { threadMainSurface = surface; }

platform::CanvasDrawing* DrawSurfaceOf(CanvasWindow window) {
  switch (window) {
    case CanvasWindow::Main: return threadMainSurface != nullptr ? threadMainSurface : DrawSurfaces.Main;
    case CanvasWindow::Tooling: return DrawSurfaces.Tooling;
    case CanvasWindow::PreviewBuffer: return DrawSurfaces.PreviewBuffer;
  }
  return nullptr;
}

bool ArcsMirrored() { return Machine.Quadrant == 0 && View.DxfExportActive == 0; }

namespace {

// The printer while a print runs, else the window's picture.
platform::CanvasDrawing* OutputSurface(platform::CanvasDrawing* window, bool& printer) {
  printer = View.PrintRenderActive != 0;
  return printer ? PrintPage() : window;
}

}  // namespace

platform::CanvasDrawing* PrintPage() {
  if (PrintOutput.Printer != nullptr) return PrintOutput.Printer;
  return &platform::Printer::Instance();
}

void DrawLine(platform::CanvasDrawing& window, double x1, double y1, double x2, double y2,
              int style, long colour) {
  bool printer = false;
  if (platform::CanvasDrawing* surface = OutputSurface(&window, printer))
    LineOn(*surface, printer, x1, y1, x2, y2, style, colour);
}

void DrawCircleArc(platform::CanvasDrawing& window, double cx, double cy, double radius,
                   double start, double end, long colour, long fill) {
  bool printer = false;
  if (platform::CanvasDrawing* surface = OutputSurface(&window, printer))
    CircleArcOn(*surface, printer, cx, cy, radius, start, end, colour, fill);
}

void DrawLine(CanvasWindow window, double x1, double y1, double x2, double y2, int style,
              long colour) {
  bool printer = false;
  if (platform::CanvasDrawing* surface = OutputSurface(DrawSurfaceOf(window), printer))
    LineOn(*surface, printer, x1, y1, x2, y2, style, colour);
}

void DrawCircleArc(CanvasWindow window, double cx, double cy, double radius, double start,
                   double end, long colour, long fill) {
  bool printer = false;
  if (platform::CanvasDrawing* surface = OutputSurface(DrawSurfaceOf(window), printer))
    CircleArcOn(*surface, printer, cx, cy, radius, start, end, colour, fill);
}

void DrawSolidLines(CanvasWindow window, const double* xy, std::size_t count, long colour) {
  bool printer = false;
  platform::CanvasDrawing* surface = OutputSurface(DrawSurfaceOf(window), printer);
  if (surface == nullptr) return;
  // Each end as LineOn turns it; the picture's Lines draws them as its
  // Line would, one after another, in the solid style LineOn leaves.
  constexpr std::size_t kAtOnce = 4;
  double canvas[4 * kAtOnce];
  surface->SetDrawStyle(kLineSolid);
  for (std::size_t from = 0; from < count; from += kAtOnce) {
    const std::size_t lines = std::min(count - from, kAtOnce);
    const double* part = xy + 4 * from;
    for (std::size_t k = 0; k < 4 * lines; k += 2) PartToCanvas(part[k], part[k + 1], canvas[k], canvas[k + 1]);
    surface->Lines(canvas, lines, printer ? kBlack : colour);
  }
}

namespace {

// The pixel that holds a coordinate, as the canvas puts a line's end on one.
int PixelOf(double p) {
  const int i = static_cast<int>(p);
  return i - (p < i ? 1 : 0);
}

// DrawArcAsLines on a picture that draws thin solid lines pixel by pixel:
// the pixels of the chords' corners worked out here, from the turned
// offsets of the walk without their rounding to 6 decimals where the
// rounding, the walk's error and the picture's arithmetic together cannot
// move a corner onto another pixel, and the chords handed over between
// those pixels. False, with nothing drawn, when a corner lies too near the
// edge of a pixel to be sure of it or the arc reaches beyond the picture's
// cut: DrawArcAsLines then draws the chords through Lines.
bool DrawArcAsPixelLines(platform::CanvasDrawing& window, double cx, double cy, double radius, double start,
                         double sweep, long colour) {
  platform::CanvasDrawing::PixelFrame f;
  if (!window.ThinLineFrame(f)) return false;
  const double w = f.Width, h = f.Height;
  // Pixels per unit, and the slack of the picture's own arithmetic on
  // numbers of this size (a few units in the last place, taken far wider).
  const double kx = w / f.ScaleWidth, ky = h / f.ScaleHeight;
  const double reach = std::fabs(radius) + 1e-3;
  const double slackX = 1e-12 * ((std::fabs(cx) + reach + std::fabs(f.Left)) * std::fabs(kx) + 1);
  const double slackY = 1e-12 * ((std::fabs(cy) + reach + std::fabs(f.Top)) * std::fabs(ky) + 1);
  // The whole arc well within the cut, so that no chord is cut and the
  // canvas's numbers stay far inside an int.
  {
    const double ax = (cx - reach - f.Left) * kx, bx = (cx + reach - f.Left) * kx;
    const double ay = (cy - reach - f.Top) * ky, by = (cy + reach - f.Top) * ky;
    const double lo = -f.Pad + 1, hiX = w + f.Pad - 1, hiY = h + f.Pad - 1;
    if (!(std::min(ax, bx) > lo && std::max(ax, bx) < hiX && std::min(ay, by) > lo && std::max(ay, by) < hiY))
      return false;
  }
  // The pixel of a coordinate known within `margin`: false when the
  // margin reaches an edge of a pixel. Every coordinate asked for lies
  // within the cut, well inside an int; a corner is worked out without a
  // branch, so that a walk whose corners fall on the same pixel or not in
  // no order the processor can foresee costs no wrong guess of one.
  auto sure = [](double p, double margin, int& pixel) {
    pixel = PixelOf(p);
    const double whole = pixel;
    return (p - whole > margin) & (whole + 1 - p > margin);
  };

  // As MakeArcChords steps, corner by corner.
  const int n = ArcChordCount(radius, sweep, window.ScaleWidth());
  const double step = sweep / n;
  int xy[4 * ArcChords::kMaxCorners];
  int lines = 0;
  double x = 0, y = 0;
  core::PolarToXY(radius, start, x, y);
  // The first corner exactly as the canvas works it out: the start of the
  // first chord is its pixel coordinate itself.
  double lastPx = (x + cx - f.Left) * w / f.ScaleWidth, lastPy = (y + cy - f.Top) * h / f.ScaleHeight;
  bool lastExact = true;
  int pxBefore = PixelOf(lastPx), pyBefore = PixelOf(lastPy);
  // A chord from the pixel before, kept where the corner is on another
  // pixel (at most one a corner after the first: within xy).
  auto add = [&](int px, int py) {
    xy[4 * lines] = pxBefore;
    xy[4 * lines + 1] = pyBefore;
    xy[4 * lines + 2] = px;
    xy[4 * lines + 3] = py;
    lines += (px != pxBefore) | (py != pyBefore);
    pxBefore = px;
    pyBefore = py;
  };
  double a = start;
  core::PolarWalk walk(radius, start, step);
  // PolarToXY's corners lie within the walk's error and half a millionth:
  // one margin each way for every corner, from the bound of the error over
  // all of them.
  const double off = walk.NearBound(n) + 1e-6 + std::fabs(radius) * 1e-12;
  const double nearX = slackX + off * std::fabs(kx), nearY = slackY + off * std::fabs(ky);
  for (int i = 0; i < n && a < start + sweep - step; ++i) {
    a += step;
    double error = 0, marginX = nearX, marginY = nearY;
    if (!walk.NextNear(a, x, y, error)) {
      marginX = slackX;
      marginY = slackY;
      // Both as the canvas works out the end of one chord and the start of
      // the next from them, which only a corner next to a pixel's edge
      // tells apart.
      core::PolarToXY(radius, a, x, y);
    }
    int px = 0, py = 0;
    if (!(sure((x + cx - f.Left) * kx, marginX, px) & sure((y + cy - f.Top) * ky, marginY, py))) return false;
    lastExact = false;
    add(px, py);
  }
  core::PolarToXY(radius, start + sweep, x, y);
  const double endX = x + cx, endY = y + cy;
  double px2 = (endX - f.Left) * w / f.ScaleWidth, py2 = (endY - f.Top) * h / f.ScaleHeight;
  int px = 0, py = 0;
  if (lastExact) {
    // The last chord starts on the first corner: its end as the canvas
    // takes it, from both.
    px2 = lastPx + (px2 - lastPx);
    py2 = lastPy + (py2 - lastPy);
    px = PixelOf(px2);
    py = PixelOf(py2);
  } else if (!(sure(px2, slackX, px) & sure(py2, slackY, py))) {
    return false;
  }
  add(px, py);
  window.PixelLines(xy, static_cast<std::size_t>(lines), colour, endX, endY);
  return true;
}

}  // namespace

void DrawArcAsLines(platform::CanvasDrawing& window, double cx, double cy, double radius,
                    double start, double sweep, long colour) {
  if (DrawArcAsPixelLines(window, cx, cy, radius, start, sweep, colour)) return;
  ArcChords chords;
  MakeArcChords(radius, start, sweep, window.ScaleWidth(), chords);
  // The chords in one call, as one Line each would draw them.
  double xy[4 * ArcChords::kMaxCorners];
  int lines = 0;
  for (int i = 1; i < chords.Count; ++i, ++lines) {
    xy[4 * lines] = chords.X[i - 1] + cx;
    xy[4 * lines + 1] = chords.Y[i - 1] + cy;
    xy[4 * lines + 2] = chords.X[i] + cx;
    xy[4 * lines + 3] = chords.Y[i] + cy;
  }
  window.Lines(xy, static_cast<std::size_t>(lines), colour);
}

RenderTarget PassTarget(platform::CanvasDrawing& window) {
  if (View.DxfExportActive != 0) return {RenderDevice::Dxf, nullptr};
  if (View.PrintRenderActive != 0) return {RenderDevice::Printer, PrintPage()};
  return {RenderDevice::Canvas, &window};
}

RenderTarget PassTarget(CanvasWindow window) {
  if (View.DxfExportActive != 0) return {RenderDevice::Dxf, nullptr};
  if (View.PrintRenderActive != 0) return {RenderDevice::Printer, PrintPage()};
  return {RenderDevice::Canvas, DrawSurfaceOf(window)};
}

void RenderLine(const RenderTarget& target, HeldReal x1, HeldReal y1, HeldReal x2, HeldReal y2,
                int style, long colour) {
  switch (target.Device) {
    case RenderDevice::Dxf:
      WriteDxfLine(x1, y1, x2, y2);
      return;
    case RenderDevice::Printer:
    case RenderDevice::Canvas:
      if (target.Window == nullptr) return;
      LineOn(*target.Window, target.Device == RenderDevice::Printer, x1.Value, y1.Value, x2.Value,
             y2.Value, style, colour);
      return;
  }
}

void RenderArc(const RenderTarget& target, HeldReal cx, HeldReal cy, HeldReal radius,
               HeldReal start, HeldReal end, long colour, long fill) {
  switch (target.Device) {
    case RenderDevice::Dxf:
      WriteDxfArc(cx, cy, radius, start, end);
      return;
    case RenderDevice::Printer:
    case RenderDevice::Canvas:
      if (target.Window == nullptr) return;
      CircleArcOn(*target.Window, target.Device == RenderDevice::Printer, cx.Value, cy.Value,
                  radius.Value, start.Value, end.Value, colour, fill);
      return;
  }
}

void RenderPoint(const RenderTarget& target, HeldReal x, HeldReal y, long colour) {
  switch (target.Device) {
    case RenderDevice::Dxf:
      WriteDxfPoint(x, y);
      return;
    case RenderDevice::Printer:
    case RenderDevice::Canvas: {
      if (target.Window == nullptr) return;
      double px = 0, py = 0;
      PartToCanvas(x.Value, y.Value, px, py);
      target.Window->PSet(px, py, target.Device == RenderDevice::Printer ? kBlack : colour);
      return;
    }
  }
}

namespace {
const StateRegistration kPrintOutput("PrintOutput", kStateLayerCanvas, [] { PrintOutput.Reset(); });
const StateRegistration kDrawSurfaces("DrawSurfaces", kStateLayerCanvas, [] { DrawSurfaces.Reset(); });
}  // namespace
