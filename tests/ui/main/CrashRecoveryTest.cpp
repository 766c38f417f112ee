#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CamFixture.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "ui/main/Cam.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"

using camtest::CamFixture;

namespace {

const char* kRecoverQuestion = "Recover the drawing from the last session ?";

class CrashRecovery : public CamFixture {
 protected:
  // A drawing of two lines, changed as a command changes it, so that the
  // restore copy holds it.
  void DrawTwoLines() {
    SaveUndoState(-1);
    Add(camtest::Line(100, 100, 400, 100));
    Add(camtest::Line(400, 100, 400, 300));
    Drawing.DrawingSaved = 0;
    SaveRestoreCopy();
  }
  // The process ends without Exit: nothing of the close runs. The next
  // start is a new process with a fresh state.
  void Crash() {
    DestroyMainWindow();
    ResetProgramState();
  }
  void Restart() {
    ASSERT_TRUE(StartMainWindow(install.Prog()));
    ShowMainWindow();
  }
  std::vector<std::string> UndoFolderFiles(const std::string& pattern) const {
    return platform::ListFiles(install.Prog() + "Undo", pattern);
  }
};

}  // namespace

TEST_F(CrashRecovery, YesAfterACrashBringsTheDrawingBackUnsaved) {
  DrawTwoLines();
  Crash();
  dialogs.answers = {platform::AnswerYes};
  Restart();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, kRecoverQuestion);
  EXPECT_EQ(dialogs.messages[0].title, "Strovane");
  EXPECT_EQ(dialogs.messages[0].style & platform::MsgButtonsMask, platform::MsgYesNo);
  ASSERT_EQ(MainSession.RecordCount, 3);
  EXPECT_EQ(MainSession.StoredRecordCount, 3);
  EXPECT_FLOAT_EQ(Record(3).Points[3].X, 400.0f);
  EXPECT_FLOAT_EQ(Record(3).Points[3].Y, 300.0f);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  EXPECT_TRUE(Drawing.JobName.empty());
  // The recovered drawing is the work drawing: a change is checkpointed and
  // undone back to it.
  SaveUndoState(-1);
  Add(camtest::Line(0, 0, 50, 0));
  SaveRestoreCopy();
  UndoChange();
  EXPECT_EQ(MainSession.RecordCount, 3);
}

TEST_F(CrashRecovery, NoMovesTheCopyAsideUnderADatedNameAndSaysWhere) {
  DrawTwoLines();
  Crash();
  dialogs.answers = {platform::AnswerNo, platform::AnswerOk};
  Restart();
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[0].text, kRecoverQuestion);
  EXPECT_EQ(MainSession.RecordCount, 1);
  EXPECT_FALSE(install.Exists("prog/Undo/Restore.drw"));
  const auto kept = UndoFolderFiles("Unsaved-*.drw");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].size(), std::string("Unsaved-20261217-155601.drw").size()) << kept[0];
  EXPECT_NE(dialogs.messages[1].text.find(platform::ResolvePath(install.Prog() + "Undo/" + kept[0])), std::string::npos)
      << dialogs.messages[1].text;
  EXPECT_EQ(platform::FileSize(install.Prog() + "Undo/" + kept[0]), 3 * 518);
  // The first change of the new session leaves the kept drawing alone.
  SaveUndoState(-1);
  Add(camtest::Line(0, 0, 50, 0));
  SaveRestoreCopy();
  EXPECT_EQ(platform::FileSize(install.Prog() + "Undo/" + kept[0]), 3 * 518);
}

TEST_F(CrashRecovery, AStartAfterExitAsksNothing) {
  DrawTwoLines();
  Drawing.DrawingSaved = -1;  // no save question at the close
  ASSERT_TRUE(Cam().Unload());
  EXPECT_FALSE(platform::FileExists(install.Prog() + "Undo/Session.run"));
  Crash();
  Restart();
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(MainSession.RecordCount, 1);
}

TEST_F(CrashRecovery, ACrashWithAnEmptyRestoreCopyAsksNothing) {
  EXPECT_TRUE(platform::FileExists(install.Prog() + "Undo/Session.run"));
  SaveRestoreCopy();  // the empty drawing
  Crash();
  Restart();
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(MainSession.RecordCount, 1);
  // The marker of the new session is there again.
  EXPECT_TRUE(platform::FileExists(install.Prog() + "Undo/Session.run"));
}
