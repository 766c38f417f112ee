#pragma once
// The settings the multi-part tests start from: the machine "Demo" with its
// files, its tool library and its jobs folder JOBS under a test's folder.

#include <string>

#include "core/EntityRecord.h"
#include "core/Settings.h"
#include "multipart/MultiPart.h"
#include "platform/Files.h"
#include "workfiles/EditSession.h"
#include "workfiles/SessionState.h"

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

// The Multi Part command as its menu item starts it on the saved drawing:
// the multi-part entity of the part just saved, and the links installed.
inline void StartMultiPartOfTheSavedDrawing() {
  core::ClearEntity(Command.CurrentEntity);
  Command.CurrentEntity.Type = core::TypeMultiPart;
  Command.CurrentEntity.Name = "Multi-Part";
  Command.CurrentEntity.Text = Drawing.PartRelativePath;
  Command.CurrentEntity.TypeOption = 1;
  MainSession.InputMode = 0;
  InstallMultiPartLinks();
}

}  // namespace multiparttest
