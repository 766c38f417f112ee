/*
 * Forwards canvas drawing calls to the global renderer functions of the same names, unless the
 * shared tap diverts or silences them.
 */
#include "canvas/RenderCalls.h"

#include "render/DrawEntity.h"
#include "render/SheetFurniture.h"

namespace canvasdraw {

RenderTap Tap;

// The leading :: in the last call selects the renderer's function, not this wrapper of the same
// name.
void DrawEntity(CanvasWindow window, std::int32_t recordNumber, const EntityRecord& record, std::int16_t drawMode) {
  if (Tap.DrawEntity) {
    Tap.DrawEntity(window, recordNumber, record, drawMode);
    return;
  }
  ::DrawEntity(window, recordNumber, record, drawMode);
}

// Tests its own tap member, so a tap with only DrawEntity set still runs the real redraw.
void RedrawDrawing(std::int16_t reconnectMoves) {
  if (Tap.RedrawDrawing) {
    Tap.RedrawDrawing(reconnectMoves);
    return;
  }
  ::RedrawDrawing(reconnectMoves);
}

void DrawLimits(double repositionOffset, bool shown) {
  if (Tap.DrawEntity) return;  // tapped: no canvas
  ::DrawLimits(repositionOffset, shown ? -1 : 0);
}

// The flag passes on as -1 for shown, 0 for hidden.
void DrawClamps(std::int16_t clamp, double repositionOffset, bool shown) {
  if (Tap.DrawEntity) return;
  ::DrawClamps(clamp, repositionOffset, shown ? -1 : 0);
}

void DrawSheet(CanvasWindow window) {
  if (Tap.DrawEntity) return;
  ::DrawSheet(window);
}

void ShowSnapMarker(CanvasWindow window, int index, double x, double y, bool shown) {
  if (Tap.DrawEntity) return;
  ::ShowSnapMarker(window, index, x, y, shown ? -1 : 0);
}

// Dropped unreported when DrawEntity is tapped.
void HideSnapMarkers(CanvasWindow window) {
  if (Tap.DrawEntity) return;
  ::HideSnapMarkers(window);
}

}  // namespace canvasdraw
