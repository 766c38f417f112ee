#pragma once
// The one-line texts of tools and entities that every list, label, pop-up
// caption and status line shows, and the test whether two tooling blocks
// name the same tool.

#include <cstdint>
#include <functional>
#include <string>

#include "workfiles/SettingsHandOver.h"

namespace core {
struct EntityRecord;
struct ToolingBlock;
}  // namespace core

// "Rectangle 10x20 ang 90"; empty for a letter without a text.
std::string ToolText(const core::ToolingBlock& tool);
// "Line Profile 100mm at 30° - Right   (Mild Steel)". The record is not changed.
std::string EntityText(const core::EntityRecord& record);
// True when both blocks name the same tool: the station type is not
// compared, the index angle not under command 67.
bool SameTool(const core::ToolingBlock& a, const core::ToolingBlock& b, std::int16_t commandCode);

// The settings names of EntityText come from CachedSettingsName
// (workfiles/SettingsHandOver.h).
