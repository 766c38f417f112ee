// A round or square tool tools every shape alike whether its library holds
// its size in both sizes (as the sample library does) or leaves the second
// size 0: the splits (and so the snap outlines built from them) and Apply
// Tooling on marked entities, with the sample library's own tools.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SplitTestSupport.h"
#include "TestSupport.h"
#include "core/Settings.h"
#include "core/ToolLibrary.h"
#include "edit/MarkedTooling.h"
#include "edit/Snapping.h"
#include "edit/SplitPieces.h"

using core::EntityRecord;
using namespace splittest;

namespace {

// The sample library's tool of this letter and name, as a tool of an
// entity on its first station.
core::ToolingBlock SampleTool(const std::string& letter, const std::string& name) {
  const std::string path = (testsupport::SourceDir() / "sample" / "Data" / "Tools" / "Demo").string() +
                           "/Full Library." + letter;
  for (const ToolRecord& r : ReadToolLibraryFile(path)) {
    if (r.ToolName.Trimmed() != name) continue;
    core::ToolingBlock t = Tool(letter.c_str(), r.Sizes[1], r.Sizes[2]);
    t.Description = name;
    t.StationNumber = r.Slots[1].StationNumber;
    t.StationType = r.Slots[1].StationType;
    t.ToolAngle = r.Angles[1];
    return t;
  }
  ADD_FAILURE() << "no " << name << " in " << path;
  return {};
}

core::ToolingBlock WithoutSecondSize(core::ToolingBlock t) {
  t.Sizes[2] = 0;
  return t;
}

// The pieces of a split with the tool blocks left out: what the tool cuts.
std::vector<EntityRecord> Cut(const SplitPlan& plan) {
  std::vector<EntityRecord> pieces = plan.Pieces;
  for (EntityRecord& p : pieces) p.Tool = {};
  return pieces;
}

EntityRecord Tooled(EntityRecord r, const core::ToolingBlock& tool) {
  r.Tool = tool;
  core::UpdateEntity(r);
  return r;
}

TEST(RoundToolSizes, TheSampleLibraryHoldsARoundOrSquareSizeInBothSizes) {
  for (const char* letter : {"A", "B"}) {
    const std::string path = (testsupport::SourceDir() / "sample" / "Data" / "Tools" / "Demo").string() +
                             "/Full Library." + letter;
    const std::vector<ToolRecord> tools = ReadToolLibraryFile(path);
    ASSERT_FALSE(tools.empty()) << path;
    for (const ToolRecord& r : tools) {
      SCOPED_TRACE(r.ToolName.Trimmed());
      EXPECT_GT(r.Sizes[1], 0.0f);
      EXPECT_EQ(r.Sizes[2], r.Sizes[1]);
    }
  }
}

TEST(RoundToolSizes, EveryShapeSplitsAlikeWithASecondSizeOf0) {
  Machine.Quadrant = 1;
  const core::ToolingBlock round4 = [] {
    core::ToolingBlock t = SampleTool("A", "Round 5");
    t.Sizes[1] = t.Sizes[2] = 4;  // the size the hit counts below are worked for
    return t;
  }();
  const core::ToolingBlock round10 = SampleTool("A", "Round 10");
  const core::ToolingBlock square5 = SampleTool("B", "Square 5");
  // The nibble pitch is Params(3) of circles, D-shapes and obrounds and
  // Params(4) and (5) of rad-rects and rectangles.
  struct Row {
    const char* name;
    std::int16_t type;
    float p1, p2, p3;
    std::int16_t side;
    core::ToolingBlock tool;
    SplitPlan (*split)(const EntityRecord&);
    int firstHits;  // hits of the first piece, -1 unchecked
  } rows[] = {
      {"single-D R 10, F 16, inside, pitch 2", core::TypeSingleD, 10, 16, 2, -1, round4, SplitSingleD, 18},
      {"single-D outside", core::TypeSingleD, 10, 16, 2, 1, round4, SplitSingleD, -1},
      {"double-D inside", core::TypeDoubleD, 10, 12, 2, -1, round4, SplitDoubleD, -1},
      {"double-D with a square", core::TypeDoubleD, 10, 12, 2, -1, square5, SplitDoubleD, -1},
      {"circle inside", core::TypeCircle, 20, 0, 2, -1, round4, SplitCircle, -1},
      {"circle outside", core::TypeCircle, 20, 0, 2, 1, round4, SplitCircle, -1},
      {"obround inside", core::TypeObround, 60, 20, 2, -1, round4, SplitObround, -1},
      {"obround outside", core::TypeObround, 60, 20, 2, 1, round4, SplitObround, -1},
      {"rad-rect R 8", core::TypeRadRect, 100, 50, 8, -1, round10, SplitRadRect, -1},
      {"rad-rect R 5", core::TypeRadRect, 100, 50, 5, -1, round10, SplitRadRect, -1},
      {"rad-rect outside", core::TypeRadRect, 100, 50, 8, 1, round10, SplitRadRect, -1},
      {"rectangle with a square", core::TypeRectangle, 100, 50, 0, -1, square5, SplitRectangle, -1},
      {"rectangle with a round tool", core::TypeRectangle, 100, 50, 0, -1, round10, SplitRectangle, -1},
  };
  const auto make = [](const Row& r, const core::ToolingBlock& tool) {
    const bool cornered = r.type == core::TypeRadRect || r.type == core::TypeRectangle;
    EntityRecord e = Blank(r.type, "Shape");
    e.Params[1] = r.p1;
    e.Params[2] = r.p2;
    e.Params[3] = r.p3;
    if (cornered) e.Params[4] = e.Params[5] = 2;
    e.CompSide = r.side;
    e.Tool = tool;
    core::UpdateEntity(e);
    return e;
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const EntityRecord both = make(r, r.tool), zero = make(r, WithoutSecondSize(r.tool));
    const SplitPlan a = r.split(both), b = r.split(zero);
    EXPECT_TRUE(a.Erase);
    EXPECT_EQ(Cut(a), Cut(b));
    if (r.firstHits >= 0) EXPECT_EQ(b.Pieces.front().IntParams[1], r.firstHits);
    // The snap outline built from the pieces.
    std::vector<EntityRecord> snapBoth, snapZero;
    DecomposeForSnap(snapBoth, both);
    DecomposeForSnap(snapZero, zero);
    for (std::vector<EntityRecord>* e : {&snapBoth, &snapZero})
      for (EntityRecord& p : *e) p.Tool = {};
    EXPECT_FALSE(snapBoth.empty());
    EXPECT_EQ(snapBoth, snapZero);
  }
}

// The corners of a rad-rect R 8 nibbled by a round 10 inside: the tool's
// centre runs on a radius of 3, which three hits cover.
TEST(RoundToolSizes, RadRectCornersOfARoundToolWithASecondSizeOf0) {
  Machine.Quadrant = 1;
  EntityRecord r =
      Shape(core::TypeRadRect, "Rad-Rect", 0, 0, 100, 50, 8, 0, -1, WithoutSecondSize(SampleTool("A", "Round 10")));
  r.Params[4] = r.Params[5] = 2;
  core::UpdateEntity(r);
  const SplitPlan plan = SplitRadRect(r);
  int corners = 0;
  for (const EntityRecord& p : plan.Pieces) {
    if (p.Type != core::TypeArcProfile) continue;
    ++corners;
    EXPECT_EQ(p.IntParams[1], 3);
  }
  EXPECT_EQ(corners, 4);
}

TEST(RoundToolSizes, ApplyToolingTakesARoundOrSquareToolWithASecondSizeOf0) {
  Tolerances.MatchTolerance = 0.1;
  const core::ToolingBlock round10 = WithoutSecondSize(SampleTool("A", "Round 10"));
  const core::ToolingBlock square10 = WithoutSecondSize(SampleTool("B", "Square 10"));
  struct Row {
    const char* name;
    EntityRecord entity;
  } rows[] = {
      {"circle", Tooled(Shape(core::TypeCircle, "Circle", 0, 0, 20, 0, 2, 0, -1), round10)},
      {"punch", Tooled(Blank(core::TypePunch, "Punch"), round10)},
      {"obround", Tooled(Shape(core::TypeObround, "Obround", 0, 0, 60, 20, 2, 0, -1), round10)},
      {"rad-rect", Tooled(Shape(core::TypeRadRect, "Rad-Rect", 0, 0, 100, 50, 8, 0, -1), round10)},
      {"rectangle with a square", Tooled(Shape(core::TypeRectangle, "Rectangle", 0, 0, 100, 50, 0, 0, -1), square10)},
  };
  for (Row& r : rows) {
    SCOPED_TRACE(r.name);
    EntityRecord punch;
    EXPECT_TRUE(AcceptAppliedTooling(r.entity, punch, true));
  }
}

}  // namespace
