// Seams to subsystems built later. Each does the least until its subsystem
// lands; the subsystem then provides the entry point and the seam here goes.
#include "render/PendingSeams.h"

#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"

using namespace core;

namespace pending {

// Multi-part expansion (a later issue): the multi-part is not drawn yet.
void DrawMultiPart(CanvasWindow, std::int32_t, EntityRecord&, std::int16_t) {}

// Multi-part layout (a later issue): there is no multi-part window to show.
void ShowMultiPartRect(bool) {}

// Splitting (a later issue) owns this; until then the renderer's copy is
// turned into a Punch at the arc's first hit, keeping its mark and tool.
void ArcToPunch(EntityRecord& record) {
  EntityRecord punch;
  ClearEntity(punch);
  punch.Type = TypePunch;
  punch.Name = "Punch";
  punch.MarkFlag = record.MarkFlag;
  punch.Points[4] = record.Points[5];
  CopyToolingBlock(record.Tool, punch.Tool);
  UpdateEntity(punch);
  record = punch;
}

}  // namespace pending
