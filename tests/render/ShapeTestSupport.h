/*
 * Builds shape records, draws them through DrawEntity and collects the outcome on two levels: the
 * piece records passed to the ShapePieces.Before hook and the primitives in the canvas log. The
 * builders fill in a shape's sizes and then run UpdateEntity, so derived data is in place before a
 * test adds its tool and pitch. Each draw empties both collections first, so a test has to read or
 * copy the results before it draws again. The Expect functions check single pieces, while the
 * fixture's readers filter the canvas log.
 */
#pragma once
// A fixture for the shape drawer tests: a render session with tooling
// shown, the pieces each drawn shape is cut into, and readers of what the
// recording canvas was asked to draw.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RenderSession.h"
#include "Session.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "render/DrawEntity.h"
#include "render/ShapePieces.h"
#include "workfiles/SessionState.h"

namespace rendertest {

struct Ring {
  double Radius;
  int Count;
  double First;
  // Defaults to 0 so that a table of expected rings can leave it out; it is filled only for rings
  // read from pieces.
  double Pitch = 0;
};

struct Hit {
  double X, Y;
  long Colour;
};

struct Segment {
  double X1, Y1, X2, Y2;
  int Style;
};

inline core::ToolingBlock Tool(const char* letter, float size1, float size2, std::int16_t stationType = 10) {
  return testsupport::ToolBlock(letter, size1, size2, stationType);
}

// Fills what the shapes have in common, the centre in Points[4] and the angle in Params[10], but
// does not run the update. The builders below do that once the sizes are set; a direct caller has
// to do it itself.
inline core::EntityRecord Shape(std::int16_t type, const char* name, float x, float y, float angle,
                                std::int16_t side) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = type;
  r.Name = name;
  r.Points[4] = {x, y};
  r.Params[10] = angle;
  r.CompSide = side;
  return r;
}

// The start angle goes in as the shape's angle, and the tool is set before the update, unlike in
// the other builders.
inline core::EntityRecord Circle(float x, float y, float radius, float start, std::int16_t side,
                                 const core::ToolingBlock& tool) {
  core::EntityRecord r = Shape(core::TypeCircle, "Circle", x, y, start, side);
  r.Params[1] = radius;
  r.Tool = tool;
  core::UpdateEntity(r);
  return r;
}

inline core::EntityRecord DoubleD(float x, float y, float radius, float height, std::int16_t side) {
  core::EntityRecord r = Shape(core::TypeDoubleD, "Double D", x, y, 0, side);
  r.Params[1] = radius;
  r.Params[2] = height;
  core::UpdateEntity(r);
  return r;
}

inline core::EntityRecord Obround(float x, float y, float length, float height, std::int16_t side) {
  core::EntityRecord r = Shape(core::TypeObround, "Obround", x, y, 0, side);
  r.Params[1] = length;
  r.Params[2] = height;
  core::UpdateEntity(r);
  return r;
}

inline core::EntityRecord SingleD(float x, float y, float radius, float height, float angle, std::int16_t side) {
  core::EntityRecord r = Shape(core::TypeSingleD, "Single D", x, y, angle, side);
  r.Params[1] = radius;
  r.Params[2] = height;
  r.Params[5] = 2 * radius;
  core::UpdateEntity(r);
  return r;
}

inline core::EntityRecord RadRect(float x, float y, float sx, float sy, float radius, float angle,
                                  std::int16_t side) {
  core::EntityRecord r = Shape(core::TypeRadRect, "Rad Rect", x, y, angle, side);
  r.Params[1] = sx;
  r.Params[2] = sy;
  // The corner radius takes the field that holds the pitch in circles, obrounds and Ds.
  r.Params[3] = radius;
  core::UpdateEntity(r);
  return r;
}

inline core::EntityRecord Rectangle(float x, float y, float sx, float sy, float angle, std::int16_t side) {
  core::EntityRecord r = Shape(core::TypeRectangle, "Rectangle", x, y, angle, side);
  r.Params[1] = sx;
  r.Params[2] = sy;
  core::UpdateEntity(r);
  return r;
}

class ShapeFixture : public ::testing::Test {
 protected:
  ShapeFixture() {
    View.ShowOptions[2] = -1;  // "Show &Tooling"
    // The hook is global and captures this fixture, so the destructor has to remove it, or a later
    // draw would write into a destroyed object.
    ShapePieces.Before = [this](const core::EntityRecord& p) { pieces.push_back(p); };
  }
  ~ShapeFixture() override { ShapePieces.Reset(); }

  // Draws the shape (its derived data recomputed first) in a draw mode.
  void DrawShapeInMode(core::EntityRecord shape, std::int16_t mode) {
    pieces.clear();
    canvas.ClearLog();
    // Works on the function's own copy, so the caller's record keeps its old derived data.
    core::UpdateEntity(shape);
    DrawEntity(CanvasWindow::Main, 2, shape, mode);
  }
  void DrawShape(const core::EntityRecord& shape) { DrawShapeInMode(shape, kDrawNormal); }
  // Draws the record as stored, without recomputing it.
  void DrawStored(const core::EntityRecord& shape) {
    pieces.clear();
    canvas.ClearLog();
    DrawEntity(CanvasWindow::Main, 2, shape, kDrawNormal);
  }

  int Count(std::int16_t type) const {
    int n = 0;
    for (const core::EntityRecord& p : pieces) n += p.Type == type ? 1 : 0;
    return n;
  }

  // Hits of a round tool: full circles of its radius, in drawing order.
  std::vector<Hit> HitCircles(double radius) const {
    std::vector<Hit> hits;
    // The radius must match to 1e-6, which leaves out circles of other sizes.
    for (const platform::PrimitiveRecord& r : OfKind(canvas, platform::PrimitiveKind::Circle))
      if (std::fabs(r.radius - radius) < 1e-6) hits.push_back({r.x1, r.y1, r.colour});
    return hits;
  }

  std::vector<Segment> LinesOfStyle(int style) const {
    std::vector<Segment> out;
    for (const platform::PrimitiveRecord& r : OfKind(canvas, platform::PrimitiveKind::Line))
      if (r.drawStyle == style) out.push_back({r.x1, r.y1, r.x2, r.y2, r.drawStyle});
    return out;
  }
  std::vector<Segment> DottedLines() const { return LinesOfStyle(platform::kStyleDot); }

  // Direction counts: a line drawn from the second point to the first is not found.
  bool HasLine(double x1, double y1, double x2, double y2) const {
    for (const platform::PrimitiveRecord& r : OfKind(canvas, platform::PrimitiveKind::Line))
      if (std::fabs(r.x1 - x1) < 1e-3 && std::fabs(r.y1 - y1) < 1e-3 && std::fabs(r.x2 - x2) < 1e-3 &&
          std::fabs(r.y2 - y2) < 1e-3)
        return true;
    return false;
  }

  RenderSession session;
  // Bound to a member of session, so session must stay declared before it.
  platform::CanvasSurface& canvas = session.canvas;
  std::vector<core::EntityRecord> pieces;
};

inline void ExpectPoint(const core::PointXY& p, double x, double y) {
  EXPECT_NEAR(p.X, x, 1e-4);
  EXPECT_NEAR(p.Y, y, 1e-4);
}

// Points[1] is the start and Points[3] the end, so a side cut the other way round fails.
inline void ExpectSide(const core::EntityRecord& piece, double x1, double y1, double x2, double y2) {
  EXPECT_EQ(piece.Type, core::TypeLineProfile);
  ExpectPoint(piece.Points[1], x1, y1);
  ExpectPoint(piece.Points[3], x2, y2);
}

inline void ExpectArc(const core::EntityRecord& piece, double cx, double cy, double radius, double start,
                      double sweep) {
  EXPECT_EQ(piece.Type, core::TypeArcProfile);
  ExpectPoint(piece.Points[4], cx, cy);
  EXPECT_NEAR(piece.Params[1], radius, 1e-4);
  EXPECT_NEAR(piece.Params[10], start, 1e-3);
  // The sweep is signed, so a clockwise arc is expected with a negative value.
  EXPECT_NEAR(piece.Params[11], sweep, 1e-3);
}

// Which rad-rect drawer cut the pieces.
inline std::string RadRectDrawerOf(const std::vector<core::EntityRecord>& pieces) {
  if (pieces.empty()) return "nothing";
  const core::EntityRecord& first = pieces[0];
  // Has to come before the test for arcs, as an outline also has an arc as its second piece.
  if (first.Tool.Tooled == 0) return "outline";
  // Also guards the lines below, which read pieces[1].
  if (pieces.size() == 1) return "scrap";
  if (pieces[1].Type == core::TypeArcProfile) return "outside";
  // The round tool is told by its sides' EndComp of 0. Its row in the table uses a 30 tool on
  // corners of 10, so it nibbles no corner that the line above could take for an outside one.
  if (first.EndComp == 0) return "round";
  // Auto-index turns the tool by 90 between the first two sides, while a fixed tool keeps one
  // angle throughout.
  return pieces[1].Tool.IndexAngle != first.Tool.IndexAngle ? "indexed" : "inside";
}

}  // namespace rendertest
