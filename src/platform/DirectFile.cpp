#include "platform/DirectFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

FileIdentity IdentityOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<long long>(st.st_size)};
}

}  // namespace

FileIdentity IdentityOfPath(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return IdentityOf(st);
}

DirectFile::~DirectFile() { Close(); }

bool DirectFile::Open(const std::string& hostPath) {
  Close();
  fd_ = ::open(hostPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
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

long long DirectFile::ReadAt(long long offset, std::uint8_t* data, std::size_t size) {
  if (fd_ < 0 || offset < 0) return -1;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::pread(fd_, data + done, size - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<long long>(done);
}

int DirectFile::LinkCount() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
  return static_cast<int>(st.st_nlink);
}

bool DirectFile::WriteAt(long long offset, const std::uint8_t* data, std::size_t size) {
  if (fd_ < 0 || offset < 0) return false;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = ::pwrite(fd_, data + done, size - done, static_cast<off_t>(offset + done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

bool DirectFile::Reserve(long long size) {
  if (fd_ < 0 || size <= 0) return false;
  return ::fallocate(fd_, 0, 0, static_cast<off_t>(size)) == 0;
}

bool DirectFile::Resize(long long size) {
  if (fd_ < 0 || size < 0) return false;
  return ::ftruncate(fd_, static_cast<off_t>(size)) == 0;
}

FileIdentity DirectFile::Identity() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return {};
  return IdentityOf(st);
}

}  // namespace platform
