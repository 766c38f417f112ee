// Turning a library drawing or a part drawing in place about the origin:
// each record is turned by RotateRecord (edit/Transform.h), which keeps the
// tools the turn leaves valid and applies the keep-or-clear rule to an
// associative tooling; the file is read and written once through its
// record store.

#include <algorithm>
#include <vector>

#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "edit/Transform.h"
#include "platform/Files.h"
#include "shapes/ShapeLibrary.h"
#include "workfiles/RecordStore.h"

using core::EntityRecord;

namespace {

// The types whose angle (Params(10)) turns with the drawing; a part
// drawing's custom and undefined shapes too.
bool AngleTurns(std::int16_t type, bool partDrawing) {
  switch (type) {
    case core::TypeMove:
    case core::TypeLineProfile:
    case core::TypeArcProfile:
    case core::TypeCircle:
    case core::TypeSingleD:
    case core::TypeDoubleD:
    case core::TypeObround:
    case core::TypeRadRect:
    case core::TypeRectangle:
    case core::TypeLinePattern:
    case core::TypeGridPattern:
    case core::TypeArcPattern: return true;
    case core::TypeUndefinedShape:
    case core::TypeCustomShape: return partDrawing;
    default: return false;
  }
}

// One record turned: a type whose angle does not turn keeps it, and in a
// library drawing an associative tooling is left alone (it is the shape's
// own drawing that is being turned).
void TurnRecord(EntityRecord& r, double angle, bool partDrawing) {
  const float keptAngle = r.Params[10];
  const bool keepAngle = !AngleTurns(r.Type, partDrawing);
  const bool keepAssociative = !partDrawing && r.Tool.Tooled != 0 && r.Tool.Letter == "U";
  const core::ToolingBlock tool = r.Tool;
  if (keepAssociative) r.Tool.Tooled = 0;
  RotateRecord(r, 0, 0, angle);
  if (keepAssociative) r.Tool = tool;
  if (keepAngle || keepAssociative) {
    if (keepAngle) r.Params[10] = keptAngle;
    core::UpdateEntity(r);
  }
}

bool RotateFile(const std::string& path, double angle, bool partDrawing) {
  if (core::Trim(path).empty() || !platform::FileExists(path)) return false;
  workfiles::RecordStore store;
  if (!store.Open(platform::ResolvePath(path), core::kEntityRecordSize)) return false;
  const long held = store.RecordCount();
  if (held < 1) {
    store.Close();
    return false;
  }
  std::vector<EntityRecord> records;
  store.ReadRecords(1, 1, records);
  // A header that claims more records than the file holds turns no further.
  const long count = std::min<long>(std::max<long>(records[0].RecordCount, 1), held);
  store.ReadRecords(1, count, records);
  for (EntityRecord& r : records) TurnRecord(r, angle, partDrawing);
  const bool written = store.WriteRecords(1, records);
  store.Close();
  return written;
}

}  // namespace

bool RotateToolingFile(const std::string& drawingPath, double angle) {
  return RotateFile(drawingPath, angle, false);
}

void RotateToolingRecords(std::vector<EntityRecord>& records, double angle) {
  for (EntityRecord& r : records) {
    TurnRecord(r, angle, false);
    // As the turned file holds it and gives it back.
    std::uint8_t bytes[core::kEntityRecordSize] = {};
    core::WriteEntity(r, bytes);
    EntityRecord back;
    core::ReadEntity(bytes, back);
    r = back;
  }
}

bool RotateDrawingFile(const std::string& drawingPath, double angle) {
  return RotateFile(drawingPath, angle, true);
}
