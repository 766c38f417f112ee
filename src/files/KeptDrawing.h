#pragma once
// The main drawing kept aside while another drawing takes its place whole
// (a DXF import, a load): its work file and the work file's other files
// (bend association and snap files) are moved aside by renames, which need
// no room on the disk, and its state is noted. When the new drawing cannot
// stand, the drawing is put back from them as it was; once it stands, they
// are removed. Its undo and redo stand meanwhile: the new drawing's session
// begins only once it stands (workfiles::StartDrawingSession).
//
//   KeptDrawing kept = KeepDrawing();
//   ... the work file renamed to KeptStem() + ".drw", WorkFileAside set,
//   ... the new work file renamed in, MoveCompanionsAside(kept) ...
//   if (!ok) TakeBackDrawing(kept);

#include <cstdint>
#include <string>

#include "core/EntityRecord.h"
#include "workfiles/Generations.h"

// The stem under which the drawing's files lie while they are kept aside.
std::string KeptStem();

// What the drawing was before another took its place.
struct KeptDrawing {
  core::EntityRecord Header;
  std::int32_t RecordCount = 0, StoredRecordCount = 0, MarkedCount = 0;
  std::string JobName, SuggestedJobName, JobPath;
  std::int16_t Saved = 0, UndoEnabled = 0, RedoEnabled = 0;
  float CurrentX = 0, CurrentY = 0;
  // The work file's other files moved aside.
  workfiles::FilesAside Aside{KeptStem()};
  bool WorkFileAside = false;
};

// The drawing's state now (the main work file open on it).
KeptDrawing KeepDrawing();

// Moves the work file's other files (all but the drawing) aside. False when
// one could not be moved (those moved are noted in `kept`).
bool MoveCompanionsAside(KeptDrawing& kept);

// The drawing back as it was: its work file (when it was moved aside) and
// other files in their places, the files an import writes aside removed,
// and its state and undo and redo controls as noted. The work
// file's other files that the new drawing brought and the drawing did not
// have are the caller's to remove first.
void TakeBackDrawing(KeptDrawing& kept);
