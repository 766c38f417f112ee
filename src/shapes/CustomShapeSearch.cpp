// The custom shape search of a Find Shapes run. The closed outlines left
// after the recognisers become undefined shapes (one number for outlines
// that are equal), each number is compared with the library's custom
// shapes at the chosen angle steps (each shape read once and turned in
// memory), the first name in order and for it the
// smallest angle winning; numbers no shape matches go to Define Shape, and
// what stays undefined comes back as its lines and arcs. Everything happens
// in the run's drawing in memory, under the run's one undo checkpoint.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "edit/SplitPieces.h"
#include "platform/Files.h"
#include "shapes/FindShapes.h"
#include "shapes/DefineShape.h"
#include "shapes/Outlines.h"
#include "shapes/ShapeLibrary.h"
#include "workfiles/SessionState.h"

using core::EntityRecord;

ShapeSearchState ShapeSearch;

namespace {

std::string UndefinedDrawingPath(std::int32_t n) {
  return Machine.UndefinedShapeDir + core::IntegerToText(n) + ".drw";
}

bool IsProfile(const EntityRecord& r) { return r.Type == core::TypeLineProfile || r.Type == core::TypeArcProfile; }

// One number of the run with its outline drawing.
struct Undefined {
  std::int32_t Number;
  OutlineDrawing Outline;
};

// Replaces the chain by one undefined shape record in the start's place.
// False, the drawing in memory untouched, when the outline's drawing could
// not be written (a full disk): the search cannot compare it.
bool StoreUndefinedShape(FoundDrawing& d, const std::vector<std::size_t>& chain, std::vector<Undefined>& known) {
  std::vector<EntityRecord> elements;
  elements.reserve(chain.size());
  for (std::size_t k : chain) elements.push_back(d.Records[k]);
  core::PointXY centre;
  std::int16_t side;
  OutlineDrawing outline = MakeOutlineDrawing(elements, /*dropMarks=*/true, centre, side);
  const Undefined* same = nullptr;
  for (const Undefined& u : known)
    if (CompareShapeDrawings(outline, u.Outline)) {
      same = &u;
      break;
    }
  std::int32_t n;
  if (same) {
    n = same->Number;
    outline = same->Outline;
  } else {
    n = NextFreeDrawingNumber(Machine.UndefinedShapeDir);
    outline.Header.IntParams[6] = static_cast<std::int16_t>(n);
    platform::DeleteFile(UndefinedDrawingPath(n));
    if (!WriteOutlineDrawing(UndefinedDrawingPath(n), outline)) return false;
    known.push_back({n, outline});
  }
  const EntityRecord& h = outline.Header;
  EntityRecord u;
  core::ClearEntity(u);
  u.Type = core::TypeUndefinedShape;
  u.Name = "Custom Shape";
  u.Text = "Undefined Shape";
  u.RecordCount = h.RecordCount;
  u.Points[4] = centre;
  u.Params[1] = h.Params[7];
  u.Params[2] = h.Params[8];
  u.Params[3] = h.Params[1];
  u.Params[4] = h.Params[2];
  u.Params[10] = 0;
  u.IntParams[2] = h.IntParams[2];
  u.IntParams[3] = h.IntParams[3];
  u.IntParams[5] = -1;
  u.IntParams[6] = static_cast<std::int16_t>(n);
  u.CompSide = h.CompSide;
  core::UpdateEntity(u);
  d.Records[chain.front()] = u;
  for (std::size_t i = 1; i < chain.size(); ++i) d.Gone[chain[i]] = 1;
  return true;
}

// One custom shape of the library as the comparisons of a run see it: its
// 0.drw read once, when it is first tried, and turned in memory for each
// angle tried, as a turn of the file would leave it.
struct LibraryShape {
  std::string Name;
  int Read = 0;  // 0 not yet, 1 read, -1 no drawing that reads
  OutlineDrawing Stored;
  std::map<double, OutlineDrawing> Turned;
};

const OutlineDrawing* TurnedShape(LibraryShape& shape, double angle) {
  if (shape.Read == 0)
    shape.Read = ReadOutlineDrawing(Machine.CustomShapeDir + shape.Name + "\\0.drw", shape.Stored) ? 1 : -1;
  if (shape.Read < 0) return nullptr;
  if (core::NormaliseAngle(angle) <= 0) return &shape.Stored;
  auto it = shape.Turned.find(angle);
  if (it != shape.Turned.end()) return &it->second;
  std::vector<EntityRecord> records;
  records.reserve(shape.Stored.Entities.size() + 1);
  records.push_back(shape.Stored.Header);
  records.insert(records.end(), shape.Stored.Entities.begin(), shape.Stored.Entities.end());
  RotateToolingRecords(records, angle);
  OutlineDrawing d;
  d.Header = records.front();
  d.Entities.assign(records.begin() + 1, records.end());
  return &shape.Turned.emplace(angle, std::move(d)).first->second;
}

// The library's custom shapes in list order, each to be read when first
// tried.
std::vector<LibraryShape> ListLibraryShapes() {
  std::vector<LibraryShape> shapes;
  for (std::string& name : ListCustomShapeFolders()) {
    shapes.emplace_back();
    shapes.back().Name = std::move(name);
  }
  return shapes;
}

// The library is listed once for the run, and again after a Define Shape
// dialog, which may have added a shape or replaced one's outline: shapes
// defined earlier in the run take part.
void MatchCustomShapeLibrary(FoundDrawing& d, double step) {
  step = std::fabs(step);
  if (step == 0 || step > 180) step = 360;
  ShapeSearch.OkToAll = false;
  std::vector<LibraryShape> shapes;
  bool listed = false;
  std::vector<std::int32_t> handled;
  for (std::size_t k = 0; k < d.Size(); ++k) {
    const EntityRecord& r = d.Records[k];
    if (d.Gone[k] || r.Type != core::TypeUndefinedShape || r.IntParams[6] <= 0) continue;
    const std::int32_t n = r.IntParams[6];
    if (std::find(handled.begin(), handled.end(), n) != handled.end()) continue;
    handled.push_back(n);
    OutlineDrawing found;
    if (!ReadOutlineDrawing(UndefinedDrawingPath(n), found)) continue;
    if (!listed) {
      shapes = ListLibraryShapes();
      listed = true;
    }
    bool matched = false;
    for (LibraryShape& shape : shapes) {
      for (int i = 0; !matched && i * step < 360; ++i) {
        const double a = i * step;
        const OutlineDrawing* turned = TurnedShape(shape, a);
        if (!turned) break;
        if (!CompareShapeDrawings(found, *turned)) continue;
        ConvertUndefinedShapes(n, shape.Name, turned->Header.CompSide, a);
        matched = true;
      }
      if (matched) break;
    }
    if (matched) continue;
    ShapeSearch.AutoFormValue = d.Records[k].CompSide;
    ShapeSearch.FormOpenMode = n;
    ShowShapeAutoForm();
    if (ShapeSearch.WriteFailed) break;
    listed = false;
  }
  ShapeSearch.OkToAll = false;
}

void ClearUndefinedShapeFiles() {
  if (!Work.DrawShapeFile.empty()) platform::DeleteFile(Work.DrawShapeFile);
  if (Machine.UndefinedShapeDir.empty()) return;
  for (const std::string& f : platform::ListFiles(Machine.UndefinedShapeDir))
    platform::DeleteFile(Machine.UndefinedShapeDir + f);
}

// Marks and drop codes off; every undefined shape left comes back as the
// lines and arcs of its drawing, the first piece in its place.
void FinishCustomShapeSearch(FoundDrawing& d) {
  d.Compact();
  FoundDrawing out;
  out.Dropped = std::move(d.Dropped);
  for (std::size_t k = 0; k < d.Size(); ++k) {
    EntityRecord& r = d.Records[k];
    r.MarkFlag = 0;
    if (r.StatusCode >= 1000) r.StatusCode = static_cast<std::int16_t>(r.StatusCode - 1000);
    if (r.Type == core::TypeUndefinedShape) {
      SplitPlan plan = SplitLibraryShape(MainSession, r);
      if (plan.WriteFailed) {
        // The outline cannot come back as its lines and arcs: the search
        // stops, and its run changes nothing.
        ShapeSearch.WriteFailed = true;
        return;
      }
      if (plan.Erase) {
        if (plan.Pieces.empty()) out.Dropped.push_back(d.From[k]);
        for (std::size_t i = 0; i < plan.Pieces.size(); ++i) {
          EntityRecord piece = plan.Pieces[i];
          if (plan.Update) core::UpdateEntity(piece);
          out.Records.push_back(piece);
          out.From.push_back(i == 0 ? d.From[k] : 0);
        }
        continue;
      }
    }
    out.Records.push_back(std::move(r));
    out.From.push_back(d.From[k]);
  }
  out.Gone.assign(out.Records.size(), 0);
  d = std::move(out);
}

}  // namespace

void ConvertUndefinedShapes(std::int32_t n, const std::string& name, std::int16_t side, double angle) {
  FoundDrawing* d = ShapeSearch.Run;
  if (!d) return;
  for (std::size_t k = 0; k < d->Size(); ++k) {
    EntityRecord& r = d->Records[k];
    if (d->Gone[k] || r.Type != core::TypeUndefinedShape || r.IntParams[6] != n) continue;
    r.Type = core::TypeCustomShape;
    r.Name = "Custom Shape";
    r.Text = name;
    r.Params[10] = static_cast<float>(angle);
    r.IntParams[6] = 0;
    r.CompSide = side;
    // A shape turned by the match has its box (culling, picking, snapping)
    // where it really lies.
    core::UpdateEntity(r);
  }
}

bool FindCustomShapes(FoundDrawing& d, double angleStep) {
  ClearUndefinedShapeFiles();
  if (!Machine.UndefinedShapeDir.empty()) platform::MakeFolder(Machine.UndefinedShapeDir);
  ForgetShapeLibraryFolders();
  ShapeSearch.Run = &d;
  ShapeSearch.WriteFailed = false;
  d.Compact();
  std::vector<Undefined> known;
  for (EntityRecord& r : d.Records) r.MarkFlag = 0;
  bool stored = true;
  for (std::size_t k = 0; stored && k < d.Size(); ++k) {
    if (d.Gone[k] || !IsProfile(d.Records[k])) continue;
    std::vector<std::size_t> chain;
    if (ChainOutline(d.Records, &d.Gone, k, nullptr, chain)) stored = StoreUndefinedShape(d, chain, known);
  }
  if (stored) MatchCustomShapeLibrary(d, angleStep);
  if (stored && !ShapeSearch.WriteFailed) FinishCustomShapeSearch(d);
  const bool searched = stored && !ShapeSearch.WriteFailed;
  ShapeSearch.Run = nullptr;
  ShapeSearch.FormOpenMode = 0;
  ShapeSearch.WriteFailed = false;
  ClearUndefinedShapeFiles();
  return searched;
}
