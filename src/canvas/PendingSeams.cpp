// Seams to subsystems built later. Each does the least until its subsystem
// lands (nothing drawn, no settings name, no shape library); the subsystem
// then provides the entry point and the seam here is removed.
#include "canvas/PendingSeams.h"

#include "canvas/RenderCalls.h"
#include "core/DrawingToolSettings.h"
#include "core/EntityRecord.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "workfiles/SessionState.h"

using namespace core;

namespace pending {

SeamHooks Hooks;

// Entity rendering: through to the renderer.
void DrawEntity(CanvasWindow window, std::int32_t recordNumber, const EntityRecord& record, std::int16_t drawMode) {
  if (Hooks.DrawEntity) {
    Hooks.DrawEntity(window, recordNumber, record, drawMode);
    return;
  }
  canvasdraw::DrawEntity(window, recordNumber, record, drawMode);
}
void RedrawDrawing(std::int16_t reconnectMoves) {
  if (Hooks.RedrawDrawing) {
    Hooks.RedrawDrawing(reconnectMoves);
    return;
  }
  canvasdraw::RedrawDrawing(reconnectMoves);
}
void DrawLimits(double offset, bool shown) { canvasdraw::DrawLimits(offset, shown); }
void DrawClamps(std::int16_t clamp, double offset, bool shown) { canvasdraw::DrawClamps(clamp, offset, shown); }
void DrawSheet() { canvasdraw::DrawSheet(CanvasWindow::Main); }
void ShowSnapMarker(int index, double x, double y, bool shown) {
  canvasdraw::ShowSnapMarker(CanvasWindow::Main, index, x, y, shown);
}
void HideSnapMarkers(CanvasWindow window) { canvasdraw::HideSnapMarkers(window); }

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
