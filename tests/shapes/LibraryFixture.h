#pragma once
// A shape library in a temporary folder: the program folder (scratch
// files), the machine's library root with its fixed shape folders, and the
// shape library's links installed.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/EntityRecord.h"

namespace shapestest {

class LibraryFixture : public ::testing::Test {
 protected:
  void SetUp() override;

  // A path below the temporary folder, "/" separated.
  std::string Under(const std::string& relative) const;
  // The library root (ending in "\"), as the machine loading sets it.
  std::string Root() const;
  bool Exists(const std::string& path) const;
  std::string Read(const std::string& path) const;
  void Write(const std::string& path, const std::string& bytes) const;
  // Every file below the temporary folder, relative and "/" separated.
  std::vector<std::string> AllFiles() const;

  testsupport::TempFolder folder;
};

// The machine's shape library under `root` (a host folder ending in "/"):
// its custom and undefined shape folders made, the library's folders
// forgotten and its links installed, for the first quadrant.
void UseShapeLibraryUnder(const std::string& root);

// A shape search set up as the shape commands find it: the shape drawing
// file in the program folder, the machine's shape library under `root` (as
// above), shape tolerance 0.1, angle tolerance 0.2, chain tolerance 0.1,
// a sheet of 1000 x 500 and the job "PANEL".
void UseShapeSearchUnder(const std::string& root);

// A shape record: type, Params(1) to (3), compensation side.
core::EntityRecord Shape(std::int16_t type, float p1, float p2 = 0, float p3 = 0, std::int16_t side = 0);
// A tooling block on a station type.
core::ToolingBlock Tool(const char* letter, std::int16_t stationType, float s1 = 10, float s2 = 0, float s4 = 0);
// The associative tooling block of index n.
core::ToolingBlock Associative(std::int16_t n);
// A header of a library drawing.
core::EntityRecord LibraryHeader();
// Writes a drawing file of the header and the records (RecordCount set).
void WriteDrawing(const std::string& path, const std::vector<core::EntityRecord>& records,
                  core::EntityRecord header = LibraryHeader());
// Records 2 on of a drawing file.
std::vector<core::EntityRecord> ReadDrawing(const std::string& path);
core::EntityRecord ReadHeader(const std::string& path);

}  // namespace shapestest
