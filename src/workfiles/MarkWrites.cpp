#include "workfiles/MarkWrites.h"

#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

MarkWrites::MarkWrites(EditSession& s) : s_(s), markedBefore_(s.MarkedCount) {}

bool MarkWrites::Write(std::int32_t n, const core::EntityRecord& record) {
  if (failed_) return false;
  platform::RecordFile& file = WorkFileOf(s_);
  const core::EntityRecord before = workfiles::ReadRecord(file, n);
  if (!workfiles::WriteRecord(file, n, record)) {
    failed_ = true;
    // The store holds what the file holds: the record as it was.
    workfiles::WriteRecord(file, n, before);
    return false;
  }
  written_.emplace_back(n, before);
  return true;
}

bool MarkWrites::Finish() {
  if (!failed_) return true;
  platform::RecordFile& file = WorkFileOf(s_);
  for (auto it = written_.rbegin(); it != written_.rend(); ++it) {
    workfiles::WriteRecord(file, it->first, it->second);
    SessionDrawEntity(s_, it->first, it->second, it->second.MarkFlag != 0 ? 3 : 1);
  }
  written_.clear();
  s_.MarkedCount = markedBefore_;
  workfiles::ReportDiskError();
  return false;
}
