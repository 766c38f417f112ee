/*
 * Tests an entity's tooling against the rows held in the shared ReorderTools state. The tool rows
 * are walked first, comparing letter, name, sizes, station and angles; if none fits, the fixed row
 * for the entity's type and compensation side is tried, then the associative rows of a combination
 * machine. A row counts when its Tooled is non-zero, so the list must be filled and marked before
 * the test is asked.
 */
#include "tooling/ReorderToolList.h"

#include <algorithm>

#include "core/Settings.h"
#include "core/SettingsText.h"
#include "core/ToolSizes.h"
#include "core/ProgramState.h"

ReorderToolState ReorderTools;

namespace {
const StateRegistration kReorderTools("ReorderTools", kStateLayerSubsystems,
                                      [] { ReorderTools = ReorderToolState{}; });
}  // namespace

namespace {

bool SameName(const core::ToolingBlock& a, const core::ToolingBlock& b) {
  return UpperText(a.Description.Trimmed()) == UpperText(b.Description.Trimmed());
}

bool SameSizes(const core::ToolingBlock& a, const core::ToolingBlock& b) {
  return core::SameToolSizes(a.Letter.Trimmed(), a.Sizes, b.Sizes);
}

bool IsShape(std::int16_t type) {
  return (type >= core::TypeCircle && type <= core::TypeRectangle) || type == core::TypeCustomShape;
}

bool TurnsAlongArc(const core::EntityRecord& e) {
  return (e.Type == core::TypeArcProfile || e.Type == core::TypeCircle || e.Type == core::TypeArcPattern) &&
         e.IntParams[2] != 0;
}

// The fixed profile row of an entity, 0 for none.
int ProfileRowOf(const core::EntityRecord& e) {
  if (IsShape(e.Type)) {
    if (e.CompSide == -1) return ReorderSlotInside;
    if (e.CompSide == 1) return ReorderSlotOutside;
    return ReorderSlotOtherProfiling;
  }
  switch (e.Type) {
    case core::TypeLineProfile:
    case core::TypeArcProfile:
    case core::TypePunch:
    case core::TypeLinePattern:
    case core::TypeGridPattern:
    case core::TypeArcPattern: return ReorderSlotOtherProfiling;
    default: return 0;
  }
}

}  // namespace

void ClearReorderToolList() {
  for (core::ToolingBlock& b : ReorderTools.List) core::ClearToolingBlock(b);
  ReorderTools.ToolCount = 0;
  ReorderTools.ToolIndex = 0;
}

bool MatchesReorderTool(const core::EntityRecord& e) {
  const core::ToolingBlock& tool = e.Tool;
  const bool noPunching = Machine.PunchMachine == 0;
  // Inclusive index of the last tool row: SpecialCount is one more than the fixed rows, so
  // ToolCount 12 with SpecialCount 4 gives 8, the rows 0 to 8. The cap keeps the walk below the
  // fixed rows, which start at 501.
  const int last = std::min<int>(ReorderTools.ToolCount - ReorderTools.SpecialCount, 500);
  for (int i = 0; i <= last; ++i) {
    const core::ToolingBlock& row = ReorderTools.List[static_cast<std::size_t>(i)];
    if (row.Letter == " " || row.Tooled == 0) continue;
    // Without punching the profile head cuts associative tooling.
    if (noPunching && tool.Letter == "U" && row.Letter == "P") return true;
    if (!(tool.Letter == row.Letter) || !SameName(tool, row) || !SameSizes(tool, row) ||
        tool.StationNumber != row.StationNumber || tool.ToolAngle != row.ToolAngle)
      continue;
    if (!(tool.Letter == "A") && !(tool.Letter == "P")) {
      // For tooling that turns along an arc the entity's own index angle is not compared; the row
      // must hold -999 or less instead. Other entities need exactly the row's angle.
      if (TurnsAlongArc(e) ? row.IndexAngle > -999.0f : row.IndexAngle != tool.IndexAngle) continue;
    }
    return true;
  }
  // 0 can mean "no row" because the fixed rows start at 501. Sizes and angles are not compared
  // here.
  if (const int slot = ProfileRowOf(e)) {
    const core::ToolingBlock& row = ReorderTools.List[static_cast<std::size_t>(slot)];
    if (row.Tooled != 0) {
      if (tool.Letter == row.Letter && SameName(tool, row) && tool.StationNumber == row.StationNumber) return true;
      if (noPunching && row.Letter == "P" && tool.Letter == "U") return true;
    }
  }
  if (Machine.CombinationMachine != 0 && IsShape(e.Type) && tool.Letter == "U") {
    if (e.CompSide == -1 && ReorderTools.List[ReorderSlotAssociativeInside].Tooled != 0) return true;
    if (e.CompSide == 1 && ReorderTools.List[ReorderSlotAssociativeOutside].Tooled != 0) return true;
  }
  return false;
}
