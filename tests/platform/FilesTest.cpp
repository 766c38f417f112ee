#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "FailKthWrite.h"
#include "KillChild.h"
#include "ReadOnlyFile.h"
#include "TestSupport.h"
#include "platform/DirectFile.h"
#include "platform/Files.h"

using namespace platform;
using testsupport::TempFolder;

TEST(Files, ResolvesWindowsPathsCaseInsensitively) {
  TempFolder tmp;
  std::filesystem::create_directories(tmp.path() / "data");
  testsupport::WriteTextFile(tmp.path() / "data" / "machine.lst", "x");
  const std::string written = tmp.path().string() + "\\DATA\\Machine.LST";
  EXPECT_EQ(ResolvePath(written), (tmp.path() / "data" / "machine.lst").string());
  EXPECT_TRUE(FileExists(written));
  // The folder as it stands on disk, the name under another case.
  EXPECT_EQ(ResolvePath(tmp.path().string() + "/data/MACHINE.lst"), (tmp.path() / "data" / "machine.lst").string());
  // A file that does not exist yet keeps its name under the resolved folder.
  EXPECT_EQ(ResolvePath(tmp.path().string() + "\\Data\\New.TXT"),
            (tmp.path() / "data" / "New.TXT").string());
}

TEST(Files, RecordFileRoundTripAndReadPastEnd) {
  TempFolder tmp;
  RecordFile f;
  ASSERT_TRUE(f.OpenOrCreate(tmp.file("work.drw"), 8));
  std::vector<std::uint8_t> a{1, 2, 3, 4, 5, 6, 7, 8}, b{9, 9, 9};
  EXPECT_TRUE(f.Put(1, a));
  EXPECT_TRUE(f.Put(3, b));  // record 2 is filled with zeros, record 3 padded
  EXPECT_EQ(f.Count(), 3);
  std::vector<std::uint8_t> got;
  f.Get(1, got);
  EXPECT_EQ(got, a);
  f.Get(2, got);
  EXPECT_EQ(got, std::vector<std::uint8_t>(8, 0));
  f.Get(3, got);
  EXPECT_EQ(got, (std::vector<std::uint8_t>{9, 9, 9, 0, 0, 0, 0, 0}));
  f.Get(7, got);  // past the end: an empty record
  EXPECT_EQ(got, std::vector<std::uint8_t>(8, 0));
  f.Close();
  RecordFile again;
  ASSERT_TRUE(again.OpenOrCreate(tmp.file("WORK.DRW"), 8));
  EXPECT_EQ(again.Count(), 3);
  again.Truncate(1);
  EXPECT_EQ(again.Count(), 1);
}

// A record file is opened for update only when it is there; a file that is
// there but that this user may only read is neither opened for update nor
// emptied, and is still read by the reading open. Only OpenOrCreate makes a
// missing file.
TEST(Files, ARecordFileThatCannotBeOpenedForUpdateIsNeverEmptiedAndAMissingOneIsMadeOnlyWhenAskedFor) {
  TempFolder tmp;
  const std::string held = tmp.file("held.drw");
  testsupport::WriteTextFile(held, "ABCDEFGH");
  {
    testsupport::ReadOnlyFile readOnly(held);
    ASSERT_TRUE(readOnly.Ok());
    RecordFile f;
    EXPECT_FALSE(f.Open(held, 4));
    EXPECT_FALSE(f.IsOpen());
    EXPECT_FALSE(f.OpenOrCreate(held, 4));
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(testsupport::ReadWholeFile(held), "ABCDEFGH");
    ASSERT_TRUE(f.OpenForReading(held, 4));
    std::vector<std::uint8_t> got;
    ASSERT_TRUE(f.Get(2, got));
    EXPECT_EQ(got, (std::vector<std::uint8_t>{'E', 'F', 'G', 'H'}));
    EXPECT_FALSE(f.Put(1, {'x', 'x', 'x', 'x'}));
    f.Close();
    EXPECT_EQ(testsupport::ReadWholeFile(held), "ABCDEFGH");
  }
  const std::string missing = tmp.file("missing.drw");
  RecordFile f;
  EXPECT_FALSE(f.Open(missing, 4));
  EXPECT_FALSE(FileExists(missing));
  ASSERT_TRUE(f.OpenOrCreate(missing, 4));
  EXPECT_EQ(f.Count(), 0);
  f.Close();
  EXPECT_TRUE(FileExists(missing));
  // A file that is there is opened as it stands by both.
  ASSERT_TRUE(f.OpenOrCreate(held, 4));
  EXPECT_EQ(f.Count(), 2);
  f.Close();
  ASSERT_TRUE(f.Open(held, 4));
  EXPECT_EQ(f.Count(), 2);
  f.Close();
  EXPECT_EQ(testsupport::ReadWholeFile(held), "ABCDEFGH");
}

// Reads of any size at any offset give the file's bytes, up to its end:
// small ones and large ones (read in slices on several threads), from a page boundary or from the middle of a page.
TEST(Files, DirectFileReadsTheBytesAtAnyOffset) {
  TempFolder tmp;
  DirectFile f;
  ASSERT_TRUE(f.Open(tmp.file("big.drw")));
  std::vector<std::uint8_t> bytes(9 * 1024 * 1024 + 123);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 4096) % 251);
  ASSERT_TRUE(f.WriteAt(0, bytes.data(), bytes.size()));
  const struct {
    long long offset;
    std::size_t size;
  } reads[] = {{0, 100}, {5000, 3000}, {0, bytes.size()}, {4096, 5 * 1024 * 1024},
               {12345, bytes.size()}, {static_cast<long long>(bytes.size()) - 10, 2 * 1024 * 1024},
               {static_cast<long long>(bytes.size()) + 5, 2 * 1024 * 1024}};
  for (const auto& r : reads) {
    std::vector<std::uint8_t> got(r.size, 0xEE);
    const long long n = f.ReadAt(r.offset, got.data(), got.size());
    const long long left = std::max(0LL, static_cast<long long>(bytes.size()) - r.offset);
    ASSERT_EQ(n, std::min(left, static_cast<long long>(r.size))) << "at " << r.offset << ", " << r.size;
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + n, bytes.begin() + std::min(r.offset, static_cast<long long>(bytes.size()))))
        << "at " << r.offset << ", " << r.size;
    EXPECT_TRUE(std::all_of(got.begin() + n, got.end(), [](std::uint8_t b) { return b == 0xEE; }));
  }
  f.Close();
  EXPECT_EQ(f.ReadAt(0, bytes.data(), bytes.size()), -1);
}

// A standing copy holds the file as it stood when the copy began, whatever
// is written or cut meanwhile (writes on another thread while the pieces
// are copied, a write across pieces, a cut, a write past the old end), and
// a piece that cannot be copied (a full disk) leaves it never whole.
TEST(Files, AStandingCopyHoldsTheFileAsItStoodWhenItBegan) {
  TempFolder tmp;
  std::vector<std::uint8_t> bytes(5 * 1024 * 1024 + 777);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>((i * 13 + i / 4096) % 251);
  const struct Row {
    const char* what;
    long long at;  // where the write goes (-1: the file cut to 1000 bytes, then written at its end)
    std::size_t size;
    int copiedFirst;  // pieces the copying thread copies before the write
  } rows[] = {{"a write in the first piece", 10, 100, 0},
              {"a write across two pieces", (1 << 20) - 50, 100, 0},
              {"a write over a piece copied already", 10, 100, 5},
              {"a write past the old end", static_cast<long long>(bytes.size()) + 10, 4000, 0},
              {"a cut", -1, 300, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    DirectFile f, target;
    ASSERT_TRUE(f.Open(tmp.file("work.drw")));
    ASSERT_TRUE(f.Resize(0));
    ASSERT_TRUE(f.WriteAt(0, bytes.data(), bytes.size()));
    ASSERT_TRUE(target.Open(tmp.file("base.drw")));
    const std::shared_ptr<StandingCopy> copy = f.BeginStandingCopy(target, static_cast<long long>(bytes.size()));
    ASSERT_TRUE(copy);
    target.Close();
    EXPECT_FALSE(copy->Whole());
    std::thread copier;
    if (row.copiedFirst > 0) copier = std::thread([&] { copy->Finish(); });
    const std::vector<std::uint8_t> over(row.size, 0xAB);
    if (row.at < 0) {
      ASSERT_TRUE(f.Resize(1000));
      ASSERT_TRUE(f.WriteAt(1000, over.data(), over.size()));
    } else {
      ASSERT_TRUE(f.WriteAt(row.at, over.data(), over.size()));
    }
    if (copier.joinable()) copier.join();
    ASSERT_TRUE(copy->Finish());
    EXPECT_TRUE(copy->Whole());
    std::vector<std::uint8_t> got;
    DirectFile read;
    ASSERT_TRUE(read.OpenForReading(tmp.file("base.drw")));
    ASSERT_TRUE(read.ReadAll(got));
    EXPECT_TRUE(got == bytes);
  }
  // A file of records whose flag fields the copy clears: the copy holds the
  // records as they stood, every flag from the second record on cleared,
  // also where the flags were written meanwhile (with nothing copied ahead
  // of that write) or a record was written over.
  {
    constexpr int length = 100, flag = 10;
    std::vector<std::uint8_t> records(static_cast<std::size_t>(length) * 30000);
    for (std::size_t i = 0; i < records.size(); ++i) records[i] = static_cast<std::uint8_t>(1 + i % 250);
    std::vector<std::uint8_t> cleared = records;
    for (std::size_t r = 1; r < 30000; ++r) cleared[r * length + flag] = cleared[r * length + flag + 1] = 0;
    DirectFile f, target;
    ASSERT_TRUE(f.Open(tmp.file("records.drw")));
    ASSERT_TRUE(f.WriteAt(0, records.data(), records.size()));
    ASSERT_TRUE(target.Open(tmp.file("records-base.drw")));
    const std::shared_ptr<StandingCopy> copy =
        f.BeginStandingCopy(target, static_cast<long long>(records.size()), length, flag);
    ASSERT_TRUE(copy);
    std::vector<std::uint8_t> flagged(records.begin() + 5 * length, records.begin() + 20000 * length);
    for (std::size_t r = 0; r < 19995; ++r) flagged[r * length + flag] = 0x77;
    ASSERT_TRUE(f.WriteFlagsAt(5 * length, flagged.data(), flagged.size()));
    const std::vector<std::uint8_t> over(length, 0x99);
    ASSERT_TRUE(f.WriteAt(25000 * length, over.data(), over.size()));
    ASSERT_TRUE(copy->Finish());
    std::vector<std::uint8_t> got;
    DirectFile read;
    ASSERT_TRUE(read.OpenForReading(tmp.file("records-base.drw")));
    ASSERT_TRUE(read.ReadAll(got));
    EXPECT_TRUE(got == cleared);
  }
  // A piece that cannot be copied (a full disk) fails the write that
  // reaches it, which leaves the file as it was; the next write there
  // copies it first, and the copy is whole, the file as it stood.
  DirectFile f, target;
  ASSERT_TRUE(f.Open(tmp.file("work.drw")));
  std::vector<std::uint8_t> before;
  ASSERT_TRUE(f.ReadAll(before));
  ASSERT_TRUE(target.Open(tmp.file("failed.drw")));
  const std::shared_ptr<StandingCopy> copy = f.BeginStandingCopy(target, static_cast<long long>(before.size()));
  ASSERT_TRUE(copy);
  const std::vector<std::uint8_t> over(10, 0xCD);
  {
    ArmWriteFault(1);
    EXPECT_FALSE(f.WriteAt(20, over.data(), over.size()));
    DisarmWriteFault();
  }
  std::vector<std::uint8_t> now;
  ASSERT_TRUE(f.ReadAll(now));
  EXPECT_TRUE(now == before);
  EXPECT_FALSE(copy->Whole());
  EXPECT_TRUE(f.WriteAt(20, over.data(), over.size()));
  ASSERT_TRUE(copy->Finish());
  std::vector<std::uint8_t> got;
  DirectFile read;
  ASSERT_TRUE(read.OpenForReading(tmp.file("failed.drw")));
  ASSERT_TRUE(read.ReadAll(got));
  EXPECT_TRUE(got == before);
}

// A standing copy finished by work that gives way (a load's restore copy
// on the settler) copies no piece while a save writes: it waits before its
// first piece, a write of the file meanwhile copying the piece it reaches
// (and not waiting), and once the save has ended it is whole, the file as
// it stood.
TEST(Files, AStandingCopyGivingWayCopiesNoPieceWhileASaveWrites) {
  TempFolder tmp;
  std::vector<std::uint8_t> bytes(3 * 1024 * 1024 + 777);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 1000) % 253);
  DirectFile f, target;
  ASSERT_TRUE(f.Open(tmp.file("work.drw")));
  ASSERT_TRUE(f.WriteAt(0, bytes.data(), bytes.size()));
  ASSERT_TRUE(target.Open(tmp.file("base.drw")));
  const std::shared_ptr<StandingCopy> copy = f.BeginStandingCopy(target, static_cast<long long>(bytes.size()));
  ASSERT_TRUE(copy);
  auto save = std::make_unique<KeptFilesWrite>();
  std::atomic<bool> finished{false};
  bool whole = false;
  std::thread copier([&] {
    whole = copy->Finish(true);
    finished = true;
  });
  for (int i = 0; i < 60000 && WaitingForKeptFilesWrites() == 0 && !finished; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(finished);
  EXPECT_EQ(target.Size(), 0);
  const std::vector<std::uint8_t> over(100, 0xAB);
  ASSERT_TRUE(f.WriteAt(10, over.data(), over.size()));
  EXPECT_EQ(target.Size(), 1 << 20);
  EXPECT_FALSE(copy->Whole());
  save.reset();
  copier.join();
  EXPECT_TRUE(whole);
  std::string got;
  ASSERT_TRUE(ReadFileBytes(tmp.file("base.drw"), got));
  EXPECT_TRUE(got == std::string(bytes.begin(), bytes.end()));
}

// A standing copy that keeps its record, in a run killed part-way (some
// pieces copied ahead of writes and flag writes, the others not): a later
// run finishes it from the very file it was copied from, and it holds the
// file as it stood when the copy began, its flags cleared. From another
// file of the same bytes, or with its record torn, it is not finished and
// stays as the kill left it.
TEST(Files, AStandingCopyStoppedPartWayIsFinishedByALaterRunFromItsFile) {
  TempFolder tmp;
  constexpr int length = 100, flag = 10;
  constexpr std::size_t count = 36000;  // over 3 pieces
  std::vector<std::uint8_t> records(static_cast<std::size_t>(length) * count);
  for (std::size_t i = 0; i < records.size(); ++i) records[i] = static_cast<std::uint8_t>(1 + (i * 7) % 250);
  std::vector<std::uint8_t> cleared = records;
  for (std::size_t r = 1; r < count; ++r) cleared[r * length + flag] = cleared[r * length + flag + 1] = 0;
  const std::string work = tmp.file("work.drw"), other = tmp.file("other.drw");
  for (const std::string& path : {work, other}) {
    DirectFile f;
    ASSERT_TRUE(f.Open(path));
    ASSERT_TRUE(f.WriteAt(0, records.data(), records.size()));
  }
  const struct Row {
    const char* what;
    const std::string* from;
    bool torn;
    bool finished;
  } rows[] = {{"from its file", &work, false, true},
              {"from another file of the same bytes", &other, false, false},
              {"with its record torn", &work, true, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string copyPath = tmp.file("base.drw.part"), recordPath = tmp.file("base.drw.pieces");
    {
      DirectFile f;
      ASSERT_TRUE(f.Open(work));
      ASSERT_TRUE(f.WriteAt(0, records.data(), records.size()));
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The run killed once its writes are in: nothing is finished or closed.
      DirectFile f, target, record;
      if (!f.Open(work) || !target.Open(copyPath) || !record.Open(recordPath)) ::_exit(2);
      const std::shared_ptr<StandingCopy> copy =
          f.BeginStandingCopy(target, static_cast<long long>(records.size()), length, flag, &record);
      if (!copy) ::_exit(3);
      const std::vector<std::uint8_t> over(3 * length, 0x99);
      std::vector<std::uint8_t> flags(records.begin() + 12000 * length, records.begin() + 13000 * length);
      for (std::size_t r = 0; r < 1000; ++r) flags[r * length + flag] = 0x77;
      if (!f.WriteAt(11000 * length, over.data(), over.size()) ||
          !f.WriteFlagsAt(12000 * length, flags.data(), flags.size()) ||
          !f.WriteAt(30000 * length, over.data(), over.size()))
        ::_exit(4);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string left, noted;
    ASSERT_TRUE(ReadFileBytes(copyPath, left));
    ASSERT_TRUE(ReadFileBytes(recordPath, noted));
    ASSERT_FALSE(left == std::string(cleared.begin(), cleared.end()));  // two pieces of four copied
    if (row.torn) {
      noted.pop_back();
      std::ofstream(recordPath, std::ios::binary | std::ios::trunc)
          .write(noted.data(), static_cast<std::streamsize>(noted.size()));
    }
    EXPECT_EQ(FinishStoppedCopy(copyPath, recordPath, *row.from), row.finished);
    std::string got;
    ASSERT_TRUE(ReadFileBytes(copyPath, got));
    if (row.finished)
      EXPECT_TRUE(got == std::string(cleared.begin(), cleared.end()));
    else
      EXPECT_TRUE(got == left);
  }
}

// A large read of a file that another writer cuts while it is read (or
// between its opening and the read) reads short, never past the file's
// end: the program goes on. Run in a child process, so that a read that
// ends the process on a bus error fails the test and no other.
TEST(Files, ALargeReadOfAFileCutMeanwhileReadsShortAndTheProgramGoesOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempFolder tmp;
  const std::string path = tmp.file("cut.drw");
  constexpr std::size_t kSize = 8 * 1024 * 1024;
  const auto readWhileCut = [&path]() -> int {
    DirectFile f;
    if (!f.Open(path)) return 2;
    std::vector<std::uint8_t> bytes(kSize, 7);
    if (!f.WriteAt(0, bytes.data(), bytes.size())) return 3;
    DirectFile other;
    if (!other.Open(path)) return 4;
    // Cut between the opening and the read: nothing is read.
    if (!other.Resize(0) || f.ReadAt(0, bytes.data(), bytes.size()) != 0) return 5;
    // Cut and grown again while reads go on.
    std::atomic<bool> done{false};
    std::thread cutter([&] {
      while (!done.load()) {
        (void)other.Resize(0);
        std::this_thread::yield();
        (void)other.Resize(static_cast<long long>(kSize));
      }
    });
    bool inBounds = true;
    for (int i = 0; i < 300; ++i) {
      const long long n = f.ReadAt(0, bytes.data(), bytes.size());
      inBounds = inBounds && n >= 0 && n <= static_cast<long long>(kSize);
    }
    done = true;
    cutter.join();
    return inBounds ? 0 : 6;
  };
  // The child ends with _Exit, past every destructor: it removes the
  // folder it made (the test runs again in the child) before it ends.
  EXPECT_EXIT(
      {
        const int code = readWhileCut();
        std::error_code ignored;
        std::filesystem::remove_all(tmp.path(), ignored);
        std::_Exit(code);
      },
      ::testing::ExitedWithCode(0), "");
}

// A view of a file shows its bytes at any offset, up to its end, and the
// bytes a later write puts there; it is empty past the end and when the
// file is not open, and a view moved on stands for the one it came from.
TEST(Files, DirectFileViewShowsTheBytesInPlace) {
  TempFolder tmp;
  DirectFile f;
  ASSERT_TRUE(f.Open(tmp.file("big.drw")));
  std::vector<std::uint8_t> bytes(3 * 1024 * 1024 + 77);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>((i * 13 + i / 4096) % 241);
  ASSERT_TRUE(f.WriteAt(0, bytes.data(), bytes.size()));
  const struct {
    long long offset;
    std::size_t size;
  } views[] = {{0, 100}, {4096, 8192}, {12345, 2 * 1024 * 1024}, {0, bytes.size()},
               {static_cast<long long>(bytes.size()) - 10, 1024 * 1024}};
  for (const auto& v : views) {
    const FileView view = f.View(v.offset, v.size);
    const std::size_t left = bytes.size() - static_cast<std::size_t>(v.offset);
    ASSERT_EQ(view.Size(), std::min(left, v.size)) << "at " << v.offset << ", " << v.size;
    EXPECT_TRUE(std::equal(view.Data(), view.Data() + view.Size(), bytes.begin() + v.offset))
        << "at " << v.offset << ", " << v.size;
  }
  FileView view = f.View(5000, 100);
  const std::uint8_t changed[] = {1, 2, 3};
  ASSERT_TRUE(f.WriteAt(5001, changed, 3));
  EXPECT_EQ(view.Data()[0], bytes[5000]);
  EXPECT_EQ(view.Data()[1], 1);
  EXPECT_EQ(view.Data()[3], 3);
  const FileView moved = std::move(view);
  EXPECT_TRUE(view.Empty());
  ASSERT_EQ(moved.Size(), 100u);
  EXPECT_EQ(moved.Data()[2], 2);
  EXPECT_TRUE(f.View(static_cast<long long>(bytes.size()), 10).Empty());
  EXPECT_TRUE(f.View(0, 0).Empty());
  f.Close();
  EXPECT_TRUE(f.View(0, 10).Empty());
}

TEST(Files, TextItemsAndLines) {
  TextReader r;
  r.OpenText(" 12.5 , \"A, B\" ,name\r\nnext line\r\n******\r\n");
  std::string item;
  ASSERT_TRUE(r.ReadItem(item));
  EXPECT_EQ(item, "12.5");
  ASSERT_TRUE(r.ReadItem(item));
  EXPECT_EQ(item, "A, B");
  ASSERT_TRUE(r.ReadItem(item));
  EXPECT_EQ(item, "name");
  std::string line;
  ASSERT_TRUE(r.ReadLine(line));
  EXPECT_EQ(line, "next line");
  ASSERT_TRUE(r.ReadItem(item));
  EXPECT_EQ(item, "******");
  EXPECT_TRUE(r.AtEnd());
  EXPECT_FALSE(r.ReadItem(item));
}

TEST(Files, TextWriterUsesCrLfAndWindows1252) {
  TempFolder tmp;
  ASSERT_TRUE(WriteLines(tmp.file("a.txt"), {"Stahl \xC3\xA9", "******"}));
  EXPECT_EQ(testsupport::ReadWholeFile(tmp.path() / "a.txt"), "Stahl \xE9\r\n******\r\n");
  auto lines = ReadLines(tmp.file("A.TXT"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Stahl \xC3\xA9");
}

// The text is gathered and handed to the file in blocks: what a long run
// of writes leaves is every line in order, converted, whatever the block
// boundaries cut through; appending keeps what was there.
TEST(Files, TextWriterKeepsEveryLineAcrossItsBlocks) {
  TempFolder tmp;
  const std::string path = tmp.file("long.txt");
  std::string expected;
  {
    TextWriter out;
    ASSERT_TRUE(out.Open(path));
    for (int i = 0; i < 30000; ++i) {
      const std::string line = std::to_string(i) + (i % 7 == 0 ? " \xE2\x82\xAC \xC3\xA9" : " 12.5");
      out.Write("L");
      out.WriteLine(line);
      expected += "L" + ToWindows1252(line) + "\r\n";
    }
    ASSERT_TRUE(out.Close());
  }
  EXPECT_EQ(expected.substr(0, 12), "L0 \x80 \xE9\r\nL1 1");
  EXPECT_GT(expected.size(), 3u << 16);
  EXPECT_EQ(testsupport::ReadWholeFile(tmp.path() / "long.txt"), expected);
  {
    TextWriter out;
    ASSERT_TRUE(out.Open(path, /*append=*/true));
    out.WriteLine("end");
  }  // closed by its destructor
  EXPECT_EQ(testsupport::ReadWholeFile(tmp.path() / "long.txt"), expected + "end\r\n");

  TextWriter closed;
  closed.WriteLine("nowhere");
  EXPECT_FALSE(closed.Close());
}

TEST(Files, PatternsAndListing) {
  struct Case { const char* name; const char* pattern; bool match; };
  const Case cases[] = {
      {"PART1.DRW", "*.drw", true}, {"part1.drw", "*.DRW", true}, {"part1.bmp", "*.drw", false},
      {"A.lkp", "?.lkp", true},     {"AB.lkp", "?.lkp", false},  {"x", "*.*", true},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.match) << c.name;
  TempFolder tmp;
  testsupport::WriteTextFile(tmp.path() / "b.drw", "");
  testsupport::WriteTextFile(tmp.path() / "A.DRW", "");
  testsupport::WriteTextFile(tmp.path() / "c.txt", "");
  std::filesystem::create_directory(tmp.path() / "Sub");
  EXPECT_EQ(ListFiles(tmp.path().string(), "*.drw"), (std::vector<std::string>{"A.DRW", "b.drw"}));
  EXPECT_EQ(ListFolders(tmp.path().string()), std::vector<std::string>{"Sub"});
}

// A file is replaced, never rewritten in place: a second name for the old
// file (a hard link) still reads the old content after the write, and no
// temporary file is left beside it.
TEST(Files, WriteLinesReplacesTheFileByRenaming) {
  TempFolder tmp;
  const std::string path = tmp.file("Strovane.cfg");
  ASSERT_TRUE(WriteLines(path, {"old"}));
  std::filesystem::create_hard_link(path, tmp.path() / "before.cfg");
  ASSERT_TRUE(WriteLines(path, {"new", "******"}));
  EXPECT_EQ(ReadLines(path), (std::vector<std::string>{"new", "******"}));
  EXPECT_EQ(ReadLines(tmp.file("before.cfg")), std::vector<std::string>{"old"});
  EXPECT_EQ(ListFiles(tmp.path().string()), (std::vector<std::string>{"before.cfg", "Strovane.cfg"}));
  // A file that cannot be written leaves the old one as it was.
  std::filesystem::create_directories(tmp.path() / "Folder.cfg");
  EXPECT_FALSE(ReplaceFile(tmp.file("Folder.cfg"), "x"));
  EXPECT_TRUE(FolderExists(tmp.file("Folder.cfg")));
}

namespace {

// The files this process holds open that no longer have a name.
int HeldFilesWithoutName() {
  int held = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const std::string target = std::filesystem::read_symlink(e.path(), ec).string();
    if (!ec && target.size() > 10 && target.compare(target.size() - 10, 10, " (deleted)") == 0) ++held;
  }
  return held;
}

std::string BytesOf(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  DirectFile f;
  if (!f.Open(path) || !f.ReadAll(bytes)) return "(unread)";
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

// A rename leaves the new file under the name, the old one's bytes under no
// name but another it had, and, on failure, both files as they were; the
// file replaced is let go of in the end.
TEST(Files, ARenameOverAFileLetsTheReplacedFileGoInTheEnd) {
  const struct Case {
    const char* name;
    bool source, target, linked;
  } cases[] = {
      {"over a file", true, true, false},
      {"over a file with a second name", true, true, true},
      {"to a new name", true, false, false},
      {"from a missing file", false, true, false},
  };
  const std::string big(3 << 20, 'o');  // a few megabytes: room to give back
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    const std::string from = tmp.file("new.drw"), to = tmp.file("work.drw"), other = tmp.file("other.drw");
    if (c.source) testsupport::WriteTextFile(from, "the new drawing");
    if (c.target) testsupport::WriteTextFile(to, big);
    if (c.linked) ASSERT_TRUE(LinkFile(to, other));
    const int heldBefore = HeldFilesWithoutName();
    EXPECT_EQ(RenameFile(from, to), c.source);
    EXPECT_FALSE(FileExists(from));
    EXPECT_EQ(BytesOf(to), c.source ? "the new drawing" : big);
    if (c.linked) EXPECT_EQ(BytesOf(other), big);
    WaitForReplacedFilesFreed();
    EXPECT_EQ(HeldFilesWithoutName(), heldBefore);
  }
}

// A delete reports and leaves, the name gone as it returns: a large file, one with a second name
// (whose bytes stay under it), a small one, a missing one (gone: true) and
// a folder that is not empty (not deleted: false); the files it held are
// let go of in the end.
TEST(Files, ADeleteTakesTheNameAtOnceAndLetsTheFileGoInTheEnd) {
  const struct Case {
    const char* name;
    std::size_t size;  // of the file; 0: none
    bool linked, folder, deleted;
  } cases[] = {
      {"a large file", 3 << 20, false, false, true},
      {"a large file with a second name", 3 << 20, true, false, true},
      {"a small file", 100, false, false, true},
      {"a missing file", 0, false, false, true},
      {"a folder holding a file", 0, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      TempFolder tmp;
      const std::string path = tmp.file("Drawing.drw"), other = tmp.file("Second.drw");
      const std::string bytes(c.size, 'u');
      if (c.size > 0) testsupport::WriteTextFile(path, bytes);
      if (c.linked) ASSERT_TRUE(LinkFile(path, other));
      if (c.folder) {
        ASSERT_TRUE(MakeFolder(path));
        testsupport::WriteTextFile(JoinPath(path, "inside.drw"), "kept");
      }
      const int heldBefore = HeldFilesWithoutName();
      EXPECT_EQ(DeleteFile(path), c.deleted);
      EXPECT_FALSE(FileExists(path));
      EXPECT_EQ(FolderExists(path), c.folder);
      if (c.folder) EXPECT_EQ(BytesOf(JoinPath(path, "inside.drw")), "kept");
      if (c.linked) EXPECT_EQ(BytesOf(other), bytes);
      WaitForReplacedFilesFreed();
      EXPECT_EQ(HeldFilesWithoutName(), heldBefore);
    }
  }
}

namespace {

// The names in a folder as they stand on disk, set-aside files included.
std::vector<std::string> NamesOnDisk(const TempFolder& tmp) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(tmp.path())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

int SetAsideCount(const TempFolder& tmp) {
  int n = 0;
  for (const std::string& name : NamesOnDisk(tmp)) n += IsSetAsideName(name) ? 1 : 0;
  return n;
}

}  // namespace

// A file removed or replaced is set aside at once, under a name no listing
// shows, and removed later: a file written under the name it left while
// its removal waits is never touched by it. A file with a second name
// loses one name at once, as in a plain removal, also when it is a file of
// the program's own exchanged with its new file (one replaced with its
// sync is renamed over, on the calling thread alone). Each call counts as the one
// write it always was (a replacement as its write, its sync when it has
// one and its rename), and when the first fails nothing is set aside.
TEST(Files, AFileSetAsideForRemovalNeverTakesTheFileMadeUnderItsNameAfter) {
  enum class Call { Delete, RenameOver, Replace, ReplaceOwn, ReplaceOwnKept };
  const struct Case {
    const char* name;
    Call call;
    std::size_t size;
    bool linked;
    int setAside;  // files set aside by the call
  } cases[] = {
      {"a large file deleted", Call::Delete, 3 << 20, false, 1},
      {"a large file renamed over", Call::RenameOver, 3 << 20, false, 1},
      {"a large file's content replaced", Call::Replace, 3 << 20, false, 1},
      {"a small file deleted", Call::Delete, 100, false, 1},
      {"a small file renamed over", Call::RenameOver, 100, false, 1},
      {"a large file with a second name deleted", Call::Delete, 3 << 20, true, 0},
      {"a large file with a second name renamed over", Call::RenameOver, 3 << 20, true, 0},
      {"a small file of the program's own replaced", Call::ReplaceOwn, 100, false, 1},
      {"a large file of the program's own with a second name replaced", Call::ReplaceOwn, 3 << 20, true, 0},
      {"a file of the program's own replaced with its sync", Call::ReplaceOwnKept, 100, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    const std::string path = tmp.file("Drawing.drw"), from = tmp.file("New.drw"), other = tmp.file("Second.drw");
    const std::string old(c.size, 'o');
    const auto make = [&] {
      testsupport::WriteTextFile(path, old);
      if (c.linked) ASSERT_TRUE(LinkFile(path, other));
      if (c.call == Call::RenameOver) testsupport::WriteTextFile(from, "the new drawing");
    };
    const auto call = [&] {
      switch (c.call) {
        case Call::Delete: return DeleteFile(path);
        case Call::RenameOver: return RenameFile(from, path);
        case Call::Replace: return ReplaceFile(path, "the new drawing");
        case Call::ReplaceOwn: return ReplaceOwnFile(path, "the new drawing");
        case Call::ReplaceOwnKept: return ReplaceOwnFile(path, "the new drawing", OwnSync::Kept);
      }
      return false;
    };
    // The one write of the call fails: nothing moves.
    make();
    {
      testsupport::FailKthWrite fail(1);
      EXPECT_FALSE(call());
      EXPECT_EQ(fail.Writes(), 1);
    }
    EXPECT_EQ(BytesOf(path), old);
    EXPECT_EQ(SetAsideCount(tmp), 0);
    {
      testsupport::CountWrites count;
      HoldRemovals(true);
      EXPECT_TRUE(call());
      // A write per call, plus the temporary file's content written and synced.
      const bool synced = c.call == Call::Replace || c.call == Call::ReplaceOwnKept;
      EXPECT_EQ(count.Writes(), synced ? 3 : c.call == Call::ReplaceOwn ? 2 : 1);
    }
    EXPECT_EQ(SetAsideCount(tmp), c.setAside);
    const std::vector<std::string> listed = ListFiles(tmp.path().string());
    EXPECT_EQ(std::count_if(listed.begin(), listed.end(), [](const std::string& n) { return IsSetAsideName(n); }), 0);
    const bool deleted = c.call == Call::Delete;
    EXPECT_EQ(FileExists(path), !deleted);
    if (!deleted) EXPECT_EQ(BytesOf(path), "the new drawing");
    EXPECT_FALSE(FileExists(from));
    if (c.linked) EXPECT_EQ(BytesOf(other), old);
    // The names the old file passed through are written again at once.
    testsupport::WriteTextFile(path, "written after");
    testsupport::WriteTextFile(from, "written after too");
    testsupport::WriteTextFile(path + ".~new", "and this");
    HoldRemovals(false);
    WaitForReplacedFilesFreed();
    EXPECT_EQ(BytesOf(path), "written after");
    EXPECT_EQ(BytesOf(from), "written after too");
    EXPECT_EQ(BytesOf(path + ".~new"), "and this");
    EXPECT_EQ(SetAsideCount(tmp), 0);
  }
}

namespace {

// A thread of this process: its id and its nice value.
struct ProcessThread {
  std::string Id;
  int Nice = 0;
};

// This process's removal threads (named "removals" as they start).
std::vector<ProcessThread> RemovalThreads() {
  std::vector<ProcessThread> found;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream stat(e.path() / "stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    if (line.substr(open + 1, close - open - 1) != "removals") continue;
    // The fields after the name in parentheses: the nice value is the 17th.
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    for (int k = 3; k <= 19 && rest >> field; ++k) {}
    found.push_back({e.path().filename().string(), std::atoi(field.c_str())});
  }
  return found;
}

// The removal threads once one has started (within 10 seconds).
std::vector<ProcessThread> RemovalThreadsStarted() {
  std::vector<ProcessThread> found = RemovalThreads();
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
       found.empty() && std::chrono::steady_clock::now() < end; found = RemovalThreads())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return found;
}

}  // namespace

// A fork is made with no removal thread running: the one that ran has
// ended (a thread stopped anywhere in its work could leave the child a
// lock held for good). The parent's removals go on after the fork; the
// child removes its own files and leaves the parent's.
TEST(Files, AForkIsMadeWithNoRemovalThreadRunning) {
  TempFolder tmp;
  WaitForReplacedFilesFreed();
  HoldRemovals(true);
  const std::string parents = tmp.file("Parent.drw"), childs = tmp.file("Child.drw");
  testsupport::WriteTextFile(parents, "the parent's");
  ASSERT_TRUE(DeleteFile(parents));
  // The thread names itself as it starts.
  const std::vector<ProcessThread> before = RemovalThreadsStarted();
  ASSERT_FALSE(before.empty());
  const int reported = testsupport::RunAndKill(1, 0, [&](int i) {
    if (i > 1) ::pause();
    HoldRemovals(false);
    testsupport::WriteTextFile(childs, "the child's");
    if (!DeleteFile(childs)) _exit(3);
    WaitForReplacedFilesFreed();
    if (SetAsideCount(tmp) != 1 || FileExists(childs)) _exit(4);
  });
  EXPECT_EQ(reported, 1);
  const std::vector<ProcessThread> after = RemovalThreads();
  for (const ProcessThread& t : before)
    EXPECT_TRUE(std::none_of(after.begin(), after.end(), [&](const ProcessThread& a) { return a.Id == t.Id; }))
        << "thread " << t.Id;
  EXPECT_EQ(SetAsideCount(tmp), 1);
  HoldRemovals(false);
  WaitForReplacedFilesFreed();
  EXPECT_EQ(SetAsideCount(tmp), 0);
  EXPECT_FALSE(FileExists(parents));
}

// A rename of one name of a file over another name of the same file (a
// hard link) leaves what every rename leaves: the source's name gone, the
// target's naming the file.
TEST(Files, ARenameOverAnotherNameOfTheSameFileLeavesOnlyTheTarget) {
  TempFolder tmp;
  const std::string first = tmp.file("Second.drw"), second = tmp.file("DrawMain.drw");
  testsupport::WriteTextFile(second, "the drawing");
  ASSERT_TRUE(LinkFile(second, first));
  EXPECT_TRUE(RenameFile(first, second));
  EXPECT_FALSE(FileExists(first));
  EXPECT_EQ(BytesOf(second), "the drawing");
  EXPECT_EQ(testsupport::LinkCountOf(ResolvePath(second)), 1);
}

// A copy over a file that has another name replaces the name: the other
// name keeps its file and bytes. A copy over a file with one name writes
// it as before.
TEST(Files, ACopyOverAFileWithAnotherNameLeavesThatNameItsBytes) {
  TempFolder tmp;
  const std::string drawing = tmp.file("Large.drw"), work = tmp.file("DrawMain.drw"), part = tmp.file("Part.drw");
  testsupport::WriteTextFile(drawing, "the user's drawing");
  testsupport::WriteTextFile(part, "a part");
  ASSERT_TRUE(LinkFile(drawing, work));
  const FileIdentity before = IdentityOfPath(ResolvePath(drawing));
  ASSERT_TRUE(CopyFileTo(part, work));
  EXPECT_EQ(BytesOf(work), "a part");
  EXPECT_EQ(BytesOf(drawing), "the user's drawing");
  EXPECT_TRUE(IdentityOfPath(ResolvePath(drawing)) == before);
  EXPECT_EQ(testsupport::LinkCountOf(ResolvePath(drawing)), 1);
  EXPECT_EQ(testsupport::LinkCountOf(ResolvePath(work)), 1);
  const FileIdentity alone = IdentityOfPath(ResolvePath(work));
  testsupport::WriteTextFile(part, "another part");
  ASSERT_TRUE(CopyFileTo(part, work));
  EXPECT_EQ(BytesOf(work), "another part");
  EXPECT_EQ(IdentityOfPath(ResolvePath(work)).Inode, alone.Inode);
}

// Commands wait for the removal thread (a load over a file with another
// name, a replacement read back, the program's end): it runs at the
// priority of the thread that handed it the file, never below, so that
// on a machine kept busy by other programs the wait is the removal's
// own, not theirs.
TEST(Files, TheRemovalThreadRunsAtThePriorityOfTheProgram) {
  TempFolder tmp;
  WaitForReplacedFilesFreed();
  HoldRemovals(true);
  const std::string path = tmp.file("Gone.drw");
  testsupport::WriteTextFile(path, "a drawing");
  ASSERT_TRUE(DeleteFile(path));
  errno = 0;
  const int own = ::getpriority(PRIO_PROCESS, 0);  // this thread's
  ASSERT_EQ(errno, 0);
  const std::vector<ProcessThread> removals = RemovalThreadsStarted();
  EXPECT_FALSE(removals.empty());
  for (const ProcessThread& t : removals) EXPECT_EQ(t.Nice, own) << "thread " << t.Id;
  HoldRemovals(false);
  WaitForReplacedFilesFreed();
  EXPECT_EQ(SetAsideCount(tmp), 0);
}
