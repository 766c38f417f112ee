// The geometry of one record under a turn, a scaling and a reflection,
// with the tools kept, turned or cleared.
#include <gtest/gtest.h>

#include <string>

#include "CanvasSession.h"
#include "Session.h"
#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "edit/Transform.h"
#include "workfiles/SessionState.h"
#include "workfiles/SubsystemLinks.h"

namespace {

// Clearing the block first gives the fields not set here a defined value. The sizes are 5 and 3
// for each letter, square "B" included, so whether a tool counts as square, rectangular or round
// rests on its letter in these tests. Station type 10 stands for a fixed tool and 20 for an
// auto-index one.
core::ToolingBlock Tool(const char* letter, std::int16_t stationType = 10, float indexAngle = 0) {
  core::ToolingBlock t;
  core::ClearToolingBlock(t);
  t.Tooled = -1;
  t.Letter = letter;
  t.Description = "T";
  t.Sizes[1] = 5;
  t.Sizes[2] = 3;
  t.StationNumber = 4;
  t.StationType = stationType;
  t.IndexAngle = indexAngle;
  return t;
}

// The update fills the fields derived from the end points, such as the length in Params[1]. A test
// that edits Params afterwards has to call UpdateEntity again before it reads a derived value.
core::EntityRecord Line(float x1, float y1, float x2, float y2) {
  core::EntityRecord r = canvastest::Line(x1, y1, x2, y2);
  core::UpdateEntity(r);
  return r;
}

// A shape placed by its centre in Points[4], with its sizes in Params[1] and Params[2] and its
// angle in Params[10]. UpdateEntity is not run here, so nothing derived is filled in before the
// call under test.
core::EntityRecord Shape(std::int16_t type, float x, float y, float a, float b, float angle = 0) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = type;
  r.Points[4] = {x, y};
  r.Params[1] = a;
  r.Params[2] = b;
  r.Params[3] = 1;
  r.Params[10] = angle;
  return r;
}

core::EntityRecord Punch(float x, float y) {
  core::EntityRecord r = canvastest::Punch(x, y);
  core::UpdateEntity(r);
  return r;
}

TEST(TransformRecords, RotateTurnsPointsAndAngleAboutTheOrigin) {
  core::EntityRecord line = Line(20, 0, 30, 0);
  // The line lies flat, so the 30 is deliberately not its direction. The expected 120 is 30 + 90,
  // which shows the turn being added to the stored angle; an angle taken anew from the turned
  // points would be 90.
  line.Params[10] = 30;
  RotateRecord(line, 10, 0, 90);
  // About (10, 0) the start (20, 0) has the offset (10, 0), which a quarter turn makes (0, 10),
  // giving (10, 10).
  EXPECT_FLOAT_EQ(line.Points[1].X, 10);
  EXPECT_FLOAT_EQ(line.Points[1].Y, 10);
  EXPECT_FLOAT_EQ(line.Params[10], 120);
}

// What a turn leaves of a tool, per letter, station and entity.
struct TurnRow {
  const char* Why;
  std::int16_t Type;
  const char* Letter;
  std::int16_t StationType;
  double Turn;
  bool Kept;
  float IndexAngle;  // after the turn, where kept
};

// A fixed tool survives when the turn is a whole number of its own repeats: 90 for "B", 180 for
// "D", 360 for "G". Whole turns drop out first, so 450 acts as 90 and 540 as 180. An auto-index
// tool takes the turn into its index angle instead: 30 + 45 = 75, and 30 + 300 = 330.
const TurnRow kTurns[] = {
    {"a square tool repeats under a quarter turn", core::TypeLineProfile, "B", 10, -90, true, 0},
    {"a rectangular tool does not", core::TypeLineProfile, "D", 10, -90, false, 0},
    // A punch's or a pattern's fixed tool cannot turn either: kept only
    // where it repeats, as a profile's, else its hits would punch the old
    // angle in the turned entity.
    {"a punch's rectangular tool under a quarter turn", core::TypePunch, "D", 10, -90, false, 0},
    {"a punch's rectangular tool under 45", core::TypePunch, "D", 10, 45, false, 0},
    {"a punch's rectangular tool under a half turn", core::TypePunch, "D", 10, 180, true, 0},
    {"a punch's square tool under a quarter turn", core::TypePunch, "B", 10, 90, true, 0},
    {"a punch's square tool under 45", core::TypePunch, "B", 10, 45, false, 0},
    {"a punch's special tool under a half turn", core::TypePunch, "G", 10, 180, false, 0},
    {"a punch's auto-index tool turns with it", core::TypePunch, "D", 20, 45, true, 75},
    {"a punch's round tool is left alone", core::TypePunch, "A", 10, 45, true, 30},
    {"a line pattern's rectangular tool under 90", core::TypeLinePattern, "D", 10, 90, false, 0},
    {"a grid pattern's square tool under 45", core::TypeGridPattern, "B", 10, 45, false, 0},
    {"a grid pattern's square tool under 270", core::TypeGridPattern, "B", 10, 270, true, 0},
    {"a half turn keeps it", core::TypeLineProfile, "D", 10, 180, true, 0},
    {"the fourth copy of 90 is a whole turn", core::TypeLineProfile, "B", 10, 360, true, 0},
    {"the fifth copy of 90 (450) stands as 90", core::TypeLineProfile, "B", 10, 450, true, 0},
    {"and so does -450", core::TypeLineProfile, "B", 10, -450, true, 0},
    {"a rectangular tool under 450 is still a quarter turn", core::TypeLineProfile, "D", 10, 450, false, 0},
    {"a rectangular tool under 540 is a half turn", core::TypeLineProfile, "D", 10, 540, true, 0},
    {"a whole-turn tool stays at 720", core::TypeCircle, "G", 10, 720, true, 0},
    {"a whole-turn tool only stays at 360", core::TypeCircle, "G", 10, 180, false, 0},
    {"an auto-index tool turns with the entity", core::TypeLineProfile, "D", 20, 300, true, 330},
    {"letters outside the classes are left alone", core::TypeLineProfile, "A", 10, 45, true, 30},
};

TEST(TransformRecords, RotateKeepsTurnsOrClearsToolsByTheirClass) {
  for (const TurnRow& row : kTurns) {
    SCOPED_TRACE(row.Why);
    core::EntityRecord r = row.Type == core::TypePunch     ? Punch(5, 5)
                           : row.Type == core::TypeCircle ? Shape(core::TypeCircle, 5, 5, 10, 0)
                                                          : Line(0, 0, 50, 0);
    // Patterns are lines with the type changed after the update. That is enough here, as the
    // checks look at the tool and not at the geometry.
    if (row.Type == core::TypeLinePattern || row.Type == core::TypeGridPattern) r.Type = row.Type;
    // Each row starts from an index angle of 30, so an expected index angle is 30 plus the turn.
    r.Tool = Tool(row.Letter, row.StationType, 30);
    RotateRecord(r, 0, 0, row.Turn);
    EXPECT_EQ(r.Tool.Tooled != 0, row.Kept);
    // The table's IndexAngle is compared for kept tools on station types from 20 up; in the other
    // rows it plays no part.
    if (row.Kept && row.StationType >= 20) EXPECT_FLOAT_EQ(r.Tool.IndexAngle, row.IndexAngle);
  }
}

// The lead of kind 1 turns with the profile, 200 + 90 = 290, while the lead of kind 2 keeps its 10
// although the profile has turned under it.
TEST(TransformRecords, RotateTurnsOnlyTheStraightLeadsOfTheProfileHead) {
  core::EntityRecord r = Line(0, 0, 50, 0);
  r.Tool = Tool("P", 1);
  r.LeadIn.Kind = 1;
  r.LeadIn.Angle = 200;
  r.LeadIn.Length = 3;
  r.LeadOut.Kind = 2;
  r.LeadOut.Angle = 10;
  r.LeadOut.Length = 3;
  RotateRecord(r, 0, 0, 90);
  EXPECT_FLOAT_EQ(r.LeadIn.Angle, 290);
  EXPECT_FLOAT_EQ(r.LeadOut.Angle, 10);
}

// The "B" in the first tool would pass a quarter turn by itself, so the clearing must come from
// testing Pierce on its own: "G" repeats at whole turns and 90 is not one.
TEST(TransformRecords, RotateClearsAFixedSecondToolThatDoesNotRepeat) {
  core::EntityRecord r = Shape(core::TypeRectangle, 0, 0, 40, 20);
  r.Tool = Tool("B");
  r.Pierce = Tool("G");
  core::EntityRecord turned = r;
  RotateRecord(turned, 0, 0, 90);
  EXPECT_EQ(turned.Pierce.Tooled, 0);
}

TEST(TransformRecords, AssociativeToolingStaysWhereTheShapeRepeatsOrTheLibraryAngleFits) {
  // Machine and SubsystemLinks are globals shared with the code under test, so both are set before
  // the first RotateRecord.
  Machine.PunchMachine = -1;
  // The library entry: stored at 0 degrees, repeating every 360.
  SubsystemLinks.GetToolingEntryField = [](const std::string&, std::int16_t, std::int16_t field) {
    return std::string(field == 3 ? "0" : "360");
  };
  // Equal sides repeat at 90, though the library angle does not fit: 90 from 0 is no whole step of
  // 360. The shape alone keeps this tool.
  core::EntityRecord square = Shape(core::TypeRadRect, 0, 0, 20, 20);
  square.Tool = Tool("U", core::StationTypeAssociative);
  RotateRecord(square, 0, 0, 90);
  EXPECT_EQ(square.Tool.Tooled, -1);

  // With sides of 30 and 20 neither ground holds at 90, so the tool goes. At 180 the shape repeats
  // again and the tool stays, even though the library's step of 360 still does not fit.
  core::EntityRecord oblong = Shape(core::TypeRadRect, 0, 0, 30, 20);
  oblong.Tool = Tool("U", core::StationTypeAssociative);
  core::EntityRecord quarter = oblong;
  RotateRecord(quarter, 0, 0, 90);
  EXPECT_EQ(quarter.Tool.Tooled, 0);
  EXPECT_EQ(quarter.Pierce.Tooled, 0);
  RotateRecord(oblong, 0, 0, 180);
  EXPECT_EQ(oblong.Tool.Tooled, -1);
}

// An angle fits when its distance from the stored one is a whole number of steps: 135 - 45 is one
// step of 90, and 90 - 450 is minus one step of 360. A step of 0 is a case of its own and fits
// nothing; raised to 0.1 it would make 30 fit as 300 steps.
TEST(TransformRecords, AngleFitsWholeSymmetrySteps) {
  struct Row {
    double Angle, Stored, Step;
    bool Fits;
  } rows[] = {
      {90, 0, 90, true},   {135, 45, 90, true}, {100, 0, 90, false},
      {90, 450, 360, true}, {30, 0, 0, false},   {0.3, 0, 0.05, true},  // steps below 0.1 count as 0.1
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.Angle) + " from " + std::to_string(row.Stored));
    EXPECT_EQ(AngleFits(row.Angle, row.Stored, row.Step), row.Fits);
  }
}

TEST(TransformRecords, ScaleMovesPointsAndSizesAboutTheOrigin) {
  core::EntityRecord line = Line(20, 0, 30, 0);
  // Distances from x = 10 double: the start goes from 20 to 30 and the end from 30 to 50. The
  // length and the extents have to follow the points, hence the checks on Params[1] and Extents.
  ScaleRecord(line, 10, 0, 2.0);
  EXPECT_FLOAT_EQ(line.Points[1].X, 30);
  EXPECT_FLOAT_EQ(line.Points[3].X, 50);
  EXPECT_FLOAT_EQ(line.Params[1], 20);
  EXPECT_FLOAT_EQ(line.Extents[2].X, 50);

  core::EntityRecord radRect = Shape(core::TypeRadRect, 0, 0, 40, 20);
  // The third parameter of this shape is a length as well, so it scales with the sides: 4 * 1.5 =
  // 6.
  radRect.Params[3] = 4;
  ScaleRecord(radRect, 0, 0, 1.5);
  EXPECT_FLOAT_EQ(radRect.Params[1], 60);
  EXPECT_FLOAT_EQ(radRect.Params[2], 30);
  EXPECT_FLOAT_EQ(radRect.Params[3], 6);
}

TEST(TransformRecords, ScalingAProfileScalesItsLeadsAndMicroTagsAndDropsThePiercePunch) {
  core::EntityRecord r = Line(0, 0, 100, 0);
  r.Tool = Tool("P", 1);
  r.Pierce = Tool("A", 10);
  r.LeadIn = {1, 4.0f, 90.0f, 0};
  r.LeadOut = {2, 3.0f, 0.0f, 0};
  // Without the mark ScaleTakesPart would refuse the record, whatever its tool.
  r.MarkFlag = -1;
  ASSERT_TRUE(ScaleTakesPart(r));
  ScaleRecord(r, 0, 0, 0.5);
  EXPECT_EQ(r.Tool.Letter, "P");
  // The profile tool stays because it follows the path at whatever size, while the punch in Pierce
  // is dropped. Lead lengths halve with the profile; lead angles do not change under a scaling.
  EXPECT_EQ(r.Pierce.Tooled, 0);
  EXPECT_FLOAT_EQ(r.LeadIn.Length, 2);
  EXPECT_FLOAT_EQ(r.LeadOut.Length, 1.5);
  EXPECT_FLOAT_EQ(r.LeadIn.Angle, 90);
}

// A line keeps its micro-tags in Params(3) and Params(4), an arc in
// Params(8) and Params(9); both scale with the profile, and the cut length
// behind them is recomputed.
TEST(TransformRecords, ScalingAProfileScalesTheMicroTagsOfItsOwnType) {
  core::EntityRecord line = Line(0, 0, 100, 0);
  line.Tool = Tool("P", 1);
  line.Params[3] = 2;
  line.Params[4] = 3;
  line.Params[8] = 7;  // not a tag of a line
  line.Params[9] = 9;
  // The tags were set after Line() ran its update, so the cut length is still the old one until
  // this call makes it 100 - 2 - 3 = 95.
  core::UpdateEntity(line);
  ASSERT_FLOAT_EQ(line.Params[5], 95);
  ScaleRecord(line, 0, 0, 2.0);
  EXPECT_FLOAT_EQ(line.Params[3], 4);
  EXPECT_FLOAT_EQ(line.Params[4], 6);
  EXPECT_FLOAT_EQ(line.Params[8], 7);
  EXPECT_FLOAT_EQ(line.Params[9], 9);
  EXPECT_FLOAT_EQ(line.Params[1], 200);
  // 200 - 4 - 6 = 190. Points[5] and Points[6] are the ends of that cut, at 4 and at 200 - 6 =
  // 194.
  EXPECT_FLOAT_EQ(line.Params[5], 190);  // the cut between the tags
  EXPECT_FLOAT_EQ(line.Points[5].X, 4);
  EXPECT_FLOAT_EQ(line.Points[6].X, 194);

  core::EntityRecord arc = testsupport::ArcRecord(0, 0, 50, 0, 90);
  arc.Params[8] = 1.5f;
  arc.Params[9] = 2.0f;
  core::UpdateEntity(arc);
  ScaleRecord(arc, 0, 0, 0.5);
  EXPECT_FLOAT_EQ(arc.Params[8], 0.75);
  EXPECT_FLOAT_EQ(arc.Params[9], 1);
}

// One record is taken through the cases in turn, so each check depends on the state the one before
// left. A fixed punch and an associative tool both keep a marked record out; clearing the tool
// lets it in, and taking the mark away shuts it out again.
TEST(TransformRecords, OnlyUntooledAndProfileCutMarkedRecordsAreScaled) {
  core::EntityRecord punched = Punch(5, 5);
  punched.MarkFlag = -1;
  punched.Tool = Tool("A", 10);
  EXPECT_FALSE(ScaleTakesPart(punched));
  punched.Tool = Tool("U", core::StationTypeAssociative);
  EXPECT_FALSE(ScaleTakesPart(punched));
  core::ClearToolingBlock(punched.Tool);
  EXPECT_TRUE(ScaleTakesPart(punched));
  punched.MarkFlag = 0;
  EXPECT_FALSE(ScaleTakesPart(punched));
}

// A reflection of one record: the axes, the angle before and after, and
// what happens to the tool.
struct MirrorRow {
  const char* Why;
  std::int16_t Type;
  float Angle;
  bool X, Y;
  const char* Letter;
  std::int16_t StationType;
  float AngleAfter;
  bool Kept;
  float IndexAfter;  // where kept on an auto-index station
};

// In X an angle a becomes 180 - a, in Y it becomes -a, and in both a + 180, each brought into 0 to
// 360. A single-D adds a half turn to the one-axis results: 30 in X gives 150 + 180 = 330. A fixed
// tool is kept where its mirrored angle falls on one of its own repeats: "H" at 0 goes to 180 and
// fits, at 30 it goes to 150, which is 120 away and does not.
const MirrorRow kMirrors[] = {
    {"a line in X", core::TypeLineProfile, 30, true, false, "", 0, 150, false, 0},
    {"a line in both", core::TypeLineProfile, 30, true, true, "", 0, 210, false, 0},
    {"a single-D in X", core::TypeSingleD, 30, true, false, "", 0, 330, false, 0},
    {"a single-D in Y", core::TypeSingleD, 30, false, true, "", 0, 150, false, 0},
    {"a single-D in both", core::TypeSingleD, 30, true, true, "", 0, 210, false, 0},
    {"a double-D H tool at 0 repeats under the half turn", core::TypeDoubleD, 0, true, false, "H", 10, 180, true,
     0},
    {"at 30 it does not", core::TypeDoubleD, 30, true, false, "H", 10, 150, false, 0},
    {"a B tool on a line at 0 in Y", core::TypeLineProfile, 0, false, true, "B", 10, 0, true, 0},
    // A G tool at 90 has its flat on the -X side: mirrored in X it would
    // need 270, which it does not stand at.
    {"a G tool on a line at 90 in X", core::TypeLineProfile, 90, true, false, "G", 10, 90, false, 0},
    {"a G tool at 0 on a line at 0 in X is its own mirror", core::TypeLineProfile, 0, true, false, "G", 10, 180,
     true, 0},
    {"in Y its flat would go to the bottom", core::TypeLineProfile, 0, false, true, "G", 10, 0, false, 0},
    {"a G tool on a line at 45 in X", core::TypeLineProfile, 45, true, false, "G", 10, 135, false, 0},
    {"a punch's fixed D tool at 0 repeats at 180", core::TypePunch, 0, true, false, "D", 10, 0, true, 0},
    {"a punch's auto-index tool in X", core::TypePunch, 0, true, false, "D", 20, 0, true, 150},
    {"in Y", core::TypePunch, 0, false, true, "D", 20, 0, true, 330},
    {"a circle's in both", core::TypeCircle, 0, true, true, "D", 20, 180, true, 210},
    // A single-D's hole is its own mirror about its own Y axis: at 30 its
    // mirror in X stands at 330, in Y at 150.
    {"a punch's auto-index single-D tool in X", core::TypePunch, 0, true, false, "G", 20, 0, true, 330},
    {"in Y", core::TypePunch, 0, false, true, "G", 20, 0, true, 150},
    {"an auto-index special tool follows no mirror", core::TypePunch, 0, true, false, "S", 20, 0, false, 0},
    {"but a half turn", core::TypePunch, 0, true, true, "S", 20, 0, true, 210},
};

TEST(TransformRecords, MirrorReflectsAnglesAndKeepsTurnsOrClearsTools) {
  for (const MirrorRow& row : kMirrors) {
    SCOPED_TRACE(row.Why);
    core::EntityRecord r = row.Type == core::TypeLineProfile ? Line(0, 0, 50, 0)
                           : row.Type == core::TypePunch     ? Punch(5, 5)
                                                             : Shape(row.Type, 5, 5, 10, 5);
    // Set after the entity is built, so the expected angles come from the reflection of this
    // stored value and not from the direction of the points.
    r.Params[10] = row.Angle;
    // The tool stands at the entity's angle, as tooling puts it.
    if (row.Letter[0] != '\0') {
      r.Tool = Tool(row.Letter, row.StationType, row.StationType >= 20 ? 30 : 0);
      // Whether a fixed tool is its own mirror depends on the angle it stands at: "G" passes in X
      // at 0 and fails at 90.
      r.Tool.ToolAngle = row.Angle;
    }
    MirrorRecord(r, row.X, 0, row.Y, 0);
    EXPECT_FLOAT_EQ(r.Params[10], row.AngleAfter);
    // Rows without a tool letter end here; their Kept is not checked.
    if (row.Letter[0] == '\0') continue;
    EXPECT_EQ(r.Tool.Tooled != 0, row.Kept);
    if (row.Kept && row.StationType >= 20) EXPECT_FLOAT_EQ(r.Tool.IndexAngle, row.IndexAfter);
  }
}

TEST(TransformRecords, MirrorReflectsPointsSidesArcsAndLeads) {
  core::EntityRecord line = Line(30, 5, 50, 5);
  line.CompSide = -1;
  line.Tool = Tool("P", 1);
  line.LeadIn = {1, 3.0f, 60.0f, 0};
  line.LeadOut = {2, 3.0f, 0.0f, 0};
  core::EntityRecord inX = line;
  // Mirrored about x = 10, the start goes from 30 to 2 * 10 - 30 = -10. One reflection reverses
  // the hand of the path, so the compensation side changes sign, and so does the kind of the
  // lead-out that is not straight.
  MirrorRecord(inX, true, 10, false, 0);
  EXPECT_FLOAT_EQ(inX.Points[1].X, -10);
  EXPECT_FLOAT_EQ(inX.Points[1].Y, 5);
  EXPECT_EQ(inX.CompSide, 1);
  EXPECT_FLOAT_EQ(inX.LeadIn.Angle, 120);
  EXPECT_EQ(inX.LeadOut.Kind, -2);
  // Two reflections make a half turn, which keeps the hand: side and lead kind stay as they were,
  // and the straight lead goes from 60 to 240.
  MirrorRecord(line, true, 0, true, 0);
  EXPECT_EQ(line.CompSide, -1);
  EXPECT_FLOAT_EQ(line.LeadIn.Angle, 240);
  EXPECT_EQ(line.LeadOut.Kind, 2);

  // Built from the plain canvastest line and retyped, with the centre, radius, start and sweep set
  // by hand. The sweep in Params[11] carries the direction: one reflection makes 90 into -90, two
  // bring it back.
  core::EntityRecord arc = canvastest::Line(0, 0, 1, 0);
  arc.Type = core::TypeArcProfile;
  arc.Points[4] = {0, 0};
  arc.Params[1] = 10;
  arc.Params[10] = 0;
  arc.Params[11] = 90;
  core::EntityRecord both = arc;
  MirrorRecord(arc, false, 0, true, 0);
  EXPECT_FLOAT_EQ(arc.Params[11], -90);
  MirrorRecord(both, true, 0, true, 0);
  EXPECT_FLOAT_EQ(both.Params[11], 90);

  core::EntityRecord rect = Shape(core::TypeRectangle, 0, 0, 40, 20);
  MirrorRecord(rect, true, 0, false, 0);
  EXPECT_FLOAT_EQ(rect.Params[2], -20);
}

TEST(TransformRecords, MirrorTestsBothToolsOfARectangleWithAFixedSecondTool) {
  core::EntityRecord rect = Shape(core::TypeRectangle, 0, 0, 40, 20, 30);
  // An auto-index "D" could follow this mirror alone, as the punch rows show. It is cleared
  // because the fixed "D" in Pierce cannot, so the two tools stand or fall together.
  rect.Tool = Tool("D", 20, 30);
  rect.Pierce = Tool("D", 10);
  MirrorRecord(rect, true, 0, false, 0);  // 30 becomes 150: no half turn of 30
  EXPECT_EQ(rect.Tool.Tooled, 0);
  EXPECT_EQ(rect.Pierce.Tooled, 0);

  core::EntityRecord circlePierce = Shape(core::TypeRectangle, 0, 0, 40, 20, 30);
  circlePierce.Tool = Tool("P", 1);
  // A round punch has no angle to match, so the same change from 30 to 150 leaves it in place.
  circlePierce.Pierce = Tool("A", 10);
  MirrorRecord(circlePierce, true, 0, false, 0);
  EXPECT_EQ(circlePierce.Pierce.Tooled, -1);
}

// The entity angle, tool angle and index angle all go to 0, not to the 135 that 180 - 45 would
// give.
TEST(TransformRecords, MirroredCustomShapesLoseTheirAngles) {
  core::EntityRecord r = Shape(core::TypeCustomShape, 5, 5, 10, 10, 45);
  r.Tool = Tool("U", core::StationTypeAssociative, 45);
  r.Tool.ToolAngle = 45;
  MirrorRecord(r, true, 0, false, 0);
  EXPECT_FLOAT_EQ(r.Params[10], 0);
  EXPECT_FLOAT_EQ(r.Tool.ToolAngle, 0);
  EXPECT_FLOAT_EQ(r.Tool.IndexAngle, 0);
}

TEST(TransformRecords, BendNumbersAreTheSmallestFree) {
  canvastest::CanvasSession s;
  // The bend number is held in TypeOption. The gap at 3 and the taken 4 are what tell the smallest
  // free number from the highest plus one.
  for (std::int16_t n : {1, 2, 4}) {
    core::EntityRecord bend = canvastest::Line(0, 0, 10, 0);
    bend.Type = core::TypeBendLine;
    bend.TypeOption = n;
    s.Add(bend);
  }
  EXPECT_EQ(NextBendNumber(), 3);
  // CopyNumbers remembers what it has handed out, though no record is added in between: after 3 it
  // skips the 4 in the drawing and gives 5. NextBendNumber reserves nothing, so its 3 was still
  // free here. Groups are counted apart from bends and start at 1.
  CopyNumbers numbers;
  EXPECT_EQ(numbers.NextBend(), 3);
  EXPECT_EQ(numbers.NextBend(), 5);
  EXPECT_EQ(numbers.NextGroup(), 1);
  EXPECT_EQ(numbers.NextGroup(), 2);
}

}  // namespace
