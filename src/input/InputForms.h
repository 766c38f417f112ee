#pragma once
// The geometry input dialogs (all modeless): bend line, moves, line and arc
// profiles, shapes, punches and punch patterns, dwell and program stop.
// The main window opens them by form name through ShowInputForm, which
// looks the name up in the table of input dialogs (InputForms.cpp).
//
// Until the input dialogs are built their openers do the least
// (InputSeams.cpp): each beeps, tells the observer its form name
// (canvas/Unbuilt.h) and closes at once as its Cancel would, so the window
// is usable again.

#include <cstdint>
#include <string>

// A row of the input dialog table: the dialog's form name, the command code
// its command runs under (0 none) and its opener.
struct InputDialog {
  const char* Form;
  std::int16_t CommandCode;
  void (*Open)();
};

// The row of the input dialog with the form name; nullptr when there is none.
const InputDialog* FindInputDialog(const std::string& form);

// Opens the input dialog with the form name. A name that is not in the
// table opens nothing: it is reported and ended like an unbuilt dialog.
void ShowInputForm(const std::string& form);

// The openers of the input dialogs.
void ShowBendForm();
void ShowCMoveForm();
void ShowPMoveForm();
void ShowCLineForm();
void ShowPLineForm();
void ShowPArcForm();
void ShowEPArcForm();
void ShowTPArcForm();
void ShowCircleForm();
void ShowSingleDForm();
void ShowDoubleDForm();
void ShowObroundForm();
void ShowRadRectForm();
void ShowRectangleForm();
void ShowCustShpForm();
void ShowCPunchForm();
void ShowPPunchForm();
void ShowCLnPtnForm();
void ShowPLnPtnForm();
void ShowGridPtnForm();
void ShowPArcPtnForm();
void ShowDwellForm();
void ShowStopForm();
