// The main window's layout at several sizes, the panels shown by the ribbon
// buttons, and the pictures of every button.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "CamFixture.h"
#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Pictures.h"
#include "platform/Testing.h"
#include "ui/main/Cam.h"
#include "workfiles/SessionState.h"

using camtest::CamFixture;

namespace {

// The picture of a button or of the snap box; false for other controls.
bool PictureOf(platform::Control& c, std::string& picture) {
  if (auto* b = dynamic_cast<platform::CommandButton*>(&c)) {
    picture = b->Picture();
    return true;
  }
  if (auto* x = dynamic_cast<platform::CheckBox*>(&c)) {
    picture = x->Picture();
    return true;
  }
  return false;
}

// The panel buttons that the machine and the drawing leave shown.
std::vector<platform::Control*> ShownButtonsOf(platform::Control& panel) {
  std::vector<platform::Control*> buttons;
  for (platform::Control* c : Cam().Controls()) {
    auto* frame = dynamic_cast<platform::Frame*>(&c->Parent());
    if (!dynamic_cast<platform::CommandButton*>(c) || !frame) continue;
    if (&frame->Parent() != dynamic_cast<platform::Container*>(&panel)) continue;
    if (c->Visible() && frame->Visible()) buttons.push_back(c);
  }
  return buttons;
}

struct WindowSize {
  int Width, Height;  // twips of the control area
};
// The design's size, a larger one, and one of odd pixel counts.
constexpr WindowSize kSizes[] = {{11520, 8160}, {19200, 12600}, {12015, 8505}};

}  // namespace

TEST_F(CamFixture, EveryButtonHasItsOwnPictureThatDraws) {
  std::set<std::string> arrays;
  std::map<std::string, std::string> pictureOfTip;
  std::map<std::string, std::string> tipOfPicture;
  for (platform::Control* c : Cam().Controls()) {
    std::string picture;
    if (!PictureOf(*c, picture)) continue;
    SCOPED_TRACE(c->Name() + " " + std::to_string(c->Index()));
    arrays.insert(c->Name());
    EXPECT_EQ(c->Caption(), "") << "a picture and no text";
    EXPECT_NE(c->ToolTip(), "");
    ASSERT_NE(picture, "");
    // Drawn at the size of the grid, the picture covers a good part of it.
    EXPECT_GT(platform::PictureCoverage(picture, 24, 24), 24 * 24 / 10) << picture;
    // One picture a command: the same tip has the same picture everywhere,
    // and no two tips share one.
    auto [tip, newTip] = pictureOfTip.emplace(c->ToolTip(), picture);
    EXPECT_EQ(tip->second, picture);
    auto [owner, newPicture] = tipOfPicture.emplace(picture, c->ToolTip());
    EXPECT_EQ(owner->second, c->ToolTip());
  }
  const std::set<std::string> expected = {
      "FileButton",   "SheetButton",  "EntityButton",   "ViewButton",  "RundoButton", "MarkButton",
      "UnmarkButton", "TransButton",  "ToolButton",     "SettingsButton", "TBendButton", "MSheetButton",
      "MShapeButton", "MPunchButton", "MTrimButton",    "MCornerButton", "MSortButton", "MPartButton",
      "MBendButton",  "QuickButton",  "SnapCheck"};
  EXPECT_EQ(arrays, expected);
}

TEST_F(CamFixture, EachQuickButtonShowsItsPanelWithEveryButtonWholeAtEverySize) {
  for (const WindowSize& size : kSizes) {
    Cam().SetClientSize(size.Width, size.Height);
    for (int i = 1; i <= 3; ++i) {
      SCOPED_TRACE("size " + std::to_string(size.Width) + " panel " + std::to_string(i));
      auto* ribbon = Cam().Get<platform::CommandButton>("QuickButton", i);
      platform::ClickMouse(*ribbon);
      for (int j = 1; j <= 3; ++j) {
        EXPECT_EQ(Cam().Get<platform::CommandButton>("QuickButton", j)->Value(), i == j) << j;
        EXPECT_EQ(Cam().Find("QuickPanel", j)->Visible(), i == j) << j;
      }
      platform::Control& panel = *Cam().Find("QuickPanel", i);
      ASSERT_TRUE(platform::ShownWhole(panel));
      const auto buttons = ShownButtonsOf(panel);
      EXPECT_GE(buttons.size(), 20u);
      for (platform::Control* b : buttons) {
        EXPECT_TRUE(platform::ShownWhole(*b)) << b->Name() << " " << b->Index();
        EXPECT_EQ(b->Width(), 345);
        EXPECT_EQ(b->Height(), 315);
      }
    }
    // A second click on the pressed button releases it and hides the panel.
    platform::ClickMouse(*Cam().Get<platform::CommandButton>("QuickButton", 3));
    EXPECT_FALSE(Cam().Get<platform::CommandButton>("QuickButton", 3)->Value());
    EXPECT_FALSE(platform::ShownWhole(*Cam().Find("QuickPanel", 3)));
  }
}

TEST_F(CamFixture, LayoutFillsTheWindowAtEverySize) {
  // The size it opens at is TheMainWindowOpensWhereAndAsLargeAsItWasLastClosed's.
  for (const WindowSize& size : kSizes) {
    SCOPED_TRACE("size " + std::to_string(size.Width) + " x " + std::to_string(size.Height));
    Cam().SetClientSize(size.Width, size.Height);
    const int sw = Cam().ScaleWidth(), sh = Cam().ScaleHeight();
    ASSERT_EQ(sw, size.Width);
    ASSERT_EQ(sh, size.Height);
    platform::Control& status = *Cam().Find("StatusBar");
    platform::Control& bar = *Cam().Find("ButtonBar");
    platform::Control& snap = *Cam().Find("SnapCheck");
    platform::Canvas& draw = CamCanvas();
    // The status bar runs along the whole foot of the window: nothing under
    // it or beside it.
    EXPECT_EQ(status.Left(), 0);
    EXPECT_EQ(status.Width(), sw);
    EXPECT_EQ(status.Top() + status.Height(), sh);
    EXPECT_TRUE(platform::ShownWhole(status));
    // The canvas and the button bar fill the rest, side by side.
    EXPECT_EQ(draw.Left(), 0);
    EXPECT_EQ(draw.Top(), 0);
    EXPECT_EQ(draw.Height(), status.Top());
    EXPECT_EQ(draw.Width(), bar.Left());
    EXPECT_EQ(bar.Left() + bar.Width(), sw);
    EXPECT_EQ(bar.Height(), status.Top());
    // The snap box keeps the design's distance from the foot of the bar,
    // whole and below the ribbon buttons.
    EXPECT_EQ(bar.Height() - snap.Top() - snap.Height(), 7845 - 6390 - 810);
    EXPECT_GE(snap.Top(), 2430 + 1200);
    EXPECT_TRUE(platform::ShownWhole(snap));
    for (int i = 1; i <= 3; ++i) {
      platform::Control& panel = *Cam().Find("QuickPanel", i);
      EXPECT_EQ(panel.Left() + panel.Width(), bar.Left()) << i;
      EXPECT_EQ(panel.Top(), 0) << i;
      EXPECT_EQ(panel.Height(), status.Top()) << i;
    }
  }
}
