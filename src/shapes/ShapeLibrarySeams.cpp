// Least behaviour of what the associative tooling window will tell of
// library toolings, until that window is built.
#include "canvas/Unbuilt.h"
#include "shapes/ShapeCommands.h"

// No drawing is known to hold associative tooling until the tooling window can tell.
bool HasAssociativeTooling(const std::string&) { return false; }
void SetLibraryToolingSettings(core::EntityRecord&, std::int16_t, std::int32_t) {
  ReachUnbuilt("SetLibraryToolingSettings");
}

