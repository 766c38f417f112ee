#pragma once
// Start-up of a session: configuration, machine, work-file names, caption,
// the shared run-time state, per-user settings, colours, and a new empty
// drawing in the main work file.

#include <string>

// The program version shown in the caption.
constexpr double ProgramVersion = 1.0;

// Runs the whole start-up once, before the main window is shown. `folder`
// is where "Strovane.cfg" lies (the current directory when empty). False
// when a required file is missing or short: Config.StartupError says which,
// and the program cannot go on.
bool InitSession(const std::string& folder = "");

// Resets the shared run-time state and reads the per-user settings; each
// step's failure is ignored and the next one runs.
void ResetSession();

// "Strovdraw  (1.0) :   " & MachineName & "  -  " & MaterialTitle.
std::string MainCaption();
