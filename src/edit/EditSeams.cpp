// Least behaviour of marking and geometry editing until they are built:
// nothing is marked or transformed.
#include "edit/EditCommands.h"

#include "edit/EditState.h"

#include "canvas/CommandKeys.h"
#include "canvas/Unbuilt.h"
#include "workfiles/SessionState.h"

void ReverseMarkedEntities(std::int16_t) { ReachUnbuilt("ReverseMarkedEntities"); }
void RemoveDoubleHits() { ReachUnbuilt("RemoveDoubleHits"); }
void TidyGeometry() { ReachUnbuilt("TidyGeometry"); }
void ShowInsertForm() {
  ReachUnbuilt("InsertForm");
  EndUnbuiltDialog();
}

