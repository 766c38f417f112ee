/*
 * Checks how ChainEntities follows a picked profile from end point to end point and renumbers the
 * work file so that the members stand together in chain order. Each test writes a few lines and
 * other records, picks one, and reads back LastChain, which holds the old numbers, and the records
 * at their new places. Records that don't belong to the chain must keep their relative order,
 * while marks, reposition limits and bend links must follow the move. The last test covers the
 * chain dialog's position. Since the header is record 1, the numbers in these tests begin at 2.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "CanvasSession.h"
#include "canvas/Chain.h"
#include "canvas/ChainForm.h"
#include "platform/Form.h"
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
using canvastest::Reposition;
using core::EntityRecord;

namespace {

// Start and end of a line, taken from Points[1] and Points[3] of its record.
struct Seg {
  float X1, Y1, X2, Y2;
};

Seg SegOf(const EntityRecord& r) { return {r.Points[1].X, r.Points[1].Y, r.Points[3].X, r.Points[3].Y}; }

// Exact comparison is enough here, because the compared coordinates are whole numbers that
// chaining must carry over unchanged.
bool operator==(const Seg& a, const Seg& b) { return a.X1 == b.X1 && a.Y1 == b.Y1 && a.X2 == b.X2 && a.Y2 == b.Y2; }

// Picks a record as the canvas would: its number and a copy of its contents. ChainEntities updates
// n, so the result is the picked entity's number after the renumbering.
std::int32_t Chain(CanvasSession& s, std::int32_t picked) {
  std::int32_t n = picked;
  const EntityRecord e = s.Record(picked);
  ChainEntities(CanvasWindow::Main, n, e);
  return n;
}

// From record 3 the chain ends at (10, 10), goes on through 4 and 5 to (0, 0), and finds record 2
// after the search wraps round. Old record 2 therefore moves to the end, and the picked one moves
// up from 3 to 2.
TEST(Chain, ClosedSquarePickedAtItsSecondSide) {
  CanvasSession s;
  s.Add(Line(0, 0, 10, 0, 1));
  s.Add(Line(10, 0, 10, 10, -1));
  s.Add(Line(10, 10, 0, 10));
  s.Add(Line(0, 10, 0, 0));
  const std::int32_t n = Chain(s, 3);
  EXPECT_EQ(LastChain(), (std::vector<std::int32_t>{3, 4, 5, 2}));
  EXPECT_EQ(n, 2);
  EXPECT_TRUE(SegOf(s.Record(2)) == (Seg{10, 0, 10, 10}));
  EXPECT_TRUE(SegOf(s.Record(3)) == (Seg{10, 10, 0, 10}));
  EXPECT_TRUE(SegOf(s.Record(4)) == (Seg{0, 10, 0, 0}));
  EXPECT_TRUE(SegOf(s.Record(5)) == (Seg{0, 0, 10, 0}));
  for (int i = 2; i <= 5; ++i) {
    EXPECT_EQ(s.Record(i).CompSide, -1) << i;  // the picked entity's side
    EXPECT_EQ(s.Record(i).StatusCode, 0) << i;  // chain mark removed
  }
  EXPECT_EQ(MainSession.RecordCount, 5);
  EXPECT_EQ(MainSession.StoredRecordCount, 5);
  EXPECT_EQ(s.modal, std::vector<std::string>{"ChainForm"});
  EXPECT_EQ(Drawing.DrawingSaved, 0);
}

TEST(Chain, LoneProfileChangesNothingButStillTakesTheCheckpoint) {
  CanvasSession s;
  // Starts as saved, so the 0 expected below proves that chaining cleared the flag even with no
  // second member.
  Drawing.DrawingSaved = -1;
  s.Add(Line(0, 0, 10, 0, 1));
  s.Add(Line(50, 50, 60, 50));
  const EntityRecord before = s.Record(2);
  const std::int32_t n = Chain(s, 2);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(s.Record(2), before);
  EXPECT_EQ(s.modal, std::vector<std::string>{"ChainForm"});
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  EXPECT_TRUE(workfiles::SessionFilesOf(MainSession).CanUndo());
  // Drawn normally at the end.
  ASSERT_FALSE(s.draws.empty());
  // Mode 1 is the normal drawing, unlike the mode 2 used to highlight a picked entity.
  EXPECT_EQ(s.draws.back().Record, 2);
  EXPECT_EQ(s.draws.back().Mode, 1);
}

// Record 3 runs from (20, 0) to (10, 0) and touches the chain end with its own end. Its points are
// swapped, which makes (20, 0) the new chain end and lets record 4 join. Both take over side 1
// from the picked line, whether they had -1 or 0.
TEST(Chain, ProfileMeetingTheEndWithItsEndJoinsReversed) {
  CanvasSession s;
  s.Add(Line(0, 0, 10, 0, 1));
  s.Add(Line(20, 0, 10, 0, -1));  // points the wrong way
  s.Add(Line(20, 0, 20, 10, 0));  // then the right way
  Chain(s, 2);
  EXPECT_TRUE(SegOf(s.Record(3)) == (Seg{10, 0, 20, 0}));
  EXPECT_EQ(s.Record(3).CompSide, 1);
  EXPECT_FLOAT_EQ(s.Record(3).Params[10], 0);
  EXPECT_TRUE(SegOf(s.Record(4)) == (Seg{20, 0, 20, 10}));
  EXPECT_EQ(s.Record(4).CompSide, 1);
}

// The session's tolerance is 0.1. The first gap is 0.05 in X and in Y, about 0.07 in all, and
// joins; the second is 0.2 and ends the chain.
TEST(Chain, ToleranceDecidesTheConnection) {
  CanvasSession s;
  s.Add(Line(0, 0, 10, 0));
  s.Add(Line(10.05f, 0.05f, 20, 0));
  s.Add(Line(20.2f, 0, 30, 0));
  Chain(s, 2);
  EXPECT_EQ(LastChain(), (std::vector<std::int32_t>{2, 3}));
}

// The search starts behind the picked record and wraps round at the end. Record 5 is met before
// record 2 and moves the chain end to (9, 9), where record 2 no longer fits.
TEST(Chain, FirstConnectingRecordInSearchOrderWins) {
  CanvasSession s;
  s.Add(Line(5, 5, 0, 0));     // 2: starts at the chain end too, met after wrapping
  s.Add(Line(0, 0, 5, 5));     // 3: picked
  s.Add(Punch(1, 1));          // 4
  s.Add(Line(5, 5, 9, 9));     // 5: met first
  Chain(s, 3);
  EXPECT_EQ(LastChain(), (std::vector<std::int32_t>{3, 5}));
  // Order: 2 (not a member), then the members 3, 5, then the punch.
  EXPECT_TRUE(SegOf(s.Record(2)) == (Seg{5, 5, 0, 0}));
  EXPECT_TRUE(SegOf(s.Record(3)) == (Seg{0, 0, 5, 5}));
  EXPECT_TRUE(SegOf(s.Record(4)) == (Seg{5, 5, 9, 9}));
  EXPECT_EQ(s.Record(5).Type, core::TypePunch);
}

// Coordinates on the two sides of a flip or rotate belong to different frames, so equal numbers
// there don't mean that profiles touch. Record 6 starts at (10, 10), just where record 4 ends, yet
// must stay out of the chain.
TEST(Chain, RecordsAcrossAFlipRotateStayWhereTheyAre) {
  CanvasSession s;
  s.Add(Line(0, 0, 10, 0));         // 2
  s.Add(Punch(3, 3));               // 3
  s.Add(Line(10, 0, 10, 10));       // 4: same frame, joins
  s.Add(FlipRotate(180, 0, 0));     // 5
  s.Add(Line(10, 10, 0, 10));       // 6: other frame, same numbers
  s.Add(Line(0, 10, 0, 0));         // 7
  // Copied before chaining, so that the whole records can be compared and not just their points.
  const EntityRecord far6 = s.Record(6), far7 = s.Record(7);
  Chain(s, 2);
  EXPECT_EQ(LastChain(), (std::vector<std::int32_t>{2, 4}));
  EXPECT_TRUE(SegOf(s.Record(2)) == (Seg{0, 0, 10, 0}));
  EXPECT_TRUE(SegOf(s.Record(3)) == (Seg{10, 0, 10, 10}));
  EXPECT_EQ(s.Record(4).Type, core::TypePunch);
  EXPECT_EQ(s.Record(5).Type, core::TypeFlipRotate);
  EXPECT_EQ(s.Record(6), far6);
  EXPECT_EQ(s.Record(7), far7);

  // Picked after the turn: the records before it are not searched.
  Chain(s, 6);
  // Record 7 ends at (0, 0), where record 2 starts, but the turn at record 5 bars the search from
  // going back that far.
  EXPECT_EQ(LastChain(), (std::vector<std::int32_t>{6, 7}));
  EXPECT_TRUE(SegOf(s.Record(2)) == (Seg{0, 0, 10, 0}));
}

// Members take the mark of the picked entity, and MarkedCount must move by the number of marks
// that really change. Picking marked record 2 marks just record 3, as record 4 has its mark
// already, so the count goes from 2 to 3.
TEST(Chain, PickedMarkDecidesTheMembersMarks) {
  CanvasSession s;
  EntityRecord a = Line(0, 0, 10, 0);
  a.MarkFlag = -1;
  EntityRecord b = Line(10, 0, 20, 0);
  EntityRecord c = Line(20, 0, 30, 0);
  c.MarkFlag = -1;
  s.Add(a);
  s.Add(b);
  s.Add(c);
  MainSession.MarkedCount = 2;
  Chain(s, 2);
  EXPECT_EQ(MainSession.MarkedCount, 3);
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(s.Record(i).MarkFlag, -1);

  EntityRecord b2 = s.Record(3);
  b2.MarkFlag = 0;
  s.Put(3, b2);
  // Put rewrites the record but not the count, so the count is set by hand to match records 2 and
  // 4.
  MainSession.MarkedCount = 2;
  Chain(s, 3);  // unmarked picked entity unmarks every member
  // The chain grows from the picked line's end, not its start, so record 2 stays out and keeps the
  // one remaining mark.
  EXPECT_EQ(MainSession.MarkedCount, 1);
  EXPECT_EQ(s.Record(4).MarkFlag, 0);
}

// The old numbers 2, 3, 4, 5, 6 end up in the order 2, 6, 3, 4, 5. The reposition moves from 4 to
// 5 and must have its limits written at the new place.
TEST(Chain, OtherRecordsKeepTheirOrderAndRepositionsGetNewLimits) {
  CanvasSession s;
  s.Add(Line(0, 0, 10, 0));     // 2 picked
  s.Add(Punch(1, 1));           // 3
  s.Add(Reposition(200));       // 4
  s.Add(Punch(2, 2));           // 5
  s.Add(Line(10, 0, 10, 10));   // 6 joins
  Chain(s, 2);
  EXPECT_TRUE(SegOf(s.Record(3)) == (Seg{10, 0, 10, 10}));
  EXPECT_EQ(s.Record(4).Points[1].X, 1);
  EXPECT_EQ(s.Record(5).Type, core::TypeReposition);
  EXPECT_FLOAT_EQ(s.Record(5).Params[3], -100 - 200);
  EXPECT_FLOAT_EQ(s.Record(5).Params[4], 3000 - 200);
  EXPECT_EQ(s.Record(6).Points[1].X, 2);
}

TEST(Chain, BendAssociationsFollowTheRenumbering) {
  CanvasSession s;
  s.Add(Line(0, 0, 10, 0));     // 2
  s.Add(Punch(1, 1));           // 3
  s.Add(Line(10, 0, 10, 10));   // 4
  const std::string bend = s.Dir() + "DrawMain.b01";
  // Each entry is a record number followed by a flag that is not zero while the entry is in use.
  workfiles::WriteBendLinks(bend, {{3, 1}, {2, 1}});
  Chain(s, 2);
  const auto links = workfiles::ReadBendLinks(bend);
  std::vector<std::int32_t> numbers;
  for (const auto& e : links) {
    if (e.Flag != 0) numbers.push_back(e.RecordNumber);
  }
  // The order of the entries in the file is not part of the check.
  std::sort(numbers.begin(), numbers.end());
  // The punch (old 3) is now 4; the picked line stays at 2.
  EXPECT_EQ(numbers, (std::vector<std::int32_t>{2, 4}));
  EXPECT_EQ(s.Record(4).Type, core::TypePunch);
}

// The tooling window has its own work file, record count and marks. Chaining there must leave the
// main drawing's count and undo state alone.
TEST(Chain, ToolingWindowChainsItsOwnFile) {
  CanvasSession s;
  workfiles::OpenToolingWorkFile();
  workfiles::WriteRecord(WorkFiles.ITool, 1, canvastest::Header(200, 200));
  EntityRecord a = Line(0, 0, 10, 0);
  a.MarkFlag = -1;
  workfiles::WriteRecord(WorkFiles.ITool, 2, a);
  workfiles::WriteRecord(WorkFiles.ITool, 3, Punch(1, 1));
  workfiles::WriteRecord(WorkFiles.ITool, 4, Line(10, 0, 10, 10));
  WorkFiles.ITool.Flush();
  // The records were written straight to the file, so the session's counts have to be set to
  // match: a header plus three entities, one of them marked.
  ToolingSession.RecordCount = 4;
  ToolingSession.MarkedCount = 1;
  // An arbitrary count that would show if the wrong session were updated.
  MainSession.MarkedCount = 5;
  std::int32_t n = 2;
  ChainEntities(CanvasWindow::Tooling, n, a);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(ToolingSession.MarkedCount, 2);
  EXPECT_EQ(MainSession.MarkedCount, 5);
  EntityRecord r = workfiles::ReadRecord(WorkFiles.ITool, 3);
  EXPECT_TRUE(SegOf(r) == (Seg{10, 0, 10, 10}));
  EXPECT_EQ(workfiles::ReadRecord(WorkFiles.ITool, 4).Type, core::TypePunch);
  EXPECT_FALSE(workfiles::SessionFilesOf(MainSession).CanUndo() || workfiles::ChangeOpen(MainSession))
      << "the main drawing took an undo step";
  for (const auto& d : s.draws) EXPECT_EQ(d.Window, CanvasWindow::Tooling);
}

TEST(ChainForm, TakesAndKeepsThePlaceOfTheInputDialogs) {
  CanvasSession s;
  // A value no real position is expected to have, so the check below can tell that the dialog
  // stored its place.
  Command.InputFormLeft = -999;
  Command.InputFormTop = -999;
  ShowChainForm();
  EXPECT_EQ(s.modal, std::vector<std::string>{"ChainForm"});
  EXPECT_EQ(ChainForm().Caption(), "Chain");
  EXPECT_NE(Command.InputFormLeft, -999);
  EXPECT_FALSE(ChainForm().Loaded());

  // With a place already stored, showing and closing the dialog must leave it as it was.
  Command.InputFormLeft = 1500;
  Command.InputFormTop = 900;
  ShowChainForm();
  EXPECT_EQ(Command.InputFormLeft, 1500);
  EXPECT_EQ(Command.InputFormTop, 900);
}

}  // namespace
