// Undefined and custom shapes, and shapes with associative tooling: drawn
// from their shape-library drawing, each record moved to the entity's
// position and drawn through `DrawEntity` under the entity's record number
// and draw mode. The drawing's records are those held in memory
// (render/LibraryOutlines.h), turned there by the entity's angle, never the
// associative tooling window's work file; a library drawing that holds
// library shapes of its own is drawn one level deep.

#include <cstdlib>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Helpers.h"
#include "workfiles/SubsystemLinks.h"
#include "core/Settings.h"
#include "render/LibraryOutlines.h"
#include "render/DrawEntity.h"
#include "render/ShapeDrawers.h"
#include "render/ShapePieces.h"
#include "workfiles/SessionState.h"

using namespace core;

namespace {

// Library drawings being drawn: the entity's own, and one nested in it.
constexpr int kMostLibraryDepth = 2;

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

// A shape's drawing as it is drawn at an angle: its records turned, the
// last one its header counts.
struct HeldShape {
  std::shared_ptr<const LibraryRecords> Records;
  long Last = 0;
};

// The paths of a shape, and its drawing at each of the entity angles drawn.
struct KnownShape {
  ShapePaths Paths;
  std::unordered_map<std::uint32_t, HeldShape> AtAngles;
};

// The shape's drawing at the entity's angle, asked of the library and of
// the drawings held.
HeldShape AskShape(const EntityRecord& record, const ShapePaths& paths) {
  HeldShape shape;
  const double stored = std::atof(LibraryStoredAngle(paths.List, record.Tool.StationNumber).c_str());
  if (paths.Drawing.empty()) return shape;
  const double turn = TurnedWithEntity(record.Type) ? NormaliseAngle(record.Params[10] - stored) : 0.0;
  shape.Records = LibraryDrawingRecords(paths.Drawing, turn);
  if (!shape.Records || shape.Records->empty()) {
    shape.Records = nullptr;
    return shape;
  }
  // A header that claims more records than the drawing holds reads no further.
  shape.Last = (*shape.Records)[0].RecordCount;
  if (shape.Last > static_cast<long>(shape.Records->size())) shape.Last = static_cast<long>(shape.Records->size());
  return shape;
}

void AskPaths(const EntityRecord& record, ShapePaths& paths) {
  // Drawing a shape only reads the library: nothing is made on the way
  // for a shape or tooling the library lacks.
  AskLibraryInTurn([&] {
    paths.Drawing = LinkLibraryDrawingToRead(record, Material.MaterialTitle, Material.ToolLibraryName);
    paths.List = LinkShapeLibraryPathToRead(record, 3, Material.MaterialTitle, Material.ToolLibraryName);
  });
}

// The shape's drawing as it is drawn; null records when it draws nothing.
// Within a pass of the full redraw the settings that name the library's
// folders stay as they are and each library file is looked at once, so a
// shape's paths, and its drawing at an angle, are asked once a pass for
// each shape of its kind on each thread that draws one (the library is
// asked by one thread at a time). What is returned then stays for the
// pass; outside a pass it is asked every time and held by `kept`.
const HeldShape& FindShape(const EntityRecord& record, std::unordered_map<std::string, KnownShape>& known);

// What a shape's drawing within a pass is found by (the fields of PathKey,
// and the angle), as the record holds them: a record that holds the same
// bits has the same key and angle.
struct ShapeFields {
  std::int16_t Type = 0, CompSide = 0, IntParam6 = 0, Tooled = 0, Station = 0;
  std::uint32_t Params[4] = {};  // Params[1] to [3] and the angle, Params[10]
  std::array<char, 72> Text{};
  std::array<char, 1> Letter{};

  explicit ShapeFields(const EntityRecord& r)
      : Type(r.Type), CompSide(r.CompSide), IntParam6(r.IntParams[6]), Tooled(r.Tool.Tooled),
        Station(r.Tool.StationNumber), Text(r.Text.chars), Letter(r.Tool.Letter.chars) {
    static_assert(sizeof Params[0] == sizeof r.Params[1]);
    std::memcpy(&Params[0], &r.Params[1], sizeof Params[0]);
    std::memcpy(&Params[1], &r.Params[2], sizeof Params[0]);
    std::memcpy(&Params[2], &r.Params[3], sizeof Params[0]);
    std::memcpy(&Params[3], &r.Params[10], sizeof Params[0]);
  }
  bool operator==(const ShapeFields&) const = default;
};

// The shapes found last in the pass on this thread, with the level names
// they were found under: a record of the same fields takes its drawing
// again without its key made and looked up.
struct RecentShape {
  ShapeFields Fields;
  std::string MaterialTitle, ToolLibraryName;
  const HeldShape* Shape;
};
constexpr std::size_t kRecentShapes = 8;

const HeldShape& ShapeOf(const EntityRecord& record, HeldShape& kept) {
  static thread_local std::unordered_map<std::string, KnownShape> known;
  static thread_local long knownInPass = 0;
  static thread_local std::vector<RecentShape> recent;
  static thread_local std::size_t nextRecent = 0;
  const long pass = LibraryOutlinePassNumber();
  if (pass == 0) {
    ShapePaths paths;
    AskPaths(record, paths);
    kept = AskShape(record, paths);
    return kept;
  }
  if (pass != knownInPass) {
    known.clear();
    recent.clear();
    nextRecent = 0;
    knownInPass = pass;
  }
  const ShapeFields fields(record);
  for (const RecentShape& r : recent) {
    if (r.Fields == fields && r.MaterialTitle == Material.MaterialTitle &&
        r.ToolLibraryName == Material.ToolLibraryName)
      return *r.Shape;
  }
  const HeldShape& found = FindShape(record, known);
  // The map's entries stay where they are while it holds them (this pass).
  RecentShape entry{fields, Material.MaterialTitle, Material.ToolLibraryName, &found};
  if (recent.size() < kRecentShapes) {
    recent.push_back(std::move(entry));
  } else {
    recent[nextRecent] = std::move(entry);
    nextRecent = (nextRecent + 1) % kRecentShapes;
  }
  return found;
}

const HeldShape& FindShape(const EntityRecord& record, std::unordered_map<std::string, KnownShape>& known) {
  const auto [at, added] = known.try_emplace(PathKey(record));
  if (added) AskPaths(record, at->second.Paths);
  std::uint32_t angle = 0;
  static_assert(sizeof angle == sizeof record.Params[10]);
  std::memcpy(&angle, &record.Params[10], sizeof angle);
  const auto [shape, first] = at->second.AtAngles.try_emplace(angle);
  if (first) shape->second = AskShape(record, at->second.Paths);
  return shape->second;
}

bool DrawsOnAThreadAtDepth(const EntityRecord& record, int depth);

// True when every record of the shape's drawing (and of a drawing nested in
// it) draws on a thread of its own.
bool LibraryShapeDrawsOnAThread(const EntityRecord& record, int depth) {
  if (depth >= kMostLibraryDepth) return true;
  HeldShape kept;
  const HeldShape& shape = ShapeOf(record, kept);
  if (!shape.Records) return true;
  const std::shared_ptr<const LibraryRecords> held = shape.Records;
  for (long i = 2; i <= shape.Last; ++i) {
    const EntityRecord& r = (*held)[static_cast<std::size_t>(i - 1)];
    if (r.Type == TypeReposition || r.Type == TypeFlipRotate) continue;
    if (!DrawsOnAThreadAtDepth(r, depth + 1)) return false;
  }
  return true;
}

bool DrawsOnAThreadAtDepth(const EntityRecord& record, int depth) {
  if (IsLibraryDrawn(record)) return LibraryShapeDrawsOnAThread(record, depth);
  return RecordTypeDrawsOnItsOwn(record.Type);
}

}  // namespace

bool IsLibraryDrawn(const EntityRecord& record) {
  return record.Type == TypeUndefinedShape || record.Type == TypeCustomShape ||
         (record.Tool.Letter == "U" && IsDrawnTooled(record) && record.Type < TypeMultiPart);
}

bool DrawsOnAThread(const EntityRecord& record) { return DrawsOnAThreadAtDepth(record, 0); }

void DrawLibraryShape(CanvasWindow window, std::int32_t recordNumber, EntityRecord& record, std::int16_t drawMode) {
  const LibraryDrawFlags state = LibraryDrawing();
  if (state.Depth >= kMostLibraryDepth) return;
  HeldShape kept;
  const HeldShape& shape = ShapeOf(record, kept);
  if (!shape.Records) return;
  // Held for the drawing's length (within a pass it is held anyway).
  const LibraryRecords& records = *shape.Records;
  const long last = shape.Last;
  const LibraryFlags saved{state.Tooling, state.Compensation, state.RecordTooled};
  state.Tooling = -1;
  state.Compensation = record.CompSide;
  ++state.Depth;
  const float x = record.Points[4].X, y = record.Points[4].Y;
  for (long i = 2; i <= last; ++i) {
    const EntityRecord& kept = records[static_cast<std::size_t>(i - 1)];
    if (kept.Type == TypeReposition || kept.Type == TypeFlipRotate) continue;
    EntityRecord r = kept;
    r.MarkFlag = record.MarkFlag;
    for (PointXY& p : r.Points) Shift(p, x, y);
    for (PointXY& p : r.Extents) Shift(p, x, y);
    for (PointXY& p : r.ToolExtents) Shift(p, x, y);
    state.RecordTooled = r.Tool.Tooled != 0 ? -1 : 0;
    DrawEntity(window, recordNumber, r, drawMode);
    state.RecordTooled = 0;
  }
  --state.Depth;
  state.Tooling = saved.Tooling;
  state.Compensation = saved.Compensation;
  state.RecordTooled = saved.RecordTooled;
}
