#include "platform/Application.h"

#include <QApplication>
#include <QGuiApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <vector>
#include <cstdlib>
#include <cstring>
#include <utility>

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

namespace {
// A call posted to the event loop as an event of its own, so that it can
// be given a priority.
class CallEvent : public QEvent {
 public:
  explicit CallEvent(std::function<void()> call) : QEvent(Kind()), call_(std::move(call)) {}
  static QEvent::Type Kind() {
    static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
    return kind;
  }
  void Run() { call_(); }

 private:
  std::function<void()> call_;
};

class CallReceiver : public QObject {
 public:
  using QObject::QObject;
  bool event(QEvent* e) override {
    if (e->type() != CallEvent::Kind()) return QObject::event(e);
    static_cast<CallEvent*>(e)->Run();
    return true;
  }
};
}  // namespace

void CallWhenPainted(std::function<void()> call) {
  // Qt posts a window's paint (its update request) at low priority, behind
  // the other events, and an event posted while the pending ones run waits
  // for the next round. So the call goes first behind the events pending
  // now, by when every paint they ask for has been posted, then behind
  // those paints, at a lower priority still.
  CallLater(0, [call = std::move(call)]() mutable {
    // Made here, on the thread of the event loop, whose events it takes.
    static CallReceiver* receiver = new CallReceiver(QCoreApplication::instance());
    QCoreApplication::postEvent(receiver, new CallEvent(std::move(call)), Qt::LowEventPriority - 1);
  });
}

void QuitApplication(int code) { QApplication::exit(code); }

void EndApplication() { ended = true; }

}  // namespace platform
