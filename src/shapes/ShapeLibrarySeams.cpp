// Least behaviour of the shape library until it is built: there is no
// library yet, so its dialogs and conversions only beep.
#include "shapes/ShapeLibrary.h"

#include "canvas/Unbuilt.h"
#include "shapes/ShapeCommands.h"
#include "workfiles/SubsystemLinks.h"

std::string ShapeLibraryPath(const core::EntityRecord&, std::int16_t, const std::string&, const std::string&) {
  return std::string();
}

// The values of a missing entry: index and angle 0, symmetry 0.5, the texts empty.
std::string GetToolingEntryField(const std::string&, std::int16_t, std::int16_t field) {
  switch (field) {
    case 2:
    case 3: return "0";
    case 4: return "0.5";
    default: return std::string();
  }
}

void RotateToolingFile(const std::string&, double) {}

void ShowShapeManualForm() { ReachUnbuilt("ShapeManualForm"); }
void ShowFindShapes() { ReachUnbuilt("FindShapes"); }
// Left unchanged: the punch stays a punch until the shape library converts it.
void PunchToShape(core::EntityRecord&, std::int16_t) { ReachUnbuilt("PunchToShape"); }
// No drawing is known to hold associative tooling until the shape library can tell.
bool HasAssociativeTooling(const std::string&) { return false; }
void SetLibraryToolingSettings(core::EntityRecord&, std::int16_t, std::int32_t) {
  ReachUnbuilt("SetLibraryToolingSettings");
}

void InstallShapeLibraryLinks() {
  SubsystemLinks.ShapeLibraryPath = ShapeLibraryPath;
  SubsystemLinks.GetToolingEntryField = GetToolingEntryField;
  SubsystemLinks.RotateToolingFile = RotateToolingFile;
}
