// The arc tooling dialog, headless: the type list by the arc's side, the
// automatic choice, the present tool, the nibbling boxes and Ok, driven as a
// user would, with the current entity and the work file checked.
#include <stdexcept>

#include "ToolingFixture.h"
#include "canvas_core/EntityText.h"
#include "input/ArcForms.h"
#include "input/InputForms.h"
#include "input/InputFrame.h"
#include "platform/Application.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Testing.h"
#include "tooling/ArcToolChoice.h"
#include "tooling/ToolingCommands.h"
#include "tooling/ToolingFrame.h"
#include "workfiles/CommandCodes.h"
#include "ModalSteps.h"

namespace toolingtest {
namespace {

// Fetches a control by name and, for a control array, by its index; -1 stands for a control
// without one. A wrong name or type throws with the control's name, so the test fails with a
// readable message instead of going through a null pointer.
template <class T>
T& Get(platform::Form& form, const char* name, int index = -1) {
  T* control = form.Get<T>(name, index);
  if (control == nullptr) throw std::runtime_error(std::string("no control ") + name);
  return *control;
}

// Builds a library tool from a plain list of sizes, which must hold at least one value because
// sizes[0] is read unchecked. A missing second size becomes 0, as for round tools.
ToolRecord Rec(const std::string& letter, const std::string& name, std::vector<float> sizes,
               std::vector<std::pair<std::int16_t, float>> slots, std::int16_t type = 10) {
  ToolRecord t = LibraryTool(letter, name, sizes[0], sizes.size() > 1 ? sizes[1] : 0, std::move(slots), type);
  // The record counts its sizes from 1 and LibraryTool has already taken the first two, so
  // sizes[2] lands in Sizes[3] and sizes[3] in Sizes[4]. For the cruciform {20, 20, 5, 10} that
  // puts the corner radius 10 in Sizes[4].
  for (std::size_t k = 2; k < sizes.size(); ++k) t.Sizes[static_cast<int>(k) + 1] = sizes[k];
  // Slots without a station get the angle -1, which keeps them apart from a used slot whose angle
  // really is 0.
  for (int k = 1; k <= 6; ++k)
    if (t.Slots[k].StationNumber == 0) t.Angles[k] = -1;
  return t;
}

// An arc profile of the radius about the origin.
core::EntityRecord ArcEntity(float radius, float start, float sweep, std::int16_t side) {
  core::EntityRecord e;
  core::ClearEntity(e);
  e.Type = core::TypeArcProfile;
  e.Params[1] = radius;
  // Params[2] is the arc's length, taken from the absolute sweep so that a clockwise arc does not
  // get a negative one. Radius 50 over 90 degrees gives 78.54. Params[11] keeps the sign.
  e.Params[2] = static_cast<float>(2 * 3.14159265358979 * radius * std::abs(sweep) / 360);
  e.Params[10] = start;
  e.Params[11] = sweep;
  // The side is -1 for an inside arc, 1 for an outside arc and 0 for one without compensation; the
  // type list, the tool choice and the hit count all depend on it.
  e.CompSide = side;
  return e;
}

std::vector<std::string> Items(platform::ComboBox& list) {
  std::vector<std::string> items;
  for (int k = 0; k < list.ListCount(); ++k) items.push_back(list.List(k));
  return items;
}

// Sets up a punching machine and small libraries in which each choice has a known answer. Tests
// get a shown dialog from Open, drive it through the helpers below and then read
// Command.CurrentEntity, where Ok leaves its result.
class ArcToolingDialog : public ToolingFixture {
 protected:
  ArcToolingDialog() {
    Machine.PunchMachine = -1;
    Material.DefaultNibbleIncrement = 0;
    Command.ToolingFormLeft = Command.ToolingFormTop = -999.0f;
    MainSession.CommandCode = kCommandPArc;
    MainSession.InputMode = 1;
    ClearToolsInUse(kMainDrawing, ToolsInUse);
    // The order in the file matters: list indexes in the tests count from 0 in this order, so
    // index 1 is Round 10. Round 10 is also alone in having station 2, which makes the station
    // text show which tool was taken.
    WriteLibrary("A", {Rec("A", "Round 5", {5}, {{1, 0}}), Rec("A", "Round 10", {10}, {{2, 0}}),
                       Rec("A", "Round 24", {24}, {{1, 0}})});
    // The preferred tool is given by its place in the file counted from 1, so 2 means Round 10,
    // the entry at list index 1. 0 means no preference.
    Material.LibraryDefaults[4].ToolNumber = 2;
    // The rectangle sits in the auto-index station 5 and the fixed station 3.
    ToolRecord rect = Rec("D", "Rect 20x5", {20, 5}, {{5, 0}, {3, 0}}, 20);
    // Rec gives all slots the same type, 20 here, so the slot of station 3 is set back to 10 by
    // hand. The station table entry for station 3 below is given the same type.
    rect.Slots[2].StationType = 10;
    WriteLibrary("D", {rect});
    // Both slots name station 4, at 0 and 90 degrees, so a cruciform has two angles to offer
    // although it has one station.
    WriteLibrary("M", {Rec("M", "Cross", {20, 20, 5, 10}, {{4, 0}, {4, 90}})});
    WriteLibrary("G", {Rec("G", "Single-D", {10, 8}, {{3, 0}})});
    Stations.StationTable[3].StationType = 10;
  }

  // Puts the arc in as the current entity, then opens and shows the dialog on it. With apply set,
  // an untooled arc gets the automatic choice; without it the size is left unselected. A session
  // has one frame, so a later Open reuses it, and tests go on using the reference from their first
  // call.
  ToolingFrame& Open(const core::EntityRecord& arc, bool apply) {
    Command.CurrentEntity = arc;
    MainSession.ApplyFlag = apply ? -1 : 0;
    ToolingFrame& d = ArcTolDialog(MainSession);
    EXPECT_TRUE(d.Begin());
    d.Form().Show();
    // Lets the events raised by showing the form run, so that the tests start from a settled
    // dialog.
    platform::YieldToEvents();
    return d;
  }
  static platform::ComboBox& List(ToolingFrame& d, const char* name) { return Get<platform::ComboBox>(d.Form(), name); }
  static platform::TextBox& PunchBox(ToolingFrame& d, int k) { return Get<platform::TextBox>(d.Form(), "PunchBox", k); }
  // The nibbling row as text: the pitch along the path, the number of hits and the angle between
  // hits. The three are linked, so tests compare them together.
  static std::vector<std::string> Row(ToolingFrame& d) {
    return {PunchBox(d, 1).Text(), PunchBox(d, 2).Text(), PunchBox(d, 3).Text()};
  }
  // Types into a box as a user does and leaves it for the Ok button.
  static void Type(ToolingFrame& d, platform::TextBox& box, const std::string& text) {
    // The old text is selected first so that typing replaces it. Moving the focus to the Ok
    // button, without pressing it, makes the box lose the focus, and the yield lets the resulting
    // events recalculate the row before the test reads it.
    box.SetFocus();
    platform::YieldToEvents();
    box.SetSelStart(0);
    box.SetSelLength(static_cast<int>(box.Text().size()));
    platform::TypeText(box, text);
    Get<platform::CommandButton>(d.Form(), "ToolingOk").SetFocus();
    platform::YieldToEvents();
  }
  static void Type(ToolingFrame& d, platform::ComboBox& box, const std::string& text) {
    box.SetFocus();
    platform::YieldToEvents();
    box.SelectAllText();
    platform::TypeText(box, text);
    Get<platform::CommandButton>(d.Form(), "ToolingOk").SetFocus();
    platform::YieldToEvents();
  }
  static bool Visible(ToolingFrame& d, const char* name) { return d.Form().Find(name)->Visible(); }

  // Stands in for the message boxes and keeps their texts in order, so a refusal by Ok can be
  // checked without a user to answer it.
  platform::ScriptedDialogs dialogs;
};

// ----------------------------------------------------------- the type list

TEST(ArcToolTypes, TheArcSideDecidesTheShapedTypes) {
  // Side 0 offers every letter whatever the angles, and an inside arc offers only A to F. An
  // outside arc adds M only when it sweeps a quarter turn, in either direction, from a start that
  // rounds to a multiple of 90; the last three rows each miss one of these conditions.
  struct Case {
    std::int16_t Side;
    double Start, Sweep;
    const char* Beyond;  // the letters after A to F
  } cases[] = {
      {0, 30, 45, "GHIJKLMS"},
      {-1, 0, 90, ""},
      {1, 90, -90, "M"},   // an aligned outside quarter arc
      {1, 270.4, 90, "M"}, // its start rounds to 270
      {1, 45, 90, ""},
      {1, 90, 89, ""},
      {1, 0, 180, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Side << " " << c.Start << " " << c.Sweep);
    std::string letters;
    for (const ArcToolType& t : ArcToolTypes(c.Side, c.Start, c.Sweep)) letters += t.Letter;
    EXPECT_EQ(letters, std::string("ABCDEF") + c.Beyond);
  }
}

TEST_F(ArcToolingDialog, TypeListFollowsTheSideAndTheLibraries) {
  ToolingFrame& d = Open(ArcEntity(50, 30, 45, 0), false);
  // The list holds the types that are both allowed for the side and present in a library. Side 0
  // allows G and M; the outside quarter arc further down keeps M but loses G, so Single-D
  // disappears although its library is still there.
  EXPECT_EQ(Items(List(d, "ShapeList")), (std::vector<std::string>{"Diameter", "Rectangle", "Single-D", "Cruciform"}));
  EXPECT_EQ(Get<platform::Label>(d.Form(), "ToolingInfo").Caption(), "50mm Radius");
  d.PressCancel();
  Open(ArcEntity(10, 90, -90, 1), false);
  EXPECT_EQ(Items(List(d, "ShapeList")), (std::vector<std::string>{"Diameter", "Rectangle", "Cruciform"}));
  EXPECT_EQ(Get<platform::Label>(d.Form(), "ToolingInfo").Caption(), "Outside 10mm Radius");
  d.PressCancel();
}

// ---------------------------------------------------- the automatic choice

class ArcToolPick : public ArcToolingDialog {
 protected:
  // Gives the size text of the picked tool, or an empty string when the pick found none, so that
  // both outcomes fit in one table column.
  std::string Picked(const ArcPick& p) { return p.Index < 0 ? "" : p.Sizes[static_cast<std::size_t>(p.Index)].Text; }
  ArcTooling Arc(float radius, std::int16_t side, float start = 0, float sweep = 90) {
    return ArcToolingOf(ArcEntity(radius, start, sweep, side), false);
  }
  // Replaces the whole round library with one tool per diameter, so positions in the list, counted
  // from 1, are the numbers to use as the preferred tool.
  void Rounds(std::vector<float> diameters) {
    std::vector<ToolRecord> tools;
    for (float d : diameters) tools.push_back(Rec("A", "Round", {d}, {{1, 0}}));
    WriteLibrary("A", tools);
  }
};

TEST_F(ArcToolPick, RoundToolByTheTwoPasses) {
  // The context is taken once, before the libraries are written and the preferred number is set.
  // The test therefore relies on the pick seeing the values current at the time of the call.
  const OfferContext ctx = CurrentOfferContext();
  struct Case {
    const char* Why;
    std::vector<float> Diameters;
    std::int16_t Preferred;
    float Radius;
    std::int16_t Side;
    int Pass;
    const char* Picked;
  } cases[] = {
      {"inside 12: the exact fit", {10, 20, 24, 30}, 0, 12, -1, 1, "24"},
      {"inside 12 without it: none in the first pass", {10, 20, 30}, 0, 12, -1, 1, ""},
      {"then the last that fits", {10, 20, 30}, 0, 12, -1, 2, "20"},
      {"or the preferred one", {10, 20, 30}, 1, 12, -1, 2, "10"},
      {"outside 3: the preferred is too big", {3, 6, 10, 12, 20}, 5, 3, 1, 1, "12"},
      {"outside 3: the preferred fits", {3, 6, 10, 12, 20}, 2, 3, 1, 1, "6"},
      {"outside 1: the first pass finds none", {3, 10}, 2, 1, 1, 1, ""},
      {"and the second takes the preferred", {3, 10}, 2, 1, 1, 2, "10"},
  };
  // For an inside arc of radius 12 the widest tool that fits has diameter 24. Pass 1 takes just
  // that one; without it pass 2 falls back to 20, the last that fits, unless a preferred tool is
  // set. For the outside radius 3, preference 5 means the 20, which is refused in favour of 12,
  // while preference 2 means the 6, which is taken.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    Rounds(c.Diameters);
    Material.LibraryDefaults[4].ToolNumber = c.Preferred;
    EXPECT_EQ(Picked(PickRoundTool(ctx, Arc(c.Radius, c.Side), c.Pass)), c.Picked);
  }
  // An inside arc never lists a tool wider than itself.
  Rounds({10, 24, 30});
  // Of 10, 24 and 30 only the 30 is dropped; a tool as wide as the arc's full diameter of 24 still
  // counts as fitting.
  EXPECT_EQ(PickRoundTool(ctx, Arc(12, -1), 1).Sizes.size(), 2u);
}

TEST_F(ArcToolPick, CruciformWithinATenthOfTheRadius) {
  const OfferContext ctx = CurrentOfferContext();
  // Compares the tool's corner radius with the arc's radius of 10. A difference of 0.05 to either
  // side is accepted, while 10.1 is already out.
  for (const auto& [corner, picked] : {std::pair{10.05f, true}, {9.95f, true}, {10.1f, false}, {10.2f, false}}) {
    SCOPED_TRACE(corner);
    WriteLibrary("M", {Rec("M", "Cross", {20, 20, 5, corner}, {{4, 0}})});
    EXPECT_EQ(PickCruciform(ctx, Arc(10, 1)).Index, picked ? 0 : -1);
  }
  // The first in file order, even when a later one fits better.
  WriteLibrary("M", {Rec("M", "Cross", {20, 20, 5, 10.05f}, {{4, 0}}), Rec("M", "Cross", {30, 30, 5, 10}, {{4, 0}})});
  // The second tool matches the radius exactly, but the first is within the tolerance and wins, so
  // reordering the library can change the choice.
  EXPECT_EQ(Picked(PickCruciform(ctx, Arc(10, 1))), "20w5r10.05");
}

TEST_F(ArcToolingDialog, UntooledQuarterArcGetsTheCruciformInOneHit) {
  ToolingFrame& d = Open(ArcEntity(10, 90, -90, 1), true);
  EXPECT_EQ(d.Form().Caption(), "Apply Tooling - Arc");
  // The corner radius 10 matches the arc, so the cruciform comes before the preferred round tool.
  // The angle list stays hidden although station 4 is loaded at two angles, and the stored angle
  // is 0.
  EXPECT_EQ(List(d, "ShapeList").Text(), "Cruciform");
  EXPECT_EQ(List(d, "SizeList").Text(), "20w5r10");
  EXPECT_EQ(List(d, "StationList").Text(), "Station 4");
  EXPECT_FALSE(List(d, "AngleList").Visible());
  EXPECT_FALSE(Visible(d, "PunchFrame"));
  EXPECT_FALSE(Visible(d, "EndCmpFrame"));
  d.PressOk();
  ASSERT_EQ(d.Result(), ToolingResult::Accepted);
  const core::EntityRecord& e = Command.CurrentEntity;
  EXPECT_TRUE(e.Tool.Letter == "M");
  EXPECT_EQ(e.Tool.StationNumber, 4);
  EXPECT_EQ(e.Tool.ToolAngle, 0.0f);
  // One hit makes the whole quarter arc, so the pitch in Params[3] and the angular step in
  // Params[12] are both 0, and the nibbling and end compensation frames have nothing to offer.
  EXPECT_EQ(e.IntParams[1], 1);
  EXPECT_EQ(e.Params[3], 0.0f);
  EXPECT_EQ(e.Params[12], 0.0f);
}

TEST_F(ArcToolingDialog, UntooledArcGetsARoundToolAndItsRowOfHits) {
  ToolingFrame& d = Open(ArcEntity(50, 0, 90, 1), true);
  EXPECT_EQ(List(d, "ShapeList").Text(), "Diameter");
  EXPECT_EQ(Items(List(d, "SizeList")), (std::vector<std::string>{"5", "10", "24"}));
  EXPECT_EQ(List(d, "SizeList").Text(), "10");  // the preferred round tool
  EXPECT_EQ(List(d, "StationList").Text(), "Station 2");
  EXPECT_TRUE(Visible(d, "PunchFrame"));
  EXPECT_TRUE(Visible(d, "EndCmpFrame"));
  // The hits lie on the path of the tool's centre, outside the arc at 50 + 5 = 55. Its length is
  // 86.39; at a pitch of 2.5 that is 34.6, so 35 gaps and 36 hits, and 90 / 35 = 2.571 degrees.
  EXPECT_EQ(Row(d), (std::vector<std::string>{"2.5", "36", "2.571"}));
  d.PressOk();
  const core::EntityRecord& e = Command.CurrentEntity;
  EXPECT_TRUE(e.Tool.Letter == "A");
  EXPECT_EQ(e.Tool.Sizes[1], 10.0f);
  EXPECT_EQ(e.Params[3], 2.5f);
  EXPECT_EQ(e.IntParams[1], 36);
  EXPECT_EQ(e.Params[12], 2.571f);
  // IntParams[6] records which box of the row the values follow: 1 for the pitch here, 3 where the
  // angle was the last one changed.
  EXPECT_EQ(e.IntParams[6], 1);
}

// ------------------------------------------------------ nibbling and Ok

TEST_F(ArcToolingDialog, NibblingBoxesAndSpinButtonsAreLinked) {
  ToolingFrame& d = Open(ArcEntity(50, 0, 90, 1), true);
  Type(d, PunchBox(d, 2), "10");
  // Ten hits leave nine gaps: 86.39 / 9 = 9.599 and 90 / 9 = 10.
  EXPECT_EQ(Row(d), (std::vector<std::string>{"9.599", "10", "10"}));
  Type(d, PunchBox(d, 3), "7");
  // 90 / 7 is 12.86, cut to 12 whole gaps, so 13 hits; the angle is then divided again and becomes
  // 90 / 12 = 7.5 instead of the 7 typed.
  EXPECT_EQ(Row(d)[1], "13");
  EXPECT_EQ(Row(d)[2], "7.5");
  Type(d, PunchBox(d, 1), "1000");  // beyond the arc's length
  EXPECT_EQ(Row(d)[1], "2");
  auto& hits = Get<platform::SpinButton>(d.Form(), "UpDown", 2);
  hits.ClickDown();  // an outside arc keeps two hits
  EXPECT_EQ(Row(d)[1], "2");
  hits.ClickUp();
  // Three hits make two gaps, 86.39 / 2 = 43.197 and 90 / 2 = 45.
  EXPECT_EQ(Row(d), (std::vector<std::string>{"43.197", "3", "45"}));
  // Stepped down to 40 degrees, which the sweep redivides into 45.
  Get<platform::SpinButton>(d.Form(), "UpDown", 3).ClickDown();
  EXPECT_EQ(Row(d), (std::vector<std::string>{"43.197", "3", "45"}));
  d.PressOk();
  EXPECT_EQ(Command.CurrentEntity.IntParams[1], 3);
  EXPECT_EQ(Command.CurrentEntity.IntParams[6], 3);
}

// A row value typed and confirmed with Enter, the box still holding the
// focus, is the one stored; so for each box of the row.
TEST_F(ArcToolingDialog, ARowValueConfirmedWithEnterIsStored) {
  // This local type hides the fixture's Row function inside the test, so the row of boxes cannot
  // be read with Row(d) here.
  struct Row {
    int box;
    const char* typed;
    // All three entries describe the same row of ten hits. The typed 9.599 is a rounded pitch, and
    // 86.394 / 9.599 comes out a hair above 9, which must still count as nine gaps and not ten.
    std::int16_t hits;
  } rows[] = {{2, "10", 10}, {3, "10", 10}, {1, "9.599", 10}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.box);
    ToolingFrame& d = Open(ArcEntity(50, 0, 90, 1), true);
    auto& box = PunchBox(d, r.box);
    // The steps are written out instead of calling Type, because Type moves the focus away and
    // would commit the value before Enter is pressed.
    box.SetFocus();
    platform::YieldToEvents();
    box.SetSelStart(0);
    box.SetSelLength(static_cast<int>(box.Text().size()));
    platform::TypeText(box, r.typed);
    platform::PressKey(box, platform::KeyReturn);
    ASSERT_EQ(d.Result(), ToolingResult::Accepted);
    EXPECT_EQ(Command.CurrentEntity.IntParams[1], r.hits);
  }
}

// Opening a tooled arc and pressing Ok with nothing changed writes the
// record it holds, whichever row value was given.
TEST_F(ArcToolingDialog, ReopeningAndOkWritesTheSameRecord) {
  struct Row {
    int box;
    const char* typed;
    // With side 0 the path is the arc itself, 78.54 long. An angle of 8 gives 11.25, so 11 gaps
    // and 12 hits; a pitch of 4 gives 19.6, so 20 gaps and 21 hits. None of these divides evenly,
    // which is where recalculating on reopening could shift the count.
    std::int16_t hits;
  } rows[] = {{3, "8", 12}, {3, "7", 13}, {1, "4", 21}, {2, "9", 9}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.box) + " " + r.typed);
    ToolingFrame& d = Open(ArcEntity(50, 0, 90, 0), false);
    // The dialog was opened without apply, so no size is chosen yet; index 1 is Round 10.
    List(d, "SizeList").SetListIndex(1);
    Type(d, PunchBox(d, r.box), r.typed);
    d.PressOk();
    ASSERT_EQ(d.Result(), ToolingResult::Accepted);
    const core::EntityRecord first = Command.CurrentEntity;
    EXPECT_EQ(first.IntParams[1], r.hits);
    Open(first, false);
    d.PressOk();
    ASSERT_EQ(d.Result(), ToolingResult::Accepted);
    // Compares the whole record, so a small drift in pitch or angle from the second pass through
    // the boxes fails the test as well as a changed hit count.
    EXPECT_EQ(Command.CurrentEntity, first);
  }
}

// In inch mode the micro tags are converted once, where they are typed:
// opening a tooled arc and pressing Ok keeps 1.5875 mm (0.0625 inch).
TEST_F(ArcToolingDialog, InchModeMicroTagsAreConvertedOnlyWhenTyped) {
  Machine.InchUnits = -1;
  ToolingFrame& d = Open(ArcEntity(50, 0, 90, 0), false);
  List(d, "SizeList").SetListIndex(1);
  d.PressOk();
  ASSERT_EQ(d.Result(), ToolingResult::Accepted);
  core::EntityRecord tooled = Command.CurrentEntity;
  // Params[8] and Params[9] hold the tag values in millimetres even in inch mode; only the boxes
  // show inches, 1.5875 / 25.4 = 0.0625.
  tooled.Params[8] = 1.5875f;
  tooled.Params[9] = 1.0f;
  Open(tooled, false);
  EXPECT_EQ(Get<platform::TextBox>(d.Form(), "TagBox", 1).Text(), "0.0625");
  d.PressOk();
  ASSERT_EQ(d.Result(), ToolingResult::Accepted);
  EXPECT_EQ(Command.CurrentEntity.Params[8], 1.5875f);
  EXPECT_EQ(Command.CurrentEntity.Params[9], 1.0f);
  Open(tooled, false);
  Type(d, Get<platform::TextBox>(d.Form(), "TagBox", 2), "0.5");
  d.PressOk();
  EXPECT_EQ(Command.CurrentEntity.Params[8], 1.5875f);
  // Only the second box was typed in: 0.5 * 25.4 = 12.7. The first must come back exactly as
  // stored, without a second conversion.
  EXPECT_EQ(Command.CurrentEntity.Params[9], 12.7f);
}

TEST_F(ArcToolingDialog, OkRefusesRowsThatCannotBeCut) {
  ToolingFrame& d = Open(ArcEntity(50, 0, 90, 0), false);
  EXPECT_EQ(List(d, "ShapeList").Text(), "Diameter");
  // Without apply the type is preselected but the size is not, so the first Ok stops at the size
  // message.
  EXPECT_EQ(List(d, "SizeList").ListIndex(), -1);
  d.PressOk();
  List(d, "SizeList").SetListIndex(1);
  EXPECT_EQ(List(d, "StationList").Text(), "Station 2");  // the lone station selects itself
  Type(d, PunchBox(d, 1), "0");
  d.PressOk();
  EXPECT_EQ(Row(d), (std::vector<std::string>{"0", "1", "0"}));  // no pitch: one hit
  // Both refusals are listed in the order they came. After them the form must still be open and
  // the current entity untouched, so that the user can correct the row and press Ok again.
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Tool Size Must Be Selected !", "Invalid Nibble !"}));
  EXPECT_TRUE(d.Form().Loaded());
  EXPECT_EQ(Command.CurrentEntity.Tool.Tooled, 0);
  Type(d, PunchBox(d, 2), "5");
  d.PressOk();
  EXPECT_EQ(d.Result(), ToolingResult::Accepted);
  EXPECT_EQ(Command.CurrentEntity.IntParams[1], 5);
  // Five hits make four gaps, 90 / 4 = 22.5 degrees.
  EXPECT_EQ(Command.CurrentEntity.Params[12], 22.5f);
}

TEST_F(ArcToolingDialog, RectangleOnAnInsideArcOnlyFromTheAutoIndexStation) {
  ToolingFrame& d = Open(ArcEntity(50, 30, 90, -1), false);
  List(d, "ShapeList").SetListIndex(1);
  ASSERT_EQ(List(d, "ShapeList").Text(), "Rectangle");
  EXPECT_EQ(List(d, "SizeList").Text(), "20x5");
  // The rectangle is also loaded in station 3, but that one has the fixed type 10 and cannot turn
  // the tool to follow the arc.
  EXPECT_EQ(Items(List(d, "StationList")), (std::vector<std::string>{"Station 5"}));
  EXPECT_TRUE(List(d, "AngleCombo").Visible());
  // The arc starts at 30 degrees, and the tangent there is 30 + 90 = 120.
  EXPECT_EQ(List(d, "AngleCombo").Text(), "120");  // the direction of travel at the start
  auto& withArc = Get<platform::CheckBox>(d.Form(), "IdxWArcCheck");
  EXPECT_EQ(withArc.Value(), 1);
  // A radial angle lays the second size along the arc; 45 lies across it.
  Type(d, List(d, "AngleCombo"), "30");
  // End compensation is offered only while one side of the rectangle lies along the arc. At 120
  // the first size does and at 30 the second; at 45 neither does, so the frame is hidden.
  EXPECT_TRUE(Visible(d, "EndCmpFrame"));
  Type(d, List(d, "AngleCombo"), "45");
  EXPECT_FALSE(Visible(d, "EndCmpFrame"));
  Type(d, List(d, "AngleCombo"), "120");
  Get<platform::CheckBox>(d.Form(), "EndCmpCheck").SetValue(1);
  d.PressOk();
  const core::EntityRecord& e = Command.CurrentEntity;
  EXPECT_TRUE(e.Tool.Letter == "D");
  EXPECT_EQ(e.Tool.StationNumber, 5);
  EXPECT_EQ(e.Tool.IndexAngle, 120.0f);
  // A ticked box is stored as -1: IntParams[2] comes from the index-with-arc box, which was ticked
  // from the start, and EndComp from the box set above.
  EXPECT_EQ(e.IntParams[2], -1);
  EXPECT_EQ(e.EndComp, -1);
}

// The index angle typed for an auto-index station is stored for every
// auto-index type, 20 to 39.
TEST_F(ArcToolingDialog, ATypedIndexAngleIsKeptOnEveryAutoIndexType) {
  // The values are the two ends of the range and the two sides of the step from 29 to 30. The
  // station table and the tool's slot get the same type, while slot 2 goes back to 10 so that
  // station 5 remains the only one offered.
  for (const std::int16_t type : {20, 29, 30, 39}) {
    SCOPED_TRACE(type);
    Stations.StationTable[5].StationType = type;
    ToolRecord rect = Rec("D", "Rect 20x5", {20, 5}, {{5, 0}, {3, 0}}, type);
    rect.Slots[2].StationType = 10;
    WriteLibrary("D", {rect});
    ToolingFrame& d = Open(ArcEntity(50, 30, 90, -1), false);
    List(d, "ShapeList").SetListIndex(1);
    ASSERT_EQ(List(d, "StationList").Text(), "Station 5");
    Type(d, List(d, "AngleCombo"), "30");
    d.PressOk();
    ASSERT_EQ(d.Result(), ToolingResult::Accepted);
    EXPECT_EQ(Command.CurrentEntity.Tool.StationType, type);
    EXPECT_EQ(Command.CurrentEntity.Tool.IndexAngle, 30.0f);
  }
}

// ---------------------------------------------------------- present tool

TEST_F(ArcToolingDialog, TooledArcOpensWithItsToolAndCancelLeavesIt) {
  core::EntityRecord arc = ArcEntity(50, 30, 90, -1);
  // The same tool as in the library, 20x5 in station 5 of type 20, with an index angle of 120; the
  // dialog has to find it there to fill its lists.
  arc.Tool = Tool("D", "Rect 20x5", 20, 5, 5, 20, 0, 120);
  arc.Tool.SettingsNumber = 3;
  arc.IntParams[2] = -1;
  arc.EndComp = -1;
  arc.Params[3] = 4;
  // Marks the pitch as the given value, so the row opens with the stored 4 in its first box.
  arc.IntParams[6] = 1;
  ToolingFrame& d = Open(arc, false);
  EXPECT_EQ(d.Form().Caption(), "Tooling - Arc");
  EXPECT_EQ(List(d, "ShapeList").Text(), "Rectangle");
  EXPECT_EQ(List(d, "SizeList").Text(), "20x5");
  EXPECT_EQ(List(d, "StationList").Text(), "Station 5");
  EXPECT_EQ(List(d, "AngleCombo").Text(), "120");
  EXPECT_EQ(Get<platform::CheckBox>(d.Form(), "IdxWArcCheck").Value(), 1);
  EXPECT_TRUE(Visible(d, "EndCmpFrame"));
  EXPECT_EQ(Row(d)[0], "4");
  EXPECT_EQ(d.PunchSettingsNumber, 3);
  d.PressCancel();
  // The whole record is compared, because opening fills the boxes and recalculates the row, and
  // none of that may reach the entity on Cancel.
  EXPECT_EQ(Command.CurrentEntity, arc);
}

TEST_F(ArcToolingDialog, ToolGoneFromTheLibraryOpensFresh) {
  core::EntityRecord arc = ArcEntity(50, 0, 90, 0);
  // No round tool of 7 is in the library, so the dialog opens as for an untooled arc: the first
  // type, no size, and the station list disabled until a size is chosen.
  arc.Tool = Tool("A", "Round 7", 7, 0, 1);
  ToolingFrame& d = Open(arc, false);
  EXPECT_EQ(List(d, "ShapeList").Text(), "Diameter");
  EXPECT_EQ(List(d, "SizeList").ListIndex(), -1);
  EXPECT_FALSE(List(d, "StationList").Enabled());
  d.PressCancel();
}

// ---------------------------------------------------------- profile head

TEST_F(ArcToolingDialog, ProfileHeadLayoutShowsLeadsBesideTheNibbling) {
  Machine.ProfilerPresent = -1;
  Stations.ProfilerStation = 6;
  Stations.ProfilerStationName = "Plasma";
  Stations.StationTable[6].StationType = 1;
  core::EntityRecord arc = ArcEntity(50, 0, 90, 1);
  // A step left on the arc beforehand, to show that tooling with the profile head does not clear
  // it although it sets no hits.
  arc.Params[12] = 7;
  ToolingFrame& d = Open(arc, true);
  // The head appears in the type list under the station's own name and is the automatic choice
  // here; it is stored with the letter P and has no size to select.
  EXPECT_EQ(List(d, "ShapeList").Text(), "Plasma");
  EXPECT_TRUE(platform::ShownWhole(*d.Form().Find("LeadFrame")));
  EXPECT_TRUE(platform::ShownWhole(*d.Form().Find("PunchFrame")));
  EXPECT_TRUE(platform::ShownWhole(*d.Form().Find("ButtonPanel")));
  EXPECT_FALSE(List(d, "SizeList").Visible());
  Get<platform::OptionButton>(d.Form(), "LeadInOption", 1).SetValue(true);
  Type(d, Get<platform::TextBox>(d.Form(), "LineInBox", 1), "3");
  d.PressOk();
  const core::EntityRecord& e = Command.CurrentEntity;
  EXPECT_TRUE(e.Tool.Letter == "P");
  EXPECT_EQ(e.Tool.StationNumber, 6);
  EXPECT_EQ(e.LeadIn.Kind, 1);
  EXPECT_EQ(e.LeadIn.Length, 3.0f);
  EXPECT_EQ(e.IntParams[1], 0);
  EXPECT_EQ(e.Params[12], 7.0f);  // the angular pitch is kept
}

// ------------------------------------------------- from the arc dialogs

TEST_F(ArcToolingDialog, ToolingButtonOfThePolarArcDialogStoresTheToolWithTheArc) {
  InstallToolingLinks();
  Command.CurrentEntity = core::EntityRecord{};
  InputFrame& input = PArcDialog(MainSession);
  input.Open();
  platform::Form& form = input.Form();
  Get<platform::TextBox>(form, "InptBox", 1).SetText("0");
  Get<platform::TextBox>(form, "InptBox", 2).SetText("0");
  Get<platform::TextBox>(form, "InptBox", 3).SetText("50");
  Get<platform::ComboBox>(form, "AngleCombo", 1).SetText("0");
  Get<platform::ComboBox>(form, "AngleCombo", 2).SetText("90");
  platform::Form& tooling = ArcTolDialog(MainSession).Form();
  // The press on the tooling button below does not return until the tooling dialog is closed, so
  // the steps that operate that dialog must be queued before it. The lambda refers to locals of
  // this test, which stay alive throughout the press.
  platform::CallLater(0, [&] {
    EXPECT_EQ(tooling.Caption(), "Apply Tooling - Arc");
    // Index 0 is Round 5, chosen over the preferred Round 10, so the stored tool shows that the
    // user's choice was the one carried back.
    Get<platform::ComboBox>(tooling, "SizeList").SetListIndex(0);
    Get<platform::CommandButton>(tooling, "ToolingOk").Press();
  });
  testsupport::CloseIfLeftOpen(tooling, false);
  Get<platform::CommandButton>(form, "ToolingBttn").Press();
  EXPECT_EQ(Get<platform::CheckBox>(form, "ToolingCheck").Value(), 1);
  EXPECT_EQ(Get<platform::Label>(form, "ToolingLabel").Caption(), "Diameter 5");
  input.PressOk();
  const core::EntityRecord stored = session.Record(MainSession.RecordCount);
  EXPECT_EQ(stored.Type, core::TypeArcProfile);
  EXPECT_TRUE(stored.Tool.Letter == "A");
  EXPECT_EQ(stored.Tool.Sizes[1], 5.0f);
  // 78.54 / 1.25 is 62.8, so 63 gaps and 64 hits.
  EXPECT_EQ(stored.IntParams[1], 64);  // 1.25 mm pitch over 78.54 mm
}

// The same dialog opened for the other session has its own form and must read and write that
// session's flags. Cancelling it may set only ToolingSession.CancelRequested; the main session's
// flag stays 0.
TEST_F(ArcToolingDialog, TwinWorksOnTheToolingSession) {
  ToolingSession.ApplyFlag = -1;
  ToolingSession.CommandCode = kCommandPArc;
  Command.CurrentEntity = ArcEntity(50, 0, 90, 1);
  ToolingFrame& d = ArcTolDialog(ToolingSession);
  ASSERT_TRUE(d.Begin());
  EXPECT_EQ(d.Form().Name(), "ITArcTol");
  EXPECT_EQ(d.Form().Caption(), "Apply Tooling - Arc");
  EXPECT_EQ(List(d, "SizeList").Text(), "10");
  platform::PressKey(d.Form(), 19);
  EXPECT_FALSE(d.Form().Loaded());
  EXPECT_EQ(ToolingSession.CancelRequested, -1);
  EXPECT_EQ(MainSession.CancelRequested, 0);
}

}  // namespace
}  // namespace toolingtest
