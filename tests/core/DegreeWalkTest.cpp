// The whole-degree walk adds its positions from a table and, where it can,
// through the extreme positions alone; the box must come out bit for bit as
// the walk that computes and takes every position leaves it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "core/DerivedGeometry.h"
#include "core/Helpers.h"
#include "core/Rounding.h"

using namespace core;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Every position computed by PolarToXY and taken in the walk's order.
void WalkEveryPosition(Box& box, double cx, double cy, double r, double A, double S) {
  const double first = RoundHalfEven(A);
  const double last = RoundHalfEven(A + S);
  if (!std::isfinite(first) || !std::isfinite(last)) return;
  const double step = S >= 0 ? 1.0 : -1.0;
  const double span = step > 0 ? last - first : first - last;
  const int count = span < 0 ? -1 : static_cast<int>(std::min(span, 360.0));
  for (int k = 0; k <= count; ++k) {
    double x, y;
    PointOnCircle(cx, cy, r, first + k * step, x, y);
    box.Take(x, y);
  }
}

bool SameBits(const Box& a, const Box& b) {
  const double va[] = {a.MinX, a.MinY, a.MaxX, a.MaxY};
  const double vb[] = {b.MinX, b.MinY, b.MaxX, b.MaxY};
  return std::memcmp(va, vb, sizeof va) == 0;
}

struct WalkCase {
  Box start;
  double cx, cy, r, A, S;
};

void ExpectSameWalk(const WalkCase& c) {
  Box walked = c.start, fast = c.start;
  WalkEveryPosition(walked, c.cx, c.cy, c.r, c.A, c.S);
  AddDegreeWalk(fast, c.cx, c.cy, c.r, c.A, c.S);
  ASSERT_TRUE(SameBits(walked, fast)) << "centre " << c.cx << ", " << c.cy << " r " << c.r << " A " << c.A << " S "
                                      << c.S << " box " << c.start.MinX << " " << c.start.MinY << " "
                                      << c.start.MaxX << " " << c.start.MaxY << " -> " << walked.MinX << " "
                                      << walked.MinY << " " << walked.MaxX << " " << walked.MaxY << " vs "
                                      << fast.MinX << " " << fast.MinY << " " << fast.MaxX << " " << fast.MaxY;
}

// A box the walk can only widen: the positions themselves come out.
const Box kOpen{kInf, kInf, -kInf, -kInf};

}  // namespace

TEST(DegreeWalk, EachWholeDegreeIsThePositionPolarToXYGives) {
  for (double r : {1.0, 3.5, 7.25, 12.345678, 100.0, 2540.0, -4.5, 1e-7, 3.4e38}) {
    for (int d = -720; d <= 1080; ++d) {
      SCOPED_TRACE(testing::Message() << "r " << r << " degree " << d);
      Box box = kOpen;
      AddDegreeWalk(box, 10.5, -20.25, r, d, 0);
      double x, y;
      PointOnCircle(10.5, -20.25, r, d, x, y);
      const Box one{x, y, x, y};
      ASSERT_TRUE(SameBits(box, one));
    }
  }
}

TEST(DegreeWalk, EveryStartAndSweepGivesTheBoxOfEveryPosition) {
  const double sweeps[] = {0.0,   0.4,  1.0,    44.6,  90.0,  90.5,   179.6, 180.0, 270.0, 300.25,
                           359.0, 359.5, 360.0, 725.0, -0.6,  -1.0,  -90.0, -200.5, -359.4, -360.0};
  const double radii[] = {5.5, -3.0, 0.0, 1234.5678};
  for (int start = 0; start < 360; ++start)
    for (double S : sweeps)
      for (double r : radii) {
        ExpectSameWalk({kOpen, 1.25, 2.5, r, start + 0.3, S});
        ExpectSameWalk({Box{5, 5, 6, 6}, -7.0, 0.0, r, start - 360.0, S});
      }
}

// Zero extremes, where +0 and -0 would tell the orders apart; centres and
// radii that are not finite; angles too large for a step of 1; boxes that
// already hold zeros of either sign or NaN.
TEST(DegreeWalk, SignedZerosNonFiniteValuesAndHugeAnglesKeepTheirBits) {
  std::vector<WalkCase> cases;
  const Box starts[] = {kOpen, Box{0.0, 0.0, 0.0, 0.0}, Box{-0.0, -0.0, -0.0, -0.0}, Box{kNaN, 1, kNaN, 2},
                        Box{-1, -1, 1, 1}};
  for (const Box& b : starts) {
    for (double A : {0.0, 45.0, 90.0, 180.0, 270.0, -90.0, 1e15, -1e15, 1e17, 4.6e18, kNaN, kInf}) {
      for (double S : {0.0, 90.0, 360.0, -180.0}) {
        cases.push_back({b, 0.0, 0.0, 0.0, A, S});
        cases.push_back({b, -0.0, -0.0, -0.0, A, S});
        cases.push_back({b, 0.0, 0.0, 4.0, A, S});
        cases.push_back({b, -4.0, 4.0, 4.0, A, S});   // an extreme lands on 0
        cases.push_back({b, 4.0, -4.0, -4.0, A, S});
        cases.push_back({b, kNaN, 1.0, 4.0, A, S});
        cases.push_back({b, 1.0, kInf, 4.0, A, S});
        cases.push_back({b, 1.0, 1.0, kNaN, A, S});
        cases.push_back({b, 1.0, 1.0, kInf, A, S});
      }
    }
  }
  for (const WalkCase& c : cases) ExpectSameWalk(c);
}

TEST(DegreeWalk, RandomArcsGiveTheBoxOfEveryPosition) {
  std::mt19937 gen(20240611);
  std::uniform_real_distribution<double> pos(-3000.0, 3000.0), rad(0.0, 500.0), ang(-1000.0, 1000.0),
      sweep(-400.0, 400.0);
  for (int i = 0; i < 20000; ++i) {
    WalkCase c{kOpen, pos(gen), pos(gen), rad(gen), ang(gen), sweep(gen)};
    if (i % 4 == 1) c.r = -c.r;
    if (i % 4 == 2) c.r = static_cast<float>(c.r);  // radii as records hold them
    if (i % 8 == 3) {
      // The centre set so that the position at the start degree is at X = 0.
      double dx, dy;
      PolarToXY(c.r, RoundHalfEven(c.A), dx, dy);
      c.cx = -dx;
      c.cy = -dy;
    }
    if (i % 5 == 4) c.start = Box{c.cx, c.cy, c.cx + 1, c.cy + 1};
    ExpectSameWalk(c);
  }
}
