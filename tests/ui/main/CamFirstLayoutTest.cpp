// Modify > Multi-Part and Modify > Add Part opened after a part is chosen in
// the part chooser (a click on its name, then Ok): the layout dialog is
// shown, whatever the user cancelled before the command (an Escape on the
// canvas), and only the chooser's own Cancel ends the command.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CamFixture.h"
#include "ModalSteps.h"
#include "core/JobFolders.h"
#include "core/Settings.h"
#include "files/DrawingSave.h"
#include "multipart/MultiPartForms.h"
#include "multipart/MultiPartLayout.h"
#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Keys.h"
#include "platform/Menu.h"
#include "platform/Testing.h"
#include "ui/main/Cam.h"
#include "workfiles/SessionState.h"

using camtest::CamFixture;

namespace {

// Chooses "Bracket" in the part chooser by a click on its name, then Ok.
void ChooseBracketOnceShown() {
  platform::Form& chooser = PartForm();
  testsupport::WhenShown(chooser, [&chooser] {
    auto* list = chooser.Get<platform::ListBox>("DrawingList");
    ASSERT_NE(list, nullptr);
    int at = -1;
    for (int i = 0; i < list->ListCount(); ++i)
      if (list->List(i) == "Bracket") at = i;
    ASSERT_GE(at, 0);
    list->SetListIndex(at);
    chooser.Get<platform::CommandButton>("LoadOk")->Press();
  });
}

}  // namespace

TEST_F(CamFixture, MultiPartAfterANewDrawingAndAnEscapeOpensOnThePartChosen) {
  ASSERT_NO_FATAL_FAILURE(SaveBracketPart());
  Add(camtest::Line(0, 0, 0, 100));
  dialogs.answers = {platform::AnswerNo};
  ASSERT_TRUE(Choose("ClearItem"));
  ASSERT_EQ(MainSession.RecordCount, 1);
  dialogs.messages.clear();
  // An Escape on the canvas, as the user ends what was going on there.
  platform::PressKey(CamCanvas(), platform::KeyEscape, 0);

  ChooseBracketOnceShown();
  ASSERT_TRUE(Choose("MultipartItem"));
  EXPECT_TRUE(dialogs.messages.empty()) << (dialogs.messages.empty() ? "" : dialogs.Texts().front());
  ASSERT_TRUE(MultiPartDialogOpen());
  EXPECT_TRUE(MultiPartForm().Visible());
  EXPECT_EQ(MultiPartForm().Get<platform::Label>("NameLabel")->Caption(), "Bracket");
  EXPECT_FALSE(CamMenu("FileMenu")->Enabled());
  MultiPartForm().Get<platform::CommandButton>("InptCncl")->Press();
  EXPECT_FALSE(MultiPartDialogOpen());
}

TEST_F(CamFixture, AddPartAfterAnEscapeOpensOnThePartChosen) {
  ASSERT_NO_FATAL_FAILURE(SaveBracketPart());
  Add(camtest::Punch(400, 200));
  platform::PressKey(CamCanvas(), platform::KeyEscape, 0);

  ChooseBracketOnceShown();
  ASSERT_TRUE(Choose("AddPartItem"));
  EXPECT_TRUE(dialogs.messages.empty()) << (dialogs.messages.empty() ? "" : dialogs.Texts().front());
  ASSERT_TRUE(AddPartDialogOpen());
  EXPECT_TRUE(AddPartForm().Visible());
  EXPECT_EQ(AddPartForm().Get<platform::Label>("NameLabel")->Caption(), "Bracket");
  AddPartForm().Get<platform::CommandButton>("InptCncl")->Press();
  EXPECT_FALSE(AddPartDialogOpen());
}

TEST_F(CamFixture, MultiPartOfTheSavedDrawingAfterAnEscapeOpens) {
  ASSERT_NO_FATAL_FAILURE(SaveBracketPart());
  platform::PressKey(CamCanvas(), platform::KeyEscape, 0);

  ASSERT_TRUE(Choose("MultipartItem"));
  EXPECT_TRUE(dialogs.messages.empty()) << (dialogs.messages.empty() ? "" : dialogs.Texts().front());
  ASSERT_TRUE(MultiPartDialogOpen());
  EXPECT_TRUE(MultiPartForm().Visible());
  EXPECT_EQ(HelperFlags.CancelFlag, 0);
  MultiPartForm().Get<platform::CommandButton>("InptCncl")->Press();
  EXPECT_FALSE(MultiPartDialogOpen());
}
