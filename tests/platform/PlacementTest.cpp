// Where dialogs stand and how wide they are: beside their owner, never
// moving between showings, wide enough for their caption; and Ctrl+A in a
// box that filters its keys.

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QWidget>
#include <string>

#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "platform/Keys.h"
#include "platform/Testing.h"
#include "platform/detail/Native.h"

namespace {

using namespace platform;

struct Box {
  int left, top, width, height;
  int Right() const { return left + width; }
  int Bottom() const { return top + height; }
};

Box PlaceOf(const Form& form) { return {form.Left(), form.Top(), form.Width(), form.Height()}; }

bool Apart(const Box& a, const Box& b) {
  return a.Right() <= b.left || b.Right() <= a.left || a.Bottom() <= b.top || b.Bottom() <= a.top;
}

Box Screen(const Form& form) {
  Box s{};
  form.ScreenArea(s.left, s.top, s.width, s.height);
  return s;
}

bool Inside(const Box& inner, const Box& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.Right() <= outer.Right() &&
         inner.Bottom() <= outer.Bottom();
}

// A dialog placed beside another stands clear of it and wholly on the
// screen, whichever part of the screen the other takes: right of it where
// there is room, else left, else below or above.
TEST(Placement, ADialogBesideItsOwnerLeavesItInSight) {
  Form main("PlaceMain");
  main.SetResizable(true);
  main.Show();
  Form owner("PlaceOwner");
  owner.SetClientSize(3600, 3000);
  owner.Show(&main);
  const Box screen = Screen(owner);
  struct Case {
    const char* where;
    int left, top;  // of the owner, in twips from the screen's top left
    const char* side;
  };
  const Case cases[] = {
      {"left part", 300, 300, "right"},
      {"right edge", screen.width - 3700, 600, "left"},
      {"centre", (screen.width - 3600) / 2, 900, "either"},
      {"left edge, wide", 0, 300, "right"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    owner.Move(screen.left + c.left, screen.top + c.top);
    YieldToEvents();
    Form tooling("PlaceTooling");
    tooling.SetClientSize(4200, 3300);
    tooling.Load();
    tooling.PlaceBeside(owner);
    const Box by = PlaceOf(owner), me = PlaceOf(tooling);
    EXPECT_TRUE(Apart(by, me));
    EXPECT_FALSE(tooling.Overlaps(owner));
    EXPECT_TRUE(Inside(me, screen));
    if (std::string(c.side) == "right") EXPECT_GE(me.left, by.Right());
    if (std::string(c.side) == "left") EXPECT_LE(me.Right(), by.left);
    tooling.Show(&main);
    YieldToEvents();
    EXPECT_FALSE(tooling.Overlaps(owner));
    // Standing over the owner is an overlap.
    tooling.Move(by.left, by.top);
    EXPECT_TRUE(tooling.Overlaps(owner));
    tooling.Unload();
  }
  owner.Unload();
  main.Unload();
}

// Each showing puts the dialog where it was left: the window is not made
// afresh (a new native window forgets its frame and stands a title bar
// higher), and a place read at the close is the place it opens at. A
// window system adds flags of its own to a shown window (X11 adds the
// system menu); they make no new window either.
TEST(Placement, ADialogReopensWhereItWasLeft) {
  Form main("ReopenMain");
  main.SetResizable(true);
  main.Show();
  Form dialog("ReopenDialog");
  dialog.SetClientSize(3000, 2000);
  int left = 0, top = 0;
  // Qt tells a window that its native window was made anew.
  struct Count : QObject {
    int changes = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::WinIdChange) ++changes;
      return false;
    }
  } nativeWindows;
  detail::FormWindow(dialog)->installEventFilter(&nativeWindows);
  for (int showing = 1; showing <= 4; ++showing) {
    SCOPED_TRACE(showing);
    dialog.Load();
    if (showing == 1) {
      dialog.Move(1500, 1200);
    } else {
      dialog.Move(left, top);
    }
    dialog.Show(&main);
    YieldToEvents();
    // Only the first showing makes its native window.
    EXPECT_EQ(nativeWindows.changes, 1);
    if (showing > 1) {
      EXPECT_EQ(dialog.Left(), left);
      EXPECT_EQ(dialog.Top(), top);
    }
    left = dialog.Left();
    top = dialog.Top();
    dialog.Unload();
  }
  main.Unload();
}

// A dialog whose caption is longer than its controls are wide widens to
// show it; one wide enough keeps its width, and so does a sizable window.
TEST(Placement, ADialogIsWideEnoughForItsCaption) {
  Form main("CaptionMain");
  main.SetResizable(true);
  main.Show();
  QFont bold = QApplication::font();
  bold.setBold(true);
  const std::string caption = "Input Line Profile (Cartesian)";
  const int captionPixels = QFontMetrics(bold).horizontalAdvance(QString::fromStdString(caption));
  struct Case {
    int clientWidth;
    bool widened;
  };
  const Case cases[] = {{1500, true}, {3600, true}, {(captionPixels + 200) * TwipsPerPixel, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clientWidth);
    Form dialog("CaptionDialog");
    dialog.SetCaption(caption);
    dialog.SetClientSize(c.clientWidth, 2000);
    auto& ok = dialog.Add<CommandButton>("InptOk");
    ok.Move(120, 120, 1095, 375);
    dialog.Show(&main);
    YieldToEvents();
    const int width = TwipsToPixels(dialog.Width());
    EXPECT_GE(width, captionPixels + 60);
    if (c.widened) {
      EXPECT_GT(dialog.Width(), c.clientWidth);
    } else {
      EXPECT_EQ(dialog.Width(), c.clientWidth);
    }
    // The controls keep their places and the height stays.
    EXPECT_EQ(ok.Left(), 120);
    EXPECT_NEAR(dialog.ScaleHeight(), 2000, TwipsPerPixel);
    dialog.Unload();
  }
  main.Unload();
}

// A window manager may draw minimise, maximise and close on a dialog too,
// and centre the caption on the whole title bar: a widened dialog leaves
// the room of three title buttons, as wide as the bar is high, on both
// sides of its caption (the bar at least as high as the caption's line
// needs).
TEST(Placement, AWidenedDialogLeavesThreeTitleButtonsOnBothSidesOfItsCaption) {
  // A font as large as a desktop's, where the title bar is the height of
  // a button.
  const QFont before = QApplication::font();
  QFont large = before;
  large.setPixelSize(18);
  QApplication::setFont(large);
  Form main("CaptionMain");
  main.SetResizable(true);
  main.Show();
  QFont bold = QApplication::font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  for (const std::string caption : {"Apply Tooling - Circle", "Apply Tooling - Rectangle 2nd Tool"}) {
    SCOPED_TRACE(caption);
    Form dialog("CaptionDialog");
    dialog.SetCaption(caption);
    dialog.SetClientSize(1500, 2000);
    dialog.Show(&main);
    YieldToEvents();
    const int bar = std::max(detail::FormWindow(dialog)->geometry().top() -
                                 detail::FormWindow(dialog)->frameGeometry().top(),
                             metrics.height() + 6);
    const int buttons = 3 * bar;
    EXPECT_GE(TwipsToPixels(dialog.Width()), metrics.horizontalAdvance(QString::fromStdString(caption)) + 2 * buttons);
    dialog.Unload();
  }
  main.Unload();
  QApplication::setFont(before);
}

// A dialog that is made smaller while it shows (a tooling dialog whose rows
// change with the tool type chosen) stays as wide as its caption needs,
// whichever way the new size is given.
TEST(Placement, ADialogResizedWhileItShowsKeepsItsWholeCaption) {
  Form main("ResizedMain");
  main.SetResizable(true);
  main.Show();
  const std::string caption = "Apply Tooling - Rectangle";
  struct Case {
    const char* how;
    void (*resize)(Form&);
  };
  const Case cases[] = {
      {"client size", [](Form& f) { f.SetClientSize(2400, 3000); }},
      {"move and size", [](Form& f) { f.Move(f.Left(), f.Top(), 2400, 3000); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Form dialog("ResizedDialog");
    dialog.SetCaption(caption);
    dialog.SetClientSize(5000, 4000);
    dialog.Show(&main);
    YieldToEvents();
    c.resize(dialog);
    YieldToEvents();
    EXPECT_GE(TwipsToPixels(dialog.Width()),
              detail::TitleBarWidth(QString::fromStdString(caption), detail::FormWindow(dialog)));
    EXPECT_NEAR(dialog.ScaleWidth(), 2400, TwipsPerPixel);
    EXPECT_NEAR(dialog.ScaleHeight(), 3000, TwipsPerPixel);
    dialog.Unload();
  }
  main.Unload();
}

// A place read from a dialog is that of its inner area, which a Move gives
// back: the frame a window manager draws is known only some time after a
// showing, and a window made anew for another owner has none at first, so
// a place taken from the frame moved the dialog by the frame at each
// opening. The dialog opens centred over its owner the first time and then
// where it was left, whoever owns it, with its controls at one place on
// the screen.
TEST(Placement, ADialogOpensWithItsControlsWhereTheyWereLeft) {
  Form main("LeftMain");
  main.SetResizable(true);
  main.SetClientSize(9000, 7000);
  main.Show();
  Form other("LeftOther");
  other.SetClientSize(3000, 2000);
  other.Show(&main);
  Form dialog("LeftDialog");
  dialog.SetCaption("Input Move (Cartesian)");
  dialog.SetClientSize(3000, 2000);
  auto& ok = dialog.Add<CommandButton>("InptOk");
  ok.Move(120, 120, 1095, 375);
  const char* owners[] = {"main", "none", "other", "main", "none", "main"};
  int left = 0, top = 0;
  QPoint controls;
  for (int opening = 0; opening < 6; ++opening) {
    SCOPED_TRACE(owners[opening]);
    const std::string o = owners[opening];
    Form* owner = o == "main" ? &main : o == "other" ? &other : nullptr;
    dialog.Load();
    if (opening == 0)
      dialog.CentreOver(&main);
    else
      dialog.Move(left, top);
    dialog.Show(owner);
    YieldToEvents();
    QWidget* window = detail::FormWindow(dialog);
    EXPECT_EQ(window->geometry().topLeft(), QPoint(TwipsToPixels(dialog.Left()), TwipsToPixels(dialog.Top())));
    const QPoint at = detail::ControlWidget(ok)->mapToGlobal(QPoint(0, 0));
    if (opening == 0) {
      controls = at;
    } else {
      EXPECT_EQ(dialog.Left(), left);
      EXPECT_EQ(dialog.Top(), top);
      EXPECT_EQ(at, controls);
    }
    left = dialog.Left();
    top = dialog.Top();
    dialog.Unload();
  }
  other.Unload();
  main.Unload();
}

// A dialog widened for its caption leaves no empty band on one side: its
// control area keeps the width it was given and stands in the middle, the
// controls keeping their places in it. A new size given afterwards is the
// control area's again.
TEST(Placement, AWidenedDialogKeepsItsControlsInTheMiddle) {
  Form main("CentredMain");
  main.SetResizable(true);
  main.Show();
  Form dialog("CentredDialog");
  dialog.SetCaption("Input Line Profile (Cartesian) with a long caption");
  dialog.SetClientSize(1800, 2000);
  auto& ok = dialog.Add<CommandButton>("InptOk");
  ok.Move(120, 120, 1560, 375);
  dialog.Show(&main);
  YieldToEvents();
  ASSERT_GT(dialog.Width(), 1800 + 2 * TwipsPerPixel);
  EXPECT_NEAR(dialog.ScaleWidth(), 1800, TwipsPerPixel);
  EXPECT_EQ(ok.Left(), 120);
  QWidget* window = detail::FormWindow(dialog);
  const QPoint at = detail::ControlWidget(ok)->mapTo(window, QPoint(0, 0));
  const int leftBand = at.x(), rightBand = window->width() - (at.x() + TwipsToPixels(1560));
  EXPECT_NEAR(leftBand, rightBand, 2);
  dialog.SetClientSize(9000, 2000);
  EXPECT_NEAR(dialog.ScaleWidth(), 9000, TwipsPerPixel);
  EXPECT_EQ(detail::ControlWidget(ok)->mapTo(window, QPoint(0, 0)).x(), TwipsToPixels(120));
  dialog.Unload();
  main.Unload();
}

// A message box with a short text is still wide enough for its title.
TEST(Placement, AShortMessageBoxShowsItsWholeTitle) {
  UserDialogs* before = SetUserDialogs(nullptr);
  Form form("ShortMessage");
  form.SetClientSize(3000, 2000);
  form.Show();
  YieldToEvents();
  const std::string title = "Strovane - Tool Library Settings";
  int width = 0;
  for (int style : {MsgOkOnly, MsgOkOnly | MsgWarning, MsgYesNo | MsgQuestion}) {
    SCOPED_TRACE(style);
    width = 0;
    CallLater(50, [&width] {
      if (QWidget* box = QApplication::activeModalWidget()) width = box->width();
      CloseOpenDialog();
    });
    MsgBox("!", style, title);
    YieldToEvents();
    EXPECT_GE(width, detail::TitleBarWidth(QString::fromStdString(title)));
  }
  form.Unload();
  SetUserDialogs(before);
}

// Ctrl+A selects the whole text of a box whose key filter refuses every
// character it does not know (as the number boxes' filters do); the filter
// never sees it and the text stays.
TEST(Placement, CtrlASelectsTheTextOfAFilteredBox) {
  Form form("SelectAllForm");
  auto& box = form.Add<TextBox>("InptBox", 1);
  auto& combo = form.Add<ComboBox>("AngleCombo");
  combo.SetEditable(true);
  int refused = 0;
  auto filter = [&](int& key) {
    if ((key < '0' || key > '9') && key != '.' && key != 8 && key != 13) {
      ++refused;
      key = 0;
    }
  };
  box.KeyPress = filter;
  combo.KeyPress = filter;
  form.Show();
  box.SetText("125.5");
  box.SetSelStart(2);
  PressKey(box, 'A', CtrlMask);
  EXPECT_EQ(box.SelStart(), 0);
  EXPECT_EQ(box.SelLength(), 5);
  EXPECT_EQ(box.Text(), "125.5");
  combo.SetText("270");
  combo.SetSelStart(1);
  PressKey(combo, 'A', CtrlMask);
  EXPECT_EQ(combo.SelLength(), 3);
  EXPECT_EQ(combo.Text(), "270");
  EXPECT_EQ(refused, 0);
  // Typing then replaces the selection, through the filter.
  TypeText(box, "7");
  EXPECT_EQ(box.Text(), "7");
  form.Unload();
}

}  // namespace
