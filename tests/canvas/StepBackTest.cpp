/*
 * Checks stepping back over the last record of the main drawing, bringing it back, and clearing
 * marks. StepBackLastEntity lowers RecordCount but leaves the record in the work file below
 * StoredRecordCount, so RestoreNextEntity can raise the count again. AppendEntityRecord writes
 * over the next stepped-back record, after which it and its bend links cannot be restored.
 * UnmarkAll clears the marks of one window's drawing and keeps that session's MarkedCount in step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CanvasSession.h"
#include "FailKthWrite.h"
#include "canvas_core/RecordHelpers.h"
#include "canvas/StepBack.h"
#include "core/EntityRecord.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "workfiles/SessionFiles.h"
#include "workfiles/BendLinks.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

using canvastest::CanvasSession;
using canvastest::FlipRotate;
using canvastest::Line;
using canvastest::Punch;
using core::EntityRecord;

namespace {

int UndoGenerations(const CanvasSession&) {
  return static_cast<int>(workfiles::SessionFilesOf(MainSession).UndoStack().size());
}

// The type option is the bend's number, which matches the ending of its links file: bend 1 goes
// with DrawMain.b01, bend 2 with DrawMain.b02.
EntityRecord BendLine(std::int16_t bend) {
  EntityRecord r = Line(0, 50, 100, 50);
  r.Type = core::TypeBendLine;
  r.Name = "Bend Line";
  r.TypeOption = bend;
  r.Points[4] = {50, 50};
  return r;
}

TEST(StepBack, ThreeDeletesAndThreeInsertsRestoreTheDrawing) {
  CanvasSession s;
  s.Add(Line(0, 0, 10, 0));
  s.Add(Line(10, 0, 10, 10));
  s.Add(Punch(4, 4));
  for (int i = 0; i < 3; ++i) StepBackLastEntity();
  // Only the header counts as drawn now, while the stored count still covers the three records
  // that can come back.
  EXPECT_EQ(MainSession.RecordCount, 1);
  EXPECT_EQ(MainSession.StoredRecordCount, 4);
  // With no entity left the current point returns to the origin.
  EXPECT_EQ(MainSession.CurrentX, 0);
  EXPECT_EQ(MainSession.CurrentY, 0);
  for (int i = 0; i < 3; ++i) RestoreNextEntity();
  EXPECT_EQ(MainSession.RecordCount, 4);
  EXPECT_EQ(MainSession.CurrentX, 4);
  EXPECT_EQ(MainSession.LastPathY, 4);
  EXPECT_EQ(s.Record(3).Points[3].Y, 10);
  // Every step back and every restore makes an undo step of its own: 3 + 3 = 6.
  EXPECT_EQ(UndoGenerations(s), 6);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  EXPECT_EQ(s.status.back(), "  untitled|   X : 4   Y : 4  ");
}

// At either end the call only beeps; no undo step is made for it.
TEST(StepBack, NothingToTakeOrBringBackBeeps) {
  CanvasSession s;
  StepBackLastEntity();
  EXPECT_EQ(s.beeps, 1);
  RestoreNextEntity();
  EXPECT_EQ(s.beeps, 2);
  EXPECT_EQ(UndoGenerations(s), 0);
}

TEST(StepBack, AMarkedEntityComesBackUnmarked) {
  CanvasSession s;
  EntityRecord r = Punch(1, 1);
  r.MarkFlag = -1;
  s.Add(r);
  // Adding the record does not count its mark, so the session's count is set by hand.
  MainSession.MarkedCount = 1;
  StepBackLastEntity();
  EXPECT_EQ(MainSession.MarkedCount, 0);
  ASSERT_FALSE(s.draws.empty());
  EXPECT_EQ(s.draws.back().Mode, 0);  // erased
  RestoreNextEntity();
  // The mark is dropped when stepping back and not given again on restore, so the count and the
  // record's flag stay in agreement.
  EXPECT_EQ(MainSession.MarkedCount, 0);
  EXPECT_EQ(s.Record(2).MarkFlag, 0);
  EXPECT_EQ(s.draws.back().Mode, 1);
}

TEST(StepBack, FlipRotateRedrawsAllAndKeepsTheCurrentPoint) {
  CanvasSession s;
  s.Add(Punch(1, 1));
  s.Add(FlipRotate(90, 0, 0));
  // A value that belongs to no record, so any update of the current point would show.
  MainSession.CurrentX = 33;
  StepBackLastEntity();
  // A Flip / Rotate record changes where the other entities show, so the whole canvas is redrawn
  // both ways and not just one entity.
  EXPECT_EQ(s.redraws.size(), 1u);
  EXPECT_EQ(MainSession.CurrentX, 33);
  RestoreNextEntity();
  EXPECT_EQ(s.redraws.size(), 2u);
  EXPECT_EQ(MainSession.CurrentX, 33);
}

TEST(StepBack, ARestoredMoveIsReconnected) {
  CanvasSession s;
  s.Add(Line(0, 0, 10, 0));
  EntityRecord move = Line(10, 0, 30, 30);
  move.Type = core::TypeMove;
  move.Name = "Move";
  s.Add(move);
  StepBackLastEntity();
  s.Put(2, Line(0, 0, 20, 0));  // the record before changed
  RestoreNextEntity();
  // The move was stored with its start at x 10. On restore it starts where record 2 now ends, at
  // 20, and its own end at 30 stays.
  EXPECT_EQ(s.Record(3).Points[1].X, 20);
  EXPECT_EQ(MainSession.CurrentX, 30);
}

TEST(StepBack, BendLineKeepsItsAssociationsUntilOverwritten) {
  CanvasSession s;
  s.Add(Line(0, 0, 10, 0));
  s.Add(BendLine(1));
  const std::string bend = s.Dir() + "DrawMain.b01";
  workfiles::WriteBendLinks(bend, {{2, 1}});
  StepBackLastEntity();
  // The bend line's file outlives the step back, since a restore needs it.
  EXPECT_TRUE(platform::FileExists(bend));
  RestoreNextEntity();
  ASSERT_TRUE(platform::FileExists(bend));
  EXPECT_EQ(workfiles::ReadBendLinks(bend)[0].RecordNumber, 2);

  StepBackLastEntity();
  AppendEntityRecord(Punch(5, 5));  // overwrites the stepped-back bend line
  // The punch takes the place of record 3, so the bend line cannot return and its file goes.
  EXPECT_FALSE(platform::FileExists(bend));
}

// Any other record leaves the bend lines it is attached to while it is
// stepped back, and Insert gives the attachments back at their places; once
// the stepped-back record is overwritten they are gone for good.
TEST(StepBack, OtherRecordsTakeTheirBendLinksAlongAndBringThemBack) {
  CanvasSession s;
  s.Add(BendLine(2));
  s.Add(Line(0, 0, 10, 0));
  s.Add(Line(10, 0, 10, 10));
  const std::string bend = s.Dir() + "DrawMain.b02";
  workfiles::WriteBendLinks(bend, {{4, 1}, {3, 1}});
  // Lists the attached record numbers in file order, leaving out entries whose flag is 0.
  auto numbers = [&bend] {
    std::vector<std::int32_t> n;
    for (const auto& e : workfiles::ReadBendLinks(bend))
      if (e.Flag != 0) n.push_back(e.RecordNumber);
    return n;
  };

  StepBackLastEntity();
  EXPECT_EQ(numbers(), (std::vector<std::int32_t>{3}));
  StepBackLastEntity();
  EXPECT_TRUE(numbers().empty());
  RestoreNextEntity();
  RestoreNextEntity();
  EXPECT_EQ(numbers(), (std::vector<std::int32_t>{4, 3}));

  StepBackLastEntity();
  AppendEntityRecord(Punch(5, 5));  // the new record 4 is not attached
  EXPECT_EQ(numbers(), (std::vector<std::int32_t>{3}));
  // Stepping back and restoring the new record 4 must not revive the attachment of the line that
  // held that number before.
  StepBackLastEntity();
  RestoreNextEntity();
  EXPECT_EQ(numbers(), (std::vector<std::int32_t>{3}));
}

// Punches 2 to 4 of the main drawing, 2 and 4 marked (and counted): the
// marked punch is given back.
EntityRecord MarkedPunches(CanvasSession& s) {
  EntityRecord a = Punch(1, 1);
  a.MarkFlag = -1;
  s.Add(a);
  s.Add(Punch(2, 2));
  s.Add(a);
  MainSession.MarkedCount = 2;
  return a;
}

TEST(UnmarkAll, ClearsTheMarksOfOneWindow) {
  CanvasSession s;
  const EntityRecord a = MarkedPunches(s);
  ToolingSession.MarkedCount = 4;
  // The second argument decides the redraw: with -1 each unmarked entity is drawn again in mode 1,
  // with 0 nothing is drawn.
  UnmarkAll("CAM", -1);
  EXPECT_EQ(MainSession.MarkedCount, 0);
  EXPECT_EQ(ToolingSession.MarkedCount, 4);
  EXPECT_EQ(s.Record(2).MarkFlag, 0);
  EXPECT_EQ(s.Record(4).MarkFlag, 0);
  ASSERT_EQ(s.draws.size(), 2u);
  EXPECT_EQ(s.draws[0].Record, 2);
  EXPECT_EQ(s.draws[1].Record, 4);
  EXPECT_EQ(s.draws[1].Mode, 1);

  // The tooling drawing has its own work file, so its header and marked punch are written here
  // directly and its count is set to match.
  workfiles::OpenToolingWorkFile();
  workfiles::WriteRecord(WorkFiles.ITool, 1, canvastest::Header(10, 10));
  workfiles::WriteRecord(WorkFiles.ITool, 2, a);
  WorkFiles.ITool.Flush();
  ToolingSession.RecordCount = 2;
  MainSession.MarkedCount = 3;
  UnmarkAll("ITooling", 0);
  EXPECT_EQ(ToolingSession.MarkedCount, 0);
  EXPECT_EQ(MainSession.MarkedCount, 3);
  EXPECT_EQ(workfiles::ReadRecord(WorkFiles.ITool, 2).MarkFlag, 0);
  // Still the two draws of the first call.
  EXPECT_EQ(s.draws.size(), 2u);
}

// A mark that cannot be cleared (its write fails): it stays marked and
// counted, the others are cleared, and "Disk Error !" is said once.
TEST(UnmarkAll, AMarkThatCannotBeClearedStaysCountedAndIsSaid) {
  CanvasSession s;
  MarkedPunches(s);
  std::vector<std::string> warnings;
  UndoHooks.ShowWarning = [&warnings](const std::string& text) { warnings.push_back(text); };
  {
    // Makes the first write fail. The inner block ends this before the records are read back.
    testsupport::FailKthWrite fail(1);
    UnmarkAll(CanvasWindow::Main, -1);
    EXPECT_TRUE(fail.Reached());
  }
  UndoHooks.ShowWarning = nullptr;
  EXPECT_EQ(warnings, std::vector<std::string>{"Disk Error !"});
  // Counts the marks that remain and does not fix which of the two punches keeps its own.
  const int marked = (s.Record(2).MarkFlag != 0) + (s.Record(4).MarkFlag != 0);
  EXPECT_EQ(marked, 1);
  EXPECT_EQ(MainSession.MarkedCount, 1);
}

}  // namespace
