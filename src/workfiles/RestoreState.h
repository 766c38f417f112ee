#pragma once
// The restore state: what the recovery of a session that did not end
// through Exit may trust of the restore copy it left.
//
// At the end of every change of the main drawing (its restore copy made)
// the change is noted; a thread of its own then syncs the copy's bytes to
// the disk, takes their checksum and replaces the state file beside the
// copy ("Undo\RestoreState.txt") by a durable write: the change number, the
// system's boot, the copy's identity, size and checksum, a checksum of
// those lines, and the change number again, written last. No change waits
// for the disk; the state follows within the time one sync takes.
//
// What is left after each way a session ends:
//  - a kill: the restore copy at its name is whole (it is renamed in only
//    once written), and the system's cache still holds every byte written;
//    the state names this boot, and the copy is offered as it is.
//  - a power cut: the state names another boot; the copy is offered only
//    when its bytes give the checksum the state was written with. Else the
//    newest undo generation that gives it (the copy of that change, kept as
//    the checkpoint of the next one) is offered, with "The last changes
//    could not be recovered."; where none does, nothing is offered and
//    that is said.
//  - a state file whose own checksum or trailing change number does not
//    hold (torn, or written by something else) is refused, with that said.

#include <cstdint>
#include <string>

#include "platform/DirectFile.h"

namespace workfiles {

// The state file's path: the restore copy's stem & "State.txt".
std::string RestoreStatePath();

// The restore copy has just been made for a change that ended: the state
// is brought up to it on the state's thread.
void NoteChangeEnded();
// Waits until every change noted is in the state file on the disk (or could
// not be).
void FinishRestoreState();
// The priority (the system's nice value) the state's thread last took a
// checksum at: the lowest, 19, so that it gives the processors to what a
// user waits for (its sync of the copy is asked for before, at once).
int RestoreStateThreadPriority();

// The state file's fields.
struct RestoreState {
  unsigned long Change = 0;
  std::string Boot;
  std::uint64_t Device = 0, Inode = 0;
  long long Size = 0;
  std::uint64_t Checksum = 0;
};
// The file's text for a state, and the state a text gives: false when the
// text is not one this program writes whole (its checksum or its trailing
// change number does not hold).
std::string FormatRestoreState(const RestoreState& state);
bool ParseRestoreState(const std::string& text, RestoreState& state);

// The checksum of the first `size` bytes of a file (host path); false when
// they cannot all be read.
bool ChecksumOfFile(const std::string& hostPath, long long size, std::uint64_t& checksum);
// The same for a file open for reading.
bool ChecksumOfOpenFile(platform::DirectFile& file, long long size, std::uint64_t& checksum);

// This run of the system (its boot id), as the state names it.
std::string CurrentBoot();

// What the recovery may offer of what a killed session left: the stem of
// the drawing to offer (the restore copy, or an undo generation; empty
// when none), and whether changes that ended are missing from it.
struct RecoverableDrawing {
  std::string Stem;
  bool ChangesLost = false;
};
RecoverableDrawing FindRecoverableDrawing();

// The text the recovery says when the last changes could not be recovered.
constexpr const char* kChangesLostText = "The last changes could not be recovered.";

}  // namespace workfiles
