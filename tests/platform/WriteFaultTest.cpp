#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "FailKthWrite.h"
#include "TestSupport.h"
#include "platform/CanvasSurface.h"
#include "platform/DirectFile.h"
#include "platform/Files.h"

using namespace platform;
using testsupport::CountWrites;
using testsupport::FailKthWrite;
using testsupport::TempFolder;

namespace {

// Every file and folder under a folder with its bytes ("/" for a folder).
std::map<std::string, std::string> Contents(const std::filesystem::path& folder) {
  std::map<std::string, std::string> out;
  platform::WaitForReplacedFilesFreed();  // the files removed are gone from the folder too
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = std::filesystem::relative(e.path(), folder).string();
    out[name] = e.is_directory() ? "/" : testsupport::ReadWholeFile(e.path());
  }
  return out;
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// One way the files layer writes: what stands before it, the write (true
// when it succeeded), how many writes it makes, and the one file a failed
// write leaves emptied as a full disk does (none: everything as it was).
struct WritePath {
  const char* Name;
  int Writes;
  std::function<void(const TempFolder&)> Before;
  std::function<bool(const TempFolder&)> Write;
  const char* Emptied = nullptr;
};

void TwoFiles(const TempFolder& tmp) {
  testsupport::WriteTextFile(tmp.path() / "a.drw", "AAAAAAAA");
  testsupport::WriteTextFile(tmp.path() / "b.drw", "BBBBBBBB");
}

const std::vector<WritePath>& WritePaths() {
  static const std::vector<WritePath> paths = {
      {"a record put", 1, TwoFiles,
       [](const TempFolder& tmp) {
         RecordFile f;
         return f.OpenOrCreate(tmp.file("a.drw"), 4) && f.Put(3, Bytes("CCCC"));
       }},
      {"a range of records put", 1, TwoFiles,
       [](const TempFolder& tmp) {
         RecordFile f;
         return f.OpenOrCreate(tmp.file("a.drw"), 4) && f.PutRange(2, Bytes("CCCCDDDD"));
       }},
      {"a file of the program's own replaced", 2, TwoFiles,
       [](const TempFolder& tmp) { return ReplaceOwnFile(tmp.file("a.drw"), "CCCC"); }},
      {"a file of the program's own replaced with its sync", 3, TwoFiles,
       [](const TempFolder& tmp) { return ReplaceOwnFile(tmp.file("a.drw"), "CCCC", OwnSync::Kept); }},
      {"a text file written", 1, TwoFiles,
       [](const TempFolder& tmp) {
         TextWriter out;
         if (!out.Open(tmp.file("a.drw"))) return false;
         out.WriteLine("new");
         return out.Close();
       },
       "a.drw"},
      {"a text file flushed", 1, TwoFiles,
       [](const TempFolder& tmp) {
         TextWriter out;
         if (!out.Open(tmp.file("a.drw"), true)) return false;
         out.WriteLine("more");
         out.Flush();
         return out.Close();
       }},
      {"a file replaced", 3, TwoFiles, [](const TempFolder& tmp) { return ReplaceFile(tmp.file("A.DRW"), "new"); }},
      {"lines written", 3, TwoFiles, [](const TempFolder& tmp) { return WriteLines(tmp.file("a.drw"), {"x", "y"}); }},
      {"a file copied", 1, TwoFiles,
       [](const TempFolder& tmp) { return CopyFileTo(tmp.file("a.drw"), tmp.file("b.drw")); }, "b.drw"},
      {"a file renamed", 1, TwoFiles,
       [](const TempFolder& tmp) { return RenameFile(tmp.file("a.drw"), tmp.file("b.drw")); }},
      {"a listed file renamed", 1, TwoFiles,
       [](const TempFolder& tmp) { return RenameListedFile(tmp.path().string(), "a.drw", "c.drw"); }},
      {"a file linked", 1, TwoFiles,
       [](const TempFolder& tmp) { return LinkFile(tmp.file("a.drw"), tmp.file("c.drw")); }},
      {"a file removed", 1, TwoFiles, [](const TempFolder& tmp) { return DeleteFile(tmp.file("a.drw")); }},
      {"a folder made", 1, TwoFiles, [](const TempFolder& tmp) { return MakeFolder(tmp.file("New/Deeper")); }},
      {"a direct write", 1, TwoFiles,
       [](const TempFolder& tmp) {
         DirectFile f;
         return f.Open(tmp.file("a.drw")) && f.WriteAt(2, Bytes("xy").data(), 2);
       }},
      {"a file's bytes synced", 1, TwoFiles, [](const TempFolder& tmp) { return SyncFile(tmp.file("a.drw")); }},
      {"a direct file copied", 1, TwoFiles,
       [](const TempFolder& tmp) {
         DirectFile from, to;
         return from.Open(tmp.file("a.drw")) && to.Open(tmp.file("b.drw")) && to.Resize(0) && from.CopyTo(to, 8);
       },
       "b.drw"},
      {"a picture saved", 1, TwoFiles,
       [](const TempFolder& tmp) { return CanvasSurface(4, 4).SavePicture(tmp.file("b.drw")); }, "b.drw"},
  };
  return paths;
}

}  // namespace

// Each way the files layer writes, renames or removes counts its writes
// while a test has armed the fault, and fails at each of them in turn as on
// a full disk: false, errno ENOSPC, nothing changed (but the file a writer
// had emptied), the write named; unarmed, nothing is counted.
TEST(WriteFault, EveryWriteOfTheFilesLayerFailsInTurnAsOnAFullDisk) {
  for (const WritePath& path : WritePaths()) {
    SCOPED_TRACE(path.Name);
    {
      TempFolder tmp;
      path.Before(tmp);
      CountWrites counted;
      EXPECT_TRUE(path.Write(tmp));
      EXPECT_EQ(counted.Writes(), path.Writes);
      EXPECT_FALSE(counted.Reached());
      EXPECT_EQ(counted.Failed(), "");
    }
    {
      TempFolder tmp;
      path.Before(tmp);
      const long before = WritesCounted();
      EXPECT_TRUE(path.Write(tmp));
      EXPECT_EQ(WritesCounted(), before);
    }
    for (int k = 1; k <= path.Writes; ++k) {
      SCOPED_TRACE("failing write " + std::to_string(k));
      TempFolder tmp;
      path.Before(tmp);
      auto expected = Contents(tmp.path());
      if (path.Emptied != nullptr) expected[path.Emptied] = "";
      FailKthWrite fail(k);
      errno = 0;
      EXPECT_FALSE(path.Write(tmp));
      EXPECT_TRUE(fail.Reached());
      EXPECT_EQ(fail.Writes(), k);  // nothing more is tried after it
      EXPECT_NE(fail.Failed().find(tmp.path().string()), std::string::npos) << fail.Failed();
      EXPECT_EQ(Contents(tmp.path()), expected);
    }
  }
}

// A write beyond the ones armed for, or the k-th one of another thread,
// fails alone: the writes before and after it pass.
TEST(WriteFault, OnlyTheKthWriteFailsFromAnyThread) {
  TempFolder tmp;
  RecordFile f;
  ASSERT_TRUE(f.OpenOrCreate(tmp.file("work.drw"), 1));
  FailKthWrite fail(3);
  std::vector<bool> written;
  for (int n = 1; n <= 5; ++n) {
    bool ok = false;
    std::thread([&] { ok = f.Put(n, {static_cast<std::uint8_t>('0' + n)}); }).join();
    written.push_back(ok);
  }
  EXPECT_EQ(written, (std::vector<bool>{true, true, false, true, true}));
  EXPECT_EQ(fail.Writes(), 5);
  EXPECT_TRUE(fail.Reached());
  f.Close();
  EXPECT_EQ(testsupport::ReadWholeFile(tmp.path() / "work.drw"), std::string("12\0" "45", 5));
  // Removing what is not there and making a folder that stands write nothing.
  CountWrites counted;
  EXPECT_TRUE(DeleteFile(tmp.file("missing.drw")));
  EXPECT_TRUE(MakeFolder(tmp.path().string()));
  EXPECT_EQ(counted.Writes(), 0);
}

// A disk that stays full from the k-th write on: that write and every one
// after it fail, from any thread; those before it pass. Disarmed, writes
// pass again.
TEST(WriteFault, FromTheKthWriteOnEveryWriteFails) {
  TempFolder tmp;
  RecordFile f;
  ASSERT_TRUE(f.OpenOrCreate(tmp.file("work.drw"), 1));
  std::vector<bool> written;
  {
    testsupport::FailFromKthWrite fail(3);
    for (int n = 1; n <= 5; ++n) {
      bool ok = false;
      std::thread([&] { ok = f.Put(n, {static_cast<std::uint8_t>('0' + n)}); }).join();
      written.push_back(ok);
    }
    EXPECT_EQ(fail.Writes(), 5);
    EXPECT_TRUE(fail.Reached());
    EXPECT_NE(fail.Failed().find("work.drw"), std::string::npos) << fail.Failed();
  }
  EXPECT_EQ(written, (std::vector<bool>{true, true, false, false, false}));
  EXPECT_TRUE(f.Put(3, {static_cast<std::uint8_t>('3')}));
  {
    // Armed as the k-th alone again, the writes after it pass.
    FailKthWrite one(1);
    EXPECT_FALSE(f.Put(4, {static_cast<std::uint8_t>('4')}));
    EXPECT_TRUE(f.Put(5, {static_cast<std::uint8_t>('5')}));
  }
  f.Close();
  EXPECT_EQ(testsupport::ReadWholeFile(tmp.path() / "work.drw"), std::string("123\0" "5", 5));
}
