/*
 * Opens a bare main window that owns itself: closing it deletes it, as no pointer is kept.
 */
#include "platform/ShellWindow.h"

#include <QMainWindow>

namespace platform {

void ShowShellWindow() {
  auto* window = new QMainWindow;
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle("Strovane");
  window->resize(1024, 720);
  window->show();
}

}  // namespace platform
