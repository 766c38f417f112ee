#include "canvas/CommandKeys.h"

#include <array>
#include <utility>

#include "canvas/CanvasHost.h"
#include "canvas/CanvasRecords.h"
#include "canvas/CommandMenus.h"
#include "canvas/EntityText.h"
#include "canvas/PendingSeams.h"
#include "canvas/RenderCalls.h"
#include "canvas/SheetTransform.h"
#include "canvas/StatusBar.h"
#include "core/EntityRecord.h"
#include "core/Settings.h"
#include "core/EndPoints.h"
#include "platform/Files.h"
#include "workfiles/SessionState.h"

using namespace core;

namespace {

constexpr std::int16_t kRelative = -1;

bool IsTransient(std::int16_t code) {
  return code == kCommandZoomWindow || code == kCommandPan || code == kCommandMeasureFirst ||
         code == kCommandMeasureSecond;
}

// Parks the running command and step for a transient view command. A view
// key pressed while a transient command runs replaces that command: the
// input command parked first stays parked, so it is the one that resumes.
void Park() {
  if (IsTransient(Command.CommandCode)) return;
  Command.SavedCommandStep = Command.CommandStep;
  Command.SavedCommandCode = Command.CommandCode;
}

// The view keeps its centre and becomes 1.5 times as wide and as high.
void ZoomOut(std::array<float, 4>& extents, std::array<PointSingle, 2>& zoomWindow) {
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
  if (Machine.Quadrant == 1) {
    extents = {nx1, ny2, nx2, ny1};
  } else {
    extents = {nx1, ny1, nx2, ny2};
  }
}

// The view keys in a dialog of the associative tooling window act on that
// window's own canvas and command state: it has zoom window, pan and
// measure commands of its own.
void HandleToolingViewKeys(std::int16_t keyCode) {
  auto park = [] {
    if (IsTransient(ITool.ToolingCommandCode)) return;
    ITool.ToolingSavedCommandStep = ITool.ToolingCommandStep;
    ITool.ToolingSavedCommandCode = ITool.ToolingCommandCode;
  };
  auto start = [](std::int16_t code, const char* prompt) {
    ITool.ToolingCommandCode = code;
    pending::DisableToolingMenus();
    pending::ShowToolingStatus(prompt, ITool.ToolingCurrentX, ITool.ToolingCurrentY);
  };
  switch (keyCode) {
    case kKeyF1:
      park();
      ITool.ToolingZoomed = 0;
      pending::RedrawToolingCanvas();
      ResumeToolingCommand();
      break;
    case kKeyF5:
      park();
      start(kCommandZoomWindow, "Zoom");
      break;
    case kKeyF6:
      park();
      ZoomOut(ITool.ToolingViewExtents, ITool.ToolingZoomWindow);
      ITool.ToolingZoomed = -1;
      pending::RedrawToolingCanvas();
      ResumeToolingCommand();
      break;
    case kKeyF7:
      park();
      start(kCommandPan, "Pan");
      break;
    case kKeyF8:
      park();
      ITool.ToolingCommandStep = 5;
      start(kCommandMeasureFirst, "Measure");
      break;
    default:
      break;
  }
}

void StartTransient(std::int16_t code, const char* prompt) {
  Command.CommandCode = code;
  DisableCommandMenus();
  ShowStatus(prompt, Command.CurrentX, Command.CurrentY, kRelative);
}

// Highlights a record of the main work file by its number.
void HighlightRecord(std::int32_t n, std::int16_t drawMode) {
  EntityRecord record;
  ClearEntity(record);
  if (ReadMainRecord(n, record)) canvasdraw::DrawEntity(CanvasWindow::Main, n, record, drawMode);
}

// The two candidate arcs of the end-point arc dialog.
void DrawCandidateArcs() {
  platform::RecordFile file;
  const std::string path = platform::ResolvePath(Config.ProgramDir + "ArcTemp.drw");
  if (!platform::FileExists(path) || !file.Open(path, kEntityRecordSize)) return;
  const std::int32_t number = Command.InputMode == 2 ? Command.PickedEntity : Drawing.RecordCount;
  std::vector<std::uint8_t> bytes;
  for (long n = 1; n <= 2; ++n) {
    if (file.Get(n, bytes)) canvasdraw::DrawEntity(CanvasWindow::Main, number, EntityFromBytes(bytes), 2);
  }
  file.Close();
}

void ResumeMeasure() {
  if (View.SnapSwitch != 0) {
    const std::pair<float, float> points[2] = {{View.RubberStartX, View.RubberStartY},
                                               {View.RubberEndX, View.RubberEndY}};
    for (int k = 0; k < 2; ++k) {
      StepPoint& step = Command.StepPoints[static_cast<std::size_t>(5 + k)];
      if (step.Set != 0) canvasdraw::ShowSnapMarker(CanvasWindow::Main, 5 + k, step.X, step.Y, false);
      step = {points[k].first, points[k].second, -1};
      canvasdraw::ShowSnapMarker(CanvasWindow::Main, 5 + k, step.X, step.Y, true);
    }
  }
  if (Host.SetRubberLine) {
    Host.SetRubberLine(View.RubberStartX, View.RubberStartY, View.RubberEndX, View.RubberEndY, true);
  }
  ShowStatus("Measure", View.RubberEndX, View.RubberEndY, kRelative);
  HostShowModeless("MeasureForm");
}

// Rows of the commands that come back with a prompt and their dialog. The
// bend line, grid and arc pattern and multi-part dialogs pass their keys on
// too, so they have rows here and come back to the front like the others.
constexpr ResumeRow kResumeRows[] = {
    {54, 54, "Transform Mirror", "TransMirrorForm"},
    {55, 55, "Transform Rotate", "TransRotateForm"},
    {56, 56, "Transform Scale", "TransScaleForm"},
    {58, 58, "Insert", "InsertForm"},
    {60, 60, "Re-Order", "ReorderForm"},
    {65, 67, "Create Punch Pattern", "CreateCycleForm"},
    {81, 83, "", "CornerForm"},
    {90, 99, "Trim", "TrimForm"},
    {105, 105, "Bend Line", "BendForm"},
    {111, 111, "Move", "CMoveForm"},
    {112, 112, "Move", "PMoveForm"},
    {121, 121, "Line Profile", "CLineForm"},
    {122, 122, "Line Profile", "PLineForm"},
    {131, 131, "Arc Profile", "PArcForm"},
    {132, 132, "Arc Profile", "EPArcForm"},
    {133, 133, "Arc Profile", "TPArcForm"},
    {151, 151, "Circle", "CircleForm"},
    {152, 152, "Single-D", "SingleDForm"},
    {153, 153, "Double-D", "DoubleDForm"},
    {154, 154, "Obround", "ObroundForm"},
    {155, 155, "Rad-Rect", "RadRectForm"},
    {156, 156, "Rectangle", "RectangleForm"},
    {175, 175, "Custom Shape", "CustShpForm"},
    {211, 211, "Punch", "CPunchForm"},
    {212, 212, "Punch", "PPunchForm"},
    {221, 221, "Line Pattern", "CLnPtnForm"},
    {222, 222, "Line Pattern", "PLnPtnForm"},
    {225, 225, "Grid Pattern", "GridPtnForm"},
    {231, 231, "Arc Pattern", "PArcPtnForm"},
    {311, 311, "Dwell", "DwellForm"},
    {312, 312, "Part Chute", "DwellForm"},
    {321, 321, "Program Stop", "StopForm"},
    {350, 350, "Reposition", "RepositionForm"},
    {355, 355, "Flip / Rotate", "FlipForm"},
    {501, 501, "Multi-Part", "AddPart"},
    {502, 502, "Multi-Part", "MultiPart"},
    {632, 632, "Select Arc", ""},
};

}  // namespace

const ResumeRow* FindResumeRow(std::int16_t code) {
  for (const ResumeRow& row : kResumeRows) {
    if (code >= row.FirstCode && code <= row.LastCode) return &row;
  }
  return nullptr;
}

void HandleViewKeys(const std::string& window, std::int16_t keyCode, std::int16_t shift) {
  if (shift != 0) return;
  if (WindowOfName(window.c_str()) == CanvasWindow::Tooling) {
    HandleToolingViewKeys(keyCode);
    return;
  }
  std::int16_t reconnect = -1;
  switch (keyCode) {
    case kKeyF1:
      Park();
      View.StepRedrawMode = 0;
      View.Zoomed = 0;
      canvasdraw::RedrawDrawing(reconnect);
      ResumeCommand();
      break;
    case kKeyF5:
      Park();
      StartTransient(kCommandZoomWindow, "Zoom");
      break;
    case kKeyF6:
      Park();
      ZoomOut(View.ViewExtents, View.ZoomWindow);
      View.Zoomed = -1;
      canvasdraw::RedrawDrawing(reconnect);
      ResumeCommand();
      break;
    case kKeyF7:
      Park();
      StartTransient(kCommandPan, "Pan");
      break;
    case kKeyF8:
      Park();
      Command.CommandStep = 5;
      StartTransient(kCommandMeasureFirst, "Measure");
      break;
    default:
      break;
  }
}

void HandleStepSnapKeys(const std::string& window, std::int16_t keyCode, std::int16_t shift) {
  if (shift != 0) return;
  if (View.StepRedrawMode == 2 || View.StepRedrawMode == 3) {
    if (keyCode == kKeyF2) View.StepRedrawMode = 2;
    if (keyCode == kKeyF3) View.StepRedrawMode = 3;
    return;
  }
  const bool tooling = WindowOfName(window.c_str()) == CanvasWindow::Tooling;
  if (keyCode == kKeyF4) {
    if (tooling) {
      ITool.ToolingSnapSwitch = ITool.ToolingSnapSwitch != 0 ? 0 : -1;
      pending::SetToolingSnap(ITool.ToolingSnapSwitch);
    } else {
      View.SnapSwitch = View.SnapSwitch != 0 ? 0 : -1;
      if (View.SnapSwitch == 0) canvasdraw::HideSnapMarkers(CanvasWindow::Main);
      SetSnap(View.SnapSwitch);
    }
  } else if (keyCode == kKeyF9) {
    if (Machine.PunchMachine != 0 && Drawing.ActiveTurret.Number >= 0) HostShowModal("TurretView");
  }
}

void SetSnap(std::int16_t on) {
  View.SnapSwitch = on;
  HostSetChecked("SnapItem", on != 0);
  if (Host.SetSnapCheck) Host.SetSnapCheck(on != 0 ? 1 : 0);
}

void ResumeCommand() {
  Command.CommandStep = Command.SavedCommandStep;
  Command.CommandCode = Command.SavedCommandCode;
  Command.SavedCommandCode = 0;
  if (Command.PickedEntity >= 2) canvasdraw::DrawEntity(CanvasWindow::Main, Command.PickedEntity, Command.PickedCopy, 2);

  const std::int16_t code = Command.CommandCode;
  const double cx = Command.CurrentX, cy = Command.CurrentY;
  if (code == 0) {
    ShowStatus("M", cx, cy, kRelative);
    std::int16_t refresh = -1;
    UpdateCommandMenus(refresh);
    return;
  }
  if (code == kCommandMeasureFirst) {
    ShowStatus("Measure", View.RubberEndX, View.RubberEndY, kRelative);
    return;
  }
  if (code == kCommandMeasureSecond) {
    ResumeMeasure();
    return;
  }
  const ResumeRow* row = FindResumeRow(code);
  if (row == nullptr) return;  // the status line keeps its text
  switch (code) {
    case 58:
      ShowStatus(row->Prompt, cx, cy, kRelative);
      if (Command.PickedEntity >= 2) HighlightRecord(Command.PickedEntity, 2);
      if (Command.TargetEntity >= 2) HighlightRecord(Command.TargetEntity, 4);
      HostShowModeless(row->Form);
      return;
    case 60:
      ShowStatus(row->Prompt, cx, cy, kRelative);
      if (Command.ReorderCurrent >= 2) HighlightRecord(Command.ReorderCurrent, 2);
      HostShowModeless(row->Form);
      return;
    case 632:
      DrawCandidateArcs();
      ShowStatus(row->Prompt, cx, cy, kRelative);
      return;
    default:
      break;
  }
  if (code >= 81 && code <= 83) {
    const int option = Command.CornerOption;
    const std::string prompt = option >= 0 && option <= 3 ? Command.CornerCommandNames[static_cast<std::size_t>(option)] : "";
    ShowStatus(prompt, 0.0, 0.0, kRelative);
    HostFocusControl("CornerForm", "CornerBox");
    return;
  }
  if (code >= 90 && code <= 99) {
    ShowStatus(row->Prompt, 0.0, 0.0, kRelative);
    HostFocusControl("TrimForm", "TrimList");
    return;
  }
  ShowStatus(row->Prompt, cx, cy, kRelative);
  HostShowModeless(row->Form);
}

void ResumeToolingCommand() {
  ITool.ToolingCommandStep = ITool.ToolingSavedCommandStep;
  ITool.ToolingCommandCode = ITool.ToolingSavedCommandCode;
  ITool.ToolingSavedCommandCode = 0;
  pending::ResumeToolingDialog(ITool.ToolingCommandCode);
}

void EndInput() {
  if (Command.PathEntity >= 2) {
    Command.CommandCode = 25;
    EntityRecord record;
    ClearEntity(record);
    if (ReadMainRecord(Command.PathEntity, record)) {
      canvasdraw::DrawEntity(CanvasWindow::Main, Command.PathEntity, record, 2);
      HostSetText("PathForm", "Cycription", EntityText(record));
    }
    HostShowModeless("PathForm");
    return;
  }
  Command.InputMode = 1;
  ClearSheetTransform();
  EntityRecord last;
  ClearEntity(last);
  double x = 0.0, y = 0.0;
  if (ReadMainRecord(Drawing.RecordCount, last)) core::GetEntityEndPoint(last, x, y, 3);
  Command.CurrentX = static_cast<float>(x);
  Command.CurrentY = static_cast<float>(y);
  Command.LastPathX = static_cast<float>(x);
  Command.LastPathY = static_cast<float>(y);
  ShowStatus("M", Command.CurrentX, Command.CurrentY, kRelative);
  std::int16_t refresh = -1;
  UpdateCommandMenus(refresh);
}
