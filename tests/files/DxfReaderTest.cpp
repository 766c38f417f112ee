// The DXF reader on small files written here: one fixture per entity kind
// and per line-end style, blocks and their cycles, and broken files.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include <sys/resource.h>

#include "DxfFixtures.h"
#include "core/EntityRecord.h"
#include "files/DxfReader.h"
#include "workfiles/RecordRoom.h"

using core::EntityRecord;
using namespace dxftest;

namespace {

// The outcome is checked with EXPECT and not ASSERT, so a wrong outcome fails the test but the
// list still comes back. A caller must therefore check the list's size before it indexes into it.
// Tests of refused files pass the outcome they expect and ignore the list.
std::vector<EntityRecord> Read(const std::string& text, double unit = 1.0,
                               DxfReadResult expected = DxfReadResult::Complete) {
  std::vector<EntityRecord> records;
  EXPECT_EQ(ReadDxfText(text, unit, records), expected);
  return records;
}

// The margin of 1e-4 lets a test write four decimals for an irrational coordinate: 100 + 10 * cos
// 30 is 108.660254, and 108.6603 passes with a difference of about 0.00005.
void ExpectPoint(const core::PointXY& p, double x, double y) {
  EXPECT_NEAR(p.X, x, 1e-4);
  EXPECT_NEAR(p.Y, y, 1e-4);
}

// `body` holds the lines of a DXF file in pairs, a group code and then its value, so its length
// has to stay even. `types` lists the record types in the order they are read; an empty list says
// the entity gives no record at all.
struct EntityCase {
  const char* what;
  std::vector<std::string> body;
  std::vector<std::int16_t> types;
};

}  // namespace

// Only the number and the types of the records are compared here; coordinates are left to the next
// tests. The pairs of near values fix the limits: a line of length 0.01 gives nothing and one of
// 0.02 is kept, and an arc of radius 0.01 is dropped as well. The SOLID repeats its third corner
// as its fourth, so one of its four sides has no length and three lines remain.
TEST(DxfReader, EachEntityKindGivesItsRecords) {
  const std::vector<EntityCase> cases = {
      {"point", {"  0", "POINT", " 10", "5", " 20", "6"}, {core::TypePunch}},
      {"line", Line("0", "0", "10", "0"), {core::TypeLineProfile}},
      {"line of 0.01 is too short", Line("0", "0", "0.01", "0"), {}},
      {"line of 0.02", Line("0", "0", "0.02", "0"), {core::TypeLineProfile}},
      {"arc", {"  0", "ARC", " 10", "0", " 20", "0", " 40", "5", " 50", "350", " 51", "10"}, {core::TypeArcProfile}},
      {"arc of equal angles is a circle", {"  0", "ARC", " 10", "0", " 20", "0", " 40", "5", " 50", "0", " 51", "0"},
       {core::TypeCircle}},
      {"arc of radius 0.01", {"  0", "ARC", " 10", "0", " 20", "0", " 40", "0.01", " 50", "0", " 51", "90"}, {}},
      {"circle", {"  0", "CIRCLE", " 10", "10", " 20", "10", " 40", "5"}, {core::TypeCircle}},
      {"trace with four corners",
       {"  0", "TRACE", " 10", "0", " 20", "0", " 11", "10", " 21", "0", " 12", "10", " 22", "5", " 13", "0", " 23",
        "5"},
       std::vector<std::int16_t>(4, core::TypeLineProfile)},
      {"solid triangle",
       {"  0", "SOLID", " 10", "0", " 20", "0", " 11", "10", " 21", "0", " 12", "10", " 22", "5", " 13", "10", " 23",
        "5"},
       std::vector<std::int16_t>(3, core::TypeLineProfile)},
      {"unknown kinds pass", std::vector<std::string>{"  0", "TEXT", "  1", "hello", " 10", "1"} + Line("0", "0", "5", "0"),
       {core::TypeLineProfile}},
  };
  // Every case is read from a file of its own, so an entity that is dropped cannot be hidden by
  // the records of its neighbours.
  for (const EntityCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<EntityRecord> records = Read(EntitiesFile(c.body));
    std::vector<std::int16_t> types;
    for (const EntityRecord& r : records) types.push_back(r.Type);
    EXPECT_EQ(types, c.types);
  }
}

// The meaning of the record's slots is pinned down here and used by the later tests. Points[1] and
// Points[3] are a line's ends and Points[4] the centre of a circle or arc or the place of a point.
// Params[1] is a length or radius, Params[10] an angle or start angle and Params[11] a sweep, in
// degrees.
TEST(DxfReader, RecordsCarryTheirGeometry) {
  const auto records = Read(EntitiesFile(
      Line("0", "0", "10", "10") +
      std::vector<std::string>{"  0", "ARC", " 10", "0", " 20", "0", " 40", "5", " 50", "350", " 51", "10", "  0",
                               "CIRCLE", " 10", "10", " 20", "10", " 40", "5", "  0", "POINT", " 10", "5", " 20", "6"}));
  // This has to be an ASSERT, since the lines below bind references to records[0] to records[3]
  // and would reach past the end of a shorter list.
  ASSERT_EQ(records.size(), 4u);
  const EntityRecord& line = records[0];
  EXPECT_EQ(line.Name, "Line Profile");
  ExpectPoint(line.Points[1], 0, 0);
  ExpectPoint(line.Points[3], 10, 10);
  // The line runs from (0, 0) to (10, 10): its length is the root of 200, 14.1421, and its
  // direction 45 degrees.
  EXPECT_FLOAT_EQ(line.Params[1], 14.1421f);
  EXPECT_FLOAT_EQ(line.Params[10], 45.0f);
  EXPECT_EQ(line.CompSide, 0);
  const EntityRecord& arc = records[1];
  EXPECT_FLOAT_EQ(arc.Params[10], 350.0f);
  // The arc goes from 350 to 10 degrees through zero. The plain difference is -340, and a full
  // turn added to it gives the sweep of 20.
  EXPECT_FLOAT_EQ(arc.Params[11], 20.0f);
  EXPECT_FLOAT_EQ(arc.Params[1], 5.0f);
  const EntityRecord& circle = records[2];
  EXPECT_EQ(circle.CompSide, -1);
  // A circle of radius 5 about (10, 10) starts and ends at its rightmost point (15, 10), with the
  // opposite point (5, 10) in Points[2]. Its sweep is a full 360 degrees.
  ExpectPoint(circle.Points[1], 15, 10);
  ExpectPoint(circle.Points[2], 5, 10);
  ExpectPoint(circle.Points[3], 15, 10);
  ExpectPoint(circle.Points[4], 10, 10);
  EXPECT_FLOAT_EQ(circle.Params[11], 360.0f);
  ExpectPoint(records[3].Points[4], 5, 6);
  EXPECT_EQ(records[3].Tool.Letter, " ");
  // Derived data is worked out: the line's box.
  ExpectPoint(line.Extents[1], 0, 0);
  ExpectPoint(line.Extents[2], 10, 10);
}

// One reading of the plain body serves as reference, and each variant has to give equal records.
// Only line ends, blanks and a layer name change between the variants, none of which may reach a
// record.
TEST(DxfReader, EveryLineEndStyleReadsAlike) {
  const std::vector<std::string> body =
      Line("1", "2", "30", "2") + std::vector<std::string>{"  0", "CIRCLE", " 10", "10", " 20", "10", " 40", "5"};
  const auto reference = Read(EntitiesFile(body));
  ASSERT_EQ(reference.size(), 2u);
  for (const char* eol : {"\n", "\r", "\r\n"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(eol)));
    EXPECT_EQ(Read(EntitiesFile(body, eol)), reference);
  }
  // Mixed ends in one file.
  std::string mixed = EntitiesFile(body);
  // The first CR LF becomes a lone LF and the last a lone CR, while those between stay, so one
  // file holds all three styles. This relies on EntitiesFile ending its lines with CR LF by
  // default: without one, find would give npos and replace would throw.
  mixed.replace(mixed.find("\r\n"), 2, "\n");
  mixed.replace(mixed.rfind("\r\n"), 2, "\r");
  EXPECT_EQ(Read(mixed), reference);
  // Blanks around every item, so that each line end falls at every place
  // within the groups of eight and of sixteen characters the reader scans
  // at a time, and past them.
  for (int pad = 1; pad <= 19; ++pad) {
    std::vector<std::string> padded;
    for (std::size_t i = 0; i < body.size(); ++i)
      padded.push_back(std::string(static_cast<std::size_t>(pad), ' ') + body[i] +
                       std::string(static_cast<std::size_t>((pad + static_cast<int>(i)) % 4), i % 2 ? '\t' : ' '));
    for (const char* eol : {"\n", "\r", "\r\n"}) {
      SCOPED_TRACE(testing::PrintToString(std::to_string(pad) + eol));
      EXPECT_EQ(Read(EntitiesFile(padded, eol)), reference);
    }
  }
  // Characters next to CR and LF in value (and high ones) within a layer
  // name end no line, wherever they stand among the eight.
  for (int pad = 0; pad < 8; ++pad) {
    std::vector<std::string> named = body;
    // The new pair goes in at an even place, so codes and values stay in step. 0x8d and 0x8a are
    // CR and LF with the top bit set, and 0x0b, 0x0c and 0x0e are their direct neighbours, which a
    // scan of several characters at once could confuse with them. The closing Z is no hex digit,
    // so it ends the last escape.
    named.insert(named.begin() + 2, {"  8", std::string(static_cast<std::size_t>(pad), 'L') + "\x0b\x0c\x0e\x8d\x8a\x09\x01Z"});
    for (const char* eol : {"\n", "\r", "\r\n"}) {
      SCOPED_TRACE(testing::PrintToString(std::to_string(pad) + eol));
      EXPECT_EQ(Read(EntitiesFile(named, eol)), reference);
    }
  }
}

// A line becomes a bend line through its line type: group 6 of the entity names an LTYPE entry of
// the TABLES section, and that entry's description decides. Bend lines are numbered from 1 in file
// order, and a plain line between them takes no number.
TEST(DxfReader, DashedAndDottedLineTypesMakeNumberedBendLines) {
  const std::vector<std::string> tables = Section(
      "TABLES", {"  0", "TABLE", "  2", "LTYPE", " 70", "3",
                 "  0", "LTYPE", "  2", "DASHED", " 70", "0", "  3", "Dashed __ __ __", " 72", "65",
                 "  0", "LTYPE", "  2", "DOTTY", " 70", "0", "  3", "Dash dot . _ . _", " 72", "65",
                 "  0", "LTYPE", "  2", "HIDDEN", " 70", "0", "  3", "Hidden", " 72", "65",
                 "  0", "ENDTAB"});
  const std::string text =
      Join(tables + Section("ENTITIES", Line("0", "0", "100", "0", "DASHED") + Line("0", "0", "0", "50", "DOTTY") +
                                            Line("0", "0", "40", "40", "DASHED") + Line("0", "0", "9", "0", "dashed") +
                                            Line("0", "0", "8", "0", "HIDDEN") + Line("0", "0", "7", "0")) +
           Eof());
  const auto records = Read(text);
  ASSERT_EQ(records.size(), 6u);
  // `number` is compared with TypeOption, the two adjust fields with IntParams[1] and [2], and
  // `adjustAngle` with Params[14]. A plain line has zero in all of them, so the same checks run
  // for both types.
  struct Expect {
    std::int16_t type, number, adjustX, adjustY;
    float adjustAngle;
  };
  const Expect expected[] = {
      {core::TypeBendLine, 1, 0, -1, 270.0f},  // along X: the sheet size in Y changes
      {core::TypeBendLine, 2, -1, 0, 180.0f},  // along Y
      {core::TypeBendLine, 3, 0, 0, 0.0f},     // at 45 degrees neither
      {core::TypeLineProfile, 0, 0, 0, 0.0f},  // the name's case counts
      {core::TypeLineProfile, 0, 0, 0, 0.0f},  // neither word in the description
      {core::TypeLineProfile, 0, 0, 0, 0.0f},  // no line type
  };
  // The index also walks `expected`, which has six rows; the ASSERT on the record count above
  // keeps the two in step.
  for (std::size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(records[i].Type, expected[i].type);
    EXPECT_EQ(records[i].TypeOption, expected[i].number);
    EXPECT_EQ(records[i].IntParams[1], expected[i].adjustX);
    EXPECT_EQ(records[i].IntParams[2], expected[i].adjustY);
    EXPECT_EQ(records[i].Params[14], expected[i].adjustAngle);
    if (records[i].Type == core::TypeBendLine) {
      EXPECT_EQ(records[i].Name, "Bend Line");
      EXPECT_EQ(records[i].Params[12], 90.0f);
      EXPECT_EQ(records[i].IntParams[3], -1);
      EXPECT_EQ(records[i].IntParams[5], -1);
    }
  }
}

// The rule under test is that a group 2 names a section only when it directly follows a 0/SECTION
// pair. Were the name of a layer enough, a layer called Entities would end the reading of the
// tables early, and the dashed line type or block B would be lost.
TEST(DxfReader, ASectionStartsOnlyAtItsSectionGroup) {
  // Layers whose names are those of sections, in a LAYER table that stands
  // before the line types or after them: the line types, the blocks and
  // the entities are all still found.
  const std::vector<std::string> ltype = {"  0", "TABLE", "  2", "LTYPE", " 70", "1", "  0", "LTYPE", "  2",
                                          "DASHED", " 70", "0", "  3", "Dashed __ __", "  0", "ENDTAB"};
  // The layer's name is the only thing that varies. It stands in a group 2, the same group code
  // that carries a section's name, which is what makes the two easy to confuse.
  auto layers = [](const std::string& name) {
    return std::vector<std::string>{"  0", "TABLE", "  2", "LAYER", " 70", "1", "  0", "LAYER", "  2", name,
                                    " 70", "0", " 62", "7", "  6", "CONTINUOUS", "  0", "ENDTAB"};
  };
  const std::vector<std::string> rest =
      Section("BLOCKS", Block("B", Line("0", "0", "10", "0"))) +
      Section("ENTITIES", Insert("B", "5", "5") + Line("0", "0", "0", "40", "DASHED")) + Eof();
  for (const char* name : {"Blocks", "Entities", "Tables", "EndSec", "Section", "ENTITIES", "0"}) {
    for (const bool layersFirst : {true, false}) {
      SCOPED_TRACE(std::string(name) + (layersFirst ? " before the line types" : " after the line types"));
      const std::vector<std::string> tables =
          Section("TABLES", layersFirst ? layers(name) + ltype : ltype + layers(name));
      const auto records = Read(Join(tables + rest));
      EXPECT_EQ(records.size(), 2u);
      // An EXPECT with a `continue` is used instead of an ASSERT, so a wrong count skips the
      // indexing below but the other names and orders are still tried.
      if (records.size() != 2u) continue;
      EXPECT_EQ(records[0].Type, core::TypeLineProfile);
      // Block B holds a line from (0, 0) to (10, 0). Inserted at (5, 5) it has to run to (15, 5),
      // which shows that the block itself was found and not only the entities.
      ExpectPoint(records[0].Points[1], 5, 5);
      ExpectPoint(records[0].Points[3], 15, 5);
      EXPECT_EQ(records[1].Type, core::TypeBendLine);
    }
  }
  // A group 2 that names a section outside a SECTION group starts nothing.
  const auto records = Read(Join(Section("HEADER", {"  9", "$X", "  2", "ENTITIES", "  0", "LINE"}) +
                                 Section("ENTITIES", Line("0", "0", "7", "0")) + Eof()));
  // The length of 7 tells which LINE was read: the one in the real ENTITIES section. The HEADER's
  // LINE stands after a group 2 of ENTITIES but gives no record.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_FLOAT_EQ(records[0].Params[1], 7.0f);
}

// The block is called Door and inserted as DOOR and as *door, so the lookup has to ignore case and
// a leading star. Records come in the order of the entities, with a block's own records standing
// where its INSERT stands.
TEST(DxfReader, InsertTurnsAndMovesItsBlock) {
  const std::string text = Join(Section("BLOCKS", Block("Door", Line("0", "0", "10", "0"))) +
                                Section("ENTITIES", Insert("DOOR", "100", "50", "30") + Insert("*door", "0", "0") +
                                                        Line("0", "0", "0", "3")) +
                                Eof());
  const auto records = Read(text);
  ASSERT_EQ(records.size(), 3u);
  ExpectPoint(records[0].Points[1], 100, 50);
  // The block's line of length 10 is turned by 30 degrees about the insertion point: 100 + 10 *
  // cos 30 is 108.6603 and 50 + 10 * sin 30 is 55.
  ExpectPoint(records[0].Points[3], 108.6603, 55);
  EXPECT_FLOAT_EQ(records[0].Params[10], 30.0f);
  ExpectPoint(records[1].Points[3], 10, 0);
  // The entity after the INSERT is read after the block's.
  ExpectPoint(records[2].Points[3], 0, 3);
}

// The factor has to reach both the block's coordinates and the INSERT's offset, once each. If it
// were applied twice to the nested line, or not at all to the offset, the ends below would differ.
TEST(DxfReader, UnitFactorScalesLengthsAndOffsetsButNotAngles) {
  const std::string text = Join(Section("BLOCKS", Block("B", Line("0", "0", "1", "0"))) +
                                Section("ENTITIES", Insert("B", "1", "2", "90")) + Eof());
  const auto records = Read(text, 25.4);
  ASSERT_EQ(records.size(), 1u);
  ExpectPoint(records[0].Points[1], 25.4, 50.8);
  // In file units the line of length 1 is turned by 90 degrees and runs from (1, 2) to (1, 3).
  // Times 25.4 the end is (25.4, 76.2), while the angle stays 90.
  ExpectPoint(records[0].Points[3], 25.4, 76.2);
  EXPECT_FLOAT_EQ(records[0].Params[1], 25.4f);
  EXPECT_FLOAT_EQ(records[0].Params[10], 90.0f);
}

// Inner stands at (10, 0) within Outer and Outer at (100, 100), so Inner's origin falls on (110,
// 100). Its line of length 5 lies along X and is turned by 90 degrees, hence the end at (110,
// 105).
TEST(DxfReader, NestedBlocksComeInWholeWithTheirPlacementsCombined) {
  const std::string text =
      Join(Section("BLOCKS", Block("Inner", Line("0", "0", "5", "0")) +
                                 Block("Outer", Insert("INNER", "10", "0", "90") + Line("0", "0", "0", "7"))) +
           Section("ENTITIES", Insert("OUTER", "100", "100")) + Eof());
  const auto records = Read(text);
  ASSERT_EQ(records.size(), 2u);
  ExpectPoint(records[0].Points[1], 110, 100);
  ExpectPoint(records[0].Points[3], 110, 105);
  // The outer block goes on after its inner INSERT.
  ExpectPoint(records[1].Points[1], 100, 100);
  ExpectPoint(records[1].Points[3], 100, 107);
}

// An INSERT of a block that is already being read is passed over, which ends the cycle without
// failing the read. Block A thus gives its own line once, although its body asks for A again.
TEST(DxfReader, BlocksThatInsertThemselvesAreExpandedOnce) {
  const std::string direct = Join(Section("BLOCKS", Block("A", Line("0", "0", "5", "0") + Insert("A", "1", "1"))) +
                                  Section("ENTITIES", Insert("A", "0", "0")) + Eof());
  EXPECT_EQ(Read(direct).size(), 1u);
  const std::string through =
      Join(Section("BLOCKS", Block("A", Line("0", "0", "5", "0") + Insert("B", "0", "10")) +
                                 Block("B", Line("0", "0", "6", "0") + Insert("A", "0", "10"))) +
           Section("ENTITIES", Insert("A", "0", "0") + Line("0", "0", "9", "0")) + Eof());
  const auto records = Read(through);
  // The records are A's line of 5, then B's line of 6 moved up by 10, then the line of 9 from the
  // file. B's INSERT of A gives nothing, since A is still open at that point, and reading goes on
  // after it.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_FLOAT_EQ(records[1].Params[1], 6.0f);
  ExpectPoint(records[1].Points[1], 0, 10);
  EXPECT_FLOAT_EQ(records[2].Params[1], 9.0f);
}

// The key drops blanks at both ends, a leading star and any blanks after it, and turns letters
// into capitals: "* u12" becomes "U12". The BLOCK and its INSERT meet through this key, so slashes
// and dots in a name need no special care.
TEST(DxfReader, BlockNamesAreOnlyKeys) {
  EXPECT_EQ(DxfBlockKey(" *Model_Space "), "MODEL_SPACE");
  EXPECT_EQ(DxfBlockKey("* u12"), "U12");
  // A name that looks like a path is a key like any other: nothing is
  // written anywhere, the block comes from memory.
  const std::string text = Join(Section("BLOCKS", Block("../../x\\y", Line("0", "0", "5", "0"))) +
                                Section("ENTITIES", Insert("../../X\\Y", "1", "0") + Insert("MISSING", "1", "0")) +
                                Eof());
  const auto records = Read(text);
  // The INSERT of MISSING finds no block. It gives no record, and the read still ends as Complete.
  ASSERT_EQ(records.size(), 1u);
  ExpectPoint(records[0].Points[1], 1, 0);
}

// N vertices give N - 1 records, or N when flag 1 closes the outline. The four corners below
// therefore give four records closed and three open.
TEST(DxfReader, PolylinesGiveOneRecordASegment) {
  auto vertex = [](const char* x, const char* y, const char* bulge = "0", const char* flags = "0") {
    return std::vector<std::string>{"  0", "VERTEX", "  8", "0", " 10", x, " 20", y, " 42", bulge, " 70", flags};
  };
  // The flags of the whole polyline stand in the header's group 70, apart from the group 70 each
  // vertex carries. A SEQEND closes the list of vertices, and a case further down leaves it out on
  // purpose.
  auto polyline = [&](const char* flags, const std::vector<std::string>& vertices) {
    return std::vector<std::string>{"  0", "POLYLINE", "  8", "0", " 66", "1", " 70", flags} + vertices +
           std::vector<std::string>{"  0", "SEQEND"};
  };
  const auto square = vertex("0", "0") + vertex("10", "0") + vertex("10", "10") + vertex("0", "10");
  EXPECT_EQ(Read(EntitiesFile(polyline("1", square))).size(), 4u);
  EXPECT_EQ(Read(EntitiesFile(polyline("0", square))).size(), 3u);
  // Mesh and face vertices are dropped; flag 32 stays.
  EXPECT_EQ(Read(EntitiesFile(polyline("0", vertex("0", "0", "0", "32") + vertex("5", "5", "0", "64") +
                                                   vertex("9", "0", "0", "128") + vertex("10", "0"))))
                .size(),
            1u);
  // A bulge of 1 makes a half circle.
  const auto arc = Read(EntitiesFile(polyline("0", vertex("0", "0", "1") + vertex("10", "0"))));
  // A bulge is the tangent of a quarter of the arc's angle. For 1 the angle is 4 * 45 = 180
  // degrees, so the chord of 10 is the diameter and the centre is its middle, (5, 0).
  ASSERT_EQ(arc.size(), 1u);
  EXPECT_EQ(arc[0].Type, core::TypeArcProfile);
  ExpectPoint(arc[0].Points[4], 5, 0);
  // The vertex table has no fixed size.
  std::vector<std::string> many;
  // The bounds are inclusive: 1001 vertices make 1000 segments. Y alternates between 0 and 1, so
  // every segment is long enough to be kept. The text behind c_str() lives until the end of the
  // statement, and the lambda copies it into strings before that.
  for (int i = 0; i <= 1000; ++i) many = many + vertex(std::to_string(i).c_str(), (i % 2) ? "1" : "0");
  EXPECT_EQ(Read(EntitiesFile(polyline("0", many))).size(), 1000u);
  // A polyline without its SEQEND ends at the next entity, which is read.
  std::vector<std::string> open = {"  0", "POLYLINE", " 70", "0"};
  // The first record is the polyline's only segment and the second the LINE that follows it. Its
  // length of 4 shows that the entity which ended the polyline was not swallowed.
  const auto cut = Read(EntitiesFile(open + vertex("0", "0") + vertex("10", "0") + Line("0", "0", "0", "4")));
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_FLOAT_EQ(cut[1].Params[1], 4.0f);
}

// The same stretch from (0, 0) to (10, 0) is given once as a polyline and once as a LINE in one
// block, so both have to come out alike after the INSERT turns and moves them.
TEST(DxfReader, PolylinesInARotatedBlockTurnWithIt) {
  const std::vector<std::string> pline = {"  0", "POLYLINE", " 70", "0", "  0", "VERTEX", " 10", "0", " 20", "0",
                                          "  0", "VERTEX", " 10", "10", " 20", "0", "  0", "SEQEND"};
  const std::string text = Join(Section("BLOCKS", Block("P", pline + Line("0", "0", "10", "0"))) +
                                Section("ENTITIES", Insert("P", "2", "0", "90")) + Eof());
  const auto records = Read(text);
  ASSERT_EQ(records.size(), 2u);
  // The points are compared exactly, without a margin, so polyline segments have to be placed by
  // arithmetic that gives the very same values as for a LINE.
  EXPECT_EQ(records[0].Points, records[1].Points);
  ExpectPoint(records[0].Points[3], 2, 10);
}

// With an extrusion of (0, 0, -1) an entity's own X axis points the other way in the world, so x
// becomes -x while y stays. This holds for arcs, circles, solids and flat polylines. LINE, POINT
// and 3D polylines already hold world coordinates, and mirroring them would move them to the wrong
// side.
TEST(DxfReader, AnExtrusionPointingDownMirrorsOnlyWhatLiesInItsOwnCoordinates) {
  // Groups 210, 220 and 230 belong to the entity they follow, so this list is appended after its
  // groups. For a POLYLINE it has to stand before the first VERTEX, because it belongs to the
  // header.
  const std::vector<std::string> down = {"210", "0", "220", "0", "230", "-1"};
  const auto records = Read(EntitiesFile(
      std::vector<std::string>{"  0", "ARC", " 10", "-50", " 20", "20", " 40", "5", " 50", "30", " 51", "60"} + down +
      // LINE and POINT are given in world coordinates: they stay where they are.
      Line("10", "10", "40", "20") + down + std::vector<std::string>{"  0", "POINT", " 10", "10", " 20", "10"} + down +
      std::vector<std::string>{"  0", "CIRCLE", " 10", "-5", " 20", "3", " 40", "2"} + down +
      std::vector<std::string>{"  0", "SOLID", " 10", "1", " 20", "0", " 11", "3", " 21", "0", " 12", "1", " 22",
                               "2", " 13", "1", " 23", "2"} +
      down +
      // A 2D polyline lies in its own coordinates, a 3D polyline (flag 8) in the world's.
      std::vector<std::string>{"  0", "POLYLINE", " 70", "0"} + down +
      std::vector<std::string>{"  0", "VERTEX", " 10", "1", " 20", "0", "  0", "VERTEX", " 10", "2", " 20", "0",
                               "  0", "SEQEND", "  0", "POLYLINE", " 70", "8"} +
      down +
      std::vector<std::string>{"  0", "VERTEX", " 10", "1", " 20", "0", "  0", "VERTEX", " 10", "2", " 20", "0",
                               "  0", "SEQEND", "  0", "LWPOLYLINE", " 90", "2", " 70", "0", " 10", "1", " 20", "1",
                               " 10", "4", " 20", "1"} +
      down +
      // The usual upward extrusion changes nothing.
      std::vector<std::string>{"  0", "LINE", " 10", "-10", " 20", "0", " 11", "-5", " 21", "5", "210", "0", "220",
                               "0", "230", "1"}));
  ASSERT_EQ(records.size(), 11u);
  ExpectPoint(records[0].Points[4], 50, 20);
  // Mirroring in X sends an angle a to 180 - a, so the start of 30 becomes 150. The arc then runs
  // the other way round, and its sweep of 30 becomes -30.
  EXPECT_FLOAT_EQ(records[0].Params[10], 150.0f);
  EXPECT_FLOAT_EQ(records[0].Params[11], -30.0f);
  ExpectPoint(records[1].Points[1], 10, 10);
  ExpectPoint(records[1].Points[3], 40, 20);
  ExpectPoint(records[2].Points[4], 10, 10);
  ExpectPoint(records[3].Points[4], 5, 3);
  // The SOLID's triangle, mirrored.
  ExpectPoint(records[4].Points[1], -1, 0);
  ExpectPoint(records[4].Points[3], -3, 0);
  ExpectPoint(records[5].Points[3], -1, 2);
  ExpectPoint(records[6].Points[3], -1, 0);
  ExpectPoint(records[7].Points[1], -1, 0);
  ExpectPoint(records[7].Points[3], -2, 0);
  ExpectPoint(records[8].Points[1], 1, 0);
  ExpectPoint(records[8].Points[3], 2, 0);
  ExpectPoint(records[9].Points[1], -1, 1);
  ExpectPoint(records[9].Points[3], -4, 1);
  ExpectPoint(records[10].Points[1], -10, 0);
  ExpectPoint(records[10].Points[3], -5, 5);
}

// A bad coordinate costs only the entity that holds it: the read still ends as Complete and the
// next LINE is kept. A bad flags value is treated more strictly, as the DxfReaderFlags test shows.
TEST(DxfReader, AValueThatIsNoNumberDropsOnlyItsEntity) {
  const auto records =
      Read(EntitiesFile(Line("0", "0", "ten", "0") + Line("0", "0", "1,5", "0") + Line("0", "0", "7", "0")));
  // A value with a comma is one value, and no number: the groups after it
  // are still read in step.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_FLOAT_EQ(records.back().Params[1], 7.0f);
}

// Each kind of failure has its own outcome: Empty for nothing or only blanks and line ends, NotDxf
// for contents that do not open as a DXF file does, and another outcome than Complete for a file
// cut short.
TEST(DxfReader, BrokenFilesAreToldApart) {
  const std::string whole = EntitiesFile(Line("0", "0", "10", "0") + Line("0", "0", "0", "10"));
  Read("", 1.0, DxfReadResult::Empty);
  Read(" \r\n\r\n", 1.0, DxfReadResult::Empty);
  Read("PK\x03\x04 this is a zip file\r\n", 1.0, DxfReadResult::NotDxf);
  Read(Join({"  0", "LINE", " 10", "1"}), 1.0, DxfReadResult::NotDxf);
  // Cut short anywhere: every shorter file is refused, and the reader ends.
  for (std::size_t n = 1; n + 2 < whole.size(); n += 7) {
    std::vector<EntityRecord> records;
    const DxfReadResult result = ReadDxfText(whole.substr(0, n), 1.0, records);
    EXPECT_NE(result, DxfReadResult::Complete) << n;
    // Both lines may have been read before the cut is noticed, so a read that fails has to leave
    // the caller's list without them.
    EXPECT_TRUE(records.empty());
  }
  // Noise after the frame's start never hangs the reader.
  std::string noise = Join({"0", "SECTION", "2", "ENTITIES", "0", "INSERT", "2"});
  // The text has eleven characters and a closing zero byte, and i % 12 reaches that byte as well,
  // so zero bytes are part of the noise. The quotes, commas and odd line ends put codes and values
  // out of step.
  for (int i = 0; i < 200; ++i) noise += std::string(1, static_cast<char>(" ,\"\r\n0abc-9"[i % 12]));
  std::vector<EntityRecord> records;
  // Noise alone is no reason to refuse a file: the frame opened correctly and the closing EOF is
  // found, so the outcome is Complete.
  EXPECT_EQ(ReadDxfText(noise + "\r\n" + Join(Eof()), 1.0, records), DxfReadResult::Complete);
}

TEST(DxfReader, AMissingFileIsUnreadable) {
  std::vector<EntityRecord> records;
  EXPECT_EQ(ReadDxfFile("/nonexistent/none.dxf", 1.0, records), DxfReadResult::Unreadable);
}

// Two roads lead to a value, and they have to agree to the last bit. The comparisons are therefore
// exact, with the standard library's from_chars as the measure.
TEST(DxfReader, ValuesAreTheCorrectlyRoundedNumbers) {
  // What the general conversion gives, for the texts the quick road takes
  // and for those it leaves to it.
  auto general = [](std::string_view s) {
    // from_chars leaves `v` as it is when it finds no number, and it takes neither leading blanks
    // nor a plus sign. Texts compared through this helper must therefore be plain numbers; the one
    // with blanks and a plus is checked against a literal further down.
    double v = 0.0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
  };
  // Some of these sit on the edges of a double: 9007199254740992 is 2^53, and the next whole
  // number has no double of its own and rounds back to it. Others have more digits than a 64-bit
  // integer can hold, so collecting the digits in one would overflow.
  const std::vector<std::string> texts = {
      "0",        "-0",       "0.0",     "7",      "5.",      ".5",      "-.5",     "0.123456", "-12.500000",
      "0000.010", "1e3",      "-2.5E-3", "0.1",    "0.3",     "2.675",   "123456789.123456",
      "9007199254740992",      "9007199254740993",  "123456789012345678",  "0.1234567890123456789",
      "1234567890123456789012", "3.14159265358979323846"};
  for (const std::string& t : texts) {
    const double v = DxfValue(t);
    EXPECT_EQ(v, general(t)) << t;
    // -0.0 and 0.0 compare as equal, so the check above would let a lost minus sign in "-0" pass.
    // The sign bit is compared separately for that reason.
    EXPECT_EQ(std::signbit(v), std::signbit(general(t))) << t;
  }
  // Six decimals as CAD programs write them, over a spread of magnitudes.
  std::uint64_t seed = 7;
  for (int i = 0; i < 20000; ++i) {
    // Unsigned arithmetic wraps, so the sequence is well defined, and with a fixed start every run
    // tries the same 20000 texts.
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    char text[48];
    // The top four bits choose 0 to 9 decimals, and the top 53 bits give a fraction from -0.5 to
    // 0.5 that is scaled by up to 10^11. The longest text has a sign, eleven digits, a point and
    // nine decimals, which leaves ample room in 48 characters.
    std::snprintf(text, sizeof text, "%.*f", static_cast<int>(seed >> 60) % 10,
                  (static_cast<double>(seed >> 11) / 9007199254740992.0 - 0.5) * std::pow(10.0, i % 12));
    EXPECT_EQ(DxfValue(text), general(text)) << text;
  }
  EXPECT_EQ(DxfValue(" +7.25\t"), 7.25);
  // NaN is the sign for "no number", and the whole text has to be a number: "5-" and "1.2.3" begin
  // like one and are still refused, and so is hexadecimal.
  for (const char* bad : {"", ".", "-", "+", "1.2.3", "1,5", "ten", "5-", "--5", "0x10"})
    EXPECT_TRUE(std::isnan(DxfValue(bad))) << bad;
}

namespace {

// The records as the work file holds them.
std::vector<std::uint8_t> Encoded(const std::vector<EntityRecord>& records) {
  // Every record gets a slot of fixed size, filled with zeros first. Bytes that WriteEntity may
  // leave alone are then equal on both sides, and a difference can come only from the records.
  std::vector<std::uint8_t> bytes(records.size() * core::kEntityRecordSize, 0);
  for (std::size_t i = 0; i < records.size(); ++i)
    core::WriteEntity(records[i], bytes.data() + i * core::kEntityRecordSize);
  return bytes;
}

// `text` read whole on one thread, into more than `atLeast` records, and
// read on 2, 3, 8 and every thread into the same records.
void ExpectThreadsGiveTheRecordsOfOneThread(const std::string& text, double unitFactor, std::size_t atLeast) {
  // The reading on one thread is the measure, and 0 asks for every thread. `atLeast` guards
  // against a fixture that quietly gives few records and would prove little. An ASSERT in here
  // ends only this helper, so a caller that has to stop must ask HasFatalFailure.
  std::vector<EntityRecord> one;
  ASSERT_EQ(ReadDxfText(text, unitFactor, one, 1), DxfReadResult::Complete);
  ASSERT_GT(one.size(), atLeast);
  for (const unsigned threads : {2u, 3u, 8u, 0u}) {
    SCOPED_TRACE(threads);
    std::vector<EntityRecord> more;
    ASSERT_EQ(ReadDxfText(text, unitFactor, more, threads), DxfReadResult::Complete);
    EXPECT_EQ(Encoded(more), Encoded(one));
  }
}

}  // namespace

TEST(DxfReader, ThreadsGiveTheRecordsOfOneThread) {
  ExpectThreadsGiveTheRecordsOfOneThread(EveryKindFile(300), 25.4, 3000u);
}

// A read into a room of records gives the records a read into a list
// gives, after the records the room holds before the place given (those
// after it are cut off first), whether the room is new, holds more records
// than the read gives or fewer; a read that fails leaves the room with the
// records before the place alone.
TEST(DxfReader, ARoomTakesTheRecordsOfAListAfterTheOnesItKeeps) {
  const std::string text = EveryKindFile(300);
  // The flags value of 1e300 stands after two good lines, so the read fails when it already has
  // records to give. That is the case in which a room could be left with some of them.
  const std::string bad = EntitiesFile(Line("0", "0", "10", "0") + Line("0", "5", "10", "5") +
                                       std::vector<std::string>{"  0", "POLYLINE", " 70", "1e300", "  0", "VERTEX",
                                                                " 10", "0", " 20", "0", "  0", "SEQEND"});
  for (const unsigned threads : {1u, 0u}) {
    std::vector<EntityRecord> list;
    ASSERT_EQ(ReadDxfText(text, 25.4, list, threads), DxfReadResult::Complete);
    ASSERT_GT(list.size(), 3000u);
    // The sizes cover an empty room, one exactly as long as the largest `from`, one a little
    // longer and one longer than the whole result. With an empty room and `from` at 3, the place
    // given lies past the end, and the room has to grow over the gap.
    for (const std::size_t held : {std::size_t{0}, std::size_t{3}, std::size_t{10}, list.size() + 500}) {
      for (const std::size_t from : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
        SCOPED_TRACE(testing::Message() << threads << " threads, room of " << held << ", from " << from);
        workfiles::RecordRoom room(held);
        // The marks i + 7 make it possible to see later that the records before `from` are the
        // same ones and were not written again. Only min(from, held) of them exist to be checked.
        for (std::size_t i = 0; i < held; ++i) room[i].RecordCount = static_cast<std::int32_t>(i + 7);
        ASSERT_EQ(ReadDxfText(text, 25.4, room, from, threads), DxfReadResult::Complete);
        ASSERT_EQ(room.size(), from + list.size());
        for (std::size_t i = 0; i < std::min(from, held); ++i) EXPECT_EQ(room[i].RecordCount, static_cast<int>(i + 7));
        EXPECT_EQ(Encoded(std::vector<EntityRecord>(room.begin() + from, room.end())), Encoded(list));
        // This read uses the room the good read has just filled, so it starts with from +
        // list.size() records. After the failure only the first `from` may remain, and their marks
        // must be untouched.
        EXPECT_EQ(ReadDxfText(bad, 25.4, room, from, threads), DxfReadResult::BadNumber);
        ASSERT_EQ(room.size(), from);
        for (std::size_t i = 0; i < std::min(from, held); ++i) EXPECT_EQ(room[i].RecordCount, static_cast<int>(i + 7));
      }
    }
  }
}

// Bend numbers end at 32767, the largest value of a signed 16-bit number. Dashed lines after that
// come in as plain lines with a TypeOption of 0. The limit has to fall on the same line whatever
// the number of threads, although a thread cannot know how many bend lines stand before its part.
TEST(DxfReader, BendNumbersEndAtTheLastOneWhateverTheThreads) {
  const std::vector<std::string> tables = Section(
      "TABLES", {"  0", "TABLE", "  2", "LTYPE", "  0", "LTYPE", "  2", "DASHED", "  3", "Dashed __", "  0", "ENDTAB"});
  // A dashed line too short takes no number, and neither does one too
  // long for a record, which is dropped: among the lines converted
  // together at first, and among those converted one by one at the end.
  const auto huge = Line("-1e300", "0", "1e300", "0", "DASHED");
  std::vector<std::string> body = Line("0", "0", "0.005", "0", "DASHED") + huge;
  for (int i = 0; i < 32770; ++i) {
    // This line, too long for a record, stands just before the one that has to take the last
    // number. If it used up a number itself, the line with i = 32766 would no longer get 32767.
    if (i == 32766) body.insert(body.end(), huge.begin(), huge.end());
    const auto line = Line("0", std::to_string(i), "10", std::to_string(i), "DASHED");
    body.insert(body.end(), line.begin(), line.end());
  }
  const std::string text = Join(tables + Section("ENTITIES", body) + Eof());
  std::vector<EntityRecord> one;
  ASSERT_EQ(ReadDxfText(text, 1.0, one, 1), DxfReadResult::Complete);
  // Only the 32770 lines of the loop give records; the short one and both long ones do not. Line i
  // is therefore record i and, as far as the numbers reach, carries the number i + 1.
  ASSERT_EQ(one.size(), 32770u);
  EXPECT_EQ(one.front().TypeOption, 1);
  EXPECT_EQ(one[32765].TypeOption, 32766);
  EXPECT_EQ(one[32766].Type, core::TypeBendLine);
  EXPECT_EQ(one[32766].TypeOption, 32767);
  for (std::size_t i = 32767; i < one.size(); ++i) {
    EXPECT_EQ(one[i].Type, core::TypeLineProfile);
    EXPECT_EQ(one[i].TypeOption, 0);
  }
  std::vector<EntityRecord> more;
  ASSERT_EQ(ReadDxfText(text, 1.0, more, 4), DxfReadResult::Complete);
  EXPECT_EQ(Encoded(more), Encoded(one));
}

namespace {

std::vector<std::string> Arc(const std::string& x, const std::string& y, const std::string& r, const std::string& start,
                             const std::string& end) {
  return {"  0", "ARC", " 10", x, " 20", y, " 40", r, " 50", start, " 51", end};
}

std::vector<std::string> Circle(const std::string& x, const std::string& y, const std::string& r) {
  return {"  0", "CIRCLE", " 10", x, " 20", y, " 40", r};
}

// Group 90, the number of vertices, stays at 4 while callers pass two, three or five. The records
// expected follow the vertex groups, so the reader must not rely on that number. The groups before
// the vertices stand for what a drawing program writes along with them.
std::vector<std::string> LwPolyline(const std::string& flags, const std::vector<std::string>& vertexGroups) {
  return std::vector<std::string>{"  0", "LWPOLYLINE", "  5", "2F", "100", "AcDbEntity", "  8", "0", "100",
                                  "AcDbPolyline", " 90", "4", " 70", flags, " 43", "0.5", " 38", "3.0"} +
         vertexGroups;
}

// Passing 0 lets the reader use every thread, so the notes have to be gathered correctly from
// several threads as well.
std::vector<EntityRecord> ReadNoting(const std::string& text, DxfReadNotes& notes, double unit = 1.0) {
  std::vector<EntityRecord> records;
  EXPECT_EQ(ReadDxfText(text, unit, records, 0, &notes), DxfReadResult::Complete);
  return records;
}

}  // namespace

// A point p of the block lands on insertion + turn(scale * (p - base)). The base point has to be
// taken off first: left in, it would be scaled and turned too, and everything would be shifted.
TEST(DxfReaderInsert, TheBlockComesInFromItsBasePointScaledTurnedAndMoved) {
  // A block based at (5, 5): its line starts there, its arc is centred
  // 10 to the right of it.
  const auto block = Block("B", Line("5", "5", "15", "5") + Arc("15", "5", "5", "0", "90") + Circle("5", "5", "2"),
                           "5", "5");
  struct Case {
    const char* what;
    std::vector<std::string> insert;
    double lineEndX, lineEndY;        // the line starts at the insertion point (100, 100)
    double centreX, centreY, radius;  // of the arc
    float start, sweep;
  };
  // The line's end and the arc's centre are the same point (15, 5) of the block, so they land
  // together. Scale 2 takes the offset (10, 0) to (20, 0), which gives (120, 100). One negative
  // scale reverses the arc, hence the sweep of -90; two of them amount to a half turn, and the
  // sweep stays 90.
  const std::vector<Case> cases = {
      {"scale 2", Insert("B", "100", "100", "", "2", "2"), 120, 100, 120, 100, 10, 0, 90},
      {"scale 2, turned 90", Insert("B", "100", "100", "90", "2", "2"), 100, 120, 100, 120, 10, 90, 90},
      {"mirrored in X", Insert("B", "100", "100", "", "-1", "1"), 90, 100, 90, 100, 5, 180, -90},
      {"mirrored in Y, turned 90", Insert("B", "100", "100", "90", "1", "-1"), 100, 110, 100, 110, 5, 90, -90},
      {"scale -1 both ways", Insert("B", "100", "100", "", "-1", "-1"), 90, 100, 90, 100, 5, 180, 90},
      {"no scale groups", Insert("B", "100", "100"), 110, 100, 110, 100, 5, 0, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto records = Read(Join(Section("BLOCKS", block) + Section("ENTITIES", c.insert) + Eof()));
    ASSERT_EQ(records.size(), 3u);
    ExpectPoint(records[0].Points[1], 100, 100);
    ExpectPoint(records[0].Points[3], c.lineEndX, c.lineEndY);
    EXPECT_EQ(records[1].Type, core::TypeArcProfile);
    ExpectPoint(records[1].Points[4], c.centreX, c.centreY);
    EXPECT_FLOAT_EQ(records[1].Params[1], static_cast<float>(c.radius));
    EXPECT_FLOAT_EQ(records[1].Params[10], c.start);
    EXPECT_FLOAT_EQ(records[1].Params[11], c.sweep);
    // The circle on the base point lands on the insertion point.
    EXPECT_EQ(records[2].Type, core::TypeCircle);
    ExpectPoint(records[2].Points[4], 100, 100);
    // The block's circle has radius 2 and its arc 5, so the circle's result is always 0.4 of the
    // arc's: at scale 2 they are 4 and 10.
    EXPECT_FLOAT_EQ(records[2].Params[1], static_cast<float>(c.radius * 0.4));
  }
}

// Inner's line less its base point runs from (0, 0) to (1, 0). Scaled by 3 and turned by 90
// degrees within Outer it runs from (1, 0) to (1, 3); Outer's scale of 2 and offset of 10 make
// that (12, 0) to (12, 6). With the factor 25.4 the base point has to be scaled along with the
// rest.
TEST(DxfReaderInsert, NestedScalesMultiplyAndInchesScaleTheBasePoint) {
  const std::string text =
      Join(Section("BLOCKS", Block("Inner", Line("1", "0", "2", "0"), "1", "0") +
                                 Block("Outer", Insert("INNER", "1", "0", "90", "3", "3"))) +
           Section("ENTITIES", Insert("OUTER", "10", "0", "", "2", "2")) + Eof());
  auto records = Read(text);
  ASSERT_EQ(records.size(), 1u);
  ExpectPoint(records[0].Points[1], 12, 0);
  ExpectPoint(records[0].Points[3], 12, 6);
  records = Read(text, 25.4);
  ASSERT_EQ(records.size(), 1u);
  ExpectPoint(records[0].Points[1], 304.8, 0);
  ExpectPoint(records[0].Points[3], 304.8, 152.4);
}

// Scales of different size turn a circle into an ellipse, which an arc or circle record cannot
// hold. Arcs, circles and bulged segments are therefore left out and noted, while straight
// segments are kept. The scales that count are those of the whole chain: T inserts S at scale 1
// but is itself skewed.
TEST(DxfReaderInsert, UnequalScalesKeepTheLinesAndLeaveOutTheArcs) {
  const std::vector<std::string> pline = {"  0", "POLYLINE", " 70", "0", "  0", "VERTEX", " 10", "0", " 20", "0",
                                          " 42", "1", "  0", "VERTEX", " 10", "10", " 20", "0", "  0", "VERTEX",
                                          " 10", "10", " 20", "10", "  0", "SEQEND"};
  const std::string text =
      Join(Section("BLOCKS", Block("S", Line("0", "0", "10", "10") + Arc("0", "0", "5", "0", "90") +
                                            Circle("0", "0", "1") + pline) +
                                 Block("T", Insert("S", "0", "0"))) +
           Section("ENTITIES", Insert("S", "0", "0", "", "2", "3") + Insert("T", "0", "0", "90", "1", "0.5") +
                                   Insert("S", "50", "0")) +
           Eof());
  DxfReadNotes notes;
  const auto records = ReadNoting(text, notes);
  EXPECT_TRUE(notes.ArcsLeftOut);
  // Each skewed INSERT keeps its line and its polyline's straight segment;
  // the INSERT at scale 1 keeps everything.
  ASSERT_EQ(records.size(), 9u);
  ExpectPoint(records[0].Points[3], 20, 30);
  ExpectPoint(records[1].Points[1], 20, 0);
  ExpectPoint(records[1].Points[3], 20, 30);
  // Turned by 90 after the scale (1, 0.5): (10, 10) -> (10, 5) -> (-5, 10).
  ExpectPoint(records[2].Points[3], -5, 10);
  ExpectPoint(records[3].Points[3], -5, 10);
  std::vector<std::int16_t> types;
  // The last INSERT starts at record 4 and gives all five pieces of S: its line, arc and circle,
  // then the polyline's bulged segment and its straight one.
  for (std::size_t i = 4; i < records.size(); ++i) types.push_back(records[i].Type);
  EXPECT_EQ(types, (std::vector<std::int16_t>{core::TypeLineProfile, core::TypeArcProfile, core::TypeCircle,
                                              core::TypeArcProfile, core::TypeLineProfile}));
  // Without such an INSERT nothing is noted.
  Read(text);
  // Scales of -2 and 2 differ only in sign, so a circle stays a circle and nothing is left out.
  // `notes` still holds true from the read before, so the reader has to set it afresh and not
  // merely add to it.
  ReadNoting(Join(Section("BLOCKS", Block("S", Arc("0", "0", "5", "0", "90"))) +
                  Section("ENTITIES", Insert("S", "0", "0", "", "-2", "2")) + Eof()),
             notes);
  EXPECT_FALSE(notes.ArcsLeftOut);
}

// A SOLID lists its corners in a zigzag, so the outline goes 1, 2, 4, 3 and back to 1. Joined in
// the order given, the square would become a bow tie. In the triangle, corners 3 and 4 coincide,
// and the side between them is dropped for having no length.
TEST(DxfReaderSolid, CornersAreJoinedOneTwoFourThree) {
  auto solid = [](const char* kind, std::vector<double> c) {
    std::vector<std::string> s = {"  0", kind};
    // Corner k has its X in group 1k and its Y in group 2k, so the digit is appended to the code.
    // The third corner, k = 2, takes c[4] and c[5] and is written as groups 12 and 22.
    for (int k = 0; k < 4; ++k)
      s = s + std::vector<std::string>{" 1" + std::to_string(k), std::to_string(c[2 * k]),
                                       " 2" + std::to_string(k), std::to_string(c[2 * k + 1])};
    return s;
  };
  struct Case {
    const char* what;
    std::vector<std::string> body;
    std::vector<std::vector<double>> edges;  // x1, y1, x2, y2
  };
  const std::vector<Case> cases = {
      {"the usual square", solid("SOLID", {0, 0, 10, 0, 0, 5, 10, 5}),
       {{0, 0, 10, 0}, {10, 0, 10, 5}, {10, 5, 0, 5}, {0, 5, 0, 0}}},
      {"a trace", solid("TRACE", {0, 0, 10, 0, 0, 5, 10, 5}),
       {{0, 0, 10, 0}, {10, 0, 10, 5}, {10, 5, 0, 5}, {0, 5, 0, 0}}},
      {"a triangle", solid("SOLID", {0, 0, 10, 0, 5, 8, 5, 8}), {{0, 0, 10, 0}, {10, 0, 5, 8}, {5, 8, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto records = Read(EntitiesFile(c.body));
    ASSERT_EQ(records.size(), c.edges.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
      SCOPED_TRACE(i);
      ExpectPoint(records[i].Points[1], c.edges[i][0], c.edges[i][1]);
      ExpectPoint(records[i].Points[3], c.edges[i][2], c.edges[i][3]);
    }
  }
}

// The same outline is written in both forms, and all records have to be equal. The bulge of
// 0.41421356 is the tangent of 22.5 degrees, a quarter circle: from (20, 0) to (30, 10) its centre
// is (20, 10) and its radius 10.
TEST(DxfReaderLwPolyline, GivesTheRecordsOfTheSamePolyline) {
  // A closed outline with a rounded corner: (0, 0) -> (20, 0) -> bulge to
  // (30, 10) -> (30, 20) -> (0, 20) -> back, with widths and elevation.
  const std::vector<std::string> vertices = {" 10", "0",  " 20", "0",  " 40", "1", " 41", "1",   " 10", "20",
                                             " 20", "0",  " 42", "0.41421356", " 10", "30", " 20", "10", " 10",
                                             "30",  " 20", "20", " 10", "0",    " 20", "20"};
  const auto lw = Read(EntitiesFile(LwPolyline("1", vertices)));
  std::vector<std::string> old = {"  0", "POLYLINE", " 66", "1", " 70", "1"};
  // The flat list of groups is cut into vertices: a group 10 starts each one and the pairs up to
  // the next belong to it. Only position and bulge are copied; the widths in 40 and 41 are left
  // behind, so equal results also show that widths have no effect.
  for (std::size_t k = 0; k < vertices.size();) {
    old = old + std::vector<std::string>{"  0", "VERTEX"};
    do {
      // The body has to run before the test. Each round begins on a group 10, and testing first
      // would end the inner loop at once, leaving k where it is forever.
      if (vertices[k] == " 10" || vertices[k] == " 20" || vertices[k] == " 42")
        old = old + std::vector<std::string>{vertices[k], vertices[k + 1]};
      k += 2;
    } while (k < vertices.size() && vertices[k] != " 10");
  }
  old = old + std::vector<std::string>{"  0", "SEQEND"};
  const auto reference = Read(EntitiesFile(old));
  ASSERT_EQ(reference.size(), 5u);
  EXPECT_EQ(lw, reference);
  EXPECT_EQ(lw[1].Type, core::TypeArcProfile);
  ExpectPoint(lw[1].Points[4], 20, 10);
  ExpectPoint(lw[4].Points[3], 0, 0);
  // Open, it has no closing segment; in a block it is placed like the rest.
  EXPECT_EQ(Read(EntitiesFile(LwPolyline("0", vertices))).size(), 4u);
  // The flags value of 128 does not contain the bit 1 that closes the outline, so four segments
  // remain. Comparing the whole value with zero instead of testing the bit would give a fifth.
  const auto placed = Read(Join(Section("BLOCKS", Block("L", LwPolyline("128", vertices))) +
                                Section("ENTITIES", Insert("L", "100", "0", "90", "2", "2")) + Eof()));
  ASSERT_EQ(placed.size(), 4u);
  // The end (20, 0) doubles to (40, 0), turns to (0, 40) and moves by 100 in X. The arc's radius
  // of 10 doubles to 20.
  ExpectPoint(placed[0].Points[3], 100, 40);
  EXPECT_FLOAT_EQ(placed[1].Params[1], 20.0f);
}

// An ENDBLK closes a block only while a block is being read. Among the file's own entities it has
// nothing to close, and taking it as an end would lose the line and the circle after it.
TEST(DxfReaderEndblk, AStrayEndblkAmongTheEntitiesIsPassedOver) {
  const auto records = Read(EntitiesFile(Line("0", "0", "10", "0") +
                                         std::vector<std::string>{"  0", "ENDBLK", "  5", "1F", "  8", "0"} +
                                         Line("0", "0", "0", "10") + Circle("5", "5", "1")));
  ASSERT_EQ(records.size(), 3u);
  ExpectPoint(records[1].Points[3], 0, 10);
  EXPECT_EQ(records[2].Type, core::TypeCircle);
}

namespace {

// Blocks B1 to B`levels`, each inserting the one before it `fan` times;
// B0 holds one line. The file inserts the last one.
std::string NestedBlocks(int levels, int fan) {
  // The result holds fan^levels lines while the text grows only with fan * levels: 3 levels of 10
  // give 1000 records, and 10 levels give 10^10. That gap is what the bound on expansion is tested
  // with.
  std::vector<std::string> blocks = Block("B0", Line("0", "0", "1", "0"));
  for (int level = 1; level <= levels; ++level) {
    std::vector<std::string> body;
    for (int k = 0; k < fan; ++k) body = body + Insert("B" + std::to_string(level - 1), std::to_string(k), "0");
    blocks = blocks + Block("B" + std::to_string(level), body);
  }
  return Join(Section("BLOCKS", blocks) + Section("ENTITIES", Insert("B" + std::to_string(levels), "0", "0")) +
              Eof());
}

// `count` blocks that each hold a line and insert every other one: reading
// one of them goes along every path that enters no block twice.
std::string EveryBlockInsertsEveryOther(int count) {
  // An INSERT of a block that is already open gives nothing, so each path visits different blocks
  // and ends by itself. The number of paths, and with it the number of lines, still grows like a
  // factorial of `count`.
  std::vector<std::string> blocks;
  for (int b = 0; b < count; ++b) {
    std::vector<std::string> body = Line("0", "0", "1", "0");
    for (int other = 0; other < count; ++other)
      if (other != b) body = body + Insert("C" + std::to_string(other), "0", "1");
    blocks = blocks + Block("C" + std::to_string(b), body);
  }
  return Join(Section("BLOCKS", blocks) + Section("ENTITIES", Insert("C0", "0", "0")) + Eof());
}

// The largest memory the process has held so far, in kilobytes.
long PeakKilobytes() {
  // On Linux ru_maxrss is counted in kilobytes. It is a high-water mark that never falls, so a
  // difference of zero means that nothing since the first reading passed an earlier peak.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

TEST(DxfReaderBound, ExpansionsPastTheBoundAreRefusedBeforeTheyAreBuilt) {
  // Within the bound the records come in whole.
  EXPECT_EQ(Read(NestedBlocks(3, 10)).size(), 1000u);
  // Paths through nine blocks that insert each other: 1 + 8 + 8*7 + ... + 8!.
  EXPECT_EQ(Read(EveryBlockInsertsEveryOther(9)).size(), 109601u);
  // The first reading is taken after the reads that are allowed to build their records, so their
  // memory does not count against the refusals that follow.
  const long before = PeakKilobytes();
  // A few kilobytes that would give 10^10 records, and eleven blocks that
  // would give nearly ten million: refused without building any.
  const std::string nested = NestedBlocks(10, 10);
  ASSERT_LT(nested.size(), 40000u);
  Read(nested, 1.0, DxfReadResult::TooLarge);
  Read(EveryBlockInsertsEveryOther(11), 1.0, DxfReadResult::TooLarge);
  // The bound of 2,000,000 records counts every INSERT of the file
  // together: three of 700,000 each pass it.
  std::vector<std::string> many;
  // B2 inserts B1 700 times and B1 inserts B0 1000 times, so one INSERT of B2 stands for 700,000
  // lines. Two of them would stay below the bound at 1,400,000; only the third takes the sum to
  // 2,100,000. A count that began again at every INSERT would miss it.
  for (int k = 0; k < 3; ++k) many = many + Insert("B2", "0", "0");
  Read(Join(Section("BLOCKS", Block("B0", Line("0", "0", "1", "0")) +
                                  Block("B1", [] {
                                    std::vector<std::string> b;
                                    for (int k = 0; k < 1000; ++k) b = b + Insert("B0", "0", "0");
                                    return b;
                                  }()) +
                                  Block("B2", [] {
                                    std::vector<std::string> b;
                                    for (int k = 0; k < 700; ++k) b = b + Insert("B1", "0", "0");
                                    return b;
                                  }())) +
            Section("ENTITIES", many) + Eof()),
       1.0, DxfReadResult::TooLarge);
  // Nothing of the refused expansions was held at any moment: far less
  // than the records a read of the bound holds.
  EXPECT_LT(PeakKilobytes() - before, 400L * 1024);
}

// Flags are 16-bit numbers with a sign, so 40000 is refused just like 1e300 and nan. Such a value
// ends the whole read as BadNumber, even though a good LINE stands before it. A fraction is cut:
// 1.9 becomes 1 and closes the outline, which gives three records for three vertices instead of
// two.
TEST(DxfReaderFlags, AFlagsValueThatIsNoSixteenBitNumberEndsTheRead) {
  struct Case {
    const char* what;
    std::vector<std::string> body;
  };
  const std::vector<std::string> vertex = {"  0", "VERTEX", " 10", "0", " 20", "0", "  0", "VERTEX", " 10", "5", " 20", "0"};
  const std::vector<Case> cases = {
      {"polyline 1e300", std::vector<std::string>{"  0", "POLYLINE", " 70", "1e300"} + vertex + std::vector<std::string>{"  0", "SEQEND"}},
      {"polyline nan", std::vector<std::string>{"  0", "POLYLINE", " 70", "nan"} + vertex + std::vector<std::string>{"  0", "SEQEND"}},
      {"vertex 1e300", std::vector<std::string>{"  0", "POLYLINE", " 70", "0", "  0", "VERTEX", " 10", "0", " 20", "0",
                                                " 70", "1e300", "  0", "SEQEND"}},
      {"vertex 40000", std::vector<std::string>{"  0", "POLYLINE", " 70", "0", "  0", "VERTEX", " 10", "0", " 20", "0",
                                                " 70", "40000", "  0", "SEQEND"}},
      {"lwpolyline nan", LwPolyline("nan", {" 10", "0", " 20", "0", " 10", "5", " 20", "0"})},
      {"lwpolyline -1e300", LwPolyline("-1e300", {" 10", "0", " 20", "0", " 10", "5", " 20", "0"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Read(EntitiesFile(Line("0", "0", "10", "0") + c.body), 1.0, DxfReadResult::BadNumber);
  }
  // Flags within 16 bits are read as before, a fraction cut.
  EXPECT_EQ(Read(EntitiesFile(LwPolyline("1.9", {" 10", "0", " 20", "0", " 10", "5", " 20", "0", " 10", "5", " 20",
                                               "5"})))
                .size(),
            3u);
}

// Long files are read in stretches on several threads, and the records must not show where the
// cuts fell. The body mixes entities the stretches read themselves with others they leave, so that
// the two ways of reading take turns many times.
TEST(DxfReaderReadAhead, StretchesReadOnThreadsGiveTheRecordsOfOneReading) {
  const std::vector<std::string> tables = Section(
      "TABLES", {"  0", "TABLE", "  2", "LTYPE", "  0", "LTYPE", "  2", "DASHED", "  3", "Dashed __", "  0", "ENDTAB"});
  std::vector<std::string> body;
  for (int i = 0; i < 5000; ++i) {
    const std::string x = std::to_string(i * 0.75), y = std::to_string((i % 97) * 1.5);
    auto add = [&body](const std::vector<std::string>& more) { body.insert(body.end(), more.begin(), more.end()); };
    add({"  0", "POINT", "  8", "0", " 10", x, " 20", y});
    add(Line(x, y, "10", "20"));
    // Dashed lines are spread over the whole file, so their numbers depend on how many stand in
    // every stretch before. A thread that numbered its own lines from 1 would be found out by the
    // comparison.
    add(Line(y, x, "0", "0", "DASHED"));
    add(Arc(x, y, std::to_string(1 + i % 5), std::to_string(i % 360), "33"));
    // A thread that starts somewhere in the file has to find out which lines are codes. Taken out
    // of step, the value 0 of this text looks like the code that starts an entity.
    add({"  0", "TEXT", "  1", "0", "  7", "STANDARD", " 10", x});  // a text "0" and a capital after it
    // Every fiftieth circle has no valid radius and is dropped, so entities and records do not
    // match one to one within a stretch.
    add(Circle(y, x, i % 50 == 0 ? "nan" : "2.5"));
    // Now and then an entity the stretches leave to the reading in one go.
    if (i % 700 == 3)
      add({"  0", "SOLID", " 10", "0", " 20", "0", " 11", x, " 21", "0", " 12", "0", " 22", y, " 13", x, " 23", y});
    if (i % 900 == 5) add(Insert("B", x, y, "30", "2", "2"));
    if (i % 1100 == 7) add(LwPolyline("1", {" 10", "0", " 20", "0", " 42", "0.5", " 10", x, " 20", y}));
  }
  for (const char* eol : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(eol)));
    const std::string text =
        Join(tables + Section("BLOCKS", Block("B", Line("0", "0", "5", "5") + Circle("1", "1", "1"))) +
                 Section("ENTITIES", body) + Eof(),
             eol);
    // The size is asserted so that the file stays long enough to be worth splitting; a shorter one
    // might be read in one go and prove nothing about threads.
    ASSERT_GT(text.size(), 1u << 20);
    std::vector<EntityRecord> one;
    ASSERT_EQ(ReadDxfText(text, 25.4, one, 1), DxfReadResult::Complete);
    ASSERT_GT(one.size(), 24000u);
    for (const unsigned threads : {2u, 3u, 5u, 8u, 0u}) {
      SCOPED_TRACE(threads);
      std::vector<EntityRecord> more;
      ASSERT_EQ(ReadDxfText(text, 25.4, more, threads), DxfReadResult::Complete);
      EXPECT_EQ(Encoded(more), Encoded(one));
    }
  }
}

namespace {

using Kinds = std::vector<std::pair<std::string, std::uint64_t>>;

// Pairs are used because they can be compared and printed by the test library. The order is kept,
// so the tests check how the counts are sorted as well as the counts.
Kinds KindsOf(const std::vector<DxfKindCount>& counts) {
  Kinds out;
  for (const DxfKindCount& k : counts) out.emplace_back(k.Kind, k.Count);
  return out;
}

// The same groups serve for every name, so only the name in group 0 can decide how the entity is
// treated.
std::vector<std::string> Entity(const std::string& name) {
  return {"  0", name, "  8", "0", " 10", "1", " 20", "2", " 11", "3", " 21", "4", " 40", "0.5"};
}

std::vector<std::string> Times(int n, const std::vector<std::string>& what) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out = out + what;
  return out;
}

}  // namespace

// Long runs of the entities the stretches read: whatever the threads, the
// records of one reading, with the entities whose values drop them
// dropped in their places, the bend lines numbered in file order, and an
// entity the reading in one go takes between two runs.
TEST(DxfReaderReadAhead, LongRunsGiveTheRecordsOfOneReading) {
  // No group 70 tells how many line types follow, so the table has to be read up to its ENDTAB.
  const std::vector<std::string> tables = Section(
      "TABLES", {"  0", "TABLE", "  2", "LTYPE", "  0", "LTYPE", "  2", "DASHED", "  3", "Dashed __", "  0", "ENDTAB"});
  std::vector<std::string> body;
  auto add = [&body](const std::vector<std::string>& more) { body.insert(body.end(), more.begin(), more.end()); };
  for (int i = 0; i < 24000; ++i) {
    const std::string x = std::to_string(i * 0.5), y = std::to_string((i % 89) * 1.25);
    switch (i % 6) {
      case 0: add({"  0", "POINT", " 10", x, " 20", y}); break;
      // For i % 6 == 1 the rest of i by 4 is 1 or 3 in turn. With 1 the end equals the start, and
      // the line of no length is dropped.
      case 1: add(Line(x, y, i % 4 == 1 ? x : "10", i % 4 == 1 ? y : "20")); break;  // every other one of no length
      // Only i % 30 == 2 meets both conditions, which makes 800 bend lines spread over the file,
      // far below the last bend number.
      case 2: add(Line(y, x, "0", "0", i % 5 == 2 ? "DASHED" : "")); break;
      case 3:
        add({"  0", "ARC", " 10", x, " 20", y, " 40", i % 50 == 3 ? "nan" : std::to_string(1 + i % 7), " 50",
             std::to_string(i % 360), " 51", "33", "230", i % 3 ? "1" : "-1"});
        break;
      // The radius of 0.001 is too small for a record. Unlike the nan above it is a valid number,
      // so entities are dropped here for two different reasons.
      case 4: add({"  0", "CIRCLE", " 10", y, " 20", x, " 40", i % 40 == 4 ? "0.001" : "2.5"}); break;
      default: add({"  0", "TEXT", "  1", "0", " 10", x}); break;
    }
    // One SOLID past the middle breaks the long run in two. The second run has to go on with the
    // order and the bend numbers where the first one stopped.
    if (i == 13001) add({"  0", "SOLID", " 10", "0", " 20", "0", " 11", x, " 21", "0", " 12", "0", " 22", y});
  }
  for (const char* eol : {"\r\n", "\n"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(eol)));
    ExpectThreadsGiveTheRecordsOfOneThread(Join(tables + Section("ENTITIES", body) + Eof(), eol), 1.0, 15000u);
    // An ASSERT within the helper returns from the helper alone. Without this check the loop would
    // go on with the next line end after a fatal failure.
    if (HasFatalFailure()) return;
  }
}

// Two lists are told apart: kinds the reader does not take, and entities it takes whose values do
// not fit a record's floats, which end near 3.4e38. Both are sorted by falling count and then by
// name, so 3DFACE stands before MTEXT, and "spline" is counted with SPLINE.
TEST(DxfReaderLeftOut, EntitiesTheReaderDoesNotTakeAreCountedByKind) {
  struct Case {
    const char* what;
    std::string text;
    Kinds kinds;
    Kinds beyond;
    std::size_t records;
  };
  // None of these kinds may appear in the counts, whether they are annotations, views or parts
  // that belong to other entities. They give no records either.
  const std::vector<std::string> annotations = Entity("TEXT") + Entity("DIMENSION") + Entity("ATTDEF") +
                                               Entity("VIEWPORT") + Entity("LEADER") + Entity("ATTRIB") +
                                               Entity("SEQEND") + Entity("IMAGE");
  // A value can fit while what follows from it does not: the line from -3e38 to 3e38 has a length
  // of 6e38, and the circle at 3.4e38 reaches 4.4e38. Both count as beyond range, but a nan does
  // not. An entity counts once, however many of its pieces are lost, as the LWPOLYLINE that loses
  // both segments shows.
  const std::vector<Case> cases = {
      {"an ellipse alone", EntitiesFile(Entity("ELLIPSE")), {{"ELLIPSE", 1}}, {}, 0},
      {"kinds counted, the most first",
       EntitiesFile(Times(10, Entity("ELLIPSE")) + Entity("SPLINE") + Entity("HATCH") + Entity("spline") +
                    Entity("HATCH") + Entity("MTEXT") + Entity("3DFACE") + Entity("HATCH") + annotations +
                    Line("0", "0", "5", "0")),
       {{"ELLIPSE", 10}, {"HATCH", 3}, {"SPLINE", 2}, {"3DFACE", 1}, {"MTEXT", 1}},
       {},
       1},
      {"texts, dimensions and views are not counted", EntitiesFile(annotations), {}, {}, 0},
      {"an entity of a block counts once an INSERT",
       Join(Section("BLOCKS", Block("B", Entity("ELLIPSE") + Line("0", "0", "5", "0") + Entity("TEXT"))) +
            Section("ENTITIES", Insert("B", "0", "0") + Insert("B", "10", "10")) + Eof()),
       {{"ELLIPSE", 2}},
       {},
       2},
      {"values beyond a record's numbers",
       EntitiesFile(Line("0", "0", "1e39", "0") + Line("-3e38", "0", "3e38", "0") + Line("0", "0", "nan", "0") +
                    Arc("0", "0", "1e39", "0", "90") + Circle("5e38", "0", "1") + Circle("3.4e38", "0", "1e38") +
                    std::vector<std::string>{"  0", "POINT", " 10", "-1e40", " 20", "0"} +
                    std::vector<std::string>{"  0", "SOLID", " 10", "0", " 20", "0", " 11", "1e39", " 21", "0",
                                             " 12", "0", " 22", "5", " 13", "5", " 23", "5"} +
                    LwPolyline("0", {" 10", "0", " 20", "0", " 10", "1e39", " 20", "0", " 10", "5", " 20", "5"}) +
                    Line("0", "0", "5", "0")),
       {},
       {{"CIRCLE", 2}, {"LINE", 2}, {"ARC", 1}, {"LWPOLYLINE", 1}, {"POINT", 1}, {"SOLID", 1}},
       // The SOLID's and the polyline's pieces that fit stay.
       1 + 2 + 0},
      {"a block placed beyond a record's numbers",
       Join(Section("BLOCKS", Block("B", Line("0", "0", "1e10", "0"))) +
            Section("ENTITIES", Insert("B", "0", "0", "", "1e30", "1e30") + Insert("B", "0", "0")) + Eof()),
       {},
       {{"LINE", 1}},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DxfReadNotes notes;
    const auto records = ReadNoting(c.text, notes);
    EXPECT_EQ(KindsOf(notes.KindsLeftOut), c.kinds);
    EXPECT_EQ(KindsOf(notes.BeyondRange), c.beyond);
    EXPECT_EQ(records.size(), c.records);
  }
}

// The expected counts follow from the loop: 572 values of i below 4000 are multiples of 7, and 8
// leave the rest 9 when divided by 500. Each thread counts only its own stretches, so the sums
// come out right only if no entity at a cut is missed or counted twice.
TEST(DxfReaderLeftOut, StretchesReadOnThreadsCountWhatTheReadingInOneGoCounts) {
  std::vector<std::string> body;
  auto add = [&body](const std::vector<std::string>& more) { body.insert(body.end(), more.begin(), more.end()); };
  for (int i = 0; i < 4000; ++i) {
    const std::string x = std::to_string(i * 0.5);
    add(Line(x, "0", "10", "20"));
    add(Entity("ELLIPSE"));
    add(Entity("TEXT"));
    if (i % 7 == 0) add(Entity("SPLINE"));
    if (i % 500 == 9) add(Line("0", "0", "1e39", x));
    // Now and then an entity the stretches leave to the reading in one go.
    if (i % 900 == 5) add(LwPolyline("0", {" 10", "0", " 20", "0", " 10", x, " 20", "5"}));
  }
  const std::string text = EntitiesFile(body);
  ASSERT_GT(text.size(), 1u << 19);
  const Kinds kinds = {{"ELLIPSE", 4000}, {"SPLINE", 572}};
  const Kinds beyond = {{"LINE", 8}};
  for (const unsigned threads : {1u, 2u, 5u, 8u, 0u}) {
    SCOPED_TRACE(threads);
    DxfReadNotes notes;
    std::vector<EntityRecord> records;
    ASSERT_EQ(ReadDxfText(text, 1.0, records, threads, &notes), DxfReadResult::Complete);
    EXPECT_EQ(KindsOf(notes.KindsLeftOut), kinds);
    EXPECT_EQ(KindsOf(notes.BeyondRange), beyond);
    // Besides the 4000 plain lines, the five short polylines at i = 5, 905, 1805, 2705 and 3605
    // give one segment each. The lines that reach 1e39 are counted as beyond range and give no
    // record.
    EXPECT_EQ(records.size(), 4000u + 5u);
  }
}

namespace {

// The groups of an extrusion.
std::vector<std::string> Extrusion(const std::string& x, const std::string& y, const std::string& z) {
  return {"210", x, "220", y, "230", z};
}

// The group that puts an entity in paper space (1) or the model (0).
std::vector<std::string> Space(const std::string& value) { return {" 67", value}; }

// For a circle or an arc, x2 and y2 are not looked at and stand as zeros in the cases. The start
// and the sweep are compared for arcs only.
struct Placed {
  std::int16_t type;
  double x1, y1, x2, y2;  // a line's ends, a circle's or an arc's centre in (x1, y1)
  double start = 0, sweep = 0;  // an arc's
};

// The ASSERT on the size ends this helper alone, so the caller's checks of the notes still run
// after a wrong count.
void ExpectRecords(const std::vector<EntityRecord>& records, const std::vector<Placed>& expected) {
  ASSERT_EQ(records.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const EntityRecord& r = records[i];
    const Placed& e = expected[i];
    EXPECT_EQ(r.Type, e.type);
    if (e.type == core::TypeLineProfile) {
      ExpectPoint(r.Points[1], e.x1, e.y1);
      ExpectPoint(r.Points[3], e.x2, e.y2);
    } else {
      ExpectPoint(r.Points[4], e.x1, e.y1);
    }
    if (e.type == core::TypeArcProfile) {
      EXPECT_NEAR(r.Params[10], e.start, 1e-3);
      EXPECT_NEAR(r.Params[11], e.sweep, 1e-3);
    }
  }
}

}  // namespace

// The block is placed first, with its scale, turn and offset, and then the whole is mirrored in X.
// The line's end at (108.6603, 5) becomes (-108.6603, 5). Mirroring before the turn would give
// another place. Two mirrored levels cancel out, so an arc or a line in the inner block runs as
// drawn again.
TEST(DxfReaderInsert, AnExtrusionPointingDownInsertsTheBlockMirrored) {
  // Block B: a line (0, 0)-(10, 0) and a circle at (20, 0) of radius 2.
  const std::vector<std::string> b = Line("0", "0", "10", "0") + Circle("20", "0", "2");
  const std::vector<std::string> a = Arc("0", "0", "5", "0", "90");
  const auto down = Extrusion("0", "0", "-1");
  struct Case {
    const char* what;
    std::vector<std::string> blocks;
    std::vector<std::string> entities;
    std::vector<Placed> records;
    std::uint64_t tilted;
  };
  // An extrusion counts as pointing down when its X and Y are nothing but rounding noise, as with
  // 1e-17. One that leans out of the plane cannot be shown flat without distortion, so that INSERT
  // is left out with all it holds, and the entities around it stay.
  const std::vector<Case> cases = {
      {"mirrored: the block stands at x -100 to -122",
       Block("B", b),
       Insert("B", "100", "0") + down,
       {{core::TypeLineProfile, -100, 0, -110, 0}, {core::TypeCircle, -120, 0, 0, 0}},
       0},
      {"an upward extrusion changes nothing",
       Block("B", b),
       Insert("B", "100", "0") + Extrusion("0", "0", "1"),
       {{core::TypeLineProfile, 100, 0, 110, 0}, {core::TypeCircle, 120, 0, 0, 0}},
       0},
      {"turned, then mirrored",
       Block("B", b),
       Insert("B", "100", "0", "30") + down,
       {{core::TypeLineProfile, -100, 0, -108.6603, 5}, {core::TypeCircle, -117.3205, 10, 0, 0}},
       0},
      {"an arc runs the other way round",
       Block("A", a),
       Insert("A", "10", "5") + down,
       {{core::TypeArcProfile, -10, 5, 0, 0, 180, -90}},
       0},
      {"a mirrored block in a mirrored block stands unmirrored",
       Block("B", b) + Block("O", Insert("B", "10", "0") + down),
       Insert("O", "100", "0") + down,
       {{core::TypeLineProfile, -90, 0, -80, 0}, {core::TypeCircle, -70, 0, 0, 0}},
       0},
      {"an unmirrored block in a mirrored one is mirrored",
       Block("B", b) + Block("O", Insert("B", "10", "0")),
       Insert("O", "100", "0") + down,
       {{core::TypeLineProfile, -110, 0, -120, 0}, {core::TypeCircle, -130, 0, 0, 0}},
       0},
      {"the noise of a unit vector written out still points down",
       Block("B", b),
       Insert("B", "100", "0") + Extrusion("1e-17", "-2e-17", "-1.0"),
       {{core::TypeLineProfile, -100, 0, -110, 0}, {core::TypeCircle, -120, 0, 0, 0}},
       0},
      {"a block tilted out of the plane is left out",
       Block("B", b),
       Insert("B", "100", "0") + Extrusion("0.7071", "0", "0.7071") + Insert("B", "0", "0") + Extrusion("1", "0", "0") +
           Line("0", "0", "0", "5"),
       {{core::TypeLineProfile, 0, 0, 0, 5}},
       2},
      {"a tilted block in a block is left out with it",
       Block("B", b) + Block("O", Insert("B", "10", "0") + Extrusion("0", "1", "0") + Line("0", "0", "0", "5")),
       Insert("O", "100", "0") + down,
       {{core::TypeLineProfile, -100, 0, -100, 5}},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DxfReadNotes notes;
    const auto records = ReadNoting(Join(Section("BLOCKS", c.blocks) + Section("ENTITIES", c.entities) + Eof()), notes);
    ExpectRecords(records, c.records);
    // The count is one for each tilted INSERT and not one for each entity in its block: two tilted
    // INSERTs of B, which holds a line and a circle, count as 2.
    EXPECT_EQ(notes.TiltedInserts, c.tilted);
    EXPECT_TRUE(notes.KindsLeftOut.empty());
  }
}

// An entity belongs to paper space through its own group 67, through an INSERT that carries it, or
// through a block whose name begins with *Paper_Space. The last two pass on to everything nested
// inside. What is counted is the entities within and not the INSERTs, so Middle with two INSERTs
// of a block of two gives 4.
TEST(DxfReaderPaperSpace, EntitiesOfAPaperSpaceLayoutAreLeftOutAndCounted) {
  const std::vector<std::string> frame = Line("0", "0", "10", "0") + Circle("20", "0", "2");
  const auto paper = Space("1");
  struct Case {
    const char* what;
    std::vector<std::string> blocks;
    std::vector<std::string> entities;
    // The line added to every case below is not included here, which is why the check adds 1.
    std::size_t records;  // the model's line comes in alone
    std::uint64_t paper;
    Kinds kinds;
  };
  // The first case shows that an entity counts once: the POLYLINE repeats group 67 on its vertices
  // and its SEQEND, and the SOLID would give four lines, yet the seven entities make 7. Group 67
  // stands before the coordinates in some and after them in others, and both have to work.
  const std::vector<Case> cases = {
      {"each kind the reader takes",
       {},
       std::vector<std::string>{"  0", "POINT", " 67", "1", " 10", "5", " 20", "6"} + Line("0", "0", "5", "5") +
           paper + Arc("0", "0", "5", "0", "90") + paper + Circle("0", "0", "3") + paper +
           std::vector<std::string>{"  0", "SOLID", " 67", "1", " 10", "0", " 20", "0", " 11", "10", " 21", "0",
                                    " 12", "10", " 22", "5", " 13", "0", " 23", "5"} +
           std::vector<std::string>{"  0", "POLYLINE", " 67", "1", " 70", "1", "  0", "VERTEX", " 67", "1", " 10",
                                    "0", " 20", "0", "  0", "VERTEX", " 67", "1", " 10", "9", " 20", "0", "  0",
                                    "SEQEND", " 67", "1"} +
           LwPolyline("0", {" 67", "1", " 10", "0", " 20", "0", " 10", "5", " 20", "5"}),
       0,
       7,
       {}},
      {"group 67 of 0 is the model", {}, Line("0", "0", "5", "5") + Space("0"), 1, 0, {}},
      {"a kind the reader does not take counts as paper space, an annotation not at all",
       {},
       std::vector<std::string>{"  0", "ELLIPSE", " 67", "1", " 10", "0", " 20", "0", "  0", "VIEWPORT", " 67",
                                "1", " 10", "0", " 20", "0", "  0", "ELLIPSE", " 10", "0", " 20", "0"},
       0,
       1,
       {{"ELLIPSE", 1}}},
      {"a block inserted in paper space counts its entities",
       Block("Frame", frame),
       Insert("FRAME", "0", "0") + paper + Insert("FRAME", "0", "0") + Line("0", "0", "5", "5"),
       2 + 1,
       2,
       {}},
      {"the entities of a *Paper_Space block",
       Block("*Paper_Space", frame) + Block("*Paper_Space0", frame),
       Insert("*Paper_Space", "0", "0") + Insert("*PAPER_SPACE0", "0", "0") + Line("0", "0", "5", "5"),
       1,
       4,
       {}},
      {"a block nested inside a paper-space INSERT, its entities counted with it",
       Block("Inner", frame) + Block("Outer", Line("0", "0", "3", "0") + Insert("INNER", "5", "5")),
       Insert("OUTER", "0", "0") + paper + Line("0", "0", "5", "5"),
       1,
       1 + 2,
       {}},
      {"blocks nested two deep inside a *Paper_Space block",
       Block("Inner", frame) + Block("Middle", Insert("INNER", "1", "1") + Insert("INNER", "2", "2")) +
           Block("*Paper_Space", Insert("MIDDLE", "0", "0")),
       Insert("*Paper_Space", "0", "0") + Line("0", "0", "5", "5"),
       1,
       4,
       {}},
      {"a kind not taken in a nested paper-space block counts as paper space",
       Block("Inner", std::vector<std::string>{"  0", "ELLIPSE", " 10", "0", " 20", "0"}) +
           Block("Outer", Insert("INNER", "0", "0")),
       Insert("OUTER", "0", "0") + paper,
       0,
       1,
       {}},
      {"an entity of a block that says it is of paper space",
       Block("B", Line("0", "0", "1", "0") + paper + Line("0", "0", "2", "0")),
       Insert("B", "0", "0"),
       1,
       1,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DxfReadNotes notes;
    const auto records = ReadNoting(
        Join((c.blocks.empty() ? std::vector<std::string>{} : Section("BLOCKS", c.blocks)) +
             Section("ENTITIES", c.entities + Line("100", "0", "110", "0")) + Eof()),
        notes);
    EXPECT_EQ(records.size(), c.records + 1);
    // The added line starts at x = 100, unlike anything in the cases, so finding it last shows
    // that reading went on in the model after the paper-space entities. The guard is needed
    // because back() on an empty list is undefined.
    if (!records.empty()) ExpectPoint(records.back().Points[1], 100, 0);
    EXPECT_EQ(notes.PaperSpace, c.paper);
    EXPECT_EQ(KindsOf(notes.KindsLeftOut), c.kinds);
  }
}

// Paper space takes precedence over the kind: the SPLINEs carry group 67, so they add to the
// paper-space count and leave KindsLeftOut empty.
TEST(DxfReaderPaperSpace, StretchesReadOnThreadsCountWhatTheReadingInOneGoCounts) {
  std::vector<std::string> body;
  auto add = [&body](const std::vector<std::string>& more) { body.insert(body.end(), more.begin(), more.end()); };
  for (int i = 0; i < 4000; ++i) {
    const std::string x = std::to_string(i * 0.5);
    add(Line(x, "0", "10", "20"));
    // Group 67 follows the coordinates here, so a stretch cannot settle a line before it has read
    // all its groups up to the next entity.
    add(Line(x, "0", "10", "30") + Space("1"));
    if (i % 3 == 0) add(Circle(x, "5", "1") + Space("1"));
    if (i % 7 == 0) add(Entity("SPLINE") + Space("1"));
  }
  const std::string text = EntitiesFile(body);
  ASSERT_GT(text.size(), 1u << 19);
  for (const unsigned threads : {1u, 2u, 5u, 0u}) {
    SCOPED_TRACE(threads);
    DxfReadNotes notes;
    std::vector<EntityRecord> records;
    ASSERT_EQ(ReadDxfText(text, 1.0, records, threads, &notes), DxfReadResult::Complete);
    // There is one line for every i, a circle for each of the 1334 multiples of 3 and a SPLINE for
    // each of the 572 multiples of 7. The 4000 lines of the model are the only records.
    EXPECT_EQ(notes.PaperSpace, 4000u + 1334u + 572u);
    EXPECT_TRUE(notes.KindsLeftOut.empty());
    EXPECT_EQ(records.size(), 4000u);
  }
}

// Names of sections and entities are compared without regard to case. If only one of them were
// compared exactly, the block, its INSERT or the closing eof would be missed, and the result would
// not be two records with a Complete outcome.
TEST(DxfReader, SectionAndEntityNamesInSmallLettersAreRead) {
  const std::string text = Join(std::vector<std::string>{"  0", "section", "  2", "blocks"} +
                                Block("b", Line("0", "0", "10", "0")) +
                                std::vector<std::string>{"  0", "endsec", "  0", "section", "  2", "entities", "  0",
                                                         "insert", "  2", "b", " 10", "5", " 20", "5", "  0", "line",
                                                         " 10", "0", " 20", "0", " 11", "0", " 21", "3", "  0",
                                                         "endsec", "  0", "eof"});
  const auto records = Read(text);
  ASSERT_EQ(records.size(), 2u);
  ExpectPoint(records[0].Points[1], 5, 5);
  ExpectPoint(records[0].Points[3], 15, 5);
  ExpectPoint(records[1].Points[3], 0, 3);
}
