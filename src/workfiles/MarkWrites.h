#pragma once
// The mark flags a marking command writes into a window's work file, kept
// so that a marking that a failed write cuts short changes nothing: the
// records written before the failure get their flags back (and are drawn
// as they were), the window's marked count is as it was, and "Disk Error !"
// is said once. Marking takes no undo checkpoint: this is its way back.
//
//   MarkWrites marks(s);
//   for (...) {
//     r.MarkFlag = -1;
//     if (!marks.Write(n, r)) break;  // nothing more is written
//     ...
//   }
//   if (!marks.Finish()) return;      // put back, and said

#include <cstdint>
#include <utility>
#include <vector>

#include "core/EntityRecord.h"
#include "workfiles/EditSession.h"

class MarkWrites {
 public:
  explicit MarkWrites(EditSession& s);
  MarkWrites(const MarkWrites&) = delete;
  MarkWrites& operator=(const MarkWrites&) = delete;

  // Writes record n as `record` (with its new mark flag), keeping the record
  // as it was. False when the write failed (and after a failure).
  bool Write(std::int32_t n, const core::EntityRecord& record);
  // True when every write went through. After a failed one the records
  // written go back as they were, drawn so, the marked count too, and
  // "Disk Error !" is said: false.
  bool Finish();

 private:
  EditSession& s_;
  std::int32_t markedBefore_;
  std::vector<std::pair<std::int32_t, core::EntityRecord>> written_;
  bool failed_ = false;
};
