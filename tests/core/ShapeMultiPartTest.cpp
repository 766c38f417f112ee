// Custom shapes, machine functions and multi-parts after UpdateEntity.

#include <gtest/gtest.h>

#include "DerivedDataSupport.h"
#include "core/EntityUpdate.h"

namespace derived_test {
namespace {

using core::UpdateEntity;

class ShapeMultiPartTest : public DerivedDataTest {};

TEST_F(ShapeMultiPartTest, CustomShapeBoxByAngle) {
  struct Case {
    float angle;
    bool turned;
  };
  // A quarter turn either way (75 to 105, 255 to 285 after normalising)
  // exchanges the sizes; -90 is normalised to 270 first.
  const Case cases[] = {{0, false},   {90, true},  {270, true},  {75, true},   {105, true},
                        {255, true},  {285, true}, {45, false},  {120, false}, {74.9f, false},
                        {285.1f, false}, {-90, true}, {450, true}, {-45, false}};
  for (const Case& c : cases) {
    for (std::int16_t type : {core::TypeCustomShape, core::TypeUndefinedShape}) {
      EntityRecord r = Cleared(type);
      r.Points[4] = {100, 50};
      r.Params[1] = 40;
      r.Params[2] = 20;
      r.Params[10] = c.angle;
      UpdateEntity(r);
      const std::string what = "angle " + std::to_string(c.angle);
      for (int k : {1, 2, 3, 5, 6}) ExpectPoint(r.Points[k], 100, 50, 0, what);
      if (c.turned) {
        ExpectBox(r.Extents, 90, 30, 110, 70, 0, what);
        ExpectBox(r.ToolExtents, 88, 28, 112, 72, 0, what);
      } else {
        ExpectBox(r.Extents, 80, 40, 120, 60, 0, what);
        ExpectBox(r.ToolExtents, 78, 38, 122, 62, 0, what);
      }
      EXPECT_EQ(r.Params[10], c.angle) << "the stored angle is kept";
    }
  }
}

TEST_F(ShapeMultiPartTest, MachineFunctionsSitAtTheirPosition) {
  for (std::int16_t type : {core::TypeDwell, core::TypePartChute, core::TypeProgramStop,
                            core::TypeReposition, core::TypeFlipRotate}) {
    EntityRecord r = Cleared(type);
    r.Points[4] = {10, 10};
    r.Params[1] = 3.5f;  // a function's own data passes through
    UpdateEntity(r);
    for (int k = 1; k <= 6; ++k) ExpectPoint(r.Points[k], 10, 10, 0, "type " + std::to_string(type));
    ExpectBox(r.Extents, 10, 10, 10, 10, 0, "Extents");
    ExpectBox(r.ToolExtents, 5, 5, 15, 15, 0, "ToolExtents");
    EXPECT_EQ(r.Params[1], 3.5f);
  }
}

// A single part of 100 by 50 with its datum at the origin, as the layout
// writes it.
EntityRecord SinglePart(float angle) {
  EntityRecord r = Cleared(core::TypeMultiPart);
  r.IntParams[1] = 1;
  r.IntParams[2] = 1;
  r.Points[1] = {0, 0};
  r.Points[2] = {0, 50};
  r.Points[3] = {100, 50};
  r.Points[4] = {50, 25};
  r.Points[5] = {100, 50};
  r.Points[6] = {100, 0};
  r.Params[11] = 100;
  r.Params[12] = 50;
  r.Params[10] = angle;
  r.Extents[1] = {0, 0};
  r.Extents[2] = {100, 50};
  r.ToolExtents = r.Extents;
  return r;
}

TEST_F(ShapeMultiPartTest, MultiPartLayoutOfSeveralPartsKeepsNoAngle) {
  EntityRecord r = SinglePart(30);
  r.IntParams[1] = 3;
  r.IntParams[2] = 2;
  EntityRecord expected = r;
  expected.Params[10] = 0;
  UpdateEntity(r);
  EXPECT_TRUE(r == expected);
}

TEST_F(ShapeMultiPartTest, SinglePartAtAngleZeroIsUnchanged) {
  EntityRecord r = SinglePart(0);
  const EntityRecord before = r;
  UpdateEntity(r);
  EXPECT_TRUE(r == before);
}

TEST_F(ShapeMultiPartTest, SinglePartTurnedByNinetyAndUpdatedAgain) {
  EntityRecord r = SinglePart(90);
  UpdateEntity(r);
  ExpectPoint(r.Points[1], 0, 0, 0, "datum");
  ExpectPoint(r.Points[2], -50, 0, 1e-6, "Points(2)");
  ExpectPoint(r.Points[3], -50, 100, 1e-6, "Points(3)");
  ExpectPoint(r.Points[4], -25, 50, 1e-6, "Points(4)");
  ExpectPoint(r.Points[6], 0, 100, 1e-6, "Points(6)");
  ExpectBox(r.Extents, -50, 0, 0, 100, 1e-6, "Extents");
  EXPECT_TRUE(r.ToolExtents == r.Extents);
  EXPECT_EQ(r.Params[10], 90.0f);
  // Every edit updates the record again; the part stays turned once.
  const EntityRecord once = r;
  UpdateEntity(r);
  EXPECT_TRUE(r == once);
}

// A record with its far corner alone and no part size, as in the turn's
// example: Points(3) at (100, 50) turns to (-50, 100), and only once.
TEST_F(ShapeMultiPartTest, SinglePartWithoutAPartSizeIsTurnedOnce) {
  EntityRecord r = Cleared(core::TypeMultiPart);
  r.IntParams[1] = 1;
  r.IntParams[2] = 1;
  r.Points[3] = {100, 50};
  r.Params[10] = 90;
  UpdateEntity(r);
  ExpectPoint(r.Points[1], 0, 0, 0, "datum");
  ExpectPoint(r.Points[3], -50, 100, 1e-6, "Points(3)");
  ExpectBox(r.Extents, -50, 0, 0, 100, 1e-6, "Extents");
  EXPECT_TRUE(r.ToolExtents == r.Extents);
  const EntityRecord once = r;
  UpdateEntity(r);
  EXPECT_TRUE(r == once);
}

}  // namespace
}  // namespace derived_test
