#include <gtest/gtest.h>

#include <cstdlib>

#include "ModalSteps.h"
#include "platform/Application.h"
#include "platform/Files.h"

#ifdef STROVANE_RESET_PROGRAM_STATE
#include "core/ProgramState.h"

namespace {

// Every test begins with the program's state as it is before start-up,
// whatever the tests before it (in any order) left behind.
class ProgramStateReset : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { ResetProgramState(); }
  void OnTestEnd(const ::testing::TestInfo&) override { ResetProgramState(); }
};

}  // namespace
#endif

namespace {

// A dialog watchdog set by one test never closes a dialog of a later one.
class WatchdogsEnd : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override {
    testsupport::EndOfTest();
    // A full disk a test armed ends with it, whatever way the test ended.
    platform::DisarmWriteFault();
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Window tests run on Qt's offscreen platform; no display is needed.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  platform::InitApplication(argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new WatchdogsEnd);
#ifdef STROVANE_RESET_PROGRAM_STATE
  ::testing::UnitTest::GetInstance()->listeners().Append(new ProgramStateReset);
#endif
  const int result = RUN_ALL_TESTS();
  // The dialogs built once are destroyed by the exit handlers, after Qt's
  // own state: they leave their windows to the end of the process, as the
  // program's do.
  platform::EndApplication();
  return result;
}
