#include "workfiles/SessionState.h"

#include "core/LeadGeometry.h"
#include "core/ProgramState.h"
#include "workfiles/Colours.h"
#include "workfiles/LeadDefaults.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/SubsystemLinks.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

WorkFileState Work;
DrawingState Drawing;
CommandState Command;
ViewState View;

void ClearSessionState() {
  Work.Reset();
  Drawing.Reset();
  Command.Reset();
  View.Reset();
  MainSession.Reset();
  ToolingSession.Reset();
}

namespace {

// The core's lead boxes read the DXF export flag, which lives here.
[[maybe_unused]] const bool kDxfFlagLinked = (core::DxfExportFlagLink = [] { return View.DxfExportActive; }, true);

// The state of the work files' layer. The sessions lose their window links
// too: a window fills them again when it is built.
const StateRegistration kRegistrations[] = {
    {"work files (the four open record files)", kStateLayerWorkFiles,
     [] {
       WorkFiles.Main.Close();
       WorkFiles.Part.Close();
       WorkFiles.Shape.Close();
       WorkFiles.ITool.Close();
     }},
    {"session state (Work, Drawing, Command, View)", kStateLayerWorkFiles, ClearSessionState},
    {"editing sessions' links", kStateLayerWorkFiles,
     [] {
       MainSession.Links = WindowLinks{};
       ToolingSession.Links = WindowLinks{};
     }},
    {"Colours", kStateLayerWorkFiles, [] { Colours.Reset(); }},
    {"Leads", kStateLayerWorkFiles, [] { Leads.Reset(); }},
    {"SheetScan", kStateLayerWorkFiles, [] { SheetScan.Reset(); }},
    {"SubsystemLinks", kStateLayerWorkFiles, [] { SubsystemLinks.Reset(); }},
    {"UndoHooks", kStateLayerWorkFiles, [] { UndoHooks = UndoHookSet{}; }},
};

}  // namespace
