// The shape drawers of circles, double-Ds, obrounds, single-Ds and
// rad-rects: the pieces each shape is cut into (as handed to the entity
// update), and what is then drawn, untooled and for each tooling variant.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RenderSession.h"
#include "TestSupport.h"
#include "platform/Files.h"
#include "canvas_core/DxfWriter.h"
#include "ShapeTestSupport.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "render/DrawEntity.h"
#include "render/ShapeDrawers.h"
#include "render/ShapePieces.h"
#include "workfiles/SessionState.h"

using namespace rendertest;
using core::EntityRecord;

namespace {

class ShapeDrawersTest : public ShapeFixture {};

// ---- Circles ----

struct RingCase {
  const char* name;
  float radius, toolSize, pitch;
  // side is -1 for inside, 1 for outside and 0 for neither, which the table expects to act as
  // inside. scrap is -1 when the inside is to be cleared as well.
  std::int16_t side, scrap;
  int centreHits;
  std::vector<Ring> rings;  // radius, hit count, first angle
};

class CircleRings : public ShapeFixture, public ::testing::WithParamInterface<RingCase> {};

// Drives one table row through the circle drawer and sorts its pieces: punches are hits at the
// centre, arc patterns are rings. A ring is read back from the pattern's radius, hit count, first
// angle and angular pitch.
TEST_P(CircleRings, HitsAndRings) {
  const RingCase& c = GetParam();
  EntityRecord circle = Circle(0, 0, c.radius, 30.0f, c.side, RoundTool(c.toolSize));
  circle.Params[3] = c.pitch;
  circle.IntParams[3] = c.scrap;
  DrawShape(circle);
  EXPECT_EQ(Count(core::TypePunch), c.centreHits);
  std::vector<Ring> rings;
  for (const EntityRecord& p : pieces)
    if (p.Type == core::TypeArcPattern) rings.push_back({p.Params[1], p.IntParams[1], p.Params[10], p.Params[12]});
  // The loop below indexes both lists by the same i, so a different number of rings has to stop
  // the test here.
  ASSERT_EQ(rings.size(), c.rings.size());
  for (std::size_t i = 0; i < rings.size(); ++i) {
    EXPECT_NEAR(rings[i].Radius, c.rings[i].Radius, 1e-4) << i;
    EXPECT_EQ(rings[i].Count, c.rings[i].Count) << i;
    EXPECT_NEAR(rings[i].First, c.rings[i].First, 1e-4) << i;
    // The last hit falls on the first, so n hits make n - 1 steps: 71 hits stand 360 / 70 = 5.143
    // degrees apart.
    EXPECT_NEAR(rings[i].Pitch, 360.0 / (c.rings[i].Count - 1), 1e-4) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CircleRings,
    ::testing::Values(
        RingCase{"ToolAsLargeAsTheHole", 20, 40, 2, -1, 0, 1, {}},
        RingCase{"ToolAsLargeWithScrap", 20, 40, 2, -1, -1, 1, {}},
        RingCase{"ToolLargerThanTheHole", 20, 50, 2, 0, 0, 1, {}},
        RingCase{"NoPitch", 20, 5, 0, -1, 0, 1, {}},
        RingCase{"PathShorterThanAPitch", 10, 19.9f, 1, -1, 0, 1, {}},
        RingCase{"OutsideToolAsLarge", 20, 40, 2, 1, 0, 0, {{40, 126, 30}}},
        RingCase{"OutsideIgnoresScrap", 20, 5, 2, 1, -1, 0, {{22.5, 71, 30}}},
        RingCase{"InsideScrap",
                 20, 5, 2, -1, -1, 1,
                 {{3.75, 10, 0}, {7.5, 19, 0}, {11.25, 29, 0}, {15, 38, 0}, {17.5, 55, 30}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShapeDrawersTest, CircleRingsAreDrawnAsHitsTheLastOnTheFirstAndNoneInTheEndColours) {
  View.ShowOptions[5] = -1;
  EntityRecord circle = Circle(100, 100, 20, 0, -1, RoundTool(5));
  circle.Params[3] = 2;
  circle.IntParams[3] = -1;
  DrawShape(circle);
  // A hit of the 5 tool is a full circle of radius 2.5. The order is the centre, the scrap rings
  // from the inside out, then the ring along the edge, so indexes 1 to 10 are the first scrap
  // ring.
  const std::vector<Hit> hits = HitCircles(2.5);
  ASSERT_EQ(hits.size(), 152u);  // 1 + 10 + 19 + 29 + 38 + 55
  EXPECT_NEAR(hits[0].X, 100, 1e-4);
  EXPECT_NEAR(hits[1].X, 103.75, 1e-4);
  EXPECT_NEAR(hits[10].X, 103.75, 1e-3);  // ring 1 ends on its first hit
  EXPECT_NEAR(hits[10].Y, 100, 1e-3);
  EXPECT_NEAR(hits.back().X, 117.5, 1e-3);
  for (const Hit& h : hits) EXPECT_EQ(h.Colour, kTooling);
}

TEST_F(ShapeDrawersTest, RoundToolIsNeverTurnedAlongARing) {
  EntityRecord circle = Circle(0, 0, 20, 0, -1, RoundTool(5));
  circle.Params[3] = 2;
  // Asks for the tool to be turned along the ring; the piece must come out with the request
  // cleared, since the tool is round.
  circle.IntParams[2] = -1;
  DrawShape(circle);
  ASSERT_EQ(Count(core::TypeArcPattern), 1);
  EXPECT_EQ(pieces[0].IntParams[2], 0);
}

// ---- Double-Ds ----

TEST_F(ShapeDrawersTest, UntooledDoubleDIsTwoFlatsAndTwoArcsWithItsLeadsAtTheFirstCorner) {
  // With radius 25 and flats at 15 above and below the centre, half a flat is sqrt(625 - 225) =
  // 20. The arcs therefore start at -36.87, stored as 323.13, and sweep 73.74.
  EntityRecord d = DoubleD(0, 0, 25, 30, 0);
  // A lead's angle points from the corner to its far end: 5 long at 270 from (20, -15) starts the
  // lead-in at (20, -20), and the lead-out of 4 at angle 0 ends at (24, -15).
  d.LeadIn = {1, 5.0f, 270.0f, 0};
  d.LeadOut = {1, 4.0f, 0.0f, 0};
  core::UpdateEntity(d);
  DrawShape(d);
  ASSERT_EQ(pieces.size(), 4u);
  ExpectSide(pieces[0], -20, -15, 20, -15);
  ExpectArc(pieces[1], 0, 0, 25, 323.130, 73.740);
  ExpectSide(pieces[2], 20, 15, -20, 15);
  ExpectArc(pieces[3], 0, 0, 25, 143.130, 73.740);
  EXPECT_TRUE(HasLine(20, -20, 20, -15));  // the lead-in
  EXPECT_TRUE(HasLine(20, -15, 24, -15));  // the lead-out
}

// Heights at and past the limits of a radius of 25. At 50 the flats shrink to nothing and the arcs
// are half circles, 60 gives the same result as 50, and at 0 each arc sweeps the full 360.
struct OutlineCase {
  const char* name;
  float height;
  double start1, sweep1, start2, sweep2;
};

class DoubleDOutlines : public ShapeFixture, public ::testing::WithParamInterface<OutlineCase> {};

TEST_P(DoubleDOutlines, ArcsOfTheFlats) {
  const OutlineCase& c = GetParam();
  DrawShape(DoubleD(0, 0, 25, c.height, 0));
  ASSERT_EQ(pieces.size(), 4u);
  ExpectArc(pieces[1], 0, 0, 25, c.start1, c.sweep1);
  ExpectArc(pieces[3], 0, 0, 25, c.start2, c.sweep2);
}

INSTANTIATE_TEST_SUITE_P(Table, DoubleDOutlines,
                         ::testing::Values(OutlineCase{"FlatsOnTheCircle", 50, 270, 180, 90, 180},
                                           OutlineCase{"FlatsOnADiameter", 0, 0, 360, 180, 360},
                                           OutlineCase{"FlatsBeyondTheCircle", 60, 270, 180, 90, 180}),
                         [](const auto& info) { return std::string(info.param.name); });

// Expected counts, pitches and compensation signs for one side and quadrant. The flats' sign
// changes with the quadrant while the arcs' does not, hence two separate fields.
struct NibbleCase {
  const char* name;
  std::int16_t side, quadrant;
  int arcCount;
  double arcPitch;
  std::int16_t flatSide, arcSide, endComp;
};

class DoubleDNibbles : public ShapeFixture, public ::testing::WithParamInterface<NibbleCase> {};

// Each flat is 40 long, so pitch 5 gives 8 steps and 9 hits. The arc counts fit a path shifted by
// half the tool's 10: inside at radius 20 the arc is 25.7 long and takes 6 hits, 73.74 / 5 =
// 14.748 apart; outside at radius 30 it is 38.6 long and takes 8 hits, 73.74 / 7 = 10.534 apart.
TEST_P(DoubleDNibbles, PiecesHandedToTheUpdate) {
  const NibbleCase& c = GetParam();
  Machine.Quadrant = c.quadrant;
  EntityRecord d = DoubleD(0, 0, 25, 30, c.side);
  d.Tool = Tool("D", 20, 10);
  d.Params[3] = 5;
  DrawShape(d);
  ASSERT_EQ(pieces.size(), 4u);
  // Pieces alternate, flats at 0 and 2 and arcs at 1 and 3, each beginning where the one before it
  // ends.
  for (int i : {0, 2}) {
    EXPECT_EQ(pieces[i].Type, core::TypeLineProfile);
    EXPECT_NEAR(pieces[i].Params[1], 40, 1e-4);
    EXPECT_EQ(pieces[i].IntParams[1], 9);
    EXPECT_NEAR(pieces[i].Params[2], 5, 1e-6);
    EXPECT_EQ(pieces[i].CompSide, c.flatSide);
    EXPECT_EQ(pieces[i].EndComp, c.endComp);
  }
  for (int i : {1, 3}) {
    EXPECT_EQ(pieces[i].Type, core::TypeArcProfile);
    EXPECT_NEAR(pieces[i].Params[11], 73.74, 1e-4);
    EXPECT_EQ(pieces[i].IntParams[1], c.arcCount);
    EXPECT_NEAR(pieces[i].Params[12], c.arcPitch, 1e-4);
    EXPECT_EQ(pieces[i].CompSide, c.arcSide);
    EXPECT_EQ(pieces[i].EndComp, c.endComp);
  }
  ExpectPoint(pieces[1].Points[1], 20, -15);
  ExpectPoint(pieces[1].Points[3], 20, 15);
  ExpectPoint(pieces[3].Points[3], -20, -15);
}

INSTANTIATE_TEST_SUITE_P(Table, DoubleDNibbles,
                         ::testing::Values(NibbleCase{"Inside", -1, 1, 6, 14.748, -1, -1, -1},
                                           NibbleCase{"NoneAsInside", 0, 1, 6, 14.748, -1, -1, -1},
                                           NibbleCase{"Outside", 1, 1, 8, 10.534, 1, 1, 0},
                                           NibbleCase{"InsideOtherQuadrant", -1, 0, 6, 14.748, 1, -1, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShapeDrawersTest, DoubleDToolPunchesTheShapeOnceFromInsideAndNibblesItOutside) {
  EntityRecord d = DoubleD(10, 20, 25, 30, -1);
  // The tool's first size equals the shape's height of 30. From inside, one hit at the centre
  // makes the whole shape; outside, the same tool has to go round it in four pieces.
  d.Tool = Tool("H", 30, 12);
  d.Params[3] = 5;
  DrawShape(d);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].Type, core::TypePunch);
  ExpectPoint(pieces[0].Points[4], 10, 20);
  d.CompSide = 1;
  DrawShape(d);
  EXPECT_EQ(pieces.size(), 4u);
}

// ---- Obrounds ----

TEST_F(ShapeDrawersTest, UntooledObroundIsTwoSidesAndTwoHalfCircles) {
  // The ends have half the height as their radius, 10, so their centres lie at 30 - 10 = 20 either
  // side of the middle and the sides run between -20 and 20.
  EntityRecord o = Obround(0, 0, 60, 20, 0);
  o.LeadIn = {1, 5.0f, 0.0f, 0};
  core::UpdateEntity(o);
  DrawShape(o);
  ASSERT_EQ(pieces.size(), 4u);
  ExpectSide(pieces[0], -20, -10, 20, -10);
  ExpectArc(pieces[1], 20, 0, 10, 270, 180);
  ExpectSide(pieces[2], 20, 10, -20, 10);
  ExpectArc(pieces[3], -20, 0, 10, 90, 180);
  // The tip is at 20 + 10 = 30 and the lead of 5 at angle 0 reaches out to 35, so the line runs
  // inwards from there.
  EXPECT_TRUE(HasLine(35, 0, 30, 0));  // the lead-in at the tip of the first end
}

TEST_F(ShapeDrawersTest, UntooledObroundOfNoHeightRunsItsEndsClockwise) {
  // With height 0 the end radius is 0 as well and the sides take the full length, from -30 to 30.
  // The sweep changes sign compared with an obround that has a height.
  DrawShape(Obround(0, 0, 60, 0, 0));
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_NEAR(pieces[1].Params[11], -180, 1e-6);
  EXPECT_NEAR(pieces[3].Params[11], -180, 1e-6);
  ExpectSide(pieces[0], -30, 0, 30, 0);
}

struct ObroundCase {
  const char* name;
  std::int16_t side;
  const char* letter;
  float length, width;
  std::vector<const char*> kinds;  // "hit", "row", "middle", "side", "arc"
};

class ObroundNibbles : public ShapeFixture, public ::testing::WithParamInterface<ObroundCase> {};

// Names each piece by its fields and compares the sequence, so the order of the passes is tested
// along with the choice of drawer.
TEST_P(ObroundNibbles, ChoiceOfDrawing) {
  const ObroundCase& c = GetParam();
  EntityRecord o = Obround(0, 0, 60, 20, c.side);
  o.Tool = Tool(c.letter, c.length, c.width);
  o.Params[3] = 5;
  core::UpdateEntity(o);
  DrawShape(o);
  std::vector<std::string> kinds;
  for (const EntityRecord& p : pieces) {
    if (p.Type == core::TypePunch) {
      kinds.push_back("hit");
    } else if (p.Type == core::TypeArcProfile) {
      kinds.push_back("arc");
    } else if (p.EndComp == -1) {
      kinds.push_back("row");
    } else if (p.CompSide == 0) {
      kinds.push_back("middle");
    } else {
      kinds.push_back("side");
    }
  }
  EXPECT_EQ(kinds, std::vector<std::string>(c.kinds.begin(), c.kinds.end()));
}

// One hit needs an obround tool of the full length, whatever its width; a shorter one, or another
// tool as wide as the slot, makes a row. Narrower tools go round the edge. Two passes of an 8 tool
// leave 20 - 16 = 4 uncut along the middle, so a middle pass comes first. At exactly half the
// height, or exactly a third, no middle pass is expected.
INSTANTIATE_TEST_SUITE_P(
    Table, ObroundNibbles,
    ::testing::Values(ObroundCase{"ObroundToolOfTheLength", -1, "F", 60, 20, {"hit"}},
                      ObroundCase{"ObroundToolOfTheLengthAnyWidth", 0, "F", 60, 8, {"hit"}},
                      ObroundCase{"ShorterObroundTool", -1, "F", 30, 20, {"row"}},
                      ObroundCase{"ToolAsWideAsTheSlot", -1, "D", 30, 20, {"row"}},
                      ObroundCase{"ToolAThirdToAHalf", -1, "D", 8, 8, {"middle", "side", "arc", "side", "arc"}},
                      ObroundCase{"ToolHalfTheHeight", -1, "D", 10, 10, {"side", "arc", "side", "arc"}},
                      ObroundCase{"ToolAThirdOfTheHeight", -1, "D", 20.0f / 3, 20.0f / 3,
                                  {"side", "arc", "side", "arc"}},
                      ObroundCase{"ObroundToolOutside", 1, "F", 60, 20, {"side", "arc", "side", "arc"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShapeDrawersTest, TooledObroundPiecesInsideAndOutside) {
  EntityRecord o = Obround(0, 0, 60, 20, -1);
  o.Tool = Tool("D", 8, 8);
  o.Params[3] = 5;
  core::UpdateEntity(o);
  DrawShape(o);
  ASSERT_EQ(pieces.size(), 5u);
  // The middle pass comes first and runs from right to left, hence the angle of 180; the first
  // side then runs from left to right.
  ExpectSide(pieces[0], 20, 0, -20, 0);
  EXPECT_NEAR(pieces[0].Params[10], 180, 1e-6);
  EXPECT_EQ(pieces[0].IntParams[1], 9);
  EXPECT_NEAR(pieces[0].Params[2], 5, 1e-6);
  ExpectSide(pieces[1], -20, -10, 20, -10);
  EXPECT_EQ(pieces[1].IntParams[1], 9);
  EXPECT_EQ(pieces[1].CompSide, -1);
  ExpectArc(pieces[2], 20, 0, 10, 270, 180);
  // The inside path of the end has radius 10 - 4 = 6 and is 18.85 long. At pitch 5 that takes 4
  // hits, 180 / 3 = 60 apart.
  EXPECT_EQ(pieces[2].IntParams[1], 4);
  EXPECT_NEAR(pieces[2].Params[12], 60, 1e-6);
  EXPECT_EQ(pieces[2].CompSide, -1);
  ExpectSide(pieces[3], 20, 10, -20, 10);
  ExpectArc(pieces[4], -20, 0, 10, 90, 180);

  o.CompSide = 1;
  DrawShape(o);
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_EQ(pieces[0].CompSide, 1);
  // Outside, the path grows to radius 10 + 4 = 14 and 43.98 long, so it takes 9 hits, 180 / 8 =
  // 22.5 apart.
  EXPECT_EQ(pieces[1].IntParams[1], 9);
  EXPECT_NEAR(pieces[1].Params[12], 22.5, 1e-6);
  EXPECT_EQ(pieces[1].CompSide, 1);

  // Only the sign of the straight side follows the quadrant; the arc keeps the sign of the shape's
  // own side.
  Machine.Quadrant = 0;
  DrawShape(o);
  EXPECT_EQ(pieces[0].CompSide, -1);
  EXPECT_EQ(pieces[1].CompSide, 1);
}

// ---- Single-Ds ----

TEST_F(ShapeDrawersTest, UntooledSingleDIsAnArcAndItsFlat) {
  // The height is measured from the bottom of the circle, so the flat lies at 15 - 10 = 5 and half
  // its width is sqrt(100 - 25) = 8.6603. The arc starts at the flat's left end, at 150 degrees,
  // and sweeps 240 round the bottom to its right end.
  DrawShape(SingleD(0, 0, 10, 15, 0, 0));
  ASSERT_EQ(pieces.size(), 2u);
  ExpectArc(pieces[0], 0, 0, 10, 150, 240);
  ExpectSide(pieces[1], 8.6603, 5, -8.6603, 5);
  DrawShape(SingleD(0, 0, 10, 15, 90, 0));
  ExpectSide(pieces[1], -5, 8.6603, -5, -8.6603);  // the flat on the -X side
}

TEST_F(ShapeDrawersTest, TooledSingleDInsideOutsideAndWithItsOwnTool) {
  EntityRecord d = SingleD(0, 0, 10, 15, 0, -1);
  d.Tool = Tool("D", 5, 5);
  d.Params[3] = 2;
  DrawShape(d);
  ASSERT_EQ(pieces.size(), 2u);
  // The path radius is 10 - 2.5 = 7.5, so 240 degrees are 31.4 long and take 16 hits at pitch 2,
  // which are 240 / 15 = 16 degrees apart.
  EXPECT_EQ(pieces[0].IntParams[1], 16);
  EXPECT_NEAR(pieces[0].Params[12], 16, 1e-6);
  EXPECT_EQ(pieces[0].CompSide, -1);
  EXPECT_EQ(pieces[0].EndComp, -1);
  ExpectPoint(pieces[0].Points[1], -8.6603, 5);
  // From the flat's ends rounded to 4 decimals: 2 x 8.6603.
  EXPECT_NEAR(pieces[1].Params[1], 17.3205, 2e-4);
  EXPECT_EQ(pieces[1].IntParams[1], 9);
  // The pitch asked for is 2, but 17.32 does not divide by it. The flat takes 8 whole steps,
  // stretched to 17.32 / 8 = 2.165, so that the last hit lands on its end.
  EXPECT_NEAR(pieces[1].Params[2], 2.1650625, 2e-5);
  EXPECT_EQ(pieces[1].CompSide, -1);

  Machine.Quadrant = 0;
  DrawShape(d);
  EXPECT_EQ(pieces[0].CompSide, -1);
  EXPECT_EQ(pieces[1].CompSide, 1);

  // The tool measures the shape's own diameter and height, 20 by 15, so one hit from inside makes
  // the shape. Outside, the same tool nibbles the arc and the flat.
  d.Tool = Tool("G", 20, 15);
  DrawShape(d);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].Type, core::TypePunch);
  d.CompSide = 1;
  DrawShape(d);
  EXPECT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].EndComp, 0);
}

// ---- Rad-rects ----

struct PickCase {
  // drawer holds a name returned by RadRectDrawerOf, which tells the drawers apart by the pieces
  // they leave. A new drawer needs a rule there as well as a row here.
  const char* name;
  bool showTooling;
  std::int16_t stationType, side, scrap;
  const char* letter;
  const char* drawer;
};

class RadRectPicks : public ShapeFixture, public ::testing::WithParamInterface<PickCase> {};

TEST_P(RadRectPicks, Drawer) {
  const PickCase& c = GetParam();
  // The fixture has already turned tooling on, so this also has to be able to turn it off.
  View.ShowOptions[2] = c.showTooling ? -1 : 0;
  EntityRecord r = RadRect(0, 0, 100, 50, 10, 0, c.side);
  r.Tool = Tool(c.letter, 30, 20);
  r.Tool.Sizes[4] = 5;
  r.Tool.StationType = c.stationType;
  // Params[3] holds the corner radius of a rad-rect, which leaves Params[4] and Params[5] for the
  // pitches.
  r.Params[4] = r.Params[5] = 5;
  r.IntParams[1] = c.scrap;
  DrawShape(r);
  EXPECT_EQ(RadRectDrawerOf(pieces), c.drawer);
}

// The rows fix which condition wins. Hidden tooling and station type 1 give the plain outline
// despite the tool, and outside ignores the scrap flag. Scrap goes before auto-index for the E
// tool on station type 20, and the C tool is not indexed on that station type.
INSTANTIATE_TEST_SUITE_P(
    Table, RadRectPicks,
    ::testing::Values(PickCase{"ToolingHidden", false, 10, -1, 0, "C", "outline"},
                      PickCase{"ProfileHead", true, 1, -1, 0, "C", "outline"},
                      PickCase{"Outside", true, 10, 1, -1, "B", "outside"},
                      PickCase{"RoundTool", true, 10, -1, 0, "A", "round"},
                      PickCase{"RadSquareScrap", true, 10, -1, -1, "C", "scrap"},
                      PickCase{"RadSquare", true, 20, 0, 0, "C", "inside"},
                      PickCase{"RadRectScrap", true, 20, -1, -1, "E", "scrap"},
                      PickCase{"RadRectAutoIndex", true, 20, -1, 0, "E", "indexed"},
                      PickCase{"RadRectFixed", true, 10, -1, 0, "E", "inside"},
                      PickCase{"OtherLetterInside", true, 10, -1, 0, "B", "nothing"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShapeDrawersTest, RadRectOutlineByTheSignsOfItsSizes) {
  DrawShape(RadRect(0, 0, 100, 50, 10, 0, 0));
  ASSERT_EQ(pieces.size(), 8u);
  ExpectSide(pieces[0], -40, -25, 40, -25);
  ExpectArc(pieces[1], 40, -15, 10, 270, 90);
  ExpectSide(pieces[2], 50, -15, 50, 15);
  ExpectArc(pieces[7], -40, -15, 10, 180, 90);
  // A negative length mirrors the path in X before the turn by 90. The first side, otherwise (-40,
  // -25) to (40, -25), becomes (40, -25) to (-40, -25) and then (25, 40) to (25, -40), and the
  // corners sweep -90.
  DrawShape(RadRect(0, 0, -100, 50, 10, 90, 0));
  ExpectSide(pieces[0], 25, 40, 25, -40);
  ExpectArc(pieces[1], 15, -40, 10, 0, -90);
}

TEST_F(ShapeDrawersTest, RadRectRoundToolNibblesCornersOnlyWhenTheyAreLargerThanTheTool) {
  // The tool's radius is 5, yet a corner of 5.1 is still left to the sides alone and 5.2 is
  // nibbled, so the limit lies a little above the tool's radius. The four sides are cut in each
  // case.
  for (const auto& [radius, arcs] : std::vector<std::pair<float, int>>{{5.1f, 0}, {5.2f, 4}, {0, 0}}) {
    EntityRecord r = RadRect(0, 0, 100, 50, radius, 0, -1);
    r.Tool = Tool("A", 10, 10);
    r.Params[4] = r.Params[5] = 3;
    DrawShape(r);
    EXPECT_EQ(Count(core::TypeArcProfile), arcs) << radius;
    EXPECT_EQ(Count(core::TypeLineProfile), 4) << radius;
    EXPECT_EQ(pieces[0].CompSide, -1);
  }
}

TEST_F(ShapeDrawersTest, RadRectOutsideNibbleSidesAndCorners) {
  EntityRecord r = RadRect(0, 0, 100, 50, 10, 0, 1);
  r.Tool = Tool("B", 10, 10);
  r.Params[4] = r.Params[5] = 5;
  DrawShape(r);
  ASSERT_EQ(pieces.size(), 8u);
  EXPECT_EQ(pieces[0].IntParams[1], 17);  // 1 + 80 / 5
  EXPECT_NEAR(pieces[0].Params[2], 5, 1e-6);
  EXPECT_EQ(pieces[0].CompSide, 1);
  EXPECT_EQ(pieces[1].IntParams[1], 5);   // quarter circle of radius 15: 23.56 / 5
  EXPECT_NEAR(pieces[1].Params[12], 22.5, 1e-6);
  EXPECT_EQ(pieces[1].CompSide, 1);
  // As with the other shapes, the quadrant turns the sign of the sides and leaves that of the
  // corners.
  Machine.Quadrant = 0;
  DrawShape(r);
  EXPECT_EQ(pieces[0].CompSide, -1);
  EXPECT_EQ(pieces[1].CompSide, 1);
}

TEST_F(ShapeDrawersTest, RadRectScrapGridRowsAndSingleHit) {
  EntityRecord r = RadRect(0, 0, 100, 50, 10, 0, -1);
  r.Tool = Tool("E", 30, 20);
  r.Tool.Sizes[4] = 5;
  r.IntParams[1] = -1;
  DrawShape(r);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].Type, core::TypeGridPattern);
  // The first hit stands half a tool in from the corner, at (-50 + 15, -25 + 10), which leaves 70
  // by 30 to step over. The 5 by 4 hits make 4 steps of 17.5 and 3 of 10.
  EXPECT_EQ(pieces[0].IntParams[1], 5);
  EXPECT_EQ(pieces[0].IntParams[2], 4);
  EXPECT_NEAR(pieces[0].Params[2], 17.5, 1e-5);
  EXPECT_NEAR(pieces[0].Params[4], 10, 1e-5);
  ExpectPoint(pieces[0].Points[1], -35, -15);

  r.Params[1] = 30;  // the tool covers the length: a row along Y
  r.Params[2] = -50;  // a stored negative height, which the update would make positive
  // Drawn without the update because the sign of the height is what is tested: the row must run
  // down from 25 to -25.
  DrawStored(r);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].Type, core::TypeLineProfile);
  EXPECT_NEAR(pieces[0].Params[10], 270, 1e-6);  // a negative height turns the row
  ExpectSide(pieces[0], 0, 25, 0, -25);
  EXPECT_EQ(pieces[0].EndComp, -1);

  // Now the shape is 30 by 20, exactly the tool, and the grid comes down to a single hit.
  r.Params[2] = 20;
  DrawShape(r);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].Type, core::TypePunch);
}

// Draws the same shape with the tool standing at the shape's angle of 30 in a fixed station, then
// with the tool at 0 in a station of type 20. In the first case the index angle stays 0 for all
// four sides.
TEST_F(ShapeDrawersTest, RadRectInsideSidesShortenedByTheStraightEdgeAndTurnedOnAutoIndex) {
  EntityRecord r = RadRect(0, 0, 100, 50, 10, 30, -1);
  r.Tool = Tool("E", 30, 20);
  r.Tool.ToolAngle = 30;
  r.Tool.Sizes[4] = 5;
  DrawShape(r);
  ASSERT_EQ(pieces.size(), 4u);
  // Sides 1 and 3 run 20 in from each corner: 100 - 2 x (30 - 10).
  EXPECT_NEAR(pieces[0].Params[1], 60, 1e-4);
  EXPECT_NEAR(pieces[1].Params[1], 50, 1e-4);
  for (const EntityRecord& p : pieces) {
    EXPECT_EQ(p.CompSide, -1);
    EXPECT_EQ(p.EndComp, -1);
    EXPECT_NEAR(p.Tool.IndexAngle, 0, 1e-6);
  }
  r.Tool.StationType = 20;
  r.Tool.ToolAngle = 0;
  DrawShape(r);
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_NEAR(pieces[0].Params[1], 80, 1e-4);  // 100 - 2 x (20 - 10)
  // The tool turns with the side it cuts: the shape's angle of 30 plus a quarter turn for each
  // further side.
  const double index[] = {30, 120, 210, 300};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(pieces[static_cast<std::size_t>(i)].Tool.IndexAngle, index[i], 1e-3);
}

// ---- Outline frame ----

TEST_F(ShapeDrawersTest, UntooledOutlinesDrawOneToolPathLineToTheCentreAndLeaveThePathThere) {
  View.ShowOptions[4] = -1;
  MainSession.LastPathX = 0;
  MainSession.LastPathY = 0;
  for (const EntityRecord& shape : {DoubleD(100, 50, 25, 30, 0), Obround(100, 50, 60, 20, 0),
                                    SingleD(100, 50, 10, 15, 0, 0), RadRect(100, 50, 100, 50, 10, 0, 0)}) {
    canvas.ClearLog();
    // The shape before left the path at this same centre, so without the reset there would be no
    // distance left for the line to cover.
    MainSession.LastPathX = 0;
    MainSession.LastPathY = 0;
    DrawShape(shape);
    const std::vector<Segment> path = DottedLines();
    ASSERT_EQ(path.size(), 1u) << shape.Type;
    EXPECT_NEAR(path[0].X2, 100, 1e-4);
    EXPECT_NEAR(path[0].Y2, 50, 1e-4);
    EXPECT_EQ(MainSession.LastPathX, 100.0f);
    EXPECT_EQ(MainSession.LastPathY, 50.0f);
    EXPECT_EQ(View.DrawingShapeOutline, 0);
  }
  canvas.ClearLog();
  MainSession.LastPathX = 0;
  // In focus mode no tool-path line is drawn, but the path position must still move to the centre.
  DrawShapeInMode(Obround(100, 50, 60, 20, 0), kDrawFocus);
  EXPECT_TRUE(DottedLines().empty());
  EXPECT_EQ(MainSession.LastPathX, 100.0f);
}

// ---- Stored records that would not draw ----

TEST_F(ShapeDrawersTest, NoPitchAndToolsWiderThanTheShapeStillDrawAndEnd) {
  // These records have a pitch of 0, a tool larger than the shape or a tool at an odd angle. The
  // test asks only that each draw returns and leaves something on the canvas, not what that is.
  std::vector<EntityRecord> shapes;
  EntityRecord c = Circle(0, 0, 20, 0, 1, RoundTool(5));
  shapes.push_back(c);  // outside, pitch 0
  EntityRecord d = DoubleD(0, 0, 25, 30, -1);
  d.Tool = Tool("D", 60, 60);
  d.Params[3] = 5;
  shapes.push_back(d);  // wider than the shape
  d.Tool = Tool("D", 10, 10);
  d.Params[3] = 0;
  shapes.push_back(d);
  EntityRecord o = Obround(0, 0, 60, 20, -1);
  o.Tool = Tool("D", 30, 30);
  o.Params[3] = 5;
  shapes.push_back(o);
  EntityRecord s = SingleD(0, 0, 10, 15, 0, -1);
  s.Tool = Tool("D", 5, 5);
  shapes.push_back(s);  // pitch 0
  s.Tool = Tool("D", 30, 30);
  s.Params[3] = 2;
  shapes.push_back(s);
  EntityRecord r = RadRect(0, 0, 100, 50, 10, 0, -1);
  r.Tool = Tool("C", 20, 20);
  // The shape's axes stand at 0 and 90, so a tool at 45 fits neither of them, and scrap is asked
  // for as well.
  r.Tool.ToolAngle = 45;  // stands at none of the shape's axes
  r.IntParams[1] = -1;
  shapes.push_back(r);
  r.Tool = Tool("C", 120, 60);
  r.IntParams[1] = 0;
  shapes.push_back(r);
  for (const EntityRecord& shape : shapes) {
    canvas.ClearLog();
    DrawShape(shape);
    EXPECT_FALSE(canvas.Log().empty()) << shape.Type;
  }
}

}  // namespace

namespace {

TEST_F(ShapeDrawersTest, UntooledDoubleDInDxfIsTwoLinesTwoArcsAndItsLead) {
  testsupport::TempFolder folder;
  platform::TextWriter writer;
  ASSERT_TRUE(writer.Open(folder.file("d.dxf")));
  // The export writes through a pointer to this local writer, so it is reset below before the
  // writer is closed and goes away.
  DxfExport.File = &writer;
  View.DxfExportActive = -1;
  View.ShowOptions[4] = -1;  // no tool-path line is exported all the same
  EntityRecord d = DoubleD(0, 0, 25, 30, 0);
  d.LeadIn = {1, 5.0f, 270.0f, 0};
  DrawShape(d);
  View.DxfExportActive = 0;
  DxfExport.Reset();
  ASSERT_TRUE(writer.Close());
  const std::string text = testsupport::ReadWholeFile(folder.file("d.dxf"));
  // Counts entities by their group code 0 line followed by the kind. The line breaks are part of
  // the pattern, so a longer name that starts alike is not counted.
  auto count = [&](const std::string& kind) {
    int n = 0;
    for (std::size_t at = text.find("0\r\n" + kind + "\r\n"); at != std::string::npos;
         at = text.find("0\r\n" + kind + "\r\n", at + 1))
      ++n;
    return n;
  };
  // Two flats and the lead-in; a tool-path line would make it four.
  EXPECT_EQ(count("LINE"), 3);
  EXPECT_EQ(count("ARC"), 2);
  // Group codes 50 and 51 are an arc's start and end angles in DXF. The end is 323.13 + 73.74 -
  // 360 = 36.87.
  EXPECT_NE(text.find("50\r\n323.13\r\n51\r\n36.87\r\n"), std::string::npos) << text;
  // While the export is active, nothing may reach the canvas.
  EXPECT_TRUE(canvas.Log().empty());
}

}  // namespace
