// The settings mark dialog: the pairs of settings kind and number that the
// drawing's tooled entities use, each named by the tool-settings program,
// and Ok marking or unmarking the entities cut or punched with the chosen
// ones.

#include <algorithm>

#include "core/Settings.h"
#include "edit/Marking.h"
#include "platform/Dialogs.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/SettingsHandOver.h"
#include "workfiles/SubsystemLinks.h"

using core::EntityRecord;

namespace {

// Lists the distinct settings pairs of the drawing and marks the entities whose pair fits a chosen
// row. BuildList runs on Load, asks EntitySettingsPair for each record's pair, names and sorts the
// pairs and fills two parallel columns. Accept asks the same function again during RunMarkPass, so
// listing and marking follow one rule. SettingsCount includes pairs without a description, which
// get no row. `filling` keeps changes made by the code from being taken for clicks.
constexpr int kRowsShown = 17;

bool IsPunchType(std::int16_t type) { return type >= 10 && type < 40; }
bool IsProfilerStationType(std::int16_t type) { return type >= 1 && type <= 9; }
// Zero and negative numbers count as setting 1, so entities holding 0 and 1 share a row.
std::int32_t AtLeastOne(std::int32_t n) { return n <= 0 ? 1 : n; }

// Hides the form first so that the warning does not stand over an empty dialog. After the unload
// the caller must not go on using the form.
void Refuse(platform::Form& form, const std::string& text) {
  form.Hide();
  platform::Beep();
  platform::MsgBox(text, platform::MsgWarning, "Strovane");
  form.Unload();
}

}  // namespace

// `pair` may be filled even when the result is false, so callers use it only after true.
bool EntitySettingsPair(const EntityRecord& r, SettingsPair& pair) {
  if (r.Type >= 300 || r.Tool.Tooled == 0 || r.Tool.Letter == " ") return false;
  if (r.Tool.Letter == "U") {
    // Marking only reads the library: nothing is created for it.
    const std::string path = LinkLibraryDrawingToRead(r, Material.MaterialTitle, Material.ToolLibraryName);
    std::vector<SettingsPair> list(1);
    // The list counts from element 1, and a tooling with several pairs cannot be put under one
    // row.
    if (path.empty() || ListToolSettings(path, list) != 1) return false;
    pair = list[1];
  } else {
    pair.Kind = IsPunchType(r.Tool.StationType) ? 11 : 1;
    pair.Number = AtLeastOne(r.Tool.SettingsNumber);
  }
  const bool second = (r.Type == core::TypeRadRect || r.Type == core::TypeRectangle) && !(r.Pierce.Letter == " ") &&
                      r.Pierce.Tooled != 0;
  // Two tools on one shape are accepted when their numbers agree: 0 and 1 both count as 1 and
  // pass, 1 and 2 do not.
  if (second && AtLeastOne(r.Pierce.SettingsNumber) != AtLeastOne(r.Tool.SettingsNumber)) return false;
  return true;
}

SettingMarkDialog::SettingMarkDialog(EditSession& session)
    : s(session), main(&session == &MainSession), form(main ? "SettingMark" : "ITSettingMark") {
  form.SetCaption("Settings Mark");
  form.SetClientSize(6300, 4560);
  frame = &form.Add<platform::Frame>("StngFrame");
  frame->Move(120, 60, 6060, 3720);
  frame->SetCaption("    Type" + std::string(16, ' ') + "Description" + std::string(80, ' '));
  frame->SetVisible(false);
  std::vector<platform::ListBox*> columns;
  bar = &BuildMarkTable(form, *frame, "SetngList", "StngBar", {1300, 4400}, columns, buttons,
                        [this](int c) { SyncRow(c); }, [this] { Accept(); });
  for (int c = 1; c <= 2; ++c) lists[static_cast<std::size_t>(c)] = columns[static_cast<std::size_t>(c)];
  form.LoadEvent = [this] { BuildList(); };
  form.Activate = [this] { FirstFocus(); };
  form.UnloadEvent = [this](int&) { activated = false; };
}

void SettingMarkDialog::BuildList() {
  filling = true;
  if (main) HelperFlags.EventsSuppressed = -1;
  SettingsList.assign(1, SettingsPair{});
  SettingsCount = 0;
  for (std::int32_t n = 2; n <= s.RecordCount; ++n) {
    EntityRecord r;
    if (!ReadWindowRecord(s.Window, n, r)) break;
    SettingsPair pair;
    if (!EntitySettingsPair(r, pair)) continue;
    // Skips element 0, which is a filler and no real pair.
    const bool known = std::any_of(SettingsList.begin() + 1, SettingsList.end(), [&](const SettingsPair& p) {
      return p.Kind == pair.Kind && p.Number == pair.Number;
    });
    if (known) continue;
    pair.Text = CachedSettingsName(pair.Kind, pair.Number);
    SettingsList.push_back(pair);
    ++SettingsCount;
  }
  SortSettingsList(SettingsList, SettingsCount);
  for (int c = 1; c <= 2; ++c) lists[static_cast<std::size_t>(c)]->Clear();
  for (std::int32_t i = 1; i <= SettingsCount; ++i) {
    const SettingsPair& p = SettingsList[static_cast<std::size_t>(i)];
    if (p.Text.empty()) continue;
    lists[1]->AddItem(p.Kind >= 1 && p.Kind <= 9 ? "Profile" : "Punch");
    lists[2]->AddItem(p.Text);
    lists[2]->SetItemData(lists[2]->NewIndex(), p.Number);
  }
  if (SettingsCount > 0) {
    // With 20 rows the bar runs from 0 to 3; with 17 or fewer it stays at 0.
    bar->SetRange(0, std::max(0, lists[2]->ListCount() - kRowsShown));
    if (lists[2]->ListCount() > 0)
      for (int c = 1; c <= 2; ++c) lists[static_cast<std::size_t>(c)]->SetListIndex(0);
  }
  if (main) HelperFlags.EventsSuppressed = 0;
  filling = false;
}

bool SettingMarkDialog::FirstFocus() {
  if (activated) return form.Loaded();
  // Set before the checks so that an Activate arriving during the warning returns above instead of
  // warning twice.
  activated = true;
  if (SettingsCount == 0) {
    Refuse(form, "No Settings Used in Current Job !");
    return false;
  }
  if (lists[2]->ListCount() == 0) {
    Refuse(form, "No Setting Descriptions Available !");
    return false;
  }
  UnmarkMode = form.Caption().find("Un") != std::string::npos ? -1 : 0;
  frame->SetVisible(true);
  buttons->SetVisible(true);
  form.SetDefaultButton(form.Get<platform::CommandButton>("InptOk"));
  form.SetCancelButton(form.Get<platform::CommandButton>("InptCncl"));
  lists[2]->SetFocus();
  return true;
}

void SettingMarkDialog::SyncRow(int column) {
  // Mirroring selects rows in the columns, which can raise their clicks again; the flag stops that
  // recursion.
  if (filling || HelperFlags.EventsSuppressed != 0) return;
  filling = true;
  MirrorTableRow({lists[1], lists[2]}, column - 1, *lists[2], *bar);
  filling = false;
  lists[2]->SetFocus();
}

void SettingMarkDialog::Accept() {
  if (!FirstFocus()) return;
  // The pairs of the chosen rows: the rows list the described pairs in
  // list order, so the n-th row is the n-th pair with a description.
  std::vector<SettingsPair> chosen;
  int row = 0;
  for (std::int32_t i = 1; i <= SettingsCount; ++i) {
    const SettingsPair& p = SettingsList[static_cast<std::size_t>(i)];
    if (p.Text.empty()) continue;
    // If the second of three pairs has no description, row 0 is pair 1 and row 1 is pair 3.
    if (lists[2]->Selected(row)) chosen.push_back(p);
    ++row;
  }
  if (!chosen.empty()) {
    platform::SetBusyCursor(form, true);
    RunMarkPass(s, UnmarkMode, 1, [&](const EntityRecord& r) {
      SettingsPair pair;
      if (!EntitySettingsPair(r, pair)) return false;
      const bool profile = IsProfilerStationType(pair.Kind), punch = IsPunchType(pair.Kind);
      return std::any_of(chosen.begin(), chosen.end(), [&](const SettingsPair& c) {
        // The number must be equal, but the kind only has to be of the same class: a chosen pair
        // of kind 11, number 4 also takes an entity of kind 12, number 4.
        return c.Number == pair.Number && ((c.Kind >= 1 && c.Kind <= 9 && profile) || (c.Kind >= 10 && c.Kind <= 99 && punch));
      });
    });
    platform::SetBusyCursor(form, false);
  }
  form.Unload();
}

void ShowSettingMark(EditSession& s, const std::string& caption) {
  SettingMarkDialog dialog(s);
  dialog.form.SetCaption(caption);
  dialog.form.Load();
  // A drawing without described settings is refused before the dialog shows.
  if (dialog.SettingsCount == 0 || dialog.lists[2]->ListCount() == 0) {
    // Shows the fitting warning and unloads, without the form ever being shown.
    dialog.FirstFocus();
    return;
  }
  dialog.form.ShowModal();
}

void ShowSettingMark(const std::string& caption) { ShowSettingMark(MainSession, caption); }
