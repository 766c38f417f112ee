#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/DirectFile.h"

namespace {

// What another program meets when it opens `path` for writing without
// waiting: 0 when the open was held off, 1 when it went through, 2 when it
// failed otherwise (told by its exit code).
int OtherProgramOpensForWriting(const std::string& path) {
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::_exit(1);
    ::_exit(errno == EWOULDBLOCK ? 0 : 2);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

bool KnockHeard() {
  pollfd p{platform::WriterKnockHandle(), POLLIN, 0};
  return ::poll(&p, 1, 2000) == 1;
}

// Writers held off: another program's open for writing waits (here, asked
// not to wait, it is refused) and the holder is told; once they are let in
// it goes through. A file that a writer holds open cannot be held.
TEST(WriterLease, AnotherWriterIsHeldOffAndToldOfUntilLetIn) {
  testsupport::TempFolder dir;
  const std::string path = dir.file("held.drw");
  {
    platform::DirectFile w;
    ASSERT_TRUE(w.Open(path));
    const std::vector<std::uint8_t> bytes(4096, 7);
    ASSERT_TRUE(w.WriteAt(0, bytes.data(), bytes.size()));
    platform::DirectFile r;
    ASSERT_TRUE(r.OpenForReading(path));
    EXPECT_FALSE(r.HoldOffWriters()) << "held while a writer has the file open";
    platform::DirectFile both;
    ASSERT_TRUE(both.Open(path));
    EXPECT_FALSE(both.HoldOffWriters()) << "held on a file opened for writing";
  }
  platform::DirectFile held;
  ASSERT_TRUE(held.OpenForReading(path));
  platform::ClearWriterKnock();
  ASSERT_TRUE(held.HoldOffWriters());
  EXPECT_EQ(OtherProgramOpensForWriting(path), 0) << "the writer was not held off";
  EXPECT_TRUE(KnockHeard()) << "the holder was not told";
  std::vector<std::uint8_t> read(4096);
  EXPECT_EQ(held.ReadAt(0, read.data(), read.size()), 4096) << "the holder's reads go on";
  held.LetWritersIn();
  platform::ClearWriterKnock();
  EXPECT_EQ(OtherProgramOpensForWriting(path), 1);
  // A file handed on keeps its lease with it; its close lets writers in.
  platform::DirectFile again;
  ASSERT_TRUE(again.OpenForReading(path));
  ASSERT_TRUE(again.HoldOffWriters());
  platform::DirectFile taker;
  taker.Swap(again);
  EXPECT_FALSE(again.IsOpen());
  EXPECT_EQ(OtherProgramOpensForWriting(path), 0);
  taker.Close();
  EXPECT_EQ(OtherProgramOpensForWriting(path), 1);
}

}  // namespace
