// Rectangles: the choice among the ten drawings, the outline, punching to
// scrap and the eight ways of nibbling the sides, with the pieces handed to
// the entity update and the hits then drawn.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShapeTestSupport.h"
#include "TestSupport.h"
#include "core/Settings.h"
#include "platform/CanvasSurface.h"
#include "platform/Files.h"
#include "canvas_core/DxfWriter.h"
#include "canvas_core/Primitives.h"
#include "workfiles/SessionState.h"

using namespace rendertest;
using core::EntityRecord;

namespace {

// Draws rectangles with different tools, sides, tags and signs of size, and checks the records
// they are broken into. The fixture gathers those records in `pieces`, in the order of the sides,
// and the tests read their ends, compensation, tags and tool. DrawShape is the usual way in;
// DrawStored draws the record as it stands and serves where an update would change the sizes under
// test. Two tables cover the choice of drawing and the scrap piece, and the last test compares the
// line counts of screen, printer and DXF.
class RectangleShapesTest : public ShapeFixture {
 protected:
  // A rectangle 100 x 50 at angle 0 about (0, 0), start corner (-50, -25).
  static EntityRecord Rect(std::int16_t side, const core::ToolingBlock& tool) {
    EntityRecord r = Rectangle(0, 0, 100, 50, 0, side);
    r.Tool = tool;
    return r;
  }
  // One row per side as x1, y1, x2, y2. The size check returns from this helper alone, which keeps
  // the loop from reading past `pieces`, while the calling test goes on.
  void ExpectSides(const std::vector<std::vector<double>>& ends) {
    ASSERT_EQ(pieces.size(), ends.size());
    for (std::size_t i = 0; i < ends.size(); ++i) {
      SCOPED_TRACE(i + 1);
      ExpectSide(pieces[i], ends[i][0], ends[i][1], ends[i][2], ends[i][3]);
    }
  }
};

TEST_F(RectangleShapesTest, OutlineIsFourSidesFromTheStartCornerWithItsLeads) {
  View.ShowOptions[4] = -1;
  EntityRecord r = Rectangle(100, 50, 100, 50, 0, 0);
  r.LeadIn = {1, 5.0f, 180.0f, 0};
  r.Tool = Tool("P", 0, 0, 1);  // the profile head
  DrawShape(r);
  // The centre (100, 50) less half of each size gives the start corner (50, 25), and the sides
  // then run anticlockwise back to it.
  ExpectSides({{50, 25, 150, 25}, {150, 25, 150, 75}, {150, 75, 50, 75}, {50, 75, 50, 25}});
  // Four pieces but one tool-path line: the outline is entered once, not once per side.
  ASSERT_EQ(DottedLines().size(), 1u);
  // 100 is the X of the centre. The last side ends at X = 50, so the sides do not decide where the
  // tool path stands.
  EXPECT_EQ(MainSession.LastPathX, 100.0f);
}

// One row of the table of drawings. A side of -1 is inside and 1 outside; 0 is expected to draw as
// inside. Station type 1 is the profile head, 20 gives the indexed drawings and 10 the plain ones.
// The second station counts only where `second` is set.
struct VariantCase {
  const char* name;
  bool showTooling, toolingWindow;
  std::int16_t side, scrap, stationType;
  const char* letter;
  bool second;
  std::int16_t secondStation;
  const char* expected;  // how the first side looks
};

class RectangleVariants : public ShapeFixture, public ::testing::WithParamInterface<VariantCase> {};

// The first piece tells the drawing apart: untooled (outline), one piece
// (scrap), its compensation, its start tag, its tool, its index angle.
std::string Describe(const std::vector<EntityRecord>& pieces) {
  if (pieces.empty()) return "nothing";
  const EntityRecord& p = pieces[0];
  if (p.Tool.Tooled == 0) return "outline";
  // Must come before the tests below, which read the second piece.
  if (pieces.size() == 1) return "scrap";
  std::string s = p.CompSide < 0 ? "inside" : "outside";
  // The Choice test gives its second tool the letter R, so an R on the second side means that the
  // two tools take turns.
  if (pieces[1].Tool.Letter == "R") s += " two";
  if (pieces[1].Tool.IndexAngle != p.Tool.IndexAngle) s += " indexed";
  if (p.Params[3] != 0) s += " tagged";
  return s;
}

TEST_P(RectangleVariants, Choice) {
  const VariantCase& c = GetParam();
  View.ShowOptions[2] = c.showTooling ? -1 : 0;
  ToolingSession.WindowOpen = c.toolingWindow ? -1 : 0;
  EntityRecord r = Rectangle(0, 0, 100, 50, 0, c.side);
  r.Tool = Tool(c.letter, 10, 5, c.stationType);
  // Each case carries this tag, so the word "tagged" in a result shows that the chosen drawing
  // passes it on to the side.
  r.Params[3] = 2;  // micro tag
  r.Params[4] = r.Params[5] = 3;
  r.IntParams[1] = c.scrap;
  if (c.second) r.Pierce = Tool("R", 10, 5, c.secondStation);
  DrawStored(r);  // as stored: the update would fit the sizes to the tool
  EXPECT_EQ(Describe(pieces), c.expected);
}

// The rows fix which condition wins. An open tooling window draws the tool even with tooling
// hidden. Outside is settled before scrap, and scrap before a second tool. A second tool on the
// profile head is ignored, leaving the plain inside drawing. Indexing wins over a round tool, so
// letter A on station type 20 gives "inside indexed" with no tag.
INSTANTIATE_TEST_SUITE_P(
    Table, RectangleVariants,
    ::testing::Values(VariantCase{"ToolingHidden", false, false, -1, 0, 10, "D", false, 0, "outline"},
                      VariantCase{"ToolingWindowOpen", false, true, -1, 0, 10, "D", false, 0, "inside"},
                      VariantCase{"ProfileHead", true, false, -1, 0, 1, "P", false, 0, "outline"},
                      VariantCase{"OutsideTwoTools", true, false, 1, -1, 10, "D", true, 10, "outside two tagged"},
                      VariantCase{"OutsideIndexed", true, false, 1, 0, 20, "D", false, 0, "outside indexed tagged"},
                      VariantCase{"OutsideIgnoresScrap", true, false, 1, -1, 10, "D", false, 0, "outside tagged"},
                      VariantCase{"Scrap", true, false, -1, -1, 10, "D", true, 10, "scrap"},
                      VariantCase{"InsideTwoToolsRound", true, false, -1, 0, 10, "A", true, 10, "inside two tagged"},
                      VariantCase{"InsideTwoTools", true, false, -1, 0, 10, "D", true, 10, "inside two"},
                      VariantCase{"SecondToolOffThePunch", true, false, -1, 0, 10, "D", true, 1, "inside"},
                      VariantCase{"InsideIndexedBeforeRound", true, false, -1, 0, 20, "A", false, 0, "inside indexed"},
                      VariantCase{"Inside", true, false, 0, 0, 10, "D", false, 0, "inside"},
                      VariantCase{"InsideRound", true, false, -1, 0, 10, "A", false, 0, "inside tagged"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RectangleShapesTest, ScrapGridCoversTheInside) {
  EntityRecord r = Rect(-1, Tool("D", 30, 20));
  r.IntParams[1] = -1;
  DrawShape(r);
  ASSERT_EQ(pieces.size(), 1u);
  const EntityRecord& g = pieces[0];
  EXPECT_EQ(g.Type, core::TypeGridPattern);
  // A 30 wide tool needs 4 hits to cover 100 and a 20 high one needs 3 to cover 50, both rounded
  // up.
  EXPECT_EQ(g.IntParams[1], 4);
  EXPECT_EQ(g.IntParams[2], 3);
  // The first hit lies inside the start corner by half the tool: -50 + 15 and -25 + 10.
  ExpectPoint(g.Points[1], -35, -15);
  // The hits are spread evenly, not set a full tool apart: (100 - 30) / 3 = 23.333 across and (50
  // - 20) / 2 = 15 up. The spans checked below are 70 and 30.
  EXPECT_NEAR(g.Params[2], 23.333, 1e-3);
  EXPECT_NEAR(g.Params[4], 15, 1e-5);
  EXPECT_NEAR(g.Params[1], 70, 1e-4);
  EXPECT_NEAR(g.Params[3], 30, 1e-4);
}

// One size of rectangle against a fixed 30 x 20 tool, with the type of the single piece that
// should come out. Sizes may be negative.
struct ScrapCase {
  const char* name;
  float sx, sy;
  std::int16_t type;
  int across;  // grid hits across X, or 0
  std::vector<double> ends;  // a row's ends, or a hit's centre
};

class RectangleScrap : public ShapeFixture, public ::testing::WithParamInterface<ScrapCase> {};

TEST_P(RectangleScrap, Piece) {
  const ScrapCase& c = GetParam();
  EntityRecord r = Rectangle(0, 0, c.sx, c.sy, 0, -1);
  r.Tool = Tool("D", 30, 20);
  r.IntParams[1] = -1;
  DrawStored(r);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].Type, c.type);
  if (c.type == core::TypeGridPattern) EXPECT_EQ(pieces[0].IntParams[1], c.across);
  if (c.type == core::TypeLineProfile) {
    ExpectSide(pieces[0], c.ends[0], c.ends[1], c.ends[2], c.ends[3]);
    // The row runs along the middle of the rectangle, so there is no sideways compensation, while
    // the ends are still compensated to keep the tool within them.
    EXPECT_EQ(pieces[0].EndComp, -1);
    EXPECT_EQ(pieces[0].CompSide, 0);
  }
  if (c.type == core::TypePunch) ExpectPoint(pieces[0].Points[4], 0, 0);
  if (c.type == core::TypeGridPattern && c.sx < 0) {
    // With a negative width the start corner is at X = 50, so the first hit is at 50 - 15 = 35 and
    // the step runs towards smaller X.
    ExpectPoint(pieces[0].Points[1], 35, -15);
    EXPECT_LT(pieces[0].Params[2], 0);
  }
}

// 90 is three tools wide and must not be rounded up to four, while 100 must. Where the height
// equals the tool's 20 the grid shrinks to a row, and where the tool covers both sizes, to a
// single punch.
INSTANTIATE_TEST_SUITE_P(Table, RectangleScrap,
                         ::testing::Values(ScrapCase{"ExactMultiple", 90, 50, core::TypeGridPattern, 3, {}},
                                           ScrapCase{"NotAMultiple", 100, 50, core::TypeGridPattern, 4, {}},
                                           ScrapCase{"ToolAsLarge", 20, 20, core::TypePunch, 0, {}},
                                           ScrapCase{"OneRow", 100, 20, core::TypeLineProfile, 0, {-50, 0, 50, 0}},
                                           ScrapCase{"OneRowReversed", -100, 20, core::TypeLineProfile, 0,
                                                     {50, 0, -50, 0}},
                                           ScrapCase{"NegativeWidth", -100, 50, core::TypeGridPattern, 4, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RectangleShapesTest, ScrapWithAToolAtNoSideDirectionDrawsTheOutline) {
  EntityRecord r = Rect(-1, Tool("D", 30, 20));
  r.Tool.ToolAngle = 45;
  r.IntParams[1] = -1;
  DrawShape(r);
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_EQ(pieces[0].Tool.Tooled, 0);
}

TEST_F(RectangleShapesTest, InsideSidesStopWhereTheNextSideTakesTheCorner) {
  DrawShape(Rect(-1, Tool("D", 10, 5)));
  // Side 1 stops at 50 - 10 = 40 because the tool on side 2 covers X from 40 to 50. Side 2 stops
  // at 25 - 5 = 20 in the same way, for side 3.
  ExpectSides({{-50, -25, 40, -25}, {50, -25, 50, 20}, {50, 25, -40, 25}, {-50, 25, -50, -20}});
  for (const EntityRecord& p : pieces) {
    EXPECT_EQ(p.CompSide, -1);
    EXPECT_EQ(p.EndComp, -1);
    EXPECT_EQ(p.Params[3], 0);
  }
}

TEST_F(RectangleShapesTest, InsideIndexedShortensByTheToolWidthAndTurnsTheTool) {
  EntityRecord r = Rect(-1, Tool("D", 10, 5, 20));
  DrawShape(r);
  // The tool turns with the side, so on side 2 it takes 5 across X and not 10: side 1 can run on
  // to 50 - 5 = 45.
  ExpectSides({{-50, -25, 45, -25}, {50, -25, 50, 20}, {50, 25, -45, 25}, {-50, 25, -50, -20}});
  EXPECT_NEAR(pieces[1].Tool.IndexAngle, 90, 1e-6);

  EntityRecord turned = Rectangle(0, 0, 100, 50, 30, -1);
  turned.Tool = Tool("D", 10, 5, 20);
  DrawShape(turned);
  // The rectangle's own 30 degrees, plus 90 for each further side.
  const double index[] = {30, 120, 210, 300};
  ASSERT_EQ(pieces.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(pieces[static_cast<std::size_t>(i)].Tool.IndexAngle, index[i], 1e-3);
}

TEST_F(RectangleShapesTest, InsideTwoToolsShortensEachSideByTheOtherTool) {
  EntityRecord r = Rect(-1, Tool("D", 10, 5));
  r.Pierce = Tool("R", 20, 4);
  // Turned by 90 degrees, the 20 x 4 tool takes 4 across X, so side 1 stops at 50 - 4 = 46. Side 2
  // leaves room for the first tool's height and stops at 25 - 5 = 20.
  r.Pierce.ToolAngle = 90;
  DrawShape(r);
  ExpectSides({{-50, -25, 46, -25}, {50, -25, 50, 20}, {50, 25, -46, 25}, {-50, 25, -50, -20}});
  EXPECT_EQ(pieces[0].Tool.Letter, "D");
  EXPECT_EQ(pieces[1].Tool.Letter, "R");
}

TEST_F(RectangleShapesTest, ASideIsNeverShorterThanItsTool) {
  EntityRecord r = Rectangle(0, 0, 15, 50, 0, -1);
  r.Tool = Tool("D", 10, 5);
  DrawStored(r);
  ASSERT_EQ(pieces.size(), 4u);
  // Leaving the corner to the next side would give 15 - 10 = 5, less than the tool itself, so the
  // length is held at 10.
  EXPECT_NEAR(pieces[0].Params[1], 10, 1e-4);
}

TEST_F(RectangleShapesTest, OutsideSidesRunCornerToCornerWithTagsAtBothEnds) {
  EntityRecord r = Rect(1, Tool("D", 10, 5));
  r.Params[3] = 2;
  DrawShape(r);
  ExpectSides({{-50, -25, 50, -25}, {50, -25, 50, 25}, {50, 25, -50, 25}, {-50, 25, -50, -25}});
  for (const EntityRecord& p : pieces) {
    EXPECT_EQ(p.CompSide, 1);
    EXPECT_EQ(p.EndComp, -1);
    EXPECT_EQ(p.Params[3], 2);
    // The record's single tag value is used for the start and the end of the side.
    EXPECT_EQ(p.Params[4], 2);
    EXPECT_EQ(p.Params[2], 0);
  }
}

TEST_F(RectangleShapesTest, RoundToolHitsInsideAndOutside) {
  EntityRecord r = Rect(-1, Tool("A", 10, 10));
  r.Params[4] = 3;
  DrawShape(r);
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_NEAR(pieces[0].Params[2], 3, 1e-6);
  std::vector<Hit> hits = HitCircles(5);
  // Inside, the centres run from -45 to 45. At a step of 3 these 90 units take 30 steps, which is
  // 31 hits, so index 30 is the last one on side 1.
  ASSERT_GE(hits.size(), 31u);
  ExpectPoint({static_cast<float>(hits[0].X), static_cast<float>(hits[0].Y)}, -45, -20);
  ExpectPoint({static_cast<float>(hits[30].X), static_cast<float>(hits[30].Y)}, 45, -20);
  // The last hit of side 1 and the first of side 2 fall on one point.
  ExpectPoint({static_cast<float>(hits[31].X), static_cast<float>(hits[31].Y)}, 45, -20);

  r.CompSide = 1;
  DrawShape(r);
  EXPECT_EQ(pieces[0].EndComp, 0);
  hits = HitCircles(5);
  ASSERT_FALSE(hits.empty());
  // Outside, the centre lies a radius beyond the side, -25 - 5 = -30. The ends are not
  // compensated, so the first hit is level with the corner at X = -50.
  ExpectPoint({static_cast<float>(hits[0].X), static_cast<float>(hits[0].Y)}, -50, -30);
}

TEST_F(RectangleShapesTest, OneNegativeSizeRunsTheSidesClockwiseAndFlipsTheCompensation) {
  DrawShape(Rect(-1, Tool("D", 10, 5)));
  for (const EntityRecord& p : pieces) EXPECT_EQ(p.CompSide, -1);
  EntityRecord mirrored = Rectangle(0, 0, -100, 50, 0, -1);
  mirrored.Tool = Tool("D", 10, 5);
  DrawShape(mirrored);
  ASSERT_EQ(pieces.size(), 4u);
  // With the sides run clockwise, the inside lies on the other hand of the direction of travel, so
  // the same inside cut needs the opposite sign.
  for (const EntityRecord& p : pieces) EXPECT_EQ(p.CompSide, 1);
  // The sign depends on the machine's quadrant too: the rectangle that gave -1 above now gives 1.
  Machine.Quadrant = 0;
  DrawShape(Rect(-1, Tool("D", 10, 5)));
  for (const EntityRecord& p : pieces) EXPECT_EQ(p.CompSide, 1);
}

}  // namespace

namespace {

// Entities of a kind in DXF text ("0" then the kind).
int DxfEntities(const std::string& text, const std::string& kind) {
  // Counts a kind standing alone on the line after a 0, so a search for LINE passes over POLYLINE.
  int n = 0;
  for (std::size_t at = text.find("0\r\n" + kind + "\r\n"); at != std::string::npos;
       at = text.find("0\r\n" + kind + "\r\n", at + 1))
    ++n;
  return n;
}

TEST_F(RectangleShapesTest, ScreenPrinterAndDxfGetTheSameLines) {
  EntityRecord outline = Rectangle(300, 300, 100, 50, 0, -1);
  outline.LeadIn = {1, 5.0f, 180.0f, 0};
  EntityRecord nibbled = Rect(-1, Tool("D", 10, 5));
  nibbled.Points[4] = {500, 300};
  core::UpdateEntity(nibbled);
  auto drawBoth = [&] {
    DrawStored(outline);
    const std::size_t outlinePieces = pieces.size();
    // A fresh copy for each draw lets the screen, printer and DXF passes start from the same
    // record.
    EntityRecord copy = nibbled;
    // This record goes straight to DrawEntity, so the outline's pieces are cleared by hand first.
    pieces.clear();
    DrawEntity(CanvasWindow::Main, 3, copy, kDrawNormal);
    return outlinePieces;
  };

  drawBoth();
  const std::size_t screen = OfKind(canvas, platform::PrimitiveKind::Line).size();
  // Four sides for each of two rectangles would give 8 lines. More than that shows that the lead
  // or the hits are in the comparison as well.
  ASSERT_GT(screen, 8u);

  platform::CanvasSurface page(400, 400);
  page.SetScale(0, 1000, 1000, -1000);
  page.SetRecording(true);
  PrintOutput.Printer = &page;
  View.PrintRenderActive = -1;
  drawBoth();
  // Printing is switched off before the export, so that the third pass does not go to the page
  // again.
  View.PrintRenderActive = 0;
  PrintOutput.Reset();
  const auto printed = OfKind(page, platform::PrimitiveKind::Line);
  EXPECT_EQ(printed.size(), screen);
  for (const auto& r : printed) EXPECT_EQ(r.colour, 0);  // black on paper

  // Declared before the writer and so destroyed after it, which keeps the folder there for as long
  // as the file may be open.
  testsupport::TempFolder folder;
  platform::TextWriter writer;
  ASSERT_TRUE(writer.Open(folder.file("shapes.dxf")));
  DxfExport.File = &writer;
  View.DxfExportActive = -1;
  drawBoth();
  View.DxfExportActive = 0;
  DxfExport.Reset();
  // Closed and checked before the text is read back, so that a failed write is not mistaken for
  // missing lines.
  ASSERT_TRUE(writer.Close());
  EXPECT_EQ(DxfEntities(testsupport::ReadWholeFile(folder.file("shapes.dxf")), "LINE"), static_cast<int>(screen));
}

}  // namespace
