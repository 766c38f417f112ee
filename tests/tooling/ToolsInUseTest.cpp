#include "tooling/ToolsInUse.h"

#include <filesystem>
#include <functional>

#include "ToolingFixture.h"
#include "core/Settings.h"
#include "files/DrawingLoad.h"
#include "files/DrawingSave.h"
#include "workfiles/SubsystemLinks.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace toolingtest {
namespace {

using canvastest::Punch;

core::ToolingBlock Square10(std::int16_t station = 1, float angle = 0) { return Tool("B", "Square 10", 10, 0, station, 10, angle); }

struct Case {
  const char* name;
  std::function<void(canvastest::CanvasSession&)> drawing;
  int entries;           // entries in use from 1
  int firstUses;         // UseCount of entry 1
  int firstRecord;       // LibraryRecord of entry 1
  int profileUses;       // UseCount of entry 0
  std::int16_t freeOf1;  // Free of station 1 afterwards
};

class ToolsInUseTable : public ToolingFixture {};

TEST_F(ToolsInUseTable, BuildsEntriesCountsAndFreePlaces) {
  WriteLibrary("B", {LibraryTool("B", "Square 10", 10, 0, {{1, 0}, {2, 0}})});
  const core::ToolingBlock profile = Tool("P", "Plasma", 2, 0, 40, 1);
  const Case cases[] = {
      {"nothing tooled", [](auto& s) { s.Add(Punch(1, 1)); }, 0, 0, 0, 0, 2},
      {"one tool used twice takes one place",
       [](auto& s) {
         s.Add(Tooled(Punch(1, 1), Square10()));
         s.Add(Tooled(Punch(2, 2), Square10()));
       },
       1, 2, 1, 0, 1},
      {"index angle and station type are not compared",
       [](auto& s) {
         core::ToolingBlock other = Square10();
         other.IndexAngle = 45;
         other.StationType = 20;
         s.Add(Tooled(Punch(1, 1), Square10()));
         s.Add(Tooled(Punch(2, 2), other));
       },
       1, 2, 1, 0, 1},
      {"description case does not part tools",
       [](auto& s) {
         core::ToolingBlock upper = Square10();
         upper.Description = "SQUARE 10";
         s.Add(Tooled(Punch(1, 1), Square10()));
         s.Add(Tooled(Punch(2, 2), upper));
       },
       1, 2, 1, 0, 1},
      // The library's only record is held by the first entry.
      {"the same tool in a second station",
       [](auto& s) {
         s.Add(Tooled(Punch(1, 1), Square10(1)));
         s.Add(Tooled(Punch(2, 2), Square10(2)));
       },
       2, 1, 1, 0, 1},
      {"a tool at an angle the library does not allow",
       [](auto& s) { s.Add(Tooled(Punch(1, 1), Square10(1, 45))); }, 1, 1, 0, 0, 1},
      {"profile tooling only counts entry 0",
       [profile](auto& s) {
         s.Add(Tooled(canvastest::Line(0, 0, 10, 0), profile));
         s.Add(Tooled(canvastest::Line(10, 0, 20, 0), profile));
       },
       0, 0, 0, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    canvastest::CanvasSession s;
    Material.ToolLibraryPrefix = session.Dir() + "Tools\\Full Library.";
    Material.DefaultProfileTool = profile;
    Stations.StationTable[1].Capacity = 2;
    c.drawing(s);
    BuildToolsInUse();
    EXPECT_EQ(static_cast<int>(FreeToolInUseEntry(ToolsInUse)) - 1, c.entries);
    EXPECT_EQ(ToolsInUse[1].UseCount, c.firstUses);
    EXPECT_EQ(ToolsInUse[1].LibraryRecord, c.firstRecord);
    EXPECT_EQ(ToolsInUse[0].UseCount, c.profileUses);
    EXPECT_EQ(Stations.StationTable[1].Free, c.freeOf1);
    if (c.profileUses > 0) EXPECT_TRUE(ToolsInUse[0].Letter == "P");
  }
}

TEST_F(ToolsInUseTable, LibraryRecordNamesCountCaseAndRoundToolsPassWithoutAngle) {
  WriteLibrary("B", {LibraryTool("B", "square 10", 10, 0, {{1, 0}}), LibraryTool("B", "Square 10", 10, 0, {{1, 0}})});
  WriteLibrary("A", {LibraryTool("A", "Round 5", 5, 0, {{3, 90}})});
  session.Add(Tooled(Punch(1, 1), Square10()));
  session.Add(Tooled(Punch(2, 2), Tool("A", "Round 5", 5, 0, 3, 10, 0)));
  BuildToolsInUse();
  EXPECT_EQ(ToolsInUse[1].LibraryRecord, 2);
  EXPECT_EQ(ToolsInUse[2].LibraryRecord, 1);

  core::ToolingBlock found;
  ASSERT_TRUE(FindToolInUse(ToolsInUse, 2, "B", found));
  EXPECT_EQ(found.Description.Trimmed(), "Square 10");
  EXPECT_EQ(found.StationNumber, 1);
  EXPECT_EQ(found.Tooled, 0);
  EXPECT_FALSE(FindToolInUse(ToolsInUse, 1, "B", found));
  EXPECT_FALSE(FindToolInUse(ToolsInUse, 1, "U", found));
  EXPECT_TRUE(found.Letter == " ");
}

// A square tool is its library's record whether the library or the tooling
// holds its side in the second size or 0 there; another second size is
// another tool.
TEST_F(ToolsInUseTable, ASquareIsItsLibraryRecordHoweverItsSecondSizeIsHeld) {
  struct Row {
    const char* name;
    float librarySecond, blockSecond;
    int record;
  } rows[] = {
      {"both hold 0", 0, 0, 1},
      {"library holds the side, tooling 0", 10, 0, 1},
      {"library holds 0, tooling the side", 0, 10, 1},
      {"both hold the side", 10, 10, 1},
      {"another second size", 0, 12, 0},
  };
  const std::int32_t n = session.Add(Punch(1, 1));
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    WriteLibrary("B", {LibraryTool("B", "Square 10", 10, r.librarySecond, {{1, 0}})});
    session.Put(n, Tooled(Punch(1, 1), Tool("B", "Square 10", 10, r.blockSecond, 1, 10, 0)));
    BuildToolsInUse();
    EXPECT_EQ(ToolsInUse[1].LibraryRecord, r.record);
  }
}

TEST_F(ToolsInUseTable, LeftOutRecordAndMarkedRecords) {
  session.Add(Tooled(Punch(1, 1), Square10(1)));
  core::EntityRecord marked = Tooled(Punch(2, 2), Square10(2));
  marked.MarkFlag = -1;
  session.Add(marked);
  session.Add(Tooled(Punch(3, 3), Square10(3)));

  BuildToolsInUse(kMainDrawing, MainSession.RecordCount, ToolsInUse, 3, true);
  EXPECT_EQ(FreeToolInUseEntry(ToolsInUse), 3u);
  EXPECT_EQ(ToolsInUse[2].Station, 3);
  BuildToolsInUse(kMainDrawing, MainSession.RecordCount, ToolsInUse, -999, true);
  EXPECT_EQ(FreeToolInUseEntry(ToolsInUse), 3u);
  EXPECT_EQ(ToolsInUse[1].Station, 1);
  EXPECT_EQ(ToolsInUse[2].Station, 3);
}

TEST_F(ToolsInUseTable, StationsOutsideTheAccountingHaveNoFreePlace) {
  Stations.StationTable[61].Capacity = 5;
  Stations.StationTable[61].Free = 5;
  Stations.StationTable[2].Free = 0;
  for (std::int16_t station : {0, 61, 64, 2, -1}) EXPECT_FALSE(StationHasFreePlace(station)) << station;
  EXPECT_TRUE(StationHasFreePlace(1));

  // A list of another drawing leaves the station table alone.
  AddToolInUse(kToolingDrawing, ToolingToolsInUse, Punch(0, 0), Square10(1));
  EXPECT_EQ(Stations.StationTable[1].Free, 2);
  ClearToolsInUse(kMainDrawing, ToolsInUse);
  AddToolInUse(kMainDrawing, ToolsInUse, Punch(0, 0), Tool("B", "Odd", 1, 0, 99));
  EXPECT_EQ(ToolsInUse[1].Station, 99);
}

// A drawing file of the given records after a header.
void WriteDrawing(const std::string& path, const std::vector<core::EntityRecord>& records) {
  platform::RecordFile file;
  ASSERT_TRUE(file.OpenOrCreate(path, core::kEntityRecordSize));
  core::EntityRecord header = canvastest::Header(100, 100);
  header.RecordCount = static_cast<std::int32_t>(records.size()) + 1;
  workfiles::WriteRecord(file, 1, header);
  for (std::size_t i = 0; i < records.size(); ++i) workfiles::WriteRecord(file, static_cast<long>(i) + 2, records[i]);
}

TEST_F(ToolsInUseTable, AssociativeToolingCountsItsDrawingPerEntityOnlyWhenExpanded) {
  const std::string drawing = session.Dir() + "Tooling7.drw";
  WriteDrawing(drawing, {Tooled(Punch(1, 1), Square10(1)), Tooled(Punch(2, 2), Tool("A", "Round 5", 5, 0, 3))});
  // The tools are only read from the library, through the path to read.
  SubsystemLinks.ShapeLibraryPathToRead = [drawing](const core::EntityRecord&, std::int16_t mode, const std::string&,
                                                    const std::string&) {
    return mode == 4 ? drawing : std::string();
  };
  core::EntityRecord circle;
  core::ClearEntity(circle);
  circle.Type = core::TypeCircle;
  circle.Text = "Circle 20";
  circle.Tool = Tool("U", "Four Hits", 0, 0, 7, core::StationTypeAssociative);
  session.Add(circle);
  session.Add(circle);

  BuildToolsInUse(kMainDrawing, MainSession.RecordCount, ToolsInUse, 0, /*expand=*/false);
  EXPECT_EQ(FreeToolInUseEntry(ToolsInUse), 2u);
  EXPECT_EQ(ToolsInUse[1].LibraryRecord, 7);
  EXPECT_EQ(ToolsInUse[1].UseCount, 2);
  EXPECT_EQ(ToolsInUse[1].ShapeType, core::TypeCircle);
  EXPECT_EQ(Stations.StationTable[7].Free, 0);  // a tooling index is no station

  BuildToolsInUse();
  EXPECT_EQ(FreeToolInUseEntry(ToolsInUse), 3u);
  EXPECT_TRUE(ToolsInUse[1].Letter == "B");
  EXPECT_EQ(ToolsInUse[1].UseCount, 2);
  EXPECT_EQ(Stations.StationTable[1].Free, 1);

  // A changed tooling drawing is read again.
  WriteDrawing(drawing, {Tooled(Punch(1, 1), Square10(2))});
  BuildToolsInUse();
  EXPECT_EQ(ToolsInUse[1].Station, 2);
}

// One associative tooling or one tool is one entry, whatever the letter
// case of its names and however its library holds a round tool's second
// size; another shape is another entry.
TEST_F(ToolsInUseTable, OneToolingOrToolIsOneEntryWhateverTheCaseOfItsNames) {
  core::EntityRecord circle;
  core::ClearEntity(circle);
  circle.Type = core::TypeCircle;
  circle.Tool = Tool("U", "Four Hits", 0, 0, 7, core::StationTypeAssociative);
  struct Row {
    const char* name;
    const char* shape1;
    const char* shape2;
    core::ToolingBlock second;
    std::size_t entries;
  } rows[] = {
      {"shape names differ in case", "Circle 20", "CIRCLE 20", circle.Tool, 1},
      {"tooling names differ in case", "Circle 20", "Circle 20", Tool("U", "FOUR hits", 0, 0, 7, core::StationTypeAssociative), 1},
      {"another shape", "Circle 20", "Circle 30", circle.Tool, 2},
      {"outer blanks", "  Circle 20", "circle 20   ", circle.Tool, 1},
      {"one name the start of the other", "Circle 2", "Circle 20", circle.Tool, 2},
      {"inner blanks differ", "Circle  20", "Circle 20", circle.Tool, 2},
      {"tooling names with outer blanks", "Circle 20", "Circle 20", Tool("U", "  four HITS ", 0, 0, 7, core::StationTypeAssociative), 1},
      {"another tooling name", "Circle 20", "Circle 20", Tool("U", "Four Hit", 0, 0, 7, core::StationTypeAssociative), 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ToolsInUseList list(10);
    core::EntityRecord a = circle, b = circle;
    a.Text = r.shape1;
    b.Text = r.shape2;
    b.Tool = r.second;
    AddToolInUse(kPartDrawing, list, a, a.Tool);
    AddToolInUse(kPartDrawing, list, b, b.Tool);
    EXPECT_EQ(FreeToolInUseEntry(list) - 1, r.entries);
    if (r.entries == 1) EXPECT_EQ(list[1].UseCount, 2);
  }
  ToolsInUseList list(10);
  AddToolInUse(kPartDrawing, list, Punch(0, 0), Tool("A", "Round 5", 5, 0, 3));
  AddToolInUse(kPartDrawing, list, Punch(1, 1), Tool("A", "Round 5", 5, 5, 3));
  EXPECT_EQ(FreeToolInUseEntry(list), 2u);
  // Punch tool names: case and outer blanks aside, the same name.
  AddToolInUse(kPartDrawing, list, Punch(2, 2), Tool("A", " ROUND 5  ", 5, 0, 3));
  EXPECT_EQ(FreeToolInUseEntry(list), 2u);
  EXPECT_EQ(list[1].UseCount, 3);
  AddToolInUse(kPartDrawing, list, Punch(3, 3), Tool("A", "Round 55", 5, 0, 3));
  AddToolInUse(kPartDrawing, list, Punch(4, 4), Tool("A", "Round5", 5, 0, 3));
  EXPECT_EQ(FreeToolInUseEntry(list), 4u);
}

TEST_F(ToolsInUseTable, MultiPartCountsItsPartOnceAndNeverLeavesTheJobsFolder) {
  Config.JobsRoot = session.Dir() + "jobs\\";
  Machine.MachineFolder = "Demo";
  platform::MakeFolder(session.Dir() + "jobs/Demo/Job");
  WriteDrawing(session.Dir() + "jobs/Demo/Job/Part.drw", {Tooled(Punch(1, 1), Square10(1))});
  WriteDrawing(session.Dir() + "Outside.drw", {Tooled(Punch(1, 1), Square10(2))});
  core::EntityRecord part;
  core::ClearEntity(part);
  part.Type = core::TypeMultiPart;
  part.Text = "Job\\Part.drw";
  session.Add(part);
  core::EntityRecord escaping = part;
  escaping.Text = "..\\..\\Outside.drw";
  session.Add(escaping);

  BuildToolsInUse();
  EXPECT_EQ(FreeToolInUseEntry(ToolsInUse), 2u);
  EXPECT_EQ(ToolsInUse[1].Station, 1);
  EXPECT_EQ(ToolsInUse[1].UseCount, 1);

  BuildToolsInUse(kMainDrawing, MainSession.RecordCount, ToolsInUse, 0, /*expand=*/false);
  EXPECT_EQ(FreeToolInUseEntry(ToolsInUse), 1u);
}

TEST_F(ToolsInUseTable, AFullListKeepsItsTools) {
  ToolsInUseList list(3);
  for (std::int16_t s = 1; s <= 4; ++s) AddToolInUse(kPartDrawing, list, Punch(0, 0), Square10(s));
  EXPECT_EQ(FreeToolInUseEntry(list), 3u);
  EXPECT_EQ(list[2].Station, 2);
}

// Everything a list holds and the free places it leaves, in one text, so
// that two builds compare whole.
std::string ListText(const ToolsInUseList& list) {
  std::string text;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const ToolInUseEntry& e = list[i];
    if (i > 0 && e.LibraryRecord == 0 && e.Station == 0 && e.UseCount == 0) continue;
    text += std::to_string(i) + ":" + e.Letter.Str() + "|" + e.Name.Trimmed() + "|" + std::to_string(e.ShapeType) +
            "|" + std::to_string(e.ShapeSide) + "|" + e.ShapeText + "|" + std::to_string(e.LibraryRecord) + "|" +
            std::to_string(e.Sizes[1]) + "," + std::to_string(e.Sizes[2]) + "|" + std::to_string(e.Station) + "|" +
            std::to_string(e.StationType) + "|" + std::to_string(e.ToolAngle) + "|" + std::to_string(e.UseCount) +
            "\n";
  }
  for (int n = 1; n <= 6; ++n) text += "free" + std::to_string(n) + "=" + std::to_string(Stations.StationTable[n].Free) + " ";
  return text;
}

// The list walked in the work file's store equals the list of the records
// read afresh from the file on disk, after records were added, rewritten
// and marked, every record decoded before (as after a load): those held
// decoded are counted from the store's copies, those written since from
// their bytes.
TEST_F(ToolsInUseTable, TheStoreWalkEqualsARebuildFromTheFileAfterEdits) {
  WriteLibrary("B", {LibraryTool("B", "Square 10", 10, 0, {{1, 0}, {2, 0}, {3, 0}})});
  WriteLibrary("A", {LibraryTool("A", "Round 5", 5, 0, {{4, 0}})});
  Material.DefaultProfileTool = Tool("P", "Plasma", 2, 0, 40, 1);
  for (int i = 0; i < 40; ++i) {
    const float at = static_cast<float>(i);
    switch (i % 5) {
      case 0: session.Add(Tooled(Punch(at, 1), Square10(static_cast<std::int16_t>(1 + i % 3)))); break;
      case 1: session.Add(Tooled(Punch(at, 2), Tool("A", "Round 5", 5, 0, 4))); break;
      case 2: session.Add(Tooled(canvastest::Line(at, 0, at + 1, 0), Material.DefaultProfileTool)); break;
      case 3: session.Add(Punch(at, 3)); break;
      default: session.Add(Tooled(Punch(at, 4), Square10(2, 90))); break;
    }
  }
  WorkFiles.Main.DecodeAll();
  BuildToolsInUse();
  for (std::int32_t n = 2; n <= MainSession.RecordCount; n += 3) {
    core::EntityRecord r = session.Record(n);
    if (n % 2 == 0) {
      r.Tool = Tool("A", "Round 5", 5, 0, 4);
    } else {
      r.Tool.Tooled = 0;
    }
    if (n % 7 == 0) r.MarkFlag = -1;
    session.Put(n, r);
  }
  session.Add(Tooled(Punch(99, 9), Square10(3)));
  ASSERT_GT(WorkFiles.Main.DecodedRecords(), 20u);
  ASSERT_LT(WorkFiles.Main.DecodedRecords(), static_cast<std::size_t>(MainSession.RecordCount));

  platform::RecordFile fromDisk;
  ASSERT_TRUE(fromDisk.OpenOrCreate(WorkFiles.Main.Path(), core::kEntityRecordSize));
  for (const std::int32_t leftOut : {0, 5, -999}) {
    for (const bool expand : {true, false}) {
      SCOPED_TRACE(testing::Message() << "left out " << leftOut << (expand ? ", expanded" : ""));
      BuildToolsInUse(kMainDrawing, MainSession.RecordCount, ToolsInUse, leftOut, expand);
      const std::string walked = ListText(ToolsInUse);
      ToolsInUseList afresh(121);
      BuildToolsInUseFrom(fromDisk, kMainDrawing, MainSession.RecordCount, afresh, leftOut, expand);
      EXPECT_EQ(walked, ListText(afresh));
      EXPECT_GE(FreeToolInUseEntry(afresh), 3u);
    }
  }
}

// The same over a drawing of several of the blocks the store reads back at
// a time, one tool in the first half and another in the second: a block
// compared with is the one counted, not what a later read put in its place.
TEST_F(ToolsInUseTable, TheStoreWalkEqualsARebuildFromTheFileOverManyBlocks) {
  WriteLibrary("B", {LibraryTool("B", "Square 10", 10, 0, {{1, 0}, {2, 0}, {3, 0}})});
  WriteLibrary("A", {LibraryTool("A", "Round 5", 5, 0, {{4, 0}})});
  for (int i = 0; i < 3000; ++i) {
    const float at = static_cast<float>(i);
    session.Add(i < 1500 ? Tooled(Punch(at, 1), Square10(1)) : Tooled(Punch(at, 2), Tool("A", "Round 5", 5, 0, 4)));
  }
  platform::RecordFile fromDisk;
  ASSERT_TRUE(fromDisk.OpenOrCreate(WorkFiles.Main.Path(), core::kEntityRecordSize));
  BuildToolsInUse(kMainDrawing, MainSession.RecordCount, ToolsInUse, 0, true);
  ToolsInUseList afresh(121);
  BuildToolsInUseFrom(fromDisk, kMainDrawing, MainSession.RecordCount, afresh, 0, true);
  EXPECT_EQ(ListText(ToolsInUse), ListText(afresh));
}

// Record k (from 0) of a drawing of `records` records for the counts in
// stretches: profile tooling every 997th record; in the last third a tool
// of the first met again under a name in capitals, in the last sixth a tool
// met nowhere before; else punches of three tools in turn, one of them with
// a pierce punch, and untooled punches.
core::EntityRecord MixedToolRecord(int k, int records) {
  const core::ToolingBlock plasma = Tool("P", "Plasma", 2, 0, 40, 1);
  const core::ToolingBlock round = Tool("A", "Round 5", 5, 0, 4);
  const float at = static_cast<float>(k % 500);
  if (k % 997 == 0) return Tooled(canvastest::Line(at, 0, at + 1, 0), plasma);
  if (k > records * 5 / 6 && k % 5 == 0) return Tooled(Punch(at, 5), Tool("A", "Round 5", 5, 0, 5));
  if (k > records * 2 / 3 && k % 7 == 0) {
    core::ToolingBlock upper = Square10(3);
    upper.Description = "SQUARE 10";
    return Tooled(Punch(at, 6), upper);
  }
  switch (k % 4) {
    case 0: return Tooled(Punch(at, 1), Square10(1));
    case 1: {
      core::EntityRecord r = Tooled(Punch(at, 2), Square10(2));
      r.Pierce = round;
      return r;
    }
    case 2: return Tooled(Punch(at, 3), round);
    default: return Punch(at, 4);
  }
}

// A drawing large enough to be counted in stretches on several threads,
// all its records decoded as after a load, makes the list the records
// counted from the file one by one make: blocks first met in a late
// stretch, blocks met in every stretch, pierce punches, profile tooling,
// left-out and marked records, a list too short for every tool, and a
// drawing with an associative tooling or a multi-part record in it.
TEST_F(ToolsInUseTable, ADecodedDrawingCountedInStretchesEqualsTheRecordsCountedOneByOne) {
  WriteLibrary("B", {LibraryTool("B", "Square 10", 10, 0, {{1, 0}, {2, 0}, {3, 0}})});
  WriteLibrary("A", {LibraryTool("A", "Round 5", 5, 0, {{4, 0}, {5, 0}})});
  const core::ToolingBlock plasma = Tool("P", "Plasma", 2, 0, 40, 1);
  constexpr int kRecords = 12000;
  struct Drawing {
    const char* name;
    std::function<void(int, core::EntityRecord&)> change;  // record k made otherwise
    std::size_t listSize;
  };
  const Drawing drawings[] = {
      {"tools met early and late", [](int, core::EntityRecord&) {}, 121},
      {"marked records", [](int k, core::EntityRecord& r) { if (k % 11 == 0) r.MarkFlag = -1; }, 121},
      {"a list with room for two tools", [](int, core::EntityRecord&) {}, 3},
      {"an associative tooling late on",
       [](int k, core::EntityRecord& r) {
         if (k != 9000) return;
         core::ClearEntity(r);
         r.Type = core::TypeCircle;
         r.Text = "Circle 20";
         r.CompSide = -1;
         r.Tool = Tool("U", "Four Hits", 0, 0, 7, core::StationTypeAssociative);
       },
       121},
      {"a multi-part record", [](int k, core::EntityRecord& r) {
         if (k != 6000) return;
         core::ClearEntity(r);
         r.Type = core::TypeMultiPart;
         r.Text = "Jobs1\\Missing";
       },
       121},
  };
  for (const Drawing& d : drawings) {
    SCOPED_TRACE(d.name);
    canvastest::CanvasSession s;
    Material.ToolLibraryPrefix = session.Dir() + "Tools\\Full Library.";
    Material.DefaultProfileTool = plasma;
    for (int n = 1; n <= 6; ++n) Stations.StationTable[n].Capacity = 3;
    for (int k = 0; k < kRecords; ++k) {
      core::EntityRecord r = MixedToolRecord(k, kRecords);
      d.change(k, r);
      s.Add(r);
    }
    WorkFiles.Main.DecodeAll();
    ASSERT_EQ(WorkFiles.Main.DecodedRecords(), static_cast<std::size_t>(MainSession.RecordCount));
    platform::RecordFile fromDisk;
    ASSERT_TRUE(fromDisk.OpenOrCreate(WorkFiles.Main.Path(), core::kEntityRecordSize));
    for (const std::int32_t leftOut : {0, 4321, -999}) {
      for (const bool expand : {true, false}) {
        SCOPED_TRACE(testing::Message() << "left out " << leftOut << (expand ? ", expanded" : ""));
        ToolsInUseList built(d.listSize);
        BuildToolsInUse(kMainDrawing, MainSession.RecordCount, built, leftOut, expand);
        const std::string fromStore = ListText(built);
        ToolsInUseList afresh(d.listSize);
        BuildToolsInUseFrom(fromDisk, kMainDrawing, MainSession.RecordCount, afresh, leftOut, expand);
        EXPECT_EQ(fromStore, ListText(afresh));
      }
    }
  }
}

// A rebuild after a change counts again only the blocks of records written
// since the rebuild before (1,024 records a block), whether the store holds
// them decoded or not: after a record changed in the middle, records added
// at the end, the drawing cut shorter, every mark flag written (no block
// counted again), the header written and a tool met
// nowhere before, the list equals a count of the work file afresh.
TEST_F(ToolsInUseTable, ARebuildAfterAChangeCountsOnlyTheBlocksWrittenAndEqualsACountAfresh) {
  WriteLibrary("B", {LibraryTool("B", "Square 10", 10, 0, {{1, 0}, {2, 0}, {3, 0}})});
  WriteLibrary("A", {LibraryTool("A", "Round 5", 5, 0, {{4, 0}, {5, 0}})});
  Material.DefaultProfileTool = Tool("P", "Plasma", 2, 0, 40, 1);
  constexpr int kRecords = 6000;
  for (const bool decoded : {false, true}) {
    SCOPED_TRACE(decoded ? "records decoded" : "records not decoded");
    canvastest::CanvasSession s;
    Material.ToolLibraryPrefix = session.Dir() + "Tools\\Full Library.";
    for (int k = 0; k < kRecords; ++k) s.Add(MixedToolRecord(k, kRecords));
    if (decoded) WorkFiles.Main.DecodeAll();
    ASSERT_EQ(WorkFiles.Main.DecodedRecords() == static_cast<std::size_t>(MainSession.RecordCount), decoded);
    const auto counted = [&](const char* step, long most) {
      SCOPED_TRACE(step);
      BuildToolsInUse();
      const long records = ToolsInUseRecordsCounted;
      EXPECT_LE(records, most);
      const std::string fromStore = ListText(ToolsInUse);
      platform::RecordFile fromDisk;
      ASSERT_TRUE(fromDisk.OpenOrCreate(WorkFiles.Main.Path(), core::kEntityRecordSize));
      ToolsInUseList afresh(121);
      BuildToolsInUseFrom(fromDisk, kMainDrawing, MainSession.RecordCount, afresh, 0, true);
      EXPECT_EQ(fromStore, ListText(afresh));
    };
    counted("the whole drawing", kRecords);
    counted("nothing changed", 0);
    core::EntityRecord r = s.Record(3000);
    r.Tool = Tool("A", "Round 5", 5, 0, 5);
    s.Put(3000, r);
    counted("a record in the middle", 1024);
    s.Add(Tooled(Punch(7, 7), Square10(2)));
    s.Add(Tooled(Punch(8, 8), Tool("B", "Square 10", 10, 0, 3)));
    counted("records at the end", 2 * 1024);
    ASSERT_TRUE(WorkFiles.Main.Truncate(4000));
    MainSession.RecordCount = MainSession.StoredRecordCount = 4000;
    counted("a shorter drawing", 1024);
    // Every record marked and then unmarked, as Mark All and Unmark All
    // write the flags.
    for (const std::int16_t flag : {std::int16_t{-1}, std::int16_t{0}}) {
      const std::vector<std::int16_t> flags(static_cast<std::size_t>(MainSession.RecordCount - 1), flag);
      ASSERT_TRUE(WorkFiles.Main.WriteMarkFlags(2, flags.data(), flags.size()));
    }
    counted("the mark flags of every record", 0);
    s.Put(1, s.Record(1));
    counted("the header", 0);
    r = s.Record(10);
    r.Tool = Tool("A", "Round 9", 9, 0, 6);
    s.Put(10, r);
    counted("a tool met nowhere before", 1024);
  }
}

// A drawing loaded is counted as the load decodes its records, block by
// block: the list equals a rebuild from the work file, for tools met early
// and late, pierce punches and profile tooling, and for a drawing whose
// associative tooling the load's count leaves to the rebuild. The count
// stands while only the header is written; a record written after it is
// counted again.
TEST_F(ToolsInUseTable, ALoadCountsItsToolsAsItsRecordsAreDecodedAsARebuildDoes) {
  WriteLibrary("B", {LibraryTool("B", "Square 10", 10, 0, {{1, 0}, {2, 0}, {3, 0}})});
  WriteLibrary("A", {LibraryTool("A", "Round 5", 5, 0, {{4, 0}, {5, 0}})});
  const core::ToolingBlock plasma = Tool("P", "Plasma", 2, 0, 40, 1);
  DrawingFileHooks.BuildToolsInUse = [] { BuildToolsInUse(); };
  DrawingFileHooks.StartToolCount = StartLoadedToolCount;
  DrawingFileHooks.CountToolBlock = CountLoadedBlock;
  DrawingFileHooks.EndToolCount = HoldLoadedToolCount;
  DrawingFileHooks.ToolCountTaken = [](std::int32_t records) { TakeLoadedToolCount(WorkFiles.Main, records); };
  std::filesystem::create_directories(std::filesystem::path(session.Dir()) / "jobs/M1/Jobs1");
  Config.JobsRoot = session.Dir() + "jobs\\";
  Machine.MachineFolder = "M1";
  Config.JobSubDir = "Jobs1";
  Config.JobDir = Config.JobsRoot + "M1\\Jobs1\\";
  Material.MaterialName = Material.MaterialTitle = "Default";
  UndoHooks.SelectMaterial = [](const std::string&) {};
  UndoHooks.SetMainCaption = [] {};
  Material.DefaultProfileTool = plasma;
  constexpr int kRecords = 6000;
  for (const bool associative : {false, true}) {
    SCOPED_TRACE(associative ? "with an associative tooling" : "punches and profiles");
    // The drawing file, its header counting its records.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kRecords + 1) * core::kEntityRecordSize);
    core::EntityRecord header = canvastest::Header(1000, 500);
    header.RecordCount = kRecords + 1;
    core::WriteEntity(header, bytes.data());
    for (int k = 0; k < kRecords; ++k) {
      core::EntityRecord r = MixedToolRecord(k, kRecords);
      if (associative && k == 4500) {
        core::ClearEntity(r);
        r.Type = core::TypeCircle;
        r.Text = "Circle 20";
        r.CompSide = -1;
        r.Tool = Tool("U", "Four Hits", 0, 0, 7, core::StationTypeAssociative);
      }
      core::WriteEntity(r, bytes.data() + static_cast<std::size_t>(k + 1) * core::kEntityRecordSize);
    }
    testsupport::WriteTextFile(session.Dir() + "jobs/M1/Jobs1/Big.drw", std::string(bytes.begin(), bytes.end()));
    MainSession.RecordCount = 1;
    ASSERT_TRUE(LoadDrawing("Jobs1", "Big"));
    ASSERT_EQ(MainSession.RecordCount, kRecords + 1);
    const auto rebuilt = [&] {
      platform::RecordFile fromDisk;
      EXPECT_TRUE(fromDisk.OpenOrCreate(WorkFiles.Main.Path(), core::kEntityRecordSize));
      ToolsInUseList afresh(121);
      BuildToolsInUseFrom(fromDisk, kMainDrawing, MainSession.RecordCount, afresh, 0, true);
      return ListText(afresh);
    };
    const std::string loaded = ListText(ToolsInUse);
    EXPECT_EQ(loaded, rebuilt());
    EXPECT_NE(loaded.find("|5.000000,0.000000|5|"), std::string::npos);  // the tool met late
    // The header written: the count stands.
    core::EntityRecord first = session.Record(1);
    first.Params[4] = 12;
    session.Put(1, first);
    BuildToolsInUse();
    EXPECT_EQ(ListText(ToolsInUse), loaded);
    // A record's tool changed: it is counted again.
    core::EntityRecord changed = session.Record(3000);
    changed.Tool = Tool("A", "Round 5", 5, 0, 5);
    changed.Pierce = core::ToolingBlock{};
    session.Put(3000, changed);
    BuildToolsInUse();
    EXPECT_EQ(ListText(ToolsInUse), rebuilt());
    EXPECT_NE(ListText(ToolsInUse), loaded);
  }
  DrawingFileHooks = DrawingFileHookSet{};
}

// A build counts a block equal to one it has just counted at once; the
// list it makes equals the one the records make counted one by one, in
// every order of tools, pierce punches, letter cases, associative
// toolings of different shapes and a list too short for them all.
TEST_F(ToolsInUseTable, ABuildCountsRepeatedBlocksAsTheRecordsCountedOneByOne) {
  WriteLibrary("B", {LibraryTool("B", "Square 10", 10, 0, {{1, 0}, {2, 0}})});
  WriteLibrary("A", {LibraryTool("A", "Round 5", 5, 0, {{4, 0}})});
  Material.DefaultProfileTool = Tool("P", "Plasma", 2, 0, 40, 1);
  const core::ToolingBlock round = Tool("A", "Round 5", 5, 0, 4);
  core::ToolingBlock upper = Square10();
  upper.Description = "SQUARE 10";
  const auto pierced = [&](core::EntityRecord r) {
    r = Tooled(r, Square10(2));
    r.Pierce = round;
    return r;
  };
  const auto tooling = [](const char* text, std::int16_t side) {
    core::EntityRecord circle;
    core::ClearEntity(circle);
    circle.Type = core::TypeCircle;
    circle.Text = text;
    circle.CompSide = side;
    circle.Tool = Tool("U", "Four Hits", 0, 0, 7, core::StationTypeAssociative);
    return circle;
  };
  struct Order {
    const char* name;
    std::vector<core::EntityRecord> records;
    std::size_t listSize;
  };
  const Order orders[] = {
      {"one tool in a run", {Tooled(Punch(1, 1), Square10()), Tooled(Punch(2, 1), Square10()), Tooled(Punch(3, 1), Square10())}, 121},
      {"tools and pierce punches in turn",
       {pierced(Punch(1, 1)), Tooled(Punch(2, 1), round), pierced(Punch(3, 1)), Tooled(Punch(4, 1), Square10()),
        pierced(Punch(5, 1)), Tooled(Punch(6, 1), upper), Tooled(Punch(7, 1), Square10())},
       121},
      {"the letter case of a name, then the tool again",
       {Tooled(Punch(1, 1), upper), Tooled(Punch(2, 1), Square10()), Tooled(Punch(3, 1), upper)}, 121},
      {"associative toolings of other shapes and sides",
       {tooling("Circle 20", -1), tooling("Circle 20", -1), tooling("Circle 30", -1), tooling("Circle 20", 1),
        tooling("Circle 20", -1), tooling("Circle 30", -1)},
       121},
      {"profile tooling among punches",
       {Tooled(canvastest::Line(0, 0, 1, 0), Material.DefaultProfileTool), Tooled(Punch(1, 1), round),
        Tooled(canvastest::Line(1, 0, 2, 0), Material.DefaultProfileTool), Tooled(Punch(2, 1), round)},
       121},
      {"a list with room for one tool",
       {Tooled(Punch(1, 1), Square10(1)), Tooled(Punch(2, 1), Square10(2)), Tooled(Punch(3, 1), Square10(2)),
        Tooled(Punch(4, 1), Square10(1)), Tooled(Punch(5, 1), Square10(2))},
       2},
  };
  for (const Order& order : orders) {
    SCOPED_TRACE(order.name);
    canvastest::CanvasSession s;
    Material.ToolLibraryPrefix = session.Dir() + "Tools\\Full Library.";
    for (int n = 1; n <= 6; ++n) Stations.StationTable[n].Capacity = 3;
    for (const core::EntityRecord& r : order.records) s.Add(r);
    ToolsInUseList built(order.listSize);
    BuildToolsInUse(kMainDrawing, MainSession.RecordCount, built, 0, /*expand=*/false);
    const std::string fromBuild = ListText(built);
    ToolsInUseList oneByOne(order.listSize);
    ClearToolsInUse(kMainDrawing, oneByOne);
    for (const core::EntityRecord& r : order.records) {
      AddToolInUse(kMainDrawing, oneByOne, r, r.Tool);
      if (r.Pierce.Tooled != 0) AddToolInUse(kMainDrawing, oneByOne, r, r.Pierce);
    }
    EXPECT_EQ(fromBuild, ListText(oneByOne));
  }
}

}  // namespace
}  // namespace toolingtest
