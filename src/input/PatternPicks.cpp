#include "input/PatternPicks.h"

#include "canvas/CanvasMouse.h"
#include "core/ProgramState.h"
#include "workfiles/CommandCodes.h"

PatternPickState PatternPicks;

namespace {
const StateRegistration kPatternPicks("PatternPicks", kStateLayerSubsystems, [] { PatternPicks.Reset(); });
}  // namespace

void ClearPatternPicks() {
  for (auto& slot : PatternPicks.Picks) slot.fill(0);
}

void CopyPatternPick(int source, int target) {
  if (source < 0 || source > 5 || target < 0 || target > 5) return;
  PatternPicks.Picks[static_cast<std::size_t>(target)] = PatternPicks.Picks[static_cast<std::size_t>(source)];
}

void InstallInputLinks() {
  SetCanvasHandlers(kCommandLinePatternFromPunches, kCommandArcPatternFromPunches,
                    {[](EditSession& s, const CanvasMouseEvent& e) { PickPatternPunches(s, e.Button, e.X, e.Y); },
                     nullptr, nullptr});
}
