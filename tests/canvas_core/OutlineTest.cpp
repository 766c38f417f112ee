// Tool outlines of every letter against the corner points, centres and arc
// angles worked out for the punch shapes.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "canvas_core/Outline.h"
#include "core/EntityRecord.h"
#include "core/Settings.h"
#include "workfiles/SessionState.h"

using core::EntityRecord;
using core::ToolingBlock;

namespace {

// An expected element with values counted from 0: x1, y1, x2, y2 for 'L', and centre x, centre y,
// radius, start and end angle for 'A'. The fifth value of a line is never compared.
struct Seg {
  char kind;
  double v[5];
};

struct OutlineCase {
  const char* name;
  char letter;
  // These go to Sizes[1] to Sizes[4], and their meaning depends on the letter. The fourth is the
  // corner radius for C and E, while K uses the third as its key width.
  float s1, s2, s3, s4;
  double angle;
  // Code 0 mirrors the arc angles and code 1 leaves them as they are; dxf switches the mirroring
  // off.
  int quadrant;
  bool dxf;
  std::vector<Seg> expected;  // then "*" right after
};

// Fills the tool block alone. The angle is not part of the record here, because the builders take
// it as an argument.
EntityRecord ToolRecord(char letter, float s1, float s2, float s3, float s4) {
  EntityRecord e;
  e.Tool.Tooled = -1;
  e.Tool.Letter = std::string(1, letter);
  e.Tool.Sizes[1] = s1;
  e.Tool.Sizes[2] = s2;
  e.Tool.Sizes[3] = s3;
  e.Tool.Sizes[4] = s4;
  return e;
}

class OutlineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSettings();
    ClearSessionState();
  }
  void TearDown() override {
    ResetSettings();
    ClearSessionState();
  }
  // Sets both values on every call, so a case cannot inherit the mirroring or the DXF flag of the
  // one before. With code 0 an arc from 270 to 0 is held as 360 to 90, each angle taken from 360
  // and the ends swapped.
  void Use(int quadrant, bool dxf) {
    Machine.Quadrant = static_cast<std::int16_t>(quadrant);
    View.DxfExportActive = dxf ? -1 : 0;
  }
};

// Values given to four decimals, with room for the float they are held in.
constexpr double kTolerance = 1e-4;

void ExpectOutline(const ToolOutline& outline, const std::vector<Seg>& expected, const std::string& name) {
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const OutlineSegment& s = outline.Segments[static_cast<int>(i) + 1];
    const Seg& e = expected[i];
    // A wrong kind ends the comparison, since the values of a line and an arc cannot be set
    // against each other.
    ASSERT_EQ(s.Kind, e.kind) << name << " element " << i + 1;
    const int values = e.kind == 'A' ? 5 : 4;
    for (int k = 0; k < values; ++k)
      EXPECT_NEAR(s.Values[k + 1], e.v[k], kTolerance) << name << " element " << i + 1 << " value " << k + 1;
  }
  // The end mark must follow directly. Without this check, elements left behind by a longer
  // outline would go unnoticed.
  EXPECT_EQ(outline.Segments[static_cast<int>(expected.size()) + 1].Kind, '*') << name;
  EXPECT_EQ(OutlineSegmentCount(outline), static_cast<int>(expected.size())) << name;
}

// Single-D, diameter 10 and height 8: the flat lies at y = 8 - 5 = 3, its half length is sqrt(25 -
// 9) = 4, and atan(3 / 4) = 36.8699 gives the arc's end, with 180 - 36.8699 = 143.1301 as its
// start. At height 3 the flat falls to y = -2, below the centre. At height 10 it shrinks to a
// point, yet the line is still written.
const std::vector<OutlineCase>& Cases() {
  // Obround 20 by 8: the straight sides reach 10 - 4 = 6 either way. Keyway 20, 24, 4: the centre
  // moves up to 24 / 2 - 10 = 2, and the key's walls meet the circle at 2 - sqrt(100 - 4) =
  // -7.798. A negative key width gives the round end. Louvre 30 by 6: the bottom edge measures 30
  // - 12 = 18, so it runs from -9 to 9; at width 12.05 only 0.05 would remain and the edge is left
  // out.
  static const std::vector<OutlineCase> cases = {
      {"round", 'A', 10, 0, 0, 0, 37, 0, false, {{'A', {0, 0, 5, 0, 360}}}},
      {"square", 'B', 10, 0, 0, 0, 0, 1, false,
       {{'L', {5, 5, -5, 5}}, {'L', {-5, 5, -5, -5}}, {'L', {-5, -5, 5, -5}}, {'L', {5, -5, 5, 5}}}},
      {"rad-square", 'C', 10, 0, 0, 2, 0, 1, false,
       {{'L', {-3, -5, 3, -5}}, {'A', {3, -3, 2, 270, 0}}, {'L', {5, -3, 5, 3}}, {'A', {3, 3, 2, 0, 90}},
        {'L', {3, 5, -3, 5}}, {'A', {-3, 3, 2, 90, 180}}, {'L', {-5, 3, -5, -3}}, {'A', {-3, -3, 2, 180, 270}}}},
      {"rad-square mirrored", 'C', 10, 0, 0, 2, 0, 0, false,
       {{'L', {-3, -5, 3, -5}}, {'A', {3, -3, 2, 360, 90}}, {'L', {5, -3, 5, 3}}, {'A', {3, 3, 2, 270, 360}},
        {'L', {3, 5, -3, 5}}, {'A', {-3, 3, 2, 180, 270}}, {'L', {-5, 3, -5, -3}}, {'A', {-3, -3, 2, 90, 180}}}},
      {"rad-square mirrored arcs stay true in DXF", 'C', 10, 0, 0, 2, 0, 0, true,
       {{'L', {-3, -5, 3, -5}}, {'A', {3, -3, 2, 270, 0}}, {'L', {5, -3, 5, 3}}, {'A', {3, 3, 2, 0, 90}},
        {'L', {3, 5, -3, 5}}, {'A', {-3, 3, 2, 90, 180}}, {'L', {-5, 3, -5, -3}}, {'A', {-3, -3, 2, 180, 270}}}},
      {"rad-square turned 90", 'C', 10, 0, 0, 2, 90, 1, false,
       {{'L', {5, -3, 5, 3}}, {'A', {3, 3, 2, 0, 90}}, {'L', {3, 5, -3, 5}}, {'A', {-3, 3, 2, 90, 180}},
        {'L', {-5, 3, -5, -3}}, {'A', {-3, -3, 2, 180, 270}}, {'L', {-3, -5, 3, -5}}, {'A', {3, -3, 2, 270, 0}}}},
      {"rad-square with no corner radius", 'C', 10, 0, 0, 0, 0, 1, false,
       {{'L', {-5, -5, 5, -5}}, {'A', {5, -5, 0, 270, 0}}, {'L', {5, -5, 5, 5}}, {'A', {5, 5, 0, 0, 90}},
        {'L', {5, 5, -5, 5}}, {'A', {-5, 5, 0, 90, 180}}, {'L', {-5, 5, -5, -5}}, {'A', {-5, -5, 0, 180, 270}}}},
      {"rectangle", 'D', 10, 4, 0, 0, 0, 1, false,
       {{'L', {5, 2, -5, 2}}, {'L', {-5, 2, -5, -2}}, {'L', {-5, -2, 5, -2}}, {'L', {5, -2, 5, 2}}}},
      {"rectangle turned 90", 'D', 10, 4, 0, 0, 90, 1, false,
       {{'L', {-2, 5, -2, -5}}, {'L', {-2, -5, 2, -5}}, {'L', {2, -5, 2, 5}}, {'L', {2, 5, -2, 5}}}},
      {"rad-rect", 'E', 20, 10, 0, 2, 0, 1, false,
       {{'L', {-8, -5, 8, -5}}, {'A', {8, -3, 2, 270, 0}}, {'L', {10, -3, 10, 3}}, {'A', {8, 3, 2, 0, 90}},
        {'L', {8, 5, -8, 5}}, {'A', {-8, 3, 2, 90, 180}}, {'L', {-10, 3, -10, -3}}, {'A', {-8, -3, 2, 180, 270}}}},
      {"obround", 'F', 20, 8, 0, 0, 0, 1, false,
       {{'L', {-6, -4, 6, -4}}, {'A', {6, 0, 4, 270, 90}}, {'L', {6, 4, -6, 4}}, {'A', {-6, 0, 4, 90, 270}}}},
      {"obround turned 45", 'F', 20, 8, 0, 0, 45, 1, false,
       {{'L', {-1.414214, -7.071068, 7.071068, 1.414214}}, {'A', {4.242641, 4.242641, 4, 315, 135}},
        {'L', {1.414214, 7.071068, -7.071068, -1.414214}}, {'A', {-4.242641, -4.242641, 4, 135, 315}}}},
      {"obround turned 45 mirrored", 'F', 20, 8, 0, 0, 45, 0, false,
       {{'L', {-1.414214, -7.071068, 7.071068, 1.414214}}, {'A', {4.242641, 4.242641, 4, 225, 45}},
        {'L', {1.414214, 7.071068, -7.071068, -1.414214}}, {'A', {-4.242641, -4.242641, 4, 45, 225}}}},
      {"single-D", 'G', 10, 8, 0, 0, 0, 1, false, {{'L', {4, 3, -4, 3}}, {'A', {0, 0, 5, 143.1301, 36.8699}}}},
      {"single-D half disc", 'G', 10, 5, 0, 0, 0, 1, false, {{'L', {5, 0, -5, 0}}, {'A', {0, 0, 5, 180, 0}}}},
      {"single-D full circle", 'G', 10, 10, 0, 0, 0, 1, false, {{'L', {0, 5, 0, 5}}, {'A', {0, 0, 5, 90, 90}}}},
      {"single-D small cap", 'G', 10, 3, 0, 0, 0, 1, false,
       {{'L', {4.5826, -2, -4.5826, -2}}, {'A', {0, 0, 5, 203.5782, 336.4218}}}},
      {"single-D turned 30 mirrored", 'G', 10, 8, 0, 0, 30, 0, false,
       {{'L', {1.9641, 4.5981, -4.9641, 0.5981}}, {'A', {0, 0, 5, 293.1301, 186.8699}}}},
      {"double-D", 'H', 10, 6, 0, 0, 0, 1, false,
       {{'L', {-4, -3, 4, -3}}, {'A', {0, 0, 5, 323.1301, 36.8699}}, {'L', {4, 3, -4, 3}},
        {'A', {0, 0, 5, 143.1301, 216.8699}}}},
      {"double-D flats as points", 'H', 10, 10, 0, 0, 0, 1, false,
       {{'L', {0, -5, 0, -5}}, {'A', {0, 0, 5, 270, 90}}, {'L', {0, 5, 0, 5}}, {'A', {0, 0, 5, 90, 270}}}},
      {"cannon-D", 'I', 20, 10, 0, 0, 0, 1, false,
       {{'L', {-9, 5, 9, 5}}, {'A', {9, 4, 1, 330, 90}}, {'L', {9.8, 3.4, 8.4244, -4.5}},
        {'A', {7.4744, -4, 1, 270, 330}}, {'L', {7.4744, -5, -7.4744, -5}}, {'A', {-7.4744, -4, 1, 210, 270}},
        {'L', {-8.4244, -4.5, -9.8, 3.4}}, {'A', {-9, 4, 1, 90, 210}}}},
      {"hexagon", 'J', 10, 12, 0, 0, 0, 1, false,
       {{'L', {-3, -5, 3, -5}}, {'L', {3, -5, 6, 0}}, {'L', {6, 0, 3, 5}}, {'L', {3, 5, -3, 5}},
        {'L', {-3, 5, -6, 0}}, {'L', {-6, 0, -3, -5}}}},
      {"keyway flat end", 'K', 20, 24, 4, 0, 0, 1, false,
       {{'A', {0, 2, 10, 281.537, 258.463}}, {'L', {-2, -7.798, -2, -11.998}}, {'L', {-2, -11.998, 2, -11.998}},
        {'L', {2, -11.998, 2, -7.798}}}},
      {"keyway round end", 'K', 20, 24, -4, 0, 0, 1, false,
       {{'A', {0, 2, 10, 281.537, 258.463}}, {'L', {-2, -7.798, -2, -9.998}}, {'A', {0, -9.998, 2, 180, 0}},
        {'L', {2, -9.998, 2, -7.798}}}},
      {"keyway without key depth", 'K', 20, 19.8f, 4, 0, 0, 1, false,
       {{'A', {0, -0.1, 10, 281.537, 258.463}}, {'L', {-2, -9.898, 2, -9.898}}}},
      {"keyway without key width", 'K', 20, 24, 0, 0, 0, 1, false,
       {{'A', {0, 2, 10, 270, 270}}, {'L', {0, -8, 0, -12}}, {'L', {0, -12, 0, -12}}, {'L', {0, -12, 0, -8}}}},
      {"louvre", 'L', 30, 6, 0, 0, 0, 1, false,
       {{'A', {9, 3, 6, 270, 0}}, {'L', {15, 3, -15, 3}}, {'A', {-9, 3, 6, 180, 270}}, {'L', {-9, -3, 9, -3}}}},
      {"louvre without bottom edge", 'L', 12.05f, 6, 0, 0, 0, 1, false,
       {{'A', {0.025, 3, 6, 270, 0}}, {'L', {6.025, 3, -6.025, 3}}, {'A', {-0.025, 3, 6, 180, 270}}}},
      {"cruciform short sides", 'M', 14.1f, 14.1f, 10, 2, 0, 1, false,
       {{'L', {5, -7.05, -5, -7.05}}, {'A', {-7, -7, 2, 0, 90}}, {'L', {-7.05, -5, -7.05, 5}},
        {'A', {-7, 7, 2, 270, 0}}, {'L', {-5, 7.05, 5, 7.05}}, {'A', {7, 7, 2, 180, 270}},
        {'L', {7.05, 5, 7.05, -5}}, {'A', {7, -7, 2, 90, 180}}}},
  };
  return cases;
}

TEST_F(OutlineTest, EveryLetterGivesItsLayout) {
  for (const OutlineCase& c : Cases()) {
    // Has to come before the build, which reads the quadrant and the DXF flag from the global
    // settings.
    Use(c.quadrant, c.dxf);
    // A new outline for each case, so that nothing from the previous letter can pass for a result.
    ToolOutline outline;
    const EntityRecord e = ToolRecord(c.letter, c.s1, c.s2, c.s3, c.s4);
    EXPECT_TRUE(BuildToolOutline(e, c.angle, outline)) << c.name;
    ExpectOutline(outline, c.expected, c.name);
  }
}

TEST_F(OutlineTest, SquareCornersTurnThroughTheirPolarAngles) {
  Use(1, false);
  ToolOutline outline;
  ASSERT_TRUE(BuildSquareOutline(ToolRecord('B', 10, 0, 0, 0), 30, outline));
  // The corners of an upright square lie at 45, 135, 225 and 315 degrees, and the turn adds 30 to
  // each. Their distance from the centre stays 5 * sqrt(2) = 7.071068.
  const double angles[4] = {75, 165, 255, 345};
  for (int k = 0; k < 4; ++k) {
    const OutlineSegment& s = outline.Segments[k + 1];
    ASSERT_EQ(s.Kind, 'L');
    EXPECT_NEAR(std::hypot(s.Values[1], s.Values[2]), 7.071068, 1e-5);
    double a = std::atan2(s.Values[2], s.Values[1]) * 180.0 / 3.14159265358979;
    // atan2 returns -180 to 180, so the corner at 255 comes out as -105 and needs a full turn
    // added.
    if (a < 0) a += 360;
    EXPECT_NEAR(a, angles[k], 1e-4);
  }
  // The last side returns to the first corner.
  EXPECT_FLOAT_EQ(outline.Segments[4].Values[3], outline.Segments[1].Values[1]);
  // The outline closes on itself: the fourth side ends where the first begins.
  EXPECT_FLOAT_EQ(outline.Segments[4].Values[4], outline.Segments[1].Values[2]);
  EXPECT_EQ(outline.Segments[5].Kind, '*');
}

TEST_F(OutlineTest, RadRectOfEqualSidesIsTheRadSquare) {
  Use(1, false);
  ToolOutline radRect, radSquare;
  ASSERT_TRUE(BuildRadRectOutline(ToolRecord('E', 12, 12, 0, 3), 20, radRect));
  ASSERT_TRUE(BuildRadSquareOutline(ToolRecord('C', 12, 0, 0, 3), 20, radSquare));
  // Eight elements and the end mark. The values are compared exactly, so both builders have to
  // reach them by the same arithmetic and not merely come close.
  for (int i = 1; i <= 9; ++i) {
    EXPECT_EQ(radRect.Segments[i].Kind, radSquare.Segments[i].Kind);
    EXPECT_EQ(radRect.Segments[i].Values, radSquare.Segments[i].Values);
  }
}

TEST_F(OutlineTest, CannonDTurnedOnAMirroredMachine) {
  Use(0, false);
  ToolOutline outline;
  ASSERT_TRUE(BuildCannonDOutline(ToolRecord('I', 20, 10, 0, 0), 30, outline));
  // Turned by 30, the first arc of the table, 330 to 90, becomes 0 to 120 and mirrored 240 to 360.
  // The second, 270 to 330, becomes 300 to 360 and mirrored 0 to 60, where the start is held as
  // 360. The exact form matters, because the test compares the numbers and not the directions.
  const double arcs[4][2] = {{240, 360}, {360, 60}, {60, 120}, {120, 240}};
  for (int k = 0; k < 4; ++k) {
    // Lines and arcs alternate, beginning with a line, so the arcs are elements 2, 4, 6 and 8.
    const OutlineSegment& s = outline.Segments[2 * k + 2];
    ASSERT_EQ(s.Kind, 'A');
    EXPECT_NEAR(s.Values[4], arcs[k][0], 1e-4);
    EXPECT_NEAR(s.Values[5], arcs[k][1], 1e-4);
  }
  EXPECT_EQ(outline.Segments[9].Kind, '*');
}

TEST_F(OutlineTest, HexagonTurnedQuarterTurn) {
  Use(1, false);
  ToolOutline outline;
  ASSERT_TRUE(BuildHexagonOutline(ToolRecord('J', 10, 11.547f, 0, 0), 90, outline));
  // Unturned, the first side runs from (-2.8868, -5) to (2.8868, -5), with 11.547 / 4 = 2.8868. A
  // quarter turn takes (x, y) to (-y, x), which puts the side at x = 5.
  EXPECT_NEAR(outline.Segments[1].Values[1], 5, 1e-4);
  EXPECT_NEAR(outline.Segments[1].Values[2], -2.8868, 1e-4);
  EXPECT_NEAR(outline.Segments[1].Values[3], 5, 1e-4);
  EXPECT_NEAR(outline.Segments[1].Values[4], 2.8868, 1e-4);
  EXPECT_EQ(outline.Segments[7].Kind, '*');
}

TEST_F(OutlineTest, CruciformWithLongSides) {
  Use(1, false);
  ToolOutline outline;
  // The arms are 10 wide, so their sides lie at 5. The inner corners of radius 2 have their
  // centres at 5 + 2 = 7, and the arms end at 30 / 2 = 15. Each arm gives two sides and an end,
  // twelve lines in all, and the four corner arcs bring the outline to 16 elements.
  ASSERT_TRUE(BuildCruciformOutline(ToolRecord('M', 30, 30, 10, 2), 0, outline));
  ExpectOutline(outline,
                {{'L', {5, -7, 5, -15}}, {'L', {5, -15, -5, -15}}, {'L', {-5, -15, -5, -7}},
                 {'A', {-7, -7, 2, 0, 90}}, {'L', {-7, -5, -15, -5}}, {'L', {-15, -5, -15, 5}},
                 {'L', {-15, 5, -7, 5}}, {'A', {-7, 7, 2, 270, 0}}, {'L', {-5, 7, -5, 15}},
                 {'L', {-5, 15, 5, 15}}, {'L', {5, 15, 5, 7}}, {'A', {7, 7, 2, 180, 270}},
                 {'L', {7, 5, 15, 5}}, {'L', {15, 5, 15, -5}}, {'L', {15, -5, 7, -5}},
                 {'A', {7, -7, 2, 90, 180}}},
                "cruciform");
}

// Where a segment starts and ends (arcs unmirrored: quadrant code 1).
void Ends(const OutlineSegment& s, double& x1, double& y1, double& x2, double& y2) {
  if (s.Kind == 'L') {
    x1 = s.Values[1], y1 = s.Values[2], x2 = s.Values[3], y2 = s.Values[4];
    return;
  }
  // Turns degrees into radians for the arc's two ends. The arc around (-7, -7) with radius 2 from
  // 0 to 90 yields (-5, -7) and (-7, -5), the points where the neighbouring lines stop and go on.
  const double k = 3.14159265358979 / 180.0;
  x1 = s.Values[1] + s.Values[3] * std::cos(s.Values[4] * k);
  y1 = s.Values[2] + s.Values[3] * std::sin(s.Values[4] * k);
  x2 = s.Values[1] + s.Values[3] * std::cos(s.Values[5] * k);
  y2 = s.Values[2] + s.Values[3] * std::sin(s.Values[5] * k);
}

TEST_F(OutlineTest, CruciformClosesWhenItsTwoLengthsDiffer) {
  Use(1, false);
  // Side pieces of 0.1 or less are left out, which leaves gaps that short.
  struct Sizes {
    // The arms along X have the length s1 and those along Y have s2. With 14.1 an arm reaches
    // 7.05, only 0.05 past the corner centre at 7, so its two side pieces are dropped. Two such
    // arms lose four pieces, 16 - 4 = 12, and the permitted gap grows from 1e-5 to 0.1.
    float s1, s2;
    int segments;
    double gap;
  } rows[] = {{30, 40, 16, 1e-5}, {40, 30, 16, 1e-5}, {30, 14.1f, 12, 0.1}, {14.1f, 30, 12, 0.1}};
  for (const Sizes& row : rows) {
    ToolOutline outline;
    ASSERT_TRUE(BuildCruciformOutline(ToolRecord('M', row.s1, row.s2, 10, 2), 0, outline));
    const int n = OutlineSegmentCount(outline);
    ASSERT_EQ(n, row.segments) << row.s1 << " x " << row.s2;
    // Start values far outside any of the sizes used, so the first segment already replaces them.
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (int i = 1; i <= n; ++i) {
      double ax1, ay1, ax2, ay2, bx1, by1, bx2, by2;
      Ends(outline.Segments[i], ax1, ay1, ax2, ay2);
      // Wraps around to compare the last element with the first: for n = 16, element 16 gives 16 %
      // 16 + 1 = 1.
      Ends(outline.Segments[i % n + 1], bx1, by1, bx2, by2);
      EXPECT_NEAR(ax2, bx1, row.gap) << row.s1 << " x " << row.s2 << " after element " << i;
      EXPECT_NEAR(ay2, by1, row.gap) << row.s1 << " x " << row.s2 << " after element " << i;
      // The end points are enough to find the extent, because the outermost edges are straight
      // lines and the corner arcs lie further in.
      minX = std::min({minX, ax1, ax2});
      maxX = std::max({maxX, ax1, ax2});
      minY = std::min({minY, ay1, ay2});
      maxY = std::max({maxY, ay1, ay2});
    }
    EXPECT_NEAR(maxX - minX, row.s1, 1e-5);  // each arm reaches its own length
    EXPECT_NEAR(maxY - minY, row.s2, 1e-5);
  }
}

TEST_F(OutlineTest, SizesWithoutAnOutlineWriteNothing) {
  Use(1, false);
  struct Row {
    char letter;
    // Each row asks for a shape the circle cannot hold. G 10 by 11 would put its flat at 11 - 5 =
    // 6, outside radius 5, and a height of -1 puts it at -6. For H the flats would lie 6 from the
    // centre. For K a key 6 wide does not fit into a circle of diameter 4.
    float s1, s2, s3;
  } rows[] = {{'G', 10, 11, 0}, {'G', 10, -1, 0}, {'H', 10, 12, 0}, {'H', 10, -12, 0}, {'K', 4, 10, 6}};
  for (const Row& row : rows) {
    ToolOutline outline;
    outline.Segments[1].Kind = 'L';
    // A value none of these shapes would produce, to show that a refused size leaves the outline
    // untouched.
    outline.Segments[1].Values[1] = 77;
    const EntityRecord e = ToolRecord(row.letter, row.s1, row.s2, row.s3, 0);
    // Starts as true, so a row whose letter has no case below fails the test instead of passing
    // unnoticed.
    bool built = true;
    // Calls the builders directly, because BuildToolOutline would replace the untouched outline
    // with the plus sign.
    switch (row.letter) {
      case 'G': built = BuildSingleDOutline(e, 0, outline); break;
      case 'H': built = BuildDoubleDOutline(e, 0, outline); break;
      case 'K': built = BuildKeywayOutline(e, 0, outline); break;
    }
    EXPECT_FALSE(built) << row.letter;
    EXPECT_EQ(outline.Segments[1].Kind, 'L') << row.letter;
    EXPECT_EQ(outline.Segments[1].Values[1], 77) << row.letter;
  }
}

TEST_F(OutlineTest, AHitWithoutAnOutlineGetsThePlusSignNotTheLastTool) {
  Use(0, false);
  ToolOutline outline;
  ASSERT_TRUE(BuildToolOutline(ToolRecord('I', 20, 10, 0, 0), 30, outline));
  // Neither the angle of 30 nor the mirrored quadrant changes the plus sign; its strokes stay
  // level and upright.
  const std::vector<Seg> plus = {{'L', {-2.5, 0, 2.5, 0}}, {'L', {0, -2.5, 0, 2.5}}};
  // G is a known letter and fails through its sizes, a height of 11 on a diameter of 10. The
  // others get no outline from their letter.
  for (const char letter : {'G', 'P', 'U', 'X', 'Y', ' '}) {
    // Fills the outline again before each letter, so that every round starts with another tool's
    // longer outline that must not show through.
    ASSERT_TRUE(BuildToolOutline(ToolRecord('I', 20, 10, 0, 0), 30, outline));
    EXPECT_FALSE(BuildToolOutline(ToolRecord(letter, 10, 11, 0, 0), 30, outline)) << letter;
    ExpectOutline(outline, plus, std::string("plus sign for ") + letter);
  }
}

TEST_F(OutlineTest, ElementsBehindTheEndMarkAreLeftAlone) {
  Use(1, false);
  ToolOutline outline;
  ASSERT_TRUE(BuildCruciformOutline(ToolRecord('M', 30, 30, 10, 2), 0, outline));
  ASSERT_TRUE(BuildRadSquareOutline(ToolRecord('C', 10, 0, 0, 2), 0, outline));
  // The cruciform filled 16 elements and the rad-square overwrites the first nine, eight of its
  // own and the end mark. A reader therefore has to stop at the first end mark, as
  // OutlineSegmentCount does.
  EXPECT_EQ(outline.Segments[9].Kind, '*');
  EXPECT_EQ(OutlineSegmentCount(outline), 8);
  EXPECT_EQ(outline.Segments[10].Kind, 'L');  // the cruciform's, never read
}

TEST_F(OutlineTest, OutlineAngleAddsToolAndIndexAngles) {
  ToolingBlock tool;
  tool.ToolAngle = 270;
  tool.IndexAngle = 135;
  // The sum is brought back into one turn from either side: 270 + 135 = 405 becomes 45, and 0 - 90
  // = -90 becomes 270.
  EXPECT_DOUBLE_EQ(OutlineAngle(tool), 45);
  tool.ToolAngle = 0;
  tool.IndexAngle = -90;
  EXPECT_DOUBLE_EQ(OutlineAngle(tool), 270);
}

}  // namespace
