#pragma once
// Steps run inside a modal dialog that a test opens, the watchdog that
// closes a dialog a failed step leaves open, and the guards that keep any
// test from waiting without end.

#include <functional>

namespace platform {
class Form;
}

namespace testing {
class TestEventListener;
}

namespace testsupport {

// Closes `form` after a while if it is still open then, with a test failure
// when `leftOpenFails`. The watchdog acts only within the test that set it:
// a later test that opens the same dialog is never closed by it, however
// long that test's own steps take.
void CloseIfLeftOpen(platform::Form& form, bool leftOpenFails = true);

// Runs `step` once the modal dialog the caller then opens is up, and closes
// that dialog, as a failure, if the step leaves it open.
void WhenShown(platform::Form& form, std::function<void()> step);

// Disarms the watchdogs set so far; the test main calls it as each test ends.
void EndOfTest();

// The guards the test main installs for every test:
// - a fatal failure (an ASSERT that returns from a step run later from the
//   event loop, before the step closes its window) ends what the test waits
//   for, from the event loop's next turn: every modal dialog closes, topmost
//   first; while a nested loop still runs, the windows that are up close,
//   newest first, each with a wake of the nested loops, until the opener
//   returns; any wait the failed test starts later is ended the same way,
//   so that the test goes on to its end;
// - a test still running after kTestBoundSeconds fails and is ended the
//   same way from the event loop;
// - a test still running after kProgramBoundSeconds (the event loop could
//   not reach it) ends the test program with a message naming it.
constexpr int kTestBoundSeconds = 60;
constexpr int kProgramBoundSeconds = 90;
::testing::TestEventListener* NewTestGuards();

// Ends what the current test waits for, as a fatal failure does. For tests
// of the guards themselves.
void EndWhatWaits();

}  // namespace testsupport
