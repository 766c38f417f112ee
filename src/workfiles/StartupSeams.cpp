#include "workfiles/StartupSeams.h"

// No shape library yet: every associative tooling reads as having no
// library drawing, which leaves the rotation step unchanged.
float EntityToolingSymmetry(const core::EntityRecord&) { return 0.0f; }
