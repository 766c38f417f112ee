// Lines, moves, bend lines, line patterns: derived fields after UpdateEntity.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "DerivedDataSupport.h"
#include "core/EntityUpdate.h"
#include "core/ToolSizes.h"

namespace derived_test {
namespace {

using core::UpdateEntity;

class LineDataTest : public DerivedDataTest {};

TEST_F(LineDataTest, PlainMoveGetsMidpointAndMinimumToolBox) {
  EntityRecord r = Line(core::TypeMove, 0, 0, 10, 0, 10, 0);
  UpdateEntity(r);
  ExpectPoint(r.Points[2], 5, 0, 0, "Points(2)");
  ExpectPoint(r.Points[4], 5, 0, 0, "Points(4)");
  ExpectPoint(r.Points[5], 0, 0, 0, "Points(5)");
  ExpectPoint(r.Points[6], 10, 0, 0, "Points(6)");
  EXPECT_EQ(r.Params[5], 10.0f);
  ExpectBox(r.Extents, 0, 0, 10, 0, 0, "Extents");
  // Height 0 grows to a fifth of the length (2), then to 5; width 10 stays.
  ExpectBox(r.ToolExtents, 0, -2.5, 10, 2.5, 0, "ToolExtents");
}

TEST_F(LineDataTest, PunchedBendLineOrMoveIsLeftAsItWas) {
  for (std::int16_t type : {core::TypeBendLine, core::TypeMove}) {
    EntityRecord r = Line(type, 0, 0, 10, 0, 10, 0);
    SetTool(r.Tool, "B", 10, 10);
    r.Points[2] = {7, 7};
    r.Extents[1] = {-1, -1};
    const EntityRecord before = r;
    UpdateEntity(r);
    EXPECT_TRUE(r == before) << "type " << type;
  }
}

struct PunchedLineCase {
  const char* what;
  const char* letter;
  float s1, s2;
  float toolAngle;
  float length;
  float requestedPitch;
  float startTag;
  std::int16_t endComp;
  std::int16_t hits;
  float pitch;
  float hitStartX, hitEndX;  // along +X from (0, 0)
  float radius = 0;          // corner radius Sizes(4) of rad-square and rad-rect tools
  float nibbleDefault = 0;   // the material's default nibble increment
};

// Cases given for the punched line profile; every line runs along +X from
// the origin.
const PunchedLineCase kPunchedLines[] = {
    {"circular tool, pitch 3 on 100: 34 hits give 3.03, so 35 at 2.941", "A", 10, 0, 0, 100, 3, 0, 0, 35,
     2.941f, 0, 100},
    {"square 10 on 95: 11 hits at 9.5", "B", 10, 10, 0, 95, 0, 0, 0, 11, 9.5f, 0, 95},
    {"square 10 on 95 with end compensation: L 85, 10 hits at 9.444", "B", 10, 10, 0, 95, 0, 0, -1, 10,
     9.444f, 5, 90},
    {"circular tool, pitch 4 on 3: one hit, pitch 0", "A", 10, 0, 0, 3, 4, 0, 0, 1, 0, 0, 3},
    {"circular tool, pitch 4 on 3 with start tag 0.5: two hits at 2.5", "A", 10, 0, 0, 3, 4, 0.5f, 0, 2,
     2.5f, 0.5f, 3},
    {"square tool on a line of length 0: one hit", "B", 10, 10, 0, 0, 0, 0, 0, 1, 0, 0, 0},
    // The count is kept at one or more: a zero-length line still gets its
    // one hit where the formula would give none.
    {"circular tool on a line of length 0: one hit (counts stay 1 or more)", "A", 10, 0, 0, 0, 3, 0, 0, 1, 0,
     0, 0},
    {"square 20 at 45 degrees to the line counts as 10 by 10", "B", 20, 20, 45, 95, 0, 0, 0, 11, 9.5f, 0, 95},
    {"square 20 aligned on 95: 6 hits at 19", "B", 20, 20, 0, 95, 0, 0, 0, 6, 19, 0, 95},
    // Rad-square and rad-rect tools step by their straight part, along - 2R.
    {"rad-square 10 r2 on 95: q 6, D 101, 17 hits at 5.938", "C", 10, 10, 0, 95, 0, 0, 0, 17, 5.938f, 0, 95,
     2},
    {"rad-rect 20x10 r3 along on 100: q 14, D 114, 9 hits at 12.5", "E", 20, 10, 0, 100, 0, 0, 0, 9, 12.5f, 0,
     100, 3},
    {"rad-rect 20x10 r3 across on 100: q 4, D 104 a whole 26 steps, 26 hits at 4", "E", 20, 10, 90, 100, 0, 0,
     0, 26, 4, 0, 100, 3},
    {"rad-rect 20x10 r3 with end compensation: L 80, D 94, 7 hits at 13.333", "E", 20, 10, 0, 100, 0, 0, -1, 7,
     13.333f, 10, 90, 3},
    // A round tool with no pitch typed and no material increment steps a
    // quarter of its size, at most 4.
    {"round 12, no pitch: q 3, 35 hits at 2.941", "A", 12, 0, 0, 100, 0, 0, 0, 35, 2.941f, 0, 100},
    {"round 20, no pitch: q 5 capped at 4, 26 hits at 4", "A", 20, 0, 0, 100, 0, 0, 0, 26, 4, 0, 100},
    {"round 20, material increment 5: 21 hits at 5", "A", 20, 0, 0, 100, 0, 0, 0, 21, 5, 0, 100, 0, 5},
};

TEST_F(LineDataTest, PunchedLineProfileHitsAndPitch) {
  for (const PunchedLineCase& c : kPunchedLines) {
    EntityRecord r = Line(core::TypeLineProfile, 0, 0, c.length, 0, c.length, 0);
    SetTool(r.Tool, c.letter, c.s1, c.s2, 0, c.radius, 10, c.toolAngle);
    Material.DefaultNibbleIncrement = c.nibbleDefault;
    r.Params[2] = c.requestedPitch;
    r.Params[3] = c.startTag;
    r.EndComp = c.endComp;
    UpdateEntity(r);
    EXPECT_EQ(r.IntParams[1], c.hits) << c.what;
    EXPECT_FLOAT_EQ(r.Params[2], c.pitch) << c.what;
    ExpectPoint(r.Points[5], c.hitStartX, 0, 1e-5, c.what);
    ExpectPoint(r.Points[6], c.hitEndX, 0, 1e-5, c.what);
    // The geometry box is the hit line.
    EXPECT_FLOAT_EQ(r.Extents[1].X, c.hitStartX) << c.what;
    EXPECT_FLOAT_EQ(r.Extents[2].X, c.hitEndX) << c.what;
  }
}

// A vertical line (100, 100) to (100, 400) nibbled by a square 20 standing
// at 0 degrees, across the line: its side along the line is its second
// size, which a library may hold as 0. Both forms give one row of 16 hits.
TEST_F(LineDataTest, ASquareAcrossAVerticalLineNibblesItWhicheverWayItsSecondSizeIsHeld) {
  for (float second : {20.0f, 0.0f}) {
    SCOPED_TRACE(second);
    EntityRecord r = Line(core::TypeLineProfile, 100, 100, 100, 400, 300, 90);
    SetTool(r.Tool, "B", 20, second, 0, 0, 10, 0);
    UpdateEntity(r);
    EXPECT_EQ(r.IntParams[1], 16);
    EXPECT_FLOAT_EQ(r.Params[2], 20);
  }
}

TEST(SecondToolSize, ARoundOrSquareToolWithoutASecondSizeTakesItsFirst) {
  struct Row {
    const char* letter;
    float s1, s2, second;
  } rows[] = {
      {"A", 10, 0, 10}, {"A", 10, 10, 10}, {"B", 20, 0, 20}, {"B", 20, 20, 20},
      {"D", 50, 5, 5},  {"D", 50, 0, 0},   {"F", 20, 6, 6},  {"G", 10, 8, 8},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.letter) + " " + std::to_string(r.s2));
    core::ToolingBlock t;
    t.Letter = r.letter;
    t.Sizes[1] = r.s1;
    t.Sizes[2] = r.s2;
    EXPECT_EQ(core::SecondToolSize(t), r.second);
    ToolRecord record;
    record.Letter = r.letter;
    record.Sizes = t.Sizes;
    EXPECT_EQ(core::SecondToolSize(record), r.second);
  }
}

TEST_F(LineDataTest, PunchedLineToolBoxCoversTheLineGrownByTheTool) {
  EntityRecord r = Line(core::TypeLineProfile, 0, 0, 95, 0, 95, 0);
  SetTool(r.Tool, "B", 10, 10);
  UpdateEntity(r);
  // Grown by the tool size 10 on every side; the height 20 already exceeds
  // a fifth of the length (19).
  ExpectBox(r.ToolExtents, -10, -10, 105, 10, 1e-5, "ToolExtents");
}

TEST_F(LineDataTest, CompensationSideFollowsTheQuadrantCode) {
  struct Case {
    std::int16_t quadrant;
    std::int16_t compSide;
    float shiftY;
  };
  const Case cases[] = {{1, -1, 3}, {2, -1, -3}, {0, -1, -3}, {1, 1, -3}, {2, 1, 3}};
  for (const Case& c : cases) {
    Machine.Quadrant = c.quadrant;
    EntityRecord r = Line(core::TypeLineProfile, 0, 0, 100, 0, 100, 0);
    SetTool(r.Tool, "D", 10, 6);  // along 10, across 6
    r.CompSide = c.compSide;
    UpdateEntity(r);
    ExpectPoint(r.Points[5], 0, c.shiftY, 1e-6, "first hit");
    ExpectPoint(r.Points[6], 100, c.shiftY, 1e-6, "last hit");
    EXPECT_EQ(r.Params[5], 100.0f) << "compensation leaves the length";
  }
}

TEST_F(LineDataTest, PunchedLineDirectionIsNormalised) {
  EntityRecord r = Line(core::TypeLineProfile, 0, 0, 0, -10, 10, -90);
  SetTool(r.Tool, "B", 5, 5);
  UpdateEntity(r);
  EXPECT_EQ(r.Params[10], 270.0f);
}

TEST_F(LineDataTest, GuardedPitchesGiveBoundedCounts) {
  struct Case {
    const char* what;
    const char* letter;
    float s1, s2, s4;
    float requested;
  };
  // Tool shapes that leave no positive pitch; each must give a finite count.
  const Case cases[] = {
      {"obround of equal sizes", "F", 10, 10, 0, 0},
      {"rad-square whose side is twice its corner radius", "C", 10, 10, 5, 0},
      {"special tool with no pitch", "S", 10, 10, 0, 0},
      {"circular tool of size 0", "A", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EntityRecord r = Line(core::TypeLineProfile, 0, 0, 100, 0, 100, 0);
    SetTool(r.Tool, c.letter, c.s1, c.s2, 0, c.s4);
    r.Params[2] = c.requested;
    UpdateEntity(r);
    EXPECT_GE(r.IntParams[1], 1) << c.what;
    EXPECT_LE(r.IntParams[1], 32767) << c.what;
    EXPECT_TRUE(std::isfinite(r.Params[2])) << c.what;
  }
}

TEST_F(LineDataTest, PlainLineProfileWithStartTag) {
  EntityRecord r = Line(core::TypeLineProfile, 0, 0, 10, 0, 10, 0);
  r.Params[3] = 2;
  UpdateEntity(r);
  ExpectPoint(r.Points[5], 2, 0, 0, "cut start");
  ExpectPoint(r.Points[6], 10, 0, 0, "cut end");
  EXPECT_EQ(r.Params[5], 8.0f);
  EXPECT_EQ(r.Extents[1].X, 2.0f);
  EXPECT_EQ(r.ToolExtents[1].X, 0.0f);
  EXPECT_EQ(r.ToolExtents[2].X, 10.0f);
}

TEST_F(LineDataTest, PlainLineProfileRunsTwiceToTheSameRecord) {
  EntityRecord r = Line(core::TypeLineProfile, 0, 0, 100, 0, 100, 0);
  r.LeadIn.Kind = 1;
  r.LeadIn.Length = 5;
  r.LeadIn.Angle = 270;
  r.Params[4] = 3;
  UpdateEntity(r);
  const EntityRecord once = r;
  UpdateEntity(r);
  EXPECT_TRUE(r == once);
  ExpectPoint(r.Points[5], 0, -5, 0, "lead-in start");
  ExpectPoint(r.Points[6], 97, 0, 0, "cut end");
}

TEST_F(LineDataTest, LinePatternTakesLengthDirectionAndPitchSign) {
  struct Case {
    const char* what;
    float x1, y1, x2, y2;
    float pitch;
    float length, direction, pitchAfter;
  };
  const Case cases[] = {
      {"entered from (10, 10) to (0, 10)", 10, 10, 0, 10, 2, 10, 180, 2},
      {"a negative pitch becomes positive", 0, 0, 30, 40, -5, 50, 53.13f, 5},
      {"a pattern of length 0 with pitch 5 gets pitch -5", 5, 5, 5, 5, 5, 0, 0, -5},
  };
  for (const Case& c : cases) {
    EntityRecord r = Cleared(core::TypeLinePattern);
    r.Points[5] = {c.x1, c.y1};
    r.Points[6] = {c.x2, c.y2};
    r.Params[2] = c.pitch;
    UpdateEntity(r);
    EXPECT_FLOAT_EQ(r.Params[1], c.length) << c.what;
    EXPECT_FLOAT_EQ(r.Params[5], c.length) << c.what;
    EXPECT_FLOAT_EQ(r.Params[10], c.direction) << c.what;
    EXPECT_FLOAT_EQ(r.Params[2], c.pitchAfter) << c.what;
    ExpectPoint(r.Points[1], c.x1, c.y1, 0, c.what);
    ExpectPoint(r.Points[3], c.x2, c.y2, 0, c.what);
  }
}

TEST_F(LineDataTest, LinePatternToolBoxMargin) {
  EntityRecord plain = Cleared(core::TypeLinePattern);
  plain.Points[5] = {0, 0};
  plain.Points[6] = {100, 0};
  EntityRecord punched = plain;
  SetTool(punched.Tool, "A", 8);
  UpdateEntity(plain);
  UpdateEntity(punched);
  // Margin 5 for a plain pattern; the tool size when that is larger. The
  // height then reaches a fifth of the length (20) either way.
  ExpectBox(plain.ToolExtents, -5, -10, 105, 10, 1e-5, "plain");
  ExpectBox(punched.ToolExtents, -8, -10, 108, 10, 1e-5, "punched");
  ExpectBox(plain.Extents, 0, 0, 100, 0, 0, "Extents");
}

}  // namespace
}  // namespace derived_test
