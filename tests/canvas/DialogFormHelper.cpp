/*
 * Builds a form of numbered boxes, check boxes and buttons and points a session's dialog links at
 * it, so that code which talks to dialogs by name can run in a test and leave a trace. The links
 * take names such as "InptBox(3)", which Split breaks up and Find looks up on the form. The
 * callbacks hold the helper's own address, so it must outlive their use and must not be moved or
 * copied while they are set.
 */
#include "DialogFormHelper.h"

#include <cstdlib>

namespace canvastest {

namespace {

// "InptBox(3)" gives "InptBox" and 3, as atoi stops at the closing bracket. A name without a
// bracket, such as "InptOk", gives index -1.
void Split(const std::string& text, std::string& name, int& index) {
  const auto open = text.find('(');
  if (open == std::string::npos) {
    name = text;
    index = -1;
    return;
  }
  name = text.substr(0, open);
  index = std::atoi(text.c_str() + open + 1);
}

}  // namespace

DialogForm::DialogForm(EditSession& s) : session_(s) {
  for (int i = 1; i <= 6; ++i) {
    form.Add<platform::TextBox>("InptBox", i);
    form.Add<platform::CheckBox>("IncCheck", i);
  }
  form.Add<platform::TextBox>("InptBox");
  form.Add<platform::ComboBox>("AngleCombo");
  form.Add<platform::Label>("HelpLabel");
  form.Add<platform::OptionButton>("DatumOption", 0);
  form.Add<platform::OptionButton>("DatumOption", 1);
  form.Add<platform::CheckBox>("FlipCheck", 1);
  form.Add<platform::CheckBox>("MirrorCheck", 1);
  form.Add<platform::CheckBox>("MirrorCheck", 2);
  form.Add<platform::CommandButton>("InptOk");
  form.Add<platform::CommandButton>("InptCncl");
  form.Load();

  WindowLinks& l = session_.Links;
  l.GetText = [this](const std::string& f, const std::string& c) {
    formsAsked.push_back(f);
    return Box(c);
  };
  l.SetText = [this](const std::string& f, const std::string& c, const std::string& t) {
    formsAsked.push_back(f);
    written.push_back(c + "=" + t);
    SetBox(c, t);
  };
  l.GetValue = [this](const std::string& f, const std::string& c) {
    formsAsked.push_back(f);
    platform::Control* control = Find(c);
    // A missing control fails both casts and reads as 0, like a control of another kind. An option
    // button that is on reads as 1, not -1.
    if (auto* box = dynamic_cast<platform::CheckBox*>(control)) return box->Value();
    if (auto* option = dynamic_cast<platform::OptionButton*>(control)) return option->Value() ? 1 : 0;
    return 0;
  };
  l.FocusControl = [this](const std::string& f, const std::string& c) {
    formsAsked.push_back(f);
    focus = c;
    // A control without an entry from StepOnFocus takes the focus but leaves CommandStep as it
    // was.
    const auto step = steps_.find(c);
    if (step != steps_.end()) session_.CommandStep = step->second;
  };
  l.SetDialogButtons = [this](const std::string&, const std::string& ok, const std::string& cancel) {
    defaultButton = ok;
    cancelButton = cancel;
  };
  l.ShowModeless = [this](const std::string& f) {
    formsAsked.push_back(f);
    ++shown;
  };
}

DialogForm::~DialogForm() {
  form.Unload();
  // The whole set of links is replaced, as those set above would point at a destroyed helper.
  // Links a test put on the same session go too.
  session_.Links = WindowLinks{};
}

platform::Control* DialogForm::Find(const std::string& control) const {
  std::string name;
  int index = -1;
  Split(control, name, index);
  return const_cast<platform::Form&>(form).Find(name, index);
}

void DialogForm::SetBox(const std::string& control, const std::string& text) {
  if (platform::Control* c = Find(control)) c->SetText(text);
}

std::string DialogForm::Box(const std::string& control) const {
  platform::Control* c = Find(control);
  return c != nullptr ? c->Text() : std::string();
}

// n is 1 to 6, the indexes the constructor gives IncCheck.
void DialogForm::Check(int n, bool on) {
  form.Get<platform::CheckBox>("IncCheck", n)->SetValue(on ? 1 : 0);
}

// Switches on option 1 or option 0, instead of clearing one of them.
void DialogForm::CornerDatum(bool on) {
  form.Get<platform::OptionButton>("DatumOption", on ? 1 : 0)->SetValue(true);
}

void DialogForm::StepOnFocus(const std::string& control, std::int16_t step) { steps_[control] = step; }

}  // namespace canvastest
