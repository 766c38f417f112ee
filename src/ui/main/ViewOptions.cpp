// The View and Options menus of the main window, and the snap box of its
// button bar.

#include <algorithm>
#include <utility>

#include "workfiles/EditSession.h"
#include "canvas/CommandKeys.h"
#include "canvas/CommandMenus.h"
#include "render/DrawEntity.h"
#include "render/SheetFurniture.h"
#include "workfiles/SheetTransform.h"
#include "canvas_core/StatusBar.h"
#include "core/Settings.h"
#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Menu.h"
#include "ui/main/Cam.h"
#include "edit/EditCommands.h"
#include "edit/Snapping.h"
#include "workfiles/QuickPanels.h"
#include "workfiles/SessionState.h"
#include "workfiles/UserSettings.h"

namespace {

// There is one saved pair, not a stack: each call replaces the step and code kept before. It must
// therefore run before the caller changes CommandCode or CommandStep.
void SaveCommand() {
  MainSession.SavedCommandStep = MainSession.CommandStep;
  MainSession.SavedCommandCode = MainSession.CommandCode;
}

}  // namespace

// Index 1 is the plain redraw, which also ends a zoom and leaves CommandCode as it was. The other
// indexes run a stepped redraw and finish with CommandCode at 0.
void RedrawItemClick(int index) {
  if (index == 1) {
    SaveCommand();
    MainSession.StepRedrawMode = 0;
    MainSession.Zoomed = 0;
    DisableCommandMenus();
    MarkSnapFilesStale(1, 3);
    Redraw(-1);
    ShowCurrentStatus();
    EnableMenus();
    return;
  }
  // Leaving here comes before the command is saved and the menus are disabled, so there is nothing
  // to put back.
  if (MainSession.RecordCount <= 1) return;
  SaveCommand();
  // Index 2 gives mode 2 and any other index gives mode 3. Both fields hold the mode while Redraw
  // runs and are cleared after it; the earlier code survives only in SavedCommandCode.
  MainSession.CommandCode = MainSession.StepRedrawMode = static_cast<std::int16_t>(index == 2 ? 2 : 3);
  DisableCommandMenus();
  Redraw(-1);
  MainSession.CommandCode = 0;
  MainSession.StepRedrawMode = 0;
  ShowCurrentStatus();
  EnableMenus();
}

// Widens the view to one and a half times its size about its centre. With x from 0 to 100, hx and
// cx are both 50, so the new range is -25 to 125. It only sets the extents; the caller redraws.
void ZoomOutView() {
  MainSession.Zoomed = -1;
  double x1 = MainSession.ViewExtents[0], y1 = MainSession.ViewExtents[1];
  double x2 = MainSession.ViewExtents[2], y2 = MainSession.ViewExtents[3];
  // The extents may be stored larger value first, as the quadrant 1 case below does for y.
  // Unsorted, a second zoom out there would get a negative half height and turn the y order round.
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  const double hx = (x2 - x1) / 2, hy = (y2 - y1) / 2;
  const double cx = x1 + hx, cy = y1 + hy;
  const float nx1 = static_cast<float>(cx - 1.5 * hx), nx2 = static_cast<float>(cx + 1.5 * hx);
  const float ny1 = static_cast<float>(cy - 1.5 * hy), ny2 = static_cast<float>(cy + 1.5 * hy);
  MainSession.ZoomWindow[0] = {nx1, ny1};
  MainSession.ZoomWindow[1] = {nx2, ny2};
  // Quadrant 1 keeps y with the larger value first, while ZoomWindow above holds ascending corners
  // in both cases.
  if (Machine.Quadrant == 1)
    MainSession.ViewExtents = {nx1, ny2, nx2, ny1};
  else
    MainSession.ViewExtents = {nx1, ny1, nx2, ny2};
}

// Only index 2 changes the view here. Indexes 1 and 3 just set the command code, disable the
// command menus and show the prompt for the command that follows.
void ZoomItemClick(int index) {
  SaveCommand();
  switch (index) {
    case 1:
      MainSession.CommandCode = kCommandZoomWindow;
      DisableCommandMenus();
      ShowStatus("Zoom", MainSession.CurrentX, MainSession.CurrentY, -1);
      break;
    case 2:
      ZoomOutView();
      Redraw(-1);
      break;
    case 3:
      MainSession.CommandCode = kCommandPan;
      DisableCommandMenus();
      ShowStatus("Pan", MainSession.CurrentX, MainSession.CurrentY, -1);
      break;
    default: break;
  }
}

void MeasureItemClick(int) {
  // Step and code are each saved just before they are overwritten, since this command also sets
  // its own step.
  MainSession.SavedCommandStep = MainSession.CommandStep;
  MainSession.CommandStep = 5;
  MainSession.SavedCommandCode = MainSession.CommandCode;
  MainSession.CommandCode = kCommandMeasureFirst;
  DisableCommandMenus();
  ShowStatus("Measure", MainSession.CurrentX, MainSession.CurrentY, -1);
}

void DigitiserItemClick(int) {}

void SnapCheckClick() {
  auto* box = Cam().Get<platform::CheckBox>("SnapCheck");
  if (!box) return;
  // SnapItemClick sets the switch before it sets the box, so the click that this raises finds no
  // difference and does not write the settings again.
  const std::int16_t before = MainSession.SnapSwitch;
  MainSession.SnapSwitch = static_cast<std::int16_t>(box->Value() != 0 ? -1 : 0);
  // A changed setting is kept at once, not only at an orderly exit.
  if (MainSession.SnapSwitch != before) WriteSnapSettings();
  if (platform::Menu* item = CamMenu("SnapItem")) item->SetChecked(MainSession.SnapSwitch != 0);
  if (MainSession.SnapSwitch == 0) HideSnapMarkers(CanvasWindow::Main);
  ShowCurrentStatus();
  UpdateQuickPanels();
  platform::Canvas& draw = CamCanvas();
  if (draw.Enabled() && draw.Visible()) draw.SetFocus();
}

void SnapItemClick(int) {
  // Switches hold -1 for on and 0 for off, and any nonzero value counts as on. The new value must
  // be in place before the box is set below, because the box's handler compares against it.
  MainSession.SnapSwitch = static_cast<std::int16_t>(MainSession.SnapSwitch != 0 ? 0 : -1);
  WriteSnapSettings();
  if (platform::Menu* item = CamMenu("SnapItem")) item->SetChecked(MainSession.SnapSwitch != 0);
  // Setting the box raises its own handling when the value changes.
  if (auto* box = Cam().Get<platform::CheckBox>("SnapCheck")) box->SetValue(MainSession.SnapSwitch != 0 ? 1 : 0);
  if (MainSession.SnapSwitch == 0) HideSnapMarkers(CanvasWindow::Main);
  ShowCurrentStatus();
}

void SnopItemClick(int index) {
  if (index < 1 || index > 2) return;
  // The option is a reference into View, so the toggled value is already stored there when the
  // settings are written.
  auto& option = View.SnapOptions[static_cast<std::size_t>(index)];
  option = static_cast<std::int16_t>(option != 0 ? 0 : -1);
  WriteSnapSettings();
  if (platform::Menu* item = CamMenu("SnopItem", index)) item->SetChecked(option != 0);
}

// The two items act as a pair: index 2 selects inches, any other index clears them, and choosing
// the current item again changes nothing.
void CoordSysItemClick(int index) {
  Machine.InchUnits = static_cast<std::int16_t>(index == 2 ? -1 : 0);
  if (platform::Menu* item = CamMenu("CoordSysItem", 1)) item->SetChecked(index != 2);
  if (platform::Menu* item = CamMenu("CoordSysItem", 2)) item->SetChecked(index == 2);
  ShowCurrentStatus();
}

void LimitsItemClick(int) {
  View.ShowLimits = static_cast<std::int16_t>(View.ShowLimits != 0 ? 0 : -1);
  WriteShowSettings();
  if (platform::Menu* item = CamMenu("LimitsItem")) item->SetChecked(View.ShowLimits != 0);
  DrawLimits(SheetScan.RepositionOffset, 1);
}

void ShowItemClick(int index) {
  if (index < 1 || index > 6) return;
  auto& option = View.ShowOptions[static_cast<std::size_t>(index)];
  option = static_cast<std::int16_t>(option != 0 ? 0 : -1);
  WriteShowSettings();
  if (platform::Menu* item = CamMenu("ShowItem", index)) item->SetChecked(option != 0);
}

void BenshItemClick(int) {
  View.BendOptions[1] = static_cast<std::int16_t>(View.BendOptions[1] != 0 ? 0 : -1);
  if (platform::Menu* item = CamMenu("BenshItem", 1)) item->SetChecked(View.BendOptions[1] != 0);
  Redraw(-1);
}

void IToolingItemClick(int index) {
  // Index 0 picks the first flag and any other index the second; the reference lets one toggle
  // serve both.
  std::int16_t& flag = index == 0 ? View.UseAssociativeTooling : View.ApplyLatestToolingAutomatically;
  flag = static_cast<std::int16_t>(flag != 0 ? 0 : -1);
  WriteToolingOptions();
  if (platform::Menu* item = CamMenu("IToolingItem", index)) item->SetChecked(flag != 0);
}
