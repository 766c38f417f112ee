#include "edit/ReorderList.h"

#include <cstdlib>
#include <vector>

#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "edit/EditState.h"
#include "platform/Files.h"
#include "workfiles/EditSession.h"

std::string ReorderPositionText(double x, double y) {
  auto field = [](double v, double datum) -> std::string {
    if (v == -9999.0) return "";
    v -= datum;
    return core::FormatValue(Machine.InchUnits != 0 ? core::RoundTo(v / 25.4, 3) : core::RoundTo(v, 2), -1);
  };
  return core::Trim(field(x, MainSession.DatumOffsetX) + " , " + field(y, MainSession.DatumOffsetY));
}

void ShowReorderPosition(double x, double y) { HostSetText("ReorderForm", "Cycription(1)", ReorderPositionText(x, y)); }

void RemoveFromReorderList(std::int32_t recordNumber, std::int32_t& last) {
  const std::string list = platform::ResolvePath(Config.ProgramDir + "Reorder.lst");
  const std::string scratch = platform::ResolvePath(Config.ProgramDir + "Reorder.tmp");
  last = 0;
  EditCommand.ReorderedCount = 0;
  std::vector<std::string> kept;
  for (const std::string& line : platform::ReadLines(list)) {
    const std::string t = core::Trim(line);
    if (t.empty()) continue;
    const long n = std::strtol(t.c_str(), nullptr, 10);
    if (n == recordNumber || n <= 0) continue;
    kept.push_back(std::to_string(n));
    EditCommand.ReorderedCount++;
    last = static_cast<std::int32_t>(n);
  }
  // The new list replaces the old one in one step, so the picks are never
  // lost half-way.
  if (platform::WriteLines(scratch, kept)) platform::RenameFile(scratch, list);
  if (EditCommand.ReorderedCount == 0) {
    EditCommand.ReorderFirst = EditCommand.ReorderGroupFirst = EditCommand.ReorderGroupLast = 0;
    EditCommand.ReorderGroupSize = EditCommand.ReorderedCount = EditCommand.ReorderRemaining = 0;
    platform::DeleteFile(list);
  } else {
    EditCommand.ReorderRemaining = EditCommand.ReorderGroupSize - EditCommand.ReorderedCount;
  }
}
