#pragma once
// Saving the job's stations and turrets from the Sort Tools dialog, and the
// five columns in which both turret views show a turret's positions.

#include <array>
#include <string>
#include <vector>

#include "tooling/JobToolList.h"
#include "tooling/TurretFiles.h"

// The rows hold positions that Save Stations (profiler row aside) or Save
// Turret (every row) can write: a position for each and no position twice.
bool StationsValid(const JobToolList& list, bool profilerExempt);

// Writes the job station file of the work drawing, and of the job when it
// has a name. False when a file could not be written.
bool WriteJobStationFiles(const JobToolList& list);

// Writes turret file Drawing.TurretSelection.Number of the full library
// from the rows (tools of the job moved to their new positions, other tools
// kept) and enters it in the full library's index; then counts the saved
// turrets again. False when a file could not be written.
bool WriteTurretFiles(const JobToolList& list);

// The rows of a turret view of turret file `path`: position (its number, or
// its label with `labels`), station name, tool, size, angle.
std::vector<std::array<std::string, 5>> TurretViewRows(const std::string& path, bool labels);

// The position of the last turret line that holds the key, 0 when none does.
std::int16_t TurretPositionOf(const std::vector<TurretLine>& lines, const std::string& key);
