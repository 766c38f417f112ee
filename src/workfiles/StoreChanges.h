#pragma once
// The changes of a record store, counted: every write that changed the
// file, a reload, a replacement. With the count, the records each of the
// last writes changed, so that a reader that took what it reads at one
// count (the redraw, the snap set) learns which records to take again.

#include <cstdint>
#include <utility>
#include <vector>

namespace workfiles {

class StoreChanges {
 public:
  // The changes counted so far.
  unsigned long Count() const { return count_; }
  // Counts a change (its records noted after it, with Note or NoteAll).
  void Next() { ++count_; }
  // The change just counted wrote records [first, end) (`marks`: their
  // mark flags alone).
  void Note(long first, long end, bool marks);
  // The change just counted tells nothing of what it wrote (a reload):
  // every record changed.
  void NoteAll();

  // The records changed since the count was `changes`: every record
  // written, added or cut off since lies in first .. end - 1 (first equals
  // end when none was). False when that cannot be told: a change since
  // told nothing of its records.
  bool ChangedSince(unsigned long changes, long& first, long& end) const;
  // The same, each write's records apart: [first, end) of every write made
  // since, in the order made (a record may be in several); past the last
  // 64 writes, some of the older writes are each told within the span of
  // one of the next two after it, widened to hold it (the last 32 are told
  // apart). False as above.
  // Without `marks`, the writes of mark flags alone are left out (a reader
  // that reads nothing of the marks), and none may be listed then.
  bool WritesSince(unsigned long changes, std::vector<std::pair<long, long>>& writes, bool marks = true) const;

 private:
  unsigned long count_ = 0;
  // The records each of the last writes changed, with the count it left
  // (past 64, one kept within a later one's span); nothing is known of the
  // writes up to knownFrom_.
  struct Written {
    unsigned long Change;
    long First, End;
    bool Marks;  // the write changed mark flags alone
  };
  std::vector<Written> written_;
  unsigned long knownFrom_ = 0;
};

}  // namespace workfiles
