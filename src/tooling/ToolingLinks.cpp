#include "tooling/ToolingLinks.h"

#include "canvas/RecordMoves.h"
#include "tooling/ToolingCommands.h"
#include "workfiles/SubsystemLinks.h"
#include "core/ProgramState.h"

ToolingLinkSet ToolingLinks;
ToolingModeState ToolingMode;

namespace {
const StateRegistration kToolingLinks("ToolingLinks", kStateLayerSubsystems, [] { ToolingLinks.Reset(); });
const StateRegistration kToolingMode("ToolingMode", kStateLayerSubsystems, [] { ToolingMode.Reset(); });
}  // namespace

void InstallToolingLinks() {
  RecordMoveHooks.BuildToolsInUse = [] { BuildToolsInUse(); };
  SubsystemLinks.ClearToolsInUse = [] { ClearToolsInUse(kMainDrawing, ToolsInUse); };
  SubsystemLinks.EntityToolingSymmetry = EntityToolingSymmetry;
}
