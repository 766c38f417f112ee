// Temporary seams for the recomputations of the entity families that are
// being written elsewhere (lines, arcs, rectangles, custom shapes, machine
// functions, multi-parts). Each one leaves the record as it is for now.
// Whoever implements one of these in its own file deletes its entry here;
// delete this file when it is empty.
#include "core/EntityUpdate.h"

namespace core {

void RecomputeLineEntity(EntityRecord&) {}
void RecomputeArcEntity(EntityRecord&) {}
void RecomputeRectangle(EntityRecord&) {}
void RecomputeCustomShape(EntityRecord&) {}
void RecomputeMachineFunctionEntity(EntityRecord&) {}
void RecomputeMultiPart(EntityRecord&) {}

}  // namespace core
