#pragma once
// The standard controls of the forms. Each is made with Container::Add:
//   auto& box = form.Add<platform::TextBox>("InptBox", 1);
// As the program's handlers expect, setting a check box's or option
// button's value or a list's selected index from code raises Click just as
// the user's choice does, and setting a text box's text from code raises
// Change.

#include <functional>
#include <string>
#include <vector>

#include "platform/Form.h"

namespace platform {

class Label : public Control {
 public:
  Label(Container& parent, const std::string& name, int index);
  std::string Text() const override;
  void SetText(const std::string& text) override;
  // 0 left, 1 right, 2 centre.
  void SetAlignment(int alignment);
  // A sunken border around the label.
  void SetBorder(bool border);
  void SetWordWrap(bool wrap);
};

class TextBox : public Control {
 public:
  TextBox(Container& parent, const std::string& name, int index);
  std::string Text() const override;
  void SetText(const std::string& text) override;  // raises Change
  // The caret and the selection, in characters.
  int SelStart() const;
  void SetSelStart(int start);  // also empties the selection
  int SelLength() const;
  void SetSelLength(int length);
  std::string SelText() const;
  bool Locked() const;
  void SetLocked(bool locked);  // read-only, still takes the focus
  // Several lines with Enter starting a new line (Enter then does not
  // press the default button). Keeps text and place.
  void SetMultiLine(bool multiLine);
  bool MultiLine() const;
  void SetMaxLength(int length);  // 0: no limit
  void SetAlignment(int alignment);  // 0 left, 1 right, 2 centre
};

// Value 0 clear, 1 checked, 2 greyed.
class CheckBox : public Control {
 public:
  CheckBox(Container& parent, const std::string& name, int index);
  std::string Text() const override;
  void SetText(const std::string& text) override;
  int Value() const;
  void SetValue(int value);  // raises Click when the value changes
  // Shown as a button that stays down while checked (values 0 and 1 only),
  // with a picture (Pictures.h) when given. Keeps value and place.
  void SetButtonStyle(bool button, const std::string& picture = "");
  std::string Picture() const;
};

// Option buttons are exclusive within their container (form, frame, panel).
class OptionButton : public Control {
 public:
  OptionButton(Container& parent, const std::string& name, int index);
  std::string Text() const override;
  void SetText(const std::string& text) override;
  bool Value() const;
  // true selects it and clears its siblings, raising its Click.
  void SetValue(bool value);
};

class CommandButton : public Control {
 public:
  CommandButton(Container& parent, const std::string& name, int index);
  std::string Text() const override;
  void SetText(const std::string& text) override;
  // Enter anywhere on the form presses the default button (unless the focus
  // is on another button or in a multi-line box); Esc presses the cancel
  // button.
  void SetDefault(bool isDefault);
  bool IsDefault() const;
  void SetCancel(bool isCancel);
  bool IsCancel() const;
  // Presses the button as a user's click does: raises Click when enabled.
  void Press();
  // A toggle button that stays down (a ribbon button); its Click is raised
  // when it is pressed by the user or by SetValue.
  void SetToggle(bool toggle);
  bool Value() const;
  void SetValue(bool down);
  // The picture shown on the button (Pictures.h); empty for none.
  void SetPicture(const std::string& picture);
  std::string Picture() const;
};

// The list of a combo box or list box: items with a long of data each.
// ListIndex -1 means none selected.
class ComboBox : public Control {
 public:
  ComboBox(Container& parent, const std::string& name, int index);
  // Editable: the user may type a text (Change on every edit);
  // otherwise a drop-down list to choose from.
  void SetEditable(bool editable);
  bool Editable() const;
  std::string Text() const override;  // the edit text or the chosen item
  void SetText(const std::string& text) override;
  void AddItem(const std::string& item, int at = -1);
  // Many items at the end at once, item k with data[k] (0 past its end).
  void AddItems(const std::vector<std::string>& items, const std::vector<long>& data);
  void RemoveItem(int at);
  void Clear();
  int ListCount() const;
  std::string List(int at) const;
  void SetList(int at, const std::string& item);
  long ItemData(int at) const;
  void SetItemData(int at, long data);
  int ListIndex() const;
  void SetListIndex(int at);  // raises Click
  int NewIndex() const;       // the index of the item added last
  // Editable only: selects the whole edit text (the caret at its end).
  void SelectAllText();
  // Editable only: the caret and selection of the edit text, as a text
  // box's (0 for a drop-down list).
  int SelStart() const;
  void SetSelStart(int start);  // also empties the selection
  int SelLength() const;
  void SetSelLength(int length);
 private:
  int newIndex_ = -1;
};

class ListBox : public Control {
 public:
  ListBox(Container& parent, const std::string& name, int index);
  // Twips from the box's left edge to where its items' texts begin.
  int TextLeft() const;
  // 0 one item at a time, 1 each click toggles an item, 2 Shift and Ctrl
  // extend the selection.
  void SetMultiSelect(int mode);
  int MultiSelect() const;
  std::string Text() const override;  // the selected item
  void AddItem(const std::string& item, int at = -1);
  void RemoveItem(int at);
  void Clear();
  int ListCount() const;
  std::string List(int at) const;
  void SetList(int at, const std::string& item);
  long ItemData(int at) const;
  void SetItemData(int at, long data);
  int ListIndex() const;  // the current item
  void SetListIndex(int at);  // raises Click
  bool Selected(int at) const;
  void SetSelected(int at, bool selected);  // raises Click
  int SelCount() const;
  int TopIndex() const;  // the first item in view
  void SetTopIndex(int at);
  int NewIndex() const;
 private:
  int newIndex_ = -1;
  int multiSelect_ = 0;
};

// A captioned border that groups controls (option buttons in a frame are
// exclusive among themselves).
class Frame : public Control, public Container {
 public:
  Frame(Container& parent, const std::string& name, int index);
  Form& OwnerForm() override { return Control::OwnerForm(); }
  std::string Text() const override;
  void SetText(const std::string& text) override;
  // Twips from the frame's left edge to where the caption's character at
  // `at` is drawn (at 0: where the caption begins), in the caption's font.
  int CaptionLeft(std::size_t at) const;
};

// A raised or sunken 3D panel that holds controls and may show a caption
// along its top edge.
class Panel : public Control, public Container {
 public:
  Panel(Container& parent, const std::string& name, int index);
  Form& OwnerForm() override { return Control::OwnerForm(); }
  std::string Text() const override;
  void SetText(const std::string& text) override;
  // 0 none, 1 raised, 2 inset.
  void SetBevel(int bevel);
  // 0 left, 1 right, 2 centre (the default).
  void SetAlignment(int alignment);
};

// Scroll bars: Change after the value changed (by the user or by code),
// Scroll while the thumb is dragged.
class ScrollBar : public Control {
 public:
  ScrollBar(Container& parent, const std::string& name, int index, bool vertical);
  int Min() const;
  int Max() const;
  void SetRange(int min, int max);
  int Value() const;
  void SetValue(int value);
  void SetSmallChange(int change);
  void SetLargeChange(int change);
  std::function<void()> Scroll;
};
class HScrollBar : public ScrollBar {
 public:
  HScrollBar(Container& parent, const std::string& name, int index)
      : ScrollBar(parent, name, index, false) {}
};
class VScrollBar : public ScrollBar {
 public:
  VScrollBar(Container& parent, const std::string& name, int index)
      : ScrollBar(parent, name, index, true) {}
};

// Up and down arrows beside a box; the handlers step the box's value.
class SpinButton : public Control {
 public:
  SpinButton(Container& parent, const std::string& name, int index);
  void ClickUp();    // as the user's click on the up arrow
  void ClickDown();  // as the user's click on the down arrow
  std::function<void()> UpClick;
  std::function<void()> DownClick;
};

// A timer raises Tick every Interval milliseconds while enabled and its
// interval is not 0. It has no window; Move and the like do nothing.
class Timer : public Control {
 public:
  Timer(Container& parent, const std::string& name, int index);
  ~Timer() override;
  int Interval() const;
  void SetInterval(int milliseconds);
  void SetEnabled(bool enabled) override;
  std::function<void()> Tick;
};

// The roots to browse from: "/" and the user's home folder. Change is
// raised when Drive changes.
class DriveList : public Control {
 public:
  DriveList(Container& parent, const std::string& name, int index);
  int ListCount() const;
  std::string List(int at) const;
  int ListIndex() const;
  void SetListIndex(int at);
  std::string Drive() const;  // the chosen root
  void SetDrive(const std::string& root);
};

// The folders on the way from the root to Path and the folders in Path.
// Change is raised when Path changes (by code or a double click).
class FolderList : public Control {
 public:
  FolderList(Container& parent, const std::string& name, int index);
  std::string Path() const;
  void SetPath(const std::string& path);
  void Refresh();
  // The subfolders of Path, full paths, in name order.
  int ListCount() const;
  std::string List(int at) const;
  int ListIndex() const;  // -1 is Path itself
  void SetListIndex(int at);
 private:
  std::string path_;
  std::vector<std::string> folders_;
  int wayCount_ = 0;
};

// The plain files of Path that match Pattern (several patterns separated by
// ";"), names without folder, in ascending name order.
class FileList : public Control {
 public:
  FileList(Container& parent, const std::string& name, int index);
  std::string Path() const;
  void SetPath(const std::string& path);
  std::string Pattern() const;
  void SetPattern(const std::string& pattern);
  void Refresh();
  int ListCount() const;
  std::string List(int at) const;
  int ListIndex() const;
  void SetListIndex(int at);  // raises Click
  std::string FileName() const;  // the selected name, empty for none
  std::string Text() const override { return FileName(); }
 private:
  std::string path_;
  std::string pattern_ = "*.*";
};

}  // namespace platform
