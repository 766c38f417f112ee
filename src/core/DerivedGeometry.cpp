#include "core/DerivedGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Helpers.h"
#include "core/Rounding.h"

namespace core {

void PointOnCircle(double cx, double cy, double r, double angle, double& x, double& y) {
  double dx = 0, dy = 0;
  PolarToXY(r, angle, dx, dy);
  x = cx + dx;
  y = cy + dy;
}

namespace {

// The sine and cosine of every whole degree, PolarToXY's own, so that a
// position taken from the table is the one PolarToXY gives.
struct DegreeTable {
  double Cos[360];
  double Sin[360];
  // True when the cosines fall strictly from 0 to 180 degrees and rise from
  // 180 to 360, and the sines rise from 270 through 0 to 90 degrees and fall
  // from 90 to 270: then the extremes over a run of degrees are known
  // without visiting every degree of the run.
  bool Unimodal = true;

  DegreeTable() {
    for (int d = 0; d < 360; ++d) {
      const PolarTurn turn = PolarTurnOf(d);
      Cos[d] = turn.Cos;
      Sin[d] = turn.Sin;
    }
    for (int d = 1; d < 360; ++d) {
      const bool cosOk = d <= 180 ? Cos[d] < Cos[d - 1] : Cos[d] > Cos[d - 1];
      const bool sinOk = d <= 90 || d > 270 ? Sin[d] > Sin[d - 1] : Sin[d] < Sin[d - 1];
      Unimodal = Unimodal && cosOk && sinOk;
    }
    Unimodal = Unimodal && Cos[0] > Cos[359] && Sin[0] > Sin[359];
  }
};

const DegreeTable& Degrees() {
  static const DegreeTable table;
  return table;
}

// The whole-degree position c + PolarToXY(r, degree) from the table.
void DegreePoint(const DegreeTable& t, double cx, double cy, double r, int degree, double& x, double& y) {
  x = cx + RoundTo(r * t.Cos[degree], 6);
  y = cy + RoundTo(r * t.Sin[degree], 6);
}

// The degree in 0 to 359 of a whole-numbered angle, or -1.
int DegreeOf(double angle) {
  const double a = NormaliseAngle(angle);
  if (!(a >= 0 && a < 360) || a != std::floor(a)) return -1;
  return static_cast<int>(a);
}

// The walk over the m whole degrees from `lo` upwards (m up to 361) added
// through its extremes alone: every position's coordinate is a
// non-decreasing (r > 0) or non-increasing (r < 0) function of the table's
// cosine or sine, so the smallest and largest X and Y lie at the extreme
// table values. Equal non-zero doubles are the same bits, so the box comes
// out as the walk point by point leaves it; a zero or non-finite extreme
// (where the order of +0 and -0 would matter) returns false and the caller
// walks every degree.
bool AddDegreeExtremes(Box& box, const DegreeTable& t, double cx, double cy, double r, int lo, int m) {
  if (!t.Unimodal || !std::isfinite(r) || !std::isfinite(cx) || !std::isfinite(cy)) return false;
  const int hi = (lo + m - 1) % 360;
  auto holds = [lo, m](int degree) { return (degree - lo + 360) % 360 < m; };
  const double cosMax = holds(0) ? t.Cos[0] : std::max(t.Cos[lo], t.Cos[hi]);
  const double cosMin = holds(180) ? t.Cos[180] : std::min(t.Cos[lo], t.Cos[hi]);
  const double sinMax = holds(90) ? t.Sin[90] : std::max(t.Sin[lo], t.Sin[hi]);
  const double sinMin = holds(270) ? t.Sin[270] : std::min(t.Sin[lo], t.Sin[hi]);
  const bool falling = r < 0;
  const double x1 = cx + RoundTo(r * (falling ? cosMax : cosMin), 6);
  const double x2 = cx + RoundTo(r * (falling ? cosMin : cosMax), 6);
  const double y1 = cy + RoundTo(r * (falling ? sinMax : sinMin), 6);
  const double y2 = cy + RoundTo(r * (falling ? sinMin : sinMax), 6);
  for (double v : {x1, x2, y1, y2})
    if (v == 0 || !std::isfinite(v)) return false;
  box.Take(x1, y1);
  box.Take(x2, y2);
  return true;
}

}  // namespace

namespace {

// The whole-degree positions from `first` to `last`, whole numbers both,
// stepping by `step` (+1 or -1).
void WalkDegrees(Box& box, double cx, double cy, double r, double first, double last, double step) {
  if (!std::isfinite(first) || !std::isfinite(last)) return;
  // Counted, so that an angle too large for a step of 1 to change it still ends.
  const double span = step > 0 ? last - first : first - last;
  const int count = span < 0 ? -1 : static_cast<int>(std::min(span, 360.0));
  if (count < 0) return;
  const DegreeTable& t = Degrees();
  // Below 2^40 every step of 1 lands on the next whole degree, so the walk
  // is a run of consecutive degrees.
  constexpr double kExact = 1099511627776.0;
  if (std::fabs(first) < kExact) {
    const int lo = DegreeOf(step > 0 ? first : first - count);
    if (lo >= 0 && AddDegreeExtremes(box, t, cx, cy, r, lo, count + 1)) return;
  }
  for (int k = 0; k <= count; ++k) {
    const double angle = first + k * step;
    const int degree = DegreeOf(angle);
    double x, y;
    if (degree >= 0) DegreePoint(t, cx, cy, r, degree, x, y);
    else PointOnCircle(cx, cy, r, angle, x, y);
    box.Take(x, y);
  }
}

}  // namespace

void AddDegreeWalk(Box& box, double cx, double cy, double r, double A, double S) {
  WalkDegrees(box, cx, cy, r, RoundHalfEven(A), RoundHalfEven(A + S), S >= 0 ? 1.0 : -1.0);
}

void AddDegreeWalkWithin(Box& box, double cx, double cy, double r, double A, double S) {
  const double end = A + S;
  if (S >= 0) WalkDegrees(box, cx, cy, r, std::ceil(A), std::floor(end), 1.0);
  else WalkDegrees(box, cx, cy, r, std::floor(A), std::ceil(end), -1.0);
}

void AddHitWalk(Box& box, double cx, double cy, double r, double a0, double s, double p) {
  double x, y;
  if (!std::isfinite(a0) || !std::isfinite(s)) return;
  if (p == 0 || !std::isfinite(p)) {
    PointOnCircle(cx, cy, r, a0, x, y);
    box.Take(x, y);
    PointOnCircle(cx, cy, r, a0 + s, x, y);
    box.Take(x, y);
    return;
  }
  const double end = a0 + s;
  if (s / p > 32767) {
    AddDegreeWalk(box, cx, cy, r, a0, s);
    return;
  }
  const double slack = std::min(1e-4, std::fabs(p) * 1e-3);
  // The count bound also ends a walk whose angles are too large for the
  // pitch to change them.
  int positions = 0;
  for (double a = a0; (p > 0 ? a <= end + slack : a >= end - slack) && positions <= 32767;
       a += p, ++positions) {
    PointOnCircle(cx, cy, r, a, x, y);
    box.Take(x, y);
  }
}

std::int16_t LineHitCount(double covered, double pitch) {
  if (!(pitch > 0) || !std::isfinite(pitch)) return 1;
  const double ratio = covered / pitch;
  if (!std::isfinite(ratio)) return ratio > 0 ? 32767 : 1;
  double k = std::floor(ratio) + 1;
  if (ratio == std::floor(ratio)) k -= 1;
  return ClampToInt16(k, 1, 32767);
}

std::int16_t ArcHitCount(double span, double pitch) {
  if (!(pitch > 0) || !std::isfinite(pitch)) return 1;
  const double ratio = span / pitch;
  if (!std::isfinite(ratio)) return ratio > 0 ? 32767 : 1;
  // A pitch read back from the record is the float nearest to span / (n - 1)
  // of an earlier update, which may lie a few parts in 1E8 above it; the
  // allowance keeps such a ratio at its whole number, so that updating a
  // nibbled arc again does not drop a hit.
  return ClampToInt16(std::floor(ratio * (1 + 1e-6)) + 1, 1, 32767);
}

int SignOf(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

double Round3Angle(double a) { return NormaliseAngle(RoundTo(a, 3)); }

double TagAngle(double tag, double r, double sweep) {
  double t = SignOf(tag) * std::fabs(360 * tag / (2 * kPi * r));
  if (sweep < 0) t = -t;
  return t;
}

void ApplyArcTags(EntityRecord& r, double radius, double& a, double& s, double& L, double& startShift) {
  startShift = 0;
  const double t1 = r.Params[8];
  if (t1 != 0) {
    const double th = TagAngle(t1, radius, s);
    if (std::fabs(t1) > std::fabs(L) && SignOf(th) == SignOf(s)) {
      r.Params[8] = 0;
    } else {
      a += th;
      s -= th;
      L -= t1;
      startShift = th;
    }
  }
  const double t2 = r.Params[9];
  if (t2 != 0) {
    const double th = TagAngle(t2, radius, s);
    if (std::fabs(t2) > std::fabs(L) && SignOf(th) == SignOf(s)) {
      r.Params[9] = 0;
    } else {
      s -= th;
      L -= t2;
    }
  }
}

}  // namespace core
