// Direction arrows: their size, the side of the half arrowhead and when
// they are left out.

#include <gtest/gtest.h>

#include <cmath>

#include "RenderSession.h"
#include "core/Helpers.h"
#include "core/Settings.h"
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
