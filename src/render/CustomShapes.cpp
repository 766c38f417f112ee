// Undefined and custom shapes, and shapes with associative tooling: drawn
// from their shape-library drawing, each record moved to the entity's
// position and drawn through `DrawEntity` under the entity's record number
// and draw mode. The drawing is read from a private scratch copy, never
// from the associative tooling window's work file, and a library drawing
// that holds library shapes of its own is drawn one level deep.

#include <cstdlib>
#include <string>

#include "core/Helpers.h"
#include "workfiles/SubsystemLinks.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "render/DrawEntity.h"
#include "render/ShapeDrawers.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

using namespace core;

namespace {

// Library drawings being drawn: the entity's own, and one nested in it.
constexpr int kMostLibraryDepth = 2;
int LibraryDepth = 0;

// The scratch copy of the library drawing at a depth: its own name, apart
// from every other work and scratch file, so a nested drawing has its own.
std::string LibraryScratchDrawing(int depth) {
  return Config.ProgramDir + "LibraryShape" + std::to_string(depth) + ".drw";
}

bool TurnedWithEntity(std::int16_t type) {
  return (type >= TypeCircle && type <= TypeRectangle) || type == TypeUndefinedShape || type == TypeCustomShape;
}

void Shift(PointXY& p, float x, float y) {
  p.X += x;
  p.Y += y;
}

// The flags the inner DrawEntity calls read, restored when a nested
// drawing ends so that the outer one goes on as it was.
struct LibraryFlags {
  std::int16_t Tooling, Compensation, RecordTooled;
};

}  // namespace

void DrawLibraryShape(CanvasWindow window, std::int32_t recordNumber, EntityRecord& record, std::int16_t drawMode) {
  if (LibraryDepth >= kMostLibraryDepth) return;
  const std::string drawing =
      LinkShapeLibraryPath(record, 4, Material.MaterialTitle, Material.ToolLibraryName);
  const std::string list = LinkShapeLibraryPath(record, 3, Material.MaterialTitle, Material.ToolLibraryName);
  const double stored = std::atof(LinkToolingEntryField(list, record.Tool.StationNumber, 3).c_str());

  const std::string scratch = LibraryScratchDrawing(LibraryDepth + 1);
  platform::DeleteFile(scratch);
  if (drawing.empty()) return;
  const std::string source = platform::ResolvePath(drawing);
  if (!platform::FileExists(source)) return;
  if (!platform::CopyFileTo(source, scratch)) return;

  const double turn = TurnedWithEntity(record.Type) ? NormaliseAngle(record.Params[10] - stored) : 0.0;
  if (turn != 0) LinkRotateToolingFile(scratch, turn);

  platform::RecordFile file;
  if (!file.Open(scratch, kEntityRecordSize)) {
    platform::DeleteFile(scratch);
    return;
  }
  const EntityRecord header = workfiles::ReadRecord(file, 1);
  // A header that claims more records than the copy holds reads no further.
  long last = header.RecordCount;
  if (last > file.Count()) last = file.Count();

  const LibraryFlags saved{View.DrawingLibraryTooling, View.LibraryShapeCompensation, View.LibraryRecordTooled};
  View.DrawingLibraryTooling = -1;
  View.LibraryShapeCompensation = record.CompSide;
  ++LibraryDepth;
  const float x = record.Points[4].X, y = record.Points[4].Y;
  for (long i = 2; i <= last; ++i) {
    EntityRecord r = workfiles::ReadRecord(file, i);
    r.MarkFlag = record.MarkFlag;
    if (r.Type == TypeReposition || r.Type == TypeFlipRotate) continue;
    for (PointXY& p : r.Points) Shift(p, x, y);
    for (PointXY& p : r.Extents) Shift(p, x, y);
    for (PointXY& p : r.ToolExtents) Shift(p, x, y);
    View.LibraryRecordTooled = r.Tool.Tooled != 0 ? -1 : 0;
    DrawEntity(window, recordNumber, r, drawMode);
    View.LibraryRecordTooled = 0;
  }
  --LibraryDepth;
  file.Close();
  platform::DeleteFile(scratch);
  View.DrawingLibraryTooling = saved.Tooling;
  View.LibraryShapeCompensation = saved.Compensation;
  View.LibraryRecordTooled = saved.RecordTooled;
}
