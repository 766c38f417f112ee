/*
 * Checks which menu items and buttons are enabled, visible or checked for a given machine and
 * drawing. The fixture replaces the main window's control callbacks with ones that store the last
 * state per control name. A test sets Machine, Drawing or Material, runs the update and looks the
 * names up. A control that was never given a state stays absent from the maps, which lets tests
 * tell "left alone" from "switched off". Settings such as PunchMachine use -1 for yes and 0 for
 * no.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "CanvasSession.h"
#include "workfiles/EditSession.h"
#include "canvas/CommandMenus.h"
#include "core/Settings.h"
#include "workfiles/SessionState.h"

using canvastest::CanvasSession;

namespace {

// The last state each control was given; a control never set is absent.
struct MenuStates {
  // Keyed by control name, with the index included for control arrays, as in "SheetButton(3)". A
  // later state overwrites an earlier one.
  std::map<std::string, bool> Enabled, Visible, Checked;
  bool KeyPreview = false;
  int QuickPanelRefreshes = 0;
};

class Menus : public ::testing::Test {
 protected:
  // Runs after the members are built, so the session's constructor has already cleared the old
  // state when these callbacks go in.
  void SetUp() override {
    MainSession.Links.SetEnabled = [this](const std::string& c, bool on) { m.Enabled[c] = on; };
    MainSession.Links.SetVisible = [this](const std::string& c, bool on) { m.Visible[c] = on; };
    MainSession.Links.SetChecked = [this](const std::string& c, bool on) { m.Checked[c] = on; };
    MainSession.Links.SetKeyPreview = [this](bool on) { m.KeyPreview = on; };
  }
  void Update() {
    std::int16_t refresh = 0;
    UpdateCommandMenus(refresh);
  }
  // Uses at(), which throws for a control that was never set. A misspelt or skipped name thus
  // fails the test instead of passing as disabled.
  bool Enabled(const std::string& c) { return m.Enabled.at(c); }
  bool Visible(const std::string& c) { return m.Visible.at(c); }
  // Asks whether visibility was set at all, whichever value it got.
  bool VisibleSet(const std::string& c) { return m.Visible.count(c) != 0; }

  CanvasSession s;
  MenuStates m;
};

// Disabling is temporary, while a command runs, so it must not hide anything. The listed buttons
// must not be given a state at all, which is why the map is searched instead of asked for false.
TEST_F(Menus, DisableLocksTheMenusButNotTheButtonsOrVisibility) {
  DisableCommandMenus();
  for (const char* c : {"FileMenu", "GeometryMenu", "MachineMenu", "TransformMenu", "ModifyMenu", "ViewMenu",
                        "OptionMenu", "ClampsItem", "RepositionItem(1)", "SortToolsItem", "MultipartItem"}) {
    EXPECT_FALSE(Enabled(c)) << c;
  }
  for (const char* c : {"SheetButton(3)", "SheetButton(4)", "MPartButton(2)", "ShowItem(4)", "TurretItem(1)"}) {
    EXPECT_EQ(m.Enabled.count(c), 0u) << c;
  }
  EXPECT_TRUE(m.Visible.empty());
}

TEST_F(Menus, MachineWithoutClamps) {
  Machine.ClampCount = 0;
  Update();
  EXPECT_FALSE(Enabled("ClampsItem"));
  EXPECT_FALSE(Enabled("SheetButton(3)"));
  EXPECT_TRUE(m.KeyPreview);
}

// Three combinations separate the two conditions. RepositionItem(2) follows the clamp positions
// alone, while RepositionItem(1) and SheetButton(4) also need a machine that can reposition.
TEST_F(Menus, RepositionNeedsClampPositionsAndTheMachine) {
  Machine.ClampCount = 2;
  Machine.RepositionAvailable = -1;
  Drawing.ClampsSet = 0;
  Update();
  EXPECT_TRUE(Enabled("ClampsItem"));
  EXPECT_FALSE(Enabled("RepositionItem(1)"));
  EXPECT_FALSE(Enabled("RepositionItem(2)"));
  Machine.RepositionAvailable = 0;
  Drawing.ClampsSet = -1;
  Update();
  EXPECT_TRUE(Enabled("RepositionItem(2)"));
  EXPECT_FALSE(Enabled("RepositionItem(1)"));
  EXPECT_FALSE(Enabled("SheetButton(4)"));
  Machine.RepositionAvailable = -1;
  Update();
  EXPECT_TRUE(Enabled("RepositionItem(1)"));
  EXPECT_TRUE(Enabled("SheetButton(4)"));
}

// On a sheet that already holds several parts, the items for splitting and exploding become
// available, and those for building a multi-part sheet or sorting tools are locked.
// SpecialToolItem(1) is locked but stays visible.
TEST_F(Menus, MultiPartSheetOnAPunchingMachine) {
  Machine.PunchMachine = -1;
  Drawing.MultiPartSheet = -1;
  Update();
  for (const char* c : {"SplitMultItem", "ExplodeItem", "MPartButton(3)", "MPartButton(4)"}) EXPECT_TRUE(Enabled(c)) << c;
  EXPECT_FALSE(Visible("MultipartItem"));
  EXPECT_FALSE(Enabled("MPartButton(2)"));
  EXPECT_FALSE(Enabled("SortToolsItem"));
  EXPECT_FALSE(Enabled("MSortButton(1)"));
  EXPECT_FALSE(Enabled("SpecialToolItem(1)"));
  EXPECT_TRUE(Visible("SpecialToolItem(1)"));
  EXPECT_FALSE(VisibleSet("SortToolsItem"));  // punching: left as it was
}

// The reverse of the multi-part case: with MultiPartSheet at 0 the same items swap their states.
TEST_F(Menus, SinglePartOnAPunchingMachine) {
  Machine.PunchMachine = -1;
  Drawing.MultiPartSheet = 0;
  Update();
  for (const char* c : {"SpecialToolItem(1)", "SortToolsItem", "MSortButton(1)", "MultipartItem", "MPartButton(2)"}) {
    EXPECT_TRUE(Enabled(c)) << c;
  }
  EXPECT_TRUE(Visible("MultipartItem"));
  EXPECT_FALSE(Enabled("SplitMultItem"));
  EXPECT_FALSE(Enabled("ExplodeItem"));
}

// Without punching, the punch items are hidden and not just disabled, while the profiling items
// must be both visible and enabled.
TEST_F(Menus, ProfileHeadWithoutTurretPunching) {
  Machine.PunchMachine = 0;
  Machine.ProfilerPresent = -1;
  Update();
  for (const char* c : {"SpecialToolItem(1)", "sep103", "TransPunchShapeItem", "sep408", "DoubleHitsItem",
                        "SettingsItem(1)", "AllPunchShapesItem", "sep504", "sep505", "CreatePatternMenu",
                        "MPunchFrame", "RedrawItem(3)", "SnopItem(2)", "ShowItem(2)", "ShowItem(3)", "ShowItem(5)",
                        "sep707", "TurretItem(1)", "TurretItem(2)", "SortToolsItem"}) {
    EXPECT_FALSE(Visible(c)) << c;
  }
  EXPECT_TRUE(Enabled("MicroTagsItem"));
  EXPECT_TRUE(Visible("MicroTagsItem"));
  EXPECT_TRUE(Enabled("ShowItem(4)"));
  EXPECT_TRUE(Visible("ShowItem(4)"));
  for (const char* c : {"SettingsItem(2)", "CornerItem(3)", "TransSplitItem(3)"}) {
    EXPECT_TRUE(Enabled(c)) << c;
    EXPECT_TRUE(Visible(c)) << c;
  }
}

// With no saved layouts, the update also clears the active turret in Drawing, number and
// description alike, so the menu cannot go on showing turret 3 as chosen.
TEST_F(Menus, TurretItemsFollowTheSavedLayouts) {
  Machine.PunchMachine = -1;
  Material.TurretLayoutCount = 0;
  Drawing.ActiveTurret.Number = 3;
  Drawing.ActiveTurret.Description = "Standard";
  Update();
  EXPECT_EQ(Drawing.ActiveTurret.Number, 0);
  EXPECT_EQ(Drawing.ActiveTurret.Description, "");
  EXPECT_TRUE(Visible("TurretItem(1)"));
  EXPECT_FALSE(Enabled("TurretItem(1)"));
  EXPECT_FALSE(m.Checked.at("TurretItem(1)"));
  EXPECT_TRUE(Enabled("TurretItem(2)"));
  EXPECT_TRUE(Visible("sep707"));

  Material.TurretLayoutCount = 2;
  // The first update reset the number to 0, so a layout has to be made active again before its
  // item can be checked.
  Drawing.ActiveTurret.Number = 1;
  Update();
  EXPECT_TRUE(Enabled("TurretItem(1)"));
  EXPECT_TRUE(m.Checked.at("TurretItem(1)"));
}

}  // namespace
