#pragma once
// The settings the multi-part tests start from: the machine "Demo" with its
// files, its tool library and its jobs folder JOBS under a test's folder.

#include <string>

#include "core/Settings.h"
#include "platform/Files.h"

namespace multiparttest {

// Points the jobs root, the machine "Demo" and the tool library into `dir`
// (which ends in a slash), the material "Steel", quadrant 1, and makes the
// machine's JOBS folder.
inline void UseDemoMachine(const std::string& dir) {
  Config.JobsRoot = dir + "Jobs\\";
  Machine.MachineFolder = "Demo";
  Machine.MachineFilePrefix = dir + "Demo.";
  Material.ToolLibraryPrefix = dir + "Tools.";
  Material.MaterialName = "Steel";
  Machine.Quadrant = 1;
  platform::MakeFolder(dir + "Jobs/Demo/JOBS");
}

}  // namespace multiparttest
