#include "platform/Application.h"

#include <QApplication>
#include <QGuiApplication>
#include <QEventLoop>
#include <QTimer>
#include <vector>
#include <cstdlib>
#include <cstring>

#include "platform/detail/Native.h"

namespace platform {

namespace {
QApplication* theApp = nullptr;
bool ended = false;
}  // namespace

namespace detail {
bool ApplicationEnded() { return ended; }
}  // namespace detail

bool HasDisplay() {
  const char* qpa = std::getenv("QT_QPA_PLATFORM");
  if (qpa && *qpa) return true;
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wl && *wl);
}

void InitApplication(int& argc, char** argv) {
  if (theApp) return;
  theApp = new QApplication(argc, argv);
  QApplication::setApplicationName("Strovane");
}

int RunEventLoop() { return QApplication::exec(); }

void YieldToEvents() { QApplication::processEvents(); }

namespace {
std::vector<QEventLoop*>& NestedLoops() {
  static std::vector<QEventLoop*> loops;
  return loops;
}
}  // namespace

void WaitInNestedLoop(const std::function<bool()>& waiting) {
  while (waiting()) {
    QEventLoop loop;
    NestedLoops().push_back(&loop);
    loop.exec();
    NestedLoops().pop_back();
  }
}

void WakeNestedLoops() {
  for (QEventLoop* loop : NestedLoops()) loop->quit();
}

int NestedLoopDepth() { return static_cast<int>(NestedLoops().size()); }

void CallLater(int milliseconds, std::function<void()> call) {
  QTimer::singleShot(milliseconds, QCoreApplication::instance(), std::move(call));
}

void QuitApplication(int code) { QApplication::exit(code); }

void EndApplication() { ended = true; }

}  // namespace platform
