#pragma once
// A session on a temporary program folder for the work-file tests: the
// folder "Undo" below it, the work-file names of start-up, and an open main
// work file holding only its header.

#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/EntityRecord.h"

namespace worktest {

class WorkSession {
 public:
  WorkSession();
  ~WorkSession();

  std::string Dir() const;                 // program folder, ending in "/"
  std::string File(const std::string& name) const;
  std::string WorkPath() const;            // the main work file
  std::string UndoFile(const std::string& name) const;

  // One change of the main drawing as every command makes it: checkpoint,
  // a punch appended with Params[1] = value, restore copy.
  void AppendChange(float value);
  // The Params[1] of every entity of the main drawing, in order.
  std::vector<float> Values();
  // The warnings shown since the session started.
  std::vector<std::string> warnings;

  testsupport::TempFolder folder;
};

core::EntityRecord Punch(float value);

// Writes a bend association file of (record number, flag) pairs.
void WriteBendFile(const std::string& path, const std::vector<std::pair<int, int>>& entries);
std::vector<std::pair<int, int>> ReadBendFile(const std::string& path);

}  // namespace worktest
