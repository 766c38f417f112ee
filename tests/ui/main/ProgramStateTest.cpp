/*
 * Checks that a single ResetProgramState call puts the global state of the program back to its
 * start values, and that ProgramStateNames lists the layers from lowest to highest. The first part
 * works from a table: all rows are dirtied, the reset runs once, then each row is asked whether
 * its group is clean. A new group of state needs a row here to be covered.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "canvas_core/DxfWriter.h"
#include "canvas_core/Primitives.h"
#include "canvas_core/RecordMoves.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "render/EntityDrawers.h"
#include "render/ShapePieces.h"
#include "edit/EditState.h"
#include "input/PatternPicks.h"
#include "workfiles/Colours.h"
#include "workfiles/EditSession.h"
#include "workfiles/LeadDefaults.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/SubsystemLinks.h"
#include "workfiles/Undo.h"

// One call clears every group of state of every layer: each row sets one
// group away from its start value and says how to see that it was cleared.
TEST(ProgramState, OneResetClearsEveryGroupOfEveryLayer) {
  struct Row {
    const char* Group;
    std::function<void()> Dirty;
    std::function<bool()> Clean;
  };
  // Hooks are tested for being empty, since std::function objects cannot be compared with each
  // other. Colours is compared with a fresh ColourState, so the row holds whatever the default
  // background is.
  const std::vector<Row> rows = {
      {"Config", [] { Config.ProgramDir = "/x/"; }, [] { return Config.ProgramDir.empty(); }},
      {"Tolerances", [] { Tolerances.MatchTolerance = 0.5; }, [] { return Tolerances.MatchTolerance == 0.0; }},
      {"HelperFlags", [] { HelperFlags.CancelFlag = -1; }, [] { return HelperFlags.CancelFlag == 0; }},
      {"Drawing", [] { Drawing.JobName = "J"; }, [] { return Drawing.JobName.empty(); }},
      {"Command", [] { Command.QuickButtonCode = 2; }, [] { return Command.QuickButtonCode == 0; }},
      {"EditCommand", [] { EditCommand.ReorderFirst = 7; }, [] { return EditCommand.ReorderFirst == 0; }},
      {"PatternPicks", [] { PatternPicks.Picks[2].RecordNumber = 5; }, [] { return PatternPicks.Picks[2].RecordNumber == 0; }},
      {"View", [] { View.DxfExportActive = -1; }, [] { return View.DxfExportActive == 0; }},
      {"MainSession", [] { MainSession.CommandCode = 121; }, [] { return MainSession.CommandCode == 0; }},
      {"ToolingSession links", [] { ToolingSession.Links.Beep = [] {}; },
       [] { return !ToolingSession.Links.Beep; }},
      {"Colours", [] { Colours.BackgroundColour = 77; }, [] { return Colours.BackgroundColour == ColourState{}.BackgroundColour; }},
      {"SubsystemLinks", [] { SubsystemLinks.ShapeLibraryPath = [](const core::EntityRecord&, std::int16_t, const std::string&, const std::string&) { return std::string("x"); }; },
       [] { return !SubsystemLinks.ShapeLibraryPath; }},
      {"UndoHooks", [] { UndoHooks.ShowWarning = [](const std::string&) {}; },
       [] { return !UndoHooks.ShowWarning; }},
      {"RecordMoveHooks", [] { RecordMoveHooks.BuildToolsInUse = [] {}; },
       [] { return !RecordMoveHooks.BuildToolsInUse; }},
      {"ShapePieces", [] { ShapePieces.Before = [](const core::EntityRecord&) {}; },
       [] { return !ShapePieces.Before; }},
      {"OutlineCache", [] { OutlineCache.Builds = 9; }, [] { return OutlineCache.Builds == 0; }},
  };
  // Everything is dirtied before the one reset, so a group that it skips is still dirty when its
  // row is checked.
  for (const Row& row : rows) row.Dirty();
  ResetProgramState();
  for (const Row& row : rows) EXPECT_TRUE(row.Clean()) << row.Group;

  // Lower layers are cleared first.
  const std::vector<std::string> names = ProgramStateNames();
  // Gives the position of the first name that starts with the prefix; rfind with position 0
  // matches only at the beginning. A prefix that is not found gives names.size().
  const auto at = [&names](const std::string& prefix) {
    return std::find_if(names.begin(), names.end(),
                        [&prefix](const std::string& n) { return n.rfind(prefix, 0) == 0; }) -
           names.begin();
  };
  EXPECT_LT(at("settings"), at("session state"));
  EXPECT_LT(at("session state"), at("DxfExport"));
  EXPECT_LT(at("DxfExport"), at("OutlineCache"));
  // Also proves that all four names exist. A missing one would sit at names.size(): without
  // "DxfExport", for example, the check that it comes before "OutlineCache" fails, and this last
  // line catches a missing "OutlineCache".
  EXPECT_LT(at("OutlineCache"), static_cast<long>(names.size()));
}
