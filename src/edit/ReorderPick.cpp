// The Reorder dialog's canvas pick (command 60): each accepted click puts
// an entity of the first pick's reposition group into the machining order
// or takes it out again; the order is kept in the pick list (ReorderList.h)
// and by the marks of the entities in it. On the tooling session, whose
// drawing has no sheet, the group is the whole drawing.
#include <cstdlib>
#include <string>
#include <vector>

#include "canvas_core/EntityText.h"
#include "canvas/Picking.h"
#include "canvas_core/RecordHelpers.h"
#include "canvas_core/StatusBar.h"
#include "core/EndPoints.h"
#include "core/Settings.h"
#include "edit/EditCommands.h"
#include "edit/EditState.h"
#include "edit/Reorder.h"
#include "edit/ReorderList.h"
#include "platform/Dialogs.h"
#include "tooling/ReorderToolList.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/SheetTransform.h"

using core::EntityRecord;

namespace {

constexpr std::int16_t kRelative = -1;
// The filter list's fixed rows for machine functions, untooled geometry and
// unexploded multi-parts.
constexpr int kMachineFunctionsRow = 506;
constexpr int kUntooledRow = 507;
constexpr int kMultiPartsRow = 508;

bool RowSelected(int row) { return ReorderTools.List[static_cast<std::size_t>(row)].Tooled != 0; }

// The filter FindEntityAtPoint gets for a click. A type not named here is refused whatever rows
// are selected.
bool Orderable(const EntityRecord& r) {
  switch (r.Type) {
    case core::TypeMove:
    case core::TypeDwell:
    case core::TypePartChute:
    case core::TypeProgramStop: return RowSelected(kMachineFunctionsRow);
    case core::TypeLineProfile:
    case core::TypeArcProfile:
    case core::TypeCircle:
    case core::TypeSingleD:
    case core::TypeDoubleD:
    case core::TypeObround:
    case core::TypeRadRect:
    case core::TypeRectangle:
    case core::TypeCustomShape:
    case core::TypePunch:
    case core::TypeLinePattern:
    case core::TypeGridPattern:
    // A tooled entity is matched against the tool list, an untooled one depends on the untooled
    // row alone.
    case core::TypeArcPattern: return r.Tool.Tooled != 0 ? MatchesReorderTool(r) : RowSelected(kUntooledRow);
    case core::TypeMultiPart: return RowSelected(kMultiPartsRow);
    default: return false;
  }
}

// A record that cannot be read is left undrawn.
void Draw(EditSession& s, std::int32_t n, std::int16_t mode) {
  EntityRecord r;
  if (ReadWindowRecord(s.Window, n, r)) SessionDrawEntity(s, n, r, mode);
}

// The dialog shows the entity made current.
void ShowCurrent(EditSession&, const EntityRecord& r, const std::string& text, double px, double py) {
  if (ReorderDialog* d = OpenReorderDialog()) d->ShowCurrentEntity(r, text, px, py);
}

// Handles one click: releases an earlier picked entity, finds the one under the point, then either
// starts an order with it or toggles it in the running one. ReorderFirst tells the two cases
// apart, and the record's own MarkFlag tells whether a later click adds or removes.
void Pick(EditSession& s, double x, double y) {
  const bool sheet = s.Window == CanvasWindow::Main;
  // Runs before the search, so the earlier entity is released even when the click hits nothing.
  if (s.PickedEntity > 0) {
    Draw(s, s.PickedEntity, 1);
    s.EditingExisting = 0;
    s.PickedEntity = 0;
    if (sheet) ClearSheetTransform();
  }
  const std::int32_t e = FindEntityAtPoint(s, x, y, Orderable);
  if (e == 0) return;
  EntityRecord r;
  ReadWindowRecord(s.Window, e, r);
  const std::string text = EntityText(r);
  if (sheet) BuildSheetTransformAt(e - 1);
  if (r.Type == core::TypeMove) {
    SessionDrawEntity(s, e, r, 0);
    if (sheet) ReconnectMove(e, r);
    SessionDrawEntity(s, e, r, 1);
  }
  double px = 0.0, py = 0.0;
  core::GetEntityEndPoint(r, px, py, 1);
  ShowStatus(s, text, px, py, kRelative);

  EditCommandState& c = EditCommand;
  // No order is running yet: this pick becomes its first entry and fixes the group that later
  // picks must belong to.
  if (c.ReorderFirst == 0) {
    // Record 1 is the header, so only a current entity from record 2 on is redrawn.
    if (c.ReorderCurrent > 1) Draw(s, c.ReorderCurrent, 1);
    c.ReorderFirst = e;
    // The mark is written to the record because a later click reads it back to decide between
    // adding and removing.
    r.MarkFlag = -1;
    WriteWindowRecord(s.Window, e, r);
    SessionDrawEntity(s, e, r, 2);
    c.ReorderCurrent = e;
    ShowCurrent(s, r, text, px, py);
    // The tooling drawing has no repositions: its one range is open.
    if (!sheet) {
      // Starts at 2 to leave out the header record.
      c.ReorderGroupFirst = 2;
      c.ReorderGroupLast = s.RecordCount;
    }
    // The first range that holds the entity wins. Its end is cut to the record count so that the
    // group size counts no record past the last one.
    for (int i = 0; sheet && i <= SheetScan.RepositionRangeIndex; ++i) {
      const RepositionRange& range = SheetScan.RepositionRanges[static_cast<std::size_t>(i)];
      if (range.FirstRecord <= e && range.LastRecord >= e) {
        c.ReorderGroupFirst = range.FirstRecord;
        c.ReorderGroupLast = std::min(range.LastRecord, s.RecordCount);
        break;
      }
    }
    // Both ends count: a range of 12 to 40 in a drawing of 30 records is cut to 12 to 30, giving a
    // size of 19 and, after this first pick, 18 remaining.
    c.ReorderGroupSize = c.ReorderGroupLast - c.ReorderGroupFirst + 1;
    StartReorderList(e);
    c.ReorderedCount = 1;
    c.ReorderRemaining = c.ReorderGroupSize - c.ReorderedCount;
    return;
  }
  // Refused before any mark, list entry or counter changes, though the status line already shows
  // the refused entity.
  if (e < c.ReorderGroupFirst || e > c.ReorderGroupLast) {
    if (s.Links.Beep) s.Links.Beep();
    platform::MsgBox("Selected Entity Is Not In The Same Reposition Group\nAs The Other Re-Ordered Entities !",
                     platform::MsgOkOnly | platform::MsgWarning, "Strovane");
    if (s.Links.FocusControl) s.Links.FocusControl(ReorderFormName(s), "InOrderCheck");
    return;
  }
  // Comes before the new entity is drawn: when the same entity is clicked twice, the mode 2 draw
  // below must be the last one.
  if (c.ReorderCurrent > 1) Draw(s, c.ReorderCurrent, 1);
  if (r.MarkFlag == 0) {
    r.MarkFlag = -1;
    WriteWindowRecord(s.Window, e, r);
    AppendToReorderList(e);
    ++c.ReorderedCount;
    c.ReorderRemaining = c.ReorderGroupSize - c.ReorderedCount;
  } else {
    r.MarkFlag = 0;
    WriteWindowRecord(s.Window, e, r);
    std::int32_t last = 0;
    // The counters are brought up to date inside this call, so they are not touched here. Taking
    // out the only pick also resets ReorderFirst, and the next click starts a new order.
    RemoveFromReorderList(e, last);
  }
  SessionDrawEntity(s, e, r, 2);
  // An entity just taken out of the order still becomes the current one.
  c.ReorderCurrent = e;
  ShowCurrent(s, r, text, px, py);
}

}  // namespace

// ReorderBusy is set for the whole call and cleared at its end, whichever way Pick returns.
// Buttons other than 1 change nothing else.
void PickReorderEntity(EditSession& s, int button, double x, double y) {
  EditCommand.ReorderBusy = -1;
  if (button == 1) {
    Pick(s, x, y);
    // Pick may have built the sheet transform for an earlier record, so the sheet is scanned to
    // the last record again afterwards, also when nothing was hit.
    if (s.Window == CanvasWindow::Main) ScanSheetTo(s.RecordCount);
  }
  EditCommand.ReorderBusy = 0;
}
