#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "core/EntityUpdate.h"

using namespace core;
using namespace coretest;

namespace {

EntityRecord Grid(double x0, double y0, int nx, double px, int ny, double py, double angle,
                  bool leadInY = false, float lengthX = 0, float lengthY = 0) {
  EntityRecord r = Record(TypeGridPattern);
  r.Points[1] = {static_cast<float>(x0), static_cast<float>(y0)};
  r.Params[1] = lengthX;
  r.Params[2] = static_cast<float>(px);
  r.Params[3] = lengthY;
  r.Params[4] = static_cast<float>(py);
  r.Params[10] = static_cast<float>(angle);
  r.IntParams[1] = static_cast<std::int16_t>(nx);
  r.IntParams[2] = static_cast<std::int16_t>(ny);
  r.IntParams[3] = leadInY ? -1 : 0;
  return r;
}

struct GridCase {
  const char* name;
  EntityRecord in;
  PointXY p2, p3, p4, p6;
  PointXY ext1, ext2;
};

}  // namespace

TEST(GridPattern, DerivedPointsTable) {
  const GridCase cases[] = {
      {"3 by 2", Grid(0, 0, 3, 10, 2, 5, 0), {20, 0}, {20, 5}, {10, 2.5f}, {0, 5}, {0, 0}, {20, 5}},
      {"3 by 2 lead in Y", Grid(0, 0, 3, 10, 2, 5, 0, true), {0, 5}, {20, 0}, {10, 2.5f}, {20, 5},
       {0, 0}, {20, 5}},
      {"one hit a row", Grid(0, 0, 1, 10, 3, 5, 0), {0, 0}, {0, 10}, {0, 5}, {0, 10}, {0, 0}, {0, 10}},
      {"one row", Grid(1, 2, 4, 10, 1, 5, 0), {31, 2}, {1, 2}, {16, 2}, {31, 2}, {1, 2}, {31, 2}},
      {"no rows", Grid(7, 8, 3, 10, 0, 5, 0), {0, 0}, {0, 0}, {7, 8}, {0, 0}, {7, 8}, {7, 8}},
      {"turned 90", Grid(0, 0, 3, 10, 2, 5, 90), {0, 20}, {-5, 20}, {-2.5f, 10}, {-5, 0}, {-5, 0},
       {0, 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EntityRecord r = c.in;
    UpdateEntity(r);
    ExpectPoint(r.Points[1], c.in.Points[1].X, c.in.Points[1].Y);
    ExpectPoint(r.Points[2], c.p2.X, c.p2.Y);
    ExpectPoint(r.Points[3], c.p3.X, c.p3.Y);
    ExpectPoint(r.Points[4], c.p4.X, c.p4.Y);
    ExpectPoint(r.Points[5], c.in.Points[1].X, c.in.Points[1].Y);
    ExpectPoint(r.Points[6], c.p6.X, c.p6.Y);
    ExpectBox(r.Extents, c.ext1.X, c.ext1.Y, c.ext2.X, c.ext2.Y);
  }
}

TEST(GridPattern, ToolBoxMinimumSizes) {
  // 11 hits at pitch 10: hits (0,0) to (100,0), margin 5, then the height is
  // widened to a fifth of the longer length.
  EntityRecord r = Grid(0, 0, 11, 10, 1, 0, 0, false, 100, 0);
  UpdateEntity(r);
  ExpectBox(r.Extents, 0, 0, 100, 0);
  ExpectBox(r.ToolExtents, -5, -10, 105, 10);

  // Tooled with a large tool: the margin is half its size.
  EntityRecord t = Grid(0, 0, 2, 10, 1, 0, 0);
  SetTool(t, "A", 20);
  UpdateEntity(t);
  ExpectBox(t.ToolExtents, -10, -10, 20, 10);
}

TEST(GridPattern, HugeCountsAndZeroPitchEnd) {
  EntityRecord r = Grid(0, 0, 32767, 1, 32767, 1, 0);
  UpdateEntity(r);
  ExpectBox(r.Extents, 0, 0, 32766, 32766);
  EntityRecord z = Grid(3, 4, 50, 0, 50, 0, 0);
  UpdateEntity(z);
  ExpectBox(z.Extents, 3, 4, 3, 4);
  ExpectPoint(z.Points[6], 3, 4);
  EntityRecord neg = Grid(3, 4, -5, 10, -2, 10, 0);
  UpdateEntity(neg);
  ExpectBox(neg.Extents, 3, 4, 3, 4);
}

TEST(Punch, ToolBoxByMargin) {
  struct Case { const char* name; const char* letter; float size; std::int16_t station; bool tooled;
                double x1, y1, x2, y2; };
  const Case cases[] = {
      {"diameter 20", "A", 20, 10, true, 90, 40, 110, 60},
      {"diameter 4", "A", 4, 10, true, 95, 45, 105, 55},
      {"diameter 8", "A", 8, 10, true, 96, 46, 104, 54},
      {"untooled", " ", 0, 0, false, 95, 45, 105, 55},
      {"profile head", "P", 20, 1, true, 95, 45, 105, 55},
      {"auto-index", "B", 30, 25, true, 85, 35, 115, 65},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EntityRecord r = Record(TypePunch);
    r.Points[4] = {100, 50};
    if (c.tooled) SetTool(r, c.letter, c.size, 0, c.station);
    UpdateEntity(r);
    for (int k : {1, 2, 3, 5, 6}) ExpectPoint(r.Points[k], 100, 50);
    ExpectBox(r.Extents, 100, 50, 100, 50);
    ExpectBox(r.ToolExtents, c.x1, c.y1, c.x2, c.y2);
  }
}
