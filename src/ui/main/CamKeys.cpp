// The keys of the main window: its KeyDown and KeyPress see every key first
// (key preview). Each modifier set has its table of keys.

#include "workfiles/EditSession.h"
#include "workfiles/CanvasRecords.h"
#include "canvas/CandidateArcs.h"
#include "canvas/CommandKeys.h"
#include "canvas/SelectArc.h"
#include "canvas/CommandMenus.h"
#include "canvas/MeasureForm.h"
#include "render/DrawEntity.h"
#include "render/SheetFurniture.h"
#include "canvas_core/StatusBar.h"
#include "canvas/StepBack.h"
#include "core/Settings.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Keys.h"
#include "platform/Menu.h"
#include "ui/main/Cam.h"
#include "edit/EditCommands.h"
#include "workfiles/QuickPanels.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace {

constexpr int kKeyPause = 19;

// What Escape does depends on the running command code. A code without a case is left alone, and
// the key is never swallowed, because keyCode is not handed in.
void EscapeKey() {
  switch (MainSession.CommandCode) {
    case 0: ReleaseQuickButtons(); break;
    case 5:
      HostSetVisible("WindowRect", false);
      ResumeCommand();
      break;
    case 7: ResumeCommand(); break;
    case 8:
      // The step returns to 0 and the markers and line are hidden before ResumeCommand, so nothing
      // drawn for the dropped command is left behind.
      MainSession.CommandStep = 0;
      HideSnapMarkers(CanvasWindow::Main);
      HostSetVisible("ElastiLine", false);
      ResumeCommand();
      break;
    case 9: UnloadMeasureForm(); break;
    case 21:
    case 22:
      MainSession.CommandCode = 0;
      // Clearing the saved code too leaves no earlier command to return to, so status and menus
      // are restored here and not through ResumeCommand.
      MainSession.SavedCommandCode = 0;
      ShowCurrentStatus();
      EnableMenus();
      break;
    default: break;
  }
}

// Setting keyCode to 0 swallows the key. Tab is swallowed even while a command runs, though the
// panel is then left as it is.
void PlainKey(int& keyCode) {
  switch (keyCode) {
    case platform::KeyTab:
      // The key chooses the panel; it never moves the focus in this window.
      if (MainSession.CommandCode == 0) ToggleQuickButtons();
      keyCode = 0;
      return;
    case kKeyPause:
      // Pause only raises a request, and only while ApplyFlag is set; the work in progress must
      // look at CancelRequested itself.
      if (MainSession.ApplyFlag != 0) {
        MainSession.CancelRequested = -1;
        keyCode = 0;
      }
      return;
    case platform::KeyEscape: EscapeKey(); return;
    case platform::KeyInsert: RestoreNextEntity(); return;
    case platform::KeyDelete: StepBackLastEntity(); return;
    default: break;
  }
  const auto code = static_cast<std::int16_t>(keyCode);
  HandleStepSnapKeys("CAM", code, 0);
  if (MainSession.CommandCode == kCommandSelectArc) HandleViewKeys("CAM", code, 0);
}

bool MenuEnabled(const char* name, int index) {
  platform::Menu* item = CamMenu(name, index);
  return item && item->Enabled();
}

// The menus are still disabled on return, since the marking goes on after this call. MarkDialog
// can enable them again as soon as its dialog call returns.
void StartWindowMarking(std::int16_t code, const char* prompt) {
  MainSession.CommandCode = code;
  MainSession.SavedCommandCode = 0;
  DisableCommandMenus();
  ShowStatus(prompt, MainSession.CurrentX, MainSession.CurrentY, -1);
}

void MarkDialog(void (*show)(const std::string&), const char* caption) {
  DisableCommandMenus();
  show(caption);
  EnableMenus();
}

void CtrlKey(int keyCode) {
  // One record is never counted as markable, so with 5 records marking is refused once 4 are
  // marked.
  const bool canMark = MainSession.RecordCount > 1 && MainSession.MarkedCount < MainSession.RecordCount - 1;
  switch (keyCode) {
    case 'U':
      if (MenuEnabled("RundoItem", 1)) UndoOrRedo(1); else platform::Beep();
      return;
    case 'R':
      if (MenuEnabled("RundoItem", 2)) UndoOrRedo(2); else platform::Beep();
      return;
    // This first switch only filters, so the beep below is heard for marking keys alone; a key
    // such as Ctrl+C is ignored in silence.
    case 'A': case 'E': case 'T': case 'S': case 'W': break;
    default: return;
  }
  if (!canMark) {
    platform::Beep();
    return;
  }
  switch (keyCode) {
    case 'A': MarkAll(true); break;
    case 'E': MarkDialog(ShowEntityMark, "Mark by Entity"); break;
    case 'T': MarkDialog(ShowToolMark, "Mark by Tooling"); break;
    case 'S': MarkDialog(ShowSettingMark, "Mark by Settings"); break;
    case 'W': StartWindowMarking(kCommandMarkWindow, "Mark by Window"); break;
    default: break;
  }
}

void ShiftCtrlKey(int keyCode) {
  switch (keyCode) {
    case 'A': case 'E': case 'T': case 'S': case 'W': break;
    default: return;
  }
  if (!(MainSession.RecordCount > 1 && MainSession.MarkedCount > 0)) {
    platform::Beep();
    return;
  }
  switch (keyCode) {
    case 'A': UnmarkAll(); break;
    case 'E': MarkDialog(ShowEntityMark, "Unmark by Entity"); break;
    case 'T': MarkDialog(ShowToolMark, "Unmark by Tooling"); break;
    case 'S': MarkDialog(ShowSettingMark, "Unmark by Settings"); break;
    case 'W': StartWindowMarking(kCommandUnmarkWindow, "Unmark by Window"); break;
    default: break;
  }
}

// Escape while the two candidate arcs of the arc selection are shown.
void CancelArcSelection() { DiscardCandidateArcs(MainSession); }

}  // namespace

// The modifiers are compared as a whole, so Shift alone or Ctrl+Alt matches no case and does
// nothing here.
void CamKeyDown(int& keyCode, int shift) {
  switch (shift) {
    case 0: PlainKey(keyCode); break;
    case platform::CtrlMask: CtrlKey(keyCode); break;
    case platform::CtrlMask | platform::ShiftMask: ShiftCtrlKey(keyCode); break;
    default: break;
  }
}

void CamKeyPress(int& keyAscii) {
  const bool escape = keyAscii == 27;
  // Each key press rewrites the flag, so a later ordinary key wipes out an earlier Escape. It is
  // set before the returns below, so it also changes during those commands.
  HelperFlags.CancelFlag = static_cast<std::int16_t>(escape ? -1 : 0);
  keyAscii = 0;
  const std::int16_t code = MainSession.CommandCode;
  if (code == 60 || code == 65 || code == 66 || code == 67) return;
  if (code == 632) {
    if (escape) CancelArcSelection();
    return;
  }
  if (MainSession.StepRedrawMode == 2 || MainSession.StepRedrawMode == 3) {
    // In modes 2 and 3 whichever key is pressed sets the go flag; Escape also ends the mode and
    // the command.
    MainSession.StepRedrawGo = -1;
    if (escape) {
      MainSession.CommandCode = 0;
      MainSession.StepRedrawMode = 0;
      ShowStatus("Step Redraw ", 0, 0, -1);
      SetBusy(true);
    }
  }
}
