#include "files/RecordBlocks.h"

#include <algorithm>

bool RecordBlocks::Read(long n, core::EntityRecord& record) {
  if (n < 1 || n > count_) return false;
  if (first_ == 0 || n < first_ || n >= first_ + held_) {
    const long first = (n - 1) / kBlock * kBlock + 1;
    const long held = std::min(kBlock, count_ - first + 1);
    first_ = 0;
    if (!file_.GetRange(first, held, bytes_)) return false;
    first_ = first;
    held_ = held;
  }
  core::ReadEntity(bytes_.data() + static_cast<std::size_t>(n - first_) * core::kEntityRecordSize, record);
  return true;
}
