// Entry points of the associative tooling window's commands that later
// work builds, each doing the least until then: the name is reported, a
// beep, and the window's commands come back, so that the window never stays
// locked.
#include "canvas/CommandKeys.h"
#include "canvas/Unbuilt.h"
#include "itool/ToolingFrame.h"
#include "workfiles/EditSession.h"

void OpenToolingShapeDialog(int shapeIndex) {
  static const char* kForms[] = {"", "ITCircleForm", "ITSingleDForm", "ITDoubleDForm",
                                 "ITObroundForm", "ITRadRectForm", "ITRectangleForm"};
  ReachUnbuilt(shapeIndex >= 1 && shapeIndex <= 6 ? kForms[shapeIndex] : "ITShapeForm");
  EndInput(ToolingSession);
}

void RunToolingWindowCommand(const std::string& item, int index) {
  ReachUnbuilt("ITooling." + item + (index >= 0 ? "(" + std::to_string(index) + ")" : std::string()));
  EnableToolingMenus(-1);
}
