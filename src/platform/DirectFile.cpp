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

int LinkCountOfPath(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return static_cast<int>(st.st_nlink);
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

int DirectFile::LinkCount() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
  return static_cast<int>(st.st_nlink);
}

bool DirectFile::WriteAt(long long offset, const std::uint8_t* data, std::size_t size) {
  if (fd_ < 0 || offset < 0) return false;
  if (detail::WriteFails("write", fd_)) return false;
  return WriteAll(fd_, offset, data, size);
}

bool DirectFile::Resize(long long size) {
  if (fd_ < 0 || size < 0) return false;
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
