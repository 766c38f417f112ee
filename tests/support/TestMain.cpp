#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Application.h"

int main(int argc, char** argv) {
  // Window tests run on Qt's offscreen platform; no display is needed.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  platform::InitApplication(argc, argv);
  return RUN_ALL_TESTS();
}
