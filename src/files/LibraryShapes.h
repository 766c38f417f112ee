#pragma once
// The custom shapes and stored associative toolings a drawing names that
// this machine's shape library lacks, and the part drawings its multi-part
// groups name that the job folders lack. A load and an Add Part tell them
// once, by name with how many of the drawing's records name each; the
// drawing's records stay as they are. Only what the library and the job
// folders hold is looked at: nothing is created in them.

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
  std::vector<std::pair<std::string, std::uint64_t>> Parts;     // multi-part groups' parts without a drawing
  bool Empty() const { return Shapes.empty() && Toolings.empty() && Parts.empty(); }
};

// A multi-part group's Text resolved below the jobs root and machine
// folder: the trimmed relative path and the full stem. False when the path
// is empty or leads out of the folder (an absolute path, a drive, a ".."
// part): such a part counts as missing.
bool ResolvePartPath(const std::string& text, std::string& relative, std::string& stem);
// True when the part drawing stem + ".drw" exists.
bool PartDrawingExists(const std::string& stem);

// What records 2 to `last` of the drawing file name and the library lacks,
// at the current material's level. Nothing without the shape library.
MissingLibraryShapes FindMissingLibraryShapes(platform::RecordFile& file, std::int32_t last);

// "Shapes Missing From The Shape Library: Tri60 (2)", then the toolings'
// line and the part drawings' ("Part Drawings Missing From The Job Folders:
// DPART (1)"); empty when nothing is missing.
std::string MissingLibraryShapesText(const MissingLibraryShapes& missing);

// Tells what is missing in one warning; nothing when nothing is.
void TellMissingLibraryShapes(const MissingLibraryShapes& missing);
