#pragma once
// Routines of the layers above the tool library side that it calls while it
// works: the associative tooling window, the split of one entity into its
// pieces and the rectangle normalisation of a closed drawing file. The
// window that owns each fills its link at start-up; an empty link does the
// least, as said at each below. A test sets a link to stand in for them.

#include <cstdint>
#include <functional>
#include <string>

#include "core/EntityRecord.h"
#include "workfiles/EditSession.h"

struct ToolingLinkSet {
  // Shows the associative tooling window modeless for the mode tag in
  // ToolingMode.ModeTag; its closing ends the openers' wait. Empty: the
  // window is reported as unbuilt and nothing is tooled.
  std::function<void()> ShowITooling;
  // Hands the pieces of one tooled entity to `append`, drawing each on the
  // window's canvas. Empty: the entity goes on whole.
  std::function<void(CanvasWindow, std::int32_t& counter, const core::EntityRecord&,
                     const std::function<void(const core::EntityRecord&)>& append)>
      SplitEntity;
  // Resolves mirrored rectangles and replaces rectangles with two punch
  // tools by their lines in a closed drawing file. Empty: nothing changes.
  std::function<void(const std::string& drawingPath)> NormaliseRectangles;

  void Reset() { *this = ToolingLinkSet{}; }
};

extern ToolingLinkSet ToolingLinks;

// Who opened the associative tooling window: a form name, a "PUTool-" tag,
// or "" while it is closed. The window's open flag is ToolingSession.WindowOpen.
struct ToolingModeState {
  std::string ModeTag;
  void Reset() { *this = ToolingModeState{}; }
};

extern ToolingModeState ToolingMode;
