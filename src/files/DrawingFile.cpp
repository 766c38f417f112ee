#include "files/DrawingFile.h"

#include <algorithm>

#include "core/Bytes.h"
#include "files/RecordBlocks.h"
#include "platform/Files.h"

namespace {

constexpr std::size_t kBlockRecords = 1024;
// Where an entity record keeps its mark flag (an int16).
constexpr int kMarkFlagOffset = 100;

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

bool ReadDrawingHeader(const std::string& path, core::EntityRecord& header, long& count) {
  constexpr long long kSize = core::kEntityRecordSize;
  const long long bytes = platform::FileSize(path);
  if (bytes < kSize || bytes % kSize != 0) return false;
  platform::RecordFile file;
  if (!platform::FileExists(path) || !file.OpenForReading(path, core::kEntityRecordSize)) return false;
  std::vector<std::uint8_t> first;
  if (!file.GetRange(1, 1, first) || core::GetInt16LE(first.data()) != core::TypeHeader) return false;
  core::ReadEntity(first.data(), header);
  count = std::max(1L, std::min<long>(static_cast<long>(bytes / kSize), header.RecordCount));
  return true;
}

bool WriteDrawingBytes(const std::string& path, const std::vector<std::uint8_t>& records) {
  platform::DeleteFile(path);
  platform::RecordFile file;
  if (platform::FileExists(path) || !file.Open(path, core::kEntityRecordSize)) return false;
  bool ok = file.PutRange(1, records);
  file.Flush();
  file.Close();
  return ok && platform::FileSize(path) == static_cast<long long>(records.size());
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

void DrawingFileWriter::AddUnmarked(const std::uint8_t* bytes) {
  const std::size_t at = block_.size();
  block_.insert(block_.end(), bytes, bytes + core::kEntityRecordSize);
  core::PutInt16LE(block_.data() + at + kMarkFlagOffset, 0);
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

namespace {

// A journal line: "R " and the name of a file that replaces its namesake
// from "<name>.tmp", or "D " and the name of a file that goes. The names are
// those of the journal's folder when the file lies there, else whole paths.
constexpr const char* kTemporarySuffix = ".tmp";

std::string FolderPart(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string JournalName(const std::string& journal, const std::string& path) {
  const std::string folder = FolderPart(journal);
  const std::string rest = path.substr(std::min(folder.size(), path.size()));
  const bool here = !folder.empty() && path.compare(0, folder.size(), folder) == 0 &&
                    rest.find_first_of("\\/") == std::string::npos;
  return here ? rest : path;
}

std::string JournalPath(const std::string& journal, const std::string& name) {
  return name.find_first_of("\\/") == std::string::npos ? FolderPart(journal) + name : name;
}

}  // namespace

FileReplacement::FileReplacement(std::string journal) : journal_(std::move(journal)) {
  FinishFileReplacement(journal_);
}

FileReplacement::~FileReplacement() { Abandon(); }

std::string FileReplacement::Stage(const std::string& finalPath) {
  staged_.push_back({finalPath + kTemporarySuffix, finalPath});
  platform::DeleteFile(staged_.back().Temp);
  return staged_.back().Temp;
}

bool FileReplacement::StageCopy(const std::string& source, const std::string& finalPath) {
  return platform::CopyFileTo(source, Stage(finalPath));
}

void FileReplacement::Remove(const std::string& finalPath) { removed_.push_back(finalPath); }

bool FileReplacement::Commit() {
  std::vector<std::string> removals;
  for (const std::string& path : removed_) {
    const bool replaced = std::any_of(staged_.begin(), staged_.end(), [&](const Staged& s) { return s.Final == path; });
    if (!replaced) removals.push_back(path);
  }
  bool ok = true;
  if (!journal_.empty()) {
    std::vector<std::string> lines;
    for (const Staged& s : staged_) lines.push_back("R " + JournalName(journal_, s.Final));
    for (const std::string& path : removals) lines.push_back("D " + JournalName(journal_, path));
    // The journal stands whole under its name or not at all (it is written
    // to a scratch file renamed into place): the commit point of the set.
    if (!platform::WriteLines(journal_, lines)) {
      Abandon();
      return false;
    }
  }
  // A replaced file's room (for a drawing, much of the commit's time) is
  // given back after the renames.
  for (const Staged& s : staged_) ok = platform::RenameFileFreeingReplaced(s.Temp, s.Final) && ok;
  for (const std::string& path : removals) ok = platform::DeleteFile(path) && ok;
  // A journal whose renames failed stays, so the next replacement or load
  // finishes them.
  if (!journal_.empty() && ok) platform::DeleteFile(journal_);
  staged_.clear();
  removed_.clear();
  return ok;
}

void FinishFileReplacement(const std::string& journal) {
  if (journal.empty() || !platform::FileExists(journal)) return;
  bool ok = true;
  for (const std::string& line : platform::ReadLines(journal)) {
    if (line.size() < 3 || line[1] != ' ') continue;
    const std::string path = JournalPath(journal, line.substr(2));
    if (line[0] == 'R') {
      const std::string temporary = path + kTemporarySuffix;
      if (platform::FileExists(temporary)) ok = platform::RenameFile(temporary, path) && ok;
    } else if (line[0] == 'D') {
      ok = platform::DeleteFile(path) && ok;
    }
  }
  if (ok) platform::DeleteFile(journal);
}

std::string DrawingSaveJournal(const std::string& jobPath) { return jobPath + ".commit"; }

void FileReplacement::Abandon() {
  for (const Staged& s : staged_) platform::DeleteFile(s.Temp);
  staged_.clear();
  removed_.clear();
}
