// The Reorder dialog's canvas pick (command 60): each accepted click puts
// an entity of the first pick's reposition group into the machining order
// or takes it out again; the order is kept in "Reorder.lst" (one record
// number a line) and by the marks of the entities in it.
#include <cstdlib>
#include <string>
#include <vector>

#include "canvas/EntityText.h"
#include "canvas/Picking.h"
#include "canvas/RecordHelpers.h"
#include "canvas/StatusBar.h"
#include "core/EndPoints.h"
#include "core/Settings.h"
#include "edit/EditCommands.h"
#include "edit/EditState.h"
#include "edit/ReorderList.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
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
    case core::TypeArcPattern: return r.Tool.Tooled != 0 ? MatchesReorderTool(r) : RowSelected(kUntooledRow);
    case core::TypeMultiPart: return RowSelected(kMultiPartsRow);
    default: return false;
  }
}

std::string ListPath() { return platform::ResolvePath(Config.ProgramDir + "Reorder.lst"); }

// The list gains a line by being written anew beside it and renamed over it.
void AppendToList(std::int32_t n, bool fresh) {
  std::vector<std::string> lines = fresh ? std::vector<std::string>{} : platform::ReadLines(ListPath());
  lines.push_back(std::to_string(n));
  const std::string scratch = platform::ResolvePath(Config.ProgramDir + "Reorder.tmp");
  if (platform::WriteLines(scratch, lines)) platform::RenameFile(scratch, ListPath());
}

void Draw(EditSession& s, std::int32_t n, std::int16_t mode) {
  EntityRecord r;
  if (ReadWindowRecord(s.Window, n, r)) SessionDrawEntity(s, n, r, mode);
}

void ShowCurrent(EditSession& s, const EntityRecord& r, const std::string& text, double px, double py) {
  if (s.Links.SetText) s.Links.SetText("ReorderForm", "Cycription(0)", text);
  ShowReorderPosition(px, py);
  const bool single = r.Type == core::TypeMove || r.Type == core::TypeLineProfile || r.Type == core::TypeArcProfile ||
                      r.Type == core::TypeLinePattern || r.Type == core::TypeArcPattern;
  const bool inXY = r.Type == core::TypeRectangle || r.Type == core::TypeGridPattern;
  if (s.Links.SetControlVisible) {
    s.Links.SetControlVisible("ReorderForm", "Reverse(0)", single);
    s.Links.SetControlVisible("ReorderForm", "Reverse(1)", inXY);
    s.Links.SetControlVisible("ReorderForm", "Reverse(2)", inXY);
  }
  if (s.Links.SetValue) s.Links.SetValue("ReorderForm", "InOrderCheck", r.MarkFlag != 0 ? 1 : 0);
  if (s.Links.YieldToEvents) s.Links.YieldToEvents();
}

void Pick(EditSession& s, double x, double y) {
  if (s.PickedEntity > 0) {
    Draw(s, s.PickedEntity, 1);
    s.EditingExisting = 0;
    s.PickedEntity = 0;
    ClearSheetTransform();
  }
  const std::int32_t e = FindEntityAtPoint(s, x, y, Orderable);
  if (e == 0) return;
  EntityRecord r;
  ReadWindowRecord(s.Window, e, r);
  const std::string text = EntityText(r);
  BuildSheetTransformAt(e - 1);
  if (r.Type == core::TypeMove) {
    SessionDrawEntity(s, e, r, 0);
    ReconnectMove(e, r);
    SessionDrawEntity(s, e, r, 1);
  }
  double px = 0.0, py = 0.0;
  core::GetEntityEndPoint(r, px, py, 1);
  ShowStatus(s, text, px, py, kRelative);

  EditCommandState& c = EditCommand;
  if (c.ReorderFirst == 0) {
    if (c.ReorderCurrent > 1) Draw(s, c.ReorderCurrent, 1);
    c.ReorderFirst = e;
    r.MarkFlag = -1;
    WriteWindowRecord(s.Window, e, r);
    SessionDrawEntity(s, e, r, 2);
    c.ReorderCurrent = e;
    ShowCurrent(s, r, text, px, py);
    for (int i = 0; i <= SheetScan.RepositionRangeIndex; ++i) {
      const RepositionRange& range = SheetScan.RepositionRanges[static_cast<std::size_t>(i)];
      if (range.FirstRecord <= e && range.LastRecord >= e) {
        c.ReorderGroupFirst = range.FirstRecord;
        c.ReorderGroupLast = std::min(range.LastRecord, s.RecordCount);
        break;
      }
    }
    c.ReorderGroupSize = c.ReorderGroupLast - c.ReorderGroupFirst + 1;
    AppendToList(e, true);
    c.ReorderedCount = 1;
    c.ReorderRemaining = c.ReorderGroupSize - c.ReorderedCount;
    return;
  }
  if (e < c.ReorderGroupFirst || e > c.ReorderGroupLast) {
    if (s.Links.Beep) s.Links.Beep();
    platform::MsgBox("Selected Entity Is Not In The Same Reposition Group\nAs The Other Re-Ordered Entities !",
                     platform::MsgOkOnly | platform::MsgWarning, "Strovane");
    if (s.Links.FocusControl) s.Links.FocusControl("ReorderForm", "InOrderCheck");
    return;
  }
  if (c.ReorderCurrent > 1) Draw(s, c.ReorderCurrent, 1);
  if (r.MarkFlag == 0) {
    r.MarkFlag = -1;
    WriteWindowRecord(s.Window, e, r);
    AppendToList(e, false);
    ++c.ReorderedCount;
    c.ReorderRemaining = c.ReorderGroupSize - c.ReorderedCount;
  } else {
    r.MarkFlag = 0;
    WriteWindowRecord(s.Window, e, r);
    std::int32_t last = 0;
    RemoveFromReorderList(e, last);
  }
  SessionDrawEntity(s, e, r, 2);
  c.ReorderCurrent = e;
  ShowCurrent(s, r, text, px, py);
}

}  // namespace

void PickReorderEntity(EditSession& s, int button, double x, double y) {
  EditCommand.ReorderBusy = -1;
  if (button == 1) {
    Pick(s, x, y);
    ScanSheetTo(s.RecordCount);
  }
  EditCommand.ReorderBusy = 0;
}
