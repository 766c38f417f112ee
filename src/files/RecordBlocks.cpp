/*
 * Gives access to single records through one cached block, so reading neighbouring records in turn
 * seldom touches the file.
 */
#include "files/RecordBlocks.h"

#include <algorithm>

#include "core/Bytes.h"

const std::uint8_t* RecordBlocks::Bytes(long n) {
  if (n < 1 || n > count_) return nullptr;
  if (first_ == 0 || n < first_ || n >= first_ + held_) {
    const long first = (n - 1) / kBlock * kBlock + 1;
    const long held = std::min(kBlock, count_ - first + 1);
    // Marks the cache empty before the buffer is overwritten, so after a failed read the next call
    // reads again instead of using stale bytes.
    first_ = 0;
    if (!file_.GetRange(first, held, bytes_)) return nullptr;
    first_ = first;
    held_ = held;
  }
  return bytes_.data() + static_cast<std::size_t>(n - first_) * core::kEntityRecordSize;
}

bool RecordBlocks::Read(long n, core::EntityRecord& record) {
  const std::uint8_t* bytes = Bytes(n);
  if (bytes == nullptr) return false;
  core::ReadEntity(bytes, record);
  return true;
}

std::int16_t RecordBlocks::Type(long n) {
  const std::uint8_t* bytes = Bytes(n);
  // The type is the record's first field.
  return bytes == nullptr ? 0 : core::GetInt16LE(bytes);
}
