// The snap outlines of every shape family: a table of shapes, machine and
// material settings against the records each writes into a snap file.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SplitTestSupport.h"
#include "core/LeadGeometry.h"
#include "core/Settings.h"
#include "edit/Snapping.h"

using core::EntityRecord;
using namespace splittest;

namespace {

// Numbered stamps this number on the shape and Outline expects it back on the records written for
// it, so the value matters only in being the same in both places.
constexpr std::int32_t kSource = 7;  // the shape's number in the snap copy

// Left alone, the fields mean quadrant 1, cut direction 0 and no profile head, which is what
// Apply({}) sets. A braced list fills them in order: {1, 1, -1} is quadrant 1, cut direction 1,
// head present. The head flag is -1 when on.
struct Setting {
  std::int16_t Quadrant = 1;
  std::int16_t CutDirection = 0;
  std::int16_t ProfilerPresent = 0;
};

// Machine and Material are shared by the whole test program and nothing restores them afterwards.
// All three values are written on each call, so a setting from an earlier case cannot carry over
// into the next one.
void Apply(const Setting& s) {
  Machine.Quadrant = s.Quadrant;
  Machine.ProfilerPresent = s.ProfilerPresent;
  Material.CutDirection = s.CutDirection;
}

// Kind 1 makes the lead a straight line. Kind 0 means no lead, which is what the tests expect on
// the pieces once the leads have become records of their own.
core::LeadBlock LineLead(float length, float angle) {
  core::LeadBlock l;
  l.Kind = 1;
  l.Length = length;
  l.Angle = angle;
  return l;
}

// Takes the record by value, so the caller's shape keeps its own number and can be decomposed
// again.
EntityRecord Numbered(EntityRecord r) {
  r.RecordCount = kSource;
  return r;
}

// The machine function 2 set here is the mark the lead tests look for afterwards, to see which
// piece inherited it. UpdateEntity runs last so that it works from the record with its leads
// already in place.
EntityRecord WithLeads(EntityRecord r, bool in, bool out) {
  if (in) r.LeadIn = LineLead(5, 0);
  if (out) r.LeadOut = LineLead(5, 0);
  r.MachFunction = 2;
  r.FunctionTime = 1.5f;
  core::UpdateEntity(r);
  return r;
}

// The number check uses EXPECT because ASSERT cannot be used in a function that returns a value. A
// mismatch is therefore reported, with the record counted from 1, and the records still go back to
// the caller.
std::vector<EntityRecord> Outline(const EntityRecord& shape) {
  std::vector<EntityRecord> file;
  DecomposeForSnap(file, Numbered(shape));
  for (std::size_t i = 0; i < file.size(); ++i) {
    SCOPED_TRACE("record " + std::to_string(i + 1));
    EXPECT_EQ(file[i].RecordCount, kSource);
  }
  return file;
}

// Shape is a function rather than a finished record, so the shape is built after the case's
// settings have been applied and not while the table is being filled. An empty Records list
// expects the shape to write nothing.
struct OutlineCase {
  const char* Why;
  Setting Machine;
  std::function<EntityRecord()> Shape;
  std::vector<Want> Records;
};

const core::ToolingBlock kHead = ProfileHead();

// Radius 10 and height 15 put the flat at Y = 15 - 10 = 5. Half its length is sqrt(100 - 25) =
// 8.6603, the X seen throughout the expected records, and the round side covers the remaining 240
// degrees.
EntityRecord SingleD(std::int16_t side, float angle = 0, const core::ToolingBlock& tool = {}) {
  return Shape(core::TypeSingleD, "Single-D", 0, 0, 10, 15, 3, angle, side, tool);
}
// With radius 10 and 12 across the flats, the flats lie at Y = 6 and -6 and end at X = 8 and -8, a
// 6-8-10 triangle. Each arc spans twice 36.87 degrees, which is 73.74.
EntityRecord DoubleD(std::int16_t side, const core::ToolingBlock& tool = {}) {
  return Shape(core::TypeDoubleD, "Double-D", 0, 0, 10, 12, 3, 0, side, tool);
}
// A length of 40 and a width of 10 give end arcs of radius 5, so the straight sides run from X =
// -15 to 15.
EntityRecord Obround(std::int16_t side, const core::ToolingBlock& tool = {}) {
  return Shape(core::TypeObround, "Obround", 0, 0, 40, 10, 3, 0, side, tool);
}
EntityRecord Rectangle(float sx, float sy, std::int16_t side, const core::ToolingBlock& tool = {}) {
  return Shape(core::TypeRectangle, "Rectangle", 0, 0, sx, sy, 0, 0, side, tool);
}

// An expected record reads: type, start X and Y, end X and Y, angle, sweep, side. For a line the
// angle is its direction and the sweep is 0; a punch has just its position. On a line, side -1 is
// the left of the travel and 1 the right, so reversing an inside shape turns its lines from -1 to
// 1. An arc's side is inside or outside of its own circle, so it stays -1 while its sweep changes
// sign.
const std::vector<OutlineCase>& Cases() {
  static const std::vector<OutlineCase> cases = {
      {"an untooled circle runs +360 whatever the machine", {2, 1, 0},
       [] { return Shape(core::TypeCircle, "Circle", 5, 5, 20, 0, 0, 0, 0); },
       {{core::TypeArcProfile, 25, 5, 25, 5, 0, 360, 0}}},
      {"an inside circle under quadrant 1 and cut direction 1 runs -360", {1, 1, 0},
       [] { return Shape(core::TypeCircle, "Circle", 0, 0, 20, 0, 0, 0, -1); },
       {{core::TypeArcProfile, 20, 0, 20, 0, 0, -360, -1}}},
      {"the same circle under quadrant 2 runs +360", {2, 1, 0},
       [] { return Shape(core::TypeCircle, "Circle", 0, 0, 20, 0, 0, 0, -1); },
       {{core::TypeArcProfile, 20, 0, 20, 0, 0, 360, -1}}},
      {"a hole as big as its round tool is one punch", {1, 0, 0},
       [] { return Shape(core::TypeCircle, "Circle", 3, 4, 5, 0, 3, 0, -1, Tool("A", 10)); },
       {{core::TypePunch, 3, 4, 0, 0, 0, 0, 0}}},
      {"a punched circle with no pitch and outside compensation is one hit at its centre", {1, 0, 0},
       [] { return Shape(core::TypeCircle, "Circle", 3, 4, 20, 0, 0, 0, 1, Tool("A", 10)); },
       {{core::TypePunch, 3, 4, 0, 0, 0, 0, 0}}},
      {"an untooled single-D goes forward: flat, then the round side", {1, 0, 0},
       [] { return SingleD(0); },
       {{core::TypeLineProfile, 8.6603, 5, -8.6603, 5, 180, 0, 0},
        {core::TypeArcProfile, -8.6603, 5, 8.6603, 5, 150, 240, 0}}},
      {"a profile-cut inside single-D under cut direction 1 goes reverse", {1, 1, 0},
       [] { return SingleD(-1, 0, kHead); },
       {{core::TypeArcProfile, 8.6603, 5, -8.6603, 5, 30, -240, -1},
        {core::TypeLineProfile, -8.6603, 5, 8.6603, 5, 0, 0, 1}}},
      {"with cut direction 0 it goes forward with the side turned by the quadrant", {1, 0, 0},
       [] { return SingleD(-1, 0, kHead); },
       {{core::TypeLineProfile, 8.6603, 5, -8.6603, 5, 180, 0, -1},
        {core::TypeArcProfile, -8.6603, 5, 8.6603, 5, 150, 240, -1}}},
      {"a single-D at 90 degrees", {1, 0, 0},
       [] { return SingleD(0, 90); },
       {{core::TypeLineProfile, -5, 8.6603, -5, -8.6603, 270, 0, 0},
        {core::TypeArcProfile, -5, -8.6603, -5, 8.6603, 240, 240, 0}}},
      {"a G tool inside a single-D is one punch", {1, 0, 0},
       [] { return SingleD(-1, 0, Tool("G", 20, 15)); },
       {{core::TypePunch, 0, 0, 0, 0, 0, 0, 0}}},
      {"an untooled double-D goes forward from E1", {1, 0, 0},
       [] { return DoubleD(0); },
       {{core::TypeArcProfile, 8, -6, 8, 6, 323.13, 73.74, 0},
        {core::TypeLineProfile, 8, 6, -8, 6, 180, 0, 0},
        {core::TypeArcProfile, -8, 6, -8, -6, 143.13, 73.74, 0},
        {core::TypeLineProfile, -8, -6, 8, -6, 0, 0, 0}}},
      {"a double-D run in reverse", {1, 1, 0},
       [] { return DoubleD(-1, kHead); },
       {{core::TypeLineProfile, 8, -6, -8, -6, 180, 0, 1},
        {core::TypeArcProfile, -8, -6, -8, 6, 216.87, -73.74, -1},
        {core::TypeLineProfile, -8, 6, 8, 6, 0, 0, 1},
        {core::TypeArcProfile, 8, 6, 8, -6, 36.87, -73.74, -1}}},
      {"an untooled obround without a profile head keeps its stored sense", {1, 1, 0},
       [] { return Obround(-1); },
       {{core::TypeLineProfile, -15, -5, 15, -5, 0, 0, -1},
        {core::TypeArcProfile, 15, -5, 15, 5, 270, 180, -1},
        {core::TypeLineProfile, 15, 5, -15, 5, 180, 0, -1},
        {core::TypeArcProfile, -15, 5, -15, -5, 90, 180, -1}}},
      {"with a profile head the cut direction turns it", {1, 1, -1},
       [] { return Obround(-1); },
       {{core::TypeLineProfile, -15, 5, 15, 5, 0, 0, 1},
        {core::TypeArcProfile, 15, 5, 15, -5, 90, -180, -1},
        {core::TypeLineProfile, 15, -5, -15, -5, 180, 0, 1},
        {core::TypeArcProfile, -15, -5, -15, 5, 270, -180, -1}}},
      {"an untooled rectangle, inside, quadrant 1", {1, 0, 0},
       [] { return Rectangle(100, 50, -1); },
       {{core::TypeLineProfile, -50, -25, 50, -25, 0, 0, -1},
        {core::TypeLineProfile, 50, -25, 50, 25, 90, 0, -1},
        {core::TypeLineProfile, 50, 25, -50, 25, 180, 0, -1},
        {core::TypeLineProfile, -50, 25, -50, -25, 270, 0, -1}}},
      {"an outside rectangle with a profile head and cut direction -1 runs clockwise", {1, -1, -1},
       [] { return Rectangle(100, 50, 1); },
       {{core::TypeLineProfile, -50, 25, 50, 25, 0, 0, -1},
        {core::TypeLineProfile, 50, 25, 50, -25, 270, 0, -1},
        {core::TypeLineProfile, 50, -25, -50, -25, 180, 0, -1},
        {core::TypeLineProfile, -50, -25, -50, 25, 90, 0, -1}}},
      {"a cut direction of 2 gives a profile-cut rectangle no outline", {1, 2, -1},
       [] { return Rectangle(100, 50, 1, kHead); },
       {}},
      {"a rectangle punched to scrap with a tool along neither side is one hit", {1, 0, 0},
       [] {
         // Turned 45 degrees, the square tool lies along neither side of the rectangle, so no grid
         // is laid and one hit at the centre is expected. The same tool unturned gives the 5 by 3
         // grid of the next test.
         core::ToolingBlock t = Tool("B", 10, 10);
         t.ToolAngle = 45;
         EntityRecord r = Rectangle(50, 25, -1, t);
         // Punch to scrap is switched on after Rectangle has built the record, so UpdateEntity has
         // to run once more before the shape is handed on.
         r.IntParams[1] = -1;
         core::UpdateEntity(r);
         return r;
       },
       {{core::TypePunch, 0, 0, 0, 0, 0, 0, 0}}},
  };
  return cases;
}

}  // namespace

// Settings go in before c.Shape() is called, since the direction and sides in the table depend on
// them. The trace names the case, because all of them fail from the same lines.
TEST(SnapOutlines, EveryFamilyWritesItsOutlineOrHits) {
  for (const OutlineCase& c : Cases()) {
    SCOPED_TRACE(c.Why);
    Apply(c.Machine);
    const std::vector<EntityRecord> file = Outline(c.Shape());
    ExpectPieces(file, c.Records);
  }
}

// The tool must stay inside the 50 x 25 rectangle, so the centres of a 10 x 10 tool can move over
// 40 x 15. The grid is worked out from that span.
TEST(SnapOutlines, GridOfAScrapRectangleCoversItFromTheStartCorner) {
  Apply({});
  EntityRecord r = Rectangle(50, 25, -1, Tool("B", 10, 10));
  r.IntParams[1] = -1;
  core::UpdateEntity(r);
  const std::vector<EntityRecord> file = Outline(r);
  ASSERT_EQ(file.size(), 1u);
  // Along X, 40 / 10 is 4 steps and so 5 hits. Along Y, 15 / 10 is rounded up to 2 steps and so 3
  // hits, leaving no strip uncovered.
  EXPECT_EQ(file[0].IntParams[1], 5);
  EXPECT_EQ(file[0].IntParams[2], 3);
  // The pitches are the span divided by the steps: 40 / 4 = 10 and 15 / 2 = 7.5. The second is
  // smaller than the tool, so those hits overlap.
  EXPECT_NEAR(file[0].Params[2], 10, 1e-4);
  EXPECT_NEAR(file[0].Params[4], 7.5, 1e-4);
  // The first hit sits half a tool in from the lower left corner: -25 + 5 = -20 and -12.5 + 5 =
  // -7.5.
  EXPECT_NEAR(file[0].Points[1].X, -20, 1e-4);
  EXPECT_NEAR(file[0].Points[1].Y, -7.5, 1e-4);
}

// The outline is closed, so one start point serves both ends: the lead-in must finish there and
// the lead-out must begin there.
TEST(SnapOutlines, ProfileCutShapesWriteTheirStraightLeadsAsLinesAroundTheOutline) {
  struct LeadCase {
    const char* Why;
    std::function<EntityRecord()> Shape;
    bool In, Out;
    // Count is the outline plus its leads. A single-D has 2 pieces and a double-D 4. The obround
    // and the rectangle come to 5 here and the rad-rect to 9, one more than their plain outlines
    // of 4 and 8, so a rectangle with both leads makes 5 + 2 = 7.
    std::size_t Count;
  };
  const std::vector<LeadCase> cases = {
      {"single-D, both leads", [] { return SingleD(-1, 0, kHead); }, true, true, 4},
      {"double-D, lead-in only", [] { return DoubleD(-1, kHead); }, true, false, 5},
      {"obround, both leads", [] { return Obround(-1, kHead); }, true, true, 7},
      {"rad-rect, lead-in only",
       [] { return Shape(core::TypeRadRect, "Rad-Rect", 0, 0, 60, 40, 5, 0, -1, kHead); }, true, false, 10},
      {"rad-rect, both leads",
       [] { return Shape(core::TypeRadRect, "Rad-Rect", 0, 0, 60, 40, 5, 0, -1, kHead); }, true, true, 11},
      {"rectangle, both leads", [] { return Rectangle(100, 50, -1, kHead); }, true, true, 7},
  };
  // The table above already exists at this point, but its shapes do not: the functions run inside
  // the loop, under these settings.
  Apply({1, 1, -1});
  for (const LeadCase& c : cases) {
    SCOPED_TRACE(c.Why);
    const EntityRecord shape = WithLeads(c.Shape(), c.In, c.Out);
    const std::vector<EntityRecord> file = Outline(shape);
    // A wrong count ends the test here, because front() and back() below need at least one record.
    ASSERT_EQ(file.size(), c.Count);
    double sx, sy;
    core::ShapeStartPoint(shape, sx, sy);
    const EntityRecord& first = file.front();
    const EntityRecord& last = file.back();
    ASSERT_EQ(first.Type, core::TypeLineProfile);
    EXPECT_NEAR(first.Points[3].X, sx, 1e-3);  // the lead-in ends where the cut starts
    EXPECT_NEAR(first.Points[3].Y, sy, 1e-3);
    // A piece that kept a lead block would bring in the same lead a second time, next to the
    // record already written for it.
    for (const EntityRecord& r : file) {
      EXPECT_EQ(r.LeadIn.Kind, 0);
      EXPECT_EQ(r.LeadOut.Kind, 0);
      EXPECT_EQ(r.Tool.Letter, "P");
    }
    // The machine function is on the lead-out, else on the last of the
    // outline, and nowhere else.
    int functions = 0;
    for (const EntityRecord& r : file) functions += r.MachFunction != 0 ? 1 : 0;
    // Exactly one record has a function and the last one has it, so together these two checks
    // prove that the others have none.
    EXPECT_EQ(functions, 1);
    EXPECT_EQ(last.MachFunction, 2);
    if (c.Out) {
      EXPECT_NEAR(last.Points[1].X, sx, 1e-3);
      EXPECT_NEAR(last.Points[1].Y, sy, 1e-3);
    }
  }
}

// A full circle is one arc, so the expected order is easy to read: lead-in, arc, lead-out. Without
// a lead-out the arc is the last record and takes the machine function instead.
TEST(SnapOutlines, CircleCutByTheProfileHeadHasItsLeadsAsRecordsOfTheirOwn) {
  Apply({});
  const EntityRecord both = WithLeads(Shape(core::TypeCircle, "Circle", 0, 0, 20, 0, 0, 0, -1, kHead), true, true);
  std::vector<EntityRecord> file = Outline(both);
  ASSERT_EQ(file.size(), 3u);
  // IntParams[8] tells the two lead records apart: 1 on the lead-in and 2 on the lead-out.
  EXPECT_EQ(file[0].IntParams[8], 1);
  EXPECT_EQ(file[1].Type, core::TypeArcProfile);
  EXPECT_EQ(file[1].Tool.Letter, "P");
  EXPECT_EQ(file[1].LeadIn.Kind, 0);
  EXPECT_EQ(file[1].LeadOut.Kind, 0);
  EXPECT_EQ(file[1].MachFunction, 0);
  EXPECT_EQ(file[2].IntParams[8], 2);
  EXPECT_EQ(file[2].MachFunction, 2);

  file = Outline(WithLeads(Shape(core::TypeCircle, "Circle", 0, 0, 20, 0, 0, 0, -1, kHead), true, false));
  ASSERT_EQ(file.size(), 2u);
  EXPECT_EQ(file[1].MachFunction, 2);  // no lead-out to take it
}

// One circle goes through three settings in turn: inside, inside with punch to scrap, and outside
// with the scrap switch still on.
TEST(SnapOutlines, PunchedCircleHitCountsAndRingsOfPunchToScrap) {
  Apply({});
  EntityRecord circle = Shape(core::TypeCircle, "Circle", 0, 0, 20, 0, 3, 0, -1, Tool("B", 10));
  std::vector<EntityRecord> file = Outline(circle);
  ASSERT_EQ(file.size(), 1u);
  EXPECT_EQ(file[0].Type, core::TypeArcProfile);
  // A tool 10 across inside radius 20 runs on radius 15, a path 94.25 long. At a pitch of 3 that
  // is 31 whole steps, and one more hit makes 32. The 31 steps share the full 360 degrees, so the
  // last hit falls on the first.
  EXPECT_EQ(file[0].IntParams[1], 32);
  EXPECT_NEAR(file[0].Params[12], 360.0 / 31, 1e-4);
  // The record keeps the radius of the circle itself, 20, and not the 15 of the tool centre's
  // path.
  EXPECT_NEAR(file[0].Params[1], 20, 1e-6);

  circle.IntParams[3] = -1;
  file = Outline(circle);
  // The scrap is punched from the middle outwards: a centre hit, a ring, then the outline. The
  // ring's radius of 7.5 is halfway to the outline path at 15.
  ASSERT_EQ(file.size(), 3u);
  EXPECT_EQ(file[0].Type, core::TypePunch);
  EXPECT_EQ(file[1].Type, core::TypeArcPattern);
  EXPECT_NEAR(file[1].Params[1], 7.5, 1e-6);
  // Ten hits 40 degrees apart span 9 x 40 = 360, so here too the last hit closes the ring on the
  // first.
  EXPECT_EQ(file[1].IntParams[1], 10);
  EXPECT_NEAR(file[1].Params[12], 40, 1e-4);
  EXPECT_EQ(file[2].Type, core::TypeArcProfile);

  circle.CompSide = 1;  // outside: never to scrap, hits on the outer path
  core::UpdateEntity(circle);
  file = Outline(circle);
  ASSERT_EQ(file.size(), 1u);
  // Outside, the path radius is 20 + 5 = 25 and its length 157.08. Divided by 3 that is 52.36, cut
  // to 52 by the cast, so 53 hits are expected.
  EXPECT_EQ(file[0].IntParams[1], 1 + static_cast<int>(2 * core::kPi * 25 / 3));
}

// The hits themselves are placed by the record's recomputation from the
// path, the compensation and the end compensation written here.
TEST(SnapOutlines, NibbledSingleDHitsOnTheToolPath) {
  Apply({});
  // Side 0 is expected to behave like -1: with a punching tool and no side given, the shape is
  // nibbled from the inside.
  for (std::int16_t side : {-1, 0, 1}) {
    SCOPED_TRACE(side);
    const std::vector<EntityRecord> file = Outline(SingleD(side, 0, Tool("B", 5, 5)));
    ASSERT_EQ(file.size(), 2u);
    const bool inside = side <= 0;
    EXPECT_EQ(file[0].Type, core::TypeArcProfile);
    // Half of the 5 wide tool is taken from the radius of 10 or added to it.
    EXPECT_NEAR(file[0].Params[5], inside ? 7.5 : 12.5, 1e-4);  // the tool centre's path
    EXPECT_EQ(file[0].CompSide, inside ? -1 : 1);
    // Inside, the hits must also stop short of the corners where flat and arc meet, or the tool
    // would cut into the part beyond them. Outside, no end compensation is expected.
    EXPECT_EQ(file[0].EndComp, inside ? -1 : 0);
    EXPECT_GE(file[0].IntParams[1], 2);
    EXPECT_EQ(file[1].Type, core::TypeLineProfile);
    EXPECT_EQ(file[1].CompSide, inside ? -1 : 1);
    EXPECT_EQ(file[1].EndComp, inside ? -1 : 0);
    EXPECT_EQ(file[1].Tool.Letter, "B");
  }
  // This tool has the very size of the shape, 20 across and 15 high, which is why inside it is a
  // single punch in the table above. Outside, that shortcut must not be taken.
  const std::vector<EntityRecord> g = Outline(SingleD(1, 0, Tool("G", 20, 15)));
  EXPECT_EQ(g.size(), 2u);  // a G tool outside is nibbled like any other
}

TEST(SnapOutlines, RadRectArcsTurnWithTheShape) {
  Apply({});
  const std::vector<EntityRecord> file =
      Outline(Shape(core::TypeRadRect, "Rad-Rect", 0, 0, 60, 40, 5, 350, 0));
  ASSERT_EQ(file.size(), 8u);
  // Unturned, the corner arcs start at 270, 0, 90 and 180 degrees. Adding 350 and dropping full
  // turns gives these values; for example 270 + 350 = 620, less 360, is 260.
  const double starts[4] = {260, 350, 80, 170};
  for (int k = 0; k < 4; ++k) {
    // The arcs are the second, fourth, sixth and eighth records, so index 2k + 1 reaches them.
    EXPECT_EQ(file[static_cast<std::size_t>(2 * k + 1)].Type, core::TypeArcProfile);
    EXPECT_NEAR(file[static_cast<std::size_t>(2 * k + 1)].Params[10], starts[k], 1e-3);
    EXPECT_NEAR(file[static_cast<std::size_t>(2 * k + 1)].Params[11], 90, 1e-6);
  }
}
