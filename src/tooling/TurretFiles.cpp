/*
 * Reads turret and index files into records, builds the comma-joined key that names a tool, and
 * matches library tools against position lines. HeldSlot decides whether a line holds a tool, and
 * both TurretHoldsToolAt and FindToolStationsIn go through it, so the two cannot disagree. The
 * active turret comes from shared state: Material, Drawing and Machine must be set before
 * ActiveTurretLines is called. FindToolStations reads the turret file again on each call, so a
 * search over many tools should read the lines once and use FindToolStationsIn.
 */
#include "tooling/TurretFiles.h"

#include <cctype>

#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "core/ToolSizes.h"
#include "core/SettingsText.h"
#include "platform/Files.h"
#include "workfiles/SessionState.h"

namespace {

std::string SizeText(float size) { return core::FormatValue(size, -1); }

}  // namespace

std::string ListPrintNumber(std::int32_t n) { return (n < 0 ? "" : " ") + core::IntegerToText(n) + " "; }

// The letter is tested before the station type, so a "U" block gives an empty text even on an
// auto-index station.
std::string AngleTextOf(const core::ToolingBlock& tool) {
  if (tool.Letter == "U") return std::string();
  if (core::IsAutoIndexType(tool.StationType) != 0) return "idx";
  return core::FormatValue(tool.ToolAngle, -1);
}

// Keys are compared as plain text, so the order of the items and the number form are part of the
// match. Letter "B" with no name, sizes 10, 5, 0, 0, angle text "90" and station 3 gives
// "B,,10,5,0,0,90,3". The angle text goes in as passed, while letter and name are trimmed here.
std::string ToolKey(const std::string& letter, const std::string& name, const core::OneBased<float, 4>& sizes,
                    const std::string& angleText, std::int16_t station) {
  std::string key = core::Trim(letter) + "," + core::Trim(name) + ",";
  for (float s : sizes) key += SizeText(s) + ",";
  return key + angleText + "," + core::IntegerToText(station);
}

std::string ToolKey(const core::ToolingBlock& tool) {
  return ToolKey(tool.Letter.Str(), tool.Description.Str(), tool.Sizes, AngleTextOf(tool), tool.StationNumber);
}

std::string TurretLine::Key() const { return ToolKey(Letter, Name, Sizes, AngleText, Station); }

std::vector<TurretLine> ReadTurretFile(const std::string& path, int count) {
  std::vector<TurretLine> lines;
  const std::vector<std::string> text = platform::ReadLines(path);
  for (int i = 0; i < count && i < static_cast<int>(text.size()); ++i) {
    // The nine items are the position, followed by the eight items of the tool key in key order,
    // which is why Key() can rebuild the key from a line.
    const std::vector<std::string> items = LineItems(text[static_cast<std::size_t>(i)], 9);
    TurretLine line;
    line.Position = CutToInt16(LeadingNumber(items[0]));
    line.Letter = items[1];
    line.Name = items[2];
    // Sizes counts from 1 and items from 0: size 1 is items[3] and size 4 is items[6].
    for (int k = 1; k <= 4; ++k) line.Sizes[k] = static_cast<float>(LeadingNumber(items[static_cast<std::size_t>(k + 2)]));
    line.AngleText = items[7];
    line.Station = CutToInt16(LeadingNumber(items[8]));
    lines.push_back(line);
  }
  return lines;
}

std::string TurretFilePath(const std::string& prefix, std::int16_t number) {
  return prefix + core::IntegerToText(number);
}

std::vector<TurretIndexEntry> ReadTurretIndex(const std::string& prefix, bool offered) {
  std::vector<TurretIndexEntry> entries;
  for (const std::string& line : platform::ReadLines(prefix + "lkp")) {
    const std::string trimmed = core::Trim(line);
    const std::size_t comma = trimmed.find(',');
    // Any of these lines ends the index, so entries below it are not seen; WriteTurretFiles stops
    // at the same lines when it rewrites the index.
    if (trimmed.empty() || trimmed == "******" || comma == std::string::npos) break;
    // The split is at the first comma: "Steel 2mm, 5 " gives the description "Steel 2mm" and the
    // number 5.
    TurretIndexEntry entry{core::Trim(trimmed.substr(0, comma)),
                           CutToInt16(LeadingNumber(core::Trim(trimmed.substr(comma + 1))))};
    // An entry numbered 0 or below is only passed over here; reading goes on with the next line.
    if (!offered || entry.Number > 0) entries.push_back(entry);
  }
  return entries;
}

std::int16_t FindToolStations(const ToolRecord& tool, std::vector<core::StationSlot>& stations,
                              std::vector<float>& angles) {
  return FindToolStationsIn(ActiveTurretLines(), tool, stations, angles);
}

namespace {

// `text` upper-cased equals `upper` (without making a copy: a turret is
// searched once for every library record).
bool SameUpper(const std::string& text, const std::string& upper) {
  if (text.size() != upper.size()) return false;
  // Only `text` is folded, so `upper` must come in upper-cased. The cast to unsigned char is
  // needed because toupper is undefined for a negative char.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(upper[i])) return false;
  return true;
}

}  // namespace

std::vector<TurretLine> ActiveTurretLines() {
  const std::string path = TurretFilePath(Material.TurretPrefix, Drawing.ActiveTurret.Number);
  return ReadTurretFile(path, Machine.TurretStationCount);
}

namespace {

// The slot of the tool at which a position line holds it, and the angle
// it holds it at there (0 on an auto-index station); null when the line
// holds another tool, or this one at a station or an angle it has no slot
// for, or at station 0, which holds the tool nowhere whatever empty slot
// of the record would match. `letter` and `name` are the tool's, upper-cased.
const core::StationSlot* HeldSlot(const TurretLine& line, const ToolRecord& tool, const std::string& letter,
                                  const std::string& name, float& angle) {
  if (line.Station <= 0) return nullptr;
  if (!SameUpper(line.Letter, letter)) return nullptr;
  // Letter "S" is told apart by its name alone; for other letters the name is not looked at and
  // the sizes decide.
  if (letter == "S") {
    if (!SameUpper(line.Name, name)) return nullptr;
  } else if (!core::SameToolSizes(letter, line.Sizes, tool.Sizes)) {
    return nullptr;
  }
  const core::StationSlot* slot = nullptr;
  for (const core::StationSlot& s : tool.Slots)
    if (s.StationNumber == line.Station) {
      slot = &s;
      break;
    }
  if (slot == nullptr) return nullptr;
  angle = 0;
  if (core::IsAutoIndexType(slot->StationType) == 0) {
    // The text is narrowed to float because it is compared exactly with the float angles of the
    // tool: 0.1 kept as a double would not equal 0.1 stored as a float.
    const auto wanted = static_cast<float>(LeadingNumber(UpperText(line.AngleText)));
    for (float a : tool.Angles)
      if (a == wanted) {
        angle = a;
        return slot;
      }
    return nullptr;
  }
  // Reached for an auto-index station: the angle stays 0 and the line's angle text is not
  // examined.
  return slot;
}

}  // namespace

bool TurretHoldsToolAt(const std::vector<TurretLine>& turret, const ToolRecord& tool, std::int16_t station,
                       float angle) {
  const std::string letter = UpperText(tool.Letter.Trimmed());
  const std::string name = UpperText(tool.ToolName.Trimmed());
  for (const TurretLine& line : turret) {
    float held = 0;
    const core::StationSlot* slot = HeldSlot(line, tool, letter, name, held);
    // Station and angle must match on the same line. The angle is compared exactly, so pass one
    // taken from the tool's Angles, or 0 for an auto-index station.
    if (slot != nullptr && slot->StationNumber == station && held == angle) return true;
  }
  return false;
}

std::int16_t FindToolStationsIn(const std::vector<TurretLine>& turret, const ToolRecord& tool,
                                std::vector<core::StationSlot>& stations, std::vector<float>& angles) {
  const std::string letter = UpperText(tool.Letter.Trimmed());
  const std::string name = UpperText(tool.ToolName.Trimmed());
  // Both lists start with an unused entry 0, so results count from 1 and the size less one is the
  // number of matches.
  std::vector<core::StationSlot> foundStations(1);
  std::vector<float> foundAngles(1);
  for (const TurretLine& line : turret) {
    float angle = 0;
    const core::StationSlot* slot = HeldSlot(line, tool, letter, name, angle);
    if (slot == nullptr) continue;
    // Repeats are blanked, not dropped, so entry k of both lists stays with the same turret line.
    // Lines at station 5 angle 0, station 5 angle 90 and station 7 angle 0 give stations 5, 0, 7
    // and angles 0, 90, -999, and the result is 3.
    core::StationSlot entry = *slot;
    for (std::size_t k = 1; k < foundStations.size(); ++k)
      if (foundStations[k].StationNumber == slot->StationNumber) entry = core::StationSlot{};
    float angleEntry = angle;
    for (std::size_t k = 1; k < foundAngles.size(); ++k)
      if (foundAngles[k] == angle) angleEntry = -999.0f;
    foundStations.push_back(entry);
    foundAngles.push_back(angleEntry);
  }
  const auto n = static_cast<std::int16_t>(foundStations.size() - 1);
  if (n > 0) {
    stations = std::move(foundStations);
    angles = std::move(foundAngles);
  }
  return n;
}
