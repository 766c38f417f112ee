// The Reorder dialog's automatic ordering: X and Y sweeps in bands, the
// nearest entity and the nearest in one direction (repeated with "Auto"),
// and the chain of profiles connected end to end. Every search measures
// the same points in record order, so ties go to the lower record number,
// then Points(5) before Points(6), then the lower grid corner.
//
// A command works on a copy of the drawing's records made when it starts
// and kept up to date with every record it writes, and it remembers which
// records the filter lets through: the filter's selection cannot change
// while the command runs.

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include "canvas_core/RecordHelpers.h"
#include "core/EndPoints.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Reverse.h"
#include "core/Settings.h"
#include "edit/EditState.h"
#include "edit/Reorder.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"

using core::EntityRecord;

namespace {

// Starting value of every distance search. A key replaces it only when strictly smaller, so a
// point 10000 or more away is not found.
constexpr double kNoKey = 10000.0;

bool IsProfilerStationType(std::int16_t type) { return type >= 1 && type <= 9; }

// A place where a candidate can be entered. FoundAt tells Place how to turn the record: 0 leaves
// it alone, 1 means the other end of a line or arc, and 0 to 3 are the corners of a grid.
struct Point {
  double X, Y;
  int FoundAt;
};

double Sign(double v) { return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0; }

}  // namespace

// Snapshot that one command searches. Both vectors are indexed by record number, so slot 0 stays
// empty. Anything that changes a record behind its back must be followed by Refresh, or Candidate
// goes on judging the old marks.
struct ReorderDialog::Search {
  explicit Search(ReorderDialog& dialog) : d(dialog) {
    const std::int32_t count = d.s.RecordCount;
    records.resize(static_cast<std::size_t>(count) + 1);
    passes.assign(static_cast<std::size_t>(count) + 1, -1);
    for (std::int32_t n = 1; n <= count; ++n) ReadWindowRecord(d.s.Window, n, records[static_cast<std::size_t>(n)]);
  }
  EntityRecord& Record(std::int32_t n) { return records[static_cast<std::size_t>(n)]; }
  // The record read again after the dialog wrote it (a take, a reconnection).
  void Refresh(std::int32_t n) {
    ReadWindowRecord(d.s.Window, n, Record(n));
    passes[static_cast<std::size_t>(n)] = -1;
  }
  void Write(std::int32_t n, const EntityRecord& r) {
    WriteWindowRecord(d.s.Window, n, r);
    Record(n) = r;
    passes[static_cast<std::size_t>(n)] = -1;
  }
  // The group limits are read anew at each call, while the verdict on kind and tool is worked out
  // once per record and kept until Write or Refresh resets it to -1.
  bool Passes(std::int32_t n) {
    if (!d.InReorderGroup(n)) return false;
    std::int8_t& p = passes[static_cast<std::size_t>(n)];
    if (p < 0) {
      // KindPasses may clear IntParams[2] of the record it is given, so it gets a copy and the
      // snapshot keeps the stored value.
      EntityRecord copy = Record(n);
      p = d.KindPasses(copy, -1) ? 1 : 0;
    }
    return p != 0;
  }
  // Leaves out the entity measured from and those whose mark says they are taken. The filter comes
  // last, so it is asked only about records still open.
  bool Candidate(std::int32_t n) {
    return n != EditCommand.ReorderCurrent && Record(n).MarkFlag != -1 && Passes(n);
  }
  // The point from which the next entity is measured.
  void Reference(const EntityRecord& r, double& x, double& y) const {
    // Entities with a single position are measured from Points[4]. The others continue from
    // Points[6], the end opposite to Points[5], where an unturned entity is entered.
    bool atPosition = (r.Type >= core::TypeCircle && r.Type <= core::TypeRectangle) || r.Type == core::TypePunch ||
                      r.Type == core::TypeDwell || r.Type == core::TypePartChute || r.Type == core::TypeProgramStop;
    if (d.main) atPosition = atPosition || r.Type == core::TypeCustomShape || r.Type == core::TypeMultiPart;
    const core::PointXY& p = atPosition ? r.Points[4] : r.Points[6];
    x = p.X;
    y = p.Y;
  }
  // The points at which a candidate is found, in the order they are tried.
  int Points(const EntityRecord& r, std::array<Point, 4>& out) const {
    switch (r.Type) {
      case core::TypeLineProfile:
      case core::TypeArcProfile:
        // A head-cut profile can be entered only at Points[5], and without a lead-in it offers no
        // point at all. Sweeps and nearest steps then pass it by, but the chain can still reach it
        // because it does not ask for these points.
        if (d.ProfileHeadCut(r)) {
          if (r.LeadIn.Kind == 0) return 0;
          out[0] = {r.Points[5].X, r.Points[5].Y, 0};
          return 1;
        }
        [[fallthrough]];
      case core::TypeMove:
      case core::TypeLinePattern:
      case core::TypeArcPattern:
        out[0] = {r.Points[5].X, r.Points[5].Y, 0};
        out[1] = {r.Points[6].X, r.Points[6].Y, 1};
        return 2;
      case core::TypeMultiPart:
        if (!d.main) return 0;
        [[fallthrough]];
      case core::TypeCircle:
      case core::TypeSingleD:
      case core::TypeDoubleD:
      case core::TypeObround:
      case core::TypeRadRect:
      case core::TypeRectangle:
      case core::TypeCustomShape:
      case core::TypePunch:
      case core::TypeDwell:
      case core::TypePartChute:
      case core::TypeProgramStop: out[0] = {r.Points[4].X, r.Points[4].Y, 0}; return 1;
      case core::TypeGridPattern:
        // The corner number goes out as FoundAt, and Place turns it into one or two reversals of
        // the grid.
        for (int c = 0; c < 4; ++c) {
          double x = 0, y = 0;
          GridPatternCorner(r, c, x, y);
          out[static_cast<std::size_t>(c)] = {x, y, c};
        }
        return 4;
      default: return 0;
    }
  }

  ReorderDialog& d;
  std::vector<EntityRecord> records;
  std::vector<std::int8_t> passes;  // -1 not yet asked
};

bool ReorderDialog::ProfileHeadCut(const EntityRecord& r) const {
  return IsProfilerStationType(r.Tool.StationType) && LeadFilterOn != 0 && r.Tool.Tooled != 0;
}

// Turns the typed text into a band width: index 1 sets XBand, 2 sets YBand. Reading stops at the
// first character that does not fit, so "-2.5 mm" loses its spaces, reads 2 + 5 * 0.1 and gives
// 2.5, while "2,5" gives 2.
void ReorderDialog::BandChange(int index) {
  if ((index != 1 && index != 2) || filling) return;
  std::string text;
  for (char c : bandBoxes[static_cast<std::size_t>(index)]->Text())
    if (c != ' ') text += c;
  // The number the text begins with, a point as the decimal separator.
  std::size_t i = 0;
  double sign = 1.0, value = 0.0, scale = 0.1;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) sign = text[i++] == '-' ? -1.0 : 1.0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) value = value * 10 + (text[i++] - '0');
  if (i < text.size() && text[i] == '.')
    for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, scale /= 10)
      value += (text[i] - '0') * scale;
  double band = std::fabs(sign * value);
  // Empty or unreadable text arrives here as 0 and becomes 0.01, so a band is never zero.
  if (!(band >= 0.01)) band = 0.01;
  (index == 1 ? XBand : YBand) = band;
}

// Takes the winner of a search: turns the record if it was found at another point than its first,
// writes it, makes it current and marks it, and then follows the profile chain that starts there.
void ReorderDialog::Place(Search& search, std::int32_t w, int foundAt) {
  EntityRecord r = search.Record(w);
  if (foundAt >= 1) {
    // This call gets the record with its old geometry, so it has to come before the reversal.
    SessionDrawEntity(s, w, r, 0);
    switch (r.Type) {
      case core::TypeLineProfile:
      case core::TypeLinePattern:
        // A line made by a punch in at most one hit keeps its direction.
        if (!(r.Tool.Tooled != 0 && !(r.Tool.Letter == "P") && r.IntParams[1] <= 1)) core::ReverseLineEntity(r);
        break;
      case core::TypeArcProfile:
      case core::TypeArcPattern: core::ReverseArcEntity(r); break;
      case core::TypeGridPattern:
        // Corner 1 needs reversal 1, corner 2 needs reversal 2, and corner 3 needs both, with an
        // update between them so that the second works on a recomputed record.
        if (foundAt == 1 || foundAt == 3) core::ReverseGridPattern(r, 1);
        if (foundAt == 3) core::UpdateEntity(r);
        if (foundAt >= 2) core::ReverseGridPattern(r, 2);
        break;
      default: break;  // a move keeps its direction
    }
    core::UpdateEntity(r);
    search.Write(w, r);
    if (main) Drawing.DrawingSaved = 0;
  }
  // Taking the entity writes its record outside the snapshot. Without the Refresh that follows,
  // the entity would still look untaken and could win again.
  ShowReorderEntity(w, -1);
  search.Refresh(w);
  // The current entity is looked up again instead of using w, because ShowReorderEntity may move
  // on past bend lines in the main window.
  EntityRecord& placed = search.Record(EditCommand.ReorderCurrent);
  EntityRecord copy = placed;
  if (PassesReorderFilter(EditCommand.ReorderCurrent, copy, -1) && ProfileHeadCut(placed)) FollowReorderChain(search);
}

// One nearest or directional step from the current entity. The winner starts as the current
// record, which is never a candidate, so finding it unchanged at the end means that nothing
// qualified.
bool ReorderDialog::NearPass(Search& search, int k) {
  const std::int32_t current = EditCommand.ReorderCurrent;
  double rx = 0, ry = 0;
  search.Reference(search.Record(current), rx, ry);
  double best = kNoKey;
  std::int32_t winner = current;
  int foundAt = 0;
  std::array<Point, 4> points{};
  for (std::int32_t i = 2; i <= s.RecordCount; ++i) {
    if (!search.Candidate(i)) continue;
    const int count = search.Points(search.Record(i), points);
    for (int p = 0; p < count; ++p) {
      const double dx = points[static_cast<std::size_t>(p)].X - rx, dy = points[static_cast<std::size_t>(p)].Y - ry;
      double key = 0.0;
      switch (k) {
        case 0: {
          double angle = 0.0;
          core::XYToPolar(std::fabs(dx), std::fabs(dy), key, angle);
          break;
        }
        // The directional cases skip a point on the wrong side or outside the band; continue goes
        // to the next point, not the next record. With XBand 5, a point at dx -12 and dy 4 gets
        // key 12, and one at dy 6 is skipped.
        case 1: if (dx > 0 || std::fabs(dy) > XBand) continue; key = std::fabs(dx); break;
        case 2: if (dx < 0 || std::fabs(dy) > XBand) continue; key = std::fabs(dx); break;
        case 3: if (dy > 0 || std::fabs(dx) > YBand) continue; key = std::fabs(dy); break;
        default: if (dy < 0 || std::fabs(dx) > YBand) continue; key = std::fabs(dy); break;
      }
      if (key < best) {
        best = key;
        winner = i;
        foundAt = points[static_cast<std::size_t>(p)].FoundAt;
      }
    }
  }
  if (winner == current) {
    ShowReorderEntity(current, 0);
    return false;
  }
  Place(search, winner, foundAt);
  if (s.Links.RefreshCanvas) s.Links.RefreshCanvas(s.Window);
  return true;
}

// Runs one step, or with "Auto" checked repeats until nothing is found or the check is cleared.
// The check is reset at the end, so the next click takes a single step again.
void ReorderDialog::NearClick(int index) {
  if (index < 0 || index > 4 || s.CommandCode == kCommandReorderToolFilter) return;
  SetBusy(true);
  Search search(*this);
  // Each pass takes a new entity, so a run ends within the drawing's count.
  for (std::int32_t passes = 0; passes < s.RecordCount; ++passes)
    if (!NearPass(search, index) || autoOrder->Value() == 0) break;
  autoOrder->SetValue(0);
  SetBusy(false);
}

// One sweep step: the nearest candidate along the axis in the given direction, within the band
// across it. Returns false, with nothing taken, when the row or the drawing has no more.
bool ReorderDialog::Step(Search& search, bool alongX, int direction, bool rowChange, double edge) {
  const std::int32_t current = EditCommand.ReorderCurrent;
  double rx = 0, ry = 0;
  search.Reference(search.Record(current), rx, ry);
  double best = kNoKey, bestEdge = kNoKey;
  std::int32_t winner = current;
  int foundAt = 0;
  std::array<Point, 4> points{};
  for (std::int32_t i = 2; i <= s.RecordCount; ++i) {
    if (!search.Candidate(i)) continue;
    const int count = search.Points(search.Record(i), points);
    for (int p = 0; p < count; ++p) {
      const Point& pt = points[static_cast<std::size_t>(p)];
      const double along = alongX ? pt.X - rx : pt.Y - ry;
      const double across = alongX ? pt.Y - ry : pt.X - rx;
      // The band is centred on the current entity, not on the start of the row, so it can drift:
      // with a band of 5, entities at Y 0, 4 and 8 are all taken in one X row.
      if (std::fabs(across) > (alongX ? XBand : YBand)) continue;
      // A point exactly level with the reference counts in both directions; otherwise it would be
      // left behind by either.
      if (along != 0 && Sign(along) != direction) continue;
      const double key = std::fabs(along);
      // At a row change the edge where the new row begins breaks a tie.
      const double edgeDistance = rowChange ? std::fabs((alongX ? pt.Y : pt.X) - edge) : kNoKey;
      // If two entities are 5 away in the next row, at X 40 and X 10, and the row starts at edge
      // 0, the first sets bestEdge to 40 and the second replaces it with 10.
      if (key < best || (rowChange && key == best && edgeDistance < bestEdge)) {
        best = key;
        bestEdge = edgeDistance;
        winner = i;
        foundAt = pt.FoundAt;
      }
    }
  }
  if (winner == current) {
    ShowReorderEntity(current, 0);
    if (s.Links.RefreshCanvas) s.Links.RefreshCanvas(s.Window);
    return false;
  }
  Place(search, winner, foundAt);
  if (s.Links.RefreshCanvas) s.Links.RefreshCanvas(s.Window);
  return true;
}

// Sweeps back and forth: a row is taken until Step fails, the direction flips, and one step across
// starts the next row. The sweep ends when that step across finds nothing.
void ReorderDialog::Sweep(bool alongX) {
  Search search(*this);
  const EntityRecord start = search.Record(EditCommand.ReorderCurrent);
  double rx = 0, ry = 0, fx = 0, fy = 0;
  search.Reference(start, rx, ry);
  core::GetEntityEndPoint(start, fx, fy, 1);
  // The drawing's extents: the sheet, or the tooling drawing about its origin.
  const double minX = main ? 0.0 : -ReorderSheetX / 2, maxX = main ? ReorderSheetX : ReorderSheetX / 2;
  const double minY = main ? 0.0 : -ReorderSheetY / 2, maxY = main ? ReorderSheetY : ReorderSheetY / 2;
  // Heads for the farther edge. On a main sheet 1000 wide, a point at X 800 is 800 from the left
  // and 200 from the right, so the sweep starts leftwards; equal distances give 1.
  int dirX = std::fabs(fx - minX) > std::fabs(maxX - fx) ? -1 : 1;
  int dirY = std::fabs(fy - minY) > std::fabs(maxY - fy) ? -1 : 1;
  // The starting entity is taken first, so that it is marked before its neighbours are counted and
  // cannot be picked up again later.
  ShowReorderEntity(EditCommand.ReorderCurrent, -1);
  search.Refresh(EditCommand.ReorderCurrent);
  int left = 0, right = 0, down = 0, up = 0;
  std::array<Point, 4> points{};
  for (std::int32_t i = 2; i <= s.RecordCount; ++i) {
    if (!search.Candidate(i)) continue;
    const int count = search.Points(search.Record(i), points);
    for (int p = 0; p < count; ++p) {
      const Point& pt = points[static_cast<std::size_t>(p)];
      if (std::fabs(pt.Y - ry) <= XBand) {
        if (pt.X < rx) ++left;
        if (pt.X > rx) ++right;
      }
      if (std::fabs(pt.X - rx) <= YBand) {
        if (pt.Y < ry) ++down;
        if (pt.Y > ry) ++up;
      }
    }
  }
  // Turns the first direction round if it has no points and the opposite one has some. With
  // nothing on either side it stays as chosen.
  if (dirX == -1 && left == 0 && right > 0) dirX = 1;
  else if (dirX == 1 && right == 0 && left > 0) dirX = -1;
  if (dirY == -1 && down == 0 && up > 0) dirY = 1;
  else if (dirY == 1 && up == 0 && down > 0) dirY = -1;
  // A reference, because the row direction flips after each row; the direction across is copied
  // once and holds for the whole sweep.
  int& along = alongX ? dirX : dirY;
  const int across = alongX ? dirY : dirX;
  // Every step that takes something takes a new entity: the count bounds
  // the sweep.
  for (std::int32_t steps = 0; steps <= s.RecordCount; ++steps) {
    while (steps++ <= s.RecordCount && Step(search, alongX, along, false, 0.0)) {
    }
    along = -along;
    // Uses the direction after the flip: a row that will run towards larger values begins at the
    // minimum edge, and any other at the maximum.
    const double edge = alongX ? (along == 1 ? minX : maxX) : (along == 1 ? minY : maxY);
    if (!Step(search, !alongX, across, true, edge)) break;
  }
}

void ReorderDialog::SweepClick(int index) {
  if ((index != 1 && index != 2) || s.CommandCode == kCommandReorderToolFilter) return;
  EntityRecord r;
  ReadWindowRecord(s.Window, EditCommand.ReorderCurrent, r);
  if (!PassesReorderFilter(EditCommand.ReorderCurrent, r, -1)) return;
  SetBusy(true);
  autoOrder->SetValue(1);
  form.Refresh();
  Sweep(index == 1);
  autoOrder->SetValue(0);
  SetBusy(false);
}

// The current entity must itself pass the filter, since the chain grows from its end and takes its
// compensation side over to each link.
void ReorderDialog::ChainClick() {
  if (s.CommandCode == kCommandReorderToolFilter) return;
  EntityRecord r;
  ReadWindowRecord(s.Window, EditCommand.ReorderCurrent, r);
  if (!PassesReorderFilter(EditCommand.ReorderCurrent, r, -1)) return;
  SetBusy(true);
  autoOrder->SetValue(1);
  form.Refresh();
  FollowReorderChain();
  autoOrder->SetValue(0);
  SetBusy(false);
}

void ReorderDialog::FollowReorderChain() {
  Search search(*this);
  FollowReorderChain(search);
}

// Takes profiles joined end to end, starting at Points[3] of the current one, which it does not
// take itself. Each link is turned to run onward, given the side of the chain, written and taken,
// until no candidate meets the end.
void ReorderDialog::FollowReorderChain(Search& search) {
  const std::int32_t first = EditCommand.ReorderCurrent;
  const EntityRecord c = search.Record(first);
  // The side is held as a line would state it. An arc's side depends on its Params[11], so it is
  // converted here and converted back for each arc link.
  std::int16_t side = 0;
  if (c.Type == core::TypeLineProfile) side = c.CompSide;
  else if (c.Type == core::TypeArcProfile) side = core::ConvertArcSide(c.CompSide, c.Params[11]);
  else return;
  const double tolerance = Tolerances.ChainTolerance;
  // Each axis is tested alone and the limit counts as meeting: with a tolerance of 0.5, offsets of
  // 0.4 and 0.4 join although the points are about 0.57 apart.
  const auto meets = [&](const core::PointXY& p, double x, double y) {
    return std::fabs(p.X - x) <= tolerance && std::fabs(p.Y - y) <= tolerance;
  };
  double ex = c.Points[3].X, ey = c.Points[3].Y;
  std::vector<std::int32_t> chain{first};
  std::int32_t at = first;
  const std::int32_t count = s.RecordCount;
  for (std::int32_t links = 0; links < count; ++links) {
    std::int32_t found = 0;
    bool backward = false;
    // With 10 records and the chain at 9, the steps visit 10, then 2, 3 and so on to 8, and never
    // the header. A lone header gives no steps, so the remainder by count - 1 never divides by
    // zero.
    for (std::int32_t step = 1; step < count; ++step) {
      // From the chain position on, round to record 2 and back.
      const std::int32_t k = 2 + (at - 2 + step) % (count - 1);
      if (k == at) break;
      const EntityRecord& r = search.Record(k);
      if ((r.Type != core::TypeLineProfile && r.Type != core::TypeArcProfile) || !search.Candidate(k)) continue;
      if (meets(r.Points[1], ex, ey)) {
        found = k;
        break;
      }
      if (meets(r.Points[3], ex, ey)) {
        found = k;
        backward = true;
        break;
      }
    }
    // A closed contour leads back to its first profile, which may be unmarked when the chain was
    // started by its button; the list of links stops it there.
    if (found == 0 || std::find(chain.begin(), chain.end(), found) != chain.end()) return;
    EntityRecord r = search.Record(found);
    SessionDrawEntity(s, found, r, 0);
    if (backward) {
      if (r.Type == core::TypeLineProfile) core::ReverseLineEntity(r);
      else core::ReverseArcEntity(r);
    }
    r.CompSide = r.Type == core::TypeLineProfile ? side : core::ConvertArcSide(side, r.Params[11]);
    if (r.Tool.Tooled != 0) core::UpdateEntity(r);
    search.Write(found, r);
    if (main) Drawing.DrawingSaved = 0;
    // Read after the reversal and the update, so this is the end at which the chain really
    // continues.
    ex = r.Points[3].X;
    ey = r.Points[3].Y;
    chain.push_back(found);
    at = found;
    ShowReorderEntity(found, -1);
    search.Refresh(found);
  }
}
