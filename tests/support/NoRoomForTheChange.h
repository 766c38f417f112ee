// A full disk for the undo steps, for the length of a scope: every write of
// a change file (the file that keeps what a change wrote, so that it can be
// taken back) fails as on a full disk; the work file and every other file
// are written as usual. A change that cannot keep its undo step must change
// nothing and say so.
#pragma once

#include "platform/Files.h"

namespace testsupport {

class NoRoomForTheChange {
 public:
  NoRoomForTheChange() { platform::ArmWriteFaultOn("Change-"); }
  ~NoRoomForTheChange() { platform::DisarmWriteFault(); }
  NoRoomForTheChange(const NoRoomForTheChange&) = delete;
  NoRoomForTheChange& operator=(const NoRoomForTheChange&) = delete;
  // Whether a change file's write came (and failed).
  bool Reached() const { return !platform::FailedWrite().empty(); }
};

}  // namespace testsupport
