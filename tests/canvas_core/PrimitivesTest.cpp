// The line and arc primitives on a recording canvas and on a printer page,
// and the output target of a rendering pass.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "workfiles/SheetTransform.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "platform/CanvasSurface.h"
#include "platform/Files.h"
#include "platform/Printer.h"
#include "canvas_core/DxfWriter.h"
#include "canvas_core/Primitives.h"
#include "workfiles/SessionState.h"

namespace {

using platform::PrimitiveKind;
using platform::PrimitiveRecord;

constexpr long kRed = 255;
constexpr long kGreen = 256 * 255;
constexpr double kPi = 3.14159265358979;

class PrimitivesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSettings();
    ClearSessionState();
    SheetScan.Reset();
    PrintOutput.Reset();
    DrawSurfaces.Reset();
    Machine.Quadrant = 1;
    // 1000 mm across, Y upward: W / 20 = 50, W / 600 = 1.67, W / 3 = 333.
    for (platform::CanvasSurface* s : {&canvas_, &page_}) {
      s->SetScale(0, 1000, 1000, -1000);
      s->SetRecording(true);
    }
  }
  void TearDown() override {
    DrawSurfaces.Reset();
    PrintOutput.Reset();
    SheetScan.Reset();
    ResetSettings();
    ClearSessionState();
  }
  std::vector<PrimitiveRecord> Lines(const platform::CanvasSurface& s) const {
    std::vector<PrimitiveRecord> lines;
    for (const PrimitiveRecord& r : s.Log())
      if (r.kind == PrimitiveKind::Line) lines.push_back(r);
    return lines;
  }
  void UsePrinter() {
    View.PrintRenderActive = -1;
    PrintOutput.Printer = &page_;
  }
  // One Flip / Rotate record of 90 degrees after the entity on a sheet of
  // 1000 x 500 (the canvas frame is 500 x 1000).
  void TurnSheet90() {
    SheetScan.SheetTransformChain = {0, 90};
    SheetScan.SheetTransformCount = 1;
    Drawing.SheetX = 500;
    Drawing.SheetY = 1000;
  }

  platform::CanvasSurface canvas_{200, 200};
  platform::CanvasSurface page_{200, 200};
};

// The angle of a point about a centre, degrees in [0, 360).
double AngleAbout(double cx, double cy, double x, double y) {
  double a = std::atan2(y - cy, x - cx) * 180.0 / kPi;
  if (a < -1e-9) a += 360.0;
  return a;
}

TEST_F(PrimitivesTest, LineInItsStyleAndColour) {
  DrawLine(canvas_, 10, 20, 30, 40, kLineDotted, kRed);
  ASSERT_EQ(canvas_.Log().size(), 1u);
  const PrimitiveRecord& r = canvas_.Log()[0];
  EXPECT_EQ(r.kind, PrimitiveKind::Line);
  EXPECT_EQ(r.x1, 10);
  EXPECT_EQ(r.y1, 20);
  EXPECT_EQ(r.x2, 30);
  EXPECT_EQ(r.y2, 40);
  EXPECT_EQ(r.drawStyle, kLineDotted);
  EXPECT_EQ(r.colour, kRed);
  EXPECT_EQ(canvas_.DrawStyle(), kLineSolid);
}

TEST_F(PrimitivesTest, LinesPassThroughTheSheetTransform) {
  TurnSheet90();
  DrawLine(canvas_, 10, 0, 10, 20, kLineSolid, kRed);
  const PrimitiveRecord& r = canvas_.Log().at(0);
  EXPECT_DOUBLE_EQ(r.x1, 500);
  EXPECT_DOUBLE_EQ(r.y1, 10);
  EXPECT_DOUBLE_EQ(r.x2, 480);
  EXPECT_DOUBLE_EQ(r.y2, 10);
}

TEST_F(PrimitivesTest, PrintedLinesAndArcsAreBlack) {
  UsePrinter();
  DrawLine(canvas_, 0, 0, 50, 50, kLineDashDot, kRed);
  DrawCircleArc(canvas_, 100, 100, 10, 0, 90, kGreen, kNoFill);
  DrawCircleArc(canvas_, 200, 100, 10, 0, 360, kGreen, kNoFill);
  EXPECT_TRUE(canvas_.Log().empty());
  ASSERT_EQ(page_.Log().size(), 3u);
  EXPECT_EQ(page_.Log()[0].kind, PrimitiveKind::Line);
  EXPECT_EQ(page_.Log()[0].drawStyle, kLineDashDot);
  EXPECT_EQ(page_.DrawStyle(), kLineSolid);
  // The arc is the printer's own arc, the same arc as on the screen.
  EXPECT_EQ(page_.Log()[1].kind, PrimitiveKind::Circle);
  EXPECT_FALSE(page_.Log()[1].fullCircle);
  EXPECT_NEAR(page_.Log()[1].startAngle, 0, 1e-12);
  EXPECT_NEAR(page_.Log()[1].endAngle, kPi / 2, 1e-12);
  EXPECT_TRUE(page_.Log()[2].fullCircle);
  for (const PrimitiveRecord& r : page_.Log()) EXPECT_EQ(r.colour, 0);
}

TEST_F(PrimitivesTest, FilledCircleOnTheScreenAndOnThePrinter) {
  canvas_.SetBackColor(kGreen);
  DrawCircleArc(canvas_, 100, 100, 10, 0, 360, kRed, 12345);
  ASSERT_EQ(canvas_.Log().size(), 1u);
  const PrimitiveRecord& r = canvas_.Log()[0];
  EXPECT_EQ(r.kind, PrimitiveKind::Circle);
  EXPECT_EQ(r.colour, kRed);
  EXPECT_EQ(r.fillStyle, platform::kFillSolid);
  EXPECT_EQ(r.fillColour, 12345);
  EXPECT_EQ(canvas_.FillStyle(), platform::kFillTransparent);
  EXPECT_EQ(canvas_.FillColor(), kGreen);

  UsePrinter();
  DrawCircleArc(canvas_, 100, 100, 10, 30, 60, kRed, 12345);
  ASSERT_EQ(page_.Log().size(), 1u);
  EXPECT_TRUE(page_.Log()[0].fullCircle);
  EXPECT_EQ(page_.Log()[0].fillStyle, platform::kFillTransparent);
  EXPECT_EQ(page_.Log()[0].colour, 0);
}

TEST_F(PrimitivesTest, EqualAnglesAndZeroTo360AreFullCircles) {
  DrawCircleArc(canvas_, 100, 100, 10, 30, 30, kRed, kNoFill);
  DrawCircleArc(canvas_, 100, 100, 10, 0, 360, kRed, kNoFill);
  ASSERT_EQ(canvas_.Log().size(), 2u);
  for (const PrimitiveRecord& r : canvas_.Log()) {
    EXPECT_EQ(r.kind, PrimitiveKind::Circle);
    EXPECT_TRUE(r.fullCircle);
    EXPECT_EQ(r.radius, 10);
  }
}

TEST_F(PrimitivesTest, AnArcThroughZeroIsDrawnAsChords) {
  DrawCircleArc(canvas_, 100, 100, 10, 350, 10, kRed, kNoFill);
  const auto lines = Lines(canvas_);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_NEAR(AngleAbout(100, 100, lines.front().x1, lines.front().y1), 350, 1e-4);
  EXPECT_NEAR(AngleAbout(100, 100, lines.back().x2, lines.back().y2), 10, 1e-4);
}

TEST_F(PrimitivesTest, MirroredArcsAreReflectedBack) {
  Machine.Quadrant = 0;
  // A true arc from 0 to 90 handed over in mirrored form as 270 to 0.
  DrawCircleArc(canvas_, 100, 100, 10, 270, 0, kRed, kNoFill);
  const auto lines = Lines(canvas_);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_NEAR(lines.front().x1, 110, 1e-6);
  EXPECT_NEAR(lines.front().y1, 100, 1e-6);
  EXPECT_NEAR(lines.back().x2, 100, 1e-6);
  EXPECT_NEAR(lines.back().y2, 110, 1e-6);
}

TEST_F(PrimitivesTest, ArcsTurnWithTheSheet) {
  TurnSheet90();
  DrawCircleArc(canvas_, 10, 0, 2, 0, 90, kRed, kNoFill);
  const auto lines = Lines(canvas_);
  ASSERT_EQ(lines.size(), 8u);
  // Around the converted centre (500, 10), from 90 to 180.
  EXPECT_NEAR(lines.front().x1, 500, 1e-6);
  EXPECT_NEAR(lines.front().y1, 12, 1e-6);
  EXPECT_NEAR(lines.back().x2, 498, 1e-6);
  EXPECT_NEAR(lines.back().y2, 10, 1e-6);
}

TEST_F(PrimitivesTest, ATinyCircleMarksItsCentre) {
  DrawCircleArc(canvas_, 100, 100, 1, 0, 360, kRed, kNoFill);
  ASSERT_EQ(canvas_.Log().size(), 2u);
  EXPECT_EQ(canvas_.Log()[0].kind, PrimitiveKind::Point);
  EXPECT_EQ(canvas_.Log()[0].x1, 100);
  EXPECT_EQ(canvas_.Log()[1].kind, PrimitiveKind::Circle);
}

TEST_F(PrimitivesTest, ALargeFullCircleIsDrawnAsSixtyFourChords) {
  DrawCircleArc(canvas_, 500, 500, 400, 0, 360, kRed, kNoFill);
  const auto lines = Lines(canvas_);
  ASSERT_EQ(lines.size(), 64u);
  EXPECT_NEAR(lines.back().x2, lines.front().x1, 1e-6);
  EXPECT_NEAR(lines.back().y2, lines.front().y1, 1e-6);
}

// The corners of an arc's chords are PolarToXY of the start, of each step
// summed on from it while short of the end, and of the end, bit for bit.
TEST_F(PrimitivesTest, ChordCornersAreThoseOfPolarToXY) {
  std::mt19937_64 random(1219);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int k = 0; k < 5000; ++k) {
    const double radius = std::pow(10.0, -2 + 6 * unit(random));
    const double start = k % 4 == 0 ? std::floor(unit(random) * 8) * 45 : 360 * unit(random);
    const double sweep = k % 9 == 0 ? 360.0 : 0.01 + 359.99 * unit(random);
    const double width = std::pow(10.0, 1 + 4 * unit(random));
    SCOPED_TRACE(::testing::Message() << radius << " " << start << " " << sweep << " " << width);
    ArcChords chords;
    MakeArcChords(radius, start, sweep, width, chords);
    std::vector<double> angles = {start};
    const int n = (sweep <= 90 ? 8 : sweep <= 180 ? 16 : sweep <= 270 ? 24 : 32) * (radius > width / 20 ? 2 : 1);
    const double step = sweep / n;
    for (double a = start; static_cast<int>(angles.size()) <= n && a < start + sweep - step;) angles.push_back(a += step);
    angles.push_back(start + sweep);
    ASSERT_EQ(chords.Count, static_cast<int>(angles.size()));
    for (int i = 0; i < chords.Count; ++i) {
      double x = 0, y = 0;
      core::PolarToXY(radius, angles[static_cast<std::size_t>(i)], x, y);
      ASSERT_EQ(std::memcmp(&x, &chords.X[i], sizeof x), 0) << i;
      ASSERT_EQ(std::memcmp(&y, &chords.Y[i], sizeof y), 0) << i;
    }
  }
}

TEST_F(PrimitivesTest, ChordCountsFollowTheSweepAndTheRadius) {
  struct Row {
    double radius, sweep;
    std::size_t lines;
  } rows[] = {{10, 90, 8},   {10, 90.5, 16}, {10, 180, 16}, {10, 270, 24}, {10, 360, 32},
              {50, 360, 32}, {51, 360, 64},  {60, 90, 16},  {60, 180, 32}, {60, 270, 48}};
  for (const Row& row : rows) {
    canvas_.ClearLog();
    DrawArcAsLines(canvas_, 0, 0, row.radius, 0, row.sweep, kRed);
    EXPECT_EQ(Lines(canvas_).size(), row.lines) << row.radius << " " << row.sweep;
  }
}

TEST_F(PrimitivesTest, ChordsOfEqualAngleEndOnTheEndAngle) {
  DrawArcAsLines(canvas_, 0, 0, 10, 30, 100, kRed);
  const auto lines = Lines(canvas_);
  ASSERT_EQ(lines.size(), 16u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_NEAR(AngleAbout(0, 0, lines[i].x1, lines[i].y1), 30 + 6.25 * i, 1e-4) << i;
    EXPECT_NEAR(AngleAbout(0, 0, lines[i].x2, lines[i].y2), 30 + 6.25 * (i + 1), 1e-4) << i;
  }
}

TEST_F(PrimitivesTest, ChordsEndEvenFromAnAngleTooLargeToStep) {
  DrawArcAsLines(canvas_, 0, 0, 10, 1e20, 90, kRed);
  EXPECT_LE(Lines(canvas_).size(), 9u);
}

TEST_F(PrimitivesTest, ThePassTargetFollowsTheOutputFlags) {
  EXPECT_EQ(PrintPage(), &platform::Printer::Instance());  // no other page set
  EXPECT_EQ(PassTarget(canvas_).Device, RenderDevice::Canvas);
  EXPECT_EQ(PassTarget(canvas_).Window, &canvas_);
  UsePrinter();
  EXPECT_EQ(PassTarget(canvas_).Device, RenderDevice::Printer);
  EXPECT_EQ(PassTarget(canvas_).Window, &page_);
  View.DxfExportActive = -1;
  EXPECT_EQ(PassTarget(canvas_).Device, RenderDevice::Dxf);
}

TEST_F(PrimitivesTest, WindowsDrawOnTheirOwnPicture) {
  platform::CanvasSurface tooling{100, 100};
  tooling.SetRecording(true);
  DrawSurfaces.Main = &canvas_;
  DrawSurfaces.Tooling = &tooling;
  DrawLine(CanvasWindow::Tooling, 0, 0, 1, 1, kLineSolid, kRed);
  DrawCircleArc(CanvasWindow::Main, 5, 5, 1, 0, 360, kRed, kNoFill);
  DrawLine(CanvasWindow::PreviewBuffer, 0, 0, 1, 1, kLineSolid, kRed);  // none set: nothing
  EXPECT_EQ(tooling.Log().size(), 1u);
  EXPECT_EQ(Lines(canvas_).size(), 0u);
  EXPECT_EQ(canvas_.Log().back().kind, PrimitiveKind::Circle);
  EXPECT_EQ(PassTarget(CanvasWindow::Tooling).Window, &tooling);
  UsePrinter();
  DrawLine(CanvasWindow::Tooling, 0, 0, 1, 1, kLineSolid, kRed);
  EXPECT_EQ(tooling.Log().size(), 1u);
  EXPECT_EQ(page_.Log().size(), 1u);
}

TEST_F(PrimitivesTest, OneDrawingGoesToEveryTarget) {
  auto draw = [](const RenderTarget& target) {
    RenderLine(target, 0.0, 0.0, 10.0, 0.0, kLineSolid, kRed);
    RenderArc(target, 5.0, 5.0, 2.0, 0.0, 360.0, kRed, kNoFill);
    RenderPoint(target, 5.0, 5.0, kRed);
  };
  draw(PassTarget(canvas_));
  ASSERT_EQ(canvas_.Log().size(), 3u);
  EXPECT_EQ(canvas_.Log()[0].kind, PrimitiveKind::Line);
  EXPECT_EQ(canvas_.Log()[1].kind, PrimitiveKind::Circle);
  EXPECT_EQ(canvas_.Log()[2].kind, PrimitiveKind::Point);

  UsePrinter();
  draw(PassTarget(canvas_));
  ASSERT_EQ(page_.Log().size(), 3u);
  for (const PrimitiveRecord& r : page_.Log()) EXPECT_EQ(r.colour, 0);

  testsupport::TempFolder folder;
  platform::TextWriter file;
  ASSERT_TRUE(file.Open(folder.file("out.dxf")));
  DxfExport.File = &file;
  View.DxfExportActive = -1;
  draw(PassTarget(canvas_));
  DxfExport.Reset();
  ASSERT_TRUE(file.Close());
  const std::string text = testsupport::ReadWholeFile(folder.file("out.dxf"));
  EXPECT_EQ(text.find("0\r\nLINE\r\n"), 0u);
  EXPECT_NE(text.find("0\r\nCIRCLE\r\n"), std::string::npos);
  EXPECT_NE(text.find("0\r\nPOINT\r\n"), std::string::npos);
  EXPECT_EQ(canvas_.Log().size(), 3u);  // nothing more drawn on the canvas
  EXPECT_EQ(page_.Log().size(), 3u);
}

// The chords of MakeArcChords for the arc drawn on `s` through Lines, as
// DrawArcAsLines would draw them without working out their pixels itself.
void LineTheChords(platform::CanvasSurface& s, double cx, double cy, double radius, double start, double sweep,
                   long colour) {
  ArcChords chords;
  MakeArcChords(radius, start, sweep, s.ScaleWidth(), chords);
  std::vector<double> xy;
  for (int i = 1; i < chords.Count; ++i)
    xy.insert(xy.end(), {chords.X[i - 1] + cx, chords.Y[i - 1] + cy, chords.X[i] + cx, chords.Y[i] + cy});
  s.Lines(xy.data(), xy.size() / 4, colour);
}

}  // namespace

// Arcs drawn as chords on a picture's pixels come out as the chords of
// MakeArcChords drawn through Lines would, at scales from many chords to a
// pixel to many pixels to a chord, with centres on and off whole pixels,
// in copy and exclusive-or mode, and reaching beyond the picture's edge.
TEST_F(PrimitivesTest, ArcChordsPaintThePixelsOfTheirLines) {
  struct Frame {
    double left, top, width;
  };
  const Frame views[] = {{0, 1000, 1000}, {-5000, 5000, 20000}, {-3.3, 7.1, 123.456}, {0, 200, 200}, {10, 30, 40}};
  std::mt19937 random(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int tried = 0;
  for (const Frame& v : views) {
    for (const int mode : {platform::kDrawCopy, platform::kDrawXor}) {
      platform::CanvasSurface drawn(200, 200), lined(200, 200);
      for (platform::CanvasSurface* s : {&drawn, &lined}) {
        s->SetRecording(false);
        s->SetScale(v.left, v.top, v.width, -v.width);
        s->SetDrawMode(mode);
        s->Cls();
      }
      for (int k = 0; k < 300; ++k, ++tried) {
        // Centres anywhere over the view and a little beyond it, every
        // tenth on a whole step of the view's pixels.
        double cx = v.left - 0.1 * v.width + 1.2 * v.width * unit(random);
        double cy = v.top - 1.1 * v.width + 1.2 * v.width * unit(random);
        const double pixel = v.width / 200;
        if (k % 10 == 0) cx = v.left + std::round((cx - v.left) / pixel) * pixel;
        if (k % 10 == 0) cy = v.top - std::round((v.top - cy) / pixel) * pixel;
        const double radius = v.width * std::pow(10.0, -4 + 4 * unit(random));
        const double start = k % 7 == 0 ? 90.0 * (k % 4) : 360.0 * unit(random);
        const double sweep = k % 5 == 0 ? 360.0 : 1 + 359 * unit(random);
        const long colour = 1 + static_cast<long>(unit(random) * 0xFFFFFE);
        DrawArcAsLines(drawn, cx, cy, radius, start, sweep, colour);
        LineTheChords(lined, cx, cy, radius, start, sweep, colour);
        ASSERT_EQ(drawn.CurrentX(), lined.CurrentX()) << k;
        ASSERT_EQ(drawn.CurrentY(), lined.CurrentY()) << k;
      }
      EXPECT_EQ(drawn.Pixels(), lined.Pixels()) << "view " << v.width << " mode " << mode;
    }
  }
  EXPECT_EQ(tried, 3000);
}

// Arcs a few pixels across, each drawn alone on a cleared picture: the
// pixels and the current point of the chords of MakeArcChords drawn through
// Lines, for every count of chords (sweeps of each band, radii below and
// above a twentieth of the view), centres on, next to and between whole
// pixels and across the picture's edges, corners that PolarToXY rounds
// onto a pixel's edge, starts on whole degrees and between, in copy and
// exclusive-or mode. Most corners of such an arc fall on the pixel of the
// corner before.
TEST_F(PrimitivesTest, SmallArcsPaintThePixelsOfTheirLinesOneByOne) {
  struct View {
    double width;  // part units across the 64 pixels
    double radius;  // the largest radius, a few pixels
  };
  // 1, 0.25 and 0.0625 units a pixel; in the last a radius above 0.2 is a
  // large arc of the view (finer chords).
  const View views[] = {{64, 6}, {16, 1.5}, {4, 0.4}};
  std::mt19937 random(11);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double sweeps[] = {5, 45, 90, 91, 137.5, 180, 185, 222, 270, 271, 300, 359.5, 360};
  int tried = 0, changed = 0;
  for (const View& v : views) {
    for (const int mode : {platform::kDrawCopy, platform::kDrawXor}) {
      platform::CanvasSurface drawn(64, 64), lined(64, 64);
      for (platform::CanvasSurface* s : {&drawn, &lined}) {
        s->SetRecording(false);
        s->SetScale(0, v.width, v.width, -v.width);
        s->SetDrawMode(mode);
      }
      const double pixel = v.width / 64;
      for (int k = 0; k < 600; ++k, ++tried) {
        // Near the middle, on a whole pixel, a hair off one or anywhere.
        double cx = v.width * (0.35 + 0.3 * unit(random)), cy = v.width * (0.35 + 0.3 * unit(random));
        if (k % 3 != 2) {
          const double hair = k % 3 == 0 ? 0.0 : pixel * 1e-9 * (unit(random) < 0.5 ? -1 : 1);
          cx = std::round(cx / pixel) * pixel + hair;
          cy = std::round(cy / pixel) * pixel - hair;
        }
        // Every seventh across the picture's left or top edge.
        if (k % 7 == 3) cx = pixel * (unit(random) * 2 - 1);
        if (k % 7 == 4) cy = v.width - pixel * (unit(random) * 2 - 1);
        double radius = v.radius * (0.05 + 0.95 * unit(random));
        double start = k % 4 == 0 ? std::floor(unit(random) * 360) : 360 * unit(random);
        if (k % 5 == 0) {
          // Corners on the quarters of the turn a little less than half a
          // millionth off whole pixels, which PolarToXY rounds onto them.
          radius = std::max(1.0, std::round(radius / pixel)) * pixel + (unit(random) - 0.5) * 9e-7;
          start = 90.0 * (k / 5 % 4);
        }
        const double sweep = sweeps[static_cast<std::size_t>(k) % std::size(sweeps)];
        const long colour = 1 + static_cast<long>(unit(random) * 0xFFFFFE);
        SCOPED_TRACE(::testing::Message() << "view " << v.width << " mode " << mode << " arc " << k << " at " << cx
                                          << ", " << cy << " radius " << radius << " from " << start << " by "
                                          << sweep);
        for (platform::CanvasSurface* s : {&drawn, &lined}) s->Cls();
        DrawArcAsLines(drawn, cx, cy, radius, start, sweep, colour);
        LineTheChords(lined, cx, cy, radius, start, sweep, colour);
        ASSERT_EQ(drawn.Pixels(), lined.Pixels());
        ASSERT_EQ(drawn.CurrentX(), lined.CurrentX());
        ASSERT_EQ(drawn.CurrentY(), lined.CurrentY());
        // Copy-mode arcs that drew something (an arc within one pixel draws
        // nothing, and in exclusive-or mode chords over one pixel may take
        // each other back): pictures left blank would pass as well.
        if (mode != platform::kDrawCopy) continue;
        platform::CanvasSurface blank(64, 64);
        blank.SetRecording(false);
        blank.Cls();
        changed += drawn.Pixels() != blank.Pixels() ? 1 : 0;
      }
    }
  }
  EXPECT_EQ(tried, 3600);
  EXPECT_GT(changed, tried / 4);
}
