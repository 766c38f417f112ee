/*
 * Input dialogs are checked from both ends: the tables that tie each one to its command, and the
 * state the session is left in when a dialog fails to open or its command is abandoned. In both of
 * those cases the command code must return to 0 and the menus must be enabled again, or the user
 * could start nothing else.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CamFixture.h"
#include "canvas/CandidateArcs.h"
#include "canvas/CommandKeys.h"
#include "platform/Files.h"
#include "platform/Testing.h"
#include "canvas/CommandMenus.h"
#include "input/ArcForms.h"
#include "input/InputForms.h"
#include "input/InputFrame.h"
#include "workfiles/CommandCodes.h"
#include "platform/Menu.h"
#include "ui/main/Cam.h"
#include "workfiles/SessionState.h"

using camtest::CamFixture;

namespace {

// Only the dialogs named here are checked, so a new one needs its name added.
const char* const kForms[] = {"BendForm",    "CMoveForm",     "PMoveForm",   "CLineForm",  "PLineForm",
                              "PArcForm",    "EPArcForm",     "TPArcForm",   "CircleForm", "SingleDForm",
                              "DoubleDForm", "ObroundForm",   "RadRectForm", "RectangleForm",
                              "CustShpForm", "CPunchForm",    "PPunchForm",  "CLnPtnForm", "PLnPtnForm",
                              "GridPtnForm", "PArcPtnForm",   "DwellForm",   "StopForm"};

}  // namespace

TEST(InputForms, EveryInputDialogHasARowWithTheCommandThatBringsItBack) {
  for (const char* form : kForms) {
    SCOPED_TRACE(form);
    const InputDialog* dialog = FindInputDialog(form);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->Open, nullptr);
    // The lookup goes full circle, from form name to dialog to command code to command row and
    // back to the same name; a wrong code would end at another form's row.
    const CommandRow* row = FindCommand(dialog->CommandCode);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->Form, form);
    EXPECT_NE(row->ResumePrompt, nullptr);
  }
  EXPECT_EQ(FindInputDialog("NoSuchForm"), nullptr);
}

TEST_F(CamFixture, AnInputDialogThatCannotOpenEndsItsCommandAndFreesTheMenus) {
  // A name of no dialog.
  const std::vector<std::string> forms = {"NoSuchForm"};
  for (const std::string& form : forms) {
    SCOPED_TRACE(form);
    pending.clear();
    // Menus off and session fields away from their idle values, so that the state checked
    // afterwards can only come from ShowInputForm.
    DisableCommandMenus();
    MainSession.CommandCode = 105;
    MainSession.EditingExisting = -1;
    MainSession.PickedEntity = 2;
    // Beeps are compared as a difference because the counter, unlike pending, is not cleared on
    // each pass.
    const int beeps = dialogs.beeps;

    ShowInputForm(form);

    EXPECT_EQ(pending, std::vector<std::string>{form});
    EXPECT_EQ(dialogs.beeps - beeps, 1);
    EXPECT_EQ(MainSession.CommandCode, 0);
    EXPECT_EQ(MainSession.EditingExisting, 0);
    EXPECT_EQ(MainSession.PickedEntity, 0);
    EXPECT_EQ(MainSession.InputMode, 1);
    EXPECT_TRUE(CamMenu("GeometryMenu")->Enabled());
  }
}

TEST_F(CamFixture, EscapeAbandonsTheEndPointArcChoiceAndItsScratchFile) {
  ShowInputForm("EPArcForm");
  platform::Form* form = &EPArcDialog(MainSession).Form();
  ASSERT_TRUE(form->Loaded());
  form->Get<platform::TextBox>("InptBox", 3)->SetText("10");
  form->Get<platform::TextBox>("InptBox", 5)->SetText("10");
  form->Get<platform::CommandButton>("InptOk")->Press();
  ASSERT_EQ(MainSession.CommandCode, kCommandSelectArc);
  // The path is kept before Escape is pressed: afterwards CandidateArcsPath returns an empty
  // string, and the file could no longer be looked for.
  const std::string candidates = CandidateArcsPath(MainSession);
  ASSERT_TRUE(platform::FileExists(candidates));
  int escape = 27;
  CamKeyPress(escape);
  EXPECT_EQ(MainSession.CommandCode, 0);
  // Just the header: none of the candidate arcs got into the drawing.
  EXPECT_EQ(MainSession.RecordCount, 1);
  EXPECT_FALSE(platform::FileExists(candidates));
  EXPECT_EQ(CandidateArcsPath(MainSession), "");
  EXPECT_TRUE(CamMenu("GeometryMenu")->Enabled());
}
