#include "input/PatternPicks.h"

#include "core/ProgramState.h"

PatternPickState PatternPicks;

namespace {
const StateRegistration kPatternPicks("PatternPicks", kStateLayerSubsystems, [] { PatternPicks.Reset(); });
}  // namespace

void ClearPatternPicks() { PatternPicks.Picks.fill(PatternPick{}); }

void CopyPatternPick(int source, int target) {
  if (source < 0 || source > 5 || target < 0 || target > 5) return;
  PatternPicks.Picks[static_cast<std::size_t>(target)] = PatternPicks.Picks[static_cast<std::size_t>(source)];
}
