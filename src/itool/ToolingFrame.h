#pragma once
// The frame of the associative tooling window: its menus, its button
// frames, the "SNAP" check box, the status line and the command table.
// Every command tests its precondition, disables the window's commands,
// then runs; a modeless dialog gives them back through
// EndInput(ToolingSession), a command or modal dialog through
// EnableToolingMenus itself. Every command works on ToolingSession.
//
//   MoveItemClick(1):  DisableToolingMenus(); ShowCMoveForm(ToolingSession);
//   ... the dialog's Ok or Cancel ... EndInput(ToolingSession) -> EnableToolingMenus()

#include <cstdint>
#include <string>

namespace platform {
class Form;
}

// Builds the menus, the panel with the canvas, the frames and buttons, the
// check box, the status line, the list and the Ok and Cancel buttons.
void BuildIToolFrame(platform::Form& f);
// Places the controls for the window's present size.
void LayoutITooling(platform::Form& f);
// Fills ToolingSession's links from the window (AttachWindowLinks) and what
// the window adds: its drawing, its menus' enabling and disabling.
void AttachIToolLinks(platform::Form& f);

// Every command of the window enabled (the argument is not read) or disabled.
void EnableToolingMenus(std::int16_t flag = -1);
void DisableToolingMenus();
// The status line: the text ("M" for the shape's description), x and y in
// mm as they are (-9999 for none), with one blank of margin.
void ShowToolingStatus(const std::string& text, double x, double y);
// Snapping on (-1) or off (0): the "Mouse &Snap" tick and the "SNAP" box,
// whose caption is red while ticked.
void SetToolingSnap(std::int16_t on);

// The keys of the window (its key preview).
void ToolingKeyDown(int& keyCode, int shift);
void ToolingKeyPress(int& keyAscii);

// A command of the window by its menu item or button, as a click runs it
// (index as the item has it, -1 for a plain one); false when there is none.
bool RunToolingMenuItem(const std::string& name, int index = -1);
bool PressToolingButton(const std::string& name, int index = -1);

// The six shape cut-out dialogs of the window ("ITCircleForm" ...), by the
// index of "Shape &Cutouts" (1 circle to 6 rectangle): the main window's
// dialogs on the tooling session.
void OpenToolingShapeDialog(int shapeIndex);

// Entry points of the window's commands that later work builds; each does
// the least (a beep, the window's commands back) until then.
// The marking, transformation, tooling, settings, corner and lead commands
// of the window by the menu item that names them ("MarkItem", 1).
void RunToolingWindowCommand(const std::string& item, int index);
