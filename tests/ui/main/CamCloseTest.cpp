#include <gtest/gtest.h>

#include "CamFixture.h"
#include "core/Settings.h"
#include "files/FileForms.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "platform/Menu.h"
#include "ui/main/Cam.h"
#include "workfiles/SessionState.h"

using camtest::CamFixture;

namespace {

const char* kSaveQuestion = "Drawing Has Not Been Saved !\n\nSave Drawing Before Exiting ?";

}  // namespace

TEST_F(CamFixture, CloseIsRefusedWhileACommandRunsAndWritesNothing) {
  platform::DeleteFile(install.Prog() + "Strovdrw.snp");
  Add(camtest::Line(0, 0, 100, 0));
  MainSession.CommandCode = 5;
  EXPECT_FALSE(Cam().Unload());
  EXPECT_EQ(ended, 0);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_FALSE(install.Exists("prog/Strovdrw.snp"));
  EXPECT_TRUE(Cam().Loaded());
}

TEST_F(CamFixture, ClosingAnEmptyDrawingAsksNothingAndDeletesTheWorkFiles) {
  platform::DeleteFile(install.Prog() + "Strovdrw.snp");
  install.WriteRaw("prog/Temp.tmp", "x");
  ASSERT_TRUE(install.Exists("prog/DrawMain.drw"));
  EXPECT_TRUE(Cam().Unload());
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(install.Exists("prog/Strovdrw.snp"));
  EXPECT_FALSE(install.Exists("prog/DrawMain.drw"));
  EXPECT_FALSE(install.Exists("prog/Temp.tmp"));
}

TEST_F(CamFixture, SaveQuestionIsAskedAgainAfterAnUnsavedYesAndNoEnds) {
  Add(camtest::Line(0, 0, 100, 0));
  Drawing.DrawingSaved = 0;
  dialogs.answers = {platform::AnswerYes, platform::AnswerNo};
  // Yes shows the save dialog; cancelled, the drawing is still unsaved.
  std::string shown;
  platform::CallLater(0, [&shown] {
    shown = SaveForm().Caption();
    SaveForm().Get<platform::CommandButton>("SaveCncl")->Press();
  });
  EXPECT_TRUE(Cam().Unload());
  EXPECT_EQ(shown, "Save Drawing");
  ASSERT_EQ(dialogs.messages.size(), 2u);
  for (const auto& m : dialogs.messages) {
    EXPECT_EQ(m.text, kSaveQuestion);
    EXPECT_EQ(m.title, "Strovane");
    EXPECT_EQ(m.style & platform::MsgButtonsMask, platform::MsgYesNoCancel);
    EXPECT_EQ(m.style & platform::MsgIconMask, platform::MsgWarning);
    EXPECT_EQ(m.style & platform::MsgDefaultMask, platform::MsgDefaultButton1);
  }
  EXPECT_TRUE(pending.empty());
  EXPECT_EQ(ended, 1);
}

TEST_F(CamFixture, CancelKeepsTheWindowWithItsMenusAndTheSettingsWritten) {
  platform::DeleteFile(install.Prog() + "Strovdrw.snp");
  Add(camtest::Line(0, 0, 100, 0));
  Drawing.DrawingSaved = 0;
  dialogs.answers = {platform::AnswerCancel};
  EXPECT_FALSE(Cam().Unload());
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(install.Exists("prog/Strovdrw.snp"));
  EXPECT_TRUE(install.Exists("prog/DrawMain.drw"));
  EXPECT_TRUE(CamMenu("FileMenu")->Enabled());
  EXPECT_TRUE(CamMenu("TransformMenu")->Enabled());
}

TEST_F(CamFixture, SavedDrawingClosesWithoutAQuestion) {
  Add(camtest::Line(0, 0, 100, 0));
  Drawing.DrawingSaved = -1;
  EXPECT_TRUE(Cam().Unload());
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(ended, 1);
}
