// The arc profile dialogs: the arc through three points, the end-point
// candidates, the tool rule, and the dialogs from their boxes to records.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "InputFixture.h"
#include "canvas/CandidateArcs.h"
#include "canvas/CommandKeys.h"
#include "core/EntityUpdate.h"
#include "core/Format.h"
#include "core/Settings.h"
#include "input/ArcForms.h"
#include "platform/Files.h"
#include "workfiles/CommandCodes.h"

using inputtest::InputTest;

namespace {

// Clears the block before setting fields, so two blocks made with the same arguments agree in
// every field the clear covers. The default station type 10 is the one the ArcToolFits table uses
// as a fixed station; its turning rows pass 20 or 25.
core::ToolingBlock Tool(const char* letter, float toolAngle = 0.0f, std::int16_t stationType = 10) {
  core::ToolingBlock t;
  core::ClearToolingBlock(t);
  t.Tooled = -1;
  t.Letter = letter;
  t.Description = std::string("Tool ") + letter;
  t.Sizes[1] = 10.0f;
  t.StationNumber = 1;
  t.StationType = stationType;
  t.ToolAngle = toolAngle;
  return t;
}

// Replaces the hook that opens the tooling dialog with one that accepts at once. The tool is
// captured by value because callers pass temporaries, while `calls` is kept as a bare pointer: the
// vector must live as long as the hook can still be called.
void AcceptWith(const core::ToolingBlock& tool, std::vector<std::string>* calls = nullptr) {
  InputLinks.ShowProfileTooling = [tool, calls](EditSession& s, ProfileKind kind) {
    const core::EntityRecord& e = Command.CurrentEntity;
    // Recorded before the tool is written, so the text shows the geometry exactly as the arc
    // dialog handed it over. The window is told by the session's address.
    if (calls != nullptr)
      calls->push_back(std::string(&s == &ToolingSession ? "IT" : "") + (kind == ProfileKind::Arc ? "ArcTol" : "LineTol") +
                       " apply " + std::to_string(s.ApplyFlag) + " r " + core::FormatValue(e.Params[1], -1) +
                       " start " + core::FormatValue(e.Params[10], -1) + " sweep " + core::FormatValue(e.Params[11], -1));
    // The answer goes back through the shared Command.CurrentEntity, not through the return value,
    // which just says that the tooling was accepted.
    Command.CurrentEntity.Tool = tool;
    Command.CurrentEntity.IntParams[2] = -1;
    return true;
  };
}

}  // namespace

// The points are start, mid and finish. Start and finish fix two ways round the circle and the mid
// point selects one: from (10, 0) to (-10, 0) the sweep is 180 through (0, 10) and -180 through
// (0, -10). Positive is counterclockwise.
TEST(ArcFromThreePoints, CentreRadiusStartAndSweepRunThroughTheMidPoint) {
  struct Case {
    double X1, Y1, X2, Y2, X3, Y3;
    bool Valid;
    double CX, CY, R, Start, Sweep;
  };
  // In the row from (0, 10) over (10, 0) to (-10, 0) the angles are 90, 0 and 180.
  // Counterclockwise the finish would come before the mid point, so the arc runs clockwise from 90
  // through 0 to -180, a sweep of -270. In the last row the radius is about 2.5 * 2.5 / (2 *
  // 0.0000001), some 31 million, so the centre lies far outside the limit.
  const Case cases[] = {
      {10, 0, 0, 10, -10, 0, true, 0, 0, 10, 0, 180},
      {-10, 0, 0, 10, 10, 0, true, 0, 0, 10, 180, -180},
      {10, 0, 0, -10, -10, 0, true, 0, 0, 10, 0, -180},
      {0, 0, 10, 0, 10, 10, true, 5, 5, std::sqrt(50.0), 225, 180},   // horizontal first chord
      {0, 10, 10, 0, -10, 0, true, 0, 0, 10, 90, -270},               // horizontal second chord
      {10, 0, 0, 10, 0, -10, true, 0, 0, 10, 0, 270},
      {0, 0, 10, 10, 20, 0, true, 10, 0, 10, 180, -180},
      {10, 0, -10, 0, 10, 0, true, 0, 0, 10, 0, -360},                // start on the finish: a full circle
      {0, 0, 5, 5, 10, 10, false, 0, 0, 0, 0, 0},                     // on one line
      {0, 0, 1, 0, 2, 0, false, 0, 0, 0, 0, 0},
      {3, 3, 3, 3, 3, 3, false, 0, 0, 0, 0, 0},                       // one point
      {0, 0, 0, 0, 10, 0, false, 0, 0, 0, 0, 0},                      // start on the mid point
      {0, 0, 2.5, 0.0000001, 5, 0, false, 0, 0, 0, 0, 0},             // centre beyond 999999
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.X2) + "," + std::to_string(c.Y2) + " to " + std::to_string(c.X3));
    ArcGeometry arc;
    // An ASSERT leaves the whole test, so a wrong verdict stops here and the remaining rows are
    // not run. For a refused row the contents of `arc` are not looked at.
    ASSERT_EQ(ArcFromThreePoints(c.X1, c.Y1, c.X2, c.Y2, c.X3, c.Y3, arc), c.Valid);
    if (!c.Valid) continue;
    // The tight tolerance also shows that this function does not round its results to drawing
    // decimals: the radius of the fourth row must be the square root of 50 itself.
    EXPECT_NEAR(arc.CentreX, c.CX, 1e-9);
    EXPECT_NEAR(arc.CentreY, c.CY, 1e-9);
    EXPECT_NEAR(arc.Radius, c.R, 1e-9);
    EXPECT_NEAR(arc.Start, c.Start, 1e-9);
    EXPECT_NEAR(arc.Sweep, c.Sweep, 1e-9);
  }
}

TEST(ArcFromThreePoints, NearlyCollinearPointsAtSheetSizeKeepTheirCentre) {
  // Three points of the circle about (1500, -249001) with radius 250001
  // (1000^2 + 249999^2 = 250001^2): a flat arc across a sheet whose first
  // chord is horizontal. A stand-in for the zero divisor of that chord
  // would move the centre by about 0.1 mm.
  ArcGeometry arc;
  // The mid point passed here, (2500, 998), is not between the others on the flat arc. That order
  // makes the first chord horizontal, while the centre must come out the same as for any order of
  // the three points.
  ASSERT_TRUE(ArcFromThreePoints(500, 998, 2500, 998, 1500, 1000, arc));
  EXPECT_NEAR(arc.CentreX, 1500.0, 1e-6);
  EXPECT_NEAR(arc.CentreY, -249001.0, 1e-6);
  EXPECT_NEAR(arc.Radius, 250001.0, 1e-6);
  // The same circle met in arc order: from the left point over the top to the right.
  ASSERT_TRUE(ArcFromThreePoints(500, 998, 1500, 1000, 2500, 998, arc));
  EXPECT_NEAR(arc.CentreY, -249001.0, 1e-6);
  EXPECT_LT(arc.Sweep, 0.0);
  // Half the arc spans 1000 across and 249999 down to the centre, about 0.229 degrees, so the full
  // sweep is about -0.458, clockwise over the top.
  EXPECT_NEAR(arc.Sweep, -2.0 * std::atan2(1000.0, 249999.0) * 180.0 / 3.14159265358979, 1e-9);
}

// Two circles of one radius pass through both end points. The sign of the radius sets the
// direction for both candidates, positive being counterclockwise, so one takes the short way and
// the other the long way: 60 and 300, or -300 and -60.
TEST(EndPointArcs, TheTwoArcsOfTheRadiusSignsDirection) {
  struct Case {
    double XS, YS, XF, YF, R;
    bool Valid;
    double CY1, Start1, Sweep1, CY2, Start2, Sweep2;
  };
  // For the chord from (0, 0) to (10, 0) and radius 10 the centres lie sqrt(100 - 25) = 8.6603
  // above and below its middle. Seen from the upper one the start is at 240 and the finish at 300,
  // giving 60. With the chord reversed the upper centre still comes first, but its sweep becomes
  // 300: the order follows the centre, not the length of the arc.
  const Case cases[] = {
      {0, 0, 10, 0, 10, true, 8.6603, 240, 60, -8.6603, 120, 300},
      {0, 0, 10, 0, -10, true, 8.6603, 240, -300, -8.6603, 120, -60},
      {0, 0, 10, 0, 5, true, 0, 180, 180, 0, 180, 180},   // a half circle, twice
      {10, 0, 0, 0, 10, true, 8.6603, 300, 300, -8.6603, 60, 60},
      {0, 0, 10, 0, 4.9999, false, 0, 0, 0, 0, 0, 0},     // below half the chord
      {0, 0, 0, 0, 10, false, 0, 0, 0, 0, 0, 0},          // start on the finish
      {0, 0, 10, 0, 0.00004, false, 0, 0, 0, 0, 0, 0},    // a radius that rounds to 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.XF) + " r " + std::to_string(c.R));
    ArcGeometry arcs[2];
    ASSERT_EQ(EndPointArcs(c.XS, c.YS, c.XF, c.YF, c.R, arcs), c.Valid);
    if (!c.Valid) continue;
    // The square root of 75 is 8.660254, so matching 8.6603 within 1e-9 requires a centre rounded
    // to four decimals. The angles must still come out as whole degrees, which an angle taken from
    // the rounded centre would miss by about 0.0001 unless it is rounded too.
    EXPECT_NEAR(arcs[0].CentreY, c.CY1, 1e-9);
    EXPECT_NEAR(arcs[0].Start, c.Start1, 1e-9);
    EXPECT_NEAR(arcs[0].Sweep, c.Sweep1, 1e-9);
    EXPECT_NEAR(arcs[1].CentreY, c.CY2, 1e-9);
    EXPECT_NEAR(arcs[1].Start, c.Start2, 1e-9);
    EXPECT_NEAR(arcs[1].Sweep, c.Sweep2, 1e-9);
  }
  // A vertical chord: both centres on it, the half circle to the right.
  ArcGeometry arcs[2];
  // The centre is (0, 5), so the start lies straight below it at 270 and a positive sweep of 180
  // ends straight above it at 90.
  ASSERT_TRUE(EndPointArcs(0, 0, 0, 10, 5, arcs));
  EXPECT_NEAR(arcs[0].CentreY, 5.0, 1e-9);
  EXPECT_NEAR(arcs[0].Start, 270.0, 1e-9);
  EXPECT_NEAR(arcs[0].Sweep, 180.0, 1e-9);
}

// With neither a side nor End Compensation set, the rule accepts the tool without looking at it.
// Otherwise the letter decides what is asked: the round A passes on a fixed station at any angle,
// while the cruciform M needs the right side, a start on a quarter and a sweep of 90 either way.
TEST(ArcToolFits, RoundAlwaysShapedOnAnIndexingStationAlongTheStartCruciformOnRightQuarters) {
  struct Case {
    const char* Letter;
    float ToolAngle;
    std::int16_t StationType;
    std::int16_t Side, EndComp, IndexWithArc;
    double Start, Sweep;
    bool Fits;
  };
  // A shaped tool is compared with the start angle in quarter turns: B at 30.5 fits a start of
  // 300.5 because they differ by 270, while D at 45 does not fit a start of 0. G is refused even
  // with an indexing station, index with arc set and its angle along the start.
  const Case cases[] = {
      {"D", 45, 10, 0, 0, 0, 0, 90, true},      // uncompensated: any tool
      {"D", 0, 10, -1, 0, -1, 0, 90, false},    // a fixed station
      {"D", 0, 10, 0, -1, -1, 0, 90, false},    // End Compensation alone asks for the rule
      {"D", 90, 20, -1, 0, -1, 0, 90, true},    // a quarter turn from the start
      {"D", 45, 20, -1, 0, -1, 0, 90, false},
      {"B", 30, 25, 1, 0, 0, 30, 90, false},    // index with arc not set
      {"B", 30.5f, 25, 1, 0, -1, 300.5, 90, true},
      {"A", 17, 10, 1, 0, 0, 12, 33, true},
      {"M", 0, 10, 1, 0, 0, 90, 90, true},
      {"M", 0, 10, 1, 0, 0, 90, -90, true},
      {"M", 0, 10, -1, 0, 0, 90, 90, false},    // the left side
      {"M", 0, 10, 1, 0, 0, 90, 180, false},
      {"M", 0, 10, 1, 0, 0, 45, 90, false},
      {"M", 0, 10, 1, 0, 0, 89.6, 90, true},    // counts as 90
      {"G", 0, 25, 1, 0, -1, 0, 90, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Letter) + " start " + std::to_string(c.Start));
    EXPECT_EQ(ArcToolFits(Tool(c.Letter, c.ToolAngle, c.StationType), c.Side, c.EndComp, c.IndexWithArc, c.Start,
                          c.Sweep),
              c.Fits);
  }
}

// The values are brought into range before they are judged: a start is wrapped into one turn (-90
// becomes 270, 360 becomes 0) and a sweep is cut to a full circle with its sign kept (-720 becomes
// -360). Refusal looks at the rounded values, so a radius of 0.0001 is stored and 0.00004 is not.
TEST_F(InputTest, PolarArcInputsBecomeRecordsOrAreRefusedAfterRounding) {
  struct Case {
    const char* Radius;
    const char* Start;
    const char* Sweep;
    bool Stored;
    float StoredStart, StoredSweep, StoredRadius;
  };
  const Case cases[] = {
      {"10", "0", "90", true, 0, 90, 10},
      {"10", "-90", "400", true, 270, 360, 10},
      {"10", "450", "-720", true, 90, -360, 10},
      {"10", "360", "-360", true, 0, -360, 10},
      {"0.0001", "0", "90", true, 0, 90, 0.0001f},
      {"0.00004", "0", "90", false, 0, 0, 0},   // rounds to 0
      {"-5", "0", "90", false, 0, 0, 0},
      {"10", "0", "0.0004", false, 0, 0, 0},    // rounds to 0
      {"10", "0", "0", false, 0, 0, 0},
      {"(5", "0", "90", false, 0, 0, 0},        // unreadable: 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Radius) + " " + c.Start + " " + c.Sweep);
    // The rows share one drawing, so arcs stored by earlier rows are still in it and the count is
    // compared with its value before this row.
    const std::int32_t before = MainSession.RecordCount;
    platform::Form& form = Open(PArcDialog(MainSession));
    Type(form, 3, c.Radius);
    form.Get<platform::ComboBox>("AngleCombo", 1)->SetText(c.Start);
    form.Get<platform::ComboBox>("AngleCombo", 2)->SetText(c.Sweep);
    // Messages pile up over the rows, and the check below compares the whole list.
    dialogs.messages.clear();
    PressOk(form);
    if (!c.Stored) {
      EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Arc !"});
      EXPECT_TRUE(form.Loaded());
      EXPECT_EQ(MainSession.RecordCount, before);
      // A refused Ok leaves the dialog loaded for correction, so it is cancelled before the next
      // row opens it again.
      PArcDialog(MainSession).PressCancel();
      continue;
    }
    ASSERT_EQ(MainSession.RecordCount, before + 1);
    const core::EntityRecord arc = MainRecord(MainSession.RecordCount);
    EXPECT_EQ(arc.Type, core::TypeArcProfile);
    EXPECT_EQ(arc.Name.Trimmed(), "Arc Profile");
    EXPECT_FLOAT_EQ(arc.Params[1], c.StoredRadius);
    EXPECT_FLOAT_EQ(arc.Params[10], c.StoredStart);
    EXPECT_FLOAT_EQ(arc.Params[11], c.StoredSweep);
  }
}

// Boxes show inches from the datum, records hold millimetres from the sheet's origin. The current
// X of 120 shows as (120 - 100) / 25.4 = 0.7874, and a typed 1 is stored as 25.4 + 100 = 125.4.
TEST_F(InputTest, APolarArcFromTheCentreInInchesWithTheDatumAndItsFinishBecomesTheCurrentPoint) {
  MainSession.DatumOffsetX = 100.0f;
  MainSession.DatumOffsetY = 50.0f;
  MainSession.CurrentX = 120.0f;
  MainSession.CurrentY = 70.0f;
  Machine.InchUnits = -1;
  platform::Form& form = Open(PArcDialog(MainSession));
  EXPECT_EQ(MainSession.CommandCode, kCommandPArc);
  EXPECT_EQ(form.Caption(), "Input Arc Profile (Polar)");
  EXPECT_EQ(Box(form, 1).Text(), "0.7874");
  EXPECT_EQ(form.Get<platform::ComboBox>("AngleCombo", 2)->Text(), "360");
  EXPECT_EQ(MainSession.CommandStep, 4);
  Type(form, 1, "1");
  Type(form, 2, "0");
  Type(form, 3, "1");
  form.Get<platform::ComboBox>("AngleCombo", 2)->SetText("90");
  Option(form, "CompOption", 2);
  PressOk(form);
  const core::EntityRecord arc = MainRecord(2);
  EXPECT_EQ(arc.Points[4], (core::PointXY{125.4f, 50.0f}));
  EXPECT_FLOAT_EQ(arc.Params[1], 25.4f);
  // The finish is the centre plus one radius at 90 degrees: 50 + 25.4 = 75.4 in Y with X
  // unchanged. The same point must become the session's current point below.
  EXPECT_EQ(arc.Points[3], (core::PointXY{125.4f, 75.4f}));
  // Params[2] holds the length along the arc, here a quarter of the circumference.
  EXPECT_NEAR(arc.Params[2], 2 * 25.4 * 3.14159265358979 / 4, 1e-4);
  // The second option stands for side 1, but the record stores the side as converted for the
  // sweep, while LastCompensation keeps the unconverted choice.
  EXPECT_EQ(arc.CompSide, core::ConvertArcSide(1, 90));
  EXPECT_EQ(MainSession.LastCompensation, 1);
  EXPECT_EQ(MainSession.CommandCode, 0);
  EXPECT_EQ(MainSession.CurrentX, 125.4f);
  EXPECT_EQ(MainSession.CurrentY, 75.4f);
  EXPECT_TRUE(MainCheckpointTaken());
  EXPECT_TRUE(RestoreCopyWritten());
}

TEST_F(InputTest, APolarArcHandsItsGeometryToArcTolAndOkAppliesTheToolRule) {
  platform::Form& form = Open(PArcDialog(ToolingSession));
  std::vector<std::string> calls;
  // Pressed before a radius is typed: the tooling dialog depends on the arc's geometry, so the
  // request is turned down with a message.
  form.Get<platform::CommandButton>("ToolingBttn")->Press();
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Arc Geometry Must Be Specified Prior To Tooling !"});
  Type(form, 3, "10");
  form.Get<platform::ComboBox>("AngleCombo", 1)->SetText("370");
  form.Get<platform::ComboBox>("AngleCombo", 2)->SetText("-400");
  // A compensation has to be chosen here, since the tool rule accepts any tool on an uncompensated
  // arc and the refusal below would not happen.
  Option(form, "CompOption", 1);
  AcceptWith(Tool("M"), &calls);
  form.Get<platform::CommandButton>("ToolingBttn")->Press();
  // The typed 370 and -400 arrive as 10 and -360, so the geometry is normalised before the tooling
  // dialog opens and not just on Ok. ApplyFlag is -1 during the call and must be back at 0
  // afterwards.
  EXPECT_EQ(calls, std::vector<std::string>{"ITArcTol apply -1 r 10 start 10 sweep -360"});
  EXPECT_EQ(ToolingSession.ApplyFlag, 0);
  EXPECT_EQ(form.Get<platform::CheckBox>("ToolingCheck")->Value(), 1);
  // A cruciform on a full circle is refused; nothing is written.
  PressOk(form);
  EXPECT_EQ(dialogs.Texts().back(), "Invalid Tooling !");
  EXPECT_EQ(ToolingSession.RecordCount, 1);
  EXPECT_FALSE(ToolingCheckpointTaken());
  // A round tool fits.
  AcceptWith(Tool("A"));
  form.Get<platform::CommandButton>("ToolingBttn")->Press();
  PressOk(form);
  ASSERT_EQ(ToolingSession.RecordCount, 2);
  const core::EntityRecord arc = ToolingRecord(2);
  EXPECT_EQ(arc.Tool.Letter.Trimmed(), "A");
  EXPECT_EQ(arc.IntParams[2], -1);
  EXPECT_FLOAT_EQ(arc.Params[10], 10.0f);
  EXPECT_EQ(MainSession.RecordCount, 1);
  EXPECT_TRUE(ToolingCheckpointTaken());
  EXPECT_FALSE(MainCheckpointTaken());
}

// An edit needs the record number in PickedEntity, its copy in PickedCopy and InputMode 2 before
// the dialog opens. Ok then replaces record 2 in place, so the count stays at 3.
TEST_F(InputTest, AnEditedPolarArcKeepsItsCentreAndMark) {
  core::EntityRecord arc;
  core::ClearEntity(arc);
  arc.Type = core::TypeArcProfile;
  arc.Name = "Arc Profile";
  arc.Points[4] = {40.0f, 30.0f};
  arc.Params[1] = 12.5f;
  arc.Params[10] = 45.0f;
  arc.Params[11] = -90.0f;
  arc.MarkFlag = -1;
  core::UpdateEntity(arc);
  session.Add(arc);
  // A record after the arc separates two results: the edit must write to the arc's place, and the
  // current point must end at this punch, not at the arc's finish.
  session.Add(canvastest::Punch(300, 300));
  MainSession.PickedEntity = 2;
  core::CopyEntity(arc, MainSession.PickedCopy);
  MainSession.InputMode = 2;
  platform::Form& form = Open(PArcDialog(MainSession));
  EXPECT_EQ(form.Caption(), "Edit Arc Profile (Polar)");
  EXPECT_EQ(Box(form, 3).Text(), "12.5");
  EXPECT_EQ(form.Get<platform::ComboBox>("AngleCombo", 2)->Text(), "-90");
  // Incremental from the edited arc's centre.
  Inc(form, 1).SetValue(1);
  Inc(form, 2).SetValue(1);
  EXPECT_EQ(Box(form, 1).Text(), "0");
  PressOk(form);
  EXPECT_EQ(MainSession.RecordCount, 3);
  const core::EntityRecord stored = MainRecord(2);
  EXPECT_EQ(stored.Points[4], arc.Points[4]);
  EXPECT_FLOAT_EQ(stored.Params[11], -90.0f);
  EXPECT_EQ(stored.MarkFlag, -1);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  // The unload puts the current point at the end of the last record.
  EXPECT_EQ(MainSession.CurrentX, 300.0f);
}

// Both windows run the same steps through their own session, which shows that dialog, command
// state and work file are reached through the session passed in.
TEST_F(InputTest, ThreePointArcsInBothWindowsStoreTheTrueMiddleAndRefuseFlatArcs) {
  for (EditSession* s : {&MainSession, &ToolingSession}) {
    SCOPED_TRACE(s == &MainSession ? "main" : "tooling");
    platform::Form& form = Open(TPArcDialog(*s));
    EXPECT_EQ(s->CommandCode, kCommandTPArc);
    // A new arc offers all three points at the current point; the mid point has the focus.
    EXPECT_EQ(s->CommandStep, 2);
    dialogs.messages.clear();
    // Pressed with the offered values, where the three points coincide. This gives the first of
    // the three messages expected below.
    PressOk(form);
    // Three points on one line, and a sweep that rounds to 0.
    const char* refused[][6] = {{"0", "0", "5", "5", "10", "10"}, {"0", "0", "2.5", "0.0000035", "5", "0"}};
    // The second set bulges 0.0000035 over a chord of 5. Its radius, 6.25 / 0.000007, is about
    // 893000 and inside the centre limit, so it is the sweep of about 0.0003 degrees, rounding to
    // 0, that has it refused.
    for (const auto& points : refused) {
      for (int i = 0; i < 6; ++i) Type(form, i + 1, points[i]);
      PressOk(form);
    }
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Invalid Arc !", "Invalid Arc !", "Invalid Arc !"}));
    EXPECT_EQ(s->RecordCount, 1);
    // (10, 0), a mid point off the middle, (-10, 0).
    const char* points[] = {"10", "0", "6", "8", "-10", "0"};
    for (int i = 0; i < 6; ++i) Type(form, i + 1, points[i]);
    PressOk(form);
    ASSERT_EQ(s->RecordCount, 2);
    core::EntityRecord arc;
    core::ClearEntity(arc);
    ReadWindowRecord(s->Window, 2, arc);
    EXPECT_EQ(arc.Points[4], (core::PointXY{0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(arc.Params[1], 10.0f);
    EXPECT_FLOAT_EQ(arc.Params[10], 0.0f);
    EXPECT_FLOAT_EQ(arc.Params[11], 180.0f);
    // The typed mid point (6, 8) lies at about 53 degrees and serves to find the circle and
    // direction. The record holds the point at half the sweep, 90 degrees, which is (0, 10).
    EXPECT_EQ(arc.Points[2], (core::PointXY{0.0f, 10.0f}));
    EXPECT_EQ(s->CurrentX, -10.0f);
  }
}

// Each increment counts from the point before it: the start from the current point, the mid point
// from the start, the finish from the mid point. Switching the increment changes the number shown,
// not the position it stands for.
TEST_F(InputTest, ThreePointBoxesChainTheirIncrementsAndAnEditShowsTheArcsMiddle) {
  MainSession.DatumOffsetX = 10.0f;
  MainSession.CurrentX = 40.0f;
  platform::Form& form = Open(TPArcDialog(MainSession));
  EXPECT_EQ(Box(form, 1).Text(), "30");
  Inc(form, 1).SetValue(1);
  EXPECT_EQ(Box(form, 1).Text(), "0");
  Inc(form, 1).SetValue(0);
  EXPECT_EQ(Box(form, 1).Text(), "30");
  Type(form, 3, "50");
  Inc(form, 3).SetValue(1);
  EXPECT_EQ(Box(form, 3).Text(), "20");  // mid 60 less start 40
  Inc(form, 3).SetValue(0);
  EXPECT_EQ(Box(form, 3).Text(), "50");
  // The focused box decides which point the next click fills.
  Box(form, 6).SetFocus();
  EXPECT_EQ(MainSession.CommandStep, 3);
  Inc(form, 1).SetFocus();
  EXPECT_EQ(MainSession.CommandStep, 1);
  TPArcDialog(MainSession).PressCancel();

  // With the datum back at 0 the boxes show the stored coordinates directly.
  MainSession.DatumOffsetX = 0.0f;
  core::EntityRecord arc;
  core::ClearEntity(arc);
  arc.Type = core::TypeArcProfile;
  arc.Points[4] = {10.0f, 0.0f};
  arc.Params[1] = 10.0f;
  arc.Params[10] = 180.0f;
  arc.Params[11] = -180.0f;
  core::UpdateEntity(arc);
  session.Add(arc);
  MainSession.PickedEntity = 2;
  core::CopyEntity(arc, MainSession.PickedCopy);
  MainSession.InputMode = 2;
  platform::Form& edit = Open(TPArcDialog(MainSession));
  // From the centre (10, 0) with radius 10, the start at 180 is (0, 0), half of the sweep of -180
  // reaches 90 at (10, 10), and the finish at 0 is (20, 0).
  const char* shown[] = {"0", "0", "10", "10", "20", "0"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Box(edit, i + 1).Text(), shown[i]);
  Inc(edit, 5).SetValue(1);
  EXPECT_EQ(Box(edit, 5).Text(), "10");
  // Ok is pressed with the finish X still incremental, so 10 has to be read as 10 + 10 = 20 for
  // the arc to come back unchanged.
  PressOk(edit);
  const core::EntityRecord stored = MainRecord(2);
  EXPECT_EQ(stored.Points[4], arc.Points[4]);
  EXPECT_FLOAT_EQ(stored.Params[10], 180.0f);
  EXPECT_FLOAT_EQ(stored.Params[11], -180.0f);
}

// Ok in this dialog does not store an arc. It writes both candidates to a file, draws them and
// changes the command to the selection, so the record count and the undo checkpoint stay untouched
// until then.
TEST_F(InputTest, AnEndPointArcOffersTwoCandidatesInAFileOfTheirOwnAndAResumeRedrawsThem) {
  platform::Form& form = Open(EPArcDialog(MainSession));
  EXPECT_EQ(MainSession.CommandCode, kCommandEPArc);
  EXPECT_EQ(form.Get<platform::Label>("Prompt", 5)->Caption(), "Radius \xC2\xB1");
  EXPECT_EQ(MainSession.CommandStep, 3);
  Type(form, 3, "10");
  // The finish X of 10 makes a chord of 10, so the radius must be at least 5 and this value falls
  // just short.
  Type(form, 5, "4.9999");
  PressOk(form);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Arc !"});
  EXPECT_TRUE(form.Loaded());
  Type(form, 5, "-10");
  session.draws.clear();
  PressOk(form);
  EXPECT_FALSE(form.Loaded());
  EXPECT_EQ(MainSession.CommandCode, kCommandSelectArc);
  EXPECT_EQ(MainSession.RecordCount, 1);
  EXPECT_FALSE(MainCheckpointTaken());
  ASSERT_EQ(session.draws.size(), 2u);
  for (const canvastest::DrawCall& draw : session.draws) EXPECT_EQ(draw.Mode, 2);
  core::EntityRecord arcs[2];
  ASSERT_TRUE(ReadCandidateArcs(MainSession, arcs));
  EXPECT_FLOAT_EQ(arcs[0].Params[11], -300.0f);
  EXPECT_FLOAT_EQ(arcs[1].Params[11], -60.0f);
  // The second centre is (5, -8.6603), so the middle of the short arc stands at 10 - 8.6603 =
  // 1.3397 above the chord.
  EXPECT_EQ(arcs[1].Points[2], (core::PointXY{5.0f, 1.3397f}));
  const std::string first = CandidateArcsPath(MainSession);
  EXPECT_TRUE(platform::FileExists(first));
  // A zoom parks the choice; its end draws both candidates again.
  HandleViewKeys(MainSession, kKeyF5, 0);
  // Cleared so that the count below covers the redraw on resuming and not the first drawing of the
  // candidates.
  session.draws.clear();
  ResumeCommand(MainSession);
  EXPECT_EQ(MainSession.CommandCode, kCommandSelectArc);
  ASSERT_EQ(session.draws.size(), 2u);
  EXPECT_EQ(session.draws[1].Entity.Points[2], arcs[1].Points[2]);
  // The tooling window's choice writes a file of its own.
  platform::Form& twin = Open(EPArcDialog(ToolingSession));
  Type(twin, 3, "10");
  Type(twin, 5, "5");
  PressOk(twin);
  EXPECT_EQ(ToolingSession.CommandCode, kCommandSelectArc);
  EXPECT_NE(CandidateArcsPath(ToolingSession), first);
  // Dropping one window's candidates deletes that window's file; the other window's choice is
  // still pending and must remain readable.
  DropCandidateArcs(MainSession);
  EXPECT_FALSE(platform::FileExists(first));
  ASSERT_TRUE(ReadCandidateArcs(ToolingSession, arcs));
  EXPECT_FLOAT_EQ(arcs[0].Params[11], 180.0f);
}

TEST_F(InputTest, CancellingAnEndPointArcEndsTheInput) {
  MainSession.CurrentX = 7.0f;
  platform::Form& form = Open(EPArcDialog(MainSession));
  EXPECT_EQ(Box(form, 1).Text(), "7");
  EXPECT_EQ(Box(form, 3).Text(), "7");
  // The finish is offered at the current point like the start, so its increment from the start is
  // 0.
  Inc(form, 3).SetValue(1);
  EXPECT_EQ(Box(form, 3).Text(), "0");
  EPArcDialog(MainSession).PressCancel();
  EXPECT_FALSE(form.Loaded());
  EXPECT_EQ(MainSession.CommandCode, 0);
  // The path is empty as long as no candidates have been written, and a cancelled dialog writes
  // none.
  EXPECT_EQ(CandidateArcsPath(MainSession), "");
}
