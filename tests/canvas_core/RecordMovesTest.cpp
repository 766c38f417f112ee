#include <gtest/gtest.h>

#include "FileSizeLimit.h"
#include "TestSupport.h"
#include "WorkSession.h"
#include "platform/Files.h"
#include "workfiles/SheetTransform.h"
#include "core/Settings.h"
#include "workfiles/BendLinks.h"
#include "canvas_core/RecordMoves.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

using worktest::ReadBendFile;
using worktest::WorkSession;
using worktest::WriteBendFile;
using Entries = std::vector<std::pair<int, int>>;

namespace {

core::EntityRecord Entity(std::int16_t type, std::int16_t option, float value) {
  core::EntityRecord r = worktest::Punch(value);
  r.Type = type;
  r.TypeOption = option;
  return r;
}

// Writes entities as records 2, 3 ... of the main work file.
void WriteDrawing(const std::vector<core::EntityRecord>& entities) {
  for (std::size_t i = 0; i < entities.size(); ++i)
    workfiles::WriteRecord(WorkFiles.Main, static_cast<long>(i) + 2, entities[i]);
  MainSession.RecordCount = static_cast<std::int32_t>(entities.size()) + 1;
  MainSession.StoredRecordCount = MainSession.RecordCount;
}

// Punches whose Params[1] is their first record number: 2, 3, ... n.
void WritePunches(int last) {
  std::vector<core::EntityRecord> v;
  for (int n = 2; n <= last; ++n) v.push_back(worktest::Punch(static_cast<float>(n)));
  WriteDrawing(v);
}

std::vector<float> Values(WorkSession& s) { return s.Values(); }

TEST(BendLinks, DeletingARecordDropsItAndRenumbersTheRestInEveryFile) {
  WorkSession s;
  WriteBendFile(s.File("DrawMain.b01"), {{5, 1}, {8, 1}, {0, 0}});
  WriteBendFile(s.File("DrawMain.b02"), {{5, 1}, {8, 1}, {0, 0}});
  workfiles::RecordRenumbering r;
  for (int n = 2; n <= 4; ++n) r.Keep(n, n);
  r.Drop(5);
  for (int n = 6; n <= 10; ++n) r.Keep(n, n - 1);
  EXPECT_TRUE(workfiles::RenumberBendLinks(Work.DrawMainStem, r));
  EXPECT_EQ(ReadBendFile(s.File("DrawMain.b01")), (Entries{{7, 1}}));
  EXPECT_EQ(ReadBendFile(s.File("DrawMain.b02")), (Entries{{7, 1}}));
}

TEST(BendLinks, ARecordTakingAFreedNumberIsNeverRenumberedTwice) {
  WorkSession s;
  // Records 3 and 4 swap places: 3 -> 4 and 4 -> 3 in one pass.
  WriteBendFile(s.File("DrawMain.b05"), {{3, 1}, {4, 1}, {9, 1}, {0, 0}});
  workfiles::RecordRenumbering r;
  r.Keep(3, 4);
  r.Keep(4, 3);
  workfiles::RenumberBendLinks(Work.DrawMainStem, r);
  // Only renumbered: the end entry stays as it was.
  EXPECT_EQ(ReadBendFile(s.File("DrawMain.b05")), (Entries{{4, 1}, {3, 1}, {9, 1}, {0, 0}}));
}

TEST(BendLinks, OnlyBendFilesOfTheStemAreMaintained) {
  WorkSession s;
  const Entries same{{3, 1}};
  const char* const others[] = {"DrawMain.bmp", "DrawMain.b00", "DrawMainX.b01", "DrawMain.b07.bak"};
  for (const char* name : others) WriteBendFile(s.File(name), same);
  // Bend numbers of any length are bends: 100 and more too.
  const char* const bends[] = {"DrawMain.B07", "DrawMain.b100", "DrawMain.b1234"};
  for (const char* name : bends) WriteBendFile(s.File(name), same);
  workfiles::RecordRenumbering r;
  r.Keep(3, 12);
  workfiles::RenumberBendLinks(Work.DrawMainStem, r);
  for (const char* name : others) EXPECT_EQ(ReadBendFile(s.File(name)), same) << name;
  for (const char* name : bends) EXPECT_EQ(ReadBendFile(s.File(name)), (Entries{{12, 1}})) << name;
}

TEST(BendLinks, ThePerRecordProtocolGathersOnePass) {
  WorkSession s;
  WriteBendFile(s.File("DrawMain.b01"), {{2, 1}, {5, 1}, {8, 1}, {0, 0}});
  // Record 2 is dropped before any record is kept, then 3..8 close up.
  RemoveBendAssociation(2);
  for (int n = 3; n <= 8; ++n) RenumberBendEntry(n, n - 1);
  ClearBendRenumberMarks();
  EXPECT_EQ(ReadBendFile(s.File("DrawMain.b01")), (Entries{{4, 1}, {7, 1}}));
  // Outside a pass a removal applies at once.
  RemoveBendAssociation(7);
  EXPECT_EQ(ReadBendFile(s.File("DrawMain.b01")), (Entries{{4, 1}}));
}

TEST(MoveRecord, MovingRecordTenBeforeThreeShiftsTheEntriesBetween) {
  WorkSession s;
  WritePunches(12);
  WriteBendFile(s.File("DrawMain.b01"), {{3, 1}, {5, 1}, {9, 1}, {10, 1}, {11, 1}, {0, 0}});
  WriteBendFile(s.File("DrawMain.b02"), {{10, 1}, {4, 1}});
  MoveRecord(10, 3);
  EXPECT_EQ(Values(s), (std::vector<float>{2, 10, 3, 4, 5, 6, 7, 8, 9, 11, 12}));
  EXPECT_EQ(ReadBendFile(s.File("DrawMain.b01")), (Entries{{4, 1}, {6, 1}, {10, 1}, {3, 1}, {11, 1}, {0, 0}}));
  EXPECT_EQ(ReadBendFile(s.File("DrawMain.b02")), (Entries{{3, 1}, {5, 1}}));
  EXPECT_EQ(MainSession.RecordCount, 12);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
}

TEST(MoveRecord, PlacesOfTheMovedRecord) {
  struct Case {
    int from, before;
    std::vector<float> result;
  } cases[] = {
      {6, 2, {6, 2, 3, 4, 5}},    // the last record becomes the first entity
      {3, 40, {2, 4, 5, 6, 3}},   // before beyond the drawing: at the end
      {3, 3, {2, 4, 5, 6, 3}},    // before itself: at the end
      {4, 1, {2, 3, 4, 5, 6}},    // numbers below 2: nothing
      {1, 4, {2, 3, 4, 5, 6}},
  };
  for (const auto& c : cases) {
    WorkSession s;
    WritePunches(6);
    MoveRecord(c.from, c.before);
    EXPECT_EQ(Values(s), c.result) << c.from << " before " << c.before;
  }
}

// Record layout of the group tests: a multi-part group 1 with three part
// copies and two auto-cut lines, a bend line numbered 1 and a second group.
std::vector<core::EntityRecord> GroupDrawing() {
  return {
      Entity(core::TypePunch, 0, 2),
      Entity(core::TypeMultiPart, 1, 3),
      Entity(core::TypeMultiPartCopy, 1, 4),
      Entity(core::TypeMultiPartCopy, 1, 5),
      Entity(core::TypeMultiPartCopy, 1, 6),
      Entity(core::TypeAutoCutLine1, 1, 7),
      Entity(core::TypeAutoCutLine2, 1, 8),
      Entity(core::TypeBendLine, 1, 9),  // bend 1 shares the number, never a member
      Entity(core::TypeMultiPart, 2, 10),
      Entity(core::TypeMultiPartCopy, 2, 11),
      Entity(core::TypePunch, 0, 12),
  };
}

TEST(MoveRecord, AMultiPartRecordTakesItsMembersWithIt) {
  WorkSession s;
  WriteDrawing(GroupDrawing());
  WriteBendFile(s.File("DrawMain.b01"), {{2, 1}, {4, 1}, {9, 1}, {12, 1}});
  MoveRecord(3, 12);  // group 1 before the last punch
  EXPECT_EQ(Values(s), (std::vector<float>{2, 9, 10, 11, 3, 4, 5, 6, 7, 8, 12}));
  // The part copy at 4 moves with its group to 7 and the bend line at 9
  // moves up to 3; the records outside the moved span keep their numbers.
  EXPECT_EQ(ReadBendFile(s.File("DrawMain.b01")), (Entries{{2, 1}, {7, 1}, {3, 1}, {12, 1}}));
}

TEST(MoveRecord, AGroupMovedBeforeOneOfItsMembersGoesToTheEnd) {
  WorkSession s;
  WriteDrawing(GroupDrawing());
  MoveRecord(3, 5);
  EXPECT_EQ(Values(s), (std::vector<float>{2, 9, 10, 11, 12, 3, 4, 5, 6, 7, 8}));
}

TEST(DeleteMultiPartGroup, DropsTheGroupAndKeepsTheOthersInOrder) {
  WorkSession s;
  WriteDrawing(GroupDrawing());
  Drawing.MultiPartSheet = -1;
  WriteBendFile(s.File("DrawMain.b01"), {{2, 1}, {4, 1}, {9, 1}, {12, 1}, {0, 0}});
  const auto group = workfiles::ReadRecord(WorkFiles.Main, 3);
  DeleteMultiPartGroup(3, group);
  EXPECT_EQ(MainSession.RecordCount, 12 - 6);
  EXPECT_EQ(MainSession.StoredRecordCount, 6);
  EXPECT_EQ(Values(s), (std::vector<float>{2, 9, 10, 11, 12}));
  // The entry of the part copy at 4 goes with it; the bend line (record 9)
  // stays and, like the others, follows its record.
  EXPECT_EQ(ReadBendFile(s.File("DrawMain.b01")), (Entries{{2, 1}, {3, 1}, {6, 1}}));
  EXPECT_EQ(Drawing.MultiPartSheet, -1);  // group 2 remains
}

// On a disk that gives no room even for a write over the records held (the
// file-size limit inside the file): the group stays, the file byte for
// byte, the counts and the bend links as they were, "Disk Error !" once.
TEST(DeleteMultiPartGroup, ADeleteThatCannotBeWrittenLeavesTheDrawingAsItWas) {
  WorkSession s;
  WriteDrawing(GroupDrawing());
  Drawing.MultiPartSheet = -1;
  Drawing.DrawingSaved = -1;
  WriteBendFile(s.File("DrawMain.b01"), {{2, 1}, {4, 1}, {9, 1}, {12, 1}, {0, 0}});
  const std::string bends = testsupport::ReadWholeFile(s.File("DrawMain.b01"));
  const std::string work = WorkFiles.Main.Path();
  const std::string before = testsupport::ReadWholeFile(work);
  std::vector<std::string> warnings;
  UndoHooks.ShowWarning = [&warnings](const std::string& text) { warnings.push_back(text); };
  const auto group = workfiles::ReadRecord(WorkFiles.Main, 3);
  {
    testsupport::FileSizeLimit full(2 * core::kEntityRecordSize + 100);
    DeleteMultiPartGroup(3, group);
  }
  EXPECT_EQ(warnings, std::vector<std::string>{"Disk Error !"});
  EXPECT_TRUE(testsupport::ReadWholeFile(work) == before) << "the work file changed";
  EXPECT_EQ(MainSession.RecordCount, 12);
  EXPECT_EQ(MainSession.StoredRecordCount, 12);
  EXPECT_EQ(testsupport::ReadWholeFile(s.File("DrawMain.b01")), bends);
  EXPECT_EQ(Values(s), (std::vector<float>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(Drawing.DrawingSaved, -1);
  UndoHooks.ShowWarning = nullptr;
  DeleteMultiPartGroup(3, group);
  EXPECT_EQ(Values(s), (std::vector<float>{2, 9, 10, 11, 12}));
  EXPECT_EQ(Drawing.DrawingSaved, 0);
}

TEST(DeleteMultiPartGroup, DeletingTheOnlyGroupClearsTheMultiPartSheet) {
  WorkSession s;
  WriteDrawing({Entity(core::TypePunch, 0, 2), Entity(core::TypeMultiPart, 4, 3),
                Entity(core::TypeMultiPartCopy, 4, 4), Entity(core::TypeReposition, 0, 5)});
  Drawing.MultiPartSheet = -1;
  Machine.LimitMinX = 10;
  Machine.LimitMaxX = 2000;
  DeleteMultiPartGroup(3, workfiles::ReadRecord(WorkFiles.Main, 3));
  EXPECT_EQ(Drawing.MultiPartSheet, 0);
  EXPECT_EQ(Values(s), (std::vector<float>{2, 5}));
  // The reposition (a shift of 5) was passed to the sheet scan at its new
  // number 3, which wrote the travel limits into it.
  const auto reposition = workfiles::ReadRecord(WorkFiles.Main, 3);
  EXPECT_FLOAT_EQ(reposition.Params[3], 5.0f);
  EXPECT_FLOAT_EQ(reposition.Params[4], 1995.0f);
  EXPECT_EQ(SheetScan.RepositionRanges[0].LastRecord, 3);
}

}  // namespace
