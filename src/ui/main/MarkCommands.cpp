// Marking and unmarking of entities from the Transform menu, the second
// button panel and the keys. Marking takes no undo checkpoint and leaves the
// drawing's saved state alone.

#include <cstddef>
#include <functional>

#include "workfiles/CanvasRecords.h"
#include "canvas/CommandMenus.h"
#include "render/DrawEntity.h"
#include "render/SheetFurniture.h"
#include "workfiles/SheetTransform.h"
#include "canvas_core/StatusBar.h"
#include "core/EntityRecord.h"
#include "ui/main/Cam.h"
#include "edit/EditCommands.h"
#include "workfiles/MarkWrites.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace {

bool Markable(const core::EntityRecord& r) {
  return r.Type <= core::TypeMultiPart && r.Type != core::TypeReposition && r.Type != core::TypeFlipRotate;
}

bool SheetRecord(const core::EntityRecord& r) {
  return r.Type == core::TypeReposition || r.Type == core::TypeFlipRotate;
}

enum class Pass { MarkAll, MarkAllByKey, UnmarkAll, Invert };

// Records a marking draws one by one, each over as it is marked; a marking
// of more draws the canvas once at its end instead, which takes less time
// than drawing many thousands of records one at a time.
constexpr std::int32_t kDrawnOneByOne = 500;

// The record the walk below reads some records on is asked of the memory
// now, where the store holds it decoded (nothing is decoded or read by
// this): a drawing's records outgrow the caches, and without it the walk
// waits on the memory for the type and flag of every record.
constexpr std::int32_t kFetchedAhead = 8;
void FetchTypeAndFlag(std::int32_t n) {
  if (n > MainSession.RecordCount || !WorkFiles.Main.IsDecoded(n)) return;
  const char* record = reinterpret_cast<const char*>(MainRecordInPlace(n));
  __builtin_prefetch(record + offsetof(core::EntityRecord, Type));
  __builtin_prefetch(record + offsetof(core::EntityRecord, MarkFlag));
}

// One walk over the drawing in its sheet frames, changing the mark flags.
// A mark flag that cannot be written ends the walk: the flags written go
// back and "Disk Error !" is said. The records are read where the store
// holds them; only a record drawn or moving the sheet is copied.
void MarkPass(Pass pass) {
  MainSession.CanvasBusy = -1;
  SetBusy(true);
  BuildSheetTransform();
  MarkWrites marks(MainSession);
  std::int32_t changed = 0;
  // The record as marked, where it is drawn or moves the sheet: one room
  // for the walk, not one made (and cleared) for every record.
  core::EntityRecord marked;
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
    FetchTypeAndFlag(n + kFetchedAhead);
    const core::EntityRecord* held = MainRecordInPlace(n);
    if (held == nullptr) continue;
    const core::EntityRecord& r = *held;
    std::int16_t flag = r.MarkFlag;
    switch (pass) {
      case Pass::MarkAll:
      case Pass::MarkAllByKey: {
        // The key leaves multi-parts out; the menu marks them.
        const bool take = pass == Pass::MarkAll ? Markable(r) : Markable(r) && r.Type < core::TypeMultiPart;
        if (take && r.MarkFlag != -1 && (pass == Pass::MarkAll || r.MarkFlag == 0)) flag = -1;
        break;
      }
      case Pass::UnmarkAll:
        flag = 0;
        break;
      case Pass::Invert:
        if (r.MarkFlag != 0)
          flag = 0;
        else if (Markable(r))
          flag = -1;
        break;
    }
    if (flag == r.MarkFlag) {
      if (SheetRecord(r)) PopFlipRotate(n, r);
      continue;
    }
    // The record as marked, copied before its flag is written (the write
    // may move what the store holds) where it is drawn or moves the sheet.
    const bool drawn = changed < kDrawnOneByOne, sheet = SheetRecord(r);
    if (drawn || sheet) {
      marked = r;
      marked.MarkFlag = flag;
    }
    if (!marks.Write(n, flag)) break;
    ++changed;
    if (pass == Pass::Invert) MainSession.MarkedCount += flag != 0 ? 1 : -1;
    if (drawn) DrawEntity(CanvasWindow::Main, n, marked, flag != 0 ? 3 : 1);
    if (sheet) PopFlipRotate(n, marked);
  }
  SetBusy(false);
  // The count as the marking leaves it; Finish puts it back should a write
  // fail.
  if (pass == Pass::MarkAll || pass == Pass::MarkAllByKey)
    MainSession.MarkedCount = MainSession.RecordCount - 1 - SheetScan.RepositionRangeIndex;
  else if (pass == Pass::UnmarkAll)
    MainSession.MarkedCount = 0;
  MainSession.CanvasBusy = 0;
  // The canvas is drawn from the records held, with their new flags, while
  // the last of the flags go to the file; nothing is shown before Finish
  // has waited for them, and where one could not be written the canvas is
  // drawn again with the flags put back.
  const bool redraw = changed > kDrawnOneByOne;
  if (!marks.Finish(redraw ? std::function<void()>([] { SessionRedraw(MainSession, 0); }) : nullptr) && redraw)
    SessionRedraw(MainSession, 0);
}

void ByWindow(std::int16_t code, const char* prompt) {
  MainSession.CommandCode = code;
  MainSession.SavedCommandCode = 0;
  DisableCommandMenus();
  ShowStatus(prompt, MainSession.CurrentX, MainSession.CurrentY, -1);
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
  if (MainSession.RecordCount == 1) {
    Warn("There Are No Entities To Be Marked\nFor Transformation !");
    return;
  }
  if (MainSession.RecordCount == MainSession.MarkedCount + 1) {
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
    if (MainSession.RecordCount == 1 || MainSession.MarkedCount == 0) return;
    DisableCommandMenus();
    UnmarkAll();
    EnableMenus();
    return;
  }
  if (MainSession.RecordCount == 1) {
    Warn("There Are No Entities To Be Unmarked !");
    return;
  }
  if (MainSession.MarkedCount == 0) {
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
