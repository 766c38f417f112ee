// Tidy geometry: every untooled line profile lying within another and every
// untooled arc profile equal to another leaves the main drawing, which is
// then compacted.
#include <algorithm>

#include "canvas/StepBack.h"
#include "core/Settings.h"
#include "edit/DoubleHits.h"
#include "edit/EditCommands.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"

using core::EntityRecord;

double TidyTolerance() {
  const auto t = static_cast<float>(std::min(Tolerances.ShapeTolerance, Tolerances.ChainTolerance));
  return std::clamp(static_cast<double>(t), 0.01, 0.1);
}

void TidyGeometry() {
  const double t = TidyTolerance();
  UnmarkAll(CanvasWindow::Main, -1);
  if (MainSession.MarkedCount != 0) {
    // A mark that could not be cleared ("Disk Error !" said): nothing is
    // tidied.
    return;
  }
  HostSetPointers(CanvasWindow::Main, Pointer::Hourglass, Pointer::Hourglass);
  SaveUndoState(-1);
  if (workfiles::LastSaveSucceeded()) {
    const std::vector<EntityRecord> records = MainEntities();
    CompactMainDrawing(records, FindTidyDuplicates(records, t), /*unmarkKept=*/false);
  }
  HostSetPointers(CanvasWindow::Main, Pointer::Default, Pointer::Crosshair);
}
