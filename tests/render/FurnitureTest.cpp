// The sheet furniture: the sheet outline and datum mark, the machine-limits
// rectangle, the clamp dead zones from the station file, the path marker
// and the step crosses.

#include <gtest/gtest.h>

#include "RenderSession.h"
#include "core/Settings.h"
#include "render/SheetFurniture.h"
#include "workfiles/SessionState.h"

using namespace rendertest;
using platform::PrimitiveKind;

namespace {

// Fixture for the furniture drawers. Canvas primitives such as the sheet outline are checked in
// the canvas log, while the limits, clamp zones and step crosses are overlays looked up by name.
// The session is a member, so each test starts with a new one, and SetUp rewrites the station file
// before the test body runs.
class FurnitureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Machine.ClampCount = 3;
    // Stations 1 (no capacity), 2, 5 and 7.
    testsupport::WriteTextFile(s.Dir() + "Mach.stn",
                               "1,Station 1,10,40,60,0\r\n"
                               "2,Station 2,10,30,50,1\r\n"
                               "5 ,Station 5,20,25,45,2\r\n"
                               "7,Station 7,10,35,55,1\r\n"
                               "******\r\n");
  }
  // Params 7 to 9 of record 1 hold the X positions of clamps A, B and C, and 0 leaves a clamp
  // unset. The record is read, changed and put back so that its other fields survive.
  void SetClamps(float a, float b, float c) {
    core::EntityRecord h = s.Record(1);
    h.Params[7] = a;
    h.Params[8] = b;
    h.Params[9] = c;
    s.Put(1, h);
  }
  RenderSession s;
};

TEST_F(FurnitureTest, SheetOutlineIsDashDotOnTheCanvasOnly) {
  MainSession.DatumOffsetX = 10;
  MainSession.DatumOffsetY = 20;
  DrawSheet(CanvasWindow::Main);
  const auto boxes = OfKind(s.canvas, PrimitiveKind::Box);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].drawStyle, 3);
  EXPECT_EQ(boxes[0].colour, kSheetOutline);
  EXPECT_DOUBLE_EQ(boxes[0].x2, 1000);
  EXPECT_DOUBLE_EQ(boxes[0].y2, 500);
  // The datum mark: a circle of radius 5 and a cross.
  const auto circles = OfKind(s.canvas, PrimitiveKind::Circle);
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_DOUBLE_EQ(circles[0].x1, 10);
  EXPECT_DOUBLE_EQ(circles[0].radius, 5);
  EXPECT_EQ(OfKind(s.canvas, PrimitiveKind::Line).size(), 2u);
  // The dash-dot style must not leak into whatever is drawn next.
  EXPECT_EQ(s.canvas.DrawStyle(), 0);

  // Erasing the mark draws the same in the background colour.
  s.canvas.ClearLog();
  DrawDatumMark(CanvasWindow::Main, 10, 20, 0);
  for (const auto& r : s.canvas.Log()) EXPECT_EQ(r.colour, kBackground);
  // The count matters as much as the colour: the loop above would also pass on an empty log. One
  // circle and two lines make three.
  EXPECT_EQ(s.canvas.Log().size(), 3u);
}

TEST_F(FurnitureTest, LimitsRectangleFollowsTheOffsetAndTheOption) {
  DrawLimits(0, 1);
  EXPECT_FALSE(s.overlays["SheetLimitsRect"].Visible);
  View.ShowLimits = -1;
  DrawLimits(-100, 1);
  const Overlay& o = s.overlays["SheetLimitsRect"];
  EXPECT_TRUE(o.Visible);
  // With an offset of -100 the left edge is -5 - 100 = -105. The width is 2500 + 5 and the height
  // 1250 + 20, so the offset moves the rectangle without resizing it.
  EXPECT_DOUBLE_EQ(o.Left, -105);
  EXPECT_DOUBLE_EQ(o.Width, 2505);
  EXPECT_DOUBLE_EQ(o.Top, 1250);  // Y up: the top is the larger Y
  EXPECT_DOUBLE_EQ(o.Height, 1270);
  // A second argument of 0 hides the rectangle even while the option is on.
  DrawLimits(0, 0);
  EXPECT_FALSE(s.overlays["SheetLimitsRect"].Visible);

  s.canvas.SetScale(0, 0, 1000, 1000);  // Y down: the top is the smaller Y
  DrawLimits(0, 1);
  EXPECT_DOUBLE_EQ(s.overlays["SheetLimitsRect"].Top, -20);
}

TEST_F(FurnitureTest, ClampZonesOfOneStationOrAll) {
  SetClamps(100, 600, 0);  // clamp 3 not set
  // Station -999 asks for all stations, and the last argument switches the zones on.
  DrawClamps(-999, 0, -1);
  // Stations 2, 5 and 7 have capacity: indices 1 to 3 of clamps A and B.
  for (int j = 1; j <= 3; ++j) {
    EXPECT_TRUE(s.overlays["ClampZoneRectA(" + std::to_string(j) + ")"].Visible) << j;
    EXPECT_TRUE(s.overlays["ClampZoneRectB(" + std::to_string(j) + ")"].Visible) << j;
  }
  // The index counts stations with capacity, not station numbers, so three usable stations leave
  // no index 4.
  EXPECT_EQ(s.overlays.count("ClampZoneRectA(4)"), 0u);
  EXPECT_EQ(s.overlays.count("ClampZoneRectC(1)"), 0u);
  const Overlay& a1 = s.overlays["ClampZoneRectA(1)"];
  EXPECT_DOUBLE_EQ(a1.Left, 70);  // clamp at 100, zone X 30
  EXPECT_DOUBLE_EQ(a1.Width, 60);
  EXPECT_DOUBLE_EQ(a1.Top, 50);
  EXPECT_DOUBLE_EQ(a1.Height, 70);  // from LimitMinY -20 to 50

  // Station 5 is the second one with capacity, hence index 2. The zones left by the previous call
  // for the other stations must go.
  DrawClamps(5, 10, -1);
  EXPECT_FALSE(s.overlays["ClampZoneRectA(1)"].Visible);
  EXPECT_TRUE(s.overlays["ClampZoneRectA(2)"].Visible);
  EXPECT_TRUE(s.overlays["ClampZoneRectB(2)"].Visible);
  EXPECT_FALSE(s.overlays["ClampZoneRectB(3)"].Visible);
  // The second argument shifts the clamps: 600 + 10 = 610, less station 5's zone X of 25, gives
  // 585.
  EXPECT_DOUBLE_EQ(s.overlays["ClampZoneRectB(2)"].Left, 610 - 25);

  DrawClamps(-999, 0, 0);
  for (const char* name : {"ClampZoneRectA", "ClampZoneRectD"})
    for (int j = 1; j <= 12; ++j) EXPECT_FALSE(s.overlays[std::string(name) + "(" + std::to_string(j) + ")"].Visible);
}

TEST_F(FurnitureTest, OneClampOnlyHides) {
  SetClamps(100, 0, 0);
  DrawClamps(-999, 0, -1);
  EXPECT_FALSE(s.overlays["ClampZoneRectA(1)"].Visible);
  SetClamps(100, 600, 0);
  // Two positions are set again, so here it is the machine's clamp count alone that keeps the
  // zones hidden.
  Machine.ClampCount = 1;
  DrawClamps(-999, 0, -1);
  EXPECT_FALSE(s.overlays["ClampZoneRectA(1)"].Visible);
}

TEST_F(FurnitureTest, ImperialZonesAreInches) {
  testsupport::WriteTextFile(s.Dir() + "Mach.stn", "3,Station 3,10,1,2,1\r\n******\r\n");
  Machine.MachineImperial = -1;
  SetClamps(100, 600, 0);
  DrawClamps(-999, 0, -1);
  // Zone X of 1 inch reaches 25.4 to both sides of the clamp, 50.8 in all; zone Y of 2 inches puts
  // the top at 50.8 too.
  EXPECT_NEAR(s.overlays["ClampZoneRectA(1)"].Width, 50.8, 1e-9);
  EXPECT_NEAR(s.overlays["ClampZoneRectA(1)"].Top, 50.8, 1e-9);
}

TEST_F(FurnitureTest, MissingStationFilePlacesNothing) {
  SetClamps(100, 600, 0);
  // SetUp wrote no station file under this prefix. The clamps are set, so only the lack of
  // stations can stop the zones.
  Machine.MachineFilePrefix = s.Dir() + "None.";
  DrawClamps(-999, 0, -1);
  EXPECT_EQ(s.overlays.count("ClampZoneRectA(1)"), 0u);
}

TEST_F(FurnitureTest, PathMarkerIsTwoDiscs) {
  Machine.PathMarkOffset[1] = 8;
  Machine.PathMarkOffset[2] = 3;
  DrawRepositionMarker(100, 50, 2);
  const auto circles = OfKind(s.canvas, PrimitiveKind::Circle);
  ASSERT_EQ(circles.size(), 2u);
  // The discs sit at 100 - 8 and 100 + 8 in X, and the second is raised by 3 to 53.
  EXPECT_DOUBLE_EQ(circles[0].x1, 92);
  EXPECT_DOUBLE_EQ(circles[1].x1, 108);
  EXPECT_DOUBLE_EQ(circles[1].y1, 53);
  EXPECT_EQ(circles[0].fillColour, kFocus);
  s.canvas.ClearLog();
  // Mode 0 erases by drawing in the background colour.
  DrawRepositionMarker(100, 50, 0);
  EXPECT_EQ(OfKind(s.canvas, PrimitiveKind::Circle)[0].colour, kBackground);
}

TEST_F(FurnitureTest, StepCrossesAndTheirPoints) {
  ShowSnapMarker(CanvasWindow::Main, 2, 10, 20, -1);
  EXPECT_TRUE(s.overlays["SnapLineA(2)"].Visible);
  EXPECT_DOUBLE_EQ(s.overlays["SnapLineA(2)"].X1, 8);
  // Line B ends at (10 - 2, 20 + 2) = (8, 22), so the arms of the cross are diagonal.
  EXPECT_DOUBLE_EQ(s.overlays["SnapLineB(2)"].Y2, 22);
  EXPECT_DOUBLE_EQ(s.overlays["SnapLineB(2)"].X2, 8);
  MainSession.StepPoints[2] = {10, 20, -1};
  MainSession.StepPointsShown = -1;
  // Both windows hold a point at index 2, which shows that hiding one window's crosses clears only
  // that window's points.
  ToolingSession.StepPoints[2] = {5, 5, -1};
  HideSnapMarkers(CanvasWindow::Tooling);
  EXPECT_EQ(MainSession.StepPoints[2].Set, -1);  // the main window's stay
  EXPECT_EQ(ToolingSession.StepPoints[2].Set, 0);
  HideSnapMarkers(CanvasWindow::Main);
  EXPECT_FALSE(s.overlays["SnapLineA(2)"].Visible);
  EXPECT_EQ(MainSession.StepPoints[2].Set, 0);
  // A cleared point gets X -99 as well as losing its Set flag.
  EXPECT_FLOAT_EQ(MainSession.StepPoints[2].X, -99);
  EXPECT_EQ(MainSession.StepPointsShown, 0);
}

}  // namespace
