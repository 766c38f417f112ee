#pragma once
// Pure per-item work spread over threads: a range of items is cut into
// consecutive slices, one a thread, and each thread touches only the items
// of its own slice, so the result is the same, byte for byte, whatever the
// number of threads.

#include <algorithm>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/Cpus.h"

namespace platform {

// Threads for `items` items: 1 for fewer than `small`, else as many as the
// process may run at once, at most 8. `wanted` above 0 is taken as it is (at
// most one an item), so tests can compare thread counts on small inputs.
inline unsigned SliceThreadCount(std::size_t items, unsigned wanted = 0, std::size_t small = 4096) {
  if (wanted > 0) return static_cast<unsigned>(std::max<std::size_t>(1, std::min<std::size_t>(wanted, items)));
  if (items < small) return 1;
  return static_cast<unsigned>(std::clamp(UsableCpus(), 1, 8));
}

// Work on slices running while the calling thread does something else:
// work(begin, end) over [0, items) in `threads` consecutive slices, each
// on a thread of its own (a slice that gets no thread runs at once on the
// caller's). Join waits for them all; so does the destructor.
class SliceThreads {
 public:
  template <class Work>
  SliceThreads(std::size_t items, unsigned threads, Work work) {
    if (items == 0) return;
    threads = std::max(1u, threads);
    const std::size_t slice = (items + threads - 1) / threads;
    pool_.reserve(threads);
    spread_.Start(/*callerWorks=*/false, static_cast<int>((items + slice - 1) / slice));
    for (std::size_t begin = 0; begin < items; begin += slice) {
      const std::size_t end = std::min(items, begin + slice);
      try {
        pool_.emplace_back([this, work, begin, end] {
          spread_.Take();
          work(begin, end);
        });
      } catch (const std::system_error&) {
        work(begin, end);  // no thread to be had: this one does it
      }
    }
  }
  SliceThreads(const SliceThreads&) = delete;
  SliceThreads& operator=(const SliceThreads&) = delete;
  ~SliceThreads() { Join(); }

  void Join() {
    for (std::thread& t : pool_)
      if (t.joinable()) t.join();
  }

 private:
  CpuSpread spread_;
  std::vector<std::thread> pool_;
};

// Runs work(begin, end) over [0, items) in `threads` consecutive slices
// and returns when all are done; with one thread the caller does it all.
template <class Work>
void ForEachSlice(std::size_t items, unsigned threads, Work work) {
  if (threads <= 1 || items < 2) {
    if (items > 0) work(std::size_t{0}, items);
    return;
  }
  SliceThreads(items, threads, work).Join();
}

}  // namespace platform
