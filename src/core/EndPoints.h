// Where an entity begins and ends in the machining order, from the record's
// stored points: the tool path, reordering and chaining, and the current
// point after an entity use it.
#pragma once

#include <cstdint>

#include "core/EntityRecord.h"

namespace core {

// which is 1 for the first point and 3 for the last. Lines, arcs, punches
// and their patterns give Points(which) (1 to 6; another value leaves x and
// y unchanged); a grid pattern its first hit, centre (2 or 4) or last hit;
// shapes, bend lines and machine functions their centre or position;
// multi-parts and auto-cut lines Points(1); the header (0, 0); any other type
// (-9999, -9999).
void GetEntityEndPoint(const EntityRecord& record, double& x, double& y, std::int16_t which);

}  // namespace core
