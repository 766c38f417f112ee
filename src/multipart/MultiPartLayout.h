#pragma once
// The multi-part entry points that the main window opens: exploding
// multi-parts into their part's entities, splitting multi-part grids into
// single copies, choosing a part and laying multi-parts out on the sheet.
//
// The part chooser is modal; the Multi Part and Add Part dialogs are
// modeless and end their command when they close.

#include <cstdint>

#include "core/EntityRecord.h"
#include "canvas/CanvasMouse.h"
#include "workfiles/EditSession.h"

void ExplodeAllMultiParts();
void SplitAllMultiPartGrids();
// One multi-part (its record number and record) exploded, or one grid split,
// under the caller's undo checkpoint. False when nothing changed: a missing
// part (said), or a drawing that could not be written ("Disk Error !" said).
bool ExplodeMultiPart(std::int32_t recordNumber, const core::EntityRecord& record);
bool SplitMultiPartGrid(std::int32_t recordNumber, const core::EntityRecord& record);
// The marked multi-parts of the main drawing: each replaced by its part's
// entities at every grid position, or each grid of more than one part split
// into single-part multi-parts. Each of these four commands takes one undo
// checkpoint first; when it cannot be written ("Disk Error !" said) nothing
// changes. The marked ones give false when nothing changed.
bool ExplodeMarkedMultiParts();
bool SplitMarkedMultiPartGrids();
// The part chooser: PartName and PartRelativePath name the part chosen;
// sets HelperFlags.CancelFlag when cancelled (Cancel, Esc, the close box),
// after clearing a flag left set before it opened. True when a part was
// chosen (its Ok), false when the chooser closed without one.
bool ShowPartForm();
// The Multi Part dialog on the part named by Drawing.PartRelativePath.
void ShowMultiPart();
// The Add Part dialog: a new group (PickedEntity 0) of the part named by
// Drawing.PartRelativePath, or the group of the multi-part record
// PickedEntity (a copy in PickedCopy and Command.CurrentEntity) edited.
void ShowAddPart();

// The multi-part window moved (left button) and sized (right button) on the
// canvas while AddPart (501) or MultiPart (502) is open: a press, a move,
// a release of the canvas. InstallMultiPartLinks registers them with the
// canvas.
void PartWindowMouseDown(EditSession& s, const CanvasMouseEvent& e);
void PartWindowMouseMove(EditSession& s, const CanvasMouseEvent& e);
void PartWindowMouseUp(EditSession& s, const CanvasMouseEvent& e);
