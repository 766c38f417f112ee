#pragma once
// Entry points of subsystems built later that the renderer calls: the
// multi-part expansion and layout, the splitting of a quarter arc into a
// punch. (The associative tooling window's status line,
// `pending::ShowToolingStatus`, is a seam of the canvas core.) Each does the
// least until its subsystem lands, as PendingSeams.cpp says; the subsystem
// then takes the definition over and the line here goes.

#include <cstdint>
#include <string>

#include "canvas/CanvasRecords.h"

namespace core {
struct EntityRecord;
}
using core::EntityRecord;

namespace pending {

// Multi-part expansion: draws a Multi-Part (500) from its part drawing.
void DrawMultiPart(CanvasWindow window, std::int32_t recordNumber, EntityRecord& record,
                   std::int16_t drawMode);
// Multi-part layout: hides the multi-part window rectangle over the window
// as last shown (`DrawnPartWindow`), or shows it over the window being
// edited (`PartWindow`).
void ShowMultiPartRect(bool visible);
// Splitting: turns a tooled arc in place into a Punch at its first hit.
void ArcToPunch(EntityRecord& record);

}  // namespace pending
