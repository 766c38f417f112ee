// Stand-in of the tooling window's pop-up menu until its commands are
// built: the menu is not offered, the user hears that, and the input ends
// as every command of the window ends, so the pick returns to idle.
#include "itool/ToolingPopup.h"

#include "canvas/CommandKeys.h"
#include "workfiles/EditSession.h"

void OpenToolingPopupMenu() {
  if (ToolingSession.Links.Beep) ToolingSession.Links.Beep();
  EndInput(ToolingSession);
}
