// The entity update: UpdateEntity runs after every creation or change of an
// entity record, before it is written. It tidies the two tooling blocks and
// hands the record to the recomputation of its type family, which rewrites
// the derived points and the Extents and ToolExtents boxes.
#pragma once

#include <cstdint>

#include "core/EntityRecord.h"

namespace core {

// Clears Pierce unless the record is a rectangle or its tool is "P" or "U";
// normalises both IndexAngle values to 0 to below 360 (ToolAngle is left as
// it is); zeroes ToolAngle and IndexAngle of a block whose letter is "A";
// then dispatches on Type. Other types (the header included) get only the
// tooling-block rules.
void UpdateEntity(EntityRecord& record);
// The tooling-block rules of UpdateEntity alone (what it does to a record
// before the recomputation of its type): for a hit drawn from a pattern,
// whose derived points the drawing does not read.
void UpdateToolingBlocks(EntityRecord& record);
// Turns a tooled arc in place into a Punch at its first hit, keeping its
// status, mark, tool and attached machine function (an arc nibbled by a
// single hit is drawn and split as that punch).
void ArcToPunch(EntityRecord& record);

// Translates the compensation side of an arc or circle between its stored
// form and the side relative to the direction of travel: side x s x q, with
// s -1 for a negative sweep (+1 for 0 and above) and q +1 under quadrant code
// 1, -1 otherwise; a side other than 1 or -1 gives 0. Applying it twice with
// the same sweep gives the side back.
std::int16_t ConvertArcSide(std::int16_t side, double sweep);

// Per-type recomputations, each called only by UpdateEntity for its types.
void RecomputePunchOrGrid(EntityRecord& record);            // 210, 225
void RecomputeSingleD(EntityRecord& record);                // 152
void RecomputeDoubleD(EntityRecord& record);                // 153
void RecomputeObround(EntityRecord& record);                // 154
void RecomputeRadRect(EntityRecord& record);                // 155
void RecomputeLineEntity(EntityRecord& record);             // 105, 110, 120, 220, 521, 522
void RecomputeArcEntity(EntityRecord& record);              // 130, 151, 230
void RecomputeRectangle(EntityRecord& record);              // 156
void RecomputeCustomShape(EntityRecord& record);            // 171, 175
void RecomputeMachineFunctionEntity(EntityRecord& record);  // 311, 312, 321, 350, 355
void RecomputeMultiPart(EntityRecord& record);              // 500, 510

}  // namespace core
