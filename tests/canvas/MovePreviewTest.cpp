/*
 * Checks the preview of a move or copy while the mouse drags it: the boxes that follow the mouse,
 * the image painted and removed by XOR, and the buffer the marked entities are drawn into. The
 * fixture stands in for the dialog with a map of texts and for the canvas with a fixed scale and a
 * list of paints. A test starts a drag, calls PaintMovePreview with mouse positions and reads the
 * boxes, the paints and the shared View. Offsets build up in View from one call to the next, so
 * the order of the calls matters.
 */
#include <gtest/gtest.h>

#include <map>

#include "CanvasSession.h"
#include "workfiles/EditSession.h"
#include "canvas/MovePreview.h"
#include "workfiles/SheetTransform.h"
#include "core/EntityRecord.h"
#include "core/Settings.h"
#include "workfiles/SessionState.h"

using canvastest::CanvasSession;
using canvastest::FlipRotate;
using canvastest::Line;
using canvastest::Punch;
using core::EntityRecord;

namespace {

// How far an image was painted from the buffer's origin, so 0 means over the entities' own place.
struct Paint {
  double DstX, DstY;
};

class Preview : public ::testing::Test {
 protected:
  void SetUp() override {
    // Keys are the form name, a dot and the control. A box not yet written reads as an empty
    // string.
    MainSession.Links.GetText = [this](const std::string& f, const std::string& c) { return boxes[f + "." + c]; };
    MainSession.Links.SetText = [this](const std::string& f, const std::string& c, const std::string& t) {
      boxes[f + "." + c] = t;
    };
    MainSession.Links.Preview.ScaleLeft = [] { return -10.0; };
    MainSession.Links.Preview.ScaleTop = [] { return 600.0; };
    MainSession.Links.Preview.ScaleWidth = [] { return 1200.0; };
    // The height is negative because Y runs upward: the view goes from 600 down to -100. PaintXor
    // must still be given the positive 700.
    MainSession.Links.Preview.ScaleHeight = [] { return -700.0; };
    MainSession.Links.Preview.PaintXor = [this](CanvasWindow, double sx, double sy, double w, double h, double dx, double dy) {
      EXPECT_EQ(sx, View.BufferOriginX);
      EXPECT_EQ(sy, View.BufferOriginY);
      EXPECT_EQ(w, 1200);
      EXPECT_EQ(h, 700);
      paints.push_back({dx - sx, dy - sy});
    };
    // The mouse step is added to what these two boxes hold, so they start from zero.
    boxes["TransCopyForm.InptBox(1)"] = "0";
    boxes["TransCopyForm.InptBox(2)"] = "0";
    View.BitmapPreviewOn = -1;
  }
  // Kind 1 is a move and kind 2 a copy. The next mouse position is measured from x and y.
  void StartDrag(std::int16_t kind, float x, float y) {
    View.PreviewKind = kind;
    View.DragX = x;
    View.DragY = y;
  }

  CanvasSession s;
  std::map<std::string, std::string> boxes;
  std::vector<Paint> paints;
};

// From (100, 100) to (110, 95) the step is 10 and -5. The distance is the root of 125, 11.1803,
// and the angle -26.5651 is shown as 333.4349.
TEST_F(Preview, MouseStepWritesTheIncrementDistanceAndAngle) {
  StartDrag(2, 100, 100);
  PaintMovePreview(CanvasWindow::Main, 110, 95, 0);
  EXPECT_EQ(boxes["TransCopyForm.InptBox(1)"], "10");
  EXPECT_EQ(boxes["TransCopyForm.InptBox(2)"], "-5");
  EXPECT_EQ(boxes["TransCopyForm.InptBox(3)"], "11.1803");
  EXPECT_EQ(boxes["TransCopyForm.AngleCombo"], "333.4349");
  EXPECT_EQ(View.PreviewIncrementX, 10);
  EXPECT_EQ(View.DragX, 110);
  // The events must be let through again once the boxes are written.
  EXPECT_EQ(HelperFlags.EventsSuppressed, 0);
}

TEST_F(Preview, InchModeAddsTheStepInInches) {
  Machine.InchUnits = -1;
  // The box is in inches while the mouse and View are in millimetres: 1 inch plus 25.4 mm gives 2
  // in the box and 50.8 in View.
  boxes["TransCopyForm.InptBox(1)"] = "1";
  StartDrag(2, 0, 0);
  PaintMovePreview(CanvasWindow::Main, 25.4, 0, 0);
  EXPECT_EQ(boxes["TransCopyForm.InptBox(1)"], "2");
  EXPECT_FLOAT_EQ(View.PreviewIncrementX, 50.8f);
  Machine.InchUnits = 0;
}

// Painting the same image twice by XOR removes it. A copy leaves the originals in view, so nothing
// is painted at offset 0; a move first paints there to take the entities off their old place.
TEST_F(Preview, CopyPaintsNothingAtOffsetZeroMoveDoes) {
  StartDrag(2, 0, 0);
  PaintMovePreview(CanvasWindow::Main, 10, 0, 0);
  PaintMovePreview(CanvasWindow::Main, 0, 0, 0);  // back to the start
  ASSERT_EQ(paints.size(), 2u);
  EXPECT_EQ(paints[0].DstX, 10);  // first image
  EXPECT_EQ(paints[1].DstX, 10);  // removed; nothing painted at 0

  paints.clear();
  // Both the present and the last offset go back to zero, or the move would begin by removing an
  // image of the copy.
  View.PreviewOffsetX = View.PreviewOffsetY = 0;
  View.PreviewLastOffsetX = View.PreviewLastOffsetY = 0;
  StartDrag(1, 0, 0);
  PaintMovePreview(CanvasWindow::Main, 10, 0, 0);
  ASSERT_EQ(paints.size(), 2u);
  EXPECT_EQ(paints[0].DstX, 0);  // over the entities' own drawing
  EXPECT_EQ(paints[1].DstX, 10);
}

TEST_F(Preview, CheckBoxClearOnlyTheBoxesFollow) {
  View.BitmapPreviewOn = 0;
  StartDrag(1, 0, 0);
  PaintMovePreview(CanvasWindow::Main, 3, 4, 0);
  EXPECT_TRUE(paints.empty());
  EXPECT_EQ(boxes["TransCopyForm.InptBox(3)"], "5");
}

TEST_F(Preview, TinyStepsAddUpAndNoDragDoesNothing) {
  StartDrag(2, 0, 0);
  // A step of 0.004 is too small to count, and DragX stays at 0. The next position, 0.008, is
  // therefore measured from the start and rounds to 0.01.
  PaintMovePreview(CanvasWindow::Main, 0.004, 0, 0);
  EXPECT_EQ(View.DragX, 0);  // ignored, DragX kept
  PaintMovePreview(CanvasWindow::Main, 0.008, 0, 0);
  EXPECT_FLOAT_EQ(View.PreviewOffsetX, 0.01f);
  // -999 in DragX means that no drag is under way, so the offset stays as it was.
  View.DragX = -999;
  PaintMovePreview(CanvasWindow::Main, 50, 50, 0);
  EXPECT_FLOAT_EQ(View.PreviewOffsetX, 0.01f);
}

// Records 2 and 4 are the same punch on either side of a flip. They must land at 900 and 100, each
// in the frame that holds at its own record. The marked move and the unmarked punch must not be
// drawn.
TEST_F(Preview, BufferHoldsTheMarkedEntitiesInTheirFrames) {
  std::vector<std::pair<std::int32_t, double>> drawn;  // record, canvas X of its first point
  s.draws.clear();
  EntityRecord p = Punch(100, 200);
  p.MarkFlag = -1;
  s.Add(p);                       // 2: marked, before the turn
  s.Add(FlipRotate(0, -1, 0));    // 3: unmarked flip X
  s.Add(p);                       // 4: marked, after the turn
  EntityRecord move = Line(0, 0, 5, 5);
  move.Type = core::TypeMove;
  move.MarkFlag = -1;
  s.Add(move);                    // 5: marked move
  s.Add(Punch(1, 1));             // 6: unmarked
  MainSession.Links.DrawEntity = [&](CanvasWindow w, std::int32_t n, const EntityRecord& r, std::int16_t mode) {
    EXPECT_EQ(w, CanvasWindow::PreviewBuffer);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(View.BufferRenderActive, -1);
    double x = 0, y = 0;
    // Converted inside the callback, while the frame set for this record is still in force.
    PartToCanvas(r.Points[4].X, r.Points[4].Y, x, y);
    drawn.emplace_back(n, x);
  };
  Machine.Quadrant = 1;
  DrawMarkedToBuffer(CanvasWindow::Main, MainSession.RecordCount);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0], std::make_pair(2, 900.0));
  EXPECT_EQ(drawn[1], std::make_pair(4, 100.0));
  // The flag is on just during the drawing and must be cleared afterwards.
  EXPECT_EQ(View.BufferRenderActive, 0);
  EXPECT_EQ(View.BufferOriginX, -10);
  EXPECT_EQ(View.BufferOriginY, -100);  // top + height with Y upward
}

}  // namespace
