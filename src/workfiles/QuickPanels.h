#pragma once
// The three button panels of the main window (QuickPanel(1) to (3)), shown
// by the ribbon buttons QuickButton(1) to (3): kept in step with the ribbon
// buttons and the command state, with the focus given back to the panel
// button used last (Command.QuickButtonCode, 0 none; undo 105, redo 106).

#include <cstdint>

namespace platform {
class Form;
}

// A panel button: its control array and index (-1 for a single button).
struct QuickButtonRef {
  const char* Array = nullptr;
  int Index = -1;
};

// The button of a code on a panel (1 to 3) by the focus table; false for a
// code that selects no button.
bool FindQuickButton(int panel, int code, QuickButtonRef& button);
// The code that stands for 0 on each panel: 5, 1 and 15.
std::int16_t DefaultQuickButtonCode(int panel);

// The main window whose panels these operations work on (nullptr: none).
void SetQuickPanelWindow(platform::Form* mainWindow);

void UpdateQuickPanels();
void FocusQuickButton(std::int16_t panel, std::int16_t& code);
void HideQuickPanels();
void ReleaseQuickButtons();
void ToggleQuickButtons();
