#include "TestSupport.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Files.h"

namespace testsupport {

TempFolder::TempFolder() : TempFolder(std::filesystem::temp_directory_path()) {}

TempFolder::TempFolder(const std::filesystem::path& base) {
  static std::atomic<int> counter{0};
  std::random_device rd;
  for (;;) {
    auto name = "strovane-test-" + std::to_string(::getpid()) + "-" +
                std::to_string(counter++) + "-" + std::to_string(rd() % 100000);
    path_ = base / name;
    if (std::filesystem::create_directory(path_)) break;
  }
}

TempFolder::~TempFolder() {
  // No replacement the program asked for is made after the folder goes.
  platform::WaitForFilesReplacedLater();
  // The program removes the files it sets aside on a thread of its own, so
  // a file can go while the folder is being emptied (the removal then stops
  // at it): the folder is emptied again until it is gone, a bounded number
  // of times.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    if (!std::filesystem::exists(path_, ec) && !ec) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::string TempFolder::file(const std::string& name) const {
  return (path_ / name).string();
}

std::filesystem::path FolderOnAnotherFileSystem() {
  const std::filesystem::path shm = "/dev/shm";
  struct stat here {}, there {};
  if (::stat(std::filesystem::temp_directory_path().c_str(), &here) != 0 || ::stat(shm.c_str(), &there) != 0 ||
      !S_ISDIR(there.st_mode) || here.st_dev == there.st_dev || ::access(shm.c_str(), W_OK) != 0)
    return {};
  return shm;
}

std::filesystem::path SourceDir() {
#ifdef STROVANE_SOURCE_DIR
  return std::filesystem::path(STROVANE_SOURCE_DIR);
#else
  return std::filesystem::current_path();
#endif
}

void WriteTextFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  // A file the program replaces after its command returned (the last
  // file's list) is read as the program reads it: once replaced.
  platform::WaitForFilesReplacedLater();
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

int LinkCountOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return static_cast<int>(st.st_nlink);
}

std::string PicturePath(const std::filesystem::path& folder, const std::string& name) {
  const char* kept = std::getenv("STROVANE_PICTURES");
  const std::filesystem::path where = kept != nullptr && *kept != '\0' ? std::filesystem::path(kept) : folder;
  return (where / name).string();
}

std::string PixelDifference(const std::vector<std::uint32_t>& got, const std::vector<std::uint32_t>& want, int width) {
  if (got.size() != want.size())
    return "pictures of " + std::to_string(got.size()) + " and " + std::to_string(want.size()) + " pixels";
  std::size_t differ = 0, first = 0;
  for (std::size_t k = got.size(); k-- > 0;)
    if (got[k] != want[k]) {
      differ++;
      first = k;
    }
  if (differ == 0) return {};
  const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 1;
  char text[160];
  std::snprintf(text, sizeof text, "%zu pixels differ, the first at (%zu, %zu): %06X where %06X is due", differ,
                first % w, first / w, static_cast<unsigned>(got[first]), static_cast<unsigned>(want[first]));
  return text;
}

}  // namespace testsupport
