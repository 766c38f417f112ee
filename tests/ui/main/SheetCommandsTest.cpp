#include <gtest/gtest.h>

#include "CamFixture.h"
#include "CanvasSession.h"
#include "NoRoomForTheChange.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "core/ToolLibrary.h"
#include "platform/Files.h"
#include "platform/Dialogs.h"
#include "platform/Menu.h"
#include "ui/main/Cam.h"
#include "workfiles/SessionFiles.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

using camtest::CamFixture;

namespace {

void SetSheet(CamFixture*, core::EntityRecord& header, float x, float y, std::int16_t grain) {
  header.Params[1] = x;
  header.Params[2] = y;
  header.Params[7] = header.Params[8] = 0;
  header.IntParams[1] = grain;
}

}  // namespace

class SheetCommands : public CamFixture {
 protected:
  void SetUp() override {
    CamFixture::SetUp();
    core::EntityRecord header = Record(1);
    SetSheet(this, header, 2000, 1000, 1);
    Put(1, header);
    line = Add(camtest::Line(100, 50, 300, 50, -1));
    arc = Add(camtest::Arc(500, 400, 50, 0, 90));
    punch = Add(camtest::Punch(1900, 900));
  }
  std::int32_t line = 0, arc = 0, punch = 0;
};

TEST_F(SheetCommands, RotateBy90TurnsEveryRecordAndTheSheet) {
  ASSERT_TRUE(Choose("RotateSheetItem", 1));
  const core::EntityRecord header = Record(1);
  EXPECT_FLOAT_EQ(header.Params[1], 1000.0f);
  EXPECT_FLOAT_EQ(header.Params[2], 2000.0f);
  EXPECT_EQ(header.IntParams[1], 2);
  EXPECT_FLOAT_EQ(Drawing.SheetX, 1000.0f);

  const core::EntityRecord l = Record(line);
  EXPECT_NEAR(l.Points[1].X, 950.0, 1e-3);
  EXPECT_NEAR(l.Points[1].Y, 100.0, 1e-3);
  EXPECT_NEAR(l.Points[3].X, 950.0, 1e-3);
  EXPECT_NEAR(l.Points[3].Y, 300.0, 1e-3);
  EXPECT_NEAR(l.Params[10], 90.0, 1e-3);
  EXPECT_EQ(l.CompSide, -1);  // a turn keeps the side

  const core::EntityRecord a = Record(arc);
  EXPECT_NEAR(a.Points[4].X, 600.0, 1e-3);
  EXPECT_NEAR(a.Points[4].Y, 500.0, 1e-3);
  EXPECT_NEAR(a.Params[10], 90.0, 1e-3);
  EXPECT_NEAR(a.Params[11], 90.0, 1e-3);

  const core::EntityRecord p = Record(punch);
  EXPECT_NEAR(p.Points[4].X, 100.0, 1e-3);
  EXPECT_NEAR(p.Points[4].Y, 1900.0, 1e-3);

  EXPECT_EQ(Drawing.DrawingSaved, 0);
  EXPECT_EQ(MainSession.Zoomed, 0);
  EXPECT_TRUE(CamMenu("RundoItem", 1)->Enabled());
  EXPECT_TRUE(CamMenu("ModifyMenu")->Enabled());
}

TEST_F(SheetCommands, RotateBy180KeepsSizesAndGrain) {
  ASSERT_TRUE(Choose("RotateSheetItem", 2));
  const core::EntityRecord header = Record(1);
  EXPECT_FLOAT_EQ(header.Params[1], 2000.0f);
  EXPECT_EQ(header.IntParams[1], 1);
  const core::EntityRecord l = Record(line);
  EXPECT_NEAR(l.Points[1].X, 1900.0, 1e-3);
  EXPECT_NEAR(l.Points[1].Y, 950.0, 1e-3);
  EXPECT_NEAR(l.Params[10], 180.0, 1e-3);
}

TEST_F(SheetCommands, FlipInXMirrorsPointsAnglesSidesAndSweeps) {
  ASSERT_TRUE(Choose("FlipSheetItem", 1));
  const core::EntityRecord header = Record(1);
  EXPECT_FLOAT_EQ(header.Params[1], 2000.0f);  // the header is not written

  const core::EntityRecord l = Record(line);
  EXPECT_NEAR(l.Points[1].X, 1900.0, 1e-3);
  EXPECT_NEAR(l.Points[1].Y, 50.0, 1e-3);
  EXPECT_NEAR(l.Points[3].X, 1700.0, 1e-3);
  EXPECT_NEAR(l.Params[10], 180.0, 1e-3);
  EXPECT_EQ(l.CompSide, 1);  // left becomes right

  const core::EntityRecord a = Record(arc);
  EXPECT_NEAR(a.Points[4].X, 1500.0, 1e-3);
  EXPECT_NEAR(a.Params[10], 180.0, 1e-3);
  EXPECT_NEAR(a.Params[11], -90.0, 1e-3);

  const core::EntityRecord p = Record(punch);
  EXPECT_NEAR(p.Points[4].X, 100.0, 1e-3);
  EXPECT_NEAR(p.Points[4].Y, 900.0, 1e-3);
}

TEST_F(SheetCommands, FlipInYOfALineAt30Gives330) {
  core::EntityRecord slanted = camtest::Line(0, 0, 86.6025f, 50.0f);
  ASSERT_NEAR(slanted.Params[10], 30.0, 1e-3);
  const std::int32_t n = Add(slanted);
  ASSERT_TRUE(Choose("FlipSheetItem", 2));
  EXPECT_NEAR(Record(n).Params[10], 330.0, 1e-3);
  EXPECT_NEAR(Record(n).Points[1].Y, 1000.0, 1e-3);
  EXPECT_NEAR(Record(line).Points[1].Y, 950.0, 1e-3);
}

TEST_F(SheetCommands, OneUndoRestoresTheDrawingAsItWas) {
  const core::EntityRecord before = Record(line);
  ASSERT_TRUE(Choose("RotateSheetItem", 3));
  EXPECT_NE(Record(line).Points[1].X, before.Points[1].X);
  ASSERT_TRUE(Choose("RundoItem", 1));
  EXPECT_FLOAT_EQ(Record(line).Points[1].X, before.Points[1].X);
  EXPECT_FLOAT_EQ(Record(1).Params[1], 2000.0f);
}

TEST_F(SheetCommands, RefitMovesTheGeometryToTheOriginAndShrinksTheSheet) {
  dialogs.answers = {platform::AnswerYes};
  ASSERT_TRUE(Choose("RefitSheetItem"));
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Refit Sheet ?"});
  const core::EntityRecord l = Record(line);
  const core::EntityRecord p = Record(punch);
  // The box runs from the line's start (100, 50) to the punch (1900, 900):
  // everything moves by (-100, -50) and the sheet becomes 1800 by 850.
  EXPECT_NEAR(l.Points[1].X, 0.0, 1e-3);
  EXPECT_NEAR(l.Points[1].Y, 0.0, 1e-3);
  EXPECT_NEAR(l.Points[3].X, 200.0, 1e-3);
  EXPECT_NEAR(p.Points[4].X, 1800.0, 1e-3);
  EXPECT_NEAR(p.Points[4].Y, 850.0, 1e-3);
  EXPECT_NEAR(Record(1).Params[1], 1800.0, 1e-3);
  EXPECT_NEAR(Record(1).Params[2], 850.0, 1e-3);
  EXPECT_NEAR(Drawing.SheetX, 1800.0, 1e-3);
  EXPECT_NEAR(Drawing.SheetY, 850.0, 1e-3);
  float minX = 1e9f, minY = 1e9f;
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
    minX = std::min(minX, Record(n).Extents[1].X);
    minY = std::min(minY, Record(n).Extents[1].Y);
  }
  EXPECT_NEAR(minX, 0.0, 1e-3);
  EXPECT_NEAR(minY, 0.0, 1e-3);
}

TEST_F(SheetCommands, RefitOfGeometryFarFromTheOriginFindsItsBox) {
  // Everything beyond 99999: the box comes from the records themselves.
  MainSession.RecordCount = 1;
  const std::int32_t n = Add(camtest::Line(150000, 120000, 150200, 120000));
  dialogs.answers = {platform::AnswerYes};
  ASSERT_TRUE(Choose("RefitSheetItem"));
  EXPECT_NEAR(Record(n).Points[1].X, 0.0, 1e-3);
  EXPECT_NEAR(Record(n).Points[1].Y, 0.0, 1e-3);
  EXPECT_NEAR(Record(1).Params[1], 200.0, 1e-3);
  EXPECT_NEAR(Record(1).Params[2], 100.0, 1e-3);  // no height: 100
}

TEST_F(SheetCommands, RefitOfAnEmptyDrawingGivesAHundredSquare) {
  MainSession.RecordCount = 1;
  dialogs.answers = {platform::AnswerYes};
  ASSERT_TRUE(Choose("RefitSheetItem"));
  EXPECT_FLOAT_EQ(Record(1).Params[1], 100.0f);
  EXPECT_FLOAT_EQ(Record(1).Params[2], 100.0f);
}

TEST_F(SheetCommands, RefitBeyondTheLargestSheetWarnsForBothAxes) {
  Add(camtest::Line(0, 0, Machine.MaxSheetX + 500, Machine.MaxSheetY + 500));
  dialogs.answers = {platform::AnswerYes};
  ASSERT_TRUE(Choose("RefitSheetItem"));
  ASSERT_EQ(dialogs.Texts().size(), 2u);
  EXPECT_EQ(dialogs.Texts()[1], "Entities Exceed Maximim Sheet Size In X & Y");
  EXPECT_FLOAT_EQ(Record(1).Params[1], Machine.MaxSheetX);
}

TEST_F(SheetCommands, RefitAnsweredNoChangesNothing) {
  const core::EntityRecord before = Record(line);
  dialogs.answers = {platform::AnswerNo};
  ASSERT_TRUE(Choose("RefitSheetItem"));
  EXPECT_EQ(Record(line), before);
  EXPECT_FALSE(CamMenu("RundoItem", 1)->Enabled());
  EXPECT_TRUE(CamMenu("ModifyMenu")->Enabled());
}

// A sheet or drawing command on a disk with no room for its undo step (its
// change file): the command is taken back at its end, as it could not be
// undone. The drawing stays as it was, no undo step is left, "Disk Error !"
// is said once, and with room again the same command goes in.
TEST_F(SheetCommands, ACommandWhoseCheckpointCannotBeWrittenChangesNothing) {
  struct Case {
    const char* Why;
    const char* Item;
    int Index;
    bool Asks;  // a Yes / No question first
  };
  const Case cases[] = {
      {"rotate the sheet", "RotateSheetItem", 1, false},
      {"flip the sheet", "FlipSheetItem", 2, false},
      {"refit the sheet", "RefitSheetItem", -1, true},
      {"compensate the marked profiles", "TProfileCompItem", 3, true},
  };
  core::EntityRecord marked = Record(line);
  marked.MarkFlag = -1;
  Put(line, marked);
  MainSession.MarkedCount = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    const std::string work = WorkFiles.Main.Path();
    const std::string before = testsupport::ReadWholeFile(work);
    const core::EntityRecord header = Record(1);
    std::vector<std::string> warnings;
    UndoHooks.ShowWarning = [&warnings](const std::string& text) { warnings.push_back(text); };
    dialogs.messages.clear();
    if (c.Asks) dialogs.answers = {platform::AnswerYes};
    const bool couldUndo = workfiles::SessionFilesOf(MainSession).CanUndo();
    {
      testsupport::NoRoomForTheChange full;
      ASSERT_TRUE(Choose(c.Item, c.Index));
      EXPECT_TRUE(full.Reached());
    }
    EXPECT_EQ(workfiles::SessionFilesOf(MainSession).CanUndo(), couldUndo) << "an undo step was left";
    EXPECT_EQ(warnings, std::vector<std::string>{"Disk Error !"});
    const std::string after = testsupport::ReadWholeFile(work);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_TRUE(after.substr(core::kEntityRecordSize) == before.substr(core::kEntityRecordSize))
        << "the records changed";
    EXPECT_EQ(Record(1).Params[1], header.Params[1]);
    EXPECT_EQ(Record(1).Params[2], header.Params[2]);
    EXPECT_EQ(MainSession.MarkedCount, 1);
    // With room the command goes in (and is taken back for the next case).
    if (c.Asks) dialogs.answers = {platform::AnswerYes};
    ASSERT_TRUE(Choose(c.Item, c.Index));
    EXPECT_FALSE(testsupport::ReadWholeFile(work).substr(core::kEntityRecordSize) ==
                 before.substr(core::kEntityRecordSize));
    UndoHooks.ShowWarning = nullptr;
    ASSERT_TRUE(Choose("RundoItem", 1));
    Put(line, marked);
    MainSession.MarkedCount = 1;
  }
}

namespace {

// The library file of a letter holding exactly these tools, each at the
// (station, angle) slots given; empty slots take no angle.
void WriteLibrary(const std::string& letter,
                  const std::vector<std::pair<const char*, std::vector<std::pair<std::int16_t, float>>>>& tools,
                  float size1, float size2) {
  platform::DeleteFile(Material.ToolLibraryPrefix + letter);
  platform::RecordFile file;
  ASSERT_TRUE(file.OpenOrCreate(Material.ToolLibraryPrefix + letter, kToolRecordBytes));
  for (std::size_t i = 0; i < tools.size(); ++i) {
    ToolRecord t;
    t.Letter = letter;
    t.ToolName = tools[i].first;
    t.Sizes[1] = size1 + 10.0f * static_cast<float>(i);
    t.Sizes[2] = size2;
    for (int k = 1; k <= 6; ++k) t.Angles[k] = -1;
    for (std::size_t k = 0; k < tools[i].second.size(); ++k) {
      t.Slots[static_cast<int>(k) + 1] = {tools[i].second[k].first, 10};
      t.Angles[static_cast<int>(k) + 1] = tools[i].second[k].second;
    }
    file.Put(static_cast<long>(i) + 1, ToolRecordToBytes(t));
  }
}

using canvastest::FixedTool;
using canvastest::LinePattern;

}  // namespace

// A flip mirrors the angle of a punch's or a pattern's tool on a fixed
// station: the tool stays where its shape repeats at the mirrored angle,
// takes the mirrored angle where its station holds it there (the first
// such angle of its library record, as a turn of the sheet finds one),
// and is taken off, and told once with the count of each tool, where none
// does. The D 20 x 10's station holds it at 45 and 135, the D 30 x 10's at
// 45 only.
TEST_F(SheetCommands, FlipGivesAFixedPunchToolItsMirroredAngleOrTellsItsRemoval) {
  WriteLibrary("D", {{"Rect 20x10", {{1, 45}, {1, 135}}}, {"Rect 30x10", {{2, 45}}}}, 20, 10);
  WriteLibrary("B", {{"Square 10", {{3, 45}}}}, 10, 0);
  const core::ToolingBlock d20 = FixedTool("D", "Rect 20x10", 20, 10, 1, 45);
  const core::ToolingBlock d30 = FixedTool("D", "Rect 30x10", 30, 10, 2, 45);
  const core::ToolingBlock square = FixedTool("B", "Square 10", 10, 0, 3, 45);
  core::ToolingBlock d20at0 = d20;
  d20at0.ToolAngle = 0;
  struct Case {
    const char* Why;
    int Axis;  // the Flip Sheet item: 1 in X, 2 in Y
    std::int16_t Type;  // a punch, a line pattern or a rectangle
    core::ToolingBlock Tool;
    bool Kept;
    float Angle;
  } cases[] = {
      {"a punch in X: its station holds 135", 1, core::TypePunch, d20, true, 135},
      {"a punch in Y: 315, held at 135", 2, core::TypePunch, d20, true, 135},
      {"a line pattern in X", 1, core::TypeLinePattern, d20, true, 135},
      {"a rectangle tool at 0 repeats at 180", 1, core::TypePunch, d20at0, true, 0},
      {"a square tool repeats at 135", 1, core::TypePunch, square, true, 45},
      {"a punch whose station holds no 135", 1, core::TypePunch, d30, false, 0},
      {"a pattern whose station holds no 135", 1, core::TypeLinePattern, d30, false, 0},
      // A shape's fixed tool that does not fit the mirrored shape goes as
      // before, and is told as well.
      {"a rectangle at 45 with its tool at 45", 1, core::TypeRectangle, d30, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    MainSession.RecordCount = punch;
    core::EntityRecord r = canvastest::PunchPatternOrRectangle(c.Type, 400, 300, camtest::Punch(400, 300));
    r.Tool = c.Tool;
    const std::int32_t n = Add(r);
    dialogs.messages.clear();
    ASSERT_TRUE(Choose("FlipSheetItem", c.Axis));
    const core::EntityRecord flipped = Record(n);
    EXPECT_EQ(flipped.Tool.Tooled != 0, c.Kept);
    if (c.Kept) {
      EXPECT_EQ(flipped.Tool.ToolAngle, c.Angle);
      EXPECT_EQ(flipped.Tool.StationNumber, c.Tool.StationNumber);
      EXPECT_TRUE(dialogs.Texts().empty());
    } else {
      EXPECT_TRUE(flipped.Tool.Letter == " ");
      EXPECT_EQ(dialogs.Texts(),
                std::vector<std::string>{"Tooling Removed From 1 Entity !\n\nThese Tools Cannot Take The Mirrored "
                                         "Angle :\nD Rect 30x10 (1)"});
    }
  }
}

// A rectangle whose two tools do not both follow a flip would be left
// half cut by the one kept: it loses both, and both are told. Its first
// tool on an auto-index station at 45 (the rectangle's angle) does not
// punch the rectangle flipped (135 or 315) when its fixed second tool
// makes both keep their angles; the second tool, at 0, would.
TEST_F(SheetCommands, AFlippedRectangleKeepsBothOfItsToolsOrNeither) {
  WriteLibrary("D", {{"Rect 20x10", {{1, 0}}}, {"Rect 30x10", {{2, 45}}}}, 20, 10);
  for (const int axis : {1, 2}) {
    SCOPED_TRACE(axis == 1 ? "in X" : "in Y");
    MainSession.RecordCount = punch;
    core::EntityRecord r = canvastest::PunchPatternOrRectangle(core::TypeRectangle, 400, 300, camtest::Punch(400, 300));
    r.Tool = FixedTool("D", "Rect 30x10", 30, 10, 2, 0);
    r.Tool.StationType = 20;
    r.Tool.IndexAngle = 45;
    r.Pierce = FixedTool("D", "Rect 20x10", 20, 10, 1, 0);
    core::UpdateEntity(r);
    ASSERT_NE(r.Pierce.Tooled, 0);
    const std::int32_t n = Add(r);
    dialogs.messages.clear();
    ASSERT_TRUE(Choose("FlipSheetItem", axis));
    const core::EntityRecord flipped = Record(n);
    EXPECT_EQ(flipped.Params[10], axis == 1 ? 135.0f : 315.0f);
    EXPECT_EQ(flipped.Tool.Tooled, 0);
    EXPECT_EQ(flipped.Pierce.Tooled, 0);
    EXPECT_EQ(dialogs.Texts(),
              std::vector<std::string>{"Tooling Removed From 1 Entity !\n\nThese Tools Cannot Take The Mirrored "
                                       "Angle :\nD Rect 30x10 (1)\nD Rect 20x10 (1)"});
  }
}

// A turn of the sheet gives a fixed-station tool its turned angle where its
// station holds it there; a tool that no station holds so is taken off,
// and told once with the count of each tool and of the entities left
// untooled. The D 20 x 10's station holds it at 45 and 135, the D 30 x 10's
// at 45 only.
TEST_F(SheetCommands, RotateTellsTheToolsItCannotTurn) {
  WriteLibrary("D", {{"Rect 20x10", {{1, 45}, {1, 135}}}, {"Rect 30x10", {{2, 45}}}}, 20, 10);
  WriteLibrary("E", {{"Obround 20x10", {{4, 45}}}}, 20, 10);
  const core::ToolingBlock d20 = FixedTool("D", "Rect 20x10", 20, 10, 1, 45);
  const core::ToolingBlock d30 = FixedTool("D", "Rect 30x10", 30, 10, 2, 45);
  const core::ToolingBlock e20 = FixedTool("E", "Obround 20x10", 20, 10, 4, 45);
  struct Case {
    const char* Why;
    int Item;  // the Rotate Sheet item: 1 by 90, 2 by 180, 3 by 270
    std::vector<core::ToolingBlock> Tools;  // one punch each
    std::vector<bool> Kept;
    const char* Message;  // "" when nothing is told
  } cases[] = {
      {"its station holds 135", 1, {d20}, {true}, ""},
      {"a half turn keeps the tool", 2, {d30}, {true}, ""},
      {"no station holds 135 or 315", 1, {d30}, {false},
       "Tooling Removed From 1 Entity !\n\nThese Tools Cannot Take The Turned Angle :\nD Rect 30x10 (1)"},
      {"two tools lost, one of them twice, told once", 3, {d30, d20, e20, d30}, {false, true, false, false},
       "Tooling Removed From 3 Entities !\n\nThese Tools Cannot Take The Turned Angle :\nD Rect 30x10 (2)\n"
       "E Obround 20x10 (1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    MainSession.RecordCount = punch;
    std::vector<std::int32_t> added;
    for (const core::ToolingBlock& tool : c.Tools) {
      core::EntityRecord r = camtest::Punch(400, 300);
      r.Tool = tool;
      added.push_back(Add(r));
    }
    dialogs.messages.clear();
    ASSERT_TRUE(Choose("RotateSheetItem", c.Item));
    for (std::size_t k = 0; k < added.size(); ++k) {
      const core::EntityRecord turned = Record(added[k]);
      EXPECT_EQ(turned.Tool.Tooled != 0, c.Kept[k]) << k;
      if (!c.Kept[k]) EXPECT_TRUE(turned.Tool.Letter == " ") << k;
    }
    if (c.Message[0] == '\0')
      EXPECT_TRUE(dialogs.Texts().empty());
    else
      EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{c.Message});
  }
}

// A punch's or a pattern's associative tooling (a "U" block, on no punch
// station) has no station angle to mirror: Flip Sheet in X and in Y keeps
// both its blocks as they are, and tells nothing.
TEST_F(SheetCommands, FlipKeepsAPunchsOrAPatternsAssociativeToolingAsItIs) {
  core::ToolingBlock u;
  u.Tooled = -1;
  u.Letter = "U";
  u.Description = "RR60 plasma";
  u.StationNumber = 2;
  u.StationType = 100;
  u.ToolAngle = 30;
  u.IndexAngle = 90;
  core::EntityRecord grid;
  core::ClearEntity(grid);
  grid.Type = core::TypeGridPattern;
  grid.Name = "Grid Pattern";
  grid.Points[1] = {400, 300};
  grid.Params[1] = grid.Params[2] = 20;
  grid.IntParams[1] = 3;
  grid.IntParams[2] = 2;
  core::EntityRecord arcs;
  core::ClearEntity(arcs);
  arcs.Type = core::TypeArcPattern;
  arcs.Name = "Arc Pattern";
  arcs.Points[4] = {400, 300};
  arcs.Params[1] = 50;
  arcs.Params[10] = 10;
  arcs.Params[11] = 90;
  arcs.Params[12] = 30;
  arcs.IntParams[1] = 4;
  const core::EntityRecord entities[] = {camtest::Punch(400, 300), LinePattern(400, 300), grid, arcs};
  for (const core::EntityRecord& entity : entities) {
    for (int axis : {1, 2}) {
      SCOPED_TRACE(entity.Name.Trimmed() + " flipped in " + (axis == 1 ? "X" : "Y"));
      MainSession.RecordCount = punch;
      core::EntityRecord r = entity;
      r.Params[10] = entity.Type == core::TypeArcPattern ? 10.0f : 30.0f;
      r.Tool = u;
      r.Pierce = FixedTool("B", "Square 10", 10, 0, 3, 45);
      const std::int32_t n = Add(r);
      const core::EntityRecord before = Record(n);
      dialogs.messages.clear();
      ASSERT_TRUE(Choose("FlipSheetItem", axis));
      const core::EntityRecord flipped = Record(n);
      EXPECT_EQ(flipped.Tool, before.Tool);
      EXPECT_EQ(flipped.Pierce, before.Pierce);
      EXPECT_TRUE(dialogs.Texts().empty());
    }
  }
}
