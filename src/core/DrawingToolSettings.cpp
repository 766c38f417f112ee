#include "core/DrawingToolSettings.h"

#include <algorithm>
#include <utility>

#include "core/EntityRecord.h"
#include "core/Helpers.h"
#include "platform/Files.h"

namespace {

void AddPair(std::vector<SettingsPair>& list, std::int32_t& count, std::int16_t kind, std::int32_t number) {
  for (std::int32_t i = 1; i <= count; ++i)
    if (list[static_cast<std::size_t>(i)].Kind == kind && list[static_cast<std::size_t>(i)].Number == number) return;
  ++count;
  if (list.size() < static_cast<std::size_t>(count) + 1) list.resize(static_cast<std::size_t>(count) + 1);
  list[static_cast<std::size_t>(count)] = SettingsPair{kind, number, {}};
}

void AddTool(std::vector<SettingsPair>& list, std::int32_t& count, const core::ToolingBlock& tool) {
  if (tool.Tooled == 0) return;
  const std::int16_t kind = core::IsPunchType(tool.StationType) ? 11 : 1;
  AddPair(list, count, kind, tool.SettingsNumber < 1 ? 1 : tool.SettingsNumber);
}

template <class Key>
void ShellSort(std::vector<SettingsPair>& list, std::int32_t count, Key key) {
  for (std::int32_t gap = core::ShellGap(count); gap > 0; gap = core::NextShellGap(gap)) {
    for (std::int32_t i = gap; i <= count - 1; ++i) {
      for (std::int32_t a = i - gap + 1; a >= 1; a -= gap) {
        auto& lo = list[static_cast<std::size_t>(a)];
        auto& hi = list[static_cast<std::size_t>(a + gap)];
        if (key(hi) >= key(lo)) break;
        std::swap(lo, hi);
      }
    }
  }
}

}  // namespace

std::int32_t ListToolSettings(const std::string& path, std::vector<SettingsPair>& list) {
  if (!platform::FileExists(path)) return 0;
  platform::RecordFile file;
  if (!file.Open(path, core::kEntityRecordSize)) return 0;
  std::vector<std::uint8_t> bytes;
  if (!file.Get(1, bytes)) return 0;
  const std::int32_t records = core::EntityFromBytes(bytes).RecordCount;
  // A header count beyond the file is not followed past its end.
  const std::int32_t last = std::min<std::int32_t>(records, static_cast<std::int32_t>(file.Count()));
  std::int32_t count = 0;
  std::vector<SettingsPair> found(1);
  for (std::int32_t n = 2; n <= last; ++n) {
    if (!file.Get(n, bytes)) break;
    const core::EntityRecord r = core::EntityFromBytes(bytes);
    switch (r.Type) {
      case 120: case 130: case 151: case 152: case 153: case 154: case 155:
      case 210: case 220: case 225: case 230:
        AddTool(found, count, r.Tool);
        break;
      case 156:
        AddTool(found, count, r.Tool);
        if (core::IsPunchType(r.Pierce.StationType) && r.Pierce.Tooled != 0 && r.Pierce.SettingsNumber > 0)
          AddPair(found, count, 11, r.Pierce.SettingsNumber);
        break;
      default:
        break;
    }
  }
  if (count > 0) list = found;
  return count;
}

void SortSettingsList(std::vector<SettingsPair>& list, std::int32_t& count) {
  if (list.size() < static_cast<std::size_t>(count) + 1) count = static_cast<std::int32_t>(list.size()) - 1;
  if (count < 2) return;
  ShellSort(list, count, [](const SettingsPair& p) { return p.Number; });
  ShellSort(list, count, [](const SettingsPair& p) { return p.Kind; });
}
