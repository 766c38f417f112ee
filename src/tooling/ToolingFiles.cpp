/*
 * Reads the entity records of open work files and closed drawing files, and holds small path and
 * text file helpers. Record 1 is the drawing's header, so entity reading starts at record 2. The
 * block readers all end in ReadRecordRange, while ForEachRecordOf turns to it only for a file it
 * cannot walk in place.
 */
#include "tooling/ToolingFiles.h"

#include <algorithm>

#include "workfiles/WorkFiles.h"

bool ReplaceTextFile(const std::string& path, const std::vector<std::string>& lines) {
  return platform::WriteLines(path, lines);
}

bool StaysInFolder(const std::string& relative) {
  if (relative.empty() || relative.front() == '\\' || relative.front() == '/') return false;
  if (relative.find(':') != std::string::npos) return false;
  std::size_t start = 0;
  // The bound includes size() so that the part after a trailing separator, an empty one, is looked
  // at too. Parts are compared whole after trimming: "a/ .. /b" is refused, "a..b" passes.
  while (start <= relative.size()) {
    std::size_t end = relative.find_first_of("\\/", start);
    if (end == std::string::npos) end = relative.size();
    std::string part = relative.substr(start, end - start);
    while (!part.empty() && part.back() == ' ') part.pop_back();
    while (!part.empty() && part.front() == ' ') part.erase(part.begin());
    if (part == "..") return false;
    start = end + 1;
  }
  return true;
}

// Drawings 1 and 5 are opened on demand, but 2 is never opened here, so a caller must expect
// nullptr for it as well.
platform::RecordFile* DrawingFile(std::int16_t drawing) {
  switch (drawing) {
    case 1:
      if (!WorkFiles.Main.IsOpen()) workfiles::OpenMainWorkFile();
      return &WorkFiles.Main;
    case 2: return WorkFiles.Part.IsOpen() ? &WorkFiles.Part : nullptr;
    case 5:
      if (!WorkFiles.ITool.IsOpen()) workfiles::OpenToolingWorkFile();
      return &WorkFiles.ITool;
    default: return nullptr;
  }
}

std::vector<core::EntityRecord> ReadRecordRange(platform::RecordFile& file, std::int32_t last) {
  std::vector<core::EntityRecord> records;
  if (last < 2) return records;
  std::vector<std::uint8_t> bytes;
  // The second argument is a count: last = 5 reads four records, and record n lands at index n -
  // 2.
  file.GetRange(2, last - 1, bytes);
  records.resize(static_cast<std::size_t>(last - 1));
  for (std::size_t k = 0; k < records.size(); ++k)
    core::ReadEntity(bytes.data() + k * core::kEntityRecordSize, records[k]);
  return records;
}

void ForEachRecordOf(platform::RecordFile& file, std::int32_t last,
                     const std::function<void(std::int32_t, const core::EntityRecord&)>& visit) {
  if (last < 2) return;
  if (auto* store = dynamic_cast<workfiles::RecordStore*>(&file);
      store != nullptr && store->RecordLength() == core::kEntityRecordSize) {
    for (std::int32_t n = 2; n <= last; ++n) visit(n, store->Record(n));
    return;
  }
  const std::vector<core::EntityRecord> records = ReadRecordRange(file, last);
  for (std::size_t k = 0; k < records.size(); ++k) visit(static_cast<std::int32_t>(k) + 2, records[k]);
}

std::vector<core::EntityRecord> ReadSessionRecords(EditSession& s, std::int32_t last) {
  return ReadRecordRange(WorkFileOf(s), last);
}

std::vector<core::EntityRecord> ReadDrawingFile(const std::string& path) {
  // A missing or unopenable file gives the same empty result as a drawing without entities.
  if (!platform::FileExists(path)) return {};
  platform::RecordFile file;
  if (!file.OpenForReading(platform::ResolvePath(path), core::kEntityRecordSize)) return {};
  const core::EntityRecord header = workfiles::ReadRecord(file, 1);
  // A header count beyond the file reads only the records the file holds.
  const std::int32_t last = std::min<std::int32_t>(header.RecordCount, static_cast<std::int32_t>(file.Count()));
  return ReadRecordRange(file, last);
}
