#pragma once
// Records of a file of entity records read a block at a time, for passes
// that go through a large drawing in order: only one block of bytes is held
// at a time, and it stays in the cache while its records are decoded.

#include <cstdint>
#include <vector>

#include "core/EntityRecord.h"
#include "platform/Files.h"

class RecordBlocks {
 public:
  // Records 1 to count of the file.
  RecordBlocks(platform::RecordFile& file, long count) : file_(file), count_(count) {}
  // Record n decoded; false for n outside 1 to count or when the file
  // cannot be read. Past the end of the file a record reads as zero bytes.
  bool Read(long n, core::EntityRecord& record);
  // The type of record n without decoding the rest; 0 where Read fails.
  std::int16_t Type(long n);
  long Count() const { return count_; }
  // The bytes of record n, its block read when needed; null where Read
  // fails. They stand until a record of another block is asked for.
  const std::uint8_t* Bytes(long n);

 private:
  static constexpr long kBlock = 1024;

  platform::RecordFile& file_;
  long count_ = 0;
  long first_ = 0;  // the first record held; 0 before the first read
  long held_ = 0;
  std::vector<std::uint8_t> bytes_;
};
