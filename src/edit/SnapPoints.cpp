// Point and intersection snap: the candidates of each record, the crossings
// of two profiles, and the search of a click over a window's snap files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/Helpers.h"
#include "core/Reverse.h"
#include "edit/EditCommands.h"
#include "edit/ProfileIntersect.h"
#include "edit/Snapping.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/SubsystemLinks.h"
#include "workfiles/WorkFiles.h"

namespace {

using core::EntityRecord;

// The distance rule of all snapping, on a candidate already in the click's
// coordinates: strictly nearer replaces the best.
struct Offer {
  double x, y;
  double& best;
  double& bestX;
  double& bestY;
  bool convert;  // part to canvas through the sheet transform chain

  bool operator()(double px, double py) const {
    if (convert) PartToCanvas(px, py, px, py);
    double d = 0.0, angle = 0.0;
    core::XYToPolar(px - x, py - y, d, angle);
    if (!(d < best)) return false;
    best = d;
    bestX = px;
    bestY = py;
    return true;
  }
  bool operator()(const core::PointXY& p) const { return (*this)(p.X, p.Y); }
};

bool PunchCentresOn() { return View.SnapOptions[2] != 0; }

// Hits along a line from the first hit, one polar step each.
void LineHits(const EntityRecord& r, const Offer& offer) {
  double px = r.Points[5].X, py = r.Points[5].Y;
  offer(px, py);
  if (r.IntParams[1] < 2) return;
  double dx, dy;
  core::PolarToXY(r.Params[2], r.Params[10], dx, dy);
  for (int k = 2; k <= r.IntParams[1]; ++k) {
    px += dx;
    py += dy;
    offer(px, py);
  }
}

void ArcHits(const EntityRecord& r, double radius, const Offer& offer) {
  const double cx = r.Points[4].X, cy = r.Points[4].Y;
  for (int k = 0; k < r.IntParams[1]; ++k) {
    double dx, dy;
    core::PolarToXY(radius, k * static_cast<double>(r.Params[12]) + r.Params[13], dx, dy);
    offer(cx + dx, cy + dy);
  }
}

// A grid's hits are its first hit plus whole steps along and across the
// rows. A grid may hold 32,767 x 32,767 hits, so only those near the click
// are offered: the click is put into the grid's own steps and the hits
// around the nearest one are tried, in the order the rows are punched (each
// row the other way from the one before), so that of two hits equally near
// the one punched first is taken, as it would be in a walk of every hit.
void GridHits(const EntityRecord& r, const Offer& offer) {
  double p = r.Params[2], q = r.Params[4], a = r.Params[10];
  int c = r.IntParams[1], rows = r.IntParams[2];
  if (r.IntParams[3] != 0) {
    std::swap(p, q);
    std::swap(c, rows);
    a = core::NormaliseAngle(a - 90);
    p = -p;
  }
  c = std::max(c, 1);
  rows = std::max(rows, 1);
  double ux, uy, vx, vy;
  core::PolarToXY(p, a, ux, uy);
  core::PolarToXY(q, core::NormaliseAngle(a + 90), vx, vy);
  const double x0 = r.Points[5].X, y0 = r.Points[5].Y;
  // The steps as the click sees them: the sheet's chain is a flip, a turn
  // by quarters and a shift, which keeps whole steps whole.
  double cx0 = x0, cy0 = y0, cux = ux, cuy = uy, cvx = vx, cvy = vy;
  if (offer.convert) {
    double ex, ey;
    PartToCanvas(x0, y0, cx0, cy0);
    PartToCanvas(x0 + ux, y0 + uy, ex, ey);
    cux = ex - cx0, cuy = ey - cy0;
    PartToCanvas(x0 + vx, y0 + vy, ex, ey);
    cvx = ex - cx0, cvy = ey - cy0;
  }
  // The click in steps along (k) and across (j) the rows; a step of no
  // length holds every hit of that direction in one place.
  const double dx = offer.x - cx0, dy = offer.y - cy0;
  const double uu = cux * cux + cuy * cuy, vv = cvx * cvx + cvy * cvy;
  const double k = uu > 0 && std::isfinite(uu) ? (dx * cux + dy * cuy) / uu : 0.0;
  const double j = vv > 0 && std::isfinite(vv) ? (dx * cvx + dy * cvy) / vv : 0.0;
  const auto nearest = [](double t, int n) {
    if (!std::isfinite(t)) return 0;
    return static_cast<int>(std::clamp(std::round(t), 0.0, static_cast<double>(n - 1)));
  };
  constexpr int kAround = 2;
  const int k0 = nearest(k, c), j0 = nearest(j, rows);
  const int kLow = std::max(0, k0 - kAround), kHigh = std::min(c - 1, k0 + kAround);
  for (int row = std::max(0, j0 - kAround); row <= std::min(rows - 1, j0 + kAround); ++row) {
    const bool back = row % 2 != 0;
    for (int n = 0; n <= kHigh - kLow; ++n) {
      const int along = back ? kHigh - n : kLow + n;
      offer(x0 + along * ux + row * vx, y0 + along * uy + row * vy);
    }
  }
}

bool NibbledFromPunch(const EntityRecord& r) {
  return PunchCentresOn() && r.Tool.Tooled != 0 && core::IsPunchType(r.Tool.StationType) != 0;
}

void ProfileSnapPoints(const EntityRecord& r, const Offer& offer) {
  offer(r.Points[1]);
  offer(r.Points[2]);
  offer(r.Points[3]);
  if (r.Type == core::TypeArcProfile) {
    offer(r.Points[4]);
    if (NibbledFromPunch(r)) ArcHits(r, r.Params[5], offer);
  } else if (r.Type != core::TypeBendLine && NibbledFromPunch(r)) {
    LineHits(r, offer);
  }
}

void PunchSnapPoints(const EntityRecord& r, const Offer& offer) {
  switch (r.Type) {
    case core::TypeLinePattern:
      offer(r.Points[2]);
      LineHits(r, offer);
      return;
    case core::TypeGridPattern:
      offer(r.Points[4]);
      GridHits(r, offer);
      return;
    case core::TypeArcPattern:
      offer(r.Points[4]);
      offer(r.Points[2]);
      ArcHits(r, r.Params[1], offer);
      return;
    default: offer(r.Points[4]); return;
  }
}

bool IsPunchLike(std::int16_t t) {
  return t == core::TypePunch || t == core::TypeLinePattern || t == core::TypeGridPattern ||
         t == core::TypeArcPattern || t == core::TypeDwell || t == core::TypePartChute ||
         t == core::TypeProgramStop || t == core::TypeReposition || t == core::TypeFlipRotate;
}

bool IsStandardShape(std::int16_t t) { return t >= core::TypeCircle && t <= core::TypeRectangle; }

void EntityCandidates(const EntityRecord& r, const Offer& offer, bool toolingWindow) {
  const std::int16_t t = r.Type;
  const bool profile = t == core::TypeLineProfile || t == core::TypeArcProfile || t == core::TypeAutoCutLine1 ||
                       t == core::TypeAutoCutLine2 || (!toolingWindow && t == core::TypeBendLine);
  if (profile) {
    ProfileSnapPoints(r, offer);
  } else if (IsStandardShape(t) || (!toolingWindow && (t == core::TypeUndefinedShape ||
                                                       t == core::TypeCustomShape || t == core::TypeMultiPart))) {
    offer(r.Points[4]);
  } else if (IsPunchLike(t)) {
    PunchSnapPoints(r, offer);
  }
}

// ---- crossings ----

bool IsLineType(std::int16_t t) {
  return t == core::TypeBendLine || t == core::TypeLineProfile || t == core::TypeAutoCutLine1 ||
         t == core::TypeAutoCutLine2;
}

// The element in canvas coordinates at its source record.
EntityRecord OnCanvas(const EntityRecord& element, std::int32_t record) {
  EntityRecord e = element;
  BuildSheetTransformAt(record - 1);
  for (core::PointXY& p : e.Points) {
    double x, y;
    PartToCanvas(p.X, p.Y, x, y);
    p = {static_cast<float>(x), static_cast<float>(y)};
  }
  if (IsLineType(e.Type)) {
    e.Params[10] = static_cast<float>(TransformAngle(e.Params[10]));
  } else if (e.Type == core::TypeArcProfile) {
    // A mirror (an odd number of axis flips, an exchange counting as one)
    // runs the image the other way round.
    const SheetMap map = CurrentSheetMap();
    const bool mirrored = map.SignX * map.SignY * (map.Exchange ? -1.0 : 1.0) < 0;
    e.Params[10] = static_cast<float>(TransformAngle(e.Params[10]));
    if (mirrored) e.Params[11] = -e.Params[11];
  }
  return e;
}

std::int16_t Crossings(const EntityRecord& a, const EntityRecord& b, const Offer& offer,
                       std::int16_t acceptExtension) {
  core::PointXY p{-999, -999};
  if (a.Type == core::TypeLineProfile && b.Type == core::TypeLineProfile) {
    const std::int16_t r = IntersectProfiles(a, b, p);
    if (r == kCrossingOnBoth || (r == kCrossingOutside && acceptExtension != 0)) return offer(p) ? r : 0;
    return 0;
  }
  const bool arcFirst = a.Type == core::TypeArcProfile &&
                        (b.Type == core::TypeLineProfile || b.Type == core::TypeArcProfile);
  const bool arcSecond = a.Type == core::TypeLineProfile && b.Type == core::TypeArcProfile;
  if (!arcFirst && !arcSecond) return 0;
  bool changed = false;
  if (IntersectProfiles(a, b, p) == kCrossingOnBoth) changed = offer(p) || changed;
  // From the arc's other end the walk meets the other crossing.
  EntityRecord ra = a, rb = b;
  core::ReverseArcEntity(arcFirst ? ra : rb);
  if (IntersectProfiles(ra, rb, p) == kCrossingOnBoth) changed = offer(p) || changed;
  return changed ? kCrossingOnBoth : 0;
}

// ---- the click search ----

constexpr double kNoCandidate = 99999.0;

bool AnyRecord(const SnapEntry&) { return true; }
bool IsElement(const SnapEntry& r) {
  return r.Type == core::TypeLineProfile || r.Type == core::TypeArcProfile;
}

bool BoxHolds(const SnapEntry& r, double x, double y, bool convert) {
  double x1 = r.Low.X, y1 = r.Low.Y, x2 = r.High.X, y2 = r.High.Y;
  if (convert) {
    PartToCanvas(x1, y1, x1, y1);
    PartToCanvas(x2, y2, x2, y2);
  }
  return PointInWindow(x1, y1, x2, y2, x, y);
}

// The work drawing as pieces held whole, each numbering its record.
PieceFile WorkPieces(EditSession& s) {
  const bool tooling = s.Window == CanvasWindow::Tooling;
  std::vector<EntityRecord> work;
  WorkFileOf(s);
  (tooling ? WorkFiles.ITool : WorkFiles.Main).ReadRecords(1, std::max(s.RecordCount, 1), work);
  PieceFile pieces;
  pieces.reserve(work.size());
  for (std::size_t i = 0; i < work.size(); ++i) {
    if (i > 0) work[i].RecordCount = static_cast<std::int32_t>(i + 1);
    pieces.push_back(SnapPiece::Of(work[i]));
  }
  return pieces;
}

// The point file without tooling of a set that reads it from the file
// with tooling where they match (SnapFileSet::PlainFromTool): the pieces
// whose boxes hold the click offered in file order, as PointSearch offers
// those of the file whole.
void PlainFromToolSearch(const SnapFileSet& set, const Offer& offer) {
  const PieceFile& tool = set.ToolPoints;
  const PieceFile& own = set.PlainPoints;
  if (tool.empty() || own.empty()) return;
  if (set.PlainHasFlipRotate) {
    BuildSheetTransform();
    Offer converted = offer;
    converted.convert = true;
    std::int32_t n = 0;
    ForEachPlainEntry(set, [&](const PieceFile& file, std::size_t i, bool untooled) {
      if (++n == 1) return;
      const SnapEntry& e = file[i];
      const bool holds = BoxHolds(e, offer.x, offer.y, true);
      if (!holds && e.Type != core::TypeFlipRotate) return;
      const SnapPiece piece = untooled ? Untooled(set.Piece(file, i)) : set.Piece(file, i);
      if (holds) EntityCandidates(piece.Record(), converted, false);
      if (e.Type == core::TypeFlipRotate) PopFlipRotate(n, piece.Record());
    });
    return;
  }
  // Each record's pieces are all in one file or all in the other: the hits
  // of both, merged by record, are in file order.
  std::vector<std::int32_t> toolHits, ownHits;
  if (!set.ToolGrid.Built()) set.ToolGrid.Build(tool, AnyRecord);
  set.ToolGrid.Query(tool, offer.x, offer.y, toolHits);
  if (!set.PlainGrid.Built()) set.PlainGrid.Build(own, AnyRecord);
  set.PlainGrid.Query(own, offer.x, offer.y, ownHits);
  const auto toolAt = [&](std::size_t k) { return static_cast<std::size_t>(toolHits[k] - 1); };
  const auto ownAt = [&](std::size_t k) { return static_cast<std::size_t>(ownHits[k] - 1); };
  std::size_t a = 0, b = 0;
  while (true) {
    while (a < toolHits.size() && set.HoldsPlainOf(tool[toolAt(a)].Source)) ++a;
    const bool toolLeft = a < toolHits.size(), ownLeft = b < ownHits.size();
    if (!toolLeft && !ownLeft) return;
    if (toolLeft && (!ownLeft || tool[toolAt(a)].Source < own[ownAt(b)].Source))
      EntityCandidates(Untooled(set.Piece(tool, toolAt(a++))).Record(), offer, false);
    else
      EntityCandidates(set.Piece(own, ownAt(b++)).Record(), offer, false);
  }
}

// The pieces of the point file (or of the work drawing when there is
// none) whose boxes hold the click, offered in file order.
void PointSearch(EditSession& s, const SnapFileSet& set, SnapFile kind, const Offer& offer) {
  const bool tooling = s.Window == CanvasWindow::Tooling;
  PieceFile work;
  const PieceFile* file = nullptr;
  if (!tooling && kind == SnapFile::PlainPoints && set.Has(kind) && set.PlainFromTool) {
    PlainFromToolSearch(set, offer);
    return;
  }
  if (set.Has(kind)) {
    file = kind == SnapFile::ToolPoints ? &set.ToolPoints : &set.PlainPoints;
  } else {
    work = WorkPieces(s);
    file = &work;
  }
  if (file->empty()) return;
  // A built set counts its Flip / Rotate records: without any, its point
  // file is not gone over for one at every click.
  const bool flips = !tooling && (file == &work || !set.Built || set.FlipCount != 0) &&
                     std::any_of(file->begin() + 1, file->end(),
                                 [](const SnapEntry& r) { return r.Type == core::TypeFlipRotate; });
  if (flips) {
    // The chain stands at each record as it is drawn: built for the whole
    // drawing, each Flip / Rotate record dropping its own entries.
    BuildSheetTransform();
    Offer converted = offer;
    converted.convert = true;
    for (std::size_t i = 1; i < file->size(); ++i) {
      const SnapEntry& r = (*file)[i];
      if (BoxHolds(r, offer.x, offer.y, true)) EntityCandidates(set.Piece(*file, i).Record(), converted, false);
      if (r.Type == core::TypeFlipRotate)
        PopFlipRotate(static_cast<std::int32_t>(i + 1), set.Piece(*file, i).Record());
    }
    return;
  }
  std::vector<std::int32_t> hits;
  if (file == &work) {
    for (std::size_t i = 1; i < work.size(); ++i)
      if (BoxHolds(work[i], offer.x, offer.y, false)) hits.push_back(static_cast<std::int32_t>(i + 1));
  } else {
    SnapGrid& grid = kind == SnapFile::ToolPoints ? set.ToolGrid : set.PlainGrid;
    if (!grid.Built()) grid.Build(*file, AnyRecord);
    grid.Query(*file, offer.x, offer.y, hits);
  }
  for (std::int32_t n : hits) EntityCandidates(set.Piece(*file, static_cast<std::size_t>(n - 1)).Record(), offer, tooling);
}

// Every pair of line and arc profiles of the intersection file whose boxes
// both hold the click.
void CrossingSearch(EditSession& s, const SnapFileSet& set, const Offer& offer) {
  const bool tooling = s.Window == CanvasWindow::Tooling;
  PieceFile work;
  const PieceFile* file = &set.Crossings;
  if (!set.Built) {
    work = WorkPieces(s);
    file = &work;
  }
  if (file->empty()) return;
  const std::int16_t flips = tooling ? std::int16_t{0} : (set.Built ? set.FlipCount : CountFlipRecords());
  std::vector<std::int32_t> hits;
  if (flips > 0) {
    for (std::size_t i = 1; i < file->size(); ++i) {
      const SnapEntry& r = (*file)[i];
      if (!IsElement(r)) continue;
      BuildSheetTransformAt(r.Source - 1);
      if (BoxHolds(r, offer.x, offer.y, true)) hits.push_back(static_cast<std::int32_t>(i + 1));
    }
  } else if (file == &work) {
    for (std::size_t i = 1; i < work.size(); ++i)
      if (IsElement(work[i]) && BoxHolds(work[i], offer.x, offer.y, false))
        hits.push_back(static_cast<std::int32_t>(i + 1));
  } else {
    if (!set.CrossingGrid.Built()) set.CrossingGrid.Build(*file, IsElement);
    set.CrossingGrid.Query(*file, offer.x, offer.y, hits);
  }
  for (std::size_t i = 0; i < hits.size(); ++i) {
    for (std::size_t j = i + 1; j < hits.size(); ++j) {
      const EntityRecord a = set.Piece(*file, static_cast<std::size_t>(hits[i] - 1)).Record();
      const EntityRecord b = set.Piece(*file, static_cast<std::size_t>(hits[j] - 1)).Record();
      if (tooling)
        ITSnapToIntersection(a, b, offer.x, offer.y, offer.best, offer.bestX, offer.bestY, -1);
      else
        SnapToIntersection(flips, a.RecordCount, a, b.RecordCount, b, offer.x, offer.y, offer.best, offer.bestX,
                           offer.bestY, -1);
    }
  }
}

}  // namespace

void SnapToEntity(const EntityRecord& record, double x, double y, double& best, double& bestX, double& bestY) {
  EntityCandidates(record, Offer{x, y, best, bestX, bestY, true}, false);
}

void ITSnapToEntity(const EntityRecord& record, double x, double y, double& best, double& bestX, double& bestY) {
  EntityCandidates(record, Offer{x, y, best, bestX, bestY, false}, true);
}

std::int16_t SnapToIntersection(std::int16_t flipCount, std::int32_t recordA, const EntityRecord& a,
                                std::int32_t recordB, const EntityRecord& b, double x, double y, double& best,
                                double& bestX, double& bestY, std::int16_t acceptExtension) {
  const Offer offer{x, y, best, bestX, bestY, false};
  if (flipCount <= 0) return Crossings(a, b, offer, acceptExtension);
  const EntityRecord ca = OnCanvas(a, recordA);
  const EntityRecord cb = OnCanvas(b, recordB);
  return Crossings(ca, cb, offer, acceptExtension);
}

std::int16_t ITSnapToIntersection(const EntityRecord& a, const EntityRecord& b, double x, double y, double& best,
                                  double& bestX, double& bestY, std::int16_t acceptExtension) {
  return Crossings(a, b, Offer{x, y, best, bestX, bestY, false}, acceptExtension);
}

void SnapToSet(EditSession& s, const SnapFileSet& set, double x, double y, double& best, double& bestX,
               double& bestY) {
  const bool tooling = s.Window == CanvasWindow::Tooling;
  const SnapFile kind = tooling || View.ShowOptions[2] != 0 ? SnapFile::ToolPoints : SnapFile::PlainPoints;
  const Offer offer{x, y, best, bestX, bestY, false};
  PointSearch(s, set, kind, offer);
  if (View.SnapOptions[1] != 0) CrossingSearch(s, set, offer);
  // A group too large to place whole gives the part records at the
  // positions near the click, from the grid's own steps (part coordinates:
  // only while no Flip / Rotate turns the sheet under them).
  if (tooling || !set.Built || set.HeldGroups.empty() || set.FlipCount != 0) return;
  std::vector<EntityRecord> placed;
  LinkMultiPartRecordsNear(set.HeldGroups, x, y, placed);
  if (placed.empty()) return;
  SnapFileSet near;
  MakeSnapSetOf(placed, kind == SnapFile::ToolPoints ? 2 : 1, near);
  PointSearch(s, near, kind, offer);
  if (View.SnapOptions[1] != 0) CrossingSearch(s, near, offer);
}

// The search of a release: the canvas has offered the sheet's key points
// (the origin in the tooling window); here the drawing's points and, with
// "Profile Intersections" on, the crossings of its profiles. The tooling
// window's set is rebuilt for every click; the main window's only when
// the file the click needs is missing, and while it is built aside the
// click reads the records near it (an update of a few records written is
// made for the click instead). No search runs while a build does.
void SnapToDrawing(EditSession& s, double x, double y, double& best, double& bestX, double& bestY) {
  if (SnapBuildRunning()) return;
  const bool tooling = s.Window == CanvasWindow::Tooling;
  const std::int16_t window = tooling ? 2 : 1;
  const bool withTooling = tooling || View.ShowOptions[2] != 0;
  const SnapFile kind = withTooling ? SnapFile::ToolPoints : SnapFile::PlainPoints;
  // Before the set built aside is done, the records near the click alone.
  if (!tooling && SnapFilesBuildingAside(window) && !BringSnapFilesUpToDateNow(window)) {
    SnapFileSet near;
    if (MakeNearSnapSet(window, x, y, withTooling ? 2 : 1, near)) {
      SnapToSet(s, near, x, y, best, bestX, bestY);
      return;
    }
  }
  // A set built from another record count than the drawing's is stale too.
  const SnapFileSet& before = SnapFiles(window);
  if (tooling || !before.Has(kind) || before.SourceCount != s.RecordCount)
    BuildSnapFiles(window, withTooling ? 2 : 1);
  SnapToSet(s, SnapFiles(window), x, y, best, bestX, bestY);
}

void BuildSnapGrids(const SnapFileSet& set) {
  if (!set.Built) return;
  if (set.HasPlain && !set.PlainGrid.Built()) set.PlainGrid.Build(set.PlainPoints, AnyRecord);
  if (set.HasTool && !set.ToolGrid.Built()) set.ToolGrid.Build(set.ToolPoints, AnyRecord);
  if (!set.CrossingGrid.Built()) set.CrossingGrid.Build(set.Crossings, IsElement);
}

// ---- the grid ----

void SnapGrid::Clear() { *this = SnapGrid{}; }

void SnapGrid::Build(const PieceFile& file, bool (*wanted)(const SnapEntry&)) {
  Clear();
  built_ = true;
  wanted_ = wanted;
  moved_.assign(file.size() + 1, 0);
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  std::int32_t count = 0;
  for (std::size_t i = 1; i < file.size(); ++i) {
    const SnapEntry& r = file[i];
    if (!wanted(r)) continue;
    const double lx = std::min(r.Low.X, r.High.X);
    const double hx = std::max(r.Low.X, r.High.X);
    const double ly = std::min(r.Low.Y, r.High.Y);
    const double hy = std::max(r.Low.Y, r.High.Y);
    if (!std::isfinite(lx) || !std::isfinite(hx) || !std::isfinite(ly) || !std::isfinite(hy)) {
      large_.push_back(static_cast<std::int32_t>(i + 1));
      continue;
    }
    if (count == 0) {
      minX = lx, minY = ly, maxX = hx, maxY = hy;
    } else {
      minX = std::min(minX, lx), minY = std::min(minY, ly), maxX = std::max(maxX, hx), maxY = std::max(maxY, hy);
    }
    ++count;
  }
  if (count == 0) return;
  // About four records a cell (a record's box mostly lies in one or two
  // cells then, where cells of one record each would list most records in
  // four: the grid is kept with the set, and a click tests the few records
  // of its cell), at most 1024 cells along a side.
  constexpr double kRecordsPerCell = 4;
  const double w = std::max(maxX - minX, 1e-6), h = std::max(maxY - minY, 1e-6);
  cell_ = std::max(std::sqrt(w * h * kRecordsPerCell / count), std::max(w, h) / 1024.0);
  x0_ = minX;
  y0_ = minY;
  nx_ = std::max(1, static_cast<int>(std::ceil(w / cell_)));
  ny_ = std::max(1, static_cast<int>(std::ceil(h / cell_)));
  const auto cellsOf = [&](const SnapEntry& r, int& cx1, int& cy1, int& cx2, int& cy2) {
    const double lx = std::min(r.Low.X, r.High.X);
    const double hx = std::max(r.Low.X, r.High.X);
    const double ly = std::min(r.Low.Y, r.High.Y);
    const double hy = std::max(r.Low.Y, r.High.Y);
    cx1 = std::clamp(static_cast<int>((lx - x0_) / cell_), 0, nx_ - 1);
    cx2 = std::clamp(static_cast<int>((hx - x0_) / cell_), 0, nx_ - 1);
    cy1 = std::clamp(static_cast<int>((ly - y0_) / cell_), 0, ny_ - 1);
    cy2 = std::clamp(static_cast<int>((hy - y0_) / cell_), 0, ny_ - 1);
  };
  // A record over more cells than this is tested at every click instead.
  constexpr long kLargeSpan = 256;
  std::vector<std::int32_t> counts(static_cast<std::size_t>(nx_) * ny_ + 1, 0);
  std::vector<std::int32_t> placed;
  placed.reserve(static_cast<std::size_t>(count));
  for (std::size_t i = 1; i < file.size(); ++i) {
    const SnapEntry& r = file[i];
    if (!wanted(r)) continue;
    const auto n = static_cast<std::int32_t>(i + 1);
    if (std::find(large_.begin(), large_.end(), n) != large_.end()) continue;
    int cx1, cy1, cx2, cy2;
    cellsOf(r, cx1, cy1, cx2, cy2);
    if (static_cast<long>(cx2 - cx1 + 1) * (cy2 - cy1 + 1) > kLargeSpan) {
      large_.push_back(n);
      continue;
    }
    placed.push_back(n);
    for (int cy = cy1; cy <= cy2; ++cy)
      for (int cx = cx1; cx <= cx2; ++cx) ++counts[static_cast<std::size_t>(cy) * nx_ + cx + 1];
  }
  std::sort(large_.begin(), large_.end());
  for (std::size_t k = 1; k < counts.size(); ++k) counts[k] += counts[k - 1];
  entries_.assign(static_cast<std::size_t>(counts.back()), 0);
  std::vector<std::int32_t> fill(counts.begin(), counts.end() - 1);
  start_ = std::move(counts);
  // Records go in in file order, so each cell's list is ascending.
  for (std::int32_t n : placed) {
    int cx1, cy1, cx2, cy2;
    cellsOf(file[static_cast<std::size_t>(n - 1)], cx1, cy1, cx2, cy2);
    for (int cy = cy1; cy <= cy2; ++cy)
      for (int cx = cx1; cx <= cx2; ++cx)
        entries_[static_cast<std::size_t>(fill[static_cast<std::size_t>(cy) * nx_ + cx]++)] = n;
  }
}

void SnapGrid::Changed(const PieceFile& file, std::int32_t first, std::int32_t end) {
  if (!built_ || first >= end) return;
  first = std::max<std::int32_t>(first, 2);
  // Past this many the grid costs less built again than the records
  // tested apart at every click.
  const std::size_t most = std::max<std::size_t>(4096, moved_.size() / 16);
  if (changed_.size() + static_cast<std::size_t>(std::max(0, end - first)) > most) {
    Clear();
    return;
  }
  for (std::int32_t n = first; n < end; ++n)
    if (static_cast<std::size_t>(n) < moved_.size()) moved_[static_cast<std::size_t>(n)] = 1;
  if (!changed_.empty() && changed_.back() >= first) {
    std::vector<std::int32_t> kept;
    kept.reserve(changed_.size());
    for (const std::int32_t n : changed_)
      if (n < first || n >= end) kept.push_back(n);
    changed_.swap(kept);
  }
  const std::size_t at = changed_.size();
  for (std::int32_t n = first; n < end; ++n)
    if (static_cast<std::size_t>(n) <= file.size() && wanted_(file[static_cast<std::size_t>(n - 1)]))
      changed_.push_back(n);
  std::inplace_merge(changed_.begin(), changed_.begin() + static_cast<std::ptrdiff_t>(at), changed_.end());
}

void SnapGrid::Query(const PieceFile& file, double x, double y,
                     std::vector<std::int32_t>& out) const {
  out.clear();
  const auto holds = [&](std::int32_t n) {
    if (static_cast<std::size_t>(n) > file.size()) return false;
    const SnapEntry& r = file[static_cast<std::size_t>(n - 1)];
    return PointInWindow(r.Low.X, r.Low.Y, r.High.X, r.High.Y, x, y);
  };
  // An entry of the grid stands unless its record changed since.
  const auto stands = [&](std::int32_t n) {
    return static_cast<std::size_t>(n) >= moved_.size() || moved_[static_cast<std::size_t>(n)] == 0;
  };
  const std::int32_t* first = nullptr;
  const std::int32_t* last = nullptr;
  if (nx_ > 0 && std::isfinite(x) && std::isfinite(y)) {
    const double fx = (x - x0_) / cell_, fy = (y - y0_) / cell_;
    if (fx >= 0 && fy >= 0 && fx < nx_ + 1 && fy < ny_ + 1) {
      const int cx = std::min(static_cast<int>(fx), nx_ - 1), cy = std::min(static_cast<int>(fy), ny_ - 1);
      const std::size_t k = static_cast<std::size_t>(cy) * nx_ + cx;
      first = entries_.data() + start_[k];
      last = entries_.data() + start_[k + 1];
    }
  }
  // The cell's list and the large records, merged in record order.
  auto l = large_.begin();
  while (first != last || l != large_.end()) {
    std::int32_t n;
    if (l == large_.end() || (first != last && *first < *l))
      n = *first++;
    else
      n = *l++;
    if (stands(n) && holds(n)) out.push_back(n);
  }
  if (changed_.empty()) return;
  // The records changed since, merged in.
  const std::size_t listed = out.size();
  for (const std::int32_t n : changed_)
    if (holds(n)) out.push_back(n);
  std::inplace_merge(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(listed), out.end());
}
