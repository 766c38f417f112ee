// The trim and extend geometry: which end of a profile moves to the
// crossing, the move, and the one checkpoint of each trim.
#include <algorithm>
#include <vector>

#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "edit/ProfileIntersect.h"
#include "edit/Trims.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/Undo.h"

using core::EntityRecord;
using core::PointXY;

namespace {

struct Trimmed {
  std::int32_t n;
  EntityRecord* record;
  bool changed = false;
};

double Distance(const PointXY& a, const PointXY& b) {
  double d = 0.0, angle = 0.0;
  core::XYToPolar(static_cast<double>(b.X) - a.X, static_cast<double>(b.Y) - a.Y, d, angle);
  return d;
}

void Draw(const Trimmed& t, std::int16_t mode) {
  BuildSheetTransformAt(t.n - 1);
  SessionDrawEntity(MainSession, t.n, *t.record, mode);
}

// Erase, change, one save for all, draw again.
template <class Change>
void RunTrim(std::vector<Trimmed> records, const Change& change) {
  for (const Trimmed& t : records) Draw(t, 0);
  change(records);
  bool any = false;
  for (const Trimmed& t : records) any = any || t.changed;
  if (any) {
    SaveUndoState(MainSession, -1);
    // Without its undo checkpoint ("Disk Error !" said) the trim is not
    // made, as it could not be taken back: the records are drawn again as
    // they stand in the drawing.
    if (!workfiles::LastSaveSucceeded()) {
      for (const Trimmed& t : records) {
        ReadMainRecord(t.n, *t.record);
        Draw(t, 1);
      }
      return;
    }
    for (const Trimmed& t : records)
      if (t.changed) WriteMainRecord(t.n, *t.record);
    SaveRestoreCopy();
    if (workfiles::LastSaveSucceeded()) {
      CountTrimMade();
      Drawing.DrawingSaved = 0;
    } else {
      // Taken back at its end ("Disk Error !" said): the dialog's Undo has
      // no trim of it to take back, and the records are drawn as the
      // drawing holds them.
      for (const Trimmed& t : records) ReadMainRecord(t.n, *t.record);
    }
  }
  for (const Trimmed& t : records) Draw(t, 1);
}

bool IsProfile(const EntityRecord& r) {
  return r.Type == core::TypeLineProfile || r.Type == core::TypeArcProfile;
}

void MoveEnd(Trimmed& t, const PointXY& p, std::int16_t which) {
  if (t.record->Type == core::TypeLineProfile) MoveLineEnd(*t.record, p, which);
  else MoveArcEnd(*t.record, p, which);
  t.changed = true;
}

bool Beyond(const EntityRecord& line, const PointXY& i) {
  const PointXY& s = line.Points[1];
  const PointXY& e = line.Points[3];
  return (i.X < s.X && i.X < e.X) || (i.X > s.X && i.X > e.X) || (i.Y < s.Y && i.Y < e.Y) ||
         (i.Y > s.Y && i.Y > e.Y);
}

enum class Rule { Individual, Double, Shortest };

// The end that moves to the crossing: 1 the start, 3 the end.
std::int16_t EndToMove(const EntityRecord& r, const PointXY& click, const PointXY& i, Rule rule) {
  const double s1 = Distance(r.Points[1], i), s3 = Distance(r.Points[3], i);
  const double s4 = Distance(r.Points[1], click), s6 = Distance(r.Points[3], click);
  const std::int16_t nearer = s1 < s3 ? 1 : 3;
  if (rule == Rule::Shortest) return nearer;
  if (r.Type == core::TypeArcProfile) return s1 < s4 ? 1 : 3;
  if (Beyond(r, i)) return nearer;
  if (rule == Rule::Double) return s1 < s4 ? 1 : 3;
  if (s4 < s6) return s1 < s4 ? 1 : 3;
  return s3 < s6 ? 3 : 1;
}

void TrimOne(Trimmed& t, const PointXY& click, const PointXY& i, Rule rule) {
  if (!IsProfile(*t.record)) return;
  MoveEnd(t, i, EndToMove(*t.record, click, i, rule));
}

EntityRecord Edge(double x1, double y1, double x2, double y2) {
  EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeLineProfile;
  r.Name = "Line Profile";
  r.Points[1] = {static_cast<float>(x1), static_cast<float>(y1)};
  r.Points[3] = {static_cast<float>(x2), static_cast<float>(y2)};
  MoveLineEnd(r, r.Points[3], 3);
  return r;
}

}  // namespace

SheetInFrame SheetInFrameOf(std::int32_t n) {
  if (CountFlipRecords() == 0) return {0.0, 0.0, Drawing.SheetX, Drawing.SheetY};
  BuildSheetTransformAt(n - 1);
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
  CanvasToPart(0.0, 0.0, x1, y1);
  CanvasToPart(Drawing.SheetX, Drawing.SheetY, x2, y2);
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

void ApplyTrimToSheet(std::int32_t n, EntityRecord& line) {
  const SheetInFrame sheet = SheetInFrameOf(n);
  RunTrim({{n, &line}}, [&sheet](std::vector<Trimmed>& t) {
    EntityRecord& r = *t[0].record;
    if (r.Type != core::TypeLineProfile) return;
    const double x1 = sheet.X1, y1 = sheet.Y1, x2 = sheet.X2, y2 = sheet.Y2;
    const EntityRecord edges[] = {Edge(x1, y1, x2, y1), Edge(x2, y1, x2, y2), Edge(x2, y2, x1, y2),
                                  Edge(x1, y2, x1, y1)};
    for (int e = 0; e < 4; ++e) {
      PointXY p{};
      if (IntersectProfiles(edges[e], r, p) != kCrossingOnBoth) continue;
      // Start then end, each when it lies off the sheet across this edge.
      for (std::int16_t which : {std::int16_t{1}, std::int16_t{3}}) {
        const PointXY& a = which == 1 ? r.Points[1] : r.Points[3];
        const PointXY& b = which == 1 ? r.Points[3] : r.Points[1];
        bool moves = false;
        switch (e) {
          case 0: moves = a.Y < y1 && b.Y > y1; break;
          case 1: moves = a.X > x2 && b.X < x2; break;
          case 2: moves = a.Y > y2 && b.Y < y2; break;
          default: moves = a.X < x1 && b.X > x1; break;
        }
        if (moves) MoveEnd(t[0], p, which);
      }
    }
  });
}

void ApplyTrimIndividual(std::int32_t n, EntityRecord& record, const PointXY& click, const PointXY& crossing) {
  RunTrim({{n, &record}}, [&](std::vector<Trimmed>& t) { TrimOne(t[0], click, crossing, Rule::Individual); });
}

void ApplyTrimDouble(std::int32_t nA, EntityRecord& a, const PointXY& clickA, const PointXY& crossingA, std::int32_t nB,
                     EntityRecord& b, const PointXY& clickB, const PointXY& crossingB) {
  RunTrim({{nA, &a}, {nB, &b}}, [&](std::vector<Trimmed>& t) {
    TrimOne(t[0], clickA, crossingA, Rule::Double);
    TrimOne(t[1], clickB, crossingB, Rule::Double);
  });
}

void ApplyTrimShortestEnds(std::int32_t nA, EntityRecord& a, const PointXY& crossingA, std::int32_t nB,
                           EntityRecord& b, const PointXY& crossingB) {
  RunTrim({{nA, &a}, {nB, &b}}, [&](std::vector<Trimmed>& t) {
    TrimOne(t[0], crossingA, crossingA, Rule::Shortest);
    TrimOne(t[1], crossingB, crossingB, Rule::Shortest);
  });
}
