#include "workfiles/BaseCopy.h"

#include <memory>
#include <mutex>

#include "core/EntityRecord.h"
#include "platform/DirectFile.h"
#include "platform/Files.h"
#include "workfiles/ChangeFile.h"
#include "workfiles/FileNames.h"
#include "workfiles/RecordStore.h"
#include "workfiles/SessionFiles.h"

namespace workfiles {

namespace {

// The one base owed: its drawing's host path, the aside name its copy is
// written under, the copy, and the store it is copied from.
struct Owed {
  std::string Path, Aside;
  std::shared_ptr<platform::StandingCopy> Copy;
  RecordStore* Store = nullptr;
};

std::mutex& OwedLock() {
  static std::mutex* lock = new std::mutex;  // never destroyed: the settler may outlive statics
  return *lock;
}
Owed& TheOwed() {
  static Owed* owed = new Owed;
  return *owed;
}

// The copy made again from the store's file, the open change's writes
// taken back in it by its before side: the file as the session began.
bool CopyAgain(RecordStore& store, const std::string& aside, const ChangeSide& before) {
  platform::DirectFile target;
  if (!target.Open(aside)) return false;
  if (!before.WholeFile.empty()) {
    platform::DirectFile from;
    return from.OpenForReading(platform::ResolvePath(before.WholeFile)) &&
           from.CopyTo(target, static_cast<long long>(before.FileSize)) &&
           target.Resize(static_cast<long long>(before.FileSize));
  }
  const std::shared_ptr<platform::StandingCopy> copy = store.BeginStandingCopy(target);
  if (!copy || !copy->Finish()) return false;
  const long long length = store.RecordLength();
  for (const RecordSpan& span : before.Spans)
    if (!target.WriteAt((span.First - 1) * length, span.Bytes.data(), span.Bytes.size())) return false;
  return target.Resize(static_cast<long long>(before.FileSize));
}

// The base owed at `path` made whole under its name (FinishBaseCopy).
bool FinishCopyOf(const std::string& path, const ChangeSide* before) {
  Owed owed;
  {
    const std::lock_guard<std::mutex> lock(OwedLock());
    if (TheOwed().Path != path) return true;
    owed = TheOwed();
  }
  // The pieces are copied with the lock let go: the main thread's end of a
  // change and the settler may copy them together.
  bool whole = owed.Copy->Finish();
  const std::lock_guard<std::mutex> lock(OwedLock());
  if (TheOwed().Path != path) return true;  // made meanwhile
  if (!whole && before != nullptr) {
    platform::DeleteFile(owed.Aside);
    TheOwed().Aside = owed.Aside = platform::NewAsideName(path);
    whole = CopyAgain(*owed.Store, owed.Aside, *before);
    if (!whole) platform::DeleteFile(owed.Aside);
  }
  if (!whole || !platform::RenameFile(owed.Aside, path)) return false;
  TheOwed() = {};
  return true;
}

}  // namespace

bool BeginBaseCopy(RecordStore& store, const std::string& stem, const std::string& workStem) {
  std::string earlier;
  {
    const std::lock_guard<std::mutex> lock(OwedLock());
    earlier = TheOwed().Path;
  }
  if (!earlier.empty()) FinishCopyOf(earlier, nullptr);
  DeleteDrawingFiles(stem);
  const std::string aside = platform::NewAsideName(platform::ResolvePath(stem + ".drw"));
  platform::DirectFile target;
  std::shared_ptr<platform::StandingCopy> copy;
  if (!target.Open(aside) || !(copy = store.BeginStandingCopy(target)) ||
      !WriteBendFiles(stem, ReadBendFiles(workStem))) {
    target.Close();
    if (copy) copy->Abandon();
    platform::DeleteFile(aside);
    DeleteDrawingFiles(stem);
    return false;
  }
  const std::lock_guard<std::mutex> lock(OwedLock());
  TheOwed() = {platform::ResolvePath(stem + ".drw"), aside, std::move(copy), &store};
  return true;
}

bool FinishBaseCopy(const std::string& stem, const ChangeSide* before) {
  return stem.empty() || FinishCopyOf(platform::ResolvePath(stem + ".drw"), before);
}

void DropBaseCopy(const std::string& stem) {
  Owed owed;
  {
    const std::lock_guard<std::mutex> lock(OwedLock());
    if (stem.empty() || TheOwed().Path != platform::ResolvePath(stem + ".drw")) return;
    owed = std::move(TheOwed());
    TheOwed() = {};
  }
  owed.Copy->Abandon();
  platform::DeleteFile(owed.Aside);
  DeleteDrawingFiles(stem);
}

}  // namespace workfiles
