/*
 * Checks the byte layout of two fixed-size records, 89 bytes for ToolRecord and 47 for
 * LibraryDefaultRecord, and the functions that read, count and number files in a program folder.
 * The record cases fill a struct, turn it into bytes, look at fixed offsets and convert it back,
 * so writer and reader are held to the same layout. The file cases write small files into a
 * ProgramFolder and pass paths built from its Prog() directory. The list count also depends on the
 * shared Machine settings, which are set before the call.
 */
#include <gtest/gtest.h>

#include "ProgramFolder.h"
#include "SettingsFixture.h"
#include "core/Bytes.h"
#include "core/Settings.h"
#include "core/ToolLibrary.h"

using testsupport::ProgramFolder;

// Letter is byte 0 and the 18-byte name starts at 1. Four-byte floats follow from 19, so Sizes[4]
// is at 19 + 3 * 4 = 31. Slots start at 35 with two 16-bit values apiece, putting Slots[6] at 35 +
// 5 * 4 = 55, and Angles[6] is at 59 + 5 * 4 = 79.
TEST(ToolRecord, FieldsLieAtTheirOffsets) {
  ToolRecord r;
  r.Letter = "D";
  r.ToolName = "Rect 5 x 50";
  r.Sizes[1] = 50;
  r.Sizes[4] = 4;
  r.Slots[1] = core::StationSlot{4, 10};
  r.Slots[6] = core::StationSlot{7, 20};
  r.Angles[1] = 90;
  r.Angles[6] = 45;
  r.Spare1 = -2;
  r.Spare2 = {1, 2, 3, 4};
  const std::vector<std::uint8_t> b = ToolRecordToBytes(r);
  ASSERT_EQ(b.size(), 89u);
  EXPECT_EQ(b[0], 'D');
  // The 11 characters are filled up with blanks to the fixed 18, not with zero bytes.
  EXPECT_EQ(std::string(b.begin() + 1, b.begin() + 19), "Rect 5 x 50       ");
  EXPECT_FLOAT_EQ(core::GetFloatLE(&b[19]), 50.0f);
  EXPECT_FLOAT_EQ(core::GetFloatLE(&b[31]), 4.0f);
  EXPECT_EQ(core::GetInt16LE(&b[35]), 4);
  EXPECT_EQ(core::GetInt16LE(&b[37]), 10);
  EXPECT_EQ(core::GetInt16LE(&b[55]), 7);
  EXPECT_EQ(core::GetInt16LE(&b[57]), 20);
  EXPECT_FLOAT_EQ(core::GetFloatLE(&b[59]), 90.0f);
  EXPECT_FLOAT_EQ(core::GetFloatLE(&b[79]), 45.0f);
  EXPECT_EQ(core::GetInt16LE(&b[83]), -2);
  EXPECT_EQ(b[88], 4);
  EXPECT_EQ(ToolRecordFromBytes(b), r);
  ToolRecord copy;
  CopyToolRecord(r, copy);
  EXPECT_EQ(copy, r);
}

// A tool name holds its characters as the file's bytes: a degree sign is
// byte 176 on disk and the degree sign when read, and both ways keep it so.
TEST(ToolRecord, ANameWithADegreeSignKeepsByte176) {
  std::vector<std::uint8_t> b(89, 0);
  // The blank after \xB0 also ends the hex escape, which would swallow a following hex digit.
  const std::string name = "SQ 10 45\xB0         ";  // 18 bytes
  for (std::size_t i = 0; i < name.size(); ++i) b[1 + i] = static_cast<std::uint8_t>(name[i]);
  b[0] = 'B';
  const ToolRecord r = ToolRecordFromBytes(b);
  EXPECT_EQ(r.ToolName.Trimmed(), "SQ 10 45\u00B0");
  const std::vector<std::uint8_t> again = ToolRecordToBytes(r);
  EXPECT_EQ(std::string(again.begin() + 1, again.begin() + 19), name);
  LibraryDefaultRecord d;
  // The trimmed name has 9 characters, so the writer has to add the blanks again to match the 18
  // bytes.
  d.ToolName = r.ToolName.Trimmed();
  const std::vector<std::uint8_t> stored = LibraryDefaultToBytes(d);
  EXPECT_EQ(std::string(stored.begin() + 3, stored.begin() + 21), name);
  EXPECT_EQ(LibraryDefaultFromBytes(stored).ToolName.Trimmed(), "SQ 10 45\u00B0");
}

TEST(LibraryDefaultRecord, FieldsLieAtTheirOffsets) {
  LibraryDefaultRecord r;
  r.ToolNumber = 12;
  r.Letter = "A";
  r.ToolName = "Round";
  r.Sizes[2] = 3;
  r.Station = core::StationSlot{5, 11};
  r.ToolAngle = 30;
  r.Spare = 9;
  const std::vector<std::uint8_t> b = LibraryDefaultToBytes(r);
  ASSERT_EQ(b.size(), 47u);
  EXPECT_EQ(core::GetInt16LE(&b[0]), 12);
  EXPECT_EQ(b[2], 'A');
  EXPECT_EQ(b[3], 'R');
  EXPECT_FLOAT_EQ(core::GetFloatLE(&b[25]), 3.0f);
  EXPECT_EQ(core::GetInt16LE(&b[37]), 5);
  EXPECT_EQ(core::GetInt16LE(&b[39]), 11);
  EXPECT_FLOAT_EQ(core::GetFloatLE(&b[41]), 30.0f);
  EXPECT_EQ(core::GetInt16LE(&b[45]), 9);
  EXPECT_EQ(LibraryDefaultFromBytes(b), r);
  // A record past the end of the file reads as all zero bytes.
  EXPECT_EQ(LibraryDefaultFromBytes({}).ToolNumber, 0);
}

// Both limits are exclusive. 0.1f is slightly larger than the double 0.1, so a plain comparison
// with the double would let that row through.
TEST(ToolRecord, OnlyAFirstSizeBetweenATenthAndAThousandIsATool) {
  struct Case {
    float size;
    bool tool;
  } cases[] = {{0, false}, {0.1f, false}, {0.2f, true}, {999.9f, true}, {1000, false}, {1500, false}};
  for (const Case& c : cases) {
    ToolRecord r;
    r.Sizes[1] = c.size;
    EXPECT_EQ(IsToolRecord(r), c.tool) << c.size;
  }
}

// The count stops at the asterisks or at a blank line. Without a terminator the last line is not
// counted, so two entries give 1.
TEST(ListFiles, CountEntriesUpToTheTerminator) {
  ProgramFolder f;
  settingstest::PointConfigAt(f);
  Machine.PunchMachine = -1;
  struct Case {
    std::vector<std::string> lines;
    int count;
  } cases[] = {{{"******"}, 0},
               {{"Turret A,1", "Turret B,2", "******"}, 2},
               {{"Turret A,1", "Turret B,2"}, 1},
               {{"Turret A,1", "", "Turret B,2", "******"}, 1},
               {{}, 0}};
  for (const Case& c : cases) {
    f.Write("prog/List.lkp", c.lines);
    EXPECT_EQ(CountToolLibraryEntries(f.Prog() + "List."), c.count) << c.lines.size();
  }
  // With PunchMachine at 0 the count is 0 even for a list that holds an entry. The list is written
  // anew because the last case left it empty, which would give 0 anyway.
  Machine.PunchMachine = 0;
  f.Write("prog/List.lkp", {"Turret A,1", "******"});
  EXPECT_EQ(CountToolLibraryEntries(f.Prog() + "List."), 0);
}

// The first gap is taken, so 1, 2 and 4 give 3 and not 5. The files are empty: their existence is
// enough.
TEST(ListFiles, FirstFreeNumberSkipsExistingFiles) {
  ProgramFolder f;
  for (const char* n : {"1", "2", "4"}) f.WriteRaw(std::string("prog/Lib.") + n, "");
  EXPECT_EQ(FirstFreeNumber(f.Prog() + "Lib."), 3);
  EXPECT_EQ(FirstFreeNumber(f.Prog() + "Other."), 1);
}

// 129 bytes hold one record of 89, and the 40 left over are dropped. A file that does not exist
// gives an empty list.
TEST(ToolLibraryFile, AShortFileGivesItsWholeRecordsOnly) {
  ProgramFolder f;
  ToolRecord r;
  r.Letter = "A";
  r.Sizes[1] = 10;
  std::vector<std::uint8_t> bytes = ToolRecordToBytes(r);
  bytes.resize(89 + 40, 0x7F);  // one record and a broken tail
  f.WriteRaw("prog/Lib.A", std::string(bytes.begin(), bytes.end()));
  const std::vector<ToolRecord> records = ReadToolLibraryFile(f.Prog() + "Lib.A");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0], r);
  EXPECT_TRUE(ReadToolLibraryFile(f.Prog() + "Lib.B").empty());
}
