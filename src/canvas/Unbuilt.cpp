#include "canvas/Unbuilt.h"

#include <cstdint>

#include "canvas/CommandMenus.h"
#include "platform/Dialogs.h"
#include "workfiles/SessionState.h"

std::function<void(const std::string& name)> PendingEntryObserver;

void ReachUnbuilt(const std::string& name) {
  // Calling an empty std::function throws, so an unset observer is skipped.
  if (PendingEntryObserver) PendingEntryObserver(name);
  platform::Beep();
}

void EndUnbuiltDialog() {
  MainSession.CommandCode = 0;
  MainSession.SavedCommandCode = 0;
  // Must run before EditingExisting is cleared below, or the pick would never be released.
  if (MainSession.EditingExisting != 0) MainSession.PickedEntity = 0;
  MainSession.EditingExisting = 0;
  MainSession.InputMode = 1;
  std::int16_t refresh = -1;
  UpdateCommandMenus(refresh);
}
