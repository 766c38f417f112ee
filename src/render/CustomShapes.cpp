// Undefined and custom shapes, and shapes with associative tooling: drawn
// from their shape-library drawing, each record moved to the entity's
// position and drawn through `DrawEntity` under the entity's record number
// and draw mode. The drawing's records are those held in memory
// (render/LibraryOutlines.h), turned there by the entity's angle, never the
// associative tooling window's work file; a library drawing that holds
// library shapes of its own is drawn one level deep.

#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/Helpers.h"
#include "workfiles/SubsystemLinks.h"
#include "core/Settings.h"
#include "render/LibraryOutlines.h"
#include "render/DrawEntity.h"
#include "render/ShapeDrawers.h"
#include "workfiles/SessionState.h"

using namespace core;

namespace {

// Library drawings being drawn: the entity's own, and one nested in it.
constexpr int kMostLibraryDepth = 2;
int LibraryDepth = 0;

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

// The library paths of a shape: its drawing and its tooling list.
struct ShapePaths {
  std::string Drawing, List;
};

// What the library's paths of a shape are made of: its type, the texts and
// sizes that name its folders, its side, its undefined-shape number, its
// associative tooling and the level names.
std::string PathKey(const EntityRecord& r) {
  std::string key;
  auto add = [&key](const auto& value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); };
  add(r.Type);
  add(r.Params[1]);
  add(r.Params[2]);
  add(r.Params[3]);
  add(r.CompSide);
  add(r.IntParams[6]);
  add(r.Tool.Tooled);
  add(r.Tool.StationNumber);
  for (const std::string& text :
       {r.Text.Str(), r.Tool.Letter.Str(), std::string(Material.MaterialTitle), std::string(Material.ToolLibraryName)}) {
    const std::size_t length = text.size();
    add(length);
    key += text;
  }
  return key;
}

// The paths of the shape. Within a pass of the full redraw the settings
// that name the library's folders stay as they are, so a shape's paths are
// asked of the library once a pass for each shape of its kind.
const ShapePaths& PathsOf(const EntityRecord& record) {
  static thread_local ShapePaths asked;
  static std::unordered_map<std::string, ShapePaths> known;
  static long knownInPass = 0;
  const long pass = LibraryOutlinePassNumber();
  auto ask = [&record](ShapePaths& paths) {
    // Drawing a shape only reads the library: nothing is made on the way
    // for a shape or tooling the library lacks.
    paths.Drawing = LinkLibraryDrawingToRead(record, Material.MaterialTitle, Material.ToolLibraryName);
    paths.List = LinkShapeLibraryPathToRead(record, 3, Material.MaterialTitle, Material.ToolLibraryName);
  };
  if (pass == 0) {
    ask(asked);
    return asked;
  }
  if (pass != knownInPass) {
    known.clear();
    knownInPass = pass;
  }
  const auto [at, added] = known.try_emplace(PathKey(record));
  if (added) ask(at->second);
  return at->second;
}

}  // namespace

void DrawLibraryShape(CanvasWindow window, std::int32_t recordNumber, EntityRecord& record, std::int16_t drawMode) {
  if (LibraryDepth >= kMostLibraryDepth) return;
  const ShapePaths& paths = PathsOf(record);
  const std::string drawing = paths.Drawing, list = paths.List;
  const double stored = std::atof(LibraryStoredAngle(list, record.Tool.StationNumber).c_str());
  if (drawing.empty()) return;
  const double turn = TurnedWithEntity(record.Type) ? NormaliseAngle(record.Params[10] - stored) : 0.0;
  const std::shared_ptr<const LibraryRecords> held = LibraryDrawingRecords(drawing, turn);
  if (!held || held->empty()) return;
  const LibraryRecords& records = *held;
  // A header that claims more records than the drawing holds reads no further.
  long last = records[0].RecordCount;
  if (last > static_cast<long>(records.size())) last = static_cast<long>(records.size());

  const LibraryFlags saved{View.DrawingLibraryTooling, View.LibraryShapeCompensation, View.LibraryRecordTooled};
  View.DrawingLibraryTooling = -1;
  View.LibraryShapeCompensation = record.CompSide;
  ++LibraryDepth;
  const float x = record.Points[4].X, y = record.Points[4].Y;
  for (long i = 2; i <= last; ++i) {
    const EntityRecord& kept = records[static_cast<std::size_t>(i - 1)];
    if (kept.Type == TypeReposition || kept.Type == TypeFlipRotate) continue;
    EntityRecord r = kept;
    r.MarkFlag = record.MarkFlag;
    for (PointXY& p : r.Points) Shift(p, x, y);
    for (PointXY& p : r.Extents) Shift(p, x, y);
    for (PointXY& p : r.ToolExtents) Shift(p, x, y);
    View.LibraryRecordTooled = r.Tool.Tooled != 0 ? -1 : 0;
    DrawEntity(window, recordNumber, r, drawMode);
    View.LibraryRecordTooled = 0;
  }
  --LibraryDepth;
  View.DrawingLibraryTooling = saved.Tooling;
  View.LibraryShapeCompensation = saved.Compensation;
  View.LibraryRecordTooled = saved.RecordTooled;
}
