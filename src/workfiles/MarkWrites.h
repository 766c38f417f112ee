#pragma once
// The mark flags a marking command writes into a window's work file, kept
// so that a marking that a failed write cuts short changes nothing: the
// records written before the failure get their flags back (and are drawn
// as they were), the window's marked count is as it was, and "Disk Error !"
// is said once. Marking takes no undo checkpoint: this is its way back.
//
// The flags of records that follow one another, or nearly (a few records
// left alone between), are written together, a run of records at a time,
// when the run ends (a record further on, a run grown long, or Finish): a
// marking of the whole drawing, or of every other record, makes a few
// writes, not one a record. Only the flag of each record is taken; for the
// way back each record's number and old flag are kept.
//
//   MarkWrites marks(s);
//   for (...) {
//     r.MarkFlag = -1;
//     if (!marks.Write(n, r)) break;  // nothing more is written
//     ...
//   }
//   if (!marks.Finish()) return;      // put back, and said
//
// Finish is called after the last Write, also when every Write went
// through: a flag may be written only then (the destructor finishes what
// was left unfinished).
//
// The runs of a large marking (from a whole run on, every record held
// decoded) are written on a thread of their own while the marking goes on
// (RecordStore::WriteMarkFlags aside): the records held take their flags
// when the run is handed over, and Finish waits for the file. What the
// caller does once the walk is over and before it returns to the user (a
// redraw from the records held) is given to Finish as `meanwhile`, which
// it runs while the last flags are written; should a write fail, the flags
// go back after it, and the caller draws again what it drew there.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/EntityRecord.h"
#include "workfiles/EditSession.h"
#include "workfiles/RecordStore.h"

class MarkWrites {
 public:
  explicit MarkWrites(EditSession& s);
  // Finishes what Finish was not called for.
  ~MarkWrites();
  MarkWrites(const MarkWrites&) = delete;
  MarkWrites& operator=(const MarkWrites&) = delete;

  // Takes record n's new mark flag (`record` as read, its flag changed),
  // keeping the flag it had. False when a write failed (this one's run or
  // one before); nothing more is taken then.
  bool Write(std::int32_t n, const core::EntityRecord& record) { return Write(n, record.MarkFlag); }
  // The same for record n's new flag alone.
  bool Write(std::int32_t n, std::int16_t flag) { return Write(n, flag, store_.Record(n).MarkFlag); }
  // The same where the caller knows the flag record n holds, `had`.
  bool Write(std::int32_t n, std::int16_t flag, std::int16_t had) {
    // A record right after the last one taken, in a run with room left
    // (a marking's every record but a few): taken here, with no call.
    if (!run_.empty() && !taken_.empty() && n == runFirst_ + static_cast<std::int32_t>(run_.size()) &&
        run_.size() < kRunRecords && n == taken_.back().First + taken_.back().Count && !failed_) {
      ++taken_.back().Count;
      had_.push_back(had);
      run_.push_back(flag);
      return true;
    }
    return Take(n, flag, had);
  }
  // The same for the `count` records from n on, none of them marked (each
  // holding flag 0), each taking `flag`.
  bool WriteUnmarked(std::int32_t n, std::int32_t count, std::int16_t flag);
  // Writes the flags not written yet. True when every write went through.
  // After a failed one the records taken go back as they were, drawn so,
  // the marked count too, and "Disk Error !" is said: false. `meanwhile`,
  // when given, is run once the last flags are handed over (not when a
  // write is known to have failed by then) and before the writes are
  // waited for.
  bool Finish(const std::function<void()>& meanwhile = nullptr);

  // Records a run of flags holds at most before it is written.
  static constexpr std::size_t kRunRecords = 8192;
  // Records left alone between two taken that a run goes on over: writing
  // their bytes again costs less than a write more.
  static constexpr std::int32_t kGapRecords = 32;

 private:
  // Writes the run of flags taken and not written yet; false when it failed.
  bool WriteRun();
  // Write where the record does not go on straight after the last one
  // taken, in a run with room left.
  bool Take(std::int32_t n, std::int16_t flag, std::int16_t had);

  EditSession& s_;
  workfiles::RecordStore& store_;  // the window's work file
  std::int32_t markedBefore_;
  // Every record taken, in the order taken: the records, as spans of
  // records one after another (Count of them from First), and the flag each
  // had; the first `written_` of them are in the file.
  struct Span {
    std::int32_t First = 0, Count = 0;
  };
  std::vector<Span> taken_;
  std::vector<std::int16_t> had_;
  std::size_t written_ = 0;
  // The run not written yet: the new flags of records runFirst_ on.
  std::int32_t runFirst_ = 0;
  std::vector<std::int16_t> run_;
  bool failed_ = false;
  bool finished_ = true;  // nothing taken since Finish
};
