// Reversing lines, arcs, grid patterns and rectangles.

#include <gtest/gtest.h>

#include "DerivedDataSupport.h"
#include "core/EntityUpdate.h"
#include "core/Reverse.h"

namespace derived_test {
namespace {

using core::UpdateEntity;

class ReverseTest : public DerivedDataTest {
 protected:
  // The line profile of the cases: (0, 0) to (100, 0), inside compensation,
  // a quarter-arc lead-in of kind -2 and no lead-out.
  static EntityRecord LeadLine() {
    EntityRecord r = Line(core::TypeLineProfile, 0, 0, 100, 0, 100, 0);
    r.CompSide = -1;
    r.LeadIn.Kind = -2;
    r.LeadIn.Length = 5;
    // The derived points are filled before the record is handed out, so a test can compare it
    // whole with what two reversals give.
    UpdateEntity(r);
    return r;
  }
};

// The lead-in moves to the other end and, being an arc of kind -2, changes sign to 2, because the
// same curve is now run backwards. CompSide goes from -1 to 1 for a like reason: the side of the
// material that was on one hand of the travel is now on the other. LeadIn.Kind ends at 0 because
// the line had no lead-out to hand over.
TEST_F(ReverseTest, LineProfileRunsTheOtherWay) {
  EntityRecord r = LeadLine();
  const core::LeadBlock lead = r.LeadIn;
  core::ReverseLineEntity(r);
  ExpectPoint(r.Points[1], 100, 0, 0, "start");
  ExpectPoint(r.Points[3], 0, 0, 0, "end");
  EXPECT_EQ(r.Params[10], 180.0f);
  EXPECT_EQ(r.CompSide, 1);
  EXPECT_EQ(r.LeadOut.Kind, 2);
  EXPECT_EQ(r.LeadOut.Length, lead.Length);
  EXPECT_EQ(r.LeadIn.Kind, 0);
}

TEST_F(ReverseTest, StraightLeadKeepsItsKindAndChangesEnd) {
  EntityRecord r = Line(core::TypeLineProfile, 0, 0, 100, 0, 100, 0);
  r.LeadIn.Kind = 1;
  r.LeadIn.Length = 5;
  // The angle of a straight lead is absolute, so reversing keeps 270 as it is. Kind 1 keeps its
  // sign too, unlike the arc kind -2.
  r.LeadIn.Angle = 270;
  r.Params[3] = 2;  // start tag
  UpdateEntity(r);
  core::ReverseLineEntity(r);
  EXPECT_EQ(r.LeadOut.Kind, 1);
  EXPECT_EQ(r.LeadOut.Angle, 270.0f);
  EXPECT_EQ(r.LeadIn.Kind, 0);
  EXPECT_EQ(r.Params[4], 2.0f) << "the start tag is now the end tag";
  EXPECT_EQ(r.Params[3], 0.0f);
  // The lead now leaves the cut end, which is 2 before the new end (0, 0).
  ExpectPoint(r.Points[6], 2, -5, 1e-6, "lead-out end");
}

// Both records are compared whole, so a field that the two reversals change and do not put back
// fails here.
TEST_F(ReverseTest, LineTwiceGivesTheSameRecord) {
  const EntityRecord original = LeadLine();
  EntityRecord r = original;
  core::ReverseLineEntity(r);
  core::ReverseLineEntity(r);
  EXPECT_TRUE(r == original);
}

TEST_F(ReverseTest, PunchedLineTwiceGivesTheSameRecord) {
  EntityRecord original = Line(core::TypeLineProfile, 0, 0, 95, 0, 95, 0);
  // With end compensation -1 the 10 wide punch stays within the 95 long line, so its centres run
  // from 5 to 90. That span of 85 takes 10 hits with 9 gaps. Reversed, the line starts at 95 and
  // the first hit lies half a tool in, at 90.
  SetTool(original.Tool, "B", 10, 10);
  original.EndComp = -1;
  UpdateEntity(original);
  EntityRecord r = original;
  core::ReverseLineEntity(r);
  EXPECT_EQ(r.IntParams[1], 10);
  ExpectPoint(r.Points[5], 90, 0, 1e-5, "first hit");
  core::ReverseLineEntity(r);
  EXPECT_TRUE(r == original);
}

TEST_F(ReverseTest, LinePatternAndMoveTwice) {
  EntityRecord pattern = Cleared(core::TypeLinePattern);
  pattern.Points[5] = {0, 0};
  pattern.Points[6] = {50, 0};
  // Eleven punches leave ten gaps of 5, which fill the 50 between Points[5] and Points[6]. The
  // values have to agree, or the update could alter the pattern before it is reversed.
  pattern.Params[2] = 5;
  pattern.IntParams[1] = 11;
  UpdateEntity(pattern);
  EntityRecord r = pattern;
  core::ReverseLineEntity(r);
  ExpectPoint(r.Points[5], 50, 0, 0, "first punch");
  EXPECT_EQ(r.Params[10], 180.0f);
  core::ReverseLineEntity(r);
  EXPECT_TRUE(r == pattern);

  EntityRecord move = Line(core::TypeMove, 0, 0, 10, 10, 14.1421f, 45);
  UpdateEntity(move);
  r = move;
  core::ReverseLineEntity(r);
  core::ReverseLineEntity(r);
  EXPECT_TRUE(r == move);
}

// The new start is the old end, start plus sweep brought back below 360: 300 + 90 = 390 becomes
// 30. The sweep changes sign. On an auto-index station the tool keeps its angle relative to the
// start, so 45 - 30 = 15 gives 120 + 15 = 135. On a fixed station the index angle is set to the
// new start, 120.
struct ArcReverseCase {
  const char* what;
  float start, sweep;
  std::int16_t stationType;  // 0: untooled
  float indexAngle;
  float startAfter, sweepAfter, indexAfter;
};

const ArcReverseCase kArcs[] = {
    {"start 30, sweep 90", 30, 90, 0, 0, 120, -90, 0},
    {"start 300, sweep 90", 300, 90, 0, 0, 30, -90, 0},
    {"auto-index tool at 45 on start 30 (rel 15)", 30, 90, 20, 45, 120, -90, 135},
    {"fixed station: the index angle becomes the new start", 30, 90, 10, 45, 120, -90, 120},
};

TEST_F(ReverseTest, ArcStartSweepAndIndexAngle) {
  for (const ArcReverseCase& c : kArcs) {
    EntityRecord r = Arc(core::TypeArcProfile, 0, 0, 20, c.start, c.sweep);
    if (c.stationType != 0) SetTool(r.Tool, "B", 5, 5, 0, 0, c.stationType, 0, c.indexAngle);
    r.Params[12] = 10;
    UpdateEntity(r);
    core::ReverseArcEntity(r);
    EXPECT_FLOAT_EQ(r.Params[10], c.startAfter) << c.what;
    EXPECT_FLOAT_EQ(r.Params[11], c.sweepAfter) << c.what;
    // Only the sign of the pitch is checked, not its size.
    EXPECT_LT(r.Params[12], 0) << c.what << ": angular pitch negated";
    if (c.stationType != 0) EXPECT_FLOAT_EQ(r.Tool.IndexAngle, c.indexAfter) << c.what;
  }
}

// Angles, tags and leads must come back exactly, while the index angle and the computed points may
// differ by 1e-4. That is why the fields are compared one by one and not with a single record
// comparison.
TEST_F(ReverseTest, ArcTwiceGivesTheSameRecord) {
  struct Case {
    const char* what;
    std::int16_t stationType;
  };
  for (const Case& c : {Case{"untooled with tags and leads", 0}, Case{"nibbled on an auto-index station", 20}}) {
    EntityRecord original = Arc(core::TypeArcProfile, 0, 0, 20, 30, 90);
    // The two tags differ, as do the two leads below, so a swap that copies one end over the other
    // shows up after the second reversal.
    original.Params[8] = 2;
    original.Params[9] = 3;
    if (c.stationType != 0) {
      SetTool(original.Tool, "B", 5, 5, 0, 0, c.stationType, 0, 45);
      original.CompSide = -1;
      original.IntParams[2] = -1;
    } else {
      original.LeadIn.Kind = 2;
      original.LeadIn.Length = 3;
      original.LeadOut.Kind = 1;
      original.LeadOut.Length = 4;
      original.LeadOut.Angle = 10;
    }
    UpdateEntity(original);
    EntityRecord r = original;
    core::ReverseArcEntity(r);
    // Without this check a reversal that does nothing would pass the round trip.
    EXPECT_FALSE(r == original) << c.what;
    core::ReverseArcEntity(r);
    EXPECT_EQ(r.Params[10], original.Params[10]) << c.what;
    EXPECT_EQ(r.Params[11], original.Params[11]) << c.what;
    EXPECT_EQ(r.Params[8], original.Params[8]) << c.what;
    EXPECT_EQ(r.Params[9], original.Params[9]) << c.what;
    EXPECT_TRUE(r.LeadIn == original.LeadIn) << c.what;
    EXPECT_TRUE(r.LeadOut == original.LeadOut) << c.what;
    EXPECT_NEAR(r.Tool.IndexAngle, original.Tool.IndexAngle, 1e-4) << c.what;
    EXPECT_NEAR(r.Points[5].X, original.Points[5].X, 1e-4) << c.what;
    EXPECT_NEAR(r.Points[5].Y, original.Points[5].Y, 1e-4) << c.what;
    EXPECT_NEAR(r.Points[6].X, original.Points[6].X, 1e-4) << c.what;
    EXPECT_NEAR(r.Points[6].Y, original.Points[6].Y, 1e-4) << c.what;
  }
}

TEST_F(ReverseTest, NearVerticalAngles) {
  struct Case {
    double angle;
    bool near;
  };
  // The band reaches 10.5 degrees to either side of 90 with both limits included: 79.5 and 100.5
  // are near, 79.4 and 100.6 are not. The direction 270 has a band as well, and -90 counts as 270.
  const Case cases[] = {{79.5, true},  {100.5, true}, {100.6, false}, {79.4, false}, {90, true},
                        {260, true},   {280.4, true}, {-90, true},    {0, false},    {180, false}};
  for (const Case& c : cases) EXPECT_EQ(core::IsNearVertical(c.angle), c.near) << c.angle;
}

// The pattern must keep its holes, so the first hole moves to the far side and the size and pitch
// of that direction change sign. At angle 0 in X, 10 + 100 gives a first X of 110. At angle 90 the
// grid's own Y points along negative X, so reversing in X moves the start by 50 to 10 - 50 = -40
// and negates Params[3] and Params[4] instead.
TEST_F(ReverseTest, GridPatternInXAndInY) {
  struct Case {
    const char* what;
    float angle;
    std::int16_t axis;
    float firstX, firstY;
    float p1, p2, p3, p4;
  };
  const Case cases[] = {
      {"angle 0, in X", 0, 1, 110, 10, -100, -20, 50, 10},
      {"angle 0, in Y", 0, 2, 10, 60, 100, 20, -50, -10},
      {"angle 90, in X reverses the grid's own Y direction", 90, 1, -40, 10, 100, 20, -50, -10},
      {"angle 90, in Y reverses the grid's own X direction", 90, 2, 10, 110, -100, -20, 50, 10},
  };
  for (const Case& c : cases) {
    EntityRecord r = Cleared(core::TypeGridPattern);
    r.Points[1] = {10, 10};
    r.Params[1] = 100;
    r.Params[2] = 20;
    r.Params[3] = 50;
    r.Params[4] = 10;
    r.Params[10] = c.angle;
    // Six holes each way agree with the sizes: 5 gaps of 20 make 100 and 5 gaps of 10 make 50.
    r.IntParams[1] = 6;
    r.IntParams[2] = 6;
    core::ReverseGridPattern(r, c.axis);
    ExpectPoint(r.Points[1], c.firstX, c.firstY, 1e-5, c.what);
    EXPECT_EQ(r.Params[1], c.p1) << c.what;
    EXPECT_EQ(r.Params[2], c.p2) << c.what;
    EXPECT_EQ(r.Params[3], c.p3) << c.what;
    EXPECT_EQ(r.Params[4], c.p4) << c.what;
  }
}

TEST_F(ReverseTest, RectangleInXAndInY) {
  struct Case {
    float angle;
    std::int16_t axis;
    float sx, sy;
  };
  // The centre is fixed, so a reversal shows only as the sign of one size. At angle 90 the
  // rectangle's own axes are exchanged, and axis 1 negates the Y size.
  const Case cases[] = {{0, 1, -40, 20}, {0, 2, 40, -20}, {90, 1, 40, -20}, {90, 2, -40, 20}};
  for (const Case& c : cases) {
    EntityRecord r = Cleared(core::TypeRectangle);
    r.Points[4] = {50, 50};
    r.Params[1] = 40;
    r.Params[2] = 20;
    r.Params[10] = c.angle;
    core::ReverseRectangle(r, c.axis);
    EXPECT_EQ(r.Params[1], c.sx);
    EXPECT_EQ(r.Params[2], c.sy);
    ExpectPoint(r.Points[4], 50, 50, 0, "the centre stays");
  }
}

// The leads lie along the rectangle's angle, 30, or its opposite, 210. Changing either the sign of
// the X size or the side swaps the two. Inside, the length is limited to half the X size, 40 / 2 =
// 20; outside, the full 30 stays.
TEST_F(ReverseTest, ProfileCutRectangleLeads) {
  struct Case {
    const char* what;
    float sxBefore;
    std::int16_t compSide;
    float lengthAfter, angleAfter;
  };
  // Rectangle angle 30, lead-in and lead-out of length 30.
  const Case cases[] = {
      {"inside, size X 40 after reversing: capped at 20, towards the centre", -40, -1, 20, 210},
      {"inside, size X -40 after reversing", 40, -1, 20, 30},
      {"outside, size X 40 after reversing: away from the centre", -40, 1, 30, 30},
      {"outside, size X -40 after reversing", 40, 1, 30, 210},
  };
  for (const Case& c : cases) {
    EntityRecord r = Cleared(core::TypeRectangle);
    r.Params[1] = c.sxBefore;
    r.Params[2] = 20;
    r.Params[10] = 30;
    r.CompSide = c.compSide;
    SetTool(r.Tool, "P", 0, 0, 0, 0, /*stationType=*/1);
    r.LeadIn.Kind = 1;
    r.LeadIn.Length = 30;
    r.LeadOut = r.LeadIn;
    core::ReverseRectangle(r, 1);
    EXPECT_EQ(r.LeadIn.Length, c.lengthAfter) << c.what;
    EXPECT_FLOAT_EQ(r.LeadIn.Angle, c.angleAfter) << c.what;
    EXPECT_EQ(r.LeadOut.Length, c.lengthAfter) << c.what;
    EXPECT_FLOAT_EQ(r.LeadOut.Angle, c.angleAfter) << c.what;
    // CompSide stays as it was, unlike that of a reversed line, since inside and outside of a
    // closed shape do not depend on the direction of the cut.
    EXPECT_EQ(r.CompSide, c.compSide) << c.what;
  }
}

TEST_F(ReverseTest, RectangleTwiceGivesTheSameRecord) {
  EntityRecord original = Cleared(core::TypeRectangle);
  original.Points[4] = {50, 50};
  original.Params[1] = 40;
  original.Params[2] = 20;
  original.Params[10] = 30;
  UpdateEntity(original);
  for (std::int16_t axis : {1, 2}) {
    EntityRecord r = original;
    core::ReverseRectangle(r, axis);
    // The test itself calls no update after reversing, so this also shows that ReverseRectangle
    // refreshes the derived corner.
    EXPECT_FALSE(r.Points[1] == original.Points[1]) << "the start corner moves";
    core::ReverseRectangle(r, axis);
    EXPECT_TRUE(r == original) << "axis " << axis;
  }
}

}  // namespace
}  // namespace derived_test
