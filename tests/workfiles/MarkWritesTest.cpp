// The mark flags a marking writes through MarkWrites: the flags of records
// that follow one another go to the file together, a run in one write, and
// a write that fails anywhere puts back exactly the flags the records had.

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "FailKthWrite.h"
#include "MarkFlags.h"
#include "TestSupport.h"
#include "WorkSession.h"
#include "core/EntityRecord.h"
#include "platform/Files.h"
#include "workfiles/MarkWrites.h"
#include "workfiles/RecordStore.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace {

using core::EntityRecord;

constexpr std::int32_t kRun = static_cast<std::int32_t>(MarkWrites::kRunRecords);
constexpr long kPiece = static_cast<long>(workfiles::RecordStore::kMarkFlagPieceRecords);
constexpr long kGap = MarkWrites::kGapRecords;

class MarkWritesTest : public ::testing::Test {
 protected:
  // `entities` punches after the header; entity k holds the flag flag(k).
  template <class Flag>
  void Drawing(std::int32_t entities, Flag flag) {
    std::vector<EntityRecord> records;
    for (std::int32_t k = 0; k < entities; ++k) {
      EntityRecord r = worktest::Punch(static_cast<float>(k));
      r.Points[1] = {static_cast<float>(k % 97), static_cast<float>(k / 97)};
      r.MarkFlag = flag(k);
      records.push_back(r);
    }
    ASSERT_TRUE(WorkFiles.Main.WriteRecords(2, records));
    MainSession.RecordCount = MainSession.StoredRecordCount = entities + 1;
    MainSession.MarkedCount = static_cast<std::int32_t>(
        std::count_if(records.begin(), records.end(), [](const EntityRecord& r) { return r.MarkFlag != 0; }));
  }
  // The flags the file holds, read by a store of its own.
  std::vector<std::int16_t> FileFlags() { return testsupport::FileMarkFlags(session.WorkPath()); }
  // The flags the work file's store holds.
  std::vector<std::int16_t> HeldFlags() { return testsupport::HeldMarkFlags(WorkFiles.Main); }
  // Each record `picked` keeps flips its mark (marked to 0, unmarked to -1),
  // in ascending order; the marked count follows. Finish's answer.
  template <class Pick>
  bool Invert(Pick picked) {
    MarkWrites marks(MainSession);
    for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
      EntityRecord r = workfiles::ReadRecord(WorkFiles.Main, n);
      if (!picked(n)) continue;
      MainSession.MarkedCount += r.MarkFlag != 0 ? -1 : 1;
      r.MarkFlag = r.MarkFlag != 0 ? 0 : -1;
      if (!marks.Write(n, r)) break;
    }
    return marks.Finish();
  }

  // The records after `from` (a record number) made not held decoded: the
  // store reads its file again, and the records before `from` are read.
  void HeldDecodedBefore(std::int32_t from) {
    ASSERT_TRUE(WorkFiles.Main.Reload());
    for (std::int32_t n = 1; n < from && n <= MainSession.RecordCount; ++n) (void)WorkFiles.Main.Record(n);
  }
  // Every record's flag flipped through MarkWrites, the flag it had given
  // by the caller (so that no record is read for it), the marked count
  // following; with `meanwhile` run by Finish. On a thread of its own whose
  // writes the armed count leaves out unless `counted`, so that what is
  // counted is written by other threads. Finish's answer.
  bool FlipAllElsewhere(const std::vector<std::int16_t>& had, const std::function<void()>& meanwhile,
                        bool counted = false) {
    bool finished = false;
    std::thread([&] {
      if (!counted) platform::KeepThreadWritesUncounted();
      MarkWrites marks(MainSession);
      for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
        const std::int16_t flag = had[static_cast<std::size_t>(n - 2)];
        MainSession.MarkedCount += flag != 0 ? -1 : 1;
        if (!marks.Write(n, static_cast<std::int16_t>(flag != 0 ? 0 : -1), flag)) break;
      }
      finished = marks.Finish(meanwhile);
    }).join();
    return finished;
  }

  // Fails the writes of `mark` one at a time, the first, then the second,
  // and so on, `prepare` run before each, until a mark has no write left to
  // fail: that one finishes, after more than one write. Each mark whose
  // write failed does not finish and leaves the file's bytes `before`, the
  // flags `flags` in the file and in the store, the marked count `marked`
  // and "Disk Error !" said once; no more than `most` writes are tried.
  void FailEachWriteInTurn(const std::string& failing, long most, const std::function<void()>& prepare,
                           const std::function<bool()>& mark, const std::string& before,
                           const std::vector<std::int16_t>& flags, std::int32_t marked) {
    for (long k = 1;; ++k) {
      SCOPED_TRACE("write " + std::to_string(k) + failing);
      prepare();
      session.warnings.clear();
      bool reached = false;
      bool finished = true;
      {
        testsupport::FailKthWrite fail(k);
        finished = mark();
        reached = fail.Reached();
      }
      if (!reached) {
        EXPECT_TRUE(finished);
        EXPECT_GT(k, 1);
        break;
      }
      EXPECT_FALSE(finished);
      EXPECT_TRUE(testsupport::ReadWholeFile(session.WorkPath()) == before);
      EXPECT_EQ(FileFlags(), flags);
      EXPECT_EQ(HeldFlags(), flags);
      EXPECT_EQ(MainSession.MarkedCount, marked);
      EXPECT_EQ(session.warnings, std::vector<std::string>{"Disk Error !"});
      ASSERT_LE(k, most) << "the marking never stops writing";
    }
  }

  worktest::WorkSession session;
};

// The runs of records that follow one another, or nearly (no more than the
// gap records left alone between), each cut into runs of the run length,
// and each run written a piece at a time: the writes a marking makes. The
// file is the one it was with the new flags in it, and nothing else
// changed.
TEST_F(MarkWritesTest, FlagsOfRecordsThatFollowOneAnotherGoInOneWriteARun) {
  const struct {
    const char* why;
    std::int32_t entities;
    bool (*picked)(std::int32_t n);
    long writes;
  } rows[] = {
      {"every record, in runs of the run length, a piece at a time", 2 * kRun + 300, [](std::int32_t) { return true; },
       2 * (kRun / kPiece) + 1},
      {"one block in the middle", 3000, [](std::int32_t n) { return n >= 1000 && n < 1400; }, 1},
      {"two blocks apart", 3000, [](std::int32_t n) { return (n >= 10 && n < 600) || (n >= 900 && n < 1200); }, 2},
      {"every other record, one write over them all", 40, [](std::int32_t n) { return n % 2 == 0; }, 1},
      {"records the gap apart, one write", 400, [](std::int32_t n) { return n % (kGap + 1) == 0; }, 1},
      {"records further apart, one write each", 400, [](std::int32_t n) { return n % (kGap + 2) == 0; },
       400 / (kGap + 2)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    MainSession.RecordCount = 1;
    ASSERT_TRUE(WorkFiles.Main.Truncate(1));
    Drawing(row.entities, [](std::int32_t k) { return static_cast<std::int16_t>(k % 5 == 0 ? -1 : 0); });
    std::string bytes = testsupport::ReadWholeFile(session.WorkPath());
    std::vector<std::int16_t> expected = FileFlags();
    std::int32_t marked = 0;
    for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
      std::int16_t& flag = expected[static_cast<std::size_t>(n - 2)];
      if (row.picked(n)) flag = flag != 0 ? 0 : -1;
      marked += flag != 0;
      const std::size_t at = static_cast<std::size_t>(n - 1) * core::kEntityRecordSize + 100;
      bytes[at] = static_cast<char>(flag & 0xff);
      bytes[at + 1] = static_cast<char>((flag >> 8) & 0xff);
    }
    long writes = 0;
    {
      testsupport::CountWrites counted;
      ASSERT_TRUE(Invert(row.picked));
      writes = counted.Writes();
    }
    EXPECT_EQ(writes, row.writes);
    EXPECT_EQ(FileFlags(), expected);
    EXPECT_TRUE(testsupport::ReadWholeFile(session.WorkPath()) == bytes);
    EXPECT_EQ(HeldFlags(), expected);
    EXPECT_EQ(MainSession.MarkedCount, marked);
    EXPECT_EQ(WorkFiles.Main.HasMarks(), marked > 0);
    EXPECT_TRUE(session.warnings.empty());
  }
}

// Flags of every kind a record may hold (marked, unmarked, and other
// values a drawing may carry) flipped over three runs, each written a
// piece at a time; whichever write
// fails, the file and the store hold every record's flag exactly as it was,
// the rest of each record too, the marked count is as it was and
// "Disk Error !" is said once.
TEST_F(MarkWritesTest, AWriteThatFailsPutsBackExactlyTheFlagsTheRecordsHad) {
  Drawing(2 * kRun + 500, [](std::int32_t k) { return static_cast<std::int16_t>(k % 7 == 0 ? -1 : k % 11 == 0 ? 1 : 0); });
  const std::string before = testsupport::ReadWholeFile(session.WorkPath());
  const std::vector<std::int16_t> flags = FileFlags();
  const std::int32_t marked = MainSession.MarkedCount;
  const auto all = [](std::int32_t) { return true; };
  FailEachWriteInTurn(" fails", 2 * (kRun / kPiece) + 2, [] {}, [&] { return Invert(all); }, before, flags, marked);
}

// A marking of a whole run of records or more, every record held decoded,
// has its flags handed aside, written on the store's thread (and by the
// caller once it waits for them) while the caller goes on: what Finish
// runs meanwhile sees every record held with its new flag, and the file
// ends with exactly the flags held, the rest of each record as it was. A
// smaller marking, or one of records not held decoded, writes on the
// caller's thread.
TEST_F(MarkWritesTest, ALargeMarkingIsWrittenOnAThreadOfItsOwnAndTheFileEndsWithTheFlagsHeld) {
  const struct {
    const char* why;
    std::int32_t entities;
    std::int32_t decodedBefore;  // the records from this one on not held decoded
    bool elsewhere;              // handed aside
  } rows[] = {
      {"three runs, every record held decoded", 2 * kRun + 500, 1 << 30, true},
      {"fewer records than are written aside", static_cast<std::int32_t>(workfiles::RecordStore::kMarkFlagsAsideRecords) - 1,
       1 << 30, false},
      {"no record held decoded", 2 * kRun + 500, 1, false},
      {"the last two runs not held decoded: the first run aside", 3 * kRun, kRun + 2, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    MainSession.RecordCount = 1;
    ASSERT_TRUE(WorkFiles.Main.Truncate(1));
    Drawing(row.entities, [](std::int32_t k) { return static_cast<std::int16_t>(k % 7 == 0 ? -1 : k % 11 == 0 ? 1 : 0); });
    HeldDecodedBefore(row.decodedBefore);
    const std::vector<std::int16_t> had = FileFlags();
    std::string bytes = testsupport::ReadWholeFile(session.WorkPath());
    std::vector<std::int16_t> expected = had;
    std::int32_t marked = 0;
    for (std::size_t k = 0; k < expected.size(); ++k) {
      std::int16_t& flag = expected[k];
      flag = flag != 0 ? 0 : -1;
      marked += flag != 0;
      const std::size_t at = (k + 1) * core::kEntityRecordSize + 100;
      bytes[at] = static_cast<char>(flag & 0xff);
      bytes[at + 1] = static_cast<char>((flag >> 8) & 0xff);
    }
    bool ran = false;
    const unsigned long asideBefore = WorkFiles.Main.FlagRunsAside();
    ASSERT_TRUE(FlipAllElsewhere(had, [&] {
      ran = true;
      // Only the records held decoded are looked at: reading the others
      // would decode them from the file as it stands.
      for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n)
        if (WorkFiles.Main.IsDecoded(n))
          ASSERT_EQ(WorkFiles.Main.Record(n).MarkFlag, expected[static_cast<std::size_t>(n - 2)]) << n;
    }));
    EXPECT_TRUE(ran);
    EXPECT_EQ(WorkFiles.Main.FlagRunsAside() > asideBefore, row.elsewhere);
    EXPECT_TRUE(testsupport::ReadWholeFile(session.WorkPath()) == bytes);
    EXPECT_EQ(FileFlags(), expected);
    EXPECT_EQ(HeldFlags(), expected);
    EXPECT_EQ(MainSession.MarkedCount, marked);
    EXPECT_TRUE(session.warnings.empty());
  }
}

// Where the process may use two CPUs, the thread that writes a large
// marking's flags goes to the CPU the walk handing it the runs is not on:
// started beside the walk, it would share that CPU with it while the other
// stands idle. Every CPU stays the walk's to use.
TEST_F(MarkWritesTest, TheFlagWriterRunsOnACpuOtherThanTheWalks) {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof mask, &mask), 0);
  std::vector<int> two;
  for (int c = 0; c < CPU_SETSIZE && two.size() < 2; ++c)
    if (CPU_ISSET(c, &mask)) two.push_back(c);
  if (two.size() < 2) GTEST_SKIP() << "needs 2 CPUs";
  Drawing(2 * kRun + 500, [](std::int32_t) { return static_cast<std::int16_t>(0); });
  for (const int walk : {two[0], two[1]}) {
    SCOPED_TRACE("the walk on CPU " + std::to_string(walk));
    const std::vector<std::int16_t> had = FileFlags();
    int walkCpu = -1;
    std::thread([&] {
      // The walk's thread on `walk` now, free to use both CPUs.
      cpu_set_t one, both;
      CPU_ZERO(&one);
      CPU_SET(walk, &one);
      CPU_ZERO(&both);
      CPU_SET(two[0], &both);
      CPU_SET(two[1], &both);
      ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof one, &one), 0);
      ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof both, &both), 0);
      walkCpu = sched_getcpu();
      MarkWrites marks(MainSession);
      for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
        const std::int16_t flag = had[static_cast<std::size_t>(n - 2)];
        MainSession.MarkedCount += flag != 0 ? -1 : 1;
        ASSERT_TRUE(marks.Write(n, static_cast<std::int16_t>(flag != 0 ? 0 : -1), flag));
      }
      ASSERT_TRUE(marks.Finish());
      cpu_set_t after;
      CPU_ZERO(&after);
      ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof after, &after), 0);
      EXPECT_EQ(CPU_COUNT(&after), 2);
    }).join();
    ASSERT_EQ(walkCpu, walk);
    EXPECT_NE(WorkFiles.Main.FlagWriterCpu(), -1);
    EXPECT_NE(WorkFiles.Main.FlagWriterCpu(), walk);
  }
}

// Whichever write of a marking written aside fails (every record held
// decoded, or only the first run's), made by the store's thread or by the
// caller writing the runs left while it waits for them, the file and the
// store hold every record's flag exactly as it was, the rest of each
// record too, the marked count is as it was and "Disk Error !" is said
// once.
TEST_F(MarkWritesTest, AFailedWriteOfAMarkingWrittenAsidePutsBackEveryFlag) {
  const struct {
    const char* why;
    std::int32_t decodedBefore;
  } rows[] = {
      {"every record held decoded", 1 << 30},
      {"the last two runs not held decoded", kRun + 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    MainSession.RecordCount = 1;
    ASSERT_TRUE(WorkFiles.Main.Truncate(1));
    Drawing(3 * kRun, [](std::int32_t k) { return static_cast<std::int16_t>(k % 7 == 0 ? -1 : k % 11 == 0 ? 1 : 0); });
    const std::string before = testsupport::ReadWholeFile(session.WorkPath());
    const std::vector<std::int16_t> flags = FileFlags();
    const std::int32_t marked = MainSession.MarkedCount;
    ASSERT_NO_FATAL_FAILURE(FailEachWriteInTurn(
        " fails", 3 * (kRun / kPiece) + 1, [&] { HeldDecodedBefore(row.decodedBefore); },
        [&] { return FlipAllElsewhere(flags, nullptr, /*counted=*/true); }, before, flags, marked));
  }
}

// The flags go into the bytes the file holds around them, read from the
// file: where those cannot be read whole (the work file cut short behind
// the store, after its records were read), nothing is written past what
// the file holds, the pieces written before go back, the file is left as
// it was cut, the store holds what it holds, the marked count is as it was
// and "Disk Error !" is said once; on the marking's own thread and aside.
TEST_F(MarkWritesTest, BytesAroundTheFlagsThatCannotBeReadWriteNothing) {
  const struct {
    const char* why;
    std::int32_t entities;
    std::int32_t cutAt;  // the records the file keeps
  } rows[] = {
      {"a marking written on its own thread", 3 * static_cast<std::int32_t>(kPiece), 2 * static_cast<std::int32_t>(kPiece) + 10},
      {"a marking written aside", 3 * kRun, kRun + 500},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    MainSession.RecordCount = 1;
    ASSERT_TRUE(WorkFiles.Main.Truncate(1));
    Drawing(row.entities, [](std::int32_t k) { return static_cast<std::int16_t>(k % 7 == 0 ? -1 : k % 11 == 0 ? 1 : 0); });
    HeldDecodedBefore(1 << 30);
    const std::vector<std::int16_t> had = FileFlags();
    const std::int32_t marked = MainSession.MarkedCount;
    std::filesystem::resize_file(session.WorkPath(), static_cast<std::uintmax_t>(row.cutAt) * core::kEntityRecordSize);
    const std::string cut = testsupport::ReadWholeFile(session.WorkPath());
    session.warnings.clear();
    EXPECT_FALSE(FlipAllElsewhere(had, nullptr));
    EXPECT_TRUE(testsupport::ReadWholeFile(session.WorkPath()) == cut);
    const std::vector<std::int16_t> left = FileFlags();
    EXPECT_EQ(left, std::vector<std::int16_t>(had.begin(), had.begin() + (row.cutAt - 1)));
    EXPECT_EQ(HeldFlags(), left);
    EXPECT_EQ(MainSession.MarkedCount, marked);
    EXPECT_EQ(session.warnings, std::vector<std::string>{"Disk Error !"});
  }
}

// A marking left without its Finish (a way out of the command that misses
// it) still writes the flags it took when it ends, and Finish told twice
// says nothing more.
TEST_F(MarkWritesTest, AMarkingEndedWithoutFinishWritesItsFlagsAndFinishIsToldOnce) {
  Drawing(30, [](std::int32_t) { return static_cast<std::int16_t>(0); });
  {
    MarkWrites marks(MainSession);
    for (std::int32_t n = 5; n <= 9; ++n) ASSERT_TRUE(marks.Write(n, static_cast<std::int16_t>(-1)));
  }
  std::vector<std::int16_t> expected(30, 0);
  for (std::size_t i = 3; i <= 7; ++i) expected[i] = -1;
  EXPECT_EQ(FileFlags(), expected);
  EXPECT_EQ(HeldFlags(), expected);
  {
    testsupport::FailKthWrite fail(1);
    MarkWrites marks(MainSession);
    ASSERT_TRUE(marks.Write(12, static_cast<std::int16_t>(-1)));
    EXPECT_FALSE(marks.Finish());
    EXPECT_FALSE(marks.Finish());
  }
  EXPECT_EQ(FileFlags(), expected);
  EXPECT_EQ(session.warnings, std::vector<std::string>{"Disk Error !"});
}

}  // namespace
