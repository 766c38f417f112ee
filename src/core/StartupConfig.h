#pragma once
// The start-up configuration "Strovane.cfg", the presence of the sibling
// programs, the folders created at start-up, and the small program-folder
// files: the last drawing ("Lastfile.lst") and the nesting switch.

#include <cstdint>
#include <string>

// Reads "Strovane.cfg" from `folder` (the current directory when empty) and
// does the whole start-up configuration: directories, machine number, job
// folder, sibling programs, factory data copy, folders, manuals. False when
// the file is missing or holds fewer than five lines; start-up cannot go on.
bool ReadStartupConfig(const std::string& folder = "");

// -1 when the text holds ":" (a drive or a full path), else 0.
std::int16_t HasColon(const std::string& text);

// Lastfile.lst in the program folder.
void ClearLastFile();
void SaveLastFile(std::string jobFolder, std::string drawingName);
// kind 1 a drawing (".drw"), 2 an NC program (".prg"), 3 any extension.
std::int16_t ReadLastFile(std::string& jobFolder, std::string& drawingName, std::int16_t kind);

// Sets NestingLevel and creates the machine's nesting switch file when
// missing; needs MachineFilePrefix.
void ReadNestingConfig();

// The machine list "Machine.lst": the line of a machine number.
struct MachineListEntry {
  std::int16_t Number = 0;
  std::string Name;
  std::string FileStem;
  std::string SettingsProgram;
};
// Finds `number` in the list; false when the list has no such machine or
// cannot be read.
bool FindMachineListEntry(std::int16_t number, MachineListEntry& entry);
