// Seam: a temporary library-shape drawer until the shape drawers land.

#include "render/ShapeDrawers.h"

// The shape library is not built yet: a missing library drawing draws nothing.
void DrawLibraryShape(CanvasWindow, std::int32_t, EntityRecord&, std::int16_t) {}
