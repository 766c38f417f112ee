#include "platform/Cpus.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

namespace platform {

std::optional<int> CpusOfQuota(const std::string& cpuMax) {
  std::istringstream in(cpuMax);
  std::string quotaText;
  long long period = 100000;
  if (!(in >> quotaText) || quotaText == "max") return std::nullopt;
  long long quota = 0;
  try {
    std::size_t used = 0;
    quota = std::stoll(quotaText, &used);
    if (used != quotaText.size()) return std::nullopt;
  } catch (...) {
    return std::nullopt;
  }
  if (!(in >> period)) period = 100000;
  if (quota <= 0 || period <= 0) return std::nullopt;
  return static_cast<int>(std::max<long long>(1, (quota + period - 1) / period));
}

std::optional<int> CgroupQuotaCpus(const std::string& root, const std::string& path) {
  std::optional<int> least;
  std::string dir = path;
  while (true) {
    std::ifstream file(root + dir + (dir.empty() || dir.back() != '/' ? "/" : "") + "cpu.max");
    std::string text;
    if (file && std::getline(file, text))
      if (const std::optional<int> cpus = CpusOfQuota(text)) least = least ? std::min(*least, *cpus) : *cpus;
    if (dir.empty() || dir == "/") break;
    const std::size_t slash = dir.find_last_of('/');
    dir = slash == std::string::npos ? std::string() : dir.substr(0, slash);
  }
  return least;
}

namespace {

// The path of this process's cgroup on the unified hierarchy ("0::/...")
// and on an older cpu controller's ("N:cpu,cpuacct:/..."), where it has one.
struct OwnCgroups {
  std::optional<std::string> unified, cpu;
};
OwnCgroups OwnCgroupPaths() {
  OwnCgroups own;
  std::ifstream file("/proc/self/cgroup");
  std::string line;
  while (std::getline(file, line)) {
    if (line.rfind("0::", 0) == 0) {
      own.unified = line.substr(3);
      continue;
    }
    const std::size_t first = line.find(':'), second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    std::istringstream controllers(line.substr(first + 1, second - first - 1));
    std::string c;
    while (std::getline(controllers, c, ','))
      if (c == "cpu") own.cpu = line.substr(second + 1);
  }
  return own;
}

// The older cpu controller's quota: cpu.cfs_quota_us over cpu.cfs_period_us.
std::optional<int> OlderQuotaCpus(const std::string& dir) {
  std::ifstream quota(dir + "/cpu.cfs_quota_us"), period(dir + "/cpu.cfs_period_us");
  std::string q, p;
  if (!(quota >> q) || !(period >> p)) return std::nullopt;
  return CpusOfQuota(q + " " + p);
}

}  // namespace

namespace {

// The CPUs the calling thread could run on before a held spread held it to
// one.
thread_local cpu_set_t heldFrom;
thread_local bool held = false;

// Moves the calling thread to CPU c by allowing it alone: held, it stays
// there until Release; else every CPU it may use is allowed again at once,
// and it stays where it is for a while. False when it could not be moved.
bool TakeCpu(int c, const cpu_set_t& allowed, bool hold) {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(c, &one);
  if (pthread_setaffinity_np(pthread_self(), sizeof one, &one) != 0) return false;
  if (!hold) {
    pthread_setaffinity_np(pthread_self(), sizeof allowed, &allowed);
  } else if (!held) {
    heldFrom = allowed;
    held = true;
  }
  return true;
}

}  // namespace

void CpuSpread::Start(bool callerWorks, int threads, bool hold) {
  std::lock_guard<std::mutex> lock(lock_);
  taken_.clear();
  threads_ = threads;
  held_ = hold;
  if (callerWorks) taken_.push_back(sched_getcpu());
}

void CpuSpread::Take() {
  const int cpu = sched_getcpu();
  std::lock_guard<std::mutex> lock(lock_);
  if (cpu < 0) return;
  const auto taken = [this](int c) { return std::find(taken_.begin(), taken_.end(), c) != taken_.end(); };
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (pthread_getaffinity_np(pthread_self(), sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) > threads_) {
    if (!taken(cpu)) taken_.push_back(cpu);
    return;
  }
  if (!taken(cpu)) {
    taken_.push_back(cpu);
    if (held_) TakeCpu(cpu, allowed, true);
    return;
  }
  for (int c = 0; c < CPU_SETSIZE; ++c) {
    if (!CPU_ISSET(c, &allowed) || taken(c)) continue;
    if (TakeCpu(c, allowed, held_)) taken_.push_back(c);
    return;
  }
}

void CpuSpread::Release() {
  if (!held) return;
  held = false;
  pthread_setaffinity_np(pthread_self(), sizeof heldFrom, &heldFrom);
}

bool GiveWayToOtherWork() {
  // The lowest priority of the normal class, not the idle class: a thread
  // the user's step waits for (a build stopped, a round an exit waits for)
  // still gets its share of a CPU that other programs keep busy.
  return ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19) == 0;
}

int CurrentCpu() { return sched_getcpu(); }

int UsableCpus() {
  int cpus = 0;
  cpu_set_t mask;
  CPU_ZERO(&mask);
  if (sched_getaffinity(0, sizeof mask, &mask) == 0) cpus = CPU_COUNT(&mask);
  if (cpus <= 0) cpus = static_cast<int>(std::thread::hardware_concurrency());
  const OwnCgroups own = OwnCgroupPaths();
  if (own.unified)
    if (const std::optional<int> quota = CgroupQuotaCpus("/sys/fs/cgroup", *own.unified)) cpus = std::min(cpus, *quota);
  if (own.cpu)
    if (const std::optional<int> quota = OlderQuotaCpus("/sys/fs/cgroup/cpu" + *own.cpu)) cpus = std::min(cpus, *quota);
  return std::max(1, cpus);
}

}  // namespace platform
