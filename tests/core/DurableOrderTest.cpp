// The files the start writes that a user keeps (the machine's export
// settings, the stock list, the factory data's copy, the last file's list)
// are on the disk before the start goes on: each rename that puts one in
// place follows a sync of its bytes and is followed by a sync of its
// folder.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DurableSteps.h"
#include "FailKthWrite.h"
#include "ProgramFolder.h"
#include "SettingsFixture.h"
#include "core/MachineFiles.h"
#include "core/Settings.h"
#include "core/StartupConfig.h"
#include "platform/Files.h"

using testsupport::ProgramFolder;

namespace {

TEST(DurableOrder, TheFilesTheStartWritesAreOnTheDiskBeforeItGoesOn) {
  const struct Case {
    const char* name;
    std::function<void(ProgramFolder&)> before;
    std::function<bool(ProgramFolder&)> command;
    std::vector<std::string> placed;  // the files put in place, by their path's end
  } cases[] = {
      {"a machine's first load: its export settings and stock list made",
       [](ProgramFolder& f) {
         settingstest::WriteMachine(f, settingstest::MachineSetup{});
         settingstest::PointConfigAt(f);
       },
       [](ProgramFolder&) { return LoadMachine(1, "Strovane"); },
       {"Data/Test.xpt", "Material/Test/Stock.lst"}},
      {"a machine's export settings copied from the program's",
       [](ProgramFolder& f) {
         settingstest::WriteMachine(f, settingstest::MachineSetup{});
         settingstest::PointConfigAt(f);
         f.Write("prog/Export.cfg", {"1", "nc", "3", "2", "C:\\", "******"});
       },
       [](ProgramFolder&) { return LoadMachine(1, "Strovane"); },
       {"Data/Test.xpt"}},
      {"the factory data copied once",
       [](ProgramFolder& f) {
         f.Write("prog/Strovane.cfg", {f.Prog(), f.Data(), f.Jobs(), "1", "Jobs1"});
         f.Write("data/Data/M1.mch", {"first"});
         f.Write("data/Data/M1.msr", {"units"});
         ResetSettings();
       },
       [](ProgramFolder& f) { return ReadStartupConfig(f.Prog()); },
       {"Data/Default/M1.mch", "Data/Default/M1.msr"}},
      {"the last file remembered",
       [](ProgramFolder& f) { settingstest::PointConfigAt(f); },
       [](ProgramFolder&) {
         SaveLastFile("Job1", "Part7");
         return true;
       },
       {"Lastfile.lst"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder f;
    c.before(f);
    std::vector<std::string> steps;
    {
      testsupport::CountWrites count;
      ASSERT_TRUE(c.command(f)) << Config.StartupError;
      steps = platform::WritesMade();
    }
    for (const std::string& path : c.placed) EXPECT_TRUE(testsupport::PutInPlace(steps, path)) << path;
    const testsupport::DurableOrder order = testsupport::CheckDurableOrder(steps);
    EXPECT_GT(order.Renames, 0);
    EXPECT_EQ(order.Broken, std::vector<std::string>{});
  }
}

}  // namespace
