#pragma once
// What the record store's parts share in reading its file (RecordStore.h):
// the size of the block of records read back at a time, where a read sees
// the file's bytes in place rather than reading them, the window of records
// one thread sees in place at once, and the room kept from one write to the
// next.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/DirectFile.h"

namespace workfiles::store {

// Records read back from the file in one read.
constexpr std::size_t kBlockRecords = 1024;
// Bytes from which a block read sees the file's bytes in place rather
// than reading them.
constexpr std::size_t kViewedRead = std::size_t{1} << 20;
// Records of the file seen in place at once by one thread: the pages seen
// count as the program's memory while they are, so a pass over a large
// file sees it a window at a time, never the whole file at once.
constexpr std::size_t kViewWindowRecords = 2048;

// The bytes of the whole records of a file seen in place a window of
// records at a time, by one thread.
class WindowedView {
 public:
  WindowedView(const platform::DirectFile& file, std::size_t length, std::size_t whole)
      : file_(file), length_(length), whole_(whole) {}
  // The bytes of records [i, i + n) of the first `whole` records, null
  // where they cannot be seen in place (the caller reads them).
  const std::uint8_t* Records(std::size_t i, std::size_t n) {
    if (i + n > whole_ || n == 0) return nullptr;
    if (view_.Empty() || i < first_ || i + n > first_ + count_) {
      view_.Drop();
      first_ = i;
      count_ = std::min(whole_ - i, std::max(n, kViewWindowRecords));
      view_ = file_.View(static_cast<long long>(first_ * length_), count_ * length_);
      if (view_.Size() != count_ * length_) view_.Drop();
    }
    return view_.Empty() ? nullptr : view_.Data() + (i - first_) * length_;
  }

 private:
  const platform::DirectFile& file_;
  std::size_t length_, whole_;
  platform::FileView view_;
  std::size_t first_ = 0, count_ = 0;
};

// Room for `size` bytes in `room`, a buffer the store keeps from one write
// to the next: its pages are touched once, not filled afresh on every
// write, and what it held is not kept.
inline std::uint8_t* KeptRoom(std::vector<std::uint8_t>& room, std::size_t size) {
  if (room.size() < size) room.resize(size);
  return room.data();
}

}  // namespace workfiles::store
