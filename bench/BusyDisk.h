#pragma once
// Another program writing to the disk while a benchmark runs: a thread
// that fills a large file of its own in 1 MB blocks, pushes it to the disk
// every 32 MB, deletes it and starts again, so the file system keeps
// writing and giving freed blocks back. It stops by itself after
// `limitSeconds`, when it is destroyed, when a write fails, and before its
// file would leave less than 2 GB free on the disk; its file lies in a
// folder of its own under the temporary folder, removed at the end.

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "OwnFolder.h"

namespace bench {

class BusyDisk {
 public:
  explicit BusyDisk(double limitSeconds = 120.0, long long fileBytes = 256LL << 20)
      : dir_(OwnFolder("strovane_bench_busy_disk")) {
    std::filesystem::create_directories(dir_);
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(limitSeconds));
    thread_ = std::thread([this, deadline, fileBytes] { Run(deadline, fileBytes); });
  }
  ~BusyDisk() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  BusyDisk(const BusyDisk&) = delete;
  BusyDisk& operator=(const BusyDisk&) = delete;

  // The files filled and deleted so far.
  long Rounds() const { return rounds_.load(); }

 private:
  void Run(std::chrono::steady_clock::time_point deadline, long long fileBytes) {
    const std::vector<char> block(1 << 20, 'x');
    const std::string path = (dir_ / "fill.bin").string();
    while (!stop_ && std::chrono::steady_clock::now() < deadline) {
      struct statvfs disk {};
      if (::statvfs(dir_.c_str(), &disk) != 0 ||
          static_cast<long long>(disk.f_bavail) * static_cast<long long>(disk.f_frsize) < fileBytes + (2LL << 30))
        return;
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0) return;
      for (long long written = 0; written < fileBytes && !stop_ && std::chrono::steady_clock::now() < deadline;) {
        if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) break;
        written += static_cast<long long>(block.size());
        if (written % (32LL << 20) == 0) ::fdatasync(fd);
      }
      ::close(fd);
      ::unlink(path.c_str());
      ++rounds_;
    }
  }

  std::filesystem::path dir_;
  std::atomic<bool> stop_{false};
  std::atomic<long> rounds_{0};
  std::thread thread_;
};

}  // namespace bench
