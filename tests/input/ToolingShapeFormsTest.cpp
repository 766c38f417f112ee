// The six cut-out dialogs of the associative tooling window: the main
// window's classes built on ToolingSession ("IT" and the form name), driven
// headless as a user would, checked on the tooling work file's records.
// Also the rows of the punches picked for a pattern, which both windows
// share.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "InputFixture.h"
#include "Session.h"
#include "canvas/CanvasMouse.h"
#include "core/LeadGeometry.h"
#include "core/Settings.h"
#include "input/InputLinks.h"
#include "input/PatternPicks.h"
#include "canvas/CommandKeys.h"
#include "platform/Application.h"
#include "platform/Testing.h"
#include "workfiles/CommandCodes.h"

using inputtest::InputTest;

namespace {

// Short form of the shared tool builder. Tool("A", 5) takes the defaults, second size 0 and
// station 10, while the profile-head cases pass station 1 themselves, as in Tool("P", 0, 0, 1).
core::ToolingBlock Tool(const char* letter, float s1, float s2 = 0, std::int16_t station = 10) {
  return testsupport::ToolBlock(letter, s1, s2, station);
}

// The tooling window's links to its dialogs, as the window fills them: a
// dialog asked for by its main-window name is found as its twin.
platform::Control* TwinControl(const std::string& form, const std::string& control) {
  // Only loaded forms are searched, so a dialog that is not open gives null. Asked for as
  // "CircleForm", a dialog is found under the name "ITCircleForm" alone.
  for (platform::Form* f : platform::LoadedForms()) {
    if (f->Name() != "IT" + form) continue;
    // A name with an index, such as "Name(3)", means one element of a control array. It is cut
    // before the parenthesis into "Name", and atoi reads from the digit after it and stops at the
    // closing parenthesis, giving 3.
    const std::size_t open = control.find('(');
    if (open == std::string::npos) return f->Find(control);
    return f->Find(control.substr(0, open), std::atoi(control.c_str() + open + 1));
  }
  return nullptr;
}

// Fills the links of the global tooling session. The functions capture nothing and look the
// control up again at each call, so they hold no pointer to a form that has been unloaded
// meanwhile. A control that is not found is skipped when set or focused and reads as empty text or
// 0.
void LinkTwinDialogs() {
  WindowLinks& l = ToolingSession.Links;
  l.SetText = [](const std::string& f, const std::string& c, const std::string& text) {
    if (platform::Control* control = TwinControl(f, c)) control->SetText(text);
  };
  l.GetText = [](const std::string& f, const std::string& c) -> std::string {
    platform::Control* control = TwinControl(f, c);
    return control != nullptr ? control->Text() : "";
  };
  l.GetValue = [](const std::string& f, const std::string& c) -> int {
    platform::Control* control = TwinControl(f, c);
    // A dynamic_cast of a null pointer gives null, so a missing control passes both tests and ends
    // at the 0 below. A check box hands on its own value, an option button is turned into 1 or 0.
    if (auto* box = dynamic_cast<platform::CheckBox*>(control)) return box->Value();
    if (auto* option = dynamic_cast<platform::OptionButton*>(control)) return option->Value() ? 1 : 0;
    return 0;
  };
  l.FocusControl = [](const std::string& f, const std::string& c) {
    if (platform::Control* control = TwinControl(f, c)) control->SetFocus();
  };
}

class ToolingShapeForms : public InputTest {
 protected:
  ToolingShapeForms() {
    LinkTwinDialogs();
    Tolerances.MatchTolerance = 0.1;
    // The main drawing's datum never reaches the tooling window.
    MainSession.DatumOffsetX = 50.0f;
    // With 50 and 20 as the main datum, a dialog that wrongly took it off would show a current
    // point of 12.5, 7 as -37.5, -13.
    MainSession.DatumOffsetY = 20.0f;
    ToolingSession.WindowOpen = -1;
  }
  // The sessions are global, so the window is marked closed again for whatever test runs next.
  ~ToolingShapeForms() override { ToolingSession.WindowOpen = 0; }

  // The tooling dialogs answer with the tool (for the profile head a
  // straight lead-in of 30 mm pierced by a 5 mm round punch).
  void ToolingChooses(const core::ToolingBlock& tool, bool accept = true) {
    // The tool and the answer are captured by value because the link runs later, when the Tooling
    // button is pressed and this method has long returned. A second call replaces the first
    // choice, as the edit test does between its two rounds.
    InputLinks.ShowShapeTooling = [this, tool, accept](EditSession& s, const std::string& form) {
      calls.push_back(std::string(s.Window == CanvasWindow::Tooling ? "tooling " : "main ") + form);
      // The choice travels through the shared Command.CurrentEntity; the return value says only
      // whether it was accepted.
      core::EntityRecord& e = Command.CurrentEntity;
      e.Tool = tool;
      // For other letters the lead-in and the pierce punch stay as the entity had them. The edit
      // test depends on this: the pierce punch has to go through the dialog's own work, not
      // through this function.
      if (tool.Letter == "P") {
        e.LeadIn = {1, 30.0f, 0.0f, -1};
        e.Pierce = Tool("A", 5);
      }
      return accept;
    };
  }
  static void Angle(platform::Form& form, const std::string& text) {
    form.Get<platform::ComboBox>("AngleCombo")->SetText(text);
  }
  static void Tooling(platform::Form& form) { form.Get<platform::CommandButton>("ToolingBttn")->Press(); }
  // Puts the session in the state of an entity picked for editing: its number, a copy of the
  // record as it stands now, and input mode 2. It has to run before the dialog is opened, and the
  // record must exist already.
  void Edit(std::int32_t n) {
    ToolingSession.PickedEntity = n;
    ToolingSession.PickedCopy = ToolingRecord(n);
    ToolingSession.EditingExisting = -1;
    ToolingSession.InputMode = 2;
  }
  // Appends behind the last record: with only the header present the count goes from 1 to 2 and
  // the record is written as number 2. The stored count is kept equal to the record count; the
  // count inside the header record is not touched here.
  std::int32_t AddTooling(const core::EntityRecord& r) {
    workfiles::WriteRecord(WorkFiles.ITool, ++ToolingSession.RecordCount, r);
    ToolingSession.StoredRecordCount = ToolingSession.RecordCount;
    return ToolingSession.RecordCount;
  }

  // One entry for each tooling dialog asked for, window first and then form, such as "tooling
  // CircTol".
  std::vector<std::string> calls;
};

// One dialog with its expected names and a valid set of sizes. Type serves twice, as the session's
// command code while the dialog is open and as the type of the stored record. Sizes go into the
// boxes from number 3 on, because 1 and 2 hold X and Y.
struct DialogCase {
  const char* Name;
  InputFrame& (*Dialog)(EditSession&);
  const char* FormName;
  std::int16_t Type;
  std::vector<const char*> Sizes;
  const char* ToolingForm;
};

// The sizes must pass each dialog's own checks. The rad-rect's radius 5 is exactly half of its
// shorter side 10, the largest the radius test further down sees accepted.
const DialogCase kDialogs[] = {
    {"circle", CircleDialog, "ITCircleForm", core::TypeCircle, {"10.0625"}, "CircTol"},
    {"single-D", SingleDDialog, "ITSingleDForm", core::TypeSingleD, {"20", "15"}, "SngldTol"},
    {"double-D", DoubleDDialog, "ITDoubleDForm", core::TypeDoubleD, {"20", "15"}, "DbldTol"},
    {"obround", ObroundDialog, "ITObroundForm", core::TypeObround, {"40", "10"}, "ObrndTol"},
    {"rad-rect", RadRectDialog, "ITRadRectForm", core::TypeRadRect, {"20", "10", "5"}, "RdRctTol"},
    {"rectangle", RectangleDialog, "ITRectangleForm", core::TypeRectangle, {"40", "20"}, "RectTol1"},
};

}  // namespace

TEST_F(ToolingShapeForms, EachDialogIsTheMainClassOnTheToolingSessionAndStoresThere) {
  View.UseAssociativeTooling = -1;  // never a second tooling window
  for (const DialogCase& c : kDialogs) {
    SCOPED_TRACE(c.Name);
    calls.clear();
    InputFrame& dialog = c.Dialog(ToolingSession);
    // Each session has a dialog object of its own, so the two windows cannot overwrite one
    // another's entries.
    EXPECT_NE(&dialog, &c.Dialog(MainSession));
    EXPECT_EQ(&dialog.Session(), &ToolingSession);
    EXPECT_EQ(dialog.Form().Name(), c.FormName);
    // Set before opening, because the dialog fills its X and Y boxes from the current point as it
    // opens.
    ToolingSession.CurrentX = 12.5f;
    ToolingSession.CurrentY = 7.0f;
    // The records pile up over the six cases, so each case is measured against the count it
    // started with.
    const std::int32_t before = ToolingSession.RecordCount;
    platform::Form& form = Open(dialog);
    EXPECT_EQ(ToolingSession.CommandCode, c.Type);
    EXPECT_EQ(MainSession.CommandCode, 0);
    // Opened at the current point with no datum taken off.
    EXPECT_EQ(Box(form, 1).Text(), "12.5");
    EXPECT_EQ(Box(form, 2).Text(), "7");
    for (std::size_t i = 0; i < c.Sizes.size(); ++i) Type(form, static_cast<int>(i) + 3, c.Sizes[i]);
    // Has to be in place before the Tooling button is pressed, which is what calls the link.
    ToolingChooses(Tool("P", 0, 0, 1));
    Tooling(form);
    EXPECT_EQ(calls, std::vector<std::string>{std::string("tooling ") + c.ToolingForm});
    PressOk(form);
    EXPECT_FALSE(form.Loaded());
    // The profile head's pierce punch in front of the shape.
    ASSERT_EQ(ToolingSession.RecordCount, before + 2);
    EXPECT_EQ(ToolingRecord(before + 1).Type, core::TypePunch);
    const core::EntityRecord r = ToolingRecord(ToolingSession.RecordCount);
    EXPECT_EQ(r.Type, c.Type);
    EXPECT_EQ(r.Tool.Letter, "P");
    // Record 1 is the header, so a count of 1 means that the main drawing received no entity.
    EXPECT_EQ(MainSession.RecordCount, 1);
    EXPECT_TRUE(ToolingCheckpointTaken());
    EXPECT_FALSE(MainCheckpointTaken());
    EXPECT_EQ(ToolingSession.CommandCode, 0);
    // The finished command leaves input mode 1, not the 2 that stands for editing.
    EXPECT_EQ(ToolingSession.InputMode, 1);
  }
  // The option is global and would otherwise carry over into later tests.
  View.UseAssociativeTooling = 0;
}

// The Single-D, Double-D and Obround dialogs of both windows stand, top to
// bottom: the compensation frame, the tooling panel, the machine-function
// frame and Ok and Cancel, each shown whole.
TEST_F(ToolingShapeForms, TheDShapesAndTheObroundStandTheToolingAboveTheMachineFunction) {
  struct Case {
    const char* Name;
    InputFrame& (*Dialog)(EditSession&);
  } cases[] = {{"single-D", SingleDDialog}, {"double-D", DoubleDDialog}, {"obround", ObroundDialog}};
  for (EditSession* s : {&MainSession, &ToolingSession}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << (s == &MainSession ? "main window " : "tooling window ") << c.Name);
      InputFrame& dialog = c.Dialog(*s);
      platform::Form& form = Open(dialog);
      // The positions are read after the form has been shown and its waiting events have run, so
      // the checks see the form as it stands on the screen.
      form.Show();
      platform::YieldToEvents();
      std::vector<int> tops;
      for (const char* name : {"CompFrame", "ToolingPanel", "FunctionFrame", "ButtonPanel"}) {
        platform::Control* control = form.Find(name);
        ASSERT_NE(control, nullptr) << name;
        EXPECT_TRUE(platform::ShownWhole(*control)) << name;
        tops.push_back(control->Top());
      }
      for (std::size_t k = 1; k < tops.size(); ++k) EXPECT_LT(tops[k - 1], tops[k]) << k;
      // Rising tops prove the order but do not rule out an overlap, so the panel's bottom edge,
      // top plus height, must also lie no lower than the frame's top.
      EXPECT_LE(form.Find("ToolingPanel")->Top() + form.Find("ToolingPanel")->Height(),
                form.Find("FunctionFrame")->Top());
      form.Get<platform::CommandButton>("InptCncl")->Press();
      EXPECT_FALSE(form.Loaded());
    }
  }
}

TEST_F(ToolingShapeForms, AClickedCentreIsStoredWhereItWasClickedAndCancelWritesNothing) {
  platform::Form& form = Open(CircleDialog(ToolingSession));
  double x = 35.1234, y = 40;
  CanvasMouseUp(ToolingSession, 1, 0, x, y);
  // The box rounds the clicked 35.1234 to three decimals, and the stored centre below is 35.123
  // too: the record follows the text in the box, not the raw click.
  EXPECT_EQ(Box(form, 1).Text(), "35.123");
  EXPECT_EQ(Box(form, 2).Text(), "40");
  Type(form, 3, "10.0625");
  PressOk(form);
  // The header and the circle alone: without a chosen tool there is no pierce punch in front.
  ASSERT_EQ(ToolingSession.RecordCount, 2);
  const core::EntityRecord circle = ToolingRecord(2);
  EXPECT_FLOAT_EQ(circle.Points[4].X, 35.123f);
  EXPECT_FLOAT_EQ(circle.Points[4].Y, 40.0f);
  // Half of 10.0625 to 4 decimals, the half to the even digit.
  EXPECT_FLOAT_EQ(circle.Params[1], 5.0312f);

  // An Inc box counts from the current point alone, the datum apart.
  Open(CircleDialog(ToolingSession));
  // Changed after the dialog has opened, and still the point the offset counts from: 10 + 5 = 15.
  // A datum of 50 mixed in would show at once.
  ToolingSession.CurrentX = 10.0f;
  Inc(form, 1).SetValue(1);
  Type(form, 1, "5");
  Type(form, 3, "4");
  PressOk(form);
  EXPECT_FLOAT_EQ(ToolingRecord(3).Points[4].X, 15.0f);

  for (const DialogCase& c : kDialogs) {
    SCOPED_TRACE(c.Name);
    const std::int32_t before = ToolingSession.RecordCount;
    platform::Form& f = Open(c.Dialog(ToolingSession));
    // Valid sizes are typed first, so that Cancel has a complete entry to discard and not just an
    // empty dialog.
    for (std::size_t i = 0; i < c.Sizes.size(); ++i) Type(f, static_cast<int>(i) + 3, c.Sizes[i]);
    c.Dialog(ToolingSession).PressCancel();
    EXPECT_FALSE(f.Loaded());
    EXPECT_EQ(ToolingSession.RecordCount, before);
    EXPECT_EQ(ToolingSession.CommandCode, 0);
  }
}

TEST_F(ToolingShapeForms, ARadRectsCornersAndItsRadiusRule) {
  // First and Second are Points[1] and Points[2] of the stored shape, two opposite points where a
  // straight side meets a corner arc. Unturned, the half sizes are 20 and 10, so the first lies at
  // -20 + 3 = -17 along the lower side at -10.
  struct Case {
    const char* Angle;
    core::PointXY First, Second;
  };
  // 40 x 20 with corner radius 3 about the origin.
  const Case cases[] = {
      {"0", {-17, -10}, {17, 10}},
      {"90", {10, -17}, {-10, 17}},
      {"30", {-9.7224f, -17.1603f}, {9.7224f, 17.1603f}},
  };
  // The other rows turn the same two points about the origin. At 90 degrees (x, y) becomes (-y,
  // x), so (-17, -10) gives (10, -17). At 30 degrees x is -17 * 0.8660 + 10 * 0.5 = -9.7224 and y
  // is -17 * 0.5 - 10 * 0.8660 = -17.1603.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Angle);
    platform::Form& form = Open(RadRectDialog(ToolingSession));
    Type(form, 1, "0");
    Type(form, 2, "0");
    Type(form, 3, "40");
    Type(form, 4, "20");
    Type(form, 5, "3");
    Angle(form, c.Angle);
    PressOk(form);
    const core::EntityRecord r = ToolingRecord(ToolingSession.RecordCount);
    // The expected values are written with four decimals, hence the tolerance of 1e-4.
    EXPECT_NEAR(r.Points[1].X, c.First.X, 1e-4);
    EXPECT_NEAR(r.Points[1].Y, c.First.Y, 1e-4);
    EXPECT_NEAR(r.Points[2].X, c.Second.X, 1e-4);
    EXPECT_NEAR(r.Points[2].Y, c.Second.Y, 1e-4);
  }
  struct RadiusCase {
    const char* Radius;
    bool Stored;
  };
  // For 20 x 10 the limit is half the shorter side: a radius of exactly 5 is stored, 5.01 is
  // refused.
  for (const RadiusCase& c : {RadiusCase{"5", true}, RadiusCase{"5.01", false}}) {
    SCOPED_TRACE(c.Radius);
    dialogs.messages.clear();
    const std::int32_t before = ToolingSession.RecordCount;
    platform::Form& form = Open(RadRectDialog(ToolingSession));
    Type(form, 3, "20");
    Type(form, 4, "10");
    Type(form, 5, c.Radius);
    PressOk(form);
    EXPECT_EQ(ToolingSession.RecordCount, before + (c.Stored ? 1 : 0));
    if (!c.Stored) {
      EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Rad-Rect !"});
      // The refused entry is not stored, so the dialog is ended by Cancel.
      RadRectDialog(ToolingSession).PressCancel();
    }
  }
}

TEST_F(ToolingShapeForms, ARectangleByItsCornerStoresItsCentre) {
  struct Case {
    const char* Angle;
    core::PointXY Centre;
  };
  // The typed point is a corner and the record keeps the centre, half the sizes away, turned by
  // the angle. At 0 that is (10 + 50, 20 + 25) = (60, 45). At 90 the offset (50, 25) becomes (-25,
  // 50), which gives (-15, 70).
  const Case cases[] = {{"0", {60.0f, 45.0f}}, {"90", {-15.0f, 70.0f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Angle);
    platform::Form& form = Open(RectangleDialog(ToolingSession));
    Option(form, "DatumOption", 1);
    Type(form, 1, "10");
    Type(form, 2, "20");
    Type(form, 3, "100");
    Type(form, 4, "50");
    Angle(form, c.Angle);
    PressOk(form);
    EXPECT_EQ(ToolingRecord(ToolingSession.RecordCount).Points[4], c.Centre);
  }
  // The second corner clicked gives signed sizes and angle 0.
  platform::Form& form = Open(RectangleDialog(ToolingSession));
  Option(form, "DatumOption", 1);
  Type(form, 1, "10");
  Type(form, 2, "20");
  // Entering the first size box moves the command to step 2, which makes the next click the
  // opposite corner instead of a new first point.
  Box(form, 3).SetFocus();
  EXPECT_EQ(ToolingSession.CommandStep, 2);
  // The sizes are the click less the typed corner with the sign kept: 0 - 10 = -10 and 15 - 20 =
  // -5.
  double x = 0, y = 15;
  CanvasMouseUp(ToolingSession, 1, 0, x, y);
  EXPECT_EQ(Box(form, 3).Text(), "-10");
  EXPECT_EQ(Box(form, 4).Text(), "-5");
  EXPECT_EQ(form.Get<platform::ComboBox>("AngleCombo")->Text(), "0");
  RectangleDialog(ToolingSession).PressCancel();
}

TEST_F(ToolingShapeForms, AnEditedShapeLosesItsPiercePunchAndIsDrawnUnderItsNewNumber) {
  Machine.ProfilerPresent = -1;
  Machine.PunchMachine = -1;
  // Four dwells take numbers 2 to 5. They push the pair under test to 6 and 7 and show later that
  // deleting the punch leaves the records in front alone.
  for (int k = 0; k < 4; ++k) {
    core::EntityRecord filler;
    core::ClearEntity(filler);
    filler.Type = core::TypeDwell;
    filler.Name = "Dwell";
    AddTooling(filler);
  }
  // Records 6 and 7: a pierce punch and the profile-cut double-D after it.
  platform::Form& form = Open(DoubleDDialog(ToolingSession));
  Type(form, 1, "100");
  Type(form, 2, "100");
  Type(form, 3, "40");
  Type(form, 4, "30");
  ToolingChooses(Tool("P", 0, 0, 1));
  Tooling(form);
  PressOk(form);
  // The header, four dwells, the pierce punch and the shape make 7.
  ASSERT_EQ(ToolingSession.RecordCount, 7);
  ASSERT_EQ(ToolingRecord(6).Type, core::TypePunch);
  const core::EntityRecord shape = ToolingRecord(7);
  ASSERT_EQ(shape.Type, core::TypeDoubleD);

  // Edited with a punch: the profile head and its pierce punch go.
  Edit(7);
  Open(DoubleDDialog(ToolingSession));
  Type(form, 1, "120");
  ToolingChooses(Tool("H", 40, 30));
  Tooling(form);
  // Cleared just before Ok, so that the draws looked at below come from storing the edit alone.
  session.draws.clear();
  PressOk(form);
  // Record 6, the punch, is taken out and the shape moves up from 7 to 6.
  ASSERT_EQ(ToolingSession.RecordCount, 6);
  const core::EntityRecord edited = ToolingRecord(6);
  EXPECT_EQ(edited.Type, core::TypeDoubleD);
  EXPECT_EQ(edited.Tool.Letter, "H");
  EXPECT_FLOAT_EQ(edited.Points[4].X, 120.0f);
  for (std::int32_t n = 2; n <= 5; ++n) EXPECT_EQ(ToolingRecord(n).Type, core::TypeDwell);
  // The old punch and shape erased, the shape drawn as record 6.
  ASSERT_FALSE(session.draws.empty());
  EXPECT_EQ(session.draws.back().Record, 6);
  EXPECT_EQ(session.draws.back().Mode, 1);
  EXPECT_EQ(session.draws.back().Window, CanvasWindow::Tooling);
  // The count inside the header record has to follow the session's count, or the work file would
  // disagree with itself.
  core::EntityRecord header = ToolingRecord(1);
  EXPECT_EQ(header.RecordCount, 6);

  // One Undo gives back the punch and the shape as they were.
  UndoOrRedo(ToolingSession, 1);
  // Removing the punch and changing the shape form a single undo step, so one call brings back
  // both records.
  ASSERT_EQ(ToolingSession.RecordCount, 7);
  EXPECT_EQ(ToolingRecord(6).Type, core::TypePunch);
  EXPECT_EQ(ToolingRecord(7).Points[4], shape.Points[4]);
  EXPECT_EQ(ToolingRecord(7).Tool.Letter, "P");
  // The machine settings are global and are put back for the tests that follow.
  Machine.ProfilerPresent = 0;
  Machine.PunchMachine = 0;
}

TEST_F(ToolingShapeForms, TheFunctionKeysOfTheDialogsActOnTheToolingCanvas) {
  struct KeyCase {
    int Key;
    std::int16_t Code;  // the tooling window's command afterwards
    // The dialog's own command, set aside while the zoom, pan or measure command runs.
    std::int16_t Saved;
  };
  const KeyCase cases[] = {
      {kKeyF5, kCommandZoomWindow, kCommandSingleD},
      {kKeyF7, kCommandPan, kCommandSingleD},
      {kKeyF8, kCommandMeasureFirst, kCommandSingleD},
  };
  std::vector<std::int16_t> toolingRedraws;
  // Logs the tooling canvas's redraws apart from the main canvas's, which arrive in
  // session.redraws.
  ToolingSession.Links.Redraw = [&](std::int16_t f) { toolingRedraws.push_back(f); };
  platform::Form& form = Open(SingleDDialog(ToolingSession));
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.Key);
    // Both codes are reset for each key. The key before left its own command active and Single-D
    // already saved, so without this the check of the saved code could pass on an old value.
    ToolingSession.CommandCode = kCommandSingleD;
    ToolingSession.SavedCommandCode = 0;
    platform::PressKey(Box(form, 3), c.Key);
    EXPECT_EQ(ToolingSession.CommandCode, c.Code);
    EXPECT_EQ(ToolingSession.SavedCommandCode, c.Saved);
    EXPECT_EQ(MainSession.CommandCode, 0);
    EXPECT_EQ(MainSession.SavedCommandCode, 0);
  }
  ToolingSession.CommandCode = kCommandSingleD;
  ToolingSession.SavedCommandCode = 0;
  session.redraws.clear();
  // F1 redraws without interrupting: the command code stays Single-D, and the redraw reaches the
  // tooling canvas only.
  platform::PressKey(Box(form, 3), kKeyF1);
  EXPECT_FALSE(toolingRedraws.empty());
  EXPECT_TRUE(session.redraws.empty());
  EXPECT_EQ(ToolingSession.CommandCode, kCommandSingleD);
  SingleDDialog(ToolingSession).PressCancel();
}

TEST(PatternRows, TheTurnIsWrappedAndTheGridsYRowIsSquareWithinHalfADegree) {
  struct RowCase {
    double A, Row;
    bool OnRow;
  };
  // Turns up to 0.1 degree count as on the row, measured the short way round: 359.95 against 0.05
  // is 0.1 apart, not 359.9. 359.85 against 0 is 0.15 off and fails, and so does 180.05, since the
  // opposite direction is no match. In doubles 30.1 - 30 comes out a hair above 0.1, so a bare
  // comparison with 0.1 would lose that case.
  const RowCase rows[] = {
      {359.95, 0.05, true}, {0.05, 359.95, true}, {30.1, 30, true},     {30.2, 30, false},
      {180.05, 0, false},   {359.9, 0, true},     {359.85, 0.0, false},
  };
  for (const RowCase& r : rows) {
    SCOPED_TRACE(std::to_string(r.A) + " against " + std::to_string(r.Row));
    EXPECT_EQ(PickOnRow(r.A, r.Row), r.OnRow);
  }
  // The turn is signed, the angle less the row: 359.95 - 0.05 = 359.9, which wraps to -0.1.
  EXPECT_NEAR(RowAngleTurn(359.95, 0.05), -0.1, 1e-9);
  struct SquareCase {
    double A;
    bool Square;
  };
  // Either perpendicular counts, 90 as well as 270. The limit itself is included: 89.5 is exactly
  // half a degree off and still square, 91 is not.
  const SquareCase squares[] = {{90, true}, {270, true}, {90.4, true}, {89.5, true}, {91, false}, {0, false}};
  for (const SquareCase& q : squares) {
    SCOPED_TRACE(q.A);
    EXPECT_EQ(PickSquareToRow(q.A, 0), q.Square);
  }
}
