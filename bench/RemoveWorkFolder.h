#pragma once
// Removes a benchmark's folder of work files once nothing of the program
// writes or removes files in it any more: the session's settler has made
// its last round and the removal thread has taken every file set aside. Removed before that, a file the removal thread was still taking
// (or a state written after) made the removal fail and left gigabytes of
// drawings behind in the temporary folder.

#include <filesystem>
#include <system_error>

#include "platform/Files.h"
#include "workfiles/SessionSettler.h"

namespace bench {

inline void RemoveWorkFolder(const std::filesystem::path& dir) {
  workfiles::FinishRestoreState();
  platform::WaitForReplacedFilesFreed();
  std::error_code gone;
  std::filesystem::remove_all(dir, gone);
}

}  // namespace bench
