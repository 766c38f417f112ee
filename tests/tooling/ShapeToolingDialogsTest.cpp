// The obround and rad-rect tooling dialogs, headless: controls driven as a
// user would, the current entity checked.
#include <algorithm>
#include <stdexcept>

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
#include "ModalSteps.h"

namespace toolingtest {
namespace {

// Looks a control up by name, and by index where several share a name. A missing control throws
// with its name, so a renamed control fails the test with a readable message instead of a null
// dereference.
template <class T>
T& Get(platform::Form& form, const char* name, int index = -1) {
  T* control = form.Get<T>(name, index);
  if (control == nullptr) throw std::runtime_error(std::string("no control ") + name);
  return *control;
}

// Builds a library record whose slots are pairs of station number and angle. The s4 argument goes
// into Sizes[4], the corner radius of the size texts: sizes 20 and 10 with s4 = 2 are listed as
// "20x10r2".
ToolRecord Rec(const std::string& letter, float s1, float s2, std::vector<std::pair<std::int16_t, float>> slots,
               float s4 = 0, std::int16_t type = 10) {
  ToolRecord t = LibraryTool(letter, letter + " tool", s1, s2, std::move(slots), type);
  t.Sizes[4] = s4;
  // Slots count from 1. One without a station gets angle -1, so that it does not look like a slot
  // holding the tool at 0 degrees.
  for (int k = 1; k <= 6; ++k)
    if (t.Slots[k].StationNumber == 0) t.Angles[k] = -1;
  return t;
}

// Common state for the dialog tests: a punch machine, a profiler at station 6 named "Plasma" and
// tool libraries on disk. This constructor runs before that of a derived fixture, which then fills
// the current entity. Tests write their own libraries before the dialog opens, since its lists are
// filled from them.
class ShapeDialogs : public ToolingFixture {
 protected:
  ShapeDialogs() {
    // Flags in this state use -1 for true and 0 for false; ApplyFlag and CombinationMachine below
    // follow the same rule.
    Machine.PunchMachine = -1;
    Machine.ProfileLibraryDir = session.Dir() + "Profiles\\Demo\\";
    Material.DefaultNibbleIncrement = 0;
    Tolerances.MatchTolerance = 0.1;
    Command.ToolingFormLeft = Command.ToolingFormTop = -999.0f;
    Stations.ProfilerStation = 6;
    Stations.ProfilerStationName = "Plasma";
    Stations.StationTable[6].StationType = 1;
    ClearToolsInUse(kMainDrawing, ToolsInUse);
    // Starts these letters with empty libraries, so a test writes just the ones it needs and the
    // others offer no sizes.
    for (const char* letter : {"A", "C", "E", "F"}) WriteLibrary(letter, {});
    MainSession.InputMode = 1;
  }
  static platform::ComboBox& List(ToolingFrame& d, const char* name) { return Get<platform::ComboBox>(d.Form(), name); }
  static std::vector<std::string> Items(platform::ComboBox& list) {
    std::vector<std::string> items;
    for (int k = 0; k < list.ListCount(); ++k) items.push_back(list.List(k));
    return items;
  }
  static std::string Text(ToolingFrame& d, const char* name) { return Get<platform::TextBox>(d.Form(), name).Text(); }
  // Sets the text and then runs the box's LostFocus handler by hand, if it has one, so that
  // whatever the dialog does when a user leaves the box also happens here.
  static void Type(ToolingFrame& d, const char* name, const std::string& text) {
    auto& box = Get<platform::TextBox>(d.Form(), name);
    box.SetText(text);
    if (box.LostFocus) box.LostFocus();
  }
  static bool Shown(ToolingFrame& d, const char* name) { return d.Form().Find(name)->Visible(); }
  // Collects the messages shown during one test. They add up, so a check of Texts() names all
  // messages since the test began, in the order they were shown.
  platform::ScriptedDialogs dialogs;
};

// ------------------------------------------------------------------ obround

class ObroundTooling : public ShapeDialogs {
 protected:
  // An inside obround, 40 long and 10 wide, with no tool yet. CompSide -1 is what the caption
  // calls "Inside"; the outside test sets 1.
  ObroundTooling() {
    core::EntityRecord& e = Command.CurrentEntity;
    core::ClearEntity(e);
    e.Type = core::TypeObround;
    e.Params[1] = 40;
    e.Params[2] = 10;
    // The distance between the end centres, length less width: 40 - 10 = 30. A test that changes
    // the length must change this too, as the 50 long one does with 40.
    e.Params[5] = 30;
    e.CompSide = -1;
    MainSession.CommandCode = kCommandObround;
  }
};

TEST_F(ObroundTooling, RoundToolAsWideAsTheObroundPunchesARowAlongItsCentres) {
  WriteLibrary("A", {Rec("A", 10, 0, {{2, 0}})});
  WriteLibrary("F", {Rec("F", 20, 10, {{1, 90}})});  // across: not offered
  ToolingFrame& d = ObrndTolDialog(MainSession);
  ASSERT_TRUE(d.Begin());
  EXPECT_EQ(d.Form().Caption(), "Tooling - Obround");
  EXPECT_EQ(Get<platform::Label>(d.Form(), "ToolingInfo").Caption(), "Inside 40x10mm at 0\xC2\xB0");
  EXPECT_EQ(Items(List(d, "ShapeList")), (std::vector<std::string>{"Diameter", "Obround"}));
  EXPECT_EQ(Items(List(d, "SizeList")), (std::vector<std::string>{"10"}));
  // No size is chosen yet, so there is no station to pick and no pitch to enter.
  EXPECT_FALSE(List(d, "StationList").Enabled());
  EXPECT_FALSE(Shown(d, "NibbleFrame"));
  // The shape "Obround" stays in the list although its one tool stands at 90 degrees to the shape;
  // the mismatch shows as an empty size list.
  List(d, "ShapeList").SetListIndex(1);
  EXPECT_TRUE(Items(List(d, "SizeList")).empty());
  // Pressed with no size selected to draw the first message; the dialog stays open and the test
  // goes on in it.
  d.PressOk();
  List(d, "ShapeList").SetListIndex(0);
  // One size and one station: both select themselves.
  EXPECT_EQ(List(d, "SizeList").ListIndex(), 0);
  EXPECT_EQ(List(d, "StationList").Text(), "Station 2");
  EXPECT_TRUE(Shown(d, "NibbleFrame"));
  // The proposed pitch is a quarter of the tool's diameter: 10 / 4 = 2.5. The rad-rect dialog
  // gives 1 for a round tool of 4 in the same way.
  EXPECT_EQ(Text(d, "NibbleBox"), "2.5");
  Type(d, "NibbleBox", "");
  d.PressOk();
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Tool Size Must Be Selected !", "Invalid Pitch !"}));
  // The box takes a sum, here a pitch of 4. The centres are 30 apart and 30 / 4 = 7.5, so 7 whole
  // steps are used: 8 hits, 30 / 7 = 4.286 apart. The stored pitch may thus be larger than the
  // typed one.
  Type(d, "NibbleBox", "2+2");
  d.PressOk();
  ASSERT_EQ(d.Result(), ToolingResult::Accepted);
  const core::EntityRecord& e = Command.CurrentEntity;
  EXPECT_TRUE(e.Tool.Letter == "A");
  EXPECT_EQ(e.Tool.StationNumber, 2);
  EXPECT_EQ(e.IntParams[1], 8);
  EXPECT_EQ(e.Params[3], 4.286f);
}

// Opening a tooled obround and pressing Ok with nothing changed writes the
// record it holds: a round tool's evened-out pitch gives back its hits.
TEST_F(ObroundTooling, ReopeningAndOkWritesTheSameRecord) {
  // Hits are whole steps plus one. Pitch 3 gives 30 / 3 = 10 steps and 11 hits; pitch 7 gives 4
  // steps, 5 hits and a pitch of 7.5. The 20 x 10 punch has its centre travel 40 - 20 = 20 in
  // steps of its straight length 10, so 3 hits.
  struct Row {
    const char* name;
    ToolRecord tool;
    const char* pitch;  // typed, or nullptr
    std::int16_t hits;
  } rows[] = {
      {"round 10, pitch 4: 8 hits at 4.286", Rec("A", 10, 10, {{2, 0}}), "4", 8},
      {"round 10, pitch 3: 11 hits at 3", Rec("A", 10, 10, {{2, 0}}), "3", 11},
      {"round 10, pitch 7: 5 hits at 7.5", Rec("A", 10, 10, {{2, 0}}), "7", 5},
      {"obround punch 20 x 10", Rec("F", 20, 10, {{1, 0}}), nullptr, 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Both libraries are emptied first, or the tool of the row before would still be offered.
    WriteLibrary("A", {});
    WriteLibrary("F", {});
    WriteLibrary(r.tool.Letter.Str(), {r.tool});
    // The entity outlives the loop pass, so tool, pitch and hit count are reset; otherwise Begin
    // would restore the tool of the row before.
    core::ClearToolingBlock(Command.CurrentEntity.Tool);
    Command.CurrentEntity.Params[3] = 0;
    Command.CurrentEntity.IntParams[1] = 0;
    ToolingFrame& d = ObrndTolDialog(MainSession);
    ASSERT_TRUE(d.Begin());
    List(d, "ShapeList").SetListIndex(r.tool.Letter == "A" ? 0 : 1);
    // A lone size may have selected itself already; the index is set just when it has not.
    if (List(d, "SizeList").ListIndex() < 0) List(d, "SizeList").SetListIndex(0);
    ASSERT_EQ(List(d, "StationList").ListIndex(), 0);
    if (r.pitch != nullptr) Type(d, "NibbleBox", r.pitch);
    d.PressOk();
    ASSERT_EQ(d.Result(), ToolingResult::Accepted);
    // A copy, not a reference: the second Ok writes to the same entity, and the comparison needs
    // the state after the first.
    const core::EntityRecord first = Command.CurrentEntity;
    EXPECT_EQ(first.IntParams[1], r.hits);
    // The rounded pitch is the hard case. 30 / 4.286 is 6.9995, whose whole part is 6 and would
    // give 7 hits, while the record holds 8. Reopening must arrive at 7 steps again.
    ASSERT_TRUE(d.Begin());
    d.PressOk();
    ASSERT_EQ(d.Result(), ToolingResult::Accepted);
    EXPECT_EQ(Command.CurrentEntity, first);
  }
}

// An obround punch that covers the obround punches it once, picked by hand
// or proposed.
TEST_F(ObroundTooling, ACoveringObroundPunchIsOneHitPickedByHandOrProposed) {
  WriteLibrary("F", {Rec("F", 40, 10, {{1, 0}})});
  for (const bool apply : {false, true}) {
    SCOPED_TRACE(apply ? "proposed" : "by hand");
    core::ClearToolingBlock(Command.CurrentEntity.Tool);
    Command.CurrentEntity.IntParams[1] = 0;
    MainSession.ApplyFlag = apply ? -1 : 0;
    ToolingFrame& d = ObrndTolDialog(MainSession);
    ASSERT_TRUE(d.Begin());
    // With ApplyFlag set the dialog has chosen shape, size and station by itself, so the shape is
    // picked by hand in the other pass alone.
    if (!apply) List(d, "ShapeList").SetListIndex(1);
    ASSERT_EQ(List(d, "SizeList").Text(), "40x10");
    ASSERT_EQ(List(d, "StationList").Text(), "Station 1");
    d.PressOk();
    ASSERT_EQ(d.Result(), ToolingResult::Accepted);
    EXPECT_TRUE(Command.CurrentEntity.Tool.Letter == "F");
    // The punch is as long as the shape, so its centre has no way to travel: 40 - 40 = 0, no steps
    // and one hit.
    EXPECT_EQ(Command.CurrentEntity.IntParams[1], 1);
  }
}

// The shape lies at 30 degrees. An obround looks the same after half a turn, so the slot at 210
// fits and the one at 90 does not, which leaves station 3 alone in the list.
TEST_F(ObroundTooling, ApplyModeChoosesTheObroundPunchAndOkWritesItsRow) {
  Command.CurrentEntity.Params[1] = 50;
  Command.CurrentEntity.Params[5] = 40;
  Command.CurrentEntity.Params[10] = 30;
  WriteLibrary("F", {Rec("F", 20, 10, {{1, 90}, {3, 210}})});
  MainSession.ApplyFlag = -1;
  ToolingFrame& d = ObrndTolDialog(MainSession);
  ASSERT_TRUE(d.Begin());
  EXPECT_EQ(d.Form().Caption(), "Apply Tooling - Obround");
  EXPECT_EQ(List(d, "ShapeList").Text(), "Obround");
  EXPECT_EQ(List(d, "SizeList").Text(), "20x10");
  EXPECT_EQ(Items(List(d, "StationList")), (std::vector<std::string>{"Station 3"}));
  d.PressOk();
  const core::EntityRecord& e = Command.CurrentEntity;
  EXPECT_TRUE(e.Tool.Letter == "F");
  EXPECT_EQ(e.Tool.StationNumber, 3);
  // The tool keeps the angle its station holds it at, 210, and not the shape's 30.
  EXPECT_EQ(e.Tool.ToolAngle, 210.0f);
  EXPECT_EQ(e.Params[3], 10.0f);  // the punch's straight length
  // The centre of the 20 long punch travels 50 - 20 = 30; in steps of 10 that makes 3 steps and 4
  // hits.
  EXPECT_EQ(e.IntParams[1], 4);
}

TEST_F(ObroundTooling, PresentToolIsRestoredAndCancelAfterAChangeLeavesIt) {
  WriteLibrary("F", {Rec("F", 20, 10, {{1, 0}}), Rec("F", 30, 10, {{2, 0}})});
  core::ToolingBlock tool = Tool("F", "F tool", 30, 10, 2);
  tool.SettingsNumber = 3;
  Command.CurrentEntity.Tool = tool;
  const core::EntityRecord before = Command.CurrentEntity;
  ToolingFrame& d = ObrndTolDialog(MainSession);
  // The second round opens the same dialog again after a cancelled change, to show that the
  // abandoned choice does not come back in place of the entity's tool.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(d.Begin());
    EXPECT_EQ(List(d, "ShapeList").Text(), "Obround");
    EXPECT_EQ(Items(List(d, "SizeList")), (std::vector<std::string>{"20x10", "30x10"}));
    EXPECT_EQ(List(d, "SizeList").Text(), "30x10");
    EXPECT_EQ(List(d, "StationList").Text(), "Station 2");
    EXPECT_EQ(d.PunchSettingsNumber, 3);
    // Moves to the other size, which selects its own station 1. Cancel must then leave the whole
    // record as it was, the settings number included.
    List(d, "SizeList").SetListIndex(0);
    EXPECT_EQ(List(d, "StationList").Text(), "Station 1");
    d.PressCancel();
    EXPECT_EQ(Command.CurrentEntity, before);
  }
}

TEST_F(ObroundTooling, OutsideObroundOnACombinationMachineGetsTheProfileHead) {
  Machine.ProfilerPresent = Machine.CombinationMachine = -1;
  Command.CurrentEntity.CompSide = 1;
  Material.DefaultPierceTool = Tool("A", "Round 5", 5, 0, 2);
  Material.DefaultProfileTool = Tool("P", "Plasma", 0, 0, 6, 1);
  LeadDefaults defaults;
  defaults.InKind = 1;
  defaults.InValues[1] = 3;
  defaults.PierceFlag = -1;
  // Has to be written before Begin, which fills the lead boxes from these stored defaults: the 3
  // comes back in LineInBox and the pierce flag as a ticked PierceCheck.
  WriteLeadDefaults(defaults, kShapeLeads);
  MainSession.ApplyFlag = -1;
  ToolingFrame& d = ObrndTolDialog(MainSession);
  ASSERT_TRUE(d.Begin());
  EXPECT_EQ(Get<platform::Label>(d.Form(), "ToolingInfo").Caption(), "Outside 40x10mm at 0\xC2\xB0");
  // The profile head is listed first under the station's name. "Obround", offered for the inside
  // shape, is absent for the outside one.
  EXPECT_EQ(Items(List(d, "ShapeList")), (std::vector<std::string>{"Plasma", "Diameter"}));
  EXPECT_EQ(List(d, "ShapeList").ListIndex(), 0);
  EXPECT_TRUE(Shown(d, "LeadFrame"));
  // The profile head has no sizes to choose from, so the size list is hidden and the lead controls
  // are shown.
  EXPECT_FALSE(List(d, "SizeList").Visible());
  EXPECT_EQ(Text(d, "LineInBox"), "3");
  EXPECT_EQ(Get<platform::CheckBox>(d.Form(), "PierceCheck").Value(), 1);
  Get<platform::OptionButton>(d.Form(), "LeadOutOption", 1).SetValue(true);
  Type(d, "LineOutBox", "2");
  d.PressOk();
  const core::EntityRecord& e = Command.CurrentEntity;
  EXPECT_TRUE(e.Tool.Letter == "P");
  EXPECT_EQ(e.Tool.StationNumber, 6);
  EXPECT_EQ(e.LeadIn.Kind, 1);
  EXPECT_EQ(e.LeadIn.Length, 3.0f);
  EXPECT_EQ(e.LeadIn.Flag, -1);
  EXPECT_TRUE(e.Pierce.Letter == "A");
  EXPECT_EQ(e.LeadOut.Length, 2.0f);
  // Ok also stores the leads as the new defaults: the line out of 2 entered above is read back
  // from the file and not from the entity.
  LeadDefaults read;
  ReadLeadDefaults(read, kShapeLeads);
  EXPECT_EQ(read.OutKind, 1);
  EXPECT_EQ(read.OutValues[1], 2.0f);
}

// The obround dialog's Tooling button reaches the tooling dialog; its Ok
// ticks "Active" and the obround is stored with the tool.
TEST_F(ObroundTooling, ToolingButtonOfTheObroundDialogHandsTheToolToTheObround) {
  InstallToolingLinks();
  WriteLibrary("F", {Rec("F", 40, 10, {{1, 0}})});
  // Drops the obround the fixture prepared, so that the size can come from nowhere but the two
  // input boxes below.
  Command.CurrentEntity = core::EntityRecord{};
  InputFrame& input = ObroundDialog();
  input.Open();
  platform::Form& form = input.Form();
  Get<platform::TextBox>(form, "InptBox", 3).SetText("40");
  Get<platform::TextBox>(form, "InptBox", 4).SetText("10");
  platform::Form& tooling = ObrndTolDialog(MainSession).Form();
  // Queued before the button is pressed, because the press opens the tooling dialog and returns
  // after that has closed. The step runs while the dialog is open and presses its Ok.
  platform::CallLater(0, [&] {
    EXPECT_EQ(tooling.Caption(), "Apply Tooling - Obround");
    Get<platform::CommandButton>(tooling, "ToolingOk").Press();
  });
  testsupport::CloseIfLeftOpen(tooling, false);
  Get<platform::CommandButton>(form, "ToolingBttn").Press();
  EXPECT_EQ(Get<platform::CheckBox>(form, "ToolingCheck").Value(), 1);
  input.PressOk();
  // The new obround is the last record, so RecordCount is its number.
  const core::EntityRecord stored = session.Record(MainSession.RecordCount);
  EXPECT_EQ(stored.Type, core::TypeObround);
  EXPECT_TRUE(stored.Tool.Letter == "F");
  EXPECT_EQ(stored.IntParams[1], 1);
}

// ----------------------------------------------------------------- rad-rect

class RadRectTooling : public ShapeDialogs {
 protected:
  // An inside rad-rect with sides 10 and 20, corner radius 2 and angle 30. The short side comes
  // first on purpose: the dialog has to turn the shape to describe it by its long side.
  RadRectTooling() {
    core::EntityRecord& e = Command.CurrentEntity;
    core::ClearEntity(e);
    e.Type = core::TypeRadRect;
    e.Params[1] = 10;
    e.Params[2] = 20;
    e.Params[3] = 2;
    e.Params[10] = 30;
    e.CompSide = -1;
    MainSession.CommandCode = kCommandRadRect;
  }
};

TEST_F(RadRectTooling, OpensTurnedAndTakesOnlyTheFourAnglesOnAnAutoIndexStation) {
  WriteLibrary("E", {Rec("E", 20, 10, {{5, 0}}, 2, 20)});
  ToolingFrame& d = RdRctTolDialog(MainSession);
  ASSERT_TRUE(d.Begin());
  // Swapping the sides to 20 x 10 turns the shape by a quarter: 30 - 90 = -60, which is shown as
  // 300.
  EXPECT_EQ(Get<platform::Label>(d.Form(), "ToolingInfo").Caption(), "Inside 20x10r2mm at 300\xC2\xB0");
  EXPECT_EQ(Text(d, "AngleBox"), "300");
  EXPECT_EQ(Items(List(d, "ShapeList")), (std::vector<std::string>{"Diameter", "Rad-Square", "Rad-Rect"}));
  List(d, "ShapeList").SetListIndex(2);
  EXPECT_EQ(List(d, "SizeList").Text(), "20x10r2");
  EXPECT_EQ(List(d, "StationList").Text(), "Station 5");
  EXPECT_TRUE(Shown(d, "AngleBox"));
  EXPECT_TRUE(Shown(d, "ScrapFrame"));
  Get<platform::CheckBox>(d.Form(), "ScrapCheck").SetValue(1);
  // The angles that fit are quarter turns apart: 30, 120, 210 and 300. 45 is none of them, so Ok
  // refuses it and the dialog stays open.
  Type(d, "AngleBox", "45");
  d.PressOk();
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Invalid Tool Angle !"}));
  // Sums work here too: 120 is half a turn from the preset 300.
  Type(d, "AngleBox", "100+20");
  d.PressOk();
  ASSERT_EQ(d.Result(), ToolingResult::Accepted);
  const core::EntityRecord& e = Command.CurrentEntity;
  EXPECT_TRUE(e.Tool.Letter == "E");
  EXPECT_EQ(e.Tool.ToolAngle, 120.0f);
  // The ticked ScrapCheck is stored as -1; an unticked one is stored as 0.
  EXPECT_EQ(e.IntParams[1], -1);
  EXPECT_EQ(e.Params[4], 0.0f);
  // The entity keeps its sides as entered.
  EXPECT_EQ(e.Params[1], 10.0f);
}

// A rad-rect at an angle of more decimals than the box shows is confirmed
// with its preset angle, or one typed as the box shows it, on an
// auto-index station; the tool takes the shape's own angle.
TEST_F(RadRectTooling, AnAngleOfMoreThanThreeDecimalsIsConfirmedAtTheShownPrecision) {
  WriteLibrary("E", {Rec("E", 20, 10, {{5, 0}}, 2, 20)});
  // The turned angle is 300.1234, but the box shows 300.123. Comparing the box with the exact
  // angle would refuse even the preset value, so the match is made at the precision shown and the
  // shape's own digits are stored.
  Command.CurrentEntity.Params[10] = 30.1234f;
  struct Row {
    const char* typed;  // nullptr: the preset angle
    float stored;
  } rows[] = {{nullptr, 300.1234f}, {"120.123", 120.1234f}, {"30.1234", 30.1234f}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.typed == nullptr ? "preset" : r.typed);
    ToolingFrame& d = RdRctTolDialog(MainSession);
    ASSERT_TRUE(d.Begin());
    List(d, "ShapeList").SetListIndex(2);
    ASSERT_EQ(List(d, "StationList").Text(), "Station 5");
    if (r.typed != nullptr) Type(d, "AngleBox", r.typed);
    d.PressOk();
    EXPECT_TRUE(dialogs.Texts().empty());
    ASSERT_EQ(d.Result(), ToolingResult::Accepted);
    EXPECT_EQ(Command.CurrentEntity.Tool.ToolAngle, r.stored);
    // Removes the tool so that the next row starts again from the preset angle and not from the
    // one just stored.
    core::ClearToolingBlock(Command.CurrentEntity.Tool);
  }
}

// The slots at 90 and 180 fit the shape, the one at 45 does not. Station 1 holds two fitting slots
// and is listed twice, so it does not select itself.
TEST_F(RadRectTooling, FixedStationOffersTheAnglesItHoldsTheToolAtAndOkChecksInOrder) {
  Command.CurrentEntity.Params[10] = 90;  // allowed 0, 90, 180, 270
  WriteLibrary("C", {Rec("C", 5, 0, {{1, 90}, {2, 45}, {1, 180}}, 1)});
  ToolingFrame& d = RdRctTolDialog(MainSession);
  ASSERT_TRUE(d.Begin());
  // Clears the preselected shape, so that the three Ok presses meet the missing shape, station and
  // angle in turn, one message each.
  List(d, "ShapeList").SetListIndex(-1);
  d.PressOk();
  List(d, "ShapeList").SetListIndex(1);
  EXPECT_EQ(Items(List(d, "SizeList")), (std::vector<std::string>{"5r1"}));
  EXPECT_EQ(Items(List(d, "StationList")), (std::vector<std::string>{"Station 1", "Station 1"}));
  d.PressOk();
  List(d, "StationList").SetListIndex(0);
  // Choosing either entry of station 1 offers both angles it holds the tool at.
  EXPECT_EQ(Items(List(d, "AngleList")), (std::vector<std::string>{"90", "180"}));
  d.PressOk();
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Tool Type Must Be Selected !",
                                                       "Station Type Must Be Selected !",
                                                       "Tool Angle Must Be Selected !"}));
  List(d, "AngleList").SetListIndex(1);
  d.PressOk();
  EXPECT_EQ(Command.CurrentEntity.Tool.ToolAngle, 180.0f);
  EXPECT_EQ(Command.CurrentEntity.IntParams[1], 0);
}

TEST_F(RadRectTooling, RoundToolGetsItsDefaultPitchAndCancelInApplyModeLeavesNoTool) {
  WriteLibrary("A", {Rec("A", 4, 0, {{2, 0}}), Rec("A", 5, 0, {{2, 0}})});
  // A leftover value that is neither 0 nor -1; the scrap box must still open unticked.
  Command.CurrentEntity.IntParams[1] = 5;
  const core::EntityRecord before = Command.CurrentEntity;
  MainSession.ApplyFlag = -1;
  ToolingFrame& d = RdRctTolDialog(MainSession);
  ASSERT_TRUE(d.Begin());
  EXPECT_EQ(Get<platform::CheckBox>(d.Form(), "ScrapCheck").Value(), 0);
  // Nothing fits: the round tools below half the short side, none chosen.
  EXPECT_EQ(List(d, "ShapeList").Text(), "Diameter");
  // Half the short side is 10 / 2 = 5, and the limit is strict: the tool of 5 is left out, the one
  // of 4 stays.
  EXPECT_EQ(Items(List(d, "SizeList")), (std::vector<std::string>{"4"}));
  List(d, "SizeList").SetListIndex(0);
  EXPECT_TRUE(Shown(d, "NibbleFrame"));
  EXPECT_EQ(Text(d, "NibbleBox"), "1");
  d.PressCancel();
  EXPECT_EQ(Command.CurrentEntity, before);
  EXPECT_EQ(Command.CurrentEntity.Tool.Tooled, 0);

  // Opens again after the cancel, this time to accept. The size must be picked once more, as none
  // is proposed.
  ASSERT_TRUE(d.Begin());
  List(d, "SizeList").SetListIndex(0);
  Type(d, "NibbleBox", "1.5");
  d.PressOk();
  // The one typed pitch goes into both Params[4] and Params[5]. A round tool is stored at angle 0
  // although the shape is turned.
  EXPECT_EQ(Command.CurrentEntity.Params[4], 1.5f);
  EXPECT_EQ(Command.CurrentEntity.Params[5], 1.5f);
  EXPECT_EQ(Command.CurrentEntity.Tool.ToolAngle, 0.0f);
}

TEST_F(RadRectTooling, TwinWorksOnTheToolingSession) {
  WriteLibrary("E", {Rec("E", 20, 10, {{1, 300}}, 2)});
  // Mode and command code are set on ToolingSession, not on the MainSession the fixture prepared;
  // the "Apply" caption shows which of the two the dialog reads.
  ToolingSession.ApplyFlag = -1;
  ToolingSession.CommandCode = kCommandRadRect;
  ToolingFrame& d = RdRctTolDialog(ToolingSession);
  ASSERT_TRUE(d.Begin());
  EXPECT_EQ(d.Form().Name(), "ITRdRctTol");
  EXPECT_EQ(d.Form().Caption(), "Apply Tooling - Rad-Rect");
  EXPECT_EQ(List(d, "SizeList").Text(), "20x10r2");
  EXPECT_EQ(List(d, "AngleList").Text(), "300");
  // The key unloads the form and raises CancelRequested in the session the dialog was opened for;
  // the other session stays at 0.
  platform::PressKey(d.Form(), 19);
  EXPECT_FALSE(d.Form().Loaded());
  EXPECT_EQ(ToolingSession.CancelRequested, -1);
  EXPECT_EQ(MainSession.CancelRequested, 0);
}

// With an active turret the station list of a tool not in use holds only
// the stations the turret holds it at, in the rad-rect dialog as in the
// obround's and the rectangle's, whatever free place another slot's station
// has. The round tool 5 (record 5, slots 1 and 4) is held at station 1,
// which has no free place left; station 4 has.
TEST_F(ShapeDialogs, StationListsHoldOnlyTheStationsTheActiveTurretHoldsTheToolAt) {
  // Four smaller round tools come first so that the tool under test is record 5.
  WriteLibrary("A", {Rec("A", 3, 0, {{2, 0}}), Rec("A", 3.5f, 0, {{2, 0}}), Rec("A", 4, 0, {{2, 0}}),
                     Rec("A", 4.5f, 0, {{2, 0}}), Rec("A", 5, 0, {{1, 0}, {4, 0}})});
  WriteLibrary("B", {});
  WriteLibrary("D", {});
  // Station 1 has no free place while station 4 has, so a list built from free places would show
  // the wrong station.
  Stations.StationTable[1].Free = 0;
  SetTurretPlaces({1, 2, 3, 4, 5, 6});
  const ToolRecord five = Rec("A", 5, 0, {{1, 0}, {4, 0}});
  // One line for each turret place: place 1 holds the tool, places 2 to 6 hold the empty key.
  std::vector<std::string> lines = {"1," + ToolKey("A", "A tool", five.Sizes, "0", 1)};
  for (int p = 2; p <= 6; ++p) lines.push_back(std::to_string(p) + "," + kEmptyToolKey);
  ASSERT_TRUE(platform::WriteLines(TurretFilePath(Material.TurretPrefix, 1), lines));
  Drawing.ActiveTurret.Number = 1;
  struct Case {
    const char* Shape;
    std::int16_t Type;
    float X, Y, R, Angle;
    std::int16_t Code;
    ToolingFrame& (*Dialog)(EditSession&);
  } cases[] = {
      {"rad-rect 40 x 40 r 5 at 210", core::TypeRadRect, 40, 40, 5, 210, kCommandRadRect, RdRctTolDialog},
      {"obround 40 x 20", core::TypeObround, 40, 20, 0, 210, kCommandObround, ObrndTolDialog},
      {"rectangle 40 x 40", core::TypeRectangle, 40, 40, 0, 210, kCommandRectangle, RectTol1Dialog},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Shape);
    core::EntityRecord& e = Command.CurrentEntity;
    // Cleared on each pass, so that no value of the shape before is left in the record.
    core::ClearEntity(e);
    e.Type = c.Type;
    e.Params[1] = c.X;
    e.Params[2] = c.Y;
    e.Params[3] = c.R;
    e.Params[10] = c.Angle;
    e.CompSide = -1;
    MainSession.CommandCode = c.Code;
    ToolingFrame& d = c.Dialog(MainSession);
    ASSERT_TRUE(d.Begin());
    const std::vector<std::string> shapes = Items(List(d, "ShapeList"));
    // Found by name and not by a fixed index, because the shape lists of the three dialogs differ.
    // The end check must come before the iterator is used as a position.
    const auto round = std::find(shapes.begin(), shapes.end(), "Diameter");
    ASSERT_NE(round, shapes.end());
    if (List(d, "ShapeList").ListIndex() != round - shapes.begin())
      List(d, "ShapeList").SetListIndex(static_cast<int>(round - shapes.begin()));
    const std::vector<std::string> sizes = Items(List(d, "SizeList"));
    const auto size = std::find(sizes.begin(), sizes.end(), "5");
    ASSERT_NE(size, sizes.end());
    if (List(d, "SizeList").ListIndex() != size - sizes.begin())
      List(d, "SizeList").SetListIndex(static_cast<int>(size - sizes.begin()));
    EXPECT_EQ(Items(List(d, "StationList")), std::vector<std::string>{"Station 1"});
    d.PressCancel();
  }
  // Puts the turret number back to 0, so that the shared drawing state does not keep naming the
  // turret file written here.
  Drawing.ActiveTurret.Number = 0;
}

}  // namespace
}  // namespace toolingtest
