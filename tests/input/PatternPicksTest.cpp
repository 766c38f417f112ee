// The pattern-pick slots: clearing and copying whole picks.

#include <gtest/gtest.h>

#include "input/PatternPicks.h"

TEST(PatternPicks, ClearAndCopy) {
  PatternPicks.Picks[1] = {7, 1.5f, 2.25f, 3.0f, 45.0f};
  CopyPatternPick(1, 4);
  EXPECT_EQ(PatternPicks.Picks[4], (PatternPick{7, 1.5f, 2.25f, 3.0f, 45.0f}));
  CopyPatternPick(1, 6);  // out of range: nothing
  CopyPatternPick(-1, 0);
  EXPECT_EQ(PatternPicks.Picks[0], PatternPick{});
  PatternPicks.Picks[0].RecordNumber = 2;
  ClearPatternPicks();
  EXPECT_EQ(PatternPicks.Count(), 0);
  for (const auto& slot : PatternPicks.Picks) EXPECT_EQ(slot, PatternPick{});
}
