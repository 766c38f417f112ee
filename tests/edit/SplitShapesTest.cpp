// Circle, single-D, double-D and obround cut-outs into their pieces: for
// each a table of records and the pieces they must give.

#include <gtest/gtest.h>

#include <cmath>

#include "CanvasSession.h"
#include "SplitTestSupport.h"
#include "core/Settings.h"
#include "edit/SplitPieces.h"

using canvastest::CanvasSession;
using core::EntityRecord;
using namespace splittest;

namespace {

constexpr std::int16_t L120 = core::TypeLineProfile;
constexpr std::int16_t A130 = core::TypeArcProfile;
constexpr std::int16_t P210 = core::TypePunch;

// The lead-in of 3 and the lead-out of 4 differ so that ExpectLeadsAtTheEnds can tell one from the
// other.
EntityRecord WithLeads(EntityRecord r) {
  r.LeadIn.Kind = 1;
  r.LeadIn.Length = 3;
  r.LeadOut.Kind = 1;
  r.LeadOut.Length = 4;
  r.MachFunction = 1;
  r.FunctionTime = 1.5f;
  return r;
}

// Lead-in on the first piece only, lead-out and function on the last only.
void ExpectLeadsAtTheEnds(const std::vector<EntityRecord>& pieces) {
  // Inner pieces must carry neither leads nor function; left on them, the head would lead in and
  // out at each joint of the outline.
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    SCOPED_TRACE("leads of piece " + std::to_string(i + 1));
    EXPECT_EQ(pieces[i].LeadIn.Length, i == 0 ? 3.0f : 0.0f);
    EXPECT_EQ(pieces[i].LeadOut.Length, i + 1 == pieces.size() ? 4.0f : 0.0f);
    EXPECT_EQ(pieces[i].MachFunction, i + 1 == pieces.size() ? 1 : 0);
  }
}

// Centred on 50, 60, away from the origin, so a piece that loses its centre is noticed.
// IntParams[3] = -1 asks for the inside to be punched to scrap.
EntityRecord Circle(float radius, float pitch, std::int16_t side, const core::ToolingBlock& tool, bool scrap = false) {
  EntityRecord r = Shape(core::TypeCircle, "Circle", 50, 60, radius, 0, pitch, 0, side, tool);
  r.IntParams[3] = scrap ? -1 : 0;
  r.MachFunction = 1;
  return r;
}

// With a radius of 10 and a flat of 16, half the flat is 8 and the flat lies at the root of 100 -
// 64 = 6. That gives the ends 8, 6 and -8, 6 used in the tables.
EntityRecord SingleD(std::int16_t side, const core::ToolingBlock& tool = {}, float flat = 16, float pitch = 0) {
  return WithLeads(Shape(core::TypeSingleD, "Single D", 0, 0, 10, flat, pitch, 0, side, tool));
}

// The flats are 12 apart on a radius of 10, so they lie at y = 6 and -6, each running from x = -8
// to 8 and 16 long.
EntityRecord DoubleD(std::int16_t side, const core::ToolingBlock& tool = {}, float angle = 0, float pitch = 0) {
  return WithLeads(Shape(core::TypeDoubleD, "Double D", 0, 0, 10, 12, pitch, angle, side, tool));
}

// Centred on 100, 100 and 20 wide, so the end radius is 10. A length of 50 leaves a straight of
// 30, from x = 85 to 115. A negative length gives the same slot drawn clockwise.
EntityRecord Slot(float length, std::int16_t side, const core::ToolingBlock& tool = {}, float pitch = 0) {
  return WithLeads(Shape(core::TypeObround, "Obround", 100, 100, length, 20, pitch, 0, side, tool));
}

// A record as a file may hold it, its side not made -1 by a recomputation.
EntityRecord StoredSide(EntityRecord r, std::int16_t side) {
  // Written after the record is built, as building it may already have set the side.
  r.CompSide = side;
  return r;
}

}  // namespace

TEST(SplitOutline, DirectionFollowsSideCutDirectionAndQuadrant) {
  struct Row {
    std::int16_t quadrant, side, cut;
    bool reversed;
  };
  // In quadrant 1 the outline is reversed when side and cut direction have opposite signs, in
  // quadrant 2 when they have the same sign. A zero in either one leaves it unreversed.
  const Row rows[] = {
      {1, -1, -1, false}, {1, -1, 0, false}, {1, -1, 1, true},   {1, 1, -1, true},  {1, 1, 0, false},
      {1, 1, 1, false},   {2, -1, -1, true}, {2, -1, 0, false},  {2, -1, 1, false}, {2, 1, -1, false},
      {2, 1, 0, false},   {2, 1, 1, true},   {1, 0, 1, false},   {3, 0, -1, false},
      {1, -1, 5, true},  // another cut direction counts by its sign
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.quadrant) + " " + std::to_string(row.side) + " " + std::to_string(row.cut));
    // Both globals feed OutlineRunsReversed besides its argument, so each row has to set the two
    // of them.
    Machine.Quadrant = row.quadrant;
    Material.CutDirection = row.cut;
    EXPECT_EQ(OutlineRunsReversed(row.side), row.reversed);
  }
}

TEST(SplitCircle, AnUntooledCircleIsItselfAsAFullArcInTheCuttingDirection) {
  // In a full circle the start and end fall together, so only the sign of the sweep shows the
  // direction. Side -1 with cut direction 1 reverses it to -360, while cut direction 0 keeps 360.
  for (std::int16_t cut : {1, 0}) {
    SCOPED_TRACE(cut);
    CanvasSession s;
    Material.CutDirection = cut;
    MainSession.MarkedCount = 1;
    EntityRecord circle = WithLeads(Circle(20, 0, -1, {}));
    circle.MarkFlag = -1;
    const SplitRun run = RunSplit(circle);
    ASSERT_EQ(run.pieces.size(), 1u);
    const EntityRecord& arc = run.pieces[0];
    EXPECT_EQ(arc.Type, A130);
    EXPECT_EQ(arc.Name.Trimmed(), "Arc Profile");
    EXPECT_EQ(arc.Params[11], cut == 1 ? -360.0f : 360.0f);
    EXPECT_EQ(arc.Params[1], 20.0f);
    EXPECT_EQ(arc.Points[4], circle.Points[4]);
    EXPECT_EQ(arc.MarkFlag, -1);
    EXPECT_EQ(arc.LeadIn, circle.LeadIn);
    EXPECT_EQ(arc.LeadOut, circle.LeadOut);
    EXPECT_EQ(arc.MachFunction, 1);
    // One piece replaces one shape, so the marked count stays as it was.
    EXPECT_EQ(MainSession.MarkedCount, 1);
    EXPECT_EQ(s.draws.size(), 1u);  // not erased first
  }
}

// The pieces as built, before their recomputation derives the hits.
TEST(SplitCircle, APunchedCircleIsAPunchOrItsNibbledOutlineWithScrapRings) {
  const core::ToolingBlock d10 = Tool("A", 10);
  struct Row {
    const char* what;
    EntityRecord circle;
    std::vector<std::int16_t> types;
  };
  // Scrap comes first: the punch at the centre, then the rings, and the outline last. A tool that
  // fills the circle needs a single punch, and an inside circle without a pitch becomes one too.
  // Outside, the scrap request is ignored because the part inside the line is kept.
  const Row rows[] = {
      {"inside, pitch 3", Circle(20, 3, -1, d10), {A130}},
      {"punch to scrap", Circle(20, 3, -1, d10, true), {P210, core::TypeArcPattern, A130}},
      {"tool as big as the circle", Circle(5, 3, -1, d10), {P210}},
      {"inside, pitch 0", Circle(20, 0, -1, d10), {P210}},
      {"outside never scraps", Circle(20, 3, 1, d10, true), {A130}},
      // A tool of no size clears nothing: no ring, and the loop ends.
      {"tool of no size", Circle(20, 3, -1, Tool("B", 0), true), {P210, A130}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const SplitPlan plan = SplitCircle(row.circle);
    ASSERT_EQ(plan.Pieces.size(), row.types.size());
    for (std::size_t i = 0; i < row.types.size(); ++i) {
      const EntityRecord& p = plan.Pieces[i];
      EXPECT_EQ(p.Type, row.types[i]);
      EXPECT_EQ(p.Points[4], row.circle.Points[4]);
      EXPECT_EQ(p.Tool, row.circle.Tool);
      // The function waits for the last piece, whatever the number of rings before it.
      EXPECT_EQ(p.MachFunction, i + 1 == row.types.size() ? 1 : 0);
    }
  }
  // The tool's centre runs on a radius of 20 - 5 = 15, a path 94.2 long. That holds 31 whole steps
  // of 3, so 32 hits 360 / 31 degrees apart. The radius stored on the piece is still the 20 of the
  // circle, not the path's.
  const EntityRecord outline = SplitCircle(Circle(20, 3, -1, d10)).Pieces[0];
  EXPECT_EQ(outline.IntParams[1], 32);
  EXPECT_FLOAT_EQ(outline.Params[12], static_cast<float>(360.0 / 31));
  EXPECT_EQ(outline.Params[1], 20.0f);
  EXPECT_EQ(outline.Params[3], 3.0f);
  EXPECT_EQ(outline.Params[11], 360.0f);
  EXPECT_EQ(outline.CompSide, -1);

  // The centre punch clears up to a radius of 5 and the outline from 10 outwards, so the ring runs
  // midway, at 7.5. Its 10 hits stand 360 / 9 = 40 degrees apart, which is 7.5 × 0.698 = 5.236
  // along the arc.
  const EntityRecord ring = SplitCircle(Circle(20, 3, -1, d10, true)).Pieces[1];
  EXPECT_EQ(ring.Params[1], 7.5f);
  EXPECT_EQ(ring.IntParams[1], 10);
  EXPECT_FLOAT_EQ(ring.Params[12], 40.0f);
  EXPECT_NEAR(ring.Params[3], 5.235988, 1e-5);
  EXPECT_EQ(ring.Params[11], 360.0f);

  const EntityRecord outside = SplitCircle(Circle(20, 3, 1, d10)).Pieces[0];
  EXPECT_EQ(outside.IntParams[1], 53);  // floor(2 pi 25 / 3) + 1
}

TEST(SplitSingleD, AnUntooledSingleDIsItsFlatAndRoundSideInTheCuttingDirection) {
  struct Row {
    const char* what;
    std::int16_t side, cut;
    std::vector<Want> pieces;
  };
  // The flat goes from 8, 6 to -8, 6, and the round side takes up at 143.13 degrees and sweeps
  // 253.74 to close at 36.87. Reversed, the order of the pieces turns round as well, so the arc
  // comes first. The flat then changes its side code to 1, while the arc keeps -1 and shows the
  // direction in its negative sweep.
  const Row rows[] = {
      {"normal", 0, 0, {{L120, 8, 6, -8, 6, 180, 0, 0}, {A130, -8, 6, 8, 6, 143.13, 253.74, 0}}},
      {"inside, normal", -1, -1, {{L120, 8, 6, -8, 6, 180, 0, -1}, {A130, -8, 6, 8, 6, 143.13, 253.74, -1}}},
      {"inside, reversed", -1, 1, {{A130, 8, 6, -8, 6, 36.87, -253.74, -1}, {L120, -8, 6, 8, 6, 0, 0, 1}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CanvasSession s;
    Material.CutDirection = row.cut;
    const SplitRun run = RunSplit(SingleD(row.side));
    ExpectPieces(run.pieces, row.pieces);
    ExpectLeadsAtTheEnds(run.pieces);
  }
  const SplitPlan plan = SplitSingleD(SingleD(0));
  // The arc's middle point lies opposite the flat; a middle at 0, 10 would describe the short arc
  // above the flat instead.
  EXPECT_EQ(plan.Pieces[1].Points[2], (core::PointXY{0, -10}));
  EXPECT_EQ(plan.Pieces[0].Params[1], 16.0f);
}

TEST(SplitSingleD, APunchedSingleDIsItsNibbledSidesOrOnePunch) {
  Machine.Quadrant = 1;
  // Punched, the arc comes first and the flat last. Inside, the 4 by 4 tool runs on a radius of 10
  // - 2 = 8, where 253.74 degrees are 35.4 long: 17 steps of 2, so 18 hits 253.74 / 17 = 14.926
  // degrees apart. The flat of 16 takes 8 steps and 9 hits.
  const EntityRecord nibbled = SingleD(-1, Tool("B", 4, 4), 16, 2);
  const SplitPlan plan = SplitSingleD(nibbled);
  ASSERT_EQ(plan.Pieces.size(), 2u);
  const EntityRecord& arc = plan.Pieces[0];
  const EntityRecord& flat = plan.Pieces[1];
  EXPECT_EQ(arc.Type, A130);
  EXPECT_EQ(arc.IntParams[1], 18);
  EXPECT_FLOAT_EQ(arc.Params[12], 14.926f);
  EXPECT_EQ(arc.CompSide, -1);
  EXPECT_EQ(arc.EndComp, -1);
  EXPECT_EQ(flat.Type, L120);
  EXPECT_EQ(flat.IntParams[1], 9);
  EXPECT_EQ(flat.Params[2], 2.0f);
  EXPECT_EQ(flat.Params[5], 16.0f);
  EXPECT_EQ(flat.CompSide, -1);
  EXPECT_EQ(flat.EndComp, -1);
  EXPECT_EQ(flat.MachFunction, 1);
  EXPECT_EQ(arc.MachFunction, 0);
  EXPECT_EQ(flat.LeadIn.Kind, 0);  // a punched outline has no leads

  // The shape is 20 wide and 10 + 6 = 16 high, just the size of this tool, so one punch at the
  // centre makes it.
  const SplitPlan one = SplitSingleD(SingleD(-1, Tool("G", 20, 16), 16, 2));
  ASSERT_EQ(one.Pieces.size(), 1u);
  EXPECT_EQ(one.Pieces[0].Type, P210);
  EXPECT_EQ(one.Pieces[0].Points[4], (core::PointXY{0, 0}));
  EXPECT_EQ(one.Pieces[0].MachFunction, 1);
}

TEST(SplitDoubleD, AnUntooledOrProfileCutDoubleDIsFourOutlinePieces) {
  struct Row {
    const char* what;
    EntityRecord dd;
    std::int16_t cut;
    std::vector<Want> pieces;
  };
  // The arcs cover 2 × 36.87 = 73.74 degrees, from 323.13 on the right and from 143.13 on the
  // left. Without compensation the cut direction of 1 has no effect. Reversed, the pieces run in
  // the opposite order, starting with the lower flat, and the lines change to side 1. Turning by
  // 90 moves the corner 8, 6 to -6, 8 and adds 90 to the angles.
  const Row rows[] = {
      {"no compensation", DoubleD(0), 1,
       {{A130, 8, -6, 8, 6, 323.13, 73.74, 0},
        {L120, 8, 6, -8, 6, 180, 0, 0},
        {A130, -8, 6, -8, -6, 143.13, 73.74, 0},
        {L120, -8, -6, 8, -6, 0, 0, 0}}},
      {"profile head inside, reversed", DoubleD(-1, ProfileHead()), 1,
       {{L120, 8, -6, -8, -6, 180, 0, 1},
        {A130, -8, -6, -8, 6, 216.87, -73.74, -1},
        {L120, -8, 6, 8, 6, 0, 0, 1},
        {A130, 8, 6, 8, -6, 36.87, -73.74, -1}}},
      {"profile head inside, normal", DoubleD(-1, ProfileHead()), -1,
       {{A130, 8, -6, 8, 6, 323.13, 73.74, -1},
        {L120, 8, 6, -8, 6, 180, 0, -1},
        {A130, -8, 6, -8, -6, 143.13, 73.74, -1},
        {L120, -8, -6, 8, -6, 0, 0, -1}}},
      {"turned by 90", DoubleD(0, {}, 90), 0,
       {{A130, 6, 8, -6, 8, 53.13, 73.74, 0},
        {L120, -6, 8, -6, -8, 270, 0, 0},
        {A130, -6, -8, 6, -8, 233.13, 73.74, 0},
        {L120, 6, -8, 6, 8, 90, 0, 0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CanvasSession s;
    Material.CutDirection = row.cut;
    const SplitRun run = RunSplit(row.dd);
    ExpectPieces(run.pieces, row.pieces);
    ExpectLeadsAtTheEnds(run.pieces);
  }
  const SplitPlan plan = SplitDoubleD(DoubleD(0));
  // The middle points tell an arc bulging outwards from one bent the other way between the same
  // ends.
  EXPECT_EQ(plan.Pieces[0].Points[2], (core::PointXY{10, 0}));
  EXPECT_EQ(plan.Pieces[2].Points[2], (core::PointXY{-10, 0}));
  EXPECT_EQ(plan.Pieces[1].Points[2], (core::PointXY{0, 6}));
  EXPECT_EQ(plan.Pieces[3].Params[1], 16.0f);
}

TEST(SplitDoubleD, APunchedDoubleDIsNibbledOrOnePunch) {
  Machine.Quadrant = 1;
  struct Row {
    const char* what;
    EntityRecord dd;
    std::int16_t side, endComp, arcHits;
    float arcPitch;
  };
  const core::ToolingBlock round5 = Tool("A", 5, 5);
  // Half the tool is taken off the radius inside and added outside. Inside, 7.5 gives an arc of
  // 9.65, so 3 steps of 3 and 4 hits. Outside, 12.5 gives 16.1, so 5 steps and 6 hits. The 20 by
  // 12 punch counts with half of its 12: a radius of 16 gives 20.6, so 6 steps and 7 hits. The arc
  // pitch is 73.74 divided by the steps.
  const Row rows[] = {
      {"inside", DoubleD(-1, round5, 0, 3), -1, -1, 4, 24.58f},
      {"no compensation counts as inside", DoubleD(0, round5, 0, 3), -1, -1, 4, 24.58f},
      {"outside", DoubleD(1, round5, 0, 3), 1, 0, 6, 14.748f},
      {"a double-D punch outside is nibbled", DoubleD(1, Tool("H", 20, 12), 0, 3), 1, 0, 7, 12.29f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const SplitPlan plan = SplitDoubleD(row.dd);
    ASSERT_EQ(plan.Pieces.size(), 4u);
    ExpectPieces(plan.Pieces, {{L120, -8, -6, 8, -6, 0, 0, row.side},
                               {A130, 8, -6, 8, 6, 323.13, 73.74, row.side},
                               {L120, 8, 6, -8, 6, 180, 0, row.side},
                               {A130, -8, 6, -8, -6, 143.13, 73.74, row.side}});
    for (const EntityRecord& p : plan.Pieces) {
      EXPECT_EQ(p.EndComp, row.endComp);
      EXPECT_EQ(p.LeadIn.Kind, 0);
      if (p.Type == L120) {
        // The pitch of 3 fits 5 whole times into 16, so there are 6 hits, and the step is
        // stretched to 16 / 5 = 3.2 so that the last one ends at the corner.
        EXPECT_EQ(p.IntParams[1], 6);
        EXPECT_FLOAT_EQ(p.Params[2], 3.2f);
        EXPECT_EQ(p.Params[5], 16.0f);
      } else {
        EXPECT_EQ(p.IntParams[1], row.arcHits);
        EXPECT_FLOAT_EQ(p.Params[12], row.arcPitch);
      }
    }
    EXPECT_EQ(plan.Pieces[3].MachFunction, 1);
  }

  CanvasSession s;
  MainSession.MarkedCount = 1;
  // The punch has the shape's own size, 20 by 12, so it is made in one hit and the marked count
  // stays at 1.
  EntityRecord punch = DoubleD(-1, Tool("H", 20, 12), 0, 3);
  punch.MarkFlag = -1;
  const SplitRun one = RunSplit(punch);
  ASSERT_EQ(one.pieces.size(), 1u);
  EXPECT_EQ(one.pieces[0].Type, P210);
  EXPECT_EQ(one.pieces[0].MarkFlag, -1);
  EXPECT_EQ(one.pieces[0].MachFunction, 1);
  EXPECT_EQ(MainSession.MarkedCount, 1);

  EntityRecord marked = DoubleD(-1, round5, 0, 3);
  marked.MarkFlag = -1;
  RunSplit(marked);
  // Four marked pieces take the place of one marked shape: 1 + 4 - 1 = 4.
  EXPECT_EQ(MainSession.MarkedCount, 4);
}

TEST(SplitObround, AnUntooledOrProfileCutSlotIsItsOutlineInTheChosenDirection) {
  struct Row {
    const char* what;
    EntityRecord slot;
    std::int16_t quadrant, cut, profiler;
    std::vector<Want> pieces;
  };
  // A slot starts with its lower straight; reversed, it starts with the upper one. The cut
  // direction reverses it only where a profile head is present, and a negative length reverses it
  // by itself. Another quadrant changes the side code of the lines but not of the arcs. Cut by the
  // profile head, the outline starts at 125, 100, the middle of the right-hand end, so that end
  // comes as two arcs of 90 and there are five pieces.
  const Row rows[] = {
      {"anticlockwise", Slot(50, 0), 1, 1, -1,
       {{L120, 85, 90, 115, 90, 0, 0, 0},
        {A130, 115, 90, 115, 110, 270, 180, 0},
        {L120, 115, 110, 85, 110, 180, 0, 0},
        {A130, 85, 110, 85, 90, 90, 180, 0}}},
      {"drawn clockwise", Slot(-50, 0), 1, 1, -1,
       {{L120, 115, 90, 85, 90, 180, 0, 0},
        {A130, 85, 90, 85, 110, 270, -180, 0},
        {L120, 85, 110, 115, 110, 0, 0, 0},
        {A130, 115, 110, 115, 90, 90, -180, 0}}},
      {"turned clockwise by the cut direction", Slot(50, -1), 1, 1, -1,
       {{L120, 85, 110, 115, 110, 0, 0, 1},
        {A130, 115, 110, 115, 90, 90, -180, -1},
        {L120, 115, 90, 85, 90, 180, 0, 1},
        {A130, 85, 90, 85, 110, 270, -180, -1}}},
      {"no profile head keeps the drawn direction", Slot(50, -1), 1, 1, 0,
       {{L120, 85, 90, 115, 90, 0, 0, -1},
        {A130, 115, 90, 115, 110, 270, 180, -1},
        {L120, 115, 110, 85, 110, 180, 0, -1},
        {A130, 85, 110, 85, 90, 90, 180, -1}}},
      {"another quadrant", Slot(50, -1), 2, 0, -1,
       {{L120, 85, 90, 115, 90, 0, 0, 1},
        {A130, 115, 90, 115, 110, 270, 180, -1},
        {L120, 115, 110, 85, 110, 180, 0, 1},
        {A130, 85, 110, 85, 90, 90, 180, -1}}},
      {"profile-cut from the end of the axis", Slot(50, 0, ProfileHead()), 1, 1, -1,
       {{A130, 125, 100, 115, 110, 0, 90, 0},
        {L120, 115, 110, 85, 110, 180, 0, 0},
        {A130, 85, 110, 85, 90, 90, 180, 0},
        {L120, 85, 90, 115, 90, 0, 0, 0},
        {A130, 115, 90, 125, 100, 270, 90, 0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CanvasSession s;
    Machine.Quadrant = row.quadrant;
    Material.CutDirection = row.cut;
    Machine.ProfilerPresent = row.profiler;
    const SplitRun run = RunSplit(row.slot);
    ExpectPieces(run.pieces, row.pieces);
    ExpectLeadsAtTheEnds(run.pieces);
    for (const EntityRecord& p : run.pieces) {
      if (p.Type == A130) EXPECT_EQ(p.Params[1], 10.0f);
      EXPECT_EQ(p.Tool, row.slot.Tool);
    }
  }
}

TEST(SplitObround, APunchedSlotIsAPunchAnAxisLineOrANibbledOutline) {
  Machine.Quadrant = 1;
  const auto f = [](float length, float width) { return Tool("F", length, width); };
  struct Row {
    const char* what;
    EntityRecord slot;
    std::vector<Want> pieces;
  };
  // A punch of the slot's full size makes it in one hit, and a shorter one of the same width runs
  // along the axis from end to end. The 8 by 8 tool is nibbled round the outline instead. Its two
  // passes leave a strip of 20 - 2 × 8 = 4 down the middle, so a line along the axis clears that
  // first, from 115 to 85. Outside, nothing is cleared and a matching obround punch is nibbled as
  // well.
  const Row rows[] = {
      {"obround punch of the slot's length", Slot(50, -1, f(50, 20)), {{P210, 100, 100, 0, 0, 0, 0, 0}}},
      {"shorter obround punch", Slot(50, -1, f(30, 20)), {{L120, 75, 100, 125, 100, 0, 0, 0}}},
      {"tool as wide as the slot", Slot(50, -1, Tool("D", 30, 20), 4), {{L120, 75, 100, 125, 100, 0, 0, 0}}},
      {"clearing line", Slot(50, -1, Tool("B", 8, 8), 4),
       {{L120, 115, 100, 85, 100, 180, 0, 0},
        {L120, 85, 90, 115, 90, 0, 0, -1},
        {A130, 115, 90, 115, 110, 270, 180, -1},
        {L120, 115, 110, 85, 110, 180, 0, -1},
        {A130, 85, 110, 85, 90, 90, 180, -1}}},
      {"tool too narrow to leave a strip", Slot(50, -1, Tool("B", 6, 6), 4),
       {{L120, 85, 90, 115, 90, 0, 0, -1},
        {A130, 115, 90, 115, 110, 270, 180, -1},
        {L120, 115, 110, 85, 110, 180, 0, -1},
        {A130, 85, 110, 85, 90, 90, 180, -1}}},
      {"side 0 as stored counts as inside", StoredSide(Slot(50, -1, Tool("B", 6, 6), 4), 0),
       {{L120, 85, 90, 115, 90, 0, 0, -1},
        {A130, 115, 90, 115, 110, 270, 180, -1},
        {L120, 115, 110, 85, 110, 180, 0, -1},
        {A130, 85, 110, 85, 90, 90, 180, -1}}},
      {"outside", Slot(50, 1, Tool("B", 8, 8), 4),
       {{L120, 85, 90, 115, 90, 0, 0, 1},
        {A130, 115, 90, 115, 110, 270, 180, 1},
        {L120, 115, 110, 85, 110, 180, 0, 1},
        {A130, 85, 110, 85, 90, 90, 180, 1}}},
      {"obround punch outside is nibbled", Slot(50, 1, f(30, 8), 4),
       {{L120, 85, 90, 115, 90, 0, 0, 1},
        {A130, 115, 90, 115, 110, 270, 180, 1},
        {L120, 115, 110, 85, 110, 180, 0, 1},
        {A130, 85, 110, 85, 90, 90, 180, 1}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const SplitPlan plan = SplitObround(row.slot);
    ExpectPieces(plan.Pieces, row.pieces);
    for (const EntityRecord& p : plan.Pieces) {
      EXPECT_EQ(p.Tool, row.slot.Tool);
      // The last piece is told by its address, which works because the loop takes the pieces by
      // reference; a copy would never match.
      EXPECT_EQ(p.MachFunction, &p == &plan.Pieces.back() ? 1 : 0);
      EXPECT_EQ(p.LeadIn.Kind, 0);
    }
  }

  // The 30 long tool has 50 - 30 = 20 to travel, in 2 steps of 10, so 3 hits. The line itself
  // keeps the full length of 50 and compensates at its ends.
  const EntityRecord axis = SplitObround(Slot(50, -1, f(30, 20))).Pieces[0];
  EXPECT_EQ(axis.Params[1], 50.0f);
  EXPECT_EQ(axis.Params[2], 10.0f);
  EXPECT_EQ(axis.Params[5], 30.0f);
  EXPECT_EQ(axis.IntParams[1], 3);
  EXPECT_EQ(axis.EndComp, -1);

  // The clearing line and both straights are 30 long: 7 whole steps of 4, so 8 hits 30 / 7 apart.
  // At the ends the tool runs on a radius of 10 - 4 = 6, half a turn is 18.8 long, and 4 steps
  // give 5 hits 45 degrees apart.
  const SplitPlan cleared = SplitObround(Slot(50, -1, Tool("B", 8, 8), 4));
  for (const EntityRecord& p : cleared.Pieces) {
    EXPECT_EQ(p.EndComp, 0);
    if (p.Type == L120) {
      EXPECT_EQ(p.IntParams[1], 8);
      EXPECT_FLOAT_EQ(p.Params[2], static_cast<float>(30.0 / 7));
      EXPECT_EQ(p.Params[5], 30.0f);
    } else {
      EXPECT_EQ(p.IntParams[1], 5);
      EXPECT_EQ(p.Params[12], 45.0f);
      EXPECT_EQ(p.Params[1], 10.0f);  // the slot's radius, not the path's
    }
  }
  // Outside, the path radius is 10 + 4 = 14 and half a turn 43.98 long, just under 11 steps of 4.
  // The count is rounded down to 10 steps, so 11 hits.
  EXPECT_EQ(SplitObround(Slot(50, 1, Tool("B", 8, 8), 4)).Pieces[1].IntParams[1], 11);

  Machine.Quadrant = 2;
  // In quadrant 2 the straight's side code turns from 1 to -1 while the arc keeps 1, because only
  // lines are changed by the quadrant.
  const SplitPlan otherQuadrant = SplitObround(Slot(50, 1, Tool("B", 8, 8), 4));
  EXPECT_EQ(otherQuadrant.Pieces[0].CompSide, -1);
  EXPECT_EQ(otherQuadrant.Pieces[1].CompSide, 1);
}

TEST(SplitObround, AMarkedSlotGivesMarkedPieces) {
  CanvasSession s;
  MainSession.MarkedCount = 2;
  EntityRecord slot = Slot(50, -1, Tool("B", 8, 8), 4);
  slot.MarkFlag = -1;
  const SplitRun run = RunSplit(slot);
  EXPECT_EQ(run.pieces.size(), 5u);
  // The clearing line counts as well: five marked pieces for one marked shape take 2 to 6.
  EXPECT_EQ(MainSession.MarkedCount, 6);
}

// No pitch to nibble with, a path shorter than the pitch, flats that do not
// meet the circle: the record stays as it is, never lost or divided by zero.
TEST(SplitShapes, AShapeWithoutAValidSplitStaysWhole) {
  EntityRecord noFlats = DoubleD(0);
  // Flats 25 apart cannot meet a circle 20 across, so there are no corner points to work out.
  noFlats.Params[2] = 25;
  const struct Row {
    const char* what;
    EntityRecord shape;
  } rows[] = {
      {"outside circle, pitch 0", Circle(20, 0, 1, Tool("A", 10))},
      {"outside circle, negative pitch", Circle(20, -2, 1, Tool("A", 10))},
      {"outside circle, pitch past the circumference", Circle(20, 500, 1, Tool("A", 10))},
      {"single-D without a flat", SingleD(0, {}, 25)},
      {"punched single-D without a flat", SingleD(-1, Tool("B", 4, 4), 25, 2)},
      {"punched single-D, pitch 0", SingleD(-1, Tool("B", 4, 4), 16, 0)},
      {"punched single-D, flat shorter than the pitch", SingleD(-1, Tool("B", 4, 4), 16, 40)},
      {"double-D without flats", noFlats},
      {"punched double-D, pitch 0", DoubleD(-1, Tool("A", 5, 5), 0, 0)},
      {"punched double-D, flat shorter than the pitch", DoubleD(-1, Tool("A", 5, 5), 0, 30)},
      {"nibbled slot, pitch 0", Slot(50, -1, Tool("B", 8, 8), 0)},
      {"nibbled slot, straight shorter than the pitch", Slot(50, -1, Tool("B", 8, 8), 40)},
  };
  // The circle's outside path is 157 long, less than the pitch of 500, and a single-D flat of 25
  // is longer than the diameter of 20. In the other short cases the straight of 16 or 30 does not
  // hold one step. Each record must come back equal field by field and be drawn once.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CanvasSession s;
    const SplitRun run = RunSplit(row.shape);
    ASSERT_EQ(run.pieces.size(), 1u);
    EXPECT_EQ(run.pieces[0], row.shape);
    EXPECT_EQ(s.draws.size(), 1u);
  }
}

// A lead-in that asks for its pierce hole punched takes the pierce tool
// with it onto the first piece; no other piece gets it.
TEST(SplitOutline, ThePierceToolGoesWithALeadInThatAsksForIt) {
  struct Row {
    const char* what;
    EntityRecord source;
  };
  const Row rows[] = {
      {"single-D", SingleD(-1, ProfileHead())},
      {"double-D", DoubleD(-1, ProfileHead())},
      {"obround", Slot(50, -1, ProfileHead())},
  };
  for (const Row& row : rows) {
    // Both values run over the same record with the same pierce tool in it, so the flag alone
    // decides whether the tool is passed on.
    for (std::int16_t flag : {-1, 0}) {
      SCOPED_TRACE(std::string(row.what) + " flag " + std::to_string(flag));
      CanvasSession s;
      EntityRecord r = row.source;
      // The size of 3 is a mark to look for: found on the first piece, it shows that the shape's
      // own pierce tool was copied.
      r.Pierce = Tool("A", 3);
      r.LeadIn.Flag = flag;
      const SplitRun run = RunSplit(r);
      ASSERT_GT(run.pieces.size(), 1u);
      EXPECT_EQ(run.pieces[0].Pierce.Tooled != 0, flag != 0);
      if (flag != 0) EXPECT_EQ(run.pieces[0].Pierce.Sizes[1], 3.0f);
      for (std::size_t i = 1; i < run.pieces.size(); ++i) EXPECT_EQ(run.pieces[i].Pierce.Tooled, 0);
    }
  }
  CanvasSession s;
  EntityRecord line = LineProfile(0, 0, 30, 0);
  line.Tool = ProfileHead();
  line.Pierce = Tool("A", 3);
  line.LeadIn.Flag = -1;
  // Cutting a plain line into segments follows the same rule as splitting a shape: the first piece
  // gets the pierce tool and the third does not.
  const SplitRun run = RunSegment(line, 3);
  EXPECT_EQ(run.pieces[0].Pierce.Sizes[1], 3.0f);
  EXPECT_EQ(run.pieces[2].Pierce.Tooled, 0);
}
