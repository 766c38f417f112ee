// Reversing entities: the entity runs the other way without changing what is
// cut or punched. Each operation changes the record in place and ends with
// UpdateEntity. The caller picks the operation by entity type.
#pragma once

#include <cstdint>

#include "core/EntityRecord.h"

namespace core {

// Moves, line profiles and line patterns (110, 120, 220): start and end.
void ReverseLineEntity(EntityRecord& record);
// Arc profiles and arc patterns (130, 230): start and end, sweep direction.
void ReverseArcEntity(EntityRecord& record);
// Grid patterns (225): one of the grid's own directions, the one lying along
// the sheet axis (1 X, any other value Y).
void ReverseGridPattern(EntityRecord& record, std::int16_t axis);
// Rectangles (156): the start corner, moved along the sheet axis.
void ReverseRectangle(EntityRecord& record, std::int16_t axis);

// The entity's own X direction lies within 10 degrees of the sheet's Y axis:
// its angle, normalised and rounded to a whole degree, within 80 to 100 or
// 260 to 280.
bool IsNearVertical(double angle);

}  // namespace core
