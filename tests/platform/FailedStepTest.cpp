// A failure in a step that a test runs later from the event loop ends what
// the test waits for: its modal dialogs and the window a nested loop waits
// on close, so that the test goes on to its end instead of waiting.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ModalSteps.h"
#include "platform/Application.h"
#include "platform/Form.h"

namespace {

using platform::Form;

// The failures reported while it lives, kept from the test's own result.
struct Failures {
  ::testing::TestPartResultArray results;
  ::testing::ScopedFakeTestPartResultReporter reporter{
      ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results};
  // The first line of each message (the rest is the trace).
  std::vector<std::string> Messages() const {
    std::vector<std::string> m;
    for (int i = 0; i < results.size(); ++i) {
      std::string text = results.GetTestPartResult(i).message();
      if (text.rfind("Failed\n", 0) == 0) text.erase(0, 7);
      m.push_back(text.substr(0, text.find('\n')));
    }
    return m;
  }
};

std::string Closed(const std::string& form) {
  return form + " was closed: the test still waited on it after it failed";
}

enum class Wait { Modal, ModalOverModal, Refusing, LoopFromItsFirstTurn, LoopWhileItRuns };

struct WaitCase {
  const char* name;
  Wait wait;
  std::vector<std::string> closed;  // the windows closed, in order
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

// Each case a test of its own: a failure earlier in the same test would
// already have armed the ending for any later wait.
class FailedStepEnds : public ::testing::TestWithParam<WaitCase> {};

TEST_P(FailedStepEnds, TheDialogsAndTheNestedLoopTheTestWaitsOn) {
  const WaitCase& c = GetParam();
  Form dialog("GuardDialog"), inner("GuardInner"), window("GuardWindow");
  bool windowOpen = false;
  window.UnloadEvent = [&](int&) {
    windowOpen = false;
    platform::WakeNestedLoops();
  };
  bool refuse = c.wait == Wait::Refusing;
  dialog.QueryUnload = [&](int& cancel, int) { cancel = refuse ? 1 : 0; };
  // Ends the case with a failure should the guard leave anything waiting.
  auto running = std::make_shared<bool>(true);
  bool leftWaiting = false;
  platform::CallLater(3000, [running, &leftWaiting, &refuse, &dialog, &inner, &window] {
    if (!*running) return;
    leftWaiting = true;
    refuse = false;
    for (Form* f : {&inner, &dialog, &window}) f->Unload();
    platform::WakeNestedLoops();
  });
  std::vector<std::string> messages;
  {
    Failures failures;
    switch (c.wait) {
      case Wait::Modal:
      case Wait::Refusing:
        platform::CallLater(0, [] { testsupport::EndWhatWaits(); });
        dialog.ShowModal();
        break;
      case Wait::ModalOverModal:
        platform::CallLater(0, [&inner] {
          platform::CallLater(0, [] { testsupport::EndWhatWaits(); });
          inner.ShowModal();
        });
        dialog.ShowModal();
        break;
      case Wait::LoopFromItsFirstTurn:
        // The step runs while the window shows, before the loop starts.
        platform::CallLater(0, [] { testsupport::EndWhatWaits(); });
        windowOpen = true;
        window.Show();
        platform::WaitInNestedLoop([&] { return windowOpen; });
        break;
      case Wait::LoopWhileItRuns:
        windowOpen = true;
        window.Show();
        platform::CallLater(0, [] { testsupport::EndWhatWaits(); });
        platform::WaitInNestedLoop([&] { return windowOpen; });
        break;
    }
    messages = failures.Messages();
  }
  *running = false;
  EXPECT_FALSE(leftWaiting);
  std::vector<std::string> expected;
  for (const std::string& f : c.closed) expected.push_back(Closed(f));
  EXPECT_EQ(messages, expected);
  EXPECT_FALSE(dialog.IsModal());
  EXPECT_FALSE(inner.Loaded());
  EXPECT_FALSE(window.Loaded());
  EXPECT_EQ(dialog.Loaded(), c.wait == Wait::Refusing);
  refuse = false;
  dialog.Unload();
}

INSTANTIATE_TEST_SUITE_P(
    Waits, FailedStepEnds,
    ::testing::Values(WaitCase{"Modal", Wait::Modal, {"GuardDialog"}},
                      WaitCase{"TopmostDialogFirst", Wait::ModalOverModal, {"GuardInner", "GuardDialog"}},
                      // Its Unload refuses: hidden, its modal loop ends all the same.
                      WaitCase{"DialogThatRefusesToClose", Wait::Refusing, {"GuardDialog"}},
                      // As a window's first steps do.
                      WaitCase{"FailedBeforeTheNestedLoop", Wait::LoopFromItsFirstTurn, {"GuardWindow"}},
                      WaitCase{"FailedInTheNestedLoop", Wait::LoopWhileItRuns, {"GuardWindow"}}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

// A failure with nothing waiting leaves the windows up: the test's own code
// goes on as it would.
TEST(FailedStep, LeavesTheWindowsUpWhenNothingWaits) {
  Form window("GuardIdle");
  window.Show();
  std::vector<std::string> messages;
  {
    Failures failures;
    testsupport::EndWhatWaits();
    platform::YieldToEvents();
    messages = failures.Messages();
  }
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(window.Loaded());
  window.Unload();
}

}  // namespace
