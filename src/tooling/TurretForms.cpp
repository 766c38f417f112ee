// The main window's Load Turret window (the active turret chosen from the
// saved turrets of the tool library in use) and View Active Turret window
// (its positions in five columns that scroll together).

#include <algorithm>
#include <array>

#include "canvas_core/StatusBar.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "canvas/CommandKeys.h"
#include "tooling/ToolingCommands.h"
#include "tooling/TurretFiles.h"
#include "tooling/TurretWriter.h"
#include "workfiles/DialogPlaces.h"
#include "workfiles/SessionState.h"

namespace {

// The rows taken to be visible at once when the scroll range is set. It belongs with the height of
// the lists in ShowTurretView: change the two together.
constexpr int kViewLines = 20;

// Lets the main window's step, snap and view keys work while the dialog has the focus. The
// handlers get copies, so `key` itself is left unchanged for the dialog.
void PassKeys(int& key, int shift) {
  HandleStepSnapKeys(MainSession, static_cast<std::int16_t>(key), static_cast<std::int16_t>(shift));
  HandleViewKeys(MainSession, static_cast<std::int16_t>(key), static_cast<std::int16_t>(shift));
}

}  // namespace

void ShowTurretSelect() {
  platform::Form form("TurretSelect");
  form.SetCaption("Load Turret");
  form.SetClientSize(4200, 3300);
  auto& list = form.Add<platform::ListBox>("ListSngl");
  list.Move(120, 120, 3960, 2400);
  auto& panel = form.Add<platform::Panel>("ButtonPanel");
  panel.Move(120, 2640, 3960, 540);
  panel.SetCaption("");
  auto& ok = panel.Add<platform::CommandButton>("ListOk");
  ok.Move(1560, 90, 1100, 375);
  ok.SetCaption("Ok");
  ok.SetDefault(true);
  auto& cancel = panel.Add<platform::CommandButton>("ListCncl");
  cancel.Move(2760, 90, 1100, 375);
  cancel.SetCaption("Cancel");
  cancel.SetCancel(true);
  for (platform::Control* c : std::array<platform::Control*, 3>{&list, &ok, &cancel}) c->KeyDown = PassKeys;

  // Done before anything is chosen, so Cancel or an empty index leaves the selection cleared; the
  // turret that was active before is not brought back.
  core::ClearTurretSelection(Drawing.ActiveTurret);
  const std::vector<TurretIndexEntry> entries = ReadTurretIndex(Material.TurretPrefix);
  // List rows are added in the order of `entries`, so the row index serves for both. With no row
  // selected the index fails the range test, and the window closes with the selection still
  // cleared.
  auto choose = [&] {
    const int i = list.ListIndex();
    if (i >= 0 && i < static_cast<int>(entries.size())) {
      Drawing.ActiveTurret.Number = entries[static_cast<std::size_t>(i)].Number;
      Drawing.ActiveTurret.Description = entries[static_cast<std::size_t>(i)].Description;
    }
    form.Unload();
  };
  ok.Click = choose;
  list.DblClick = choose;
  cancel.Click = [&form] { form.Unload(); };
  // Runs however the window closes, so Ok, Cancel and the empty index all end the pending command
  // and restore the status line in one place.
  form.UnloadEvent = [](int&) {
    MainSession.CommandStep = 0;
    MainSession.CommandCode = 0;
    MainSession.SavedCommandCode = 0;
    HideSnapMarkers(CanvasWindow::Main);
    ShowStatus(MainSession, "M", MainSession.CurrentX, MainSession.CurrentY, -1);
  };

  if (entries.empty()) {
    platform::Beep();
    platform::MsgBox("No Saved Turrets", platform::MsgWarning);
    // The form is never shown on this path, so its closing handler is called by hand; the argument
    // is the cancel value, which the handler ignores.
    int none = 0;
    form.UnloadEvent(none);
    return;
  }
  for (const TurretIndexEntry& entry : entries) list.AddItem(entry.Description);
  list.SetListIndex(0);
  form.ShowModal();
}

void ShowTurretView() {
  platform::Form form("TurretView");
  const std::string description = core::Trim(Drawing.ActiveTurret.Description);
  form.SetCaption(description.empty() ? "Untooled Turret Layout" : description);
  form.SetClientSize(8400, 5100);
  auto& frame = form.Add<platform::Frame>("ViewFrame");
  frame.Move(120, 60, 8160, 4260);
  frame.SetCaption("");
  // Six places for five lists, so that the subscript equals the control index 1 to 5; place 0
  // stays null.
  std::array<platform::ListBox*, 6> columns{};
  static const int kWidths[] = {900, 1900, 1800, 1900, 1000};
  int left = 120;
  for (int c = 1; c <= 5; ++c) {
    columns[static_cast<std::size_t>(c)] = &frame.Add<platform::ListBox>("ViewList", c);
    columns[static_cast<std::size_t>(c)]->Move(left, 240, kWidths[c - 1], 3840);
    left += kWidths[c - 1];
  }
  auto& bar = frame.Add<platform::VScrollBar>("ViewBar");
  bar.Move(left, 240, 255, 3840);
  auto& panel = form.Add<platform::Panel>("ViewPanel");
  panel.Move(6300, 4440, 1980, 540);
  panel.SetCaption("");
  auto& ok = panel.Add<platform::CommandButton>("ViewOk");
  ok.Move(60, 90, 1860, 375);
  ok.SetCaption("Ok");
  ok.SetDefault(true);
  ok.SetCancel(true);
  ok.Click = [&form] { form.Unload(); };

  auto align = [&] {
    // Changing the lists can raise their own events, and `keep` does nothing while this flag is
    // set, so align is not entered again from them.
    HelperFlags.EventsSuppressed = -1;
    for (int c = 1; c <= 5; ++c) {
      columns[static_cast<std::size_t>(c)]->SetTopIndex(bar.Value());
      // Takes the highlight away, since the lists only show the turret and no row can be chosen.
      columns[static_cast<std::size_t>(c)]->SetListIndex(-1);
    }
    HelperFlags.EventsSuppressed = 0;
    bar.SetFocus();
  };
  bar.Change = align;
  for (int c = 1; c <= 5; ++c) {
    platform::ListBox& l = *columns[static_cast<std::size_t>(c)];
    // Any click or drag in one list could scroll or select in it alone; running align again puts
    // all five back to the row of the scroll bar.
    auto keep = [align] {
      if (HelperFlags.EventsSuppressed == 0) align();
    };
    l.Click = keep;
    l.DblClick = keep;
    l.MouseDown = [keep](int, int, double, double) { keep(); };
    l.MouseMove = [keep](int button, int, double, double) {
      // Plain pointer movement is ignored; only a drag with a button down can move a list.
      if (button != 0) keep();
    };
  }

  TakeDialogPlace(form, DialogPlace::TurretView);
  // Set while the lists are filled, so that `keep` ignores events raised by the filling.
  HelperFlags.EventsSuppressed = -1;
  const auto rows = TurretViewRows(TurretFilePath(Material.TurretPrefix, Drawing.ActiveTurret.Number), /*labels=*/true);
  for (const auto& row : rows)
    for (int c = 1; c <= 5; ++c) columns[static_cast<std::size_t>(c)]->AddItem(row[static_cast<std::size_t>(c - 1)]);
  // The last value still fills the lists: 50 rows give 0 to 30. With 20 rows or fewer the range is
  // 0 to 0.
  bar.SetRange(0, std::max(0, static_cast<int>(rows.size()) - kViewLines));
  HelperFlags.EventsSuppressed = 0;
  // The place is stored while the form still exists, for TakeDialogPlace to use at the next
  // opening.
  form.UnloadEvent = [&form](int&) {
    StoreDialogPlace(form, DialogPlace::TurretView);
  };
  form.ShowModal();
}
