// The simple controls: labels, text boxes, check and option boxes, command
// buttons, frames, panels, scroll bars, spin buttons and timers.

#include "platform/Controls.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/detail/Native.h"

namespace platform {

using detail::AttachOptions;
using detail::AttachWidget;
using detail::FromQt;
using detail::ToQt;

namespace {

// The cast is unchecked: W must be the class, or a base of it, that the control's constructor
// handed to AttachWidget. Controls that can change their widget class use the qobject_cast helpers
// further down instead.
template <class W>
W* As(const Control& c) {
  return static_cast<W*>(c.Data().widget.data());
}

// 1 is right, 2 is centre, and every other number falls back to left. The vertical part is
// centred, so callers that want the text at the top mask it off.
Qt::Alignment AlignmentOf(int alignment) {
  switch (alignment) {
    case 1: return Qt::AlignRight | Qt::AlignVCenter;
    case 2: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

}  // namespace

// -------------------------------------------------------------------- Label

Label::Label(Container& parent, const std::string& name, int index)
    : Control(parent, name, index) {
  auto* w = new QLabel;
  w->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Without this QLabel guesses the format, and a text that looks like HTML would be rendered
  // instead of shown as typed.
  w->setTextFormat(Qt::PlainText);
  AttachWidget(*this, w, {.mouseEvents = true, .clickOnRelease = true, .dblClickEvents = true});
}
std::string Label::Text() const { return FromQt(As<QLabel>(*this)->text()); }
void Label::SetText(const std::string& text) { As<QLabel>(*this)->setText(ToQt(text)); }
void Label::SetAlignment(int alignment) {
  // For alignment 2, AlignmentOf gives the horizontal and the vertical centre; the mask keeps the
  // horizontal one and AlignTop takes the place of the other.
  As<QLabel>(*this)->setAlignment((AlignmentOf(alignment) & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
}
void Label::SetBorder(bool border) {
  As<QLabel>(*this)->setFrameStyle(border ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
}
void Label::SetWordWrap(bool wrap) { As<QLabel>(*this)->setWordWrap(wrap); }

// ------------------------------------------------------------------ TextBox

namespace {

// Null when the box holds the multi-line widget, or none. Each TextBox method tries this and
// PlainOf to find which of the two it is working on.
QLineEdit* LineOf(const TextBox& box) {
  return qobject_cast<QLineEdit*>(box.Data().widget.data());
}
QPlainTextEdit* PlainOf(const TextBox& box) {
  return qobject_cast<QPlainTextEdit*>(box.Data().widget.data());
}

// Builds the widget of the wanted kind. The constructor's call finds no old widget and just
// attaches the new one; a later call, from SetMultiLine, carries position, visibility, enabling,
// tool tip, text and lock over from the old one and deletes it.
void MakeTextWidget(TextBox& box, bool multiLine) {
  QWidget* old = box.Data().widget;
  QWidget* w;
  if (multiLine) {
    auto* edit = new QPlainTextEdit;
    // Tab would otherwise be typed into the text rather than move on to the next control.
    edit->setTabChangesFocus(true);
    // The edit is the connection's context, so the connection ends with the widget when it is
    // replaced. Change is looked up at each signal, so a handler may be set or removed later.
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [&box] {
      if (box.Change) box.Change();
    });
    w = edit;
  } else {
    auto* edit = new QLineEdit;
    QObject::connect(edit, &QLineEdit::textChanged, edit, [&box] {
      if (box.Change) box.Change();
    });
    w = edit;
  }
  if (old) {
    const QRect geometry = old->geometry();
    // isHidden, not isVisible: a widget in a form that is not shown yet is invisible without being
    // hidden, and must not come out of the exchange hidden.
    const bool hidden = old->isHidden();
    const bool enabled = old->isEnabled();
    const QString tip = old->toolTip();
    // Text and Locked read through the box's current widget, so both are taken before the delete.
    const std::string text = box.Text();
    const bool locked = box.Locked();
    delete old;
    AttachWidget(box, w, {.mouseEvents = true, .clickOnRelease = true, .dblClickEvents = true});
    w->setGeometry(geometry);
    w->setVisible(!hidden);
    w->setEnabled(enabled);
    w->setToolTip(tip);
    // Putting the old text into the new widget is no edit, so Change must stay silent while it is
    // restored.
    w->blockSignals(true);
    box.SetText(text);
    box.SetLocked(locked);
    w->blockSignals(false);
  } else {
    AttachWidget(box, w, {.mouseEvents = true, .clickOnRelease = true, .dblClickEvents = true});
  }
}

}  // namespace

TextBox::TextBox(Container& parent, const std::string& name, int index)
    : Control(parent, name, index) {
  MakeTextWidget(*this, false);
}
std::string TextBox::Text() const {
  if (auto* l = LineOf(*this)) return FromQt(l->text());
  if (auto* p = PlainOf(*this)) return FromQt(p->toPlainText());
  return {};
}
void TextBox::SetText(const std::string& text) {
  if (auto* l = LineOf(*this)) {
    l->setText(ToQt(text));
  } else if (auto* p = PlainOf(*this)) {
    // setPlainText signals a change, moves the cursor to the start and drops the undo history even
    // for an equal text. QLineEdit::setText raises textChanged just for a different text, so the
    // line needs no such test.
    if (p->toPlainText() != ToQt(text)) p->setPlainText(ToQt(text));
  }
}
int TextBox::SelStart() const {
  // QLineEdit answers -1 for selectionStart when nothing is selected, so the cursor position
  // stands in. A QTextCursor without a selection already gives its own position.
  if (auto* l = LineOf(*this)) return l->hasSelectedText() ? l->selectionStart() : l->cursorPosition();
  if (auto* p = PlainOf(*this)) return p->textCursor().selectionStart();
  return 0;
}
void TextBox::SetSelStart(int start) {
  // The length is counted on the QString, because the widgets count positions in its units and not
  // in the bytes of the std::string. In "abc" a start of 10 becomes 3 and one of -1 becomes 0.
  const int length = static_cast<int>(ToQt(Text()).size());
  start = std::clamp(start, 0, length);
  if (auto* l = LineOf(*this)) {
    l->deselect();
    l->setCursorPosition(start);
  } else if (auto* p = PlainOf(*this)) {
    QTextCursor c = p->textCursor();
    // Moves the anchor along with the position, so any selection is dropped, as in the single-line
    // case.
    c.setPosition(start);
    p->setTextCursor(c);
  }
}
int TextBox::SelLength() const {
  if (auto* l = LineOf(*this)) return l->hasSelectedText() ? static_cast<int>(l->selectedText().size()) : 0;
  if (auto* p = PlainOf(*this)) {
    const QTextCursor c = p->textCursor();
    return c.selectionEnd() - c.selectionStart();
  }
  return 0;
}
// Selects from the present SelStart, so the start has to be set first. With "hello" and a start of
// 3, a length of 10 is cut to 2.
void TextBox::SetSelLength(int length) {
  const int start = SelStart();
  const int total = static_cast<int>(ToQt(Text()).size());
  length = std::clamp(length, 0, total - start);
  if (auto* l = LineOf(*this)) {
    if (length == 0) {
      l->deselect();
      // After deselect the cursor may still stand at the far end of the old selection. With
      // characters 2 to 5 selected and the cursor at 5, SelStart would jump from 2 to 5 without
      // this step.
      l->setCursorPosition(start);
    } else {
      l->setSelection(start, length);
    }
  } else if (auto* p = PlainOf(*this)) {
    QTextCursor c = p->textCursor();
    c.setPosition(start);
    // KeepAnchor leaves the anchor at start and moves just the position, which makes the stretch
    // between them the selection.
    c.setPosition(start + length, QTextCursor::KeepAnchor);
    p->setTextCursor(c);
  }
}
std::string TextBox::SelText() const {
  if (auto* l = LineOf(*this)) return FromQt(l->selectedText());
  if (auto* p = PlainOf(*this)) return FromQt(p->textCursor().selectedText());
  return {};
}
bool TextBox::Locked() const {
  if (auto* l = LineOf(*this)) return l->isReadOnly();
  if (auto* p = PlainOf(*this)) return p->isReadOnly();
  return false;
}
void TextBox::SetLocked(bool locked) {
  if (auto* l = LineOf(*this)) l->setReadOnly(locked);
  if (auto* p = PlainOf(*this)) p->setReadOnly(locked);
}
void TextBox::SetMultiLine(bool multiLine) {
  // Asking for the kind already there does nothing. A real change deletes the old widget, so a
  // pointer to it must not be held across this call.
  if (multiLine != MultiLine()) MakeTextWidget(*this, multiLine);
}
// The class of the attached widget is the record of the mode; no separate flag has to be kept in
// step.
bool TextBox::MultiLine() const { return PlainOf(*this) != nullptr; }
void TextBox::SetMaxLength(int length) {
  // Zero or less means no limit of the caller's own and gives QLineEdit's default of 32767. A
  // multi-line box ignores the call.
  if (auto* l = LineOf(*this)) l->setMaxLength(length > 0 ? length : 32767);
}
void TextBox::SetAlignment(int alignment) {
  if (auto* l = LineOf(*this)) l->setAlignment(AlignmentOf(alignment));
}

// ----------------------------------------------------------------- CheckBox

namespace {

// A click on a greyed box checks it; the user never makes a box grey.
class CheckWidget : public QCheckBox {
 protected:
  // Qt calls this for a click. Unchecked and grey both go to checked, and checked goes to
  // unchecked.
  void nextCheckState() override {
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    // Setting the grey state by code switches tristate on in Qt; it is switched off again once the
    // user has left that state.
    setTristate(false);
  }
};

// Both looks of a CheckBox, the check box and the checkable push button, derive from
// QAbstractButton, so text and checked state need no case distinction. Where the grey state
// matters, callers cast on to QCheckBox.
QAbstractButton* ButtonOf(const CheckBox& c) {
  return static_cast<QAbstractButton*>(c.Data().widget.data());
}

void MakeCheckWidget(CheckBox& box, bool buttonStyle) {
  QWidget* old = box.Data().widget;
  QAbstractButton* w;
  if (buttonStyle) {
    auto* button = new QPushButton;
    button->setCheckable(true);
    button->setAutoDefault(false);
    // toggled also comes when code changes the state, so SetValue raises Click too, provided the
    // value really changes.
    QObject::connect(button, &QPushButton::toggled, button, [&box](bool) {
      if (box.Click) box.Click();
    });
    w = button;
  } else {
    auto* check = new CheckWidget;
    // stateChanged rather than toggled: Qt counts grey as checked, so a step from checked to grey
    // would pass without a toggled signal.
    QObject::connect(check, &QCheckBox::stateChanged, check, [&box](int) {
      if (box.Click) box.Click();
    });
    w = check;
  }
  if (!old) {
    AttachWidget(box, w);
    return;
  }
  const QRect geometry = old->geometry();
  const bool hidden = old->isHidden();
  const QString tip = old->toolTip();
  const std::string text = box.Text();
  // Text and Value depend on the old widget and are read before it is deleted. The picture's name
  // lives in the control's data and outlasts the exchange.
  const int value = box.Value();
  delete old;
  AttachWidget(box, w);
  w->setGeometry(geometry);
  w->setVisible(!hidden);
  w->setEnabled(box.Enabled());
  w->setToolTip(tip);
  w->setText(ToQt(text));
  detail::SetButtonPicture(*w, box.Data().picture);
  const bool blocked = w->blockSignals(true);
  // A push button has two states, so a grey value of 2 arrives as not pressed. Signals are blocked
  // because restoring the value must not raise Click.
  w->setChecked(value == 1);
  w->blockSignals(blocked);
}

}  // namespace

CheckBox::CheckBox(Container& parent, const std::string& name, int index)
    : Control(parent, name, index) {
  MakeCheckWidget(*this, false);
}
std::string CheckBox::Text() const { return FromQt(ButtonOf(*this)->text()); }
void CheckBox::SetText(const std::string& text) { ButtonOf(*this)->setText(ToQt(text)); }
int CheckBox::Value() const {
  auto* check = qobject_cast<QCheckBox*>(ButtonOf(*this));
  // In button style the value is just 0 or 1; grey exists for the real check box alone.
  if (!check) return ButtonOf(*this)->isChecked() ? 1 : 0;
  switch (check->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
  }
}
void CheckBox::SetValue(int value) {
  auto* check = qobject_cast<QCheckBox*>(ButtonOf(*this));
  if (!check) {
    ButtonOf(*this)->setChecked(value == 1);
    return;
  }
  // Numbers other than 1 and 2 uncheck the box.
  const Qt::CheckState state =
      value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
  check->setCheckState(state);
  if (state != Qt::PartiallyChecked) check->setTristate(false);
}
void CheckBox::SetButtonStyle(bool button, const std::string& picture) {
  const bool isButton = qobject_cast<QCheckBox*>(ButtonOf(*this)) == nullptr;
  // The exchange comes first, so that a new picture goes onto the widget that stays. An empty
  // picture name leaves the stored one in place.
  if (button != isButton) MakeCheckWidget(*this, button);
  if (!picture.empty()) {
    Data().picture = picture;
    detail::SetButtonPicture(*ButtonOf(*this), picture);
  }
}
std::string CheckBox::Picture() const { return Data().picture; }

// ------------------------------------------------------------- OptionButton

OptionButton::OptionButton(Container& parent, const std::string& name, int index)
    : Control(parent, name, index) {
  auto* w = new QRadioButton;
  // Choosing one button of a group toggles two: the old one off and the new one on. Testing `on`
  // lets Click come from the chosen button alone.
  QObject::connect(w, &QRadioButton::toggled, w, [this](bool on) {
    if (on && Click) Click();
  });
  AttachWidget(*this, w);
}
std::string OptionButton::Text() const { return FromQt(As<QRadioButton>(*this)->text()); }
void OptionButton::SetText(const std::string& text) { As<QRadioButton>(*this)->setText(ToQt(text)); }
bool OptionButton::Value() const { return As<QRadioButton>(*this)->isChecked(); }
void OptionButton::SetValue(bool value) {
  auto* w = As<QRadioButton>(*this);
  if (value) {
    // Selecting the selected button again still raises its Click.
    if (w->isChecked()) {
      // setChecked on a checked button emits nothing, so the handler is called directly here. In
      // the other branch the toggled signal calls it.
      if (Click) Click();
    } else {
      w->setChecked(true);
    }
  } else if (w->isChecked()) {
    // Exclusive buttons refuse to be cleared; clearing by code is allowed.
    w->setAutoExclusive(false);
    // This emits toggled(false), which the constructor's handler ignores, so clearing by code
    // raises no Click.
    w->setChecked(false);
    w->setAutoExclusive(true);
  }
}

// ------------------------------------------------------------ CommandButton

CommandButton::CommandButton(Container& parent, const std::string& name, int index)
    : Control(parent, name, index) {
  auto* w = new QPushButton;
  w->setAutoDefault(false);
  // A click on a toggle button emits both toggled and clicked. The isCheckable test leaves that
  // case to the toggled handler, so Click is raised once; a plain button never toggles and is
  // served here.
  QObject::connect(w, &QPushButton::clicked, w, [this, w] {
    if (!w->isCheckable() && Click) Click();
  });
  QObject::connect(w, &QPushButton::toggled, w, [this] {
    if (Click) Click();
  });
  AttachWidget(*this, w);
}
std::string CommandButton::Text() const { return FromQt(As<QPushButton>(*this)->text()); }
void CommandButton::SetText(const std::string& text) { As<QPushButton>(*this)->setText(ToQt(text)); }
// The form's pointer decides which button is the default, and Qt's flag on the widget follows it.
// Making a second button the default first takes the flag from the old one.
void CommandButton::SetDefault(bool isDefault) {
  Form& form = OwnerForm();
  if (isDefault) {
    if (CommandButton* old = form.DefaultButton(); old && old != this)
      static_cast<QPushButton*>(old->Data().widget.data())->setDefault(false);
    form.SetDefaultButton(this);
  } else if (form.DefaultButton() == this) {
    form.SetDefaultButton(nullptr);
  }
  As<QPushButton>(*this)->setDefault(isDefault);
}
bool CommandButton::IsDefault() const { return OwnerForm().DefaultButton() == this; }
void CommandButton::SetCancel(bool isCancel) {
  Form& form = OwnerForm();
  if (isCancel) {
    form.SetCancelButton(this);
  } else if (form.CancelButton() == this) {
    form.SetCancelButton(nullptr);
  }
}
bool CommandButton::IsCancel() const { return OwnerForm().CancelButton() == this; }
// Goes through Qt's click, so a plain button raises Click and a toggle button changes state and
// raises it from there. A disabled button does nothing.
void CommandButton::Press() {
  auto* w = As<QPushButton>(*this);
  if (!Enabled()) return;
  w->click();
}
void CommandButton::SetToggle(bool toggle) { As<QPushButton>(*this)->setCheckable(toggle); }
bool CommandButton::Value() const { return As<QPushButton>(*this)->isChecked(); }
// A toggle button takes the state, raising Click if it changes. A plain button has no state to
// keep: true presses it and false does nothing.
void CommandButton::SetValue(bool down) {
  auto* w = As<QPushButton>(*this);
  if (w->isCheckable()) {
    w->setChecked(down);
  } else if (down) {
    Press();
  }
}
void CommandButton::SetPicture(const std::string& picture) {
  Data().picture = picture;
  detail::SetButtonPicture(*As<QPushButton>(*this), picture);
}
std::string CommandButton::Picture() const { return Data().picture; }

// -------------------------------------------------------------------- Frame

Frame::Frame(Container& parent, const std::string& name, int index)
    : Control(parent, name, index) {
  auto* w = new QGroupBox;
  w->setFocusPolicy(Qt::NoFocus);
  AttachWidget(*this, w, {.mouseEvents = true, .clickOnRelease = true, .dblClickEvents = true});
  SetTabStop(false);
}
std::string Frame::Text() const { return FromQt(As<QGroupBox>(*this)->title()); }
void Frame::SetText(const std::string& text) { As<QGroupBox>(*this)->setTitle(ToQt(text)); }
// Gives the x position, in twips from the frame's left edge, at which character `at` of the
// caption begins: the style's place for the label plus the width of the text before that
// character.
int Frame::CaptionLeft(std::size_t at) const {
  auto* w = As<QGroupBox>(*this);
  // Font and style may not be final on a widget never shown; polishing first makes the measurement
  // match what will be drawn.
  w->ensurePolished();
  QStyleOptionGroupBox option;
  option.initFrom(w);
  option.text = w->title();
  option.lineWidth = 1;
  // No check box is asked for, so the style leaves no room for one ahead of the label.
  option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  option.textAlignment = w->alignment();
  const QRect label = w->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, w);
  // An index past the end is cut to the caption's length and gives the right end of the text; 0
  // gives the label's left edge.
  const QString before = w->title().left(static_cast<int>(std::min<std::size_t>(at, w->title().size())));
  return PixelsToTwips(label.left() + w->fontMetrics().horizontalAdvance(before));
}

// -------------------------------------------------------------------- Panel

namespace {

// A 3D panel: a bevelled frame with a caption along its top edge, under
// its controls, so that controls placed below the caption's line leave it
// whole and the caption never shows between them.
class PanelWidget : public QFrame {
 public:
  PanelWidget() {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    caption = new QLabel(this);
    caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    caption->setTextFormat(Qt::PlainText);
    // The caption covers the whole inside of the panel, so without this it would catch the mouse
    // events meant for the panel.
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    caption->lower();
  }
  QLabel* caption;

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QFrame::resizeEvent(e);
    // contentsRect lies within the frame, so the caption does not paint over the bevel.
    caption->setGeometry(contentsRect());
  }
};

}  // namespace

Panel::Panel(Container& parent, const std::string& name, int index)
    : Control(parent, name, index) {
  auto* w = new PanelWidget;
  w->setFocusPolicy(Qt::NoFocus);
  AttachWidget(*this, w, {.mouseEvents = true, .clickOnRelease = true, .dblClickEvents = true});
  SetTabStop(false);
}
std::string Panel::Text() const { return FromQt(As<PanelWidget>(*this)->caption->text()); }
void Panel::SetText(const std::string& text) { As<PanelWidget>(*this)->caption->setText(ToQt(text)); }
// 0 is no bevel, 2 is sunken, and every other number, 1 among them, is raised.
void Panel::SetBevel(int bevel) {
  auto* w = As<PanelWidget>(*this);
  switch (bevel) {
    case 0: w->setFrameStyle(QFrame::NoFrame); break;
    case 2: w->setFrameStyle(QFrame::Panel | QFrame::Sunken); break;
    default: w->setFrameStyle(QFrame::Panel | QFrame::Raised); break;
  }
}
void Panel::SetAlignment(int alignment) {
  As<PanelWidget>(*this)->caption->setAlignment((AlignmentOf(alignment) & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
}

// ---------------------------------------------------------------- ScrollBar

ScrollBar::ScrollBar(Container& parent, const std::string& name, int index, bool vertical)
    : Control(parent, name, index) {
  auto* w = new QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal);
  w->setRange(0, 32767);
  w->setFocusPolicy(Qt::StrongFocus);
  // Change comes when the thumb is let go; Scroll while it is dragged.
  w->setTracking(false);
  // With tracking off this waits for the release during a drag, but it also comes for arrow and
  // page steps and for a SetValue that changes the value.
  QObject::connect(w, &QScrollBar::valueChanged, w, [this](int) {
    if (Change) Change();
  });
  QObject::connect(w, &QScrollBar::sliderMoved, w, [this](int) {
    if (Scroll) Scroll();
  });
  AttachWidget(*this, w);
}
int ScrollBar::Min() const { return As<QScrollBar>(*this)->minimum(); }
int ScrollBar::Max() const { return As<QScrollBar>(*this)->maximum(); }
void ScrollBar::SetRange(int min, int max) {
  // A range given backwards works backwards: the bar shows min at its start.
  auto* w = As<QScrollBar>(*this);
  // SetRange(100, 0) gives Qt the range 0 to 100 and mirrors the bar, so 100 stands at the left or
  // top. Min and Max then answer the sorted bounds, 0 and 100.
  w->setInvertedAppearance(max < min);
  w->setRange(std::min(min, max), std::max(min, max));
}
// While the thumb is dragged the value is where the thumb stands.
int ScrollBar::Value() const { return As<QScrollBar>(*this)->sliderPosition(); }
// Qt holds the value within the range; Change is raised if the value ends up different.
void ScrollBar::SetValue(int value) { As<QScrollBar>(*this)->setValue(value); }
void ScrollBar::SetSmallChange(int change) { As<QScrollBar>(*this)->setSingleStep(change); }
void ScrollBar::SetLargeChange(int change) { As<QScrollBar>(*this)->setPageStep(change); }

// --------------------------------------------------------------- SpinButton

namespace {

class SpinWidget : public QWidget {
 public:
  SpinWidget() {
    up = new QToolButton(this);
    down = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up, down}) {
      // A button held down keeps emitting clicked, so UpClick or DownClick repeats until it is let
      // go.
      b->setAutoRepeat(true);
      b->setFocusPolicy(Qt::NoFocus);
    }
  }
  QToolButton* up;
  QToolButton* down;

 protected:
  void resizeEvent(QResizeEvent*) override {
    const int half = height() / 2;
    up->setGeometry(0, 0, width(), half);
    // The lower button takes the odd pixel: a height of 21 gives 10 above and 11 below, with no
    // gap.
    down->setGeometry(0, half, width(), height() - half);
  }
};

}  // namespace

SpinButton::SpinButton(Container& parent, const std::string& name, int index)
    : Control(parent, name, index) {
  auto* w = new SpinWidget;
  QObject::connect(w->up, &QToolButton::clicked, w, [this] {
    if (UpClick) UpClick();
  });
  QObject::connect(w->down, &QToolButton::clicked, w, [this] {
    if (DownClick) DownClick();
  });
  AttachWidget(*this, w);
  SetTabStop(false);
}
// Takes the same path as a user's click, through the tool button's signal, so the handler is
// called from one place.
void SpinButton::ClickUp() {
  if (Enabled()) As<SpinWidget>(*this)->up->click();
}
void SpinButton::ClickDown() {
  if (Enabled()) As<SpinWidget>(*this)->down->click();
}

// -------------------------------------------------------------------- Timer

namespace {

// A Timer attaches no widget; its QTimer sits in the control's helper slot. The cast is unchecked,
// so the control passed must be a Timer.
QTimer* TimerOf(const Control& c) { return static_cast<QTimer*>(c.Data().helper); }

// Every start goes through here. A timer runs when it is enabled and its interval is above 0: an
// interval of 0 means off, whereas a bare QTimer would fire on each pass of the event loop.
void UpdateTimer(Timer& t) {
  QTimer* q = TimerOf(t);
  if (t.Enabled() && q->interval() > 0) {
    // Starting a running QTimer would begin its period again, so enabling an enabled timer leaves
    // the next tick where it was.
    if (!q->isActive()) q->start();
  } else {
    q->stop();
  }
}

class TimerObject : public QTimer {
 public:
  explicit TimerObject(Timer& owner) : owner_(owner) {
    QObject::connect(this, &QTimer::timeout, this, [this] {
      if (owner_.Tick) owner_.Tick();
    });
  }

 private:
  // Not owned; timeouts read it, so the control must be alive whenever this timer can fire.
  Timer& owner_;
};

}  // namespace

Timer::Timer(Container& parent, const std::string& name, int index)
    : Control(parent, name, index) {
  auto* q = new TimerObject(*this);
  q->setInterval(0);
  Data().helper = q;
}
Timer::~Timer() = default;

// Stopping leaves each timer's Enabled and Interval untouched. Running again can therefore go by
// those two, and disabled timers or ones without an interval stay still.
void detail::RunTimers(Form& form, bool run) {
  for (Control* c : form.Controls()) {
    auto* t = dynamic_cast<Timer*>(c);
    if (!t) continue;
    if (run) {
      UpdateTimer(*t);
    } else {
      TimerOf(*t)->stop();
    }
  }
}
void Timer::SetEnabled(bool enabled) {
  // The base call comes first because UpdateTimer reads Enabled to decide.
  Control::SetEnabled(enabled);
  UpdateTimer(*this);
}
int Timer::Interval() const { return TimerOf(*this)->interval(); }
void Timer::SetInterval(int milliseconds) {
  // A negative interval counts as 0 and so stops the timer. On a running one, Qt begins a fresh
  // period with the new length.
  TimerOf(*this)->setInterval(std::max(0, milliseconds));
  UpdateTimer(*this);
}

}  // namespace platform
