/*
 * Writes a small drawing to disk, turns it in place and reads it back to see what the turn did to
 * points, angles, leads and tools. RotateToolingFile is for drawings of the library and
 * RotateDrawingFile for part drawings; they differ in how they treat associative tooling and the
 * angle of custom shapes. A tool that the turn makes invalid stays in its record with Tooled set
 * to 0, so the tests look at that flag.
 */
#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "shapes/ShapeLibrary.h"

using namespace shapestest;
using core::EntityRecord;

namespace {

class RotateDrawings : public LibraryFixture {
 protected:
  // Initialised while the fixture is constructed, before SetUp runs, so Under has to work by then.
  std::string path = Under("scratch/turned.drw");
};

EntityRecord WithTool(EntityRecord r, const core::ToolingBlock& tool) {
  r.Tool = tool;
  return r;
}

EntityRecord LineProfile() {
  EntityRecord r = Shape(core::TypeLineProfile, 0);
  r.Points[1] = {0, 0};
  r.Points[3] = {10, 0};
  return r;
}

EntityRecord Punch() {
  EntityRecord r = Shape(core::TypePunch, 0);
  r.Points[4] = {10, 0};
  return r;
}

}  // namespace

// Which tools a library drawing keeps when it is turned: by the letter's
// group, the station kind and the angle; an auto-index tool turns along.
TEST_F(RotateDrawings, TheToolingFileKeepsWhatTheTurnLeavesValid) {
  // The index angle starts at 280 in each case. A fixed tool that is kept stays at 280, while an
  // auto-index tool takes up the turn: 280 + 90 = 370 folds to 10. A fixed B repeats every 90
  // degrees and a fixed D every 180, so a quarter turn keeps the first and drops the second;
  // 90.0001 is already no whole step.
  struct Case {
    const char* what;
    EntityRecord record;
    const char* letter;
    std::int16_t stationType;
    double angle;
    bool kept;
    float indexAfter;
  } cases[] = {
      {"rectangle, fixed D, 90", Shape(core::TypeRectangle, 50, 20), "D", 10, 90, false, 0},
      {"rectangle, fixed B, 90", Shape(core::TypeRectangle, 50, 20), "B", 10, 90, true, 280},
      {"rectangle, auto-index D, 90", Shape(core::TypeRectangle, 50, 20), "D", 20, 90, true, 10},
      {"rectangle, fixed D, -90", Shape(core::TypeRectangle, 50, 20), "D", 10, -90, false, 0},
      {"rectangle, fixed B, -90", Shape(core::TypeRectangle, 50, 20), "B", 10, -90, true, 280},
      // A punch's fixed tool cannot follow a turn it does not repeat under.
      {"punch, fixed B, 45", Punch(), "B", 10, 45, false, 0},
      {"punch, fixed B, 90", Punch(), "B", 10, 90, true, 280},
      {"punch, fixed D, 90", Punch(), "D", 10, 90, false, 0},
      {"line, fixed B, 45", LineProfile(), "B", 10, 45, false, 0},
      {"single-D, fixed G, 180", Shape(core::TypeSingleD, 5, 8), "G", 10, 180, false, 0},
      {"double-D, fixed D, 180", Shape(core::TypeDoubleD, 5, 8), "D", 10, 180, true, 280},
      {"line, fixed G, 360", LineProfile(), "G", 10, 360, true, 280},
      {"line, fixed S, 90.0001", LineProfile(), "S", 10, 90.0001, false, 0},
      {"line, fixed B, 90.0001", LineProfile(), "B", 10, 90.0001, false, 0},
      {"line, auto-index B, 90.0001", LineProfile(), "B", 30, 90.0001, true, 10.0001f},
      {"round tool, 33", Shape(core::TypeCircle, 5), "A", 10, 33, true, 0},
      {"turn by 0 keeps every tool", LineProfile(), "G", 10, 0, true, 280},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    core::ToolingBlock tool = Tool(c.letter, c.stationType);
    tool.IndexAngle = 280;
    WriteDrawing(path, {WithTool(c.record, tool)});
    ASSERT_TRUE(RotateToolingFile(path, c.angle));
    const EntityRecord r = ReadDrawing(path).at(0);
    EXPECT_EQ(r.Tool.Tooled != 0, c.kept);
    // The round tool's index angle is left unchecked, so the 0 in its row says nothing. The
    // std::string makes this a comparison of text instead of pointers.
    if (c.kept && c.letter != std::string("A")) EXPECT_NEAR(r.Tool.IndexAngle, c.indexAfter, 1e-3);
  }
}

TEST_F(RotateDrawings, PointsAndAnglesTurnAboutTheOriginAndEveryRecordIsRecomputed) {
  EntityRecord rect = Shape(core::TypeRectangle, 50, 20);
  rect.Points[4] = {10, 0};
  // 300 + 90 = 390, which must be stored as 30.
  rect.Params[10] = 300;
  EntityRecord punch = Punch();
  punch.Params[10] = 12;  // not an angle of a punch: it stays
  WriteDrawing(path, {rect, punch});
  ASSERT_TRUE(RotateToolingFile(path, 90));
  const std::vector<EntityRecord> turned = ReadDrawing(path);
  ASSERT_EQ(turned.size(), 2u);
  EXPECT_NEAR(turned[0].Points[4].X, 0, 1e-5);
  EXPECT_NEAR(turned[0].Points[4].Y, 10, 1e-5);
  EXPECT_FLOAT_EQ(turned[0].Params[10], 30);
  EXPECT_FLOAT_EQ(turned[1].Params[10], 12);
  // Updating a copy of the record that was read back must not change its extents; if it did, the
  // turned record would have been saved without being recomputed.
  EntityRecord expected = turned[0];
  core::UpdateEntity(expected);
  EXPECT_EQ(turned[0].Extents, expected.Extents);
}

TEST_F(RotateDrawings, StraightLeadsOfTheProfileHeadTurnArcLeadsFollowTheGeometry) {
  EntityRecord straight = WithTool(LineProfile(), Tool("P", 1));
  // The first value is the kind of lead: kind 1 is straight and its angle turns from 30 to 120,
  // kind 2 is an arc and keeps 30.
  straight.LeadIn = {1, 5, 30, 0};
  straight.LeadOut = {2, 5, 30, 0};
  WriteDrawing(path, {straight});
  ASSERT_TRUE(RotateToolingFile(path, 90));
  const EntityRecord r = ReadDrawing(path).at(0);
  EXPECT_FLOAT_EQ(r.LeadIn.Angle, 120);
  EXPECT_FLOAT_EQ(r.LeadOut.Angle, 30);
  EXPECT_NE(r.Tool.Tooled, 0);
}

TEST_F(RotateDrawings, ALibraryDrawingLeavesAnAssociativeToolingAlone) {
  EntityRecord rect = WithTool(Shape(core::TypeRectangle, 50, 20), Associative(2));
  WriteDrawing(path, {rect});
  ASSERT_TRUE(RotateToolingFile(path, 90));
  // The whole block is compared, so neither the tooled flag nor an angle in it may change.
  EXPECT_EQ(ReadDrawing(path).at(0).Tool, rect.Tool);
}

namespace {

// A part's U-tooled shape and its stored tooling entry (angle 0).
class PartDrawing : public RotateDrawings {
 protected:
  // Gives the shape an associative tool with index 2 and writes the list entry with that same
  // index; the two must match, or the lookup would not find the entry. The entry's angle is 0, so
  // after a quarter turn only the symmetry decides whether it fits.
  EntityRecord Stored(EntityRecord shape, float symmetry) {
    shape.Tool = Associative(2);
    // A round tool would survive the turn by itself, so when it is lost, that is because it goes
    // with the associative tooling.
    shape.Pierce = Tool("A", 10, 3);
    const std::string list = ShapeLibraryPath(shape, 3, "", "");
    Write(list, "Stored,2,0," + std::to_string(symmetry) + ",20240101.000000\r\n******\r\n");
    return shape;
  }
  // Turns the shape by 90 degrees and tells whether the tool survived, checking on the way that
  // tool and pierce tool share one fate. EXPECT_TRUE is used because the ASSERT macros need a
  // function that returns void.
  bool KeptAfterQuarterTurn(const EntityRecord& shape) {
    WriteDrawing(path, {shape});
    EXPECT_TRUE(RotateDrawingFile(path, 90));
    const EntityRecord r = ReadDrawing(path).at(0);
    EXPECT_EQ(r.Tool.Tooled != 0, r.Pierce.Tooled != 0);
    return r.Tool.Tooled != 0;
  }
};

}  // namespace

TEST_F(PartDrawing, AssociativeToolingIsKeptOnlyWhereItStillFits) {
  EXPECT_TRUE(KeptAfterQuarterTurn(Stored(Shape(core::TypeCircle, 5), 360)));
  // The turn of 90 is one whole step of symmetry 90 but only half a step of 180, so the next line
  // expects the tooling to be dropped.
  EXPECT_TRUE(KeptAfterQuarterTurn(Stored(Shape(core::TypeRectangle, 50, 20), 90)));
  EXPECT_FALSE(KeptAfterQuarterTurn(Stored(Shape(core::TypeRectangle, 50, 20), 180)));
  // A square repeats under a quarter turn: its entry (which would not fit)
  // is not asked.
  EntityRecord square = Stored(Shape(core::TypeRectangle, 20, 20), 360);
  // Replaces the entry that Stored has just written by one at 45 with symmetry 360, which 90 does
  // not fit.
  Write(ShapeLibraryPath(square, 3, "", ""), "Stored,2,45,360,20240101.000000\r\n******\r\n");
  EXPECT_TRUE(KeptAfterQuarterTurn(square));
  // A custom shape always asks.
  EntityRecord custom = Shape(core::TypeCustomShape, 20, 20);
  custom.Text = "Bracket";
  EXPECT_FALSE(KeptAfterQuarterTurn(Stored(custom, 180)));
  EXPECT_TRUE(KeptAfterQuarterTurn(Stored(custom, 90)));
}

TEST_F(PartDrawing, WithoutPunchingEveryAssociativeToolingIsKept) {
  // The same rectangle with symmetry 180 loses its tooling when punching is on, so the setting
  // alone makes the difference.
  Machine.PunchMachine = 0;
  EXPECT_TRUE(KeptAfterQuarterTurn(Stored(Shape(core::TypeRectangle, 50, 20), 180)));
}

TEST_F(PartDrawing, CustomShapesTurnTheirAngleInAPartDrawingOnly) {
  EntityRecord custom = Shape(core::TypeCustomShape, 20, 20);
  custom.Text = "Bracket";
  custom.Params[10] = 10;
  WriteDrawing(path, {custom});
  ASSERT_TRUE(RotateDrawingFile(path, 90));
  EXPECT_FLOAT_EQ(ReadDrawing(path).at(0).Params[10], 100);
  // Written again, because the first turn has changed the file; the second must start from 10 as
  // well.
  WriteDrawing(path, {custom});
  ASSERT_TRUE(RotateToolingFile(path, 90));
  EXPECT_FLOAT_EQ(ReadDrawing(path).at(0).Params[10], 10);
}

TEST_F(RotateDrawings, AMissingDrawingIsNotCreated) {
  EXPECT_FALSE(RotateToolingFile(Under("none.drw"), 90));
  EXPECT_FALSE(RotateDrawingFile(Under("none.drw"), 90));
  EXPECT_FALSE(Exists(Under("none.drw")));
}
