// Direction arrows: their size, the side of the half arrowhead and when
// they are left out.

#include <gtest/gtest.h>

#include <cmath>

#include "RenderSession.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "workfiles/SheetTransform.h"
#include "render/EntityDrawers.h"
#include "workfiles/SessionState.h"

using namespace rendertest;
using platform::PrimitiveKind;

namespace {

constexpr double kPi = 3.14159265358979;

TEST(ArrowSize, Lines) {
  struct Case {
    double length, size;
  } cases[] = {{100, 7.5}, {12, 4}, {1000, 9}, {50, 6}};
  for (const Case& c : cases) EXPECT_NEAR(LineArrowSize(c.length), c.size, 1e-12) << c.length;
}

TEST(ArrowSize, Arcs) {
  // Radius and arc length; the sweep follows from them.
  struct Case {
    double radius, length, size;
  } cases[] = {{20, 50, 5}, {20, 200, 8}, {3, 12, 2}};
  for (const Case& c : cases) {
    const double sweep = c.length / (c.radius * 6.28318530717958 / 360.0);
    EXPECT_NEAR(ArcArrowSize(c.radius, sweep), c.size, 1e-9) << c.radius << " " << c.length;
    EXPECT_NEAR(ArcArrowSize(c.radius, -sweep), c.size, 1e-9);
  }
}

class ArrowsTest : public ::testing::Test {
 protected:
  RenderSession s;
};

TEST_F(ArrowsTest, HalfArrowheadOfALineFollowsTheQuadrant) {
  struct Case {
    std::int16_t quadrant;
    double barbAngle;
  } cases[] = {{1, 155}, {2, 205}, {0, 205}};
  for (const Case& c : cases) {
    s.canvas.ClearLog();
    Machine.Quadrant = c.quadrant;
    long colour = kArrows;
    DrawLineArrow(CanvasWindow::Main, 50, 0, 100, 0, -1, colour);
    const auto lines = OfKind(s.canvas, PrimitiveKind::Line);
    ASSERT_EQ(lines.size(), 2u);
    double bx = 0, by = 0;
    core::PolarToXY(7.5, c.barbAngle, bx, by);
    EXPECT_NEAR(lines[0].x2, 50 + bx, 1e-6) << c.quadrant;
    EXPECT_NEAR(lines[0].y2, by, 1e-6) << c.quadrant;
    // Closed back to the axis, s cos 25 behind the tip.
    EXPECT_NEAR(lines[1].x2, 50 - 7.5 * std::cos(25 * kPi / 180), 1e-6);
    EXPECT_NEAR(lines[1].y2, 0, 1e-6);
    EXPECT_EQ(lines[0].colour, kArrows);
  }
}

// Arrows drawn one after another along the same and other angles, sides
// and quadrants, each several times running and in turn: every barb lies
// exactly where PolarToXY puts it for that arrow's own angle, side and
// quadrant, whatever the arrows before it.
TEST_F(ArrowsTest, EachArrowOfARunHasTheBarbsOfItsOwnAngleSideAndQuadrant) {
  struct Case {
    double angle;
    std::int16_t side, quadrant;
  } cases[] = {{0, -1, 1}, {0, -1, 1},    {0, 1, 1},    {0, 1, 0},   {0, 0, 1},   {0, 0, 1},   {30, 0, 1},
               {30, 0, 1}, {-0.0, 1, 1},  {0, 1, 1},    {212.5, -1, 2}, {212.5, -1, 1}, {90, 1, 0}, {90, 1, 0},
               {0, -1, 1}, {360, -1, 1},  {45.25, 0, 0}, {0, 0, 1}};
  const double x = 40, y = 25;
  // The rounds after the first take profiles of two lengths in turn, whose
  // arrows differ in size.
  for (int round = 0; round < 3; ++round) {
    for (const Case& c : cases) {
      const double length = round > 0 && (&c - cases) % 2 == round - 1 ? 12 : 60;
      const double size = LineArrowSize(length);
      SCOPED_TRACE(testing::Message() << "round " << round << ", angle " << c.angle << ", side " << c.side
                                      << ", quadrant " << c.quadrant << ", length " << length);
      s.canvas.ClearLog();
      Machine.Quadrant = c.quadrant;
      long colour = kArrows;
      DrawLineArrow(CanvasWindow::Main, x, y, length, c.angle, c.side, colour);
      const auto lines = OfKind(s.canvas, PrimitiveKind::Line);
      ASSERT_EQ(lines.size(), c.side == 0 ? 3u : 2u);
      const bool up = c.quadrant == 1;
      const double back = c.angle - 180.0, barb = c.side == 0 ? 20.0 : 25.0;
      // The first barb turns from the back of the arrow towards the
      // compensation side (clockwise without one), mirrored off quadrant 1.
      const double turn = (c.side == 1 ? barb : -barb) * (up ? 1 : -1);
      const double a1 = back + turn, a2 = back - turn;
      double dx1 = 0, dy1 = 0, dx2 = 0, dy2 = 0;
      core::PolarToXY(size, a1, dx1, dy1);
      core::PolarToXY(size, a2, dx2, dy2);
      // Exactly, as the canvas is handed them.
      double cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
      PartToCanvas(x + dx1, y + dy1, cx1, cy1);
      PartToCanvas(x + dx2, y + dy2, cx2, cy2);
      EXPECT_EQ(lines[0].x2, cx1);
      EXPECT_EQ(lines[0].y2, cy1);
      if (c.side == 0) {
        EXPECT_EQ(lines[1].x2, cx2);
        EXPECT_EQ(lines[1].y2, cy2);
      } else {
        double mx = 0, my = 0;
        PartToCanvas(((x + dx1) + (x + dx2)) / 2.0, ((y + dy1) + (y + dy2)) / 2.0, mx, my);
        EXPECT_EQ(lines[1].x2, mx);
        EXPECT_EQ(lines[1].y2, my);
      }
    }
  }
}

TEST_F(ArrowsTest, TriangleWithoutCompensation) {
  long colour = kArrows;
  DrawLineArrow(CanvasWindow::Main, 50, 0, 100, 0, 0, colour);
  const auto lines = OfKind(s.canvas, PrimitiveKind::Line);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_DOUBLE_EQ(lines[2].x2, 50);  // closed at the tip
  s.canvas.ClearLog();
  DrawLineArrow(CanvasWindow::Main, 50, 0, 100, 0, 2, colour);
  EXPECT_TRUE(s.canvas.Log().empty());
}

TEST_F(ArrowsTest, ArcBarbIsOnTheCentreSideForInsideWhateverTheDirectionAndQuadrant) {
  // An arc of radius 50 about (0, 0) through its middle at 90 degrees.
  for (std::int16_t quadrant : {1, 0}) {
    for (double sweep : {90.0, -90.0}) {
      for (std::int16_t side : {-1, 1}) {
        s.canvas.ClearLog();
        Machine.Quadrant = quadrant;
        const double start = sweep > 0 ? 45 : 135;
        long colour = kArrows;
        DrawArcArrow(CanvasWindow::Main, 0, 50, 0, 0, 50, start, sweep, side, colour);
        const auto lines = OfKind(s.canvas, PrimitiveKind::Line);
        ASSERT_EQ(lines.size(), 2u);
        const double barbDistance = std::hypot(lines[0].x2, lines[0].y2);
        if (side == -1) {
          EXPECT_LT(barbDistance, 50) << quadrant << " " << sweep;
        } else {
          EXPECT_GT(barbDistance, 50) << quadrant << " " << sweep;
        }
      }
    }
  }
}

TEST_F(ArrowsTest, LeftOutOfBitmapsDxfAndUntooledLibraryPieces) {
  struct Case {
    const char* what;
    void (*apply)();
    bool drawn;
  } cases[] = {
      {"screen", [] {}, true},
      {"bitmap", [] { View.BitmapRenderActive = -1; }, false},
      {"outline piece", [] { View.DrawingShapeOutline = -1; }, false},
      {"tooled outline piece", [] { View.DrawingShapeOutline = -1; View.ShapePreviewRecordTooled = -1; }, true},
      {"library record", [] { View.DrawingLibraryTooling = -1; }, false},
      {"tooled library record", [] { View.DrawingLibraryTooling = -1; View.LibraryRecordTooled = -1; }, true},
  };
  for (const Case& c : cases) {
    View.Reset();
    s.canvas.ClearLog();
    c.apply();
    long colour = kArrows;
    DrawLineArrow(CanvasWindow::Main, 50, 0, 100, 0, 1, colour);
    DrawArcArrow(CanvasWindow::Main, 0, 50, 0, 0, 50, 45, 90, 1, colour);
    EXPECT_EQ(!s.canvas.Log().empty(), c.drawn) << c.what;
  }
}

TEST_F(ArrowsTest, ArcOfNoLengthDrawsNoArrow) {
  long colour = kArrows;
  DrawArcArrow(CanvasWindow::Main, 10, 10, 10, 10, 0, 0, 0, 1, colour);
  DrawArcArrow(CanvasWindow::Main, 10, 10, 10, 10, 5, 0, 0, 0, colour);
  EXPECT_TRUE(s.canvas.Log().empty());
}

}  // namespace
