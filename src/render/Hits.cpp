// Hits and punch patterns: a hit is the outline of its tool at the hit
// centre, or a small cross where no tooling is shown; line, grid and arc
// patterns draw one hit record after another. The tool-path rule shared
// with the profile drawers lives here too.

#include <cmath>

#include "core/ProgramState.h"
#include "workfiles/CommandCodes.h"
#include "canvas/Outline.h"
#include "canvas/StatusBar.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "render/DrawEntity.h"
#include "render/EntityDrawers.h"
#include "canvas/Primitives.h"
#include "workfiles/EditSession.h"
#include "workfiles/Colours.h"
#include "workfiles/SessionState.h"

using namespace core;

OutlineCacheState OutlineCache;

namespace {

constexpr float kNoToolingPath = -999.0f;
constexpr double kCrossHalf = 2.5;

bool ToolingShown() { return View.ShowOptions[2] != 0 || ToolingSession.WindowOpen != 0; }

// The canvas command state of the window the hit is drawn on.
struct WindowCommand {
  std::int16_t CanvasBusy;
  std::int16_t InputMode;
  std::int16_t CommandCode;
};

WindowCommand CommandOf(CanvasWindow window) {
  if (window == CanvasWindow::Tooling)
    return {ToolingSession.CanvasBusy, ToolingSession.InputMode, ToolingSession.CommandCode};
  return {MainSession.CanvasBusy, MainSession.InputMode, MainSession.CommandCode};
}

// True when the cache holds the outline for this tool as the pass draws it.
bool OutlineCurrent(const ToolingBlock& tool) {
  const ToolingBlock& c = OutlineCache.Tool;
  return c.Letter == tool.Letter && c.Description == tool.Description && c.Sizes == tool.Sizes &&
         c.StationNumber == tool.StationNumber && c.StationType == tool.StationType &&
         c.ToolAngle == tool.ToolAngle && c.IndexAngle == tool.IndexAngle &&
         OutlineCache.MachineNumber == Config.MachineNumber &&
         OutlineCache.ForDxf == (View.DxfExportActive != 0);
}

// The cross of a hit: two lines of half-length 2.5 through its centre.
void DrawCross(CanvasWindow window, float hx, float hy, long colour) {
  DrawLine(window, hx - kCrossHalf, hy, hx + kCrossHalf, hy, kLineSolid, colour);
  DrawLine(window, hx, hy - kCrossHalf, hx, hy + kCrossHalf, kLineSolid, colour);
}

// First and last hits stand out only in the normal tooling colour of a
// pattern drawn as its own type.
bool HighlightEnds(const EntityRecord& record, std::int16_t ownType, long colour) {
  return record.Type == ownType && View.ShowOptions[5] != 0 && colour == Colours.PunchToolingColour;
}

void DrawPatternHit(CanvasWindow window, EntityRecord& hit, long colour) {
  UpdateEntity(hit);
  DrawHit(window, hit, colour);
}

}  // namespace

bool ToolPathPoint(CanvasWindow window, float& x, float& y) {
  switch (window) {
    case CanvasWindow::Main:
      x = MainSession.LastPathX;
      y = MainSession.LastPathY;
      return true;
    case CanvasWindow::Tooling:
      x = ToolingSession.LastPathX;
      y = ToolingSession.LastPathY;
      return true;
    case CanvasWindow::PreviewBuffer:
      return false;
  }
  return false;
}

void MoveToolPathPoint(CanvasWindow window, float x, float y) {
  switch (window) {
    case CanvasWindow::Main:
      MainSession.LastPathX = x;
      MainSession.LastPathY = y;
      return;
    case CanvasWindow::Tooling:
      ToolingSession.LastPathX = x;
      ToolingSession.LastPathY = y;
      return;
    case CanvasWindow::PreviewBuffer:
      return;
  }
}

bool ToolPathLineShown(CanvasWindow window, long colour) {
  if (View.ShowOptions[4] == 0) return false;
  if (View.BitmapRenderActive != 0 || View.BufferRenderActive != 0 || View.DxfExportActive != 0) return false;
  const WindowCommand c = CommandOf(window);
  if (c.CanvasBusy != 0) return false;
  if (c.InputMode == 2 || c.InputMode == 4) return false;
  if (HidesToolPath(c.CommandCode)) return false;
  if (colour == Colours.BackgroundColour || colour == Colours.EntityFocusColour) return false;
  switch (window) {
    case CanvasWindow::Main:
      return true;
    case CanvasWindow::Tooling:
      return !(ToolingSession.LastPathX == kNoToolingPath && ToolingSession.LastPathY == kNoToolingPath);
    case CanvasWindow::PreviewBuffer:
      return false;
  }
  return false;
}

void DrawToolPathLine(CanvasWindow window, double x, double y, long colour) {
  if (!ToolPathLineShown(window, colour)) return;
  float px = 0, py = 0;
  if (!ToolPathPoint(window, px, py)) return;
  DrawLine(window, px, py, x, y, kLineDotted, Colours.ToolPathColour);
}

void DrawTrueArc(CanvasWindow window, double cx, double cy, double radius, double start, double end,
                 long colour) {
  if (View.DxfExportActive != 0) {
    WriteDxfArc(cx, cy, radius, start, end);
    return;
  }
  if (ArcsMirrored()) {
    const double s = start;
    start = NormaliseAngle(360.0 - end);
    end = NormaliseAngle(360.0 - s);
  }
  DrawCircleArc(window, cx, cy, radius, start, end, colour, kNoFill);
}

void MakeHitRecord(const EntityRecord& pattern, EntityRecord& hit) {
  ClearEntity(hit);
  hit.Type = TypePunch;
  hit.Name = "Punch";
  CopyToolingBlock(pattern.Tool, hit.Tool);
}

void DrawHit(CanvasWindow window, EntityRecord& record, long colour) {
  const float hx = record.Points[4].X;
  const float hy = record.Points[4].Y;
  const double angle = NormaliseAngle(static_cast<double>(record.Tool.ToolAngle) + record.Tool.IndexAngle);
  const bool dxf = View.DxfExportActive != 0;

  DrawToolPathLine(window, hx, hy, colour);

  if (ToolingShown() && record.Tool.Tooled != 0 && record.Tool.StationType >= 10) {
    if (!OutlineCurrent(record.Tool)) {
      CopyToolingBlock(record.Tool, OutlineCache.Tool);
      OutlineCache.MachineNumber = Config.MachineNumber;
      OutlineCache.ForDxf = dxf;
      OutlineCache.Builds++;
      // A letter without a builder, or sizes it cannot draw, leave the plus
      // sign rather than the outline of the tool drawn before.
      BuildToolOutline(record, angle, OutlineCache.Outline);
    }
    const RenderTarget target = PassTarget(window);
    for (int k = 1; k <= ToolOutlineSize; ++k) {
      const OutlineSegment& s = OutlineCache.Outline.Segments[static_cast<std::size_t>(k)];
      const auto& v = s.Values;
      if (s.Kind == 'L') {
        RenderLine(target, v[1] + hx, v[2] + hy, v[3] + hx, v[4] + hy, kLineSolid, colour);
      } else if (s.Kind == 'A') {
        RenderArc(target, v[1] + hx, v[2] + hy, v[3], v[4], v[5], colour, kNoFill);
      } else {
        break;
      }
    }
    if (View.ShowOptions[3] != 0) {
      if (dxf) {
        WriteDxfPoint(hx, hy);
      } else if (View.BitmapRenderActive == 0) {
        DrawCross(window, hx, hy,
                  colour == Colours.BackgroundColour ? Colours.BackgroundColour : Colours.PunchCentersColour);
      }
    }
  } else if (dxf) {
    WriteDxfPoint(hx, hy);
  } else {
    DrawCross(window, hx, hy, colour);
  }

  if (MainSession.StepRedrawMode == 3) {
    if (ToolingSession.WindowOpen != 0) {
      ShowStatus(ToolingSession, "Step Redraw - Punch ", hx, hy, 0);
    } else {
      ShowStatus("Step Redraw - Punch ", hx, hy, -1);
    }
    MainSession.StepRedrawGo = 0;
    WaitForStepGo();
  }
  MainSession.StepRedrawGo = 0;
  MoveToolPathPoint(window, hx, hy);
}

void DrawLinePattern(CanvasWindow window, EntityRecord& record, long colour) {
  const bool ends = HighlightEnds(record, TypeLinePattern, colour);
  double sx = 0, sy = 0;
  PolarToXY(record.Params[2], record.Params[10], sx, sy);
  EntityRecord hit;
  MakeHitRecord(record, hit);
  hit.Points[4] = record.Points[5];
  DrawPatternHit(window, hit, ends ? Colours.FirstPunchColour : colour);
  const int n = record.IntParams[1];
  for (int i = 2; i <= n; ++i) {
    hit.Points[4].X = static_cast<float>(hit.Points[4].X + sx);
    hit.Points[4].Y = static_cast<float>(hit.Points[4].Y + sy);
    DrawPatternHit(window, hit, ends && i == n ? Colours.LastPunchColour : colour);
  }
}

void DrawGridPattern(CanvasWindow window, EntityRecord& record, long colour) {
  const bool ends = HighlightEnds(record, TypeGridPattern, colour);
  int n = record.IntParams[1];
  int m = record.IntParams[2];
  double p = record.Params[2];
  double q = record.Params[4];
  double a = record.Params[10];
  if (record.IntParams[3] != 0) {
    std::swap(n, m);
    std::swap(p, q);
    a = NormaliseAngle(a - 90.0);
    p = -p;
  }
  double d = a;
  const double u = NormaliseAngle(a + 90.0);
  EntityRecord hit;
  MakeHitRecord(record, hit);
  hit.Points[4] = record.Points[5];
  for (int i = 1; i <= m; ++i) {
    DrawPatternHit(window, hit, ends && i == 1 ? Colours.FirstPunchColour : colour);
    double sx = 0, sy = 0;
    PolarToXY(p, d, sx, sy);
    for (int j = 2; j <= n; ++j) {
      hit.Points[4].X = static_cast<float>(hit.Points[4].X + sx);
      hit.Points[4].Y = static_cast<float>(hit.Points[4].Y + sy);
      DrawPatternHit(window, hit, ends && i == m && j == n ? Colours.LastPunchColour : colour);
    }
    if (i < m) {
      double rx = 0, ry = 0;
      PolarToXY(q, u, rx, ry);
      hit.Points[4].X = static_cast<float>(hit.Points[4].X + rx);
      hit.Points[4].Y = static_cast<float>(hit.Points[4].Y + ry);
    }
    d = NormaliseAngle(d + 180.0);
  }
}

void DrawArcPattern(CanvasWindow window, EntityRecord& record, long colour) {
  const bool ends = HighlightEnds(record, TypeArcPattern, colour);
  const double base = record.EndComp != 0 ? record.Params[15] : record.Tool.IndexAngle;
  const int n = record.IntParams[1];
  EntityRecord hit;
  MakeHitRecord(record, hit);
  for (int i = 0; i < n; ++i) {
    const double angle = static_cast<double>(record.Params[13]) + i * static_cast<double>(record.Params[12]);
    double dx = 0, dy = 0;
    PolarToXY(record.Params[5], angle, dx, dy);
    hit.Points[4].X = static_cast<float>(record.Points[4].X + dx);
    hit.Points[4].Y = static_cast<float>(record.Points[4].Y + dy);
    hit.Tool.ToolAngle = record.Tool.ToolAngle;
    hit.Tool.IndexAngle = static_cast<float>(
        record.IntParams[2] != 0 ? base + i * static_cast<double>(record.Params[12]) : base);
    long c = colour;
    if (ends && i == 0) {
      c = Colours.FirstPunchColour;
    } else if (ends && i == n - 1) {
      c = Colours.LastPunchColour;
    }
    DrawPatternHit(window, hit, c);
  }
}

namespace {
const StateRegistration kOutlineCache("OutlineCache", kStateLayerRender, [] { OutlineCache.Reset(); });
}  // namespace
