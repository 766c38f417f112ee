// Seams to the shape library (a later issue).
#include "render/LibrarySeams.h"

namespace pending {

LibrarySeamHooks LibraryHooks;

// No list can be read yet: the values of a missing entry (angle 0,
// symmetry 0.5, the texts empty).
std::string GetToolingEntryField(const std::string& listPath, std::int16_t index, std::int16_t field) {
  if (LibraryHooks.GetToolingEntryField) return LibraryHooks.GetToolingEntryField(listPath, index, field);
  switch (field) {
    case 2:
    case 3: return "0";
    case 4: return "0.5";
    default: return std::string();
  }
}

// The drawing is left unturned until the shape library lands.
void RotateToolingFile(const std::string& drawingPath, double angle) {
  if (LibraryHooks.RotateToolingFile) LibraryHooks.RotateToolingFile(drawingPath, angle);
}

}  // namespace pending
