#include "tooling/ToolOrder.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "core/Helpers.h"
#include "core/Settings.h"
#include "core/ToolSizes.h"
#include "platform/Files.h"
#include "tooling/ToolAngles.h"
#include "tooling/ToolingFiles.h"
#include "tooling/ToolingLinks.h"
#include "workfiles/BendLinks.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace {

// A record with the number it had before the order was applied (0 for the
// pieces of a split rectangle after its first).
struct NumberedRecord {
  core::EntityRecord Record;
  std::int32_t OldNumber = 0;
};

bool SameTool(const core::ToolingBlock& b, const core::FixedText<1>& letter, const std::string& name,
              const core::OneBased<float, 4>& sizes, std::int16_t station, float angle) {
  return b.Letter == letter && b.Description.Trimmed() == name && b.StationNumber == station && core::SameToolSizes(b.Letter.Trimmed(), b.Sizes, sizes) &&
         b.ToolAngle == angle;
}

// Rule R1: the first row of the rectangle's tool decides whether it is split.
bool SplitForIndexOrder(const JobToolList& list, const core::EntityRecord& r) {
  if (r.Type != core::TypeRectangle || core::IsAutoIndexType(r.Tool.StationType) == 0 || r.IntParams[1] == -1)
    return false;
  for (const JobToolRow& row : list.Rows) {
    const JobToolEntry& e = row.Entry;
    if (SameTool(r.Tool, e.Letter, e.Description.Trimmed(), e.Sizes, e.Station.StationNumber, e.ToolAngle))
      return e.AutoIndex != 0 && e.IndexOrderSet != 0;
  }
  return false;
}

// Rule R2: the entry against a tooled record.
bool MatchesEntry(const ToolOrderEntry& t, const core::EntityRecord& r) {
  if (!SameTool(r.Tool, t.Letter, t.Description.Trimmed(), t.Sizes, t.StationNumber, t.ToolAngle)) return false;
  if (t.Tooled != -1 || core::IsAutoIndexType(r.Tool.StationType) == 0) return true;
  const bool alongArc = (r.Type == core::TypeArcProfile || r.Type == core::TypeArcPattern) && r.IntParams[2] != 0;
  if (alongArc) return t.IndexAngle == -999.0f;
  return t.IndexAngle == r.Tool.IndexAngle;
}

bool IsGroupEnd(std::int16_t type) { return type == core::TypeReposition || type == core::TypeFlipRotate; }

// Steps 5 and 6: the records with index-ordered rectangles split and the
// index angles of auto-index tools reduced; repositions get their limits.
std::vector<NumberedRecord> SplitAndNormalise(EditSession& s, const JobToolList& list,
                                              const std::vector<core::EntityRecord>& records) {
  std::vector<NumberedRecord> out;
  out.reserve(records.size());
  for (std::size_t k = 0; k < records.size(); ++k) {
    const core::EntityRecord& r = records[k];
    const auto number = static_cast<std::int32_t>(k) + 2;
    if (ToolingLinks.SplitEntity && SplitForIndexOrder(list, r)) {
      std::int32_t counter = 0;
      bool first = true;
      ToolingLinks.SplitEntity(s.Window, counter, r, [&](const core::EntityRecord& piece) {
        out.push_back({piece, first ? number : 0});
        first = false;
      });
    } else {
      out.push_back({r, number});
    }
  }
  if (s.CarriesDrawing) ResetSheetScan();
  for (std::size_t k = 0; k < out.size(); ++k) {
    core::EntityRecord& r = out[k].Record;
    if (r.Tool.Tooled != 0 && core::IsAutoIndexType(r.Tool.StationType) != 0)
      r.Tool.IndexAngle = ReducedIndexAngle(r.Tool.Letter, r.Tool.IndexAngle, IndexSymmetry::Listed);
    if (s.CarriesDrawing && IsGroupEnd(r.Type)) StepSheetScan(static_cast<std::int32_t>(k) + 2, r);
  }
  return out;
}

// What R2 compares besides the index angle, as one key.
using ToolIdentity = std::tuple<char, std::string, std::int16_t, float, float, float, float, float>;
ToolIdentity IdentityOf(const core::ToolingBlock& b) {
  return {b.Letter.chars[0], b.Description.Trimmed(), b.StationNumber, b.Sizes[1], core::SecondToolSize(b), b.Sizes[3], b.Sizes[4],
          b.ToolAngle};
}

// For each tooled record the entries it matches by rule R2, found through
// the entries' tool identities rather than by comparing every entry.
std::vector<std::vector<int>> MatchedEntries(const std::vector<NumberedRecord>& records,
                                             const std::vector<ToolOrderEntry>& order) {
  std::map<ToolIdentity, std::vector<int>> byTool;
  for (std::size_t t = 0; t < order.size(); ++t) byTool[IdentityOf(order[t])].push_back(static_cast<int>(t));
  std::vector<std::vector<int>> matched(records.size());
  for (std::size_t k = 0; k < records.size(); ++k) {
    const core::EntityRecord& r = records[k].Record;
    if (r.Tool.Tooled == 0) continue;
    const auto found = byTool.find(IdentityOf(r.Tool));
    if (found == byTool.end()) continue;
    for (int t : found->second)
      if (MatchesEntry(order[static_cast<std::size_t>(t)], r)) matched[k].push_back(t);
  }
  return matched;
}

// Step 8: each group in the order of the entries. A record goes out once:
// at the first entry it matches, or (a record that no entry matches) after
// the passes, in its old order.
std::vector<std::size_t> OrderByTool(const std::vector<NumberedRecord>& records,
                                     const std::vector<ToolOrderEntry>& order) {
  const std::vector<std::vector<int>> matched = MatchedEntries(records, order);
  std::vector<std::size_t> out;
  out.reserve(records.size());
  std::vector<bool> written(records.size(), false);
  auto put = [&](std::size_t k) {
    if (written[k]) return;
    out.push_back(k);
    written[k] = true;
  };
  std::size_t begin = 0;
  while (begin < records.size()) {
    std::size_t end = begin;
    while (end < records.size() && !IsGroupEnd(records[end].Record.Type)) ++end;
    bool carry = true;
    for (int t = 0; t < static_cast<int>(order.size()); ++t) {
      for (std::size_t k = begin; k < end; ++k) {
        if (records[k].Record.Tool.Tooled != 0) {
          const std::vector<int>& m = matched[k];
          carry = std::find(m.begin(), m.end(), t) != m.end();
          if (carry) put(k);
        } else if (carry) {
          put(k);
        }
      }
      carry = false;
    }
    for (std::size_t k = begin; k < end; ++k) put(k);
    if (end < records.size()) put(end);
    begin = end + 1;
  }
  return out;
}

// Writes the header and the records to a scratch file and renames it over
// the session's work file.
bool ReplaceWorkFile(EditSession& s, const core::EntityRecord& header, const std::vector<const core::EntityRecord*>& records) {
  const std::string scratch = Config.ProgramDir + "Temp.tmp";
  platform::DeleteFile(scratch);
  std::vector<std::uint8_t> bytes((records.size() + 1) * core::kEntityRecordSize);
  core::WriteEntity(header, bytes.data());
  for (std::size_t k = 0; k < records.size(); ++k)
    core::WriteEntity(*records[k], bytes.data() + (k + 1) * core::kEntityRecordSize);
  bool written;
  {
    platform::RecordFile file;
    written = file.OpenOrCreate(scratch, core::kEntityRecordSize) && file.PutRange(1, bytes);
    if (written) file.Flush();
  }
  if (written) {
    WorkFileOf(s).Close();
    written = platform::RenameFile(scratch, WorkStemOf(s) + ".drw");
    WorkFileOf(s);  // opened again
  }
  platform::DeleteFile(scratch);
  return written;
}

}  // namespace

std::vector<ToolOrderEntry> BuildToolOrderList(const JobToolList& list) {
  std::vector<ToolOrderEntry> order;
  for (const JobToolRow& row : list.Rows) {
    const JobToolEntry& e = row.Entry;
    ToolOrderEntry t;
    core::ClearToolingBlock(t);
    t.Letter = e.Letter.Str();
    t.Description = e.Description.Trimmed();
    t.Sizes = e.Sizes;
    t.StationNumber = e.Station.StationNumber;
    t.StationType = e.Station.StationType;
    t.ToolAngle = e.ToolAngle;
    if (e.AutoIndex != 0 && e.IndexOrderSet != 0) {
      const std::vector<double>& angles = list.IndexAngles[static_cast<std::size_t>(e.AngleGroup)];
      for (int k = 1; k <= e.AngleCount && k < static_cast<int>(angles.size()); ++k) {
        t.Tooled = -1;
        t.IndexAngle = static_cast<float>(angles[static_cast<std::size_t>(k)]);
        order.push_back(t);
      }
    } else {
      order.push_back(t);
    }
  }
  return order;
}

bool ApplyToolOrder(EditSession& s, const JobToolList& list) {
  SaveUndoState(s, /*clearRedo=*/-1);
  // Without its undo step ("Disk Error !" said) the order is not made.
  if (!workfiles::LastSaveSucceeded()) return false;
  const std::vector<ToolOrderEntry> order = BuildToolOrderList(list);

  platform::RecordFile& file = WorkFileOf(s);
  core::EntityRecord header = workfiles::ReadRecord(file, 1);
  header.RecordCount = s.RecordCount;
  header.EndComp = Machine.Quadrant;
  workfiles::WriteRecord(file, 1, header);
  file.Flush();
  if (ToolingLinks.NormaliseRectangles) {
    file.Close();
    ToolingLinks.NormaliseRectangles(WorkStemOf(s) + ".drw");
    header = workfiles::ReadRecord(WorkFileOf(s), 1);
    s.RecordCount = header.RecordCount;
    s.StoredRecordCount = header.RecordCount;
  }

  const std::vector<NumberedRecord> records =
      SplitAndNormalise(s, list, ReadRecordRange(WorkFileOf(s), s.RecordCount));
  std::vector<std::size_t> sequence = OrderByTool(records, order);
  if (s.CarriesDrawing) {
    // The bend lines stand first, each group of records keeping its order.
    std::stable_partition(sequence.begin(), sequence.end(),
                          [&](std::size_t k) { return records[k].Record.Type == core::TypeBendLine; });
  }
  std::vector<const core::EntityRecord*> ordered;
  ordered.reserve(sequence.size());
  workfiles::RecordRenumbering renumbering;
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    const NumberedRecord& r = records[sequence[i]];
    ordered.push_back(&r.Record);
    if (r.OldNumber != 0) renumbering.Keep(r.OldNumber, static_cast<long>(i) + 2);
  }
  const auto count = static_cast<std::int32_t>(ordered.size()) + 1;
  header.RecordCount = count;
  if (!ReplaceWorkFile(s, header, ordered)) {
    // The work file stands as it was: the checkpoint goes with the order
    // that could not take its place.
    DiscardUndoState(s);
    return false;
  }
  s.RecordCount = count;
  s.StoredRecordCount = count;
  if (s.CarriesDrawing) workfiles::RenumberBendLinks(WorkStemOf(s), renumbering);
  return true;
}
