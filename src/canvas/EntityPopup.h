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
