// Derived data of arc profiles, circles and arc patterns: the shared steps,
// the profile branch of all three types, and the punched circle and arc
// pattern. The nibbled arc profile is in ArcNibble.cpp.

#include "core/ArcData.h"
#include "core/EntityUpdate.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "core/DerivedGeometry.h"
#include "core/Helpers.h"
#include "core/LeadGeometry.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "core/ToolSizes.h"

namespace core {

namespace {

void ArcPoint(const EntityRecord& r, double radius, double angle, PointXY& p) {
  double x, y;
  PointOnCircle(r.Points[4].X, r.Points[4].Y, radius, angle, x, y);
  p.X = static_cast<float>(RoundTo(x, 4));
  p.Y = static_cast<float>(RoundTo(y, 4));
}

// The points ArcPoint gives on one circle (the record's centre, one
// radius), each angle worked out once: an angle of the very bits of one
// given before gets that point again (the ends of an arc without tags are
// its defining ends, a whole circle's end is its start), the same numbers
// ArcPoint would give.
class ArcPoints {
 public:
  ArcPoints(const EntityRecord& r, double radius) : r_(r), radius_(radius) {}
  void At(double angle, PointXY& p) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(angle);
    for (int i = 0; i < count_; ++i) {
      if (angles_[i] == bits) {
        p = points_[i];
        return;
      }
    }
    ArcPoint(r_, radius_, angle, p);
    if (count_ < kKept) {
      angles_[count_] = bits;
      points_[count_++] = p;
    }
  }

 private:
  static constexpr int kKept = 5;
  const EntityRecord& r_;
  const double radius_;
  std::uint64_t angles_[kKept] = {};
  PointXY points_[kKept] = {};
  int count_ = 0;
};

// StoreArcDefiningPoints through the points of one circle.
void StoreDefiningPoints(EntityRecord& record, ArcPoints& on) {
  const double A = record.Params[10], S = record.Params[11];
  on.At(A, record.Points[1]);
  on.At(NormaliseAngle(A + S / 2), record.Points[2]);
  on.At(NormaliseAngle(A + S), record.Points[3]);
}

Box BoxOfEnds(const EntityRecord& r) { return BoxOfTwo(r.Points[1], r.Points[3]); }

void ProfileArc(EntityRecord& r) {
  const double cx = r.Points[4].X, cy = r.Points[4].Y;
  const double R = r.Params[1], A = r.Params[10], S = r.Params[11];
  ArcPoints on(r, R);
  StoreDefiningPoints(r, on);
  const double L0 = ArcLength(R, S);
  r.Params[2] = static_cast<float>(L0);
  r.Params[5] = static_cast<float>(R);

  double a = A, s = S, L = L0;
  // A tag has no angle on an arc of radius 0: the tags are then not applied
  // (and kept as they are).
  if (R != 0) {
    double startShift;
    ApplyArcTags(r, R, a, s, L, startShift);
    if (L < 0) {
      r.Params[8] = 0;
      r.Params[9] = 0;
      a = A;
      s = S;
      L = L0;
    }
  }
  r.Params[6] = static_cast<float>(L);
  r.Params[13] = static_cast<float>(a);
  r.Params[14] = static_cast<float>(s);
  on.At(a, r.Points[5]);
  on.At(NormaliseAngle(a + s), r.Points[6]);

  // The box of the profile is that of the arc: its ends and the whole
  // degrees it passes.
  Box e = BoxOfEnds(r);
  AddDegreeWalkWithin(e, cx, cy, R, A, S);
  e.StoreIn(r.Extents);
  Box t = BoxOfEnds(r);
  AddDegreeWalk(t, cx, cy, R + R / 100, A, S);
  t.WidenTo(5);
  t.StoreIn(r.ToolExtents);
  AddLeadsToExtents(r);
}

// A straight lead of a circle runs from its start point towards the centre
// (inside or no compensation; never past the centre) or away from it.
void CircleStraightLead(LeadBlock& lead, std::int16_t compSide, double R, double A) {
  if (std::abs(lead.Kind) != 1) return;
  if (compSide <= 0) {
    if (lead.Length > R) lead.Length = static_cast<float>(R);
    lead.Angle = static_cast<float>(NormaliseAngle(A + 180));
  } else {
    lead.Angle = static_cast<float>(NormaliseAngle(A));
  }
}

void ProfileCircle(EntityRecord& r) {
  StoreArcDefiningPoints(r);
  const double cx = r.Points[4].X, cy = r.Points[4].Y;
  const double R = r.Params[1], A = r.Params[10];
  r.Points[5] = r.Points[1];
  r.Points[6] = r.Points[3];
  r.Params[2] = static_cast<float>(2 * kPi * R);
  r.Params[5] = static_cast<float>(R);
  Box{cx - R, cy - R, cx + R, cy + R}.StoreIn(r.Extents);
  const double rt = R + R / 100;
  Box t{cx - rt, cy - rt, cx + rt, cy + rt};
  t.WidenTo(5);
  t.StoreIn(r.ToolExtents);
  CircleStraightLead(r.LeadIn, r.CompSide, R, A);
  CircleStraightLead(r.LeadOut, r.CompSide, R, A);
  AddLeadsToExtents(r);
}

// The pitch along the arc between two hits, from the stored angular pitch,
// sweep and length, when none is given. A zero sweep leaves it 0.
void DerivePatternPitch(EntityRecord& r) {
  if (r.Params[3] != 0 || r.Params[14] == 0) return;
  r.Params[3] = static_cast<float>(static_cast<double>(r.Params[12]) / r.Params[14] * r.Params[6]);
}

// The steps that both branches of an arc pattern share: the defining
// points, the ends kept as the pattern's first and last points, lengths and
// angles, the pitch along the arc, and the geometry box over the hits.
void StorePatternArc(EntityRecord& r) {
  StoreArcDefiningPoints(r);
  const double cx = r.Points[4].X, cy = r.Points[4].Y;
  const double R = r.Params[1], A = r.Params[10], S = r.Params[11];
  r.Points[5] = r.Points[1];
  r.Points[6] = r.Points[3];
  const double u = ArcLength(R, S);
  r.Params[2] = static_cast<float>(u);
  r.Params[5] = static_cast<float>(R);
  r.Params[6] = static_cast<float>(u);
  r.Params[13] = static_cast<float>(A);
  r.Params[14] = static_cast<float>(S);
  DerivePatternPitch(r);
  Box e = BoxOfEnds(r);
  AddHitWalk(e, cx, cy, R, A, S, r.Params[12]);
  e.StoreIn(r.Extents);
}

void ProfileArcPattern(EntityRecord& r) {
  StorePatternArc(r);
  const double cx = r.Points[4].X, cy = r.Points[4].Y;
  const double R = r.Params[1], A = r.Params[10], S = r.Params[11];
  Box t = BoxOfEnds(r);
  AddDegreeWalk(t, cx, cy, R + 5, A, S);
  t.WidenTo(5);
  t.StoreIn(r.ToolExtents);
}

}  // namespace

void StoreArcDefiningPoints(EntityRecord& record) {
  ArcPoints on(record, record.Params[1]);
  StoreDefiningPoints(record, on);
}

double ArcLength(double radius, double sweep) {
  if (sweep == 0) return 0;
  return 2 * kPi * radius / (360 / std::fabs(sweep));
}

void ArcToolSpans(const ToolingBlock& tool, double startAngle, double& along, double& across) {
  if (tool.Letter == "A") {
    along = across = tool.Sizes[1];
    return;
  }
  if (tool.Letter == "S") {
    along = across = 10;
    return;
  }
  const double i = RoundTo(NormaliseAngle(tool.IndexAngle), 3);
  const double t = Round3Angle(NormaliseAngle(i + NormaliseAngle(tool.ToolAngle)));
  double ref[4];
  for (int k = 0; k < 4; ++k) ref[k] = Round3Angle(NormaliseAngle(startAngle + k * 90));
  if (t == ref[1] || t == ref[3]) {
    along = tool.Sizes[1];
    across = core::SecondToolSize(tool);
  } else if (t == ref[0] || t == ref[2]) {
    along = core::SecondToolSize(tool);
    across = tool.Sizes[1];
  } else {
    along = across = tool.Sizes[1];
  }
}

void RecomputePunchedCircle(EntityRecord& r) {
  const ToolingBlock& tool = r.Tool;
  if (tool.Letter == "A" && r.CompSide <= 0) {
    const float diameter = static_cast<float>(2.0 * r.Params[1]);
    const float difference = std::fabs(tool.Sizes[1] - diameter);
    if (tool.Sizes[1] > diameter || static_cast<double>(difference) <= ToleranceSettings().MatchTolerance)
      r.Params[1] = tool.Sizes[1] / 2;
  }
  StoreArcDefiningPoints(r);
  const double cx = r.Points[4].X, cy = r.Points[4].Y, R = r.Params[1];
  r.Points[5] = r.Points[1];
  r.Points[6] = r.Points[3];
  r.Params[2] = static_cast<float>(2 * kPi * R);
  r.Params[5] = static_cast<float>(R);
  r.Params[15] = tool.IndexAngle;
  Box b{cx - R, cy - R, cx + R, cy + R};
  b.StoreIn(r.Extents);
  const double m = std::max(tool.Sizes[1], core::SecondToolSize(tool));
  b.Grow(r.CompSide == 1 ? m + m / 2 : m / 2);
  b.WidenTo(5);
  b.StoreIn(r.ToolExtents);
}

void RecomputePunchedArcPattern(EntityRecord& r) {
  StorePatternArc(r);
  const double cx = r.Points[4].X, cy = r.Points[4].Y;
  const double R = r.Params[1], A = r.Params[10], S = r.Params[11];
  r.Params[15] = r.Tool.IndexAngle;
  double along, across;
  ArcToolSpans(r.Tool, A, along, across);
  Box t = BoxOfEnds(r);
  AddDegreeWalk(t, cx, cy, R, A, S);
  t.Grow(std::max(along, across));
  t.WidenTo(5);
  t.StoreIn(r.ToolExtents);
}

void RecomputeArcEntity(EntityRecord& record) {
  const bool punched = IsPunchedRecord(record);
  switch (record.Type) {
    case TypeArcProfile:
      if (punched)
        RecomputeNibbledArc(record);
      else
        ProfileArc(record);
      return;
    case TypeCircle:
      if (punched)
        RecomputePunchedCircle(record);
      else
        ProfileCircle(record);
      return;
    case TypeArcPattern:
      if (punched)
        RecomputePunchedArcPattern(record);
      else
        ProfileArcPattern(record);
      return;
    default:
      return;
  }
}

}  // namespace core
