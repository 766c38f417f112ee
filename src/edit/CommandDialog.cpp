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

void TakeInputDialogPlace(platform::Form& form) {
  if (Command.InputFormLeft == kNotPlaced && Command.InputFormTop == kNotPlaced) {
    StoreInputDialogPlace(form);
  } else {
    form.Move(static_cast<int>(Command.InputFormLeft), static_cast<int>(Command.InputFormTop));
  }
}

void StoreInputDialogPlace(const platform::Form& form) {
  Command.InputFormLeft = static_cast<float>(form.Left());
  Command.InputFormTop = static_cast<float>(form.Top());
}

void EndCommandDialog(EditSession& s) {
  s.CommandCode = 0;
  s.SavedCommandCode = 0;
  ScanSheetTo(s.RecordCount);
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
