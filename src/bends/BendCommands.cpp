// Deactivating bends: one bend line (the conversion of bend lines to line
// profiles, Deactivate All Bends) or all bend lines of the work drawing.

#include "bends/BendCommands.h"

#include "workfiles/BendLinks.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/EditSession.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"

bool DeactivateBend(core::EntityRecord& bend) {
  for (int k : {1, 2, 3, 5}) bend.IntParams[k] = 0;
  return DeleteBendAssociationFile(bend.TypeOption);
}

void DeactivateAllBends() {
  SaveUndoState(-1);
  // Not made without its undo step ("Disk Error !" said).
  if (!workfiles::LastSaveSucceeded()) return;
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
    core::EntityRecord r;
    if (!ReadMainRecord(n, r) || r.Type != core::TypeBendLine) continue;
    if (!DeactivateBend(r)) {
      // An association file that could not go: the bends and their files
      // go back to the checkpoint.
      DropUndoStateAfterDiskError(MainSession);
      return;
    }
    WriteMainRecord(n, r);
  }
  SaveRestoreCopy();
  Drawing.DrawingSaved = 0;
}
