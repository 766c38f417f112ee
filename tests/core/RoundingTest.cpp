#include <gtest/gtest.h>

#include <cmath>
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
