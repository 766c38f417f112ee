// Each shape drawn whole on the left and as its pieces on the right, saved
// as "split_pieces.png" in the test's own folder to look at: the pieces
// must make the same outline and the same hits.

#include <gtest/gtest.h>

#include <vector>

#include "CanvasSession.h"
#include "TestSupport.h"
#include "SplitTestSupport.h"
#include "canvas_core/Primitives.h"
#include "core/Settings.h"
#include "platform/CanvasSurface.h"
#include "render/DrawEntity.h"
#include "workfiles/Colours.h"
#include "workfiles/SessionState.h"

using canvastest::CanvasSession;
using core::EntityRecord;
using namespace splittest;

namespace {

// Shifts a shape sideways and recomputes it. A round or straight shape is placed by point 4 and
// the grid by points 1 and 5, so those points move together, along with point 3. The recomputation
// comes last so that it works from the moved points.
EntityRecord Moved(EntityRecord r, float dx) {
  r.Points[4].X += dx;
  r.Points[5].X += dx;
  r.Points[1].X += dx;
  r.Points[3].X += dx;
  core::UpdateEntity(r);
  return r;
}

// Points 1 and 5 start out equal here, which is why Moved has to shift both by the same amount.
EntityRecord Grid() {
  EntityRecord r = Blank(core::TypeGridPattern, "Grid Pattern");
  r.Points[1] = {60, 520};
  r.Points[5] = r.Points[1];
  r.Params[2] = 15;
  r.Params[4] = 15;
  r.IntParams[1] = 5;
  r.IntParams[2] = 3;
  r.Tool = Tool("A", 8);
  core::UpdateEntity(r);
  return r;
}

}  // namespace

TEST(SplitPicture, PiecesBesideTheirShapesToPng) {
  CanvasSession s;
  platform::CanvasSurface canvas(1000, 1000);
  std::int16_t dark = 1;
  SetDefaultColours(dark);
  canvas.SetBackColor(Colours.BackgroundColour);
  canvas.SetScale(0, 1000, 1000, -1000);
  // The global holds a bare pointer to a canvas that lives on this stack frame, so it is set back
  // to null below before the test returns.
  DrawSurfaces.Main = &canvas;
  MainSession.ViewExtents = {0.0f, 1000.0f, 1000.0f, 0.0f};
  View.ShowOptions[2] = -1;  // tooling
  View.ShowOptions[3] = -1;  // punch centres

  const std::vector<EntityRecord> shapes = {
      Shape(core::TypeCircle, "Circle", 80, 900, 40, 0, 4, 0, -1, Tool("A", 10)),
      Shape(core::TypeSingleD, "Single D", 80, 780, 40, 64, 4, 30, -1, Tool("B", 6, 6)),
      Shape(core::TypeDoubleD, "Double D", 80, 660, 40, 50, 4, 15, 1, Tool("A", 8, 8)),
      Shape(core::TypeObround, "Obround", 330, 900, 120, 40, 5, 20, -1, Tool("B", 16, 16)),
      Shape(core::TypeObround, "Obround", 330, 780, 120, 40, 0, -10, 0),
      Shape(core::TypeDoubleD, "Double D", 330, 660, 40, 50, 0, 40, 0),
      Grid(),
  };
  for (const EntityRecord& shape : shapes) {
    DrawEntity(CanvasWindow::Main, 0, shape, kDrawNormal);
    // The whole shape stays left of x = 500 and its split copy is drawn 500 further right, so a
    // circle at 80 has its pieces at 580 on the same height.
    const EntityRecord right = Moved(shape, 500);
    for (const EntityRecord& piece : RunSplit(right).pieces) DrawEntity(CanvasWindow::Main, 0, piece, kDrawNormal);
  }
  DrawSurfaces.Main = nullptr;
  ASSERT_TRUE(canvas.SavePicture(testsupport::PicturePath(s.Dir(), "split_pieces.png")));
}
