#pragma once
// Sheet set-up and the machine functions of the main window: the sheet and
// part size, the datum offset, the clamps, repositions and flip / rotate,
// micro-tags and the machine function of the marked entities; and, for
// the associative tooling window, the lead-in and lead-out dialog with its
// lead chain rebuild (machine/LeadChain.h).
//
// The modeless ones (datum offset, clamps, reposition, flip / rotate, the
// lead dialog) are geometry input dialogs on the input frame
// (input/InputFrame.h) or their own forms; the modal ones (sheet, micro-tags,
// machine function) return when they have closed.

#include "workfiles/EditSession.h"

class InputFrame;
namespace platform {
class Form;
}

void ShowSheetForm();
void ShowOffsetForm();
void ShowClampsForm();
void ShowRepositionForm();
void ShowFlipForm();
void ShowMicroTagForm();
void ShowMachFuncForm();
// Opens the lead dialog of the associative tooling window (modeless).
void ShowLeadForm();

// The dialogs, made once (for tests and the window's links).
InputFrame& OffsetDialog();
InputFrame& ClampsDialog();
InputFrame& RepositionDialog();
InputFrame& FlipDialog();
platform::Form& SheetDialogForm();
platform::Form& MicroTagDialogForm();
platform::Form& MachFuncDialogForm();
platform::Form& LeadDialogForm();


// The removal pass of zeroed clamps on its own: every Reposition and
// Flip / Rotate record of the main drawing goes, the others close up.
void RemoveRepositionRecords();
