#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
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
  ASSERT_TRUE(f.Open(tmp.file("work.drw"), 8));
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
  ASSERT_TRUE(again.Open(tmp.file("WORK.DRW"), 8));
  EXPECT_EQ(again.Count(), 3);
  again.Truncate(1);
  EXPECT_EQ(again.Count(), 1);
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
