// The Transform menus and buttons of both windows: the marked entities are
// checked for, the window's commands are locked and the dialog of the item
// opens; its close ends the command and unlocks them again.

#include "edit/EditCommands.h"
#include "edit/MarkedCommands.h"
#include "edit/Transform.h"
#include "input/InputFrame.h"
#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "workfiles/SessionState.h"

void RunTransformCommand(EditSession& s, std::int16_t item) {
  const bool tooling = s.Window == CanvasWindow::Tooling;
  if (item < kTransformMove || item > (tooling ? kTransformRotate : kTransformScale)) return;
  if (!AnyEntitiesMarked(s)) return;
  // The commands that append, delete or mark stay locked until the dialog
  // closes, also while the modeless Move / Copy is open: its counts are the
  // window's own and no other command may change them meanwhile.
  SessionDisableMenus(s);
  switch (item) {
    case kTransformMove:
    case kTransformCopy:
      OpenTransCopy(s, item);
      break;
    case kTransformGrid: {
      InputFrame& grid = TransGridDialog(s);
      grid.Open();
      if (grid.Form().Loaded()) grid.Form().ShowModal();
      break;
    }
    case kTransformMirror: TransMirrorDialog(s).Open(); break;
    case kTransformRotate: TransRotateDialog(s).Open(); break;
    default: TransScaleDialog().Open(); break;
  }
  if (!tooling) Drawing.DrawingSaved = 0;
}

// The main window's Transform menu also hands on the geometry-editing items
// (insert, split, delete, the bend line conversions).
void RunTransformCommand(std::int16_t code) {
  if (code >= kTransformMove && code <= kTransformScale) {
    RunTransformCommand(MainSession, code);
    return;
  }
  RunMarkedEntityCommand(code);
}

void RunToolingTransformCommand(std::int16_t item) { RunTransformCommand(ToolingSession, item); }

void ToolingTransButtonClick(int index) {
  static constexpr std::int16_t kItems[] = {0, kTransformMove, kTransformCopy, kTransformGrid, kTransformRotate,
                                            kTransformMirror};
  if (index >= 1 && index <= 5) RunToolingTransformCommand(kItems[index]);
}
