// Profiles, moves, machine functions and bend lines: what is drawn, in which
// style and colour, on the screen, the printer and in DXF, and where the
// tool path stands afterwards.

#include <gtest/gtest.h>

#include <string>

#include "RenderSession.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "canvas_core/DxfWriter.h"
#include "render/EntityDrawers.h"
#include "canvas_core/Primitives.h"
#include "workfiles/SessionState.h"

using namespace rendertest;
using core::EntityRecord;
using platform::PrimitiveKind;

namespace {

// Each test builds one record, draws it into the session's recording canvas and reads the logged
// primitives back by kind, in drawing order, since many checks go by index. Output is steered by
// shared state: the flags in View choose screen, printer or DXF, and MainSession.LastPathX and
// LastPathY carry the tool position from one draw to the next. A flag of -1 means on. Tests that
// draw twice clear the log in between where they count lines again.
class ProfilesTest : public ::testing::Test {
 protected:
  // Runs the call as part of a DXF export and gives the entities written.
  template <class F>
  std::string Dxf(F call) {
    platform::TextWriter out;
    const std::string path = s.Dir() + "out.dxf";
    out.Open(path);
    DxfExport.File = &out;
    View.DxfExportActive = -1;
    call();
    View.DxfExportActive = 0;
    // DxfExport.File points at the local writer, so the export state is reset before the writer
    // goes out of scope. Closing comes before reading, so that text still held by the writer is in
    // the file.
    DxfExport.Reset();
    out.Close();
    return testsupport::ReadWholeFile(path);
  }
  RenderSession s;
};

TEST_F(ProfilesTest, LineWithTagsAndAStraightLeadIn) {
  EntityRecord r = LineProfile(0, 0, 100, 0);
  // Tags of 5 at the start and 10 at the end: the line from 0 to 100 is drawn from x = 5 to x =
  // 90.
  r.Params[3] = 5;
  r.Params[4] = 10;
  r.LeadIn.Kind = 1;
  // Set by hand with no update after it, so the lead-in starts at exactly this point.
  r.Points[5] = {-10, 10};
  DrawLineProfile(CanvasWindow::Main, r, kGeometry);
  const auto lines = OfKind(s.canvas, PrimitiveKind::Line);
  ASSERT_EQ(lines.size(), 2u);
  // The lead-in ends at the drawn start.
  EXPECT_DOUBLE_EQ(lines[0].x1, -10);
  EXPECT_DOUBLE_EQ(lines[0].y1, 10);
  EXPECT_DOUBLE_EQ(lines[0].x2, 5);
  EXPECT_DOUBLE_EQ(lines[0].y2, 0);
  EXPECT_DOUBLE_EQ(lines[1].x1, 5);
  EXPECT_DOUBLE_EQ(lines[1].x2, 90);
  EXPECT_EQ(lines[1].colour, kGeometry);
  EXPECT_EQ(lines[1].drawStyle, 0);
}

TEST_F(ProfilesTest, ToolPathLineToTheLeadInAndThePointAfterTheLeadOut) {
  View.ShowOptions[4] = -1;
  // The tool stands at (0, 0), away from the profile's start, so there is a tool-path line to
  // draw.
  MainSession.LastPathX = 0;
  MainSession.LastPathY = 0;
  EntityRecord r = LineProfile(10, 10, 50, 10);
  DrawLineProfile(CanvasWindow::Main, r, kGeometry);
  const auto lines = OfKind(s.canvas, PrimitiveKind::Line);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].drawStyle, 2);
  EXPECT_EQ(lines[0].colour, kToolPath);
  EXPECT_DOUBLE_EQ(lines[0].x2, r.Points[5].X);
  EXPECT_FLOAT_EQ(MainSession.LastPathX, r.Points[6].X);

  // Pieces of an outline drawn as a whole draw no tool-path line but still
  // move the tool-path point.
  s.canvas.ClearLog();
  View.DrawingShapeOutline = -1;
  EntityRecord next = LineProfile(60, 10, 80, 10);
  DrawLineProfile(CanvasWindow::Main, next, kGeometry);
  // The one line is the profile itself. The tool-path option is still on, so without the outline
  // flag there would be two.
  EXPECT_EQ(OfKind(s.canvas, PrimitiveKind::Line).size(), 1u);
  EXPECT_FLOAT_EQ(MainSession.LastPathX, 80);
}

TEST_F(ProfilesTest, MoveIsDottedOnScreenAbsentFromDxfAndPrintedWithTheToolPathOnly) {
  EntityRecord m = LineProfile(0, 0, 40, 30);
  m.Type = core::TypeMove;
  m.Name = "Move";
  // The type was changed after the record was built, so the update runs again before drawing.
  core::UpdateEntity(m);
  DrawLineProfile(CanvasWindow::Main, m, kToolPath);
  auto lines = OfKind(s.canvas, PrimitiveKind::Line);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].drawStyle, 2);

  const std::string dxf = Dxf([&] { DrawLineProfile(CanvasWindow::Main, m, kToolPath); });
  // A search for the bare word would also find POLYLINE, so the move may not appear in that form
  // either.
  EXPECT_EQ(dxf.find("LINE"), std::string::npos);
  EXPECT_FLOAT_EQ(MainSession.LastPathX, 40);  // the tool still moves

  platform::CanvasSurface page(100, 100);
  page.SetScale(0, 1000, 1000, -1000);
  // The checks read the page's log, so recording must be on before the first draw.
  page.SetRecording(true);
  PrintOutput.Printer = &page;
  View.PrintRenderActive = -1;
  DrawLineProfile(CanvasWindow::Main, m, kToolPath);
  EXPECT_TRUE(page.Log().empty());
  View.ShowOptions[4] = -1;
  DrawLineProfile(CanvasWindow::Main, m, kToolPath);
  // The tool-path line to the move, then the move, both black on paper.
  const auto printed = OfKind(page, PrimitiveKind::Line);
  // The move has just ended at (40, 30) and starts again at (0, 0), which gives the tool-path line
  // its length.
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_EQ(printed[1].drawStyle, 2);
  EXPECT_EQ(printed[1].colour, 0);
  EXPECT_DOUBLE_EQ(printed[1].x2, 40);
}

TEST_F(ProfilesTest, ClockwiseArcIsDrawnAnticlockwiseAndExportedAsSuch) {
  // Starts at 90 degrees and sweeps -90, so it ends at 0.
  EntityRecord a = ArcProfile(100, 100, 50, 90, -90);
  DrawArcProfile(CanvasWindow::Main, a, kGeometry);
  // Drawn as chords from 0 to 90 degrees about the centre.
  const auto lines = OfKind(s.canvas, PrimitiveKind::Line);
  ASSERT_FALSE(lines.empty());
  // At 0 degrees the point is (100 + 50, 100), at 90 degrees (100, 100 + 50). The arc's own start
  // is therefore the last point drawn.
  EXPECT_NEAR(lines.front().x1, 150, 1e-6);
  EXPECT_NEAR(lines.front().y1, 100, 1e-6);
  EXPECT_NEAR(lines.back().x2, 100, 1e-6);
  EXPECT_NEAR(lines.back().y2, 150, 1e-6);

  const std::string dxf = Dxf([&] { DrawArcProfile(CanvasWindow::Main, a, kGeometry); });
  // Codes 50 and 51 hold the start and end angle. DXF arcs run anticlockwise, so the swept range
  // must be written as 0 to 90, not 90 to 0.
  EXPECT_NE(dxf.find("ARC\r\n8\r\nA\r\n6\r\nCONTINUOUS\r\n62\r\n8\r\n10\r\n100\r\n20\r\n100\r\n30\r\n0.0\r\n40\r\n50\r\n50\r\n0\r\n51\r\n90\r\n"),
            std::string::npos)
      << dxf;
}

TEST_F(ProfilesTest, UntooledCircleStandsInTheToolPathAtItsCentre) {
  View.ShowOptions[4] = -1;
  MainSession.LastPathX = 0;
  MainSession.LastPathY = 0;
  EntityRecord c = ArcProfile(200, 100, 20, 0, 360);
  c.Type = core::TypeCircle;
  c.Name = "Circle";
  core::UpdateEntity(c);
  DrawArcProfile(CanvasWindow::Main, c, kGeometry);
  const auto lines = OfKind(s.canvas, PrimitiveKind::Line);
  // The circle is logged as a Circle and not as chords, so the single line is the tool path to the
  // centre.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_DOUBLE_EQ(lines[0].x2, 200);
  EXPECT_DOUBLE_EQ(lines[0].y2, 100);
  ASSERT_EQ(OfKind(s.canvas, PrimitiveKind::Circle).size(), 1u);
  EXPECT_FLOAT_EQ(MainSession.LastPathX, 200);
  EXPECT_FLOAT_EQ(MainSession.LastPathY, 100);

  // Cut by the profile head it runs from lead point to lead point.
  c.Tool.Tooled = -1;
  c.Tool.StationType = 1;
  c.Points[5] = {220, 100};
  // One unit away from the lead-in point, so that 221 can only come from the lead-out point and
  // not from 220 or the centre's 200.
  c.Points[6] = {221, 100};
  DrawArcProfile(CanvasWindow::Main, c, kProfiling);
  EXPECT_FLOAT_EQ(MainSession.LastPathX, 221);
}

TEST_F(ProfilesTest, QuarterArcLeadIsDrawnAsAnArc) {
  EntityRecord r = LineProfile(0, 0, 100, 0);
  r.LeadIn.Kind = -2;
  r.LeadIn.Length = 10;
  // Unlike a lead point set by hand, this lead is given by kind and length, and the update runs
  // before the draw.
  core::UpdateEntity(r);
  DrawLineProfile(CanvasWindow::Main, r, kGeometry);
  // The lead arc ends at the line's start: its last chord ends at (0, 0).
  const auto lines = OfKind(s.canvas, PrimitiveKind::Line);
  ASSERT_GT(lines.size(), 2u);
  const auto& main = lines.back();
  EXPECT_DOUBLE_EQ(main.x1, 0);
  EXPECT_DOUBLE_EQ(main.x2, 100);
  bool touches = false;
  // The last line is the profile itself and is left out, so the touching end must belong to a
  // chord of the lead.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    if (std::abs(lines[i].x2) < 1e-3 && std::abs(lines[i].y2) < 1e-3) touches = true;
  EXPECT_TRUE(touches);
}

TEST_F(ProfilesTest, MachineFunctionSymbol) {
  EntityRecord f = Reposition(50, 60, 100);
  DrawMachineFunction(CanvasWindow::Main, f, kFunctions);
  const auto circles = OfKind(s.canvas, PrimitiveKind::Circle);
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_DOUBLE_EQ(circles[0].radius, 2.5);
  EXPECT_EQ(circles[0].fillStyle, 0);  // solid
  EXPECT_EQ(circles[0].fillColour, kFunctions);
  const auto lines = OfKind(s.canvas, PrimitiveKind::Line);
  ASSERT_EQ(lines.size(), 2u);
  // 2.5 times the cosine of 45 degrees is 1.76777, which lies outside the tolerance of 1e-5. The
  // cross must be drawn with the rounded 1.767.
  EXPECT_NEAR(lines[0].x1, 50 - 1.767, 1e-5);
  EXPECT_NEAR(lines[0].y2, 60 + 1.767, 1e-5);
  EXPECT_EQ(lines[0].colour, kContrast);

  s.canvas.ClearLog();
  DrawMachineFunction(CanvasWindow::Main, f, kBackground);
  // The cross follows the background colour here. In the contrast colour it would stay visible
  // where the symbol is painted out.
  EXPECT_EQ(OfKind(s.canvas, PrimitiveKind::Line)[0].colour, kBackground);
  s.canvas.ClearLog();
  DrawMachineFunction(CanvasWindow::Main, f, kFocus);
  EXPECT_EQ(OfKind(s.canvas, PrimitiveKind::Line)[0].colour, kContrast);

  EXPECT_EQ(Dxf([&] { DrawMachineFunction(CanvasWindow::Main, f, kFunctions); }), "");
}

TEST_F(ProfilesTest, BendLineIsDashDotAndOnlyWithTheOption) {
  EntityRecord b = LineProfile(0, 50, 100, 50);
  b.Type = core::TypeBendLine;
  DrawBendLine(CanvasWindow::Main, b, kBendLines);
  EXPECT_TRUE(s.canvas.Log().empty());
  EXPECT_EQ(Dxf([&] { DrawBendLine(CanvasWindow::Main, b, kBendLines); }), "");

  // The same option governs screen and DXF: both gave nothing before it was set and both give the
  // line after.
  View.BendOptions[1] = -1;
  DrawBendLine(CanvasWindow::Main, b, kBendLines);
  const auto lines = OfKind(s.canvas, PrimitiveKind::Line);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].drawStyle, 3);
  EXPECT_NE(Dxf([&] { DrawBendLine(CanvasWindow::Main, b, kBendLines); }).find("LINE"), std::string::npos);
}

}  // namespace
