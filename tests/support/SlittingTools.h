#pragma once
// Two slitting tools for a multi-part's auto-cut, for tests and benchmarks:
// the current material's library of letter "D" holding them, a station of
// type 10 with room for both, and the library defaults 1 ("SLIT X") and
// 2 ("SLIT Y") naming them in that station.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Settings.h"
#include "core/ToolLibrary.h"
#include "platform/Files.h"

namespace testsupport {

// Installs the slitting tool of X `sizeX` (its two sizes) and that of Y
// `sizeY` in station `station`.
inline void InstallSlittingTools(std::int16_t station, const float (&sizeX)[2], const float (&sizeY)[2]) {
  std::vector<ToolRecord> tools(2);
  for (std::size_t k = 0; k < 2; ++k) {
    const float (&size)[2] = k == 0 ? sizeX : sizeY;
    tools[k].Letter = "D";
    tools[k].Sizes[1] = size[0];
    tools[k].Sizes[2] = size[1];
    tools[k].Slots[1] = {station, 10};
  }
  platform::RecordFile file;
  file.OpenOrCreate(Material.ToolLibraryPrefix + "D", kToolRecordBytes);
  for (std::size_t i = 0; i < tools.size(); ++i) file.Put(static_cast<long>(i) + 1, ToolRecordToBytes(tools[i]));
  file.Close();
  StationRecord& s = Stations.StationTable[static_cast<std::size_t>(station)];
  s.StationNumber = station;
  s.StationType = 10;
  s.Capacity = s.Free = 2;
  for (int k = 1; k <= 2; ++k) {
    LibraryDefaultRecord& d = Material.LibraryDefaults[static_cast<std::size_t>(k)];
    d.ToolNumber = static_cast<std::int16_t>(k);
    d.Letter = "D";
    d.ToolName = k == 1 ? "SLIT X" : "SLIT Y";
    d.Sizes = tools[static_cast<std::size_t>(k - 1)].Sizes;
    d.Station = {station, 10};
  }
}

}  // namespace testsupport
