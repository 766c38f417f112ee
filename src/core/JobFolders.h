#pragma once
// Job folders under the jobs root, the job-folder and drawing lists of the
// load, save and part dialogs, and the choice of the current job folder.

#include <cstdint>
#include <string>
#include <vector>

// The items of a list or combo box as a dialog fills it: the dialog copies
// them into its control. Selected is the index from 0, or -1 for none.
struct NameList {
  std::vector<std::string> Items;
  int Selected = -1;
  void Clear() { Items.clear(); Selected = -1; }
};

// The result record of the drawing search.
struct SearchResult {
  std::int16_t Chosen = 0;
  std::string MachineFolder;
  std::string JobFolder;
  std::string DrawingName;
};

// JobsRoot & machineFolder & "\" & folder & "\", or the root of a drive
// ("A:\") when the folder holds ":".
std::string JobFolderPath(std::string machineFolder, std::string folder);
void ClearSearchResult(SearchResult& result);
// Select mode: 0 nothing, 1 the first item, 2 the item matching `current`.
void FillJobFolderCombo(NameList& list, const std::string& machineFolder, const std::string& current,
                        std::int16_t withDrives, std::int16_t withCurrent, std::int16_t select);
// kind 1 "*.drw", 2 "*.prg", 3 "*.drw;*.prg", any other value `pattern`.
void FillDrawingList(NameList& list, const std::string& machineFolder, const std::string& folder,
                     const std::string& current, std::int16_t select, std::int16_t kind,
                     const std::string& pattern);
// Makes `folder` the current job folder (or the first usable one), rewrites
// "Strovane.cfg" in the program folder and sets JobDir.
void SelectJobFolder(const std::string& folder);
// -1 when the drive (or folder root) named by the text can be read now.
std::int16_t IsDriveReady(const std::string& drive);
