#pragma once
// The application object and the event loop, without any toolkit type.

#include <functional>

namespace platform {

// Creates the application object once; later calls do nothing.
void InitApplication(int& argc, char** argv);

// True when a window system can be reached (a display, or Qt's offscreen
// platform as the tests use).
bool HasDisplay();

// Runs the event loop until the last window closes; returns its exit code.
int RunEventLoop();

// Lets pending window events run, the way long work and waits for other
// programs keep the windows alive.
void YieldToEvents();

// Runs `call` from the event loop after `milliseconds` (0: as soon as the
// pending events have run).
void CallLater(int milliseconds, std::function<void()> call);

// Ends the event loop with an exit code.
void QuitApplication(int code);

// Called when the program is done with its windows, after the main window
// has gone and before main returns. The forms that live for the whole run
// (the dialogs built once) are destroyed by the exit handlers, when the
// toolkit's own state may have gone before them: from here on a form or a
// control destroyed leaves its widgets to the end of the process.
void EndApplication();

}  // namespace platform
