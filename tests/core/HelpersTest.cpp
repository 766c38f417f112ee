#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "core/Helpers.h"

using namespace core;

TEST(Helpers, NormaliseAngle) {
  struct Case { double in, out; };
  const Case cases[] = {{360, 0}, {-360, 0}, {-0.5, 359.5}, {359.9999, 359.9999},
                        {-90, 270}, {725, 5}, {720, 0}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(NormaliseAngle(c.in), c.out);
  }
  EXPECT_EQ(NormaliseAngle180(270), 90);
  EXPECT_EQ(NormaliseAngle90(-45), 45);
  // A tiny negative angle comes out as the loop gives it: -1E-20 + 360 is 360,
  // which then becomes 0.
  EXPECT_EQ(NormaliseAngle(-1e-20), 0);
}

TEST(Helpers, NormaliseAngleIsBoundedOnHugeValues) {
  for (double a : {1e12, -1e12, 4.6e18, -4.6e18, 1e300, -1e300}) {
    SCOPED_TRACE(a);
    const double r = NormaliseAngle(a);
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 360);
  }
  // Below the huge range the result is that of adding and subtracting.
  EXPECT_EQ(NormaliseAngle(1e6 + 0.25), std::fmod(1e6 + 0.25, 360));
  EXPECT_EQ(NormaliseAngle(-3600.5), 359.5);
  EXPECT_FALSE(std::signbit(NormaliseAngle(-720)));
}

TEST(Helpers, DegreesAndRadians) {
  EXPECT_EQ(DegreesToRadians(-90), DegreesToRadians(270));
  EXPECT_NEAR(RadiansToDegrees(7), 401.07, 0.005);
  EXPECT_NEAR(ArcSine(0.5), 0.5235988, 1e-7);
  EXPECT_NEAR(ArcCosine(0.5), 1.0471976, 1e-7);
  EXPECT_TRUE(std::isfinite(ArcSine(1)));
  EXPECT_TRUE(std::isfinite(ArcCosine(-1.5)));
}

TEST(Helpers, PolarToXY) {
  struct Case { double length, angle, x, y; };
  const Case cases[] = {{10, 90, 0, 10},     {10, 180, -10, 0},   {10, -90, 0, -10},
                        {1, 45, 0.707107, 0.707107}, {100, 30, 86.60254, 50},
                        {0, 123, 0, 0},      {5, 720, 5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    double x, y;
    PolarToXY(c.length, c.angle, x, y);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
}

// The turn of every whole degree, in several turns either way, is the very
// cosine and sine of its radians, as that of any other angle; -0 keeps the
// sign of its sine.
TEST(Helpers, TheTurnOfAWholeDegreeIsItsCosineAndSine) {
  auto bits = [](double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  for (int d = -1080; d <= 1080; ++d) {
    SCOPED_TRACE(d);
    const double r = kPi * (NormaliseAngle(d) / 180);
    const PolarTurn turn = PolarTurnOf(d);
    EXPECT_EQ(bits(turn.Cos), bits(std::cos(r)));
    EXPECT_EQ(bits(turn.Sin), bits(std::sin(r)));
  }
  EXPECT_TRUE(std::signbit(PolarTurnOf(-0.0).Sin));
  EXPECT_FALSE(std::signbit(PolarTurnOf(0.0).Sin));
}

TEST(Helpers, XYToPolar) {
  struct Case { double dx, dy, length, angle, tol; };
  const Case cases[] = {{-2, 0, 2, 180, 0}, {0, -3, 3, 270, 0},   {0, 0, 0, 0, 0},
                        {3, -4, 5, 306.8699, 1e-4}, {-1, -1, std::sqrt(2.0), 225, 1e-12},
                        {1, 1, std::sqrt(2.0), 45, 1e-12}, {2, 0, 2, 0, 0}, {0, 2, 2, 90, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    double length, angle;
    XYToPolar(c.dx, c.dy, length, angle);
    EXPECT_DOUBLE_EQ(length, c.length);
    if (c.tol > 0)
      EXPECT_NEAR(angle, c.angle, c.tol);
    else
      EXPECT_EQ(angle, c.angle);
  }
  // The pi constant puts (1, 1) a little above 45, not below.
  double length, angle;
  XYToPolar(1, 1, length, angle);
  EXPECT_GT(angle, 45);
  XYToPolar(-1, -1, length, angle);
  EXPECT_GT(angle, 225);
}

TEST(Helpers, RotatePoint) {
  double x = 20, y = 10;
  RotatePoint(10, 10, x, y, 90);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  x = 20, y = 10;
  RotatePoint(10, 10, x, y, -90);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 0);
  x = 10, y = 10;
  RotatePoint(10, 10, x, y, 33);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 10);
  EXPECT_EQ(AddAngles(350, 20), 10.0f);
}

TEST(Helpers, TextHelpers) {
  EXPECT_EQ(IntegerToText(12), "12");
  EXPECT_EQ(IntegerToText(-5), "-5");
  EXPECT_EQ(ZeroPad(7, 2), "07");
  EXPECT_EQ(ZeroPad(123, 2), "123");
  EXPECT_EQ(ZeroPad(-5, 3), "0-5");
  EXPECT_EQ(DateTimeStamp(2000, 1, 1, 0, 0, 0), "20000101.000000");
  EXPECT_EQ(DateTimeStamp(2026, 3, 4, 5, 6, 7), "20260304.050607");
  std::tm m{};
  m.tm_year = 126;
  m.tm_mon = 11;
  m.tm_mday = 16;
  m.tm_hour = 21;
  m.tm_min = 5;
  m.tm_sec = 9;
  EXPECT_EQ(DateTimeStamp(m), "20261216.210509");
  EXPECT_EQ(TextAfterColon("Turret Stations : 20"), "20");
  EXPECT_EQ(TextAfterColon("a:b:c"), "b:c");
  EXPECT_EQ(TextAfterColon("no colon "), "no colon");
  EXPECT_EQ(StripExtension("part.old.drw"), "part.old");
  EXPECT_EQ(StripExtension(".drw"), "");
  EXPECT_EQ(StripExtension("noext"), "noext");
  EXPECT_EQ(StripExtension("C:\\a.b\\file"), "C:\\a");
  EXPECT_EQ(FileNameOfPath("C:\\Jobs\\Part1.drw"), "Part1.drw");
  EXPECT_EQ(FileNameOfPath("A:"), "");
  EXPECT_EQ(FileNameOfPath("name"), "name");
  struct Ext { const char* in; const char* out; };
  for (const Ext& e : {Ext{"PART.DRW", "DRW"}, Ext{"a.b", "b"}, Ext{"name.json", ""},
                       Ext{".drw", ""}, Ext{"name.", ""}, Ext{"x", ""}, Ext{" a.lkp ", "lkp"}}) {
    SCOPED_TRACE(e.in);
    EXPECT_EQ(FileExtension(e.in), e.out);
  }
  EXPECT_EQ(IsNonZero(3), -1);
  EXPECT_EQ(IsNonZero(0), 0);
}

TEST(Helpers, ShellSorts) {
  EXPECT_EQ(ShellGap(5), 2);
  EXPECT_EQ(ShellGap(7), 4);
  EXPECT_EQ(ShellGap(3), 2);
  EXPECT_EQ(ShellGap(2), 1);
  EXPECT_EQ(ShellGap(1), 0);
  std::vector<std::string> items{"", "b", "A", "a", "B"};
  SortStrings(items, 4);
  EXPECT_EQ(items, (std::vector<std::string>{"", "A", "B", "a", "b"}));
  std::vector<double> values{0, 5, 3, 9, 1, 7, 2, 8};
  SortVariants(values, 7);
  EXPECT_EQ(values, (std::vector<double>{0, 1, 2, 3, 5, 7, 8, 9}));
  std::vector<double> one{0, 4};
  SortVariants(one, 1);
  EXPECT_EQ(one[1], 4);
}

TEST(Helpers, SwapsAndSmallRecords) {
  std::string a = "x", b = "y";
  SwapStrings(a, b);
  EXPECT_EQ(a, "y");
  std::int16_t i = 1, j = 2;
  SwapIntegers(i, j);
  EXPECT_EQ(i, 2);
  std::int32_t k = 70000, l = -1;
  SwapLongs(k, l);
  EXPECT_EQ(k, -1);
  PointXY p{1, 2}, q;
  CopyPoint(p, q);
  EXPECT_EQ(q, p);
  ClearPoint(q);
  EXPECT_EQ(q, PointXY{});
  ActiveTurretState t{3, "Turret 3"}, u;
  CopyTurretSelection(t, u);
  EXPECT_EQ(u.Number, 3);
  EXPECT_EQ(u.Description, "Turret 3");
  ClearTurretSelection(u);
  EXPECT_EQ(u.Number, 0);
  EXPECT_TRUE(u.Description.empty());
}

namespace {

// Bit for bit, the sign of a zero included.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A walk of `steps` steps from `start`, each point set against PolarToXY of
// the angle the caller sums; the number of points that differed.
int WalkDifferences(double length, double start, double step, int steps) {
  PolarWalk walk(length, start, step);
  double a = start;
  int differ = 0;
  for (int i = 0; i < steps; ++i) {
    a += step;
    double x = 0, y = 0, px = 0, py = 0;
    walk.Next(a, x, y);
    PolarToXY(length, a, px, py);
    if (!SameBits(x, px) || !SameBits(y, py)) ++differ;
  }
  return differ;
}

}  // namespace

TEST(Helpers, PolarWalkGivesPolarToXYExactly) {
  // Arcs of every size, at every start, in the steps the chords of an arc
  // take (sweeps over 8 to 64 chords), and in odd ones.
  std::mt19937_64 random(20261219);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int k = 0; k < 20000; ++k) {
    const double length = std::pow(10.0, -3 + 9 * unit(random)) * (k % 17 == 0 ? -1 : 1);
    const double start = k % 5 == 0 ? std::floor(unit(random) * 24) * 15 : -720 + 1440 * unit(random);
    const int chords[] = {8, 16, 24, 32, 48, 64};
    const double sweep = k % 7 == 0 ? 360.0 : 360.0 * unit(random);
    const int n = chords[k % 6];
    SCOPED_TRACE(::testing::Message() << length << " " << start << " " << sweep << " " << n);
    ASSERT_EQ(WalkDifferences(length, start, sweep / n, n + 1), 0);
  }
  // Lengths whose offsets fall on a half of the last decimal kept, or a
  // hair beside it, where the rounding of an offset turned to may differ
  // from that of the offset PolarToXY works out.
  for (int k = 0; k < 4000; ++k) {
    const double start = std::floor(unit(random) * 360), step = 360.0 / 32;
    const int at = 1 + k % 16;
    const double angle = kPi * (NormaliseAngle(start + at * step) / 180);
    const double c = std::fabs(std::cos(angle)) > 0.1 ? std::cos(angle) : std::sin(angle);
    const double length = (std::floor(unit(random) * 1e7) + 0.5 + (k % 3 - 1) * 1e-9 * (k % 11)) / 1e6 / c;
    SCOPED_TRACE(::testing::Message() << length << " " << start);
    ASSERT_EQ(WalkDifferences(length, start, step, 33), 0);
  }
  // Zeros of either sign, a step of nothing, lengths and angles that are
  // no numbers or beyond every day's.
  const double odd[][3] = {{10, 90, 90},   {10, 0, 0},     {0, 15, 7.5},      {-0.0, 30, 11.25},
                           {1e12, 3, 1.5}, {5, 1e17, 11.25}, {5, 10, 1e6},    {NAN, 10, 5},
                           {5, INFINITY, 5}, {5, 10, NAN},  {1e-300, 45, 11.25}, {7, -45, -11.25}};
  for (const auto& o : odd) {
    SCOPED_TRACE(::testing::Message() << o[0] << " " << o[1] << " " << o[2]);
    PolarWalk walk(o[0], o[1], o[2]);
    double a = o[1];
    for (int i = 0; i < 40; ++i) {
      a += o[2];
      double x = 0, y = 0, px = 0, py = 0;
      walk.Next(a, x, y);
      PolarToXY(o[0], a, px, py);
      // What is no number stays none, as PolarToXY gives it.
      EXPECT_TRUE((SameBits(x, px) || (std::isnan(x) && std::isnan(px))) &&
                  (SameBits(y, py) || (std::isnan(y) && std::isnan(py))));
    }
  }
}

TEST(Helpers, PolarWalkNearOffsetsLieWithinTheirBound) {
  // The unrounded offsets lie within their bound of those of PolarToXY
  // (within half a millionth more, its rounding), for arcs of every size
  // and start, far-off starts included, and every bound lies within the
  // bound asked for ahead over the steps it is one of; lengths and angles
  // the walk cannot bound give none.
  std::mt19937_64 random(20261220);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int bounded = 0;
  for (int k = 0; k < 20000; ++k) {
    const double length = std::pow(10.0, -3 + 9 * unit(random)) * (k % 17 == 0 ? -1 : 1);
    const double start = k % 5 == 0 ? std::floor(unit(random) * 24) * 15
                         : k % 13 == 0 ? 1e6 * (unit(random) - 0.5)
                                       : -720 + 1440 * unit(random);
    const int chords[] = {8, 16, 24, 32, 48, 64};
    const double sweep = k % 7 == 0 ? 360.0 : 360.0 * unit(random);
    const int n = chords[k % 6];
    const double step = sweep / n;
    SCOPED_TRACE(::testing::Message() << length << " " << start << " " << sweep << " " << n);
    PolarWalk walk(length, start, step);
    // The bound of the errors of all the steps, and of those from halfway.
    const double bound = walk.NearBound(n + 1);
    double boundFromHalf = 0;
    double a = start;
    for (int i = 0; i <= n; ++i) {
      a += step;
      if (i == n / 2) boundFromHalf = walk.NearBound(n + 1 - i);
      double x = 0, y = 0, error = -1, px = 0, py = 0;
      ASSERT_TRUE(walk.NextNear(a, x, y, error));
      ASSERT_LE(error, bound) << i;
      if (i >= n / 2) ASSERT_LE(error, boundFromHalf) << i;
      PolarToXY(length, a, px, py);
      // The numbers PolarToXY rounds, and its rounding.
      const double r = kPi * (NormaliseAngle(a) / 180);
      ASSERT_LE(std::fabs(x - length * std::cos(r)), error) << i;
      ASSERT_LE(std::fabs(y - length * std::sin(r)), error) << i;
      ASSERT_LE(std::fabs(x - px), error + 0.5e-6 + std::fabs(length) * 1e-15) << i;
      ASSERT_LE(std::fabs(y - py), error + 0.5e-6 + std::fabs(length) * 1e-15) << i;
      ++bounded;
    }
  }
  EXPECT_GT(bounded, 20000 * 9);
  const double odd[][3] = {{NAN, 10, 5}, {5, INFINITY, 5}, {5, 10, NAN}, {1e12, 3, 1.5}, {5, 10, 1e6}};
  for (const auto& o : odd) {
    PolarWalk walk(o[0], o[1], o[2]);
    double x = 0, y = 0, error = 0;
    EXPECT_FALSE(walk.NextNear(o[1] + o[2], x, y, error)) << o[0] << " " << o[1] << " " << o[2];
  }
}
