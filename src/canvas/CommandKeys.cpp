/*
 * Lets a view key interrupt a running command and brings that command back afterwards.
 * HandleViewKeys parks the code and step in the session; F1 and F6 redraw and resume at once,
 * while F5, F7 and F8 start a transient command and leave the parked pair for a later
 * ResumeCommand. ResumeCommand restores the pair and takes the first way back that fits: the
 * window's own link, a measure prompt, a resumption registered through SetCommandResume, or the
 * row of the command table. EndInput instead finishes a command, going back to the path dialog or
 * to the idle prompt.
 */
#include "canvas/CommandKeys.h"

#include "canvas/CandidateArcs.h"

#include <array>
#include <utility>
#include <vector>

#include "workfiles/EditSession.h"
#include "workfiles/CanvasRecords.h"
#include "canvas/CommandMenus.h"
#include "canvas_core/EntityText.h"
#include "render/SheetFurniture.h"
#include "workfiles/SheetTransform.h"
#include "canvas_core/StatusBar.h"
#include "core/EntityRecord.h"
#include "core/Settings.h"
#include "core/EndPoints.h"
#include "platform/Files.h"
#include "workfiles/SessionState.h"
#include "core/ProgramState.h"

using namespace core;

namespace {

constexpr std::int16_t kRelative = -1;

// Parks the running command and step for a transient view command. A view
// key pressed while a transient command runs replaces that command: the
// input command parked first stays parked, so it is the one that resumes.
void Park(EditSession& s) {
  if (IsTransientCommand(s.CommandCode)) return;
  s.SavedCommandStep = s.CommandStep;
  s.SavedCommandCode = s.CommandCode;
}

// The view keeps its centre and becomes 1.5 times as wide and as high.
void ZoomOut(std::array<float, 4>& extents, std::array<PointSingle, 2>& zoomWindow) {
  // The extents may hold either end first, so each pair is sorted before it is halved. An x range
  // of 0 to 100 gives half width 50 and centre 50, hence -25 to 125.
  float x1 = extents[0], y1 = extents[1];
  float x2 = extents[2], y2 = extents[3];
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  const double hx = (static_cast<double>(x2) - x1) / 2.0;
  const double hy = (static_cast<double>(y2) - y1) / 2.0;
  const double cx = x1 + hx, cy = y1 + hy;
  const float nx1 = static_cast<float>(cx - 1.5 * hx), nx2 = static_cast<float>(cx + 1.5 * hx);
  const float ny1 = static_cast<float>(cy - 1.5 * hy), ny2 = static_cast<float>(cy + 1.5 * hy);
  zoomWindow[0] = {nx1, ny1};
  zoomWindow[1] = {nx2, ny2};
  // Quadrant 1 stores the y pair with the high value first; zoomWindow above takes the low corner
  // first in either case.
  if (Machine.Quadrant == 1) {
    extents = {nx1, ny2, nx2, ny1};
  } else {
    extents = {nx1, ny1, nx2, ny2};
  }
}

void StartTransient(EditSession& s, std::int16_t code, const char* prompt) {
  s.CommandCode = code;
  SessionDisableMenus(s);
  ShowStatus(s, prompt, s.CurrentX, s.CurrentY, kRelative);
}

// The two candidate arcs of the end-point arc dialog.
void DrawCandidateArcs(EditSession& s) {
  EntityRecord arcs[2];
  if (!ReadCandidateArcs(s, arcs)) return;
  // The arcs are drawn under the number of the picked record in input mode 2, otherwise under that
  // of the last record.
  const std::int32_t number = s.InputMode == 2 ? s.PickedEntity : s.RecordCount;
  for (const EntityRecord& arc : arcs) SessionDrawEntity(s, number, arc, 2);
}

void ResumeMeasure(EditSession& s) {
  if (s.SnapSwitch != 0) {
    const std::pair<float, float> points[2] = {{View.RubberStartX, View.RubberStartY},
                                               {View.RubberEndX, View.RubberEndY}};
    for (int k = 0; k < 2; ++k) {
      StepPoint& step = s.StepPoints[static_cast<std::size_t>(5 + k)];
      // The old marker is switched off at its old place, so this must come before the step point
      // is overwritten.
      if (step.Set != 0) ShowSnapMarker(s.Window, 5 + k, step.X, step.Y, 0);
      step = {points[k].first, points[k].second, -1};
      ShowSnapMarker(s.Window, 5 + k, step.X, step.Y, -1);
    }
  }
  if (s.Links.SetRubberLine) {
    s.Links.SetRubberLine(View.RubberStartX, View.RubberStartY, View.RubberEndX, View.RubberEndY, true);
  }
  ShowStatus(s, "Measure", View.RubberEndX, View.RubberEndY, kRelative);
  if (s.Links.ShowModeless) s.Links.ShowModeless("MeasureForm");
}

void ShowForm(EditSession& s, const char* form) {
  if (s.Links.ShowModeless && form[0] != 0) s.Links.ShowModeless(form);
}

// The commands that come back their own way, as their subsystems register.
struct OwnResume {
  std::int16_t FirstCode;
  std::int16_t LastCode;
  CommandResume Resume;
};

// A function-local static exists from the first call on, so registrations made during static
// initialization of other units find a constructed list.
std::vector<OwnResume>& OwnResumes() {
  static std::vector<OwnResume> resumes;
  return resumes;
}

const StateRegistration kOwnResumes("command resumptions", kStateLayerCanvas, [] { OwnResumes().clear(); });

void FocusControl(EditSession& s, const char* form, const char* control) {
  if (s.Links.FocusControl) s.Links.FocusControl(form, control);
}

}  // namespace

void HighlightRecord(EditSession& s, std::int32_t n, std::int16_t drawMode) {
  EntityRecord record;
  ClearEntity(record);
  if (ReadWindowRecord(s.Window, n, record)) SessionDrawEntity(s, n, record, drawMode);
}

// Only an identical code range is replaced. Ranges that merely overlap are both kept, and
// ResumeCommand then uses the one registered first.
void SetCommandResume(std::int16_t firstCode, std::int16_t lastCode, CommandResume resume) {
  for (OwnResume& own : OwnResumes()) {
    if (own.FirstCode == firstCode && own.LastCode == lastCode) {
      own.Resume = resume;
      return;
    }
  }
  OwnResumes().push_back({firstCode, lastCode, resume});
}

void HandleViewKeys(EditSession& s, std::int16_t keyCode, std::int16_t shift) {
  // Any modifier makes the key something else: only the plain function keys act here.
  if (shift != 0) return;
  switch (keyCode) {
    case kKeyF1:
      Park(s);
      s.StepRedrawMode = 0;
      s.Zoomed = 0;
      SessionRedraw(s, -1);
      ResumeCommand(s);
      break;
    case kKeyF5:
      Park(s);
      StartTransient(s, kCommandZoomWindow, "Zoom");
      break;
    case kKeyF6:
      Park(s);
      ZoomOut(s.ViewExtents, s.ZoomWindow);
      s.Zoomed = -1;
      SessionRedraw(s, -1);
      ResumeCommand(s);
      break;
    case kKeyF7:
      Park(s);
      StartTransient(s, kCommandPan, "Pan");
      break;
    case kKeyF8:
      Park(s);
      // Set after Park, which saves the interrupted command's own step; set earlier, 5 would be
      // parked and later restored in its place.
      s.CommandStep = 5;
      StartTransient(s, kCommandMeasureFirst, "Measure");
      break;
    default:
      break;
  }
}

void HandleViewKeys(const std::string& window, std::int16_t keyCode, std::int16_t shift) {
  HandleViewKeys(SessionOfName(window), keyCode, shift);
}

void HandleStepSnapKeys(EditSession& s, std::int16_t keyCode, std::int16_t shift) {
  if (shift != 0) return;
  // During a step redraw F2 and F3 switch between modes 2 and 3, and every other key is swallowed,
  // F4 and F9 included.
  if (s.StepRedrawMode == 2 || s.StepRedrawMode == 3) {
    if (keyCode == kKeyF2) s.StepRedrawMode = 2;
    if (keyCode == kKeyF3) s.StepRedrawMode = 3;
    return;
  }
  if (keyCode == kKeyF4) {
    const std::int16_t on = s.SnapSwitch != 0 ? 0 : -1;
    // Markers on the canvas are hidden only when snap goes off; on is stored as -1, off as 0.
    if (on == 0) HideSnapMarkers(s.Window);
    SetSnap(s, on);
  } else if (keyCode == kKeyF9) {
    if (Machine.PunchMachine != 0 && Drawing.ActiveTurret.Number >= 0) HostShowModal("TurretView");
  }
}

void HandleStepSnapKeys(const std::string& window, std::int16_t keyCode, std::int16_t shift) {
  HandleStepSnapKeys(SessionOfName(window), keyCode, shift);
}

void ResumeCommand(EditSession& s) {
  s.CommandStep = s.SavedCommandStep;
  s.CommandCode = s.SavedCommandCode;
  // Clears only the parked code, so a second call without a new Park in between ends in the idle
  // branch for code 0.
  s.SavedCommandCode = 0;
  // A window whose dialogs come back their own way says so through its link.
  if (s.Links.ResumeDialog) {
    s.Links.ResumeDialog(s.CommandCode);
    return;
  }
  // The highlight is drawn from the copy in the session, not read again from the work file.
  if (s.PickedEntity >= 2) SessionDrawEntity(s, s.PickedEntity, s.PickedCopy, 2);

  const std::int16_t code = s.CommandCode;
  const double cx = s.CurrentX, cy = s.CurrentY;
  if (code == 0) {
    ShowStatus(s, "M", cx, cy, kRelative);
    std::int16_t refresh = -1;
    SessionUpdateMenus(s, refresh);
    return;
  }
  if (code == kCommandMeasureFirst) {
    ShowStatus(s, "Measure", View.RubberEndX, View.RubberEndY, kRelative);
    return;
  }
  if (code == kCommandMeasureSecond) {
    ResumeMeasure(s);
    return;
  }
  const CommandRow* row = FindCommand(code);
  // A command that does not come back with a prompt leaves the status line.
  if (row == nullptr || row->ResumePrompt == nullptr) return;
  // Reached only for codes whose row has a resume prompt, so registering a resumption for a code
  // without one has no effect. An entry with a null function is passed over and the search goes
  // on.
  for (const OwnResume& own : OwnResumes()) {
    if (code >= own.FirstCode && code <= own.LastCode && own.Resume != nullptr) {
      own.Resume(s, *row);
      return;
    }
  }
  if (code == kCommandSelectArc) {
    DrawCandidateArcs(s);
    ShowStatus(s, row->ResumePrompt, cx, cy, kRelative);
    return;
  }
  if (code >= kCommandTrimToSheet && code <= kCommandTrimLast) {
    // The trim commands come back with zero coordinates and the focus in their list, and no form
    // is shown for them here.
    ShowStatus(s, row->ResumePrompt, 0.0, 0.0, kRelative);
    FocusControl(s, "TrimForm", "TrimList");
    return;
  }
  ShowStatus(s, row->ResumePrompt, cx, cy, kRelative);
  ShowForm(s, row->Form);
}

void ResumeCommand() { ResumeCommand(MainSession); }

void EndInput(EditSession& s) {
  // Input that was begun from a path returns to the path dialog: the path record is highlighted
  // and its text refreshed, while input mode, sheet transform and current point stay as they are.
  if (s.PathEntity >= 2) {
    s.CommandCode = kCommandPath;
    EntityRecord record;
    ClearEntity(record);
    if (ReadWindowRecord(s.Window, s.PathEntity, record)) {
      SessionDrawEntity(s, s.PathEntity, record, 2);
      if (s.Links.SetText) s.Links.SetText("PathForm", "Cycription", EntityText(record));
    }
    ShowForm(s, "PathForm");
    return;
  }
  s.InputMode = 1;
  ClearSheetTransform();
  EntityRecord last;
  ClearEntity(last);
  // The current point and the last path point move to the end point of the last record. If that
  // record cannot be read, both become 0, 0.
  double x = 0.0, y = 0.0;
  if (ReadWindowRecord(s.Window, s.RecordCount, last)) core::GetEntityEndPoint(last, x, y, 3);
  s.CurrentX = static_cast<float>(x);
  s.CurrentY = static_cast<float>(y);
  s.LastPathX = static_cast<float>(x);
  s.LastPathY = static_cast<float>(y);
  ShowStatus(s, "M", s.CurrentX, s.CurrentY, kRelative);
  std::int16_t refresh = -1;
  SessionUpdateMenus(s, refresh);
}

void EndInput() { EndInput(MainSession); }
