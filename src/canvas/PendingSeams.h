#pragma once
// Entry points of subsystems that the canvas core calls but that are built
// later (the entity renderer, the shape library, the bend lines, the tool
// settings list). Each does the least until its subsystem lands, as its
// comment in PendingSeams.cpp says; the subsystem then takes the definition
// over and the line here goes.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "canvas/CanvasRecords.h"

namespace core {
struct EntityRecord;
}
using core::EntityRecord;

namespace pending {

// Entity rendering: the renderer has landed, and these now reach it
// (canvas/RenderCalls.h); they stay for the callers written against them,
// and their hooks below still let a test see the calls instead.
void DrawEntity(CanvasWindow window, std::int32_t recordNumber, const EntityRecord& record, std::int16_t drawMode);
void RedrawDrawing(std::int16_t reconnectMoves);
void DrawLimits(double repositionOffset, bool shown);
void DrawClamps(std::int16_t clamp, double repositionOffset, bool shown);
void DrawSheet();
void ShowSnapMarker(int index, double x, double y, bool shown);
void HideSnapMarkers(CanvasWindow window);

// Shape library: the path of an entity's shape-library drawing.
std::string ShapeLibraryPath(const EntityRecord& record, std::int16_t mode, const std::string& level1,
                             const std::string& level2);

// Bend association files: deletes the file of one bend (-999 all).
void DeleteBendAssociationFile(std::int16_t bendNumber);

// The associative tooling window (a later issue): its snap switch and check
// marks, its canvas redraw, its menus, its status line, and bringing back
// the prompt and dialog of its resumed command.
void SetToolingSnap(std::int16_t on);
void RedrawToolingCanvas();
void DisableToolingMenus();
// Its status line with a point (no datum).
void ShowToolingStatus(const std::string& text, double x, double y);
void ResumeToolingDialog(std::int16_t commandCode);

// Hooks through which a test (or a subsystem landing in steps) sees the
// calls of the seams above; empty hooks leave each seam doing its least.
struct SeamHooks {
  std::function<void(CanvasWindow, std::int32_t, const EntityRecord&, std::int16_t)> DrawEntity;
  std::function<void(std::int16_t)> RedrawDrawing;
  std::function<std::string(const EntityRecord&, std::int16_t, const std::string&, const std::string&)>
      ShapeLibraryPath;
};
extern SeamHooks Hooks;

}  // namespace pending
