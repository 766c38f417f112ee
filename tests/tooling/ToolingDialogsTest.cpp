// The punch and line tooling dialogs, headless: controls driven as a user
// would, the current entity and the work file checked.
#include "ToolingFixture.h"
#include "canvas_core/EntityText.h"
#include "core/EntityUpdate.h"
#include "input/InputForms.h"
#include "input/InputFrame.h"
#include "platform/Application.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Testing.h"
#include "tooling/LineToolRules.h"
#include "tooling/ToolingCommands.h"
#include "tooling/ToolingFrame.h"
#include "tooling/TurretFiles.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/LeadDefaults.h"
#include "ModalSteps.h"

namespace toolingtest {
namespace {

// Common ground for the dialog tests: a punching machine, a small tool library and helpers that
// reach the controls by name. The class shares its name with a global object, which the tests
// therefore have to write as ::ToolingDialogs.
class ToolingDialogs : public ToolingFixture {
 protected:
  ToolingDialogs() {
    Machine.PunchMachine = -1;
    Machine.ProfileLibraryDir = session.Dir() + "Profiles\\Demo\\";
    Material.ToolLibraryName.clear();
    Material.DefaultNibbleIncrement = 2.5;
    // Clears the remembered window place, so that no test opens its dialog where an earlier one
    // left it.
    Command.ToolingFormLeft = Command.ToolingFormTop = -999.0f;
    ClearToolsInUse(kMainDrawing, ToolsInUse);
    WriteLibrary("A", {Rec("A", "Round 5", 5, 0, {{1, 0}}), Rec("A", "Round 8", 8, 0, {{2, 0}})});
    // The blank before the name is deliberate: tests below check where it is trimmed and where it
    // is kept. The tool has two slots, station 3 at 0 and station 4 at 90.
    WriteLibrary("B", {Rec("B", " Square 10", 10, 0, {{3, 0}, {4, 90}})});
    // The last argument makes station 5 an auto-index station, where an angle is typed instead of
    // picked from the tool's slots.
    WriteLibrary("D", {Rec("D", "Rect 20x5", 20, 5, {{5, 0}}, 20)});
  }
  static platform::ComboBox& List(ToolingFrame& d, const char* name) { return Get<platform::ComboBox>(d.Form(), name); }
  // Gives the position of a shape in the list, or -1 when it is not offered. The list depends on
  // library and machine, so tests look a shape up instead of fixing its index.
  static int ShapeIndex(ToolingFrame& d, const std::string& type) {
    platform::ComboBox& list = List(d, "ShapeList");
    for (int k = 0; k < list.ListCount(); ++k)
      if (list.List(k) == type) return k;
    return -1;
  }
  static std::vector<std::string> Items(platform::ComboBox& list) {
    std::vector<std::string> items;
    for (int k = 0; k < list.ListCount(); ++k) items.push_back(list.List(k));
    return items;
  }
  // Two rad-square tools of side 10 at station 6 in the library, told apart
  // by their corner radius only (1 and 2); the larger first.
  std::vector<ToolRecord> WriteRadSquares() {
    // Both tools have side 10 and the same slot, so Sizes[4] is all that tells them apart besides
    // the name.
    ToolRecord small = Rec("C", "RadSq 10 R1", 10, 0, {{6, 0}});
    small.Sizes[4] = 1;
    ToolRecord large = Rec("C", "RadSq 10 R2", 10, 0, {{6, 0}});
    large.Sizes[4] = 2;
    WriteLibrary("C", {small, large});
    // Returned in the opposite order to the library, so the first round expects size index 1. A
    // dialog that took the first tool with a matching side would fail there.
    return {large, small};
  }
  // The current entity given the rad-square `present`.
  static void CarryRadSquare(const ToolRecord& present) {
    Command.CurrentEntity.Tool = Tool("C", present.ToolName.Str(), 10, 0, 6, 10, 0);
    // Tool() takes two sizes, so the corner radius has to be set afterwards; without it neither
    // library tool would match.
    Command.CurrentEntity.Tool.Sizes[4] = present.Sizes[4];
  }
  // `d` begins showing the rad-square `present`: its shape, its size among
  // the two and its station.
  static void ExpectRadSquareShown(ToolingFrame& d, const ToolRecord& present) {
    // An ASSERT leaves just this helper, not the test that called it, which is why the callers
    // wrap the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(d.Begin());
    EXPECT_EQ(List(d, "ShapeList").Text(), "Rad-Square");
    ASSERT_EQ(List(d, "SizeList").ListCount(), 2);
    // The radius 1 tool is first in the library file and the radius 2 tool second, so their size
    // indexes are 0 and 1.
    EXPECT_EQ(List(d, "SizeList").ListIndex(), present.Sizes[4] == 2 ? 1 : 0);
    EXPECT_EQ(List(d, "StationList").Text(), "Station 6");
  }
  // Gathers the texts of the message boxes without waiting for a user. They add up over a test, so
  // a check on Texts() covers every message so far.
  platform::ScriptedDialogs dialogs;
};

// --------------------------------------------------------------- PtnTol

class PunchTooling : public ToolingDialogs {
 protected:
  // Starts each test with a blank, untooled punch under the punch command; tests for other
  // entities or commands change these afterwards.
  PunchTooling() {
    MainSession.CommandCode = kCommandCPunch;
    MainSession.InputMode = 1;
    core::ClearEntity(Command.CurrentEntity);
    Command.CurrentEntity.Type = core::TypePunch;
  }
};

TEST_F(PunchTooling, UntooledPunchOffersDiameterThenTheCascadeLeadsToOk) {
  ToolingFrame& d = PtnTolDialog(MainSession);
  ASSERT_TRUE(d.Begin());
  EXPECT_EQ(d.Form().Caption(), "Tooling - Punch");
  // One entry for each library file the fixture wrote: A, B and D.
  EXPECT_EQ(Items(List(d, "ShapeList")), (std::vector<std::string>{"Diameter", "Square", "Rectangle"}));
  EXPECT_EQ(List(d, "ShapeList").ListIndex(), 0);
  EXPECT_EQ(Items(List(d, "SizeList")), (std::vector<std::string>{"5", "8"}));
  // With two diameters none is chosen for the user, and stations cannot be offered before a size
  // is known.
  EXPECT_FALSE(List(d, "StationList").Enabled());

  // The square's one size selects itself; of its two stations one is chosen.
  List(d, "ShapeList").SetListIndex(1);
  EXPECT_EQ(List(d, "SizeList").ListIndex(), 0);
  EXPECT_EQ(Items(List(d, "StationList")), (std::vector<std::string>{"Station 3", "Station 4"}));
  // Pressed with the station still open, this gives the first of the two messages checked below.
  d.PressOk();
  List(d, "StationList").SetListIndex(1);
  // The list shows the angles of both slots, not just that of Station 4, so the angle is left open
  // and the next Ok is refused too.
  EXPECT_EQ(Items(List(d, "AngleList")), (std::vector<std::string>{"0", "90"}));
  d.PressOk();
  EXPECT_EQ(dialogs.Texts(),
            (std::vector<std::string>{"Station Type Must Be Selected !", "Tool Angle Must Be Selected !"}));
  // A refused Ok must leave the entity untouched.
  EXPECT_EQ(Command.CurrentEntity.Tool.Tooled, 0);
  List(d, "AngleList").SetListIndex(1);
  d.PressOk();
  EXPECT_EQ(d.Result(), ToolingResult::Accepted);
  const core::ToolingBlock& t = Command.CurrentEntity.Tool;
  EXPECT_EQ(t.Tooled, -1);
  EXPECT_TRUE(t.Letter == "B");
  EXPECT_EQ(t.Description.Trimmed(), "Square 10");
  EXPECT_TRUE(t.Description == "Square 10");  // the main window trims the name
  EXPECT_EQ(t.StationNumber, 4);
  // Station 4 holds the tool at 90, the second slot of the library record.
  EXPECT_EQ(t.ToolAngle, 90.0f);
  EXPECT_EQ(t.SettingsNumber, 1);
  EXPECT_FALSE(d.Form().Loaded());
}

// A library tool whose unused slots hold the angle 0 (as the sample
// library's do) offers each angle once on its fixed station, with and
// without a turret; the entry chosen gives that station and angle, and a
// tool already on the punch is shown at its angle.
TEST_F(PunchTooling, EachAngleIsListedOnceAndTheChosenOneIsWritten) {
  // Square 20 on station 3 at 0 and station 4 at 45; slots 3 to 6 empty
  // with angle 0.
  WriteLibrary("B", {LibraryTool("B", "Square 20", 20, 20, {{3, 0}, {4, 45}})});
  struct Case {
    const char* what;
    bool turret;
    bool tooled;
  };
  const Case cases[] = {{"no turret", false, false}, {"a turret", true, false}, {"tooled at 45", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    core::ClearEntity(Command.CurrentEntity);
    Command.CurrentEntity.Type = core::TypePunch;
    // The round with a turret sets this to 1, so it has to be put back for the rounds after it.
    Drawing.ActiveTurret.Number = 0;
    if (c.turret) {
      // Every place of the turret holds the square at 0 or 45.
      SetTurretPlaces({3, 3, 3, 4, 4});
      const ToolRecord square = LibraryTool("B", "Square 20", 20, 20, {{3, 0}, {4, 45}});
      std::vector<std::string> lines;
      // The lines agree with the places set above: 1 to 3 carry station 3 at 0, and 4 and 5 carry
      // station 4 at 45.
      for (int i = 1; i <= 5; ++i)
        lines.push_back(std::to_string(i) + "," + ToolKey("B", "Square 20", square.Sizes, i <= 3 ? "0" : "45", i <= 3 ? 3 : 4));
      // The file of turret 1 is in place before that number is made active.
      ASSERT_TRUE(platform::WriteLines(TurretFilePath(Material.TurretPrefix, 1), lines));
      Drawing.ActiveTurret.Number = 1;
    }
    if (c.tooled) Command.CurrentEntity.Tool = Tool("B", "Square 20", 20, 20, 4, 10, 45);
    ToolingFrame& d = PtnTolDialog(MainSession);
    ASSERT_TRUE(d.Begin());
    // A punch that already has a tool brings its shape and size along; choosing them here would
    // hide a failure to show them.
    if (!c.tooled) {
      List(d, "ShapeList").SetListIndex(ShapeIndex(d, "Square"));
      List(d, "SizeList").SetListIndex(0);
    }
    // For the tooled punch this picks the entry already shown, so the checks below also prove that
    // picking it again does not lose the angle.
    List(d, "StationList").SetListIndex(c.tooled ? List(d, "StationList").ListIndex() : 0);
    if (c.tooled) {
      EXPECT_EQ(List(d, "StationList").Text(), "Station 4");
      EXPECT_EQ(List(d, "AngleList").Text(), "45");
    } else {
      ASSERT_EQ(List(d, "StationList").Text(), "Station 3");
      List(d, "StationList").SetListIndex(1);
      ASSERT_EQ(List(d, "StationList").Text(), "Station 4");
    }
    // Five of the six slots hold the angle 0, one in use and four empty, yet 0 may appear once.
    EXPECT_EQ(Items(List(d, "AngleList")), (std::vector<std::string>{"0", "45"}));
    List(d, "AngleList").SetListIndex(1);
    d.PressOk();
    ASSERT_EQ(d.Result(), ToolingResult::Accepted);
    EXPECT_EQ(Command.CurrentEntity.Tool.StationNumber, 4);
    EXPECT_EQ(Command.CurrentEntity.Tool.ToolAngle, 45.0f);
    // No round may have raised a message, since the texts are kept from round to round.
    EXPECT_TRUE(dialogs.Texts().empty());
  }
}

// The tooling dialog stands beside the dialog it was opened from, the first
// time and whenever the remembered place would cover that dialog; else at
// the remembered place.
TEST_F(PunchTooling, TheDialogOpensBesideTheDialogItCameFrom) {
  // Two windows stand in for the program: a main form and the input dialog it owns. The input
  // dialog has to be the active form when the tooling dialog opens.
  platform::Form main("ToolingOwnerMain");
  main.SetResizable(true);
  main.Show();
  platform::Form input("ToolingOwnerInput");
  input.SetCaption("Input Punch (Cartesian)");
  input.SetClientSize(3600, 4200);
  input.Show(&main);
  input.Move(600, 600);
  // Lets the pending window events run, so that the activation has taken effect before it is
  // checked.
  platform::YieldToEvents();
  ASSERT_EQ(platform::ActiveForm(), &input);
  // Round 1 has no remembered place. Round 2 reopens at the place round 1 left, which is clear of
  // the input dialog. Round 3 finds the input dialog on that place and has to move away.
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    // Taken before the dialog opens, because closing it stores a new place.
    const float rememberedLeft = Command.ToolingFormLeft, rememberedTop = Command.ToolingFormTop;
    ToolingFrame& d = PtnTolDialog(MainSession);
    ASSERT_TRUE(d.Begin());
    EXPECT_FALSE(d.Form().Overlaps(input));
    if (round == 2) {
      EXPECT_EQ(d.Form().Left(), static_cast<int>(rememberedLeft));
      EXPECT_EQ(d.Form().Top(), static_cast<int>(rememberedTop));
    }
    d.PressCancel();
    EXPECT_EQ(Command.ToolingFormLeft, static_cast<float>(d.Form().Left()));
    // Before the third round the user puts the input dialog where the
    // tooling dialog stood.
    if (round == 2) input.Move(static_cast<int>(Command.ToolingFormLeft), static_cast<int>(Command.ToolingFormTop));
  }
  // The owned form goes before its owner.
  input.Unload();
  main.Unload();
}

TEST_F(PunchTooling, OkChecksInOrderAndCancelChangesNothing) {
  Command.CurrentEntity.Pierce.Letter = "Q";  // anything the caller prepared
  const core::EntityRecord before = Command.CurrentEntity;
  ToolingFrame& d = PtnTolDialog(MainSession);
  ASSERT_TRUE(d.Begin());
  // The shape is preselected, so what is missing here is the size.
  d.PressOk();
  // Now both shape and size are missing and the message is about the type alone, which shows that
  // the type is checked first and that checking stops at the first failure.
  List(d, "ShapeList").SetListIndex(-1);
  d.PressOk();
  EXPECT_EQ(dialogs.Texts(),
            (std::vector<std::string>{"Tool Size Must Be Selected !", "Tool Type Must Be Selected !"}));
  List(d, "ShapeList").SetListIndex(0);
  List(d, "SizeList").SetListIndex(1);
  // Cancel comes after a complete choice, so the comparison below proves that picking in the lists
  // writes nothing to the entity.
  d.PressCancel();
  EXPECT_EQ(Command.CurrentEntity, before);
  EXPECT_EQ(d.Result(), ToolingResult::Cancelled);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
}

TEST_F(PunchTooling, PresentToolIsShownAndAnAutoIndexAngleIsTyped) {
  MainSession.CommandCode = kCommandArcPattern;
  Command.CurrentEntity.Type = core::TypeArcPattern;
  Command.CurrentEntity.IntParams[2] = 0;
  Command.CurrentEntity.Tool = Tool("D", "Rect 20x5", 20, 5, 5, 20, 0, 22.5f);
  ToolingFrame& d = PtnTolDialog(MainSession);
  ASSERT_TRUE(d.Begin());
  EXPECT_EQ(d.Form().Caption(), "Tooling - Arc Pattern");
  EXPECT_EQ(List(d, "ShapeList").Text(), "Rectangle");
  EXPECT_EQ(List(d, "SizeList").Text(), "20x5");
  EXPECT_EQ(List(d, "StationList").Text(), "Station 5");
  // On an auto-index station the angle has an editable box, as any angle can be set there.
  EXPECT_TRUE(List(d, "AngleCombo").Visible());
  EXPECT_EQ(List(d, "AngleCombo").Text(), "22.5");
  auto& withArc = Get<platform::CheckBox>(d.Form(), "IndexWithArcCheck");
  EXPECT_TRUE(withArc.Visible());
  EXPECT_EQ(withArc.Value(), 0);
  withArc.SetValue(1);
  // The typed angle is rounded to three decimals, so 12.34567 is stored as 12.346.
  List(d, "AngleCombo").SetText("12.34567");
  d.PressOk();
  EXPECT_EQ(Command.CurrentEntity.Tool.IndexAngle, 12.346f);
  // The ticked box, value 1, is stored as -1, the form in which the records keep true.
  EXPECT_EQ(Command.CurrentEntity.IntParams[2], -1);
}

// Two rad-square tools of one side at one station, told apart by their
// corner radius only: the dialog shows the one the punch carries, and Ok
// keeps it.
TEST_F(PunchTooling, ARadSquareIsShownByItsCornerRadius) {
  for (const ToolRecord& present : WriteRadSquares()) {
    SCOPED_TRACE(present.ToolName.Str());
    CarryRadSquare(present);
    ToolingFrame& d = PtnTolDialog(MainSession);
    // Without the wrapper a failed Begin would end the helper alone and the test would go on to
    // press Ok.
    ASSERT_NO_FATAL_FAILURE(ExpectRadSquareShown(d, present));
    // Nothing is picked before Ok: what the dialog showed is what it writes back, radius and name
    // included.
    d.PressOk();
    EXPECT_EQ(Command.CurrentEntity.Tool.Sizes[4], present.Sizes[4]);
    EXPECT_EQ(Command.CurrentEntity.Tool.Description.Trimmed(), present.ToolName.Trimmed());
  }
}

TEST_F(PunchTooling, NoToolTypeAtAllClosesWithInvalidTooling) {
  // These are the library files the fixture wrote. With no profile head either, there is no shape
  // left to offer.
  for (const char* letter : {"A", "B", "D"}) platform::DeleteFile(Material.ToolLibraryPrefix + letter);
  ToolingFrame& d = PtnTolDialog(MainSession);
  EXPECT_FALSE(d.Begin());
  EXPECT_EQ(d.Result(), ToolingResult::Cancelled);
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Invalid Tooling !"}));
  EXPECT_FALSE(d.Form().Loaded());
  // The early way out must also put this flag back to 0.
  EXPECT_EQ(HelperFlags.EventsSuppressed, 0);
}

TEST_F(PunchTooling, PierceToolOfTheTwinKeepsTheNameAsStoredAndLeavesTheDefault) {
  ToolingSession.CommandCode = 0;
  ToolingSession.InputMode = 1;
  ::ToolingDialogs.ChoosingPierceTool = -1;
  // The default pierce tool and the entity's pierce block start out equal, so the check at the end
  // can tell whether writing the one changed the other.
  Material.DefaultPierceTool = Tool("A", "Round 8", 8, 0, 2);
  Command.CurrentEntity.Pierce = Material.DefaultPierceTool;
  // A profile head is present here, so that its absence from the shape list is due to the choice
  // being for a pierce tool.
  Machine.ProfilerPresent = -1;
  Stations.ProfilerStationName = "Plasma";
  ToolingFrame& d = PtnTolDialog(ToolingSession);
  ASSERT_TRUE(d.Begin());
  EXPECT_EQ(d.Form().Name(), "ITPtnTol");
  EXPECT_EQ(d.Form().Caption(), "Pierce Tool");
  EXPECT_EQ(List(d, "ShapeList").List(0), "Diameter");  // no profile head for a pierce tool
  EXPECT_EQ(List(d, "SizeList").Text(), "8");
  List(d, "ShapeList").SetListIndex(1);
  List(d, "StationList").SetListIndex(0);
  List(d, "AngleList").SetListIndex(0);
  // ChoosingPierceTool is still set when Ok runs, which sends the choice to the Pierce block and
  // leaves Tool untooled.
  d.PressOk();
  ::ToolingDialogs.ChoosingPierceTool = 0;
  EXPECT_EQ(Command.CurrentEntity.Pierce.Description.Trimmed(), "Square 10");
  EXPECT_FALSE(Command.CurrentEntity.Pierce.Description == "Square 10");  // the leading blank stays
  EXPECT_EQ(Command.CurrentEntity.Tool.Tooled, 0);
  EXPECT_TRUE(Material.DefaultPierceTool.Letter == "A");
}

TEST_F(PunchTooling, PauseCancelsAndAsksTheApplyWalkToStop) {
  MainSession.CommandCode = 0;
  MainSession.InputMode = 1;
  MainSession.ApplyFlag = -1;
  ToolingFrame& d = PtnTolDialog(MainSession);
  ASSERT_TRUE(d.Begin());
  EXPECT_EQ(d.Form().Caption(), "Apply Tooling");
  // Key 19 is Pause. With Shift held it must not count, so the form stays loaded; the plain key
  // closes it.
  platform::PressKey(d.Form(), 19, platform::ShiftMask);
  EXPECT_TRUE(d.Form().Loaded());
  platform::PressKey(d.Form(), 19);
  EXPECT_FALSE(d.Form().Loaded());
  // Besides closing the dialog, Pause sets this flag in the session, which tells a walk over
  // several entities to end.
  EXPECT_EQ(MainSession.CancelRequested, -1);
}

// The pop-up Tooling of a punch: the record is rewritten only by an Ok.
TEST_F(PunchTooling, PopupToolingRewritesThePunchOnlyWhenAccepted) {
  const std::int32_t n = session.Add(canvastest::Punch(5, 5));
  // The dialog object is reused, so this form is the one that PopupToolEntity shows later.
  platform::Form& form = PtnTolDialog(MainSession).Form();
  // Cancel goes first, while the record is still untooled, so an unwanted write would be seen.
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "Ok" : "Cancel");
    // Set to "saved" in each round, so that a change to 0 can come only from the rewrite of the
    // record.
    Drawing.DrawingSaved = -1;
    MainSession.PickedEntity = n;
    MainSession.CommandCode = 0;
    // Queued beforehand, because PopupToolEntity does not return until the dialog is closed; the
    // steps run while it is open.
    platform::CallLater(0, [&form, ok] {
      EXPECT_EQ(form.Caption(), "Tooling - Punch");
      // Size 8 has one station and one angle, which select themselves, so Ok can follow at once.
      Get<platform::ComboBox>(form, "SizeList").SetListIndex(1);
      Get<platform::CommandButton>(form, ok ? "ToolingOk" : "ToolingCncl").Press();
    });
    // A fallback for a dialog the steps did not close, which would otherwise hold up the test.
    testsupport::CloseIfLeftOpen(form, false);
    PopupToolEntity();
    EXPECT_EQ(session.Record(n).Tool.Tooled, ok ? -1 : 0);
    EXPECT_EQ(Drawing.DrawingSaved, ok ? 0 : -1);
  }
  EXPECT_EQ(session.Record(n).Tool.Sizes[1], 8.0f);
  EXPECT_EQ(session.Record(n).Tool.StationNumber, 2);
}

// -------------------------------------------------------------- LineTol

class LineTooling : public ToolingDialogs {
 protected:
  LineTooling() {
    core::EntityRecord& e = Command.CurrentEntity;
    e = canvastest::Line(0, 0, 100, 0);
    // The record holds length and direction next to its points, and they are set by hand here:
    // Params[1] is the length, Params[10] the angle.
    e.Params[1] = 100;
    e.Params[10] = 0;
    MainSession.CommandCode = kCommandCLine;
    MainSession.InputMode = 1;
    WriteLibrary("D", {Rec("D", "Rect 30x5", 30, 5, {{1, 0}, {1, 90}}), Rec("D", "Rect 10x3", 10, 3, {{2, 0}})});
  }
};

// A line nibbled by one of two rad-squares of one side at one station, told
// apart by their corner radius only: the dialog shows that one.
TEST_F(LineTooling, ARadSquareIsShownByItsCornerRadius) {
  for (const ToolRecord& present : WriteRadSquares()) {
    SCOPED_TRACE(present.ToolName.Str());
    CarryRadSquare(present);
    // Copied after the tool is put on the line, so that it is the tooled line which Cancel has to
    // leave alone.
    const core::EntityRecord before = Command.CurrentEntity;
    ToolingFrame& d = LineTolDialog(MainSession);
    ASSERT_NO_FATAL_FAILURE(ExpectRadSquareShown(d, present));
    d.PressCancel();
    EXPECT_EQ(Command.CurrentEntity, before);
  }
}

TEST_F(LineTooling, ApplyModeProposesARectangleAndOkWritesAndLearnsIt) {
  // Apply mode changes the caption and makes the dialog propose a tool; without it the line opens
  // on the first shape with no size chosen.
  MainSession.ApplyFlag = -1;
  ToolingFrame& d = LineTolDialog(MainSession);
  ASSERT_TRUE(d.Begin());
  EXPECT_EQ(d.Form().Caption(), "Apply Tooling - Line");
  EXPECT_EQ(Get<platform::Label>(d.Form(), "ToolingInfo").Caption(), "100mm at 0\xC2\xB0");
  EXPECT_EQ(List(d, "ShapeList").Text(), "Rectangle");
  EXPECT_EQ(List(d, "SizeList").Text(), "10x3");  // the later nibbling fit
  EXPECT_EQ(List(d, "StationList").Text(), "Station 2");
  EXPECT_EQ(List(d, "AngleList").Text(), "0");
  EXPECT_TRUE(Get<platform::Frame>(d.Form(), "EndCmpFrame").Visible());
  EXPECT_EQ(Get<platform::CheckBox>(d.Form(), "EndCmpCheck").Value(), 1);
  // The box takes a sum: "1+1" is worked out and arrives in Params[3] as 2.
  Get<platform::TextBox>(d.Form(), "TagBox", 1).SetText("1+1");
  d.PressOk();
  ASSERT_EQ(d.Result(), ToolingResult::Accepted);
  const core::EntityRecord& e = Command.CurrentEntity;
  EXPECT_TRUE(e.Tool.Letter == "D");
  EXPECT_EQ(e.Tool.Sizes[1], 10.0f);
  EXPECT_EQ(e.Tool.StationNumber, 2);
  EXPECT_EQ(e.Params[3], 2.0f);
  EXPECT_EQ(e.Params[2], 0.0f);
  EXPECT_EQ(e.EndComp, -1);
  EXPECT_EQ(e.IntParams[6], 1);
  core::ToolingBlock learned;
  // The accepted tool is remembered for lines like this one, so the automatic choice now returns
  // the same 10 wide rectangle.
  EXPECT_TRUE(ChooseLineTool(e, learned));
  EXPECT_EQ(learned.Sizes[1], 10.0f);
}

TEST_F(LineTooling, RoundToolNeedsANibbleIncrementAndEndCompensationDropsTheEndTag) {
  ToolingFrame& d = LineTolDialog(MainSession);
  ASSERT_TRUE(d.Begin());
  EXPECT_EQ(d.Form().Caption(), "Tooling - Line");
  EXPECT_EQ(List(d, "ShapeList").Text(), "Diameter");  // the default display
  EXPECT_EQ(Items(List(d, "SizeList")), (std::vector<std::string>{"5", "8"}));
  // Size 8 has one station, which selects itself.
  List(d, "SizeList").SetListIndex(1);
  EXPECT_EQ(List(d, "StationList").ListIndex(), 0);
  EXPECT_TRUE(Get<platform::Frame>(d.Form(), "NibbleFrame").Visible());
  // A round tool needs a pitch to nibble along a line, so 0 is refused and the dialog stays open
  // for another try.
  Get<platform::TextBox>(d.Form(), "NibbleBox").SetText("0");
  d.PressOk();
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Invalid Nibble Increment !"}));
  // The sign is dropped: -2.5 is stored as a pitch of 2.5.
  Get<platform::TextBox>(d.Form(), "NibbleBox").SetText("-2.5");
  d.PressOk();
  EXPECT_EQ(Command.CurrentEntity.Params[2], 2.5f);
  EXPECT_EQ(Command.CurrentEntity.EndComp, 0);

  // A round tool wider than a 6 mm line with End Compensation ticked.
  Command.CurrentEntity = canvastest::Line(0, 0, 6, 0);
  Command.CurrentEntity.Params[1] = 6;
  // The same dialog object is begun again on a new, untooled line, so the tool accepted above
  // cannot be mistaken for a result of this half.
  ASSERT_TRUE(d.Begin());
  List(d, "SizeList").SetListIndex(1);
  Get<platform::TextBox>(d.Form(), "TagBox", 2).SetText("1.5");
  // Ticking End Compensation sets the end tag, box 2, back to 0 at once, before any Ok.
  Get<platform::CheckBox>(d.Form(), "EndCmpCheck").SetValue(1);
  EXPECT_EQ(Get<platform::TextBox>(d.Form(), "TagBox", 2).Text(), "0");
  d.PressCancel();
  EXPECT_EQ(Command.CurrentEntity.Tool.Tooled, 0);
}

// The index angle typed for an auto-index station is stored for every
// auto-index type, 20 to 39.
TEST_F(LineTooling, ATypedIndexAngleIsKeptOnEveryAutoIndexType) {
  // Both ends of the range, and the step from 29 to 30 in its middle.
  for (const std::int16_t type : {20, 29, 30, 39}) {
    SCOPED_TRACE(type);
    // Station table and library slot are given the same type, so the station agrees with the tool.
    Stations.StationTable[5].StationType = type;
    WriteLibrary("D", {Rec("D", "Rect 10x3", 10, 3, {{5, 0}}, type)});
    ToolingFrame& d = LineTolDialog(MainSession);
    ASSERT_TRUE(d.Begin());
    List(d, "ShapeList").SetListIndex(ShapeIndex(d, "Rectangle"));
    List(d, "SizeList").SetListIndex(0);
    ASSERT_EQ(List(d, "StationList").Text(), "Station 5");
    auto& angle = Get<platform::ComboBox>(d.Form(), "AngleCombo");
    ASSERT_TRUE(angle.Visible());
    // Stored as typed: 180 is not brought down to 0, although a D tool looks the same at both.
    angle.SetText("180");
    d.PressOk();
    ASSERT_EQ(d.Result(), ToolingResult::Accepted);
    EXPECT_EQ(Command.CurrentEntity.Tool.StationType, type);
    EXPECT_EQ(Command.CurrentEntity.Tool.IndexAngle, 180.0f);
  }
}

// A vertical line nibbled by a rectangle standing across it runs along its
// second size; a library that holds 0 there is refused, not one hit.
TEST_F(LineTooling, ATypeWithNoSizeAlongTheLineIsRefused) {
  Command.CurrentEntity = canvastest::Line(100, 100, 100, 400);
  Command.CurrentEntity.Params[1] = 300;
  Command.CurrentEntity.Params[10] = 90;
  // At angle 0 the 30 side lies across the vertical line, so the pitch would have to come from the
  // second size, which is 0.
  WriteLibrary("D", {Rec("D", "Rect 30x0", 30, 0, {{1, 0}})});
  ToolingFrame& d = LineTolDialog(MainSession);
  ASSERT_TRUE(d.Begin());
  List(d, "ShapeList").SetListIndex(ShapeIndex(d, "Rectangle"));
  List(d, "SizeList").SetListIndex(0);
  ASSERT_EQ(List(d, "StationList").Text(), "Station 1");
  List(d, "AngleList").SetListIndex(0);
  d.PressOk();
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Invalid Tooling !"}));
  EXPECT_NE(d.Result(), ToolingResult::Accepted);
  EXPECT_EQ(Command.CurrentEntity.Tool.Tooled, 0);
  // The refused Ok left the dialog open, so it has to be closed here.
  d.PressCancel();
}

// The sample library's square 20 on its fixed station at 0 degrees nibbles
// a vertical line with a row of hits.
TEST_F(LineTooling, ASquareWithoutASecondSizeNibblesAVerticalLine) {
  Command.CurrentEntity = canvastest::Line(100, 100, 100, 400);
  Command.CurrentEntity.Params[1] = 300;
  Command.CurrentEntity.Params[10] = 90;
  // The second size is 0 as in the refused rectangle, but a square has one side for both
  // directions, so 20 serves along the line too.
  WriteLibrary("B", {Rec("B", "Square 20", 20, 0, {{3, 0}, {4, 90}})});
  ToolingFrame& d = LineTolDialog(MainSession);
  ASSERT_TRUE(d.Begin());
  List(d, "ShapeList").SetListIndex(ShapeIndex(d, "Square"));
  List(d, "SizeList").SetListIndex(0);
  List(d, "StationList").SetListIndex(0);
  ASSERT_EQ(List(d, "StationList").Text(), "Station 3");
  List(d, "AngleList").SetListIndex(0);
  ASSERT_EQ(List(d, "AngleList").Text(), "0");
  // Without end compensation the hits run from one end point of the line to the other.
  Get<platform::CheckBox>(d.Form(), "EndCmpCheck").SetValue(0);
  d.PressOk();
  ASSERT_EQ(d.Result(), ToolingResult::Accepted);
  core::EntityRecord e = Command.CurrentEntity;
  core::UpdateEntity(e);
  // 300 / 20 gives 15 steps, hence 16 hits at a pitch of 20.
  EXPECT_EQ(e.IntParams[1], 16);
  EXPECT_EQ(e.Params[2], 20.0f);
}

TEST_F(LineTooling, TooledLineShowsItsToolAndCancelLeavesIt) {
  Command.CurrentEntity.Tool = Tool("D", "Rect 30x5", 30, 5, 1, 10, 90);
  // Differs from the 1 that an untooled punch is given, so the check below shows that the number
  // was read from the line.
  Command.CurrentEntity.Tool.SettingsNumber = 4;
  const core::EntityRecord before = Command.CurrentEntity;
  ToolingFrame& d = LineTolDialog(MainSession);
  ASSERT_TRUE(d.Begin());
  EXPECT_EQ(List(d, "SizeList").Text(), "30x5");
  EXPECT_EQ(List(d, "StationList").Text(), "Station 1");
  EXPECT_EQ(List(d, "AngleList").Text(), "90");
  EXPECT_EQ(d.PunchSettingsNumber, 4);
  d.PressCancel();
  EXPECT_EQ(Command.CurrentEntity, before);
}

TEST_F(LineTooling, ProfileHeadWritesLeadsAndTheLeadDefaults) {
  Machine.ProfilerPresent = -1;
  // The head counts as a station of its own: its number, name and type are set together, and the
  // accepted tool has to carry number and type.
  Stations.ProfilerStation = 6;
  Stations.ProfilerStationName = "Plasma";
  Stations.StationTable[6].StationType = 1;
  MainSession.ApplyFlag = -1;
  ToolingFrame& d = LineTolDialog(MainSession);
  ASSERT_TRUE(d.Begin());
  EXPECT_EQ(List(d, "ShapeList").Text(), "Plasma");
  EXPECT_TRUE(Get<platform::Frame>(d.Form(), "LeadFrame").Visible());
  // The profile head has no sizes to choose from; the lead settings are shown instead.
  EXPECT_FALSE(List(d, "SizeList").Visible());
  // The second kind of lead-in is an arc, and choosing it brings up the arc frame whose controls
  // are set next.
  Get<platform::OptionButton>(d.Form(), "LeadInOption", 2).SetValue(true);
  EXPECT_TRUE(Get<platform::Frame>(d.Form(), "ArcInFrame").Visible());
  Get<platform::OptionButton>(d.Form(), "ArcInOption", 1).SetValue(true);
  Get<platform::TextBox>(d.Form(), "ArcInBox").SetText("4");
  Get<platform::OptionButton>(d.Form(), "LeadOutOption", 1).SetValue(true);
  Get<platform::TextBox>(d.Form(), "LineOutBox", 1).SetText("3");
  d.PressOk();
  const core::EntityRecord& e = Command.CurrentEntity;
  EXPECT_TRUE(e.Tool.Letter == "P");
  EXPECT_EQ(e.Tool.StationNumber, 6);
  EXPECT_EQ(e.Tool.StationType, 1);
  // The kind 2 with the arc option 1 is stored as -2, so the sign carries the arc option.
  EXPECT_EQ(e.LeadIn.Kind, -2);
  EXPECT_EQ(e.LeadIn.Length, 4.0f);
  EXPECT_EQ(e.LeadOut.Kind, 1);
  EXPECT_EQ(e.LeadOut.Length, 3.0f);
  // Read back from the file, which shows that Ok saved the leads as defaults as well as writing
  // them to the line.
  LeadDefaults read;
  ReadLeadDefaults(read, kProfileLeads);
  EXPECT_EQ(read.InKind, 2);  // the file keeps the kind without its sign
  EXPECT_EQ(read.OutValues[1], 3.0f);
}

// In inch mode a profile-cut line's micro tags are converted once, where
// they are typed: opening and Ok keeps 1.5875 mm.
TEST_F(LineTooling, InchModeMicroTagsAreConvertedOnlyWhenTyped) {
  Machine.ProfilerPresent = -1;
  Machine.InchUnits = -1;
  Stations.ProfilerStation = 6;
  Stations.ProfilerStationName = "Plasma";
  Stations.StationTable[6].StationType = 1;
  Command.CurrentEntity.Tool = Tool("P", "Plasma", 0, 0, 6, 1);
  // 1.5875 mm is exactly 0.0625 inch. The 1 mm in the other tag is no such round figure, so
  // turning its displayed text back into mm would not be sure to give 1.0 again.
  Command.CurrentEntity.Params[3] = 1.5875f;
  Command.CurrentEntity.Params[4] = 1.0f;
  ToolingFrame& d = LineTolDialog(MainSession);
  ASSERT_TRUE(d.Begin());
  ASSERT_EQ(List(d, "ShapeList").Text(), "Plasma");
  EXPECT_EQ(Get<platform::TextBox>(d.Form(), "TagBox", 1).Text(), "0.0625");
  d.PressOk();
  ASSERT_EQ(d.Result(), ToolingResult::Accepted);
  EXPECT_EQ(Command.CurrentEntity.Params[3], 1.5875f);
  EXPECT_EQ(Command.CurrentEntity.Params[4], 1.0f);
  // Begun again on the line just accepted, now with new text typed in both boxes; 0.5 inch has to
  // become 12.7 mm.
  ASSERT_TRUE(d.Begin());
  Get<platform::TextBox>(d.Form(), "TagBox", 1).SetText("0.063");
  Get<platform::TextBox>(d.Form(), "TagBox", 2).SetText("0.5");
  d.PressOk();
  EXPECT_EQ(Command.CurrentEntity.Params[3], 1.6f);  // typed: 1.6002 to 3 decimals of mm
  EXPECT_EQ(Command.CurrentEntity.Params[4], 12.7f);
}

// Alt+X in "Nibble  Pitch :", a box in mm in both unit modes, inserts the
// sheet size in mm.
TEST_F(LineTooling, SheetSizeKeyInTheNibbleBoxInsertsMillimetres) {
  // Record 1 is the header and carries the sheet size, which is where the key gets its 1000.
  session.Put(1, canvastest::Header(1000, 500));
  for (const bool inch : {false, true}) {
    SCOPED_TRACE(inch);
    Machine.InchUnits = inch ? -1 : 0;
    ToolingFrame& d = LineTolDialog(MainSession);
    ASSERT_TRUE(d.Begin());
    auto& box = Get<platform::TextBox>(d.Form(), "NibbleBox");
    // Emptied first, so that the text afterwards is what the key inserted and nothing else.
    box.SetText("");
    platform::PressKey(box, 'X', platform::AltMask);
    // The same in both rounds; in inches it would be about 39.37.
    EXPECT_EQ(box.Text(), "1000");
    d.PressCancel();
  }
}

// A profile-cut line or arc on a machine without the head opens as an
// untooled entity of a punching machine, and a punch can be chosen.
TEST_F(LineTooling, AProfileCutLineOrArcWithoutTheHeadOpensAsUntooled) {
  Machine.ProfilerPresent = 0;
  for (const bool arc : {false, true}) {
    SCOPED_TRACE(arc ? "arc" : "line");
    if (arc) {
      // The arc comes second and must not inherit the round tool that the line was given, so the
      // record is cleared first. Radius 50 over 90 degrees gives the length 78.54.
      core::EntityRecord& e = Command.CurrentEntity;
      core::ClearEntity(e);
      e.Type = core::TypeArcProfile;
      e.Params[1] = 50;
      e.Params[2] = 78.54f;
      e.Params[11] = 90;
      MainSession.CommandCode = kCommandPArc;
    }
    // The tool is there, but its head is not, so the dialog has to open as if the entity had none.
    Command.CurrentEntity.Tool = Tool("P", "Plasma", 0, 0, 6, 1);
    ToolingFrame& d = arc ? ArcTolDialog(MainSession) : LineTolDialog(MainSession);
    ASSERT_TRUE(d.Begin());
    EXPECT_EQ(List(d, "ShapeList").Text(), "Diameter");
    EXPECT_FALSE(Get<platform::Frame>(d.Form(), "LeadFrame").Visible());
    List(d, "SizeList").SetListIndex(1);
    ASSERT_EQ(List(d, "StationList").ListIndex(), 0);
    d.PressOk();
    // Neither the opening with an unusable tool nor the Ok may raise a message.
    EXPECT_TRUE(dialogs.Texts().empty());
    ASSERT_EQ(d.Result(), ToolingResult::Accepted);
    EXPECT_TRUE(Command.CurrentEntity.Tool.Letter == "A");
    EXPECT_EQ(Command.CurrentEntity.Tool.Sizes[1], 8.0f);
  }
}

// The line dialog's Tooling button shows the line tooling dialog modally;
// its Ok ticks "Active" and the line is stored with the tool.
TEST_F(LineTooling, ToolingButtonOfTheLineDialogHandsTheToolToTheLine) {
  InstallToolingLinks();
  // Drops the line the fixture prepared, so that what is stored at the end comes from the boxes
  // typed below.
  Command.CurrentEntity = core::EntityRecord{};
  MainSession.InputMode = 1;
  InputFrame& line = CLineDialog(MainSession);
  line.Open();
  platform::Form& form = line.Form();
  Get<platform::TextBox>(form, "InptBox", 3).SetText("100");
  Get<platform::TextBox>(form, "InptBox", 4).SetText("0");
  // The tooling dialog for this session is one object, so its form can be taken before the button
  // shows it.
  platform::Form& tooling = LineTolDialog(MainSession).Form();
  // Queued before the button is pressed, since Press returns only when the modal dialog has
  // closed; the locals captured by reference are still alive then.
  platform::CallLater(0, [&] {
    EXPECT_EQ(tooling.Caption(), "Apply Tooling - Line");
    // Ok can be pressed at once, because the proposal is already complete with size, station and
    // angle.
    Get<platform::CommandButton>(tooling, "ToolingOk").Press();
  });
  testsupport::CloseIfLeftOpen(tooling, false);
  Get<platform::CommandButton>(form, "ToolingBttn").Press();
  EXPECT_EQ(Get<platform::CheckBox>(form, "ToolingCheck").Value(), 1);
  EXPECT_EQ(Get<platform::Label>(form, "ToolingLabel").Caption(), ToolText(Command.CurrentEntity.Tool));
  line.PressOk();
  // The line is appended, so after Ok the last record is the new one.
  const core::EntityRecord stored = session.Record(MainSession.RecordCount);
  EXPECT_EQ(stored.Type, core::TypeLineProfile);
  EXPECT_TRUE(stored.Tool.Letter == "D");
  EXPECT_EQ(stored.Tool.Sizes[1], 10.0f);
}

TEST_F(LineTooling, TwinWorksOnTheToolingSessionAndItsApplyFlag) {
  // The flag is set in the tooling session alone, so the apply caption and the proposed 10x3 show
  // that the dialog reads the session it was given.
  ToolingSession.ApplyFlag = -1;
  ToolingSession.CommandCode = kCommandCLine;
  ToolingFrame& d = LineTolDialog(ToolingSession);
  ASSERT_TRUE(d.Begin());
  EXPECT_EQ(d.Form().Name(), "ITLineTol");
  EXPECT_EQ(d.Form().Caption(), "Apply Tooling - Line");
  EXPECT_EQ(List(d, "SizeList").Text(), "10x3");
  platform::PressKey(d.Form(), 19);
  EXPECT_EQ(ToolingSession.CancelRequested, -1);
  // Pause must stop the walk of its own session and leave the main one running.
  EXPECT_EQ(MainSession.CancelRequested, 0);
}

}  // namespace
}  // namespace toolingtest
