/*
 * Brings up one machine from its number: the list entry gives its name and file stem, the stem
 * gives the paths, and the parameter files give units, limits and type code. Results go into the
 * global Config and Machine objects; a missing list entry or parameter file ends the load with
 * false and a text in Config.StartupError. The steps build on each other: units before lengths,
 * type code before class, class before folders. A separate helper picks the number after a keyword
 * out of a text.
 */
#include "core/MachineFiles.h"

#include <algorithm>
#include <vector>

#include "core/Helpers.h"
#include "core/JobFolders.h"
#include "core/Settings.h"
#include "core/SettingsText.h"
#include "core/StartupConfig.h"
#include "core/StationTable.h"
#include "platform/Files.h"

namespace {

// Each parent stands before its subfolders, so making them in array order never asks for a
// subfolder of a folder not yet made.
const char* const kShapeFolders[] = {
    "Circle",    "Circle\\Inside",    "Circle\\Outside",   "Single-D",          "Single-D\\Inside",
    "Single-D\\Outside", "Double-D", "Double-D\\Inside",   "Double-D\\Outside", "Obround",
    "Obround\\Inside",   "Obround\\Outside", "Rad-Rect",   "Rad-Rect\\Inside",  "Rad-Rect\\Outside",
    "Rectangle", "Rectangle\\Inside", "Rectangle\\Outside", "Custom",           "Undefined",
};

bool Contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// jobFolder is both input and result: a usable name stays as it is, otherwise it becomes the first
// of these that exists: Strovane, Strovane Directory, the first folder listed, or else an empty
// string.
void SetJobFolders(std::string& jobFolder) {
  const std::string j = Config.JobsRoot + Machine.MachineFolder;
  if (!platform::FolderExists(j)) {
    platform::MakeFolder(j);
    platform::MakeFolder(j + "\\Strovane");
  }
  // An existing root gets the default folder only when it holds nothing at all; one holding just
  // files is left alone.
  if (platform::ListFolders(j).empty() && platform::ListFiles(j, "*").empty())
    platform::MakeFolder(j + "\\Strovane");
  // A folder name that is not a plain name counts as a missing folder.
  if (!core::IsSinglePathComponent(jobFolder) || !platform::FolderExists(j + "\\" + jobFolder)) {
    if (platform::FolderExists(j + "\\Strovane")) jobFolder = "Strovane";
    else if (platform::FolderExists(j + "\\Strovane Directory")) jobFolder = "Strovane Directory";
    else {
      const std::vector<std::string> folders = platform::ListFolders(j);
      jobFolder = folders.empty() ? std::string() : folders.front();
    }
  }
}

// An existing settings file is kept. A new one is copied from Export.cfg in the program folder, or
// written with built-in values if that file is absent too.
void CreateExportSettings() {
  const std::string xpt = Machine.MachineFilePrefix + "xpt";
  if (platform::FileExists(xpt)) return;
  const std::string exportCfg = Config.ProgramDir + "Export.cfg";
  if (platform::FileExists(exportCfg)) {
    platform::ReplaceFileWithCopy(exportCfg, xpt);
    return;
  }
  platform::WriteLines(xpt, {"0", "prg", "3", "2", Config.InstallDir.substr(0, 3), "******"});
}

// Reads the units and machine parameter files. False when either is
// missing or the machine file is shorter than its clamp count asks for.
bool ReadMachineParameters() {
  const std::string msr = Machine.MachineFilePrefix + "msr";
  const std::string mch = Machine.MachineFilePrefix + "mch";
  if (!platform::FileExists(msr)) {
    Config.StartupError = "File not found: " + platform::ResolvePath(msr);
    return false;
  }
  const std::vector<std::string> units = platform::ReadLines(msr);
  // Only the first line counts, and any text but IMPERIAL, or an empty file, gives 0. The lengths
  // below are converted with this flag, so it has to be settled first.
  Machine.MachineImperial =
      (!units.empty() && UpperText(core::TextAfterColon(units[0])) == "IMPERIAL") ? -1 : 0;
  Machine.InchUnits = Machine.MachineImperial;

  if (!platform::FileExists(mch)) {
    Config.StartupError = "File not found: " + platform::ResolvePath(mch);
    return false;
  }
  const std::vector<std::string> lines = platform::ReadLines(mch);
  if (lines.size() < 23) {
    Config.StartupError = "Machine file too short: " + platform::ResolvePath(mch);
    return false;
  }
  const bool inch = Machine.MachineImperial != 0;
  // Line n (from 1) as its value text, upper-cased.
  auto value = [&](int n) { return UpperText(core::TextAfterColon(lines[static_cast<std::size_t>(n - 1)])); };
  auto number = [&](int n) { return LeadingNumber(value(n)); };
  auto length = [&](int n) { return MachineLength(number(n), inch); };

  Machine.MachineType = CutToInt16(number(2));
  Machine.TurretStationCount = CutToInt16(number(3));
  Machine.Quadrant = CutToInt16(number(4));
  Machine.StartPositionX = length(5);
  Machine.StartPositionY = length(6);
  Machine.MaxSheetX = length(7);
  Machine.MaxSheetY = length(8);
  Machine.LimitMinX = length(10);
  Machine.LimitMaxX = length(11);
  Machine.LimitMinY = length(12);
  Machine.LimitMaxY = length(13);
  Machine.RepositionAvailable = value(14) == "YES" ? -1 : 0;
  Machine.RepositionStroke = length(15);
  Machine.MinRepositionY = length(16);
  Machine.PathMarkOffset[1] = length(19);
  Machine.PathMarkOffset[2] = length(20);
  // The clamp table holds four ranges.
  Machine.ClampCount = std::clamp<std::int16_t>(CutToInt16(number(21)), 0, 4);
  Machine.RepositionMargin = length(22);
  if (lines.size() < static_cast<std::size_t>(23 + 2 * Machine.ClampCount)) {
    Config.StartupError = "Machine file too short for its clamps: " + platform::ResolvePath(mch);
    return false;
  }
  for (int k = 1; k <= Machine.ClampCount; ++k) {
    Machine.ClampRanges[k].Min = length(22 + 2 * k);
    Machine.ClampRanges[k].Max = length(23 + 2 * k);
  }
  return true;
}

// Needs the class flags, so ClassifyMachine has to run first. Tool, turret and profile folders are
// made only for punching or drilling machines, shape folders for every class.
void CreateMachineFolders() {
  const std::string& d = Config.DataDir;
  const std::string& m = Machine.MachineFolder;
  if (Machine.PunchMachine || Machine.DrillMachine) {
    for (const std::string& folder : {d + "Tools", d + "Tools\\" + m, d + "Turrets", d + "Turrets\\" + m,
                                      d + "Profiles", d + "Profiles\\" + m})
      platform::MakeFolder(folder);
    Machine.ProfileLibraryDir = d + "Profiles\\" + m + "\\";
  }
  Machine.ShapeLibraryRoot = d + "Shapes\\" + m + "\\";
  platform::MakeFolder(d + "Shapes");
  platform::MakeFolder(d + "Shapes\\" + m);
  for (const char* sub : kShapeFolders) platform::MakeFolder(Machine.ShapeLibraryRoot + sub);
  Machine.CustomShapeDir = Machine.ShapeLibraryRoot + "Custom\\";
  Machine.UndefinedShapeDir = Machine.ShapeLibraryRoot + "Undefined\\";
}

}  // namespace

void ResetMachineGlobals() {
  Config.MachineNumber = 0;
  Machine.MachineName.clear();
  Machine.MachineFileStem.clear();
  Machine.SettingsProgram.clear();
  Machine.MachineType = 0;
  Machine.ProfilerPresent = 0;
  Machine.PunchMachine = 0;
  Machine.TurretStationCount = 0;
  Machine.Quadrant = 0;
  Machine.StartPositionX = Machine.StartPositionY = 0;
  Machine.MaxSheetX = Machine.MaxSheetY = 0;
  Machine.LimitMinX = Machine.LimitMaxX = Machine.LimitMinY = Machine.LimitMaxY = 0;
  Machine.RepositionAvailable = 0;
  Machine.RepositionStroke = 0;
  Machine.MinRepositionY = 0;
  Machine.PathMarkOffset = {};
  Machine.ClampCount = 0;
  Machine.RepositionMargin = 0;
  Machine.ClampRanges = {};
}

// Codes 10 to 39 punch and 40 to 49 drill; below 40 a last digit other than 0 adds a profiler. So
// 20 is a punch only, 23 a punch with profiler and thus a combination, 5 a profiler only, and 41 a
// drill without profiler.
void ClassifyMachine() {
  const int type = Machine.MachineType;
  Machine.PunchMachine = (type >= 10 && type < 40) ? -1 : 0;
  Machine.DrillMachine = (type >= 40 && type < 50) ? -1 : 0;
  Machine.ProfilerPresent = (type % 10 != 0 && type < 40) ? -1 : 0;
  Machine.CombinationMachine = (Machine.ProfilerPresent && Machine.PunchMachine) ? -1 : 0;
}

bool LoadMachine(std::int16_t machineNumber, const std::string& jobFolder) {
  ResetMachineGlobals();
  Config.MachineNumber = machineNumber;
  Config.StartupError.clear();

  MachineListEntry entry;
  const bool listed = FindMachineListEntry(machineNumber, entry);
  Machine.MachineName = entry.Name;
  Machine.MachineFileStem = entry.FileStem;
  Machine.SettingsProgram = entry.SettingsProgram;
  if (!listed) Config.StartupError = "Machine " + std::to_string(machineNumber) + " is not in Machine.lst";

  Machine.MachineFolder = core::Trim(Machine.MachineFileStem);
  const std::string& d = Config.DataDir;
  const std::string& m = Machine.MachineFolder;
  // The prefix ends in a dot so that users only add an extension: stem M1 with mch added names the
  // file M1.mch.
  Machine.MachineFilePrefix = d + "Data\\" + m + ".";
  Machine.MaterialDir = d + "Material\\" + m + "\\";
  Machine.StockListPath = d + "Material\\" + m + "\\Stock.lst";
  Machine.FinishListPath = d + "Material\\Finish.lst";
  Machine.BendEquationPath = d + "Material\\Bend.eqn";

  std::string job = jobFolder;
  // Without a machine line the file names would be built from an empty
  // stem: nothing is created or read for such a machine. A stem that is not
  // a plain file name would lead out of the data folders: its files count
  // as missing.
  if (!listed) return false;
  if (!core::IsSinglePathComponent(m)) {
    Config.StartupError = "File not found: " + platform::ResolvePath(Machine.MachineFilePrefix + "mch");
    return false;
  }
  SetJobFolders(job);
  CreateExportSettings();

  if (Config.FullSystem) {
    platform::MakeFolder(d + "Material\\" + m);
    if (!platform::FileExists(Machine.StockListPath)) platform::WriteLines(Machine.StockListPath, {"******"});
    if (!ReadMachineParameters()) return false;
    ClassifyMachine();
    CreateMachineFolders();
    if (!LoadStationsAndTurrets()) return false;
  }
  ReadNestingConfig();

  // Upper-casing first makes the tests below independent of how the list writes the name.
  // RhodesMark stays 0 unless both words are found; then MK1 in the name gives 1 and its absence
  // 2.
  const std::string upper = UpperText(Machine.MachineName);
  Machine.RhodesMark = 0;
  if (Contains(upper, "QUARTZ") && Contains(upper, "RHODES")) Machine.RhodesMark = Contains(upper, "MK1") ? 1 : 2;
  Machine.BehrensMachine = (Contains(upper, "IBH") && Contains(upper, "BEHREN")) ? -1 : 0;

  SelectJobFolder(job.find(':') != std::string::npos ? std::string() : job);
  return true;
}

// The result is 0 both for a missing number and for a written 0, so callers tell them apart by
// KeywordValueMissing, which is -1 when the keyword or a number after it is missing. The search is
// case-sensitive, and an empty keyword counts as not found.
double NumberAfterKeyword(const std::string& text, const std::string& keyword) {
  Machine.KeywordValueMissing = 0;
  std::size_t at = std::string::npos;
  if (keyword == "R") {
    // In ROUND R5 the R at position 0 begins ROUND and is passed over; the R at position 6 is
    // taken, and the result is 5.
    for (std::size_t p = text.find('R'); p != std::string::npos; p = text.find('R', p + 1)) {
      if (text.compare(p, 5, "ROUND") != 0) { at = p; break; }
    }
  } else if (!keyword.empty()) {
    at = text.find(keyword);
  }
  if (at == std::string::npos) {
    Machine.KeywordValueMissing = -1;
    return 0.0;
  }
  std::size_t i = at + keyword.size();
  while (i < text.size() && text[i] == ' ') ++i;
  // Only an unbroken run of digits, brackets, signs and points is collected, so a space inside it
  // or a unit ends it: 12.5MM leaves 12.5.
  std::string collected;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if ((c >= '0' && c <= '9') || c == '(' || c == ')' || c == '*' || c == '+' || c == '-' || c == '.' || c == '/')
      collected += c;
    else
      break;
  }
  if (collected.empty()) {
    Machine.KeywordValueMissing = -1;
    return 0.0;
  }
  return LeadingNumber(collected);
}
