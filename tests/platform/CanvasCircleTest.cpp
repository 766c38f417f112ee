// Circles look the same wherever they are drawn: one whose outline reaches
// the edge of the picture and one in the middle, with the same size, pen
// and fill, cover the same pixels relative to their centres.
#include <gtest/gtest.h>

#include "platform/CanvasSurface.h"

using platform::CanvasSurface;
using platform::RgbColour;

namespace {

struct CircleCase {
  double radius;
  int drawWidth;
  int fillStyle;
  int drawMode;
};

const CircleCase kCircleCases[] = {
    {1.5, 1, platform::kFillTransparent, platform::kDrawCopy},
    {3, 1, platform::kFillTransparent, platform::kDrawCopy},
    {7.3, 1, platform::kFillTransparent, platform::kDrawCopy},
    {12.5, 1, platform::kFillSolid, platform::kDrawCopy},
    {20, 3, platform::kFillTransparent, platform::kDrawCopy},
    {9.75, 2, platform::kFillSolid, platform::kDrawCopy},
    {6, 1, platform::kFillTransparent, platform::kDrawXor},
    {15.2, 1, platform::kFillSolid, platform::kDrawXor},
};

// Draws the circle centred at (cx, 60) of a 160 x 120 pixel picture and
// returns the 61 x 61 pixels around its centre.
std::vector<long> CircleAt(const CircleCase& c, double cx) {
  CanvasSurface s(160, 120);
  s.SetBackColor(RgbColour(200, 200, 200));
  s.Cls();
  s.SetDrawWidth(c.drawWidth);
  s.SetFillStyle(c.fillStyle);
  s.SetFillColor(RgbColour(0, 128, 255));
  s.SetDrawMode(c.drawMode);
  s.Circle(cx + 0.5, 60.5, c.radius, RgbColour(255, 0, 0));
  std::vector<long> out;
  for (int dy = -30; dy <= 30; ++dy)
    for (int dx = -30; dx <= 30; ++dx) {
      const int x = static_cast<int>(cx) + dx;
      out.push_back(x < 0 ? -2 : s.PixelColour(x, 60 + dy));
    }
  return out;
}

TEST(CanvasCircle, SamePixelsNearTheEdgeAndInTheMiddle) {
  for (const CircleCase& c : kCircleCases) {
    // Near the left edge only the part at x >= 0 exists; compare that part.
    const std::vector<long> edge = CircleAt(c, 5);
    const std::vector<long> middle = CircleAt(c, 80);
    ASSERT_EQ(edge.size(), middle.size());
    int differing = 0, painted = 0;
    for (std::size_t i = 0; i < edge.size(); ++i) {
      if (edge[i] == -2) continue;
      if (edge[i] != middle[i]) ++differing;
      if (middle[i] != RgbColour(200, 200, 200)) ++painted;
    }
    EXPECT_EQ(differing, 0) << "radius " << c.radius << " width " << c.drawWidth;
    EXPECT_GT(painted, 0) << "radius " << c.radius;
  }
}

}  // namespace
