// The named hit-count rules of lines and nibbled arcs.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/DerivedGeometry.h"

namespace {

struct CountCase {
  double span, pitch;
  std::int16_t count;
};

TEST(HitCountTest, LineHitCountCoversTheLengthAtMostAPitchApart) {
  const double inf = std::numeric_limits<double>::infinity();
  const CountCase cases[] = {
      {100, 3, 34},  // 33.3 pitches: Int + 1
      {105, 10, 11},
      {95, 10, 10},  // 9.5
      {100, 10, 10}, // whole: one fewer
      {10, 10, 1},
      {3, 4, 1},
      {0, 3, 1},     // kept at one or more
      {-5, 3, 1},
      {100, 0, 1},   // no pitch
      {100, -2, 1},
      {100, std::nan(""), 1},
      {inf, 1, 32767},
      {1e9, 1e-3, 32767},
  };
  for (const CountCase& c : cases)
    EXPECT_EQ(core::LineHitCount(c.span, c.pitch), c.count) << c.span << " / " << c.pitch;
}

TEST(HitCountTest, ArcHitCountTruncatesAndAddsOne) {
  const CountCase cases[] = {
      {23.5619, 2.5, 10}, {23.5619, 4, 6}, {90, 10, 10}, {90, 18, 6}, {90, 90, 2}, {0, 1, 1},
      {90, 0, 1},         {90, -1, 1},     {90, 1e-9, 32767},
      // A pitch read back from a float field: 90 / 23 is held a little above
      // itself, and the count stays 24.
      {90, static_cast<float>(90.0 / 23), 24},
  };
  for (const CountCase& c : cases)
    EXPECT_EQ(core::ArcHitCount(c.span, c.pitch), c.count) << c.span << " / " << c.pitch;
}

TEST(HitCountTest, HitWalkIncludesTheLastHitDespiteRounding) {
  // Thirteen steps of 90 / 13 held as a float overshoot 90 by 2.4E-6.
  core::Box b{10000, 10000, -10000, -10000};
  core::AddHitWalk(b, 0, 0, 10, 0, 90, static_cast<float>(90.0 / 13));
  EXPECT_NEAR(b.MinX, 0, 1e-6);
  EXPECT_NEAR(b.MaxY, 10, 1e-6);
}

TEST(HitCountTest, HitWalksEndOnZeroAndOppositePitches) {
  core::Box zero{10000, 10000, -10000, -10000};
  core::AddHitWalk(zero, 0, 0, 10, 0, 90, 0);
  EXPECT_NEAR(zero.MinX, 0, 1e-6);  // the two ends
  EXPECT_NEAR(zero.MaxX, 10, 1e-6);
  core::Box opposite{10000, 10000, -10000, -10000};
  core::AddHitWalk(opposite, 0, 0, 10, 0, 90, -10);
  EXPECT_EQ(opposite.MinX, 10000);  // no position
}

}  // namespace
