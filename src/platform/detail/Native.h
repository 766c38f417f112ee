#pragma once
// Internal to the platform layer: include only from src/platform/*.cpp.
//
// A control written in another platform file (the canvas, for one) is a
// Control whose constructor makes its QWidget and hands it over:
//
//   Canvas::Canvas(Container& parent, const std::string& name, int index)
//       : Control(parent, name, index) {
//     auto* widget = new CanvasWidget;
//     detail::AttachWidget(*this, widget, {.mouseEvents = false});
//   }
//
// AttachWidget places the widget in the parent container, shows it, gives it
// the next tab index and routes its keys (KeyDown, KeyPress, KeyUp with the
// form's key preview, default and cancel buttons), focus events (GotFocus,
// LostFocus) and, unless told otherwise, mouse events (in twips) to the
// control's std::function members. A control that reports mouse points in
// its own scale sets mouseEvents false and uses the translation functions
// below.

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/Form.h"

class QAbstractButton;
class QEventLoop;
class QMenuBar;

namespace platform::detail {

struct AttachOptions {
  bool mouseEvents = true;      // raise MouseDown/Move/Up in twips
  bool clickOnRelease = false;  // raise Click on a left-button release
  bool dblClickEvents = false;  // raise DblClick on a double click
};

// The values a control had when its form was first loaded (its design),
// given back when the form unloads, so that the next load starts afresh as
// the handlers expect (empty lists, design captions and values).
struct DesignState {
  bool saved = false;
  bool enabled = true;
  bool visible = true;
  int left = 0, top = 0, width = 0, height = 0;
  std::string text;
  int value = 0;
  std::vector<std::string> items;
  std::vector<long> itemData;
  int listIndex = -1;
  bool locked = false;
  int interval = 0;
};

struct ControlData {
  Control* self = nullptr;
  Container* parent = nullptr;
  Form* form = nullptr;
  std::string name;
  int index = -1;
  int tabIndex = 0;
  bool tabStop = true;
  QPointer<QWidget> widget;  // null for a control without a window (timer)
  AttachOptions options;
  // Set while code changes a value, for controls that must tell code from
  // the user.
  bool settingByCode = false;
  // Enabled flag and helper object of a control without a window.
  bool enabled = true;
  QObject* helper = nullptr;  // owned; deleted with the control
  DesignState design;
  std::string picture;  // a button's picture, empty for none
};

// Keeps the design of every control of `form` (on its first load) and gives
// it back (after it unloads), raising no events.
void SaveDesign(Form& form);
void RestoreDesign(Form& form);
// Stops the form's timers (on unload) or starts the enabled ones (on load).
void RunTimers(Form& form, bool run);

// Returns the widget that child controls of `container` are placed in.
QWidget* ContainerWidget(Container& container);
// The control's own widget (null for a timer).
QWidget* ControlWidget(const Control& control);
// The form's top-level window.
QWidget* FormWindow(const Form& form);
// The width in pixels a window needs for its title bar to show `title`
// whole: the caption in bold and the room of three title buttons on either
// side of it, as wide as the title bar of `window` is high once shown.
int TitleBarWidth(const QString& title, const QWidget* window = nullptr);

void AttachWidget(Control& control, QWidget* widget, AttachOptions options = {});
// Routes keys and focus of an inner widget (the edit field of a combo box)
// to `control` as well.
void RouteInnerWidget(Control& control, QWidget* inner);

// One translation function per toolkit event kind.
int ShiftState(Qt::KeyboardModifiers modifiers);  // 1 Shift, 2 Ctrl, 4 Alt
int MouseButton(Qt::MouseButton button);          // 1, 2, 4; 0 for others
int MouseButtons(Qt::MouseButtons buttons);       // bit set of 1, 2, 4
int KeyCode(const QKeyEvent& event);              // virtual-key code, 0 if none
int KeyAscii(const QKeyEvent& event);             // character code, 0 if none
int KeyCodeFromQtKey(int qtKey, bool keypad);
int QtKeyFromKeyCode(int keyCode);
QString TextForAscii(int ascii);  // the text of a character code
int QtKeyForAscii(int ascii);     // Qt's key that types a character code

// Routes a key press or release that reached `target` (the widget of
// `control`, or the form's window when `control` is null) through the form's
// key preview, the control's handlers and the default and cancel buttons.
// True when it was consumed.
bool RouteKeyPress(Form& form, Control* control, QObject* target, QKeyEvent* event);
bool RouteKeyRelease(Form& form, Control* control, QKeyEvent* event);

// The form's menu bar, made on first use; LayOutForm places it and the
// control area after a change of the menu bar.
QMenuBar* MenuBarOf(Form& form);
void LayOutForm(Form& form);
// A menu of the form made (`made`) or gone: the form finds its menus by
// name through the list of those it has made (Form::FindMenu).
void NoteMenu(Form& form, Menu& menu, bool made);
// Chooses the enabled item of the form's menus whose shortcut is the key;
// true when there was one. (Simulated keys bypass Qt's shortcut map.)
bool ChooseShortcut(Form& form, int keyCode, int shift);
// Raises the item's Click when Qt would serve its shortcut (its action
// enabled and visible); true when it did.
bool ServeShortcut(Menu& item);
// True once the program has said it is done with its windows
// (EndApplication): forms and controls destroyed after that leave their
// widgets to the end of the process.
bool ApplicationEnded();

// Called by the form when a control gets or loses its focus.
void NoteFocusIn(Control& control);
void NoteFocusOut(Control& control);

// Gives a button its picture (Pictures.h), or none for an empty name.
void SetButtonPicture(QAbstractButton& button, const std::string& picture);

// Qt's colour from red + 256 * green + 65536 * blue.
QColor ColourFromLong(long colour);
long LongFromColour(const QColor& colour);

QString ToQt(const std::string& text);
std::string FromQt(const QString& text);

}  // namespace platform::detail
