#include "platform/DirectFile.h"

#include <fcntl.h>
#include <linux/falloc.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/Files.h"
#include "platform/Slices.h"
#include "platform/detail/WriteFault.h"

namespace platform {

namespace {

FileIdentity IdentityOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<long long>(st.st_size)};
}

FileVersion VersionOf(const struct stat& st) {
  FileVersion version;
  version.Identity = IdentityOf(st);
  version.ModifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  version.ChangedNs = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
  return version;
}

}  // namespace

FileIdentity IdentityOfPath(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return IdentityOf(st);
}

FileVersion VersionOfPath(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return VersionOf(st);
}

DirectFile::~DirectFile() { Close(); }

bool DirectFile::Open(const std::string& hostPath) {
  Close();
  fd_ = ::open(hostPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  return fd_ >= 0;
}

bool DirectFile::OpenForReading(const std::string& hostPath) {
  Close();
  fd_ = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  return fd_ >= 0;
}

void DirectFile::Close() {
  if (copy_) copy_->Finish();
  CloseLeavingCopy();
}

void DirectFile::CloseLeavingCopy() {
  copy_.reset();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool DirectFile::ReadAll(std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  if (fd_ < 0) return false;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return false;
  bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // the file got shorter meanwhile: keep what is there
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return true;
}

long long DirectFile::Size() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  return static_cast<long long>(st.st_size);
}

namespace {

// Reads of at least this many bytes are spread over threads, each reading
// a slice of its own: the kernel hands a read call its bytes page by page,
// and several calls at once take a fraction of the time of one. They are
// read calls, never a mapping of the file: a file another writer cuts
// meanwhile then reads short, where a mapping would end the program on
// its first page past the new end.
constexpr std::size_t kSlicedRead = std::size_t{1} << 20;

// Reads up to `size` bytes at `offset` with as many read calls as it
// takes; the number read (fewer at the end of the file), -1 on failure.
long long ReadWhole(int fd, long long offset, std::uint8_t* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::pread(fd, data + done, size - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<long long>(done);
}

// The same in slices read on several threads. The bytes read are those up
// to the first slice that read short or failed: what follows a slice cut
// short is not taken, so the count names bytes the file held one after
// another from `offset`.
long long SlicedRead(int fd, long long offset, std::uint8_t* data, std::size_t size) {
  const unsigned threads = SliceThreadCount(size, 0, kSlicedRead * 4);
  if (threads <= 1) return ReadWhole(fd, offset, data, size);
  std::vector<long long> got(threads, 0);
  std::vector<std::size_t> first(threads, 0), wanted(threads, 0);
  std::atomic<unsigned> next{0};
  ForEachSlice(size, threads, [&](std::size_t begin, std::size_t end) {
    const unsigned k = next.fetch_add(1);
    first[k] = begin;
    wanted[k] = end - begin;
    got[k] = ReadWhole(fd, offset + static_cast<long long>(begin), data + begin, end - begin);
  });
  const unsigned slices = next.load();
  std::vector<unsigned> order(slices);
  for (unsigned k = 0; k < slices; ++k) order[k] = k;
  std::sort(order.begin(), order.end(), [&](unsigned a, unsigned b) { return first[a] < first[b]; });
  long long done = 0;
  for (const unsigned k : order) {
    if (got[k] < 0) return done == 0 ? -1 : done;
    done += got[k];
    if (static_cast<std::size_t>(got[k]) < wanted[k]) break;
  }
  return done;
}

}  // namespace

namespace {

// Writes all `size` bytes at `offset`; false when the system wrote fewer.
bool WriteAll(int fd, long long offset, const std::uint8_t* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = ::pwrite(fd, data + done, size - done, static_cast<off_t>(offset + done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

}  // namespace

long long DirectFile::ReadAt(long long offset, std::uint8_t* data, std::size_t size) {
  if (fd_ < 0 || offset < 0) return -1;
  return size >= kSlicedRead ? SlicedRead(fd_, offset, data, size) : ReadWhole(fd_, offset, data, size);
}

FileView& FileView::operator=(FileView&& o) noexcept {
  if (this != &o) {
    Drop();
    map_ = o.map_;
    mapSize_ = o.mapSize_;
    data_ = o.data_;
    size_ = o.size_;
    o.map_ = nullptr;
    o.mapSize_ = o.size_ = 0;
    o.data_ = nullptr;
  }
  return *this;
}

void FileView::Drop() {
  if (map_ != nullptr) ::munmap(map_, mapSize_);
  map_ = nullptr;
  mapSize_ = size_ = 0;
  data_ = nullptr;
}

FileView DirectFile::View(long long offset, std::size_t size) const {
  FileView view;
  struct stat st {};
  if (fd_ < 0 || offset < 0 || size == 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return view;
  if (offset >= st.st_size) return view;
  const std::size_t count = static_cast<std::size_t>(std::min<long long>(static_cast<long long>(size), st.st_size - offset));
  static const long long page = std::max(4096L, ::sysconf(_SC_PAGESIZE));
  const long long start = offset / page * page;
  const std::size_t lead = static_cast<std::size_t>(offset - start);
  void* map = ::mmap(nullptr, lead + count, PROT_READ, MAP_SHARED, fd_, static_cast<off_t>(start));
  if (map == MAP_FAILED) return view;
  view.map_ = map;
  view.mapSize_ = lead + count;
  view.data_ = static_cast<const std::uint8_t*>(map) + lead;
  view.size_ = count;
  return view;
}

bool DirectFile::SyncData() { return fd_ >= 0 && SyncOpenFile(fd_); }

bool DirectFile::WriteAt(long long offset, const std::uint8_t* data, std::size_t size) {
  if (fd_ < 0 || offset < 0) return false;
  if (copy_ && !copy_->Before(offset, offset + static_cast<long long>(size))) return false;
  if (detail::WriteFails("write", fd_)) return false;
  return WriteAll(fd_, offset, data, size);
}

bool DirectFile::WriteFlagsAt(long long offset, const std::uint8_t* data, std::size_t size) {
  if (fd_ < 0 || offset < 0) return false;
  if (detail::WriteFails("write", fd_)) return false;
  return WriteAll(fd_, offset, data, size);
}

bool DirectFile::Resize(long long size) {
  if (fd_ < 0 || size < 0) return false;
  if (copy_ && !copy_->Before(size, std::numeric_limits<long long>::max())) return false;
  return ::ftruncate(fd_, static_cast<off_t>(size)) == 0;
}

bool DirectFile::CopyTo(DirectFile& target, long long size) const {
  if (fd_ < 0 || target.fd_ < 0 || size < 0) return false;
  if (detail::WriteFails("copy into", target.fd_)) return false;
  loff_t from = 0, to = 0;
  while (from < size) {
    const ssize_t put = ::copy_file_range(fd_, &from, target.fd_, &to, static_cast<std::size_t>(size - from), 0);
    if (put < 0 && errno == EINTR) continue;
    if (put > 0) continue;  // the offsets moved on
    if (put == 0) return false;  // the file is shorter
    if (errno != ENOSYS && errno != EXDEV && errno != EINVAL && errno != EOPNOTSUPP) return false;
    // No copy inside the system between these files: through a buffer.
    std::vector<std::uint8_t> buffer(std::size_t{1} << 20);
    while (from < size) {
      const std::size_t want = static_cast<std::size_t>(std::min<long long>(size - from, static_cast<long long>(buffer.size())));
      const ssize_t got = ::pread(fd_, buffer.data(), want, static_cast<off_t>(from));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      if (!WriteAll(target.fd_, to, buffer.data(), static_cast<std::size_t>(got))) return false;
      from += got;
      to += got;
    }
  }
  return true;
}

namespace {

// The size of a piece of a standing copy: a write waits for at most the
// copy of one piece the copying thread holds, and the copy of the pieces
// it reaches.
constexpr long long kStandingPiece = 1LL << 20;

// Copies `size` bytes at `offset` from one file to the other, inside the
// system where it can; false when fewer could be copied.
bool CopyRange(int from, int to, long long offset, long long size) {
  loff_t in = offset, out = offset;
  const long long end = offset + size;
  while (in < end) {
    const ssize_t put = ::copy_file_range(from, &in, to, &out, static_cast<std::size_t>(end - in), 0);
    if (put < 0 && errno == EINTR) continue;
    if (put > 0) continue;  // the offsets moved on
    if (put == 0) return false;  // the file is shorter
    if (errno != ENOSYS && errno != EXDEV && errno != EINVAL && errno != EOPNOTSUPP) return false;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(end - in));
    const long long got = ReadWhole(from, in, buffer.data(), buffer.size());
    return got == static_cast<long long>(buffer.size()) && WriteAll(to, in, buffer.data(), buffer.size());
  }
  return true;
}

// The record a standing copy that a later run may finish keeps in a file
// of its own: kRecordHead bytes ("StrvCopy", the size copied, the device
// and inode of the file copied from, the size of a piece, the record
// length and the flag field's offset, each number little-endian), then a
// byte a piece, 1 once the piece is copied.
constexpr char kCopyMagic[8] = {'S', 't', 'r', 'v', 'C', 'o', 'p', 'y'};
constexpr std::size_t kRecordHead = 48;

void PutLE(std::uint8_t* at, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint64_t GetLE(const std::uint8_t* at, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(at[i]) << (8 * i);
  return v;
}

}  // namespace

StandingCopy::StandingCopy(int from, int to, int record, long long size, int recordLength, int flagOffset)
    : from_(from),
      to_(to),
      record_(record),
      size_(size),
      recordLength_(recordLength),
      flagOffset_(flagOffset),
      pieces_(static_cast<std::size_t>((size + kStandingPiece - 1) / kStandingPiece), Piece::Left),
      left_(pieces_.size()) {}

StandingCopy::~StandingCopy() {
  for (const int fd : {from_, to_, record_})
    if (fd >= 0) ::close(fd);
}

bool StandingCopy::CopyPiece(std::size_t k) {
  const long long at = static_cast<long long>(k) * kStandingPiece;
  const long long size = std::min(kStandingPiece, size_ - at);
  if (detail::WriteFails("copy into", to_)) return false;
  if (recordLength_ <= 0) {
    if (!CopyRange(from_, to_, at, size)) return false;
  } else {
    // Through memory, each record's flag field cleared (the header's, the
    // first record's, kept). Each thread has room of its own: the settler
    // and a write may copy two pieces at once.
    static thread_local std::vector<std::uint8_t> room;
    room.resize(static_cast<std::size_t>(kStandingPiece));
    if (ReadWhole(from_, at, room.data(), static_cast<std::size_t>(size)) != size) return false;
    const long long length = recordLength_;
    for (long long record = std::max(1LL, (at - flagOffset_ - 1) / length); record * length + flagOffset_ < at + size;
         ++record)
      for (long long byte = record * length + flagOffset_; byte < record * length + flagOffset_ + 2; ++byte)
        if (byte >= at && byte < at + size) room[static_cast<std::size_t>(byte - at)] = 0;
    if (!WriteAll(to_, at, room.data(), static_cast<std::size_t>(size))) return false;
  }
  // The piece is noted copied only once it is written whole: a run killed
  // before finds it not copied, and its file's bytes there unchanged.
  const std::uint8_t one = 1;
  return record_ < 0 || WriteAll(record_, static_cast<long long>(kRecordHead + k), &one, 1);
}

bool StandingCopy::TakePiece(std::unique_lock<std::mutex>& lock, std::size_t k) {
  for (;;) {
    if (pieces_[k] == Piece::Copied) return true;
    if (pieces_[k] == Piece::Copying) {
      changed_.wait(lock);
      continue;
    }
    if (abandoned_) return false;
    // Copied with the lock let go: a write elsewhere goes on meanwhile, and
    // one that reaches this piece waits for this piece alone.
    pieces_[k] = Piece::Copying;
    lock.unlock();
    const bool copied = CopyPiece(k);
    lock.lock();
    pieces_[k] = copied ? Piece::Copied : Piece::Left;
    if (copied) --left_;
    changed_.notify_all();
    return copied;
  }
}

bool StandingCopy::Before(long long offset, long long end) {
  std::unique_lock<std::mutex> lock(lock_);
  if (left_ == 0 || abandoned_ || offset >= size_) return true;
  const std::size_t last = static_cast<std::size_t>((std::min(end, size_) - 1) / kStandingPiece);
  for (std::size_t k = static_cast<std::size_t>(offset / kStandingPiece); k <= last; ++k)
    if (!TakePiece(lock, k)) return false;
  return true;
}

bool StandingCopy::Finish(bool givingWay) {
  std::unique_lock<std::mutex> lock(lock_);
  for (std::size_t k = 0; k < pieces_.size() && left_ > 0; ++k) {
    if (!givingWay || pieces_[k] != Piece::Left) {
      if (!TakePiece(lock, k)) return false;
      continue;
    }
    // With the lock let go: a write meanwhile copies the pieces it reaches.
    lock.unlock();
    WaitForKeptFilesWrites();
    lock.lock();
    if (!TakePiece(lock, k)) return false;
    // The piece on its way to the disk and waited for, so that the copy's
    // sync has little left to write and none of it lands in a save.
    lock.unlock();
    const long long at = static_cast<long long>(k) * kStandingPiece;
    ::sync_file_range(to_, at, std::min(kStandingPiece, size_ - at),
                      SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
    lock.lock();
  }
  return left_ == 0 && !abandoned_;
}

bool StandingCopy::Whole() {
  const std::lock_guard<std::mutex> lock(lock_);
  return left_ == 0 && !abandoned_;
}

void StandingCopy::Abandon() {
  const std::lock_guard<std::mutex> lock(lock_);
  abandoned_ = true;
}

std::shared_ptr<StandingCopy> DirectFile::BeginStandingCopy(DirectFile& target, long long size, int recordLength,
                                                            int flagOffset, DirectFile* record) {
  if (fd_ < 0 || target.fd_ < 0 || size < 0 || recordLength < 0 || flagOffset < 0 ||
      (recordLength > 0 && flagOffset + 2 > recordLength) || (record != nullptr && record->fd_ < 0))
    return nullptr;
  // A copy begun before is finished first.
  if (copy_) copy_->Finish();
  std::shared_ptr<StandingCopy> copy(new StandingCopy(
      ::fcntl(fd_, F_DUPFD_CLOEXEC, 0), ::fcntl(target.fd_, F_DUPFD_CLOEXEC, 0),
      record != nullptr ? ::fcntl(record->fd_, F_DUPFD_CLOEXEC, 0) : -1, size, recordLength, flagOffset));
  if (copy->from_ < 0 || copy->to_ < 0 || (record != nullptr && copy->record_ < 0) || ::ftruncate(copy->to_, 0) != 0)
    return nullptr;  // its files are closed with it
  if (record != nullptr) {
    // The record of the pieces, none copied yet.
    std::vector<std::uint8_t> bytes(kRecordHead + copy->pieces_.size(), 0);
    const FileIdentity source = Identity();
    std::memcpy(bytes.data(), kCopyMagic, sizeof kCopyMagic);
    PutLE(bytes.data() + 8, static_cast<std::uint64_t>(size), 8);
    PutLE(bytes.data() + 16, source.Device, 8);
    PutLE(bytes.data() + 24, source.Inode, 8);
    PutLE(bytes.data() + 32, static_cast<std::uint64_t>(kStandingPiece), 8);
    PutLE(bytes.data() + 40, static_cast<std::uint64_t>(recordLength), 4);
    PutLE(bytes.data() + 44, static_cast<std::uint64_t>(flagOffset), 4);
    if (::ftruncate(copy->record_, 0) != 0 || detail::WriteFails("copy into", copy->record_) ||
        !WriteAll(copy->record_, 0, bytes.data(), bytes.size()))
      return nullptr;
  }
  copy_ = copy;
  return copy_;
}

bool FinishStoppedCopy(const std::string& copyPath, const std::string& recordPath, const std::string& fromPath) {
  std::string record;
  if (!ReadFileBytes(recordPath, record) || record.size() < kRecordHead) return false;
  const auto* head = reinterpret_cast<const std::uint8_t*>(record.data());
  const long long size = static_cast<long long>(GetLE(head + 8, 8));
  const int recordLength = static_cast<int>(GetLE(head + 40, 4));
  const int flagOffset = static_cast<int>(GetLE(head + 44, 4));
  // Only a record this build writes, whole, is taken.
  if (std::memcmp(head, kCopyMagic, sizeof kCopyMagic) != 0 || size < 0 ||
      GetLE(head + 32, 8) != static_cast<std::uint64_t>(kStandingPiece) ||
      record.size() != kRecordHead + static_cast<std::size_t>((size + kStandingPiece - 1) / kStandingPiece) ||
      recordLength < 0 || flagOffset < 0 || (recordLength > 0 && flagOffset + 2 > recordLength))
    return false;
  const int from = ::open(fromPath.c_str(), O_RDONLY | O_CLOEXEC);
  const int to = ::open(copyPath.c_str(), O_RDWR | O_CLOEXEC);
  StandingCopy copy(from, to, -1, size, recordLength, flagOffset);
  struct stat st {};
  if (from < 0 || to < 0 || ::fstat(from, &st) != 0 || static_cast<std::uint64_t>(st.st_dev) != GetLE(head + 16, 8) ||
      static_cast<std::uint64_t>(st.st_ino) != GetLE(head + 24, 8))
    return false;
  // The pieces not copied are those the file copied from has not written
  // over since: they are copied from it now.
  for (std::size_t k = 0; k < copy.pieces_.size(); ++k)
    if (head[kRecordHead + k] == 1) {
      copy.pieces_[k] = StandingCopy::Piece::Copied;
      --copy.left_;
    }
  return copy.Finish() && ::ftruncate(to, static_cast<off_t>(size)) == 0;
}

FileIdentity DirectFile::Identity() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return {};
  return IdentityOf(st);
}

FileVersion DirectFile::Version() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return {};
  return VersionOf(st);
}

}  // namespace platform
