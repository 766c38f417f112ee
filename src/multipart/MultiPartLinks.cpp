// The links of the multi-part layout: the renderer's multi-part routines
// and the canvas commands of the multi-part window, which go to the dialog
// whose command runs (501 Add Part, 502 Multi Part).

#include "core/Settings.h"
#include "multipart/LayoutDialog.h"
#include "multipart/MultiPart.h"
#include "multipart/MultiPartLayout.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SubsystemLinks.h"

LayoutDialog& MultiPartLayoutDialog();
LayoutDialog& AddPartLayoutDialog();

namespace {

LayoutDialog& DialogOf(const EditSession& s) {
  return s.CommandCode == kCommandMultiPart ? MultiPartLayoutDialog() : AddPartLayoutDialog();
}

}  // namespace

void ShowMultiPartRect(bool visible) {
  if (!visible) {
    ShowMultiPartRect(DrawnPartWindow, false);
    return;
  }
  ShowMultiPartRect(PartWindow, true);
  CopyMultiPartWindow(PartWindow, DrawnPartWindow);
}

void PartWindowMouseDown(EditSession& s, const CanvasMouseEvent& e) { DialogOf(s).CanvasEvent(s, e, 0); }
void PartWindowMouseMove(EditSession& s, const CanvasMouseEvent& e) { DialogOf(s).CanvasEvent(s, e, 1); }
void PartWindowMouseUp(EditSession& s, const CanvasMouseEvent& e) { DialogOf(s).CanvasEvent(s, e, 2); }

void InstallMultiPartLinks() {
  SubsystemLinks.DrawMultiPart = DrawMultiPart;
  SubsystemLinks.ShowMultiPartRect = static_cast<void (*)(bool)>(ShowMultiPartRect);
  SubsystemLinks.ExplodeMultiPartsForSnap = ExplodeMultiPartsForSnap;
  SubsystemLinks.MultiPartRecordsNear = MultiPartRecordsNear;
  SetCanvasHandlers(kCommandAddPart, kCommandMultiPart, {PartWindowMouseDown, PartWindowMouseMove, PartWindowMouseUp});
}
