#pragma once
// The punches picked for Create Punch Pattern (commands 65 to 67): six pick
// slots of five words each; word 0 is 0 when a slot is empty.

#include <array>
#include <cstdint>

#include "workfiles/EditSession.h"

struct PatternPickState {
  std::array<std::array<std::int32_t, 5>, 6> Picks{};

  void Reset() { *this = PatternPickState{}; }
};

extern PatternPickState PatternPicks;

void ClearPatternPicks();
// The punches of Create Punch Pattern picked on the canvas (65 to 67, the
// canvas point; the button decides).
void PickPatternPunches(EditSession& s, int button, double x, double y);
// Registers the pick with the canvas.
void InstallInputLinks();
// Copies slot `source` over slot `target` (0 to 5; others do nothing).
void CopyPatternPick(int source, int target);
