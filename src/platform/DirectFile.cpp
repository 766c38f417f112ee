#include "platform/DirectFile.h"

#include <fcntl.h>
#include <linux/falloc.h>
#include <pthread.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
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

bool IsOwnWritableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & S_IWUSR) != 0;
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

namespace {
// Written to by the signal the system sends when a writer knocks at a file
// whose writers are held off; an eventfd, as write is safe in a signal
// handler.
int writerKnock = -1;
void KnockedAt(int) {
  const std::uint64_t one = 1;
  if (writerKnock >= 0) (void)!::write(writerKnock, &one, sizeof one);
}
void ListenForKnocks() {
  static std::once_flag once;
  std::call_once(once, [] {
    writerKnock = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    struct sigaction action {};
    action.sa_handler = KnockedAt;
    sigemptyset(&action.sa_mask);
    // Calls cut short by the signal (reads and waits of other threads) go
    // on as if none had come.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGIO, &action, nullptr);
  });
}
}  // namespace

int WriterKnockHandle() {
  ListenForKnocks();
  return writerKnock;
}

void ClearWriterKnock() {
  ListenForKnocks();
  std::uint64_t count = 0;
  while (::read(writerKnock, &count, sizeof count) > 0) {
  }
}

GoOrKnock::GoOrKnock() : go_(::eventfd(0, EFD_CLOEXEC)) { ListenForKnocks(); }

GoOrKnock::~GoOrKnock() {
  if (go_ >= 0) ::close(go_);
}

void GoOrKnock::Go() {
  const std::uint64_t one = 1;
  if (go_ >= 0) (void)!::write(go_, &one, sizeof one);
}

void GoOrKnock::Wait() {
  // Without the handles there is nothing to wait on: the caller goes on.
  if (go_ < 0 || writerKnock < 0) return;
  pollfd ends[2] = {{go_, POLLIN, 0}, {writerKnock, POLLIN, 0}};
  while (::poll(ends, 2, -1) < 0 && errno == EINTR) {
  }
}

bool DirectFile::HoldOffWriters() {
  if (fd_ < 0) return false;
  // The signal's default would end the program: it is heard before any
  // lease is asked for.
  ListenForKnocks();
  if (writerKnock < 0) return false;
  const int mode = ::fcntl(fd_, F_GETFL);
  if (mode < 0 || (mode & O_ACCMODE) != O_RDONLY) return false;
  return ::fcntl(fd_, F_SETLEASE, F_RDLCK) == 0;
}

void DirectFile::LetWritersIn() {
  if (fd_ >= 0) (void)::fcntl(fd_, F_SETLEASE, F_UNLCK);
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

struct FileCopyAside::Job {
  DirectFile From;
  std::thread Thread;
  bool Ok = false;  // read once Thread is joined
  std::atomic<bool> Done{false};  // set by the copy as it ends
};

namespace {

// The threads of the copies made aside that have not been joined yet. A
// child process (a test's kill part-way) gets none of them: each ends
// before a fork, so that none is stopped in the child anywhere in its work
// (a memory allocator's lock held would be held there for good).
struct CopiesAside {
  std::mutex Lock;
  std::vector<std::thread*> Threads;
};

void JoinCopiesAside();

CopiesAside& Copies() {
  static CopiesAside* copies = [] {
    auto* c = new CopiesAside;  // never destroyed: a copy may run as the program ends
    ::pthread_atfork(JoinCopiesAside, nullptr, nullptr);
    return c;
  }();
  return *copies;
}

void JoinCopiesAside() {
  CopiesAside& copies = Copies();
  const std::lock_guard<std::mutex> lock(copies.Lock);
  for (std::thread* t : copies.Threads)
    if (t->joinable()) t->join();
}

}  // namespace

FileCopyAside::FileCopyAside(const std::string& sourceHostPath, const std::string& targetHostPath, long long size)
    : job_(new Job), target_(targetHostPath) {
  // The file is opened here, so that the copy is of the file there now.
  if (size < 0 || !job_->From.OpenForReading(sourceHostPath)) return;
  source_ = job_->From.Identity();
  source_.Size = size;
  Job* job = job_.get();
  const auto copy = [job, target = target_, size] {
    detail::writesUncounted = true;
    DirectFile to;
    bool ok = DeleteFile(target) && to.Open(target);
    ok = ok && job->From.CopyTo(to, size);
    job->Ok = ok;
    job->Done.store(true, std::memory_order_release);
  };
  CopiesAside& copies = Copies();
  const std::lock_guard<std::mutex> lock(copies.Lock);
  try {
    job_->Thread = std::thread(copy);
    copies.Threads.push_back(&job_->Thread);
  } catch (const std::system_error&) {
    // No thread to be had: no copy, which whoever waits makes.
  }
}

FileCopyAside::~FileCopyAside() {
  Wait();
  CopiesAside& copies = Copies();
  const std::lock_guard<std::mutex> lock(copies.Lock);
  std::erase(copies.Threads, &job_->Thread);
}

bool FileCopyAside::Ended() const {
  return !job_->Thread.joinable() || job_->Done.load(std::memory_order_acquire);
}

bool FileCopyAside::Wait() {
  CopiesAside& copies = Copies();
  const std::lock_guard<std::mutex> lock(copies.Lock);
  if (job_->Thread.joinable()) job_->Thread.join();
  return job_->Ok;
}

}  // namespace platform
