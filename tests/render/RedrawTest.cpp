// The full redraw: the view window fitted to the sheet, the order of the
// furniture and the records, the tool path through repositions, and the
// step redraw by entity and by punch.

#include <gtest/gtest.h>

#include "RenderSession.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "workfiles/SheetTransform.h"
#include "render/DrawEntity.h"
#include "workfiles/SessionState.h"

using namespace rendertest;
using core::EntityRecord;
using platform::PrimitiveKind;

namespace {

TEST(FitViewToSheet, MarginsFromTheSheetAndTheLimits) {
  ResetSettings();
  Machine.Quadrant = 2;
  struct Case {
    float limitMinX;
    double sheetX, sheetY;
    double right;  // before widening
    double top;
  } cases[] = {
      {-5, 500, 300, 542, 310},      // f 10, m = 41.67 rounded to 42
      {-150, 500, 300, 650, 450},    // m 42 raised to f
      {0, 1000, 300, 1000 + 77, 310},   // 1000 / 13 = 76.9
      {0, 2000, 300, 2000 + 154, 310},  // 2000 / 13 = 153.8
      {0, 2000.5, 300, 2000.5 + 143, 310},  // / 14 = 142.9
      {0, 999.9, 300, 999.9 + 83, 310},     // / 12 = 83.3
  };
  for (const Case& c : cases) {
    Machine.LimitMinX = c.limitMinX;
    const double f = c.limitMinX < -10 ? -c.limitMinX : 10;
    // A canvas ratio equal to the window's keeps it as computed.
    const double ratio = (c.right + f) / (c.top + f);
    const ViewWindow w = FitViewToSheet(c.sheetX, c.sheetY, ratio);
    EXPECT_FLOAT_EQ(w.X1, static_cast<float>(-f)) << c.sheetX;
    EXPECT_FLOAT_EQ(w.Y1, static_cast<float>(-f));
    EXPECT_NEAR(w.X2, c.right, 1e-3) << c.sheetX;
    EXPECT_NEAR(w.Y2, c.top, 1e-3) << c.sheetX;
  }
  ResetSettings();
}

TEST(FitViewToSheet, WiderOrTallerCanvasMovesOnlyOneEdge) {
  ResetSettings();
  Machine.Quadrant = 1;
  Machine.LimitMinX = -5;
  // Window 552 x 320, ratio 1.725.
  ViewWindow wide = FitViewToSheet(500, 300, 2.0);
  EXPECT_FLOAT_EQ(wide.X1, -10);
  EXPECT_FLOAT_EQ(wide.Y2, -10);  // quadrant 1: (left, top, right, bottom)
  EXPECT_FLOAT_EQ(wide.Y1, 310);
  EXPECT_FLOAT_EQ(wide.X2, -10 + 320 * 2.0);
  ViewWindow tall = FitViewToSheet(500, 300, 1.0);
  EXPECT_FLOAT_EQ(tall.X2, 542);
  EXPECT_FLOAT_EQ(tall.Y1, -10 + 552);
  // A canvas of no height keeps the window as computed.
  ViewWindow none = FitViewToSheet(500, 300, 0.0);
  EXPECT_FLOAT_EQ(none.X2, 542);
  EXPECT_FLOAT_EQ(none.Y1, 310);
  ResetSettings();
}

class RedrawTest : public ::testing::Test {
 protected:
  RenderSession s{500, 300};
};

TEST_F(RedrawTest, FitsTheViewAndDrawsSheetThenRecords) {
  s.Add(LineProfile(10, 10, 100, 10));
  s.Add(Punch(50, 50));
  s.canvas.Resize(400, 200);
  RedrawDrawing(0);
  // 552 x 320 on a canvas of ratio 2: the right edge moves.
  EXPECT_FLOAT_EQ(MainSession.ViewExtents[0], -10);
  EXPECT_FLOAT_EQ(MainSession.ViewExtents[1], 310);
  EXPECT_FLOAT_EQ(MainSession.ViewExtents[2], 630);
  EXPECT_FLOAT_EQ(MainSession.ViewExtents[3], -10);
  EXPECT_DOUBLE_EQ(s.canvas.ScaleLeft(), -10);
  EXPECT_DOUBLE_EQ(s.canvas.ScaleTop(), 310);
  const auto& log = s.canvas.Log();
  ASSERT_GE(log.size(), 6u);
  EXPECT_EQ(log[0].kind, PrimitiveKind::Clear);
  EXPECT_EQ(log[1].kind, PrimitiveKind::Box);  // the sheet
  const auto lines = OfKind(s.canvas, PrimitiveKind::Line);
  // Datum cross 2, the line, the punch cross 2.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_DOUBLE_EQ(lines[2].x2, 100);

  // Zoomed: the view stays.
  MainSession.Zoomed = -1;
  MainSession.ViewExtents = {100.0f, 200.0f, 300.0f, 0.0f};
  RedrawDrawing(0);
  EXPECT_FLOAT_EQ(MainSession.ViewExtents[2], 300);
  EXPECT_DOUBLE_EQ(s.canvas.ScaleLeft(), 100);
}

TEST_F(RedrawTest, ToolPathRunsThroughTheRepositionsAndTheLimitsFollow) {
  View.ShowOptions[4] = -1;
  View.ShowLimits = -1;
  Machine.StartPositionX = -50;
  Machine.StartPositionY = 0;
  s.Add(Reposition(100, 50, 200));
  s.Add(Reposition(300, 50, 150));
  RedrawDrawing(0);
  std::vector<platform::PrimitiveRecord> path;
  for (const auto& l : OfKind(s.canvas, PrimitiveKind::Line))
    if (l.colour == kToolPath) path.push_back(l);
  ASSERT_EQ(path.size(), 2u);
  EXPECT_DOUBLE_EQ(path[0].x1, -50);
  EXPECT_DOUBLE_EQ(path[0].x2, 100);
  EXPECT_DOUBLE_EQ(path[1].x1, 100);
  EXPECT_DOUBLE_EQ(path[1].x2, 300);
  EXPECT_DOUBLE_EQ(SheetScan.RepositionOffset, -350);
  const Overlay& limits = s.overlays["SheetLimitsRect"];
  EXPECT_TRUE(limits.Visible);
  EXPECT_DOUBLE_EQ(limits.Left, -5 - 350);
  // The records hold the travel limits of their place.
  EXPECT_FLOAT_EQ(s.Record(3).Params[3], -5 - 350);
}

TEST_F(RedrawTest, StepRedrawByEntityStopsAfterEachEntity) {
  s.Add(LineProfile(10, 10, 100, 10));
  EntityRecord bend = LineProfile(0, 100, 100, 100);
  bend.Type = core::TypeBendLine;
  s.Add(bend);
  s.Add(Punch(50, 50));
  EntityRecord copy = Punch(1, 1);
  copy.Type = core::TypeMultiPartCopy;
  s.Add(copy);
  MainSession.StepRedrawMode = 2;
  RedrawDrawing(-1);
  ASSERT_EQ(s.stops.size(), 2u);
  EXPECT_EQ(s.stops[0], "  Step Redraw - Line Profile");
  EXPECT_EQ(s.stops[1], "  Step Redraw - Punch");
  EXPECT_EQ(MainSession.StepRedrawGo, 0);
}

TEST_F(RedrawTest, StepRedrawByPunchStopsAtEachHit) {
  View.ShowOptions[2] = -1;
  EntityRecord line = LineProfile(10, 10, 100, 10);
  s.Add(line);
  EntityRecord p = Punch(50, 50);
  p.Tool = RoundTool(5, 4);
  s.Add(p);
  s.Add(Punch(60, 50));
  MainSession.StepRedrawMode = 3;
  RedrawDrawing(0);
  EXPECT_EQ(s.stops.size(), 2u);
}

TEST_F(RedrawTest, EmptyDrawingDrawsTheFurnitureOnly) {
  RedrawDrawing(0);
  EXPECT_EQ(OfKind(s.canvas, PrimitiveKind::Box).size(), 1u);
  EXPECT_EQ(OfKind(s.canvas, PrimitiveKind::Line).size(), 2u);
}

}  // namespace
