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

void AddDegreeWalk(Box& box, double cx, double cy, double r, double A, double S) {
  const double first = RoundHalfEven(A);
  const double last = RoundHalfEven(A + S);
  if (!std::isfinite(first) || !std::isfinite(last)) return;
  const double step = S >= 0 ? 1.0 : -1.0;
  // Counted, so that an angle too large for a step of 1 to change it still ends.
  const double span = step > 0 ? last - first : first - last;
  const int count = span < 0 ? -1 : static_cast<int>(std::min(span, 360.0));
  for (int k = 0; k <= count; ++k) {
    double x, y;
    PointOnCircle(cx, cy, r, first + k * step, x, y);
    box.Take(x, y);
  }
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
