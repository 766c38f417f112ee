#include "tooling/ToolingLinks.h"

#include "canvas/RecordMoves.h"
#include "tooling/ToolingCommands.h"
#include "workfiles/SubsystemLinks.h"

ToolingLinkSet ToolingLinks;
ToolingWindowState ToolingWindow;

void InstallToolingLinks() {
  RecordMoveHooks.BuildToolsInUse = [] { BuildToolsInUse(); };
  SubsystemLinks.ClearToolsInUse = [] { ClearToolsInUse(kMainDrawing, ToolsInUse); };
  SubsystemLinks.EntityToolingSymmetry = EntityToolingSymmetry;
}
