/*
 * Presses the buttons of the main window's quick panels, and the snap box beside them, then checks
 * the session state, the dialogs and the focus that result. A quick button opens its panel, and a
 * button on that panel starts a command or ends in a message. The tests write the shared globals
 * directly to set up a starting state, so that state has to be in place before the press that
 * reads it.
 */
#include <gtest/gtest.h>

#include "CamFixture.h"
#include "edit/EditState.h"
#include "core/Settings.h"
#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Menu.h"
#include "ui/main/Cam.h"
#include "workfiles/SessionState.h"

using camtest::CamFixture;

namespace {

// The name and index must belong to an existing button, because the pointer is dereferenced
// unchecked.
platform::CommandButton& Button(const std::string& name, int index) {
  return *Cam().Get<platform::CommandButton>(name, index);
}

}  // namespace

TEST_F(CamFixture, QuickButtonShowsItsPanelAndFocusesTheDefaultButton) {
  Button("QuickButton", 1).SetValue(true);
  EXPECT_TRUE(Cam().Find("QuickPanel", 1)->Visible());
  Button("QuickButton", 2).SetValue(true);
  // The quick buttons exclude one another: setting the second releases the first and hides its
  // panel.
  EXPECT_FALSE(Button("QuickButton", 1).Value());
  EXPECT_FALSE(Cam().Find("QuickPanel", 1)->Visible());
  EXPECT_TRUE(Cam().Find("QuickPanel", 2)->Visible());
  EXPECT_EQ(Command.ActiveQuickPanel, 2);
  EXPECT_TRUE(Button("MarkButton", 1).HasFocus());
}

TEST_F(CamFixture, TransformButtonWithNothingMarkedWarnsAndKeepsThePanel) {
  Add(camtest::Line(0, 0, 100, 0));
  Button("QuickButton", 2).SetValue(true);
  Button("TransButton", 2).Press();
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"No Entities Are Currently Marked\nFor Transformation !"});
  EXPECT_TRUE(pending.empty());
  EXPECT_TRUE(Cam().Find("QuickPanel", 2)->Visible());
}

TEST_F(CamFixture, TransformButtonRunsItsCommandAndTheFocusReturnsToIt) {
  core::EntityRecord line = camtest::Line(0, 0, 100, 0);
  // A mark is held both in the record and in the session's count, so both are set by hand.
  line.MarkFlag = -1;
  Add(line);
  MainSession.MarkedCount = 1;
  Drawing.DrawingSaved = -1;
  Button("QuickButton", 2).SetValue(true);
  // The answer is queued first because the question comes up during the press.
  dialogs.answers.push_back(platform::AnswerYes);
  Button("TransButton", 6).Press();  // Reverse
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Reverse Marked Lines & Arcs ?"});
  // An empty drawing already holds one record, so the added line is record 2. Reversing swaps its
  // ends, and the X of point 1 goes from 0 to 100.
  EXPECT_FLOAT_EQ(Record(2).Points[1].X, 100);
  EXPECT_EQ(Record(2).MarkFlag, 0);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  EXPECT_EQ(Command.QuickButtonCode, 14);
  EXPECT_TRUE(Button("TransButton", 6).HasFocus());
}

TEST_F(CamFixture, CornerButtonBeforeAnyCornerCommandRunsChamfer) {
  for (int i = 0; i < 2; ++i) Add(camtest::Line(0, 10.0f * i, 100, 10.0f * i));
  // Zero means no corner option has been chosen yet; the press must turn it into 1.
  EditCommand.CornerOption = 0;
  Button("QuickButton", 3).SetValue(true);
  Button("MCornerButton", 4).Press();
  EXPECT_EQ(EditCommand.CornerOption, 1);
  bool shown = false;
  for (platform::Form* form : platform::LoadedForms())
    if (form->Name() == "CornerForm") {
      shown = true;
      form->Unload();
    }
  EXPECT_TRUE(shown);
}

TEST_F(CamFixture, SnapBoxTurnsSnappingOffAndUnticksTheMenuItem) {
  MainSession.SnapSwitch = -1;
  auto* box = Cam().Get<platform::CheckBox>("SnapCheck");
  // Ticking first makes the following 0 a real change, whatever the box held before.
  box->SetValue(1);
  box->SetValue(0);
  EXPECT_EQ(MainSession.SnapSwitch, 0);
  EXPECT_FALSE(CamMenu("SnapItem")->Checked());
  ASSERT_TRUE(Choose("SnapItem"));
  EXPECT_EQ(MainSession.SnapSwitch, -1);
  EXPECT_EQ(box->Value(), 1);
}

TEST_F(CamFixture, ViewButtonsZoomAndMeasure) {
  Button("QuickButton", 1).SetValue(true);
  Button("ViewButton", 11).Press();
  EXPECT_EQ(MainSession.CommandCode, 5);
  EXPECT_FALSE(Cam().Find("QuickPanel", 1)->Visible());
  // The first command is still current, so it is cleared by hand before the second button is
  // pressed.
  MainSession.CommandCode = 0;
  EnableMenus();
  Button("ViewButton", 13).Press();
  EXPECT_EQ(MainSession.CommandCode, 8);
  EXPECT_EQ(MainSession.CommandStep, 5);
}

TEST_F(CamFixture, ResizeWhileZoomedKeepsTheZoomWindowInTheCanvasProportions) {
  ASSERT_EQ(Machine.Quadrant, 1);
  MainSession.Zoomed = -1;
  MainSession.ZoomWindow[0] = {0.0f, 0.0f};
  MainSession.ZoomWindow[1] = {1000.0f, 100.0f};  // much wider than any canvas
  Cam().SetClientSize(9000, 6000);
  platform::Canvas& draw = CamCanvas();
  // The ratio is read after the resize and from the canvas itself, not from the client size.
  const double a = static_cast<double>(draw.PixelWidth()) / draw.PixelHeight();
  EXPECT_FLOAT_EQ(MainSession.ViewExtents[0], 0.0f);
  EXPECT_FLOAT_EQ(MainSession.ViewExtents[1], 100.0f);
  EXPECT_FLOAT_EQ(MainSession.ViewExtents[2], 1000.0f);
  // The full width is kept and the height grows downwards from 100. On a 600 by 400 canvas a is
  // 1.5, the height 666.67 and this extent -566.67.
  EXPECT_NEAR(MainSession.ViewExtents[3], 100.0 - 1000.0 / a, 1e-2);
}
