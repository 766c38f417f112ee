// Simulated user input for tests: see Testing.h.

#include "platform/Testing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QDialog>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "platform/detail/Native.h"

namespace platform {

namespace {

Qt::KeyboardModifiers ModifiersOf(int shift) {
  Qt::KeyboardModifiers m = Qt::NoModifier;
  if (shift & ShiftMask) m |= Qt::ShiftModifier;
  if (shift & CtrlMask) m |= Qt::ControlModifier;
  if (shift & AltMask) m |= Qt::AltModifier;
  return m;
}

// The text a key types on a US keyboard; empty for keys that type nothing.
QString TextOfKey(int keyCode, int shift) {
  if (shift & (CtrlMask | AltMask)) {
    if ((shift & CtrlMask) && !(shift & AltMask) && keyCode >= 'A' && keyCode <= 'Z')
      return QString(QChar(static_cast<char16_t>(keyCode - 'A' + 1)));
    return {};
  }
  const bool shifted = shift & ShiftMask;
  if (keyCode >= 'A' && keyCode <= 'Z')
    return QString(QChar(static_cast<char16_t>(shifted ? keyCode : keyCode + 32)));
  if (keyCode >= '0' && keyCode <= '9') {
    static const char kShiftedDigits[] = ")!@#$%^&*(";
    return QString(QChar(shifted ? kShiftedDigits[keyCode - '0'] : static_cast<char>(keyCode)));
  }
  if (keyCode >= KeyNumpad0 && keyCode <= KeyNumpad0 + 9)
    return QString(QChar(static_cast<char>('0' + keyCode - KeyNumpad0)));
  switch (keyCode) {
    case KeyReturn: return "\r";
    case KeyEscape: return QString(QChar(27));
    case KeyBack: return "\b";
    case KeySpace: return " ";
    case KeyMultiply: return "*";
    case KeyAdd: return "+";
    case KeySubtract: return "-";
    case KeyDecimal: return ".";
    case KeyDivide: return "/";
    case 186: return shifted ? ":" : ";";
    case 187: return shifted ? "+" : "=";
    case 188: return shifted ? "<" : ",";
    case 189: return shifted ? "_" : "-";
    case 190: return shifted ? ">" : ".";
    case 191: return shifted ? "?" : "/";
    default: return {};
  }
}

void SendKey(QWidget* target, int keyCode, int shift) {
  if (!target) return;
  int qtKey = detail::QtKeyFromKeyCode(keyCode);
  Qt::KeyboardModifiers modifiers = ModifiersOf(shift);
  if (keyCode >= KeyNumpad0 && keyCode <= KeyDivide) modifiers |= Qt::KeypadModifier;
  const QString text = TextOfKey(keyCode, shift);
  // Shifted symbols come with the symbol's own key, as a keyboard sends them.
  if ((shift & ShiftMask) && text.size() == 1 && !(keyCode >= 'A' && keyCode <= 'Z') &&
      text.at(0).unicode() >= 32 && text.at(0).unicode() < 127)
    qtKey = text.at(0).unicode();
  QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers, text);
  QApplication::sendEvent(target, &release);
}

QWidget* KeyTarget(Control& control) {
  QWidget* w = detail::ControlWidget(control);
  if (w && w->focusProxy()) return w->focusProxy();
  return w;
}

void SendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held,
               int shift, QPointF at) {
  QMouseEvent e(type, at, w->mapToGlobal(at), button, held, ModifiersOf(shift));
  QApplication::sendEvent(w, &e);
}

Qt::MouseButton QtButton(int button) {
  switch (button) {
    case RightButton: return Qt::RightButton;
    case MiddleButton: return Qt::MiddleButton;
    default: return Qt::LeftButton;
  }
}

QPointF PointIn(QWidget* w, double x, double y) {
  if (x < 0 || y < 0) return QPointF(w->width() / 2.0, w->height() / 2.0);
  return QPointF(x / TwipsPerPixel, y / TwipsPerPixel);
}

}  // namespace

void CloseByUser(Form& form) {
  QWidget* w = detail::FormWindow(form);
  if (!w) return;
  // A test closing its last window must not end the test program's event
  // loops.
  const bool quits = QApplication::quitOnLastWindowClosed();
  QApplication::setQuitOnLastWindowClosed(false);
  w->close();
  QApplication::setQuitOnLastWindowClosed(quits);
}

void PressKey(Control& control, int keyCode, int shift) {
  // A menu's shortcut key goes to the menu item before any control.
  if (detail::ChooseShortcut(control.OwnerForm(), keyCode, shift)) return;
  SendKey(KeyTarget(control), keyCode, shift);
}

void PressKey(Form& form, int keyCode, int shift) {
  if (detail::ChooseShortcut(form, keyCode, shift)) return;
  // As a keyboard does: the key goes to the widget of the form's window
  // that holds the focus, else to the window itself.
  QWidget* window = detail::FormWindow(form);
  QWidget* focused = QApplication::focusWidget();
  SendKey(focused && window && focused->window() == window ? focused : window, keyCode, shift);
}

void TypeText(Control& control, const std::string& text) {
  QWidget* target = KeyTarget(control);
  if (!target) return;
  for (QChar c : QString::fromStdString(text)) {
    const int code = c.unicode() < 128 ? c.unicode() : 0;
    const int qtKey = detail::QtKeyForAscii(code);
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &release);
  }
}

void ClickMouse(Control& control, int button, int shift, double x, double y) {
  QWidget* w = detail::ControlWidget(control);
  if (!w) return;
  const QPointF at = PointIn(w, x, y);
  const Qt::MouseButton b = QtButton(button);
  SendMouse(w, QEvent::MouseButtonPress, b, b, shift, at);
  SendMouse(w, QEvent::MouseButtonRelease, b, Qt::NoButton, shift, at);
}

void DoubleClickMouse(Control& control, double x, double y) {
  QWidget* w = detail::ControlWidget(control);
  if (!w) return;
  const QPointF at = PointIn(w, x, y);
  SendMouse(w, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, 0, at);
  SendMouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, 0, at);
  SendMouse(w, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, 0, at);
  SendMouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, 0, at);
}

bool ShownWhole(const Control& control) {
  QWidget* w = detail::ControlWidget(control);
  QWidget* window = detail::FormWindow(control.OwnerForm());
  if (!w || !window || !window->isVisible() || !w->isVisible() || w->width() <= 0 || w->height() <= 0) return false;
  // Up the containers to the form's window, with the control's rectangle
  // in the coordinates of each: inside it, and under no shown control
  // stacked above the control or above the container that holds it.
  QRect rect = w->geometry();
  for (QWidget* part = w; part != window; part = part->parentWidget()) {
    QWidget* parent = part->parentWidget();
    if (!parent) return false;
    if (!QRect(QPoint(0, 0), parent->size()).contains(rect)) return false;
    const QObjectList& siblings = parent->children();
    for (qsizetype i = siblings.indexOf(part) + 1; i < siblings.size(); ++i) {
      auto* above = qobject_cast<QWidget*>(siblings[i]);
      if (above && !above->isWindow() && above->isVisible() && above->geometry().intersects(rect)) return false;
    }
    rect.translate(parent->pos());
  }
  return true;
}

bool CaptionShownWhole(const Control& control) {
  QWidget* w = detail::ControlWidget(control);
  if (!w) return false;
  w->ensurePolished();
  const QFontMetrics fm = w->fontMetrics();
  if (auto* label = qobject_cast<QLabel*>(w)) {
    if (label->wordWrap()) return label->heightForWidth(label->width()) <= label->height();
    return label->sizeHint().width() <= label->width();
  }
  if (auto* push = qobject_cast<QPushButton*>(w)) {
    // The text and its icon within the button's frame and margins (the
    // style's least width of a button says nothing of its text).
    QStyle* style = push->style();
    const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, push);
    const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, push);
    int needed = fm.horizontalAdvance(push->text()) + 2 * (frame + margin);
    if (!push->icon().isNull()) needed += push->iconSize().width() + 4;
    return needed <= push->width();
  }
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->sizeHint().width() <= button->width();
  if (auto* box = qobject_cast<QGroupBox*>(w)) {
    // The title stands on the frame's top edge, indented by about a
    // character's width from its left end and clear of its right end.
    return box->title().isEmpty() || fm.horizontalAdvance(box->title()) + 2 * fm.averageCharWidth() <= box->width();
  }
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    QStringList texts{combo->currentText()};
    for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
    for (const QString& text : texts) {
      const QSize contents(fm.horizontalAdvance(text), fm.height());
      if (combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, combo).width() > combo->width())
        return false;
    }
    return true;
  }
  if (auto* list = qobject_cast<QListWidget*>(w)) {
    // Each row within the list's viewport, with the row's own margins.
    const int room = list->viewport()->width() - 2 * list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list);
    for (int i = 0; i < list->count(); ++i)
      if (fm.horizontalAdvance(list->item(i)->text()) > room) return false;
    return true;
  }
  return true;
}

bool CloseOpenDialog() {
  auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  if (!dialog) return false;
  dialog->reject();
  return true;
}

}  // namespace platform
