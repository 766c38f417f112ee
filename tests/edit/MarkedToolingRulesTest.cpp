// The windowless rules of the tooling commands on marked entities: the
// forced tool's fit by type and letter, the round tool's pitch, the checks
// of an applied tooling with the size a shape takes, and the likeness and
// transfer of the like entities, as tables of records.
#include <gtest/gtest.h>

#include <string>

#include "SplitTestSupport.h"
#include "core/Settings.h"
#include "edit/MarkedTooling.h"
#include "workfiles/SessionState.h"

namespace {

using splittest::ArcProfile;
using splittest::Blank;
using splittest::LineProfile;
using splittest::Shape;
using splittest::Tool;

// The block comes in by value, so a tool can be turned for one row without changing the tool it
// was made from.
core::ToolingBlock Angled(core::ToolingBlock t, float angle) {
  t.ToolAngle = angle;
  return t;
}

// Sizes[4] is the corner radius, used below by the cruciform tool and the rad-rect tool.
core::ToolingBlock WithCorner(core::ToolingBlock t, float corner) {
  t.Sizes[4] = corner;
  return t;
}

// The points always run along X; the angle is written straight into Params[10]. A line "at 135"
// therefore differs from one at 0 in its stored angle alone, which is what the fit and likeness
// rules are tested on.
core::EntityRecord Line(float length, float angle, std::int16_t side = 0) {
  core::EntityRecord r = LineProfile(0, 0, length, 0);
  r.Params[10] = angle;
  r.CompSide = side;
  return r;
}

// A negative sweep runs clockwise. The side is 1 for outside, -1 for inside and 0 for no
// compensation.
core::EntityRecord Arc(float radius, float start, float sweep, std::int16_t side) {
  core::EntityRecord r = ArcProfile(0, 0, radius, start, sweep);
  r.CompSide = side;
  return r;
}

// An increment of 0 means a quarter of the tool's diameter. The value is then held to at most 4
// and two thirds of the diameter and at least 0.1, next to the material's maximum, and last raised
// to the sheet thickness. The order matters: with maximum 3 and thickness 3.5 the result is 3.5,
// above the maximum.
TEST(ForcedPitch, BoundsInOrderAndNoMaximumWithoutOne) {
  struct Row {
    double increment;
    float maxPitch, thickness, diameter, pitch;
  } rows[] = {
      {0, 10, 0, 20, 4},      // a quarter of 20 is 5, at most 4
      {0, 3, 0, 20, 3},       // then the material's maximum
      {0, 3, 3.5f, 20, 3.5f}, // the sheet thickness wins last
      {0, 0, 0, 20, 4},       // no maximum: no bound of 0
      {2.5, 10, 0, 3, 2},     // at most two thirds of the diameter
      {0.01, 10, 0, 10, 0.1f},
      {0, 0, 0, 0, 0},        // a tool without a size has no pitch
      {0, 3, 1, 2, 1},        // 0.5 raised to the sheet thickness
      {0, 3, 1.5f, 20, 3},    // 5 lowered to 4, then to 3
      {0, -2, 0, 20, 4},      // a negative maximum is no bound either
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.diameter);
    // Material is shared by all tests, so every row writes all three settings and takes nothing
    // over from the row before.
    Material.DefaultNibbleIncrement = r.increment;
    Material.MaxNibblePitch = r.maxPitch;
    Material.SheetThickness = r.thickness;
    EXPECT_FLOAT_EQ(ForcedPitch(Tool("A", r.diameter, r.diameter)), r.pitch);
  }
  // A square tool gets no pitch from this rule, whatever its size.
  EXPECT_EQ(ForcedPitch(Tool("B", 10, 10)), 0.0f);
}

TEST(ForceFit, ByTypeLetterStationAndAngle) {
  // A square looks the same after every 90 degrees. Set at 45 it fits a line at 135, since 135 -
  // 90 = 45, but not lines at 0 or 90.
  const core::ToolingBlock square45 = Angled(Tool("B", 10, 10), 45);
  // Station 20 can index, so the tool is turned to the line instead of having to match it: a line
  // at 17 gives an index angle of 17.
  const core::ToolingBlock squareAuto = Tool("B", 10, 10, 20);
  // An obround repeats only after 180 degrees, so at 0 it fits a line at 180 and is refused at 90.
  const core::ToolingBlock obround = Tool("F", 20, 10);
  // Tool and shape both stand at 30 degrees. That fits the single-D as a hole, while the same tool
  // is refused on its outside.
  const core::ToolingBlock gAt30 = Angled(Tool("G", 20, 15), 30);
  struct Row {
    const char* name;
    core::EntityRecord entity;
    core::ToolingBlock tool;
    bool fits;
    int endComp;
    float indexAngle;
  } rows[] = {
      {"square on a line at 135", Line(50, 135), square45, true, -1, 0},
      {"square on a line at 0", Line(50, 0), square45, false, 0, 0},
      {"square on a line at 90", Line(50, 90), square45, false, 0, 0},
      {"indexing square on a line at 17", Line(50, 17), squareAuto, true, -1, 17},
      {"obround at 0 on a line at 180", Line(50, 180), obround, true, -1, 0},
      {"obround at 0 on a line at 90", Line(50, 90), obround, false, 0, 0},
      {"profile head on a line", Line(50, 33), Tool("P", 0, 0, 1), true, 0, 0},
      {"single-D tool on an inside single-D", Shape(core::TypeSingleD, "Single-D", 0, 0, 10, 15, 0, 30, -1), gAt30,
       true, 0, 0},
      {"single-D tool on an outside single-D", Shape(core::TypeSingleD, "Single-D", 0, 0, 10, 15, 0, 30, 1), gAt30,
       false, 0, 0},
      {"round tool too big for a single-D's inside", Shape(core::TypeSingleD, "Single-D", 0, 0, 10, 15, 0, 0, -1),
       Tool("A", 8, 8), false, 0, 0},
      {"custom shape", Blank(core::TypeCustomShape, "Custom"), Tool("A", 5, 5), false, 0, 0},
      {"punch takes any tool", Blank(core::TypePunch, "Punch"), obround, true, 0, 0},
  };
  for (Row& r : rows) {
    SCOPED_TRACE(r.name);
    r.entity.Params[3] = 7;  // a start tag that a fitting tool clears
    EXPECT_EQ(FitForcedTool(r.entity, r.tool, ForcedPitch(r.tool)), r.fits);
    // The columns behind a refusal are fillers; nothing is asked of the entity a refused tool
    // leaves behind.
    if (!r.fits) continue;
    EXPECT_TRUE(r.entity.Tool.Letter == r.tool.Letter.Str());
    // End compensation and the start tag are looked at on lines alone. The square and obround
    // tools give -1, the profile head 0.
    if (r.entity.Type == core::TypeLineProfile) {
      EXPECT_EQ(r.entity.EndComp, r.endComp);
      EXPECT_EQ(r.entity.Params[3], 0.0f);
    }
    EXPECT_FLOAT_EQ(r.entity.Tool.IndexAngle, r.indexAngle);
  }
}

// The hits are spread over the path of the tool's centre. For radius 20 outside with a tool of 10
// that path has radius 25, so 90 degrees are 39.27 long; at pitch 2 this rounds to 20 steps, which
// makes 21 hits of -90 / 20 = -4.5 degrees.
TEST(ForceFit, RoundAndCruciformToolsOnArcs) {
  Material.DefaultNibbleIncrement = 0;
  Material.MaxNibblePitch = 0;
  Material.SheetThickness = 0;
  struct Row {
    const char* name;
    core::EntityRecord arc;
    // The cruciform rows make one hit with the tool's inner corner. They need a tool corner equal
    // to the arc's radius, here 6, and an outside quarter; an inside arc or a half circle is
    // refused.
    core::ToolingBlock tool;
    // The given pitch is a target. Radius 50 without a side is 78.54 long over 90 degrees; at
    // pitch 3 that rounds to 26 steps, so 27 hits. 90 / 26 = 3.4615 is then rounded to three
    // decimals, 3.462.
    float pitch;
    bool fits;
    int hits;
    float angularPitch;
  } rows[] = {
      {"inside arc as wide as the tool", Arc(5, 0, 90, -1), Tool("A", 10, 10), 2, true, 1, 0},
      {"inside arc narrower than the tool", Arc(5, 0, 90, -1), Tool("A", 12, 12), 2, false, 0, 0},
      {"outside arc clockwise", Arc(20, 0, -90, 1), Tool("A", 10, 10), 2, true, 21, -4.5f},
      {"no pitch", Arc(20, 0, -90, 1), Tool("A", 10, 10), 0, false, 0, 0},
      {"cruciform on an outside quarter", Arc(6, 90, 90, 1), WithCorner(Tool("M", 20, 20), 6), 0, true, 1, 0},
      {"cruciform on an inside quarter", Arc(6, 90, 90, -1), WithCorner(Tool("M", 20, 20), 6), 0, false, 0, 0},
      {"cruciform on a half circle", Arc(6, 90, 180, 1), WithCorner(Tool("M", 20, 20), 6), 0, false, 0, 0},
      {"r 50, sweep 90, pitch 3", Arc(50, 0, 90, 0), Tool("A", 20, 20), 3, true, 27, 3.462f},
      {"r 50, sweep -90, pitch 3", Arc(50, 0, -90, 0), Tool("A", 20, 20), 3, true, 27, -3.462f},
      // 32767 hits fill the 16-bit count; one more does not fit.
      {"32767 hits", Arc(32766 * 0.1f * 360 / 6.28318530717958f / 360, 0, 360, 0), Tool("A", 0.2f, 0.2f), 0.1f,
       true, 32767, 0.011f},
      {"more hits than the count holds", Arc(1000, 0, 360, 0), Tool("A", 0.2f, 0.2f), 0.1f, false, 0, 0},
  };
  for (Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(FitForcedTool(r.arc, r.tool, r.pitch), r.fits);
    if (!r.fits) continue;
    EXPECT_EQ(r.arc.IntParams[1], r.hits);
    // The angular pitch carries the sign of the sweep, so a clockwise arc has a negative one.
    EXPECT_FLOAT_EQ(r.arc.Params[12], r.angularPitch);
    EXPECT_EQ(r.arc.EndComp, 0);
  }
}

TEST(ForceFit, RectanglesPunchedToScrapOnlyAtTheirAngle) {
  core::EntityRecord r = Shape(core::TypeRectangle, "Rectangle", 0, 0, 20, 30, 0, 90, -1);
  ASSERT_TRUE(FitForcedTool(r, Tool("D", 20, 30), 0));
  // IntParams[1] at -1 stands for punched to scrap: the tool is as large as the hole and removes
  // it whole.
  EXPECT_EQ(r.IntParams[1], -1);
  core::EntityRecord turned = Shape(core::TypeRectangle, "Rectangle", 0, 0, 20, 30, 0, 45, -1);
  // The same tool and sizes are refused once the rectangle stands at 45 degrees, where the sides
  // no longer run along the tool's.
  EXPECT_FALSE(FitForcedTool(turned, Tool("D", 20, 30), 0));
  core::EntityRecord radRect = Shape(core::TypeRadRect, "Rad-Rect", 0, 0, 20, 30, 2, 0, -1);
  ASSERT_TRUE(FitForcedTool(radRect, Tool("A", 6, 6), 1.5f));
  EXPECT_FLOAT_EQ(radRect.Params[3], 3);  // the corner takes the tool's radius
  // The pitch handed in is stored with the entity as it came.
  EXPECT_FLOAT_EQ(radRect.Params[4], 1.5f);
}

TEST(AppliedTooling, ChecksAndSizeAdoptionByType) {
  // With a tolerance of 0.1 a round tool of 10.05 matches a circle of diameter 10, and the inside
  // circle takes its radius, 5.025. The outside circle accepts the tool but keeps 5, as its size
  // is not made by a single hit.
  Tolerances.MatchTolerance = 0.1;
  struct Row {
    const char* name;
    core::EntityRecord entity;
    core::ToolingBlock tool;
    bool ok;
    // Param names the entry of Params that is checked. For the rad-rect with the tool at 90
    // degrees, the tool's sizes 32 and 21 change places, so Params[1] becomes 21.
    int param;
    float value;
  } rows[] = {
      {"circle takes a slightly larger round tool", Shape(core::TypeCircle, "Circle", 0, 0, 5, 0, 0, 0, 0),
       Tool("A", 10.05f, 10.05f), true, 1, 5.025f},
      {"outside circle keeps its size", Shape(core::TypeCircle, "Circle", 0, 0, 5, 0, 0, 0, 1),
       Tool("A", 10.05f, 10.05f), true, 1, 5},
      {"round tool whose library holds no second size", Shape(core::TypeCircle, "Circle", 0, 0, 5, 0, 0, 0, 0),
       Tool("A", 10, 0), true, 1, 5},
      {"single-D takes the tool's diameter", Shape(core::TypeSingleD, "Single-D", 0, 0, 10, 15, 0, 0, -1),
       Tool("G", 21, 16), true, 2, 16},
      {"obround takes a longer obround tool", Shape(core::TypeObround, "Obround", 0, 0, 30, 10, 0, 0, 0),
       Tool("F", 30.05f, 10), true, 1, 30.05f},
      {"rad-rect takes a round tool's radius", Shape(core::TypeRadRect, "Rad-Rect", 0, 0, 20, 30, 2, 0, -1),
       Tool("A", 6, 6), true, 3, 3},
      {"rad-rect tool across it", Shape(core::TypeRadRect, "Rad-Rect", 0, 0, 20, 30, 2, 0, -1),
       WithCorner(Angled(Tool("E", 32, 21), 90), 4), true, 1, 21},
      {"custom shape needs associative tooling", Blank(core::TypeCustomShape, "Custom"), Tool("A", 5, 5), false,
       1, 0},
      {"line with a negative nibble increment", Line(50, 0), Tool("A", 5, 5), false, 1, 50},
  };
  // Index 8 is the line in the last row. A row put in front of it moves it, and this index has to
  // move along.
  rows[8].entity.Params[2] = -1;
  for (Row& r : rows) {
    SCOPED_TRACE(r.name);
    r.entity.Tool = r.tool;
    core::EntityRecord punch;
    EXPECT_EQ(AcceptAppliedTooling(r.entity, punch, true), r.ok);
    EXPECT_FLOAT_EQ(r.entity.Params[r.param], r.value);
    // Type 0 means that no punch was made. A pierce punch comes with the profile head alone, and
    // no row here uses one.
    EXPECT_EQ(punch.Type, 0);
  }
  // A type without a dialog is taken as it is.
  core::EntityRecord dwell = Blank(core::TypeDwell, "Dwell");
  core::EntityRecord punch;
  // A dwell is accepted here, whereas the transfer to like entities at the end of this file
  // refuses one.
  EXPECT_TRUE(AcceptAppliedTooling(dwell, punch, false));
}

TEST(AppliedTooling, ProfileHeadLeadsAndPiercePunch) {
  const core::ToolingBlock pierce = Tool("A", 3, 3);
  struct Row {
    const char* name;
    core::EntityRecord entity;
    std::int16_t leadKind;
    float leadLength, leadAngle;
    bool punch;
    float punchX, punchY;
  } rows[] = {
      // A straight lead-in of 8 inside a circle of radius 5 shortens to 5,
      // pointing into the shape.
      {"inside circle", Shape(core::TypeCircle, "Circle", 50, 50, 5, 0, 0, 0, -1), 1, 5, 180, true, 50, 50},
      {"single-D without a straight lead-in", Shape(core::TypeSingleD, "Single-D", 0, 0, 10, 15, 0, 0, -1), 0, 0, 0,
       false, 0, 0},
      {"line without a lead-in", LineProfile(10, 20, 60, 20), 0, 0, 0, true, 10, 20},
  };
  for (Row& r : rows) {
    SCOPED_TRACE(r.name);
    core::EntityRecord& e = r.entity;
    e.Tool = Tool("P", 0, 0, 1);
    e.Pierce = pierce;
    // All rows get a lead length of 8 and differ in the kind alone: 1 is a straight lead-in, 0
    // none.
    e.LeadIn = {r.leadKind, 8, 0, -1};
    core::EntityRecord punch;
    ASSERT_TRUE(AcceptAppliedTooling(e, punch, true));
    // Without a straight lead-in the length and angle in the table are fillers and are not
    // compared.
    if (r.leadKind == 1) {
      EXPECT_FLOAT_EQ(e.LeadIn.Length, r.leadLength);
      EXPECT_FLOAT_EQ(e.LeadIn.Angle, r.leadAngle);
    }
    EXPECT_EQ(punch.Type == core::TypePunch, r.punch);
    if (!r.punch) continue;
    // The punch goes where the cut begins. On the circle that is 5 back from the edge point (55,
    // 50) at 180 degrees, the centre (50, 50). A line without a lead-in is pierced at its own
    // start, (10, 20).
    EXPECT_NEAR(punch.Points[4].X, r.punchX, 1e-3);
    EXPECT_NEAR(punch.Points[4].Y, r.punchY, 1e-3);
    EXPECT_TRUE(punch.Tool.Letter == "A");
    // The entity keeps its pierce tool for the like entities.
    EXPECT_EQ(e.Pierce.Tooled, -1);
  }
}

// Likeness: the template as it was, the current entity as it was tooled,
// a candidate.
TEST(LikeEntities, MatchingByTypeSizeSideAndAngle) {
  Tolerances.MatchTolerance = 0.1;
  // Circles are compared by diameter. A radius of 5.06 is only 0.06 off, but the diameters 10 and
  // 10.12 differ by 0.12, more than the tolerance.
  auto circle = [](float radius) { return Shape(core::TypeCircle, "Circle", 0, 0, radius, 0, 0, 0, 0); };
  // With equal sides a quarter turn changes nothing, so 90 is alike. With 20 by 30 it takes 180.
  auto rect = [](float x, float y, float angle) { return Shape(core::TypeRectangle, "Rectangle", 0, 0, x, y, 0, angle, -1); };
  // Custom shapes are told apart by their text. Capitals and blanks at either end don't count, so
  // "Bracket " and "  bracket" are the same shape.
  auto custom = [](const char* name) {
    core::EntityRecord r = Blank(core::TypeCustomShape, "Custom");
    r.Text = name;
    return r;
  };
  const core::ToolingBlock round = Tool("A", 5, 5);
  const core::ToolingBlock square = Tool("B", 10, 10);
  const core::ToolingBlock obround = Tool("F", 20, 10);
  const core::ToolingBlock rectangle = Tool("D", 20, 30);
  // Associative tooling belongs to one exact shape, so the tolerance doesn't apply: a radius 0.001
  // larger is already refused.
  const core::ToolingBlock associative = Tool("U", 1, 1, 100);
  struct Row {
    const char* name;
    // For lines the length may differ by 10 %, with 90 and 110 still alike to 100. Sides 1 and -1
    // are alike, but a side of 0 is not. For arcs the start angle is free, while the sweep must
    // have the same sign and lie within 1 degree.
    core::EntityRecord tmpl;
    core::ToolingBlock tool;
    core::EntityRecord candidate;
    bool like;
  } rows[] = {
      {"line 10 % shorter", Line(100, 0), round, Line(90, 0), true},
      {"line 10 % longer", Line(100, 0), round, Line(110, 0), true},
      {"line 11 % longer", Line(100, 0), round, Line(111, 0), false},
      {"line 105 beside 100", Line(100, 0), round, Line(105, 0), true},
      {"line of the other side", Line(100, 0, 1), round, Line(100, 0, -1), true},
      {"line without compensation", Line(100, 0, 1), round, Line(100, 0, 0), false},
      {"square tool, line turned by 90", Line(100, 0), square, Line(100, 90), true},
      {"square tool, line turned by 45", Line(100, 0), square, Line(100, 45), false},
      {"obround tool, line turned by 90", Line(100, 0), obround, Line(100, 90), false},
      {"obround tool, line turned by 180", Line(100, 0), obround, Line(100, 180), true},
      {"profile head, any line", Line(100, 0, 1), Tool("P", 0, 0, 1), Line(7, 33, -1), true},
      {"circles 10 and 10.08", circle(5), round, circle(5.04f), true},
      {"circles 10 and 10.12", circle(5), round, circle(5.06f), false},
      {"square rectangle turned by 90", rect(20, 20, 0), rectangle, rect(20, 20, 90), true},
      {"oblong rectangle turned by 90", rect(20, 30, 0), rectangle, rect(20, 30, 90), false},
      {"oblong rectangle turned by 180", rect(20, 30, 0), rectangle, rect(20, 30, 180), true},
      {"associative tooling, 0.001 larger", circle(5), associative, circle(5.001f), false},
      {"associative tooling, equal", circle(5), associative, circle(5), true},
      {"custom shape by name", custom("Bracket "), associative, custom("  bracket"), true},
      {"another custom shape", custom("Bracket"), associative, custom("Hinge"), false},
      {"arc pattern like a line pattern", Blank(core::TypeLinePattern, "Line Pattern"), round,
       Blank(core::TypeArcPattern, "Arc Pattern"), true},
      {"clockwise arcs", Arc(10, 0, -90, 1), round, Arc(10, 45, -90, 1), true},
      {"a clockwise and an anticlockwise arc", Arc(10, 0, -90, 1), round, Arc(10, 45, 90, 1), false},
      {"sweeps 1 degree apart", Arc(10, 0, 90, 1), round, Arc(10, 45, 91, 1), true},
      {"sweeps 1.5 degrees apart", Arc(10, 0, 90, 1), round, Arc(10, 45, 91.5f, 1), false},
      {"clockwise sweeps 1 degree apart", Arc(10, 0, -90, 1), round, Arc(10, 45, -89, 1), true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The current entity is the template with its new tool. The shapes are compared between
    // template and candidate, and the tool decides which turns count as alike.
    core::EntityRecord current = r.tmpl;
    current.Tool = r.tool;
    EXPECT_EQ(IsLikeEntity(r.tmpl, current, r.candidate), r.like);
  }
}

TEST(LikeEntities, TransferTakesTheSizesAndTurnsLeadsAndIndexAngles) {
  Tolerances.MatchTolerance = 0.1;
  // A circle tooled with a round tool a little larger: the like circle takes
  // the same radius.
  core::EntityRecord tmpl = Shape(core::TypeCircle, "Circle", 0, 0, 5, 0, 0, 0, 0);
  core::EntityRecord current = tmpl;
  current.Tool = Tool("A", 10.05f, 10.05f);
  // The current circle has already taken the tool's radius while the template keeps 5. The
  // candidate is matched at 5 and then receives 5.025.
  current.Params[1] = 5.025f;
  core::EntityRecord c = Shape(core::TypeCircle, "Circle", 40, 0, 5, 0, 0, 0, 0);
  core::EntityRecord punch;
  ASSERT_TRUE(TransferLikeTooling(tmpl, current, c, punch));
  EXPECT_FLOAT_EQ(c.Params[1], 5.025f);
  EXPECT_TRUE(c.Tool.Letter == "A");

  // A line on an indexing station, turned by 30: its index angle turns too.
  tmpl = Line(100, 10);
  current = tmpl;
  current.Tool = Tool("B", 10, 10, 20);
  current.Tool.IndexAngle = 10;
  current.EndComp = -1;
  c = Line(100, 40);
  ASSERT_TRUE(TransferLikeTooling(tmpl, current, c, punch));
  // The index angle is turned by the difference of the two lines: 10 + (40 - 10) = 40.
  EXPECT_FLOAT_EQ(c.Tool.IndexAngle, 40);
  EXPECT_EQ(c.EndComp, -1);

  // Profile head with a straight lead-in and "Punch Pierce": the lead turns
  // with the line and the punch goes to the turned lead's start.
  tmpl = LineProfile(0, 0, 100, 0);
  current = tmpl;
  current.Tool = Tool("P", 0, 0, 1);
  current.Pierce = Tool("A", 3, 3);
  current.LeadIn = {1, 5, 180, -1};
  c = LineProfile(0, 0, 0, 100);
  ASSERT_TRUE(TransferLikeTooling(tmpl, current, c, punch));
  // The candidate points along 90 degrees and the template along 0, so the lead turns from 180 to
  // 270. Going 5 from the line's start (0, 0) in that direction leads to (0, -5), where the punch
  // is expected.
  EXPECT_FLOAT_EQ(c.LeadIn.Angle, 270);
  ASSERT_EQ(punch.Type, core::TypePunch);
  EXPECT_NEAR(punch.Points[4].X, 0, 1e-3);
  EXPECT_NEAR(punch.Points[4].Y, -5, 1e-3);

  // A single-D without a straight lead-in takes no pierce punch, and the
  // pierce tool is dropped for the rest of the run.
  tmpl = Shape(core::TypeSingleD, "Single-D", 0, 0, 10, 15, 0, 0, -1);
  current = tmpl;
  current.Tool = Tool("P", 0, 0, 1);
  current.Pierce = Tool("A", 3, 3);
  current.LeadIn = {0, 0, 0, -1};
  c = tmpl;
  ASSERT_TRUE(TransferLikeTooling(tmpl, current, c, punch));
  // The punch variable still held the pierce punch of the line before, so the 0 also shows that
  // the call empties it.
  EXPECT_EQ(punch.Type, 0);
  // The current entity is changed by the call as well. A loop over like entities that passes the
  // same one on therefore makes no pierce punches after this.
  EXPECT_EQ(current.Pierce.Tooled, 0);

  core::EntityRecord dwell = Blank(core::TypeDwell, "Dwell");
  // A dwell takes no tooling from another, so the transfer reports false even when all three
  // entities are the same record.
  EXPECT_FALSE(TransferLikeTooling(dwell, dwell, dwell, punch));
}

}  // namespace
