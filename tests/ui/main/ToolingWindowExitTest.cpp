// Closing the associative tooling window in the middle of a command, and
// closing the main window while the tooling window is open.
#include <gtest/gtest.h>

#include "CamFixture.h"
#include "canvas/CanvasMouse.h"
#include "core/EntityUpdate.h"
#include "itool/ToolingFrame.h"
#include "itool/ToolingWindow.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "platform/Menu.h"
#include "platform/Testing.h"
#include "tooling/ToolingLinks.h"
#include "ui/main/Cam.h"
#include "workfiles/EditSession.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

using camtest::CamFixture;

namespace {

const char* kToolingOpenQuestion = "The Associative Tooling Window Is Open !\n\nCancel Associative Tooling And Exit ?";

// The circle goes straight into Command.CurrentEntity and is not added to the drawing. It has to
// be there before ShowITooling runs, as that call takes no argument.
void OpenToolingOnACircle() {
  core::EntityRecord circle;
  core::ClearEntity(circle);
  circle.Type = core::TypeCircle;
  circle.Points[4] = {100, 50};
  circle.Params[1] = 5;
  circle.CompSide = -1;
  core::UpdateEntity(circle);
  Command.CurrentEntity = circle;
  ShowITooling();
}

// A measure's rubber line follows the cursor on the tooling canvas.
void StartRubberLine() {
  // Leaves the command half done on purpose: one press at (1, 1), one move to x = 4 and no second
  // press, so code 9 is still pending when a test closes a window. An ASSERT that fails here
  // returns from this helper alone, and the calling test runs on.
  SetToolingSnap(0);
  ASSERT_TRUE(PressToolingButton("ViewButton", 3));
  double x = 1, y = 1;
  CanvasMouseDown(ToolingSession, 1, 0, x, y);
  x = 4;
  CanvasMouseMove(ToolingSession, 0, 0, x, y);
  ASSERT_EQ(ToolingSession.CommandCode, 9);
}

}  // namespace

TEST_F(CamFixture, TheToolingCloseBoxDuringARubberLineThenExit) {
  OpenToolingOnACircle();
  ASSERT_EQ(ToolingSession.WindowOpen, -1);
  // The main window holds command 1000 while the tooling window is open. Closing that window must
  // bring it back to 0, even with the measure unfinished.
  EXPECT_EQ(MainSession.CommandCode, 1000);
  StartRubberLine();
  platform::CloseByUser(IToolingForm());
  EXPECT_FALSE(IToolingForm().Loaded());
  EXPECT_EQ(ToolingSession.WindowOpen, 0);
  EXPECT_EQ(MainSession.CommandCode, 0);
  EXPECT_FALSE(platform::FileExists(workfiles::ToolingWorkFilePath()));
  EXPECT_TRUE(Choose("ExitItem"));
  EXPECT_EQ(ended, 1);
  // With the tooling window already gone, the exit asks nothing.
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(CamFixture, ExitWhileTheToolingWindowIsOpenOffersToCancelIt) {
  OpenToolingOnACircle();
  StartRubberLine();
  // No: both windows stay as they are.
  dialogs.answers = {platform::AnswerNo};
  // A refused exit returns false and must not disturb the pending measure, hence the check for
  // code 9 below.
  EXPECT_FALSE(Cam().Unload());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, kToolingOpenQuestion);
  EXPECT_EQ(dialogs.messages[0].title, "Strovane");
  EXPECT_EQ(ToolingSession.WindowOpen, -1);
  EXPECT_EQ(ToolingSession.CommandCode, 9);
  EXPECT_EQ(ended, 0);
  // Yes: the tooling window is cancelled, then the program ends.
  dialogs.answers = {platform::AnswerYes};
  Cam().Unload();
  // The program may end in a later event and not inside Unload, so events are pumped until ended
  // changes. The limit of 20 rounds makes a lost exit fail the test instead of hanging it.
  for (int i = 0; i < 20 && ended == 0; ++i) platform::YieldToEvents();
  EXPECT_EQ(ToolingSession.WindowOpen, 0);
  EXPECT_EQ(ToolingMode.ModeTag, "");
  EXPECT_FALSE(platform::FileExists(workfiles::ToolingWorkFilePath()));
  EXPECT_EQ(ended, 1);
  // The messages add up over both attempts: one question for No, one for Yes, and no third.
  EXPECT_EQ(dialogs.messages.size(), 2u);
}
