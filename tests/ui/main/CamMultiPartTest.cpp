// Modify > Multi-Part from the main window, and the program closed while
// the Multi Part dialog is up: the layout is cancelled first, the part
// drawing comes back and its file on disk stays as it was saved.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CamFixture.h"
#include "TestSupport.h"
#include "core/JobFolders.h"
#include "core/Settings.h"
#include "files/DrawingSave.h"
#include "multipart/MultiPartForms.h"
#include "multipart/PartWindow.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Menu.h"
#include "ui/main/Cam.h"
#include "workfiles/SessionState.h"

using camtest::CamFixture;

TEST_F(CamFixture, ClosingDuringTheMultiPartDialogPutsThePartBackUnchanged) {
  const std::string folder = install.Jobs() + Machine.MachineFolder + "/Strovane/";
  std::filesystem::create_directories(folder);
  SelectJobFolder("Strovane");
  Add(camtest::Punch(50, 50));
  Add(camtest::Line(0, 0, 300, 0));
  ASSERT_EQ(SaveDrawing("Strovane", "Bracket"), SaveResult::Saved);
  const std::string saved = testsupport::ReadWholeFile(folder + "Bracket.drw");
  ASSERT_FALSE(saved.empty());

  ASSERT_TRUE(Choose("MultipartItem"));
  ASSERT_TRUE(MultiPartDialogOpen());
  // The work drawing is the new sheet of the layout, the window shown on it.
  EXPECT_EQ(MainSession.RecordCount, 1);
  EXPECT_GE(PartWindow.CountX[1], 1);
  // Save and Open are out of reach while the layout is in progress.
  EXPECT_FALSE(CamMenu("FileMenu")->Enabled());

  EXPECT_TRUE(Cam().Unload());
  EXPECT_FALSE(MultiPartDialogOpen());
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(MainSession.CommandCode, 0);
  EXPECT_EQ(testsupport::ReadWholeFile(folder + "Bracket.drw"), saved);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(CamFixture, CancelOfTheMultiPartDialogGivesBackThePartAndTheMenus) {
  const std::string folder = install.Jobs() + Machine.MachineFolder + "/Strovane/";
  std::filesystem::create_directories(folder);
  SelectJobFolder("Strovane");
  Add(camtest::Punch(50, 50));
  Add(camtest::Line(0, 0, 300, 0));
  ASSERT_EQ(SaveDrawing("Strovane", "Bracket"), SaveResult::Saved);
  ASSERT_TRUE(Choose("MultipartItem"));
  ASSERT_TRUE(MultiPartDialogOpen());
  MultiPartForm().Get<platform::CommandButton>("InptCncl")->Press();
  EXPECT_FALSE(MultiPartDialogOpen());
  EXPECT_EQ(MainSession.CommandCode, 0);
  EXPECT_EQ(MainSession.RecordCount, 3);
  EXPECT_EQ(Record(2).Type, camtest::Punch(50, 50).Type);
  EXPECT_TRUE(CamMenu("FileMenu")->Enabled());
  EXPECT_TRUE(dialogs.messages.empty());
}
