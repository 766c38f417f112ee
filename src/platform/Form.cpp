// Forms: the top-level window, its life (load, activate, unload), modal
// and modeless showing, key preview and the default and cancel buttons.

#include "platform/Form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QKeySequence>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Controls.h"
#include "platform/Keys.h"
#include "platform/Menu.h"
#include "platform/detail/Native.h"
#include "platform/detail/WriteFault.h"

namespace platform {

namespace detail {

class FormWindowWidget;
bool UnloadForm(Form& form, int mode);
void ApplyTabOrder(FormData& d);

struct FormData {
  Form* self = nullptr;
  std::string name;
  QPointer<FormWindowWidget> window;
  QWidget* client = nullptr;  // where the controls lie, under the menu bar
  QMenuBar* menuBar = nullptr;
  std::vector<std::unique_ptr<Control>> owned;
  std::vector<Control*> controls;
  // Every menu and item of the form by its name, in the order made (kept
  // by NoteMenu; declared before the menus, which leave it as they go).
  std::unordered_map<std::string, std::vector<Menu*>> menusNamed;
  std::vector<std::unique_ptr<Menu>> menus;
  bool loaded = false;
  bool placed = false;  // the code has set the window's place on the screen
  bool active = false;
  bool keyPreview = false;
  bool tabKeys = false;
  bool resizable = false;
  // Pixels a dialog of fixed size was widened by to show its caption; the
  // control area keeps the width it was given, in the middle.
  int captionWidening = 0;
  bool unloading = false;
  bool closingByCode = false;
  bool busy = false;
  int pointer = PointerDefault;
  int nextTabIndex = 0;
  QEventLoop* modalLoop = nullptr;
  CommandButton* defaultButton = nullptr;
  CommandButton* cancelButton = nullptr;
  Control* focused = nullptr;
  std::optional<QString> designCaption;
  CommandButton* designDefault = nullptr;
  CommandButton* designCancel = nullptr;
  // The window flags the form was last given with its owner. Qt adds flags
  // of its own (the system menu), so the window's flags never equal them.
  std::optional<Qt::WindowFlags> ownerFlags;
};

namespace {
std::vector<Form*>& LoadedList() {
  static std::vector<Form*> list;
  return list;
}
// Set while a changed key is handed on to its widget, so that it is not
// routed a second time.
bool forwardingKey = false;
}  // namespace

class FormWindowWidget : public QWidget {
 public:
  explicit FormWindowWidget(FormData& data) : data_(data) {}

  // Places the menu bar and the control area; true when the control area
  // changed its size.
  bool LayOut() {
    const QSize before = data_.client->size();
    int top = 0;
    if (data_.menuBar) {
      const QList<QAction*> menus = data_.menuBar->actions();
      const bool any =
          std::any_of(menus.begin(), menus.end(), [](QAction* a) { return a->isVisible(); });
      data_.menuBar->setVisible(any);
      if (any) {
        top = data_.menuBar->sizeHint().height();
        data_.menuBar->setGeometry(0, 0, width(), top);
      }
    }
    const int widening = data_.resizable ? 0 : std::clamp(data_.captionWidening, 0, width());
    data_.client->setGeometry(widening / 2, top, width() - widening, std::max(0, height() - top));
    return data_.client->size() != before;
  }
  Form* TheForm() const { return data_.self; }
  // Also before the window is first shown, so that a size set then counts
  // the menu bar.
  int MenuHeight() const {
    return data_.menuBar && !data_.menuBar->isHidden() ? data_.menuBar->sizeHint().height() : 0;
  }

 protected:
  bool event(QEvent* e) override {
    switch (e->type()) {
      case QEvent::WindowActivate:
        if (!data_.active && data_.loaded) {
          // The form that loses the activation hears of it first, as the
          // handlers expect (Qt tells the new window first).
          for (Form* other : LoadedList()) {
            FormData& o = other->Data();
            if (other == data_.self || !o.active) continue;
            o.active = false;
            if (other->Deactivate) other->Deactivate();
          }
          data_.active = true;
          Form& form = *data_.self;
          if (form.Activate) form.Activate();
          // The form itself takes the focus when no control can.
          QPointer<FormWindowWidget> self(this);
          QTimer::singleShot(0, this, [self] {
            if (!self || !self->data_.active || self->data_.focused) return;
            QWidget* f = QApplication::focusWidget();
            if (f && f != self && f->window() == self && f != self->data_.client) return;
            if (self->data_.self->GotFocus) self->data_.self->GotFocus();
          });
        }
        break;
      case QEvent::WindowDeactivate:
        // Only another form takes the activation away; a message box, a
        // standard dialog or another program does not, as the handlers
        // expect (no Activate again after every message box).
        if (data_.active && dynamic_cast<FormWindowWidget*>(QApplication::activeWindow())) {
          data_.active = false;
          if (data_.loaded && data_.self->Deactivate) data_.self->Deactivate();
        }
        break;
      case QEvent::Show:
        // The menu bar takes its final height once the window is shown.
        if (LayOut() && data_.loaded && data_.self->Resize) data_.self->Resize();
        break;
      case QEvent::Hide:
        data_.active = false;
        if (data_.modalLoop) data_.modalLoop->quit();
        break;
      case QEvent::WindowStateChange:
        if (data_.loaded && data_.self->Resize) data_.self->Resize();
        break;
      default:
        break;
    }
    return QWidget::event(e);
  }
  void closeEvent(QCloseEvent* e) override {
    if (data_.closingByCode || !data_.loaded) {
      e->accept();
      return;
    }
    if (UnloadForm(*data_.self, UnloadByUser)) {
      e->accept();
    } else {
      e->ignore();
    }
  }
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    LayOut();
    if (data_.loaded && data_.self->Resize) data_.self->Resize();
  }
  void keyPressEvent(QKeyEvent* e) override {
    // Keys reach the window itself only when no control has the focus, or
    // when a control left them unused (they were routed there already).
    if (OwnKey()) {
      if (RouteKeyPress(*data_.self, nullptr, this, e)) return;
    }
    QWidget::keyPressEvent(e);
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    if (OwnKey()) {
      if (RouteKeyRelease(*data_.self, nullptr, e)) return;
    }
    QWidget::keyReleaseEvent(e);
  }

 private:
  bool OwnKey() const {
    QWidget* f = QApplication::focusWidget();
    return !f || f == this || f == data_.client || f->window() != this;
  }
  FormData& data_;
};

// Mouse events on the form's own area.
class ClientFilter : public QObject {
 public:
  explicit ClientFilter(FormData& data) : data_(data) {}
  bool eventFilter(QObject*, QEvent* e) override {
    Form& f = *data_.self;
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        // A control's mouse events that it left unused are not the form's.
        if (data_.client->childAt(m->position().toPoint())) break;
        const int shift = ShiftState(m->modifiers());
        const double x = m->position().x() * TwipsPerPixel, y = m->position().y() * TwipsPerPixel;
        if (e->type() == QEvent::MouseButtonPress && f.MouseDown)
          f.MouseDown(MouseButton(m->button()), shift, x, y);
        else if (e->type() == QEvent::MouseButtonRelease && f.MouseUp)
          f.MouseUp(MouseButton(m->button()), shift, x, y);
        else if (e->type() == QEvent::MouseMove && f.MouseMove)
          f.MouseMove(MouseButtons(m->buttons()), shift, x, y);
        break;
      }
      default:
        break;
    }
    return false;
  }

 private:
  FormData& data_;
};

// True when `point` of `widget` lies on a control placed inside it (a
// control in a frame or panel), not on the widget's own parts.
bool IsOverChildControl(QWidget* widget, QPoint point) {
  for (QWidget* child = widget->childAt(point); child && child != widget;
       child = child->parentWidget()) {
    if (child->property("strovaneControl").toBool()) return true;
  }
  return false;
}

// Keys, focus and mouse of one control's widget.
class ControlFilter : public QObject {
 public:
  ControlFilter(Control& control, QObject* parent) : QObject(parent), control_(control) {}
  bool eventFilter(QObject* target, QEvent* e) override {
    Control& c = control_;
    ControlData& d = c.Data();
    switch (e->type()) {
      case QEvent::KeyPress:
        if (forwardingKey) return false;
        return RouteKeyPress(*d.form, &c, target, static_cast<QKeyEvent*>(e));
      case QEvent::KeyRelease:
        if (forwardingKey) return false;
        return RouteKeyRelease(*d.form, &c, static_cast<QKeyEvent*>(e));
      case QEvent::FocusIn:
        NoteFocusIn(c);
        return false;
      case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // Another window taking the activation, or a menu opening, does not
        // move the focus within the form.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            reason != Qt::MenuBarFocusReason) {
          QWidget* now = QApplication::focusWidget();
          if (!now || now->window() == FormWindow(*d.form)) NoteFocusOut(c);
        }
        return false;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove:
      case QEvent::MouseButtonDblClick: {
        if (target != d.widget.data()) return false;
        auto* m = static_cast<QMouseEvent*>(e);
        // Events that a child control left unused are not this control's.
        if (IsOverChildControl(d.widget, m->position().toPoint())) return false;
        const int shift = ShiftState(m->modifiers());
        const double x = m->position().x() * TwipsPerPixel, y = m->position().y() * TwipsPerPixel;
        if (e->type() == QEvent::MouseButtonDblClick) {
          if (d.options.dblClickEvents && c.DblClick) c.DblClick();
          if (d.options.mouseEvents && c.MouseDown) c.MouseDown(MouseButton(m->button()), shift, x, y);
          return false;
        }
        if (!d.options.mouseEvents && !d.options.clickOnRelease) return false;
        if (e->type() == QEvent::MouseButtonPress) {
          if (d.options.mouseEvents && c.MouseDown) c.MouseDown(MouseButton(m->button()), shift, x, y);
        } else if (e->type() == QEvent::MouseButtonRelease) {
          if (d.options.mouseEvents && c.MouseUp) c.MouseUp(MouseButton(m->button()), shift, x, y);
          if (d.options.clickOnRelease && m->button() == Qt::LeftButton && c.Click &&
              d.widget->rect().contains(m->position().toPoint()))
            c.Click();
        } else if (d.options.mouseEvents && c.MouseMove) {
          c.MouseMove(MouseButtons(m->buttons()), shift, x, y);
        }
        return false;
      }
      default:
        return false;
    }
  }

 private:
  Control& control_;
};

QWidget* FormWindow(const Form& form) { return form.Data().window; }

QWidget* ContainerWidget(Container& container) {
  if (auto* form = dynamic_cast<Form*>(&container)) return form->Data().client;
  if (auto* control = dynamic_cast<Control*>(&container)) return control->Data().widget;
  return nullptr;
}

QWidget* ControlWidget(const Control& control) { return control.Data().widget; }

void AttachWidget(Control& control, QWidget* widget, AttachOptions options) {
  ControlData& d = control.Data();
  d.widget = widget;
  d.options = options;
  widget->setParent(ContainerWidget(*d.parent));
  widget->setProperty("strovaneControl", true);
  widget->installEventFilter(new ControlFilter(control, widget));
  if (options.mouseEvents) widget->setMouseTracking(true);
  widget->move(0, 0);
  widget->show();
}

void RouteInnerWidget(Control& control, QWidget* inner) {
  inner->installEventFilter(new ControlFilter(control, inner));
}

QMenuBar* MenuBarOf(Form& form) {
  FormData& d = form.Data();
  if (!d.menuBar) {
    d.menuBar = new QMenuBar(d.window);
    d.menuBar->setNativeMenuBar(false);
    d.window->LayOut();
  }
  return d.menuBar;
}

namespace {
bool ChooseShortcutIn(const std::vector<Menu*>& items, const QKeySequence& key) {
  for (Menu* m : items) {
    if (!m->Shortcut().empty() && QKeySequence(ToQt(m->Shortcut())) == key && ServeShortcut(*m))
      return true;
    if (ChooseShortcutIn(m->Items(), key)) return true;
  }
  return false;
}
}  // namespace

bool ChooseShortcut(Form& form, int keyCode, int shift) {
  int combined = QtKeyFromKeyCode(keyCode);
  if (!combined) return false;
  if (shift & ShiftMask) combined |= Qt::SHIFT;
  if (shift & CtrlMask) combined |= Qt::CTRL;
  if (shift & AltMask) combined |= Qt::ALT;
  const QKeySequence key(combined);
  for (const auto& m : form.Data().menus) {
    if (!m->Shortcut().empty() && QKeySequence(ToQt(m->Shortcut())) == key && ServeShortcut(*m))
      return true;
    if (ChooseShortcutIn(m->Items(), key)) return true;
  }
  return false;
}

void NoteMenu(Form& form, Menu& menu, bool made) {
  std::unordered_map<std::string, std::vector<Menu*>>& named = form.Data().menusNamed;
  if (made) {
    named[menu.Name()].push_back(&menu);
    return;
  }
  const auto at = named.find(menu.Name());
  if (at == named.end()) return;
  std::vector<Menu*>& list = at->second;
  list.erase(std::remove(list.begin(), list.end(), &menu), list.end());
  if (list.empty()) named.erase(at);
}

void LayOutForm(Form& form) {
  // A menu bar that appears or goes changes the control area without a
  // resize of the window; the form hears of it as of a resize.
  if (form.Data().window && form.Data().window->LayOut() && form.Data().loaded && form.Resize) form.Resize();
}

void NoteFocusIn(Control& control) {
  FormData& f = control.Data().form->Data();
  // An unloaded form has no focus: an activation that reaches its hidden
  // window late gives the window's widget Qt's focus, not the form's.
  if (!f.loaded || f.focused == &control) return;
  Control* previous = f.focused;
  f.focused = &control;
  if (previous && previous->LostFocus) previous->LostFocus();
  if (f.focused == &control && control.GotFocus) control.GotFocus();
}

void NoteFocusOut(Control& control) {
  FormData& f = control.Data().form->Data();
  if (f.focused != &control) return;
  f.focused = nullptr;
  if (control.LostFocus) control.LostFocus();
}

namespace {

bool TakesEnter(Control* control) {
  auto* box = dynamic_cast<TextBox*>(control);
  return box && box->MultiLine();
}

bool CanPress(CommandButton* button) {
  return button && button->Enabled() && button->Visible();
}

// A box the user types a text into: a text box or an editable combo box.
bool TakesText(Control* control) {
  if (dynamic_cast<TextBox*>(control)) return true;
  auto* combo = dynamic_cast<ComboBox*>(control);
  return combo && combo->Editable();
}

}  // namespace

bool RouteKeyPress(Form& form, Control* control, QObject* target, QKeyEvent* event) {
  FormData& d = form.Data();
  const bool preview = control == nullptr || d.keyPreview;
  const int shift = ShiftState(event->modifiers());
  int code = KeyCode(*event);
  // Tab moves the focus, unless the form's key preview takes it first.
  if (code == KeyTab) {
    if (!(preview && d.tabKeys && form.KeyDown)) return false;
    form.KeyDown(code, shift);
    return code == 0;
  }
  if (code) {
    if (preview && form.KeyDown) {
      form.KeyDown(code, shift);
      if (!code) return true;
    }
    if (control && control->KeyDown) {
      control->KeyDown(code, shift);
      if (!code) return true;
    }
  }
  // Ctrl+A selects the text of a box, as the box itself does it: it is no
  // character for the box's key filter, which would refuse it.
  if (event->matches(QKeySequence::SelectAll) && TakesText(control)) return false;
  const int typed = KeyAscii(*event);
  if (!typed) return false;
  // Alt with a key types nothing: the key is a command (Alt+X), not a
  // character for the box.
  if ((shift & AltMask) && !(shift & CtrlMask)) return typed >= 32;
  int ascii = typed;
  if (preview && form.KeyPress) {
    form.KeyPress(ascii);
    if (!ascii) return true;
  }
  if (control && control->KeyPress) {
    control->KeyPress(ascii);
    if (!ascii) return true;
  }
  if (ascii == 13 && !TakesEnter(control)) {
    if (auto* button = dynamic_cast<CommandButton*>(control)) {
      button->Press();
      return true;
    }
    if (CanPress(d.defaultButton)) {
      d.defaultButton->Press();
      return true;
    }
  }
  if (ascii == 27 && CanPress(d.cancelButton)) {
    d.cancelButton->Press();
    return true;
  }
  if (ascii != typed) {
    QKeyEvent changed(QEvent::KeyPress, QtKeyForAscii(ascii), event->modifiers(),
                      TextForAscii(ascii), event->isAutoRepeat());
    forwardingKey = true;
    QCoreApplication::sendEvent(target, &changed);
    forwardingKey = false;
    return true;
  }
  return false;
}

bool RouteKeyRelease(Form& form, Control* control, QKeyEvent* event) {
  if (event->isAutoRepeat()) return false;
  FormData& d = form.Data();
  const bool preview = control == nullptr || d.keyPreview;
  const int shift = ShiftState(event->modifiers());
  int code = KeyCode(*event);
  if (!code || code == KeyTab) return false;
  if (preview && form.KeyUp) {
    form.KeyUp(code, shift);
    if (!code) return true;
  }
  if (control && control->KeyUp) {
    control->KeyUp(code, shift);
    if (!code) return true;
  }
  return false;
}

void ApplyTabOrder(FormData& d) {
  std::vector<Control*> order;
  for (Control* c : d.controls)
    if (c->Data().widget && c->Data().tabStop) order.push_back(c);
  std::stable_sort(order.begin(), order.end(),
                   [](Control* a, Control* b) { return a->TabIndex() < b->TabIndex(); });
  for (std::size_t i = 1; i < order.size(); ++i)
    QWidget::setTabOrder(order[i - 1]->Data().widget, order[i]->Data().widget);
}

bool UnloadForm(Form& form, int mode) {
  FormData& d = form.Data();
  if (!d.loaded) return true;
  if (d.unloading) return false;
  d.unloading = true;
  int cancel = 0;
  if (form.QueryUnload) form.QueryUnload(cancel, mode);
  if (!cancel && form.UnloadEvent) form.UnloadEvent(cancel);
  if (cancel) {
    d.unloading = false;
    return false;
  }
  d.loaded = false;
  auto& list = LoadedList();
  list.erase(std::remove(list.begin(), list.end(), &form), list.end());
  d.closingByCode = true;
  if (d.window) d.window->hide();
  d.closingByCode = false;
  d.active = false;
  d.focused = nullptr;
  d.unloading = false;
  RestoreDesign(form);
  RunTimers(form, false);
  if (d.designCaption) d.window->setWindowTitle(*d.designCaption);
  d.defaultButton = d.designDefault;
  d.cancelButton = d.designCancel;
  return true;
}

}  // namespace detail

using detail::FormData;
using detail::ToQt;
using detail::FromQt;

// ---------------------------------------------------------------- Container

void Container::AdoptControl(std::unique_ptr<Control> control) {
  FormData& f = OwnerForm().Data();
  f.controls.push_back(control.get());
  f.owned.push_back(std::move(control));
}

// ------------------------------------------------------------------ Control

Control::Control(Container& parent, const std::string& name, int index)
    : data_(std::make_unique<detail::ControlData>()) {
  data_->self = this;
  data_->parent = &parent;
  data_->form = &parent.OwnerForm();
  data_->name = name;
  data_->index = index;
  data_->tabIndex = data_->form->Data().nextTabIndex++;
}

Control::~Control() {
  if (detail::ApplicationEnded()) {
    (void)data_.release();  // the process is ending: its widget goes with it
    return;
  }
  FormData& f = data_->form->Data();
  if (f.focused == this) f.focused = nullptr;
  if (f.defaultButton == static_cast<void*>(this)) f.defaultButton = nullptr;
  if (f.cancelButton == static_cast<void*>(this)) f.cancelButton = nullptr;
  if (f.designDefault == static_cast<void*>(this)) f.designDefault = nullptr;
  if (f.designCancel == static_cast<void*>(this)) f.designCancel = nullptr;
  delete data_->widget.data();
  delete data_->helper;
}

const std::string& Control::Name() const { return data_->name; }
int Control::Index() const { return data_->index; }
Container& Control::Parent() const { return *data_->parent; }
Form& Control::OwnerForm() const { return *data_->form; }

bool Control::Enabled() const { return data_->enabled; }
void Control::SetEnabled(bool enabled) {
  data_->enabled = enabled;
  if (data_->widget) data_->widget->setEnabled(enabled);
}
bool Control::Visible() const { return data_->widget ? !data_->widget->isHidden() : false; }
void Control::SetVisible(bool visible) {
  if (data_->widget) data_->widget->setVisible(visible);
}

void Control::Move(int left, int top, int width, int height) {
  if (!data_->widget) return;
  data_->widget->setGeometry(TwipsToPixels(left), TwipsToPixels(top),
                             std::max(0, TwipsToPixels(width)), std::max(0, TwipsToPixels(height)));
}
void Control::Move(int left, int top) {
  if (data_->widget) data_->widget->move(TwipsToPixels(left), TwipsToPixels(top));
}
int Control::Left() const { return data_->widget ? PixelsToTwips(data_->widget->x()) : 0; }
int Control::Top() const { return data_->widget ? PixelsToTwips(data_->widget->y()) : 0; }
int Control::Width() const { return data_->widget ? PixelsToTwips(data_->widget->width()) : 0; }
int Control::Height() const { return data_->widget ? PixelsToTwips(data_->widget->height()) : 0; }

std::string Control::Text() const { return {}; }
void Control::SetText(const std::string&) {}

void Control::SetToolTip(const std::string& tip) {
  if (data_->widget) data_->widget->setToolTip(ToQt(tip));
}
std::string Control::ToolTip() const {
  return data_->widget ? FromQt(data_->widget->toolTip()) : std::string();
}

int Control::TabIndex() const { return data_->tabIndex; }
void Control::SetTabIndex(int index) {
  // The others move up or down so that the indexes stay 0, 1, 2 ...
  FormData& f = data_->form->Data();
  std::vector<Control*> order = f.controls;
  std::stable_sort(order.begin(), order.end(),
                   [](Control* a, Control* b) { return a->Data().tabIndex < b->Data().tabIndex; });
  order.erase(std::remove(order.begin(), order.end(), this), order.end());
  index = std::clamp(index, 0, static_cast<int>(order.size()));
  order.insert(order.begin() + index, this);
  for (std::size_t i = 0; i < order.size(); ++i) order[i]->Data().tabIndex = static_cast<int>(i);
  f.nextTabIndex = static_cast<int>(order.size());
  if (f.window && f.window->isVisible()) detail::ApplyTabOrder(f);
}
void Control::SetTabStop(bool stop) {
  data_->tabStop = stop;
  if (!data_->widget) return;
  auto policy = data_->widget->focusPolicy();
  if (stop && (policy & Qt::ClickFocus)) policy = Qt::StrongFocus;
  if (!stop) policy = static_cast<Qt::FocusPolicy>(policy & ~Qt::TabFocus);
  data_->widget->setFocusPolicy(policy);
}

void Control::SetFocus() {
  QWidget* w = data_->widget;
  if (!w) return;
  w->setFocus(Qt::OtherFocusReason);
  // Qt moves the focus at once only in the active window; the form's own
  // focus moves all the same, as the handlers expect. Nor does Qt tell of a
  // focus its widget holds already (given it while its form was unloaded,
  // its window still the active one): the form takes it all the same.
  if (!w->window()->isActiveWindow() || w->hasFocus()) detail::NoteFocusIn(*this);
}
void Control::BringToFront() {
  if (data_->widget) data_->widget->raise();
}
void Control::SendToBack() {
  if (data_->widget) data_->widget->lower();
}
void Control::Refresh() {
  if (data_->widget) data_->widget->repaint();
}
bool Control::HasFocus() const { return data_->form->Data().focused == this; }

long Control::ForeColor() const {
  const QWidget* w = data_->widget;
  if (!w) return 0;
  return detail::LongFromColour(w->palette().color(QPalette::WindowText));
}

void Control::SetForeColor(long colour) {
  QWidget* w = data_->widget;
  if (!w) return;
  QPalette p = w->palette();
  const QColor c = colour < 0 ? QApplication::palette().color(QPalette::WindowText)
                              : detail::ColourFromLong(colour);
  p.setColor(QPalette::WindowText, c);
  p.setColor(QPalette::Text, c);
  p.setColor(QPalette::ButtonText, c);
  w->setPalette(p);
}
void Control::SetBackColor(long colour) {
  QWidget* w = data_->widget;
  if (!w) return;
  QPalette p = w->palette();
  if (colour < 0) {
    p = QApplication::palette();
    w->setAutoFillBackground(false);
  } else {
    const QColor c = detail::ColourFromLong(colour);
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Button, c);
    w->setAutoFillBackground(true);
  }
  w->setPalette(p);
}
void Control::SetFont(const std::string& family, double points, bool bold) {
  QWidget* w = data_->widget;
  if (!w) return;
  QFont f = w->font();
  if (!family.empty()) f.setFamily(ToQt(family));
  if (points > 0) f.setPointSizeF(points);
  f.setBold(bold);
  w->setFont(f);
}

// --------------------------------------------------------------------- Form

Form::Form(const std::string& name) : data_(std::make_unique<FormData>()) {
  data_->self = this;
  data_->name = name;
  auto* window = new detail::FormWindowWidget(*data_);
  data_->window = window;
  window->setWindowTitle(ToQt(name));
  data_->client = new QWidget(window);
  data_->client->installEventFilter(new detail::ClientFilter(*data_));
  data_->client->setMouseTracking(true);
  window->resize(320, 240);
  window->LayOut();
}

Form::~Form() {
  if (detail::ApplicationEnded()) {
    // The process is ending: the window, its controls and menus go with it.
    (void)data_.release();
    return;
  }
  auto& list = detail::LoadedList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  if (data_->busy) QApplication::restoreOverrideCursor();
  data_->loaded = false;
  if (data_->modalLoop) data_->modalLoop->quit();
  while (!data_->owned.empty()) data_->owned.pop_back();
  data_->controls.clear();
  data_->menus.clear();
  data_->closingByCode = true;
  // Windows of forms shown over this one outlive it. Each one taken out
  // leaves the window's list of children, so the list is read first.
  if (data_->window) {
    const QObjectList children = data_->window->children();
    for (QObject* child : children) {
      auto* owned = dynamic_cast<detail::FormWindowWidget*>(child);
      if (!owned) continue;
      owned->hide();
      owned->setParent(nullptr, Qt::Window);
    }
  }
  delete data_->window.data();
}

const std::string& Form::Name() const { return data_->name; }

void Form::Load() {
  if (data_->loaded) return;
  data_->loaded = true;
  detail::LoadedList().push_back(this);
  // The design is what the form holds before its first load.
  detail::SaveDesign(*this);
  if (!data_->designCaption) {
    data_->designCaption = data_->window->windowTitle();
    data_->designDefault = data_->defaultButton;
    data_->designCancel = data_->cancelButton;
  }
  detail::RunTimers(*this, true);
  if (LoadEvent) LoadEvent();
}

bool Form::Loaded() const { return data_->loaded; }

bool Form::Unload() { return detail::UnloadForm(*this, UnloadByCode); }

namespace detail {

int TitleBarWidth(const QString& title, const QWidget* window) {
  QFont font = QApplication::font();
  font.setBold(true);
  const QFontMetrics metrics(font);
  // The title bar's height: what the caption's line needs, or more where
  // the manager has framed the window with a higher bar.
  int bar = metrics.height() + 6;
  if (window != nullptr && window->isVisible())
    bar = std::max(bar, window->geometry().top() - window->frameGeometry().top());
  // Room the manager takes besides the caption: three title buttons
  // (minimise, maximise and close, which some managers draw on every
  // dialog), each about as wide as the bar is high, with their margins.
  // A caption centred on the whole bar keeps that room on both sides.
  return metrics.horizontalAdvance(title) + 2 * 3 * bar;
}

}  // namespace detail

namespace {

// A dialog of fixed size over its owner has a title and a close box only;
// a sizable one keeps the buttons to minimise and maximise it.
Qt::WindowFlags DialogFlags(const FormData& d) {
  if (d.resizable) return Qt::Dialog;
  return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

// Puts the window's frame at `at` by placing its inner area: the frame
// that the window has, or else the frame of `like` (a shown window of the
// program), lies around it. A window placed by its frame would stand where
// the manager puts it only once it has framed it, and a place read before
// then would not be the one it ends at.
void PlaceFrameAt(QWidget* w, QPoint at, const QWidget* like) {
  QPoint inset(0, 0);
  for (const QWidget* framed : {static_cast<const QWidget*>(w), like}) {
    if (framed == nullptr || !framed->isVisible()) continue;
    const QPoint margin = framed->geometry().topLeft() - framed->frameGeometry().topLeft();
    if (margin.isNull()) continue;
    inset = margin;
    break;
  }
  w->setGeometry(QRect(at + inset, w->size()));
}

// A dialog of fixed size is widened, where needed, so that its title bar
// shows the whole caption (the manager draws it bold in the program's font
// or smaller). The control area keeps its width and its controls their
// places in it; it stands in the middle of the wider window, so that no
// empty band is left on one side.
void FitCaption(FormData& d) {
  QWidget* w = d.window;
  if (d.resizable || w->windowTitle().isEmpty()) return;
  const int needed = detail::TitleBarWidth(w->windowTitle(), w);
  if (w->width() >= needed) return;
  d.captionWidening += needed - w->width();
  w->setFixedSize(needed, w->height());
  d.window->LayOut();
}

void ApplyOwner(FormData& d, Form* owner) {
  QWidget* w = d.window;
  QWidget* ownerWindow = owner ? owner->Data().window.data() : nullptr;
  // A form never stands over itself or over a form it owns: the parent
  // chain would become a loop.
  for (QWidget* up = ownerWindow; up != nullptr; up = up->parentWidget()) {
    if (up == w) {
      ownerWindow = nullptr;
      break;
    }
  }
  // A new parent or new flags make a new native window, which forgets its
  // frame: a window placed through it afterwards stands a title bar higher
  // at each showing. So the window is given them only when they change.
  const Qt::WindowFlags flags = ownerWindow ? DialogFlags(d) : Qt::Window;
  if (w->parentWidget() != ownerWindow || (ownerWindow && d.ownerFlags != flags)) {
    // The new native window does not know its frame yet: the control area
    // is put back where it was, which no frame changes.
    const bool wasVisible = w->isVisible();
    const QRect at = w->geometry();
    w->setParent(ownerWindow, flags);
    w->setGeometry(at);
    if (wasVisible) w->show();
  }
  d.ownerFlags = flags;
  // A dialog that the code has not placed opens centred over its owner,
  // at the width its caption needs.
  FitCaption(d);
  if (ownerWindow && !d.placed) {
    const QRect frame = ownerWindow->frameGeometry();
    QPoint at = frame.center() - QPoint(w->width() / 2, w->height() / 2);
    at.setX(std::max(at.x(), frame.left()));
    at.setY(std::max(at.y(), frame.top()));
    PlaceFrameAt(w, at, ownerWindow);
  }
}

void ApplyFixedSize(FormData& d) {
  QWidget* w = d.window;
  if (d.resizable) {
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    w->setFixedSize(w->size());
  }
}


void ShowWindow(FormData& d) {
  detail::ApplyTabOrder(d);
  FitCaption(d);
  ApplyFixedSize(d);
  d.window->show();
  if (QGuiApplication::platformName() != "offscreen") d.window->raise();
  d.window->activateWindow();
  // Let the activation arrive, so that Activate has run when Show returns.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  // Framed now, the title bar's own height gives the caption's room.
  FitCaption(d);
}

}  // namespace

void Form::Show(Form* owner) {
  Load();
  if (!data_->loaded) return;
  if (data_->window->windowModality() != Qt::NonModal && !data_->modalLoop) {
    data_->window->hide();
    data_->window->setWindowModality(Qt::NonModal);
  }
  ApplyOwner(*data_, owner);
  ShowWindow(*data_);
}

void Form::ShowModal(Form* owner) {
  Load();
  FormData& d = *data_;
  if (!d.loaded || d.modalLoop) return;
  if (d.window->isVisible()) d.window->hide();
  // Without an owner a modal form stands over the form that is active.
  if (!owner) {
    if (auto* active = dynamic_cast<detail::FormWindowWidget*>(QApplication::activeWindow());
        active && active != d.window)
      owner = active->TheForm();
  }
  ApplyOwner(d, owner);
  // The window it stands over gets the keys back when it closes.
  QPointer<QWidget> over = d.window->parentWidget() ? d.window->parentWidget()->window() : nullptr;
  d.window->setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  d.modalLoop = &loop;
  ShowWindow(d);
  if (d.window && d.window->isVisible() && d.loaded) loop.exec(QEventLoop::DialogExec);
  // The form may have been destroyed by a handler meanwhile; `loop` lives
  // on this stack, so only touch the form through its data if still here.
  d.modalLoop = nullptr;
  if (d.window) {
    if (d.window->isVisible()) d.window->hide();
    d.window->setWindowModality(Qt::NonModal);
  }
  if (over && over->isVisible()) over->activateWindow();
}

void Form::Hide() {
  if (data_->window) data_->window->hide();
  if (data_->modalLoop) data_->modalLoop->quit();
}

bool Form::Visible() const { return data_->window && data_->window->isVisible(); }
bool Form::IsModal() const { return data_->modalLoop != nullptr; }
void Form::BringToFront() {
  if (!data_->window) return;
  if (QGuiApplication::platformName() != "offscreen") data_->window->raise();
  if (data_->window->isVisible()) data_->window->activateWindow();
}

void Form::Refresh() {
  if (data_->window) data_->window->repaint();
}

std::string Form::Caption() const { return FromQt(data_->window->windowTitle()); }
void Form::SetCaption(const std::string& caption) {
  data_->window->setWindowTitle(ToQt(caption));
  if (data_->window->isVisible()) FitCaption(*data_);
}

void Form::Move(int left, int top, int width, int height) {
  QWidget* w = data_->window;
  data_->captionWidening = 0;
  const QSize size(std::max(1, TwipsToPixels(width)), std::max(1, TwipsToPixels(height)));
  if (!data_->resizable) w->setFixedSize(size);
  w->setGeometry(QRect(QPoint(TwipsToPixels(left), TwipsToPixels(top)), size));
  data_->placed = true;
  data_->window->LayOut();
  FitCaption(*data_);
}
void Form::Move(int left, int top) {
  QWidget* w = data_->window;
  w->setGeometry(QRect(QPoint(TwipsToPixels(left), TwipsToPixels(top)), w->size()));
  data_->placed = true;
}
bool Form::IsFixedDialog() const {
  const Qt::WindowFlags f = data_->window->windowFlags();
  return !data_->resizable && data_->window->parentWidget() != nullptr && !(f & Qt::WindowMinimizeButtonHint) &&
         !(f & Qt::WindowMaximizeButtonHint);
}
namespace {

QRect ScreenOf(const QWidget* w) {
  const QScreen* screen = w ? w->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

void Form::CentreOver(const Form* owner) {
  QWidget* w = data_->window;
  const QWidget* over = owner && owner != this ? owner->Data().window.data() : nullptr;
  const QRect area = ScreenOf(over ? over : w);
  const QRect target = over ? over->frameGeometry() : area;
  // The frame's title bar and borders, as far as the window shows them.
  const QRect frame = w->frameGeometry();
  const int extraW = std::max(0, frame.width() - w->width());
  const int extraH = std::max(0, frame.height() - w->height());
  const int fullW = w->width() + extraW, fullH = w->height() + extraH;
  int x = target.center().x() - fullW / 2;
  int y = target.center().y() - fullH / 2;
  x = std::max(area.left(), std::min(x, area.right() + 1 - fullW));
  y = std::max(area.top(), std::min(y, area.bottom() + 1 - fullH));
  PlaceFrameAt(w, QPoint(x, y), over);
  data_->placed = true;
}

namespace {

// The window's place on the screen with its title bar and borders. A window
// that is not shown has forgotten its frame: it is taken to have the frame
// of `like` (a shown window of the program) where one is given.
QRect FullFrame(const QWidget* w, const QWidget* like = nullptr) {
  if (w->isVisible()) return w->frameGeometry();
  QRect r(w->pos(), w->size());
  if (like && like->isVisible()) {
    const QRect frame = like->frameGeometry(), inner = like->geometry();
    r.setWidth(r.width() + std::max(0, frame.width() - inner.width()));
    r.setHeight(r.height() + std::max(0, frame.height() - inner.height()));
  }
  return r;
}

}  // namespace

void Form::PlaceBeside(const Form& owner) {
  QWidget* w = data_->window;
  const QWidget* over = owner.Data().window.data();
  if (!over || over == w) return;
  const QRect area = ScreenOf(over);
  const QRect by = FullFrame(over);
  const QRect me = FullFrame(w, over);
  constexpr int gap = 8;
  const int fullW = me.width(), fullH = me.height();
  auto clampX = [&](int x) { return std::max(area.left(), std::min(x, area.right() + 1 - fullW)); };
  auto clampY = [&](int y) { return std::max(area.top(), std::min(y, area.bottom() + 1 - fullH)); };
  const int right = by.right() + 1 + gap, left = by.left() - gap - fullW;
  const int below = by.bottom() + 1 + gap, above = by.top() - gap - fullH;
  QPoint at;
  if (right + fullW <= area.right() + 1) {
    at = QPoint(right, clampY(by.top()));
  } else if (left >= area.left()) {
    at = QPoint(left, clampY(by.top()));
  } else if (below + fullH <= area.bottom() + 1) {
    at = QPoint(clampX(by.left()), below);
  } else if (above >= area.top()) {
    at = QPoint(clampX(by.left()), above);
  } else {
    // No side has room: the side with the most, as far over as the screen
    // allows.
    const int roomRight = area.right() + 1 - (by.right() + 1), roomLeft = by.left() - area.left();
    at = QPoint(clampX(roomRight >= roomLeft ? right : left), clampY(by.top()));
  }
  PlaceFrameAt(w, at, over);
  data_->placed = true;
}

bool Form::Overlaps(const Form& other) const {
  const QWidget* w = data_->window;
  const QWidget* o = other.Data().window.data();
  if (!o || o == w) return false;
  return FullFrame(w, o).intersects(FullFrame(o));
}

void Form::ScreenArea(int& left, int& top, int& width, int& height) const {
  const QRect area = ScreenOf(data_->window);
  left = PixelsToTwips(area.x());
  top = PixelsToTwips(area.y());
  width = PixelsToTwips(area.width());
  height = PixelsToTwips(area.height());
}

// The place of the window is that of its inner area: the frame the window
// manager draws around it is known only some time after the window shows,
// and a new native window has none at first, so a place read from the
// frame would move the window by the frame at every showing.
int Form::Left() const { return PixelsToTwips(data_->window->geometry().x()); }
int Form::Top() const { return PixelsToTwips(data_->window->geometry().y()); }
int Form::Width() const { return PixelsToTwips(data_->window->width()); }
int Form::Height() const { return PixelsToTwips(data_->window->height()); }
int Form::ScaleWidth() const { return PixelsToTwips(data_->client->width()); }
int Form::ScaleHeight() const { return PixelsToTwips(data_->client->height()); }

void Form::SetClientSize(int width, int height) {
  QWidget* w = data_->window;
  data_->captionWidening = 0;
  const QSize size(std::max(1, TwipsToPixels(width)),
                   std::max(1, TwipsToPixels(height) + data_->window->MenuHeight()));
  if (!data_->resizable) w->setFixedSize(size);
  w->resize(size);
  data_->window->LayOut();
  // A dialog resized while it shows stays wide enough for its caption.
  FitCaption(*data_);
}

void Form::SetResizable(bool resizable) {
  data_->resizable = resizable;
  ApplyFixedSize(*data_);
}

int Form::WindowState() const {
  const auto s = data_->window->windowState();
  if (s & Qt::WindowMinimized) return WindowMinimized;
  if (s & Qt::WindowMaximized) return WindowMaximized;
  return WindowNormal;
}
void Form::NormalPlace(int& left, int& top, int& width, int& height) const {
  const QWidget* w = data_->window;
  QRect r = w->geometry();
  if ((w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) &&
      w->normalGeometry().isValid())
    r = w->normalGeometry();
  left = PixelsToTwips(r.x());
  top = PixelsToTwips(r.y());
  width = PixelsToTwips(r.width());
  height = PixelsToTwips(r.height());
}

void Form::SetWindowState(int state) {
  Qt::WindowStates s = Qt::WindowNoState;
  if (state == WindowMinimized) s = Qt::WindowMinimized;
  if (state == WindowMaximized) s = Qt::WindowMaximized;
  data_->window->setWindowState(s);
}

bool Form::Enabled() const { return data_->window->isEnabled(); }
void Form::SetEnabled(bool enabled) { data_->window->setEnabled(enabled); }

bool Form::KeyPreview() const { return data_->keyPreview; }
void Form::SetKeyPreview(bool preview) { data_->keyPreview = preview; }
bool Form::TabKeys() const { return data_->tabKeys; }
void Form::SetTabKeys(bool tabKeys) { data_->tabKeys = tabKeys; }

CommandButton* Form::DefaultButton() const { return data_->defaultButton; }
void Form::SetDefaultButton(CommandButton* button) { data_->defaultButton = button; }
CommandButton* Form::CancelButton() const { return data_->cancelButton; }
void Form::SetCancelButton(CommandButton* button) { data_->cancelButton = button; }

void Form::SetMousePointer(int pointer) {
  data_->pointer = pointer;
  switch (pointer) {
    case PointerArrow: data_->window->setCursor(Qt::ArrowCursor); break;
    case PointerCross: data_->window->setCursor(Qt::CrossCursor); break;
    case PointerHourglass: data_->window->setCursor(Qt::WaitCursor); break;
    default: data_->window->unsetCursor(); break;
  }
}
int Form::MousePointer() const { return data_->pointer; }

Control* Form::ActiveControl() const { return data_->focused; }
const std::vector<Control*>& Form::Controls() const { return data_->controls; }
Control* Form::Find(const std::string& name, int index) const {
  for (Control* c : data_->controls)
    if (c->Name() == name && c->Index() == index) return c;
  return nullptr;
}

Menu& Form::AddMenu(const std::string& name, const std::string& caption, int index) {
  data_->menus.push_back(std::make_unique<Menu>(*this, nullptr, name, caption, index));
  data_->window->LayOut();
  return *data_->menus.back();
}

Menu* Form::FindMenu(const std::string& name, int index) const {
  // The one menu of that name and index, found at once; where there are
  // more, the first met going down the menus in order, as always.
  const auto named = data_->menusNamed.find(name);
  if (named == data_->menusNamed.end()) return nullptr;
  Menu* one = nullptr;
  int count = 0;
  for (Menu* m : named->second)
    if (m->Index() == index) {
      one = m;
      ++count;
    }
  if (count <= 1) return one;
  for (const auto& m : data_->menus) {
    if (m->Name() == name && m->Index() == index) return m.get();
    if (Menu* found = m->Find(name, index)) return found;
  }
  return nullptr;
}

bool Form::SaveImage(const std::string& path) {
  QWidget* w = data_->window;
  data_->window->LayOut();
  const QPixmap picture = w->grab();
  if (detail::WriteFails("write", path)) {
    detail::LeaveEmptied(path);
    return false;
  }
  return picture.save(ToQt(path));
}

std::vector<Form*> LoadedForms() { return detail::LoadedList(); }

Form* ActiveForm() {
  // A window hidden can stay the application's active one until the window
  // system names the next (a modal dialog unloaded, then the form that ran
  // it, leaves the dialog so): it is off the screen, so it is no form a new
  // dialog stands beside or centres over.
  auto* active = dynamic_cast<detail::FormWindowWidget*>(QApplication::activeWindow());
  return active != nullptr && active->isVisible() ? active->TheForm() : nullptr;
}

void SetBusyCursor(Form& form, bool busy) {
  FormData& d = form.Data();
  if (busy == d.busy) return;
  d.busy = busy;
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

}  // namespace platform
