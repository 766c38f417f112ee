// Least behaviour of the multi-part expansion and layout until they are
// built: the multi-part is not drawn, there is no multi-part window and
// nothing is exploded, split or laid out.
#include "multipart/MultiPart.h"

#include "core/Settings.h"
#include "canvas/Unbuilt.h"
#include "multipart/MultiPartLayout.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SubsystemLinks.h"

void DrawMultiPart(CanvasWindow, std::int32_t, core::EntityRecord&, std::int16_t) {}

void ShowMultiPartRect(bool) {}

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
void ShowMultiPart() {
  ReachUnbuilt("MultiPart");
  EndUnbuiltDialog();
}
void ShowAddPart() {
  ReachUnbuilt("AddPart");
  EndUnbuiltDialog();
}

// Until the layout holds a window the canvas only shows the command's
// prompt and point.
void PartWindowMouseDown(EditSession& s, const CanvasMouseEvent& e) { ShowCommandStatus(s, e, false); }
void PartWindowMouseMove(EditSession& s, const CanvasMouseEvent& e) { ShowCommandStatus(s, e, false); }
void PartWindowMouseUp(EditSession& s, const CanvasMouseEvent& e) { ShowCommandStatus(s, e, false); }

void InstallMultiPartLinks() {
  SubsystemLinks.DrawMultiPart = DrawMultiPart;
  SubsystemLinks.ShowMultiPartRect = ShowMultiPartRect;
  SubsystemLinks.ExplodeMultiPartsForSnap = ExplodeMultiPartsForSnap;
  SetCanvasHandlers(kCommandAddPart, kCommandMultiPart, {PartWindowMouseDown, PartWindowMouseMove, PartWindowMouseUp});
}
