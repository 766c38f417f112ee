// The circle, single-D and double-D tooling dialogs, headless: controls
// driven as a user would, the current entity and the work file checked.
#include "ToolingFixture.h"
#include "input/InputForms.h"
#include "input/InputFrame.h"
#include "platform/Application.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Testing.h"
#include "tooling/ToolingCommands.h"
#include "tooling/ToolingFrame.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/LeadDefaults.h"
#include "workfiles/WorkFiles.h"
#include "ModalSteps.h"

namespace toolingtest {
namespace {

// Drives the round-shape tooling dialogs through their controls and checks the shared current
// entity, the messages shown and the stored records. A helper puts a shape into
// Command.CurrentEntity, Begin opens the dialog on it, list and box changes follow, and PressOk or
// PressCancel closes it. The entity, the machine and material settings and both sessions are
// globals, so each test sets the shape before Begin and reads the result after the close. Calling
// Begin again on the same frame must start from the entity as it then stands.
class RoundTooling : public ToolingFixture {
 protected:
  RoundTooling() {
    Machine.PunchMachine = -1;
    Material.DefaultNibbleIncrement = 0;
    Tolerances.MatchTolerance = 0.1;
    Command.ToolingFormLeft = Command.ToolingFormTop = -999.0f;
    Machine.MachineFilePrefix = session.Dir() + "Machine.";
    ClearToolsInUse(kMainDrawing, ToolsInUse);
    MainSession.InputMode = 1;
    // Round 5 sits on two stations while the other two punches have one each. Choosing 5 therefore
    // leaves the station open, and choosing 10 or 12 can settle it at once; several tests lean on
    // that difference.
    WriteLibrary("A", {Rec("A", "Round 5", 5, 0, {{1, 0}, {2, 0}}), Rec("A", "Round 10", 10, 0, {{3, 0}}),
                       Rec("A", "Round 12", 12, 0, {{4, 0}})});
  }
  // Leaves an untooled circle as the current entity. Params[1] holds the radius, so the diameter
  // is halved: Circle(10, -1) stores 5 and is shown as "Inside 10mm". Side -1 is inside and 1 is
  // outside.
  void Circle(float diameter, std::int16_t side) {
    core::EntityRecord& e = Command.CurrentEntity;
    core::ClearEntity(e);
    e.Type = core::TypeCircle;
    e.Params[1] = diameter / 2;
    e.CompSide = side;
    MainSession.CommandCode = kCommandCircle;
  }
  // Stores the size twice, the radius in Params[1] and the full diameter in Params[5], with the
  // height in Params[2] and the angle in Params[10]. The angle goes in unreduced, so a test can
  // pass 390. The command code follows the type and must match the dialog that is opened.
  void DShape(std::int16_t type, float diameter, float height, float angle, std::int16_t side) {
    core::EntityRecord& e = Command.CurrentEntity;
    core::ClearEntity(e);
    e.Type = type;
    e.Params[1] = diameter / 2;
    e.Params[2] = height;
    e.Params[5] = diameter;
    e.Params[10] = angle;
    e.CompSide = side;
    MainSession.CommandCode = type == core::TypeSingleD ? kCommandSingleD : kCommandDoubleD;
  }
  // Call this before Begin, which builds its shape list and lead controls from these settings.
  // Station 6 has to agree in three places: the profiler station number, the type 1 entry of the
  // station table and the default profile tool.
  void ProfileMachine() {
    Machine.ProfilerPresent = -1;
    Machine.CombinationMachine = -1;
    Stations.ProfilerStation = 6;
    Stations.ProfilerStationName = "Plasma";
    Stations.StationTable[6].StationType = 1;
    Material.DefaultProfileTool = Tool("P", "Plasma", 0, 0, 6, 1);
    Material.DefaultPierceTool = Tool("A", "Round 5", 5, 0, 1);
    Material.DefaultLeadIn = 3;
    Material.DefaultLeadOut = 2;
  }
  static platform::ComboBox& List(ToolingFrame& d, const char* name) { return Get<platform::ComboBox>(d.Form(), name); }
  // Copies the entries in list order, so a comparison checks the order as well as the content.
  static std::vector<std::string> Items(platform::ComboBox& list) {
    std::vector<std::string> items;
    for (int k = 0; k < list.ListCount(); ++k) items.push_back(list.List(k));
    return items;
  }
  static std::string Text(ToolingFrame& d, const char* box) { return Get<platform::TextBox>(d.Form(), box).Text(); }
  static std::string Info(ToolingFrame& d) { return Get<platform::Label>(d.Form(), "ToolingInfo").Caption(); }
  static bool Shown(ToolingFrame& d, const char* name) { return d.Form().Find(name)->Visible(); }
  // Collects the message texts in the order they appear, for the whole life of one test. A test
  // that loops must clear the messages before each pass.
  platform::ScriptedDialogs dialogs;
};

// ------------------------------------------------------------------ CircTol

TEST_F(RoundTooling, InsideCircleNibblesOrPunchesToScrapBySize) {
  Circle(10, -1);
  ToolingFrame& d = CircTolDialog(MainSession);
  ASSERT_TRUE(d.Begin());
  EXPECT_EQ(d.Form().Caption(), "Tooling - Circle");
  EXPECT_EQ(Info(d), "Inside 10mm");
  EXPECT_EQ(Items(List(d, "ShapeList")), (std::vector<std::string>{"Diameter"}));
  // The circle dialog lists the 12 mm punch for a 10 mm hole too; the size list is not cut down to
  // the hole.
  EXPECT_EQ(Items(List(d, "SizeList")), (std::vector<std::string>{"5", "10", "12"}));
  // Nothing is preselected for an untooled circle outside apply mode, and the station list stays
  // disabled until a size is chosen.
  EXPECT_EQ(List(d, "SizeList").ListIndex(), -1);
  EXPECT_FALSE(List(d, "StationList").Enabled());
  EXPECT_FALSE(Shown(d, "LeadFrame"));

  // A 5 mm punch nibbles: two stations, the pitch a quarter of the tool.
  List(d, "SizeList").SetListIndex(0);
  EXPECT_EQ(Items(List(d, "StationList")), (std::vector<std::string>{"Station 1", "Station 2"}));
  EXPECT_EQ(Text(d, "NibbleBox"), "1.25");
  EXPECT_EQ(Get<platform::CheckBox>(d.Form(), "ScrapCheck").Value(), 0);
  // The 10 mm punch fills the hole; its one station selects itself.
  List(d, "SizeList").SetListIndex(1);
  EXPECT_EQ(List(d, "StationList").Text(), "Station 3");
  EXPECT_EQ(Text(d, "NibbleBox"), "0");
  EXPECT_EQ(Get<platform::CheckBox>(d.Form(), "ScrapCheck").Value(), 1);
  d.PressOk();
  ASSERT_EQ(d.Result(), ToolingResult::Accepted);
  const core::EntityRecord& e = Command.CurrentEntity;
  EXPECT_TRUE(e.Tool.Letter == "A");
  EXPECT_EQ(e.Tool.Sizes[1], 10.0f);
  EXPECT_EQ(e.Tool.StationNumber, 3);
  EXPECT_TRUE(e.Tool.Description == "Round 10");
  EXPECT_EQ(e.Tool.ToolAngle, 0.0f);
  // Params[3] is the pitch and IntParams[3] the scrap flag, with -1 for ticked. A punch that fills
  // the hole is a single hit, hence pitch 0 together with scrap -1.
  EXPECT_EQ(e.Params[3], 0.0f);
  EXPECT_EQ(e.IntParams[2], 0);
  EXPECT_EQ(e.IntParams[3], -1);
}

// Each press of Ok reports one message and stops at the first failure. Size 5 is used because its
// two stations leave the station unchosen, which lets the second message appear. The type is
// cleared while the pitch is still -1, so the last message proves that the type is checked before
// the pitch.
TEST_F(RoundTooling, OkChecksTheChoiceInOrderAndCancelChangesNothing) {
  Circle(20, -1);
  Command.CurrentEntity.IntParams[1] = 7;
  const core::EntityRecord before = Command.CurrentEntity;
  ToolingFrame& d = CircTolDialog(MainSession);
  ASSERT_TRUE(d.Begin());
  // Two snapshots are kept because Begin may itself change the entity. A refused Ok must leave it
  // as it was after opening, while Cancel must bring back what the caller had before opening.
  const core::EntityRecord opened = Command.CurrentEntity;
  d.PressOk();
  List(d, "SizeList").SetListIndex(0);
  d.PressOk();
  List(d, "StationList").SetListIndex(1);
  Get<platform::TextBox>(d.Form(), "NibbleBox").SetText("-1");
  d.PressOk();
  List(d, "ShapeList").SetListIndex(-1);
  d.PressOk();
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Tool Size Must Be Selected !", "Station Type Must Be Selected !",
                                                       "Invalid Pitch !", "Tool Type Must Be Selected !"}));
  EXPECT_EQ(Command.CurrentEntity, opened);
  EXPECT_TRUE(d.Form().Loaded());
  d.PressCancel();
  EXPECT_EQ(d.Result(), ToolingResult::Cancelled);
  EXPECT_EQ(Command.CurrentEntity, before);
}

// A pitch typed as 0 is the user's: it stays in the box as typed, and Ok
// refuses it ("Invalid Pitch !"); a pitch typed then is taken.
TEST_F(RoundTooling, TypedPitchIsTakenAndZeroIsRefused) {
  Circle(20, -1);
  ToolingFrame& d = CircTolDialog(MainSession);
  ASSERT_TRUE(d.Begin());
  // The 10 mm punch is smaller than the 20 mm circle, so it nibbles at 10 / 4 = 2.5.
  List(d, "SizeList").SetListIndex(1);  // 10 mm: nibbled, 2.5
  auto& box = Get<platform::TextBox>(d.Form(), "NibbleBox");
  EXPECT_EQ(box.Text(), "2.5");
  box.SetFocus();
  box.SetText("0");
  // Moving the focus away makes the box handle its loss of focus, the moment at which a typed 0
  // could be replaced by the computed pitch.
  List(d, "SizeList").SetFocus();
  EXPECT_EQ(box.Text(), "0");
  d.PressOk();
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Invalid Pitch !"}));
  EXPECT_TRUE(d.Form().Loaded());
  box.SetFocus();
  // The box takes an expression, and Ok evaluates it although the focus has not left the box: 1 +
  // 0.5 is stored as 1.5.
  box.SetText("1+0.5");
  d.PressOk();
  EXPECT_EQ(Command.CurrentEntity.Params[3], 1.5f);
  EXPECT_EQ(Command.CurrentEntity.IntParams[3], 0);
}

TEST_F(RoundTooling, OutsideCircleOffersSquaresThatIndexWithTheArc) {
  // Square 8 stands on an ordinary station and Square 10 on one of type 20, the auto-index type.
  // Both fit the circle by size, so the station type alone decides which is offered.
  WriteLibrary("B", {Rec("B", "Square 8", 8, 0, {{1, 0}}), Rec("B", "Square 10", 10, 0, {{5, 0}}, 20)});
  Circle(30, 1);
  ToolingFrame& d = CircTolDialog(MainSession);
  ASSERT_TRUE(d.Begin());
  EXPECT_EQ(Info(d), "Outside 30mm");
  EXPECT_EQ(Items(List(d, "ShapeList")), (std::vector<std::string>{"Diameter", "Square", "Rad-Square"}));
  EXPECT_FALSE(Get<platform::CheckBox>(d.Form(), "ScrapCheck").Visible());
  // Only the square on the auto-index station can turn round the circle.
  List(d, "ShapeList").SetListIndex(1);
  EXPECT_EQ(Items(List(d, "SizeList")), (std::vector<std::string>{"10"}));
  EXPECT_EQ(List(d, "StationList").Text(), "Station 5");
  EXPECT_EQ(Text(d, "NibbleBox"), "2.5");
  d.PressOk();
  const core::EntityRecord& e = Command.CurrentEntity;
  EXPECT_TRUE(e.Tool.Letter == "B");
  EXPECT_EQ(e.Tool.StationType, 20);
  EXPECT_EQ(e.Tool.IndexAngle, 0.0f);
  EXPECT_EQ(e.Params[3], 2.5f);
  // IntParams[2] is -1 here for the indexed square and 0 for the round punch in the inside-circle
  // test.
  EXPECT_EQ(e.IntParams[2], -1);
  EXPECT_EQ(e.IntParams[3], 0);
}

// An existing choice wins over the computed defaults. The stored pitch of 3 must show instead of 5
// / 4 = 1.25, and the settings number must pass through the frame and back into the tool on Ok.
TEST_F(RoundTooling, TooledCircleOpensWithItsOwnTool) {
  Circle(20, -1);
  Command.CurrentEntity.Tool = Tool("A", "Round 5", 5, 0, 2);
  Command.CurrentEntity.Tool.SettingsNumber = 7;
  Command.CurrentEntity.Params[3] = 3;
  ToolingFrame& d = CircTolDialog(MainSession);
  ASSERT_TRUE(d.Begin());
  EXPECT_EQ(List(d, "ShapeList").Text(), "Diameter");
  EXPECT_EQ(List(d, "SizeList").Text(), "5");
  EXPECT_EQ(List(d, "StationList").Text(), "Station 2");
  EXPECT_EQ(Text(d, "NibbleBox"), "3");
  EXPECT_EQ(d.PunchSettingsNumber, 7);
  d.PressOk();
  EXPECT_EQ(Command.CurrentEntity.Tool.StationNumber, 2);
  EXPECT_EQ(Command.CurrentEntity.Tool.SettingsNumber, 7);
  EXPECT_EQ(Command.CurrentEntity.Params[3], 3.0f);

  // A square on an inside circle is dropped when the dialog opens.
  Circle(20, -1);
  Command.CurrentEntity.Tool = Tool("B", "Square 8", 8, 0, 1);
  ASSERT_TRUE(d.Begin());
  // The drop happens in the shared entity while the dialog is open, not just in the lists. That is
  // why Cancel has to write the square back.
  EXPECT_EQ(Command.CurrentEntity.Tool.Tooled, 0);
  EXPECT_EQ(List(d, "SizeList").ListIndex(), -1);
  d.PressCancel();
  EXPECT_TRUE(Command.CurrentEntity.Tool.Letter == "B");  // Cancel restores what the caller gave
}

// A pitch typed as 0 (or less) for a punch that nibbles is refused with the
// dialog's message, in both windows' circle tooling, and the dialog stays
// open with the entity as it was; a pitch typed after it is taken.
TEST_F(RoundTooling, ATypedPitchOfZeroIsRefusedInBothWindows) {
  for (EditSession* s : {&MainSession, &ToolingSession}) {
    // The third value is above zero but still too small, so the refusal has to cover tiny positive
    // pitches and not just zero and negative ones.
    for (const char* typed : {"0", "-1", "0.00001"}) {
      SCOPED_TRACE(std::string(s == &MainSession ? "main window" : "tooling window") + ", " + typed);
      // Without this the messages of earlier passes would still be in the list and the comparison
      // with a single text would fail.
      dialogs.messages.clear();
      Circle(20, -1);
      ToolingFrame& d = CircTolDialog(*s);
      ASSERT_TRUE(d.Begin());
      const core::EntityRecord opened = Command.CurrentEntity;
      List(d, "SizeList").SetListIndex(0);
      // Round 5 has two stations, so one may still have to be chosen. Otherwise Ok would stop at
      // the station message and never reach the pitch.
      if (List(d, "StationList").ListIndex() < 0) List(d, "StationList").SetListIndex(0);
      Get<platform::TextBox>(d.Form(), "NibbleBox").SetText(typed);
      d.PressOk();
      EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Invalid Pitch !"}));
      EXPECT_TRUE(d.Form().Loaded());
      EXPECT_EQ(Command.CurrentEntity, opened);
      Get<platform::TextBox>(d.Form(), "NibbleBox").SetText("2");
      d.PressOk();
      ASSERT_EQ(d.Result(), ToolingResult::Accepted);
      EXPECT_EQ(Command.CurrentEntity.Params[3], 2.0f);
    }
  }
}

TEST_F(RoundTooling, ApplyModeOfTheTwinChoosesWithinTheToleranceAndPauseStopsTheWalk) {
  // 10.05 differs from the 10 mm punch by 0.05, within the match tolerance of 0.1, so apply mode
  // selects that punch and treats it as filling the hole.
  Circle(10.05f, -1);
  ToolingSession.ApplyFlag = -1;
  ToolingSession.CommandCode = kCommandCircle;
  ToolingFrame& d = CircTolDialog(ToolingSession);
  ASSERT_TRUE(d.Begin());
  EXPECT_EQ(d.Form().Name(), "ITCircTol");
  EXPECT_EQ(d.Form().Caption(), "Apply Tooling - Circle");
  EXPECT_EQ(List(d, "SizeList").Text(), "10");
  EXPECT_EQ(List(d, "StationList").Text(), "Station 3");
  EXPECT_EQ(Get<platform::CheckBox>(d.Form(), "ScrapCheck").Value(), 1);
  // Key code 19 is the Pause key. It closes the dialog as cancelled and raises the cancel request
  // of the dialog's own session, leaving the main session's at 0.
  platform::PressKey(d.Form(), 19);
  EXPECT_FALSE(d.Form().Loaded());
  EXPECT_EQ(d.Result(), ToolingResult::Cancelled);
  EXPECT_EQ(ToolingSession.CancelRequested, -1);
  EXPECT_EQ(MainSession.CancelRequested, 0);
  // Apply mode had already selected a punch in the lists, yet nothing reaches the entity without
  // Ok.
  EXPECT_EQ(Command.CurrentEntity.Tool.Tooled, 0);
}

TEST_F(RoundTooling, ProfileHeadTakesLineLeadsAPiercePunchAndSavesTheDefaults) {
  ProfileMachine();
  Circle(20, -1);
  ToolingFrame& d = CircTolDialog(MainSession);
  ASSERT_TRUE(d.Begin());
  // The profile head comes first under its station name, which moves "Diameter" to index 1. The
  // default profile tool makes it the opening choice.
  EXPECT_EQ(Items(List(d, "ShapeList")), (std::vector<std::string>{"Plasma", "Diameter"}));
  EXPECT_EQ(List(d, "ShapeList").Text(), "Plasma");
  EXPECT_TRUE(Shown(d, "LeadFrame"));
  EXPECT_FALSE(Shown(d, "NibbleFrame"));  // the lead frame takes its place
  EXPECT_FALSE(List(d, "SizeList").Visible());
  EXPECT_EQ(Text(d, "LineInBox"), "3");
  EXPECT_TRUE(Get<platform::OptionButton>(d.Form(), "LeadInOption", 1).Value());
  EXPECT_TRUE(Shown(d, "PierceFrame"));
  EXPECT_EQ(Get<platform::CheckBox>(d.Form(), "PierceCheck").Value(), 1);
  EXPECT_TRUE(Get<platform::OptionButton>(d.Form(), "LeadOutOption", 0).Value());
  EXPECT_FALSE(Shown(d, "LineOutFrame"));
  // The lead boxes evaluate expressions as the pitch box does: 2*2 is stored as a length of 4,
  // replacing the default of 3.
  Get<platform::TextBox>(d.Form(), "LineInBox").SetText("2*2");
  Get<platform::OptionButton>(d.Form(), "LeadOutOption", 1).SetValue(true);
  EXPECT_TRUE(Shown(d, "LineOutFrame"));
  Get<platform::TextBox>(d.Form(), "LineOutBox").SetText("1.5");
  d.PressOk();
  ASSERT_EQ(d.Result(), ToolingResult::Accepted);
  const core::EntityRecord& e = Command.CurrentEntity;
  EXPECT_TRUE(e.Tool.Letter == "P");
  EXPECT_EQ(e.Tool.StationNumber, 6);
  EXPECT_EQ(e.Tool.StationType, 1);
  EXPECT_EQ(e.LeadIn.Kind, 1);
  EXPECT_EQ(e.LeadIn.Length, 4.0f);
  EXPECT_EQ(e.LeadIn.Flag, -1);
  EXPECT_EQ(e.LeadOut.Kind, 1);
  EXPECT_EQ(e.LeadOut.Length, 1.5f);
  EXPECT_TRUE(e.Pierce.Letter == "A");
  // A profiled circle leaves no punch scrap to flag, so the scrap flag is 0.
  EXPECT_EQ(e.IntParams[3], 0);
  LeadDefaults saved;
  // Reading into a fresh structure shows that Ok stored the typed values as the new defaults,
  // separately from the entity.
  ReadLeadDefaults(saved, kShapeLeads);
  EXPECT_EQ(saved.InValues[1], 4.0f);
  EXPECT_EQ(saved.OutKind, 1);
  EXPECT_EQ(saved.OutValues[1], 1.5f);
  EXPECT_EQ(saved.PierceFlag, -1);

  // Leaving "Line" for "None" hides the pierce and unticks it: the pierce
  // punch is dropped, the entity has no lead-in and no pierce.
  Circle(20, -1);
  ASSERT_TRUE(d.Begin());
  // Punching instead brings the pitch back.
  List(d, "ShapeList").SetListIndex(1);
  EXPECT_TRUE(Shown(d, "NibbleFrame"));
  EXPECT_FALSE(Shown(d, "LeadFrame"));
  // Going to the punch and back has to restore the lead frame, since the lead-in options are used
  // next.
  List(d, "ShapeList").SetListIndex(0);
  Get<platform::OptionButton>(d.Form(), "LeadInOption", 0).SetValue(true);
  EXPECT_FALSE(Shown(d, "PierceFrame"));
  EXPECT_EQ(Get<platform::CheckBox>(d.Form(), "PierceCheck").Value(), 0);
  d.PressOk();
  EXPECT_EQ(Command.CurrentEntity.LeadIn.Kind, 0);
  EXPECT_EQ(Command.CurrentEntity.LeadIn.Flag, 0);
  EXPECT_EQ(Command.CurrentEntity.Pierce.Tooled, 0);
}

// The circle dialog's Tooling button opens the circle tooling dialog; its
// Ok ticks "Active" and the circle is stored with the punch.
TEST_F(RoundTooling, ToolingButtonOfTheCircleDialogHandsThePunchToTheCircle) {
  // Connects the drawing dialogs with the tooling dialogs. It has to run before the Tooling button
  // is pressed.
  InstallToolingLinks();
  core::ClearEntity(Command.CurrentEntity);
  InputFrame& circle = CircleDialog();
  circle.Open();
  platform::Form& form = circle.Form();
  Get<platform::TextBox>(form, "InptBox", 3).SetText("10");
  platform::Form& tooling = CircTolDialog(MainSession).Form();
  // Press does not return until the tooling dialog closes, so the steps to run inside it are
  // queued beforehand. The callback uses locals by reference, which works because it runs while
  // this test is still waiting in Press.
  platform::CallLater(0, [&] {
    EXPECT_EQ(tooling.Caption(), "Apply Tooling - Circle");
    Get<platform::CommandButton>(tooling, "ToolingOk").Press();
  });
  // Keeps a failed Ok from leaving the test stuck in the modal dialog.
  testsupport::CloseIfLeftOpen(tooling, false);
  Get<platform::CommandButton>(form, "ToolingBttn").Press();
  EXPECT_EQ(Get<platform::CheckBox>(form, "ToolingCheck").Value(), 1);
  circle.PressOk();
  // The new circle is the last record, so the record count taken after Ok is its index.
  const core::EntityRecord stored = session.Record(MainSession.RecordCount);
  EXPECT_EQ(stored.Type, core::TypeCircle);
  EXPECT_TRUE(stored.Tool.Letter == "A");
  EXPECT_EQ(stored.Tool.Sizes[1], 10.0f);
  EXPECT_EQ(stored.Tool.StationNumber, 3);
  EXPECT_EQ(stored.IntParams[3], -1);
}

// Alt+X in the pitch box: the circle twin reads its own drawing's sheet,
// the D-shape twins the main drawing's.
TEST_F(RoundTooling, SheetKeysOfThePitchBoxReadTheirWindowsSheet) {
  // Params[1] of the first record is the sheet's X size. Giving the main drawing 3000 and the
  // tooling drawing 600 makes the inserted number show which sheet was read.
  core::EntityRecord main = session.Record(1);
  main.Params[1] = 3000.0f;
  session.Put(1, main);
  core::EntityRecord header = canvastest::Header(600.0f, 300.0f);
  header.RecordCount = 1;
  ToolingSession.RecordCount = ToolingSession.StoredRecordCount = 1;
  // The work file must be open before its header is written. The session's record counts and the
  // header's count are all set to 1 so that they agree.
  workfiles::OpenToolingWorkFile();
  workfiles::WriteRecord(WorkFiles.ITool, 1, header);
  struct Case {
    ToolingFrame& dialog;
    const char* sheetX;
  };
  // The helpers overwrite the one current entity, so each shape is built, copied out and put back
  // in the loop for the dialog that needs it.
  Circle(20, -1);
  const core::EntityRecord circle = Command.CurrentEntity;
  DShape(core::TypeSingleD, 20, 15, 0, -1);
  const core::EntityRecord singleD = Command.CurrentEntity;
  const Case cases[] = {{CircTolDialog(MainSession), "3000"},
                        {CircTolDialog(ToolingSession), "600"},
                        {SngldTolDialog(ToolingSession), "3000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog.Form().Name());
    Command.CurrentEntity = c.dialog.Form().Name().find("Circ") != std::string::npos ? circle : singleD;
    ASSERT_TRUE(c.dialog.Begin());
    auto& box = Get<platform::TextBox>(c.dialog.Form(), "NibbleBox");
    box.SetText("2*");
    // The caret is placed after the two typed characters, so the key appends the sheet size and
    // gives 2*3000 or 2*600. The text stays an expression and is not evaluated at this point.
    box.SetSelStart(2);
    platform::PressKey(box, 'X', platform::AltMask);
    EXPECT_EQ(box.Text(), std::string("2*") + c.sheetX);
    c.dialog.PressCancel();
  }
}

// ------------------------------------------------------ SngldTol, DbldTol

TEST_F(RoundTooling, SingleDApplyModeChoosesThePunchAtTheShapeAngle) {
  WriteLibrary("G", {Rec("G", "SD 20x15 flat", 20, 15, {{1, 0}, {1, 90}}), Rec("G", "SD 20x15", 20, 15, {{2, 30}})});
  // 390 degrees is a full turn plus 30, so the dialog has to show and match 30. Both punches
  // measure 20x15, and the one with a slot at 30 on station 2 must win over the one with slots at
  // 0 and 90.
  DShape(core::TypeSingleD, 20, 15, 390, -1);
  MainSession.ApplyFlag = -1;
  ToolingFrame& d = SngldTolDialog(MainSession);
  ASSERT_TRUE(d.Begin());
  EXPECT_EQ(d.Form().Caption(), "Apply Tooling - Single-D");
  EXPECT_EQ(Info(d), "Inside 20x15mm at 30\xC2\xB0");
  EXPECT_EQ(Items(List(d, "ShapeList")), (std::vector<std::string>{"Diameter", "Single-D"}));
  EXPECT_EQ(List(d, "ShapeList").Text(), "Single-D");
  // The two punches share one entry because the list is built by size. The station chosen
  // afterwards tells them apart.
  EXPECT_EQ(Items(List(d, "SizeList")), (std::vector<std::string>{"20x15"}));
  EXPECT_EQ(List(d, "StationList").Text(), "Station 2");
  EXPECT_FALSE(Shown(d, "NibbleFrame"));
  d.PressOk();
  ASSERT_EQ(d.Result(), ToolingResult::Accepted);
  const core::EntityRecord& e = Command.CurrentEntity;
  EXPECT_TRUE(e.Tool.Letter == "G");
  EXPECT_TRUE(e.Tool.Description == "SD 20x15");
  EXPECT_EQ(e.Tool.ToolAngle, 30.0f);
  EXPECT_EQ(e.Tool.IndexAngle, 0.0f);
  // IntParams[1] is 1 when a punch of the shape's own form is used and 999 when a round tool
  // nibbles the shape, as the next test shows.
  EXPECT_EQ(e.IntParams[1], 1);
  EXPECT_EQ(e.Params[3], 0.0f);
}

TEST_F(RoundTooling, SingleDRoundToolsFitTheShapeAndNeedAPitch) {
  DShape(core::TypeSingleD, 20, 15, 0, -1);
  // Inch units change the caption only for this opening: 20 / 25.4 = 0.7874 and 15 / 25.4 =
  // 0.5906. The flag is reset before the dialog is opened again, so the rest runs in millimetres.
  Machine.InchUnits = -1;
  ToolingFrame& d = SngldTolDialog(MainSession);
  ASSERT_TRUE(d.Begin());
  EXPECT_EQ(Info(d), "Inside 0.7874x0.5906\" at 0\xC2\xB0");
  Machine.InchUnits = 0;
  d.PressCancel();
  ASSERT_TRUE(d.Begin());
  // Radius 10 and height 15 / 1.5 = 10 bound the round tools.
  EXPECT_EQ(Items(List(d, "SizeList")), (std::vector<std::string>{"5", "10"}));
  List(d, "SizeList").SetListIndex(0);
  // The pitch frame waits for the station here. With two stations neither is selected, so the
  // frame stays hidden until one is picked.
  EXPECT_EQ(List(d, "StationList").ListIndex(), -1);
  EXPECT_FALSE(Shown(d, "NibbleFrame"));
  List(d, "StationList").SetListIndex(1);
  EXPECT_TRUE(Shown(d, "NibbleFrame"));
  EXPECT_EQ(Text(d, "NibbleBox"), "1.25");
  Get<platform::TextBox>(d.Form(), "NibbleBox").SetText("0");
  d.PressOk();
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Invalid Pitch !"}));
  Get<platform::TextBox>(d.Form(), "NibbleBox").SetText("2");
  d.PressOk();
  const core::EntityRecord& e = Command.CurrentEntity;
  EXPECT_TRUE(e.Tool.Letter == "A");
  EXPECT_EQ(e.Tool.StationNumber, 2);
  EXPECT_EQ(e.IntParams[1], 999);
  EXPECT_EQ(e.Params[3], 2.0f);

  // Outside there is no single-D punch and every round tool is listed.
  DShape(core::TypeSingleD, 20, 15, 0, 1);
  ASSERT_TRUE(d.Begin());
  EXPECT_EQ(Items(List(d, "ShapeList")), (std::vector<std::string>{"Diameter"}));
  EXPECT_EQ(Items(List(d, "SizeList")), (std::vector<std::string>{"5", "10", "12"}));
  d.PressCancel();
}

// A double-D looks the same after half a turn, so a slot at the shape angle or 180 degrees from it
// will do. Shape angle 30 takes the slot at 210, and shape angle 180 takes the slot at 0. The
// punch on the type 20 station keeps tool angle 0 and turns by the index angle of 30 instead.
TEST_F(RoundTooling, DoubleDOkWritesTheFirstSlotAngleOfEitherOrientation) {
  // One station, three angles.
  ToolRecord punch = Rec("H", "DD 20x15", 20, 15, {{1, 0}});
  // Rec fills the first angle from the station list; the other two are added by hand so that one
  // station carries all three slots.
  punch.Angles[2] = 90;
  punch.Angles[3] = 210;
  WriteLibrary("H", {punch, Rec("H", "DD 25x15", 25, 15, {{5, 0}}, 20)});
  struct Case {
    const char* size;
    float shapeAngle;
    float tool;
    float index;
  };
  const Case cases[] = {{"20x15", 30, 210, 0}, {"20x15", 180, 0, 0}, {"25x15", 30, 0, 30}};
  ToolingFrame& d = DbldTolDialog(MainSession);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.size) + " at " + std::to_string(c.shapeAngle));
    DShape(core::TypeDoubleD, 20, 15, c.shapeAngle, -1);
    ASSERT_TRUE(d.Begin());
    EXPECT_EQ(d.Form().Caption(), "Tooling - Double-D");
    List(d, "ShapeList").SetListIndex(1);
    EXPECT_EQ(List(d, "ShapeList").Text(), "Double-D");
    auto& sizes = List(d, "SizeList");
    // The size is looked up by its text, so the test does not depend on the list order. Each of
    // the two punches has a single station, which needs no choice before Ok.
    for (int k = 0; k < sizes.ListCount(); ++k)
      if (sizes.List(k) == c.size) sizes.SetListIndex(k);
    d.PressOk();
    ASSERT_EQ(d.Result(), ToolingResult::Accepted);
    EXPECT_TRUE(Command.CurrentEntity.Tool.Letter == "H");
    EXPECT_EQ(Command.CurrentEntity.Tool.ToolAngle, c.tool);
    EXPECT_EQ(Command.CurrentEntity.Tool.IndexAngle, c.index);
    EXPECT_EQ(Command.CurrentEntity.IntParams[1], 1);
  }
}

TEST_F(RoundTooling, TooledDoubleDOfTheTwinOpensWithItsPunch) {
  WriteLibrary("H", {Rec("H", "DD 20x15", 20, 15, {{1, 0}, {2, 210}})});
  DShape(core::TypeDoubleD, 20, 15, 30, -1);
  // The stored slot angle is 210 while the shape stands at 30. The dialog must recognise them as
  // the same orientation, open on station 2 and write 210 back unchanged.
  Command.CurrentEntity.Tool = Tool("H", "DD 20x15", 20, 15, 2, 10, 210);
  ToolingSession.CommandCode = kCommandDoubleD;
  ToolingFrame& d = DbldTolDialog(ToolingSession);
  ASSERT_TRUE(d.Begin());
  EXPECT_EQ(d.Form().Name(), "ITDbldTol");
  EXPECT_EQ(List(d, "ShapeList").Text(), "Double-D");
  EXPECT_EQ(List(d, "SizeList").Text(), "20x15");
  EXPECT_EQ(Items(List(d, "StationList")), (std::vector<std::string>{"Station 1", "Station 2"}));
  EXPECT_EQ(List(d, "StationList").Text(), "Station 2");
  d.PressOk();
  EXPECT_EQ(Command.CurrentEntity.Tool.ToolAngle, 210.0f);
  EXPECT_EQ(Command.CurrentEntity.Tool.StationNumber, 2);
}

}  // namespace
}  // namespace toolingtest
