#pragma once
// Windows (forms) and the base of their controls, without any toolkit type.
//
// A form is made once with its controls (its design) and then loaded, shown,
// hidden and unloaded any number of times. Positions and sizes are in twips,
// 15 to a pixel. Events are std::function members that the dialog's code
// fills in; an empty one is not called. Key codes and shift states are those
// of platform/Keys.h.
//
//   platform::Form form("CMoveForm");
//   auto& ok = form.Add<platform::CommandButton>("InptOk");
//   ok.Move(120, 1200, 1095, 375);
//   ok.SetCaption("Ok");
//   ok.Click = [&] { form.Unload(); };
//   form.ShowModal();

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

constexpr int TwipsPerPixel = 15;
inline int TwipsToPixels(double twips) {
  return static_cast<int>(twips >= 0 ? twips / TwipsPerPixel + 0.5 : twips / TwipsPerPixel - 0.5);
}
inline int PixelsToTwips(double pixels) {
  return static_cast<int>(pixels * TwipsPerPixel + (pixels >= 0 ? 0.5 : -0.5));
}

class Control;
class Form;
class CommandButton;
class Menu;

namespace detail {
struct ControlData;
struct FormData;
}  // namespace detail

// Something that holds controls: a form, a frame or a panel. Controls are
// made only through Add, which hands them to the form that owns them all.
class Container {
 public:
  // Makes a control of kind T named `name` (with `index` >= 0 for a member
  // of a control array) inside this container, shown, at the container's
  // top left corner until moved.
  template <class T>
  T& Add(const std::string& name, int index = -1) {
    auto control = std::make_unique<T>(*this, name, index);
    T& made = *control;
    AdoptControl(std::move(control));
    return made;
  }

  virtual Form& OwnerForm() = 0;

 protected:
  Container() = default;
  virtual ~Container() = default;

 private:
  void AdoptControl(std::unique_ptr<Control> control);
};

// What every control has: name and index, enabled, visible, caption or
// text, place, tab order, focus, tool tip, and the common events.
class Control {
 public:
  Control(Container& parent, const std::string& name, int index);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& Name() const;
  int Index() const;  // -1 when not in a control array
  Container& Parent() const;
  Form& OwnerForm() const;

  virtual bool Enabled() const;
  virtual void SetEnabled(bool enabled);
  bool Visible() const;  // its own flag, also while its form is hidden
  void SetVisible(bool visible);

  // Place and size in twips within the parent container.
  void Move(int left, int top, int width, int height);
  void Move(int left, int top);
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;

  // The caption (labels, buttons, check and option boxes, frames, panels)
  // or the text (text and combo boxes). Caption and Text are the same.
  virtual std::string Text() const;
  virtual void SetText(const std::string& text);
  std::string Caption() const { return Text(); }
  void SetCaption(const std::string& caption) { SetText(caption); }

  void SetToolTip(const std::string& tip);
  std::string ToolTip() const;

  // Tab order: controls take the focus in rising TabIndex; new controls
  // get the next free index. TabStop false leaves the control out.
  int TabIndex() const;
  void SetTabIndex(int index);
  void SetTabStop(bool stop);

  void SetFocus();
  bool HasFocus() const;  // the control its form's focus is in

  // Stacking among the controls of the same container (ZOrder).
  void BringToFront();
  void SendToBack();
  // Paints the control again at once.
  void Refresh();

  // Colours as red + 256 * green + 65536 * blue; -1 is the default.
  void SetForeColor(long colour);
  long ForeColor() const;  // the text colour as red + 256 green + 65536 blue
  void SetBackColor(long colour);
  void SetFont(const std::string& family, double points, bool bold = false);

  // Events. Key handlers may change the key (or set it to 0 to swallow it).
  std::function<void()> Click;
  std::function<void()> DblClick;
  std::function<void()> Change;
  std::function<void()> GotFocus;
  std::function<void()> LostFocus;
  std::function<void(int& keyAscii)> KeyPress;
  std::function<void(int& keyCode, int shift)> KeyDown;
  std::function<void(int& keyCode, int shift)> KeyUp;
  // Button 1, 2 or 4 (on a move the held buttons as a bit set), shift
  // state, point in twips within the control.
  std::function<void(int button, int shift, double x, double y)> MouseDown;
  std::function<void(int button, int shift, double x, double y)> MouseMove;
  std::function<void(int button, int shift, double x, double y)> MouseUp;

  // Platform internals.
  detail::ControlData& Data() const { return *data_; }

 private:
  std::unique_ptr<detail::ControlData> data_;
};

// Mouse pointers (the values Windows programs use).
constexpr int PointerDefault = 0;
constexpr int PointerArrow = 1;
constexpr int PointerCross = 2;
constexpr int PointerHourglass = 11;

// How a form was asked to unload: by the user (the window's close box) or
// by the program.
constexpr int UnloadByUser = 0;
constexpr int UnloadByCode = 1;

// Window states.
constexpr int WindowNormal = 0;
constexpr int WindowMinimized = 1;
constexpr int WindowMaximized = 2;

// A top-level window: a dialog or a main window.
class Form : public Container {
 public:
  explicit Form(const std::string& name);
  ~Form() override;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& Name() const;
  Form& OwnerForm() override { return *this; }

  // Loads the form: raises Load once until the next unload. Show loads.
  void Load();
  bool Loaded() const;
  // Asks to unload: QueryUnload and Unload may refuse by setting cancel to
  // a non-zero value. On success the form is hidden and no longer loaded,
  // and its controls, caption and default and cancel buttons go back to
  // what they were before the first load (the design), so that the next
  // load starts afresh. True when the form is unloaded.
  //
  // Setting a control of an unloaded form does not load it: call Load
  // first when the Load handler should run before.
  bool Unload();

  // Modeless show; with an owner the form floats over the owner's window.
  // Show (and ShowModal) let pending events run, so that Load, Resize and
  // Activate have run when the form is up.
  void Show(Form* owner = nullptr);
  // Modal show: returns only when the form is hidden or unloaded; other
  // windows take no input meanwhile. Without an owner it stands over the
  // active form. A form must not be destroyed while it shows modally.
  void ShowModal(Form* owner = nullptr);
  void Hide();
  bool Visible() const;
  bool IsModal() const;  // shown modally and not yet hidden
  void BringToFront();
  void Refresh();  // paints the window again at once

  std::string Caption() const;
  void SetCaption(const std::string& caption);

  // Place on the screen and size, in twips: the window's inner area (menu
  // bar included), without the frame the window manager draws around it,
  // so that a place read is the place a Move gives back, however soon
  // after a showing it is read. ScaleWidth and ScaleHeight are the area
  // under the menu bar where the controls lie. A dialog of fixed size is
  // never made narrower than its caption needs.
  void Move(int left, int top, int width, int height);
  void Move(int left, int top);
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  int ScaleWidth() const;
  int ScaleHeight() const;
  // Places the window centred over the owner's window (over the middle of
  // the screen without one), then moves it as little as needed to lie
  // fully on that screen, title bar included.
  void CentreOver(const Form* owner);
  // Places the window beside the owner's window, title bars level: to its
  // right where the screen has room, else to its left, else below or above
  // it; with no room on any side, on the side with the most, as far from it
  // as the screen allows.
  void PlaceBeside(const Form& owner);
  // True when the two windows, title bars and borders included, overlap on
  // the screen.
  bool Overlaps(const Form& other) const;
  // The area of the window's screen that windows may take, in twips.
  void ScreenArea(int& left, int& top, int& width, int& height) const;
  // Sets the size so that the control area is width x height twips. A
  // dialog of fixed size is widened when it shows, where needed, so that its
  // title bar holds its whole caption.
  void SetClientSize(int width, int height);
  // Dialogs keep the size they were given; a main window is sizable.
  void SetResizable(bool resizable);
  // True while the form shows as a dialog of fixed size over its owner:
  // a title and a close box, no buttons to minimise or maximise it. Such a
  // dialog that the code has not placed (Move) opens centred over its owner.
  bool IsFixedDialog() const;
  int WindowState() const;
  void SetWindowState(int state);
  // The place and size (as Left, Top, Width and Height give them) the
  // window has, or comes back to, when it is neither minimised nor
  // maximised.
  void NormalPlace(int& left, int& top, int& width, int& height) const;

  bool Enabled() const;
  void SetEnabled(bool enabled);

  // With KeyPreview set the form's KeyDown, KeyPress and KeyUp see each key
  // before the control that has the focus; setting the key to 0 there
  // keeps it from the control.
  bool KeyPreview() const;
  void SetKeyPreview(bool preview);
  // With TabKeys and KeyPreview set, Tab reaches the form's KeyDown first;
  // it moves the focus only when KeyDown leaves the key as it was.
  bool TabKeys() const;
  void SetTabKeys(bool tabKeys);

  // The buttons that Enter and Esc press (see CommandButton::SetDefault and
  // SetCancel); nullptr for none.
  CommandButton* DefaultButton() const;
  void SetDefaultButton(CommandButton* button);
  CommandButton* CancelButton() const;
  void SetCancelButton(CommandButton* button);

  void SetMousePointer(int pointer);
  int MousePointer() const;

  // The control that has the focus within this form, or nullptr.
  Control* ActiveControl() const;
  // Every control of the form, in the order they were made.
  const std::vector<Control*>& Controls() const;
  // The control named `name` with `index` (-1 for a plain control).
  Control* Find(const std::string& name, int index = -1) const;
  template <class T>
  T* Get(const std::string& name, int index = -1) const {
    return dynamic_cast<T*>(Find(name, index));
  }

  // The menu bar: top-level menus in the order they were added.
  Menu& AddMenu(const std::string& name, const std::string& caption, int index = -1);
  Menu* FindMenu(const std::string& name, int index = -1) const;
  // Opens `menu` as a pop-up menu at (x, y) twips in the form's control
  // area (x < 0: at the mouse pointer); the chosen item's Click has run
  // when this returns. See SetPopupChooser in Menu.h for tests.
  void PopupMenu(Menu& menu, int x = -1, int y = -1);

  // Writes a picture of the form's window (without the title bar) to a
  // PNG or BMP file, by the name's extension. True on success.
  bool SaveImage(const std::string& path);

  // Events.
  std::function<void()> LoadEvent;   // "Load": on first use after unload
  std::function<void()> Activate;    // each time it becomes the active window
  std::function<void()> Deactivate;  // another window of the program became active
  std::function<void()> GotFocus;    // it became active with no control to take the focus
  std::function<void()> Resize;      // shown for the first time, resized, minimised, restored
  std::function<void(int& cancel, int unloadMode)> QueryUnload;
  std::function<void(int& cancel)> UnloadEvent;  // "Unload"
  std::function<void(int& keyAscii)> KeyPress;
  std::function<void(int& keyCode, int shift)> KeyDown;
  std::function<void(int& keyCode, int shift)> KeyUp;
  std::function<void(int button, int shift, double x, double y)> MouseDown;
  std::function<void(int button, int shift, double x, double y)> MouseMove;
  std::function<void(int button, int shift, double x, double y)> MouseUp;

  // Platform internals.
  detail::FormData& Data() const { return *data_; }

 private:
  std::unique_ptr<detail::FormData> data_;
};

// Every form that is loaded, in the order they were loaded.
std::vector<Form*> LoadedForms();
// The form whose window is active, nullptr when none is.
Form* ActiveForm();

// The hourglass over a form (and its controls) while long work runs.
void SetBusyCursor(Form& form, bool busy);

}  // namespace platform
