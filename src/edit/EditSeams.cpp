// Least behaviour of marking and geometry editing until they are built:
// nothing is marked or transformed.
#include "edit/EditCommands.h"

#include "edit/EditState.h"

#include "core/Helpers.h"

#include "canvas/CommandKeys.h"
#include "canvas/Unbuilt.h"
#include "workfiles/SessionState.h"

void ReverseMarkedEntities(std::int16_t) { ReachUnbuilt("ReverseMarkedEntities"); }
void RunToolingCommand(std::int16_t) { ReachUnbuilt("RunToolingCommand"); }
void RemoveDoubleHits() { ReachUnbuilt("RemoveDoubleHits"); }
void TidyGeometry() { ReachUnbuilt("TidyGeometry"); }
void ShowTrimForm() {
  ReachUnbuilt("TrimForm");
  EndUnbuiltDialog();
}
void ShowCornerForm() {
  ReachUnbuilt("CornerForm");
  EndUnbuiltDialog();
}
void ShowInsertForm() {
  ReachUnbuilt("InsertForm");
  EndUnbuiltDialog();
}

void BuildSnapFiles(std::int16_t, std::int16_t) {}

// Until the snap files exist the drawing offers two points: the datum and
// the current point (where the next entity starts).
void SnapToDrawing(EditSession& s, double x, double y, double& best, double& bestX, double& bestY) {
  const double points[2][2] = {{s.DatumOffsetX, s.DatumOffsetY}, {s.CurrentX, s.CurrentY}};
  for (const auto& p : points) {
    double d = 0.0, angle = 0.0;
    core::XYToPolar(p[0] - x, p[1] - y, d, angle);
    if (d < best) {
      best = d;
      bestX = p[0];
      bestY = p[1];
    }
  }
}

void PickCornerEntities(EditSession&, int, double, double) { ReachUnbuilt("PickCornerEntities"); }
void PickTrimToSheet(EditSession&, int, double, double) { ReachUnbuilt("PickTrimToSheet"); }
void PickTrimIndividualFirst(EditSession&, int, double, double) { ReachUnbuilt("PickTrimIndividualFirst"); }
void PickTrimIndividualNext(EditSession&, int, double, double) { ReachUnbuilt("PickTrimIndividualNext"); }
void PickTrimDoubleFirst(EditSession&, int, double, double) { ReachUnbuilt("PickTrimDoubleFirst"); }
void PickTrimDoubleNext(EditSession&, int, double, double) { ReachUnbuilt("PickTrimDoubleNext"); }
void PickTrimShortestEnds(EditSession&, int, double, double) { ReachUnbuilt("PickTrimShortestEnds"); }
