/*
 * Fills the dialog links of ToolingSession with small functions that find a form, control or menu
 * item by name and act on it. A dialog name goes through DialogNamed, and a control text such as
 * "Option(2)" is split into name and index before the lookup. What can't be found is passed over:
 * setters do nothing, and getters give an empty text, 0 or false. The functions share one pointer
 * to the tooling window, set by AttachToolingDialogLinks, which serves as the owner of shown
 * dialogs and as the place where menu items are looked up.
 */
#include "itool/ToolingDialogLinks.h"

#include <cstdlib>
#include <string>

#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Menu.h"
#include "workfiles/EditSession.h"

namespace {

// Not owned, and not cleared here, so the window must outlive the use of the links. Null until
// AttachToolingDialogLinks runs.
platform::Form* gWindow = nullptr;

// Searches only forms already loaded and loads none; the first exact match wins.
platform::Form* Loaded(const std::string& name) {
  for (platform::Form* f : platform::LoadedForms())
    if (f->Name() == name) return f;
  return nullptr;
}

// The window's twin of the dialog first, else the dialog of that name.
platform::Form* DialogNamed(const std::string& name) {
  // "CircleForm" tries "ITCircleForm" and then itself. A name that already starts with "IT" skips
  // the twin step, so "ITITCircleForm" is not looked for.
  if (name.rfind("IT", 0) != 0)
    if (platform::Form* twin = Loaded("IT" + name)) return twin;
  return Loaded(name);
}

// "MarkItem(3)" gives "MarkItem" and 3; a plain "Draw" gives "Draw" and -1, the index of a control
// outside an array.
void Split(const std::string& text, std::string& name, int& index) {
  const std::size_t open = text.find('(');
  // The search for the bracket comes first, so back() is not reached for an empty text.
  if (open == std::string::npos || text.back() != ')') {
    name = text;
    index = -1;
    return;
  }
  name = text.substr(0, open);
  // atoi stops at the closing bracket; brackets without digits give index 0, not -1.
  index = std::atoi(text.substr(open + 1).c_str());
}

platform::Control* ControlOf(const std::string& form, const std::string& control) {
  platform::Form* f = DialogNamed(form);
  if (f == nullptr) return nullptr;
  std::string name;
  int index = -1;
  Split(control, name, index);
  return f->Find(name, index);
}

platform::Menu* ItemOf(const std::string& item) {
  if (gWindow == nullptr) return nullptr;
  std::string name;
  int index = -1;
  Split(item, name, index);
  return gWindow->FindMenu(name, index);
}

}  // namespace

void AttachToolingDialogLinks(platform::Form& window) {
  gWindow = &window;
  WindowLinks& l = ToolingSession.Links;
  l.ShowModeless = [](const std::string& f) {
    if (platform::Form* form = DialogNamed(f)) form->Show(gWindow);
  };
  l.ShowModal = [](const std::string& f) {
    if (platform::Form* form = DialogNamed(f)) form->ShowModal(gWindow);
  };
  l.FocusControl = [](const std::string& f, const std::string& c) {
    platform::Form* form = DialogNamed(f);
    if (form == nullptr) return;
    // The dialog is shown before its control is asked to take the focus.
    form->Show(gWindow);
    if (platform::Control* control = ControlOf(f, c)) control->SetFocus();
  };
  l.SetText = [](const std::string& f, const std::string& c, const std::string& text) {
    if (platform::Control* control = ControlOf(f, c)) control->SetText(text);
  };
  l.GetText = [](const std::string& f, const std::string& c) -> std::string {
    platform::Control* control = ControlOf(f, c);
    return control != nullptr ? control->Text() : "";
  };
  l.GetValue = [](const std::string& f, const std::string& c) -> int {
    platform::Control* control = ControlOf(f, c);
    // dynamic_cast of a null pointer gives null, so a control that isn't found falls through to 0,
    // as does one of another type.
    if (auto* box = dynamic_cast<platform::CheckBox*>(control)) return box->Value();
    if (auto* option = dynamic_cast<platform::OptionButton*>(control)) return option->Value() ? 1 : 0;
    return 0;
  };
  l.SetValue = [](const std::string& f, const std::string& c, int value) {
    platform::Control* control = ControlOf(f, c);
    if (auto* box = dynamic_cast<platform::CheckBox*>(control)) box->SetValue(value);
    if (auto* option = dynamic_cast<platform::OptionButton*>(control)) option->SetValue(value != 0);
  };
  l.SetControlVisible = [](const std::string& f, const std::string& c, bool visible) {
    if (platform::Control* control = ControlOf(f, c)) control->SetVisible(visible);
  };
  l.SetControlEnabled = [](const std::string& f, const std::string& c, bool enabled) {
    if (platform::Control* control = ControlOf(f, c)) control->SetEnabled(enabled);
  };
  l.ControlEnabled = [](const std::string& f, const std::string& c) {
    platform::Control* control = ControlOf(f, c);
    return control != nullptr && control->Enabled();
  };
  l.SetDialogButtons = [](const std::string& f, const std::string& ok, const std::string& cancel) {
    platform::Form* form = DialogNamed(f);
    if (form == nullptr) return;
    // A name that finds no command button hands null to the form.
    form->SetDefaultButton(dynamic_cast<platform::CommandButton*>(ControlOf(f, ok)));
    form->SetCancelButton(dynamic_cast<platform::CommandButton*>(ControlOf(f, cancel)));
  };
  l.FormVisible = [](const std::string& f) {
    platform::Form* form = DialogNamed(f);
    return form != nullptr && form->Visible();
  };
  // The window's own menu items (those of its pop-up menu among them) and
  // controls.
  l.SetVisible = [](const std::string& item, bool on) {
    // A menu item takes precedence over a control of the same name; the window's controls are
    // searched only when no item matches.
    if (platform::Menu* menu = ItemOf(item)) {
      menu->SetVisible(on);
      return;
    }
    std::string name;
    int index = -1;
    Split(item, name, index);
    if (platform::Control* control = gWindow != nullptr ? gWindow->Find(name, index) : nullptr)
      control->SetVisible(on);
  };
  l.SetChecked = [](const std::string& item, bool on) {
    if (platform::Menu* menu = ItemOf(item)) menu->SetChecked(on);
  };
}
