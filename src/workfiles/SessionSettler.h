#pragma once
// The settler: the thread that makes the main drawing's session durable
// after each change, off the main thread, and brings the base (the restore
// copy on the disk, "Undo\Restore-<session>.drw") to the state the index
// names.
//
// Each round takes the newest index told and the change files written
// since, and keeps this order, so that a power cut at any moment leaves a
// base state, a base and change files from which the newest state that
// reached the disk can be rebuilt:
//   1. every change file (and whole file) written since is synced (fdatasync);
//   2. the index is synced and its folder too;
//   3. a new session's base is synced and its state written durably: at
//      the state the index says it began at (0, or an import's change);
//   4. the base state "moving a -> t" is written durably;
//   5. the sides along the path a -> t are written into the base, which is
//      synced (repeating the path over a base cut short gives the same bytes);
//   6. the base state "at t" is written durably;
//   7. the change files, whole files and bases that no path from the base's
//      state needs any more are removed: those of numbers below the index's
//      Next that it no longer lists, and the bases of earlier sessions.
// A round that fails at a step leaves the steps after it for the next one.
// No Ok and no checkpoint waits for a round.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "workfiles/ChangeFile.h"
#include "workfiles/SessionIndex.h"

namespace workfiles {

// One step of a path between two states: change `Number`'s before side
// (going up to its parent) or its after side (going down to it).
struct PathStep {
  std::uint64_t Number = 0;
  bool Before = false;
  bool operator==(const PathStep&) const = default;
};

// The changes a path may use, by number: those handed over in memory, the
// rest read from the set's change files (and kept) when first asked.
class ChangeSource {
 public:
  explicit ChangeSource(std::string prefix) : prefix_(std::move(prefix)) {}
  void Add(Change change);
  // The change n, or null when its file is missing or torn.
  const Change* Find(std::uint64_t number);
  void Forget(std::uint64_t number) { known_.erase(number); }
  void ForgetAll() { known_.clear(); }
  const std::string& Prefix() const { return prefix_; }

 private:
  std::string prefix_;
  std::map<std::uint64_t, std::shared_ptr<const Change>> known_;
};

// The states from an index's current state up to its floor, as the index
// lists them (its undo stack newest first, then the floor), which a path
// can follow without reading the change files.
std::vector<std::uint64_t> LineageOf(const SessionIndex& index);

// The path from state `from` to state `to`: up from `from` through the
// parents (before sides) to the first state that `to` descends from, then
// down to `to` (after sides). `lineage` gives `to`'s ancestors as far as
// they are known (LineageOf; empty: `to` alone), the rest are found
// through the parents the change files give. `whole` tells whether every
// change of the path can be had: where the way up cannot be found the path
// ends there; a change missing on the way down is a step all the same
// (WritePathToFile stops at it).
std::vector<PathStep> PathBetween(std::uint64_t from, std::uint64_t to, ChangeSource& changes, bool& whole,
                                  const std::vector<std::uint64_t>& lineage = {});

// Writes the steps of a path into the drawing file of `stem`, from the
// first on. Gives the number of steps written whole; a step whose change is
// missing or whose write fails ends it. Without `firstInPlace` the first
// step is not written in place (see WriteSideToFile): the drawing file has
// a second name, which keeps its bytes.
std::size_t WritePathToFile(const std::string& stem, const std::vector<PathStep>& path, ChangeSource& changes,
                            bool firstInPlace = true);

// The state a drawing holds after the first `steps` steps of a path that
// starts at `from`.
std::uint64_t StateAfterSteps(std::uint64_t from, const std::vector<PathStep>& path, std::size_t steps,
                              ChangeSource& changes);

class SessionSettler {
 public:
  // `prefix`: the set's prefix ("...\Undo\Undraw"); empty: the main
  // drawing's, UndoFolderPrefix("Undraw") as it stands at each Tell.
  explicit SessionSettler(std::string prefix = "");
  ~SessionSettler();  // waits as Finish does
  SessionSettler(const SessionSettler&) = delete;
  SessionSettler& operator=(const SessionSettler&) = delete;

  // The index just written, with the change files written since the last
  // Tell (handed over, so the settler need not read them back); returns at
  // once. The round starts within a second. `baseIsAfterOf`: the number of
  // a change of `written`, the first of the index's new session, whose
  // after side's whole file is a second name of the session's base, given
  // it in place of a copy (an import's); 0 for none. The first write into
  // the base then gives it a file of its own, so that the side keeps its
  // bytes.
  void Tell(const SessionIndex& index, std::vector<Change> written, std::uint64_t baseIsAfterOf = 0);
  // Waits until everything told is on the disk (or could not be); a round
  // waiting to start starts at once.
  void Finish();
  // What was told and is not on the disk yet let go, for a session that
  // ended that no start offers again: nothing waiting starts, and a round
  // running stops at its next step, as at a step that failed. Returns at
  // once; the next Tell is taken as ever.
  void LetGo();
  // Forgets what it knew of the session (the base state is read again at
  // the next round): for the program state's reset.
  void Forget();
  // The rounds run since it was made, and whether the last one made
  // everything it was told durable.
  unsigned long Rounds() const;
  bool LastRoundHeld() const;
  // While set, the rounds' writes, syncs and renames are counted and listed
  // by an armed write fault as a command's are, for tests of their order;
  // else (as the program runs) they are kept off it: no command reports
  // them.
  void ListWritesInArmedRuns(bool listed);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// The main drawing's settler, one a process: its thread is ended before a
// fork (a child starts with none and no lock held) and the program state's
// reset waits for it.
SessionSettler& MainSessionSettler();
// Waits until the main drawing's session is durable as far as it was told
// (MainSessionSettler().Finish()).
void FinishRestoreState();

}  // namespace workfiles
