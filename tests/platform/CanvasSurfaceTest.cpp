#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/CanvasSurface.h"
#include "platform/detail/CanvasDevice.h"

using platform::CanvasSurface;
using platform::PrimitiveKind;
using platform::RgbColour;

namespace {

constexpr double kPi = 3.14159265358979;
const long kWhite = RgbColour(255, 255, 255);
const long kBlack = 0;
const long kRed = RgbColour(255, 0, 0);
const long kGreen = RgbColour(0, 255, 0);
const long kBlue = RgbColour(0, 0, 255);

// True when the pixel at the user point or one of its eight neighbours has
// the colour: for points on curves, where rasterising may round either way.
bool NearColour(const CanvasSurface& s, double x, double y, long colour) {
  const int px = static_cast<int>(std::floor(s.ToPixelX(x)));
  const int py = static_cast<int>(std::floor(s.ToPixelY(y)));
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (s.PixelColour(px + dx, py + dy) == colour) return true;
  return false;
}

// ---------------------------------------------------------------------------
// User scale <-> pixels, both Y directions.

struct MappingCase {
  const char* name;
  int pixelW, pixelH;
  double left, top, width, height;
  double x, y;    // user point
  double px, py;  // expected continuous pixel position
};

const MappingCase kMappingCases[] = {
    // Y down from the top-left corner, as on machines whose Y points down.
    {"down_origin", 200, 100, 0, 0, 1000, 500, 0, 0, 0, 0},
    {"down_corner", 200, 100, 0, 0, 1000, 500, 1000, 500, 200, 100},
    {"down_inside", 200, 100, 0, 0, 1000, 500, 250, 100, 50, 20},
    {"down_margin", 200, 100, -20, -20, 1040, 520, 0, 0, 200.0 * 20 / 1040, 100.0 * 20 / 520},
    // Y up: ScaleTop is the top edge's Y and the height is negative.
    {"up_bottom_left", 520, 270, -20, 520, 1040, -540, -20, -20, 0, 270},
    {"up_top_left", 520, 270, -20, 520, 1040, -540, -20, 520, 0, 0},
    {"up_inside", 520, 270, -20, 520, 1040, -540, 500, 250, 260, 135},
    {"up_sheet_origin", 520, 270, -20, 520, 1040, -540, 0, 0, 10, 260},
    // A preview picture of 420 x 340 pixels fitted to a 2500 x 1250 sheet
    // with a 20 mm margin: X from -20 to 2520, the bottom edge at Y = -20.
    {"up_preview", 420, 340, -20, -20 + 2540.0 * 340 / 420, 2540, -2540.0 * 340 / 420, 2520, -20,
     420, 340},
};

class CanvasMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(CanvasMapping, UserToPixelAndBack) {
  const MappingCase& c = GetParam();
  CanvasSurface s(c.pixelW, c.pixelH);
  s.SetScale(c.left, c.top, c.width, c.height);
  EXPECT_NEAR(s.ToPixelX(c.x), c.px, 1e-9);
  EXPECT_NEAR(s.ToPixelY(c.y), c.py, 1e-9);
  EXPECT_NEAR(s.ToUserX(c.px), c.x, 1e-9);
  EXPECT_NEAR(s.ToUserY(c.py), c.y, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Table, CanvasMapping, ::testing::ValuesIn(kMappingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasSurface, ScaleCornersGivesSignedExtents) {
  CanvasSurface s(100, 100);
  s.ScaleCorners(-20, 520, 1020, -20);  // upper-left, lower-right: Y up
  EXPECT_DOUBLE_EQ(s.ScaleLeft(), -20);
  EXPECT_DOUBLE_EQ(s.ScaleTop(), 520);
  EXPECT_DOUBLE_EQ(s.ScaleWidth(), 1040);
  EXPECT_DOUBLE_EQ(s.ScaleHeight(), -540);
  s.SetScale(0, 0, 0, 10);  // a zero width is refused
  EXPECT_DOUBLE_EQ(s.ScaleWidth(), 1040);
}

TEST(CanvasSurface, NewScaleKeepsTheCurrentPointInPlace) {
  CanvasSurface s(100, 50);
  s.SetCurrentX(25);  // pixels
  s.SetCurrentY(10);
  s.SetScale(0, 50, 200, -100);  // two units a pixel, Y up
  EXPECT_DOUBLE_EQ(s.CurrentX(), 50);
  EXPECT_DOUBLE_EQ(s.CurrentY(), 30);
  s.SetScaleLeft(-50);
  EXPECT_DOUBLE_EQ(s.CurrentX(), 0);
}

TEST(CanvasSurface, PointLandsOnItsPixelInBothYDirections) {
  CanvasSurface s(100, 50);
  s.SetScale(0, 50, 100, -50);  // Y up
  s.PSet(10.5, 40.5, kRed);     // 40.5 above the bottom: 9.5 pixels from the top
  EXPECT_EQ(s.PixelColour(10, 9), kRed);
  EXPECT_EQ(s.Point(10.5, 40.5), kRed);

  CanvasSurface d(100, 50);
  d.SetScale(0, 0, 100, 50);  // Y down
  d.PSet(10.5, 40.5, kBlue);
  EXPECT_EQ(d.PixelColour(10, 40), kBlue);
  EXPECT_EQ(d.Point(-1, 0), -1);  // outside
}

TEST(CanvasSurface, ClsFillsWithBackColourAndHomesTheCurrentPoint) {
  CanvasSurface s(20, 10);
  s.SetScale(-5, 7, 20, -10);
  s.SetBackColor(kBlue);
  s.SetCurrentX(3);
  s.Cls();
  EXPECT_EQ(s.PixelColour(0, 0), kBlue);
  EXPECT_EQ(s.PixelColour(19, 9), kBlue);
  EXPECT_DOUBLE_EQ(s.CurrentX(), -5);
  EXPECT_DOUBLE_EQ(s.CurrentY(), 7);
}

// ClearPixels sets the pixels of its rectangle (the part within the
// picture) as Cls sets every pixel, and nothing else: a picture made anew
// by ResizeUncleared, cleared there, holds those pixels of a picture
// cleared whole, and a rectangle over the edge clears only what lies
// inside.
TEST(CanvasSurface, ClearPixelsSetsItsRectangleAsClsDoesAndNothingElse) {
  for (const long back : {kBlue, kWhite, RgbColour(12, 200, 37)}) {
    SCOPED_TRACE(back);
    CanvasSurface whole(30, 20);
    whole.SetBackColor(back);
    whole.Cls();
    CanvasSurface s(5, 5);
    s.ResizeUncleared(30, 20);
    ASSERT_EQ(s.PixelWidth(), 30);
    ASSERT_EQ(s.PixelHeight(), 20);
    s.SetBackColor(kRed);
    s.Cls();
    s.SetScale(-5, 7, 20, -10);
    s.SetCurrentX(3);
    s.SetBackColor(back);
    s.ClearPixels(4, 3, 6, 5);     // (4, 3) to (9, 7)
    s.ClearPixels(25, -4, 10, 6);  // over the top and right edges: (25, 0) to (29, 1)
    const std::vector<std::uint32_t> cleared = whole.Pixels(), pixels = s.Pixels();
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 30; ++x) {
        const bool in = (x >= 4 && x <= 9 && y >= 3 && y <= 7) || (x >= 25 && y <= 1);
        const std::size_t i = static_cast<std::size_t>(y) * 30 + x;
        if (in) {
          ASSERT_EQ(pixels[i], cleared[i]) << x << ", " << y;
        } else {
          ASSERT_EQ(s.PixelColour(x, y), kRed) << x << ", " << y;
        }
      }
    EXPECT_DOUBLE_EQ(s.CurrentX(), 3);  // the current point stays
  }
}

TEST(CanvasSurface, ColoursAreRedPlus256GreenPlus65536Blue) {
  EXPECT_EQ(RgbColour(1, 2, 3), 1 + 256 * 2 + 65536 * 3);
  CanvasSurface s(4, 4);
  s.PSet(1, 1, RgbColour(10, 20, 30));
  EXPECT_EQ(s.PixelColour(1, 1), 10 + 256 * 20 + 65536 * 30);
}

// ---------------------------------------------------------------------------
// Lines, the current point, styles.

TEST(CanvasSurface, LineToAndStepStartAtTheCurrentPoint) {
  CanvasSurface s(100, 100);
  s.SetScale(0, 100, 100, -100);
  s.Line(10, 10, 20, 10, kRed);
  EXPECT_DOUBLE_EQ(s.CurrentX(), 20);
  EXPECT_DOUBLE_EQ(s.CurrentY(), 10);
  s.LineTo(20, 30, kGreen);
  s.LineStep(10, 0, kBlue);
  EXPECT_DOUBLE_EQ(s.CurrentX(), 30);
  EXPECT_DOUBLE_EQ(s.CurrentY(), 30);
  // With Y up the pixel row of a line at y = 10 covers 9 < y <= 10.
  EXPECT_EQ(s.Point(15.5, 9.5), kRed);
  EXPECT_EQ(s.Point(20.5, 20.5), kGreen);
  EXPECT_EQ(s.Point(25.5, 29.5), kBlue);
}

// A line covers its first pixel but not its last, so lines chained end to
// end meet without a gap and without covering a joint twice.
TEST(CanvasSurface, LinesLeaveOutTheirLastPixel) {
  CanvasSurface s(20, 20);
  s.Line(2, 5, 10, 5, kBlack);
  EXPECT_EQ(s.PixelColour(2, 5), kBlack);
  EXPECT_EQ(s.PixelColour(9, 5), kBlack);
  EXPECT_EQ(s.PixelColour(10, 5), kWhite);
  s.Line(4, 4, 4, 4, kBlack);  // no length, nothing drawn
  EXPECT_EQ(s.PixelColour(4, 4), kWhite);
}

TEST(CanvasSurface, XorChainHasNoHolesAtItsJoints) {
  for (int width : {1, 3}) {
    CanvasSurface s(20, 20);
    s.SetDrawWidth(width);
    s.SetDrawMode(platform::kDrawXor);
    s.Line(2, 2, 12, 2, kWhite);  // white on white xor: black
    s.LineTo(12, 12, kWhite);
    s.LineTo(2, 12, kWhite);
    s.LineTo(2, 2, kWhite);
    if (width == 1) {
      for (int x : {2, 12})
        for (int y : {2, 12}) EXPECT_EQ(s.PixelColour(x, y), kBlack) << x << "," << y;
      EXPECT_EQ(s.PixelColour(7, 2), kBlack);
      EXPECT_EQ(s.PixelColour(12, 7), kBlack);
      EXPECT_EQ(s.PixelColour(7, 7), kWhite);
    } else {
      EXPECT_EQ(s.PixelColour(7, 2), kBlack);
      EXPECT_EQ(s.PixelColour(7, 7), kWhite);
    }
  }
}

TEST(CanvasSurface, DottedLineHasGapsAndSolidNone) {
  auto covered = [](int style) {
    CanvasSurface s(200, 10);
    s.SetDrawStyle(style);
    s.Line(0, 5, 200, 5, kBlack);
    int n = 0;
    for (int x = 0; x < 200; ++x) n += s.PixelColour(x, 5) == kBlack;
    return n;
  };
  const int solid = covered(platform::kStyleSolid);
  const int dotted = covered(platform::kStyleDot);
  const int dashDot = covered(platform::kStyleDashDot);
  EXPECT_GE(solid, 199);
  EXPECT_GT(dotted, 60);
  EXPECT_LT(dotted, 140);
  EXPECT_GT(dashDot, dotted / 2);
  EXPECT_LT(dashDot, solid);
  EXPECT_EQ(covered(platform::kStyleTransparent), 0);
}

TEST(CanvasSurface, DrawWidthThickensLines) {
  CanvasSurface s(50, 50);
  s.SetDrawWidth(5);
  s.Line(0, 25, 50, 25, kBlack);
  int n = 0;
  for (int y = 0; y < 50; ++y) n += s.PixelColour(25, y) == kBlack;
  EXPECT_GE(n, 4);
  EXPECT_LE(n, 6);
}

TEST(CanvasSurface, LinesFarOutsideTheViewAreClippedNotLost) {
  CanvasSurface s(100, 100);
  s.SetScale(0, 0, 1, 1);  // 100 pixels a unit: far points are 10^8 pixels out
  s.Line(-1e6, 0.505, 1e6, 0.505, kRed);
  EXPECT_EQ(s.PixelColour(0, 50), kRed);
  EXPECT_EQ(s.PixelColour(99, 50), kRed);
}

// ---------------------------------------------------------------------------
// Boxes, circles, arcs.

TEST(CanvasSurface, FilledBoxUsesTheLineColourAndBoxTheFillSettings) {
  CanvasSurface s(100, 100);
  s.FilledBox(10, 10, 20, 20, kRed);
  EXPECT_EQ(s.PixelColour(15, 15), kRed);
  s.Box(30, 30, 60, 60, kBlack);  // transparent fill by default
  EXPECT_EQ(s.PixelColour(45, 45), kWhite);
  EXPECT_EQ(s.PixelColour(30, 45), kBlack);
  s.SetFillStyle(platform::kFillSolid);
  s.SetFillColor(kGreen);
  s.Box(70, 70, 90, 90, kBlack);
  EXPECT_EQ(s.PixelColour(80, 80), kGreen);
}

TEST(CanvasSurface, CircleIsRoundAndFilledByFillStyle) {
  CanvasSurface s(200, 200);
  s.SetScale(0, 200, 200, -200);
  s.Circle(100, 100, 50, kBlack);
  EXPECT_EQ(s.Point(150, 100), kBlack);
  EXPECT_EQ(s.Point(50, 100), kBlack);
  EXPECT_EQ(s.Point(100, 100), kWhite);
  s.SetFillStyle(platform::kFillSolid);
  s.SetFillColor(kBlue);
  s.Circle(100, 100, 20, kRed);
  EXPECT_EQ(s.Point(100, 100), kBlue);
  EXPECT_TRUE(NearColour(s, 120, 100, kRed));  // outlined in its colour
  EXPECT_TRUE(NearColour(s, 100, 80, kRed));
}

// An arc runs anticlockwise in the user frame: from 0 to 90 degrees it
// covers the +X,+Y quarter whichever way the Y axis points.
TEST(CanvasSurface, ArcRunsAnticlockwiseInUserCoordinates) {
  for (double height : {-200.0, 200.0}) {
    CanvasSurface s(200, 200);
    s.SetScale(0, height < 0 ? 200 : 0, 200, height);
    s.Arc(100, 100, 60, 0, kPi / 2, kBlack);
    const double d = 60 / std::sqrt(2.0);
    EXPECT_TRUE(NearColour(s, 100 + d, 100 + d, kBlack)) << "height " << height;
    EXPECT_FALSE(NearColour(s, 100 - d, 100 - d, kBlack)) << "height " << height;
    EXPECT_FALSE(NearColour(s, 100 + d, 100 - d, kBlack)) << "height " << height;
  }
}

TEST(CanvasSurface, ArcThroughZeroAndNegativeAnglesDrawRadii) {
  CanvasSurface s(200, 200);
  s.SetScale(0, 200, 200, -200);
  // From 315 to 45 degrees: through 0.
  s.Arc(100, 100, 60, 7 * kPi / 4, kPi / 4, kBlack);
  EXPECT_TRUE(NearColour(s, 160, 100, kBlack));
  EXPECT_FALSE(NearColour(s, 40, 100, kBlack));
  // A pie: both radii drawn.
  CanvasSurface p(200, 200);
  p.SetScale(0, 200, 200, -200);
  p.Arc(100, 100, 60, -0.0001, -kPi / 2, kBlack);
  EXPECT_TRUE(NearColour(p, 130, 100, kBlack));  // radius along +X
  EXPECT_TRUE(NearColour(p, 100, 130, kBlack));  // radius along +Y
  EXPECT_FALSE(NearColour(p, 70, 100, kBlack));
}

// ---------------------------------------------------------------------------
// Exclusive-or drawing.

void DrawBackground(CanvasSurface& s) {
  s.SetBackColor(RgbColour(30, 60, 90));
  s.Cls();
  s.FilledBox(10, 10, 60, 40, kRed);
  s.Circle(80, 50, 25, kGreen);
  s.Line(0, 0, 120, 80, kWhite);
}

struct XorCase {
  const char* name;
  std::function<void(CanvasSurface&)> draw;
};

const XorCase kXorCases[] = {
    {"line", [](CanvasSurface& s) { s.Line(5, 70, 110, 3, kBlue); }},
    {"thick_dashed_line",
     [](CanvasSurface& s) {
       s.SetDrawWidth(3);
       s.SetDrawStyle(platform::kStyleDash);
       s.Line(5, 5, 110, 75, kGreen);
     }},
    {"box", [](CanvasSurface& s) { s.Box(20, 20, 100, 70, kWhite); }},
    {"filled_box", [](CanvasSurface& s) { s.FilledBox(15, 25, 95, 60, kBlue); }},
    {"circle", [](CanvasSurface& s) { s.Circle(60, 40, 30, kRed); }},
    {"filled_circle",
     [](CanvasSurface& s) {
       s.SetFillStyle(platform::kFillSolid);
       s.SetFillColor(kBlue);
       s.Circle(60, 40, 20, kRed);
     }},
    {"arc", [](CanvasSurface& s) { s.Arc(60, 40, 30, 0.5, 4.0, kGreen); }},
    {"point", [](CanvasSurface& s) { s.PSet(33, 33, kBlue); }},
    {"chords",
     [](CanvasSurface& s) {
       // Chained lines meeting at their ends, as arcs drawn as chords.
       for (int i = 0; i < 16; ++i) {
         const double a = i * kPi / 8, b = (i + 1) * kPi / 8;
         s.Line(60 + 30 * std::cos(a), 40 + 30 * std::sin(a), 60 + 30 * std::cos(b),
                40 + 30 * std::sin(b), kWhite);
       }
     }},
    {"text",
     [](CanvasSurface& s) {
       s.SetCurrentX(10);
       s.SetCurrentY(50);
       s.SetForeColor(kWhite);
       s.PrintText("XOR 123");
     }},
};

class CanvasXor : public ::testing::TestWithParam<XorCase> {};

TEST_P(CanvasXor, DrawingTwiceLeavesTheImageUnchanged) {
  for (double height : {-80.0, 80.0}) {
    CanvasSurface s(120, 80);
    s.SetScale(0, height < 0 ? 80 : 0, 120, height);
    DrawBackground(s);
    const auto before = s.Pixels();
    s.SetDrawMode(platform::kDrawXor);
    GetParam().draw(s);
    EXPECT_NE(s.Pixels(), before) << "the first xor drawing shows";
    GetParam().draw(s);
    EXPECT_EQ(s.Pixels(), before) << "the second xor drawing removes it";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, CanvasXor, ::testing::ValuesIn(kXorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasSurface, XorCombinesThePixelWithTheColour) {
  CanvasSurface s(10, 10);
  s.SetDrawMode(platform::kDrawXor);
  s.PSet(2, 2, kRed);  // white xor red = cyan
  EXPECT_EQ(s.PixelColour(2, 2), RgbColour(0, 255, 255));
  s.SetDrawMode(platform::kDrawInvert);
  s.PSet(3, 3, kRed);  // invert ignores the colour
  EXPECT_EQ(s.PixelColour(3, 3), kBlack);
}

// ---------------------------------------------------------------------------
// Painting one picture into another.

TEST(CanvasSurface, PaintPictureXorAtAnOffsetTwiceRestoresTheCanvas) {
  for (double height : {-80.0, 80.0}) {
    const double top = height < 0 ? 80 : 0;
    CanvasSurface canvas(120, 80);
    canvas.SetScale(0, top, 120, height);
    DrawBackground(canvas);
    CanvasSurface buffer(120, 80);
    buffer.SetScale(0, top, 120, height);
    buffer.SetBackColor(kBlack);
    buffer.Cls();
    buffer.Circle(30, 30, 10, kWhite);
    buffer.Line(10, 10, 50, 20, kGreen);
    const auto before = canvas.Pixels();
    const long underCentre = canvas.Point(45, 37);
    // The buffer's corner: the bottom-left with Y up, else the top-left.
    const double ox = 0, oy = height < 0 ? 0 : 0;
    const double w = 120, h = 80;
    canvas.PaintPicture(buffer, ox + 15, oy + 7, w, h, ox, oy, w, h, platform::kPaintXor);
    EXPECT_NE(canvas.Pixels(), before);
    // Black in the buffer leaves the canvas as it is; white inverts it.
    const double cx = 30 + 15, cy = 30 + 7;
    EXPECT_EQ(canvas.Point(cx, cy), underCentre);
    canvas.PaintPicture(buffer, ox + 15, oy + 7, w, h, ox, oy, w, h, platform::kPaintXor);
    EXPECT_EQ(canvas.Pixels(), before);
  }
}

TEST(CanvasSurface, PaintPictureCopyPlacesTheSourceAtTheOffset) {
  CanvasSurface canvas(100, 100);
  CanvasSurface source(10, 10);
  source.SetBackColor(kRed);
  source.Cls();
  canvas.PaintPicture(source, 40, 50);
  EXPECT_EQ(canvas.PixelColour(40, 50), kRed);
  EXPECT_EQ(canvas.PixelColour(49, 59), kRed);
  EXPECT_EQ(canvas.PixelColour(50, 60), kWhite);
  EXPECT_EQ(canvas.PixelColour(39, 50), kWhite);
}

TEST(CanvasSurface, PaintPictureStretchesToTheTargetRectangle) {
  CanvasSurface source(10, 10);
  source.SetScale(0, 10, 10, -10);  // Y up
  source.SetBackColor(kBlue);
  source.Cls();
  source.FilledBox(0, 0, 4, 4, kRed);  // the lower-left quarter
  CanvasSurface canvas(100, 100);
  canvas.SetScale(0, 100, 100, -100);
  // The whole source (corner at its bottom-left, positive extents) onto a
  // 40 x 40 square whose bottom-left corner is (10, 10).
  canvas.PaintPicture(source, 10, 10, 40, 40, 0, 0, 10, 10);
  EXPECT_EQ(canvas.Point(15, 15), kRed);
  EXPECT_EQ(canvas.Point(45, 45), kBlue);
  EXPECT_EQ(canvas.Point(55, 55), kWhite);
  EXPECT_EQ(canvas.Point(5, 5), kWhite);
}

// ---------------------------------------------------------------------------
// Text.

TEST(CanvasSurface, TextSizeIsMeasuredInUserUnits) {
  CanvasSurface s(400, 100);
  const double wide = s.TextWidth("WWWW");
  EXPECT_GT(wide, s.TextWidth("ii"));
  EXPECT_GT(s.TextHeight("X"), 0);
  EXPECT_DOUBLE_EQ(s.TextWidth(""), 0);
  s.SetScale(0, 0, 800, -200);  // two units a pixel, Y up: sizes stay positive
  EXPECT_NEAR(s.TextWidth("WWWW"), 2 * wide, 1e-9);
  s.SetFontSize(16);
  EXPECT_GT(s.TextWidth("WWWW"), 3 * wide);
  s.SetFontBold(true);
  EXPECT_GE(s.TextWidth("WWWW"), s.TextWidth("WWWW") - 1e-12);
}

TEST(CanvasSurface, PrintDrawsAtTheCurrentPointAndMovesDownALine) {
  CanvasSurface s(300, 100);
  s.SetScale(0, 100, 300, -100);  // Y up
  s.SetCurrentX(10);
  s.SetCurrentY(90);
  s.PrintText("Ab");
  EXPECT_NEAR(s.CurrentX(), 10 + s.TextWidth("Ab"), 1e-9);
  s.NewLine();
  EXPECT_DOUBLE_EQ(s.CurrentX(), 0);
  EXPECT_NEAR(s.CurrentY(), 90 - s.TextHeight("Ab"), 1e-9);  // down the page
  int dark = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) dark += s.PixelColour(x, y) != kWhite;
  EXPECT_GT(dark, 5);
  s.TabTo(11);
  EXPECT_NEAR(s.CurrentX(), s.TextWidth("0") * 10, s.TextWidth("0") * 10 * 0.5);
}

// ---------------------------------------------------------------------------
// The primitive log.

TEST(CanvasSurface, LogRecordsPrimitivesWithTheirSettings) {
  CanvasSurface s(100, 100);
  s.SetScale(-10, 50, 100, -100);
  s.Line(0, 0, 5, 5, kRed);  // not recorded yet
  s.SetRecording(true);
  s.SetDrawWidth(2);
  s.SetDrawStyle(platform::kStyleDot);
  s.Line(1, 2, 3, 4, kRed);
  s.SetDrawStyle(platform::kStyleSolid);
  s.SetDrawMode(platform::kDrawXor);
  s.Circle(7, 8, 9, -1);
  s.SetDrawMode(platform::kDrawCopy);
  s.Arc(1, 1, 2, 0.5, 1.5, kBlue);
  s.PSet(-3, -4, kGreen);
  s.FilledBox(0, 0, 1, 1, kBlack);
  s.SetCurrentX(2);
  s.SetCurrentY(3);
  s.PrintText("Hi");
  const auto& log = s.Log();
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(log[0].kind, PrimitiveKind::Line);
  EXPECT_DOUBLE_EQ(log[0].x1, 1);
  EXPECT_DOUBLE_EQ(log[0].y2, 4);
  EXPECT_EQ(log[0].colour, kRed);
  EXPECT_EQ(log[0].drawWidth, 2);
  EXPECT_EQ(log[0].drawStyle, platform::kStyleDot);
  EXPECT_EQ(log[1].kind, PrimitiveKind::Circle);
  EXPECT_TRUE(log[1].fullCircle);
  EXPECT_DOUBLE_EQ(log[1].radius, 9);
  EXPECT_EQ(log[1].colour, kBlack);  // ForeColor for -1
  EXPECT_EQ(log[1].drawMode, platform::kDrawXor);
  EXPECT_FALSE(log[2].fullCircle);
  EXPECT_DOUBLE_EQ(log[2].startAngle, 0.5);
  EXPECT_DOUBLE_EQ(log[2].endAngle, 1.5);
  EXPECT_EQ(log[3].kind, PrimitiveKind::Point);
  EXPECT_DOUBLE_EQ(log[3].x1, -3);
  EXPECT_EQ(log[4].kind, PrimitiveKind::FilledBox);
  EXPECT_EQ(log[5].kind, PrimitiveKind::Text);
  EXPECT_EQ(log[5].text, "Hi");
  EXPECT_DOUBLE_EQ(log[5].x1, 2);
  s.ClearLog();
  EXPECT_TRUE(s.Log().empty());
}

// ---------------------------------------------------------------------------
// Files.

TEST(CanvasSurface, BitmapSaveAndLoadRoundTrip) {
  testsupport::TempFolder dir;
  CanvasSurface s(64, 48);
  DrawBackground(s);
  s.Circle(20, 20, 10, kBlue);
  const std::string path = dir.file("Preview.bmp");
  ASSERT_TRUE(s.SavePicture(path));
  const std::string bytes = testsupport::ReadWholeFile(path);
  ASSERT_GE(bytes.size(), 54u + 64u * 48u * 3u);
  EXPECT_EQ(bytes.substr(0, 2), "BM");

  CanvasSurface shown(64, 48);
  ASSERT_TRUE(shown.LoadPicture(path));
  EXPECT_EQ(shown.Pixels(), s.Pixels());
  EXPECT_FALSE(shown.LoadPicture(dir.file("missing.bmp")));
}

TEST(CanvasSurface, PngIsChosenByTheExtension) {
  testsupport::TempFolder dir;
  CanvasSurface s(8, 8);
  ASSERT_TRUE(s.SavePicture(dir.file("a.png")));
  EXPECT_EQ(testsupport::ReadWholeFile(dir.file("a.png")).substr(1, 3), "PNG");
}

TEST(CanvasSurface, ResizeKeepsThePictureAndFillsNewAreaWithBackColour) {
  CanvasSurface s(10, 10);
  s.SetBackColor(kBlue);
  s.PSet(2, 2, kRed);
  s.Resize(20, 15);
  EXPECT_EQ(s.PixelWidth(), 20);
  EXPECT_EQ(s.PixelHeight(), 15);
  EXPECT_EQ(s.PixelColour(2, 2), kRed);
  EXPECT_EQ(s.PixelColour(15, 12), kBlue);
  EXPECT_DOUBLE_EQ(s.ScaleWidth(), 20);  // pixel scale follows the size
  s.SetScale(0, 0, 100, 100);
  s.Resize(40, 40);
  EXPECT_DOUBLE_EQ(s.ScaleWidth(), 100);  // a user scale stays
}

// Clears `s` to white and makes a stamp of one red pixel on it.
platform::PixelStampPtr ClearedWithARedPointStamp(CanvasSurface& s) {
  s.SetBackColor(kWhite);
  s.Cls();
  platform::PixelStampPiece point;
  point.kind = platform::PixelStampPiece::Point;
  return s.MakePixelStamp({point}, kRed);
}

// Stamps and lines write straight into the picture's pixels, which the
// canvas keeps between primitives: they follow a resize, and a copy of the
// picture that shares its pixels keeps what it showed.
TEST(CanvasSurface, DirectPixelsFollowAResizeAndLeaveSharingCopiesAlone) {
  CanvasSurface s(10, 10);
  const platform::PixelStampPtr stamp = ClearedWithARedPointStamp(s);
  ASSERT_TRUE(stamp);
  s.PlacePixelStamp(stamp, 2, 2);
  EXPECT_EQ(s.PixelColour(2, 2), kRed);

  s.Resize(40, 30);
  s.PlacePixelStamp(stamp, 35, 25);
  s.Line(30, 5, 38, 5, kGreen);
  EXPECT_EQ(s.PixelColour(35, 25), kRed);
  EXPECT_EQ(s.PixelColour(34, 5), kGreen);

  const QImage shared = platform::detail::SurfaceImage(s);  // shares the pixels
  s.PlacePixelStamp(stamp, 5, 6);
  s.Line(20, 12, 28, 12, kBlue);
  EXPECT_EQ(s.PixelColour(5, 6), kRed);
  EXPECT_EQ(s.PixelColour(24, 12), kBlue);
  EXPECT_EQ(shared.pixel(5, 6) & 0xFFFFFFu, 0xFFFFFFu);
  EXPECT_EQ(shared.pixel(24, 12) & 0xFFFFFFu, 0xFFFFFFu);
}

// With the rows kept for a scope, the pixels still go into the picture's
// own image after whatever the surface does to it (painting, clearing,
// resizing, handing the image out), each of which a copy sharing the
// image may have been made before, and after the scope is renewed (as a
// refresh that shows the picture does). The copies keep what they had.
TEST(CanvasSurface, KeptRowsFollowWhatTheSurfaceDoesAndARenew) {
  CanvasSurface s(40, 30);
  const platform::PixelStampPtr stamp = ClearedWithARedPointStamp(s);
  ASSERT_TRUE(stamp);
  // The image itself, as a window holding it sees it: copies made of it
  // below share its pixels without the surface knowing.
  const QImage& held = platform::detail::SurfaceImage(s);
  platform::CanvasDrawing::KeptRows keep(&s);
  s.PlacePixelStamp(stamp, 2, 2);
  s.Line(1, 7, 2, 8, kGreen);  // a line of one pixel
  const QImage shown = held;
  keep.Renew();
  s.PlacePixelStamp(stamp, 4, 4);
  s.Line(6, 1, 7, 1, kBlue);
  const QImage beforeBox = held;
  s.Box(10, 20, 18, 27, kBlue);  // painted by the painter
  s.Line(12, 22, 13, 22, kRed);
  const QImage beforeClear = held;
  s.Cls();
  s.Line(3, 3, 4, 3, kGreen);
  const QImage beforeResize = held;
  s.Resize(50, 40);
  s.PlacePixelStamp(stamp, 45, 35);
  s.Line(41, 5, 42, 5, kGreen);
  const QImage shared = platform::detail::SurfaceImage(s);
  s.PlacePixelStamp(stamp, 5, 6);
  s.Line(20, 12, 21, 12, kBlue);
  keep.Release();
  const QImage afterScope = held;  // after the scope the surface checks again
  s.Line(30, 30, 31, 30, kRed);

  auto at = [](const QImage& image, int x, int y) { return static_cast<long>(image.pixel(x, y) & 0xFFFFFFu); };
  const long red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF, white = 0xFFFFFF;  // as the image holds them
  EXPECT_EQ(at(shown, 2, 2), red);
  EXPECT_EQ(at(shown, 1, 7), green);
  EXPECT_EQ(at(shown, 4, 4), white);
  EXPECT_EQ(at(shown, 6, 1), white);
  EXPECT_EQ(at(beforeBox, 4, 4), red);
  EXPECT_EQ(at(beforeBox, 6, 1), blue);
  EXPECT_EQ(at(beforeBox, 10, 20), white);
  EXPECT_EQ(at(beforeBox, 12, 22), white);
  EXPECT_EQ(at(beforeClear, 10, 20), blue);
  EXPECT_EQ(at(beforeClear, 12, 22), red);
  EXPECT_EQ(at(beforeClear, 3, 3), white);
  EXPECT_EQ(at(beforeResize, 3, 3), green);
  EXPECT_EQ(at(beforeResize, 12, 22), white);
  EXPECT_EQ(at(shared, 45, 35), red);
  EXPECT_EQ(at(shared, 41, 5), green);
  EXPECT_EQ(at(shared, 5, 6), white);
  EXPECT_EQ(at(shared, 20, 12), white);
  EXPECT_EQ(s.PixelColour(3, 3), kGreen);
  EXPECT_EQ(s.PixelColour(12, 22), kWhite);
  EXPECT_EQ(s.PixelColour(45, 35), kRed);
  EXPECT_EQ(s.PixelColour(41, 5), kGreen);
  EXPECT_EQ(s.PixelColour(5, 6), kRed);
  EXPECT_EQ(s.PixelColour(20, 12), kBlue);
  EXPECT_EQ(s.PixelColour(30, 30), kRed);
  EXPECT_EQ(at(afterScope, 30, 30), white);
}

// A small drawing of every kind of primitive, saved for a person to look at
// (canvas_sample.png in the test's own folder).
TEST(CanvasSurface, SampleDrawingRendersToPng) {
  CanvasSurface s(480, 320);
  s.SetBackColor(kBlack);
  s.Cls();
  s.SetScale(-20, 220, 340, -240);  // a 300 x 200 sheet, Y up, 20 margin
  s.SetDrawStyle(platform::kStyleDashDot);
  s.Box(0, 0, 300, 200, RgbColour(200, 200, 200));
  s.SetDrawStyle(platform::kStyleSolid);
  s.Circle(0, 0, 5, RgbColour(255, 255, 0));
  s.Line(-5, 0, 5, 0, RgbColour(255, 255, 0));
  s.Line(0, -5, 0, 5, RgbColour(255, 255, 0));
  s.Line(20, 20, 120, 20, kWhite);
  s.LineTo(120, 80, kWhite);
  s.Arc(90, 80, 30, 0, kPi, kWhite);
  s.LineTo(60, 20, kWhite);
  s.SetFillStyle(platform::kFillSolid);
  s.SetFillColor(RgbColour(0, 128, 255));
  for (int i = 0; i < 5; ++i) s.Circle(160 + i * 25, 40, 8, RgbColour(0, 255, 255));
  s.SetFillStyle(platform::kFillTransparent);
  s.FilledBox(160, 100, 260, 140, RgbColour(200, 60, 60));
  s.SetDrawWidth(2);
  s.Arc(230, 170, 20, -0.3, -5.5, RgbColour(0, 255, 0));
  s.SetDrawWidth(1);
  s.SetDrawStyle(platform::kStyleDot);
  s.Line(20, 180, 140, 120, RgbColour(255, 128, 0));
  s.SetDrawStyle(platform::kStyleSolid);
  s.SetDrawMode(platform::kDrawXor);
  s.FilledBox(180, 90, 280, 120, RgbColour(255, 255, 255));
  s.SetDrawMode(platform::kDrawCopy);
  s.SetForeColor(kWhite);
  s.SetFontSize(10);
  s.SetCurrentX(20);
  s.SetCurrentY(210);
  s.Print("SAMPLE 300 x 200");
  s.PrintText("second line");
  testsupport::TempFolder dir;
  const std::string png = testsupport::PicturePath(dir.path(), "canvas_sample.png");
  ASSERT_TRUE(s.SavePicture(png));
  EXPECT_GT(testsupport::ReadWholeFile(png).size(), 1000u);
}

}  // namespace

// Every way of writing the picture moves its paint count, reading it does
// not; a copy of pixels takes the rectangle alone, cut to the pictures.
TEST(CanvasSurface, ThePaintCountMovesWithEveryWriteAndPixelsCopyByRectangle) {
  struct Case {
    const char* name;
    std::function<void(CanvasSurface&)> write;
  } cases[] = {
      {"line", [](CanvasSurface& s) { s.Line(1, 1, 30, 20, kRed); }},
      {"box", [](CanvasSurface& s) { s.Box(2, 2, 9, 9, kRed); }},
      {"filled box", [](CanvasSurface& s) { s.FilledBox(2, 2, 9, 9, kRed); }},
      {"circle", [](CanvasSurface& s) { s.Circle(20, 20, 5, kRed); }},
      {"point", [](CanvasSurface& s) { s.PSet(4, 4, kRed); }},
      {"text", [](CanvasSurface& s) { s.PrintText("x"); }},
      {"clear", [](CanvasSurface& s) { s.Cls(); }},
      {"resize", [](CanvasSurface& s) { s.Resize(50, 41); }},
      {"picture painted",
       [](CanvasSurface& s) {
         CanvasSurface other(4, 4);
         s.PaintPicture(other, 3, 3);
       }},
      {"pixels copied",
       [](CanvasSurface& s) {
         CanvasSurface other(40, 40);
         s.CopyPixels(other, 0, 0, 2, 2);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CanvasSurface s(40, 40);
    const unsigned long before = s.Paints();
    (void)s.Pixels();
    (void)s.PixelColour(3, 3);
    (void)s.TextWidth("abc");
    EXPECT_EQ(s.Paints(), before);
    c.write(s);
    EXPECT_GT(s.Paints(), before);
  }

  CanvasSurface target(30, 20), source(30, 20);
  target.SetBackColor(kWhite);
  target.Cls();
  source.SetBackColor(kBlue);
  source.Cls();
  source.PSet(5, 5, kRed);
  // The rectangle from (4, 3), 6 by 5, and one that runs past the corner.
  target.CopyPixels(source, 4, 3, 6, 5);
  target.CopyPixels(source, 27, 18, 10, 10);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) {
      const bool inside = (x >= 4 && x < 10 && y >= 3 && y < 8) || (x >= 27 && y >= 18);
      const long want = !inside ? kWhite : x == 5 && y == 5 ? kRed : kBlue;
      ASSERT_EQ(target.PixelColour(x, y), want) << x << ", " << y;
    }
}
