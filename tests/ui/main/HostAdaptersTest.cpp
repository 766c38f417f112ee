/*
 * Calls that the canvas code makes by name or by window are followed here to the platform controls
 * they end in. Most tests build a bare form with just the controls they need, hook it up through
 * AttachMainWindow, AttachCanvases or AttachLoadedForms, then call a free function or a hook in
 * MainSession.Links and read the result back from the control. The CanvasSession is declared
 * before the forms, so the forms are destroyed first.
 */
#include <gtest/gtest.h>

#include "CanvasSession.h"
#include "workfiles/EditSession.h"
#include "canvas/CommandKeys.h"
#include "canvas/CommandMenus.h"
#include "ui/main/HostAdapters.h"
#include "canvas/MovePreview.h"
#include "canvas_core/StatusBar.h"
#include "core/Settings.h"
#include "platform/Canvas.h"
#include "platform/CanvasSurface.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Menu.h"
#include "workfiles/Colours.h"
#include "workfiles/SessionState.h"

using canvastest::CanvasSession;

namespace {

// Index -1 means that the name has no parentheses, which keeps it apart from a real index 0 as in
// "ToolingItem(0)". Name and index are reused between calls, so each call has to overwrite what
// the one before left.
TEST(HostAdapters, ControlNamesWithAndWithoutIndex) {
  std::string name;
  int index = 0;
  SplitControlName("InptBox(1)", name, index);
  EXPECT_EQ(name, "InptBox");
  EXPECT_EQ(index, 1);
  SplitControlName("ToolingItem(0)", name, index);
  EXPECT_EQ(index, 0);
  SplitControlName("SnapItem", name, index);
  EXPECT_EQ(name, "SnapItem");
  EXPECT_EQ(index, -1);
}

TEST(HostAdapters, MenuStatesReachTheMainWindowsMenusAndButtons) {
  CanvasSession s;
  platform::Form cam("CAM");
  platform::Menu& file = cam.AddMenu("FileMenu", "&File");
  platform::Menu& tool = file.Add("SpecialToolItem", "Save as &Tool", 1);
  platform::Menu& options = cam.AddMenu("OptionMenu", "&Options");
  platform::Menu& snap = options.Add("SnapItem", "Mouse &Snap");
  auto& clamps = cam.Add<platform::CommandButton>("SheetButton", 3);
  auto& snapCheck = cam.Add<platform::CheckBox>("SnapCheck");
  AttachMainWindow(cam);

  DisableCommandMenus();
  EXPECT_FALSE(file.Enabled());
  EXPECT_FALSE(tool.Enabled());
  EXPECT_TRUE(clamps.Enabled());  // buttons stay as they are

  // With no punch machine and no clamps the update does not simply undo DisableCommandMenus: the
  // File menu comes back, while the tool item stays disabled and is hidden too, and the button,
  // untouched until now, is disabled.
  Machine.PunchMachine = 0;
  Machine.ClampCount = 0;
  std::int16_t refresh = 0;
  UpdateCommandMenus(refresh);
  EXPECT_TRUE(file.Enabled());
  EXPECT_FALSE(tool.Enabled());
  EXPECT_FALSE(tool.Visible());
  EXPECT_FALSE(clamps.Enabled());
  EXPECT_TRUE(cam.KeyPreview());

  // One setting drives two controls with different conventions: -1 checks the menu item and gives
  // the check box the value 1.
  SetSnap(-1);
  EXPECT_TRUE(snap.Checked());
  EXPECT_EQ(snapCheck.Value(), 1);
  SetSnap(0);
  EXPECT_FALSE(snap.Checked());
  EXPECT_EQ(snapCheck.Value(), 0);
}

TEST(HostAdapters, StatusLinePrintsBothTextsOnThePictureBox) {
  CanvasSession s;
  platform::Form cam("CAM");
  auto& bar = cam.Add<platform::Canvas>("StatusBar");
  bar.SetPixelSize(600, 24);
  // One scale unit per pixel, so the right edge of the bar is at 600 in the coordinates of the
  // log.
  bar.Surface().SetScale(0, 0, 600, 24);
  // Recording has to be on before ShowStatus draws, since the texts are read from the log and not
  // from pixels.
  bar.Surface().SetRecording(true);
  AttachMainWindow(cam);
  ShowStatus("Circle", 1, 2, 0);
  std::vector<platform::PrimitiveRecord> texts;
  for (const auto& r : bar.Surface().Log()) {
    if (r.kind == platform::PrimitiveKind::Text) texts.push_back(r);
  }
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "  Circle");
  EXPECT_EQ(texts[0].x1, 0);
  EXPECT_EQ(texts[1].text, "   X : 1   Y : 2  ");
  // The second text is right-aligned: its start plus its measured width comes to the bar's width
  // of 600.
  EXPECT_NEAR(texts[1].x1 + bar.Surface().TextWidth(texts[1].text), 600, 1e-6);
}

TEST(HostAdapters, OverlaysOfTheCanvasAreShownPlacedAndColouredByName) {
  CanvasSession s;
  platform::Form cam("CAM");
  auto& draw = cam.Add<platform::Canvas>("Draw");
  AddCanvasOverlays(draw);
  AttachMainWindow(cam);
  // Only the main window gets a canvas; the null for every other window is what the Tooling call
  // further down runs into.
  AttachCanvases([&](CanvasWindow w) { return w == CanvasWindow::Main ? &draw : nullptr; },
                 [&](CanvasWindow) { return &cam; });

  const int rubber = draw.FindOverlay("ElastiLine");
  ASSERT_GE(rubber, 0);
  MainSession.Links.SetRubberLine(1, 2, 30, 40, true);
  EXPECT_TRUE(draw.Overlay(rubber).visible);
  EXPECT_EQ(draw.Overlay(rubber).x2, 30);
  EXPECT_EQ(draw.Overlay(rubber).y2, 40);
  MainSession.Links.SetRubberLine(1, 2, 30, 40, false);
  EXPECT_FALSE(draw.Overlay(rubber).visible);

  const int limits = draw.FindOverlay("SheetLimitsRect");
  ASSERT_GE(limits, 0);
  // The same overlay is reached in two ways, by its name alone here and by window and name through
  // the hook below.
  HostSetVisible("SheetLimitsRect", true);
  EXPECT_TRUE(draw.Overlay(limits).visible);
  MainSession.Links.ShowOverlay(CanvasWindow::Main, "SheetLimitsRect", false);
  EXPECT_FALSE(draw.Overlay(limits).visible);
  // A call for a window without a canvas must be dropped and not fall back on the main canvas,
  // where the overlay stays hidden.
  MainSession.Links.ShowOverlay(CanvasWindow::Tooling, "SheetLimitsRect", true);  // no canvas there
  EXPECT_FALSE(draw.Overlay(limits).visible);

  // A name without index colours every overlay of the array.
  MainSession.Links.SetColour("SnapLineA", 255);
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(draw.Overlay(draw.FindOverlay("SnapLineA(" + std::to_string(i) + ")")).borderColour, 255) << i;
  }
  EXPECT_NE(draw.Overlay(draw.FindOverlay("SnapLineB(1)")).borderColour, 255);
}

TEST(HostAdapters, DialogsAreFoundByNameAmongTheLoadedForms) {
  CanvasSession s;
  // Attached before the dialog exists, so the form has to be looked up at the time of each call.
  AttachLoadedForms();
  platform::Form dialog("TransCopyForm");
  auto& box = dialog.Add<platform::TextBox>("InptBox", 1);
  dialog.Load();
  // "InptBox(1)" is the box added above with index 1. An unknown form, tried below, reads as empty
  // text.
  HostSetText("TransCopyForm", "InptBox(1)", "12.5");
  EXPECT_EQ(box.Text(), "12.5");
  EXPECT_EQ(HostGetText("TransCopyForm", "InptBox(1)"), "12.5");
  EXPECT_EQ(HostGetText("NoSuchForm", "InptBox(1)"), "");
  dialog.Unload();
}

TEST(HostAdapters, MovePreviewPaintsTheBufferExclusiveOr) {
  CanvasSession s;
  platform::Form cam("CAM");
  auto& draw = cam.Add<platform::Canvas>("Draw");
  draw.SetPixelSize(100, 100);
  draw.Surface().SetScale(0, 100, 100, -100);  // Y upward
  // On black, exclusive-or with white gives white, and doing it a second time gives black again,
  // so a pixel shows whether the image is there.
  draw.Surface().SetBackColor(0);
  draw.Surface().Cls();
  Colours.BackgroundColour = 0;
  Machine.Quadrant = 1;
  AttachCanvases([&](CanvasWindow) { return &draw; }, [&](CanvasWindow) { return &cam; });

  core::EntityRecord p = canvastest::Punch(20, 20);
  p.MarkFlag = -1;
  s.Add(p);
  // Stands in for the real drawing of a record: a white box reaching 5 units to each side of the
  // punch's centre. The check on the window makes sure that the marked records go to the buffer
  // and not straight to the canvas.
  MainSession.Links.DrawEntity = [](CanvasWindow w, std::int32_t, const core::EntityRecord& r, std::int16_t) {
    ASSERT_EQ(w, CanvasWindow::PreviewBuffer);
    PreviewBuffer().FilledBox(r.Points[4].X - 5, r.Points[4].Y - 5, r.Points[4].X + 5, r.Points[4].Y + 5,
                              platform::RgbColour(255, 255, 255));
  };
  DrawMarkedToBuffer(CanvasWindow::Main, MainSession.RecordCount);
  EXPECT_EQ(View.BufferOriginX, 0);
  EXPECT_EQ(View.BufferOriginY, 0);

  View.BitmapPreviewOn = -1;
  View.PreviewKind = 2;
  View.DragX = 20;
  View.DragY = 20;
  // The drag began at (20, 20), so a cursor at (50, 60) shifts the image by 30 and 40, and the
  // punch centred on (20, 20) appears centred on (50, 60). Nothing shows at (20, 20), as the punch
  // itself was never drawn on the canvas.
  PaintMovePreview(CanvasWindow::Main, 50, 60, -1);
  EXPECT_EQ(draw.Surface().Point(50, 60), platform::RgbColour(255, 255, 255));
  EXPECT_EQ(draw.Surface().Point(20, 20), 0);
  PaintMovePreview(CanvasWindow::Main, 20, 20, -1);  // back: the image goes
  EXPECT_EQ(draw.Surface().Point(50, 60), 0);
  EXPECT_EQ(draw.Surface().Point(20, 20), 0);
}

}  // namespace
