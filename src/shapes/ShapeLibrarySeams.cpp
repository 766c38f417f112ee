// Least behaviour of the parts of the shape library that are not built yet:
// defining a shape by hand and finding shapes (their dialogs only beep),
// and what the associative tooling window will tell of library toolings.
#include "canvas/Unbuilt.h"
#include "shapes/FindShapes.h"
#include "shapes/ShapeCommands.h"

void ShowShapeManualForm() { ReachUnbuilt("ShapeManualForm"); }

// No drawing is known to hold associative tooling until the tooling window can tell.
bool HasAssociativeTooling(const std::string&) { return false; }
void SetLibraryToolingSettings(core::EntityRecord&, std::int16_t, std::int32_t) {
  ReachUnbuilt("SetLibraryToolingSettings");
}

// Until the custom shape search is built, the closed outlines left by the
// recognisers stay lines and arcs, as the outlines nobody defines do.
void FindCustomShapes(FoundDrawing&, double) { ReachUnbuilt("FindCustomShapes"); }
