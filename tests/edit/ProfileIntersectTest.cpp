// Where line and arc profiles cross, which of two crossings is given, and
// moving an end of a profile.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "SplitTestSupport.h"
#include "edit/ProfileIntersect.h"

using core::EntityRecord;
using core::PointXY;
using namespace splittest;

namespace {

struct Case {
  const char* name;
  EntityRecord a, b;
  std::int16_t result;
  double x, y;
};

constexpr double kOnChord = 0.05;  // a crossing with a chord lies this close to the arc

double AngleOf(const PointXY& p) { return std::atan2(p.Y, p.X) * 180 / 3.14159265358979; }

}  // namespace

TEST(IntersectProfiles, LinesArcsAndTheirEnds) {
  const EntityRecord across = LineProfile(0, 0, 10, 0);
  const EntityRecord halfCircle = ArcProfile(0, 0, 10, 0, 180);
  const Case cases[] = {
      {"lines crossing in their middles", LineProfile(-5, 0, 5, 0), LineProfile(0, -5, 0, 5), 2, 0, 0},
      {"parallel lines", across, LineProfile(0, 3, 10, 3), 0, -999, -999},
      {"collinear lines", across, LineProfile(20, 0, 30, 0), 0, -999, -999},
      {"one length behind the start counts", across, LineProfile(-5, -5, -5, 5), 2, -5, 0},
      {"beyond the end does not", across, LineProfile(25, -5, 25, 5), 1, 25, 0},
      {"lines meeting at their ends", across, LineProfile(10, 0, 10, 10), 2, 10, 0},
      {"a line touching an arc at its end", LineProfile(10, -5, 10, 5), halfCircle, 2, 10, 0},
      {"an arc touching a line at its start", halfCircle, LineProfile(10, -5, 10, 5), 2, 10, 0},
      {"a tangent line at the top of an arc", LineProfile(-5, 10, 5, 10), halfCircle, 2, 0, 10},
      {"arcs meeting at their ends", halfCircle, ArcProfile(10, 10, 10, 270, 90), 2, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PointXY p{1, 1};
    EXPECT_EQ(IntersectProfiles(c.a, c.b, p), c.result);
    EXPECT_NEAR(p.X, c.x, kOnChord);
    EXPECT_NEAR(p.Y, c.y, kOnChord);
  }
  // Other types answer 0 and leave the point.
  PointXY p{1, 2};
  EXPECT_EQ(IntersectProfiles(across, Blank(core::TypePunch, "Punch"), p), 0);
  EXPECT_EQ(p, (PointXY{1, 2}));
}

TEST(IntersectProfiles, OfTwoCrossingsTheWalkDecidesWhich) {
  // A slanting line crossing a half circle near 30 and near 150 degrees.
  const EntityRecord arc = ArcProfile(0, 0, 10, 0, 180);
  const EntityRecord line = LineProfile(-12, 5, 12, 5);
  PointXY p;
  EXPECT_EQ(IntersectProfiles(line, arc, p), 2);
  EXPECT_NEAR(AngleOf(p), 150, 0.1);
  EXPECT_EQ(IntersectProfiles(arc, line, p), 2);
  EXPECT_NEAR(AngleOf(p), 30, 0.1);

  // Two circles' arcs crossing twice: nearer the first arc's start.
  const EntityRecord first = ArcProfile(0, 0, 10, 0, 360);
  const EntityRecord second = ArcProfile(10, 0, 10, 0, 360);
  EXPECT_EQ(IntersectProfiles(first, second, p), 2);
  EXPECT_NEAR(AngleOf(p), 60, 1);

  // A line that misses the arc: the crossing with the chord at the arc's
  // start (line first) or end (arc first).
  const EntityRecord far = LineProfile(-5, 20, 5, 20);
  EXPECT_EQ(IntersectProfiles(far, arc, p), 1);
  EXPECT_NEAR(p.Y, 20, 1e-4);
  EXPECT_NEAR(p.X, 10, 0.2);
  EXPECT_EQ(IntersectProfiles(arc, far, p), 1);
  EXPECT_NEAR(p.X, -10, 0.2);
}

TEST(IntersectProfiles, ArcsUnderOneDegreeAreCrossedToo) {
  const EntityRecord tiny = ArcProfile(0, 0, 100, 89.8f, 0.4f);  // through (0, 100)
  PointXY p;
  EXPECT_EQ(IntersectProfiles(LineProfile(0, 90, 0, 110), tiny, p), 2);
  EXPECT_NEAR(p.Y, 100, 0.01);
  EXPECT_EQ(IntersectProfiles(tiny, ArcProfile(100, 100, 100, 179.8f, 0.4f), p), 2);
  EXPECT_NEAR(p.Y, 100, 0.01);
}

// The search passes over pairs of chords that cannot cross: its answer,
// crossing or not, is the full walk's on any profiles.
TEST(IntersectProfiles, SearchGivesTheFullWalksAnswer) {
  std::mt19937 random(29);
  std::uniform_real_distribution<float> coord(-50, 50), radius(1, 40), angle(0, 360), sweep(-360, 360);
  const auto profile = [&](bool arc) {
    return arc ? ArcProfile(coord(random), coord(random), radius(random), angle(random), sweep(random))
               : LineProfile(coord(random), coord(random), coord(random), coord(random));
  };
  int crossings = 0;
  for (int k = 0; k < 600; ++k) {
    const EntityRecord a = profile(k % 3 != 0), b = profile(k % 2 == 0);
    PointXY fast{}, walk{};
    const std::int16_t r1 = IntersectProfiles(a, b, fast);
    const std::int16_t r2 = IntersectProfilesByWalk(a, b, walk);
    ASSERT_EQ(r1, r2) << k;
    ASSERT_EQ(fast, walk) << k;
    if (r1 == 2) ++crossings;
  }
  EXPECT_GT(crossings, 50);
}

TEST(MoveProfileEnd, LineTakesTheNewEndWithItsLengthAndAngle) {
  EntityRecord line = LineProfile(0, 0, 10, 0);
  MoveLineEnd(line, {3, 4}, 3);
  EXPECT_EQ(line.Points[3], (PointXY{3, 4}));
  EXPECT_FLOAT_EQ(line.Params[1], 5);
  EXPECT_FLOAT_EQ(line.Params[10], 53.13f);
  MoveLineEnd(line, {3, 0}, 1);
  EXPECT_FLOAT_EQ(line.Params[1], 4);
  EXPECT_FLOAT_EQ(line.Params[10], 90);
  MoveLineEnd(line, {9, 9}, 2);
  EXPECT_EQ(line.Points[1], (PointXY{3, 0}));
}

TEST(MoveProfileEnd, ArcKeepsItsRadiusAndDirectionOfTravel) {
  struct Row {
    float start, sweep;
    PointXY to;
    std::int16_t which;
    double newStart, newSweep;
  };
  const Row rows[] = {
      {0, 90, {-10, 0}, 3, 0, 180},
      {0, 90, {10, -0.1f}, 3, 0, 359.427},
      {0, 90, {0, -10}, 1, 270, 180},
      {90, -90, {0, -10}, 3, 90, -180},
      {90, -90, {-10, 0}, 3, 90, -270},
  };
  for (const Row& row : rows) {
    EntityRecord arc = ArcProfile(0, 0, 10, row.start, row.sweep);
    MoveArcEnd(arc, row.to, row.which);
    EXPECT_NEAR(arc.Params[10], row.newStart, 1e-3);
    EXPECT_NEAR(arc.Params[11], row.newSweep, 1e-3);
    EXPECT_FLOAT_EQ(arc.Params[1], 10);
    EXPECT_NEAR(arc.Points[row.which].X, row.to.X, 1e-3);
    EXPECT_NEAR(arc.Points[row.which].Y, row.to.Y, 1e-3);
  }
}
