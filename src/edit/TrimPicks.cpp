// The canvas picks of the trim commands: the profile meant by a click (the
// candidate whose start, middle or end lies nearest it), the crossing to
// trim to, and the hand-over to the trim geometry.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "edit/EditCommands.h"
#include "edit/EditState.h"
#include "edit/Snapping.h"
#include "edit/Trims.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"

using core::EntityRecord;
using core::PointXY;

namespace {

constexpr double kFarAway = 99999.0;

// The two picks: record number, a copy taken at the pick and the click in
// that record's part coordinates.
struct TrimPick {
  std::int32_t Record = 0;
  EntityRecord Entity{};
  PointXY Point{};
};

struct TrimPickState {
  TrimPick Picks[2];
  void Reset() {
    for (TrimPick& p : Picks) {
      p.Record = 0;
      core::ClearEntity(p.Entity);
      p.Point = {};
    }
  }
} State;

const StateRegistration kTrimPicks("TrimPicks", kStateLayerSubsystems, [] { State.Reset(); });

void ClearPicks() {
  State.Reset();
  EditCommand.TrimPickCount = 0;
}

bool IsProfile(std::int16_t type) { return type == core::TypeLineProfile || type == core::TypeArcProfile; }
bool IsProfile(const EntityRecord& r) { return IsProfile(r.Type); }

// A profile that may be trimmed: untooled or cut with the profile head.
bool Qualifies(const EntityRecord& r) { return IsProfile(r) && (r.Tool.Tooled == 0 || r.Tool.Letter == "P"); }

bool InToolBox(const EntityRecord& r, const PointXY& click) {
  return PointInWindow(r.ToolExtents[1].X, r.ToolExtents[1].Y, r.ToolExtents[2].X, r.ToolExtents[2].Y, click.X,
                       click.Y);
}

double Distance(double x1, double y1, double x2, double y2) {
  double d = 0.0, angle = 0.0;
  core::XYToPolar(x2 - x1, y2 - y1, d, angle);
  return d;
}

// The canvas point in the part frame of record n.
PointXY InFrame(bool flips, std::int32_t n, double x, double y) {
  if (!flips) return {static_cast<float>(x), static_cast<float>(y)};
  BuildSheetTransformAt(n - 1);
  double px = 0.0, py = 0.0;
  CanvasToPart(x, y, px, py);
  return {static_cast<float>(px), static_cast<float>(py)};
}

// The click in the part frame of every record, in one pass over the
// Flip / Rotate records ([n] for record n).
std::vector<PointXY> ClickInFrames(const EditSession& s, bool flips, double x, double y) {
  std::vector<PointXY> out(static_cast<std::size_t>(std::max(s.RecordCount, 1)) + 1);
  const PointXY plain{static_cast<float>(x), static_cast<float>(y)};
  if (!flips) {
    std::fill(out.begin(), out.end(), plain);
    return out;
  }
  BuildSheetTransform();
  for (std::int32_t n = 2; n <= s.RecordCount; ++n) {
    double px = 0.0, py = 0.0;
    CanvasToPart(x, y, px, py);
    out[static_cast<std::size_t>(n)] = {static_cast<float>(px), static_cast<float>(py)};
    if (const EntityRecord* r = MainRecordInPlace(n)) PopFlipRotate(n, *r);
  }
  return out;
}

// The candidate with the handle point (start, middle, end) nearest the
// click; ties to the earlier. 0 when there is none.
std::int32_t NearestHandle(const std::vector<std::int32_t>& candidates, const std::vector<PointXY>& clicks) {
  double best = kFarAway;
  std::int32_t found = 0;
  for (std::int32_t n : candidates) {
    const EntityRecord* r = MainRecordInPlace(n);
    if (r == nullptr) continue;
    const PointXY& c = clicks[static_cast<std::size_t>(n)];
    for (int k = 1; k <= 3; ++k) {
      const double d = Distance(c.X, c.Y, r->Points[k].X, r->Points[k].Y);
      if (d < best) {
        best = d;
        found = n;
      }
    }
  }
  return found;
}

void Take(std::size_t index, std::int32_t n, const PointXY& click) {
  TrimPick& p = State.Picks[index];
  p.Record = n;
  ReadMainRecord(n, p.Entity);
  p.Point = click;
}

void DrawPick(const TrimPick& p, std::int16_t mode) {
  if (p.Record < 2 || !IsProfile(p.Entity)) return;
  BuildSheetTransformAt(p.Record - 1);
  SessionDrawEntity(MainSession, p.Record, p.Entity, mode);
}

// Start of every handler: an entity picked for editing lets go.
std::int16_t StartPick(EditSession& s, bool firstClick) {
  if (s.PickedEntity > 0) {
    EntityRecord picked;
    if (ReadMainRecord(s.PickedEntity, picked)) SessionDrawEntity(s, s.PickedEntity, picked, 1);
    s.EditingExisting = 0;
    s.PickedEntity = 0;
    ClearSheetTransform();
  }
  if (firstClick) ClearPicks();
  return CountFlipRecords();
}

// A box holding every crossing on both of an element (a line counts a
// crossing up to its own length behind its start), with room to spare.
struct Box {
  double x1, y1, x2, y2;
  bool Overlaps(const Box& o) const { return x1 <= o.x2 && o.x1 <= x2 && y1 <= o.y2 && o.y1 <= y2; }
  double DistanceTo(double x, double y) const {
    const double dx = std::max({x1 - x, 0.0, x - x2}), dy = std::max({y1 - y, 0.0, y - y2});
    return std::sqrt(dx * dx + dy * dy);
  }
};

// Of an arc its centre and radius, of a line its ends.
Box ReachOf(std::int16_t type, const PointXY& start, const PointXY& end, const PointXY& centre, float radius) {
  constexpr double kSpare = 0.01;
  if (type == core::TypeArcProfile) {
    const double m = std::fabs(static_cast<double>(radius)) * 1.02 + kSpare;
    return {centre.X - m, centre.Y - m, centre.X + m, centre.Y + m};
  }
  const double ax = start.X, ay = start.Y, bx = end.X, by = end.Y;
  const double cx = 2 * ax - bx, cy = 2 * ay - by;
  return {std::min({ax, bx, cx}) - kSpare, std::min({ay, by, cy}) - kSpare, std::max({ax, bx, cx}) + kSpare,
          std::max({ay, by, cy}) + kSpare};
}
Box ReachOf(const EntityRecord& r) { return ReachOf(r.Type, r.Points[1], r.Points[3], r.Points[4], r.Params[1]); }
// A piece keeps Points 1 to 5 from [0] and Params 1 at [0].
Box ReachOf(const SnapPiece& r) { return ReachOf(r.Type, r.Points[0], r.Points[2], r.Points[3], r.Params[0]); }

bool BothLines(std::int16_t a, std::int16_t b) { return a == core::TypeLineProfile && b == core::TypeLineProfile; }
bool BothLines(const EntityRecord& a, const EntityRecord& b) { return BothLines(a.Type, b.Type); }

// The elements a Trim Individual click is crossed with: the intersection
// file of the main drawing (the sheet edges and every entity broken down
// into lines and arcs, each naming its source record), or the work
// records themselves when it cannot be made.
struct Elements {
  SnapFileSet own;                 // its crossing file: the work records, held whole
  const SnapFileSet* set = nullptr;  // the snap set, or null for `own`
  std::size_t first = 1;  // [0] is the header
  const SnapFileSet& Set() const { return set != nullptr ? *set : own; }
  std::size_t size() const { return Set().Crossings.size(); }
  const SnapEntry& Entry(std::size_t k) const { return Set().Crossings[k]; }
  SnapPiece Piece(std::size_t k) const { return Set().Piece(Set().Crossings, k); }
};

Elements IntersectionElements(const EditSession& s) {
  Elements e;
  const std::int16_t set = View.ShowOptions[2] != 0 ? 2 : 1;
  const SnapFileSet& before = SnapFiles(1);
  if (!before.Built || before.SourceCount != s.RecordCount || before.Crossings.empty()) BuildSnapFiles(1, set);
  const SnapFileSet& files = SnapFiles(1);
  if (files.Built && !files.Crossings.empty()) {
    e.set = &files;
    return e;
  }
  e.own.Crossings.reserve(static_cast<std::size_t>(std::max(s.RecordCount, 1)));
  for (std::int32_t n = 1; n <= std::max(s.RecordCount, 1); ++n) {
    EntityRecord r;
    core::ClearEntity(r);
    if (n <= s.RecordCount) ReadMainRecord(n, r);
    r.RecordCount = n;
    e.own.Crossings.push_back(SnapPiece::Of(r));
  }
  return e;
}

std::vector<Box> ReachesOf(const Elements& list) {
  std::vector<Box> out;
  out.reserve(list.size());
  for (std::size_t k = 0; k < list.size(); ++k)
    out.push_back(IsProfile(list.Entry(k).Type) ? ReachOf(list.Piece(k)) : Box{1, 1, 0, 0});
  return out;
}

// Whether the pair can cross where the snap finds it: with no sheet turns
// the element boxes tell; extended lines always can.
bool MayCross(bool flips, std::int16_t typeA, const Box& boxA, std::int16_t typeB, const Box& boxB, bool extend) {
  if (!IsProfile(typeB)) return false;
  if (flips || (extend && BothLines(typeA, typeB))) return true;
  return boxA.Overlaps(boxB);
}
bool MayCross(bool flips, const EntityRecord& a, const Box& boxA, const EntityRecord& b, const Box& boxB,
              bool extend) {
  return MayCross(flips, a.Type, boxA, b.Type, boxB, extend);
}

PointXY BestInFrame(std::int16_t flips, std::int32_t n, double bx, double by) { return InFrame(flips > 0, n, bx, by); }

void EndScan(const EditSession& s) { ScanSheetTo(s.RecordCount); }

}  // namespace

void ReleaseTrimPicks(EditSession&) {
  for (const TrimPick& p : State.Picks) DrawPick(p, 1);
  ClearPicks();
}

std::int16_t TrimPicksHeld() { return EditCommand.TrimPickCount; }
std::int32_t HeldTrimRecord() { return State.Picks[0].Record; }

void PickTrimToSheet(EditSession& s, int button, double x, double y) {
  const std::int16_t flips = StartPick(s, true);
  if (button != 1) return;
  const std::vector<PointXY> clicks = ClickInFrames(s, flips > 0, x, y);
  std::vector<std::int32_t> candidates;
  for (std::int32_t n = 2; n <= s.RecordCount; ++n) {
    const EntityRecord* r = MainRecordInPlace(n);
    if (r == nullptr) break;
    if (r->Type != core::TypeLineProfile || !Qualifies(*r) || !InToolBox(*r, clicks[static_cast<std::size_t>(n)]))
      continue;
    const EntityRecord line = *r;  // the store may move its records while the frame is built
    // The sheet as the line's own frame has it.
    const SheetInFrame sheet = SheetInFrameOf(n);
    const auto onSheet = [&sheet](double px, double py) { return sheet.Holds(px, py); };
    const bool startOn = onSheet(line.Points[1].X, line.Points[1].Y), endOn = onSheet(line.Points[3].X, line.Points[3].Y);
    if (startOn && endOn) continue;
    for (double d = 1.0; d <= line.Params[1]; d += 1.0) {
      double dx = 0.0, dy = 0.0;
      core::PolarToXY(d, line.Params[10], dx, dy);
      const bool on = onSheet(line.Points[1].X + dx, line.Points[1].Y + dy);
      if (on != startOn || on != endOn) {
        candidates.push_back(n);
        break;
      }
    }
  }
  if (const std::int32_t n = NearestHandle(candidates, clicks)) {
    EntityRecord line;
    ReadMainRecord(n, line);
    ApplyTrimToSheet(n, line);
  }
  ClearPicks();
  EndScan(s);
}

void PickTrimIndividualFirst(EditSession& s, int button, double x, double y) {
  const std::int16_t flips = StartPick(s, true);
  if (button != 1) return;
  const std::vector<PointXY> clicks = ClickInFrames(s, flips > 0, x, y);
  const Elements elements = IntersectionElements(s);
  const std::vector<Box> boxes = ReachesOf(elements);
  std::vector<std::int32_t> candidates;
  for (std::int32_t i = 2; i <= s.RecordCount; ++i) {
    const EntityRecord* found = MainRecordInPlace(i);
    if (found == nullptr) break;
    if (!Qualifies(*found) || !InToolBox(*found, clicks[static_cast<std::size_t>(i)])) continue;
    const EntityRecord r = *found;
    const Box box = ReachOf(r);
    for (std::size_t k = elements.first; k < elements.size(); ++k) {
      const SnapEntry& piece = elements.Entry(k);
      if (piece.Source == i) continue;
      const bool extend = BothLines(r.Type, piece.Type);
      if (!MayCross(flips > 0, r.Type, box, piece.Type, boxes[k], extend)) continue;
      const EntityRecord e = elements.Piece(k).Record();
      double best = kFarAway, bx = 0.0, by = 0.0;
      if (SnapToIntersection(flips, i, r, e.RecordCount, e, x, y, best, bx, by, extend ? -1 : 0) > 0) {
        candidates.push_back(i);
        break;  // once is enough: the nearest handle decides
      }
    }
  }
  if (const std::int32_t n = NearestHandle(candidates, clicks)) {
    Take(0, n, clicks[static_cast<std::size_t>(n)]);
    EditCommand.TrimPickCount = 1;
    DrawPick(State.Picks[0], 2);
    s.CommandCode = kCommandTrimIndividualNext;
  }
  EndScan(s);
}

void PickTrimIndividualNext(EditSession& s, int button, double x, double y) {
  const std::int16_t flips = StartPick(s, false);
  if (EditCommand.TrimPickCount != 1 || button == 2) {
    ReleaseTrimPicks(s);
    s.CommandCode = kCommandTrimIndividual;
    return;
  }
  if (button != 1) return;
  TrimPick& held = State.Picks[0];
  const Elements elements = IntersectionElements(s);
  const Box box = ReachOf(held.Entity);
  double best = kFarAway, bx = x, by = y;
  bool found = false;
  for (std::size_t k = elements.first; k < elements.size(); ++k) {
    const SnapEntry& entry = elements.Entry(k);
    // The held profile's own pieces are no boundary of it.
    if (entry.Source == 0 || entry.Source == held.Record || !IsProfile(entry.Type)) continue;
    const SnapPiece piece = elements.Piece(k);
    const bool extend = BothLines(held.Entity.Type, piece.Type);
    if (flips == 0 && !extend) {
      const Box other = ReachOf(piece);
      if (!box.Overlaps(other) || other.DistanceTo(x, y) >= best) continue;
    }
    const EntityRecord e = piece.Record();
    if (SnapToIntersection(flips, held.Record, held.Entity, e.RecordCount, e, x, y, best, bx, by, extend ? -1 : 0) >
        0)
      found = true;
  }
  if (found) {
    EditCommand.TrimPickCount = 2;
    const PointXY crossing = BestInFrame(flips, held.Record, bx, by);
    ApplyTrimIndividual(held.Record, held.Entity, held.Point, crossing);
    ClearPicks();
    s.CommandCode = kCommandTrimIndividual;
  }
  EndScan(s);
}

namespace {

// The work records that cross record n's copy r (extended when both are
// lines) anywhere, the best distance fresh for each.
bool CrossesAny(const EditSession& s, std::int16_t flips, std::int32_t n, const EntityRecord& r) {
  const Box box = ReachOf(r);
  for (std::int32_t k = 2; k <= s.RecordCount; ++k) {
    if (k == n) continue;
    const EntityRecord* e = MainRecordInPlace(k);
    if (e == nullptr) break;
    if (!IsProfile(*e)) continue;
    const bool extend = BothLines(r, *e);
    if (!MayCross(flips > 0, r, box, *e, ReachOf(*e), extend)) continue;
    const EntityRecord other = *e;
    double best = kFarAway, bx = 0.0, by = 0.0;
    if (SnapToIntersection(flips, n, r, k, other, 0.0, 0.0, best, bx, by, extend ? -1 : 0) > 0) return true;
  }
  return false;
}

}  // namespace

void PickTrimDoubleFirst(EditSession& s, int button, double x, double y) {
  const std::int16_t flips = StartPick(s, true);
  if (button != 1) return;
  const std::vector<PointXY> clicks = ClickInFrames(s, flips > 0, x, y);
  std::vector<std::int32_t> candidates;
  for (std::int32_t c = 2; c <= s.RecordCount; ++c) {
    const EntityRecord* r = MainRecordInPlace(c);
    if (r == nullptr) break;
    if (!Qualifies(*r) || !InToolBox(*r, clicks[static_cast<std::size_t>(c)])) continue;
    const EntityRecord copy = *r;
    if (CrossesAny(s, flips, c, copy)) candidates.push_back(c);
  }
  if (const std::int32_t n = NearestHandle(candidates, clicks)) {
    Take(0, n, clicks[static_cast<std::size_t>(n)]);
    EditCommand.TrimPickCount = 1;
    DrawPick(State.Picks[0], 2);
    s.CommandCode = kCommandTrimDoubleNext;
  }
  EndScan(s);
}

void PickTrimDoubleNext(EditSession& s, int button, double x, double y) {
  const std::int16_t flips = StartPick(s, false);
  if (EditCommand.TrimPickCount != 1 || button == 2) {
    ReleaseTrimPicks(s);
    s.CommandCode = kCommandTrimDouble;
    return;
  }
  if (button != 1) return;
  TrimPick& first = State.Picks[0];
  const std::vector<PointXY> clicks = ClickInFrames(s, flips > 0, x, y);
  const Box box = ReachOf(first.Entity);
  std::vector<std::int32_t> candidates;
  for (std::int32_t j = 2; j <= s.RecordCount; ++j) {
    if (j == first.Record) continue;
    const EntityRecord* r = MainRecordInPlace(j);
    if (r == nullptr) break;
    if (!Qualifies(*r) || !InToolBox(*r, clicks[static_cast<std::size_t>(j)])) continue;
    const EntityRecord other = *r;
    const bool extend = BothLines(first.Entity, other);
    if (!MayCross(flips > 0, first.Entity, box, other, ReachOf(other), extend)) continue;
    double best = kFarAway, bx = 0.0, by = 0.0;
    if (SnapToIntersection(flips, first.Record, first.Entity, j, other, x, y, best, bx, by, extend ? -1 : 0) > 0)
      candidates.push_back(j);
  }
  if (const std::int32_t n = NearestHandle(candidates, clicks)) {
    Take(1, n, clicks[static_cast<std::size_t>(n)]);
    TrimPick& second = State.Picks[1];
    EditCommand.TrimPickCount = 2;
    DrawPick(second, 2);
    double best = kFarAway, bx = 0.0, by = 0.0;
    const bool extend = BothLines(first.Entity, second.Entity);
    SnapToIntersection(flips, first.Record, first.Entity, second.Record, second.Entity, x, y, best, bx, by,
                       extend ? -1 : 0);
    ApplyTrimDouble(first.Record, first.Entity, first.Point, BestInFrame(flips, first.Record, bx, by), second.Record,
                    second.Entity, second.Point, BestInFrame(flips, second.Record, bx, by));
    ReleaseTrimPicks(s);
    s.CommandCode = kCommandTrimDouble;
  }
  EndScan(s);
}

void PickTrimShortestEnds(EditSession& s, int button, double x, double y) {
  const std::int16_t flips = StartPick(s, true);
  if (button != 1) return;
  const std::vector<PointXY> clicks = ClickInFrames(s, flips > 0, x, y);
  std::vector<std::int32_t> candidates;
  for (std::int32_t n = 2; n <= s.RecordCount; ++n) {
    const EntityRecord* r = MainRecordInPlace(n);
    if (r == nullptr) break;
    if (Qualifies(*r) && InToolBox(*r, clicks[static_cast<std::size_t>(n)])) candidates.push_back(n);
  }
  // The turns and flips standing at each candidate.
  std::vector<std::int16_t> frames(candidates.size(), 0);
  if (flips > 0) {
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      BuildSheetTransformAt(candidates[i] - 1);
      frames[i] = SheetScan.SheetTransformCount;
    }
  }
  double best = kFarAway, bx = 0.0, by = 0.0;
  std::int32_t a = 0, b = 0;
  for (std::size_t j = 0; j < candidates.size(); ++j) {
    for (std::size_t k = j + 1; k < candidates.size(); ++k) {
      if (frames[j] != frames[k]) continue;
      EntityRecord rj, rk;
      ReadMainRecord(candidates[j], rj);
      ReadMainRecord(candidates[k], rk);
      if (SnapToIntersection(flips, candidates[j], rj, candidates[k], rk, x, y, best, bx, by, 0) > 0) {
        a = candidates[j];
        b = candidates[k];
      }
    }
  }
  if (a != 0) {
    EntityRecord ra, rb;
    ReadMainRecord(a, ra);
    ReadMainRecord(b, rb);
    ApplyTrimShortestEnds(a, ra, BestInFrame(flips, a, bx, by), b, rb, BestInFrame(flips, b, bx, by));
  }
  ClearPicks();
  EndScan(s);
}
