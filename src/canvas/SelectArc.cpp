// The choice between the two candidate arcs of the end-point arc dialog
// (command 632): they wait in the window's scratch file of candidate arcs
// (canvas/CandidateArcs.h); a left click on one makes it the new or the
// edited arc profile, a right click discards both.
#include "canvas/SelectArc.h"

#include <vector>

#include "canvas/CandidateArcs.h"
#include "canvas/CommandKeys.h"
#include "canvas_core/RecordHelpers.h"
#include "canvas_core/StatusBar.h"
#include "core/EndPoints.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "render/SheetFurniture.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/Undo.h"

using core::EntityRecord;

namespace {

constexpr std::int16_t kRelative = -1;
constexpr double kFar = 99999.0;

}  // namespace

// The click lies in the arc's box with its tooling, edges included; the
// corners are put in order first, so that a box stored with its corners the
// other way round still holds the click.
bool CandidateArcHolds(const EntityRecord& arc, double x, double y) {
  return PointInWindow(arc.ToolExtents[1].X, arc.ToolExtents[1].Y, arc.ToolExtents[2].X, arc.ToolExtents[2].Y, x,
                       y);
}

namespace {

bool Holds(const EntityRecord& arc, double x, double y) { return CandidateArcHolds(arc, x, y); }

void CurrentPointFromLastRecord(EditSession& s) {
  EntityRecord last;
  core::ClearEntity(last);
  double x = 0.0, y = 0.0;
  if (ReadWindowRecord(s.Window, s.RecordCount, last)) core::GetEntityEndPoint(last, x, y, 3);
  s.CurrentX = s.LastPathX = static_cast<float>(x);
  s.CurrentY = s.LastPathY = static_cast<float>(y);
}

void EndSelection(EditSession& s) {
  std::int16_t refresh = -1;
  SessionUpdateMenus(s, refresh);
  DropCandidateArcs(s);
}

void ShowLimitsAtTheEnd(EditSession& s) {
  ScanSheetTo(s.RecordCount);
  DrawLimits(SheetScan.RepositionOffset, 1);
  DrawClamps(-999, SheetScan.RepositionOffset, -1);
}


void Take(EditSession& s, double x, double y) {
  EntityRecord arcs[2];
  if (!ReadCandidateArcs(s, arcs)) return;
  const bool in[2] = {Holds(arcs[0], x, y), Holds(arcs[1], x, y)};
  if (!in[0] && !in[1]) {
    if (s.Links.Beep) s.Links.Beep();
    return;  // the command keeps waiting, the file stays
  }
  int chosen = in[0] ? 0 : 1;
  const bool both = in[0] && in[1];
  if (both) {
    double best = kFar;
    for (int k = 0; k < 2; ++k) {
      for (int p = 1; p <= 6; ++p) {
        double d = 0.0, angle = 0.0;
        core::XYToPolar(x - arcs[k].Points[p].X, y - arcs[k].Points[p].Y, d, angle);
        if (d < best) {
          best = d;
          chosen = k;
        }
      }
    }
  }
  SessionDrawEntity(s, s.RecordCount, arcs[1 - chosen], 0);
  SaveUndoState(s, -1);
  const EntityRecord& arc = arcs[chosen];
  // Without its undo step, or on a full disk, the arc is not taken
  // ("Disk Error !" said): the choice ends as a right click ends it, with
  // the drawing as it was.
  bool taken = workfiles::LastSaveSucceeded();
  if (taken && s.InputMode == 2) {
    taken = WriteWindowRecord(s.Window, s.PickedEntity, arc);
    if (taken) {
      Drawing.DrawingSaved = 0;
      SessionDrawEntity(s, s.PickedEntity, arc, 1);
    }
  } else if (taken) {
    taken = AppendSessionRecord(s, arc);
    if (taken) {
      s.LastCompensation = core::ConvertArcSide(arc.CompSide, arc.Params[11]);
      SessionDrawEntity(s, s.RecordCount, arc, 1);
    }
  }
  if (!taken) {
    // The arc could not be written after its checkpoint: nothing was, and
    // the checkpoint goes again.
    if (workfiles::LastSaveSucceeded()) {
      DiscardUndoState(s);
      workfiles::ReportDiskError();
    }
    DiscardCandidateArcs(s);
    return;
  }
  s.CommandCode = 0;
  s.SavedCommandCode = 0;
  if (both) {
    s.EditingExisting = 0;
    s.PickedEntity = 0;
    ClearSheetTransform();
    EndInput(s);
    SaveRestoreCopy();
    DropCandidateArcs(s);
    return;
  }
  if (s.InputMode == 2) ShowLimitsAtTheEnd(s);
  s.InputMode = 1;
  s.EditingExisting = 0;
  s.PickedEntity = 0;
  ClearSheetTransform();
  CurrentPointFromLastRecord(s);
  ShowStatus(s, "M", s.CurrentX, s.CurrentY, kRelative);
  SaveRestoreCopy();
  EndSelection(s);
}

}  // namespace

void DiscardCandidateArcs(EditSession& s) {
  EntityRecord arcs[2];
  ReadCandidateArcs(s, arcs);
  for (const EntityRecord& arc : arcs) SessionDrawEntity(s, s.RecordCount, arc, 0);
  if (s.InputMode == 2) {
    // The dialog erased the edited arc when it drew the candidates.
    EntityRecord edited;
    if (ReadWindowRecord(s.Window, s.PickedEntity, edited)) SessionDrawEntity(s, s.PickedEntity, edited, 1);
  }
  s.CommandCode = 0;
  s.SavedCommandCode = 0;
  if (s.InputMode == 2) ShowLimitsAtTheEnd(s);
  s.EditingExisting = 0;
  s.PickedEntity = 0;
  ClearSheetTransform();
  s.InputMode = 1;
  CurrentPointFromLastRecord(s);
  ShowStatus(s, "M", s.CurrentX, s.CurrentY, kRelative);
  EndSelection(s);
}

void SelectArc(EditSession& s, int button, double x, double y) {
  if (button == 1) {
    Take(s, x, y);
  } else if (button == 2) {
    DiscardCandidateArcs(s);
  }
}
