#include "workfiles/RecordStore.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "core/Bytes.h"
#include "platform/Slices.h"

namespace workfiles {

namespace {

std::vector<std::uint8_t> ZeroRecord() { return std::vector<std::uint8_t>(core::kEntityRecordSize, 0); }

// The bytes [first, last) of `size` where `a` and `b` differ, compared in
// blocks first; first == last when they are equal.
void DifferingSpan(const std::uint8_t* a, const std::uint8_t* b, std::size_t size, std::size_t& first,
                   std::size_t& last) {
  constexpr std::size_t kBlock = 256;
  first = 0;
  while (first + kBlock <= size && std::memcmp(a + first, b + first, kBlock) == 0) first += kBlock;
  while (first < size && a[first] == b[first]) ++first;
  last = size;
  while (last >= first + kBlock && std::memcmp(a + last - kBlock, b + last - kBlock, kBlock) == 0) last -= kBlock;
  while (last > first && a[last - 1] == b[last - 1]) --last;
}

// Encodes the records one after another into `bytes`, a large block on
// several threads (each record's bytes depend on that record alone).
void EncodeRecords(const std::vector<core::EntityRecord>& records, std::uint8_t* bytes) {
  platform::ForEachSlice(records.size(), platform::SliceThreadCount(records.size()),
                         [&records, bytes](std::size_t begin, std::size_t end) {
                           for (std::size_t i = begin; i < end; ++i)
                             core::WriteEntity(records[i], bytes + i * core::kEntityRecordSize);
                         });
}

}  // namespace

RecordStore::HeldBytes::~HeldBytes() { std::free(data_); }

void RecordStore::HeldBytes::resize(std::size_t size) {
  if (size > room_) {
    // Half as much again as asked, so that records appended one at a time
    // reallocate seldom.
    const std::size_t room = std::max<std::size_t>(size + size / 2, 1 << 16);
    void* grown = std::realloc(data_, room);
    if (grown == nullptr) throw std::bad_alloc();
    data_ = static_cast<std::uint8_t*>(grown);
    room_ = room;
  }
  size_ = size;
}

void RecordStore::HeldBytes::resize(std::size_t size, std::uint8_t fill) {
  const std::size_t from = size_;
  resize(size);
  if (size > from) std::memset(data_ + from, fill, size - from);
}

RecordStore::~RecordStore() { Close(); }

bool RecordStore::Open(const std::string& path, int recordLength) {
  Close();
  if (recordLength <= 0) return false;
  path_ = platform::ResolvePath(path);
  length_ = recordLength;
  core::ReadEntity(ZeroRecord().data(), zero_);
  if (!file_.Open(path_)) return false;
  return Reload();
}

void RecordStore::Close() {
  file_.Close();
  // The room of the bytes and the decoded records are kept (each marked
  // not decoded): a work file is mostly closed only to be opened again (an
  // undo, a load), and making fresh records costs more than decoding into
  // those there are.
  bytes_.clear();
  isDecoded_.clear();
  boxesMade_ = false;
  gridMade_ = false;
  identity_ = {};
  marked_ = 0;
}

long RecordStore::MarkedIn(std::size_t from, std::size_t to) const {
  if (length_ != core::kEntityRecordSize || to <= from) return 0;
  const std::size_t whole = bytes_.size() / length_;
  const std::size_t last = std::min(whole, (to + length_ - 1) / length_);
  const std::size_t begin = std::max<std::size_t>(1, from / length_);
  if (last <= begin) return 0;
  // A whole file's records (a load, a block write) are counted on several
  // threads.
  std::atomic<long> marked{0};
  platform::ForEachSlice(last - begin, platform::SliceThreadCount(last - begin, 0, 16384),
                         [&](std::size_t b, std::size_t e) {
                           long here = 0;
                           for (std::size_t i = begin + b; i < begin + e; ++i)
                             here += core::GetInt16LE(bytes_.data() + i * length_ + kMarkFlagOffset) != 0;
                           marked += here;
                         });
  return marked;
}

bool RecordStore::Reload() {
  isDecoded_.clear();
  ++changes_;
  NoteAllChanged();
  if (!file_.IsOpen()) {
    bytes_.clear();
    return false;
  }
  const long long size = file_.Size();
  bool ok = size >= 0;
  bytes_.resize(static_cast<std::size_t>(std::max(0LL, size)));
  if (ok) {
    const long long got = file_.ReadAt(0, bytes_.data(), bytes_.size());
    // A file that got shorter meanwhile: keep what is there.
    bytes_.resize(static_cast<std::size_t>(std::max(0LL, got)));
    ok = got >= 0;
  }
  // Where no new file can be made the store still opens the file it has:
  // the other name may then see its writes, but the drawing stays usable.
  if (ok && file_.LinkCount() > 1) MakeOwnFile();
  identity_ = file_.Identity();
  identity_.Size = static_cast<long long>(bytes_.size());
  marked_ = MarkedIn(0, bytes_.size());
  return ok;
}

bool RecordStore::WriteCopy(const std::string& path) const {
  if (!file_.IsOpen()) return false;
  // A file there is deleted, not cut: a file cut to nothing and written
  // again is pushed to the disk when it is closed, and the copy would wait
  // for that.
  const std::string host = platform::ResolvePath(path);
  if (!platform::DeleteFile(host)) return false;
  platform::DirectFile copy;
  if (!copy.Open(host)) return false;
  copy.Reserve(static_cast<long long>(bytes_.size()));
  return copy.WriteAt(0, bytes_.data(), bytes_.size());
}

bool RecordStore::MakeOwnFile() {
  // The held bytes go to a new file under a scratch name, which is renamed
  // over the work file: a whole file stands under its name at every moment.
  const std::string scratch = path_ + ".own";
  if (!WriteCopy(scratch)) {
    platform::DeleteFile(scratch);
    return false;
  }
  if (!platform::RenameFile(scratch, path_)) {
    platform::DeleteFile(scratch);
    return false;
  }
  return file_.Open(path_);
}

bool RecordStore::ReplaceContent(const std::uint8_t* data, std::size_t size) {
  if (!file_.IsOpen() || length_ <= 0 || size % static_cast<std::size_t>(length_) != 0) return false;
  // The new file is given its room before it is written, so the rename over
  // the work file does not push it to the disk (as WriteCopy does).
  const std::string scratch = path_ + ".~new";
  platform::DeleteFile(scratch);
  {
    platform::DirectFile fresh;
    bool written = fresh.Open(scratch);
    if (written) {
      fresh.Reserve(static_cast<long long>(size));
      written = fresh.WriteAt(0, data, size);
    }
    if (!written) {
      fresh.Close();
      platform::DeleteFile(scratch);
      return false;
    }
  }
  if (!platform::RenameFile(scratch, path_)) {
    platform::DeleteFile(scratch);
    return false;
  }
  // The file open so far is the one renamed away: the new one is opened.
  // Should that fail, the store reads what its old handle holds.
  if (!file_.Open(path_)) {
    Reload();
    return false;
  }
  isDecoded_.clear();
  ++changes_;
  NoteAllChanged();
  bytes_.resize(size);
  if (size > 0) std::memcpy(bytes_.data(), data, size);
  identity_ = file_.Identity();
  identity_.Size = static_cast<long long>(bytes_.size());
  marked_ = MarkedIn(0, bytes_.size());
  return true;
}

bool RecordStore::MoveTo(const std::string& path) {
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
  if (now.Size < 0) return false;  // gone: keep what is held
  if (now.Device != identity_.Device || now.Inode != identity_.Inode) {
    // Another file stands at the path now: that one is the work file.
    if (!file_.Open(path_)) return false;
  }
  Reload();
  return true;
}

void RecordStore::NoteWritten(std::size_t from, std::size_t to) {
  if (length_ <= 0) return NoteAllChanged();
  written_.push_back({changes_, static_cast<long>(from / length_) + 1,
                      static_cast<long>((to + length_ - 1) / length_) + 1});
  // The last writes are kept: a reader asks after the few since it looked.
  constexpr std::size_t kKept = 64;
  if (written_.size() > kKept) {
    knownFrom_ = written_.front().Change;
    written_.erase(written_.begin());
  }
}

void RecordStore::NoteAllChanged() {
  written_.clear();
  knownFrom_ = changes_;
}

bool RecordStore::ChangedSince(unsigned long changes, long& first, long& end) const {
  first = end = 0;
  if (changes == changes_) return true;
  if (changes > changes_ || changes < knownFrom_) return false;
  bool any = false;
  for (const Written& w : written_) {
    if (w.Change <= changes) continue;
    first = any ? std::min(first, w.First) : w.First;
    end = any ? std::max(end, w.End) : w.End;
    any = true;
  }
  return any;
}

void RecordStore::Forget(long first, long count) {
  const long end = std::min<long>(first - 1 + count, static_cast<long>(isDecoded_.size()));
  for (long i = std::max(0L, first - 1); i < end; ++i) isDecoded_[static_cast<std::size_t>(i)] = 0;
}

bool RecordStore::WriteThrough(std::size_t at, const std::uint8_t* data, std::size_t size) {
  if (!file_.IsOpen()) return false;
  const bool boxesCurrent = BoxesCurrent();
  ++changes_;
  const std::size_t held = bytes_.size();
  // A write that fails (a full disk) may have put part of its bytes in the
  // file: the bytes it wrote over are put back from those held (a write of
  // bytes the file had, at places it had them), what it added past the
  // file's end is cut off again, and the store holds what the file holds.
  const auto failed = [this, held, at, size] {
    if (at < held) file_.WriteAt(static_cast<long long>(at), bytes_.data() + at, std::min(size, held - at));
    if (at + size > held) file_.Resize(static_cast<long long>(held));
    Reload();
    return false;
  };
  const std::size_t changedFrom = std::min(at, bytes_.size());
  marked_ -= MarkedIn(changedFrom, at + size);
  if (at > bytes_.size()) {
    // The gap is filled with zeros in the same write as the data.
    const std::size_t from = bytes_.size();
    bytes_.resize(at, 0);
    bytes_.resize(at + size);
    std::memcpy(bytes_.data() + at, data, size);
    if (!file_.WriteAt(static_cast<long long>(from), bytes_.data() + from, at + size - from)) return failed();
  } else if (at + size <= held) {
    // Over bytes the file holds: only those that change are written, so a
    // change of a few bytes (a mark) writes no more than those.
    std::size_t first = 0, last = 0;
    DifferingSpan(bytes_.data() + at, data, size, first, last);
    if (first < last && !file_.WriteAt(static_cast<long long>(at + first), data + first, last - first))
      return failed();
    std::memcpy(bytes_.data() + at, data, size);
  } else {
    if (!file_.WriteAt(static_cast<long long>(at), data, size)) return failed();
    if (at + size > bytes_.size()) bytes_.resize(at + size);
    std::memcpy(bytes_.data() + at, data, size);
  }
  marked_ += MarkedIn(changedFrom, at + size);
  NoteWritten(changedFrom, at + size);
  RefreshBoxes(boxesCurrent, changedFrom, at + size);
  identity_.Size = static_cast<long long>(bytes_.size());
  return true;
}

bool RecordStore::PutBytes(long first, const std::uint8_t* data, std::size_t size) {
  const std::size_t at = static_cast<std::size_t>(first - 1) * length_;
  // Bytes the file holds already: nothing to write.
  if (at + size <= bytes_.size() && std::memcmp(bytes_.data() + at, data, size) == 0) return true;
  // Records between the end and `first` are whole zero records; a part
  // record at the end is written over from its start.
  const std::size_t whole = static_cast<std::size_t>(RecordCount()) * length_;
  if (at > whole && whole < bytes_.size()) bytes_.resize(whole);
  Forget(first, static_cast<long>(size / length_));
  return WriteThrough(at, data, size);
}

bool RecordStore::Get(long n, std::vector<std::uint8_t>& bytes) {
  bytes.assign(static_cast<std::size_t>(std::max(length_, 0)), 0);
  if (!IsOpen() || n < 1) return false;
  const std::size_t at = static_cast<std::size_t>(n - 1) * length_;
  if (at < bytes_.size())
    std::memcpy(bytes.data(), bytes_.data() + at, std::min<std::size_t>(length_, bytes_.size() - at));
  return true;
}

bool RecordStore::GetRange(long first, long count, std::vector<std::uint8_t>& bytes) {
  bytes.assign(static_cast<std::size_t>(count < 0 ? 0 : count) * std::max(length_, 0), 0);
  if (!IsOpen() || first < 1 || count < 0) return false;
  const std::size_t at = static_cast<std::size_t>(first - 1) * length_;
  if (at < bytes_.size())
    std::memcpy(bytes.data(), bytes_.data() + at, std::min(bytes.size(), bytes_.size() - at));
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
  const std::size_t size = static_cast<std::size_t>(n) * length_;
  if (!file_.Resize(static_cast<long long>(size))) return false;
  const bool boxesCurrent = BoxesCurrent();
  if (size != bytes_.size()) ++changes_;
  const std::size_t changedFrom = std::min(size, bytes_.size()), changedTo = std::max(size, bytes_.size());
  marked_ -= MarkedIn(changedFrom, changedTo);
  bytes_.resize(size, 0);
  marked_ += MarkedIn(changedFrom, changedTo);
  if (changedTo > changedFrom) NoteWritten(changedFrom, changedTo);
  RefreshBoxes(boxesCurrent, changedFrom, changedTo);
  if (isDecoded_.size() > static_cast<std::size_t>(n)) {
    isDecoded_.resize(static_cast<std::size_t>(n));
    decoded_.resize(static_cast<std::size_t>(n));
  }
  identity_.Size = static_cast<long long>(bytes_.size());
  return true;
}

const std::uint8_t* RecordStore::RawRecord(long n) const {
  if (n < 1 || length_ <= 0) return nullptr;
  const std::size_t at = static_cast<std::size_t>(n - 1) * length_;
  if (at + length_ > bytes_.size()) return nullptr;
  return bytes_.data() + at;
}

const core::EntityRecord& RecordStore::Record(long n) {
  if (n < 1 || length_ != core::kEntityRecordSize) return zero_;
  const std::size_t at = static_cast<std::size_t>(n - 1) * length_;
  if (at >= bytes_.size()) return zero_;
  const std::size_t i = static_cast<std::size_t>(n - 1);
  if (i >= isDecoded_.size()) {
    const std::size_t count = (bytes_.size() + length_ - 1) / length_;
    if (decoded_.size() < count) decoded_.resize(count);
    isDecoded_.resize(count, 0);
  }
  if (!isDecoded_[i]) {
    if (at + length_ <= bytes_.size()) {
      core::ReadEntity(bytes_.data() + at, decoded_[i]);
    } else {
      std::vector<std::uint8_t> part = ZeroRecord();
      std::memcpy(part.data(), bytes_.data() + at, bytes_.size() - at);
      core::ReadEntity(part.data(), decoded_[i]);
    }
    isDecoded_[i] = 1;
  }
  return decoded_[i];
}

namespace {

// The box of the record at index i of the bytes, a part record at the end
// read as if zero-filled.
void BoxAt(const std::uint8_t* bytes, std::size_t size, int length, std::size_t i, core::RecordBox& box) {
  const std::size_t at = i * static_cast<std::size_t>(length);
  if (at + length <= size) {
    core::ReadRecordBox(bytes + at, box);
    return;
  }
  std::vector<std::uint8_t> part = ZeroRecord();
  std::memcpy(part.data(), bytes + at, size - at);
  core::ReadRecordBox(part.data(), box);
}

}  // namespace

const std::vector<core::RecordBox>& RecordStore::Boxes() {
  if (BoxesCurrent()) return boxes_;
  boxesMade_ = true;
  boxesChanges_ = changes_;
  if (length_ != core::kEntityRecordSize) {
    boxes_.clear();
    return boxes_;
  }
  const std::size_t count = (bytes_.size() + length_ - 1) / length_;
  boxes_.resize(count);
  platform::ForEachSlice(count, platform::SliceThreadCount(count, 0, 32768), [&](std::size_t b, std::size_t e) {
    for (std::size_t i = b; i < e; ++i) BoxAt(bytes_.data(), bytes_.size(), length_, i, boxes_[i]);
  });
  return boxes_;
}

void RecordStore::RefreshBoxes(bool wereCurrent, std::size_t from, std::size_t to) {
  if (!wereCurrent || length_ != core::kEntityRecordSize) return;
  // The grid listed the boxes as they were before this write when it was
  // current then: it lists the records changed here again.
  const std::size_t count = (bytes_.size() + length_ - 1) / length_;
  const std::size_t first = from / length_, end = (to + length_ - 1) / length_;
  // A write over much of the drawing leaves the grid to be made again when
  // next asked, which costs less than listing each record again.
  if (end - first > 1024 && 4 * (end - first) > count) gridMade_ = false;
  const bool gridWasCurrent = gridMade_ && gridChanges_ == boxesChanges_;
  if (gridWasCurrent)
    for (std::size_t i = first; i < std::min(end, boxes_.size()); ++i) grid_.Remove(i, boxes_[i]);
  boxes_.resize(count);
  const std::size_t last = std::min(count, end);
  for (std::size_t i = first; i < last; ++i) {
    BoxAt(bytes_.data(), bytes_.size(), length_, i, boxes_[i]);
    if (gridWasCurrent) grid_.Insert(i, boxes_[i]);
  }
  boxesChanges_ = changes_;
  if (gridWasCurrent) gridChanges_ = changes_;
}

bool RecordStore::RecordsNear(double x1, double y1, double x2, double y2, std::vector<std::uint32_t>& records) {
  const bool current = GridCurrent();
  const std::vector<core::RecordBox>& boxes = Boxes();
  if (!current || boxes.size() > 2 * grid_.BuiltFor() + 4096) {
    grid_.Build(boxes);
    gridMade_ = true;
    gridChanges_ = changes_;
  }
  if (!grid_.Near(x1, y1, x2, y2, records)) return false;
  for (std::uint32_t& i : records) ++i;  // entry i is record i + 1
  return true;
}

bool RecordStore::WriteRecord(long n, const core::EntityRecord& record) {
  if (length_ != core::kEntityRecordSize || !IsOpen() || n < 1) return false;
  std::array<std::uint8_t, core::kEntityRecordSize> bytes{};
  core::WriteEntity(record, bytes.data());
  return PutBytes(n, bytes.data(), bytes.size());
}

void RecordStore::ReadRecords(long first, long count, std::vector<core::EntityRecord>& out) {
  if (count <= 0) {
    out.clear();
    return;
  }
  // Records `out` holds already are written over whole (every field of a
  // record is in its bytes), so only those it lacks are made.
  out.resize(static_cast<std::size_t>(count));
  // Decoded straight into the caller's records: a block read once is not
  // kept a second time in decoded form. Whole records are decoded (or
  // copied where decoded already) on several threads for a large block;
  // those past the end, or the part of one there, are read after, on this
  // thread, as Record reads them.
  std::atomic<bool> rest{false};
  platform::ForEachSlice(out.size(), platform::SliceThreadCount(out.size()),
                         [&](std::size_t begin, std::size_t end) {
                           for (std::size_t k = begin; k < end; ++k) {
                             const long n = first + static_cast<long>(k);
                             const std::uint8_t* raw = RawRecord(n);
                             const std::size_t i = static_cast<std::size_t>(n - 1);
                             if (raw == nullptr) {
                               rest = true;  // only the slice holding the end sets it
                             } else if (i < isDecoded_.size() && isDecoded_[i]) {
                               out[k] = decoded_[i];
                             } else {
                               core::ReadEntity(raw, out[k]);
                             }
                           }
                         });
  if (!rest) return;
  for (std::size_t k = 0; k < out.size(); ++k) {
    const long n = first + static_cast<long>(k);
    if (RawRecord(n) == nullptr) out[k] = Record(n);
  }
}

bool RecordStore::WriteRecords(long first, const std::vector<core::EntityRecord>& records) {
  if (length_ != core::kEntityRecordSize) return false;
  if (!IsOpen() || first < 1) return false;
  if (records.empty()) return true;
  const std::size_t at = static_cast<std::size_t>(first - 1) * length_;
  const std::size_t size = records.size() * core::kEntityRecordSize;
  if (at == bytes_.size() && at % length_ == 0) {
    // Records added at the end are encoded in place in the held bytes and
    // written from there.
    // The codec writes every byte of a record, so the new room is not
    // cleared first.
    const bool boxesCurrent = BoxesCurrent();
    bytes_.resize(at + size);
    Forget(first, static_cast<long>(records.size()));
    EncodeRecords(records, bytes_.data() + at);
    ++changes_;
    marked_ += MarkedIn(at, at + size);
    if (!file_.WriteAt(static_cast<long long>(at), bytes_.data() + at, size)) {
      // What the failed write added is cut off again.
      file_.Resize(static_cast<long long>(at));
      Reload();
      return false;
    }
    NoteWritten(at, at + size);
    RefreshBoxes(boxesCurrent, at, at + size);
    identity_.Size = static_cast<long long>(bytes_.size());
    return true;
  }
  std::vector<std::uint8_t> bytes(size, 0);
  EncodeRecords(records, bytes.data());
  return PutBytes(first, bytes.data(), bytes.size());
}

}  // namespace workfiles
