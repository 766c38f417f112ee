/*
 * Checks how tool keys are built, how turret files are searched, and how a job's tool list is
 * saved into a numbered turret and the list of turrets. The tests write real files with one
 * numbered line per place and a closing line of asterisks, call the tooling functions, then
 * compare results or the raw lines read back. Machine, Drawing and Material are shared globals:
 * the place count, active turret and selection have to be set before the call that uses them.
 */
#include "tooling/TurretFiles.h"

#include "DurableSteps.h"
#include "FailKthWrite.h"
#include "ToolingFixture.h"
#include "tooling/TurretWriter.h"

namespace toolingtest {
namespace {

// A key is eight items joined by commas, with the station number last. Blanks are cut at the ends
// of the name but kept inside it, so " Square 10 " gives "Square 10". The seventh item is an
// angle, the word idx, or nothing, depending on the tool.
TEST(ToolKey, ItemsWithoutBlanks) {
  EXPECT_EQ(ToolKey(Tool("B", " Square 10 ", 10, 0.5f, 3)), "B,Square 10,10,0.5,0,0,0,3");
  EXPECT_EQ(ToolKey(Tool("D", "Rect", 22.5f, 5, 5, 20, 90)), "D,Rect,22.5,5,0,0,idx,5");
  EXPECT_EQ(ToolKey(Tool("U", "Hits", 0, 0, 7, 100)), "U,Hits,0,0,0,0,,7");
  // The sign takes a place of its own: a blank stands there for 5 and the minus for -1, and a
  // blank follows both.
  EXPECT_EQ(ListPrintNumber(5), " 5 ");
  EXPECT_EQ(ListPrintNumber(-1), "-1 ");
}

class TurretFiles : public ToolingFixture {
 protected:
  TurretFiles() { Machine.PunchMachine = -1; }
  // Places count from 1, so keys[0] becomes the line that starts with " 1 ,". A failed ASSERT_TRUE
  // leaves only this helper; the calling test goes on.
  void WriteTurret(std::int16_t number, const std::vector<std::string>& keys) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < keys.size(); ++i) lines.push_back(ListPrintNumber(static_cast<int>(i) + 1) + "," + keys[i]);
    lines.push_back("******");
    ASSERT_TRUE(platform::WriteLines(TurretFilePath(Material.FullTurretPrefix, number), lines));
  }
  std::vector<std::string> Turret(std::int16_t number) {
    return platform::ReadLines(TurretFilePath(Material.FullTurretPrefix, number));
  }
};

TEST_F(TurretFiles, FindToolStationsMarksRepeatsAndMatchesByKind) {
  Machine.TurretStationCount = 6;
  WriteTurret(1, {"B,Square 10,10,0,0,0,0,1", "B,square 10,10,0,0,0,0,1", "B,Square 10,10,0,0,0,90,2",
                  "B,Square 10,10,0,0,0,45,1", "S,SPECIAL,99,0,0,0,0,3", "B,Square 10,10,0,0,0,0,4"});
  Drawing.ActiveTurret.Number = 1;
  ToolRecord square = LibraryTool("B", "Square 10", 10, 0, {{1, 0}, {2, 90}});
  std::vector<core::StationSlot> stations;
  std::vector<float> angles;
  ASSERT_EQ(FindToolStations(square, stations, angles), 3);
  EXPECT_EQ(stations[1].StationNumber, 1);
  EXPECT_EQ(stations[2].StationNumber, 0);  // the same station again
  EXPECT_FLOAT_EQ(angles[2], -999);         // and the same angle
  EXPECT_EQ(stations[3].StationNumber, 2);
  EXPECT_FLOAT_EQ(angles[3], 90);

  // A special is found although its size differs (99 in the turret, 1 in the library) and its name
  // is in other letter case.
  ToolRecord special = LibraryTool("S", "Special", 1, 0, {{3, 0}});
  ASSERT_EQ(FindToolStations(special, stations, angles), 1);
  EXPECT_EQ(stations[1].StationNumber, 3);

  // An auto-index slot takes angle 0 whatever the line says.
  ToolRecord indexed = LibraryTool("B", "Square 10", 10, 0, {{2, 33}}, 20);
  ASSERT_EQ(FindToolStations(indexed, stations, angles), 1);
  EXPECT_FLOAT_EQ(angles[1], 0);

  std::vector<core::StationSlot> untouched{{9, 9}};
  std::vector<float> keep{7};
  // With no match the station vector keeps its old content, so a caller has to go by the returned
  // count and not by the vector's size.
  EXPECT_EQ(FindToolStations(LibraryTool("A", "Round", 3, 0, {{1, 0}}), untouched, keep), 0);
  EXPECT_EQ(untouched.size(), 1u);
}

// A turret line holding 0 as a square's second size is the library's square
// holding its side there, and the other way round; a rectangle is not.
TEST_F(TurretFiles, ASquaresStationIsFoundHoweverItsSecondSizeIsHeld) {
  Machine.TurretStationCount = 6;
  WriteTurret(1, {"B,Square 10,10,0,0,0,0,1", "B,Square 10,10,10,0,0,0,2", "R,Rect 10,10,0,0,0,0,3"});
  Drawing.ActiveTurret.Number = 1;
  std::vector<core::StationSlot> stations;
  std::vector<float> angles;
  // Each pass meets both turret lines, second size 0 and 10, so the two passes cover all four
  // pairings of the two ways to hold a square.
  for (float second : {0.0f, 10.0f}) {
    SCOPED_TRACE(second);
    EXPECT_EQ(FindToolStations(LibraryTool("B", "Square 10", 10, second, {{1, 0}, {2, 0}}), stations, angles), 2);
  }
  EXPECT_EQ(FindToolStations(LibraryTool("R", "Rect 10", 10, 10, {{3, 0}}), stations, angles), 0);
}

// The saved turret of the tool library (its file and the library's list of
// turrets) and the job's stations are on the disk before the save says it
// is done: each rename that puts one in place follows a sync of its bytes
// and is followed by a sync of its folder.
TEST_F(TurretFiles, ASavedTurretAndTheJobsStationsAreOnTheDiskBeforeTheSaveEnds) {
  SetTurretPlaces({1, 1, 2, 2});
  WriteTurret(0, {",,0,0,0,0,,0", ",,0,0,0,0,,0", "D,Old,5,5,0,0,0,2", ",,0,0,0,0,,0"});
  JobToolList list;
  JobToolRow a;
  a.ToolKey = "B,Square 10,10,0,0,0,0,1";
  a.ToolStation = 1;
  a.Position = 2;
  list.Rows = {a};
  Drawing.TurretSelection = {1, "Beta"};
  // Cuts the turret prefix after its last slash and adds Job, so a prefix of /x/turret would give
  // /x/Job. The job's files then land in the fixture's own folder.
  Drawing.JobPath = platform::ResolvePath(Material.FullTurretPrefix).substr(0, platform::ResolvePath(Material.FullTurretPrefix).find_last_of('/') + 1) + "Job";
  // Both writers take the same list, so one table drives them. The placed names belong to the
  // selection above: turret 1 and the list of turrets for the first writer.
  const struct {
    const char* name;
    bool (*write)(const JobToolList&);
    std::vector<std::string> placed;
  } cases[] = {
      {"a turret saved in the tool library", WriteTurretFiles, {"lkp", ".1"}},
      {"the job's stations", WriteJobStationFiles, {"DrawMain.seq", "Job.seq"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ExpectDurableSteps(testsupport::StepsOf([&] { return c.write(list); }), c.placed);
  }
}

TEST_F(TurretFiles, SaveAndLoadRoundTrip) {
  SetTurretPlaces({1, 1, 2, 2});
  WriteTurret(0, {",,0,0,0,0,,0", ",,0,0,0,0,,0", "D,Old,5,5,0,0,0,2", ",,0,0,0,0,,0"});
  JobToolList list;
  JobToolRow a, b;
  a.ToolKey = "B,Square 10,10,0,0,0,0,1";
  a.ToolStation = 1;
  a.Position = 2;
  b.ToolKey = "D,Rect,20,5,0,0,0,2";
  b.ToolStation = 2;
  b.Position = 4;
  list.Rows = {a, b};
  ASSERT_TRUE(StationsValid(list, false));

  Drawing.TurretSelection = {1, "Beta"};
  ASSERT_TRUE(WriteTurretFiles(list));
  // Places 2 and 4 come from the job list. Place 3 is not in that list, so it keeps the D,Old tool
  // of turret 0 written above.
  EXPECT_EQ(Turret(1), (std::vector<std::string>{" 1 ,,,0,0,0,0,,0", " 2 ,B,Square 10,10,0,0,0,0,1",
                                                   " 3 ,D,Old,5,5,0,0,0,2", " 4 ,D,Rect,20,5,0,0,0,2", "******"}));
  // Moved from position 4 to 3: the old place empties, the new one takes it.
  list.Rows[1].Position = 3;
  ASSERT_TRUE(WriteTurretFiles(list));
  const std::vector<std::string> moved = Turret(1);
  EXPECT_EQ(moved[2], " 3 ,D,Rect,20,5,0,0,0,2");
  EXPECT_EQ(moved[3], " 4 ,,,0,0,0,0,,0");

  Drawing.TurretSelection = {2, "alpha"};
  ASSERT_TRUE(WriteTurretFiles(list));
  // The list is sorted without regard to letter case; plain byte order would put Beta first. The
  // entry just saved has a blank after its number, while the one carried over from the earlier
  // save has none.
  EXPECT_EQ(platform::ReadLines(Material.FullTurretPrefix + "lkp"),
            (std::vector<std::string>{"alpha, 2 ", "Beta, 1", "******"}));
  EXPECT_EQ(Material.FullTurretLayoutCount, 2);
  // Turrets 1 and 2 are taken by now, which makes 3 the first free number.
  EXPECT_EQ(FirstFreeNumber(Material.FullTurretPrefix), 3);

  const std::vector<TurretLine> lines = ReadTurretFile(TurretFilePath(Material.FullTurretPrefix, 2), 4);
  // Positions count from 1 and 0 means not found, whereas the vector counts from 0: lines[3] is
  // place 4, left empty by this list.
  EXPECT_EQ(TurretPositionOf(lines, a.ToolKey), 2);
  EXPECT_EQ(TurretPositionOf(lines, b.ToolKey), 3);
  EXPECT_EQ(TurretPositionOf(lines, "X,None,0,0,0,0,0,9"), 0);
  EXPECT_EQ(lines[3].Key(), kEmptyToolKey);
}

TEST_F(TurretFiles, PositionsMustBeGivenAndDistinct) {
  JobToolList list;
  JobToolRow a, b;
  a.Position = 1;
  b.Position = 0;
  // Row b has no position, and its station equals that of the default profile tool. Such a row
  // passes when the second argument is true and fails when it is false.
  b.ToolStation = Material.DefaultProfileTool.StationNumber = 40;
  list.Rows = {a, b};
  EXPECT_TRUE(StationsValid(list, true));
  EXPECT_FALSE(StationsValid(list, false));
  // Two rows at position 1 are refused even with the lenient argument, since one place holds one
  // tool.
  list.Rows[1].Position = 1;
  EXPECT_FALSE(StationsValid(list, true));
}

TEST_F(TurretFiles, IndexEndsAtALineWithoutComma) {
  platform::WriteLines(Material.FullTurretPrefix + "lkp", {"One, 1 ", "Zero, 0 ", "Broken", "Two, 2 ", "******"});
  const std::vector<TurretIndexEntry> entries = ReadTurretIndex(Material.FullTurretPrefix);
  // Only One comes back: an entry numbered 0 is not kept, and Two is well formed but stands after
  // the line without a comma.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Description, "One");
}

}  // namespace
}  // namespace toolingtest
