#pragma once
// Steps run inside a modal dialog that a test opens, and the watchdog that
// closes a dialog a failed step leaves open, so that the test ends.

#include <functional>

namespace platform {
class Form;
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

}  // namespace testsupport
