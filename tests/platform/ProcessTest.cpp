// Other programs: started with an argument list and waited for; the run
// lock of a program folder.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "ReadOnlyFile.h"
#include "TestSupport.h"
#include "platform/Files.h"
#include "platform/Process.h"

namespace {

using namespace platform;

TEST(Process, StartsWithArgumentsAndWaits) {
  testsupport::TempFolder folder;
  const std::string script = folder.file("record.sh");
  // The script writes its arguments, one a line, to the file named first.
  testsupport::WriteTextFile(script, "#!/bin/sh\nout=$1\nshift\nfor a in \"$@\"; do echo \"$a\" >> \"$out\"; done\nexit 3\n");
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  const std::string out = folder.file("args.txt");
  Process p;
  // An argument with blanks and shell characters stays one argument.
  ASSERT_TRUE(p.Start(script, {out, "Settings.cfg", "two words", "$HOME;rm"}));
  EXPECT_TRUE(p.WaitForIdle());
  EXPECT_EQ(p.WaitForExit(), 3);
  EXPECT_FALSE(p.Running());
  EXPECT_EQ(testsupport::ReadWholeFile(out), "Settings.cfg\ntwo words\n$HOME;rm\n");
}

TEST(Process, WorkingFolderIsUsed) {
  testsupport::TempFolder folder;
  Process p;
  ASSERT_TRUE(p.Start("touch", {"made-here"}, folder.path().string()));
  EXPECT_EQ(p.WaitForExit(), 0);
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "made-here"));
}

TEST(Process, MissingProgramDoesNotStart) {
  Process p;
  EXPECT_FALSE(p.Start("/nonexistent/program", {}));
  EXPECT_EQ(p.WaitForExit(), -1);
}

TEST(Process, ExecutablesAreFound) {
  testsupport::TempFolder folder;
  const std::string plain = folder.file("Notes.txt");
  testsupport::WriteTextFile(plain, "x");
  const std::string tool = folder.file("Tooling");
  testsupport::WriteTextFile(tool, "#!/bin/sh\n");
  std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
  EXPECT_TRUE(ExecutableExists(tool));
  EXPECT_FALSE(ExecutableExists(plain));
  EXPECT_TRUE(ExecutableExists(folder.path().string(), "Tooling"));
  EXPECT_FALSE(ExecutableExists(folder.path().string(), "Missing"));
  // A name from a settings file must not climb out of the folder.
  EXPECT_FALSE(ExecutableExists(folder.path().string(), "../bin/sh"));
  EXPECT_FALSE(FindOnPath("sh").empty());
  EXPECT_TRUE(FindOnPath("no-such-program-anywhere").empty());
}

TEST(RunLock, HeldOnceAndTakenOverFromAHolderThatNoLongerRuns) {
  testsupport::TempFolder tmp;
  const std::string path = tmp.file("Strovane.lck");
  {
    RunLock first, second;
    ASSERT_TRUE(first.Acquire(path));
    EXPECT_TRUE(first.Acquire(path));  // its own lock again
    EXPECT_FALSE(second.Acquire(path));
    first.Release();
    EXPECT_FALSE(FileExists(path));
    EXPECT_TRUE(second.Acquire(path));
  }
  // A copy that ends without releasing (as a crash does) leaves its file.
  const pid_t child = fork();
  if (child == 0) {
    RunLock crashed;
    _exit(crashed.Acquire(path) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(FileExists(path));
  RunLock next;
  EXPECT_TRUE(next.Acquire(path));
}

// In a folder that takes no new file and loses none, a lock whose holder
// still runs is another copy's; one whose holder is gone (a crash) cannot be
// taken over there: that is a folder the lock cannot be made in.
TEST(RunLock, AStaleLockInAReadOnlyFolderIsNoOtherCopy) {
  for (const bool holderRuns : {true, false}) {
    SCOPED_TRACE(holderRuns ? "the holder runs" : "the holder is gone");
    testsupport::TempFolder tmp;
    const std::string folder = tmp.file("prog");
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/Strovane.lck";
    RunLock running;
    if (holderRuns) {
      ASSERT_TRUE(running.Acquire(path));
    } else {
      const pid_t child = fork();
      if (child == 0) {
        RunLock crashed;
        _exit(crashed.Acquire(path) ? 0 : 1);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ASSERT_TRUE(FileExists(path));
    {
      testsupport::ReadOnlyFile readOnly(folder);
      if (!readOnly.Ok()) GTEST_SKIP() << "this file system cannot make a folder read-only for this user";
      RunLock next;
      EXPECT_FALSE(next.Acquire(path));
      EXPECT_EQ(next.LastFailure(), holderRuns ? RunLock::Failure::HeldByOther : RunLock::Failure::CannotWrite);
    }
    // Writable again, the stale lock is taken over.
    if (!holderRuns) {
      RunLock next;
      EXPECT_TRUE(next.Acquire(path));
    }
  }
}

}  // namespace
