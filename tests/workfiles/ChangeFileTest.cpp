// The change files of an editing session: what is written is read back as
// it was, and a file that is not whole as the program writes it (cut short,
// a byte changed, the number written last differing) is read as no change.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "FailKthWrite.h"
#include "SessionMaker.h"
#include "TestSupport.h"
#include "platform/DirectFile.h"
#include "platform/Files.h"
#include "workfiles/ChangeFile.h"

namespace {

using sessiontest::Bytes;
using sessiontest::ReadBytes;
using sessiontest::Record;
using sessiontest::WriteBytes;

constexpr int kLength = 8;

Bytes Join(std::initializer_list<Bytes> records) {
  Bytes all;
  for (const Bytes& r : records) all.insert(all.end(), r.begin(), r.end());
  return all;
}

// A change of two spans before and after, with bend files on both sides.
workfiles::Change SampleChange() {
  workfiles::Change c;
  c.Number = 12;
  c.Parent = 9;
  c.RecordLength = kLength;
  c.Before.FileSize = 5 * kLength;
  c.Before.Spans = {{1, Record(kLength, 1, 'h')}, {3, Join({Record(kLength, 2), Record(kLength, 3)})}};
  c.Before.BendFilesKnown = true;
  c.Before.BendFiles = {{"b01", {1, 2, 3}}};
  c.After.FileSize = 6 * kLength;
  c.After.Spans = {{1, Record(kLength, 4, 'H')}, {3, Join({Record(kLength, 5), Record(kLength, 6)})},
                   {6, Record(kLength, 7)}};
  c.After.BendFilesKnown = true;
  c.After.BendFiles = {{"b01", {1, 2, 3, 4}}, {"b02", {}}};
  return c;
}

// Puts the checksum of a change file's bytes right after a change of them,
// so that only the check under test can refuse them.
void Reseal(Bytes& bytes) {
  const std::size_t body = bytes.size() - 16;
  const std::uint64_t sum = workfiles::Fnv1a64(bytes.data(), body);
  for (int i = 0; i < 8; ++i) bytes[body + i] = static_cast<std::uint8_t>(sum >> (8 * i));
}

TEST(ChangeFile, WhatIsWrittenIsReadBackAsItWas) {
  testsupport::TempFolder folder;
  const workfiles::Change written = SampleChange();
  const std::string path = workfiles::ChangeFilePath(folder.file("Undraw"), written.Number);
  EXPECT_EQ(std::filesystem::path(path).filename(), "UndrawChange-12.chg");
  ASSERT_TRUE(workfiles::WriteChangeFile(path, written));
  workfiles::Change read;
  ASSERT_TRUE(workfiles::ReadChangeFile(path, read));
  EXPECT_EQ(read, written);
  // A whole side keeps its file's name in place of spans.
  workfiles::Change whole = written;
  whole.After.Spans.clear();
  whole.After.WholeFile = workfiles::WholeFilePath(folder.file("Undraw"), 12, false);
  ASSERT_TRUE(workfiles::WriteChangeFile(path, whole));
  ASSERT_TRUE(workfiles::ReadChangeFile(path, read));
  EXPECT_EQ(read, whole);
  EXPECT_EQ(std::filesystem::path(whole.After.WholeFile).filename(), "UndrawWhole-12a.drw");
}

TEST(ChangeFile, AFileNotWholeAsTheProgramWritesItIsNoChange) {
  const Bytes good = workfiles::EncodeChange(SampleChange());
  workfiles::Change read;
  ASSERT_TRUE(workfiles::DecodeChange(good, read));
  for (std::size_t length = 0; length < good.size(); ++length) {
    SCOPED_TRACE("cut short at " + std::to_string(length));
    EXPECT_FALSE(workfiles::DecodeChange(Bytes(good.begin(), good.begin() + length), read));
  }
  for (std::size_t at = 0; at < good.size(); ++at) {
    SCOPED_TRACE("byte changed at " + std::to_string(at));
    Bytes spoilt = good;
    spoilt[at] ^= 0x20;
    EXPECT_FALSE(workfiles::DecodeChange(spoilt, read));
  }
  // Each with its checksum made to fit, so that only the check named can
  // refuse it.
  const struct Case {
    const char* what;
    std::function<void(Bytes&)> spoil;
  } cases[] = {
      {"the number written last differs", [](Bytes& b) { b[b.size() - 8] ^= 1; }},
      {"a byte added after the last side", [](Bytes& b) { b.insert(b.end() - 16, 0); }},
      {"a span claiming more records than the file holds",
       [](Bytes& b) {
         // Before side: size (8), name length (4), span count (4), first (8), then its record count.
         const std::size_t count = 8 + 8 + 8 + 4 + 8 + 4 + 4 + 8;
         b[count] = 0xff;
       }},
      {"a span count beyond the file", [](Bytes& b) { b[8 + 8 + 8 + 4 + 8 + 4] = 0xff; }},
      {"another magic", [](Bytes& b) { b[7] = '2'; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes spoilt = good;
    c.spoil(spoilt);
    Reseal(spoilt);
    EXPECT_FALSE(workfiles::DecodeChange(spoilt, read));
  }
  EXPECT_EQ(read, SampleChange());  // as the last good read left it
}

// A byte changed at either end of what the checksum holds, where nothing
// but the checksum can tell: the first byte of the change (its number, the
// number written last changed to match) and the last (the last byte of the
// last bend file). Resealed, each reads as another change: only the
// checksum refuses it.
TEST(ChangeFile, AByteChangedAtEitherEndOfTheBodyIsRefusedByTheChecksum) {
  workfiles::Change change = SampleChange();
  change.After.BendFiles = {{"b02", {}}, {"b01", {1, 2, 3, 4}}};
  const Bytes good = workfiles::EncodeChange(change);
  const std::size_t first = 8;                 // after the magic
  const std::size_t last = good.size() - 17;   // before the checksum and the number again
  ASSERT_EQ(good[last], 4);
  const struct Case {
    const char* what;
    std::function<void(Bytes&)> spoil;
  } cases[] = {
      {"the first byte of the body",
       [first](Bytes& b) {
         b[first] ^= 0x01;
         b[b.size() - 8] ^= 0x01;
       }},
      {"the last byte of the body", [last](Bytes& b) { b[last] ^= 0x20; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes spoilt = good;
    c.spoil(spoilt);
    workfiles::Change read;
    EXPECT_FALSE(workfiles::DecodeChange(spoilt, read));
    Reseal(spoilt);
    EXPECT_TRUE(workfiles::DecodeChange(spoilt, read));
    EXPECT_NE(read, change);
  }
}

TEST(ChangeFile, AFileTornOnTheDiskOrMissingIsNotRead) {
  testsupport::TempFolder folder;
  const std::string path = folder.file("UndrawChange-12.chg");
  workfiles::Change read;
  EXPECT_FALSE(workfiles::ReadChangeFile(path, read));
  ASSERT_TRUE(workfiles::WriteChangeFile(path, SampleChange()));
  Bytes bytes = ReadBytes(path);
  // A power cut leaves the end of the file as zeros.
  std::fill(bytes.begin() + static_cast<long>(bytes.size() / 2), bytes.end(), 0);
  WriteBytes(path, bytes);
  EXPECT_FALSE(workfiles::ReadChangeFile(path, read));
  EXPECT_EQ(read, workfiles::Change{});
}

TEST(ChangeFile, AWriteThatFailsLeavesNothingUnderEitherName) {
  for (long k = 1;; ++k) {
    SCOPED_TRACE("write " + std::to_string(k) + " fails");
    testsupport::TempFolder folder;
    const std::string path = folder.file("UndrawChange-3.chg");
    testsupport::FailKthWrite fail(k);
    const bool written = workfiles::WriteChangeFile(path, SampleChange());
    if (!fail.Reached()) {
      EXPECT_TRUE(written);
      ASSERT_GT(k, 1);
      break;
    }
    EXPECT_FALSE(written) << fail.Failed();
    platform::WaitForReplacedFilesFreed();
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
  }
}

TEST(ChangeFile, AChangeWhoseSpansAreNotWholeRecordsIsNotWritten) {
  testsupport::TempFolder folder;
  const std::string path = folder.file("UndrawChange-1.chg");
  workfiles::Change c = SampleChange();
  c.After.Spans[0].Bytes.pop_back();
  EXPECT_FALSE(workfiles::WriteChangeFile(path, c));
  c = SampleChange();
  std::swap(c.Before.Spans[0], c.Before.Spans[1]);  // not ascending
  EXPECT_FALSE(workfiles::WriteChangeFile(path, c));
  EXPECT_FALSE(platform::FileExists(path));
}

TEST(ChangeFile, ASideWrittenIntoADrawingGivesItsRecordsSizeAndBendFiles) {
  testsupport::TempFolder folder;
  const std::string stem = folder.file("Restore-1");
  WriteBytes(stem + ".drw", Join({Record(kLength, 9, 'h'), Record(kLength, 9), Record(kLength, 9),
                                  Record(kLength, 9), Record(kLength, 9)}));
  testsupport::WriteTextFile(stem + ".b01", "old");
  testsupport::WriteTextFile(stem + ".b05", "gone");
  const workfiles::Change c = SampleChange();
  ASSERT_TRUE(workfiles::WriteSideToFile(stem, c.After, kLength));
  const Bytes after = Join({Record(kLength, 4, 'H'), Record(kLength, 9), Record(kLength, 5), Record(kLength, 6),
                            Record(kLength, 9), Record(kLength, 7)});
  EXPECT_EQ(ReadBytes(stem + ".drw"), after);
  EXPECT_EQ(ReadBytes(stem + ".b01"), (Bytes{1, 2, 3, 4}));
  EXPECT_TRUE(platform::FileExists(stem + ".b02"));
  EXPECT_FALSE(platform::FileExists(stem + ".b05"));
  // Written again it gives the same; the before side takes it back, its
  // size cut again.
  ASSERT_TRUE(workfiles::WriteSideToFile(stem, c.After, kLength));
  EXPECT_EQ(ReadBytes(stem + ".drw"), after);
  ASSERT_TRUE(workfiles::WriteSideToFile(stem, c.Before, kLength));
  EXPECT_EQ(ReadBytes(stem + ".drw"), Join({Record(kLength, 1, 'h'), Record(kLength, 9), Record(kLength, 2),
                                            Record(kLength, 3), Record(kLength, 9)}));
  EXPECT_EQ(ReadBytes(stem + ".b01"), (Bytes{1, 2, 3}));
  EXPECT_FALSE(platform::FileExists(stem + ".b02"));
  // A whole side copies its file over the drawing.
  const Bytes whole = Join({Record(kLength, 8, 'w'), Record(kLength, 8)});
  WriteBytes(folder.file("UndrawWhole-12a.drw"), whole);
  workfiles::ChangeSide side;
  side.FileSize = whole.size();
  side.WholeFile = folder.file("UndrawWhole-12a.drw");
  ASSERT_TRUE(workfiles::WriteSideToFile(stem, side, kLength));
  EXPECT_EQ(ReadBytes(stem + ".drw"), whole);
  EXPECT_TRUE(platform::FileExists(stem + ".b01"));  // a side that does not know them leaves them
}

// A side written not in place into a drawing that is a second name of
// another file (a session's base that is its first change's after side)
// gives the drawing a file of its own: each side, of spans or whole,
// reaches the drawing alone, and the other name keeps its bytes.
TEST(ChangeFile, ASideWrittenIntoADrawingWithASecondNameLeavesTheOtherNameAlone) {
  const workfiles::Change c = SampleChange();
  const Bytes records = Join({Record(kLength, 9, 'h'), Record(kLength, 9), Record(kLength, 9), Record(kLength, 9),
                              Record(kLength, 9)});
  for (const bool whole : {false, true}) {
    SCOPED_TRACE(whole ? "a whole side of the other name's file" : "a side of spans");
    testsupport::TempFolder folder;
    const std::string stem = folder.file("Restore-1");
    const std::string other = folder.file("DrawMain.drw");
    WriteBytes(other, records);
    ASSERT_TRUE(platform::LinkFile(other, stem + ".drw"));
    workfiles::ChangeSide side = c.After;
    if (whole) {
      side = workfiles::ChangeSide{};
      side.FileSize = records.size() - kLength;
      side.WholeFile = other;
    }
    ASSERT_TRUE(workfiles::WriteSideToFile(stem, side, kLength, /*inPlace=*/false));
    EXPECT_EQ(ReadBytes(other), records);
    EXPECT_EQ(ReadBytes(stem + ".drw"),
              whole ? Bytes(records.begin(), records.end() - kLength)
                    : Join({Record(kLength, 4, 'H'), Record(kLength, 9), Record(kLength, 5), Record(kLength, 6),
                            Record(kLength, 9), Record(kLength, 7)}));
    EXPECT_EQ(testsupport::LinkCountOf(platform::ResolvePath(other)), 1);
    EXPECT_EQ(testsupport::LinkCountOf(platform::ResolvePath(stem + ".drw")), 1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()),
              whole ? 2 : 4);  // the bend files of the spans' side beside them
  }
}

// A drawing's bend files are written each under a name of its own and put
// in place whole: a file another writer left beside one under its name and
// a suffix is neither taken nor removed; with each write failing in turn,
// every bend file holds its old bytes or its new ones, whole, and nothing
// is left beside them.
TEST(ChangeFile, BendFilesAreWrittenUnderNamesOfTheirOwn) {
  const std::vector<workfiles::BendFileBytes> files = {{"b01", {1, 2, 3, 4}}, {"b02", {5, 6}}};
  for (long k = 1;; ++k) {
    SCOPED_TRACE("write " + std::to_string(k) + " fails");
    testsupport::TempFolder folder;
    const std::string stem = folder.file("DrawMain");
    testsupport::WriteTextFile(stem + ".b01", "old");
    testsupport::WriteTextFile(stem + ".b03", "gone");
    testsupport::WriteTextFile(stem + ".b01.~new", "another writer's");
    bool written = false, reached = false;
    {
      testsupport::FailKthWrite fail(k);
      written = workfiles::WriteBendFiles(stem, files);
      reached = fail.Reached();
    }
    platform::WaitForReplacedFilesFreed();
    EXPECT_EQ(testsupport::ReadWholeFile(stem + ".b01.~new"), "another writer's");
    const std::string b01 = testsupport::ReadWholeFile(stem + ".b01");
    EXPECT_TRUE(b01 == "old" || b01 == std::string("\1\2\3\4")) << b01;
    if (platform::FileExists(stem + ".b02")) EXPECT_EQ(ReadBytes(stem + ".b02"), (Bytes{5, 6}));
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
      EXPECT_FALSE(platform::IsSetAsideName(entry.path().filename().string())) << entry.path();
    if (!reached) {
      EXPECT_TRUE(written);
      EXPECT_EQ(workfiles::ReadBendFiles(stem), files);
      EXPECT_FALSE(platform::FileExists(stem + ".b03"));
      break;
    }
    EXPECT_FALSE(written);
  }
}

}  // namespace
