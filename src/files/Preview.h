#pragma once
// The preview picture of a saved drawing (jobPath & ".bmp"): the main work
// drawing drawn by the renderer on an off-screen picture of the size of the
// load dialog's preview box, fitted to the sheet with a margin of 20 mm (or
// to the zoom window), and written as a Windows bitmap.

#include <functional>
#include <string>

#include "core/EntityRecord.h"

namespace platform {
class CanvasDrawing;
}

// The picture's size in pixels: 6300 by 5100 twips.
constexpr int kPreviewWidth = 420;
constexpr int kPreviewHeight = 340;

// The picture's user window (left, top, right, bottom) for the sheet of the
// canvas frame or the zoom window, as the preview fits it.
struct PreviewWindow {
  double L = 0, T = 0, R = 0, B = 0;
};
constexpr double kPreviewAspect = static_cast<double>(kPreviewWidth) / kPreviewHeight;
// A picture of another width-to-height ratio gives it as `aspect`.
PreviewWindow FitPreview(double sheetX, double sheetY, bool zoomed, double x1, double y1, double x2, double y2,
                         int quadrant, double aspect = kPreviewAspect);

// Runs `draw` with the picture standing for the main canvas: the renderer
// draws on it and culls by its user window `w` (which is set on it); the
// main canvas gets its picture and view back afterwards.
void DrawOnPicture(platform::CanvasDrawing& picture, const PreviewWindow& w, const std::function<void()>& draw);

// Draws the main work drawing and writes path & ".bmp" (or the file
// `writeTo` when given, which the save renames into place). The Reposition
// and Flip / Rotate records keep the limits the scan stores in them. False
// when the picture could not be written.
bool SaveDrawingPreview(const std::string& path, const std::string& writeTo = "");

// The sheet size of a header as the load dialog shows it: two blanks, X,
// " x ", Y and one blank; millimetres to 2 decimals, inches to 3.
std::string PreviewSizeText(const core::EntityRecord& header);
