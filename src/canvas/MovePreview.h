#pragma once
// The move preview of Transform Move and Transform Copy: the marked
// entities are drawn once into an off-screen buffer when the dialog opens;
// each mouse movement paints that buffer onto the canvas at the new offset
// (exclusive-or), after painting it once more at the old offset to remove
// the previous image, and writes the distance moved into the dialog.

#include <cstdint>

#include "workfiles/CanvasRecords.h"

// Draws the marked records of the window's work file into the buffer.
void DrawMarkedToBuffer(CanvasWindow window, std::int32_t recordCount);
// One step of the drag to the mouse position (x, y) on the window's canvas;
// with noText set the dialog's boxes are not rewritten.
void PaintMovePreview(CanvasWindow window, double x, double y, std::int16_t noText);
