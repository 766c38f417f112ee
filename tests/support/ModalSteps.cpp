#include "ModalSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/Form.h"

namespace testsupport {

namespace {

// Counts the tests ended; a watchdog set in one test sees a later count and
// does nothing. The guard thread reads it too.
std::atomic<int> testsEnded{0};

// Long enough for a step that starts a process on a loaded machine; a
// passing test never waits for it.
constexpr int kWatchdogMilliseconds = 15000;

using Clock = std::chrono::steady_clock;

// The test that runs now, for the time bounds.
std::atomic<bool> testRunning{false};
std::atomic<Clock::rep> testStarted{0};
// Its name, for the guard thread; never destroyed, so that the thread may
// read it while the process exits.
struct Running {
  std::mutex mutex;
  std::string name;
};
Running& running = *new Running;
int testTimedOut = -1;  // the test count of the last test that ran over its bound
int testFailed = -1;    // the test count of the last test that failed fatally

Clock::rep Now() { return Clock::now().time_since_epoch().count(); }

int SecondsRunning() {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::seconds>(Clock::duration(Now() - testStarted.load())).count());
}

// True while a modal dialog or a nested loop keeps the test from going on.
bool SomethingWaits() {
  if (platform::NestedLoopDepth() > 0) return true;
  const std::vector<platform::Form*> forms = platform::LoadedForms();
  return std::any_of(forms.begin(), forms.end(), [](const platform::Form* f) { return f->IsModal(); });
}

void Close(platform::Form& form) {
  ADD_FAILURE() << form.Name() << " was closed: the test still waited on it after it failed";
  // One that refuses to unload is hidden: its modal loop ends all the same.
  if (!form.Unload()) form.Hide();
}

// Ends what the test waits for: every modal dialog (each is a modal loop
// on the stack), topmost first; then, while a nested loop runs, the newest
// window that is up, with a wake of the nested loops, and so on, from the
// event loop, while a nested loop still runs. It runs from the event loop,
// never inside the step that failed, so that the step has returned before
// its window goes.
void EndStep(int armedIn) {
  if (armedIn != testsEnded || !SomethingWaits()) return;
  const std::vector<platform::Form*> forms = platform::LoadedForms();
  bool closedModal = false;
  for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
    if (!(*it)->IsModal()) continue;
    Close(**it);
    closedModal = true;
  }
  if (closedModal || platform::NestedLoopDepth() == 0) return;
  for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
    if (!(*it)->Visible()) continue;
    Close(**it);
    platform::WakeNestedLoops();
    // The loop asks again whether it waits; if it still does, the next one.
    platform::CallLater(0, [armedIn] { EndStep(armedIn); });
    return;
  }
  // Nothing left to close: a loop that still waits is ended by the bounds.
  platform::WakeNestedLoops();
}

// Fails the test that runs over its bound and ends what it waits for, and
// ends what a failed test has come to wait for since; looks again every
// second, from whichever event loop runs.
void CheckTestBound() {
  if (testRunning && testTimedOut != testsEnded && SecondsRunning() >= kTestBoundSeconds) {
    testTimedOut = testsEnded;
    ADD_FAILURE() << "the test still runs after " << kTestBoundSeconds << " s";
    EndWhatWaits();
  } else if (testRunning && testFailed == testsEnded && SomethingWaits()) {
    EndStep(testsEnded);
  }
  platform::CallLater(1000, CheckTestBound);
}

// Ends the test program when a test runs past the program bound: the event
// loop could not reach it (a wait or a loop outside any event loop). The
// thread is left to the end of the process and touches nothing the exit
// destroys: a test may leave through exit() (a child run of the program).
void StartProgramBound() {
  std::thread([] {
    while (true) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      if (!testRunning || SecondsRunning() < kProgramBoundSeconds) continue;
      std::string name;
      {
        std::lock_guard<std::mutex> n(running.mutex);
        name = running.name;
      }
      std::fprintf(stderr, "%s did not end within %d s: the test program stops\n", name.c_str(),
                   kProgramBoundSeconds);
      std::fflush(stderr);
      std::_Exit(1);
    }
  }).detach();
}

class TestGuards : public ::testing::EmptyTestEventListener {
  void OnTestProgramStart(const ::testing::UnitTest&) override {
    mainThread_ = std::this_thread::get_id();
    StartProgramBound();
    platform::CallLater(1000, CheckTestBound);
  }
  void OnTestStart(const ::testing::TestInfo& info) override {
    {
      std::lock_guard<std::mutex> n(running.mutex);
      running.name = std::string(info.test_suite_name()) + "." + info.name();
    }
    testStarted = Now();
    testRunning = true;
  }
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    // The windows and loops are the main thread's: a check failed on a
    // drawing thread is left to the bounds.
    if (testRunning && result.fatally_failed() && std::this_thread::get_id() == mainThread_) EndWhatWaits();
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    testRunning = false;
    EndOfTest();
    // A full disk a test armed ends with it, whatever way the test ended.
    platform::DisarmWriteFault();
  }

  std::thread::id mainThread_;
};

}  // namespace

void CloseIfLeftOpen(platform::Form& form, bool leftOpenFails) {
  const int armedIn = testsEnded;
  platform::CallLater(kWatchdogMilliseconds, [&form, leftOpenFails, armedIn] {
    if (armedIn != testsEnded || !form.Loaded()) return;
    if (leftOpenFails) ADD_FAILURE() << form.Name() << " was left open";
    form.Unload();
  });
}

void WhenShown(platform::Form& form, std::function<void()> step) {
  platform::CallLater(0, std::move(step));
  CloseIfLeftOpen(form);
}

void EndOfTest() { ++testsEnded; }

void EndWhatWaits() {
  // A step run while a window opens fails before the window's loop starts:
  // the ending runs from the loop's first turn, and from the bound's check
  // for any loop the failed test starts later.
  const int armedIn = testsEnded;
  testFailed = armedIn;
  platform::CallLater(0, [armedIn] { EndStep(armedIn); });
}

::testing::TestEventListener* NewTestGuards() { return new TestGuards; }

}  // namespace testsupport


