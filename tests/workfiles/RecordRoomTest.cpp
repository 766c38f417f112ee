// The room of the decoded records: a room filled in one go (a load, a
// reload, an import) takes half as many records again where it is, and a
// room grown a record at a time keeps every record through its growth.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>

#include "core/EntityRecord.h"
#include "workfiles/RecordRoom.h"

namespace {

core::EntityRecord Numbered(std::size_t i) {
  core::EntityRecord r;
  r.Type = 210;
  r.RecordCount = static_cast<std::int32_t>(i);
  r.Params[1] = static_cast<float>(i) * 0.5f;
  return r;
}

TEST(RecordRoom, ARoomFilledInOneGoTakesHalfAsManyRecordsAgainWhereItIs) {
  constexpr std::size_t kRecords = 3000;
  const struct Way {
    const char* what;
    std::function<void(workfiles::RecordRoom&)> fill;
  } ways[] = {
      {"extended", [](workfiles::RecordRoom& room) { room.extend(kRecords); }},
      {"resized", [](workfiles::RecordRoom& room) { room.resize(kRecords); }},
      {"made at its size", [](workfiles::RecordRoom& room) { workfiles::RecordRoom(kRecords).swap(room); }},
      {"extended after a few records", [](workfiles::RecordRoom& room) {
         for (std::size_t i = 0; i < 3; ++i) room.push_back(Numbered(i));
         room.extend(kRecords - 3);
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    workfiles::RecordRoom room;
    way.fill(room);
    ASSERT_EQ(room.size(), kRecords);
    for (std::size_t i = 0; i < kRecords; ++i) room[i] = Numbered(i);
    EXPECT_GE(room.capacity(), kRecords + kRecords / 2);
    const core::EntityRecord* const data = room.data();
    for (std::size_t i = kRecords; i < kRecords + kRecords / 2; ++i) room.push_back(Numbered(i));
    EXPECT_EQ(room.data(), data);
    ASSERT_EQ(room.size(), kRecords + kRecords / 2);
    for (std::size_t i = 0; i < room.size(); ++i) ASSERT_EQ(room[i], Numbered(i)) << i;
  }
}

TEST(RecordRoom, ARoomGrownARecordAtATimeKeepsEveryRecord) {
  workfiles::RecordRoom room;
  std::size_t growths = 0;
  const core::EntityRecord* data = nullptr;
  for (std::size_t i = 0; i < 20000; ++i) {
    room.push_back(Numbered(i));
    if (room.data() != data) ++growths;
    data = room.data();
  }
  // It asks the system for more seldom.
  EXPECT_LT(growths, 30u);
  for (std::size_t i = 0; i < room.size(); ++i) ASSERT_EQ(room[i], Numbered(i)) << i;
  // A record added after the room shrank is cleared as a new one is.
  room.resize(10);
  room.resize(12);
  EXPECT_EQ(room[11], core::EntityRecord());
  EXPECT_EQ(room[9], Numbered(9));
}

}  // namespace
