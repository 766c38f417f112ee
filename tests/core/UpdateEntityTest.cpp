/*
 * Runs UpdateEntity on records built by hand and checks what it changes in place: the pierce
 * block, the index angles, the orientation of circular tools, the derived points and extents, and
 * the hit count. A case fills the stored fields, makes the call and reads the same record again.
 * ConvertArcSide is checked on its own, as it depends on the shared Machine.Quadrant. The last
 * cases feed in infinities, NaN and extreme counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CoreTestSupport.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"

using namespace core;
using namespace coretest;

namespace {

// Gives the block values that differ from an empty one, so a cleared block and a kept one cannot
// be confused. Its index angle of 30 is already in range, so with letter "B" an update has nothing
// to correct.
ToolingBlock FilledBlock(const char* letter) {
  ToolingBlock b;
  b.Tooled = -1;
  b.Letter = letter;
  b.Description = "PIERCE 3";
  b.Sizes[1] = 3;
  b.StationNumber = 4;
  b.StationType = 10;
  b.ToolAngle = 45;
  b.IndexAngle = 30;
  b.SettingsNumber = 2;
  return b;
}

}  // namespace

// A line profile keeps its pierce block for tool letter "P" or "U", in upper case. A rectangle
// keeps it with "B" and with a blank letter, while a punch and a header lose it. A lost block goes
// back to the default, whose letter is a blank.
TEST(UpdateEntity, PierceBlockSurvivesOnlyWhereItBelongs) {
  struct Case { std::int16_t type; const char* toolLetter; bool kept; };
  const Case cases[] = {
      {TypeLineProfile, "B", false}, {TypeLineProfile, "P", true}, {TypeLineProfile, "U", true},
      {TypeRectangle, "B", true},    {TypeRectangle, " ", true},   {TypePunch, "A", false},
      {TypeLineProfile, "p", false}, {TypeLineProfile, "u", false}, {TypeHeader, "B", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.toolLetter);
    EntityRecord r = Record(c.type);
    SetTool(r, c.toolLetter, 10, 0, 1);
    r.Pierce = FilledBlock("B");
    UpdateEntity(r);
    if (c.kept) {
      EXPECT_EQ(r.Pierce, FilledBlock("B"));
    } else {
      EXPECT_EQ(r.Pierce, ToolingBlock{});
      EXPECT_TRUE(r.Pierce.Letter == " ");
    }
  }
}

TEST(UpdateEntity, IndexAnglesAreNormalised) {
  struct Case { float in, out; };
  // The last row guards the rounding: -0.00001 + 360 is nearer to 360 than to the float below it,
  // so the sum becomes exactly 360 and still has to end as 0.
  const Case cases[] = {{-90, 270}, {720, 0}, {359.5f, 359.5f}, {360, 0}, {-0.00001f, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EntityRecord r = Record(TypeRectangle);
    SetTool(r, "B", 10);
    r.Tool.ToolAngle = -45;  // not normalised
    r.Tool.IndexAngle = c.in;
    r.Pierce = FilledBlock("B");
    r.Pierce.IndexAngle = c.in;
    UpdateEntity(r);
    EXPECT_EQ(r.Tool.IndexAngle, c.out);
    EXPECT_EQ(r.Pierce.IndexAngle, c.out);
    EXPECT_EQ(r.Tool.ToolAngle, -45);
    EXPECT_LT(r.Tool.IndexAngle, 360);
  }
}

TEST(UpdateEntity, CircularToolsHaveNoOrientation) {
  EntityRecord r = Record(TypeRectangle);
  SetTool(r, "A", 10);
  r.Tool.ToolAngle = 45;
  r.Tool.IndexAngle = 30;
  r.Pierce = FilledBlock("A");
  UpdateEntity(r);
  EXPECT_EQ(r.Tool.ToolAngle, 0);
  EXPECT_EQ(r.Tool.IndexAngle, 0);
  EXPECT_EQ(r.Pierce.ToolAngle, 0);
  EXPECT_EQ(r.Pierce.IndexAngle, 0);

  EntityRecord lower = Record(TypeRectangle);
  SetTool(lower, "a", 10);
  lower.Tool.ToolAngle = 45;
  UpdateEntity(lower);
  EXPECT_EQ(lower.Tool.ToolAngle, 45);  // a lower-case "a" does not count
}

// Points, parameters and extents must come through untouched for these types, 999 among them. The
// expected record is the input with its index angle of -90 turned into 270.
TEST(UpdateEntity, OtherTypesGetOnlyTheToolingRules) {
  for (std::int16_t type : {std::int16_t{0}, TypeHeader, std::int16_t{999}}) {
    SCOPED_TRACE(type);
    EntityRecord r = Record(type);
    r.Points[1] = {1, 2};
    r.Points[4] = {5, 6};
    r.Params[1] = 7;
    r.Extents[2] = {9, 9};
    SetTool(r, "B", 10);
    r.Tool.IndexAngle = -90;
    EntityRecord want = r;
    want.Tool.IndexAngle = 270;
    UpdateEntity(r);
    EXPECT_EQ(r, want);
  }
}

// The punch takes Points[1] from Points[4], and its tool box reaches 5 to either side of (100,
// 50).
TEST(UpdateEntity, DispatchesToTheFamily) {
  EntityRecord r = Record(TypePunch);
  r.Points[4] = {100, 50};
  UpdateEntity(r);
  ExpectPoint(r.Points[1], 100, 50);
  ExpectBox(r.ToolExtents, 95, 45, 105, 55);
}

// A negative sweep turns the side over, and so does a quadrant other than 1, so -1 with -90 in
// quadrant 1 gives 1. A sweep of 0 counts as positive, and a side other than 1 or -1 gives 0.
TEST(ConvertArcSide, Table) {
  struct Case { std::int16_t side; double sweep; std::int16_t quadrant; std::int16_t out; };
  const Case cases[] = {
      {1, 90, 1, 1},   {1, 90, 2, -1},  {1, -90, 1, -1}, {1, -90, 2, 1},
      {1, 0, 1, 1},    {1, 0, 2, -1},   {-1, 90, 1, -1}, {-1, -90, 1, 1},
      {-1, 90, 0, 1},  {0, 90, 1, 0},   {2, 90, 1, 0},   {-2, -90, 2, 0},
  };
  const std::int16_t saved = Machine.Quadrant;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.side) + " " + std::to_string(c.sweep) + " q" +
                 std::to_string(c.quadrant));
    Machine.Quadrant = c.quadrant;
    EXPECT_EQ(ConvertArcSide(c.side, c.sweep), c.out);
    // Turning a side over twice must give the side back.
    EXPECT_EQ(ConvertArcSide(ConvertArcSide(c.side, c.sweep), c.sweep),
              (c.side == 1 || c.side == -1) ? c.side : 0);
  }
  // Machine is shared with other tests, so the quadrant is put back.
  Machine.Quadrant = saved;
}

TEST(UpdateEntity, CorruptRecordsNeverHangOrOverflowCounts) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float values[] = {0, -1, 1e30f, -1e30f, inf, -inf, nan};
  const std::int16_t counts[] = {0, 1, -32768, 32767};
  for (std::int16_t type : {TypePunch, TypeGridPattern, TypeSingleD, TypeDoubleD, TypeObround,
                            TypeRadRect}) {
    for (float v : values) {
      for (std::int16_t n : counts) {
        SCOPED_TRACE(std::to_string(type) + " " + std::to_string(v) + " " + std::to_string(n));
        EntityRecord r = Record(type);
        for (int k = 1; k <= 20; ++k) r.Params[k] = v;
        r.Points[1] = {v, v};
        r.Points[4] = {v, -v};
        r.IntParams[1] = n;
        r.IntParams[2] = n;
        SetTool(r, type == TypeObround ? "F" : "A", v, v);
        r.Tool.IndexAngle = v;
        UpdateEntity(r);
        if (type == TypeObround && std::isfinite(v)) {
          EXPECT_GE(r.IntParams[1], 1);
        }
        // Written as a negated comparison because NaN, which may stay NaN, would fail a plain
        // "less than".
        EXPECT_FALSE(r.Tool.IndexAngle >= 360);
      }
    }
  }
}

// A length of 1e9 at an advance of some 10 units needs about 1e8 hits. The count stops at 32767
// rather than wrapping in its 16-bit field.
TEST(UpdateEntity, ObroundHitCountStaysWithinSixteenBits) {
  EntityRecord r = Record(TypeObround);
  r.Params[1] = 1e9f;  // a slot far longer than any punch advance allows
  r.Params[2] = 10;
  SetTool(r, "F", 10.5f, 10);
  UpdateEntity(r);
  EXPECT_EQ(r.IntParams[1], 32767);
}
