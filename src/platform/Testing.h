#pragma once
// Simulated user input for tests. The events take the same way as a
// person's (key preview, KeyDown, KeyPress, the control's own handling,
// default and cancel buttons, close box), so a test drives a dialog without
// a mouse or a keyboard. Message boxes and pop-up menus are scripted through
// ScriptedDialogs.h and SetPopupChooser (Menu.h).

#include <string>

#include "platform/Form.h"
#include "platform/Keys.h"

namespace platform {

// The close box of the form's window.
void CloseByUser(Form& form);

// Presses and releases a key on a control: `keyCode` a virtual-key code
// (KeyF1, 'A', KeyReturn ...), `shift` the shift state. Letters type lower
// case unless Shift is held.
void PressKey(Control& control, int keyCode, int shift = 0);
// The same on the form: to the control of its window that holds the
// focus, or to the window itself when none does.
void PressKey(Form& form, int keyCode, int shift = 0);

// Types each character of `text` into a control as key presses.
void TypeText(Control& control, const std::string& text);

// A mouse click (press and release) with `button` at (x, y) twips in the
// control, its centre when x < 0.
void ClickMouse(Control& control, int button = LeftButton, int shift = 0, double x = -1,
                double y = -1);
void DoubleClickMouse(Control& control, double x = -1, double y = -1);

// Closes the message box or standard dialog that is up (a real one, not a
// scripted one) as its default button or Esc would; false when none is.
bool CloseOpenDialog();

// Whether a user sees the whole control: its form's window, the control and
// every container it lies in are shown, it has a size, its rectangle lies
// inside each container and inside the form's control area, and no shown
// control stacked above it, or above one of its containers, covers any of
// it.
bool ShownWhole(const Control& control);

// Whether the control's own text is shown whole within its width: the
// caption of a label, check box, option button, command button or frame,
// and every item of a combo box or list box (what its list offers), each
// with the room the control's style takes around it.
bool CaptionShownWhole(const Control& control);

}  // namespace platform
