#pragma once
// The entity renderer's entry points that the canvas core calls. Each goes
// to the renderer; a test may set a tap to see the calls instead, without a
// canvas.

#include <cstdint>
#include <functional>

#include "canvas/CanvasRecords.h"

namespace core {
struct EntityRecord;
}
using core::EntityRecord;

namespace canvasdraw {

void DrawEntity(CanvasWindow window, std::int32_t recordNumber, const EntityRecord& record, std::int16_t drawMode);
void RedrawDrawing(std::int16_t reconnectMoves);
void DrawLimits(double repositionOffset, bool shown);
void DrawClamps(std::int16_t clamp, double repositionOffset, bool shown);
void DrawSheet(CanvasWindow window);
void ShowSnapMarker(CanvasWindow window, int index, double x, double y, bool shown);
void HideSnapMarkers(CanvasWindow window);

struct RenderTap {
  std::function<void(CanvasWindow, std::int32_t, const EntityRecord&, std::int16_t)> DrawEntity;
  std::function<void(std::int16_t)> RedrawDrawing;
};
extern RenderTap Tap;

}  // namespace canvasdraw
