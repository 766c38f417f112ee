#pragma once
// Other programs: started with an argument list (never through a shell),
// waited for while the windows keep running; and the run lock that keeps a
// second copy of this program off a folder.

#include <memory>
#include <string>
#include <vector>

namespace platform {

class Process {
 public:
  Process();
  // A program still running is left running (until this program ends; use
  // StartDetached for one that should outlive it).
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // Starts `program` (a path, or a bare name looked up on the PATH) with
  // `arguments`, in `workingFolder` when not empty. True when it started.
  bool Start(const std::string& program, const std::vector<std::string>& arguments,
             const std::string& workingFolder = "");
  // Waits until the program is up and running (at most timeoutMs), yielding
  // to window events. True when it runs or has already ended normally.
  bool WaitForIdle(int timeoutMs = 30000);
  // Waits until the program ends, yielding to window events; returns its
  // exit code, or -1 when it did not start or crashed.
  int WaitForExit();
  bool Running() const;
  int ExitCode() const;  // -1 while running or when it crashed

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A lock file that tells other copies of the program that one runs on a
// folder. It is held from Acquire until Release or the end of the process;
// the file names the holder's process, so a lock left by a copy that no
// longer runs (a crash) is taken over.
//
//   RunLock lock;
//   if (!lock.Acquire(folder + "Strovane.lck")) ...  // another copy runs
class RunLock {
 public:
  RunLock();
  ~RunLock();  // releases
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

  // Why the last Acquire failed.
  enum class Failure { None, HeldByOther, CannotWrite };

  // True when the lock is now held by this object (also when it held it
  // already); false when another holder that still runs has it or when the
  // lock file cannot be made (`LastFailure` tells which; a stale lock that
  // cannot be taken over, as in a folder that may only be read, is the
  // latter). Holding another path releases that one first.
  bool Acquire(const std::string& path);
  Failure LastFailure() const;
  void Release();  // the lock file goes
  bool Held() const;
  const std::string& Path() const;  // of the lock held, empty when none

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Starts a program that runs on its own; true when it started.
bool StartDetached(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& workingFolder = "");

// True when `path` is a file that may be executed.
bool ExecutableExists(const std::string& path);
// True when `name` is an executable in `folder`.
bool ExecutableExists(const std::string& folder, const std::string& name);
// The full path of `name` on the PATH (or `name` itself when it holds a
// "/" and is executable); empty when not found.
std::string FindOnPath(const std::string& name);

}  // namespace platform
