#pragma once
// The entity pop-up menu's configuration as data: which items a record
// shows and which are checked, in the order they are set.

#include <string>
#include <utility>
#include <vector>

#include "core/EntityRecord.h"

struct PopupItems {
  std::vector<std::pair<std::string, bool>> Visible;
  std::vector<std::pair<std::string, bool>> Checked;
};

PopupItems EntityPopupItems(const core::EntityRecord& record);

// The same for the path window of the associative tooling window
// ("ITPathForm"), whose menu has no settings, shape, multi-part grid split
// or explode items: Break is never shown and Insert and Delete are always
// shown, so the selection leaves them alone; a reposition or a multi-part
// shows Edit, Insert and Delete only; a bend line, an undefined or a custom
// shape leaves the items as the entity before set them (only the Mark check
// follows the entity).
PopupItems ToolingPathPopupItems(const core::EntityRecord& record);

// The same for the pop-up menu of the associative tooling window's canvas
// ("ITooling"): its own table for moves, profiles, the six shapes,
// punches, patterns and the three machine functions. Insert, Delete, Break,
// "&Reverse" in X and Y and the second separator are never changed; a type
// outside the table changes no item (only the Mark check follows the
// record). The settings items follow the tool: "P" the profile settings,
// any other letter the punch settings.
PopupItems ToolingCanvasPopupItems(const core::EntityRecord& record);
