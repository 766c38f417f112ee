// The design state of a form's controls: kept on the first load, given back
// on unload, so that every load of a form starts from its design as the
// handlers expect (empty lists that the Load handler fills, design captions,
// values and places).

#include <utility>

#include "platform/Controls.h"
#include "platform/detail/Native.h"

namespace platform::detail {

namespace {

// Copies the state of each control on a form into the DesignState in that control's own Data, and
// later writes it back from there. SaveDesign runs Keep on the controls not saved yet;
// RestoreDesign runs Give on each control while its handlers are taken off. Keep and Give choose
// the fields by the same chain of casts, so a type or field added to one needs its match in the
// other.
template <class List>
void KeepItems(const List& list, DesignState& d) {
  d.items.clear();
  d.itemData.clear();
  for (int i = 0; i < list.ListCount(); ++i) {
    d.items.push_back(list.List(i));
    d.itemData.push_back(list.ItemData(i));
  }
  d.listIndex = list.ListIndex();
}

// Item i's data goes to position i, which counts on AddItem placing the items one after another.
// The index comes last, since the item it names has to be in the list first.
template <class List>
void GiveItems(List& list, const DesignState& d) {
  list.Clear();
  for (std::size_t i = 0; i < d.items.size(); ++i) {
    list.AddItem(d.items[i]);
    list.SetItemData(static_cast<int>(i), d.itemData[i]);
  }
  list.SetListIndex(d.listIndex);
}

// The first cast that succeeds decides, so a class derived from one tested here would need its own
// test ahead of its base.
void Keep(Control& c) {
  DesignState& d = c.Data().design;
  d.saved = true;
  d.enabled = c.Enabled();
  d.visible = c.Visible();
  d.left = c.Left();
  d.top = c.Top();
  d.width = c.Width();
  d.height = c.Height();
  if (auto* box = dynamic_cast<TextBox*>(&c)) {
    d.text = box->Text();
    d.locked = box->Locked();
  } else if (auto* check = dynamic_cast<CheckBox*>(&c)) {
    d.text = check->Text();
    d.value = check->Value();
  } else if (auto* option = dynamic_cast<OptionButton*>(&c)) {
    d.text = option->Text();
    d.value = option->Value() ? 1 : 0;
  } else if (auto* button = dynamic_cast<CommandButton*>(&c)) {
    d.text = button->Text();
    d.value = button->Value() ? 1 : 0;
  } else if (auto* combo = dynamic_cast<ComboBox*>(&c)) {
    KeepItems(*combo, d);
    d.text = combo->Text();
  } else if (auto* list = dynamic_cast<ListBox*>(&c)) {
    KeepItems(*list, d);
  } else if (auto* bar = dynamic_cast<ScrollBar*>(&c)) {
    d.value = bar->Value();
  } else if (auto* timer = dynamic_cast<Timer*>(&c)) {
    d.interval = timer->Interval();
  } else if (dynamic_cast<FileList*>(&c) || dynamic_cast<FolderList*>(&c) ||
             dynamic_cast<DriveList*>(&c)) {
    // These show the disk as it is; nothing of theirs is design.
  } else {
    d.text = c.Text();
  }
}

void Give(Control& c) {
  const DesignState& d = c.Data().design;
  // A control never saved stays as it is, as its design fields hold nothing read from it.
  if (!d.saved) return;
  c.SetEnabled(d.enabled);
  c.SetVisible(d.visible);
  c.Move(d.left, d.top, d.width, d.height);
  if (auto* box = dynamic_cast<TextBox*>(&c)) {
    box->SetText(d.text);
    box->SetLocked(d.locked);
  } else if (auto* check = dynamic_cast<CheckBox*>(&c)) {
    check->SetText(d.text);
    check->SetValue(d.value);
  } else if (auto* option = dynamic_cast<OptionButton*>(&c)) {
    option->SetText(d.text);
    option->SetValue(d.value != 0);
  } else if (auto* button = dynamic_cast<CommandButton*>(&c)) {
    button->SetText(d.text);
    button->SetValue(d.value != 0);
  } else if (auto* combo = dynamic_cast<ComboBox*>(&c)) {
    GiveItems(*combo, d);
    // Set after the index, so that a text that is none of the items stands last.
    if (combo->Editable()) combo->SetText(d.text);
  } else if (auto* list = dynamic_cast<ListBox*>(&c)) {
    GiveItems(*list, d);
  } else if (auto* bar = dynamic_cast<ScrollBar*>(&c)) {
    bar->SetValue(d.value);
  } else if (auto* timer = dynamic_cast<Timer*>(&c)) {
    timer->SetInterval(d.interval);
  } else if (dynamic_cast<FileList*>(&c) || dynamic_cast<FolderList*>(&c) ||
             dynamic_cast<DriveList*>(&c)) {
  } else {
    c.SetText(d.text);
  }
}

}  // namespace

// Each control is saved once: a later load finds saved set and does not take what the handlers
// left for the design.
void SaveDesign(Form& form) {
  for (Control* c : form.Controls())
    if (!c->Data().design.saved) Keep(*c);
}

void RestoreDesign(Form& form) {
  for (Control* c : form.Controls()) {
    // No handler runs while the design comes back.
    auto click = std::exchange(c->Click, nullptr);
    // The handlers are moved out and put back after Give, so they outlast the unload. Scroll
    // exists on a ScrollBar alone and needs the cast.
    auto change = std::exchange(c->Change, nullptr);
    ScrollBar* bar = dynamic_cast<ScrollBar*>(c);
    std::function<void()> scroll;
    if (bar) scroll = std::exchange(bar->Scroll, nullptr);
    Give(*c);
    c->Click = std::move(click);
    c->Change = std::move(change);
    if (bar) bar->Scroll = std::move(scroll);
  }
}

}  // namespace platform::detail
