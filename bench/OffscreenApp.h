#pragma once
// The application a benchmark of pictures, windows or dialogs runs in: made
// once, on Qt's offscreen platform unless QT_QPA_PLATFORM names another.

#include <QApplication>
#include <cstdlib>
#include <string>

namespace bench {

// The benchmark's application, made at the first call under the program
// name `name` (later calls return it as made).
inline QApplication* OffscreenApp(const char* name) {
  static int argc = 1;
  static std::string program = name;
  static char* argv[] = {program.data(), nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QApplication* app = new QApplication(argc, argv);
  return app;
}

}  // namespace bench
