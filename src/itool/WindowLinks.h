#pragma once
// Fills an editing window's session links (workfiles/EditSession.h) from
// its platform form: one routine for both windows. The main window calls it
// for MainSession on CAM, the associative tooling window for ToolingSession
// on ITooling; each then adds what is its own (the main window its move
// preview, the tooling window its menus' enabling).
//
//   AttachWindowLinks(ToolingSession, IToolingForm(), "IT");
//
// A name the lower layers give is a menu item of the form, else one of its
// controls, else an overlay of its canvas "Draw" (an overlay array by its
// name without an index). Dialogs are the loaded forms: a window with a
// dialog prefix finds its own twin ("IT" + "CMoveForm") before the form of
// the plain name, so that the shared canvas code names one form for both.

#include <functional>
#include <string>
#include <vector>

#include "workfiles/EditSession.h"

namespace platform {
class Canvas;
class Form;
}  // namespace platform

// "InptBox(1)" gives the name "InptBox" and the index 1; a plain name gives
// the index -1.
void SplitControlName(const std::string& text, std::string& name, int& index);

// Whether a window has a menu item, control or canvas overlay (or overlay
// array) of the name, as its links resolve names.
bool WindowHas(platform::Form& form, const std::string& name);
// The names the lower layers asked a window's links for that the window does
// not have, in the order asked; the tests check they stay empty.
std::vector<std::string>& UnresolvedControlNames(CanvasWindow window = CanvasWindow::Main);

// The overlays of a canvas, hidden, each under the name the program gives
// it: the rubber-band line "ElastiLine", the zoom, mark and multi-part
// windows, the machine limits, the clamp zones and the snap markers.
void AddCanvasOverlays(platform::Canvas& draw);

// All of a window's links: its controls (AttachWindowControls), its
// dialogs (AttachDialogLinks, shown over the window) and its canvas "Draw"
// (AttachCanvasLinks).
void AttachWindowLinks(EditSession& s, platform::Form& form, const std::string& dialogPrefix);

// Menus, items, buttons, check boxes and overlays by name; the caption, the
// status line (the form's picture box "StatusBar"), the check box
// "SnapCheck", the key preview, the rubber-band line, colours, the pop-up
// menus of the form and the beep.
void AttachWindowControls(EditSession& s, platform::Form& form);
// The status line alone.
void AttachStatusBar(EditSession& s, platform::Canvas& statusBar);
// Dialogs by name among the loaded forms: brought to the front or shown
// modal (over the owner when one is given), focused, written and read.
void AttachDialogLinks(EditSession& s, const std::string& dialogPrefix, platform::Form* owner);
// The canvas of each window as the functions give it: refresh, mouse
// pointers, the overlays the renderer places and the yield of a step redraw.
void AttachCanvasLinks(EditSession& s, std::function<platform::Canvas*(CanvasWindow)> canvasOf,
                       std::function<platform::Form*(CanvasWindow)> formOf);
