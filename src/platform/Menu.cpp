// Menus: the menu bar's menus, their items and submenus, and pop-up menus.

#include "platform/Menu.h"

#include <cctype>

#include <QAction>
#include <QCursor>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "platform/Form.h"
#include "platform/detail/Native.h"

namespace platform {

using detail::FromQt;
using detail::ToQt;

namespace detail {

struct MenuData {
  Menu* self = nullptr;
  Form* form = nullptr;
  Menu* parent = nullptr;
  std::string name;
  int index = -1;
  std::string caption;
  std::string shortcut;
  char mnemonic = 0;  // the key shown underlined in its menu (lower case)
  // Qt disables hidden actions, so the program's own flags are kept here.
  bool enabled = true;
  bool visible = true;
  QAction* action = nullptr;  // the entry in the parent menu or menu bar
  QMenu* submenu = nullptr;   // made when the first item is added
  std::vector<std::unique_ptr<Menu>> owned;
  std::vector<Menu*> items;
};

}  // namespace detail

namespace {

PopupChooser& Chooser() {
  static PopupChooser chooser;
  return chooser;
}

// Qt serves an action's shortcut while the action itself is enabled and
// visible, whatever the menus above it; an item of the program's menus is
// served only while every menu above it is enabled too (and shown, below the
// menu bar). So each action is enabled only while its item and every menu
// above it are, and a change passes down to the items below.
void ApplyEnabled(detail::MenuData& d) {
  bool on = d.enabled;
  for (const Menu* p = d.parent; p && on; p = p->Parent())
    on = p->Enabled() && (!p->Parent() || p->Visible());
  d.action->setEnabled(on);
  for (Menu* item : d.items) ApplyEnabled(item->Data());
}

bool IsSeparator(const detail::MenuData& d) { return d.parent && d.caption == "-"; }

// The mnemonic a caption gives with "&" (lower case), or 0 for none.
char GivenMnemonic(const std::string& caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(std::tolower(static_cast<unsigned char>(caption[i + 1])));
  }
  return 0;
}

// The text shown for each item of a menu. A separator shows no text (its
// caption "-" only asks for the line). An item whose caption gives no
// mnemonic is shown with the first of its letters and digits that no other
// item of the menu uses, so every item can be reached by its key.
void ApplyTexts(detail::MenuData& menu) {
  std::string used;
  for (const Menu* item : menu.items)
    if (char m = GivenMnemonic(item->Caption())) used += m;
  for (Menu* item : menu.items) {
    detail::MenuData& d = item->Data();
    d.mnemonic = GivenMnemonic(d.caption);
    std::string shown = IsSeparator(d) ? std::string() : d.caption;
    if (!IsSeparator(d) && d.mnemonic == 0) {
      for (std::size_t i = 0; i < d.caption.size(); ++i) {
        const auto c = static_cast<unsigned char>(d.caption[i]);
        if (c == '&' || c >= 0x80 || !std::isalnum(c)) continue;
        const char lower = static_cast<char>(std::tolower(c));
        if (used.find(lower) != std::string::npos) continue;
        d.mnemonic = lower;
        used += lower;
        shown.insert(i, 1, '&');
        break;
      }
    }
    d.action->setText(ToQt(shown));
    if (d.submenu) d.submenu->setTitle(ToQt(shown));
  }
}

QMenu* EnsureSubmenu(detail::MenuData& d) {
  if (!d.submenu) {
    d.submenu = new QMenu(detail::FormWindow(*d.form));
    d.submenu->setTitle(d.action ? d.action->text() : ToQt(d.caption));
    Menu* self = d.self;
    QObject::connect(d.submenu, &QMenu::aboutToShow, d.submenu, [self] {
      if (self->Click) self->Click();
    });
    if (d.action) d.action->setMenu(d.submenu);
  }
  return d.submenu;
}

}  // namespace

Menu::Menu(Form& form, Menu* parent, const std::string& name, const std::string& caption,
           int index)
    : data_(std::make_unique<detail::MenuData>()) {
  detail::MenuData& d = *data_;
  d.self = this;
  d.form = &form;
  d.parent = parent;
  d.name = name;
  d.index = index;
  d.caption = caption;
  if (!parent) {
    // A top-level menu always opens a menu, even with no items yet.
    QMenuBar* bar = detail::MenuBarOf(form);
    EnsureSubmenu(d);
    d.action = bar->addMenu(d.submenu);
  } else {
    QMenu* host = EnsureSubmenu(parent->Data());
    d.action = new QAction(host);
    if (caption == "-") d.action->setSeparator(true);
    d.action->setShortcutContext(Qt::WindowShortcut);
    host->addAction(d.action);
    ApplyEnabled(d);
    // A shortcut works while its window is active, wherever the item lies.
    detail::FormWindow(form)->addAction(d.action);
    QObject::connect(d.action, &QAction::triggered, d.action, [this] {
      if (!data_->submenu && Click) Click();
    });
  }
  detail::NoteMenu(form, *this, true);
}

Menu::~Menu() {
  data_->owned.clear();
  delete data_->submenu;
  detail::NoteMenu(*data_->form, *this, false);
}

const std::string& Menu::Name() const { return data_->name; }
int Menu::Index() const { return data_->index; }
Form& Menu::OwnerForm() const { return *data_->form; }
Menu* Menu::Parent() const { return data_->parent; }

Menu& Menu::Add(const std::string& name, const std::string& caption, int index) {
  data_->owned.push_back(std::make_unique<Menu>(*data_->form, this, name, caption, index));
  data_->items.push_back(data_->owned.back().get());
  ApplyTexts(*data_);
  return *data_->owned.back();
}
const std::vector<Menu*>& Menu::Items() const { return data_->items; }
Menu* Menu::Find(const std::string& name, int index) const {
  for (Menu* m : data_->items) {
    if (m->Name() == name && m->Index() == index) return m;
    if (Menu* found = m->Find(name, index)) return found;
  }
  return nullptr;
}

std::string Menu::Caption() const { return data_->caption; }
void Menu::SetCaption(const std::string& caption) {
  data_->caption = caption;
  data_->action->setSeparator(IsSeparator(*data_));
  if (data_->parent) {
    ApplyTexts(data_->parent->Data());
  } else {
    data_->action->setText(ToQt(caption));
    if (data_->submenu) data_->submenu->setTitle(ToQt(caption));
  }
}
bool Menu::Enabled() const { return data_->enabled; }
void Menu::SetEnabled(bool enabled) {
  data_->enabled = enabled;
  ApplyEnabled(*data_);
}
bool Menu::Checked() const { return data_->action->isChecked(); }
void Menu::SetChecked(bool checked) {
  data_->action->setCheckable(checked || data_->action->isCheckable());
  data_->action->setChecked(checked);
}
bool Menu::Visible() const { return data_->visible; }
void Menu::SetVisible(bool visible) {
  data_->visible = visible;
  data_->action->setVisible(visible);
  // Qt disables a hidden action; the items below a hidden menu go off too.
  ApplyEnabled(*data_);
  if (!data_->parent) detail::LayOutForm(*data_->form);
}
void Menu::SetShortcut(const std::string& keys) {
  data_->shortcut = keys;
  data_->action->setShortcut(QKeySequence(ToQt(keys)));
}
std::string Menu::Shortcut() const { return data_->shortcut; }
char Menu::Mnemonic() const { return data_->parent ? data_->mnemonic : GivenMnemonic(data_->caption); }

bool Menu::Choose() {
  for (const Menu* m = this; m; m = m->Parent()) {
    // A hidden top-level menu still serves as a pop-up menu.
    if (!m->Enabled()) return false;
    if (m->Parent() && !m->Visible()) return false;
  }
  if (Click) Click();
  return true;
}

namespace detail {

bool ServeShortcut(Menu& item) {
  const QAction* action = item.Data().action;
  if (!action->isEnabled() || !action->isVisible()) return false;
  if (item.Click) item.Click();
  return true;
}

}  // namespace detail

void Form::PopupMenu(Menu& menu, int x, int y) {
  if (Chooser()) {
    if (menu.Click) menu.Click();
    if (Menu* chosen = Chooser()(menu)) chosen->Choose();
    return;
  }
  detail::MenuData& d = menu.Data();
  QMenu* popup = EnsureSubmenu(d);
  QPoint at = QCursor::pos();
  if (x >= 0 && y >= 0) {
    QWidget* client = detail::ContainerWidget(*this);
    at = client->mapToGlobal(QPoint(TwipsToPixels(x), TwipsToPixels(y)));
  }
  // aboutToShow raises the menu's own Click; the chosen item's Click runs
  // from its triggered signal before exec returns.
  popup->exec(at);
}

void SetPopupChooser(PopupChooser chooser) { Chooser() = std::move(chooser); }

Menu& AddMenuRow(Form& form, Menu* parent, const MenuRow& row) {
  Menu& item = parent ? parent->Add(row.Name, row.Caption, row.Index) : form.AddMenu(row.Name, row.Caption, row.Index);
  if (row.Shortcut[0] != '\0') item.SetShortcut(row.Shortcut);
  if (row.Click) {
    const auto click = row.Click;
    const int index = row.Index;
    item.Click = [click, index] { click(index); };
  }
  if (row.Start & MenuRow::Hidden) item.SetVisible(false);
  if (row.Start & MenuRow::Disabled) item.SetEnabled(false);
  return item;
}

}  // namespace platform
