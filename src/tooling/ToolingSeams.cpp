// Least behaviour of the tooling dialogs until they are built: each is
// reported and cancelled, so nothing is written back.
#include "canvas/Unbuilt.h"
#include "tooling/ToolingForms.h"

namespace {

ToolingResult Unbuilt(const char* form) {
  ReachUnbuilt(form);
  return ToolingResult::Cancelled;
}

}  // namespace

ToolingResult ShowRectTol1() { return Unbuilt("RectTol1"); }
