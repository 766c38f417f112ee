// The records the store holds: read back from its file a block at a time,
// decoded when first asked for and held decoded, their boxes and marks
// read from the bytes (RecordStore.h).
#include "workfiles/RecordStore.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "core/Bytes.h"
#include "platform/Slices.h"
#include "workfiles/StoreReading.h"

namespace workfiles {

using store::kBlockRecords;
using store::kViewedRead;
using store::WindowedView;

namespace {

// How many records ahead of the one whose box is read the bytes of a box
// are asked of memory: a pass over the boxes reads a few bytes of each
// record, too far apart for the processor to fetch them ahead by itself,
// and waits on memory for each record otherwise.
constexpr std::size_t kAheadBoxes = 8;
// Asks memory for the bytes ReadRecordBox and IsMarkedRecord read of a record:
// its type (at 0), its mark (at 100), and its tooling box and the tool's
// letter (274 to 292).
inline void AskForBox(const std::uint8_t* record) {
  __builtin_prefetch(record);
  __builtin_prefetch(record + 100);
  __builtin_prefetch(record + 274);
  __builtin_prefetch(record + 292);
}

}  // namespace

bool RecordStore::ReadFile(std::size_t first, std::size_t count, std::uint8_t* out) const {
  WaitForMarkFlagWrites();
  const std::size_t length = static_cast<std::size_t>(length_);
  const std::size_t at = first * length, want = count * length;
  std::size_t got = 0;
  if (at < size_) {
    const long long read = file_.ReadAt(static_cast<long long>(at), out, std::min(want, size_ - at));
    got = read > 0 ? static_cast<std::size_t>(read) : 0;
    if (read < 0) {
      std::memset(out, 0, want);
      return false;
    }
  }
  if (got < want) std::memset(out + got, 0, want - got);
  return true;
}

const std::uint8_t* RecordStore::BlockRecord(std::size_t i) const {
  WaitForMarkFlagWrites();
  const std::size_t length = static_cast<std::size_t>(length_);
  if (blockCount_ == 0 || i < blockFirst_ || i >= blockFirst_ + blockCount_) {
    const std::size_t records = (size_ + length - 1) / length;
    blockFirst_ = i / kBlockRecords * kBlockRecords;
    blockCount_ = std::max<std::size_t>(1, std::min(kBlockRecords, records - std::min(records, blockFirst_)));
    if (i >= blockFirst_ + blockCount_) blockCount_ = i - blockFirst_ + 1;
    block_.resize(blockCount_ * length);
    ReadFile(blockFirst_, blockCount_, block_.data());
  }
  return block_.data() + (i - blockFirst_) * length;
}

void RecordStore::UpdateBlock(std::size_t at, const std::uint8_t* data, std::size_t size, std::size_t gapFrom) {
  if (blockCount_ == 0) return;
  const std::size_t length = static_cast<std::size_t>(length_);
  const std::size_t begin = blockFirst_ * length, end = begin + blockCount_ * length;
  // Zeros of a gap, then the data.
  const std::size_t zerosFrom = std::max(begin, std::min(gapFrom, at)), zerosTo = std::min(end, at);
  if (zerosFrom < zerosTo) std::memset(block_.data() + (zerosFrom - begin), 0, zerosTo - zerosFrom);
  const std::size_t from = std::max(begin, at), to = std::min(end, at + size);
  if (from < to) std::memcpy(block_.data() + (from - begin), data + (from - at), to - from);
}

void RecordStore::ResummariseFromFile(std::size_t first, std::size_t end, RecordBoxes::Standing grid) {
  WaitForMarkFlagWrites();
  Resummarise(first, end, grid, [this](std::size_t i, core::RecordBox& box, bool& marked) {
    const std::uint8_t* bytes = BlockRecord(i);
    core::ReadRecordBox(bytes, box);
    marked = RecordStore::IsMarkedRecord(bytes);
  });
}

void RecordStore::SummariseFile() {
  WaitForMarkFlagWrites();
  if (length_ != core::kEntityRecordSize) return boxes_.Restart(0);
  const std::size_t length = static_cast<std::size_t>(length_);
  const std::size_t count = (size_ + length - 1) / length;
  boxes_.Restart(count);
  core::RecordBox* boxes = boxes_.BoxRoom();
  std::uint8_t* marks = boxes_.MarkRoom();
  // A large file is read in blocks on several threads, each block once;
  // its whole records are seen in place where they can be, a window at a
  // time (only the few bytes of a box and a mark are looked at: nothing is
  // copied).
  const std::size_t blocks = (count + kBlockRecords - 1) / kBlockRecords;
  const std::size_t whole = size_ / length;
  const bool viewed = whole * length >= kViewedRead;
  std::atomic<long> marked{0};
  platform::ForEachSlice(blocks, platform::SliceThreadCount(blocks, 0, 16), [&](std::size_t b, std::size_t e) {
    std::vector<std::uint8_t> bytes;
    WindowedView view(file_, length, whole);
    long here = 0;
    for (std::size_t k = b; k < e; ++k) {
      const std::size_t from = k * kBlockRecords, n = std::min(kBlockRecords, count - from);
      const std::uint8_t* block = viewed ? view.Records(from, n) : nullptr;
      if (block == nullptr) {
        bytes.resize(kBlockRecords * length);
        ReadFile(from, n, bytes.data());
        block = bytes.data();
      }
      for (std::size_t j = 0; j < n; ++j) {
        const std::size_t i = from + j;
        const std::uint8_t* record = block + j * length;
        if (j + kAheadBoxes < n) AskForBox(record + kAheadBoxes * length);
        core::ReadRecordBox(record, boxes[i]);
        marks[i] = i >= 1 && (i + 1) * length <= size_ && RecordStore::IsMarkedRecord(record);
        here += marks[i];
      }
    }
    marked += here;
  });
  boxes_.SetMarked(marked);
}

void RecordStore::Forget(long first, long count) {
  WaitForMarkFlagWrites();
  const long end = std::min<long>(first - 1 + count, static_cast<long>(isDecoded_.size()));
  for (long i = std::max(0L, first - 1); i < end; ++i) isDecoded_[static_cast<std::size_t>(i)] = 0;
}

void RecordStore::ReadBytes(std::size_t at, std::uint8_t* out, std::size_t size) const {
  WaitForMarkFlagWrites();
  const std::size_t length = static_cast<std::size_t>(length_);
  if (blockCount_ > 0 && at >= blockFirst_ * length && at + size <= (blockFirst_ + blockCount_) * length) {
    std::memcpy(out, block_.data() + (at - blockFirst_ * length), size);
    return;
  }
  const long long got = file_.ReadAt(static_cast<long long>(at), out, size);
  const std::size_t read = got > 0 ? static_cast<std::size_t>(got) : 0;
  if (read < size) std::memset(out + read, 0, size - read);
}

const std::uint8_t* RecordStore::RawRecord(long n) const {
  WaitForMarkFlagWrites();
  if (n < 1 || length_ <= 0) return nullptr;
  const std::size_t at = static_cast<std::size_t>(n - 1) * length_;
  if (at + length_ > size_) return nullptr;
  return BlockRecord(static_cast<std::size_t>(n - 1));
}

const core::EntityRecord& RecordStore::Record(long n) {
  if (n < 1 || length_ != core::kEntityRecordSize) return zero_;
  const std::size_t at = static_cast<std::size_t>(n - 1) * length_;
  if (at >= size_) return zero_;
  const std::size_t i = static_cast<std::size_t>(n - 1);
  if (i >= isDecoded_.size()) {
    WaitForMarkFlagWrites();
    const std::size_t count = (size_ + length_ - 1) / length_;
    // The room grows unwritten: a record is read there only once decoded.
    if (decoded_.size() < count) decoded_.extend(count - decoded_.size());
    isDecoded_.resize(count, 0);
  }
  if (!isDecoded_[i]) {
    WaitForMarkFlagWrites();
    // A part record at the end reads as if zero-filled.
    core::ReadEntity(BlockRecord(i), decoded_[i]);
    isDecoded_[i] = 1;
  }
  return decoded_[i];
}

void RecordStore::DecodeAll() {
  if (length_ != core::kEntityRecordSize || size_ == 0) return;
  const std::size_t length = static_cast<std::size_t>(length_);
  const std::size_t count = (size_ + length - 1) / length, whole = size_ / length;
  // Nothing to do (and no thread started) when every record is decoded.
  if (isDecoded_.size() == count && std::find(isDecoded_.begin(), isDecoded_.end(), 0) == isDecoded_.end()) return;
  WaitForMarkFlagWrites();
  if (decoded_.size() < count) decoded_.extend(count - decoded_.size());
  isDecoded_.resize(count, 0);
  // Each thread decodes the records of its own blocks.
  const std::size_t blocks = (whole + kBlockRecords - 1) / kBlockRecords;
  platform::ForEachSlice(blocks, platform::SliceThreadCount(blocks, 0, 4), [&](std::size_t b, std::size_t e) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t k = b; k < e; ++k) {
      const std::size_t from = k * kBlockRecords, n = std::min(kBlockRecords, whole - from);
      if (std::find(isDecoded_.begin() + from, isDecoded_.begin() + from + n, 0) == isDecoded_.begin() + from + n)
        continue;
      bytes.resize(n * length);
      ReadFile(from, n, bytes.data());
      for (std::size_t j = 0; j < n; ++j) {
        if (isDecoded_[from + j]) continue;
        core::ReadEntity(bytes.data() + j * length, decoded_[from + j]);
        isDecoded_[from + j] = 1;
      }
    }
  });
  if (whole < count) (void)Record(static_cast<long>(count));  // the part record at the end
}

std::size_t RecordStore::DecodedRecords() const {
  return static_cast<std::size_t>(std::count(isDecoded_.begin(), isDecoded_.end(), 1));
}

const core::EntityRecord* RecordStore::DecodedRun() const {
  const std::size_t whole = static_cast<std::size_t>(RecordCount());
  if (length_ != core::kEntityRecordSize || whole == 0 || decoded_.size() < whole || isDecoded_.size() < whole ||
      std::find(isDecoded_.begin(), isDecoded_.begin() + static_cast<std::ptrdiff_t>(whole), 0) !=
          isDecoded_.begin() + static_cast<std::ptrdiff_t>(whole))
    return nullptr;
  return decoded_.data();
}

void RecordStore::ReadRecords(long first, long count, std::vector<core::EntityRecord>& out) {
  WaitForMarkFlagWrites();
  if (count <= 0) {
    out.clear();
    return;
  }
  // Records `out` holds already are written over whole (every field of a
  // record is in its bytes), so only those it lacks are made.
  out.resize(static_cast<std::size_t>(count));
  // Decoded straight into the caller's records from the file: a block read
  // once is not kept a second time in decoded form. Records decoded
  // already are copied. Whole records are read on several threads for a
  // large block; those past the end, or the part of one there, are read
  // after, on this thread, as Record reads them.
  const std::size_t length = static_cast<std::size_t>(length_);
  const std::size_t whole = length_ == core::kEntityRecordSize ? size_ / length : 0;
  const std::size_t begin = static_cast<std::size_t>(first - 1);
  const std::size_t wholeEnd = std::max(begin, std::min(whole, begin + out.size()));
  // A large block is decoded from the file's bytes seen in place (a
  // window at a time), with no copy of them made; a small one, or where the
  // file cannot be seen so, is read a block at a time.
  const bool viewed = (wholeEnd - begin) * length >= kViewedRead;
  std::atomic<bool> rest{false};
  platform::ForEachSlice(out.size(), platform::SliceThreadCount(out.size()),
                         [&](std::size_t from, std::size_t end) {
                           std::vector<std::uint8_t> bytes;
                           WindowedView view(file_, length, wholeEnd);
                           for (std::size_t k = from; k < end;) {
                             const std::size_t i = begin + k;
                             if (i >= whole) {
                               rest = true;  // only the slice holding the end sets it
                               break;
                             }
                             const std::size_t n = std::min({kBlockRecords, end - k, whole - i});
                             const std::uint8_t* block = viewed ? view.Records(i, n) : nullptr;
                             for (std::size_t j = 0; j < n; ++j) {
                               if (i + j < isDecoded_.size() && isDecoded_[i + j]) {
                                 out[k + j] = decoded_[i + j];
                                 continue;
                               }
                               if (block == nullptr) {
                                 bytes.resize(n * length);
                                 ReadFile(i, n, bytes.data());
                                 block = bytes.data();
                               }
                               core::ReadEntity(block + j * length, out[k + j]);
                             }
                             k += n;
                           }
                         });
  if (!rest) return;
  for (std::size_t k = 0; k < out.size(); ++k) {
    const std::size_t i = begin + k;
    if (i >= whole) out[k] = Record(static_cast<long>(i) + 1);
  }
}

}  // namespace workfiles
