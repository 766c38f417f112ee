#include "workfiles/RestoreState.h"

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

#include "core/ProgramState.h"
#include "core/Settings.h"
#include "platform/DirectFile.h"
#include "platform/Files.h"
#include "workfiles/FileNames.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"

namespace workfiles {

namespace {

constexpr const char* kStateTitle = "Strovane restore state";

std::uint64_t Mix(std::uint64_t h, std::uint64_t word) {
  h ^= word * 0x9E3779B97F4A7C15ull;
  h = (h << 31) | (h >> 33);
  return h * 0xC2B2AE3D27D4EB4Full;
}

// The checksum of bytes, eight at a time, their count mixed in last.
struct Checksummer {
  std::uint64_t H = 0x27D4EB2F165667C5ull;
  std::uint64_t Count = 0;
  void Add(const std::uint8_t* data, std::size_t size) {
    // Count is kept a multiple of 8 but for the last piece.
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, data + i, 8);
      H = Mix(H, word);
    }
    if (i < size) {
      std::uint64_t word = 0;
      std::memcpy(&word, data + i, size - i);
      H = Mix(H, word);
    }
    Count += size;
  }
  std::uint64_t Result() const { return Mix(H, Count); }
};

std::uint64_t ChecksumOfText(const std::string& text) {
  Checksummer sum;
  sum.Add(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  return sum.Result();
}

std::string Hex(std::uint64_t value) {
  char digits[20];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(value));
  return digits;
}

// A change noted: the restore copy it ended with.
struct Noted {
  unsigned long Change = 0;
  std::string Copy, State;  // host paths
  platform::FileIdentity Identity;
};

// Syncs the copy noted and writes the state of it; nothing when the copy
// at the path is another file by now (a later note follows). The sync is
// asked for at once, at the thread's own priority (a change that writes
// the copy's file again soon after would wait for a sync started late);
// the checksum, a read of the whole copy, and what follows run at the
// lowest priority, giving the processors to the redraw after the change and
// to the next command (`priority`: the thread's nice value then).
void WriteStateOf(const Noted& noted, int& priority) {
  platform::DirectFile copy;
  if (!copy.OpenForReading(noted.Copy)) return;
  platform::FileIdentity now = copy.Identity();
  now.Size = noted.Identity.Size;
  if (!(now == noted.Identity) || !copy.SyncData()) return;
  platform::RunThreadAtLowestPriority();
  priority = platform::ThreadNiceValue();
  std::uint64_t checksum = 0;
  if (!ChecksumOfOpenFile(copy, noted.Identity.Size, checksum)) return;
  RestoreState state;
  state.Change = noted.Change;
  state.Boot = CurrentBoot();
  state.Device = noted.Identity.Device;
  state.Inode = noted.Identity.Inode;
  state.Size = noted.Identity.Size;
  state.Checksum = checksum;
  // The one durable write of a small file that hands nothing to the
  // removal thread: a fork waits for this thread, and the removal thread
  // is held still across a fork.
  platform::ReplaceSmallFileDurably(noted.State, FormatRestoreState(state));
}

// The state's thread and what it is to write: one thread at a time, which
// takes the newest note each round and ends when none is left.
struct StateKeeper {
  std::mutex Lock;
  std::condition_variable Idle;
  bool Running = false;
  bool HasPending = false;
  Noted Pending;
  std::thread Thread;
  unsigned long Changes = 0;
  int Priority = 0;  // the nice value the last checksum was taken at

  void Run() {
    for (;;) {
      Noted taken;
      {
        std::lock_guard<std::mutex> lock(Lock);
        if (!HasPending) {
          Running = false;
          Idle.notify_all();
          return;
        }
        taken = Pending;
        HasPending = false;
      }
      int priority = Priority;  // written by this thread alone
      WriteStateOf(taken, priority);
      {
        std::lock_guard<std::mutex> lock(Lock);
        Priority = priority;
      }
    }
  }

  void WaitIdle() {
    std::unique_lock<std::mutex> lock(Lock);
    Idle.wait(lock, [this] { return !Running && !HasPending; });
    lock.unlock();
    if (Thread.joinable()) Thread.join();
  }
};

void KeeperBeforeFork();

StateKeeper& Keeper() {
  static StateKeeper* keeper = [] {
    auto* k = new StateKeeper;  // never destroyed: its thread may run as the program ends
    // A child process (a test's kill part-way) starts with no state thread
    // and no lock held: the thread ends before a fork.
    ::pthread_atfork(KeeperBeforeFork, nullptr, nullptr);
    return k;
  }();
  return *keeper;
}

void KeeperBeforeFork() { Keeper().WaitIdle(); }

const StateRegistration kRestoreStateKeeper("RestoreStateKeeper", kStateLayerWorkFiles, [] {
  StateKeeper& keeper = Keeper();
  keeper.WaitIdle();
  keeper.Changes = 0;
});

bool ReadText(const std::string& host, std::string& text) {
  std::ifstream in(host, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return true;
}

// True when the drawing file of `stem` has the size and checksum given.
bool HoldsChecksum(const std::string& stem, long long size, std::uint64_t checksum) {
  const std::string host = platform::ResolvePath(stem + ".drw");
  std::uint64_t found = 0;
  return platform::IdentityOfPath(host).Size == size && ChecksumOfFile(host, size, found) && found == checksum;
}

}  // namespace

std::string RestoreStatePath() { return RestoreStem() + "State.txt"; }

void NoteChangeEnded() {
  const std::string stem = RestoreStem();
  if (NameOf(stem).empty()) return;
  const std::string copy = platform::ResolvePath(stem + ".drw");
  const platform::FileIdentity identity = platform::IdentityOfPath(copy);
  if (identity.Size < 0) return;
  StateKeeper& keeper = Keeper();
  std::lock_guard<std::mutex> lock(keeper.Lock);
  keeper.Pending = {++keeper.Changes, copy, platform::ResolvePath(RestoreStatePath()), identity};
  keeper.HasPending = true;
  if (keeper.Running) return;
  if (keeper.Thread.joinable()) keeper.Thread.join();  // ended its round already
  keeper.Running = true;
  try {
    keeper.Thread = std::thread([&keeper] {
      // The state is the program's own, written after the change ended: a
      // command's writes (and a test's count of them) never include it.
      platform::KeepThreadWritesUncounted();
      keeper.Run();
    });
  } catch (const std::system_error&) {
    // No thread to be had: the state stays where it was, which the recovery
    // reads as changes it cannot vouch for.
    keeper.Running = false;
    keeper.HasPending = false;
    keeper.Idle.notify_all();
  }
}

void FinishRestoreState() { Keeper().WaitIdle(); }

int RestoreStateThreadPriority() {
  StateKeeper& keeper = Keeper();
  std::lock_guard<std::mutex> lock(keeper.Lock);
  return keeper.Priority;
}

std::string FormatRestoreState(const RestoreState& state) {
  std::string body = std::string(kStateTitle) + "\n";
  body += "change " + std::to_string(state.Change) + "\n";
  body += "boot " + state.Boot + "\n";
  body += "copy " + std::to_string(state.Device) + " " + std::to_string(state.Inode) + " " +
          std::to_string(state.Size) + " " + Hex(state.Checksum) + "\n";
  body += "check " + Hex(ChecksumOfText(body)) + "\n";
  body += "change " + std::to_string(state.Change) + "\n";
  return body;
}

bool ParseRestoreState(const std::string& text, RestoreState& state) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t end = text.find('\n', from);
    if (end == std::string::npos) return false;  // cut short: the last line has no end
    lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  if (lines.size() != 6 || lines[0] != kStateTitle) return false;
  // The checksum holds the lines before it; the change number written last
  // must be the one written first.
  const std::size_t checked = text.find("\ncheck ");
  if (checked == std::string::npos || lines[4] != "check " + Hex(ChecksumOfText(text.substr(0, checked + 1))))
    return false;
  if (lines[5] != lines[1] || lines[1].rfind("change ", 0) != 0 || lines[2].rfind("boot ", 0) != 0) return false;
  RestoreState parsed;
  unsigned long long change = 0, device = 0, inode = 0, checksum = 0;
  long long size = 0;
  if (std::sscanf(lines[1].c_str(), "change %llu", &change) != 1 ||
      std::sscanf(lines[3].c_str(), "copy %llu %llu %lld %llx", &device, &inode, &size, &checksum) != 4)
    return false;
  parsed.Change = static_cast<unsigned long>(change);
  parsed.Boot = lines[2].substr(5);
  parsed.Device = device;
  parsed.Inode = inode;
  parsed.Size = size;
  parsed.Checksum = checksum;
  state = parsed;
  return true;
}

bool ChecksumOfFile(const std::string& hostPath, long long size, std::uint64_t& checksum) {
  platform::DirectFile file;
  return size >= 0 && file.OpenForReading(hostPath) && ChecksumOfOpenFile(file, size, checksum);
}

bool ChecksumOfOpenFile(platform::DirectFile& file, long long size, std::uint64_t& checksum) {
  Checksummer sum;
  // Pieces small enough to be read, not seen through a mapping: the file
  // may be cut meanwhile (a restore copy replaced is reused as the next
  // one's scratch), which a mapping would answer with a fault.
  std::vector<std::uint8_t> piece(std::size_t{512} << 10);
  for (long long at = 0; at < size;) {
    const std::size_t want = static_cast<std::size_t>(std::min<long long>(size - at, piece.size()));
    if (file.ReadAt(at, piece.data(), want) != static_cast<long long>(want)) return false;
    sum.Add(piece.data(), want);
    at += static_cast<long long>(want);
  }
  checksum = sum.Result();
  return true;
}

std::string CurrentBoot() {
  std::ifstream in("/proc/sys/kernel/random/boot_id");
  std::string id;
  std::getline(in, id);
  return id.empty() ? "unknown" : id;
}

RecoverableDrawing FindRecoverableDrawing() {
  const std::string copy = RestoreStem();
  if (NameOf(copy).empty() || !platform::FileExists(copy + ".drw")) return {};
  std::string text;
  RestoreState state;
  if (!ReadText(platform::ResolvePath(RestoreStatePath()), text) || !ParseRestoreState(text, state))
    return {"", true};
  // The same run of the system: every byte written is in its cache, and the
  // copy at its name is whole (it is renamed in only once written).
  if (state.Boot == CurrentBoot()) return {copy, false};
  // After a power cut only bytes known to have reached the disk count.
  if (HoldsChecksum(copy, state.Size, state.Checksum)) return {copy, false};
  // The start notes this before the session's names are set: the main
  // drawing's undo set by its place in the Undo folder, every number it
  // may use (a gap may stand at 01).
  const std::string prefix = UndoFolderPrefix("Undraw");
  for (int n = 1; n <= 99; ++n) {
    const std::string stem = GenerationStem(prefix, n);
    if (HoldsChecksum(stem, state.Size, state.Checksum)) return {stem, true};
  }
  return {"", true};
}

}  // namespace workfiles
