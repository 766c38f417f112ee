/*
 * Turns the tools a job uses into text rows with turret positions, and gathers for a row the
 * distinct index angles its tool is used at. BuildJobToolList starts the list afresh, matches
 * tools to the saved station file, takes places out of the shared Stations.SortStationList and
 * formats the columns. CollectIndexAngles works on a built list, one row per call, and reaches its
 * angle list through the entry's AngleGroup, not the row number. That lets ExchangeJobToolRows
 * reorder rows without moving the angle lists.
 */
#include "tooling/JobToolList.h"

#include <cmath>

#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "core/SettingsText.h"
#include "core/ToolSizes.h"
#include "platform/Files.h"
#include "tooling/ToolAngles.h"
#include "tooling/ToolingFiles.h"
#include "tooling/TurretFiles.h"
#include "workfiles/SessionState.h"

namespace {

std::string Size(float v) { return core::FormatValue(v, -1); }

// One line of the job station file after its first line.
struct StationFileLine {
  std::string Letter, Name, AngleText;
  core::OneBased<float, 4> Sizes;
  std::int16_t Station = 0;
  std::int16_t Position = 0;
};

// A record is nine items in a row: letter, name, four sizes, angle text, station, position. A file
// that cannot be opened gives an empty list, so callers fall back to free positions.
std::vector<StationFileLine> ReadJobStationFile(const std::string& path) {
  std::vector<StationFileLine> lines;
  platform::TextReader reader;
  if (!reader.Open(path)) return lines;
  std::string skipped;
  reader.ReadLine(skipped);
  std::string first;
  while (reader.ReadItem(first)) {
    first = core::Trim(first);
    // A blank letter or the row of asterisks ends the list; whatever follows is not read.
    if (first.empty() || first == "******") break;
    StationFileLine line;
    line.Letter = first;
    std::vector<std::string> items(8);
    for (std::string& item : items) {
      reader.ReadItem(item);
      item = core::Trim(item);
    }
    line.Name = items[0];
    for (int k = 1; k <= 4; ++k) line.Sizes[k] = static_cast<float>(LeadingNumber(items[static_cast<std::size_t>(k)]));
    line.AngleText = items[5];
    line.Station = CutToInt16(LeadingNumber(items[6]));
    line.Position = CutToInt16(LeadingNumber(items[7]));
    lines.push_back(line);
  }
  return lines;
}

// Index 0 is not a place, so a position of 0 or -1 is refused before the list is indexed.
bool FreePositionOf(std::int16_t position, std::int16_t station) {
  if (position < 1 || position >= static_cast<int>(Stations.SortStationList.size())) return false;
  const TurretPlace& place = Stations.SortStationList[static_cast<std::size_t>(position)];
  return place.StationNumber == station && place.Available != 0;
}

// Prefers the place a matching saved line names, if it is still free, then the lowest free place
// of the tool's station, then 0 for none. With a station at places 3 and 7 and no saved lines, the
// first tool gets 3, the second 7 and a third 0.
std::int16_t FirstPosition(const JobToolRow& row, const std::string& angleText,
                           const std::vector<StationFileLine>& saved) {
  const JobToolEntry& e = row.Entry;
  for (const StationFileLine& line : saved) {
    if (line.Letter != e.Letter.Trimmed() || line.Name != e.Description.Trimmed() || line.AngleText != angleText ||
        line.Station != e.Station.StationNumber || !core::SameToolSizes(line.Letter, line.Sizes, e.Sizes))
      continue;
    if (FreePositionOf(line.Position, e.Station.StationNumber)) return line.Position;
  }
  // With an empty place list this is -1 and the loop below does not run.
  const int last = std::min<int>(Machine.TurretStationCount, static_cast<int>(Stations.SortStationList.size()) - 1);
  for (int i = 1; i <= last; ++i)
    if (FreePositionOf(static_cast<std::int16_t>(i), e.Station.StationNumber)) return static_cast<std::int16_t>(i);
  return 0;
}

// The index angle is left out on purpose of the comparison: uses of one tool at different index
// angles must all match, since those angles are what CollectIndexAngles gathers.
bool Matches(const core::ToolingBlock& b, const JobToolEntry& e) {
  return b.Tooled != 0 && b.Letter == e.Letter && b.Description.Trimmed() == e.Description.Trimmed() &&
         core::SameToolSizes(b.Letter.Trimmed(), b.Sizes, e.Sizes) && b.StationNumber == e.Station.StationNumber && b.StationType == e.Station.StationType &&
         b.ToolAngle == e.ToolAngle;
}

}  // namespace

std::string PositionLabel(std::int16_t position) {
  if (position < 1 || position >= static_cast<int>(Stations.SortStationList.size())) return std::string();
  return Stations.SortStationList[static_cast<std::size_t>(position)].PlaceLabel;
}

void SetPositionFree(std::int16_t position, std::int16_t free) {
  if (position < 1 || position >= static_cast<int>(Stations.SortStationList.size())) return;
  Stations.SortStationList[static_cast<std::size_t>(position)].Available = free;
}

std::array<std::string, 2> ToolColumnTexts(const std::string& letterText, const std::string& nameText,
                                           const core::OneBased<float, 4>& mm) {
  core::OneBased<float, 4> s = mm;
  // Only the local copy is converted, so the caller's sizes stay in millimetres; 12.7 becomes 0.5.
  if (Machine.InchUnits != 0)
    for (float& v : s) v = static_cast<float>(core::RoundTo(static_cast<double>(v) / 25.4, 3));
  const std::string letter = core::Trim(letterText), name = core::Trim(nameText);
  if (letter == "U") return {"Associated", name};
  if (letter == "S") return {"Special   ", name};
  if (letter == "A" || letter == "B" || letter == "J") return {name, Size(s[1])};
  if (letter == "C") return {name, Size(s[1]) + "r" + Size(s[4])};
  // The length test matters: find would also accept an empty letter, at position 0, or a run such
  // as "FG".
  if (letter.size() == 1 && std::string("DFGHIL").find(letter) != std::string::npos)
    return {name, Size(s[1]) + "x" + Size(s[2])};
  if (letter == "E") return {name, Size(s[1]) + "x" + Size(s[2]) + "r" + Size(s[4])};
  if (letter == "K") return {name, Size(s[1]) + "x" + Size(s[2]) + "w" + core::FormatValue(std::abs(s[3]), -1)};
  if (letter == "M") return {name, Size(s[1]) + "w" + Size(s[3]) + "r" + Size(s[4])};
  return {"", ""};
}

void BuildJobToolList(JobToolList& list, bool positions) {
  list.Rows.clear();
  list.IndexAngles.clear();
  const std::vector<StationFileLine> saved =
      positions ? ReadJobStationFile(Work.DrawMainStem + ".seq") : std::vector<StationFileLine>{};
  // Entry 0 is kept apart: it only tells whether the profile head is in use, and is looked at
  // after the loop.
  for (std::size_t i = 1; i < list.FormToolsInUse.size(); ++i) {
    const ToolInUseEntry& t = list.FormToolsInUse[i];
    // The first unused entry ends the list, so entries behind a gap are not taken.
    if (t.Letter == " " || (t.Station == 0 && t.LibraryRecord == 0)) break;
    JobToolRow row;
    JobToolEntry& e = row.Entry;
    e.Letter = t.Letter.Str();
    e.ShapeText = t.ShapeText;
    e.Description = t.Name.Trimmed();
    e.Sizes = t.Sizes;
    e.Station = {t.Station, t.StationType};
    e.ToolAngle = t.ToolAngle;
    // Taken before the row is pushed, this is the index that the row and its angle list, pushed
    // together below, are about to get.
    e.AngleGroup = static_cast<std::int16_t>(list.Rows.size());
    core::ToolingBlock tool;
    tool.Letter = e.Letter.Str();
    tool.StationType = t.StationType;
    tool.ToolAngle = t.ToolAngle;
    const std::string angleText = AngleTextOf(tool);
    if (angleText == "idx") e.AutoIndex = -1;
    if (positions) {
      row.Position = FirstPosition(row, angleText, saved);
      // The place must be marked taken before the next tool is looked at, or two tools of one
      // station would be given the same one. Places taken earlier are not released here.
      SetPositionFree(row.Position, 0);
    }
    row.ToolKey = ToolKey(e.Letter.Str(), e.Description.Str(), e.Sizes, angleText, t.Station);
    row.ToolStation = t.Station;
    const auto columns = ToolColumnTexts(e.Letter.Str(), e.Description.Str(), e.Sizes);
    row.LayText = {columns[0], columns[1], angleText, PositionLabel(row.Position)};
    list.Rows.push_back(row);
    list.IndexAngles.emplace_back(1, 0.0);
  }
  if (list.FormToolsInUse[0].Letter == "P" && Machine.ProfilerPresent != 0) {
    const core::ToolingBlock& p = Material.DefaultProfileTool;
    JobToolRow row;
    JobToolEntry& e = row.Entry;
    e.Letter = p.Letter.Str();
    e.Description = p.Description.Trimmed();
    e.Sizes = p.Sizes;
    e.Station = {p.StationNumber, p.StationType};
    e.ToolAngle = p.ToolAngle;
    e.AngleGroup = static_cast<std::int16_t>(list.Rows.size());
    row.ToolKey = p.Letter.Trimmed() + "," + p.Description.Trimmed() + ",0,0,0,0,0," +
                  core::IntegerToText(p.StationNumber);
    row.ToolStation = p.StationNumber;
    // The profile head holds no turret place; -1 is out of range for PositionLabel and
    // SetPositionFree, which both ignore it.
    row.Position = -1;
    row.LayText = {"Profiler  ", p.Description.Trimmed(), "", ""};
    list.Rows.push_back(row);
    list.IndexAngles.emplace_back(1, 0.0);
  }
}

void CollectIndexAngles(JobToolList& list, int rowNumber, EditSession& s) {
  if (rowNumber < 0 || rowNumber >= static_cast<int>(list.Rows.size())) return;
  JobToolEntry& e = list.Rows[static_cast<std::size_t>(rowNumber)].Entry;
  if (e.AutoIndex == 0) {
    e.IndexOrderSet = 0;
    e.AngleCount = 0;
    return;
  }
  std::vector<double>& angles = list.IndexAngles[static_cast<std::size_t>(e.AngleGroup)];
  // Slot 0 is a filler, so real angles start at 1 and a true angle of 0 is still stored. Uses at
  // 0, 90 and 0 leave 0, 0, 90 and a count of 2.
  angles.assign(1, 0.0);
  auto add = [&angles](double v) {
    for (std::size_t k = 1; k < angles.size(); ++k)
      if (angles[k] == v) return;
    angles.push_back(v);
  };
  for (const core::EntityRecord& r : ReadSessionRecords(s, s.RecordCount)) {
    const bool first = Matches(r.Tool, e);
    switch (r.Type) {
      case core::TypeArcProfile:
      case core::TypeArcPattern:
        // Records with the flag set add -999 instead of their own angle, so together they make one
        // entry.
        if (first) add(r.IntParams[2] != 0 ? -999.0 : r.Tool.IndexAngle);
        break;
      case core::TypeRectangle:
        if (first) {
          // Without a pierce tool and with the parameter at 0, the tool also needs the angle a
          // quarter turn on: 30 adds 30 and the reduced form of 120.
          add(r.Tool.IndexAngle);
          if (r.IntParams[1] == 0 && r.Pierce.Tooled == 0)
            add(ReducedIndexAngle(r.Tool.Letter, r.Tool.IndexAngle + 90.0, IndexSymmetry::Listed));
        }
        // Checked even when the main tool belongs to another row, as the second tool block can use
        // this row's tool by itself.
        if (Matches(r.Pierce, e)) add(r.Pierce.IndexAngle);
        break;
      default:
        if (first) add(r.Tool.IndexAngle);
        break;
    }
  }
  e.AngleCount = static_cast<std::int16_t>(angles.size() - 1);
}

void CopyJobToolEntry(const JobToolEntry& source, JobToolEntry& target) { target = source; }

// Both row numbers must be valid; they are not checked. AngleGroup travels inside the entry, so
// each tool keeps its own angles.
void ExchangeJobToolRows(JobToolList& list, int a, int b) {
  JobToolRow& ra = list.Rows[static_cast<std::size_t>(a)];
  JobToolRow& rb = list.Rows[static_cast<std::size_t>(b)];
  JobToolEntry temp;
  CopyJobToolEntry(ra.Entry, temp);
  CopyJobToolEntry(rb.Entry, ra.Entry);
  CopyJobToolEntry(temp, rb.Entry);
  std::swap(ra.ToolKey, rb.ToolKey);
  std::swap(ra.ToolStation, rb.ToolStation);
  std::swap(ra.Position, rb.Position);
  std::swap(ra.LayText, rb.LayText);
}
