#include "platform/Cpus.h"

#include <sched.h>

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
