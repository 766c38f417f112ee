// The tooling window's commands reached as a user reaches them: its menu
// items and buttons, and the pop-up menu a click on its canvas opens, each
// on the window's own drawing.
#include <functional>
#include <string>
#include <vector>

#include "IToolFixture.h"
#include "ModalSteps.h"
#include "canvas/CanvasMouse.h"
#include "canvas_core/RecordHelpers.h"
#include "canvas/Unbuilt.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "edit/MarkedTooling.h"
#include "itool/IToolCommands.h"
#include "itool/ToolingFrame.h"
#include "itool/ToolingWindow.h"
#include "machine/MachineForms.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "platform/Menu.h"
#include "workfiles/SessionFiles.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/EditSession.h"
#include "workfiles/Generations.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace itooltest {
namespace {

using core::EntityRecord;

class IToolWindowCommands : public IToolFixture {
 protected:
  void SetUp() override {
    IToolFixture::SetUp();
    PendingEntryObserver = [this](const std::string& name) { unbuilt.push_back(name); };
    // The window's shape: a circle of radius 5, centred on the origin in
    // the window's drawing.
    Command.CurrentEntity = Shape(core::TypeCircle, 5, 0, 0, 0, -1);
    MainSession.CommandCode = 0;
    ShowITooling();
    ASSERT_EQ(ToolingSession.WindowOpen, -1);
    ASSERT_EQ(ToolingSession.RecordCount, 2);
  }
  void TearDown() override {
    platform::SetPopupChooser(nullptr);
    PendingEntryObserver = nullptr;
    IToolFixture::TearDown();
  }
  static platform::Form& F() { return IToolingForm(); }
  static EntityRecord Record(std::int32_t n) { return workfiles::ReadRecord(WorkFiles.ITool, n); }
  static std::int32_t AddLine(float x1, float y1, float x2, float y2) {
    EntityRecord r;
    core::ClearEntity(r);
    r.Type = core::TypeLineProfile;
    r.Name = "Line Profile";
    r.Points[1] = {x1, y1};
    r.Points[3] = {x2, y2};
    core::UpdateEntity(r);
    AppendToolingRecord(r);
    return ToolingSession.RecordCount;
  }
  // Clicks the canvas at (x, y) of the drawing; the pop-up menu it opens
  // answers with `item` (none: dismissed), the items shown then noted.
  void ClickAndChoose(double x, double y, const char* item, int index = -1) {
    platform::SetPopupChooser([this, item, index](platform::Menu& popup) -> platform::Menu* {
      menuName = popup.Name();
      pickedInMenu = ToolingSession.PickedEntity;
      shown.clear();
      for (const char* name : {"PUMark", "PUEditItem", "PUEditCPMenu", "PUToolItem", "PUReverseItem",
                               "PUReverseXYMenu", "PUCompMenu", "PUInsertItem", "PUChainItem", "PUDeleteItem"})
        if (platform::Menu* m = F().FindMenu(name); m != nullptr && m->Visible()) shown.push_back(name);
      for (int k = 1; k <= 4; ++k)
        if (platform::Menu* m = F().FindMenu("PUSplitItem", k); m != nullptr && m->Visible())
          shown.push_back("PUSplitItem(" + std::to_string(k) + ")");
      return item == nullptr ? nullptr : F().FindMenu(item, index);
    });
    CanvasMouseDown(ToolingSession, 1, 0, x, y);
    platform::SetPopupChooser(nullptr);
  }

  static int Generations() {
    int n = 0;
    n = static_cast<int>(workfiles::SessionFilesOf(ToolingSession).UndoStack().size());
    return n;
  }

  std::vector<std::string> unbuilt, shown;
  std::string menuName;
  std::int32_t pickedInMenu = 0;
};

TEST_F(IToolWindowCommands, TheWindowsPopupHasEveryItemButBreak) {
  platform::Menu* popup = F().FindMenu("PopUpMenu");
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->Visible());  // never in the menu bar
  for (const char* item : {"PUMark", "PUEditItem", "PUEditCPMenu", "PUToolItem", "PUReverseItem", "PUReverseXYMenu",
                           "PUCompMenu", "PUInsertItem", "PUChainItem", "PUDeleteItem"})
    EXPECT_NE(F().FindMenu(item), nullptr) << item;
  EXPECT_NE(F().FindMenu("PUSettingsItem", 1), nullptr);
  EXPECT_NE(F().FindMenu("PUSettingsItem", 2), nullptr);
  EXPECT_NE(F().FindMenu("PUSplitItem", 2), nullptr);
  EXPECT_NE(F().FindMenu("PUSplitItem", 3), nullptr);
  EXPECT_EQ(F().FindMenu("PUSplitItem", 1), nullptr);  // no Break in this window
  for (int k = 1; k <= 6; ++k) EXPECT_NE(F().FindMenu("PUCompItem", k), nullptr) << k;
}

TEST_F(IToolWindowCommands, AClickOnTheShapeOpensItsPopupAndMarkMarksIt) {
  ClickAndChoose(5, 0, "PUMark");
  EXPECT_EQ(menuName, "PopUpMenu");
  EXPECT_EQ(pickedInMenu, 2);
  EXPECT_EQ(shown, (std::vector<std::string>{"PUMark", "PUEditItem", "PUToolItem", "PUCompMenu", "PUInsertItem",
                                             "PUDeleteItem", "PUSplitItem(3)"}));
  EXPECT_EQ(Record(2).MarkFlag, -1);
  EXPECT_EQ(ToolingSession.MarkedCount, 1);
  EXPECT_EQ(ToolingSession.PickedEntity, 0);
  EXPECT_TRUE(F().FindMenu("MarkMenu")->Enabled());
  EXPECT_TRUE(unbuilt.empty());
  // The menu dismissed: the pick is dropped and the mark stays.
  ClickAndChoose(5, 0, nullptr);
  EXPECT_EQ(ToolingSession.PickedEntity, 0);
  EXPECT_EQ(Record(2).MarkFlag, -1);
  EXPECT_TRUE(F().FindMenu("MarkMenu")->Enabled());
}

TEST_F(IToolWindowCommands, ALinesPopupOffersSegmentAndSplitAndDeleteAsksAndRemovesIt) {
  const std::int32_t line = AddLine(20, 0, 40, 0);
  dialogs.answers.push_back(platform::AnswerYes);
  ClickAndChoose(30, 0, "PUDeleteItem");
  EXPECT_EQ(pickedInMenu, line);
  EXPECT_EQ(shown, (std::vector<std::string>{"PUMark", "PUEditCPMenu", "PUToolItem", "PUReverseItem", "PUCompMenu",
                                             "PUInsertItem", "PUChainItem", "PUDeleteItem", "PUSplitItem(2)",
                                             "PUSplitItem(3)"}));
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Delete Line Profile ?"});
  EXPECT_EQ(ToolingSession.RecordCount, 2);
  EXPECT_EQ(Record(1).RecordCount, 2);
  EXPECT_EQ(Record(2).Type, core::TypeCircle);
  UndoOrRedo(ToolingSession, 1);
  EXPECT_EQ(ToolingSession.RecordCount, 3);
  EXPECT_EQ(Record(3).Type, core::TypeLineProfile);
}

TEST_F(IToolWindowCommands, TheMenusAndButtonsRunTheMarkingAndTheMarkedCommands) {
  AddLine(20, 0, 40, 0);
  // Nothing marked: the Tooling button and Delete warn.
  EXPECT_TRUE(PressToolingButton("ToolButton", 0));
  EXPECT_TRUE(RunToolingMenuItem("TransDeleteItem"));
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>(2, "No Entities Are Currently Marked\nFor Transformation !")));
  EXPECT_TRUE(F().FindMenu("MarkMenu")->Enabled());
  // Mark All by its button, Invert by its item.
  EXPECT_TRUE(PressToolingButton("MarkButton", 1));
  EXPECT_EQ(ToolingSession.MarkedCount, 2);
  EXPECT_TRUE(RunToolingMenuItem("InvertMarkItem"));
  EXPECT_EQ(ToolingSession.MarkedCount, 0);
  EXPECT_TRUE(RunToolingMenuItem("MarkItem", 1));
  // Reverse the marked line: one undo step.
  dialogs.answers.push_back(platform::AnswerYes);
  EXPECT_TRUE(PressToolingButton("TransButton", 6));
  EXPECT_EQ(dialogs.Texts().back(), "Reverse Marked Lines & Arcs ?");
  EXPECT_FLOAT_EQ(Record(3).Points[1].X, 40);
  EXPECT_EQ(Record(3).MarkFlag, 0);
  EXPECT_EQ(ToolingSession.MarkedCount, 1);
  // Remove Tooling of the still marked circle, answered No: nothing changes.
  dialogs.answers.push_back(platform::AnswerNo);
  EXPECT_TRUE(RunToolingMenuItem("ToolingItem", 0));
  EXPECT_EQ(dialogs.Texts().back(), "Remove Tooling from Marked Entities ?");
  EXPECT_EQ(Record(2).MarkFlag, -1);
  EXPECT_TRUE(F().FindMenu("MarkMenu")->Enabled());
  EXPECT_TRUE(unbuilt.empty());
  UndoOrRedo(ToolingSession, 1);
  EXPECT_FLOAT_EQ(Record(3).Points[1].X, 20);
}

// The commands of the marked records that ask in a dialog (Micro-Tags,
// Machine Function) take one tooling checkpoint as the others do: a
// tooling Ctrl+U after them takes back their change only, not the step
// before.
TEST_F(IToolWindowCommands, TheMarkedDialogsTakeOneToolingCheckpoint) {
  struct Case {
    const char* Item;
    std::function<void(platform::Form&)> Fill;
    std::function<bool(const EntityRecord&)> Changed;
  } cases[] = {
      {"MicroTagsItem",
       [](platform::Form& f) {
         f.Get<platform::TextBox>("TagBox", 1)->SetText("2");
         f.Get<platform::TextBox>("TagBox", 2)->SetText("3");
       },
       [](const EntityRecord& r) { return r.Params[3] == 2.0f && r.Params[4] == 3.0f; }},
      {"MachFunctionItem", [](platform::Form& f) { f.Get<platform::OptionButton>("FuncOption", 1)->SetValue(true); },
       [](const EntityRecord& r) { return r.MachFunction == 1; }},
  };
  MarkedToolingLinks.ShowMicroTagForm = ShowMicroTagForm;  // as the main window fills it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Item);
    const std::int32_t line = AddLine(20, 0, 40, 0);
    // The step before: the line reversed, one checkpoint.
    EXPECT_TRUE(RunToolingMenuItem("MarkItem", 1));
    dialogs.answers.push_back(platform::AnswerYes);
    EXPECT_TRUE(PressToolingButton("TransButton", 6));
    ASSERT_FLOAT_EQ(Record(line).Points[1].X, 40);
    const int before = Generations();
    EXPECT_TRUE(RunToolingMenuItem("MarkItem", 1));
    platform::Form& dialog = std::string(c.Item) == "MicroTagsItem" ? MicroTagDialogForm() : MachFuncDialogForm();
    platform::CallLater(0, [&] {
      c.Fill(dialog);
      dialog.Get<platform::CommandButton>("InptOk")->Press();
    });
    testsupport::CloseIfLeftOpen(dialog, false);
    EXPECT_TRUE(RunToolingMenuItem(c.Item));
    EXPECT_FALSE(dialog.Loaded());
    EXPECT_TRUE(c.Changed(Record(line)));
    EXPECT_EQ(Generations(), before + 1);
    UndoOrRedo(ToolingSession, 1);
    EXPECT_FALSE(c.Changed(Record(line)));
    EXPECT_FLOAT_EQ(Record(line).Points[1].X, 40);  // the reversal stays
    UndoOrRedo(ToolingSession, 1);
    EXPECT_FLOAT_EQ(Record(line).Points[1].X, 20);
  }
}

}  // namespace
}  // namespace itooltest
