// Special-tool outlines read from the tool library's index and drawings.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "canvas_core/Outline.h"
#include "core/EntityRecord.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "workfiles/SessionState.h"

using core::EntityRecord;

namespace {

// Keeps a small tool library in a temporary folder. The prefix "Punches." plus lkp names the
// index, and the same prefix plus a number names a drawing, so index entry "Alpha,4" leads to
// Punches.4.
class SpecialOutlineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSettings();
    ClearSessionState();
    Machine.Quadrant = 1;
    Material.ToolLibraryPrefix = folder_.file("Punches.");
  }
  // The settings and the session state are global, so they are cleared on the way out as well, to
  // keep them from reaching the next test.
  void TearDown() override {
    ResetSettings();
    ClearSessionState();
  }

  // The text holds one "name,number" entry per line and closes with a line of asterisks, which the
  // reader needs to finish properly.
  void WriteIndex(const std::string& text) { testsupport::WriteTextFile(folder_.file("Punches.lkp"), text); }

  // A tool drawing: the header, then the records given.
  void WriteDrawing(int number, const std::vector<EntityRecord>& records) {
    platform::RecordFile file;
    ASSERT_TRUE(file.OpenOrCreate(folder_.file("Punches." + std::to_string(number)), core::kEntityRecordSize));
    EntityRecord header;
    header.Type = core::TypeHeader;
    // The count includes the header itself: three entities give 4. Record numbers start at 1, so
    // the header is record 1 and records[0] goes to record 2.
    header.RecordCount = static_cast<std::int32_t>(records.size()) + 1;
    ASSERT_TRUE(file.Put(1, core::EntityToBytes(header)));
    for (std::size_t i = 0; i < records.size(); ++i)
      ASSERT_TRUE(file.Put(static_cast<long>(i) + 2, core::EntityToBytes(records[i])));
  }

  // The description is the key that is looked up in the index, so it has to match an entry's name.
  static EntityRecord Tool(const std::string& name) {
    EntityRecord e;
    e.Tool.Tooled = -1;
    e.Tool.Letter = "S";
    e.Tool.Description = name;
    return e;
  }
  static EntityRecord Line(float x1, float y1, float x2, float y2) {
    EntityRecord e;
    e.Type = core::TypeLineProfile;
    e.Points[1] = {x1, y1};
    e.Points[3] = {x2, y2};
    return e;
  }
  // The drawing stores an arc as start and sweep, while an outline segment holds start and end;
  // the expected values below differ from these arguments for that reason.
  static EntityRecord Arc(float cx, float cy, float r, float start, float sweep) {
    EntityRecord e;
    e.Type = core::TypeArcProfile;
    e.Points[4] = {cx, cy};
    e.Params[1] = r;
    e.Params[10] = start;
    e.Params[11] = sweep;
    return e;
  }
  static EntityRecord Circle(float cx, float cy, float r) {
    EntityRecord e;
    e.Type = core::TypeCircle;
    e.Points[4] = {cx, cy};
    e.Params[1] = r;
    return e;
  }
  // One line whose start X tells which drawing the outline came from.
  void WriteMarkedDrawing(int number) { WriteDrawing(number, {Line(static_cast<float>(number), 0, 0, 0)}); }

  // Two strokes of length 5 through the origin, the level one first, then the end mark. The exact
  // comparison works because 2.5 has an exact float value.
  static bool IsPlusSign(const ToolOutline& o) {
    return o.Segments[1].Kind == 'L' && o.Segments[1].Values[1] == -2.5f && o.Segments[1].Values[3] == 2.5f &&
           o.Segments[2].Kind == 'L' && o.Segments[2].Values[2] == -2.5f && o.Segments[2].Values[4] == 2.5f &&
           o.Segments[3].Kind == '*';
  }

  testsupport::TempFolder folder_;
};

// Alpha stands in the index twice, with 3 and then 4, so the search must go on past a first match.
// Beta, between the two, shows that a later entry of another name does not disturb the result.
TEST_F(SpecialOutlineTest, TheLastEntryOfTheNameWins) {
  WriteIndex("Alpha,3\r\nBeta,5\r\nAlpha,4\r\n******\r\n");
  WriteMarkedDrawing(3);
  WriteMarkedDrawing(4);
  WriteMarkedDrawing(5);
  ToolOutline outline;
  ASSERT_TRUE(BuildSpecialOutline(Tool("Alpha"), 0, outline));
  EXPECT_EQ(outline.Segments[1].Values[1], 4);
  ASSERT_TRUE(BuildSpecialOutline(Tool("Beta"), 0, outline));
  EXPECT_EQ(outline.Segments[1].Values[1], 5);
}

TEST_F(SpecialOutlineTest, NamesMatchExactlyWithoutSurroundingBlanks) {
  WriteIndex("  Alpha  ,4\r\n******\r\n");
  WriteMarkedDrawing(4);
  ToolOutline outline;
  ASSERT_TRUE(BuildSpecialOutline(Tool("Alpha"), 0, outline));
  EXPECT_EQ(outline.Segments[1].Values[1], 4);
  // Case counts, so "alpha" is an unknown tool. The call still succeeds, with the plus sign as its
  // outline.
  ASSERT_TRUE(BuildSpecialOutline(Tool("alpha"), 0, outline));
  EXPECT_TRUE(IsPlusSign(outline));
}

TEST_F(SpecialOutlineTest, UnknownToolsGetThePlusSign) {
  WriteIndex("Alpha,4\r\nMinus,-2\r\nGone,9\r\nStar*,5\r\nLate,5\r\n******\r\n");
  WriteMarkedDrawing(4);
  WriteMarkedDrawing(5);
  // Four ways to miss: Nobody is not listed, Minus has a negative number, and Gone points to a
  // drawing that was never written. Late has a good drawing 5 but stands behind "Star*", and the
  // asterisk in that name already ends the list.
  for (const char* name : {"Nobody", "Late", "Minus", "Gone"}) {
    ToolOutline outline;
    EXPECT_TRUE(BuildSpecialOutline(Tool(name), 0, outline)) << name;
    EXPECT_TRUE(IsPlusSign(outline)) << name;
  }
}

TEST_F(SpecialOutlineTest, AnUnreadableIndexLeavesTheOutlineAndReportsIt) {
  ToolOutline outline;
  // A marker that shows whether the call wrote to the outline. False with the marker intact means
  // the index could not be read, unlike an unknown tool, which returns true.
  outline.Segments[1].Kind = 'A';
  EXPECT_FALSE(BuildSpecialOutline(Tool("Alpha"), 0, outline));  // no index file
  EXPECT_EQ(outline.Segments[1].Kind, 'A');
  WriteIndex("Alpha,4\r\n");  // no end line: the read after the number fails
  WriteMarkedDrawing(4);
  EXPECT_FALSE(BuildSpecialOutline(Tool("Alpha"), 0, outline));
  EXPECT_EQ(outline.Segments[1].Kind, 'A');
  // Through the dispatch the hit still gets the plus sign.
  EXPECT_FALSE(BuildToolOutline(Tool("Alpha"), 0, outline));
  EXPECT_TRUE(IsPlusSign(outline));
}

// The values count from 0 here and from 1 in the segment. A line has x1, y1, x2, y2; an arc has
// centre x, centre y, radius, start and end angle.
struct Expected {
  char kind;
  double v[5];
};

void ExpectSegments(const ToolOutline& outline, const std::vector<Expected>& expected) {
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const OutlineSegment& s = outline.Segments[static_cast<int>(i) + 1];
    // Stops at the first wrong kind, because the kind decides how many values there are and what
    // they stand for.
    ASSERT_EQ(s.Kind, expected[i].kind) << "element " << i + 1;
    for (int k = 0; k < (s.Kind == 'A' ? 5 : 4); ++k)
      EXPECT_NEAR(s.Values[k + 1], expected[i].v[k], 1e-4) << "element " << i + 1 << " value " << k + 1;
  }
  EXPECT_EQ(outline.Segments[static_cast<int>(expected.size()) + 1].Kind, '*');
}

class SpecialDrawingTest : public SpecialOutlineTest {
 protected:
  void SetUp() override {
    // The base has to run first: it resets the settings and then sets the library prefix under
    // which drawing 7 is found.
    SpecialOutlineTest::SetUp();
    WriteIndex("Shape,7\r\n******\r\n");
    EntityRecord move = Line(50, 50, 60, 60);
    move.Type = core::TypeMove;
    EntityRecord leftLine = Line(0, 0, 9, 9);
    leftLine.CompSide = -1;
    EntityRecord rightArc = Arc(0, 0, 1, 0, 90);
    rightArc.CompSide = 1;
    EntityRecord compCircle = Circle(0, 10, 1.5f);
    compCircle.CompSide = 1;
    // Of these seven records four reach the outline. The move is skipped, and so are the line and
    // the arc with a compensation side, but the circle stays although it has one.
    WriteDrawing(7, {Line(1, 2, 4, 6), move, leftLine, Arc(10, 0, 2.5f, 30, 90), rightArc,
                     Arc(-10, 0, 2.5f, 30, -90), compCircle});
  }
};

TEST_F(SpecialDrawingTest, LinesArcsAndCirclesOfTheDrawing) {
  ToolOutline outline;
  ASSERT_TRUE(BuildSpecialOutline(Tool("Shape"), 0, outline));
  // Start 30 with sweep 90 ends at 120. The sweep of -90 runs from 30 back to -60, so the ends
  // change places and the arc is held as 300 to 30.
  ExpectSegments(outline, {{'L', {1, 2, 4, 6}},
                           {'A', {10, 0, 2.5, 30, 120}},
                           {'A', {-10, 0, 2.5, 300, 30}},
                           {'A', {0, 10, 1.5, 0, 360}}});
}

TEST_F(SpecialDrawingTest, TurnedOnAMirroredMachineAndInADxfExport) {
  Machine.Quadrant = 0;
  ToolOutline outline;
  ASSERT_TRUE(BuildSpecialOutline(Tool("Shape"), 30, outline));
  // Turning by 30 makes the first arc 60 to 150. Mirroring takes each angle from 360 and swaps the
  // ends: 360 - 150 = 210 and 360 - 60 = 300. The second arc, 330 to 60, becomes 300 to 30 in the
  // same way.
  EXPECT_NEAR(outline.Segments[2].Values[4], 210, 1e-4);
  EXPECT_NEAR(outline.Segments[2].Values[5], 300, 1e-4);
  EXPECT_NEAR(outline.Segments[3].Values[4], 300, 1e-4);
  EXPECT_NEAR(outline.Segments[3].Values[5], 30, 1e-4);
  // The centre of the first arc turns with the tool, and is not mirrored.
  EXPECT_NEAR(outline.Segments[2].Values[1], 8.660254, 1e-5);
  EXPECT_NEAR(outline.Segments[2].Values[2], 5, 1e-5);
  // The quadrant is still 0, but during a DXF export the arcs keep their turned angles without the
  // mirroring.
  View.DxfExportActive = -1;
  ASSERT_TRUE(BuildSpecialOutline(Tool("Shape"), 30, outline));
  EXPECT_NEAR(outline.Segments[2].Values[4], 60, 1e-4);
  EXPECT_NEAR(outline.Segments[2].Values[5], 150, 1e-4);
  EXPECT_NEAR(outline.Segments[3].Values[4], 330, 1e-4);
  EXPECT_NEAR(outline.Segments[3].Values[5], 60, 1e-4);
}

TEST_F(SpecialOutlineTest, ArcAnglesAreRoundedToThreeDecimals) {
  WriteIndex("Fine,2\r\n******\r\n");
  // The start is rounded before the sweep is added. The raw sum 30.00089 would round to 30.001,
  // whereas 10 + 20.0004 rounds to 30.
  WriteDrawing(2, {Arc(0, 0, 1, 10.00049f, 20.0004f)});
  ToolOutline outline;
  ASSERT_TRUE(BuildSpecialOutline(Tool("Fine"), 0, outline));
  EXPECT_FLOAT_EQ(outline.Segments[1].Values[4], 10);
  EXPECT_FLOAT_EQ(outline.Segments[1].Values[5], 30);
}

TEST_F(SpecialOutlineTest, AnEmptyDrawingGivesTheEndMarkAlone) {
  WriteIndex("Empty,1\r\n******\r\n");
  WriteDrawing(1, {});
  ToolOutline outline;
  // A leftover segment that the empty drawing has to replace with the end mark. An existing
  // drawing without entities does not get the plus sign.
  outline.Segments[1].Kind = 'L';
  ASSERT_TRUE(BuildSpecialOutline(Tool("Empty"), 0, outline));
  EXPECT_EQ(outline.Segments[1].Kind, '*');
  EXPECT_EQ(OutlineSegmentCount(outline), 0);
}

TEST_F(SpecialOutlineTest, ALongDrawingKeepsItsFirstSegments) {
  WriteIndex("Long,3\r\n******\r\n");
  std::vector<EntityRecord> records;
  // Line i starts at X = i, so the start of the last segment tells that the first ToolOutlineSize
  // lines were kept and the rest dropped.
  for (int i = 1; i <= 150; ++i) records.push_back(Line(static_cast<float>(i), 0, 0, 1));
  WriteDrawing(3, records);
  ToolOutline outline;
  ASSERT_TRUE(BuildSpecialOutline(Tool("Long"), 0, outline));
  EXPECT_EQ(OutlineSegmentCount(outline), ToolOutlineSize);
  EXPECT_EQ(outline.Segments[1].Values[1], 1);
  EXPECT_EQ(outline.Segments[ToolOutlineSize].Values[1], ToolOutlineSize);
}

TEST_F(SpecialOutlineTest, AHeaderCountBeyondTheFileReadsOnlyWhatIsThere) {
  WriteIndex("Short,6\r\n******\r\n");
  WriteDrawing(6, {Line(1, 1, 2, 2)});
  platform::RecordFile file;
  ASSERT_TRUE(file.OpenOrCreate(folder_.file("Punches.6"), core::kEntityRecordSize));
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(file.Get(1, bytes));
  EntityRecord header = core::EntityFromBytes(bytes);
  // The file holds two records, the header and one line. Reading has to end with the file and not
  // with this count.
  header.RecordCount = 2000000000;
  ASSERT_TRUE(file.Put(1, core::EntityToBytes(header)));
  // The object lives until the test ends, so the file is closed by hand before the outline code
  // opens it.
  file.Close();
  ToolOutline outline;
  ASSERT_TRUE(BuildSpecialOutline(Tool("Short"), 0, outline));
  EXPECT_EQ(OutlineSegmentCount(outline), 1);
}

}  // namespace
