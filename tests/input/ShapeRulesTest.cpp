// The rules by which a chosen tool fits a cut-out, makes it take its sizes
// or stays when the cut-out turns, as tables of cases.

#include <gtest/gtest.h>

#include <string>

#include "core/EntityRecord.h"
#include "core/Settings.h"
#include "input/ShapeInput.h"

namespace {

// Builds a tool from a letter and sizes. The corner size s4 comes last, after angle and station,
// so a case that needs it must spell out both: Tool("E", 50, 10, 210, 10, 4) is 50 by 10, turned
// to 210, on station type 10, with Sizes[4] = 4. Sizes[3] can't be set from here.
core::ToolingBlock Tool(const char* letter, float s1, float s2 = 0, float toolAngle = 0, std::int16_t station = 10,
                        float s4 = 0) {
  core::ToolingBlock t;
  // Clearing has to come first, because the assignments below fill only some fields and the rest
  // keep what the clear leaves.
  core::ClearToolingBlock(t);
  t.Tooled = -1;
  t.Letter = letter;
  t.Sizes[1] = s1;
  t.Sizes[2] = s2;
  t.Sizes[4] = s4;
  t.StationNumber = 1;
  t.StationType = station;
  t.ToolAngle = toolAngle;
  return t;
}

// A cut-out of a type with its first sizes, angle and side.
core::EntityRecord Shape(std::int16_t type, float p1, float p2, float p3, float p5, float angle, std::int16_t side) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = type;
  r.Params[1] = p1;
  r.Params[2] = p2;
  r.Params[3] = p3;
  // Params[4] is skipped: p5 goes to index 5, which the single-D rows fill with twice the radius,
  // such as 10.5 and 21.
  r.Params[5] = p5;
  r.Params[10] = angle;
  r.CompSide = side;
  return r;
}

// A station type on which a punch can turn to the cut-out's angle. Tool() defaults to type 10,
// which the cases treat as fixed.
constexpr std::int16_t kAutoIndex = 20;

}  // namespace

TEST(ShapeRules, AToolTheCutOutCanTakeGivesItsSizes) {
  // This setting is shared state, so the value stays in force after the test ends. The first row
  // relies on it: radius 4.975 is 9.95 across, 0.05 short of the 10 tool and within 0.1.
  Tolerances.MatchTolerance = 0.1;
  struct Case {
    const char* What;
    core::EntityRecord Shape;
    core::ToolingBlock Tool;
    bool Changed;
    // Params[1] to Params[3] expected after the call. A row where nothing changes repeats its
    // input sizes.
    float P1, P2, P3;
    std::int16_t IntParam;  // IntParams(3) of a circle, IntParams(4) of a rad-rect
  };
  // A rad-rect only grows. With the shape at 30, a 50 by 10 tool at 210 lies along it, so 40
  // becomes 50 and 20 stays; at 120 it lies across, so 20 becomes 50 and 40 stays. An obround
  // punch is taken as it is, even when that lowers the height from 10 to 8. D punches give half
  // their first size as the radius: 25.05 becomes 12.525.
  const Case cases[] = {
      {"round tool within tolerance of a hole", Shape(151, 4.975f, 0, 0, 0, 0, -1), Tool("A", 10), true, 5, 0, 0, -1},
      {"round tool larger than a hole", Shape(151, 5, 0, 0, 0, 0, -1), Tool("A", 12), true, 6, 0, 0, -1},
      {"round tool smaller than a hole nibbles", Shape(151, 10, 0, 0, 0, 0, -1), Tool("A", 8), false, 10, 0, 0, 0},
      {"round tool outside a disc", Shape(151, 5, 0, 0, 0, 0, 1), Tool("A", 12), false, 5, 0, 0, 0},
      {"single-D punch of another size", Shape(152, 10.5f, 15, 0, 21, 0, -1), Tool("G", 20, 15), true, 10, 15, 0, 0},
      {"double-D punch on a single-D", Shape(152, 10.5f, 15, 0, 21, 0, -1), Tool("H", 20, 15), false, 10.5f, 15, 0, 0},
      {"double-D punch of another size", Shape(153, 12.5f, 20, 0, 25, 90, -1), Tool("H", 25.05f, 20), true,
       12.525f, 20, 0, 0},
      {"obround tool sets length and height", Shape(154, 20, 10, 0, 10, 0, -1), Tool("F", 20, 8), true, 20, 8, 0, 0},
      {"round tool larger than an obround's height", Shape(154, 20, 10, 0, 10, 0, -1), Tool("A", 12), true, 20, 12,
       0, 0},
      {"nothing changes outside an obround", Shape(154, 20, 10, 0, 10, 0, 1), Tool("F", 30, 8), false, 20, 10, 0, 0},
      {"round tool raises a corner radius", Shape(155, 40, 20, 3, 0, 0, -1), Tool("A", 10), true, 40, 20, 5, 0},
      {"rad-rect punch along", Shape(155, 40, 20, 3, 0, 30, -1), Tool("E", 50, 10, 210, 10, 4), true, 50, 20, 4, 1},
      {"rad-rect punch across", Shape(155, 40, 20, 3, 0, 30, -1), Tool("E", 50, 10, 120, 10, 4), true, 40, 50, 4, 2},
      {"rad-rect punch askew only takes the radius", Shape(155, 40, 20, 3, 0, 0, -1), Tool("C", 50, 50, 45, 10, 4),
       true, 40, 20, 4, 0},
      {"angles compared as held: 12.3", Shape(155, 40, 20, 3, 0, 12.3f, -1), Tool("E", 50, 10, 12.3f, 10, 3), true,
       50, 20, 3, 1},
  };
  for (const Case& c : cases) {
    // Puts the row's name into failure messages. EXPECT checks don't stop the loop, so one run can
    // report several rows.
    SCOPED_TRACE(c.What);
    // AdoptShapeTool changes the entity in place and the table is const, so each row works on a
    // copy.
    core::EntityRecord e = c.Shape;
    e.Tool = c.Tool;
    EXPECT_EQ(AdoptShapeTool(e), c.Changed);
    EXPECT_FLOAT_EQ(e.Params[1], c.P1);
    EXPECT_FLOAT_EQ(e.Params[2], c.P2);
    EXPECT_FLOAT_EQ(e.Params[3], c.P3);
    EXPECT_EQ(e.Type == 151 ? e.IntParams[3] : e.IntParams[4], c.IntParam);
  }
}

TEST(ShapeRules, OkTakesOnlyAToolThatFitsTheCutOut) {
  struct Case {
    const char* What;
    core::EntityRecord Shape;
    core::ToolingBlock Tool;
    bool Fits;
    // Whether the lead-in is gone after the call. This is separate from Fits: a refused tool
    // mostly clears it too, while a letter without a rule, associative tooling and the profile
    // head leave it alone.
    bool LeadsCleared;
  };
  // The near pairs pin the limits. At height 15 a round 10 passes and 10.5 fails, for both D
  // shapes. A round 11 fails in a single-D of radius 10.5 although its height is 18, so the radius
  // limits the tool as well. Symmetric punches may sit half a turn away, as 210 on 30 or 90 on
  // 270.
  const Case cases[] = {
      {"round tool inside a larger hole", Shape(151, 10, 0, 0, 0, 0, -1), Tool("A", 8), true, true},
      {"round tool larger than the hole", Shape(151, 5, 0, 0, 0, 0, -1), Tool("A", 12), false, true},
      {"square tool inside", Shape(151, 10, 0, 0, 0, 0, -1), Tool("B", 8), false, true},
      {"rad-square outside", Shape(151, 10, 0, 0, 0, 0, 1), Tool("C", 8), true, true},
      {"an obround tool on a circle", Shape(151, 10, 0, 0, 0, 0, 1), Tool("F", 8), false, true},
      {"round 10 in a single-D 15 high", Shape(152, 15, 15, 0, 30, 0, -1), Tool("A", 10), true, true},
      {"round 10.5 in a single-D 15 high", Shape(152, 15, 15, 0, 30, 0, -1), Tool("A", 10.5f), false, true},
      {"round 11 in a single-D of radius 10.5", Shape(152, 10.5f, 18, 0, 21, 0, -1), Tool("A", 11), false, true},
      {"single-D punch at the angle", Shape(152, 10, 15, 0, 20, 0, -1), Tool("G", 20, 15), true, true},
      {"single-D punch outside", Shape(152, 10, 15, 0, 20, 0, 1), Tool("G", 20, 15), false, true},
      {"single-D punch turned on a fixed station", Shape(152, 10, 15, 0, 20, 0, -1), Tool("G", 20, 15, 90), false,
       true},
      {"single-D punch turned on an auto-index station", Shape(152, 10, 15, 0, 20, 0, -1),
       Tool("G", 20, 15, 90, kAutoIndex), true, true},
      {"a letter the single-D has no rule for", Shape(152, 10, 15, 0, 20, 0, -1), Tool("B", 5), false, false},
      {"round 10 in a double-D 15 high", Shape(153, 12.5f, 15, 0, 25, 0, -1), Tool("A", 10), true, true},
      {"round 10.5 in a double-D 15 high", Shape(153, 12.5f, 15, 0, 25, 0, -1), Tool("A", 10.5f), false, true},
      {"double-D punch at 90 on a shape at 270", Shape(153, 12.5f, 20, 0, 25, 270, -1), Tool("H", 25, 20, 90), true,
       true},
      {"double-D punch at 90 on a shape at 0", Shape(153, 12.5f, 20, 0, 25, 0, -1), Tool("H", 25, 20, 90), false,
       true},
      {"double-D punch at 12.3 on a shape at 12.3", Shape(153, 12.5f, 20, 0, 25, 12.3f, -1),
       Tool("H", 25, 20, 12.3f), true, true},
      {"obround tool at the opposite angle", Shape(154, 20, 10, 0, 10, 30, -1), Tool("F", 20, 8, 210), true, true},
      {"obround tool longer than the slot", Shape(154, 20, 10, 0, 10, 0, -1), Tool("F", 22, 8), false, true},
      {"obround tool outside", Shape(154, 20, 10, 0, 10, 0, 1), Tool("F", 20, 8), false, true},
      {"round tool in a rad-rect's corners", Shape(155, 40, 20, 5, 0, 0, -1), Tool("A", 10), true, true},
      {"rad-rect punch across", Shape(155, 40, 20, 3, 0, 0, -1), Tool("E", 20, 40, 90, 10, 3), true, true},
      {"rad-rect punch at 45", Shape(155, 40, 20, 3, 0, 0, -1), Tool("E", 20, 10, 45, 10, 3), false, true},
      {"rad-rect punch outside", Shape(155, 40, 20, 3, 0, 0, 1), Tool("E", 20, 10, 0, 10, 3), false, true},
      {"associative tooling", Shape(155, 40, 20, 3, 0, 0, 1), Tool("U", 0, 0, 0, 100), true, false},
      {"profile head", Shape(151, 10, 0, 0, 0, 0, -1), Tool("P", 0, 0, 0, 1), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // The record keeps the shape without the tool; only the second entity carries the tool and the
    // lead-in, and it is the one the call may alter.
    core::EntityRecord record = c.Shape;
    core::EntityRecord current = c.Shape;
    current.Tool = c.Tool;
    // Starts with a lead-in present, so that clearing it shows up as Kind 0.
    current.LeadIn = {1, 5.0f, 0.0f, -1};
    EXPECT_EQ(ShapeToolFits(record, current), c.Fits);
    EXPECT_EQ(current.LeadIn.Kind == 0, c.LeadsCleared);
  }
}

TEST(ShapeRules, OnlyFixedAnglePunchesStayBehindWhenTheCutOutTurns) {
  // A round tool stays even on a fixed station, since turning it makes no difference.
  EXPECT_TRUE(AngleChangeKeepsTool(Tool("A", 10)));
  EXPECT_TRUE(AngleChangeKeepsTool(Tool("P", 0, 0, 0, 1)));
  EXPECT_TRUE(AngleChangeKeepsTool(Tool("G", 20, 15, 0, kAutoIndex)));
  // Same punch as the line above; only the station type differs, and that decides the result.
  EXPECT_FALSE(AngleChangeKeepsTool(Tool("G", 20, 15, 0, 10)));
  EXPECT_FALSE(AngleChangeKeepsTool(Tool("E", 20, 10, 0, 40)));  // 40 is past the auto-index types
}

TEST(ShapeRules, ARectangleGrowsToASquareOrRectangleToolAlongOrAcrossIt) {
  struct Case {
    const char* What;
    float Length, Height, Angle;
    core::ToolingBlock First, Second;
    bool Grew;
    float NewLength, NewHeight;
  };
  // A cleared block stands for having no second tool.
  core::ToolingBlock none;
  core::ClearToolingBlock(none);
  // Sizes grow and never shrink, and the tools apply in turn. In the two-tool row, 5 by 5 becomes
  // 8 by 6 with the first; the second, 12 by 4 at 90, lies across, so the height becomes 12 and
  // the length stays 8. For "angle + 270", 300 - 30 = 270 also counts as across. A negative length
  // grows away from zero, from -10 to -12.
  const Case cases[] = {
      {"along", 10, 5, 0, Tool("D", 12, 6), none, true, 12, 6},
      {"across", 10, 5, 0, Tool("D", 12, 6, 90), none, true, 10, 12},
      {"angle + 270", 10, 5, 30, Tool("D", 12, 6, 300), none, true, 10, 12},
      {"exactly as large", 12, 6, 0, Tool("D", 12, 6), none, false, 12, 6},
      {"keeps the sign", -10, 5, 0, Tool("B", 12, 12), none, true, -12, 12},
      {"askew", 10, 5, 0, Tool("D", 12, 6, 45), none, false, 10, 5},
      {"a rad-rect tool is not fitted", 10, 5, 0, Tool("E", 12, 6), none, false, 10, 5},
      {"the second tool after the first", 5, 5, 0, Tool("D", 8, 6), Tool("D", 12, 4, 90), true, 8, 12},
      {"12.3 degrees as held", 10, 5, 12.3f, Tool("D", 12, 6, 12.3f), none, true, 12, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    core::EntityRecord e = Shape(156, c.Length, c.Height, 0, 0, c.Angle, -1);
    e.Tool = c.First;
    // The second tool travels in the Pierce block of the same entity.
    e.Pierce = c.Second;
    // The result is true only if a size really changed; a tool exactly as large gives false.
    EXPECT_EQ(WidenRectangleToTools(e), c.Grew);
    EXPECT_FLOAT_EQ(e.Params[1], c.NewLength);
    EXPECT_FLOAT_EQ(e.Params[2], c.NewHeight);
  }
}

TEST(ShapeRules, ARectanglesToolsMustLieAlongOneOfItsDirections) {
  core::ToolingBlock none;
  core::ClearToolingBlock(none);
  // A square tool still has a direction: at 0 it is askew to a rectangle at 30, while at 120 it is
  // a quarter turn away and passes.
  EXPECT_FALSE(RectangleToolsFollow(Tool("B", 10, 10, 0), none, 30));
  EXPECT_TRUE(RectangleToolsFollow(Tool("B", 10, 10, 120), none, 30));
  // The round tool's angle of 7 is ignored, and 300 - 30 = 270 puts the second tool across.
  EXPECT_TRUE(RectangleToolsFollow(Tool("A", 10, 0, 7), Tool("D", 10, 5, 300), 30));
  // Both tools must follow: here the second is askew, in the next line the first.
  EXPECT_FALSE(RectangleToolsFollow(Tool("D", 10, 5, 30), Tool("D", 10, 5, 0), 30));
  EXPECT_FALSE(RectangleToolsFollow(Tool("D", 10, 5, 0), Tool("D", 10, 5, 30), 30));
  // The tool angle is a float and the last argument a double literal, so the two 12.3 values
  // differ slightly in their last digits yet must count as the same angle.
  EXPECT_TRUE(RectangleToolsFollow(Tool("D", 10, 5, 12.3f), none, 12.3));
}
