// Exploding multi-parts into their parts' entities and splitting grids
// into single-part multi-parts. Each rewrite is built whole in memory and
// then takes the work file's place in one step (a temporary file renamed
// over it), with the bend associations renumbered, so a failure leaves the
// work file as it was. The single routines take no undo checkpoint (their
// callers do); the All and Marked commands take one for all they change.
#include <memory>
#include <set>

#include "canvas_core/RecordHelpers.h"
#include "core/Bytes.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "edit/RecordRewrite.h"
#include "multipart/MultiPartExpand.h"
#include "multipart/MultiPartJob.h"
#include "multipart/MultiPartLayout.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "workfiles/EditSession.h"
#include "tooling/ToolsInUse.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace {

using core::EntityRecord;
using multipart::GroupMember;

bool IsGroupType(std::int16_t type) {
  return type == core::TypeMultiPart || type == core::TypeMultiPartCopy || type == core::TypeAutoCutLine1 ||
         type == core::TypeAutoCutLine2;
}

// The marked records of the main drawing, counted anew from the mark flags
// in the bytes the store holds (a part record decoded).
void RecountMarks() {
  std::int32_t marked = 0;
  workfiles::RecordStore& store = WorkFiles.Main;
  if (!store.IsOpen() && !workfiles::OpenMainWorkFile()) {
    MainSession.MarkedCount = 0;
    return;
  }
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
    const std::uint8_t* raw = store.RawRecord(n);
    const std::int16_t flag =
        raw != nullptr ? core::GetInt16LE(raw + workfiles::RecordStore::kMarkFlagOffset) : store.Record(n).MarkFlag;
    if (flag != 0) ++marked;
  }
  MainSession.MarkedCount = marked;
}

// The rewrite takes the work file's place: written whole to a temporary
// file renamed over the work file, the sheet records' limits put in and the
// bend associations renumbered (a failure leaves the work file as it was
// and says "Disk Error !").
bool TakeOver(RecordRewrite& rewrite) { return ReplaceWithRewrite(MainSession, rewrite); }

// The most records a drawing may hold after an explosion, and what an
// explosion that would make more says.
constexpr long long kMostExplodedRecords = 4000000;
const char* const kExplodeTooLarge =
    "Multi-Part Too Large To Explode !\n\nIts Parts Would Give More Than 4000000 Entities.";

// What a step of the scan gives when nothing changed: the group stayed
// (a missing part, no free number), or its rewrite could not be written.
constexpr std::int32_t kUnchanged = -1;
constexpr std::int32_t kNotWritten = -2;

// Reads the records 2 to RecordCount of the main drawing.
std::vector<EntityRecord> MainRecords() {
  std::vector<EntityRecord> records;
  WorkFiles.Main.ReadRecords(2, MainSession.RecordCount - 1, records);
  return records;
}

// Explodes one multi-part; the number of records it gave, or kUnchanged
// (a missing part) or kNotWritten when nothing changed.
std::int32_t Explode(std::int32_t n, const EntityRecord& record) {
  const EntityRecord grid = record;
  std::string relative, stem;
  const bool inside = ResolvePartPath(grid.Text.Str(), relative, stem);
  Drawing.PartRelativePath = relative;
  Drawing.PartPathStem = stem;
  // A part path that leads nowhere or a part drawing gone: the group cannot
  // be exploded and stays as it is, and the user is told so.
  if (!inside || !PartDrawingExists(stem)) {
    multipart::WarnPartMissing();
    return kUnchanged;
  }
  multipart::ExpansionScope running;
  const std::vector<GroupMember> members = multipart::GroupMembersOf(n, grid, relative);
  PartCopy copy = PartCopy::Made;
  const std::shared_ptr<const multipart::PreparedPart> part = multipart::PreparePart(
      stem, grid.Params[10], multipart::MemberTools(members), multipart::PartUse::Explode, &copy);
  if (!part && copy == PartCopy::WriteFailed) {
    // The part is there; its working copy could not be written.
    workfiles::ReportDiskError();
    return kNotWritten;
  }
  // A group whose positions no drawing can hold (a pitch that is no
  // number, a grid past the range of a record's coordinates) is damaged:
  // it stays as it is.
  bool holds = part && multipart::GridPlacesHold(*part, grid);
  for (const GroupMember& m : members) {
    if (holds && m.Record.Type == core::TypeMultiPartCopy) holds = multipart::GridPlacesHold(*part, m.Record);
  }
  if (!holds) {
    multipart::WarnPartMissing();
    return kUnchanged;
  }
  // The exploded records go straight into the rewrite, at the group's
  // place: counted first, so the rewrite is made once at its full size.
  const bool reverse = grid.IntParams[5] != 0;
  std::size_t expected = multipart::ExpandPassCount(*part, grid, reverse, nullptr);
  for (const GroupMember& m : members) {
    if (m.Record.Type == core::TypeMultiPartCopy)
      expected += multipart::ExpandPassCount(*part, m.Record, reverse, &m.Record.Tool);
    else
      ++expected;
  }
  // A drawing past the most records an explosion may make is not made: it
  // could not be held, and the group stays.
  if (expected > static_cast<std::size_t>(kMostExplodedRecords) ||
      static_cast<std::size_t>(MainSession.RecordCount) + expected > static_cast<std::size_t>(kMostExplodedRecords)) {
    platform::Beep();
    platform::MsgBox(kExplodeTooLarge, platform::MsgOkOnly | platform::MsgWarning, "Strovane");
    return kUnchanged;
  }
  const std::vector<EntityRecord> records = MainRecords();
  RecordRewrite rewrite(WorkFiles.Main.Record(1), records.size() + expected);
  auto keep = [&rewrite](EntityRecord& r) { rewrite.Add(r); };
  const std::int16_t group = grid.TypeOption;
  std::size_t first = 0, placed = 0;  // where the exploded records stand in the rewrite, and how many
  for (std::int32_t i = 2; i <= MainSession.RecordCount; ++i) {
    const EntityRecord& r = records[static_cast<std::size_t>(i - 2)];
    if (i == n) {
      const std::int32_t number = rewrite.NextNumber();
      first = rewrite.Records.size();
      multipart::ExpandPass(*part, grid, reverse, nullptr, keep);
      for (const GroupMember& m : members) {
        if (m.Record.Type == core::TypeMultiPartCopy)
          multipart::ExpandPass(*part, m.Record, reverse, &m.Record.Tool, keep);
        else if (m.Record.Type == core::TypeAutoCutLine1 || m.Record.Type == core::TypeAutoCutLine2)
          rewrite.Add(multipart::AutoCutAsLineProfile(m.Record));
      }
      placed = rewrite.Records.size() - first;
      rewrite.Replace(n, number);
    } else if (r.TypeOption == group && r.Type != core::TypeMultiPart && IsGroupType(r.Type)) {
      rewrite.Drop(i);
    } else {
      rewrite.Keep(i, r);
    }
  }
  // The marks and the multi-parts left are counted in the rewrite; its
  // header says whether the drawing stays a multi-part sheet, as the next
  // checkpoint's would, so that nothing of the header is left to write
  // after the take-over.
  std::int32_t marked = 0;
  bool multiParts = false;
  for (std::size_t k = 1; k < rewrite.Records.size(); ++k) {
    marked += rewrite.Records[k].MarkFlag != 0 ? 1 : 0;
    multiParts = multiParts || rewrite.Records[k].Type == core::TypeMultiPart;
  }
  rewrite.Records.front().StatusCode = multiParts ? std::int16_t{500} : std::int16_t{0};
  // The whole group goes from the canvas while its members are still there.
  DrawWindowEntity(CanvasWindow::Main, n, grid, 0);
  if (!TakeOver(rewrite)) {
    // "Disk Error !" said: the group stands as it was.
    DrawWindowEntity(CanvasWindow::Main, n, grid, 1);
    return kNotWritten;
  }
  for (std::size_t k = 0; k < placed; ++k)
    DrawWindowEntity(CanvasWindow::Main, n + static_cast<std::int32_t>(k), rewrite.Records[first + k], 1);
  MainSession.MarkedCount = marked;
  Drawing.MultiPartSheet = multiParts ? std::int16_t{-1} : std::int16_t{0};
  Drawing.DrawingSaved = 0;
  return static_cast<std::int32_t>(placed);
}

// The single-part fields of a group record at a part position.
void MakeSinglePart(EntityRecord& r, std::int16_t number, double x, double y, double sx, double sy) {
  r.TypeOption = number;
  if (r.Type == core::TypeMultiPart) r.MarkFlag = 0;
  auto point = [](double px, double py) { return core::PointXY{static_cast<float>(px), static_cast<float>(py)}; };
  r.Points[1] = point(x, y);
  r.Points[2] = point(x, y + sy);
  r.Points[3] = point(x + sx, y + sy);
  r.Points[4] = point(x + sx / 2, y + sy / 2);
  r.Points[5] = point(x + sx, y + sy);
  r.Points[6] = point(x + sx, y);
  for (int k = 1; k <= 7; ++k) r.Params[k] = 0;
  r.Params[11] = static_cast<float>(sx);
  r.Params[12] = static_cast<float>(sy);
  r.IntParams[1] = r.IntParams[2] = 1;
  r.Extents[1] = r.ToolExtents[1] = r.Points[1];
  r.Extents[2] = r.ToolExtents[2] = r.Points[3];
  core::UpdateEntity(r);
}

// Splits one grid; 1, or kUnchanged or kNotWritten when nothing changed.
std::int32_t Split(std::int32_t a, const EntityRecord& record) {
  if (record.IntParams[1] < 2 && record.IntParams[2] < 2) {
    platform::Beep();
    return kUnchanged;
  }
  const EntityRecord grid = record;
  std::string relative, stem;
  const bool inside = ResolvePartPath(grid.Text.Str(), relative, stem);
  Drawing.PartRelativePath = relative;
  Drawing.PartPathStem = stem;
  const std::int16_t b = grid.TypeOption;
  // A grid whose part path leads nowhere, whose part drawing is gone, or
  // whose positions no drawing can hold: no single part is made of it, it
  // stays as it is and the user is told so.
  if (!inside || !PartDrawingExists(stem) ||
      !multipart::GridPlacesHold(multipart::PreparedPart{}, grid)) {
    multipart::WarnPartMissing();
    return kUnchanged;
  }

  // The group as it stands: the grid record itself and what follows it.
  std::vector<GroupMember> group{{a, grid}};
  for (const GroupMember& m : multipart::GroupMembersOf(a, grid, relative)) group.push_back(m);

  std::vector<EntityRecord> pieces;
  std::set<std::int16_t> given;
  double x = grid.Points[1].X, y = grid.Points[1].Y;
  const double px = grid.Params[1], py = grid.Params[2], sx = grid.Params[11], sy = grid.Params[12];
  const int nx = grid.IntParams[1], ny = grid.IntParams[2];
  double rowDirection = 0;
  const double columnDirection = core::NormaliseAngle(rowDirection + 90);
  std::int16_t d = b;
  auto copyGroup = [&] {
    for (const GroupMember& m : group) {
      if (m.Record.Type != core::TypeMultiPart && m.Record.Type != core::TypeMultiPartCopy) continue;
      EntityRecord piece = m.Record;
      MakeSinglePart(piece, d, x, y, sx, sy);
      pieces.push_back(piece);
    }
  };
  auto nextNumber = [&]() -> bool {
    const std::int16_t next = NextFreeMultiPartNumber(d);
    if (next <= d) return false;  // no number left
    d = next;
    given.insert(d);
    return true;
  };
  // NextFreeMultiPartNumber reads the drawing, where the new numbers do not
  // stand yet: each is above the one before, so none is given twice.
  given.insert(b);
  for (int row = 1; row <= ny; ++row) {
    if (row > 1 && !nextNumber()) {
      multipart::WarnPartMissing();
      return kUnchanged;
    }
    copyGroup();
    for (int column = 2; column <= nx; ++column) {
      double dx = 0, dy = 0;
      core::PolarToXY(px, rowDirection, dx, dy);
      x += dx;
      y += dy;
      if (!nextNumber()) {
        multipart::WarnPartMissing();
        return kUnchanged;
      }
      copyGroup();
    }
    if (row < ny) {
      double dx = 0, dy = 0;
      core::PolarToXY(py, columnDirection, dx, dy);
      x += dx;
      y += dy;
    }
    rowDirection = core::NormaliseAngle(rowDirection + 180);
  }
  for (const GroupMember& m : group) {
    if (m.Record.Type == core::TypeAutoCutLine1 || m.Record.Type == core::TypeAutoCutLine2)
      pieces.push_back(multipart::AutoCutAsLineProfile(m.Record));
  }

  // The single parts are drawn from the part prepared for drawing: it is
  // prepared before the grid goes, so a working copy that cannot be written
  // leaves the grid as it was.
  {
    multipart::ExpansionScope running;
    PartCopy copy = PartCopy::Made;
    multipart::PreparePart(stem, grid.Params[10], multipart::MemberTools(multipart::GroupMembersOf(a, grid, relative)),
                           multipart::PartUse::Draw, &copy);
    if (copy == PartCopy::WriteFailed) {
      workfiles::ReportDiskError();
      return kNotWritten;
    }
  }
  DrawWindowEntity(CanvasWindow::Main, a, grid, 0);
  const std::vector<EntityRecord> records = MainRecords();
  RecordRewrite rewrite(WorkFiles.Main.Record(1), records.size() + pieces.size());
  for (std::int32_t i = 2; i <= MainSession.RecordCount; ++i) {
    const EntityRecord& r = records[static_cast<std::size_t>(i - 2)];
    if (i == a) {
      const std::int32_t first = rewrite.NextNumber();
      for (const EntityRecord& p : pieces) rewrite.Add(p);
      rewrite.Replace(a, first);
    } else if (IsGroupType(r.Type) && r.TypeOption == b) {
      rewrite.Drop(i);
    } else {
      rewrite.Keep(i, r);
    }
  }
  if (!TakeOver(rewrite)) {
    // "Disk Error !" said: the grid stands as it was.
    DrawWindowEntity(CanvasWindow::Main, a, grid, 1);
    return kNotWritten;
  }
  CheckForMultiParts();
  RecountMarks();
  Drawing.DrawingSaved = 0;
  EntityRecord r;
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
    if (ReadMainRecord(n, r) && r.Type == core::TypeMultiPart && given.count(r.TypeOption) != 0)
      DrawWindowEntity(CanvasWindow::Main, n, r, 1);
  }
  return 1;
}

// The scan of the two commands over the main drawing: every Multi-Part
// record that qualifies is handed to `run`, which says how many records now
// stand at its place (kUnchanged or kNotWritten when it stayed). True when
// the drawing changed; false also when its undo checkpoint could not be
// written ("Disk Error !" said): nothing is changed then, as it could not
// be taken back.
bool ScanMultiParts(bool markedOnly, bool (*qualifies)(const EntityRecord&),
                    std::int32_t (*run)(std::int32_t, const EntityRecord&)) {
  SaveUndoState(-1);
  if (!workfiles::LastSaveSucceeded()) return false;
  BuildSheetTransform();
  bool changed = false, notWritten = false;
  EntityRecord r;
  std::int32_t i = 1;
  // A rewrite that could not be written ("Disk Error !" said) ends the
  // scan: the next would fail the same way.
  while (i < MainSession.RecordCount && !notWritten) {
    ++i;
    // Only a multi-part or a sheet record is read: the store's kept types
    // tell them, so the records between are neither copied nor decoded.
    const std::vector<core::RecordBox>* boxes = WindowRecordBoxes(CanvasWindow::Main);
    if (boxes == nullptr) break;
    const std::int16_t type =
        static_cast<std::size_t>(i) <= boxes->size() ? (*boxes)[static_cast<std::size_t>(i - 1)].Type : 0;
    if (type != core::TypeMultiPart && type != core::TypeReposition && type != core::TypeFlipRotate) continue;
    if (!ReadMainRecord(i, r)) break;
    if (r.Type == core::TypeMultiPart && qualifies(r) && (!markedOnly || r.MarkFlag != 0)) {
      r.MarkFlag = 0;
      const std::int32_t placed = run(i, r);
      // Nothing placed: the record that followed the group now stands here
      // and is looked at in turn. The placed records hold no multi-part.
      if (placed >= 0) {
        i += placed - 1;
        changed = true;
      }
      notWritten = placed == kNotWritten;
      continue;
    }
    if (r.Type == core::TypeReposition || r.Type == core::TypeFlipRotate) PopFlipRotate(i, r);
  }
  MainSession.StoredRecordCount = MainSession.RecordCount;
  RecountMarks();
  // A scan ended by a write that failed ("Disk Error !" said) before it
  // changed anything leaves no undo step behind.
  if (!changed && notWritten) DiscardUndoState(MainSession);
  if (changed) SaveRestoreCopy();
  BuildToolsInUse();
  return changed;
}

// Runs a scan at once, or after the expansion under way (true then).
bool RunScan(bool markedOnly, bool (*qualifies)(const EntityRecord&),
             std::int32_t (*run)(std::int32_t, const EntityRecord&)) {
  if (!multipart::ExpansionRunning()) return ScanMultiParts(markedOnly, qualifies, run);
  multipart::RunWhenNoExpansion([markedOnly, qualifies, run] { ScanMultiParts(markedOnly, qualifies, run); });
  return true;
}

bool AnyMultiPart(const EntityRecord&) { return true; }
bool IsGrid(const EntityRecord& r) { return r.IntParams[1] > 1 || r.IntParams[2] > 1; }
std::int32_t ExplodeStep(std::int32_t n, const EntityRecord& r) { return Explode(n, r); }
// A split puts the first single part at the grid's place; its members and
// the further parts follow and none is a grid.
std::int32_t SplitStep(std::int32_t n, const EntityRecord& r) { return Split(n, r); }

}  // namespace

// Run at once, or, when an expansion is under way, after it: the caller's
// restore copy and tools in use are then taken again.
bool ExplodeMultiPart(std::int32_t recordNumber, const EntityRecord& record) {
  if (!multipart::ExpansionRunning()) return Explode(recordNumber, record) >= 0;
  const EntityRecord copy = record;
  multipart::RunWhenNoExpansion([recordNumber, copy] {
    if (Explode(recordNumber, copy) < 0) return;
    SaveRestoreCopy();
    BuildToolsInUse();
  });
  return true;
}

bool SplitMultiPartGrid(std::int32_t recordNumber, const EntityRecord& record) {
  if (!multipart::ExpansionRunning()) return Split(recordNumber, record) >= 0;
  const EntityRecord copy = record;
  multipart::RunWhenNoExpansion([recordNumber, copy] {
    if (Split(recordNumber, copy) < 0) return;
    SaveRestoreCopy();
    BuildToolsInUse();
  });
  return true;
}

void ExplodeAllMultiParts() { RunScan(false, AnyMultiPart, ExplodeStep); }
bool ExplodeMarkedMultiParts() { return RunScan(true, AnyMultiPart, ExplodeStep); }
void SplitAllMultiPartGrids() { RunScan(false, IsGrid, SplitStep); }
bool SplitMarkedMultiPartGrids() { return RunScan(true, IsGrid, SplitStep); }
