#pragma once
// The main drawing kept aside while another drawing takes its place whole
// (a DXF import, a load): its work file and the work file's other files
// (bend association and snap files) are moved aside by renames, which need
// no room on the disk, through the take-over journal beside the work file
// (workfiles::TakeOverJournalPath, JournalForm::TakeOver), which stands on
// the disk before the first file goes aside and names where each lies and
// where it stood. When the new drawing cannot stand, the journal's
// put-back lines are carried out and the drawing's state is put back as it
// was; once it stands, the journal is removed and then the files aside.
// A kill in between leaves the journal, which the next start carries out
// (`FinishTakeOverJournal`). Its undo and redo stand meanwhile: the new
// drawing's session begins only once it stands
// (workfiles::StartDrawingSession).
//
//   KeptDrawing kept = KeepDrawing();
//   ... MoveDrawingAside(kept), the new work file renamed in ...
//   if (!ok) TakeBackDrawing(kept); else DropKeptDrawing(kept);

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "core/EntityRecord.h"
#include "files/DrawingFile.h"

// What the drawing was before another took its place.
struct KeptDrawing {
  core::EntityRecord Header;
  std::int32_t RecordCount = 0, StoredRecordCount = 0, MarkedCount = 0;
  std::string JobName, SuggestedJobName, JobPath;
  std::int16_t Saved = 0, UndoEnabled = 0, RedoEnabled = 0;
  float CurrentX = 0, CurrentY = 0;
  // The take-over journal, its lock held, with the files moved aside.
  std::unique_ptr<FileReplacement> Files;
  // The journal written ahead (BeginDrawingAside) for these names, its
  // write's result once it is done.
  std::vector<std::string> JournalNames;
  std::future<bool> Journal;
};

// The drawing's state now (the main work file open on it).
KeptDrawing KeepDrawing();

// Moves the work file and its other files aside (the main work file's
// store not open on it), the take-over journal standing first. False when
// the journal cannot be written (one of another form stands: that is told)
// or a file could not be moved: those moved are then back in their places.
bool MoveDrawingAside(KeptDrawing& kept);
// The take-over journal for the work file's files as they stand written
// ahead, on a thread of its own, so that its sync runs while the caller
// reads what takes the drawing's place; meanwhile the caller writes none
// of the files it names (a load writes its scratch drawing), and a caller
// whose own writes are to follow the journal's (an import's) waits with
// WaitForDrawingAside first. Then
// MoveDrawingAside moves the files it names (it writes the journal again
// where the files are others by then); a take-over that ends before it
// lets the journal go with TakeBackDrawing or LetGoDrawingAside.
void BeginDrawingAside(KeptDrawing& kept);
void WaitForDrawingAside(KeptDrawing& kept);
// The journal written ahead removed, no file of the drawing having gone
// aside (a take-over that ended before it took the drawing's place).
void LetGoDrawingAside(KeptDrawing& kept);

// The drawing back as it was: its work file and other files in their
// places (the journal's put-back lines carried out, the journal removed),
// and its state and undo and redo controls as noted. The work file's other
// files that the new drawing brought and the drawing did not have are the
// caller's to remove first, and an import removes what it wrote aside
// after.
void TakeBackDrawing(KeptDrawing& kept);

// The drawing that took the place stands: the journal is removed, then
// what is still aside of the drawing before; with `workFileTo`, the work
// file before is renamed there instead (a scratch file of the program's own).
void DropKeptDrawing(KeptDrawing& kept, const std::string& workFileTo = "");

// At the start, before the recovery: a take-over journal a killed session
// left is carried out, so that the drawing before and its files are back
// in their places, and removed; one of another form is told and left
// where it is, touching no file.
void FinishTakeOverJournal();

// Fills the files layer's links of the layers below it (the start's
// `FinishTakeOverJournal`).
void InstallFileLinks();
