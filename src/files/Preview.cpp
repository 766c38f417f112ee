/*
 * Renders the main work drawing off screen and saves it as a bitmap. The window is first fitted to
 * the picture's proportions, then the shared main canvas and view are swapped for the picture
 * while the draw callback runs. The session's path start, datum offsets and sheet scan are set up
 * beforehand, because the renderer works from that shared state.
 */
#include "files/Preview.h"

#include <algorithm>
#include <vector>

#include "core/Format.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "platform/CanvasSurface.h"
#include "platform/Files.h"
#include "render/DrawEntity.h"
#include "render/SheetFurniture.h"
#include "canvas_core/Primitives.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/Colours.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/WorkFiles.h"

// Keeps one edge pair of the area and stretches the other direction until the window has the
// picture's proportions, so nothing is cropped or distorted. In quadrant 1 T is the larger Y,
// otherwise T is the smaller one and Y grows down the picture.
PreviewWindow FitPreview(double sheetX, double sheetY, bool zoomed, double x1, double y1, double x2, double y2,
                         int quadrant, double aspect) {
  const double a = aspect;
  if (!zoomed) {
    x1 = -20;
    y1 = -20;
    x2 = sheetX + 20;
    y2 = sheetY + 20;
  }
  // The zoom corners may come in either order; the fitting below relies on x1 <= x2 and y1 <= y2.
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  const double h = y2 - y1;
  // An area without height counts as wide, which avoids dividing by zero and takes the height from
  // the width.
  const double r = h != 0 ? (x2 - x1) / h : a;
  const bool wide = r >= a;
  if (quadrant == 1 && zoomed) {
    if (wide) return {x1, y2, x2, y2 - (x2 - x1) / a};
    return {x1, y2, x1 + h * a, y1};
  }
  // The slack goes above the sheet here, while a zoom window keeps its top edge. A 1000 x 500
  // sheet at 420:340 is wide (1040 / 540), so T = -20 + 1040 / 1.235, about 822.
  if (quadrant == 1) {
    if (wide) return {-20, -20 + (sheetX + 40) / a, sheetX + 20, -20};
    return {-20, sheetY + 20, -20 + (sheetY + 40) * a, -20};
  }
  if (wide) return {x1, y1, x2, y1 + (x2 - x1) / a};
  return {x1, y1, x1 + h * a, y2};
}

void DrawOnPicture(platform::CanvasDrawing& picture, const PreviewWindow& w, const std::function<void()>& draw) {
  picture.ScaleCorners(w.L, w.T, w.R, w.B);
  picture.Cls();
  // The renderer draws on the main window's picture and culls by the main
  // view: both stand for the picture while it is drawn.
  platform::CanvasDrawing* canvas = DrawSurfaces.Main;
  const auto view = MainSession.ViewExtents;
  DrawSurfaces.Main = &picture;
  MainSession.ViewExtents = {static_cast<float>(w.L), static_cast<float>(w.T), static_cast<float>(w.R),
                             static_cast<float>(w.B)};
  draw();
  DrawSurfaces.Main = canvas;
  MainSession.ViewExtents = view;
}

bool SaveDrawingPreview(const std::string& path, const std::string& writeTo) {
  View.BitmapRenderActive = -1;
  View.DrawingShapeOutline = 0;
  MainSession.LastPathX = Machine.StartPositionX;
  MainSession.LastPathY = Machine.StartPositionY;

  core::EntityRecord header;
  core::ClearEntity(header);
  ReadMainRecord(1, header);
  MainSession.DatumOffsetX = header.Params[4];
  MainSession.DatumOffsetY = header.Params[5];
  // The sheet transform looks at every record's type, which the work file's
  // store keeps; only the records that move the sheet are read whole.
  ResetSheetScan();

  const PreviewWindow w =
      FitPreview(Drawing.SheetX, Drawing.SheetY, MainSession.Zoomed != 0, MainSession.ZoomWindow[0].X,
                 MainSession.ZoomWindow[0].Y, MainSession.ZoomWindow[1].X, MainSession.ZoomWindow[1].Y, Machine.Quadrant);

  platform::CanvasSurface picture(kPreviewWidth, kPreviewHeight);
  picture.SetBackColor(Colours.BackgroundColour);
  HostSetPointers(CanvasWindow::Main, Pointer::Hourglass, Pointer::Hourglass);
  DrawOnPicture(picture, w, [] {
    DrawSheet(CanvasWindow::Main);
    DrawMainRecords(/*reconnectMoves=*/0);
  });
  // Cleared before the file is written, so a failed write cannot leave bitmap rendering switched
  // on.
  View.DrawingShapeOutline = 0;
  View.BitmapRenderActive = 0;

  const std::string file = writeTo.empty() ? path + ".bmp" : writeTo;
  // A new file under the name as written, never a user's of another case.
  const bool ok = platform::MakeOwnFile(file) && picture.SavePicture(file);
  HostSetPointers(CanvasWindow::Main, Pointer::Default, Pointer::Crosshair);
  return ok;
}

std::string PreviewSizeText(const core::EntityRecord& header) {
  double x = header.Params[1], y = header.Params[2];
  if (Machine.InchUnits != 0) {
    x = core::RoundTo(x / 25.4, 3);
    y = core::RoundTo(y / 25.4, 3);
  } else {
    x = core::RoundTo(x, 2);
    y = core::RoundTo(y, 2);
  }
  return "  " + core::FormatValue(x, -1) + " x " + core::FormatValue(y, -1) + " ";
}
