#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "core/Rounding.h"

using namespace core;

TEST(Rounding, DoubleTiesOnTheHeldValue) {
  struct Case { double value; int decimals; double expected; };
  const Case cases[] = {
      {0.125, 2, 0.12},    {0.375, 2, 0.38},   {2.5, 0, 2},       {3.5, 0, 4},
      {-2.5, 0, -2},       {-3.5, 0, -4},      {2.675, 2, 2.67},  // held just below the half
      {1.005, 2, 1.0},     // held just below: 1.00499999999999989...
      {8.6602540378, 4, 8.6603}, {-0.00005, 4, -0.0001},  // held just beyond the half
      {1.115, 2, 1.11},  {0.00015, 4, 0.0001},  // 0.000149999...
      {12.34565, 4, 12.3456},  // held below the half
      {0.5, 0, 0},         {1.5, 0, 2},        {1234567.5, 0, 1234568},
      {100.0, 3, 100.0},   {1e20, 4, 1e20},    {-7.5, 0, -8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(RoundTo(c.value, c.decimals), c.expected);
  }
}

TEST(Rounding, FloatTiesOnTheHeldValue) {
  struct Case { float value; int decimals; float expected; };
  const Case cases[] = {
      {0.125f, 2, 0.12f},   // exact in a float: a true half, goes to even
      {0.375f, 2, 0.38f},
      {2.5f, 0, 2.0f},      {3.5f, 0, 4.0f},
      {2.675f, 2, 2.67f},   // the float 2.675 is 2.67499995...: below the half
      {1.115f, 2, 1.12f},   // the float 1.115 is 1.11500000953...: above, while the double is below
      {1.005f, 2, 1.0f},    // the float is 1.00499999523...: below
      {33.69f, 3, 33.69f},  {0.0625f, 3, 0.062f}, {0.1875f, 3, 0.188f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(RoundTo(c.value, c.decimals), c.expected);
  }
}

TEST(Rounding, HalfEvenIntegerAndCounts) {
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(-0.5), 0);
  EXPECT_EQ(RoundHalfEven(4.5000001), 5);
  EXPECT_EQ(ClampToInt16(std::numeric_limits<double>::infinity()), 32767);
  EXPECT_EQ(ClampToInt16(-std::numeric_limits<double>::infinity()), 1);
  EXPECT_EQ(ClampToInt16(std::nan("")), 1);
  EXPECT_EQ(ClampToInt16(1e9), 32767);
  EXPECT_EQ(ClampToInt16(0), 1);
  EXPECT_EQ(ClampToInt16(12.9), 12);
}

TEST(Rounding, NonFiniteValuesPassThrough) {
  EXPECT_TRUE(std::isnan(RoundTo(std::nan(""), 3)));
  EXPECT_EQ(RoundTo(std::numeric_limits<double>::infinity(), 3), std::numeric_limits<double>::infinity());
}

// The quick path gives, to the bit (the sign of a zero included), what the
// rounding of the exact decimal text gives, over values of either sign
// away from and close to a half, small offsets rounding to zero among them.
TEST(Rounding, QuickPathMatchesTheExactText) {
  std::uint64_t state = 88172645463325252ull;
  const auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  const auto exact = [](double v, int decimals) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return std::strtod(buf, nullptr);
  };
  const auto floatExact = [](float v, int decimals) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
    return std::strtof(buf, nullptr);
  };
  for (int i = 0; i < 200000; ++i) {
    const int decimals = 1 + static_cast<int>(next() % 6);
    const double unit = std::pow(10.0, -decimals);
    const double scale = std::pow(10.0, static_cast<double>(next() % 9) - 4.0);
    double v = static_cast<double>(next() % 2000001) / 1000000.0 * scale - scale;
    if (i % 4 == 1) v = (std::floor(v / unit) + 0.5) * unit;         // close to a half
    if (i % 4 == 2) v = (static_cast<double>(next() % 9) - 4.0) * unit * 0.1;  // rounds to a zero
    const double got = RoundTo(v, decimals), want = exact(v, decimals);
    ASSERT_EQ(std::signbit(got), std::signbit(want)) << v << " at " << decimals;
    ASSERT_EQ(got, want) << v << " at " << decimals;
    const float f = static_cast<float>(v);
    const float gotF = RoundTo(f, decimals), wantF = floatExact(f, decimals);
    ASSERT_EQ(std::signbit(gotF), std::signbit(wantF)) << f << " at " << decimals;
    ASSERT_EQ(gotF, wantF) << f << " at " << decimals;
  }
}
