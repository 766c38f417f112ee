#pragma once
// The drawing primitives every entity drawer puts its lines and arcs through.
// They take part coordinates (mm), pass them through the sheet transform
// chain and draw on a window's "Draw" picture, or on the printer while a
// print runs (`PrintRenderActive`). They never write DXF: during a DXF
// export the drawers call the writers of canvas_core/DxfWriter.h instead, or draw
// through a `RenderTarget`, which picks the primitive or the writer once for
// the whole pass.
//
// Arc angles are degrees, anticlockwise in part coordinates; an arc covers
// the angles from start anticlockwise to end, passes 0 when the start is at
// or above the end, and is a full circle when both are equal (callers pass a
// full circle as 0 and 360). When `Quadrant` is 0, arcs are handed to
// `DrawCircleArc` in mirrored form (start = 360 - true end, end = 360 - true
// start) and it reflects them back; the DXF writers take true angles.

#include "workfiles/CanvasRecords.h"
#include "canvas_core/DxfWriter.h"

namespace platform {
class CanvasDrawing;
}

// Line style codes of the canvas and the printer.
constexpr int kLineSolid = 0;
constexpr int kLineDotted = 2;   // tool-path lines, moves
constexpr int kLineDashDot = 3;  // sheet outline, bend lines

// A fill colour below 0 draws an unfilled circle or an arc.
constexpr long kNoFill = -999;

// Where a print pass (`PrintRenderActive` set) draws: the program's printer,
// unless another page is set here (a preview, or a recording page in a test).
struct PrintOutputState {
  platform::CanvasDrawing* Printer = nullptr;  // null: the printer

  void Reset() { *this = PrintOutputState{}; }
};

extern PrintOutputState PrintOutput;

// The page a print pass draws on.
platform::CanvasDrawing* PrintPage();

// The "Draw" picture of each canvas window (the main window, the associative
// tooling window and the hidden window of the transform preview); a window
// sets its own when it is created and clears it when it closes. A window
// without one draws nothing.
struct DrawSurfaceState {
  platform::CanvasDrawing* Main = nullptr;
  platform::CanvasDrawing* Tooling = nullptr;
  platform::CanvasDrawing* PreviewBuffer = nullptr;

  void Reset() { *this = DrawSurfaceState{}; }
};

extern DrawSurfaceState DrawSurfaces;

// The "Draw" picture of a window, null when it has none.
platform::CanvasDrawing* DrawSurfaceOf(CanvasWindow window);
// While set on a thread, what that thread draws on the main window goes to
// this drawing in place of the window's picture (a redraw drawing on
// several threads); nullptr ends it.
void SetThreadMainSurface(platform::CanvasDrawing* surface);

// One straight line from (x1, y1) to (x2, y2) in the style and colour; on the
// printer always black.
void DrawLine(platform::CanvasDrawing& window, double x1, double y1, double x2, double y2,
              int style, long colour);
// One arc, circle or filled circle around (cx, cy); a fill colour of 0 or
// more fills a full circle on the screen (the angles are then ignored).
void DrawCircleArc(platform::CanvasDrawing& window, double cx, double cy, double radius,
                   double start, double end, long colour, long fill);
// One arc as chords on the picture: centre and radius in the picture's user
// coordinates, start and sweep in degrees (sweep in (0, 360], anticlockwise).
void DrawArcAsLines(platform::CanvasDrawing& window, double cx, double cy, double radius,
                    double start, double sweep, long colour);

// The corners of the chords `DrawArcAsLines` draws for an arc, relative to
// its centre: corner 0 the start, the last the end. Depends only on the
// radius, the angles and the picture's scale width, so a drawer of many
// equal arcs works it out once.
struct ArcChords {
  static constexpr int kMaxCorners = 66;
  int Count = 0;
  double X[kMaxCorners] = {};
  double Y[kMaxCorners] = {};
};
void MakeArcChords(double radius, double start, double sweep, double scaleWidth, ArcChords& chords);

// An arc of a drawer (part-frame angles, in the form `ArcsMirrored` says) as
// the canvas draws it under the current sheet transform: the canvas start
// angle and sweep, whether its centre is marked (a circle too small to see)
// and whether it is drawn as a circle rather than as chords.
struct CanvasArc {
  double Start = 0, Sweep = 0;
  bool MarkCentre = false;
  bool AsCircle = false;
};
CanvasArc ResolveCanvasArc(double radius, double start, double end, double scaleWidth);

// The same on the "Draw" picture of a window; nothing when it has none
// (the printer is drawn on all the same while a print runs).
void DrawLine(CanvasWindow window, double x1, double y1, double x2, double y2, int style,
              long colour);
void DrawCircleArc(CanvasWindow window, double cx, double cy, double radius, double start,
                   double end, long colour, long fill);
// `count` solid lines of one colour on the window, each four numbers of
// `xy` in the part frame (x1, y1, x2, y2): the pixels and the end state of
// as many DrawLine calls in turn, handed to the picture a few at a time
// (an arrowhead's at once).
void DrawSolidLines(CanvasWindow window, const double* xy, std::size_t count, long colour);

// True when arc angles go to `DrawCircleArc` in mirrored form: `Quadrant` is
// 0 and no DXF export runs.
bool ArcsMirrored();

// Where one rendering pass draws: a window's canvas, the printer or the DXF
// export file. A drawer calls the three Render* operations below and draws
// the same way to any of them; arc angles are in the form `ArcsMirrored`
// says for the pass.
enum class RenderDevice { Canvas, Printer, Dxf };

struct RenderTarget {
  RenderDevice Device = RenderDevice::Canvas;
  platform::CanvasDrawing* Window = nullptr;  // the window's "Draw" picture
};

// The target of the pass as the output flags stand: DXF while
// `DxfExportActive` is set, the printer while `PrintRenderActive` is set,
// else the window.
RenderTarget PassTarget(platform::CanvasDrawing& window);
RenderTarget PassTarget(CanvasWindow window);

// A line: `DrawLine`, or `WriteDxfLine` (style and colour are not exported).
void RenderLine(const RenderTarget& target, HeldReal x1, HeldReal y1, HeldReal x2, HeldReal y2,
                int style, long colour);
// An arc or circle: `DrawCircleArc`, or `WriteDxfArc` (no fill in DXF).
void RenderArc(const RenderTarget& target, HeldReal cx, HeldReal cy, HeldReal radius, HeldReal start,
               HeldReal end, long colour, long fill);
// A point: a one-pixel point on the canvas or the printer (through the
// sheet transform), or `WriteDxfPoint`.
void RenderPoint(const RenderTarget& target, HeldReal x, HeldReal y, long colour);
