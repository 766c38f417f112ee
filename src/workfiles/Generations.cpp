#include "workfiles/Generations.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "core/Bytes.h"
#include "core/EntityRecord.h"
#include "core/Helpers.h"
#include "core/SettingsText.h"
#include "platform/DirectFile.h"
#include "platform/Files.h"
#include "workfiles/FileNames.h"
#include "workfiles/WorkFiles.h"

namespace workfiles {

namespace {

constexpr int kMarkFlagOffset = RecordStore::kMarkFlagOffset;
// Records scanned at once when the marks of a copy are cleared.
constexpr long kScanChunk = 2048;

// The open work file store whose file is at the path, if any, holding what
// the file holds now (read again first when `reload` and it was replaced).
RecordStore* StoreOfPath(const std::string& path, bool reload = true) {
  const std::string host = platform::ResolvePath(path);
  for (RecordStore* store : {&WorkFiles.Main, &WorkFiles.ITool}) {
    if (!store->IsOpen() || store->Path() != host || store->RecordLength() != core::kEntityRecordSize) continue;
    if (reload) store->ReloadIfReplaced();
    return store;
  }
  return nullptr;
}

// Clears the mark flags of records 2 to `recordCount` of a drawing file,
// rewriting only the chunks that held a set one, each in one write. With
// the store that holds the bytes the file was copied from, the marks are
// found in memory and the copy is not read.
bool ClearMarks(const std::string& path, long recordCount, const RecordStore* source) {
  if (recordCount < 2) return true;
  if (source != nullptr) {
    // The store knows whether any record is marked at all.
    if (!source->HasMarks()) return true;
    // Only the records the store holds.
    while (recordCount >= 2 && source->RawRecord(recordCount) == nullptr) --recordCount;
    platform::RecordFile file;
    bool opened = false;
    bool ok = true;
    std::vector<std::uint8_t> chunk;
    for (long first = 2; first <= recordCount; first += kScanChunk) {
      const long count = std::min(kScanChunk, recordCount - first + 1);
      bool marked = false;
      for (long i = 0; i < count && !marked; ++i) {
        marked = core::GetInt16LE(source->RawRecord(first + i) + kMarkFlagOffset) != 0;
      }
      if (!marked) continue;
      if (!opened && !(opened = file.Open(path, core::kEntityRecordSize))) return false;
      chunk.resize(static_cast<std::size_t>(count) * core::kEntityRecordSize);
      for (long i = 0; i < count; ++i) {
        const std::uint8_t* p = source->RawRecord(first + i);
        std::uint8_t* q = chunk.data() + i * core::kEntityRecordSize;
        std::copy(p, p + core::kEntityRecordSize, q);
        core::PutInt16LE(q + kMarkFlagOffset, 0);
      }
      if (!file.PutRange(first, chunk)) ok = false;
    }
    if (opened) file.Flush();
    return ok;
  }
  platform::RecordFile file;
  if (!file.Open(path, core::kEntityRecordSize)) return false;
  std::vector<std::uint8_t> chunk;
  bool ok = true;
  for (long first = 2; first <= recordCount; first += kScanChunk) {
    const long count = std::min(kScanChunk, recordCount - first + 1);
    if (!file.GetRange(first, count, chunk)) return false;
    bool cleared = false;
    for (long i = 0; i < count; ++i) {
      std::uint8_t* p = chunk.data() + i * core::kEntityRecordSize;
      if (core::GetInt16LE(p + kMarkFlagOffset) == 0) continue;
      core::PutInt16LE(p + kMarkFlagOffset, 0);
      cleared = true;
    }
    if (cleared && !file.PutRange(first, chunk)) ok = false;
  }
  file.Flush();
  return ok;
}

}  // namespace

bool CopyDrawing(const std::string& fromStem, const std::string& toStem, bool bendFiles, long recordCount) {
  std::vector<std::string> copied;
  // A work file open in its store is written from the bytes held, in one
  // write, with no read of the file.
  const RecordStore* source = StoreOfPath(fromStem + ".drw");
  bool ok = source == nullptr ? platform::CopyFileTo(fromStem + ".drw", toStem + ".drw")
                              : source->WriteCopy(toStem + ".drw");
  copied.push_back(toStem + ".drw");  // also a part written before a failure
  if (ok && bendFiles) {
    for (const auto& ext : BendExtensionsOfStem(fromStem)) {
      copied.push_back(toStem + "." + ext);  // also a part written before a failure
      if (!platform::CopyFileTo(fromStem + "." + ext, toStem + "." + ext)) {
        ok = false;
        break;
      }
    }
  }
  if (ok) ok = ClearMarks(toStem + ".drw", recordCount, source);
  if (!ok)
    for (const auto& path : copied) platform::DeleteFile(path);
  return ok;
}

bool RenameDrawing(const std::string& fromStem, const std::string& toStem, bool bendFiles) {
  bool ok = platform::RenameFile(fromStem + ".drw", toStem + ".drw");
  if (ok && bendFiles)
    for (const auto& ext : BendExtensionsOfStem(fromStem))
      if (!platform::RenameFile(fromStem + "." + ext, toStem + "." + ext)) ok = false;
  return ok;
}

bool ReplaceDrawing(const std::string& fromStem, const std::string& toStem, bool bendFiles) {
  const std::vector<std::string> brought = bendFiles ? BendExtensionsOfStem(fromStem) : std::vector<std::string>{};
  if (!platform::RenameFile(fromStem + ".drw", toStem + ".drw")) return false;
  if (!bendFiles) return true;
  bool ok = true;
  for (const auto& ext : brought)
    if (!platform::RenameFile(fromStem + "." + ext, toStem + "." + ext)) ok = false;
  for (const auto& ext : BendExtensionsOfStem(toStem)) {
    bool kept = false;
    for (const auto& b : brought) kept = kept || SameName(b, ext);
    if (!kept && !platform::DeleteFile(toStem + "." + ext)) ok = false;
  }
  return ok;
}

struct DrawingPieceWriter::File {
  std::string Path;
  platform::DirectFile Handle;
  std::atomic<bool> Ok{false};
  bool Finished = false;
};

DrawingPieceWriter::DrawingPieceWriter(const std::string& stem, const std::uint8_t* header, std::size_t records)
    : file_(new File) {
  file_->Path = platform::ResolvePath(stem + ".drw");
  // A file there (a copy of the program's own, kept to be written over) is
  // written over, its room and pages used again, and cut to the drawing.
  const long long size = static_cast<long long>((records + 1) * core::kEntityRecordSize);
  bool ok = file_->Handle.Open(file_->Path);
  ok = ok && file_->Handle.Size() >= 0 && (file_->Handle.Size() <= size || file_->Handle.Resize(size));
  // The room for the whole file is given first (a hint: without it the
  // pieces find their room as they are written).
  file_->Ok = ok && file_->Handle.WriteAt(0, header, core::kEntityRecordSize);
}

DrawingPieceWriter::~DrawingPieceWriter() {
  if (!file_->Finished) {
    file_->Ok = false;
    Finish();
  }
  delete file_;
}

void DrawingPieceWriter::Write(std::size_t first, const std::uint8_t* bytes, std::size_t count) {
  if (count == 0 || !file_->Ok.load(std::memory_order_relaxed)) return;
  const long long at = static_cast<long long>((first + 1) * core::kEntityRecordSize);
  if (!file_->Handle.WriteAt(at, bytes, count * core::kEntityRecordSize)) file_->Ok = false;
}

bool DrawingPieceWriter::Finish() {
  file_->Finished = true;
  file_->Handle.Close();
  if (!file_->Ok) platform::DeleteFile(file_->Path);
  return file_->Ok;
}

}  // namespace workfiles
