// First and last points of every entity type.

#include <gtest/gtest.h>

#include "DerivedDataSupport.h"
#include "core/EndPoints.h"

namespace derived_test {
namespace {

// Every point k of the record holds (k, 10 k), so the answer names the point.
EntityRecord Numbered(std::int16_t type) {
  EntityRecord r = Cleared(type);
  for (int k = 1; k <= 6; ++k) r.Points[k] = {static_cast<float>(k), static_cast<float>(10 * k)};
  return r;
}

struct EndCase {
  std::int16_t type;
  int first;  // number of the point given for which 1; 0: the fixed answer below
  int last;   // for which 3
  double fixed;
};

const EndCase kEnds[] = {
    {100, 0, 0, 0},       // sheet header
    {110, 1, 3, 0},       // move
    {120, 1, 3, 0},       // line profile
    {130, 1, 3, 0},       // arc profile
    {210, 1, 3, 0},       // punch
    {220, 1, 3, 0},       // line pattern
    {230, 1, 3, 0},       // arc pattern
    {225, 1, 6, 0},       // grid pattern: its last hit
    {105, 4, 4, 0},       // bend line
    {151, 4, 4, 0},       // circle
    {152, 4, 4, 0},       {153, 4, 4, 0}, {154, 4, 4, 0}, {155, 4, 4, 0}, {156, 4, 4, 0},
    {171, 4, 4, 0},       // undefined shape
    {175, 4, 4, 0},       // custom shape
    {179, 4, 4, 0},
    {311, 4, 4, 0},       {312, 4, 4, 0}, {321, 4, 4, 0}, {350, 4, 4, 0}, {355, 4, 4, 0},
    {500, 1, 1, 0},       // multi-part
    {510, 1, 1, 0},       // multi-part copy
    {521, 1, 1, 0},       // auto-cut lines: both points the start
    {522, 1, 1, 0},
    {0, 0, 0, -9999},     // a cleared record
    {999, 0, 0, -9999},
    {157, 0, 0, -9999},
    {170, 0, 0, -9999},
};

TEST(EndPointsTest, FirstAndLastPointByType) {
  for (const EndCase& c : kEnds) {
    const EntityRecord r = Numbered(c.type);
    double x = 1234, y = 1234;
    core::GetEntityEndPoint(r, x, y, 1);
    EXPECT_EQ(x, c.first ? c.first : c.fixed) << "type " << c.type << " first";
    EXPECT_EQ(y, c.first ? 10 * c.first : c.fixed) << "type " << c.type << " first";
    core::GetEntityEndPoint(r, x, y, 3);
    EXPECT_EQ(x, c.last ? c.last : c.fixed) << "type " << c.type << " last";
    EXPECT_EQ(y, c.last ? 10 * c.last : c.fixed) << "type " << c.type << " last";
  }
}

TEST(EndPointsTest, LineProfileFromOriginTo50By10) {
  EntityRecord r = Cleared(core::TypeLineProfile);
  r.Points[1] = {0, 0};
  r.Points[3] = {50, 10};
  double x, y;
  core::GetEntityEndPoint(r, x, y, 1);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  core::GetEntityEndPoint(r, x, y, 3);
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 10);
}

TEST(EndPointsTest, GridPatternOtherIndices) {
  const EntityRecord r = Numbered(core::TypeGridPattern);
  double x = 0, y = 0;
  for (std::int16_t which : {2, 4}) {
    core::GetEntityEndPoint(r, x, y, which);
    EXPECT_EQ(x, 4) << which;
    EXPECT_EQ(y, 40) << which;
  }
  x = 77;
  y = 88;
  core::GetEntityEndPoint(r, x, y, 5);
  EXPECT_EQ(x, 77);
  EXPECT_EQ(y, 88);
}

TEST(EndPointsTest, AnyPointOfALineAndAnIndexOutsideTheSix) {
  const EntityRecord r = Numbered(core::TypeArcProfile);
  double x = 0, y = 0;
  for (std::int16_t which = 1; which <= 6; ++which) {
    core::GetEntityEndPoint(r, x, y, which);
    EXPECT_EQ(x, which);
    EXPECT_EQ(y, 10 * which);
  }
  x = 77;
  y = 88;
  core::GetEntityEndPoint(r, x, y, 7);
  core::GetEntityEndPoint(r, x, y, 0);
  EXPECT_EQ(x, 77);
  EXPECT_EQ(y, 88);
}

}  // namespace
}  // namespace derived_test
