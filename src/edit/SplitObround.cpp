// Obround (slot) cut-outs into their pieces: untooled ones into two
// straights and two half arcs, profile-cut ones into five profiles that
// start and end at the end of the long axis, punch-tooled ones into one
// punch, an axis line with end compensation, or a nibbled outline (with a
// clearing line along the axis when two nibbled straights leave a strip
// between them).
#include <cmath>

#include "core/Helpers.h"
#include "core/Settings.h"
#include "core/ToolSizes.h"
#include "edit/SplitPieces.h"

namespace {

// The points of an outline that starts at a corner of the straight: the
// first straight Q1 to E1, the end arc about C1 to Q2, the second straight
// to E2 and the end arc about C2 back to Q1.
struct SlotOutline {
  core::PointXY Q1, E1, Q2, E2, C1, C2;
  double Start1 = 0, Start2 = 0, Sweep = 0;
};

core::PointXY Middle(const core::PointXY& a, const core::PointXY& b) {
  return RoundedXY((static_cast<double>(a.X) + b.X) / 2, (static_cast<double>(a.Y) + b.Y) / 2);
}

SlotOutline CornerStartOutline(const core::PointXY& c, double S, double W, double A) {
  double r0, a0;
  core::XYToPolar(S / 2, W / 2, r0, a0);
  SlotOutline o;
  o.Q1 = StepRounded(c, r0, A + 180 + a0);
  o.E1 = StepRounded(o.Q1, S, A);
  o.Q2 = StepRounded(o.E1, W, A + 90);
  o.E2 = StepRounded(o.Q2, S, A + 180);
  o.C1 = Middle(o.E1, o.Q2);
  o.C2 = Middle(o.Q1, o.E2);
  o.Start1 = Round3(DirectionFrom(o.C1, o.E1));
  o.Start2 = Round3(DirectionFrom(o.C2, o.E2));
  o.Sweep = S < 0 ? -180 : 180;
  return o;
}

core::EntityRecord Straight(const core::EntityRecord& source, const core::PointXY& p, const core::PointXY& q,
                            std::int16_t side) {
  core::EntityRecord line = NewPiece(source, core::TypeLineProfile);
  SetLineEnds(line, p, q);
  line.CompSide = side;
  return line;
}

core::EntityRecord EndArc(const core::EntityRecord& source, const core::PointXY& from, const core::PointXY& to,
                          const core::PointXY& c, double R, double start, double sweep) {
  core::EntityRecord arc = ArcPiece(source, from, to, c, R, start, sweep);
  arc.CompSide = source.CompSide;
  return arc;
}

// The length and angle after the direction value has chosen the travel: a
// length -L at the angle A + 180 is the same slot travelled the other way.
void ApplyDirection(int direction, double& L, double& A) {
  if ((direction < 0 && L > 0) || (direction > 0 && L < 0)) {
    L = -L;
    A = core::NormaliseAngle(A + 180);
  }
}

double StraightLength(double L, double W) { return Round4(L < 0 ? L + W : L - W); }

std::int16_t StraightSide(std::int16_t compSide, double sweep) {
  const int s = sweep < 0 ? -1 : 1;
  return static_cast<std::int16_t>(compSide * s * QuadrantSign());
}

SplitPlan SplitObroundOutline(const core::EntityRecord& source, int direction) {
  double L = source.Params[1], A = source.Params[10];
  const double W = source.Params[2];
  ApplyDirection(direction, L, A);
  const double S = StraightLength(L, W), R = std::fabs(W / 2);
  const SlotOutline o = CornerStartOutline(source.Points[4], S, W, A);
  const std::int16_t b = StraightSide(source.CompSide, o.Sweep);

  SplitPlan plan = Replacement();
  plan.Pieces = {Straight(source, o.Q1, o.E1, b), EndArc(source, o.E1, o.Q2, o.C1, R, o.Start1, o.Sweep),
                 Straight(source, o.Q2, o.E2, b), EndArc(source, o.E2, o.Q1, o.C2, R, o.Start2, o.Sweep)};
  CarryLeadIn(source, plan.Pieces.front());
  core::CopyLeadBlock(source.LeadOut, plan.Pieces.back().LeadOut);
  core::CopyAttachedFunction(source, plan.Pieces.back());
  return plan;
}

// An arc piece of the profile-cut outline: its ends follow from the centre,
// radius, start and sweep.
core::EntityRecord CutArc(const core::EntityRecord& source, const core::PointXY& c, double R, double start,
                          double sweep) {
  core::EntityRecord arc = NewPiece(source, core::TypeArcProfile);
  arc.Points[4] = c;
  arc.Params[1] = static_cast<float>(R);
  arc.Params[10] = static_cast<float>(start);
  arc.Params[11] = static_cast<float>(sweep);
  arc.CompSide = source.CompSide;
  return arc;
}

SplitPlan SplitProfileCutObround(const core::EntityRecord& source, int direction) {
  double L = source.Params[1], A = source.Params[10];
  const double W = source.Params[2];
  ApplyDirection(direction, L, A);
  const double S = StraightLength(L, W), R = std::fabs(W / 2);
  double r0, a0;
  core::XYToPolar(S / 2, W / 2, r0, a0);
  const core::PointXY c = source.Points[4];
  const core::PointXY Q1 = StepRounded(c, r0, A + a0);
  const core::PointXY E1 = StepRounded(Q1, S, A + 180);
  const core::PointXY Q2 = StepRounded(E1, W, A - 90);
  const core::PointXY E2 = StepRounded(Q2, S, A);
  const core::PointXY C1 = Middle(E2, Q1), C2 = Middle(Q2, E1);
  const double turn = S > 0 ? 1 : -1;
  const double start1 = S > 0 ? A : core::NormaliseAngle(A + 180);
  const double start2 = Round3(DirectionFrom(C2, E1));
  const double start3 = Round3(DirectionFrom(C1, E2));
  const std::int16_t b = StraightSide(source.CompSide, turn);

  SplitPlan plan = Replacement();
  plan.Pieces = {CutArc(source, C1, R, start1, 90 * turn), Straight(source, Q1, E1, b),
                 CutArc(source, C2, R, start2, 180 * turn), Straight(source, Q2, E2, b),
                 CutArc(source, C1, R, start3, 90 * turn)};
  CarryLeadIn(source, plan.Pieces.front());
  core::CopyLeadBlock(source.LeadOut, plan.Pieces.back().LeadOut);
  core::CopyAttachedFunction(source, plan.Pieces.back());
  return plan;
}

// A tooled line piece with its hits: pitch, straight length, hit count and
// end compensation.
void SetLineHits(core::EntityRecord& line, double pitch, double straight, int hits, std::int16_t endComp) {
  line.Params[2] = static_cast<float>(pitch);
  line.Params[5] = static_cast<float>(straight);
  line.IntParams[1] = static_cast<std::int16_t>(hits);
  line.EndComp = endComp;
}

// A line along the axis from c + polar(half, from) to c + polar(half, to),
// not rounded.
core::EntityRecord AxisLine(const core::EntityRecord& source, double half, double from, double to) {
  const core::PointXY c = source.Points[4];
  double x1, y1, x2, y2;
  core::PolarToXY(half, from, x1, y1);
  core::PolarToXY(half, to, x2, y2);
  core::EntityRecord line = NewPiece(source, core::TypeLineProfile);
  line.Points[1] = {static_cast<float>(c.X + x1), static_cast<float>(c.Y + y1)};
  line.Points[3] = {static_cast<float>(c.X + x2), static_cast<float>(c.Y + y2)};
  line.CompSide = 0;
  return line;
}

SplitPlan SplitPunchedObround(const core::EntityRecord& source) {
  const double L = source.Params[1], W = source.Params[2], p = source.Params[3], S = source.Params[5];
  const double A = source.Params[10], t = core::SecondToolSize(source.Tool);
  const bool inside = source.CompSide <= 0;
  const int k = inside ? -1 : 1;
  const double R = std::fabs(W / 2);

  const bool obroundPunch = inside && source.Tool.Letter == "F";
  if (obroundPunch && source.Params[1] == source.Tool.Sizes[1]) {
    SplitPlan plan = Replacement();
    core::EntityRecord punch = NewPiece(source, core::TypePunch);
    punch.Points[4] = source.Points[4];
    core::CopyAttachedFunction(source, punch);
    plan.Pieces.push_back(punch);
    return plan;
  }
  if (obroundPunch || (inside && source.Params[2] == core::SecondToolSize(source.Tool))) {
    // One row of hits along the axis, kept inside the slot's ends.
    SplitPlan plan = Replacement();
    core::EntityRecord line = AxisLine(source, L / 2, A + 180, A);
    line.Params[1] = static_cast<float>(L);
    line.Params[10] = static_cast<float>(A);
    SetLineHits(line, p, S, source.IntParams[1], -1);
    core::CopyAttachedFunction(source, line);
    plan.Pieces.push_back(line);
    return plan;
  }

  const SlotOutline o = CornerStartOutline(source.Points[4], S, W, A);
  const double sweep = S > 0 ? 180 : -180;
  // CompSide 0 or less is inside: the straights take the side k stands for.
  const std::int16_t b = StraightSide(static_cast<std::int16_t>(k), sweep);
  const double rho = inside ? R - t / 2 : R + t / 2;
  const int K = NibbleHits(S, p);
  const int n = NibbleHits(2 * core::kPi * rho * std::fabs(sweep) / 360, p);
  if (K == 0 || n == 0) return KeepWhole(source);
  const double linePitch = S / (K - 1);
  const double arcPitch = Round3(sweep / (n - 1));

  SplitPlan plan = Replacement();
  if (inside && t > W / 3 && t < W / 2) {
    core::EntityRecord clearing = AxisLine(source, S / 2, A, A + 180);
    clearing.Params[1] = static_cast<float>(S);
    clearing.Params[10] = static_cast<float>(core::NormaliseAngle(A + 180));
    SetLineHits(clearing, linePitch, S, K, 0);
    plan.Pieces.push_back(clearing);
  }
  auto straight = [&](const core::PointXY& from, const core::PointXY& to) {
    core::EntityRecord line = Straight(source, from, to, b);
    SetLineHits(line, linePitch, S, K, 0);
    return line;
  };
  auto endArc = [&](const core::PointXY& from, const core::PointXY& to, const core::PointXY& c, double start) {
    core::EntityRecord arc = EndArc(source, from, to, c, R, start, sweep);
    arc.Params[12] = static_cast<float>(arcPitch);
    arc.IntParams[1] = static_cast<std::int16_t>(n);
    arc.CompSide = static_cast<std::int16_t>(k);
    arc.EndComp = 0;
    return arc;
  };
  plan.Pieces.push_back(straight(o.Q1, o.E1));
  plan.Pieces.push_back(endArc(o.E1, o.Q2, o.C1, o.Start1));
  plan.Pieces.push_back(straight(o.Q2, o.E2));
  plan.Pieces.push_back(endArc(o.E2, o.Q1, o.C2, o.Start2));
  core::CopyAttachedFunction(source, plan.Pieces.back());
  return plan;
}

}  // namespace

SplitPlan SplitObround(const core::EntityRecord& source) {
  if (core::IsPunchedRecord(source)) return SplitPunchedObround(source);
  const std::int16_t c = source.CompSide;
  const bool tooled = source.Tool.Tooled != 0;
  int direction = 0;
  if ((c == 1 || c == -1) && (tooled || MachineSettings().ProfilerPresent != 0))
    direction = c * CutDirectionSign() * QuadrantSign();
  return tooled ? SplitProfileCutObround(source, direction) : SplitObroundOutline(source, direction);
}
