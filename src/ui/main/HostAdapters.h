#pragma once
// Fills the main window's session links (workfiles/EditSession.h) from the
// platform windows: the main window's menus, buttons, status line, key
// preview and canvas overlays, the dialogs found by name among the loaded
// forms, the canvases of both editing windows and the off-screen buffer of
// the move preview.

#include <functional>
#include <string>
#include <vector>

#include "itool/WindowLinks.h"
#include "workfiles/CanvasRecords.h"

namespace platform {
class Canvas;
class CanvasSurface;
class Form;
}  // namespace platform

// Whether the main window has a menu item, control or canvas overlay (or
// overlay array) of the name, as its links resolve names (WindowHas).
bool MainWindowHas(platform::Form& cam, const std::string& name);

// What the main session asks of the layers above the canvas core: its
// records drawn and its canvas redrawn by the renderer, its sheet drawn, its
// menus disabled and updated around a command.
void AttachMainSessionBehaviour();
// Fills the links through which the lower layers reach the editing
// commands' resumption, the shape library and the multi-part subsystem.
void InstallSubsystemLinks();

// The main window CAM: its menus and controls by name (and the overlays of
// its canvas "Draw"), its caption, its status line (the picture box
// "StatusBar"), its check box "SnapCheck", the rubber-band line and the beep.
void AttachMainWindow(platform::Form& cam);
// The status line alone.
void AttachStatusBar(platform::Canvas& statusBar);
// Dialogs by name: brought to the front, shown modal (over the owner when
// one is given), focused, written and read through the forms that are loaded.
void AttachLoadedForms(platform::Form* owner = nullptr);
// The canvas ("Draw") of each editing window, as the windows give it: its
// refresh, mouse pointers, the overlays the renderer places and the move
// preview.
void AttachCanvases(std::function<platform::Canvas*(CanvasWindow)> canvasOf,
                    std::function<platform::Form*(CanvasWindow)> formOf);

// The off-screen picture of the move preview, into which the renderer draws
// for CanvasWindow::PreviewBuffer.
platform::CanvasSurface& PreviewBuffer();
