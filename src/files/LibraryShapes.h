#pragma once
// The custom shapes and stored associative toolings a drawing names that
// this machine's shape library lacks. A load and an Add Part tell them once,
// by name with how many of the drawing's shapes name each; the drawing's
// records stay as they are. Only what the library holds is looked at:
// nothing is created in it.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class RecordFile;
}

struct MissingLibraryShapes {
  // Names in the order first met, each with its count.
  std::vector<std::pair<std::string, std::uint64_t>> Shapes;    // custom shapes without their drawing
  std::vector<std::pair<std::string, std::uint64_t>> Toolings;  // stored toolings without their files
  bool Empty() const { return Shapes.empty() && Toolings.empty(); }
};

// What records 2 to `last` of the drawing file name and the library lacks,
// at the current material's level. Nothing without the shape library.
MissingLibraryShapes FindMissingLibraryShapes(platform::RecordFile& file, std::int32_t last);

// "Shapes Missing From The Shape Library: Tri60 (2)", then the toolings'
// line; empty when nothing is missing.
std::string MissingLibraryShapesText(const MissingLibraryShapes& missing);

// Tells what is missing in one warning; nothing when nothing is.
void TellMissingLibraryShapes(const MissingLibraryShapes& missing);
