#include <cstdio>

#include "platform/Application.h"
#include "ui/main/Cam.h"

int main(int argc, char** argv) {
  if (!platform::HasDisplay()) {
    std::fprintf(stderr,
                 "strovane: no display found. Strovane is a desktop program and "
                 "needs a window system: set DISPLAY, or run it under xvfb-run.\n");
    return 2;
  }
  platform::InitApplication(argc, argv);
  // The main window's Load starts the session from "Strovane.cfg" in the
  // current folder; without it, or without the machine's files, the program
  // cannot go on.
  return RunProgram();
}
