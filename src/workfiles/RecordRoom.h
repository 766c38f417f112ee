#pragma once
// The room of the decoded records of a work file: an array of entity
// records in memory pages of its own (platform::PageBlock), which grows
// without its records being copied into fresh memory. A drawing of many
// megabytes that gains a record so never holds its records twice, as a
// vector grown past its room does while it copies them; room not used yet
// takes no memory.

#include <algorithm>
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

#include "core/EntityRecord.h"
#include "platform/Memory.h"

namespace workfiles {

class RecordRoom {
 public:
  static_assert(std::is_trivially_copyable_v<core::EntityRecord> && std::is_trivially_destructible_v<core::EntityRecord>,
                "records are moved with their pages and dropped without a destructor");

  RecordRoom() = default;
  explicit RecordRoom(std::size_t count) { resize(count); }
  RecordRoom(RecordRoom&& o) noexcept { swap(o); }
  RecordRoom& operator=(RecordRoom&& o) noexcept {
    if (this != &o) {
      RecordRoom().swap(*this);
      swap(o);
    }
    return *this;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  core::EntityRecord* data() { return static_cast<core::EntityRecord*>(block_.Data()); }
  const core::EntityRecord* data() const { return static_cast<const core::EntityRecord*>(block_.Data()); }
  core::EntityRecord& operator[](std::size_t i) { return data()[i]; }
  const core::EntityRecord& operator[](std::size_t i) const { return data()[i]; }
  core::EntityRecord* begin() { return data(); }
  core::EntityRecord* end() { return data() + size_; }
  const core::EntityRecord* begin() const { return data(); }
  const core::EntityRecord* end() const { return data() + size_; }

  // `count` records, those added cleared as a new record is; a room that
  // grows takes room for half as many again (see Grow). Throws
  // std::bad_alloc when the system gives no room (the records are then as
  // they were).
  void resize(std::size_t count) {
    if (count > size_) {
      Grow(count);
      for (std::size_t i = size_; i < count; ++i) new (data() + i) core::EntityRecord();
    }
    size_ = count;
  }
  // The records the room holds without asking the system for more.
  std::size_t capacity() const { return block_.Capacity() / sizeof(core::EntityRecord); }
  // Room for `count` records, the records held kept as they are and none
  // added; throws std::bad_alloc when the system gives no room.
  void reserve(std::size_t count) {
    if (count * sizeof(core::EntityRecord) > block_.Capacity() && !block_.Reserve(count * sizeof(core::EntityRecord)))
      throw std::bad_alloc();
  }
  // A copy of `record` added at the end (the room grows as resize grows
  // it); the record may not be one the room holds.
  void push_back(const core::EntityRecord& record) {
    Grow(size_ + 1);
    new (data() + size_) core::EntityRecord(record);
    ++size_;
  }
  // `count` records more at the end, left as the room's memory has them:
  // each is to be written whole before it is read (a list filled on
  // several threads, each writing its own records).
  void extend(std::size_t count) {
    Grow(size_ + count);
    size_ += count;
  }
  void pop_back() { --size_; }
  core::EntityRecord& back() { return data()[size_ - 1]; }
  const core::EntityRecord& back() const { return data()[size_ - 1]; }
  void swap(RecordRoom& o) noexcept {
    block_.Swap(o.block_);
    std::swap(size_, o.size_);
  }

 private:
  // Room for `count` records at least. A room that must grow takes room
  // for half as many again as it is to hold: a room filled in one go (a
  // load, a reload, an import, an undo that puts many records back) so
  // takes the first records added after it where it is, as one growing a
  // record at a time seldom asks the system for more. Room never written
  // is only address space: it takes no memory. Moving a room of hundreds
  // of megabytes to a larger place holds the process's address space for
  // milliseconds, which every other thread's mapping waits for. Throws
  // std::bad_alloc when the system gives not even the room asked for.
  void Grow(std::size_t count) {
    const std::size_t bytes = count * sizeof(core::EntityRecord);
    if (bytes <= block_.Capacity()) return;
    if (!block_.Reserve((count + count / 2) * sizeof(core::EntityRecord)) && !block_.Reserve(bytes))
      throw std::bad_alloc();
  }

  platform::PageBlock block_;
  std::size_t size_ = 0;
};

}  // namespace workfiles
