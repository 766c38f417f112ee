#pragma once
// The job tool list behind the Sort Tools dialogs: one row per distinct tool
// of the drawing in machining order, each with its turret position (main
// drawing only) and, for a tool on an auto-index station, the index angles
// at which the drawing uses it. ApplyToolOrder rewrites the drawing in the
// order of the rows.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/EntityRecord.h"
#include "tooling/ToolsInUse.h"
#include "workfiles/EditSession.h"

struct JobToolEntry {
  core::FixedText<1> Letter;
  core::FixedText<72> ShapeText;
  core::FixedText<64> Description;
  core::OneBased<float, 4> Sizes;
  core::StationSlot Station;
  float ToolAngle = 0;
  std::int16_t AutoIndex = 0;      // -1: on an auto-index station, not "U"
  std::int16_t IndexOrderSet = 0;  // -1: the user confirmed the order of its index angles
  std::int16_t AngleGroup = 0;     // its column of IndexAngles; travels with the entry
  std::int16_t AngleCount = 0;
};

struct JobToolRow {
  JobToolEntry Entry;
  std::string ToolKey;
  std::int16_t ToolStation = 0;
  std::int16_t Position = 0;  // index into SortStationList; 0 none; -1 the profiler row
  std::array<std::string, 4> LayText;  // "Shape", "Size", "Angle", "Station"
};

struct JobToolList {
  std::vector<JobToolRow> Rows;  // row 0 is machined first
  // IndexAngles[group][k] for k 1 to the row's AngleCount (-999: along an arc).
  std::vector<std::vector<double>> IndexAngles;
  ToolsInUseList FormToolsInUse = ToolsInUseList(121);
};

// The rows made anew from list.FormToolsInUse (built beforehand over the
// drawing). With positions, each row takes its first turret position from
// the main drawing's job station file or the free positions of its station.
void BuildJobToolList(JobToolList& list, bool positions);
// Collects the index angles of an auto-index row from records 2 to
// RecordCount of the session's drawing; any other row loses its order.
void CollectIndexAngles(JobToolList& list, int row, EditSession& s);
void CopyJobToolEntry(const JobToolEntry& source, JobToolEntry& target);
// Exchanges rows a and b; each keeps its index angles through its group.
void ExchangeJobToolRows(JobToolList& list, int a, int b);

// The texts of a tool's "Shape" and "Size" columns (sizes in mm, shown in
// inches when InchUnits is set).
std::array<std::string, 2> ToolColumnTexts(const std::string& letter, const std::string& name,
                                           const core::OneBased<float, 4>& sizes);
// The label of a turret position (empty for 0 or a position outside the list).
std::string PositionLabel(std::int16_t position);
// Marks a turret position taken (0) or free (-1); positions outside the list
// are left alone.
void SetPositionFree(std::int16_t position, std::int16_t free);
