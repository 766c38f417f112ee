#pragma once
// The hook of the full disk a test arms (ArmWriteFault, Files.h): every
// write, rename and removal of the files layer asks it first, and does
// nothing but fail when it says so. Unarmed, the question is one relaxed
// load of a flag.

#include <atomic>
#include <string>

namespace platform::detail {

extern std::atomic<bool> writeFaultArmed;
// Set on a thread whose writes the armed run neither counts nor fails (see
// KeepThreadWritesUncounted).
extern thread_local bool writesUncounted;

// Counts one write of the armed run; true when it is the one to fail (errno
// is then ENOSPC). `what` and `path` say which it was.
bool CountWrite(const char* what, const std::string& path);

inline bool WriteFails(const char* what, const std::string& path) {
  if (!writeFaultArmed.load(std::memory_order_relaxed) || writesUncounted) [[likely]]
    return false;
  return CountWrite(what, path);
}

// Records a step that needs no room and never fails as on a full disk (a
// folder's names synced to the disk): the armed run lists it among the
// writes (WritesMade) without counting it.
void RecordStep(const char* what, const std::string& path);

inline void NoteStep(const char* what, const std::string& path) {
  if (!writeFaultArmed.load(std::memory_order_relaxed) || writesUncounted) [[likely]]
    return;
  RecordStep(what, path);
}

// The same for a file known by its descriptor alone.
bool CountWriteOf(const char* what, int fd);

inline bool WriteFails(const char* what, int fd) {
  if (!writeFaultArmed.load(std::memory_order_relaxed) || writesUncounted) [[likely]]
    return false;
  return CountWriteOf(what, fd);
}

// A failed write of a whole file (a copy, a picture) leaves, as on a full
// disk, the file its writer created or emptied, with nothing in it.
void LeaveEmptied(const std::string& hostPath);

}  // namespace platform::detail
