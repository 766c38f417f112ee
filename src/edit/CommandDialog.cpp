/*
 * Holds what canvas command dialogs have in common: closing a command, reading a typed number and
 * building the Undo and Exit buttons. EndCommandDialog acts on the session it is given, except for
 * the sheet scan, and leaves the current point where the last record ends.
 */
#include "edit/CommandDialog.h"

#include "canvas_core/StatusBar.h"
#include "core/EndPoints.h"
#include "core/SettingsText.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"

void EndCommandDialog(EditSession& s) {
  s.CommandCode = 0;
  s.SavedCommandCode = 0;
  // The sheet scan is the main drawing's, whichever window the dialog served.
  ScanSheetTo(MainSession.RecordCount);
  core::EntityRecord last;
  core::ClearEntity(last);
  ReadWindowRecord(s.Window, s.RecordCount, last);
  double x = 0.0, y = 0.0;
  core::GetEntityEndPoint(last, x, y, 3);
  // The path position moves together with the current point, so both start the next command from
  // the same place.
  s.CurrentX = s.LastPathX = static_cast<float>(x);
  s.CurrentY = s.LastPathY = static_cast<float>(y);
  ShowStatus(s, "M", x, y, -1);
  std::int16_t refresh = -1;
  SessionUpdateMenus(s, refresh);
}

double NumberAtStart(std::string_view text) {
  std::string packed;
  // Blanks go first so that a sign is not parted from its digits; it also means "1 000" reads as
  // 1000.
  for (char c : text)
    if (c != ' ' && c != '\t') packed.push_back(c);
  return LeadingNumber(packed);
}

platform::CommandButton& AddUndoAndExit(platform::Panel& background, int undoTop, int panelLeft,
                                        std::function<void()> undoClick, std::function<void()> exitClick) {
  auto& undo = background.Add<platform::CommandButton>("UndoButton");
  undo.Move(120, undoTop, 1200, 375);
  undo.SetCaption("Undo");
  undo.SetEnabled(false);
  undo.Click = std::move(undoClick);
  auto& panel = background.Add<platform::Panel>("ButtonPanel");
  // The panel starts 60 higher and the button sits 60 down inside it, so Exit lines up with Undo:
  // for undoTop 1440 the panel is at 1380 and Exit at 1440 again.
  panel.Move(panelLeft, undoTop - 60, 1320, 495);
  auto& exit = panel.Add<platform::CommandButton>("ExitButton");
  exit.Move(60, 60, 1200, 375);
  exit.SetCaption("Exit");
  // Esc closes the dialog as Exit does.
  exit.SetCancel(true);
  exit.Click = std::move(exitClick);
  return undo;
}
