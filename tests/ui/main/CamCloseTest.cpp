/*
 * Closes the main window in different states and checks what the user is asked, which files remain
 * and whether the program ends. A running command refuses the close before anything is written;
 * otherwise the settings are written, an unsaved drawing that is not empty raises the save
 * question, and the work files go only when the close goes through. Tests set the global drawing,
 * view and session state first, queue answers in dialogs, and read the messages and the ended
 * count afterwards. Flags hold -1 for on and 0 for off.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CamFixture.h"
#include "core/Settings.h"
#include "files/FileForms.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Canvas.h"
#include "platform/Form.h"
#include "platform/Keys.h"
#include "platform/Menu.h"
#include "platform/Testing.h"
#include "ui/main/Cam.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"

using camtest::CamFixture;

namespace {

// Compared character by character, including the blank before the exclamation mark and the empty
// line between the sentences.
const char* kSaveQuestion = "Drawing Has Not Been Saved !\n\nSave Drawing Before Exiting ?";

}  // namespace

TEST_F(CamFixture, CloseIsRefusedWhileACommandRunsAndWritesNothing) {
  // Removed first, so that finding the file after the refused close could only mean that the close
  // wrote it.
  platform::DeleteFile(install.Prog() + "Strovdrw.snp");
  Add(camtest::Line(0, 0, 100, 0));
  // Any command code other than 0 stands for a running command; the added line makes sure the
  // refusal does not depend on an empty drawing.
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
  Drawing.DrawingSaved = 0;  // empty, and never saved: no question all the same
  // Without this check the file's absence after the close would prove nothing.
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
  // Answers are used in order, one per question: Yes leads to the save dialog, and No answers the
  // question when it comes back.
  dialogs.answers = {platform::AnswerYes, platform::AnswerNo};
  // Yes shows the save dialog; cancelled, the drawing is still unsaved.
  std::string shown;
  // Queued before Unload because the save dialog opens inside that call, which returns only after
  // the dialog has been dealt with. The caption is stored here and checked later, once the dialog
  // is gone.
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
    // The style packs buttons, icon and default button into one number, so each group is masked
    // out and compared by itself.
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
  // Settings are written before the question is answered, so Cancel does not take them back. The
  // work file has to stay, as the user goes on drawing with it.
  EXPECT_TRUE(install.Exists("prog/Strovdrw.snp"));
  EXPECT_TRUE(install.Exists("prog/DrawMain.drw"));
  EXPECT_TRUE(CamMenu("FileMenu")->Enabled());
  EXPECT_TRUE(CamMenu("TransformMenu")->Enabled());
}

TEST_F(CamFixture, SavedDrawingClosesWithoutAQuestion) {
  Add(camtest::Line(0, 0, 100, 0));
  // The saved flag alone keeps the question away; the drawing is not empty here.
  Drawing.DrawingSaved = -1;
  EXPECT_TRUE(Cam().Unload());
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(ended, 1);
}

TEST_F(CamFixture, ClosingWritesTheOptionsAsTheMenusLeftThem) {
  View.ShowLimits = 0;
  // Index 0 is only a filler that lets the loop use the same index on both sides.
  const std::int16_t show[] = {0, -1, -1, 0, 0, 0, 0};  // ShowOptions (1) to (6) from index 1
  for (int k = 1; k <= 6; ++k) View.ShowOptions[k] = show[k];
  View.SnapOptions[1] = -1;
  View.SnapOptions[2] = 0;
  MainSession.SnapSwitch = -1;
  View.UseAssociativeTooling = 0;
  View.ApplyLatestToolingAutomatically = 0;
  const std::pair<const char*, int> toggles[] = {{"LimitsItem", -1}, {"ShowItem", 1},  {"ShowItem", 3},
                                                 {"ShowItem", 6},    {"SnopItem", 2},  {"SnapItem", -1},
                                                 {"IToolingItem", 1}};
  for (const auto& [item, index] : toggles) ASSERT_TRUE(Choose(item, index)) << item << " " << index;
  // Toggling writes nothing; closing writes every file.
  platform::DeleteFile(Machine.MachineFilePrefix + "shw");
  EXPECT_TRUE(Cam().Unload());
  EXPECT_TRUE(dialogs.messages.empty());
  using Lines = std::vector<std::string>;
  // First the limits flag, turned from 0 to -1, then the six show options. They start as
  // -1,-1,0,0,0,0, and toggling 1, 3 and 6 gives 0,-1,-1,0,0,-1.
  EXPECT_EQ(platform::ReadLines(Machine.MachineFilePrefix + "shw"), (Lines{"-1,0,-1,-1,0,0,-1", "******"}));
  // Snap option 2 went on beside option 1, giving -1,-1, and the snap switch went off, giving the
  // 0 on the second line.
  EXPECT_EQ(platform::ReadLines(install.Prog() + "Strovdrw.snp"), (Lines{"-1,-1", "0", "******"}));
  EXPECT_EQ(platform::ReadLines(Machine.MachineFilePrefix + "ast"), (Lines{"0,-1", "******"}));
}

TEST_F(CamFixture, UndoAfterASaveMakesClosingAskTheSaveQuestion) {
  Add(camtest::Line(0, 0, 100, 0));
  // A second line added as one change, then the drawing saved.
  SaveUndoState(-1);
  Add(camtest::Line(0, 0, 0, 100));
  SaveRestoreCopy();
  Drawing.DrawingSaved = -1;
  ASSERT_TRUE(Choose("RundoItem", 1));
  // An empty drawing already counts one record, so 2 means that one line is left and the second
  // was undone. The undo also ends the saved state set just above, which is why the close asks.
  EXPECT_EQ(MainSession.RecordCount, 2);
  dialogs.answers = {platform::AnswerNo};
  EXPECT_TRUE(Cam().Unload());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, kSaveQuestion);
  EXPECT_EQ(ended, 1);
}

// Zoom, pan and measure disable the menus: F1 then reaches the window's keys
// and leaves the running command alone, so Escape ends it and the window
// closes by File > Exit and by its close box.
TEST_F(CamFixture, WindowClosesAfterAViewKeyThenF1) {
  struct Case {
    const char* name;
    int key;
    bool closeBox;
  };
  const Case cases[] = {
      {"zoom, Exit", platform::KeyF1 + 4, false},
      {"pan, close box", platform::KeyF1 + 6, true},
      {"measure, Exit", platform::KeyF1 + 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one test body, so the count from the case before must be cleared.
    ended = 0;
    platform::PressKey(CamCanvas(), c.key);
    // If the key had started nothing, the Escape and close checks below would pass without testing
    // anything.
    ASSERT_NE(MainSession.CommandCode, 0);
    platform::PressKey(CamCanvas(), platform::KeyF1);
    EXPECT_FALSE(CamMenu("ExitItem")->Choose());  // the menus stay off while it runs
    platform::PressKey(CamCanvas(), platform::KeyEscape);
    EXPECT_EQ(MainSession.CommandCode, 0);
    EXPECT_EQ(MainSession.SavedCommandCode, 0);
    if (c.closeBox) {
      platform::CloseByUser(Cam());
    } else {
      EXPECT_TRUE(CamMenu("ExitItem")->Choose());
    }
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(dialogs.messages.empty());
    // A failed EXPECT does not stop the test, so this leaves before a window that is still open
    // gets destroyed and started again.
    if (ended == 0) return;
    // The next case starts on a window that is open again.
    DestroyMainWindow();
    ASSERT_TRUE(StartMainWindow(install.Prog()));
    ShowMainWindow();
  }
}
