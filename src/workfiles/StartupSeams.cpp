#include "workfiles/StartupSeams.h"

#include "workfiles/SessionState.h"

// Sets the flag only; the menu tick and the check box come with the canvas
// core.
void SetSnap(std::int16_t on) { View.SnapSwitch = on != 0 ? -1 : 0; }

// The chain and scan state belong to the canvas core; nothing to clear yet.
void ClearSheetTransform() {}
void ResetSheetScan() {}

// No shape library yet: every associative tooling reads as having no
// library drawing, which leaves the rotation step unchanged.
float EntityToolingSymmetry(const core::EntityRecord&) { return 0.0f; }
