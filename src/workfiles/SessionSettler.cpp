#include "workfiles/SessionSettler.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <utility>
#include <unordered_set>

#include "core/ProgramState.h"
#include "platform/Cpus.h"
#include "platform/Files.h"
#include "workfiles/BaseCopy.h"
#include "workfiles/FileNames.h"

namespace workfiles {

namespace {

// More steps than any session makes: a chain of parents longer than this
// loops (a file not of this program's making).
constexpr std::size_t kLongestChain = std::size_t{1} << 22;

// The number of a name `<lead><digits><tail>` (compared without regard to
// case, as the listing matched it); false for any other name.
bool NumberIn(const std::string& name, const std::string& lead, const std::string& tail, std::uint64_t& number) {
  if (name.size() <= lead.size() + tail.size() || !SameNameNoCase(name.substr(0, lead.size()), lead) ||
      !SameNameNoCase(name.substr(name.size() - tail.size()), tail))
    return false;
  return ParseSessionNumber(name.substr(lead.size(), name.size() - lead.size() - tail.size()), number);
}

bool Listed(const SessionIndex& index, std::uint64_t n) {
  return std::find(index.Undo.begin(), index.Undo.end(), n) != index.Undo.end() ||
         std::find(index.Redo.begin(), index.Redo.end(), n) != index.Redo.end();
}

}  // namespace

// ---- The changes a path uses ----

void ChangeSource::Add(Change change) {
  const std::uint64_t n = change.Number;
  known_[n] = std::make_shared<const Change>(std::move(change));
}

const Change* ChangeSource::Find(std::uint64_t number) {
  if (number == 0) return nullptr;
  const auto found = known_.find(number);
  if (found != known_.end()) return found->second.get();
  Change read;
  if (!ReadChangeFile(ChangeFilePath(prefix_, number), read) || read.Number != number) return nullptr;
  Add(std::move(read));
  return known_[number].get();
}

// ---- Paths between states ----

std::vector<std::uint64_t> LineageOf(const SessionIndex& index) {
  std::vector<std::uint64_t> lineage(index.Undo.rbegin(), index.Undo.rend());
  lineage.push_back(index.Floor);
  // The current state heads it (after an undo it is the top of the stack).
  if (lineage.front() != index.Current) lineage.insert(lineage.begin(), index.Current);
  return lineage;
}

std::vector<PathStep> PathBetween(std::uint64_t from, std::uint64_t to, ChangeSource& changes, bool& whole,
                                  const std::vector<std::uint64_t>& lineage) {
  whole = true;
  // `to` and its ancestors, nearest first: as given, then through the
  // change files' parents up to the drawing as it was loaded (0).
  std::vector<std::uint64_t> down = lineage.empty() || lineage.front() != to ? std::vector<std::uint64_t>{to} : lineage;
  for (std::size_t guard = 0; down.back() != 0 && guard < kLongestChain; ++guard) {
    const Change* change = changes.Find(down.back());
    if (change == nullptr) break;
    if (std::find(down.begin(), down.end(), change->Parent) != down.end()) break;  // a loop
    down.push_back(change->Parent);
  }
  std::vector<PathStep> steps;
  std::uint64_t at = from;
  std::unordered_set<std::uint64_t> seen;
  for (;;) {
    const auto meeting = std::find(down.begin(), down.end(), at);
    if (meeting != down.end()) {
      for (auto it = std::make_reverse_iterator(meeting); it != down.rend(); ++it) {
        steps.push_back({*it, false});
        if (changes.Find(*it) == nullptr) whole = false;
      }
      return steps;
    }
    const Change* change = changes.Find(at);
    if (change == nullptr || !seen.insert(at).second || steps.size() >= kLongestChain) {
      whole = false;
      return steps;
    }
    steps.push_back({at, true});
    at = change->Parent;
  }
}

std::size_t WritePathToFile(const std::string& stem, const std::vector<PathStep>& path, ChangeSource& changes,
                            bool firstInPlace) {
  for (std::size_t i = 0; i < path.size(); ++i) {
    const Change* change = changes.Find(path[i].Number);
    if (change == nullptr || !WriteSideToFile(stem, path[i].Before ? change->Before : change->After,
                                              change->RecordLength, i > 0 || firstInPlace))
      return i;
  }
  return path.size();
}

std::uint64_t StateAfterSteps(std::uint64_t from, const std::vector<PathStep>& path, std::size_t steps,
                              ChangeSource& changes) {
  if (steps == 0 || path.empty()) return from;
  const PathStep& last = path[std::min(steps, path.size()) - 1];
  if (!last.Before) return last.Number;
  const Change* change = changes.Find(last.Number);
  return change != nullptr ? change->Parent : from;
}

// ---- The settler ----

struct SessionSettler::Impl {
  std::string FixedPrefix;

  std::mutex Lock;
  std::condition_variable Idle;
  bool Running = false;
  bool HasPending = false;
  SessionIndex Pending;
  std::string PendingPrefix;
  std::vector<Change> PendingWritten;
  // The base of session `Session` is a second name of change `Change`'s
  // after side (Tell's `baseIsAfterOf`) until it is first written: that
  // write is not made in place.
  struct SharedBase {
    std::uint64_t Session = 0, Change = 0;
  };
  SharedBase PendingShared;
  std::thread Thread;
  unsigned long RoundsRun = 0;
  bool LastHeld = true;
  bool ListWrites = false;
  // Counts the calls of LetGo: a round begun before the last one ends at
  // its next step.
  std::atomic<unsigned long> LetGoes{0};

  // The round's own, touched by one round at a time (or while idle).
  unsigned long RoundLetGoes = 0;  // LetGoes when the round began
  std::unique_ptr<ChangeSource> Source;
  std::set<std::uint64_t> ToSync;      // change files written and not yet synced
  std::set<std::string> WholeToSync;   // whole files they name
  bool StateKnown = false;
  BaseState State;
  SharedBase Shared;
  bool BaseShared() const { return Shared.Change != 0 && Shared.Session == State.Session; }

  void Run();
  // The round's work let go since it began (LetGo): it stops at its next
  // step, as at a step that failed.
  bool LetGoneOf() const { return LetGoes.load() != RoundLetGoes; }
  bool Round(const SessionIndex& index, const std::string& prefix, std::vector<Change> written,
             SharedBase shared);
  bool WriteState(const std::string& prefix, BaseState next);
  bool MoveBase(const std::string& prefix, std::uint64_t to, const std::vector<std::uint64_t>& lineage);
  void RemoveUnneeded(const SessionIndex& index, const std::string& prefix);

  void WaitIdle() {
    std::unique_lock<std::mutex> lock(Lock);
    Idle.wait(lock, [this] { return !Running && !HasPending; });
    lock.unlock();
    if (Thread.joinable()) Thread.join();
  }
};

void SessionSettler::Impl::Run() {
  for (;;) {
    SessionIndex index;
    std::string prefix;
    std::vector<Change> written;
    SharedBase shared;
    {
      std::lock_guard<std::mutex> lock(Lock);
      if (!HasPending) {
        Running = false;
        Idle.notify_all();
        return;
      }
      index = std::move(Pending);
      prefix = std::move(PendingPrefix);
      written = std::move(PendingWritten);
      PendingWritten.clear();
      shared = std::exchange(PendingShared, SharedBase{});
      HasPending = false;
      RoundLetGoes = LetGoes.load();
    }
    const bool held = Round(index, prefix, std::move(written), shared);
    // What was handed over is on the disk by now, or will be read from it
    // when a later path needs it: a session of large changes holds none of
    // them in memory for long.
    if (Source) Source->ForgetAll();
    std::lock_guard<std::mutex> lock(Lock);
    ++RoundsRun;
    LastHeld = held;
  }
}

bool SessionSettler::Impl::WriteState(const std::string& prefix, BaseState next) {
  next.Count = State.Count + 1;
  if (!WriteBaseStateDurably(BaseStatePath(prefix), next)) return false;
  State = next;
  return true;
}

// Writes the path from the base's state to `to` into the base, between a
// durable "moving" and a durable "at".
bool SessionSettler::Impl::MoveBase(const std::string& prefix, std::uint64_t to,
                                    const std::vector<std::uint64_t>& lineage) {
  bool whole = false;
  const std::vector<PathStep> path = PathBetween(State.At, to, *Source, whole, lineage);
  if (!whole) return false;
  BaseState moving = State;
  moving.Moving = true;
  moving.MovingTo = to;
  if (!(State.Moving && State.MovingTo == to) && !WriteState(prefix, moving)) return false;
  if (LetGoneOf()) return false;
  const std::string stem = BaseStem(prefix, State.Base);
  const std::size_t written = WritePathToFile(stem, path, *Source, !BaseShared());
  // Once a step is written the base is a file of its own.
  if (written > 0) Shared = {};
  if (written != path.size() || !SyncDrawingFiles(stem)) return false;
  BaseState at = State;
  at.At = to;
  at.Moving = false;
  at.MovingTo = 0;
  return WriteState(prefix, at);
}

bool SessionSettler::Impl::Round(const SessionIndex& index, const std::string& prefix, std::vector<Change> written,
                                 SharedBase shared) {
  if (!Source || Source->Prefix() != prefix) {
    Source = std::make_unique<ChangeSource>(prefix);
    ToSync.clear();
    WholeToSync.clear();
    StateKnown = false;
  }
  if (shared.Change != 0) Shared = shared;
  for (Change& change : written) {
    ToSync.insert(change.Number);
    for (const ChangeSide* side : {&change.Before, &change.After})
      if (!side->WholeFile.empty()) WholeToSync.insert(side->WholeFile);
    Source->Add(std::move(change));
  }
  // 1. The change files and whole files written since, on the disk: a file
  // gone meanwhile was dropped by a later change, unless the index lists it.
  for (auto it = ToSync.begin(); it != ToSync.end();) {
    if (LetGoneOf()) return false;
    const std::string path = ChangeFilePath(prefix, *it);
    if (!platform::SyncFile(path) && (platform::FileExists(path) || Listed(index, *it))) return false;
    it = ToSync.erase(it);
  }
  for (auto it = WholeToSync.begin(); it != WholeToSync.end();) {
    if (LetGoneOf()) return false;
    if (!platform::SyncFile(*it) && platform::FileExists(*it)) return false;
    it = WholeToSync.erase(it);
  }
  // 2. The index, and the names of the folder.
  const std::string folder = FolderOf(prefix);
  if (LetGoneOf() || !platform::SyncFile(SessionIndexPath(prefix)) || !platform::SyncFolder(folder)) return false;
  // 3. A session new to this settler: its base holds the drawing as it came
  // in, whatever an earlier run left in the state file.
  if (!StateKnown || State.Session != index.Session) {
    if (!StateKnown) {
      BaseState onDisk;
      State = ReadBaseState(BaseStatePath(prefix), onDisk) == BaseStateRead::Read ? onDisk : BaseState{};
    }
    // A load's base is copied here first, from the work file as the load
    // left it (BaseCopy.h). The copy and its sync, the most this settler
    // writes, wait while a save writes: the save the user waits for has
    // the disk to itself.
    if (!FinishBaseCopy(BaseStem(prefix, index.Base))) return false;
    platform::WaitForKeptFilesWrites();
    if (LetGoneOf() || !SyncDrawingFiles(BaseStem(prefix, index.Base))) return false;
    BaseState fresh;
    fresh.Session = index.Session;
    fresh.Base = index.Base;
    // An import's base holds its first change's after side.
    fresh.At = index.Began;
    if (!WriteState(prefix, fresh)) return false;
    StateKnown = true;
  }
  // 4-6. The base brought to the index's state: a move cut short first
  // finished as it was begun.
  const std::vector<std::uint64_t> lineage = LineageOf(index);
  if (LetGoneOf()) return false;
  if (State.Moving && !MoveBase(prefix, State.MovingTo, {})) return false;
  if (State.At != index.Current && !MoveBase(prefix, index.Current, lineage)) return false;
  // 7. What no path from the base's state needs any more.
  if (LetGoneOf()) return false;
  RemoveUnneeded(index, prefix);
  return true;
}

void SessionSettler::Impl::RemoveUnneeded(const SessionIndex& index, const std::string& prefix) {
  const std::string folder = FolderOf(prefix), set = NameOf(prefix);
  // Numbers from the index's next on are the main thread's, written for an
  // index to come.
  const auto unneeded = [&](std::uint64_t n) { return n < index.Next && !Listed(index, n); };
  for (const std::string& name : platform::ListFiles(folder, set + "Change-*.chg")) {
    std::uint64_t n = 0;
    if (NumberIn(name, set + "Change-", ".chg", n) && unneeded(n)) {
      platform::DeleteFile(folder + "\\" + name);
      Source->Forget(n);
    }
  }
  for (const std::string& name : platform::ListFiles(folder, set + "Whole-*.drw")) {
    std::uint64_t n = 0;
    if ((NumberIn(name, set + "Whole-", "b.drw", n) || NumberIn(name, set + "Whole-", "a.drw", n)) && unneeded(n))
      platform::DeleteFile(folder + "\\" + name);
  }
  // The base's second name gone with its change, the base is its only name.
  if (BaseShared() && unneeded(Shared.Change)) Shared = {};
  // The bases of earlier sessions, with their bend files (a later one may
  // be being written for an index to come).
  for (const std::string& name : platform::ListFiles(folder, "Restore-*.*")) {
    const std::size_t dot = name.find('.');
    std::uint64_t session = 0;
    if (dot == std::string::npos || !NumberIn(name.substr(0, dot), "Restore-", "", session)) continue;
    const std::string extension = name.substr(dot + 1);
    if (session < index.Session && (SameNameNoCase(extension, "drw") || BendNumberOfExtension(extension) > 0))
      platform::DeleteFile(folder + "\\" + name);
  }
}

SessionSettler::SessionSettler(std::string prefix) : impl_(std::make_unique<Impl>()) {
  impl_->FixedPrefix = std::move(prefix);
}

SessionSettler::~SessionSettler() { impl_->WaitIdle(); }

void SessionSettler::Tell(const SessionIndex& index, std::vector<Change> written, std::uint64_t baseIsAfterOf) {
  Impl& s = *impl_;
  const std::string prefix = s.FixedPrefix.empty() ? UndoFolderPrefix("Undraw") : s.FixedPrefix;
  std::lock_guard<std::mutex> lock(s.Lock);
  s.Pending = index;
  s.PendingPrefix = prefix;
  for (Change& change : written) s.PendingWritten.push_back(std::move(change));
  if (baseIsAfterOf != 0) s.PendingShared = {index.Session, baseIsAfterOf};
  s.HasPending = true;
  if (s.Running) return;
  if (s.Thread.joinable()) s.Thread.join();  // ended its last round already
  s.Running = true;
  try {
    s.Thread = std::thread([&s, listed = s.ListWrites] {
      // The session's files are the program's own, made durable after the
      // change ended: no command's writes (nor a test's count of them)
      // include them.
      if (!listed) platform::KeepThreadWritesUncounted();
      // No Ok waits for a round: it gives way to the user's steps (a
      // load's base is copied here while the user goes on).
      platform::GiveWayToOtherWork();
      s.Run();
    });
  } catch (const std::system_error&) {
    // No thread to be had: what was told stays for the next Tell.
    s.Running = false;
    s.HasPending = false;
    s.Idle.notify_all();
  }
}

void SessionSettler::Finish() { impl_->WaitIdle(); }

void SessionSettler::LetGo() {
  std::lock_guard<std::mutex> lock(impl_->Lock);
  impl_->HasPending = false;
  impl_->PendingWritten.clear();
  impl_->PendingShared = {};
  ++impl_->LetGoes;
}

void SessionSettler::Forget() {
  impl_->WaitIdle();
  std::lock_guard<std::mutex> lock(impl_->Lock);
  impl_->Source.reset();
  impl_->ToSync.clear();
  impl_->WholeToSync.clear();
  impl_->StateKnown = false;
  impl_->State = {};
  impl_->Shared = {};
  impl_->PendingWritten.clear();
  impl_->PendingShared = {};
}

unsigned long SessionSettler::Rounds() const {
  std::lock_guard<std::mutex> lock(impl_->Lock);
  return impl_->RoundsRun;
}

bool SessionSettler::LastRoundHeld() const {
  std::lock_guard<std::mutex> lock(impl_->Lock);
  return impl_->LastHeld;
}

void SessionSettler::ListWritesInArmedRuns(bool listed) {
  impl_->WaitIdle();
  std::lock_guard<std::mutex> lock(impl_->Lock);
  impl_->ListWrites = listed;
}

namespace {

void SettlerBeforeFork();

SessionSettler& MainSettlerMade() {
  static SessionSettler* settler = [] {
    // The removal thread's own fork handler is registered first, so that
    // this one, run before it, waits for a round that may still hand it a
    // removal.
    platform::WaitForReplacedFilesFreed();
    auto* made = new SessionSettler;  // never destroyed: its thread may run as the program ends
    // A child process (a test's kill part-way) starts with no settler
    // thread and no lock held: the round ends before a fork.
    ::pthread_atfork(SettlerBeforeFork, nullptr, nullptr);
    return made;
  }();
  return *settler;
}

void SettlerBeforeFork() { MainSettlerMade().Finish(); }

const StateRegistration kMainSessionSettler("MainSessionSettler", kStateLayerWorkFiles,
                                            [] { MainSettlerMade().Forget(); });

}  // namespace

SessionSettler& MainSessionSettler() { return MainSettlerMade(); }

void FinishRestoreState() { MainSessionSettler().Finish(); }

}  // namespace workfiles
