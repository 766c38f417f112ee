#include "workfiles/MarkWrites.h"

#include <algorithm>

#include "workfiles/RecordStore.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace {

workfiles::RecordStore& StoreOf(EditSession& s) { return static_cast<workfiles::RecordStore&>(WorkFileOf(s)); }

}  // namespace

MarkWrites::MarkWrites(EditSession& s) : s_(s), store_(StoreOf(s)), markedBefore_(s.MarkedCount) {}

MarkWrites::~MarkWrites() {
  if (!finished_) Finish();
}

bool MarkWrites::WriteRun() {
  if (run_.empty()) return true;
  const bool ok = store_.WriteMarkFlags(runFirst_, run_.data(), run_.size(), /*aside=*/true);
  run_.clear();
  if (!ok) {
    failed_ = true;
    return false;
  }
  written_ = had_.size();
  return true;
}

bool MarkWrites::Take(std::int32_t n, std::int16_t flag, std::int16_t had) {
  if (failed_) return false;
  finished_ = false;
  if (!run_.empty()) {
    const std::int32_t next = runFirst_ + static_cast<std::int32_t>(run_.size());
    if (n > next && n - next <= kGapRecords && run_.size() + static_cast<std::size_t>(n - next) < kRunRecords) {
      // A few records left alone between: the run goes on over them with
      // the flags they hold, which one write puts back as they are.
      for (std::int32_t m = next; m < n; ++m) run_.push_back(store_.Record(m).MarkFlag);
    } else if ((n != next || run_.size() >= kRunRecords) && !WriteRun()) {
      // A record that does not follow the run, or one past the run's
      // length, writes the run first.
      return false;
    }
  }
  // The flag it had is that of the record held (the caller has just read
  // it): the file is not read again. Room for the records a marking may
  // reach is made at its first record.
  if (had_.capacity() == 0) had_.reserve(static_cast<std::size_t>(std::max<long>(1, store_.RecordCount() - n + 1)));
  if (!taken_.empty() && n == taken_.back().First + taken_.back().Count)
    ++taken_.back().Count;
  else
    taken_.push_back({n, 1});
  had_.push_back(had);
  if (run_.empty()) runFirst_ = n;
  run_.push_back(flag);
  return true;
}

bool MarkWrites::WriteUnmarked(std::int32_t n, std::int32_t count, std::int16_t flag) {
  for (const std::int32_t end = n + count; n < end;) {
    // The first through Write (a new run or span, or a write of the run
    // before), the others of the run's room after it together.
    if (!Write(n, flag, 0)) return false;
    ++n;
    const std::int32_t together = static_cast<std::int32_t>(
        std::min<std::size_t>(kRunRecords - run_.size(), static_cast<std::size_t>(end - n)));
    taken_.back().Count += together;
    had_.insert(had_.end(), static_cast<std::size_t>(together), 0);
    run_.insert(run_.end(), static_cast<std::size_t>(together), flag);
    n += together;
  }
  return true;
}

bool MarkWrites::Finish(const std::function<void()>& meanwhile) {
  if (finished_) return !failed_;
  finished_ = true;
  bool written = !failed_ && WriteRun();
  if (written && meanwhile) meanwhile();
  // The runs written aside are waited for; a failed one among them is put
  // back by the store, with every run handed over after it.
  written = store_.FinishMarkFlagsAside() && written;
  if (written) {
    taken_.clear();
    had_.clear();
    written_ = 0;
    return true;
  }
  failed_ = true;
  // The flags written go back, a run at a time (the failed run was put back
  // by its write, the runs written aside by the store: those hold their old
  // flags already and write nothing); every record taken is drawn as it is.
  // The records of a span one after another go back together, up to a
  // run's length at a time.
  std::size_t k = 0;  // had_[k] is the flag of the span's record `from`
  for (const Span& span : taken_) {
    for (std::int32_t from = 0; from < span.Count && k < written_;) {
      const std::size_t n =
          std::min({static_cast<std::size_t>(span.Count - from), kRunRecords, written_ - k});
      store_.WriteMarkFlags(span.First + from, had_.data() + k, n);
      from += static_cast<std::int32_t>(n);
      k += n;
    }
    if (k >= written_) break;
  }
  for (auto it = taken_.rbegin(); it != taken_.rend(); ++it)
    for (std::int32_t n = it->First + it->Count - 1; n >= it->First; --n) {
      const core::EntityRecord record = store_.Record(n);
      SessionDrawEntity(s_, n, record, record.MarkFlag != 0 ? 3 : 1);
    }
  taken_.clear();
  had_.clear();
  written_ = 0;
  run_.clear();
  s_.MarkedCount = markedBefore_;
  workfiles::ReportDiskError();
  return false;
}
