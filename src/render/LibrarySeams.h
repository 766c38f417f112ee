#pragma once
// Entry points of the shape library that drawing a library shape calls but
// that the shape library builds later: the angle a tooling was stored at,
// and turning a drawing file. Each does the least until its subsystem
// lands, as LibrarySeams.cpp says; the subsystem then takes the definition
// over and the line here goes.

#include <cstdint>
#include <functional>
#include <string>

namespace pending {

// A field of the newest entry with the index in a Tooling.lkp list: 1 the
// description, 2 the index, 3 the angle, 4 the symmetry, 5 the date.
std::string GetToolingEntryField(const std::string& listPath, std::int16_t index, std::int16_t field);
// Turns every record of a drawing file about the origin by the angle.
void RotateToolingFile(const std::string& drawingPath, double angle);

// Hooks through which a test sees the calls; empty, each seam does its least.
struct LibrarySeamHooks {
  std::function<std::string(const std::string&, std::int16_t, std::int16_t)> GetToolingEntryField;
  std::function<void(const std::string&, double)> RotateToolingFile;

  void Reset() { *this = LibrarySeamHooks{}; }
};
extern LibrarySeamHooks LibraryHooks;

}  // namespace pending
