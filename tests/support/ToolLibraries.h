#pragma once
// The current material's tool libraries written for a test.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "core/ToolLibrary.h"
#include "platform/Files.h"

namespace testsupport {

// The library of `letter` made anew, holding `tools` as its records 1, 2 ...
inline void WriteToolLibrary(const std::string& letter, const std::vector<ToolRecord>& tools) {
  platform::DeleteFile(Material.ToolLibraryPrefix + letter);
  platform::RecordFile file;
  ASSERT_TRUE(file.OpenOrCreate(Material.ToolLibraryPrefix + letter, kToolRecordBytes));
  for (std::size_t i = 0; i < tools.size(); ++i) file.Put(static_cast<long>(i) + 1, ToolRecordToBytes(tools[i]));
}

}  // namespace testsupport
