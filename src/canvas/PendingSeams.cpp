// Seams to subsystems built later. Each does the least until its subsystem
// lands (nothing drawn, no settings name, no shape library); the subsystem
// then provides the entry point and the seam here is removed.
#include "canvas/PendingSeams.h"

#include <utility>

#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "workfiles/SessionState.h"

using namespace core;

namespace pending {

SeamHooks Hooks;

// Entity rendering (a later issue): nothing is drawn yet.
void DrawEntity(CanvasWindow window, std::int32_t recordNumber, const EntityRecord& record, std::int16_t drawMode) {
  if (Hooks.DrawEntity) Hooks.DrawEntity(window, recordNumber, record, drawMode);
}
void RedrawDrawing(std::int16_t reconnectMoves) {
  if (Hooks.RedrawDrawing) Hooks.RedrawDrawing(reconnectMoves);
}
void DrawLimits(double, bool) {}
void DrawClamps(std::int16_t, double, bool) {}
void DrawSheet() {}
void ShowSnapMarker(int, double, double, bool) {}
void HideSnapMarkers(CanvasWindow) {}

// Shape library (a later issue): no path, so a "U" tooling lists no settings.
std::string ShapeLibraryPath(const EntityRecord& record, std::int16_t mode, const std::string& level1,
                             const std::string& level2) {
  return Hooks.ShapeLibraryPath ? Hooks.ShapeLibraryPath(record, mode, level1, level2) : std::string();
}

// Settings used in a drawing: none listed until the list lands.
int ListToolSettings(const std::string& drawingPath, std::vector<ToolSettingsEntry>& list) {
  list.clear();
  return Hooks.ListToolSettings ? Hooks.ListToolSettings(drawingPath, list) : 0;
}

// Tool settings program hand-over: no name (as when the program is missing).
std::string GetSettingsName(std::int16_t kind, std::int32_t number, const std::string& material) {
  return Hooks.GetSettingsName ? Hooks.GetSettingsName(kind, number, material) : std::string();
}

// Bend lines: the association file of bend b is the main work file's stem
// with ".b" and the two-digit bend number; -999 deletes all of them.
void DeleteBendAssociationFile(std::int16_t bendNumber) {
  if (Work.DrawMainStem.empty()) return;
  if (bendNumber == -999) {
    for (int b = 1; b <= 99; ++b) DeleteBendAssociationFile(static_cast<std::int16_t>(b));
    return;
  }
  if (bendNumber < 1 || bendNumber > 99) return;
  platform::DeleteFile(platform::ResolvePath(Work.DrawMainStem + ".b" + ZeroPad(bendNumber, 2)));
}

// First (1) or last (3) point of an entity in machining order.
void GetEntityEndPoint(const EntityRecord& r, float& x, float& y, std::int16_t which) {
  switch (r.Type) {
    case TypeHeader: x = 0.0f; y = 0.0f; return;
    case TypeMove: case TypeLineProfile: case TypeArcProfile: case TypePunch: case TypeLinePattern:
    case TypeArcPattern:
      if (which >= 1 && which <= 6) {
        x = r.Points[which].X;
        y = r.Points[which].Y;
      }
      return;
    case TypeGridPattern:
      if (which == 1) { x = r.Points[1].X; y = r.Points[1].Y; }
      else if (which == 2 || which == 4) { x = r.Points[4].X; y = r.Points[4].Y; }
      else if (which == 3) { x = r.Points[6].X; y = r.Points[6].Y; }
      return;
    case TypeMultiPart: case TypeMultiPartCopy: case TypeAutoCutLine1: case TypeAutoCutLine2:
      x = r.Points[1].X; y = r.Points[1].Y; return;
    default:
      if (r.Type == TypeBendLine || (r.Type >= 151 && r.Type <= 179) || r.Type == TypeDwell ||
          r.Type == TypePartChute || r.Type == TypeProgramStop || r.Type == TypeReposition ||
          r.Type == TypeFlipRotate) {
        x = r.Points[4].X;
        y = r.Points[4].Y;
        return;
      }
      x = -9999.0f;
      y = -9999.0f;
      return;
  }
}

// Reversing (being built alongside): the geometry of the direction only.
void ReverseLineEntity(EntityRecord& r) {
  std::swap(r.Points[1], r.Points[3]);
  std::swap(r.Points[5], r.Points[6]);
  std::swap(r.Params[3], r.Params[4]);
  r.Params[10] = AddAngles(r.Params[10], 180.0);
  r.CompSide = static_cast<std::int16_t>(-r.CompSide);
  SwapLeads(r);
  core::UpdateEntity(r);
}

void ReverseArcEntity(EntityRecord& r) {
  std::swap(r.Points[1], r.Points[3]);
  std::swap(r.Points[5], r.Points[6]);
  r.Params[10] = AddAngles(r.Params[10], r.Params[11]);
  r.Params[11] = -r.Params[11];
  std::swap(r.Params[8], r.Params[9]);
  SwapLeads(r);
  core::UpdateEntity(r);
}

// Main window (a later issue).
void UpdateQuickPanels() {
  if (Hooks.UpdateQuickPanels) Hooks.UpdateQuickPanels();
}
void HideQuickPanels() {
  if (Hooks.HideQuickPanels) Hooks.HideQuickPanels();
}
void SetToolingSnap(std::int16_t on) { ITool.ToolingSnapSwitch = on; }

}  // namespace pending
