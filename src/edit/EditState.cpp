#include "edit/EditState.h"

#include "edit/CanvasPicks.h"
#include "edit/Corners.h"
#include "edit/EditCommands.h"
#include "edit/Snapping.h"

#include "canvas/CommandKeys.h"
#include "canvas_core/StatusBar.h"
#include "core/ProgramState.h"
#include "files/DrawingSave.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/EditSession.h"
#include "workfiles/Undo.h"

EditCommandState EditCommand;

namespace {

const StateRegistration kEditCommand("EditCommand", kStateLayerSubsystems, [] { EditCommand.Reset(); });

constexpr std::int16_t kRelative = -1;

void ShowDialog(EditSession& s, const CommandRow& row) {
  if (s.Links.ShowModeless && row.Form[0] != 0) s.Links.ShowModeless(row.Form);
}

// Insert: the picked entity and the insert place are highlighted again.
void ResumeInsert(EditSession& s, const CommandRow& row) {
  ShowStatus(s, row.ResumePrompt, s.CurrentX, s.CurrentY, kRelative);
  if (s.PickedEntity >= 2) HighlightRecord(s, s.PickedEntity, 2);
  if (s.TargetEntity >= 2) HighlightRecord(s, s.TargetEntity, 4);
  ShowDialog(s, row);
}

// Re-Order: the entity picked last is highlighted again.
void ResumeReorder(EditSession& s, const CommandRow& row) {
  ShowStatus(s, row.ResumePrompt, s.CurrentX, s.CurrentY, kRelative);
  if (EditCommand.ReorderCurrent >= 2) HighlightRecord(s, EditCommand.ReorderCurrent, 2);
  ShowDialog(s, row);
}

// Corners: the prompt is the name of the corner option.
void ResumeCorner(EditSession& s, const CommandRow&) {
  ShowStatus(s, CornerPrompt(), 0.0, 0.0, kRelative);
  if (s.Links.FocusControl) s.Links.FocusControl("CornerForm", "CornerBox");
}

}  // namespace

void InstallEditLinks() {
  SetCommandResume(kCommandInsert, kCommandInsert, ResumeInsert);
  SetCommandResume(kCommandReorder, kCommandReorder, ResumeReorder);
  SetCommandResume(kCommandChamfer, kCommandLoop, ResumeCorner);
  InstallEditCanvasHandlers();
  // The restore copy that follows every change of the main drawing (an Ok,
  // an undo or redo) marks its snap files changed: they are brought up to
  // date, or built, aside on a thread of their own, so a change does not
  // wait for a rebuild of the whole drawing, and a snap before that is done
  // reads the records near its click.
  UndoHooks.BuildSnapFiles = [] { MarkSnapFilesChanged(1, 3); };
  // An undo or redo made in place holds the build aside of the drawing it
  // changes while it works, and lets it go on after, made or not.
  UndoHooks.HoldSnapBuild = [] { return HoldSnapFilesBuildAside(); };
  UndoHooks.RestartSnapBuild = [] { RestartSnapFilesBuildAside(); };
  // So does a load: the loaded drawing's snap files are built aside, not
  // before the window shows it.
  DrawingFileHooks.BuildSnapFiles = [] { MarkSnapFilesStale(1, 3); };
  // A load stops the build aside of the drawing it replaces, and starts it
  // again when it fails.
  DrawingFileHooks.StopSnapBuild = [] { return StopSnapFilesBuildAside(); };
  DrawingFileHooks.RestartSnapBuild = [] { RestartSnapFilesBuildAside(); };
}
