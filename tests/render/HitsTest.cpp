// Hits and punch patterns: where the hits of line, grid and arc patterns
// fall and in which order, the colours of first and last hits, the cross of
// a hit without tooling, the punch centres, the outline cache and the
// step redraw by punch.

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "RenderSession.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "render/DrawEntity.h"
#include "canvas_core/DxfWriter.h"
#include "render/EntityDrawers.h"
#include "workfiles/SessionState.h"

using namespace rendertest;
using core::EntityRecord;
using platform::PrimitiveKind;
using platform::PrimitiveRecord;

namespace {

struct Hit {
  double X, Y;
  long Colour;
};

// The hits drawn as round-tool circles, in drawing order.
std::vector<Hit> Hits(const RenderSession& s) {
  std::vector<Hit> hits;
  for (const PrimitiveRecord& r : OfKind(s.canvas, PrimitiveKind::Circle)) hits.push_back({r.x1, r.y1, r.colour});
  return hits;
}

void ExpectHits(const std::vector<Hit>& hits, const std::vector<std::pair<double, double>>& expected) {
  ASSERT_EQ(hits.size(), expected.size());
  for (std::size_t i = 0; i < hits.size(); ++i) {
    EXPECT_NEAR(hits[i].X, expected[i].first, 1e-4) << "hit " << i;
    EXPECT_NEAR(hits[i].Y, expected[i].second, 1e-4) << "hit " << i;
  }
}

EntityRecord LinePattern(float x, float y, int count, float pitch, float angle) {
  EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeLinePattern;
  r.Name = "Line Pattern";
  r.Points[1] = r.Points[5] = {x, y};
  r.IntParams[1] = static_cast<std::int16_t>(count);
  r.Params[2] = pitch;
  r.Params[10] = angle;
  r.Tool = RoundTool(5);
  return r;
}

EntityRecord GridPattern(int perRow, int rows, float pitch, float rowPitch, bool exchange) {
  EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeGridPattern;
  r.Name = "Grid Pattern";
  r.Points[5] = {100, 100};
  r.IntParams[1] = static_cast<std::int16_t>(perRow);
  r.IntParams[2] = static_cast<std::int16_t>(rows);
  r.IntParams[3] = exchange ? 1 : 0;
  r.Params[2] = pitch;
  r.Params[4] = rowPitch;
  r.Tool = RoundTool(5);
  return r;
}

EntityRecord ArcPattern(int count, float radius, float first, float pitch) {
  EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeArcPattern;
  r.Name = "Arc Pattern";
  r.Points[4] = {100, 100};
  r.IntParams[1] = static_cast<std::int16_t>(count);
  r.Params[5] = radius;
  r.Params[13] = first;
  r.Params[12] = pitch;
  r.Tool = RoundTool(5);
  return r;
}

class HitsTest : public ::testing::Test {
 protected:
  void SetUp() override { View.ShowOptions[2] = -1; }
  RenderSession s;
};

TEST_F(HitsTest, LinePatternOfFiveHitsUpward) {
  EntityRecord r = LinePattern(0, 0, 5, 10, 90);
  DrawLinePattern(CanvasWindow::Main, r, kTooling);
  ExpectHits(Hits(s), {{0, 0}, {0, 10}, {0, 20}, {0, 30}, {0, 40}});
  for (const Hit& h : Hits(s)) EXPECT_EQ(h.Colour, kTooling);
}

TEST_F(HitsTest, FirstAndLastHitsStandOutOnlyInTheToolingColourOfTheirOwnType) {
  View.ShowOptions[5] = -1;
  struct Case {
    std::int16_t type;
    long colour;
    long first, middle, last;
  } cases[] = {
      {core::TypeLinePattern, kTooling, kFirst, kTooling, kLast},
      {core::TypeLinePattern, kMarked, kMarked, kMarked, kMarked},
      {core::TypeLinePattern, kBackground, kBackground, kBackground, kBackground},
      // A tooled line profile handed over as a pattern of its own type.
      {core::TypeLineProfile, kTooling, kTooling, kTooling, kTooling},
  };
  for (const Case& c : cases) {
    s.canvas.ClearLog();
    EntityRecord r = LinePattern(0, 0, 5, 10, 90);
    r.Type = c.type;
    DrawLinePattern(CanvasWindow::Main, r, c.colour);
    const std::vector<Hit> hits = Hits(s);
    ASSERT_EQ(hits.size(), 5u);
    EXPECT_EQ(hits[0].Colour, c.first) << c.type;
    EXPECT_EQ(hits[2].Colour, c.middle) << c.type;
    EXPECT_EQ(hits[4].Colour, c.last) << c.type;
  }
}

// Drawn as entities, a tooled line profile is drawn as the line pattern of
// its hits, its first and last hits standing out and its direction arrow
// drawn at its middle, and a pattern as its own type; the marked colour
// leaves every hit alike.
TEST_F(HitsTest, ATooledLineProfileDrawnAsAnEntityIsAPatternWithItsEndsAndItsArrow) {
  View.ShowOptions[1] = -1;  // direction arrows
  View.ShowOptions[5] = -1;  // first and last hits
  struct Case {
    std::int16_t type;
    std::int16_t mode;
    long first, middle, last;
    bool arrow;
  } cases[] = {
      {core::TypeLineProfile, kDrawNormal, kFirst, kTooling, kLast, true},
      {core::TypeLinePattern, kDrawNormal, kFirst, kTooling, kLast, false},
      {core::TypeLineProfile, kDrawMarked, kMarked, kMarked, kMarked, true},
  };
  for (const Case& c : cases) {
    s.canvas.ClearLog();
    EntityRecord r = LinePattern(20, 30, 5, 10, 90);
    r.Type = c.type;
    r.Points[3] = {20, 70};
    r.Params[1] = 40;
    DrawEntity(CanvasWindow::Main, 2, r, c.mode);
    const std::vector<Hit> hits = Hits(s);
    ASSERT_EQ(hits.size(), 5u) << c.type;
    EXPECT_EQ(hits[0].Colour, c.first) << c.type;
    EXPECT_EQ(hits[2].Colour, c.middle) << c.type;
    EXPECT_EQ(hits[4].Colour, c.last) << c.type;
    std::size_t arrows = 0;
    for (const PrimitiveRecord& p : s.canvas.Log()) arrows += p.colour == kArrows;
    EXPECT_EQ(arrows > 0, c.arrow) << c.type;
  }
}

// The patterns drawn one after another each draw their hits with their own
// tool, turned as they turn it: a pattern's hits are drawn from a record
// the patterns of a thread share, given each pattern's tool.
TEST_F(HitsTest, PatternsDrawnOneAfterAnotherDrawTheirHitsWithTheirOwnTools) {
  struct Case {
    float diameter;
    bool arc, turning;
  } cases[] = {{5, false, false}, {3, true, true}, {8, false, false}, {3, true, false}, {5, false, false}};
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      s.canvas.ClearLog();
      EntityRecord r = c.arc ? ArcPattern(4, 20, 0, 30) : LinePattern(0, 0, 4, 10, 0);
      r.Tool = RoundTool(c.diameter);
      if (c.arc) {
        r.IntParams[2] = c.turning ? 1 : 0;
        DrawArcPattern(CanvasWindow::Main, r, kTooling);
      } else {
        DrawLinePattern(CanvasWindow::Main, r, kTooling);
      }
      const auto circles = OfKind(s.canvas, PrimitiveKind::Circle);
      ASSERT_EQ(circles.size(), 4u) << c.diameter;
      for (const PrimitiveRecord& h : circles) EXPECT_NEAR(h.radius, c.diameter / 2, 1e-4) << c.diameter;
    }
  }
}

TEST_F(HitsTest, LinePatternDrawsItsFirstHitEvenWithoutACount) {
  for (int count : {0, 1}) {
    s.canvas.ClearLog();
    EntityRecord r = LinePattern(7, 8, count, 10, 0);
    DrawLinePattern(CanvasWindow::Main, r, kTooling);
    ExpectHits(Hits(s), {{7, 8}});
  }
}

TEST_F(HitsTest, ZeroPitchDrawsEveryHitAtTheFirstAndEnds) {
  EntityRecord r = LinePattern(7, 8, 3, 0, 0);
  DrawLinePattern(CanvasWindow::Main, r, kTooling);
  ExpectHits(Hits(s), {{7, 8}, {7, 8}, {7, 8}});
}

TEST_F(HitsTest, GridPatternIsWalkedSerpentine) {
  EntityRecord r = GridPattern(3, 2, 10, 20, false);
  DrawGridPattern(CanvasWindow::Main, r, kTooling);
  ExpectHits(Hits(s), {{100, 100}, {110, 100}, {120, 100}, {120, 120}, {110, 120}, {100, 120}});
}

TEST_F(HitsTest, GridPatternWithTheAxesExchangedIsWalkedByColumns) {
  EntityRecord r = GridPattern(3, 2, 10, 20, true);
  DrawGridPattern(CanvasWindow::Main, r, kTooling);
  ExpectHits(Hits(s), {{100, 100}, {100, 120}, {110, 120}, {110, 100}, {120, 100}, {120, 120}});
}

TEST_F(HitsTest, GridPatternHighlightAndEmptyRows) {
  View.ShowOptions[5] = -1;
  EntityRecord r = GridPattern(3, 2, 10, 20, false);
  DrawGridPattern(CanvasWindow::Main, r, kTooling);
  std::vector<Hit> hits = Hits(s);
  ASSERT_EQ(hits.size(), 6u);
  EXPECT_EQ(hits[0].Colour, kFirst);
  EXPECT_EQ(hits[3].Colour, kTooling);  // the first hit of row 2 is not the first
  EXPECT_EQ(hits[5].Colour, kLast);

  s.canvas.ClearLog();
  EntityRecord single = GridPattern(1, 2, 10, 20, false);
  DrawGridPattern(CanvasWindow::Main, single, kTooling);
  hits = Hits(s);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[1].Colour, kTooling);  // one hit a row: no last-hit colour

  s.canvas.ClearLog();
  EntityRecord none = GridPattern(3, 0, 10, 20, false);
  DrawGridPattern(CanvasWindow::Main, none, kTooling);
  EXPECT_TRUE(Hits(s).empty());
}

TEST_F(HitsTest, ArcPatternOfFourHits) {
  EntityRecord r = ArcPattern(4, 50, 0, 30);
  DrawArcPattern(CanvasWindow::Main, r, kTooling);
  const double c30 = 50 * std::cos(30 * 3.14159265358979 / 180);
  ExpectHits(Hits(s), {{150, 100}, {100 + c30, 125}, {125, 100 + c30}, {100, 150}});
}

TEST_F(HitsTest, ArcPatternTurnsTheIndexAngleWithTheArc) {
  // A square tool shows its index angle: each hit of the indexed pattern
  // builds its own outline, the plain pattern one outline for all.
  EntityRecord r = ArcPattern(4, 50, 0, 30);
  r.Tool.Letter = "B";
  r.Tool.Sizes[1] = 10;
  r.Tool.IndexAngle = 5;
  DrawArcPattern(CanvasWindow::Main, r, kTooling);
  EXPECT_EQ(OutlineCache.Builds, 1);
  EXPECT_FLOAT_EQ(OutlineCache.Tool.IndexAngle, 5);

  r.IntParams[2] = 1;
  DrawArcPattern(CanvasWindow::Main, r, kTooling);
  EXPECT_EQ(OutlineCache.Builds, 4);  // the first hit keeps the base angle
  EXPECT_FLOAT_EQ(OutlineCache.Tool.IndexAngle, 95);  // base + 3 x 30

  // With end compensation the base is the arc's own index angle.
  r.EndComp = -1;
  r.Params[15] = 40;
  DrawArcPattern(CanvasWindow::Main, r, kTooling);
  EXPECT_FLOAT_EQ(OutlineCache.Tool.IndexAngle, 130);
}

TEST_F(HitsTest, ArcPatternWithoutHitsDrawsNothing) {
  EntityRecord r = ArcPattern(0, 50, 0, 30);
  DrawArcPattern(CanvasWindow::Main, r, kTooling);
  r.IntParams[1] = -2;
  DrawArcPattern(CanvasWindow::Main, r, kTooling);
  EXPECT_TRUE(s.canvas.Log().empty());
}

TEST_F(HitsTest, OutlineIsBuiltOnceForHitsOfOneTool) {
  EntityRecord p = Punch(10, 10);
  p.Tool = RoundTool(5);
  p.Tool.Letter = "B";
  DrawHit(CanvasWindow::Main, p, kTooling);
  DrawHit(CanvasWindow::Main, p, kTooling);
  EXPECT_EQ(OutlineCache.Builds, 1);
  // Each change makes another outline; one drawn before is kept, so going
  // back to it builds nothing.
  struct Change {
    const char* what;
    void (*apply)(EntityRecord&);
    bool builds;
  } changes[] = {
      {"tool angle", [](EntityRecord& r) { r.Tool.ToolAngle = 45; }, true},
      {"index angle", [](EntityRecord& r) { r.Tool.IndexAngle = 10; }, true},
      {"station", [](EntityRecord& r) { r.Tool.StationNumber = 7; }, true},
      {"machine", [](EntityRecord&) { Config.MachineNumber = 2; }, true},
      {"export start", [](EntityRecord&) { View.DxfExportActive = -1; }, true},
      {"export end", [](EntityRecord&) { View.DxfExportActive = 0; }, false},
      {"first tool again", [](EntityRecord& r) {
         r.Tool.ToolAngle = 0;
         r.Tool.IndexAngle = 0;
         r.Tool.StationNumber = 1;
         Config.MachineNumber = 1;
       }, false},
  };
  long builds = 1;
  for (const Change& c : changes) {
    c.apply(p);
    DrawHit(CanvasWindow::Main, p, kTooling);
    if (c.builds) ++builds;
    EXPECT_EQ(OutlineCache.Builds, builds) << c.what;
  }
}

// Hits drawn in one kept hit pass take the outline and stamps of the hit
// before while nothing in the caches has moved. Here the outline cache is
// filled until it starts again, twice: the second time the outline of
// another tool is held where the kept one was, and the later hit of the
// first tool still has its own outline.
TEST_F(HitsTest, HitsOfAKeptPassHaveThePixelsOfHitsDrawnEachOnTheirOwn) {
  s.canvas.SetRecording(false);
  EntityRecord a = Punch(0, 0), b = Punch(0, 0);
  a.Tool = RoundTool(30);
  b.Tool = RoundTool(60);
  b.Tool.Letter = "B";
  auto hit = [](EntityRecord r, float x, float y) {
    r.Points[4] = {x, y};
    DrawHit(CanvasWindow::Main, r, kTooling);
  };
  // One-hit patterns of other tools, `count` of them.
  auto fill = [](float first, int count) {
    for (int k = 0; k < count; ++k) {
      EntityRecord p = LinePattern(500, 600, 1, 0, 0);
      p.Tool = RoundTool(first + 0.05f * static_cast<float>(k));
      DrawLinePattern(CanvasWindow::Main, p, kTooling);
    }
  };
  auto draw = [&] {
    // The cache full (256 outlines): the first tool starts it again.
    OutlineCache.Reset();
    fill(10, 256);
    hit(a, 100, 100);
    hit(a, 200, 120);
    hit(b, 300, 140);
    hit(a, 400, 160);
    hit(a, 500, 180);
    // Two outlines held: 254 more fill it, the next starts it again.
    fill(40, 255);
    hit(a, 800, 240);
    hit(a, 900, 300);
  };
  s.canvas.Cls();
  const std::vector<std::uint32_t> empty = s.canvas.Pixels();
  draw();
  const std::vector<std::uint32_t> alone = s.canvas.Pixels();
  s.canvas.Cls();
  {
    KeptHitPass kept(CanvasWindow::Main);
    draw();
  }
  EXPECT_FALSE(alone == empty);
  EXPECT_TRUE(s.canvas.Pixels() == alone);
}

TEST_F(HitsTest, HitWithoutToolingShownIsACross) {
  struct Case {
    const char* what;
    bool showTooling;
    bool tooled;
    std::int16_t stationType;
  } cases[] = {
      {"tooling off", false, true, 10},
      {"untooled", true, false, 10},
      {"profile head", true, true, 5},
  };
  for (const Case& c : cases) {
    s.canvas.ClearLog();
    View.ShowOptions[2] = c.showTooling ? -1 : 0;
    EntityRecord p = Punch(10, 20);
    p.Tool = RoundTool(5);
    p.Tool.Tooled = c.tooled ? -1 : 0;
    p.Tool.StationType = c.stationType;
    DrawHit(CanvasWindow::Main, p, kGeometry);
    const auto lines = OfKind(s.canvas, PrimitiveKind::Line);
    ASSERT_EQ(lines.size(), 2u) << c.what;
    EXPECT_TRUE(OfKind(s.canvas, PrimitiveKind::Circle).empty()) << c.what;
    EXPECT_DOUBLE_EQ(lines[0].x1, 7.5);
    EXPECT_DOUBLE_EQ(lines[0].x2, 12.5);
    EXPECT_DOUBLE_EQ(lines[1].y1, 17.5);
    EXPECT_DOUBLE_EQ(lines[1].y2, 22.5);
    EXPECT_EQ(lines[0].colour, kGeometry);
  }
}

TEST_F(HitsTest, PunchCentresOnScreenNotInAPreviewBitmap) {
  View.ShowOptions[3] = -1;
  EntityRecord p = Punch(10, 20);
  p.Tool = RoundTool(5);
  DrawHit(CanvasWindow::Main, p, kTooling);
  auto lines = OfKind(s.canvas, PrimitiveKind::Line);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].colour, kCentres);
  // Erasing erases the centre cross too.
  s.canvas.ClearLog();
  DrawHit(CanvasWindow::Main, p, kBackground);
  EXPECT_EQ(OfKind(s.canvas, PrimitiveKind::Line)[0].colour, kBackground);

  s.canvas.ClearLog();
  View.BitmapRenderActive = -1;
  DrawHit(CanvasWindow::Main, p, kTooling);
  EXPECT_TRUE(OfKind(s.canvas, PrimitiveKind::Line).empty());
  EXPECT_EQ(OfKind(s.canvas, PrimitiveKind::Circle).size(), 1u);
}

TEST_F(HitsTest, HitsInDxfArePointsOrOutlines) {
  platform::TextWriter out;
  const std::string path = s.Dir() + "hits.dxf";
  ASSERT_TRUE(out.Open(path));
  DxfExport.File = &out;
  View.DxfExportActive = -1;
  View.ShowOptions[3] = -1;
  EntityRecord tooled = Punch(10, 20);
  tooled.Tool = RoundTool(5);
  DrawHit(CanvasWindow::Main, tooled, kTooling);
  EntityRecord plain = Punch(30, 40);
  DrawHit(CanvasWindow::Main, plain, kGeometry);
  out.Close();
  DxfExport.Reset();
  EXPECT_TRUE(s.canvas.Log().empty());
  const std::string text = testsupport::ReadWholeFile(path);
  EXPECT_NE(text.find("CIRCLE\r\n8\r\nA\r\n6\r\nCONTINUOUS\r\n62\r\n8\r\n10\r\n10\r\n20\r\n20\r\n30\r\n0.0\r\n40\r\n2.5"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("POINT\r\n8\r\nA\r\n6\r\nCONTINUOUS\r\n62\r\n8\r\n10\r\n10\r\n20\r\n20\r\n"), std::string::npos);
  EXPECT_NE(text.find("POINT\r\n8\r\nA\r\n6\r\nCONTINUOUS\r\n62\r\n8\r\n10\r\n30\r\n20\r\n40\r\n"), std::string::npos);
}

TEST_F(HitsTest, ToolPathLineRunsFromHitToHit) {
  View.ShowOptions[4] = -1;
  MainSession.LastPathX = 0;
  MainSession.LastPathY = 0;
  EntityRecord r = LinePattern(10, 0, 3, 10, 0);
  DrawLinePattern(CanvasWindow::Main, r, kTooling);
  const auto lines = OfKind(s.canvas, PrimitiveKind::Line);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].drawStyle, 2);
  EXPECT_EQ(lines[0].colour, kToolPath);
  EXPECT_DOUBLE_EQ(lines[0].x1, 0);
  EXPECT_DOUBLE_EQ(lines[0].x2, 10);
  EXPECT_DOUBLE_EQ(lines[2].x1, 20);
  EXPECT_DOUBLE_EQ(lines[2].x2, 30);
  EXPECT_FLOAT_EQ(MainSession.LastPathX, 30);
}

TEST_F(HitsTest, ToolPathLineConditions) {
  View.ShowOptions[4] = -1;
  struct Case {
    const char* what;
    void (*apply)();
    long colour;
    bool drawn;
  } cases[] = {
      {"normal", [] {}, kTooling, true},
      {"option off", [] { View.ShowOptions[4] = 0; }, kTooling, false},
      {"bitmap", [] { View.BitmapRenderActive = -1; }, kTooling, false},
      {"buffer", [] { View.BufferRenderActive = -1; }, kTooling, false},
      {"busy", [] { MainSession.CanvasBusy = -1; }, kTooling, false},
      {"editing", [] { MainSession.InputMode = 2; }, kTooling, false},
      {"tooling with the current tool", [] { MainSession.InputMode = 4; }, kTooling, false},
      {"re-order", [] { MainSession.CommandCode = 58; }, kTooling, false},
      {"pattern from punches", [] { MainSession.CommandCode = 67; }, kTooling, false},
      {"command 68", [] { MainSession.CommandCode = 68; }, kTooling, true},
      {"erase", [] {}, kBackground, false},
      {"focus", [] {}, kFocus, false},
  };
  for (const Case& c : cases) {
    View.ShowOptions[4] = -1;
    View.BitmapRenderActive = View.BufferRenderActive = 0;
    MainSession.CanvasBusy = 0;
    MainSession.InputMode = 1;
    MainSession.CommandCode = 0;
    c.apply();
    EXPECT_EQ(ToolPathLineShown(CanvasWindow::Main, c.colour), c.drawn) << c.what;
  }
  MainSession.InputMode = 1;
  MainSession.CommandCode = 0;
  ToolingSession.LastPathX = ToolingSession.LastPathY = -999;
  EXPECT_FALSE(ToolPathLineShown(CanvasWindow::Tooling, kTooling));
  ToolingSession.LastPathY = 0;
  EXPECT_TRUE(ToolPathLineShown(CanvasWindow::Tooling, kTooling));
  EXPECT_FALSE(ToolPathLineShown(CanvasWindow::PreviewBuffer, kTooling));
}

TEST_F(HitsTest, StepRedrawByPunchStopsAtEveryHit) {
  MainSession.StepRedrawMode = 3;
  EntityRecord r = LinePattern(0, 0, 3, 10, 0);
  DrawLinePattern(CanvasWindow::Main, r, kTooling);
  ASSERT_EQ(s.stops.size(), 3u);
  EXPECT_EQ(s.stops[0], "  Step Redraw - Punch");
  EXPECT_EQ(MainSession.StepRedrawGo, 0);
}

}  // namespace

namespace {

// A grid far denser than the picture: every hit at its own place would be
// drawn over and over within the same pixels.
TEST_F(HitsTest, AGridOfMillionsOfHitsIsDrawnPixelByPixel) {
  // 2,000 x 1,000 hits at a tenth of a unit: a 200 x 100 block, 80 x 40
  // pixels of the 400-pixel picture of 1,000 units.
  EntityRecord r = GridPattern(2000, 1000, 0.1f, 0.1f, false);
  r.Points[5] = {300, 300};
  View.ShowOptions[5] = -1;
  DrawGridPattern(CanvasWindow::Main, r, kTooling);
  const std::vector<Hit> hits = Hits(s);
  // Far fewer hits than the grid has, and no more than its pixels.
  EXPECT_GT(hits.size(), 80u * 40u / 2);
  EXPECT_LT(hits.size(), 4u * 81u * 41u);
  // They cover the block to its corners, the first and last in their colours.
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (const Hit& h : hits) {
    minX = std::min(minX, h.X), maxX = std::max(maxX, h.X);
    minY = std::min(minY, h.Y), maxY = std::max(maxY, h.Y);
  }
  EXPECT_NEAR(minX, 300, 1e-3);
  EXPECT_NEAR(maxX, 300 + 1999 * 0.1, 1e-2);
  EXPECT_NEAR(minY, 300, 1e-3);
  EXPECT_NEAR(maxY, 300 + 999 * 0.1, 1e-2);
  EXPECT_EQ(hits.front().Colour, kFirst);
  EXPECT_NEAR(hits.front().X, 300, 1e-3);
  // 1,000 rows: the last row runs back, so the grid ends at its first column.
  const auto last = std::find_if(hits.begin(), hits.end(), [](const Hit& h) { return h.Colour == kLast; });
  ASSERT_NE(last, hits.end());
  EXPECT_NEAR(last->X, 300, 1e-3);
  EXPECT_NEAR(last->Y, 300 + 999 * 0.1, 1e-2);
}

// The largest grid a record holds, seen through a small window: only the
// hits that can reach the picture are drawn, at the places the walk gives.
TEST_F(HitsTest, AHugeGridSeenThroughAZoomIsDrawnOnlyWhereThePictureShowsIt) {
  EntityRecord r = GridPattern(32767, 32767, 10, 10, false);
  r.Points[5] = {0, 0};
  // The picture shows 1,000 x 1,000 units around (50,000, 50,000).
  s.canvas.ScaleCorners(49500, 50500, 50500, 49500);
  DrawGridPattern(CanvasWindow::Main, r, kTooling);
  const std::vector<Hit> hits = Hits(s);
  // 101 x 101 hits fall on the picture, a few more reach it with their tool.
  EXPECT_GE(hits.size(), 101u * 101u);
  EXPECT_LE(hits.size(), 109u * 109u);
  for (const Hit& h : hits) {
    EXPECT_NEAR(std::remainder(h.X, 10.0), 0, 1e-2);
    EXPECT_NEAR(std::remainder(h.Y, 10.0), 0, 1e-2);
    EXPECT_GT(h.X, 49460);
    EXPECT_LT(h.X, 50540);
  }
}

}  // namespace
