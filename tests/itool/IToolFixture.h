#pragma once
// The associative tooling window on a temporary program folder with a
// machine's shape library, a main drawing and the window's links installed.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CanvasSession.h"
#include "core/EntityRecord.h"
#include "platform/ScriptedDialogs.h"

namespace itooltest {

class IToolFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Every file below the shape library root with its bytes.
  std::vector<std::pair<std::string, std::string>> LibraryFiles() const;
  std::string Folder(const core::EntityRecord& shape) const;  // the shape's level folder, "/" separated
  bool Exists(const std::string& path) const;
  std::string Read(const std::string& path) const;
  void Write(const std::string& path, const std::string& bytes) const;

  canvastest::CanvasSession session;
  platform::ScriptedDialogs dialogs;
};

// A shape centred at (cx, cy): type, Params(1) to (3), angle, side.
core::EntityRecord Shape(std::int16_t type, float p1, float p2, float p3, float angle, std::int16_t side,
                         float cx = 100, float cy = 50);

}  // namespace itooltest
