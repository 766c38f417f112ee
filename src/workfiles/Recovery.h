#pragma once
// Recovery of the work of a session that did not end through Exit.
//
// Start-up writes a marker file into the undo folder, and a clean exit
// deletes it with the work files. A marker found at the next start means the
// last session ended some other way (a crash, a kill, a power cut). What it
// left of the main drawing is its session's files (SessionIndex.h,
// SessionSettler.h): the base, brought by the settler to a state the base
// state names, the change files and the index naming the last change that
// ended. The drawing found there is put under the restore copy's name, and
// the user can take it back as an unsaved drawing, or have it moved aside
// under a dated name. Until the user has answered, the marker says that it
// waits: a start after another kill offers the same drawing again, and the
// last run's session files are removed only once it is on the disk.
//
// What is found after each way a session ends:
//  - a kill: every file the program wrote is in the system's cache, so the
//    index holds and every change file on the path to its state is whole:
//    the last change that ended is offered and nothing is lost.
//  - a power cut: the base state and the files the settler synced before it
//    are whole. The base is brought from its state (a move cut short is
//    first finished) along the path to the index's state as far as the
//    change files on it are whole; where one is torn or missing, the newest
//    whole state on the path is offered and "The last changes could not be
//    recovered." is said.
//  - a base state whose checksum or counts do not hold (torn, or not
//    written by this program) is refused: nothing is offered, and that is
//    said.
//  - a drawing that cannot be written now (a full or failing disk: the
//    copy, a sync or a rename fails): nothing of the last run is touched,
//    the start says so and stops, and the next start looks again.
// A restore copy an earlier start offered that still stands (a No that
// could not move it aside) is moved aside to a dated name before another
// drawing takes its name.
#include <string>

#include "workfiles/SessionIndex.h"

namespace workfiles {

// What the recovery may offer of what a killed session left: the stem of
// the drawing found (the restore copy's, "Undo\Restore"; empty when none),
// whether changes that ended are missing from it, and the name, path and job
// folder the drawing had (empty when it was untitled or the index is lost).
// `NotWrittenNow`: the drawing the files give could not be written (no
// stem then, and no change counted lost).
struct RecoverableDrawing {
  std::string Stem;
  bool ChangesLost = false;
  DrawingName Named;
  bool NotWrittenNow = false;
};
// Brings the drawing the main drawing's session files hold to the newest
// state they give whole, under the restore copy's stem (made under a scratch
// name, synced, and only then renamed in); the session's files are left as
// they are.
RecoverableDrawing FindRecoverableDrawing();

// The text the recovery says when the last changes could not be recovered.
constexpr const char* kChangesLostText = "The last changes could not be recovered.";
// The text the start stops with when the drawing the last session left
// could not be written.
constexpr const char* kNotRecoveredNowText =
    "The Drawing Of The Last Session Could Not Be Recovered Now: Free Some Disk Space And Start Again !";

// The marker's path: InstallDir & "Undo\Session.run".
std::string SessionMarkerPath();

// At start-up, with the program folder held: notes whether the last session
// left its marker and session files giving a drawing of at least one entity
// (FindRecoverableDrawing), or a marker saying that the restore copy a start
// found still waits for the user (it is then offered again as it stands),
// then writes the marker of this session, durably, saying whether the
// restore copy waits. False when the drawing found could not be written
// now, or the marker saying that it waits: the last run's marker and
// session files are then as they were, and the start must not go on.
bool NoteLastSession();

// True from NoteLastSession until the leftover restore copy is recovered or
// set aside.
bool RecoveryPending();
// True when NoteLastSession found that changes of the last session that
// ended cannot be offered back (the base state refused, or a change file on
// the path to the last state torn or missing): the recovery says
// kChangesLostText, and offers the newest whole drawing, if any
// (RecoveryPending).
bool RecoveryChangesLost();
// RecoveryChangesLost for the one place that says it: false from then on.
bool TakeChangesLostNotice();

// Puts the leftover restore copy (with its bend files) in place of the work
// file and takes its header as after undo; the drawing counts as not saved,
// takes the name, path and job folder it had when it was left, and a new
// session begins from it as after a load. False
// when it could not be copied (the empty drawing of start-up stays). Once the
// new session's files are on the disk the copy no longer waits (a later kill
// offers what they give) and it goes.
bool RecoverLastSession();

// Moves the leftover restore copy aside to a dated name in the undo folder
// ("Undo\Unsaved-YYYYMMDD-HHMMSS.drw" and its bend files) and gives the full
// path of its ".drw" file; empty when it could not be moved (it then stands
// whole as the restore copy, until the next recovery moves it aside).
// Either way the copy no longer waits for the user.
std::string SetAsideLastSession();

// The main drawing's name as it now stands (a save's) goes with its records
// for a recovery: its session's index is written again. What cannot be
// written leaves the name the drawing had before to the recovery.
void KeepDrawingNameForRecovery();

// A clean exit, the user's question answered: this session's marker goes,
// so that no later start offers it; then the settler lets go of what it
// was told (SessionSettler::LetGo), and the base still being copied after a
// load (BaseCopy.h) is copied no further: the next start removes it with
// the session's other files. Where the marker cannot be removed both go on.
void EndSessionCleanly();

}  // namespace workfiles
