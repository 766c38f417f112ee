#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "KillChild.h"
#include "ProgramFolder.h"
#include "AsideNames.h"
#include "TestSupport.h"
#include "ReadOnlyFile.h"
#include "core/Bytes.h"
#include "core/EntityRecord.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/ScriptedDialogs.h"
#include "workfiles/Colours.h"
#include "workfiles/DrillCaptions.h"
#include "workfiles/NewDrawing.h"
#include "workfiles/EditSession.h"
#include "workfiles/SessionSettler.h"
#include "workfiles/SessionState.h"
#include "workfiles/FileNames.h"
#include "workfiles/Recovery.h"
#include "workfiles/Startup.h"
#include "workfiles/SubsystemLinks.h"
#include "workfiles/WorkFiles.h"

using testsupport::ProgramFolder;

namespace {

// A fresh installation on the sample data, with the main window's ticks and
// caption recorded.
struct SampleInstall {
  ProgramFolder f;
  std::map<std::string, bool> checked, enabled;
  std::string caption;

  explicit SampleInstall(const std::string& machineNumber = "1") {
    f.CopySample();
    f.MarkFullSystem();
    f.WriteConfig(machineNumber);
    MainSession.Links.SetCaption = [this](const std::string& c) { caption = c; };
    MainSession.Links.SetChecked = [this](const std::string& c, bool on) { checked[c] = on; };
    MainSession.Links.SetEnabled = [this](const std::string& c, bool on) { enabled[c] = on; };
  }
  // The program folder is let go of before it is removed: its lock file
  // goes with it, as when the program closes.
  ~SampleInstall() {
    WorkFiles.Main.Close();
    ReleaseProgramFolder();
    MainSession.Links = WindowLinks{};
  }
  bool Start() { return InitSession(f.Prog()); }
};

}  // namespace

TEST(Startup, SampleDataStartsIntoAnEmptyDrawing) {
  SampleInstall s;
  ASSERT_TRUE(s.Start()) << Config.StartupError;

  EXPECT_EQ(Config.FullSystem, -1);
  EXPECT_EQ(Machine.MachineName, "Demo Turret Press");
  EXPECT_EQ(Machine.MachineType, 21);
  EXPECT_EQ(Machine.PunchMachine, -1);
  EXPECT_EQ(Machine.CombinationMachine, -1);
  EXPECT_EQ(Machine.TurretStationCount, 20);
  EXPECT_EQ(Machine.ClampCount, 2);
  EXPECT_EQ(Stations.ProfilerStation, 1);
  EXPECT_EQ(Stations.ProfilerStationName, "Plasma Head");
  EXPECT_EQ(Stations.StationTable[2].Capacity, 6);
  EXPECT_EQ(Stations.SortStationList.size(), 21u);
  EXPECT_EQ(Material.MaterialName, "Mild Steel 1.5");
  EXPECT_FLOAT_EQ(Material.SheetThickness, 1.5f);
  EXPECT_EQ(Material.ToolLibraryName, "Full Library");
  EXPECT_EQ(Material.LibraryDefaults[4].ToolNumber, 4);
  EXPECT_TRUE(Material.DefaultPierceTool.Letter == "A");
  EXPECT_TRUE(Material.DefaultProfileTool.Letter == "P");
  EXPECT_EQ(Material.DefaultProfileTool.StationNumber, 1);
  EXPECT_EQ(Material.DefaultProfileTool.Description.Trimmed(), "Plasma Head");
  EXPECT_EQ(s.caption, "Strovdraw  (1.0) :   Demo Turret Press  -  Mild Steel 1.5");
  EXPECT_EQ(Config.JobSubDir, "Strovane");

  EXPECT_EQ(MainSession.RecordCount, 1);
  EXPECT_EQ(MainSession.StoredRecordCount, 1);
  EXPECT_EQ(Drawing.DrawingSaved, -1);
  EXPECT_EQ(MainSession.InputMode, 1);
  EXPECT_EQ(Command.LastGeometryDialog, 1);
  for (float place : {Command.InputFormLeft, Command.InputFormTop, Command.ToolingFormLeft, Command.ToolingFormTop,
                      Command.TurretViewLeft, Command.TurretViewTop})
    EXPECT_FLOAT_EQ(place, -999.0f);
  EXPECT_DOUBLE_EQ(Tolerances.MatchTolerance, 0.01);
  EXPECT_EQ(Work.UndrawPrefix, s.f.Prog() + "Undo\\Undraw");
  EXPECT_EQ(Work.DrawMainStem, s.f.Prog() + "DrawMain");
  EXPECT_TRUE(s.checked["CoordSysItem(1)"]);
  EXPECT_FALSE(s.checked["CoordSysItem(2)"]);
  EXPECT_FALSE(s.checked["TurretItem(1)"]);
  EXPECT_EQ(Drawing.ActiveTurret.Number, 0);

  // The work file holds the header alone, byte for byte as a new drawing
  // writes it.
  const std::string bytes = s.f.Read("prog/DrawMain.drw");
  ASSERT_EQ(bytes.size(), 518u);
  const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
  EXPECT_EQ(core::GetInt16LE(b + 0), 100);
  EXPECT_EQ(bytes.substr(2, 18), "Sheet             ");
  EXPECT_EQ(bytes.substr(20, 72), "Mild Steel 1.5" + std::string(58, ' '));
  EXPECT_EQ(core::GetInt32LE(b + 94), 1);    // record count
  EXPECT_EQ(core::GetInt16LE(b + 98), 0);    // status code
  EXPECT_FLOAT_EQ(core::GetFloatLE(b + 150), 1000.0f);  // sheet X
  EXPECT_FLOAT_EQ(core::GetFloatLE(b + 154), 500.0f);   // sheet Y
  EXPECT_FLOAT_EQ(core::GetFloatLE(b + 158), 1.5f);     // thickness
  EXPECT_FLOAT_EQ(core::GetFloatLE(b + 210), 0.0f);     // default nibble increment, filled later
  EXPECT_EQ(core::GetInt16LE(b + 256), 1);    // quadrant
  EXPECT_EQ(b[292], ' ');                     // no tool
}

TEST(Startup, FirstStartWritesTheSettingsFilesFromTheirDefaults) {
  SampleInstall s;
  ASSERT_TRUE(s.Start());
  const std::map<std::string, std::string> expected = {
      {"prog/Strovdrw.snp", "-1,0\r\n-1\r\n******\r\n"},
      {"data/Data/Demo.shw", "0,-1,-1,0,0,0,0\r\n******\r\n"},
      {"data/Data/Demo.bnd", "-1,0\r\n******\r\n"},
      {"data/Data/Demo.ast", "0,0\r\n******\r\n"},
      {"prog/Drwbmp.cfg", "0,0\r\n******\r\n"},
      {"prog/Import.pth", "******\r\n"},
      {"prog/Export.pth", "******\r\n"},
  };
  for (const auto& [file, text] : expected) EXPECT_EQ(s.f.Read(file), text) << file;
  EXPECT_EQ(s.f.Read("prog/Strovane.col").substr(0, 14), "Background, 0 ");
  EXPECT_EQ(Colours.ContrastColour, 16777215);
  EXPECT_EQ(MainSession.SnapSwitch, -1);
  EXPECT_EQ(ToolingSession.SnapSwitch, -1);
  EXPECT_EQ(View.DigitiserAvailable, -1);
  EXPECT_TRUE(s.enabled["DigitiserItem"]);
}

TEST(Startup, AnImperialDrillingMachineStartsInInchesAndPunching) {
  SampleInstall s;
  s.f.Write("data/Data/Demo.msr", {"Measuring System : Imperial", "******"});
  std::string mch = s.f.Read("data/Data/Demo.mch");
  mch.replace(mch.find(": 21"), 4, ": 45");
  s.f.WriteRaw("data/Data/Demo.mch", mch);
  s.f.Write("data/Data/Demo.drp", {"Sheet X : 48", "Sheet Y : 96", "Datum X : 1", "Datum Y : 0", "Shape : 0.004",
                                   "Chain : 0.1", "Match : 0.1", "Material : Stainless 1.0", "Standard Turret : NO",
                                   "Refresh : -5", "******"});
  s.f.Write("data/Material/Demo/Stainless 1.0.mtl",
            {"t", "1", "T : 1", "3", "4", "5", "Library : Full Library", "Increment : 0.2", "Cut : 1"});
  ASSERT_TRUE(s.Start()) << Config.StartupError;
  EXPECT_EQ(Machine.DrillMachine, -1);
  EXPECT_EQ(Machine.PunchMachine, -1);
  EXPECT_EQ(Machine.InchUnits, -1);
  EXPECT_TRUE(s.checked["CoordSysItem(2)"]);
  EXPECT_FALSE(s.checked["CoordSysItem(1)"]);
  EXPECT_FLOAT_EQ(Drawing.SheetX, 1219.2f);
  EXPECT_FLOAT_EQ(Drawing.SheetY, 2438.4f);
  EXPECT_FLOAT_EQ(MainSession.DatumOffsetX, 25.4f);
  EXPECT_DOUBLE_EQ(Tolerances.ShapeTolerance, 0.102);
  EXPECT_EQ(Drawing.RedrawRefreshInterval, 0);
  EXPECT_EQ(Material.MaterialName, "Stainless 1.0");
  EXPECT_DOUBLE_EQ(Material.DefaultNibbleIncrement, 0.2f);
  // Mild steel was also in the sample: a drilling machine's profile flags
  // stay clear.
  EXPECT_EQ(Machine.ProfilerPresent, 0);

  std::map<std::string, std::string> captions;
  SetDrillMenuCaptions([&](const std::string& c, const std::string& t) { captions[c] = t; });
  EXPECT_EQ(captions["PatternMenu"], "Drill &Patterns");
  EXPECT_EQ(captions["PunchMenu"], "&Single Drill");
  EXPECT_EQ(captions["PunchItem(1)"], "&Cartesian Drill");
  EXPECT_EQ(captions["PunchItem(2)"], "&Polar Drill");
}

TEST(Startup, PunchingMachinesKeepThePunchCaptions) {
  SampleInstall s;
  ASSERT_TRUE(s.Start());
  int calls = 0;
  SetDrillMenuCaptions([&](const std::string&, const std::string&) { ++calls; });
  EXPECT_EQ(calls, 0);
}

TEST(Startup, MissingConfigurationOrMachineFileStopsWithAReason) {
  SampleInstall s;
  std::filesystem::remove(s.f.temp.path() / "prog/Strovane.cfg");
  EXPECT_FALSE(s.Start());
  EXPECT_FALSE(Config.StartupError.empty());
  s.f.WriteConfig();
  std::filesystem::remove(s.f.temp.path() / "data/Data/Demo.stn");
  EXPECT_FALSE(s.Start());
  EXPECT_NE(Config.StartupError.find("Demo.stn"), std::string::npos);
}

// A drawing-defaults file that cannot give a sheet is refused at start-up,
// with the file named in the host's form.
TEST(Startup, AnUnreadableDrawingDefaultsFileStopsWithItsName) {
  const std::vector<std::vector<std::string>> contents = {
      {}, {"garbage", "\x01\x02", "", "", "", "", "", "", "", "", "******"}, {"Sheet Size X : 1000", "******"}};
  for (const auto& lines : contents) {
    SampleInstall s;
    s.f.Write("data/Data/Demo.drp", lines);
    EXPECT_FALSE(s.Start());
    EXPECT_NE(Config.StartupError.find("Demo.drp"), std::string::npos) << Config.StartupError;
    EXPECT_EQ(Config.StartupError.find('\\'), std::string::npos) << Config.StartupError;
  }
  SampleInstall s;
  std::filesystem::remove(s.f.temp.path() / "data/Data/Demo.drp");
  EXPECT_FALSE(s.Start());
  EXPECT_NE(Config.StartupError.find("Data/Demo.drp"), std::string::npos) << Config.StartupError;
}

// A program folder where the work file cannot be made says so.
TEST(Startup, AWorkFileThatCannotBeMadeGivesTheReason) {
  SampleInstall s;
  std::filesystem::create_directories(s.f.temp.path() / "prog/DrawMain.drw/x");
  EXPECT_FALSE(s.Start());
  EXPECT_NE(Config.StartupError.find("DrawMain.drw"), std::string::npos) << Config.StartupError;
}

TEST(NewDrawing, MaterialChoiceFallsBack) {
  SampleInstall s;
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(NewDrawing("Stainless 1.0"));
  EXPECT_EQ(Material.MaterialName, "Stainless 1.0");
  ASSERT_TRUE(NewDrawing("Copper"));
  EXPECT_EQ(Material.MaterialName, "Mild Steel 1.5");
  std::filesystem::remove(s.f.temp.path() / "data/Material/Demo/Mild Steel 1.5.mtl");
  ASSERT_TRUE(NewDrawing("Copper"));
  EXPECT_EQ(Material.MaterialName, "Default");
  EXPECT_EQ(s.caption, "Strovdraw  (1.0) :   Demo Turret Press  -  Default");
}

TEST(NewDrawing, ActiveTurretFromTheStandardTurretOfTheDefaults) {
  SampleInstall s;
  const std::string turrets = "data/Turrets/Demo/Full Library.lkp";
  s.f.Write(turrets, {"Production, 2", "none, 3", "Last, 4"});
  ASSERT_TRUE(s.Start());
  // "None" is not one of NO, OFF, NONE: the index is searched in any case.
  EXPECT_EQ(Drawing.ActiveTurret.Number, 3);
  EXPECT_TRUE(s.checked["TurretItem(1)"]);

  std::string drp = s.f.Read("data/Data/Demo.drp");
  drp.replace(drp.find(": None"), 6, ": NONE");
  s.f.WriteRaw("data/Data/Demo.drp", drp);
  ASSERT_TRUE(NewDrawing(""));
  EXPECT_EQ(Drawing.ActiveTurret.Number, 3);  // left as it was
  EXPECT_FALSE(s.checked["TurretItem(1)"]);

}

TEST(NewDrawing, ALastIndexLineWithoutEndMarkerIsNeverActive) {
  SampleInstall s;
  s.f.Write("data/Turrets/Demo/Full Library.lkp", {"Production, 2", "Last, 4"});
  std::string drp = s.f.Read("data/Data/Demo.drp");
  drp.replace(drp.find(": None"), 6, ": Last");
  s.f.WriteRaw("data/Data/Demo.drp", drp);
  ASSERT_TRUE(s.Start());
  EXPECT_EQ(Drawing.ActiveTurret.Number, 0);
  EXPECT_FALSE(s.checked["TurretItem(1)"]);
  EXPECT_TRUE(s.enabled["TurretItem(1)"]);
}

TEST(NewDrawing, CompanionFilesOfTheOldWorkFileAreGone) {
  SampleInstall s;
  ASSERT_TRUE(s.Start());
  core::EntityRecord punch;
  punch.Type = core::TypePunch;
  workfiles::WriteRecord(WorkFiles.Main, 2, punch);
  s.f.WriteRaw("prog/DrawMain.b01", "bend");
  s.f.WriteRaw("prog/DrawMain.snp", "snap");
  ASSERT_TRUE(NewDrawing(""));
  EXPECT_FALSE(s.f.Exists("prog/DrawMain.b01"));
  EXPECT_FALSE(s.f.Exists("prog/DrawMain.snp"));
  EXPECT_EQ(s.f.Read("prog/DrawMain.drw").size(), 518u);
  EXPECT_EQ(NewHeaderRecord().RecordCount, 1);
}

TEST(NewDrawing, AnUnreadableMaterialIsNotSelectedAndTheUserIsTold) {
  SampleInstall s;
  s.f.Write("data/Material/Demo/Mild Steel 1.5.mtl", {"title", "Code : 1", "Thickness : 9"});
  platform::ScriptedDialogs dialogs;
  ASSERT_TRUE(s.Start());
  // No material before the first drawing: "Default" is taken.
  EXPECT_EQ(Material.MaterialName, "Default");
  EXPECT_FLOAT_EQ(Material.SheetThickness, 1.0f);
  ASSERT_EQ(dialogs.Texts(), (std::vector<std::string>{"Material File Cannot Be Read !"}));
  ASSERT_TRUE(NewDrawing("Stainless 1.0"));
  s.f.Write("data/Material/Demo/Copper.mtl", {"title", "Code : 1", "Thickness : 4"});
  ASSERT_TRUE(NewDrawing("Copper"));
  EXPECT_EQ(Material.MaterialName, "Stainless 1.0");
  EXPECT_EQ(Material.MaterialTitle, "Stainless 1.0");
  EXPECT_EQ(dialogs.Texts().size(), 2u);
  // The header names the material whose values are in force.
  EXPECT_EQ(workfiles::ReadRecord(WorkFiles.Main, 1).Text.Trimmed(), "Stainless 1.0");
}

// The lock on the program folder says why it failed: another copy holding
// it, or a folder where the lock file cannot be made (named in the text).
TEST(Startup, ALockThatFailsSaysWhetherACopyRunsOrTheFolderCannotBeWritten) {
  {
    SampleInstall s;
    platform::RunLock other;
    ASSERT_TRUE(other.Acquire(s.f.Prog() + kRunLockName));
    EXPECT_FALSE(s.Start());
    EXPECT_NE(Config.StartupError.find("already running"), std::string::npos) << Config.StartupError;
  }
  {
    SampleInstall s;
    // A folder standing where the lock file goes: it cannot be made.
    std::filesystem::create_directories(s.f.temp.path() / "prog" / kRunLockName / "x");
    EXPECT_FALSE(s.Start());
    EXPECT_EQ(Config.StartupError.find("already running"), std::string::npos) << Config.StartupError;
    EXPECT_NE(Config.StartupError.find("cannot be written"), std::string::npos) << Config.StartupError;
    EXPECT_NE(Config.StartupError.find(platform::ResolvePath(s.f.Prog())), std::string::npos)
        << Config.StartupError;
  }
  {
    SampleInstall s;
    // The lock a killed session left, in a program folder that may only be
    // read: no copy runs, the folder cannot be written.
    const std::string lock = s.f.Prog() + kRunLockName;
    const pid_t child = fork();
    if (child == 0) {
      platform::RunLock killed;
      _exit(killed.Acquire(lock) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(platform::FileExists(lock));
    testsupport::ReadOnlyFile readOnly(s.f.Prog());
    if (!readOnly.Ok()) GTEST_SKIP() << "this file system cannot make a folder read-only for this user";
    EXPECT_FALSE(s.Start());
    EXPECT_EQ(Config.StartupError.find("already running"), std::string::npos) << Config.StartupError;
    EXPECT_NE(Config.StartupError.find("cannot be written"), std::string::npos) << Config.StartupError;
  }
}

// A session killed while large files it removed wait under their aside
// names leaves them there; the next start removes them from the work
// folders (after it returns), and leaves what a program still running set
// aside.
TEST(Startup, TheNextStartRemovesTheFilesAKilledSessionSetAsideForRemoval) {
  SampleInstall s;
  ASSERT_TRUE(s.Start()) << Config.StartupError;
  const std::string prog = platform::ResolvePath(s.f.Prog()), undo = platform::ResolvePath(s.f.Prog() + "Undo");
  ASSERT_TRUE(platform::FolderExists(undo));
  const std::string large(2 << 20, 'g');
  testsupport::RunAndKill(3, 0, [&](int i) {
    // The killed session's removals never come.
    platform::HoldRemovals(true);
    const std::string n = std::to_string(i);
    testsupport::WriteTextFile(undo + "/Undraw" + n + ".drw", large);
    platform::DeleteFile(undo + "/Undraw" + n + ".drw");
    testsupport::WriteTextFile(prog + "/DrawPart.drw", large);
    testsupport::WriteTextFile(prog + "/DrawPart.new", "part " + n);
    platform::RenameFile(prog + "/DrawPart.new", prog + "/DrawPart.drw");
  });
  // A running program's (the first process's) file set aside stays.
  const std::string running = undo + "/.~gone-1-0badcafe-7.tmp";
  testsupport::WriteTextFile(running, "another program's");
  const auto setAside = [](const std::string& folder) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      n += platform::IsSetAsideName(e.path().filename().string()) ? 1 : 0;
    return n;
  };
  EXPECT_GE(setAside(prog), 3);
  EXPECT_GE(setAside(undo), 4);
  // The session's settler writes the restore state under an aside name of
  // this run's while it brings it to the disk: it has ended before the
  // next start, and again before the folders are looked at.
  workfiles::FinishRestoreState();
  WorkFiles.Main.Close();
  ReleaseProgramFolder();
  ASSERT_TRUE(s.Start()) << Config.StartupError;
  workfiles::FinishRestoreState();
  platform::WaitForReplacedFilesFreed();
  EXPECT_EQ(setAside(prog), 0);
  EXPECT_EQ(setAside(undo), 1);
  EXPECT_TRUE(platform::FileExists(running));
}

// A start that finds the program's configuration as it would write it
// leaves the file as it is: no write, no rename, the same file (a power cut
// right after a start never puts it at risk). The settings a start writes
// are found the same way at the next start.
TEST(Startup, AStartLeavesTheConfigurationItWouldWriteAsItIs) {
  SampleInstall s;
  ASSERT_TRUE(s.Start()) << Config.StartupError;
  const std::string config = platform::ResolvePath(s.f.Prog() + "Strovane.cfg");
  const std::string before = testsupport::ReadWholeFile(config);
  struct stat first {};
  ASSERT_EQ(::stat(config.c_str(), &first), 0);
  WorkFiles.Main.Close();
  ReleaseProgramFolder();
  ASSERT_TRUE(s.Start()) << Config.StartupError;
  struct stat second {};
  ASSERT_EQ(::stat(config.c_str(), &second), 0);
  EXPECT_EQ(second.st_ino, first.st_ino);
  EXPECT_EQ(testsupport::ReadWholeFile(config), before);
}

// A session killed while its commands held files aside leaves them: the
// copy its work file's store made to become a file of its own, a load's
// scratch drawing, what an import or a stored tooling's choice kept aside,
// the scratch names of the recovery's drawing, the files of its sessions
// (change files, whole files, indexes, bases and their bend files; the
// tooling drawing's too), and the files it was writing under aside names
// before they took their names (a work file, a base's bend file, the
// restore state). The next start removes every one of them, and keeps the
// restore copy (for the recovery) and the user's own files whose names
// only begin like them.
TEST(Startup, TheNextStartRemovesWhatAKilledSessionKeptAside) {
  SampleInstall s;
  ASSERT_TRUE(s.Start()) << Config.StartupError;
  const std::string prog = s.f.Prog(), undo = s.f.Prog() + "Undo\\";
  std::vector<std::string> leftovers = {
      prog + "DrawMain.drw.own",   prog + "DrawITool.drw.own",  prog + "DrawLoad.drw",
      prog + "DxfKept.g1",         prog + "DxfKept.c2",         prog + "DxfKept.w1",
      prog + "IToolKept.w1",       prog + "DrawRecover.drw",    undo + "RestoreNew.drw",
      undo + "RestoreNew.b02",     undo + "UntoolChange-3.chg", undo + "UndrawChange-7.chg",
      undo + "UndrawWhole-2b.drw", undo + "Restore-4.drw",      undo + "Restore-4.b03",
  };
  const std::vector<std::string> kept = {
      undo + "Restore.drw", prog + "DxfKeptNotes.txt", prog + "DrawLoad2.drw", prog + "MyDrawMain.drw.own",
  };
  // The killed run's own names for the files it was writing, which only it
  // could know: it tells them through a file of the test's.
  const std::string told = s.f.Prog() + "AsideNames.txt";
  const int reported = testsupport::RunAndKill(1, 0, [&](int i) {
    if (i > 1) {
      pause();
      return;
    }
    std::vector<std::string> asides;
    for (const std::string& file : {prog + "DrawMain.drw", undo + "Restore-4.b03", undo + "RestoreState.txt"})
      asides.push_back(platform::NewAsideName(platform::ResolvePath(file)));
    for (const std::string& path : asides) testsupport::WriteTextFile(path, "being written by a run that was killed");
    testsupport::WriteTextFile(platform::ResolvePath(told), [&] {
      std::string text;
      for (const std::string& path : asides) text += path + "\n";
      return text;
    }());
    for (const std::string& path : leftovers)
      if (!platform::FileExists(path)) testsupport::WriteTextFile(platform::ResolvePath(path), "left by a kill");
  });
  ASSERT_GE(reported, 1);
  std::istringstream names(testsupport::ReadWholeFile(platform::ResolvePath(told)));
  platform::DeleteFile(told);
  std::vector<std::string> asides;
  for (std::string line; std::getline(names, line);) asides.push_back(line);
  ASSERT_EQ(asides.size(), 3u);
  for (const std::string& path : kept) testsupport::WriteTextFile(platform::ResolvePath(path), "the user's");
  for (const std::string& path : leftovers) ASSERT_TRUE(platform::FileExists(path)) << path;
  for (const std::string& path : asides) ASSERT_TRUE(std::filesystem::exists(path)) << path;
  // The next start is a program of its own: this one's settler, still
  // bringing the first start's base state to the disk, ends first.
  workfiles::FinishRestoreState();
  WorkFiles.Main.Close();
  ReleaseProgramFolder();
  ASSERT_TRUE(s.Start()) << Config.StartupError;
  // What stays once the new session's settler has brought its base state to
  // the disk and the sweep of the work folders has ended is looked at.
  workfiles::FinishRestoreState();
  platform::WaitForReplacedFilesFreed();
  for (const std::string& path : leftovers) EXPECT_FALSE(platform::FileExists(path)) << path;
  for (const std::string& path : asides) EXPECT_FALSE(std::filesystem::exists(path)) << path;
  for (const std::string& path : kept) EXPECT_TRUE(platform::FileExists(path)) << path;
}

// Earlier builds of the program kept their undo and redo steps as numbered
// drawings of the Undo folder (Undraw01.drw to Undraw30.drw and Redraw..
// with their bend files, Untool01.drw to Untool10.drw and Retool..) and
// copies of the restore copy (RestoreNew, RestoreOld), a load's scratch
// drawing and a work file's copy of its own. The start removes exactly
// those names, and keeps a user's file whose name only comes near one.
TEST(Startup, TheStartRemovesWhatEarlierBuildsKeptAndNothingElse) {
  SampleInstall s;
  ASSERT_TRUE(s.Start()) << Config.StartupError;
  const std::string prog = s.f.Prog(), undo = s.f.Prog() + "Undo\\";
  const std::vector<std::string> leftovers = {
      undo + "Undraw01.drw",   undo + "Undraw07.drw",   undo + "Undraw30.drw",  undo + "Undraw07.b01",
      undo + "Undraw30.b12",   undo + "Redraw01.drw",   undo + "Redraw30.drw",  undo + "Redraw02.b03",
      undo + "Untool01.drw",   undo + "Untool10.drw",   undo + "Retool01.drw",  undo + "Retool10.drw",
      undo + "RestoreNew.drw", undo + "RestoreOld.drw", undo + "RestoreOld.b01", prog + "DrawLoad.drw",
      prog + "DrawMain.drw.own", prog + "DrawMain.drw.~new", undo + "Restore-4.b03.~new", undo + "RestoreState.txt.~new",
  };
  const std::vector<std::string> kept = {
      undo + "Undraw01 copy.drw", undo + "Undraw31.drw",     undo + "Undraw00.drw",    undo + "Undraw1.drw",
      undo + "Redraw31.drw",      undo + "Untool11.drw",     undo + "Retool11.drw",    undo + "Untool01.b01",
      undo + "Undraw01.drw.bak",  undo + "Undraw01.b1",      undo + "Undraw01.txt",    undo + "Retool05.b02",
      undo + "RestoreOlder.drw",  undo + "RestoreOld.txt",   prog + "Undraw01.drw",    prog + "RestoreOld.drw",
      prog + "MyDrawMain.drw.~new", undo + "Restore-4.b03.~newer", undo + "Restore-x.b03.~new", prog + "RestoreState.txt.~new",
  };
  for (const std::string& path : leftovers) testsupport::WriteTextFile(platform::ResolvePath(path), "an earlier build's");
  for (const std::string& path : kept) testsupport::WriteTextFile(platform::ResolvePath(path), "the user's");
  WorkFiles.Main.Close();
  ReleaseProgramFolder();
  ASSERT_TRUE(s.Start()) << Config.StartupError;
  platform::WaitForReplacedFilesFreed();
  for (const std::string& path : leftovers) EXPECT_FALSE(platform::FileExists(path)) << path;
  for (const std::string& path : kept) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(std::filesystem::exists(platform::ResolvePath(path)));
  }
}

namespace {

// The id of a process that has ended.
long EndedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return static_cast<long>(child);
}

}  // namespace

// The start hands a take-over journal to the files layer's link before the
// recovery looks at what the last run left (on a first start, before the
// session's marker is written). While such a journal still stands after
// it, the files that lie aside under the names it gives are kept from the
// sweep of the program folder; the other work folders are swept.
TEST(Startup, ATakeOverJournalIsHandedOnBeforeTheRecoveryAndWhileItStandsItsFilesAsideStay) {
  SampleInstall s;
  int calls = 0;
  bool markerWritten = true;
  struct LinkCleared {
    ~LinkCleared() { SubsystemLinks.FinishTakeOverJournal = nullptr; }
  } cleared;
  SubsystemLinks.FinishTakeOverJournal = [&] {
    ++calls;
    markerWritten = platform::FileExists(workfiles::SessionMarkerPath());
  };
  ASSERT_TRUE(s.Start()) << Config.StartupError;
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(markerWritten);

  // A run killed during a take-over whose journal the link leaves standing.
  const std::string name = testsupport::AsideName(EndedProcess(), "cafe", 1);
  const std::string prog = platform::ResolvePath(s.f.Prog()), undo = platform::ResolvePath(s.f.Prog() + "Undo");
  testsupport::WriteTextFile(prog + "/" + name, "the drawing before");
  testsupport::WriteTextFile(undo + "/" + name, "a removal cut short");
  ASSERT_TRUE(platform::WriteLines(workfiles::TakeOverJournalPath(), {"P " + name + " DrawMain.drw", "E 1"}));
  WorkFiles.Main.Close();
  ReleaseProgramFolder();
  ASSERT_TRUE(s.Start()) << Config.StartupError;
  platform::WaitForReplacedFilesFreed();
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(platform::FileExists(workfiles::TakeOverJournalPath()));
  EXPECT_EQ(testsupport::ReadWholeFile(prog + "/" + name), "the drawing before");
  EXPECT_FALSE(std::filesystem::exists(undo + "/" + name));

  // Once the journal is gone, the next start sweeps the program folder too.
  platform::DeleteFile(workfiles::TakeOverJournalPath());
  WorkFiles.Main.Close();
  ReleaseProgramFolder();
  ASSERT_TRUE(s.Start()) << Config.StartupError;
  platform::WaitForReplacedFilesFreed();
  EXPECT_FALSE(std::filesystem::exists(prog + "/" + name));
}
