// The Reorder dialog's tool and lead filter: one row for each tool the
// drawing uses (and each index angle of an auto-index tool), the fixed rows
// of profile cutting, associative tooling, machine functions, untooled
// geometry and multi-parts, and the pass test that every ordering command
// asks of a candidate.

#include <algorithm>

#include "core/Format.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "edit/EditCommands.h"
#include "edit/EditState.h"
#include "edit/Marking.h"
#include "edit/Reorder.h"
#include "tooling/ReorderToolList.h"
#include "tooling/ToolAngles.h"
#include "tooling/ToolingLinks.h"
#include "tooling/ToolsInUse.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

using core::EntityRecord;
using core::ToolingBlock;

namespace {

// Entries of the filter table from 501 on belong to the fixed rows; 0 to 500 hold tools. The
// number of an entry is therefore not its row in the list, except for tool rows.
constexpr int kMachineFunctions = 506;
constexpr int kUntooled = 507;
constexpr int kMultiParts = 508;
constexpr int kLastToolRow = 500;

// Station types 20 to 39 turn their tool, so each index angle gets a filter row of its own.
bool IsAutoIndexType(std::int16_t type) { return type >= 20 && type < 40; }
// Relies on the shape constants being numbered without a gap for other kinds between circle and
// rectangle.
bool IsShape(std::int16_t type) { return type >= core::TypeCircle && type <= core::TypeRectangle; }

ToolingBlock& Entry(int e) { return ReorderTools.List[static_cast<std::size_t>(e)]; }
// In this table Tooled means that the row is selected, -1 or 0, and not that a tool is assigned.
bool Selected(int e) { return Entry(e).Tooled != 0; }

// The fixed rows of the list in their order.
std::vector<int> FixedEntries(bool main) {
  // The order here is the order on screen, and StoreFilterSelection maps rows back through it. A
  // main window with profiler and punch gets 501 to 508; the tooling window gets only 506 and 507.
  std::vector<int> rows;
  if (main && Machine.ProfilerPresent != 0) rows = {501, 502, 503};
  if (main && Machine.ProfilerPresent != 0 && Machine.PunchMachine != 0) rows.insert(rows.end(), {504, 505});
  rows.push_back(kMachineFunctions);
  rows.push_back(kUntooled);
  if (main) rows.push_back(kMultiParts);
  return rows;
}

// SpecialCount is one more than the number of fixed rows, hence the + 1: with ToolCount 20 and
// SpecialCount 9 there are 12 tool rows.
int ToolRowCount() { return ReorderTools.ToolCount - ReorderTools.SpecialCount + 1; }

// A row with a blank letter matches nothing. The index angle is left out of the comparison when
// the caller looks for the "Arcs" row, whose angle is only a marker.
bool SameTool(const ToolingBlock& row, const ToolingBlock& t, bool withIndex) {
  return !(row.Letter == " ") && row.Letter == t.Letter && row.Description == t.Description && row.Sizes == t.Sizes &&
         row.StationNumber == t.StationNumber && row.ToolAngle == t.ToolAngle &&
         (!withIndex || row.IndexAngle == t.IndexAngle);
}

// Selects every tool row of the entity's tool; along the arc, the rows of
// arcs indexed along it.
void SelectSameTool(const EntityRecord& r, bool arcs) {
  for (int i = 0; i < ToolRowCount(); ++i) {
    ToolingBlock& row = Entry(i);
    if (!SameTool(row, r.Tool, !arcs) || (arcs && row.IndexAngle > -999.0f)) continue;
    row.Tooled = -1;
    ++ReorderTools.ToolIndex;
  }
}

// ToolIndex counts the selected rows, so the selection must be cleared first and an entry selected
// only once.
void SelectEntry(int e) {
  Entry(e).Tooled = -1;
  ++ReorderTools.ToolIndex;
}

void RowTexts(const ToolingBlock& t, bool main, std::array<std::string, 5>& cols) {
  // The tooling window has no separate rows for profile cutting, so its profile tool stands as one
  // row for all of it.
  if (!main && t.Letter == "P") {
    cols = {"", Material.DefaultProfileTool.Description.Trimmed(), "All Profiling", "", ""};
    return;
  }
  ToolRowTexts(t.Letter, t.Sizes, t.Description.Trimmed(), cols[1], cols[2]);
  const bool index = IsAutoIndexType(t.StationType);
  cols[3] = index ? "Index" : "Fixed";
  // An index angle of -999 or less marks the row for arcs whose tool is indexed along the arc, so
  // a word is shown instead of the number.
  cols[4] = index ? (t.IndexAngle <= -999.0f ? "Arcs" : core::FormatValue(t.IndexAngle, -1))
                  : core::FormatValue(t.ToolAngle, -1);
}

void FixedTexts(int e, std::array<std::string, 5>& cols) {
  const std::string profiler = Material.DefaultProfileTool.Description.Trimmed();
  switch (e) {
    case 501: cols = {"", profiler, "Inside Shapes", " ", " "}; break;
    case 502: cols = {"", profiler, "Outside Shapes", " ", " "}; break;
    case 503: cols = {"", profiler, "Other Profiling", " ", " "}; break;
    case 504: cols = {"", "Associative", "Inside Shapes", " ", " "}; break;
    case 505: cols = {"", "Associative", "Outside Shapes", " ", " "}; break;
    case kMachineFunctions: cols = {"", "Machine", "Functions", " ", " "}; break;
    case kUntooled: cols = {"", "Untooled", "Geometry", " ", " "}; break;
    default: cols = {"", "Unexploded", "Multi-Parts", " ", " "}; break;
  }
}

}  // namespace

// Translates a list row into its table entry. With 12 tool rows and all fixed rows shown, row 3
// stays 3, row 12 gives 501 and row 19 gives 508; a row past the end comes back unchanged.
std::int16_t ReorderDialog::FixedEntryOfRow(int row) const {
  const int n = ToolRowCount();
  const std::vector<int> fixed = FixedEntries(main);
  return row >= n && row - n < static_cast<int>(fixed.size()) ? static_cast<std::int16_t>(fixed[static_cast<std::size_t>(row - n)])
                                                               : static_cast<std::int16_t>(row);
}

void ReorderDialog::BuildReorderFilter() {
  // The header carries the live count and the machine's quadrant; the
  // rectangle passes then rewrite the drawing. That rewrite is a change of
  // the drawing like any other: one undo checkpoint before it (keeping the
  // redo steps, for a Cancel takes it back), the drawing marked changed and
  // drawn anew; Ok keeps it as one step with the new order. The change
  // stays open while the dialog runs: Ok ends it with the new order, Cancel
  // drops it.
  EntityRecord header;
  // The header is written before the rectangle passes because they copy record 1 from the file
  // into the rewritten drawing.
  ReadWindowRecord(s.Window, 1, header);
  header.RecordCount = s.RecordCount;
  header.EndComp = Machine.Quadrant;
  WriteWindowRecord(s.Window, 1, header);
  const std::int16_t savedBefore = Drawing.DrawingSaved;
  // The callback runs only if a record would change. Returning false, when the undo checkpoint
  // could not be saved, leaves the drawing unwritten.
  OpeningRewrote = RewriteRectanglesForOrder(s, [this] {
    // The file as it stands, before the checkpoint writes the run-time
    // state into its header: what Cancel puts back.
    platform::RecordFile& file = WorkFileOf(s);
    BytesBeforeOpening.clear();
    // A failed read empties the buffer, so that no partial copy is kept.
    if (!file.GetRange(1, file.Count(), BytesBeforeOpening)) BytesBeforeOpening.clear();
    SaveUndoState(s, 0);
    return workfiles::LastSaveSucceeded();
  });
  if (OpeningRewrote) {
    if (main) {
      SavedBeforeOpening = savedBefore;
      Drawing.DrawingSaved = 0;
      if (UndoHooks.BuildSnapFiles) UndoHooks.BuildSnapFiles();
    }
    SessionRedraw(s, -1);
  }

  // The tool lists are built only after the rewrite and this step, since both can change the
  // records that the lists are made from.
  NormaliseIndexAngles(s);
  ClearReorderToolList();
  BuildToolsInUse(kMainDrawing, MainSession.RecordCount, ToolsInUse, 0, true);
  if (!main) BuildToolsInUse(kToolingDrawing, s.RecordCount, ToolingToolsInUse, 0, false);
  const ToolsInUseList& used = main ? ToolsInUse : ToolingToolsInUse;
  int rows = 0;
  // Takes the block by value, so the caller can go on changing its own for the next index angle.
  const auto addRow = [&rows](ToolingBlock b) {
    if (rows > kLastToolRow) return;  // the table holds 501 tool rows
    b.Tooled = -1;
    Entry(rows++) = b;
  };
  for (std::size_t i = main ? 1 : 0; i < used.size(); ++i) {
    const ToolInUseEntry& e = used[i];
    // In the main window profile cutting is covered by the fixed rows 501 to 503, so its tool gets
    // no row here.
    if (e.Letter == " " || e.UseCount <= 0 || (main && e.Letter == "P")) continue;
    ToolingBlock b;
    b.Tooled = -1;
    b.Letter = e.Letter;
    b.Description = e.Name.Str();
    b.Sizes = e.Sizes;
    b.StationNumber = e.Station;
    b.StationType = e.StationType;
    b.ToolAngle = e.ToolAngle;
    if (IsAutoIndexType(e.StationType) && !(e.Letter == "P")) {
      std::vector<double> angles;
      const std::int16_t count = ListToolIndexAngles(s, b, angles);
      // The angles are read from index 1 on. A count of 3 gives three rows of the same tool that
      // differ in IndexAngle; a count of 0 still gives one row.
      for (int k = 1; k <= count && k < static_cast<int>(angles.size()); ++k) {
        b.IndexAngle = static_cast<float>(angles[static_cast<std::size_t>(k)]);
        addRow(b);
      }
      if (count == 0) addRow(b);
    } else {
      addRow(b);
    }
  }
  ReorderTools.SpecialCount = !main ? 3 : Machine.ProfilerPresent == 0 ? 4 : Machine.PunchMachine != 0 ? 9 : 7;
  // This comes out as the number of all rows, tools and fixed: 12 tools with SpecialCount 9 give
  // 20. KindPasses compares ToolIndex with it to see whether everything is selected.
  ReorderTools.ToolCount = static_cast<std::int16_t>(ReorderTools.SpecialCount + rows - 1);
  // The copies bring along the Tooled value of the profile tool, which SelectFilterRowsFor clears
  // further down.
  if (main && Machine.ProfilerPresent != 0)
    for (int e = 501; e <= 503; ++e) Entry(e) = Material.DefaultProfileTool;

  // Starts at the first record after the header. The current record is read back afterwards
  // because bend lines may have moved it on.
  ShowReorderEntity(2, 0);
  EntityRecord current;
  ReadWindowRecord(s.Window, EditCommand.ReorderCurrent, current);
  SelectFilterRowsFor(current);

  // Filling the lists can raise their events. With these flags set FilterRowEvent ignores them;
  // otherwise it could store the selection of a half-filled list.
  filling = true;
  HelperFlags.EventsSuppressed = -1;
  for (int c = 1; c <= 4; ++c) fltLists[static_cast<std::size_t>(c)]->Clear();
  const auto show = [this](const std::array<std::string, 5>& cols, bool on) {
    for (int c = 1; c <= 4; ++c) {
      platform::ListBox& l = *fltLists[static_cast<std::size_t>(c)];
      l.AddItem(cols[static_cast<std::size_t>(c)]);
      if (on) l.SetSelected(l.NewIndex(), true);
    }
  };
  std::array<std::string, 5> cols;
  for (int i = 0; i < rows; ++i) {
    RowTexts(Entry(i), main, cols);
    show(cols, Selected(i));
  }
  // The fixed rows have to follow the tool rows, as the mapping from row to entry counts on it.
  for (int e : FixedEntries(main)) {
    FixedTexts(e, cols);
    show(cols, Selected(e));
  }
  const int shown = main ? 15 : 17;
  // The bar runs over the first visible row: 20 rows with 15 shown give 0 to 5, and a list that
  // fits gives 0.
  fltBar->SetRange(0, std::max(0, fltLists[2]->ListCount() - shown));
  for (int c = 1; c <= 4; ++c)
    if (fltLists[static_cast<std::size_t>(c)]->ListCount() > 0) fltLists[static_cast<std::size_t>(c)]->SetTopIndex(0);
  HelperFlags.EventsSuppressed = 0;
  filling = false;
}

// Reduces the selection to the rows that suit one entity. A kind that has no row leaves everything
// deselected.
void ReorderDialog::SelectFilterRowsFor(const EntityRecord& r) {
  for (int i = 0; i < ToolRowCount(); ++i) Entry(i).Tooled = 0;
  for (int e = 501; e <= 508; ++e) Entry(e).Tooled = 0;
  ReorderTools.ToolIndex = 0;
  const bool tooled = r.Tool.Tooled != 0;
  const bool punching = Machine.PunchMachine != 0;
  // Letter "U" counts as profile cutting on a machine without a punch; with one, its shapes go to
  // the associative rows by their side.
  const bool profileCut = r.Tool.Letter == "P" || (r.Tool.Letter == "U" && !punching);
  const bool arcsAlong = r.IntParams[2] != 0;
  switch (r.Type) {
    case core::TypeMove:
    case core::TypeDwell:
    case core::TypePartChute:
    case core::TypeProgramStop: SelectEntry(kMachineFunctions); return;
    case core::TypeMultiPart:
      if (main) {
        SelectEntry(kMultiParts);
      } else {
        // In the tooling window a multi-part passes only with the full selection, so every row is
        // selected and ToolIndex is set to the total.
        for (int i = 0; i < ToolRowCount(); ++i) Entry(i).Tooled = -1;
        Entry(kMachineFunctions).Tooled = Entry(kUntooled).Tooled = -1;
        ReorderTools.ToolIndex = ReorderTools.ToolCount;
      }
      return;
    default: break;
  }
  const bool shape = IsShape(r.Type) || (main && r.Type == core::TypeCustomShape);
  const bool lineKind = r.Type == core::TypeLineProfile || r.Type == core::TypePunch ||
                        r.Type == core::TypeLinePattern || r.Type == core::TypeGridPattern;
  const bool arcKind = r.Type == core::TypeArcProfile || r.Type == core::TypeArcPattern;
  if (!shape && !lineKind && !arcKind) return;
  if (!tooled) {
    SelectEntry(kUntooled);
    return;
  }
  // Only circles and arcs are asked for IntParams[2]; for the other kinds it is ignored here.
  const bool alongArc = (r.Type == core::TypeCircle || arcKind) && arcsAlong;
  if (!main) {
    SelectSameTool(r, alongArc);
    return;
  }
  if (profileCut) {
    if (shape) SelectEntry(r.CompSide == -1 ? 501 : r.CompSide == 1 ? 502 : 503);
    else SelectEntry(503);
    return;
  }
  if (r.Tool.Letter == "U" && shape) {
    if (r.CompSide == -1) SelectEntry(504);
    else if (r.CompSide == 1) SelectEntry(505);
    return;
  }
  SelectSameTool(r, alongArc);
}

// Carries the list selection into the table that the pass test reads, and counts it anew. The
// second column stands for the whole row, since the four columns are kept alike.
void ReorderDialog::StoreFilterSelection() {
  ReorderTools.ToolIndex = 0;
  const int n = ToolRowCount();
  const std::vector<int> fixed = FixedEntries(main);
  platform::ListBox& reference = *fltLists[2];
  for (int row = 0; row < reference.ListCount(); ++row) {
    const int e = row < n ? row : row - n < static_cast<int>(fixed.size()) ? fixed[static_cast<std::size_t>(row - n)] : -1;
    if (e < 0) continue;
    const bool on = reference.Selected(row);
    Entry(e).Tooled = on ? -1 : 0;
    if (on) ++ReorderTools.ToolIndex;
  }
}

// May change the record it is given, so callers that still need the stored values pass a copy.
bool ReorderDialog::PassesReorderFilter(std::int32_t n, EntityRecord& r, std::int16_t functions) const {
  return InReorderGroup(n) && KindPasses(r, functions);
}

// With ReorderFirst 0 no group limits the picks; otherwise both ends of the group belong to it.
bool ReorderDialog::InReorderGroup(std::int32_t n) const {
  const EditCommandState& c = EditCommand;
  return c.ReorderFirst == 0 || (n >= c.ReorderGroupFirst && n <= c.ReorderGroupLast);
}

// Judges a record by its kind and tool alone. Passing 0 for functions keeps moves, dwells, part
// chutes and program stops out even if their row is selected.
bool ReorderDialog::KindPasses(EntityRecord& r, std::int16_t functions) const {
  switch (r.Type) {
    case core::TypeMove:
    case core::TypeDwell:
    case core::TypePartChute:
    case core::TypeProgramStop: return Selected(kMachineFunctions) && functions != 0;
    case core::TypeCustomShape:
      if (!main) return false;
      [[fallthrough]];
    case core::TypeLineProfile:
    case core::TypeSingleD:
    case core::TypeDoubleD:
    case core::TypeObround:
    case core::TypeRadRect:
    case core::TypeRectangle:
    case core::TypePunch:
    case core::TypeLinePattern:
    case core::TypeGridPattern: return r.Tool.Tooled == 0 ? Selected(kUntooled) : MatchesReorderTool(r);
    case core::TypeArcProfile:
    case core::TypeCircle:
    case core::TypeArcPattern:
      if (r.Tool.Tooled == 0) return Selected(kUntooled);
      // For a tool with letter "A" the setting along the arc is dropped before the comparison, in
      // the caller's record.
      if (r.Tool.Letter == "A") r.IntParams[2] = 0;
      return MatchesReorderTool(r);
    case core::TypeMultiPart:
      // With ToolCount 14, a multi-part in the tooling window passes only while ToolIndex is 14
      // too.
      return main ? Selected(kMultiParts) : ReorderTools.ToolIndex == ReorderTools.ToolCount;
    default: return false;
  }
}

void ReorderDialog::FilterRowEvent(int column, bool click) {
  if (filling || HelperFlags.EventsSuppressed != 0) return;
  // Mirroring the row changes the other columns, whose events would otherwise come back in here.
  filling = true;
  std::vector<platform::ListBox*> columns(fltLists.begin() + 1, fltLists.end());
  MirrorTableRow(columns, column - 1, *fltLists[2], *fltBar);
  for (int c = 1; c <= 4; ++c) fltLists[static_cast<std::size_t>(c)]->SetTopIndex(fltBar->Value());
  filling = false;
  if (click) StoreFilterSelection();
  if (fltLists[2]->Visible() && form.Visible()) fltLists[2]->SetFocus();
}

// Index 0 deselects and 1 selects all tool rows; 2 gives the state of the focused row to the other
// index angles of its tool. The fixed rows are left as they are.
void ReorderDialog::SelectButtonClick(int index) {
  platform::ListBox& reference = *fltLists[2];
  const int focus = reference.ListIndex();
  const bool focusOn = focus >= 0 && reference.Selected(focus);
  const int tools = ToolRowCount();
  filling = true;
  const auto setRow = [this](int row, bool on) {
    for (int c = 1; c <= 4; ++c)
      if (fltLists[static_cast<std::size_t>(c)]->Selected(row) != on) fltLists[static_cast<std::size_t>(c)]->SetSelected(row, on);
  };
  if (index == 0 || index == 1) {
    for (int row = 0; row < tools && row < reference.ListCount(); ++row) setRow(row, index == 1);
  } else if (index == 2 && focus >= 0 && focus < tools && IsAutoIndexType(Entry(focus).StationType)) {
    const ToolingBlock& f = Entry(focus);
    for (int row = 0; row < tools; ++row) {
      const ToolingBlock& t = Entry(row);
      // Everything but the index angle has to agree, so the rows found are the same tool in the
      // same station.
      if (row != focus && t.Letter == f.Letter && t.Sizes == f.Sizes && t.ToolAngle == f.ToolAngle &&
          t.StationNumber == f.StationNumber && t.StationType == f.StationType)
        setRow(row, focusOn);
    }
  }
  filling = false;
  if (filterCheck->Value() != 0 && reference.Visible() && form.Visible()) reference.SetFocus();
  else FocusOrdered();
  // The row events were ignored while the rows were being set, so the selection is stored once
  // here.
  StoreFilterSelection();
}

// Only shows or hides the filter and resizes the form; the stored selection stays in force while
// the lists are hidden.
void ReorderDialog::FilterCheckClick() {
  if (filterCheck->Value() != 0) {
    filterFrame->SetVisible(true);
    form.SetClientSize(main ? 9495 : 8685, form.ScaleHeight());
    if (form.Visible()) fltLists[2]->SetFocus();
  } else {
    filterFrame->SetVisible(false);
    form.SetClientSize(4080, form.ScaleHeight());
    FocusOrdered();
  }
  if (s.Links.YieldToEvents) s.Links.YieldToEvents();
}
