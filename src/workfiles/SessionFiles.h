#pragma once
// The files of an editing session's undo and redo, and the state that
// steers them: one `SessionFiles` a session (`SessionFilesOf(s)`).
//
// Each change that ends is kept as what it wrote, not as a copy of the
// drawing: a change file (ChangeFile.h) with the records the change went
// over as they were (the before side, which the work file's store keeps
// from the checkpoint on: RecordStore::BeginCapture) and as it left them
// (the after side), and the drawing's bend files on both sides for a
// session that carries them. Change files are numbered by a number that
// only grows during a run and are never renamed. The undo stack lists the
// changes that can be taken back (each made on the state its predecessor
// made), the redo stack those taken back, newest last; the current state is
// the number of the last change that stands (or the state the session
// began from).
//
//   checkpoint   Begin: the capture starts, the bend files are read. Nothing
//                is copied.
//   end          End: change file n written, n pushed, the redo stack gone
//                when the checkpoint asked, the oldest beyond the limit let go.
//   undo / redo  the before (after) side of a change written into the work
//                file through its store, its bend files put back.
//   drop         the captured before side written back from memory.
//   discard      the capture thrown away.
//
// The main drawing's session also writes its index (SessionIndex.h) at
// every end, undo, redo and drop, and tells the settler (SessionSettler.h),
// which brings the session's base (its restore copy) to the current state
// and removes the change files no path needs any more. The tooling
// drawing's session removes them itself.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "workfiles/ChangeFile.h"
#include "workfiles/SessionIndex.h"

struct EditSession;

namespace workfiles {

class RecordStore;

class SessionFiles {
 public:
  // Whether a step was made, and what stops one that was not.
  enum class Step {
    None,    // nothing to take back or bring again: nothing changed
    Done,
    Failed,  // a write failed (a full disk): nothing changed
  };

  explicit SessionFiles(EditSession& s) : s_(s) {}

  // The stacks as they stand (the redo stack hidden while an open change
  // will drop it).
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty() && !(open_.Open && open_.ClearsRedo); }
  const std::vector<std::uint64_t>& UndoStack() const { return undo_; }
  const std::vector<std::uint64_t>& RedoStack() const { return redo_; }
  std::uint64_t Current() const { return current_; }
  bool ChangeOpen() const { return open_.Open; }
  // The work file's failed writes when the open change began, or when they
  // were last said ("Disk Error !").
  unsigned long FailedWritesAtStart() const { return open_.FailedWrites; }
  void NoteFailedWritesSaid(unsigned long failed) { open_.FailedWrites = failed; }

  // A checkpoint: the work file's store keeps what the change's writes go
  // over from here on; the bend files are read. A change still open is
  // thrown away first (its writes stand as the present).
  void Begin(bool clearRedo);
  // The open change ends and stands: change n written and pushed. False,
  // with the change still open to be dropped and the stacks as they were,
  // when the change file cannot be written (a full disk).
  bool End();
  // The open change is taken back: its before side written into the work
  // file from memory (no file written or copied), its bend files put back;
  // the stacks as they were before the checkpoint, the marked count that of
  // the checkpoint. False when no change is open or it could not be written
  // back (records that could not be keep the marked count the change gave).
  bool Drop();
  // The open change's capture thrown away: its writes stand, no change is
  // kept for them, the redo stack stays.
  void Discard();
  // The redo stack goes when the open change stands, as if its checkpoint
  // had asked for it; a drop leaves it.
  void ClearRedoAtEnd() {
    if (open_.Open) open_.ClearsRedo = true;
  }
  // Undo of the newest change on the undo stack (its before side), redo of
  // the newest on the redo stack (its after side); an open change ends
  // first. `afterWrite` runs once the side is in the work file (the header
  // state taken, the header refreshed): false from it takes the step back.
  Step Undo(const std::function<bool()>& afterWrite);
  Step Redo(const std::function<bool()>& afterWrite);
  // Every change of the undo stack let go (the redo stack stays).
  void Clear();
  void ClearRedo();

  // A drawing took the work file's place whole: a new session from state 0,
  // `base` the file name of its base in the Undo folder (main drawing), the
  // old session's changes let go. With `wholeBeforeStem`, that drawing
  // (stem & ".drw", written aside: an import's unmirrored records) is moved
  // in as the before side of the session's first change, the work file as
  // it stands its after side, and the index tells that the base began at
  // that change. The index of the new session is written and the settler
  // told. False, with the old session as it was, when the
  // first change or the new session's index cannot be written.
  bool StartSession(std::uint64_t session, const std::string& base, const std::string& wholeBeforeStem = "");
  std::uint64_t Session() const { return session_; }
  const std::string& Base() const { return base_; }
  // The base still owed (being copied after a load or an import) made
  // whole now, from the work file it copies, before a whole file takes
  // that file's place: after a kill the copy could not be finished from
  // another file. True when none is owed or it stands; false when it
  // cannot be made (a full disk).
  bool FinishOwedBase();
  std::uint64_t NextSession() const { return session_ + 1; }

  // The index as it stands, the main drawing's name with it.
  SessionIndex Index() const;
  // The index written again for the drawing's name as it now stands (a
  // save's), the settler told; false when it could not be written (the
  // last one stands, with the name the drawing had).
  bool TellName();
  // Clears everything (the program state's reset); files stay.
  void Reset();

 private:
  struct Open {
    bool Open = false;
    bool ClearsRedo = false;
    unsigned long FailedWrites = 0;
    std::int32_t MarkedCount = 0;
    bool BendFilesKnown = false;
    std::vector<BendFileBytes> BendFiles;
  };
  bool Main() const;
  std::string Prefix() const;
  RecordStore& Store() const;
  // The before side of the open change (the capture ended).
  bool TakeBefore(ChangeSide& before);
  Step Move(bool undo, const std::function<bool()>& afterWrite);
  // Writes a side into the work file with its bend files; false when a
  // write failed (the records put back, the bend files maybe part written).
  bool WriteSideAndBends(const ChangeSide& side);
  // Clears the marks of every record of the work file (sides hold none).
  void ClearWorkMarks();
  // Lets go of change files no longer listed: the settler's removal for
  // the main drawing, removed here for the tooling drawing.
  void LetGo(const std::vector<std::uint64_t>& numbers);
  // Writes the index of the state now held and tells the settler (with
  // the change whose after side is the base, see SessionSettler::Tell);
  // false, with the settler not told, when the index could not be written.
  bool Told(std::vector<Change> written, std::uint64_t baseIsAfterOf = 0);
  // The stacks and the session as they stand, kept by a step that leaves
  // them as they were when its index cannot be written.
  struct Kept {
    std::vector<std::uint64_t> Undo, Redo;
    std::uint64_t Current = 0, Floor = 0, Next = 1, Session = 0, Began = 0;
    std::string Base;
  };
  Kept Keep() const { return {undo_, redo_, current_, floor_, next_, session_, began_, base_}; }
  void PutBack(const Kept& kept);

  EditSession& s_;
  // The before side of a change whose end could not be written, kept for
  // its drop.
  ChangeSide heldBefore_;
  bool held_ = false;
  std::vector<std::uint64_t> undo_, redo_;
  std::uint64_t current_ = 0, floor_ = 0, next_ = 1, session_ = 0;
  // The state the session's base holds as the session begins (its index's
  // "began"): 0, or the first change of an import whose after side it is.
  std::uint64_t began_ = 0;
  unsigned long count_ = 0;
  std::string base_;
  Open open_;
};

SessionFiles& SessionFilesOf(const EditSession& s);

}  // namespace workfiles
