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
  int code = 1;
  if (StartMainWindow()) {
    ShowMainWindow();
    code = platform::RunEventLoop();
  } else {
    ReportStartupFailure();
  }
  // Every way out takes the windows down in one order. The window and its
  // menus go while the application object still stands: destroyed by the
  // exit handlers, a menu that was once shown crashed; a start-up that failed
  // half-way leaves forms that must go the same way.
  DestroyMainWindow();
  // The dialogs built once stand until the exit handlers, which must not
  // take their windows down through a toolkit already partly gone.
  platform::EndApplication();
  return code;
}
