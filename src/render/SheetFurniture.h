#pragma once
// The machine and sheet furniture of a canvas: the sheet outline and datum
// mark (drawn into the picture), the machine-limits rectangle, the clamp
// dead zones and the step-point crosses (overlay controls placed, shown and
// hidden through RenderHost), and the two-circle tool-path marker.

#include <cstdint>

#include "workfiles/CanvasRecords.h"

// Sheet outline and datum mark; on the main window also the limits and all
// clamp zones at the current reposition offset.
void DrawSheet(CanvasWindow window);
// The datum mark at (x, y) part coordinates; show 0 erases it.
void DrawDatumMark(CanvasWindow window, double x, double y, std::int16_t show);
// Places the clamp dead zones shifted by offset in X and shows those of the
// station (all for a negative station); show 0 hides all of them.
void DrawClamps(std::int16_t station, double offset, std::int16_t show);
// Places and shows the machine-limits rectangle shifted by offset, or hides it.
void DrawLimits(double offset, std::int16_t show);
// Two filled circles beside (x, y) on the main canvas, in the colour of mode.
void DrawRepositionMarker(double x, double y, std::int16_t mode);
