#pragma once
// Button pictures: small vector drawings (SVG) drawn afresh at the size and
// screen scale they are shown at, so they stay sharp everywhere. A picture
// is named by a file path or by the path of a picture built into the
// program (":/icons/move.svg"). Buttons take one with
// CommandButton::SetPicture or CheckBox::SetButtonStyle; the picture then
// fills the button less a small margin, and a disabled button shows it
// greyed.

#include <string>

namespace platform {

// The number of pixels the picture covers when drawn into a box of width x
// height pixels; 0 when it cannot be read or draws nothing.
int PictureCoverage(const std::string& picture, int width, int height);

}  // namespace platform
