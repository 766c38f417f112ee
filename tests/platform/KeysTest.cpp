// Keys: KeyPress filters, key preview, Enter and Esc, key codes.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Keys.h"
#include "platform/Testing.h"

namespace {

using namespace platform;

// A filter in the manner of the numeric boxes: letters are swallowed except
// x, which becomes upper case.
void LetterFilter(int& key) {
  // The key is passed by reference and what the filter leaves in it is what gets typed; 0 types
  // nothing. The test for x has to come first, because isalpha holds for x too and would swallow
  // it.
  if (key == 'x') {
    key = 'X';
  } else if (std::isalpha(key)) {
    key = 0;
  }
}

TEST(Keys, KeyPressMaySwallowOrChangeTheKey) {
  struct Case {
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {
      {"12.5", "12.5"}, {"1a2", "12"}, {"x", "X"}, {"2*x+y", "2*X+"}, {"abc", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Form form("FilterForm");
    auto& box = form.Add<TextBox>("InptBox", 1);
    box.KeyPress = LetterFilter;
    // Each character goes through the filter on its own. For "2*x+y" the 2, * and + pass
    // unchanged, x becomes X and y is dropped, which leaves "2*X+".
    TypeText(box, c.typed);
    EXPECT_EQ(box.Text(), c.shown);
  }
}

TEST(Keys, KeyPreviewLetsTheFormSeeKeysFirst) {
  struct Case {
    bool preview;
    bool formSwallows;
    std::vector<std::string> events;
    const char* text;
  };
  const Case cases[] = {
      {false, false, {"box down", "box press", "box up"}, "5"},
      {true, false, {"form down", "box down", "form press", "box press", "form up", "box up"}, "5"},
      {true, true, {"form down", "box down", "form press", "form up", "box up"}, ""},
  };
  for (const Case& c : cases) {
    Form form("PreviewForm");
    // Without preview the form's handlers are not called at all, although they are set in every
    // case.
    form.SetKeyPreview(c.preview);
    auto& box = form.Add<TextBox>("InptBox", 1);
    std::vector<std::string> events;
    form.KeyDown = [&](int&, int) { events.push_back("form down"); };
    form.KeyUp = [&](int&, int) { events.push_back("form up"); };
    form.KeyPress = [&](int& key) {
      events.push_back("form press");
      // A key zeroed by the form does not get as far as the box's KeyPress and types nothing.
      // KeyDown and KeyUp are separate events and still reach both, as the third case lists.
      if (c.formSwallows) key = 0;
    };
    box.KeyDown = [&](int&, int) { events.push_back("box down"); };
    box.KeyUp = [&](int&, int) { events.push_back("box up"); };
    box.KeyPress = [&](int&) { events.push_back("box press"); };
    PressKey(box, '5');
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(box.Text(), c.text);
  }
}

TEST(Keys, KeyDownGetsVirtualKeyCodesAndShiftBits) {
  struct Case {
    int key;
    int shift;
  };
  const Case cases[] = {
      {KeyF1, 0},          {KeyF1 + 7, 0},      {KeyReturn, 0},  {KeyEscape, 0},
      {KeyDelete, 0},      {KeyLeft, 0},        {KeyDown, 0},    {'X', AltMask},
      {'Z', ShiftMask},    {'7', 0},            {KeyF1 + 4, ShiftMask | CtrlMask},
      {KeyNumpad0 + 3, 0}, {KeySubtract, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Form form("CodesForm");
    auto& button = form.Add<CheckBox>("ToolingCheck");
    // No key has the code -1, so an event that fails to come cannot pass for a correct one.
    int code = -1, shift = -1, upCode = -1;
    button.KeyDown = [&](int& k, int s) {
      code = k;
      shift = s;
    };
    button.KeyUp = [&](int& k, int) { upCode = k; };
    PressKey(button, c.key, c.shift);
    EXPECT_EQ(code, c.key);
    EXPECT_EQ(shift, c.shift);
    EXPECT_EQ(upCode, c.key);
  }
}

TEST(Keys, KeyPressGetsCharacterCodes) {
  struct Case {
    int key;
    int shift;
    int ascii;
  };
  // The first number is a key and the last the character it types with that shift state: the A key
  // alone gives 'a', with Shift 'A', and the 8 key with Shift gives '*'.
  const Case cases[] = {
      {'A', 0, 'a'}, {'A', ShiftMask, 'A'}, {'5', 0, '5'}, {KeyReturn, 0, 13},
      {KeyBack, 0, 8}, {189, 0, '-'}, {190, 0, '.'}, {'8', ShiftMask, '*'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Form form("AsciiForm");
    auto& box = form.Add<TextBox>("InptBox", 1);
    int ascii = -1;
    box.KeyPress = [&](int& k) {
      ascii = k;
      // The character has been recorded, so it is swallowed here and the box stays empty.
      k = 0;
    };
    PressKey(box, c.key, c.shift);
    EXPECT_EQ(ascii, c.ascii);
  }
}

TEST(Keys, EnterAndEscReachTheDefaultAndCancelButtons) {
  struct Case {
    int key;
    bool focusOnCancel;
    const char* pressed;
  };
  const Case cases[] = {
      {KeyReturn, false, "Ok"},
      {KeyEscape, false, "Cancel"},
      // Enter on a button presses that button.
      {KeyReturn, true, "Cancel"},
  };
  for (const Case& c : cases) {
    Form form("InputForm");
    auto& box = form.Add<TextBox>("InptBox", 1);
    auto& ok = form.Add<CommandButton>("InptOk");
    auto& cancel = form.Add<CommandButton>("InptCncl");
    ok.SetDefault(true);
    // The cancel button answers Esc wherever the focus is, as the default button answers Enter
    // unless another button has the focus.
    cancel.SetCancel(true);
    std::string pressed;
    ok.Click = [&] { pressed += "Ok"; };
    cancel.Click = [&] { pressed += "Cancel"; };
    int seenInBox = 0;
    // This handler looks at the key without changing it. Setting it to 0 would keep Enter or Esc
    // from reaching the buttons.
    box.KeyPress = [&](int& k) { seenInBox = k; };
    if (c.focusOnCancel) {
      PressKey(cancel, c.key);
    } else {
      PressKey(box, c.key);
      // The box's own filter sees Enter and Esc first.
      EXPECT_EQ(seenInBox, c.key);
    }
    // The handlers append to the string, so a button pressed twice ("OkOk") or both buttons
    // pressed would fail here too.
    EXPECT_EQ(pressed, c.pressed);
  }
}

TEST(Keys, SwallowedEnterDoesNotPressTheDefaultButton) {
  Form form("SwallowForm");
  auto& box = form.Add<TextBox>("InptBox", 1);
  auto& ok = form.Add<CommandButton>("InptOk");
  ok.SetDefault(true);
  int oks = 0;
  ok.Click = [&] { ++oks; };
  box.KeyPress = [](int& k) {
    // Enter reaches the default button only after the box's KeyPress has let it through, so
    // zeroing it here is enough to stop the press.
    if (k == KeyReturn) k = 0;
  };
  PressKey(box, KeyReturn);
  EXPECT_EQ(oks, 0);
  box.KeyPress = nullptr;
  PressKey(box, KeyReturn);
  EXPECT_EQ(oks, 1);
  // A disabled default button is not pressed by Enter, so the count stays at 1.
  ok.SetEnabled(false);
  PressKey(box, KeyReturn);
  EXPECT_EQ(oks, 1);
}

TEST(Keys, EnterInAModalDialogClosesIt) {
  Form dialog("ModalKeys");
  auto& box = dialog.Add<TextBox>("InptBox", 1);
  auto& ok = dialog.Add<CommandButton>("InptOk");
  ok.SetDefault(true);
  std::string typed;
  ok.Click = [&] {
    // The text has to be read before Unload, which puts the controls back to their design and
    // would leave an empty box.
    typed = box.Text();
    dialog.Unload();
  };
  dialog.Activate = [&] {
    box.SetFocus();
    // The typing waits until Activate has returned. Enter then presses the default button, whose
    // Click unloads the dialog and so lets ShowModal return.
    CallLater(0, [&] {
      TypeText(box, "25");
      PressKey(box, KeyReturn);
    });
  };
  dialog.ShowModal();
  EXPECT_FALSE(dialog.Loaded());
  EXPECT_EQ(typed, "25");
}

TEST(Keys, FormKeysWithoutControls) {
  Form form("Bare");
  int code = 0;
  form.KeyDown = [&](int& k, int) { code = k; };
  // With no control to take the focus, the key goes to the form itself, and KeyDown comes without
  // key preview being set.
  PressKey(form, KeyF1 + 5);
  EXPECT_EQ(code, KeyF1 + 5);
}

}  // namespace

#include <QApplication>
#include <QKeyEvent>

#include "platform/detail/Native.h"

namespace {

using namespace platform;

// Alt+X as a keyboard sends it (with the letter as its text) reaches KeyDown
// and KeyUp but types nothing and raises no KeyPress.
TEST(Keys, AltWithALetterTypesNothing) {
  Form form("AltForm");
  auto& box = form.Add<TextBox>("InptBox", 1);
  box.SetText("12.5");
  int presses = 0, ups = 0, upShift = 0;
  box.KeyPress = [&](int&) { ++presses; };
  box.KeyUp = [&](int& k, int s) {
    // Other keys are left out of the count, so a release of Alt itself would not disturb it.
    if (k == 'X') {
      ++ups;
      upShift = s;
    }
  };
  // The events are sent straight to the Qt widget behind the box, because the point is the text
  // "x" they carry: the box must ignore that text when Alt is down.
  QWidget* w = detail::ControlWidget(box);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::AltModifier, "x");
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::AltModifier, "x");
  QApplication::sendEvent(w, &release);
  EXPECT_EQ(presses, 0);
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(upShift, AltMask);
  EXPECT_EQ(box.Text(), "12.5");
}

}  // namespace
