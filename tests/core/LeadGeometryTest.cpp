// Straight and arc leads of profiles and shapes, in both quadrant codes.

#include <gtest/gtest.h>

#include "DerivedDataSupport.h"
#include "core/EntityUpdate.h"
#include "core/LeadGeometry.h"

namespace derived_test {
namespace {

class LeadGeometryTest : public DerivedDataTest {
 protected:
  // The line profile of the cases: (0, 0) to (100, 0) along +X.
  static EntityRecord BaseLine() { return Line(core::TypeLineProfile, 0, 0, 100, 0, 100, 0); }
};

// One straight lead and its expected line. A which of 1 selects the lead-in, 2 the lead-out; (x1,
// y1) to (x2, y2) is in order of travel, so a lead-in finishes at the joint and a lead-out begins
// there.
struct StraightCase {
  const char* what;
  std::int16_t which;
  float leadLength, leadAngle;
  float startTag;
  double x1, y1, x2, y2, length, angle;
};

// The lead-in reports its angle turned by 180, 270 becoming 90, because travel runs towards the
// joint, while the lead-out keeps its 90. With length 0 both ends fall on the joint, but the
// direction is still reported as 90.
const StraightCase kStraight[] = {
    {"lead-in of 5 at 270", 1, 5, 270, 0, 0, -5, 0, 0, 5, 90},
    {"lead-out of 5 at 90", 2, 5, 90, 0, 100, 0, 100, 5, 5, 90},
    {"a start tag of 10 moves the lead-in's joint point", 1, 5, 270, 10, 10, -5, 10, 0, 5, 90},
    {"a lead of length 0 stays at the joint point", 1, 0, 270, 0, 0, 0, 0, 0, 0, 90},
};

TEST_F(LeadGeometryTest, ProfileStraightLeads) {
  for (const StraightCase& c : kStraight) {
    EntityRecord r = BaseLine();
    // The start tag shortens the line from its start: 10 moves the lead-in's joint from (0, 0) to
    // (10, 0), and the far end moves with it to (10, -5).
    r.Params[3] = c.startTag;
    core::LeadBlock& lead = c.which == 1 ? r.LeadIn : r.LeadOut;
    lead.Kind = 1;
    lead.Length = c.leadLength;
    lead.Angle = c.leadAngle;
    double x1, y1, x2, y2, length, angle;
    core::ProfileLeadLine(c.which, r, x1, y1, x2, y2, length, angle);
    EXPECT_DOUBLE_EQ(x1, c.x1) << c.what;
    EXPECT_DOUBLE_EQ(y1, c.y1) << c.what;
    EXPECT_DOUBLE_EQ(x2, c.x2) << c.what;
    EXPECT_DOUBLE_EQ(y2, c.y2) << c.what;
    EXPECT_DOUBLE_EQ(length, c.length) << c.what;
    EXPECT_DOUBLE_EQ(angle, c.angle) << c.what;
  }
}

// One arc lead under a given quadrant code and mode. The size of kind gives the sweep, 2 for 90
// degrees and 3 for 180; its sign gives the side of travel.
struct ArcCase {
  const char* what;
  std::int16_t quadrant;
  std::int16_t mode;
  std::int16_t which;
  std::int16_t kind;
  double cx, cy, start, sweep, farX, farY;  // far: where the lead begins (in) or ends (out)
};

// First row traced: travel is +X, so the right-hand centre is (0, -5). The arc begins at 180
// degrees, the point (-5, -5), and sweeps -90 to 90 degrees, which is the joint (0, 0). Quadrant 0
// mirrors this to centre (0, 5) with sweep +90, unless mode is -1.
const ArcCase kArcs[] = {
    {"quarter lead-in +2, quadrant 1", 1, 0, 1, 2, 0, -5, 180, -90, -5, -5},
    {"quarter lead-in -2, quadrant 1", 1, 0, 1, -2, 0, 5, 180, 90, -5, 5},
    {"quarter lead-in +2, quadrant 0: sides exchanged", 0, 0, 1, 2, 0, 5, 180, 90, -5, 5},
    {"quarter lead-in -2, quadrant 0: sides exchanged", 0, 0, 1, -2, 0, -5, 180, -90, -5, -5},
    {"quarter lead-in +2, quadrant 0 while exporting: not exchanged", 0, -1, 1, 2, 0, -5, 180, -90, -5, -5},
    {"half lead-out +3, quadrant 1", 1, 0, 2, 3, 100, -5, 90, -180, 100, -10},
    {"half lead-out +3, quadrant 0", 0, 0, 2, 3, 100, 5, 270, 180, 100, 10},
    {"quarter lead-in +2, quadrant 2 keeps the sides", 2, 0, 1, 2, 0, -5, 180, -90, -5, -5},
};

TEST_F(LeadGeometryTest, ArcLeadsOfALineInBothQuadrants) {
  for (const ArcCase& c : kArcs) {
    // The quadrant is read from the shared Machine record and is not an argument, so it has to be
    // set before LeadArcGeometry is called.
    Machine.Quadrant = c.quadrant;
    EntityRecord r = BaseLine();
    core::LeadBlock& lead = c.which == 1 ? r.LeadIn : r.LeadOut;
    lead.Kind = c.kind;
    lead.Length = 5;
    double cx, cy, radius, start, sweep, x1, y1, x2, y2;
    core::LeadArcGeometry(c.mode, c.which, r, cx, cy, radius, start, sweep, x1, y1, x2, y2);
    EXPECT_DOUBLE_EQ(cx, c.cx) << c.what;
    EXPECT_DOUBLE_EQ(cy, c.cy) << c.what;
    EXPECT_DOUBLE_EQ(radius, 5) << c.what;
    EXPECT_DOUBLE_EQ(start, c.start) << c.what;
    EXPECT_DOUBLE_EQ(sweep, c.sweep) << c.what;
    // Whichever way the sides fall, the end at the joint must meet the line exactly: a lead-in
    // ends at (0, 0) and a lead-out begins at (100, 0). Only the far end varies with the case.
    if (c.which == 1) {
      EXPECT_DOUBLE_EQ(x1, c.farX) << c.what;
      EXPECT_DOUBLE_EQ(y1, c.farY) << c.what;
      EXPECT_DOUBLE_EQ(x2, 0) << c.what;
      EXPECT_DOUBLE_EQ(y2, 0) << c.what;
    } else {
      EXPECT_DOUBLE_EQ(x1, 100) << c.what;
      EXPECT_DOUBLE_EQ(y1, 0) << c.what;
      EXPECT_DOUBLE_EQ(x2, c.farX) << c.what;
      EXPECT_DOUBLE_EQ(y2, c.farY) << c.what;
    }
  }
}

TEST_F(LeadGeometryTest, StraightOrNoLeadGivesAnEmptyArc) {
  EntityRecord r = BaseLine();
  // Kind 1 is a straight lead, so its length of 5 must not turn into a radius: the arc collapses
  // onto the joint (100, 0) with radius and sweep 0.
  r.LeadOut.Kind = 1;
  r.LeadOut.Length = 5;
  double cx, cy, radius, start, sweep, x1, y1, x2, y2;
  core::LeadArcGeometry(0, 2, r, cx, cy, radius, start, sweep, x1, y1, x2, y2);
  EXPECT_DOUBLE_EQ(cx, 100);
  EXPECT_DOUBLE_EQ(cy, 0);
  EXPECT_DOUBLE_EQ(radius, 0);
  EXPECT_DOUBLE_EQ(sweep, 0);
  EXPECT_DOUBLE_EQ(x1, 100);
  EXPECT_DOUBLE_EQ(x2, 100);
}

TEST_F(LeadGeometryTest, ArcLeadOfAnArcProfileIsTangentToIt) {
  // Arc of radius 10 about the origin from 0 over +90: at its start (10, 0)
  // it travels towards +Y, at its end (0, 10) towards -X.
  EntityRecord r = Arc(core::TypeArcProfile, 0, 0, 10, 0, 90);
  r.LeadIn.Kind = 2;
  r.LeadIn.Length = 2;
  r.LeadOut.Kind = -2;
  r.LeadOut.Length = 2;
  core::UpdateEntity(r);
  double cx, cy, radius, start, sweep, x1, y1, x2, y2;
  core::LeadArcGeometry(0, 1, r, cx, cy, radius, start, sweep, x1, y1, x2, y2);
  // Right of +Y travel is +X, so the centre is 2 beyond the joint (10, 0). The joint lies at 180
  // degrees on the lead circle, and a quarter turn back from it gives the start (12, -2).
  EXPECT_DOUBLE_EQ(cx, 12);  // right of travel
  EXPECT_DOUBLE_EQ(cy, 0);
  EXPECT_DOUBLE_EQ(x1, 12);
  EXPECT_DOUBLE_EQ(y1, -2);
  core::LeadArcGeometry(0, 2, r, cx, cy, radius, start, sweep, x1, y1, x2, y2);
  // Left of -X travel is -Y, so the centre is 2 below the joint (0, 10). From 90 degrees a sweep
  // of +90 ends at 180 degrees, the point (-2, 8).
  EXPECT_DOUBLE_EQ(cx, 0);  // left of travel
  EXPECT_DOUBLE_EQ(cy, 8);
  EXPECT_DOUBLE_EQ(sweep, 90);
  EXPECT_DOUBLE_EQ(x2, -2);
  EXPECT_DOUBLE_EQ(y2, 8);
}

TEST_F(LeadGeometryTest, ShapeStartPointsAndStraightLeads) {
  EntityRecord circle = Arc(core::TypeCircle, 0, 0, 10, 90, 360);
  double x, y;
  // A circle starts at its start angle, here 90 degrees on radius 10, which gives (0, 10).
  core::ShapeStartPoint(circle, x, y);
  EXPECT_DOUBLE_EQ(x, 0);
  EXPECT_DOUBLE_EQ(y, 10);

  EntityRecord rect = Cleared(core::TypeRectangle);
  rect.Params[1] = 40;
  rect.Params[2] = 20;
  // A rectangle of 40 by 20 about the origin starts at the middle of its right side, half the
  // width from the centre.
  core::ShapeStartPoint(rect, x, y);
  EXPECT_DOUBLE_EQ(x, 20);
  EXPECT_DOUBLE_EQ(y, 0);

  rect.LeadOut.Kind = 1;
  rect.LeadOut.Length = 5;
  rect.LeadOut.Angle = 0;
  double x1, y1, x2, y2, length, angle;
  core::ShapeLeadLine(2, rect, x1, y1, x2, y2, length, angle);
  EXPECT_DOUBLE_EQ(x1, 20);
  EXPECT_DOUBLE_EQ(y1, 0);
  EXPECT_DOUBLE_EQ(x2, 25);
  EXPECT_DOUBLE_EQ(y2, 0);
  EXPECT_DOUBLE_EQ(length, 5);
  EXPECT_DOUBLE_EQ(angle, 0);

  rect.LeadIn.Kind = 1;
  rect.LeadIn.Length = 5;
  rect.LeadIn.Angle = 180;
  // The angle 180 points from the start point (20, 0) to the far end (15, 0); the lead is then
  // travelled back from there.
  core::ShapeLeadLine(1, rect, x1, y1, x2, y2, length, angle);
  EXPECT_DOUBLE_EQ(x1, 15);
  EXPECT_DOUBLE_EQ(x2, 20);
  EXPECT_DOUBLE_EQ(angle, 0);  // direction of travel, from the far end to the outline
}

TEST_F(LeadGeometryTest, DShapeStartPoints) {
  // Single-D of radius 10 and height 16: the flat at y = 6 ends at x = 8.
  EntityRecord d = Cleared(core::TypeSingleD);
  d.Params[1] = 10;
  d.Params[2] = 16;
  double x, y;
  // The flat lies at height minus radius, 16 - 10 = 6, and meets the circle at the square root of
  // 100 - 36, which is 8.
  core::ShapeStartPoint(d, x, y);
  EXPECT_NEAR(x, 8, 1e-9);
  EXPECT_NEAR(y, 6, 1e-9);
  // Double-D of radius 10 and width 12 across the flats: the lower flat at
  // y = -6 ends at x = 8; turned by 90 it lies at (6, 8).
  EntityRecord dd = Cleared(core::TypeDoubleD);
  dd.Params[1] = 10;
  dd.Params[2] = 12;
  core::ShapeStartPoint(dd, x, y);
  EXPECT_NEAR(x, 8, 1e-9);
  EXPECT_NEAR(y, -6, 1e-9);
  dd.Params[10] = 90;
  core::ShapeStartPoint(dd, x, y);
  // Turning (8, -6) by 90 degrees swaps the coordinates and changes a sign, giving (6, 8). The
  // looser tolerance leaves room for rounding in the rotation.
  EXPECT_NEAR(x, 6, 1e-6);
  EXPECT_NEAR(y, 8, 1e-6);
}

TEST_F(LeadGeometryTest, ArcLeadWidensTheBoxesThroughItsDegreeWalk) {
  // Lead-in +2 of radius 5 on the line: the arc about (0, -5) from 180 over
  // -90 passes through 180, 179, ..., 90 degrees.
  EntityRecord r = BaseLine();
  r.LeadIn.Kind = 2;
  r.LeadIn.Length = 5;
  core::UpdateEntity(r);
  ExpectPoint(r.Points[5], -5, -5, 0, "lead-in start");
  ExpectBox(r.Extents, -5, -5, 100, 0, 1e-6, "Extents");
  // The lead's far end at x = -5 pushes the tool box out to the left, while its y of -5 stays
  // inside the box: a fifth of the length 100 is 20, so it already spans -10 to 10.
  EXPECT_FLOAT_EQ(r.ToolExtents[1].X, -5);
  EXPECT_FLOAT_EQ(r.ToolExtents[1].Y, -10);  // the minimum box already reached -10
}

TEST_F(LeadGeometryTest, HalfLeadOutWidensTheBoxesPastItsEnds) {
  // Half lead-out +3 of radius 5 about (100, -5) from 90 over -180 reaches
  // x = 105 at 0 degrees and ends at (100, -10).
  EntityRecord r = BaseLine();
  r.LeadOut.Kind = 3;
  r.LeadOut.Length = 5;
  core::UpdateEntity(r);
  ExpectPoint(r.Points[6], 100, -10, 0, "lead-out end");
  // Both ends of the lead lie at x = 100, so a box built from the ends alone would stop there. The
  // 105 comes from points along the arc.
  ExpectBox(r.Extents, 0, -10, 105, 0, 1e-6, "Extents");
}

TEST_F(LeadGeometryTest, NoLeadLeavesBoxesAndEnds) {
  EntityRecord withLead = BaseLine();
  // Kind alone decides whether there is a lead. A length and an angle left in the block with kind
  // 0 must not move the end points or widen either box.
  withLead.LeadIn.Kind = 0;
  withLead.LeadIn.Length = 5;
  withLead.LeadIn.Angle = 270;
  EntityRecord without = BaseLine();
  core::UpdateEntity(withLead);
  core::UpdateEntity(without);
  EXPECT_TRUE(withLead.Points[5] == without.Points[5]);
  EXPECT_TRUE(withLead.Points[6] == without.Points[6]);
  EXPECT_TRUE(withLead.Extents == without.Extents);
  EXPECT_TRUE(withLead.ToolExtents == without.ToolExtents);
}

}  // namespace
}  // namespace derived_test
