#include "edit/CommandDialog.h"

#include "canvas/StatusBar.h"
#include "core/EndPoints.h"
#include "core/SettingsText.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"

namespace {
constexpr float kNotPlaced = -999.0f;
}

void StoreInputDialogPlace(const platform::Form& form) {
  Command.InputFormLeft = static_cast<float>(form.Left());
  Command.InputFormTop = static_cast<float>(form.Top());
}

void ShowAtInputDialogPlace(platform::Form& form) {
  platform::Form* owner = platform::ActiveForm();
  if (owner == &form) owner = nullptr;
  // An open dialog stays where the user has put it.
  if (form.Loaded()) {
    form.Show(owner);
    form.BringToFront();
    return;
  }
  // The place is read before the load: a dialog's load may store its own.
  const bool stored = Command.InputFormLeft != kNotPlaced || Command.InputFormTop != kNotPlaced;
  form.Load();
  if (!form.Loaded()) return;
  if (stored) {
    form.Move(static_cast<int>(Command.InputFormLeft), static_cast<int>(Command.InputFormTop));
  } else {
    form.CentreOver(owner);
  }
  form.Show(owner);
  if (!stored) StoreInputDialogPlace(form);
}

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
  s.CurrentX = s.LastPathX = static_cast<float>(x);
  s.CurrentY = s.LastPathY = static_cast<float>(y);
  ShowStatus(s, "M", x, y, -1);
  std::int16_t refresh = -1;
  SessionUpdateMenus(s, refresh);
}

double NumberAtStart(std::string_view text) {
  std::string packed;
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
  panel.Move(panelLeft, undoTop - 60, 1320, 495);
  auto& exit = panel.Add<platform::CommandButton>("ExitButton");
  exit.Move(60, 60, 1200, 375);
  exit.SetCaption("Exit");
  // Esc closes the dialog as Exit does.
  exit.SetCancel(true);
  exit.Click = std::move(exitClick);
  return undo;
}
