/*
 * Writes small drawings to a temporary program folder and checks which (kind, number) pairs
 * ListToolSettings collects from their records, then checks SortSettingsList on lists built in
 * memory. Both work on lists counted from 1: element 0 is a filler, and the count tells how many
 * elements hold results. Pairs turns such a list into plain pairs for comparison.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ProgramFolder.h"
#include "core/DrawingToolSettings.h"
#include "core/EntityRecord.h"
#include "platform/Files.h"

using testsupport::ProgramFolder;

namespace {

// Fills only the first tool; a test that needs the second one sets Pierce itself. A settings
// number of 0 is allowed and is one of the cases tested.
core::EntityRecord Tooled(std::int16_t type, std::int16_t stationType, std::int32_t settings) {
  core::EntityRecord r;
  r.Type = type;
  r.Tool.Tooled = -1;
  r.Tool.Letter = stationType < 10 ? "P" : "A";
  r.Tool.StationType = stationType;
  r.Tool.SettingsNumber = settings;
  return r;
}

// Puts a header in front as record 1, and its RecordCount includes the header itself: ten entities
// give 11.
std::string WriteDrawing(const ProgramFolder& f, std::vector<core::EntityRecord> records) {
  core::EntityRecord header;
  header.Type = core::TypeHeader;
  header.RecordCount = static_cast<std::int32_t>(records.size()) + 1;
  records.insert(records.begin(), header);
  const std::string path = f.Prog() + "Part.drw";
  platform::RecordFile file;
  file.OpenOrCreate(path, core::kEntityRecordSize);
  // Record numbers start at 1, the vector's at 0.
  for (std::size_t i = 0; i < records.size(); ++i) file.Put(static_cast<long>(i + 1), core::EntityToBytes(records[i]));
  return path;
}

std::vector<std::pair<int, int>> Pairs(const std::vector<SettingsPair>& list, int count) {
  std::vector<std::pair<int, int>> out;
  for (int i = 1; i <= count; ++i) out.emplace_back(list[static_cast<std::size_t>(i)].Kind, list[static_cast<std::size_t>(i)].Number);
  return out;
}

}  // namespace

// Station type 10 comes out as kind 11 and type 1 as kind 1, so number 2 is listed under both. The
// punch with number 0 is listed as 1. The rectangle gives two pairs, 4 and then 5 from Pierce; the
// untooled punch, the move and the custom shape give none, and the last punch repeats the first.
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

// For a missing file the list must stay as it was, which the 77 shows.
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
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> in, out;  // (kind, number) of elements 1 to count
  };
  // In the first case, ordering by number gives 2, 5, 7; ordering by kind then exchanges the outer
  // two at gap 2, which leaves 5 before 2 within kind 11.
  const Case cases[] = {
      {"count 3: gaps 2 and 1", {{11, 5}, {1, 7}, {11, 2}}, {{1, 7}, {11, 5}, {11, 2}}},
      // 5 / 2 rounds to the even 2, not to 3: gaps 2 and 1, and this order
      // within each kind is what those gaps give.
      {"count 5: gaps 2 and 1", {{1, 9}, {1, 6}, {11, 2}, {1, 8}, {11, 9}},
       {{1, 8}, {1, 6}, {1, 9}, {11, 2}, {11, 9}}},
      {"count 1: left alone", {{11, 9}}, {{11, 9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One filler element, so that the first pair lands at index 1.
    std::vector<SettingsPair> list(1);
    for (const auto& [kind, number] : c.in)
      list.push_back({static_cast<std::int16_t>(kind), number, std::to_string(kind) + "/" + std::to_string(number)});
    std::int32_t count = static_cast<std::int32_t>(c.in.size());
    SortSettingsList(list, count);
    EXPECT_EQ(Pairs(list, count), c.out);
    // An element moves whole, its text with it.
    for (int i = 1; i <= count; ++i)
      EXPECT_EQ(list[static_cast<std::size_t>(i)].Text,
                std::to_string(list[static_cast<std::size_t>(i)].Kind) + "/" +
                    std::to_string(list[static_cast<std::size_t>(i)].Number));
  }
}
