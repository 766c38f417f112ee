#include "ModalSteps.h"

#include <gtest/gtest.h>

#include "platform/Application.h"
#include "platform/Form.h"

namespace testsupport {

namespace {

// Counts the tests ended; a watchdog set in one test sees a later count and
// does nothing.
int testsEnded = 0;

// Long enough for a step that starts a process on a loaded machine; a
// passing test never waits for it.
constexpr int kWatchdogMilliseconds = 15000;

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

}  // namespace testsupport
