#include "core/StationTable.h"

#include <string>
#include <vector>

#include "core/Settings.h"
#include "core/SettingsText.h"
#include "platform/Files.h"

bool LoadStationsAndTurrets() {
  if (!Config.FullSystem) return true;
  // Every entry is cleared: a reload leaves nothing of a station the file
  // no longer holds, 61 to 64 included.
  Stations.StationTable.fill(StationRecord{});
  Stations.ProfilerStation = 0;
  Stations.ProfilerStationName.clear();

  const std::string stationFile = Machine.MachineFilePrefix + "stn";
  if (!platform::FileExists(stationFile)) {
    Config.StartupError = "File not found: " + platform::ResolvePath(stationFile);
    return false;
  }
  const bool imperial = Machine.MachineImperial != 0;
  int read = 0;
  for (const std::string& line : platform::ReadLines(stationFile)) {
    const std::vector<std::string> items = LineItems(line, 6);
    if (items[0].empty() || items[0] == "******") break;
    const double number = LeadingNumber(items[0]);
    const int n = CutToInt16(number);
    if (n < 1 || n > 64) break;
    StationRecord& station = Stations.StationTable[n];
    ++read;
    station.StationNumber = static_cast<std::int16_t>(n);
    station.StationName = (core::Trim(items[1]) + std::string(18, ' ')).substr(0, 18);
    station.StationType = CutToInt16(LeadingNumber(items[2]));
    station.ZoneX = MachineLength(LeadingNumber(items[3]), imperial);
    station.ZoneY = MachineLength(LeadingNumber(items[4]), imperial);
    station.Capacity = CutToInt16(LeadingNumber(items[5]));
    station.Free = station.Capacity;
    if (station.Capacity > 0 && station.StationType >= 1 && station.StationType <= 9) {
      Stations.ProfilerStation = station.StationNumber;
      Stations.ProfilerStationName = core::Trim(station.StationName);
    }
  }

  // A file without a single station describes no machine: it is refused as
  // a missing one is.
  if (read == 0) {
    Config.StartupError = "No station in file: " + platform::ResolvePath(stationFile);
    return false;
  }

  Stations.SortStationList.assign(1, TurretPlace{});
  if (!Machine.PunchMachine) return true;
  const std::string turretFile = Machine.MachineFilePrefix + "trt";
  if (!platform::FileExists(turretFile)) {
    Config.StartupError = "File not found: " + platform::ResolvePath(turretFile);
    return false;
  }
  for (const std::string& line : platform::ReadLines(turretFile)) {
    const std::vector<std::string> items = LineItems(line, 5);
    if (items[0].empty() || items[0] == "******") break;
    const std::int16_t station = CutToInt16(LeadingNumber(items[2]));
    // A place naming a station outside the table has no station to belong
    // to: it is left out rather than looked up past the table.
    if (station < 0 || station > 64) continue;
    TurretPlace place;
    place.PlaceNumber = CutToInt16(LeadingNumber(items[0]));
    place.PlaceData = CutToInt16(LeadingNumber(items[1]));
    place.StationNumber = station;
    place.StationType = Stations.StationTable[station].StationType;
    place.PlaceLabel = items[3];
    place.PlaceNote = items[4];
    place.Available = -1;
    Stations.SortStationList.push_back(place);
  }
  return true;
}
