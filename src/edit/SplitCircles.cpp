// Circle, single-D and double-D cut-outs into their pieces: untooled or
// profile-cut ones into the profiles of their outline in the cutting
// direction, punch-tooled ones into one punch when the tool fits, else
// nibbled profiles (and for a circle with punch to scrap a centre punch and
// rings of hits that clear the inside).
#include <cmath>

#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Reverse.h"
#include "core/ToolSizes.h"
#include "edit/SplitPieces.h"

namespace {

// The one punch of a tool that makes the whole cut-out, at its centre.
SplitPlan OnePunch(const core::EntityRecord& source) {
  // The result is a plan with a single punch, built without looking at any outline geometry, so
  // callers can return it before they know whether the shape's outline can be worked out.
  SplitPlan plan = Replacement();
  core::EntityRecord punch = NewPiece(source, core::TypePunch);
  punch.Points[4] = source.Points[4];
  core::CopyAttachedFunction(source, punch);
  plan.Pieces.push_back(punch);
  return plan;
}

// A flat from p to q with its middle (not rounded).
core::EntityRecord FlatPiece(const core::EntityRecord& source, const core::PointXY& p, const core::PointXY& q) {
  core::EntityRecord line = NewPiece(source, core::TypeLineProfile);
  SetLineEnds(line, p, q);
  line.Points[2] = {static_cast<float>((static_cast<double>(p.X) + q.X) / 2),
                    static_cast<float>((static_cast<double>(p.Y) + q.Y) / 2)};
  return line;
}

// Reversed in place after its recomputation (the leads go on afterwards).
void Reverse(core::EntityRecord& piece) {
  core::UpdateEntity(piece);
  if (piece.Type == core::TypeLineProfile)
    core::ReverseLineEntity(piece);
  else
    core::ReverseArcEntity(piece);
}

// The compensation side of a flat: the shape's side turned by the quadrant
// (0 without compensation).
std::int16_t FlatSide(std::int16_t compSide) {
  // A side other than 1 or -1 gives 0 rather than being multiplied through.
  return static_cast<std::int16_t>(compSide == 1 || compSide == -1 ? compSide * QuadrantSign() : 0);
}

// The angle of an offset from the centre.
double AngleOf(double dx, double dy) {
  double length, angle;
  core::XYToPolar(dx, dy, length, angle);
  return angle;
}

// ---- circle ----

SplitPlan SplitPunchedCircle(const core::EntityRecord& source) {
  const double R = source.Params[1], P = source.Params[3];
  const double r = source.Tool.Sizes[1] / 2.0;
  // With tool letter A this is 0 whatever the record holds; the rings and the outline share the
  // value, so they agree.
  const std::int16_t k = source.Tool.Letter == "A" ? std::int16_t{0} : source.IntParams[2];
  const bool outside = source.CompSide == 1;
  int c0 = 2;
  // Counts the pitches that fit on the path of the tool's centre, plus one: R 10, r 5 and P 4 give
  // 31.4 / 4, so 7 + 1 = 8. A tool as large as the hole, or a pitch of zero or less, leaves this
  // below 2, and the cut-out then becomes one punch.
  if (!outside) c0 = P > 0 ? static_cast<int>(std::floor(2 * core::kPi * (R - r) / P)) + 1 : 1;
  if (source.CompSide <= 0 && (c0 < 2 || R == r)) return OnePunch(source);

  // The hits are counted on the circle the tool's centre runs on, one tool radius off the outline,
  // not on the outline itself.
  const double pathRadius = outside ? R + r : R - r;
  const int n = NibbleHits(2 * core::kPi * pathRadius, P);
  if (n == 0) return KeepWhole(source);

  SplitPlan plan = Replacement();
  const core::PointXY centre = source.Points[4];
  // Rings need a tool of some size to make progress outwards.
  if (!outside && source.IntParams[3] != 0) {
    core::EntityRecord punch = NewPiece(source, core::TypePunch);
    punch.Points[4] = centre;
    plan.Pieces.push_back(punch);
    // Each ring lies 1.5 tool radii further out, so neighbouring rings overlap, and the last stays
    // clear of the outline's own hits by more than half a radius. With R 20 and r 4 the path
    // radius is 16 and the limit 14: rings at 6 and 12, while 18 ends the loop. A tool radius of 0
    // would never move rho on, hence the test inside the condition.
    for (double rho = 1.5 * r; r > 0 && rho < pathRadius - r / 2; rho += 1.5 * r) {
      const double c = 2 * core::kPi * rho;
      // Along a ring the spacing asked for is the tool's radius, not the record's pitch P, which
      // serves the outline alone.
      const int hits = NibbleHits(c, r);
      // Only the rings end here: those already made stay in the plan and the outline still
      // follows.
      if (hits == 0) break;
      core::EntityRecord ring = NewPiece(source, core::TypeArcPattern);
      ring.Points[4] = centre;
      ring.Params[1] = static_cast<float>(rho);
      // Hits share the circle over hits - 1 gaps, so the last falls on the first again: 11 hits on
      // a ring of radius 6 are 3.77 apart, or 36 degrees.
      ring.Params[3] = static_cast<float>(std::fabs(c / (hits - 1)));
      ring.Params[10] = 0;
      ring.Params[11] = 360;
      ring.Params[12] = static_cast<float>(360.0 / (hits - 1));
      ring.IntParams[1] = static_cast<std::int16_t>(hits);
      ring.IntParams[2] = k;
      plan.Pieces.push_back(ring);
    }
  }
  core::EntityRecord outline = NewPiece(source, core::TypeArcProfile);
  outline.Points[4] = centre;
  outline.Params[1] = static_cast<float>(R);
  // The pitch is kept as the record asks for it, while Params[12] below holds the even angle that
  // n hits really give, 45 degrees for n = 9. The rings store their real spacing in both.
  outline.Params[3] = static_cast<float>(P);
  outline.Params[10] = source.Params[10];
  outline.Params[11] = 360;
  outline.Params[12] = static_cast<float>(360.0 / (n - 1));
  outline.IntParams[1] = static_cast<std::int16_t>(n);
  outline.IntParams[2] = k;
  outline.CompSide = source.CompSide;
  // The attached function goes on the outline because it is the last piece; the D shapes below
  // keep the same rule.
  core::CopyAttachedFunction(source, outline);
  plan.Pieces.push_back(outline);
  return plan;
}

// ---- single-D ----

struct SingleDGeometry {
  core::PointXY C, P1, P2;  // centre, the flat's ends (turned)
  double R = 0;
  double Start = 0, Sweep = 0;  // the round side from P2 to P1
  bool Valid = false;
};

// Works out the flat level with the X axis first and turns it afterwards. With R 10 and Params[2]
// 16 the flat lies d = 6 above the centre, its half length h is 8, and its ends are (8, 6) and
// (-8, 6) from the centre. Valid stays false when the flat misses the circle, and the points and
// angles must then not be used.
SingleDGeometry SingleDOf(const core::EntityRecord& r) {
  SingleDGeometry g;
  g.C = r.Points[4];
  g.R = r.Params[1];
  const double d = r.Params[2] - g.R;
  // Tested below as "not at least 0", so that a value that is not a number is turned away together
  // with a negative one.
  const double rest = g.R * g.R - d * d;
  // A flat outside the circle does not meet it.
  if (!(rest >= 0)) return g;
  const double h = std::sqrt(rest);
  const double theta = r.Params[10];
  double x1 = g.C.X + h, y1 = g.C.Y + d, x2 = g.C.X - h, y2 = g.C.Y + d;
  const double a2 = AngleOf(x2 - g.C.X, y2 - g.C.Y);
  double a1 = AngleOf(x1 - g.C.X, y1 - g.C.Y);
  // Keeps the sweep positive, running from the flat's left end round to its right end: 143.13 to
  // 396.87 degrees is 253.74 in the example above. A flat that only touches the circle has equal
  // angles and gives the full 360.
  if (a1 <= a2) a1 += 360;
  g.Sweep = Round3(a1 - a2);
  // The turn comes after the sweep is known, as turning changes the start angle but not the sweep.
  core::RotatePoint(g.C.X, g.C.Y, x1, y1, theta);
  core::RotatePoint(g.C.X, g.C.Y, x2, y2, theta);
  g.P1 = RoundedXY(x1, y1);
  g.P2 = RoundedXY(x2, y2);
  g.Start = Round3(core::AddAngles(a2, theta));
  g.Valid = true;
  return g;
}

// Both directions start and end at P1: the flat to P2 and the arc back, or the reversed arc to P2
// and the reversed flat back. The lead-in therefore belongs to whichever piece comes first, the
// lead-out and attached function to the last.
SplitPlan SplitSingleDOutline(const core::EntityRecord& source, const SingleDGeometry& g, bool reversed) {
  SplitPlan plan = Replacement();
  core::EntityRecord flat = FlatPiece(source, g.P1, g.P2);
  flat.CompSide = FlatSide(source.CompSide);
  core::EntityRecord arc = ArcPiece(source, g.P2, g.P1, g.C, g.R, g.Start, g.Sweep);
  arc.CompSide = source.CompSide;
  if (!reversed) {
    CarryLeadIn(source, flat);
    core::CopyLeadBlock(source.LeadOut, arc.LeadOut);
    core::CopyAttachedFunction(source, arc);
    plan.Pieces = {flat, arc};
  } else {
    Reverse(arc);
    CarryLeadIn(source, arc);
    Reverse(flat);
    core::CopyLeadBlock(source.LeadOut, flat.LeadOut);
    core::CopyAttachedFunction(source, flat);
    plan.Pieces = {arc, flat};
  }
  return plan;
}

SplitPlan SplitPunchedSingleD(const core::EntityRecord& source, const SingleDGeometry& g) {
  const bool inside = source.CompSide <= 0;
  const std::int16_t side = inside ? -1 : 1;
  // This test precedes the one for valid geometry, so an inside cut with this tool letter gives
  // its punch even where no outline can be worked out.
  if (inside && source.Tool.Letter == "G") return OnePunch(source);
  if (!g.Valid) return KeepWhole(source);
  const double P = source.Params[3];
  const double w = core::SecondToolSize(source.Tool);
  // Half the tool's second size off the round side, inwards or outwards: R 10 and size 4 give a
  // path radius of 8 inside and 12 outside. The hits are then counted over the swept part of that
  // circle only.
  const double rho = inside ? g.R - w / 2 : g.R + w / 2;
  const int n = NibbleHits(2 * core::kPi * rho * std::fabs(g.Sweep) / 360, P);
  core::EntityRecord flat = FlatPiece(source, g.P1, g.P2);
  const double L = flat.Params[1];
  const int K = NibbleHits(L, P);
  if (n == 0 || K == 0) return KeepWhole(source);

  const std::int16_t endComp = inside ? -1 : 0;
  core::EntityRecord arc = ArcPiece(source, g.P2, g.P1, g.C, g.R, g.Start, g.Sweep);
  arc.Params[12] = static_cast<float>(Round3(g.Sweep / (n - 1)));
  arc.IntParams[1] = static_cast<std::int16_t>(n);
  arc.CompSide = side;
  arc.EndComp = endComp;
  // The pitch is stretched or shrunk so that the hits end exactly at the flat's ends: a length of
  // 16 with 5 hits gives 4.
  flat.Params[2] = static_cast<float>(L / (K - 1));
  flat.Params[5] = static_cast<float>(L);
  flat.IntParams[1] = static_cast<std::int16_t>(K);
  // Only the flat's side is turned by the quadrant; the arc keeps the plain side.
  flat.CompSide = static_cast<std::int16_t>(side * QuadrantSign());
  flat.EndComp = endComp;
  core::CopyAttachedFunction(source, flat);
  SplitPlan plan = Replacement();
  // The nibbled pieces start with the arc at P2, unlike the untooled outline, and take no leads
  // from the source here.
  plan.Pieces = {arc, flat};
  return plan;
}

// ---- double-D ----

struct DoubleDGeometry {
  core::PointXY C;
  core::PointXY Corner[5];  // [1] to [4], turned
  double R = 0;
  double Start1 = 0, Sweep1 = 0;  // the right arc, C2 to C3
  double Start2 = 0, Sweep2 = 0;  // the left arc, C4 to C1
  bool Valid = false;
};

// Gives a sweep above 0 and up to 360: from 330 to 30 is 60, and equal angles are a full turn. One
// turn at most is added, so both angles must come from the same 360 degree range.
double SweepBetween(double start, double end) {
  if (end <= start) end += 360;
  return Round3(end - start);
}

// The two flats lie half of Params[2] below and above the centre. With R 10 and Params[2] 12 the
// corners are (-8, -6), (8, -6), (8, 6) and (-8, 6) from the centre, numbered in that order, and
// each arc sweeps 73.74 degrees. As for the single-D, a false Valid means the rest is not filled
// in.
DoubleDGeometry DoubleDOf(const core::EntityRecord& r) {
  DoubleDGeometry g;
  g.C = r.Points[4];
  g.R = r.Params[1];
  const double half = r.Params[2] / 2.0;
  const double rest = g.R * g.R - half * half;
  if (!(rest >= 0)) return g;
  const double L = std::sqrt(rest);
  const double cx = g.C.X, cy = g.C.Y, theta = r.Params[10];
  double x[5] = {0, cx - L, cx + L, cx + L, cx - L};
  double y[5] = {0, cy - half, cy - half, cy + half, cy + half};
  const double a1 = AngleOf(x[2] - cx, y[2] - cy);
  const double a2 = AngleOf(x[4] - cx, y[4] - cy);
  g.Sweep1 = SweepBetween(a1, AngleOf(x[3] - cx, y[3] - cy));
  g.Sweep2 = SweepBetween(a2, AngleOf(x[1] - cx, y[1] - cy));
  // Sweeps and unturned start angles are taken before this loop because it overwrites x and y with
  // the turned corners.
  for (int i = 1; i <= 4; ++i) {
    core::RotatePoint(cx, cy, x[i], y[i], theta);
    g.Corner[i] = RoundedXY(x[i], y[i]);
  }
  g.Start1 = Round3(core::AddAngles(a1, theta));
  g.Start2 = Round3(core::AddAngles(a2, theta));
  g.Valid = true;
  return g;
}

SplitPlan SplitPunchedDoubleD(const core::EntityRecord& source, const DoubleDGeometry& g) {
  const bool inside = source.CompSide <= 0;
  const std::int16_t k = inside ? -1 : 1;
  if (inside && source.Tool.Letter == "H") return OnePunch(source);
  if (!g.Valid) return KeepWhole(source);
  const double p = source.Params[3];
  const double w = core::SecondToolSize(source.Tool);
  const double rho = inside ? g.R - w / 2 : g.R + w / 2;
  // One arc and one flat are enough to count from, since the shape is symmetric about its centre:
  // the right arc's n and the lower flat's K serve their opposites too.
  const int n = NibbleHits(2 * core::kPi * rho * std::fabs(g.Sweep1) / 360, p);
  core::EntityRecord lower = FlatPiece(source, g.Corner[1], g.Corner[2]);
  const int K = NibbleHits(lower.Params[1], p);
  if (n == 0 || K == 0) return KeepWhole(source);

  const double arcPitch = Round3(g.Sweep1 / (n - 1));
  const double linePitch = static_cast<double>(lower.Params[1]) / (K - 1);
  const std::int16_t endComp = inside ? -1 : 0;
  auto nibbleLine = [&](core::EntityRecord& line) {
    line.CompSide = static_cast<std::int16_t>(k * QuadrantSign());
    line.Params[2] = static_cast<float>(linePitch);
    line.Params[5] = line.Params[1];
    line.IntParams[1] = static_cast<std::int16_t>(K);
    line.EndComp = endComp;
  };
  auto nibbleArc = [&](core::EntityRecord& arc) {
    arc.CompSide = k;
    arc.Params[12] = static_cast<float>(arcPitch);
    arc.IntParams[1] = static_cast<std::int16_t>(n);
    arc.EndComp = endComp;
  };
  core::EntityRecord right = ArcPiece(source, g.Corner[2], g.Corner[3], g.C, g.R, g.Start1, g.Sweep1);
  core::EntityRecord upper = FlatPiece(source, g.Corner[3], g.Corner[4]);
  core::EntityRecord left = ArcPiece(source, g.Corner[4], g.Corner[1], g.C, g.R, g.Start2, g.Sweep2);
  nibbleLine(lower);
  nibbleArc(right);
  nibbleLine(upper);
  nibbleArc(left);
  core::CopyAttachedFunction(source, left);
  SplitPlan plan = Replacement();
  // Runs corner 1 to 2, 3, 4 and back to 1, each piece starting where the one before ends.
  plan.Pieces = {lower, right, upper, left};
  return plan;
}

SplitPlan SplitDoubleDOutline(const core::EntityRecord& source, const DoubleDGeometry& g, bool reversed) {
  const std::int16_t b = FlatSide(source.CompSide);
  core::EntityRecord right = ArcPiece(source, g.Corner[2], g.Corner[3], g.C, g.R, g.Start1, g.Sweep1);
  core::EntityRecord upper = FlatPiece(source, g.Corner[3], g.Corner[4]);
  core::EntityRecord left = ArcPiece(source, g.Corner[4], g.Corner[1], g.C, g.R, g.Start2, g.Sweep2);
  core::EntityRecord lower = FlatPiece(source, g.Corner[1], g.Corner[2]);
  right.CompSide = source.CompSide;
  left.CompSide = source.CompSide;
  upper.CompSide = b;
  lower.CompSide = b;
  SplitPlan plan = Replacement();
  if (!reversed) {
    plan.Pieces = {right, upper, left, lower};
  } else {
    // Reversing the list and each piece in it keeps the path joined, and it still starts at corner
    // 2: lower to corner 1, left to 4, upper to 3, right back to 2.
    plan.Pieces = {lower, left, upper, right};
    for (core::EntityRecord& piece : plan.Pieces) Reverse(piece);
  }
  // Has to follow the reversal, which decides the first and last piece and rewrites the pieces
  // themselves.
  CarryLeadIn(source, plan.Pieces.front());
  core::CopyLeadBlock(source.LeadOut, plan.Pieces.back().LeadOut);
  core::CopyAttachedFunction(source, plan.Pieces.back());
  return plan;
}

}  // namespace

SplitPlan SplitCircle(const core::EntityRecord& source) {
  if (core::IsPunchedRecord(source)) return SplitPunchedCircle(source);
  // The record itself becomes the full-circle arc.
  SplitPlan plan;
  // Unlike the other plans this one changes the source record, so the arc starts as a full copy
  // and whatever is not set below, such as radius, start angle and leads, stays as it was. The
  // direction is carried by the sign of the sweep alone.
  plan.Update = true;
  core::EntityRecord arc = source;
  arc.Type = core::TypeArcProfile;
  arc.Name = "Arc Profile";
  arc.Params[11] = OutlineRunsReversed(source.CompSide) ? -360.0f : 360.0f;
  plan.Pieces.push_back(arc);
  return plan;
}

SplitPlan SplitSingleD(const core::EntityRecord& source) {
  const SingleDGeometry g = SingleDOf(source);
  // Asked before the validity test, because a punch that makes the whole shape needs no outline;
  // the punched branch checks the geometry itself.
  if (core::IsPunchedRecord(source)) return SplitPunchedSingleD(source, g);
  if (!g.Valid) return KeepWhole(source);
  return SplitSingleDOutline(source, g, OutlineRunsReversed(source.CompSide));
}

SplitPlan SplitDoubleD(const core::EntityRecord& source) {
  const DoubleDGeometry g = DoubleDOf(source);
  if (core::IsPunchedRecord(source)) return SplitPunchedDoubleD(source, g);
  if (!g.Valid) return KeepWhole(source);
  return SplitDoubleDOutline(source, g, OutlineRunsReversed(source.CompSide));
}
