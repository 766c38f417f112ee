/*
 * Pins the 518 bytes of an entity record and the conversions between them and the struct.
 * FullRecord supplies a filled record; round trips show that nothing is lost, and because a round
 * trip would also pass with two fields exchanged in both directions, other tests read single
 * fields from fixed offsets. The remaining tests cover padding and cutting of texts, the degree
 * sign's one-byte form, copying and swapping, the station type ranges, and a record stored in a
 * file.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "core/Bytes.h"
#include "core/EntityRecord.h"
#include "platform/Files.h"
#include "TestSupport.h"

using namespace core;

namespace {

// A record with every field set to a distinct value.
EntityRecord FullRecord() {
  // The numbers are multiples of values such as 1.5, 2.25 and 10.25 that a float holds exactly, so
  // the offset test can compare them with literals without rounding. Changing a value here means
  // changing what FieldOffsets expects.
  EntityRecord r;
  ClearEntity(r);
  r.Type = 120;
  r.Name = "Line Profile";
  r.Text = "C:\\Jobs\\Part1.drw";
  r.TypeOption = 7;
  r.RecordCount = 123456;
  r.StatusCode = 1001;
  r.MarkFlag = -1;
  for (int k = 1; k <= 6; ++k) r.Points[k] = {1.5f * k, -2.25f * k};
  for (int k = 1; k <= 20; ++k) r.Params[k] = 0.5f + k;
  for (int k = 1; k <= 8; ++k) r.IntParams[k] = static_cast<std::int16_t>(-100 * k);
  r.LongParams[1] = -70000;
  r.LongParams[2] = 2000000000;
  r.CompSide = 1;
  r.EndComp = -1;
  r.Extents[1] = {-1, -2};
  r.Extents[2] = {3, 4};
  r.ToolExtents[1] = {-5, -6};
  r.ToolExtents[2] = {7, 8};
  r.Tool.Tooled = -1;
  r.Tool.Letter = "B";
  r.Tool.Description = "SQ 10";
  for (int k = 1; k <= 4; ++k) r.Tool.Sizes[k] = 10.25f * k;
  r.Tool.StationNumber = 12;
  r.Tool.StationType = 21;
  r.Tool.ToolAngle = 45;
  r.Tool.IndexAngle = 90.5f;
  r.Tool.SettingsNumber = 77;
  r.Pierce.Tooled = -1;
  r.Pierce.Letter = "A";
  r.Pierce.Description = "RD 3";
  r.Pierce.Sizes[1] = 3;
  r.Pierce.Sizes[4] = 0.125f;
  r.Pierce.StationNumber = 3;
  r.Pierce.StationType = 10;
  r.Pierce.ToolAngle = 1;
  r.Pierce.IndexAngle = 2;
  r.Pierce.SettingsNumber = 5;
  // In the order Kind, Length, Angle, Flag, which is also their order in the bytes.
  r.LeadIn = {2, 4.5f, 30, -1};
  r.LeadOut = {-3, 6.5f, 210, 0};
  r.MachFunction = 2;
  r.FunctionTime = 1.5f;
  return r;
}

}  // namespace

TEST(EntityRecord, ClearedRecordBytes) {
  EntityRecord r;
  // Gives clearing something to undo, so that a ClearEntity that did nothing would show.
  r.Type = 5;
  ClearEntity(r);
  const auto b = EntityToBytes(r);
  ASSERT_EQ(b.size(), 518u);
  std::vector<std::uint8_t> want;
  auto add = [&](int n, std::uint8_t v) { want.insert(want.end(), static_cast<std::size_t>(n), v); };
  // The expected bytes are built in record order: Type, Name, Text, then 198 bytes of numbers up
  // to offset 290. Texts clear to blanks and not to zero bytes.
  add(2, 0);
  add(18, ' ');
  add(72, ' ');
  add(198, 0);
  // Tool and Pierce share one layout of 99 bytes: the Tooled flag, 65 blanks for the letter and
  // the 64 characters of the description, and 32 bytes of sizes, station, angles and settings
  // number. Two of them run from 290 to 488, and the 30 bytes after them, two leads of 12 and the
  // 6 of the machine function and its time, complete 518.
  for (int t = 0; t < 2; ++t) {
    add(2, 0);
    add(65, ' ');
    add(32, 0);
  }
  add(30, 0);
  EXPECT_EQ(b, want);
}

TEST(EntityRecord, RoundTripWithEveryFieldSet) {
  const EntityRecord r = FullRecord();
  const auto bytes = EntityToBytes(r);
  const EntityRecord back = EntityFromBytes(bytes);
  EXPECT_EQ(back, r);
  EXPECT_EQ(EntityToBytes(back), bytes);
}

// The record store encodes new records into room it has not cleared: the
// codec must set every one of the 518 bytes, whatever was there before.
TEST(EntityRecord, EncodingSetsEveryByte) {
  for (const EntityRecord& r : {FullRecord(), EntityRecord{}}) {
    // 0xA5 is neither a zero nor a blank, the two fillers the codec writes, so a byte it skips
    // stands out.
    std::vector<std::uint8_t> dirty(kEntityRecordSize, 0xA5);
    WriteEntity(r, dirty.data());
    EXPECT_EQ(dirty, EntityToBytes(r));
  }
}

// Any 518 bytes read as a record are written back as the same bytes, each
// field from its own place: records whose bytes differ everywhere (no two
// neighbours alike, so a field read from a place beside its own shows),
// float patterns that are no number among them.
TEST(EntityRecord, BytesReadAndWrittenBackAreTheSame) {
  // The steps are odd, so the byte values run through all 256 before they repeat, and neighbours
  // differ by the step. The cast keeps the low eight bits.
  for (const int step : {1, 7, 37, 101}) {
    std::vector<std::uint8_t> bytes(kEntityRecordSize);
    for (int i = 0; i < kEntityRecordSize; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * step + 3);
    EntityRecord r;
    ReadEntity(bytes.data(), r);
    EXPECT_EQ(EntityToBytes(r), bytes) << "step " << step;
    EXPECT_EQ(r.RecordCount, GetInt32LE(bytes.data() + 94));
    // Compared as bits, because a pattern that is no number is unequal even to itself as a float.
    // The 67 is the flag's 2 bytes and the 65 of the letter and description.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(r.Tool.Sizes[1]), static_cast<std::uint32_t>(GetInt32LE(bytes.data() + kToolOffset + 67)));
    // Kind takes 2 bytes and Length and Angle 4 each, so Flag follows at 10.
    EXPECT_EQ(r.LeadOut.Flag, GetInt16LE(bytes.data() + kLeadOutOffset + 10));
  }
}

// Each value is looked up at a literal offset and not through the codec, so moving a field fails
// here even when reading and writing still agree. Drawings on disk depend on these places.
TEST(EntityRecord, FieldOffsets) {
  const EntityRecord r = FullRecord();
  const auto b = EntityToBytes(r);
  const std::uint8_t* p = b.data();
  EXPECT_EQ(GetInt16LE(p + 0), 120);
  EXPECT_EQ(GetFixedTextLE(p + 2, 18), "Line Profile      ");
  EXPECT_EQ(GetFixedTextLE(p + 20, 17), "C:\\Jobs\\Part1.drw");
  EXPECT_EQ(GetInt16LE(p + 92), 7);
  EXPECT_EQ(GetInt32LE(p + 94), 123456);
  EXPECT_EQ(GetInt16LE(p + 98), 1001);
  EXPECT_EQ(GetInt16LE(p + 100), -1);
  EXPECT_EQ(GetFloatLE(p + 102), 1.5f);          // Points(1).X
  EXPECT_EQ(GetFloatLE(p + 106), -2.25f);        // Points(1).Y
  // Three points of 8 bytes precede Points(4), whose X is 1.5 * 4 = 6.
  EXPECT_EQ(GetFloatLE(p + 102 + 8 * 3), 6.0f);  // Points(4).X
  EXPECT_EQ(GetFloatLE(p + 150), 1.5f);          // Params(1)
  EXPECT_EQ(GetFloatLE(p + 150 + 4 * 9), 10.5f); // Params(10)
  EXPECT_EQ(GetFloatLE(p + 226), 20.5f);         // Params(20)
  EXPECT_EQ(GetInt16LE(p + 230), -100);          // IntParams(1)
  EXPECT_EQ(GetInt16LE(p + 244), -800);          // IntParams(8)
  EXPECT_EQ(GetInt32LE(p + 246), -70000);
  EXPECT_EQ(GetInt32LE(p + 250), 2000000000);
  EXPECT_EQ(GetInt16LE(p + 254), 1);
  EXPECT_EQ(GetInt16LE(p + 256), -1);
  EXPECT_EQ(GetFloatLE(p + 258), -1.0f);
  EXPECT_EQ(GetFloatLE(p + 262), -2.0f);
  EXPECT_EQ(GetFloatLE(p + 266), 3.0f);
  EXPECT_EQ(GetFloatLE(p + 270), 4.0f);
  EXPECT_EQ(GetFloatLE(p + 274), -5.0f);
  EXPECT_EQ(GetFloatLE(p + 286), 8.0f);
  EXPECT_EQ(GetInt16LE(p + 290), -1);
  EXPECT_EQ(p[292], 'B');                        // Tool.Letter
  EXPECT_EQ(GetFixedTextLE(p + 293, 6), "SQ 10 ");
  // The one-byte letter puts the fields after it at odd offsets, with no padding between them.
  // They have to be read through the byte getters; a float pointer into the buffer would be
  // misaligned.
  EXPECT_EQ(GetFloatLE(p + 357), 10.25f);        // Tool.Sizes(1), bytes 357 to 360
  EXPECT_EQ(GetFloatLE(p + 369), 41.0f);         // Tool.Sizes(4)
  EXPECT_EQ(GetInt16LE(p + 373), 12);
  EXPECT_EQ(GetInt16LE(p + 375), 21);            // Tool.StationType, bytes 375 and 376
  EXPECT_EQ(GetFloatLE(p + 377), 45.0f);
  EXPECT_EQ(GetFloatLE(p + 381), 90.5f);
  EXPECT_EQ(GetInt32LE(p + 385), 77);
  EXPECT_EQ(GetInt16LE(p + 389), -1);
  EXPECT_EQ(p[391], 'A');                        // Pierce.Letter
  // Pierce begins at 389 and repeats the inner offsets of Tool: sizes at 67, the settings number
  // at 95. Its last byte is 487, just before LeadIn.
  EXPECT_EQ(GetFloatLE(p + 389 + 67), 3.0f);
  EXPECT_EQ(GetInt32LE(p + 389 + 95), 5);
  EXPECT_EQ(GetInt16LE(p + 488), 2);             // LeadIn.Kind
  EXPECT_EQ(GetFloatLE(p + 490), 4.5f);
  EXPECT_EQ(GetFloatLE(p + 494), 30.0f);
  EXPECT_EQ(GetInt16LE(p + 498), -1);
  EXPECT_EQ(GetInt16LE(p + 500), -3);            // LeadOut.Kind
  EXPECT_EQ(GetFloatLE(p + 506), 210.0f);
  EXPECT_EQ(GetInt16LE(p + 512), 2);
  EXPECT_EQ(GetFloatLE(p + 514), 1.5f);
}

// A text is always held at its full width: longer input is cut at the 18th character, shorter
// input is filled with blanks, and an empty letter becomes one blank. Comparing with a plain
// string ignores the padding, while Str() shows it.
TEST(EntityRecord, FixedTextsArePaddedAndCut) {
  EntityRecord r;
  r.Name = "A name of more than eighteen";
  EXPECT_EQ(r.Name.Str(), "A name of more tha");
  r.Name = "Punch";
  EXPECT_EQ(r.Name.Str(), "Punch             ");
  EXPECT_TRUE(r.Name == "Punch");
  EXPECT_EQ(r.Name.Trimmed(), "Punch");
  const EntityRecord back = EntityFromBytes(EntityToBytes(r));
  EXPECT_EQ(back.Name.Str(), "Punch             ");
  r.Tool.Letter = "";
  EXPECT_TRUE(r.Tool.Letter == " ");
  r.Tool.Letter = "u";
  EXPECT_FALSE(r.Tool.Letter == "U");  // letters are case-sensitive
}

// A text of the program holds the degree sign as "\u00B0"; its record
// holds one byte 176 for it, as Tooling.lkp does, and reads back as the
// degree sign.
TEST(EntityRecord, TheDegreeSignIsByte176InTheRecordAndTheDegreeSignWhenRead) {
  const std::string deg = "\u00B0";
  EntityRecord r;
  ClearEntity(r);
  r.Text = "Rectangle 30x10mm at 45" + deg + " - Inside";
  r.Tool.Description = "Rectangle 30x10mm at 45" + deg + " - Single Hit";
  r.Pierce.Description = deg;
  r.Name = "12345678901234567" + deg;  // the sign is the 18th character: it fits
  const auto bytes = EntityToBytes(r);
  struct Field {
    const char* what;
    int offset, length;
    std::string bytes, text;
  };
  const Field fields[] = {
      {"Name", 2, 18, "12345678901234567\xB0", "12345678901234567" + deg},
      {"Text", 20, 72, "Rectangle 30x10mm at 45\xB0 - Inside", "Rectangle 30x10mm at 45" + deg + " - Inside"},
      {"Tool.Description", 293, 64, "Rectangle 30x10mm at 45\xB0 - Single Hit",
       "Rectangle 30x10mm at 45" + deg + " - Single Hit"},
      {"Pierce.Description", 392, 64, "\xB0", deg},
  };
  const EntityRecord back = EntityFromBytes(bytes);
  const std::string read[] = {back.Name.Trimmed(), back.Text.Trimmed(), back.Tool.Description.Trimmed(),
                              back.Pierce.Description.Trimmed()};
  // Both arrays list the four texts in the same order, so one index serves the bytes and the text
  // read back.
  for (std::size_t k = 0; k < 4; ++k) {
    const Field& f = fields[k];
    SCOPED_TRACE(f.what);
    // The raw field holds one byte per character and blanks up to its width, so the expectation is
    // padded in bytes, after the sign has become a single one.
    std::string expected = f.bytes;
    expected.resize(static_cast<std::size_t>(f.length), ' ');
    EXPECT_EQ(GetFixedTextLE(bytes.data() + f.offset, f.length), expected);
    EXPECT_EQ(read[k], f.text);
  }
  EXPECT_TRUE(back.Tool.Description == "Rectangle 30x10mm at 45" + deg + " - Single Hit");
  EXPECT_EQ(back.Name.Str().size(), 19u);  // 17 characters, the sign's two bytes
}

TEST(EntityRecord, TextsOfFullLengthRoundTripIntoTheirOwnBytes) {
  // Each text filled to its last character, with no blank to hide a lost one.
  auto Filled = [](char first, int length) {
    // The characters step through 26 codes and start over, all of them plain ASCII and so one byte
    // each. Each field gets another first character, so texts that changed places would not
    // compare equal.
    std::string t;
    for (int i = 0; i < length; ++i) t += static_cast<char>(first + i % 26);
    return t;
  };
  EntityRecord r = FullRecord();
  r.Name = Filled('a', 18);
  r.Text = Filled('A', 72);
  r.Tool.Description = Filled('b', 64);
  r.Pierce.Description = Filled('B', 64);
  const auto bytes = EntityToBytes(r);
  struct Field {
    const char* what;
    int offset, length;
    std::string text;
  };
  const Field fields[] = {
      {"Name", 2, 18, r.Name.Str()},
      {"Text", 20, 72, r.Text.Str()},
      {"Tool.Description", 293, 64, r.Tool.Description.Str()},
      {"Pierce.Description", 392, 64, r.Pierce.Description.Str()},
  };
  for (const Field& f : fields) {
    SCOPED_TRACE(f.what);
    // The text must fill its field to the end; a shorter one would leave padding in which a lost
    // last character goes unseen.
    ASSERT_EQ(f.text.size(), static_cast<std::size_t>(f.length));
    EXPECT_EQ(GetFixedTextLE(bytes.data() + f.offset, f.length), f.text);
  }
  const EntityRecord back = EntityFromBytes(bytes);
  EXPECT_EQ(back.Name.Str(), "abcdefghijklmnopqr");
  EXPECT_EQ(back, r);  // the fields beside the texts too
}

TEST(EntityRecord, CopyAndSwap) {
  const EntityRecord full = FullRecord();
  EntityRecord copy;
  CopyEntity(full, copy);
  EXPECT_EQ(copy, full);

  EntityRecord a = full, b;
  ClearEntity(b);
  b.Type = 210;
  SwapEntities(a, b);
  EXPECT_EQ(b, full);
  EXPECT_EQ(a.Type, 210);

  // Swapping a record with itself must leave it whole; an exchange that emptied one side first
  // would lose it.
  EntityRecord self = full;
  SwapEntities(self, self);
  EXPECT_EQ(self, full);

  EntityRecord leads = full;
  SwapLeads(leads);
  EXPECT_EQ(leads.LeadIn, full.LeadOut);
  EXPECT_EQ(leads.LeadOut, full.LeadIn);

  // Clearing a filled record must give the same as a newly constructed one, so code may rely on
  // either.
  EntityRecord cleared = full;
  ClearEntity(cleared);
  EXPECT_EQ(cleared, EntityRecord{});
  EXPECT_TRUE(cleared.Tool.Letter == " ");
}

// Element 4 is the last one and shows that the copy goes right to the end of an array counted from
// 1.
TEST(EntityRecord, ArraysOfFour) {
  OneBased<float, 4> a, b;
  for (int k = 1; k <= 4; ++k) a[k] = static_cast<float>(k);
  CopyArrayOfFour(a, b);
  EXPECT_EQ(b[4], 4.0f);
  ClearArrayOfFour(b);
  for (float v : b) EXPECT_EQ(v, 0.0f);
}

// The answers are 0 or -1 as integers, not bool, so they are compared as such. The codes sit on
// the edges of the ranges: punch holds at 10 and 39 and ends at 40, where drill begins and runs to
// 49; auto-index starts at 20. Among the codes below 40, 0, 10 and 20 are no profiler while 5, 11
// and 39 are. -5 counts as a profiler but not as a profiler station.
TEST(EntityRecord, CodeRangeTests) {
  struct Case { std::int16_t code; int punch, profiler, profilerStation, drill, autoIndex; };
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0},    {5, 0, -1, -1, 0, 0},  {9, 0, -1, -1, 0, 0},
      {10, -1, 0, 0, 0, 0},  {11, -1, -1, 0, 0, 0}, {19, -1, -1, 0, 0, 0},
      {20, -1, 0, 0, 0, -1}, {39, -1, -1, 0, 0, -1}, {40, 0, 0, 0, -1, 0},
      {49, 0, 0, 0, -1, 0},  {50, 0, 0, 0, 0, 0},   {-5, 0, -1, 0, 0, 0},
      {100, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(IsPunchType(c.code), c.punch);
    EXPECT_EQ(IsProfilerType(c.code), c.profiler);
    EXPECT_EQ(IsProfilerStationType(c.code), c.profilerStation);
    EXPECT_EQ(IsDrillType(c.code), c.drill);
    EXPECT_EQ(IsAutoIndexType(c.code), c.autoIndex);
  }
}

TEST(EntityRecord, RecordFileRoundTrip) {
  testsupport::TempFolder tmp;
  platform::RecordFile f;
  ASSERT_TRUE(f.OpenOrCreate(tmp.file("work.drw"), kEntityRecordSize));
  const EntityRecord r = FullRecord();
  // Stored as record 2 of a new file, so the test also covers a record that does not lie at the
  // start.
  ASSERT_TRUE(f.Put(2, EntityToBytes(r)));
  std::vector<std::uint8_t> got;
  f.Get(2, got);
  EXPECT_EQ(EntityFromBytes(got), r);
}

// Lengths and cuts count characters as the record stores them, one byte each, and not the bytes of
// the UTF-8 text. "K", the umlaut and "se" take five bytes but count as 4; a cut at 2 keeps three
// bytes, where cutting by bytes would split the umlaut. Two euro signs and a "5" take seven bytes,
// count as 3, and a cut at 2 keeps six bytes. A cut beyond the end leaves the text as it is.
TEST(EntityRecord, TextLengthsCountTheCharactersARecordHolds) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t length;
    std::size_t cut;
    std::string kept;
  };
  const std::string degree = "\u00B0", umlaut = "\u00E4", euro = "\u20AC";
  const Case cases[] = {
      {"plain text", "PANEL", 5, 3, "PAN"},
      {"plain text shorter than the cut", "AB", 2, 5, "AB"},
      {"the degree sign is one character", std::string(31, 'A') + degree, 32, 32, std::string(31, 'A') + degree},
      {"a cut before a two-byte character keeps it whole or drops it", "K" + umlaut + "se", 4, 1, "K"},
      {"a cut just after it", "K" + umlaut + "se", 4, 2, "K" + umlaut},
      // The euro sign is one byte of Windows-1252 and three of UTF-8.
      {"a three-byte character", euro + euro + "5", 3, 2, euro + euro},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RecordTextLength(c.text), c.length);
    EXPECT_EQ(CutRecordText(c.text, c.cut), c.kept);
  }
}
