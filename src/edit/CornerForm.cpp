// The corner dialog: the option chosen, its value kept in shared state and
// in the option's settings file, Undo of its own corners, and its close.
#include <cmath>
#include <string>

#include "canvas/CommandKeys.h"
#include "canvas_core/StatusBar.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "core/SettingsText.h"
#include "edit/CommandDialog.h"
#include "edit/CornerForm.h"
#include "edit/Corners.h"
#include "edit/EditCommands.h"
#include "edit/EditState.h"
#include "platform/Controls.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"

namespace {

// The three tables are indexed by the option, 1 to 3, and must stay in step; place 0 is only a
// filler. Option 2, for example, is the fillet radius, kept in the "flt" file, with 3.0 as its
// default.
constexpr const char* kLabels[] = {"", "Chamfer Length :", "Fillet Radius :", "Line Extention :"};
constexpr const char* kExtensions[] = {"", "chm", "flt", "lop"};
constexpr double kDefaults[] = {0.0, 5.0, 3.0, 2.0};

// Set while the code fills the dialog's own controls.
bool filling = false;

// The dialog of each window: "CornerForm" on the main session and its twin
// "ITCornerForm" on the tooling session, each made once for the run and
// never destroyed, like the other dialogs.
platform::Form* made[2] = {nullptr, nullptr};

int IndexOf(const EditSession& s) { return s.Window == CanvasWindow::Tooling ? 1 : 0; }
EditSession& SessionAt(int index) { return index == 1 ? ToolingSession : MainSession; }

// Declared ahead because CornerDialog calls Build, while the handlers made in Build lead back to
// CornerDialog.
platform::Form& Build(EditSession& s);

platform::Form& CornerDialog(EditSession& s) {
  // A reference to the slot itself, not a copy of the pointer: Build fills the slot, and the
  // return below then sees the new form.
  platform::Form*& form = made[IndexOf(s)];
  if (form == nullptr) Build(s);
  return *form;
}

// The control is looked up by name and used without a null test, so the names here must match
// those given in Build.
platform::TextBox& Box(EditSession& s) { return *CornerDialog(s).Get<platform::TextBox>("CornerBox"); }
platform::CommandButton& UndoButton(EditSession& s) {
  return *CornerDialog(s).Get<platform::CommandButton>("UndoButton");
}

bool ValidOption(std::int16_t option) { return option >= 1 && option <= 3; }

std::string OptionName() {
  const std::int16_t o = EditCommand.CornerOption;
  return ValidOption(o) ? EditCommand.CornerCommandNames[static_cast<std::size_t>(o)] : "";
}

void FocusBox(EditSession& s) {
  // Focus is asked for only when both the dialog and its box are on view.
  if (CornerDialog(s).Visible() && Box(s).Visible()) Box(s).SetFocus();
}

// The option must be 1 to 3, since the label table is indexed without a test. Load corrects the
// option beforehand, and the buttons pass only these numbers.
void ReadOptionValue(EditSession& s, std::int16_t option) {
  CornerDialog(s).Get<platform::Label>("CornerLabel")->SetCaption(kLabels[option]);
  EditCommand.CornerValue = ReadCornerValue(option);
}

void ShowValue(EditSession& s) {
  // Keeps a Change event raised by SetText from reading the formatted text back over the value
  // just shown.
  filling = true;
  Box(s).SetText(core::FormatValue(EditCommand.CornerValue, -1));
  filling = false;
}

// The sign is dropped, so "-4" counts as 4, and text without a number gives 0. Such a 0 lasts only
// until the option is read again, when ReadCornerValue puts the default in its place.
void TakeBox(EditSession& s) {
  if (filling) return;
  EditCommand.CornerValue = std::fabs(NumberAtStart(core::Trim(Box(s).Text())));
}

void OptionClick(EditSession& s, std::int16_t index) {
  if (filling) return;
  // The old option's value is saved before CornerOption changes, or it would land in the new
  // option's file. Going from chamfer 8 to fillet writes 8 to the "chm" file and then loads the
  // value from "flt".
  if (ValidOption(EditCommand.CornerOption)) WriteCornerValue(EditCommand.CornerOption, EditCommand.CornerValue);
  EditCommand.CornerOption = index;
  EditCommand.CornerRefusal.clear();
  s.CommandCode = static_cast<std::int16_t>(kCommandCornerBase + index);
  ReadOptionValue(s, index);
  ShowValue(s);
  ShowStatus(s, OptionName(), 0.0, 0.0, -1);
  FocusBox(s);
}

void UndoClick(EditSession& s) {
  UndoOrRedo(s, 1);
  // The count covers corners made since the dialog was loaded, so the button goes grey before Undo
  // would reach into earlier work.
  if (EditCommand.CornerUndoCount > 0) --EditCommand.CornerUndoCount;
  UndoButton(s).SetEnabled(EditCommand.CornerUndoCount > 0);
  FocusBox(s);
}

// Runs at each showing that loads the form, not just when it is built. The option survives from
// the last use, while the undo count and the refusal text start afresh.
void Load(EditSession& s) {
  platform::Form& form = CornerDialog(s);
  s.SavedCommandCode = 0;
  if (!ValidOption(EditCommand.CornerOption)) EditCommand.CornerOption = 1;
  const bool profiler = Machine.ProfilerPresent != 0;
  auto* loop = form.Get<platform::OptionButton>("CornerOption", 3);
  form.Get<platform::Label>("CornerHeader")
      ->SetCaption(profiler ? " Chamfer          Fillet             Loop" : " Chamfer          Fillet");
  loop->SetVisible(profiler);
  loop->SetEnabled(profiler);
  // Loop is offered only with a profiler. A loop option left over from before falls back to
  // chamfer, and this must happen before the command code and the value are derived from it.
  if (!profiler && EditCommand.CornerOption == 3) EditCommand.CornerOption = 1;
  s.CommandCode = static_cast<std::int16_t>(kCommandCornerBase + EditCommand.CornerOption);
  ReadOptionValue(s, EditCommand.CornerOption);
  EditCommand.CornerUndoCount = 0;
  EditCommand.CornerRefusal.clear();
  // Selecting the button from code must not act as a click, because OptionClick would first save
  // the value and then load it again.
  filling = true;
  form.Get<platform::OptionButton>("CornerOption", EditCommand.CornerOption)->SetValue(true);
  filling = false;
  ShowValue(s);
  UndoButton(s).SetEnabled(false);
  ShowStatus(s, OptionName(), s.CurrentX, s.CurrentY, -1);
}

void Unload(EditSession& s) {
  StoreDialogPlace(CornerDialog(s));
  // Saved before CornerValue is zeroed below; the other way round the stored value would be lost.
  // The form object itself stays in its slot for the next showing.
  if (ValidOption(EditCommand.CornerOption)) WriteCornerValue(EditCommand.CornerOption, EditCommand.CornerValue);
  EditCommand.CornerUndoCount = 0;
  EditCommand.CornerValue = 0.0;
  EditCommand.CornerRefusal.clear();
  EndCommandDialog(s);
}

platform::Form& Build(EditSession& s) {
  const int index = IndexOf(s);
  // The slot is filled before the controls are made, so a handler that calls CornerDialog during
  // the build finds this form and does not start another.
  made[index] = new platform::Form(CornerFormName(s));
  platform::Form& form = *made[index];
  // The closures find the session again by its index: the session object
  // outlives every dialog.
  const auto S = [index]() -> EditSession& { return SessionAt(index); };
  form.SetCaption("Corner Modification");
  form.SetClientSize(3300, 2100);
  form.SetKeyPreview(true);

  auto& background = form.Add<platform::Panel>("Background");
  background.Move(0, 0, 3300, 2100);
  auto& header = background.Add<platform::Label>("CornerHeader");
  header.Move(120, 60, 3060, 255);
  // The buttons stand at 300, 1380 and 2460, below the words of the header label, which is why
  // their own captions are empty.
  for (std::int16_t i = 1; i <= 3; ++i) {
    auto& option = background.Add<platform::OptionButton>("CornerOption", i);
    option.Move(300 + (i - 1) * 1080, 330, 255, 255);
    option.SetCaption("");
    option.Click = [S, i] { OptionClick(S(), i); };
  }
  auto& frame = background.Add<platform::Frame>("CornerFrame");
  frame.Move(120, 660, 3060, 660);
  frame.SetCaption("");
  auto& label = frame.Add<platform::Label>("CornerLabel");
  label.Move(120, 270, 1620, 255);
  label.SetAlignment(1);
  auto& box = frame.Add<platform::TextBox>("CornerBox");
  box.Move(1800, 230, 1140, 315);
  box.Change = [S] { TakeBox(S()); };
  box.LostFocus = [S] { TakeBox(S()); };
  // Selects the whole text so that typing replaces the old value. The box is captured by
  // reference, which holds because the form is never destroyed.
  box.GotFocus = [&box] {
    if (!box.Text().empty()) {
      box.SetSelStart(0);
      box.SetSelLength(static_cast<int>(box.Text().size()));
    }
  };
  // Exit unloads the form, so the work of closing is done in one place, the UnloadEvent handler.
  AddUndoAndExit(
      background, 1440, 1860, [S] { UndoClick(S()); }, [index] { made[index]->Unload(); });

  form.GotFocus = [S, &background] {
    background.SetVisible(true);
    FocusBox(S());
  };
  // The key is passed on as a converted copy, so the two handlers cannot alter it for the control
  // that has the focus.
  form.KeyDown = [S](int& key, int shift) {
    HandleStepSnapKeys(S(), static_cast<std::int16_t>(key), static_cast<std::int16_t>(shift));
    HandleViewKeys(S(), static_cast<std::int16_t>(key), static_cast<std::int16_t>(shift));
  };
  form.LoadEvent = [S] { Load(S()); };
  form.UnloadEvent = [S](int&) { Unload(S()); };
  return form;
}

}  // namespace

std::string CornerSettingsFile(std::int16_t option) {
  return ValidOption(option) ? Machine.MachineFilePrefix + kExtensions[option] : std::string();
}

double DefaultCornerValue(std::int16_t option) { return ValidOption(option) ? kDefaults[option] : 0.0; }

// The first item of the file's first line counts, without its sign. A missing or empty file, an
// unreadable or infinite number and a stored 0 all give the option's default, so 0 can never be a
// saved setting.
double ReadCornerValue(std::int16_t option) {
  double value = 0.0;
  if (ValidOption(option)) {
    const std::vector<std::string> lines = platform::ReadLines(CornerSettingsFile(option));
    if (!lines.empty()) {
      const std::string first = LineItems(lines[0], 1)[0];
      value = std::fabs(LeadingNumber(first));
      if (!std::isfinite(value)) value = 0.0;
    }
  }
  return value == 0.0 ? DefaultCornerValue(option) : value;
}

// The value goes on the first line, where ReadCornerValue looks for it; an option outside 1 to 3
// writes nothing.
void WriteCornerValue(std::int16_t option, double value) {
  if (!ValidOption(option)) return;
  platform::WriteLines(CornerSettingsFile(option), {core::FormatValue(value, -1), "******"});
}

void CountCornerMade(EditSession& s) {
  ++EditCommand.CornerUndoCount;
  // The slot is read directly and not through CornerDialog, which would build a dialog merely to
  // count. The count rises even when no dialog is loaded.
  platform::Form* form = made[IndexOf(s)];
  if (form != nullptr && form->Loaded()) UndoButton(s).SetEnabled(true);
}

void CountCornerMade() { CountCornerMade(MainSession); }

// The form is created under this name, and the canvas handlers use it to send the focus back, so
// both must get it from here.
std::string CornerFormName(const EditSession& s) {
  return s.Window == CanvasWindow::Tooling ? "ITCornerForm" : "CornerForm";
}

platform::Form& CornerForm(EditSession& s) { return CornerDialog(s); }

void ShowCornerForm(EditSession& s) {
  // The dialog stands over the window it was opened from, so that a click
  // on the canvas never hides it behind that window while the menus wait
  // for its close.
  ShowAtInputDialogPlace(CornerDialog(s));
}

void ShowCornerForm() { ShowCornerForm(MainSession); }
