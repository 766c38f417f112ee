// Editing that must follow what it changes: a split shape's bend
// attachments go to its first piece, the re-order chain gives a reversed
// arc the side of the chain for its new sweep, a mirror in Y is taken from
// the Y datum, double hits find a copy on either side in X, and the
// intersection snap runs a mirrored arc the other way round.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../input/InputFixture.h"
#include "CanvasSession.h"
#include "Session.h"
#include "SplitTestSupport.h"
#include "WorkSession.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "edit/DoubleHits.h"
#include "edit/EditCommands.h"
#include "edit/EditState.h"
#include "edit/Reorder.h"
#include "edit/Snapping.h"
#include "edit/Transform.h"
#include "platform/Form.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"

using canvastest::CanvasSession;
using core::EntityRecord;
using namespace splittest;

namespace {

EntityRecord Marked(EntityRecord r) {
  r.MarkFlag = -1;
  return r;
}

}  // namespace

// Each split rectangle becomes four lines; the attachments of a record
// that is split follow its first line, those of the others their record.
TEST(SplitAttachments, ASplitShapesAttachmentsGoToItsFirstPiece) {
  CanvasSession s;
  Machine.Quadrant = 1;
  s.Add(LineProfile(0, 0, 10, 0));                                              // 2: stays 2
  s.Add(Marked(Shape(core::TypeRectangle, "Rectangle", 50, 50, 40, 20, 0, 0, -1)));  // 3: 3 to 6
  s.Add(canvastest::Punch(5, 5));                                               // 4: 7
  s.Add(Marked(Shape(core::TypeRectangle, "Rectangle", 150, 50, 30, 30, 0, 0, -1)));  // 5: 8 to 11
  s.Add(canvastest::Punch(9, 9));                                               // 6: 12
  MainSession.MarkedCount = 2;
  const std::string bends = WorkStemOf(MainSession) + ".b01";
  worktest::WriteBendFile(bends, {{3, 1}, {4, 2}, {5, 1}, {6, 2}, {0, 0}});

  SplitMarkedEntities(MainSession);

  ASSERT_EQ(MainSession.RecordCount, 12);
  for (std::int32_t n : {3, 4, 5, 6, 8, 9, 10, 11}) EXPECT_EQ(s.Record(n).Type, core::TypeLineProfile) << n;
  EXPECT_EQ(s.Record(7).Type, core::TypePunch);
  EXPECT_EQ(s.Record(12).Type, core::TypePunch);
  EXPECT_EQ(worktest::ReadBendFile(bends),
            (std::vector<std::pair<int, int>>{{3, 1}, {7, 2}, {8, 1}, {12, 2}, {0, 0}}));
}

namespace {

EntityRecord Arc(float cx, float cy, float r, float start, float sweep, std::int16_t side) {
  EntityRecord a = testsupport::ArcRecord(cx, cy, r, start, sweep, side);
  core::UpdateEntity(a);
  return a;
}

}  // namespace

// A line on the left side, then an arc that meets its end: the arc takes
// the left side of the chain, which its stored side gives by the sign of
// its sweep as it runs after the chain.
TEST(ReorderChainArcs, AnArcTakesTheChainsSideForTheWayItRunsAfterIt) {
  struct Case {
    const char* Why;
    EntityRecord Arc;
    core::PointXY Start;
    float Sweep;
    std::int16_t Side;
  };
  const Case cases[] = {
      {"found at its end, reversed to a clockwise sweep", Arc(10, 10, 10, 180, 90, 1), {10, 0}, -90, -1},
      {"found at its end, reversed to an anticlockwise sweep", Arc(10, -10, 10, 180, -90, -1), {10, 0}, 90, 1},
      {"found at its start, clockwise", Arc(10, 10, 10, 270, -90, 1), {10, 0}, -90, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    CanvasSession drawing;
    Command.InputFormLeft = Command.InputFormTop = -999.0f;
    Machine.Quadrant = 1;
    drawing.Add(canvastest::Line(0, 0, 10, 0, 1));  // 2: the current record
    drawing.Add(c.Arc);                             // 3
    ShowReorderForm(MainSession);
    ReorderDialog& d = *OpenReorderDialog();
    d.ChainClick();
    const EntityRecord arc = drawing.Record(3);
    EXPECT_NEAR(arc.Points[1].X, c.Start.X, 1e-4);
    EXPECT_NEAR(arc.Points[1].Y, c.Start.Y, 1e-4);
    EXPECT_FLOAT_EQ(arc.Params[11], c.Sweep);
    EXPECT_EQ(arc.CompSide, c.Side);
    EXPECT_EQ(arc.CompSide, core::ConvertArcSide(1, arc.Params[11]));
    d.Cancel();
  }
}

namespace {

using inputtest::InputTest;

class MirrorDatum : public InputTest {
 protected:
  void AddMarked(EntityRecord r) {
    core::UpdateEntity(r);
    r.MarkFlag = -1;
    ++MainSession.MarkedCount;
    session.Add(r);
  }
  static platform::Form* Loaded(const std::string& name) {
    for (platform::Form* f : platform::LoadedForms())
      if (f->Name() == name) return f;
    return nullptr;
  }
};

}  // namespace

// The origin box of each axis is measured from that axis's datum.
TEST_F(MirrorDatum, EachAxisIsMirroredAboutItsOriginFromItsOwnDatum) {
  struct Case {
    const char* Why;
    int Axis;
    const char* Origin;
    core::PointXY Start, End;  // of the copy
  };
  // The line runs from (0, 20) to (10, 20); the datum is (5, 7).
  const Case cases[] = {
      {"Y about 3 above the Y datum", 2, "3", {0, 0}, {10, 0}},
      {"Y about the Y datum", 2, "0", {0, -6}, {10, -6}},
      {"X about 3 right of the X datum", 1, "3", {16, 20}, {6, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    MainSession.RecordCount = 1;
    MainSession.MarkedCount = 0;
    MainSession.DatumOffsetX = 5;
    MainSession.DatumOffsetY = 7;
    AddMarked(canvastest::Line(0, 20, 10, 20));
    RunTransformCommand(MainSession, kTransformMirror);
    platform::Form* form = Loaded("TransMirrorForm");
    ASSERT_NE(form, nullptr);
    form->Get<platform::CheckBox>("MirrorCheck", c.Axis)->SetValue(1);
    Type(*form, c.Axis, c.Origin);
    PressOk(*form);
    ASSERT_EQ(MainSession.RecordCount, 3);
    const EntityRecord copy = MainRecord(3);
    EXPECT_NEAR(copy.Points[1].X, c.Start.X, 1e-4);
    EXPECT_NEAR(copy.Points[1].Y, c.Start.Y, 1e-4);
    EXPECT_NEAR(copy.Points[3].X, c.End.X, 1e-4);
    EXPECT_NEAR(copy.Points[3].Y, c.End.Y, 1e-4);
    if (platform::Form* open = Loaded("TransMirrorForm")) open->Unload();
  }
}

namespace {

EntityRecord TooledPunch(float x, float y) {
  EntityRecord r = canvastest::Punch(x, y);
  r.Tool = Tool("A", 10);
  core::UpdateEntity(r);
  return Marked(r);
}

std::vector<std::size_t> Dropped(const std::vector<bool>& drop) {
  std::vector<std::size_t> out;
  for (std::size_t k = 0; k < drop.size(); ++k)
    if (drop[k]) out.push_back(k + 2);
  return out;
}

}  // namespace

// A later copy of a punch within the tolerance goes, left of it in X as
// well as right; beyond the tolerance it stays. Other punches lie between
// them in X order.
TEST(DoubleHitsNearby, ACopyLeftOrRightInXIsFound) {
  struct Case {
    const char* Why;
    float Dx, Dy;
    std::vector<std::size_t> Dropped;
  };
  const Case cases[] = {
      {"slightly right", 0.05f, 0, {4}},
      {"slightly left", -0.05f, 0, {4}},
      {"left at the tolerance", -0.1f, 0.02f, {4}},
      {"left beyond it", -0.2f, 0, {}},
      {"right beyond it", 0.2f, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    const std::vector<EntityRecord> records = {
        TooledPunch(50, 50),                    // 2
        TooledPunch(100, 50),                   // 3
        TooledPunch(100 + c.Dx, 50 + c.Dy),     // 4: the copy
        TooledPunch(100.04f, 90),               // 5: near in X only
        TooledPunch(99.96f, 10),                // 6: near in X only
    };
    EXPECT_EQ(Dropped(FindDoubleHits(records, 0.1)), c.Dropped);
  }
}

// The arc before a flip in X is drawn mirrored: its canvas image runs the
// other way round, so it still bulges upwards where the line after the
// flip crosses it.
TEST(IntersectionSnapMirrored, AMirroredArcMeetsTheLineWhereItIsDrawn) {
  struct Case {
    const char* Why;
    int FlipX, FlipY;
    float ArcX, ArcY;       // the arc's centre before the flip
    float LineY;            // the line after the flip, across the image
    double ClickX, ClickY;
    double WantX, WantY;
  };
  const Case cases[] = {
      {"flipped in X", -1, 0, 100, 100, 105, 892, 106, 891.3397, 105},
      {"flipped in X, the other crossing", -1, 0, 100, 100, 105, 908, 106, 908.6603, 105},
      {"flipped in Y", 0, -1, 100, 100, 395, 92, 394, 91.3397, 395},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    CanvasSession s(1000, 500);
    // The upper half of a circle of radius 10 (its image the lower half
    // when flipped in Y, so the line there crosses 5 below the centre).
    s.Add(ArcProfile(c.ArcX, c.ArcY, 10, 0, 180));     // 2
    s.Add(canvastest::FlipRotate(0, c.FlipX, c.FlipY));  // 3
    s.Add(LineProfile(0, c.LineY, 1000, c.LineY));      // 4
    double best = 99999, x = c.ClickX, y = c.ClickY;
    EXPECT_EQ(SnapToIntersection(1, 2, s.Record(2), 4, s.Record(4), c.ClickX, c.ClickY, best, x, y, -1), 2);
    EXPECT_NEAR(x, c.WantX, 2e-3);
    EXPECT_NEAR(y, c.WantY, 2e-3);
  }
}
