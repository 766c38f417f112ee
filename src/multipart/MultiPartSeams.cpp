// Least behaviour of the multi-part expansion and layout until they are
// built: the multi-part is not drawn and there is no multi-part window.
#include "multipart/MultiPart.h"

#include "workfiles/SubsystemLinks.h"

void DrawMultiPart(CanvasWindow, std::int32_t, core::EntityRecord&, std::int16_t) {}

void ShowMultiPartRect(bool) {}

void InstallMultiPartLinks() {
  SubsystemLinks.DrawMultiPart = DrawMultiPart;
  SubsystemLinks.ShowMultiPartRect = ShowMultiPartRect;
}
