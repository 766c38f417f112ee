#include "canvas_core/RecordMoves.h"

#include <vector>

#include "canvas_core/RecordHelpers.h"
#include "workfiles/SheetTransform.h"
#include "core/Bytes.h"
#include "workfiles/BendLinks.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"
#include "core/ProgramState.h"

RecordMoveHookSet RecordMoveHooks;

namespace {

constexpr int kSize = core::kEntityRecordSize;
constexpr int kTypeOffset = 0;
constexpr int kTypeOptionOffset = 92;

// The entities of the drawing (records 2 to RecordCount) as one block.
struct EntityBlock {
  std::vector<std::uint8_t> bytes;
  std::int32_t last = 1;  // record number of the last entity

  const std::uint8_t* At(std::int32_t n) const { return bytes.data() + static_cast<std::size_t>(n - 2) * kSize; }
  std::int16_t Type(std::int32_t n) const { return core::GetInt16LE(At(n) + kTypeOffset); }
  std::int16_t Option(std::int32_t n) const { return core::GetInt16LE(At(n) + kTypeOptionOffset); }
};

EntityBlock ReadEntities(platform::RecordFile& file, std::int32_t last) {
  EntityBlock block;
  block.last = last;
  if (block.last >= 2) file.GetRange(2, block.last - 1, block.bytes);
  return block;
}

EntityBlock ReadEntities() { return ReadEntities(WorkFiles.Main, MainSession.RecordCount); }

bool IsMemberType(std::int16_t type) {
  return type == core::TypeMultiPartCopy || type == core::TypeAutoCutLine1 || type == core::TypeAutoCutLine2;
}

bool IsMember(const EntityBlock& block, std::int32_t n, std::int16_t group) {
  return IsMemberType(block.Type(n)) && block.Option(n) == group;
}

// Writes the entities back as records 2 on in the order of their old
// numbers and renumbers the bend associations with them; nothing is written
// when no record changes its place.
bool WriteInOrder(EditSession& s, const EntityBlock& block, const std::vector<std::int32_t>& order) {
  std::vector<std::uint8_t> out(block.bytes.size());
  workfiles::RecordRenumbering renumbering;
  bool moved = false;
  for (std::size_t k = 0; k < order.size(); ++k) {
    const std::int32_t oldNumber = order[k], newNumber = static_cast<std::int32_t>(k) + 2;
    std::copy(block.At(oldNumber), block.At(oldNumber) + kSize, out.begin() + static_cast<long>(k) * kSize);
    renumbering.Keep(oldNumber, newNumber);
    if (oldNumber != newNumber) moved = true;
  }
  if (!moved) return true;
  platform::RecordFile& file = WorkFileOf(s);
  if (!file.PutRange(2, out)) return false;
  file.Flush();
  // Bend associations and the saved flag belong to the main drawing.
  if (s.CarriesDrawing) {
    workfiles::RenumberBendLinks(Work.DrawMainStem, renumbering);
    Drawing.DrawingSaved = 0;
  }
  return true;
}

}  // namespace

bool IsMultiPartMember(const core::EntityRecord& record, std::int16_t group) {
  return IsMemberType(record.Type) && record.TypeOption == group;
}

bool MoveRecord(std::int32_t from, std::int32_t before) { return MoveRecord(MainSession, from, before); }

bool MoveRecord(EditSession& s, std::int32_t from, std::int32_t before) {
  if (from < 2 || before < 2) return true;
  platform::RecordFile& file = WorkFileOf(s);
  const EntityBlock block = ReadEntities(file, s.RecordCount);
  if (from > block.last) return true;

  // The moved unit: the record, and for a multi-part record the members of
  // its group in their order.
  std::vector<std::int32_t> unit{from};
  std::vector<bool> inUnit(static_cast<std::size_t>(block.last) + 1, false);
  inUnit[static_cast<std::size_t>(from)] = true;
  if (block.Type(from) == core::TypeMultiPart) {
    const std::int16_t group = block.Option(from);
    for (std::int32_t c = 2; c <= block.last; ++c)
      if (c != from && IsMember(block, c, group)) {
        unit.push_back(c);
        inUnit[static_cast<std::size_t>(c)] = true;
      }
  }

  std::vector<std::int32_t> order;
  order.reserve(static_cast<std::size_t>(block.last));
  bool placed = false;
  for (std::int32_t c = 2; c <= block.last; ++c) {
    if (inUnit[static_cast<std::size_t>(c)]) continue;
    if (c == before) {
      order.insert(order.end(), unit.begin(), unit.end());
      placed = true;
    }
    order.push_back(c);
  }
  if (!placed) order.insert(order.end(), unit.begin(), unit.end());

  if (!WriteInOrder(s, block, order)) return false;
  s.StoredRecordCount = s.RecordCount;
  return true;
}

void MoveBendsFirst() {
  if (!WorkFiles.Main.IsOpen()) workfiles::OpenMainWorkFile();
  const EntityBlock block = ReadEntities();
  std::vector<std::int32_t> order;
  order.reserve(static_cast<std::size_t>(block.last));
  for (std::int32_t c = 2; c <= block.last; ++c)
    if (block.Type(c) == core::TypeBendLine) order.push_back(c);
  for (std::int32_t c = 2; c <= block.last; ++c)
    if (block.Type(c) != core::TypeBendLine) order.push_back(c);
  WriteInOrder(MainSession, block, order);
}

bool DeleteMultiPartGroup(std::int32_t recordNumber, const core::EntityRecord& record) {
  if (record.Type != core::TypeMultiPart || recordNumber < 2) return false;
  if (!WorkFiles.Main.IsOpen()) workfiles::OpenMainWorkFile();
  const std::int16_t group = record.TypeOption;
  DrawWindowEntity(CanvasWindow::Main, recordNumber, record, 0);
  ResetSheetScan();

  const EntityBlock block = ReadEntities();
  std::vector<std::uint8_t> out;
  out.reserve(block.bytes.size());
  workfiles::RecordRenumbering renumbering;
  std::int32_t next = 1;
  for (std::int32_t i = 2; i <= block.last; ++i) {
    if (i == recordNumber || IsMember(block, i, group)) {
      renumbering.Drop(i);
      continue;
    }
    ++next;
    const std::int16_t type = block.Type(i);
    if (type == core::TypeReposition || type == core::TypeFlipRotate) {
      // The scan writes the travel limits into the record at its new place.
      core::EntityRecord kept;
      core::ReadEntity(block.At(i), kept);
      StepSheetScan(next, kept);
      std::vector<std::uint8_t> bytes(kSize);
      core::WriteEntity(kept, bytes.data());
      out.insert(out.end(), bytes.begin(), bytes.end());
    } else {
      out.insert(out.end(), block.At(i), block.At(i) + kSize);
    }
    renumbering.Keep(i, next);
  }
  // Records beyond the new count stay in the file, outside the drawing.
  // When the write fails (a disk that gives no room even there) the file,
  // the counts and the bend links are as they were.
  if (!workfiles::ReplaceRecords(WorkFiles.Main, 2, out, /*cut=*/false)) {
    ResetSheetScan();
    workfiles::ReportDiskError();
    DrawWindowEntity(CanvasWindow::Main, recordNumber, record, 1);
    return false;
  }
  MainSession.RecordCount = next;
  MainSession.StoredRecordCount = next;
  workfiles::RenumberBendLinks(Work.DrawMainStem, renumbering);
  Drawing.DrawingSaved = 0;

  SessionDrawSheet(MainSession);
  CheckForMultiParts();
  if (RecordMoveHooks.BuildToolsInUse) RecordMoveHooks.BuildToolsInUse();
  return true;
}

namespace {
const StateRegistration kRecordMoveHooks("RecordMoveHooks", kStateLayerCanvas,
                                         [] { RecordMoveHooks = RecordMoveHookSet{}; });
}  // namespace
