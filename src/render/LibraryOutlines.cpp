// Library drawings held in memory for the shapes drawn from them, kept by
// the version of their file.

#include "render/LibraryOutlines.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <mutex>
#include <unordered_map>

#include "core/ProgramState.h"
#include "platform/DirectFile.h"
#include "platform/Files.h"
#include "workfiles/SubsystemLinks.h"

namespace {

// Past these, what is held is dropped and read again as it is used: a
// drawing kept at a few angles is small, but the angles are many.
constexpr std::size_t kMostFiles = 256;
constexpr std::size_t kMostTurns = 64;
// The records held turned, all files together (some 50 MB).
constexpr std::size_t kMostTurnedRecords = 100000;

// What was last seen of a file: where it lies, its version and content, and
// when it was read.
struct SeenFile {
  std::string Resolved;
  platform::FileVersion Version;
  long long ReadAtNs = 0;
  std::string Bytes;
  bool There = false;
  long CheckedInPass = -1;
};

struct HeldDrawing {
  SeenFile File;
  // Null when the file was missing or could not be read.
  std::shared_ptr<const LibraryRecords> Stored;
  std::map<double, std::shared_ptr<const LibraryRecords>> Turned;
};

struct HeldList {
  SeenFile File;
  std::map<std::int16_t, std::string> Angles;
};

struct Held {
  std::mutex Lock;
  std::unordered_map<std::string, HeldDrawing> Drawings;
  std::unordered_map<std::string, HeldList> Lists;
  int PassDepth = 0;
  long Pass = 0;
  // The pass open now (0: none), as the drawing threads read it without the lock.
  std::atomic<long> Open{0};
  long Reads = 0;
  std::size_t TurnedHeld = 0;
};

Held& Kept() {
  static Held held;
  return held;
}

const StateRegistration kRegistration{"library drawings held for drawing", kStateLayerRender,
                                      [] { ForgetLibraryOutlines(); }};

// The file system keeps a file's times to a few milliseconds (some to two
// seconds): a file changed this shortly before it was read may change again
// without its times showing it.
constexpr long long kTimesCoarseNs = 2'000'000'000LL;

long long NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool ReadWholeFile(const std::string& resolved, std::string& bytes) {
  std::ifstream in(resolved, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return false;
  bytes = content.str();
  return true;
}

// Looks at the file again; true when its content is still the one seen
// (a file missing then and now counts as unchanged). A version seen before
// says so at once unless the file had changed shortly before it was read,
// when its bytes are compared. In a pass, a file looked at in the pass is
// taken as it was.
bool Unchanged(Held& held, const std::string& path, SeenFile& seen) {
  if (held.PassDepth > 0 && seen.CheckedInPass == held.Pass) return true;
  seen.CheckedInPass = held.PassDepth > 0 ? held.Pass : -1;
  const std::string resolved = platform::ResolvePath(path);
  const platform::FileVersion version = platform::VersionOfPath(resolved);
  const bool there = version.Identity.Size >= 0;
  const bool fresh = seen.ReadAtNs == 0;
  if (!there) {
    const bool same = !fresh && !seen.There;
    seen = SeenFile{resolved, version, NowNs(), {}, false, seen.CheckedInPass};
    return same;
  }
  const bool settled = std::max(seen.Version.ModifiedNs, seen.Version.ChangedNs) + kTimesCoarseNs < seen.ReadAtNs;
  if (!fresh && seen.There && resolved == seen.Resolved && version == seen.Version && settled) return true;
  const long long readAt = NowNs();
  std::string bytes;
  if (!ReadWholeFile(resolved, bytes)) {
    seen = SeenFile{resolved, version, readAt, {}, false, seen.CheckedInPass};
    return false;
  }
  const bool same = !fresh && seen.There && bytes == seen.Bytes;
  seen = SeenFile{resolved, version, readAt, std::move(bytes), true, seen.CheckedInPass};
  return same;
}

// The drawing's records from its bytes: every whole record, as a copy of
// the file would give them back.
std::shared_ptr<const LibraryRecords> DecodeDrawing(const std::string& bytes) {
  auto records = std::make_shared<LibraryRecords>(bytes.size() / core::kEntityRecordSize);
  for (std::size_t k = 0; k < records->size(); ++k)
    core::ReadEntity(reinterpret_cast<const std::uint8_t*>(bytes.data()) + k * core::kEntityRecordSize,
                     (*records)[k]);
  return records;
}

// The records turned as the library turns a drawing file in place: the
// header and the records it counts (no more than the file holds) turn,
// the rest stays as read.
std::shared_ptr<const LibraryRecords> TurnedRecords(const LibraryRecords& stored, double turn) {
  auto turned = std::make_shared<LibraryRecords>(stored);
  if (turned->empty()) return turned;
  const long held = static_cast<long>(turned->size());
  const long counted = std::min<long>(std::max<long>((*turned)[0].RecordCount, 1), held);
  LibraryRecords part(turned->begin(), turned->begin() + counted);
  LinkRotateToolingRecords(part, turn);
  std::copy(part.begin(), part.end(), turned->begin());
  return turned;
}

}  // namespace

std::shared_ptr<const LibraryRecords> LibraryDrawingRecords(const std::string& path, double turn) {
  Held& held = Kept();
  std::lock_guard<std::mutex> lock(held.Lock);
  if (held.Drawings.size() >= kMostFiles && held.Drawings.find(path) == held.Drawings.end()) {
    held.Drawings.clear();
    held.TurnedHeld = 0;
  }
  HeldDrawing& entry = held.Drawings[path];
  auto dropTurned = [&held](HeldDrawing& e) {
    for (const auto& [angle, records] : e.Turned) held.TurnedHeld -= records->size();
    e.Turned.clear();
  };
  if (!Unchanged(held, path, entry.File)) {
    dropTurned(entry);
    entry.Stored = nullptr;
    if (entry.File.There) {
      ++held.Reads;
      entry.Stored = DecodeDrawing(entry.File.Bytes);
    }
  }
  if (!entry.Stored || turn == 0) return entry.Stored;
  const auto found = entry.Turned.find(turn);
  if (found != entry.Turned.end()) return found->second;
  if (entry.Turned.size() >= kMostTurns) dropTurned(entry);
  if (held.TurnedHeld + entry.Stored->size() > kMostTurnedRecords) {
    for (auto& [name, e] : held.Drawings) dropTurned(e);
  }
  held.TurnedHeld += entry.Stored->size();
  return entry.Turned[turn] = TurnedRecords(*entry.Stored, turn);
}

std::string LibraryStoredAngle(const std::string& listPath, std::int16_t index) {
  Held& held = Kept();
  std::unique_lock<std::mutex> lock(held.Lock);
  if (held.Lists.size() >= kMostFiles && held.Lists.find(listPath) == held.Lists.end()) held.Lists.clear();
  HeldList& entry = held.Lists[listPath];
  if (!Unchanged(held, listPath, entry.File)) entry.Angles.clear();
  // A list that is not there is asked every time: what stands for it may
  // change without a file to tell.
  const bool there = entry.File.There;
  if (there) {
    const auto found = entry.Angles.find(index);
    if (found != entry.Angles.end()) return found->second;
  }
  lock.unlock();
  std::string angle;
  AskLibraryInTurn([&] { angle = LinkToolingEntryField(listPath, index, 3); });
  lock.lock();
  if (there) held.Lists[listPath].Angles[index] = angle;
  return angle;
}

void AskLibraryInTurn(const std::function<void()>& ask) {
  static std::mutex asking;
  std::lock_guard<std::mutex> lock(asking);
  ask();
}

LibraryOutlinePass::LibraryOutlinePass() {
  Held& held = Kept();
  std::lock_guard<std::mutex> lock(held.Lock);
  if (held.PassDepth++ == 0) ++held.Pass;
  held.Open.store(held.Pass, std::memory_order_release);
}

LibraryOutlinePass::~LibraryOutlinePass() {
  Held& held = Kept();
  std::lock_guard<std::mutex> lock(held.Lock);
  if (--held.PassDepth == 0) held.Open.store(0, std::memory_order_release);
}

long LibraryOutlinePassNumber() { return Kept().Open.load(std::memory_order_acquire); }

long LibraryDrawingReads() {
  Held& held = Kept();
  std::lock_guard<std::mutex> lock(held.Lock);
  return held.Reads;
}

void ForgetLibraryOutlines() {
  Held& held = Kept();
  std::lock_guard<std::mutex> lock(held.Lock);
  held.Drawings.clear();
  held.Lists.clear();
  held.TurnedHeld = 0;
}
