/*
 * Chooses menu items as a user would and checks which dialog, message or beep follows, and that
 * the window's menus are enabled or disabled as they should be afterwards. Other tests walk the
 * menu trees and check shortcuts and caption keys against tables and rules. A modal dialog holds
 * the call that opens it, so a callback that closes it is queued with CallLater before the item is
 * chosen. Session, drawing and dialog records are globals or fixture members that live through a
 * whole test, so the looping tests reset what they depend on in each round.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CamFixture.h"
#include "FailKthWrite.h"
#include "canvas/CommandMenus.h"
#include "core/Settings.h"
#include "itool/ToolingWindow.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "platform/Keys.h"
#include "platform/Menu.h"
#include "platform/Testing.h"
#include "ui/main/Cam.h"
#include "workfiles/SessionState.h"

using camtest::CamFixture;

namespace {

// One menu choice, the drawing it starts from and its expected outcome. Opens may name a modal
// form, an input dialog that stays open, or an entry point that is only recorded; the test tells
// them apart by what it finds. Beeps is compared only when Opens and Message are both empty.
struct ItemRow {
  const char* Item;
  int Index;
  int Entities;        // lines in the drawing
  bool Marked;         // the lines marked
  bool Clamps;         // clamp 1 set in the header
  const char* Opens;   // the entry point reached, "" none
  const char* Message; // the warning shown, "" none
  int Beeps;           // beeps without a message
};

// An item may appear several times with different drawings, one row for each way it can go.
// MultipartItem opens PartForm on an empty drawing and asks for a save once there is an unsaved
// line. With a clamp set as well, it reports the clamp instead, so that check comes first.
// Messages are compared exactly, line breaks and letter case included.
const ItemRow kItems[] = {
    {"SheetItem", 1, 0, false, false, "SheetForm", "", 0},
    {"SheetItem", 2, 0, false, false, "OffsetForm", "", 0},
    {"BendItem", -1, 0, false, false, "BendForm", "", 0},
    {"MoveItem", 2, 0, false, false, "PMoveForm", "", 0},
    {"PunchItem", 1, 0, false, false, "CPunchForm", "", 0},
    {"LinePatternItem", 2, 0, false, false, "PLnPtnForm", "", 0},
    {"GridPatternItem", -1, 0, false, false, "GridPtnForm", "", 0},
    {"ArcPatternItem", -1, 0, false, false, "PArcPtnForm", "", 0},
    {"LineProfileItem", 1, 0, false, false, "CLineForm", "", 0},
    {"ArcProfileItem", 3, 0, false, false, "TPArcForm", "", 0},
    {"ShapeItem", 5, 0, false, false, "RadRectForm", "", 0},
    {"ShapeItem", 7, 0, false, false, "CustShpForm", "", 0},
    {"ClampsItem", -1, 0, false, false, "ClampsForm", "", 0},
    {"MachineItem", 1, 0, false, false, "StopForm", "", 0},
    {"MachineItem", 3, 0, false, false, "DwellForm", "", 0},
    {"TransformItem", 2, 1, true, false, "TransCopyForm", "", 0},
    {"TReverseXYItem", 2, 1, true, false, "", "Reverse Marked Grids & Rectangles in Y ?", 0},
    {"TReverseItem", -1, 1, false, false, "", "No Entities Are Currently Marked\nFor Transformation !", 0},
    {"TransInsertItem", -1, 1, true, false, "InsertForm", "", 0},
    {"AttachBendItem", -1, 1, true, false, "BendassForm", "", 0},
    {"TransDeleteItem", -1, 1, true, false, "", "Delete Marked Entities ?", 0},
    {"ConvBendItem", 2, 1, true, false, "", "Convert Marked Line Profiles to Bend Lines ?", 0},
    {"TidyGeomItem", -1, 1, true, false, "", "Tidy Geometry ?", 0},
    {"TransSplitItem", 4, 1, true, false, "", "Explode Marked Parts / Multi-Parts ?", 0},
    {"TransSplitItem", 2, 1, true, false, "", "Split Marked Entities ?", 0},
    {"ToolingItem", 0, 1, true, false, "", "Remove Tooling from Marked Entities ?", 0},
    {"DefineShapeItem", -1, 1, false, false, "", "No Entities Are Currently Marked\nFor Transformation !", 0},
    {"DefineShapeItem", -1, 1, true, false, "", "No Valid Shape Within Marked Entities !", 0},
    {"MicroTagsItem", -1, 1, false, false, "", "No Entities Are Currently Marked\nFor Transformation !", 0},
    {"MachFunctionItem", -1, 1, true, false, "MachFuncForm", "", 0},
    {"DoubleHitsItem", -1, 1, true, false, "", "", 0},
    {"DoubleHitsItem", -1, 1, false, false, "", "No Entities Are Currently Marked\nFor Transformation !", 0},
    {"MarkItem", 2, 0, false, false, "", "There Are No Entities To Be Marked\nFor Transformation !", 0},
    {"MarkItem", 3, 1, true, false, "", "All Entities Are Already Marked\nFor Transformation !", 0},
    {"MarkItem", 2, 1, false, false, "EntityMark", "", 0},
    {"UnmarkItem", 3, 1, false, false, "", "All Entities Are Already Unmarked !", 0},
    {"UnmarkItem", 4, 0, false, false, "", "There Are No Entities To Be Unmarked !", 0},
    {"PathItem", -1, 0, false, false, "", "", 1},
    {"PathItem", -1, 1, false, false, "PathForm", "", 0},
    {"FindShapesItem", -1, 0, false, false, "FindShapes", "", 0},
    {"CreatePatternItem", 2, 0, false, false, "CreateCycleForm", "", 0},
    {"TrimItem", -1, 0, false, false, "", "", 1},
    {"TrimItem", -1, 1, false, false, "TrimForm", "", 0},
    {"CornerItem", 1, 1, false, false, "", "", 1},
    {"CornerItem", 2, 2, false, false, "CornerForm", "", 0},
    {"SortToolsItem", -1, 0, false, false, "", "", 1},
    {"SortToolsItem", -1, 1, false, false, "", "No Valid Tools in Current Job !", 0},
    {"ReorderItem", -1, 1, false, false, "ReorderForm", "", 0},
    {"ModBendItem", 1, 1, false, false, "", "There are No Active Bends in the Current Job !", 0},
    {"MultipartItem", -1, 1, false, false, "", "Part Must be Saved !", 0},
    {"MultipartItem", -1, 1, false, true, "", "Part Must Be Without Clamps\nTo Be Multi-Parted !", 0},
    {"MultipartItem", -1, 0, false, false, "PartForm", "", 0},
    {"AddPartItem", -1, 0, false, false, "PartForm", "", 0},
    {"RefitSheetItem", -1, 1, false, true, "", "Job Must Be Without Clamps\nFor The Sheet To Be Refitted !", 0},
    {"RotateSheetItem", 1, 1, false, true, "", "Job Must Be Without Clamps\nFor The Sheet To Be Rotated !", 0},
    {"FlipSheetItem", 2, 1, false, true, "", "Job Must Be Without Clamps\nFor The Sheet To Be Flipped !", 0},
    {"FlipSheetItem", 3, 1, false, true, "", "Job Must Be Without Clamps\nFor The Sheet To Be Rotated !", 0},
};

}  // namespace

TEST_F(CamFixture, MenuItemsOpenTheirDialogsOrRefuse) {
  // The path window's menu, which opens by itself, is dismissed.
  platform::SetPopupChooser([](platform::Menu&) -> platform::Menu* { return nullptr; });
  // All rows share one window, so everything a row depends on is set again here, and EnableMenus
  // is called only after that, because the item has to be choosable in the new state.
  for (const ItemRow& row : kItems) {
    SCOPED_TRACE(std::string(row.Item) + "(" + std::to_string(row.Index) + ")");
    MainSession.RecordCount = 1;
    // -1 stands for a saved drawing and 0 for one with unsaved changes; rows with lines switch to
    // 0 further down.
    Drawing.DrawingSaved = -1;
    Drawing.JobPath.clear();
    MainSession.MarkedCount = 0;
    MainSession.CommandCode = 0;
    // Cutting the count back to 1 keeps the header record, so a clamp from the row before would
    // remain. The value is therefore written in both cases, 150 or 0.
    core::EntityRecord header = Record(1);
    header.Params[7] = row.Clamps ? 150.0f : 0.0f;
    Put(1, header);
    for (int i = 0; i < row.Entities; ++i) {
      core::EntityRecord line = camtest::Line(0, 10.0f * i, 100, 10.0f * i);
      line.MarkFlag = static_cast<std::int16_t>(row.Marked ? -1 : 0);
      Add(line);
      // The lines are added with their flag already set, and the session's count of marked
      // entities is brought into step by hand.
      if (row.Marked) ++MainSession.MarkedCount;
    }
    if (row.Entities > 0) Drawing.DrawingSaved = 0;
    EnableMenus();
    pending.clear();
    dialogs.messages.clear();
    // A question is answered No: the row looks at the question alone.
    const std::string message = row.Message;
    dialogs.answers.clear();
    // A message ending in " ?" is a question and gets one scripted No: "Tidy Geometry ?" does,
    // "Part Must be Saved !" does not. A question that a row does not announce finds no answer and
    // fails the test through the fixture's handler.
    if (message.size() > 2 && message.compare(message.size() - 2, 2, " ?") == 0)
      dialogs.answers.push_back(platform::AnswerNo);
    const int beeps = dialogs.beeps;

    // A modal dialog is closed with its Cancel as soon as it shows.
    auto modalSeen = std::make_shared<bool>(false);
    // The callback takes its own copy of the name and shares ownership of the flag, so both remain
    // valid even if it runs after this row has ended.
    const std::string opens = row.Opens;
    platform::CallLater(0, [modalSeen, opens] {
      for (platform::Form* form : platform::LoadedForms())
        if (form->Name() == opens && form->IsModal()) {
          *modalSeen = true;
          // The Cancel button goes by a different name on SheetForm and PartForm than on the other
          // forms.
          form->Get<platform::CommandButton>(opens == "SheetForm"  ? "SheetCncl"
                                             : opens == "PartForm" ? "LoadCncl"
                                                                   : "InptCncl")
              ->Press();
        }
    });
    // For a modal form this returns only after the callback above has pressed Cancel. For an input
    // dialog it returns with the dialog still open.
    ASSERT_TRUE(Choose(row.Item, row.Index));

    // A built input dialog opens under its name with its command running;
    // its Cancel (a window without one: its Ok) closes it.
    platform::Form* opened = nullptr;
    // A modal form is already closed by now, so what is found here is a dialog that stayed open
    // beside the window.
    for (platform::Form* form : platform::LoadedForms())
      if (form->Name() == row.Opens) opened = form;
    // These three have to be modal. Without this check, one that opened as an ordinary dialog
    // could pass through the next branch.
    if (opens == "SheetForm" || opens == "MachFuncForm" || opens == "PartForm") EXPECT_TRUE(*modalSeen);
    if (*modalSeen) {
      EXPECT_TRUE(pending.empty());
    } else if (opened != nullptr) {
      EXPECT_TRUE(pending.empty());
      // The command runs for as long as its dialog is open; the check at the end of the row wants
      // the code back at 0 after the close.
      EXPECT_NE(MainSession.CommandCode, 0);
      auto* close = opened->Get<platform::CommandButton>("InptCncl");
      if (close == nullptr) close = opened->Get<platform::CommandButton>("InptOk");
      // Some windows have neither Cancel nor Ok, and ExitButton is tried last.
      if (close == nullptr) close = opened->Get<platform::CommandButton>("ExitButton");
      close->Press();
      EXPECT_FALSE(opened->Loaded());
    } else if (row.Opens[0] != '\0') {
      // Compares the whole list, so the entry point must be reached once and no other along with
      // it.
      EXPECT_EQ(pending, std::vector<std::string>{row.Opens});
    } else {
      EXPECT_TRUE(pending.empty());
    }
    if (row.Message[0] != '\0') {
      // Fatal, because the next lines read the first message.
      ASSERT_EQ(dialogs.messages.size(), 1u);
      EXPECT_EQ(dialogs.messages[0].text, row.Message);
      EXPECT_EQ(dialogs.messages[0].title, "Strovane");
    } else {
      EXPECT_TRUE(dialogs.messages.empty());
      // PathItem on an empty drawing must beep once, while DoubleHitsItem with a marked line must
      // stay silent.
      if (row.Opens[0] == '\0') EXPECT_EQ(dialogs.beeps - beeps, row.Beeps);
    }
    // Whatever happened, the window is usable again.
    EXPECT_EQ(MainSession.CommandCode, 0);
    EXPECT_TRUE(CamMenu("GeometryMenu")->Enabled());
  }
  // The chooser is set for the whole platform layer rather than for this fixture, so it is removed
  // for the tests that follow.
  platform::SetPopupChooser(nullptr);
}

TEST_F(CamFixture, DxfItemsOpenTheirDialogsModally) {
  for (const auto& [index, form] : {std::pair{1, "ImportForm"}, std::pair{2, "ExportForm"}}) {
    SCOPED_TRACE(form);
    bool wasModal = false;
    const std::string name = form;
    // The flag can be captured by reference here: a modal dialog keeps Choose from returning until
    // this callback has closed it, so the variable is still in scope.
    platform::CallLater(0, [&wasModal, name] {
      for (platform::Form* f : platform::LoadedForms()) {
        if (f->Name() != name) continue;
        wasModal = f->IsModal();
        f->Get<platform::CommandButton>("InptCncl")->Press();
      }
    });
    ASSERT_TRUE(Choose("DXFItem", index));
    EXPECT_TRUE(wasModal);
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(MainSession.CommandCode, 0);
  }
}

// Goes through the answers in turn on one drawing. Cancel keeps both records, the header and the
// line. No clears down to the header without saving, marks the drawing as saved and leaves nothing
// to undo.
TEST_F(CamFixture, NewDrawingAsksBeforeClearingAnUnsavedDrawing) {
  Add(camtest::Line(0, 0, 100, 0));
  Drawing.DrawingSaved = 0;
  dialogs.answers = {platform::AnswerCancel};
  ASSERT_TRUE(Choose("ClearItem"));
  // The list holds every message so far, so this also shows that the question was asked only once.
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Drawing Has Not Been Saved !\n\nSave Drawing Before Continuing ?"});
  EXPECT_EQ(MainSession.RecordCount, 2);
  dialogs.answers = {platform::AnswerNo};
  ASSERT_TRUE(Choose("ClearItem"));
  EXPECT_EQ(MainSession.RecordCount, 1);
  EXPECT_EQ(Drawing.DrawingSaved, -1);
  EXPECT_FALSE(CamMenu("RundoItem", 1)->Enabled());
  // Empty now: no question at all.
  dialogs.messages.clear();
  ASSERT_TRUE(Choose("ClearItem"));
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(CamFixture, OptionsItemsToggleTheirSettingsAndCheckMarks) {
  const std::int16_t snap = MainSession.SnapSwitch;
  ASSERT_TRUE(Choose("SnapItem"));
  // The switch holds 0 or -1, and the expected value is worked out from the state the window
  // started with, whichever that was.
  EXPECT_EQ(MainSession.SnapSwitch, snap != 0 ? 0 : -1);
  EXPECT_EQ(CamMenu("SnapItem")->Checked(), MainSession.SnapSwitch != 0);
  ASSERT_TRUE(Choose("ShowItem", 1));
  // Checks only that mark and setting agree, not which way the item switched.
  EXPECT_EQ(CamMenu("ShowItem", 1)->Checked(), View.ShowOptions[1] != 0);
  ASSERT_TRUE(Choose("CoordSysItem", 2));
  EXPECT_EQ(Machine.InchUnits, -1);
  EXPECT_TRUE(CamMenu("CoordSysItem", 2)->Checked());
  // The two coordinate systems exclude each other, so choosing the second must also take the mark
  // off the first.
  EXPECT_FALSE(CamMenu("CoordSysItem", 1)->Checked());
  ASSERT_TRUE(Choose("IToolingItem", 0));
  EXPECT_EQ(View.UseAssociativeTooling, -1);
  EXPECT_TRUE(CamMenu("IToolingItem", 0)->Checked());
}

TEST_F(CamFixture, ZoomOutWidensTheOrderedViewAboutItsCentre) {
  // The corners are given in reverse, so the view has to be ordered first: 100 to 400 across and
  // 100 to 300 up. Its size of 300 by 200 grows by a quarter on each side, 75 and 50. That gives
  // 25 to 475 and 50 to 350, still centred on 250, 200.
  MainSession.ViewExtents = {400.0f, 300.0f, 100.0f, 100.0f};
  ZoomOutView();
  EXPECT_EQ(MainSession.Zoomed, -1);
  EXPECT_FLOAT_EQ(MainSession.ZoomWindow[0].X, 25.0f);
  EXPECT_FLOAT_EQ(MainSession.ZoomWindow[0].Y, 50.0f);
  EXPECT_FLOAT_EQ(MainSession.ZoomWindow[1].X, 475.0f);
  EXPECT_FLOAT_EQ(MainSession.ZoomWindow[1].Y, 350.0f);
}

TEST_F(CamFixture, EveryMenuItemHasTheShortcutOfTheKeyTableAndNoOther) {
  struct Key {
    const char* Item;
    int Index;
    const char* Shortcut;
  };
  const Key keys[] = {
      {"RedrawItem", 1, "F1"}, {"RedrawItem", 2, "F2"}, {"RedrawItem", 3, "F3"}, {"SnapItem", -1, "F4"},
      {"ZoomItem", 1, "F5"},   {"ZoomItem", 2, "F6"},   {"ZoomItem", 3, "F7"},   {"MeasureItem", -1, "F8"},
      {"TurretItem", 2, "F9"}, {"FileItem", 1, "F11"},  {"FileItem", 2, "F12"},  {"RundoItem", 1, "Ctrl+U"},
      {"RundoItem", 2, "Ctrl+R"},
  };
  // An item that is not in the table yields an empty string, so a shortcut on any other item fails
  // as well.
  auto expected = [&](const platform::Menu& m) -> std::string {
    for (const Key& k : keys)
      if (m.Name() == k.Item && m.Index() == k.Index) return k.Shortcut;
    return "";
  };
  int withKeys = 0;
  // Held in a std::function because the lambda calls itself for the items below each menu.
  std::function<void(const platform::Menu&)> walk = [&](const platform::Menu& m) {
    EXPECT_EQ(m.Shortcut(), expected(m)) << m.Name() << " " << m.Index() << " \"" << m.Caption() << "\"";
    if (!m.Shortcut().empty()) ++withKeys;
    for (const platform::Menu* item : m.Items()) walk(*item);
  };
  for (const char* top : {"FileMenu", "GeometryMenu", "MachineMenu", "TransformMenu", "ModifyMenu", "ViewMenu",
                          "OptionMenu", "InfoMenu", "PopUpMenu"}) {
    const platform::Menu* menu = CamMenu(top);
    ASSERT_NE(menu, nullptr) << top;
    walk(*menu);
  }
  // Every key of the table was found on its item.
  EXPECT_EQ(withKeys, static_cast<int>(std::size(keys)));
}

namespace {

// The letter after the caption's "&" (not "&&"), lower case; 0 for none.
char ExplicitKey(const std::string& caption) {
  // Stops one short of the end, so an "&" in last place has no letter after it and gives 0.
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      // Steps over the second "&" of a pair, so that it is not taken for the start of a key: "A &&
      // &B" gives 'b'.
      ++i;
      continue;
    }
    // The cast matters: tolower is undefined for a negative char, which a letter outside ASCII can
    // be.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(caption[i + 1])));
  }
  return 0;
}

// The caption as it shows, without the shortcut written after it.
std::string ShownLabel(const std::string& caption) {
  std::string shown;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    // A single "&" is dropped, while of a pair one is kept: "Save && E&xit" becomes "Save & Exit".
    if (caption[i] == '&' && i + 1 < caption.size() && caption[i + 1] != '&') continue;
    if (caption[i] == '&') ++i;
    shown += caption[i];
  }
  // Three spaces separate the label from a shortcut written in the caption. Where there are none,
  // find returns npos and the whole label is kept.
  return shown.substr(0, shown.find("   "));
}

// Every item of the menus (a placeholder that is hidden and disabled for
// good aside) carries its own key in its caption. Items of one caption are
// one command shown in turn and share theirs; two other items share a key
// only where the later one's caption holds no letter or digit that no
// other item takes (a menu of more items than its captions have letters).
void CheckMenuKeys(const std::string& where, const std::vector<const platform::Menu*>& items) {
  // The first pass collects one key for each label, in order of appearance. The second looks for
  // keys that an earlier label already has. The last loop goes down into the submenus, and since
  // each call starts with an empty map, keys have to differ only within one menu.
  std::map<std::string, char> keyOfLabel;
  std::vector<std::string> order;
  for (const platform::Menu* item : items) {
    // Separators have no key, and an item that is both hidden and disabled cannot be reached. An
    // item that is only one of the two is still checked, as it may come back.
    if (item->Caption() == "-" || (!item->Visible() && !item->Enabled())) continue;
    const std::string label = ShownLabel(item->Caption());
    const char key = ExplicitKey(item->Caption());
    EXPECT_NE(key, 0) << where << ": \"" << item->Caption() << "\" has no key";
    EXPECT_EQ(item->Mnemonic(), key) << where << ": " << item->Caption();
    // A label seen before keeps its first key, and the check below compares the new item's key
    // with that one.
    auto [at, added] = keyOfLabel.emplace(label, key);
    if (added) order.push_back(label);
    EXPECT_EQ(at->second, key) << where << ": the items \"" << label << "\" have different keys";
  }
  for (std::size_t i = 0; i < order.size(); ++i) {
    const char key = keyOfLabel[order[i]];
    bool shared = false;
    // Only earlier labels count, so the first holder of a key is not reported and the later one
    // has to justify sharing it.
    for (std::size_t j = 0; j < i; ++j) shared = shared || keyOfLabel[order[j]] == key;
    if (!shared) continue;
    for (char c : order[i]) {
      if (!std::isalnum(static_cast<unsigned char>(c))) continue;
      const char k = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      bool taken = false;
      // Suppose "Split" and "Sort" both use 's'. For "Sort", 's' is taken by "Split", but if no
      // other item uses 'o', the check fails and names 'o' as a free letter.
      for (const std::string& other : order) taken = taken || (other != order[i] && keyOfLabel[other] == k);
      EXPECT_TRUE(taken) << where << ": \"" << order[i] << "\" shares '" << key << "' but could take '" << c << "'";
    }
  }
  // The path grows with each level, so a failure tells which submenu it came from.
  for (const platform::Menu* item : items)
    if (!item->Items().empty() && (item->Visible() || item->Enabled())) CheckMenuKeys(where + " > " + ShownLabel(item->Caption()), {item->Items().begin(), item->Items().end()});
}

}  // namespace

// The menus of both windows, from their tables: every item is reached by a
// key of its own in its caption, as far as the captions' letters allow.
TEST_F(CamFixture, EveryMenuItemOfBothWindowsHasItsOwnKey) {
  struct Window {
    const char* name;
    platform::Form& form;
    std::vector<const char*> bar;
  };
  const Window windows[] = {
      {"CAM", Cam(), {"FileMenu", "GeometryMenu", "MachineMenu", "TransformMenu", "ModifyMenu", "ViewMenu", "OptionMenu", "InfoMenu"}},
      {"ITooling", IToolingForm(), {"GeometryMenu", "MachineMenu", "TransformMenu", "ModifyMenu", "ViewMenu", "OptionMenu"}},
  };
  for (const Window& w : windows) {
    SCOPED_TRACE(w.name);
    std::vector<const platform::Menu*> bar;
    for (const char* name : w.bar) {
      const platform::Menu* menu = w.form.FindMenu(name);
      ASSERT_NE(menu, nullptr) << name;
      bar.push_back(menu);
    }
    // The bar is treated as a menu of its own: its titles must not clash, and the recursion covers
    // everything below them.
    CheckMenuKeys(std::string(w.name) + " menu bar", bar);
    const platform::Menu* popup = w.form.FindMenu("PopUpMenu");
    ASSERT_NE(popup, nullptr);
    // The pop-up has no title on the bar, so its items are passed directly.
    CheckMenuKeys(std::string(w.name) + " pop-up menu", {popup->Items().begin(), popup->Items().end()});
  }
}

// After an input dialog has drawn its entity and closed, its menu item opens
// it again for the next one.
TEST_F(CamFixture, AnInputDialogOpensAgainAfterItsOk) {
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(Choose("LineProfileItem", 1));
    platform::Form* opened = nullptr;
    for (platform::Form* form : platform::LoadedForms())
      if (form->Name() == "CLineForm") opened = form;
    ASSERT_NE(opened, nullptr);
    ASSERT_TRUE(opened->Loaded());
    // The rounds enter 100 and then 200, so the two lines differ. The record count goes to 2 and
    // then 3, header included.
    opened->Get<platform::TextBox>("InptBox", 3)->SetText(std::to_string(100 * round));
    opened->Get<platform::TextBox>("InptBox", 4)->SetText("50");
    opened->Get<platform::CommandButton>("InptOk")->Press();
    EXPECT_FALSE(opened->Loaded());
    EXPECT_EQ(MainSession.RecordCount, 1 + round);
    EXPECT_TRUE(CamMenu("GeometryMenu")->Enabled());
  }
}

// An undo or a redo made from the window while an input dialog is open
// leaves the window's menus disabled under it: no second command starts
// over the dialog. Its Cancel brings them back; an undo with no dialog open
// shows them as before.
TEST_F(CamFixture, AnUndoOrRedoUnderAnOpenInputDialogKeepsTheMenusDisabled) {
  // Gives null both when the item cannot be chosen and when the form did not load, so callers need
  // a single check.
  const auto openLineDialog = [&]() -> platform::Form* {
    if (!Choose("LineProfileItem", 1)) return nullptr;
    for (platform::Form* form : platform::LoadedForms())
      if (form->Name() == "CLineForm") return form;
    return nullptr;
  };
  // Counts three menus instead of asking for one yes or no. The test expects 0 or 3, so a state
  // where only some of them are enabled fails in either case.
  const auto menusEnabled = [] {
    int enabled = 0;
    for (const char* menu : {"FileMenu", "GeometryMenu", "TransformMenu"}) enabled += CamMenu(menu)->Enabled() ? 1 : 0;
    return enabled;
  };
  // The first line is drawn and accepted only to give the undo something to take back.
  platform::Form* line = openLineDialog();
  ASSERT_NE(line, nullptr);
  line->Get<platform::TextBox>("InptBox", 3)->SetText("100");
  line->Get<platform::TextBox>("InptBox", 4)->SetText("50");
  line->Get<platform::CommandButton>("InptOk")->Press();
  ASSERT_FALSE(line->Loaded());
  ASSERT_EQ(MainSession.RecordCount, 2);
  ASSERT_EQ(menusEnabled(), 3);

  line = openLineDialog();
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(menusEnabled(), 0);
  // The record count goes from 2 to 1, back to 2 and to 1 again. Ending on an undo leaves a redo
  // available for the last part of the test.
  const struct {
    const char* Why;
    int Key;
    std::int32_t Records;
  } steps[] = {{"Ctrl+U", 'U', 1}, {"Ctrl+R", 'R', 2}, {"Ctrl+U again", 'U', 1}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Why);
    platform::PressKey(CamCanvas(), step.Key, platform::CtrlMask);
    EXPECT_EQ(MainSession.RecordCount, step.Records);
    EXPECT_TRUE(line->Loaded());
    EXPECT_EQ(menusEnabled(), 0);
  }
  line->Get<platform::CommandButton>("InptCncl")->Press();
  EXPECT_FALSE(line->Loaded());
  EXPECT_EQ(menusEnabled(), 3);
  // With no command running the redo shows the menus as it always has.
  DisableCommandMenus();
  // The menus were switched off just before this, so finding all three enabled afterwards shows
  // that the redo itself brought them back.
  platform::PressKey(CamCanvas(), 'R', platform::CtrlMask);
  EXPECT_EQ(MainSession.RecordCount, 2);
  EXPECT_EQ(menusEnabled(), 3);
}

// An input dialog whose Ok fails stays open with what was typed, and the
// window's menus stay disabled under it, as they do when the Ok is refused:
// no second command can start over it. Each write of the Ok fails in turn.
TEST_F(CamFixture, AnInputDialogLeftOpenByAFailedOkKeepsTheMenusDisabled) {
  struct Row {
    const char* Why;
    const char* Item;
    const char* Form;
    // Pairs of an InptBox index and the text typed into it; boxes not listed keep what the dialog
    // put there.
    std::vector<std::pair<int, const char*>> Boxes;
  };
  // The last row is refused for its size of 0 and not for a failed write, so both ways of staying
  // open are held to the same rule.
  const Row rows[] = {{"circle", "ShapeItem", "CircleForm", {{3, "20"}}},
                      {"line", "LineProfileItem", "CLineForm", {{3, "100"}, {4, "50"}}},
                      {"circle refused", "ShapeItem", "CircleForm", {{3, "0"}}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Why);
    // Fails write 1, then write 2, and so on. The loop has no condition of its own: it ends with
    // the first round in which the Ok makes fewer than k writes, so no failure is reached.
    for (long k = 1;; ++k) {
      SCOPED_TRACE("write " + std::to_string(k) + " fails");
      // Marked as saved so that ClearItem asks no question; each round then starts from the same
      // drawing of one line.
      Drawing.DrawingSaved = -1;
      ASSERT_TRUE(Choose("ClearItem"));
      Add(camtest::Line(0, 0, 100, 0));
      dialogs.messages.clear();
      ASSERT_TRUE(Choose(row.Item, 1));
      platform::Form* opened = nullptr;
      for (platform::Form* form : platform::LoadedForms())
        if (form->Name() == row.Form) opened = form;
      ASSERT_NE(opened, nullptr);
      ASSERT_FALSE(CamMenu("GeometryMenu")->Enabled());
      for (const auto& [box, text] : row.Boxes) opened->Get<platform::TextBox>("InptBox", box)->SetText(text);
      bool reached = false;
      {
        // The failure lives only in this block. Reached is read before it goes, and the Cancel
        // below runs outside it.
        testsupport::FailKthWrite fail(k);
        opened->Get<platform::CommandButton>("InptOk")->Press();
        reached = fail.Reached();
      }
      // The menu checks apply only while the dialog is open. If the Ok went through, the round
      // goes straight to the checks that the dialog is gone and the menus are back.
      if (opened->Loaded()) {
        EXPECT_FALSE(dialogs.messages.empty());
        for (const char* menu : {"FileMenu", "GeometryMenu", "TransformMenu"}) {
          SCOPED_TRACE(menu);
          EXPECT_FALSE(CamMenu(menu)->Enabled()) << ::testing::PrintToString(dialogs.Texts());
        }
        opened->Get<platform::CommandButton>("InptCncl")->Press();
      }
      EXPECT_FALSE(opened->Loaded());
      EXPECT_TRUE(CamMenu("GeometryMenu")->Enabled());
      // Placed after the checks, so the round in which no write failed is verified as well.
      if (!reached) break;
      // Bounds the loop, which would otherwise never end if each Ok kept reaching its k-th write.
      ASSERT_LT(k, 100) << "the Ok never stops writing";
    }
  }
}

// Esc in the tooling dialog of an input dialog closes the tooling dialog
// only: the input dialog stays open with what was typed.
TEST_F(CamFixture, EscInTheToolingDialogLeavesTheInputDialogOpen) {
  ASSERT_TRUE(Choose("LineProfileItem", 1));
  platform::Form* line = nullptr;
  for (platform::Form* form : platform::LoadedForms())
    if (form->Name() == "CLineForm") line = form;
  ASSERT_NE(line, nullptr);
  line->Get<platform::TextBox>("InptBox", 3)->SetText("400");
  auto toolingSeen = std::make_shared<bool>(false);
  // Queued before the Tooling button is pressed, because that press does not return until the
  // modal dialog closes.
  platform::CallLater(0, [toolingSeen] {
    for (platform::Form* form : platform::LoadedForms())
      if (form->Name() == "LineTol" && form->IsModal()) {
        *toolingSeen = true;
        platform::PressKey(*form, platform::KeyEscape);
      }
  });
  line->Get<platform::CommandButton>("ToolingBttn")->Press();
  // Without this flag the test would also pass if the tooling dialog had never opened.
  EXPECT_TRUE(*toolingSeen);
  EXPECT_TRUE(line->Loaded());
  EXPECT_EQ(line->Get<platform::TextBox>("InptBox", 3)->Text(), "400");
  line->Get<platform::CommandButton>("InptCncl")->Press();
}

// The Transform items that had no key of their own carry one in their
// caption, and read as before.
TEST_F(CamFixture, TransformItemsCarryTheirOwnMnemonics) {
  struct Row {
    const char* name;
    int index;
    const char* shown;
    char key;
  };
  // The keys are written in lower case and need not be the first letter: "Split Multi-Parts" uses
  // 'p' and "Profile Settings" uses 'f'.
  const Row rows[] = {{"TransDeleteItem", -1, "Delete", 'd'},        {"TransSplitItem", 3, "Split Multi-Parts", 'p'},
                      {"TransPunchShapeItem", -1, "Punches to Shapes", 'h'}, {"SettingsItem", 1, "Punch Settings", 's'},
                      {"SettingsItem", 2, "Profile Settings", 'f'},    {"MachFunctionItem", -1, "Machine Function", 'n'},
                      {"DefineShapeItem", -1, "Define Custom Shape", 'e'}, {"ConvBendItem", 1, "Convert Bends to Lines", 'b'},
                      {"ConvBendItem", 2, "Convert Lines to Bends", 'l'},  {"AttachBendItem", -1, "Attach Entities to Bend", 'a'}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.shown);
    const platform::Menu* item = CamMenu(r.name, r.index);
    ASSERT_NE(item, nullptr);
    std::string shown;
    // Removes every "&", which suits these captions because none of them shows one as text.
    for (char c : item->Caption())
      if (c != '&') shown += c;
    EXPECT_EQ(shown, r.shown);
    // Asks for the mark in the caption itself, as the mnemonic alone does not tell that the
    // caption spells it out.
    EXPECT_NE(item->Caption().find('&'), std::string::npos);
    EXPECT_EQ(std::tolower(static_cast<unsigned char>(item->Mnemonic())), r.key);
  }
}
