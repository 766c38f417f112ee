#include "platform/Files.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <system_error>
#include <thread>

#include "platform/detail/WriteFault.h"

namespace fs = std::filesystem;

namespace platform {

// ---- The full disk a test arms ----

namespace detail {

std::atomic<bool> writeFaultArmed{false};
thread_local bool writesUncounted = false;

namespace {

constexpr std::size_t kStepsKept = 1 << 18;

struct WriteFaultRun {
  std::atomic<long> Target{0};
  std::atomic<bool> FromTarget{false};  // every write from the Target-th on fails
  std::atomic<long> Count{0};
  std::atomic<long> ExitAt{0};  // the process ends before this write, as a kill there would end it
  std::mutex Lock;
  std::string Failed;               // under Lock
  std::string FailOn;               // under Lock: not empty, every write whose step names it fails
  std::vector<std::string> Steps;   // under Lock: every write and step since the arming, in order
};

WriteFaultRun& FaultRun() {
  static WriteFaultRun* run = new WriteFaultRun;  // never destroyed: other threads may write as the program ends
  return *run;
}

}  // namespace

bool CountWrite(const char* what, const std::string& path) {
  WriteFaultRun& run = FaultRun();
  std::string step = std::string(what) + " " + path;
  std::lock_guard<std::mutex> lock(run.Lock);
  const long n = run.Count.fetch_add(1) + 1;
  if (n == run.ExitAt.load()) ::_exit(kEndedAtWrite);
  const bool fails =
      n == run.Target.load() || (run.FromTarget.load() && run.Target.load() > 0 && n >= run.Target.load()) ||
      (!run.FailOn.empty() && step.find(run.FailOn) != std::string::npos);
  if (fails && run.Failed.empty()) run.Failed = step;
  // A run of a great many writes keeps the first of them: enough for any
  // test's order, bounded for a test that counts a long command.
  if (run.Steps.size() < kStepsKept) run.Steps.push_back(fails ? step + " (failed)" : std::move(step));
  if (fails) errno = ENOSPC;
  return fails;
}

void RecordStep(const char* what, const std::string& path) {
  WriteFaultRun& run = FaultRun();
  std::lock_guard<std::mutex> lock(run.Lock);
  if (run.Steps.size() < kStepsKept) run.Steps.push_back(std::string(what) + " " + path);
}

bool CountWriteOf(const char* what, int fd) {
  std::error_code ec;
  const fs::path named = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
  return CountWrite(what, ec ? "descriptor " + std::to_string(fd) : named.string());
}

void LeaveEmptied(const std::string& hostPath) {
  const int fd = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd >= 0) ::close(fd);
  errno = ENOSPC;
}

}  // namespace detail

namespace {

// Arms the count: the k-th write fails, with `from` every one after it too.
void ArmFault(long k, bool from) {
  detail::WriteFaultRun& run = detail::FaultRun();
  {
    std::lock_guard<std::mutex> lock(run.Lock);
    run.Failed.clear();
    run.Steps.clear();
    run.FailOn.clear();
  }
  run.Count = 0;
  run.ExitAt = 0;
  run.FromTarget = from && k > 0;
  run.Target = k > 0 ? k : 0;
  detail::writeFaultArmed = true;
}

}  // namespace

void ArmWriteFault(long k) { ArmFault(k, /*from=*/false); }

void ArmWriteFaultFrom(long k) { ArmFault(k, /*from=*/true); }

void ArmWriteFaultOn(const std::string& named) {
  ArmWriteFault(0);
  detail::WriteFaultRun& run = detail::FaultRun();
  std::lock_guard<std::mutex> lock(run.Lock);
  run.FailOn = named;
}

void ArmEndAtWrite(long k) {
  ArmWriteFault(0);
  detail::FaultRun().ExitAt = k;
}

void DisarmWriteFault() {
  detail::writeFaultArmed = false;
  detail::FaultRun().Target = 0;
  detail::FaultRun().FromTarget = false;
  detail::FaultRun().ExitAt = 0;
  std::lock_guard<std::mutex> lock(detail::FaultRun().Lock);
  detail::FaultRun().FailOn.clear();
}

long WritesCounted() { return detail::FaultRun().Count.load(); }

void KeepThreadWritesUncounted() { detail::writesUncounted = true; }

std::string FailedWrite() {
  detail::WriteFaultRun& run = detail::FaultRun();
  std::lock_guard<std::mutex> lock(run.Lock);
  return run.Failed;
}

std::vector<std::string> WritesMade() {
  detail::WriteFaultRun& run = detail::FaultRun();
  std::lock_guard<std::mutex> lock(run.Lock);
  return run.Steps;
}

namespace {

std::string Upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool SameNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && Upper(a) == Upper(b);
}

std::vector<std::string> SplitParts(const std::string& path) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : path) {
    if (c == '\\' || c == '/') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

// Windows-1252 code points of bytes 0x80 to 0x9F; 0 where the byte is unused.
const char32_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0};

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string ResolvePath(const std::string& path) {
  if (path.empty()) return path;
  const bool absolute = path[0] == '/' || path[0] == '\\';
  auto parts = SplitParts(path);
  // Parts that stand on disk as written need not be looked up one by one:
  // the whole path, or else its folder, is tried at once, and only the
  // parts after it are looked up (work-file paths are resolved at every
  // change of the drawing).
  fs::path cur = absolute ? fs::path("/") : fs::path();
  for (std::size_t keep : {parts.size(), parts.size() - 1}) {
    if (parts.empty() || keep == 0) break;
    std::string direct = absolute ? "/" : "";
    for (std::size_t i = 0; i < keep; ++i) direct += (i > 0 ? "/" : "") + parts[i];
    std::error_code ec;
    if (fs::exists(direct, ec)) {
      cur = direct;
      parts.erase(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(keep));
      break;
    }
  }
  bool exists = true;  // whether `cur` exists, so its children can be scanned
  for (const auto& part : parts) {
    if (part == "." || part == "..") {
      cur /= part;
      continue;
    }
    fs::path exact = cur / part;
    std::error_code ec;
    if (exists && !fs::exists(exact, ec)) {
      fs::path dir = cur.empty() ? fs::path(".") : cur;
      bool found = false;
      for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (SameNoCase(name, part)) {
          exact = cur / name;
          found = true;
          break;
        }
      }
      if (!found) exists = false;
    }
    cur = exact;
  }
  std::string out = cur.string();
  if (!path.empty() && (path.back() == '\\' || path.back() == '/') && !out.empty() &&
      out.back() != '/')
    out += '/';
  return out;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  const char last = folder.back();
  if (last == '/' || last == '\\') return folder + name;
  return folder + "/" + name;
}

std::string ResolveOwnName(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/");
  if (cut == std::string::npos) return path;
  std::string folder = ResolvePath(path.substr(0, cut + 1));
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + path.substr(cut + 1);
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(ResolvePath(path), ec);
}

bool FolderExists(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(ResolvePath(path), ec);
}

bool IsSymbolicLink(const std::string& path) {
  struct stat st {};
  return ::lstat(ResolvePath(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool FolderTakesNewFiles(const std::string& path) { return ::access(ResolvePath(path).c_str(), W_OK | X_OK) == 0; }

bool RealFolderExists(const std::string& path) {
  std::string host = ResolvePath(path);
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  struct stat st {};
  return ::lstat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CopyFileTo(const std::string& from, const std::string& to) {
  std::error_code ec;
  const std::string source = ResolvePath(from), target = ResolvePath(to);
  // A target with another name (a user's own hard link of it) is
  // replaced, not written over: the copy never reaches its other name.
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1 && ::unlink(target.c_str()) != 0)
    return false;
  if (detail::WriteFails("copy", source + " -> " + target)) {
    if (fs::is_regular_file(source, ec)) detail::LeaveEmptied(target);
    return false;
  }
  return fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
}

bool LinkFile(const std::string& from, const std::string& to) {
  std::error_code ec;
  const std::string source = ResolvePath(from), target = ResolvePath(to);
  if (detail::WriteFails("link", source + " -> " + target)) return false;
  fs::create_hard_link(source, target, ec);
  return !ec;
}

namespace {

// ---- Files set aside and removed on the removal thread ----
//
// A file that is removed or replaced while the user waits may hold a whole
// drawing: giving its blocks back (and, on a busy disk, waiting for the
// writes in flight on them) would be most of the command's time. It is
// renamed aside to a name no command uses (the folder's, so the rename
// needs no room and never crosses a file system) and removed there on a
// thread of its own. A file created under the old name after that is never
// touched.
//
// The thread runs at the program's own priority: commands wait for it (a
// folder it emptied, the replacements read back, the program's end), and
// a thread lowered below the program's would make them wait for every
// other program on a busy machine. The removal of a
// drawing of 150 MB takes about 15 ms of processor time; at the lowest
// priority beside two busy programs it took a second.
//
// Aside names have one form, which no user's file has:
// ".~gone-<process id>-<8 hex digits>-<number>.tmp", the hex digits made
// once a run: the first four tell the machine (from its name and its
// machine id), the other four are drawn at random, so that a name tells
// the run that made it even when a process id comes round again. Only
// names of exactly that form are ever removed by a sweep, and only those
// of runs of this machine that no longer go: a process id tells nothing of
// a run of another machine sharing the folder (a job or library folder on
// a server), whose files, made aside while it writes, are its own until
// its own sweep.

constexpr const char kAsidePrefix[] = ".~gone-";
constexpr const char kAsideSuffix[] = ".tmp";
constexpr std::size_t kAsideRandomDigits = 8;
constexpr std::size_t kAsideMachineDigits = 4;

// This machine's part of the aside marks: a hash of its host name and its
// machine id, 16 bits.
unsigned long MachineTag() {
  std::string id;
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) == 0) id = host;
  std::ifstream machineId("/etc/machine-id");
  std::string line;
  if (machineId && std::getline(machineId, line)) id += "/" + line;
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (const char c : id) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return (hash ^ (hash >> 16)) & 0xffffUL;
}

// The mark of this run's aside names.
const std::string& RunMark() {
  static const std::string mark = [] {
    std::random_device device;
    const unsigned long random = (static_cast<unsigned long>(device()) ^ (static_cast<unsigned long>(::getpid()) << 7)) & 0xffffUL;
    char text[16];
    std::snprintf(text, sizeof text, "%04lx%04lx", MachineTag(), random);
    return std::string(text);
  }();
  return mark;
}

// True when an aside name's mark is of a run of this machine.
bool OfThisMachine(const std::string& mark) {
  return mark.compare(0, kAsideMachineDigits, RunMark(), 0, kAsideMachineDigits) == 0;
}

// The parts of a run part, "<process id>-<8 hex digits>-<number>"; false
// for any other text.
bool ParseRunPart(const std::string& body, long& pid, std::string& mark) {
  // <digits>-<8 hex>-<digits>, the numbers with no sign, blank or leading zero.
  const auto digits = [](const std::string& t) {
    return !t.empty() && t.size() <= 18 && t[0] != '0' &&
           std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  const std::size_t first = body.find('-'), second = first == std::string::npos ? first : body.find('-', first + 1);
  if (second == std::string::npos) return false;
  const std::string id = body.substr(0, first), random = body.substr(first + 1, second - first - 1),
                    number = body.substr(second + 1);
  if (!digits(id) || !digits(number) || random.size() != kAsideRandomDigits ||
      !std::all_of(random.begin(), random.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
    return false;
  pid = std::stol(id);
  mark = random;
  return true;
}

// The parts of an aside name; false for any other name.
bool ParseAsideName(const std::string& name, long& pid, std::string& mark) {
  constexpr std::size_t prefix = sizeof kAsidePrefix - 1, suffix = sizeof kAsideSuffix - 1;
  if (name.size() <= prefix + suffix || name.compare(0, prefix, kAsidePrefix) != 0 ||
      name.compare(name.size() - suffix, suffix, kAsideSuffix) != 0)
    return false;
  return ParseRunPart(name.substr(prefix, name.size() - prefix - suffix), pid, mark);
}

struct Removals {
  std::mutex Lock;
  std::condition_variable Done;
  std::deque<std::string> Paths;      // aside files to remove; a work folder to sweep ends in "/"
  // Files replaced later (ReplaceFileLater): host path and bytes, in the
  // order asked for; made before any removal, and while removals are held.
  std::deque<std::pair<std::string, std::string>> Replacements;
  int Pending = 0;                    // queued or being removed or replaced
  int ReplacementsPending = 0;        // of them, replacements queued or being made
  std::string Making;                 // the host path of the replacement being made
  bool Running = false;               // the removal thread runs
  bool Held = false;                  // a test holds the removals back
  bool ReplacementsHeld = false;      // a test holds the replacements back
  bool Forking = false;               // a fork is being made: no removal thread runs
  std::thread* Thread = nullptr;      // the last removal thread, joined before the next starts
  std::atomic<unsigned long> Next{0};
};

void ForkPrepare();
void ForkParent();
void ForkChild();

Removals& RemovalState() {
  static Removals* state = [] {
    auto* s = new Removals;  // never destroyed: the thread may run as the program ends
    ::pthread_atfork(ForkPrepare, ForkParent, ForkChild);
    return s;
  }();
  return *state;
}

void StartRemovalThread(std::unique_lock<std::mutex>& lock);

// A child process (a test's kill part-way) has no removal thread: it starts
// its own, and leaves the parent's files to the parent. The removal thread
// ends before the fork, after the removal it is making, and the parent
// starts another after it: a thread stopped anywhere in its work (a memory
// allocator's lock held, as a sanitizer's allocator holds it across a fork)
// would leave the child that lock held for good.
void ForkPrepare() {
  Removals& state = RemovalState();
  std::unique_lock<std::mutex> lock(state.Lock);
  state.Forking = true;
  state.Done.notify_all();  // a thread waiting while the removals are held
  state.Done.wait(lock, [&state] { return !state.Running; });
  // Its last step was to clear Running: joined, it has ended for good.
  if (state.Thread != nullptr) {
    state.Thread->join();
    delete state.Thread;
    state.Thread = nullptr;
  }
  lock.release();  // held across the fork
}
void ForkParent() {
  Removals& state = RemovalState();
  std::unique_lock<std::mutex> lock(state.Lock, std::adopt_lock);
  state.Forking = false;
  if (!state.Paths.empty() || !state.Replacements.empty()) StartRemovalThread(lock);
}
void ForkChild() {
  Removals& state = RemovalState();
  state.Paths.clear();
  state.Replacements.clear();
  state.Pending = 0;
  state.ReplacementsPending = 0;
  state.Running = false;
  state.Forking = false;
  state.Lock.unlock();
}

bool IsAsideName(const std::string& name) {
  long pid = 0;
  std::string mark;
  return ParseAsideName(name, pid, mark);
}

bool ProcessRuns(long pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

// A run part names a run of this machine that left its file behind:
// another run that no longer goes, or an earlier run of this process id.
// Of another machine's run a process id tells nothing: its files are its
// own.
bool RunGone(long owner, const std::string& mark) {
  const long self = static_cast<long>(::getpid());
  return OfThisMachine(mark) && (owner == self ? mark != RunMark() : !ProcessRuns(owner));
}

// Removes the files a run of this machine that no longer goes left under
// aside names in a folder (a kill between the rename aside and the
// removal). This run's own are queued or in use already; those of a run
// still going, or of another machine's run, are their own.
void SweepFolder(const std::string& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    long owner = 0;
    std::string mark;
    if (ParseAsideName(name, owner, mark) && RunGone(owner, mark)) ::unlink(it->path().c_str());
  }
}

bool ReplaceHost(const std::string& target, const std::string& bytes);

// Replaces and removes what is queued, up to a fork being made.
void RemoveQueued() {
  Removals& state = RemovalState();
  std::unique_lock<std::mutex> lock(state.Lock);
  while ((!state.Paths.empty() || !state.Replacements.empty()) && !state.Forking) {
    if (!state.Replacements.empty()) {
      if (state.ReplacementsHeld) {
        state.Done.wait(lock);
        continue;
      }
      const std::pair<std::string, std::string> job = std::move(state.Replacements.front());
      state.Replacements.pop_front();
      state.Making = job.first;
      lock.unlock();
      (void)ReplaceHost(job.first, job.second);  // no command waits to tell its failure
      lock.lock();
      state.Making.clear();
      --state.ReplacementsPending;
      --state.Pending;
      state.Done.notify_all();
      continue;
    }
    if (state.Held) {
      state.Done.wait(lock);
      continue;
    }
    const std::string path = std::move(state.Paths.front());
    state.Paths.pop_front();
    lock.unlock();
    if (!path.empty() && path.back() == '/') {
      SweepFolder(path);
    } else {
      ::unlink(path.c_str());
    }
    lock.lock();
    if (--state.Pending == 0) state.Done.notify_all();
  }
  state.Running = false;
  state.Done.notify_all();  // a fork waiting for the thread to end
}

// Starts the removal thread for the paths queued (`lock` holds the
// removals' lock, and holds it again on return); removes them on this
// thread when no thread can be had. The thread waits for the lock until
// it is kept, so a fork always finds the thread it has to join.
void StartRemovalThread(std::unique_lock<std::mutex>& lock) {
  Removals& state = RemovalState();
  state.Running = true;
  if (state.Thread != nullptr) {
    state.Thread->join();  // it has ended: Running was clear
    delete state.Thread;
    state.Thread = nullptr;
  }
  try {
    state.Thread = new std::thread([] {
      // Named, so that a look at the process's threads tells it.
      ::pthread_setname_np(::pthread_self(), "removals");
      RemoveQueued();
    });
  } catch (const std::system_error&) {
    lock.unlock();
    RemoveQueued();
    lock.lock();
  }
}

// Hands a host path (an aside file, or a folder ending in "/" to sweep) to
// the removal thread.
void QueueRemoval(const std::string& path) {
  Removals& state = RemovalState();
  std::unique_lock<std::mutex> lock(state.Lock);
  state.Paths.push_back(path);
  ++state.Pending;
  if (!state.Running && !state.Forking) StartRemovalThread(lock);
}

std::string FolderOfHost(const std::string& host) {
  const std::size_t slash = host.find_last_of('/');
  return slash == std::string::npos ? std::string("./") : host.substr(0, slash + 1);
}

// Queues the removal of a file set aside.
void QueueAside(const std::string& aside) { QueueRemoval(aside); }

// A new run part of this run: its process id, its random part and a number.
std::string NewRunPart() {
  return std::to_string(::getpid()) + "-" + RunMark() + "-" + std::to_string(RemovalState().Next.fetch_add(1) + 1);
}

std::string AsideNameFor(const std::string& host) { return FolderOfHost(host) + kAsidePrefix + NewRunPart() + kAsideSuffix; }

// Renames the file at `host` aside and queues its removal. False when it
// could not be renamed (nothing changed).
bool SetAside(const std::string& host) {
  const std::string aside = AsideNameFor(host);
  if (::rename(host.c_str(), aside.c_str()) != 0) return false;
  QueueAside(aside);
  return true;
}

// Whether the file at `host` (stat'ed as `st`) is set aside rather than
// removed at once: a regular file of this name alone, whose blocks its
// removal would free. Small files too: one just written may have its
// blocks on their way to the disk, and freeing them waits for that.
bool WorthSettingAside(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_nlink == 1; }

// Removes a regular file: set aside when that is worth it, else at once.
// True when the name is gone.
bool RemoveRegular(const std::string& host, const struct stat& st) {
  if (WorthSettingAside(st) && SetAside(host)) return true;
  return ::unlink(host.c_str()) == 0 || errno == ENOENT;
}

// A new name for the file at `host` in its folder, under which it is
// removed later; empty when it could not be given.
std::string LinkAside(const std::string& host) {
  const std::string aside = AsideNameFor(host);
  return ::link(host.c_str(), aside.c_str()) == 0 ? aside : std::string();
}

// True when two host paths of one folder, whose names differ in case alone,
// are one entry of the folder: the folder lists at most one of them.
bool IsOneEntry(const std::string& a, const std::string& b) {
  const std::string folder = FolderOfHost(a);
  if (folder != FolderOfHost(b)) return false;
  const std::string first = a.substr(folder.size()), second = b.substr(folder.size());
  if (!SameNoCase(first, second)) return false;
  int listed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    listed += name == first || name == second ? 1 : 0;
  }
  return listed < 2;
}

// Renames `source` over `target` (host paths) as rename does. A file
// replaced is first given a second name aside, so the rename only drops
// one of its names and frees none of its blocks; it is removed under that
// name later. The target names a whole file, the old or the new, at every
// moment, and the source name never names the old one.
bool RenameOver(const std::string& source, const std::string& target) {
  struct stat from {}, to {};
  std::string aside;
  const bool both = ::lstat(source.c_str(), &from) == 0 && ::lstat(target.c_str(), &to) == 0;
  // Two names of one file (a hard link): a rename would leave both, so the
  // source's name goes, as after every rename, and the target names the
  // file still. A name whose case alone changes, on a file system that
  // compares names without regard to case, is one entry under both names:
  // it is renamed, never removed.
  if (both && from.st_dev == to.st_dev && from.st_ino == to.st_ino && source != target) {
    if (!IsOneEntry(source, target)) return ::unlink(source.c_str()) == 0;
    std::error_code ec;
    fs::rename(source, target, ec);
    return !ec;
  }
  if (both && WorthSettingAside(to)) aside = LinkAside(target);
  std::error_code ec;
  fs::rename(source, target, ec);
  if (!aside.empty()) QueueAside(aside);
  return !ec;
}

}  // namespace

namespace {

// Writes all `size` bytes at the file's position; false when fewer went.
bool WriteWhole(int fd, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(fd, data + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

// Waits until the data of an open file (named `host`) is on the disk.
bool SyncDescriptor(int fd, const std::string& host) {
  if (detail::WriteFails("sync", host)) return false;
  while (::fdatasync(fd) != 0)
    if (errno != EINTR) return false;
  return true;
}

// Waits until the names of a folder (a host path, with or without its
// ending "/") are on the disk. A folder's sync needs no room: it is listed
// among the writes of an armed run, never failed by it.
bool SyncHostFolder(const std::string& folder) {
  std::string host = folder.empty() ? std::string(".") : folder;
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  detail::NoteStep("sync folder", host);
  const int fd = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int result;
  while ((result = ::fsync(fd)) != 0 && errno == EINTR) {}
  ::close(fd);
  return result == 0;
}

// The last steps of the durable write: the file at `source` (host paths),
// its bytes on the disk, renamed over `target`, and the folder's names
// synced before the call says the file is kept.
bool RenameInPlace(const std::string& source, const std::string& target) {
  if (detail::WriteFails("rename", source + " -> " + target) || !RenameOver(source, target)) return false;
  return SyncHostFolder(FolderOfHost(target));
}

}  // namespace

bool SyncFile(const std::string& path) {
  const std::string host = ResolvePath(path);
  const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = SyncDescriptor(fd, host);
  return ::close(fd) == 0 && ok;
}

bool SyncFolder(const std::string& folder) { return SyncHostFolder(ResolvePath(folder)); }

bool SyncFolderOf(const std::string& path) { return SyncHostFolder(FolderOfHost(ResolvePath(path))); }

bool MakeFolder(const std::string& path) {
  std::error_code ec;
  std::string host = ResolvePath(path);
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  if (fs::is_directory(host, ec)) return true;
  if (detail::WriteFails("make folder", host)) return false;
  // The folders missing on the way, the innermost first.
  std::vector<std::string> missing;
  for (std::string at = host; !at.empty() && !fs::exists(at, ec);) {
    missing.push_back(at);
    const std::size_t slash = at.find_last_of('/');
    if (slash == std::string::npos || slash == 0) break;
    at.resize(slash);
  }
  fs::create_directories(host, ec);
  if (!fs::is_directory(host, ec)) return false;
  // Each folder made stands under its name in its parent on the disk
  // before a file put in it can be said to be kept: a power cut would
  // otherwise take the folder, and the files in it, away.
  bool synced = true;
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) synced = SyncHostFolder(FolderOfHost(*it)) && synced;
  return synced;
}

bool SyncOpenFile(int fd) { return SyncDescriptor(fd, "descriptor " + std::to_string(fd)); }

bool FileLock::TryTake(const std::string& path) {
  Release();
  notAFile_ = false;
  const std::string host = ResolveOwnName(path);
  detail::NoteStep("lock", host);
  for (;;) {
    // A lock file is the program's own plain file of the folder: a link
    // there is never followed (no file is made where it points), and
    // anything but a plain file is no lock.
    const int fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    struct stat opened {};
    if (fd < 0 && errno == ELOOP) notAFile_ = true;
    if (fd >= 0 && (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode))) {
      notAFile_ = true;
      ::close(fd);
      return false;
    }
    if (fd < 0) {
      struct stat there {};
      notAFile_ = notAFile_ || (::lstat(host.c_str(), &there) == 0 && !S_ISREG(there.st_mode));
      return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      return false;
    }
    // The holder before removes the file as it lets go: a lock taken on a
    // file no longer under the name is no lock; the name is opened again.
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && ::lstat(host.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
        held.st_dev == named.st_dev) {
      fd_ = fd;
      host_ = host;
      return true;
    }
    ::close(fd);
  }
}

void FileLock::Release() {
  if (fd_ < 0) return;
  ::unlink(host_.c_str());
  ::close(fd_);
  fd_ = -1;
}

bool RenameFile(const std::string& from, const std::string& to) {
  const std::string source = ResolvePath(from), target = ResolvePath(to);
  if (detail::WriteFails("rename", source + " -> " + target)) return false;
  return RenameOver(source, target);
}


void WaitForReplacedFilesFreed() {
  Removals& state = RemovalState();
  std::unique_lock<std::mutex> lock(state.Lock);
  state.Done.wait(lock, [&state] { return state.Pending == 0 || state.Held; });
}

void ClearSetAsideFiles(const std::string& folder) {
  std::string host = ResolvePath(folder);
  if (host.empty()) return;
  if (host.back() != '/') host += '/';
  QueueRemoval(host);
}

std::string NewAsideName(const std::string& path) { return AsideNameFor(path); }

bool IsSetAsideName(const std::string& name) { return IsAsideName(name); }

LinkedFile FollowLink(const std::string& path) {
  constexpr int kMostLinks = 40;  // as the system follows them
  LinkedFile out;
  std::string at = ResolvePath(path);
  while (at.size() > 1 && at.back() == '/') at.pop_back();
  struct stat st {};
  if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return out;
  for (int links = 0; S_ISLNK(st.st_mode); ++links) {
    std::error_code ec;
    const std::string to = fs::read_symlink(at, ec).string();
    if (links == kMostLinks) {
      out.Is = LinkedFile::Kind::Loop;
      return out;
    }
    if (ec || to.empty()) {
      out.Is = LinkedFile::Kind::Missing;
      break;
    }
    at = to[0] == '/' ? to : FolderOfHost(at) + to;
    if (::lstat(at.c_str(), &st) != 0) {
      // A folder on the way that is a link round in a circle, or nothing.
      out.Is = errno == ELOOP ? LinkedFile::Kind::Loop : LinkedFile::Kind::Missing;
      break;
    }
  }
  if (out.Is == LinkedFile::Kind::Loop) return out;
  if (out.Is != LinkedFile::Kind::Missing)
    out.Is = S_ISREG(st.st_mode) ? LinkedFile::Kind::File : LinkedFile::Kind::NotAFile;
  // The folder as it really is (as far as it is there): a link on the way
  // is no part of the place the file is replaced in.
  std::error_code ec;
  const fs::path folder = fs::weakly_canonical(FolderOfHost(at), ec);
  out.Host = ec ? at : JoinPath(folder.string(), at.substr(at.find_last_of('/') + 1));
  return out;
}

bool FileTakesWrites(const std::string& host) { return ::access(host.c_str(), W_OK) == 0; }

namespace {

constexpr const char kBesidePart[] = ".~save-";
constexpr const char kBesideSuffix[] = ".tmp";

}  // namespace

std::string NewNameBeside(const std::string& host, std::string& run) {
  run = NewRunPart();
  return host + kBesidePart + run + kBesideSuffix;
}

std::string NameBeside(const std::string& host, const std::string& run) {
  long owner = 0;
  std::string mark;
  return ParseRunPart(run, owner, mark) ? host + kBesidePart + run + kBesideSuffix : std::string();
}

void RemoveLeftNamesBeside(const std::string& host, const std::string& kept) {
  const std::string folder = FolderOfHost(host);
  const std::string prefix = host.substr(folder.size()) + kBesidePart;
  constexpr std::size_t suffix = sizeof kBesideSuffix - 1;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() + suffix || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix, suffix, kBesideSuffix) != 0)
      continue;
    const std::string run = name.substr(prefix.size(), name.size() - prefix.size() - suffix);
    long owner = 0;
    std::string mark;
    struct stat st {};
    if (run != kept && ParseRunPart(run, owner, mark) && RunGone(owner, mark) &&
        ::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode))
      ::unlink(it->path().c_str());
  }
}

void HoldReplacementsLater(bool held) {
  Removals& state = RemovalState();
  std::lock_guard<std::mutex> lock(state.Lock);
  state.ReplacementsHeld = held;
  state.Done.notify_all();
}

void HoldRemovals(bool held) {
  Removals& state = RemovalState();
  std::lock_guard<std::mutex> lock(state.Lock);
  state.Held = held;
  state.Done.notify_all();
}

bool RenameListedFile(const std::string& folder, const std::string& from, const std::string& to) {
  std::error_code ec;
  const fs::path host = ResolvePath(folder);
  if (detail::WriteFails("rename", (host / from).string() + " -> " + to)) return false;
  fs::rename(host / from, host / to, ec);
  return !ec;
}

bool DeleteFile(const std::string& path) {
  std::error_code ec;
  const auto p = ResolvePath(path);
  struct stat st {};
  // Removing what is not there removes nothing, and cannot fail.
  if (::lstat(p.c_str(), &st) != 0 && errno == ENOENT) return true;
  if (detail::WriteFails("remove", p)) return false;
  if (S_ISREG(st.st_mode)) return RemoveRegular(p, st);
  fs::remove(p, ec);
  return !fs::exists(p, ec);
}

bool DeleteOwnFile(const std::string& path) {
  const std::string host = ResolveOwnName(path);
  struct stat st {};
  if (::lstat(host.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return false;
  if (detail::WriteFails("remove", host)) return false;
  if (S_ISREG(st.st_mode)) return RemoveRegular(host, st);
  return ::unlink(host.c_str()) == 0 || errno == ENOENT;
}

bool MakeOwnFile(const std::string& path) {
  if (!DeleteOwnFile(path)) return false;
  const std::string host = ResolveOwnName(path);
  const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  return fd >= 0 && ::close(fd) == 0;
}

void RemoveLeftAsideFiles(const std::string& folder) {
  std::string host = ResolvePath(folder);
  if (host.empty()) return;
  if (host.back() != '/') host += '/';
  SweepFolder(host);
}

long long FileSize(const std::string& path) {
  std::error_code ec;
  auto size = fs::file_size(ResolvePath(path), ec);
  return ec ? -1 : static_cast<long long>(size);
}

bool MatchesPattern(const std::string& name, const std::string& pattern) {
  if (pattern == "*.*" || pattern == "*") return true;
  const std::string n = Upper(name), p = Upper(pattern);
  // Iterative wildcard match with back-tracking to the last "*".
  std::size_t i = 0, j = 0, star = std::string::npos, mark = 0;
  while (i < n.size()) {
    if (j < p.size() && (p[j] == '?' || p[j] == n[i])) {
      ++i;
      ++j;
    } else if (j < p.size() && p[j] == '*') {
      star = j++;
      mark = i;
    } else if (star != std::string::npos) {
      j = star + 1;
      i = ++mark;
    } else {
      return false;
    }
  }
  while (j < p.size() && p[j] == '*') ++j;
  return j == p.size();
}

namespace {
std::vector<std::string> ListEntries(const std::string& folder, const std::string& pattern,
                                     bool folders) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(ResolvePath(folder), ec), end; !ec && it != end;
       it.increment(ec)) {
    std::error_code ec2;
    const bool isDir = it->is_directory(ec2);
    if (folders != isDir) continue;
    const std::string name = it->path().filename().string();
    // Files set aside for removal are gone for the program already.
    if (IsAsideName(name)) continue;
    if (MatchesPattern(name, pattern)) names.push_back(name);
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return Upper(a) < Upper(b); });
  return names;
}
}  // namespace

std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern) {
  return ListEntries(folder, pattern, false);
}

std::vector<std::string> ListFolders(const std::string& folder) {
  return ListEntries(folder, "*", true);
}

std::string FromWindows1252(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char b : bytes) {
    if (b < 0x80) {
      out += static_cast<char>(b);
    } else if (b < 0xA0) {
      char32_t cp = kCp1252High[b - 0x80];
      AppendUtf8(out, cp ? cp : b);
    } else {
      AppendUtf8(out, b);
    }
  }
  return out;
}

namespace {

// Appends the Windows-1252 bytes of UTF-8 text to `out`.
void AppendWindows1252(std::string& out, std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    // A run of plain ASCII goes across as it is.
    std::size_t plain = i;
    while (plain < utf8.size() && static_cast<unsigned char>(utf8[plain]) < 0x80) ++plain;
    out.append(utf8.data() + i, plain - i);
    i = plain;
    if (i >= utf8.size()) break;
    unsigned char c = utf8[i];
    char32_t cp;
    int len;
    if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) { cp = ((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F); len = 2; }
    else if ((c & 0xF0) == 0xE0 && i + 2 < utf8.size()) { cp = ((c & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F); len = 3; }
    else if ((c & 0xF8) == 0xF0 && i + 3 < utf8.size()) { cp = 0xFFFF; len = 4; }
    else { cp = c; len = 1; }  // a lone byte that is not UTF-8 stays as it is
    i += len;
    if (cp < 0x80 || (cp >= 0xA0 && cp < 0x100)) {
      out += static_cast<char>(cp);
      continue;
    }
    char mapped = '?';
    for (int k = 0; k < 32; ++k)
      if (kCp1252High[k] == cp) mapped = static_cast<char>(0x80 + k);
    if (cp >= 0x80 && cp < 0xA0 && len == 1) mapped = static_cast<char>(cp);
    out += mapped;
  }
}

}  // namespace

std::string ToWindows1252(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  AppendWindows1252(out, utf8);
  return out;
}

// ---- RecordFile ----

RecordFile::~RecordFile() { Close(); }

RecordFile::RecordFile(RecordFile&& other) noexcept
    : file_(other.file_), length_(other.length_), path_(std::move(other.path_)) {
  other.file_ = nullptr;
}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    Close();
    file_ = other.file_;
    length_ = other.length_;
    path_ = std::move(other.path_);
    other.file_ = nullptr;
  }
  return *this;
}

bool RecordFile::Open(const std::string& path, int recordLength) {
  Close();
  if (recordLength <= 0) return false;
  path_ = ResolvePath(path);
  file_ = std::fopen(path_.c_str(), "r+b");
  length_ = recordLength;
  return file_ != nullptr;
}

bool RecordFile::OpenOrCreate(const std::string& path, int recordLength) {
  if (Open(path, recordLength)) return true;
  if (errno != ENOENT || recordLength <= 0) return false;
  // Made only when no file of that name is there ("x"): one that appeared
  // meanwhile is not emptied.
  file_ = std::fopen(path_.c_str(), "w+bx");
  return file_ != nullptr;
}

bool RecordFile::OpenForReading(const std::string& path, int recordLength) {
  Close();
  if (recordLength <= 0) return false;
  path_ = ResolvePath(path);
  file_ = std::fopen(path_.c_str(), "rb");
  length_ = recordLength;
  return file_ != nullptr;
}

void RecordFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

bool RecordFile::Get(long n, std::vector<std::uint8_t>& bytes) {
  bytes.assign(length_, 0);
  if (!file_ || n < 1) return false;
  if (std::fseek(file_, static_cast<long>((n - 1) * static_cast<long long>(length_)), SEEK_SET) != 0)
    return false;
  std::size_t got = std::fread(bytes.data(), 1, length_, file_);
  std::clearerr(file_);
  (void)got;  // a short read leaves zeros, as a read past the end does
  return true;
}

bool RecordFile::Put(long n, const std::vector<std::uint8_t>& bytes) {
  if (!file_ || n < 1) return false;
  if (detail::WriteFails("write", path_)) return false;
  long count = Count();
  if (n > count + 1) {
    const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(n - 1 - count) * length_, 0);
    if (std::fseek(file_, static_cast<long>(count * static_cast<long long>(length_)), SEEK_SET) != 0 ||
        std::fwrite(zeros.data(), 1, zeros.size(), file_) != zeros.size())
      return false;
  }
  if (std::fseek(file_, static_cast<long>((n - 1) * static_cast<long long>(length_)), SEEK_SET) != 0)
    return false;
  std::vector<std::uint8_t> rec(bytes);
  rec.resize(length_, 0);
  bool ok = std::fwrite(rec.data(), 1, length_, file_) == static_cast<std::size_t>(length_);
  return ok;
}

bool RecordFile::GetRange(long first, long count, std::vector<std::uint8_t>& bytes) {
  bytes.assign(static_cast<std::size_t>(count < 0 ? 0 : count) * length_, 0);
  if (!file_ || first < 1 || count < 0) return false;
  if (count == 0) return true;
  if (std::fseek(file_, static_cast<long>((first - 1) * static_cast<long long>(length_)), SEEK_SET) != 0)
    return false;
  std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file_);
  std::clearerr(file_);
  (void)got;  // a short read leaves zeros, as a read past the end does
  return true;
}

bool RecordFile::PutRange(long first, const std::vector<std::uint8_t>& bytes) {
  if (!file_ || first < 1 || length_ <= 0 || bytes.size() % length_ != 0) return false;
  if (bytes.empty()) return true;
  if (detail::WriteFails("write", path_)) return false;
  long count = Count();
  if (first > count + 1) {
    const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(first - 1 - count) * length_, 0);
    if (std::fseek(file_, static_cast<long>(count * static_cast<long long>(length_)), SEEK_SET) != 0 ||
        std::fwrite(zeros.data(), 1, zeros.size(), file_) != zeros.size())
      return false;
  }
  if (std::fseek(file_, static_cast<long>((first - 1) * static_cast<long long>(length_)), SEEK_SET) != 0)
    return false;
  return std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
}

long RecordFile::Count() {
  if (!file_ || length_ <= 0) return 0;
  std::fflush(file_);
  std::fseek(file_, 0, SEEK_END);
  long size = std::ftell(file_);
  return size < 0 ? 0 : size / length_;
}

bool RecordFile::Truncate(long n) {
  if (!file_) return false;
  std::fflush(file_);
  std::error_code ec;
  fs::resize_file(path_, static_cast<std::uintmax_t>(n) * length_, ec);
  return !ec;
}

void RecordFile::Flush() {
  if (file_) std::fflush(file_);
}

namespace {

// A whole file's bytes, by its host path.
bool ReadHostBytes(const std::string& host, std::string& bytes) {
  bytes.clear();
  std::ifstream in(host, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) return false;
  bytes = s.str();
  return true;
}

// Waits until no replacement asked for of the file at `host` (ReplaceFileLater)
// is queued or being made; true when there was one. Names are compared
// without regard to case, as a file not there yet keeps the case asked for.
bool WaitForReplacementOf(const std::string& host) {
  Removals& state = RemovalState();
  std::unique_lock<std::mutex> lock(state.Lock);
  const auto pending = [&state, &host] {
    if (state.ReplacementsPending == 0) return false;
    if (!state.Making.empty() && SameNoCase(state.Making, host)) return true;
    for (const auto& job : state.Replacements)
      if (SameNoCase(job.first, host)) return true;
    return false;
  };
  if (!pending()) return false;
  state.Done.wait(lock, [&pending] { return !pending(); });
  return true;
}

// The host path of a file to read, a replacement asked for of it made
// first: the read finds the last bytes asked for, and a read of another
// file waits for none of them (their syncs wait for the disk).
std::string HostAfterItsReplacement(const std::string& path) {
  const std::string host = ResolvePath(path);
  return WaitForReplacementOf(host) ? ResolvePath(path) : host;
}

// Lines with CR LF ends, in Windows-1252, as WriteLines writes them.
std::string LinesText(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += ToWindows1252(l) + "\r\n";
  return text;
}

}  // namespace

bool ReadFileBytes(const std::string& path, std::string& bytes) {
  return ReadHostBytes(HostAfterItsReplacement(path), bytes);
}

// ---- TextReader ----

bool TextReader::Open(const std::string& path) {
  std::ifstream in(HostAfterItsReplacement(path), std::ios::binary);
  open_ = static_cast<bool>(in);
  text_.clear();
  pos_ = 0;
  if (!open_) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text_ = FromWindows1252(s.str());
  return true;
}

void TextReader::OpenText(const std::string& content) {
  text_ = content;
  pos_ = 0;
  open_ = true;
}

bool TextReader::AtEnd() const {
  // Trailing line ends alone do not count as more data.
  std::size_t p = pos_;
  while (p < text_.size() && (text_[p] == '\r' || text_[p] == '\n')) ++p;
  return p >= text_.size();
}

bool TextReader::ReadItem(std::string& item) {
  item.clear();
  if (!open_ || AtEnd()) return false;
  auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  // A line end left over from the previous item separates items.
  while (pos_ < text_.size() && (text_[pos_] == '\r' || text_[pos_] == '\n' || isBlank(text_[pos_])))
    ++pos_;
  if (pos_ < text_.size() && text_[pos_] == '"') {
    ++pos_;
    while (pos_ < text_.size() && text_[pos_] != '"' && text_[pos_] != '\r' && text_[pos_] != '\n')
      item += text_[pos_++];
    if (pos_ < text_.size() && text_[pos_] == '"') ++pos_;
    while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
  } else {
    while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '\r' && text_[pos_] != '\n')
      item += text_[pos_++];
    while (!item.empty() && isBlank(item.back())) item.pop_back();
  }
  if (pos_ < text_.size() && text_[pos_] == ',') {
    ++pos_;
  } else if (pos_ < text_.size() && (text_[pos_] == '\r' || text_[pos_] == '\n')) {
    if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
  }
  return true;
}

bool TextReader::ReadLine(std::string& line) {
  line.clear();
  if (!open_ || pos_ >= text_.size()) return false;
  while (pos_ < text_.size() && text_[pos_] != '\r' && text_[pos_] != '\n') line += text_[pos_++];
  if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
  if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  return true;
}

// ---- TextWriter ----

TextWriter::~TextWriter() { Close(); }

bool TextWriter::Open(const std::string& path, bool append) {
  Close();
  failed_ = false;
  buffer_.clear();
  path_ = ResolvePath(path);
  file_ = std::fopen(path_.c_str(), append ? "ab" : "wb");
  return file_ != nullptr;
}

void TextWriter::Flush() {
  if (!file_) return;
  HandOver();
  if (std::fflush(file_) != 0) failed_ = true;
}

void TextWriter::Write(std::string_view text) {
  if (!file_) {
    failed_ = true;
    return;
  }
  AppendWindows1252(buffer_, text);
  if (buffer_.size() >= kBufferSize) HandOver();
}

void TextWriter::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void TextWriter::HandOver() {
  if (buffer_.empty()) return;
  if (detail::WriteFails("write", path_) || std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
    failed_ = true;
  buffer_.clear();
}

bool TextWriter::Close() {
  if (!file_) return !failed_;
  HandOver();
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  TextReader r;
  if (!r.Open(path)) return lines;
  std::string line;
  while (r.ReadLine(line)) lines.push_back(line);
  return lines;
}

namespace {

// ReplaceFile on a host path, on whatever thread calls it.
bool ReplaceHost(const std::string& target, const std::string& bytes) {
  // A file that holds these bytes already is left as it is: no write, no
  // moment at which it could be lost.
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) == bytes.size()) {
    std::string now;
    if (ReadHostBytes(target, now) && now == bytes) return true;
  }
  // Written under an aside name of the same folder, so the rename never
  // crosses a file system, and a kill leaves only a name the next sweep
  // of the folder removes.
  const std::string temporary = AsideNameFor(target);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = !detail::WriteFails("write", temporary);
  // The file gets its room in one piece before it is written; the sync
  // below puts its bytes on the disk before the rename, so the room given
  // ahead never stands renamed in without them.
  if (ok && !bytes.empty()) (void)::fallocate(fd, 0, 0, static_cast<off_t>(bytes.size()));
  ok = ok && WriteWhole(fd, bytes.data(), bytes.size());
  ok = ok && SyncDescriptor(fd, temporary);
  ok = ::close(fd) == 0 && ok;
  if (!ok || !RenameInPlace(temporary, target)) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

namespace {

struct KeptWrites {
  std::mutex Lock;
  std::condition_variable Ended;
  int Running = 0, Waiting = 0;
};

KeptWrites& TheKeptWrites() {
  static KeptWrites* writes = new KeptWrites;  // never destroyed: the settler may outlive statics
  return *writes;
}

}  // namespace

KeptFilesWrite::KeptFilesWrite() {
  KeptWrites& w = TheKeptWrites();
  const std::lock_guard<std::mutex> lock(w.Lock);
  ++w.Running;
}

KeptFilesWrite::~KeptFilesWrite() {
  KeptWrites& w = TheKeptWrites();
  const std::lock_guard<std::mutex> lock(w.Lock);
  if (--w.Running == 0) w.Ended.notify_all();
}

void WaitForKeptFilesWrites() {
  KeptWrites& w = TheKeptWrites();
  std::unique_lock<std::mutex> lock(w.Lock);
  ++w.Waiting;
  w.Ended.wait(lock, [&w] { return w.Running == 0; });
  --w.Waiting;
}

int WaitingForKeptFilesWrites() {
  KeptWrites& w = TheKeptWrites();
  const std::lock_guard<std::mutex> lock(w.Lock);
  return w.Waiting;
}

bool ReplaceFile(const std::string& path, const std::string& bytes) {
  // A replacement of the file asked for earlier goes first.
  WaitForFilesReplacedLater();
  return ReplaceHost(ResolvePath(path), bytes);
}

void ReplaceFileLater(const std::string& path, const std::string& bytes) {
  // An armed run counts and fails it in its place among the command's
  // writes, as though it were made at once.
  if (detail::writeFaultArmed.load(std::memory_order_relaxed)) {
    (void)ReplaceFile(path, bytes);
    return;
  }
  const std::string target = ResolvePath(path);
  Removals& state = RemovalState();
  std::unique_lock<std::mutex> lock(state.Lock);
  // One still queued for the file takes these bytes: the last asked for
  // stands.
  for (auto& job : state.Replacements)
    if (job.first == target) {
      job.second = bytes;
      return;
    }
  state.Replacements.emplace_back(target, bytes);
  ++state.Pending;
  ++state.ReplacementsPending;
  if (!state.Running && !state.Forking)
    StartRemovalThread(lock);
  else
    state.Done.notify_all();  // a thread waiting while the removals are held
}

void WriteLinesLater(const std::string& path, const std::vector<std::string>& lines) {
  ReplaceFileLater(path, LinesText(lines));
}

void WaitForFilesReplacedLater() {
  Removals& state = RemovalState();
  std::unique_lock<std::mutex> lock(state.Lock);
  state.Done.wait(lock, [&state] { return state.ReplacementsPending == 0; });
}

bool ReplaceFileWithCopy(const std::string& from, const std::string& to) {
  std::string bytes;
  return ReadFileBytes(from, bytes) && ReplaceFile(to, bytes);
}

namespace {

// Puts the file at `source` (a host path under an aside name of the
// target's folder) in the place of `target` without a rename over a file:
// a file system that delays the room of new data (ext4) starts the
// writeback of a file renamed over another inside the rename, and that
// waits behind all the data the machine has still to write, so the caller
// waited with it. A regular file there is exchanged with the new one in
// one step instead, the target naming the old file or the new, whole, at
// every moment; the old one, under the aside name after, is removed as
// DeleteFile removes a file (a kill before the removal thread's removal
// leaves it to the start-up's sweep). Where no exchange can be made it is
// renamed.
bool ExchangeInPlace(const std::string& source, const std::string& target) {
#if defined(RENAME_EXCHANGE)
  struct stat to {};
  if (::lstat(target.c_str(), &to) == 0 && S_ISREG(to.st_mode) &&
      ::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
    // The old file goes as DeleteFile removes one: a name of a file with
    // others at once (no room is freed), a file of its own on the removal
    // thread.
    if (to.st_nlink > 1)
      ::unlink(source.c_str());
    else
      QueueAside(source);
    return true;
  }
#endif
  return RenameOver(source, target);
}

// The file at `source` (host paths, `source` under an aside name of the
// target's folder, its bytes synced already for OwnSync::Kept) put in the
// place of `target` as ReplaceOwnFile puts one; `source` is removed when it
// cannot be.
bool PlaceOwn(const std::string& source, const std::string& target, OwnSync sync) {
  bool ok = !detail::WriteFails("rename", source + " -> " + target);
  if (sync == OwnSync::Kept) {
    // A plain rename, so that nothing waits on the removal thread; the
    // name on the disk before the call returns.
    ok = ok && ::rename(source.c_str(), target.c_str()) == 0;
    if (ok) return SyncHostFolder(FolderOfHost(target));
  } else if (ok && ExchangeInPlace(source, target)) {
    return true;
  }
  ::unlink(source.c_str());
  return false;
}

}  // namespace

bool PutOwnFileInPlace(const std::string& written, const std::string& path) {
  return PlaceOwn(ResolvePath(written), ResolvePath(path), OwnSync::None);
}

bool ReplaceOwnFile(const std::string& path, std::string_view bytes, OwnSync sync) {
  const std::string target = ResolvePath(path);
  const std::string temporary = AsideNameFor(target);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = !detail::WriteFails("write", temporary) && WriteWhole(fd, bytes.data(), bytes.size());
  ok = ok && (sync != OwnSync::Kept || SyncDescriptor(fd, temporary));
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  return PlaceOwn(temporary, target, sync);
}

bool WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  return ReplaceFile(path, LinesText(lines));
}

bool WriteOwnLines(const std::string& path, const std::vector<std::string>& lines) {
  return ReplaceOwnFile(path, LinesText(lines));
}

}  // namespace platform
