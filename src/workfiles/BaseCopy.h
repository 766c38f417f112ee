#pragma once
// The base of a session that a load begins (its restore copy,
// "Undo\Restore-<session>.drw"), made after the load rather than while the
// user waits for it: the work file is copied as it stood when the session
// began, a piece at a time, by the settler (SessionSettler.h), while the
// user goes on working (platform::StandingCopy: a write of the work file
// first copies the pieces it reaches). The copy is written under an aside
// name and takes the base's name once whole. No change stands before its
// session's base does: the end of a change finishes the copy first, so a
// kill before the base stands leaves no change to recover, and the user's
// saved drawing is the drawing that was loaded.

#include <string>

namespace workfiles {

class RecordStore;
struct ChangeSide;

// Begins the base `stem` (".drw" and its bend files, `workStem`'s bend
// files copied now): the store's file copied as it is now. A base begun
// before and not yet finished is finished first. False, nothing of it
// left, when it cannot be begun.
bool BeginBaseCopy(RecordStore& store, const std::string& stem, const std::string& workStem);
// The base begun for `stem` made whole under its name; true when none is
// owed for `stem` or it stands. `before`, the before side of the open first
// change of the session (its writes in the store's file), lets a copy that
// failed (a full disk) be made again from the file as the change found it.
// False, the base still owed, when it cannot be made now.
bool FinishBaseCopy(const std::string& stem, const ChangeSide* before = nullptr);
// The base owed for `stem` let go, its copy removed (a session that did not
// begin).
void DropBaseCopy(const std::string& stem);

}  // namespace workfiles
