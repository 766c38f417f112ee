#include "files/DrawingFile.h"

#include <algorithm>

#include "files/RecordBlocks.h"
#include "platform/Files.h"

namespace {

constexpr std::size_t kBlockRecords = 1024;

}  // namespace

// A file that is no drawing (no whole header, a first record that is no
// header, a length that is no whole number of records) is refused. Of a
// drawing, the records up to its header's count are read, or up to the end
// of the file when that comes first; records beyond the count are not read.
bool ReadDrawingFile(const std::string& path, DrawingData& drawing) {
  constexpr long long kSize = core::kEntityRecordSize;
  const long long bytes = platform::FileSize(path);
  if (bytes < kSize || bytes % kSize != 0) return false;
  platform::RecordFile file;
  if (!platform::FileExists(path) || !file.OpenForReading(path, core::kEntityRecordSize)) return false;
  const long inFile = static_cast<long>(bytes / kSize);
  RecordBlocks records(file, inFile);
  core::EntityRecord header;
  if (!records.Read(1, header)) return false;
  if (header.Type != core::TypeHeader) return false;
  const long count = std::max(1L, std::min<long>(inFile, header.RecordCount));
  std::vector<core::EntityRecord> entities;
  entities.reserve(static_cast<std::size_t>(count - 1));
  core::EntityRecord record;
  for (long n = 2; n <= count; ++n) {
    if (!records.Read(n, record)) return false;
    entities.push_back(record);
  }
  drawing.Header = header;
  drawing.Entities = std::move(entities);
  return true;
}

bool WriteDrawingFile(const std::string& path, const core::EntityRecord& header,
                      const std::vector<core::EntityRecord>& entities) {
  DrawingFileWriter writer;
  if (!writer.Open(path)) return false;
  for (const core::EntityRecord& e : entities) writer.Add(e);
  return writer.Finish(header);
}

bool DrawingFileWriter::Open(const std::string& path) {
  path_ = path;
  next_ = 2;
  added_ = 0;
  block_.clear();
  platform::DeleteFile(path);
  ok_ = !platform::FileExists(path) && file_.Open(path, core::kEntityRecordSize);
  block_.reserve(kBlockRecords * core::kEntityRecordSize);
  return ok_;
}

void DrawingFileWriter::Add(const core::EntityRecord& entity) {
  const std::size_t at = block_.size();
  block_.resize(at + core::kEntityRecordSize, 0);
  core::WriteEntity(entity, block_.data() + at);
  ++added_;
  if (block_.size() >= kBlockRecords * core::kEntityRecordSize) HandOver();
}

void DrawingFileWriter::HandOver() {
  if (block_.empty()) return;
  ok_ = ok_ && file_.PutRange(next_, block_);
  next_ += static_cast<long>(block_.size() / core::kEntityRecordSize);
  block_.clear();
}

bool DrawingFileWriter::Finish(const core::EntityRecord& header) {
  HandOver();
  std::vector<std::uint8_t> first(core::kEntityRecordSize, 0);
  core::WriteEntity(header, first.data());
  ok_ = ok_ && file_.PutRange(1, first);
  file_.Flush();
  file_.Close();
  const long long size = static_cast<long long>(added_ + 1) * core::kEntityRecordSize;
  return ok_ && platform::FileSize(path_) == size;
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
