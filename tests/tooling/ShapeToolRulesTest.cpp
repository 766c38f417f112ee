// The obround and rad-rect tooling rules: which tools are offered, the
// automatic cascades and the preselection of a present tool, as tables of
// libraries against the choice they give.
#include <algorithm>
#include <optional>

#include "ToolingFixture.h"
#include "tooling/RoundCutOutRules.h"
#include "tooling/ShapeToolRules.h"

namespace toolingtest {
namespace {

// A library tool: (station, angle) per slot, station 5 auto-index as the
// station table has it, the others fixed; an unused slot holds angle -1.
ToolRecord T(const std::string& letter, float s1, float s2, std::vector<std::pair<std::int16_t, float>> slots,
             float s4 = 0) {
  ToolRecord t = LibraryTool(letter, letter + " tool", s1, s2, std::move(slots));
  t.Sizes[4] = s4;
  for (int k = 1; k <= 6; ++k) {
    if (t.Slots[k].StationNumber == 0) t.Angles[k] = -1;
    if (t.Slots[k].StationNumber == 5) t.Slots[k].StationType = 20;
  }
  return t;
}

core::EntityRecord Obround(float length, float height, float angle, std::int16_t side = -1) {
  core::EntityRecord e;
  core::ClearEntity(e);
  e.Type = core::TypeObround;
  e.Params[1] = length;
  e.Params[2] = height;
  e.Params[5] = length - height;
  e.Params[10] = angle;
  e.CompSide = side;
  return e;
}

core::EntityRecord RadRect(float x, float y, float r, float angle, std::int16_t side = -1) {
  core::EntityRecord e;
  core::ClearEntity(e);
  e.Type = core::TypeRadRect;
  e.Params[1] = x;
  e.Params[2] = y;
  e.Params[3] = r;
  e.Params[10] = angle;
  e.CompSide = side;
  return e;
}

class ShapeRules : public ToolingFixture {
 protected:
  ShapeRules() {
    Machine.PunchMachine = -1;
    Tolerances.MatchTolerance = 0.1;
    ClearToolsInUse(kMainDrawing, ToolsInUse);
    for (const char* letter : {"A", "C", "E", "F"}) WriteLibrary(letter, {});
  }
  static std::string Chosen(const ShapeChoice& c) {
    if (!c.Chosen) return "-";
    return c.Letter + " " + c.Sizes[static_cast<std::size_t>(c.SizeIndex)].Text;
  }
  OfferContext ctx() const { return CurrentOfferContext(); }
};

// ------------------------------------------------------------------ obround

TEST_F(ShapeRules, ObroundCascadeTakesThePassesInTheirOrder) {
  struct Case {
    std::vector<ToolRecord> F, A;
    const char* Expected;
  };
  const Case cases[] = {
      {{T("F", 15, 10, {{1, 0}}), T("F", 20, 10, {{1, 0}})}, {T("A", 10, 0, {{2, 0}})}, "F 20x10"},
      {{T("F", 20.05f, 10.05f, {{1, 0}}), T("F", 15, 10, {{1, 0}})}, {}, "F 20.05x10.05"},
      {{T("F", 15, 10, {{1, 0}})}, {T("A", 10, 0, {{2, 0}})}, "F 15x10"},
      {{T("F", 15, 10.05f, {{1, 0}})}, {T("A", 10, 0, {{2, 0}})}, "A 10"},
      {{T("F", 15, 10.05f, {{1, 0}})}, {T("A", 10.05f, 0, {{2, 0}})}, "F 15x10.05"},
      {{}, {T("A", 6, 0, {{2, 0}}), T("A", 10.05f, 0, {{2, 0}})}, "A 10.05"},
      {{}, {T("A", 4, 0, {{2, 0}}), T("A", 6, 0, {{2, 0}})}, "A 6"},
      {{}, {T("A", 3, 0, {{2, 0}}), T("A", 4, 0, {{2, 0}}), T("A", 7, 0, {{2, 0}})}, "A 4"},
      {{}, {T("A", 3, 0, {{2, 0}}), T("A", 7, 0, {{2, 0}})}, "-"},
      // An obround punch that fits only across the obround is not taken.
      {{T("F", 20, 10, {{1, 90}})}, {}, "-"},
      // The punch fits on an auto-index station at any angle.
      {{T("F", 20, 10, {{5, 90}})}, {}, "F 20x10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Expected);
    WriteLibrary("F", c.F);
    WriteLibrary("A", c.A);
    EXPECT_EQ(Chosen(ChooseObroundTool(ctx(), ObroundCut::From(Obround(20, 10, 0)))), c.Expected);
  }
}

TEST_F(ShapeRules, ObroundCascadeListsEveryOfferedToolAndTakesTheFirstMatch) {
  WriteLibrary("F", {T("F", 20, 10, {{1, 0}}), T("F", 20, 10, {{2, 180}}), T("F", 20, 10, {{3, 90}})});
  const ShapeChoice c = ChooseObroundTool(ctx(), ObroundCut::From(Obround(20, 10, 0)));
  ASSERT_TRUE(c.Chosen);
  ASSERT_EQ(c.Sizes.size(), 2u);  // the one held across is not offered
  EXPECT_EQ(c.SizeIndex, 0);
  EXPECT_EQ(c.Sizes[1].Data, 2);
  EXPECT_EQ(c.Stations, (std::vector<core::StationSlot>{{1, 10}}));
  EXPECT_EQ(c.StationIndex, 0);
  EXPECT_EQ(c.ToolSizes[1], 20.0f);
}

TEST_F(ShapeRules, ObroundWithAProfileHeadTakesOnlyTheExactPunch) {
  Machine.ProfilerPresent = -1;
  WriteLibrary("F", {T("F", 15, 10, {{1, 0}})});
  WriteLibrary("A", {T("A", 10, 0, {{2, 0}})});
  const ShapeChoice none = ChooseObroundTool(ctx(), ObroundCut::From(Obround(20, 10, 0)));
  EXPECT_FALSE(none.Chosen);
  EXPECT_EQ(none.Letter, "F");
  EXPECT_TRUE(none.Sizes.empty());
  WriteLibrary("F", {T("F", 15, 10, {{1, 0}}), T("F", 20, 10, {{1, 180}})});
  EXPECT_EQ(Chosen(ChooseObroundTool(ctx(), ObroundCut::From(Obround(20, 10, 0)))), "F 20x10");
  EXPECT_FALSE(ChooseObroundTool(ctx(), ObroundCut::From(Obround(20, 10, 0, 1))).Letter.size());
}

TEST_F(ShapeRules, OutsideObroundTakesOnlyTheDefaultRoundTool) {
  WriteLibrary("A", {T("A", 10, 0, {{2, 0}}), T("A", 30, 0, {{3, 0}}), T("A", 12, 0, {{61, 0}})});
  Material.LibraryDefaults[4].ToolNumber = 2;
  EXPECT_EQ(Chosen(ChooseObroundTool(ctx(), ObroundCut::From(Obround(20, 10, 0, 1)))), "A 30");
  // Not available: nothing, though other round tools are.
  Material.LibraryDefaults[4].ToolNumber = 3;
  const ShapeChoice c = ChooseObroundTool(ctx(), ObroundCut::From(Obround(20, 10, 0, 1)));
  EXPECT_FALSE(c.Chosen);
  EXPECT_EQ(c.Sizes.size(), 2u);
}

TEST_F(ShapeRules, ObroundPunchIsOfferedWhereItsSlotHoldsItAlongTheObround) {
  struct Case {
    ToolRecord Tool;
    std::optional<core::ToolingBlock> InUse;
    bool Offered;
  };
  const ObroundCut cut = ObroundCut::From(Obround(40, 10, 30));
  const Case cases[] = {
      {T("F", 20, 10, {{1, 30}}), {}, true},
      {T("F", 20, 10, {{1, 210}}), {}, true},
      {T("F", 20, 10, {{1, 120}}), {}, false},
      {T("F", 20, 10, {{1, 120}, {5, 120}}), {}, true},  // station 5 is auto-index
      // A slot without a free place does not lend its angle to another.
      {T("F", 20, 10, {{1, 120}, {61, 30}}), {}, false},
      // In use: judged by its use alone.
      {T("F", 20, 10, {{2, 30}}), Tool("F", "F tool", 20, 10, 3, 10, 90), false},
      {T("F", 20, 10, {{2, 120}}), Tool("F", "F tool", 20, 10, 3, 10, 210), true},
  };
  for (const Case& c : cases) {
    ClearToolsInUse(kMainDrawing, ToolsInUse);
    if (c.InUse) {
      ToolInUseEntry& u = ToolsInUse[1];
      u.LibraryRecord = 1;
      u.Letter = "F";
      u.Name = "F tool";
      u.Sizes = c.InUse->Sizes;
      u.Station = c.InUse->StationNumber;
      u.StationType = c.InUse->StationType;
      u.ToolAngle = c.InUse->ToolAngle;
    }
    EXPECT_EQ(ObroundToolOffered(ctx(), c.Tool, 1, "F", cut), c.Offered) << c.Tool.Angles[1];
  }
}

TEST_F(ShapeRules, ObroundRestoreFindsThePresentToolOnlyWhereItIsStillOffered) {
  WriteLibrary("F", {T("F", 20, 10, {{1, 0}}), T("F", 20, 10, {{2, 0}, {3, 180}})});
  const core::ToolingBlock present = Tool("F", "F tool", 20, 10, 3, 10, 180);
  const ShapeChoice c = RestoreObroundTool(ctx(), ObroundCut::From(Obround(30, 10, 0)), present);
  ASSERT_TRUE(c.Chosen);
  EXPECT_EQ(c.SizeIndex, 1);  // the first record has no slot at station 3
  EXPECT_EQ(c.StationIndex, 1);
  EXPECT_FALSE(RestoreObroundTool(ctx(), ObroundCut::From(Obround(30, 10, 0, 1)), present).Chosen);
  EXPECT_FALSE(RestoreObroundTool(ctx(), ObroundCut::From(Obround(30, 10, 90)), present).Chosen);
}

// ----------------------------------------------------------------- rad-rect

TEST_F(ShapeRules, RadRectIsTurnedSoThatXIsTheLongSide) {
  struct Case {
    float X, Y, Angle;
    float Allowed[4];
  };
  const Case cases[] = {
      {20, 10, 30, {30, 120, 210, 300}}, {10, 20, 30, {300, 30, 120, 210}}, {10, 20, 120, {210, 300, 30, 120}},
      {10, 20, 90, {0, 90, 180, 270}},   {10, 20, 0, {270, 0, 90, 180}},    {15, 15, 0, {0, 90, 180, 270}},
  };
  for (const Case& c : cases) {
    const RadRectCut cut = RadRectCut::From(RadRect(c.X, c.Y, 2, c.Angle));
    EXPECT_EQ(cut.X, std::max(c.X, c.Y));
    EXPECT_EQ(cut.Y, std::min(c.X, c.Y));
    for (int k = 0; k < 4; ++k) EXPECT_EQ(cut.Allowed[k], c.Allowed[k]) << c.X << "x" << c.Y << " at " << c.Angle;
    EXPECT_EQ(cut.Square, c.X == c.Y);
  }
}

TEST_F(ShapeRules, RadRectCascadeTakesAPunchAlongTheLongSideThenTheRoundTool) {
  struct Case {
    std::vector<ToolRecord> E, A;
    bool Profiler;
    const char* Expected;
  };
  const Case cases[] = {
      {{T("E", 30, 10, {{1, 90}}, 2), T("E", 30, 10, {{2, 0}}, 2)}, {}, false, "E 30x10r2"},
      {{T("E", 30.05f, 10, {{1, 180}}, 2)}, {}, false, "E 30.05x10r2"},
      {{T("E", 30.05f, 10, {{1, 0}}, 2)}, {}, true, "-"},
      {{T("E", 10, 30, {{1, 90}}, 2)}, {}, false, "-"},
      {{T("E", 30, 10, {{1, 270}}, 2)}, {}, false, "-"},
      // An auto-index slot met first: the punch is never along.
      {{T("E", 30, 10, {{5, 45}, {1, 0}}, 2)}, {}, false, "-"},
      {{}, {T("A", 4, 0, {{3, 0}}), T("A", 2, 0, {{3, 0}})}, false, "A 2"},
      {{}, {T("A", 4, 0, {{3, 0}}), T("A", 5, 0, {{3, 0}})}, false, "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Expected);
    Machine.ProfilerPresent = c.Profiler ? -1 : 0;
    WriteLibrary("E", c.E);
    WriteLibrary("A", c.A);
    EXPECT_EQ(Chosen(ChooseRadRectTool(ctx(), RadRectCut::From(RadRect(30, 10, 2, 0)))), c.Expected);
  }
}

TEST_F(ShapeRules, RadRectChoicePairsTheStationWithTheAngleItHoldsTheToolAt) {
  WriteLibrary("E", {T("E", 30, 10, {{1, 90}, {2, 0}}, 2)});
  ShapeChoice c = ChooseRadRectTool(ctx(), RadRectCut::From(RadRect(30, 10, 2, 0)));
  ASSERT_TRUE(c.Chosen);
  EXPECT_EQ(c.Stations.size(), 2u);
  EXPECT_EQ(c.Stations[static_cast<std::size_t>(c.StationIndex)].StationNumber, 2);
  EXPECT_EQ(c.Angle, AngleShown::List);
  EXPECT_EQ(c.Angles, (std::vector<float>{0}));
  EXPECT_EQ(c.AngleIndex, 0);

  // Auto-index slot after the fixed one: both stations, the fixed one chosen.
  WriteLibrary("E", {T("E", 30, 10, {{1, 0}, {5, 45}}, 2)});
  c = ChooseRadRectTool(ctx(), RadRectCut::From(RadRect(30, 10, 2, 0)));
  ASSERT_TRUE(c.Chosen);
  EXPECT_EQ(c.Stations, (std::vector<core::StationSlot>{{1, 10}, {5, 20}}));
  EXPECT_EQ(c.StationIndex, 0);
  EXPECT_EQ(c.Angles, (std::vector<float>{0}));
}

TEST_F(ShapeRules, SquareCascadePrefersRadSquaresAndTheCornerRadius) {
  struct Case {
    float Side, Radius;
    std::vector<ToolRecord> C, E, A;
    const char* Expected;
  };
  const Case cases[] = {
      {40, 4, {T("C", 25, 0, {{1, 0}}, 4), T("C", 40, 0, {{1, 0}}, 4)}, {}, {}, "C 40r4"},
      {40, 4, {T("C", 40.05f, 0, {{1, 0}}, 4.05f)}, {}, {}, "C 40.05r4.05"},
      {40, 4, {T("C", 25, 0, {{1, 0}}, 4)}, {T("E", 40, 12, {{1, 90}}, 4)}, {}, "E 40x12r4"},
      {40, 4, {T("C", 22, 0, {{1, 0}}, 4), T("C", 28, 0, {{1, 0}}, 4), T("C", 25, 0, {{1, 0}}, 4)}, {}, {}, "C 25r4"},
      {40, 4, {T("C", 22, 0, {{1, 0}}, 4), T("C", 25, 0, {{1, 0}}, 3)}, {}, {}, "-"},
      {20, 5, {}, {}, {T("A", 9.9f, 0, {{2, 0}}), T("A", 5, 0, {{2, 0}}), T("A", 10, 0, {{2, 0}})}, "A 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Expected);
    WriteLibrary("C", c.C);
    WriteLibrary("E", c.E);
    WriteLibrary("A", c.A);
    const ShapeChoice choice = ChooseRadRectTool(ctx(), RadRectCut::From(RadRect(c.Side, c.Side, c.Radius, 0)));
    EXPECT_EQ(Chosen(choice), c.Expected);
    if (std::string(c.Expected) == "A 5") EXPECT_EQ(choice.Sizes.size(), 2u);  // 10 is half the side
  }
}

TEST_F(ShapeRules, RadSquareChoiceOnAFixedStationGetsItsAngle) {
  WriteLibrary("C", {T("C", 40, 0, {{1, 90}}, 4)});
  const ShapeChoice c = ChooseRadRectTool(ctx(), RadRectCut::From(RadRect(40, 40, 4, 0)));
  ASSERT_TRUE(c.Chosen);
  EXPECT_EQ(c.Angle, AngleShown::List);
  EXPECT_EQ(c.Angles, (std::vector<float>{90}));
  EXPECT_EQ(c.AngleIndex, 0);
}

TEST_F(ShapeRules, RadRectOfferingOfRoundToolsDependsOnTheSideAndTheRestore) {
  WriteLibrary("A", {T("A", 4.9f, 0, {{2, 0}}), T("A", 5, 0, {{2, 0}}), T("A", 9.99f, 0, {{2, 0}}),
                     T("A", 10, 0, {{2, 0}})});
  const OfferContext c = ctx();
  const RadRectCut inside = RadRectCut::From(RadRect(30, 10, 2, 0));
  const RadRectCut outside = RadRectCut::From(RadRect(30, 10, 2, 0, 1));
  EXPECT_EQ(RadRectSizeEntries(c, "A", inside).size(), 1u);
  EXPECT_EQ(RadRectSizeEntries(c, "A", outside).size(), 4u);
  const ShapeChoice restored = RestoreRadRectTool(c, inside, Tool("A", "A tool", 9.99f, 0, 2));
  EXPECT_TRUE(restored.Chosen);
  EXPECT_EQ(restored.Sizes.size(), 3u);
  EXPECT_FALSE(RestoreRadRectTool(c, inside, Tool("A", "A tool", 10, 0, 2)).Chosen);
}

TEST_F(ShapeRules, RadRectRestoreSelectsTheStationAndAngleOfThePresentTool) {
  WriteLibrary("E", {T("E", 20, 5, {{1, 0}, {2, 90}, {2, 270}}, 1)});
  core::ToolingBlock present = Tool("E", "E tool", 20, 5, 2, 10, 270);
  present.Sizes[4] = 1;
  ShapeChoice c = RestoreRadRectTool(ctx(), RadRectCut::From(RadRect(30, 10, 2, 0)), present);
  ASSERT_TRUE(c.Chosen);
  EXPECT_EQ(c.Stations.size(), 3u);
  EXPECT_EQ(c.StationIndex, 2);
  EXPECT_EQ(c.Angles, (std::vector<float>{90, 270}));
  EXPECT_EQ(c.AngleIndex, 1);
  // The cut-out turned since: the tool is found, its angle no longer offered.
  c = RestoreRadRectTool(ctx(), RadRectCut::From(RadRect(30, 10, 2, 45)), present);
  EXPECT_FALSE(c.Chosen);
  EXPECT_FALSE(RestoreRadRectTool(ctx(), RadRectCut::From(RadRect(30, 10, 2, 0, 1)), present).Chosen);
}

// A turret line that lists a tool at station 0 holds it at no station: no
// size list offers it and no automatic choice takes it, in the punch, the
// circle, the obround, the rad-rect and the rectangle rules alike. The same
// line at the tool's station 2 is offered and chosen everywhere, the
// rectangle's choice at that station. (The round tool 50 "TA" is the
// default round tool that an outside rectangle is given.)
TEST_F(ShapeRules, AToolTheTurretListsAtStation0IsHeldNowhere) {
  Machine.InchUnits = -1;
  ToolRecord round = T("A", 50, 0, {{2, 0}});
  round.ToolName = "TA";
  WriteLibrary("A", {round});
  WriteLibrary("B", {});
  WriteLibrary("D", {});
  Material.LibraryDefaults[4].ToolNumber = 1;
  SetTurretPlaces({1, 2, 3, 4, 5, 6});
  core::EntityRecord rect;
  core::ClearEntity(rect);
  rect.Type = core::TypeRectangle;
  rect.Params[1] = 50;
  rect.Params[2] = 20;
  rect.Params[10] = 180;
  rect.CompSide = 1;
  const RectCut rectCut = RectCut::From(rect);
  const RadRectCut radRectCut = RadRectCut::From(RadRect(50, 20, 2, 180, 1));
  const ObroundCut obroundCut = ObroundCut::From(Obround(80, 60, 180, 1));
  struct Case {
    const char* Why;
    std::int16_t Station;
    bool Held;
  } cases[] = {{"listed at station 0", 0, false}, {"held at station 2", 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    std::vector<std::string> lines = {"1," + ToolKey("A", "TA", round.Sizes, "0", c.Station)};
    for (int p = 2; p <= 6; ++p) lines.push_back(std::to_string(p) + "," + kEmptyToolKey);
    ASSERT_TRUE(platform::WriteLines(TurretFilePath(Material.TurretPrefix, 1), lines));
    Drawing.ActiveTurret.Number = 1;
    const OfferContext ctx = CurrentOfferContext();
    EXPECT_EQ(PunchAvailable(ctx, round, 1, "A"), c.Held) << "punch";
    EXPECT_EQ(CircleToolOffered(ctx, round, 1, "A"), c.Held) << "circle";
    EXPECT_EQ(ObroundToolOffered(ctx, round, 1, "A", obroundCut), c.Held) << "obround";
    EXPECT_EQ(RadRectToolOffered(ctx, round, 1, "A", radRectCut), c.Held) << "rad-rect";
    EXPECT_EQ(RectToolOffered(ctx, round, 1, "A", rectCut), c.Held) << "rectangle";
    const ShapeChoice chosen = ChooseRectTool(ctx, rectCut);
    EXPECT_EQ(chosen.Chosen, c.Held) << "the rectangle's automatic choice";
    if (chosen.Chosen) {
      EXPECT_EQ(chosen.Stations, (std::vector<core::StationSlot>{{2, 10}}));
      EXPECT_EQ(chosen.StationIndex, 0);
    }
  }
  Drawing.ActiveTurret.Number = 0;
}

// Under an active turret the angle list of a station holds only the angles
// at which the turret holds the shaped tool at that station, not those it
// holds it at on another; a tool the turret lists at two angles of one
// station lists both there and offers no empty slot of its record; a
// turret line at station 0 gives the tool no angle at all. The rad-rect
// tool and the rectangle tool each have slots at 0 and 180 on stations 1
// and 2, and an empty slot at 180.
TEST_F(ShapeRules, UnderATurretAStationsAnglesAreThoseTheTurretHoldsTheToolAtThere) {
  SetTurretPlaces({1, 2, 3, 4, 5, 6});
  ToolRecord radRect = T("E", 30, 10, {{1, 0}, {1, 180}, {2, 0}, {2, 180}}, 2);
  ToolRecord rect = T("D", 30, 10, {{1, 0}, {1, 180}, {2, 0}, {2, 180}});
  for (ToolRecord* t : {&radRect, &rect}) {
    t->Slots[5] = {0, 10};
    t->Angles[5] = 180;
  }
  WriteLibrary("E", {radRect});
  WriteLibrary("D", {rect});
  const RadRectCut radRectCut = RadRectCut::From(RadRect(30, 10, 2, 0));
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeRectangle;
  r.Params[1] = 30;
  r.Params[2] = 10;
  r.CompSide = -1;
  const RectCut rectCut = RectCut::From(r);
  struct Held {
    std::int16_t Station;
    const char* Angle;
  };
  struct Case {
    const char* Why;
    std::vector<Held> Lines;
    std::vector<float> At1, At2;
    std::vector<core::StationSlot> Stations;
  } cases[] = {
      {"station 1 at 0, station 2 at 180", {{1, "0"}, {2, "180"}}, {0}, {180}, {{1, 10}, {2, 10}}},
      {"station 1 at 0 and at 180", {{1, "0"}, {1, "180"}}, {0, 180}, {}, {{1, 10}}},
      {"station 1 at 0, station 0 at 180", {{1, "0"}, {0, "180"}}, {0}, {}, {{1, 10}}},
  };
  const core::ToolingBlock none;
  for (const Case& c : cases) {
    for (const ToolRecord* tool : {&radRect, &rect}) {
      SCOPED_TRACE(std::string(c.Why) + ", the " + (tool == &rect ? "rectangle" : "rad-rect") + " tool");
      std::vector<std::string> lines;
      for (const Held& h : c.Lines)
        lines.push_back(std::to_string(lines.size() + 1) + "," +
                        ToolKey(tool->Letter.Str(), tool->ToolName.Trimmed(), tool->Sizes, h.Angle, h.Station));
      while (lines.size() < 6) lines.push_back(std::to_string(lines.size() + 1) + "," + kEmptyToolKey);
      ASSERT_TRUE(platform::WriteLines(TurretFilePath(Material.TurretPrefix, 1), lines));
      Drawing.ActiveTurret.Number = 1;
      const OfferContext ctx = CurrentOfferContext();
      const bool isRect = tool == &rect;
      auto angles = [&](std::int16_t station) {
        const core::StationSlot slot{station, 10};
        return isRect ? RectAngles(ctx, *tool, slot, rectCut, false, none)
                      : RadRectAngles(ctx, *tool, slot, radRectCut, false, none);
      };
      EXPECT_EQ(angles(1), c.At1);
      EXPECT_EQ(angles(2), c.At2);
      EXPECT_TRUE(angles(0).empty()) << "an empty slot";
      // The stations offered, each once (a station of two slots is listed
      // for each): never the empty slot's.
      std::vector<core::StationSlot> offered = isRect ? RectStations(ctx, *tool, "D", rectCut, false, none)
                                                      : RadRectStations(ctx, *tool, "E", radRectCut, false, none);
      offered.erase(std::unique(offered.begin(), offered.end()), offered.end());
      EXPECT_EQ(offered, c.Stations);
    }
  }
  Drawing.ActiveTurret.Number = 0;
}

}  // namespace
}  // namespace toolingtest
