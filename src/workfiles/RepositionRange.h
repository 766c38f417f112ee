#pragma once
// The accepted reposition distances at a pre-reposition position, and the
// state that the reposition dialog and the canvas click of its command
// share. Both the typed position (the dialog) and the clicked one (the
// canvas's point taker) work the range out through RepositionRangeAt, so
// they always agree.
//
//   RepositionRangeAt(x, y, header);   // absolute part mm
//   // RepositionCommand.From is the upper end, .To the lower end
//   bool ok = RepositionDistanceAccepted(d);
//
// The range stands in the open entry of the sheet scan (SheetScan), so the
// scan must stand where the Reposition goes before the range is worked out.

#include <cstdint>

#include "core/EntityRecord.h"

struct RepositionCommandState {
  // Upper (From) and lower (To) end of the accepted distance, mm.
  float From = 0.0f;
  float To = 0.0f;

  void Reset() { *this = RepositionCommandState{}; }
};

extern RepositionCommandState RepositionCommand;

// What the associative tooling window's lead pick leaves for the lead
// dialog: the profile record picked (0 none) and its picked point (1 start,
// 2 middle, 0 none); the compensation of the shape being tooled.
struct LeadPickState {
  std::int32_t ToolingLeadRecord = 0;
  std::int16_t ToolingLeadEnd = 0;
  std::int16_t ToolingShapeCompensation = 0;
  // Set while a dialog shows the punch tooling dialog to choose a pierce
  // tool.
  std::int16_t ChoosingPierceTool = 0;

  void Reset() { *this = LeadPickState{}; }
};

extern LeadPickState LeadPick;

// True when (x, y) lies in the X limits of the open reposition range and in
// the machine's Y travel (the limits themselves inside).
bool RepositionPositionInLimits(double x, double y);

// Works out both ends for a position (absolute mm) from the open range of
// the scan, the machine travel, the clamps of `header` (Params(7), (8)) and
// the sheet size, rounds them to 2 decimals and stores them in
// RepositionCommand.
void RepositionRangeAt(double x, double y, const core::EntityRecord& header);

// A distance the range accepts: To <= d <= From and d not 0.
bool RepositionDistanceAccepted(double distance);

// The range list of the sheet scan is full: no further Reposition or
// Flip / Rotate can open a range of its own.
bool RepositionRangesFull();
