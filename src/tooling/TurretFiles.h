#pragma once
// The turret index ("<prefix>lkp"), the turret files ("<prefix><n>") and the
// job station file ("<drawing>.seq"), and the tool key that names a tool in
// them: letter, name, four sizes, angle text and tool station joined by
// commas, numbers in their shortest form without blanks. Whole numbers that
// stand as items of their own are written in list-print form (" 5 ",
// "-1 "); readers trim items, so both forms read the same.
//
// FindToolStations tells a tooling dialog in which stations, and at which
// angles, the active turret holds a library tool.

#include <cstdint>
#include <string>
#include <vector>

#include "core/EntityRecord.h"
#include "core/ToolLibrary.h"

// The key of an empty turret position.
inline constexpr const char* kEmptyToolKey = ",,0,0,0,0,,0";

// " 5 " for 5, "-1 " for -1.
std::string ListPrintNumber(std::int32_t n);

// "" for "U", "idx" on an auto-index station, else the tool angle.
std::string AngleTextOf(const core::ToolingBlock& tool);
// The eight-item key of a tool.
std::string ToolKey(const std::string& letter, const std::string& name, const core::OneBased<float, 4>& sizes,
                    const std::string& angleText, std::int16_t station);
std::string ToolKey(const core::ToolingBlock& tool);

// One position line of a turret file.
struct TurretLine {
  std::int16_t Position = 0;
  std::string Letter;     // trimmed
  std::string Name;       // trimmed
  core::OneBased<float, 4> Sizes;
  std::string AngleText;  // trimmed
  std::int16_t Station = 0;
  std::string Key() const;
};
// The first `count` position lines of a turret file (fewer when it is
// shorter, none when it is missing).
std::vector<TurretLine> ReadTurretFile(const std::string& path, int count);
// The turret file of a number under a prefix.
std::string TurretFilePath(const std::string& prefix, std::int16_t number);

// One entry of a turret index.
struct TurretIndexEntry {
  std::string Description;
  std::int16_t Number = 0;
};
// The entries as the index is read: up to an empty line, "******", a line
// without a comma or the end; with `offered` only those numbered above 0.
std::vector<TurretIndexEntry> ReadTurretIndex(const std::string& prefix, bool offered = true);

// The stations (and angles) at which the active turret holds the tool:
// entries 1 to n of both lists, in turret order; a repeated station reads
// as station 0 type 0, a repeated angle as -999; a line at station 0 holds
// the tool nowhere and is passed over. Lists are left as passed when
// nothing matches.
std::int16_t FindToolStations(const ToolRecord& tool, std::vector<core::StationSlot>& stations,
                              std::vector<float>& angles);
// Whether the position lines hold the tool at `station` at the tool angle
// `angle` (a fixed station; 0 for an auto-index one): a line at station 0
// holds it nowhere.
bool TurretHoldsToolAt(const std::vector<TurretLine>& turret, const ToolRecord& tool, std::int16_t station,
                       float angle);
// The position lines of the active turret, read once for many look-ups.
std::vector<TurretLine> ActiveTurretLines();
// FindToolStations over position lines read before.
std::int16_t FindToolStationsIn(const std::vector<TurretLine>& turret, const ToolRecord& tool,
                                std::vector<core::StationSlot>& stations, std::vector<float>& angles);
