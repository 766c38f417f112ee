/*
 * Turns machine and job folder names into paths under the jobs root, fills dialog lists with
 * folder or drawing names, and switches the current job folder. The two fill functions clear the
 * list, add names in the order the platform listing gives them, note where the current name landed
 * and let ApplySelection set the index. JobFolderPath builds the path for both the drawing list
 * and SelectJobFolder. Config and Machine are shared state: SelectJobFolder changes Config and
 * writes the configuration file from it.
 */
#include "core/JobFolders.h"

#include "core/Settings.h"
#include "core/SettingsText.h"
#include "platform/Files.h"

namespace {

bool IsExcludedFolder(const std::string& name) {
  const std::string upper = UpperText(name);
  return upper == "." || upper == ".." || upper == "EXSUBS";
}

// Any select value other than 0, 1 or 2 leaves Selected as it was, which is -1 after the callers'
// Clear. Mode 2 also gives -1 when no item matched, because remembered starts at -1.
void ApplySelection(NameList& list, std::int16_t select, int remembered) {
  if (select == 0) list.Selected = -1;
  else if (select == 1) list.Selected = list.Items.empty() ? -1 : 0;
  else if (select == 2) list.Selected = remembered;
}

// The names of the files of a folder matching one or more patterns
// separated by ";", in ascending order without regard to case.
std::vector<std::string> MatchingFiles(const std::string& folder, const std::string& patterns) {
  std::vector<std::string> names;
  // Files are the outer loop and patterns the inner one, so a file matching two patterns is listed
  // once and the listing's order is kept.
  for (const std::string& name : platform::ListFiles(folder, "*")) {
    std::size_t start = 0;
    while (start <= patterns.size()) {
      std::size_t end = patterns.find(';', start);
      if (end == std::string::npos) end = patterns.size();
      const std::string one = core::Trim(patterns.substr(start, end - start));
      if (!one.empty() && platform::MatchesPattern(name, one)) {
        names.push_back(name);
        break;
      }
      // Stepping past the end stops the loop: with "*.drw;*.prg" start goes 0, 6, then 12, which
      // is beyond the size of 11.
      start = end + 1;
    }
  }
  return names;
}

// Cuts at the last dot only, so "a.b.drw" gives "a.b". Unlike core::StripExtension it trims no
// blanks.
std::string StripExtensionOf(const std::string& name) {
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

std::string JobFolderPath(std::string machineFolder, std::string folder) {
  machineFolder = core::Trim(machineFolder);
  folder = core::Trim(folder);
  // Only the first two characters of a drive text count: "A:parts" gives "A:\", and the machine
  // folder is ignored.
  if (folder.find(':') != std::string::npos) return folder.substr(0, 2) + "\\";
  return Config.JobsRoot + machineFolder + "\\" + folder + "\\";
}

void ClearSearchResult(SearchResult& result) { result = SearchResult{}; }

void FillJobFolderCombo(NameList& list, const std::string& machineFolder, const std::string& current,
                        std::int16_t withDrives, std::int16_t withCurrent, std::int16_t select) {
  list.Clear();
  int remembered = -1;
  const std::vector<std::string> folders = platform::ListFolders(Config.JobsRoot + machineFolder);
  if (folders.empty()) return;
  for (const std::string& name : folders) {
    if (IsExcludedFolder(name)) continue;
    if (SameName(name, current)) {
      // Leaving out the current folder also keeps remembered at -1, so select mode 2 then chooses
      // nothing.
      if (withCurrent == 0) continue;
      list.Items.push_back(name);
      remembered = static_cast<int>(list.Items.size()) - 1;
    } else {
      list.Items.push_back(name);
    }
  }
  // There are no drive letters on this platform: the drive entries of the
  // list are left out.
  (void)withDrives;
  ApplySelection(list, select, remembered);
}

void FillDrawingList(NameList& list, const std::string& machineFolder, const std::string& folder,
                     const std::string& current, std::int16_t select, std::int16_t kind,
                     const std::string& pattern) {
  list.Clear();
  const std::string dir = JobFolderPath(machineFolder, folder);
  std::string patterns;
  switch (kind) {
    case 1: patterns = "*.drw"; break;
    case 2: patterns = "*.prg"; break;
    case 3: patterns = "*.drw;*.prg"; break;
    default: patterns = core::Trim(pattern); break;
  }
  const bool skipDuplicates = kind == 3 || patterns.find(';') != std::string::npos;
  if (patterns.empty()) return;
  const std::vector<std::string> files = MatchingFiles(dir, patterns);
  if (files.empty()) return;
  int remembered = -1;
  for (const std::string& file : files) {
    const std::string name = StripExtensionOf(file);
    // Only the last name added is compared, so "part.drw" and "part.prg" give one "part" when they
    // follow each other in the listing.
    if (skipDuplicates && !list.Items.empty() && SameName(name, list.Items.back())) continue;
    list.Items.push_back(name);
    if (SameName(name, current)) remembered = static_cast<int>(list.Items.size()) - 1;
  }
  ApplySelection(list, select, remembered);
}

std::int16_t IsDriveReady(const std::string& drive) {
  if (drive.empty()) return 0;
  return platform::FolderExists(drive.substr(0, 2) + "\\") ? -1 : 0;
}

// A drive text is kept if the drive is ready, and a folder name if it exists for the current
// machine. Otherwise the first folder that is not excluded is taken, and the name stays empty if
// there is none.
void SelectJobFolder(const std::string& folder) {
  std::string name = core::Trim(folder);
  const std::string machineJobs = Config.JobsRoot + Machine.MachineFolder;
  if (name.find(':') != std::string::npos) {
    if (!IsDriveReady(name)) name.clear();
  } else if (!name.empty()) {
    std::string stored;
    for (const std::string& sub : platform::ListFolders(machineJobs))
      if (SameName(sub, name)) { stored = sub; break; }
    // The spelling found on disk replaces the one passed in; without a match this is empty and
    // leads to the fallback below.
    name = stored;
  }
  if (name.empty() || IsExcludedFolder(name)) {
    name.clear();
    for (const std::string& sub : platform::ListFolders(machineJobs))
      if (!IsExcludedFolder(sub)) { name = sub; break; }
  }
  // Must be set before the file is written and JobDir is built, since both read it.
  Config.JobSubDir = name;
  platform::WriteLines(Config.ProgramDir + "Strovane.cfg",
                       {Config.InstallDir, Config.DataDir, Config.JobsRoot,
                        NumberAsWritten(Config.MachineNumber), Config.JobSubDir, "******"});
  Config.JobDir = JobFolderPath(Machine.MachineFolder, Config.JobSubDir);
}
