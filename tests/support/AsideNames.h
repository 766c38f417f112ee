#pragma once
// Aside names as runs of this machine, or of another, make them, for the
// tests of the sweeps that remove what a killed run left.

#include <filesystem>
#include <string>

#include "platform/Files.h"

namespace testsupport {

// The first four hex digits of the marks of this machine's aside names
// (those of this run's own).
inline std::string MachinePartOfAsideMarks() {
  const std::string own = std::filesystem::path(platform::NewAsideName("/tmp/x")).filename().string();
  const std::size_t first = own.find('-'), second = own.find('-', first + 1);
  return own.substr(second + 1, 4);
}

// An aside name of process `pid` of this machine (its mark's last four hex
// digits `random`), numbered `number`; of another machine with `elsewhere`.
inline std::string AsideName(long pid, const std::string& random, int number, bool elsewhere = false) {
  std::string machine = MachinePartOfAsideMarks();
  if (elsewhere) machine[0] = machine[0] == 'f' ? '0' : 'f';
  return ".~gone-" + std::to_string(pid) + "-" + machine + random + "-" + std::to_string(number) + ".tmp";
}

}  // namespace testsupport
