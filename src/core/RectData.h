// Tool orientation and fitting rules of rectangles, used by RecomputeRectangle
// (declared with the entity update), which UpdateEntity calls with the second
// tooling block left in place.
#pragma once

#include "core/EntityRecord.h"

namespace core {

// The spans of a tool on a rectangle at the given (normalised) angle: an
// aligned tool spans Sizes(1) along the rectangle's X direction and Sizes(2)
// along its Y direction, a turned one the other way round, and a tool whose
// effective angle matches none of the four directions spans nothing.
struct RectToolSpans {
  bool matched = false;
  float x = 0;
  float y = 0;
};
RectToolSpans RectangleToolSpans(const ToolingBlock& tool, float angle);

// Tooled in a punch station (station type 10 or more).
bool IsPunchTool(const ToolingBlock& tool);

// Fitting rules. Each works on size X Params(1), size Y Params(2), the micro
// tag Params(3), the nibble pitches Params(4) and Params(5), punch to scrap
// IntParams(1), the centre and the second tool; the one-tool rules answer
// whether the rectangle is a single hit of its tool.
bool FitRectanglePunchToScrap(EntityRecord& record);
bool FitRectangleInsideOneTool(EntityRecord& record);
void FitRectangleOutsideOneTool(EntityRecord& record);
void FitRectangleInsideTwoTools(EntityRecord& record);
void FitRectangleOutsideTwoTools(EntityRecord& record);

}  // namespace core
