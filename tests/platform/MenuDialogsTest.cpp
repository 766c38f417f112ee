// Menus, pop-up menus, message boxes and the other dialogs of the seam.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "platform/Menu.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Testing.h"

namespace {

using namespace platform;

TEST(Menus, ChooseRaisesClickOnlyWhenEnabledAndVisible) {
  Form form("CAM");
  auto& file = form.AddMenu("FileMenu", "&File");
  auto& save = file.Add("SaveItem", "&Save");
  file.Add("Separator1", "-");
  auto& exit = file.Add("ExitItem", "E&xit");
  save.SetShortcut("Ctrl+S");
  int saves = 0, exits = 0;
  save.Click = [&] { ++saves; };
  exit.Click = [&] { ++exits; };
  // Choose returns whether the item could be chosen, and so whether its Click was raised.
  EXPECT_TRUE(save.Choose());
  save.SetEnabled(false);
  EXPECT_FALSE(save.Choose());
  save.SetEnabled(true);
  // The item was enabled again just before, so being invisible is now the one reason for the
  // refusal.
  save.SetVisible(false);
  EXPECT_FALSE(save.Choose());
  file.SetEnabled(false);
  // The item itself is still enabled; a disabled menu above it is enough to block it.
  EXPECT_FALSE(exit.Choose());
  file.SetEnabled(true);
  EXPECT_TRUE(exit.Choose());
  // Of the three attempts on Save only the first counted, and of the two on Exit only the second:
  // a refused Choose raises no Click.
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(save.Shortcut(), "Ctrl+S");
  EXPECT_EQ(form.FindMenu("ExitItem"), &exit);
  EXPECT_EQ(exit.Caption(), "E&xit");
}

TEST(Menus, CheckedItemsAndSubmenus) {
  Form form("CAM");
  auto& view = form.AddMenu("ViewMenu", "&View");
  auto& grid = view.Add("GridItem", "&Grid");
  grid.SetChecked(true);
  EXPECT_TRUE(grid.Checked());
  grid.SetChecked(false);
  EXPECT_FALSE(grid.Checked());
  auto& zoom = view.Add("ZoomMenu", "&Zoom");
  // The two zoom items share one name and are told apart by their index, as controls are. FindMenu
  // looks into submenus, so they are found from the form.
  auto& zoomIn = zoom.Add("ZoomItem", "Zoom &In", 1);
  auto& zoomOut = zoom.Add("ZoomItem", "Zoom &Out", 2);
  EXPECT_EQ(form.FindMenu("ZoomItem", 2), &zoomOut);
  EXPECT_EQ(zoomIn.Parent(), &zoom);
  EXPECT_EQ(zoom.Items().size(), 2u);
}

// Every item is found by its name and index, in a submenu too; where two
// share them, the first met going down the menus in their order is, though
// it was made after the other; a name or an index no item has finds none.
TEST(Menus, FindMenuFindsTheFirstItemOfANameInTheMenusOrder) {
  Form form("CAM");
  auto& file = form.AddMenu("FileMenu", "&File");
  auto& edit = form.AddMenu("EditMenu", "&Edit");
  // Made before its namesake in the File menu. The File menu stands before Edit, so a search that
  // went by the order of creation would return this item and fail.
  auto& inEdit = edit.Add("SharedItem", "Shared in Edit");
  auto& undo = edit.Add("UndoItem", "&Undo");
  auto& recent = file.Add("RecentMenu", "&Recent");
  auto& first = recent.Add("RecentItem", "One", 1);
  auto& second = recent.Add("RecentItem", "Two", 2);
  auto& inFile = file.Add("SharedItem", "Shared in File");
  // An index of -1 stands for an item added without one. It is matched exactly and is no wildcard:
  // "RecentItem" with -1 finds nothing, because both of its items have an index.
  struct Case {
    const char* name;
    int index;
    const Menu* found;
  } cases[] = {
      {"FileMenu", -1, &file},      {"EditMenu", -1, &edit},   {"UndoItem", -1, &undo},
      {"RecentMenu", -1, &recent},  {"RecentItem", 1, &first}, {"RecentItem", 2, &second},
      {"SharedItem", -1, &inFile},  {"RecentItem", 3, nullptr}, {"RecentItem", -1, nullptr},
      {"UndoItem", 1, nullptr},     {"NoSuchItem", -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.index));
    EXPECT_EQ(form.FindMenu(c.name, c.index), c.found);
  }
  EXPECT_NE(&inEdit, &inFile);
}

TEST(Menus, PopupRunsTheScriptedItemBeforeReturning) {
  Form form("CAM");
  auto& popup = form.AddMenu("PopUpMenu", "PopUpMenu");
  // Being invisible keeps the menu off the menu bar but does not stop PopupMenu from showing it.
  popup.SetVisible(false);
  auto& edit = popup.Add("PUEditItem", "&Edit");
  auto& del = popup.Add("PUDeleteItem", "&Delete");
  std::vector<std::string> order;
  // The menu's own Click comes before the choice is made, so a handler can still prepare the items
  // for this showing.
  popup.Click = [&] { order.push_back("popup"); };
  edit.Click = [&] { order.push_back("edit"); };
  del.Click = [&] { order.push_back("delete"); };
  // The chooser stands in for the user: it gets the menu being shown and returns the item to pick,
  // or null for a menu closed without a choice.
  SetPopupChooser([&](Menu& shown) -> Menu* {
    EXPECT_EQ(&shown, &popup);
    return shown.Find("PUDeleteItem");
  });
  form.PopupMenu(popup, 300, 300);
  order.push_back("returned");
  // Nothing is chosen this time, so the second showing adds "popup" alone to the order.
  SetPopupChooser([](Menu&) -> Menu* { return nullptr; });
  form.PopupMenu(popup);
  // The chooser is set for the whole program and would go on answering the menus of later tests if
  // it were left in place.
  SetPopupChooser(nullptr);
  // "delete" stands before "returned": the item's handler has finished by the time PopupMenu
  // returns, so the caller can rely on its effect.
  const std::vector<std::string> expected = {"popup", "delete", "returned", "popup"};
  EXPECT_EQ(order, expected);
}

TEST(Dialogs, ScriptedAnswersAndRecordedTexts) {
  ScriptedDialogs dialogs;
  // Queued answers are used up in order, one for each box. This one serves the first MsgBox, and
  // the later two fall back on their default buttons.
  dialogs.answers.push_back(AnswerNo);
  const int style = MsgYesNoCancel | MsgWarning;
  EXPECT_EQ(MsgBox("Drawing Has Not Been Saved !\n\nSave Drawing Before Exiting ?", style), AnswerNo);
  // With no answer queued the default button answers.
  EXPECT_EQ(MsgBox("Invalid Move !", MsgOkOnly | MsgWarning), AnswerOk);
  // The second button of a Yes/No box is No, so the flag turns the default answer from Yes into
  // No.
  EXPECT_EQ(MsgBox("Delete ?", MsgYesNo | MsgQuestion | MsgDefaultButton2), AnswerNo);
  Beep();
  ASSERT_EQ(dialogs.messages.size(), 3u);
  // No title was passed to MsgBox, so this is the one it fills in by itself.
  EXPECT_EQ(dialogs.messages[0].title, "Strovane");
  // The style joins buttons, icon and default button in one number; the mask takes out the icon
  // part for the comparison.
  EXPECT_EQ(dialogs.messages[0].style & MsgIconMask, MsgWarning);
  const std::vector<std::string> texts = {
      "Drawing Has Not Been Saved !\n\nSave Drawing Before Exiting ?", "Invalid Move !", "Delete ?"};
  EXPECT_EQ(dialogs.Texts(), texts);
  EXPECT_EQ(dialogs.beeps, 1);
}

TEST(Dialogs, DefaultAnswers) {
  struct Case {
    int style;
    int answer;
  };
  // The default-button flag picks by position among the buttons the style shows: the second of
  // OK/Cancel is Cancel, and the third of Yes/No/Cancel is Cancel too.
  const Case cases[] = {
      {MsgOkOnly, AnswerOk},
      {MsgOkCancel, AnswerOk},
      {MsgOkCancel | MsgDefaultButton2, AnswerCancel},
      {MsgYesNo, AnswerYes},
      {MsgYesNo | MsgDefaultButton2, AnswerNo},
      {MsgYesNoCancel | MsgDefaultButton3, AnswerCancel},
      {MsgYesNo | MsgDefaultButton3, AnswerYes},  // no third button: the first
  };
  for (const Case& c : cases) EXPECT_EQ(DefaultAnswer(c.style), c.answer) << c.style;
}

TEST(Dialogs, ColourPrinterAndFileDialogsAreScripted) {
  ScriptedDialogs dialogs;
  long colour = 255;
  EXPECT_FALSE(ShowColourDialog(colour));  // nothing queued: cancelled
  // A cancelled dialog must leave the caller's colour as it was, so that callers may pass in their
  // current value.
  EXPECT_EQ(colour, 255);
  dialogs.colours.push_back(65280);
  EXPECT_TRUE(ShowColourDialog(colour));
  EXPECT_EQ(colour, 65280);
  PrinterChoice choice;
  PrinterChoice landscape;
  landscape.orientation = OrientationLandscape;
  dialogs.printers.push_back(landscape);
  // The queued choice is written over the caller's. The file dialog below works in the same way
  // and also keeps the request it was given, so a test can check the title.
  EXPECT_TRUE(ShowPrinterSetup(choice));
  EXPECT_EQ(choice.orientation, OrientationLandscape);
  dialogs.paths.push_back("/tmp/a.dxf");
  std::string path;
  FileDialogRequest request;
  request.title = "Import";
  EXPECT_TRUE(ShowOpenDialog(request, path));
  EXPECT_EQ(path, "/tmp/a.dxf");
  ASSERT_EQ(dialogs.fileRequests.size(), 1u);
  EXPECT_EQ(dialogs.fileRequests[0].title, "Import");
}

TEST(Dialogs, ScriptedDialogsRestoreThePreviousOnes) {
  UserDialogs* before = &CurrentDialogs();
  {
    // The constructor makes the object the current dialogs and the destructor puts back whichever
    // were current before it. Nested ones must therefore end in the reverse order of their making,
    // as scopes ensure.
    ScriptedDialogs outer;
    {
      ScriptedDialogs inner;
      EXPECT_EQ(&CurrentDialogs(), &inner);
    }
    EXPECT_EQ(&CurrentDialogs(), &outer);
  }
  EXPECT_EQ(&CurrentDialogs(), before);
}

}  // namespace

#include "platform/Testing.h"

namespace {

using namespace platform;

TEST(Menus, ShortcutKeysChooseTheirItemBeforeAnyControl) {
  Form form("CAM");
  form.SetKeyPreview(true);
  auto& file = form.AddMenu("FileMenu", "&File");
  auto& save = file.Add("SaveItem", "&Save");
  save.SetShortcut("Ctrl+S");
  auto& redraw = form.AddMenu("ViewMenu", "&View").Add("RedrawItem", "&Redraw");
  redraw.SetShortcut("F5");
  auto& box = form.Add<TextBox>("InptBox", 1);
  int saves = 0, redraws = 0, keyDowns = 0;
  save.Click = [&] { ++saves; };
  redraw.Click = [&] { ++redraws; };
  form.KeyDown = [&](int&, int) { ++keyDowns; };
  PressKey(box, 'S', CtrlMask);
  // KeyF1 + 4 is F5, the shortcut of the Redraw item.
  PressKey(box, KeyF1 + 4);
  PressKey(box, 'S');  // no shortcut: an ordinary key
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(redraws, 1);
  // The one KeyDown is from the plain S. Both shortcuts were taken before the form saw them,
  // although key preview is on.
  EXPECT_EQ(keyDowns, 1);
  EXPECT_EQ(box.Text(), "s");
  save.SetEnabled(false);
  // A disabled item is not chosen by its shortcut either, just as Choose refuses it.
  PressKey(box, 'S', CtrlMask);
  EXPECT_EQ(saves, 1);
}

}  // namespace

// A real message box over a form gives the focus back to the control of
// that form that had it, and the form is the active window again.
TEST(Dialogs, AMessageBoxGivesTheFocusBackToTheWindowThatWasActive) {
  // Null puts the real dialogs in place of the ones set now. Those are kept in before and must be
  // put back at the end, or later tests would open real boxes.
  platform::UserDialogs* before = platform::SetUserDialogs(nullptr);
  platform::Form form("FocusBack");
  form.SetClientSize(3000, 2000);
  auto& first = form.Add<platform::TextBox>("Box", 1);
  first.Move(120, 120, 1500, 300);
  auto& second = form.Add<platform::TextBox>("Box", 2);
  second.Move(120, 600, 1500, 300);
  form.Show();
  // The second box is used on purpose: giving the focus to the form's first control afterwards
  // would not pass for giving it back.
  second.SetFocus();
  platform::YieldToEvents();
  ASSERT_EQ(platform::ActiveForm(), &form);
  ASSERT_EQ(form.ActiveControl(), &second);
  bool closed = false;
  // Arranged beforehand because MsgBox blocks. The flag records that a box really was open to be
  // closed when the timer fired.
  platform::CallLater(50, [&closed] { closed = platform::CloseOpenDialog(); });
  platform::MsgBox("Look !", platform::MsgOkOnly, "Strovane");
  platform::YieldToEvents();
  EXPECT_TRUE(closed);
  EXPECT_EQ(platform::ActiveForm(), &form);
  EXPECT_EQ(form.ActiveControl(), &second);
  form.Unload();
  platform::SetUserDialogs(before);
}

// A modal dialog run from a form and unloaded, then the form unloaded
// too: neither stays the active one, so a dialog opened next takes neither
// (both off the screen) as the one to stand beside.
TEST(Dialogs, DialogsUnloadedAreNoLongerTheActiveOnes) {
  platform::Form form("Opener"), dialog("Dialog");
  form.SetClientSize(3000, 2000);
  dialog.SetClientSize(2000, 1000);
  form.Show();
  platform::YieldToEvents();
  // The dialog is unloaded from within its own modal wait, so ShowModal returns with both forms
  // still in existence but the dialog already unloaded.
  platform::CallLater(0, [&] { dialog.Unload(); });
  dialog.ShowModal(&form);
  form.Unload();
  // Checked at once and again after the events have run, since an activation still in the queue
  // could otherwise bring one of the unloaded forms back as the active one.
  EXPECT_EQ(platform::ActiveForm(), nullptr);
  platform::YieldToEvents();
  EXPECT_EQ(platform::ActiveForm(), nullptr);
}
