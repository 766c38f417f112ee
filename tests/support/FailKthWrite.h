// A full disk at one write, for the length of a scope: the k-th write,
// rename or removal made through the files layer from here on fails as on
// a full disk (nothing written, errno ENOSPC); those before and after it
// pass. A test runs a command under k = 1, 2, ... until the command no
// longer reaches k, so that each of its writes fails once.
#pragma once

#include <functional>
#include <string>

#include "platform/Files.h"

namespace testsupport {

class FailKthWrite {
 public:
  explicit FailKthWrite(long k) : k_(k) { platform::ArmWriteFault(k); }
  ~FailKthWrite() { platform::DisarmWriteFault(); }
  FailKthWrite(const FailKthWrite&) = delete;
  FailKthWrite& operator=(const FailKthWrite&) = delete;

  // The writes made since the arming, the failed one among them.
  long Writes() const { return platform::WritesCounted(); }
  // Whether the k-th write came (and failed).
  bool Reached() const { return k_ > 0 && Writes() >= k_; }
  // Which write failed ("rename <from> -> <to>", "write <path>" ...), for
  // a trace; empty while none did.
  std::string Failed() const { return platform::FailedWrite(); }

 private:
  long k_;
};

// A full disk from one write on, for the length of a scope: the k-th write
// and every one after it fail, so that what a command writes to take back
// a failed change fails too. A test runs a command under k = 1, 2, ...
// until the command no longer reaches k.
class FailFromKthWrite {
 public:
  explicit FailFromKthWrite(long k) : k_(k) { platform::ArmWriteFaultFrom(k); }
  ~FailFromKthWrite() { platform::DisarmWriteFault(); }
  FailFromKthWrite(const FailFromKthWrite&) = delete;
  FailFromKthWrite& operator=(const FailFromKthWrite&) = delete;

  long Writes() const { return platform::WritesCounted(); }
  // Whether the k-th write came (and failed).
  bool Reached() const { return k_ > 0 && Writes() >= k_; }
  // The first write that failed, for a trace; empty while none did.
  std::string Failed() const { return platform::FailedWrite(); }

 private:
  long k_;
};

// Runs `run` with the k-th write failing, and with `fromOn` every write
// after it too: whether the k-th write came.
inline bool RunWithWriteFailing(long k, bool fromOn, const std::function<void()>& run) {
  if (fromOn) {
    FailFromKthWrite fault(k);
    run();
    return fault.Reached();
  }
  FailKthWrite fault(k);
  run();
  return fault.Reached();
}

// Counts the writes of a scope and fails none.
class CountWrites : public FailKthWrite {
 public:
  CountWrites() : FailKthWrite(0) {}
};

}  // namespace testsupport
