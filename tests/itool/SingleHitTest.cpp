// The single-hit search over the machine's full tool library, and the
// set-up's tooling number 1 made from what it finds.
#include <string>
#include <vector>

#include "IToolFixture.h"
#include "core/Settings.h"
#include "core/ToolLibrary.h"
#include "itool/ToolingWindow.h"
#include "itool/ToolingWindowParts.h"
#include "shapes/LibraryFiles.h"
#include "shapes/ShapeLibrary.h"
#include "workfiles/EditSession.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace itooltest {
namespace {

using core::EntityRecord;

// Builds small tool libraries on disk and checks which tool, station and angles the search writes
// into a shape. MakeTool makes one record, Library packs a letter's records into its file, and
// FindSingleHitTool then fills the entity in place. The second test reaches the same search
// through ShowITooling and checks the tooling list and the work file it leaves behind.
ToolRecord MakeTool(const char* letter, const char* name, float s1, float s2, float s4,
                    std::vector<float> angles, std::vector<core::StationSlot> slots) {
  ToolRecord t;
  t.Letter = letter;
  t.ToolName = name;
  t.Sizes[1] = s1;
  t.Sizes[2] = s2;
  t.Sizes[4] = s4;
  // An angle of 0 is a real one here, so unused places are set to -1 first. The record's arrays
  // count from 1 and the vectors from 0, hence the shift by one below.
  for (int i = 1; i <= 6; ++i) t.Angles[i] = -1;
  for (std::size_t i = 0; i < angles.size(); ++i) t.Angles[static_cast<int>(i) + 1] = angles[i];
  for (std::size_t i = 0; i < slots.size(); ++i) t.Slots[static_cast<int>(i) + 1] = slots[i];
  return t;
}

class SingleHit : public IToolFixture {
 protected:
  void SetUp() override {
    IToolFixture::SetUp();
    // The prefix ends in a dot and the letter is appended to it, so letter A gives the file "Full
    // Library.A" in the session's directory.
    Material.FullToolLibraryPrefix = session.Dir() + "Full Library.";
  }
  // Records lie back to back without header or separator, in the order given.
  void Library(const char* letter, const std::vector<ToolRecord>& tools) {
    std::string bytes;
    for (const ToolRecord& t : tools) {
      const std::vector<std::uint8_t> b = ToolRecordToBytes(t);
      bytes.append(b.begin(), b.end());
    }
    Write(Material.FullToolLibraryPrefix + letter, bytes);
  }
};

TEST_F(SingleHit, SizesAndAnglesAsTheSearchMatchesThem) {
  // The circle rows give a radius: 5 asks for diameter 10. Ten at 9.995 is 0.005 off and fits,
  // while Ten-01 at 10.01 is 0.01 off and is passed over although it comes first.
  Library("A", {MakeTool("A", "Tiny", 0.1f, 0, 0, {0}, {{5, 1}}), MakeTool("A", "Huge", 1000, 0, 0, {0}, {{6, 1}}),
                MakeTool("A", "Ten-01", 10.01f, 0, 0, {0}, {{7, 1}}), MakeTool("A", "Ten", 9.995f, 0, 0, {0}, {{8, 1}})});
  // Angles and slots are not paired by position: the 90 degree row matches the second angle but
  // expects station 12 from the first slot.
  Library("B", {MakeTool("B", "Sq20", 20, 20, 0, {0, 90}, {{12, 1}, {14, 1}})});
  // For 20 x 10 at 30 degrees, neither the fixed 45 nor the 0 of Rect2010 fits. Index is taken for
  // its third slot, station 9, so the empty second slot must not end the scan; the 30 degrees go
  // to the index angle and the tool angle stays 0.
  Library("D", {MakeTool("D", "NoAngle", 20, 10, 0, {45}, {{3, 1}}),
                MakeTool("D", "Index", 20, 10, 0, {45}, {{3, 1}, {0, 0}, {9, 25}}),
                MakeTool("D", "Rect2010", 20.01f, 10, 0, {0}, {{4, 1}})});
  Library("E", {MakeTool("E", "RR", 20, 10, 2.02f, {0}, {{2, 1}})});
  Library("F", {MakeTool("F", "Ob", 20, 10, 0, {0}, {{2, 1}})});
  struct Row {
    const char* name;
    EntityRecord shape;
    std::int16_t tooled;
    const char* letter;
    const char* tool;
    std::int16_t station;
    float toolAngle, indexAngle;
  } rows[] = {
      {"circle 10 takes 9.995, not 10.01", Shape(core::TypeCircle, 5, 0, 0, 0, -1), -1, "A", "Ten", 8, 0, 0},
      {"circle 0.1 never", Shape(core::TypeCircle, 0.05f, 0, 0, 0, -1), 0, "", "", 0, 0, 0},
      {"circle 1000 never", Shape(core::TypeCircle, 500, 0, 0, 0, 0), 0, "", "", 0, 0, 0},
      {"square 20 x 20.005 at 90 among B", Shape(core::TypeRectangle, 20, 20.005f, 0, 90, -1), -1, "B", "Sq20", 12, 90, 0},
      {"20 x 10 at 30: the auto-index slot", Shape(core::TypeRectangle, 20, 10, 0, 30, -1), -1, "D", "Index", 9, 0, 30},
      {"20 x 20.01 among D: none at 0", Shape(core::TypeRectangle, 20, 20.01f, 0, 0, -1), 0, "", "", 0, 0, 0},
      {"rad-rect radius 0.02 off", Shape(core::TypeRadRect, 20, 10, 2, 0, -1), 0, "", "", 0, 0, 0},
      {"obround outside", Shape(core::TypeObround, 20, 10, 0, 0, 1), 0, "", "", 0, 0, 0},
      {"obround inside", Shape(core::TypeObround, 20, 10, 0, 0, 0), -1, "F", "Ob", 2, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EntityRecord e = r.shape;
    // Start from stale tooling, lead-in and pierce values, so the checks prove that the search
    // clears them on a hit and on a miss alike.
    e.Tool.Tooled = -1;
    e.Tool.Letter = "Z";
    e.LeadIn.Kind = 1;
    e.Pierce.Tooled = -1;
    FindSingleHitTool(e);
    EXPECT_EQ(e.Tool.Tooled, r.tooled);
    EXPECT_EQ(e.LeadIn.Kind, 0);
    EXPECT_EQ(e.Pierce.Tooled, 0);
    if (r.tooled == 0) {
      EXPECT_TRUE(e.Tool.Letter.Trimmed().empty());
      continue;
    }
    EXPECT_EQ(e.Tool.Letter.Trimmed(), r.letter);
    EXPECT_EQ(e.Tool.Description.Trimmed(), r.tool);
    EXPECT_EQ(e.Tool.StationNumber, r.station);
    EXPECT_FLOAT_EQ(e.Tool.ToolAngle, r.toolAngle);
    EXPECT_FLOAT_EQ(e.Tool.IndexAngle, r.indexAngle);
    EXPECT_EQ(e.Tool.SettingsNumber, 1);
  }
  // Only on a punching machine.
  Machine.PunchMachine = 0;
  // The library still holds the tool that fitted this circle above, so only the machine setting
  // can make the result 0.
  EntityRecord circle = Shape(core::TypeCircle, 5, 0, 0, 0, -1);
  FindSingleHitTool(circle);
  EXPECT_EQ(circle.Tool.Tooled, 0);
}

TEST_F(SingleHit, TheSetUpStoresItAsToolingOneOnceAndChoosesIt) {
  Library("A", {MakeTool("A", "Ten", 10, 0, 0, {0}, {{8, 1}})});
  // The second pass finds the tooling of the first already stored; adding it again would make the
  // list two entries long.
  for (int opening = 1; opening <= 2; ++opening) {
    SCOPED_TRACE(opening);
    Command.CurrentEntity = Shape(core::TypeCircle, 5, 0, 0, 0, -1);
    ShowITooling();
    ASSERT_EQ(ToolingSession.WindowOpen, -1);
    const std::string folder = ITool.LibraryFolder;
    EXPECT_TRUE(Exists(folder + "1.drw"));
    EXPECT_TRUE(Exists(folder + "1.bmp"));
    std::vector<ToolingEntry> entries;
    ASSERT_TRUE(ReadToolingListInOrder(ITool.LkpPath, entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Description, "Circle 10mm - Single Hit");
    EXPECT_EQ(entries[0].Index, 1);
    EXPECT_EQ(entries[0].Date, "20000101.000000");
    // The single hit is the newest fitting tooling of an untooled shape: chosen and loaded.
    EXPECT_EQ(ITool.SelectedEntry.Index, 1);
    // Record 2 of the work file holds the shape, now carrying the tool from library A.
    const EntityRecord work = workfiles::ReadRecord(WorkFileOf(ToolingSession), 2);
    EXPECT_EQ(work.Tool.Tooled, -1);
    EXPECT_EQ(work.Tool.Letter.Trimmed(), "A");
    EXPECT_TRUE(PressIToolCancel());
  }
}

}  // namespace
}  // namespace itooltest
