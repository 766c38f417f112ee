#pragma once
// The punches picked for Create Punch Pattern (commands 65 to 67): six pick
// slots of five words each; word 0 is 0 when a slot is empty.

#include <array>
#include <cstdint>

struct PatternPickState {
  std::array<std::array<std::int32_t, 5>, 6> Picks{};

  void Reset() { *this = PatternPickState{}; }
};

extern PatternPickState PatternPicks;

void ClearPatternPicks();
// Copies slot `source` over slot `target` (0 to 5; others do nothing).
void CopyPatternPick(int source, int target);
