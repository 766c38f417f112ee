// Writes of the record store on a full disk (the process's file-size limit
// stands for it): a write that cannot be made whole leaves the file and
// what the store holds exactly as they were, and ReplaceRecords, which a
// rewrite of a drawing goes through, changes no record the file held.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "FileSizeLimit.h"
#include "TestSupport.h"
#include "core/EntityRecord.h"
#include "platform/Files.h"
#include "workfiles/RecordStore.h"
#include "workfiles/WorkFiles.h"

using testsupport::FileSizeLimit;
using testsupport::ReadWholeFile;
using workfiles::RecordStore;

namespace {

constexpr int kLength = core::kEntityRecordSize;

std::vector<std::uint8_t> Filled(std::uint8_t value, long records) {
  return std::vector<std::uint8_t>(static_cast<std::size_t>(records) * kLength, value);
}

// A store on a file of `records` records, record k filled with byte k.
void Make(RecordStore& store, const std::string& path, long records) {
  platform::DeleteFile(path);
  ASSERT_TRUE(store.Open(path, kLength));
  for (long k = 1; k <= records; ++k) ASSERT_TRUE(store.PutRange(k, Filled(static_cast<std::uint8_t>(k), 1)));
}

std::string Held(RecordStore& store) {
  std::vector<std::uint8_t> bytes;
  store.GetRange(1, store.Count(), bytes);
  return std::string(bytes.begin(), bytes.end());
}

TEST(FullDiskWrites, AnAppendThatDoesNotFitLeavesNoPartOfItInTheFile) {
  testsupport::TempFolder folder;
  const std::string path = folder.file("work.drw");
  RecordStore store;
  Make(store, path, 4);
  const std::string before = ReadWholeFile(path);
  {
    // Room for a part of the record, not for all of it.
    FileSizeLimit full(static_cast<long long>(before.size()) + 100);
    EXPECT_FALSE(store.PutRange(5, Filled(0x55, 1)));
    EXPECT_FALSE(store.PutRange(8, Filled(0x77, 2)));  // past a gap
  }
  EXPECT_EQ(ReadWholeFile(path), before);
  EXPECT_EQ(store.Count(), 4);
  EXPECT_EQ(Held(store), before);
  EXPECT_TRUE(store.PutRange(5, Filled(0x55, 1)));
  EXPECT_EQ(store.Count(), 5);
}

// A block large enough to be encoded on a second thread while its first
// pieces are written, stopped by the full disk some pieces in.
TEST(FullDiskWrites, ALargeAppendedBlockThatDoesNotFitLeavesNoPartOfIt) {
  testsupport::TempFolder folder;
  const std::string path = folder.file("work.drw");
  RecordStore store;
  Make(store, path, 4);
  const std::string before = ReadWholeFile(path);
  const std::vector<core::RecordBox> boxes = store.Boxes();
  std::vector<core::EntityRecord> block(30000);
  for (std::size_t i = 0; i < block.size(); ++i) {
    core::ClearEntity(block[i]);
    block[i].Type = core::TypePunch;
    block[i].Params[1] = static_cast<float>(i);
  }
  {
    FileSizeLimit full(static_cast<long long>(before.size()) + 5 * 1024 * 1024);  // a third of it
    EXPECT_FALSE(store.WriteRecords(5, block));
  }
  EXPECT_EQ(ReadWholeFile(path), before);
  EXPECT_EQ(store.Count(), 4);
  EXPECT_EQ(Held(store), before);
  ASSERT_EQ(store.Boxes().size(), boxes.size());
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_EQ(store.Boxes()[i].Type, boxes[i].Type);
    EXPECT_EQ(store.Boxes()[i].Low, boxes[i].Low);
    EXPECT_EQ(store.Boxes()[i].High, boxes[i].High);
  }
  ASSERT_TRUE(store.WriteRecords(5, block));
  EXPECT_EQ(store.Count(), 30004);
  EXPECT_EQ(store.Record(30004).Params[1], 29999.0f);
  EXPECT_EQ(ReadWholeFile(path).substr(0, before.size()), before);
}

// Large blocks written over the file's last records and on past its end,
// stopped by the full disk: what they wrote over is put back, the file is
// cut to what it held, whatever the store's earlier writes were (a larger
// one before it, so that the bytes kept to be put back are fewer than the
// room they are kept in).
TEST(FullDiskWrites, ALargeBlockOverTheEndThatDoesNotFitPutsBackWhatItWroteOver) {
  testsupport::TempFolder folder;
  const std::string path = folder.file("work.drw");
  RecordStore store;
  platform::DeleteFile(path);
  ASSERT_TRUE(store.Open(path, kLength));
  std::vector<std::uint8_t> drawing;
  for (long k = 0; k < 8000; ++k) drawing.insert(drawing.end(), kLength, static_cast<std::uint8_t>(k % 199 + 1));
  ASSERT_TRUE(store.PutRange(1, drawing));
  ASSERT_TRUE(store.PutRange(1, Filled(0x31, 7000)));  // a large write over the records
  const std::string before = ReadWholeFile(path);
  const struct Case {
    const char* Why;
    long First, Records;
  } cases[] = {
      {"over the last 3,000 records and 3,000 more", 5001, 6000},
      {"over the last record and 4,000 more", 8000, 4001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    {
      FileSizeLimit full(static_cast<long long>(before.size()) + 1000 * kLength);
      EXPECT_FALSE(store.PutRange(c.First, Filled(0x5A, c.Records)));
    }
    EXPECT_EQ(ReadWholeFile(path), before);
    EXPECT_EQ(store.Count(), 8000);
    EXPECT_EQ(Held(store), before);
  }
}

TEST(FullDiskWrites, ReplaceRecordsChangesNoRecordWhenItsGrowthDoesNotFit) {
  testsupport::TempFolder folder;
  const std::string path = folder.file("work.drw");
  struct Case {
    const char* Why;
    long First;    // the first record replaced
    long Records;  // how many are written
    bool Cut;
  };
  const Case cases[] = {
      {"a rewrite from the header that grows the file", 1, 9, true},
      {"records inserted before the end", 3, 7, false},
      {"records appended at the end", 7, 3, false},
      {"records written past a gap", 9, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    RecordStore store;
    Make(store, path, 6);
    const std::string before = ReadWholeFile(path);
    {
      FileSizeLimit full(static_cast<long long>(before.size()) + kLength / 2);
      std::vector<std::uint8_t> bytes = Filled(0xAA, c.Records);
      EXPECT_FALSE(workfiles::ReplaceRecords(store, c.First, bytes, c.Cut));
    }
    EXPECT_EQ(ReadWholeFile(path), before) << "a record the file held changed";
    EXPECT_EQ(store.Count(), 6);
    EXPECT_EQ(Held(store), before);
    // With room the same write goes in whole.
    std::vector<std::uint8_t> bytes = Filled(0xAA, c.Records);
    ASSERT_TRUE(workfiles::ReplaceRecords(store, c.First, bytes, c.Cut));
    const long last = c.First - 1 + c.Records;
    EXPECT_EQ(store.Count(), last);
    const std::string after = ReadWholeFile(path);
    EXPECT_EQ(after.substr(0, static_cast<std::size_t>(std::min(c.First - 1, 6L)) * kLength),
              before.substr(0, static_cast<std::size_t>(std::min(c.First - 1, 6L)) * kLength));
    EXPECT_EQ(after.substr(static_cast<std::size_t>(c.First - 1) * kLength),
              std::string(static_cast<std::size_t>(c.Records) * kLength, '\xAA'));
  }
}

TEST(FullDiskWrites, ReplaceRecordsCutsTheFileAfterAShorterRewrite) {
  testsupport::TempFolder folder;
  const std::string path = folder.file("work.drw");
  RecordStore store;
  Make(store, path, 6);
  std::vector<std::uint8_t> bytes = Filled(0x11, 3);
  ASSERT_TRUE(workfiles::ReplaceRecords(store, 1, bytes, /*cut=*/true));
  EXPECT_EQ(store.Count(), 3);
  EXPECT_EQ(ReadWholeFile(path), std::string(3 * kLength, '\x11'));
  bytes = Filled(0x22, 1);
  ASSERT_TRUE(workfiles::ReplaceRecords(store, 2, bytes, /*cut=*/false));
  EXPECT_EQ(store.Count(), 3);
}

}  // namespace
