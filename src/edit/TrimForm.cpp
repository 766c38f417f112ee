// The "Trim / Extend" dialog: the trim command chosen in its list and
// remembered per machine, Undo of its own trims, and its close.
#include <cctype>
#include <cmath>
#include <string>

#include "canvas/CommandKeys.h"
#include "canvas_core/StatusBar.h"
#include "canvas/StepBack.h"
#include "core/Settings.h"
#include "core/SettingsText.h"
#include "edit/CommandDialog.h"
#include "edit/EditCommands.h"
#include "edit/EditState.h"
#include "edit/Trims.h"
#include "platform/Controls.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"

namespace {

constexpr const char* kTrimTexts[] = {"Trim to Sheet", "Trim Individual", "Trim Double", "Trim Shortest Ends"};
constexpr std::int16_t kLastTrimOption = 3;

EditSession& S() { return MainSession; }

platform::Form& Build();
// Set once the dialog has been made.
platform::Form* made = nullptr;

platform::Form& TrimDialog() {
  // Made once for the run and never destroyed, like the other dialogs.
  static platform::Form& form = Build();
  return form;
}

platform::ComboBox& List() { return *TrimDialog().Get<platform::ComboBox>("TrimList"); }
platform::CommandButton& UndoButton() { return *TrimDialog().Get<platform::CommandButton>("UndoButton"); }

void FocusList() {
  if (TrimDialog().Visible() && List().Visible()) List().SetFocus();
}

void WriteTrimOption() { platform::WriteLines(TrimSettingsFile(), {DigitsOf(EditCommand.TrimOption), "******"}); }

// The remembered choice; one the list does not hold, or an unreadable
// file, keeps the current choice.
void ReadTrimOption() {
  const std::vector<std::string> lines = platform::ReadLines(TrimSettingsFile());
  if (lines.empty()) return;
  const std::string first = LineItems(lines[0], 1)[0];
  const std::size_t digit = first.find_first_not_of("+- ");
  if (digit == std::string::npos || !(std::isdigit(static_cast<unsigned char>(first[digit])) || first[digit] == '.'))
    return;
  long long value = 0;
  if (!CheckedWholeNumber(std::fabs(LeadingNumber(first)), 0, kLastTrimOption, value)) return;
  EditCommand.TrimOption = static_cast<std::int16_t>(value);
}

void ShowPrompt() {
  const std::string text = List().ListIndex() >= 0 ? List().Text() : std::string();
  Command.CommandPrompt = text.empty() ? "Trim" : text;
  ShowStatus(S(), Command.CommandPrompt, S().CurrentX, S().CurrentY, -1);
}

void ListClick() {
  const int index = List().ListIndex();
  if (index < 0 || index > kLastTrimOption) return;
  EditCommand.TrimOption = static_cast<std::int16_t>(index);
  S().CommandCode = static_cast<std::int16_t>(kCommandTrimToSheet + index);
  WriteTrimOption();
  ReleaseTrimPicks(S());
  ShowPrompt();
}

void UndoClick() {
  UndoOrRedo(S(), 1);
  if (EditCommand.TrimUndoCount > 0) --EditCommand.TrimUndoCount;
  UndoButton().SetEnabled(EditCommand.TrimUndoCount > 0);
  // A held first pick is a copy of a record the undo may have replaced:
  // it is let go, and the command waits for a first click again.
  if (TrimPicksHeld() != 0) {
    ReleaseTrimPicks(S());
    S().CommandCode = static_cast<std::int16_t>(kCommandTrimToSheet + EditCommand.TrimOption);
  }
  FocusList();
}

void Load() {
  ReadTrimOption();
  S().SavedCommandCode = 0;
  EditCommand.TrimUndoCount = 0;
  ReleaseTrimPicks(S());
  S().CommandCode = static_cast<std::int16_t>(kCommandTrimToSheet + EditCommand.TrimOption);
  platform::ComboBox& list = List();
  list.Clear();
  for (const char* text : kTrimTexts) list.AddItem(text);
  list.SetListIndex(EditCommand.TrimOption);
  ShowPrompt();
  UndoButton().SetEnabled(false);
}

void Unload() {
  StoreDialogPlace(TrimDialog());
  WriteTrimOption();
  ReleaseTrimPicks(S());
  EditCommand.TrimUndoCount = 0;
  EndCommandDialog(S());
}

platform::Form& Build() {
  made = new platform::Form("TrimForm");
  platform::Form& form = *made;
  form.SetCaption("Trim / Extend");
  form.SetClientSize(3000, 1800);
  form.SetKeyPreview(true);

  auto& background = form.Add<platform::Panel>("Background");
  background.Move(0, 0, 3000, 1800);
  auto& frame = background.Add<platform::Frame>("TrimFrame");
  frame.Move(120, 60, 2760, 780);
  frame.SetCaption("Trim Type");
  auto& list = frame.Add<platform::ComboBox>("TrimList");
  list.Move(120, 300, 2520, 315);
  list.SetEditable(false);
  list.Click = ListClick;
  AddUndoAndExit(background, 1020, 1560, UndoClick, [] { made->Unload(); });

  form.GotFocus = [&background] {
    background.SetVisible(true);
    FocusList();
  };
  form.KeyDown = [](int& key, int shift) {
    HandleViewKeys(S(), static_cast<std::int16_t>(key), static_cast<std::int16_t>(shift));
  };
  form.LoadEvent = Load;
  form.UnloadEvent = [](int&) { Unload(); };
  return form;
}

}  // namespace

std::string TrimSettingsFile() { return Machine.MachineFilePrefix + "trm"; }

void CountTrimMade() {
  ++EditCommand.TrimUndoCount;
  if (made != nullptr && made->Loaded()) UndoButton().SetEnabled(true);
}

void ShowTrimForm() {
  // Every mark is cleared as the dialog opens. One that cannot be (a full
  // disk, said and counted) stops the command before it opens, and the
  // window gets its menus back.
  if (!TrimDialog().Loaded() && !UnmarkAll(CanvasWindow::Main, -1)) {
    EndCommandDialog(S());
    return;
  }
  ShowAtInputDialogPlace(TrimDialog());
}
