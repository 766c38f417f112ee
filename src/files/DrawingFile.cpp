#include "files/DrawingFile.h"

#include <algorithm>

#include "platform/Files.h"

bool ReadDrawingFile(const std::string& path, DrawingData& drawing) {
  constexpr long long kSize = core::kEntityRecordSize;
  const long long bytes = platform::FileSize(path);
  if (bytes < kSize || bytes % kSize != 0) return false;
  platform::RecordFile file;
  if (!platform::FileExists(path) || !file.Open(path, core::kEntityRecordSize)) return false;
  const long count = static_cast<long>(bytes / kSize);
  std::vector<std::uint8_t> block;
  if (!file.GetRange(1, count, block) || block.size() != static_cast<std::size_t>(bytes)) return false;
  core::EntityRecord header;
  core::ReadEntity(block.data(), header);
  if (header.Type != core::TypeHeader || header.RecordCount != count) return false;
  drawing.Header = header;
  drawing.Entities.assign(static_cast<std::size_t>(count - 1), core::EntityRecord{});
  for (long i = 1; i < count; ++i)
    core::ReadEntity(block.data() + static_cast<std::size_t>(i) * kSize, drawing.Entities[static_cast<std::size_t>(i - 1)]);
  return true;
}

bool WriteDrawingFile(const std::string& path, const core::EntityRecord& header,
                      const std::vector<core::EntityRecord>& entities) {
  constexpr std::size_t kSize = core::kEntityRecordSize;
  std::vector<std::uint8_t> block((entities.size() + 1) * kSize, 0);
  core::WriteEntity(header, block.data());
  for (std::size_t i = 0; i < entities.size(); ++i) core::WriteEntity(entities[i], block.data() + (i + 1) * kSize);
  platform::DeleteFile(path);
  if (platform::FileExists(path)) return false;
  platform::RecordFile file;
  if (!file.Open(path, core::kEntityRecordSize)) return false;
  const bool written = file.PutRange(1, block);
  file.Flush();
  file.Close();
  return written && platform::FileSize(path) == static_cast<long long>(block.size());
}

bool IsKeptEntityType(std::int16_t type) {
  switch (type) {
    case core::TypeBendLine: case core::TypeMove: case core::TypeLineProfile: case core::TypeArcProfile:
    case core::TypeCircle: case core::TypeSingleD: case core::TypeDoubleD: case core::TypeObround:
    case core::TypeRadRect: case core::TypeRectangle: case core::TypeUndefinedShape: case core::TypeCustomShape:
    case core::TypePunch: case core::TypeLinePattern: case core::TypeGridPattern: case core::TypeArcPattern:
    case core::TypeDwell: case core::TypePartChute: case core::TypeProgramStop: case core::TypeReposition:
    case core::TypeFlipRotate: case core::TypeMultiPart: case core::TypeMultiPartCopy:
    case core::TypeAutoCutLine1: case core::TypeAutoCutLine2:
      return true;
    default:
      return false;
  }
}

FileReplacement::~FileReplacement() { Abandon(); }

std::string FileReplacement::Stage(const std::string& finalPath) {
  staged_.push_back({finalPath + ".tmp", finalPath});
  platform::DeleteFile(staged_.back().Temp);
  return staged_.back().Temp;
}

bool FileReplacement::StageCopy(const std::string& source, const std::string& finalPath) {
  return platform::CopyFileTo(source, Stage(finalPath));
}

void FileReplacement::Remove(const std::string& finalPath) { removed_.push_back(finalPath); }

bool FileReplacement::Commit() {
  bool ok = true;
  for (const Staged& s : staged_) ok = platform::RenameFile(s.Temp, s.Final) && ok;
  for (const std::string& path : removed_) {
    const bool replaced = std::any_of(staged_.begin(), staged_.end(), [&](const Staged& s) { return s.Final == path; });
    if (!replaced) ok = platform::DeleteFile(path) && ok;
  }
  staged_.clear();
  removed_.clear();
  return ok;
}

void FileReplacement::Abandon() {
  for (const Staged& s : staged_) platform::DeleteFile(s.Temp);
  staged_.clear();
  removed_.clear();
}
