// The entities that are not hits: line profiles and forced moves, arc
// profiles and circles that are cut, machine-function symbols and bend
// lines. A profile is drawn with the tool-path line that joins it to the
// entity before it, its lead-in, its cut and its lead-out.

#include <cmath>
#include <cstdlib>

#include "core/Helpers.h"
#include "core/LeadGeometry.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "render/EntityDrawers.h"
#include "render/ShapePieces.h"
#include "canvas_core/Primitives.h"
#include "workfiles/Colours.h"
#include "workfiles/SessionState.h"

using namespace core;

namespace {

constexpr double kSymbolRadius = 2.5;
constexpr double kSymbolCross = 1.767;  // ends of the cross on the disc's edge

bool Dxf() { return View.DxfExportActive != 0; }

// The profile drawers draw their own tool-path line unless the pieces of
// one outline are drawn as a whole.
void ProfilePathLine(CanvasWindow window, double x, double y, long colour) {
  // Without the tool path shown there is no line to draw (the first rule
  // of ToolPathLineShown), as for nearly every profile of a redraw.
  if (View.ShowOptions[4] == 0) return;
  if (ShapeOutlineFlag() != 0) return;
  DrawToolPathLine(window, x, y, colour);
}

// A quarter or half circle lead, which 1 the lead-in and 2 the lead-out.
void LeadArc(CanvasWindow window, std::int16_t which, const EntityRecord& record, long colour) {
  double cx = 0, cy = 0, r = 0, s = 0, d = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  LeadArcGeometry(View.DxfExportActive, which, record, cx, cy, r, s, d, x1, y1, x2, y2);
  if (Machine.Quadrant == 0 && !Dxf()) {
    s = NormaliseAngle(360.0 - s);
    d = -d;
  }
  if (d < 0) {
    s = NormaliseAngle(s + d);
    d = -d;
  }
  s = NormaliseAngle(RoundTo(s, 3));
  const double e = NormaliseAngle(RoundTo(s + d, 3));
  if (Dxf()) {
    WriteDxfArc(cx, cy, r, s, e);
  } else {
    DrawCircleArc(window, cx, cy, r, s, e, colour, kNoFill);
  }
}

// The lead-in ending at the drawn start (sx, sy) of the profile.
void LeadIn(CanvasWindow window, const EntityRecord& record, HeldReal sx, HeldReal sy, long colour) {
  switch (std::abs(record.LeadIn.Kind)) {
    case 1:
      if (Dxf()) {
        WriteDxfLine(record.Points[5].X, record.Points[5].Y, sx, sy);
      } else {
        DrawLine(window, record.Points[5].X, record.Points[5].Y, sx.Value, sy.Value, kLineSolid, colour);
      }
      return;
    case 2:
    case 3:
      LeadArc(window, 1, record, colour);
      return;
    default:
      return;
  }
}

// The lead-out starting at the drawn end (ex, ey) of the profile.
void LeadOut(CanvasWindow window, const EntityRecord& record, HeldReal ex, HeldReal ey, long colour) {
  switch (std::abs(record.LeadOut.Kind)) {
    case 1:
      if (Dxf()) {
        WriteDxfLine(ex, ey, record.Points[6].X, record.Points[6].Y);
      } else {
        DrawLine(window, ex.Value, ey.Value, record.Points[6].X, record.Points[6].Y, kLineSolid, colour);
      }
      return;
    case 2:
    case 3:
      LeadArc(window, 2, record, colour);
      return;
    default:
      return;
  }
}

// A point of the record as held, or one moved from it (then a double).
HeldReal Held(float stored) { return HeldReal(stored); }

}  // namespace

void DrawLineProfile(CanvasWindow window, const EntityRecord& record, long colour) {
  ProfilePathLine(window, record.Points[5].X, record.Points[5].Y, colour);

  // The tags are left uncut: the drawn line starts and ends inside them.
  HeldReal sx = Held(record.Points[1].X), sy = Held(record.Points[1].Y);
  HeldReal ex = Held(record.Points[3].X), ey = Held(record.Points[3].Y);
  if (record.Params[3] != 0) {
    double dx = 0, dy = 0;
    PolarToXY(record.Params[3], record.Params[10], dx, dy);
    sx = HeldReal(record.Points[1].X + dx);
    sy = HeldReal(record.Points[1].Y + dy);
  }
  if (record.Params[4] != 0) {
    double dx = 0, dy = 0;
    PolarToXY(record.Params[4], static_cast<double>(record.Params[10]) + 180.0, dx, dy);
    ex = HeldReal(record.Points[3].X + dx);
    ey = HeldReal(record.Points[3].Y + dy);
  }

  if (record.Type == TypeMove) {
    // A move is never exported, and printed only with the tool path shown.
    if ((View.ShowOptions[4] != 0 || View.PrintRenderActive == 0) && !Dxf())
      DrawLine(window, sx.Value, sy.Value, ex.Value, ey.Value, kLineDotted, colour);
  } else {
    // Most profiles have no leads.
    if (record.LeadIn.Kind != 0) LeadIn(window, record, sx, sy, colour);
    if (Dxf()) {
      WriteDxfLine(sx, sy, ex, ey);
    } else {
      DrawLine(window, sx.Value, sy.Value, ex.Value, ey.Value, kLineSolid, colour);
    }
    if (record.LeadOut.Kind != 0) LeadOut(window, record, ex, ey, colour);
  }
  MoveToolPathPoint(window, record.Points[6].X, record.Points[6].Y);
}

void DrawArcProfile(CanvasWindow window, const EntityRecord& record, long colour) {
  // An untooled circle stands in the tool path as one position, its centre.
  const bool centreOnly = record.Type == TypeCircle && record.Tool.Tooled == 0;
  if (centreOnly) {
    ProfilePathLine(window, record.Points[4].X, record.Points[4].Y, colour);
  } else {
    ProfilePathLine(window, record.Points[5].X, record.Points[5].Y, colour);
  }

  const float cx = record.Points[4].X;
  const float cy = record.Points[4].Y;
  const float r = record.Params[1];
  double s = record.Params[13];
  double d = record.Params[14];

  HeldReal sx = Held(record.Points[1].X), sy = Held(record.Points[1].Y);
  HeldReal ex = Held(record.Points[3].X), ey = Held(record.Points[3].Y);
  if (record.Params[8] != 0) {
    double dx = 0, dy = 0;
    PolarToXY(r, record.Params[13], dx, dy);
    sx = HeldReal(cx + dx);
    sy = HeldReal(cy + dy);
  }
  if (record.Params[9] != 0) {
    double dx = 0, dy = 0;
    PolarToXY(r, NormaliseAngle(static_cast<double>(record.Params[13]) + record.Params[14]), dx, dy);
    ex = HeldReal(cx + dx);
    ey = HeldReal(cy + dy);
  }

  if (Machine.Quadrant == 0 && !Dxf()) {
    s = NormaliseAngle(360.0 - s);
    d = -d;
  }
  if (d < 0) {
    s = NormaliseAngle(s + d);
    d = -d;
  }

  LeadIn(window, record, sx, sy, colour);
  // A circle is cut all round, whether or not its record holds that cut
  // (one made in a dialog, or loaded, holds none): it is drawn and written
  // whole, never as an arc from its start to its start.
  if (record.Type == TypeCircle || std::fabs(d) >= 360.0) {
    if (Dxf()) {
      WriteDxfArc(cx, cy, r, 0, 360);
    } else {
      DrawCircleArc(window, cx, cy, r, 0, 360, colour, kNoFill);
    }
  } else {
    s = NormaliseAngle(RoundTo(s, 3));
    const double e = NormaliseAngle(RoundTo(s + d, 3));
    if (Dxf()) {
      WriteDxfArc(cx, cy, r, s, e);
    } else {
      DrawCircleArc(window, cx, cy, r, s, e, colour, kNoFill);
    }
  }
  LeadOut(window, record, ex, ey, colour);

  if (centreOnly) {
    MoveToolPathPoint(window, record.Points[4].X, record.Points[4].Y);
  } else {
    MoveToolPathPoint(window, record.Points[6].X, record.Points[6].Y);
  }
}

void DrawMachineFunction(CanvasWindow window, const EntityRecord& record, long colour) {
  // Machine functions are neither printed nor exported.
  if (View.PrintRenderActive != 0 || Dxf()) return;
  const double px = record.Points[4].X;
  const double py = record.Points[4].Y;
  DrawCircleArc(window, px, py, kSymbolRadius, 0, 360, colour, colour);
  const long cross = colour == Colours.BackgroundColour ? Colours.BackgroundColour : Colours.ContrastColour;
  DrawLine(window, px - kSymbolCross, py - kSymbolCross, px + kSymbolCross, py + kSymbolCross, kLineSolid, cross);
  DrawLine(window, px - kSymbolCross, py + kSymbolCross, px + kSymbolCross, py - kSymbolCross, kLineSolid, cross);
}

void DrawBendLine(CanvasWindow window, const EntityRecord& record, long colour) {
  if (View.BendOptions[1] == 0) return;
  if (Dxf()) {
    WriteDxfLine(record.Points[1].X, record.Points[1].Y, record.Points[3].X, record.Points[3].Y);
  } else {
    DrawLine(window, record.Points[1].X, record.Points[1].Y, record.Points[3].X, record.Points[3].Y,
             kLineDashDot, colour);
  }
}
