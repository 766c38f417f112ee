// Least behaviour of the multi-part expansion and of the Add Part dialog
// until they are built: the multi-part is not drawn, nothing is exploded or
// split, and no further multi-part is added. The Multi Part dialog, its
// window and the canvas command are in MultiPartForm.cpp.
#include "multipart/MultiPart.h"

#include "core/Settings.h"
#include "canvas/Unbuilt.h"
#include "multipart/MultiPartLayout.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SubsystemLinks.h"

void DrawMultiPart(CanvasWindow, std::int32_t, core::EntityRecord&, std::int16_t) {}

// The snap copy keeps its multi-part records: they offer their reference
// point only.
void ExplodeMultiPartsForSnap(const std::string&) {}

void ExplodeAllMultiParts() { ReachUnbuilt("ExplodeAllMultiParts"); }
void SplitAllMultiPartGrids() { ReachUnbuilt("SplitAllMultiPartGrids"); }
void ExplodeMultiPart(std::int32_t, const core::EntityRecord&) { ReachUnbuilt("ExplodeMultiPart"); }
void SplitMultiPartGrid(std::int32_t, const core::EntityRecord&) { ReachUnbuilt("SplitMultiPartGrid"); }
void ExplodeMarkedMultiParts() { ReachUnbuilt("ExplodeMarkedMultiParts"); }
void SplitMarkedMultiPartGrids() { ReachUnbuilt("SplitMarkedMultiPartGrids"); }
// Cancelled: no part is chosen.
void ShowPartForm() {
  ReachUnbuilt("PartForm");
  HelperFlags.CancelFlag = -1;
}
void ShowAddPart() {
  ReachUnbuilt("AddPart");
  EndUnbuiltDialog();
}

void InstallMultiPartLinks() {
  SubsystemLinks.DrawMultiPart = DrawMultiPart;
  SubsystemLinks.ShowMultiPartRect = ShowMultiPartRect;
  SubsystemLinks.ExplodeMultiPartsForSnap = ExplodeMultiPartsForSnap;
  SetCanvasHandlers(kCommandAddPart, kCommandMultiPart, {PartWindowMouseDown, PartWindowMouseMove, PartWindowMouseUp});
}
