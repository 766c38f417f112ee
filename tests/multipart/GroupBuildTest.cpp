// The records of a multi-part group: the multi-part record of a grid, the
// start of each tool's pass, and the X and Y slitting cuts.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "CanvasSession.h"
#include "core/EntityUpdate.h"
#include "multipart/GroupBuild.h"
#include "multipart/LayoutOrder.h"

namespace {

// Part 100 x 50, gaps 10 x 10, 3 x 2 parts at (20, 30).
PartGrid Grid() {
  PartGrid g;
  g.X0 = 20;
  g.Y0 = 30;
  g.SX = 100;
  g.SY = 50;
  g.GX = g.GY = 10;
  g.PX = 110;
  g.PY = 60;
  g.NX = 3;
  g.NY = 2;
  return g;
}

core::EntityRecord MultiPart(double notchX = 5, double notchY = 5) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeMultiPart;
  r.Name = "Multi-Part";
  SetMultiPartGeometry(r, Grid());
  r.Params[8] = static_cast<float>(notchX);
  r.Params[9] = static_cast<float>(notchY);
  return r;
}

core::EntityRecord SlitLine(std::int16_t type, float length, float width) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = type;
  r.Name = "Line Profile";
  r.Params[3] = r.Params[4] = 2.5f;  // the default notch the opening put in the tags
  r.Tool.Tooled = -1;
  r.Tool.Letter = "D";
  r.Tool.Description = "SLIT";
  r.Tool.Sizes[1] = length;
  r.Tool.Sizes[2] = width;
  return r;
}

struct CutPoint {
  float x1, y1, x2, y2, angle;
};

void ExpectCuts(const std::vector<core::EntityRecord>& cuts, const std::vector<CutPoint>& expected) {
  ASSERT_EQ(cuts.size(), expected.size());
  for (std::size_t k = 0; k < cuts.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_FLOAT_EQ(cuts[k].Points[1].X, expected[k].x1);
    EXPECT_FLOAT_EQ(cuts[k].Points[1].Y, expected[k].y1);
    EXPECT_FLOAT_EQ(cuts[k].Points[3].X, expected[k].x2);
    EXPECT_FLOAT_EQ(cuts[k].Points[3].Y, expected[k].y2);
    EXPECT_FLOAT_EQ(cuts[k].Params[10], expected[k].angle);
  }
}

}  // namespace

TEST(GroupBuildTest, TheMultiPartRecordHoldsTheGrid) {
  core::EntityRecord r = MultiPart();
  const core::PointXY points[] = {{20, 30}, {20, 140}, {340, 140}, {180, 85}, {120, 80}, {340, 30}};
  for (int k = 1; k <= 6; ++k) {
    EXPECT_FLOAT_EQ(r.Points[k].X, points[k - 1].X) << k;
    EXPECT_FLOAT_EQ(r.Points[k].Y, points[k - 1].Y) << k;
  }
  EXPECT_FLOAT_EQ(r.Params[1], 110);
  EXPECT_FLOAT_EQ(r.Params[2], 60);
  EXPECT_EQ(r.IntParams[1], 3);
  EXPECT_EQ(r.IntParams[2], 2);
  SetAutoCutExtents(r, 5, 8);
  EXPECT_FLOAT_EQ(r.Extents[1].X, 16);
  EXPECT_FLOAT_EQ(r.Extents[1].Y, 27.5f);
  EXPECT_FLOAT_EQ(r.Extents[2].X, 344);
  EXPECT_FLOAT_EQ(r.Extents[2].Y, 142.5f);
  EXPECT_FLOAT_EQ(r.ToolExtents[1].X, 12);
  EXPECT_FLOAT_EQ(r.ToolExtents[1].Y, 25);
  EXPECT_FLOAT_EQ(r.ToolExtents[2].X, 348);
  EXPECT_FLOAT_EQ(r.ToolExtents[2].Y, 145);
}

TEST(GroupBuildTest, APartAngleIsKeptForOnePartOnly) {
  // 1 x 1 at 90 degrees: the points turn about the datum; 2 x 1: the
  // multi-part's angle becomes 0 while its tool record keeps 90.
  PartGrid g = Grid();
  g.NX = g.NY = 1;
  g.Angle = 90;
  core::EntityRecord one;
  core::ClearEntity(one);
  one.Type = core::TypeMultiPart;
  SetMultiPartGeometry(one, g);
  core::UpdateEntity(one);
  EXPECT_FLOAT_EQ(one.Params[10], 90);
  EXPECT_NEAR(one.Points[5].X, -30, 1e-4);  // (120, 80) turned about (20, 30)
  EXPECT_NEAR(one.Points[5].Y, 130, 1e-4);
  g.NX = 2;
  core::EntityRecord two;
  core::ClearEntity(two);
  two.Type = core::TypeMultiPart;
  SetMultiPartGeometry(two, g);
  core::UpdateEntity(two);
  EXPECT_FLOAT_EQ(two.Params[10], 0);
  ToolInUseEntry tool;
  tool.Letter = "A";
  EXPECT_FLOAT_EQ(MultiPartToolRecord(g, tool, 0, 0, "JOBS\\P", 1).Params[10], 90);
}

TEST(GroupBuildTest, EachStartCornerStartsThePassAtItsPart) {
  struct Case {
    std::int16_t corner;
    float x, y, stepX, stepY;
  };
  const Case cases[] = {{0, 20, 30, 110, 60}, {1, 240, 30, -110, 60}, {2, 20, 90, 110, -60}, {3, 240, 90, -110, -60}};
  ToolInUseEntry tool;
  tool.Letter = "B";
  tool.Name = "SQ 10";
  tool.Sizes[1] = 10;
  tool.Station = 4;
  tool.StationType = 2;
  tool.ToolAngle = 45;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.corner);
    const core::EntityRecord r = MultiPartToolRecord(Grid(), tool, c.corner, 1, "JOBS\\BRACKET", 7);
    EXPECT_EQ(r.Type, core::TypeMultiPartCopy);
    EXPECT_EQ(r.Name, "Multi-Part");
    EXPECT_EQ(r.Text, "JOBS\\BRACKET");
    EXPECT_EQ(r.TypeOption, 7);
    EXPECT_FLOAT_EQ(r.Points[1].X, c.x);
    EXPECT_FLOAT_EQ(r.Points[1].Y, c.y);
    EXPECT_FLOAT_EQ(r.Params[1], c.stepX);
    EXPECT_FLOAT_EQ(r.Params[2], c.stepY);
    EXPECT_EQ(r.IntParams[3], c.corner);
    EXPECT_EQ(r.IntParams[6], 1);
    EXPECT_EQ(r.Tool.Letter, "B");
    EXPECT_EQ(r.Tool.Description, "SQ 10");
    EXPECT_EQ(r.Tool.StationNumber, 4);
    EXPECT_FLOAT_EQ(r.Tool.ToolAngle, 45);
    EXPECT_EQ(r.Tool.Tooled, 0);
    EXPECT_FLOAT_EQ(r.Extents[2].X, 0);  // not recomputed
  }
}

TEST(GroupBuildTest, XCutsShareTheGapWhenTheToolIsAsWideAsIt) {
  std::vector<core::EntityRecord> cuts;
  BuildXSlittingCuts(MultiPart(), SlitLine(core::TypeAutoCutLine1, 20, 10), 0, "JOBS\\P", 2, cuts);
  ExpectCuts(cuts, {{25, 25, 115, 25, 0},
                    {135, 25, 225, 25, 0},
                    {245, 25, 335, 25, 0},
                    {335, 85, 245, 85, 180},
                    {225, 85, 135, 85, 180},
                    {115, 85, 25, 85, 180},
                    {25, 145, 115, 145, 0},
                    {135, 145, 225, 145, 0},
                    {245, 145, 335, 145, 0}});
  for (const core::EntityRecord& c : cuts) {
    EXPECT_EQ(c.Type, core::TypeAutoCutLine1);
    EXPECT_EQ(c.TypeOption, 2);
    EXPECT_EQ(c.Text, "JOBS\\P");
    EXPECT_FLOAT_EQ(c.Params[1], 90);
    EXPECT_FLOAT_EQ(c.Params[3], 2.5f);  // the template's tags stay
    EXPECT_EQ(c.Tool.Letter, "D");
    EXPECT_EQ(c.EndComp, -1);
  }
  // Start corner 3: the first row at the top, from the right.
  cuts.clear();
  BuildXSlittingCuts(MultiPart(), SlitLine(core::TypeAutoCutLine1, 20, 10), 3, "JOBS\\P", 2, cuts);
  ASSERT_EQ(cuts.size(), 9u);
  EXPECT_FLOAT_EQ(cuts[0].Points[1].X, 335);
  EXPECT_FLOAT_EQ(cuts[0].Points[1].Y, 145);
  EXPECT_FLOAT_EQ(cuts[0].Params[10], 180);
  EXPECT_FLOAT_EQ(cuts[3].Points[1].Y, 85);
}

TEST(GroupBuildTest, ACutIsSharedWhenTheSlitWidthIsWithinATenthOfTheGap) {
  // Gaps 10 x 10 on 3 x 2 parts: shared cuts give one row (column) more than
  // the parts, separate cuts two for each part. The widths are stored in
  // single precision, so 10.1 and 9.9 are not exactly a tenth off.
  const struct {
    float width;
    bool shared;
  } cases[] = {{10, true}, {10.1f, true}, {9.9f, true}, {10.05f, true},
               {10.11f, false}, {9.89f, false}, {6, false}, {20, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    std::vector<core::EntityRecord> x, y;
    BuildXSlittingCuts(MultiPart(), SlitLine(core::TypeAutoCutLine1, 20, c.width), 0, "P", 1, x);
    EXPECT_EQ(x.size(), c.shared ? 9u : 12u);  // 3 parts a row
    BuildYSlittingCuts(MultiPart(), SlitLine(core::TypeAutoCutLine2, c.width, 20), 0, false, "P", 1, y);
    EXPECT_EQ(y.size(), c.shared ? 8u : 12u);  // 2 parts a column
    // The layout's gap flags agree with the builders.
    EXPECT_EQ(SlitWidthDiffers(SlitLine(core::TypeAutoCutLine1, 20, c.width).Tool, true, 10), !c.shared);
    EXPECT_EQ(SlitWidthDiffers(SlitLine(core::TypeAutoCutLine2, c.width, 20).Tool, false, 10), !c.shared);
  }
}

TEST(GroupBuildTest, StartCornerOneRunsTheFirstRowBackFromTheRightmostPart) {
  std::vector<core::EntityRecord> cuts;
  BuildXSlittingCuts(MultiPart(), SlitLine(core::TypeAutoCutLine1, 20, 10), 1, "P", 1, cuts);
  ASSERT_EQ(cuts.size(), 9u);
  // The first row, at the bottom: from the rightmost part leftwards.
  ExpectCuts({cuts[0], cuts[1], cuts[2], cuts[3]},
             {{335, 25, 245, 25, 180}, {225, 25, 135, 25, 180}, {115, 25, 25, 25, 180}, {25, 85, 115, 85, 0}});
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_LT(cuts[k].Points[3].X, cuts[k].Points[1].X) << k;
    EXPECT_GT(cuts[k].Params[1], 0) << k;
  }
}

TEST(GroupBuildTest, ANarrowXToolCutsEachRowOnBothSides) {
  std::vector<core::EntityRecord> cuts;
  BuildXSlittingCuts(MultiPart(), SlitLine(core::TypeAutoCutLine1, 20, 6), 0, "P", 1, cuts);
  ASSERT_EQ(cuts.size(), 12u);
  const float rows[] = {27, 83, 87, 143};
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(cuts[static_cast<std::size_t>(k * 3)].Points[1].Y, rows[k]) << k;
  EXPECT_FLOAT_EQ(cuts[3].Points[1].X, 335);  // the second row runs back
}

TEST(GroupBuildTest, YCutsRunSerpentineOrTowardsTheClamps) {
  std::vector<core::EntityRecord> cuts;
  BuildYSlittingCuts(MultiPart(), SlitLine(core::TypeAutoCutLine2, 10, 20), 0, false, "P", 1, cuts);
  ASSERT_EQ(cuts.size(), 8u);  // four columns of two cuts
  ExpectCuts({cuts[0], cuts[1], cuts[2], cuts[3]},
             {{15, 35, 15, 75, 90}, {15, 95, 15, 135, 90}, {125, 135, 125, 95, 270}, {125, 75, 125, 35, 270}});
  EXPECT_FLOAT_EQ(cuts[4].Points[1].X, 235);
  EXPECT_FLOAT_EQ(cuts[6].Points[1].X, 345);
  for (const core::EntityRecord& c : cuts) EXPECT_EQ(c.Type, core::TypeAutoCutLine2);
  cuts.clear();
  BuildYSlittingCuts(MultiPart(), SlitLine(core::TypeAutoCutLine2, 10, 20), 0, true, "P", 1, cuts);
  ASSERT_EQ(cuts.size(), 8u);
  for (std::size_t column = 0; column < 4; ++column) {
    EXPECT_FLOAT_EQ(cuts[column * 2].Points[1].Y, 135) << column;
    EXPECT_FLOAT_EQ(cuts[column * 2].Params[10], 270) << column;
    EXPECT_FLOAT_EQ(cuts[column * 2 + 1].Points[3].Y, 35) << column;
  }
  // From the right.
  cuts.clear();
  BuildYSlittingCuts(MultiPart(), SlitLine(core::TypeAutoCutLine2, 10, 20), 1, false, "P", 1, cuts);
  EXPECT_FLOAT_EQ(cuts[0].Points[1].X, 345);
  EXPECT_FLOAT_EQ(cuts[2].Points[1].X, 235);
}

TEST(GroupBuildTest, NotchesAndToolAnglesThatGiveNoCut) {
  std::vector<core::EntityRecord> cuts;
  // Notches of 0: each cut is as long as the part's side.
  BuildXSlittingCuts(MultiPart(0, 0), SlitLine(core::TypeAutoCutLine1, 20, 10), 0, "P", 1, cuts);
  ASSERT_FALSE(cuts.empty());
  EXPECT_FLOAT_EQ(cuts[0].Params[1], 100);
  // A notch of half the part's side leaves nothing to cut.
  cuts.clear();
  BuildXSlittingCuts(MultiPart(50, 5), SlitLine(core::TypeAutoCutLine1, 20, 10), 0, "P", 1, cuts);
  EXPECT_TRUE(cuts.empty());
  // A corner outside 0 to 3 gives no cuts.
  BuildYSlittingCuts(MultiPart(), SlitLine(core::TypeAutoCutLine2, 10, 20), -1, false, "P", 1, cuts);
  EXPECT_TRUE(cuts.empty());
  // A tool at 45 degrees counts with width 0: cuts on the parts' edges,
  // one row for each edge (the width differs from the gap).
  core::EntityRecord turned = SlitLine(core::TypeAutoCutLine1, 20, 10);
  turned.Tool.ToolAngle = 45;
  BuildXSlittingCuts(MultiPart(), turned, 0, "P", 1, cuts);
  ASSERT_EQ(cuts.size(), 12u);
  EXPECT_FLOAT_EQ(cuts[0].Points[1].Y, 30);
  EXPECT_FLOAT_EQ(cuts[3].Points[1].Y, 80);
}

TEST(GroupBuildTest, TheBuildFileKeepsTheRecordsInOrder) {
  canvastest::CanvasSession session;
  {
    BuildFile file;
    ASSERT_TRUE(file.IsOpen());
    core::EntityRecord r = MultiPart();
    file.AppendBuildRecord(r);
    r.Type = core::TypeMultiPartCopy;
    file.AppendBuildRecord(r);
    EXPECT_EQ(file.Count(), 2);
    EXPECT_EQ(file.Record(1).Type, core::TypeMultiPart);
    EXPECT_EQ(file.Record(2).Type, core::TypeMultiPartCopy);
    // Records appended after a read, over more than one block, keep their
    // places.
    for (int k = 3; k <= 1200; ++k) {
      r.Points[1].X = static_cast<float>(k);
      file.AppendBuildRecord(r);
    }
    EXPECT_EQ(file.Count(), 1200);
    EXPECT_FLOAT_EQ(file.Record(3).Points[1].X, 3);
    EXPECT_FLOAT_EQ(file.Record(700).Points[1].X, 700);
    EXPECT_FLOAT_EQ(file.Record(1200).Points[1].X, 1200);
    EXPECT_EQ(file.Record(1).Type, core::TypeMultiPart);
    EXPECT_EQ(std::filesystem::file_size(session.Dir() + "Multi.tmp"), 1200u * core::kEntityRecordSize);
  }
  EXPECT_FALSE(std::filesystem::exists(session.Dir() + "Multi.tmp"));
}
