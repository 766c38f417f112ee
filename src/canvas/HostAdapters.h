#pragma once
// Fills the links of the canvas core (CanvasHost.h) from the platform
// windows: the main window's menus, buttons, status line and key preview,
// the dialogs found by name among the loaded forms, the canvases of both
// editing windows and the off-screen buffer of the move preview.

#include <functional>
#include <string>

#include "canvas/CanvasRecords.h"

namespace platform {
class Canvas;
class CanvasSurface;
class Form;
}  // namespace platform

// "InptBox(1)" gives the name "InptBox" and the index 1; a plain name gives
// the index -1.
void SplitControlName(const std::string& text, std::string& name, int& index);

// The main window CAM: its menus and controls by name, its status line
// (the picture box "StatusBar") and its check box "SnapCheck".
void AttachMainWindow(platform::Form& cam);
// The status line alone.
void AttachStatusBar(platform::Canvas& statusBar);
// Dialogs by name: brought to the front, shown modal, focused, written and
// read through the forms that are loaded.
void AttachLoadedForms();
// The canvas ("Draw") of each editing window, as the windows give it.
void AttachCanvases(std::function<platform::Canvas*(CanvasWindow)> canvasOf,
                    std::function<platform::Form*(CanvasWindow)> formOf);

// The off-screen picture of the move preview, into which the renderer draws
// for CanvasWindow::PreviewBuffer.
platform::CanvasSurface& PreviewBuffer();
