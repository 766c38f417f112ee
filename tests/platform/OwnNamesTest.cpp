// The names the program makes itself in folders users keep (lock files,
// staged files, aside names): taken as written, never a user's file of
// another case, never through a symbolic link.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>
#include <algorithm>

#include "AsideNames.h"
#include "TestSupport.h"
#include "platform/Files.h"

namespace {

using testsupport::TempFolder;
namespace fs = std::filesystem;

TEST(OwnNames, ALockFileThatIsNoPlainFileIsRefusedAndNothingIsMadeWhereALinkPoints) {
  TempFolder tmp;
  fs::create_directory(tmp.path() / "victim");
  const fs::path victim = tmp.path() / "victim" / "created-by-lock.txt";
  const struct Case {
    const char* name;
    void (*make)(const fs::path& lock, const fs::path& victim);
  } cases[] = {
      {"a link to a missing file", [](const fs::path& lock, const fs::path& to) { fs::create_symlink(to, lock); }},
      {"a link to a file",
       [](const fs::path& lock, const fs::path& to) {
         testsupport::WriteTextFile(to, "mine");
         fs::create_symlink(to, lock);
       }},
      {"a folder", [](const fs::path& lock, const fs::path&) { fs::create_directory(lock); }},
      {"a pipe", [](const fs::path& lock, const fs::path&) { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path lock = tmp.path() / "Large.commit.lock";
    const bool hadVictim = fs::exists(victim);
    c.make(lock, victim);
    const bool victimBefore = fs::exists(victim);
    platform::FileLock taken;
    EXPECT_FALSE(taken.TryTake(lock.string()));
    EXPECT_FALSE(taken.Held());
    EXPECT_TRUE(taken.NotAFile());
    EXPECT_EQ(fs::exists(victim), victimBefore);
    if (victimBefore && !hadVictim) {
      EXPECT_EQ(testsupport::ReadWholeFile(victim), "mine");
    }
    taken.Release();
    // Whatever stood under the lock's name stays.
    EXPECT_TRUE(fs::exists(fs::symlink_status(lock)));
    fs::remove_all(lock);
    fs::remove(victim);
  }
  // A plain file is a lock, and no other case's file is taken for it.
  testsupport::WriteTextFile(tmp.path() / "LARGE.COMMIT.LOCK", "user's");
  platform::FileLock taken;
  ASSERT_TRUE(taken.TryTake((tmp.path() / "Large.commit.lock").string()));
  EXPECT_FALSE(taken.NotAFile());
  EXPECT_TRUE(fs::is_regular_file(tmp.path() / "Large.commit.lock"));
  taken.Release();
  EXPECT_FALSE(fs::exists(tmp.path() / "Large.commit.lock"));
  EXPECT_EQ(testsupport::ReadWholeFile(tmp.path() / "LARGE.COMMIT.LOCK"), "user's");
}

// The holder lets go by removing the lock file: a second taker that opened
// the file before it went, and took the lock on it after, holds no lock
// (the name now names another file, or none) and takes it again on the
// name. Two takers never hold the lock at once.
TEST(OwnNames, ALockTakenOnALockFileItsHolderRemovedMeanwhileIsTakenAgainOnTheName) {
  TempFolder tmp;
  const std::string path = tmp.file("Job.commit.lock");
  std::atomic<int> holders{0}, overlaps{0}, taken{0};
  const auto seat = [&] {
    for (int i = 0; i < 15000; ++i) {
      platform::FileLock lock;
      if (!lock.TryTake(path)) continue;
      if (holders.fetch_add(1) != 0) overlaps.fetch_add(1);
      taken.fetch_add(1);
      // Held a while, as a save holds it, for another to try meanwhile.
      for (int k = 0; k < 50; ++k) {
        if (holders.load() != 1) overlaps.fetch_add(1);
        std::this_thread::yield();
      }
      holders.fetch_sub(1);
      lock.Release();
    }
  };
  std::thread one(seat), two(seat), three(seat);
  one.join();
  two.join();
  three.join();
  EXPECT_EQ(overlaps.load(), 0);
  EXPECT_GT(taken.load(), 0);
}

TEST(OwnNames, AnOwnNameIsRemovedOrMadeAsWrittenAndAUsersFileOfAnotherCaseStays) {
  TempFolder tmp;
  testsupport::WriteTextFile(tmp.path() / "BRACKET.DRW.tmp", "user's");
  // Absent as written: nothing is removed.
  EXPECT_TRUE(platform::DeleteOwnFile(tmp.file("Bracket.drw.tmp")));
  EXPECT_EQ(testsupport::ReadWholeFile(tmp.path() / "BRACKET.DRW.tmp"), "user's");
  // Made as written, and a path resolved after takes it.
  ASSERT_TRUE(platform::MakeOwnFile(tmp.file("Bracket.drw.tmp")));
  EXPECT_TRUE(fs::is_regular_file(tmp.path() / "Bracket.drw.tmp"));
  EXPECT_EQ(fs::file_size(tmp.path() / "Bracket.drw.tmp"), 0u);
  EXPECT_EQ(platform::ResolvePath(tmp.file("Bracket.drw.tmp")), (tmp.path() / "Bracket.drw.tmp").string());
  ASSERT_TRUE(platform::WriteLines(tmp.file("Bracket.drw.tmp"), {"ours"}));
  EXPECT_EQ(testsupport::ReadWholeFile(tmp.path() / "Bracket.drw.tmp"), "ours\r\n");
  // Made again: emptied as a new file.
  ASSERT_TRUE(platform::MakeOwnFile(tmp.file("Bracket.drw.tmp")));
  EXPECT_EQ(fs::file_size(tmp.path() / "Bracket.drw.tmp"), 0u);
  EXPECT_TRUE(platform::DeleteOwnFile(tmp.file("Bracket.drw.tmp")));
  platform::WaitForReplacedFilesFreed();
  EXPECT_FALSE(fs::exists(tmp.path() / "Bracket.drw.tmp"));
  EXPECT_EQ(testsupport::ReadWholeFile(tmp.path() / "BRACKET.DRW.tmp"), "user's");
  // A link under the name goes itself, never what it points to; a folder
  // is never removed.
  testsupport::WriteTextFile(tmp.path() / "target", "kept");
  fs::create_symlink(tmp.path() / "target", tmp.path() / "Link.drw.tmp");
  ASSERT_TRUE(platform::MakeOwnFile(tmp.file("Link.drw.tmp")));
  EXPECT_FALSE(fs::is_symlink(tmp.path() / "Link.drw.tmp"));
  EXPECT_EQ(testsupport::ReadWholeFile(tmp.path() / "target"), "kept");
  fs::remove(tmp.path() / "Link.drw.tmp");
  fs::create_symlink(tmp.path() / "target", tmp.path() / "Link.drw.tmp");
  EXPECT_TRUE(platform::DeleteOwnFile(tmp.file("Link.drw.tmp")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(tmp.path() / "Link.drw.tmp")));
  EXPECT_EQ(testsupport::ReadWholeFile(tmp.path() / "target"), "kept");
  fs::create_directory(tmp.path() / "Folder.tmp");
  EXPECT_FALSE(platform::DeleteOwnFile(tmp.file("Folder.tmp")));
  EXPECT_TRUE(fs::is_directory(tmp.path() / "Folder.tmp"));
}

// The process id of a child process that has ended (no run of that id
// goes): -1 when none could be made.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  if (child > 0) ::waitpid(child, &status, 0);
  return child;
}

// The aside names a killed run of this machine left in a folder go with
// the next journal of that folder; those of this run, of runs still going
// and of another machine's runs (a folder two machines share: a process id
// tells nothing of a run there, which may be writing the file), and every
// other name, stay.
TEST(OwnNames, TheAsideNamesOfRunsNoLongerGoingAreRemovedFromAFolder) {
  TempFolder tmp;
  const pid_t child = EndedProcess();
  ASSERT_GT(child, 0);
  const std::string own = platform::NewAsideName(tmp.file("x"));
  const std::string ownName = fs::path(own).filename().string();
  const std::string gone = testsupport::AsideName(child, "abcd", 7);
  const std::string going = testsupport::AsideName(::getppid(), "abcd", 7);
  const std::string elsewhere = testsupport::AsideName(child, "abcd", 7, true);
  for (const std::string& name : {gone, going, elsewhere, ownName, std::string("~gone-5"), std::string(".~gone-5.tmp")})
    testsupport::WriteTextFile(tmp.path() / name, "bytes");
  platform::RemoveLeftAsideFiles(tmp.path().string());
  EXPECT_FALSE(fs::exists(tmp.path() / gone));
  for (const std::string& name : {going, elsewhere, ownName, std::string("~gone-5"), std::string(".~gone-5.tmp")})
    EXPECT_TRUE(fs::exists(tmp.path() / name)) << name;
}

// The names staged beside a user's file that a killed run of this machine
// left go with the clear-up of that file, but for the one a standing
// journal names; those of this run, of runs still going and of another
// machine's runs, those beside another file, a folder under such a name
// and every other name stay.
TEST(OwnNames, TheNamesBesideAFileOfRunsNoLongerGoingAreRemovedButTheOneKept) {
  TempFolder tmp;
  const pid_t child = EndedProcess();
  ASSERT_GT(child, 0);
  const std::string file = tmp.file("Real.drw");
  const std::string machine = testsupport::MachinePartOfAsideMarks();
  std::string other = machine;
  other[0] = other[0] == 'f' ? '0' : 'f';
  const std::string gone = std::to_string(child) + "-" + machine + "abcd-7";
  const std::string kept = std::to_string(child) + "-" + machine + "abcd-8";
  const std::string going = std::to_string(::getppid()) + "-" + machine + "abcd-7";
  const std::string elsewhere = std::to_string(child) + "-" + other + "abcd-7";
  std::string own;
  const std::string ownName = fs::path(platform::NewNameBeside(file, own)).filename().string();
  EXPECT_EQ(platform::NameBeside(file, own), tmp.file(ownName));
  EXPECT_EQ(platform::NameBeside(file, "../x"), "");
  EXPECT_EQ(platform::NameBeside(file, "5"), "");
  const std::vector<std::string> stay = {"Real.drw.~save-" + kept + ".tmp", "Real.drw.~save-" + going + ".tmp", ownName,
                                         "Real.drw.~save-" + elsewhere + ".tmp",
                                         "Other.drw.~save-" + gone + ".tmp", "Real.drw.~save-" + gone + ".txt",
                                         "Real.drw.~save-5.tmp", "Real.drw"};
  for (const std::string& name : stay) testsupport::WriteTextFile(tmp.path() / name, "bytes");
  testsupport::WriteTextFile(tmp.path() / ("Real.drw.~save-" + gone + ".tmp"), "bytes");
  const std::string folder = "Real.drw.~save-" + std::to_string(child) + "-" + machine + "abcd-9.tmp";
  fs::create_directory(tmp.path() / folder);
  platform::RemoveLeftNamesBeside(file, kept);
  EXPECT_FALSE(fs::exists(tmp.path() / ("Real.drw.~save-" + gone + ".tmp")));
  for (const std::string& name : stay) EXPECT_TRUE(fs::exists(tmp.path() / name)) << name;
  EXPECT_TRUE(fs::is_directory(tmp.path() / folder));
}

// Where a symbolic link leads, through a chain of links, relative ones
// taken from their own folders, the file's folder as it really is; and
// what it leads to when that is no plain file, or nothing, or links round
// in a circle.
TEST(OwnNames, ALinkIsFollowedToWhereItLeads) {
  TempFolder tmp;
  const std::string root = fs::canonical(tmp.path()).string();
  fs::create_directories(tmp.path() / "a" / "b");
  fs::create_directory(tmp.path() / "dir.drw");
  testsupport::WriteTextFile(tmp.path() / "a" / "b" / "Real.drw", "bytes");
  fs::create_directory_symlink("a/b", tmp.path() / "via");
  const struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // made in order: name, text
    platform::LinkedFile::Kind is;
    std::string host;
  } cases[] = {
      {"a plain file", {}, platform::LinkedFile::Kind::NotALink, ""},
      {"a link to a file by its whole path", {{"l", root + "/a/b/Real.drw"}}, platform::LinkedFile::Kind::File,
       root + "/a/b/Real.drw"},
      {"a relative link", {{"l", "a/b/Real.drw"}}, platform::LinkedFile::Kind::File, root + "/a/b/Real.drw"},
      {"a chain whose links are relative to their own folders",
       {{"a/hop", "b/Real.drw"}, {"l", "a/hop"}}, platform::LinkedFile::Kind::File, root + "/a/b/Real.drw"},
      {"a link through a folder that is a link", {{"l", "via/Real.drw"}}, platform::LinkedFile::Kind::File,
       root + "/a/b/Real.drw"},
      {"a link through ..", {{"l", "a/../a/b/Real.drw"}}, platform::LinkedFile::Kind::File, root + "/a/b/Real.drw"},
      {"a dangling link", {{"l", "via/Gone.drw"}}, platform::LinkedFile::Kind::Missing, root + "/a/b/Gone.drw"},
      {"a link into no folder", {{"l", "no/Gone.drw"}}, platform::LinkedFile::Kind::Missing, root + "/no/Gone.drw"},
      {"a link to a folder", {{"l", "dir.drw"}}, platform::LinkedFile::Kind::NotAFile, root + "/dir.drw"},
      {"links round in a circle", {{"m", "l"}, {"l", "m"}}, platform::LinkedFile::Kind::Loop, ""},
      {"a link to itself", {{"l", "l"}}, platform::LinkedFile::Kind::Loop, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* name : {"l", "m", "a/hop"}) fs::remove(tmp.path() / name);
    if (c.links.empty()) testsupport::WriteTextFile(tmp.path() / "l", "plain");
    for (const auto& [name, text] : c.links) fs::create_symlink(text, tmp.path() / name);
    const platform::LinkedFile linked = platform::FollowLink(tmp.file("l"));
    EXPECT_EQ(linked.Is, c.is);
    EXPECT_EQ(linked.Host, c.host);
  }
}

}  // namespace

namespace {

// A folder made with several folders missing on its way: each one made is
// synced into its parent, the outer ones too, after it is made and before
// the call returns.
TEST(MadeFolders, EachFolderMadeIsSyncedIntoItsParentTheOuterOnesToo) {
  TempFolder tmp;
  const struct Case {
    const char* name;
    std::vector<std::string> missing;  // below the temporary folder, the outermost first
  } cases[] = {
      {"one folder missing", {"One"}},
      {"three folders missing", {"A", "A/B", "A/B/C"}},
      {"two missing below one there", {"There/D", "There/D/E"}},
  };
  fs::create_directory(tmp.path() / "There");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string root = fs::canonical(tmp.path()).string();
    std::vector<std::string> steps;
    {
      platform::ArmWriteFault(0);
      ASSERT_TRUE(platform::MakeFolder(root + "/" + c.missing.back()));
      steps = platform::WritesMade();
      platform::DisarmWriteFault();
    }
    std::string all;
    for (const std::string& s : steps) all += s + "\n";
    SCOPED_TRACE(all);
    const auto made = std::find(steps.begin(), steps.end(), "make folder " + root + "/" + c.missing.back());
    ASSERT_NE(made, steps.end());
    for (const std::string& folder : c.missing) {
      const std::string path = root + "/" + folder;
      EXPECT_TRUE(fs::is_directory(path)) << folder;
      const std::string parent = path.substr(0, path.find_last_of('/'));
      EXPECT_NE(std::find(made, steps.end(), "sync folder " + parent), steps.end()) << folder << " not synced into " << parent;
    }
  }
}

}  // namespace
