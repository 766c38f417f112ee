#pragma once
// A main-window session for the tests: a temporary installation with the
// sample data, the window started and laid out, message boxes answered from
// a script (a question without a scripted answer fails the test), the
// pending entry points and the program's end recorded.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProgramFolder.h"
#include "core/EntityRecord.h"
#include "platform/ScriptedDialogs.h"

namespace camtest {

class CamFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Appends a record to the main work file (counts and header follow).
  std::int32_t Add(const core::EntityRecord& record);
  core::EntityRecord Record(std::int32_t n) const;
  void Put(std::int32_t n, const core::EntityRecord& record);
  // Chooses a menu item as the user does; false when it could not be chosen.
  bool Choose(const std::string& name, int index = -1);
  // The job folder "Strovane" of the machine, made and chosen, with the
  // drawing a punch at 50,50 and a line saved there as the part "Bracket".
  // Call it under ASSERT_NO_FATAL_FAILURE: the save is asserted.
  void SaveBracketPart();
  // The path of that job folder, ending in a slash.
  std::string StrovaneFolder() const;

  testsupport::ProgramFolder install;
  platform::ScriptedDialogs dialogs;
  std::vector<std::string> pending;  // pending entry points reached
  int ended = 0;                     // times the program ended
};

core::EntityRecord Line(float x1, float y1, float x2, float y2, std::int16_t side = 0);
core::EntityRecord Punch(float x, float y);
core::EntityRecord Arc(float cx, float cy, float radius, float start, float sweep);

// The part drawing "JOBS\\P" of the machine's folder under `jobs`, a line
// and a punch; false when it cannot be written.
bool WritePartOfALineAndAPunch(const std::string& jobs);
// A two-by-two multi-part grid of that part at 100,100, its pitch 50 by 30.
core::EntityRecord TwoByTwoGridOfThePart();

// A circle of `size` at (x, y) entered through the circle dialog, its
// tooling `tool` chosen by the dialog's Tooling button, and its Ok pressed.
// Call it under ASSERT_NO_FATAL_FAILURE: the dialog's closing is asserted.
void CircleThroughItsDialog(const char* x, const char* y, const char* size, const core::ToolingBlock& tool);

}  // namespace camtest
