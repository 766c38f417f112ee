/*
 * Patches two-byte mark flags inside stored records and shares queued runs of them between a
 * background thread and a waiting caller. Run and Wait both claim the next run by raising taken_
 * under the lock, then WriteTaken does the file work unlocked through WriteFlagPieces. One failure
 * stops further claims on both sides.
 */
#include "workfiles/MarkFlagWriter.h"

#include <algorithm>

#include "core/Bytes.h"
#include "core/EntityRecord.h"

namespace workfiles {

bool WriteFlagPieces(platform::DirectFile& file, std::size_t first, const std::int16_t* flags, std::size_t count,
                     std::vector<std::uint8_t>& room, std::size_t* tried) {
  constexpr std::size_t length = core::kEntityRecordSize, P = kMarkFlagPieceRecords;
  if (room.size() < P * length) room.resize(P * length);
  std::uint8_t* bytes = room.data();
  for (std::size_t from = 0; from < count; from += P) {
    // The span stops after the last record's flag: 2500 records make pieces of 1024, 1024 and 452,
    // the last spanning 451 record lengths plus 2 bytes.
    const std::size_t n = std::min(P, count - from), size = (n - 1) * length + 2;
    if (tried != nullptr) *tried = from + n;
    const long long at = static_cast<long long>((first + from) * length + kMarkFlagOffset);
    if (file.ReadAt(at, bytes, size) != static_cast<long long>(size)) return false;
    for (std::size_t j = 0; j < n; ++j) core::PutInt16LE(bytes + j * length, flags[from + j]);
    if (!file.WriteFlagsAt(at, bytes, size)) return false;
  }
  return true;
}

void MarkFlagWriter::WriteTaken(std::unique_lock<std::mutex>& lock, std::size_t k, std::vector<std::uint8_t>& room) {
  ++writing_;
  const AsideRun& run = runs_[k];
  lock.unlock();
  const bool ok = WriteFlagPieces(file_, run.Begin + run.Lo, run.New.data(), run.New.size(), room);
  lock.lock();
  --writing_;
  if (ok)
    ++written_;
  else
    failed_ = true;
  done_.notify_all();
}

bool MarkFlagWriter::Wait() {
  std::vector<std::uint8_t> room;
  std::unique_lock<std::mutex> lock(lock_);
  for (;;) {
    if (!failed_ && taken_ < runs_.size()) {
      WriteTaken(lock, taken_++, room);
      continue;
    }
    // After a failure the other writer may still be using the file, so writing_ must reach 0
    // before the caller gets its answer.
    if (writing_ == 0 && (failed_ || written_ == runs_.size())) return !failed_;
    done_.wait(lock);
  }
}

void MarkFlagWriter::Run() {
  spread_.Take();
  cpu_.store(platform::CurrentCpu());
  std::vector<std::uint8_t> room;
  std::unique_lock<std::mutex> lock(lock_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || failed_ || taken_ < runs_.size(); });
    // stop_ alone does not end the loop: runs still queued are written first.
    if (failed_ || taken_ == runs_.size()) return;  // stopped, or nothing more taken
    WriteTaken(lock, taken_++, room);
  }
}

}  // namespace workfiles
