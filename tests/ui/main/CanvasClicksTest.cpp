// The main window's canvas driven as the mouse does: a pick with its
// pop-up menu, a zoom window after F5, a mark window and the rubber band.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CamFixture.h"
#include "TestSupport.h"
#include "core/Settings.h"
#include "edit/EditState.h"
#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Keys.h"
#include "platform/Menu.h"
#include "platform/Testing.h"
#include "canvas/CommandKeys.h"
#include "ui/main/Cam.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"

using camtest::CamFixture;
using platform::MouseAction;

namespace {

void Click(int button, double x, double y) {
  CamCanvas().Simulate(MouseAction::Down, button, 0, x, y);
  CamCanvas().Simulate(MouseAction::Up, button, 0, x, y);
}

bool OverlayShown(const std::string& name) {
  const int id = CamCanvas().FindOverlay(name);
  return id >= 0 && CamCanvas().Overlay(id).visible;
}

}  // namespace

TEST_F(CamFixture, ALeftClickPicksTheEntityAndItsMenuRunsOnIt) {
  const std::int32_t n = Add(camtest::Line(100, 100, 300, 100));
  std::vector<std::string> shownItems;
  std::int32_t pickedInMenu = 0;
  platform::SetPopupChooser([&](platform::Menu&) -> platform::Menu* {
    pickedInMenu = MainSession.PickedEntity;
    // What the canvas shows while the menu is open: the entity highlighted.
    EXPECT_TRUE(CamCanvas().SaveView(testsupport::PicturePath(install.Root(), "canvas_pick.png")));
    for (const char* item : {"PUMark", "PUEditCPMenu", "PUCompMenu", "PUEditItem", "PUExplodeItem"})
      if (CamMenu(item)->Visible()) shownItems.push_back(item);
    return CamMenu("PUMark");
  });
  Click(1, 200, 100);
  platform::SetPopupChooser(nullptr);
  EXPECT_EQ(pickedInMenu, n);
  EXPECT_EQ(shownItems, (std::vector<std::string>{"PUMark", "PUEditCPMenu", "PUCompMenu"}));
  EXPECT_EQ(Record(n).MarkFlag, -1);
  EXPECT_EQ(MainSession.MarkedCount, 1);
  EXPECT_EQ(MainSession.PickedEntity, 0);
  EXPECT_EQ(MainSession.CanvasBusy, 0);
}

TEST_F(CamFixture, AMenuDismissedReleasesThePickAndAClickBesideIsNoPick) {
  Add(camtest::Line(100, 100, 300, 100));
  int opened = 0;
  platform::SetPopupChooser([&](platform::Menu&) -> platform::Menu* {
    ++opened;
    return nullptr;
  });
  Click(1, 200, 100);
  Click(1, 200, 300);
  platform::SetPopupChooser(nullptr);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(MainSession.PickedEntity, 0);
}

TEST_F(CamFixture, F5AndADraggedWindowZoomAndResumeTheRunningCommand) {
  Add(camtest::Line(100, 100, 300, 100));
  Redraw(-1);
  platform::PressKey(CamCanvas(), kKeyF5, 0);
  ASSERT_EQ(MainSession.CommandCode, kCommandZoomWindow);
  CamCanvas().Simulate(MouseAction::Down, 1, 0, 100, 100);
  CamCanvas().Simulate(MouseAction::Move, 1, 0, 400, 300);
  EXPECT_TRUE(OverlayShown("WindowRect"));
  EXPECT_TRUE(CamCanvas().SaveView(testsupport::PicturePath(install.Root(), "canvas_zoom_window.png")));
  CamCanvas().Simulate(MouseAction::Up, 1, 0, 400, 300);
  EXPECT_FALSE(OverlayShown("WindowRect"));
  EXPECT_EQ(MainSession.Zoomed, -1);
  EXPECT_EQ(MainSession.CommandCode, 0);
  EXPECT_FLOAT_EQ(MainSession.ZoomWindow[0].X, 100);
  EXPECT_FLOAT_EQ(MainSession.ZoomWindow[1].X, 400);
  // The new view spans the window's width or height and keeps the canvas's shape.
  const double w = MainSession.ViewExtents[2] - MainSession.ViewExtents[0];
  EXPECT_GE(w, 300.0 - 1e-3);
}

TEST_F(CamFixture, AMarkWindowMarksTheEntitiesInsideIt) {
  const std::int32_t inside = Add(camtest::Line(100, 100, 200, 100));
  const std::int32_t across = Add(camtest::Line(100, 200, 900, 200));
  ASSERT_TRUE(Choose("MarkItem", 5));
  ASSERT_EQ(MainSession.CommandCode, kCommandMarkWindow);
  CamCanvas().Simulate(MouseAction::Down, 1, 0, 50, 50);
  CamCanvas().Simulate(MouseAction::Move, 1, 0, 300, 250);
  CamCanvas().Simulate(MouseAction::Up, 1, 0, 300, 250);
  EXPECT_EQ(Record(inside).MarkFlag, -1);
  EXPECT_EQ(Record(across).MarkFlag, 0);
  EXPECT_EQ(MainSession.MarkedCount, 1);
  EXPECT_EQ(MainSession.CommandCode, 0);
}

// Commands whose state lives in a subsystem above the canvas get their
// presses through the handlers that subsystem registered at start-up.
TEST_F(CamFixture, PressesOfSubsystemCommandsReachTheirPicks) {
  // The corner pick refuses a value of 0 with its message.
  EditCommand.CornerOption = 2;
  EditCommand.CornerValue = 0.0;
  dialogs.messages.clear();
  MainSession.CommandCode = kCommandFillet;
  CamCanvas().Simulate(MouseAction::Down, 1, 0, 200, 200);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Invalid Fillet Radius !");
  // The second pick of Trim Double with nothing held goes back to the first.
  MainSession.CommandCode = kCommandTrimDoubleNext;
  CamCanvas().Simulate(MouseAction::Down, 1, 0, 200, 200);
  EXPECT_EQ(MainSession.CommandCode, kCommandTrimDouble);
  MainSession.CommandCode = 0;
}

// The pop-up Insert on a picked line, its target clicked on the canvas.
TEST_F(CamFixture, PopUpInsertMovesThePickedEntityBeforeTheClickedOne) {
  for (float y : {100.0f, 200.0f, 300.0f}) Add(camtest::Line(100, y, 300, y));
  platform::SetPopupChooser([](platform::Menu&) -> platform::Menu* { return CamMenu("PUInsertItem"); });
  Click(1, 200, 300);
  platform::SetPopupChooser(nullptr);
  platform::Form* insert = nullptr;
  for (platform::Form* f : platform::LoadedForms())
    if (f->Name() == "InsertForm") insert = f;
  ASSERT_NE(insert, nullptr);
  EXPECT_EQ(MainSession.CommandCode, kCommandInsert);
  EXPECT_EQ(MainSession.PickedEntity, 4);

  Click(1, 200, 100);  // the target
  EXPECT_EQ(MainSession.TargetEntity, 2);
  insert->Get<platform::CommandButton>("InptOk")->Press();

  EXPECT_FLOAT_EQ(Record(2).Points[1].Y, 300);
  EXPECT_FLOAT_EQ(Record(3).Points[1].Y, 100);
  EXPECT_FLOAT_EQ(Record(4).Points[1].Y, 200);
  EXPECT_FALSE(insert->Loaded());
  EXPECT_EQ(MainSession.CommandCode, 0);
  EXPECT_EQ(MainSession.PickedEntity, 0);
}
