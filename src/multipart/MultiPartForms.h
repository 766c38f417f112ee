#pragma once
// The dialogs of the multi-part layout: the Multi Part dialog ("MultiPart",
// modeless, made once), the Add Part dialog ("AddPart", modeless, made
// once), the part chooser ("PartForm", modal), the layout order dialog
// ("MPLayout", modal) and the auto-cut dialog ("AutoCut", modal).

#include <cstdint>

#include "multipart/LayoutOrder.h"

namespace platform {
class Form;
}

platform::Form& MultiPartForm();
platform::Form& AddPartForm();
platform::Form& PartForm();
platform::Form& LayoutOrderForm();
platform::Form& AutoCutForm();

// True while the Multi Part dialog is open; its Cancel, which puts the part
// drawing back as the work drawing.
bool MultiPartDialogOpen();
void CancelMultiPart();
// True while the Add Part dialog is open.
bool AddPartDialogOpen();

// The layout order dialog on the layout file: the part counts and gaps in
// Command.CurrentEntity, the slitting tools in AutoCutLines. On Ok the file
// is rewritten and the auto-cut mode set; on Cancel (and without lines)
// HelperFlags.CancelFlag is set.
void ShowLayoutOrder();
// The auto-cut dialog: notches and slitting tools of AutoCutLines; on Ok the
// notches in Params(8) and (9) of Command.CurrentEntity.
void ShowAutoCut();
