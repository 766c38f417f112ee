#include "workfiles/RecordStore.h"

#include <algorithm>
#include <cstring>

namespace workfiles {

namespace {

std::vector<std::uint8_t> ZeroRecord() { return std::vector<std::uint8_t>(core::kEntityRecordSize, 0); }

}  // namespace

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
  bytes_.clear();
  bytes_.shrink_to_fit();
  decoded_.clear();
  decoded_.shrink_to_fit();
  isDecoded_.clear();
  identity_ = {};
}

bool RecordStore::Reload() {
  decoded_.clear();
  isDecoded_.clear();
  if (!file_.IsOpen()) {
    bytes_.clear();
    return false;
  }
  const bool ok = file_.ReadAll(bytes_);
  identity_ = file_.Identity();
  identity_.Size = static_cast<long long>(bytes_.size());
  return ok;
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

void RecordStore::Forget(long first, long count) {
  const long end = std::min<long>(first - 1 + count, static_cast<long>(isDecoded_.size()));
  for (long i = std::max(0L, first - 1); i < end; ++i) isDecoded_[static_cast<std::size_t>(i)] = 0;
}

bool RecordStore::WriteThrough(std::size_t at, const std::uint8_t* data, std::size_t size) {
  if (!file_.IsOpen()) return false;
  if (at > bytes_.size()) {
    // The gap is filled with zeros in the same write as the data.
    std::vector<std::uint8_t> block(at - bytes_.size() + size, 0);
    std::memcpy(block.data() + (at - bytes_.size()), data, size);
    const std::size_t from = bytes_.size();
    if (!file_.WriteAt(static_cast<long long>(from), block.data(), block.size())) {
      Reload();  // the file may hold part of it: hold what it holds
      return false;
    }
    bytes_.insert(bytes_.end(), block.begin(), block.end());
  } else {
    if (!file_.WriteAt(static_cast<long long>(at), data, size)) {
      Reload();
      return false;
    }
    if (at + size > bytes_.size()) bytes_.resize(at + size);
    std::memcpy(bytes_.data() + at, data, size);
  }
  identity_.Size = static_cast<long long>(bytes_.size());
  return true;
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
  std::vector<std::uint8_t> record(bytes);
  record.resize(static_cast<std::size_t>(length_), 0);
  // Records between the end and n are whole zero records; a part record at
  // the end is written over from its start.
  const std::size_t at = static_cast<std::size_t>(n - 1) * length_;
  const std::size_t whole = static_cast<std::size_t>(RecordCount()) * length_;
  if (at > whole && whole < bytes_.size()) bytes_.resize(whole);
  Forget(n, 1);
  return WriteThrough(at, record.data(), record.size());
}

bool RecordStore::PutRange(long first, const std::vector<std::uint8_t>& bytes) {
  if (!IsOpen() || first < 1 || length_ <= 0 || bytes.size() % length_ != 0) return false;
  if (bytes.empty()) return true;
  const std::size_t at = static_cast<std::size_t>(first - 1) * length_;
  const std::size_t whole = static_cast<std::size_t>(RecordCount()) * length_;
  if (at > whole && whole < bytes_.size()) bytes_.resize(whole);
  Forget(first, static_cast<long>(bytes.size() / length_));
  return WriteThrough(at, bytes.data(), bytes.size());
}

bool RecordStore::Truncate(long n) {
  if (!IsOpen() || n < 0) return false;
  const std::size_t size = static_cast<std::size_t>(n) * length_;
  if (!file_.Resize(static_cast<long long>(size))) return false;
  bytes_.resize(size, 0);
  if (isDecoded_.size() > static_cast<std::size_t>(n)) {
    isDecoded_.resize(static_cast<std::size_t>(n));
    decoded_.resize(static_cast<std::size_t>(n));
  }
  identity_.Size = static_cast<long long>(bytes_.size());
  return true;
}

const core::EntityRecord& RecordStore::Record(long n) {
  if (n < 1 || length_ != core::kEntityRecordSize) return zero_;
  const std::size_t at = static_cast<std::size_t>(n - 1) * length_;
  if (at >= bytes_.size()) return zero_;
  const std::size_t i = static_cast<std::size_t>(n - 1);
  if (i >= decoded_.size()) {
    const std::size_t count = (bytes_.size() + length_ - 1) / length_;
    decoded_.resize(count);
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

bool RecordStore::WriteRecord(long n, const core::EntityRecord& record) {
  if (length_ != core::kEntityRecordSize) return false;
  std::vector<std::uint8_t> bytes = ZeroRecord();
  core::WriteEntity(record, bytes.data());
  return Put(n, bytes);
}

void RecordStore::ReadRecords(long first, long count, std::vector<core::EntityRecord>& out) {
  out.clear();
  out.reserve(static_cast<std::size_t>(std::max(0L, count)));
  for (long i = 0; i < count; ++i) out.push_back(Record(first + i));
}

bool RecordStore::WriteRecords(long first, const std::vector<core::EntityRecord>& records) {
  if (length_ != core::kEntityRecordSize) return false;
  std::vector<std::uint8_t> bytes(records.size() * core::kEntityRecordSize, 0);
  for (std::size_t i = 0; i < records.size(); ++i)
    core::WriteEntity(records[i], bytes.data() + i * core::kEntityRecordSize);
  return PutRange(first, bytes);
}

}  // namespace workfiles
