#pragma once
// The multi-part entry points that the main window opens: exploding
// multi-parts into their part's entities, splitting multi-part grids into
// single copies, choosing a part and laying multi-parts out on the sheet.
//
// Until the multi-part expansion and layout are built their stand-ins do
// the least (MultiPartSeams.cpp): each beeps and tells the observer
// (canvas/Unbuilt.h); the part dialog reads as cancelled and the modeless
// layout dialogs end their command so the window is usable again.

#include <cstdint>

#include "core/EntityRecord.h"
#include "canvas/CanvasMouse.h"
#include "workfiles/EditSession.h"

void ExplodeAllMultiParts();
void SplitAllMultiPartGrids();
void ExplodeMultiPart(std::int32_t recordNumber, const core::EntityRecord& record);
void SplitMultiPartGrid(std::int32_t recordNumber, const core::EntityRecord& record);
// The marked multi-parts of the main drawing: each replaced by its part's
// entities at every grid position, or each grid of more than one part split
// into single-part multi-parts.
void ExplodeMarkedMultiParts();
void SplitMarkedMultiPartGrids();
void ShowPartForm();  // sets HelperFlags.CancelFlag when cancelled
void ShowMultiPart();
void ShowAddPart();

// The multi-part window moved (left button) and sized (right button) on the
// canvas while AddPart (501) or MultiPart (502) is open: a press, a move,
// a release of the canvas. InstallMultiPartLinks registers them with the
// canvas.
void PartWindowMouseDown(EditSession& s, const CanvasMouseEvent& e);
void PartWindowMouseMove(EditSession& s, const CanvasMouseEvent& e);
void PartWindowMouseUp(EditSession& s, const CanvasMouseEvent& e);
