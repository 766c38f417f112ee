#include "workfiles/BaseCopy.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/DirectFile.h"
#include "platform/Files.h"
#include "workfiles/ChangeFile.h"
#include "workfiles/FileNames.h"
#include "workfiles/RecordStore.h"

namespace workfiles {

namespace {

// A base owed: its drawing's host path and its copy (under the path's
// part name), and the second name it takes once whole (none when empty).
// Two are owed at most for a moment: the new session's, begun before the
// old one's is let go, once the new session stands.
struct Owed {
  std::string Path;
  std::shared_ptr<platform::StandingCopy> Copy;
  std::string SecondName;
};

std::mutex& OwedLock() {
  static std::mutex* lock = new std::mutex;  // never destroyed: the settler may outlive statics
  return *lock;
}
std::vector<Owed>& TheOwed() {
  static std::vector<Owed>* owed = new std::vector<Owed>;
  return *owed;
}
// The base owed at `path`, under the lock (end() when none is).
std::vector<Owed>::iterator OwedAt(const std::string& path) {
  return std::find_if(TheOwed().begin(), TheOwed().end(), [&path](const Owed& o) { return o.Path == path; });
}

// The name a base's drawing (host path) is copied under until it is whole,
// and that of the record of the pieces it holds.
std::string PartOf(const std::string& path) { return path + ".part"; }
std::string PiecesOf(const std::string& path) { return path + ".pieces"; }

// The base owed at `path` made whole under its name (FinishBaseCopy),
// `givingWay` to a save between its pieces (StandingCopy::Finish).
bool FinishCopyOf(const std::string& path, bool givingWay) {
  std::shared_ptr<platform::StandingCopy> copy;
  {
    const std::lock_guard<std::mutex> lock(OwedLock());
    const auto owed = OwedAt(path);
    if (owed == TheOwed().end()) return true;
    copy = owed->Copy;
  }
  // The pieces are copied with the lock let go: the writes of the work file
  // copy those they reach meanwhile.
  const bool whole = copy->Finish(givingWay);
  const std::lock_guard<std::mutex> lock(OwedLock());
  const auto owed = OwedAt(path);
  if (owed == TheOwed().end() || owed->Copy != copy) return true;  // made or let go meanwhile
  // The second name first: the base under its own name always has it.
  const std::string& second = owed->SecondName;
  if (!whole || (!second.empty() && (!platform::DeleteFile(second) || !platform::LinkFile(PartOf(path), second))) ||
      !platform::RenameFile(PartOf(path), path))
    return false;
  TheOwed().erase(owed);
  platform::DeleteFile(PiecesOf(path));
  return true;
}

// The base owed for `stem` taken off the books and given up (empty when
// none is owed for it): no piece is copied any more.
Owed GiveUp(const std::string& stem) {
  Owed given;
  {
    const std::lock_guard<std::mutex> lock(OwedLock());
    const auto owed = stem.empty() ? TheOwed().end() : OwedAt(platform::ResolvePath(stem + ".drw"));
    if (owed == TheOwed().end()) return {};
    given = std::move(*owed);
    TheOwed().erase(owed);
  }
  given.Copy->Abandon();
  return given;
}

}  // namespace

bool BeginBaseCopy(RecordStore& store, const std::string& stem, const std::string& workStem) {
  GiveUp(stem);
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
  TheOwed().push_back({path, std::move(copy), {}});
  return true;
}

bool FinishBaseCopy(const std::string& stem) {
  return stem.empty() || FinishCopyOf(platform::ResolvePath(stem + ".drw"), true);
}

bool FinishBaseCopyNow(const std::string& stem) {
  return stem.empty() || FinishCopyOf(platform::ResolvePath(stem + ".drw"), false);
}

void DropBaseCopy(const std::string& stem) {
  const Owed owed = GiveUp(stem);
  if (owed.Path.empty()) return;
  platform::DeleteFile(PartOf(owed.Path));
  platform::DeleteFile(PiecesOf(owed.Path));
  DeleteDrawingFiles(stem);
}

void StopBaseCopy(const std::string& stem) { GiveUp(stem); }

bool NameOwedBaseAlso(const std::string& path, const std::string& secondName) {
  const std::lock_guard<std::mutex> lock(OwedLock());
  const auto owed = path.empty() ? TheOwed().end() : OwedAt(path);
  if (owed == TheOwed().end()) return false;
  owed->SecondName = secondName;
  return true;
}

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
