/*
 * Checks how tool angles are mirrored, reduced, listed and turned along with an entity, and how
 * tools taken off by a command are counted and reported. The mirror, line direction and rotation
 * tests work on values or loose records, while the reducing and listing tests put records in the
 * main session or the tooling work file and read the result back. Record 1 in both is the header,
 * so the first entity added is record 2, and the tests index by that. Rotation on a fixed station
 * looks the new angle up in the tool library, so those tests write the library files first.
 */
#include "tooling/ToolAngles.h"

#include "ToolingFixture.h"
#include "workfiles/WorkFiles.h"
#include "canvas_core/RecordHelpers.h"

namespace toolingtest {
namespace {

using canvastest::Punch;

TEST(MirrorToolAngle, EachAxis) {
  // Axis 1 gives 360 less the angle and axis 2 gives 180 less the angle, brought back into 0 to
  // below 360: 270 on axis 2 is -90, hence 270. The result is also rounded: 30.0004 on axis 1
  // would be 329.9996 and must come out as exactly 330.
  struct Row {
    double angle;
    std::int16_t axis;
    double expected;
  } rows[] = {{30, 1, 330}, {30, 2, 150}, {0, 1, 0}, {0, 2, 180}, {270, 2, 270},
              {90, 1, 270}, {180, 2, 0},  {30.0004, 1, 330}, {45, 3, 45}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.angle) + " axis " + std::to_string(r.axis));
    EXPECT_DOUBLE_EQ(MirrorToolAngle(r.angle, r.axis), r.expected);
  }
}

// For the tests that need a session, work files or a tool library; the tests above run on plain
// values.
class ToolAngles : public ToolingFixture {};

// The tools a command took off: an entity that lost both its tools counts
// once, each tool by name in the order met with its count; a tool kept, or
// a block that held none, is not counted.
TEST(RemovedTools, CountsEntitiesOnceAndEachToolByName) {
  core::EntityRecord both = Punch(0, 0);
  both.Tool = Tool("D", "Rect 30x10", 30, 10, 2);
  both.Pierce = Tool("A", "Round 5", 5, 0, 1);
  core::EntityRecord one = Punch(0, 0);
  one.Tool = Tool("D", "Rect 30x10", 30, 10, 2);
  core::EntityRecord untooled = Punch(0, 0);

  RemovedTools removed;
  EXPECT_TRUE(removed.Empty());
  // Count compares an entity before and after the command, so the stripped state is made on a copy
  // and the original keeps its tools.
  core::EntityRecord after = both;
  core::ClearToolingBlock(after.Tool);
  core::ClearToolingBlock(after.Pierce);
  removed.Count(both, after);
  removed.Count(one, one);  // kept
  removed.Count(untooled, untooled);
  after = one;
  core::ClearToolingBlock(after.Tool);
  removed.Count(one, after);
  EXPECT_FALSE(removed.Empty());
  // Two entities lost tools, "both" and "one". D went once from each, which makes 2, and A once.
  // The order is that of first meeting: the Tool block of the first entity, then its Pierce block.
  EXPECT_EQ(removed.Message("Why :"), "Tooling Removed From 2 Entities !\n\nWhy :\nD Rect 30x10 (2)\nA Round 5 (1)");

  RemovedTools single;
  // One entity switches the heading to the singular.
  single.Count(one, after);
  EXPECT_EQ(single.Message("Why :"), "Tooling Removed From 1 Entity !\n\nWhy :\nD Rect 30x10 (1)");
}

TEST_F(ToolAngles, NormaliseIndexAnglesBySymmetryAndLeavesOthersUnwritten) {
  // The reduction depends on the letter: D and J drop by half turns (300 to 120, 200 to 20), M by
  // quarter turns (95 to 5), and A goes to 0 whatever it held.
  struct Row {
    const char* letter;
    float index;
    float expected;
  } rows[] = {{"B", 225, 45}, {"D", 300, 120}, {"A", 37, 0}, {"G", 400, 40}, {"M", 95, 5}, {"J", 200, 20}};
  for (const Row& r : rows) session.Add(Tooled(Punch(1, 1), Tool(r.letter, "T", 10, 5, 5, 20, 0, r.index)));
  // The pierce block here is a B tool at 225, the same as the first row, which would become 45 if
  // the "U" record were not passed over.
  core::EntityRecord associative = Tooled(Punch(1, 1), Tool("U", "Tooling", 0, 0, 3, 100));
  associative.Pierce = Tool("B", "T", 10, 5, 5, 20, 0, 225);
  const std::int32_t u = session.Add(associative);
  const std::int32_t fixed = session.Add(Tooled(Punch(1, 1), Tool("B", "T", 10, 5, 1, 10, 0, 225)));

  NormaliseIndexAngles();
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].letter);
    // Rows start at record 2, behind the header.
    EXPECT_FLOAT_EQ(session.Record(static_cast<std::int32_t>(i) + 2).Tool.IndexAngle, rows[i].expected);
  }
  EXPECT_FLOAT_EQ(session.Record(u).Pierce.IndexAngle, 225);
  // Station 1 of type 10 is not an auto-index station, so the same B tool at 225 stays as it was.
  EXPECT_FLOAT_EQ(session.Record(fixed).Tool.IndexAngle, 225);
}

// The tooling window's sort and reorder see its drawing's angles reduced
// the same way, its work file only.
TEST_F(ToolAngles, TheToolingDrawingsIndexAnglesAreReducedInItsOwnFile) {
  workfiles::OpenToolingWorkFile();
  // The header has to be record 1 and the counts have to say so before anything is appended, so
  // that the rows land from record 2 on.
  workfiles::WriteRecord(WorkFiles.ITool, 1, canvastest::Header(200, 200));
  ToolingSession.RecordCount = ToolingSession.StoredRecordCount = 1;
  struct Row {
    const char* letter;
    float index;
    float expected;
  } rows[] = {{"D", 270, 90}, {"J", 300, 120}, {"G", 400, 40}, {"M", 135, 45}, {"A", 77, 0}};
  for (const Row& r : rows) AppendToolingRecord(Tooled(Punch(1, 1), Tool(r.letter, "T", 10, 5, 5, 20, 0, r.index)));
  core::EntityRecord associative = Tooled(Punch(1, 1), Tool("U", "Tooling", 0, 0, 3, 100, 0, 270));
  associative.Pierce = Tool("D", "T", 10, 5, 5, 20, 0, 270);
  AppendToolingRecord(associative);
  // Read straight after the append, the count is the number of the record just written.
  const std::int32_t u = ToolingSession.RecordCount;
  // The same D tool at 270 in the main drawing; it would turn to 90 if the call reached beyond the
  // session it was given.
  const std::int32_t inMain = session.Add(Tooled(Punch(1, 1), Tool("D", "T", 10, 5, 5, 20, 0, 270)));

  NormaliseIndexAngles(ToolingSession);
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].letter);
    EXPECT_FLOAT_EQ(workfiles::ReadRecord(WorkFiles.ITool, static_cast<std::int32_t>(i) + 2).Tool.IndexAngle,
                    rows[i].expected);
  }
  // A "U" record is left as it is, its pierce block too.
  EXPECT_FLOAT_EQ(workfiles::ReadRecord(WorkFiles.ITool, u).Tool.IndexAngle, 270);
  EXPECT_FLOAT_EQ(workfiles::ReadRecord(WorkFiles.ITool, u).Pierce.IndexAngle, 270);
  EXPECT_FLOAT_EQ(session.Record(inMain).Tool.IndexAngle, 270);

  // A rectangle at 30 with one D tool, not punched to scrap, lists 30 and
  // 120; punched to scrap only 30.
  ToolingSession.RecordCount = ToolingSession.StoredRecordCount = 1;
  const core::ToolingBlock d = Tool("D", "Rect", 10, 5, 5, 20, 0, 30);
  core::EntityRecord rect;
  core::ClearEntity(rect);
  rect.Type = core::TypeRectangle;
  rect.Tool = d;
  // With the count set back to 1 this becomes record 2, which the rewrite below relies on, and the
  // earlier rows fall outside the count.
  AppendToolingRecord(rect);
  std::vector<double> angles;
  // The return value is the number of angles, and they are held from index 1 on. The ASSERT keeps
  // the reads below from running past the end if fewer are listed.
  ASSERT_EQ(ListToolIndexAngles(ToolingSession, d, angles), 2);
  EXPECT_DOUBLE_EQ(angles[1], 30);
  // The other pair of sides needs the tool a quarter turn on, 30 + 90. A D tool repeats after 180,
  // so this is an angle of its own.
  EXPECT_DOUBLE_EQ(angles[2], 120);
  rect.IntParams[1] = -1;
  workfiles::WriteRecord(WorkFiles.ITool, 2, rect);
  EXPECT_EQ(ListToolIndexAngles(ToolingSession, d, angles), 1);
}

TEST_F(ToolAngles, ListToolIndexAnglesSortedWithArcsFirst) {
  const core::ToolingBlock tool = Tool("B", "Square 10", 10, 0, 5, 20);
  core::ToolingBlock at90 = tool, at0 = tool;
  at90.IndexAngle = 90;
  // Added with 90 before 0, so that the expected order can come only from sorting.
  session.Add(Tooled(canvastest::Line(0, 0, 10, 0), at90));
  session.Add(Tooled(canvastest::Line(0, 0, 10, 0), at0));
  core::EntityRecord arcs;
  core::ClearEntity(arcs);
  arcs.Type = core::TypeArcPattern;
  // Marks the pattern as indexing with its arc, which is listed as -999 in place of an angle.
  arcs.IntParams[2] = -1;
  arcs.Tool = tool;
  session.Add(arcs);
  core::ToolingBlock otherCase = tool;
  // Differs in case alone and counts as another tool, so its 45 must be missing from the list.
  otherCase.Description = "SQUARE 10";
  otherCase.IndexAngle = 45;
  session.Add(Tooled(Punch(1, 1), otherCase));
  core::EntityRecord rectangle;
  core::ClearEntity(rectangle);
  rectangle.Type = core::TypeRectangle;
  rectangle.Tool = tool;
  rectangle.Tool.IndexAngle = 30;
  session.Add(rectangle);

  std::vector<double> angles;
  ASSERT_EQ(ListToolIndexAngles(MainSession, tool, angles), 4);
  // Element 0 is unused, -999 for the arc pattern comes first, then the angles ascending. The
  // rectangle adds 30 alone, where a D tool would also add 120, since a square looks the same a
  // quarter turn on.
  EXPECT_EQ(angles, (std::vector<double>{0, -999, 0, 30, 90}));
  // The same tool on a fixed station has no index angles to list.
  EXPECT_EQ(ListToolIndexAngles(MainSession, Tool("B", "Square 10", 10, 0, 1, 10), angles), 0);
}

TEST_F(ToolAngles, LineDirectionIntoTheUpperHalfPlane) {
  core::EntityRecord line = canvastest::Line(10, 0, 0, 0, 1);
  // A direction of exactly 180 counts as 0: the ends change places, and the compensation side
  // changes sign so that it stays on the same side of the sheet.
  line.Params[10] = 180;
  NormaliseLineDirection(line);
  EXPECT_FLOAT_EQ(line.Params[10], 0);
  EXPECT_FLOAT_EQ(line.Points[1].X, 0);
  EXPECT_FLOAT_EQ(line.Points[3].X, 10);
  EXPECT_EQ(line.CompSide, -1);

  core::EntityRecord steep = canvastest::Line(0, 0, 0, 10);
  // Just under 180 is still in the upper half, so neither the angle nor the ends may change.
  steep.Params[10] = 179.9f;
  NormaliseLineDirection(steep);
  EXPECT_FLOAT_EQ(steep.Params[10], 179.9f);
  EXPECT_FLOAT_EQ(steep.Points[1].Y, 0);
}

TEST_F(ToolAngles, RotateEntityToolingFollowsTheTurn) {
  // Each pair is a station and the angle the tool has there. The order matters, since 270 stands
  // before 90.
  WriteLibrary("D", {LibraryTool("D", "Rect 10x5", 10, 5, {{1, 0}, {2, 270}, {3, 90}}),
                     LibraryTool("D", "Rect 20x5", 20, 5, {{1, 0}})});

  core::EntityRecord indexed = Tooled(Punch(0, 0), Tool("D", "Rect 10x5", 10, 5, 5, 20, 0, 350));
  // 350 + 90 is 440, which wraps to 80; the full turn after it changes nothing.
  RotateEntityTooling(indexed, 90);
  EXPECT_FLOAT_EQ(indexed.Tool.IndexAngle, 80);
  RotateEntityTooling(indexed, 360);
  EXPECT_FLOAT_EQ(indexed.Tool.IndexAngle, 80);

  // The first allowed angle in the record's order that is 90 or 270.
  core::EntityRecord fixed = Tooled(Punch(0, 0), Tool("D", "Rect 10x5", 10, 5, 1));
  RotateEntityTooling(fixed, 90);
  EXPECT_EQ(fixed.Tool.Tooled, -1);
  EXPECT_FLOAT_EQ(fixed.Tool.ToolAngle, 270);
  core::EntityRecord halfTurn = Tooled(Punch(0, 0), Tool("D", "Rect 10x5", 10, 5, 1));
  // A 10x5 rectangle covers the same area after half a turn, so angle 0 still serves.
  RotateEntityTooling(halfTurn, 180);
  EXPECT_FLOAT_EQ(halfTurn.Tool.ToolAngle, 0);

  // This tool is held at 0 alone, so a quarter turn finds no angle and the block is cleared, its
  // letter going back to a blank.
  core::EntityRecord stuck = Tooled(Punch(0, 0), Tool("D", "Rect 20x5", 20, 5, 1));
  RotateEntityTooling(stuck, 90);
  EXPECT_EQ(stuck.Tool.Tooled, 0);
  EXPECT_TRUE(stuck.Tool.Letter == " ");

  core::EntityRecord profile = Tooled(canvastest::Line(0, 0, 10, 0), Tool("P", "Plasma", 2, 0, 40, 1));
  profile.LeadIn = {1, 5, 10, 0};
  profile.LeadOut = {2, 5, 10, 0};
  // A lead of kind 1 turns with the entity, 10 + 270 = 280, while the one of kind 2 keeps its
  // angle of 10.
  RotateEntityTooling(profile, 270);
  EXPECT_FLOAT_EQ(profile.LeadIn.Angle, 280);
  EXPECT_FLOAT_EQ(profile.LeadOut.Angle, 10);
}

// A rectangle whose first tool is round and whose second sits on a fixed
// station: a quarter turn turns the second tool to the angle its slot
// holds and keeps both; without such an angle both are cleared.
TEST_F(ToolAngles, RectangleWithARoundFirstToolTurnsItsSecondTool) {
  WriteLibrary("A", {LibraryTool("A", "Round 10", 10, 10, {{2, 0}})});
  WriteLibrary("D", {LibraryTool("D", "Rect 10x5", 10, 5, {{1, 0}, {1, 90}}),
                     LibraryTool("D", "Rect 20x5", 20, 5, {{3, 0}})});
  struct Row {
    const char* name;
    core::ToolingBlock second;
    bool kept;
    float angle;
  } rows[] = {
      {"the slot holds 90", Tool("D", "Rect 10x5", 10, 5, 1), true, 90},
      {"no slot holds 90", Tool("D", "Rect 20x5", 20, 5, 3), false, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    core::EntityRecord rect;
    core::ClearEntity(rect);
    rect.Type = core::TypeRectangle;
    rect.Params[1] = 100;
    rect.Params[2] = 50;
    rect.Tool = Tool("A", "Round 10", 10, 10, 2);
    rect.Pierce = r.second;
    RotateEntityTooling(rect, 90);
    // Both blocks are checked against one flag: the round tool could stay at any angle, but it
    // goes when the second tool cannot follow.
    EXPECT_EQ(rect.Tool.Tooled != 0, r.kept);
    EXPECT_EQ(rect.Pierce.Tooled != 0, r.kept);
    if (r.kept) EXPECT_EQ(rect.Pierce.ToolAngle, r.angle);
  }
}

TEST_F(ToolAngles, AssociativeToolingKeptOnlyWhereTheShapeRepeats) {
  // For a "U" tool the index angle holds the step after which the shape repeats. A turn by a
  // multiple of it keeps the tooling (180 is 4 x 45, while 90 is no multiple of 120), and a step
  // of 0 does not. A quarter turn is also kept when the sides are nearly equal: a difference of
  // 0.04 passes and 0.06 does not.
  struct Row {
    float x, y, step, turn;
    bool kept;
  } rows[] = {{50, 50.04f, 180, 90, true}, {50, 50.06f, 180, 90, false}, {50, 50.06f, 90, 90, true},
              {50, 80, 0, 270, false},     {50, 80, 120, 90, false},     {50, 80, 45, 180, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.y) + " step " + std::to_string(r.step));
    core::EntityRecord rect;
    core::ClearEntity(rect);
    rect.Type = core::TypeRectangle;
    rect.Params[1] = r.x;
    rect.Params[2] = r.y;
    rect.Tool = Tool("U", "Tooling", 0, 0, 3, 100, 0, r.step);
    RotateEntityTooling(rect, r.turn);
    EXPECT_EQ(rect.Tool.Tooled != 0, r.kept);
  }
}

}  // namespace
}  // namespace toolingtest
