// The multi-part window: the grid fitted into a window in both orientations,
// the box handlers' arithmetic, the sheet following the window, the box
// texts and the lines that show the grid.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "multipart/PartWindow.h"

namespace {

// A part of 100 x 50 with gaps 10 x 10 (pitch 110 x 60) in orientation 1,
// orientation 2 derived from it.
MultiPartWindow Window(double x1, double y1, double width, double height, float gapX = 10, float gapY = 10) {
  MultiPartWindow w;
  w.Orientation = 1;
  w.PartSizeX[1] = 100;
  w.PartSizeY[1] = 50;
  w.GapX[1] = gapX;
  w.GapY[1] = gapY;
  w.PitchX[1] = 100 + gapX;
  w.PitchY[1] = 50 + gapY;
  w.Corner1X = static_cast<float>(x1);
  w.Corner1Y = static_cast<float>(y1);
  w.Width = static_cast<float>(width);
  w.Height = static_cast<float>(height);
  w.Corner2X = static_cast<float>(x1 + width);
  w.Corner2Y = static_cast<float>(y1 + height);
  FitSwappedOrientation(w, 2);
  return w;
}

struct FitCase {
  const char* what;
  double x1, y1, width, height;
  int countX, countY, parts;
  double overallX, overallY, datumX, datumY;
};

}  // namespace

TEST(PartWindowTest, FitsTheLargestGridIntoTheWindow) {
  const FitCase cases[] = {
      {"320 x 170", 20, 30, 320, 170, 3, 3, 9, 320, 170, 20, 30},
      {"a little narrower", 20, 30, 319.9, 170, 2, 3, 6, 210, 170, 20, 30},
      {"growing to the left", 400, 30, -320, 170, 3, 3, 9, 320, 170, 80, 30},
      {"growing downwards", 20, 300, 320, -110, 3, 2, 6, 320, 110, 20, 190},
      // No parts along one side: that count is 0, the other keeps what fits.
      {"narrower than a part", 20, 30, 99, 170, 0, 3, 0, 0, 0, 20, 30},
      {"lower than a part", 20, 30, 320, 49, 3, 0, 0, 0, 0, 20, 30},
      {"exactly one part", 0, 0, 100, 50, 1, 1, 1, 100, 50, 0, 0},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.what);
    MultiPartWindow w = Window(c.x1, c.y1, c.width, c.height);
    FitPartsInWindow(w);
    EXPECT_EQ(w.CountX[1], c.countX);
    EXPECT_EQ(w.CountY[1], c.countY);
    EXPECT_EQ(w.PartCount[1], c.parts);
    EXPECT_FLOAT_EQ(w.OverallX[1], static_cast<float>(c.overallX));
    EXPECT_FLOAT_EQ(w.OverallY[1], static_cast<float>(c.overallY));
    EXPECT_FLOAT_EQ(w.PartDatumX, static_cast<float>(c.datumX));
    EXPECT_FLOAT_EQ(w.PartDatumY, static_cast<float>(c.datumY));
    // The window itself is not changed by the fit.
    EXPECT_FLOAT_EQ(w.Width, static_cast<float>(c.width));
    EXPECT_FLOAT_EQ(w.Corner1X, static_cast<float>(c.x1));
  }
}

TEST(PartWindowTest, TheSwappedOrientationExchangesSizesGapsAndPitches) {
  MultiPartWindow w = Window(0, 0, 320, 170, 10, 5);
  EXPECT_FLOAT_EQ(w.PartSizeX[2], 50);
  EXPECT_FLOAT_EQ(w.PartSizeY[2], 100);
  EXPECT_FLOAT_EQ(w.GapX[2], 5);
  EXPECT_FLOAT_EQ(w.GapY[2], 10);
  EXPECT_FLOAT_EQ(w.PitchX[2], 55);
  EXPECT_FLOAT_EQ(w.PitchY[2], 110);
  EXPECT_EQ(w.CountX[2], 5);  // (320 + 5) / 55
  EXPECT_EQ(w.CountY[2], 1);  // (170 + 10) / 110
  EXPECT_EQ(w.PartCount[2], 5);
  // Orientation 1 is left alone.
  EXPECT_EQ(w.CountX[1], 0);
}

TEST(PartWindowTest, APitchOfZeroHoldsNoPartsAndHugeGridsAreNotWrapped) {
  MultiPartWindow w = Window(0, 0, 320, 170);
  w.PitchX[1] = 0;
  FitPartsInWindow(w);
  EXPECT_EQ(w.CountX[1], 0);
  EXPECT_EQ(w.PartCount[1], 0);
  EXPECT_FLOAT_EQ(w.OverallX[1], 0);
  EXPECT_GT(w.PartCount[2], 0);  // the other orientation still counts
  // A pitch so small that a 16-bit count would wrap: no parts.
  w = Window(0, 0, 3000, 3000);
  w.PitchX[1] = 0.01f;
  w.GapX[1] = 0;
  FitPartsInWindow(w);
  EXPECT_EQ(w.CountX[1], 0);
  EXPECT_EQ(w.PartCount[1], 0);
  // 200 x 200 = 40000 parts is more than a 16-bit count holds.
  w = Window(0, 0, 2000, 2000);
  w.PitchX[1] = w.PitchY[1] = 10;
  w.GapX[1] = w.GapY[1] = 0;
  FitPartsInWindow(w);
  EXPECT_EQ(w.PartCount[1], 0);
}

TEST(PartWindowTest, PartBoxesDriveTheGridAndTheWindow) {
  // Part 100 x 50, datum offset (7, 3): the boxes show the datum less the
  // offset and every reader adds it back, so the datum does not drift.
  MultiPartWindow w = Window(0, 0, 100, 50, 5, 5);
  PartBoxValues v;
  v.DatumX = 10 + 7;
  v.DatumY = 20 + 3;
  v.CountX = 3;
  v.CountY = 2;
  v.GapX = 5;
  v.GapY = 5;
  v.PitchX = 999;  // the gap box was left: the pitch follows the gap
  v.PitchY = 55;
  ASSERT_TRUE(CommitPartBoxes(w, v, 5));
  EXPECT_FLOAT_EQ(w.PitchX[1], 105);
  EXPECT_FLOAT_EQ(w.Width, 310);
  EXPECT_FLOAT_EQ(w.Height, 105);
  EXPECT_EQ(w.PartCount[1], 6);
  EXPECT_FLOAT_EQ(w.Corner1X, 17);
  EXPECT_FLOAT_EQ(w.Corner2X, 327);
  auto texts = MultiPartBoxTexts(w, 7, 3, false, true);
  EXPECT_EQ(texts["PartBox(1)"], "10");
  EXPECT_EQ(texts["PartBox(2)"], "20");
  EXPECT_EQ(texts["WindowBox(1)"], "10");
  EXPECT_EQ(texts["WindowBox(3)"], "320");
  EXPECT_EQ(texts["WindowBox(5)"], "310");
  EXPECT_EQ(texts["PartBox(7)"], "105");
  EXPECT_EQ(texts["InfoBox(7)"], "6");
  // Read back as shown and committed again: nothing moves.
  const MultiPartWindow before = w;
  v.PitchX = 105;
  ASSERT_TRUE(CommitPartBoxes(w, v, 1));
  EXPECT_EQ(w, before);
  // The pitch box left: the gap follows.
  v.PitchX = 110;
  ASSERT_TRUE(CommitPartBoxes(w, v, 7));
  EXPECT_FLOAT_EQ(w.GapX[1], 10);
  // A pitch smaller than the part gives a negative gap.
  v.PitchX = 90;
  ASSERT_TRUE(CommitPartBoxes(w, v, 7));
  EXPECT_FLOAT_EQ(w.GapX[1], -10);
  // A count with decimals counts its integer part.
  v.CountX = 1250.5;
  v.CountY = 1;
  v.PitchX = 110;
  ASSERT_TRUE(CommitPartBoxes(w, v, 7));
  EXPECT_EQ(w.CountX[1], 1250);
}

TEST(PartWindowTest, CountsAboveTheSixteenBitRangeAreRefused) {
  MultiPartWindow w = Window(0, 0, 100, 50);
  PartBoxValues v;
  v.GapX = v.GapY = 10;
  v.PitchX = 110;
  v.PitchY = 60;
  v.CountX = 3;
  v.CountY = 2;
  ASSERT_TRUE(CommitPartBoxes(w, v, 3));
  const MultiPartWindow before = w;
  for (auto [cx, cy] : {std::pair{40000.0, 1.0}, std::pair{1.0, 32768.0}, std::pair{200.0, 200.0}}) {
    v.CountX = cx;
    v.CountY = cy;
    EXPECT_FALSE(CommitPartBoxes(w, v, 3));
    EXPECT_EQ(w, before);
  }
  v.CountX = 32767;
  v.CountY = 1;
  EXPECT_TRUE(CommitPartBoxes(w, v, 3));
  EXPECT_EQ(w.PartCount[1], 32767);
}

// A count below 1 in the count box left is refused with the grid as it
// was; a count below 1 that the other box holds (nothing fitted along that
// side) does not stop an edit of this one, and is never copied into it.
TEST(PartWindowTest, ACountBelowOneIsRefusedAtItsBoxAndNeverZeroesTheOther) {
  struct Case {
    const char* What;
    int Box;  // the box left
    double CountX, CountY;
    bool Taken;
    int CountXAfter, CountYAfter, PartsAfter;
  } cases[] = {
      {"0 typed along X", 3, 0, 2, false, 3, 2, 6},
      {"0 typed along Y", 4, 3, 0, false, 3, 2, 6},
      {"0.5 typed along X", 3, 0.5, 2, false, 3, 2, 6},
      {"Y edited while X holds 0", 4, 0, 5, true, 0, 5, 0},
      {"X edited while Y holds 0", 3, 4, 0, true, 4, 0, 0},
      {"X typed back to 4 once Y is 5", 3, 4, 5, true, 4, 5, 20},
      {"a datum box left with X at 0", 1, 0, 2, true, 0, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    MultiPartWindow w = Window(0, 0, 100, 50, 5, 5);
    PartBoxValues v;
    v.GapX = v.GapY = 5;
    v.PitchX = 105;
    v.PitchY = 55;
    v.CountX = 3;
    v.CountY = 2;
    ASSERT_TRUE(CommitPartBoxes(w, v, 3));
    const MultiPartWindow before = w;
    v.CountX = c.CountX;
    v.CountY = c.CountY;
    EXPECT_EQ(CommitPartBoxes(w, v, c.Box), c.Taken);
    if (!c.Taken) EXPECT_EQ(w, before);
    EXPECT_EQ(w.CountX[1], c.CountXAfter);
    EXPECT_EQ(w.CountY[1], c.CountYAfter);
    EXPECT_EQ(w.PartCount[1], c.PartsAfter);
    const auto texts = MultiPartBoxTexts(w, 0, 0, false, false);
    EXPECT_EQ(texts.at("PartBox(3)"), std::to_string(c.CountXAfter));
    EXPECT_EQ(texts.at("PartBox(4)"), std::to_string(c.CountYAfter));
  }
}

// The part angles a layout may take: whole multiples of the part's
// rotation step, and those of 0, 45 ... 315 offered in the angle list.
TEST(PartWindowTest, OnlyMultiplesOfThePartsRotationStepAreAllowedAndOffered) {
  struct Case {
    double Step, Angle;
    bool Allowed;
  } cases[] = {
      {1, 45, true},    {1, 22.5, true},   {180, 0, true},    {180, 45, false}, {180, 90, false},
      {180, 180, true}, {180, 270, false}, {180, 360, true},  {180, -180, true}, {180, 540, true},
      {90, 90, true},   {90, 135, false},  {90, 270, true},   {90, -90, true},  {360, 0, true},
      {360, 180, false}, {30, 60, true},   {30, 45, false},   {180, 180.0001, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Angle) + " by " + std::to_string(c.Step));
    EXPECT_EQ(PartAngleAllowed(c.Angle, c.Step), c.Allowed);
  }
  using List = std::vector<std::string>;
  EXPECT_EQ(PartAngleChoices(1), (List{"0", "45", "90", "135", "180", "225", "270", "315"}));
  EXPECT_EQ(PartAngleChoices(90), (List{"0", "90", "180", "270"}));
  EXPECT_EQ(PartAngleChoices(180), (List{"0", "180"}));
  EXPECT_EQ(PartAngleChoices(360), (List{"0"}));
}

TEST(PartWindowTest, WindowBoxesMoveAndSizeTheWindowNeverBelowOnePart) {
  struct Case {
    int box;
    double value;
    double width, corner2X;
  };
  const Case cases[] = {
      {5, 40, 100, 110},     // below one part: one part
      {5, -40, -100, -90},   // with its sign
      {5, 0, 0, 10},         // exactly 0 stays 0
      {5, 250, 250, 260},
      {3, 5, -100, -90},     // corner 2 left of corner 1
      {3, 510, 500, 510},
      {1, 50, 320, 370},     // corner 1 moves the window, the size stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.box) + " = " + std::to_string(c.value));
    MultiPartWindow w = Window(10, 20, 320, 170);
    CommitWindowBox(w, c.box, c.value);
    EXPECT_FLOAT_EQ(w.Width, static_cast<float>(c.width));
    EXPECT_FLOAT_EQ(w.Corner2X, static_cast<float>(c.corner2X));
  }
}

TEST(PartWindowTest, TheSheetFollowsTheWindowInWholeMillimetres) {
  MultiPartWindow w = Window(10, 20, 990.4, 170);
  w.FitMarginX = 15;
  w.FitMarginY = 10;
  w.FitLimitX = 2500;
  w.FitLimitY = 200;
  EXPECT_TRUE(SheetFollowsWindow(w));
  EXPECT_FLOAT_EQ(w.FitLimitX, 1015);  // 1000.4 + 15 rounded
  EXPECT_FLOAT_EQ(w.FitLimitY, 200);
  CommitWindowBox(w, 3, 1000.6);
  EXPECT_TRUE(SheetFollowsWindow(w));
  EXPECT_FLOAT_EQ(w.FitLimitX, 1016);
  EXPECT_FALSE(SheetFollowsWindow(w));  // already there: no rewrite
  // A typed sheet size re-fits the window in that axis only.
  MultiPartWindow s = Window(10, 20, 320, 170);
  s.PartDatumX = 10;
  s.FitMarginX = 15;
  FitWindowToSheet(s, 1, 2500);
  EXPECT_FLOAT_EQ(s.Width, 2475);
  EXPECT_FLOAT_EQ(s.Corner2X, 2485);
  EXPECT_FLOAT_EQ(s.Height, 170);
  FitWindowToSheet(s, 1, 75);  // 50 wide: one part
  EXPECT_FLOAT_EQ(s.Width, 100);
  FitWindowToSheet(s, 1, 25);  // exactly datum + margin: 0
  EXPECT_FLOAT_EQ(s.Width, 0);
  FitWindowToSheet(s, 1, 0);  // -25: minus one part
  EXPECT_FLOAT_EQ(s.Width, -100);
}

TEST(PartWindowTest, MouseCornersMoveAndSizeTheWindow) {
  MultiPartWindow w = Window(10, 20, 320, 170);
  MoveWindowCorner(w, 1, 50.04, 60.06, false);
  EXPECT_FLOAT_EQ(w.Corner1X, 50);
  EXPECT_FLOAT_EQ(w.Corner1Y, 60.1f);
  EXPECT_FLOAT_EQ(w.Corner2X, 370);
  MoveWindowCorner(w, 2, 80, 300, false);
  EXPECT_FLOAT_EQ(w.Width, 30);  // while dragging any size
  MoveWindowCorner(w, 2, 80, 300, true);
  EXPECT_FLOAT_EQ(w.Width, 100);  // released: at least one part
  EXPECT_FLOAT_EQ(w.Corner2X, 150);
}

TEST(PartWindowTest, InchBoxesShowInchesToFourDecimals) {
  MultiPartWindow w = Window(0, 0, 320, 170);
  FitPartsInWindow(w);
  auto t = MultiPartBoxTexts(w, 0, 0, true, true);
  EXPECT_EQ(t["InfoBox(1)"], "3.937");
  EXPECT_EQ(t["PartBox(5)"], "0.3937");
  w.PartAngle = 44.5f;
  EXPECT_EQ(MultiPartBoxTexts(w, 0, 0, false, false)["AngleCombo"], "44");
  EXPECT_EQ(MultiPartBoxTexts(w, 0, 0, false, false).count("SheetBox(1)"), 0u);
}

TEST(PartWindowTest, TheGridIsShownByItsLines) {
  // 50 x 25 parts without gaps: 51 + 26 lines.
  MultiPartWindow w = Window(0, 0, 5000, 1250, 0, 0);
  FitPartsInWindow(w);
  ASSERT_EQ(w.CountX[1], 50);
  ASSERT_EQ(w.CountY[1], 25);
  EXPECT_EQ(PartGridLines(w, kPartGridLineControls).size(), 77u);
  // With gaps each row and column has its two edges: 3 x 2 gives 6 + 4.
  w = Window(20, 30, 320, 110);
  FitPartsInWindow(w);
  const std::vector<GridLine> lines = PartGridLines(w, kPartGridLineControls);
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_DOUBLE_EQ(lines[0].X1, 20);
  EXPECT_DOUBLE_EQ(lines[1].X1, 120);
  EXPECT_DOUBLE_EQ(lines[2].X1, 130);
  EXPECT_DOUBLE_EQ(lines[0].Y2, 140);
  EXPECT_DOUBLE_EQ(lines[6].Y1, 30);
  EXPECT_DOUBLE_EQ(lines[6].X2, 340);
  // A part angle of 90: each outline from its datum corner upwards, then to
  // the left.
  w.PartAngle = 90;
  const std::vector<GridLine> turned = PartGridLines(w, kPartGridLineControls);
  ASSERT_EQ(turned.size(), 24u);
  EXPECT_NEAR(turned[0].X2, 20, 1e-9);
  EXPECT_NEAR(turned[0].Y2, 130, 1e-9);
  EXPECT_NEAR(turned[1].X2, -30, 1e-9);
  EXPECT_NEAR(turned[4].X1, 130, 1e-9);  // the next part one pitch along X
  // No parts: no lines.
  w = Window(0, 0, 50, 50);
  FitPartsInWindow(w);
  EXPECT_TRUE(PartGridLines(w, kPartGridLineControls).empty());
}

// A grid lies on the sheet when every part's outline, from its datum corner
// and turned as the window draws it, lies within the sheet's sides.
TEST(PartWindowTest, AGridLiesOnTheSheetWhenEveryPartOutlineDoes) {
  struct Case {
    const char* why;
    double datumX, datumY, angle;
    int nx, ny;
    bool onSheet;
  } cases[] = {
      // Parts of 400 x 300 at a pitch of 405 x 305 on a sheet of 2500 x 1250.
      {"six columns from 10", 10, 20, 0, 6, 1, true},
      {"seven columns from 10: the last past the edge", 10, 20, 0, 7, 1, false},
      {"a datum beyond the sheet", 3000, 20, 0, 1, 1, false},
      {"a datum below the sheet", 10, -400, 0, 1, 1, false},
      {"four rows from 0", 0, 0, 0, 6, 4, true},    // up to 3 x 305 + 300 = 1215
      {"five rows from 0", 0, 0, 0, 6, 5, false},   // up to 4 x 305 + 300 = 1520
      {"three rows touching the top", 0, 340, 0, 1, 3, true},  // 340 + 610 + 300 = 1250
      {"a thousandth over the top", 0, 340.001, 0, 1, 3, true},
      {"a hundredth over the top", 0, 340.01, 0, 1, 3, false},
      {"turned by 90 from x 0: to its left", 0, 20, 90, 1, 1, false},
      {"turned by 90 from x 300", 300, 20, 90, 1, 1, true},
      {"turned by 180 from (10, 20): down and left", 10, 20, 180, 1, 1, false},
      {"turned by 180 from (400, 300)", 400, 300, 180, 1, 1, true},
      {"no number", std::nan(""), 20, 0, 1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(GridLiesOnSheet(c.datumX, c.datumY, 400, 300, c.angle, 405, 305, c.nx, c.ny, 2500, 1250), c.onSheet);
  }
}
