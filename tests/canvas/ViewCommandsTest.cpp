// Zoom window, pan, window marking, measuring and the rounding of the
// canvas's event points.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "CanvasSession.h"
#include "canvas/CanvasMouse.h"
#include "canvas/MeasureForm.h"
#include "canvas_core/Primitives.h"
#include "canvas/ViewCommands.h"
#include "core/Settings.h"
#include "platform/CanvasSurface.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"

using canvastest::CanvasSession;
using canvastest::FlipRotate;

namespace {

// Plays one whole gesture: press at the first point, then move and release at the second.
// CommandCode is set before the press, because the handlers act on the command that is current
// when they are called. SavedCommandCode is left alone, so a test that expects a command to be
// resumed must set it first. Anything the move writes into x2 and y2 reaches the release as well.
void Drag(std::int16_t code, double x1, double y1, double x2, double y2, int button = 1) {
  MainSession.CommandCode = code;
  CanvasMouseDown(MainSession, button, 0, x1, y1);
  CanvasMouseMove(MainSession, button, 0, x2, y2);
  CanvasMouseUp(MainSession, button, 0, x2, y2);
}

// View is the expected ViewExtents as two corners, X then Y. With Quadrant 2 the Y values ascend,
// with Quadrant 1 the same range is held with its larger Y first, as in {10, 60, 110, 10}.
struct ZoomCase {
  const char* Name;
  std::int16_t Quadrant;
  double X1, Y1, X2, Y2;
  std::array<float, 4> View;
};

// A canvas 400 wide and 200 high: the view keeps that aspect.
TEST(ZoomWindow, TheWindowWidenedToTheCanvasProportionsBecomesTheView) {
  // The canvas is twice as wide as it is high, so the side that is too short grows from its lower
  // edge. A window of 100 x 20 needs a height of 100 / 2 = 50 and ends at Y 60; one of 20 x 100
  // needs a width of 100 * 2 = 200 and ends at X 210. Without any height the width alone decides,
  // which again gives 50.
  const ZoomCase cases[] = {
      {"wide window", 2, 10, 10, 110, 30, {10, 10, 110, 60}},
      {"tall window", 2, 10, 10, 30, 110, {10, 10, 210, 110}},
      {"wide window, Y upwards", 1, 10, 10, 110, 30, {10, 60, 110, 10}},
      {"tall window, Y upwards", 1, 10, 10, 30, 110, {10, 110, 210, 10}},
      {"dragged from the far corner", 2, 110, 30, 10, 10, {10, 10, 110, 60}},
      {"a window without height spans its width", 2, 10, 10, 110, 10, {10, 10, 110, 60}},
  };
  platform::CanvasSurface surface(400, 200);
  surface.SetScale(0, 200, 400, -200);
  for (const ZoomCase& c : cases) {
    SCOPED_TRACE(c.Name);
    CanvasSession s;
    DrawSurfaces.Main = &surface;
    Machine.Quadrant = c.Quadrant;
    MainSession.CommandCode = 321;
    // This is the value the last check finds again: Drag replaces CommandCode with the zoom
    // command, and the finished zoom takes the parked code back from here.
    MainSession.SavedCommandCode = 321;
    Drag(kCommandZoomWindow, c.X1, c.Y1, c.X2, c.Y2);
    EXPECT_EQ(MainSession.ViewExtents, c.View);
    EXPECT_EQ(MainSession.Zoomed, -1);
    // The window is kept in ascending order for a resize.
    EXPECT_FLOAT_EQ(MainSession.ZoomWindow[0].X, std::min(c.X1, c.X2));
    // ZoomWindow holds the window as dragged, not the widened view: in the first case its upper Y
    // is 30 while the view reaches 60.
    EXPECT_FLOAT_EQ(MainSession.ZoomWindow[1].Y, std::max(c.Y1, c.Y2));
    EXPECT_EQ(s.redraws.size(), 1u);
    EXPECT_EQ(MainSession.CommandCode, 321);  // resumed
  }
  // The surface is a local of this test, so the global pointer must be cleared before it goes out
  // of scope.
  DrawSurfaces.Main = nullptr;
}

// One side longer than a unit is enough to zoom: 1.001 wide with no height does, 1 x 1 does not.
// Releases keep three decimals, so 11.001 is the first point past the limit that a release from 10
// can report.
TEST(ZoomWindow, AWindowOfOneUnitOrLessOrAnotherButtonOnlyResumes) {
  struct Case {
    const char* Name;
    double X2, Y2;
    int Button;
    bool Zooms;
  };
  const Case cases[] = {
      {"a press and release without moving", 10, 10, 1, false},
      {"exactly one unit each way", 11, 11, 1, false},
      {"1.001 units wide", 11.001, 10, 1, true},
      {"the right button", 100, 100, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    CanvasSession s;
    MainSession.ViewExtents = {0, 0, 1, 1};
    MainSession.SavedCommandCode = kCommandCLine;
    MainSession.CommandCode = kCommandZoomWindow;
    double x = 10, y = 10;
    // The right button case sends a release only, so it checks how the release itself treats the
    // button and not what a right press does.
    if (c.Button == 1) CanvasMouseDown(MainSession, 1, 0, x, y);
    x = c.X2, y = c.Y2;
    CanvasMouseUp(MainSession, c.Button, 0, x, y);
    EXPECT_EQ(MainSession.Zoomed, c.Zooms ? -1 : 0);
    EXPECT_EQ(s.redraws.size(), c.Zooms ? 1u : 0u);
    EXPECT_EQ(MainSession.CommandCode, kCommandCLine);
    // Resuming shows the parked command's form again, whether or not the window was large enough
    // to zoom.
    EXPECT_EQ(s.shown.back(), "CLineForm");
  }
}

// The released point becomes the centre of the view. A 200 x 100 view released at (150, 80) runs
// from 150 - 100 to 150 + 100 and from 80 - 50 to 80 + 50. Quadrant 1 keeps its larger Y first in
// ViewExtents, while ZoomWindow ascends in both cases.
TEST(Pan, TheViewKeepsItsSizeAndYOrderAndTheWindowIsStoredAscending) {
  struct Case {
    std::int16_t Quadrant;
    std::array<float, 4> Before, After;
  };
  const Case cases[] = {
      {1, {0, 100, 200, 0}, {50, 130, 250, 30}},
      {2, {0, 0, 200, 100}, {50, 30, 250, 130}},
  };
  for (const Case& c : cases) {
    CanvasSession s;
    Machine.Quadrant = c.Quadrant;
    MainSession.ViewExtents = c.Before;
    MainSession.CommandCode = kCommandPan;
    double x = 150, y = 80;
    CanvasMouseUp(MainSession, 1, 0, x, y);
    EXPECT_EQ(MainSession.ViewExtents, c.After);
    EXPECT_FLOAT_EQ(MainSession.ZoomWindow[0].X, 50);
    EXPECT_FLOAT_EQ(MainSession.ZoomWindow[0].Y, 30);
    EXPECT_FLOAT_EQ(MainSession.ZoomWindow[1].X, 250);
    EXPECT_FLOAT_EQ(MainSession.ZoomWindow[1].Y, 130);
  }
}

// Builds a line whose box is filled in: entry 1 takes the smaller coordinates and entry 2 the
// larger, whichever end comes first. Entry 0 stays as the line helper left it.
core::EntityRecord BoxedLine(float x1, float y1, float x2, float y2) {
  core::EntityRecord r = canvastest::Line(x1, y1, x2, y2);
  r.Extents[1] = {std::min(x1, x2), std::min(y1, y2)};
  r.Extents[2] = {std::max(x1, x2), std::max(y1, y2)};
  r.ToolExtents = r.Extents;
  return r;
}

// The first record added has number 2, so the two lines are 2 and 3. In the last case the flip
// mirrors X on the 1000 wide sheet: the line from 10 to 100 appears at 900 to 990 and the one from
// 110 to 140 at 860 to 890, both inside the window from 850 to 1000.
TEST(MarkWindow, MarksWhatLiesWhollyInsideInEitherDragDirectionAndThroughAFlip) {
  struct Case {
    const char* Name;
    double X1, Y1, X2, Y2;
    bool Flipped;
    std::vector<std::int32_t> Marked;
  };
  const Case cases[] = {
      {"lower left to upper right", 0, 0, 150, 60, false, {2, 3}},
      {"upper right to lower left", 150, 60, 0, 0, false, {2, 3}},
      {"an edge on the window counts as inside", 10, 10, 100, 20, false, {2}},
      {"partly inside is left alone", 15, 0, 150, 60, false, {3}},
      {"found where the flip shows them", 850, 0, 1000, 60, true, {2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    CanvasSession s(1000, 500);
    s.Add(BoxedLine(10, 10, 100, 20));
    s.Add(BoxedLine(110, 30, 140, 50));
    // This record is marked beforehand and lies above every window's Y range. The count must
    // therefore start from 1 and grow by the new marks, not be replaced by them.
    core::EntityRecord marked = BoxedLine(500, 400, 510, 410);
    marked.MarkFlag = -1;
    s.Add(marked);
    MainSession.MarkedCount = 1;
    // The flip comes after the lines because it acts on the records before it.
    if (c.Flipped) s.Add(FlipRotate(0, -1, 0));
    Drag(kCommandMarkWindow, c.X1, c.Y1, c.X2, c.Y2);
    std::vector<std::int32_t> now;
    // Stops at 3 to leave out record 4, which was marked from the start.
    for (std::int32_t n = 2; n <= 3; ++n)
      if (s.Record(n).MarkFlag == -1) now.push_back(n);
    EXPECT_EQ(now, c.Marked);
    EXPECT_EQ(MainSession.MarkedCount, 1 + static_cast<std::int32_t>(c.Marked.size()));
    EXPECT_EQ(MainSession.CommandCode, 0);
    // No record is drawn on its own over the canvas: it is drawn again
    // once, as a redraw draws the marks, where any changed.
    EXPECT_TRUE(s.draws.empty());
    EXPECT_EQ(s.redraws.size(), c.Marked.empty() ? 0u : 1u);
  }
}

TEST(MarkWindow, UnmarkCountsDownAndARightPressGivesUpWithoutChange) {
  CanvasSession s;
  core::EntityRecord r = BoxedLine(10, 10, 20, 20);
  r.MarkFlag = -1;
  s.Add(r);
  core::EntityRecord flip = FlipRotate(0, 0, 0);
  flip.MarkFlag = -1;
  s.Add(flip);
  // Setting MarkFlag by hand does not touch the count, so it has to be set to match the two marked
  // records.
  MainSession.MarkedCount = 2;
  // With button 2 the press already ends the command, so the move and release that follow run with
  // code 0 and leave both marks alone.
  Drag(kCommandMarkWindow, 0, 0, 50, 50, 2);
  EXPECT_EQ(MainSession.CommandCode, 0);
  EXPECT_EQ(MainSession.MarkedCount, 2);
  // Unmarking takes any marked record inside, a flip / rotate too.
  Drag(kCommandUnmarkWindow, 0, 0, 50, 50);
  EXPECT_EQ(s.Record(2).MarkFlag, 0);
  EXPECT_EQ(s.Record(3).MarkFlag, 0);
  EXPECT_EQ(MainSession.MarkedCount, 0);
}

// A press rounds to two decimals and a release to three, and both write the result back into the
// caller's variables. At two decimals -1.115 is a half between -1.11 and -1.12 and goes to the
// even -1.12; at three it needs no rounding.
TEST(CanvasEvents, PointsAreRoundedHalfToEvenAsTheCanvasHoldsThem) {
  CanvasSession s;
  struct Case {
    double In;
    double Down, Up;
  };
  // 0.125 is exact and goes to the even 0.12; 2.0005 held as a float lies
  // below its half, so it stays 2 at 3 decimals.
  const Case cases[] = {{0.125, 0.12, 0.125}, {0.135, 0.14, 0.135}, {2.0005, 2.0, 2.0}, {-1.115, -1.12, -1.115}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.In);
    double x = c.In, y = c.In;
    CanvasMouseDown(MainSession, 4, 0, x, y);
    EXPECT_FLOAT_EQ(static_cast<float>(x), static_cast<float>(c.Down));
    // The press has overwritten x with its rounded value, so the input must be restored before the
    // release is checked.
    x = c.In;
    CanvasMouseUp(MainSession, 4, 0, x, y);
    EXPECT_FLOAT_EQ(static_cast<float>(x), static_cast<float>(c.Up));
  }
}

TEST(CanvasEvents, ARightPressDuringAStepRedrawStopsTheStepping) {
  CanvasSession s;
  MainSession.CommandCode = kCommandStepByEntity;
  MainSession.StepRedrawMode = 2;
  double x = 0, y = 0;
  CanvasMouseDown(MainSession, 1, 0, x, y);
  // A left press only lets the stepping go on; the cancel flag is raised by the right press below,
  // which also clears the command and the step mode.
  EXPECT_EQ(MainSession.StepRedrawGo, -1);
  EXPECT_EQ(HelperFlags.CancelFlag, 0);
  CanvasMouseDown(MainSession, 2, 0, x, y);
  EXPECT_EQ(HelperFlags.CancelFlag, -1);
  EXPECT_EQ(MainSession.CommandCode, 0);
  EXPECT_EQ(MainSession.StepRedrawMode, 0);
}

// The centre of the 1000 x 500 sheet is one of the points offered for snapping: a release at (480,
// 260) moves to (500, 250). The caller's point, the step's mark and the two box texts all follow
// the snapped position.
TEST(CanvasEvents, SnappingTakesTheNearestSheetPointAndMarksTheStep) {
  CanvasSession s(1000, 500);
  Drawing.SheetX = 1000;
  Drawing.SheetY = 500;
  MainSession.SnapSwitch = -1;
  MainSession.CommandCode = kCommandCMove;
  // The step is also the index of the entry in StepPoints that the release marks as set.
  MainSession.CommandStep = 2;
  std::vector<std::string> texts;
  MainSession.Links.SetText = [&texts](const std::string&, const std::string& c, const std::string& t) {
    texts.push_back(c + "=" + t);
  };
  double x = 480, y = 260;
  CanvasMouseUp(MainSession, 1, 0, x, y);
  EXPECT_EQ(x, 500);
  EXPECT_EQ(y, 250);
  EXPECT_EQ(MainSession.StepPointsShown, -1);
  EXPECT_EQ(MainSession.StepPoints[2].Set, -1);
  EXPECT_EQ(texts, (std::vector<std::string>{"InptBox(1)=500", "InptBox(2)=250"}));
  // A right release is neither snapped nor taken.
  texts.clear();
  x = 480, y = 260;
  CanvasMouseUp(MainSession, 2, 0, x, y);
  EXPECT_EQ(x, 480);
  EXPECT_TRUE(texts.empty());
}

// The measure dialog worked out again from a box the user changed.
class MeasureDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // Text sent to the form by name is put into its real boxes, with the index read from between
    // the brackets: "InptBox(7)" gives 7. The link must be in place before the press and move,
    // which send the first texts.
    MainSession.Links.SetText = [](const std::string& f, const std::string& c, const std::string& t) {
      if (f != "MeasureForm") return;
      const auto open = c.find('(');
      MeasureForm().Get<platform::TextBox>("InptBox", std::stoi(c.substr(open + 1)))->SetText(t);
    };
    MainSession.DatumOffsetX = 10;
    MainSession.DatumOffsetY = 10;
    MainSession.SavedCommandCode = kCommandCLine;
    MainSession.CommandCode = kCommandMeasureFirst;
    double x = 20, y = 30;
    CanvasMouseDown(MainSession, 1, 0, x, y);
    x = 23, y = 34;
    CanvasMouseMove(MainSession, 0, 0, x, y);
  }
  void TearDown() override {
    // The form is reached through a global accessor and would stay loaded for the next test; the
    // closing test has already unloaded it, hence the check.
    if (MeasureForm().Loaded()) MeasureForm().Unload();
  }
  std::string Box(int i) { return MeasureForm().Get<platform::TextBox>("InptBox", i)->Text(); }
  std::vector<std::string> Boxes() {
    std::vector<std::string> v;
    for (int i = 1; i <= 8; ++i) v.push_back(Box(i));
    return v;
  }
  // The text must change between GotFocus and LostFocus, since leaving the box is what triggers
  // the recalculation and an unchanged box triggers none.
  void Type(int i, const std::string& text) {
    auto* box = MeasureForm().Get<platform::TextBox>("InptBox", i);
    box->GotFocus();
    box->SetText(text);
    box->LostFocus();
  }
  CanvasSession s;
};

// Points are shown relative to the datum at (10, 10): (20, 30) reads 10, 20 and (23, 34) reads 13,
// 24. The increments 3 and 4 give the distance 5 and the angle 53.13 degrees.
TEST_F(MeasureDialog, TheCanvasFillsBothPointsIncrementsDistanceAndAngle) {
  EXPECT_EQ(MainSession.CommandCode, kCommandMeasureSecond);
  EXPECT_EQ(MainSession.CommandStep, 6);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"10", "20", "13", "24", "3", "4", "5", "53.13"}));
}

TEST_F(MeasureDialog, ATypedValueMovesThePointsAndRefillsEveryBox) {
  struct Case {
    int Box;
    const char* Text;
    std::vector<std::string> After;
  };
  // The cases build on each other, so their order matters. Distance 10 keeps the first point and
  // the angle, giving increments 6 and 8; angle 270 keeps the distance, giving 0 and -10.
  // Increment -5 moves the second point to X 5, with a distance of sqrt(125) = 11.18. Changing the
  // first point leaves the second in place, and text that is no number counts as 0. Angles run
  // upwards from 0, so a direction below the X axis reads 296.565, not a negative value.
  const Case cases[] = {
      {7, "10", {"10", "20", "16", "28", "6", "8", "10", "53.13"}},
      {8, "270", {"10", "20", "10", "10", "0", "-10", "10", "270"}},
      {5, "-5", {"10", "20", "5", "10", "-5", "-10", "11.18", "243.435"}},
      {1, "0", {"0", "20", "5", "10", "5", "-10", "11.18", "296.565"}},
      {2, "junk", {"0", "0", "5", "10", "5", "10", "11.18", "63.435"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Box);
    Type(c.Box, c.Text);
    EXPECT_EQ(Boxes(), c.After);
  }
  // A box left unchanged recomputes nothing.
  auto* box = MeasureForm().Get<platform::TextBox>("InptBox", 3);
  box->GotFocus();
  box->LostFocus();
  EXPECT_EQ(Box(3), "5");
}

TEST_F(MeasureDialog, ClosingItResumesTheParkedCommand) {
  // SetUp parked the line command, and closing must bring it back at step 0, not at the step 6 the
  // measuring had reached.
  UnloadMeasureForm();
  EXPECT_EQ(MainSession.CommandCode, kCommandCLine);
  EXPECT_EQ(MainSession.CommandStep, 0);
  EXPECT_FALSE(MeasureForm().Loaded());
}

}  // namespace
