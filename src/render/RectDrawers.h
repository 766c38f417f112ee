#pragma once
// The ten ways a Rectangle (156) is drawn, chosen by `DrawRectangle`: its
// outline, its inside punched out to scrap, and the eight ways of nibbling
// its sides with one or two tools, inside or outside.

#include "workfiles/CanvasRecords.h"
#include "core/EntityRecord.h"

void DrawRectangleOutline(CanvasWindow window, core::EntityRecord& record, long colour);
void DrawRectangleScrap(CanvasWindow window, core::EntityRecord& record, long colour);
void DrawRectangleInside(CanvasWindow window, core::EntityRecord& record, long colour);
void DrawRectangleInsideRound(CanvasWindow window, core::EntityRecord& record, long colour);
void DrawRectangleInsideIndexed(CanvasWindow window, core::EntityRecord& record, long colour);
void DrawRectangleInsideTwoTools(CanvasWindow window, core::EntityRecord& record, long colour);
void DrawRectangleInsideTwoToolsRound(CanvasWindow window, core::EntityRecord& record, long colour);
void DrawRectangleOutside(CanvasWindow window, core::EntityRecord& record, long colour);
void DrawRectangleOutsideIndexed(CanvasWindow window, core::EntityRecord& record, long colour);
void DrawRectangleOutsideTwoTools(CanvasWindow window, core::EntityRecord& record, long colour);

// The tool's extents along the rectangle's X and Y axes (signed with the
// sizes) for the tool standing at angle t: its sizes when t is one of the
// four side directions, else 0 and 0.
void RectangleToolExtents(const core::EntityRecord& rectangle, const core::ToolingBlock& tool, double t, double& tx,
                          double& ty);
