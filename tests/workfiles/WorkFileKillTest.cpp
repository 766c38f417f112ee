// A program killed while it changes the drawing: a child process makes
// changes and tells each one it finished; it is killed at once after a
// chosen one, somewhere inside the next. Every record written before the
// kill must be in the work file, and the undo generations and the restore
// copy must each be a whole drawing.

#include <gtest/gtest.h>

#include "KillChild.h"
#include "WorkSession.h"
#include "platform/Files.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

using testsupport::RunAndKill;
using worktest::WorkSession;

namespace {

// The Params[1] of records 2 on of a drawing file, as far as its header counts.
std::vector<float> ValuesOf(const std::string& path) {
  platform::RecordFile f;
  std::vector<float> values;
  if (!f.OpenOrCreate(path, core::kEntityRecordSize)) return values;
  const long count = workfiles::ReadRecord(f, 1).RecordCount;
  for (long n = 2; n <= count; ++n) values.push_back(workfiles::ReadRecord(f, n).Params[1]);
  return values;
}

bool IsWholeDrawing(const std::string& path, std::size_t& entities) {
  const long long size = platform::FileSize(path);
  if (size <= 0 || size % core::kEntityRecordSize != 0) return false;
  const std::vector<float> values = ValuesOf(path);
  if (static_cast<long long>(values.size() + 1) * core::kEntityRecordSize > size) return false;
  for (std::size_t i = 0; i < values.size(); ++i)
    if (values[i] != static_cast<float>(i + 1)) return false;
  entities = values.size();
  return true;
}

TEST(WorkFileKill, EveryRecordWrittenBeforeTheKillIsInTheFile) {
  for (const int last : {1, 40, 400}) {
    WorkSession s;
    const int reported = RunAndKill(last, 0, [](int i) {
      // A plain record write, as the commands make it, with no flush after.
      WriteMainRecord(i + 1, worktest::Punch(static_cast<float>(i)));
    });
    ASSERT_GE(reported, last);
    platform::RecordFile f;
    ASSERT_TRUE(f.OpenOrCreate(s.WorkPath(), core::kEntityRecordSize));
    ASSERT_GE(f.Count(), reported + 1) << "after " << last;
    for (int i = 1; i <= reported; ++i)
      ASSERT_EQ(workfiles::ReadRecord(f, i + 1).Params[1], static_cast<float>(i)) << "record " << i + 1;
  }
}

// Also with a generation limit below the changes made, where each change
// drops the oldest generation and its restore copy is written over that
// generation's file.
TEST(WorkFileKill, UndoGenerationsAndTheRestoreCopyStayWhole) {
  struct KeptLimit {
    int kept = MainSession.GenerationLimit;
    ~KeptLimit() { MainSession.GenerationLimit = kept; }
  } keptLimit;
  for (const int limit : {keptLimit.kept, 2})
  for (const int delay : {0, 150, 600, 2000}) {
    WorkSession s;
    MainSession.GenerationLimit = limit;
    // Each change: checkpoint, a punch appended, restore copy.
    const int reported = RunAndKill(6, delay, [&s](int i) { s.AppendChange(static_cast<float>(i)); });
    ASSERT_GE(reported, 6);
    std::size_t entities = 0;
    // The work file holds at least every reported change.
    const std::vector<float> work = ValuesOf(s.WorkPath());
    ASSERT_GE(work.size(), static_cast<std::size_t>(reported)) << "delay " << delay;
    // Every generation is a whole drawing of the changes before it.
    for (const auto& name : platform::ListFiles(s.Dir() + "Undo", "Undraw*.drw")) {
      if (name == "Undraw00.drw") continue;  // a scratch copy may be cut short
      EXPECT_TRUE(IsWholeDrawing(s.UndoFile(name), entities)) << name << ", delay " << delay;
    }
    // A whole restore copy stands under its name, or under its scratch name
    // while it is moved into place.
    const std::string restore = workfiles::RestoreStem() + ".drw";
    const std::string scratch = workfiles::RestoreStem() + "New.drw";
    const bool whole = IsWholeDrawing(restore, entities) || IsWholeDrawing(scratch, entities);
    EXPECT_TRUE(whole) << "delay " << delay << ", limit " << limit;
    EXPECT_GE(entities, static_cast<std::size_t>(reported)) << "delay " << delay << ", limit " << limit;
  }
}

// Undos and redos killed at any moment: the work file, every generation of
// both sets and the restore copy (or its scratch copy on its way into
// place) are each a whole drawing.
// Also with a generation limit that the checkpoints of the undos and redos
// reach, each dropping the oldest generation of its set.
TEST(WorkFileKill, AnUndoOrRedoKilledPartWayLeavesWholeFiles) {
  struct KeptLimit {
    int kept = MainSession.GenerationLimit;
    ~KeptLimit() { MainSession.GenerationLimit = kept; }
  } keptLimit;
  for (const int limit : {keptLimit.kept, 2})
  for (const int delay : {0, 150, 600, 2000}) {
    WorkSession s;
    MainSession.GenerationLimit = limit;
    for (int i = 1; i <= 8; ++i) s.AppendChange(static_cast<float>(i));
    // Three undos, three redos, over and over.
    const int reported = RunAndKill(4, delay, [](int i) {
      if ((i - 1) % 6 < 3)
        UndoChange();
      else
        RedoChange();
    });
    ASSERT_GE(reported, 4);
    std::size_t entities = 0;
    EXPECT_TRUE(IsWholeDrawing(s.WorkPath(), entities)) << "delay " << delay;
    EXPECT_GE(entities, 5u) << "delay " << delay;
    for (const char* set : {"Undraw*.drw", "Redraw*.drw"})
      for (const auto& name : platform::ListFiles(s.Dir() + "Undo", set)) {
        if (name == "Undraw00.drw" || name == "Redraw00.drw") continue;  // a scratch copy may be cut short
        EXPECT_TRUE(IsWholeDrawing(s.UndoFile(name), entities)) << name << ", delay " << delay;
      }
    const std::string restore = workfiles::RestoreStem() + ".drw";
    const std::string scratch = workfiles::RestoreStem() + "New.drw";
    EXPECT_TRUE(IsWholeDrawing(restore, entities) || IsWholeDrawing(scratch, entities)) << "delay " << delay;
  }
}

}  // namespace
