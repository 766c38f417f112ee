#include "edit/RecordRewrite.h"

#include <memory>
#include <string>

#include "core/EntityRecord.h"
#include "platform/Files.h"
#include "platform/Slices.h"
#include "workfiles/SessionState.h"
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

void Finish(EditSession& s, RecordRewrite& rewrite) {
  if (s.CarriesDrawing) workfiles::RenumberBendLinks(WorkStemOf(s), rewrite.Renumbering);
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
  if (!workfiles::ReplaceRecords(WorkFileOf(s), 1, bytes, /*cut=*/true)) {
    if (&s == &MainSession) ResetSheetScan();
    workfiles::ReportDiskError();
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
  // writes reach the new file; the store keeps the bytes as written.
  if (!WorkFileOf(s).ReplaceContent(bytes.data(), bytes.Size)) {
    // The sheet scan went over the rewrite's records: it is taken again
    // from the drawing, which stays as it was.
    if (&s == &MainSession) ResetSheetScan();
    workfiles::ReportDiskError();
    return false;
  }
  Finish(s, rewrite);
  return true;
}
