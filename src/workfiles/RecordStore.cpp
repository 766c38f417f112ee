#include "workfiles/RecordStore.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <new>
#include <string>
#include <system_error>
#include <thread>

#include "core/Bytes.h"
#include "platform/Cpus.h"
#include "platform/Slices.h"
#include "workfiles/Generations.h"

namespace workfiles {

namespace {

// How many records ahead of the one whose mark flag is read the flag is
// asked of memory.
constexpr std::size_t kFlagsAhead = 8;
// Records read back from the file in one read.
constexpr std::size_t kBlockRecords = 1024;
// Records encoded and written in one write when a block is appended, and
// the threads that take the pieces in turn, each encoding its own: small
// enough to stay in a core's cache from their encoding to their write.
constexpr std::size_t kAppendRecords = 4096, kAppendSlots = 2;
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

std::vector<std::uint8_t> ZeroRecord() { return std::vector<std::uint8_t>(core::kEntityRecordSize, 0); }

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

// Room for `size` bytes in `room`, a buffer the store keeps from one write
// to the next: its pages are touched once, not filled afresh on every
// write, and what it held is not kept.
std::uint8_t* KeptRoom(std::vector<std::uint8_t>& room, std::size_t size) {
  if (room.size() < size) room.resize(size);
  return room.data();
}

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

void RecordStore::SettleAside() const {
  if (flagWriter_) flagWriter_->Wait();
}

RecordStore::RecordStore() = default;

RecordStore::~RecordStore() {
  Close();
  flagWriter_.reset();
}

bool RecordStore::Open(const std::string& path, int recordLength) {
  Close();
  if (recordLength <= 0) return false;
  path_ = platform::ResolvePath(path);
  length_ = recordLength;
  // A capture goes on only over the file of its own path.
  if (capture_.Running && capture_.Path != path_) EndCaptureQuietly();
  core::ReadEntity(ZeroRecord().data(), zero_);
  if (!file_.Open(path_)) return false;
  TakeUpLinkedCapture();
  return Reload();
}

void RecordStore::TakeUpLinkedCapture() {
  if (!capture_.Running || !capture_.Linked) return;
  capture_.Linked = false;
  const platform::FileIdentity opened = file_.Identity();
  if (opened.Device != capture_.LinkedFile.Device || opened.Inode != capture_.LinkedFile.Inode) return;
  // The very file the way back names (not replaced meanwhile): the store
  // takes a copy of it, put in its place, for its own, and the way back
  // keeps the file. Where no copy can be made, nothing was written into it
  // since the capture began: the second name goes and the capture begins
  // again over it.
  const std::string copy = platform::NewAsideName(path_);
  size_ = static_cast<std::size_t>(std::max(0LL, file_.Size()));
  if (!WriteCopy(copy)) {
    platform::DeleteFile(copy);
  } else if (platform::PutOwnFileInPlace(copy, path_) && file_.Open(path_)) {
    return;
  }
  platform::DeleteFile(platform::ResolvePath(capture_.WholeName));
  const std::size_t length = static_cast<std::size_t>(length_);
  capture_.Whole = false;
  capture_.Seen.assign((capture_.Size + length - 1) / length, 0);
  capture_.Pieces.clear();
  blockCount_ = 0;
  CaptureBytes(0, length);
}

void RecordStore::Close() {
  SettleAside();
  // A capture outlives a close (the work file closed to be replaced by
  // other means, or opened again): the file as it was at its start is kept
  // whole under its name first.
  if (capture_.Running && !capture_.Whole && file_.IsOpen() && !capture_.WholeName.empty() &&
      KeepCapturedWhole(platform::ResolvePath(capture_.WholeName), /*mayLink=*/true)) {
    capture_.Whole = true;
    capture_.Pieces.clear();
    capture_.Seen.clear();
  }
  if (!capture_.Whole) EndCaptureQuietly();
  ApplyDeferredCut();
  file_.Close();
  // The room of the decoded records is kept (each marked not decoded): a
  // work file is mostly closed only to be opened again (an undo, a load),
  // and making fresh records costs more than decoding into those there are.
  size_ = 0;
  isDecoded_.clear();
  boxes_.Clear();
  blockCount_ = 0;
  identity_ = {};
}

bool RecordStore::ReadFile(std::size_t first, std::size_t count, std::uint8_t* out) const {
  SettleAside();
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
  SettleAside();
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

template <class At>
void RecordStore::Resummarise(std::size_t first, std::size_t end, RecordBoxes::Standing grid, At at) {
  if (length_ != core::kEntityRecordSize) return;
  boxes_.Retake(first, end, size_, static_cast<std::size_t>(length_), grid, at);
}

void RecordStore::ResummariseFromFile(std::size_t first, std::size_t end, RecordBoxes::Standing grid) {
  SettleAside();
  Resummarise(first, end, grid, [this](std::size_t i, core::RecordBox& box, bool& marked) {
    const std::uint8_t* bytes = BlockRecord(i);
    core::ReadRecordBox(bytes, box);
    marked = RecordStore::IsMarkedRecord(bytes);
  });
}

void RecordStore::SummariseFile() {
  SettleAside();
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

bool RecordStore::Reload() {
  SettleAside();
  isDecoded_.clear();
  blockCount_ = 0;
  boxes_.DropGrid();
  changes_.Next();
  changes_.NoteAll();
  if (!file_.IsOpen()) {
    size_ = 0;
    SummariseFile();
    return false;
  }
  const long long size = file_.Size();
  const std::size_t onDisk = static_cast<std::size_t>(std::max(0LL, size));
  // A cut put off while a capture runs leaves the file longer than the
  // records it holds.
  if (cutDeferred_) {
    size_ = std::min(size_, onDisk);
    deferredPhysical_ = onDisk;
  } else {
    size_ = onDisk;
  }
  identity_ = file_.Identity();
  identity_.Size = HeldFileSize();
  SummariseFile();
  return size >= 0;
}

bool RecordStore::WriteCopy(const std::string& path) const {
  SettleAside();
  if (!file_.IsOpen()) return false;
  // A file there is deleted, not cut: a file cut to nothing and written
  // again is pushed to the disk when it is closed, and the copy would wait
  // for that.
  const std::string host = platform::ResolvePath(path);
  if (!platform::DeleteFile(host)) return false;
  platform::DirectFile copy;
  if (!copy.Open(host)) return false;
  return file_.CopyTo(copy, static_cast<long long>(size_));
}

bool RecordStore::ReplaceContent(const std::uint8_t* data, std::size_t size) {
  SettleAside();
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

bool RecordStore::KeepCapturedWhole(const std::string& kept, bool mayLink) {
  platform::DeleteFile(kept);
  // Nothing written since the capture began: the file as it stands is the
  // way back, and a second name keeps it once the new file takes the name.
  if (mayLink && capture_.Pieces.size() <= 1 && size_ == capture_.Size &&
      platform::IdentityOfPath(path_).Inode == file_.Identity().Inode) {
    bool same = true;
    if (!capture_.Pieces.empty()) {
      const RecordSpan& header = capture_.Pieces.front();
      const std::uint8_t* now = RawRecord(header.First);
      same = now != nullptr && header.Bytes.size() == static_cast<std::size_t>(length_) &&
             std::memcmp(now, header.Bytes.data(), header.Bytes.size()) == 0;
    }
    if (same && platform::LinkFile(path_, kept)) {
      capture_.Linked = true;
      capture_.LinkedFile = file_.Identity();
      return true;
    }
  }
  // Else a copy, given back the bytes it had and its size.
  if (!WriteCopy(kept)) {
    platform::DeleteFile(kept);
    return false;
  }
  platform::DirectFile copy;
  bool made = copy.Open(kept);
  for (const RecordSpan& piece : capture_.Pieces)
    made = made && copy.WriteAt(static_cast<long long>(piece.First - 1) * length_, piece.Bytes.data(), piece.Bytes.size());
  made = made && copy.Resize(static_cast<long long>(capture_.Size));
  copy.Close();
  if (!made) platform::DeleteFile(kept);
  return made;
}

void RecordStore::BeginCapture(const std::string& wholeName) {
  SettleAside();
  EndCaptureQuietly();
  ApplyDeferredCut();
  if (!IsOpen() || length_ <= 0) return;
  const std::size_t length = static_cast<std::size_t>(length_);
  capture_.Running = true;
  capture_.Path = path_;
  capture_.Size = size_;
  capture_.Seen.assign((size_ + length - 1) / length, 0);
  capture_.Pieces.clear();
  capture_.WholeName = wholeName;
  capture_.Whole = false;
  // The header is part of every way back.
  CaptureBytes(0, length);
}

void RecordStore::CaptureBytes(std::size_t from, std::size_t to) {
  if (!capture_.Running || capture_.Whole || to <= from) return;
  const std::size_t length = static_cast<std::size_t>(length_);
  const std::size_t first = from / length, end = std::min((to + length - 1) / length, capture_.Seen.size());
  for (std::size_t i = first; i < end; ++i) {
    if (capture_.Seen[i]) continue;
    capture_.Seen[i] = 1;
    // A record not reached yet holds the bytes it had: it lies within the
    // file still (a cut reaches every record it cuts off).
    const std::uint8_t* bytes = BlockRecord(i);
    if (capture_.Pieces.empty() ||
        capture_.Pieces.back().First + static_cast<long>(capture_.Pieces.back().Bytes.size() / length) !=
            static_cast<long>(i) + 1)
      capture_.Pieces.push_back({static_cast<long>(i) + 1, {}});
    std::vector<std::uint8_t>& kept = capture_.Pieces.back().Bytes;
    kept.insert(kept.end(), bytes, bytes + length);
  }
}

void RecordStore::EndCaptureQuietly() {
  capture_.Running = false;
  capture_.Linked = false;
  capture_.Pieces.clear();
  capture_.Whole = false;
  ApplyDeferredCut();
}

void RecordStore::ApplyDeferredCut() {
  SettleAside();
  if (!cutDeferred_) return;
  cutDeferred_ = false;
  deferredPhysical_ = 0;
  // A cut needs no room: should it fail, the bytes past the end stay
  // unread.
  if (file_.IsOpen()) file_.Resize(static_cast<long long>(size_));
  identity_.Size = HeldFileSize();
}

bool RecordStore::EndCapture(ChangeSide& before, bool keepRoom) {
  SettleAside();
  before = ChangeSide{};
  if (!capture_.Running) return false;
  before.FileSize = capture_.Size;
  if (capture_.Whole) {
    before.WholeFile = capture_.WholeName;
  } else {
    std::vector<RecordSpan> pieces = std::move(capture_.Pieces);
    std::sort(pieces.begin(), pieces.end(), [](const RecordSpan& a, const RecordSpan& b) { return a.First < b.First; });
    const std::size_t length = static_cast<std::size_t>(length_);
    for (RecordSpan& piece : pieces) {
      if (!before.Spans.empty() &&
          before.Spans.back().First + static_cast<long>(before.Spans.back().Bytes.size() / length) == piece.First) {
        std::vector<std::uint8_t>& joined = before.Spans.back().Bytes;
        joined.insert(joined.end(), piece.Bytes.begin(), piece.Bytes.end());
      } else {
        before.Spans.push_back(std::move(piece));
      }
    }
  }
  capture_.Running = false;
  capture_.Linked = false;
  capture_.Pieces.clear();
  capture_.Whole = false;
  if (!keepRoom) ApplyDeferredCut();
  return true;
}

bool RecordStore::WriteSide(const ChangeSide& side) {
  SettleAside();
  if (!IsOpen() || length_ <= 0) return false;
  const std::size_t length = static_cast<std::size_t>(length_);
  if (!side.WholeFile.empty()) {
    std::string bytes;
    if (!platform::ReadFileBytes(platform::ResolvePath(side.WholeFile), bytes) || bytes.size() != side.FileSize) {
      ++failedWrites_;
      return false;
    }
    return ReplaceContent(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  for (const RecordSpan& span : side.Spans)
    if (span.First < 1 || span.Bytes.empty() || span.Bytes.size() % length != 0 ||
        static_cast<std::size_t>(span.First - 1) * length + span.Bytes.size() > std::max<std::size_t>(side.FileSize, length))
      return false;
  // The header written on its own: first where the file is cut, last where
  // it grows, so that its count never reaches past the file's end.
  std::vector<RecordSpan> pieces;
  const RecordSpan* header = nullptr;
  RecordSpan rest;
  for (const RecordSpan& span : side.Spans) {
    if (span.First == 1) {
      header = &span;
      if (span.Bytes.size() > length) {
        rest.First = 2;
        rest.Bytes.assign(span.Bytes.begin() + static_cast<std::ptrdiff_t>(length), span.Bytes.end());
      }
    }
  }
  const std::size_t held = size_;
  const bool cut = side.FileSize < held;
  // What each write goes over, put back should a later one fail.
  struct Done {
    long First;
    std::vector<std::uint8_t> Bytes;
  };
  std::vector<Done> done;
  bool resized = false;
  const auto putBack = [&] {
    if (resized || size_ != held) ResizeTo(held);
    for (auto it = done.rbegin(); it != done.rend(); ++it) PutBytes(it->First, it->Bytes.data(), it->Bytes.size());
    if (size_ != held) ResizeTo(held);
    return false;
  };
  const auto put = [&](long first, const std::uint8_t* data, std::size_t size) {
    Done old{first, {}};
    const std::size_t at = static_cast<std::size_t>(first - 1) * length;
    if (at < size_) {
      old.Bytes.resize(std::min(size, size_ - at));
      old.Bytes.resize(old.Bytes.size() / length * length);
      if (!old.Bytes.empty()) ReadBytes(at, old.Bytes.data(), old.Bytes.size());
    }
    if (!PutBytes(first, data, size)) return false;
    if (!old.Bytes.empty()) done.push_back(std::move(old));
    return true;
  };
  const auto putHeader = [&] {
    return header == nullptr || put(1, header->Bytes.data(), length);
  };
  if (cut && !putHeader()) return putBack();
  if (!cut && side.FileSize != held) {
    // Every record grown is one of the side's spans.
    if (!ResizeTo(side.FileSize, /*zeroFill=*/false)) return putBack();
    resized = true;
  }
  if (!rest.Bytes.empty() && !put(rest.First, rest.Bytes.data(), rest.Bytes.size())) return putBack();
  for (const RecordSpan& span : side.Spans)
    if (span.First != 1 && !put(span.First, span.Bytes.data(), span.Bytes.size())) return putBack();
  if (cut) {
    // The records cut off, put back should the cut fail.
    const std::size_t from = side.FileSize / length * length;
    Done off{static_cast<long>(from / length) + 1, std::vector<std::uint8_t>(held - from)};
    ReadBytes(from, off.Bytes.data(), off.Bytes.size());
    done.push_back(std::move(off));
    if (!ResizeTo(side.FileSize)) return putBack();
  }
  if (!cut && !putHeader()) return putBack();
  if (!capture_.Running) ApplyDeferredCut();
  return true;
}

void RecordStore::SwapDecodedRoom(RecordRoom& room) {
  SettleAside();
  decoded_.swap(room);
  isDecoded_.clear();
  // The decoded records moved: counted as a change that tells nothing of
  // what was written, as a reload is, so that whoever holds their places
  // (the redraw's read of them) takes them again.
  changes_.Next();
  changes_.NoteAll();
}

bool RecordStore::OpenDecoded(const std::string& path, RecordRoom& room, std::size_t count,
                              std::vector<core::RecordBox>& boxes, std::vector<std::uint8_t>& marks,
                              const BoxGrid::Bounds* boundsAfterHeader, const RecordKinds* kindsAfterHeader) {
  SettleAside();
  Close();
  decoded_.swap(room);
  path_ = platform::ResolvePath(path);
  if (capture_.Running && capture_.Path != path_) EndCaptureQuietly();
  length_ = core::kEntityRecordSize;
  core::ReadEntity(ZeroRecord().data(), zero_);
  if (!file_.Open(path_)) return false;
  TakeUpLinkedCapture();
  const long long size = file_.Size();
  if (size < 0 || static_cast<std::size_t>(size) != count * core::kEntityRecordSize || decoded_.size() < count ||
      boxes.size() != count || marks.size() != count)
    return Reload();
  // As Reload does, the summaries those given.
  changes_.Next();
  changes_.NoteAll();
  size_ = static_cast<std::size_t>(size);
  identity_ = file_.Identity();
  identity_.Size = size;
  isDecoded_.assign(count, 1);
  boxes_.Take(boxes, marks, boundsAfterHeader, kindsAfterHeader);
  return true;
}

bool RecordStore::MoveTo(const std::string& path) {
  SettleAside();
  if (!file_.IsOpen()) return false;
  const std::string host = platform::ResolvePath(path);
  // The open file keeps its identity under the new name.
  if (!platform::RenameFile(path_, host)) return false;
  path_ = host;
  return true;
}

bool RecordStore::ReloadIfReplaced() {
  if (!file_.IsOpen()) return false;
  const platform::FileIdentity now = platform::IdentityOfPath(path_);
  if (now == identity_) return false;
  SettleAside();
  if (now.Size < 0) return false;  // gone: keep what is held
  if (now.Device != identity_.Device || now.Inode != identity_.Inode) {
    // Another file stands at the path now: that one is the work file. A
    // capture keeps the file it replaced, as it was at the capture's start.
    if (capture_.Running && !capture_.Whole && !capture_.WholeName.empty() &&
        KeepCapturedWhole(platform::ResolvePath(capture_.WholeName), /*mayLink=*/false)) {
      capture_.Whole = true;
      capture_.Pieces.clear();
      capture_.Seen.clear();
    } else if (capture_.Running && !capture_.Whole) {
      EndCaptureQuietly();
    }
    if (!file_.Open(path_)) return false;
  }
  Reload();
  return true;
}

void RecordStore::NoteWritten(std::size_t from, std::size_t to, bool marks) {
  if (length_ <= 0) return changes_.NoteAll();
  changes_.Note(static_cast<long>(from / length_) + 1, static_cast<long>((to + length_ - 1) / length_) + 1, marks);
}

void RecordStore::Forget(long first, long count) {
  SettleAside();
  const long end = std::min<long>(first - 1 + count, static_cast<long>(isDecoded_.size()));
  for (long i = std::max(0L, first - 1); i < end; ++i) isDecoded_[static_cast<std::size_t>(i)] = 0;
}

void RecordStore::ReadBytes(std::size_t at, std::uint8_t* out, std::size_t size) const {
  SettleAside();
  const std::size_t length = static_cast<std::size_t>(length_);
  if (blockCount_ > 0 && at >= blockFirst_ * length && at + size <= (blockFirst_ + blockCount_) * length) {
    std::memcpy(out, block_.data() + (at - blockFirst_ * length), size);
    return;
  }
  const long long got = file_.ReadAt(static_cast<long long>(at), out, size);
  const std::size_t read = got > 0 ? static_cast<std::size_t>(got) : 0;
  if (read < size) std::memset(out + read, 0, size - read);
}

bool RecordStore::WriteThrough(std::size_t at, const std::uint8_t* data, std::size_t size, std::size_t gapFrom,
                               const std::uint8_t* old, std::size_t oldSize, std::size_t from, std::size_t to) {
  SettleAside();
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
  SettleAside();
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

bool RecordStore::Get(long n, std::vector<std::uint8_t>& bytes) {
  bytes.assign(static_cast<std::size_t>(std::max(length_, 0)), 0);
  if (!IsOpen() || n < 1) return false;
  const std::size_t at = static_cast<std::size_t>(n - 1) * length_;
  if (at < size_) std::memcpy(bytes.data(), BlockRecord(static_cast<std::size_t>(n - 1)), bytes.size());
  return true;
}

bool RecordStore::GetRange(long first, long count, std::vector<std::uint8_t>& bytes) {
  bytes.assign(static_cast<std::size_t>(count < 0 ? 0 : count) * std::max(length_, 0), 0);
  if (!IsOpen() || first < 1 || count < 0) return false;
  if (count > 0) ReadFile(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(count), bytes.data());
  return true;
}

bool RecordStore::Put(long n, const std::vector<std::uint8_t>& bytes) {
  if (!IsOpen() || n < 1) return false;
  if (bytes.size() == static_cast<std::size_t>(length_)) return PutBytes(n, bytes.data(), bytes.size());
  std::vector<std::uint8_t> record(bytes);
  record.resize(static_cast<std::size_t>(length_), 0);
  return PutBytes(n, record.data(), record.size());
}

bool RecordStore::PutRange(long first, const std::vector<std::uint8_t>& bytes) {
  if (!IsOpen() || first < 1 || length_ <= 0 || bytes.size() % length_ != 0) return false;
  if (bytes.empty()) return true;
  return PutBytes(first, bytes.data(), bytes.size());
}

bool RecordStore::Truncate(long n) {
  if (!IsOpen() || n < 0) return false;
  return ResizeTo(static_cast<std::size_t>(n) * length_);
}

bool RecordStore::ResizeTo(std::size_t size, bool zeroFill) {
  SettleAside();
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

const std::uint8_t* RecordStore::RawRecord(long n) const {
  SettleAside();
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
    SettleAside();
    const std::size_t count = (size_ + length_ - 1) / length_;
    // The room grows unwritten: a record is read there only once decoded.
    if (decoded_.size() < count) decoded_.extend(count - decoded_.size());
    isDecoded_.resize(count, 0);
  }
  if (!isDecoded_[i]) {
    SettleAside();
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
  SettleAside();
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

bool RecordStore::WriteRecord(long n, const core::EntityRecord& record) {
  if (length_ != core::kEntityRecordSize || !IsOpen() || n < 1) return false;
  std::array<std::uint8_t, core::kEntityRecordSize> bytes{};
  core::WriteEntity(record, bytes.data());
  return PutBytes(n, bytes.data(), bytes.size());
}

bool RecordStore::WriteMarkFlags(long first, const std::int16_t* flags, std::size_t count, bool aside) {
  if (length_ != core::kEntityRecordSize || !IsOpen() || first < 1 ||
      static_cast<std::size_t>(first - 1) + count > static_cast<std::size_t>(RecordCount()))
    return false;
  const std::size_t length = static_cast<std::size_t>(length_), begin = static_cast<std::size_t>(first - 1);
  // Aside only where every record is held decoded (the thread encodes them
  // from memory) and no capture keeps what the write goes over.
  const bool handing = aside && !capture_.Running && (flagWriter_ || count >= kMarkFlagsAsideRecords) &&
                       begin + count <= isDecoded_.size() &&
                       std::find(isDecoded_.begin() + static_cast<std::ptrdiff_t>(begin),
                                 isDecoded_.begin() + static_cast<std::ptrdiff_t>(begin + count),
                                 0) == isDecoded_.begin() + static_cast<std::ptrdiff_t>(begin + count);
  if (handing) {
    // A run over records of one not written yet waits for it: the thread
    // may be encoding them. After a failed write nothing more is taken.
    if (flagWriter_ && begin < asideEnd_) flagWriter_->Wait();
    if (flagWriter_ && flagWriter_->Failed()) return false;
    return HandAside(begin, count, flags);
  }
  SettleAside();
  // The records whose flag changes, lo to hi (each read first where it is
  // not held decoded; the first read makes room for them all).
  std::size_t lo = count, hi = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t i = begin + k;
    // The flag a few records on is asked of the memory now: the records
    // lie far apart, and without it each read waits on the memory.
    if (i + kFlagsAhead < isDecoded_.size() && isDecoded_[i + kFlagsAhead])
      __builtin_prefetch(&decoded_[i + kFlagsAhead].MarkFlag, 1);
    const std::int16_t held =
        i < isDecoded_.size() && isDecoded_[i] ? decoded_[i].MarkFlag : Record(first + static_cast<long>(k)).MarkFlag;
    if (held == flags[k]) continue;
    lo = std::min(lo, k);
    hi = k;
  }
  if (lo == count) return true;  // the file holds them already
  // From the first flag that changes to the last, a piece of records at a
  // time: each piece's records encoded (to the bytes they came from) with
  // their new flags in a room that stays in the core's cache, and written
  // from its first flag to its last, on this thread (a second one encoding
  // the next piece meanwhile was measured slower: the two contend for
  // memory).
  constexpr std::size_t P = kMarkFlagPieceRecords;
  const std::size_t pieces = (hi - lo + P) / P;
  std::uint8_t* room = KeptRoom(encoded_, P * length);
  const auto pieceFirst = [&](std::size_t p) { return lo + p * P; };
  const auto inPiece = [&](std::size_t p) { return std::min(P, hi + 1 - pieceFirst(p)); };
  // With `use`, the piece's new flags; without, the flags held.
  const auto encode = [&](std::size_t p, bool use) {
    for (std::size_t j = 0, k = pieceFirst(p), n = inPiece(p); j < n; ++j, ++k) {
      core::WriteEntity(decoded_[begin + k], room + j * length);
      if (use) core::PutInt16LE(room + j * length + kMarkFlagOffset, flags[k]);
    }
  };
  const auto write = [&](std::size_t p) {
    return file_.WriteAt(static_cast<long long>((begin + pieceFirst(p)) * length + kMarkFlagOffset),
                         room + kMarkFlagOffset, (inPiece(p) - 1) * length + 2);
  };
  // A change of marks alone leaves the boxes, their grid and their bounds
  // as they stood.
  CaptureBytes((begin + lo) * length, (begin + hi + 1) * length);
  const RecordBoxes::Standing standing = boxes_.Now(/*marks=*/true);
  changes_.Next();
  for (std::size_t p = 0; p < pieces; ++p) {
    encode(p, true);
    if (write(p)) continue;
    // Part of the flags may be in the file: the old ones are put back in
    // every piece written or tried (a write of bytes the file had, at
    // places it had them), and the file read again.
    ++failedWrites_;
    for (std::size_t q = 0; q <= p; ++q) {
      encode(q, false);
      write(q);
    }
    Reload();
    return false;
  }
  TakeFlags(begin + lo, begin + hi + 1, flags + lo);
  NoteWritten((begin + lo) * length + kMarkFlagOffset, (begin + hi) * length + kMarkFlagOffset + 2,
              /*marks=*/true);
  boxes_.KeepStanding(standing);
  return true;
}

void RecordStore::TakeFlags(std::size_t from, std::size_t to, const std::int16_t* flags, bool records) {
  const std::size_t length = static_cast<std::size_t>(length_);
  boxes_.TakeFlags(from, to, flags);
  if (records)
    for (std::size_t i = from; i < std::min(to, decoded_.size()); ++i) decoded_[i].MarkFlag = flags[i - from];
  // The block read back takes the new flags, as the file has them.
  if (blockCount_ > 0) {
    const std::size_t a = std::max(from, blockFirst_), b = std::min(to, blockFirst_ + blockCount_);
    for (std::size_t i = a; i < b; ++i)
      core::PutInt16LE(block_.data() + (i - blockFirst_) * length + kMarkFlagOffset, flags[i - from]);
  }
}

void RecordStore::CountMarkFlagChange(std::size_t from, std::size_t to) {
  const std::size_t length = static_cast<std::size_t>(length_);
  const RecordBoxes::Standing standing = boxes_.Now(/*marks=*/true);
  changes_.Next();
  NoteWritten(from * length + kMarkFlagOffset, (to - 1) * length + kMarkFlagOffset + 2, /*marks=*/true);
  boxes_.KeepStanding(standing);
}

bool RecordStore::HandAside(std::size_t begin, std::size_t count, const std::int16_t* flags) {
  if (!flagWriter_) {
    try {
      flagWriter_ = std::make_unique<MarkFlagWriter>(file_, decoded_, flagWriterCpu_);
    } catch (const std::system_error&) {
      // No thread to be had: the run is written here.
      return WriteMarkFlags(static_cast<long>(begin) + 1, flags, count);
    }
  }
  // One pass over the records, taken in memory before the thread sees the
  // run: each record whose flag changes takes its new one, the flag it had
  // kept (the records lie far apart: the flag a few records on is asked
  // of the memory ahead).
  AsideRun run;
  run.Begin = begin;
  run.Old.resize(count);
  std::size_t lo = count, hi = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t i = begin + k;
    if (k + kFlagsAhead < count) __builtin_prefetch(&decoded_[i + kFlagsAhead].MarkFlag, 1);
    std::int16_t& held = decoded_[i].MarkFlag;
    run.Old[k] = held;
    if (held == flags[k]) continue;
    held = flags[k];
    lo = std::min(lo, k);
    hi = k;
  }
  if (lo == count) return true;  // the file holds them already
  run.Lo = lo;
  run.Hi = hi;
  run.New.assign(flags + lo, flags + hi + 1);
  run.Old.erase(run.Old.begin() + static_cast<std::ptrdiff_t>(hi + 1), run.Old.end());
  run.Old.erase(run.Old.begin(), run.Old.begin() + static_cast<std::ptrdiff_t>(lo));
  TakeFlags(begin + lo, begin + hi + 1, flags + lo, /*records=*/false);
  CountMarkFlagChange(begin + lo, begin + hi + 1);
  asideEnd_ = begin + hi + 1;
  flagWriter_->Hand(std::move(run));
  return true;
}

bool RecordStore::FinishMarkFlagsAside() {
  if (!flagWriter_) return true;
  const bool written = flagWriter_->Wait();
  std::unique_ptr<MarkFlagWriter> writer = std::move(flagWriter_);
  writer->Stop();
  asideEnd_ = 0;
  if (written) return true;
  ++failedWrites_;
  // Every run handed goes back in memory; those the thread tried (written,
  // or written in part) go back in the file too, encoded from the records
  // held with the flags they had.
  const std::deque<AsideRun>& runs = writer->Runs();
  for (const AsideRun& run : runs) {
    TakeFlags(run.Begin + run.Lo, run.Begin + run.Hi + 1, run.Old.data());
    CountMarkFlagChange(run.Begin + run.Lo, run.Begin + run.Hi + 1);
  }
  bool back = true;
  std::vector<std::uint8_t> room;
  for (std::size_t r = 0; r < writer->Tried() && back; ++r) {
    const AsideRun& run = runs[r];
    const std::size_t from = run.Begin + run.Lo, to = run.Begin + run.Hi + 1;
    back = to <= isDecoded_.size() &&
           std::find(isDecoded_.begin() + static_cast<std::ptrdiff_t>(from),
                     isDecoded_.begin() + static_cast<std::ptrdiff_t>(to), 0) == isDecoded_.begin() + static_cast<std::ptrdiff_t>(to) &&
           WriteRunFlags(file_, decoded_, run, run.Old, room);
  }
  // Where they could not be put back (or the records held were dropped
  // meanwhile), what is held is read from the file as it stands.
  if (!back) Reload();
  return false;
}

void RecordStore::ReadRecords(long first, long count, std::vector<core::EntityRecord>& out) {
  SettleAside();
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

unsigned RecordStore::BlockWriteThreads(std::size_t count) {
  const std::size_t pieces = (count + kAppendRecords - 1) / kAppendRecords;
  return pieces >= 2 * kAppendSlots && platform::UsableCpus() >= 2 ? 2 : 1;
}

bool RecordStore::AppendRecords(std::size_t at, const core::EntityRecord* records, std::size_t count,
                                Summary* summaries, DrawingPieceWriter* copy, const PieceHook& before) {
  SettleAside();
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
  SettleAside();
  return WriteRecords(first, records.data(), records.size(), copy, before);
}

bool RecordStore::WriteRecords(long first, const core::EntityRecord* data, std::size_t count,
                               DrawingPieceWriter* copy, const PieceHook& before) {
  SettleAside();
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
