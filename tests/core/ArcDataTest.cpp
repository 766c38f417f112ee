// Arc profiles, circles and arc patterns on the profile branch, and punched
// circles and arc patterns, after UpdateEntity.

#include <gtest/gtest.h>

#include "DerivedDataSupport.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"

namespace derived_test {
namespace {

using core::UpdateEntity;

// Builds one arc, circle or arc pattern record at a time, passes it to UpdateEntity and compares
// the fields written back into the same record. The inputs are the centre in Points[4], the radius
// in Params[1], the start angle in Params[10] and the sweep in Params[11]; tool, tags, leads and
// pitch are added before the call. Some inputs are overwritten too, such as a tag that does not
// fit or a circle radius that matches its tool. The base fixture resets the shared program state
// around each test, so a tolerance changed in one test does not reach the next.
class ArcDataTest : public DerivedDataTest {};

TEST_F(ArcDataTest, UntooledQuarterArc) {
  EntityRecord r = Arc(core::TypeArcProfile, 0, 0, 10, 0, 90);
  UpdateEntity(r);
  ExpectPoint(r.Points[1], 10, 0, 0, "start");
  ExpectPoint(r.Points[2], 7.0711, 7.0711, 1e-6, "middle");
  ExpectPoint(r.Points[3], 0, 10, 0, "end");
  EXPECT_FLOAT_EQ(r.Params[2], 15.70796f);
  EXPECT_EQ(r.Params[5], 10.0f);
  EXPECT_FLOAT_EQ(r.Params[6], 15.70796f);
  EXPECT_EQ(r.Params[13], 0.0f);
  EXPECT_EQ(r.Params[14], 90.0f);
  ExpectPoint(r.Points[5], 10, 0, 0, "cut start");
  ExpectPoint(r.Points[6], 0, 10, 0, "cut end");
  ExpectBox(r.Extents, 0, 0, 10, 10, 1e-6, "Extents");
  // The tool box of an untooled arc is walked at 1.01 times the radius, so 10 becomes 10.1. The
  // low sides stay at 0 because the arc's two ends lie on the axes.
  ExpectBox(r.ToolExtents, 0, 0, 10.1, 10.1, 1e-6, "ToolExtents");
}

// The sign of the sweep carries through to the end point, yet the box must still come out with its
// minimum first: y runs from -10 to 0.
TEST_F(ArcDataTest, ClockwiseQuarterArcWalksDownwards) {
  EntityRecord r = Arc(core::TypeArcProfile, 0, 0, 10, 0, -90);
  UpdateEntity(r);
  ExpectPoint(r.Points[3], 0, -10, 0, "end");
  ExpectBox(r.Extents, 0, -10, 10, 0, 1e-6, "Extents");
}

// Tags are lengths along the arc. At radius 10 a length of 1 is 5.72958 degrees, so a start tag of
// 5 moves the cut start to 28.64789. The start tag is settled first and the end tag must fit in
// what remains: 15.708 - 10 leaves 5.708, so an end tag of 10 becomes 0, while a start tag of -2
// leaves 17.708 and 17 fits.
struct TagCase {
  const char* what;
  float startTag, endTag;
  float startTagAfter, endTagAfter;
  double cutLength;
  double cutStart, cutSweep;
};

// Radius 10 from 0 over +90 (15.708 long).
const TagCase kTags[] = {
    {"start and end tags of 10: the end tag no longer fits", 10, 10, 10, 0, 15.70796 - 10, 57.29578,
     90 - 57.29578},
    {"a start tag of -2 starts the cut 11.459 degrees early", -2, 0, -2, 0, 17.70796, -11.45916,
     101.45916},
    {"a start tag longer than the arc is dropped", 20, 0, 0, 0, 15.70796, 0, 90},
    {"a negative start tag makes room for a long end tag", -2, 17, -2, 17, 0.70796, -11.45916,
     101.45916 - 97.40282},
    {"tags of 5 each", 5, 5, 5, 5, 5.70796, 28.64789, 90 - 2 * 28.64789},
};

TEST_F(ArcDataTest, MicroTagsOnAnUntooledArc) {
  for (const TagCase& c : kTags) {
    EntityRecord r = Arc(core::TypeArcProfile, 0, 0, 10, 0, 90);
    r.Params[8] = c.startTag;
    r.Params[9] = c.endTag;
    UpdateEntity(r);
    // A tag that does not fit is set to 0 in the record itself, so the entered value is gone after
    // the update.
    EXPECT_EQ(r.Params[8], c.startTagAfter) << c.what;
    EXPECT_EQ(r.Params[9], c.endTagAfter) << c.what;
    EXPECT_NEAR(r.Params[6], c.cutLength, 1e-4) << c.what;
    EXPECT_NEAR(r.Params[13], c.cutStart, 1e-4) << c.what;
    EXPECT_NEAR(r.Params[14], c.cutSweep, 1e-4) << c.what;
  }
}

// The sides, about 0.025 and 0.175, are both raised to 5 around the old centre. Size and centre
// are checked apart because a box grown from one corner would pass the size checks alone.
TEST_F(ArcDataTest, SmallArcGetsAFiveByFiveToolBox) {
  EntityRecord r = Arc(core::TypeArcProfile, 0, 0, 1, 0, 10);
  UpdateEntity(r);
  const double w = r.ToolExtents[2].X - r.ToolExtents[1].X;
  const double h = r.ToolExtents[2].Y - r.ToolExtents[1].Y;
  EXPECT_NEAR(w, 5, 1e-6);
  EXPECT_NEAR(h, 5, 1e-6);
  // Centred where the box of the ends and the degree walk at 1.01 was:
  // x from 0.9848 (10 degrees at radius 1) to 1.01, y from 0 to 0.1754.
  EXPECT_NEAR((r.ToolExtents[1].X + r.ToolExtents[2].X) / 2, (0.984808 + 1.01) / 2, 1e-5);
  EXPECT_NEAR((r.ToolExtents[1].Y + r.ToolExtents[2].Y) / 2, 0.175389 / 2, 1e-5);
}

TEST_F(ArcDataTest, ProfileHeadArcGetsLeadsAndPunchedArcIsNibbled) {
  EntityRecord cut = Arc(core::TypeArcProfile, 0, 0, 20, 0, 90);
  SetTool(cut.Tool, "P", 0, 0, 0, 0, /*stationType=*/1);
  cut.LeadIn.Kind = 1;
  cut.LeadIn.Length = 5;
  cut.LeadIn.Angle = 0;
  UpdateEntity(cut);
  // With a lead-in, Points[5] is no longer the cut start at (20, 0) but the point 5 further out at
  // 0 degrees.
  ExpectPoint(cut.Points[5], 25, 0, 0, "profile: the lead-in's outer end");

  // The copy still carries the lead-in and the results of the first update. Points[5] must be
  // worked out afresh from the path radius, 20 less half the tool of 10.
  EntityRecord nibbled = cut;
  SetTool(nibbled.Tool, "A", 10, 0, 0, 0, /*stationType=*/10);
  nibbled.CompSide = -1;
  UpdateEntity(nibbled);
  ExpectPoint(nibbled.Points[5], 15, 0, 1e-6, "punched: the first hit");
}

TEST_F(ArcDataTest, CircleProfileAndStraightLeads) {
  struct Case {
    const char* what;
    std::int16_t compSide;
    float length, lengthAfter, angleAfter;
  };
  // Radius 5, start angle 30: inside leads run towards the centre and are
  // capped at the radius; outside leads point away from it.
  const Case cases[] = {{"inside", -1, 20, 5, 210},
                        {"no compensation", 0, 3, 3, 210},
                        {"outside", 1, 20, 20, 30}};
  for (const Case& c : cases) {
    EntityRecord r = Arc(core::TypeCircle, 50, 50, 5, 30, 360);
    r.CompSide = c.compSide;
    r.LeadIn.Kind = 1;
    r.LeadIn.Length = c.length;
    // No case expects 123, so a lead whose angle is left as entered fails the checks below.
    r.LeadIn.Angle = 123;
    r.LeadOut = r.LeadIn;
    r.Params[13] = 7;  // a circle keeps these as they are
    UpdateEntity(r);
    EXPECT_EQ(r.LeadIn.Length, c.lengthAfter) << c.what;
    EXPECT_FLOAT_EQ(r.LeadIn.Angle, c.angleAfter) << c.what;
    EXPECT_EQ(r.LeadOut.Length, c.lengthAfter) << c.what;
    EXPECT_FLOAT_EQ(r.LeadOut.Angle, c.angleAfter) << c.what;
    EXPECT_EQ(r.Params[13], 7.0f) << c.what;
    // The comparison is exact: a full turn must close on the very same coordinates, with no
    // rounding gap between start and end.
    EXPECT_TRUE(r.Points[1] == r.Points[3]) << c.what;
    EXPECT_FLOAT_EQ(r.Params[2], static_cast<float>(2 * core::kPi * 5)) << c.what;
  }
}

TEST_F(ArcDataTest, CircleBoxes) {
  EntityRecord r = Arc(core::TypeCircle, 0, 0, 10, 0, 360);
  UpdateEntity(r);
  ExpectPoint(r.Points[1], 10, 0, 0, "start");
  ExpectPoint(r.Points[2], -10, 0, 1e-6, "opposite");
  // A tolerance of 0 holds the box to centre plus and minus radius exactly, while the opposite
  // point above may carry rounding from its angle.
  ExpectBox(r.Extents, -10, -10, 10, 10, 0, "Extents");
  ExpectBox(r.ToolExtents, -10.1, -10.1, 10.1, 10.1, 1e-6, "ToolExtents");
}

TEST_F(ArcDataTest, UntooledArcPatternPitchAndBoxes) {
  EntityRecord r = Arc(core::TypeArcPattern, 0, 0, 10, 0, 90);
  r.Params[12] = 30;
  UpdateEntity(r);
  EXPECT_FLOAT_EQ(r.Params[2], 15.70796f);
  EXPECT_FLOAT_EQ(r.Params[6], 15.70796f);
  // The angular pitch of 30 degrees at radius 10 gives 10 * pi / 6 = 5.235988 along the arc.
  EXPECT_FLOAT_EQ(r.Params[3], 5.235988f);
  ExpectBox(r.Extents, 0, 0, 10, 10, 1e-6, "Extents");
  ExpectBox(r.ToolExtents, 0, 0, 15, 15, 1e-6, "ToolExtents: degree walk at R + 5");

  // A pitch already present in Params[3] wins over the one derived from the angle: 4 stays,
  // although 30 degrees would give 5.236.
  EntityRecord kept = Arc(core::TypeArcPattern, 0, 0, 10, 0, 90);
  kept.Params[12] = 30;
  kept.Params[3] = 4;
  UpdateEntity(kept);
  EXPECT_EQ(kept.Params[3], 4.0f);
}

// With no angular pitch there are no steps to walk, so the box comes from the two ends (10, 0) and
// (0, 10) alone, and the pitch along the arc stays 0.
TEST_F(ArcDataTest, ArcPatternWithZeroPitchEnds) {
  EntityRecord r = Arc(core::TypeArcPattern, 0, 0, 10, 0, 90);
  r.Params[12] = 0;
  UpdateEntity(r);
  ExpectBox(r.Extents, 0, 0, 10, 10, 1e-6, "Extents of the ends");
  EXPECT_EQ(r.Params[3], 0.0f);
}

TEST_F(ArcDataTest, PunchedArcPattern) {
  EntityRecord r = Arc(core::TypeArcPattern, 0, 0, 10, 0, 90);
  r.Params[12] = 30;
  SetTool(r.Tool, "A", 5);
  r.Tool.IndexAngle = 12;  // "A" has no orientation: UpdateEntity sets it to 0
  UpdateEntity(r);
  EXPECT_FLOAT_EQ(r.Params[2], 15.70796f);
  EXPECT_FLOAT_EQ(r.Params[6], 15.70796f);
  EXPECT_FLOAT_EQ(r.Params[3], 5.235988f);
  EXPECT_EQ(r.Params[15], 0.0f);
  ExpectBox(r.Extents, 0, 0, 10, 10, 1e-6, "Extents");
  // Each side moves out by 5, the whole tool size and not its half.
  ExpectBox(r.ToolExtents, -5, -5, 15, 15, 1e-6, "ToolExtents");
}

// At a multiple of 90 degrees the margin is 12, the second size, so the box runs from -12 to 22.
// At 45 degrees it is the first size, 4, and the box runs from -4 to 14.
TEST_F(ArcDataTest, PunchedArcPatternMarginFollowsTheToolAngle) {
  struct Case {
    float toolAngle;
    double margin;
  };
  // Rectangular tool 4 by 12 on a pattern starting at 0 degrees.
  const Case cases[] = {{0, 12}, {90, 12}, {180, 12}, {270, 12}, {45, 4}};
  for (const Case& c : cases) {
    EntityRecord r = Arc(core::TypeArcPattern, 0, 0, 10, 0, 90);
    r.Params[12] = 30;
    SetTool(r.Tool, "D", 4, 12, 0, 0, 10, c.toolAngle);
    UpdateEntity(r);
    ExpectBox(r.ToolExtents, -c.margin, -c.margin, 10 + c.margin, 10 + c.margin, 1e-5,
              "tool angle " + std::to_string(c.toolAngle));
  }
}

struct CircleMatchCase {
  const char* what;
  float radius;
  std::int16_t compSide;
  float radiusAfter;
  double tolerance = 0.1;  // MatchTolerance
};

// The rows at 0.25 fix the bound as inclusive: 2 * 5.125 - 10 is exactly 0.25 and still matches,
// while 5.1875 gives 0.375 and does not.
const CircleMatchCase kCircleMatch[] = {
    {"inside 5.04, tool 10: within 0.1", 5.04f, -1, 5},
    {"inside 5.2, tool 10: tool smaller by 0.4", 5.2f, -1, 5.2f},
    {"inside 4.5, tool 10: tool larger", 4.5f, -1, 5},
    {"no compensation 5.04", 5.04f, 0, 5},
    {"outside 5.04 keeps its radius", 5.04f, 1, 5.04f},
    {"outside 4.5 keeps its radius", 4.5f, 1, 4.5f},
    // Sizes exact in binary, so the difference is exactly the tolerance.
    {"inside 5.125, tool 10, tolerance 0.25: smaller by exactly the tolerance", 5.125f, -1, 5, 0.25},
    {"no compensation 5.125, tolerance 0.25: at the tolerance", 5.125f, 0, 5, 0.25},
    {"inside 5.1875, tool 10, tolerance 0.25: smaller by 0.375", 5.1875f, -1, 5.1875f, 0.25},
};

TEST_F(ArcDataTest, PunchedCircleTakesTheToolSize) {
  for (const CircleMatchCase& c : kCircleMatch) {
    EntityRecord r = Arc(core::TypeCircle, 0, 0, c.radius, 0, 360);
    r.CompSide = c.compSide;
    SetTool(r.Tool, "A", 10);
    // The tolerance is shared state, so it is set on each pass; otherwise a row would run with the
    // value of the row before it.
    Tolerances.MatchTolerance = c.tolerance;
    UpdateEntity(r);
    EXPECT_EQ(r.Params[1], c.radiusAfter) << c.what;
    EXPECT_EQ(r.Params[5], c.radiusAfter) << c.what;
    EXPECT_EQ(r.Points[1].X, c.radiusAfter) << c.what;
  }
}

// The difference is a 32-bit float and the tolerance a 64-bit real: a
// difference of 0.100000001 is beyond a tolerance of 0.1.
TEST_F(ArcDataTest, PunchedCircleComparesTheDifferenceWithTheFullTolerance) {
  // If the tolerance were narrowed to float, it would equal the difference 2 * 0.1115 - 0.123, the
  // tool would match and the radius would become 0.0615.
  EntityRecord r = Arc(core::TypeCircle, 0, 0, 0.1115f, 0, 360);
  r.CompSide = -1;
  SetTool(r.Tool, "A", 0.123f);
  UpdateEntity(r);
  EXPECT_EQ(r.Params[1], 0.1115f);
}

TEST_F(ArcDataTest, PunchedCircleToolBox) {
  struct Case {
    const char* what;
    const char* letter;
    float s1, s2, radius;
    std::int16_t compSide;
    double x1, x2;
  };
  // In the last row the diameter of 2 exceeds the tool by 1, so the radius stays 1. Adding 0.5
  // gives a box 3 wide, which is under 5 and is raised to run from -2.5 to 2.5.
  const Case cases[] = {
      {"rectangle tool 10 by 20 outside: grown by 30", "D", 10, 20, 20, 1, -50, 50},
      {"rectangle tool 10 by 20 inside: grown by 10", "D", 10, 20, 20, -1, -30, 30},
      {"rectangle tool 10 by 20, none: grown by 10", "D", 10, 20, 20, 0, -30, 30},
      {"circle of 1, tool 1 inside: margin 0.5, raised to 5 by 5", "A", 1, 0, 1, -1, -2.5, 2.5},
  };
  for (const Case& c : cases) {
    EntityRecord r = Arc(core::TypeCircle, 0, 0, c.radius, 0, 360);
    r.CompSide = c.compSide;
    SetTool(r.Tool, c.letter, c.s1, c.s2);
    UpdateEntity(r);
    EXPECT_EQ(r.Params[1], c.radius) << c.what;
    ExpectBox(r.ToolExtents, c.x1, c.x1, c.x2, c.x2, 1e-6, c.what);
    ExpectBox(r.Extents, -c.radius, -c.radius, c.radius, c.radius, 0, c.what);
  }
}

TEST_F(ArcDataTest, OtherTypesAreLeftByteForByte) {
  EntityRecord r = Arc(999, 0, 0, 10, 0, 90);
  // Values in fields that an update normally derives make a stray clear or recalculation show up
  // in the comparison with the copy.
  r.Points[1] = {3, 4};
  r.Extents[2] = {7, 8};
  const EntityRecord before = r;
  UpdateEntity(r);
  EXPECT_TRUE(r == before);
}

}  // namespace
}  // namespace derived_test
