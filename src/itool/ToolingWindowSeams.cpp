// Entry points of the associative tooling window's commands that later
// work builds, each doing the least until then: the name is reported, a
// beep, and the window's commands come back, so that the window never stays
// locked.
#include "canvas/Unbuilt.h"
#include "itool/ToolingFrame.h"

void RunToolingWindowCommand(const std::string& item, int index) {
  ReachUnbuilt("ITooling." + item + (index >= 0 ? "(" + std::to_string(index) + ")" : std::string()));
  EnableToolingMenus(-1);
}
