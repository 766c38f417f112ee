#include <gtest/gtest.h>

#include <QWidget>
#include <chrono>
#include <thread>

#include "platform/Application.h"

namespace {

// A window that counts its paints.
class CountedWindow : public QWidget {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

// Lets the window events run until `done` says so (a few seconds at most).
template <class Done>
void RunEventsUntil(Done done) {
  for (int k = 0; k < 3000 && !done(); ++k) {
    platform::YieldToEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// A call made once the windows are painted runs after the paint that an
// event pending with it asks for, whether that event was posted before or
// after it; a call made only behind the pending events runs before that
// paint.
TEST(EventOrder, ACallWhenPaintedRunsAfterThePaintTheEventsPendingWithItAskFor) {
  CountedWindow window;
  window.resize(60, 40);
  window.show();
  RunEventsUntil([&] { return window.paints > 0; });
  ASSERT_GT(window.paints, 0);
  struct Case {
    const char* name;
    bool whenPainted;
    bool changeFirst;  // the event that changes the window posted before the call
  };
  for (const Case c : {Case{"when painted, change posted first", true, true},
                       Case{"when painted, change posted after", true, false},
                       Case{"behind the pending events only", false, true}}) {
    SCOPED_TRACE(c.name);
    const int before = window.paints;
    int paintsAtCall = -1;
    const auto change = [&] { platform::CallLater(0, [&] { window.update(); }); };
    const auto call = [&] { paintsAtCall = window.paints; };
    if (c.changeFirst) change();
    if (c.whenPainted)
      platform::CallWhenPainted(call);
    else
      platform::CallLater(0, call);
    if (!c.changeFirst) change();
    RunEventsUntil([&] { return paintsAtCall >= 0 && window.paints > before; });
    ASSERT_GT(window.paints, before) << "the window was not painted again";
    if (c.whenPainted)
      EXPECT_EQ(paintsAtCall, before + 1) << "the call ran before the paint";
    else
      EXPECT_EQ(paintsAtCall, before) << "the call behind the pending events ran after the paint";
  }
}

}  // namespace
