/*
 * Lays out and runs the shared body of the modeless geometry dialogs: rows of input boxes,
 * function, compensation and tooling groups, and the Ok and Cancel buttons. A dialog is built
 * once, row by row downwards, with handlers wired as each control is added; after that, opening it
 * fills the rows before the form is shown, and unloading it hands the command back to the session.
 * Typed numbers are relative to the datum, or to a reference point when Inc is ticked, and are
 * turned into millimetres here. An Ok runs as checkpoint, store, finish, in that order. A failed
 * write sets a flag that turns the remaining store steps into no-ops until the finish step handles
 * it and leaves the dialog open.
 */
#include "input/InputFrame.h"

#include <algorithm>

#include <cmath>
#include <cstdlib>
#include <utility>

#include "canvas/CommandKeys.h"
#include "canvas_core/EntityText.h"
#include "canvas_core/RecordHelpers.h"
#include "canvas_core/RecordMoves.h"
#include "canvas_core/StatusBar.h"
#include "canvas/Unbuilt.h"
#include "core/EntityUpdate.h"
#include "core/Expression.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Keys.h"
#include "render/SheetFurniture.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/DialogPlaces.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetKeys.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/Undo.h"

// Hooks that other subsystems fill. The code here tests a hook before calling it and has a way on
// when it is empty.
InputLinkSet InputLinks;

namespace {

const StateRegistration kInputLinks("InputLinks", kStateLayerSubsystems, [] { InputLinks.Reset(); });

// The frames that exist, open or not; the list does not own them. It is a function static so that
// it is there for the first frame built, even one built during static initialisation, and it
// outlives a frame with static storage because it is complete before that frame's constructor
// ends.
std::vector<InputFrame*>& Frames() {
  static std::vector<InputFrame*> frames;
  return frames;
}

const StateRegistration kOpenInputDialogs("open input dialogs", kStateLayerSubsystems,
                                          [] { CloseInputDialogsQuietly(); });

constexpr double kMmPerInch = 25.4;
constexpr std::int16_t kRelativeToDatum = -1;

// The design grid, in twips.
constexpr int kMargin = 120;
// The columns follow from each other: a box ends at 1500 + 1215 = 2715, 75 before the Inc column,
// the panel is 2790 + 735 + 120 = 3645 wide and a group inside its margins 3405. A row is 315 high
// in a step of 405, which leaves 90 between rows.
constexpr int kPromptWidth = 1335;
constexpr int kBoxLeft = 1500;
constexpr int kBoxWidth = 1215;
constexpr int kIncLeft = 2790;
constexpr int kIncWidth = 735;
constexpr int kRowHeight = 315;
constexpr int kRowStep = 405;
constexpr int kPanelWidth = kIncLeft + kIncWidth + kMargin;
constexpr int kGroupWidth = kPanelWidth - 2 * kMargin;

// One flag shared by all dialogs, non-zero while code rather than the user is changing controls.
bool EventsSuppressed() { return HelperFlags.EventsSuppressed != 0; }

}  // namespace

InputFrame::InputFrame(EditSession& s, const std::string& formName, const std::string& caption)
    : s_(s), form_(formName) {
  form_.SetCaption(caption);
  // Parent of the rows and groups. It stays hidden until Activate, so the controls are not seen
  // while they are being filled.
  background_ = &form_.Add<platform::Panel>("Background");
  background_->SetBevel(0);
  background_->SetVisible(false);
  form_.LoadEvent = [this] { CommonLoad(); };
  form_.UnloadEvent = [this](int&) {
    // The controls go back to their design after this; their handlers must
    // not take that for the user's doing.
    closing_ = true;
    // A quiet close skips the whole common ending: no place is stored, the session's command state
    // stays as it is and EndInput is not called.
    if (!quiet_) CommonUnload();
  };
  Frames().push_back(this);
}

// Without this the quiet close would walk over a pointer to a destroyed frame.
InputFrame::~InputFrame() { std::erase(Frames(), this); }

// Unloads the open dialogs when the program state is reset, without letting them act on the
// session. Since CommonUnload is skipped, activated_ has to be cleared here.
void CloseInputDialogsQuietly() {
  for (InputFrame* frame : Frames()) {
    if (!frame->form_.Loaded()) continue;
    frame->quiet_ = true;
    frame->form_.Unload();
    frame->quiet_ = false;
    frame->activated_ = false;
  }
}

// ---------------------------------------------------------------- design

platform::Label& InputFrame::AddPrompt(int index, const std::string& prompt) {
  // Places the label of the row at top_ but does not move top_ on; the caller does that once the
  // row's box stands beside it.
  auto& label = background_->Add<platform::Label>("Prompt", index);
  label.Move(kMargin, top_ + 30, kPromptWidth, kRowHeight - 30);
  label.SetCaption(prompt);
  return label;
}

// Adds a row for a position on an axis, with its Inc box. The index is the key by which the other
// methods find the row, and step is the command step the session gets when the row takes the
// focus. What is returned is the control, not the Box, because boxes_ may move its elements when
// the next row is added.
platform::TextBox& InputFrame::AddCoordinate(int index, const std::string& prompt, Axis axis, int step) {
  Box box;
  box.index = index;
  box.axis = axis;
  box.step = step;
  box.prompt = &AddPrompt(index, prompt);
  box.text = &background_->Add<platform::TextBox>("InptBox", index);
  box.text->Move(kBoxLeft, top_, kBoxWidth, kRowHeight);
  box.inc = &background_->Add<platform::CheckBox>("IncCheck", index);
  box.inc->Move(kIncLeft, top_ + 30, kIncWidth, kRowHeight - 30);
  box.inc->SetCaption("Inc");
  top_ += kRowStep;
  boxes_.push_back(box);
  Wire(boxes_.back());
  return *boxes_.back().text;
}

// Adds a row for a plain value: no axis is set and there is no Inc box. With paste false the box
// gets no KeyUp handler, so sheet values are not inserted into it.
platform::TextBox& InputFrame::AddValueBox(int index, const std::string& prompt, int step, bool paste) {
  Box box;
  box.index = index;
  box.step = step;
  box.paste = paste;
  box.prompt = &AddPrompt(index, prompt);
  box.text = &background_->Add<platform::TextBox>("InptBox", index);
  box.text->Move(kBoxLeft, top_, kBoxWidth, kRowHeight);
  top_ += kRowStep;
  boxes_.push_back(box);
  Wire(boxes_.back());
  return *boxes_.back().text;
}

// The text box is added without a control index here; promptIndex still serves as the row's key
// for Text, Value and the rest.
platform::TextBox& InputFrame::AddSingleBox(const std::string& prompt, int promptIndex, int step) {
  Box box;
  box.index = promptIndex;
  box.step = step;
  box.prompt = &AddPrompt(promptIndex, prompt);
  box.text = &background_->Add<platform::TextBox>("InptBox");
  box.text->Move(kBoxLeft, top_, kBoxWidth, kRowHeight);
  top_ += kRowStep;
  boxes_.push_back(box);
  Wire(boxes_.back());
  return *boxes_.back().text;
}

// The row is found by promptIndex; comboIndex only tells the combo controls apart on the form.
platform::ComboBox& InputFrame::AddAngleCombo(int promptIndex, const std::string& prompt, int step, int comboIndex) {
  Box box;
  box.index = promptIndex;
  box.step = step;
  box.paste = false;
  box.prompt = &AddPrompt(promptIndex, prompt);
  box.combo = &background_->Add<platform::ComboBox>("AngleCombo", comboIndex);
  box.combo->SetEditable(true);
  box.combo->Move(kBoxLeft, top_, kBoxWidth, kRowHeight);
  top_ += kRowStep;
  boxes_.push_back(box);
  Wire(boxes_.back());
  return *boxes_.back().combo;
}

// Gives an existing row an Inc box afterwards. Wire has already run for that row while its inc was
// null, so the handlers are attached here, and they use boxIndex, the row's key, not the check
// box's own index. When there is no such row the box is placed at top_ and gets no handlers. top_
// does not move in either case.
platform::CheckBox& InputFrame::AddIncBeside(int index, int boxIndex) {
  Box* box = Find(boxIndex);
  auto& inc = background_->Add<platform::CheckBox>("IncCheck", index);
  const int top = box != nullptr && box->text != nullptr ? box->text->Top() : top_;
  inc.Move(kIncLeft, top + 30, kIncWidth, kRowHeight - 30);
  inc.SetCaption("Inc");
  if (box != nullptr) {
    box->inc = &inc;
    inc.Click = [this, boxIndex] {
      if (!EventsSuppressed() && !closing_) IncClicked(boxIndex);
    };
    const int step = box->step;
    inc.GotFocus = [this, step] {
      if (step != kNoStep) s_.CommandStep = static_cast<std::int16_t>(step);
    };
    WireKeys(inc);
  }
  return inc;
}

platform::CheckBox& InputFrame::AddCheckBox(const std::string& name, const std::string& caption, int index) {
  auto& box = background_->Add<platform::CheckBox>(name, index);
  box.Move(kMargin, top_ + 30, kGroupWidth, kRowHeight - 30);
  box.SetCaption(caption);
  top_ += kRowStep;
  return box;
}

// Adds the None, Stop, Dwell and Chute choice with its time box. With forceCheck the two controls
// keep in step: clearing Force Move selects None, and choosing a function ticks Force Move again
// (FunctionClicked). This does not loop, because None leaves Force Move alone and a ticked Force
// Move leaves the function alone.
platform::Frame& InputFrame::AddFunctionFrame(bool forceCheck) {
  if (forceCheck) {
    auto& force = AddCheckBox("ForceCheck", "Force Move :");
    force.Click = [this, &force] {
      if (!closing_ && force.Value() == 0) SelectFunction(0);
    };
  }
  auto& frame = background_->Add<platform::Frame>("FunctionFrame");
  frame.Move(kMargin, top_, kGroupWidth, 1365);
  auto& title = frame.Add<platform::Label>("FunctionLabel", 0);
  title.Move(90, 0, 2000, 255);
  title.SetCaption(" Machine Function ");
  auto& names = frame.Add<platform::Label>("FunctionLabel", 1);
  names.Move(240, 330, kGroupWidth - 300, 255);
  names.SetCaption("None      Stop      Dwell      Chute");
  for (int option = 0; option <= 3; ++option) {
    auto& button = frame.Add<platform::OptionButton>("FuncOption", option);
    button.Move(330 + option * 765, 630, 300, 255);
    button.Click = [this, option] {
      if (!closing_) FunctionClicked(option);
    };
    WireKeys(button);
  }
  auto& prompt = frame.Add<platform::Label>("FunctionLabel", 2);
  prompt.Move(120, 990, 2100, 255);
  prompt.SetCaption("Dwell / Chute Time (s) :");
  auto& time = frame.Add<platform::TextBox>("FunctionBox");
  time.Move(2280, 960, 900, kRowHeight);
  time.SetEnabled(false);
  time.KeyPress = [&time](int& key) {
    // Escape passes unfiltered so that it still reaches the Cancel button.
    if (key == platform::KeyEscape) return;
    HelperFlags.KeyFilterMode = kFieldUnsigned;
    key = core::FilterKey(static_cast<std::int16_t>(key), kFieldUnsigned, core::Trim(time.Text()), time.SelLength());
  };
  time.GotFocus = [&time] {
    if (!time.Text().empty()) {
      time.SetSelStart(0);
      time.SetSelLength(static_cast<int>(time.Text().size()));
    }
  };
  WireKeys(time);
  top_ += 1365 + 90;
  return frame;
}

// The option numbers are the same in both variants, so CompensationSide and SelectCompensation
// serve either: 1 is Left or Inside, 2 is Right or Outside.
platform::Frame& InputFrame::AddCompFrame(bool cutOut) {
  auto& frame = background_->Add<platform::Frame>("CompFrame");
  frame.Move(kMargin, top_, kGroupWidth, 690);
  auto& title = frame.Add<platform::Label>("CompLabel");
  title.Move(90, 0, 2000, 255);
  title.SetCaption(" Compensation");
  static const char* kCaptions[] = {"None", "Left", "Right"};
  static const char* kCutOutCaptions[] = {"None", "Inside", "Outside"};
  for (int option = 0; option <= 2; ++option) {
    auto& button = frame.Add<platform::OptionButton>("CompOption", option);
    // A cut-out is inside or outside: its hidden "None" leaves the room
    // to the other two.
    const int slot = cutOut ? (option == 0 ? 0 : option - 1) : option;
    // Option 2 of a cut-out is in slot 1 and stands at 120 + 1500 = 1620; in the ordinary frame it
    // is in slot 2 at 120 + 2 * 1080 = 2280.
    button.Move(120 + slot * (cutOut ? 1500 : 1080), 330, 1000, 255);
    button.SetCaption((cutOut ? kCutOutCaptions : kCaptions)[option]);
    if (cutOut && option == 0) button.SetVisible(false);
    WireKeys(button);
  }
  top_ += 690 + 90;
  return frame;
}

// Adds the Tooling button, its Active box and the tool label. The kind is kept for the tooling
// dialog that the button opens, and unloading a dialog with this panel rebuilds the tools in use.
// One label has no index, two have the indexes 1 and 2; SetToolLabel relies on that difference.
platform::Panel& InputFrame::AddToolingPanel(ProfileKind kind, int labels) {
  toolingKind_ = kind;
  rebuildToolsOnUnload_ = true;
  auto& panel = background_->Add<platform::Panel>("ToolingPanel");
  panel.Move(kMargin, top_, kGroupWidth, 780);
  panel.SetBevel(2);
  auto& button = panel.Add<platform::CommandButton>("ToolingBttn");
  button.Move(120, 60, 1095, 345);
  button.SetCaption("Tooling");
  button.Click = [this] { ToolingButton(); };
  WireKeys(button);
  auto& check = panel.Add<platform::CheckBox>("ToolingCheck");
  check.Move(1350, 90, 1000, 255);
  check.SetCaption("Active");
  WireKeys(check);
  // The "Active" rule runs when the user toggles the box (a click, or Space
  // released without Alt); the platform raises Click once the box has its
  // new state. Any other key released on it beeps.
  check.Click = [this] {
    // settingCheck_ is set while SetToolingActive changes the box, so that the program's own
    // change does not clear the entity's tooling.
    if (!settingCheck_ && !closing_ && !EventsSuppressed()) ToolingCheckReleased();
  };
  check.KeyUp = [](int& key, int shift) {
    const bool alt = (shift & platform::AltMask) != 0 && (shift & platform::CtrlMask) == 0;
    // Keys with codes below 32 stay silent. Space beeps too when Alt is held, unless Ctrl is held
    // with it.
    if (key >= 32 && (key != platform::KeySpace || alt)) platform::Beep();
  };
  if (labels < 2) {
    auto& label = panel.Add<platform::Label>("ToolingLabel");
    label.Move(120, 465, kGroupWidth - 240, 255);
    label.SetCaption("Tool");
    top_ += 780 + 90;
    return panel;
  }
  panel.Move(kMargin, top_, kGroupWidth, 1080);
  for (int index = 1; index <= 2; ++index) {
    auto& label = panel.Add<platform::Label>("ToolingLabel", index);
    label.Move(120, 465 + (index - 1) * 300, kGroupWidth - 240, 255);
    label.SetCaption(index == 1 ? "Tool 1" : "Tool 2");
  }
  top_ += 1080 + 90;
  return panel;
}

// Must come after the last row or group: it sizes the background and the form from top_, so
// anything added later would lie below the visible area.
void InputFrame::AddButtons() {
  auto& panel = background_->Add<platform::Panel>("ButtonPanel");
  panel.Move(kMargin, top_, kGroupWidth, 495);
  panel.SetBevel(0);
  auto& ok = panel.Add<platform::CommandButton>("InptOk");
  ok.Move(240, 60, 1095, 375);
  ok.SetCaption("Ok");
  ok.Click = [this] {
    // Finish sets this flag again when it ends a failed Ok. okFailed_ is tested with it below for
    // an Ok that stopped without reaching Finish.
    failedOkSaid_ = false;
    Ok();
    // A failed Ok leaves the dialog open with what was typed. The drawing
    // taken back to its checkpoint shows the window's menus as they stand
    // after a command; under the open dialog they stay disabled, as a
    // refused Ok leaves them, so that no second command starts over it.
    if ((okFailed_ || failedOkSaid_) && form_.Loaded()) SessionDisableMenus(s_);
  };
  WireKeys(ok);
  auto& cancel = panel.Add<platform::CommandButton>("InptCncl");
  cancel.Move(kGroupWidth - 240 - 1095, 60, 1095, 375);
  cancel.SetCaption("Cancel");
  cancel.Click = [this] { PressCancel(); };
  WireKeys(cancel);
  top_ += 495 + kMargin;
  background_->Move(0, 0, kPanelWidth, top_);
  form_.SetClientSize(kPanelWidth, top_);
}

// ------------------------------------------------------------ the handlers

void InputFrame::WireKeys(platform::Control& control) {
  // The key is passed on as a copy, so the control still receives it unchanged. viewKeys_ is read
  // at each key press and may be set after the controls are wired.
  control.KeyDown = [this](int& key, int shift) {
    HandleStepSnapKeys(s_, static_cast<std::int16_t>(key), static_cast<std::int16_t>(shift));
    if (viewKeys_) HandleViewKeys(s_, static_cast<std::int16_t>(key), static_cast<std::int16_t>(shift));
  };
}

// Attaches the handlers of a row. They capture copies of the index, step, kind and control
// pointers, never the Box itself: the reference would dangle as soon as boxes_ grows for the next
// row.
void InputFrame::Wire(Box& box) {
  const int index = box.index;
  const int step = box.step;

  auto setStep = [this, step] {
    if (step != kNoStep) s_.CommandStep = static_cast<std::int16_t>(step);
  };
  if (box.text != nullptr) {
    platform::TextBox* text = box.text;
    const std::int16_t kind = box.kind;
    text->KeyPress = [text, kind](int& key) {
      if (key == platform::KeyEscape) return;  // the cancel button's key
      HelperFlags.KeyFilterMode = kind;
      key = core::FilterKey(static_cast<std::int16_t>(key), kind, core::Trim(text->Text()), text->SelLength());
    };
    WireKeys(*text);
    if (box.paste) text->KeyUp = [this, text](int& key, int shift) { InsertSheetValue(*text, key, shift, s_.Window); };
    // Selects the whole text on entry, so that typing replaces the old value.
    text->GotFocus = [text, setStep] {
      if (!text->Text().empty()) {
        text->SetSelStart(0);
        text->SetSelLength(static_cast<int>(text->Text().size()));
      }
      setStep();
    };
  }
  if (box.combo != nullptr) {
    platform::ComboBox* combo = box.combo;
    combo->KeyPress = [combo](int& key) {
      if (key == platform::KeyEscape) return;
      HelperFlags.KeyFilterMode = kFieldExpression;
      key = core::FilterKey(static_cast<std::int16_t>(key), kFieldExpression, core::Trim(combo->Text()), 0);
    };
    WireKeys(*combo);
    combo->GotFocus = setStep;
  }
  if (box.inc != nullptr) {
    box.inc->Click = [this, index] {
      if (!EventsSuppressed() && !closing_) IncClicked(index);
    };
    box.inc->GotFocus = setStep;
    WireKeys(*box.inc);
  }
}

// Any function but None implies a forced move. The time box is open only for Dwell and Chute, the
// two functions that carry a time.
void InputFrame::FunctionClicked(int option) {
  auto* force = form_.Get<platform::CheckBox>("ForceCheck");
  if (force != nullptr && option >= 1) force->SetValue(1);
  auto* time = form_.Get<platform::TextBox>("FunctionBox");
  if (time == nullptr) return;
  if (option == 2 || option == 3) {
    time->SetEnabled(true);
    if (time->Visible()) time->SetFocus();
  } else {
    time->SetEnabled(false);
  }
}

// Rewrites the number after Inc has changed so that it still names the same position. With the
// datum at 100, the reference at 250 and 200 in the box, the position is 300 mm: ticking gives 200
// + (100 - 250) = 50, and unticking gives 50 + (250 - 100) = 200. The datum and reference are in
// millimetres, so in inch mode their difference is divided by 25.4 before it is added.
void InputFrame::IncClicked(int index) {
  const Box* box = Find(index);
  if (box == nullptr) return;
  const double v = Value(index);
  const double d = Datum(box->axis);
  const double r = IncReference(index);
  const double unit = Inch() ? kMmPerInch : 1.0;
  const double changed = IncChecked(index) ? v + (d - r) / unit : v + (r - d) / unit;
  SetText(index, core::FormatValue(core::RoundTo(changed, Inch() ? 4 : 3), -1));
  FocusBox(index);
}

// The point that Inc counts from, here the session's current point on the row's axis. It has to be
// the same point that the dialog passes to Coordinate, or toggling Inc would shift the position.
double InputFrame::IncReference(int index) { return Current(AxisOf(index)); }

// A false result with an empty warning makes the Tooling button do nothing, without a message.
bool InputFrame::ProvisionalProfile(std::string& warning) {
  warning.clear();
  return false;
}

// Opens the tooling dialog for the profile being typed. ProvisionalProfile comes first because the
// code after it works on Command.CurrentEntity, which has to hold that profile by then.
void InputFrame::ToolingButton() {
  std::string warning;
  if (!ProvisionalProfile(warning)) {
    if (!warning.empty()) Warn(warning);
    return;
  }
  core::EntityRecord& e = Command.CurrentEntity;
  // Set to -1 only while the entity has no tooling yet, and put back to 0 as soon as the tooling
  // dialog is done.
  s_.ApplyFlag = e.Tool.Tooled == 0 ? -1 : 0;
  bool accepted = false;
  if (InputLinks.ShowProfileTooling) {
    accepted = InputLinks.ShowProfileTooling(s_, toolingKind_);
  } else {
    const bool tooling = s_.Window == CanvasWindow::Tooling;
    ReachUnbuilt(toolingKind_ == ProfileKind::Line ? (tooling ? "ITLineTol" : "LineTol")
                                                   : (tooling ? "ITArcTol" : "ArcTol"));
  }
  s_.ApplyFlag = 0;
  // An accepted tooling makes the entity "Active" (the tooling dialog's Ok
  // checks this dialog's box).
  if (accepted) SetToolingActive(true);
  // The entity has the last word: without a tool letter, or with Tooled other than -1, the Active
  // box is cleared even after an accepted dialog. When a tool is there but the dialog was not
  // accepted, the label is shown and the box stays as it was.
  if (!(e.Tool.Letter == " ") && e.Tool.Tooled == -1) {
    SetToolLabel(ToolText(e.Tool));
  } else {
    SetToolingActive(false);
    SetToolLabel("");
  }
  if (auto* ok = form_.Get<platform::CommandButton>("InptOk")) ok->SetFocus();
}

void InputFrame::ToolingCheckReleased() {
  core::EntityRecord& e = Command.CurrentEntity;
  // Active cannot stay ticked without a tool letter. The tick is taken back first, so the test
  // below then also clears the tooling block and the label.
  if (ToolingActive() && e.Tool.Letter == " ") SetToolingActive(false);
  if (!ToolingActive()) {
    core::ClearToolingBlock(e.Tool);
    SetToolLabel("");
  }
}

// -------------------------------------------------- open, load and unload

void InputFrame::Open() {
  // An open dialog is only brought to the front; what was typed into it stays.
  if (form_.Loaded()) {
    form_.Show();
    form_.BringToFront();
    return;
  }
  activated_ = false;
  OrderTabs();
  // Loading runs CommonLoad, so the rows have their starting values before the form is shown.
  form_.Load();
  // A dialog opens over the window it was opened from; the first one that
  // opens gives its place to the ones after it.
  platform::Form* owner = platform::ActiveForm();
  form_.Show(owner != &form_ ? owner : nullptr);
  if (!DialogPlaceStored()) StoreDialogPlace(form_);
  Activate();
}

void InputFrame::OrderTabs() {
  // Tab runs from box to box; the Inc boxes come after the dialog's other
  // controls, so a value typed after Tab lands in the next box.
  int last = 0;
  // With a highest tab index of 20, the Inc box of row 3 gets 20 + 1 + 3 = 24. The maximum is
  // taken anew at each opening, so the Inc boxes stay behind the others and keep their order by
  // row index.
  for (const platform::Control* c : form_.Controls()) last = std::max(last, c->TabIndex());
  for (const Box& box : boxes_)
    if (box.inc != nullptr) box.inc->SetTabIndex(last + 1 + box.index);
}

void InputFrame::CommonLoad() {
  closing_ = false;
  // A dialog with code 0 keeps the command code that its opener has set.
  if (commandCode_ != 0) s_.CommandCode = commandCode_;
  s_.SavedCommandCode = 0;
  // Clearing the Inc boxes and filling the rows raises their events; without the flag IncClicked
  // would convert the numbers and move the focus.
  HelperFlags.EventsSuppressed = -1;
  for (const Box& box : boxes_)
    if (box.inc != nullptr) box.inc->SetValue(0);
  Loaded();
  HelperFlags.EventsSuppressed = 0;
  MoveToDialogPlace(form_);
}

// Runs once for each opening, after the form is shown. It gives Enter to Ok and Escape to Cancel
// and makes the rows visible before the dialog's own Activated step.
void InputFrame::Activate() {
  if (activated_) return;
  activated_ = true;
  if (auto* ok = form_.Get<platform::CommandButton>("InptOk")) ok->SetDefault(true);
  if (auto* cancel = form_.Get<platform::CommandButton>("InptCncl")) cancel->SetCancel(true);
  background_->SetVisible(true);
  HelperFlags.EventsSuppressed = -1;
  Activated();
  HelperFlags.EventsSuppressed = 0;
}

void InputFrame::CommonUnload() {
  // A dialog that answers true has dealt with its ending itself, and nothing of the common ending
  // follows.
  if (OwnUnload()) {
    activated_ = false;
    return;
  }
  if (rebuildToolsOnUnload_ && InputLinks.RebuildToolsInUse) InputLinks.RebuildToolsInUse();
  StoreDialogPlace(form_);
  // The dialog's own step comes before the session fields are cleared, so it can still read the
  // command code and the picked entity.
  Unloading();
  s_.CommandStep = 0;
  HideSnapMarkers(s_.Window);
  activated_ = false;
  // Holds for one unload only: the command code and the edit state survive this closing, and
  // EndInput is not called.
  if (keepCommandOnUnload_) {
    keepCommandOnUnload_ = false;
    return;
  }
  s_.CommandCode = 0;
  s_.SavedCommandCode = 0;
  s_.EditingExisting = 0;
  s_.PickedEntity = 0;
  // Only the main window shows the sheet's limits and clamps, so they are scanned and redrawn for
  // it alone.
  if (MainWindow() && scanSheetOnUnload_) {
    ScanSheetTo(s_.RecordCount);
    DrawLimits(SheetScan.RepositionOffset, -1);
    DrawClamps(-999, SheetScan.RepositionOffset, -1);
  }
  activated_ = false;
  EndInput(s_);
}

void InputFrame::PressOk() {
  // Goes through the button, so an Ok from code gets the same handling of a failure as a click.
  if (auto* ok = form_.Get<platform::CommandButton>("InptOk")) ok->Press();
}

void InputFrame::PressCancel() {
  // A cancelled edit draws the entity again as it was when picked.
  if (Editing()) SessionDrawEntity(s_, s_.PickedEntity, s_.PickedCopy, 1);
  form_.Unload();
}

// -------------------------------------------------------------- the boxes

InputFrame::Box* InputFrame::Find(int index) {
  // Returns the first row with the index, or nullptr. Use the pointer at once: adding another row
  // may invalidate it.
  for (Box& box : boxes_)
    if (box.index == index) return &box;
  return nullptr;
}

const InputFrame::Box* InputFrame::Find(int index) const {
  for (const Box& box : boxes_)
    if (box.index == index) return &box;
  return nullptr;
}

std::string InputFrame::Text(int index) const {
  const Box* box = Find(index);
  if (box == nullptr) return "";
  return box->text != nullptr ? box->text->Text() : box->combo != nullptr ? box->combo->Text() : "";
}

void InputFrame::SetText(int index, const std::string& text) {
  Box* box = Find(index);
  if (box == nullptr) return;
  if (box->text != nullptr) box->text->SetText(text);
  if (box->combo != nullptr) box->combo->SetText(text);
}

bool InputFrame::IncChecked(int index) const {
  const Box* box = Find(index);
  return box != nullptr && box->inc != nullptr && box->inc->Value() != 0;
}

void InputFrame::SetInc(int index, bool checked) {
  Box* box = Find(index);
  if (box != nullptr && box->inc != nullptr) box->inc->SetValue(checked ? 1 : 0);
}

void InputFrame::FocusBox(int index) {
  Box* box = Find(index);
  if (box == nullptr) return;
  if (box->text != nullptr) box->text->SetFocus();
  if (box->combo != nullptr) box->combo->SetFocus();
}

// Boxes accept expressions; text that cannot be evaluated counts as 0.
double InputFrame::Value(int index) const { return core::EvaluateExpression(Text(index)).value_or(0.0); }

// The typed length in millimetres: 2 in inch mode gives 50.8.
double InputFrame::Length(int index) const { return Value(index) * (Inch() ? kMmPerInch : 1.0); }

// The position in drawing millimetres. In inch mode, 2 with the datum at 100 gives 50.8 + 100 =
// 150.8; with Inc ticked and a reference of 250 it gives 300.8, and the datum plays no part.
double InputFrame::Coordinate(int index, double reference) const {
  return Length(index) + (IncChecked(index) ? reference : Datum(AxisOf(index)));
}

bool InputFrame::Inch() const { return Machine.InchUnits != 0; }

// Rounds to 4 decimals in inches and 3 in millimetres, the same precision that IncClicked uses.
std::string InputFrame::LengthText(double mm) const {
  return core::FormatValue(Inch() ? core::RoundTo(mm / kMmPerInch, 4) : core::RoundTo(mm, 3), -1);
}

std::string InputFrame::AngleText(double degrees) { return core::FormatValue(core::RoundTo(degrees, 3), -1); }

// The reverse of Coordinate for a row without Inc. With Inc ticked the row shows no offset,
// whatever position is passed.
void InputFrame::ShowCoordinate(int index, double mm) {
  SetText(index, IncChecked(index) ? "0" : LengthText(mm - Datum(AxisOf(index))));
}

// A row without an axis has the datum 0, so its Coordinate is just its length.
double InputFrame::Datum(Axis axis) const {
  return axis == Axis::X ? s_.DatumOffsetX : axis == Axis::Y ? s_.DatumOffsetY : 0.0;
}

double InputFrame::Current(Axis axis) const {
  return axis == Axis::X ? s_.CurrentX : axis == Axis::Y ? s_.CurrentY : 0.0;
}

Axis InputFrame::AxisOf(int index) const {
  const Box* box = Find(index);
  return box != nullptr ? box->axis : Axis::None;
}

// ------------------------------------------- function, compensation, tool

int InputFrame::FunctionOption() const {
  for (int option = 0; option <= 3; ++option) {
    auto* button = form_.Get<platform::OptionButton>("FuncOption", option);
    if (button != nullptr && button->Value()) return option;
  }
  return 0;
}

void InputFrame::SelectFunction(int option) {
  if (option < 0 || option > 3) option = 0;
  if (auto* button = form_.Get<platform::OptionButton>("FuncOption", option)) button->SetValue(true);
}

// The sign is dropped and the time rounded to 3 decimals, so -1.5 counts as 1.5. Without a
// function frame it is 0.
double InputFrame::FunctionTimeValue() const {
  auto* time = form_.Get<platform::TextBox>("FunctionBox");
  if (time == nullptr) return 0.0;
  return std::abs(core::RoundTo(core::EvaluateExpression(time->Text()).value_or(0.0), 3));
}

void InputFrame::SetFunctionTime(double seconds) {
  if (auto* time = form_.Get<platform::TextBox>("FunctionBox"))
    time->SetText(core::FormatValue(core::RoundTo(seconds, 2), -1));
}

// Both fields are cleared first, so a record being edited does not keep the function it had
// before. The times used are also remembered in Command.LastFunctionValue.
void InputFrame::FillFunction(core::EntityRecord& record) const {
  const double t = FunctionTimeValue();
  record.MachFunction = 0;
  record.FunctionTime = 0.0f;
  switch (FunctionOption()) {
    case 1:
      record.MachFunction = 1;
      break;
    case 2:
      // A dwell of no time is no machine function.
      if (t > 0.0) {
        record.MachFunction = 2;
        record.FunctionTime = static_cast<float>(t);
        Command.LastFunctionValue = t;
      }
      break;
    case 3:
      // Unlike a dwell, a chute is kept with a time of 0.
      record.MachFunction = 3;
      record.FunctionTime = static_cast<float>(t);
      Command.LastFunctionValue = t;
      break;
    default:
      break;
  }
}

// Gives -1 for Left or Inside, 1 for Right or Outside and 0 for neither, also when the dialog has
// no compensation frame. SelectCompensation is the reverse.
std::int16_t InputFrame::CompensationSide() const {
  auto selected = [this](int option) {
    auto* button = form_.Get<platform::OptionButton>("CompOption", option);
    return button != nullptr && button->Value();
  };
  if (selected(1)) return -1;
  if (selected(2)) return 1;
  return 0;
}

void InputFrame::SelectCompensation(std::int16_t side) {
  const int option = side < 0 ? 1 : side > 0 ? 2 : 0;
  if (auto* button = form_.Get<platform::OptionButton>("CompOption", option)) button->SetValue(true);
}

bool InputFrame::ToolingActive() const {
  auto* check = form_.Get<platform::CheckBox>("ToolingCheck");
  return check != nullptr && check->Value() != 0;
}

void InputFrame::SetToolingActive(bool on) {
  settingCheck_ = true;
  if (auto* check = form_.Get<platform::CheckBox>("ToolingCheck")) check->SetValue(on ? 1 : 0);
  settingCheck_ = false;
}

// A dialog with one tool has the label without an index; where there are two, the text goes to the
// first.
void InputFrame::SetToolLabel(const std::string& text) {
  if (auto* label = form_.Get<platform::Label>("ToolingLabel")) label->SetCaption(text);
  else SetToolLabel(1, text);
}

void InputFrame::SetToolLabel(int index, const std::string& text) {
  if (auto* label = form_.Get<platform::Label>("ToolingLabel", index)) label->SetCaption(text);
}

// Shows the entity's tool when its letter is U or its station is in use; otherwise the Active box
// and the label are left alone.
void InputFrame::ShowEntityTool() {
  const core::ToolingBlock& tool = Command.CurrentEntity.Tool;
  if (tool.Tooled == 0) return;
  const int station = tool.StationNumber;
  // Station 0 is not accepted and the upper bound is exclusive: a table of 21 entries allows 1 to
  // 20.
  const bool onStation = station >= 1 && station < static_cast<int>(Stations.StationTable.size()) &&
                         Stations.StationTable[static_cast<std::size_t>(station)].StationType > 0;
  if (tool.Letter == "U" || onStation) {
    SetToolingActive(true);
    SetToolLabel(ToolText(tool));
  }
}

// --------------------------------------------------------------- Ok steps

void InputFrame::Warn(const std::string& text) {
  platform::Beep();
  platform::MsgBox(text, platform::MsgOkOnly | platform::MsgWarning, "Strovane");
}

void InputFrame::Checkpoint() {
  // Without its undo checkpoint the change is not made: it could not be
  // taken back.
  SaveUndoState(s_, -1);
  // Starts the failure state of an Ok afresh, so this must come before the first store. After a
  // failed checkpoint the store steps return without writing, and the dialog can run through to
  // Finish without testing each one.
  okFailed_ = !workfiles::LastSaveSucceeded();
  checkpointTaken_ = !okFailed_;
}

// Returns the number of the new record, which is the new record count, or 0 when nothing was
// stored.
std::int32_t InputFrame::AppendAndDraw(const core::EntityRecord& record) {
  if (okFailed_) return 0;
  if (!AppendSessionRecord(s_, record)) {
    okFailed_ = true;
    Warn("Disk Error !");
    return 0;
  }
  DrawStored(s_.RecordCount, nullptr, &record);
  return s_.RecordCount;
}

// Puts a pierce punch just before the record numbered at and returns that record's number
// afterwards. An earlier punch (its number, 0 for none) is overwritten in place and nothing
// shifts. A new one is appended and moved: with 10 records and at 6, it is stored as 11 and moved
// to 6, the old record 6 becomes 7, and 7 is returned.
std::int32_t InputFrame::PlacePiercePunch(std::int32_t at, std::int32_t earlier, const core::EntityRecord& punch) {
  if (okFailed_) return at;
  if (earlier != 0) {
    core::EntityRecord old;
    core::ClearEntity(old);
    // Read before the overwrite, because DrawStored needs the old record to take it off the
    // screen.
    ReadWindowRecord(s_.Window, earlier, old);
    if (!WriteWindowRecord(s_.Window, earlier, punch)) return DiskErrorAt(at);
    DrawStored(earlier, &old, &punch);
    return at;
  }
  if (!AppendSessionRecord(s_, punch) || !MoveRecord(s_, s_.RecordCount, at)) return DiskErrorAt(at);
  DrawStored(at, nullptr, &punch);
  return at + 1;
}

std::int32_t InputFrame::RemovePiercePunch(std::int32_t at, std::int32_t earlier) {
  // Record 1 is the header and is never removed. The punch must stand before at, since the result
  // counts on that record moving down by one.
  if (okFailed_ || earlier < 2 || earlier >= at) return at;
  core::EntityRecord old;
  core::ClearEntity(old);
  ReadWindowRecord(s_.Window, earlier, old);
  // To the end of the drawing, where the count leaves it out, and out of
  // the work file: nothing stands past the drawing's last record.
  if (!MoveRecord(s_, earlier, s_.RecordCount + 1)) return DiskErrorAt(at);
  DrawStored(earlier, &old, nullptr);
  // The count drops before the file is cut to it, and the header's count follows last. With 11
  // records, the punch at 6 and its profile at 7, the file ends with 10 records and 6 is returned.
  // From here on the profile has already moved, so a failure returns at - 1 too.
  s_.RecordCount--;
  if (!WorkFileOf(s_).Truncate(s_.RecordCount)) return DiskErrorAt(at - 1);
  s_.StoredRecordCount = s_.RecordCount;
  core::EntityRecord header;
  core::ClearEntity(header);
  if (ReadWindowRecord(s_.Window, 1, header)) {
    header.RecordCount = s_.StoredRecordCount;
    if (!WriteWindowRecord(s_.Window, 1, header)) return DiskErrorAt(at - 1);
  }
  return at - 1;
}

// Marks the Ok as failed and hands back the position, so that a caller can report and return in
// one statement.
std::int32_t InputFrame::DiskErrorAt(std::int32_t at) {
  okFailed_ = true;
  Warn("Disk Error !");
  return at;
}

// Writes over the picked record when editing and appends otherwise. Returns the record's number,
// or 0 on failure.
std::int32_t InputFrame::Store(core::EntityRecord& record) {
  if (okFailed_) return 0;
  if (!Editing()) return AppendAndDraw(record);
  if (MainWindow()) Drawing.DrawingSaved = 0;
  // The mark belongs to the stored entity and not to the dialog's input, so it is carried over
  // from the picked copy.
  record.MarkFlag = s_.PickedCopy.MarkFlag;
  if (!WriteWindowRecord(s_.Window, s_.PickedEntity, record)) {
    okFailed_ = true;
    Warn("Disk Error !");
    return 0;
  }
  DrawStored(s_.PickedEntity, &s_.PickedCopy, &record);
  return s_.PickedEntity;
}

// A null old means a new record, a null now a removed one.
void InputFrame::DrawStored(std::int32_t n, const core::EntityRecord* old, const core::EntityRecord* now) {
  // A window that redraws what a change touched shows the Ok's records at
  // its end, with the pixels of a full redraw.
  if (s_.Links.RedrawChanges) {
    redrawDue_ = true;
    return;
  }
  // The old shape is drawn off before the new one is drawn on; the other way round would wipe the
  // parts where they overlap.
  if (old != nullptr) SessionDrawEntity(s_, n, *old, 0);
  if (now != nullptr) SessionDrawEntity(s_, n, *now, 1);
}

void InputFrame::Finish() {
  // What this Ok stored is drawn once it has ended, whichever way.
  struct DrawAtEnd {
    InputFrame& frame;
    ~DrawAtEnd() {
      // Runs at each return from Finish. The exchange clears the flag, so after the redraw further
      // down nothing is drawn a second time.
      if (std::exchange(frame.redrawDue_, false)) SessionRedrawChanges(frame.s_, 0);
    }
  } drawAtEnd{*this};
  if (okFailed_) {
    // The failure is used up here, and failedOkSaid_ carries it on to the Ok button's handler,
    // which then disables the menus.
    okFailed_ = false;
    failedOkSaid_ = true;
    // A write after this Ok's checkpoint failed ("Disk Error !" said): the
    // drawing goes back to the checkpoint, unless the dialog has taken it
    // back already; a take-back that fails too says nothing more.
    if (checkpointTaken_ && workfiles::ChangeOpen(s_)) DropUndoStateAfterSaidDiskError(s_);
    checkpointTaken_ = false;
    return;
  }
  checkpointTaken_ = false;
  EndChange(s_);
  // Drawn here rather than at the end of the function, because the unload below ends the input and
  // clears the session's command state.
  if (std::exchange(redrawDue_, false)) SessionRedrawChanges(s_, 0);
  // A change taken back at its end ("Disk Error !" said: its undo step could
  // not be kept) leaves the dialog open with what was typed, as a
  // checkpoint that fails does.
  if (!workfiles::LastSaveSucceeded()) {
    failedOkSaid_ = true;
    return;
  }
  form_.Unload();
}

// The whole Ok of a dialog that stores one record. The record is brought up to date first, so a
// failure in a later step leaves nothing half computed in the drawing.
void InputFrame::Commit(core::EntityRecord& record) {
  core::UpdateEntity(record);
  Checkpoint();
  Store(record);
  Finish();
}

void InputFrame::SetModeCaption(const std::string& input, const std::string& edit) {
  if (Entering()) form_.SetCaption(input);
  if (Editing()) form_.SetCaption(edit);
}

// The prompt is also kept in Command.CommandPrompt, apart from the status bar that shows it with
// the current point.
void InputFrame::ShowPrompt(const std::string& prompt) {
  Command.CommandPrompt = prompt;
  ShowStatus(s_, prompt, s_.CurrentX, s_.CurrentY, kRelativeToDatum);
}
