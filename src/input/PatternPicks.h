#pragma once
// The punches picked for Create Punch Pattern (commands 65 to 67) and the
// tool they share. The canvas's pick procedure fills them while the canned
// cycle dialog is open (CannedCycles.h); the dialog's builders read them.
//
// Slot 0 holds in RecordNumber the number of picks accepted so far (its
// other fields stay 0). Slots 1 to 5 hold the picks by command:
//   65 line:  first punch, second punch, last punch
//   66 grid:  first punch, second and last punch in X, second and last in Y
//   67 arc:   first punch, second punch, last punch
// A pick holds the punch's record number, its position rounded to 4
// decimals and, for line and grid picks after the first, the distance
// (4 decimals) and direction (3 decimals, then in [0, 360)) from slot 1's
// position; the first pick and arc picks leave them 0. The last pick of a
// direction may be the same record as that direction's second pick.

#include <array>
#include <cstdint>

#include "core/EntityRecord.h"
#include "workfiles/EditSession.h"

struct PatternPick {
  std::int32_t RecordNumber = 0;
  float X = 0.0f;
  float Y = 0.0f;
  float Distance = 0.0f;
  float Angle = 0.0f;
  // The punch's mark flag before it was picked, given back when the dialog
  // closes.
  std::int16_t OldMark = 0;
  bool operator==(const PatternPick&) const = default;
};

struct PatternPickState {
  std::array<PatternPick, 6> Picks{};
  // A copy of the first picked punch's tool: every later pick and every
  // punch a builder takes must carry an equal tool.
  core::ToolingBlock PatternPickTool;

  // The number of picks accepted so far (slot 0).
  std::int32_t Count() const { return Picks[0].RecordNumber; }
  void Reset() { *this = PatternPickState{}; }
};

extern PatternPickState PatternPicks;

// Empties the six slots (the pick count becomes 0).
void ClearPatternPicks();
// Copies slot `source` over slot `target` (0 to 5; others do nothing).
void CopyPatternPick(int source, int target);

// The punches of Create Punch Pattern picked on the canvas (65 to 67, the
// canvas point; the left button picks).
void PickPatternPunches(EditSession& s, int button, double x, double y);
// The turn from a row's direction to a punch's direction, both in degrees,
// wrapped into [-180, 180): 359.95 against 0.05 is -0.1.
double RowAngleTurn(double a, double rowAngle);
// Whether a pick at direction a lies on the row of the slot within 0.1
// degree; whether a grid's Y row at direction a is square to its X row.
bool PickOnRow(double a, double rowAngle);
bool PickSquareToRow(double a, double rowAngle);
// Registers the pick with the canvas.
void InstallInputLinks();
