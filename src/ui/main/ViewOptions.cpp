// The View and Options menus of the main window, and the snap box of its
// button bar.

#include <algorithm>
#include <utility>

#include "canvas/CanvasHost.h"
#include "canvas/CommandKeys.h"
#include "canvas/CommandMenus.h"
#include "canvas/PendingSeams.h"
#include "render/DrawEntity.h"
#include "render/SheetFurniture.h"
#include "canvas/SheetTransform.h"
#include "canvas/StatusBar.h"
#include "core/Settings.h"
#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Menu.h"
#include "ui/main/Cam.h"
#include "ui/main/PendingEntryPoints.h"
#include "workfiles/QuickPanels.h"
#include "workfiles/SessionState.h"

namespace {

void SaveCommand() {
  Command.SavedCommandStep = Command.CommandStep;
  Command.SavedCommandCode = Command.CommandCode;
}

}  // namespace

void RedrawItemClick(int index) {
  if (index == 1) {
    SaveCommand();
    View.StepRedrawMode = 0;
    View.Zoomed = 0;
    DisableCommandMenus();
    BuildSnapFiles(1, 3);
    Redraw(-1);
    ShowCurrentStatus();
    EnableMenus();
    return;
  }
  if (Drawing.RecordCount <= 1) return;
  SaveCommand();
  Command.CommandCode = View.StepRedrawMode = static_cast<std::int16_t>(index == 2 ? 2 : 3);
  DisableCommandMenus();
  Redraw(-1);
  Command.CommandCode = 0;
  View.StepRedrawMode = 0;
  ShowCurrentStatus();
  EnableMenus();
}

void ZoomOutView() {
  View.Zoomed = -1;
  double x1 = View.ViewExtents[0], y1 = View.ViewExtents[1];
  double x2 = View.ViewExtents[2], y2 = View.ViewExtents[3];
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  const double hx = (x2 - x1) / 2, hy = (y2 - y1) / 2;
  const double cx = x1 + hx, cy = y1 + hy;
  const float nx1 = static_cast<float>(cx - 1.5 * hx), nx2 = static_cast<float>(cx + 1.5 * hx);
  const float ny1 = static_cast<float>(cy - 1.5 * hy), ny2 = static_cast<float>(cy + 1.5 * hy);
  View.ZoomWindow[0] = {nx1, ny1};
  View.ZoomWindow[1] = {nx2, ny2};
  if (Machine.Quadrant == 1)
    View.ViewExtents = {nx1, ny2, nx2, ny1};
  else
    View.ViewExtents = {nx1, ny1, nx2, ny2};
}

void ZoomItemClick(int index) {
  SaveCommand();
  switch (index) {
    case 1:
      Command.CommandCode = 5;
      DisableCommandMenus();
      ShowStatus("Zoom", Command.CurrentX, Command.CurrentY, -1);
      break;
    case 2:
      ZoomOutView();
      Redraw(-1);
      break;
    case 3:
      Command.CommandCode = 7;
      DisableCommandMenus();
      ShowStatus("Pan", Command.CurrentX, Command.CurrentY, -1);
      break;
    default: break;
  }
}

void MeasureItemClick(int) {
  Command.SavedCommandStep = Command.CommandStep;
  Command.CommandStep = 5;
  Command.SavedCommandCode = Command.CommandCode;
  Command.CommandCode = 8;
  DisableCommandMenus();
  ShowStatus("Measure", Command.CurrentX, Command.CurrentY, -1);
}

void DigitiserItemClick(int) {}

void SnapCheckClick() {
  auto* box = Cam().Get<platform::CheckBox>("SnapCheck");
  if (!box) return;
  box->SetForeColor(box->Value() == 1 ? 255 : 0);
  View.SnapSwitch = static_cast<std::int16_t>(box->Value() != 0 ? -1 : 0);
  if (platform::Menu* item = CamMenu("SnapItem")) item->SetChecked(View.SnapSwitch != 0);
  if (View.SnapSwitch == 0) HideSnapMarkers(CanvasWindow::Main);
  ShowCurrentStatus();
  UpdateQuickPanels();
  platform::Canvas& draw = CamCanvas();
  if (draw.Enabled() && draw.Visible()) draw.SetFocus();
}

void SnapItemClick(int) {
  View.SnapSwitch = static_cast<std::int16_t>(View.SnapSwitch != 0 ? 0 : -1);
  if (platform::Menu* item = CamMenu("SnapItem")) item->SetChecked(View.SnapSwitch != 0);
  // Setting the box raises its own handling when the value changes.
  if (auto* box = Cam().Get<platform::CheckBox>("SnapCheck")) box->SetValue(View.SnapSwitch != 0 ? 1 : 0);
  if (View.SnapSwitch == 0) HideSnapMarkers(CanvasWindow::Main);
  ShowCurrentStatus();
}

void SnopItemClick(int index) {
  if (index < 1 || index > 2) return;
  auto& option = View.SnapOptions[static_cast<std::size_t>(index)];
  option = static_cast<std::int16_t>(option != 0 ? 0 : -1);
  if (platform::Menu* item = CamMenu("SnopItem", index)) item->SetChecked(option != 0);
}

void CoordSysItemClick(int index) {
  Machine.InchUnits = static_cast<std::int16_t>(index == 2 ? -1 : 0);
  if (platform::Menu* item = CamMenu("CoordSysItem", 1)) item->SetChecked(index != 2);
  if (platform::Menu* item = CamMenu("CoordSysItem", 2)) item->SetChecked(index == 2);
  ShowCurrentStatus();
}

void LimitsItemClick(int) {
  View.ShowLimits = static_cast<std::int16_t>(View.ShowLimits != 0 ? 0 : -1);
  if (platform::Menu* item = CamMenu("LimitsItem")) item->SetChecked(View.ShowLimits != 0);
  DrawLimits(SheetScan.RepositionOffset, 1);
}

void ShowItemClick(int index) {
  if (index < 1 || index > 6) return;
  auto& option = View.ShowOptions[static_cast<std::size_t>(index)];
  option = static_cast<std::int16_t>(option != 0 ? 0 : -1);
  if (platform::Menu* item = CamMenu("ShowItem", index)) item->SetChecked(option != 0);
}

void BenshItemClick(int) {
  View.BendOptions[1] = static_cast<std::int16_t>(View.BendOptions[1] != 0 ? 0 : -1);
  if (platform::Menu* item = CamMenu("BenshItem", 1)) item->SetChecked(View.BendOptions[1] != 0);
  Redraw(-1);
}

void IToolingItemClick(int index) {
  std::int16_t& flag = index == 0 ? View.UseAssociativeTooling : View.ApplyLatestToolingAutomatically;
  flag = static_cast<std::int16_t>(flag != 0 ? 0 : -1);
  if (platform::Menu* item = CamMenu("IToolingItem", index)) item->SetChecked(flag != 0);
}
