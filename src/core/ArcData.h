// Steps of the arc, circle and arc-pattern recomputation (RecomputeArcEntity,
// declared with the entity update) shared by its profile and punched
// branches.
#pragma once

#include "core/EntityRecord.h"

namespace core {

// Points(1) to Points(3): start, middle and end of the arc of centre
// Points(4), radius Params(1), start Params(10) and sweep Params(11), each
// coordinate rounded to 4 decimals.
void StoreArcDefiningPoints(EntityRecord& record);
// 2 pi R / (360 / |S|); 0 for a zero sweep.
double ArcLength(double radius, double sweep);
// The tool's sizes along and across the arc at the start angle.
void ArcToolSpans(const ToolingBlock& tool, double startAngle, double& along, double& across);

// Punched branches.
void RecomputeNibbledArc(EntityRecord& record);
void RecomputePunchedCircle(EntityRecord& record);
void RecomputePunchedArcPattern(EntityRecord& record);

}  // namespace core
