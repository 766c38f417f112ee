#pragma once
// The index of an editing session and the state of its base: two small
// text files that say which change files make up the session and how far
// the base on the disk has been brought.
//
// The index `<prefix>Index.txt` (main drawing only), lines ending "\n":
//   Strovane session index 1
//   session <n>
//   base <file name of the base in the Undo folder, "Restore-<n>.drw">
//   began <the state the base holds as the session begins>
//   boot <the run of the system that wrote it>
//   current <state> floor <state> next <n>
//   undo <numbers, oldest first, space-separated>
//   redo <numbers>
//   job <the drawing's name, "" untitled>
//   path <the drawing's path>
//   folder <the job folder it was saved in or loaded from>
//   count <n>
//   check <FNV-1a 64 of the lines above, 16 hex digits>
//   count <n>                      (the same count, written last)
// The main thread writes it at the end of every change, undo, redo and
// drop with no sync (an aside name renamed over it: a kill loses nothing);
// the settler makes it durable.
//
// The base state `Undo\RestoreState.txt` (the settler's only, written by
// the durable write):
//   Strovane base state 1
//   session <n>
//   base <file name>
//   at <state>
//   moving <state>                 (only while the settler writes into the base)
//   count <n>
//   check <hex>
//   count <n>
// A text whose checksum or two counts do not hold is refused. The name,
// path and folder are written with "%", CR and LF as "%25", "%0D" and "%0A".

#include <cstdint>
#include <string>
#include <vector>

namespace workfiles {

// The name a drawing is saved under: its name, path and job folder, as the
// drawing's settings hold them (all empty while it is untitled).
struct DrawingName {
  std::string Name, Path, Folder;
  bool operator==(const DrawingName&) const = default;
};

struct SessionIndex {
  std::uint64_t Session = 0;
  std::string Base;            // the base's file name in the index's folder ("Restore-3.drw")
  std::uint64_t Began = 0;     // the state the base holds as the session begins: 0, or the
                               // change an import's base is the after side of
  std::uint64_t Current = 0;   // the state the work file holds: the last change that ended, or its parent after undo
  std::uint64_t Floor = 0;     // the parent of the oldest change on the undo stack (Current when it is empty)
  std::uint64_t Next = 1;      // the number the next change will take
  std::vector<std::uint64_t> Undo, Redo;  // undo oldest first (each change's parent the one before it);
                                          // redo as its set keeps it
  unsigned long Count = 0;     // grows with every index written
  std::string Boot;            // the system's run that wrote it; empty: FormatSessionIndex writes this run's
  DrawingName Named;           // the drawing's name when the index was written
  bool operator==(const SessionIndex&) const = default;
};

struct BaseState {
  std::uint64_t Session = 0;
  std::string Base;            // file name in the Undo folder
  std::uint64_t At = 0;        // the state the base holds (when not Moving)
  std::uint64_t MovingTo = 0;  // while Moving: the state being written into it
  bool Moving = false;         // the base is between At and MovingTo, each span whole or not yet written
  unsigned long Count = 0;
  bool operator==(const BaseState&) const = default;
};

// The index of a set: prefix & "Index.txt".
std::string SessionIndexPath(const std::string& prefix);
// The base state's path: "Undo\RestoreState.txt" in the prefix's folder.
std::string BaseStatePath(const std::string& prefix);
// The base's file name of a session ("Restore-<session>.drw") and its stem
// in the prefix's folder.
std::string BaseFileName(std::uint64_t session);
std::string BaseStem(const std::string& prefix, const std::string& baseFileName);

// Texts and their checks: Parse is false (the struct then as it was) for a
// text that is not whole as this program writes it.
std::string FormatSessionIndex(const SessionIndex& index);
bool ParseSessionIndex(const std::string& text, SessionIndex& index);
std::string FormatBaseState(const BaseState& state);
bool ParseBaseState(const std::string& text, BaseState& state);

// Writes the index: under an aside name, renamed over it, no sync (the
// main thread's). False, the old index as it was, on failure.
bool WriteSessionIndex(const std::string& path, const SessionIndex& index);
// Reads and checks the index; false when missing or refused.
bool ReadSessionIndex(const std::string& path, SessionIndex& index);
// Writes the base state by the durable write (synced, renamed, the folder
// synced), from whatever thread; false, the old state as it was, on failure.
bool WriteBaseStateDurably(const std::string& path, const BaseState& state);
// Reads the base state: Missing when there is no file, Refused when its
// text does not hold.
enum class BaseStateRead { Read, Missing, Refused };
BaseStateRead ReadBaseState(const std::string& path, BaseState& state);

// A name, path or folder in a line of the session's texts: "%", CR and LF
// as "%25", "%0D" and "%0A"; Unescape is false for a text not so written.
std::string EscapeLineText(const std::string& text);
bool UnescapeLineText(const std::string& text, std::string& plain);

// A number as the session's files write it: decimal digits, no sign,
// blank or leading zero (but "0" itself).
bool ParseSessionNumber(const std::string& text, std::uint64_t& value);

// This run of the system (its boot id).
std::string CurrentBoot();

}  // namespace workfiles
