/*
 * Writes the files of a small installation and checks what start-up makes of them: folders,
 * machine number, installed programs, machine list, last file and nesting level. The results land
 * in the shared Config and Machine settings, so each test resets them before its first read. Tests
 * of later steps call PointConfigAt in place of reading Strovane.cfg. Many checks look at the disk
 * as well, because reading can also create folders, write default files or clear a stale entry.
 */
#include <gtest/gtest.h>

#include "ProgramFolder.h"
#include "SettingsFixture.h"
#include "core/MachineFiles.h"
#include "core/Settings.h"
#include "core/StartupConfig.h"

using testsupport::ProgramFolder;

namespace {

// The five lines are the program, data and jobs folders, the machine number and the job folder,
// and they are read by position.
void WriteCfg(const ProgramFolder& f, const std::string& line4, const std::string& line5 = "Jobs1") {
  f.Write("prog/Strovane.cfg", {f.Prog(), f.Data(), f.Jobs(), line4, line5});
}

}  // namespace

TEST(StartupConfig, MachineNumberIsRoundedHalfToEvenAndAtLeastOne) {
  struct Case {
    const char* line;
    int expected;
  } cases[] = {{"0", 1}, {"-4", 1}, {"word", 1}, {"2.5", 2}, {"3.5", 4}, {"7", 7}};
  for (const Case& c : cases) {
    ProgramFolder f;
    WriteCfg(f, c.line);
    // The reset keeps the number of one case from passing for the next.
    ResetSettings();
    ASSERT_TRUE(ReadStartupConfig(f.Prog())) << c.line;
    EXPECT_EQ(Config.MachineNumber, c.expected) << c.line;
  }
}

TEST(StartupConfig, FoldersGetAFinalSeparatorAndADriveEmptiesTheJobFolder) {
  ProgramFolder f;
  // The first folder has blanks around it and no final separator, the third already has one that
  // must not be doubled, and the job folder starts with a drive.
  f.Write("prog/Strovane.cfg", {"  " + f.Root() + "prog  ", f.Data(), f.Root() + "jobs\\", "1", "A:\\Jobs"});
  ResetSettings();
  ASSERT_TRUE(ReadStartupConfig(f.Prog()));
  EXPECT_EQ(Config.InstallDir, f.Root() + "prog\\");
  EXPECT_EQ(Config.ProgramDir, Config.InstallDir);
  EXPECT_EQ(Config.JobsRoot, f.Root() + "jobs\\");
  EXPECT_EQ(Config.JobSubDir, "");
  EXPECT_EQ(Config.RestorePrefix, f.Root() + "prog\\Undo\\Restore.");
}

TEST(StartupConfig, AShortOrMissingFileStopsStartUp) {
  ProgramFolder f;
  ResetSettings();
  EXPECT_FALSE(ReadStartupConfig(f.Prog()));
  // Four lines are one short of the five needed.
  f.Write("prog/Strovane.cfg", {f.Prog(), f.Data(), f.Jobs(), "1"});
  EXPECT_FALSE(ReadStartupConfig(f.Prog()));
}

TEST(StartupConfig, SiblingProgramsDecideFullSystemAndReverse) {
  ProgramFolder f;
  WriteCfg(f, "1");
  // The programs are empty files because only their presence counts. The drawing and reverse
  // programs alone switch nothing on.
  f.WriteRaw("prog/Strovdrw.exe", "");
  f.WriteRaw("prog/Strovrvs.exe", "");
  ResetSettings();
  ASSERT_TRUE(ReadStartupConfig(f.Prog()));
  EXPECT_EQ(Config.FullSystem, 0);
  EXPECT_EQ(Config.ReverseAvailable, 0);
  EXPECT_FALSE(f.Exists("data/RevSubs"));
  EXPECT_FALSE(f.Exists("data/Material"));

  f.WriteRaw("prog/Strovprg.exe", "");
  ASSERT_TRUE(ReadStartupConfig(f.Prog()));
  // Set flags are stored as -1, not 1. The second read works without a reset, so the flags are
  // worked out afresh each time.
  EXPECT_EQ(Config.FullSystem, -1);
  EXPECT_EQ(Config.ReverseAvailable, -1);
  for (const char* folder : {"data/Blocks", "data/Material", "data/RevSubs", "prog/Undo"})
    EXPECT_TRUE(f.Exists(folder)) << folder;
}

TEST(StartupConfig, FactoryDataIsCopiedToDefaultOnce) {
  ProgramFolder f;
  WriteCfg(f, "1");
  f.Write("data/Data/M1.mch", {"first"});
  ResetSettings();
  ASSERT_TRUE(ReadStartupConfig(f.Prog()));
  EXPECT_EQ(f.Read("data/Data/Default/M1.mch"), "first\r\n");
  f.Write("data/Data/M1.mch", {"second"});
  ASSERT_TRUE(ReadStartupConfig(f.Prog()));
  // The copy keeps the data as first found, so a later change to the machine file does not reach
  // Default.
  EXPECT_EQ(f.Read("data/Data/Default/M1.mch"), "first\r\n");
}

TEST(MachineList, EndsAtTerminatorOrANumberBelowOne) {
  ProgramFolder f;
  settingstest::PointConfigAt(f);
  MachineListEntry entry;
  f.Write("prog/Machine.lst", {"******", "1, Press, P1, Set, 0"});
  EXPECT_FALSE(FindMachineListEntry(1, entry));
  // The entry numbered 0 ends the list, so machine 2 behind it is not found.
  f.Write("prog/Machine.lst", {"1, Press, P1, Set, 0", "0, Hidden, H, Set, 0", "2, Second, P2, Set, 0", "******"});
  EXPECT_FALSE(FindMachineListEntry(2, entry));
  // The number is cut to 2 here, not rounded to 3. The quoted name keeps its comma and loses its
  // outer blanks.
  f.Write("prog/Machine.lst", {"1, Press, P1, Set, 0", "2.9, \" Second, quoted \" , P2 , Set2, 0", "******"});
  ASSERT_TRUE(FindMachineListEntry(2, entry));
  EXPECT_EQ(entry.Name, "Second, quoted");
  EXPECT_EQ(entry.FileStem, "P2");
  EXPECT_EQ(entry.SettingsProgram, "Set2");
}

TEST(LastFile, ADeletedDrawingClearsTheFile) {
  ProgramFolder f;
  settingstest::PointConfigAt(f);
  Machine.MachineFolder = "Test";
  f.Write("prog/Lastfile.lst", {"Job1", "Part7", "******"});
  f.WriteRaw("jobs/Test/Job1/Part7.drw", "x");
  std::string folder = "old", name = "old";
  // The last argument picks the file looked for: 1 the .drw drawing, 2 the .prg program.
  EXPECT_EQ(ReadLastFile(folder, name, 1), -1);
  EXPECT_EQ(folder, "Job1");
  EXPECT_EQ(name, "Part7");
  EXPECT_EQ(ReadLastFile(folder, name, 2), 0);  // no Part7.prg
  EXPECT_EQ(f.Read("prog/Lastfile.lst"), "******\r\n");
  EXPECT_EQ(folder, "Job1");

  // The list now holds only its terminator, so the call fails and leaves the caller's strings as
  // they were.
  folder = name = "kept";
  EXPECT_EQ(ReadLastFile(folder, name, 1), 0);
  EXPECT_EQ(folder, "kept");
}

TEST(LastFile, SaveSkipsADriveOrAnEmptyName) {
  ProgramFolder f;
  settingstest::PointConfigAt(f);
  SaveLastFile(" Job1 ", " Part7 ");
  EXPECT_EQ(f.Read("prog/Lastfile.lst"), "Job1\r\nPart7\r\n******\r\n");
  // A drive as the folder or a blank name leaves the earlier entry in place.
  SaveLastFile("A:", "Part8");
  SaveLastFile("Job2", "  ");
  EXPECT_EQ(f.Read("prog/Lastfile.lst"), "Job1\r\nPart7\r\n******\r\n");
}

TEST(Nesting, AMissingSwitchFileIsCreatedWithNestingOff) {
  ProgramFolder f;
  settingstest::PointConfigAt(f);
  // The prefix ends in a dot, so adding the extension gives the switch file Test.nst.
  Machine.MachineFilePrefix = f.Data() + "Data/Test.";
  f.WriteRaw("prog/Strovnst.exe", "");
  f.WriteRaw("prog/nest.bin", "");
  f.Write("prog/Nesting.cfg", {f.Prog() + "nest.bin"});
  ReadNestingConfig();
  EXPECT_EQ(Config.NestingLevel, 1);
  EXPECT_EQ(f.Read("data/Data/Test.nst"),
            "Nesting ? (Yes / No)                         : No\r\n******\r\n");
  EXPECT_FALSE(f.Exists("prog/Nesting"));

  f.Write("data/Data/Test.nst", {"Nesting ? (Yes / No)                         : Yes", "******"});
  ReadNestingConfig();
  EXPECT_EQ(Config.NestingLevel, 2);
  EXPECT_TRUE(f.Exists("prog/Nesting"));

  // An empty switch file is treated like a missing one: the default text is written again and the
  // level falls from 2 to 1.
  f.WriteRaw("data/Data/Test.nst", "");
  ReadNestingConfig();
  EXPECT_EQ(Config.NestingLevel, 1);
  EXPECT_EQ(f.Read("data/Data/Test.nst").substr(0, 20), "Nesting ? (Yes / No)");
}

TEST(Nesting, WithoutTheNestingProgramTheLevelIsOne) {
  ProgramFolder f;
  settingstest::PointConfigAt(f);
  // A leftover 2 shows that the level is really reset. It is 0 without Nesting.cfg and 1 when that
  // file names no program.
  Config.NestingLevel = 2;
  ReadNestingConfig();
  EXPECT_EQ(Config.NestingLevel, 0);
  f.Write("prog/Nesting.cfg", {"******"});
  ReadNestingConfig();
  EXPECT_EQ(Config.NestingLevel, 1);
}

TEST(LastFile, NamesLeadingOutOfTheJobFolderCountAsMissing) {
  ProgramFolder f;
  settingstest::PointConfigAt(f);
  Machine.MachineFolder = "Test";
  f.WriteRaw("jobs/Part7.drw", "x");  // what "..\Part7" reaches from a job folder
  // Both drawings exist, so a result of 0 comes from the form of the names and not from an absent
  // file. The third pair is refused although it leads back to a drawing inside Test.
  f.WriteRaw("jobs/Test/Job1/Part7.drw", "x");
  const std::vector<std::vector<std::string>> files = {
      {"..", "Part7", "******"}, {"Job1", "..\\..\\Part7", "******"}, {"Job1/..", "Job1/Part7", "******"}};
  for (const auto& lines : files) {
    f.Write("prog/Lastfile.lst", lines);
    std::string folder, name;
    EXPECT_EQ(ReadLastFile(folder, name, 1), 0) << lines[0] << ", " << lines[1];
    EXPECT_EQ(f.Read("prog/Lastfile.lst"), "******\r\n");
  }
}
