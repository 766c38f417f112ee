// The layout order: reading and writing its lines, matching them to the
// part's tools, the end corner of a pass and the chaining of the passes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "multipart/LayoutOrder.h"

namespace {

// The sizes are filled from index 1, as the code under test reads them. The third and fourth size
// keep their defaults, which the written lines show as 0.
ToolInUseEntry Tool(const char* letter, const char* name, float s1, float s2, std::int16_t stationType = 1,
                    float angle = 0) {
  ToolInUseEntry e;
  e.Letter = letter;
  e.Name = name;
  e.Sizes[1] = s1;
  e.Sizes[2] = s2;
  e.StationType = stationType;
  e.ToolAngle = angle;
  return e;
}

// End is left unset because ChainLayoutRows fills it in. LineText holds just the letter, which is
// enough here as these tests never parse it.
LayoutRow Row(const char* letter, std::int16_t start, std::int16_t direction = 0) {
  LayoutRow r;
  r.Letter = letter;
  r.LineText = letter;
  r.Start = start;
  r.Direction = direction;
  return r;
}

}  // namespace

// A line holds the letter, the name, four sizes, the angle, the start and the direction. A name
// may contain commas, so the fields after it can only be told apart by counting from the right: in
// the RECT line the last seven are 10, 5, 0, 0, 90, -1 and 0, and what remains after the letter is
// the name.
TEST(LayoutOrderTest, ReadsEveryWritersLines) {
  struct Case {
    const char* text;
    const char* letter;
    const char* name;
    float s1;
    const char* angle;
    int start, direction;
  };
  const Case cases[] = {
      {"B,SQ 10, 10 , 0 , 0 , 0 ,45,-1,0", "B", "SQ 10", 10, "45", -1, 0},
      {"A,RD 5,5,0,0,0,idx, 3 , 1 ", "A", "RD 5", 5, "idx", 3, 1},
      {"A,RD 5,5,0,0,0,0, 2     1 ", "A", "RD 5", 5, "0", 2, 1},  // direction at the next print column
      {"X,SLIT, 20 , 5 , 0 , 0 ,0, 2 , 0", "X", "SLIT", 20, "0", 2, 0},
      {"D,RECT 10,5, WIDE, 10 , 5 , 0 , 0 ,90,-1,0", "D", "RECT 10,5, WIDE", 10, "90", -1, 0},  // commas in the name
      {"A,RD .5, .5 , 0 , 0 , 0 ,0,1,0", "A", "RD .5", 0.5f, "0", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LayoutLine line;
    ASSERT_TRUE(ParseLayoutLine(c.text, line));
    EXPECT_EQ(line.Letter, c.letter);
    EXPECT_EQ(line.Name, c.name);
    EXPECT_FLOAT_EQ(line.Sizes[1], c.s1);
    EXPECT_EQ(line.AngleText, c.angle);
    EXPECT_EQ(line.Start, c.start);
    EXPECT_EQ(line.Direction, c.direction);
  }
  // A blank line and a line with too few fields are refused through the return value, so callers
  // must test it before they use the line.
  LayoutLine line;
  EXPECT_FALSE(ParseLayoutLine("   ", line));
  EXPECT_FALSE(ParseLayoutLine("A,1,2", line));
}

TEST(LayoutOrderTest, WrittenLinesFindTheirToolsAgain) {
  // Sizes that a single-precision value holds only approximately, a comma in
  // a name and an auto-index station.
  const ToolsInUseList tools = {Tool(" ", "", 0, 0), Tool("A", "RD 3.3", 3.3f, 0),
                                Tool("D", "RECT 33.69,1.1", 33.69f, 1.1f, 1, 90),
                                Tool("B", "SQ 7", 7.000001f, 0, 25, 30), Tool("A", "RD 3.3", 3.3f, 0, 1, 45)};
  // Entry 0 is a blank placeholder, so the search starts at 1. Entries 1 and 4 share letter, name
  // and size and differ only in angle, 0 against 45; a match that ignored the angle would return 1
  // for both.
  for (std::size_t k = 1; k < tools.size(); ++k) {
    SCOPED_TRACE(k);
    LayoutLine line;
    ASSERT_TRUE(ParseLayoutLine(OpeningLayoutLine(tools[k]), line));
    EXPECT_EQ(FindLayoutTool(line, tools), static_cast<int>(k));
    // Through the line text that the dialogs write back.
    LayoutLine again;
    // The line text ends after the angle, and the dialogs' writers append a new start and
    // direction to it. The tool must still be found after this second round of formatting.
    ASSERT_TRUE(ParseLayoutLine(ConfirmedLayoutLine(LayoutLineText(line), 2, 1), again));
    EXPECT_EQ(FindLayoutTool(again, tools), static_cast<int>(k));
    EXPECT_EQ(again.Start, 2);
    ASSERT_TRUE(ParseLayoutLine(DefaultLayoutLine(LayoutLineText(line), 3, 1), again));
    EXPECT_EQ(FindLayoutTool(again, tools), static_cast<int>(k));
    EXPECT_EQ(again.Start, 3);
    EXPECT_EQ(again.Direction, 1);
  }
  // The tool with station type 25 has its angle written as idx, so its 30 degrees do not appear in
  // the line and cannot be compared as a number.
  EXPECT_TRUE(OpeningLayoutLine(tools[3]).ends_with(", 0 ,idx,-1,0"));
  EXPECT_EQ(OpeningLayoutLine(tools[1]), "A,RD 3.3, 3.3 , 0 , 0 , 0 ,0,-1,0");
  LayoutLine other;
  // A size that is off by 0.01 is another tool: the match forgives the rounding of written sizes
  // but no real difference, and gives -1 when nothing fits.
  ASSERT_TRUE(ParseLayoutLine("A,RD 3.3,3.31,0,0,0,0,-1,0", other));
  EXPECT_EQ(FindLayoutTool(other, tools), -1);
}

TEST(LayoutOrderTest, DefaultLinesPutTheDirectionAtThePrintColumn) {
  const std::string line = DefaultLayoutLine("A,RD 5,5,0,0,0,0", 3, 1);
  // Print columns are 14 characters wide. The text with its start is 20 long, so 8 spaces reach
  // the next column at 28; the blank before the digit takes 28 and the 1 lands at 29, which is 1
  // modulo 14.
  EXPECT_EQ(line, "A,RD 5,5,0,0,0,0, 3 " + std::string(8, ' ') + " 1 ");
  EXPECT_EQ(line.find('1', 20) % 14, 1u);
  EXPECT_EQ(ConfirmedLayoutLine("A,RD 5,5,0,0,0,0", -1, 0), "A,RD 5,5,0,0,0,0,-1 , 0 ");
  core::ToolingBlock slit;
  slit.Description = "SLIT 20";
  slit.Sizes[1] = 20;
  slit.Sizes[2] = 5;
  // The given line letter replaces the tool's own, and a Y line is written with direction 1.
  EXPECT_EQ(SlittingLayoutLine("Y", slit, 3), "Y,SLIT 20, 20 , 5 , 0 , 0 ,0, 3 , 1");
}

// In a corner number 1 stands for the right side and 2 for the top. Passes run serpentine, so a
// pass along X always ends on the other side in Y, and changes side in X only if its number of
// rows is odd: from 0, three rows end at 3 and two rows at 2.
TEST(LayoutOrderTest, PassEndCornerForEveryStartAndGrid) {
  struct Case {
    const char* letter;
    int direction;
    int nx, ny;
    PassFlags flags;
    std::array<int, 4> ends;  // for starts 0 to 3
  };
  // The flags are, in order, the X slit width differing from its gap, the Y slit width differing,
  // and Y cuts running towards the clamps. Shared cuts make one line more than the parts and
  // separate cuts two for each part, so X on 3 rows gives 4 lines, an even count. With the clamps
  // flag both sides change, although the same grid without it changes only X.
  const PassFlags none{}, xDiff{true, false, false}, yDiff{false, true, false}, clamps{false, false, true};
  const Case cases[] = {
      {"A", 0, 3, 3, none, {3, 2, 1, 0}},  // along X, rows odd
      {"A", 0, 3, 2, none, {2, 3, 0, 1}},  // rows even
      {"A", 1, 3, 2, none, {3, 2, 1, 0}},  // along Y, columns odd
      {"A", 1, 2, 3, none, {1, 0, 3, 2}},  // columns even
      {"x", 0, 3, 2, xDiff, {2, 3, 0, 1}},
      {"X", 0, 3, 3, none, {2, 3, 0, 1}},
      {"X", 1, 3, 2, none, {3, 2, 1, 0}},  // X line: direction does not count
      {"Y", 0, 3, 3, clamps, {3, 2, 1, 0}},
      {"Y", 0, 2, 3, yDiff, {1, 0, 3, 2}},
      {"Y", 0, 3, 3, none, {1, 0, 3, 2}},
      {"y", 0, 2, 3, none, {3, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    for (int s = 0; s <= 3; ++s) {
      SCOPED_TRACE(std::string(c.letter) + " nx " + std::to_string(c.nx) + " ny " + std::to_string(c.ny) +
                   " start " + std::to_string(s));
      const std::int16_t end = PassEndCorner(c.nx, c.ny, static_cast<std::int16_t>(s),
                                             static_cast<std::int16_t>(c.direction), c.letter, c.flags);
      EXPECT_EQ(end, c.ends[static_cast<std::size_t>(s)]);
      // Its own inverse.
      EXPECT_EQ(PassEndCorner(c.nx, c.ny, end, static_cast<std::int16_t>(c.direction), c.letter, c.flags), s);
    }
  }
  // A start outside 0 to 3, such as the unset -1, gives -1 and not a corner.
  EXPECT_EQ(PassEndCorner(3, 2, -1, 0, "A", none), -1);
  EXPECT_EQ(PassEndCorner(3, 2, 4, 0, "A", none), -1);
}

TEST(LayoutOrderTest, PassesAreChainedFromTheLastRow) {
  // Three tools with unset starts on a 3 x 2 grid: 1 -> 3, 3 -> 1, 1 -> 3.
  std::vector<LayoutRow> rows = {Row("A", -1), Row("B", -1), Row("C", -1)};
  // The chain works backwards: each row must end where the next one starts, and its own start
  // follows because the end corner is its own inverse. Here C gets start 1, so B ends at 1 and
  // starts at 3, and A ends at 3 and starts at 1.
  ChainLayoutRows(rows, 3, 2, {});
  const int expected[][2] = {{1, 3}, {3, 1}, {1, 3}};
  for (std::size_t k = 0; k < rows.size(); ++k) {
    EXPECT_EQ(rows[k].Start, expected[k][0]) << k;
    EXPECT_EQ(rows[k].End, expected[k][1]) << k;
  }
  // Two tools: A starts at 3 and ends at 1, where B starts.
  rows = {Row("A", -1), Row("B", -1)};
  ChainLayoutRows(rows, 3, 2, {});
  EXPECT_EQ(rows[0].Start, 3);
  EXPECT_EQ(rows[1].Start, 1);
  // A chosen start of an earlier row is replaced by the chain; the last
  // row's stays.
  rows = {Row("A", 0), Row("B", 2)};
  ChainLayoutRows(rows, 3, 2, {});
  EXPECT_EQ(rows[1].Start, 2);
  EXPECT_EQ(rows[0].End, 2);
  EXPECT_EQ(rows[0].Start, 0);
  rows = {Row("A", 1), Row("B", 3)};
  // With three rows a pass changes both sides. B keeps 3, so A must end at 3 and start at 0, and
  // its chosen 1 is lost.
  ChainLayoutRows(rows, 3, 3, {});
  EXPECT_EQ(rows[0].End, 3);
  EXPECT_EQ(rows[0].Start, 0);
  // One row: an unset start becomes 3.
  rows = {Row("A", -1)};
  ChainLayoutRows(rows, 3, 2, {});
  EXPECT_EQ(rows[0].Start, 3);
  EXPECT_EQ(rows[0].End, 1);
}

// With one row the top corners fold onto the bottom ones, 3 to 1, and the direction becomes 0;
// with one column the right corners fold onto the left, 3 to 2, and the direction becomes 1. A 1 x
// 1 grid is treated as one row, so start 3 gives 1 and not 0.
TEST(LayoutOrderTest, RowsAreFittedToGridsOfOneRowOrColumn) {
  struct Case {
    int nx, ny, start, direction, fittedStart, fittedDirection;
  };
  const Case cases[] = {{1, 1, 2, 1, 0, 0}, {1, 1, 3, 1, 1, 0}, {1, 4, 1, 0, 0, 1}, {1, 4, 3, 0, 2, 1},
                        {4, 1, 2, 1, 0, 0}, {4, 1, 3, 1, 1, 0}, {3, 2, 3, 1, 3, 1}};
  for (const Case& c : cases) {
    LayoutRow row = Row("A", static_cast<std::int16_t>(c.start), static_cast<std::int16_t>(c.direction));
    FitRowToGrid(row, c.nx, c.ny);
    EXPECT_EQ(row.Start, c.fittedStart);
    EXPECT_EQ(row.Direction, c.fittedDirection);
  }
}

TEST(LayoutOrderTest, CornerNamesFollowTheQuadrant) {
  EXPECT_EQ(CornerShortName(CornerListIndex(0, 1)), "BL");
  EXPECT_EQ(CornerShortName(CornerListIndex(0, 2)), "TL");
  EXPECT_EQ(CornerShortName(CornerListIndex(3, 1)), "TR");
  // The mapping between corner and list index is undone by applying it again, as this corner shows
  // for quadrant 1.
  EXPECT_EQ(CornerListIndex(CornerListIndex(1, 1), 1), 1);
  EXPECT_EQ(CornerShortName(-1), "");
  EXPECT_EQ(DirectionLetter(0), "X");
  EXPECT_EQ(DirectionLetter(5), "Y");
  LayoutLine k;
  ASSERT_TRUE(ParseLayoutLine("K,KEY,10,5,-2,0,0,-1,0", k));
  EXPECT_EQ(LayoutTypeName("K"), "Keyway    ");
  // The third size is stored as -2 but shown without its sign, as w2.
  EXPECT_EQ(LayoutSizeText(k, false), "10x5w2");
  // An unknown letter gives blanks of the same ten-character width as the known names, which keeps
  // list columns aligned.
  EXPECT_EQ(LayoutTypeName("Q"), std::string(10, ' '));
}

TEST(LayoutOrderTest, SlitWidthsFollowTheToolAngle) {
  core::ToolingBlock t;
  t.Sizes[1] = 20;
  t.Sizes[2] = 5.05f;
  // An X cut is as wide as the second size and a Y cut as the first while the tool stands at 0
  // degrees.
  EXPECT_DOUBLE_EQ(SlitCutWidth(t, true), 5.05f);
  EXPECT_DOUBLE_EQ(SlitCutWidth(t, false), 20);
  EXPECT_FALSE(SlitWidthDiffers(t, true, 5));
  t.Sizes[2] = 5.2f;
  EXPECT_TRUE(SlitWidthDiffers(t, true, 5));
  // The tool angle and the index angle are added before the sizes are chosen: 45 and 45 make 90,
  // which swaps the two sizes, while 45 alone leaves no side along an axis and gives 0.
  t.ToolAngle = 45;
  t.IndexAngle = 45;  // 90 in all
  EXPECT_DOUBLE_EQ(SlitCutWidth(t, true), 20);
  t.IndexAngle = 0;  // 45: no width
  EXPECT_DOUBLE_EQ(SlitCutWidth(t, true), 0);
  EXPECT_DOUBLE_EQ(SlitCutWidth(t, false), 0);
}

// A square slitting tool whose library holds no second size cuts its side
// wide both ways.
TEST(LayoutOrderTest, ASquareSlittingToolWithoutASecondSizeCutsItsSide) {
  core::ToolingBlock t;
  t.Letter = "B";
  // The second size stays unset. Taken as it is, it would give X cuts no width, so the first size
  // has to serve for both directions.
  t.Sizes[1] = 10;
  EXPECT_DOUBLE_EQ(SlitCutWidth(t, true), 10);
  EXPECT_DOUBLE_EQ(SlitCutWidth(t, false), 10);
}
