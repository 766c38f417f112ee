// DrawEntity: the colours of every draw mode and entity state, the view
// test, the dispatch by type and tooling, the arrows and the tool-path line
// to a reposition.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "RenderSession.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "render/DrawEntity.h"
#include "workfiles/SheetTransform.h"
#include "render/EntityDrawers.h"
#include "canvas_core/Primitives.h"
#include "workfiles/SessionState.h"

using namespace rendertest;
using core::EntityRecord;
using platform::PrimitiveKind;

namespace {

class DrawEntityTest : public ::testing::Test {
 protected:
  RenderSession s;
};

EntityRecord Tooled(EntityRecord r, std::int16_t stationType) {
  r.Tool = RoundTool(5);
  r.Tool.StationType = stationType;
  return r;
}

TEST_F(DrawEntityTest, ColoursByModeAndState) {
  EntityRecord bend = LineProfile(0, 0, 10, 0);
  bend.Type = core::TypeBendLine;
  EntityRecord move = LineProfile(0, 0, 10, 0);
  move.Type = core::TypeMove;
  EntityRecord marked = Tooled(Punch(5, 5), 10);
  marked.MarkFlag = -1;
  EntityRecord circleInside = ArcProfile(0, 0, 5, 0, 360, -1);
  circleInside.Type = core::TypeCircle;
  struct Case {
    const char* what;
    EntityRecord record;
    std::int16_t mode;
    long main, second;
  } cases[] = {
      {"untooled line", LineProfile(0, 0, 10, 0), 1, kGeometry, kArrows},
      {"line on profile head", Tooled(LineProfile(0, 0, 10, 0), 3), 1, kProfiling, kArrows},
      {"line with a punch", Tooled(LineProfile(0, 0, 10, 0), 10), 1, kTooling, kArrows},
      {"inside circle", circleInside, 1, kInside, kArrows},
      {"tooled bend line", Tooled(bend, 10), 1, kBendLines, kArrows},
      {"tooled move", Tooled(move, 10), 1, kToolPath, kArrows},
      {"reposition", Reposition(0, 0, 10), 1, kFunctions, kArrows},
      {"marked", marked, 1, kMarked, kArrows},
      {"marked erased", marked, 0, kBackground, kBackground},
      {"focus", marked, 2, kFocus, kArrows},
      {"marked mode", LineProfile(0, 0, 10, 0), 3, kMarked, kArrows},
      {"insert target", LineProfile(0, 0, 10, 0), 4, kInsert, kArrows},
      {"bend attachment", LineProfile(0, 0, 10, 0), 5, kBendAttached, kArrows},
      {"no such mode", LineProfile(0, 0, 10, 0), 9, 0, 0},
  };
  for (const Case& c : cases) {
    const EntityColours colours = ChooseEntityColours(c.record, c.mode);
    EXPECT_EQ(colours.Main, c.main) << c.what;
    EXPECT_EQ(colours.Second, c.second) << c.what;
  }
  // A preview bitmap shows a marked entity in its normal colour.
  View.BitmapRenderActive = -1;
  EXPECT_EQ(ChooseEntityColours(marked, 1).Main, kTooling);
  View.BitmapRenderActive = 0;
  // The part of a marked multi-part is drawn marked.
  View.PartDrawActive = View.PartDrawMarked = -1;
  EXPECT_EQ(ChooseEntityColours(LineProfile(0, 0, 10, 0), 1).Main, kMarked);
  View.PartDrawActive = View.PartDrawMarked = 0;
  // Untooled pieces of a library drawing take the entity's compensation.
  View.DrawingLibraryTooling = -1;
  View.LibraryShapeCompensation = 1;
  EXPECT_EQ(ChooseEntityColours(LineProfile(0, 0, 10, 0), 1).Main, kOutside);
}

TEST_F(DrawEntityTest, PunchToolingShowsOnlyWithTheOptionOrTheToolingWindow) {
  const EntityRecord line = Tooled(LineProfile(0, 0, 100, 0), 10);
  DrawEntity(CanvasWindow::Main, 2, line, 1);
  EXPECT_TRUE(OfKind(s.canvas, PrimitiveKind::Circle).empty());
  ASSERT_EQ(OfKind(s.canvas, PrimitiveKind::Line).size(), 1u);
  EXPECT_EQ(OfKind(s.canvas, PrimitiveKind::Line)[0].colour, kTooling);

  s.canvas.ClearLog();
  ToolingSession.WindowOpen = -1;
  DrawEntity(CanvasWindow::Main, 2, line, 1);
  EXPECT_FALSE(OfKind(s.canvas, PrimitiveKind::Circle).empty());
  EXPECT_TRUE(OfKind(s.canvas, PrimitiveKind::Line).empty());

  // On the profile head a tooled line stays a line.
  s.canvas.ClearLog();
  DrawEntity(CanvasWindow::Main, 2, Tooled(LineProfile(0, 0, 100, 0), 2), 1);
  EXPECT_TRUE(OfKind(s.canvas, PrimitiveKind::Circle).empty());
  EXPECT_EQ(OfKind(s.canvas, PrimitiveKind::Line)[0].colour, kProfiling);
}

TEST_F(DrawEntityTest, QuarterArcWithACruciformToolOutsideIsOneHit) {
  View.ShowOptions[2] = -1;
  struct Case {
    float sweep;
    const char* letter;
    std::int16_t side;
    bool oneHit;
  } cases[] = {
      {-90, "M", 1, true}, {90, "M", 1, true}, {89.9f, "M", 1, false}, {-90, "B", 1, false}, {-90, "M", -1, false},
  };
  for (const Case& c : cases) {
    EntityRecord a = ArcProfile(100, 100, 50, 90, c.sweep, c.side);
    a.Tool = RoundTool(5);
    a.Tool.Letter = c.letter;
    a.Tool.Sizes[1] = 20;
    a.Tool.Sizes[2] = 4;
    a.Params[12] = 10;
    core::UpdateEntity(a);
    MainSession.LastPathX = MainSession.LastPathY = 0;
    DrawEntity(CanvasWindow::Main, 2, a, 1);
    // The tool-path point is the last hit drawn.
    if (c.oneHit) {
      EXPECT_FLOAT_EQ(MainSession.LastPathX, a.Points[5].X) << c.sweep << c.letter << c.side;
      EXPECT_FLOAT_EQ(MainSession.LastPathY, a.Points[5].Y);
    } else {
      EXPECT_TRUE(MainSession.LastPathX != a.Points[5].X || MainSession.LastPathY != a.Points[5].Y)
          << c.sweep << c.letter << c.side;
    }
  }
}

TEST_F(DrawEntityTest, OutsideTheViewNothingIsDrawnAndTheToolPathStays) {
  MainSession.ViewExtents = {0.0f, 100.0f, 100.0f, 0.0f};
  const EntityRecord far = Reposition(500, 500, 10);
  MainSession.LastPathX = 1;
  DrawEntity(CanvasWindow::Main, 2, far, 1);
  EXPECT_TRUE(s.canvas.Log().empty());
  EXPECT_FLOAT_EQ(MainSession.LastPathX, 1);
  // In view it is drawn and moves the tool path.
  DrawEntity(CanvasWindow::Main, 2, Reposition(50, 50, 10), 1);
  EXPECT_FALSE(s.canvas.Log().empty());
  EXPECT_FLOAT_EQ(MainSession.LastPathX, 50);
  // The off-screen buffer and other windows take no view test.
  s.canvas.ClearLog();
  DrawSurfaces.Tooling = &s.canvas;
  DrawEntity(CanvasWindow::Tooling, 2, LineProfile(400, 400, 500, 400), 1);
  EXPECT_FALSE(s.canvas.Log().empty());
}

TEST_F(DrawEntityTest, ABoxCoveringTheViewIsInView) {
  MainSession.ViewExtents = {40.0f, 60.0f, 60.0f, 40.0f};
  EntityRecord big = LineProfile(0, 0, 1000, 1000);
  EXPECT_TRUE(IsEntityInView(big));
  EntityRecord far = LineProfile(200, 200, 300, 300);
  EXPECT_FALSE(IsEntityInView(far));
}

TEST_F(DrawEntityTest, ABoxOverlappingTheViewByOneSideOnlyIsDrawn) {
  // A zoomed view of 40 to 60 each way. Each box is narrower than the view
  // across the side it enters by, so it covers no corner of the view and
  // only the samples of the part inside can find it.
  MainSession.ViewExtents = {40.0f, 60.0f, 60.0f, 40.0f};
  struct Case {
    const char* what;
    float x1, y1, x2, y2;  // the box with tooling
    bool inView;
  };
  const Case cases[] = {
      {"only its upper part in the view", 45, -100, 55, 50, true},
      {"only its lower part in the view", 45, 50, 55, 200, true},
      {"only its right part in the view", -100, 45, 50, 55, true},
      {"only its left part in the view", 50, 45, 200, 55, true},
      // The samples reach a ninth of the box beyond each side.
      {"below the view, its samples a ninth above reaching it", 45, -100, 55, 30, true},
      {"below the view, its samples a ninth above short of it", 45, -100, 55, 20, false},
      {"right of the view, its samples short of it", 80, 45, 200, 55, false},
      // The first sample lies a ninth before the first corner.
      {"right of the view, only its first sample on the view's edge", 62, 50, 80, 50, true},
      {"right of the view, its first sample just past the view's edge", 62.5f, 50, 80, 50, false},
      {"left of the view, only its first sample on the view's edge", 38, 50, 20, 50, true},
      {"above the view, only its first sample on the view's edge", 50, 66, 50, 120, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EntityRecord r = LineProfile(c.x1, c.y1, c.x2, c.y2);
    r.ToolExtents[1] = {c.x1, c.y1};
    r.ToolExtents[2] = {c.x2, c.y2};
    EXPECT_EQ(IsEntityInView(r), c.inView);
    s.canvas.ClearLog();
    DrawEntity(CanvasWindow::Main, 2, r, 1);
    EXPECT_EQ(!s.canvas.Log().empty(), c.inView);
  }
}

// The sheet's turns and flips the view tests go through (90, 180, 270
// turns, the three flips, a turn then a flip).
const std::vector<std::int16_t> kTurnsAndFlips[] = {{}, {90}, {180}, {270}, {-1}, {-2}, {-3}, {90, -1}};

// Repeatable places for the view tests' boxes.
struct RandomPlaces {
  std::uint32_t seed;
  float operator()(float lo, float hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  }
};

// The sheet under `chain`, and the view 20 by 20 around where the part's
// origin lands; the sheet's map.
SheetMap ViewAroundPartOrigin(const std::vector<std::int16_t>& chain) {
  SheetScan.SheetTransformChain.assign(1, 0);
  for (std::int16_t code : chain) SheetScan.SheetTransformChain.push_back(code);
  SheetScan.SheetTransformCount = static_cast<std::int16_t>(chain.size());
  const SheetMap map = CurrentSheetMap();
  double ox = 0, oy = 0;
  map.PartToCanvas(0, 0, ox, oy);
  MainSession.ViewExtents = {static_cast<float>(ox - 10), static_cast<float>(oy + 10), static_cast<float>(ox + 10),
                             static_cast<float>(oy - 10)};
  return map;
}

TEST_F(DrawEntityTest, TheViewTestFindsTheSampleGridUnderTurnsAndFlips) {
  // Boxes of every size and place around a small view, under the turns and
  // flips of the sheet: in view exactly when one of the 12 x 12 samples, a
  // ninth of the box apart from a ninth before its first corner, falls in
  // the view, or the box covers a corner of it.
  RandomPlaces next{7};
  int inView = 0, total = 0;
  for (const auto& chain : kTurnsAndFlips) {
    const SheetMap map = ViewAroundPartOrigin(chain);
    const auto [vx1, vy1, vx2, vy2] = MainSession.ViewExtents;
    for (int i = 0; i < 400; ++i) {
      EntityRecord r = LineProfile(0, 0, 1, 1);
      const float x = next(-100, 100), y = next(-100, 100);
      r.ToolExtents[1] = {x, y};
      r.ToolExtents[2] = {x + next(-120, 120), y + next(-120, 120)};
      bool expected = false;
      const double bx1 = r.ToolExtents[1].X, by1 = r.ToolExtents[1].Y;
      const double stepX = (r.ToolExtents[2].X - bx1) / 9.0, stepY = (r.ToolExtents[2].Y - by1) / 9.0;
      double sy = by1 - stepY;
      for (int row = 0; row < 12; ++row, sy += stepY) {
        double sx = bx1 - stepX;
        for (int col = 0; col < 12; ++col, sx += stepX) {
          double cx = 0, cy = 0;
          map.PartToCanvas(sx, sy, cx, cy);
          expected = expected || PointInWindow(vx1, vy1, vx2, vy2, cx, cy);
        }
      }
      double ax = 0, ay = 0, cx = 0, cy = 0;
      map.PartToCanvas(bx1, by1, ax, ay);
      map.PartToCanvas(r.ToolExtents[2].X, r.ToolExtents[2].Y, cx, cy);
      expected = expected || PointInWindow(ax, ay, cx, cy, vx1, vy1) || PointInWindow(ax, ay, cx, cy, vx2, vy2);
      ASSERT_EQ(IsEntityInView(r), expected) << "chain of " << chain.size() << ", box " << i;
      inView += expected;
      ++total;
    }
  }
  // Both answers are well represented.
  EXPECT_GT(inView, total / 10);
  EXPECT_LT(inView, total - total / 10);
  SheetScan.Reset();
}

TEST_F(DrawEntityTest, ABoxTheViewInThePartFrameSurelyShowsIsInView) {
  // Boxes of every size around a small view and across its edges, under
  // the turns and flips of the sheet: where the view taken into the part
  // frame says a box surely shows, the view test finds it in view, and it
  // says so of many.
  RandomPlaces next{11};
  int shown = 0, total = 0;
  for (const auto& chain : kTurnsAndFlips) {
    const SheetMap map = ViewAroundPartOrigin(chain);
    const ViewInPartFrame frame = PartFrameOfView(map);
    ASSERT_TRUE(frame.Any) << "chain of " << chain.size();
    for (int i = 0; i < 4000; ++i) {
      const float x = next(-12, 12), y = next(-12, 12);
      // Small boxes mostly, whose first sample lies near their corner.
      const float reach = i % 4 == 0 ? 40.0f : 3.0f;
      const float x2 = x + next(-reach, reach), y2 = y + next(-reach, reach);
      if (frame.SurelyShows(x, y, x2, y2)) {
        ASSERT_TRUE(IsToolBoxInView(x, y, x2, y2, map)) << "chain of " << chain.size() << ", box " << i;
        ++shown;
      }
      ++total;
    }
  }
  EXPECT_GT(shown, total / 4);
  SheetScan.Reset();
  MainSession.ViewExtents = {40.0f, 60.0f, 60.0f, 40.0f};
  const ViewInPartFrame frame = PartFrameOfView(CurrentSheetMap());
  // The first sample just past the view's edge, and a box that is not a
  // number.
  EXPECT_FALSE(frame.SurelyShows(62.5f, 50, 80, 50));
  EXPECT_FALSE(frame.SurelyShows(std::nanf(""), 50, 55, 55));
  EXPECT_FALSE(frame.SurelyShows(50, 50, std::numeric_limits<float>::infinity(), 55));
  EXPECT_TRUE(frame.SurelyShows(45, 45, 55, 55));
  // A frame that shows nothing (a view or map it cannot tell of) says so of
  // every box, the one at the part's origin with no size among them.
  EXPECT_FALSE(ViewInPartFrame{}.SurelyShows(0, 0, 0, 0));
}

TEST_F(DrawEntityTest, RepositionToolPathLine) {
  View.ShowOptions[4] = -1;
  MainSession.LastPathX = 0;
  MainSession.LastPathY = 0;
  DrawEntity(CanvasWindow::Main, 2, Reposition(100, 50, 10), 1);
  auto lines = OfKind(s.canvas, PrimitiveKind::Line);
  ASSERT_EQ(lines.size(), 3u);  // the symbol's cross, then the path
  EXPECT_EQ(lines[2].colour, kToolPath);
  EXPECT_EQ(lines[2].drawStyle, 2);
  EXPECT_DOUBLE_EQ(lines[2].x1, 0);
  EXPECT_DOUBLE_EQ(lines[2].x2, 100);
  // In focus or erased: no path line, but the point moves on.
  for (std::int16_t mode : {2, 0}) {
    s.canvas.ClearLog();
    DrawEntity(CanvasWindow::Main, 2, Reposition(200, 50, 10), mode);
    EXPECT_EQ(OfKind(s.canvas, PrimitiveKind::Line).size(), 2u);
    EXPECT_FLOAT_EQ(MainSession.LastPathX, 200);
  }
}

TEST_F(DrawEntityTest, TypesWithoutADrawerDrawNothing) {
  for (std::int16_t type : {core::TypeHeader, core::TypeMultiPartCopy, core::TypeAutoCutLine1, core::TypeAutoCutLine2,
                            std::int16_t{999}}) {
    EntityRecord r = LineProfile(0, 0, 10, 10);
    r.Type = type;
    DrawEntity(CanvasWindow::Main, 2, r, 1);
  }
  EXPECT_TRUE(s.canvas.Log().empty());
}

TEST_F(DrawEntityTest, ArrowsFollowProfilesAndErasing) {
  View.ShowOptions[1] = -1;
  const EntityRecord line = LineProfile(0, 0, 100, 0, 1);
  DrawEntity(CanvasWindow::Main, 2, line, 1);
  auto lines = OfKind(s.canvas, PrimitiveKind::Line);
  ASSERT_EQ(lines.size(), 3u);  // the line and a half arrowhead
  EXPECT_EQ(lines[1].colour, kArrows);
  EXPECT_DOUBLE_EQ(lines[1].x1, 50);
  s.canvas.ClearLog();
  DrawEntity(CanvasWindow::Main, 2, line, 0);
  lines = OfKind(s.canvas, PrimitiveKind::Line);
  ASSERT_EQ(lines.size(), 3u);
  for (const auto& l : lines) EXPECT_EQ(l.colour, kBackground);
  // The arrow of a punch is none.
  s.canvas.ClearLog();
  DrawEntity(CanvasWindow::Main, 2, Punch(10, 10), 1);
  EXPECT_EQ(OfKind(s.canvas, PrimitiveKind::Line).size(), 2u);
}

TEST_F(DrawEntityTest, TheCallersRecordIsNeverChanged) {
  View.ShowOptions[2] = -1;
  EntityRecord a = ArcProfile(100, 100, 50, 90, -90, 1);
  a.Tool = RoundTool(5);
  a.Tool.Letter = "M";
  core::UpdateEntity(a);
  const EntityRecord before = a;
  DrawEntity(CanvasWindow::Main, 2, a, 1);
  EXPECT_TRUE(a == before);
}

}  // namespace
