// A main-window test that reaches a question it did not script fails at
// once, and the command gets the answer of Esc: closing an unsaved drawing
// is then cancelled instead of opening the save dialog that nobody would
// close.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include "CamFixture.h"
#include "platform/Form.h"
#include "ui/main/Cam.h"
#include "workfiles/SessionState.h"

using camtest::CamFixture;

TEST_F(CamFixture, AnUnscriptedQuestionFailsTheTestAndCancelsTheClose) {
  Add(camtest::Line(0, 0, 100, 0));
  Drawing.DrawingSaved = 0;
  EXPECT_NONFATAL_FAILURE(Cam().Unload(), "unscripted question \"Drawing Has Not Been Saved !");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(ended, 0);
  EXPECT_TRUE(Cam().Loaded());
  for (platform::Form* form : platform::LoadedForms()) EXPECT_FALSE(form->IsModal()) << form->Name();
  // Scripted, the same question is answered as the script says.
  dialogs.answers = {platform::AnswerNo};
  EXPECT_TRUE(Cam().Unload());
  EXPECT_EQ(ended, 1);
}
