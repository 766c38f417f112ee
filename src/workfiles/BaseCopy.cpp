#include "workfiles/BaseCopy.h"

#include <memory>
#include <mutex>

#include "platform/DirectFile.h"
#include "platform/Files.h"
#include "workfiles/ChangeFile.h"
#include "workfiles/FileNames.h"
#include "workfiles/RecordStore.h"

namespace workfiles {

namespace {

// The one base owed: its drawing's host path and its copy (under the
// path's part name).
struct Owed {
  std::string Path;
  std::shared_ptr<platform::StandingCopy> Copy;
};

std::mutex& OwedLock() {
  static std::mutex* lock = new std::mutex;  // never destroyed: the settler may outlive statics
  return *lock;
}
Owed& TheOwed() {
  static Owed* owed = new Owed;
  return *owed;
}

// The name a base's drawing (host path) is copied under until it is whole,
// and that of the record of the pieces it holds.
std::string PartOf(const std::string& path) { return path + ".part"; }
std::string PiecesOf(const std::string& path) { return path + ".pieces"; }

// The base owed at `path` made whole under its name (FinishBaseCopy),
// `givingWay` to a save between its pieces (StandingCopy::Finish).
bool FinishCopyOf(const std::string& path, bool givingWay) {
  Owed owed;
  {
    const std::lock_guard<std::mutex> lock(OwedLock());
    if (TheOwed().Path != path) return true;
    owed = TheOwed();
  }
  // The pieces are copied with the lock let go: the writes of the work file
  // copy those they reach meanwhile.
  const bool whole = owed.Copy->Finish(givingWay);
  const std::lock_guard<std::mutex> lock(OwedLock());
  if (TheOwed().Path != path) return true;  // made meanwhile
  if (!whole || !platform::RenameFile(PartOf(path), path)) return false;
  TheOwed() = {};
  platform::DeleteFile(PiecesOf(path));
  return true;
}

// The base owed for `stem` taken off the books and given up (empty when
// none is owed for it): no piece is copied any more.
Owed GiveUp(const std::string& stem) {
  Owed owed;
  {
    const std::lock_guard<std::mutex> lock(OwedLock());
    if (stem.empty() || TheOwed().Path != platform::ResolvePath(stem + ".drw")) return {};
    owed = std::move(TheOwed());
    TheOwed() = {};
  }
  owed.Copy->Abandon();
  return owed;
}

}  // namespace

bool BeginBaseCopy(RecordStore& store, const std::string& stem, const std::string& workStem) {
  std::string earlier;
  {
    const std::lock_guard<std::mutex> lock(OwedLock());
    earlier = TheOwed().Path;
  }
  if (!earlier.empty()) FinishCopyOf(earlier, false);
  DeleteDrawingFiles(stem);
  const std::string path = platform::ResolvePath(stem + ".drw");
  platform::DirectFile target, record;
  std::shared_ptr<platform::StandingCopy> copy;
  if (!platform::DeleteFile(PartOf(path)) || !platform::DeleteFile(PiecesOf(path)) || !target.Open(PartOf(path)) ||
      !record.Open(PiecesOf(path)) || !(copy = store.BeginStandingCopy(target, record)) ||
      !WriteBendFiles(stem, ReadBendFiles(workStem))) {
    target.Close();
    record.Close();
    if (copy) copy->Abandon();
    platform::DeleteFile(PartOf(path));
    platform::DeleteFile(PiecesOf(path));
    DeleteDrawingFiles(stem);
    return false;
  }
  const std::lock_guard<std::mutex> lock(OwedLock());
  TheOwed() = {path, std::move(copy)};
  return true;
}

bool FinishBaseCopy(const std::string& stem) {
  return stem.empty() || FinishCopyOf(platform::ResolvePath(stem + ".drw"), true);
}

void DropBaseCopy(const std::string& stem) {
  const Owed owed = GiveUp(stem);
  if (owed.Path.empty()) return;
  platform::DeleteFile(PartOf(owed.Path));
  platform::DeleteFile(PiecesOf(owed.Path));
  DeleteDrawingFiles(stem);
}

void StopBaseCopy(const std::string& stem) { GiveUp(stem); }

bool FinishStoppedBaseCopy(const std::string& stem, const std::string& workFile) {
  const std::string path = platform::ResolvePath(stem + ".drw");
  if (!platform::FileExists(PartOf(path)) ||
      !platform::FinishStoppedCopy(PartOf(path), PiecesOf(path), platform::ResolvePath(workFile)) ||
      !platform::RenameFile(PartOf(path), path))
    return false;
  platform::DeleteFile(PiecesOf(path));
  return true;
}

}  // namespace workfiles
