// The one way a kept file is replaced: its bytes on the disk before the
// rename, its folder's names after; the names set aside for removal; and
// the sweep that removes only those.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "DurableSteps.h"
#include "FailKthWrite.h"
#include "AsideNames.h"
#include "TestSupport.h"
#include "platform/CanvasSurface.h"
#include "platform/Files.h"

using namespace platform;
using testsupport::TempFolder;

namespace {

ino_t InodeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// How many names a folder holds.
int NamesIn(const std::filesystem::path& folder) {
  int names = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    (void)e;
    ++names;
  }
  return names;
}

}  // namespace

// Each way a whole file is put in place syncs the new file's bytes before
// its rename and the folder after it, before it returns true.
TEST(DurableWrite, AFileIsSyncedBeforeItsRenameAndItsFolderAfter) {
  const struct Case {
    const char* name;
    std::function<bool(const TempFolder&)> write;
  } cases[] = {
      {"a file replaced", [](const TempFolder& t) { return ReplaceFile(t.file("Strovane.cfg"), "new lines\r\n"); }},
      {"lines written", [](const TempFolder& t) { return WriteLines(t.file("Strovane.cfg"), {"a", "b"}); }},
      {"lines written later while a full disk is armed",
       [](const TempFolder& t) {
         WriteLinesLater(t.file("Strovane.cfg"), {"a", "b"});
         return true;
       }},
      {"a picture kept", [](const TempFolder& t) { return CanvasSurface(4, 4).KeepPicture(t.file("Shape.bmp")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    testsupport::WriteTextFile(tmp.path() / "Strovane.cfg", "old lines\r\n");
    testsupport::WriteTextFile(tmp.path() / "Shape.bmp", "old picture");
    std::vector<std::string> steps;
    {
      testsupport::CountWrites count;
      ASSERT_TRUE(c.write(tmp));
      steps = WritesMade();
    }
    const testsupport::DurableOrder order = testsupport::CheckDurableOrder(steps);
    EXPECT_EQ(order.Renames, 1);
    EXPECT_EQ(order.Broken, std::vector<std::string>{});
    // Nothing is left beside the file.
    WaitForReplacedFilesFreed();
    EXPECT_EQ(NamesIn(tmp.path()), 2);
  }
}

// A file that holds the bytes it would be given is not written at all (the
// start's configuration, the last file's list at a load): no write, no
// rename, the same file.
TEST(DurableWrite, AFileThatWouldNotChangeIsNotRewritten) {
  TempFolder tmp;
  const std::string path = tmp.file("Strovane.cfg");
  ASSERT_TRUE(WriteLines(path, {"C:\\Strovane\\", "1", "******"}));
  const ino_t before = InodeOf(path);
  {
    testsupport::CountWrites count;
    EXPECT_TRUE(WriteLines(path, {"C:\\Strovane\\", "1", "******"}));
    EXPECT_TRUE(ReplaceFile(path, "C:\\Strovane\\\r\n1\r\n******\r\n"));
    EXPECT_EQ(count.Writes(), 0);
    EXPECT_EQ(WritesMade(), std::vector<std::string>{});
  }
  EXPECT_EQ(InodeOf(path), before);
  // Other bytes, even of the same length, are written.
  EXPECT_TRUE(WriteLines(path, {"C:\\Strovane\\", "2", "******"}));
  EXPECT_NE(InodeOf(path), before);
  EXPECT_EQ(ReadLines(path), (std::vector<std::string>{"C:\\Strovane\\", "2", "******"}));
}

// A file replaced later (the last file's list) is replaced whole by the
// removal thread, also while its removals are held, in the order asked
// for: the last bytes asked for stand, and a read or a replacement through
// the files layer made after the call finds them in place.
TEST(DurableWrite, AFileReplacedLaterIsInPlaceForTheReadsAndWritesThatFollow) {
  TempFolder tmp;
  const std::string path = tmp.file("Lastfile.lst"), other = tmp.file("Other.lst");
  testsupport::WriteTextFile(path, "old\r\n");
  WaitForReplacedFilesFreed();
  const struct Case {
    const char* name;
    bool held;
  } cases[] = {{"removals going on", false}, {"removals held", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HoldRemovals(c.held);
    WriteLinesLater(path, {"Job1", "Part7", "******"});
    WriteLinesLater(other, {"other"});
    WriteLinesLater(path, {c.name, "******"});
    EXPECT_EQ(ReadLines(path), (std::vector<std::string>{c.name, "******"}));
    std::string bytes;
    EXPECT_TRUE(ReadFileBytes(other, bytes));
    EXPECT_EQ(bytes, "other\r\n");
    // A replacement made at once after one asked for later stands.
    WriteLinesLater(other, {"later"});
    EXPECT_TRUE(WriteLines(other, {"at once"}));
    WaitForFilesReplacedLater();
    EXPECT_EQ(testsupport::ReadWholeFile(other), "at once\r\n");
    HoldRemovals(false);
    WaitForReplacedFilesFreed();
    // Nothing is left beside the two files.
    EXPECT_EQ(NamesIn(tmp.path()), 2);
  }
}

// A sync that fails (a full disk found as the bytes go to the disk) fails
// the write before its rename: the old file stands, nothing is left aside.
TEST(DurableWrite, AFailedSyncLeavesTheOldFile) {
  TempFolder tmp;
  const std::string path = tmp.file("Tooling.lkp");
  testsupport::WriteTextFile(path, "old list");
  {
    testsupport::FailKthWrite fail(2);
    EXPECT_FALSE(ReplaceFile(path, "new list"));
    EXPECT_EQ(fail.Failed().rfind("sync ", 0), 0u) << fail.Failed();
  }
  EXPECT_EQ(testsupport::ReadWholeFile(path), "old list");
  WaitForReplacedFilesFreed();
  for (const auto& e : std::filesystem::directory_iterator(tmp.path()))
    EXPECT_EQ(e.path().filename().string(), "Tooling.lkp");
}

// Only names of the one aside form are the program's: the sweep of a work
// folder removes those a run of this machine no longer going left, and
// keeps every other name, a user's "~gone-5" among them, those of a run
// still going and those of another machine's run. No other folder is
// swept: a removal in a job folder leaves what is there.
TEST(DurableWrite, TheSweepKeepsEveryNameNotOfTheAsideForm) {
  // 999999 stands for a process id no process has.
  const std::string gone = testsupport::AsideName(999999, "cafe", 3), goneToo = testsupport::AsideName(999999, "abcd", 12),
                    going = testsupport::AsideName(1, "cafe", 3), elsewhere = testsupport::AsideName(999999, "cafe", 3, true);
  const struct Case {
    std::string name;
    bool removed;
  } cases[] = {
      {gone, true},
      {goneToo, true},
      {going, false},  // a run still going (process 1)
      {elsewhere, false},  // a run of another machine
      {"~gone-5", false},
      {"~gone--5", false},
      {"~gone- 999998", false},
      {"~gone-999999-3", false},
      {".~gone-999999-0BADCAFE-3.tmp", false},
      {".~gone-999999-0badcafe-3.tmp.drw", false},
      {".~gone-999999-badcafe-3.tmp", false},
      {".~gone-0999999-0badcafe-3.tmp", false},
      {".~gone-+999999-0badcafe-3.tmp", false},
      {".~gone- 999999-0badcafe-3.tmp", false},
      {".~gone-999999-0badcafe-.tmp", false},
      {".~gone-999999-0badcafe-3-4.tmp", false},
      {"Job.drw", false},
  };
  TempFolder work, job;
  for (const Case& c : cases) {
    testsupport::WriteTextFile(work.path() / c.name, "x");
    testsupport::WriteTextFile(job.path() / c.name, "x");
  }
  // A removal in the job folder sweeps nothing there.
  testsupport::WriteTextFile(job.path() / "Old.drw", "old");
  ASSERT_TRUE(DeleteFile(job.file("Old.drw")));
  ClearSetAsideFiles(work.path().string());
  WaitForReplacedFilesFreed();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsSetAsideName(c.name), c.removed || c.name == going || c.name == elsewhere);
    EXPECT_EQ(std::filesystem::exists(work.path() / c.name), !c.removed);
    EXPECT_TRUE(std::filesystem::exists(job.path() / c.name));
  }
  EXPECT_FALSE(std::filesystem::exists(job.path() / "Old.drw"));
}

// The one way a file of the program's own is replaced, in each of its
// forms: with each of its writes, syncs and renames failing in turn, the
// file holds its old bytes and nothing is left beside it; with none
// failing it holds the new, whole, and only the form the recovery leans on
// syncs (the bytes before the rename, the folder after).
TEST(DurableWrite, AFileOfTheProgramsOwnIsReplacedWholeOrLeftAsItWas) {
  const struct Case {
    const char* name;
    std::function<bool(const TempFolder&)> replace;
    bool synced;
  } cases[] = {
      {"bytes, no sync", [](const TempFolder& t) { return ReplaceOwnFile(t.file("Index.txt"), "new text"); }, false},
      {"bytes, kept",
       [](const TempFolder& t) { return ReplaceOwnFile(t.file("Index.txt"), "new text", OwnSync::Kept); }, true},
      {"lines", [](const TempFolder& t) { return WriteOwnLines(t.file("Index.txt"), {"new text"}); }, false},
      {"a file written aside by another writer",
       [](const TempFolder& t) {
         const std::string aside = NewAsideName(t.file("Index.txt"));
         const std::string bytes = "new text";
         RecordFile written;
         const bool whole =
             written.OpenOrCreate(aside, 1) && written.PutRange(1, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
         written.Close();
         if (!whole) std::filesystem::remove(aside);  // the writer removes what it wrote
         return whole && PutOwnFileInPlace(aside, t.file("Index.txt"));
       },
       false},
  };
  for (const Case& c : cases) {
    const std::string placed = c.name == std::string("lines") ? "new text\r\n" : "new text";
    for (long k = 1;; ++k) {
      SCOPED_TRACE(std::string(c.name) + ", write " + std::to_string(k) + " fails");
      TempFolder t;
      ASSERT_TRUE(ReplaceOwnFile(t.file("Index.txt"), "old"));
      WaitForReplacedFilesFreed();
      bool replaced = false, reached = false;
      std::vector<std::string> steps;
      {
        testsupport::FailKthWrite fail(k);
        replaced = c.replace(t);
        reached = fail.Reached();
        steps = WritesMade();
      }
      WaitForReplacedFilesFreed();
      std::vector<std::string> names;
      for (const auto& entry : std::filesystem::directory_iterator(t.path())) names.push_back(entry.path().filename());
      EXPECT_EQ(names, std::vector<std::string>{"Index.txt"});
      if (reached) {
        EXPECT_FALSE(replaced);
        EXPECT_EQ(testsupport::ReadWholeFile(t.file("Index.txt")), "old");
        continue;
      }
      EXPECT_TRUE(replaced);
      EXPECT_EQ(testsupport::ReadWholeFile(t.file("Index.txt")), placed);
      const testsupport::DurableOrder order = testsupport::CheckDurableOrder(steps);
      EXPECT_EQ(order.Renames, 1);
      if (c.synced) {
        EXPECT_EQ(order.Broken, std::vector<std::string>{});
      } else {
        for (const std::string& step : steps) EXPECT_NE(step.rfind("sync", 0), 0u) << step;
      }
      // Written under an aside name of this run's, never a fixed one.
      const std::string& rename = steps.back().rfind("sync folder", 0) == 0 ? steps[steps.size() - 2] : steps.back();
      EXPECT_EQ(rename.rfind("rename ", 0), 0u) << rename;
      const std::string from = rename.substr(7, rename.find(" -> ") - 7);
      EXPECT_TRUE(IsSetAsideName(std::filesystem::path(from).filename().string())) << rename;
      EXPECT_NE(rename.find(" -> " + t.file("Index.txt")), std::string::npos) << rename;
      break;
    }
  }
}

// Two writers of one file of the program's own (two stores, the settler
// and a command) each write under a name of their own: a file either left
// under a name beside it is neither taken nor removed, and each replacement
// stands whole when it is made.
TEST(DurableWrite, TwoWritersOfAFileOfTheProgramsOwnNeverShareAName) {
  TempFolder t;
  const std::string state = t.file("RestoreState.txt");
  testsupport::WriteTextFile(state + ".~new", "another writer's");
  ASSERT_TRUE(ReplaceOwnFile(state, "first", OwnSync::Kept));
  EXPECT_EQ(testsupport::ReadWholeFile(state + ".~new"), "another writer's");
  const std::string aside = NewAsideName(state);
  testsupport::WriteTextFile(aside, "being written by another");
  ASSERT_TRUE(ReplaceOwnFile(state, "second", OwnSync::Kept));
  ASSERT_TRUE(ReplaceOwnFile(state, "third"));
  EXPECT_EQ(testsupport::ReadWholeFile(aside), "being written by another");
  EXPECT_EQ(testsupport::ReadWholeFile(state), "third");
  EXPECT_TRUE(PutOwnFileInPlace(aside, state));
  EXPECT_EQ(testsupport::ReadWholeFile(state), "being written by another");
  WaitForReplacedFilesFreed();
  EXPECT_EQ(NamesIn(t.path()), 2);
}

// A file replaced with no sync over one that is there: at the moment the
// new one stands under the name the old one stands whole under an aside
// name (what a kill then leaves to the start-up's sweep), until the
// removal thread removes it; one that is not there is made.
TEST(DurableWrite, AFileOfTheProgramsOwnLeavesTheOldWholeAsideUntilItIsRemoved) {
  TempFolder t;
  const std::string index = t.file("Index.txt");
  ASSERT_TRUE(ReplaceOwnFile(index, "old"));
  EXPECT_EQ(testsupport::ReadWholeFile(index), "old");
  HoldRemovals(true);
  EXPECT_TRUE(ReplaceOwnFile(index, "new text"));
  EXPECT_EQ(testsupport::ReadWholeFile(index), "new text");
  std::vector<std::string> aside;
  for (const auto& entry : std::filesystem::directory_iterator(t.path()))
    if (IsSetAsideName(entry.path().filename().string())) aside.push_back(entry.path().string());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(testsupport::ReadWholeFile(aside[0]), "old");
  HoldRemovals(false);
  WaitForReplacedFilesFreed();
  EXPECT_EQ(NamesIn(t.path()), 1);
  EXPECT_EQ(testsupport::ReadWholeFile(index), "new text");
}

// A read waits only for the replacements asked for of its own file: while
// one of another file is held in its queue, a file is read at once, and
// the file asked for is read with its new bytes once the replacement is
// made.
TEST(DurableWrite, AReadWaitsOnlyForTheReplacementsOfItsOwnFile) {
  TempFolder tmp;
  const std::string path = tmp.file("Lastfile.lst"), other = tmp.file("Other.lst");
  testsupport::WriteTextFile(path, "old\r\n");
  testsupport::WriteTextFile(other, "other\r\n");
  WaitForReplacedFilesFreed();
  HoldReplacementsLater(true);
  WriteLinesLater(path, {"Job1", "Part7", "******"});
  EXPECT_EQ(ReadLines(other), std::vector<std::string>{"other"});
  std::string bytes;
  EXPECT_TRUE(ReadFileBytes(other, bytes));
  EXPECT_EQ(bytes, "other\r\n");
  TextReader reader;
  EXPECT_TRUE(reader.Open(other));
  {
    std::ifstream in(path, std::ios::binary);  // as it stands, the replacement still held
    std::ostringstream held;
    held << in.rdbuf();
    EXPECT_EQ(held.str(), "old\r\n");
  }
  HoldReplacementsLater(false);
  EXPECT_EQ(ReadLines(path), (std::vector<std::string>{"Job1", "Part7", "******"}));
  WaitForFilesReplacedLater();
  WaitForReplacedFilesFreed();
  EXPECT_EQ(NamesIn(tmp.path()), 2);
}
