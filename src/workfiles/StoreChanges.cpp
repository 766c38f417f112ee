#include "workfiles/StoreChanges.h"

#include <algorithm>
#include <cstddef>

namespace workfiles {

void StoreChanges::Note(long first, long end, bool marks) {
  // A marking of the whole drawing writes its flags in many runs, one after
  // another (a few records apart where their flags stood already): they are
  // kept as one write, from the first run's first record to the last one's
  // end, told to every reader since the first of them (more records than
  // the runs, at most twice as many, never fewer), so that so many runs do
  // not leave the writes before them untold.
  if (marks && !written_.empty() && written_.back().Marks && written_.back().Change + 1 == count_ &&
      first >= written_.back().End && first - written_.back().End <= written_.back().End - written_.back().First) {
    written_.back().Change = count_;
    written_.back().End = end;
    return;
  }
  written_.push_back({count_, first, end, marks});
  // So many writes are kept apart; past them, one of the older half is
  // kept as one with a write of the next two after it, their span from the
  // first record of either to the last, at the later one's count: a reader
  // since before both is told both, one since between the two is told more
  // than the later write's records, never fewer, and one since the older
  // half is told each write apart. The two are those whose span widens the
  // later write's least (for a reader with or without the marks), so that a
  // command that writes many records one at a time (a mirror of the marked
  // records in place, each with the header or not) leaves the writes since
  // any count told in a few spans around them.
  constexpr std::size_t kKept = 64;
  if (written_.size() > kKept) {
    const std::size_t older = written_.size() / 2;
    const auto widened = [](const Written& earlier, const Written& later) {
      const long span = std::max(earlier.End, later.End) - std::min(earlier.First, later.First);
      const long size = later.End - later.First;
      const bool marks = earlier.Marks && later.Marks;
      return (span - size) + ((marks ? 0 : span) - (later.Marks ? 0 : size));
    };
    std::size_t from = 0, into = 1;
    long least = widened(written_[0], written_[1]);
    for (std::size_t i = 0; i + 1 < older; ++i)
      for (std::size_t j = i + 1; j <= i + 2 && j < older; ++j) {
        const long w = widened(written_[i], written_[j]);
        if (w < least) {
          least = w;
          from = i;
          into = j;
        }
      }
    Written& later = written_[into];
    const Written& earlier = written_[from];
    later.First = std::min(later.First, earlier.First);
    later.End = std::max(later.End, earlier.End);
    later.Marks = later.Marks && earlier.Marks;
    written_.erase(written_.begin() + static_cast<std::ptrdiff_t>(from));
  }
}


void StoreChanges::NoteAll() {
  written_.clear();
  knownFrom_ = count_;
}

bool StoreChanges::ChangedSince(unsigned long changes, long& first, long& end) const {
  first = end = 0;
  if (changes == count_) return true;
  if (changes > count_ || changes < knownFrom_) return false;
  bool any = false;
  for (const Written& w : written_) {
    if (w.Change <= changes) continue;
    first = any ? std::min(first, w.First) : w.First;
    end = any ? std::max(end, w.End) : w.End;
    any = true;
  }
  return any;
}

bool StoreChanges::WritesSince(unsigned long changes, std::vector<std::pair<long, long>>& writes, bool marks) const {
  writes.clear();
  if (changes == count_) return true;
  if (changes > count_ || changes < knownFrom_) return false;
  bool any = false;
  for (const Written& w : written_) {
    if (w.Change <= changes) continue;
    any = true;
    if (marks || !w.Marks) writes.emplace_back(w.First, w.End);
  }
  return any;
}

}  // namespace workfiles
