// Closed outlines: chaining, outline drawings, orientation and comparison.
#include "shapes/Outlines.h"

#include <cmath>

#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Reverse.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "shapes/LibraryFiles.h"
#include "shapes/ShapeLibrary.h"
#include "workfiles/SessionState.h"

using core::EntityRecord;
using core::PointXY;

namespace {

bool IsProfile(const EntityRecord& r) { return r.Type == core::TypeLineProfile || r.Type == core::TypeArcProfile; }

// The tolerance applies to each axis on its own, so the test is a square, not a circle: with a
// tolerance of 0.1, points 0.09 apart in both X and Y still meet.
bool Meets(const PointXY& a, const PointXY& b) {
  const double t = Tolerances.ChainTolerance;
  return std::fabs(static_cast<double>(a.X) - b.X) <= t && std::fabs(static_cast<double>(a.Y) - b.Y) <= t;
}

// Used in both directions: TakeSide turns the chain's side into the record's, ChainOutline turns
// the start record's into the chain's. Both rely on the conversion undoing itself for the same
// Params[11].
std::int16_t SideOf(const EntityRecord& r, std::int16_t chainSide) {
  return r.Type == core::TypeArcProfile ? core::ConvertArcSide(chainSide, r.Params[11]) : chainSide;
}

// For an arc the result depends on Params[11], so any reversal has to come before this call.
void TakeSide(EntityRecord& r, std::int16_t chainSide) {
  r.CompSide = SideOf(r, chainSide);
  if (r.Tool.Tooled != 0) core::UpdateEntity(r);
}

void Reverse(EntityRecord& r) {
  if (r.Type == core::TypeLineProfile)
    core::ReverseLineEntity(r);
  else
    core::ReverseArcEntity(r);
}

}  // namespace

// start must be a valid index, and gone, when given, needs an entry for each record. Each pass of
// the outer loop either joins one new element or returns, so the walk ends after at most n passes.
// A single record never counts as closed, because the search never tests the current element
// against itself.
bool ChainOutline(std::vector<EntityRecord>& records, const std::vector<char>* gone, std::size_t start,
                  const std::int16_t* startSide, std::vector<std::size_t>& chain) {
  const std::size_t n = records.size();
  std::vector<char> inChain(n, 0);
  chain.assign(1, start);
  inChain[start] = 1;
  std::int16_t side;
  if (startSide) {
    side = *startSide;
    TakeSide(records[start], side);
  } else {
    // An arc's stored side is its own form of the chain's.
    side = SideOf(records[start], records[start].CompSide);
  }
  std::size_t current = start;
  PointXY end = records[start].Points[3];
  for (;;) {
    bool decided = false;
    // The search starts just after the current element and wraps round, so records already stored
    // in outline order are found at the first step.
    for (std::size_t step = 1; step < n; ++step) {
      const std::size_t k = (current + step) % n;
      EntityRecord& c = records[k];
      if ((gone && (*gone)[k]) || !IsProfile(c)) continue;
      const bool startMeets = Meets(c.Points[1], end);
      if (!startMeets && !Meets(c.Points[3], end)) continue;
      // Meeting a chained element ends the walk either way: closed only if it is the start
      // element, met by its start point.
      if (inChain[k]) return startMeets && k == start;
      // Reversed before the side is taken and before Points[3] is read as the new end; otherwise
      // the chain would go on from the point it has just reached.
      if (!startMeets) Reverse(c);
      TakeSide(c, side);
      inChain[k] = 1;
      chain.push_back(k);
      current = k;
      end = c.Points[3];
      decided = true;
      break;
    }
    if (!decided) return false;
  }
}

OutlineDrawing MakeOutlineDrawing(const std::vector<EntityRecord>& elements, bool dropMarks, PointXY& centre,
                                  std::int16_t& side) {
  OutlineDrawing d;
  EntityRecord& h = d.Header;
  core::ClearEntity(h);
  h.Type = core::TypeHeader;
  h.Name = "Sheet";
  h.StatusCode = 1000;
  h.Params[16] = static_cast<float>(Material.DefaultNibbleIncrement);
  h.EndComp = Machine.Quadrant;
  double minX = 99999, minY = 99999, maxX = -9999, maxY = -9999;
  std::int16_t lines = 0, arcs = 0;
  // Works on a copy of each element, so the caller's records keep their tools, leads and position.
  for (EntityRecord r : elements) {
    r.MarkFlag = 0;
    if (dropMarks && r.StatusCode >= 1000) r.StatusCode = static_cast<std::int16_t>(r.StatusCode - 1000);
    core::ClearToolingBlock(r.Tool);
    core::ClearToolingBlock(r.Pierce);
    core::ClearLeadBlock(r.LeadIn);
    core::ClearLeadBlock(r.LeadOut);
    // Recomputed with the tool gone, before Extents goes into the box.
    core::UpdateEntity(r);
    (r.Type == core::TypeLineProfile ? lines : arcs)++;
    minX = std::min<double>(minX, r.Extents[1].X);
    minY = std::min<double>(minY, r.Extents[1].Y);
    maxX = std::max<double>(maxX, r.Extents[2].X);
    maxY = std::max<double>(maxY, r.Extents[2].Y);
    d.Entities.push_back(r);
  }
  const double w = maxX - minX, ht = maxY - minY;
  // The header counts as a record, so four entities give 5.
  h.RecordCount = static_cast<std::int32_t>(d.Entities.size()) + 1;
  // The sheet is half as large again as the box: a 100 x 40 outline gets 150 x 60.
  h.Params[1] = static_cast<float>(1.5 * w);
  h.Params[2] = static_cast<float>(1.5 * ht);
  h.Params[3] = 0;
  h.Params[7] = static_cast<float>(w);
  h.Params[8] = static_cast<float>(ht);
  h.IntParams[2] = lines;
  h.IntParams[3] = arcs;
  const double cx = minX + w / 2, cy = minY + ht / 2;
  centre = {static_cast<float>(cx), static_cast<float>(cy)};
  const auto move = [cx, cy](PointXY& p) {
    p.X = static_cast<float>(p.X - cx);
    p.Y = static_cast<float>(p.Y - cy);
  };
  for (EntityRecord& r : d.Entities) {
    for (int i = 1; i <= 6; ++i) move(r.Points[i]);
    for (int i = 1; i <= 2; ++i) {
      move(r.Extents[i]);
      move(r.ToolExtents[i]);
    }
  }
  // The entities are now centred on the origin, so the box is rebuilt at its original place, the
  // only one that can be compared with the sheet's edge.
  const PointXY lo{static_cast<float>(cx - w / 2), static_cast<float>(cy - ht / 2)};
  const PointXY hi{static_cast<float>(cx + w / 2), static_cast<float>(cy + ht / 2)};
  side = OutlineReachesSheetEdge({Drawing.SheetX, Drawing.SheetY}, lo, hi) ? 1 : -1;
  h.CompSide = side;
  return d;
}

// MarkFlag is cleared on every entity even when 0 is returned. The start index equal to the entity
// count stands for "no profile found".
std::int32_t ChainDrawingOutline(OutlineDrawing& d, std::int16_t side, std::vector<std::size_t>* kept) {
  std::size_t start = d.Entities.size();
  for (std::size_t k = 0; k < d.Entities.size(); ++k) {
    d.Entities[k].MarkFlag = 0;
    if (start == d.Entities.size() && IsProfile(d.Entities[k])) start = k;
  }
  if (start == d.Entities.size()) return 0;
  std::vector<std::size_t> chain;
  if (!ChainOutline(d.Entities, nullptr, start, &side, chain)) return 0;
  std::vector<EntityRecord> outline;
  outline.reserve(chain.size());
  for (std::size_t k : chain) outline.push_back(d.Entities[k]);
  d.Entities = std::move(outline);
  if (kept != nullptr) *kept = chain;
  d.Header.RecordCount = static_cast<std::int32_t>(d.Entities.size()) + 1;
  return static_cast<std::int32_t>(d.Entities.size());
}

// Angles are measured about the origin, so the drawing must already be centred as
// MakeOutlineDrawing leaves it.
void OrientShapeOutline(OutlineDrawing& d, std::int16_t side) {
  double sum = 0;
  int ahead = 0, back = 0;
  for (const EntityRecord& r : d.Entities) {
    if (!IsProfile(r)) continue;
    double l, a1, a2;
    core::XYToPolar(r.Points[1].X, r.Points[1].Y, l, a1);
    core::XYToPolar(r.Points[3].X, r.Points[3].Y, l, a2);
    double turn = a2 - a1;
    const bool line = r.Type == core::TypeLineProfile;
    // A raw turn of -340 is really 20 across the angle seam. An arc running the negative way whose
    // box reaches below X = 0 is left alone, since it can truly turn that far.
    if (turn < -180 && (line || r.Params[11] > 0 || r.Extents[1].X >= 0)) turn += 360;
    if (turn > 180 && (line || r.Params[11] < 0 || r.Extents[1].X >= 0)) turn -= 360;
    sum += turn;
    ahead += turn > 0;
    back += turn < 0;
  }
  // The direction goes by the number of elements turning each way; the summed turn only breaks a
  // tie, and a sum of zero counts as ahead.
  const int t = ahead > back ? 1 : (ahead < back ? -1 : (sum < 0 ? -1 : 1));
  const int q = Machine.Quadrant == 1 ? 1 : -1;
  // With side -1, Quadrant 1 and t = 1 the code is -1; if CutDirection is 1, the outline is turned
  // round and the code becomes 1. Side 0 gives code 0 and is never turned.
  std::int16_t code = side == 0 ? 0 : static_cast<std::int16_t>((side > 0 ? 1 : -1) * q * t);
  if (Material.CutDirection != 0 && code != 0 && code != Material.CutDirection) {
    for (EntityRecord& r : d.Entities)
      if (IsProfile(r)) {
        // Reversing the first profile is enough: ChainDrawingOutline starts from that same element
        // and reverses the others to follow it.
        Reverse(r);
        break;
      }
    code = static_cast<std::int16_t>(-code);
  }
  ChainDrawingOutline(d, code);
}

namespace {

bool Close(double a, double b) { return std::fabs(a - b) <= 0.3; }

bool SameLine(const EntityRecord& a, const EntityRecord& b) {
  return Close(a.Points[1].X, b.Points[1].X) && Close(a.Points[1].Y, b.Points[1].Y) &&
         Close(a.Points[3].X, b.Points[3].X) && Close(a.Points[3].Y, b.Points[3].Y) &&
         Close(a.Params[1], b.Params[1]) && Close(a.Params[10], b.Params[10]);
}

// Arcs are matched by Points[4] and their parameters; their end points are not compared.
bool SameArc(const EntityRecord& a, const EntityRecord& b) {
  return Close(a.Points[4].X, b.Points[4].X) && Close(a.Points[4].Y, b.Points[4].Y) &&
         Close(a.Params[1], b.Params[1]) && Close(a.Params[10], b.Params[10]) && Close(a.Params[11], b.Params[11]);
}

}  // namespace

// An element of a that is neither line nor arc finds no match, so the result is then false.
bool CompareShapeDrawings(const OutlineDrawing& a, const OutlineDrawing& b) {
  if (a.Header.RecordCount != b.Header.RecordCount || a.Header.IntParams[2] != b.Header.IntParams[2] ||
      a.Header.IntParams[3] != b.Header.IntParams[3])
    return false;
  for (const EntityRecord& x : a.Entities) {
    bool found = false;
    for (const EntityRecord& y : b.Entities) {
      if (x.Type != y.Type) continue;
      const bool line = x.Type == core::TypeLineProfile;
      if (!line && x.Type != core::TypeArcProfile) continue;
      if (line ? SameLine(x, y) : SameArc(x, y)) {
        found = true;
        break;
      }
      // Turned as a copy, leaving b unchanged.
      EntityRecord turned = y;
      Reverse(turned);
      if (line ? SameLine(x, turned) : SameArc(x, turned)) {
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

// The name is joined directly, so folder must end with its separator. Nothing is reserved: with 1,
// 2 and 4 present it gives 3, and again 3 until that file is written.
std::int32_t NextFreeDrawingNumber(const std::string& folder) {
  std::int32_t n = 1;
  while (platform::FileExists(folder + core::IntegerToText(n) + ".drw")) ++n;
  return n;
}

bool ReadOutlineDrawing(const std::string& path, OutlineDrawing& d) {
  // Cleared first so that no entities from an earlier use survive a failed read.
  d.Entities.clear();
  return ReadLibraryDrawing(path, d.Header, d.Entities);
}

bool WriteOutlineDrawing(const std::string& path, const OutlineDrawing& d) {
  return WriteLibraryDrawing(path, d.Header, d.Entities);
}
