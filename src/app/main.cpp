#include <cstdio>

#include "platform/Application.h"
#include "platform/ShellWindow.h"

int main(int argc, char** argv) {
  if (!platform::HasDisplay()) {
    std::fprintf(stderr,
                 "strovane: no display found. Strovane is a desktop program and "
                 "needs a window system: set DISPLAY, or run it under xvfb-run.\n");
    return 2;
  }
  platform::InitApplication(argc, argv);
  platform::ShowShellWindow();
  return platform::RunEventLoop();
}
