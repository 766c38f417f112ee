#pragma once
// Makes a file or a folder one that this user may only read, and gives it
// back at the end: mode 0444 (a folder 0555) for a user, the immutable flag
// for root, whom modes do not stop. An immutable folder takes no new name
// and loses none; an immutable file opens for reading only.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace testsupport {

class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const std::string& path) : path_(path) {
    struct stat status {};
    folder_ = stat(path_.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    if (geteuid() != 0) {
      ok_ = chmod(path_.c_str(), folder_ ? 0555 : 0444) == 0;
      return;
    }
    ok_ = SetImmutable(true);
  }
  ~ReadOnlyFile() {
    if (!ok_) return;
    if (geteuid() != 0) chmod(path_.c_str(), folder_ ? 0755 : 0644);
    else SetImmutable(false);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  // False when this file system cannot make the path read-only for this user.
  bool Ok() const { return ok_; }

 private:
  bool SetImmutable(bool on) {
    const int fd = open(path_.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
  }
  std::string path_;
  bool folder_ = false;
  bool ok_ = false;
};

}  // namespace testsupport
