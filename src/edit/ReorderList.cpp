#include "edit/ReorderList.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "core/Format.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "edit/EditState.h"
#include "platform/Files.h"
#include "workfiles/EditSession.h"

namespace {

std::unique_ptr<platform::TextWriter> OpenList;
const StateRegistration kReorderList("ReorderList", kStateLayerSubsystems, [] { OpenList.reset(); });

std::string ListPath() { return platform::ResolvePath(Config.ProgramDir + "Reorder.lst"); }

void OpenForAppending(bool fresh) {
  OpenList = std::make_unique<platform::TextWriter>();
  if (fresh) platform::DeleteFile(ListPath());
  if (!OpenList->Open(ListPath(), /*append=*/true)) OpenList.reset();
}

}  // namespace

std::string ReorderPositionText(double x, double y) {
  auto field = [](double v, double datum) -> std::string {
    if (v == -9999.0) return "";
    v -= datum;
    return core::FormatValue(Machine.InchUnits != 0 ? core::RoundTo(v / 25.4, 3) : core::RoundTo(v, 2), -1);
  };
  return core::Trim(field(x, MainSession.DatumOffsetX) + " , " + field(y, MainSession.DatumOffsetY));
}

void ShowReorderPosition(double x, double y) { HostSetText("ReorderForm", "Cycription(1)", ReorderPositionText(x, y)); }

void StartReorderList(std::int32_t recordNumber) {
  CloseReorderList();
  OpenForAppending(true);
  AppendToReorderList(recordNumber);
}

void AppendToReorderList(std::int32_t recordNumber) {
  if (!OpenList) OpenForAppending(false);
  if (!OpenList) return;
  OpenList->WriteLine(std::to_string(recordNumber));
  OpenList->Flush();
}

void CloseReorderList() {
  if (OpenList) OpenList->Close();
  OpenList.reset();
}

std::vector<std::int32_t> ReadReorderList() {
  CloseReorderList();
  std::vector<std::int32_t> numbers;
  for (const std::string& line : platform::ReadLines(ListPath())) {
    const std::string t = core::Trim(line);
    if (!t.empty()) numbers.push_back(static_cast<std::int32_t>(std::strtol(t.c_str(), nullptr, 10)));
  }
  return numbers;
}

void DeleteReorderList() {
  CloseReorderList();
  platform::DeleteFile(ListPath());
}

void RemoveFromReorderList(std::int32_t recordNumber, std::int32_t& last) {
  const std::string scratch = platform::ResolvePath(Config.ProgramDir + "Reorder.tmp");
  last = 0;
  EditCommand.ReorderedCount = 0;
  std::vector<std::string> kept;
  for (std::int32_t n : ReadReorderList()) {
    if (n == recordNumber || n <= 0) continue;
    kept.push_back(std::to_string(n));
    EditCommand.ReorderedCount++;
    last = n;
  }
  // The new list replaces the old one in one step, so the picks are never
  // lost half-way.
  if (platform::WriteLines(scratch, kept)) platform::RenameFile(scratch, ListPath());
  if (EditCommand.ReorderedCount == 0) {
    EditCommand.ReorderFirst = EditCommand.ReorderGroupFirst = EditCommand.ReorderGroupLast = 0;
    EditCommand.ReorderGroupSize = EditCommand.ReorderedCount = EditCommand.ReorderRemaining = 0;
    DeleteReorderList();
  } else {
    EditCommand.ReorderRemaining = EditCommand.ReorderGroupSize - EditCommand.ReorderedCount;
    OpenForAppending(false);
  }
}
