#include <gtest/gtest.h>

#include "ProgramFolder.h"
#include "core/DrawingToolSettings.h"
#include "core/EntityRecord.h"
#include "platform/Files.h"

using testsupport::ProgramFolder;

namespace {

core::EntityRecord Tooled(std::int16_t type, std::int16_t stationType, std::int32_t settings) {
  core::EntityRecord r;
  r.Type = type;
  r.Tool.Tooled = -1;
  r.Tool.Letter = stationType < 10 ? "P" : "A";
  r.Tool.StationType = stationType;
  r.Tool.SettingsNumber = settings;
  return r;
}

std::string WriteDrawing(const ProgramFolder& f, std::vector<core::EntityRecord> records) {
  core::EntityRecord header;
  header.Type = core::TypeHeader;
  header.RecordCount = static_cast<std::int32_t>(records.size()) + 1;
  records.insert(records.begin(), header);
  const std::string path = f.Prog() + "Part.drw";
  platform::RecordFile file;
  file.Open(path, core::kEntityRecordSize);
  for (std::size_t i = 0; i < records.size(); ++i) file.Put(static_cast<long>(i + 1), core::EntityToBytes(records[i]));
  return path;
}

std::vector<std::pair<int, int>> Pairs(const std::vector<SettingsPair>& list, int count) {
  std::vector<std::pair<int, int>> out;
  for (int i = 1; i <= count; ++i) out.emplace_back(list[static_cast<std::size_t>(i)].Kind, list[static_cast<std::size_t>(i)].Number);
  return out;
}

}  // namespace

TEST(ToolSettings, DistinctPairsInTheOrderTheyFirstOccur) {
  ProgramFolder f;
  core::EntityRecord rect = Tooled(core::TypeRectangle, 10, 4);
  rect.Pierce.Tooled = -1;
  rect.Pierce.StationType = 10;
  rect.Pierce.SettingsNumber = 5;
  core::EntityRecord rectNoSecond = Tooled(core::TypeRectangle, 10, 4);
  rectNoSecond.Pierce.Tooled = -1;
  rectNoSecond.Pierce.StationType = 10;
  rectNoSecond.Pierce.SettingsNumber = 0;
  core::EntityRecord untooled;
  untooled.Type = core::TypePunch;
  const std::string path = WriteDrawing(
      f, {Tooled(core::TypePunch, 10, 3), Tooled(core::TypePunch, 10, 0), Tooled(core::TypeLineProfile, 1, 2),
          Tooled(core::TypeCircle, 10, 2), rect, rectNoSecond, untooled, Tooled(core::TypeMove, 10, 9),
          Tooled(core::TypeCustomShape, 10, 8), Tooled(core::TypePunch, 10, 3)});
  std::vector<SettingsPair> list;
  const int count = ListToolSettings(path, list);
  EXPECT_EQ(Pairs(list, count),
            (std::vector<std::pair<int, int>>{{11, 3}, {11, 1}, {1, 2}, {11, 2}, {11, 4}, {11, 5}}));
}

TEST(ToolSettings, MissingFileOrNoToolingGivesNothing) {
  ProgramFolder f;
  std::vector<SettingsPair> list(3);
  list[1].Number = 77;
  EXPECT_EQ(ListToolSettings(f.Prog() + "none.drw", list), 0);
  EXPECT_EQ(list[1].Number, 77);
  core::EntityRecord move;
  move.Type = core::TypeMove;
  EXPECT_EQ(ListToolSettings(WriteDrawing(f, {move}), list), 0);
}

TEST(ToolSettings, SortByNumberThenByKind) {
  std::vector<SettingsPair> list = {{}, {11, 5, "a"}, {1, 7, "b"}, {11, 2, "c"}};
  std::int32_t count = 3;
  SortSettingsList(list, count);
  EXPECT_EQ(Pairs(list, 3), (std::vector<std::pair<int, int>>{{1, 7}, {11, 5}, {11, 2}}));
  EXPECT_EQ(list[1].Text, "b");
  std::vector<SettingsPair> one = {{}, {11, 9, ""}};
  count = 1;
  SortSettingsList(one, count);
  EXPECT_EQ(one[1].Number, 9);
}
