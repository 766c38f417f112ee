#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "FailKthWrite.h"
#include "FileSizeLimit.h"
#include "WorkSession.h"
#include "core/Settings.h"
#include "platform/DirectFile.h"
#include "platform/Files.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/Generations.h"
#include "workfiles/SessionState.h"
#include "workfiles/RestoreState.h"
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

long RecordCountOf(const std::string& path) {
  platform::RecordFile f;
  f.OpenOrCreate(path, core::kEntityRecordSize);
  return workfiles::ReadRecord(f, 1).RecordCount;
}

TEST(Undo, ThirtyOneChangesKeepThirtyGenerationsAndUndoRedoWalksThem) {
  WorkSession s;
  for (int i = 1; i <= 31; ++i) s.AppendChange(static_cast<float>(i));
  EXPECT_TRUE(platform::FileExists(s.UndoFile("Undraw30.drw")));
  EXPECT_FALSE(platform::FileExists(s.UndoFile("Undraw31.drw")));
  // Generation 30 holds the state saved by the second checkpoint: one entity.
  EXPECT_EQ(RecordCountOf(s.UndoFile("Undraw30.drw")), 2);
  EXPECT_EQ(RecordCountOf(s.UndoFile("Undraw01.drw")), 31);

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

TEST(Undo, UndoThenRedoGivesBackTheDrawingUnmarkedAndTheUndoSet) {
  WorkSession s;
  s.AppendChange(1);
  s.AppendChange(2);
  s.AppendChange(3);
  // Mark record 3 in the work file, as a marking command does.
  auto r = workfiles::ReadRecord(WorkFiles.Main, 3);
  r.MarkFlag = -1;
  workfiles::WriteRecord(WorkFiles.Main, 3, r);
  MainSession.MarkedCount = 1;
  WorkFiles.Main.Flush();
  const std::string undo01 = ReadWholeFile(s.UndoFile("Undraw01.drw"));
  const std::string undo02 = ReadWholeFile(s.UndoFile("Undraw02.drw"));

  UndoChange();
  EXPECT_EQ(s.Values(), (std::vector<float>{1, 2}));
  EXPECT_EQ(MainSession.MarkedCount, 0);
  RedoChange();
  EXPECT_EQ(s.Values(), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(workfiles::ReadRecord(WorkFiles.Main, 3).MarkFlag, 0);
  EXPECT_EQ(ReadWholeFile(s.UndoFile("Undraw02.drw")), undo02);
  // The undo set is as it was before the undo.
  EXPECT_EQ(ReadWholeFile(s.UndoFile("Undraw01.drw")), undo01);
  EXPECT_EQ(RecordCountOf(s.UndoFile("Undraw01.drw")), 3);
}

// Every file of the program folder and its undo folder by name (the lock
// file aside, and the restore state, which names the restore copy by its
// identity on the disk and so differs between any two runs), once the room
// of the files removed is given back.
std::map<std::string, std::string> FolderFiles(WorkSession& s) {
  WorkFiles.Main.Flush();
  workfiles::FinishRestoreState();
  platform::WaitForReplacedFilesFreed();
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(s.Dir())) {
    if (!e.is_regular_file() || e.path().extension() == ".lck" || e.path().filename() == "RestoreState.txt") continue;
    files[fs::relative(e.path(), s.Dir()).string()] = ReadWholeFile(e.path().string());
  }
  return files;
}

void Mark(long n) {
  auto r = workfiles::ReadRecord(WorkFiles.Main, n);
  r.MarkFlag = -1;
  workfiles::WriteRecord(WorkFiles.Main, n, r);
  MainSession.MarkedCount += 1;
}

// Undo and redo made in place (the work file's store knows what changed
// since the generation was copied from it) leave every file as undo and
// redo that put the generation back whole and copy the restore copy do
// (forced by reading the store again, after which it cannot tell), and
// the store keeps the records it had decoded that did not change.
TEST(Undo, UndoAndRedoInPlaceLeaveTheFilesAsWholeOnesDo) {
  struct Case {
    const char* Why;
    std::function<void()> Change;  // between the checkpoint and the restore copy
    std::function<void()> After;   // after the restore copy
  };
  const std::vector<Case> cases = {
      {"a record moved", [] { workfiles::WriteRecord(WorkFiles.Main, 4, worktest::Punch(40)); }, [] {}},
      {"records added",
       [] {
         for (int k = 0; k < 3; ++k) workfiles::WriteRecord(WorkFiles.Main, ++MainSession.RecordCount, worktest::Punch(60 + k));
         MainSession.StoredRecordCount = MainSession.RecordCount;
       },
       [] {}},
      {"records cut",
       [] {
         ASSERT_TRUE(WorkFiles.Main.Truncate(4));
         MainSession.RecordCount = MainSession.StoredRecordCount = 4;
       },
       [] {}},
      {"records marked after the change", [] { workfiles::WriteRecord(WorkFiles.Main, 5, worktest::Punch(50)); },
       [] {
         Mark(3);
         Mark(6);
       }},
      {"a record marked before the checkpoint and moved after it",
       [] {
         workfiles::WriteRecord(WorkFiles.Main, 3, worktest::Punch(33));
         MainSession.MarkedCount = 0;
       },
       [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    std::vector<std::map<std::string, std::string>> files[2];
    std::vector<std::vector<float>> values[2];
    for (const bool whole : {false, true}) {
      SCOPED_TRACE(whole ? "whole" : "in place");
      WorkSession s;
      for (int i = 1; i <= 5; ++i) s.AppendChange(static_cast<float>(i));
      if (std::string(c.Why).find("before the checkpoint") != std::string::npos) Mark(3);
      SaveUndoState(-1);
      c.Change();
      Drawing.DrawingSaved = 0;
      SaveRestoreCopy();
      c.After();
      const auto step = [&](bool undo) {
        if (whole) WorkFiles.Main.Reload();
        ASSERT_FALSE(WorkFiles.Main.Record(2).Type == 0);
        undo ? UndoChange() : RedoChange();
        // An unchanged record read before stays decoded in place.
        if (!whole) EXPECT_TRUE(WorkFiles.Main.IsDecoded(2));
        files[whole].push_back(FolderFiles(s));
        values[whole].push_back(s.Values());
        EXPECT_EQ(MainSession.MarkedCount, 0);
      };
      step(true);
      step(false);
      step(true);
      step(true);
      step(false);
      EXPECT_TRUE(s.warnings.empty());
    }
    ASSERT_EQ(files[0].size(), files[1].size());
    for (std::size_t k = 0; k < files[0].size(); ++k) {
      EXPECT_EQ(values[0][k], values[1][k]) << "step " << k;
      EXPECT_TRUE(files[0][k] == files[1][k]) << "step " << k;
      for (const auto& [name, bytes] : files[1][k]) {
        const auto found = files[0][k].find(name);
        if (found == files[0][k].end())
          ADD_FAILURE() << "step " << k << ": " << name << " missing";
        else if (found->second != bytes)
          ADD_FAILURE() << "step " << k << ": " << name << " differs";
      }
    }
  }
}

// An undo in place whose restore copy cannot be made says "Disk Error !"
// and leaves every file as it was, the work file's marks too, and the
// session's counts and controls.
TEST(Undo, AnUndoInPlaceWhoseRestoreCopyCannotBeMadeChangesNothing) {
  for (const bool redo : {false, true}) {
    SCOPED_TRACE(redo ? "redo" : "undo");
    WorkSession s;
    for (int i = 1; i <= 4; ++i) s.AppendChange(static_cast<float>(i));
    if (redo) UndoChange();
    Mark(3);
    const auto before = FolderFiles(s);
    const std::vector<float> values = s.Values();
    const std::int16_t undoEnabled = MainSession.UndoEnabled, redoEnabled = MainSession.RedoEnabled;
    const std::int32_t count = MainSession.RecordCount;
    // The copy's scratch file cannot be written: a folder holds its name.
    fs::create_directories(s.folder.path() / "Undo" / "RestoreNew.drw" / "x");
    redo ? RedoChange() : UndoChange();
    EXPECT_EQ(s.warnings, (std::vector<std::string>{"Disk Error !"}));
    EXPECT_FALSE(workfiles::LastSaveSucceeded());
    EXPECT_EQ(s.Values(), values);
    EXPECT_EQ(MainSession.RecordCount, count);
    EXPECT_EQ(MainSession.MarkedCount, 1);
    EXPECT_EQ(MainSession.UndoEnabled, undoEnabled);
    EXPECT_EQ(MainSession.RedoEnabled, redoEnabled);
    const auto after = FolderFiles(s);
    EXPECT_TRUE(after == before);
    for (const auto& [name, bytes] : before) {
      const auto found = after.find(name);
      if (found == after.end())
        ADD_FAILURE() << name << " is gone";
      else if (found->second != bytes)
        ADD_FAILURE() << name << " changed";
    }
    // With room again the undo is made.
    fs::remove_all(s.folder.path() / "Undo" / "RestoreNew.drw");
    redo ? RedoChange() : UndoChange();
    EXPECT_EQ(s.warnings.size(), 1u);
    EXPECT_EQ(s.Values(), redo ? Range(1, 4) : Range(1, 3));
    EXPECT_EQ(MainSession.MarkedCount, 0);
  }
}

// A generation that is no longer the file its checkpoint wrote (another
// of the same size put in its place) is put back whole, as it stands.
TEST(Undo, AGenerationPutInPlaceByOtherMeansIsTakenWhole) {
  WorkSession s;
  for (int i = 1; i <= 4; ++i) s.AppendChange(static_cast<float>(i));
  const std::string newest = s.UndoFile("Undraw01.drw"), other = s.UndoFile("Other.drw");
  fs::copy_file(newest, other);
  {
    platform::RecordFile f;
    ASSERT_TRUE(f.OpenOrCreate(other, core::kEntityRecordSize));
    workfiles::WriteRecord(f, 3, worktest::Punch(70));
  }
  fs::rename(other, newest);
  UndoChange();
  EXPECT_TRUE(s.warnings.empty());
  EXPECT_EQ(s.Values(), (std::vector<float>{1, 70, 3}));
  WorkFiles.Main.Flush();
  EXPECT_EQ(ReadWholeFile(s.UndoFile("Restore.drw")), ReadWholeFile(s.WorkPath()));
}

TEST(Undo, RestoreCopyEqualsTheWorkFileAfterEveryChange) {
  WorkSession s;
  for (int i = 1; i <= 5; ++i) {
    s.AppendChange(static_cast<float>(i));
    WorkFiles.Main.Flush();
    EXPECT_EQ(ReadWholeFile(s.UndoFile("Restore.drw")), ReadWholeFile(s.WorkPath())) << i;
  }
  UndoChange();
  WorkFiles.Main.Flush();
  EXPECT_EQ(ReadWholeFile(s.UndoFile("Restore.drw")), ReadWholeFile(s.WorkPath()));
  EXPECT_EQ(RecordCountOf(s.UndoFile("Restore.drw")), 5);
}

// The bytes a plain copy of the work file as it is on disk now gives once
// the marks of records 2 to its header's count are cleared: what a
// checkpoint or the restore copy made by copying the file and then clearing
// its marks wrote.
std::string PlainCopyOfWorkFile(WorkSession& s) {
  WorkFiles.Main.Flush();
  std::string bytes = ReadWholeFile(s.WorkPath());
  const long count = RecordCountOf(s.WorkPath());
  for (long n = 2; n <= count; ++n) {
    const std::size_t at = static_cast<std::size_t>(n - 1) * core::kEntityRecordSize + 100;
    if (at + 2 <= bytes.size()) bytes[at] = bytes[at + 1] = 0;
  }
  return bytes;
}

// A restore copy written beside the work file from the bytes of its
// records stands for a copy of the work file only while the work file has
// changed since in its header alone: after any other change of it, or
// with that file replaced, the restore copy is the work file as it is.
TEST(Undo, ARestoreCopyWrittenAsideIsTakenOnlyWhileItHoldsTheWorkFilesRecords) {
  struct Row {
    const char* Why;
    std::function<void(WorkSession&)> Change;
  };
  const std::vector<Row> rows = {
      {"a record rewritten", [](WorkSession&) { workfiles::WriteRecord(WorkFiles.Main, 2, worktest::Punch(77)); }},
      {"a record added",
       [](WorkSession&) {
         workfiles::WriteRecord(WorkFiles.Main, 4, worktest::Punch(78));
         MainSession.RecordCount = 4;
       }},
      {"a record marked",
       [](WorkSession&) {
         auto r = workfiles::ReadRecord(WorkFiles.Main, 3);
         r.MarkFlag = -1;
         workfiles::WriteRecord(WorkFiles.Main, 3, r);
       }},
      {"the work file read again", [](WorkSession&) { WorkFiles.Main.Reload(); }},
      {"the file written aside replaced by another of its size",
       [](WorkSession&) {
         const std::string aside = workfiles::PreparedRestoreCopyStem() + ".drw";
         std::string other = ReadWholeFile(platform::ResolvePath(aside));
         other[core::kEntityRecordSize + 200] ^= 1;  // within record 2
         // Made beside it, so that the rename stays on its file system.
         const std::string beside = workfiles::PreparedRestoreCopyStem() + "Other.drw";
         std::ofstream(platform::ResolvePath(beside), std::ios::binary) << other;
         ASSERT_TRUE(platform::RenameFile(beside, aside));
       }},
  };
  // A drawing written whole leaves its restore copy's records aside only
  // where the copy cannot be a second name of the work file: a restore
  // folder on another file system.
  const std::filesystem::path other = testsupport::FolderOnAnotherFileSystem();
  if (other.empty()) GTEST_SKIP() << "no folder on another file system";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Why);
    WorkSession s;
    const testsupport::TempFolder restoreFolder(other);
    Config.RestorePrefix = restoreFolder.path().string() + "/Restore.";
    // The link the copy of a drawing written whole tries fails there:
    // such copies are written aside from then on.
    ASSERT_TRUE(SaveRestoreCopyKeepingOld());
    ASSERT_FALSE(workfiles::PreparedRestoreCopyStem().empty());
    s.AppendChange(1);
    s.AppendChange(2);
    SaveRestoreCopy();
    // What a drawing written whole leaves aside: the records of the work
    // file as they stand, noted.
    const std::string aside = workfiles::PreparedRestoreCopyStem() + ".drw";
    ASSERT_TRUE(platform::CopyFileTo(s.WorkPath(), aside));
    workfiles::NotePreparedRestoreCopy();
    row.Change(s);
    workfiles::WriteRecord(WorkFiles.Main, 1, workfiles::ReadRecord(WorkFiles.Main, 1));
    SaveRestoreCopy();
    ASSERT_TRUE(workfiles::LastSaveSucceeded());
    EXPECT_EQ(ReadWholeFile(platform::ResolvePath(workfiles::RestoreStem() + ".drw")), PlainCopyOfWorkFile(s));
  }
}

// A sequence of Oks (one appending a punch, one rewriting a record), marks
// set between them, undos and redos: after each step every generation and
// the restore copy hold the bytes the plain copies would have, kept in a
// model of the two sets (each of at most `limit` generations), the work
// file is the generation put back, and no generation beyond the limit nor
// a scratch file of the restore copy is left.
// The main session's generation limit for the length of a scope (a reset
// of the session keeps it).
struct GenerationLimitFor {
  explicit GenerationLimitFor(int limit) : previous(MainSession.GenerationLimit) {
    MainSession.GenerationLimit = limit;
  }
  ~GenerationLimitFor() { MainSession.GenerationLimit = previous; }
  int previous;
};

void ExpectPlainCopiesAfter(int limit, int oks, const char* moves) {
  WorkSession s;
  GenerationLimitFor limited(limit);
  // The header on disk refreshed from the run-time state first, as after a
  // load; a plain copy of the file then holds the header every checkpoint
  // writes.
  SaveRestoreCopy();
  std::vector<std::string> undo, redo;  // newest last
  const auto push = [&](std::vector<std::string>& set, std::string bytes) {
    set.push_back(std::move(bytes));
    if (set.size() > static_cast<std::size_t>(limit)) set.erase(set.begin());
  };
  const auto ok = [&](int step) {
    push(undo, PlainCopyOfWorkFile(s));
    redo.clear();
    if (step % 3 == 2) {
      // An Ok that rewrites a record in place.
      SaveUndoState(-1);
      workfiles::WriteRecord(WorkFiles.Main, 2, worktest::Punch(100.0f + step));
      SaveRestoreCopy();
    } else {
      s.AppendChange(static_cast<float>(step));
    }
  };
  const auto mark = [&](long n) {
    auto r = workfiles::ReadRecord(WorkFiles.Main, n);
    r.MarkFlag = -1;
    workfiles::WriteRecord(WorkFiles.Main, n, r);
  };
  const auto undoOrRedo = [&](bool isUndo) {
    auto& from = isUndo ? undo : redo;
    auto& to = isUndo ? redo : undo;
    push(to, PlainCopyOfWorkFile(s));
    const std::string back = from.back();
    from.pop_back();
    if (isUndo)
      UndoChange();
    else
      RedoChange();
    EXPECT_EQ(PlainCopyOfWorkFile(s), back);
  };
  const auto check = [&](const std::string& step) {
    for (std::size_t k = 0; k < undo.size(); ++k)
      ASSERT_EQ(ReadWholeFile(s.UndoFile("Undraw" + std::string(k < 9 ? "0" : "") + std::to_string(k + 1) + ".drw")),
                undo[undo.size() - 1 - k])
          << step << ", undo generation " << k + 1;
    for (std::size_t k = 0; k < redo.size(); ++k)
      ASSERT_EQ(ReadWholeFile(s.UndoFile("Redraw0" + std::to_string(k + 1) + ".drw")), redo[redo.size() - 1 - k])
          << step << ", redo generation " << k + 1;
    ASSERT_EQ(ReadWholeFile(s.UndoFile("Restore.drw")), PlainCopyOfWorkFile(s)) << step;
    const auto name = [](const char* set, std::size_t n) {
      return std::string(set) + (n < 10 ? "0" : "") + std::to_string(n) + ".drw";
    };
    ASSERT_FALSE(fs::exists(s.UndoFile(name("Undraw", undo.size() + 1)))) << step;
    ASSERT_FALSE(fs::exists(s.UndoFile(name("Redraw", redo.size() + 1)))) << step;
    ASSERT_TRUE(platform::ListFiles(s.Dir() + "Undo", "RestoreNew*").empty()) << step;
  };
  int step = 1;
  for (; step <= oks; ++step) {
    ok(step);
    check("Ok " + std::to_string(step));
    if (step == 3) mark(3);
  }
  for (const char* m = moves; *m != 0; ++m) {
    if (*m == 'O') {
      ok(step++);
    } else {
      if ((*m == 'R' ? redo : undo).empty()) continue;
      undoOrRedo(*m == 'u');
    }
    mark(2);  // a marked record in the work file, cleared in every copy
    check(std::string("move ") + std::to_string(m - moves) + " " + *m);
  }
  EXPECT_TRUE(s.warnings.empty());
}

TEST(Undo, GenerationsAndTheRestoreCopyAreThePlainCopiesAfterOksUndosAndRedos) {
  ExpectPlainCopiesAfter(30, 6, "uuRuuRRRuOuu");
}

// More Oks, undos and redos than the sets keep: the generations dropped
// beyond the limit (whose files the restore copy reuses) leave every kept
// generation and the restore copy the plain copies, and nothing stray.
TEST(Undo, GenerationsAndTheRestoreCopyAreThePlainCopiesBeyondTheGenerationLimit) {
  ExpectPlainCopiesAfter(3, 8, "uuuuRRRRRuuOOOOuuuuRRRuOOuRR");
}

// The Ok that drops the oldest generation writes its restore copy over that
// generation's file instead of freeing it and making a new one; the dropped
// file is taken only when no other name holds it.
TEST(Undo, TheRestoreCopyIsWrittenOverTheGenerationDroppedBeyondTheLimit) {
  WorkSession s;
  GenerationLimitFor limited(2);
  for (int i = 1; i <= 3; ++i) s.AppendChange(static_cast<float>(i));
  // The oldest generation held open, so that a file deleted and one made
  // anew cannot share its number.
  const std::string oldest = s.UndoFile("Undraw02.drw");
  ASSERT_TRUE(fs::exists(oldest));
  platform::DirectFile dropped;
  ASSERT_TRUE(dropped.Open(oldest));
  s.AppendChange(4);
  const platform::FileIdentity restore = platform::IdentityOfPath(s.UndoFile("Restore.drw"));
  EXPECT_EQ(dropped.LinkCount(), 1);
  EXPECT_EQ(restore.Inode, dropped.Identity().Inode);
  EXPECT_EQ(restore.Device, dropped.Identity().Device);
  dropped.Close();
  WorkFiles.Main.Flush();
  EXPECT_EQ(ReadWholeFile(s.UndoFile("Restore.drw")), ReadWholeFile(s.WorkPath()));
  // The oldest generation with a second name stays whole under it.
  const std::string other = s.Dir() + "Other.drw";
  fs::create_hard_link(s.UndoFile("Undraw02.drw"), other);
  const std::string held = ReadWholeFile(other);
  s.AppendChange(5);
  EXPECT_EQ(ReadWholeFile(other), held);
  EXPECT_NE(platform::IdentityOfPath(s.UndoFile("Restore.drw")).Inode, platform::IdentityOfPath(other).Inode);
  EXPECT_TRUE(s.warnings.empty());
}

TEST(Undo, MarksAreClearedInGenerationsAndRestoreCopyButKeptInTheWorkFile) {
  WorkSession s;
  s.AppendChange(1);
  s.AppendChange(2);
  auto r = workfiles::ReadRecord(WorkFiles.Main, 2);
  r.MarkFlag = -1;
  workfiles::WriteRecord(WorkFiles.Main, 2, r);
  SaveUndoState(-1);
  SaveRestoreCopy();
  platform::RecordFile gen, restore;
  gen.OpenOrCreate(s.UndoFile("Undraw01.drw"), core::kEntityRecordSize);
  restore.Open(s.UndoFile("Restore.drw"), core::kEntityRecordSize);
  EXPECT_EQ(workfiles::ReadRecord(gen, 2).MarkFlag, 0);
  EXPECT_EQ(workfiles::ReadRecord(restore, 2).MarkFlag, 0);
  EXPECT_EQ(workfiles::ReadRecord(WorkFiles.Main, 2).MarkFlag, -1);
}

TEST(Undo, ACheckpointOfAnUnchangedDrawingIsTheRestoreCopyAndStaysApartFromTheWorkFile) {
  WorkSession s;
  s.AppendChange(1);
  s.AppendChange(2);
  // Nothing changed since the restore copy: the checkpoint is that file.
  SaveUndoState(-1);
  EXPECT_TRUE(fs::equivalent(s.UndoFile("Undraw01.drw"), s.UndoFile("Restore.drw")));
  const std::string both = ReadWholeFile(s.UndoFile("Restore.drw"));
  // A change of the work file, then its undo puts that file in place of the
  // work file; the work file's writes never reach the restore copy's name
  // or an older generation.
  WriteMainRecord(4, worktest::Punch(3));
  MainSession.RecordCount = 4;
  const std::string older = ReadWholeFile(s.UndoFile("Undraw02.drw"));
  UndoChange();
  EXPECT_EQ(s.Values(), Range(1, 2));
  WriteMainRecord(4, worktest::Punch(9));
  EXPECT_EQ(ReadWholeFile(s.UndoFile("Undraw01.drw")), older);
  EXPECT_EQ(ReadWholeFile(s.UndoFile("Redraw01.drw")).size(), both.size() + core::kEntityRecordSize);
  // A work file changed since the restore copy is copied again.
  s.AppendChange(7);
  auto r = workfiles::ReadRecord(WorkFiles.Main, 2);
  r.MarkFlag = -1;
  workfiles::WriteRecord(WorkFiles.Main, 2, r);
  SaveUndoState(-1);
  EXPECT_FALSE(fs::equivalent(s.UndoFile("Undraw01.drw"), s.UndoFile("Restore.drw")));
  EXPECT_EQ(ReadWholeFile(s.UndoFile("Undraw01.drw")), ReadWholeFile(s.UndoFile("Restore.drw")));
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

TEST(Undo, UndoAndRedoRestoreTheMultiPartSheetAndTheNibbleIncrement) {
  struct State {
    std::int16_t multiPart;
    double nibble;
  };
  WorkSession s;
  s.AppendChange(1);
  // Three changes of the sheet, each taken as one change, from a plain
  // sheet without a nibble increment.
  const State states[] = {{-1, 2.5}, {0, 1.25}, {-1, 3.0}};
  for (const State& st : states) {
    SaveUndoState(-1);
    Drawing.MultiPartSheet = st.multiPart;
    Material.DefaultNibbleIncrement = st.nibble;
    SaveRestoreCopy();
  }
  // Walking back; the first state's header holds no increment (0), so the
  // increment of the moment stays.
  const State back[] = {{0, 1.25}, {-1, 2.5}, {0, 2.5}};
  for (const State& st : back) {
    UndoChange();
    EXPECT_EQ(Drawing.MultiPartSheet, st.multiPart);
    EXPECT_DOUBLE_EQ(Material.DefaultNibbleIncrement, st.nibble);
  }
  // Walking forward again through the states as they were made.
  for (const State& st : states) {
    RedoChange();
    EXPECT_EQ(Drawing.MultiPartSheet, st.multiPart);
    EXPECT_DOUBLE_EQ(Material.DefaultNibbleIncrement, st.nibble);
  }
  EXPECT_TRUE(s.warnings.empty());
}

TEST(Undo, AMultiPartSheetIsAHeaderStatusFrom500To600) {
  const std::pair<std::int16_t, std::int16_t> cases[] = {{500, -1}, {600, -1}, {499, 0}, {601, 0}, {0, 0}};
  for (const auto& [status, multiPart] : cases) {
    SCOPED_TRACE(status);
    WorkSession s;
    s.AppendChange(1);
    {
      platform::RecordFile gen;
      ASSERT_TRUE(gen.OpenOrCreate(s.UndoFile("Undraw01.drw"), core::kEntityRecordSize));
      auto header = workfiles::ReadRecord(gen, 1);
      header.StatusCode = status;
      workfiles::WriteRecord(gen, 1, header);
    }
    Drawing.MultiPartSheet = multiPart == 0 ? -1 : 0;
    UndoChange();
    EXPECT_EQ(Drawing.MultiPartSheet, multiPart);
  }
}

// The generations of a set, newest first: the record count held in each of
// 01 to 06, 0 where the generation has no drawing.
std::vector<long> GenerationCounts(const WorkSession& s) {
  std::vector<long> counts;
  for (int n = 1; n <= 6; ++n) {
    const std::string path = s.UndoFile("Undraw0" + std::to_string(n) + ".drw");
    counts.push_back(platform::FileExists(path) ? RecordCountOf(path) : 0);
  }
  return counts;
}

TEST(Undo, AGapInTheGenerationsMovesUpWithThemAtACheckpoint) {
  WorkSession s;
  for (int i = 1; i <= 3; ++i) s.AppendChange(static_cast<float>(i));
  ASSERT_EQ(GenerationCounts(s), (std::vector<long>{3, 2, 1, 0, 0, 0}));
  // A write that failed has left generation 02 without its drawing.
  platform::DeleteFile(s.UndoFile("Undraw02.drw"));
  s.AppendChange(4);
  EXPECT_EQ(GenerationCounts(s), (std::vector<long>{4, 3, 0, 1, 0, 0}));
  s.AppendChange(5);
  EXPECT_EQ(GenerationCounts(s), (std::vector<long>{5, 4, 3, 0, 1, 0}));
}

TEST(Undo, UndoMovesTheGenerationsDownOnlyUpToTheFirstGap) {
  WorkSession s;
  for (int i = 1; i <= 5; ++i) s.AppendChange(static_cast<float>(i));
  ASSERT_EQ(GenerationCounts(s), (std::vector<long>{5, 4, 3, 2, 1, 0}));
  platform::DeleteFile(s.UndoFile("Undraw03.drw"));

  UndoChange();
  EXPECT_EQ(s.Values(), Range(1, 4));
  // 02 moved down into 01; the generations beyond the gap stay where they are.
  EXPECT_EQ(GenerationCounts(s), (std::vector<long>{4, 0, 0, 2, 1, 0}));
  EXPECT_EQ(MainSession.UndoEnabled, -1);

  UndoChange();
  EXPECT_EQ(s.Values(), Range(1, 3));
  EXPECT_EQ(GenerationCounts(s), (std::vector<long>{0, 0, 0, 2, 1, 0}));
  EXPECT_EQ(MainSession.UndoEnabled, 0);
  // Undo ends at the gap: the generations beyond it are never restored.
  UndoChange();
  EXPECT_EQ(s.Values(), Range(1, 3));
  EXPECT_TRUE(s.warnings.empty());
}

// A gap at 01 (what a shift down cut short leaves, the older generations
// whole behind it) is closed at the set's next use: an undo restores the
// generation behind it, a checkpoint goes on top of them, and a generation
// adopted fills it.
TEST(Undo, AGapAtTheNewestGenerationIsClosedAtTheSetsNextUse) {
  for (const char* use : {"undo", "checkpoint", "adoption"}) {
    SCOPED_TRACE(use);
    WorkSession s;
    for (int i = 1; i <= 4; ++i) s.AppendChange(static_cast<float>(i));
    ASSERT_EQ(GenerationCounts(s), (std::vector<long>{4, 3, 2, 1, 0, 0}));
    const std::string aside = s.File("Aside");
    ASSERT_TRUE(workfiles::TakeOutNewestGeneration(workfiles::MainUndoSet(), aside));
    ASSERT_EQ(GenerationCounts(s), (std::vector<long>{0, 3, 2, 1, 0, 0}));
    EXPECT_TRUE(workfiles::HasNewestGeneration(workfiles::MainUndoSet()));
    if (std::string(use) == "undo") {
      UndoChange();
      EXPECT_EQ(s.Values(), Range(1, 2));
      EXPECT_EQ(GenerationCounts(s), (std::vector<long>{2, 1, 0, 0, 0, 0}));
      EXPECT_EQ(MainSession.UndoEnabled, -1);
      EXPECT_EQ(MainSession.RedoEnabled, -1);
    } else if (std::string(use) == "checkpoint") {
      s.AppendChange(5);
      EXPECT_EQ(GenerationCounts(s), (std::vector<long>{5, 3, 2, 1, 0, 0}));
    } else {
      EXPECT_TRUE(workfiles::AdoptGeneration(workfiles::MainUndoSet(), aside));
      EXPECT_EQ(GenerationCounts(s), (std::vector<long>{4, 3, 2, 1, 0, 0}));
      EXPECT_FALSE(platform::FileExists(aside + ".drw"));
    }
    EXPECT_TRUE(s.warnings.empty());
  }
}

TEST(Undo, BendFilesTravelWithEveryGenerationButPicturesDoNot) {
  WorkSession s;
  s.AppendChange(1);
  worktest::WriteBendFile(s.File("DrawMain.b03"), {{2, 1}, {0, 0}});
  testsupport::WriteTextFile(s.File("DrawMain.bmp"), "picture");
  testsupport::WriteTextFile(s.File("DrawMain.b00"), "none");
  s.AppendChange(2);  // checkpoint holds b03
  EXPECT_TRUE(platform::FileExists(s.UndoFile("Undraw01.b03")));
  EXPECT_FALSE(platform::FileExists(s.UndoFile("Undraw01.bmp")));
  EXPECT_FALSE(platform::FileExists(s.UndoFile("Undraw01.b00")));
  EXPECT_TRUE(platform::FileExists(s.UndoFile("Restore.b03")));
  EXPECT_FALSE(platform::FileExists(s.UndoFile("Restore.bmp")));

  // The next change adds bend 4 and drops bend 3; undo gives exactly the
  // bend files of the generation.
  SaveUndoState(-1);
  platform::DeleteFile(s.File("DrawMain.b03"));
  worktest::WriteBendFile(s.File("DrawMain.b04"), {{3, 1}});
  SaveRestoreCopy();
  EXPECT_FALSE(platform::FileExists(s.UndoFile("Restore.b03")));
  UndoChange();
  EXPECT_EQ(worktest::ReadBendFile(s.File("DrawMain.b03")), (std::vector<std::pair<int, int>>{{2, 1}, {0, 0}}));
  EXPECT_FALSE(platform::FileExists(s.File("DrawMain.b04")));
  RedoChange();
  EXPECT_FALSE(platform::FileExists(s.File("DrawMain.b03")));
  EXPECT_TRUE(platform::FileExists(s.File("DrawMain.b04")));
}

// The new files are renamed over the old ones before anything of the old
// drawing is deleted: a drawing that cannot be moved in leaves the old one
// whole, and one that can leaves no stale bend file behind.
TEST(Undo, ReplacingADrawingKeepsTheOldOneUntilTheNewIsInPlace) {
  testsupport::TempFolder tmp;
  const std::string from = tmp.file("New"), to = tmp.file("Restore");
  testsupport::WriteTextFile(to + ".drw", "old drawing");
  testsupport::WriteTextFile(to + ".b03", "old bend 3");
  EXPECT_FALSE(workfiles::ReplaceDrawing(from, to, true));
  EXPECT_EQ(ReadWholeFile(to + ".drw"), "old drawing");
  EXPECT_EQ(ReadWholeFile(to + ".b03"), "old bend 3");

  testsupport::WriteTextFile(from + ".drw", "new drawing");
  testsupport::WriteTextFile(from + ".b04", "new bend 4");
  EXPECT_TRUE(workfiles::ReplaceDrawing(from, to, true));
  EXPECT_EQ(ReadWholeFile(to + ".drw"), "new drawing");
  EXPECT_EQ(ReadWholeFile(to + ".b04"), "new bend 4");
  EXPECT_FALSE(platform::FileExists(to + ".b03"));
  EXPECT_FALSE(platform::FileExists(from + ".drw"));
}

TEST(Undo, AFailedCopyShowsDiskErrorAndLeavesTheDrawingIntact) {
  WorkSession s;
  s.AppendChange(1);
  s.AppendChange(2);
  WorkFiles.Main.Flush();
  const std::string before = ReadWholeFile(s.WorkPath());
  // The folder of the generations is unusable: a file stands in its place
  // (once the restore state of the changes, written in the background, is
  // there, so that nothing is writing into the folder as it goes).
  workfiles::FinishRestoreState();
  fs::remove_all(s.folder.path() / "Undo");
  testsupport::WriteTextFile(s.folder.path() / "Undo", "not a folder");

  SaveUndoState(-1);
  EXPECT_EQ(s.warnings, (std::vector<std::string>{"Disk Error !"}));
  EXPECT_FALSE(workfiles::LastSaveSucceeded());
  WorkFiles.Main.Flush();
  EXPECT_EQ(ReadWholeFile(s.WorkPath()), before);
  SaveRestoreCopy();
  EXPECT_EQ(s.warnings.size(), 2u);
  WorkFiles.Main.Flush();
  EXPECT_EQ(ReadWholeFile(s.WorkPath()), before);
  // The work file is still open and takes the change.
  MainSession.RecordCount = 4;
  EXPECT_TRUE(workfiles::WriteRecord(WorkFiles.Main, 4, worktest::Punch(3)));
  EXPECT_EQ(s.Values(), (std::vector<float>{1, 2, 3}));
}

TEST(Undo, UndoWhoseRedoCheckpointFailsChangesNothing) {
  WorkSession s;
  s.AppendChange(1);
  s.AppendChange(2);
  WorkFiles.Main.Flush();
  const std::string before = ReadWholeFile(s.WorkPath());
  const std::string gen01 = ReadWholeFile(s.UndoFile("Undraw01.drw"));
  // The redo set's scratch copy cannot be written: a folder holds its name.
  fs::create_directories(s.folder.path() / "Undo" / "Redraw00.drw" / "x");
  UndoChange();
  EXPECT_EQ(s.warnings, (std::vector<std::string>{"Disk Error !"}));
  WorkFiles.Main.Flush();
  EXPECT_EQ(ReadWholeFile(s.WorkPath()), before);
  EXPECT_EQ(ReadWholeFile(s.UndoFile("Undraw01.drw")), gen01);
  EXPECT_EQ(s.Values(), (std::vector<float>{1, 2}));
}

// Where the window's redraw only reads the records, an undo draws the
// canvas while its restore copy is written; should the copy fail, the
// drawing goes back and is drawn again as it is left. Elsewhere it is drawn
// once, after the copy.
TEST(Undo, AnUndoWhoseRedrawOnlyReadsDrawsWhileTheRestoreCopyIsWrittenAndAgainWhenItGoesBack) {
  for (const bool onlyReads : {true, false}) {
    SCOPED_TRACE(onlyReads ? "the redraw only reads" : "the redraw may write");
    WorkSession s;
    s.AppendChange(1);
    s.AppendChange(2);
    s.AppendChange(3);
    std::vector<std::vector<float>> drawn;
    int asked = 0;
    MainSession.Links.Redraw = [&](std::int16_t) { drawn.push_back(s.Values()); };
    MainSession.Links.RedrawOnlyReads = [&](std::int16_t reconnect) {
      asked++;
      EXPECT_EQ(reconnect, -1);
      return onlyReads;
    };
    // The store read again cannot tell what changed since the checkpoint:
    // the generation is put back whole and the restore copy copied.
    WorkFiles.Main.Reload();
    UndoChange();
    EXPECT_TRUE(s.warnings.empty());
    EXPECT_EQ(drawn, (std::vector<std::vector<float>>{{1, 2}}));
    EXPECT_GT(asked, 0);
    WorkFiles.Main.Flush();
    const std::string restore = platform::ResolvePath(workfiles::RestoreStem() + ".drw");
    EXPECT_EQ(ReadWholeFile(restore), ReadWholeFile(s.WorkPath()));

    // The copy's scratch file cannot be written: a folder holds its name.
    fs::create_directories(s.folder.path() / "Undo" / "RestoreNew.drw" / "x");
    drawn.clear();
    UndoChange();
    EXPECT_EQ(s.warnings, (std::vector<std::string>{"Disk Error !"}));
    EXPECT_EQ(s.Values(), (std::vector<float>{1, 2}));
    EXPECT_EQ(drawn, onlyReads ? (std::vector<std::vector<float>>{{1}, {1, 2}})
                               : (std::vector<std::vector<float>>{{1, 2}}));
    EXPECT_EQ(RecordCountOf(restore), 3);
    MainSession.Links.Redraw = nullptr;
    MainSession.Links.RedrawOnlyReads = nullptr;
  }
}

// A drawing that took the work file's place whole (a load, New) is made
// the restore copy. When that copy cannot be written the old one goes: it
// holds the drawing that was left, which a recovery must never offer back.
TEST(Undo, ARestoreCopyOfANewDrawingThatCannotBeMadeLeavesNoOtherDrawing) {
  WorkSession s;
  s.AppendChange(1);
  s.AppendChange(2);
  const std::string restore = platform::ResolvePath(workfiles::RestoreStem() + ".drw");
  ASSERT_EQ(RecordCountOf(restore), 3);
  // The drawing that came in its place: one punch at 9.
  ASSERT_TRUE(WorkFiles.Main.Truncate(1));
  MainSession.RecordCount = MainSession.StoredRecordCount = 2;
  workfiles::WriteRecord(WorkFiles.Main, 2, worktest::Punch(9));
  // The copy's scratch file cannot be written: a folder holds its name.
  const fs::path blocked = s.folder.path() / "Undo" / "RestoreNew.drw";
  fs::create_directories(blocked / "x");
  SaveRestoreCopyOfNewDrawing();
  EXPECT_EQ(s.warnings, (std::vector<std::string>{"Disk Error !"}));
  EXPECT_FALSE(workfiles::LastSaveSucceeded());
  EXPECT_FALSE(platform::FileExists(restore));
  // With room again the copy is the work file.
  fs::remove_all(blocked);
  SaveRestoreCopyOfNewDrawing();
  EXPECT_EQ(s.warnings.size(), 1u);
  WorkFiles.Main.Flush();
  EXPECT_EQ(ReadWholeFile(restore), ReadWholeFile(s.WorkPath()));
  EXPECT_EQ(RecordCountOf(restore), 2);
}

// An undo on a full disk (the process's file-size limit): the drawing it
// brings back is bigger than the room left, so its restore copy cannot be
// made. The drawing, the generations and the restore copy stay as they were.
TEST(Undo, AnUndoWhoseRestoreCopyCannotBeWrittenLeavesTheDrawingAsItWas) {
  WorkSession s;
  s.AppendChange(1);
  for (int i = 2; i <= 40; ++i) {
    MainSession.RecordCount += 1;
    workfiles::WriteRecord(WorkFiles.Main, MainSession.RecordCount, worktest::Punch(static_cast<float>(i)));
  }
  MainSession.StoredRecordCount = MainSession.RecordCount;
  // The change to be undone: every punch but the first goes.
  SaveUndoState(-1);
  ASSERT_TRUE(WorkFiles.Main.Truncate(2));
  MainSession.RecordCount = MainSession.StoredRecordCount = 2;
  SaveRestoreCopy();
  ASSERT_TRUE(s.warnings.empty());
  const std::string restore = platform::ResolvePath(workfiles::RestoreStem() + ".drw");
  const std::vector<std::string> kept = {s.WorkPath(), s.UndoFile("Undraw01.drw"), restore};
  auto bytes = [&kept] {
    WorkFiles.Main.Flush();
    std::vector<std::string> out;
    for (const std::string& path : kept) out.push_back(ReadWholeFile(path));
    return out;
  };
  const std::vector<std::string> before = bytes();
  Drawing.DrawingSaved = -1;
  {
    // Room for the drawing of one punch, not for the one of forty.
    testsupport::FileSizeLimit full(8 * 1024);
    UndoChange();
  }
  EXPECT_EQ(s.warnings, (std::vector<std::string>{"Disk Error !"}));
  EXPECT_EQ(s.Values(), (std::vector<float>{1}));
  EXPECT_EQ(MainSession.RecordCount, 2);
  EXPECT_EQ(MainSession.StoredRecordCount, 2);
  EXPECT_TRUE(bytes() == before) << "the work file, the undo generation or the restore copy changed";
  // The two generations of before (the empty drawing, forty punches).
  EXPECT_TRUE(workfiles::HasGeneration(workfiles::MainUndoSet(), 2));
  EXPECT_FALSE(workfiles::HasGeneration(workfiles::MainUndoSet(), 3));
  EXPECT_FALSE(workfiles::HasGeneration(workfiles::MainRedoSet(), 1));
  EXPECT_EQ(MainSession.UndoEnabled, -1);
  EXPECT_EQ(MainSession.RedoEnabled, 0);
  EXPECT_EQ(Drawing.DrawingSaved, -1);
  // With room again the undo goes in, and redo comes back to one punch.
  UndoChange();
  EXPECT_EQ(s.Values(), Range(1, 40));
  RedoChange();
  EXPECT_EQ(s.Values(), (std::vector<float>{1}));
  EXPECT_EQ(s.warnings.size(), 1u);
}

TEST(Undo, UndoToAnotherMaterialSelectsItAndKeepsTheDrawingsThickness) {
  WorkSession s;
  std::vector<std::string> selected;
  int captions = 0;
  UndoHooks.SelectMaterial = [&](const std::string& name) {
    selected.push_back(name);
    Material.SheetThickness = 9.0f;  // the material's own default
  };
  UndoHooks.SetMainCaption = [&] { ++captions; };
  s.AppendChange(1);
  // The sheet dialog changes the material: one change like any other.
  SaveUndoState(-1);  // checkpoint of the Steel drawing of 1.5 mm
  Material.MaterialName = "Aluminium";
  Material.SheetThickness = 3.0f;
  SaveRestoreCopy();
  UndoChange();
  EXPECT_EQ(Material.MaterialName, "Steel");
  EXPECT_EQ(selected, (std::vector<std::string>{"Steel"}));
  EXPECT_EQ(captions, 1);
  EXPECT_FLOAT_EQ(Material.SheetThickness, 1.5f);
  EXPECT_FLOAT_EQ(Drawing.SheetX, 2500.0f);
  // Undo within one material selects nothing.
  s.AppendChange(3);
  UndoChange();
  EXPECT_EQ(selected.size(), 1u);
}

TEST(Undo, AGenerationsRecordCountIsTakenOnlyAsFarAsItsFileHoldsRecords) {
  WorkSession s;
  s.AppendChange(1);
  s.AppendChange(2);  // generation 01 holds the header and one punch
  {
    platform::RecordFile gen;
    ASSERT_TRUE(gen.OpenOrCreate(s.UndoFile("Undraw01.drw"), core::kEntityRecordSize));
    core::EntityRecord header = workfiles::ReadRecord(gen, 1);
    header.RecordCount = 100000;
    workfiles::WriteRecord(gen, 1, header);
  }
  UndoChange();
  EXPECT_EQ(MainSession.RecordCount, 2);
  EXPECT_EQ(MainSession.StoredRecordCount, 2);
  EXPECT_EQ(s.Values(), std::vector<float>{1});
}

TEST(Undo, ClearingTheSetsDisablesTheirControls) {
  WorkSession s;
  s.AppendChange(1);
  UndoChange();
  EXPECT_EQ(MainSession.RedoEnabled, -1);
  ClearUndoSet();
  ClearRedoSet();
  EXPECT_EQ(MainSession.UndoEnabled, 0);
  EXPECT_EQ(MainSession.RedoEnabled, 0);
  EXPECT_TRUE(platform::ListFiles(s.File("Undo"), "Undraw*").empty());
  EXPECT_TRUE(platform::ListFiles(s.File("Undo"), "Redraw*").empty());
  UndoChange();  // nothing to undo
  EXPECT_EQ(s.Values().size(), 0u);
}

// The files this process holds open that no longer have a name.
int HeldFilesWithoutName() {
  int held = 0;
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const std::string target = fs::read_symlink(e.path(), ec).string();
    if (!ec && target.size() > 10 && target.compare(target.size() - 10, 10, " (deleted)") == 0) ++held;
  }
  return held;
}

// Clearing the sets of generations that are whole large drawings: every
// name of the set is gone as the call returns, bend files and a scratch
// generation among them, the restore copy that is generation 01 under a
// second name keeps its bytes, no other file of the folder goes, and the
// room of the files is given back in the end.
TEST(Undo, ClearingSetsOfLargeGenerationsLeavesNoNameAndGivesTheRoomBack) {
  const struct Case {
    const char* name;
    bool restoreIsFirst;
  } cases[] = {
      {"generations of their own", false},
      {"the first one the restore copy", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkSession s;
    const std::string large(2 << 20, 'g');
    for (const char* name : {"Undraw00.drw", "Undraw01.drw", "Undraw02.drw", "Undraw02.b03", "Redraw01.drw"})
      testsupport::WriteTextFile(s.UndoFile(name), large);
    testsupport::WriteTextFile(s.UndoFile("Other.drw"), "other");
    if (c.restoreIsFirst) {
      fs::remove(s.UndoFile("Restore.drw"));
      ASSERT_TRUE(platform::LinkFile(s.UndoFile("Undraw01.drw"), s.UndoFile("Restore.drw")));
    }
    const std::string restore = ReadWholeFile(s.UndoFile("Restore.drw"));
    const int heldBefore = HeldFilesWithoutName();
    ClearUndoSet();
    ClearRedoSet();
    EXPECT_TRUE(platform::ListFiles(s.File("Undo"), "Undraw*").empty());
    EXPECT_TRUE(platform::ListFiles(s.File("Undo"), "Redraw*").empty());
    EXPECT_EQ(ReadWholeFile(s.UndoFile("Other.drw")), "other");
    EXPECT_EQ(ReadWholeFile(s.UndoFile("Restore.drw")), restore);
    if (c.restoreIsFirst) EXPECT_EQ(restore, large);
    platform::WaitForReplacedFilesFreed();
    EXPECT_EQ(HeldFilesWithoutName(), heldBefore);
  }
}

// A push onto a full set of large generations drops the oldest: its name
// is gone as the push returns, the others move up, and its room is given
// back in the end; the push after it finds the set as a push leaves it.
TEST(Undo, APushOntoAFullSetOfLargeGenerationsDropsTheOldestAndGivesItsRoomBack) {
  WorkSession s;
  s.AppendChange(1);
  const workfiles::GenerationSet set{s.File("Undo") + "/Tools", 3, false};
  const std::string large(2 << 20, 'g');
  for (const char* name : {"Tools01.drw", "Tools02.drw", "Tools03.drw"})
    testsupport::WriteTextFile(s.UndoFile(name), large + name);
  const int heldBefore = HeldFilesWithoutName();
  const std::string work = s.File("DrawMain");
  for (int push = 1; push <= 2; ++push) {
    SCOPED_TRACE(push);
    ASSERT_TRUE(workfiles::PushGeneration(set, work, 2));
    EXPECT_EQ(platform::ListFiles(s.File("Undo"), "Tools*"),
              (std::vector<std::string>{"Tools01.drw", "Tools02.drw", "Tools03.drw"}));
    EXPECT_EQ(ReadWholeFile(s.UndoFile("Tools01.drw")), ReadWholeFile(s.WorkPath()));
    EXPECT_EQ(ReadWholeFile(s.UndoFile("Tools03.drw")), push == 1 ? large + "Tools02.drw" : large + "Tools01.drw");
  }
  platform::WaitForReplacedFilesFreed();
  EXPECT_EQ(HeldFilesWithoutName(), heldBefore);
}

// The tooling work file opened with its header alone.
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

// The associative tooling drawing: ten generations, no restore copy.
class ToolingUndo : public ::testing::Test {
 protected:
  void SetUp() override { StartEmptyToolingDrawing(); }
  void Change(float value) {
    SaveUndoState(ToolingSession, -1);
    ToolingSession.RecordCount += 1;
    workfiles::WriteRecord(WorkFiles.ITool, ToolingSession.RecordCount, worktest::Punch(value));
  }
  std::vector<float> Values() {
    std::vector<float> v;
    for (long n = 2; n <= ToolingSession.RecordCount; ++n)
      v.push_back(workfiles::ReadRecord(WorkFiles.ITool, n).Params[1]);
    return v;
  }
  WorkSession s;
};

TEST_F(ToolingUndo, ElevenCheckpointsKeepTenAndLeaveTheMainSetsAlone) {
  s.AppendChange(1);
  UndoChange();  // the main drawing has a redo generation
  const std::string mainRedo = ReadWholeFile(s.UndoFile("Redraw01.drw"));
  for (int i = 1; i <= 11; ++i) Change(static_cast<float>(i));
  EXPECT_TRUE(platform::FileExists(s.UndoFile("Untool10.drw")));
  EXPECT_FALSE(platform::FileExists(s.UndoFile("Untool11.drw")));
  EXPECT_EQ(MainSession.RedoEnabled, -1);
  EXPECT_EQ(ReadWholeFile(s.UndoFile("Redraw01.drw")), mainRedo);
  EXPECT_FALSE(platform::FileExists(s.UndoFile("Restore.b01")));

  for (int k = 1; k <= 10; ++k) UndoOrRedo(ToolingSession, 1);
  EXPECT_EQ(Values(), Range(1, 1));
  EXPECT_EQ(ToolingSession.UndoEnabled, 0);
  UndoOrRedo(ToolingSession, 2);
  EXPECT_EQ(Values(), Range(1, 2));
  EXPECT_EQ(ToolingSession.StoredRecordCount, 3);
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

// What an undo or redo is judged by: every file of the folders but the
// scratch ones (numbered 00, the restore copy's "New", and the second
// names "Old" that the next move deletes), the session's counts and its
// controls.
struct UndoState {
  std::map<std::string, std::string> Files;
  std::int32_t RecordCount = 0, StoredRecordCount = 0;
  std::int16_t UndoEnabled = 0, RedoEnabled = 0;
};

UndoState UndoStateOf(WorkSession& s, const EditSession& session) {
  if (WorkFiles.ITool.IsOpen()) WorkFiles.ITool.Flush();
  UndoState state;
  for (const auto& [name, bytes] : FolderFiles(s)) {
    const std::string file = fs::path(name).filename().string();
    const bool scratch = (name.rfind("Undo", 0) == 0 &&
                          (file.find("00.") != std::string::npos || file.rfind("RestoreNew.", 0) == 0)) ||
                         fs::path(file).stem().string().find("Old") != std::string::npos;
    if (!scratch) state.Files[name] = bytes;
  }
  state.RecordCount = session.RecordCount;
  state.StoredRecordCount = session.StoredRecordCount;
  state.UndoEnabled = session.UndoEnabled;
  state.RedoEnabled = session.RedoEnabled;
  return state;
}

void ExpectSameFiles(const std::map<std::string, std::string>& after, const std::map<std::string, std::string>& before) {
  for (const auto& [name, bytes] : before) {
    const auto found = after.find(name);
    if (found == after.end())
      ADD_FAILURE() << name << " is gone";
    else if (found->second != bytes)
      ADD_FAILURE() << name << " changed";
  }
  for (const auto& [name, bytes] : after)
    if (before.count(name) == 0) ADD_FAILURE() << name << " was left";
}

// An undo or redo that moves the generation in by renames (a drawing with
// bend files, or the tooling drawing), with several generations on both
// sets, run with each of its writes, renames and removals failing in turn:
// the command stands whole as it does with room, or changes nothing and
// says "Disk Error !" once. Either way the session's counts are those of
// its work file.
TEST(Undo, AnUndoOrRedoByRenamesStandsWholeOrChangesNothingWhicheverWriteFails) {
  struct Case {
    const char* Why;
    bool Tooling;
    bool Redo;
  };
  const Case cases[] = {
      {"undo of a drawing with bend files", false, false},
      {"redo of a drawing with bend files", false, true},
      {"undo of the tooling drawing", true, false},
      {"redo of the tooling drawing", true, true},
  };
  // The drawing: four changes, bend files from the second on (another bend
  // file from the fourth), and for a redo two of them undone.
  const auto prepare = [](WorkSession& s, const Case& c) {
    if (c.Tooling) {
      StartEmptyToolingDrawing();
      ToolingSession.StoredRecordCount = 1;
      for (int i = 1; i <= 4; ++i) {
        SaveUndoState(ToolingSession, -1);
        ToolingSession.RecordCount += 1;
        ToolingSession.StoredRecordCount = ToolingSession.RecordCount;
        workfiles::WriteRecord(WorkFiles.ITool, ToolingSession.RecordCount, worktest::Punch(static_cast<float>(i)));
        EndChange(ToolingSession);
      }
      if (c.Redo) {
        UndoChange(ToolingSession);
        UndoChange(ToolingSession);
      }
      // The header counts the records shown, as the window's commands leave it.
      core::EntityRecord shown = workfiles::ReadRecord(WorkFiles.ITool, 1);
      shown.RecordCount = ToolingSession.RecordCount;
      workfiles::WriteRecord(WorkFiles.ITool, 1, shown);
      return;
    }
    s.AppendChange(1);
    worktest::WriteBendFile(s.File("DrawMain.b01"), {{2, 1}, {0, 0}});
    s.AppendChange(2);
    s.AppendChange(3);
    worktest::WriteBendFile(s.File("DrawMain.b02"), {{3, 1}, {0, 0}});
    s.AppendChange(4);
    if (c.Redo) {
      UndoChange();
      UndoChange();
    }
  };
  const auto run = [](const Case& c) {
    EditSession& session = c.Tooling ? ToolingSession : MainSession;
    c.Redo ? RedoChange(session) : UndoChange(session);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    EditSession& session = c.Tooling ? ToolingSession : MainSession;
    UndoState done;
    long writes = 0;
    {
      WorkSession s;
      prepare(s, c);
      ASSERT_TRUE(s.warnings.empty());
      const UndoState before = UndoStateOf(s, session);
      {
        testsupport::CountWrites counted;
        run(c);
        writes = counted.Writes();
      }
      ASSERT_TRUE(s.warnings.empty());
      done = UndoStateOf(s, session);
      ASSERT_TRUE(done.Files != before.Files);
      ASSERT_NE(done.RecordCount, before.RecordCount);
    }
    ASSERT_GT(writes, 0);
    for (long k = 1;; ++k) {
      SCOPED_TRACE("write " + std::to_string(k) + " of " + std::to_string(writes) + " fails");
      WorkSession s;
      prepare(s, c);
      const UndoState before = UndoStateOf(s, session);
      const workfiles::GenerationSet from = c.Tooling ? (c.Redo ? workfiles::ToolingRedoSet() : workfiles::ToolingUndoSet())
                                                      : (c.Redo ? workfiles::MainRedoSet() : workfiles::MainUndoSet());
      bool reached = false;
      std::string failed;
      {
        testsupport::FailKthWrite fail(k);
        run(c);
        reached = fail.Reached();
        failed = fail.Failed();
      }
      if (!reached) break;
      SCOPED_TRACE("the failed write: " + failed);
      const UndoState after = UndoStateOf(s, session);
      // The session's counts are those of its work file.
      platform::RecordFile& file = WorkFileOf(session);
      EXPECT_EQ(workfiles::ReadRecord(file, 1).RecordCount, session.RecordCount);
      EXPECT_EQ(platform::FileSize(file.Path()),
                static_cast<long long>(session.StoredRecordCount) * core::kEntityRecordSize);
      // Generations that could not move down stay whole behind a gap at
      // 01, closed at the set's next use.
      bool stood = after.Files == done.Files;
      if (!stood && workfiles::HasNewestGeneration(from) && !workfiles::HasGeneration(from, 1)) {
        EXPECT_TRUE(s.warnings.empty());
        EXPECT_TRUE(workfiles::CloseNewestGap(from));
        stood = UndoStateOf(s, session).Files == done.Files;
        EXPECT_TRUE(stood) << "the generations behind the gap are not those of the undo made with room";
      }
      if (stood) {
        EXPECT_TRUE(s.warnings.empty());
        EXPECT_EQ(after.RecordCount, done.RecordCount);
        EXPECT_EQ(after.StoredRecordCount, done.StoredRecordCount);
        EXPECT_EQ(after.UndoEnabled, done.UndoEnabled);
        EXPECT_EQ(after.RedoEnabled, done.RedoEnabled);
        continue;
      }
      EXPECT_EQ(s.warnings, (std::vector<std::string>{"Disk Error !"}));
      ExpectSameFiles(after.Files, before.Files);
      EXPECT_EQ(after.RecordCount, before.RecordCount);
      EXPECT_EQ(after.StoredRecordCount, before.StoredRecordCount);
      EXPECT_EQ(after.UndoEnabled, before.UndoEnabled);
      EXPECT_EQ(after.RedoEnabled, before.RedoEnabled);
    }
  }
}

}  // namespace

TEST(UndoOfBytes, ACheckpointFromBytesHeldIsTheRefreshedHeaderAndThoseBytes) {
  WorkSession s;
  s.AppendChange(1);
  s.AppendChange(2);
  // The records as they stood before a change that replaces them all.
  std::vector<std::uint8_t> before(2 * core::kEntityRecordSize);
  core::WriteEntity(worktest::Punch(5), before.data());
  core::WriteEntity(worktest::Punch(6), before.data() + core::kEntityRecordSize);
  Material.DefaultNibbleIncrement = 3.5;
  SaveUndoStateOf(-1, before.data(), before.size());
  EXPECT_TRUE(s.warnings.empty());
  EXPECT_EQ(MainSession.UndoEnabled, -1);
  const std::string generation = ReadWholeFile(s.UndoFile("Undraw01.drw"));
  const std::string work = ReadWholeFile(s.WorkPath());
  ASSERT_EQ(generation.size(), 3u * core::kEntityRecordSize);
  // The header as every checkpoint refreshes it, then the bytes given.
  EXPECT_EQ(generation.substr(0, core::kEntityRecordSize), work.substr(0, core::kEntityRecordSize));
  EXPECT_EQ(workfiles::ReadRecord(WorkFiles.Main, 1).Params[16], 3.5f);
  EXPECT_EQ(generation.substr(core::kEntityRecordSize), std::string(before.begin(), before.end()));
  // The older generations moved up; undo gives the bytes back.
  EXPECT_EQ(RecordCountOf(s.UndoFile("Undraw02.drw")), 2);
  UndoChange();
  EXPECT_EQ(s.Values(), (std::vector<float>{5, 6}));
}

TEST(UndoOfBytes, AFailedWriteShowsDiskErrorAndKeepsTheGenerations) {
  WorkSession s;
  s.AppendChange(1);
  const std::string newest = ReadWholeFile(s.UndoFile("Undraw01.drw"));
  // The scratch generation cannot be made: a folder stands in its place.
  fs::create_directories(s.UndoFile("Undraw00.drw") + "/x");
  std::vector<std::uint8_t> before(core::kEntityRecordSize);
  core::WriteEntity(worktest::Punch(5), before.data());
  SaveUndoStateOf(-1, before.data(), before.size());
  EXPECT_EQ(s.warnings, std::vector<std::string>{"Disk Error !"});
  EXPECT_FALSE(workfiles::LastSaveSucceeded());
  EXPECT_EQ(ReadWholeFile(s.UndoFile("Undraw01.drw")), newest);
  EXPECT_FALSE(platform::FileExists(s.UndoFile("Undraw02.drw")));
}

// A restore prefix or an undo prefix without a name part (empty, or a bare
// folder) names no files: the restore copy and clearing the undo and redo
// sets neither delete nor write anything in that folder. Every file of the
// folder would otherwise be taken for the set's.
TEST(Undo, PrefixesWithoutANameLeaveTheFilesOfTheirFolderAlone) {
  WorkSession session;
  session.AppendChange(1);
  const std::string other = session.File("Other");
  fs::create_directories(other);
  const std::vector<std::string> names = {"CMakeCache.txt", "build.ninja", "libcore.a", "01.drw", "Notes"};
  for (const std::string& name : names) std::ofstream(other + "/" + name, std::ios::binary) << name;
  const auto listing = [&] {
    std::vector<std::string> found;
    platform::WaitForReplacedFilesFreed();  // the files removed are gone from the folder too
    for (const auto& entry : fs::directory_iterator(other)) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  };
  const std::vector<std::string> before = listing();
  for (const std::string& prefix : {other + "\\", other + "/"}) {
    SCOPED_TRACE(prefix);
    Config.RestorePrefix = prefix;
    Work.UndrawPrefix = Work.RedrawPrefix = Work.UntoolPrefix = Work.RetoolPrefix = prefix;
    SaveRestoreCopy();
    ClearUndoSet();
    ClearRedoSet();
    EXPECT_EQ(listing(), before);
    for (const std::string& name : names) EXPECT_EQ(ReadWholeFile(other + "/" + name), name) << name;
  }
  EXPECT_TRUE(session.warnings.empty());
}

// A drop on a full disk (the process's file-size limit far below the
// drawing): its checkpoint was the restore copy under a second name, so
// once the generation is the work file again the copy holds it already.
// The drawing before the change comes back with nothing written and
// nothing said; the restore copy holds it, and the redo set stays.
TEST(Undo, ADropWhoseCheckpointIsTheRestoreCopyNeedsNoRoom) {
  WorkSession s;
  s.AppendChange(1);
  for (int i = 2; i <= 40; ++i) {
    MainSession.RecordCount += 1;
    workfiles::WriteRecord(WorkFiles.Main, MainSession.RecordCount, worktest::Punch(static_cast<float>(i)));
  }
  MainSession.StoredRecordCount = MainSession.RecordCount;
  SaveRestoreCopy();
  const std::string restore = platform::ResolvePath(workfiles::RestoreStem() + ".drw");
  const std::string copied = ReadWholeFile(restore);
  SaveUndoState(-1);
  // The change dropped: every punch but the first goes.
  ASSERT_TRUE(WorkFiles.Main.Truncate(2));
  MainSession.RecordCount = MainSession.StoredRecordCount = 2;
  ASSERT_TRUE(s.warnings.empty());
  {
    testsupport::FileSizeLimit full(4 * 1024);
    EXPECT_TRUE(DropUndoState(MainSession));
  }
  EXPECT_TRUE(s.warnings.empty());
  EXPECT_TRUE(workfiles::LastSaveSucceeded());
  EXPECT_EQ(s.Values(), Range(1, 40));
  EXPECT_EQ(MainSession.RecordCount, 41);
  EXPECT_FALSE(workfiles::HasGeneration(workfiles::MainUndoSet(), 2));
  WorkFiles.Main.Flush();
  EXPECT_TRUE(ReadWholeFile(restore) == copied) << "the restore copy changed";
  EXPECT_TRUE(ReadWholeFile(s.WorkPath()).substr(core::kEntityRecordSize) == copied.substr(core::kEntityRecordSize))
      << "the work file is not the drawing before the change";
}

namespace {

// The restore state of each change is brought up to date on a thread that
// takes the checksum (a read of the whole restore copy) at the lowest
// priority, so that it gives the processors to the redraw after the
// change; the thread that made the change keeps its own priority.
TEST(Undo, TheRestoreStateIsKeptAtTheLowestPriority) {
  WorkSession s;
  const int own = platform::ThreadNiceValue();
  for (int i = 1; i <= 2; ++i) {
    SCOPED_TRACE(i);
    s.AppendChange(static_cast<float>(i));
    workfiles::FinishRestoreState();
    EXPECT_EQ(workfiles::RestoreStateThreadPriority(), 19);
    EXPECT_EQ(platform::ThreadNiceValue(), own);
  }
  // The state is written all the same.
  EXPECT_TRUE(platform::FileExists(s.UndoFile("RestoreState.txt")));
}

}  // namespace
