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

// Runs a nested event loop for as long as `waiting` says so: it checks at
// the start and again each time WakeNestedLoops is called, never by
// polling. A window that a caller waits for calls WakeNestedLoops when it
// closes.
void WaitInNestedLoop(const std::function<bool()>& waiting);
// Ends the running nested loops' current turn so that each asks its
// `waiting` again.
void WakeNestedLoops();
// The number of nested loops running now.
int NestedLoopDepth();

// Runs `call` from the event loop after `milliseconds` (0: as soon as the
// pending events have run).
void CallLater(int milliseconds, std::function<void()> call);

// Runs `call` from the event loop once the windows' pending paints have
// run: those asked for before it and those the events pending with it ask
// for (a dialog that closes, a window that comes to the front). A window's
// paint waits behind the other events, so a call made only behind the
// pending events (CallLater with 0) runs before the paint its own events
// ask for: work started then (a thread's) would take the processors from
// the paint the user waits for.
void CallWhenPainted(std::function<void()> call);

// Ends the event loop with an exit code.
void QuitApplication(int code);

// Called when the program is done with its windows, after the main window
// has gone and before main returns. The forms that live for the whole run
// (the dialogs built once) are destroyed by the exit handlers, when the
// toolkit's own state may have gone before them: from here on a form or a
// control destroyed leaves its widgets to the end of the process.
void EndApplication();

}  // namespace platform
