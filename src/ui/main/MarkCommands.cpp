// Marking and unmarking of entities from the Transform menu, the second
// button panel and the keys. Marking takes no undo checkpoint and leaves the
// drawing's saved state alone.

#include "canvas/CanvasRecords.h"
#include "canvas/CommandMenus.h"
#include "canvas/PendingSeams.h"
#include "render/DrawEntity.h"
#include "render/SheetFurniture.h"
#include "canvas/SheetTransform.h"
#include "canvas/StatusBar.h"
#include "core/EntityRecord.h"
#include "ui/main/Cam.h"
#include "ui/main/PendingEntryPoints.h"
#include "workfiles/SessionState.h"

namespace {

bool Markable(const core::EntityRecord& r) {
  return r.Type <= core::TypeMultiPart && r.Type != core::TypeReposition && r.Type != core::TypeFlipRotate;
}

bool SheetRecord(const core::EntityRecord& r) {
  return r.Type == core::TypeReposition || r.Type == core::TypeFlipRotate;
}

enum class Pass { MarkAll, MarkAllByKey, UnmarkAll, Invert };

// One walk over the drawing in its sheet frames, changing the mark flags.
void MarkPass(Pass pass) {
  Command.CanvasBusy = -1;
  SetBusy(true);
  BuildSheetTransform();
  for (std::int32_t n = 2; n <= Drawing.RecordCount; ++n) {
    core::EntityRecord r;
    if (!ReadMainRecord(n, r)) continue;
    switch (pass) {
      case Pass::MarkAll:
      case Pass::MarkAllByKey: {
        // The key leaves multi-parts out; the menu marks them.
        const bool take = pass == Pass::MarkAll ? Markable(r) : Markable(r) && r.Type < core::TypeMultiPart;
        if (take && r.MarkFlag != -1 && (pass == Pass::MarkAll || r.MarkFlag == 0)) {
          r.MarkFlag = -1;
          WriteMainRecord(n, r);
          DrawEntity(CanvasWindow::Main, n, r, 3);
        }
        break;
      }
      case Pass::UnmarkAll:
        if (r.MarkFlag != 0) {
          r.MarkFlag = 0;
          WriteMainRecord(n, r);
          DrawEntity(CanvasWindow::Main, n, r, 1);
        }
        break;
      case Pass::Invert:
        if (r.MarkFlag != 0) {
          r.MarkFlag = 0;
          WriteMainRecord(n, r);
          DrawEntity(CanvasWindow::Main, n, r, 1);
          --Command.MarkedCount;
        } else if (Markable(r)) {
          r.MarkFlag = -1;
          WriteMainRecord(n, r);
          DrawEntity(CanvasWindow::Main, n, r, 3);
          ++Command.MarkedCount;
        }
        break;
    }
    if (SheetRecord(r)) PopFlipRotate(n, r);
  }
  SetBusy(false);
  if (pass == Pass::MarkAll || pass == Pass::MarkAllByKey)
    Command.MarkedCount = Drawing.RecordCount - 1 - SheetScan.RepositionRangeIndex;
  else if (pass == Pass::UnmarkAll)
    Command.MarkedCount = 0;
  Command.CanvasBusy = 0;
}

void ByWindow(std::int16_t code, const char* prompt) {
  Command.CommandCode = code;
  Command.SavedCommandCode = 0;
  DisableCommandMenus();
  ShowStatus(prompt, Command.CurrentX, Command.CurrentY, -1);
}

void ByDialog(int index, bool unmark) {
  DisableCommandMenus();
  switch (index) {
    case 2: ShowEntityMark(unmark ? "Unmark by Entity" : "Mark by Entity"); break;
    case 3: ShowToolMark(unmark ? "Unmark by Tooling" : "Mark by Tooling"); break;
    case 4: ShowSettingMark(unmark ? "Unmark by Settings" : "Mark by Settings"); break;
    default: break;
  }
  EnableMenus();
}

}  // namespace

void MarkAll(bool byKey) {
  if (byKey) {
    MarkPass(Pass::MarkAllByKey);
    return;
  }
  DisableCommandMenus();
  MarkPass(Pass::MarkAll);
  EnableMenus();
}

void UnmarkAll() { MarkPass(Pass::UnmarkAll); }

void MarkItemClick(int index) {
  if (Drawing.RecordCount == 1) {
    Warn("There Are No Entities To Be Marked\nFor Transformation !");
    return;
  }
  if (Drawing.RecordCount == Command.MarkedCount + 1) {
    if (index != 1) Warn("All Entities Are Already Marked\nFor Transformation !");
    return;
  }
  if (index == 1)
    MarkAll(false);
  else if (index == 5)
    ByWindow(21, "Mark by Window");
  else
    ByDialog(index, false);
}

void UnmarkItemClick(int index) {
  if (index == 1) {
    if (Drawing.RecordCount == 1 || Command.MarkedCount == 0) return;
    DisableCommandMenus();
    UnmarkAll();
    EnableMenus();
    return;
  }
  if (Drawing.RecordCount == 1) {
    Warn("There Are No Entities To Be Unmarked !");
    return;
  }
  if (Command.MarkedCount == 0) {
    Warn("All Entities Are Already Unmarked !");
    return;
  }
  if (index == 5)
    ByWindow(22, "Unmark by Window");
  else
    ByDialog(index, true);
}

void InvertMarkItemClick(int) {
  DisableCommandMenus();
  MarkPass(Pass::Invert);
  EnableMenus();
}
