#pragma once
// Menus of a form's menu bar, their items and submenus, and pop-up menus.
//
// A Menu is a top-level menu, an item, or an item that holds a submenu (it
// does once anything is added to it). A caption "-" makes a separator;
// "&" marks the mnemonic letter ("&&" is an ampersand).
//
//   auto& file = form.AddMenu("FileMenu", "&File");
//   auto& save = file.Add("SaveItem", "&Save");
//   save.SetShortcut("Ctrl+S");
//   save.Click = [] { ... };

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Form;

namespace detail {
struct MenuData;
}

class Menu {
 public:
  Menu(Form& form, Menu* parent, const std::string& name, const std::string& caption, int index);
  ~Menu();
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  const std::string& Name() const;
  int Index() const;  // -1 when not in a menu control array
  Form& OwnerForm() const;
  Menu* Parent() const;  // nullptr for a top-level menu

  // Adds an item (or a separator with caption "-") at the end.
  Menu& Add(const std::string& name, const std::string& caption, int index = -1);
  const std::vector<Menu*>& Items() const;
  // Searches this menu's items and their submenus.
  Menu* Find(const std::string& name, int index = -1) const;

  std::string Caption() const;
  void SetCaption(const std::string& caption);
  bool Enabled() const;
  void SetEnabled(bool enabled);
  bool Checked() const;
  void SetChecked(bool checked);
  bool Visible() const;
  void SetVisible(bool visible);
  // Key names joined by "+": "Ctrl+S", "F5", "Shift+F3", "Del", "Ctrl+Ins".
  // Empty for none.
  void SetShortcut(const std::string& keys);
  std::string Shortcut() const;
  // The key (lower case) that chooses the item in its open menu: the letter
  // after "&" in the caption or, for a caption without one, the first letter
  // or digit no other item of the menu uses; 0 for a separator or when every
  // letter is taken.
  char Mnemonic() const;

  // Chooses the item as the user does: raises Click when the item and the
  // menus above it are enabled and visible. True when Click was raised.
  bool Choose();

  // Raised when the item is chosen; for a menu holding a submenu, before
  // the submenu opens.
  std::function<void()> Click;

  detail::MenuData& Data() const { return *data_; }

 private:
  std::unique_ptr<detail::MenuData> data_;
};

// Tests script pop-up menus: while a chooser is set, Form::PopupMenu shows
// nothing and calls it with the menu, then chooses (Menu::Choose) the item
// it returns; nullptr means the user dismissed the menu. An empty chooser
// restores the real pop-up menu.
using PopupChooser = std::function<Menu*(Menu& popup)>;
void SetPopupChooser(PopupChooser chooser);

// One row of a window's menu table: its parent ("" for the menu bar), the
// item (with its index in a control array, -1 for a plain item), caption,
// shortcut key, handler (nullptr: a menu or an item without an action; the
// handler is given the row's index) and start state.
struct MenuRow {
  enum StartState : unsigned {
    Shown = 0,
    Hidden = 1,    // not visible at start
    Disabled = 2,  // not enabled at start
  };
  const char* Parent;
  const char* Name;
  int Index;
  const char* Caption;
  const char* Shortcut;
  void (*Click)(int index);
  unsigned Start;
};

// Adds a row's item under `parent` (to the form's menu bar when it is null),
// with its shortcut, its handler and its start state.
Menu& AddMenuRow(Form& form, Menu* parent, const MenuRow& row);

}  // namespace platform
