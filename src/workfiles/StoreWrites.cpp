// The store's writes: each put through to the file before it returns,
// what it goes over put back when it fails, a block added at the end
// encoded and written a piece at a time (RecordStore.h).
#include "workfiles/RecordStore.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/Cpus.h"
#include "platform/Files.h"
#include "platform/Slices.h"
#include "workfiles/Generations.h"
#include "workfiles/StoreReading.h"

namespace workfiles {

using store::kViewedRead;
using store::KeptRoom;

namespace {

// Records encoded and written in one write when a block is appended, and
// the threads that take the pieces in turn, each encoding its own: small
// enough to stay in a core's cache from their encoding to their write.
constexpr std::size_t kAppendRecords = 4096, kAppendSlots = 2;

// Encodes the records one after another into `bytes`, a large block on
// several threads (each record's bytes depend on that record alone).
void EncodeRecords(const core::EntityRecord* records, std::size_t count, std::uint8_t* bytes) {
  platform::ForEachSlice(count, platform::SliceThreadCount(count),
                         [records, bytes](std::size_t begin, std::size_t end) {
                           for (std::size_t i = begin; i < end; ++i)
                             core::WriteEntity(records[i], bytes + i * core::kEntityRecordSize);
                         });
}

// The bytes [first, last) of `size` where `a` and `b` differ, compared in
// blocks first; first == last when they are equal.
void DifferingSpan(const std::uint8_t* a, const std::uint8_t* b, std::size_t size, std::size_t& first,
                   std::size_t& last) {
  constexpr std::size_t kSpan = 256;
  first = 0;
  while (first + kSpan <= size && std::memcmp(a + first, b + first, kSpan) == 0) first += kSpan;
  while (first < size && a[first] == b[first]) ++first;
  last = size;
  while (last >= first + kSpan && std::memcmp(a + last - kSpan, b + last - kSpan, kSpan) == 0) last -= kSpan;
  while (last > first && a[last - 1] == b[last - 1]) --last;
}

}  // namespace

bool RecordStore::ReplaceContent(const std::uint8_t* data, std::size_t size) {
  WaitForMarkFlagWrites();
  if (!file_.IsOpen() || length_ <= 0 || size % static_cast<std::size_t>(length_) != 0) return false;
  // A new file takes the name: a second name keeps the old one as it is.
  // It is written under an aside name of this run alone, which no other
  // store of the file and no file of another run can hold.
  const std::string scratch = platform::NewAsideName(path_);
  {
    platform::DirectFile fresh;
    bool written = fresh.Open(scratch);
    written = written && fresh.WriteAt(0, data, size);
    if (!written) {
      ++failedWrites_;
      fresh.Close();
      platform::DeleteFile(scratch);
      return false;
    }
  }
  // Under a capture the file replaced is the way back: it is kept under
  // the capture's name, as it was when the capture began.
  const bool keep = capture_.Running && !capture_.Whole && !capture_.WholeName.empty();
  const std::string kept = keep ? platform::ResolvePath(capture_.WholeName) : std::string();
  if (keep && !KeepCapturedWhole(kept, /*mayLink=*/true)) {
    ++failedWrites_;
    platform::DeleteFile(scratch);
    return false;
  }
  // Renamed over or removed, the file kept has no second name any more.
  capture_.Linked = false;
  if (!platform::PutOwnFileInPlace(scratch, path_)) {
    ++failedWrites_;
    if (keep) platform::DeleteFile(kept);
    return false;
  }
  if (keep) {
    capture_.Whole = true;
    capture_.Pieces.clear();
    capture_.Seen.clear();
  }
  cutDeferred_ = false;
  deferredPhysical_ = 0;
  // The file open so far is the one renamed away: the new one is opened.
  // Should that fail, the store reads what its old handle holds.
  if (!file_.Open(path_)) {
    Reload();
    return false;
  }
  isDecoded_.clear();
  blockCount_ = 0;
  changes_.Next();
  changes_.NoteAll();
  size_ = size;
  identity_ = file_.Identity();
  identity_.Size = HeldFileSize();
  // Every box comes again from the data: the kinds are those it holds.
  boxes_.StartFromNone();
  const std::size_t length = static_cast<std::size_t>(length_);
  Resummarise(0, size / length, RecordBoxes::Standing{}, [data, length](std::size_t i, core::RecordBox& box, bool& marked) {
    core::ReadRecordBox(data + i * length, box);
    marked = RecordStore::IsMarkedRecord(data + i * length);
  });
  return true;
}

void RecordStore::NoteWritten(std::size_t from, std::size_t to, bool marks) {
  if (length_ <= 0) return changes_.NoteAll();
  changes_.Note(static_cast<long>(from / length_) + 1, static_cast<long>((to + length_ - 1) / length_) + 1, marks);
}

bool RecordStore::WriteThrough(std::size_t at, const std::uint8_t* data, std::size_t size, std::size_t gapFrom,
                               const std::uint8_t* old, std::size_t oldSize, std::size_t from, std::size_t to) {
  WaitForMarkFlagWrites();
  if (!file_.IsOpen()) return false;
  const std::size_t held = size_;
  const std::size_t writeFrom = std::min(at, gapFrom);
  if (at + size <= held && at <= gapFrom)
    CaptureBytes(at + from, at + to);
  else
    CaptureBytes(writeFrom, at + size);
  const RecordBoxes::Standing grid = boxes_.Now();
  changes_.Next();
  // A write that fails (a full disk) may have put part of its bytes in the
  // file: the bytes it wrote over are put back (a write of bytes the file
  // had, at places it had them), what it added past the file's end is cut
  // off again, and the store reads what the file holds.
  const auto failed = [&] {
    ++failedWrites_;
    if (at + size <= held) {
      file_.WriteAt(static_cast<long long>(at + from), old + from, to - from);
    } else if (oldSize > 0) {
      file_.WriteAt(static_cast<long long>(writeFrom), old, oldSize);
    }
    if (at + size > held) file_.Resize(static_cast<long long>(held));
    Reload();
    return false;
  };
  if (at > gapFrom) {
    // The gap is filled with zeros in the same write as the data.
    std::vector<std::uint8_t> bytes(at - gapFrom + size, 0);
    std::memcpy(bytes.data() + (at - gapFrom), data, size);
    if (!file_.WriteAt(static_cast<long long>(gapFrom), bytes.data(), bytes.size())) return failed();
  } else if (at + size <= held) {
    // Over bytes the file holds: only those that change are written, so a
    // change of a few bytes (a mark) writes no more than those.
    if (!file_.WriteAt(static_cast<long long>(at + from), data + from, to - from)) return failed();
  } else {
    if (!file_.WriteAt(static_cast<long long>(at), data, size)) return failed();
  }
  gapFrom = std::min(gapFrom, at);
  size_ = std::max(held, at + size);
  UpdateBlock(at, data, size, gapFrom);
  const std::size_t length = static_cast<std::size_t>(length_);
  // The records from the first changed byte on: those the data holds whole
  // are read from it, the others from the file.
  const std::size_t changedFrom = std::min(writeFrom, held);
  // Over bytes the file held, only those that differ changed.
  if (at + size <= held && at <= gapFrom)
    NoteWritten(at + from, at + to);
  else
    NoteWritten(changedFrom, at + size);
  Resummarise(changedFrom / length, (at + size + length - 1) / length, grid,
              [&](std::size_t i, core::RecordBox& box, bool& marked) {
                const std::uint8_t* bytes =
                    i * length >= at && (i + 1) * length <= at + size ? data + (i * length - at) : BlockRecord(i);
                core::ReadRecordBox(bytes, box);
                marked = RecordStore::IsMarkedRecord(bytes);
              });
  identity_.Size = HeldFileSize();
  return true;
}

bool RecordStore::PutBytes(long first, const std::uint8_t* data, std::size_t size) {
  WaitForMarkFlagWrites();
  const std::size_t at = static_cast<std::size_t>(first - 1) * length_;
  // Records between the end and `first` are whole zero records; a part
  // record at the end is written over from its start.
  const std::size_t whole = static_cast<std::size_t>(RecordCount()) * length_;
  const std::size_t gapFrom = at > whole && whole < size_ ? whole : size_;
  // The bytes the write goes over, as the file holds them: a write of bytes
  // the file holds already changes nothing, one over held bytes writes only
  // those that change, and a write that fails puts them back.
  const std::size_t writeFrom = std::min(at, gapFrom), overEnd = std::min(size_, at + size);
  const std::size_t oldSize = writeFrom < overEnd ? overEnd - writeFrom : 0;
  std::uint8_t* old = KeptRoom(putBack_, oldSize);
  std::size_t from = 0, to = size;
  if (at + size <= size_) {
    // A large write is set against the file's bytes in place, and only
    // those it changes are kept to be put back.
    platform::FileView view;
    if (size >= kViewedRead) {
      view = file_.View(static_cast<long long>(at), size);
      if (view.Size() != size) view.Drop();
    }
    if (!view.Empty()) {
      DifferingSpan(view.Data(), data, size, from, to);
      if (from == to) return true;
      std::memcpy(old + from, view.Data() + from, to - from);
    } else {
      ReadBytes(writeFrom, old, oldSize);
      DifferingSpan(old, data, size, from, to);
      if (from == to) return true;
    }
  } else if (oldSize > 0) {
    ReadBytes(writeFrom, old, oldSize);
  }
  Forget(first, static_cast<long>(size / length_));
  return WriteThrough(at, data, size, gapFrom, old, oldSize, from, to);
}

bool RecordStore::ResizeTo(std::size_t size, bool zeroFill) {
  WaitForMarkFlagWrites();
  if (!IsOpen() || length_ <= 0) return false;
  if (size == size_) return true;
  CaptureBytes(std::min(size, size_), std::max(size, size_));
  if (capture_.Running && !capture_.Whole && size < size_) {
    // Under a capture the cut is put off until the capture ends: the
    // records cut off keep their room, so that the way back (a drop) finds
    // it and needs none of the disk's.
    deferredPhysical_ = std::max(deferredPhysical_, static_cast<std::size_t>(HeldFileSize()));
    cutDeferred_ = true;
  } else if (cutDeferred_ && size > size_) {
    // Growth over bytes a cut put off: zeros where the file holds them, the
    // file grown past them.
    const std::size_t zerosTo = std::min(size, deferredPhysical_);
    if (zeroFill && zerosTo > size_) {
      const std::vector<std::uint8_t> zeros(zerosTo - size_, 0);
      if (!file_.WriteAt(static_cast<long long>(size_), zeros.data(), zeros.size())) {
        ++failedWrites_;
        return false;
      }
    }
    if (size > deferredPhysical_ && !file_.Resize(static_cast<long long>(size))) {
      ++failedWrites_;
      return false;
    }
  } else if (!file_.Resize(static_cast<long long>(size))) {
    ++failedWrites_;
    return false;
  }
  const RecordBoxes::Standing grid = boxes_.Now();
  changes_.Next();
  const std::size_t changedFrom = std::min(size, size_), changedTo = std::max(size, size_);
  size_ = size;
  // The block read back holds zeros where the file grew; one the cut
  // reaches is read again when next asked for.
  if (blockCount_ > 0) {
    const std::size_t length = static_cast<std::size_t>(length_);
    const std::size_t begin = blockFirst_ * length, end = begin + blockCount_ * length;
    if (size < end) {
      blockCount_ = 0;
    } else {
      const std::size_t from = std::max(begin, changedFrom), to = std::min(end, changedTo);
      if (from < to) std::memset(block_.data() + (from - begin), 0, to - from);
    }
  }
  NoteWritten(changedFrom, changedTo);
  ResummariseFromFile(changedFrom / length_, (changedTo + length_ - 1) / length_, grid);
  const std::size_t kept = (size + length_ - 1) / length_;
  if (isDecoded_.size() > kept) {
    isDecoded_.resize(kept);
    decoded_.resize(kept);
  }
  // A part record left at the end reads again from the file.
  if (size % length_ != 0) Forget(static_cast<long>(kept), 1);
  identity_.Size = HeldFileSize();
  return true;
}

bool RecordStore::WriteRecord(long n, const core::EntityRecord& record) {
  if (length_ != core::kEntityRecordSize || !IsOpen() || n < 1) return false;
  std::array<std::uint8_t, core::kEntityRecordSize> bytes{};
  core::WriteEntity(record, bytes.data());
  return PutBytes(n, bytes.data(), bytes.size());
}

unsigned RecordStore::BlockWriteThreads(std::size_t count) {
  const std::size_t pieces = (count + kAppendRecords - 1) / kAppendRecords;
  return pieces >= 2 * kAppendSlots && platform::UsableCpus() >= 2 ? 2 : 1;
}

bool RecordStore::AppendRecords(std::size_t at, const core::EntityRecord* records, std::size_t count,
                                Summary* summaries, DrawingPieceWriter* copy, const PieceHook& before) {
  WaitForMarkFlagWrites();
  constexpr std::size_t length = core::kEntityRecordSize;
  const std::size_t pieces = (count + kAppendRecords - 1) / kAppendRecords;
  const std::size_t slots = std::min(pieces, kAppendSlots);
  std::uint8_t* room = KeptRoom(encoded_, slots * kAppendRecords * length);
  const auto slot = [&](std::size_t p) { return room + p % slots * kAppendRecords * length; };
  const auto inPiece = [&](std::size_t p) { return std::min(kAppendRecords, count - p * kAppendRecords); };
  // The records added are held decoded from their bytes while these are
  // in the core's cache: what adds a large block mostly reads it next (the
  // redraw of a drawing imported), which then reads nothing back. Without
  // the memory for them they are read back when asked for, as before.
  const std::size_t first = at / length;
  bool keep = true;
  try {
    // Each record added is decoded into the room before it is held decoded.
    if (decoded_.size() < first + count) decoded_.extend(first + count - decoded_.size());
    if (isDecoded_.size() < first + count) isDecoded_.resize(first + count, 0);
  } catch (const std::bad_alloc&) {
    keep = false;
  }
  const bool inPlace = keep && records == decoded_.data() + first;
  const auto encode = [&](std::size_t p) {
    std::uint8_t* bytes = slot(p);
    const core::EntityRecord* from = records + p * kAppendRecords;
    Summary* summary = summaries + p * kAppendRecords;
    if (before) before(p * kAppendRecords, inPiece(p), bytes);
    for (std::size_t j = 0, n = inPiece(p); j < n; ++j) {
      const core::EntityRecord& r = from[j];
      core::WriteEntity(r, bytes + j * length);
      summary[j].Box.Type = r.Type;
      summary[j].Box.ToolLetter = r.Tool.Letter.chars[0];
      summary[j].Box.Low = r.ToolExtents[1];
      summary[j].Box.High = r.ToolExtents[2];
      summary[j].Marked = r.MarkFlag != 0;
      // Records written from their own places in the room (see
      // WriteRecords) are those their bytes give already: a record's bytes
      // hold every field of it, as it stands.
      if (keep && !inPlace) core::ReadEntity(bytes + j * length, decoded_[first + p * kAppendRecords + j]);
    }
  };
  const auto write = [&](std::size_t p) {
    if (!file_.WriteAt(static_cast<long long>(at + p * kAppendRecords * length), slot(p), inPiece(p) * length))
      return false;
    if (keep) std::fill_n(isDecoded_.begin() + static_cast<std::ptrdiff_t>(first + p * kAppendRecords), inPiece(p), 1);
    return true;
  };
  // The copy's piece goes where this file's does, from the same room.
  const auto writeCopy = [&](std::size_t p) {
    if (copy != nullptr) copy->Write(at / length - 1 + p * kAppendRecords, slot(p), inPiece(p));
  };
  const auto alone = [&](std::size_t p) {
    for (; p < pieces; ++p) {
      encode(p);
      if (!write(p)) return false;
      writeCopy(p);
    }
    return true;
  };
  if (BlockWriteThreads(count) < 2) return alone(0);
  // Two threads take the pieces in turn: each encodes its piece in a room
  // of its own (the bytes stay in that core's cache until written) while
  // the other writes the piece before, and writes it when that one is
  // written, so the file grows from its end as by one write.
  std::atomic<std::size_t> turn{0};  // the piece written next; past the last after a failed write
  std::atomic<bool> failed{false};
  const auto take = [&](std::size_t first) {
    for (std::size_t p = first; p < pieces; p += slots) {
      encode(p);
      for (std::size_t now = turn.load(std::memory_order_acquire); now < p; now = turn.load(std::memory_order_acquire))
        turn.wait(now);
      if (turn.load(std::memory_order_acquire) != p) return;
      const bool ok = write(p);
      if (!ok) failed = true;
      turn.store(ok ? p + 1 : pieces + 1, std::memory_order_release);
      turn.notify_one();
      if (!ok) return;
      // The copy's writes need no order: the piece goes there while the
      // other thread writes the next one here.
      writeCopy(p);
    }
  };
  // Each thread stays on a CPU of its own until its pieces are done: each
  // wakes the other as it hands on the turn, which would otherwise put
  // both on one CPU for much of the block.
  platform::CpuSpread spread;
  spread.Start(/*callerWorks=*/false, 2, /*held=*/true);
  std::thread other;
  try {
    other = std::thread([&] {
      spread.Take();
      take(1);
      platform::CpuSpread::Release();
    });
  } catch (const std::system_error&) {
    return alone(0);
  }
  spread.Take();
  take(0);
  platform::CpuSpread::Release();
  other.join();
  return !failed;
}

bool RecordStore::WriteRecords(long first, const std::vector<core::EntityRecord>& records,
                               DrawingPieceWriter* copy, const PieceHook& before) {
  WaitForMarkFlagWrites();
  return WriteRecords(first, records.data(), records.size(), copy, before);
}

bool RecordStore::WriteRecords(long first, const core::EntityRecord* data, std::size_t count,
                               DrawingPieceWriter* copy, const PieceHook& before) {
  WaitForMarkFlagWrites();
  if (length_ != core::kEntityRecordSize) return false;
  // A copy holds its own header: it takes records from 2 on.
  if (!IsOpen() || first < 1 || (copy != nullptr && first < 2)) return false;
  if (count == 0) return true;
  // Records held in the room of the decoded records are taken only where
  // they are added at the end, each in its own place there.
  const std::size_t at = static_cast<std::size_t>(first - 1) * length_;
  const std::less<const core::EntityRecord*> below;
  const bool inRoom = !decoded_.empty() && !below(data, decoded_.begin()) && below(data, decoded_.end());
  if (inRoom && (at != size_ || data != decoded_.data() + (first - 1) || decoded_.size() < (first - 1) + count))
    return false;
  const std::size_t size = count * core::kEntityRecordSize;
  if (at == size_ && at % length_ == 0) {
    // Records added at the end are encoded and written a piece at a time
    // (see AppendRecords); their boxes and marks are the records', taken
    // as each is encoded (a second pass over records a large block holds
    // would read them from memory again).
    const RecordBoxes::Standing grid = boxes_.Now();
    changes_.Next();
    Forget(first, static_cast<long>(count));
    // The block read back is read again when it reaches the records added
    // (it is zero padded past the end).
    if (blockCount_ > 0 && (blockFirst_ + blockCount_) * length_ > at) blockCount_ = 0;
    if (appended_.size() < count) appended_.resize(count);
    if (!AppendRecords(at, data, count, appended_.data(), copy, before)) {
      file_.Resize(static_cast<long long>(at));
      Reload();
      return false;
    }
    size_ = at + size;
    NoteWritten(at, at + size);
    const std::size_t from = at / length_;
    Resummarise(from, from + count, grid, [&](std::size_t i, core::RecordBox& box, bool& marked) {
      box = appended_[i - from].Box;
      marked = appended_[i - from].Marked;
    });
    identity_.Size = HeldFileSize();
    return true;
  }
  std::uint8_t* bytes = KeptRoom(encoded_, size);
  if (before) before(0, count, bytes);
  EncodeRecords(data, count, bytes);
  if (!PutBytes(first, bytes, size)) return false;
  if (copy != nullptr) copy->Write(static_cast<std::size_t>(first - 2), bytes, count);
  return true;
}

}  // namespace workfiles
