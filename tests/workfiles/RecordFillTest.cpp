// A store opened with most of its records left to be decoded on a thread
// of its own, from the file whose writers are held off meanwhile.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "WorkSession.h"
#include "core/EntityRecord.h"
#include "platform/DirectFile.h"
#include "workfiles/RecordRoom.h"
#include "workfiles/RecordStore.h"

using workfiles::RecordStore;

namespace {

constexpr int kLength = core::kEntityRecordSize;

// What another program meets when it opens `path` for writing: 0 when the
// open was held off, 1 when it went through. Without `wait` it is refused
// at once where it would wait; with it, it waits (10 s at most).
int OtherProgramOpensForWriting(const std::string& path, bool wait) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(10);
    const int fd = ::open(path.c_str(), O_WRONLY | (wait ? 0 : O_NONBLOCK));
    if (fd >= 0) ::_exit(1);
    ::_exit(errno == EWOULDBLOCK ? 0 : 2);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

struct HeldDrawing {
  std::vector<std::uint8_t> bytes;
  std::size_t count = 0;
};

// A drawing of `count` records (a header, then punches told apart by
// their places) written at `path`.
HeldDrawing WriteDrawing(const std::string& path, std::size_t count) {
  HeldDrawing d;
  d.count = count;
  d.bytes.assign(count * kLength, 0);
  core::EntityRecord header;
  header.Type = core::TypeHeader;
  header.RecordCount = static_cast<std::int32_t>(count);
  core::WriteEntity(header, d.bytes.data());
  for (std::size_t i = 1; i < count; ++i)
    core::WriteEntity(worktest::Punch(static_cast<float>(i)), d.bytes.data() + i * kLength);
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(d.bytes.data()), static_cast<std::streamsize>(d.bytes.size()));
  return d;
}

// `store` opened on the drawing with only the records `decodedAtOpen`
// (indexes) decoded in its room, the rest left to its fill from the file
// held: true when the fill was handed over.
bool OpenLeavingTheFill(RecordStore& store, const std::string& path, const HeldDrawing& d,
                        const std::vector<std::size_t>& decodedAtOpen) {
  workfiles::RecordRoom room;
  room.extend(d.count);
  std::vector<core::RecordBox> boxes(d.count);
  std::vector<std::uint8_t> marks(d.count, 0), decoded(d.count, 0);
  for (std::size_t i = 0; i < d.count; ++i) core::ReadRecordBox(d.bytes.data() + i * kLength, boxes[i]);
  for (const std::size_t i : decodedAtOpen) {
    core::ReadEntity(d.bytes.data() + i * kLength, room[i]);
    decoded[i] = 1;
  }
  platform::DirectFile held;
  if (!held.OpenForReading(path) || !held.HoldOffWriters()) return false;
  return store.OpenDecoded(path, room, d.count, boxes, marks, nullptr, nullptr, nullptr, &held, &decoded) &&
         store.RecordsFilling();
}

core::EntityRecord RecordOf(const HeldDrawing& d, std::size_t n) {
  core::EntityRecord r;
  core::ReadEntity(d.bytes.data() + (n - 1) * kLength, r);
  return r;
}

// The records decoded at the open are read at once, the others' bytes are
// at hand while the fill waits, and another program's writes wait; the
// first read of a record left to the fill waits for it, and every record
// then is the file's, the writers let in.
TEST(RecordFill, RecordsLeftToTheFillAreReadOnceItIsDoneAndWritersWaitForIt) {
  testsupport::TempFolder dir;
  const std::string path = dir.file("Work.drw");
  const HeldDrawing d = WriteDrawing(path, 5000);
  platform::ClearWriterKnock();
  RecordStore store;
  ASSERT_TRUE(OpenLeavingTheFill(store, path, d, {0, 4999, 1234}));
  EXPECT_TRUE(store.Record(5000) == RecordOf(d, 5000));
  EXPECT_TRUE(store.Record(1235) == RecordOf(d, 1235));
  EXPECT_TRUE(store.RecordsFilling()) << "a record decoded at the open waited for the fill";
  ASSERT_TRUE(store.WriteRecord(1, RecordOf(d, 1)));
  EXPECT_TRUE(store.RecordsFilling()) << "a write of the bytes the file holds waited for the fill";
  std::vector<std::uint8_t> bytes(10 * kLength);
  ASSERT_TRUE(store.ReadFillingBytes(2, 10, bytes.data()));
  EXPECT_EQ(0, std::memcmp(bytes.data(), d.bytes.data() + kLength, bytes.size()));
  EXPECT_EQ(store.Boxes().size(), d.count);
  // Not asked to begin: here the other program's knock begins the fill, and
  // once it is done the writer goes in (the store untouched meanwhile).
  EXPECT_EQ(OtherProgramOpensForWriting(path, /*wait=*/true), 1);
  EXPECT_TRUE(store.Record(2) == RecordOf(d, 2));
  EXPECT_FALSE(store.RecordsFilling());
  EXPECT_FALSE(store.ReadFillingBytes(2, 1, bytes.data()));
  for (std::size_t n = 1; n <= d.count; ++n) ASSERT_TRUE(store.Record(static_cast<long>(n)) == RecordOf(d, n)) << n;
  EXPECT_NE(store.DecodedRun(), nullptr);
}

// Begun by StartFill, or waited for by a write: a write after the fill
// goes through (the store's handle, for reading alone while writers were
// held off, opened again for writing) and stands in the file.
TEST(RecordFill, AWriteAfterTheFillReachesTheFile) {
  testsupport::TempFolder dir;
  const std::string path = dir.file("Work.drw");
  for (const bool started : {true, false}) {
    SCOPED_TRACE(started ? "fill begun" : "fill waited for by the write");
    const HeldDrawing d = WriteDrawing(path, 3000);
    RecordStore store;
    ASSERT_TRUE(OpenLeavingTheFill(store, path, d, {0}));
    EXPECT_EQ(OtherProgramOpensForWriting(path, /*wait=*/false), 0);
    if (started) store.StartFill();
    const core::EntityRecord punch = worktest::Punch(-5);
    ASSERT_TRUE(store.WriteRecord(7, punch));
    EXPECT_FALSE(store.RecordsFilling());
    EXPECT_EQ(store.FailedWrites(), 0u);
    EXPECT_TRUE(store.Record(7) == punch);
    EXPECT_TRUE(store.Record(8) == RecordOf(d, 8));
    const std::string onDisk = testsupport::ReadWholeFile(path);
    ASSERT_EQ(onDisk.size(), d.bytes.size());
    EXPECT_EQ(0, std::memcmp(onDisk.data() + 6 * kLength, core::EntityToBytes(punch).data(), kLength));
    EXPECT_EQ(OtherProgramOpensForWriting(path, /*wait=*/false), 1);
    store.Close();
  }
}

}  // namespace
