// The hit-count rules and the recomputation of the pattern dialogs as data
// tables: the box left, the values, the order of the user's changes, and
// what is assigned.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "input/PatternRules.h"

namespace {

EditOrderList Order(const std::vector<int>& oldestFirst) {
  EditOrderList list;
  for (int box : oldestFirst) PushEditOrder(list, box);
  return list;
}

}  // namespace

TEST(HitCounts, EachRuleRoundsItsOwnWay) {
  struct Case {
    double Ratio;
    long long HalfUp, Refitted, Truncated, FullCircle, HalfEven;
  };
  const Case cases[] = {
      {2.5, 4, 4, 3, 2, 3},     // a half: up, up, cut, cut, to the even 2
      {3.5, 5, 5, 4, 3, 5},     // to the even 4
      {4.5, 6, 6, 5, 4, 5},     // 4.5 rounds to the even 4: a last punch at 4.5 pitches gives 5 hits
      {3.33, 4, 4, 4, 3, 4},
      {2.7, 4, 4, 3, 2, 4},
      {12.0, 13, 13, 13, 12, 13},
      {-2.5, 4, 4, 3, 2, -1},   // the refit counts on the size: a negative length runs the other way
      {-3.2, 4, 4, 4, 3, -2},
      {-4.0, 5, 5, 5, 4, -3},
      {0.4, 1, 1, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Ratio);
    EXPECT_EQ(HitsRoundedHalfUp(c.Ratio), c.HalfUp);
    EXPECT_EQ(HitsRefitted(c.Ratio), c.Refitted);
    EXPECT_EQ(HitsTruncated(c.Ratio), c.Truncated);
    EXPECT_EQ(HitsFullCircle(c.Ratio), c.FullCircle);
    EXPECT_EQ(HitsRoundedHalfEven(c.Ratio), c.HalfEven);
  }
}

TEST(EditOrder, MostRecentFirstAndTwentyFourChangesDeep) {
  EditOrderList list = Order({5, 6, 5});
  EXPECT_EQ(FindEditOrder(list, 5), 1);
  EXPECT_EQ(FindEditOrder(list, 6), 2);
  EXPECT_EQ(FindEditOrder(list, 3), 25);
  EXPECT_TRUE(list.Newer(5, 6));
  EXPECT_FALSE(list.Newer(3, 4));  // both absent: equally old
  for (int k = 0; k < 23; ++k) PushEditOrder(list, 1);
  EXPECT_EQ(FindEditOrder(list, 5), 24);  // the earliest change still counts
  PushEditOrder(list, 1);
  EXPECT_EQ(FindEditOrder(list, 5), 25);
  EXPECT_EQ(FindEditOrder(list, 6), 25);
}

namespace {

struct Row {
  const char* What;
  PatternBox Left;
  double Length, Pitch;
  long long Hits;
  std::vector<int> Changes;  // oldest first
  std::optional<double> NewLength, NewPitch;
  std::optional<long long> NewHits;
};

void Check(const Row& row, const PatternValues& v) {
  SCOPED_TRACE(row.What);
  EXPECT_EQ(v.LengthSet, row.NewLength.has_value());
  if (row.NewLength && v.LengthSet) EXPECT_NEAR(v.Length, *row.NewLength, 1e-9);
  EXPECT_EQ(v.PitchSet, row.NewPitch.has_value());
  if (row.NewPitch && v.PitchSet) EXPECT_NEAR(v.Pitch, *row.NewPitch, 1e-9);
  EXPECT_EQ(v.HitsSet, row.NewHits.has_value());
  if (row.NewHits && v.HitsSet) EXPECT_EQ(v.Hits, *row.NewHits);
}

PatternValues Values(const Row& row) {
  PatternValues v;
  v.Length = row.Length;
  v.Pitch = row.Pitch;
  v.Hits = row.Hits;
  return v;
}

constexpr auto kOther = PatternBox::Other;
constexpr auto kLength = PatternBox::Length;
constexpr auto kPitch = PatternBox::Pitch;
constexpr auto kHits = PatternBox::Hits;
const std::nullopt_t no = std::nullopt;

}  // namespace

// Pitch box 5, hits box 6; the length follows from the two points.
TEST(RecomputeCartesianLine, RowsAndClosingRule) {
  const Row rows[] = {
      {"hits left: the pitch divides the length", kHits, 100, 0, 5, {6}, no, 25.0, no},
      {"pitch left: count rounded, pitch fitted", kPitch, 100, 30, 0, {5}, no, 100.0 / 3, 4},
      {"pitch at 2.5 spans counts up", kPitch, 100, 40, 0, {5}, no, 100.0 / 3, 4},
      {"pitch beyond the length: the two ends", kPitch, 100, 250, 0, {5}, no, 100.0, 2},
      {"a negative pitch counts by its size", kPitch, 100, -30, 0, {5}, no, 100.0 / 3, 4},
      {"one hit: the two ends", kHits, 100, 25, 1, {6}, no, 100.0, 2},
      {"finish moved, hits newer: pitch follows", kOther, 200, 20, 5, {5, 6}, no, 50.0, no},
      {"finish moved, pitch newer: count follows", kOther, 200, 30, 4, {6, 5}, no, 200.0 / 7, 8},
      {"finish moved, neither listed: count wins", kOther, 200, 30, 4, {}, no, 200.0 / 3, no},
      {"finish moved onto the start", kOther, 0, 30, 4, {5}, no, 0.0, 0},
      {"no pitch, no hits: the two ends", kOther, 100, 0, 0, {}, no, 100.0, 2},
  };
  for (const Row& row : rows) {
    PatternValues v = Values(row);
    RecomputeCartesianLine(row.Left, v, Order(row.Changes));
    Check(row, v);
  }
}

// Length box 3, pitch 4, hits 5.
TEST(RecomputePolarLine, RowsInBothWindows) {
  struct WindowRow {
    Row R;
    bool Refit;
  };
  const WindowRow rows[] = {
      {{"length with hits and no pitch", kLength, 100, 0, 5, {5, 3}, no, 25.0, no}, false},
      {{"pitch with hits newer than length", kPitch, 100, 30, 5, {3, 5, 4}, 120.0, no, no}, false},
      {{"pitch with length newer than hits", kPitch, 100, 30, 5, {5, 3, 4}, no, 100.0 / 3, 4}, false},
      {{"pitch 40 counts 2.5 up", kPitch, 100, 40, 5, {5, 3, 4}, no, 100.0 / 3, 4}, false},
      {{"pitch 45", kPitch, 100, 45, 0, {3, 4}, no, 50.0, 3}, false},
      {{"pitch beyond the length leaves one hit", kPitch, 10, 30, 0, {3, 4}, no, no, 1}, false},
      {{"length 0", kLength, 0, 25, 5, {3}, no, 0.0, 1}, false},
      {{"pitch 0", kPitch, 100, 0, 5, {4}, 0.0, no, 1}, false},
      {{"one hit, length newer than pitch", kHits, 100, 25, 1, {4, 3, 5}, no, 100.0, no}, false},
      {{"one hit, pitch newer", kHits, 100, 25, 1, {3, 4, 5}, 25.0, no, no}, false},
      {{"no hits: one", kHits, 0, 0, 0, {5}, no, no, 1}, false},
      {{"negative length: main window counts its size", kPitch, -100, 40, 5, {5, 3, 4}, no, -100.0 / 3, 4}, false},
      {{"negative length: tooling window refits its size", kPitch, -100, 40, 5, {5, 3, 4}, no, -100.0 / 3, 4}, true},
      {{"tooling window refit like the main one", kPitch, 100, 30, 5, {5, 3, 4}, no, 100.0 / 3, 4}, true},
  };
  for (const WindowRow& row : rows) {
    PatternValues v = Values(row.R);
    RecomputePolarLine(row.R.Left, v, Order(row.R.Changes), row.Refit);
    Check(row.R, v);
  }
}

// The X axis: length box 3, pitch 5, hits 7.
TEST(RecomputeGridAxis, RowsOfOneAxis) {
  const Row rows[] = {
      {"hits after length: pitch", kHits, 100, 0, 5, {3, 7}, no, 25.0, no},
      {"pitch with hits newer than length", kPitch, 100, 20, 5, {3, 7, 5}, 80.0, no, no},
      {"length with hits newer: pitch", kLength, 90, 25, 5, {3, 7, 3}, no, 22.5, no},
      {"length with pitch newer: count", kLength, 90, 25, 5, {7, 5, 3}, no, no, 4},
      {"pitch alone changes nothing", kPitch, 0, 10, 1, {5}, no, no, no},
      {"hits after the pitch: length", kHits, 0, 10, 4, {5, 7}, 30.0, no, no},
      {"pitch with one hit: truncated count", kPitch, 10, 4, 1, {3, 5}, no, no, 3},
      {"one hit, pitch newer: length = pitch", kHits, 10, 4, 1, {3, 5, 7}, 4.0, no, no},
      {"negative pitch counts by its size", kPitch, 10, -3, 1, {3, 5}, no, no, 4},
      {"length 0: one hit, no pitch", kLength, 0, 30, 4, {3}, no, 0.0, 1},
      {"pitch 0: one hit, no length", kPitch, 90, 0, 4, {5}, 0.0, no, 1},
      {"hits 0 become 1", kHits, 0, 0, 0, {7}, no, no, 1},
  };
  for (const Row& row : rows) {
    PatternValues v = Values(row);
    RecomputeGridAxis(row.Left, v, Order(row.Changes), 3, 5, 7);
    Check(row, v);
  }
}

// Sweep box 5 (the length), angular pitch 6, hits 7.
TEST(RecomputeArc, RowsWithTheFullCircleRule) {
  const Row rows[] = {
      {"full circle by pitch: no hit at 360", kPitch, 360, 30, 0, {5, 6}, no, no, 12},
      {"quarter by pitch", kPitch, 90, 30, 0, {5, 6}, no, no, 4},
      {"100 degrees by 30: truncated", kPitch, 100, 30, 0, {5, 6}, no, no, 4},
      {"clockwise sweep counts by its size", kPitch, -90, 30, 0, {5, 6}, no, no, 4},
      {"full circle by hits", kHits, 360, 0, 8, {5, 7}, no, 45.0, no},
      {"half circle by hits", kHits, 180, 0, 4, {5, 7}, no, 60.0, no},
      {"hits with the pitch newer: sweep grows past 360", kHits, 360, 45, 10, {5, 6, 7}, 405.0, no, no},
      {"hits with the sweep newer: pitch", kHits, 90, 30, 7, {6, 5, 7}, no, 15.0, no},
      {"hits with the pitch newer: sweep", kHits, 90, 30, 7, {5, 6, 7}, 180.0, no, no},
      {"sweep beyond 360 limited", kLength, 400, 0, 0, {5}, 360.0, no, no},
      {"sweep 0", kLength, 0, 30, 4, {5}, no, 0.0, 1},
      {"pitch 0", kPitch, 90, 0, 4, {6}, 0.0, no, 1},
      {"one hit, sweep newer: pitch = sweep", kHits, 90, 30, 1, {6, 5, 7}, no, 90.0, no},
      {"hits 0 become 1", kHits, 0, 0, 0, {7}, no, no, 1},
  };
  for (const Row& row : rows) {
    PatternValues v = Values(row);
    RecomputeArc(row.Left, v, Order(row.Changes));
    Check(row, v);
  }
}

TEST(RecomputeCartesianLine, CountBeyondTheLargestIsFlaggedNotWrapped) {
  PatternValues v;
  v.Length = 1000.0;
  v.Pitch = 0.01;
  RecomputeCartesianLine(PatternBox::Pitch, v, EditOrderList{});
  EXPECT_TRUE(v.HitsOverflow());
  EXPECT_EQ(v.Hits, 100001);
}
