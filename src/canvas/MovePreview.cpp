/*
 * Renders the marked records into the preview buffer and then drags that image by paired
 * exclusive-or paints. Both halves share View: DrawMarkedToBuffer leaves the buffer origin there,
 * and PaintMovePreview reads it, so the buffer must be drawn before the first drag step. Each step
 * adds its movement to the running offset, remembers where the image was last painted, and carries
 * the increments on from the text in the dialog's boxes.
 */
#include "canvas/MovePreview.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "workfiles/EditSession.h"
#include "workfiles/SheetTransform.h"
#include "core/EntityRecord.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "workfiles/SessionState.h"

using namespace core;

namespace {

constexpr float kNoDrag = -999.0f;

// An unset callback counts as 0.
double Get(const std::function<double()>& f) { return f ? f() : 0.0; }

void PaintAt(CanvasWindow window, double offX, double offY) {
  const PreviewSurface& b = MainSession.Links.Preview;
  if (!b.PaintXor) return;
  // Width and height go in as magnitudes, since a scale may run negative.
  b.PaintXor(window, View.BufferOriginX, View.BufferOriginY, std::fabs(Get(b.ScaleWidth)),
             std::fabs(Get(b.ScaleHeight)), View.BufferOriginX + offX, View.BufferOriginY + offY);
}

// The leading number of a box's text, 0 when there is none.
double LeadingNumber(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

}  // namespace

void DrawMarkedToBuffer(CanvasWindow window, std::int32_t recordCount) {
  HostSetPointers(window, Pointer::Hourglass, Pointer::Hourglass);
  const PreviewSurface& b = MainSession.Links.Preview;
  if (b.Prepare) b.Prepare(window);
  View.BufferRenderActive = -1;
  // The main drawing is drawn through its sheet frames; the tooling
  // window's drawing has no Flip / Rotate records of the main drawing.
  if (window == CanvasWindow::Main) {
    ResetSheetScan();
  } else {
    ClearSheetTransform();
  }
  EntityRecord record;
  ClearEntity(record);
  for (std::int32_t i = 2; i <= recordCount; ++i) {
    if (!ReadWindowRecord(window, i, record)) continue;
    if (record.Type == TypeReposition || record.Type == TypeFlipRotate) {
      // Drawn before the scan passes it, so it appears in the frame of the records ahead of it. An
      // unmarked one still steps the scan, because later records depend on it.
      if (record.MarkFlag != 0) DrawWindowEntity(CanvasWindow::PreviewBuffer, i, record, 3);
      if (window == CanvasWindow::Main) StepSheetScan(i, record);
    } else if (record.Type == TypeMove) {
      continue;  // moves never appear in the preview
    } else if (record.MarkFlag != 0) {
      DrawWindowEntity(CanvasWindow::PreviewBuffer, i, record, 3);
    }
  }
  if (recordCount > 1 && b.Refresh) b.Refresh();
  View.BufferRenderActive = 0;
  const double left = Get(b.ScaleLeft), top = Get(b.ScaleTop);
  View.BufferOriginX = static_cast<float>(left);
  // In quadrant 1 the origin is the opposite edge: top 100 with height -100 gives 0.
  View.BufferOriginY = static_cast<float>(Machine.Quadrant == 1 ? top + Get(b.ScaleHeight) : top);
  HostSetPointers(window, Pointer::Default, Pointer::Crosshair);
}

void PaintMovePreview(CanvasWindow window, double x, double y, std::int16_t noText) {
  if (View.DragX == kNoDrag || View.DragY == kNoDrag) return;
  const double stepX = RoundTo(x - View.DragX, 2);
  const double stepY = RoundTo(y - View.DragY, 2);
  // Returns without advancing the drag position, so slow movement adds up: from 10, a mouse at
  // 10.004 does nothing, then 10.008 gives a step of 0.01.
  if (stepX == 0.0 && stepY == 0.0) return;
  const bool move = View.PreviewKind == 1;
  // This test must mirror the one for the new image below: a second paint removes the first, but
  // where nothing was painted it would leave a stray image.
  if (View.BitmapPreviewOn != 0 && (View.PreviewLastOffsetX != 0.0f || View.PreviewLastOffsetY != 0.0f || move)) {
    PaintAt(window, View.PreviewLastOffsetX, View.PreviewLastOffsetY);
  }
  View.PreviewOffsetX = static_cast<float>(View.PreviewOffsetX + stepX);
  View.PreviewOffsetY = static_cast<float>(View.PreviewOffsetY + stepY);
  if (View.BitmapPreviewOn != 0 && (View.PreviewOffsetX != 0.0f || View.PreviewOffsetY != 0.0f || move)) {
    PaintAt(window, View.PreviewOffsetX, View.PreviewOffsetY);
  }
  View.PreviewLastOffsetX = View.PreviewOffsetX;
  View.PreviewLastOffsetY = View.PreviewOffsetY;

  double ix = LeadingNumber(HostGetText("TransCopyForm", "InptBox(1)"));
  double iy = LeadingNumber(HostGetText("TransCopyForm", "InptBox(2)"));
  if (Machine.InchUnits != 0) {
    // The box holds inches and the step millimetres: 1 with a step of 2.54 becomes 27.94 / 25.4 =
    // 1.1, and the increment is kept as 27.94.
    ix = RoundTo((ix * 25.4 + stepX) / 25.4, 4);
    iy = RoundTo((iy * 25.4 + stepY) / 25.4, 4);
    View.PreviewIncrementX = static_cast<float>(RoundTo(ix * 25.4, 3));
    View.PreviewIncrementY = static_cast<float>(RoundTo(iy * 25.4, 3));
  } else {
    ix = RoundTo(ix + stepX, 3);
    iy = RoundTo(iy + stepY, 3);
    View.PreviewIncrementX = static_cast<float>(ix);
    View.PreviewIncrementY = static_cast<float>(iy);
  }
  if (noText == 0) {
    const std::int16_t suppressed = HelperFlags.EventsSuppressed;
    HelperFlags.EventsSuppressed = -1;
    double distance = 0.0, angle = 0.0;
    XYToPolar(ix, iy, distance, angle);
    HostSetText("TransCopyForm", "InptBox(1)", FormatValue(ix, -1));
    HostSetText("TransCopyForm", "InptBox(2)", FormatValue(iy, -1));
    HostSetText("TransCopyForm", "InptBox(3)", FormatValue(RoundTo(distance, 4), -1));
    HostSetText("TransCopyForm", "AngleCombo", FormatValue(RoundTo(angle, 4), -1));
    // Puts back the earlier value instead of 0, so a caller's own suppression stays on.
    HelperFlags.EventsSuppressed = suppressed;
  }
  View.DragX = static_cast<float>(x);
  View.DragY = static_cast<float>(y);
}
