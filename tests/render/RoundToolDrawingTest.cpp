// A shape tooled with a round or square tool is drawn alike whether the
// tool's second size holds its size or 0, as a library written elsewhere
// may leave it: the pieces the drawers cut and every primitive drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShapeTestSupport.h"

using namespace rendertest;
using core::EntityRecord;

namespace {

// Each row of the test is drawn twice, once with each form of the tool, and the two results are
// compared whole.
class RoundToolDrawing : public ShapeFixture {
 protected:
  struct Drawn {
    std::vector<EntityRecord> pieces;
    std::vector<std::vector<double>> primitives;  // kind, ends and radius of each
  };
  // Returns copies, because the next draw empties both the fixture's pieces and the canvas log.
  Drawn Draw(const EntityRecord& shape) {
    DrawShape(shape);
    Drawn d;
    for (EntityRecord p : pieces) {
      // Each piece carries the tool it was cut with, and the two tools differ on purpose. Unless
      // it is blanked, the records could not compare equal.
      p.Tool = {};
      d.pieces.push_back(p);
    }
    // Only the geometry is kept; colour and line style are not compared.
    for (const platform::PrimitiveRecord& r : canvas.Log())
      d.primitives.push_back({static_cast<double>(r.kind), r.x1, r.y1, r.x2, r.y2, r.radius});
    return d;
  }
};

core::ToolingBlock WithSecond(core::ToolingBlock t, float second) {
  t.Sizes[2] = second;
  return t;
}

TEST_F(RoundToolDrawing, EveryShapeIsDrawnAlikeWithASecondSizeOf0) {
  const core::ToolingBlock round = WithSecond(Tool("A", 10, 0), 10);
  const core::ToolingBlock square = WithSecond(Tool("B", 5, 0), 5);
  struct Row {
    const char* name;
    EntityRecord shape;
    core::ToolingBlock tool;
  };
  EntityRecord circle = Circle(100, 100, 30, 0, -1, {});
  EntityRecord circleOut = Circle(100, 100, 30, 0, 1, {});
  EntityRecord obround = Obround(100, 100, 60, 20, -1);
  EntityRecord obroundOut = Obround(100, 100, 60, 20, 1);
  EntityRecord singleD = SingleD(100, 100, 20, 30, 0, -1);
  EntityRecord singleDOut = SingleD(100, 100, 20, 30, 0, 1);
  EntityRecord doubleD = DoubleD(100, 100, 20, 30, -1);
  EntityRecord radRect = RadRect(100, 100, 100, 50, 8, 0, -1);
  // A corner of 5 equals the radius of the 10 tool and leaves no corner to nibble, whereas the
  // corner of 8 above does.
  EntityRecord radRect5 = RadRect(100, 100, 100, 50, 5, 0, -1);
  EntityRecord radRectOut = RadRect(100, 100, 100, 50, 8, 0, 1);
  EntityRecord rectangle = Rectangle(100, 100, 100, 50, 0, -1);
  // These shapes keep their pitch in Params[3]. For a rad-rect that field is the corner radius, so
  // the next line sets the pitches in Params[4] and Params[5].
  for (EntityRecord* e : {&circle, &circleOut, &obround, &obroundOut, &singleD, &singleDOut, &doubleD})
    e->Params[3] = 2;
  for (EntityRecord* e : {&radRect, &radRect5, &radRectOut, &rectangle}) e->Params[4] = e->Params[5] = 2;
  const Row rows[] = {
      {"circle inside", circle, round},       {"circle outside", circleOut, round},
      {"obround inside", obround, round},     {"obround outside", obroundOut, round},
      {"single-D inside", singleD, round},    {"single-D outside", singleDOut, round},
      {"double-D", doubleD, round},           {"double-D with a square", doubleD, square},
      {"rad-rect R 8", radRect, round},       {"rad-rect R 5", radRect5, round},
      {"rad-rect outside", radRectOut, round}, {"rectangle with a square", rectangle, square},
      {"rectangle with a round tool", rectangle, round},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EntityRecord both = r.shape, zero = r.shape;
    both.Tool = r.tool;
    zero.Tool = WithSecond(r.tool, 0);
    const Drawn a = Draw(both), b = Draw(zero);
    // Two empty logs would compare equal, so a shape that draws nothing has to fail here.
    EXPECT_FALSE(a.primitives.empty());
    EXPECT_EQ(a.pieces, b.pieces);
    // The comparison is exact, without a tolerance, as both draws are expected to give the very
    // same numbers.
    EXPECT_EQ(a.primitives, b.primitives);
  }
}

}  // namespace
