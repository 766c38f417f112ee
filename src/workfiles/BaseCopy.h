#pragma once
// The base of a session that a load begins (its restore copy,
// "Undo\Restore-<session>.drw"), made after the load rather than while the
// user waits for it: the work file is copied as it stood when the session
// began, a piece at a time, by the settler (SessionSettler.h) while the
// user goes on working (platform::StandingCopy: a write of the work file
// first copies the pieces it reaches, and fails where it cannot). The copy
// is written under the base's name with ".part" after it, the record of the
// pieces it holds under ".pieces", and takes the base's name once whole. No
// change waits for it: a run killed before it is whole leaves the pieces
// written over in the copy and the others unchanged in the work file, and
// the next start finishes it from there (FinishStoppedBaseCopy) before it
// rebuilds the drawing on it.

#include <string>

namespace workfiles {

class RecordStore;

// Begins the base `stem` (".drw" and its bend files, `workStem`'s bend
// files copied now): the store's file copied as it is now. A base begun
// before for another session goes on until it is made or dropped (a new
// session drops the old one's once it stands). False, nothing of it left,
// when it cannot be begun.
bool BeginBaseCopy(RecordStore& store, const std::string& stem, const std::string& workStem);
// The base begun for `stem` made whole under its name, by the settler:
// between its pieces it waits while a save writes
// (platform::WaitForKeptFilesWrites). True when none is owed for `stem` or
// it stands. False, the base still owed, when it cannot be made now (a full
// disk).
bool FinishBaseCopy(const std::string& stem);
// The same at once, on the calling thread, not waiting for a save: for a
// drawing taken back whose work file was closed leaving its base unfinished,
// before anything writes that file again; and before an undo or redo puts a
// whole file in the work file's place (after a kill the copy could not be
// finished from another file) or reads the base's second name.
bool FinishBaseCopyNow(const std::string& stem);
// The base owed for `stem` let go, its copy removed (a session that did not
// begin).
void DropBaseCopy(const std::string& stem);
// The base owed for `stem` no longer made, its files left as they are (a
// session that ended, which no start offers again: the next start removes
// them with the rest of its files). A work file closed after it does not
// finish it.
void StopBaseCopy(const std::string& stem);
// The base owed at `path` (host path) takes `secondName` (host path) as a
// second name once it is whole, before it takes its own: an import's first
// change names the base as its after side, whose whole file it then is.
// False, nothing noted, when no base is owed at `path`.
bool NameOwedBaseAlso(const std::string& path, const std::string& secondName);
// The base `stem` that a killed run left part-way finished from `workFile`
// (the work file it was copied from, whose pieces not copied yet are as
// they were when the copy began) and given its name; false where there is
// none, or it cannot be (another work file took that one's place).
bool FinishStoppedBaseCopy(const std::string& stem, const std::string& workFile);

}  // namespace workfiles
