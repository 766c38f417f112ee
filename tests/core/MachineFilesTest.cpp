/*
 * Checks how a machine's parameter, station and turret files are read into the shared records
 * Machine, Stations and Config. Most tests describe a machine in a MachineSetup, write it into a
 * temporary ProgramFolder, point Config at that folder and then call LoadMachine, so files have to
 * be in place before the load. The shared records outlive a single load, which is why some tests
 * load twice and look for values left over from before. A failed load returns false, and several
 * tests also look for its reason in Config.StartupError.
 */
#include <gtest/gtest.h>

#include "ProgramFolder.h"
#include "SettingsFixture.h"
#include "core/MachineFiles.h"
#include "core/Settings.h"
#include "core/StationTable.h"

using settingstest::MachineSetup;
using testsupport::ProgramFolder;

namespace {

// Writes the files first, since LoadMachine reads them through the folders that PointConfigAt
// sets. The machine is number 1 of the list; the second argument becomes Config.JobSubDir and a
// folder below jobs/Test.
bool Load(const ProgramFolder& f, const MachineSetup& setup) {
  settingstest::WriteMachine(f, setup);
  settingstest::PointConfigAt(f);
  return LoadMachine(1, "Strovane");
}

}  // namespace

TEST(MachineFiles, ImperialLengthsBecomeMillimetresRoundedToThreeDecimals) {
  ProgramFolder f;
  MachineSetup setup;
  setup.Imperial = true;
  ASSERT_TRUE(Load(f, setup)) << Config.StartupError;
  EXPECT_EQ(Machine.MachineImperial, -1);
  EXPECT_EQ(Machine.InchUnits, -1);
  // The same setup read as metric gives 48, so this is 48 * 25.4 = 1219.2. Lengths are held in
  // millimetres whatever unit the file uses.
  EXPECT_FLOAT_EQ(Machine.MaxSheetX, 1219.2f);
  EXPECT_FLOAT_EQ(Machine.MaxSheetY, 2438.4f);
  EXPECT_FLOAT_EQ(Machine.StartPositionX, 25.403f);
  EXPECT_FLOAT_EQ(Machine.PathMarkOffset[1], 12.7f);
  EXPECT_FLOAT_EQ(Machine.ClampRanges[1].Min, 254.0f);
  EXPECT_FLOAT_EQ(Machine.ClampRanges[1].Max, 508.0f);
  // Counts and codes are never converted.
  EXPECT_EQ(Machine.TurretStationCount, 2);
  EXPECT_EQ(Machine.ClampCount, 1);
}

TEST(MachineFiles, MetricMachineReadsEveryParameterLine) {
  ProgramFolder f;
  ASSERT_TRUE(Load(f, MachineSetup{})) << Config.StartupError;
  EXPECT_EQ(Machine.MachineName, "Test Press");
  EXPECT_EQ(Machine.MachineFolder, "Test");
  EXPECT_EQ(Machine.SettingsProgram, "Setter");
  // The prefix ends in a dot, ready for an extension such as mch or stn. The stored paths use
  // backslashes, whereas the test's own file checks use forward slashes.
  EXPECT_EQ(Machine.MachineFilePrefix, f.Data() + "Data\\Test.");
  EXPECT_EQ(Machine.MaterialDir, f.Data() + "Material\\Test\\");
  EXPECT_EQ(Machine.Quadrant, 1);
  EXPECT_FLOAT_EQ(Machine.MaxSheetX, 48.0f);
  EXPECT_FLOAT_EQ(Machine.LimitMinX, -1.0f);
  EXPECT_FLOAT_EQ(Machine.LimitMaxY, 50.0f);
  EXPECT_EQ(Machine.RepositionAvailable, -1);  // "yes" compared upper-cased
  EXPECT_FLOAT_EQ(Machine.RepositionStroke, 40.0f);
  EXPECT_FLOAT_EQ(Machine.RepositionMargin, 4.0f);
  EXPECT_EQ(Machine.MachineImperial, 0);
  // Folders and files made on the first load.
  EXPECT_EQ(f.Read("data/Material/Test/Stock.lst"), "******\r\n");
  EXPECT_TRUE(f.Exists("data/Tools/Test"));
  EXPECT_TRUE(f.Exists("data/Shapes/Test/Rad-Rect/Outside"));
  EXPECT_TRUE(f.Exists("jobs/Test/Strovane"));
  EXPECT_EQ(Config.JobSubDir, "Strovane");
  EXPECT_EQ(f.Read("data/Data/Test.xpt").substr(0, 12), "0\r\nprg\r\n3\r\n2");
}

TEST(MachineFiles, TypeCodeGivesTheMachineClass) {
  struct Case {
    const char* type;
    int punch, drill, profiler, combination;
  } cases[] = {{"20", -1, 0, 0, 0}, {"25", -1, 0, -1, -1}, {"5", 0, 0, -1, 0}, {"45", 0, -1, 0, 0}};
  // Flags are -1 for true. Type 25 is the mixed case: it punches and profiles, and only then is
  // CombinationMachine set. Each case gets a fresh folder, so no file carries over to the next.
  for (const Case& c : cases) {
    ProgramFolder f;
    MachineSetup setup;
    setup.Type = c.type;
    ASSERT_TRUE(Load(f, setup)) << c.type << " " << Config.StartupError;
    EXPECT_EQ(Machine.PunchMachine, c.punch) << c.type;
    EXPECT_EQ(Machine.DrillMachine, c.drill) << c.type;
    EXPECT_EQ(Machine.ProfilerPresent, c.profiler) << c.type;
    EXPECT_EQ(Machine.CombinationMachine, c.combination) << c.type;
  }
}

TEST(MachineFiles, NameKeywordsInAnyCase) {
  struct Case {
    const char* name;
    // The mark needs both words: Rhodes alone gives 0. With quartz as well, mk1 in the name gives
    // 1 and its absence gives 2.
    int rhodes, behrens;
  } cases[] = {{"quartz Rhodes mk1", 1, 0}, {"QUARTZ RHODES", 2, 0}, {"Rhodes", 0, 0}, {"ibh Behrens", 0, -1}};
  for (const Case& c : cases) {
    ProgramFolder f;
    MachineSetup setup;
    setup.Name = c.name;
    ASSERT_TRUE(Load(f, setup));
    EXPECT_EQ(Machine.RhodesMark, c.rhodes) << c.name;
    EXPECT_EQ(Machine.BehrensMachine, c.behrens) << c.name;
  }
}

TEST(MachineFiles, ALineWithoutColonIsTakenWhole) {
  ProgramFolder f;
  MachineSetup setup;
  settingstest::WriteMachine(f, setup);
  std::vector<std::string> lines = settingstest::MachineLines(setup);
  lines[2] = "21";            // tool places: the number alone
  lines[3] = "Quadrant 3";    // a label and a number without colon
  lines[20] = "Clamps : 0";   // no clamp lines are read
  // The clamp count sits at index 20 and clamp lines begin at index 23. With a count of 0 the file
  // may end after 23 lines and still load.
  lines.resize(23);
  f.Write("data/Data/Test.mch", lines);
  settingstest::PointConfigAt(f);
  ASSERT_TRUE(LoadMachine(1, "")) << Config.StartupError;
  EXPECT_EQ(Machine.TurretStationCount, 21);
  // Without a colon the whole text is taken as the value. It starts with a letter, so it reads as
  // 0 and the 3 at its end is not picked up.
  EXPECT_EQ(Machine.Quadrant, 0);
  EXPECT_EQ(Machine.ClampCount, 0);
}

TEST(MachineFiles, AShortMachineFileOrAnUnknownMachineStopsStartUp) {
  ProgramFolder f;
  MachineSetup setup;
  settingstest::WriteMachine(f, setup);
  std::vector<std::string> lines = settingstest::MachineLines(setup);
  lines.resize(24);  // clamp 1 asks for two lines, one is there
  f.Write("data/Data/Test.mch", lines);
  settingstest::PointConfigAt(f);
  EXPECT_FALSE(LoadMachine(1, ""));
  EXPECT_FALSE(Config.StartupError.empty());

  // The file now ends right after the type, long before the clamps, and must be refused as well.
  f.Write("data/Data/Test.mch", {"title", "Type : 21"});
  EXPECT_FALSE(LoadMachine(1, ""));
  // Number 5 is not in the machine list. The name must then be empty, not one left from the
  // earlier loads of machine 1.
  EXPECT_FALSE(LoadMachine(5, ""));
  EXPECT_EQ(Machine.MachineName, "");
}

TEST(MachineFiles, WithoutFullSystemNoParameterIsRead) {
  ProgramFolder f;
  settingstest::WriteMachine(f, MachineSetup{});
  settingstest::PointConfigAt(f, /*fullSystem=*/false);
  ASSERT_TRUE(LoadMachine(1, ""));
  // The machine's name is still known and the load succeeds, but type and sheet size stay 0 and no
  // material folder is made.
  EXPECT_EQ(Machine.MachineName, "Test Press");
  EXPECT_EQ(Machine.MachineType, 0);
  EXPECT_FLOAT_EQ(Machine.MaxSheetX, 0.0f);
  EXPECT_FALSE(f.Exists("data/Material/Test"));
}

TEST(MachineFiles, AnExistingExportFileIsKept) {
  ProgramFolder f;
  // Has to be written before the load, which makes a default export file when there is none.
  f.Write("data/Data/Test.xpt", {"mine"});
  ASSERT_TRUE(Load(f, MachineSetup{}));
  EXPECT_EQ(f.Read("data/Data/Test.xpt"), "mine\r\n");
}

TEST(NumberAfterKeyword, ReadsTheNumberAfterTheKeyword) {
  struct Case {
    const char* text;
    const char* keyword;
    double value;
    int missing;
  } cases[] = {{"B03", "B", 3, 0},   {"BMP", "B", 0, -1},        {"ROUND R5", "R", 5, 0},
               {"ROUND", "R", 0, -1}, {"X = 2.5mm", "=", 2.5, 0}, {"no key", "Q", 0, -1}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(NumberAfterKeyword(c.text, c.keyword), c.value) << c.text;
    // A result of 0 alone is ambiguous, so this flag tells a missing number (-1) from one that was
    // read (0). A later successful call sets it back to 0.
    EXPECT_EQ(Machine.KeywordValueMissing, c.missing) << c.text;
  }
}

TEST(Stations, TableAndPlacesFromTheirFiles) {
  ProgramFolder f;
  MachineSetup setup;
  setup.Imperial = true;
  // The fields are number, name, type, two zone sizes and capacity. The zone sizes are lengths and
  // are converted, 2 to 50.8 and 1.5 to 38.1, but the capacity is not.
  setup.Stations = {"1, Head Without Capacity, 1, 0, 0, 0",
                   "2, A Very Long Station Name Indeed, 10, 2, 1.5, 3",
                   "3, Plasma, 5, 0, 0, 1",
                   "62, High, 10, 1, 1, 1",
                   "******"};
  setup.Places = {"1, 7, 2, T1, note", "2, 0, 70, Far, ", "3, 0, 62, T3, ", "******"};
  ASSERT_TRUE(Load(f, setup)) << Config.StartupError;
  const StationRecord& s2 = Stations.StationTable[2];
  // Names are held at a fixed 18 characters: longer ones are cut and shorter ones, like Plasma
  // below, are filled with spaces. ProfilerStationName holds the name without the filling.
  EXPECT_EQ(s2.StationName, "A Very Long Statio");
  EXPECT_FLOAT_EQ(s2.ZoneX, 50.8f);
  EXPECT_FLOAT_EQ(s2.ZoneY, 38.1f);
  // A station starts with its whole capacity free, here 3.
  EXPECT_EQ(s2.Free, 3);
  EXPECT_EQ(Stations.StationTable[3].StationName, "Plasma            ");
  // The head without capacity fills its entry but is not the profile head.
  EXPECT_EQ(Stations.StationTable[1].StationType, 1);
  EXPECT_EQ(Stations.ProfilerStation, 3);
  EXPECT_EQ(Stations.ProfilerStationName, "Plasma");
  EXPECT_EQ(Stations.StationTable[62].StationNumber, 62);
  // The place naming station 70 has no station: it is left out.
  ASSERT_EQ(Stations.SortStationList.size(), 3u);
  EXPECT_EQ(Stations.SortStationList[1].PlaceData, 7);
  EXPECT_EQ(Stations.SortStationList[1].StationType, 10);
  EXPECT_EQ(Stations.SortStationList[1].PlaceNote, "note");
  EXPECT_EQ(Stations.SortStationList[1].Available, -1);
  EXPECT_EQ(Stations.SortStationList[2].StationNumber, 62);
}

TEST(Stations, ProfilingMachineReadsNoTurretAndBrokenLinesEndTheList) {
  ProgramFolder f;
  MachineSetup setup;
  setup.Type = "5";
  // The second line lacks its last fields, which read as 0 without ending the list. Station number
  // 0 does end it, so the line for station 3 is not taken.
  setup.Stations = {"1, Plasma, 1, 0, 0, 1", "2, Short", "0, Ends, 10, 0, 0, 1", "3, After, 10, 0, 0, 1"};
  setup.Places = {"garbage"};
  ASSERT_TRUE(Load(f, setup));
  EXPECT_EQ(Stations.StationTable[2].StationName, "Short             ");
  EXPECT_EQ(Stations.StationTable[2].Capacity, 0);
  EXPECT_EQ(Stations.StationTable[3].StationNumber, 0);
  // Only entry 0 is there: on this profiling machine the unreadable turret line neither adds a
  // place nor makes the load fail.
  EXPECT_EQ(Stations.SortStationList.size(), 1u);
}

TEST(Stations, ReloadMakesEveryPlaceFreeAgain) {
  ProgramFolder f;
  ASSERT_TRUE(Load(f, MachineSetup{}));
  // Marks the station and the place as used up, so the values checked after the reload can only
  // come from reading the files again.
  Stations.StationTable[2].Free = 0;
  Stations.SortStationList[1].Available = 0;
  ASSERT_TRUE(LoadStationsAndTurrets());
  EXPECT_EQ(Stations.StationTable[2].Free, 2);
  EXPECT_EQ(Stations.SortStationList[1].Available, -1);
}

TEST(Stations, AMissingTurretFileStopsStartUpOnAPunchingMachine) {
  ProgramFolder f;
  settingstest::WriteMachine(f, MachineSetup{});
  // Removed after WriteMachine has made it and before the load, so the turret file is the only
  // thing lacking.
  std::filesystem::remove(f.temp.path() / "data/Data/Test.trt");
  settingstest::PointConfigAt(f);
  EXPECT_FALSE(LoadMachine(1, ""));
}

TEST(Stations, ABrokenTurretFileEndsQuietly) {
  ProgramFolder f;
  MachineSetup setup;
  setup.Places = {"1, 0, 2, T1, ", ",,,", "2, 0, 2, T2, "};
  ASSERT_TRUE(Load(f, setup));
  // Entry 0 and the first place. The line of bare commas ends the list, so the good line after it
  // is not read.
  EXPECT_EQ(Stations.SortStationList.size(), 2u);
  setup.Places = {"x, y"};
  ASSERT_TRUE(Load(f, setup));
  ASSERT_EQ(Stations.SortStationList.size(), 2u);
  // When the very first line is unreadable, one entry still exists, with station number 0. Code
  // that walks the places must expect such an entry.
  EXPECT_EQ(Stations.SortStationList[1].StationNumber, 0);
}

// A machine stem that is not a plain file name would lead out of the data
// and job folders: its files count as missing and nothing is made for it.
TEST(MachineFiles, AStemLeadingOutOfTheDataFolderStopsStartUpAndMakesNothing) {
  ProgramFolder f;
  settingstest::WriteMachine(f, MachineSetup{});
  // Replaces the machine list so that machine 1 has the stem ../Evil. It must come after
  // WriteMachine, which sets up the normal files.
  f.Write("prog/Machine.lst", {"1, \"Test Press\", ../Evil, Setter, 0", "******"});
  settingstest::PointConfigAt(f);
  EXPECT_FALSE(LoadMachine(1, ""));
  EXPECT_NE(Config.StartupError.find("mch"), std::string::npos) << Config.StartupError;
  // These are the places the stem would reach: from jobs it leads to Evil, from data/Data to
  // data/Evil.xpt, and from folders such as data/Material to data/Evil.
  EXPECT_FALSE(f.Exists("Evil"));
  EXPECT_FALSE(f.Exists("data/Evil.xpt"));
  EXPECT_FALSE(f.Exists("data/Evil"));
}

TEST(Stations, AReloadClearsEveryStationAndAFileWithoutStationsIsRefused) {
  ProgramFolder f;
  MachineSetup setup;
  setup.Stations = {"2, Station A, 10, 60, 40, 2", "63, High, 10, 1, 1, 1", "******"};
  ASSERT_TRUE(Load(f, setup));
  ASSERT_EQ(Stations.StationTable[63].StationNumber, 63);
  // The new file no longer lists station 63, so its entry must go back to 0. Writing only the
  // stations found in the file would leave the old one standing.
  f.Write("data/Data/Test.stn", {"2, Station A, 10, 60, 40, 2", "******"});
  ASSERT_TRUE(LoadStationsAndTurrets());
  EXPECT_EQ(Stations.StationTable[63].StationNumber, 0);
  EXPECT_EQ(Stations.StationTable[63].Capacity, 0);

  // An empty file, one with just the end mark and one with an unreadable line all yield no
  // station. Each must stop the load with a message naming the station file.
  for (const std::vector<std::string>& lines : {std::vector<std::string>{}, {"******"}, {"garbage"}}) {
    f.Write("data/Data/Test.stn", lines);
    EXPECT_FALSE(LoadMachine(1, ""));
    EXPECT_NE(Config.StartupError.find("Test.stn"), std::string::npos) << Config.StartupError;
  }
}
