// Circles look the same wherever they are drawn: one whose outline reaches
// or crosses an edge of the picture and one in the middle, with the same
// size, pen and fill, cover the same pixels relative to their centres.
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

// Draws the circle centred at (cx, cy) of a 160 x 120 pixel picture and
// returns the 61 x 61 pixels around its centre, -2 for those beyond the
// picture.
std::vector<long> CircleAt(const CircleCase& c, double cx, double cy = 60) {
  CanvasSurface s(160, 120);
  s.SetBackColor(RgbColour(200, 200, 200));
  s.Cls();
  s.SetDrawWidth(c.drawWidth);
  s.SetFillStyle(c.fillStyle);
  s.SetFillColor(RgbColour(0, 128, 255));
  s.SetDrawMode(c.drawMode);
  s.Circle(cx + 0.5, cy + 0.5, c.radius, RgbColour(255, 0, 0));
  std::vector<long> out;
  for (int dy = -30; dy <= 30; ++dy)
    for (int dx = -30; dx <= 30; ++dx) {
      const int x = static_cast<int>(cx) + dx, y = static_cast<int>(cy) + dy;
      out.push_back(x < 0 || y < 0 || x >= 160 || y >= 120 ? -2 : s.PixelColour(x, y));
    }
  return out;
}

TEST(CanvasCircle, SamePixelsNearTheEdgeAndInTheMiddle) {
  // Centres near each edge and in a corner, some beyond the picture: only
  // the part inside exists; compare that part.
  const struct {
    double x, y;
  } kEdges[] = {{5, 60}, {154, 60}, {80, 2}, {80, 118}, {-3, 60}, {162, 121}};
  for (const CircleCase& c : kCircleCases) {
    const std::vector<long> middle = CircleAt(c, 80);
    for (const auto& at : kEdges) {
      const std::vector<long> edge = CircleAt(c, at.x, at.y);
      ASSERT_EQ(edge.size(), middle.size());
      int differing = 0, painted = 0;
      for (std::size_t i = 0; i < edge.size(); ++i) {
        if (edge[i] == -2) continue;
        if (edge[i] != middle[i]) ++differing;
        if (edge[i] != RgbColour(200, 200, 200)) ++painted;
      }
      EXPECT_EQ(differing, 0) << "radius " << c.radius << " width " << c.drawWidth << " at " << at.x << ", " << at.y;
      // A small circle whose centre is beyond the picture may miss it.
      if (at.x >= 0 && at.y >= 0 && at.x < 160 && at.y < 120)
        EXPECT_GT(painted, 0) << "radius " << c.radius << " at " << at.x << ", " << at.y;
    }
  }
}

}  // namespace
