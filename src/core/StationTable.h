#pragma once
// The station table and the turret places of the machine.

// Rebuilds StationTable, ProfilerStation, ProfilerStationName and
// SortStationList from the station and turret-place files. Does nothing
// unless FullSystem. False when a required file is missing.
bool LoadStationsAndTurrets();
