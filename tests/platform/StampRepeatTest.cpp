// A pixel stamp placed again where it was placed last, in copy mode with
// nothing drawn in between, changes no pixel (a redraw of a whole sheet
// places many so, and leaves them out). Whatever is drawn in between, and
// in exclusive-or and invert whatever the order, the picture comes out as
// drawing the stamp's pieces at every placement leaves it: straight on the
// picture, with its rows kept for a scope or not, and deferred.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/CanvasBands.h"
#include "platform/CanvasSurface.h"

using platform::CanvasDrawing;
using platform::CanvasSurface;
using platform::DeferredDrawing;
using platform::RgbColour;

namespace {

constexpr int kW = 20, kH = 14;
constexpr int kX = 6, kY = 5;  // where the stamp is placed
const long kRed = RgbColour(255, 0, 0);
const long kGreen = RgbColour(0, 200, 0);
const long kBlue = RgbColour(0, 0, 255);

// The stamp's pieces: a line over three pixels and a point under its
// middle, around its origin.
std::vector<platform::PixelStampPiece> Pieces() {
  platform::PixelStampPiece line;
  line.kind = platform::PixelStampPiece::Line;
  line.X0 = 0, line.Y0 = 0, line.X1 = 3, line.Y1 = 0;
  platform::PixelStampPiece point;
  point.kind = platform::PixelStampPiece::Point;
  point.X0 = 1, point.Y0 = 1;
  return {line, point};
}

// The pieces drawn as themselves with their origin on (x, y) (the scale is
// the picture's pixels).
void DrawPieces(CanvasDrawing& d, int x, int y, long colour) {
  d.Line(x, y, x + 3, y, colour);
  d.PSet(x + 1, y + 1, colour);
}

// What is drawn between two placements; each covers some of the stamp's
// pixels.
struct Between {
  const char* name;
  std::function<void(CanvasDrawing&)> draw;
};

const std::vector<Between>& BetweenCases() {
  static const std::vector<Between> cases = {
      {"nothing", [](CanvasDrawing&) {}},
      {"a line", [](CanvasDrawing& d) { d.Line(kX - 2, kY, kX + 9, kY + 1, kGreen); }},
      {"lines", [](CanvasDrawing& d) {
         const double xy[] = {kX + 1.0, kY - 2.0, kX + 1.0, kY + 4.0};
         d.Lines(xy, 1, kGreen);
       }},
      {"a point", [](CanvasDrawing& d) { d.PSet(kX + 1, kY + 1, kGreen); }},
      {"a filled box", [](CanvasDrawing& d) { d.FilledBox(kX - 1, kY - 1, kX + 1, kY + 3, kGreen); }},
      {"a box", [](CanvasDrawing& d) { d.Box(kX, kY - 3, kX + 6, kY + 1, kGreen); }},
      {"a small circle", [](CanvasDrawing& d) {
         d.SetFillStyle(platform::kFillSolid);
         d.SetFillColor(kBlue);
         d.Circle(kX + 1, kY, 2.5, kGreen);
         d.SetFillStyle(platform::kFillTransparent);
       }},
      {"a clear", [](CanvasDrawing& d) {
         d.SetBackColor(kBlue);
         d.Cls();
       }},
      {"text", [](CanvasDrawing& d) {
         d.SetCurrentX(kX - 3);
         d.SetCurrentY(kY - 8);
         d.SetForeColor(kGreen);
         d.SetFontSize(20);
         d.PrintText("\xe2\x96\x88\xe2\x96\x88");  // two full blocks
       }},
  };
  return cases;
}

// The stamp's placements: at the origin, the drawing in between, at the
// origin twice more (the second with nothing between), and one pixel along
// (which leaves two of the pixels placed at the origin showing). With
// `leftOut` of the placements after the drawing in between left out, for
// the pixels a placement taken wrongly for a repeat would leave.
void Scene(CanvasDrawing& d, const Between& between, const std::function<void(CanvasDrawing&, int, int)>& place,
           int leftOut = 0) {
  place(d, kX, kY);
  between.draw(d);
  for (int k = leftOut; k < 2; ++k) place(d, kX, kY);
  place(d, kX + 1, kY);
}

void Start(CanvasSurface& s, int drawMode) {
  s.SetBackColor(RgbColour(250, 240, 230));
  s.Cls();
  s.SetDrawMode(drawMode);
}

struct ModeCase {
  const char* name;
  int drawMode;
};

class StampRepeat : public ::testing::TestWithParam<ModeCase> {};

TEST_P(StampRepeat, LeavesThePixelsOfDrawingThePiecesEachTime) {
  const int mode = GetParam().drawMode;
  const bool xorMode = mode != platform::kDrawCopy;
  for (const Between& between : BetweenCases()) {
    auto pieces = [&](int leftOut) {
      CanvasSurface s(kW, kH);
      Start(s, mode);
      Scene(s, between, [](CanvasDrawing& d, int x, int y) { DrawPieces(d, x, y, kRed); }, leftOut);
      return s.Pixels();
    };
    const std::vector<std::uint32_t> want = pieces(0);
    // The case tells a repeat left out wrongly from one rightly: in copy,
    // where no placement after the drawing in between is left out (unless
    // there is nothing in between); in exclusive-or and invert, where none
    // is.
    if (std::string(between.name) != "nothing" || xorMode)
      EXPECT_NE(want, pieces(xorMode ? 1 : 2)) << GetParam().name << ", " << between.name;
    // Placed one at a time, or those with nothing drawn between them
    // placed together in one call.
    for (const char* way :
         {"straight", "rows kept", "deferred", "together", "together, rows kept", "together, deferred"}) {
      const std::string what = std::string(GetParam().name) + ", " + way + ", " + between.name;
      CanvasSurface s(kW, kH);
      Start(s, mode);
      const std::string w = way;
      const bool deferring = w.find("deferred") != std::string::npos;
      const bool together = w.find("together") != std::string::npos;
      DeferredDrawing deferred;
      if (deferring) deferred.Begin(s, 3);
      CanvasDrawing& d = deferring ? static_cast<CanvasDrawing&>(deferred) : s;
      const platform::PixelStampPtr stamp = d.MakePixelStamp(Pieces(), kRed);
      ASSERT_TRUE(stamp) << what;
      {
        CanvasDrawing::KeptRows keep(w.find("rows kept") != std::string::npos ? &s : nullptr);
        std::vector<CanvasDrawing::PixelStampPlacing> batch;
        const auto placeBatch = [&] {
          d.PlacePixelStamps(batch.data(), batch.size());
          batch.clear();
        };
        const Between around{between.name, [&](CanvasDrawing& on) {
                               placeBatch();
                               between.draw(on);
                             }};
        Scene(d, together ? around : between, [&](CanvasDrawing& on, int x, int y) {
          if (together) {
            batch.push_back({&stamp, x, y});
          } else {
            on.PlacePixelStamp(stamp, x, y);
          }
        });
        placeBatch();
      }
      if (deferring) platform::PaintDeferred(s, {&deferred});
      EXPECT_EQ(s.Pixels(), want) << what;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, StampRepeat,
                         ::testing::Values(ModeCase{"copy", platform::kDrawCopy}, ModeCase{"xor", platform::kDrawXor},
                                           ModeCase{"invert", platform::kDrawInvert}),
                         [](const auto& info) { return std::string(info.param.name); });

// What changes the picture's pixels outside its own drawing between two
// placements straight on it: deferred drawings painted into it, another
// picture painted onto it, in copy mode. The stamp placed again covers
// what they left.
TEST(StampRepeat, PlacedAgainAfterThePictureIsPaintedFromOutside) {
  const std::vector<std::pair<const char*, std::function<void(CanvasSurface&)>>> cases = {
      {"a deferred drawing painted into it",
       [](CanvasSurface& s) {
         DeferredDrawing d;
         d.Begin(s, 2);
         d.FilledBox(kX, kY, kX + 2, kY + 1, kGreen);
         platform::PaintDeferred(s, {&d});
       }},
      {"a picture painted onto it",
       [](CanvasSurface& s) {
         CanvasSurface other(4, 3);
         other.SetBackColor(kGreen);
         other.Cls();
         s.PaintPicture(other, kX - 1, kY - 1);
       }},
  };
  for (const auto& [name, paint] : cases) {
    for (const bool kept : {false, true}) {
      CanvasSurface s(kW, kH), expected(kW, kH);
      Start(s, platform::kDrawCopy);
      Start(expected, platform::kDrawCopy);
      const platform::PixelStampPtr stamp = s.MakePixelStamp(Pieces(), kRed);
      ASSERT_TRUE(stamp);
      DrawPieces(expected, kX, kY, kRed);
      paint(expected);
      DrawPieces(expected, kX, kY, kRed);
      {
        CanvasDrawing::KeptRows keep(kept ? &s : nullptr);
        s.PlacePixelStamp(stamp, kX, kY);
        paint(s);
        s.PlacePixelStamp(stamp, kX, kY);
      }
      EXPECT_EQ(s.Pixels(), expected.Pixels()) << name << (kept ? ", rows kept" : "");
      EXPECT_EQ(s.PixelColour(kX, kY), kRed) << name;
      EXPECT_EQ(s.PixelColour(kX + 2, kY + 1), kGreen) << name;  // what the stamp leaves alone
    }
  }
}

}  // namespace
