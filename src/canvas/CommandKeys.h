#pragma once
// The function keys that every input dialog passes on (the menu shortcuts
// do not reach the menus while a dialog has the focus), the resumption of a
// command parked by zoom window, pan or measure, and the common end of the
// input dialogs of the main window.

#include <cstdint>
#include <string>

#include "workfiles/CommandCodes.h"
#include "workfiles/EditSession.h"

// Virtual-key codes of the function keys.
constexpr std::int16_t kKeyF1 = 112;
constexpr std::int16_t kKeyF2 = 113;
constexpr std::int16_t kKeyF3 = 114;
constexpr std::int16_t kKeyF4 = 115;
constexpr std::int16_t kKeyF5 = 116;
constexpr std::int16_t kKeyF6 = 117;
constexpr std::int16_t kKeyF7 = 118;
constexpr std::int16_t kKeyF8 = 119;
constexpr std::int16_t kKeyF9 = 120;


// F1 redraw, F5 zoom window, F6 zoom out, F7 pan, F8 measure, on the
// session's own canvas, command state and menus. A dialog passes its window
// name: "ITooling" is the associative tooling window, any other the main
// window.
void HandleViewKeys(EditSession& s, std::int16_t keyCode, std::int16_t shift);
void HandleViewKeys(const std::string& window, std::int16_t keyCode, std::int16_t shift);
// F2 and F3 during a step redraw, F4 snap of the window, F9 turret view.
void HandleStepSnapKeys(EditSession& s, std::int16_t keyCode, std::int16_t shift);
void HandleStepSnapKeys(const std::string& window, std::int16_t keyCode, std::int16_t shift);
// Brings the parked command back with its highlight, prompt and dialog
// (ResumeToolingCommand is this on the tooling session).
void ResumeCommand(EditSession& s);
void ResumeCommand();  // the main window
// How a command of a subsystem above the canvas comes back (its highlights,
// prompt and dialog); the subsystem registers it for its codes. A command
// without one comes back with the prompt and dialog of its row of the
// command table.
using CommandResume = void (*)(EditSession& s, const CommandRow& row);
void SetCommandResume(std::int16_t firstCode, std::int16_t lastCode, CommandResume resume);
// Highlights (or draws in another mode) record n of the session's work file.
void HighlightRecord(EditSession& s, std::int32_t n, std::int16_t drawMode);
// The end of an input dialog of a window.
void EndInput(EditSession& s);
void EndInput();  // the main window
