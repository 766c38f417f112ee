#include "edit/RecordRewrite.h"

#include "core/EntityRecord.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/WorkFiles.h"

bool WriteRewrite(EditSession& s, RecordRewrite& rewrite) {
  std::vector<core::EntityRecord>& records = rewrite.Records;
  const auto count = static_cast<std::int32_t>(records.size());
  if (&s == &MainSession) {
    // The sheet records stand at new numbers: their ranges and travel
    // limits follow them.
    const auto read = [&records](std::int32_t k, core::EntityRecord& r) {
      if (k < 1 || k > static_cast<std::int32_t>(records.size())) return false;
      r = records[static_cast<std::size_t>(k - 1)];
      return true;
    };
    ResetSheetScanFrom(read, count);
    for (std::int32_t k = 2; k <= count; ++k) {
      core::EntityRecord& r = records[static_cast<std::size_t>(k - 1)];
      if (r.Type == core::TypeReposition || r.Type == core::TypeFlipRotate) StepSheetScan(k, r);
    }
  }
  records.front().RecordCount = count;
  std::vector<std::uint8_t> bytes(records.size() * core::kEntityRecordSize);
  for (std::size_t k = 0; k < records.size(); ++k)
    core::WriteEntity(records[k], bytes.data() + k * core::kEntityRecordSize);
  platform::RecordFile& file = WorkFileOf(s);
  bool written = file.PutRange(1, bytes);
  if (written && file.Count() > count) written = file.Truncate(count);
  file.Flush();
  if (s.CarriesDrawing) workfiles::RenumberBendLinks(WorkStemOf(s), rewrite.Renumbering);
  s.RecordCount = count;
  s.StoredRecordCount = count;
  return written;
}
