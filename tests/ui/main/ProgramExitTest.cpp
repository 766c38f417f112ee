// The program's way out after a failed start-up, run in a child process as
// `main` runs it: the reason is told in a box titled "Strovane", the window
// is taken down and the program folder released before the exit, the exit
// code is 1, and the exit itself (its handlers and the destructors of what
// still stands) ends the process cleanly.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "ProgramFolder.h"
#include "platform/Dialogs.h"
#include "platform/ScriptedDialogs.h"
#include "ui/main/Cam.h"

namespace {

struct ChildRun {
  bool Exited = false;  // by exit, not by a signal
  int Code = -1;
  std::string Report;   // what the child wrote before its exit
};

// The child's part: set only in the copy of this test program that the test
// starts, which runs the program from the folder named and then leaves
// through exit() with its code, as `main` does.
constexpr const char* kChildFolder = "STROVANE_PROGRAM_EXIT_FOLDER";
constexpr int kReportFd = 3;  // where the child writes what it saw

void RunAsChild(const std::string& folder) {
  platform::ScriptedDialogs dialogs;
  const int code = RunProgram(folder);
  std::string report = "window " + std::string(CamMenu("FileMenu") == nullptr ? "gone" : "left") + "\n";
  report += "lock " + std::string(std::filesystem::exists(folder + "Strovane.lck") ? "left" : "gone") + "\n";
  for (const platform::ScriptedDialogs::Message& m : dialogs.messages)
    report += "box " + m.title + " " + std::to_string(m.style & platform::MsgIconMask) + ": " + m.text + "\n";
  const char* p = report.data();
  for (std::size_t left = report.size(); left > 0;) {
    const ssize_t n = write(kReportFd, p, left);
    if (n <= 0) break;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  close(kReportFd);
  std::exit(code);
}

// Runs the program from the installation's program folder in a fresh copy
// of this test program (nothing of the tests before it stands there), which
// writes what it saw once RunProgram returned and then leaves through
// exit() with its code.
ChildRun RunProgramInChild(const testsupport::ProgramFolder& install) {
  int ends[2];
  if (pipe(ends) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    if (ends[1] != kReportFd) {
      dup2(ends[1], kReportFd);
      close(ends[1]);
    }
    setenv(kChildFolder, install.Prog().c_str(), 1);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string filter = "--gtest_filter=ProgramExit.Child";
    execl(self.c_str(), self.c_str(), filter.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ends[1]);
  ChildRun run;
  char buffer[4096];
  for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) run.Report.append(buffer, static_cast<std::size_t>(n));
  close(ends[0]);
  int status = 0;
  if (waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    run.Exited = true;
    run.Code = WEXITSTATUS(status);
  }
  return run;
}

}  // namespace

// The child's run; in the test program itself it does nothing.
TEST(ProgramExit, Child) {
  if (const char* folder = std::getenv(kChildFolder)) RunAsChild(folder);
}

TEST(ProgramExit, AFailedStartUpSaysWhyTakesTheWindowDownAndEndsWithCodeOne) {
  struct Case {
    const char* Why;
    std::function<void(const testsupport::ProgramFolder&)> Install;
    const char* Reason;  // part of the box's text
  };
  const Case cases[] = {
      {"no configuration", [](const testsupport::ProgramFolder&) {}, "Strovane.cfg is missing"},
      {"a machine file missing",
       [](const testsupport::ProgramFolder& install) {
         install.CopySample();
         install.MarkFullSystem();
         install.WriteConfig();
         std::filesystem::remove(std::filesystem::path(install.Data()) / "Data/Demo.mch");
       },
       "Demo.mch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    testsupport::ProgramFolder install;
    c.Install(install);
    const ChildRun run = RunProgramInChild(install);
    EXPECT_TRUE(run.Exited) << "the exit did not end the process cleanly";
    EXPECT_EQ(run.Code, 1);
    EXPECT_NE(run.Report.find("window gone\n"), std::string::npos) << run.Report;
    EXPECT_NE(run.Report.find("lock gone\n"), std::string::npos) << run.Report;
    const std::string box = "box Strovane " + std::to_string(platform::MsgCritical) + ": Strovane cannot start.\n\n";
    const auto at = run.Report.find(box);
    ASSERT_NE(at, std::string::npos) << run.Report;
    EXPECT_NE(run.Report.find(c.Reason, at), std::string::npos) << run.Report;
    EXPECT_EQ(run.Report.find("box ", at + 1), std::string::npos) << "more than one box: " << run.Report;
  }
}
