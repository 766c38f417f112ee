/*
 * Builds small tool libraries, in-use tables and turret files, then checks which punches the round
 * cut-out rules offer, choose and preselect for circles and D-shapes. Rec and Angled make the
 * library records, Circle and DShape make the entities, and CircleCutOut and DShapeCutOut turn
 * those into the input of the rules. The rules also read shared settings such as Machine,
 * Material, Tolerances, Stations and ToolsInUse, so a test sets these before the call it checks.
 * Choices are compared by record number, which counts from 1 in the order the records are written.
 */
#include "tooling/RoundCutOutRules.h"

#include "ToolingFixture.h"
#include "tooling/TurretWriter.h"

namespace toolingtest {
namespace {

// A library tool: {station, station type, angle} per slot, the other
// slots empty with angle -1.
struct Slot {
  std::int16_t Station;
  std::int16_t Type;
  float Angle;
};
// Record arrays count from 1, so slots[0] fills Slots[1] and Angles[1]. s4 goes to Sizes[4], the
// value shown after the r in a size text such as "20r2.5".
ToolRecord Rec(const std::string& letter, float s1, float s2, std::vector<Slot> slots, float s4 = 0) {
  ToolRecord t;
  t.Letter = letter;
  t.ToolName = letter + " tool";
  t.Sizes[1] = s1;
  t.Sizes[2] = s2;
  t.Sizes[4] = s4;
  // This must run before the slot loop, which overwrites only the angles of the slots given. Empty
  // slots need -1 because 0 is a real angle in these tables.
  for (int k = 1; k <= 6; ++k) t.Angles[k] = -1;
  for (std::size_t k = 0; k < slots.size(); ++k) {
    t.Slots[static_cast<int>(k) + 1] = {slots[k].Station, slots[k].Type};
    t.Angles[static_cast<int>(k) + 1] = slots[k].Angle;
  }
  return t;
}
// A tool with a free fixed station and these angles.
ToolRecord Angled(const std::string& letter, float s1, float s2, std::vector<float> angles, std::int16_t type = 10) {
  // Only slot 1 gets a station. Further angles go into Angles[2] and up without one, so a table
  // row can test whether an angle is found anywhere in the record, not just at the slot that has
  // the station.
  ToolRecord t = Rec(letter, s1, s2, {{1, type, angles.empty() ? -1.0f : angles[0]}});
  for (std::size_t k = 1; k < angles.size(); ++k) t.Angles[static_cast<int>(k) + 1] = angles[k];
  return t;
}

core::EntityRecord Circle(float diameter, std::int16_t side) {
  core::EntityRecord e;
  core::ClearEntity(e);
  e.Type = core::TypeCircle;
  // The entity stores the radius, so a circle of diameter 10 holds 5 here.
  e.Params[1] = diameter / 2;
  e.CompSide = side;
  return e;
}
core::EntityRecord DShape(float diameter, float height, float angle, std::int16_t side,
                          std::int16_t type = core::TypeSingleD) {
  core::EntityRecord e;
  core::ClearEntity(e);
  e.Type = type;
  // Radius and diameter are both stored, in Params[1] and Params[5], and have to agree. A diameter
  // of 40 gives 20 and 40.
  e.Params[1] = diameter / 2;
  e.Params[2] = height;
  e.Params[5] = diameter;
  e.Params[10] = angle;
  e.CompSide = side;
  return e;
}

class RoundRules : public ToolingFixture {
 protected:
  // Flags use -1 for on. The tolerance of 0.1 underlies the near-size rows below: 10.05 matches 10
  // and 15.08 matches 15, but 9.8 and 15.2 do not.
  RoundRules() {
    Machine.PunchMachine = -1;
    Tolerances.MatchTolerance = 0.1;
    ClearToolsInUse(kMainDrawing, ToolsInUse);
  }
  OfferContext Ctx() { return CurrentOfferContext(); }
  // The entity has to be in the session before the table is built, since the build is given the
  // record count as it stands after the add.
  void Use(const core::ToolingBlock& tool) {
    session.Add(Tooled(canvastest::Punch(1, 1), tool));
    BuildToolsInUse(kMainDrawing, MainSession.RecordCount, ToolsInUse, 0, true);
  }
  // The active turret 1 holding `tool` at `station` and `angle`.
  void Turret(const ToolRecord& tool, std::int16_t station, const std::string& angle) {
    // Place p stands for station p, so a station outside 1 to 6 would write a turret that holds
    // only empty places.
    SetTurretPlaces({1, 2, 3, 4, 5, 6});
    std::vector<std::string> lines;
    for (int p = 1; p <= 6; ++p)
      lines.push_back(std::to_string(p) + "," +
                      (p == station ? ToolKey(tool.Letter.Str(), tool.ToolName.Str(), tool.Sizes, angle, station)
                                    : std::string(kEmptyToolKey)));
    // A failed ASSERT leaves only this helper, not the calling test. The turret is then not made
    // active, and the test runs on with the failure recorded.
    ASSERT_TRUE(platform::WriteLines(TurretFilePath(Material.TurretPrefix, 1), lines));
    Drawing.ActiveTurret.Number = 1;
  }
  static std::vector<std::string> Texts(const std::vector<ListEntry>& entries) {
    std::vector<std::string> out;
    for (const ListEntry& e : entries) out.push_back(e.Text);
    return out;
  }
  // The record number chosen, 0 none.
  static std::int32_t ChosenRecord(const ToolChoice& c) {
    // SizeIndex may be -1, which the cast below would turn into a huge index, so it is tested
    // first.
    if (!c.Chosen || c.SizeIndex < 0) return 0;
    return c.Sizes[static_cast<std::size_t>(c.SizeIndex)].Data;
  }
};

// Stations 1 to 4 and 6 are fixed (type 10), station 5 auto-index (20).
TEST_F(RoundRules, CircleOffersSquareToolsOnlyWhereTheyCanTurn) {
  struct Case {
    const char* why;
    ToolRecord tool;
    bool inUse;  // used at the tool's first slot
    // Applies to all six stations at once, not just to those of the tool.
    bool free;
    bool offered;
  };
  const Case cases[] = {
      {"round tool on a free fixed station", Rec("A", 8, 0, {{1, 10, 0}}), false, true, true},
      {"round tool, every station full", Rec("A", 8, 0, {{1, 10, 0}}), false, false, false},
      {"round tool in use, stations full", Rec("A", 8, 0, {{1, 10, 0}}), true, false, true},
      {"square on a free fixed station", Rec("B", 8, 0, {{1, 10, 0}}), false, true, false},
      {"square on a free auto-index station", Rec("B", 8, 0, {{1, 10, 0}, {5, 20, 0}}), false, true, true},
      {"square in use at a fixed station", Rec("B", 8, 0, {{1, 10, 0}, {5, 20, 0}}), true, true, false},
      {"rad-square in use at an auto-index station", Rec("C", 8, 0, {{5, 20, 0}}), true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Each row starts with no tool in use, so the use set up by one row cannot decide the next.
    ClearToolsInUse(kMainDrawing, ToolsInUse);
    const std::string letter = c.tool.Letter.Str();
    WriteLibrary(letter, {c.tool});
    if (c.inUse) {
      // The use is always at slot 1. That makes the row of the square at a fixed station tell: its
      // slot at auto-index station 5 is free, yet the tool is refused because its use at station 1
      // decides.
      Use(Tool(letter, letter + " tool", c.tool.Sizes[1], 0, c.tool.Slots[1].StationNumber,
               c.tool.Slots[1].StationType));
    }
    // Rows with free set to false still expect a tool in use to be offered, as it needs no new
    // place.
    for (int n = 1; n <= 6; ++n) Stations.StationTable[static_cast<std::size_t>(n)].Free = c.free ? 2 : 0;
    EXPECT_EQ(CircleToolOffered(Ctx(), c.tool, 1, letter), c.offered);
  }
}

TEST_F(RoundRules, CircleSizeTextsAndBounds) {
  // The sizes 0.1 and 1000 lie on the bounds and are left out, while 999.9 is listed. A C tool
  // shows its radius even when it is 0, hence "999.9r0".
  WriteLibrary("C", {Rec("C", 20, 0, {{5, 20, 0}}, 2.5f), Rec("C", 0.1f, 0, {{5, 20, 0}}),
                     Rec("C", 1000, 0, {{5, 20, 0}}), Rec("C", 999.9f, 0, {{5, 20, 0}})});
  EXPECT_EQ(Texts(CircleSizeEntries(Ctx(), "C")), (std::vector<std::string>{"20r2.5", "999.9r0"}));
  WriteLibrary("A", {Rec("A", 12.7f, 0, {{1, 10, 0}})});
  // Sizes stay in millimetres and only the text changes: 12.7 / 25.4 = 0.5. A round tool shows no
  // radius part.
  Machine.InchUnits = -1;
  EXPECT_EQ(Texts(CircleSizeEntries(Ctx(), "A")), (std::vector<std::string>{"0.5"}));
}

TEST_F(RoundRules, CircleAutomaticChoiceTriesExactThenToleranceThenRatio) {
  struct Case {
    const char* why;
    std::vector<float> sizes;  // A records in order
    float diameter;
    std::int16_t side;
    bool inch;
    bool profiler;
    // Holds the size of the chosen tool, not its record number. 0 can mean none because no row has
    // a tool of size 0.
    float chosen;  // 0: none
  };
  // For diameter 10 the ratio step needs a size above 10 / 3 + 0.3 = 3.63 and not above 10. In {2,
  // 3, 5, 20} that passes over 2 and 3 and takes 5; in {20, 4, 5} it passes over 20 and takes 4.
  // The 10.001 rows set the profile head because the tolerance step would otherwise accept that
  // size in either unit. In inches the two sizes differ by only 0.00004, so they count as the
  // same.
  const Case cases[] = {
      {"exact size", {5, 10, 12}, 10, -1, false, false, 10},
      {"within the tolerance", {5, 10, 12}, 10.05f, -1, false, false, 10},
      {"by ratio, the first above a third plus 0.3", {2, 3, 5, 20}, 10, -1, false, false, 5},
      // An inside hole never gets a punch larger than itself.
      {"by ratio, never larger than the circle", {2, 3, 20}, 10, 0, false, false, 0},
      {"by ratio, never larger, inside", {2, 3, 20}, 10, -1, false, false, 0},
      {"by ratio, record order not size, the larger passed over", {20, 4, 5}, 10, -1, false, false, 4},
      {"shown in mm, 10.001 is not 10", {10.001f, 2}, 10, -1, false, true, 0},
      {"shown in inches, 10.001 is 10", {10.001f, 2}, 10, -1, true, true, 10.001f},
      {"a profile head takes only the exact size", {5, 10.05f}, 10, -1, false, true, 0},
      {"a profile head never punches outside", {10}, 10, 1, false, true, 0},
      {"outside: the library's default round tool", {5, 10, 12}, 10, 1, false, false, 12},
  };
  // Makes record 3 the default round tool, which is 12 in the outside row. It plays no part
  // inside: with {2, 3, 20} record 3 exists, yet nothing is chosen.
  Material.LibraryDefaults[4].ToolNumber = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<ToolRecord> tools;
    for (float s : c.sizes) tools.push_back(Rec("A", s, 0, {{1, 10, 0}, {2, 10, 0}}));
    WriteLibrary("A", tools);
    Machine.InchUnits = c.inch ? -1 : 0;
    Machine.ProfilerPresent = c.profiler ? -1 : 0;
    const ToolChoice choice = ChooseCircleTool(Ctx(), CircleCutOut(Circle(c.diameter, c.side)));
    const std::int32_t n = ChosenRecord(choice);
    // Record numbers start at 1 and the sizes vector at 0, hence n - 1. None is mapped to 0 first,
    // so the index is never -1.
    EXPECT_EQ(n == 0 ? 0.0f : c.sizes[static_cast<std::size_t>(n - 1)], c.chosen);
    if (n != 0) {
      EXPECT_EQ(choice.Stations, (std::vector<core::StationSlot>{{1, 10}, {2, 10}}));
      EXPECT_EQ(choice.StationIndex, 0);
      EXPECT_EQ(choice.ToolSizes[1], c.chosen);
    }
  }
}

TEST_F(RoundRules, ToolInUseGetsTheStationOfItsUse) {
  WriteLibrary("A", {Rec("A", 10, 0, {{1, 10, 0}, {2, 10, 0}})});
  // The record has stations 1 and 2, but the use at station 2 narrows the list of the choice to
  // that one.
  Use(Tool("A", "A tool", 10, 0, 2));
  const ToolChoice c = ChooseCircleTool(Ctx(), CircleCutOut(Circle(10, -1)));
  ASSERT_TRUE(c.Chosen);
  EXPECT_TRUE(c.FoundInUse);
  EXPECT_EQ(c.Stations, (std::vector<core::StationSlot>{{2, 10}}));
}

TEST_F(RoundRules, CirclePitchByToolAndHole) {
  struct Case {
    const char* why;
    const char* letter;
    double tool;
    float diameter;
    std::int16_t side;
    double increment;
    double pitch;  // given
    double expected;
    bool scrap;
  };
  // A quarter of the tool is the usual pitch: 9.8 gives 2.45 and 8 gives 2. An increment of 10 is
  // cut to 6 and then to two thirds of the tool, 8 * 2 / 3 = 5.3333. Tool 40 gives 10, cut to 6.
  // Tool 0.12 gives 0.08, its two thirds, and not the quarter 0.03. Inside, a punch of 9.95 for a
  // hole of 10 is within the tolerance, so it punches to scrap with pitch 0, while 9.8 nibbles.
  const Case cases[] = {
      {"a punch of the hole's size", "A", 10, 10, -1, 2.5, 0, 0, true},
      {"within the tolerance", "A", 9.95, 10, -1, 2.5, 0, 0, true},
      {"a larger punch", "A", 12, 10, 0, 2.5, 0, 0, true},
      {"nibbled", "A", 9.8, 10, -1, 0, 0, 2.45, false},
      {"quarter of the tool", "A", 8, 20, -1, 0, 0, 2, false},
      {"increment bounded by 6 then by the tool", "A", 8, 20, -1, 10, 0, 5.3333, false},
      {"quarter bounded by 6", "A", 40, 80, -1, 0, 0, 6, false},
      {"tiny tool", "A", 0.12, 20, -1, 0, 0, 0.08, false},
      {"outside never punches to scrap", "A", 10, 10, 1, 2.5, 0, 2.5, false},
      {"squares ignore the increment", "B", 8, 10, 1, 2.5, 0, 2, false},
      {"a set pitch is kept unbounded", "A", 5, 20, -1, 0, 10, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Material.DefaultNibbleIncrement = c.increment;
    // Starts false for each row, so a true afterwards can only come from the call.
    bool scrap = false;
    // The comparison is exact, so a result such as 5.3333 has to come back rounded to four
    // decimals.
    EXPECT_EQ(CircleNibblePitch(c.pitch, c.letter, c.tool, CircleCutOut(Circle(c.diameter, c.side)), scrap),
              c.expected);
    EXPECT_EQ(scrap, c.scrap);
  }
}

TEST_F(RoundRules, CirclePreselectionFindsTheFirstRecordHoldingTheStation) {
  // All three records have the right size, so the station decides. Record 1 lacks station 2,
  // record 2 has it in its second slot and wins over record 3, and that slot gives StationIndex 1.
  WriteLibrary("A", {Rec("A", 10, 0, {{1, 10, 0}}), Rec("A", 10, 0, {{3, 10, 0}, {2, 10, 0}}),
                     Rec("A", 10, 0, {{2, 10, 0}})});
  const ToolChoice c = CircleToolOfEntity(Ctx(), Tool("A", "A tool", 10, 0, 2));
  ASSERT_TRUE(c.Chosen);
  EXPECT_EQ(ChosenRecord(c), 2);
  EXPECT_EQ(c.Stations, (std::vector<core::StationSlot>{{3, 10}, {2, 10}}));
  EXPECT_EQ(c.StationIndex, 1);
  // Preselection uses no tolerance: 10.0001 is refused although the automatic choice would accept
  // it for a circle of 10.
  EXPECT_FALSE(CircleToolOfEntity(Ctx(), Tool("A", "A tool", 10.0001f, 0, 2)).Chosen);
  EXPECT_FALSE(CircleToolOfEntity(Ctx(), Tool("S", "Star", 10, 0, 2)).Chosen);
  // Used elsewhere at station 3: found, its one station not the entity's.
  Use(Tool("A", "A tool", 10, 0, 3));
  const ToolChoice used = CircleToolOfEntity(Ctx(), Tool("A", "A tool", 10, 0, 2));
  ASSERT_TRUE(used.Chosen);
  EXPECT_EQ(used.Stations, (std::vector<core::StationSlot>{{3, 10}}));
  EXPECT_EQ(used.StationIndex, -1);
}

// --------------------------------------------------------------- D-shapes

TEST_F(RoundRules, DShapeOffersPunchesThatFitTheAngle) {
  struct Case {
    const char* why;
    ToolRecord tool;
    float angle;
    std::int16_t type;  // entity type: single-D or double-D
    std::int16_t side;
    bool offered;
  };
  const std::int16_t S = core::TypeSingleD, D = core::TypeDoubleD;
  // A double-D looks the same after half a turn, so 45 also takes 225, and 350 takes 350 - 180 =
  // 170. A single-D needs its own angle. The angle of the shape is folded into one turn but that
  // of the slot is not, so a shape at 360 matches a slot at 0 and not one at 360. A station of
  // type 20 turns the punch, so its stored angle does not matter.
  const Case cases[] = {
      {"single-D at its angle", Angled("G", 20, 15, {0, 90, 30}), 30, S, -1, true},
      {"single-D not at its angle", Angled("G", 20, 15, {0, 90, 180, 270}), 30, S, -1, false},
      {"single-D half a turn off", Angled("G", 20, 15, {210}), 30, S, -1, false},
      {"single-D on an auto-index station", Angled("G", 20, 15, {0}, 20), 30, S, -1, true},
      {"single-D at 360 is at 0", Angled("G", 20, 15, {0}), 360, S, -1, true},
      {"single-D at 360 is not at 360", Angled("G", 20, 15, {360}), 360, S, -1, false},
      {"single-D outside", Angled("G", 20, 15, {30}), 30, S, 1, false},
      {"double-D half a turn off", Angled("H", 20, 15, {225}), 45, D, -1, true},
      {"double-D at 0 takes 180", Angled("H", 20, 15, {180}), 0, D, 0, true},
      {"double-D at 350 takes 170", Angled("H", 20, 15, {170}), 350, D, -1, true},
      {"double-D at 350 not 10", Angled("H", 20, 15, {10}), 350, D, -1, false},
      {"double-D a quarter off", Angled("H", 20, 15, {135, 315}), 45, D, -1, false},
      {"round tool of the radius", Angled("A", 20, 0, {0}), 0, S, -1, true},
      {"round tool over the radius", Angled("A", 21, 0, {0}), 0, S, -1, false},
      {"round tool over the radius, outside", Angled("A", 21, 0, {0}), 0, S, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The letter passed is that of the punch shaped like the cut-out, not that of the tool under
    // test, so the round tool rows pass "G" too.
    const RoundCutOut shape = DShapeCutOut(DShape(40, 30, c.angle, c.side, c.type), c.type == S ? "G" : "H");
    const std::string letter = c.tool.Letter.Str();
    EXPECT_EQ(DShapeToolOffered(Ctx(), c.tool, 1, letter, shape), c.offered);
  }
  // The height bounds round tools too: 24 / 1.5 = 16.
  const RoundCutOut low = DShapeCutOut(DShape(40, 24, 0, -1), "G");
  EXPECT_TRUE(DShapeToolOffered(Ctx(), Angled("A", 16, 0, {0}), 1, "A", low));
  EXPECT_FALSE(DShapeToolOffered(Ctx(), Angled("A", 16.01f, 0, {0}), 1, "A", low));
}

TEST_F(RoundRules, DShapeStationsKeepOnlyThoseThePunchCanStandIn) {
  // Slot 1 fixed and free, slot 2 full, slot 3 auto-index.
  Stations.StationTable[2].Free = 0;
  const ToolRecord punch = Rec("G", 20, 15, {{1, 10, 0}, {2, 10, 90}, {5, 20, 0}});
  WriteLibrary("G", {punch});
  const RoundCutOut at30 = DShapeCutOut(DShape(20, 15, 30, -1), "G");
  const RoundCutOut at90 = DShapeCutOut(DShape(20, 15, 90, -1), "G");
  core::ToolingBlock none;
  core::ClearToolingBlock(none);
  // No angle of the punch is 30, so the fixed stations drop out and only the auto-index station 5
  // is left.
  EXPECT_EQ(DShapeStations(Ctx(), punch, "G", false, none, AnyAngleFits(punch, at30)),
            (std::vector<core::StationSlot>{{5, 20}}));
  // The angle test covers the whole record, not each slot. The 90 that fits belongs to slot 2,
  // whose station is full, yet it lets the free fixed station 1 into the list although slot 1
  // stands at 0.
  EXPECT_EQ(DShapeStations(Ctx(), punch, "G", false, none, AnyAngleFits(punch, at90)),
            (std::vector<core::StationSlot>{{1, 10}, {5, 20}}));
  // In use at 90 on the full station 2: offered at 90 only, at that
  // station alone.
  Use(Tool("G", "G tool", 20, 15, 2, 10, 90));
  core::ToolingBlock found;
  ASSERT_TRUE(Ctx().InUseTool(1, "G", found));
  EXPECT_TRUE(DShapeToolOffered(Ctx(), punch, 1, "G", at90));
  EXPECT_FALSE(DShapeToolOffered(Ctx(), punch, 1, "G", at30));
  // For a tool in use the list is just the station of its use. Neither the full station 2 nor the
  // false angle argument removes it.
  EXPECT_EQ(DShapeStations(Ctx(), punch, "G", true, found, false), (std::vector<core::StationSlot>{{2, 10}}));
}

TEST_F(RoundRules, DShapeAutomaticChoiceByCompensationAndTolerance) {
  struct Case {
    const char* why;
    std::vector<ToolRecord> punches;
    std::int16_t side;
    bool profiler;
    std::int32_t chosen;  // record number, 0 none
  };
  const ToolRecord exact0 = Angled("G", 20, 15, {0, 90});
  const ToolRecord exact30 = Angled("G", 20, 15, {30});
  const ToolRecord near8 = Angled("G", 20, 15.08f, {30});
  const ToolRecord near2 = Angled("G", 20, 15.02f, {30});
  const ToolRecord far = Angled("G", 20, 15.2f, {30});
  // exact0 has the right sizes but stands at 0 and 90, so it is not offered for a shape at 30 and
  // record 2 is taken. 15.08 and 15.02 are both within 0.1 of 15, and the earlier record wins even
  // though the later one is closer. 15.2 is outside the tolerance.
  const Case cases[] = {
      {"the exact punch at the angle", {exact0, exact30}, -1, false, 2},
      {"the first of two exact punches", {exact30, exact30}, 0, false, 1},
      {"exact wins over an earlier near one", {near8, exact30}, -1, false, 2},
      {"the first near one, not the nearest", {far, near8, near2}, -1, false, 2},
      {"a profile head takes the exact size only", {near8, near2}, -1, true, 0},
      {"nothing within the tolerance", {far}, -1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    WriteLibrary("G", c.punches);
    Machine.ProfilerPresent = c.profiler ? -1 : 0;
    const ToolChoice choice = ChooseDShapeTool(Ctx(), DShapeCutOut(DShape(20, 15, 30, c.side), "G"));
    EXPECT_EQ(ChosenRecord(choice), c.chosen);
    if (c.chosen != 0) {
      EXPECT_EQ(choice.Letter, "G");
      EXPECT_EQ(choice.StationIndex, 0);
    }
  }
  // Outside: the default round tool whatever its size, if it is usable.
  Machine.ProfilerPresent = 0;
  // The default, record 2 with size 30, is larger than the 20 by 15 shape. Outside, the limits on
  // round tools do not apply, so it is still taken.
  WriteLibrary("A", {Rec("A", 5, 0, {{1, 10, 0}}), Rec("A", 30, 0, {{2, 10, 0}})});
  Material.LibraryDefaults[4].ToolNumber = 2;
  const RoundCutOut outside = DShapeCutOut(DShape(20, 15, 30, 1), "G");
  ToolChoice c = ChooseDShapeTool(Ctx(), outside);
  EXPECT_EQ(c.Letter, "A");
  EXPECT_EQ(ChosenRecord(c), 2);
  // Filling station 2 takes away the only place of the default tool. Record 1 does not replace it,
  // although it is offered.
  Stations.StationTable[2].Free = 0;
  c = ChooseDShapeTool(Ctx(), outside);
  EXPECT_FALSE(c.Chosen);
  EXPECT_EQ(Texts(c.Sizes), (std::vector<std::string>{"5"}));  // still listed, none chosen
  Machine.ProfilerPresent = -1;
  // With a profile head an outside shape gets no letter at all, not just no chosen size.
  EXPECT_TRUE(ChooseDShapeTool(Ctx(), outside).Letter.empty());
}

TEST_F(RoundRules, DoubleDAutomaticChoiceTakesEitherOrientation) {
  // Record 1 stands at 0 and 90, which fits neither 30 nor 30 + 180 = 210. Record 2 fits at 210
  // and is the only size listed.
  WriteLibrary("H", {Angled("H", 20, 15, {0, 90}), Angled("H", 20, 15, {210})});
  const ToolChoice c = ChooseDShapeTool(Ctx(), DShapeCutOut(DShape(20, 15, 30, -1, core::TypeDoubleD), "H"));
  EXPECT_EQ(ChosenRecord(c), 2);
  EXPECT_EQ(Texts(c.Sizes), (std::vector<std::string>{"20x15"}));
}

// With an active turret, the automatic choice and the preselection want
// the punch held at a fitting angle; the lists take any fitting angle.
TEST_F(RoundRules, TurretMustHoldThePunchAtAFittingAngle) {
  const ToolRecord punch = Rec("H", 20, 15, {{1, 10, 0}, {2, 10, 210}});
  WriteLibrary("H", {punch});
  const RoundCutOut shape = DShapeCutOut(DShape(20, 15, 30, -1, core::TypeDoubleD), "H");
  // The turret holds the punch at station 1 and angle 0, while the fitting 210 exists only in the
  // library record. That is enough for the plain offer, but not when the last argument asks for
  // the angle the turret holds.
  Turret(punch, 1, "0");
  EXPECT_TRUE(DShapeToolOffered(Ctx(), punch, 1, "H", shape));
  EXPECT_FALSE(DShapeToolOffered(Ctx(), punch, 1, "H", shape, true));
  EXPECT_FALSE(ChooseDShapeTool(Ctx(), shape).Chosen);
  // Writes the same turret file again, now with the punch at station 2 and 210. The choice
  // succeeds and lists only that station, although the record also has station 1.
  Turret(punch, 2, "210");
  const ToolChoice c = ChooseDShapeTool(Ctx(), shape);
  ASSERT_TRUE(c.Chosen);
  EXPECT_EQ(c.Stations, (std::vector<core::StationSlot>{{2, 10}}));
}

TEST_F(RoundRules, DShapePreselectionMatchesSizesAndStation) {
  WriteLibrary("G", {Angled("G", 20, 15, {30}), Rec("G", 20, 15, {{3, 10, 0}, {1, 10, 30}}),
                     Rec("G", 20, 15, {{1, 10, 30}})});
  const RoundCutOut shape = DShapeCutOut(DShape(20, 15, 30, -1), "G");
  // Records 1 and 3 hold station 1: the first wins. The entity's own angle
  // takes no part.
  ToolChoice c = DShapeToolOfEntity(Ctx(), shape, Tool("G", "G tool", 20, 15, 1, 10, 90));
  ASSERT_TRUE(c.Chosen);
  EXPECT_EQ(ChosenRecord(c), 1);
  EXPECT_EQ(c.StationIndex, 0);
  // Only record 2 has station 3. Its slot there stands at 0, not 30; the fit comes from its second
  // slot, and the list still keeps both stations in slot order.
  c = DShapeToolOfEntity(Ctx(), shape, Tool("G", "G tool", 20, 15, 3));
  ASSERT_TRUE(c.Chosen);
  EXPECT_EQ(ChosenRecord(c), 2);
  EXPECT_EQ(c.Stations, (std::vector<core::StationSlot>{{3, 10}, {1, 10}}));
  EXPECT_EQ(c.StationIndex, 0);
  EXPECT_FALSE(DShapeToolOfEntity(Ctx(), shape, Tool("G", "G tool", 20.0001f, 15, 1)).Chosen);
  EXPECT_FALSE(DShapeToolOfEntity(Ctx(), shape, Tool("H", "H tool", 20, 15, 1)).Chosen);
  // A round tool of 10 on a D of diameter 16 is not offered inside.
  WriteLibrary("A", {Rec("A", 10, 0, {{1, 10, 0}})});
  // The height alone would allow this tool, as 15 / 1.5 = 10. The radius of 8 is what refuses it,
  // and the next check shows that the limit is dropped outside.
  EXPECT_FALSE(DShapeToolOfEntity(Ctx(), DShapeCutOut(DShape(16, 15, 0, -1), "G"), Tool("A", "A", 10, 0, 1)).Chosen);
  EXPECT_TRUE(DShapeToolOfEntity(Ctx(), DShapeCutOut(DShape(16, 15, 0, 1), "G"), Tool("A", "A", 10, 0, 1)).Chosen);
}

TEST_F(RoundRules, ShapedPunchAngleOfTheOk) {
  struct Case {
    const char* why;
    std::vector<float> angles;
    std::int16_t stationType;
    float shapeAngle;
    const char* punch;
    float tool;
    float index;
  };
  // On a fixed station the tool angle is the first stored angle that fits, in slot order, and the
  // index angle is 0: {210, 30} gives 210 for a double-D at 30. When none fits, both are 0. On an
  // auto-index station, here types 20 and 25, the index angle carries the angle of the shape
  // folded into one turn, so 390 gives 30.
  const Case cases[] = {
      {"double-D half a turn off", {0, 90, 210}, 10, 30, "H", 210, 0},
      {"double-D both ways: the lower slot", {210, 30}, 10, 30, "H", 210, 0},
      {"double-D at 180 takes 0", {0}, 10, 180, "H", 0, 0},
      {"double-D on an auto-index station", {0}, 20, 180, "H", 0, 180},
      {"single-D at its angle", {0, 30}, 10, 30, "G", 30, 0},
      {"single-D not half a turn off", {210}, 10, 30, "G", 0, 0},
      {"single-D on an auto-index station", {0}, 25, 390, "G", 0, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const ToolRecord punch = Angled(c.punch, 20, 15, c.angles, c.stationType);
    const RoundCutOut shape = DShapeCutOut(DShape(20, 15, c.shapeAngle, -1), c.punch);
    // Both start at -1, a value no row expects, so an expected 0 proves that the call wrote it.
    float tool = -1, index = -1;
    // Slot 1 supplies the station type, but the angles of the whole record are searched: 210 in
    // the first row is the third angle.
    ShapedPunchAngles(punch, punch.Slots[1], shape, tool, index);
    EXPECT_EQ(tool, c.tool);
    EXPECT_EQ(index, c.index);
  }
}

TEST_F(RoundRules, DShapePitchOfRoundToolsOnly) {
  Material.DefaultNibbleIncrement = 0;
  // A quarter of 10 is 2.5, and a quarter of 30 is 7.5, cut to 6. A tool size of 0 gives pitch 0.
  EXPECT_EQ(DShapeNibblePitch(0, "A", 10), 2.5);
  EXPECT_EQ(DShapeNibblePitch(0, "A", 30), 6.0);
  EXPECT_EQ(DShapeNibblePitch(0, "A", 0.12), 0.08);
  EXPECT_EQ(DShapeNibblePitch(0, "A", 0), 0.0);
  EXPECT_EQ(DShapeNibblePitch(0, "G", 10), 0.0);
  // A pitch already set is kept even for a shaped punch, which otherwise gets 0.
  EXPECT_EQ(DShapeNibblePitch(3.5, "G", 10), 3.5);
  Material.DefaultNibbleIncrement = 1.2;
  // The increment of 1.2 is cut to two thirds of the tool, 1.5 * 2 / 3 = 1.
  EXPECT_EQ(DShapeNibblePitch(0, "A", 1.5), 1.0);
}

}  // namespace
}  // namespace toolingtest
