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
#include "platform/Application.h"
#include "platform/Menu.h"
#include "ui/main/Cam.h"
#include "workfiles/SessionState.h"

using camtest::CamFixture;

TEST_F(CamFixture, ClosingDuringTheMultiPartDialogPutsThePartBackUnchanged) {
  ASSERT_NO_FATAL_FAILURE(SaveBracketPart());
  const std::string saved = testsupport::ReadWholeFile(StrovaneFolder() + "Bracket.drw");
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
  EXPECT_EQ(testsupport::ReadWholeFile(StrovaneFolder() + "Bracket.drw"), saved);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(CamFixture, CancelOfTheMultiPartDialogGivesBackThePartAndTheMenus) {
  ASSERT_NO_FATAL_FAILURE(SaveBracketPart());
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

// Modify > Add Part: the chooser names the saved part, the Add Part dialog
// adds its group under one undo step, and the pop-up Edit of the group's
// record opens the dialog on it; the layout and the chooser stay reachable
// again after each.
TEST_F(CamFixture, AddPartChoosesAPartAddsItsGroupAndThePopupEditsIt) {
  ASSERT_NO_FATAL_FAILURE(SaveBracketPart());
  platform::CallLater(0, [] {
    platform::Form& chooser = PartForm();
    ASSERT_TRUE(chooser.IsModal());
    EXPECT_EQ(chooser.Get<platform::ListBox>("DrawingList")->Text(), "Bracket");
    chooser.Get<platform::CommandButton>("LoadOk")->Press();
  });
  ASSERT_TRUE(Choose("AddPartItem"));
  ASSERT_TRUE(AddPartDialogOpen());
  EXPECT_EQ(AddPartForm().Caption(), "Add Multi-Part");
  EXPECT_FALSE(CamMenu("FileMenu")->Enabled());
  AddPartForm().Get<platform::CommandButton>("InptOk")->Press();
  EXPECT_FALSE(AddPartDialogOpen());
  // The part's records carry no tools: the group is its multi-part record.
  ASSERT_EQ(MainSession.RecordCount, 4);
  const core::EntityRecord group = Record(4);
  EXPECT_EQ(group.Type, core::TypeMultiPart);
  EXPECT_EQ(group.Text.Trimmed(), "Strovane\\Bracket");
  EXPECT_TRUE(CamMenu("FileMenu")->Enabled());
  EXPECT_TRUE(CamMenu("RundoItem", 1)->Enabled());

  MainSession.PickedEntity = 4;
  PUEditItemClick(-1);
  ASSERT_TRUE(AddPartDialogOpen());
  EXPECT_EQ(AddPartForm().Caption(), "Edit Multi-Part");
  EXPECT_EQ(MainSession.CommandCode, 501);
  AddPartForm().Get<platform::CommandButton>("InptCncl")->Press();
  EXPECT_FALSE(AddPartDialogOpen());
  EXPECT_EQ(MainSession.CommandCode, 0);
  EXPECT_EQ(MainSession.PickedEntity, 0);
  EXPECT_EQ(MainSession.RecordCount, 4);
  EXPECT_TRUE(dialogs.messages.empty());
}
