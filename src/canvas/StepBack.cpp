#include "canvas/StepBack.h"

#include "canvas/CanvasHost.h"
#include "canvas/PendingSeams.h"
#include "canvas/RenderCalls.h"
#include "canvas/RecordHelpers.h"
#include "canvas/SheetTransform.h"
#include "canvas/StatusBar.h"
#include "core/EntityRecord.h"
#include "core/EndPoints.h"
#include "workfiles/SessionState.h"
#include "workfiles/BendLinks.h"
#include "workfiles/Undo.h"

using namespace core;

namespace {

constexpr std::int16_t kAllClamps = -999;

// The current point and the tool-path point move to the end of the new
// last record (the header gives (0, 0)).
void TakeEndOfLastRecord() {
  EntityRecord last;
  ClearEntity(last);
  double x = 0.0, y = 0.0;
  if (ReadMainRecord(Drawing.RecordCount, last)) core::GetEntityEndPoint(last, x, y, 3);
  Command.CurrentX = static_cast<float>(x);
  Command.CurrentY = static_cast<float>(y);
  Command.LastPathX = static_cast<float>(x);
  Command.LastPathY = static_cast<float>(y);
}

void RedrawLimitsAndClamps() {
  ScanSheetTo(Drawing.RecordCount);
  canvasdraw::DrawLimits(SheetScan.RepositionOffset, true);
  canvasdraw::DrawClamps(kAllClamps, SheetScan.RepositionOffset, true);
}

void FinishStep() {
  Drawing.DrawingSaved = 0;
  ShowStatus("M", Command.CurrentX, Command.CurrentY, -1);
  SaveRestoreCopy();
  HostRefreshCanvas(CanvasWindow::Main);
}

}  // namespace

void StepBackLastEntity() {
  if (Drawing.RecordCount <= 1) {
    HostBeep();
    return;
  }
  std::int16_t clearRedo = -1;
  SaveUndoState(clearRedo);
  const std::int32_t n = Drawing.RecordCount;
  EntityRecord record;
  ClearEntity(record);
  ReadMainRecord(n, record);
  if (record.MarkFlag != 0) {
    record.MarkFlag = 0;
    WriteMainRecord(n, record);
    Command.MarkedCount--;
  }
  // A bend line keeps its association file while it can be brought back;
  // any other record leaves the bend lines it was attached to.
  if (record.Type != TypeBendLine) RemoveBendAssociation(n);
  canvasdraw::DrawEntity(CanvasWindow::Main, n, record, 0);
  Drawing.RecordCount--;
  if (record.Type == TypeFlipRotate) {
    canvasdraw::RedrawDrawing(-1);
  } else {
    if (record.Type == TypeReposition) RedrawLimitsAndClamps();
    TakeEndOfLastRecord();
    canvasdraw::DrawSheet(CanvasWindow::Main);
  }
  FinishStep();
}

void RestoreNextEntity() {
  if (Drawing.RecordCount >= Drawing.StoredRecordCount) {
    HostBeep();
    return;
  }
  std::int16_t clearRedo = -1;
  SaveUndoState(clearRedo);
  Drawing.RecordCount++;
  const std::int32_t n = Drawing.RecordCount;
  EntityRecord record;
  ClearEntity(record);
  ReadMainRecord(n, record);
  if (record.Type == TypeFlipRotate) {
    canvasdraw::RedrawDrawing(-1);
  } else {
    if (record.Type == TypeMove) ReconnectMove(n, record);
    canvasdraw::DrawEntity(CanvasWindow::Main, n, record, 1);
    if (record.Type == TypeReposition) RedrawLimitsAndClamps();
    double x = 0.0, y = 0.0;
    core::GetEntityEndPoint(record, x, y, 3);
    Command.CurrentX = static_cast<float>(x);
    Command.CurrentY = static_cast<float>(y);
    Command.LastPathX = static_cast<float>(x);
    Command.LastPathY = static_cast<float>(y);
  }
  FinishStep();
}

void ForgetSteppedBackRecords() {
  EntityRecord record;
  ClearEntity(record);
  for (std::int32_t k = Drawing.RecordCount + 1; k <= Drawing.StoredRecordCount; ++k) {
    if (ReadMainRecord(k, record) && record.Type == TypeBendLine) pending::DeleteBendAssociationFile(record.TypeOption);
  }
  Drawing.StoredRecordCount = Drawing.RecordCount;
}

void UnmarkAll(CanvasWindow window, std::int16_t redraw) {
  HostSetPointers(window, Pointer::Hourglass, Pointer::Hourglass);
  const bool main = window == CanvasWindow::Main;
  if (main) BuildSheetTransform();
  const std::int32_t count = WindowRecordCount(window);
  EntityRecord record;
  ClearEntity(record);
  for (std::int32_t i = 2; i <= count; ++i) {
    if (!ReadWindowRecord(window, i, record)) continue;
    if (record.MarkFlag != 0) {
      record.MarkFlag = 0;
      WriteWindowRecord(window, i, record);
      if (redraw != 0) canvasdraw::DrawEntity(window, i, record, 1);
    }
    if (main && (record.Type == TypeReposition || record.Type == TypeFlipRotate)) PopFlipRotate(i, record);
  }
  if (main) {
    Command.MarkedCount = 0;
  } else {
    ITool.ToolingMarkedCount = 0;
  }
  HostSetPointers(window, Pointer::Default, Pointer::Crosshair);
}

void UnmarkAll(const std::string& formName, std::int16_t redraw) { UnmarkAll(WindowOfName(formName.c_str()), redraw); }
