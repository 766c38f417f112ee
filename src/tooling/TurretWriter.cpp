/*
 * Checks and saves the positions given to the job's tools, and turns a turret file into display
 * rows. Tools are found in a turret by comparing whole keys, so a row's ToolKey must have the form
 * that TurretLine::Key builds. Neither writer checks positions itself: StationsValid has to be
 * asked first. WriteTurretFiles writes the turret before the index and works on Material and
 * Drawing.TurretSelection.
 */
#include "tooling/TurretWriter.h"

#include <set>

#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "core/SettingsText.h"
#include "core/ToolLibrary.h"
#include "platform/Files.h"
#include "tooling/ToolingFiles.h"
#include "tooling/TurretFiles.h"
#include "workfiles/SessionState.h"

bool StationsValid(const JobToolList& list, bool profilerExempt) {
  std::set<std::int16_t> taken;
  for (const JobToolRow& row : list.Rows) {
    // The exemption covers only the missing position, not the duplicate test: one profiler row at
    // position 0 passes, a second row at 0 fails.
    const bool exempt = profilerExempt && row.ToolStation == Material.DefaultProfileTool.StationNumber;
    if (!exempt && row.Position <= 0) return false;
    // Two rows without a position count as the same position as well.
    if (!taken.insert(row.Position).second) return false;
  }
  return true;
}

bool WriteJobStationFiles(const JobToolList& list) {
  std::vector<std::string> lines{Drawing.TurretSelection.Description + "," +
                                 ListPrintNumber(Drawing.TurretSelection.Number)};
  for (const JobToolRow& row : list.Rows) lines.push_back(row.ToolKey + "," + ListPrintNumber(row.Position));
  lines.push_back("******");
  bool written = ReplaceTextFile(Work.DrawMainStem + ".seq", lines);
  // The call stands before `&& written` so that the job's file is still written when the work
  // drawing's file failed.
  if (!Drawing.JobPath.empty()) written = ReplaceTextFile(Drawing.JobPath + ".seq", lines) && written;
  return written;
}

std::int16_t TurretPositionOf(const std::vector<TurretLine>& lines, const std::string& key) {
  std::int16_t position = 0;
  // No break on a match, so a later line with the same key wins.
  for (const TurretLine& line : lines)
    if (line.Key() == key) position = line.Position;
  return position;
}

bool WriteTurretFiles(const JobToolList& list) {
  const std::string& prefix = Material.FullTurretPrefix;
  const std::int16_t n = Drawing.TurretSelection.Number;
  const std::string file = TurretFilePath(prefix, n);
  const int count = Machine.TurretStationCount;
  std::vector<TurretLine> lines;
  std::vector<std::string> keys;
  // Clearing comes before placing, so a moved tool is not left in two positions. A tool going from
  // position 3 to 7 leaves the empty key at 3 and replaces whatever 7 held.
  if (platform::FileExists(file)) {
    // The job's tools leave the places they had in the old turret.
    lines = ReadTurretFile(file, count);
    for (const TurretLine& line : lines) {
      std::string key = line.Key();
      for (const JobToolRow& row : list.Rows)
        if (row.ToolKey == key) key = kEmptyToolKey;
      keys.push_back(key);
    }
  } else {
    // A turret number without a file starts from turret file 0, which supplies the position
    // numbers and any tools it holds.
    lines = ReadTurretFile(TurretFilePath(prefix, 0), count);
    for (const TurretLine& line : lines) keys.push_back(line.Key());
  }
  // ... and take their new positions.
  std::vector<std::string> text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string key = keys[i];
    for (const JobToolRow& row : list.Rows)
      if (row.Position == lines[i].Position) {
        key = row.ToolKey;
        break;
      }
    text.push_back(ListPrintNumber(lines[i].Position) + "," + key);
  }
  text.push_back("******");
  // Leaving here keeps the index from listing a turret whose file could not be written.
  if (!ReplaceTextFile(file, text)) return false;

  const std::string description = core::Trim(Drawing.TurretSelection.Description);
  const std::string upper = UpperText(description);
  std::vector<std::string> index;
  bool inserted = false;
  for (const std::string& raw : platform::ReadLines(prefix + "lkp")) {
    const std::string line = core::Trim(raw);
    const std::size_t comma = line.find(',');
    if (line.empty() || line == "******" || comma == std::string::npos) break;
    // The old entry of this number is dropped, so saving under a new description renames the
    // turret and re-sorts it instead of listing it twice.
    if (CutToInt16(LeadingNumber(core::Trim(line.substr(comma + 1)))) == n) continue;
    // Keeps the index in order of description without regard to case: "Copper" goes between
    // "Brass" and "Steel". An equal description stays ahead of the new one.
    if (!inserted && UpperText(core::Trim(line.substr(0, comma))) > upper) {
      index.push_back(description + "," + ListPrintNumber(n));
      inserted = true;
    }
    index.push_back(line);
  }
  // Nothing sorted after the new description, or the index was empty or missing, so the entry goes
  // last.
  if (!inserted) index.push_back(description + "," + ListPrintNumber(n));
  index.push_back("******");
  const bool written = ReplaceTextFile(prefix + "lkp", index);
  Material.FullTurretLayoutCount = CountToolLibraryEntries(prefix);
  return written;
}

std::vector<std::array<std::string, 5>> TurretViewRows(const std::string& path, bool labels) {
  std::vector<std::array<std::string, 5>> rows;
  for (const TurretLine& line : ReadTurretFile(path, Machine.TurretStationCount)) {
    std::array<std::string, 5> row;
    const auto p = static_cast<std::size_t>(line.Position);
    // The test for 1 or more comes first because a negative position turns into a huge value in
    // `p`. Unlisted positions get no station name and, with labels, no label.
    const bool listed = line.Position >= 1 && p < Stations.SortStationList.size();
    row[0] = labels ? (listed ? Stations.SortStationList[p].PlaceLabel : std::string())
                    : core::IntegerToText(line.Position);
    if (listed) {
      const std::int16_t station = Stations.SortStationList[p].StationNumber;
      // Guards the subscript of StationTable; a station outside 0 to 64 leaves the name blank.
      if (station >= 0 && station <= 64) row[1] = core::Trim(Stations.StationTable[static_cast<std::size_t>(station)].StationName);
    }
    const std::string& letter = line.Letter;
    // Empty positions and "U" leave the tool columns blank, but the row is still added, so row i
    // stays with line i of the file.
    if (!letter.empty() && letter != "U") {
      const auto columns = ToolColumnTexts(letter, line.Name, line.Sizes);
      if (!columns[0].empty() || !columns[1].empty()) {
        row[2] = columns[0];
        row[3] = columns[1];
        row[4] = letter == "A" ? std::string() : line.AngleText;
      }
    }
    rows.push_back(row);
  }
  return rows;
}
