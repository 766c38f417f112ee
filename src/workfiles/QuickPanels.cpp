/*
 * Shows the quick panel that belongs to each pressed ribbon button and puts the focus on one
 * button inside it. UpdateQuickPanels reads the ribbon and the session state, shows or hides the
 * three panels, then hands the remembered panel and code to FocusQuickButton, which finds the
 * control through the focus table. ActiveQuickPanel and QuickButtonCode in Command carry the
 * choice from one update to the next.
 */
#include "workfiles/QuickPanels.h"

#include "platform/Controls.h"
#include "platform/Form.h"
#include "workfiles/SessionState.h"

namespace {

// Null until SetQuickPanelWindow gives a window; Panel and Ribbon then find nothing, so their
// callers do nothing.
platform::Form* mainWindow = nullptr;

// One row of the focus table: codes first..last of a panel select
// Array(code - offset), or Array(fixed) when fixed is not 0 (-1: a single
// button).
struct FocusRow {
  int panel, first, last;
  const char* array;
  int offset;
  int fixed;
};

// The three panels use separate index ranges of the ViewButton and RundoButton arrays: code 100
// gives ViewButton 10, 20 or 30 on panels 1, 2 and 3.
constexpr FocusRow kFocusTable[] = {
    {1, 1, 4, "FileButton", 0, 0},
    {1, 5, 9, "SheetButton", 5, 0},
    {1, 11, 26, "EntityButton", 10, 0},
    {1, 31, 34, "ConstructButton", 30, 0},
    {1, 100, 103, "ViewButton", 90, 0},
    {1, 105, 106, "RundoButton", 94, 0},
    {2, 1, 4, "MarkButton", 0, 0},
    {2, 5, 8, "UnmarkButton", 4, 0},
    {2, 9, 20, "TransButton", 8, 0},
    {2, 25, 28, "ToolButton", 25, 0},
    {2, 31, 32, "SettingsButton", 30, 0},
    {2, 41, 44, "TBendButton", 40, 0},
    {2, 100, 103, "ViewButton", 80, 0},
    {2, 105, 106, "RundoButton", 84, 0},
    {3, 1, 6, "MSheetButton", 1, 0},
    {3, 7, 10, "MShapeButton", 7, 0},
    {3, 11, 14, "MPunchButton", 11, 0},
    {3, 15, 15, "MTrimButton", 0, -1},
    {3, 19, 19, "MCornerButton", 0, 4},
    {3, 21, 22, "MSortButton", 20, 0},
    {3, 26, 29, "MPartButton", 25, 0},
    {3, 31, 32, "MBendButton", 30, 0},
    {3, 100, 103, "ViewButton", 70, 0},
    {3, 105, 106, "RundoButton", 74, 0},
};

platform::Control* Panel(int n) { return mainWindow ? mainWindow->Find("QuickPanel", n) : nullptr; }

platform::CommandButton* Ribbon(int n) {
  return mainWindow ? dynamic_cast<platform::CommandButton*>(mainWindow->Find("QuickButton", n)) : nullptr;
}

void ShowPanel(int n, bool shown) {
  if (auto* panel = Panel(n)) {
    panel->SetEnabled(shown);
    panel->SetVisible(shown);
    if (shown) panel->BringToFront();
  }
}

}  // namespace

bool FindQuickButton(int panel, int code, QuickButtonRef& button) {
  for (const auto& row : kFocusTable) {
    if (row.panel != panel || code < row.first || code > row.last) continue;
    button.Array = row.array;
    // On panel 1, code 12 gives EntityButton 12 - 10 = 2; on panel 3, code 19 gives MCornerButton
    // 4 whatever the offset.
    button.Index = row.fixed != 0 ? row.fixed : code - row.offset;
    return true;
  }
  return false;
}

std::int16_t DefaultQuickButtonCode(int panel) {
  switch (panel) {
    case 1: return 5;
    case 2: return 1;
    case 3: return 15;
    default: return 0;
  }
}

void SetQuickPanelWindow(platform::Form* window) { mainWindow = window; }

void UpdateQuickPanels() {
  if (!mainWindow) return;
  const std::int16_t old = Command.ActiveQuickPanel;
  // Hiding leaves ActiveQuickPanel as it was, so the button code survives a command and the focus
  // can return to the same button.
  if (MainSession.CommandCode != 0 || MainSession.PickedEntity != 0 || MainSession.ApplyFlag != 0) {
    HideQuickPanels();
  } else {
    for (int i = 1; i <= 3; ++i) {
      auto* ribbon = Ribbon(i);
      if (!ribbon) continue;
      const bool pressed = ribbon->Value();
      ShowPanel(i, pressed);
      // With several ribbon buttons pressed the highest number wins, matching the panel brought to
      // the front last.
      if (pressed) Command.ActiveQuickPanel = static_cast<std::int16_t>(i);
    }
  }
  // Codes mean different buttons on different panels, so a change of panel drops the old one; 0
  // makes FocusQuickButton fill in the new panel's default.
  if (Command.ActiveQuickPanel != old) Command.QuickButtonCode = 0;
  FocusQuickButton(Command.ActiveQuickPanel, Command.QuickButtonCode);
}

void FocusQuickButton(std::int16_t panel, std::int16_t& code) {
  if (panel < 1 || panel > 3) return;
  auto* shown = Panel(panel);
  if (!shown || !shown->Enabled() || !shown->Visible()) return;
  // Written through the reference, so the caller's stored code takes the default too.
  if (code == 0) code = DefaultQuickButtonCode(panel);
  QuickButtonRef ref;
  if (!FindQuickButton(panel, code, ref)) return;
  // A single button has no index; the arrays are found by index.
  platform::Control* button = mainWindow->Find(ref.Array, ref.Index);
  if (button && button->Visible() && button->Enabled()) button->SetFocus();
}

void HideQuickPanels() {
  for (int i = 1; i <= 3; ++i) ShowPanel(i, false);
}

void ReleaseQuickButtons() {
  for (int i = 1; i <= 3; ++i)
    if (auto* ribbon = Ribbon(i); ribbon && ribbon->Value()) ribbon->SetValue(false);
}

void ToggleQuickButtons() {
  // Releases at most one button, the highest pressed; only when none is pressed does the last
  // active panel's button go down again.
  for (int i = 3; i >= 1; --i) {
    if (auto* ribbon = Ribbon(i); ribbon && ribbon->Value()) {
      ribbon->SetValue(false);
      return;
    }
  }
  if (Command.ActiveQuickPanel < 1 || Command.ActiveQuickPanel > 3) Command.ActiveQuickPanel = 1;
  if (auto* ribbon = Ribbon(Command.ActiveQuickPanel)) ribbon->SetValue(true);
}
