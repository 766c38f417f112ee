#pragma once
// An empty top-level window named "Strovane", shown until the main window
// takes its place.

namespace platform {
void ShowShellWindow();
}
