// Find Shapes: the recognition passes on small drawings (which groups
// become which shape, and which do not), the builders' sizes, angles and
// sides, and the dialog's Ok on the main drawing with the bend files and
// one Undo.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CanvasSession.h"
#include "FailKthWrite.h"
#include "WorkSession.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Testing.h"
#include "shapes/FindShapes.h"
#include "shapes/ShapeCommands.h"
#include "shapes/ShapeRecognition.h"
#include "workfiles/SessionFiles.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"

using core::EntityRecord;

namespace {

// The name goes in with the type because the recognition tests compare both; the callers fill in
// points and sizes afterwards.
EntityRecord Blank(std::int16_t type, const char* name) {
  EntityRecord r;
  core::ClearEntity(r);
  r.Type = type;
  r.Name = name;
  return r;
}

// Ends are Points[1] and Points[3], length is Params[1] and direction is Params[10]. Tests that
// need a length at odds with its points overwrite Params[1] afterwards.
EntityRecord Line(double x1, double y1, double x2, double y2) {
  EntityRecord r = Blank(core::TypeLineProfile, "Line Profile");
  r.Points[1] = {static_cast<float>(x1), static_cast<float>(y1)};
  r.Points[3] = {static_cast<float>(x2), static_cast<float>(y2)};
  // Length and angle are taken from the points after their rounding to float, so the stored values
  // agree with the stored ends and not with the doubles passed in.
  double length, angle;
  core::XYToPolar(r.Points[3].X - static_cast<double>(r.Points[1].X), r.Points[3].Y - static_cast<double>(r.Points[1].Y),
                  length, angle);
  r.Params[1] = static_cast<float>(length);
  r.Params[10] = static_cast<float>(angle);
  core::UpdateEntity(r);
  return r;
}

// Points[4] is the centre, Params[1] the radius, Params[10] the start angle and Params[11] the
// signed sweep in degrees. A negative sweep runs back from the start: start 180 with sweep -180
// covers the same half as start 0 with sweep 180.
EntityRecord Arc(double cx, double cy, double radius, double start, double sweep, std::int16_t side = 0) {
  EntityRecord r = Blank(core::TypeArcProfile, "Arc Profile");
  r.Points[4] = {static_cast<float>(cx), static_cast<float>(cy)};
  r.Params[1] = static_cast<float>(radius);
  r.Params[10] = static_cast<float>(start);
  r.Params[11] = static_cast<float>(sweep);
  r.CompSide = side;
  core::UpdateEntity(r);
  return r;
}

// Works on a copy, so an expression can wrap a fresh line or arc. The recognition rows use it to
// show that one tooled member keeps its whole group from becoming a shape.
EntityRecord Tooled(EntityRecord r) {
  r.Tool.Tooled = -1;
  r.Tool.Letter = "P";
  r.Tool.StationType = 1;
  return r;
}

// A punch belongs to no group, so the tests place it between members to see how the other records
// move when a group shrinks to one record.
EntityRecord PunchAt(float x, float y) {
  EntityRecord r = Blank(core::TypePunch, "Punch");
  r.Points[4] = {x, y};
  core::UpdateEntity(r);
  return r;
}

// Steps from p by a length in a direction given in degrees, then rounds to float as the stored
// points are.
core::PointXY Offset(core::PointXY p, double length, double angle) {
  double x, y;
  core::PolarToXY(length, angle, x, y);
  return {static_cast<float>(p.X + x), static_cast<float>(p.Y + y)};
}

EntityRecord LineBetween(core::PointXY a, core::PointXY b) { return Line(a.X, a.Y, b.X, b.Y); }

// The four sides of a w x h rectangle from corner a, its first side along
// `angle`, drawn round in order.
std::vector<EntityRecord> RectangleSides(core::PointXY a, double w, double h, double angle) {
  // From (100, 100) with w 60, h 20 and angle 0 the corners are (160, 100), (160, 120) and (100,
  // 120). Neighbouring sides share the same rounded corner, so they meet exactly at any angle.
  const core::PointXY b = Offset(a, w, angle), c = Offset(b, h, angle + 90), d = Offset(a, h, angle + 90);
  return {LineBetween(a, b), LineBetween(b, c), LineBetween(c, d), LineBetween(d, a)};
}

// An obround of straight length s and width w along X about (x, y).
std::vector<EntityRecord> ObroundParts(double x, double y, double s, double w) {
  // With (200, 200, 40, 20) the lower straight runs from 180 to 220 at y 190, the right half arc
  // has its centre at x 220, the upper straight runs back at y 210 and the left half arc closes
  // the loop at x 180. Both straights are 40 long, which the obround pass needs.
  return {Line(x - s / 2, y - w / 2, x + s / 2, y - w / 2), Arc(x + s / 2, y, w / 2, 270, 180),
          Line(x + s / 2, y + w / 2, x - s / 2, y + w / 2), Arc(x - s / 2, y, w / 2, 90, 180)};
}

class Recognise : public ::testing::Test {
 protected:
  // Tolerances and sheet size are globals, so each test sets them again. The expected results rest
  // on them: 0.1 in length, 0.2 in degrees, and a sheet of 1000 by 500 that decides whether a
  // built shape counts as inside.
  void SetUp() override {
    Tolerances.ShapeTolerance = 0.1;
    Tolerances.AngleTolerance = 0.2;
    Drawing.SheetX = 1000;
    Drawing.SheetY = 500;
  }
  // Runs the five passes and the reorder-free compaction.
  std::vector<EntityRecord> Run(std::vector<EntityRecord> in) {
    FoundDrawing d(std::move(in));
    RunShapeRecognisers(d);
    // Recognition leaves the used-up members in the list; compaction takes them out and closes the
    // gaps. From is read after it, so that it matches the returned records one for one.
    d.Compact();
    from = d.From;
    return d.Records;
  }
  // For each record of the last Run, the number of the input record it came from. Numbers start at
  // 2, so input index 0 is number 2 and index 4 is number 6. Another Run overwrites it.
  std::vector<std::int32_t> from;
};

std::vector<std::int16_t> Types(const std::vector<EntityRecord>& records) {
  std::vector<std::int16_t> out;
  for (const EntityRecord& r : records) out.push_back(r.Type);
  return out;
}

template <class... V>
std::vector<EntityRecord> Join(const V&... parts) {
  std::vector<EntityRecord> out;
  (out.insert(out.end(), parts.begin(), parts.end()), ...);
  return out;
}

}  // namespace

TEST_F(Recognise, WhichGroupsBecomeShapes) {
  const EntityRecord flat180 = Line(310, 100, 290, 100);  // across the ends of a 180 degree arc
  struct Row {
    const char* what;
    std::vector<EntityRecord> in;
    std::vector<std::int16_t> types;
  };
  // A found shape stands where its earliest member stood. In the types, 120 is a line, 130 an arc,
  // 151 a circle, 152 a single-D, 153 a double-D, 154 an obround, 156 a rectangle and 210 a punch.
  // A sweep of 359.85 is 0.15 short of a full turn, inside the 0.2 tolerance, while 359.7 is 0.3
  // short. In the last row the long sides are 0.1 degrees from parallel, yet they stay lines
  // because their angles lie on either side of the wrap.
  const std::vector<Row> rows = {
      {"359.85 degrees is a circle in place", {PunchAt(1, 1), Arc(100, 100, 10, 30, 359.85f)}, {210, 151}},
      {"359.7 degrees stays an arc", {Arc(100, 100, 10, 30, 359.7f)}, {130}},
      {"two half arcs", {Arc(100, 100, 10, 0, 180), PunchAt(1, 1), Arc(100, 100, 10, 180, 180), PunchAt(2, 2)},
       {151, 210, 210}},
      {"half arcs drawn against each other", {Arc(100, 100, 10, 0, 180), Arc(100, 100, 10, 180, -180)}, {130, 130}},
      // The earlier base finds no partner (0.05 against 359.95, no wrap);
      // the later one, expecting 179.95, takes the earlier as its partner.
      {"180.05 against 359.95 pairs from the later base only",
       {Arc(100, 100, 10, 180.05f, 180), Arc(100, 100, 10, 359.95f, 180)},
       {151}},
      {"a tooled half arc takes no part", {Arc(100, 100, 10, 0, 180), Tooled(Arc(100, 100, 10, 180, 180))}, {130, 130}},
      {"180 degrees with a flat is neither", {Arc(300, 100, 10, 0, 180), flat180}, {130, 120}},
      {"a single-D", {Arc(300, 300, 10, 150, 240), Line(300 + std::sqrt(75.0), 305, 300 - std::sqrt(75.0), 305)},
       {152}},
      {"a single-D with a tooled flat", {Arc(300, 300, 10, 150, 240), Tooled(Line(308.66, 305, 291.34, 305))},
       {130, 120}},
      {"a double-D",
       {Arc(400, 300, 10, 323.1301f, 73.7398f), Arc(400, 300, 10, 143.1301f, 73.7398f), Line(408, 306, 392, 306),
        Line(392, 294, 408, 294)},
       {153}},
      {"an obround", ObroundParts(200, 200, 40, 20), {154}},
      {"a rectangle in any order and direction",
       {Line(0 + 50, 50, 50, 70), Line(110, 50, 50, 50), Line(110, 70, 110, 50), Line(50, 70, 110, 70)},
       {156}},
      {"a tooled side keeps the rectangle out",
       {Line(50, 50, 110, 50), Line(110, 50, 110, 70), Line(110, 70, 50, 70), Tooled(Line(50, 70, 50, 50))},
       {120, 120, 120, 120}},
      {"horizontal sides at 0.05 and 179.95 do not pair",
       {Line(50, 50, 110, 50.0524f), Line(110, 50.0524f, 110, 70), Line(110, 70, 50, 70.0524f),
        Line(50, 70.0524f, 50, 50)},
       {120, 120, 120, 120}},
  };
  for (const Row& row : rows) EXPECT_EQ(Types(Run(row.in)), row.types) << row.what;
}

TEST_F(Recognise, HalfCirclePairComparesStartAnglesWithoutWrapping) {
  // The second argument is the base. Its start is turned by 180 and brought into one turn, then
  // compared with the first argument's start as plain numbers. Base 180.05 expects 0.05, and
  // 359.95 is far from that although the two directions are 0.1 apart; base 359.95 expects 179.95,
  // and 180.05 is within 0.2.
  const EntityRecord at180 = Arc(100, 100, 10, 180.05f, 180), at360 = Arc(100, 100, 10, 359.95f, 180);
  EXPECT_FALSE(IsHalfCirclePair(at360, at180));  // expected 0.05, found 359.95
  EXPECT_TRUE(IsHalfCirclePair(at180, at360));   // expected 179.95, found 180.05
  EXPECT_FALSE(IsHalfCirclePair(at180, at180));
  // The centres are 0.2 apart in Y, beyond the length tolerance of 0.1, though the angles fit.
  EXPECT_FALSE(IsHalfCirclePair(Arc(100, 100.2, 10, 0, 180), Arc(100, 100, 10, 180, 180)));
  // Both arcs start at 0, but the negative sweep covers the lower half and the positive one the
  // upper, so together they close the circle.
  EXPECT_TRUE(IsHalfCirclePair(Arc(100, 100, 10, 0, -180), Arc(100, 100, 10, 0, 180)));
}

TEST_F(Recognise, TheFullCircleKeepsItsAnglesAndSide) {
  // A nearly full arc changes type in place. Side 1 is kept even though this circle lies well
  // inside the sheet, unlike a circle built from two half arcs, whose side is worked out afresh.
  const auto out = Run({Arc(100, 100, 10, 30, 359.85f, 1)});
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Name, core::FixedText<18>("Circle"));
  EXPECT_FLOAT_EQ(out[0].Params[10], 30);
  EXPECT_FLOAT_EQ(out[0].Params[11], 359.85f);
  EXPECT_EQ(out[0].CompSide, 1);
}

TEST_F(Recognise, HalfArcsMakeTheCircleAtTheEarlierAndLaterRecordsMoveDown) {
  const auto out = Run({PunchAt(1, 1), Arc(500, 250, 10, 90, 180), PunchAt(2, 2), Arc(500, 250, 10, 270, 180),
                        PunchAt(3, 3), Arc(10, 100, 10, 0, 180), Arc(10, 100, 10, 180, 180)});
  // The inputs are numbers 2 to 8. Arcs 3 and 5 become one circle at 3, and arcs 7 and 8 one at 7;
  // numbers 5 and 8 drop out, which leaves 2, 3, 4, 6 and 7.
  ASSERT_EQ(Types(out), (std::vector<std::int16_t>{210, 151, 210, 210, 151}));
  EXPECT_EQ(from, (std::vector<std::int32_t>{2, 3, 4, 6, 7}));
  EXPECT_FLOAT_EQ(out[1].Params[1], 10);
  // The joined circle does not keep the 90 of its first half: it starts at 0 with a full sweep, so
  // its two points lie at 500 + 10 and 500 - 10.
  EXPECT_FLOAT_EQ(out[1].Params[10], 0);
  EXPECT_FLOAT_EQ(out[1].Params[11], 360);
  EXPECT_FLOAT_EQ(out[1].Points[1].X, 510);
  EXPECT_FLOAT_EQ(out[1].Points[2].X, 490);
  EXPECT_EQ(out[1].CompSide, -1);  // inside the sheet
  // Centre 10 less radius 10 gives x = 0. Touching the edge already counts as outside, so the test
  // for inside is strict.
  EXPECT_EQ(out[4].CompSide, 1);   // its leftmost point on the sheet's edge
}

TEST_F(Recognise, RectangleSizesAndAngleFollowItsFirstLine) {
  struct Row {
    int first;  // which side is stored first: 0 the long side at 30, 1 the short at 120, 3 the short at 300
    double angle;
  };
  // The sides run at 30, 120, 210 and 300 degrees. When a short side comes first, the angle is its
  // direction less 90: 120 gives 30 and 300 gives 210. Params[1] is the long side and Params[2]
  // the short one whichever is stored first.
  for (const Row& row : {Row{0, 30}, Row{1, 30}, Row{3, 210}}) {
    std::vector<EntityRecord> sides = RectangleSides({100, 100}, 60, 20, 30);
    // Rotation changes which side is stored first but keeps the drawing order round the rectangle.
    std::rotate(sides.begin(), sides.begin() + row.first, sides.end());
    const auto out = Run(sides);
    ASSERT_EQ(Types(out), std::vector<std::int16_t>{156}) << row.first;
    EXPECT_NEAR(out[0].Params[1], 60, 1e-3) << row.first;
    EXPECT_NEAR(out[0].Params[2], 20, 1e-3) << row.first;
    EXPECT_NEAR(out[0].Params[10], row.angle, 1e-3) << row.first;
    // The centre lies halfway along the diagonal.
    const core::PointXY c = Offset(Offset({100, 100}, 30, 30), 10, 120);
    EXPECT_NEAR(out[0].Points[4].X, c.X, 1e-3);
    EXPECT_NEAR(out[0].Points[4].Y, c.Y, 1e-3);
    EXPECT_EQ(out[0].CompSide, -1);
  }
}

TEST_F(Recognise, AFifthLineTouchingTheBaseStays) {
  std::vector<EntityRecord> in = RectangleSides({100, 100}, 60, 20, 0);
  in.push_back(Line(160, 100, 160, 130));  // a second side at the base's end
  const auto out = Run(in);
  // The extra line shares the corner (160, 100) with the true short side but is 30 long instead of
  // 20, so it cannot close the rectangle. It must survive as a line and keep its source number 6.
  EXPECT_EQ(Types(out), (std::vector<std::int16_t>{156, 120}));
  EXPECT_EQ(from, (std::vector<std::int32_t>{2, 6}));
}

TEST_F(Recognise, ObroundSizesAndTheExactLengthRule) {
  const auto out = Run(ObroundParts(200, 200, 40, 20));
  ASSERT_EQ(out.size(), 1u);
  // The overall length is the straight plus one width, 40 + 20 = 60; Params[5] keeps the straight
  // alone. The two points checked below are opposite ends of the straights, not of the overall
  // length.
  EXPECT_FLOAT_EQ(out[0].Params[1], 60);
  EXPECT_FLOAT_EQ(out[0].Params[2], 20);
  EXPECT_FLOAT_EQ(out[0].Params[5], 40);
  EXPECT_FLOAT_EQ(out[0].Params[10], 0);
  EXPECT_FLOAT_EQ(out[0].Points[4].X, 200);
  EXPECT_FLOAT_EQ(out[0].Points[1].X, 180);
  EXPECT_FLOAT_EQ(out[0].Points[1].Y, 190);
  EXPECT_FLOAT_EQ(out[0].Points[2].X, 220);
  EXPECT_FLOAT_EQ(out[0].Points[2].Y, 210);

  // Straight sides 0.0001 apart in length: no obround, while a rectangle
  // with the same difference is found.
  std::vector<EntityRecord> uneven = ObroundParts(200, 200, 40, 20);
  // Only the stored length changes; the points still close the outline. A difference of 0.0001 is
  // far below the shape tolerance of 0.1, so the obround is refused by an exact comparison of
  // lengths.
  uneven[2].Params[1] = 40.0001f;
  EXPECT_EQ(Types(Run(uneven)), (std::vector<std::int16_t>{120, 130, 120, 130}));
  std::vector<EntityRecord> box = RectangleSides({100, 100}, 60, 20, 0);
  box[2].Params[1] = 60.0001f;
  EXPECT_EQ(Types(Run(box)), std::vector<std::int16_t>{156});
}

TEST_F(Recognise, SingleAndDoubleDAngles) {
  // Half the length of a flat 5 from the centre of a radius-10 circle: the root of 100 - 25, about
  // 8.66.
  const double h = std::sqrt(75.0);
  // Flat on the +Y side: angle 0; on the -X side: 90.
  auto up = Run({Arc(300, 300, 10, 150, 240), Line(300 - h, 305, 300 + h, 305)});
  ASSERT_EQ(Types(up), std::vector<std::int16_t>{152});
  EXPECT_NEAR(up[0].Params[10], 0, 1e-3);
  // The size across the flat is the radius plus the flat's distance from the centre: 10 + 5.
  EXPECT_NEAR(up[0].Params[2], 15, 1e-3);
  EXPECT_NEAR(up[0].Points[1].Y, 305, 1e-3);  // the flat's midpoint
  EXPECT_NEAR(up[0].Points[2].Y, 290, 1e-3);  // the far side of the circle
  auto left = Run({Line(295, 300 - h, 295, 300 + h), Arc(300, 300, 10, 240, 240), PunchAt(5, 5)});
  // The flat is stored before the arc here. The single-D still takes the first place, and the
  // punch follows it.
  ASSERT_EQ(Types(left), (std::vector<std::int16_t>{152, 210}));
  EXPECT_NEAR(left[0].Params[10], 90, 1e-3);

  auto dd = Run({Arc(400, 300, 10, 323.1301f, 73.7398f), Arc(400, 300, 10, 143.1301f, 73.7398f),
                 Line(408, 306, 392, 306), Line(392, 294, 408, 294)});
  ASSERT_EQ(Types(dd), std::vector<std::int16_t>{153});
  // The flats lie at y 306 and 294, so the size across them is 12.
  EXPECT_NEAR(dd[0].Params[2], 12, 1e-3);
  // The first stored flat is drawn from x 408 to 392, a direction of 180 degrees.
  EXPECT_NEAR(dd[0].Params[10], 180, 1e-3);
}

TEST_F(Recognise, AFlatJustBeyondTheCircleGivesAZeroHalfFlat) {
  // The flat's midpoint lies 10.05 from the centre of a radius-10 arc.
  FoundDrawing d({Arc(300, 300, 10, 0, 359), Line(310.05, 300, 310.05, 300)});
  // Two members, records 0 and 1. The builder is called directly, so the test does not depend on
  // whether recognition would accept this pair.
  ShapeMemberList m{2, 0, 1};
  ASSERT_TRUE(BuildFoundSingleD(d, m));
  const EntityRecord& s = d.Records[0];
  // Half the flat comes from the root of radius squared less distance squared, here 100 -
  // 101.0025, which is below zero. Without a floor at zero the root would be NaN and spread into
  // the points.
  EXPECT_FALSE(std::isnan(s.Points[1].X));
  EXPECT_FALSE(std::isnan(s.Points[2].X));
  // Radius 10 plus the flat's distance of 10.05.
  EXPECT_NEAR(s.Params[2], 20.05, 1e-3);
}

TEST_F(Recognise, DrawingsBeyond32767RecordsAreSearchedToTheEnd) {
  // The count lies beyond what a signed 16-bit index can hold, so a narrow counter in any pass
  // would miss the two arcs or wrap.
  std::vector<EntityRecord> in(33000, PunchAt(1, 1));
  in.push_back(Arc(500, 250, 10, 0, 180));
  in.push_back(PunchAt(2, 2));
  in.push_back(Arc(500, 250, 10, 180, 180));
  const auto out = Run(in);
  ASSERT_EQ(out.size(), 33002u);
  EXPECT_EQ(out[33000].Type, core::TypeCircle);
  // Index 33000 is number 33002. The punch after it keeps number 33003 and moves up no further
  // than the removed second arc allows.
  EXPECT_EQ(from[33000], 33002);
  EXPECT_EQ(from[33001], 33003);
}

TEST_F(Recognise, ProfilesAndOutsideShapesGoLast) {
  EntityRecord outside = Blank(core::TypeCircle, "Circle");
  outside.CompSide = 1;
  EntityRecord inside = outside;
  inside.CompSide = -1;
  EntityRecord dropMarked = PunchAt(4, 4);
  dropMarked.StatusCode = 1003;
  // The inputs are numbers 2 to 7: a line, the outside circle, a punch, the inside circle, an arc
  // and the marked punch.
  FoundDrawing d({Line(0, 0, 1, 1), outside, PunchAt(1, 1), inside, Arc(5, 5, 1, 0, 90), dropMarked});
  PutProfilesLast(d);
  // Both groups keep their own order: 4, 5 and 7 go first, then the line, the outside circle and
  // the arc as 2, 3 and 6.
  EXPECT_EQ(d.From, (std::vector<std::int32_t>{4, 5, 7, 2, 3, 6}));
  // The reorder takes the 1000 off the status code, 1003 to 3, and does not drop the record.
  EXPECT_EQ(d.Records[2].StatusCode, 3);
}

// ---- The dialog on the main drawing ----

namespace {

platform::Form& FindDialog() {
  for (platform::Form* f : platform::LoadedForms())
    if (f->Name() == "FindShapes") return *f;
  // Throwing makes a dialog that failed to open show up as a test error, and lets callers use the
  // reference without a check.
  throw std::runtime_error("FindShapes is not open");
}

void RunDialog(const std::function<void()>& user) {
  // The user's steps are queued before the dialog is shown, because ShowFindShapes returns only
  // once the dialog is closed. The loop afterwards closes a dialog the steps left open, so that a
  // test cannot hang; after Ok or Cancel it finds nothing to close.
  platform::CallLater(0, [user] {
    user();
    for (platform::Form* f : platform::LoadedForms())
      if (f->Name() == "FindShapes") platform::CloseByUser(*f);
  });
  ShowFindShapes();
}

class FindShapesRun : public ::testing::Test {
 protected:
  void SetUp() override {
    Tolerances.ShapeTolerance = 0.1;
    Tolerances.AngleTolerance = 0.2;
    Drawing.SheetX = 1000;
    Drawing.SheetY = 500;
  }
  std::vector<EntityRecord> Entities() {
    std::vector<EntityRecord> out;
    // Record 1 is the header that holds the record count, so entities start at 2.
    for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) out.push_back(s.Record(n));
    return out;
  }
  canvastest::CanvasSession s;
  platform::ScriptedDialogs dialogs;
};

}  // namespace

TEST_F(FindShapesRun, DialogOpensWithTheAnglesAndCustomTicked) {
  std::vector<std::string> items;
  // Neither start value is one the controls report here; -2 also differs from the -1 of a list
  // with nothing selected, so an unread control cannot pass unnoticed.
  int custom = -1, index = -2;
  RunDialog([&] {
    auto& list = *FindDialog().Get<platform::ComboBox>("AngleList");
    for (int k = 0; k < list.ListCount(); ++k) items.push_back(list.List(k));
    index = list.ListIndex();
    custom = FindDialog().Get<platform::CheckBox>("CustomCheck")->Value();
    // Unticking the custom shapes must disable the angle list. The values are read first, since
    // this changes the state being checked.
    FindDialog().Get<platform::CheckBox>("CustomCheck")->SetValue(0);
    EXPECT_FALSE(list.Enabled());
    FindDialog().Get<platform::CommandButton>("InptCncl")->Press();
  });
  EXPECT_EQ(items, (std::vector<std::string>{"0", "180", "90", "60", "45", "30", "22.5", "15", "10", "5", "2", "1"}));
  EXPECT_EQ(index, 0);
  EXPECT_EQ(custom, 1);
  EXPECT_EQ(MainSession.RecordCount, 1);
}

TEST_F(FindShapesRun, OkReplacesTheGroupsReordersAndOneUndoGivesTheDrawingBack) {
  s.Add(Arc(500, 250, 10, 90, 180));   // 2: circle (inside), first run
  EntityRecord marked = PunchAt(1, 1);
  marked.MarkFlag = -1;
  s.Add(marked);                       // 3: punch
  // The left side lies on x = 0, so the rectangle counts as outside the sheet and is moved behind
  // the punches.
  for (const EntityRecord& r : RectangleSides({0, 100}, 60, 20, 0)) s.Add(r);  // 4..7: rectangle on the edge
  s.Add(Arc(500, 250, 10, 270, 180));  // 8: partner, goes
  s.Add(Line(700, 100, 800, 150));     // 9: a loose line
  s.Add(PunchAt(2, 2));                // 10
  MainSession.MarkedCount = 1;
  const std::vector<EntityRecord> before = Entities();
  const std::string bends = WorkStemOf(MainSession) + ".b01";
  // Each pair starts with a record number, and the pair of zeros ends the list. The entries cover
  // a record that stays, a shape's base, a partner that disappears and two records that are
  // reordered.
  worktest::WriteBendFile(bends, {{3, 1}, {4, 1}, {8, 1}, {9, 1}, {10, 1}, {0, 0}});

  RunDialog([] {
    FindDialog().Get<platform::CheckBox>("CustomCheck")->SetValue(0);
    FindDialog().Get<platform::CommandButton>("InptOk")->Press();
  });

  const std::vector<EntityRecord> after = Entities();
  // Others first (the inside circle, the punches), then the outside
  // rectangle and the loose line.
  EXPECT_EQ(Types(after), (std::vector<std::int16_t>{151, 210, 210, 156, 120}));
  EXPECT_EQ(after[3].CompSide, 1);
  EXPECT_EQ(after[0].CompSide, -1);
  EXPECT_EQ(after[1].MarkFlag, 0);
  EXPECT_EQ(MainSession.MarkedCount, 0);
  // Five entities and the header make 6, and the session's stored count and the header record must
  // agree on it.
  EXPECT_EQ(MainSession.StoredRecordCount, 6);
  EXPECT_EQ(s.Record(1).RecordCount, 6);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  // The punch 3 -> 3, the rectangle's base 4 -> 5, the line 9 -> 6, the
  // punch 10 -> 4; the partner 8 is gone.
  EXPECT_EQ(worktest::ReadBendFile(bends), (std::vector<std::pair<int, int>>{{3, 1}, {5, 1}, {6, 1}, {4, 1}}));

  // Replacing, reordering and clearing the marks form one step, so a single Undo brings back all
  // ten records.
  UndoChange();
  EXPECT_EQ(MainSession.RecordCount, 10);
  EXPECT_EQ(Types(Entities()), Types(before));
}

TEST_F(FindShapesRun, CancelChangesNothing) {
  // These two half arcs would become a circle on Ok, so an unchanged arc shows that Cancel ran no
  // recognition.
  s.Add(Arc(500, 250, 10, 90, 180));
  s.Add(Arc(500, 250, 10, 270, 180));
  RunDialog([] { FindDialog().Get<platform::CommandButton>("InptCncl")->Press(); });
  EXPECT_EQ(MainSession.RecordCount, 3);
  EXPECT_EQ(s.Record(2).Type, core::TypeArcProfile);
}

// Find Shapes run with each of its writes failing in turn, on a disk where
// only that write fails and on one that stays full from it on (so that
// what takes the run back fails too): the run stands, or "Disk Error !" is
// said once and no step of it is kept; the marked count is the one the
// work file holds, and the drawing counts as changed only where it is.
TEST(FindShapesDiskError, ARunWhoseTakeBackFailsTooSaysDiskErrorOnce) {
  // For each kind of disk, k moves the failure one write further on until a run finishes without
  // reaching its failing write.
  for (const bool stays : {false, true}) {
    bool reachedEnd = false;
    for (long k = 1; k < 200 && !reachedEnd; ++k) {
      SCOPED_TRACE(std::string(stays ? "disk full from write " : "failing write ") + std::to_string(k));
      // A new session for each k keeps the leftovers of one failed run out of the next.
      canvastest::CanvasSession s;
      platform::ScriptedDialogs dialogs;
      Tolerances.ShapeTolerance = 0.1;
      Tolerances.AngleTolerance = 0.2;
      Drawing.SheetX = 1000;
      Drawing.SheetY = 500;
      s.Add(Arc(500, 250, 10, 90, 180));
      EntityRecord marked = PunchAt(1, 1);
      marked.MarkFlag = -1;
      s.Add(marked);
      s.Add(Arc(500, 250, 10, 270, 180));
      MainSession.MarkedCount = 1;
      // Marks are left out of the comparison, because they are checked on their own against the
      // marked count.
      const auto held = [&s] {
        std::vector<EntityRecord> out;
        for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
          EntityRecord r = s.Record(n);
          r.MarkFlag = 0;
          out.push_back(r);
        }
        return out;
      };
      const std::vector<EntityRecord> before = held();
      const auto undoBefore = workfiles::SessionFilesOf(MainSession).UndoStack();
      // Set after the records are added, so a 0 afterwards can only come from the run itself.
      Drawing.DrawingSaved = -1;
      bool stood = false;
      const bool failed = testsupport::RunWithWriteFailing(k, stays, [&] {
        stood = RunFindShapes(/*customShapes=*/false, 0);
      });
      // No failure means the run made fewer than k writes, so each of its writes has already
      // failed once.
      reachedEnd = !failed;
      std::int32_t flagged = 0;
      for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) flagged += s.Record(n).MarkFlag != 0 ? 1 : 0;
      EXPECT_EQ(MainSession.MarkedCount, flagged);
      EXPECT_FALSE(workfiles::ChangeOpen(MainSession));
      // The saved flag must follow the records: it stays -1 while they equal the earlier ones and
      // becomes 0 where they differ, even after a failed run.
      EXPECT_EQ(Drawing.DrawingSaved, held() == before ? -1 : 0);
      const std::vector<std::string> texts = dialogs.Texts();
      // Silence means the run stood, which is allowed even when a write failed. The header, the
      // circle and the punch then make 3 records, with one more undo step.
      if (texts.empty()) {
        EXPECT_TRUE(stood);
        EXPECT_EQ(MainSession.RecordCount, 3);
        EXPECT_EQ(workfiles::SessionFilesOf(MainSession).UndoStack().size(), undoBefore.size() + 1);
        continue;
      }
      EXPECT_TRUE(failed);
      EXPECT_FALSE(stood);
      EXPECT_EQ(texts, std::vector<std::string>{"Disk Error !"});
      EXPECT_EQ(workfiles::SessionFilesOf(MainSession).UndoStack(), undoBefore);
      // When the disk stays full the take-back can fail too, so the old records are promised only
      // where later writes succeed.
      if (!stays) EXPECT_TRUE(held() == before);
    }
    // Guards against the loop ending at its limit of 199 writes, which would leave later writes
    // untested.
    EXPECT_TRUE(reachedEnd);
  }
}
