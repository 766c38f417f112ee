#pragma once
// The tool filter of the Reorder dialogs: the rows of the drawing's tools
// (one per index angle of an auto-index tool) and the fixed rows below
// them, each marked when selected. The Reorder dialog fills the list; its
// ordering commands ask MatchesReorderTool of every candidate entity.

#include <array>
#include <cstdint>

#include "core/EntityRecord.h"

// Fixed rows of the list.
constexpr int ReorderSlotInside = 501;              // profile cutting, inside compensation
constexpr int ReorderSlotOutside = 502;             // profile cutting, outside compensation
constexpr int ReorderSlotOtherProfiling = 503;      // other profile cutting
constexpr int ReorderSlotAssociativeInside = 504;   // associative tooling, inside (combination machines)
constexpr int ReorderSlotAssociativeOutside = 505;  // associative tooling, outside (combination machines)

struct ReorderToolState {
  // Entries 0 to 509; `Tooled` non-zero marks a selected row.
  std::array<core::ToolingBlock, 510> List{};
  std::int16_t ToolCount = 0;    // rows of the filter list
  std::int16_t SpecialCount = 0; // fixed rows shown below the tool rows, plus one
  std::int16_t ToolIndex = 0;    // selected rows, kept by the Reorder dialog
};

extern ReorderToolState ReorderTools;

// Every entry cleared, the row and selection counts 0.
void ClearReorderToolList();
// True when the entity's tooling is selected in the filter.
bool MatchesReorderTool(const core::EntityRecord& entity);
