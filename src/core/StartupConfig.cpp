/*
 * Fills the shared Config from small text files and from which program files exist on the disk.
 * ReadStartupConfig has to run first: it sets ProgramDir, on which the names of the other files
 * read here are built, and FullSystem, which ReadNestingConfig tests. ReadNestingConfig and
 * ReadLastFile also use paths held in Machine, so those must be set before either is called. In
 * the list files a line of six asterisks stands for the end, and writing that line alone is how a
 * list is emptied.
 */
#include "core/StartupConfig.h"

#include <vector>

#include "core/ExternalPrograms.h"
#include "core/Helpers.h"
#include "core/JobFolders.h"
#include "core/Settings.h"
#include "core/SettingsText.h"
#include "platform/Files.h"

namespace {

// On this platform a folder written with "/" at its end ends just as well
// as one ending in "\".
std::string FolderWithEnd(std::string text) {
  text = core::Trim(text);
  // The empty test comes first because back() on an empty string is undefined.
  if (!text.empty() && text.back() == '/') return text;
  return WithBackslash(text);
}

// The name is joined on directly, so ProgramDir must already end in a separator; FolderWithEnd
// sees to that.
std::string ProgramFile(const char* name) { return Config.ProgramDir + name; }

}  // namespace

std::int16_t HasColon(const std::string& text) {
  return text.find(':') != std::string::npos ? -1 : 0;
}

bool ReadStartupConfig(const std::string& folder) {
  const std::string path = folder.empty() ? std::string("Strovane.cfg")
                                          : platform::JoinPath(folder, "Strovane.cfg");
  const std::vector<std::string> lines = platform::ReadLines(path);
  // Tested before the first assignment, so a missing or short file leaves Config as it was.
  if (lines.size() < 5) return false;

  Config.InstallDir = FolderWithEnd(lines[0]);
  Config.DataDir = FolderWithEnd(lines[1]);
  Config.JobsRoot = FolderWithEnd(lines[2]);
  const double number = LeadingNumber(core::Trim(lines[3]));
  Config.MachineNumber = RoundToInt16(number);
  // A machine number below 1 becomes 1, as does a line that begins with no number, since that
  // reads as 0.
  if (Config.MachineNumber <= 0) Config.MachineNumber = 1;
  Config.JobSubDir = core::Trim(lines[4]);
  // The job folder is kept as a relative name; one holding a drive or a full path is dropped, not
  // cut down.
  if (HasColon(Config.JobSubDir)) Config.JobSubDir.clear();
  // Must stand before the program tests below, because ProgramFile reads ProgramDir.
  Config.ProgramDir = Config.InstallDir;

  // Starts as present and is cleared when either program is missing; ReverseAvailable then needs a
  // third program on top of both.
  Config.FullSystem = -1;
  if (!platform::FileExists(ProgramFile("Strovdrw.exe"))) Config.FullSystem = 0;
  if (!platform::FileExists(ProgramFile("Strovprg.exe"))) Config.FullSystem = 0;
  Config.ReverseAvailable =
      (Config.FullSystem && platform::FileExists(ProgramFile("Strovrvs.exe"))) ? -1 : 0;

  // The factory machine data is copied once into Data\Default.
  const std::string dataFolder = Config.DataDir + "Data\\";
  const std::string defaultFolder = Config.DataDir + "Data\\Default";
  // The folder's existence is the mark that the copy was made, so later starts leave the factory
  // data in Default alone even when the files in Data have changed.
  if (!platform::FolderExists(defaultFolder)) {
    platform::MakeFolder(defaultFolder);
    for (const std::string& name : platform::ListFiles(dataFolder, "*"))
      platform::ReplaceFileWithCopy(dataFolder + name, defaultFolder + "\\" + name);
  }

  if (Config.FullSystem) {
    platform::MakeFolder(Config.DataDir + "Blocks");
    platform::MakeFolder(Config.DataDir + "Material");
    if (Config.ReverseAvailable) platform::MakeFolder(Config.DataDir + "RevSubs");
    platform::MakeFolder(Config.InstallDir + "Undo");
  }
  Config.RestorePrefix = Config.InstallDir + "Undo\\Restore.";
  ReadManualsConfig();
  return true;
}

// Kept on the disk after the call, as SaveLastFile keeps the list: the
// load dialog that clears it does not wait for the disk.
void ClearLastFile() { platform::WriteLinesLater(ProgramFile("Lastfile.lst"), {"******"}); }

// An unusable name returns without writing, so the previous entry stays in the list. A folder with
// a colon is refused because the list holds names that ReadLastFile looks up below the machine
// folder.
void SaveLastFile(std::string jobFolder, std::string drawingName) {
  jobFolder = core::Trim(jobFolder);
  drawingName = core::Trim(drawingName);
  if (jobFolder.empty() || HasColon(jobFolder) || drawingName.empty()) return;
  // Kept on the disk after the call: the load or save that names it does
  // not wait for the disk, and a read of the list reads it as written.
  platform::WriteLinesLater(ProgramFile("Lastfile.lst"), {jobFolder, drawingName, "******"});
}

// Both output names are set as soon as the list holds an entry, even if the drawing then proves
// missing; with an empty list they keep the caller's values. Each failure also clears the list, so
// the next call ends at the asterisks. With name "Plate" and kind 2 the file tested is "Plate.prg"
// in the job's folder, while a kind other than 1 or 2 accepts a file "Plate" with whatever
// extension.
std::int16_t ReadLastFile(std::string& jobFolder, std::string& drawingName, std::int16_t kind) {
  const std::string extension = kind == 1 ? "drw" : kind == 2 ? "prg" : "*";
  const std::string path = ProgramFile("Lastfile.lst");
  const std::vector<std::string> lines = platform::ReadLines(path);
  const std::string first = lines.empty() ? std::string() : core::Trim(lines[0]);
  bool found = false;
  if (!first.empty() && first != "******") {
    platform::TextReader reader;
    std::string folder, name;
    if (reader.Open(path)) {
      reader.ReadItem(folder);
      reader.ReadItem(name);
    }
    folder = core::Trim(folder);
    name = core::Trim(name);
    jobFolder = folder;
    drawingName = name;
    // Names that are not plain names count as a missing drawing.
    if (core::IsSinglePathComponent(folder) && core::IsSinglePathComponent(name)) {
      const std::string dir = JobFolderPath(Machine.MachineFolder, folder);
      if (extension == "*")
        found = !platform::ListFiles(dir, name + ".*").empty();
      else
        found = platform::FileExists(dir + name + "." + extension);
    }
  }
  if (!found) ClearLastFile();
  return found ? -1 : 0;
}

// The level climbs and may then fall back: 0 without Nesting.cfg, 1 with it, 2 when the nesting
// program, the full system and the file named in its first line are all there. At level 2 the
// machine's switch file has the last word, and an answer of "No" in any letter case lowers it to
// 1.
void ReadNestingConfig() {
  Config.NestingLevel = 0;
  const std::string nestingCfg = ProgramFile("Nesting.cfg");
  if (platform::FileExists(nestingCfg)) {
    Config.NestingLevel = 1;
    if (platform::FileExists(ProgramFile("Strovnst.exe")) && Config.FullSystem) {
      const std::vector<std::string> lines = platform::ReadLines(nestingCfg);
      const std::string line = lines.empty() ? std::string() : core::Trim(lines[0]);
      if (line != "******" && !line.empty() && platform::FileExists(line)) Config.NestingLevel = 2;
    }
  }
  if (Config.NestingLevel == 2) {
    const std::string switchFile = Machine.MachineFilePrefix + "nst";
    if (platform::FileSize(switchFile) > 0) {
      const std::vector<std::string> lines = platform::ReadLines(switchFile);
      if (!lines.empty() && UpperText(core::TextAfterColon(lines[0])) == "NO") Config.NestingLevel = 1;
    } else {
      // A new switch file says "No", so nesting stays at level 1 until the answer in the file is
      // changed. This run takes the same level without reading the file back.
      platform::WriteLines(switchFile,
                           {"Nesting ? (Yes / No)" + std::string(25, ' ') + ": No", "******"});
      Config.NestingLevel = 1;
    }
  }
  if (Config.NestingLevel == 2) platform::MakeFolder(Config.InstallDir + "Nesting");
}

bool FindMachineListEntry(std::int16_t number, MachineListEntry& entry) {
  // Reset first, so a caller never sees an earlier machine's data after a false return.
  entry = MachineListEntry{};
  platform::TextReader reader;
  if (!reader.Open(ProgramFile("Machine.lst"))) return false;
  std::string line;
  while (reader.ReadLine(line)) {
    // Five comma-separated items; a text item may stand in double quotes.
    platform::TextReader items;
    items.OpenText(line);
    std::string item[5];
    for (auto& it : item) items.ReadItem(it);
    const std::string first = core::Trim(item[0]);
    if (first.empty() || first == "******") break;
    const double value = LeadingNumber(first);
    // A number below 1 ends the search just as the asterisks do, so entries after such a line are
    // not found. Of two lines with the same number the first wins.
    if (value < 1) break;
    if (CutToInt16(value) == number) {
      entry.Number = number;
      entry.Name = core::Trim(item[1]);
      entry.FileStem = core::Trim(item[2]);
      entry.SettingsProgram = core::Trim(item[3]);
      return true;
    }
  }
  return false;
}
