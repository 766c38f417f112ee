#pragma once
// Start-up of a session: configuration, machine, work-file names, caption,
// the shared run-time state, per-user settings, colours, and a new empty
// drawing in the main work file.

#include <string>

// The program version shown in the caption.
constexpr double ProgramVersion = 1.0;

// Runs the whole start-up once, before the main window is shown. `folder`
// is where "Strovane.cfg" lies (the current directory when empty). False
// when a required file is missing or short, when another copy of the
// program runs on the same program folder, or when the drawing the last
// session left cannot be recovered now (a full disk; its files stay for
// the next start): Config.StartupError says which, and the program cannot
// go on.
bool InitSession(const std::string& folder = "");

// The lock file of a running copy in the program folder.
constexpr const char* kRunLockName = "Strovane.lck";
// Lets go of the program folder (closing the program, or before a test
// starts a session on another folder); InitSession takes it again.
void ReleaseProgramFolder();

// Resets the shared run-time state and reads the per-user settings; each
// step's failure is ignored and the next one runs.
void ResetSession();

// "Strovdraw  (1.0) :   " & MachineName & "  -  " & MaterialTitle.
std::string MainCaption();
