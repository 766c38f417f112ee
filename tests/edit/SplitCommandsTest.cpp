// The split and segment commands on small drawings of both windows, record
// by record, with the marked count, the sheet records' limits, the bend
// associations and undo.

#include <gtest/gtest.h>

#include "CanvasSession.h"
#include "FileSizeLimit.h"
#include "RestoreCopyCheck.h"
#include "SplitTestSupport.h"
#include "WorkSession.h"
#include "core/Settings.h"
#include "edit/EditCommands.h"
#include "platform/Files.h"
#include "workfiles/SessionFiles.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

using canvastest::CanvasSession;
using core::EntityRecord;
using namespace splittest;

namespace {

EntityRecord Marked(EntityRecord r) {
  r.MarkFlag = -1;
  return r;
}

EntityRecord Rect(float sx, float sy, const core::ToolingBlock& tool = {}) {
  return Shape(core::TypeRectangle, "Rectangle", 0, 0, sx, sy, 0, 0, -1, tool);
}

EntityRecord Dwell() { return Blank(core::TypeDwell, "Dwell"); }

std::vector<std::int16_t> Types(CanvasSession& s) {
  std::vector<std::int16_t> types;
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) types.push_back(s.Record(n).Type);
  return types;
}

void SetMachine() {
  Machine.Quadrant = 1;
  Machine.LimitMinX = 100;
  Machine.LimitMaxX = 2500;
}

}  // namespace

TEST(SplitCommands, SplitMarkedReplacesMarkedEntitiesInPlaceAndUndoBringsThemBack) {
  CanvasSession s;
  SetMachine();
  s.Add(Marked(Rect(100, 50)));                     // 2: four lines
  s.Add(Marked(Dwell()));                           // 3: not handed over
  s.Add(canvastest::Reposition(500));               // 4
  s.Add(Marked(LineProfile(0, 0, 10, 0)));          // 5: written back, unmarked
  s.Add(Shape(core::TypeCircle, "Circle", 0, 0, 5, 0, 0, 0, 0));  // 6: unmarked
  MainSession.MarkedCount = 3;
  Drawing.DrawingSaved = -1;
  const std::string bends = WorkStemOf(MainSession) + ".b01";
  worktest::WriteBendFile(bends, {{5, 1}, {6, 1}, {0, 0}});
  ASSERT_TRUE(workfiles::StartDrawingSession());  // as a load leaves the drawing

  SplitMarkedEntities(MainSession);

  const std::vector<std::int16_t> types = {120, 120, 120, 120, core::TypeDwell, core::TypeReposition, 120,
                                           core::TypeCircle};
  EXPECT_EQ(Types(s), types);
  EXPECT_EQ(MainSession.RecordCount, 9);
  EXPECT_EQ(MainSession.StoredRecordCount, 9);
  EXPECT_EQ(s.Record(1).RecordCount, 9);
  for (std::int32_t n : {2, 3, 4, 5, 8}) EXPECT_EQ(s.Record(n).MarkFlag, 0) << n;
  EXPECT_EQ(s.Record(6).MarkFlag, -1);
  EXPECT_EQ(MainSession.MarkedCount, 1);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  // The reposition behind the split rectangle moved from 4 to 7, its limits
  // computed anew.
  EXPECT_FLOAT_EQ(s.Record(7).Params[3], 100 - 500);
  EXPECT_FLOAT_EQ(s.Record(7).Params[4], 2500 - 500);
  EXPECT_EQ(worktest::ReadBendFile(bends), (std::vector<std::pair<int, int>>{{8, 1}, {9, 1}, {0, 0}}));
  // The restore copy follows the split.
  EXPECT_TRUE(edittest::RestoreCopyHoldsTheWorkFile());

  UndoChange();
  EXPECT_EQ(MainSession.RecordCount, 6);
  EXPECT_EQ(s.Record(2).Type, core::TypeRectangle);
  EXPECT_EQ(s.Record(4).Type, core::TypeReposition);
}

TEST(SplitCommands, SegmentMarkedCutsOnlyMarkedProfilesAndKeepsTheOrderBehind) {
  CanvasSession s;
  SetMachine();
  s.Add(Marked(LineProfile(0, 0, 30, 0)));
  s.Add(Marked(Dwell()));
  s.Add(Marked(ArcProfile(0, 0, 10, 0, 90)));
  s.Add(Marked(LineProfile(0, 0, 0, 30)));
  s.Add(canvastest::Punch(5, 5));
  MainSession.MarkedCount = 4;

  SegmentMarkedProfiles(MainSession, 3);

  const std::vector<std::int16_t> types = {120, 120, 120, core::TypeDwell, 130, 130, 130, 120, 120, 120,
                                           core::TypePunch};
  EXPECT_EQ(Types(s), types);
  EXPECT_EQ(MainSession.MarkedCount, 1);  // the dwell
  EXPECT_EQ(s.Record(5).MarkFlag, -1);
  EXPECT_EQ(s.Record(5).Type, core::TypeDwell);
  EXPECT_EQ(s.Record(2).MarkFlag, 0);
  EXPECT_FLOAT_EQ(s.Record(3).Points[3].X, 20);
  EXPECT_FLOAT_EQ(s.Record(10).Points[1].Y, 10);

  // Fewer than two pieces is no segmenting.
  SegmentMarkedProfiles(MainSession, 1);
  EXPECT_EQ(MainSession.RecordCount, 12);
}

TEST(SplitCommands, WholeDrawingCommandsPickTheirRecordsAndResolveMirrorStates) {
  CanvasSession s;
  SetMachine();
  EntityRecord mirrored = Rect(40, 20, Tool("B", 5, 5));
  mirrored.IntParams[2] = 3;
  EntityRecord associative = Shape(core::TypeCircle, "Circle", 0, 0, 5, 0, 0, 0, 0, Tool("U", 0, 0, 100));
  associative.Tool.Tooled = 0;  // not tooled: not associative tooling
  s.Add(mirrored);
  s.Add(associative);
  s.Add(Shape(core::TypeCircle, "Circle", 0, 0, 5, 0, 0, 0, 0));

  SplitAllAssociativeTooling();
  // Nothing to hand over: the rectangle is copied with its mirror state
  // resolved into the sign of size X.
  EXPECT_EQ(MainSession.RecordCount, 4);
  EXPECT_EQ(s.Record(2).Type, core::TypeRectangle);
  EXPECT_FLOAT_EQ(s.Record(2).Params[1], -40);
  EXPECT_EQ(s.Record(2).IntParams[2], -1);
  EXPECT_EQ(MainSession.UndoEnabled, -1);

  SplitAllCustomShapes();
  EXPECT_EQ(MainSession.RecordCount, 4);

  SplitAllShapes();
  // Rectangle (inside, one tool) into four sides, each circle into its
  // outline; nothing else is left of the shapes.
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n)
    EXPECT_TRUE(s.Record(n).Type == 120 || s.Record(n).Type == 130) << n;
  EXPECT_EQ(s.Record(1).RecordCount, MainSession.RecordCount);
}

// The one-record command of the pop-up and path menus: the record at its
// number replaced by its pieces, the records after it and their bend links
// moved on, one undo step.
TEST(SplitCommands, OneRecordIsSplitOrSegmentedWithTheBendLinksFollowing) {
  CanvasSession s;
  SetMachine();
  s.Add(Rect(100, 50));                  // 2: four lines
  s.Add(LineProfile(0, 0, 90, 0));       // 3: three pieces
  s.Add(Dwell());                        // 4
  Drawing.DrawingSaved = -1;
  const std::string bends = WorkStemOf(MainSession) + ".b01";
  worktest::WriteBendFile(bends, {{3, 1}, {4, 1}, {0, 0}});

  EXPECT_FALSE(SplitOneEntity(MainSession, 5, 0));  // past the drawing
  EXPECT_FALSE(workfiles::SessionFilesOf(MainSession).CanUndo());
  ASSERT_TRUE(SplitOneEntity(MainSession, 3, 3));
  EXPECT_EQ(Types(s), (std::vector<std::int16_t>{core::TypeRectangle, core::TypeLineProfile, core::TypeLineProfile,
                                                  core::TypeLineProfile, core::TypeDwell}));
  EXPECT_EQ(worktest::ReadBendFile(bends), (std::vector<std::pair<int, int>>{{3, 1}, {6, 1}, {0, 0}}));
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  ASSERT_TRUE(SplitOneEntity(MainSession, 2, 0));
  EXPECT_EQ(MainSession.RecordCount, 9);
  EXPECT_EQ(s.Record(1).RecordCount, 9);
  EXPECT_EQ(worktest::ReadBendFile(bends), (std::vector<std::pair<int, int>>{{6, 1}, {9, 1}, {0, 0}}));
  UndoChange(MainSession);
  EXPECT_EQ(MainSession.RecordCount, 6);
  EXPECT_EQ(worktest::ReadBendFile(bends), (std::vector<std::pair<int, int>>{{3, 1}, {6, 1}, {0, 0}}));
}

TEST(SplitCommands, ToolingWindowSplitsItsOwnDrawingAndRewritesItsHeader) {
  CanvasSession s;
  SetMachine();
  s.Add(Marked(Rect(100, 50)));
  MainSession.MarkedCount = 1;
  workfiles::OpenToolingWorkFile();
  workfiles::WriteRecord(WorkFiles.ITool, 1, canvastest::Header(200, 200));
  workfiles::WriteRecord(WorkFiles.ITool, 2, Marked(Rect(100, 50)));
  workfiles::WriteRecord(WorkFiles.ITool, 3, Rect(10, 10));
  ToolingSession.RecordCount = 3;
  ToolingSession.StoredRecordCount = 3;
  ToolingSession.MarkedCount = 1;
  ToolingSession.WindowOpen = -1;
  Drawing.DrawingSaved = -1;

  SplitMarkedEntities(ToolingSession);
  EXPECT_EQ(ToolingSession.RecordCount, 6);
  EXPECT_EQ(ToolingSession.StoredRecordCount, 6);
  EXPECT_EQ(ToolingSession.MarkedCount, 0);
  EXPECT_EQ(workfiles::ReadRecord(WorkFiles.ITool, 1).RecordCount, 6);
  EXPECT_EQ(workfiles::ReadRecord(WorkFiles.ITool, 6).Type, core::TypeRectangle);

  SplitAllShapes(ToolingSession);
  EXPECT_EQ(ToolingSession.RecordCount, 9);
  EXPECT_EQ(workfiles::ReadRecord(WorkFiles.ITool, 1).RecordCount, 9);

  // The main drawing, its counts and its saved state are untouched; the
  // main window's own menu splits the main drawing while the other is open.
  EXPECT_EQ(MainSession.RecordCount, 2);
  EXPECT_EQ(MainSession.MarkedCount, 1);
  EXPECT_EQ(Drawing.DrawingSaved, -1);
  EXPECT_FALSE(workfiles::SessionFilesOf(MainSession).CanUndo() || workfiles::ChangeOpen(MainSession))
      << "the main drawing took an undo step";
  SplitAllShapes();
  EXPECT_EQ(MainSession.RecordCount, 5);
  EXPECT_EQ(ToolingSession.RecordCount, 9);
}

// A split on a full disk (the process's file-size limit: no room for the
// pieces): the drawing, its marks, its bend associations and its restore
// copy stay as they were, with one "Disk Error !" and no undo step; with
// room again the same split goes in.
TEST(SplitCommands, ASplitOnAFullDiskLeavesTheDrawingAsItWas) {
  CanvasSession s;
  SetMachine();
  s.Add(Marked(Rect(100, 50)));
  s.Add(canvastest::Reposition(500));
  s.Add(Marked(LineProfile(0, 0, 10, 0)));
  s.Add(Shape(core::TypeCircle, "Circle", 0, 0, 5, 0, 0, 0, 0));
  MainSession.MarkedCount = 2;
  Drawing.DrawingSaved = -1;
  const std::string bends = WorkStemOf(MainSession) + ".b01";
  worktest::WriteBendFile(bends, {{4, 1}, {5, 1}, {0, 0}});
  ASSERT_TRUE(workfiles::StartDrawingSession());  // as a load leaves the drawing
  const std::string work = WorkFiles.Main.Path();
  const std::string before = testsupport::ReadWholeFile(work);
  std::vector<std::string> warnings;
  UndoHooks.ShowWarning = [&warnings](const std::string& text) { warnings.push_back(text); };
  {
    testsupport::FileSizeLimit full(static_cast<long long>(before.size()) + 100);
    SplitMarkedEntities(MainSession);
  }
  EXPECT_EQ(warnings, std::vector<std::string>{"Disk Error !"});
  EXPECT_EQ(Types(s), (std::vector<std::int16_t>{core::TypeRectangle, core::TypeReposition, 120, core::TypeCircle}));
  EXPECT_EQ(MainSession.RecordCount, 5);
  EXPECT_EQ(MainSession.StoredRecordCount, 5);
  EXPECT_EQ(MainSession.MarkedCount, 2);
  EXPECT_EQ(Drawing.DrawingSaved, -1);
  const std::string after = testsupport::ReadWholeFile(work);
  EXPECT_EQ(after.size(), before.size());
  EXPECT_TRUE(after.substr(core::kEntityRecordSize) == before.substr(core::kEntityRecordSize))
      << "the work file's records changed";
  EXPECT_EQ(worktest::ReadBendFile(bends), (std::vector<std::pair<int, int>>{{4, 1}, {5, 1}, {0, 0}}));
  EXPECT_TRUE(edittest::RestoreCopyHoldsTheWorkFile());
  EXPECT_FALSE(workfiles::SessionFilesOf(MainSession).CanUndo());
  SplitMarkedEntities(MainSession);
  EXPECT_EQ(MainSession.RecordCount, 8);
  EXPECT_EQ(worktest::ReadBendFile(bends), (std::vector<std::pair<int, int>>{{7, 1}, {8, 1}, {0, 0}}));
  EXPECT_EQ(warnings.size(), 1u);
  UndoHooks.ShowWarning = nullptr;
}
