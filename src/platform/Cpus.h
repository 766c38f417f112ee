#pragma once
// The CPUs this process may run on at once: the CPUs of the calling
// thread's affinity mask, cut down to the CPU time a cgroup quota grants.
// A machine of 8 cores that lets the process use 2 counts 2, so a pool
// sized from it does not run 8 threads that fight over 2 cores.

#include <optional>
#include <string>

namespace platform {

// The CPUs the calling thread may run on, cut by the quota of its cgroup
// where there is one; at least 1.
int UsableCpus();

// The whole CPUs a cgroup "cpu.max" text grants ("<quota> <period>", the
// quota rounded up), or nothing for "max" or a text that is not a quota.
std::optional<int> CpusOfQuota(const std::string& cpuMax);

// The smallest quota of the cgroup `path` (a "0::/..." line's path of
// /proc/self/cgroup) and of its parents, read below `root`; nothing when
// none has one.
std::optional<int> CgroupQuotaCpus(const std::string& root, const std::string& path);

}  // namespace platform
