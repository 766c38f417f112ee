// Undo and redo of both drawings: what a change, an undo, a redo, a drop
// and a discard give back, what each keeps on the disk, and what a write
// that fails leaves.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "FailKthWrite.h"
#include "FileSizeLimit.h"
#include "NoRoomForTheChange.h"
#include "WorkSession.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "workfiles/ChangeFile.h"
#include "workfiles/SessionFiles.h"
#include "workfiles/SessionSettler.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

using testsupport::ReadWholeFile;
using worktest::WorkSession;
namespace fs = std::filesystem;

namespace {

std::vector<float> Range(int from, int to) {
  std::vector<float> v;
  for (int i = from; i <= to; ++i) v.push_back(static_cast<float>(i));
  return v;
}

// The work file's bytes as the disk holds them.
std::string WorkBytes(const WorkSession& s) {
  WorkFiles.Main.Flush();
  return ReadWholeFile(s.WorkPath());
}

// The newest change of the main drawing's undo stack, as its file holds it.
workfiles::Change NewestChange(const EditSession& session = MainSession) {
  workfiles::Change change;
  const auto& stack = workfiles::SessionFilesOf(session).UndoStack();
  EXPECT_FALSE(stack.empty());
  if (stack.empty()) return change;
  EXPECT_TRUE(workfiles::ReadChangeFile(workfiles::ChangeFilePath(UndoSetOf(session).Prefix, stack.back()), change));
  return change;
}

void MarkMainRecord(long n) {
  auto r = workfiles::ReadRecord(WorkFiles.Main, n);
  r.MarkFlag = -1;
  workfiles::WriteRecord(WorkFiles.Main, n, r);
  MainSession.MarkedCount += 1;
}

TEST(Undo, ThirtyOneChangesKeepThirtyAndUndoRedoWalksThem) {
  WorkSession s;
  for (int i = 1; i <= 31; ++i) s.AppendChange(static_cast<float>(i));
  EXPECT_EQ(workfiles::SessionFilesOf(MainSession).UndoStack().size(), 30u);

  for (int k = 1; k <= 30; ++k) {
    UndoOrRedo(1);
    EXPECT_EQ(s.Values(), Range(1, 31 - k)) << "after undo " << k;
  }
  // The state before the first change fell off: undo stops at one entity.
  EXPECT_EQ(MainSession.UndoEnabled, 0);
  UndoOrRedo(1);
  EXPECT_EQ(s.Values(), Range(1, 1));
  EXPECT_EQ(Drawing.DrawingSaved, 0);

  for (int k = 1; k <= 30; ++k) {
    UndoOrRedo(2);
    EXPECT_EQ(s.Values(), Range(1, 1 + k)) << "after redo " << k;
  }
  EXPECT_EQ(MainSession.RedoEnabled, 0);
  EXPECT_EQ(MainSession.StoredRecordCount, 32);
  EXPECT_TRUE(s.warnings.empty());
}

TEST(Undo, ANewChangeAfterUndoEmptiesTheRedoSet) {
  WorkSession s;
  s.AppendChange(1);
  s.AppendChange(2);
  UndoChange();
  EXPECT_EQ(MainSession.RedoEnabled, -1);
  s.AppendChange(7);
  EXPECT_EQ(MainSession.RedoEnabled, 0);
  RedoChange();
  EXPECT_EQ(s.Values(), (std::vector<float>{1, 7}));
}

// The redo stack a checkpoint makes meaningless goes only once the change
// stands: a change dropped or discarded leaves it, and redo with it.
TEST(Undo, TheRedoStackGoesOnlyOnceTheChangeStands) {
  for (const char* end : {"drop", "discard", "stands"}) {
    SCOPED_TRACE(end);
    WorkSession s;
    s.AppendChange(1);
    s.AppendChange(2);
    UndoChange();
    ASSERT_EQ(MainSession.RedoEnabled, -1);
    SaveUndoState(-1);
    EXPECT_EQ(MainSession.RedoEnabled, 0);  // hidden while the change is open
    MainSession.RecordCount += 1;
    workfiles::WriteRecord(WorkFiles.Main, MainSession.RecordCount, worktest::Punch(9));
    if (std::string(end) == "drop") {
      ASSERT_TRUE(DropUndoState(MainSession));
      EXPECT_EQ(s.Values(), Range(1, 1));
    } else if (std::string(end) == "discard") {
      DiscardUndoState(MainSession);
    } else {
      SaveRestoreCopy();
    }
    const bool stands = std::string(end) == "stands";
    EXPECT_EQ(MainSession.RedoEnabled, stands ? 0 : -1);
    RedoChange();
    if (!stands && std::string(end) == "drop") EXPECT_EQ(s.Values(), Range(1, 2));
    EXPECT_TRUE(s.warnings.empty());
  }
}

// Undo gives back the drawing as it was at the checkpoint, with no mark;
// redo gives back the drawing the change left, with no mark either: the
// work file's bytes are those it had, marks cleared.
TEST(Undo, UndoAndRedoGiveBackTheDrawingsBytesUnmarked) {
  WorkSession s;
  s.AppendChange(1);
  s.AppendChange(2);
  const std::string atTwo = WorkBytes(s);
  s.AppendChange(3);
  const std::string atThree = WorkBytes(s);
  MarkMainRecord(3);
  MarkMainRecord(2);

  UndoChange();
  EXPECT_EQ(s.Values(), (std::vector<float>{1, 2}));
  EXPECT_EQ(MainSession.MarkedCount, 0);
  EXPECT_FALSE(WorkFiles.Main.HasMarks());
  EXPECT_TRUE(WorkBytes(s) == atTwo);
  MarkMainRecord(2);
  RedoChange();
  EXPECT_EQ(s.Values(), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(workfiles::ReadRecord(WorkFiles.Main, 3).MarkFlag, 0);
  EXPECT_EQ(workfiles::ReadRecord(WorkFiles.Main, 2).MarkFlag, 0);
  EXPECT_TRUE(WorkBytes(s) == atThree);
  EXPECT_EQ(MainSession.UndoEnabled, -1);
  EXPECT_EQ(MainSession.RedoEnabled, 0);
}

// A change keeps what it wrote, with the marks of its records cleared, not
// the drawing: the work file keeps its marks, and a change of one record
// of a large drawing keeps a few records, not the drawing.
TEST(Undo, AChangeKeepsTheRecordsItWroteUnmarkedAndTheWorkFileKeepsItsMarks) {
  WorkSession s;
  std::vector<core::EntityRecord> many;
  for (int i = 1; i <= 5000; ++i) many.push_back(worktest::Punch(static_cast<float>(i)));
  SaveUndoState(-1);
  ASSERT_TRUE(WorkFiles.Main.WriteRecords(2, many));
  MainSession.RecordCount = MainSession.StoredRecordCount = 5001;
  SaveRestoreCopy();
  MarkMainRecord(7);

  SaveUndoState(-1);
  core::EntityRecord r = workfiles::ReadRecord(WorkFiles.Main, 7);
  r.Params[1] = 700;
  workfiles::WriteRecord(WorkFiles.Main, 7, r);
  SaveRestoreCopy();
  EXPECT_EQ(workfiles::ReadRecord(WorkFiles.Main, 7).MarkFlag, -1);
  const workfiles::Change change = NewestChange();
  const auto records = [](const workfiles::ChangeSide& side) {
    std::vector<long> n;
    for (const auto& span : side.Spans)
      for (std::size_t k = 0; k < span.Bytes.size() / core::kEntityRecordSize; ++k)
        n.push_back(span.First + static_cast<long>(k));
    return n;
  };
  EXPECT_EQ(records(change.Before), (std::vector<long>{1, 7}));
  EXPECT_EQ(records(change.After), (std::vector<long>{1, 7}));
  for (const workfiles::ChangeSide* side : {&change.Before, &change.After}) {
    ASSERT_EQ(side->Spans.size(), 2u);
    core::EntityRecord kept;
    core::ReadEntity(side->Spans[1].Bytes.data(), kept);
    EXPECT_EQ(kept.MarkFlag, 0);
  }
  core::EntityRecord before, after;
  core::ReadEntity(change.Before.Spans[1].Bytes.data(), before);
  core::ReadEntity(change.After.Spans[1].Bytes.data(), after);
  EXPECT_EQ(before.Params[1], 6.0f);
  EXPECT_EQ(after.Params[1], 700.0f);
  const long long kept =
      platform::FileSize(workfiles::ChangeFilePath(Work.UndrawPrefix, workfiles::SessionFilesOf(MainSession).Current()));
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, 8 * core::kEntityRecordSize);
}

TEST(Undo, HeaderRefreshWritesMultiPartStatusNibbleIncrementAndCount) {
  WorkSession s;
  Drawing.MultiPartSheet = -1;
  Material.DefaultNibbleIncrement = 2.5;
  Machine.Quadrant = 3;
  s.AppendChange(1);
  const auto header = workfiles::ReadRecord(WorkFiles.Main, 1);
  EXPECT_EQ(header.StatusCode, 500);
  EXPECT_FLOAT_EQ(header.Params[16], 2.5f);
  EXPECT_EQ(header.RecordCount, 2);
  EXPECT_EQ(header.EndComp, 3);
  EXPECT_EQ(header.Text.Trimmed(), "Steel");
  EXPECT_FLOAT_EQ(header.Params[1], 2500.0f);  // other fields as they were
}

TEST(Undo, UndoAndRedoOfASavedDrawingMakeItUnsaved) {
  for (std::int16_t which : {1, 2}) {
    SCOPED_TRACE(which == 1 ? "undo" : "redo");
    WorkSession s;
    s.AppendChange(1);
    s.AppendChange(2);
    if (which == 2) UndoChange();
    Drawing.DrawingSaved = -1;  // saved since
    UndoOrRedo(which);
    EXPECT_EQ(Drawing.DrawingSaved, 0);
  }
  // With nothing to undo or redo the drawing stays saved.
  WorkSession s;
  Drawing.DrawingSaved = -1;
  UndoOrRedo(1);
  UndoOrRedo(2);
  EXPECT_EQ(Drawing.DrawingSaved, -1);
}

// The state of the header goes back and forward with each change: the
// multi-part status, the nibble increment, the material and the sheet.
TEST(Undo, UndoAndRedoTakeBackTheMultiPartSheetNibbleIncrementMaterialAndSheet) {
  struct State {
    std::int16_t multiPart;
    double nibble;
    const char* material;
    float sheetX;
  };
  WorkSession s;
  std::vector<std::string> selected;
  UndoHooks.SelectMaterial = [&](const std::string& name) {
    selected.push_back(name);
    Material.SheetThickness = 9.0f;  // the material's own default
  };
  s.AppendChange(1);
  // Three changes of the sheet, each taken as one change, from a plain
  // sheet without a nibble increment.
  const State states[] = {{-1, 2.5, "Steel", 3000}, {0, 1.25, "Aluminium", 3000}, {-1, 3.0, "Aluminium", 1200}};
  for (const State& st : states) {
    SaveUndoState(-1);
    Drawing.MultiPartSheet = st.multiPart;
    Material.DefaultNibbleIncrement = st.nibble;
    Material.MaterialName = st.material;
    core::EntityRecord header = workfiles::ReadRecord(WorkFiles.Main, 1);
    header.Params[1] = st.sheetX;
    workfiles::WriteRecord(WorkFiles.Main, 1, header);
    SaveRestoreCopy();
  }
  // Walking back; the first state's header holds no increment (0), so the
  // increment of the moment stays.
  const State back[] = {{0, 1.25, "Aluminium", 3000}, {-1, 2.5, "Steel", 3000}, {0, 2.5, "Steel", 2500}};
  for (const State& st : back) {
    UndoChange();
    EXPECT_EQ(Drawing.MultiPartSheet, st.multiPart);
    EXPECT_DOUBLE_EQ(Material.DefaultNibbleIncrement, st.nibble);
    EXPECT_EQ(Material.MaterialName, st.material);
    EXPECT_FLOAT_EQ(Drawing.SheetX, st.sheetX);
    EXPECT_FLOAT_EQ(Material.SheetThickness, 1.5f);  // the drawing's own
  }
  EXPECT_EQ(selected, (std::vector<std::string>{"Steel"}));
  // Walking forward again through the states as they were made.
  for (const State& st : states) {
    RedoChange();
    EXPECT_EQ(Drawing.MultiPartSheet, st.multiPart);
    EXPECT_DOUBLE_EQ(Material.DefaultNibbleIncrement, st.nibble);
    EXPECT_EQ(Material.MaterialName, st.material);
    EXPECT_FLOAT_EQ(Drawing.SheetX, st.sheetX);
  }
  EXPECT_EQ(selected, (std::vector<std::string>{"Steel", "Aluminium"}));
  EXPECT_TRUE(s.warnings.empty());
}

TEST(Undo, AMultiPartSheetIsAHeaderStatusFrom500To600) {
  const std::pair<std::int16_t, std::int16_t> cases[] = {{500, -1}, {600, -1}, {499, 0}, {601, 0}, {0, 0}};
  for (const auto& [status, multiPart] : cases) {
    SCOPED_TRACE(status);
    WorkSession s;
    core::EntityRecord header = workfiles::ReadRecord(WorkFiles.Main, 1);
    header.StatusCode = status;
    Drawing.MultiPartSheet = multiPart == 0 ? -1 : 0;
    workfiles::TakeDrawingHeader(header);
    EXPECT_EQ(Drawing.MultiPartSheet, multiPart);
  }
}

// A change whose header counts more records than its side holds gives
// back only the records there are.
TEST(Undo, AChangesRecordCountIsTakenOnlyAsFarAsTheFileHoldsRecords) {
  WorkSession s;
  s.AppendChange(1);
  s.AppendChange(2);
  workfiles::Change change = NewestChange();
  ASSERT_FALSE(change.Before.Spans.empty());
  ASSERT_EQ(change.Before.Spans.front().First, 1);
  core::EntityRecord header;
  core::ReadEntity(change.Before.Spans.front().Bytes.data(), header);
  header.RecordCount = 100000;
  core::WriteEntity(header, change.Before.Spans.front().Bytes.data());
  ASSERT_TRUE(workfiles::WriteChangeFile(workfiles::ChangeFilePath(Work.UndrawPrefix, change.Number), change));
  UndoChange();
  EXPECT_EQ(MainSession.RecordCount, 2);
  EXPECT_EQ(MainSession.StoredRecordCount, 2);
  EXPECT_EQ(s.Values(), std::vector<float>{1});
}

TEST(Undo, BendFilesTravelWithEveryChangeButPicturesDoNot) {
  WorkSession s;
  s.AppendChange(1);
  worktest::WriteBendFile(s.File("DrawMain.b03"), {{2, 1}, {0, 0}});
  testsupport::WriteTextFile(s.File("DrawMain.bmp"), "picture");
  s.AppendChange(2);
  // The next change adds bend 4 and drops bend 3; undo gives exactly the
  // bend files of the drawing before it, redo those after it.
  SaveUndoState(-1);
  platform::DeleteFile(s.File("DrawMain.b03"));
  worktest::WriteBendFile(s.File("DrawMain.b04"), {{3, 1}});
  testsupport::WriteTextFile(s.File("DrawMain.bmp"), "another picture");
  SaveRestoreCopy();
  UndoChange();
  EXPECT_EQ(worktest::ReadBendFile(s.File("DrawMain.b03")), (std::vector<std::pair<int, int>>{{2, 1}, {0, 0}}));
  EXPECT_FALSE(platform::FileExists(s.File("DrawMain.b04")));
  EXPECT_EQ(ReadWholeFile(s.File("DrawMain.bmp")), "another picture");
  RedoChange();
  EXPECT_FALSE(platform::FileExists(s.File("DrawMain.b03")));
  EXPECT_EQ(worktest::ReadBendFile(s.File("DrawMain.b04")), (std::vector<std::pair<int, int>>{{3, 1}}));
  // Back to the drawing the bend file was written on, and before it.
  UndoChange();
  UndoChange();
  EXPECT_EQ(s.Values(), Range(1, 1));
  EXPECT_EQ(worktest::ReadBendFile(s.File("DrawMain.b03")), (std::vector<std::pair<int, int>>{{2, 1}, {0, 0}}));
  UndoChange();
  EXPECT_EQ(s.Values(), std::vector<float>{});
  EXPECT_FALSE(platform::FileExists(s.File("DrawMain.b03")));
  EXPECT_FALSE(platform::FileExists(s.File("DrawMain.b04")));
  EXPECT_TRUE(s.warnings.empty());
}

TEST(Undo, ClearingTheSetsDisablesTheirControls) {
  WorkSession s;
  s.AppendChange(1);
  s.AppendChange(2);
  UndoChange();
  EXPECT_EQ(MainSession.RedoEnabled, -1);
  ClearUndoSet();
  EXPECT_EQ(MainSession.UndoEnabled, 0);
  EXPECT_EQ(MainSession.RedoEnabled, -1);
  ClearRedoSet();
  EXPECT_EQ(MainSession.RedoEnabled, 0);
  UndoChange();  // nothing to undo
  RedoChange();  // nor to redo
  EXPECT_EQ(s.Values(), Range(1, 1));
}

// Every change and drop of a dialog's Cancel gives back the drawing as it
// was at the checkpoint, with its marks and their count, from memory: it
// needs no room on the disk, and writes no file but the work file.
TEST(Undo, ADropGivesBackTheCheckpointFromMemoryAndNeedsNoRoom) {
  WorkSession s;
  s.AppendChange(1);
  for (int i = 2; i <= 40; ++i) {
    MainSession.RecordCount += 1;
    workfiles::WriteRecord(WorkFiles.Main, MainSession.RecordCount, worktest::Punch(static_cast<float>(i)));
  }
  MainSession.StoredRecordCount = MainSession.RecordCount;
  SaveRestoreCopy();
  MarkMainRecord(5);
  const std::string before = WorkBytes(s);
  const auto undoStack = workfiles::SessionFilesOf(MainSession).UndoStack();
  SaveUndoState(-1);
  const std::string checkpoint = WorkBytes(s);  // the header refreshed
  // The change dropped: a punch changed, its mark cleared, four added.
  workfiles::WriteRecord(WorkFiles.Main, 2, worktest::Punch(77));
  workfiles::WriteRecord(WorkFiles.Main, 5, worktest::Punch(5));
  for (int i = 42; i <= 45; ++i) workfiles::WriteRecord(WorkFiles.Main, i, worktest::Punch(static_cast<float>(i)));
  MainSession.RecordCount = MainSession.StoredRecordCount = 45;
  MainSession.MarkedCount = 0;
  ASSERT_TRUE(s.warnings.empty());
  {
    // Not a byte more than the work file holds.
    testsupport::FileSizeLimit full(platform::FileSize(s.WorkPath()));
    testsupport::CountWrites writes;
    EXPECT_TRUE(DropUndoState(MainSession));
    for (const std::string& write : platform::WritesMade())
      EXPECT_NE(write.find("DrawMain.drw"), std::string::npos) << write;
  }
  EXPECT_TRUE(s.warnings.empty());
  EXPECT_TRUE(workfiles::LastSaveSucceeded());
  EXPECT_EQ(s.Values(), Range(1, 40));
  EXPECT_EQ(MainSession.RecordCount, 41);
  EXPECT_EQ(MainSession.MarkedCount, 1);
  EXPECT_EQ(workfiles::ReadRecord(WorkFiles.Main, 5).MarkFlag, -1);
  EXPECT_TRUE(WorkBytes(s) == checkpoint);
  EXPECT_EQ(before.size(), checkpoint.size());
  EXPECT_EQ(workfiles::SessionFilesOf(MainSession).UndoStack(), undoStack);
  EXPECT_FALSE(workfiles::ChangeOpen());
}

// A checkpoint of a change that wrote nothing thrown away: the work file
// and its marks stay, no change is kept.
TEST(Undo, ADiscardedCheckpointKeepsTheWorkFileAndAddsNoChange) {
  WorkSession s;
  s.AppendChange(1);
  MarkMainRecord(2);
  const auto undoStack = workfiles::SessionFilesOf(MainSession).UndoStack();
  SaveUndoState(-1);
  const std::string checkpoint = WorkBytes(s);
  DiscardUndoState(MainSession);
  EXPECT_TRUE(WorkBytes(s) == checkpoint);
  EXPECT_EQ(workfiles::SessionFilesOf(MainSession).UndoStack(), undoStack);
  EXPECT_EQ(workfiles::ReadRecord(WorkFiles.Main, 2).MarkFlag, -1);
  EXPECT_FALSE(workfiles::ChangeOpen());
}

// A change's end run with each of its writes failing in turn (its header,
// its change file, the index): the change stands whole as it does with
// room, or it is taken back to the checkpoint and "Disk Error !" is said
// once, the undo stack as it was.
TEST(Undo, AChangeWhoseEndCannotBeWrittenIsTakenBackWithDiskError) {
  bool reachedEnd = false;
  for (long k = 1; k < 40 && !reachedEnd; ++k) {
    SCOPED_TRACE("write " + std::to_string(k));
    WorkSession s;
    s.AppendChange(1);
    s.AppendChange(2);
    const std::string before = WorkBytes(s);
    const auto undoStack = workfiles::SessionFilesOf(MainSession).UndoStack();
    SaveUndoState(-1);
    MainSession.RecordCount += 1;
    ASSERT_TRUE(workfiles::WriteRecord(WorkFiles.Main, MainSession.RecordCount, worktest::Punch(3)));
    bool failed = false;
    {
      testsupport::FailKthWrite fail(k);
      SaveRestoreCopy();
      failed = fail.Reached();
      reachedEnd = !failed;
    }
    if (workfiles::LastSaveSucceeded()) {
      EXPECT_EQ(s.Values(), Range(1, 3));
      EXPECT_EQ(workfiles::SessionFilesOf(MainSession).UndoStack().size(), undoStack.size() + 1);
      EXPECT_TRUE(s.warnings.empty());
      UndoChange();
      EXPECT_EQ(s.Values(), Range(1, 2));
    } else {
      EXPECT_TRUE(failed);
      EXPECT_EQ(s.warnings, std::vector<std::string>{"Disk Error !"});
      EXPECT_EQ(s.Values(), Range(1, 2));
      EXPECT_EQ(MainSession.RecordCount, 3);
      EXPECT_EQ(workfiles::SessionFilesOf(MainSession).UndoStack(), undoStack);
      EXPECT_EQ(WorkBytes(s).size(), before.size());
    }
  }
  EXPECT_TRUE(reachedEnd);
}

// A change whose end was never asked for is ended by the next checkpoint:
// when its step cannot be kept it is taken back and said, and the new
// checkpoint begins nothing on it; with room it stands as its own step.
TEST(Undo, AChangeLeftOpenWhoseStepCannotBeKeptIsTakenBackAndSaidAtTheNextCheckpoint) {
  for (const bool room : {false, true}) {
    SCOPED_TRACE(room ? "room for the step" : "no room for the step");
    WorkSession s;
    s.AppendChange(1);
    const auto undoStack = workfiles::SessionFilesOf(MainSession).UndoStack();
    SaveUndoState(-1);
    MainSession.RecordCount += 1;
    ASSERT_TRUE(workfiles::WriteRecord(WorkFiles.Main, MainSession.RecordCount, worktest::Punch(2)));
    {
      std::optional<testsupport::NoRoomForTheChange> full;
      if (!room) full.emplace();
      SaveUndoState(-1);
      if (!room) EXPECT_TRUE(full->Reached());
    }
    if (room) {
      EXPECT_TRUE(workfiles::LastSaveSucceeded());
      EXPECT_TRUE(s.warnings.empty());
      EXPECT_EQ(workfiles::SessionFilesOf(MainSession).UndoStack().size(), undoStack.size() + 1);
      EXPECT_TRUE(workfiles::ChangeOpen());
      SaveRestoreCopy();
      EXPECT_EQ(s.Values(), Range(1, 2));
    } else {
      EXPECT_FALSE(workfiles::LastSaveSucceeded());
      EXPECT_EQ(s.warnings, std::vector<std::string>{"Disk Error !"});
      EXPECT_EQ(s.Values(), Range(1, 1));
      EXPECT_EQ(MainSession.RecordCount, 2);
      EXPECT_EQ(workfiles::SessionFilesOf(MainSession).UndoStack(), undoStack);
      EXPECT_FALSE(workfiles::ChangeOpen());
    }
  }
}

// A write of the change that failed unsaid takes the change back when it
// ends; a full disk at the checkpoint's header begins nothing.
TEST(Undo, AFailedWriteOfTheChangeOrItsCheckpointChangesNothingAndSaysDiskError) {
  WorkSession s;
  s.AppendChange(1);
  const std::string before = WorkBytes(s);
  SaveUndoState(-1);
  {
    testsupport::FileSizeLimit full(static_cast<long long>(before.size()));
    MainSession.RecordCount += 1;
    EXPECT_FALSE(workfiles::WriteRecord(WorkFiles.Main, MainSession.RecordCount, worktest::Punch(2)));
    SaveRestoreCopy();
  }
  EXPECT_FALSE(workfiles::LastSaveSucceeded());
  EXPECT_EQ(s.warnings, std::vector<std::string>{"Disk Error !"});
  EXPECT_EQ(MainSession.RecordCount, 2);
  EXPECT_EQ(s.Values(), Range(1, 1));
  EXPECT_EQ(workfiles::SessionFilesOf(MainSession).UndoStack().size(), 1u);

  s.warnings.clear();
  {
    testsupport::FailKthWrite fail(1);  // the header's refresh
    MainSession.RecordCount = 2;
    Material.DefaultNibbleIncrement = 4.0;  // a header that differs
    SaveUndoState(-1);
  }
  EXPECT_FALSE(workfiles::LastSaveSucceeded());
  EXPECT_FALSE(workfiles::ChangeOpen());
  EXPECT_EQ(s.warnings, std::vector<std::string>{"Disk Error !"});
}

// An undo and a redo run with each of their writes failing in turn (the
// records, the header alone, the bend files, the index): each that meets
// a failed write changes nothing and says "Disk Error !" once, and one
// that meets none stands whole as it does with room; either way the
// session's counts are those of its work file.
TEST(Undo, AnUndoOrRedoStandsWholeOrChangesNothingWhicheverWriteFails) {
  for (const bool undo : {true, false}) {
    bool reachedEnd = false;
    for (long k = 1; k < 40 && !reachedEnd; ++k) {
      SCOPED_TRACE(std::string(undo ? "undo" : "redo") + ", write " + std::to_string(k));
      WorkSession s;
      s.AppendChange(1);
      worktest::WriteBendFile(s.File("DrawMain.b03"), {{2, 1}});
      s.AppendChange(2);
      // The change: a record changed, two added, the bend file changed, the
      // header's nibble increment changed.
      SaveUndoState(-1);
      workfiles::WriteRecord(WorkFiles.Main, 2, worktest::Punch(20));
      workfiles::WriteRecord(WorkFiles.Main, 4, worktest::Punch(4));
      workfiles::WriteRecord(WorkFiles.Main, 5, worktest::Punch(5));
      MainSession.RecordCount = MainSession.StoredRecordCount = 5;
      Material.DefaultNibbleIncrement = 7.0;
      worktest::WriteBendFile(s.File("DrawMain.b03"), {{4, 1}});
      SaveRestoreCopy();
      if (!undo) UndoChange();
      ASSERT_TRUE(s.warnings.empty());
      const std::string work = WorkBytes(s);
      const std::string bends = ReadWholeFile(s.File("DrawMain.b03"));
      const std::int32_t count = MainSession.RecordCount;
      const double nibble = Material.DefaultNibbleIncrement;
      bool failed = false;
      std::string failedWrite;
      {
        testsupport::FailKthWrite fail(k);
        UndoOrRedo(undo ? 1 : 2);
        failed = fail.Reached();
        failedWrite = fail.Failed();
        reachedEnd = !failed;
      }
      SCOPED_TRACE(failedWrite);
      if (!failed) {
        EXPECT_TRUE(s.warnings.empty());
        EXPECT_EQ(s.Values(), undo ? (std::vector<float>{1, 2}) : (std::vector<float>{20, 2, 4, 5}));
        EXPECT_DOUBLE_EQ(Material.DefaultNibbleIncrement, undo ? Material.DefaultNibbleIncrement : 7.0);
      } else {
        EXPECT_EQ(s.warnings, std::vector<std::string>{"Disk Error !"});
        EXPECT_TRUE(WorkBytes(s) == work);
        EXPECT_EQ(ReadWholeFile(s.File("DrawMain.b03")), bends);
        EXPECT_EQ(MainSession.RecordCount, count);
        EXPECT_DOUBLE_EQ(Material.DefaultNibbleIncrement, nibble);
        // The step can still be made once there is room.
        s.warnings.clear();
        UndoOrRedo(undo ? 1 : 2);
        EXPECT_TRUE(s.warnings.empty());
        EXPECT_EQ(s.Values(), undo ? (std::vector<float>{1, 2}) : (std::vector<float>{20, 2, 4, 5}));
      }
      EXPECT_EQ(MainSession.RecordCount, workfiles::ReadRecord(WorkFiles.Main, 1).RecordCount);
    }
    EXPECT_TRUE(reachedEnd);
  }
}

// An undo or a redo whose change file is whole but holds another change
// (the one before it, under its number) is refused: the drawing, its work
// file and the stacks stay as they were, and the failure is said once.
TEST(Undo, AStepWhoseChangeFileHoldsAnotherChangeIsRefusedWithTheDrawingUnchanged) {
  for (const bool undo : {true, false}) {
    SCOPED_TRACE(undo ? "undo" : "redo");
    WorkSession s;
    s.AppendChange(1);
    s.AppendChange(2);
    s.AppendChange(3);
    if (!undo) UndoChange();
    const workfiles::SessionFiles& files = workfiles::SessionFilesOf(MainSession);
    const std::vector<std::uint64_t> undoStack = files.UndoStack(), redoStack = files.RedoStack();
    const std::uint64_t stepped = undo ? undoStack.back() : redoStack.back();
    const std::uint64_t other = undoStack[undoStack.size() - (undo ? 2 : 1)];
    const std::string prefix = UndoSetOf(MainSession).Prefix;
    fs::copy_file(platform::ResolvePath(workfiles::ChangeFilePath(prefix, other)),
                  platform::ResolvePath(workfiles::ChangeFilePath(prefix, stepped)), fs::copy_options::overwrite_existing);
    const std::vector<float> values = s.Values();
    const std::string work = WorkBytes(s);
    ASSERT_TRUE(s.warnings.empty());
    UndoOrRedo(undo ? 1 : 2);
    EXPECT_EQ(s.Values(), values);
    EXPECT_EQ(WorkBytes(s), work);
    EXPECT_EQ(files.UndoStack(), undoStack);
    EXPECT_EQ(files.RedoStack(), redoStack);
    EXPECT_EQ(s.warnings.size(), 1u);
  }
}

// A drawing taking the work file's place whole begins a new session: its
// base holds the drawing, undo has nothing to take back; a mirrored
// import's unmirrored drawing is the one change undo takes back.
TEST(Undo, ANewSessionBeginsFromTheDrawingThatTookTheWorkFilesPlace) {
  WorkSession s;
  s.AppendChange(1);
  s.AppendChange(2);
  ASSERT_TRUE(workfiles::StartDrawingSession());
  EXPECT_EQ(MainSession.UndoEnabled, 0);
  EXPECT_EQ(MainSession.RedoEnabled, 0);
  const std::string base = workfiles::SessionBaseStem();
  ASSERT_FALSE(base.empty());
  EXPECT_TRUE(ReadWholeFile(platform::ResolvePath(base + ".drw")) == WorkBytes(s));
  UndoChange();
  EXPECT_EQ(s.Values(), Range(1, 2));

  // The drawing before the mirror, written aside; the work file holds it
  // mirrored (here: another value).
  const std::string aside = s.File("Unmirrored");
  ASSERT_TRUE(platform::CopyFileTo(s.WorkPath(), aside + ".drw"));
  workfiles::WriteRecord(WorkFiles.Main, 2, worktest::Punch(-1));
  ASSERT_TRUE(workfiles::StartDrawingSession(aside));
  EXPECT_NE(workfiles::SessionBaseStem(), base);
  EXPECT_FALSE(platform::FileExists(aside + ".drw"));
  EXPECT_EQ(MainSession.UndoEnabled, -1);
  UndoChange();
  EXPECT_EQ(s.Values(), Range(1, 2));
  RedoChange();
  EXPECT_EQ(s.Values(), (std::vector<float>{-1, 2}));
  EXPECT_TRUE(s.warnings.empty());
}

// A new session that cannot begin (its base or its first change cannot be
// written, whichever write fails) leaves the old one as it was: its undo
// still gives back what it gave, and no file of the new session is left.
TEST(Undo, ANewSessionThatCannotBeginLeavesTheOldOneAsItWas) {
  bool reachedEnd = false;
  for (long k = 1; k < 40 && !reachedEnd; ++k) {
    SCOPED_TRACE("write " + std::to_string(k));
    WorkSession s;
    ASSERT_TRUE(workfiles::StartDrawingSession());
    s.AppendChange(1);
    s.AppendChange(2);
    const std::string oldBase = workfiles::SessionBaseStem();
    const std::string aside = s.File("Unmirrored");
    ASSERT_TRUE(platform::CopyFileTo(s.WorkPath(), aside + ".drw"));
    workfiles::FinishRestoreState();
    const auto files = platform::ListFiles(s.File("Undo"));
    bool started = false, failed = false;
    {
      testsupport::FailKthWrite fail(k);
      started = workfiles::StartDrawingSession(aside);
      failed = fail.Reached();
      reachedEnd = !failed;
    }
    if (started) continue;
    EXPECT_TRUE(failed);
    EXPECT_EQ(s.warnings, std::vector<std::string>{"Disk Error !"});
    EXPECT_EQ(workfiles::SessionBaseStem(), oldBase);
    EXPECT_TRUE(platform::FileExists(aside + ".drw"));
    workfiles::FinishRestoreState();
    for (const std::string& name : platform::ListFiles(s.File("Undo")))
      EXPECT_TRUE(std::find(files.begin(), files.end(), name) != files.end()) << name << " was left";
    UndoChange();
    EXPECT_EQ(s.Values(), Range(1, 1));
  }
  EXPECT_TRUE(reachedEnd);
}

// The associative tooling drawing: ten changes kept, its files its own.
void StartEmptyToolingDrawing() {
  workfiles::OpenToolingWorkFile();
  core::EntityRecord header;
  core::ClearEntity(header);
  header.Type = core::TypeHeader;
  header.Name = "Sheet";
  header.RecordCount = 1;
  workfiles::WriteRecord(WorkFiles.ITool, 1, header);
  ToolingSession.RecordCount = 1;
}

class ToolingUndo : public ::testing::Test {
 protected:
  void SetUp() override { StartEmptyToolingDrawing(); }
  void Change(float value) {
    SaveUndoState(ToolingSession, -1);
    ToolingSession.RecordCount += 1;
    workfiles::WriteRecord(WorkFiles.ITool, ToolingSession.RecordCount, worktest::Punch(value));
    EndChange(ToolingSession);
  }
  std::vector<float> Values() {
    std::vector<float> v;
    for (long n = 2; n <= ToolingSession.RecordCount; ++n)
      v.push_back(workfiles::ReadRecord(WorkFiles.ITool, n).Params[1]);
    return v;
  }
  WorkSession s;
};

TEST_F(ToolingUndo, ElevenChangesKeepTenAndLeaveTheMainDrawingsAlone) {
  s.AppendChange(1);
  UndoChange();  // the main drawing has a redo step
  for (int i = 1; i <= 11; ++i) Change(static_cast<float>(i));
  platform::WaitForReplacedFilesFreed();
  EXPECT_EQ(platform::ListFiles(s.File("Undo"), "UntoolChange-*").size(), 10u);
  EXPECT_EQ(MainSession.RedoEnabled, -1);

  for (int k = 1; k <= 10; ++k) UndoOrRedo(ToolingSession, 1);
  EXPECT_EQ(Values(), Range(1, 1));
  EXPECT_EQ(ToolingSession.UndoEnabled, 0);
  UndoOrRedo(ToolingSession, 2);
  EXPECT_EQ(Values(), Range(1, 2));
  EXPECT_EQ(ToolingSession.StoredRecordCount, 3);
  RedoChange();
  EXPECT_EQ(s.Values(), Range(1, 1));
  EXPECT_TRUE(s.warnings.empty());
}

TEST_F(ToolingUndo, ANewToolingChangeEmptiesTheToolingRedoSet) {
  Change(1);
  Change(2);
  auto r = workfiles::ReadRecord(WorkFiles.ITool, 2);
  r.MarkFlag = -1;
  workfiles::WriteRecord(WorkFiles.ITool, 2, r);
  ToolingSession.MarkedCount = 1;
  UndoChange(ToolingSession);
  EXPECT_EQ(ToolingSession.MarkedCount, 0);
  EXPECT_EQ(workfiles::ReadRecord(WorkFiles.ITool, 2).MarkFlag, 0);
  EXPECT_EQ(ToolingSession.RedoEnabled, -1);
  Change(5);
  EXPECT_EQ(ToolingSession.RedoEnabled, 0);
  RedoChange(ToolingSession);
  EXPECT_EQ(Values(), (std::vector<float>{1, 5}));
}

// A tooling change during which a write failed unsaid is taken back when
// it ends, with "Disk Error !".
TEST_F(ToolingUndo, AToolingChangeWithAFailedWriteIsTakenBackWhenItEnds) {
  Change(1);
  SaveUndoState(ToolingSession, -1);
  {
    testsupport::FileSizeLimit full(platform::FileSize(workfiles::ToolingWorkFilePath()));
    ToolingSession.RecordCount += 1;
    EXPECT_FALSE(workfiles::WriteRecord(WorkFiles.ITool, ToolingSession.RecordCount, worktest::Punch(2)));
    EndChange(ToolingSession);
  }
  EXPECT_FALSE(workfiles::LastSaveSucceeded());
  EXPECT_EQ(s.warnings, std::vector<std::string>{"Disk Error !"});
  EXPECT_EQ(Values(), Range(1, 1));
  EXPECT_EQ(workfiles::SessionFilesOf(ToolingSession).UndoStack().size(), 1u);
}

}  // namespace
