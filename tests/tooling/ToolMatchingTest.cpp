// Tool matching that the dialogs and the engine must keep: a rad-square is
// found again by its corner radius as well as its side, tools in use keep
// each angle of a tool apart, the automatic line tool takes a slitting tool
// as long as the line, a shaped tool's sixth slot counts with a turret
// active, and the tool order keeps every index angle of an ordered row.
#include <gtest/gtest.h>

#include <vector>

#include "ToolingFixture.h"
#include "core/EntityUpdate.h"
#include "tooling/JobToolList.h"
#include "tooling/ShapeToolRules.h"
#include "tooling/ToolOrder.h"
#include "tooling/ToolingEngine.h"
#include "tooling/TurretFiles.h"

namespace toolingtest {
namespace {

ToolRecord WithRadius(ToolRecord t, float radius) {
  t.Sizes[4] = radius;
  return t;
}

core::EntityRecord RadRect(float x, float y, float r, float angle) {
  core::EntityRecord e;
  core::ClearEntity(e);
  e.Type = core::TypeRadRect;
  e.Params[1] = x;
  e.Params[2] = y;
  e.Params[3] = r;
  e.Params[10] = angle;
  e.CompSide = -1;
  return e;
}

class ToolMatching : public ToolingFixture {
 protected:
  ToolMatching() {
    Machine.PunchMachine = -1;
    Tolerances.MatchTolerance = 0.1;
    ClearToolsInUse(kMainDrawing, ToolsInUse);
    for (const char* letter : {"A", "B", "C", "D", "E", "F"}) WriteLibrary(letter, {});
  }
};

}  // namespace

// Two rad-squares of one side on one station, their corners differing: the
// present tool is the one of its own corner radius, and a radius the
// library does not hold finds none.
TEST_F(ToolMatching, ARadSquareIsFoundAgainOnlyWithItsCornerRadius) {
  WriteLibrary("C", {WithRadius(Rec("C", "Rad-Square", 20, 20, {{1, 0}}), 2),
                     WithRadius(Rec("C", "Rad-Square", 20, 20, {{1, 0}}), 4)});
  const RadRectCut cut = RadRectCut::From(RadRect(30, 10, 2, 0));
  struct Case {
    float Radius;
    bool Chosen;
    int SizeIndex;
  };
  for (const Case& c : {Case{4, true, 1}, Case{2, true, 0}, Case{3, false, -1}}) {
    SCOPED_TRACE(c.Radius);
    core::ToolingBlock present = Tool("C", "Rad-Square", 20, 20, 1, 10, 0);
    present.Sizes[4] = c.Radius;
    const ShapeChoice choice = RestoreRadRectTool(CurrentOfferContext(), cut, present);
    EXPECT_EQ(choice.Chosen, c.Chosen);
    if (c.Chosen) {
      EXPECT_EQ(choice.SizeIndex, c.SizeIndex);
      EXPECT_FLOAT_EQ(choice.ToolSizes[4], c.Radius);
    }
  }
}

// One tool used at two angles is two entries of the list, each counted
// on its own; the station has a place taken for each.
TEST_F(ToolMatching, OneToolAtTwoAnglesIsTwoEntries) {
  WriteLibrary("B", {LibraryTool("B", "Square 10", 10, 0, {{1, 0}, {1, 90}})});
  Stations.StationTable[1].Capacity = 3;
  session.Add(Tooled(canvastest::Punch(1, 1), Tool("B", "Square 10", 10, 0, 1, 10, 0)));
  session.Add(Tooled(canvastest::Punch(2, 2), Tool("B", "Square 10", 10, 0, 1, 10, 90)));
  session.Add(Tooled(canvastest::Punch(3, 3), Tool("B", "Square 10", 10, 0, 1, 10, 90)));
  BuildToolsInUse();
  ASSERT_EQ(FreeToolInUseEntry(ToolsInUse), 3u);
  EXPECT_EQ(ToolsInUse[1].ToolAngle, 0.0f);
  EXPECT_EQ(ToolsInUse[1].UseCount, 1);
  EXPECT_EQ(ToolsInUse[2].ToolAngle, 90.0f);
  EXPECT_EQ(ToolsInUse[2].UseCount, 2);
  EXPECT_EQ(Stations.StationTable[1].Free, 1);
}

namespace {

LineToolingInput LineInput(float length, float angle) {
  LineToolingInput in;
  in.Line = canvastest::Line(0, 0, length, 0, 0);
  in.Line.Params[1] = length;
  in.Line.Params[10] = angle;
  in.Length = length;
  in.Dirs = LineDirections(angle);
  in.EffectiveAngle = in.Dirs.Angle;
  return in;
}

}  // namespace

// The slitting tool of the library defaults, 50 long, for lines of 50 and
// more; below that the rectangle pass has the small rectangles only.
TEST_F(ToolMatching, TheSlittingToolFitsALineExactlyAsLongAsItself) {
  Machine.ProfileLibraryDir = session.Dir() + "Profiles\\Demo\\";
  Material.ToolLibraryName.clear();
  WriteLibrary("D", {Rec("D", "Rect", 8, 8, {{1, 0}}), Rec("D", "Rect", 6, 3, {{1, 0}}),
                     Rec("D", "Slitter", 50, 5, {{1, 0}})});
  Material.LibraryDefaults[1].Letter = "D";
  Material.LibraryDefaults[1].ToolNumber = 3;
  Material.LibraryDefaults[1].Station = {1, 10};
  struct Case {
    float Length;
    bool Slitter;
  };
  for (const Case& c : {Case{50, true}, Case{50.5f, true}, Case{120, true}, Case{49.5f, false}}) {
    SCOPED_TRACE(c.Length);
    const ToolChoice choice = ProposeLineTool(CurrentOfferContext(), LineInput(c.Length, 0));
    ASSERT_TRUE(choice.Chosen);
    EXPECT_EQ(choice.Letter, "D");
    EXPECT_EQ(choice.Sizes.at(static_cast<std::size_t>(choice.SizeIndex)).Data == 3, c.Slitter);
  }
}

namespace {

// The active turret holds the tool at station 6 alone, at `angle`.
OfferContext TurretAtStationSix(const ToolRecord& tool, const std::string& angle) {
  OfferContext ctx = CurrentOfferContext();
  ctx.ActiveTurret = 1;
  TurretLine line;
  line.Position = 1;
  line.Letter = tool.Letter.Trimmed();
  line.Name = tool.ToolName.Trimmed();
  line.Sizes = tool.Sizes;
  line.AngleText = angle;
  line.Station = 6;
  ctx.Turret = {line};
  return ctx;
}

}  // namespace

// A tool whose sixth slot is the only one the turret holds at a fitting
// angle: the offer, the stations and the automatic choice all see it.
TEST_F(ToolMatching, TheSixthSlotCountsWithATurretActive) {
  // Slots 1 to 5 on stations the turret leaves empty; slot 6 on station 6.
  const std::vector<std::pair<std::int16_t, float>> slots = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {7, 0}, {6, 0}};
  {
    SCOPED_TRACE("obround");
    const ToolRecord f = Rec("F", "Obround", 20, 10, slots);
    WriteLibrary("F", {f});
    core::EntityRecord e;
    core::ClearEntity(e);
    e.Type = core::TypeObround;
    e.Params[1] = 20;
    e.Params[2] = 10;
    e.Params[5] = 10;
    e.CompSide = -1;
    const ObroundCut cut = ObroundCut::From(e);
    const OfferContext ctx = TurretAtStationSix(f, "0");
    EXPECT_TRUE(ObroundToolOffered(ctx, f, 1, "F", cut));
    const std::vector<core::StationSlot> stations = ObroundStations(ctx, f, "F", cut, false, core::ToolingBlock{});
    ASSERT_EQ(stations.size(), 1u);
    EXPECT_EQ(stations[0].StationNumber, 6);
  }
  {
    SCOPED_TRACE("rectangle");
    const ToolRecord d = Rec("D", "Rect", 50, 20, slots);
    WriteLibrary("D", {d});
    core::EntityRecord e;
    core::ClearEntity(e);
    e.Type = core::TypeRectangle;
    e.Params[1] = 50;
    e.Params[2] = 20;
    e.CompSide = -1;
    const RectCut cut = RectCut::From(e);
    const OfferContext ctx = TurretAtStationSix(d, "0");
    EXPECT_TRUE(RectToolOffered(ctx, d, 1, "D", cut));
    const ShapeChoice choice = ChooseRectTool(ctx, cut);
    ASSERT_TRUE(choice.Chosen);
    ASSERT_GE(choice.StationIndex, 0);
    EXPECT_EQ(choice.Stations[static_cast<std::size_t>(choice.StationIndex)].StationNumber, 6);
  }
}

namespace {

// A row of the square punch on the auto-index station 5, index-ordered
// through `angles`.
JobToolRow IndexRow(float size, std::int16_t group, std::int16_t count) {
  JobToolRow row;
  JobToolEntry& e = row.Entry;
  e.Letter = "B";
  e.Description = "Square";
  e.Sizes[1] = size;
  e.Station = {5, 20};
  e.AutoIndex = -1;
  e.IndexOrderSet = -1;
  e.AngleGroup = group;
  e.AngleCount = count;
  return row;
}

core::EntityRecord PunchAt(float x, float size, float index) {
  core::EntityRecord r = canvastest::Punch(x, 10);
  r.Tool = Tool("B", "Square", size, 0, 5, 20, 0, index);
  core::UpdateEntity(r);
  return r;
}

}  // namespace

TEST_F(ToolMatching, TheToolOrderKeepsTheLastIndexAngleOfARow) {
  JobToolList list;
  list.Rows = {IndexRow(10, 0, 3), IndexRow(12, 1, 2)};
  list.IndexAngles = {{0, 40, 10, 25}, {0, 15, 5}};
  const std::vector<ToolOrderEntry> order = BuildToolOrderList(list);
  std::vector<float> angles;
  for (const ToolOrderEntry& t : order) {
    EXPECT_EQ(t.Tooled, -1);
    angles.push_back(t.IndexAngle);
  }
  EXPECT_EQ(angles, (std::vector<float>{40, 10, 25, 15, 5}));

  // Applied: each row's records in the order of its angles, the last angle
  // of a row in its place before the next row.
  for (const core::EntityRecord& r :
       {PunchAt(1, 12, 5), PunchAt(2, 10, 25), PunchAt(3, 12, 15), PunchAt(4, 10, 10), PunchAt(5, 10, 40)})
    session.Add(r);
  ASSERT_TRUE(ApplyToolOrder(MainSession, list));
  std::vector<float> xs;
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) xs.push_back(session.Record(n).Points[4].X);
  EXPECT_EQ(xs, (std::vector<float>{5, 4, 2, 3, 1}));
}

}  // namespace toolingtest
