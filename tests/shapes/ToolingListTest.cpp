/*
 * Covers the tooling list, the text file that holds one tooling per line as description, index,
 * angle, symmetry and date, and the angle rules built on it. Lists are written as raw text and
 * looked up by index, by description or field by field, which shows how lines are normalised and
 * which of several entries wins. The later tests check when an angle fits a stored one, and how
 * the tools in a drawing, including associative ones that lead to a stored drawing, give its
 * rotation step.
 */
#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "core/Settings.h"
#include "edit/Transform.h"
#include "shapes/ShapeLibrary.h"
#include "tooling/ToolAngles.h"
#include "workfiles/PartRotation.h"

using namespace shapestest;
using core::EntityRecord;

namespace {

class ToolingList : public LibraryFixture {
 protected:
  // Writes to the same path on each call, so a second list in a test replaces the first.
  std::string List(const std::string& content) {
    const std::string path = Under("level/Tooling.lkp");
    Write(path, content);
    return path;
  }
};

}  // namespace

TEST_F(ToolingList, TheNewestEntryOfAnIndexWinsWhateverTheLineOrder) {
  for (const char* content : {"Early,2,10,90,20240101.120000\r\nLate,2,20,180,20240102.120000\r\n******\r\n",
                              "Late,2,20,180,20240102.120000\r\nEarly,2,10,90,20240101.120000\r\n******\r\n"}) {
    const std::string list = List(content);
    const ToolingEntry e = FindToolingEntryByIndex(list, 2);
    EXPECT_EQ(e.Description, "Late");
    EXPECT_EQ(e.Index, 2);
    EXPECT_FLOAT_EQ(e.Angle, 20);
    EXPECT_FLOAT_EQ(e.Symmetry, 180);
    EXPECT_EQ(e.Date, "20240102.120000");
    EXPECT_EQ(GetToolingEntryField(list, 2, 1), "Late");
    EXPECT_EQ(GetToolingEntryField(list, 2, 2), "2");
    EXPECT_EQ(GetToolingEntryField(list, 2, 3), "20");
    EXPECT_EQ(GetToolingEntryField(list, 2, 4), "180");
    EXPECT_EQ(GetToolingEntryField(list, 2, 5), "20240102.120000");
    // The fields count from 1 to 5; a number past the last gives an empty text.
    EXPECT_EQ(GetToolingEntryField(list, 2, 6), "");
  }
}

TEST_F(ToolingList, TheLookupByDescriptionIgnoresCaseAndKeepsTheAskedText) {
  const std::string list = List(
      "Square 10mm,3,0,90,20240105.000000\r\n"
      "SQUARE 10MM,4,45,90,20240106.000000\r\n"
      "Square 10mm - Single Hit,1,0,90,20000101.000000\r\n"
      "******\r\n");
  // Two entries match apart from case, and the one with the later date wins, index 4. The result
  // carries the text that was asked for, trimmed, and not the spelling in the list.
  const ToolingEntry e = FindToolingEntryByDescription(list, "  square 10mm ");
  EXPECT_EQ(e.Description, "square 10mm");
  EXPECT_EQ(e.Index, 4);
  EXPECT_FLOAT_EQ(e.Angle, 45);
  const ToolingEntry none = FindToolingEntryByDescription(list, "Round");
  EXPECT_EQ(none.Description, "Round");
  // Index 0 tells that nothing was found; symmetry 0.5 is the value of a cleared entry.
  EXPECT_EQ(none.Index, 0);
  EXPECT_FLOAT_EQ(none.Symmetry, 0.5);
  EXPECT_EQ(none.Date, "");
}

TEST_F(ToolingList, AnAutomaticSingleHitLosesToAnyLaterEntry) {
  const std::string list = List(
      "Made later,1,30,90,20231231.235959\r\n"
      "Auto - Single Hit,1,0,90,20000101.000000\r\n"
      "******\r\n");
  // No special rule for single hits is needed: their date, 20000101, is older than that of the
  // other entry, so the newest one wins as usual.
  EXPECT_EQ(FindToolingEntryByIndex(list, 1).Description, "Made later");
}

TEST_F(ToolingList, ValuesAreNormalisedOnReading) {
  // Angles fold into the range from 0 to below 360, so 360 becomes 0. A symmetry of 0 means a full
  // turn and becomes 360, a negative one loses its sign, and 0.05 is raised to 0.1.
  struct Case {
    const char* angle;
    const char* symmetry;
    float readAngle, readSymmetry;
  } cases[] = {
      {"370", "0", 10, 360}, {"-90", "-90", 270, 90}, {"360", "0.05", 0, 0.1f}, {"45.5", "180", 45.5f, 180},
  };
  for (const Case& c : cases) {
    const std::string list = List(std::string(" Tool , 5 , ") + c.angle + " , " + c.symmetry + " , 20240101.000000 \r\n******\r\n");
    const ToolingEntry e = FindToolingEntryByIndex(list, 5);
    EXPECT_EQ(e.Description, "Tool");
    EXPECT_FLOAT_EQ(e.Angle, c.readAngle) << c.angle;
    EXPECT_FLOAT_EQ(e.Symmetry, c.readSymmetry) << c.symmetry;
    EXPECT_EQ(e.Date, "20240101.000000");
  }
}

TEST_F(ToolingList, AMissingListReadsEmptyAndIsNotCreatedAndAnUnreadableOneGivesTheClearedEntry) {
  const std::string missing = Under("fresh/Tooling.lkp");
  // Makes the folder without a list in it. A missing list in an existing folder reads as empty,
  // while a missing folder makes the read fail.
  Write(Under("fresh/0.drw"), "");
  const ToolingEntry e = FindToolingEntryByIndex(missing, 3);
  EXPECT_EQ(e.Index, 3);
  EXPECT_EQ(e.Description, "");
  EXPECT_FLOAT_EQ(e.Angle, 0);
  EXPECT_FLOAT_EQ(e.Symmetry, 0.5);
  // Reading the library creates nothing in it.
  EXPECT_FALSE(Exists(missing));
  std::vector<ToolingEntry> entries;
  EXPECT_TRUE(ReadToolingListInOrder(missing, entries));
  EXPECT_TRUE(entries.empty());
  EXPECT_FALSE(ReadToolingListInOrder(Under("no folder/Tooling.lkp"), entries));
  EXPECT_FALSE(Exists(missing));

  // One line with an unreadable index voids the whole list: the valid entry 3 is not returned
  // either, and its fields read as those of a cleared entry.
  const std::string bad = "Good,3,10,90,20240101.000000\r\nBad,x,10,90,20240101.000000\r\n******\r\n";
  const std::string list = List(bad);
  EXPECT_EQ(GetToolingEntryField(list, 3, 3), "0");
  EXPECT_EQ(GetToolingEntryField(list, 3, 4), "0.5");
  EXPECT_EQ(GetToolingEntryField(list, 3, 1), "");
  EXPECT_EQ(Read(list), bad);  // the file is not changed

  // Reading stops at the end line or an empty description.
  const std::string stops = List("A,1,0,90,1\r\n,2,0,90,2\r\nB,3,0,90,3\r\n******\r\n");
  EXPECT_EQ(FindToolingEntryByIndex(stops, 1).Description, "A");
  EXPECT_EQ(FindToolingEntryByIndex(stops, 3).Description, "");
}

TEST_F(ToolingList, TheSortOrdersByDateAndKeepsItsOrderAmongEqualDates) {
  std::vector<ToolingEntry> entries;
  for (const char* d : {"5", "3", "4", "1", "3", "2", "3"}) {
    ToolingEntry e;
    e.Date = d;
    // Numbers the entries by their place before the sort, starting at 1, so the result shows where
    // each one went.
    e.Index = static_cast<std::int16_t>(entries.size() + 1);
    entries.push_back(e);
  }
  SortToolingEntries(entries);
  std::string dates, order;
  for (const ToolingEntry& e : entries) {
    dates += e.Date;
    order += std::to_string(e.Index);
  }
  EXPECT_EQ(dates, "1233345");
  // The three entries dated 3 (lines 2, 5 and 7) in the order the gaps
  // 4, 2, 1 leave them (5, 7, 2).
  EXPECT_EQ(order, "4657231");
}

TEST_F(ToolingList, WrittenListsReadBackTheSame) {
  ToolingEntry a;
  a.Description = "Rad-Rect 40x20r5mm at 30\u00B0 - Single Hit";
  a.Index = 1;
  // The writer normalises as the reader does: -90 goes out as 270 and the symmetry of 0 as 360.
  a.Angle = -90;
  a.Symmetry = 0;
  a.Date = "20000101.000000";
  const std::string list = List("old list");
  ASSERT_TRUE(WriteToolingList(list, {a}));
  // The degree sign is byte 176 in the file.
  EXPECT_EQ(Read(list), "Rad-Rect 40x20r5mm at 30\xB0 - Single Hit,1,270,360,20000101.000000\r\n******\r\n");
  const ToolingEntry back = FindToolingEntryByIndex(list, 1);
  EXPECT_EQ(back.Description, a.Description);
  EXPECT_FLOAT_EQ(back.Angle, 270);
}

// The one angle-fit rule of the program.
TEST(AngleFit, TheStoredAngleServesEveryWholeStepOfItsSymmetry) {
  // The difference of the angles must be a whole multiple of the symmetry: 120 - 30 = 90 fits 90,
  // and 60 - 30 = 30 does not. A symmetry of 0 counts as a full turn, so 45 fits 45 but 135 does
  // not. A difference of 0.0001 is enough to fail.
  struct Case {
    double angle, stored, symmetry;
    bool fits;
  } cases[] = {
      {120, 30, 90, true}, {300, 390, 90, true}, {60, 30, 90, false}, {45, 45, 0, true},
      {135, 45, 0, false}, {30, 30, 360, true},  {210, 30, 360, false}, {30.0001, 30, 90, false},
      {210, 30, 90, true}, {0, 0, 0.05, true},   {90, 0, 180, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AngleFits(c.angle, c.stored, c.symmetry), c.fits) << c.angle << " " << c.stored << " " << c.symmetry;
}

namespace {

EntityRecord Tooled(const char* letter, std::int16_t stationType) {
  EntityRecord r = Shape(core::TypePunch, 0);
  r.Tool = Tool(letter, stationType);
  return r;
}

}  // namespace

TEST_F(ToolingList, TheRotationStepOfAToolingDrawing) {
  const std::string path = Under("tooling.drw");
  // The tool that repeats least often sets the step for the whole drawing: 90 for B with 180 for D
  // gives 180, and a G raises it to 360. A round tool or an auto-index station asks for no more
  // than 1.
  struct Case {
    std::vector<EntityRecord> records;
    float step;
  } cases[] = {
      {{Tooled("A", 10), Tooled("P", 1)}, 1},
      {{Tooled("B", 10), Tooled("D", 10)}, 180},
      {{Tooled("B", 10), Tooled("G", 10)}, 360},
      {{Tooled("B", 25)}, 1},
      {{Tooled("C", 10), Tooled("M", 11)}, 90},
  };
  for (const Case& c : cases) {
    WriteDrawing(path, c.records);
    EXPECT_FLOAT_EQ(ToolingSymmetry(path), c.step);
  }
  // A step of 0 means there was no drawing to read; a blank path counts as that too.
  EXPECT_FLOAT_EQ(ToolingSymmetry(Under("missing.drw")), 0);
  EXPECT_FLOAT_EQ(ToolingSymmetry("  "), 0);
}

// One rule for an associative tooling: it repeats as its stored tooling
// drawing does, whether a part's rotation step or a drawing's symmetry asks.
TEST_F(ToolingList, AnAssociativeToolingCountsAsItsStoredDrawingForBothAskers) {
  EntityRecord rect = Shape(core::TypeRectangle, 50, 20);
  rect.Tool = Associative(2);
  const std::string stored = ShapeLibraryPath(rect, 4, Material.MaterialTitle, Material.ToolLibraryName);
  // The stored drawing gives 180 through its D tool, and that outweighs the 90 of the part's own B
  // tool.
  WriteDrawing(stored, {Tooled("D", 10), Tooled("A", 10)});
  const std::string part = Under("part.drw");
  WriteDrawing(part, {rect, Tooled("B", 10)}, Shape(core::TypeHeader, 0));
  EXPECT_FLOAT_EQ(PartRotationStep(part), 180);
  EXPECT_FLOAT_EQ(ToolingSymmetry(part), 180);
  EXPECT_FLOAT_EQ(EntityToolingSymmetry(rect), 180);

  // A stored drawing that names itself ends.
  EntityRecord self = rect;
  // The stored drawing now holds a record that refers to the same index 2, so following it would
  // lead back here without end. The lookup stops and adds nothing larger, which leaves the 90 of
  // the B tool.
  WriteDrawing(stored, {self});
  EXPECT_FLOAT_EQ(ToolingSymmetry(part), 90);
}
