#pragma once
// The geometry input dialogs (all modeless): bend line, moves, line and arc
// profiles, shapes, punches and punch patterns, dwell and program stop.
// The main window opens them by form name through ShowInputForm, which
// looks the name up in the table of input dialogs (InputForms.cpp).
//
// The dialogs built on the input frame (InputFrame.h) exist once for each
// window: the main window's under its form name, the associative tooling
// window's twin on ToolingSession under "IT" and the same name. Their
// openers take the window's session; the table's openers open the main
// window's. The bend line dialogs are the main window's only
// (bends/BendForms.h).

#include <cstdint>
#include <string>

#include "workfiles/EditSession.h"

class InputFrame;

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
// Create Punch Pattern of the main window (CommandCode 65 to 67 set by the
// opener); CannedCycles.h has the dialog of either window.
void ShowCreateCycleForm();

// The built dialogs of a window and their openers (the Dwell dialog takes
// the command code, 311 or 312, that its opener has set).
InputFrame& CMoveDialog(EditSession& s);
InputFrame& PMoveDialog(EditSession& s);
InputFrame& CLineDialog(EditSession& s);
InputFrame& PLineDialog(EditSession& s);
InputFrame& DwellDialog(EditSession& s);
InputFrame& StopDialog(EditSession& s);
InputFrame& CLnPtnDialog(EditSession& s);
InputFrame& PLnPtnDialog(EditSession& s);
InputFrame& GridPtnDialog(EditSession& s);
InputFrame& PArcPtnDialog(EditSession& s);
// The cut-out dialogs of a window (the main window's by default; the custom
// shape dialog is the main window's only) and their openers.
InputFrame& CircleDialog(EditSession& s = MainSession);
InputFrame& SingleDDialog(EditSession& s = MainSession);
InputFrame& DoubleDDialog(EditSession& s = MainSession);
InputFrame& ObroundDialog(EditSession& s = MainSession);
InputFrame& RadRectDialog(EditSession& s = MainSession);
InputFrame& RectangleDialog(EditSession& s = MainSession);
InputFrame& CustomShapeDialog();
void ShowCircleForm(EditSession& s);
void ShowSingleDForm(EditSession& s);
void ShowDoubleDForm(EditSession& s);
void ShowObroundForm(EditSession& s);
void ShowRadRectForm(EditSession& s);
void ShowRectangleForm(EditSession& s);
void ShowCMoveForm(EditSession& s);
void ShowPMoveForm(EditSession& s);
void ShowCLineForm(EditSession& s);
void ShowPLineForm(EditSession& s);
void ShowDwellForm(EditSession& s);
void ShowStopForm(EditSession& s);
void ShowCLnPtnForm(EditSession& s);
void ShowPLnPtnForm(EditSession& s);
void ShowGridPtnForm(EditSession& s);
void ShowPArcPtnForm(EditSession& s);
