#pragma once
// The one-line texts of tools and entities that every list, label, pop-up
// caption and status line shows, and the test whether two tooling blocks
// name the same tool.

#include <cstdint>
#include <functional>
#include <string>

namespace core {
struct EntityRecord;
struct ToolingBlock;
}  // namespace core
using core::EntityRecord;
using core::ToolingBlock;

// "Rectangle 10x20 ang 90"; empty for a letter without a text.
std::string ToolText(const ToolingBlock& tool);
// "Line Profile 100mm at 30° - Right   (Mild Steel)". The record is not changed.
std::string EntityText(const EntityRecord& record);
// True when both blocks name the same tool: the station type is not
// compared, the index angle not under command 67.
bool SameTool(const ToolingBlock& a, const ToolingBlock& b, std::int16_t commandCode);

// The settings part of EntityText asks the tool-settings program for the
// name of a setting. Names are kept by kind, number and material, so a list
// of tooled entities runs the program once per setting; the cache is
// emptied whenever the settings may have changed (after RunToolSettings).
void ClearToolNameCache();
// The name of a setting, from the cache or the tool-settings program.
std::string CachedSettingsName(std::int16_t kind, std::int32_t number);
// Where the names come from: the tool-settings program (GetSettingsName)
// unless another source is set; an empty function sets the program back.
using SettingsNameSource = std::function<std::string(std::int16_t kind, std::int32_t number, const std::string& material)>;
void SetSettingsNameSource(SettingsNameSource source);
