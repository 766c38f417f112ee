/*
 * Checks how a panel number and a button code lead to a control's name and index, and how the
 * pressed ribbon button decides which panel is shown and which button gets the focus. Pressing or
 * releasing a ribbon button runs UpdateQuickPanels, which works on the window given to
 * SetQuickPanelWindow and reads Command and MainSession. A field changed directly in either takes
 * effect at the next update, so tests set the fields first and update after.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Controls.h"
#include "platform/Form.h"
#include "workfiles/QuickPanels.h"
#include "workfiles/SessionState.h"

namespace {

TEST(QuickPanels, FocusTable) {
  // Within a group the index rises with the code: SheetButton starts at code 5, so code 9 gives 4.
  // ViewButton and RundoButton add ten for each panel: on panel 2, code 103 gives 20 + 3 = 23 and
  // code 105 gives 20 + 1 = 21.
  struct Case {
    int panel, code;
    const char* array;
    // -1 stands for a control added without an index, as the fixture adds MTrimButton.
    int index;
  } cases[] = {
      {1, 3, "FileButton", 3},      {1, 5, "SheetButton", 0},      {1, 9, "SheetButton", 4},
      {1, 11, "EntityButton", 1},   {1, 26, "EntityButton", 16},   {1, 34, "ConstructButton", 4},
      {1, 100, "ViewButton", 10},   {1, 105, "RundoButton", 11},   {1, 106, "RundoButton", 12},
      {2, 1, "MarkButton", 1},      {2, 8, "UnmarkButton", 4},     {2, 20, "TransButton", 12},
      {2, 25, "ToolButton", 0},     {2, 32, "SettingsButton", 2},  {2, 41, "TBendButton", 1},
      {2, 103, "ViewButton", 23},   {2, 105, "RundoButton", 21},   {3, 1, "MSheetButton", 0},
      {3, 10, "MShapeButton", 3},   {3, 14, "MPunchButton", 3},    {3, 15, "MTrimButton", -1},
      {3, 19, "MCornerButton", 4},  {3, 22, "MSortButton", 2},     {3, 26, "MPartButton", 1},
      {3, 32, "MBendButton", 2},    {3, 100, "ViewButton", 30},    {3, 106, "RundoButton", 32},
  };
  for (const auto& c : cases) {
    QuickButtonRef ref;
    ASSERT_TRUE(FindQuickButton(c.panel, c.code, ref)) << c.panel << "/" << c.code;
    EXPECT_EQ(std::string(ref.Array), c.array) << c.panel << "/" << c.code;
    EXPECT_EQ(ref.Index, c.index) << c.panel << "/" << c.code;
  }
  QuickButtonRef ref;
  // Codes in the gaps between groups, such as 10 between SheetButton's 9 and EntityButton's 11,
  // and a panel 4 that has no buttons.
  for (auto [panel, code] : {std::pair{1, 10}, {1, 27}, {2, 21}, {3, 16}, {3, 20}, {4, 1}, {2, 104}})
    EXPECT_FALSE(FindQuickButton(panel, code, ref)) << panel << "/" << code;
  EXPECT_EQ(DefaultQuickButtonCode(1), 5);
  EXPECT_EQ(DefaultQuickButtonCode(2), 1);
  EXPECT_EQ(DefaultQuickButtonCode(3), 15);
}

// A main window with the three ribbon buttons and a few buttons on each
// panel; the ribbon buttons update the panels as the window's handlers do.
class Panels : public ::testing::Test {
 protected:
  void SetUp() override {
    Command.Reset();
    for (int i = 1; i <= 3; ++i) {
      auto& ribbon = cam.Add<platform::CommandButton>("QuickButton", i);
      ribbon.SetToggle(true);
      ribbon.Click = [] { UpdateQuickPanels(); };
      panels[i] = &cam.Add<platform::Panel>("QuickPanel", i);
    }
    sheet0 = &panels[1]->Add<platform::CommandButton>("SheetButton", 0);
    file2 = &panels[1]->Add<platform::CommandButton>("FileButton", 2);
    mark1 = &panels[2]->Add<platform::CommandButton>("MarkButton", 1);
    trim = &panels[3]->Add<platform::CommandButton>("MTrimButton");
    sort2 = &panels[3]->Add<platform::CommandButton>("MSortButton", 2);
    SetQuickPanelWindow(&cam);
    cam.Show();
    UpdateQuickPanels();
  }
  // The window goes away with the fixture, so the panels' code must not keep its address.
  void TearDown() override { SetQuickPanelWindow(nullptr); }
  platform::CommandButton& Ribbon(int i) { return *static_cast<platform::CommandButton*>(cam.Find("QuickButton", i)); }
  // False when the panel is either hidden or disabled.
  bool Shown(int i) { return panels[i]->Visible() && panels[i]->Enabled(); }

  platform::Form cam{"CAM"};
  // Indexed by panel number, 1 to 3; element 0 stays null.
  platform::Panel* panels[4] = {};
  platform::CommandButton *sheet0 = nullptr, *file2 = nullptr, *mark1 = nullptr, *trim = nullptr, *sort2 = nullptr;
};

TEST_F(Panels, WithNoRibbonButtonPressedAllPanelsAreHidden) {
  for (int i = 1; i <= 3; ++i) EXPECT_FALSE(Shown(i)) << i;
  EXPECT_NE(cam.ActiveControl(), sheet0);
  EXPECT_NE(cam.ActiveControl(), mark1);
}

TEST_F(Panels, ThePressedRibbonShowsItsPanelAndFocusesTheDefaultButton) {
  Ribbon(1).SetValue(true);
  EXPECT_TRUE(Shown(1));
  EXPECT_FALSE(Shown(2));
  EXPECT_EQ(Command.ActiveQuickPanel, 1);
  EXPECT_EQ(Command.QuickButtonCode, 5);
  EXPECT_EQ(cam.ActiveControl(), sheet0);

  // Switching to panel 2 forgets the last code: MarkButton(1).
  Command.QuickButtonCode = 2;
  Ribbon(1).SetValue(false);
  Ribbon(2).SetValue(true);
  EXPECT_TRUE(Shown(2));
  EXPECT_FALSE(Shown(1));
  EXPECT_EQ(cam.ActiveControl(), mark1);
}

TEST_F(Panels, TheButtonUsedLastGetsTheFocusBack) {
  Ribbon(3).SetValue(true);
  EXPECT_EQ(cam.ActiveControl(), trim);  // code 0: the trim button
  Command.QuickButtonCode = 22;          // MSortButton(2) was used
  UpdateQuickPanels();
  EXPECT_EQ(cam.ActiveControl(), sort2);
  // Code 15 has index -1, so this looks up a button that has no index.
  Command.QuickButtonCode = 15;
  UpdateQuickPanels();
  EXPECT_EQ(cam.ActiveControl(), trim);
}

TEST_F(Panels, ADisabledTargetKeepsTheFocusWhereItWas) {
  Ribbon(1).SetValue(true);
  EXPECT_EQ(cam.ActiveControl(), sheet0);
  file2->SetEnabled(false);
  Command.QuickButtonCode = 2;
  UpdateQuickPanels();
  EXPECT_EQ(cam.ActiveControl(), sheet0);
}

TEST_F(Panels, TabTogglesThePanelShownLast) {
  Ribbon(3).SetValue(true);
  ToggleQuickButtons();
  EXPECT_FALSE(Ribbon(3).Value());
  EXPECT_FALSE(Shown(3));
  // No ribbon button is pressed now, so panel 3 can come back only if it was remembered.
  ToggleQuickButtons();
  EXPECT_TRUE(Ribbon(3).Value());
  EXPECT_TRUE(Shown(3));
  ReleaseQuickButtons();
  EXPECT_FALSE(Ribbon(3).Value());
}

TEST_F(Panels, WhileACommandRunsThePanelsStayHidden) {
  Ribbon(2).SetValue(true);
  MainSession.CommandCode = 12;
  UpdateQuickPanels();
  for (int i = 1; i <= 3; ++i) EXPECT_FALSE(Shown(i)) << i;
  // Cleared first, so that the picked entity alone has to keep the panels hidden. Ribbon button 2
  // stays pressed throughout, which is why panel 2 returns without a new press.
  MainSession.CommandCode = 0;
  MainSession.PickedEntity = 4;
  UpdateQuickPanels();
  EXPECT_FALSE(Shown(2));
  // SetUp resets Command but not MainSession, so a value left here would reach later tests.
  MainSession.PickedEntity = 0;
  UpdateQuickPanels();
  EXPECT_TRUE(Shown(2));
}

}  // namespace
