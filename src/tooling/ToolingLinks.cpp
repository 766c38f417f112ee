/*
 * Fills the hooks through which the record, subsystem and input code reaches the tooling dialogs
 * and the tools-in-use lists. InstallToolingLinks assigns them all and has to run before a caller
 * relies on one. The dialog hooks reduce a result to a bool that is true for Accepted alone. The
 * mode tag is shared with the associative window and marks it as active until it closes.
 */
#include "tooling/ToolingLinks.h"

#include "canvas_core/RecordMoves.h"
#include "canvas/Unbuilt.h"
#include "input/InputLinks.h"
#include "platform/Application.h"
#include "tooling/ToolingForms.h"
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
  InputLinks.ShowProfileTooling = [](EditSession& s, ProfileKind kind) {
    return (kind == ProfileKind::Arc ? ShowArcTol(s) : ShowLineTol(s)) == ToolingResult::Accepted;
  };
  InputLinks.ShowPunchTooling = [](EditSession& s) { return ShowPtnTol(s) == ToolingResult::Accepted; };
  InputLinks.ShowShapeTooling = [](EditSession& s, const std::string& form) {
    return ShowToolingForm(s, form) == ToolingResult::Accepted;
  };
  InputLinks.ToolInAssociativeWindow = [](EditSession&, const std::string& tag) {
    // Set before the window opens, because the wait below goes on while the tag is filled or the
    // window is open.
    ToolingMode.ModeTag = tag;
    if (!ToolingLinks.ShowITooling) {
      ReachUnbuilt("ITooling");
      ToolingMode.ModeTag.clear();
      return;
    }
    ToolingLinks.ShowITooling();
    // The window's closing clears the tag and its open flag and wakes the loop.
    platform::WaitInNestedLoop([] { return !ToolingMode.ModeTag.empty() || ToolingSession.WindowOpen != 0; });
  };
  InputLinks.RebuildToolsInUse = [] {
    BuildToolsInUse(kMainDrawing, MainSession.RecordCount, ToolsInUse, 0, true);
    // The tooling drawing has its own records and its own list, so both are rebuilt together.
    BuildToolsInUse(kToolingDrawing, ToolingSession.RecordCount, ToolingToolsInUse, 0, false);
  };
}
