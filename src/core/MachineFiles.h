#pragma once
// The machine of the run: its Machine.lst line, the names of its files and
// folders, its units and parameter files, and its class.

#include <cstdint>
#include <string>

// Loads the machine as start-up does. False when a required file is
// missing or short (Config.StartupError says which); start-up cannot go on.
bool LoadMachine(std::int16_t machineNumber, const std::string& jobFolder);

// Clears the machine identity and the parameter-file values before a load.
void ResetMachineGlobals();

// Machine class from the type code.
void ClassifyMachine();

// The number written right after the first occurrence of the keyword
// (for "R" an occurrence beginning "ROUND" does not count); sets
// KeywordValueMissing.
double NumberAfterKeyword(const std::string& text, const std::string& keyword);
