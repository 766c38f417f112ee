#include <cstdio>

#include "platform/Application.h"
#include "platform/ShellWindow.h"
#include "core/Settings.h"
#include "workfiles/Startup.h"

int main(int argc, char** argv) {
  if (!platform::HasDisplay()) {
    std::fprintf(stderr,
                 "strovane: no display found. Strovane is a desktop program and "
                 "needs a window system: set DISPLAY, or run it under xvfb-run.\n");
    return 2;
  }
  platform::InitApplication(argc, argv);
  // Start-up reads "Strovane.cfg" from the current folder; without it, or
  // without the machine's files, the program cannot go on.
  if (!InitSession()) {
    std::fprintf(stderr, "strovane: start-up failed: %s\n", Config.StartupError.c_str());
    return 1;
  }
  platform::ShowShellWindow();
  return platform::RunEventLoop();
}
