// Small steps that the main window's commands share.

#include "workfiles/EditSession.h"
#include "workfiles/CanvasRecords.h"
#include "canvas/CommandMenus.h"
#include "render/DrawEntity.h"
#include "render/SheetFurniture.h"
#include "canvas_core/StatusBar.h"
#include "core/EndPoints.h"
#include "core/EntityRecord.h"
#include "platform/Dialogs.h"
#include "ui/main/Cam.h"
#include "workfiles/SessionState.h"

void EnableMenus() {
  std::int16_t refresh = -1;
  UpdateCommandMenus(refresh);
}

// The hourglass stays on until a call with false, which brings back the crosshair for the second
// pointer, not the default one.
void SetBusy(bool busy) {
  HostSetPointers(CanvasWindow::Main, busy ? Pointer::Hourglass : Pointer::Default,
                  busy ? Pointer::Hourglass : Pointer::Crosshair);
}

void ShowCurrentStatus() { ShowStatus("M", MainSession.CurrentX, MainSession.CurrentY, -1); }

void Warn(const std::string& text) {
  platform::Beep();
  platform::MsgBox(text, platform::MsgOkOnly | platform::MsgWarning, "Strovane");
}

void WarnNothingMarked() { Warn("No Entities Are Currently Marked\nFor Transformation !"); }

// No is the default button, so a hasty Enter answers false, as does any result other than
// AnswerYes.
bool AskYesNo(const std::string& text) {
  return platform::MsgBox(text, platform::MsgYesNo | platform::MsgWarning | platform::MsgDefaultButton2,
                          "Strovane") == platform::AnswerYes;
}

void Redraw(std::int16_t reconnectMoves) { RedrawDrawing(reconnectMoves); }

// Takes the end point of the record numbered RecordCount, so that count must be up to date before
// the call. The point is narrowed to float once and the LastPath pair copies the narrowed values,
// which keeps the two pairs exactly equal.
void CurrentPointToLastRecord() {
  core::EntityRecord last;
  ReadMainRecord(MainSession.RecordCount, last);
  double x = 0, y = 0;
  core::GetEntityEndPoint(last, x, y, 3);
  MainSession.CurrentX = static_cast<float>(x);
  MainSession.CurrentY = static_cast<float>(y);
  MainSession.LastPathX = MainSession.CurrentX;
  MainSession.LastPathY = MainSession.CurrentY;
}
