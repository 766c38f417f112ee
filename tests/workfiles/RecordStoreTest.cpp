// The record store of the work files: the same bytes on disk as the plain
// record file for every kind of write, records read from memory and decoded
// again after a write, and a file replaced on disk taken up again.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <functional>
#include <optional>
#include <limits>

#include "FailKthWrite.h"
#include "FileSizeLimit.h"
#include "TestSupport.h"
#include "WorkSession.h"
#include "core/EntityRecord.h"
#include "platform/Files.h"
#include "workfiles/RecordRoom.h"
#include "workfiles/RecordStore.h"
#include "workfiles/WorkFiles.h"

using testsupport::ReadWholeFile;
using workfiles::RecordStore;
using worktest::Punch;

namespace {

constexpr int kLength = core::kEntityRecordSize;

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::vector<std::uint8_t> Filled(std::uint8_t value, int records = 1) {
  return std::vector<std::uint8_t>(static_cast<std::size_t>(records) * kLength, value);
}

// Runs the same writes on a plain record file and on a store, each on its own
// file that starts with the same bytes, and compares the files and what each
// reads back.
TEST(RecordStore, WritesLeaveTheBytesThePlainFileLeaves) {
  testsupport::TempFolder folder;
  struct Case {
    const char* what;
    std::size_t startBytes;  // the file before: that many bytes of 0x11
    std::function<void(platform::RecordFile&)> write;
  } cases[] = {
      {"put at the end", 2 * kLength, [](platform::RecordFile& f) { f.Put(3, Filled(7)); }},
      {"put over a record", 2 * kLength, [](platform::RecordFile& f) { f.Put(1, Filled(7)); }},
      {"put past the end", kLength, [](platform::RecordFile& f) { f.Put(4, Filled(7)); }},
      {"short put", kLength, [](platform::RecordFile& f) { f.Put(2, std::vector<std::uint8_t>(10, 9)); }},
      {"put over a part record", kLength + 100, [](platform::RecordFile& f) { f.Put(2, Filled(7)); }},
      {"put past a part record", kLength + 100, [](platform::RecordFile& f) { f.Put(3, Filled(7)); }},
      {"range into the middle", 4 * kLength, [](platform::RecordFile& f) { f.PutRange(2, Filled(5, 2)); }},
      {"range past the end", kLength, [](platform::RecordFile& f) { f.PutRange(3, Filled(5, 3)); }},
      {"range of a part length", kLength, [](platform::RecordFile& f) { f.PutRange(1, std::vector<std::uint8_t>(9, 1)); }},
      {"cut", 4 * kLength, [](platform::RecordFile& f) { f.Truncate(2); }},
      {"cut a part record", kLength + 100, [](platform::RecordFile& f) { f.Truncate(1); }},
      {"grow by a cut", kLength, [](platform::RecordFile& f) { f.Truncate(3); f.Put(2, Filled(4)); }},
      {"record past the end", kLength, [](platform::RecordFile& f) { workfiles::WriteRecord(f, 3, Punch(4)); }},
      {"records appended one at a time well past the room first held", kLength,
       [](platform::RecordFile& f) {
         for (long n = 2; n <= 400; ++n) f.Put(n, Filled(static_cast<std::uint8_t>(n % 200)));
       }},
      {"records and gaps one at a time past the end", 0,
       [](platform::RecordFile& f) {
         for (long n = 3; n <= 600; n += 3) workfiles::WriteRecord(f, n, Punch(static_cast<float>(n)));
       }},
  };
  for (const Case& c : cases) {
    const std::string plainPath = folder.path().string() + "/plain.drw";
    const std::string storePath = folder.path().string() + "/store.drw";
    const std::string start(c.startBytes, '\x11');
    WriteWholeFile(plainPath, start);
    WriteWholeFile(storePath, start);
    {
      platform::RecordFile plain;
      RecordStore store;
      ASSERT_TRUE(plain.OpenOrCreate(plainPath, kLength));
      ASSERT_TRUE(store.Open(storePath, kLength));
      c.write(plain);
      c.write(store);
      plain.Flush();
      EXPECT_EQ(store.Count(), plain.Count()) << c.what;
      std::vector<std::uint8_t> a, b;
      for (long n = 0; n <= 6; ++n) {
        plain.Get(n, a);
        store.Get(n, b);
        EXPECT_EQ(a, b) << c.what << ", record " << n;
      }
      plain.GetRange(1, 6, a);
      store.GetRange(1, 6, b);
      EXPECT_EQ(a, b) << c.what;
    }
    EXPECT_EQ(ReadWholeFile(storePath), ReadWholeFile(plainPath)) << c.what;
  }
}

TEST(RecordStore, ARecordReadsAsWrittenByEitherWayOfWriting) {
  testsupport::TempFolder folder;
  RecordStore store;
  ASSERT_TRUE(store.Open(folder.path().string() + "/w.drw", kLength));
  ASSERT_TRUE(store.WriteRecord(2, Punch(1)));
  EXPECT_EQ(store.Record(2).Params[1], 1.0f);
  EXPECT_EQ(store.Record(1), store.Record(9));  // the gap and the end: zero bytes
  // Bytes written over a decoded record are read, not the old decoding.
  ASSERT_TRUE(store.Put(2, core::EntityToBytes(Punch(2))));
  EXPECT_EQ(workfiles::ReadRecord(store, 2).Params[1], 2.0f);
  ASSERT_TRUE(store.PutRange(1, Filled(0, 2)));
  EXPECT_EQ(store.Record(2).Type, 0);
  ASSERT_TRUE(store.WriteRecords(2, {Punch(5), Punch(6)}));
  std::vector<core::EntityRecord> back;
  store.ReadRecords(2, 3, back);
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[1].Params[1], 6.0f);
  EXPECT_EQ(back[2], store.Record(99));
  ASSERT_TRUE(store.Truncate(2));
  EXPECT_EQ(store.Count(), 2);
  EXPECT_EQ(store.Record(3).Type, 0);
  EXPECT_EQ(store.Record(2).Params[1], 5.0f);
  // What is in memory is what a fresh reader finds in the file.
  platform::RecordFile plain;
  ASSERT_TRUE(plain.OpenOrCreate(store.Path(), kLength));
  EXPECT_EQ(workfiles::ReadRecord(plain, 2).Params[1], 5.0f);
  EXPECT_EQ(plain.Count(), 2);
}

TEST(RecordStore, AFileRenamedOrCopiedOverThePathIsTakenUp) {
  testsupport::TempFolder folder;
  const std::string path = folder.path().string() + "/w.drw";
  const std::string other = folder.path().string() + "/other.drw";
  RecordStore store;
  ASSERT_TRUE(store.Open(path, kLength));
  ASSERT_TRUE(store.WriteRecord(1, Punch(1)));
  EXPECT_FALSE(store.ReloadIfReplaced());  // its own writes change nothing

  struct Case {
    const char* what;
    std::function<bool()> replace;
  } cases[] = {
      {"rename", [&] { return platform::RenameFile(other, path); }},
      {"copy", [&] { return platform::CopyFileTo(other, path); }},
  };
  float value = 10;
  for (const Case& c : cases) {
    {
      platform::RecordFile f;
      ASSERT_TRUE(f.OpenOrCreate(other, kLength));
      workfiles::WriteRecord(f, 1, Punch(value));
      workfiles::WriteRecord(f, 2, Punch(value + 1));
    }
    ASSERT_TRUE(c.replace()) << c.what;
    EXPECT_TRUE(store.ReloadIfReplaced()) << c.what;
    EXPECT_EQ(store.Count(), 2) << c.what;
    EXPECT_EQ(store.Record(2).Params[1], value + 1) << c.what;
    // Writes go to the file now at the path.
    ASSERT_TRUE(store.WriteRecord(3, Punch(value + 2)));
    platform::RecordFile check;
    ASSERT_TRUE(check.OpenOrCreate(path, kLength));
    EXPECT_EQ(workfiles::ReadRecord(check, 3).Params[1], value + 2) << c.what;
    platform::DeleteFile(other);
    value += 10;
  }
}

// Every name in a folder, aside names too, once the removals asked for
// are done.
std::vector<std::string> AllNamesIn(const std::string& folder) {
  platform::WaitForReplacedFilesFreed();
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The whole file replaced in one step, by the store and by the plain record
// file: the new bytes at the path and held, writes reaching the new file,
// and a replacement that cannot be made leaving file and store as they were.
TEST(RecordStore, AFileReplacedInOneStepIsHeldAsGivenAndWrittenThrough) {
  testsupport::TempFolder folder;
  const std::string path = folder.path().string() + "/w.drw";
  std::vector<std::uint8_t> content;
  for (int k = 1; k <= 3; ++k) {
    const std::vector<std::uint8_t> bytes = core::EntityToBytes(Punch(static_cast<float>(k)));
    content.insert(content.end(), bytes.begin(), bytes.end());
  }
  RecordStore store;
  platform::RecordFile plain;
  const std::string plainPath = folder.path().string() + "/p.drw";
  ASSERT_TRUE(store.Open(path, kLength));
  ASSERT_TRUE(plain.OpenOrCreate(plainPath, kLength));
  for (int k = 1; k <= 5; ++k) {
    ASSERT_TRUE(store.WriteRecord(k, Punch(100.0f + static_cast<float>(k))));
    workfiles::WriteRecord(plain, k, Punch(100.0f + static_cast<float>(k)));
  }
  (void)store.Record(2);  // decoded before: decoded anew after
  const auto boxesBefore = store.Boxes().size();
  ASSERT_EQ(boxesBefore, 5u);

  ASSERT_TRUE(store.ReplaceContent(content.data(), content.size()));
  plain.Close();
  WriteWholeFile(plainPath, std::string(content.begin(), content.end()));
  ASSERT_TRUE(plain.Open(plainPath, kLength));
  EXPECT_EQ(ReadWholeFile(path), std::string(content.begin(), content.end()));
  EXPECT_EQ(ReadWholeFile(plainPath), std::string(content.begin(), content.end()));
  EXPECT_FALSE(platform::FileExists(path + ".~new"));
  EXPECT_EQ(store.Count(), 3);
  EXPECT_EQ(plain.Count(), 3);
  EXPECT_EQ(store.Record(2).Params[1], 2.0f);
  EXPECT_EQ(store.Boxes().size(), 3u);
  // The store holds the file now at the path: nothing to take up, and its
  // writes reach that file.
  EXPECT_FALSE(store.ReloadIfReplaced());
  ASSERT_TRUE(store.WriteRecord(4, Punch(44)));
  workfiles::WriteRecord(plain, 4, Punch(44));
  plain.Flush();
  EXPECT_EQ(ReadWholeFile(path), ReadWholeFile(plainPath));
  platform::RecordFile check;
  ASSERT_TRUE(check.OpenOrCreate(path, kLength));
  EXPECT_EQ(workfiles::ReadRecord(check, 4).Params[1], 44.0f);
  check.Close();

  // The new file cannot be written, or not renamed into place (a full
  // disk at each of its writes in turn): nothing changes, and no part of a
  // record is taken.
  const std::string held = ReadWholeFile(path);
  for (long k = 1;; ++k) {
    SCOPED_TRACE(k);
    testsupport::FailKthWrite fail(k);
    const bool replaced = store.ReplaceContent(content.data(), content.size());
    if (!fail.Reached()) {
      EXPECT_TRUE(replaced);
      break;
    }
    SCOPED_TRACE(fail.Failed());
    EXPECT_FALSE(replaced);
    EXPECT_EQ(ReadWholeFile(path), held);
    EXPECT_EQ(store.Count(), 4);
    EXPECT_EQ(store.Record(4).Params[1], 44.0f);
    EXPECT_FALSE(store.ReloadIfReplaced());
    EXPECT_EQ(AllNamesIn(folder.path().string()), (std::vector<std::string>{"p.drw", "w.drw"}));
  }
  EXPECT_FALSE(store.ReplaceContent(content.data(), content.size() - 1));
  EXPECT_EQ(store.Count(), 3);
}

// A replacement writes under a name of its own, which no other store of
// the file and no leftover of a killed run holds: a file that stands at
// the file's name with a suffix (a killed run's, a user's) is neither
// removed nor taken, and nothing is left beside the file after.
TEST(RecordStore, AReplacementLeavesAFileBesideItsFileAlone) {
  testsupport::TempFolder folder;
  const std::string path = folder.path().string() + "/w.drw";
  std::vector<std::uint8_t> content;
  for (int k = 1; k <= 2; ++k) {
    const std::vector<std::uint8_t> bytes = core::EntityToBytes(Punch(static_cast<float>(k)));
    content.insert(content.end(), bytes.begin(), bytes.end());
  }
  RecordStore store, second;
  ASSERT_TRUE(store.Open(path, kLength));
  ASSERT_TRUE(store.WriteRecord(1, Punch(7)));
  ASSERT_TRUE(second.Open(path, kLength));
  WriteWholeFile(path + ".~new", "left by another run");
  ASSERT_TRUE(store.ReplaceContent(content.data(), content.size()));
  EXPECT_EQ(ReadWholeFile(path), std::string(content.begin(), content.end()));
  EXPECT_EQ(ReadWholeFile(path + ".~new"), "left by another run");
  ASSERT_TRUE(second.ReloadIfReplaced());
  ASSERT_TRUE(second.ReplaceContent(content.data(), kLength));
  EXPECT_EQ(ReadWholeFile(path + ".~new"), "left by another run");
  EXPECT_EQ(store.ReloadIfReplaced(), true);
  EXPECT_EQ(store.Count(), 1);
  EXPECT_EQ(AllNamesIn(folder.path().string()), (std::vector<std::string>{"w.drw", "w.drw.~new"}));
}

TEST(RecordStore, AWriteOfTheBytesHeldChangesNothing) {
  testsupport::TempFolder folder;
  const std::string path = folder.path().string() + "/w.drw";
  RecordStore store;
  ASSERT_TRUE(store.Open(path, kLength));
  ASSERT_TRUE(store.WriteRecords(1, {Punch(1), Punch(2), Punch(3)}));
  const unsigned long changes = store.Changes();
  EXPECT_TRUE(store.WriteRecord(2, Punch(2)));
  EXPECT_TRUE(store.PutRange(1, Filled(0, 0)));
  std::vector<std::uint8_t> held;
  ASSERT_TRUE(store.GetRange(1, 3, held));
  EXPECT_TRUE(store.PutRange(1, held));
  EXPECT_EQ(store.Changes(), changes);
  // Any other write counts and reaches the file.
  EXPECT_TRUE(store.WriteRecord(2, Punch(5)));
  EXPECT_GT(store.Changes(), changes);
  platform::RecordFile check;
  ASSERT_TRUE(check.OpenOrCreate(path, kLength));
  EXPECT_EQ(workfiles::ReadRecord(check, 2).Params[1], 5);
  EXPECT_EQ(workfiles::ReadRecord(check, 3).Params[1], 3);
}

// Whether a record after the header is marked follows every kind of write,
// a cut and a reload, as a look at the held records finds it.
TEST(RecordStore, KnowsWhetherARecordAfterTheHeaderIsMarked) {
  testsupport::TempFolder folder;
  const std::string path = folder.path().string() + "/w.drw";
  auto marked = [](float value) {
    core::EntityRecord r = Punch(value);
    r.MarkFlag = -1;
    return r;
  };
  RecordStore store;
  ASSERT_TRUE(store.Open(path, kLength));
  const struct Step {
    const char* what;
    std::function<void()> act;
    bool hasMarks;
  } steps[] = {
      {"unmarked records", [&] { store.WriteRecords(1, {Punch(1), Punch(2), Punch(3)}); }, false},
      {"the header marked", [&] { store.WriteRecord(1, marked(1)); }, false},
      {"a record marked", [&] { store.WriteRecord(3, marked(3)); }, true},
      {"its mark cleared", [&] { store.WriteRecord(3, Punch(3)); }, false},
      {"a marked record past the end", [&] { store.WriteRecord(6, marked(6)); }, true},
      {"cut before it", [&] { store.Truncate(4); }, false},
      {"a marked block at the end", [&] { store.WriteRecords(5, {Punch(5), marked(6)}); }, true},
      {"bytes over it", [&] { store.PutRange(5, Filled(0, 2)); }, false},
      {"marked bytes in the middle", [&] { store.Put(2, Filled(0xFF)); }, true},
      {"opened again", [&] { store.Close(); store.Open(path, kLength); }, true},
      {"cut to the header, then set bytes past the end", [&] { store.Truncate(1); store.Put(3, Filled(1)); }, true},
      {"a drawing of unmarked records over it", [&] { store.WriteRecords(1, {Punch(1), Punch(2), Punch(3)}); }, false},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(store.HasMarks(), step.hasMarks) << step.what;
  }
}

// The types, tool letters and tooling boxes the store keeps are those of
// the records it reads back, after every kind of write, a cut, a reload, a
// file with a part record at its end, and in blocks large enough to be read
// or appended on several threads.
TEST(RecordStore, TheKeptBoxesAreThoseOfTheRecordsAfterEveryChange) {
  testsupport::TempFolder folder;
  const std::string path = folder.path().string() + "/w.drw";
  auto boxed = [](float value, std::int16_t type = core::TypePunch) {
    core::EntityRecord r = Punch(value);
    r.Type = type;
    r.ToolExtents[1] = {value - 1, value - 2};
    r.ToolExtents[2] = {value + 3, value + 4};
    r.Tool.Letter = static_cast<int>(value) % 3 == 0 ? "U" : "A";
    return r;
  };
  RecordStore store;
  ASSERT_TRUE(store.Open(path, kLength));
  std::vector<core::EntityRecord> many;
  for (int i = 0; i < 70000; ++i) many.push_back(boxed(static_cast<float>(i), static_cast<std::int16_t>(200 + i % 7)));
  const struct Step {
    const char* what;
    std::function<void()> act;
  } steps[] = {
      {"records written", [&] { store.WriteRecords(1, {boxed(1, core::TypeHeader), boxed(2), boxed(3)}); }},
      {"one rewritten", [&] { store.WriteRecord(2, boxed(20, core::TypeFlipRotate)); }},
      {"one past the end", [&] { store.WriteRecord(6, boxed(6, core::TypeReposition)); }},
      {"bytes put over two", [&] { store.PutRange(2, Filled(0x41, 2)); }},
      {"cut", [&] { store.Truncate(4); }},
      {"a block at the end", [&] { store.WriteRecords(5, {boxed(5), boxed(6)}); }},
      {"a large block appended", [&] { store.WriteRecords(7, many); }},
      {"a large block", [&] { store.WriteRecords(1, many); }},
      {"one of it rewritten", [&] { store.WriteRecord(40000, boxed(-7)); }},
      {"opened again", [&] { store.Close(); store.Open(path, kLength); }},
      {"a part record at the end on disk",
       [&] {
         store.Close();
         WriteWholeFile(path, std::string(2 * kLength + 300, '\x42'));
         store.Open(path, kLength);
       }},
      {"cut to nothing", [&] { store.Truncate(0); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    const std::vector<core::RecordBox>& boxes = store.Boxes();
    // One a record the file holds, whole or part.
    ASSERT_EQ(boxes.size(), (ReadWholeFile(path).size() + kLength - 1) / kLength);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const core::EntityRecord& r = store.Record(static_cast<long>(i + 1));
      ASSERT_EQ(boxes[i].Type, r.Type) << "record " << i + 1;
      ASSERT_EQ(boxes[i].ToolLetter, r.Tool.Letter.chars[0]) << "record " << i + 1;
      ASSERT_EQ(boxes[i].Low, r.ToolExtents[1]) << "record " << i + 1;
      ASSERT_EQ(boxes[i].High, r.ToolExtents[2]) << "record " << i + 1;
    }
  }
}

// The records changed since a change count, as the store tells them to a
// reader that keeps what it made of them: every record written, added or
// cut off since lies in the range told; after a reload or a replace the
// store says it cannot tell.
TEST(RecordStore, TellsTheRecordsChangedSinceAChangeCount) {
  testsupport::TempFolder folder;
  const std::string path = folder.path().string() + "/w.drw";
  RecordStore store;
  ASSERT_TRUE(store.Open(path, kLength));
  ASSERT_TRUE(store.WriteRecords(1, {Punch(1), Punch(2), Punch(3), Punch(4), Punch(5), Punch(6)}));
  const struct Step {
    const char* what;
    std::function<void()> act;
    bool known;
    long first, end;  // the range told
  } steps[] = {
      {"nothing", [] {}, true, 0, 0},
      {"one rewritten", [&] { store.WriteRecord(4, Punch(40)); }, true, 4, 5},
      {"the same bytes again", [&] { store.WriteRecord(4, Punch(40)); }, true, 0, 0},
      {"two put", [&] { store.PutRange(2, Filled(0x41, 2)); }, true, 2, 4},
      {"one added", [&] { store.WriteRecord(7, Punch(7)); }, true, 7, 8},
      {"one past the end", [&] { store.WriteRecord(10, Punch(10)); }, true, 8, 11},
      {"a block added", [&] { store.WriteRecords(11, {Punch(11), Punch(12)}); }, true, 11, 13},
      {"cut", [&] { store.Truncate(5); }, true, 6, 13},
      {"two writes apart", [&] { store.WriteRecord(2, Punch(20)); store.WriteRecord(5, Punch(50)); }, true, 2, 6},
      {"reloaded", [&] { store.Reload(); }, false, 0, 0},
      {"opened again", [&] { store.Close(); store.Open(path, kLength); }, false, 0, 0},
      {"replaced", [&] { const std::vector<std::uint8_t> b = Filled(0x42, 3); store.ReplaceContent(b.data(), b.size()); },
       false, 0, 0},
      {"many writes", [&] { for (int i = 0; i < 100; ++i) store.WriteRecord(2, Punch(static_cast<float>(i))); },
       true, 2, 3},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const unsigned long before = store.Changes();
    step.act();
    long first = -1, end = -1;
    ASSERT_EQ(store.ChangedSince(before, first, end), step.known);
    if (!step.known) continue;
    EXPECT_EQ(first, step.first);
    EXPECT_EQ(end, step.end);
    // Nothing changed since now.
    ASSERT_TRUE(store.ChangedSince(store.Changes(), first, end));
    EXPECT_EQ(first, end);
  }
  // A later write after a reload is told again.
  const unsigned long now = store.Changes();
  store.WriteRecord(3, Punch(33));
  long first = 0, end = 0;
  ASSERT_TRUE(store.ChangedSince(now, first, end));
  EXPECT_EQ(first, 3);
  EXPECT_EQ(end, 4);
}

// The writes since a change count, each apart, with or without the writes
// of mark flags alone: a reader that reads nothing of the marks (the snap
// set) is told of the records a marking rewrote only with the marks asked for.
TEST(RecordStore, TellsTheWritesSinceAChangeCountWithOrWithoutTheMarkings) {
  testsupport::TempFolder folder;
  RecordStore store;
  ASSERT_TRUE(store.Open(folder.path().string() + "/w.drw", kLength));
  ASSERT_TRUE(store.WriteRecords(1, {Punch(1), Punch(2), Punch(3), Punch(4), Punch(5), Punch(6)}));
  using Spans = std::vector<std::pair<long, long>>;
  const std::int16_t marked[3] = {-1, -1, -1};
  const struct Step {
    const char* what;
    std::function<void()> act;
    Spans all, beyondMarks;  // the writes told with the marks, and without
  } steps[] = {
      {"nothing", [] {}, {}, {}},
      {"three marked", [&] { ASSERT_TRUE(store.WriteMarkFlags(2, marked, 3)); }, {{2, 5}}, {}},
      // Only the flags that change are written (record 4 is marked
      // already), and a marking right after a marking is kept as one write
      // with it: the records of both are told.
      {"marked, then one rewritten",
       [&] {
         ASSERT_TRUE(store.WriteMarkFlags(4, marked, 3));
         ASSERT_TRUE(store.WriteRecord(3, Punch(30)));
       },
       {{2, 7}, {3, 4}},
       {{3, 4}}},
      {"one added, then marked",
       [&] {
         ASSERT_TRUE(store.WriteRecord(7, Punch(7)));
         ASSERT_TRUE(store.WriteMarkFlags(5, marked, 3));
       },
       {{7, 8}, {7, 8}},
       {{7, 8}}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const unsigned long before = store.Changes();
    step.act();
    Spans writes{{-1, -1}};
    ASSERT_TRUE(store.WritesSince(before, writes));
    EXPECT_EQ(writes, step.all);
    writes = {{-1, -1}};
    ASSERT_TRUE(store.WritesSince(before, writes, /*marks=*/false));
    EXPECT_EQ(writes, step.beyondMarks);
  }
  // A marking of many records in runs, one after another, more runs than
  // the writes the store keeps: still told, with the writes before it.
  std::vector<core::EntityRecord> more;
  for (int k = 0; k < 300; ++k) more.push_back(Punch(static_cast<float>(k)));
  ASSERT_TRUE(store.WriteRecords(8, more));
  const unsigned long before = store.Changes();
  ASSERT_TRUE(store.WriteRecord(2, Punch(20)));
  for (long n = 10; n < 200; ++n) ASSERT_TRUE(store.WriteMarkFlags(n, marked, 1));
  // Runs a record apart, as where a flag stood already.
  for (long n = 201; n < 300; n += 2) ASSERT_TRUE(store.WriteMarkFlags(n, marked, 1));
  Spans writes;
  ASSERT_TRUE(store.WritesSince(before, writes, /*marks=*/false));
  EXPECT_EQ(writes, (Spans{{2, 3}}));
  ASSERT_TRUE(store.WritesSince(before, writes));
  EXPECT_EQ(writes, (Spans{{2, 3}, {10, 300}}));
  // Past a reload the store cannot tell, marks or not.
  const unsigned long now = store.Changes();
  store.Reload();
  EXPECT_FALSE(store.WritesSince(now, writes, /*marks=*/false));
}

namespace {

// Opens `store` on a new work file in `folder` holding `count` punches,
// from record 1; gives them.
std::vector<core::EntityRecord> OpenWithPunches(RecordStore& store, const testsupport::TempFolder& folder, int count) {
  std::vector<core::EntityRecord> records;
  EXPECT_TRUE(store.Open(folder.path().string() + "/w.drw", kLength));
  for (int k = 0; k < count; ++k) records.push_back(Punch(static_cast<float>(k)));
  EXPECT_TRUE(store.WriteRecords(1, records));
  return records;
}

}  // namespace

// More writes than the store keeps apart, each of one record here and
// there (as a mirror of the marked records in place makes them): a reader
// from any count before or among them is told every record written since,
// in spans that hold no record far from those written.
TEST(RecordStore, TellsTheRecordsOfManyWritesSinceAnyCountAmongThem) {
  testsupport::TempFolder folder;
  RecordStore store;
  OpenWithPunches(store, folder, 3000);
  // Three groups of records written one at a time, far apart.
  std::vector<long> written;
  for (const long from : {100L, 1400L, 2800L})
    for (long n = from; n < from + 150; n += 3) written.push_back(n);
  std::vector<unsigned long> counts;
  for (const long n : written) {
    counts.push_back(store.Changes());
    ASSERT_TRUE(store.WriteRecord(n, Punch(-static_cast<float>(n))));
  }
  ASSERT_GT(written.size(), 64u);
  for (std::size_t k = 0; k < written.size(); k += 17) {
    SCOPED_TRACE("since the write of record " + std::to_string(written[k]));
    std::vector<std::pair<long, long>> writes;
    ASSERT_TRUE(store.WritesSince(counts[k], writes));
    for (std::size_t j = k; j < written.size(); ++j) {
      const long n = written[j];
      EXPECT_TRUE(std::any_of(writes.begin(), writes.end(), [n](const auto& w) { return w.first <= n && n < w.second; }))
          << "record " << n << " is not told";
    }
    // No span reaches from one group to another.
    for (const auto& [first, end] : writes) EXPECT_LE(end - first, 150) << first << " .. " << end;
  }
}

// A write over records the file holds tells only the records whose bytes
// it changed.
TEST(RecordStore, AWriteOverRecordsTellsOnlyThoseItChanged) {
  testsupport::TempFolder folder;
  RecordStore store;
  std::vector<core::EntityRecord> records = OpenWithPunches(store, folder, 40);
  const struct {
    const char* what;
    std::vector<long> changed;  // the records given other bytes
    long first, end;            // the range told
  } cases[] = {
      {"one in the middle", {20}, 20, 21},
      {"two apart", {5, 30}, 5, 31},
      {"the first and the last", {2, 40}, 2, 41},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const long n : c.changed) records[static_cast<std::size_t>(n - 1)].Points[4].X += 1;
    const unsigned long before = store.Changes();
    ASSERT_TRUE(store.WriteRecords(2, std::vector<core::EntityRecord>(records.begin() + 1, records.end())));
    long first = 0, end = 0;
    ASSERT_TRUE(store.ChangedSince(before, first, end));
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(end, c.end);
  }
}

// The records the grid of the kept boxes finds near a view, kept up with
// every write, are, among those whose box meets the view, exactly those a
// scan of every box finds: after records written, rewritten (a box moved
// far off, one made not finite, one turned inside out), deleted with the
// records after them renumbered (few, listed again one by one, and many,
// the grid made again), appended past the drawing's first bounds,
// and after a generation put back over the file (an undo) and a reopen;
// a view over the whole drawing is asked first after each change (the
// grid is then laid out, its entries listed only for the next view).
TEST(RecordStore, RecordsNearAViewAreThoseAScanOfEveryBoxFinds) {
  testsupport::TempFolder folder;
  const std::string path = folder.path().string() + "/w.drw";
  const std::string kept = folder.path().string() + "/w.kept";
  auto at = [](float x, float y, float w = 4, float h = 3) {
    core::EntityRecord r = Punch(x);
    r.ToolExtents[1] = {x, y};
    r.ToolExtents[2] = {x + w, y + h};
    return r;
  };
  // A drawing of 60 x 40 records 10 mm apart, some of them long.
  std::vector<core::EntityRecord> drawing{at(0, 0, 0, 0)};
  for (int i = 0; i < 2400; ++i)
    drawing.push_back(at(static_cast<float>(i % 60) * 10, static_cast<float>(i / 60) * 10,
                         i % 97 == 0 ? 200.0f : 4.0f, i % 89 == 0 ? 150.0f : 3.0f));
  RecordStore store;
  ASSERT_TRUE(store.Open(path, kLength));
  ASSERT_TRUE(store.WriteRecords(1, drawing));
  const struct View {
    double x1, y1, x2, y2;
  } views[] = {{-1e4, -1e4, 1e4, 1e4}, {100, 100, 250, 180}, {-50, -50, 5, 5},      {590, 390, 900, 900}, {-1e4, -1e4, 1e4, 1e4},
               {302, 0, 303, 400},   {1000, 1000, 1200, 1300}, {0, 0, 0, 0},      {254.1, 33.2, 254.2, 33.3}};
  auto check = [&](const char* what) {
    SCOPED_TRACE(what);
    const std::vector<core::RecordBox> boxes = store.Boxes();
    for (const View& v : views) {
      auto meets = [&v](const core::RecordBox& b) {
        return std::min(b.Low.X, b.High.X) <= v.x2 && std::max(b.Low.X, b.High.X) >= v.x1 &&
               std::min(b.Low.Y, b.High.Y) <= v.y2 && std::max(b.Low.Y, b.High.Y) >= v.y1;
      };
      std::vector<std::uint32_t> scanned;
      for (std::size_t i = 0; i < boxes.size(); ++i)
        if (meets(boxes[i])) scanned.push_back(static_cast<std::uint32_t>(i + 1));
      std::vector<std::uint32_t> near;
      const bool small = v.x2 - v.x1 < 200 && v.y2 - v.y1 < 200;
      if (!store.RecordsNear(v.x1, v.y1, v.x2, v.y2, near)) {
        // A view over most of the drawing: every record is near.
        EXPECT_FALSE(small);
        EXPECT_TRUE(near.empty());
        for (std::size_t i = 0; i < boxes.size(); ++i) near.push_back(static_cast<std::uint32_t>(i + 1));
      }
      ASSERT_TRUE(std::is_sorted(near.begin(), near.end()));
      ASSERT_TRUE(std::adjacent_find(near.begin(), near.end()) == near.end());
      std::vector<std::uint32_t> found;
      for (std::uint32_t n : near) {
        ASSERT_GE(n, 1u);
        ASSERT_LE(n, boxes.size());
        if (meets(boxes[n - 1])) found.push_back(n);
      }
      EXPECT_EQ(found, scanned) << "view " << v.x1 << ", " << v.y1 << " to " << v.x2 << ", " << v.y2;
      // A small view far from most records finds few of them.
      if (small) EXPECT_LT(near.size(), boxes.size() / 4);
    }
  };
  check("written");
  const struct Step {
    const char* what;
    std::function<void()> act;
  } steps[] = {
      {"rewritten in place", [&] { store.WriteRecord(700, at(150, 150)); }},
      {"moved far off", [&] { store.WriteRecord(701, at(1100, 1100, 50, 50)); }},
      {"moved within the view", [&] { store.WriteRecord(12, at(120, 110)); }},
      {"made not finite",
       [&] {
         core::EntityRecord r = at(0, 0);
         r.ToolExtents[2].X = std::numeric_limits<float>::quiet_NaN();
         store.WriteRecord(13, r);
       }},
      {"turned inside out", [&] { store.WriteRecord(14, at(310, 20, -20, -15)); }},
      {"one deleted, those after renumbered",
       [&] {
         std::vector<core::EntityRecord> after;
         store.ReadRecords(901, store.RecordCount() - 900, after);
         store.WriteRecords(900, after);
         store.Truncate(store.RecordCount() - 1);
       }},
      {"one near the end deleted, the few after it renumbered",
       [&] {
         const long from = store.RecordCount() - 100;
         std::vector<core::EntityRecord> after;
         store.ReadRecords(from + 1, 100, after);
         store.WriteRecords(from, after);
         store.Truncate(store.RecordCount() - 1);
       }},
      {"a block rewritten", [&] { store.WriteRecords(50, std::vector<core::EntityRecord>(30, at(240, 170, 1, 1))); }},
      {"kept as a generation", [&] { ASSERT_TRUE(store.WriteCopy(kept)); }},
      {"many appended past the first bounds",
       [&] {
         std::vector<core::EntityRecord> more;
         for (int i = 0; i < 6000; ++i) more.push_back(at(-3000 + static_cast<float>(i % 80), 2000 + static_cast<float>(i / 80)));
         store.WriteRecords(store.RecordCount() + 1, more);
       }},
      {"cut", [&] { store.Truncate(1500); }},
      {"bytes put over records", [&] { store.PutRange(20, Filled(0x41, 3)); }},
      {"the generation put back (undo)",
       [&] {
         std::filesystem::rename(kept, path);
         ASSERT_TRUE(store.ReloadIfReplaced());
       }},
      {"rewritten after the undo", [&] { store.WriteRecord(300, at(105, 105)); }},
      {"opened again", [&] { store.Close(); ASSERT_TRUE(store.Open(path, kLength)); }},
      {"deleted after the reopen",
       [&] {
         std::vector<core::EntityRecord> after;
         store.ReadRecords(3, store.RecordCount() - 2, after);
         store.WriteRecords(2, after);
         store.Truncate(store.RecordCount() - 1);
       }},
  };
  for (const Step& step : steps) {
    step.act();
    check(step.what);
  }
}

// Blocks large enough to be encoded, decoded, read from the file and
// searched for marks on several threads give what the codec gives a record
// at a time: the file's bytes, each record read back (also into records
// the caller's vector held before, some of them decoded already, and past
// the end of a file whose last record is a part one) and the marks.
TEST(RecordStore, LargeBlocksReadAndWriteAsRecordsOneAtATime) {
  testsupport::TempFolder folder;
  const std::string path = folder.path().string() + "/w.drw";
  constexpr long kBlock = 12000;  // about 6 MB
  std::vector<core::EntityRecord> records;
  std::vector<std::uint8_t> expected;
  for (long n = 1; n <= kBlock; ++n) {
    core::EntityRecord r = Punch(static_cast<float>(n));
    r.Name = n % 3 == 0 ? "Line Pattern" : "Punch";
    r.IntParams[2] = static_cast<std::int16_t>(n % 7);
    r.MarkFlag = n == 1 || n == kBlock - 5 ? -1 : 0;  // the header's mark does not count
    records.push_back(r);
    const std::vector<std::uint8_t> bytes = core::EntityToBytes(r);
    expected.insert(expected.end(), bytes.begin(), bytes.end());
  }
  expected.insert(expected.end(), 40, 0x33);  // a part record at the end
  {
    RecordStore store;
    ASSERT_TRUE(store.Open(path, kLength));
    ASSERT_TRUE(store.WriteRecords(1, records));
    ASSERT_TRUE(store.WriteRecords(2, {records.begin() + 1, records.end()}));  // over them, unchanged
    EXPECT_TRUE(store.HasMarks());
  }
  {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << std::string(40, '\x33');
  }
  const std::string onDisk = ReadWholeFile(path);
  ASSERT_EQ(onDisk.size(), expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), onDisk.begin(),
                         [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));

  RecordStore store;
  ASSERT_TRUE(store.Open(path, kLength));
  EXPECT_TRUE(store.HasMarks());
  EXPECT_EQ(store.Record(100).Params[1], 100.0f);  // decoded before the block read
  std::vector<core::EntityRecord> back(kBlock + 10, Punch(-1));
  back[7].Text = "left over";
  store.ReadRecords(1, kBlock + 3, back);
  ASSERT_EQ(back.size(), static_cast<std::size_t>(kBlock + 3));
  for (long n = 1; n <= kBlock; ++n)
    ASSERT_EQ(back[static_cast<std::size_t>(n - 1)], records[static_cast<std::size_t>(n - 1)]) << "record " << n;
  std::vector<std::uint8_t> part(kLength, 0);
  std::fill(part.begin(), part.begin() + 40, 0x33);
  EXPECT_EQ(back[kBlock], core::EntityFromBytes(part));  // the part record
  EXPECT_EQ(back[kBlock + 1], store.Record(kBlock + 9));  // past the end: zero bytes
  store.WriteRecord(kBlock - 5, records[0]);  // the header's copy: marked, but not a header
  store.WriteRecord(1, Punch(1));
  EXPECT_TRUE(store.HasMarks());
  core::EntityRecord unmarked = records[kBlock - 6];
  unmarked.MarkFlag = 0;
  store.WriteRecord(kBlock - 5, unmarked);
  EXPECT_FALSE(store.HasMarks());
}

// A block appended in one write large enough to be encoded on a second
// thread while its first pieces are written, after a header so that its
// pieces do not start at the file's start: the file holds the records'
// bytes in order, and the boxes, the marks and the records told as
// changed are those of the records, also when read again after a
// reopening.
TEST(RecordStore, ALargeBlockAppendedIsTheRecordsInOrder) {
  testsupport::TempFolder folder;
  const std::string path = folder.path().string() + "/w.drw";
  constexpr long kBlock = 30000;  // about 15 MB: several pieces more than are encoded ahead
  core::EntityRecord header = Punch(0);
  header.Type = core::TypeHeader;
  std::vector<core::EntityRecord> records;
  std::vector<std::uint8_t> expected = core::EntityToBytes(header);
  for (long n = 1; n <= kBlock; ++n) {
    core::EntityRecord r = Punch(static_cast<float>(n));
    r.Type = n % 5 == 0 ? core::TypeCircle : core::TypePunch;
    r.ToolExtents[1] = {static_cast<float>(n), static_cast<float>(-n)};
    r.ToolExtents[2] = {static_cast<float>(n + 1), static_cast<float>(1 - n)};
    r.Text = "record " + std::to_string(n);
    r.MarkFlag = n == kBlock - 7 ? -1 : 0;  // in the last piece
    records.push_back(r);
    const std::vector<std::uint8_t> bytes = core::EntityToBytes(r);
    expected.insert(expected.end(), bytes.begin(), bytes.end());
  }
  RecordStore store;
  ASSERT_TRUE(store.Open(path, kLength));
  ASSERT_TRUE(store.WriteRecord(1, header));
  const unsigned long before = store.Changes();
  ASSERT_TRUE(store.WriteRecords(2, records));
  long first = 0, end = 0;
  ASSERT_TRUE(store.ChangedSince(before, first, end));
  EXPECT_EQ(first, 2);
  EXPECT_EQ(end, kBlock + 2);
  const std::string onDisk = ReadWholeFile(path);
  ASSERT_EQ(onDisk.size(), expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), onDisk.begin(),
                         [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));
  const auto expectBoxes = [&] {
    ASSERT_EQ(store.Boxes().size(), static_cast<std::size_t>(kBlock + 1));
    EXPECT_EQ(store.Boxes()[0].Type, core::TypeHeader);
    for (std::size_t i = 1; i <= static_cast<std::size_t>(kBlock); ++i) {
      const core::EntityRecord& r = records[i - 1];
      ASSERT_EQ(store.Boxes()[i].Type, r.Type) << "record " << i + 1;
      ASSERT_EQ(store.Boxes()[i].Low, r.ToolExtents[1]) << "record " << i + 1;
      ASSERT_EQ(store.Boxes()[i].High, r.ToolExtents[2]) << "record " << i + 1;
    }
    EXPECT_TRUE(store.HasMarks());
  };
  expectBoxes();
  for (long n = 2; n <= kBlock + 1; n += 997)
    ASSERT_EQ(store.Record(n), records[static_cast<std::size_t>(n - 2)]) << "record " << n;
  store.Close();
  ASSERT_TRUE(store.Open(path, kLength));
  expectBoxes();
  std::vector<core::EntityRecord> back;
  store.ReadRecords(2, kBlock, back);
  ASSERT_EQ(back.size(), records.size());
  for (std::size_t i = 0; i < records.size(); ++i) ASSERT_EQ(back[i], records[i]) << "record " << i + 2;
  // The one mark came from the block: unmarking its record leaves none.
  core::EntityRecord unmarked = records[kBlock - 8];
  unmarked.MarkFlag = 0;
  ASSERT_TRUE(store.WriteRecord(kBlock - 6, unmarked));
  EXPECT_FALSE(store.HasMarks());
}

// A large block written over records the file holds, some of them
// changed (at its first and last bytes, in its middle, or none), with
// records decoded before it: the file holds the block's bytes, the records
// read back one at a time and as a block are the block's, and a block of
// the bytes held already changes nothing.
TEST(RecordStore, ALargeBlockWrittenOverRecordsReadsBackAsWritten) {
  testsupport::TempFolder folder;
  const std::string path = folder.path().string() + "/w.drw";
  constexpr long kDrawing = 6000, kFirst = 10, kBlock = 4000;  // the block about 2 MB
  auto record = [](long n, float value) {
    core::EntityRecord r = Punch(value);
    r.Text = "record " + std::to_string(n);
    r.ToolExtents[1] = {value, -value};
    r.ToolExtents[2] = {value + 1, 1 - value};
    return r;
  };
  std::vector<core::EntityRecord> drawing;
  for (long n = 1; n <= kDrawing; ++n) drawing.push_back(record(n, static_cast<float>(n)));
  const struct Case {
    const char* what;
    std::vector<long> changed;  // the records of the block given other values
  } cases[] = {
      {"the first and the last record", {kFirst, kFirst + kBlock - 1}},
      {"records in the middle", {kFirst + 1500, kFirst + 1501, kFirst + 2999}},
      {"none", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::DeleteFile(path);
    RecordStore store;
    ASSERT_TRUE(store.Open(path, kLength));
    ASSERT_TRUE(store.WriteRecords(1, drawing));
    for (long n = 1; n <= kDrawing; n += 7) (void)store.Record(n);
    std::vector<core::EntityRecord> expected = drawing;
    for (long n : c.changed) expected[static_cast<std::size_t>(n - 1)] = record(n, static_cast<float>(-n));
    const std::vector<core::EntityRecord> block(expected.begin() + (kFirst - 1), expected.begin() + (kFirst - 1 + kBlock));
    const unsigned long before = store.Changes();
    ASSERT_TRUE(store.WriteRecords(kFirst, block));
    EXPECT_EQ(store.Changes(), before + (c.changed.empty() ? 0 : 1));
    std::vector<std::uint8_t> bytes;
    for (const core::EntityRecord& r : expected) {
      const std::vector<std::uint8_t> one = core::EntityToBytes(r);
      bytes.insert(bytes.end(), one.begin(), one.end());
    }
    const std::string onDisk = ReadWholeFile(path);
    ASSERT_EQ(onDisk.size(), bytes.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), onDisk.begin(),
                           [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));
    std::vector<core::EntityRecord> back;
    store.ReadRecords(1, kDrawing, back);
    for (long n = 1; n <= kDrawing; ++n) {
      ASSERT_EQ(store.Record(n), expected[static_cast<std::size_t>(n - 1)]) << "record " << n;
      ASSERT_EQ(back[static_cast<std::size_t>(n - 1)], expected[static_cast<std::size_t>(n - 1)]) << "record " << n;
      ASSERT_EQ(store.Boxes()[static_cast<std::size_t>(n - 1)].Low, expected[static_cast<std::size_t>(n - 1)].ToolExtents[1]);
    }
    // The same block again writes nothing.
    const unsigned long after = store.Changes();
    ASSERT_TRUE(store.WriteRecords(kFirst, block));
    EXPECT_EQ(store.Changes(), after);
  }
}

// A copy written from the store holds exactly the file's bytes, also in
// place of a longer file, and the store's file is left as it was.
TEST(RecordStore, ACopyWrittenFromTheStoreIsTheFile) {
  testsupport::TempFolder folder;
  const std::string path = folder.path().string() + "/w.drw";
  const std::string copy = folder.path().string() + "/copy.drw";
  WriteWholeFile(copy, std::string(10 * kLength + 7, '\x22'));
  RecordStore store;
  ASSERT_TRUE(store.Open(path, kLength));
  ASSERT_TRUE(store.WriteRecords(1, {Punch(1), Punch(2), Punch(3)}));
  ASSERT_TRUE(store.WriteCopy(copy));
  EXPECT_EQ(ReadWholeFile(copy), ReadWholeFile(path));
  EXPECT_EQ(ReadWholeFile(path).size(), 3u * kLength);
  store.Close();
  EXPECT_FALSE(store.WriteCopy(copy));
}

}  // namespace

// Records are decoded from the file when first read, each held once: the
// records read, one at a time or in a block, their boxes and their marks
// are those a decoding of the whole file finds, after writes, rewrites that
// renumber records, a generation put back over the file (an undo) and a
// reopening, with records decoded before each step so a decoding kept past
// its record's write would show.
TEST(RecordStore, RecordsDecodedOnUseAreThoseDecodedFromTheFile) {
  testsupport::TempFolder folder;
  const std::string path = folder.path().string() + "/w.drw";
  const std::string kept = folder.path().string() + "/w.kept";
  auto record = [](float value, std::int16_t mark = 0) {
    core::EntityRecord r = Punch(value);
    r.ToolExtents[1] = {value, -value};
    r.ToolExtents[2] = {value + 2, 1 - value};
    r.Text = "record " + std::to_string(static_cast<int>(value));
    r.MarkFlag = mark;
    return r;
  };
  // More records than several blocks the store reads back at a time.
  std::vector<core::EntityRecord> drawing;
  for (int i = 1; i <= 3300; ++i) drawing.push_back(record(static_cast<float>(i), i % 500 == 0 ? -1 : 0));
  RecordStore store;
  using Step = std::function<void()>;
  auto deleteRecord = [&store](long n) {
    std::vector<core::EntityRecord> after;
    store.ReadRecords(n + 1, store.RecordCount() - n, after);
    store.WriteRecords(n, after);
    store.Truncate(store.RecordCount() - 1);
  };
  const struct Sequence {
    const char* what;
    std::vector<Step> steps;
  } sequences[] = {
      {"writes",
       {[&] { store.WriteRecord(5, record(-5)); },
        [&] { store.WriteRecords(1020, {record(-1020, -1), record(-1021), record(-1022)}); },
        [&] { store.Put(2048, core::EntityToBytes(record(-2048))); },
        [&] { store.PutRange(3000, Filled(0x41, 2)); },
        [&] { store.Put(7, std::vector<std::uint8_t>(30, 0x12)); },
        [&] { store.WriteRecord(3310, record(3310, -1)); },
        [&] { store.WriteRecords(store.RecordCount() + 1, {record(4000), record(4001)}); },
        [&] { store.Truncate(2500); },
        [&] { store.WriteRecords(2501, {record(-2501, -1), record(-2502)}); },
        [&] { store.PutRange(2501, Filled(0, 2)); },
        [&] { store.Truncate(2600); },
        [&] { store.WriteRecords(1, std::vector<core::EntityRecord>(drawing.begin(), drawing.begin() + 2000)); }}},
      {"rewrites",
       {[&] { deleteRecord(10); },
        [&] { deleteRecord(store.RecordCount() - 3); },
        [&] {
          std::vector<core::EntityRecord> block;
          store.ReadRecords(1, store.RecordCount(), block);
          std::reverse(block.begin() + 1, block.end());
          store.WriteRecords(1, block);
        },
        [&] {
          std::vector<std::uint8_t> bytes;
          for (int i = 1; i <= 1500; ++i) {
            const std::vector<std::uint8_t> one = core::EntityToBytes(record(static_cast<float>(-i), i == 3 ? -1 : 0));
            bytes.insert(bytes.end(), one.begin(), one.end());
          }
          ASSERT_TRUE(store.ReplaceContent(bytes.data(), bytes.size()));
        },
        [&] { deleteRecord(2); }}},
      {"undo",
       {[&] { ASSERT_TRUE(store.WriteCopy(kept)); },
        [&] { store.WriteRecord(100, record(-100, -1)); },
        [&] { deleteRecord(50); },
        [&] {
          std::filesystem::rename(kept, path);
          ASSERT_TRUE(store.ReloadIfReplaced());
        },
        [&] { store.WriteRecord(1500, record(-1500)); },
        [&] {
          ASSERT_TRUE(store.WriteCopy(kept));
          store.WriteRecord(1501, record(-1501));
          store.Close();
          std::filesystem::rename(kept, path);
          ASSERT_TRUE(store.Open(path, kLength));
        }}},
      {"reopen",
       {[&] { store.Close(); ASSERT_TRUE(store.Open(path, kLength)); },
        [&] {
          store.Close();
          std::ofstream(path, std::ios::binary | std::ios::app) << std::string(200, '\x23');  // a part record
          ASSERT_TRUE(store.Open(path, kLength));
        },
        [&] { store.WriteRecord(store.RecordCount() + 1, record(-9)); },
        [&] { store.Close(); ASSERT_TRUE(store.Open(path, kLength)); }}},
  };
  for (const Sequence& sequence : sequences) {
    SCOPED_TRACE(sequence.what);
    platform::DeleteFile(path);
    ASSERT_TRUE(store.Open(path, kLength));
    ASSERT_TRUE(store.WriteRecords(1, drawing));
    int stepNumber = 0;
    for (const Step& step : sequence.steps) {
      SCOPED_TRACE("step " + std::to_string(++stepNumber));
      // Records decoded before the step: every seventh.
      for (long n = 1; n <= store.RecordCount() + 1; n += 7) (void)store.Record(n);
      step();
      // The file decoded whole, a part record at its end as if zero-filled.
      std::string onDisk = ReadWholeFile(path);
      const std::size_t size = onDisk.size();
      const std::size_t count = (size + kLength - 1) / kLength;
      onDisk.resize((count + 2) * kLength, '\0');
      std::vector<core::EntityRecord> eager(count + 2);
      bool marked = false;
      for (std::size_t i = 0; i < eager.size(); ++i) {
        core::ReadEntity(reinterpret_cast<const std::uint8_t*>(onDisk.data()) + i * kLength, eager[i]);
        marked = marked || (i >= 1 && (i + 1) * kLength <= size && eager[i].MarkFlag != 0);
      }
      ASSERT_EQ(store.Boxes().size(), count);
      EXPECT_EQ(store.HasMarks(), marked);
      std::vector<core::EntityRecord> block;
      store.ReadRecords(1, static_cast<long>(eager.size()), block);
      for (std::size_t i = 0; i < eager.size(); ++i) {
        ASSERT_EQ(store.Record(static_cast<long>(i + 1)), eager[i]) << "record " << i + 1;
        ASSERT_EQ(block[i], eager[i]) << "record " << i + 1 << " of the block";
        if (i < count) {
          ASSERT_EQ(store.Boxes()[i].Type, eager[i].Type) << "record " << i + 1;
          ASSERT_EQ(store.Boxes()[i].Low, eager[i].ToolExtents[1]) << "record " << i + 1;
          ASSERT_EQ(store.Boxes()[i].High, eager[i].ToolExtents[2]) << "record " << i + 1;
        }
      }
    }
    store.Close();
  }
}

// Opening a file decodes none of its records; a record read is decoded and
// held, and a block read decodes into the caller's records only.
TEST(RecordStore, OpeningAFileDecodesNoRecordUntilOneIsRead) {
  testsupport::TempFolder folder;
  const std::string path = folder.path().string() + "/w.drw";
  std::vector<core::EntityRecord> drawing;
  for (int i = 1; i <= 5000; ++i) drawing.push_back(Punch(static_cast<float>(i)));
  {
    RecordStore store;
    ASSERT_TRUE(store.Open(path, kLength));
    ASSERT_TRUE(store.WriteRecords(1, drawing));
  }
  RecordStore store;
  ASSERT_TRUE(store.Open(path, kLength));
  EXPECT_EQ(store.DecodedRecords(), 0u);
  EXPECT_EQ(store.Boxes().size(), 5000u);
  EXPECT_EQ(store.Record(4321).Params[1], 4321.0f);
  EXPECT_EQ(store.DecodedRecords(), 1u);
  std::vector<core::EntityRecord> block;
  store.ReadRecords(1, 5000, block);
  EXPECT_EQ(block[2999].Params[1], 3000.0f);
  EXPECT_EQ(store.DecodedRecords(), 1u);
  // A record written is decoded again when next read.
  ASSERT_TRUE(store.WriteRecord(4321, Punch(-1)));
  EXPECT_EQ(store.DecodedRecords(), 0u);
  EXPECT_EQ(store.Record(4321).Params[1], -1.0f);
}

// Records appended in a block, small or large, are held decoded as the
// file's bytes give them, with nothing read back; one written over after is
// decoded again when next read.
TEST(RecordStore, RecordsAppendedAreHeldAsTheFileGivesThem) {
  testsupport::TempFolder folder;
  const std::string path = folder.path().string() + "/w.drw";
  for (const int count : {3, 5000, 20000}) {
    SCOPED_TRACE(count);
    std::vector<core::EntityRecord> drawing;
    for (int i = 1; i <= count; ++i) drawing.push_back(Punch(static_cast<float>(i)));
    std::filesystem::remove(path);
    RecordStore store;
    ASSERT_TRUE(store.Open(path, kLength));
    ASSERT_TRUE(store.WriteRecord(1, Punch(0)));
    ASSERT_TRUE(store.WriteRecords(2, drawing));
    EXPECT_EQ(store.DecodedRecords(), static_cast<std::size_t>(count));
    const std::string bytes = ReadWholeFile(path);
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(count + 1) * kLength);
    for (int n = 2; n <= count + 1; n += std::max(1, count / 97)) {
      ASSERT_TRUE(store.IsDecoded(n)) << n;
      core::EntityRecord fromFile;
      core::ReadEntity(reinterpret_cast<const std::uint8_t*>(bytes.data()) + static_cast<std::size_t>(n - 1) * kLength,
                       fromFile);
      EXPECT_EQ(core::EntityToBytes(store.Record(n)), core::EntityToBytes(fromFile)) << n;
      EXPECT_EQ(store.Record(n).Params[1], static_cast<float>(n - 1)) << n;
    }
    ASSERT_TRUE(store.WriteRecord(count, Punch(-1)));
    EXPECT_FALSE(store.IsDecoded(count));
    EXPECT_EQ(store.Record(count).Params[1], -1.0f);
  }
}

namespace {

// A header and 2,999 punches in rows of 70, 10 apart, each with its box;
// with `someMarked`, every eleventh marked.
std::vector<core::EntityRecord> PunchGrid(bool someMarked) {
  std::vector<core::EntityRecord> records{Punch(0)};
  records[0].Type = core::TypeHeader;
  for (int i = 1; i < 3000; ++i) {
    core::EntityRecord r = Punch(static_cast<float>(i % 70) * 10);
    r.ToolExtents[1] = {static_cast<float>(i % 70) * 10, static_cast<float>(i / 70) * 10};
    r.ToolExtents[2] = {r.ToolExtents[1].X + 4, r.ToolExtents[1].Y + 3};
    if (someMarked && i % 11 == 0) r.MarkFlag = -1;
    records.push_back(r);
  }
  return records;
}

// The records as the work file holds them, one after another.
std::vector<std::uint8_t> Encoded(const std::vector<core::EntityRecord>& records) {
  std::vector<std::uint8_t> bytes(records.size() * kLength, 0);
  for (std::size_t i = 0; i < records.size(); ++i) core::WriteEntity(records[i], bytes.data() + i * kLength);
  return bytes;
}

// `bytes` written to `path` and `store` opened on it with its records
// decoded already, as a load hands them over, with the bounds and kinds
// given.
void OpenDecodedFrom(RecordStore& store, const std::string& path, const std::vector<std::uint8_t>& bytes,
                     const workfiles::BoxGrid::Bounds* bounds, const workfiles::RecordKinds* kinds) {
  WriteWholeFile(path, std::string(bytes.begin(), bytes.end()));
  const std::size_t count = bytes.size() / kLength;
  workfiles::RecordRoom room(count);
  std::vector<core::RecordBox> boxes(count);
  std::vector<std::uint8_t> marks(count, 0);
  for (std::size_t i = 0; i < count; ++i) {
    core::ReadEntity(bytes.data() + i * kLength, room[i]);
    core::ReadRecordBox(bytes.data() + i * kLength, boxes[i]);
  }
  ASSERT_TRUE(store.OpenDecoded(path, room, count, boxes, marks, bounds, kinds));
}


// For each view (x1, y1, x2, y2): whether the store listed the records
// near it, and those it listed.
std::vector<std::pair<bool, std::vector<std::uint32_t>>> NearEach(RecordStore& store,
                                                                  const std::vector<std::array<double, 4>>& views) {
  std::vector<std::pair<bool, std::vector<std::uint32_t>>> all;
  for (const auto& v : views) {
    std::vector<std::uint32_t> found;
    const bool listed = store.RecordsNear(v[0], v[1], v[2], v[3], found);
    all.emplace_back(listed, found);
  }
  return all;
}

}  // namespace

// A store opened with the records it is written from decoded already
// holds what a store opened on the file holds: every record, its box and
// mark, the records near a view, and it goes on as one (a write, a read of
// bytes, a reopen); where the decoded records, boxes or marks do not match
// the file in number, the file is read.
TEST(RecordStore, AStoreOpenedWithItsRecordsDecodedHoldsWhatOneOpenedOnTheFileHolds) {
  testsupport::TempFolder folder;
  const std::string path = folder.path().string() + "/w.drw";
  const std::vector<core::EntityRecord> records = PunchGrid(true);
  const std::vector<std::uint8_t> bytes = Encoded(records);
  const struct Case {
    const char* what;
    std::size_t decoded, boxes, marks;  // how many given
    bool takenAsGiven;
  } cases[] = {
      {"all given", records.size(), records.size(), records.size(), true},
      {"a record short", records.size() - 1, records.size() - 1, records.size() - 1, false},
      {"a box short", records.size(), records.size() - 1, records.size(), false},
      {"a mark short", records.size(), records.size(), records.size() - 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteWholeFile(path, std::string(bytes.begin(), bytes.end()));
    workfiles::RecordRoom room(c.decoded + 5);  // more room than records
    std::vector<core::RecordBox> boxes(c.boxes);
    std::vector<std::uint8_t> marks(c.marks);
    for (std::size_t i = 0; i < c.decoded; ++i) core::ReadEntity(bytes.data() + i * kLength, room[i]);
    for (std::size_t i = 0; i < c.boxes; ++i) core::ReadRecordBox(bytes.data() + i * kLength, boxes[i]);
    for (std::size_t i = 0; i < c.marks; ++i) marks[i] = records[i].MarkFlag != 0;
    RecordStore given, read;
    ASSERT_TRUE(given.OpenDecoded(path, room, c.decoded, boxes, marks));
    ASSERT_TRUE(read.Open(path, kLength));
    EXPECT_EQ(given.DecodedRecords(), c.takenAsGiven ? records.size() : 0u);
    ASSERT_EQ(given.RecordCount(), read.RecordCount());
    EXPECT_EQ(given.HasMarks(), read.HasMarks());
    ASSERT_EQ(given.Boxes().size(), read.Boxes().size());
    for (std::size_t i = 0; i < read.Boxes().size(); ++i) {
      const core::RecordBox &a = given.Boxes()[i], &b = read.Boxes()[i];
      ASSERT_TRUE(a.Type == b.Type && a.Low == b.Low && a.High == b.High) << "box " << i;
    }
    for (long n = 1; n <= read.RecordCount(); ++n) ASSERT_EQ(given.Record(n), read.Record(n)) << "record " << n;
    std::vector<std::uint32_t> nearGiven, nearRead;
    EXPECT_TRUE(given.RecordsNear(100, 100, 160, 130, nearGiven));
    EXPECT_TRUE(read.RecordsNear(100, 100, 160, 130, nearRead));
    EXPECT_EQ(nearGiven, nearRead);
    // It goes on as a store: a mark cleared is written and read back.
    read.Close();
    core::EntityRecord r = given.Record(12);
    ASSERT_EQ(r.MarkFlag, -1);
    r.MarkFlag = 0;
    ASSERT_TRUE(given.WriteRecord(12, r));
    EXPECT_EQ(given.Record(12), r);
    std::vector<std::uint8_t> written(kLength);
    core::WriteEntity(r, written.data());
    EXPECT_EQ(std::memcmp(given.RawRecord(12), written.data(), kLength), 0);
    given.Close();
    ASSERT_TRUE(read.Open(path, kLength));
    EXPECT_EQ(read.Record(12), r);
    EXPECT_EQ(read.Record(13), records[12]);
    read.Close();
  }
}

// The bounds of a row of boxes taken at once are those taken box by box:
// boxes with a side that is no finite number are passed over wherever they
// stand, the first among them.
TEST(RecordStore, TheBoundsOfARowOfBoxesAreThoseTakenOneByOne) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const auto box = [](float lx, float ly, float hx, float hy) {
    core::RecordBox b;
    b.Low = {lx, ly};
    b.High = {hx, hy};
    return b;
  };
  const std::vector<std::vector<core::RecordBox>> rows = {
      {},
      {box(nan, 0, 1, 1)},
      {box(inf, 0, 1, 1), box(5, 6, 2, 3), box(-1, -2, 1e30f, 4), box(0, nan, 1, 1), box(-7, 8, -9, 10)},
      {box(1, 2, 3, 4), box(-inf, 0, 0, 0), box(100, -50, 101, -49), box(0.5f, 0.25f, 0.5f, 0.25f)},
  };
  for (std::size_t k = 0; k < rows.size(); ++k) {
    for (const bool before : {false, true}) {
      workfiles::BoxGrid::Bounds one, all;
      if (before) one.Take(box(-3, -3, 3, 3)), all.Take(box(-3, -3, 3, 3));
      for (const core::RecordBox& b : rows[k]) one.Take(b);
      all.Take(rows[k].data(), rows[k].size());
      SCOPED_TRACE(testing::Message() << "row " << k << (before ? ", after a box" : ""));
      EXPECT_EQ(all.Any, one.Any);
      EXPECT_EQ(all.Lx, one.Lx);
      EXPECT_EQ(all.Ly, one.Ly);
      EXPECT_EQ(all.Hx, one.Hx);
      EXPECT_EQ(all.Hy, one.Hy);
    }
  }
}

// A store opened with the bounds of its boxes after the header lays its
// grid out within them, the header's box taken as it stands, and lists
// the records near a view as one that looks at every box; once a record
// past the header is written it looks at every box again.
TEST(RecordStore, AStoreGivenTheBoundsOfItsBoxesLaysOutItsGridWithinThemUntilARecordIsWritten) {
  testsupport::TempFolder folder;
  const std::string path = folder.path().string() + "/w.drw";
  const std::vector<core::EntityRecord> records = PunchGrid(false);
  const std::vector<std::uint8_t> bytes = Encoded(records);
  // Views: small, over a part, over the whole drawing and beyond it.
  const std::vector<std::array<double, 4>> views = {
      {100, 100, 160, 130}, {0, 0, 350, 220}, {-5, -5, 700, 430}, {-1000, -1000, 5000, 5000}};
  const auto near = [&](RecordStore& store) { return NearEach(store, views); };
  const auto open = [&](RecordStore& store, const workfiles::BoxGrid::Bounds& bounds) {
    OpenDecodedFrom(store, path, bytes, &bounds, nullptr);
  };
  workfiles::BoxGrid::Bounds bounds;
  for (std::size_t i = 1; i < records.size(); ++i) {
    core::RecordBox box;
    core::ReadRecordBox(bytes.data() + i * kLength, box);
    bounds.Take(box);
  }
  RecordStore read;
  WriteWholeFile(path, std::string(bytes.begin(), bytes.end()));
  ASSERT_TRUE(read.Open(path, kLength));
  const auto expected = near(read);
  read.Close();
  EXPECT_FALSE(expected[3].first);  // a view over all of it lists none
  {
    SCOPED_TRACE("the bounds of the boxes");
    RecordStore given;
    open(given, bounds);
    EXPECT_EQ(near(given), expected);
  }
  {
    SCOPED_TRACE("the header written");
    // Its box now a point far out: the grid takes it as it is, with the
    // bounds known of the others.
    RecordStore given;
    open(given, bounds);
    core::EntityRecord header = given.Record(1);
    header.ToolExtents[1] = header.ToolExtents[2] = {-3000, -3000};
    ASSERT_TRUE(given.WriteRecord(1, header));
    RecordStore after;
    ASSERT_TRUE(after.Open(path, kLength));
    const auto found = near(after);
    EXPECT_TRUE(found[3].first);  // a view over the drawing is a small part of the grid now
    EXPECT_EQ(near(given), found);
  }
  // Bounds far wider than the boxes are taken as given: a view over the
  // whole drawing covers few of the grid's cells and lists its records;
  // once a record past the header is written they are not.
  workfiles::BoxGrid::Bounds wide = bounds;
  wide.Lx -= 1e5, wide.Ly -= 1e5, wide.Hx += 1e5, wide.Hy += 1e5;
  {
    SCOPED_TRACE("wide bounds");
    RecordStore given;
    open(given, wide);
    const auto taken = near(given);
    EXPECT_TRUE(taken[3].first);
    EXPECT_GE(taken[3].second.size(), records.size() - 1);
  }
  {
    SCOPED_TRACE("wide bounds, a record written");
    RecordStore given;
    open(given, wide);
    core::EntityRecord moved = given.Record(8);
    moved.ToolExtents[1].X += 1;
    ASSERT_TRUE(given.WriteRecord(8, moved));
    RecordStore after;
    ASSERT_TRUE(after.Open(path, kLength));
    EXPECT_EQ(near(given), near(after));
    EXPECT_FALSE(near(given)[3].first);
  }
}

// A grid laid out over the boxes, its entries not listed yet (a view over
// the whole drawing was drawn), is laid out again as records are written,
// added past the end and cut off: after each change of a sequence, a
// store that went through the changes before it finds for every view what
// a store opened on the file as it then is finds.
TEST(RecordStore, AGridLaidOutAgainAsRecordsChangeFindsWhatOneLaidOutFromNothingFinds) {
  testsupport::TempFolder folder;
  const std::string path = folder.path().string() + "/w.drw";
  const std::vector<core::EntityRecord> records = PunchGrid(false);
  const std::vector<std::uint8_t> bytes = Encoded(records);
  const long n = static_cast<long>(records.size());
  const std::vector<std::array<double, 4>> views = {{100, 100, 160, 130}, {0, 0, 350, 220},   {-5, -5, 700, 430},
                                                    {880, 480, 990, 560}, {-600, -600, 0, 0}, {-1e4, -1e4, 1e4, 1e4}};
  const auto near = [&](RecordStore& store) { return NearEach(store, views); };
  // The whole drawing in view: the grid is laid out, nothing listed.
  const auto drawnWhole = [](RecordStore& store) {
    std::vector<std::uint32_t> found;
    EXPECT_FALSE(store.RecordsNear(-1e4, -1e4, 1e4, 1e4, found));
  };
  workfiles::BoxGrid::Bounds bounds;
  for (std::size_t i = 1; i < records.size(); ++i) {
    core::RecordBox box;
    core::ReadRecordBox(bytes.data() + i * kLength, box);
    bounds.Take(box);
  }
  const auto at = [&](float x1, float y1, float x2, float y2) {
    core::EntityRecord r = records[100];
    r.ToolExtents[1] = {x1, y1};
    r.ToolExtents[2] = {x2, y2};
    return r;
  };
  const struct Step {
    const char* name;
    std::function<void(RecordStore&)> change;
  } steps[] = {
      {"a record added within the bounds", [&](RecordStore& s) { ASSERT_TRUE(s.WriteRecord(n + 1, at(300, 100, 305, 104))); }},
      {"a record added beyond them", [&](RecordStore& s) { ASSERT_TRUE(s.WriteRecord(n + 2, at(900, 500, 960, 540))); }},
      {"the header written", [&](RecordStore& s) { ASSERT_TRUE(s.WriteRecord(1, s.Record(1))); }},
      {"the header's box made the low corner",
       [&](RecordStore& s) {
         core::EntityRecord header = s.Record(1);
         header.ToolExtents[1] = {-50, -50};
         header.ToolExtents[2] = {-40, -40};
         ASSERT_TRUE(s.WriteRecord(1, header));
       }},
      {"the header written again as it is", [&](RecordStore& s) { ASSERT_TRUE(s.WriteRecord(1, s.Record(1))); }},
      {"the header's box made wider", [&](RecordStore& s) {
         core::EntityRecord header = s.Record(1);
         header.ToolExtents[1] = {-60, -60};
         ASSERT_TRUE(s.WriteRecord(1, header));
       }},
      {"the header's box made smaller", [&](RecordStore& s) {
         core::EntityRecord header = s.Record(1);
         header.ToolExtents[1] = {-20, -20};
         header.ToolExtents[2] = {-19, -19};
         ASSERT_TRUE(s.WriteRecord(1, header));
       }},
      {"a record moved within them", [&](RecordStore& s) { ASSERT_TRUE(s.WriteRecord(50, at(200, 150, 203, 152))); }},
      {"the one beyond them cut off", [&](RecordStore& s) { ASSERT_TRUE(s.Truncate(n + 1)); }},
      {"a record moved beyond them", [&](RecordStore& s) { ASSERT_TRUE(s.WriteRecord(n + 1, at(-500, -500, -490, -480))); }},
      {"a record added past a gap", [&](RecordStore& s) { ASSERT_TRUE(s.WriteRecord(n + 4, at(10, 10, 12, 12))); }},
      {"the records added cut off", [&](RecordStore& s) { ASSERT_TRUE(s.Truncate(n)); }},
      {"a record on the low side moved in", [&](RecordStore& s) { ASSERT_TRUE(s.WriteRecord(71, at(300, 300, 302, 302))); }},
      {"the last record cut off", [&](RecordStore& s) { ASSERT_TRUE(s.Truncate(n - 1)); }},
      // An entry and its undo: records added beyond the bounds and cut off
      // again, the header written meanwhile.
      {"a record added beyond them again", [&](RecordStore& s) { ASSERT_TRUE(s.WriteRecord(n, at(900, 500, 960, 540))); }},
      {"the header written after it", [&](RecordStore& s) { ASSERT_TRUE(s.WriteRecord(1, s.Record(1))); }},
      {"that record cut off again", [&](RecordStore& s) { ASSERT_TRUE(s.Truncate(n - 1)); }},
      {"two records added beyond them", [&](RecordStore& s) {
         ASSERT_TRUE(s.WriteRecord(n, at(-300, 700, -290, 710)));
         ASSERT_TRUE(s.WriteRecord(n + 1, at(800, -90, 810, -80)));
       }},
      {"the one added last cut off", [&](RecordStore& s) { ASSERT_TRUE(s.Truncate(n)); }},
      {"a record within them added", [&](RecordStore& s) { ASSERT_TRUE(s.WriteRecord(n + 1, at(20, 20, 22, 22))); }},
      {"both added cut off with a record before them", [&](RecordStore& s) { ASSERT_TRUE(s.Truncate(n - 2)); }},
  };
  for (std::size_t k = 0; k < std::size(steps); ++k) {
    SCOPED_TRACE(steps[k].name);
    RecordStore changed;
    OpenDecodedFrom(changed, path, bytes, &bounds, nullptr);
    drawnWhole(changed);
    for (std::size_t j = 0; j <= k; ++j) {
      ASSERT_NO_FATAL_FAILURE(steps[j].change(changed));
      drawnWhole(changed);
    }
    RecordStore fresh;
    ASSERT_TRUE(fresh.Open(path, kLength));
    EXPECT_EQ(near(changed), near(fresh));
  }
}

// A grid over many boxes (its bounds taken on several threads) finds, among
// the entries whose box meets a view, exactly those a scan of every box
// finds, and tells a view over most of it as the one it lists none for.
TEST(RecordStore, AGridOverManyBoxesFindsWhatAScanOfEveryBoxFinds) {
  std::vector<core::RecordBox> boxes;
  for (int i = 0; i < 40000; ++i) {
    core::RecordBox b;
    b.Type = core::TypePunch;
    const float x = static_cast<float>(i % 250) * 8 - 300, y = static_cast<float>(i / 250) * 5 + 20;
    b.Low = {x, y};
    b.High = {x + (i % 101 == 0 ? 90.0f : 3.0f), y + 2};
    if (i == 39999) b.High.X = 5000;  // the far right edge from the last box
    if (i == 7) b.Low.Y = std::numeric_limits<float>::quiet_NaN();
    boxes.push_back(b);
  }
  workfiles::BoxGrid grid;
  grid.Build(boxes);
  workfiles::BoxGrid laidOut;
  laidOut.LayOut(boxes);
  // Whether each view is listed, and the most entries it may list: the
  // grid spans the boxes to the far right edge the last one takes them to,
  // so the view of all the others covers less than half of it.
  const struct View {
    double x1, y1, x2, y2;
    bool listed;
    std::size_t most;
  } views[] = {{-300, 20, -200, 60, true, 400},
               {4990, 0, 5010, 900, true, 40},
               {700, 400, 705, 402, true, 60},
               {-300, 0, 1800, 900, true, 40000},
               {-1e5, -1e5, 1e5, 1e5, false, 0}};
  for (const View& v : views) {
    SCOPED_TRACE(v.x1);
    std::vector<std::uint32_t> near;
    const bool listed = grid.Near(v.x1, v.y1, v.x2, v.y2, near);
    EXPECT_EQ(listed, v.listed);
    EXPECT_EQ(laidOut.CoversMost(v.x1, v.y1, v.x2, v.y2), !listed);
    if (!listed) continue;
    std::vector<std::uint32_t> found, scanned;
    auto meets = [&v](const core::RecordBox& b) {
      return std::min(b.Low.X, b.High.X) <= v.x2 && std::max(b.Low.X, b.High.X) >= v.x1 &&
             std::min(b.Low.Y, b.High.Y) <= v.y2 && std::max(b.Low.Y, b.High.Y) >= v.y1;
    };
    for (std::uint32_t i : near)
      if (meets(boxes[i])) found.push_back(i);
    for (std::size_t i = 0; i < boxes.size(); ++i)
      if (meets(boxes[i])) scanned.push_back(static_cast<std::uint32_t>(i));
    EXPECT_EQ(found, scanned);
    EXPECT_LE(near.size(), v.most);
  }
}

// The decoded records are handed over side by side only while every whole
// record is held decoded: each at the place Record gives it.
TEST(RecordStore, TheDecodedRunHoldsEveryRecordWhereRecordGivesIt) {
  testsupport::TempFolder folder;
  RecordStore store;
  ASSERT_TRUE(store.Open(folder.path().string() + "/w.drw", kLength));
  EXPECT_EQ(store.DecodedRun(), nullptr);  // no record
  std::vector<core::EntityRecord> records;
  for (int i = 0; i < 5; ++i) records.push_back(Punch(static_cast<float>(i)));
  ASSERT_TRUE(store.WriteRecords(1, records));
  store.Close();
  ASSERT_TRUE(store.Open(folder.path().string() + "/w.drw", kLength));
  (void)store.Record(2);
  EXPECT_EQ(store.DecodedRun(), nullptr);  // only some decoded
  store.DecodeAll();
  const core::EntityRecord* run = store.DecodedRun();
  ASSERT_NE(run, nullptr);
  for (long n = 1; n <= 5; ++n) {
    EXPECT_EQ(run + (n - 1), &store.Record(n)) << n;
    EXPECT_EQ(run[n - 1], records[static_cast<std::size_t>(n - 1)]) << n;
  }
  // Lent out, the room holds no record of the store's.
  workfiles::RecordRoom room;
  store.SwapDecodedRoom(room);
  EXPECT_EQ(store.DecodedRun(), nullptr);
  store.SwapDecodedRoom(room);
  EXPECT_EQ(store.DecodedRun(), nullptr);
  store.DecodeAll();
  EXPECT_NE(store.DecodedRun(), nullptr);
}

// The room of the decoded records lent out and given back counts as a
// change the store cannot tell (as a reload does): a reader that holds the
// places of records takes them again, and the records read after it are
// the file's, whatever was put in the room meanwhile.
TEST(RecordStore, LendingTheRoomOfTheDecodedRecordsCountsAsAChange) {
  testsupport::TempFolder folder;
  RecordStore store;
  ASSERT_TRUE(store.Open(folder.path().string() + "/w.drw", kLength));
  std::vector<core::EntityRecord> records;
  for (int i = 0; i < 8; ++i) records.push_back(Punch(static_cast<float>(i)));
  ASSERT_TRUE(store.WriteRecords(1, records));
  store.DecodeAll();
  const unsigned long before = store.Changes();
  workfiles::RecordRoom room;
  store.SwapDecodedRoom(room);
  EXPECT_GE(room.size(), records.size());
  for (core::EntityRecord& r : room) r = Punch(999);  // a drawing being loaded
  store.SwapDecodedRoom(room);
  EXPECT_GT(store.Changes(), before);
  long first = 0, end = 0;
  EXPECT_FALSE(store.ChangedSince(before, first, end));
  EXPECT_EQ(store.DecodedRecords(), 0u);
  for (long n = 1; n <= 8; ++n) EXPECT_EQ(store.Record(n), records[static_cast<std::size_t>(n - 1)]) << n;
}

// Records lent in the room of the decoded records and given back are
// written from where they lie when they are added at the end: the file gets
// the bytes a list of the same records gives, every record is held decoded
// in its own place, and the pieces pass the hook as they do from a list.
// Records of the room anywhere else are refused, with nothing written.
TEST(RecordStore, RecordsOfTheRoomLentAreWrittenFromWhereTheyLie) {
  testsupport::TempFolder folder;
  // Enough records for a block written on two threads.
  std::vector<core::EntityRecord> records;
  for (int i = 0; i < 20000; ++i) {
    records.push_back(Punch(static_cast<float>(i % 997)));
    records.back().Points[2].Y = static_cast<float>(i);
    records.back().MarkFlag = i % 7 == 0 ? -1 : 0;
  }
  const core::EntityRecord header = Punch(-1.0f);
  const auto hook = [](std::size_t, std::size_t count, std::uint8_t*) { ASSERT_GT(count, 0u); };
  RecordStore plain;
  ASSERT_TRUE(plain.Open(folder.path().string() + "/plain.drw", kLength));
  ASSERT_TRUE(plain.WriteRecord(1, header) && plain.WriteRecords(2, records, nullptr, hook));

  RecordStore store;
  ASSERT_TRUE(store.Open(folder.path().string() + "/room.drw", kLength));
  ASSERT_TRUE(store.WriteRecords(1, std::vector<core::EntityRecord>(30, Punch(5.0f))));
  store.DecodeAll();
  workfiles::RecordRoom room;
  store.SwapDecodedRoom(room);
  room.resize(1);
  for (const core::EntityRecord& r : records) room.push_back(r);
  const core::EntityRecord* lent = room.data();
  store.SwapDecodedRoom(room);
  ASSERT_TRUE(store.Truncate(0));
  ASSERT_TRUE(store.WriteRecord(1, header));
  // Not at the end, or not from the place the record gets: refused.
  const long changes = static_cast<long>(store.Changes());
  EXPECT_FALSE(store.WriteRecords(1, lent + 1, records.size()));
  EXPECT_FALSE(store.WriteRecords(2, lent + 2, records.size() - 1));
  EXPECT_FALSE(store.WriteRecords(2, lent + 1, records.size() + 5));
  EXPECT_EQ(static_cast<long>(store.Changes()), changes);
  EXPECT_EQ(store.RecordCount(), 1);
  ASSERT_TRUE(store.WriteRecords(2, lent + 1, records.size(), nullptr, hook));
  EXPECT_EQ(ReadWholeFile(folder.path().string() + "/room.drw"), ReadWholeFile(folder.path().string() + "/plain.drw"));
  EXPECT_EQ(store.DecodedRecords(), records.size());
  for (std::size_t i = 0; i < records.size(); i += 997) {
    EXPECT_EQ(&store.Record(static_cast<long>(i) + 2), lent + 1 + i) << i;
    EXPECT_EQ(store.Record(static_cast<long>(i) + 2), records[i]) << i;
  }
  ASSERT_EQ(store.Boxes().size(), plain.Boxes().size());
  for (std::size_t i = 0; i < plain.Boxes().size(); ++i) {
    const core::RecordBox &a = store.Boxes()[i], &b = plain.Boxes()[i];
    ASSERT_TRUE(a.Type == b.Type && a.ToolLetter == b.ToolLetter && a.Low == b.Low && a.High == b.High) << i;
  }
  EXPECT_TRUE(store.HasMarks());
}

// The room of the decoded records keeps its records through every growth
// (a record at a time, and by many at once), clears every record it adds,
// also where it held records before it was cut, and hands its records over
// whole in a swap or a move.
TEST(RecordStore, TheRoomOfTheDecodedRecordsKeepsItsRecordsAsItGrows) {
  const auto numbered = [](std::size_t i) {
    core::EntityRecord r = Punch(static_cast<float>(i));
    r.RecordCount = static_cast<std::int32_t>(i);
    return r;
  };
  workfiles::RecordRoom room;
  EXPECT_TRUE(room.empty());
  const std::size_t steps[] = {1, 2, 1000, 1001, 1002, 5000, 40000, 40001, 250000};
  std::size_t filled = 0;
  for (const std::size_t size : steps) {
    SCOPED_TRACE(size);
    room.resize(size);
    ASSERT_EQ(room.size(), size);
    for (std::size_t i = 0; i < filled; ++i) ASSERT_EQ(room[i], numbered(i)) << "record " << i;
    for (std::size_t i = filled; i < size; ++i) ASSERT_EQ(room[i], core::EntityRecord{}) << "record " << i;
    for (std::size_t i = filled; i < size; ++i) room[i] = numbered(i);
    filled = size;
  }
  // Cut, then grown again: the records added are new ones, not those cut.
  room.resize(10);
  room.resize(12);
  EXPECT_EQ(room[9], numbered(9));
  EXPECT_EQ(room[10], core::EntityRecord{});
  EXPECT_EQ(room[11], core::EntityRecord{});
  EXPECT_EQ(room.end() - room.begin(), 12);
  workfiles::RecordRoom other(3);
  room.swap(other);
  ASSERT_EQ(room.size(), 3u);
  ASSERT_EQ(other.size(), 12u);
  EXPECT_EQ(other[9], numbered(9));
  workfiles::RecordRoom moved(std::move(other));
  ASSERT_EQ(moved.size(), 12u);
  EXPECT_EQ(moved[9], numbered(9));
  room = std::move(moved);
  ASSERT_EQ(room.size(), 12u);
  EXPECT_EQ(room[8], numbered(8));
  room = {};
  EXPECT_TRUE(room.empty());
}

// A block write hands each piece of its records to the hook before it
// encodes them, once each, with room the hook may use: what the hook
// changed is what the file and the store hold, and what it encoded into
// the room first (the records as they were) is not written. Small blocks,
// a block over records already there and a large block appended (whose
// pieces two threads take).
TEST(RecordStore, ABlockWriteHoldsTheRecordsAsItsHookLeftThem) {
  testsupport::TempFolder folder;
  const struct Case {
    const char* what;
    long first;
    int count;
  } cases[] = {{"a small block appended", 2, 3}, {"a block over records", 1, 6}, {"a large block appended", 2, 70000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder.path().string() + "/hook.drw";
    std::filesystem::remove(path);
    RecordStore store;
    ASSERT_TRUE(store.Open(path, kLength));
    ASSERT_TRUE(store.WriteRecords(1, {Punch(-1), Punch(-2), Punch(-3), Punch(-4), Punch(-5), Punch(-6)}));
    if (c.first > 1) ASSERT_TRUE(store.Truncate(c.first - 1));
    std::vector<core::EntityRecord> records;
    for (int i = 0; i < c.count; ++i) records.push_back(Punch(i));
    // The bytes of each record as it was when handed over, and how often
    // each was.
    std::vector<std::uint8_t> before(records.size() * kLength, 0);
    std::vector<int> handed(records.size(), 0);
    const RecordStore::PieceHook hook = [&](std::size_t first, std::size_t count, std::uint8_t* room) {
      for (std::size_t n = 0; n < count; ++n) core::WriteEntity(records[first + n], room + n * kLength);
      std::memcpy(before.data() + first * kLength, room, count * kLength);
      for (std::size_t n = first; n < first + count; ++n) {
        ++handed[n];
        records[n].Params[2] = static_cast<float>(n) + 0.5f;
      }
    };
    ASSERT_TRUE(store.WriteRecords(c.first, records, nullptr, hook));
    EXPECT_EQ(std::count(handed.begin(), handed.end(), 1), c.count);
    const std::string bytes = ReadWholeFile(path);
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(c.first - 1 + c.count) * kLength);
    for (int i = 0; i < c.count; ++i) {
      const std::vector<std::uint8_t> was = core::EntityToBytes(Punch(i));
      ASSERT_TRUE(std::equal(was.begin(), was.end(), before.begin() + static_cast<std::ptrdiff_t>(i) * kLength))
          << "record " << i;
      const std::vector<std::uint8_t> now = core::EntityToBytes(records[static_cast<std::size_t>(i)]);
      const std::size_t at = static_cast<std::size_t>(c.first - 1 + i) * kLength;
      ASSERT_EQ(std::memcmp(now.data(), bytes.data() + at, kLength), 0) << "record " << i;
      ASSERT_EQ(store.Record(c.first + i).Params[2], static_cast<float>(i) + 0.5f) << "record " << i;
    }
  }
}

namespace {

// A file of `count` punch records (record k's value k), written through a
// store.
void FillStore(RecordStore& store, const std::string& path, long count) {
  ASSERT_TRUE(store.Open(path, kLength));
  std::vector<core::EntityRecord> records;
  for (long k = 1; k <= count; ++k) records.push_back(Punch(static_cast<float>(k)));
  ASSERT_TRUE(store.WriteRecords(1, records));
}

// The records a side's spans hold, one number a record.
std::vector<long> RecordsOfSide(const workfiles::ChangeSide& side) {
  std::vector<long> records;
  for (const workfiles::RecordSpan& span : side.Spans)
    for (std::size_t k = 0; k < span.Bytes.size() / kLength; ++k) records.push_back(span.First + static_cast<long>(k));
  return records;
}

}  // namespace

// What a capture keeps is the file as it was, for exactly the records the
// writes reached (the header always among them), whatever the writes:
// written back as a side it gives the file its old bytes again, and the
// side written after that gives the new ones.
TEST(RecordStore, ACaptureKeepsTheBytesEveryWriteWentOverAndWritesThemBack) {
  testsupport::TempFolder folder;
  const std::string path = folder.path().string() + "/w.drw";
  struct Case {
    const char* what;
    std::function<void(RecordStore&)> write;
    std::vector<long> reached;  // the records the side must hold
  } cases[] = {
      {"nothing", [](RecordStore&) {}, {1}},
      {"one record over", [](RecordStore& s) { s.WriteRecord(5, Punch(50)); }, {1, 5}},
      {"the same record twice", [](RecordStore& s) { s.WriteRecord(5, Punch(50)); s.WriteRecord(5, Punch(51)); }, {1, 5}},
      {"records apart", [](RecordStore& s) { s.WriteRecord(7, Punch(70)); s.WriteRecord(3, Punch(30)); }, {1, 3, 7}},
      {"a range", [](RecordStore& s) { s.WriteRecords(4, {Punch(40), Punch(41), Punch(42)}); }, {1, 4, 5, 6}},
      {"added at the end", [](RecordStore& s) { s.WriteRecords(11, {Punch(110), Punch(111)}); }, {1}},
      {"past the end with a gap", [](RecordStore& s) { s.WriteRecord(14, Punch(140)); }, {1}},
      {"cut", [](RecordStore& s) { s.Truncate(6); }, {1, 7, 8, 9, 10}},
      {"cut and grown again", [](RecordStore& s) { s.Truncate(8); s.WriteRecords(9, {Punch(90), Punch(91), Punch(92)}); }, {1, 9, 10}},
      {"grown by a cut", [](RecordStore& s) { s.Truncate(13); }, {1}},
      {"marks", [](RecordStore& s) { const std::int16_t flags[] = {-1, 0, -1}; s.WriteMarkFlags(2, flags, 3); }, {1, 2, 3, 4}},
      {"the header", [](RecordStore& s) { core::EntityRecord h = s.Record(1); h.RecordCount = 99; s.WriteRecord(1, h); }, {1}},
      {"written back to what it held", [](RecordStore& s) {
         const core::EntityRecord old = s.Record(2);
         s.WriteRecord(2, Punch(20));
         s.WriteRecord(2, old);
       }, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::DeleteFile(path);
    RecordStore store;
    FillStore(store, path, 10);
    const std::string before = ReadWholeFile(path);
    store.BeginCapture();
    EXPECT_TRUE(store.Capturing());
    c.write(store);
    workfiles::ChangeSide side;
    ASSERT_TRUE(store.EndCapture(side));
    EXPECT_FALSE(store.Capturing());
    EXPECT_EQ(side.FileSize, before.size());
    EXPECT_TRUE(side.WholeFile.empty());
    EXPECT_EQ(RecordsOfSide(side), c.reached);
    for (std::size_t k = 1; k < side.Spans.size(); ++k)
      EXPECT_LT(side.Spans[k - 1].First + static_cast<long>(side.Spans[k - 1].Bytes.size() / kLength), side.Spans[k].First);
    const std::string after = ReadWholeFile(path);
    // The after side: the same records as the file holds them now, and
    // those past the file's old end.
    workfiles::ChangeSide forward;
    forward.FileSize = after.size();
    for (const workfiles::RecordSpan& span : side.Spans) {
      const long count = std::min<long>(static_cast<long>(span.Bytes.size() / kLength), store.Count() - span.First + 1);
      if (count <= 0) continue;
      std::vector<std::uint8_t> bytes;
      ASSERT_TRUE(store.GetRange(span.First, count, bytes));
      forward.Spans.push_back({span.First, bytes});
    }
    if (store.Count() > 10) {
      std::vector<std::uint8_t> bytes;
      ASSERT_TRUE(store.GetRange(11, store.Count() - 10, bytes));
      forward.Spans.push_back({11, bytes});
    }
    ASSERT_TRUE(store.WriteSide(side));
    EXPECT_TRUE(ReadWholeFile(path) == before);
    EXPECT_EQ(store.Count(), 10);
    EXPECT_EQ(store.Record(7).Params[1], 7.0f);
    EXPECT_FALSE(store.HasMarks());
    ASSERT_TRUE(store.WriteSide(forward));
    EXPECT_TRUE(ReadWholeFile(path) == after);
    // What is held follows the file.
    RecordStore fresh;
    ASSERT_TRUE(fresh.Open(folder.path().string() + "/copy.drw", kLength));
    fresh.Close();
    WriteWholeFile(folder.path().string() + "/copy.drw", after);
    ASSERT_TRUE(fresh.Open(folder.path().string() + "/copy.drw", kLength));
    ASSERT_EQ(store.Count(), fresh.Count());
    for (long n = 1; n <= store.Count(); ++n) EXPECT_EQ(store.Boxes()[n - 1].Low.X, fresh.Boxes()[n - 1].Low.X);
    EXPECT_EQ(store.HasMarks(), fresh.HasMarks());
  }
}

// A file replaced whole under a capture is kept under the name the capture
// was given, as it was when the capture began (also when records were
// written before the replacement): the side names that file, and written
// back it gives the old bytes again. Without a name the old file goes as
// always, and the side holds the records reached before.
TEST(RecordStore, AFileReplacedUnderACaptureIsKeptWholeAsTheWayBack) {
  testsupport::TempFolder folder;
  const std::string path = folder.path().string() + "/w.drw";
  const std::string kept = folder.path().string() + "/kept.drw";
  for (const bool writtenFirst : {false, true}) {
    SCOPED_TRACE(writtenFirst ? "records written before" : "nothing written before");
    platform::DeleteFile(path);
    platform::DeleteFile(kept);
    RecordStore store;
    FillStore(store, path, 6);
    const std::string before = ReadWholeFile(path);
    store.BeginCapture(kept);
    if (writtenFirst) {
      ASSERT_TRUE(store.WriteRecord(3, Punch(33)));
      ASSERT_TRUE(store.WriteRecords(7, {Punch(70)}));
    }
    std::vector<std::uint8_t> content;
    for (int k = 1; k <= 3; ++k) {
      const std::vector<std::uint8_t> bytes = core::EntityToBytes(Punch(200.0f + static_cast<float>(k)));
      content.insert(content.end(), bytes.begin(), bytes.end());
    }
    ASSERT_TRUE(store.ReplaceContent(content.data(), content.size()));
    ASSERT_TRUE(store.WriteRecord(2, Punch(222)));  // after the replacement: nothing more to keep
    const std::string after = ReadWholeFile(path);
    workfiles::ChangeSide side;
    ASSERT_TRUE(store.EndCapture(side));
    EXPECT_EQ(side.WholeFile, kept);
    EXPECT_TRUE(side.Spans.empty());
    EXPECT_EQ(side.FileSize, before.size());
    EXPECT_TRUE(ReadWholeFile(kept) == before);
    ASSERT_TRUE(store.WriteSide(side));
    EXPECT_TRUE(ReadWholeFile(path) == before);
    EXPECT_EQ(store.Count(), 6);
    EXPECT_EQ(store.Record(3).Params[1], 3.0f);
    EXPECT_FALSE(ReadWholeFile(path) == after);
  }
  platform::DeleteFile(path);
  platform::DeleteFile(kept);
  RecordStore store;
  FillStore(store, path, 4);
  store.BeginCapture();
  ASSERT_TRUE(store.WriteRecord(2, Punch(22)));
  const std::vector<std::uint8_t> content = core::EntityToBytes(Punch(5));
  ASSERT_TRUE(store.ReplaceContent(content.data(), content.size()));
  workfiles::ChangeSide side;
  ASSERT_TRUE(store.EndCapture(side));
  EXPECT_TRUE(side.WholeFile.empty());
  EXPECT_EQ(RecordsOfSide(side), (std::vector<long>{1, 2}));
  EXPECT_FALSE(platform::FileExists(kept));
  // No capture running: nothing to give.
  EXPECT_FALSE(store.EndCapture(side));
  EXPECT_EQ(side, workfiles::ChangeSide{});
}

// A work file closed under a capture (to be replaced by other means)
// keeps the way back under the capture's name: where another file takes
// its place before the store opens it again, the side names the file kept,
// as it was; where the store opens that very file again, it takes a copy
// for its own and the side names the file kept, or, where no copy can be
// made (a full disk), the second name goes and the capture goes on over
// the file: either way every write after reaches the work file alone and
// the side written back gives the file as it was.
TEST(RecordStore, AFileClosedUnderACaptureKeepsTheWayBackWhetherReplacedOrOpenedAgain) {
  enum class Then { Replaced, OpenedAgain, OpenedAgainOnAFullDisk };
  const struct {
    const char* what;
    Then then;
  } cases[] = {{"another file put in its place", Then::Replaced},
               {"opened again as it was", Then::OpenedAgain},
               {"opened again where no copy can be made", Then::OpenedAgainOnAFullDisk}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempFolder folder;
    const std::string path = folder.path().string() + "/w.drw";
    const std::string kept = folder.path().string() + "/kept.drw";
    RecordStore store;
    FillStore(store, path, 6);
    const std::string before = ReadWholeFile(path);
    store.BeginCapture(kept);
    store.Close();
    if (c.then == Then::Replaced) {
      RecordStore other;
      FillStore(other, folder.path().string() + "/new.drw", 3);
      other.Close();
      ASSERT_TRUE(platform::RenameFile(folder.path().string() + "/new.drw", path));
    }
    {
      // Files may not grow past half the drawing: no copy of it can be
      // made, a write over its records goes through.
      std::optional<testsupport::FileSizeLimit> full;
      if (c.then == Then::OpenedAgainOnAFullDisk) full.emplace(static_cast<long long>(before.size()) / 2);
      ASSERT_TRUE(store.Open(path, kLength));
      ASSERT_TRUE(store.Capturing());
      ASSERT_TRUE(store.WriteRecord(2, Punch(22)));
    }
    ASSERT_TRUE(store.WriteRecords(7, {Punch(70), Punch(80)}));
    EXPECT_EQ(testsupport::LinkCountOf(platform::ResolvePath(path)), 1);
    workfiles::ChangeSide side;
    ASSERT_TRUE(store.EndCapture(side));
    EXPECT_EQ(side.FileSize, before.size());
    if (c.then == Then::OpenedAgainOnAFullDisk) {
      EXPECT_FALSE(platform::FileExists(kept));
      EXPECT_TRUE(side.WholeFile.empty());
      EXPECT_EQ(RecordsOfSide(side), (std::vector<long>{1, 2}));
    } else {
      EXPECT_EQ(side.WholeFile, kept);
      EXPECT_TRUE(ReadWholeFile(kept) == before);
    }
    EXPECT_EQ(store.Record(2).Params[1], 22.0f);
    ASSERT_TRUE(store.WriteSide(side));
    EXPECT_TRUE(ReadWholeFile(path) == before);
    EXPECT_EQ(store.Count(), 6);
    EXPECT_EQ(store.Record(2).Params[1], 2.0f);
  }
}

// A side that cannot be written whole (a full disk part way through its
// growth) is put back: the file, its records and what the store holds are
// as they were, the failure counted; a side of a whole file that is not
// there changes nothing either.
TEST(RecordStore, ASideThatFailsPartWayChangesNothing) {
  testsupport::TempFolder folder;
  const std::string path = folder.path().string() + "/w.drw";
  RecordStore store;
  FillStore(store, path, 4);
  const std::string before = ReadWholeFile(path);
  // Records 1 and 3 changed, and the file grown to 40 records.
  workfiles::ChangeSide side;
  side.FileSize = 40 * kLength;
  side.Spans.push_back({1, core::EntityToBytes(Punch(100))});
  side.Spans.push_back({3, core::EntityToBytes(Punch(300))});
  side.Spans.push_back({39, core::EntityToBytes(Punch(3900))});
  {
    const unsigned long failed = store.FailedWrites();
    testsupport::FileSizeLimit full(static_cast<long long>(before.size()) + 2 * kLength);
    EXPECT_FALSE(store.WriteSide(side));
    EXPECT_GT(store.FailedWrites(), failed);
  }
  EXPECT_TRUE(ReadWholeFile(path) == before);
  EXPECT_EQ(store.Count(), 4);
  EXPECT_EQ(store.Record(1).Params[1], 1.0f);
  EXPECT_EQ(store.Record(3).Params[1], 3.0f);

  // A write failing at each step of a side over the records the file has,
  // cut by two records.
  workfiles::ChangeSide over;
  over.FileSize = 2 * kLength;
  over.Spans.push_back({1, core::EntityToBytes(Punch(100))});
  over.Spans.push_back({2, core::EntityToBytes(Punch(200))});
  for (long k = 1; k <= 2; ++k) {
    SCOPED_TRACE("write " + std::to_string(k) + " fails");
    platform::ArmWriteFault(k);
    EXPECT_FALSE(store.WriteSide(over));
    platform::DisarmWriteFault();
    EXPECT_TRUE(ReadWholeFile(path) == before);
    EXPECT_EQ(store.Count(), 4);
    EXPECT_EQ(store.Record(1).Params[1], 1.0f);
    EXPECT_EQ(store.Record(2).Params[1], 2.0f);
  }

  workfiles::ChangeSide whole;
  whole.FileSize = 5 * kLength;
  whole.WholeFile = folder.path().string() + "/missing.drw";
  EXPECT_FALSE(store.WriteSide(whole));
  EXPECT_TRUE(ReadWholeFile(path) == before);

  // With room the same side is written whole.
  ASSERT_TRUE(store.WriteSide(side));
  EXPECT_EQ(store.Count(), 40);
  EXPECT_EQ(store.Record(3).Params[1], 300.0f);
  EXPECT_EQ(store.Record(39).Params[1], 3900.0f);
  EXPECT_EQ(store.Record(2).Params[1], 2.0f);
}

// A store opened with the kinds of its records after the header (with
// their bounds) gives them back while no record past the header has been
// written and the count stands: the header written and mark flags written
// leave them known; a record written, a record added or cut off, a close
// and a store opened without them leave them unknown.
TEST(RecordStore, AStoreGivenTheKindsOfItsRecordsKeepsThemWithTheKindsOfEveryRecordWrittenSince) {
  testsupport::TempFolder folder;
  const std::string path = folder.path().string() + "/w.drw";
  std::vector<core::EntityRecord> records = PunchGrid(false);
  records[40].Type = core::TypeReposition;
  records[41].Tool.Letter = "U";
  const std::vector<std::uint8_t> bytes = Encoded(records);
  workfiles::BoxGrid::Bounds bounds;
  workfiles::RecordKinds kinds;
  for (std::size_t i = 1; i < records.size(); ++i) {
    core::RecordBox box;
    core::ReadRecordBox(bytes.data() + i * kLength, box);
    bounds.Take(box);
    kinds.Take(box);
  }
  ASSERT_TRUE(kinds.Has(core::TypePunch));
  ASSERT_TRUE(kinds.Has(core::TypeReposition));
  ASSERT_FALSE(kinds.Has(core::TypeHeader));
  ASSERT_FALSE(kinds.Has(core::TypeFlipRotate));
  ASSERT_FALSE(kinds.Has(core::TypeLineProfile));
  ASSERT_TRUE(kinds.LibraryTooling);
  const auto open = [&](RecordStore& store, bool withKinds) {
    OpenDecodedFrom(store, path, bytes, &bounds, withKinds ? &kinds : nullptr);
  };
  // The kinds given with those of the records written.
  const auto with = [&](std::initializer_list<std::int16_t> types) {
    workfiles::RecordKinds k = kinds;
    for (const std::int16_t type : types) {
      core::RecordBox box;
      box.Type = type;
      k.Take(box);
    }
    return k;
  };
  core::EntityRecord flip = records[7];
  flip.Type = core::TypeFlipRotate;
  core::EntityRecord line = records[5];
  line.Type = core::TypeLineProfile;
  const std::int16_t marked[3] = {-1, -1, 0};
  const struct Case {
    const char* name;
    bool withKinds;
    std::function<void(RecordStore&)> then;
    bool known;
    workfiles::RecordKinds expected;
  } cases[] = {
      {"opened with them", true, [](RecordStore&) {}, true, kinds},
      {"opened without them", false, [](RecordStore&) {}, false, {}},
      {"the header written", true, [](RecordStore& s) { ASSERT_TRUE(s.WriteRecord(1, s.Record(1))); }, true, kinds},
      {"mark flags written", true, [&](RecordStore& s) { ASSERT_TRUE(s.WriteMarkFlags(5, marked, 3)); }, true, kinds},
      {"a record written, its type and box as they were", true,
       [](RecordStore& s) {
         core::EntityRecord r = s.Record(7);
         r.Params[9] += 1;
         ASSERT_TRUE(s.WriteRecord(7, r));
       },
       true, kinds},
      {"a record written as a Flip / Rotate", true, [&](RecordStore& s) { ASSERT_TRUE(s.WriteRecord(8, flip)); },
       true, with({core::TypeFlipRotate})},
      {"a line added", true,
       [&](RecordStore& s) { ASSERT_TRUE(s.WriteRecord(static_cast<long>(records.size()) + 1, line)); }, true,
       with({core::TypeLineProfile})},
      {"a line added past a gap", true,
       [&](RecordStore& s) { ASSERT_TRUE(s.WriteRecord(static_cast<long>(records.size()) + 3, line)); }, true,
       with({core::TypeLineProfile, 0})},
      {"a line added, then cut off again", true,
       [&](RecordStore& s) {
         ASSERT_TRUE(s.WriteRecord(static_cast<long>(records.size()) + 1, line));
         ASSERT_TRUE(s.Truncate(static_cast<long>(records.size())));
       },
       true, with({core::TypeLineProfile})},
      {"the last record cut off", true,
       [&](RecordStore& s) { ASSERT_TRUE(s.Truncate(static_cast<long>(records.size()) - 1)); }, true, kinds},
      {"closed and opened", true,
       [&](RecordStore& s) {
         s.Close();
         ASSERT_TRUE(s.Open(path, kLength));
       },
       false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordStore store;
    open(store, c.withKinds);
    c.then(store);
    const workfiles::RecordKinds* known = store.KnownKinds();
    ASSERT_EQ(known != nullptr, c.known);
    if (known == nullptr) continue;
    EXPECT_EQ(known->Types, c.expected.Types);
    EXPECT_EQ(known->OtherTypes, c.expected.OtherTypes);
    EXPECT_EQ(known->LibraryTooling, c.expected.LibraryTooling);
    // Every kind the records after the header now have is among them.
    const std::vector<core::RecordBox>& boxes = store.Boxes();
    for (std::size_t i = 1; i < boxes.size(); ++i) {
      EXPECT_TRUE(known->Has(boxes[i].Type)) << i;
      if (boxes[i].ToolLetter == 'U') EXPECT_TRUE(known->LibraryTooling) << i;
    }
  }
}

// The kinds taken from boxes: each type met, types outside the list kept
// as one, and the tool letter "U".
TEST(RecordStore, RecordKindsTellTheTypesMetAndTheLibraryToolings) {
  const auto box = [](std::int16_t type, char letter) {
    core::RecordBox b;
    b.Type = type;
    b.ToolLetter = letter;
    return b;
  };
  const struct Case {
    const char* name;
    std::vector<core::RecordBox> boxes;
    std::vector<std::int16_t> has, hasNot;
    bool library;
  } cases[] = {
      {"none", {}, {}, {core::TypeNone, core::TypePunch, -5, 2000}, false},
      {"punches and a move", {box(core::TypePunch, 'P'), box(core::TypeMove, 0)}, {core::TypePunch, core::TypeMove},
       {core::TypeLineProfile, 2000}, false},
      {"a tooling of the library", {box(core::TypeCircle, 'U')}, {core::TypeCircle}, {core::TypeCustomShape}, true},
      {"a type outside the list", {box(3000, 0), box(-2, 0)}, {3000, -2, 2000}, {core::TypePunch, 0}, false},
      {"type 0", {box(0, 0)}, {0}, {1, 2000}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    workfiles::RecordKinds one, halves, second;
    for (const core::RecordBox& b : c.boxes) one.Take(b);
    for (std::size_t i = 0; i < c.boxes.size(); ++i) (i % 2 == 0 ? halves : second).Take(c.boxes[i]);
    halves.Take(second);
    for (const workfiles::RecordKinds* k : {&one, &halves}) {
      for (const std::int16_t t : c.has) EXPECT_TRUE(k->Has(t)) << t;
      for (const std::int16_t t : c.hasNot) EXPECT_FALSE(k->Has(t)) << t;
      EXPECT_EQ(k->LibraryTooling, c.library);
    }
  }
}
