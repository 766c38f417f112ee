// A program killed while it changes the drawing: a child process makes
// changes and tells each one it finished; it is killed at once after a
// chosen one, somewhere inside the next. Every record written before the
// kill must be in the work file, and the drawing a recovery rebuilds from
// the session's files (its base brought to the index's state through the
// change files) must be whole and hold every change reported.

#include <gtest/gtest.h>

#include "KillChild.h"
#include "WorkSession.h"
#include "platform/Files.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/SessionIndex.h"
#include "workfiles/SessionSettler.h"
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

// The drawing a recovery rebuilds from the main drawing's session files,
// written to `stem` & ".drw": the session's base, from the state its base
// state says it holds (a move the settler was making finished first), brought
// to the index's current state. False when a file the way needs is not
// whole.
bool RebuildSession(const std::string& stem) {
  workfiles::SessionIndex index;
  if (!workfiles::ReadSessionIndex(workfiles::SessionIndexPath(Work.UndrawPrefix), index)) return false;
  workfiles::BaseState state;
  const auto read = workfiles::ReadBaseState(workfiles::BaseStatePath(Work.UndrawPrefix), state);
  if (read == workfiles::BaseStateRead::Refused) return false;
  const bool known = read == workfiles::BaseStateRead::Read && state.Session == index.Session;
  std::uint64_t at = known ? state.At : 0;
  const std::string base = platform::ResolvePath(workfiles::BaseStem(Work.UndrawPrefix, index.Base) + ".drw");
  if (!platform::CopyFileTo(base, platform::ResolvePath(stem + ".drw"))) return false;
  workfiles::ChangeSource changes(Work.UndrawPrefix);
  bool whole = true;
  if (known && state.Moving) {
    const auto path = workfiles::PathBetween(at, state.MovingTo, changes, whole);
    if (!whole || workfiles::WritePathToFile(stem, path, changes) != path.size()) return false;
    at = state.MovingTo;
  }
  const auto path = workfiles::PathBetween(at, index.Current, changes, whole, workfiles::LineageOf(index));
  return whole && workfiles::WritePathToFile(stem, path, changes) == path.size();
}

// Changes killed at any moment, also with a limit of changes kept that
// every change reaches: the drawing rebuilt from the session's files is
// whole and holds every change reported.
TEST(WorkFileKill, TheSessionsFilesGiveBackEveryChangeReported) {
  struct KeptLimit {
    int kept = MainSession.GenerationLimit;
    ~KeptLimit() { MainSession.GenerationLimit = kept; }
  } keptLimit;
  for (const int limit : {keptLimit.kept, 2})
  for (const int delay : {0, 150, 600, 2000}) {
    WorkSession s;
    ASSERT_TRUE(workfiles::StartDrawingSession());
    MainSession.GenerationLimit = limit;
    // Each change: checkpoint, a punch appended, its end.
    const int reported = RunAndKill(6, delay, [&s](int i) { s.AppendChange(static_cast<float>(i)); });
    ASSERT_GE(reported, 6);
    // The work file holds at least every reported change.
    const std::vector<float> work = ValuesOf(s.WorkPath());
    ASSERT_GE(work.size(), static_cast<std::size_t>(reported)) << "delay " << delay;
    std::size_t entities = 0;
    const std::string rebuilt = s.File("Rebuilt");
    EXPECT_TRUE(RebuildSession(rebuilt)) << "delay " << delay << ", limit " << limit;
    EXPECT_TRUE(IsWholeDrawing(rebuilt + ".drw", entities)) << "delay " << delay << ", limit " << limit;
    EXPECT_GE(entities, static_cast<std::size_t>(reported)) << "delay " << delay << ", limit " << limit;
  }
}

// Undos and redos killed at any moment, also with a limit of changes kept:
// the work file and the drawing rebuilt from the session's files are each a
// whole drawing.
TEST(WorkFileKill, AnUndoOrRedoKilledPartWayLeavesWholeFiles) {
  struct KeptLimit {
    int kept = MainSession.GenerationLimit;
    ~KeptLimit() { MainSession.GenerationLimit = kept; }
  } keptLimit;
  for (const int limit : {keptLimit.kept, 2})
  for (const int delay : {0, 150, 600, 2000}) {
    WorkSession s;
    ASSERT_TRUE(workfiles::StartDrawingSession());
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
    const std::string rebuilt = s.File("Rebuilt");
    EXPECT_TRUE(RebuildSession(rebuilt)) << "delay " << delay << ", limit " << limit;
    EXPECT_TRUE(IsWholeDrawing(rebuilt + ".drw", entities)) << "delay " << delay << ", limit " << limit;
    EXPECT_GE(entities, 5u) << "delay " << delay;
  }
}

}  // namespace
