#pragma once
// The "Corner Modification" dialog of a window ("CornerForm" on the main
// session, its twin "ITCornerForm" on the tooling session): the corner
// option (1 Chamfer, 2 Fillet, 3 Loop with a profile head), its value in
// "CornerBox", remembered per machine, and Undo of the corners made since
// it opened, in that window's drawing.

#include <string>

#include "workfiles/EditSession.h"

namespace platform {
class Form;
}

// After each corner made in a window: one more step for its dialog's Undo
// button.
void CountCornerMade(EditSession& s);
void CountCornerMade();
// The dialog's form name in a window.
std::string CornerFormName(const EditSession& s);
// The dialog of a window (made on first use).
platform::Form& CornerForm(EditSession& s);
