#pragma once
// The punches picked on the canvas for Create Punch Pattern (commands 65
// line, 66 grid, 67 arc): six slots; slot 0 holds in its Record the number
// of punches picked so far, slots 1 to 5 the picks in order. Every pick
// after the first must carry the first pick's tool.

#include <array>
#include <cstdint>

#include "core/EntityRecord.h"
#include "workfiles/EditSession.h"

struct PatternPick {
  std::int32_t Record = 0;  // the punch's record number
  float X = 0.0f;           // its position (mm, 4 decimals)
  float Y = 0.0f;
  float Distance = 0.0f;    // from the first pick (4 decimals)
  float Angle = 0.0f;       // direction from the first pick, 0 to 360 (3 decimals)

  bool operator==(const PatternPick&) const = default;
};

struct PatternPickState {
  std::array<PatternPick, 6> Picks{};
  core::ToolingBlock PatternPickTool;

  void Reset() { *this = PatternPickState{}; }
};

extern PatternPickState PatternPicks;

void ClearPatternPicks();
// Copies slot `source` over slot `target` (0 to 5; others do nothing).
void CopyPatternPick(int source, int target);

// The punches of Create Punch Pattern picked on the canvas (65 to 67, the
// canvas point; the left button picks).
void PickPatternPunches(EditSession& s, int button, double x, double y);
// Registers the pick with the canvas.
void InstallInputLinks();
