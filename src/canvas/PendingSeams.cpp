// Seams to subsystems built later. Each does the least until its subsystem
// lands (nothing drawn, no settings name, no shape library); the subsystem
// then provides the entry point and the seam here is removed.
#include "canvas/PendingSeams.h"

#include "core/DrawingToolSettings.h"
#include "core/EntityRecord.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "render/DrawEntity.h"
#include "render/SheetFurniture.h"
#include "workfiles/SessionState.h"

using namespace core;

namespace pending {

SeamHooks Hooks;

// Entity rendering: the renderer draws; a test hook sees the call instead.
void DrawEntity(CanvasWindow window, std::int32_t recordNumber, const EntityRecord& record, std::int16_t drawMode) {
  if (Hooks.DrawEntity) {
    Hooks.DrawEntity(window, recordNumber, record, drawMode);
    return;
  }
  ::DrawEntity(window, recordNumber, record, drawMode);
}
void RedrawDrawing(std::int16_t reconnectMoves) {
  if (Hooks.RedrawDrawing) {
    Hooks.RedrawDrawing(reconnectMoves);
    return;
  }
  ::RedrawDrawing(reconnectMoves);
}
void DrawLimits(double repositionOffset, bool shown) { ::DrawLimits(repositionOffset, shown ? -1 : 0); }
void DrawClamps(std::int16_t clamp, double repositionOffset, bool shown) {
  ::DrawClamps(clamp, repositionOffset, shown ? -1 : 0);
}
void DrawSheet() { ::DrawSheet(CanvasWindow::Main); }
void ShowSnapMarker(int index, double x, double y, bool shown) {
  ::ShowSnapMarker(CanvasWindow::Main, index, x, y, shown ? -1 : 0);
}
void HideSnapMarkers(CanvasWindow window) { ::HideSnapMarkers(window); }

// Shape library (a later issue): no path, so a "U" tooling lists no settings.
std::string ShapeLibraryPath(const EntityRecord& record, std::int16_t mode, const std::string& level1,
                             const std::string& level2) {
  return Hooks.ShapeLibraryPath ? Hooks.ShapeLibraryPath(record, mode, level1, level2) : std::string();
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

// Associative tooling window (a later issue): the switch only.
void SetToolingSnap(std::int16_t on) { ITool.ToolingSnapSwitch = on; }
void RedrawToolingCanvas() {}
void DisableToolingMenus() {}
void ShowToolingStatus(const std::string&, double, double) {}
void ResumeToolingDialog(std::int16_t) {}

}  // namespace pending
