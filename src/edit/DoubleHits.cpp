// The comparators and searches of double hits and tidying, and the
// compaction both end with. Double hits: the marked tooled entities whose
// hits another marked tooled entity of the same type makes already are
// removed.
#include "edit/DoubleHits.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "edit/EditCommands.h"
#include "edit/RecordRewrite.h"
#include "render/DrawEntity.h"
#include "render/SheetFurniture.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

using core::EntityRecord;

namespace {

bool Eq(double a, double b, double t) { return NearlyEqual(a, b, t); }
double Norm(double a) { return core::NormaliseAngle(a); }

bool SameCentre(const EntityRecord& a, const EntityRecord& b, double t) {
  return Eq(a.Points[4].X, b.Points[4].X, t) && Eq(a.Points[4].Y, b.Points[4].Y, t);
}

// A's angle equal to B's, or to B's turned half a turn.
bool SameOrHalfTurn(const EntityRecord& a, const EntityRecord& b, double t) {
  const double na = Norm(a.Params[10]);
  return Eq(na, Norm(b.Params[10]), t) || Eq(na, Norm(static_cast<double>(b.Params[10]) + 180), t);
}

double ToolTurn(const EntityRecord& r) { return static_cast<double>(r.Tool.ToolAngle) + r.Tool.IndexAngle; }

bool SameTool(const EntityRecord& a, const EntityRecord& b, double t) {
  for (int k = 1; k <= 4; ++k)
    if (!Eq(a.Tool.Sizes[k], b.Tool.Sizes[k], t)) return false;
  return Eq(ToolTurn(a), ToolTurn(b), t) && a.Tool.Letter == b.Tool.Letter &&
         core::Trim(a.Tool.Description.Str()) == core::Trim(b.Tool.Description.Str());
}

// Each coordinate of A's first and last hit equals that coordinate of one
// of B's two.
bool SameEndHits(const EntityRecord& a, const EntityRecord& b, double t) {
  const auto one = [&b, t](const core::PointXY& p) {
    return (Eq(p.X, b.Points[5].X, t) || Eq(p.X, b.Points[6].X, t)) &&
           (Eq(p.Y, b.Points[5].Y, t) || Eq(p.Y, b.Points[6].Y, t));
  };
  return one(a.Points[5]) && one(a.Points[6]);
}

// B's box from b1 to b2 lies inside A's from a1 to a2, within t.
bool BoxInside(const core::PointXY& a1, const core::PointXY& a2, const core::PointXY& b1, const core::PointXY& b2,
               double t) {
  const auto inside = [t](double a1v, double a2v, double b1v, double b2v) {
    return std::fmin(a1v, a2v) <= std::fmin(b1v, b2v) + t && std::fmax(a1v, a2v) >= std::fmax(b1v, b2v) - t;
  };
  return inside(a1.X, a2.X, b1.X, b2.X) && inside(a1.Y, a2.Y, b1.Y, b2.Y);
}

// A's angle within t of the direction from a point of B to A's start, or of
// its opposite; a point nearer than t to A's start says nothing.
bool InLineWith(double angle, const core::PointXY& from, const core::PointXY& aStart, double t) {
  double length = 0, direction = 0;
  core::XYToPolar(static_cast<double>(aStart.X) - from.X, static_cast<double>(aStart.Y) - from.Y, length, direction);
  if (length <= t) return true;
  return Eq(angle, Norm(direction + 180), t) || Eq(angle, Norm(direction), t);
}

// The working copy: a quarter arc nibbled with the cruciform outside
// compares as the punch at its first hit.
EntityRecord WorkingCopy(const EntityRecord& r) {
  EntityRecord copy = r;
  if (r.Type == core::TypeArcProfile && r.Tool.Letter == "M" && std::fabs(r.Params[11]) == 90.0f && r.CompSide == 1)
    core::ArcToPunch(copy);
  return copy;
}

using Comparator = bool (*)(const EntityRecord&, const EntityRecord&, double);

Comparator ComparatorOf(std::int16_t type) {
  switch (type) {
    case core::TypeLineProfile: return IsSameTooledLine;
    case core::TypeCircle: return IsSameCircle;
    case core::TypeSingleD: return IsSameSingleD;
    case core::TypeDoubleD: return IsSameDoubleD;
    case core::TypeObround: return IsSameObround;
    case core::TypeRadRect: return IsSameRadRect;
    case core::TypeRectangle: return IsSameRectangle;
    case core::TypePunch: return IsSamePunch;
    case core::TypeLinePattern: return IsSameLinePattern;
    default: return nullptr;
  }
}

// The types whose comparator asks for the same centre or position: only
// records within the tolerance of each other in X can match.
bool ComparesCentres(std::int16_t type) {
  return type != core::TypeLineProfile && type != core::TypeLinePattern && type != core::TypeArcProfile;
}

// The search both passes share: the taking part records grouped by type in
// their order; each one not dropped yet compares with the others of its
// group (later ones only, unless `earlierToo` says so for its type) and
// drops those its comparator finds superfluous. Where the comparator asks
// for the same centre only the records near in X are looked at, which
// leaves the outcome as it is.
std::vector<bool> Search(const std::vector<EntityRecord>& copies, const std::vector<bool>& takesPart,
                         Comparator (*comparatorOf)(std::int16_t), bool (*earlierToo)(std::int16_t),
                         double tolerance) {
  std::vector<bool> drop(copies.size(), false);
  std::vector<std::vector<std::size_t>> groups;
  std::vector<std::int16_t> groupTypes;
  for (std::size_t i = 0; i < copies.size(); ++i) {
    if (!takesPart[i] || comparatorOf(copies[i].Type) == nullptr) continue;
    std::size_t g = 0;
    while (g < groupTypes.size() && groupTypes[g] != copies[i].Type) ++g;
    if (g == groupTypes.size()) {
      groupTypes.push_back(copies[i].Type);
      groups.emplace_back();
    }
    groups[g].push_back(i);
  }
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const Comparator same = comparatorOf(groupTypes[g]);
    const bool both = earlierToo(groupTypes[g]);
    const std::vector<std::size_t>& members = groups[g];
    const auto test = [&](std::size_t i, std::size_t j) {
      if (j != i && !drop[j] && (both || j > i) && same(copies[i], copies[j], tolerance)) drop[j] = true;
    };
    if (!ComparesCentres(groupTypes[g])) {
      for (std::size_t i : members)
        if (!drop[i])
          for (std::size_t j : members) test(i, j);
      continue;
    }
    // The members by the X of their centre.
    std::vector<std::pair<double, std::size_t>> byX;
    byX.reserve(members.size());
    for (std::size_t i : members) byX.emplace_back(copies[i].Points[4].X, i);
    std::sort(byX.begin(), byX.end());
    for (std::size_t i : members) {
      if (drop[i]) continue;
      const double x = copies[i].Points[4].X;
      auto k = std::lower_bound(byX.begin(), byX.end(), std::make_pair(x - tolerance - 1e-9, std::size_t{0}));
      for (; k != byX.end() && k->first <= x + tolerance + 1e-9; ++k) test(i, k->second);
    }
  }
  return drop;
}

}  // namespace

bool IsSameCircle(const EntityRecord& a, const EntityRecord& b, double t) {
  return SameCentre(a, b, t) && Eq(a.Params[1], b.Params[1], t) && a.CompSide == b.CompSide;
}

bool IsSameSingleD(const EntityRecord& a, const EntityRecord& b, double t) {
  return SameCentre(a, b, t) && Eq(a.Params[1], b.Params[1], t) && Eq(a.Params[2], b.Params[2], t) &&
         Eq(Norm(a.Params[10]), Norm(b.Params[10]), t) && a.CompSide == b.CompSide;
}

bool IsSameDoubleD(const EntityRecord& a, const EntityRecord& b, double t) {
  return SameCentre(a, b, t) && Eq(a.Params[1], b.Params[1], t) && Eq(a.Params[2], b.Params[2], t) &&
         SameOrHalfTurn(a, b, t) && a.CompSide == b.CompSide;
}

bool IsSameObround(const EntityRecord& a, const EntityRecord& b, double t) { return IsSameDoubleD(a, b, t); }
bool IsSameRectangle(const EntityRecord& a, const EntityRecord& b, double t) { return IsSameDoubleD(a, b, t); }

bool IsSameRadRect(const EntityRecord& a, const EntityRecord& b, double t) {
  return IsSameDoubleD(a, b, t) && Eq(a.Params[3], b.Params[3], t);
}

bool IsSamePunch(const EntityRecord& a, const EntityRecord& b, double t) {
  return SameCentre(a, b, t) && SameTool(a, b, t);
}

bool IsSameLinePattern(const EntityRecord& a, const EntityRecord& b, double t) {
  return SameTool(a, b, t) && Eq(a.Params[2], b.Params[2], t) && SameEndHits(a, b, t) && SameOrHalfTurn(a, b, t) &&
         a.IntParams[1] == b.IntParams[1];
}

bool IsSameTooledLine(const EntityRecord& a, const EntityRecord& b, double t) {
  // The tool turns are compared exactly.
  const double ta = ToolTurn(a), tb = Norm(ToolTurn(b));
  const bool along = tb == Norm(ta) || tb == Norm(ta + 180);
  const bool across = tb == Norm(ta + 90) || tb == Norm(ta + 270);
  const auto& sa = a.Tool.Sizes;
  const auto& sb = b.Tool.Sizes;
  if (along && !(sa[1] >= sb[1] - t && sa[2] >= sb[2] - t)) return false;
  if (across && !(sa[1] >= sb[2] - t && sa[2] >= sb[1] - t)) return false;
  if (sa[4] > sb[4] + t) return false;
  const double angle = Norm(a.Params[10]);
  const bool axis = Eq(angle, 270, t) || Eq(angle, 180, t) || Eq(angle, 90, t) || Eq(angle, 0, t);
  const bool hits =
      axis ? BoxInside(a.Points[5], a.Points[6], b.Points[5], b.Points[6], t) : SameEndHits(a, b, t);
  return hits && SameOrHalfTurn(a, b, t);
}

bool IsSameLineGeometry(const EntityRecord& a, const EntityRecord& b, double t) {
  return BoxInside(a.Points[1], a.Points[3], b.Points[1], b.Points[3], t) && SameOrHalfTurn(a, b, t) &&
         InLineWith(Norm(a.Params[10]), b.Points[1], a.Points[1], t) &&
         InLineWith(Norm(a.Params[10]), b.Points[3], a.Points[1], t);
}

bool IsSameArcGeometry(const EntityRecord& a, const EntityRecord& b, double t) {
  // Both arcs taken counter-clockwise.
  const auto start = [](const EntityRecord& r) {
    return r.Params[11] < 0 ? Norm(static_cast<double>(r.Params[10]) + r.Params[11]) : static_cast<double>(r.Params[10]);
  };
  const auto sweep = [](const EntityRecord& r) { return std::fabs(static_cast<double>(r.Params[11])); };
  return SameCentre(a, b, t) && Eq(a.Params[1], b.Params[1], t) && Eq(start(a), start(b), t) &&
         Eq(sweep(a), sweep(b), t);
}

std::vector<bool> FindDoubleHits(const std::vector<EntityRecord>& records, double tolerance) {
  std::vector<EntityRecord> copies;
  copies.reserve(records.size());
  std::vector<bool> takesPart(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    copies.push_back(WorkingCopy(records[i]));
    const EntityRecord& r = copies.back();
    takesPart[i] = r.StatusCode < 1000 && r.MarkFlag != 0 && r.Tool.Tooled != 0;
  }
  // A covered line profile goes whether it stands before or after the
  // covering one; of the other types the earliest stays.
  return Search(copies, takesPart, ComparatorOf, [](std::int16_t type) { return type == core::TypeLineProfile; },
                tolerance);
}

std::vector<bool> FindTidyDuplicates(const std::vector<EntityRecord>& records, double tolerance) {
  std::vector<bool> takesPart(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    const EntityRecord& r = records[i];
    takesPart[i] = r.StatusCode < 1000 && r.Tool.Tooled == 0;
  }
  const auto comparatorOf = [](std::int16_t type) -> Comparator {
    if (type == core::TypeLineProfile) return IsSameLineGeometry;
    if (type == core::TypeArcProfile) return IsSameArcGeometry;
    return nullptr;
  };
  // Earlier and later records are candidates alike.
  return Search(records, takesPart, comparatorOf, [](std::int16_t) { return true; }, tolerance);
}

std::vector<EntityRecord> SessionEntities(EditSession& s) {
  platform::RecordFile& file = WorkFileOf(s);
  std::vector<EntityRecord> records;
  records.reserve(static_cast<std::size_t>(std::max(s.RecordCount - 1, 0)));
  for (std::int32_t n = 2; n <= s.RecordCount; ++n) records.push_back(workfiles::ReadRecord(file, n));
  return records;
}

std::vector<EntityRecord> MainEntities() { return SessionEntities(MainSession); }

void CompactDrawing(EditSession& s, const std::vector<EntityRecord>& records, const std::vector<bool>& drop,
                    bool unmarkKept) {
  // Only the main drawing has a sheet that turns along the records.
  const bool sheet = s.CarriesDrawing;
  RecordRewrite rewrite(workfiles::ReadRecord(WorkFileOf(s), 1), records.size());
  if (sheet) BuildSheetTransform();
  for (std::size_t k = 0; k < records.size(); ++k) {
    const auto n = static_cast<std::int32_t>(k) + 2;
    EntityRecord r = records[k];
    if (drop[k]) {
      rewrite.Drop(n);
      DrawEntity(s.Window, n, r, 0);
    } else {
      if (unmarkKept) r.MarkFlag = 0;
      const std::int32_t now = rewrite.NextNumber();
      rewrite.Keep(n, r);
      if (unmarkKept) DrawEntity(s.Window, now, r, 1);
    }
    if (sheet && (r.Type == core::TypeReposition || r.Type == core::TypeFlipRotate)) PopFlipRotate(n, r);
  }
  // The header takes the new count with the records; a rewrite that could
  // not be written (a full disk, said already) leaves the drawing as it was.
  if (!WriteRewrite(s, rewrite)) {
    DiscardUndoState(s);
    SessionRedraw(s, -1);
    return;
  }
  s.MarkedCount = 0;
  if (!sheet) return;
  Drawing.DrawingSaved = 0;
  SaveRestoreCopy();
  DrawSheet(CanvasWindow::Main);
}

void CompactMainDrawing(const std::vector<EntityRecord>& records, const std::vector<bool>& drop, bool unmarkKept) {
  CompactDrawing(MainSession, records, drop, unmarkKept);
}

void RemoveDoubleHits(EditSession& s) {
  HostSetPointers(s.Window, Pointer::Hourglass, Pointer::Hourglass);
  SaveUndoState(s, -1);
  if (workfiles::LastSaveSucceeded()) {
    const std::vector<EntityRecord> records = SessionEntities(s);
    CompactDrawing(s, records, FindDoubleHits(records, Tolerances.MatchTolerance), /*unmarkKept=*/true);
  }
  HostSetPointers(s.Window, Pointer::Default, Pointer::Crosshair);
}

void RemoveDoubleHits() { RemoveDoubleHits(MainSession); }
