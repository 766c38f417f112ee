// Point and intersection snap: tables of (drawing, click, options) against
// the point a click snaps to, the candidates of each kind of record, and
// the crossings of pairs of profiles.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CanvasSession.h"
#include "SplitTestSupport.h"
#include "canvas/MouseSnap.h"
#include "core/Settings.h"
#include "edit/EditCommands.h"
#include "edit/Snapping.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"

using canvastest::CanvasSession;
using core::EntityRecord;
using namespace splittest;

namespace {

// What a snap call reads and updates: the distance to beat and the point found so far. Best starts
// at 99999, so a candidate at an ordinary drawing distance beats it.
struct Snapped {
  double Best = 99999, X = 0, Y = 0;
};

// X and Y start as the click, so a record that offers nothing hands the click back unchanged. The
// sheet transform is shared state that the drawing tests build, so it is cleared first and the
// record is measured in its own coordinates.
Snapped SnapRecord(const EntityRecord& r, double x, double y) {
  Snapped s;
  s.X = x;
  s.Y = y;
  ClearSheetTransform();
  SnapToEntity(r, x, y, s.Best, s.X, s.Y);
  return s;
}

EntityRecord Nibbled(EntityRecord line, std::int16_t stationType = 10) {
  line.Tool = Tool("A", 5, 0, stationType);
  line.Params[2] = 25;
  core::UpdateEntity(line);
  return line;
}

// Four hits on radius 5 around (10, 10), from 0 to 270 degrees: (15, 10), (10, 15), (5, 10) and
// (10, 5). The spacing 7.854 is the arc length of 90 degrees at that radius. Params 12 and 13 are
// written after UpdateEntity, so the snap reads exactly these values.
EntityRecord ArcPattern() {
  EntityRecord r = Blank(core::TypeArcPattern, "Arc Pattern");
  r.Points[4] = {10, 10};
  r.Params[1] = 5;
  r.Params[3] = 7.854f;
  r.Params[10] = 0;
  r.Params[11] = 270;
  r.IntParams[1] = 4;
  core::UpdateEntity(r);
  r.Params[12] = 90;  // first hit at 0, a hit every 90 degrees
  r.Params[13] = 0;
  return r;
}

// The overall sizes count gaps, not hits: 3 columns at pitch 10 are 20 wide, and a single column
// has width 0. Swapped means the pattern is punched column by column instead of row by row.
EntityRecord Grid(std::int16_t c, std::int16_t rows, float p, float q, bool swapped) {
  EntityRecord r = Blank(core::TypeGridPattern, "Grid Pattern");
  r.Points[1] = {0, 0};
  r.Params[1] = (c - 1) * p;
  r.Params[2] = p;
  r.Params[3] = (rows - 1) * q;
  r.Params[4] = q;
  r.IntParams[1] = c;
  r.IntParams[2] = rows;
  r.IntParams[3] = swapped ? -1 : 0;
  core::UpdateEntity(r);
  return r;
}

}  // namespace

TEST(PointSnap, CandidatesOfEachKindOfRecord) {
  struct Case {
    const char* Why;
    std::function<EntityRecord()> Record;
    bool PunchCentres;
    double X, Y;         // click
    double WantX, WantY;  // snapped; the click itself when nothing is offered
  };
  // Clicks are placed so that a wrong rule gives another point. At (30, 1) on the nibbled line the
  // hit at 25 is much nearer than the middle at 50, so getting 50 proves the hit was not offered.
  // The swapped 2 x 3 grid goes up its first column and down the second, so its last hit is (5,
  // 0).
  const std::vector<Case> cases = {
      {"a line's middle", [] { return LineProfile(0, 0, 100, 0); }, false, 48, 2, 50, 0},
      {"an arc's centre", [] { return ArcProfile(0, 0, 10, 0, 90); }, false, 1, 1, 0, 0},
      {"a nibbled line's hit only with profile punch centres on", [] { return Nibbled(LineProfile(0, 0, 100, 0)); },
       true, 24, 1, 25, 0},
      {"no hit without the option", [] { return Nibbled(LineProfile(0, 0, 100, 0)); }, false, 30, 1, 50, 0},
      {"no hit of a line cut by the profile head", [] { return Nibbled(LineProfile(0, 0, 100, 0), 1); }, true, 30,
       1, 50, 0},
      {"a shape's centre", [] { return Shape(core::TypeCircle, "Circle", 40, 40, 10, 0, 0, 0, 0); }, false, 45, 41,
       40, 40},
      {"an arc pattern's hit", [] { return ArcPattern(); }, false, 10.2, 14.5, 10, 15},
      {"an arc pattern's last hit", [] { return ArcPattern(); }, false, 9.6, 5.1, 10, 5},
      {"a grid's hit in its second row", [] { return Grid(3, 2, 10, 5, false); }, false, 10.5, 5.5, 10, 5},
      {"a swapped grid's far corner", [] { return Grid(2, 3, 5, 10, true); }, false, 5.4, 19.5, 5, 20},
      {"a swapped grid's last hit", [] { return Grid(2, 3, 5, 10, true); }, false, 5.3, 0.4, 5, 0},
      {"a dwell's position", [] {
         EntityRecord r = Blank(core::TypeDwell, "Dwell");
         r.Points[4] = {7, 8};
         core::UpdateEntity(r);
         return r;
       }, false, 6, 6, 7, 8},
      {"a move has no candidates", [] {
         EntityRecord r = Blank(core::TypeMove, "Move");
         r.Points[1] = {0, 0};
         r.Points[3] = {10, 0};
         core::UpdateEntity(r);
         return r;
       }, false, 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    // The option is a shared setting, so it is written for each case, off as well as on.
    View.SnapOptions[2] = c.PunchCentres ? -1 : 0;
    const Snapped s = SnapRecord(c.Record(), c.X, c.Y);
    EXPECT_NEAR(s.X, c.WantX, 1e-4);
    EXPECT_NEAR(s.Y, c.WantY, 1e-4);
  }
}

// A grid's hits near the click are found from the grid's own steps, so the
// largest grid a record can hold snaps as fast as a small one, and the hit
// taken is the one a walk of every hit in punching order would take: the
// nearest, and of two equally near the one punched first.
TEST(PointSnap, AGridSnapsToTheHitAWalkOfEveryHitWouldTake) {
  struct GridCase {
    const char* Why;
    std::int16_t Columns, Rows;
    float P, Q, Angle;
    bool Swapped;
  };
  // The rows cover what can upset a search by steps: turned axes, negative pitches, a single row
  // or column, and pitches of 0, where a division by the pitch has no answer and several hits
  // share one place.
  const GridCase grids[] = {
      {"rows along X", 4, 3, 10, 5, 0, false},
      {"columns first", 3, 4, 5, 10, 0, true},
      {"turned 30 degrees", 5, 4, 7, 3, 30, false},
      {"turned and columns first", 4, 5, 6, 4, 120, true},
      {"negative pitches", 4, 3, -10, -5, 0, false},
      {"one row", 6, 1, 4, 5, 0, false},
      {"one column", 1, 6, 4, 5, 0, false},
      {"no pitch along the rows", 4, 3, 0, 5, 0, false},
      {"no pitch at all", 3, 3, 0, 0, 0, false},
  };
  for (const GridCase& g : grids) {
    SCOPED_TRACE(g.Why);
    EntityRecord r = Grid(g.Columns, g.Rows, g.P, g.Q, g.Swapped);
    // Grid has already run UpdateEntity, so the angle is written straight into the record. The
    // walk below reads the same field, and both sides therefore use the same angle.
    r.Params[10] = g.Angle;
    // Every hit, walked as the pattern is punched.
    std::vector<std::pair<double, double>> hits;
    {
      double p = r.Params[2], q = r.Params[4], a = r.Params[10];
      int c = r.IntParams[1], rows = r.IntParams[2];
      // Columns first is walked as rows of a turned grid: pitches and counts change places, the
      // angle drops by 90 and the step along the row is negated. With pitches 5 and 10 at angle 0,
      // the row step is -10 at 270 degrees, which is (0, 10), and the row-to-row step is (5, 0).
      if (g.Swapped) {
        std::swap(p, q);
        std::swap(c, rows);
        a = core::NormaliseAngle(a - 90);
        p = -p;
      }
      double ux, uy, vx, vy;
      core::PolarToXY(p, a, ux, uy);
      core::PolarToXY(q, core::NormaliseAngle(a + 90), vx, vy);
      for (int row = 0; row < rows; ++row)
        for (int n = 0; n < c; ++n) {
          // Odd rows run backwards, as the punch returns along them. With 4 in a row, row 1 visits
          // k = 3, 2, 1, 0. The order matters because it decides which of two equally near hits
          // wins.
          const int k = row % 2 == 0 ? n : c - 1 - n;
          hits.emplace_back(r.Points[5].X + k * ux + row * vx, r.Points[5].Y + k * uy + row * vy);
        }
    }
    // Clicks on a fine lattice over the grid and around it, halves (ties)
    // included.
    for (double x = -12; x <= 42; x += 2.5)
      for (double y = -12; y <= 42; y += 2.5) {
        SCOPED_TRACE(testing::Message() << "click " << x << ", " << y);
        // The pattern's reference point is offered before its hits.
        double best = 1e300, wx = x, wy = y;
        const auto offer = [&](double hx, double hy) {
          double d = 0, angle = 0;
          core::XYToPolar(hx - x, hy - y, d, angle);
          // The margin keeps rounding noise from replacing an earlier hit that is equally near.
          // The commas make the three assignments one statement, so all of them depend on the if.
          if (d < best - 1e-9) best = d, wx = hx, wy = hy;
        };
        offer(r.Points[4].X, r.Points[4].Y);
        for (const auto& [hx, hy] : hits) offer(hx, hy);
        const Snapped s = SnapRecord(r, x, y);
        EXPECT_NEAR(s.X, wx, 1e-6);
        EXPECT_NEAR(s.Y, wy, 1e-6);
      }
  }
}

// The counts are the largest a 16-bit field holds, so hit indexes end at 32766. No time is
// measured here; a search that visited all hits would show as a test that takes very long.
TEST(PointSnap, TheLargestGridSnapsToItsNearestHit) {
  // 32,767 x 32,767 hits, 1 apart: more than a billion.
  const EntityRecord r = Grid(32767, 32767, 1, 1, false);
  struct Click {
    double X, Y, WantX, WantY;
  };
  // Clicks outside the grid are held to its edge on each axis separately: (-50, 16000.2) must give
  // column 0 but still row 16000, and (40000, 40000) the far corner.
  const Click clicks[] = {
      {0.2, 0.3, 0, 0},           {12345.4, 20000.6, 12345, 20001}, {32766.2, 32765.9, 32766, 32766},
      {40000, 40000, 32766, 32766}, {-50, 16000.2, 0, 16000},       {16383.4, -3, 16383, 0},
      {30000.3, 2.4, 30000, 2},   {7.6, 31000.1, 8, 31000},
  };
  for (const Click& c : clicks) {
    SCOPED_TRACE(testing::Message() << "click " << c.X << ", " << c.Y);
    const Snapped s = SnapRecord(r, c.X, c.Y);
    EXPECT_NEAR(s.X, c.WantX, 1e-3);
    EXPECT_NEAR(s.Y, c.WantY, 1e-3);
  }
}

// One Snapped goes through both calls, so the second record has to beat the distance left by the
// first. The pair is then offered in reverse, which shows that order decides and not, say, the
// lower Y.
TEST(PointSnap, AtEqualDistanceTheCandidateTestedFirstWins) {
  // (50, 5) is 5 from the middle of both lines: the first record's wins.
  Snapped s;
  s.X = 50;
  s.Y = 5;
  const EntityRecord a = LineProfile(0, 0, 100, 0), b = LineProfile(0, 10, 100, 10);
  SnapToEntity(a, 50, 5, s.Best, s.X, s.Y);
  SnapToEntity(b, 50, 5, s.Best, s.X, s.Y);
  EXPECT_EQ(s.Y, 0);
  Snapped t;
  SnapToEntity(b, 50, 5, t.Best, t.X, t.Y);
  SnapToEntity(a, 50, 5, t.Best, t.X, t.Y);
  EXPECT_EQ(t.Y, 10);
}

// Best still at 99999 means nothing was offered. The same records then go through SnapToEntity,
// which must find a point, so the first result cannot come from records that have no candidates at
// all.
TEST(PointSnap, TheToolingWindowOffersNoBendsOrLibraryShapes) {
  EntityRecord bend = LineProfile(0, 0, 100, 0);
  bend.Type = core::TypeBendLine;
  EntityRecord custom = Shape(core::TypeCustomShape, "Custom Shape", 20, 20, 10, 10, 0, 0, 0);
  for (const EntityRecord& r : {bend, custom}) {
    Snapped s;
    ITSnapToEntity(r, 21, 21, s.Best, s.X, s.Y);
    EXPECT_EQ(s.Best, 99999);
    Snapped m;
    SnapToEntity(r, 21, 21, m.Best, m.X, m.Y);
    EXPECT_LT(m.Best, 99999);
  }
}

// A drawing snapped through the canvas's release: the sheet's key points,
// then the snap point file, then the crossings.
class DrawingSnap : public ::testing::Test {
 protected:
  CanvasSession s{1000, 500};

  void SetUp() override {
    // SnapMouseUp is expected to run the pass registered here, which is how a click in these tests
    // reaches the drawing.
    SetSnapPass(SnapToDrawing);
    // The snap switch and the intersection option are turned on for each test. The punch centre
    // and Show Tooling options are not touched here, so a test that depends on them has to set
    // them itself.
    MainSession.SnapSwitch = -1;
    View.SnapOptions[1] = -1;
    BuildSheetTransform();  // the sheet size, as a loaded drawing has it
  }

  // SnapMouseUp moves the coordinates in place, so the returned pair is the snapped point, or the
  // click itself if nothing took it.
  std::pair<double, double> Click(double x, double y) {
    SnapMouseUp(MainSession, x, y);
    return {x, y};
  }
};

TEST_F(DrawingSnap, ClicksAgainstAWholeDrawing) {
  s.Add(LineProfile(100, 100, 400, 400));   // 2
  s.Add(LineProfile(140, 260, 340, 60));    // 3: crosses 2 at (200, 200), its middle at (240, 160)
  s.Add(LineProfile(600, 100, 700, 100));   // 4
  s.Add(LineProfile(600, 102, 700, 102));   // 5: parallel to 4
  s.Add(Shape(core::TypeCircle, "Circle", 800, 300, 40, 0, 0, 0, 0));  // 6
  s.Add(Nibbled(LineProfile(100, 400, 200, 400)));  // 7
  // Comes after the last Add so the files cover the whole drawing; the cases below change options
  // but no records.
  BuildSnapFiles(1, 3);
  struct Case {
    const char* Why;
    bool ShowTooling, Crossings, PunchCentres;
    double X, Y, WantX, WantY;
  };
  // The clicks make the source of the answer plain. From (203, 198) the crossing is under 4 away,
  // while the nearest point of a line's own, (240, 160), is 53 away and wins only with crossings
  // off. From (126, 401) the hit at 125 is nearest; without it the middle at 150 beats the end at
  // 100, 24 against 26.
  const std::vector<Case> cases = {
      {"far from everything: a sheet key point", false, true, false, 960, 480, 1000, 500},
      {"near a crossing", false, true, false, 203, 198, 200, 200},
      {"with intersections off the nearest own point", false, false, false, 203, 198, 240, 160},
      {"parallel lines: the first of two equal middles", false, true, false, 651, 101, 650, 100},
      {"a circle's centre", false, true, false, 805, 305, 800, 300},
      {"a circle's outline, at its quadrant point", false, true, false, 838, 303, 840, 300},
      {"a nibbled hit needs Show Tooling", false, true, true, 126, 401, 150, 400},
      {"and with it the hit is there", true, true, true, 126, 401, 125, 400},
      {"a click outside every box stays on the sheet key points", false, true, false, 480, 20, 500, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    // All three options are rewritten per case because they are shared and the rows rely on them
    // being off as much as on.
    View.ShowOptions[2] = c.ShowTooling ? -1 : 0;
    View.SnapOptions[1] = c.Crossings ? -1 : 0;
    View.SnapOptions[2] = c.PunchCentres ? -1 : 0;
    MainSession.CommandStep = 1;
    const auto [x, y] = Click(c.X, c.Y);
    EXPECT_NEAR(x, c.WantX, 1e-3);
    EXPECT_NEAR(y, c.WantY, 1e-3);
  }
}

// The marker is stored under the current command step, so step 2 fills StepPoints[2]. It must hold
// the snapped line end (100, 100) and not the click (104, 101). Set is -1 when a marker is there.
TEST_F(DrawingSnap, ASnappedClickShowsTheStepMarkerAtThePoint) {
  s.Add(LineProfile(100, 100, 300, 300));
  BuildSnapFiles(1, 3);
  MainSession.CommandStep = 2;
  Click(104, 101);
  EXPECT_EQ(MainSession.StepPoints[2].Set, -1);
  EXPECT_EQ(MainSession.StepPoints[2].X, 100);
  EXPECT_EQ(MainSession.StepPoints[2].Y, 100);
}

// BuildSnapFiles is left out on purpose: the set is first shown to be unbuilt, and the click then
// has to build it before it can find the line's end.
TEST_F(DrawingSnap, AMissingPointFileIsBuiltByTheClick) {
  s.Add(LineProfile(100, 100, 300, 300));
  EXPECT_FALSE(SnapFiles(1).Built);
  const auto [x, y] = Click(298, 299);
  EXPECT_TRUE(SnapFiles(1).Has(SnapFile::PlainPoints));
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 300);
}

TEST_F(DrawingSnap, AGridBeforeAFlipSnapsToItsHitWhereItIsDrawn) {
  // Hits at X 0, 10, 20, 30 and Y 0, 5, 10, drawn at X 1000 - x after the
  // flip in X.
  s.Add(Grid(4, 3, 10, 5, false));
  s.Add(canvastest::FlipRotate(0, -1, 0));
  BuildSnapFiles(1, 3);
  // An earlier test may have left punch centres on. With them off, the grid's hits must still be
  // offered.
  View.SnapOptions[2] = 0;
  // X 981.5 in the drawn sheet is 18.5 in the grid's own coordinates, nearest to column 20, which
  // is drawn at 980. Comparing without the flip would pick column 30, far from the click.
  const auto [x, y] = Click(981.5, 6);
  EXPECT_NEAR(x, 980, 1e-3);
  EXPECT_NEAR(y, 5, 1e-3);
}

TEST_F(DrawingSnap, CandidatesBeforeAFlipAreComparedWhereTheyAreDrawn) {
  // The sheet is flipped in X after the punch: the punch at (100, 50) is
  // drawn at (900, 50).
  EntityRecord punch = canvastest::Punch(100, 50);
  core::UpdateEntity(punch);
  s.Add(punch);
  s.Add(canvastest::FlipRotate(0, -1, 0));
  BuildSnapFiles(1, 3);
  const auto [x, y] = Click(898, 52);
  EXPECT_NEAR(x, 900, 1e-3);
  EXPECT_NEAR(y, 50, 1e-3);
}

// The result tells how the crossing was found: 2 for a point on both elements, 1 for one that lies
// on an extension, 0 for none taken, in which case the point stays at the click. Extension -1
// accepts extended lines and 0 refuses them.
TEST(IntersectionSnap, CrossingsOfPairs) {
  struct Case {
    const char* Why;
    std::function<EntityRecord()> A, B;
    std::int16_t Extension;
    double X, Y;
    std::int16_t Result;
    double WantX, WantY;
  };
  // Returns a function that builds the line later. The coordinates are captured by copy because
  // the parameters are gone by the time it is called.
  const auto line = [](float x1, float y1, float x2, float y2) {
    return [=] { return LineProfile(x1, y1, x2, y2); };
  };
  // The arc cases have radius 10. A line at Y = 5 meets it at X = sqrt(100 - 25) = 8.6603 on
  // either side, and two such circles with centres 10 apart meet at X = 5, Y = 8.6603 and -8.6603.
  // With two crossings, the one nearer the click is expected.
  const std::vector<Case> cases = {
      {"two lines crossing at their middles", line(0, 0, 10, 10), line(0, 10, 10, 0), -1, 5.5, 4.5, 2, 5, 5},
      {"extensions accepted", line(0, 0, 10, 0), line(20, 5, 20, 15), -1, 19, 1, 1, 20, 0},
      {"extensions refused", line(0, 0, 10, 0), line(20, 5, 20, 15), 0, 19, 1, 0, 19, 1},
      {"parallel lines", line(0, 0, 10, 0), line(0, 1, 10, 1), -1, 5, 0.5, 0, 5, 0.5},
      {"a line through an arc twice: the crossing near the click", line(-20, 5, 20, 5),
       [] { return ArcProfile(0, 0, 10, 0, 180); }, -1, -8, 6, 2, -8.6603, 5},
      {"the other crossing", line(-20, 5, 20, 5), [] { return ArcProfile(0, 0, 10, 0, 180); }, -1, 8, 6, 2, 8.6603,
       5},
      {"an arc first, the line second", [] { return ArcProfile(0, 0, 10, 0, 180); }, line(-20, 5, 20, 5), -1, -8, 6,
       2, -8.6603, 5},
      {"a line short of the arc offers nothing, extensions or not", line(-20, 15, 20, 15),
       [] { return ArcProfile(0, 0, 10, 0, 180); }, -1, 0, 12, 0, 0, 12},
      {"two arcs crossing twice, the far one from A's start", [] { return ArcProfile(0, 0, 10, 0, 360); },
       [] { return ArcProfile(10, 0, 10, 0, 360); }, -1, 5, -8, 2, 5, -8.6603},
      {"and the near one", [] { return ArcProfile(0, 0, 10, 0, 360); },
       [] { return ArcProfile(10, 0, 10, 0, 360); }, -1, 5, 8, 2, 5, 8.6603},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    Snapped s;
    s.X = c.X;
    s.Y = c.Y;
    const EntityRecord a = c.A(), b = c.B();
    EXPECT_EQ(SnapToIntersection(0, 2, a, 3, b, c.X, c.Y, s.Best, s.X, s.Y, c.Extension), c.Result);
    EXPECT_NEAR(s.X, c.WantX, 2e-3);
    EXPECT_NEAR(s.Y, c.WantY, 2e-3);
    Snapped t;
    t.X = c.X;
    t.Y = c.Y;
    // The tooling window's variant takes no record numbers but must reach the same result for the
    // same pair.
    EXPECT_EQ(ITSnapToIntersection(a, b, c.X, c.Y, t.Best, t.X, t.Y, c.Extension), c.Result);
    // A best already nearer than every crossing stays.
    Snapped near;
    near.Best = 1e-6;
    near.X = c.X;
    near.Y = c.Y;
    EXPECT_EQ(SnapToIntersection(0, 2, a, 3, b, c.X, c.Y, near.Best, near.X, near.Y, c.Extension), 0);
    EXPECT_EQ(near.X, c.X);
  }
}

// Each element goes through the flips that follow it in the drawing. Record 2 moves from X 100 to
// 1000 - 100 = 900, while record 4 stays where it is. Without that, the lines would meet at (100,
// 50), off the end of record 4, and the result could not be 2.
TEST(IntersectionSnap, ElementsAreBroughtOntoTheCanvasAtTheirOwnRecord) {
  CanvasSession s(1000, 500);
  s.Add(LineProfile(100, 0, 100, 100));    // 2, before the flip: drawn at x = 900
  s.Add(canvastest::FlipRotate(0, -1, 0));  // 3
  s.Add(LineProfile(850, 50, 950, 50));    // 4, after it
  Snapped r;
  r.X = 898;
  r.Y = 52;
  EXPECT_EQ(SnapToIntersection(1, 2, s.Record(2), 4, s.Record(4), 898, 52, r.Best, r.X, r.Y, -1), 2);
  EXPECT_NEAR(r.X, 900, 1e-3);
  EXPECT_NEAR(r.Y, 50, 1e-3);
}

// The set exists but was built from a drawing without the line. Checking just that it is built
// would leave the click with old points, so the added record has to be noticed and the line's end
// found.
TEST_F(DrawingSnap, ASetBuiltBeforeRecordsWereAddedIsBuiltAgainByTheClick) {
  BuildSnapFiles(1, 3);
  s.Add(LineProfile(100, 100, 300, 300));
  const auto [x, y] = Click(298, 299);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 300);
}
