#include <gtest/gtest.h>

#include <cstdlib>

#include "ModalSteps.h"
#include "platform/Application.h"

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

int main(int argc, char** argv) {
  // Window tests run on Qt's offscreen platform; no display is needed.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  platform::InitApplication(argc, argv);
  // A dialog watchdog set by one test never closes a dialog of a later one,
  // a failure ends what its test waits for, and no test runs without end.
  ::testing::UnitTest::GetInstance()->listeners().Append(testsupport::NewTestGuards());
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
