#include "shapes/LibraryFiles.h"

#include <algorithm>
#include <atomic>

#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "files/DrawingSave.h"
#include "platform/Files.h"
#include "workfiles/WorkFiles.h"

bool EnsureToolingList(const std::string& listPath) {
  if (platform::FileExists(listPath)) return true;
  return platform::ReplaceFile(listPath, "******\r\n");
}

bool CopyLibraryFile(const std::string& from, const std::string& to) { return platform::ReplaceFileWithCopy(from, to); }

CustomShapeStore::CustomShapeStore(const std::string& folder, const std::string& level)
    : folder_(folder), level_(folder + level + "\\") {
  if (!MakeFolder(folder_) || !MakeFolder(level_)) return;
  files_.emplace(CustomShapeJournal(folder_), JournalForm::CustomShape);
  if (files_->EarlierJournal() == JournalOutcome::Refused)
    WarnFiles(RefusedShapeJournalMessage(CustomShapeJournal(folder_)));
  if (files_->EarlierJournal() == JournalOutcome::LockNotAFile) WarnFiles(LockNotAFileMessage(CustomShapeJournal(folder_)));
  const JournalOutcome earlier = files_->EarlierJournal();
  ready_ = earlier == JournalOutcome::None || earlier == JournalOutcome::Finished;
}

CustomShapeStore::~CustomShapeStore() {
  files_.reset();  // the staged files go, and the lock with its file
  if (!committed_) RemoveFoldersMade();
}

JournalOutcome CustomShapeStore::EarlierJournal() const {
  return files_ ? files_->EarlierJournal() : JournalOutcome::None;
}

bool CustomShapeStore::Ready() const { return ready_; }

bool CustomShapeStore::MakeFolder(const std::string& path) {
  // The parents a new folder needs are made with it: each missing one is
  // noted, outermost first, so that a store that does not stand removes
  // them innermost first. Each one's name is on the disk in its parent
  // (the files layer's making syncs it there) before a journal counts on
  // what it holds.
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
    if (platform::FolderExists(*it)) made_.push_back(*it);
  return made;
}

void CustomShapeStore::RemoveFoldersMade() {
  if (made_.empty()) return;
  // A removed file leaves its folder on a thread of its own: the folders
  // are empty once it has.
  platform::WaitForReplacedFilesFreed();
  for (auto it = made_.rbegin(); it != made_.rend(); ++it) platform::DeleteFile(*it);
  made_.clear();
}

std::string CustomShapeStore::Stage(const std::string& path) {
  if (!ready_) return std::string();
  if (std::none_of(noted_.begin(), noted_.end(), [&](const auto& n) { return n.first == path; })) {
    std::optional<std::string> before;
    if (platform::FileExists(path)) {
      std::string bytes;
      if (!platform::ReadFileBytes(path, bytes)) return std::string();
      before = std::move(bytes);
    }
    noted_.emplace_back(path, std::move(before));
  }
  return files_->Stage(path);
}

bool CustomShapeStore::Commit() {
  if (!ready_) return false;
  const std::string journal = CustomShapeJournal(folder_);
  // Once the journal stands the set is the new one: a rename cut short is
  // made again from it, and a journal whose removal failed is removed again.
  committed_ = files_->Commit() || platform::FileExists(journal);
  if (committed_ && platform::FileExists(journal) && files_->FinishStandingJournal() != JournalOutcome::Finished) {
    // The new set could not be made to stand: the old one is put back.
    TakeBack();
    return false;
  }
  return committed_;
}

bool CustomShapeStore::TakeBack() {
  if (!committed_) return false;
  const std::string journal = CustomShapeJournal(folder_);
  bool ok = true;
  for (const auto& [path, before] : noted_) {
    if (!before) {
      files_->Remove(path);
      continue;
    }
    const std::string staged = files_->Stage(path);
    ok = platform::ReplaceFile(staged, *before) && ok;
  }
  ok = ok && (files_->Commit() ||
              (platform::FileExists(journal) && files_->FinishStandingJournal() == JournalOutcome::Finished));
  if (!ok) {
    // Taken back only in part: a journal that stands puts the old shape
    // back at the next read; one that never stood leaves the new shape.
    files_->Abandon();
    return false;
  }
  committed_ = false;
  noted_.clear();
  files_.reset();
  RemoveFoldersMade();
  return true;
}

namespace {

// The refused journals told this run (each path with its bytes), each told
// once.
std::vector<std::string> ToldJournals;
const StateRegistration kToldJournals("RefusedShapeJournals", kStateLayerSubsystems, [] { ToldJournals.clear(); });

}  // namespace

JournalOutcome FinishCustomShapeJournal(const std::string& folder) {
  const std::string journal = CustomShapeJournal(folder);
  if (!platform::FileExists(journal) && !platform::FileExists(JournalLockPath(journal))) return JournalOutcome::None;
  return FinishFileReplacement(journal, JournalForm::CustomShape);
}

void TellRefusedShapeJournal(const std::string& folder) {
  if (FinishCustomShapeJournal(folder) != JournalOutcome::Refused) return;
  const std::string journal = CustomShapeJournal(folder);
  std::string told;
  platform::ReadFileBytes(journal, told);
  told = journal + "\n" + told;
  if (std::find(ToldJournals.begin(), ToldJournals.end(), told) != ToldJournals.end()) return;
  ToldJournals.push_back(told);
  WarnFiles(RefusedShapeJournalMessage(journal));
}

std::string RefusedShapeJournalMessage(const std::string& journal) {
  const std::string folder = journal.substr(0, journal.find_last_of("\\/"));
  const std::string shape = folder.substr(folder.find_last_of("\\/") + 1);
  return "Unfinished Shape Store Ignored !\n\n\"Shape.commit\" of the custom shape \"" + shape +
         "\" lists files that are not this shape's own, or is not whole: no file was removed or replaced by it, "
         "and it was left where it is.";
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
