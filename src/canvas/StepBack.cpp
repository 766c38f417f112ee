#include "canvas/StepBack.h"

#include "workfiles/EditSession.h"
#include "canvas_core/RecordHelpers.h"
#include "workfiles/SheetTransform.h"
#include "canvas_core/StatusBar.h"
#include "core/EntityRecord.h"
#include "render/SheetFurniture.h"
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
  if (ReadMainRecord(MainSession.RecordCount, last)) core::GetEntityEndPoint(last, x, y, 3);
  MainSession.CurrentX = static_cast<float>(x);
  MainSession.CurrentY = static_cast<float>(y);
  MainSession.LastPathX = static_cast<float>(x);
  MainSession.LastPathY = static_cast<float>(y);
}

void RedrawLimitsAndClamps() {
  ScanSheetTo(MainSession.RecordCount);
  DrawLimits(SheetScan.RepositionOffset, true);
  DrawClamps(kAllClamps, SheetScan.RepositionOffset, true);
}

// The points a step moves, kept at its checkpoint.
struct StepPoints {
  float CurrentX, CurrentY, LastPathX, LastPathY;
};

StepPoints PointsNow() {
  return {MainSession.CurrentX, MainSession.CurrentY, MainSession.LastPathX, MainSession.LastPathY};
}

// Ends the step's change. A step whose undo step cannot be kept is taken
// back ("Disk Error !" said, the records and bend files as they were): the
// points it moved go back too. False then.
bool FinishStep(const StepPoints& before) {
  Drawing.DrawingSaved = 0;
  ShowStatus("M", MainSession.CurrentX, MainSession.CurrentY, -1);
  SaveRestoreCopy();
  const bool stands = workfiles::LastSaveSucceeded();
  if (!stands) {
    MainSession.CurrentX = before.CurrentX;
    MainSession.CurrentY = before.CurrentY;
    MainSession.LastPathX = before.LastPathX;
    MainSession.LastPathY = before.LastPathY;
    ShowStatus("M", MainSession.CurrentX, MainSession.CurrentY, -1);
  }
  HostRefreshCanvas(CanvasWindow::Main);
  return stands;
}

}  // namespace

void StepBackLastEntity() {
  if (MainSession.RecordCount <= 1) {
    HostBeep();
    return;
  }
  std::int16_t clearRedo = -1;
  SaveUndoState(clearRedo);
  // Without its checkpoint ("Disk Error !" said) the drawing stays as it
  // is, as the step could not be taken back.
  if (!workfiles::LastSaveSucceeded()) return;
  const StepPoints before = PointsNow();
  const std::int32_t n = MainSession.RecordCount;
  EntityRecord record;
  ClearEntity(record);
  ReadMainRecord(n, record);
  if (record.MarkFlag != 0) {
    record.MarkFlag = 0;
    WriteMainRecord(n, record);
    MainSession.MarkedCount--;
  }
  // A bend line keeps its association file while it can be brought back;
  // any other record leaves the bend lines it was attached to and takes the
  // attachments along, so that Insert gives them back.
  if (record.Type != TypeBendLine) SteppedBackLinks()[n] = workfiles::DetachBendLinks(Work.DrawMainStem, n);
  DrawWindowEntity(CanvasWindow::Main, n, record, 0);
  MainSession.RecordCount--;
  if (record.Type == TypeFlipRotate) {
    SessionRedraw(MainSession, -1);
  } else {
    if (record.Type == TypeReposition) RedrawLimitsAndClamps();
    TakeEndOfLastRecord();
    DrawSheet(CanvasWindow::Main);
  }
  // Taken back, the record keeps its bend attachments: none wait for it.
  if (!FinishStep(before)) SteppedBackLinks().erase(n);
}

void RestoreNextEntity() {
  if (MainSession.RecordCount >= MainSession.StoredRecordCount) {
    HostBeep();
    return;
  }
  std::int16_t clearRedo = -1;
  SaveUndoState(clearRedo);
  // Without its checkpoint ("Disk Error !" said) the drawing stays as it
  // is, as the step could not be taken back.
  if (!workfiles::LastSaveSucceeded()) return;
  const StepPoints before = PointsNow();
  MainSession.RecordCount++;
  const std::int32_t n = MainSession.RecordCount;
  EntityRecord record;
  ClearEntity(record);
  ReadMainRecord(n, record);
  std::vector<workfiles::DetachedBendLink> waiting;
  const auto links = SteppedBackLinks().find(n);
  if (links != SteppedBackLinks().end()) {
    workfiles::ReattachBendLinks(links->second);
    waiting = std::move(links->second);
    SteppedBackLinks().erase(links);
  }
  if (record.Type == TypeFlipRotate) {
    SessionRedraw(MainSession, -1);
  } else {
    if (record.Type == TypeMove) ReconnectMove(n, record);
    DrawWindowEntity(CanvasWindow::Main, n, record, 1);
    if (record.Type == TypeReposition) RedrawLimitsAndClamps();
    double x = 0.0, y = 0.0;
    core::GetEntityEndPoint(record, x, y, 3);
    MainSession.CurrentX = static_cast<float>(x);
    MainSession.CurrentY = static_cast<float>(y);
    MainSession.LastPathX = static_cast<float>(x);
    MainSession.LastPathY = static_cast<float>(y);
  }
  // Taken back, the record is stepped back again with its attachments
  // waiting for it.
  if (!FinishStep(before) && !waiting.empty()) SteppedBackLinks()[n] = std::move(waiting);
}


namespace {

// Clears every mark of the window; the marks a write could not clear stay,
// counted, and are said when `say` is set. True when none stays.
bool ClearAllMarks(CanvasWindow window, std::int16_t redraw, bool say) {
  HostSetPointers(window, Pointer::Hourglass, Pointer::Hourglass);
  const bool main = window == CanvasWindow::Main;
  if (main) BuildSheetTransform();
  const std::int32_t count = WindowRecordCount(window);
  EntityRecord record;
  ClearEntity(record);
  std::int32_t kept = 0;  // marks a write could not clear (a full disk)
  for (std::int32_t i = 2; i <= count; ++i) {
    if (!ReadWindowRecord(window, i, record)) continue;
    if (record.MarkFlag != 0) {
      record.MarkFlag = 0;
      if (!WriteWindowRecord(window, i, record)) {
        ++kept;
        record.MarkFlag = -1;
      }
      if (redraw != 0) DrawWindowEntity(window, i, record, 1);
    }
    if (main && (record.Type == TypeReposition || record.Type == TypeFlipRotate)) PopFlipRotate(i, record);
  }
  if (main) {
    MainSession.MarkedCount = kept;
  } else {
    ToolingSession.MarkedCount = kept;
  }
  HostSetPointers(window, Pointer::Default, Pointer::Crosshair);
  // The marks that stay are counted, and said.
  if (kept != 0 && say) workfiles::ReportDiskError();
  return kept == 0;
}

}  // namespace

bool UnmarkAll(CanvasWindow window, std::int16_t redraw) { return ClearAllMarks(window, redraw, /*say=*/true); }

bool UnmarkAllAfterDiskError(CanvasWindow window, std::int16_t redraw) {
  return ClearAllMarks(window, redraw, /*say=*/false);
}

bool UnmarkAll(const std::string& formName, std::int16_t redraw) {
  return UnmarkAll(WindowOfName(formName.c_str()), redraw);
}
