// Least behaviour of marking and geometry editing until they are built:
// nothing is marked or transformed.
#include "edit/EditCommands.h"

#include "edit/EditState.h"

#include "canvas/CommandKeys.h"
#include "canvas/Unbuilt.h"
#include "workfiles/SessionState.h"

// Reports a call to an editing command by handing a fixed name to ReachUnbuilt; the two dialog
// entries then call EndUnbuiltDialog as well. A full definition with the same signature has to
// replace its stub here, as two would clash at link time.
void RunToolingCommand(std::int16_t) { ReachUnbuilt("RunToolingCommand"); }
void ShowTrimForm() {
  ReachUnbuilt("TrimForm");
  EndUnbuiltDialog();
}
// Only the overload without a session; ShowCornerForm(EditSession&) is a separate function.
void ShowCornerForm() {
  ReachUnbuilt("CornerForm");
  EndUnbuiltDialog();
}

// The picks pass on neither session, button nor point, so a click anywhere with either button
// gives the same report.
void PickCornerEntities(EditSession&, int, double, double) { ReachUnbuilt("PickCornerEntities"); }
void PickTrimToSheet(EditSession&, int, double, double) { ReachUnbuilt("PickTrimToSheet"); }
void PickTrimIndividualFirst(EditSession&, int, double, double) { ReachUnbuilt("PickTrimIndividualFirst"); }
void PickTrimIndividualNext(EditSession&, int, double, double) { ReachUnbuilt("PickTrimIndividualNext"); }
void PickTrimDoubleFirst(EditSession&, int, double, double) { ReachUnbuilt("PickTrimDoubleFirst"); }
void PickTrimDoubleNext(EditSession&, int, double, double) { ReachUnbuilt("PickTrimDoubleNext"); }
void PickTrimShortestEnds(EditSession&, int, double, double) { ReachUnbuilt("PickTrimShortestEnds"); }
