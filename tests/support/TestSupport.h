#pragma once
// Helpers shared by the tests of every subsystem.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// A fresh empty folder under the system's temporary folder (or under
// `under`), removed when the object goes out of scope.
class TempFolder {
 public:
  TempFolder();
  explicit TempFolder(const std::filesystem::path& under);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of a file in the folder, as a string.
  std::string file(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// A folder on another file system than the system's temporary folder
// (where no hard link to a file there can be made), to make a TempFolder
// under; empty when the machine has none.
std::filesystem::path FolderOnAnotherFileSystem();

// The checkout's root folder (where CMakeLists.txt lies).
std::filesystem::path SourceDir();

// Writes a text file with the given content, byte for byte.
void WriteTextFile(const std::filesystem::path& path, const std::string& content);
// Reads a whole file, byte for byte; empty when it does not exist.
std::string ReadWholeFile(const std::filesystem::path& path);
// How many names the file at a host path has on disk; 0 when there is none.
int LinkCountOf(const std::string& path);

// Where a test writes a picture drawn to be looked at: `name` in `folder`
// (the test's own temporary folder), or in the folder STROVANE_PICTURES
// names when it is set, where it stays after the run. Never the folder the
// tests run in.
std::string PicturePath(const std::filesystem::path& folder, const std::string& name);

// How a picture of `width` pixels a row (its pixels as 0xRRGGBB, row by
// row) differs from the one wanted: empty when they are alike pixel for
// pixel, else how many pixels differ and where the first one lies, with
// its colour in each.
std::string PixelDifference(const std::vector<std::uint32_t>& got, const std::vector<std::uint32_t>& want, int width);

}  // namespace testsupport
