// The full redraw of the main canvas and the step redraw, entity by entity
// or punch by punch.

#include <cmath>
#include <vector>

#include "workfiles/CommandCodes.h"
#include "workfiles/EditSession.h"
#include "workfiles/SubsystemLinks.h"
#include "workfiles/CanvasRecords.h"
#include "canvas/RecordHelpers.h"
#include "workfiles/SheetTransform.h"
#include "canvas/StatusBar.h"
#include "core/EndPoints.h"
#include "core/EntityRecord.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "platform/CanvasDrawing.h"
#include "platform/Application.h"
#include "render/DrawEntity.h"
#include "canvas/Primitives.h"
#include "render/SheetFurniture.h"
#include "workfiles/Colours.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

using namespace core;

ViewWindow FitViewToSheet(double sheetX, double sheetY, double canvasRatio) {
  double f = std::fabs(static_cast<double>(Machine.LimitMinX));
  if (f < 10) f = 10;
  double m = sheetX < 1000 ? sheetX / 12.0 : sheetX <= 2000 ? sheetX / 13.0 : sheetX / 14.0;
  m = RoundHalfEven(m);
  if (m < f) m = f;
  const float left = static_cast<float>(-f);
  float right = static_cast<float>(sheetX + m);
  const float bottom = static_cast<float>(-f);
  float top = static_cast<float>(sheetY + f);
  const double rw = (static_cast<double>(right) - left) / (static_cast<double>(top) - bottom);
  // A canvas of no height (or none at all) keeps the window as computed.
  const double rc = std::isfinite(canvasRatio) && canvasRatio > 0 ? canvasRatio : rw;
  if (rw >= rc) {
    top = static_cast<float>(bottom + (static_cast<double>(right) - left) / rc);
  } else {
    right = static_cast<float>(left + (static_cast<double>(top) - bottom) * rc);
  }
  if (Machine.Quadrant == 1) return {left, top, right, bottom};
  return {left, bottom, right, top};
}

namespace {

// Draws one record of the pass as the normal and the step pass both do;
// station is the clamp-zone station of the step pass (-999 all).
void DrawPassRecord(std::int32_t n, EntityRecord& record, std::int16_t reconnect, std::int16_t station) {
  switch (record.Type) {
    case TypeMove:
      if (reconnect != 0) ReconnectMove(n, record);
      DrawEntity(CanvasWindow::Main, n, record, kDrawNormal);
      return;
    case TypeReposition:
      DrawEntity(CanvasWindow::Main, n, record, kDrawNormal);
      StepSheetScan(n, record);
      WriteMainRecord(n, record);
      DrawLimits(SheetScan.RepositionOffset, 1);
      DrawClamps(station, SheetScan.RepositionOffset, -1);
      return;
    case TypeFlipRotate:
      DrawEntity(CanvasWindow::Main, n, record, kDrawNormal);
      DrawDatumMark(CanvasWindow::Main, MainSession.DatumOffsetX, MainSession.DatumOffsetY, 0);
      StepSheetScan(n, record);
      WriteMainRecord(n, record);
      DrawSheet(CanvasWindow::Main);
      return;
    default:
      DrawEntity(CanvasWindow::Main, n, record, kDrawNormal);
      return;
  }
}

// True when the pass changes the record before or after drawing it, or its
// drawing reads other records (multi-parts, library shapes), which might
// move the store's copy of it.
bool ChangedByPass(const EntityRecord& record, std::int16_t reconnect) {
  switch (record.Type) {
    case TypeMove: return reconnect != 0;
    case TypeReposition:
    case TypeFlipRotate:
    case TypeMultiPart:
    case TypeUndefinedShape:
    case TypeCustomShape:
      return true;
    default:
      return record.Tool.Letter == "U";
  }
}

bool PartWindowCommand() { return IsPartWindowCommand(MainSession.CommandCode); }

}  // namespace

void DrawMainRecords(std::int16_t reconnectMoves) {
  const std::int32_t count = MainRecordCount();
  EntityRecord record;
  std::int32_t counter = 0;
  // The sheet transform changes only at the records the pass changes.
  SheetMap map = CurrentSheetMap();
  // A step redraw lets other work run between hits: its records are copies.
  const bool inPlace = MainSession.StepRedrawMode < 2;
  for (std::int32_t n = 2; n <= count; ++n) {
    // A record the pass does not change is drawn from the store as it
    // stands (the drawing copies it only when it can be seen), and one the
    // view cannot show is passed over here as DrawEntity would.
    const EntityRecord* held = MainRecordInPlace(n);
    if (held != nullptr && inPlace && !ChangedByPass(*held, reconnectMoves)) {
      if (!CullsToView(CanvasWindow::Main) || IsEntityInView(*held, map))
        DrawEntity(CanvasWindow::Main, n, *held, kDrawNormal);
    } else {
      if (held != nullptr) {
        record = *held;
      } else {
        ClearEntity(record);
      }
      DrawPassRecord(n, record, reconnectMoves, -999);
      map = CurrentSheetMap();
    }
    if (++counter == Drawing.RedrawRefreshInterval) {
      HostRefreshCanvas(CanvasWindow::Main);
      counter = 0;
    }
  }
}

void RedrawDrawing(std::int16_t reconnectMoves) {
  platform::CanvasDrawing* surface = DrawSurfaceOf(CanvasWindow::Main);
  // A work file put in place by other means than its store is read again.
  WorkFiles.Main.ReloadIfReplaced();

  HideSnapMarkers(CanvasWindow::Main);
  if (surface != nullptr) surface->Cls();
  DrawLimits(SheetScan.RepositionOffset, 0);
  DrawClamps(-999, SheetScan.RepositionOffset, 0);
  if (PartWindowCommand()) LinkShowMultiPartRect(false);
  View.DrawingShapeOutline = 0;
  MainSession.LastPathX = Machine.StartPositionX;
  MainSession.LastPathY = Machine.StartPositionY;

  EntityRecord header;
  ClearEntity(header);
  ReadMainRecord(1, header);
  MainSession.DatumOffsetX = header.Params[4];
  MainSession.DatumOffsetY = header.Params[5];

  // The sheet transform reads every record, from the work file's store.
  ResetSheetScan();

  if (MainSession.Zoomed == 0) {
    double ratio = 0;
    if (surface != nullptr && surface->PixelHeight() > 0)
      ratio = static_cast<double>(surface->PixelWidth()) / surface->PixelHeight();
    const ViewWindow w = FitViewToSheet(Drawing.SheetX, Drawing.SheetY, ratio);
    MainSession.ViewExtents = {w.X1, w.Y1, w.X2, w.Y2};
  }
  if (surface != nullptr)
    surface->ScaleCorners(MainSession.ViewExtents[0], MainSession.ViewExtents[1], MainSession.ViewExtents[2], MainSession.ViewExtents[3]);

  DrawSheet(CanvasWindow::Main);

  const std::int32_t count = MainRecordCount();
  if (MainSession.StepRedrawMode < 2) {
    HostSetPointers(CanvasWindow::Main, Pointer::Hourglass, Pointer::Hourglass);
    DrawMainRecords(reconnectMoves);
  } else {
    EntityRecord record;
    std::int16_t station = -999;
    for (std::int32_t n = 2; n <= count; ++n) {
      ClearEntity(record);
      ReadMainRecord(n, record);
      if (record.Tool.Tooled != 0) station = record.Tool.StationNumber;
      DrawClamps(station, SheetScan.RepositionOffset, -1);
      DrawPassRecord(n, record, reconnectMoves, station);
      if (MainSession.StepRedrawMode == 2 && record.Type >= TypeMove && record.Type <= TypeMultiPart) {
        double x = 0, y = 0;
        GetEntityEndPoint(record, x, y, 3);
        ShowStatus("Step Redraw - " + record.Name.Str(), x, y, -1);
        MainSession.StepRedrawGo = 0;
        WaitForStepGo();
      }
      MainSession.StepRedrawGo = 0;
      HostRefreshCanvas(CanvasWindow::Main);
    }
    if (count >= 2) DrawClamps(-999, SheetScan.RepositionOffset, -1);
  }

  if (PartWindowCommand()) LinkShowMultiPartRect(true);
  View.DrawingShapeOutline = 0;
  HostSetPointers(CanvasWindow::Main, Pointer::Default, Pointer::Crosshair);
}

void WaitForStepGo() {
  while (MainSession.StepRedrawGo == 0) {
    if (MainSession.Links.YieldToEvents) {
      MainSession.Links.YieldToEvents();
    } else {
      platform::YieldToEvents();
    }
  }
}
