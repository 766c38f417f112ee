#include "workfiles/RecordStore.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/EntityRecord.h"
#include "platform/Files.h"

namespace workfiles {

namespace {

std::vector<std::uint8_t> ZeroRecord() { return std::vector<std::uint8_t>(core::kEntityRecordSize, 0); }

}  // namespace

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

void RecordStore::Close() { CloseFile(/*finishCopy=*/true); }

void RecordStore::CloseLeavingCopy() { CloseFile(/*finishCopy=*/false); }

void RecordStore::CloseFile(bool finishCopy) {
  WaitForMarkFlagWrites();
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
  if (finishCopy)
    file_.Close();
  else
    file_.CloseLeavingCopy();
  // The room of the decoded records is kept (each marked not decoded): a
  // work file is mostly closed only to be opened again (an undo, a load),
  // and making fresh records costs more than decoding into those there are.
  size_ = 0;
  isDecoded_.clear();
  boxes_.Clear();
  blockCount_ = 0;
  identity_ = {};
}

bool RecordStore::Reload() {
  WaitForMarkFlagWrites();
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
  WaitForMarkFlagWrites();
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

std::shared_ptr<platform::StandingCopy> RecordStore::BeginStandingCopy(platform::DirectFile& target,
                                                                        platform::DirectFile& record) {
  WaitForMarkFlagWrites();
  if (!file_.IsOpen()) return nullptr;
  return length_ == core::kEntityRecordSize
             ? file_.BeginStandingCopy(target, static_cast<long long>(size_), length_, kMarkFlagOffset, &record)
             : file_.BeginStandingCopy(target, static_cast<long long>(size_), 0, 0, &record);
}

void RecordStore::SwapDecodedRoom(RecordRoom& room) {
  WaitForMarkFlagWrites();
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
  WaitForMarkFlagWrites();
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
  WaitForMarkFlagWrites();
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
  WaitForMarkFlagWrites();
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

}  // namespace workfiles
