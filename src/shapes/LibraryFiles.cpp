#include "shapes/LibraryFiles.h"

#include <algorithm>
#include <atomic>

#include "core/Helpers.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "workfiles/WorkFiles.h"

bool EnsureToolingList(const std::string& listPath) {
  if (platform::FileExists(listPath)) return true;
  return platform::ReplaceFile(listPath, "******\r\n");
}

bool CopyLibraryFile(const std::string& from, const std::string& to) { return platform::ReplaceFileWithCopy(from, to); }

bool LibraryChange::MakeFolder(const std::string& path) {
  // The parents a new folder needs are made with it: each missing one is
  // noted, outermost first, so that the undo removes them innermost first.
  std::vector<std::string> missing;
  std::string at = path;
  while (!at.empty() && (at.back() == '\\' || at.back() == '/')) at.pop_back();
  while (!at.empty() && !platform::FolderExists(at)) {
    missing.push_back(at);
    const std::size_t cut = at.find_last_of("\\/");
    if (cut == std::string::npos) break;
    at.resize(cut);
  }
  const bool made = platform::MakeFolder(path);
  for (auto it = missing.rbegin(); it != missing.rend(); ++it)
    if (platform::FolderExists(*it)) folders_.push_back(*it);
  return made;
}

bool LibraryChange::Note(const std::string& path) {
  for (const auto& file : files_)
    if (file.first == path) return true;
  if (!platform::FileExists(path)) {
    files_.emplace_back(path, std::nullopt);
    return true;
  }
  std::string bytes;
  if (!platform::ReadFileBytes(path, bytes)) return false;
  files_.emplace_back(path, std::move(bytes));
  return true;
}

void LibraryChange::Undo() {
  for (auto it = files_.rbegin(); it != files_.rend(); ++it) {
    if (it->second)
      platform::ReplaceFile(it->first, *it->second);
    else
      platform::DeleteFile(it->first);
  }
  if (!folders_.empty()) {
    // A removed file leaves its folder on a thread of its own: the folders
    // are empty once it has.
    platform::WaitForReplacedFilesFreed();
    for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) platform::DeleteFile(*it);
  }
  files_.clear();
  folders_.clear();
}

bool WriteLibraryDrawing(const std::string& path, core::EntityRecord header,
                         const std::vector<core::EntityRecord>& entities) {
  header.RecordCount = static_cast<std::int32_t>(entities.size()) + 1;
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(header.RecordCount) * core::kEntityRecordSize);
  auto add = [&bytes](const core::EntityRecord& r) {
    const std::vector<std::uint8_t> b = core::EntityToBytes(r);
    bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
  };
  add(header);
  for (const core::EntityRecord& r : entities) add(r);
  return platform::ReplaceFile(path, bytes);
}

bool ReadLibraryDrawing(const std::string& path, core::EntityRecord& header, std::vector<core::EntityRecord>& entities) {
  entities.clear();
  if (core::Trim(path).empty() || !platform::FileExists(path)) return false;
  platform::RecordFile file;
  if (!file.OpenForReading(path, core::kEntityRecordSize)) return false;
  const long count = file.Count();
  if (count < 1) {
    file.Close();
    return false;
  }
  header = workfiles::ReadRecord(file, 1);
  const long last = std::min<long>(header.RecordCount, count);
  std::vector<std::uint8_t> bytes;
  if (last >= 2 && file.GetRange(2, last - 1, bytes)) {
    entities.reserve(static_cast<std::size_t>(last - 1));
    for (long i = 0; i < last - 1; ++i) {
      const auto at = bytes.begin() + i * core::kEntityRecordSize;
      entities.push_back(core::EntityFromBytes(std::vector<std::uint8_t>(at, at + core::kEntityRecordSize)));
    }
  }
  file.Close();
  return true;
}

std::string NewScratchDrawing(const std::string& stem) {
  static std::atomic<unsigned> next{0};
  return Config.ProgramDir + stem + "-" + std::to_string(++next) + ".drw";
}
