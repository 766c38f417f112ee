#include "edit/RecordRewrite.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/EntityRecord.h"
#include "platform/Files.h"
#include "platform/Slices.h"
#include "workfiles/SessionFiles.h"
#include "workfiles/SessionState.h"
#include "workfiles/BendLinks.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace {

// The records as they are to be written: in the main drawing the sheet
// records get their ranges and travel limits at their new numbers; the
// header's RecordCount is the new count.
void PrepareRewrite(EditSession& s, RecordRewrite& rewrite) {
  std::vector<core::EntityRecord>& records = rewrite.Records;
  const auto count = static_cast<std::int32_t>(records.size());
  if (&s == &MainSession) {
    // The scan looks only at the header and the sheet records: every other
    // record is handed over by its type alone, without a copy.
    const auto read = [&records](std::int32_t k, core::EntityRecord& r) {
      if (k < 1 || k > static_cast<std::int32_t>(records.size())) return false;
      const core::EntityRecord& held = records[static_cast<std::size_t>(k - 1)];
      if (held.Type == core::TypeHeader || held.Type == core::TypeReposition || held.Type == core::TypeFlipRotate)
        r = held;
      else
        r.Type = held.Type;
      return true;
    };
    ResetSheetScanFrom(read, count);
    for (std::int32_t k = 2; k <= count; ++k) {
      core::EntityRecord& r = records[static_cast<std::size_t>(k - 1)];
      if (r.Type == core::TypeReposition || r.Type == core::TypeFlipRotate) StepSheetScan(k, r);
    }
  }
  records.front().RecordCount = count;
}

// The records encoded one after the other (on several threads for many).
template <class Bytes>
void EncodeRewrite(const std::vector<core::EntityRecord>& records, Bytes& bytes) {
  bytes.resize(records.size() * core::kEntityRecordSize);
  auto* at = reinterpret_cast<std::uint8_t*>(bytes.data());
  platform::ForEachSlice(records.size(), platform::SliceThreadCount(records.size()), [&](std::size_t b, std::size_t e) {
    for (std::size_t k = b; k < e; ++k) core::WriteEntity(records[k], at + k * core::kEntityRecordSize);
  });
}

// The bend association files of a drawing as they were before a rewrite
// renumbered them, by path.
using KeptBendFiles = std::vector<std::pair<std::string, std::string>>;

// Renumbers the bend associations of a drawing that carries them ahead of
// its records: false, the files as they were, when one could not be
// rewritten. What they were is kept in `kept` for a record write that
// fails after.
bool RenumberBendsFirst(EditSession& s, const RecordRewrite& rewrite, KeptBendFiles& kept) {
  if (!s.CarriesDrawing || rewrite.Renumbering.Empty()) return true;
  for (const std::string& path : workfiles::BendLinkFiles(WorkStemOf(s))) {
    std::string bytes;
    platform::ReadFileBytes(path, bytes);
    kept.emplace_back(path, std::move(bytes));
  }
  return workfiles::RenumberBendLinks(WorkStemOf(s), rewrite.Renumbering);
}

// Gives the bend association files back what they held before the rewrite.
void PutBendFilesBack(const KeptBendFiles& kept) {
  for (const auto& [path, bytes] : kept) {
    std::string now;
    platform::ReadFileBytes(path, now);
    if (now != bytes) platform::ReplaceFile(path, bytes);
  }
}

// A rewrite that could not be written whole (a full disk): the sheet scan,
// which went over the rewrite's records, is taken again from the drawing,
// the bend files are put back, and it is said.
void Unwritten(EditSession& s, const KeptBendFiles& kept) {
  PutBendFilesBack(kept);
  if (&s == &MainSession) ResetSheetScan();
  workfiles::ReportDiskError();
}

void Finish(EditSession& s, RecordRewrite& rewrite) {
  const auto count = static_cast<std::int32_t>(rewrite.Records.size());
  s.RecordCount = count;
  s.StoredRecordCount = count;
}

}  // namespace

bool WriteRewrite(EditSession& s, RecordRewrite& rewrite) {
  PrepareRewrite(s, rewrite);
  std::vector<std::uint8_t> bytes;
  EncodeRewrite(rewrite.Records, bytes);
  // A rewrite that cannot be written (a full disk) leaves the file, the
  // counts and the bend associations as they were, and says so.
  KeptBendFiles kept;
  if (!RenumberBendsFirst(s, rewrite, kept) || !workfiles::ReplaceRecords(WorkFileOf(s), 1, bytes, /*cut=*/true)) {
    Unwritten(s, kept);
    return false;
  }
  Finish(s, rewrite);
  return true;
}

bool ReplaceWithRewrite(EditSession& s, RecordRewrite& rewrite) {
  PrepareRewrite(s, rewrite);
  // Room the encoding fills whole, so it is not cleared first.
  struct Unfilled {
    std::unique_ptr<std::uint8_t[]> Bytes;
    std::size_t Size = 0;
    void resize(std::size_t size) {
      Bytes.reset(new std::uint8_t[size]);
      Size = size;
    }
    std::uint8_t* data() { return Bytes.get(); }
  } bytes;
  EncodeRewrite(rewrite.Records, bytes);
  // The work file replaced in one step and opened anew, so that reads and
  // writes reach the new file; the store keeps the bytes as written. A
  // base still being copied from it is finished first.
  KeptBendFiles kept;
  if (!workfiles::SessionFilesOf(s).FinishOwedBase() || !RenumberBendsFirst(s, rewrite, kept) || !static_cast<workfiles::RecordStore&>(WorkFileOf(s)).ReplaceContent(bytes.data(), bytes.Size)) {
    // The drawing stays as it was.
    Unwritten(s, kept);
    return false;
  }
  Finish(s, rewrite);
  return true;
}
