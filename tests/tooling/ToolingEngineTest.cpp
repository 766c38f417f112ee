/*
 * Checks which library tools are offered for a punch or a line, which one is proposed, and how a
 * tool's size is written. Tool records are built by Rec and either passed straight to the function
 * under test or stored through WriteLibrary for the engine to look up. The answers also depend on
 * state held by the fixture: the station table, the tools in use, the active turret, and the
 * machine and material settings. That state must be set before the call it should influence, and
 * tests with several steps build on what the earlier steps left.
 */
#include "tooling/ToolingEngine.h"

#include "ToolingFixture.h"
#include "tooling/LineToolRules.h"
#include "tooling/TurretWriter.h"

namespace toolingtest {
namespace {

// A library tool with its own station type per slot: {station, type, angle}.
struct Slot {
  std::int16_t Station;
  std::int16_t Type;
  float Angle;
};
// Sizes, slots and angles are numbered from 1, so the first entry of the list becomes slot 1.
// Without a name the tool is called by its letter, "B" giving "B tool", which is the name the
// tests put into a tooling block that should match the record.
ToolRecord Rec(const std::string& letter, float s1, float s2, std::vector<Slot> slots, float s3 = 0, float s4 = 0,
               const std::string& name = "") {
  ToolRecord t;
  t.Letter = letter;
  t.ToolName = name.empty() ? letter + " tool" : name;
  t.Sizes[1] = s1;
  t.Sizes[2] = s2;
  t.Sizes[3] = s3;
  t.Sizes[4] = s4;
  // An angle of -1 marks a slot the caller did not fill. This has to run before the slots are
  // copied, or it would wipe their angles.
  for (int k = 1; k <= 6; ++k) t.Angles[k] = -1;
  for (std::size_t k = 0; k < slots.size(); ++k) {
    t.Slots[static_cast<int>(k) + 1] = {slots[k].Station, slots[k].Type};
    t.Angles[static_cast<int>(k) + 1] = slots[k].Angle;
  }
  return t;
}

class Engine : public ToolingFixture {
 protected:
  // Starts each test with no tool in use and the machine flagged as a punching machine; -1 is the
  // "yes" value of these flags, 0 the "no" value.
  Engine() {
    Machine.PunchMachine = -1;
    Machine.ProfileLibraryDir = session.Dir() + "Profiles\\Demo\\";
    Material.ToolLibraryName.clear();
    ClearToolsInUse(kMainDrawing, ToolsInUse);
  }
  // Asked for anew at each use, so that a test can change stations, turret or machine settings
  // between two calls.
  OfferContext Ctx() { return CurrentOfferContext(); }
  // The line is drawn from the origin along X whatever the angle is. The angle reaches the engine
  // through Params[10], Dirs and EffectiveAngle, so these must agree with each other, while the
  // end points do not follow them.
  static LineToolingInput LineInput(float length, float angle, std::int16_t side = 0) {
    LineToolingInput in;
    in.Line = canvastest::Line(0, 0, length, 0, side);
    in.Line.Params[1] = length;
    in.Line.Params[10] = angle;
    in.Length = length;
    in.Dirs = LineDirections(angle);
    in.EffectiveAngle = in.Dirs.Angle;
    return in;
  }
  // Puts a tool in use in the drawing: a punch with that tool.
  void Use(const core::ToolingBlock& tool) {
    // The punch must be in the drawing before the table is rebuilt, because the rebuild takes the
    // current record count.
    session.Add(Tooled(canvastest::Punch(1, 1), tool));
    BuildToolsInUse(kMainDrawing, MainSession.RecordCount, ToolsInUse, 0, true);
  }
};

// An obround has to lie along the line, where 180 degrees counts as 0, while a square or a
// rectangle may also stand across it. Station 5 with type 20 is the auto-index case: its square at
// 0 degrees is offered to a line at 30.
TEST_F(Engine, LineOfferByLetterShapeAndStationKind) {
  struct Case {
    const char* why;
    ToolRecord tool;
    float lineAngle;
    bool freePlaces;
    bool offered;
  };
  const Case cases[] = {
      {"square along the line", Rec("B", 10, 0, {{1, 10, 0}}), 0, true, true},
      {"square across is still square to the line", Rec("B", 10, 0, {{1, 10, 90}}), 0, true, true},
      {"square at 45 degrees to the line", Rec("B", 10, 0, {{1, 10, 45}}), 0, true, false},
      {"square on a line at 30 only by an auto-index station", Rec("B", 10, 0, {{5, 20, 0}}), 30, true, true},
      {"obround across the line", Rec("F", 20, 8, {{1, 10, 90}}), 0, true, false},
      {"obround along the line", Rec("F", 20, 8, {{1, 10, 180}}), 0, true, true},
      {"rectangle across the line", Rec("D", 20, 5, {{1, 10, 90}}), 0, true, true},
      {"a round tool needs no angle", Rec("A", 5, 0, {{1, 10, 33}}), 17, true, true},
      {"every station full", Rec("A", 5, 0, {{1, 10, 0}}), 0, false, false},
      {"an angle of another slot counts", Rec("B", 10, 0, {{1, 10, 45}, {0, 10, 90}}), 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Set again for every case, so that the case with a full turret does not depend on its place
    // in the list.
    for (int n = 1; n <= 6; ++n) Stations.StationTable[static_cast<std::size_t>(n)].Free = c.freePlaces ? 2 : 0;
    const std::string letter = c.tool.Letter.Str();
    EXPECT_EQ(LineOffered(Ctx(), c.tool, 1, letter, LineDirections(c.lineAngle)), c.offered);
  }
}

TEST_F(Engine, ToolsInUseAndTheActiveTurretDecideWhatIsOffered) {
  const ToolRecord square = Rec("B", 10, 0, {{1, 10, 0}, {2, 10, 90}});
  WriteLibrary("B", {square});
  Use(Tool("B", "B tool", 10, 0, 2, 10, 90));
  // With no free place left, only the tool being in use can explain an offer in the checks that
  // follow.
  for (int n = 1; n <= 6; ++n) Stations.StationTable[static_cast<std::size_t>(n)].Free = 0;
  // In use at 90 degrees on a full turret: offered to a punch and to a line
  // at 0, not to a line at 30.
  EXPECT_TRUE(PunchAvailable(Ctx(), square, 1, "B"));
  EXPECT_TRUE(LineOffered(Ctx(), square, 1, "B", LineDirections(0)));
  EXPECT_FALSE(LineOffered(Ctx(), square, 1, "B", LineDirections(30)));
  core::ToolingBlock found;
  // Fills the block that the next call needs to narrow the stations: of the square's stations 1
  // and 2, only station 2, where it is in use, remains.
  EXPECT_TRUE(Ctx().InUseTool(1, "B", found));
  EXPECT_EQ(StationChoices(Ctx(), square, true, found), (std::vector<core::StationSlot>{{2, 10}}));

  // A turret that holds a tool not in use offers only its stations there.
  ClearToolsInUse(kMainDrawing, ToolsInUse);
  SetTurretPlaces({1, 2, 3});
  const ToolRecord round = Rec("A", 5, 0, {{1, 10, 0}, {3, 10, 0}});
  // The key's last argument is 3, and that is the station expected back, not the 1 that leads the
  // text line. The file is written for turret 1, so the active turret number set below has to be 1
  // as well.
  ASSERT_TRUE(platform::WriteLines(TurretFilePath(Material.TurretPrefix, 1),
                                   {"1," + ToolKey("A", "A tool", round.Sizes, "0", 3), std::string("2,") + kEmptyToolKey,
                                    std::string("3,") + kEmptyToolKey}));
  Drawing.ActiveTurret.Number = 1;
  EXPECT_TRUE(PunchAvailable(Ctx(), round, 1, "A"));
  EXPECT_EQ(StationChoices(Ctx(), round, false, found), (std::vector<core::StationSlot>{{3, 10}}));
  // The square is neither in use any more nor in the turret file, so it is not offered.
  EXPECT_FALSE(PunchAvailable(Ctx(), square, 1, "B"));
}

// Sizes are held in millimetres and divided by 25.4 for inches. A 10 mm round gives 0.3937, which
// the punch style cuts to three decimals, 0.394, and the line style keeps at four. In millimetres
// FirstOnly rounds 6.3504 to 6.35, while FirstPlain leaves it as it is. Letter S shows its trimmed
// name instead of sizes, and a negative third size loses its sign, so -3 reads "w3".
TEST_F(Engine, SizeTextsByLetterAndUnit) {
  struct Case {
    ToolRecord tool;
    SizeStyle style;
    bool inch;
    const char* text;
  };
  const Case cases[] = {
      {Rec("A", 6.35f, 0, {}), SizeStyle::Punch, false, "6.35"},
      {Rec("C", 10, 0, {}, 0, 1.5f), SizeStyle::Punch, false, "10r1.5"},
      {Rec("E", 20, 10, {}, 0, 2), SizeStyle::Punch, false, "20x10r2"},
      {Rec("K", 10, 12, {}, -3), SizeStyle::Punch, false, "10x12w3"},
      {Rec("M", 30, 0, {}, 6, 1), SizeStyle::Punch, false, "30w6r1"},
      {Rec("J", 12, 14, {}), SizeStyle::Punch, false, "12"},
      {Rec("S", 1, 1, {}, 0, 0, "  Star 5 "), SizeStyle::Punch, true, "Star 5"},
      {Rec("A", 6.35f, 0, {}), SizeStyle::Punch, true, "0.25"},
      {Rec("A", 10, 0, {}), SizeStyle::Punch, true, "0.394"},
      {Rec("A", 10, 0, {}), SizeStyle::Line, true, "0.3937"},
      {Rec("D", 12.7f, 6.35f, {}), SizeStyle::Line, true, "0.5x0.25"},
      {Rec("D", 20, 10, {}), SizeStyle::FirstOnly, true, "0.7874"},
      {Rec("A", 6.3504f, 0, {}), SizeStyle::FirstOnly, false, "6.35"},
      {Rec("A", 6.3504f, 0, {}), SizeStyle::FirstPlain, false, "6.3504"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Machine.InchUnits = c.inch ? -1 : 0;
    EXPECT_EQ(SizeText(c.tool.Letter.Str(), c.tool, c.style), c.text);
  }
}

// For a round tool both limits, 0.1 and 1000, are themselves excluded. Letter S is judged by its
// name instead: size 0 with a name is listed, size 5 with a blank name is not.
TEST_F(Engine, ListableBoundsAreStrict) {
  EXPECT_FALSE(Listable("A", Rec("A", 0.1f, 0, {})));
  EXPECT_FALSE(Listable("A", Rec("A", 1000, 0, {})));
  EXPECT_TRUE(Listable("A", Rec("A", 999.9f, 0, {})));
  EXPECT_TRUE(Listable("S", Rec("S", 0, 0, {}, 0, 0, "Star")));
  EXPECT_FALSE(Listable("S", Rec("S", 5, 0, {}, 0, 0, " ")));
}

// The rectangle pass keeps the last nibbling fit unless a single-hit fit
// follows, and a single-hit fit does not give way to another one.
TEST_F(Engine, RectanglePassPicksByPitchRules) {
  struct Case {
    const char* why;
    float length;
    std::vector<std::pair<float, float>> rects;
    // Counts from 0 in the order of rects, which is also the order of the list that SizeIndex
    // points into.
    int picked;  // list position, -1 none
  };
  // In the second case, on a line of 10, the 10 x 3 is taken as a single hit, the 10 x 4 does not
  // displace it, the nibbling 5 x 3 does, and the 10 x 5 then replaces that one, giving position
  // 3.
  const Case cases[] = {
      {"the later nibbling fit", 100, {{30, 5}, {10, 3}}, 1},
      {"single hit, nibble, single hit", 10, {{10, 3}, {10, 4}, {5, 3}, {10, 5}}, 3},
      {"a second single hit does not replace the first", 10, {{10, 3}, {10, 4}}, 0},
      {"too narrow for a long line", 500, {{40, 4}}, -1},
      {"a single hit longer than 20 never fits", 25, {{25, 3}}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<ToolRecord> tools;
    for (auto [s1, s2] : c.rects) tools.push_back(Rec("D", s1, s2, {{1, 10, 0}}));
    WriteLibrary("D", tools);
    // The square library is emptied so that no square can be proposed in place of a rectangle.
    WriteLibrary("B", {});
    const ToolChoice choice = ProposeLineTool(Ctx(), LineInput(c.length, 0));
    EXPECT_EQ(choice.Chosen, c.picked >= 0);
    if (c.picked >= 0) {
      EXPECT_EQ(choice.Letter, "D");
      EXPECT_EQ(choice.SizeIndex, c.picked);
      EXPECT_EQ(choice.AngleIndex, 0);
      EXPECT_EQ(choice.AlongSizeIndex, 1);
    } else {
      // When nothing fits, the choice still carries a letter, "A", so Chosen has to be tested
      // before the letter is used.
      EXPECT_EQ(choice.Letter, "A");
    }
  }
}

// The default names its tool by record number, counted from 1, so 3 is the 50 x 5. SizeIndex is a
// position in the offered list, and the record number is read from that entry's Data.
TEST_F(Engine, SlittingToolOfTheDefaultsComesFirstWhenItFitsTheLine) {
  WriteLibrary("D", {Rec("D", 8, 8, {{1, 10, 0}}), Rec("D", 6, 3, {{1, 10, 0}}), Rec("D", 50, 5, {{1, 10, 0}})});
  Material.LibraryDefaults[1].Letter = "D";
  Material.LibraryDefaults[1].ToolNumber = 3;
  Material.LibraryDefaults[1].Station = {1, 10};
  ToolChoice c = ProposeLineTool(Ctx(), LineInput(100, 0));
  ASSERT_TRUE(c.Chosen);
  EXPECT_EQ(c.Sizes.at(static_cast<std::size_t>(c.SizeIndex)).Data, 3);
  // Shorter than the slitting tool: the rectangle pass takes the 6 x 3.
  c = ProposeLineTool(Ctx(), LineInput(40, 0));
  ASSERT_TRUE(c.Chosen);
  EXPECT_EQ(c.Sizes.at(static_cast<std::size_t>(c.SizeIndex)).Data, 2);
  // At 30 degrees only an auto-index default station would do.
  c = ProposeLineTool(Ctx(), LineInput(100, 30));
  EXPECT_FALSE(c.Chosen);
}

// The rule is learned on a line of 100 and asked for on one of 98, so the length need not match
// exactly. The rectangle and the other square are there as rivals that the learned tool has to
// beat.
TEST_F(Engine, LearnedRuleIsProposedFirstAndAMachineWithAProfileHeadProposesNothing) {
  WriteLibrary("B", {Rec("B", 10, 0, {{1, 10, 0}}), Rec("B", 12, 0, {{2, 10, 90}})});
  WriteLibrary("D", {Rec("D", 30, 5, {{1, 10, 0}})});
  core::EntityRecord learned = LineInput(100, 90).Line;
  learned.Tool = Tool("B", "B tool", 12, 0, 2, 10, 90);
  RememberLineTool(learned);
  ToolChoice c = ProposeLineTool(Ctx(), LineInput(98, 90));
  ASSERT_TRUE(c.Chosen);
  EXPECT_EQ(c.Letter, "B");
  EXPECT_EQ(c.Sizes.at(static_cast<std::size_t>(c.SizeIndex)).Data, 2);
  EXPECT_EQ(c.Stations, (std::vector<core::StationSlot>{{2, 10}}));
  // The library and the learned rule stay as they were, so the empty result comes from the profile
  // head alone.
  Machine.ProfilerPresent = -1;
  c = ProposeLineTool(Ctx(), LineInput(98, 90));
  EXPECT_FALSE(c.Chosen);
  EXPECT_TRUE(c.Types.empty());
}

TEST_F(Engine, PresentToolIsFoundOnlyAtItsStationAndAngle) {
  // Both records have the same name and sizes, so only the station can tell them apart.
  WriteLibrary("D", {Rec("D", 20, 5, {{1, 10, 0}, {2, 10, 90}}), Rec("D", 20, 5, {{3, 10, 0}, {4, 10, 90}})});
  LineToolingInput in = LineInput(100, 0);
  in.Line.Tool = Tool("D", "D tool", 20, 5, 4, 10, 90);
  ToolChoice c = CurrentLineTool(Ctx(), in);
  ASSERT_TRUE(c.Chosen);
  EXPECT_EQ(c.SizeIndex, 1);  // the second record holds station 4
  EXPECT_EQ(c.Stations[static_cast<std::size_t>(c.StationIndex)].StationNumber, 4);
  EXPECT_EQ(c.Angles[static_cast<std::size_t>(c.AngleIndex)], 90.0f);
  EXPECT_EQ(c.AlongSizeIndex, 2);  // turned across the line, its width lies along it
  // Neither record has station 6, so matching sizes and angle are not enough to find the tool.
  in.Line.Tool.StationNumber = 6;
  EXPECT_FALSE(CurrentLineTool(Ctx(), in).Chosen);
}

TEST_F(Engine, PunchPreselectionSkipsARecordInUseAtAnotherAngle) {
  // The first record also lists 90 degrees, but in a slot with station 0. It would therefore match
  // the working tool's angle if its use at 0 degrees were not taken into account.
  WriteLibrary("B", {Rec("B", 10, 0, {{1, 10, 0}, {0, 10, 90}}), Rec("B", 10, 0, {{1, 10, 90}})});
  Use(Tool("B", "B tool", 10, 0, 1, 10, 0));
  core::ToolingBlock working = Tool("B", "B tool", 10, 0, 1, 10, 90);
  // The first record is in use at 0, so the working tool at 90 is the
  // second, offered by its free station.
  const ToolChoice c = PunchPreselection(Ctx(), working, true);
  ASSERT_TRUE(c.Chosen);
  EXPECT_EQ(c.SizeIndex, 1);
  EXPECT_FALSE(c.FoundInUse);
  EXPECT_EQ(c.Angles, (std::vector<float>{90}));
  EXPECT_EQ(c.AngleIndex, 0);
}

// The present tool is the library record whose sizes say it is that tool,
// by letter: the sizes a letter compares tell two records at one station
// apart (a rad-square's side and corner radius), the others do not (the
// first record that fits is then the one). Both the punch preselection and
// the line's present tool choose so.
TEST_F(Engine, APresentToolIsTheRecordOfTheSizesItsLetterCompares) {
  struct Case {
    const char* name;
    std::string letter;
    ToolRecord first, second;  // both at station 3 at 0 degrees
    float s1, s2, s4;          // the tooling block's sizes
    int sizeIndex;             // the record chosen
    bool line;                 // a line letter: CurrentLineTool chooses too
  } cases[] = {
      {"rad-square of the second radius", "C", Rec("C", 10, 0, {{3, 10, 0}}, 0, 1),
       Rec("C", 10, 0, {{3, 10, 0}}, 0, 2), 10, 0, 2, 1, true},
      {"rad-square of the first radius", "C", Rec("C", 10, 0, {{3, 10, 0}}, 0, 1),
       Rec("C", 10, 0, {{3, 10, 0}}, 0, 2), 10, 0, 1, 0, true},
      {"rad-square of the second side", "C", Rec("C", 12, 0, {{3, 10, 0}}, 0, 2),
       Rec("C", 10, 0, {{3, 10, 0}}, 0, 2), 10, 0, 2, 1, true},
      {"round: the diameter alone", "A", Rec("A", 8, 0, {{3, 10, 0}}), Rec("A", 10, 0, {{3, 10, 0}}), 10, 0, 0, 1,
       true},
      {"square: its second size not compared", "B", Rec("B", 10, 4, {{3, 10, 0}}), Rec("B", 10, 0, {{3, 10, 0}}),
       10, 0, 0, 0, true},
      {"rectangle: both sizes", "D", Rec("D", 20, 5, {{3, 10, 0}}), Rec("D", 20, 6, {{3, 10, 0}}), 20, 6, 0, 1, true},
      {"rectangle: its radius not compared", "D", Rec("D", 20, 6, {{3, 10, 0}}, 0, 1),
       Rec("D", 20, 6, {{3, 10, 0}}, 0, 2), 20, 6, 2, 0, true},
      {"rad-rectangle: both sizes and the radius", "E", Rec("E", 20, 6, {{3, 10, 0}}, 0, 1),
       Rec("E", 20, 6, {{3, 10, 0}}, 0, 2), 20, 6, 2, 1, true},
      {"obround: both sizes", "F", Rec("F", 20, 6, {{3, 10, 0}}), Rec("F", 20, 8, {{3, 10, 0}}), 20, 8, 0, 1, true},
      {"double-D: both sizes and the radius", "K", Rec("K", 20, 6, {{3, 10, 0}}, 0, 1),
       Rec("K", 20, 6, {{3, 10, 0}}, 0, 2), 20, 6, 2, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteLibrary(c.letter, {c.first, c.second});
    core::ToolingBlock working = Tool(c.letter, c.letter + " tool", c.s1, c.s2, 3, 10, 0);
    // The radius is set separately because the helper call above passes just the first two sizes.
    working.Sizes[4] = c.s4;
    const ToolChoice punch = PunchPreselection(Ctx(), working, true);
    ASSERT_TRUE(punch.Chosen);
    EXPECT_EQ(punch.SizeIndex, c.sizeIndex);
    // The double-D is not a line letter, so its case ends with the punch check.
    if (!c.line) continue;
    LineToolingInput in = LineInput(100, 0);
    in.Line.Tool = working;
    const ToolChoice line = CurrentLineTool(Ctx(), in);
    ASSERT_TRUE(line.Chosen);
    EXPECT_EQ(line.SizeIndex, c.sizeIndex);
  }
}

// Numbers outside the valid range must give an empty or false answer instead of being used as an
// index. The value 40000 also exceeds what a signed 16-bit number can hold, and a record left at
// its defaults falls back to settings number 1.
TEST_F(Engine, DamagedNumbersDoNotCrash) {
  EXPECT_EQ(StationNameOf(-3), "");
  EXPECT_EQ(StationNameOf(900), "");
  ToolRecord r = Rec("A", 5, 0, {{-7, 10, 0}, {32000, 10, 0}});
  EXPECT_FALSE(PunchAvailable(Ctx(), r, 1, "A"));
  EXPECT_TRUE(StationChoices(Ctx(), r, false, core::ToolingBlock{}).empty());
  core::ToolingBlock found;
  EXPECT_FALSE(Ctx().InUseTool(40000, "A", found));
  EXPECT_FALSE(ReadLibraryTool("A", 40000, r));
  EXPECT_EQ(DefaultSettingsNumber(ToolRecord{}), 1);
}

}  // namespace
}  // namespace toolingtest
