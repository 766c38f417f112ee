#pragma once
// Recovery of the work of a session that did not end through Exit.
//
// Start-up writes a marker file into the undo folder, and a clean exit
// deletes it with the work files. A marker found at the next start means the
// last session ended some other way (a crash, a kill, a power cut) while the
// restore copy, refreshed after every change, still holds its drawing; the
// restore state beside it says whether its bytes may be trusted. Until
// the next change overwrites that copy the user can take it back as an
// unsaved drawing, or have it moved aside under a dated name.

#include <string>

namespace workfiles {

// The marker's path: InstallDir & "Undo\Session.run".
std::string SessionMarkerPath();

// At start-up, with the program folder held: notes whether the last session
// left its marker and a restore copy holding at least one entity, then
// writes the marker of this session.
void NoteLastSession();

// True from NoteLastSession until the leftover restore copy is recovered or
// set aside.
bool RecoveryPending();
// True when NoteLastSession found that changes of the last session that
// ended cannot be offered back (the restore state refused, or naming a
// change whose copy is not whole on the disk): the recovery says
// kChangesLostText (workfiles/RestoreState.h), and offers the newest whole
// drawing, if any (RecoveryPending).
bool RecoveryChangesLost();
// RecoveryChangesLost for the one place that says it: false from then on.
bool TakeChangesLostNotice();

// Puts the leftover restore copy (with its bend files) in place of the work
// file and takes its header as after undo; the drawing counts as not saved
// and has no name. False when it could not be copied (the empty drawing of
// start-up stays); the copy is kept either way until the next change.
bool RecoverLastSession();

// Moves the leftover restore copy aside to a dated name in the undo folder
// ("Undo\Unsaved-YYYYMMDD-HHMMSS.drw" and its bend files) and gives the full
// path of its ".drw" file; empty when it could not be moved.
std::string SetAsideLastSession();

// A clean exit: this session's marker goes.
void EndSessionCleanly();

}  // namespace workfiles
