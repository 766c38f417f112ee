// Nibbled arc profiles: path radius, hits, pitches and boxes after
// UpdateEntity.

#include <gtest/gtest.h>

#include <cmath>

#include "DerivedDataSupport.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"

namespace derived_test {
namespace {

using core::UpdateEntity;

// Checks how UpdateEntity turns a punched arc profile into a row of hits. The tool's size across
// the arc and the compensation side give the path radius in Params[5]; path length and pitch then
// give the hit count in IntParams[1], and the count gives the angular pitch in Params[12].
// Points[5] and Points[6] are the first and last hit. Quarter supplies a common record that tests
// adjust before the update, while the default nibble increment sits in shared state that the base
// fixture resets around each test.
class ArcNibbleTest : public DerivedDataTest {
 protected:
  // Radius 20 about the origin from 0 over +90, circular tool of size 10.
  static EntityRecord Quarter(std::int16_t compSide, float sweep = 90) {
    EntityRecord r = Arc(core::TypeArcProfile, 0, 0, 20, 0, sweep);
    SetTool(r.Tool, "A", 10);
    r.CompSide = compSide;
    return r;
  }
};

struct NibbleCase {
  const char* what;
  double defaultIncrement;
  std::int16_t hits;
  double angularPitch;
};

// The inside path at radius 15 is 23.562 long. At a pitch of 2.5 that is 9.42 steps, which gives
// 10 hits; these span 9 gaps, so the angular pitch is 90 / 9 = 10 degrees. In the same way, 4
// gives 5.89 steps, 6 hits and 90 / 5 = 18 degrees.
const NibbleCase kInsideQuarter[] = {
    {"no default increment: p 2.5, 10 hits, 10 degrees", 0, 10, 10},
    {"default increment 6 is lowered to 4: 6 hits, 18 degrees", 6, 6, 18},
    {"default increment 1: 24 hits", 1, 24, 90.0 / 23},
};

TEST_F(ArcNibbleTest, InsideQuarterArcWithDefaultPitch) {
  for (const NibbleCase& c : kInsideQuarter) {
    Material.DefaultNibbleIncrement = c.defaultIncrement;
    EntityRecord r = Quarter(-1);
    UpdateEntity(r);
    EXPECT_EQ(r.IntParams[1], c.hits) << c.what;
    EXPECT_NEAR(r.Params[12], c.angularPitch, 1e-5) << c.what;
    EXPECT_EQ(r.Params[5], 15.0f) << c.what;
    EXPECT_NEAR(r.Params[6], 23.5619, 1e-4) << c.what;
    ExpectPoint(r.Points[5], 15, 0, 1e-6, c.what);
    ExpectPoint(r.Points[6], 0, 15, 1e-6, c.what);
    ExpectBox(r.Extents, 0, 0, 15, 15, 1e-6, c.what);
    // The expected -10 to 30 equals the arc's own 0 to 20 box with the tool size of 10 added on
    // each side, not the 0 to 15 path box with half a tool.
    ExpectBox(r.ToolExtents, -10, -10, 30, 30, 1e-6, c.what);
  }
}

TEST_F(ArcNibbleTest, NibblePitchInMillimetres) {
  EntityRecord r = Quarter(-1);
  UpdateEntity(r);
  // This is the pitch after spreading the hits evenly, 15 * pi / 18, and so a little more than the
  // 2.5 that set the count.
  EXPECT_NEAR(r.Params[3], 2.61799, 1e-5);
  EXPECT_EQ(r.Params[13], 0.0f);
  EXPECT_EQ(r.Params[14], 90.0f);
}

TEST_F(ArcNibbleTest, HitsOnTheArcKeepTheDialogCount) {
  for (float sweep : {90.0f, -90.0f}) {
    EntityRecord r = Quarter(0, sweep);
    r.Params[12] = 10;
    r.IntParams[1] = 10;
    UpdateEntity(r);
    const std::string what = "sweep " + std::to_string(sweep);
    ExpectPoint(r.Points[5], 20, 0, 0, what);
    ExpectPoint(r.Points[6], 0, sweep > 0 ? 20 : -20, 0, what);
    EXPECT_EQ(r.IntParams[1], 10) << what;
    // The pitch is entered as +10 in both passes and takes the sign of the sweep, so the hits step
    // from the first point towards the last. Ten hits 10 degrees apart cover exactly 90 degrees.
    EXPECT_EQ(r.Params[12], sweep > 0 ? 10.0f : -10.0f) << what;
    EXPECT_EQ(r.Params[5], 20.0f) << what;
    if (sweep > 0)
      ExpectBox(r.Extents, 0, 0, 20, 20, 1e-6, what);
    else
      ExpectBox(r.Extents, 0, -20, 20, 0, 1e-6, what);
  }
}

// Radius 5 less half the tool is a path radius of 0, so every hit would fall on the centre. One
// hit remains, and both pitches are cleared, including the 1 entered in Params[3].
TEST_F(ArcNibbleTest, InsideToolAsWideAsTheArcIsOneHitAtTheCentre) {
  EntityRecord r = Arc(core::TypeArcProfile, 0, 0, 5, 0, 90);
  SetTool(r.Tool, "A", 10);
  r.CompSide = -1;
  r.Params[3] = 1;
  UpdateEntity(r);
  EXPECT_EQ(r.IntParams[1], 1);
  EXPECT_EQ(r.Params[12], 0.0f);
  EXPECT_EQ(r.Params[3], 0.0f);
  ExpectPoint(r.Points[5], 0, 0, 0, "first hit");
  ExpectPoint(r.Points[6], 0, 0, 0, "last hit");
  ExpectBox(r.Extents, 0, 0, 0, 0, 0, "Extents");
}

// Radius 4 less half the tool is -1, which leaves no path. The tool is removed and the update
// stops before it writes hits or boxes, so the marks set below must survive.
TEST_F(ArcNibbleTest, InsideToolWiderThanTheArcIsTakenOff) {
  EntityRecord r = Arc(core::TypeArcProfile, 0, 0, 4, 0, 90);
  SetTool(r.Tool, "A", 10);
  r.CompSide = -1;
  r.Points[5] = {1, 2};
  r.Points[6] = {3, 4};
  r.Extents[1] = {5, 6};
  r.ToolExtents[2] = {7, 8};
  UpdateEntity(r);
  EXPECT_EQ(r.Tool.Tooled, 0);
  EXPECT_TRUE(r.Tool.Letter == " ");
  ExpectPoint(r.Points[5], 1, 2, 0, "kept");
  ExpectPoint(r.Points[6], 3, 4, 0, "kept");
  ExpectPoint(r.Extents[1], 5, 6, 0, "kept");
  ExpectPoint(r.ToolExtents[2], 7, 8, 0, "kept");
  // The next update treats it as an untooled arc.
  UpdateEntity(r);
  // With the tool gone, the same record now gets a cut start on the arc itself, at radius 4.
  ExpectPoint(r.Points[5], 4, 0, 0, "profile cut start");
}

TEST_F(ArcNibbleTest, CruciformOnAnOutsideQuarterArc) {
  EntityRecord r = Arc(core::TypeArcProfile, 0, 0, 5, 0, 90);
  SetTool(r.Tool, "M", 30, 20, 4);
  r.CompSide = 1;
  r.IntParams[1] = 1;
  UpdateEntity(r);
  // The single hit lies at 5 + 4 / 2 = 7 on both axes, and the path radius is its distance from
  // the centre, 7 * sqrt(2) = 9.89949. The tool box is 10 either side of the hit, half the size of
  // 20.
  EXPECT_NEAR(r.Params[5], 9.89949, 1e-5);
  ExpectPoint(r.Points[5], 7, 7, 1e-6, "hit");
  ExpectPoint(r.Points[6], 7, 7, 1e-6, "hit");
  ExpectBox(r.Extents, 7, 7, 7, 7, 1e-6, "Extents");
  ExpectBox(r.ToolExtents, -3, -3, 17, 17, 1e-5, "ToolExtents");
  EXPECT_EQ(r.Params[12], 0.0f);
  EXPECT_EQ(r.IntParams[1], 1);

  // A sweep of 89.9 degrees, with the hit count left at 0, falls back to ordinary nibbling, where
  // the first and last hits lie apart.
  EntityRecord nibbled = Arc(core::TypeArcProfile, 0, 0, 5, 0, 89.9f);
  SetTool(nibbled.Tool, "M", 30, 20, 4);
  nibbled.CompSide = 1;
  UpdateEntity(nibbled);
  EXPECT_NE(nibbled.Points[5].X, nibbled.Points[6].X) << "nibbled, not one hit";
}

// Half the size across the arc is added to radius 20: 4 gives 22 and 8 gives 24. The special tool
// ignores the sizes 8 and 4 passed in and counts as 10, giving 25.
TEST_F(ArcNibbleTest, ToolSpansFollowTheEffectiveAngle) {
  struct Case {
    const char* what;
    const char* letter;
    float toolAngle;
    double pathRadius;  // outside: 20 + across / 2
  };
  // Rectangle tool 8 by 4 on an outside arc starting at 0 degrees.
  const Case cases[] = {
      {"along the tangent (start + 90): across is Sizes(2)", "D", 90, 22},
      {"along the radius (the start angle): across is Sizes(1)", "D", 0, 24},
      {"any other angle: both Sizes(1)", "D", 30, 24},
      {"square tool at start + 270", "B", 270, 22},
      {"special tool: 10 by 10", "S", 90, 25},
  };
  for (const Case& c : cases) {
    EntityRecord r = Arc(core::TypeArcProfile, 0, 0, 20, 0, 90);
    SetTool(r.Tool, c.letter, 8, 4, 0, 0, 10, c.toolAngle);
    r.CompSide = 1;
    UpdateEntity(r);
    EXPECT_FLOAT_EQ(r.Params[5], c.pathRadius) << c.what;
  }
}

// The shift is the start tag turned into degrees at the path radius: 2 at radius 15 is 7.639, so
// 30 becomes 37.639. It needs both an auto-index station and the index-with-arc flag; with either
// one absent the angle stays 30.
TEST_F(ArcNibbleTest, IndexWithArcShiftsTheIndexAngleOnAutoIndexStations) {
  struct Case {
    const char* what;
    std::int16_t stationType;
    std::int16_t indexWithArc;
    double expected;
  };
  // Inside tool 10 on radius 20 (path radius 15), start tag 2, index 30.
  const double theta = 360 * 2 / (2 * core::kPi * 15);
  const Case cases[] = {
      {"auto-index, index with arc", 20, -1, 30 + theta},
      {"auto-index, not with arc", 20, 0, 30},
      {"fixed station", 10, -1, 30},
  };
  for (const Case& c : cases) {
    EntityRecord r = Arc(core::TypeArcProfile, 0, 0, 20, 0, 90);
    SetTool(r.Tool, "B", 10, 10, 0, 0, c.stationType, 0, 30);
    r.CompSide = -1;
    r.Params[8] = 2;
    r.IntParams[2] = c.indexWithArc;
    UpdateEntity(r);
    EXPECT_NEAR(r.Params[15], c.expected, 1e-4) << c.what;
  }
}

TEST_F(ArcNibbleTest, EndCompensationOnAShortArcIsDropped) {
  // 10 degrees of radius 20 is 3.49 long; the tool is 10 long.
  EntityRecord r = Arc(core::TypeArcProfile, 0, 0, 20, 0, 10);
  SetTool(r.Tool, "A", 10);
  r.CompSide = -1;
  r.EndComp = -1;
  UpdateEntity(r);
  // The flag itself is cleared in the record, and the cut keeps its full start and sweep.
  EXPECT_EQ(r.EndComp, 0);
  EXPECT_EQ(r.Params[13], 0.0f);
  EXPECT_EQ(r.Params[14], 10.0f);
}

TEST_F(ArcNibbleTest, EndCompensationMovesTheEndHitsHalfAToolIn) {
  EntityRecord r = Quarter(-1);
  r.EndComp = -1;
  UpdateEntity(r);
  const double te = 360 * 10 / (2 * core::kPi * 15);  // 38.197 degrees at radius 15
  EXPECT_EQ(r.EndComp, -1);
  EXPECT_NEAR(r.Params[13], te / 2, 1e-4);
  // Half a tool at each end takes one whole tool off the sweep: 90 - 38.197 = 51.803 degrees,
  // starting at 19.099.
  EXPECT_NEAR(r.Params[14], 90 - te, 1e-4);
  EXPECT_NEAR(r.Points[5].X, 15 * std::cos(te / 2 * core::kPi / 180), 1e-5);
}

// These inputs lead towards a division by zero or a huge count: a pitch of 1e-6 over 90 degrees
// would ask for 90 million hits. Only bounds are checked, not exact results.
TEST_F(ArcNibbleTest, DegenerateInputsEndWithBoundedCounts) {
  struct Case {
    const char* what;
    float radius, sweep, pitch;
    std::int16_t compSide, endComp, hitsIn;
  };
  const Case cases[] = {
      {"hits on the arc with no angular pitch", 20, 90, 0, 0, 0, 5},
      {"a zero sweep", 20, 0, 0, -1, 0, 0},
      {"a tiny angular pitch", 20, 90, 1e-6f, -1, 0, 0},
      {"end compensation leaving no sweep", 15, 38.1972f, 0, 0, -1, 0},
  };
  for (const Case& c : cases) {
    EntityRecord r = Arc(core::TypeArcProfile, 0, 0, c.radius, 0, c.sweep);
    SetTool(r.Tool, "A", 10);
    r.CompSide = c.compSide;
    r.EndComp = c.endComp;
    r.Params[12] = c.pitch;
    r.IntParams[1] = c.hitsIn;
    UpdateEntity(r);
    EXPECT_GE(r.IntParams[1], 0) << c.what;
    EXPECT_LE(r.IntParams[1], 32767) << c.what;
    // A pitch worked out from no gaps or from no sweep would show here as infinity or NaN.
    EXPECT_TRUE(std::isfinite(r.Params[12])) << c.what;
    EXPECT_TRUE(std::isfinite(r.Params[3])) << c.what;
    EXPECT_LE(r.Extents[1].X, r.Extents[2].X) << c.what;
  }
}

}  // namespace
}  // namespace derived_test
