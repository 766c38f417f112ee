// Least behaviour of the Add Part dialog until it is built: no further
// multi-part is added. The Multi Part dialog, its window and the canvas
// command are in MultiPartForm.cpp; the expansion of a group (drawing,
// exploding, splitting, the snap copy) in MultiPartDraw.cpp and
// MultiPartExplode.cpp.
#include "multipart/MultiPart.h"

#include "core/Settings.h"
#include "canvas/Unbuilt.h"
#include "multipart/MultiPartLayout.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SubsystemLinks.h"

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
