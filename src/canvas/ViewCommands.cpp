#include "canvas/DialogUnits.h"
#include "canvas/ViewCommands.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "canvas/CommandKeys.h"
#include "canvas/MeasureForm.h"
#include "canvas_core/Primitives.h"
#include "canvas_core/StatusBar.h"
#include "core/EntityRecord.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "platform/CanvasDrawing.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/MarkWrites.h"

namespace {

constexpr std::int16_t kRelative = -1;
// A zoom window must be more than this wide or high to zoom.
constexpr double kSmallestZoomWindow = 1.0;

void PutMeasureBox(EditSession& s, int box, double value) {
  if (s.Links.SetText) s.Links.SetText("MeasureForm", "InptBox(" + std::to_string(box) + ")", core::FormatValue(value, -1));
}

void PutMeasureText(EditSession& s, int box, const std::string& text) {
  if (s.Links.SetText) s.Links.SetText("MeasureForm", "InptBox(" + std::to_string(box) + ")", text);
}

// The canvas's width to height, from the user scale of its picture; 1 when
// it has none or no height.
double CanvasRatio(const EditSession& s) {
  const platform::CanvasDrawing* draw = DrawSurfaceOf(s.Window);
  if (draw == nullptr) return 1.0;
  const double w = std::fabs(draw->ScaleWidth()), h = std::fabs(draw->ScaleHeight());
  return h == 0.0 ? 1.0 : w / h;
}

void Zoom(EditSession& s, double x, double y) {
  const double ratio = CanvasRatio(s);
  const double x1 = std::min<double>(View.DragStartX, x), x2 = std::max<double>(View.DragStartX, x);
  const double y1 = std::min<double>(View.DragStartY, y), y2 = std::max<double>(View.DragStartY, y);
  const double dx = x2 - x1, dy = y2 - y1;
  if (!(dx > kSmallestZoomWindow) && !(dy > kSmallestZoomWindow)) return;
  // A window without height spans its width: spanning its height would
  // give a view of no size.
  const bool spanWidth = dy == 0.0 || dx / dy >= ratio;
  s.Zoomed = -1;
  s.ZoomWindow[0] = {static_cast<float>(x1), static_cast<float>(y1)};
  s.ZoomWindow[1] = {static_cast<float>(x2), static_cast<float>(y2)};
  double v[4];
  if (Machine.Quadrant == 1) {
    if (spanWidth) {
      v[0] = x1, v[1] = y1 + dx / ratio, v[2] = x2, v[3] = y1;
    } else {
      v[0] = x1, v[1] = y2, v[2] = x1 + ratio * dy, v[3] = y1;
    }
  } else if (spanWidth) {
    v[0] = x1, v[1] = y1, v[2] = x2, v[3] = y1 + dx / ratio;
  } else {
    v[0] = x1, v[1] = y1, v[2] = x1 + ratio * dy, v[3] = y2;
  }
  for (int k = 0; k < 4; ++k) s.ViewExtents[static_cast<std::size_t>(k)] = static_cast<float>(v[k]);
  SessionRedraw(s, -1);
}

void Pan(EditSession& s, double x, double y) {
  s.Zoomed = -1;
  const double hw = (static_cast<double>(s.ViewExtents[2]) - s.ViewExtents[0]) / 2.0;
  const double hh = (static_cast<double>(s.ViewExtents[3]) - s.ViewExtents[1]) / 2.0;
  s.ViewExtents = {static_cast<float>(x - hw), static_cast<float>(y - hh), static_cast<float>(x + hw),
                   static_cast<float>(y + hh)};
  // The window is kept in ascending order whatever the Y order of the
  // view, so that a resize after a pan is not mirrored.
  const float ax = std::min(s.ViewExtents[0], s.ViewExtents[2]), bx = std::max(s.ViewExtents[0], s.ViewExtents[2]);
  const float ay = std::min(s.ViewExtents[1], s.ViewExtents[3]), by = std::max(s.ViewExtents[1], s.ViewExtents[3]);
  s.ZoomWindow[0] = {ax, ay};
  s.ZoomWindow[1] = {bx, by};
  SessionRedraw(s, -1);
}

}  // namespace

void ApplyZoomWindow(EditSession& s, int button, double x, double y) {
  if (s.CommandCode == kCommandZoomWindow) {
    ShowOverlay(s.Window, "WindowRect", false);
    if (button == 1) Zoom(s, x, y);
  } else if (s.CommandCode == kCommandPan) {
    if (button == 1) Pan(s, x, y);
  } else {
    return;
  }
  ResumeCommand(s);
}

void MarkWindow(EditSession& s, int button, double x, double y) {
  const bool mark = s.CommandCode == kCommandMarkWindow;
  if (!mark && s.CommandCode != kCommandUnmarkWindow) return;
  s.CommandCode = 0;
  s.SavedCommandCode = 0;
  ShowOverlay(s.Window, "WindowRect", false);
  if (button == 1) {
    const double wx1 = View.DragStartX, wy1 = View.DragStartY;
    HostSetPointers(s.Window, Pointer::Hourglass, Pointer::Hourglass);
    s.CanvasBusy = -1;
    // The tooling drawing has no sheet: its canvas points are its points.
    const bool sheet = s.Window == CanvasWindow::Main;
    if (sheet) BuildSheetTransform();
    core::EntityRecord r;
    // A flag that cannot be written ends the marking: the flags written go
    // back ("Disk Error !" said).
    MarkWrites marks(s);
    std::int32_t changed = 0;
    for (std::int32_t i = 2; i <= s.RecordCount; ++i) {
      if (!ReadWindowRecord(s.Window, i, r)) continue;
      const bool candidate = mark ? r.Type <= core::TypeMultiPart && r.Type != core::TypeReposition &&
                                        r.Type != core::TypeFlipRotate && r.MarkFlag != -1
                                  : r.MarkFlag != 0;
      if (candidate) {
        double ax = r.Extents[1].X, ay = r.Extents[1].Y, bx = r.Extents[2].X, by = r.Extents[2].Y;
        if (sheet) {
          PartToCanvas(r.Extents[1].X, r.Extents[1].Y, ax, ay);
          PartToCanvas(r.Extents[2].X, r.Extents[2].Y, bx, by);
        }
        if (PointInWindow(wx1, wy1, x, y, ax, ay) && PointInWindow(wx1, wy1, x, y, bx, by)) {
          r.MarkFlag = static_cast<std::int16_t>(mark ? -1 : 0);
          if (!marks.Write(i, r)) break;
          ++changed;
          s.MarkedCount += mark ? 1 : -1;
        }
      }
      if (sheet && r.Type == core::TypeFlipRotate) PopFlipRotate(i, r);
    }
    s.CanvasBusy = 0;
    // The canvas drawn again as a redraw draws the flags now held (the
    // main canvas recolours what its last redraw drew, where it can);
    // where a write failed the flags are back as they were.
    marks.Finish();
    if (changed > 0) SessionRedrawMarks(s, 0);
    HostSetPointers(s.Window, Pointer::Default, Pointer::Crosshair);
  }
  if (s.Window == CanvasWindow::Main) BuildSheetTransformAt(s.RecordCount);
  ShowStatus(s, "M", s.CurrentX, s.CurrentY, kRelative);
  std::int16_t refresh = -1;
  SessionUpdateMenus(s, refresh);
}

void TakeFirstMeasurePoint(EditSession& s, double x, double y) {
  LoadMeasureForm(s);
  View.RubberStartX = View.RubberEndX = static_cast<float>(x);
  View.RubberStartY = View.RubberEndY = static_cast<float>(y);
  const double a = DialogLength(x - s.DatumOffsetX), b = DialogLength(y - s.DatumOffsetY);
  PutMeasureBox(s, 1, a);
  PutMeasureBox(s, 2, b);
  PutMeasureBox(s, 3, a);
  PutMeasureBox(s, 4, b);
  for (int box = 5; box <= 8; ++box) PutMeasureText(s, box, "0");
  s.CommandCode = kCommandMeasureSecond;
  s.CommandStep = 6;
  if (s.Links.ShowModeless) s.Links.ShowModeless("MeasureForm");
}

void FillMeasureSecondPoint(EditSession& s, double x, double y) {
  View.RubberEndX = static_cast<float>(x);
  View.RubberEndY = static_cast<float>(y);
  if (s.Links.SetRubberLine) s.Links.SetRubberLine(View.RubberStartX, View.RubberStartY, x, y, true);
  PutMeasureBox(s, 3, DialogLength(x - s.DatumOffsetX));
  PutMeasureBox(s, 4, DialogLength(y - s.DatumOffsetY));
  const double dx = DialogLength(x - View.RubberStartX), dy = DialogLength(y - View.RubberStartY);
  PutMeasureBox(s, 5, dx);
  PutMeasureBox(s, 6, dy);
  double length = 0.0, angle = 0.0;
  core::XYToPolar(dx, dy, length, angle);
  PutMeasureBox(s, 7, RoundDialogLength(length));
  PutMeasureBox(s, 8, core::RoundTo(angle, 3));
}

void MeasureCanvas(EditSession& s, int button, double x, double y) {
  if (s.CommandCode != kCommandMeasureFirst && s.CommandCode != kCommandMeasureSecond) return;
  // Only a snapped left click counts; each point needs a snap of its own.
  if (button != 1 || s.SnapSwitch == 0 || s.StepPointsShown == 0) return;
  s.StepPointsShown = 0;
  if (s.CommandCode == kCommandMeasureFirst) {
    TakeFirstMeasurePoint(s, x, y);
  } else {
    FillMeasureSecondPoint(s, x, y);
  }
}
