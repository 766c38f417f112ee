/*
 * Opens the program's shared work files and moves entity records between memory and disk. Single
 * reads and writes go to a record store when the file is one, and otherwise pass through an
 * encoded byte buffer. Replacing a run of records encodes them first, then writes in an order that
 * lets a failed growth be undone.
 */
#include "workfiles/WorkFiles.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "workfiles/SessionState.h"

OpenWorkFiles WorkFiles;

namespace workfiles {

// Built from the stem at each call, so a changed stem takes effect at the next open, not on a file
// already open.
std::string MainWorkFilePath() { return Work.DrawMainStem + ".drw"; }
std::string ToolingWorkFilePath() { return Work.DrawIToolStem + ".drw"; }

bool OpenMainWorkFile() { return WorkFiles.Main.Open(MainWorkFilePath(), core::kEntityRecordSize); }
bool OpenToolingWorkFile() { return WorkFiles.ITool.Open(ToolingWorkFilePath(), core::kEntityRecordSize); }

core::EntityRecord ReadRecord(platform::RecordFile& file, long n) {
  if (auto* store = dynamic_cast<RecordStore*>(&file)) return store->Record(n);
  std::vector<std::uint8_t> bytes;
  file.Get(n, bytes);
  // ReadEntity gets a bare pointer with no length, so a short or empty read is padded with zeros
  // to a whole record.
  bytes.resize(core::kEntityRecordSize, 0);
  core::EntityRecord record;
  core::ReadEntity(bytes.data(), record);
  return record;
}

bool WriteRecord(platform::RecordFile& file, long n, const core::EntityRecord& record) {
  if (auto* store = dynamic_cast<RecordStore*>(&file)) return store->WriteRecord(n, record);
  std::vector<std::uint8_t> bytes(core::kEntityRecordSize, 0);
  core::WriteEntity(record, bytes.data());
  return file.Put(n, bytes);
}

bool ReplaceRecords(platform::RecordFile& file, long first, std::vector<std::uint8_t>& bytes, bool cut) {
  const long length = file.RecordLength();
  // Refused before anything is written; testing the length first also keeps the remainder from
  // dividing by zero.
  if (length <= 0 || first < 1 || bytes.size() % static_cast<std::size_t>(length) != 0) return false;
  const long held = file.Count();
  const long last = first - 1 + static_cast<long>(bytes.size() / static_cast<std::size_t>(length));
  if (last > held) {
    // The growth first: a failure there leaves every record the file held.
    const long from = std::max(first, held + 1);
    // With 5 records held and 4 written from record 4, last is 7 and from is 6: records 6 and 7
    // form the tail, and bytes keeps 4 and 5.
    const std::size_t at = static_cast<std::size_t>(from - first) * static_cast<std::size_t>(length);
    std::vector<std::uint8_t> tail(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
    if (!file.PutRange(from, tail)) {
      file.Truncate(held);
      file.Flush();
      return false;
    }
    bytes.resize(at);
  }
  // Empty when all the records lay past the old end, or none were given; with cut, an empty list
  // still shortens the file to first - 1 records.
  bool ok = bytes.empty() || file.PutRange(first, bytes);
  // A write over the records held that fails (a disk that gives no room
  // even for that) leaves them as they were (a store puts back what it
  // wrote over), and the growth goes again.
  if (!ok && last > held) file.Truncate(held);
  if (ok && cut && file.Count() > last) ok = file.Truncate(last);
  file.Flush();
  return ok;
}

bool ReplaceRecords(platform::RecordFile& file, long first, const std::vector<core::EntityRecord>& records,
                    bool cut) {
  std::vector<std::uint8_t> bytes(records.size() * core::kEntityRecordSize);
  for (std::size_t k = 0; k < records.size(); ++k)
    core::WriteEntity(records[k], bytes.data() + k * core::kEntityRecordSize);
  return ReplaceRecords(file, first, bytes, cut);
}

}  // namespace workfiles
