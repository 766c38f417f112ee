// The rectangle's automatic tool choice as a table: rectangle, libraries
// and machine in, the proposed type, size, station and angle out; and the
// preselection of a present tool.
#include <optional>

#include "ToolingFixture.h"
#include "core/Helpers.h"
#include "tooling/ShapeToolRules.h"

namespace toolingtest {
namespace {

using Library = std::vector<ToolRecord>;

// Builds the rectangle the rules are asked about, with its sides in Params 1 and 2 and its angle
// in degrees in Params 10. The side defaults to -1, a cut-out; the rows named "outside" pass 1,
// which leads to a round tool instead of a square or rectangle punch.
core::EntityRecord Rectangle(float x, float y, float angle, std::int16_t side = -1) {
  core::EntityRecord e;
  core::ClearEntity(e);
  e.Type = core::TypeRectangle;
  e.Params[1] = x;
  e.Params[2] = y;
  e.Params[10] = angle;
  e.CompSide = side;
  return e;
}

// Writes the one side into both sizes. Each slot is a station and the angle the tool has there, so
// {1, 90} is expected back as station 1 at 90 degrees. The type is 10 unless a row needs another
// kind of station.
ToolRecord B(float side, std::vector<std::pair<std::int16_t, float>> slots, std::int16_t type = 10) {
  return Rec("B", "Square", side, side, std::move(slots), type);
}
// The order of the sizes matters: at angle 0 the first one lies along X. D(50, 20) in a slot at 0
// therefore fits a 50 by 20 rectangle, while D(20, 50) in the same slot is listed but not chosen.
ToolRecord D(float s1, float s2, std::vector<std::pair<std::int16_t, float>> slots, std::int16_t type = 10) {
  return Rec("D", "Rect", s1, s2, std::move(slots), type);
}
// A round tool has only a diameter, so the second size stays 0.
ToolRecord A(float d, std::vector<std::pair<std::int16_t, float>> slots) { return Rec("A", "Round", d, 0, std::move(slots)); }

// A flat picture of a ShapeChoice, with texts and values in place of list indexes, so that a row
// can write out what it expects. The tables fill it by position, so the order of the fields must
// stay as it is.
struct Proposal {
  // May be set although nothing was chosen: the 30 by 30 square that no punch fits still ends on
  // "B".
  std::string Letter;  // the type selected, "" none
  bool Chosen = false;
  // The whole size list in library order, not just the tool that was picked.
  std::vector<std::string> Sizes;
  std::string Size;  // the selected entry
  // Stays 0 when no station is selected.
  std::int16_t Station = 0;
  std::optional<float> Angle;  // the selected angle entry
};

// Resolves the selected indexes into the entries they point at. A negative index means no
// selection and leaves the field at its default; it has to be tested before the cast, which would
// turn -1 into a huge position.
Proposal Of(const ShapeChoice& c) {
  Proposal p;
  p.Letter = c.Letter;
  p.Chosen = c.Chosen;
  for (const ListEntry& e : c.Sizes) p.Sizes.push_back(e.Text);
  if (c.SizeIndex >= 0) p.Size = c.Sizes[static_cast<std::size_t>(c.SizeIndex)].Text;
  if (c.StationIndex >= 0) p.Station = c.Stations[static_cast<std::size_t>(c.StationIndex)].StationNumber;
  // An angle counts only when the choice shows a list of angles. For the round tool of the outside
  // row it stays empty, which is different from a selected angle of 0.
  if (c.Angle == AngleShown::List && c.AngleIndex >= 0) p.Angle = c.Angles[static_cast<std::size_t>(c.AngleIndex)];
  return p;
}

class RectRules : public ToolingFixture {
 protected:
  RectRules() {
    Machine.PunchMachine = -1;
    // The rows rest on this value: a 20.05 punch passes for a side of 20 and a 50.05 one for 50,
    // but 50.2 is too far off.
    Tolerances.MatchTolerance = 0.1;
    // A tool in use is offered even on a full station, so entries left in this table would change
    // the proposals.
    ClearToolsInUse(kMainDrawing, ToolsInUse);
  }
};

// One row of the table, filled by position: the rectangle, whether a profile head is present, the
// three libraries and the proposal wanted.
struct Case {
  const char* Why;
  float X, Y, Angle;
  std::int16_t Side;
  bool Profiler;
  Library Squares, Rects, Rounds;
  Proposal Want;
};

// For a square cut-out the tries run from the exact square punch, through one within the
// tolerance, a rectangle punch by its first size and the default square, to a square between half
// and two thirds of the side. With a profile head only exact punches count, so 20.05 is refused
// for 20.
TEST_F(RectRules, AutomaticChoiceByRectangleAndTools) {
  // The number is the position in the library, counted from 1. For the 25 by 25 square the library
  // holds 30 and 10, so the default is the 10, which is not larger than the side and is taken.
  Material.LibraryDefaults[3].ToolNumber = 2;  // the default square punch
  Material.LibraryDefaults[4].ToolNumber = 2;  // the default round tool
  // Both limits of the half to two thirds rule are exclusive. For a side of 30 they are 15 and 20,
  // so the punches of 15 and 20 are passed over and 16 is chosen; the default, second in that
  // library, is 40 and too large.
  const Case cases[] = {
      {"square: a square punch of its side", 20, 20, 0, -1, false, {B(20.05f, {{2, 0}}), B(20, {{1, 90}})}, {}, {},
       {"B", true, {"20.05", "20"}, "20", 1, 90.0f}},
      {"square: within the tolerance when none is exact", 20, 20, 0, -1, false, {B(20.05f, {{2, 0}})}, {}, {},
       {"B", true, {"20.05"}, "20.05", 2, 0.0f}},
      {"square: a punch on a station at 45 degrees is not offered", 20, 20, 0, -1, false,
       {B(20, {{1, 45}}), B(19.95f, {{2, 180}})}, {}, {}, {"B", true, {"19.95"}, "19.95", 2, 180.0f}},
      {"square: a rectangle punch by its first size", 20, 20, 0, -1, false, {}, {D(5, 20, {{1, 0}}), D(20, 30, {{3, 270}})}, {},
       {"D", true, {"5x20", "20x30"}, "20x30", 3, 270.0f}},
      {"square: the default square punch when not larger", 25, 25, 0, -1, false, {B(30, {{1, 0}}), B(10, {{2, 0}})}, {}, {},
       {"B", true, {"30", "10"}, "10", 2, 0.0f}},
      {"square: over half and under two thirds of the side", 30, 30, 0, -1, false,
       {B(15, {{1, 0}}), B(40, {{1, 0}}), B(20, {{1, 0}}), B(16, {{3, 0}})}, {}, {},
       {"B", true, {"15", "40", "20", "16"}, "16", 3, 0.0f}},
      {"square: nothing fits", 30, 30, 0, -1, false, {B(15, {{1, 0}}), B(40, {{1, 0}})}, {}, {}, {"B", false, {}, "", 0, {}}},
      {"square with a profile head: the exact punch only", 20, 20, 0, -1, true, {B(20.05f, {{2, 0}})}, {D(20, 5, {{1, 0}})},
       {}, {"B", false, {}, "", 0, {}}},
      {"wide: a rectangle punch lying along it", 50, 20, 0, -1, false, {}, {D(20, 50, {{1, 0}}), D(50, 20, {{1, 0}, {2, 90}})},
       {}, {"D", true, {"20x50", "50x20"}, "50x20", 1, 0.0f}},
      {"wide: the first slot with room decides how the punch lies", 50, 20, 0, -1, false, {},
       {D(50, 20, {{2, 90}, {1, 0}})}, {}, {"B", false, {}, "", 0, {}}},
      {"wide at 90 degrees: the punch across it is listed, not chosen", 50, 20, 90, -1, false, {},
       {D(50, 20, {{1, 0}}), D(50, 20, {{2, 90}})}, {}, {"D", true, {"50x20", "50x20"}, "50x20", 2, 90.0f}},
      {"wide: an auto-index station does not lay the punch along", 50, 20, 0, -1, false, {B(20, {{3, 0}})},
       {D(50, 20, {{5, 0}}, 20)}, {}, {"B", true, {"20"}, "20", 3, 0.0f}},
      {"wide: a rectangle punch within the tolerance", 50, 20, 0, -1, false, {},
       {D(50.2f, 20, {{1, 0}}), D(50.05f, 19.95f, {{1, 180}})}, {}, {"D", true, {"50.2x20", "50.05x19.95"}, "50.05x19.95", 1, 180.0f}},
      {"wide: a square punch of the short side", 50, 20, 0, -1, false, {B(50, {{1, 0}}), B(20, {{2, 90}})}, {}, {},
       {"B", true, {"50", "20"}, "20", 2, 90.0f}},
      {"wide: the default square punch no larger than the short side", 50, 20, 0, -1, false,
       {B(30, {{1, 0}}), B(12, {{2, 0}})}, {}, {}, {"B", true, {"30", "12"}, "12", 2, 0.0f}},
      {"wide: a default square punch larger than the short side is not", 50, 20, 0, -1, false,
       {B(30, {{1, 0}}), B(25, {{2, 0}})}, {}, {}, {"B", false, {}, "", 0, {}}},
      {"wide with a profile head: no square punch is tried", 50, 20, 0, -1, true, {B(20, {{1, 0}})}, {D(50, 20, {{1, 90}})}, {},
       {"D", false, {}, "", 0, {}}},
      {"tall: the rectangle punch turned a quarter", 20, 50, 0, -1, false, {}, {D(50, 20, {{1, 0}}), D(50, 20, {{2, 270}})},
       {}, {"D", true, {"50x20", "50x20"}, "50x20", 2, 270.0f}},
      {"tall: a square punch of the short side", 20, 50, 0, -1, false, {B(20, {{4, 0}})}, {D(50, 20, {{1, 0}})}, {},
       {"B", true, {"20"}, "20", 4, 0.0f}},
      {"outside: the default round tool", 100, 50, 0, 1, false, {B(100, {{1, 0}})}, {}, {A(10, {{2, 0}}), A(12, {{3, 0}})},
       {"A", true, {"10", "12"}, "12", 3, {}}},
      {"outside with a profile head: none", 100, 50, 0, 1, true, {}, {}, {A(10, {{2, 0}}), A(12, {{3, 0}})},
       {"", false, {}, "", 0, {}}},
      {"a tool of size 0.1 or 1000 is never listed", 1000, 1000, 0, -1, false, {B(1000, {{1, 0}}), B(0.1f, {{1, 0}})}, {}, {},
       {"B", false, {}, "", 0, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    // Set in both directions, as rows with and without a profile head alternate.
    Machine.ProfilerPresent = c.Profiler ? -1 : 0;
    // All three libraries are written for each row, empty ones too, or the tools of the row before
    // would still be on offer.
    WriteLibrary("B", c.Squares);
    WriteLibrary("D", c.Rects);
    WriteLibrary("A", c.Rounds);
    const RectCut cut = RectCut::From(Rectangle(c.X, c.Y, c.Angle, c.Side));
    const Proposal got = Of(ChooseRectTool(CurrentOfferContext(), cut));
    EXPECT_EQ(got.Letter, c.Want.Letter);
    EXPECT_EQ(got.Chosen, c.Want.Chosen);
    // A row without a choice does not say what the size list holds, so the list is compared only
    // when a tool was chosen.
    if (c.Want.Chosen) EXPECT_EQ(got.Sizes, c.Want.Sizes);
    EXPECT_EQ(got.Size, c.Want.Size);
    EXPECT_EQ(got.Station, c.Want.Station);
    EXPECT_EQ(got.Angle, c.Want.Angle);
  }
}

// The size texts of a square cut-out's passes: the exact square and the
// default square show inches to 4 decimals and millimetres to 3; the
// others inches to 3 and millimetres as held.
TEST_F(RectRules, SquareCutOutSizeTextsByPass) {
  // Makes the second square of each library the default. In the pass 5 row that is 12.7, which
  // fits the side of 30 after 40 was found too large.
  Material.LibraryDefaults[3].ToolNumber = 2;
  struct Row {
    const char* why;
    float side;
    bool inch;
    Library squares, rects;
    std::vector<std::string> sizes;
  } rows[] = {
      {"pass 1, inches", 25.4f, true, {B(25.4f, {{1, 0}}), B(12.7f, {{2, 0}})}, {}, {"1", "0.5"}},
      {"pass 2, inches", 25.4f, true, {B(25.43f, {{1, 0}}), B(12.7f, {{1, 0}})}, {}, {"1.001", "0.5"}},
      {"pass 3, inches", 25.4f, true, {}, {D(25.4f, 6.35f, {{1, 0}}), D(13.0f, 6.35f, {{1, 0}})}, {"1x0.25", "0.512x0.25"}},
      {"pass 4, inches", 25.4f, true, {}, {D(25.43f, 6.35f, {{1, 0}})}, {"1.001x0.25"}},
      {"pass 5, inches", 30, true, {B(40, {{1, 0}}), B(12.7f, {{1, 0}})}, {}, {"1.5748", "0.5"}},
      {"pass 6, inches", 30, true, {B(17.0f, {{1, 0}})}, {}, {"0.669"}},
      {"pass 1, mm", 20, false, {B(20, {{1, 0}}), B(10.1234f, {{1, 0}})}, {}, {"20", "10.123"}},
      {"pass 2, mm", 20, false, {B(20.05f, {{1, 0}}), B(10.1234f, {{1, 0}})}, {}, {"20.05", "10.1234"}},
  };
  // The text shows which pass built the list. A punch of 25.43 mm is 1.00118 inches: pass 2 writes
  // 1.001, where a pass with 4 decimals would write 1.0012. The second tool of a row shows that
  // the whole list is written in the format of that pass.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    Machine.InchUnits = r.inch ? -1 : 0;
    WriteLibrary("B", r.squares);
    WriteLibrary("D", r.rects);
    WriteLibrary("A", {});
    const RectCut cut = RectCut::From(Rectangle(r.side, r.side, 0, -1));
    const Proposal got = Of(ChooseRectTool(CurrentOfferContext(), cut));
    ASSERT_TRUE(got.Chosen);
    EXPECT_EQ(got.Sizes, r.sizes);
  }
}

// The size texts in inches of the other choices: the outside round tool
// to 3 decimals; the wide and tall passes 3 (both sizes of a rectangle
// punch), 3, 4, 3 and 4 by pass, millimetres as held.
TEST_F(RectRules, OutsideWideAndTallSizeTextsByPass) {
  Material.LibraryDefaults[3].ToolNumber = 2;  // the default square punch
  Material.LibraryDefaults[4].ToolNumber = 2;  // the default round tool
  // For the wide and tall rows, passes 1 and 2 are a rectangle punch, exact and then within the
  // tolerance; 3 and 4 are a square punch of the short side in the same way; 5 is the default
  // square. Trailing zeros are dropped: 50.05 mm is 1.9705 inches and shows as 1.97.
  struct Row {
    const char* why;
    float x, y;
    std::int16_t side;
    bool inch;
    Library squares, rects, rounds;
    std::vector<std::string> sizes;
  } rows[] = {
      {"outside, inches", 100, 50, 1, true, {}, {}, {A(10, {{2, 0}}), A(25, {{3, 0}})}, {"0.394", "0.984"}},
      {"wide pass 1, inches", 20, 3, -1, true, {}, {D(20, 3, {{1, 0}})}, {}, {"0.787x0.118"}},
      {"wide pass 2, inches", 20, 3, -1, true, {}, {D(20.05f, 3, {{1, 0}})}, {}, {"0.789x0.118"}},
      {"wide pass 3, inches", 50, 20, -1, true, {B(30, {{1, 0}}), B(20, {{2, 0}})}, {}, {}, {"1.1811", "0.7874"}},
      {"wide pass 4, inches", 50, 20, -1, true, {B(30, {{1, 0}}), B(20.05f, {{2, 0}})}, {}, {}, {"1.181", "0.789"}},
      {"wide pass 5, inches", 50, 20, -1, true, {B(30, {{1, 0}}), B(12, {{2, 0}})}, {}, {}, {"1.1811", "0.4724"}},
      {"tall pass 1, inches", 20, 50, -1, true, {}, {D(50, 20, {{2, 270}})}, {}, {"1.969x0.787"}},
      {"tall pass 2, inches", 20, 50, -1, true, {}, {D(50.05f, 20, {{2, 270}})}, {}, {"1.97x0.787"}},
      {"tall pass 3, inches", 20, 50, -1, true, {B(20, {{4, 0}})}, {}, {}, {"0.7874"}},
      {"tall pass 4, inches", 20, 50, -1, true, {B(30, {{1, 0}}), B(20.05f, {{4, 0}})}, {}, {}, {"1.181", "0.789"}},
      {"tall pass 5, inches", 20, 50, -1, true, {B(30, {{1, 0}}), B(12, {{4, 0}})}, {}, {}, {"1.1811", "0.4724"}},
      {"outside, mm", 100, 50, 1, false, {}, {}, {A(10.1234f, {{2, 0}}), A(25, {{3, 0}})}, {"10.1234", "25"}},
      {"wide pass 2, mm", 20, 3, -1, false, {}, {D(20.05f, 3.0123f, {{1, 0}})}, {}, {"20.05x3.0123"}},
      {"wide pass 3, mm", 50, 20, -1, false, {B(10.1234f, {{1, 0}}), B(20, {{2, 0}})}, {}, {}, {"10.1234", "20"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    Machine.InchUnits = r.inch ? -1 : 0;
    WriteLibrary("B", r.squares);
    WriteLibrary("D", r.rects);
    WriteLibrary("A", r.rounds);
    const RectCut cut = RectCut::From(Rectangle(r.x, r.y, 0, r.side));
    const Proposal got = Of(ChooseRectTool(CurrentOfferContext(), cut));
    ASSERT_TRUE(got.Chosen);
    EXPECT_EQ(got.Sizes, r.sizes);
  }
  // Leaves the units at millimetres even if the table is reordered to end with an inch row.
  Machine.InchUnits = 0;
}

// A tool in use is offered on its own station at its own angle even when
// its stations are full; a full station is not offered otherwise.
TEST_F(RectRules, ToolsInUseAndFullStations) {
  WriteLibrary("D", {D(50, 20, {{1, 0}, {2, 0}})});
  // Without square punches there is nothing to fall back on when the rectangle punch is refused.
  WriteLibrary("B", {});
  // Both stations of the only punch are now full, so the first call must choose nothing.
  Stations.StationTable[1].Free = 0;
  Stations.StationTable[2].Free = 0;
  const RectCut cut = RectCut::From(Rectangle(50, 20, 0));
  EXPECT_FALSE(ChooseRectTool(CurrentOfferContext(), cut).Chosen);
  // The entry repeats the letter, name, sizes and station type of library record 1. Its angle of
  // 180 differs from the 0 of the slot on station 2, so the result proves that the angle comes
  // from the tool in use.
  ToolInUseEntry& u = ToolsInUse[1];
  u.LibraryRecord = 1;
  u.Letter = "D";
  u.Name = "Rect";
  u.Sizes[1] = 50;
  u.Sizes[2] = 20;
  u.Station = 2;
  u.StationType = 10;
  u.ToolAngle = 180;
  const Proposal got = Of(ChooseRectTool(CurrentOfferContext(), cut));
  EXPECT_TRUE(got.Chosen);
  EXPECT_EQ(got.Station, 2);
  EXPECT_EQ(got.Angle, 180.0f);
}

// With an active turret a tool is offered only on the stations and at the
// angles at which the turret holds it.
TEST_F(RectRules, ActiveTurretDecidesTheStations) {
  // All three slots lay the punch along the rectangle, and without a turret the first would win
  // with station 1. Getting station 3 at 180 shows that the turret line decided.
  const ToolRecord rect = D(50, 20, {{1, 0}, {2, 0}, {3, 180}});
  WriteLibrary("D", {rect});
  OfferContext ctx = CurrentOfferContext();
  ctx.ActiveTurret = 1;
  TurretLine line;
  line.Position = 1;
  line.Letter = "D";
  line.Name = "Rect";
  line.Sizes = rect.Sizes;
  line.AngleText = "180";
  line.Station = 3;
  ctx.Turret = {line};
  const RectCut cut = RectCut::From(Rectangle(50, 20, 0));
  const Proposal got = Of(ChooseRectTool(ctx, cut));
  EXPECT_TRUE(got.Chosen);
  EXPECT_EQ(got.Station, 3);
  EXPECT_EQ(got.Angle, 180.0f);
  // An active turret that holds no tools offers nothing; the choice does not go back to the
  // library's own slots.
  ctx.Turret.clear();
  EXPECT_TRUE(Of(ChooseRectTool(ctx, cut)).Sizes.empty());
}

TEST_F(RectRules, PresentToolIsFoundBySizesAndStation) {
  // Only the last record matches the 20 by 10 tool on station 2: the first has the station but its
  // sizes swapped, the second has the sizes but only station 1. The angle of 270 then selects its
  // second slot.
  WriteLibrary("D", {D(10, 20, {{2, 90}}), D(20, 10, {{1, 0}}), D(20, 10, {{2, 90}, {2, 270}})});
  const RectCut cut = RectCut::From(Rectangle(100, 50, 0));
  struct Row {
    const char* Why;
    core::ToolingBlock Tool;
    Proposal Want;
  };
  const Row rows[] = {
      {"sizes in their order and the station among the slots", Tool("D", "Rect", 20, 10, 2, 10, 270),
       {"D", true, {"10x20", "20x10", "20x10"}, "20x10", 2, 270.0f}},
      {"a station no record holds", Tool("D", "Rect", 20, 10, 4, 10, 0), {"D", false, {}, "", 0, {}}},
      {"a letter the dialog does not offer", Tool("U", "Shape", 20, 10, 2), {"", false, {}, "", 0, {}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Why);
    const ShapeChoice c = RestoreRectTool(CurrentOfferContext(), cut, r.Tool);
    const Proposal got = Of(c);
    EXPECT_EQ(got.Letter, r.Want.Letter);
    EXPECT_EQ(got.Chosen, r.Want.Chosen);
    if (r.Want.Chosen) {
      EXPECT_EQ(got.Sizes, r.Want.Sizes);
      // The index is fixed because a single row expects a tool; another such row would need an
      // index of its own.
      EXPECT_EQ(c.SizeIndex, 2);  // the first record with the station
    }
    EXPECT_EQ(got.Station, r.Want.Station);
    EXPECT_EQ(got.Angle, r.Want.Angle);
  }
}

TEST_F(RectRules, ToolSpansAlongTheSides) {
  // The angles in the rows are measured against this 30. At 30 and 210 the punch lies along the
  // sides and spans 20 by 10; at 120 and 300 it lies across and spans 10 by 20; at 0 it does
  // neither and both spans are 0.
  const RectCut cut = RectCut::From(Rectangle(100, 50, 30));
  // All letters share these sizes. The square and the round tool use only the first, hence 20 by
  // 20, and the round one at any angle, such as 7.
  core::OneBased<float, 4> sizes;
  sizes[1] = 20;
  sizes[2] = 10;
  struct Row {
    const char* Letter;
    float Angle;
    double X, Y;
  };
  const Row rows[] = {{"D", 30, 20, 10}, {"D", 210, 20, 10}, {"D", 120, 10, 20}, {"D", 300, 10, 20}, {"D", 0, 0, 0},
                      {"B", 120, 20, 20}, {"B", 45, 0, 0},   {"A", 7, 20, 20}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.Letter) + " at " + std::to_string(r.Angle));
    // Starts at -1 so that a span of 0 must have been written by the call.
    double x = -1, y = -1;
    RectToolSpans(r.Letter, sizes, r.Angle, cut, x, y);
    EXPECT_EQ(x, r.X);
    EXPECT_EQ(y, r.Y);
  }
}

TEST_F(RectRules, DefaultPitchOfARoundTool) {
  struct Row {
    double Increment, Tool, Pitch;
  };
  // With no increment set, 20 gives a quarter of the tool, 5, while 40 gives 6 and not 10, and 0.3
  // gives 0.1 and not 0.075. A pitch is also held to the tool size divided by 1.5: 0.12 gives
  // 0.08, and a set increment of 2 drops to 1.333 for a tool of 2.
  const Row rows[] = {{0, 20, 5}, {0, 40, 6}, {0, 0.12, 0.08}, {0, 0.3, 0.1}, {2, 20, 2}, {2, 2, 2.0 / 1.5}};
  for (const Row& r : rows) {
    // The pitch function takes only the tool size and reads the increment from the material, so it
    // must be set before the call.
    Material.DefaultNibbleIncrement = r.Increment;
    EXPECT_NEAR(RectDefaultPitch(r.Tool), r.Pitch, 1e-12) << r.Increment << " " << r.Tool;
  }
}

}  // namespace
}  // namespace toolingtest
