#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "input/PatternPicks.h"

TEST(PatternPicks, ClearAndCopy) {
  PatternPicks.Picks[1] = {7, 1, 2, 3, 4};
  CopyPatternPick(1, 4);
  EXPECT_EQ(PatternPicks.Picks[4], (std::array<std::int32_t, 5>{7, 1, 2, 3, 4}));
  CopyPatternPick(1, 6);  // out of range: nothing
  CopyPatternPick(-1, 0);
  EXPECT_EQ(PatternPicks.Picks[0], (std::array<std::int32_t, 5>{}));
  ClearPatternPicks();
  for (const auto& slot : PatternPicks.Picks) EXPECT_EQ(slot, (std::array<std::int32_t, 5>{}));
}
