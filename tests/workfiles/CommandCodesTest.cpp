/*
 * Checks the command table in two ways: a walk over its rows proves their order and that
 * FindCommand returns the same row for both ends of its range, then sample codes check the texts a
 * row carries and that unlisted codes give null. The group predicates are probed with codes inside
 * and just outside each group.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "workfiles/CommandCodes.h"

// The table gives each code at most one row, in code order, so a lookup can
// never find a row meant for a neighbouring command.
TEST(CommandCodes, RowsAreInOrderAndNeverOverlap) {
  const CommandRow* previous = nullptr;
  for (const CommandRow* row = CommandRowsBegin(); row != CommandRowsEnd(); ++row) {
    SCOPED_TRACE(row->Command);
    EXPECT_LE(row->FirstCode, row->LastCode);
    // Strictly greater, so two rows cannot share a code, while gaps between rows stay allowed.
    if (previous != nullptr) EXPECT_GT(row->FirstCode, previous->LastCode);
    EXPECT_EQ(FindCommand(row->FirstCode), row);
    EXPECT_EQ(FindCommand(row->LastCode), row);
    previous = row;
  }
}

TEST(CommandCodes, LookUpGivesTheOwningDialogAndPrompts) {
  struct Case {
    std::int16_t Code;
    const char* Form;
    const char* Prompt;
    const char* ResumePrompt;  // nullptr: does not come back with a prompt
  };
  const Case cases[] = {
      {kCommandZoomWindow, "", "Zoom", nullptr},
      {kCommandMeasureSecond, "MeasureForm", "Measure", nullptr},
      {kCommandPath, "PathForm", "Path", nullptr},
      {kCommandTransScale, "TransScaleForm", "Transform Scale", "Transform Scale"},
      {kCommandGridPatternFromPunches, "CreateCycleForm", "Create Punch Pattern", "Create Punch Pattern"},
      {kCommandFillet, "CornerForm", "", ""},
      {95, "TrimForm", "Trim", "Trim"},
      {kCommandTrimDoubleLast, "TrimForm", "Trim", nullptr},
      {kCommandBendLine, "BendForm", "Bend", "Bend Line"},
      {kCommandPartChute, "DwellForm", "Part Chute", "Part Chute"},
      {232, "", "Arc Pattern", nullptr},
      {kCommandAddPart, "AddPart", "Add Multi-Part", "Multi-Part"},
      {kCommandReorderToolFilter, "ReorderForm", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Code);
    const CommandRow* row = FindCommand(c.Code);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->Form, c.Form);
    EXPECT_STREQ(row->Prompt, c.Prompt);
    // Null and an empty string are different answers: the fillet row comes back with an empty
    // prompt, the zoom row with none, so null is told apart before texts are compared.
    if (c.ResumePrompt == nullptr) {
      EXPECT_EQ(row->ResumePrompt, nullptr);
    } else {
      ASSERT_NE(row->ResumePrompt, nullptr);
      EXPECT_STREQ(row->ResumePrompt, c.ResumePrompt);
    }
  }
  // A code in a gap gives null, not the nearest row, and so does a command code with the tooling
  // window offset added.
  for (std::int16_t unused : {1, 4, 100, 157, 913, kCommandToolingWindowOffset + kCommandCLine}) {
    EXPECT_EQ(FindCommand(unused), nullptr) << unused;
  }
}

TEST(CommandCodes, GroupsOfCommands) {
  EXPECT_TRUE(IsTransientCommand(kCommandPan));
  EXPECT_TRUE(IsTransientCommand(kCommandMeasureSecond));
  EXPECT_FALSE(IsTransientCommand(kCommandMarkWindow));
  // Both ends belong to the range, so the codes one below and one above it pin its limits.
  EXPECT_FALSE(HidesToolPath(kCommandInsert - 1));
  EXPECT_TRUE(HidesToolPath(kCommandInsert));
  EXPECT_TRUE(HidesToolPath(kCommandArcPatternFromPunches));
  EXPECT_FALSE(HidesToolPath(kCommandArcPatternFromPunches + 1));
  EXPECT_TRUE(IsPartWindowCommand(kCommandMultiPart));
  EXPECT_FALSE(IsPartWindowCommand(kCommandAddPart + kCommandToolingWindowOffset));
}
