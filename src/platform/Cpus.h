#pragma once
// The CPUs this process may run on at once: the CPUs of the calling
// thread's affinity mask, cut down to the CPU time a cgroup quota grants.
// A machine of 8 cores that lets the process use 2 counts 2, so a pool
// sized from it does not run 8 threads that fight over 2 cores.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The CPUs the calling thread may run on, cut by the quota of its cgroup
// where there is one; at least 1.
int UsableCpus();

// The CPU the calling thread runs on now, or -1 where the system does not
// tell.
int CurrentCpu();

// The calling thread made to run at the lowest priority of the system's
// normal class: work done aside for the user (a copy made after a load,
// the snap set built aside) so gives way to the user's next step on the
// same CPUs as soon as that wants them, and runs on while the user is
// idle. False where the system refuses: the thread then runs as before.
bool GiveWayToOtherWork();

// The whole CPUs a cgroup "cpu.max" text grants ("<quota> <period>", the
// quota rounded up), or nothing for "max" or a text that is not a quota.
std::optional<int> CpusOfQuota(const std::string& cpuMax);

// The smallest quota of the cgroup `path` (a "0::/..." line's path of
// /proc/self/cgroup) and of its parents, read below `root`; nothing when
// none has one.
std::optional<int> CgroupQuotaCpus(const std::string& root, const std::string& path);

// The threads of one piece of work each on a CPU of its own, as far as the
// process may use CPUs enough. The system places a thread as it starts or
// wakes; on a machine whose other CPUs are busy with work that may not
// come to the process's few, it may leave a new thread beside another of
// the same work for tens of milliseconds while one of the process's CPUs
// stands idle. Each thread of the work calls Take as it starts: one on a
// CPU another thread of the work has taken already moves to one none has,
// where it then runs on (the system may still move it). Only where the
// work has a thread for every CPU the process may use: with CPUs to spare
// the system finds an idle one better than a choice made here.
//
// A held spread keeps each thread that called Take on the CPU it took until
// it calls Release: threads that hand work to each other (one wakes the
// other as it waits) are otherwise put side by side on one CPU by the
// system as it wakes them, and may stay there for much of the work. A
// thread held starts no thread until it is released (a new thread may run
// only where its starter may); a caller that works too in a held spread
// calls Take itself once the others are started, instead of counting as
// working at Start.
class CpuSpread {
 public:
  // A new piece of work of `threads` threads: no CPU taken, or the
  // calling thread's when it works too (and counts among them).
  void Start(bool callerWorks, int threads, bool held = false);
  void Take();
  // The calling thread may run again on every CPU it could before Start or
  // Take held it to one; nothing for a thread not held.
  static void Release();

 private:
  std::mutex lock_;
  std::vector<int> taken_;
  int threads_ = 0;
  bool held_ = false;
};

}  // namespace platform
