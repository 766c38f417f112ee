// Rectangles: corners, boxes and fitting to one and two tools after
// UpdateEntity.

#include <gtest/gtest.h>

#include "DerivedDataSupport.h"
#include "core/EntityUpdate.h"

namespace derived_test {
namespace {

using core::UpdateEntity;

class RectDataTest : public DerivedDataTest {
 protected:
  static EntityRecord Rect(float cx, float cy, float sx, float sy, float angle = 0) {
    EntityRecord r = Cleared(core::TypeRectangle);
    r.Name = "Rectangle";
    r.Points[4] = {cx, cy};
    r.Params[1] = sx;
    r.Params[2] = sy;
    r.Params[10] = angle;
    return r;
  }
};

TEST_F(RectDataTest, UntooledRectangleAtThirtyDegrees) {
  EntityRecord r = Rect(200, 100, 100, 50, 30);
  UpdateEntity(r);
  ExpectPoint(r.Points[1], 169.1987, 53.3494, 1e-4, "start corner");
  ExpectPoint(r.Points[2], 230.8013, 146.6506, 1e-4, "opposite corner");
  for (int k : {3, 5, 6}) EXPECT_TRUE(r.Points[k] == r.Points[1]) << "Points(" << k << ")";
  ExpectBox(r.Extents, 144.19876, 53.3494, 255.80124, 146.6506, 1e-4, "Extents");
  EXPECT_TRUE(r.ToolExtents == r.Extents);
  ExpectPoint(r.Points[4], 200, 100, 0, "centre");
}

TEST_F(RectDataTest, NegativeSizeXMovesTheStartCorner) {
  EntityRecord r = Rect(200, 100, -100, 50, 30);
  UpdateEntity(r);
  ExpectPoint(r.Points[1], 255.8013, 103.3494, 1e-4, "start corner");
  ExpectPoint(r.Points[2], 144.1987, 96.6506, 1e-4, "opposite corner");
  ExpectBox(r.Extents, 144.1987, 53.3494, 255.8013, 146.6506, 1e-4, "Extents");
}

TEST_F(RectDataTest, SmallRectangleGetsAFiveByFiveToolBox) {
  EntityRecord r = Rect(10, 20, 2, 3);
  UpdateEntity(r);
  ExpectBox(r.Extents, 9, 18.5, 11, 21.5, 1e-6, "Extents");
  ExpectBox(r.ToolExtents, 7.5, 17.5, 12.5, 22.5, 1e-6, "ToolExtents");
}

TEST_F(RectDataTest, AngleIsNormalised) {
  struct Case {
    float in, out;
  };
  for (const Case& c : {Case{390, 30}, Case{-90, 270}, Case{360, 0}}) {
    EntityRecord r = Rect(0, 0, 10, 10, c.in);
    UpdateEntity(r);
    EXPECT_EQ(r.Params[10], c.out) << c.in;
  }
}

TEST_F(RectDataTest, CompensationSideOfPunchedAndUntooled) {
  EntityRecord untooled = Rect(0, 0, 100, 60);
  UpdateEntity(untooled);
  EXPECT_EQ(untooled.CompSide, 0);
  EntityRecord punched = Rect(0, 0, 100, 60);
  SetTool(punched.Tool, "B", 10, 10);
  UpdateEntity(punched);
  EXPECT_EQ(punched.CompSide, -1);
  EntityRecord profile = Rect(0, 0, 100, 60);
  SetTool(profile.Tool, "P", 0, 0, 0, 0, /*stationType=*/1);
  UpdateEntity(profile);
  EXPECT_EQ(profile.CompSide, 0);
}

TEST_F(RectDataTest, OutsideBoxesExceedTheOutlineByHalfAndAFullMargin) {
  EntityRecord r = Rect(0, 0, 100, 60);
  SetTool(r.Tool, "D", 10, 5);
  r.CompSide = 1;
  UpdateEntity(r);
  ExpectBox(r.Extents, -55, -32.5, 55, 32.5, 1e-5, "Extents");
  ExpectBox(r.ToolExtents, -60, -35, 60, 35, 1e-5, "ToolExtents");
}

TEST_F(RectDataTest, SingleHitBoxIsTheCentre) {
  EntityRecord r = Rect(50, 40, 20.05f, 10);
  SetTool(r.Tool, "D", 20, 10);
  UpdateEntity(r);
  ExpectBox(r.Extents, 50, 40, 50, 40, 0, "Extents");
  ExpectBox(r.ToolExtents, 40, 35, 60, 45, 1e-5, "ToolExtents still spans the corners");
}

// One-tool fitting. Tolerance 0.1; the tool is aligned unless said.
struct FitCase {
  const char* what;
  const char* letter;
  float s1, s2;
  std::int16_t stationType;
  float toolAngle;
  std::int16_t compSide;
  std::int16_t anchor;
  std::int16_t scrapIn;
  float sx, sy, tag;
  float sxAfter, syAfter, tagAfter;
  std::int16_t scrapAfter;
  double centreMoveX, centreMoveY;  // centre at (100, 100) before
};

const FitCase kOneTool[] = {
    {"inside D 20 by 10, 20.05 by 10: fitted, single hit, punch to scrap", "D", 20, 10, 10, 0, -1, 0, 0,
     20.05f, 10, 3, 20, 10, 0, -1, 0, 0},
    {"the same with the corner anchor: the centre moves 0.025 towards the start corner", "D", 20, 10, 10, 0,
     -1, -1, 0, 20.05f, 10, 3, 20, 10, 0, -1, -0.025, 0},
    {"inside B 10, 100 by 60, micro tag 90: limited to 40", "B", 10, 10, 10, 0, -1, 0, 0, 100, 60, 90, 100,
     60, 40, 0, 0, 0},
    {"inside B 10, 100 by 15: punch to scrap forced, tag 0", "B", 10, 10, 10, 0, -1, 0, 0, 100, 15, 3, 100,
     15, 0, -1, 0, 0},
    {"inside B 10, 10.2 by 50: beyond the tolerance, no size change", "B", 10, 10, 10, 0, -1, 0, 0, 10.2f,
     50, 0, 10.2f, 50, 0, -1, 0, 0},
    {"inside, size -9.5 fitted to 10 keeps its sign", "B", 10, 10, 10, 0, -1, 0, 0, -9.5f, 50, 0, -10, 50,
     0, -1, 0, 0},
    {"inside, -9.5 with the corner anchor moves the centre by polar(-0.25, 0)", "B", 10, 10, 10, 0, -1, -1,
     0, -9.5f, 50, 0, -10, 50, 0, -1, -0.25, 0},
    {"inside, tool turned: X fitted to Sizes(2), Y to Sizes(1)", "D", 20, 10, 10, 90, -1, 0, 0, 9.95f, 19.95f,
     0, 10, 20, 0, -1, 0, 0},
    {"inside auto-index 30 by 30, 25 by 28: single hit, unchanged", "D", 30, 30, 20, 0, -1, 0, 0, 25, 28, 5,
     25, 28, 0, -1, 0, 0},
    {"inside, unmatched tool: sizes, tag and scrap unchanged", "B", 10, 10, 10, 45, -1, 0, 0, 9.5f, 50, 4,
     9.5f, 50, 4, 0, 0, 0},
    {"outside D 20 by 10, 15 by 50: X raised to 20, tag 0", "D", 20, 10, 10, 0, 1, 0, 0, 15, 50, 3, 20, 50, 0,
     0, 0, 0},
    {"outside, the centre never moves", "D", 20, 10, 10, 0, 1, -1, 0, 15, 50, 3, 20, 50, 0, 0, 0, 0},
    {"outside circular tool on a fixed station: tag 0", "A", 10, 0, 10, 0, 1, 0, 0, 50, 40, 3, 50, 40, 0, 0,
     0, 0},
    {"punch to scrap inside, 30 by 20 with 20 by 10: nothing fitted", "D", 20, 10, 10, 0, -1, 0, -1, 30, 20,
     3, 30, 20, 0, -1, 0, 0},
    {"punch to scrap inside, 19.95 by 9.95: fitted", "D", 20, 10, 10, 0, -1, 0, -1, 19.95f, 9.95f, 3, 20, 10,
     0, -1, 0, 0},
};

TEST_F(RectDataTest, FittingToOneTool) {
  for (const FitCase& c : kOneTool) {
    EntityRecord r = Rect(100, 100, c.sx, c.sy);
    SetTool(r.Tool, c.letter, c.s1, c.s2, 0, 0, c.stationType, c.toolAngle);
    // A leftover second block that is no punch tool is dropped with its pitch.
    SetTool(r.Pierce, "B", 5, 5);
    r.Pierce.Tooled = 0;
    r.Params[5] = 2;
    r.CompSide = c.compSide;
    r.IntParams[2] = c.anchor;
    r.IntParams[1] = c.scrapIn;
    r.Params[3] = c.tag;
    UpdateEntity(r);
    EXPECT_FLOAT_EQ(r.Params[1], c.sxAfter) << c.what;
    EXPECT_FLOAT_EQ(r.Params[2], c.syAfter) << c.what;
    EXPECT_FLOAT_EQ(r.Params[3], c.tagAfter) << c.what;
    EXPECT_EQ(r.IntParams[1], c.scrapAfter) << c.what;
    EXPECT_NEAR(r.Points[4].X, 100 + c.centreMoveX, 1e-4) << c.what;
    EXPECT_NEAR(r.Points[4].Y, 100 + c.centreMoveY, 1e-4) << c.what;
    EXPECT_TRUE(r.Pierce.Letter == " ") << c.what;
    EXPECT_EQ(r.Params[5], 0.0f) << c.what;
  }
}

TEST_F(RectDataTest, NibblePitchAndMicroTagByLetterInside) {
  EntityRecord circular = Rect(0, 0, 100, 60);
  SetTool(circular.Tool, "A", 10);
  circular.Params[3] = 5;
  circular.Params[4] = 2;
  UpdateEntity(circular);
  EXPECT_EQ(circular.Params[3], 0.0f) << "a circular tool leaves no micro tag";
  EXPECT_EQ(circular.Params[4], 2.0f);

  EntityRecord square = Rect(0, 0, 100, 60);
  SetTool(square.Tool, "B", 10, 10);
  square.Params[3] = 5;
  square.Params[4] = 2;
  UpdateEntity(square);
  EXPECT_EQ(square.Params[3], 5.0f);
  EXPECT_EQ(square.Params[4], 0.0f) << "only a circular tool has a nibble pitch";
}

struct TwoToolCase {
  const char* what;
  const char* firstLetter;
  float f1, f2, firstAngle;
  const char* secondLetter;
  float g1, g2, secondAngle;
  std::int16_t compSide;
  std::int16_t anchor;
  float sx, sy, tag;
  float sxAfter, syAfter, tagAfter;
  bool nibblePitchesKept;
  double centreMoveY;
};

const TwoToolCase kTwoTools[] = {
    {"inside, D 30 by 5 aligned and D 5 by 20 turned, 100 by 60, tag 50", "D", 30, 5, 0, "D", 5, 20, 90, -1,
     0, 100, 60, 50, 100, 60, 50, true, 0},
    {"inside, the same tools, 29.95 by 60: X fitted, tag negative ends 0", "D", 30, 5, 0, "D", 5, 20, 90, -1,
     0, 29.95f, 60, 50, 30, 60, 0, true, 0},
    {"inside, corner anchor, Y 4.9 against 5: the centre moves 0.05 along +90", "D", 30, 5, 0, "D", 5, 20,
     90, -1, -1, 100, 4.9f, 0, 100, 5, 0, true, 0.05},
    {"outside, B 10 and D 20 by 5 aligned, 8 by 3: raised to 10 by 5", "B", 10, 10, 0, "D", 20, 5, 0, 1, 0,
     8, 3, 4, 10, 5, 0, false, 0},
    {"outside, circular first tool: tag 0, both pitches kept", "A", 10, 0, 0, "D", 20, 5, 0, 1, 0, 100, 60,
     4, 100, 60, 0, true, 0},
    {"outside, rad-square first tool: only punch to scrap is cleared", "C", 10, 10, 0, "D", 20, 5, 0, 1, 0,
     8, 3, 4, 8, 3, 4, true, 0},
};

TEST_F(RectDataTest, FittingToTwoTools) {
  for (const TwoToolCase& c : kTwoTools) {
    EntityRecord r = Rect(100, 100, c.sx, c.sy);
    SetTool(r.Tool, c.firstLetter, c.f1, c.f2, 0, 0, 10, c.firstAngle);
    SetTool(r.Pierce, c.secondLetter, c.g1, c.g2, 0, 0, 10, c.secondAngle);
    r.CompSide = c.compSide;
    r.IntParams[2] = c.anchor;
    r.IntParams[1] = c.compSide > 0 ? -1 : 0;
    r.Params[3] = c.tag;
    r.Params[4] = 1.5f;
    r.Params[5] = 2.5f;
    UpdateEntity(r);
    EXPECT_FLOAT_EQ(r.Params[1], c.sxAfter) << c.what;
    EXPECT_FLOAT_EQ(r.Params[2], c.syAfter) << c.what;
    EXPECT_FLOAT_EQ(r.Params[3], c.tagAfter) << c.what;
    EXPECT_EQ(r.IntParams[1], 0) << c.what;
    EXPECT_EQ(r.Pierce.Tooled, -1) << c.what << ": both tools stay";
    EXPECT_EQ(r.Params[4] == 1.5f && r.Params[5] == 2.5f, c.nibblePitchesKept) << c.what;
    EXPECT_NEAR(r.Points[4].X, 100, 1e-4) << c.what;
    EXPECT_NEAR(r.Points[4].Y, 100 + c.centreMoveY, 1e-4) << c.what;
    EXPECT_FALSE(r.Extents[1] == r.Extents[2]) << c.what << ": never a single hit";
  }
}

TEST_F(RectDataTest, PunchToScrapWithASecondToolDropsIt) {
  EntityRecord r = Rect(0, 0, 100, 60);
  SetTool(r.Tool, "D", 30, 5);
  SetTool(r.Pierce, "D", 5, 20, 0, 0, 10, 90);
  r.IntParams[1] = -1;
  r.Params[5] = 2.5f;
  UpdateEntity(r);
  EXPECT_EQ(r.Pierce.Tooled, 0);
  EXPECT_EQ(r.Params[5], 0.0f);
  EXPECT_EQ(r.IntParams[1], -1);
}

TEST_F(RectDataTest, OutsideBoxesWithTwoToolsHoldTheHitsOfBoth) {
  // First tool B 10 along X, second D 20 by 5 aligned along Y: the larger
  // span of the two on each axis, 20 in X and 10 in Y.
  EntityRecord r = Rect(0, 0, 100, 60);
  SetTool(r.Tool, "B", 10, 10);
  SetTool(r.Pierce, "D", 20, 5);
  r.CompSide = 1;
  UpdateEntity(r);
  ExpectBox(r.Extents, -60, -35, 60, 35, 1e-5, "Extents");
  ExpectBox(r.ToolExtents, -70, -40, 70, 40, 1e-5, "ToolExtents");
}

}  // namespace
}  // namespace derived_test
