#include "workfiles/WorkFiles.h"

#include <vector>

#include "workfiles/SessionState.h"

OpenWorkFiles WorkFiles;

namespace workfiles {

std::string MainWorkFilePath() { return Work.DrawMainStem + ".drw"; }
std::string ToolingWorkFilePath() { return Work.DrawIToolStem + ".drw"; }

bool OpenMainWorkFile() { return WorkFiles.Main.Open(MainWorkFilePath(), core::kEntityRecordSize); }
bool OpenToolingWorkFile() { return WorkFiles.ITool.Open(ToolingWorkFilePath(), core::kEntityRecordSize); }

core::EntityRecord ReadRecord(platform::RecordFile& file, long n) {
  if (auto* store = dynamic_cast<RecordStore*>(&file)) return store->Record(n);
  std::vector<std::uint8_t> bytes;
  file.Get(n, bytes);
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

}  // namespace workfiles
