/*
 * Checks the function keys that work while a command is running, and the two ways back to normal
 * input, ResumeCommand and EndInput. A view key puts the running command's code and step into the
 * saved fields and starts a short command in its place; ResumeCommand moves them back, clears the
 * saved code, and restores the prompt and dialog. The form name passed with a key selects the
 * session: ITooling acts on ToolingSession, the other names used here on MainSession. Flags use -1
 * for on and 0 for off.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "CanvasSession.h"
#include "workfiles/EditSession.h"
#include "canvas/CommandKeys.h"
#include "core/Settings.h"
#include "workfiles/SessionState.h"

using canvastest::CanvasSession;

namespace {

bool Has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

// One key with the command state and left status text it must produce.
struct KeyRow {
  std::int16_t Key;
  std::int16_t Code;  // CommandCode afterwards
  std::int16_t Step;  // CommandStep afterwards
  const char* Prompt;
};

TEST(ViewKeys, KeyTableStartsTheTransientCommands) {
  const KeyRow rows[] = {
      {kKeyF5, 5, 3, "  Zoom"},
      {kKeyF7, 7, 3, "  Pan"},
      {kKeyF8, 8, 5, "  Measure"},
  };
  // Each row gets a new session, because the key leaves a command saved that the next row would
  // otherwise inherit.
  for (const KeyRow& r : rows) {
    CanvasSession s;
    MainSession.CommandCode = 121;
    MainSession.CommandStep = 3;
    MainSession.CurrentX = 10;
    HandleViewKeys("CLineForm", r.Key, 0);
    EXPECT_EQ(MainSession.CommandCode, r.Code);
    EXPECT_EQ(MainSession.CommandStep, r.Step);
    EXPECT_EQ(MainSession.SavedCommandCode, 121);
    EXPECT_EQ(MainSession.SavedCommandStep, 3);
    ASSERT_FALSE(s.status.empty());
    // The text before the bar is the prompt; the coordinates after it are not checked here.
    EXPECT_EQ(s.status.back().substr(0, s.status.back().find('|')), r.Prompt);
    EXPECT_FALSE(s.enabled.empty());  // the menus were disabled
    EXPECT_FALSE(s.enabled.front().second);
  }
}

// The shift values cover the three modifier bits one at a time and 3 as a combination. F1 to F9
// have consecutive codes, so one loop sends them all to both handlers.
TEST(ViewKeys, ShiftCtrlOrAltHeldDoesNothing) {
  for (std::int16_t shift : {1, 2, 4, 3}) {
    CanvasSession s;
    MainSession.CommandCode = 121;
    MainSession.SnapSwitch = 0;
    for (std::int16_t key = kKeyF1; key <= kKeyF9; ++key) {
      HandleViewKeys("CAM", key, shift);
      HandleStepSnapKeys("CAM", key, shift);
    }
    EXPECT_EQ(MainSession.CommandCode, 121);
    EXPECT_EQ(MainSession.SavedCommandCode, 0);
    EXPECT_EQ(MainSession.SnapSwitch, 0);
    EXPECT_TRUE(s.redraws.empty());
  }
}

// Each side moves out by a quarter of the view's size: 100 wide gives 25, so X runs from -25 to
// 125, and 50 high gives 12.5, so Y runs from -12.5 to 62.5. ZoomWindow keeps the lower corner
// first. ViewExtents stores Y from high to low in quadrant 1 and from low to high in quadrant 0,
// whichever way it was stored before.
TEST(ViewKeys, ZoomOutWidensTheViewAboutItsCentre) {
  for (int quadrant : {0, 1}) {
    for (bool descending : {false, true}) {
      CanvasSession s;
      Machine.Quadrant = static_cast<std::int16_t>(quadrant);
      MainSession.ViewExtents = descending ? std::array<float, 4>{0, 50, 100, 0} : std::array<float, 4>{0, 0, 100, 50};
      MainSession.CommandCode = 151;
      HandleViewKeys("CircleForm", kKeyF6, 0);
      EXPECT_EQ(MainSession.ZoomWindow[0].X, -25);
      EXPECT_EQ(MainSession.ZoomWindow[0].Y, -12.5);
      EXPECT_EQ(MainSession.ZoomWindow[1].X, 125);
      EXPECT_EQ(MainSession.ZoomWindow[1].Y, 62.5);
      const std::array<float, 4> expected =
          quadrant == 1 ? std::array<float, 4>{-25, 62.5, 125, -12.5} : std::array<float, 4>{-25, -12.5, 125, 62.5};
      EXPECT_EQ(MainSession.ViewExtents, expected);
      EXPECT_EQ(MainSession.Zoomed, -1);
      EXPECT_EQ(s.redraws.size(), 1u);
      // Redrawn and resumed at once.
      EXPECT_EQ(MainSession.CommandCode, 151);
      // Zooming out needs no picked points, so nothing may stay saved once the key has been
      // handled.
      EXPECT_EQ(MainSession.SavedCommandCode, 0);
      EXPECT_TRUE(Has(s.shown, "CircleForm"));
    }
  }
}

// F1 both leaves the step redraw and drops the zoom, and asks for one redraw with a flag other
// than 0.
TEST(ViewKeys, F1DuringAStepRedrawRefitsTheView) {
  CanvasSession s;
  MainSession.StepRedrawMode = 2;
  MainSession.Zoomed = -1;
  HandleViewKeys("CAM", kKeyF1, 0);
  EXPECT_EQ(MainSession.StepRedrawMode, 0);
  EXPECT_EQ(MainSession.Zoomed, 0);
  ASSERT_EQ(s.redraws.size(), 1u);
  EXPECT_NE(s.redraws[0], 0);
}

// While a view command is already running, a further view key must not save that one. Were 5 saved
// over 221 when F7 is pressed, resuming would lead back to the zoom and the input command would be
// lost.
TEST(ViewKeys, ASecondViewKeyReplacesTheTransientSoTheInputCommandResumes) {
  CanvasSession s;
  MainSession.CommandCode = 221;
  MainSession.CommandStep = 2;
  HandleViewKeys("CLnPtnForm", kKeyF5, 0);  // zoom window
  HandleViewKeys("CLnPtnForm", kKeyF7, 0);  // pan replaces it
  EXPECT_EQ(MainSession.CommandCode, 7);
  EXPECT_EQ(MainSession.SavedCommandCode, 221);
  HandleViewKeys("CLnPtnForm", kKeyF8, 0);  // measure replaces the pan
  EXPECT_EQ(MainSession.CommandCode, 8);
  EXPECT_EQ(MainSession.SavedCommandCode, 221);
  EXPECT_EQ(MainSession.SavedCommandStep, 2);
  ResumeCommand();
  EXPECT_EQ(MainSession.CommandCode, 221);
  EXPECT_EQ(MainSession.CommandStep, 2);
  EXPECT_EQ(MainSession.SavedCommandCode, 0);
  EXPECT_TRUE(Has(s.shown, "CLnPtnForm"));
}

TEST(ViewKeys, ZoomFromIdleResumesToTheDrawingName) {
  CanvasSession s;
  Drawing.JobName = "BRACKET";
  HandleViewKeys("CAM", kKeyF5, 0);
  EXPECT_EQ(MainSession.CommandCode, 5);
  // Drops the entries made when the menus were disabled, so that the first one left comes from
  // ResumeCommand.
  s.enabled.clear();
  ResumeCommand();
  EXPECT_EQ(MainSession.CommandCode, 0);
  EXPECT_EQ(s.status.back().substr(0, s.status.back().find('|')), "  BRACKET");
  ASSERT_FALSE(s.enabled.empty());
  EXPECT_TRUE(s.enabled.front().second);  // the menus came back
}

// Repeats replacing, resuming and zooming out for the tooling window. The two sessions start with
// different codes, 121 and 122, so a mix-up between them would show.
TEST(ViewKeys, InADialogOfTheToolingWindowTheyActOnThatWindow) {
  CanvasSession s;
  MainSession.CommandCode = 121;
  ToolingSession.CommandCode = 122;
  ToolingSession.CommandStep = 2;
  HandleViewKeys("ITooling", kKeyF5, 0);
  EXPECT_EQ(ToolingSession.CommandCode, 5);
  HandleViewKeys("ITooling", kKeyF8, 0);  // replaces the zoom window
  EXPECT_EQ(ToolingSession.CommandCode, 8);
  EXPECT_EQ(ToolingSession.CommandStep, 5);
  EXPECT_EQ(ToolingSession.SavedCommandCode, 122);
  ResumeCommand(ToolingSession);
  EXPECT_EQ(ToolingSession.CommandCode, 122);
  EXPECT_EQ(ToolingSession.CommandStep, 2);

  Machine.Quadrant = 1;
  ToolingSession.ViewExtents = {0, 50, 100, 0};
  // Not a sensible view, just four distinct values that reveal a write to the wrong session.
  MainSession.ViewExtents = {1, 2, 3, 4};
  HandleViewKeys("ITooling", kKeyF6, 0);
  EXPECT_EQ(ToolingSession.ViewExtents, (std::array<float, 4>{-25, 62.5, 125, -12.5}));
  EXPECT_EQ(ToolingSession.Zoomed, -1);
  // Zooming out finishes at once here too, so the tooling command is current again.
  EXPECT_EQ(ToolingSession.CommandCode, 122);
  // The main window is untouched.
  EXPECT_EQ(MainSession.CommandCode, 121);
  EXPECT_EQ(MainSession.SavedCommandCode, 0);
  EXPECT_EQ(MainSession.ViewExtents, (std::array<float, 4>{1, 2, 3, 4}));
  EXPECT_TRUE(s.redraws.empty());
  EXPECT_TRUE(s.status.empty());
}

// F3 switches the step mode from 2 to 3 and F2 switches it back. While the mode is not 0, F4 and
// F9 must do nothing, and with mode 0, F2 must not start stepping.
TEST(StepSnapKeys, StepRedrawSwitchesAndLocksTheOtherKeys) {
  CanvasSession s;
  MainSession.StepRedrawMode = 2;
  MainSession.SnapSwitch = 0;
  // Without a punching machine F9 would show nothing anyway, and the empty modal list would prove
  // nothing about the lock.
  Machine.PunchMachine = -1;
  HandleStepSnapKeys("CAM", kKeyF3, 0);
  EXPECT_EQ(MainSession.StepRedrawMode, 3);
  HandleStepSnapKeys("CAM", kKeyF2, 0);
  EXPECT_EQ(MainSession.StepRedrawMode, 2);
  HandleStepSnapKeys("CAM", kKeyF4, 0);
  HandleStepSnapKeys("CAM", kKeyF9, 0);
  EXPECT_EQ(MainSession.SnapSwitch, 0);
  EXPECT_TRUE(s.modal.empty());

  MainSession.StepRedrawMode = 0;
  HandleStepSnapKeys("CAM", kKeyF2, 0);
  EXPECT_EQ(MainSession.StepRedrawMode, 0);
}

TEST(StepSnapKeys, F4TogglesTheSnapOfTheWindowThatHasTheKey) {
  CanvasSession s;
  // Neither 0 nor 1, so the checks below prove that the callback ran. The check box is given 1 or
  // 0, while SnapSwitch itself holds -1 or 0.
  int check = 7;
  MainSession.Links.SetSnapCheck = [&](int v) { check = v; };
  MainSession.SnapSwitch = 0;
  HandleStepSnapKeys("CAM", kKeyF4, 0);
  EXPECT_EQ(MainSession.SnapSwitch, -1);
  EXPECT_EQ(check, 1);
  EXPECT_EQ(s.checked.back(), std::make_pair(std::string("SnapItem"), true));
  HandleStepSnapKeys("CAM", kKeyF4, 0);
  EXPECT_EQ(MainSession.SnapSwitch, 0);
  EXPECT_EQ(check, 0);

  ToolingSession.SnapSwitch = 0;
  HandleStepSnapKeys("ITooling", kKeyF4, 0);
  EXPECT_EQ(ToolingSession.SnapSwitch, -1);
  EXPECT_EQ(MainSession.SnapSwitch, 0);
}

// The same key is sent from both windows, but what decides is the machine setting.
TEST(StepSnapKeys, F9ShowsTheTurretOnlyOnAPunchingMachine) {
  CanvasSession s;
  Machine.PunchMachine = 0;
  HandleStepSnapKeys("CAM", kKeyF9, 0);
  EXPECT_TRUE(s.modal.empty());
  Machine.PunchMachine = -1;
  HandleStepSnapKeys("ITooling", kKeyF9, 0);
  EXPECT_EQ(s.modal, std::vector<std::string>{"TurretView"});
}

// A saved command code with the prompt and dialog that must come back with it.
struct ResumeCase {
  std::int16_t Code;
  const char* Prompt;
  const char* Form;
};

// Codes 311 and 312 share DwellForm and differ in their prompt, so the form alone does not
// identify the command.
TEST(ResumeCommand, PromptAndDialogByCommand) {
  const ResumeCase rows[] = {
      {54, "  Transform Mirror", "TransMirrorForm"}, {66, "  Create Punch Pattern", "CreateCycleForm"},
      {111, "  Move", "CMoveForm"},                  {133, "  Arc Profile", "TPArcForm"},
      {155, "  Rad-Rect", "RadRectForm"},            {212, "  Punch", "PPunchForm"},
      {311, "  Dwell", "DwellForm"},                 {312, "  Part Chute", "DwellForm"},
      {321, "  Program Stop", "StopForm"},           {355, "  Flip / Rotate", "FlipForm"},
      {501, "  Multi-Part", "AddPart"},
  };
  for (const ResumeCase& r : rows) {
    CanvasSession s;
    MainSession.SavedCommandCode = r.Code;
    MainSession.SavedCommandStep = 1;
    // Stands for a view command in progress, which the saved code must replace.
    MainSession.CommandCode = 5;
    ResumeCommand();
    EXPECT_EQ(MainSession.CommandCode, r.Code);
    EXPECT_EQ(MainSession.CommandStep, 1);
    ASSERT_EQ(s.status.size(), 1u) << r.Code;
    EXPECT_EQ(s.status[0].substr(0, s.status[0].find('|')), r.Prompt);
    EXPECT_EQ(s.shown, std::vector<std::string>{r.Form});
  }
}

// These codes still become current again, but neither a prompt nor a dialog goes with them.
TEST(ResumeCommand, CodesWithoutARowKeepTheStatusLine) {
  for (std::int16_t code : {7, 21, 51, 53, 71, 101}) {
    CanvasSession s;
    MainSession.SavedCommandCode = code;
    ResumeCommand();
    EXPECT_EQ(MainSession.CommandCode, code);
    EXPECT_TRUE(s.status.empty());
    EXPECT_TRUE(s.shown.empty());
  }
}

// No record 4 exists in the work file, so the circle that is drawn must come from PickedCopy. Mode
// 2 is the highlighted drawing.
TEST(ResumeCommand, PickedEntityIsHighlightedAgain) {
  CanvasSession s;
  MainSession.PickedEntity = 4;
  MainSession.PickedCopy.Type = core::TypeCircle;
  MainSession.SavedCommandCode = 151;
  ResumeCommand();
  ASSERT_EQ(s.draws.size(), 1u);
  EXPECT_EQ(s.draws[0].Record, 4);
  EXPECT_EQ(s.draws[0].Mode, 2);
  EXPECT_EQ(s.draws[0].Entity.Type, core::TypeCircle);
}

TEST(ResumeCommand, TrimFocusesItsList) {
  CanvasSession s;
  MainSession.SavedCommandCode = 94;
  ResumeCommand();
  EXPECT_EQ(s.focused.back(), "TrimForm.TrimList");
  EXPECT_EQ(s.status.back().substr(0, 6), "  Trim");
}

// Resuming a measurement puts back the rubber line from the end points kept in View and prints its
// end, 30 and 40. StepPoints 5 and 6 are the markers of the two ends and are set again just while
// snapping is on.
TEST(ResumeCommand, MeasureWithBothPointsRedrawsTheRubberLine) {
  CanvasSession s;
  std::vector<double> line;
  MainSession.Links.SetRubberLine = [&](double a, double b, double c, double d, bool visible) {
    line = {a, b, c, d, visible ? 1.0 : 0.0};
  };
  MainSession.SnapSwitch = 0;
  View.RubberStartX = 1;
  View.RubberStartY = 2;
  View.RubberEndX = 30;
  View.RubberEndY = 40;
  // Values unlike the rubber line's, so that an unwanted update would be seen.
  MainSession.StepPoints[5] = {9, 9, -1};
  MainSession.SavedCommandCode = 9;
  ResumeCommand();
  EXPECT_EQ(line, (std::vector<double>{1, 2, 30, 40, 1}));
  EXPECT_EQ(MainSession.StepPoints[5].X, 9);  // snapping off: markers as they were
  EXPECT_EQ(s.status.back(), "  Measure|   X : 30   Y : 40  ");
  EXPECT_EQ(s.shown, std::vector<std::string>{"MeasureForm"});

  MainSession.SnapSwitch = -1;
  // The first resume cleared the saved code, so it has to be set again before the second.
  MainSession.SavedCommandCode = 9;
  ResumeCommand();
  EXPECT_EQ(MainSession.StepPoints[5].X, 1);
  EXPECT_EQ(MainSession.StepPoints[6].Y, 40);
  EXPECT_NE(MainSession.StepPoints[6].Set, 0);
}

// With no entity to continue from, the current point and the last path point return to 0, and
// InputMode goes back to 1. The status line shows "untitled" because no job name is set.
TEST(EndInput, HeaderOnlyPutsTheCurrentPointAtTheOrigin) {
  CanvasSession s;
  MainSession.CurrentX = 5;
  MainSession.CurrentY = 6;
  MainSession.InputMode = 2;
  EndInput();
  EXPECT_EQ(MainSession.CurrentX, 0);
  EXPECT_EQ(MainSession.CurrentY, 0);
  EXPECT_EQ(MainSession.LastPathX, 0);
  EXPECT_EQ(MainSession.InputMode, 1);
  EXPECT_EQ(s.status.back(), "  untitled|   X : 0   Y : 0  ");
}

// The current point is kept in sheet coordinates and the datum offset is taken off for display: X
// stays 50, while the status line shows 50 - 10 = 40.
TEST(EndInput, CurrentPointGoesToTheEndOfTheLastEntity) {
  CanvasSession s;
  s.Add(canvastest::Line(0, 0, 50, 10));
  MainSession.DatumOffsetX = 10;
  MainSession.CommandCode = 121;
  EndInput();
  EXPECT_EQ(MainSession.CurrentX, 50);
  EXPECT_EQ(MainSession.CurrentY, 10);
  EXPECT_EQ(MainSession.LastPathY, 10);
  EXPECT_EQ(MainSession.CommandCode, 121);  // each dialog resets it itself
  EXPECT_EQ(s.status.back(), "  untitled|   X : 40   Y : 10  ");
}

// With PathEntity set, EndInput returns to that entity's path display and leaves the current point
// at 7, although the last record is a punch at (5, 5).
TEST(EndInput, PathSteppingGoesBackToThePathWindow) {
  CanvasSession s;
  s.Add(canvastest::Line(0, 0, 50, 10));
  s.Add(canvastest::Punch(5, 5));
  MainSession.PathEntity = 2;
  MainSession.CurrentX = 7;
  EndInput();
  EXPECT_EQ(MainSession.CommandCode, 25);
  EXPECT_EQ(MainSession.CurrentX, 7);
  EXPECT_TRUE(s.status.empty());
  ASSERT_EQ(s.draws.size(), 1u);
  EXPECT_EQ(s.draws[0].Record, 2);
  // The line spans 50 by 10, so its length is the root of 2600, about 51, and its angle is atan(10
  // / 50), about 11.3 degrees. The two escaped bytes are the degree sign in UTF-8.
  EXPECT_EQ(s.texts.back(), "PathForm.Cycription=Line Profile 51mm at 11.3\xC2\xB0");
  EXPECT_EQ(s.shown, std::vector<std::string>{"PathForm"});
}

}  // namespace
