// Controls: events raised by code as the dialogs rely on, lists, focus.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Testing.h"

namespace {

using namespace platform;

// Setting a value from code raises Click, as a user's choice does.
TEST(Controls, SettingValuesFromCodeRaisesClick) {
  // Each row is one scenario: `make` builds and fills a control on a fresh form, `set` makes the
  // change under test, and `clicks` is the count that change alone must produce.
  struct Case {
    const char* what;
    std::function<Control&(Form&)> make;
    std::function<void(Control&)> set;
    int clicks;  // Clicks expected after `set`
  };
  auto fill = [](ComboBox& c) {
    for (const char* s : {"0", "45", "90"}) c.AddItem(s);
  };
  // The rows pin down a difference between the controls: a check box set to the value it already
  // has stays silent, while an option button raises Click again even when it is already selected.
  // Keep both rows if either setter changes.
  const Case cases[] = {
      {"check box set to 1", [](Form& f) -> Control& { return f.Add<CheckBox>("IncCheck", 1); },
       [](Control& c) { static_cast<CheckBox&>(c).SetValue(1); }, 1},
      {"check box set to its own value",
       [](Form& f) -> Control& { return f.Add<CheckBox>("IncCheck", 1); },
       [](Control& c) { static_cast<CheckBox&>(c).SetValue(0); }, 0},
      {"check box greyed", [](Form& f) -> Control& { return f.Add<CheckBox>("IncCheck", 1); },
       [](Control& c) { static_cast<CheckBox&>(c).SetValue(2); }, 1},
      {"option button selected",
       [](Form& f) -> Control& { return f.Add<OptionButton>("FuncOption", 0); },
       [](Control& c) { static_cast<OptionButton&>(c).SetValue(true); }, 1},
      {"option button selected twice",
       [](Form& f) -> Control& { return f.Add<OptionButton>("FuncOption", 0); },
       [](Control& c) {
         static_cast<OptionButton&>(c).SetValue(true);
         // The value is already true here, yet a second Click is expected, so the setter may not
         // return early on an unchanged value.
         static_cast<OptionButton&>(c).SetValue(true);
       },
       2},
      {"combo list index",
       [fill](Form& f) -> Control& {
         auto& c = f.Add<ComboBox>("AngleCombo");
         fill(c);
         // `fill` adds three items, so the list index 2 set by this row is the last valid one.
         return c;
       },
       [](Control& c) { static_cast<ComboBox&>(c).SetListIndex(2); }, 1},
      {"list box list index",
       [](Form& f) -> Control& {
         auto& l = f.Add<ListBox>("SizeList");
         l.AddItem("10.000");
         l.AddItem("12.500");
         return l;
       },
       [](Control& c) { static_cast<ListBox&>(c).SetListIndex(1); }, 1},
      {"list box item selected",
       [](Form& f) -> Control& {
         auto& l = f.Add<ListBox>("SizeList");
         l.SetMultiSelect(1);
         l.AddItem("10.000");
         l.AddItem("12.500");
         return l;
       },
       [](Control& c) { static_cast<ListBox&>(c).SetSelected(0, true); }, 1},
  };
  for (const Case& c : cases) {
    // Names the row in any failure message, since the expectation below is shared by the whole
    // table.
    SCOPED_TRACE(c.what);
    Form form("ClickForm");
    Control& control = c.make(form);
    int clicks = 0;
    // The handler is attached after `make` has run, so anything raised while the control was being
    // filled is not counted.
    control.Click = [&] { ++clicks; };
    c.set(control);
    EXPECT_EQ(clicks, c.clicks);
  }
}

// The container, not the form, forms the group: buttons in the frame exclude one another, and the
// one placed directly on the form keeps its own state.
TEST(Controls, OptionButtonsAreExclusiveWithinTheirContainer) {
  Form form("Options");
  auto& frame = form.Add<Frame>("CompFrame");
  OptionButton* inFrame[3];
  for (int i = 0; i < 3; ++i) inFrame[i] = &frame.Add<OptionButton>("CompOption", i);
  auto& outside = form.Add<OptionButton>("Other");
  outside.SetValue(true);
  // Selecting a button inside the frame must leave `outside` selected, because the two have
  // different containers.
  inFrame[1]->SetValue(true);
  EXPECT_TRUE(outside.Value());
  EXPECT_TRUE(inFrame[1]->Value());
  // Now the exclusion applies: button 2 is selected, so button 1 of the same frame must drop out
  // while `outside` still holds.
  inFrame[2]->SetValue(true);
  EXPECT_FALSE(inFrame[1]->Value());
  EXPECT_TRUE(inFrame[2]->Value());
  EXPECT_TRUE(outside.Value());
  // Clearing from code leaves none selected.
  inFrame[2]->SetValue(false);
  EXPECT_FALSE(inFrame[0]->Value() || inFrame[1]->Value() || inFrame[2]->Value());
}

TEST(Controls, SettingTextFromCodeRaisesChange) {
  Form form("Texts");
  auto& box = form.Add<TextBox>("InptBox", 1);
  int changes = 0;
  box.Change = [&] { ++changes; };
  box.SetText("12.5");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(box.Text(), "12.5");
  // Switching to multiple lines must keep the text and raise no Change. The count of 2 after the
  // next SetText proves the latter: one for "12.5", one for "a\nb", none for the switch.
  box.SetMultiLine(true);
  EXPECT_EQ(box.Text(), "12.5");
  box.SetText("a\nb");
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(box.Text(), "a\nb");
}

TEST(Controls, TextBoxSelection) {
  Form form("Selection");
  auto& box = form.Add<TextBox>("InptBox", 1);
  box.SetText("12.5");
  // Positions count characters from 0, so 2 puts the caret between "12" and ".5" with nothing
  // selected.
  box.SetSelStart(2);
  EXPECT_EQ(box.SelStart(), 2);
  EXPECT_EQ(box.SelLength(), 0);
  box.SetSelStart(0);
  box.SetSelLength(4);
  EXPECT_EQ(box.SelStart(), 0);
  EXPECT_EQ(box.SelLength(), 4);
  EXPECT_EQ(box.SelText(), "12.5");
  // Moving the start also drops the previous selection: the length was 4 and must now read 0, with
  // the caret at 4, just behind the last character.
  box.SetSelStart(static_cast<int>(box.Text().size()));
  EXPECT_EQ(box.SelStart(), 4);
  EXPECT_EQ(box.SelLength(), 0);
}

TEST(Controls, LockedTextBoxTakesNoTyping) {
  Form form("Locked");
  auto& box = form.Add<TextBox>("InfoBox");
  // The lock is checked against typed input; unlocking and typing the same keys shows that the
  // lock alone held the text back.
  box.SetLocked(true);
  TypeText(box, "abc");
  EXPECT_EQ(box.Text(), "");
  box.SetLocked(false);
  TypeText(box, "abc");
  EXPECT_EQ(box.Text(), "abc");
}

TEST(Controls, AddingItemsChoosesNothing) {
  Form form("Lists");
  auto& combo = form.Add<ComboBox>("MaterialCombo");
  auto& list = form.Add<ListBox>("ToolList");
  // Both lists share this counter, so a Click from either one would show up in the checks below.
  int clicks = 0;
  combo.Click = [&] { ++clicks; };
  list.Click = [&] { ++clicks; };
  combo.AddItem("Steel");
  combo.AddItem("Aluminium");
  list.AddItem("R10");
  list.AddItem("S20");
  EXPECT_EQ(combo.ListIndex(), -1);
  EXPECT_EQ(list.ListIndex(), -1);
  EXPECT_EQ(clicks, 0);
  // Item data belongs to an item's position and can be set while nothing is chosen.
  combo.SetItemData(1, 42);
  list.SetItemData(0, 7);
  EXPECT_EQ(combo.ItemData(1), 42);
  EXPECT_EQ(list.ItemData(0), 7);
  EXPECT_EQ(combo.ListCount(), 2);
  EXPECT_EQ(combo.List(1), "Aluminium");
  // This is the single choice made in the test and accounts for the one Click expected at the end.
  combo.SetListIndex(1);
  EXPECT_EQ(combo.Text(), "Aluminium");
  list.Clear();
  combo.Clear();
  // Still 1 after both Clear calls, so emptying a list raises no Click, even for the combo, where
  // item 1 was selected.
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(list.ListCount(), 0);
}

TEST(Controls, EditableComboTakesText) {
  Form form("Edit");
  auto& combo = form.Add<ComboBox>("AngleCombo");
  combo.SetEditable(true);
  combo.AddItem("0");
  combo.AddItem("90");
  int changes = 0;
  combo.Change = [&] { ++changes; };
  // "33.5" matches neither item, so the text is kept, the list index stays at -1 and Change is
  // raised once.
  combo.SetText("33.5");
  EXPECT_EQ(combo.Text(), "33.5");
  EXPECT_EQ(combo.ListIndex(), -1);
  EXPECT_EQ(changes, 1);
  // One typed character raises one more Change, just as setting the text from code did.
  TypeText(combo, "7");
  EXPECT_EQ(changes, 2);
  combo.SetListIndex(1);
  EXPECT_EQ(combo.Text(), "90");
  EXPECT_EQ(combo.ListIndex(), 1);
}

// What a user types into an editable combo stays as typed when the focus
// leaves it, whatever items of the list begin with it; a choice from the
// list still takes the item.
TEST(Controls, EditableComboKeepsTheTypedTextAsTyped) {
  struct Case {
    const char* typed;
    std::vector<std::string> items;
  };
  // The typed texts are chosen to tempt an automatic completion: "3" begins "315", "400" begins
  // "4000", "st" begins two items if case is ignored, and "0" equals an item outright.
  const std::vector<Case> cases = {
      {"3", {"0", "45", "90", "315"}},
      {"4", {"0", "45", "90", "315"}},
      {"400", {"1000", "2000", "4000"}},
      {"st", {"Steel", "Stainless"}},
      {"0", {"0", "45"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Form form("Typed");
    auto& combo = form.Add<ComboBox>("AngleCombo");
    // A second control is needed so that Tab has somewhere to take the focus.
    auto& next = form.Add<TextBox>("InptBox", 1);
    combo.Move(0, 0, 1200, 300);
    next.Move(0, 400, 1200, 300);
    combo.SetEditable(true);
    for (const std::string& item : c.items) combo.AddItem(item);
    std::string lost;
    // Records the text as the handler sees it. Together with the later check of Text(), this
    // catches a replacement made before LostFocus as well as one made after it.
    combo.LostFocus = [&] { lost = combo.Text(); };
    form.Show();
    combo.SetFocus();
    YieldToEvents();
    TypeText(combo, c.typed);
    EXPECT_EQ(combo.Text(), c.typed);
    PressKey(combo, KeyTab);
    YieldToEvents();
    EXPECT_TRUE(next.HasFocus());
    EXPECT_EQ(lost, c.typed);
    EXPECT_EQ(combo.Text(), c.typed);
    // Index 1 exists in every row, as each has at least two items. Choosing it must replace the
    // typed text with the item.
    combo.SetListIndex(1);
    EXPECT_EQ(combo.Text(), c.items[1]);
    form.Unload();
  }
}

TEST(Controls, MultipleSelectionList) {
  Form form("Multi");
  auto& list = form.Add<ListBox>("PartList");
  list.SetMultiSelect(2);
  for (const char* s : {"a", "b", "c", "d"}) list.AddItem(s);
  list.SetSelected(1, true);
  list.SetSelected(3, true);
  EXPECT_EQ(list.SelCount(), 2);
  EXPECT_FALSE(list.Selected(0));
  EXPECT_TRUE(list.Selected(1));
  EXPECT_TRUE(list.Selected(3));
  // Items 1 and 3 were selected; removing 1 must leave 3 alone, hence a count of 1.
  list.SetSelected(1, false);
  EXPECT_EQ(list.SelCount(), 1);
}

TEST(Controls, FocusEventsFollowSetFocus) {
  Form form("Focus");
  auto& a = form.Add<TextBox>("InptBox", 1);
  auto& b = form.Add<TextBox>("InptBox", 2);
  a.Move(0, 0, 1200, 300);
  b.Move(0, 400, 1200, 300);
  std::vector<std::string> events;
  a.GotFocus = [&] { events.push_back("a+"); };
  a.LostFocus = [&] { events.push_back("a-"); };
  b.GotFocus = [&] { events.push_back("b+"); };
  b.LostFocus = [&] { events.push_back("b-"); };
  // Must be set before Show, which leads to Activate. It sends the initial focus to `b`, although
  // `a` was added first.
  form.Activate = [&] { b.SetFocus(); };
  form.Show();
  YieldToEvents();
  a.SetFocus();
  YieldToEvents();
  // Showing the form gives "b+"; a.SetFocus() then gives "b-" followed by "a+". The old control
  // loses the focus before the new one reports it, and `a` gets no event at start-up.
  const std::vector<std::string> expected = {"b+", "b-", "a+"};
  EXPECT_EQ(events, expected);
  EXPECT_TRUE(a.HasFocus());
  EXPECT_EQ(form.ActiveControl(), &a);
  form.Unload();
}

TEST(Controls, ScrollBarAndSpinButton) {
  Form form("Bars");
  auto& bar = form.Add<HScrollBar>("ZoomBar");
  bar.SetRange(0, 100);
  bar.SetSmallChange(1);
  bar.SetLargeChange(10);
  int changes = 0;
  bar.Change = [&] { ++changes; };
  bar.SetValue(40);
  EXPECT_EQ(bar.Value(), 40);
  EXPECT_EQ(changes, 1);
  // A value beyond the range is limited to its end: 400 becomes 100.
  bar.SetValue(400);
  EXPECT_EQ(bar.Value(), 100);
  auto& spin = form.Add<SpinButton>("UpDown", 3);
  int steps = 0;
  spin.UpClick = [&] { ++steps; };
  spin.DownClick = [&] { --steps; };
  spin.ClickUp();
  spin.ClickUp();
  spin.ClickDown();
  // Two steps up and one down: 1 + 1 - 1 = 1.
  EXPECT_EQ(steps, 1);
}

TEST(Controls, LabelClickAndMouseEventsInTwips) {
  Form form("Mouse");
  auto& label = form.Add<Label>("Prompt", 1);
  label.Move(0, 0, 1500, 300);
  int clicks = 0;
  int button = 0, shift = 0;
  double x = 0, y = 0;
  label.Click = [&] { ++clicks; };
  label.MouseUp = [&](int b, int s, double px, double py) {
    button = b;
    shift = s;
    x = px;
    y = py;
  };
  // A right click reaches MouseUp with its button, modifier bits and position, but must not raise
  // Click. The modifiers are combined as bits, so the checks below test them one by one.
  ClickMouse(label, RightButton, ShiftMask | CtrlMask, 150, 60);
  EXPECT_EQ(clicks, 0);  // only the left button clicks
  EXPECT_EQ(button, RightButton);
  EXPECT_TRUE(shift & ShiftMask);
  EXPECT_TRUE(shift & CtrlMask);
  EXPECT_FALSE(shift & AltMask);
  EXPECT_DOUBLE_EQ(x, 150);
  EXPECT_DOUBLE_EQ(y, 60);
  ClickMouse(label);
  EXPECT_EQ(clicks, 1);
}

TEST(Controls, TimerTicksWhileEnabled) {
  Form form("Timers");
  auto& timer = form.Add<Timer>("BlinkTimer");
  int ticks = 0;
  // The handler switches its own timer off on the third tick, which is what ends the loop below;
  // no further tick may arrive after that.
  timer.Tick = [&] {
    ++ticks;
    if (ticks == 3) timer.SetEnabled(false);
  };
  // The timer is never enabled explicitly: the loop relies on it being enabled from the start, and
  // setting an interval is enough to make it tick.
  timer.SetInterval(1);
  while (timer.Enabled()) YieldToEvents();
  EXPECT_EQ(ticks, 3);
}

TEST(Controls, FileListShowsMatchingFilesInNameOrder) {
  testsupport::TempFolder folder;
  for (const char* name : {"b.mtl", "A.MTL", "c.txt", "d.stn"})
    testsupport::WriteTextFile(folder.path() / name, "x");
  // A folder whose name fits the pattern; the count of 2 below shows that folders are left out.
  std::filesystem::create_directory(folder.path() / "sub.mtl");
  Form form("ListForm");
  auto& files = form.Add<FileList>("FileList");
  files.SetPath(folder.path().string() + "/");
  // Matching ignores case, so "A.MTL" is found too.
  files.SetPattern("*.mtl");
  ASSERT_EQ(files.ListCount(), 2);
  EXPECT_EQ(files.List(0), "A.MTL");
  EXPECT_EQ(files.List(1), "b.mtl");
  // A semicolon separates several patterns. The result is sorted by name, not by pattern: "c.txt"
  // comes first although "*.stn" is listed first.
  files.SetPattern("*.stn;*.txt");
  ASSERT_EQ(files.ListCount(), 2);
  EXPECT_EQ(files.List(0), "c.txt");
  EXPECT_EQ(files.List(1), "d.stn");
  int clicks = 0;
  files.Click = [&] { ++clicks; };
  files.SetListIndex(1);
  EXPECT_EQ(files.FileName(), "d.stn");
  EXPECT_EQ(clicks, 1);
}

TEST(Controls, FolderListBrowsesSubfolders) {
  testsupport::TempFolder folder;
  std::filesystem::create_directory(folder.path() / "Beta");
  std::filesystem::create_directory(folder.path() / "alpha");
  Form form("LoadForm");
  auto& folders = form.Add<FolderList>("DirList");
  int changes = 0;
  folders.Change = [&] { ++changes; };
  folders.SetPath(folder.path().string());
  EXPECT_EQ(changes, 1);
  ASSERT_EQ(folders.ListCount(), 2);
  // Entries are full paths sorted without regard to case; a plain byte comparison would put "Beta"
  // before "alpha".
  EXPECT_EQ(folders.List(0), (folder.path() / "alpha").string());
  EXPECT_EQ(folders.List(1), (folder.path() / "Beta").string());
  // Negative indexes go upwards from the list: -1 is the current folder and -2 its parent.
  EXPECT_EQ(folders.List(-1), folder.path().string());
  EXPECT_EQ(folders.List(-2), folder.path().parent_path().string());
  auto& drives = form.Add<DriveList>("DriveList");
  ASSERT_GE(drives.ListCount(), 1);
  EXPECT_EQ(drives.List(0), "/");
}

}  // namespace

namespace {

using namespace platform;

TEST(Controls, MouseOnAControlIsNotTheContainers) {
  Form form("Mouse");
  auto& panel = form.Add<Panel>("ToolingPanel");
  panel.Move(0, 0, 3000, 1500);
  auto& label = panel.Add<Label>("ToolingLabel");
  label.Move(150, 150, 1500, 300);
  int formDowns = 0, panelDowns = 0, panelClicks = 0, labelClicks = 0;
  form.MouseDown = [&](int, int, double, double) { ++formDowns; };
  panel.MouseDown = [&](int, int, double, double) { ++panelDowns; };
  panel.Click = [&] { ++panelClicks; };
  label.Click = [&] { ++labelClicks; };
  // A click on the label must stay with the label and not be passed on to the panel or the form
  // around it.
  ClickMouse(label);
  EXPECT_EQ(labelClicks, 1);
  EXPECT_EQ(panelDowns, 0);
  EXPECT_EQ(panelClicks, 0);
  EXPECT_EQ(formDowns, 0);
  // The label covers 150 to 1650 across and 150 to 450 down, so (2500, 1200) hits bare panel. The
  // panel then gets its events, and the form still gets none.
  ClickMouse(panel, LeftButton, 0, 2500, 1200);
  EXPECT_EQ(panelDowns, 1);
  EXPECT_EQ(panelClicks, 1);
  EXPECT_EQ(formDowns, 0);
}

}  // namespace

namespace {

using namespace platform;

TEST(Controls, TabIndexesStayInARow) {
  Form form("Tabs");
  auto& a = form.Add<TextBox>("InptBox", 1);
  auto& b = form.Add<TextBox>("InptBox", 2);
  auto& c = form.Add<CommandButton>("InptOk");
  EXPECT_EQ(a.TabIndex(), 0);
  EXPECT_EQ(b.TabIndex(), 1);
  EXPECT_EQ(c.TabIndex(), 2);
  // Moving `c` to the front pushes the others back by one, giving c, a, b with no gap or
  // duplicate.
  c.SetTabIndex(0);
  EXPECT_EQ(c.TabIndex(), 0);
  EXPECT_EQ(a.TabIndex(), 1);
  EXPECT_EQ(b.TabIndex(), 2);
  // An index past the end is limited to the last place: `a` becomes 2, `b` moves up to 1 and `c`
  // keeps 0.
  a.SetTabIndex(99);
  EXPECT_EQ(a.TabIndex(), 2);
  EXPECT_EQ(b.TabIndex(), 1);
}

}  // namespace

namespace {

using namespace platform;

TEST(Controls, TabMovesTheFocusInTabIndexOrder) {
  Form form("TabOrder");
  auto& a = form.Add<TextBox>("InptBox", 1);
  auto& b = form.Add<TextBox>("InptBox", 2);
  auto& c = form.Add<TextBox>("InptBox", 3);
  a.Move(0, 0, 900, 300);
  b.Move(0, 400, 900, 300);
  c.Move(0, 800, 900, 300);
  // Without this, Tab would follow the order of creation and go from `a` to `b`.
  b.SetTabIndex(2);  // order: a, c, b
  form.Show();
  a.SetFocus();
  YieldToEvents();
  PressKey(a, KeyTab);
  // Checked without yielding to events first, so the focus must already have moved when PressKey
  // returns.
  EXPECT_TRUE(c.HasFocus());
  PressKey(c, KeyTab);
  EXPECT_TRUE(b.HasFocus());
  form.Unload();
}

}  // namespace
