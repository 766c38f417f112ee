// The commands of the associative tooling window's menus and buttons, and
// its keys. Each command tests its precondition, disables the window's
// commands and runs on ToolingSession; the input dialogs are the main
// window's classes on that session ("ITCMoveForm" ...), which end through
// EndInput(ToolingSession).

#include <string>

#include "canvas/CandidateArcs.h"
#include "canvas/CommandKeys.h"
#include "canvas_core/RecordHelpers.h"
#include "canvas/SelectArc.h"
#include "canvas/MeasureForm.h"
#include "canvas_core/StatusBar.h"
#include "core/Settings.h"
#include "core/EndPoints.h"
#include "core/EntityRecord.h"
#include "edit/PathForm.h"
#include "edit/Reorder.h"
#include "input/ArcForms.h"
#include "input/CannedCycles.h"
#include "input/InputForms.h"
#include "input/PunchForms.h"
#include "itool/ToolingFrame.h"
#include "itool/ToolingWindow.h"
#include "itool/ToolingWindowParts.h"
#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "platform/Keys.h"
#include "platform/Menu.h"
#include "tooling/SortForm.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/EditSession.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace {

constexpr int kKeyPause = 19;

EditSession& T() { return ToolingSession; }

using Opener = void (*)(EditSession&);

void Dialog(Opener open) {
  DisableToolingMenus();
  open(T());
}

void SaveCommand() {
  T().SavedCommandCode = T().CommandCode;
  T().SavedCommandStep = T().CommandStep;
}

void StatusAtCurrentPoint(const char* prompt) { ShowToolingStatus(prompt, T().CurrentX, T().CurrentY); }

// The warning of the commands on the marked entities.
void WarnNothingMarked() {
  platform::Beep();
  platform::MsgBox("No Entities Are Currently Marked\nFor Transformation !", platform::MsgOkOnly | platform::MsgWarning,
                   "Strovane");
}

bool MenuEnabled(const char* name, int index) {
  platform::Menu* item = IToolingForm().FindMenu(name, index);
  return item != nullptr && item->Enabled();
}

void ZoomOut() {
  float x1 = T().ViewExtents[0], y1 = T().ViewExtents[1];
  float x2 = T().ViewExtents[2], y2 = T().ViewExtents[3];
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  const double w = (static_cast<double>(x2) - x1) / 2, h = (static_cast<double>(y2) - y1) / 2;
  const double cx = x1 + w, cy = y1 + h;
  const float nx1 = static_cast<float>(cx - 1.5 * w), nx2 = static_cast<float>(cx + 1.5 * w);
  const float ny1 = static_cast<float>(cy - 1.5 * h), ny2 = static_cast<float>(cy + 1.5 * h);
  T().Zoomed = -1;
  T().ZoomWindow[0] = {nx1, ny1};
  T().ZoomWindow[1] = {nx2, ny2};
  if (Machine.Quadrant == 1) {
    T().ViewExtents = {nx1, ny2, nx2, ny1};
  } else {
    T().ViewExtents = {nx1, ny1, nx2, ny2};
  }
}

void StartWindowMarking(std::int16_t code, const char* prompt) {
  T().CommandCode = code;
  T().SavedCommandCode = 0;
  DisableToolingMenus();
  StatusAtCurrentPoint(prompt);
}

// Ctrl and Shift+Ctrl with a marking letter: the precondition here, the
// marking itself in the window's marking commands.
void MarkingKey(int keyCode, bool unmark) {
  switch (keyCode) {
    case 'A': case 'E': case 'T': case 'S': case 'W': break;
    default: return;
  }
  const bool can = unmark ? T().RecordCount > 1 && T().MarkedCount > 0
                          : T().RecordCount > 1 && T().MarkedCount < T().RecordCount - 1;
  if (!can) {
    platform::Beep();
    return;
  }
  if (keyCode == 'W') {
    StartWindowMarking(unmark ? kCommandUnmarkWindow : kCommandMarkWindow, unmark ? "Unmark by Window" : "Mark by Window");
    return;
  }
  const int item = keyCode == 'A' ? 1 : keyCode == 'E' ? 2 : keyCode == 'T' ? 3 : 4;
  RunToolingWindowCommand(unmark ? "UnmarkItem" : "MarkItem", item);
}

void StepKeys(int keyCode) {
  if (ITool.ComboHasFocus != 0) return;
  if (keyCode == platform::KeyInsert) RestoreNextToolingEntity();
  if (keyCode == platform::KeyDelete) StepBackLastToolingEntity();
}

}  // namespace

bool EndToolingViewCommand() {
  switch (T().CommandCode) {
    case kCommandZoomWindow:
      ShowOverlay(CanvasWindow::Tooling, "WindowRect", false);
      ResumeCommand(T());
      return true;
    case kCommandPan: ResumeCommand(T()); return true;
    case kCommandMeasureFirst:
      T().CommandStep = 0;
      HideSnapMarkers(CanvasWindow::Tooling);
      ShowOverlay(CanvasWindow::Tooling, "ElastiLine", false);
      ResumeCommand(T());
      return true;
    case kCommandMeasureSecond: UnloadMeasureForm(); return true;
    case kCommandMarkWindow:
    case kCommandUnmarkWindow:
      ShowOverlay(CanvasWindow::Tooling, "WindowRect", false);
      T().CommandCode = 0;
      T().SavedCommandCode = 0;
      StatusAtCurrentPoint("M");
      EnableToolingMenus(-1);
      return true;
    default: return false;
  }
}

void IToolWindowCommand(int) {}
void IToolWindowCommandOf(int) {}

void IToolMoveItem(int index) { Dialog(index == 1 ? Opener(ShowCMoveForm) : Opener(ShowPMoveForm)); }
void IToolPunchItem(int index) { Dialog(index == 1 ? Opener(ShowCPunchForm) : Opener(ShowPPunchForm)); }
void IToolLinePatternItem(int index) {
  Dialog(index == 1 ? Opener(ShowCLnPtnForm) : Opener(ShowPLnPtnForm));
}
void IToolGridPatternItem(int) { Dialog(ShowGridPtnForm); }
void IToolArcPatternItem(int) { Dialog(ShowPArcPtnForm); }
void IToolLineProfileItem(int index) {
  Dialog(index == 1 ? Opener(ShowCLineForm) : Opener(ShowPLineForm));
}
void IToolArcProfileItem(int index) {
  switch (index) {
    case 1: Dialog(Opener(ShowPArcForm)); break;
    case 2: Dialog(Opener(ShowEPArcForm)); break;
    case 3: Dialog(Opener(ShowTPArcForm)); break;
    default: break;
  }
}
void IToolShapeItem(int index) {
  DisableToolingMenus();
  OpenToolingShapeDialog(index);
}
void IToolMachineItem(int index) {
  if (index < 1 || index > 3) return;
  DisableToolingMenus();
  T().CommandCode = index == 1 ? kCommandProgramStop : index == 2 ? kCommandDwell : kCommandPartChute;
  if (index == 1) {
    ShowStopForm(T());
  } else {
    ShowDwellForm(T());
  }
}

void IToolDoubleHitsItem(int) {
  if (T().MarkedCount <= 0) {
    WarnNothingMarked();
    return;
  }
  RunToolingWindowCommand("DoubleHitsItem", -1);
}

void IToolMachFunctionItem(int) {
  if (T().MarkedCount <= 0) {
    WarnNothingMarked();
    return;
  }
  RunToolingWindowCommand("MachFunctionItem", -1);
}

void IToolRundoItem(int index) { UndoOrRedo(T(), static_cast<std::int16_t>(index)); }

void IToolPathItem(int) {
  T().PathEntity = 0;
  platform::RecordFile& file = WorkFileOf(T());
  for (std::int32_t n = 2; n <= T().RecordCount; ++n) {
    if (workfiles::ReadRecord(file, n).Type <= core::TypeMultiPart) {
      T().PathEntity = n;
      break;
    }
  }
  if (T().PathEntity == 0) {
    platform::Beep();
    return;
  }
  DisableToolingMenus();
  ShowPathForm(T());
}

void IToolCreatePatternItem(int index) {
  if (index < 1 || index > 3) return;
  DisableToolingMenus();
  T().CommandCode = static_cast<std::int16_t>(kCommandLinePatternFromPunches + index - 1);
  ShowCreateCycleForm(T());
}

void IToolCornerItem(int index) {
  if (T().RecordCount < 3) {
    platform::Beep();
    return;
  }
  RunToolingWindowCommand("CornerItem", index);
}

void IToolSortToolsItem(int) {
  if (T().RecordCount < 2) {
    platform::Beep();
    return;
  }
  DisableToolingMenus();
  ShowSortDialog(T());
  EnableToolingMenus(-1);
}

void IToolReorderItem(int) {
  if (T().RecordCount < 2) {
    platform::Beep();
    return;
  }
  DisableToolingMenus();
  ShowReorderForm(T());
}

void IToolRedrawItem(int index) {
  if (index == 1) {
    SaveCommand();
    T().StepRedrawMode = 0;
    T().Zoomed = 0;
    DisableToolingMenus();
    RedrawToolingDrawing();
  } else {
    if (T().RecordCount < 2) return;
    SaveCommand();
    T().CommandCode = T().StepRedrawMode = static_cast<std::int16_t>(index == 2 ? 2 : 3);
    DisableToolingMenus();
    RedrawToolingDrawing();
    T().CommandCode = 0;
    T().StepRedrawMode = 0;
  }
  StatusAtCurrentPoint("M");
  EnableToolingMenus(-1);
}

void IToolZoomItem(int index) {
  SaveCommand();
  switch (index) {
    case 1:
      T().CommandCode = kCommandZoomWindow;
      DisableToolingMenus();
      StatusAtCurrentPoint("Zoom");
      break;
    case 2:
      ZoomOut();
      RedrawToolingDrawing();
      break;
    case 3:
      T().CommandCode = kCommandPan;
      DisableToolingMenus();
      StatusAtCurrentPoint("Pan");
      break;
    default: break;
  }
}

void IToolMeasureItem(int) { IToolViewButton(3); }

void IToolViewButton(int index) {
  switch (index) {
    case 0:
      SaveCommand();
      T().StepRedrawMode = 0;
      T().Zoomed = 0;
      DisableToolingMenus();
      RedrawToolingDrawing();
      EnableToolingMenus(-1);
      break;
    case 1: IToolZoomItem(1); break;
    case 2:
      SaveCommand();
      ZoomOut();
      DisableToolingMenus();
      RedrawToolingDrawing();
      EnableToolingMenus(-1);
      break;
    case 3:
      SaveCommand();
      T().CommandStep = 5;
      T().CommandCode = kCommandMeasureFirst;
      DisableToolingMenus();
      StatusAtCurrentPoint("Measure");
      break;
    default: break;
  }
}

void IToolSnapItem(int) {
  T().SnapSwitch = static_cast<std::int16_t>(T().SnapSwitch != 0 ? 0 : -1);
  SetToolingSnap(T().SnapSwitch);
}

void StepBackLastToolingEntity() {
  if (T().RecordCount < 2) {
    platform::Beep();
    return;
  }
  SaveUndoState(T(), -1);
  // Without its checkpoint ("Disk Error !" said) the drawing stays as it is.
  if (!workfiles::LastSaveSucceeded()) return;
  platform::RecordFile& file = WorkFileOf(T());
  core::EntityRecord last = workfiles::ReadRecord(file, T().RecordCount);
  if (last.MarkFlag != 0) {
    last.MarkFlag = 0;
    workfiles::WriteRecord(file, T().RecordCount, last);
    --T().MarkedCount;
  }
  SessionDrawEntity(T(), T().RecordCount, last, 0);
  --T().RecordCount;
  double x = 0, y = 0;
  if (T().RecordCount >= 2) core::GetEntityEndPoint(workfiles::ReadRecord(file, T().RecordCount), x, y, 3);
  T().CurrentX = T().LastPathX = static_cast<float>(x);
  T().CurrentY = T().LastPathY = static_cast<float>(y);
  StatusAtCurrentPoint("M");
  HostRefreshCanvas(CanvasWindow::Tooling);
  EndChange(T());
}

void RestoreNextToolingEntity() {
  if (T().RecordCount >= T().StoredRecordCount) {
    platform::Beep();
    return;
  }
  SaveUndoState(T(), -1);
  // Without its checkpoint ("Disk Error !" said) the drawing stays as it is.
  if (!workfiles::LastSaveSucceeded()) return;
  ++T().RecordCount;
  const core::EntityRecord next = workfiles::ReadRecord(WorkFileOf(T()), T().RecordCount);
  SessionDrawEntity(T(), T().RecordCount, next, 1);
  double x = 0, y = 0;
  core::GetEntityEndPoint(next, x, y, 3);
  T().CurrentX = T().LastPathX = static_cast<float>(x);
  T().CurrentY = T().LastPathY = static_cast<float>(y);
  StatusAtCurrentPoint("M");
  HostRefreshCanvas(CanvasWindow::Tooling);
  EndChange(T());
}

void ToolingKeyDown(int& keyCode, int shift) {
  // Ctrl+A in the description box selects its text, as in any text box.
  if (shift == platform::CtrlMask && keyCode == 'A' && ITool.ComboHasFocus != 0) return;
  if (shift == platform::CtrlMask) {
    if (keyCode == 'U' || keyCode == 'R') {
      const int which = keyCode == 'U' ? 1 : 2;
      if (MenuEnabled("RundoItem", which)) {
        UndoOrRedo(T(), static_cast<std::int16_t>(which));
      } else {
        platform::Beep();
      }
      keyCode = 0;
      return;
    }
    MarkingKey(keyCode, false);
    return;
  }
  if (shift == (platform::CtrlMask | platform::ShiftMask)) {
    MarkingKey(keyCode, true);
    return;
  }
  if (shift != 0) return;
  switch (keyCode) {
    case kKeyPause:
      if (T().ApplyFlag != 0) {
        T().CancelRequested = -1;
        keyCode = 0;
      }
      if (MainSession.ApplyFlag != 0) {
        MainSession.CancelRequested = -1;
        keyCode = 0;
        PressIToolCancel();
      }
      return;
    case platform::KeyEscape:
      if (EndToolingViewCommand()) keyCode = 0;
      return;
    case platform::KeyInsert:
    case platform::KeyDelete:
      if (ITool.ComboHasFocus == 0) {
        StepKeys(keyCode);
        keyCode = 0;
      }
      return;
    default: break;
  }
  const auto key = static_cast<std::int16_t>(keyCode);
  if (key < kKeyF1 || key > kKeyF9) return;
  // The view keys act on this window's canvas whether its menus are
  // enabled or not (a dialog of the window running, the arc choice); a
  // step redraw only switches its kind.
  if (T().StepRedrawMode == 2 || T().StepRedrawMode == 3) {
    HandleStepSnapKeys(T(), key, 0);
  } else if (key == kKeyF1 || (key >= kKeyF5 && key <= kKeyF8)) {
    HandleViewKeys(T(), key, 0);
  } else {
    HandleStepSnapKeys(T(), key, 0);
  }
  keyCode = 0;
}

void ToolingKeyPress(int& keyAscii) {
  const bool escape = keyAscii == 27;
  HelperFlags.CancelFlag = static_cast<std::int16_t>(escape ? -1 : 0);
  if (ITool.ComboHasFocus != 0) {
    // Enter hands the focus to the canvas; every other key is the list's.
    if (keyAscii == 13) {
      keyAscii = 0;
      if (auto* draw = IToolingForm().Get<platform::Canvas>("Draw")) draw->SetFocus();
    }
    return;
  }
  const std::int16_t code = T().CommandCode;
  if (code == kCommandReorder || (code >= kCommandLinePatternFromPunches && code <= kCommandArcPatternFromPunches))
    return;
  if (code == kCommandSelectArc) {
    if (escape) {
      DiscardCandidateArcs(T());
      keyAscii = 0;
    }
    return;
  }
  if (T().StepRedrawMode == 2 || T().StepRedrawMode == 3) {
    T().StepRedrawGo = -1;
    MainSession.StepRedrawGo = -1;
    if (escape) {
      T().CommandCode = 0;
      T().StepRedrawMode = 0;
      MainSession.StepRedrawMode = 0;
      ShowToolingStatus("Step Redraw ", 0, 0);
      HostSetPointers(CanvasWindow::Tooling, Pointer::Hourglass, Pointer::Hourglass);
    }
    keyAscii = 0;
    return;
  }
  // Esc with the window idle is the Cancel button's; other keys are
  // consumed.
  if (!escape) keyAscii = 0;
}
