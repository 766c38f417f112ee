// The settler: after each change it puts the session's files on the disk
// and brings the base to the state the index names, in an order that a
// power cut at any step leaves a base the recovery can bring back whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "DurableSteps.h"
#include "FailKthWrite.h"
#include "SessionMaker.h"
#include "TestSupport.h"
#include "platform/DirectFile.h"
#include "platform/Files.h"
#include "workfiles/SessionSettler.h"

namespace {

using sessiontest::Bytes;
using sessiontest::ReadBytes;
using sessiontest::Record;
using sessiontest::SessionMaker;
using sessiontest::WriteBytes;

constexpr int kLength = 8;

Bytes Records(long count, std::uint8_t fill) {
  Bytes all;
  for (long n = 1; n <= count; ++n) {
    const Bytes r = Record(kLength, fill, static_cast<std::uint8_t>(n));
    all.insert(all.end(), r.begin(), r.end());
  }
  return all;
}

// Waits, at most a minute, until the settler's round is held back by a save
// being written or has ended.
void WaitUntilHeldBySave(const workfiles::SessionSettler& settler) {
  for (int i = 0; i < 60000 && platform::WaitingForKeptFilesWrites() == 0 && settler.Rounds() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class Settler : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder.path() / "Undo");
    prefix = (folder.path() / "Undo" / "Undraw").string();
  }
  std::string Undo(const std::string& name) const { return (folder.path() / "Undo" / name).string(); }
  workfiles::BaseState State() const {
    workfiles::BaseState state;
    EXPECT_EQ(workfiles::ReadBaseState(workfiles::BaseStatePath(prefix), state), workfiles::BaseStateRead::Read);
    return state;
  }
  // The change files on the disk, by number.
  std::set<std::uint64_t> ChangeFiles() const {
    platform::WaitForReplacedFilesFreed();
    std::set<std::uint64_t> numbers;
    for (const std::string& name : platform::ListFiles(Undo(""), "UndrawChange-*.chg")) {
      const std::string digits = name.substr(13, name.size() - 13 - 4);
      if (!digits.empty() && digits[0] != '0' && digits.find_first_not_of("0123456789") == std::string::npos)
        numbers.insert(std::stoull(digits));
    }
    return numbers;
  }
  static std::set<std::uint64_t> ListedIn(const workfiles::SessionIndex& index) {
    std::set<std::uint64_t> listed(index.Undo.begin(), index.Undo.end());
    listed.insert(index.Redo.begin(), index.Redo.end());
    return listed;
  }
  // A session of three changes: one that writes over records, one that
  // grows the file, one that cuts it.
  std::vector<workfiles::Change> ThreeChanges(SessionMaker& s) {
    std::vector<workfiles::Change> made;
    made.push_back(s.Make({{1, Record(kLength, 1, 'h')}, {3, Record(kLength, 1)}, {4, Record(kLength, 1)}}, 5));
    made.push_back(s.Make({{2, Record(kLength, 2)}, {6, Record(kLength, 2)}, {7, Record(kLength, 2)}}, 7));
    made.push_back(s.Make({{1, Record(kLength, 3, 'h')}}, 3));
    return made;
  }

  testsupport::TempFolder folder;
  std::string prefix;
};

TEST_F(Settler, TheBaseFollowsTheIndexThroughChangesUndoAndRedo) {
  SessionMaker s(prefix, kLength, Records(5, 0), 1, /*limit=*/3);
  workfiles::SessionSettler settler(prefix);
  const struct Step {
    const char* what;
    std::function<std::vector<workfiles::Change>(SessionMaker&)> act;
  } steps[] = {
      {"a change", [](SessionMaker& m) { return std::vector{m.Make({{2, Record(kLength, 1)}}, 5)}; }},
      {"a change growing the file",
       [](SessionMaker& m) { return std::vector{m.Make({{6, Record(kLength, 2)}, {7, Record(kLength, 2)}}, 7)}; }},
      {"an undo", [](SessionMaker& m) { m.Undo(); return std::vector<workfiles::Change>{}; }},
      {"a second undo", [](SessionMaker& m) { m.Undo(); return std::vector<workfiles::Change>{}; }},
      {"a redo", [](SessionMaker& m) { m.Redo(); return std::vector<workfiles::Change>{}; }},
      {"a change that drops the redo and cuts the file",
       [](SessionMaker& m) { return std::vector{m.Make({{1, Record(kLength, 3, 'h')}}, 2)}; }},
      {"changes not handed over, read from their files",
       [](SessionMaker& m) {
         m.Make({{2, Record(kLength, 4)}}, 4);
         m.Make({{3, Record(kLength, 5)}}, 4);
         return std::vector<workfiles::Change>{};
       }},
      {"changes beyond the undo limit",
       [](SessionMaker& m) {
         std::vector<workfiles::Change> made;
         for (int i = 0; i < 4; ++i) made.push_back(m.Make({{1, Record(kLength, 6, 'h')}, {i + 2, Record(kLength, 6)}}, 5));
         return made;
       }},
      {"undo to the floor", [](SessionMaker& m) {
         m.Undo();
         m.Undo();
         m.Undo();
         return std::vector<workfiles::Change>{};
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    settler.Tell(s.Index(), step.act(s));
    settler.Finish();
    EXPECT_TRUE(settler.LastRoundHeld());
    EXPECT_EQ(ReadBytes(s.BaseDrw()), s.Work());
    const workfiles::BaseState state = State();
    EXPECT_EQ(state.Session, 1u);
    EXPECT_EQ(state.At, s.Index().Current);
    EXPECT_FALSE(state.Moving);
    EXPECT_EQ(ChangeFiles(), ListedIn(s.Index()));
  }
  // A new session: its base is taken as it came in, and the old session's
  // base and change files go.
  SessionMaker next(prefix, kLength, Records(2, 9), 2, 30, s.Index().Next);
  settler.Tell(next.Index(), {next.Make({{2, Record(kLength, 7)}}, 2)});
  settler.Finish();
  EXPECT_EQ(ReadBytes(next.BaseDrw()), next.Work());
  EXPECT_EQ(State().Session, 2u);
  EXPECT_EQ(State().At, next.Index().Current);
  EXPECT_FALSE(platform::FileExists(s.BaseDrw()));
  EXPECT_EQ(ChangeFiles(), ListedIn(next.Index()));
}

// A session whose first change's after side is a second name of its base
// (an import: the drawing before it the before side's whole file, the
// base the drawing imported): the base holds that change's state from the
// start, as the index says it began. An undo told before the first round writes the before side into
// it, and a later change written into it leaves it a file of its own;
// either way the after side keeps the drawing imported, byte for byte.
TEST_F(Settler, ABaseThatIsItsFirstChangesAfterSideKeepsThatSideWhenFirstWritten) {
  const Bytes imported = Records(4, 7), before = Records(2, 1);
  for (const bool undoneFirst : {true, false}) {
    SCOPED_TRACE(undoneFirst ? "undone before the first round" : "a later change");
    std::filesystem::remove_all(Undo(""));
    std::filesystem::create_directories(Undo(""));
    workfiles::SessionIndex index;
    index.Session = 1;
    index.Base = workfiles::BaseFileName(1);
    const std::string base = Undo(index.Base);
    WriteBytes(base, imported);
    workfiles::Change change;
    change.Number = 1;
    change.RecordLength = kLength;
    change.Before.FileSize = before.size();
    change.Before.WholeFile = workfiles::WholeFilePath(prefix, 1, /*before=*/true);
    change.After.FileSize = imported.size();
    change.After.WholeFile = workfiles::WholeFilePath(prefix, 1, /*before=*/false);
    WriteBytes(change.Before.WholeFile, before);
    ASSERT_TRUE(platform::LinkFile(base, change.After.WholeFile));
    ASSERT_TRUE(workfiles::WriteChangeFile(workfiles::ChangeFilePath(prefix, 1), change));
    index.Next = 2;
    index.Began = 1;
    index.Current = undoneFirst ? 0 : 1;
    (undoneFirst ? index.Redo : index.Undo).push_back(1);
    ++index.Count;
    ASSERT_TRUE(workfiles::WriteSessionIndex(workfiles::SessionIndexPath(prefix), index));
    workfiles::SessionSettler settler(prefix);
    settler.Tell(index, {change}, /*baseIsAfterOf=*/1);
    settler.Finish();
    ASSERT_TRUE(settler.LastRoundHeld());
    Bytes expected = undoneFirst ? before : imported;
    if (!undoneFirst) {
      // Nothing written into the base yet: the two are still one file.
      EXPECT_EQ(State().At, 1u);
      EXPECT_EQ(platform::IdentityOfPath(base), platform::IdentityOfPath(change.After.WholeFile));
      workfiles::Change next;
      next.Number = 2;
      next.Parent = 1;
      next.RecordLength = kLength;
      next.Before.FileSize = next.After.FileSize = imported.size();
      next.Before.Spans.push_back({3, Bytes(imported.begin() + 2 * kLength, imported.begin() + 3 * kLength)});
      next.After.Spans.push_back({3, Record(kLength, 9)});
      ASSERT_TRUE(workfiles::WriteChangeFile(workfiles::ChangeFilePath(prefix, 2), next));
      index.Undo.push_back(2);
      index.Current = 2;
      index.Next = 3;
      ++index.Count;
      ASSERT_TRUE(workfiles::WriteSessionIndex(workfiles::SessionIndexPath(prefix), index));
      settler.Tell(index, {next});
      settler.Finish();
      ASSERT_TRUE(settler.LastRoundHeld());
      std::copy(next.After.Spans[0].Bytes.begin(), next.After.Spans[0].Bytes.end(), expected.begin() + 2 * kLength);
    }
    EXPECT_EQ(ReadBytes(base), expected);
    EXPECT_EQ(State().At, index.Current);
    EXPECT_EQ(ReadBytes(change.After.WholeFile), imported);
    EXPECT_EQ(testsupport::LinkCountOf(base), 1);
  }
}

TEST_F(Settler, FilesNotOfTheSessionOrOfALaterOneAreLeftAlone) {
  SessionMaker s(prefix, kLength, Records(3, 0), 1);
  // A later session's base may be written before its index is told.
  for (const char* name : {"UndrawChange-x.chg", "UndrawChange-07.chg", "Restore.drw", "Restore-2a.drw",
                           "UntoolChange-1.chg", "Restore-3.txt", "Restore-2.drw", "Restore-2.b01"})
    testsupport::WriteTextFile(Undo(name), "the user's");
  workfiles::SessionSettler settler(prefix);
  s.Make({{1, Record(kLength, 1)}}, 3);
  s.Make({{1, Record(kLength, 2)}}, 3);
  s.Undo();
  s.Make({{1, Record(kLength, 3)}}, 3);  // change 2 is dropped
  settler.Tell(s.Index(), {});
  settler.Finish();
  EXPECT_EQ(ChangeFiles(), (std::set<std::uint64_t>{1, 3}));
  for (const char* name : {"UndrawChange-x.chg", "UndrawChange-07.chg", "Restore.drw", "Restore-2a.drw",
                           "UntoolChange-1.chg", "Restore-3.txt", "Restore-2.drw", "Restore-2.b01"})
    EXPECT_TRUE(platform::FileExists(Undo(name))) << name;
}

// Every file is synced before the step that counts on it: the change files
// and the index before the base is written, the base before its state says
// it holds the index's state, and every state renamed in after its sync and
// before its folder's; only then is anything removed.
TEST_F(Settler, ARoundKeepsTheDurableOrder) {
  SessionMaker s(prefix, kLength, Records(5, 0), 1);
  workfiles::SessionSettler settler(prefix);
  settler.ListWritesInArmedRuns(true);
  settler.Tell(s.Index(), ThreeChanges(s));
  settler.Finish();
  s.Undo();
  s.Undo();
  const workfiles::Change branch = s.Make({{5, Record(kLength, 4)}}, 5);  // drops changes 2 and 3
  std::vector<std::string> steps;
  {
    testsupport::CountWrites count;
    settler.Tell(s.Index(), {branch});
    settler.Finish();
    steps = platform::WritesMade();
  }
  ASSERT_TRUE(settler.LastRoundHeld());
  EXPECT_EQ(ReadBytes(s.BaseDrw()), s.Work());
  const testsupport::DurableOrder order = testsupport::CheckDurableOrder(steps);
  EXPECT_EQ(order.Renames, 2);  // the base state "moving", then "at"
  EXPECT_EQ(order.Broken, std::vector<std::string>{});
  const auto first = [&](const std::string& prefix, const std::string& ending) {
    for (std::size_t i = 0; i < steps.size(); ++i)
      if (steps[i].rfind(prefix, 0) == 0 && steps[i].size() >= ending.size() &&
          steps[i].compare(steps[i].size() - ending.size(), ending.size(), ending) == 0)
        return static_cast<long>(i);
    return -1L;
  };
  const auto last = [&](const std::string& prefix, const std::string& ending) {
    long found = -1;
    for (std::size_t i = 0; i < steps.size(); ++i)
      if (steps[i].rfind(prefix, 0) == 0 && steps[i].size() >= ending.size() &&
          steps[i].compare(steps[i].size() - ending.size(), ending.size(), ending) == 0)
        found = static_cast<long>(i);
    return found;
  };
  const long changeSynced = first("sync ", "/UndrawChange-4.chg"), indexSynced = first("sync ", "/UndrawIndex.txt"),
             folderSynced = first("sync folder ", "/Undo"), moving = first("rename ", "/RestoreState.txt"),
             baseWritten = first("write ", "/Restore-1.drw"), lastBaseWrite = last("write ", "/Restore-1.drw"),
             baseSynced = first("sync ", "/Restore-1.drw"), at = last("rename ", "/RestoreState.txt"),
             removed = first("remove ", "");
  for (long step : {changeSynced, indexSynced, folderSynced, moving, baseWritten, baseSynced, at, removed})
    ASSERT_GE(step, 0) << testing::PrintToString(steps);
  EXPECT_LT(changeSynced, indexSynced);
  EXPECT_LT(indexSynced, folderSynced);
  EXPECT_LT(folderSynced, moving);
  EXPECT_LT(moving, baseWritten);
  EXPECT_LT(lastBaseWrite, baseSynced);
  EXPECT_LT(baseSynced, at);
  EXPECT_LT(at, removed);
  EXPECT_EQ(ChangeFiles(), (std::set<std::uint64_t>{1, 4}));
}

// A new session's base (here one written whole, as New or an import
// writes it) is not synced while a save writes: the round waits before the
// sync, the base state not yet written, and once the save has ended it
// syncs the base and then names it in the base state.
TEST_F(Settler, ANewSessionsBaseIsNotSyncedWhileASaveWrites) {
  SessionMaker s(prefix, kLength, Records(5, 0), 1);
  workfiles::SessionSettler settler(prefix);
  settler.ListWritesInArmedRuns(true);
  std::vector<std::string> whileSaving, steps;
  bool namedWhileSaving = true;
  {
    testsupport::CountWrites count;
    auto save = std::make_unique<platform::KeptFilesWrite>();
    settler.Tell(s.Index(), {});
    WaitUntilHeldBySave(settler);
    EXPECT_EQ(settler.Rounds(), 0u);
    whileSaving = platform::WritesMade();
    namedWhileSaving = platform::FileExists(workfiles::BaseStatePath(prefix));
    save.reset();
    settler.Finish();
    steps = platform::WritesMade();
  }
  EXPECT_TRUE(settler.LastRoundHeld());
  EXPECT_FALSE(namedWhileSaving);
  const auto baseSynced = [](const std::vector<std::string>& made) {
    return std::count_if(made.begin(), made.end(), [](const std::string& step) {
      return step.rfind("sync ", 0) == 0 && step.size() > 14 && step.compare(step.size() - 14, 14, "/Restore-1.drw") == 0;
    });
  };
  EXPECT_EQ(baseSynced(whileSaving), 0) << testing::PrintToString(whileSaving);
  EXPECT_EQ(baseSynced(steps), 1) << testing::PrintToString(steps);
  EXPECT_EQ(State().Session, 1u);
  EXPECT_EQ(ReadBytes(s.BaseDrw()), s.Work());
}

// What the settler was told is let go (a session that ended through Exit):
// the round running, held back before the new session's base is synced,
// stops there, syncing and writing nothing more, and what was told after
// it never starts; the next Tell is taken as ever.
TEST_F(Settler, WhatIsLetGoOfIsNeitherSyncedNorWrittenAndTheNextTellIsTaken) {
  SessionMaker s(prefix, kLength, Records(5, 0), 1);
  workfiles::SessionSettler settler(prefix);
  settler.ListWritesInArmedRuns(true);
  std::vector<std::string> steps;
  {
    testsupport::CountWrites count;
    auto save = std::make_unique<platform::KeptFilesWrite>();
    settler.Tell(s.Index(), {});
    WaitUntilHeldBySave(settler);
    ASSERT_EQ(settler.Rounds(), 0u);
    workfiles::Change change = s.Make({{2, Record(kLength, 1)}}, 5);
    const std::vector<std::string> before = platform::WritesMade();
    settler.Tell(s.Index(), {std::move(change)});
    settler.LetGo();
    save.reset();
    settler.Finish();
    steps = platform::WritesMade();
    steps.erase(steps.begin(), steps.begin() + static_cast<long>(before.size()));
  }
  EXPECT_EQ(settler.Rounds(), 1u);
  EXPECT_FALSE(settler.LastRoundHeld());
  EXPECT_EQ(steps, std::vector<std::string>{});
  EXPECT_FALSE(platform::FileExists(workfiles::BaseStatePath(prefix)));

  settler.Tell(s.Index(), {});
  settler.Finish();
  EXPECT_TRUE(settler.LastRoundHeld());
  EXPECT_EQ(State().Session, 1u);
  EXPECT_EQ(ReadBytes(s.BaseDrw()), s.Work());
}

// A round that fails at any of its writes or syncs (a full disk, a sync
// that fails) leaves a base state the base holds: "at a" with the base at
// a, or "moving a -> t" with the path a -> t giving t. The next round goes
// on from it.
TEST_F(Settler, ARoundCutShortAtAnyWriteLeavesAStateTheBaseHolds) {
  for (long k = 1;; ++k) {
    SCOPED_TRACE("write " + std::to_string(k) + " fails");
    testsupport::TempFolder own;
    std::filesystem::create_directories(own.path() / "Undo");
    const std::string p = (own.path() / "Undo" / "Undraw").string();
    SessionMaker s(p, kLength, Records(5, 0), 1);
    workfiles::SessionSettler settler(p);
    settler.ListWritesInArmedRuns(true);
    settler.Tell(s.Index(), {s.Make({{2, Record(kLength, 1)}}, 5)});
    settler.Finish();
    std::vector<workfiles::Change> more = ThreeChanges(s);
    bool reached = false;
    {
      testsupport::FailKthWrite fail(k);
      settler.Tell(s.Index(), more);
      settler.Finish();
      reached = fail.Reached();
    }
    if (!reached) {
      EXPECT_TRUE(settler.LastRoundHeld());
      ASSERT_GT(k, 3);
      break;
    }
    EXPECT_FALSE(settler.LastRoundHeld());
    workfiles::BaseState state;
    ASSERT_EQ(workfiles::ReadBaseState(workfiles::BaseStatePath(p), state), workfiles::BaseStateRead::Read);
    if (state.Moving) {
      workfiles::ChangeSource changes(p);
      bool whole = false;
      const auto path = workfiles::PathBetween(state.At, state.MovingTo, changes, whole);
      ASSERT_TRUE(whole);
      const std::string copy = (own.path() / "Undo" / "Copy").string();
      std::filesystem::copy_file(s.BaseDrw(), copy + ".drw");
      EXPECT_EQ(workfiles::WritePathToFile(copy, path, changes), path.size());
      EXPECT_EQ(ReadBytes(copy + ".drw"), s.BytesAt(state.MovingTo));
    } else {
      EXPECT_EQ(ReadBytes(s.BaseDrw()), s.BytesAt(state.At));
    }
    settler.Tell(s.Index(), {});
    settler.Finish();
    EXPECT_TRUE(settler.LastRoundHeld());
    EXPECT_EQ(ReadBytes(s.BaseDrw()), s.Work());
  }
}

// A power cut while the base is written leaves some of the path's spans
// written and the rest not: the path written again from its start gives
// the state it leads to, byte for byte, and again the same.
TEST_F(Settler, APathWrittenAgainOverABaseCutShortAtEachSpanGivesTheSameBytes) {
  SessionMaker s(prefix, kLength, Records(6, 0), 1);
  s.Make({{1, Record(kLength, 1, 'h')}, {2, Record(kLength, 1)}, {5, Record(kLength, 1)}}, 8);
  s.Make({{3, Record(kLength, 2)}, {4, Record(kLength, 2)}, {7, Record(kLength, 2)}}, 4);
  s.Undo();
  s.Undo();
  s.Make({{2, Record(kLength, 3)}, {6, Record(kLength, 3)}, {9, Record(kLength, 3)}}, 9);
  workfiles::ChangeSource changes(prefix);
  bool whole = false;
  const std::vector<workfiles::PathStep> path = workfiles::PathBetween(2, 3, changes, whole);
  ASSERT_TRUE(whole);
  EXPECT_EQ(path, (std::vector<workfiles::PathStep>{{2, true}, {1, true}, {3, false}}));
  // Every span of the path in the order it is written.
  struct Written {
    long first;
    const Bytes* bytes;
  };
  std::vector<Written> spans;
  for (const workfiles::PathStep& step : path) {
    const workfiles::Change* c = changes.Find(step.Number);
    ASSERT_NE(c, nullptr);
    for (const workfiles::RecordSpan& span : (step.Before ? c->Before : c->After).Spans)
      spans.push_back({span.First, &span.Bytes});
  }
  ASSERT_GE(spans.size(), 6u);
  const std::string stem = Undo("Cut");
  for (std::size_t cut = 0; cut <= spans.size(); ++cut) {
    SCOPED_TRACE("cut after span " + std::to_string(cut));
    Bytes base = s.BytesAt(2);
    for (std::size_t i = 0; i < cut; ++i) {
      const std::size_t at = static_cast<std::size_t>(spans[i].first - 1) * kLength;
      if (base.size() < at + spans[i].bytes->size()) base.resize(at + spans[i].bytes->size(), 0);
      std::copy(spans[i].bytes->begin(), spans[i].bytes->end(), base.begin() + static_cast<long>(at));
    }
    WriteBytes(stem + ".drw", base);
    ASSERT_EQ(workfiles::WritePathToFile(stem, path, changes), path.size());
    EXPECT_EQ(ReadBytes(stem + ".drw"), s.BytesAt(3));
    ASSERT_EQ(workfiles::WritePathToFile(stem, path, changes), path.size());
    EXPECT_EQ(ReadBytes(stem + ".drw"), s.BytesAt(3));
  }
}

TEST_F(Settler, APathStopsWhereAChangeOnItCannotBeRead) {
  SessionMaker s(prefix, kLength, Records(3, 0), 1);
  s.Make({{1, Record(kLength, 1)}}, 3);
  s.Make({{2, Record(kLength, 2)}}, 3);
  s.Make({{3, Record(kLength, 3)}}, 3);
  Bytes torn = ReadBytes(workfiles::ChangeFilePath(prefix, 2));
  torn.resize(torn.size() - 1);
  WriteBytes(workfiles::ChangeFilePath(prefix, 2), torn);
  workfiles::ChangeSource changes(prefix);
  bool whole = true;
  const auto path = workfiles::PathBetween(0, 3, changes, whole, workfiles::LineageOf(s.Index()));
  EXPECT_FALSE(whole);
  ASSERT_EQ(path, (std::vector<workfiles::PathStep>{{1, false}, {2, false}, {3, false}}));
  const std::string stem = Undo("Partial");
  WriteBytes(stem + ".drw", s.BytesAt(0));
  EXPECT_EQ(workfiles::WritePathToFile(stem, path, changes), 1u);
  EXPECT_EQ(ReadBytes(stem + ".drw"), s.BytesAt(1));
  EXPECT_EQ(workfiles::StateAfterSteps(0, path, 1, changes), 1u);
  // The way up from a state whose change cannot be read is not known.
  const auto up = workfiles::PathBetween(2, 0, changes, whole);
  EXPECT_FALSE(whole);
  EXPECT_TRUE(up.empty());
}

}  // namespace
