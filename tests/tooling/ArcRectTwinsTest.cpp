// The arc and rectangle tooling dialogs in both windows: each rule is
// checked on the main window's dialog (ArcTol, RectTol1, RectTol2) and on
// its twin of the associative tooling window (ITArcTol, ITRectTol1,
// ITRectTol2), which is the same class on ToolingSession.
#include <cmath>
#include <stdexcept>

#include "ToolingFixture.h"
#include "canvas_core/EntityText.h"
#include "input/ArcForms.h"
#include "input/InputForms.h"
#include "input/InputFrame.h"
#include "platform/Application.h"
#include "platform/Keys.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Testing.h"
#include "tooling/ArcNibbling.h"
#include "tooling/ArcToolChoice.h"
#include "tooling/ShapeToolRules.h"
#include "tooling/ToolingCommands.h"
#include "tooling/ToolingLinks.h"
#include "core/EntityUpdate.h"
#include "core/Format.h"
#include "core/Rounding.h"
#include "tooling/PopupTooling.h"
#include "tooling/ToolingForms.h"
#include "tooling/ToolingFrame.h"
#include "tooling/TurretFiles.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/WorkFiles.h"
#include "ModalSteps.h"

namespace toolingtest {
namespace {

constexpr int kPauseKey = 19;

ToolRecord Tool4(const std::string& letter, const std::string& name, std::vector<float> sizes,
                 std::vector<std::pair<std::int16_t, float>> slots, std::int16_t type = 10) {
  ToolRecord t = Rec(letter, name, sizes[0], sizes.size() > 1 ? sizes[1] : 0, std::move(slots), type);
  for (std::size_t k = 2; k < sizes.size(); ++k) t.Sizes[static_cast<int>(k) + 1] = sizes[k];
  return t;
}

core::EntityRecord ArcEntity(float radius, float start, float sweep, std::int16_t side) {
  core::EntityRecord e;
  core::ClearEntity(e);
  e.Type = core::TypeArcProfile;
  e.Params[1] = radius;
  e.Params[2] = static_cast<float>(2 * 3.14159265358979 * radius * std::abs(sweep) / 360);
  e.Params[10] = start;
  e.Params[11] = sweep;
  e.CompSide = side;
  return e;
}

core::EntityRecord RectEntity(float x, float y, float angle, std::int16_t side = -1) {
  core::EntityRecord e;
  core::ClearEntity(e);
  e.Type = core::TypeRectangle;
  e.Name = "Rectangle";
  e.Params[1] = x;
  e.Params[2] = y;
  e.Params[10] = angle;
  e.CompSide = side;
  return e;
}

const char* WindowName(const EditSession& s) { return s.Window == CanvasWindow::Tooling ? "tooling window" : "main window"; }

class Twins : public ToolingFixture {
 protected:
  Twins() {
    Machine.PunchMachine = -1;
    Machine.ProfilerPresent = 0;
    Material.DefaultNibbleIncrement = 0;
    Tolerances.MatchTolerance = 0.1;
    Command.ToolingFormLeft = Command.ToolingFormTop = -999.0f;
    ClearToolsInUse(kMainDrawing, ToolsInUse);
    ClearToolsInUse(kToolingDrawing, ToolingToolsInUse);
    WriteLibrary("A", {Rec("A", "Round 5", 5, 0, {{1, 0}}), Rec("A", "Round 10", 10, 0, {{2, 0}})});
    Material.LibraryDefaults[4].ToolNumber = 2;
    WriteLibrary("B", {Rec("B", "Square 10", 10, 10, {{3, 0}, {5, 0}})});
    WriteLibrary("D", {Rec("D", "Rect 20x5", 20, 5, {{5, 0}}, 20)});
    WriteLibrary("M", {Tool4("M", "Cross", {20, 20, 5, 10}, {{4, 0}})});
    for (EditSession* s : Windows()) {
      s->ApplyFlag = 0;
      s->CancelRequested = 0;
      s->InputMode = 1;
      s->PickedEntity = 0;
    }
    MainSession.CommandCode = kCommandPArc;
    ToolingSession.CommandCode = kCommandPArc;
  }
  static std::vector<EditSession*> Windows() { return {&MainSession, &ToolingSession}; }

  ToolingFrame& OpenArc(EditSession& s, const core::EntityRecord& arc, bool apply = false) {
    Command.CurrentEntity = arc;
    s.ApplyFlag = apply ? -1 : 0;
    ToolingFrame& d = ArcTolDialog(s);
    EXPECT_TRUE(d.Begin());
    return d;
  }
  ToolingFrame& OpenRect(EditSession& s, const core::EntityRecord& rect, bool apply = false) {
    Command.CurrentEntity = rect;
    s.ApplyFlag = apply ? -1 : 0;
    ToolingFrame& d = RectTol1Dialog(s);
    EXPECT_TRUE(d.Begin());
    return d;
  }
  static platform::ComboBox& List(ToolingFrame& d, const char* name) { return Get<platform::ComboBox>(d.Form(), name); }
  static platform::TextBox& Box(ToolingFrame& d, const char* name, int index = -1) {
    return Get<platform::TextBox>(d.Form(), name, index);
  }
  static platform::CheckBox& Check(ToolingFrame& d, const char* name) { return Get<platform::CheckBox>(d.Form(), name); }
  // A box typed into and left, as the Ok button's focus does.
  static void Type(platform::TextBox& box, const std::string& text) {
    if (box.GotFocus) box.GotFocus();
    box.SetText(text);
    if (box.LostFocus) box.LostFocus();
  }
  static std::vector<std::string> Row(ToolingFrame& d) {
    return {Box(d, "PunchBox", 1).Text(), Box(d, "PunchBox", 2).Text(), Box(d, "PunchBox", 3).Text()};
  }
  // The tooling drawing's work file with its header.
  void OpenToolingDrawing(float sheetX, float sheetY, float thickness) {
    ASSERT_TRUE(workfiles::OpenToolingWorkFile());
    core::EntityRecord header = canvastest::Header(sheetX, sheetY);
    header.Params[3] = thickness;
    header.RecordCount = 1;
    workfiles::WriteRecord(WorkFiles.ITool, 1, header);
    WorkFiles.ITool.Flush();
    ToolingSession.RecordCount = ToolingSession.StoredRecordCount = 1;
  }
  // A record appended to the tooling drawing.
  std::int32_t AddToolingRecord(const core::EntityRecord& r) {
    const std::int32_t n = ToolingSession.RecordCount + 1;
    workfiles::WriteRecord(WorkFiles.ITool, n, r);
    core::EntityRecord header = workfiles::ReadRecord(WorkFiles.ITool, 1);
    header.RecordCount = n;
    workfiles::WriteRecord(WorkFiles.ITool, 1, header);
    WorkFiles.ITool.Flush();
    ToolingSession.RecordCount = ToolingSession.StoredRecordCount = n;
    return n;
  }
  // The active turret 1 holding each tool at its station.
  void Turret(const std::vector<std::pair<ToolRecord, std::int16_t>>& tools) {
    SetTurretPlaces({1, 2, 3, 4, 5, 6});
    std::vector<std::string> lines;
    for (int p = 1; p <= 6; ++p) {
      std::string line = std::string(kEmptyToolKey);
      for (const auto& [tool, station] : tools)
        if (station == p) line = ToolKey(tool.Letter.Str(), tool.ToolName.Str(), tool.Sizes, "0", station);
      lines.push_back(std::to_string(p) + "," + line);
    }
    ASSERT_TRUE(platform::WriteLines(TurretFilePath(Material.TurretPrefix, 1), lines));
    Drawing.ActiveTurret.Number = 1;
  }

  platform::ScriptedDialogs dialogs;
};

// ------------------------------------------------------------ Cancel

// Every way out but Ok gives CurrentEntity back as the dialog found it:
// the tool, the pierce punch (which the arc's load fills with the default
// one, and the second tool that a rectangle's "2nd Tool Active :" drops)
// and the leads.
TEST_F(Twins, CancelEscAndPauseGiveTheEntityBack) {
  Material.DefaultPierceTool = Tool("A", "Round 5", 5, 0, 1);
  core::EntityRecord arc = ArcEntity(50, 0, 90, 1);
  arc.Tool = Tool("A", "Round 10", 10, 0, 2);
  arc.LeadIn.Kind = 1;
  arc.LeadIn.Length = 4;
  core::EntityRecord rect = RectEntity(50, 40, 0);
  rect.Tool = Tool("B", "Square 10", 10, 10, 3);
  rect.Pierce = Tool("A", "Round 5", 5, 0, 1);
  rect.Params[5] = 2;
  enum class Way { Cancel, Esc, Pause };
  for (EditSession* s : Windows()) {
    for (const Way way : {Way::Cancel, Way::Esc, Way::Pause}) {
      for (const bool isArc : {true, false}) {
        SCOPED_TRACE(::testing::Message() << WindowName(*s) << (isArc ? " arc" : " rectangle") << " way "
                                          << static_cast<int>(way));
        const core::EntityRecord before = isArc ? arc : rect;
        ToolingFrame& d = isArc ? OpenArc(*s, arc) : OpenRect(*s, rect);
        if (isArc) {
          EXPECT_TRUE(Command.CurrentEntity.Pierce.Letter == "A");  // the default pierce punch offered
          List(d, "SizeList").SetListIndex(0);
        } else {
          ASSERT_EQ(Check(d, "YTolCheck").Value(), 1);
          platform::ClickMouse(Check(d, "YTolCheck"));
          EXPECT_EQ(Command.CurrentEntity.Pierce.Tooled, 0);  // the switch drops it at once
        }
        d.Form().Show();
        platform::YieldToEvents();
        // The keys as a keyboard gives them to the control with the focus.
        auto& ok = Get<platform::CommandButton>(d.Form(), "ToolingOk");
        if (way == Way::Cancel) d.PressCancel();
        if (way == Way::Esc) platform::PressKey(ok, platform::KeyEscape);
        if (way == Way::Pause) platform::PressKey(ok, kPauseKey);
        platform::YieldToEvents();
        EXPECT_FALSE(d.Form().Loaded());
        EXPECT_EQ(d.Result(), ToolingResult::Cancelled);
        EXPECT_EQ(Command.CurrentEntity, before);
        EXPECT_EQ(s->CancelRequested, 0);  // normal mode: the series is not asked to stop
      }
    }
  }
}

// ------------------------------------------------------ the pierce punch

TEST_F(Twins, ArcKeepsItsOwnPiercePunch) {
  Material.DefaultPierceTool = Tool("A", "Round 5", 5, 0, 1);
  const core::ToolingBlock own = Tool("A", "Round 10", 10, 0, 2);
  for (EditSession* s : Windows()) {
    SCOPED_TRACE(WindowName(*s));
    core::EntityRecord arc = ArcEntity(50, 0, 90, 1);
    ToolingFrame& d = OpenArc(*s, arc);
    EXPECT_EQ(Command.CurrentEntity.Pierce, Material.DefaultPierceTool);
    EXPECT_EQ(Get<platform::Label>(d.Form(), "PierceLabel").Caption(), ToolText(Material.DefaultPierceTool));
    d.PressCancel();
    arc.Pierce = own;
    ToolingFrame& kept = OpenArc(*s, arc);
    EXPECT_EQ(Command.CurrentEntity.Pierce, own);
    EXPECT_EQ(Get<platform::Label>(kept.Form(), "PierceLabel").Caption(), ToolText(own));
    kept.PressCancel();
  }
}

// The profile head's pierce punch is a tooled round "A" punch only: a
// square "B" pierce tool ticked "Punch Pierce" gets no lead flag, is not
// kept with the arc and does not become the default pierce tool.
TEST_F(Twins, OnlyARoundPunchPiercesTheProfileHeadsArc) {
  Machine.ProfilerPresent = -1;
  Stations.ProfilerStation = 6;
  Stations.ProfilerStationName = "Plasma";
  Stations.StationTable[6].StationType = 1;
  const core::ToolingBlock round = Tool("A", "Round 5", 5, 0, 1);
  const core::ToolingBlock square = Tool("B", "Square 10", 10, 10, 3);
  const core::ToolingBlock earlier = Tool("A", "Round 10", 10, 0, 2);
  struct Case {
    const char* Why;
    core::ToolingBlock Pierce;
    bool Kept;
  } cases[] = {
      {"a round punch", round, true},
      {"a square punch", square, false},
  };
  for (EditSession* s : Windows()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << WindowName(*s) << ": " << c.Why);
      Material.DefaultPierceTool = earlier;
      ToolingFrame& d = OpenArc(*s, ArcEntity(50, 0, 90, 1));
      const int head = d.ShapeLetterIndex("P");
      ASSERT_GE(head, 0);
      List(d, "ShapeList").SetListIndex(head);
      ASSERT_TRUE(Get<platform::Frame>(d.Form(), "LeadFrame").Visible());
      Command.CurrentEntity.Pierce = c.Pierce;  // as the "Pierce Tool" button chose it
      Get<platform::OptionButton>(d.Form(), "LeadInOption", 1).SetValue(true);
      Type(Box(d, "LineInBox", 1), "3");
      Check(d, "PierceCheck").SetValue(1);
      d.PressOk();
      ASSERT_EQ(d.Result(), ToolingResult::Accepted);
      const core::EntityRecord& e = Command.CurrentEntity;
      EXPECT_TRUE(e.Tool.Letter == "P");
      EXPECT_EQ(e.LeadIn.Kind, 1);
      EXPECT_EQ(e.LeadIn.Flag, c.Kept ? -1 : 0);
      core::ToolingBlock cleared;
      core::ClearToolingBlock(cleared);
      EXPECT_EQ(e.Pierce, c.Kept ? c.Pierce : cleared);
      EXPECT_EQ(Material.DefaultPierceTool, c.Kept ? c.Pierce : earlier);
    }
  }
}

// The automatic rectangle choice's size texts in inches, as both windows'
// dialogs list them: the outside round tools to 3 decimals, a rectangle
// punch lying along a wide rectangle to 3 each.
TEST_F(Twins, TheRectangleChoiceListsInchSizesToItsPassesDecimals) {
  Machine.InchUnits = -1;
  WriteLibrary("D", {Rec("D", "Rect 20x3", 20, 3, {{4, 0}})});
  struct Case {
    const char* Why;
    core::EntityRecord Rect;
    std::vector<std::string> Sizes;
  } cases[] = {
      {"outside", RectEntity(50, 40, 0, 1), {"0.197", "0.394"}},
      {"wide", RectEntity(20, 3, 0), {"0.787x0.118"}},
  };
  for (EditSession* s : Windows()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << WindowName(*s) << ": " << c.Why);
      ToolingFrame& d = OpenRect(*s, c.Rect, true);
      platform::ComboBox& sizes = List(d, "SizeList");
      std::vector<std::string> items;
      for (int k = 0; k < sizes.ListCount(); ++k) items.push_back(sizes.List(k));
      EXPECT_EQ(items, c.Sizes);
      EXPECT_GE(sizes.ListIndex(), 0);
      d.PressCancel();
    }
  }
  Machine.InchUnits = 0;
}

// -------------------------------------------------- the settings numbers

// Each opening starts both numbers at 1; the tool's own number replaces
// the one of its kind.
TEST_F(Twins, BothSettingsNumbersStartAtOne) {
  Machine.ProfilerPresent = -1;
  Stations.ProfilerStation = 6;
  Stations.ProfilerStationName = "Plasma";
  core::ToolingBlock round = Tool("A", "Round 10", 10, 0, 2);
  round.SettingsNumber = 7;
  core::ToolingBlock head = Tool("P", "Plasma", 0, 0, 6, 1);
  head.SettingsNumber = 4;
  struct Case {
    const char* Why;
    core::ToolingBlock Tool;
    std::int32_t Punch, Profile;
  } cases[] = {
      {"a punch tool", round, 7, 1},
      {"the profile head after it", head, 1, 4},
      {"no tool", core::ToolingBlock{}, 1, 1},
  };
  for (EditSession* s : Windows()) {
    for (const bool isArc : {true, false}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << WindowName(*s) << (isArc ? " arc: " : " rectangle: ") << c.Why);
        core::EntityRecord e = isArc ? ArcEntity(50, 0, 90, 1) : RectEntity(40, 20, 0);
        e.Tool = c.Tool;
        ToolingFrame& d = isArc ? OpenArc(*s, e) : OpenRect(*s, e);
        EXPECT_EQ(d.PunchSettingsNumber, c.Punch);
        EXPECT_EQ(d.ProfileSettingsNumber, c.Profile);
        d.PressCancel();
      }
    }
  }
}

// ------------------------------------------------------- the type list

// No tool type to offer: Ok says so and the dialog stays open.
TEST_F(Twins, AnEmptyTypeListIsRefusedByOk) {
  for (EditSession* s : Windows()) {
    for (const bool isArc : {true, false}) {
      SCOPED_TRACE(::testing::Message() << WindowName(*s) << (isArc ? " arc" : " rectangle"));
      // The arc lists a type only when its library holds a tool; the
      // rectangle has none without punching or a profile head.
      for (const char* letter : {"A", "B", "C", "D", "E", "F", "M"}) WriteLibrary(letter, {});
      Machine.PunchMachine = isArc ? -1 : 0;
      dialogs.messages.clear();
      ToolingFrame& d = isArc ? OpenArc(*s, ArcEntity(50, 0, 90, 1)) : OpenRect(*s, RectEntity(40, 20, 0));
      EXPECT_EQ(List(d, "ShapeList").ListCount(), 0);
      d.PressOk();
      EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Tool Type Must Be Selected !"}));
      EXPECT_TRUE(d.Form().Loaded());
      d.PressCancel();
    }
  }
}

// The 17 letters are written afresh at each opening: an inside arc after an
// arc on the line finds no cruciform left from before.
TEST_F(Twins, TheLettersOfTheTypeListAreClearedAtEachOpening) {
  WriteLibrary("G", {Rec("G", "Single-D", 10, 8, {{3, 0}})});
  for (EditSession* s : Windows()) {
    SCOPED_TRACE(WindowName(*s));
    ToolingFrame& line = OpenArc(*s, ArcEntity(50, 0, 90, 0));
    EXPECT_GE(line.ShapeLetterIndex("M"), 0);
    line.PressCancel();
    ToolingFrame& inside = OpenArc(*s, ArcEntity(50, 0, 90, -1));
    EXPECT_EQ(inside.ShapeLetterIndex("M"), -1);
    for (std::size_t k = static_cast<std::size_t>(List(inside, "ShapeList").ListCount()); k < inside.ShapeLetters.size(); ++k)
      EXPECT_EQ(inside.ShapeLetters[k], "") << k;
    inside.PressCancel();
  }
}

// The cruciform is offered outside only on a quarter arc that starts on an
// axis; on the line always; inside never.
TEST_F(Twins, TheCruciformOnAnOutsideQuarterArc) {
  struct Case {
    float Start, Sweep;
    std::int16_t Side;
    std::vector<std::string> Types;
  } cases[] = {
      {90, 90, 1, {"Diameter", "Square", "Rectangle", "Cruciform"}},
      {180, -90, 1, {"Diameter", "Square", "Rectangle", "Cruciform"}},
      {89.6f, 90, 1, {"Diameter", "Square", "Rectangle", "Cruciform"}},
      {45, 90, 1, {"Diameter", "Square", "Rectangle"}},
      {90, 89.9f, 1, {"Diameter", "Square", "Rectangle"}},
      {90, 90, -1, {"Diameter", "Square", "Rectangle"}},
      {45, 30, 0, {"Diameter", "Square", "Rectangle", "Cruciform"}},
  };
  for (EditSession* s : Windows()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << WindowName(*s) << " start " << c.Start << " sweep " << c.Sweep << " side "
                                        << c.Side);
      ToolingFrame& d = OpenArc(*s, ArcEntity(10, c.Start, c.Sweep, c.Side));
      std::vector<std::string> types;
      for (int k = 0; k < List(d, "ShapeList").ListCount(); ++k) types.push_back(List(d, "ShapeList").List(k));
      EXPECT_EQ(types, c.Types);
      d.PressCancel();
    }
  }
}

// ------------------------------------------------------- the Load values

TEST_F(Twins, LoadValuesOfTheArc) {
  struct Angles {
    float Start, Sweep;
    double Want[4];
  } angles[] = {
      {30, -45, {30, 300, 210, 120}},
      {30, 45, {30, 120, 210, 300}},
      {350.5f, 10, {350.5, 80.5, 170.5, 260.5}},
      {-90, -30, {270, 180, 90, 0}},
  };
  for (const Angles& a : angles) {
    SCOPED_TRACE(a.Start);
    const ArcTooling arc = ArcToolingOf(ArcEntity(10, a.Start, a.Sweep, 0), false);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(arc.Aligned[k], a.Want[k]) << k;
  }
  struct Info {
    float Radius;
    std::int16_t Side;
    bool Inch;
    const char* Caption;
  } infos[] = {
      {12.5f, -1, false, "Inside 12.5mm Radius"},
      {12.5f, -1, true, "Inside 0.4921\" Radius"},
      {50, 0, false, "50mm Radius"},
      {1234.5678f, 1, false, "Outside 1234.568mm Radius"},
  };
  for (EditSession* s : Windows()) {
    for (const Info& i : infos) {
      SCOPED_TRACE(::testing::Message() << WindowName(*s) << " " << i.Caption);
      Machine.InchUnits = i.Inch ? -1 : 0;
      ToolingFrame& d = OpenArc(*s, ArcEntity(i.Radius, 30, -45, i.Side));
      EXPECT_EQ(Get<platform::Label>(d.Form(), "ToolingInfo").Caption(), i.Caption);
      // No tool that lies along the arc: the index angle proposed is the
      // direction along it.
      EXPECT_EQ(List(d, "AngleCombo").Text(), "300");
      d.PressCancel();
    }
  }
  Machine.InchUnits = 0;
}

// ----------------------------------------------------------- the nibbling

TEST(ArcTwinNibbling, TheIssuesRowsOfHits) {
  struct Case {
    const char* Why;
    float Radius;
    std::int16_t Side;
    const char* Letter;
    float Size;
    bool EndComp;
    double Pitch, Angle, StartTag;
    std::int32_t Hits;
    std::int16_t Mode;
    // Out.
    double Radius2, Length;
    double WantPitch;
    std::int32_t WantHits;
    double WantAngle, WantTag;
  } cases[] = {
      {"outside round 10", 50, 1, "A", 10, false, 0, 0, 0, 0, kNibbleNone, 55, 86.3938, 2.5, 36, 2.571, 0},
      {"a square with end compensation", 50, 1, "B", 10, true, 0, 0, 0, 0, kNibbleNone, 55, 86.3938, 2.5, 32, 2.567, 0},
      {"angular pitch 30", 50, 1, "A", 10, false, 0, 30, 0, 0, kNibbleByAngle, 55, 86.3938, 28.7979, 4, 30, 0},
      {"ten hits", 50, 1, "A", 10, false, 0, 0, 0, 10, kNibbleByHits, 55, 86.3938, 9.5993, 10, 10, 0},
      {"one hit outside is two", 50, 1, "A", 10, false, 0, 0, 0, 1, kNibbleByHits, 55, 86.3938, 86.3938, 2, 90, 0},
      {"a start tag of 10", 50, 1, "A", 10, false, 2.5, 0, 10, 0, kNibbleByPitch, 55, 86.3938, 2.5, 32, 2.534, 10},
      {"a tag longer than the path is dropped", 50, 1, "A", 10, false, 2.5, 0, 100, 0, kNibbleByPitch, 55, 86.3938,
       2.5, 36, 2.571, 0},
      {"inside radius 5 with round 10: one hit", 5, -1, "A", 10, false, 0, 0, 0, 0, kNibbleNone, 0, 0, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    ArcNibbling n;
    n.ArcRadius = c.Radius;
    n.SweepAngle = 90;
    n.ArcSide = c.Side;
    n.Letter = c.Letter;
    n.SelectedSizes[1] = c.Size;
    n.SelectedSizes[2] = c.Letter[0] == 'A' ? 0 : c.Size;
    n.AngleSource = 1;
    n.ToolLengthAlongArc = c.Size;
    n.ToolWidthAcrossArc = c.Letter[0] == 'A' ? 0 : c.Size;
    n.EndComp = c.EndComp;
    n.NibblePitch = c.Pitch;
    n.AngularPitch = c.Angle;
    n.HitCount = c.Hits;
    n.NibbleMode = c.Mode;
    n.StartTag = c.StartTag;
    bool endCompUnticked = false;
    ArcNibblingEvents events;
    events.EndCompUnticked = [&] { endCompUnticked = true; };
    ComputeArcNibbling(n, events);
    if (c.Radius2 > 0) {
      EXPECT_EQ(n.EffectiveRadius, c.Radius2);
      EXPECT_NEAR(n.EffectiveArcLength, c.Length, 5e-5);
    }
    EXPECT_NEAR(n.NibblePitch, c.WantPitch, 5e-5);
    EXPECT_EQ(n.HitCount, c.WantHits);
    EXPECT_NEAR(n.AngularPitch, c.WantAngle, 5e-4);
    EXPECT_EQ(n.StartTag, c.WantTag);
    if (c.Side == -1) {
      EXPECT_EQ(n.NibbleMode, kNibbleByHits);
      EXPECT_FALSE(endCompUnticked);  // it was not ticked
    }
  }
}

// The dialog shows the rows in its boxes, and the spinners step from the
// text (a half to the even whole number; the ties of the pitch are the
// pure table's, ArcNibbling.HalfQuotientsGoToTheEvenCount).
TEST_F(Twins, NibblingBoxesAndSpinners) {
  for (EditSession* s : Windows()) {
    SCOPED_TRACE(WindowName(*s));
    ToolingFrame& d = OpenArc(*s, ArcEntity(50, 0, 90, 1));
    List(d, "ShapeList").SetListIndex(d.ShapeLetterIndex("A"));
    List(d, "SizeList").SetListIndex(1);
    ASSERT_EQ(List(d, "StationList").Text(), "Station 2");
    EXPECT_EQ(Row(d), (std::vector<std::string>{"2.5", "36", "2.571"}));
    d.PressCancel();
    // Over 120 degrees an angular pitch of 2.5, 8 and 2 each divides it.
    ToolingFrame& e = OpenArc(*s, ArcEntity(50, 10, 120, 1));
    List(e, "SizeList").SetListIndex(1);
    Type(Box(e, "PunchBox", 3), "2.5");
    EXPECT_EQ(Row(e)[1], "49");
    Get<platform::SpinButton>(e.Form(), "UpDown", 3).ClickUp();
    EXPECT_EQ(Row(e), (std::vector<std::string>{"7.679", "16", "8"}));  // 7.5 up to 8
    Type(Box(e, "PunchBox", 3), "2.5");
    Get<platform::SpinButton>(e.Form(), "UpDown", 3).ClickDown();
    EXPECT_EQ(Box(e, "PunchBox", 3).Text(), "2");  // -2.5 to -2, taken with the sweep's sign
    ToolingFrame& d2 = e;
    Type(Box(d2, "PunchBox", 2), "1");  // two at least outside
    EXPECT_EQ(Box(d2, "PunchBox", 2).Text(), "2");
    Get<platform::SpinButton>(d2.Form(), "UpDown", 2).ClickDown();
    EXPECT_EQ(Box(d2, "PunchBox", 2).Text(), "2");
    d2.PressCancel();
  }
}

// A round tool's row is worked out on the path of its centre as soon as its
// size is picked: the row shown before the station is the one the station
// leaves and the one Ok stores.
TEST_F(Twins, TheRoundToolsRowShownBeforeTheStationIsTheOneStored) {
  WriteLibrary("A", {Rec("A", "Round 10", 10, 0, {{1, 0}, {2, 0}})});
  struct Case {
    const char* Why;
    std::int16_t Side;
    std::vector<std::string> Row;
  } cases[] = {
      {"outside", 1, {"2.5", "36", "2.571"}},  // on radius 55
      {"inside", -1, {"2.5", "29", "3.214"}},  // on radius 45
      {"on the line", 0, {"2.5", "32", "2.903"}},
  };
  for (EditSession* s : Windows()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << WindowName(*s) << ": " << c.Why);
      ToolingFrame& d = OpenArc(*s, ArcEntity(50, 0, 90, c.Side));
      List(d, "ShapeList").SetListIndex(d.ShapeLetterIndex("A"));
      List(d, "SizeList").SetListIndex(0);
      ASSERT_EQ(List(d, "StationList").ListCount(), 2);
      ASSERT_EQ(List(d, "StationList").ListIndex(), -1);
      EXPECT_EQ(Row(d), c.Row);
      List(d, "StationList").SetListIndex(1);
      EXPECT_EQ(Row(d), c.Row);
      d.PressOk();
      ASSERT_EQ(d.Result(), ToolingResult::Accepted);
      const core::EntityRecord& e = Command.CurrentEntity;
      EXPECT_EQ(core::FormatValue(core::RoundTo(e.Params[3], 3), -1), c.Row[0]);
      EXPECT_EQ(std::to_string(e.IntParams[1]), c.Row[1]);
      EXPECT_EQ(core::FormatValue(core::RoundTo(e.Params[12], 3), -1), c.Row[2]);
    }
  }
}

// More hits than a record holds, typed or worked out from a tiny pitch,
// are shown as they are and refused by Ok.
TEST_F(Twins, HitsAbove32767AreRefusedByOk) {
  for (EditSession* s : Windows()) {
    for (const bool typed : {true, false}) {
      SCOPED_TRACE(::testing::Message() << WindowName(*s) << (typed ? " typed" : " from the pitch"));
      dialogs.messages.clear();
      ToolingFrame& d = OpenArc(*s, ArcEntity(50, 0, 90, 1));
      List(d, "ShapeList").SetListIndex(d.ShapeLetterIndex("A"));
      List(d, "SizeList").SetListIndex(1);
      if (typed) Type(Box(d, "PunchBox", 2), "40000");
      else Type(Box(d, "PunchBox", 1), "0.001");
      EXPECT_GT(std::stol(Box(d, "PunchBox", 2).Text()), 32767);
      d.PressOk();
      EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Invalid No.of Hits !"}));
      ASSERT_TRUE(d.Form().Loaded());
      Type(Box(d, "PunchBox", 2), "32767");
      d.PressOk();
      ASSERT_EQ(d.Result(), ToolingResult::Accepted);
      EXPECT_EQ(Command.CurrentEntity.IntParams[1], 32767);
    }
  }
}

// ------------------------------------------------- the automatic choice

// The round tool's first pass raises its level only for a tool it chose:
// meeting a default round tool too large to take does not end the choice.
TEST_F(Twins, TheArcsRoundToolChoiceGoesOnPastADefaultItDidNotTake) {
  struct Case {
    const char* Why;
    std::vector<float> Diameters;
    std::int16_t Default;
    const char* Chosen;
  } cases[] = {
      {"a later tool after the default", {5, 10, 6}, 2, "6"},
      {"the default first and too large", {10, 6}, 1, "6"},
      {"the default last", {5, 6, 8, 10}, 4, "8"},
      {"the default fits and ends it", {5, 4, 6}, 2, "4"},
  };
  for (EditSession* s : Windows()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << WindowName(*s) << " " << c.Why);
      std::vector<ToolRecord> rounds;
      for (float diameter : c.Diameters) rounds.push_back(Rec("A", "Round", diameter, 0, {{1, 0}}));
      WriteLibrary("A", rounds);
      Material.LibraryDefaults[4].ToolNumber = c.Default;
      ToolingFrame& d = OpenArc(*s, ArcEntity(2, 0, 90, 1), true);
      EXPECT_EQ(List(d, "SizeList").Text(), c.Chosen);
      d.PressCancel();
    }
  }
}

// With an active turret the automatic choices propose only tools that the
// turret holds: the round tool of an arc, the default round tool of an
// outside rectangle.
TEST_F(Twins, AutomaticChoicesTakeOnlyToolsOfTheActiveTurret) {
  const ToolRecord round10 = Rec("A", "Round 10", 10, 0, {{2, 0}});
  const ToolRecord round5 = Rec("A", "Round 5", 5, 0, {{1, 0}, {4, 0}});
  WriteLibrary("A", {round5, round10});
  for (EditSession* s : Windows()) {
    for (const bool held : {true, false}) {
      SCOPED_TRACE(::testing::Message() << WindowName(*s) << (held ? " held" : " not held"));
      if (held) Turret({{round10, 2}, {round5, 4}});
      else Turret({{round5, 4}});
      ToolingFrame& arc = OpenArc(*s, ArcEntity(50, 0, 90, 1), true);
      // The default round tool when the turret holds it, else the 5.
      EXPECT_EQ(List(arc, "SizeList").Text(), held ? "10" : "5");
      arc.PressCancel();
      ToolingFrame& rect = OpenRect(*s, RectEntity(40, 20, 0, 1), true);
      if (held) {
        EXPECT_EQ(List(rect, "ShapeList").Text(), "Diameter");
        EXPECT_EQ(List(rect, "SizeList").Text(), "10");
        EXPECT_EQ(List(rect, "StationList").Text(), "Station 2");
      } else {
        // Nothing proposed: the square tools wait for a choice.
        EXPECT_EQ(List(rect, "ShapeList").Text(), "Square");
        EXPECT_EQ(List(rect, "SizeList").ListIndex(), -1);
      }
      rect.PressCancel();
      // The sizes listed for a manual choice are those the turret holds.
      ToolingFrame& manual = OpenRect(*s, RectEntity(40, 20, 0, 1));
      List(manual, "ShapeList").SetListIndex(manual.ShapeLetterIndex("A"));
      EXPECT_EQ(List(manual, "SizeList").ListCount(), held ? 2 : 1);
      manual.PressCancel();
    }
  }
  Drawing.ActiveTurret.Number = 0;
}

// The square's passes as pure functions over the libraries read once: a
// square of 30 with square punches of 15, 20 and 18 takes 18 (over half
// and under two thirds of the side), on its fixed station at the slot's
// own angle, which Ok stores as the tool angle.
TEST_F(Twins, TheSquaresPassesAndTheAngleOfTheChosenSlot) {
  Material.LibraryDefaults[3].ToolNumber = 0;
  WriteLibrary("B", {Rec("B", "Square 15", 15, 15, {{1, 120}}), Rec("B", "Square 20", 20, 20, {{1, 120}}),
                     Rec("B", "Square 18", 18, 18, {{4, 45}, {3, 120}})});
  WriteLibrary("D", {});
  const RectCut cut = RectCut::From(RectEntity(30, 30, 30));
  LibraryCache libraries;
  const ShapeChoice c = ChooseRectTool(CurrentOfferContext(), cut, &libraries);
  ASSERT_TRUE(c.Chosen);
  std::vector<std::string> sizes;
  for (const ListEntry& e : c.Sizes) sizes.push_back(e.Text);
  EXPECT_EQ(sizes, (std::vector<std::string>{"15", "20", "18"}));
  EXPECT_EQ(c.Sizes[static_cast<std::size_t>(c.SizeIndex)].Text, "18");
  // The same library snapshot gives the same choice again.
  EXPECT_EQ(ChooseRectTool(CurrentOfferContext(), cut, &libraries).SizeIndex, c.SizeIndex);
  for (EditSession* s : Windows()) {
    SCOPED_TRACE(WindowName(*s));
    ToolingFrame& d = OpenRect(*s, RectEntity(30, 30, 30), true);
    EXPECT_EQ(List(d, "SizeList").Text(), "18");
    EXPECT_EQ(List(d, "StationList").Text(), "Station 3");
    d.PressOk();
    ASSERT_EQ(d.Result(), ToolingResult::Accepted);
    EXPECT_EQ(Command.CurrentEntity.Tool.StationNumber, 3);
    EXPECT_EQ(Command.CurrentEntity.Tool.ToolAngle, 120.0f);
    EXPECT_EQ(Command.CurrentEntity.Tool.IndexAngle, 0.0f);
  }
}

// ------------------------------------------------------------- the angles

// An angle worked out in doubles matches the same angle stored as a float:
// the rectangle's and the arc's valid angles, and the second tool's.
TEST_F(Twins, AnglesCompareAsTheRecordsHoldThem) {
  Stations.StationTable[5].StationType = 20;
  WriteLibrary("B", {Rec("B", "Square 10", 10, 10, {{5, 0}}, 20)});
  for (EditSession* s : Windows()) {
    SCOPED_TRACE(WindowName(*s));
    // A rectangle at 123.333 degrees: the typed index angle fits.
    ToolingFrame& rect = OpenRect(*s, RectEntity(40, 20, 123.333f));
    ASSERT_EQ(List(rect, "ShapeList").Text(), "Square");
    List(rect, "SizeList").SetListIndex(0);
    ASSERT_EQ(List(rect, "StationList").Text(), "Station 5");
    Type(Box(rect, "AngleBox"), "123.333");
    rect.PressOk();
    ASSERT_EQ(rect.Result(), ToolingResult::Accepted);
    EXPECT_EQ(Command.CurrentEntity.Tool.IndexAngle, 123.333f);
    // Reopened, its index angle is kept, not turned back to the rectangle.
    core::EntityRecord tooled = Command.CurrentEntity;
    tooled.Tool.IndexAngle = 213.333f;
    ToolingFrame& again = OpenRect(*s, tooled);
    EXPECT_EQ(Box(again, "AngleBox").Text(), "213.333");
    again.PressCancel();
    // The second tool on an auto-index station stores the angle across.
    core::EntityRecord withSecond = RectEntity(40, 20, 123.333f);
    Command.CurrentEntity = withSecond;
    s->ApplyFlag = 0;
    ToolingFrame& second = RectTol2Dialog(*s);
    ASSERT_TRUE(second.Begin());
    List(second, "SizeList").SetListIndex(0);
    second.PressOk();
    ASSERT_EQ(second.Result(), ToolingResult::Accepted);
    EXPECT_EQ(Command.CurrentEntity.Pierce.IndexAngle, 213.333f);
    // An arc starting at 123.333: a rectangle punch indexed along it lies
    // square to it, so End Compensation is offered.
    ToolingFrame& arc = OpenArc(*s, ArcEntity(50, 123.333f, 90, -1));
    List(arc, "ShapeList").SetListIndex(arc.ShapeLetterIndex("D"));
    ASSERT_EQ(List(arc, "StationList").Text(), "Station 5");
    EXPECT_EQ(List(arc, "AngleCombo").Text(), "213.333");
    EXPECT_TRUE(arc.Form().Find("EndCmpFrame")->Visible());
    arc.PressOk();
    ASSERT_EQ(arc.Result(), ToolingResult::Accepted);
    EXPECT_EQ(Command.CurrentEntity.Tool.IndexAngle, 213.333f);
    ToolingFrame& reopened = OpenArc(*s, Command.CurrentEntity);
    EXPECT_EQ(List(reopened, "AngleCombo").Text(), "213.333");
    EXPECT_TRUE(reopened.Form().Find("EndCmpFrame")->Visible());
    reopened.PressCancel();
  }
}

// Every auto-index station type, 20 to 39, keeps the index angle.
TEST_F(Twins, IndexAnglesOnEveryAutoIndexType) {
  for (EditSession* s : Windows()) {
    for (const std::int16_t type : {20, 29, 30, 39}) {
      SCOPED_TRACE(::testing::Message() << WindowName(*s) << " type " << type);
      Stations.StationTable[5].StationType = type;
      WriteLibrary("B", {Rec("B", "Square 10", 10, 10, {{5, 0}}, type)});
      WriteLibrary("D", {Rec("D", "Rect 20x5", 20, 5, {{5, 0}}, type)});
      ToolingFrame& rect = OpenRect(*s, RectEntity(40, 20, 30));
      List(rect, "ShapeList").SetListIndex(rect.ShapeLetterIndex("D"));
      Type(Box(rect, "AngleBox"), "120");
      rect.PressOk();
      ASSERT_EQ(rect.Result(), ToolingResult::Accepted);
      EXPECT_EQ(Command.CurrentEntity.Tool.IndexAngle, 120.0f);
      EXPECT_EQ(Command.CurrentEntity.Tool.ToolAngle, 0.0f);
      ToolingFrame& arc = OpenArc(*s, ArcEntity(50, 30, 90, -1));
      List(arc, "ShapeList").SetListIndex(arc.ShapeLetterIndex("D"));
      arc.PressOk();
      ASSERT_EQ(arc.Result(), ToolingResult::Accepted);
      EXPECT_EQ(Command.CurrentEntity.Tool.StationType, type);
      EXPECT_EQ(Command.CurrentEntity.Tool.IndexAngle, 120.0f);
    }
  }
}

// ------------------------------------------------------------ Alt+X, Y, Z

// The micro-tag boxes of the arc read the main drawing's sheet; its nibble
// boxes read the sheet of the dialog's own window.
TEST_F(Twins, SheetKeysReadTheirWindowsHeader) {
  OpenToolingDrawing(200, 150, 2);
  for (EditSession* s : Windows()) {
    SCOPED_TRACE(WindowName(*s));
    ToolingFrame& d = OpenArc(*s, ArcEntity(50, 0, 90, 1));
    List(d, "ShapeList").SetListIndex(d.ShapeLetterIndex("A"));
    List(d, "SizeList").SetListIndex(1);
    auto& tag = Box(d, "TagBox", 1);
    tag.SetText("12");
    tag.SetSelStart(2);
    int key = 'X';
    tag.KeyUp(key, platform::AltMask);
    EXPECT_EQ(tag.Text(), "121000");  // the main sheet's X
    EXPECT_EQ(tag.SelStart(), 6);
    auto& pitch = Box(d, "PunchBox", 1);
    pitch.SetText("");
    key = 'Y';
    pitch.KeyUp(key, platform::AltMask);
    EXPECT_EQ(pitch.Text(), s == &ToolingSession ? "150" : "500");
    key = 'Z';
    pitch.SetText("");
    pitch.KeyUp(key, platform::AltMask);
    EXPECT_EQ(pitch.Text(), s == &ToolingSession ? "2" : "0");
    d.PressCancel();
  }
}

// ------------------------------------------------------------ micro tag

// A micro tag typed for a rectangle survives pressing Tooling again: the
// rectangle keeps the punch-to-scrap choice of its last Ok.
TEST_F(Twins, ATypedMicroTagSurvivesReopening) {
  WriteLibrary("B", {Rec("B", "Square 10", 10, 10, {{3, 0}})});
  Material.LibraryDefaults[3].ToolNumber = 1;  // the default square punch
  for (EditSession* s : Windows()) {
    SCOPED_TRACE(WindowName(*s));
    ToolingFrame& d = OpenRect(*s, RectEntity(40, 20, 0), true);
    ASSERT_EQ(List(d, "SizeList").Text(), "10");
    EXPECT_EQ(Check(d, "ScrapCheck").Value(), 1);  // a new rectangle is punched to scrap
    Check(d, "ScrapCheck").SetValue(0);
    Type(Box(d, "TagBox"), "3");
    d.PressOk();
    ASSERT_EQ(d.Result(), ToolingResult::Accepted);
    EXPECT_EQ(Command.CurrentEntity.Params[3], 3.0f);
    EXPECT_EQ(Command.CurrentEntity.IntParams[1], 0);
    const core::EntityRecord first = Command.CurrentEntity;
    ToolingFrame& again = OpenRect(*s, first);
    EXPECT_EQ(Check(again, "ScrapCheck").Value(), 0);
    EXPECT_EQ(Box(again, "TagBox").Text(), "3");
    again.PressOk();
    EXPECT_EQ(Command.CurrentEntity, first);
    // A micro tag is never below 0.
    ToolingFrame& negative = OpenRect(*s, first);
    Type(Box(negative, "TagBox"), "-2");
    EXPECT_EQ(Box(negative, "TagBox").Text(), "0");
    negative.PressCancel();
  }
}

// --------------------------------------------------------- tools in use

// "In use" is the main drawing's table in both windows. Restoring a picked
// record of the tooling drawing builds the main table whole and the
// tooling table without the picked record.
TEST_F(Twins, TheMainDrawingsToolsDecideWhatIsInUse) {
  OpenToolingDrawing(200, 150, 2);
  WriteLibrary("B", {Rec("B", "Square 10", 10, 10, {{3, 0}, {4, 0}})});
  WriteLibrary("D", {Rec("D", "Rect 20x5", 20, 5, {{4, 0}})});
  core::ToolingBlock square = Tool("B", "Square 10", 10, 10, 4);
  core::ToolingBlock squareInMain = square;
  squareInMain.StationNumber = 3;
  // The main drawing uses the square at station 3.
  session.Add(Tooled(RectEntity(40, 20, 0), squareInMain));
  core::EntityRecord picked = Tooled(RectEntity(40, 20, 0), square);
  const std::int32_t other = AddToolingRecord(Tooled(RectEntity(50, 30, 0), Tool("D", "Rect 20x5", 20, 5, 4)));
  const std::int32_t n = AddToolingRecord(picked);
  ASSERT_EQ(other, 2);
  ClearToolsInUse(kMainDrawing, ToolsInUse);
  ClearToolsInUse(kToolingDrawing, ToolingToolsInUse);
  ToolingSession.PickedEntity = n;
  ToolingSession.InputMode = 4;
  ToolingFrame& d = OpenRect(ToolingSession, picked);
  // The square is in use in the main drawing at station 3: only there.
  EXPECT_EQ(List(d, "SizeList").Text(), "10");
  std::vector<std::string> stations;
  for (int k = 0; k < List(d, "StationList").ListCount(); ++k) stations.push_back(List(d, "StationList").List(k));
  EXPECT_EQ(stations, (std::vector<std::string>{"Station 3"}));
  core::ToolingBlock found;
  EXPECT_TRUE(FindToolInUse(ToolsInUse, 1, "B", found));
  EXPECT_EQ(found.StationNumber, 3);
  // The tooling drawing's table holds the other record's tool, not the
  // picked one's.
  EXPECT_TRUE(FindToolInUse(ToolingToolsInUse, 1, "D", found));
  EXPECT_FALSE(FindToolInUse(ToolingToolsInUse, 1, "B", found));
  d.PressCancel();
  // The second tool's restore does the same.
  picked.Pierce = square;
  ClearToolsInUse(kMainDrawing, ToolsInUse);
  Command.CurrentEntity = picked;
  ToolingFrame& second = RectTol2Dialog(ToolingSession);
  ASSERT_TRUE(second.Begin());
  EXPECT_TRUE(FindToolInUse(ToolsInUse, 1, "B", found));
  EXPECT_EQ(List(second, "StationList").Text(), "");
  EXPECT_EQ(List(second, "StationList").ListCount(), 1);
  second.PressCancel();
  ToolingSession.PickedEntity = 0;
}

// ------------------------------------------------------------- the openers

// The tooling window's input dialogs open the twins: the arc dialogs'
// Tooling opens ITArcTol (Apply mode for an untooled arc), the rectangle
// dialog's ITRectTol1, whose "Setup" opens ITRectTol2; their Ok ticks the
// opener's "Active", and the record goes into the tooling drawing.
// The first tooling dialog of a session opened with no dialog to stand
// beside takes a place on the screen, not its corner, and keeps it; the
// second tool's dialog opened from it stands there or beside it.
TEST_F(Twins, TheSecondToolsDialogOpensWhereTheFirstStands) {
  for (EditSession* s : Windows()) {
    SCOPED_TRACE(WindowName(*s));
    Command.ToolingFormLeft = Command.ToolingFormTop = -999.0f;
    Command.CurrentEntity = RectEntity(50, 40, 0);
    s->ApplyFlag = -1;
    ToolingFrame& first = RectTol1Dialog(*s);
    ToolingFrame& second = RectTol2Dialog(*s);
    int firstLeft = -1, firstTop = -1, secondLeft = -2, secondTop = -2;
    bool overlaps = true;
    float kept = 0;
    platform::CallLater(0, [&] {
      firstLeft = first.Form().Left();
      firstTop = first.Form().Top();
      kept = Command.ToolingFormLeft;
      platform::ClickMouse(Check(first, "YTolCheck"));
      platform::CallLater(0, [&] {
        secondLeft = second.Form().Left();
        secondTop = second.Form().Top();
        overlaps = second.Form().Overlaps(first.Form());
        second.PressCancel();
      });
      Get<platform::CommandButton>(first.Form(), "YTolBttn").Press();
      first.PressCancel();
    });
    first.Run();
    s->ApplyFlag = 0;
    EXPECT_GT(firstLeft, 0);  // not the screen's corner
    EXPECT_GT(firstTop, 0);
    EXPECT_EQ(kept, static_cast<float>(firstLeft));
    EXPECT_TRUE((secondLeft == firstLeft && secondTop == firstTop) || !overlaps);
  }
}

// Ok's refusals in their order on both windows: no size, no station, a
// pitch of 0 (the arc dialog's own texts).
TEST_F(Twins, ArcOkRefusesInItsOrder) {
  WriteLibrary("A", {Rec("A", "Round 5", 5, 0, {{1, 0}}), Rec("A", "Round 10", 10, 0, {{2, 0}, {6, 0}})});
  for (EditSession* s : Windows()) {
    SCOPED_TRACE(WindowName(*s));
    ToolingFrame& d = OpenArc(*s, ArcEntity(50, 0, 80, 1));
    ASSERT_TRUE(d.SelectedLetter() == "A");
    std::vector<std::string> said;
    const auto ok = [&] {
      dialogs.messages.clear();
      d.PressOk();
      said.push_back(dialogs.Texts().empty() ? "" : dialogs.Texts().back());
    };
    ok();
    List(d, "SizeList").SetListIndex(1);  // 10: two stations, none chosen
    ok();
    List(d, "StationList").SetListIndex(0);
    Type(Box(d, "PunchBox", 1), "0");
    ok();
    EXPECT_EQ(said, (std::vector<std::string>{"Tool Size Must Be Selected !", "Station Type Must Be Selected !",
                                              "Invalid Nibble !"}));
    EXPECT_TRUE(d.Form().Loaded());
    d.PressCancel();
  }
}

// The rad-rect rules with an active turret: a tool not in use is offered,
// and chosen automatically, only when the turret holds it (a shaped one at
// its slot's angle); without a turret a free place is enough.
TEST_F(Twins, RadRectChoicesTakeOnlyToolsOfTheActiveTurret) {
  ToolRecord square = Rec("C", "RadSq 20", 20, 20, {{3, 0}});
  square.Sizes[4] = 4;
  const ToolRecord round = Rec("A", "Round 8", 8, 0, {{2, 0}});
  const ToolRecord other = Rec("A", "Round 5", 5, 0, {{1, 0}});
  WriteLibrary("C", {square});
  WriteLibrary("A", {other, round});
  WriteLibrary("E", {});
  core::EntityRecord e;
  core::ClearEntity(e);
  e.Type = core::TypeRadRect;
  e.Params[1] = e.Params[2] = 20;
  e.Params[3] = 4;
  e.CompSide = -1;
  const RadRectCut cut = RadRectCut::From(e);
  struct Case {
    const char* Name;
    int Turret;  // 0 none, 1 holding both, 2 holding the 5 only
    bool SquareOffered, RoundOffered, Chosen;
  } cases[] = {
      {"no turret", 0, true, true, true},
      {"held", 1, true, true, true},
      {"not held", 2, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Turret == 1) Turret({{square, 3}, {round, 2}, {other, 1}});
    if (c.Turret == 2) Turret({{other, 1}});
    if (c.Turret == 0) Drawing.ActiveTurret.Number = 0;
    const OfferContext ctx = CurrentOfferContext();
    EXPECT_EQ(RadRectToolOffered(ctx, square, 1, "C", cut), c.SquareOffered);
    EXPECT_EQ(RadRectToolOffered(ctx, round, 2, "A", cut), c.RoundOffered);
    EXPECT_TRUE(RadRectToolOffered(ctx, other, 1, "A", cut));
    LibraryCache libraries;
    const ShapeChoice choice = ChooseRadRectTool(ctx, cut, &libraries);
    EXPECT_EQ(choice.Chosen, c.Chosen);
  }
  Drawing.ActiveTurret.Number = 0;
}

class TwinOpeners : public Twins {
 protected:
  TwinOpeners() {
    InstallToolingLinks();
    OpenToolingDrawing(200, 150, 2);
    ToolingSession.WindowOpen = -1;
    Command.InputFormLeft = Command.InputFormTop = -999.0f;
    View.UseAssociativeTooling = 0;
  }
  ~TwinOpeners() override { ToolingSession.WindowOpen = 0; }
  static platform::TextBox& Inpt(platform::Form& form, int k) { return Get<platform::TextBox>(form, "InptBox", k); }
  // Presses a button whose modal dialog `d` is then answered by `answer`.
  static void PressAnswered(platform::CommandButton& button, ToolingFrame& d, const std::function<void()>& answer) {
    platform::CallLater(0, answer);
    testsupport::CloseIfLeftOpen(d.Form(), false);
    button.Press();
  }
  static core::EntityRecord ToolingRecord(std::int32_t n) { return workfiles::ReadRecord(WorkFiles.ITool, n); }
};

TEST_F(TwinOpeners, TheArcDialogsOfTheToolingWindowOpenITArcTol) {
  struct Case {
    const char* Name;
    InputFrame& (*Dialog)(EditSession&);
    std::int16_t Code;
    std::vector<const char*> Boxes;  // the arc: centre, radius, start, sweep or three points
  } cases[] = {
      {"polar", PArcDialog, kCommandPArc, {"0", "0", "50"}},
      {"three-point", TPArcDialog, kCommandTPArc, {"50", "0", "0", "50", "-50", "0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    core::ClearEntity(Command.CurrentEntity);
    InputFrame& input = c.Dialog(ToolingSession);
    input.Open();
    platform::Form& form = input.Form();
    EXPECT_EQ(form.Name(), std::string("IT") + (c.Code == kCommandPArc ? "PArcForm" : "TPArcForm"));
    EXPECT_EQ(ToolingSession.CommandCode, c.Code);
    auto& tooling = Get<platform::CommandButton>(form, "ToolingBttn");
    // No arc yet: refused before the tooling dialog opens.
    if (c.Code == kCommandPArc) {
      dialogs.messages.clear();
      tooling.Press();
      EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Arc Geometry Must Be Specified Prior To Tooling !"}));
    }
    for (std::size_t k = 0; k < c.Boxes.size(); ++k) Inpt(form, static_cast<int>(k) + 1).SetText(c.Boxes[k]);
    if (c.Code == kCommandPArc) {
      Get<platform::ComboBox>(form, "AngleCombo", 1).SetText("0");
      Get<platform::ComboBox>(form, "AngleCombo", 2).SetText("90");
    }
    ToolingFrame& arc = ArcTolDialog(ToolingSession);
    std::string caption;
    PressAnswered(tooling, arc, [&] {
      caption = arc.Form().Caption();
      List(arc, "SizeList").SetListIndex(1);
      arc.PressOk();
    });
    EXPECT_EQ(caption, "Apply Tooling - Arc");
    EXPECT_EQ(arc.Form().Name(), "ITArcTol");
    EXPECT_EQ(ToolingSession.ApplyFlag, 0);  // cleared once the dialog has closed
    EXPECT_EQ(Get<platform::CheckBox>(form, "ToolingCheck").Value(), 1);
    input.PressOk();
    EXPECT_FALSE(form.Loaded());
    const core::EntityRecord stored = ToolingRecord(ToolingSession.RecordCount);
    EXPECT_EQ(stored.Type, core::TypeArcProfile);
    EXPECT_TRUE(stored.Tool.Letter == "A");
    EXPECT_EQ(stored.Tool.Sizes[1], 10.0f);
    EXPECT_GT(stored.IntParams[1], 1);
    EXPECT_EQ(MainSession.RecordCount, 1);
  }
}

TEST_F(TwinOpeners, TheRectangleDialogOfTheToolingWindowTakesTwoTools) {
  Material.LibraryDefaults[3].ToolNumber = 1;  // the default square punch
  core::ClearEntity(Command.CurrentEntity);
  InputFrame& input = RectangleDialog(ToolingSession);
  input.Open();
  platform::Form& form = input.Form();
  EXPECT_EQ(form.Name(), "ITRectangleForm");
  EXPECT_EQ(ToolingSession.CommandCode, kCommandRectangle);
  Inpt(form, 3).SetText("40");
  Inpt(form, 4).SetText("20");
  ToolingFrame& first = RectTol1Dialog(ToolingSession);
  ToolingFrame& second = RectTol2Dialog(ToolingSession);
  std::string caption, secondCaption;
  PressAnswered(Get<platform::CommandButton>(form, "ToolingBttn"), first, [&] {
    caption = first.Form().Caption();
    EXPECT_EQ(List(first, "SizeList").Text(), "10");
    platform::ClickMouse(Check(first, "YTolCheck"));
    PressAnswered(Get<platform::CommandButton>(first.Form(), "YTolBttn"), second, [&] {
      secondCaption = second.Form().Caption();
      List(second, "ShapeList").SetListIndex(0);  // Diameter
      platform::ComboBox& sizes = List(second, "SizeList");
      EXPECT_EQ(sizes.ListCount(), 2);
      sizes.SetListIndex(0);  // 5: its lone station is taken
      second.PressOk();
    });
    first.PressOk();
  });
  EXPECT_EQ(caption, "Apply Tooling - Rectangle");
  EXPECT_EQ(secondCaption, "Apply Tooling - Rectangle");
  EXPECT_EQ(first.Form().Name(), "ITRectTol1");
  EXPECT_EQ(second.Form().Name(), "ITRectTol2");
  EXPECT_EQ(Get<platform::CheckBox>(form, "ToolingCheck").Value(), 1);
  input.PressOk();
  EXPECT_FALSE(form.Loaded());
  const core::EntityRecord stored = ToolingRecord(ToolingSession.RecordCount);
  EXPECT_EQ(stored.Type, core::TypeRectangle);
  EXPECT_TRUE(stored.Tool.Letter == "B");
  EXPECT_TRUE(stored.Pierce.Letter == "A");
  EXPECT_EQ(stored.Pierce.Sizes[1], 5.0f);
  EXPECT_EQ(stored.Params[5], 1.25f);  // the round second tool's pitch
  EXPECT_EQ(MainSession.RecordCount, 1);
}

// A picked record of the tooling drawing edited (as its pop-up "&Edit"
// does): the rectangle opens with its tool, the typed micro tag is taken,
// and Ok rewrites the record in place.
TEST_F(TwinOpeners, APickedRectangleIsRetooledInPlace) {
  core::EntityRecord rect = RectEntity(50, 40, 0);
  rect.Points[4] = {0, 0};
  rect.Tool = Tool("B", "Square 10", 10, 10, 3);
  rect.Params[3] = 2;
  core::UpdateEntity(rect);
  const std::int32_t n = AddToolingRecord(rect);
  ToolingSession.PickedEntity = n;
  ToolingSession.PickedCopy = ToolingRecord(n);
  ToolingSession.EditingExisting = -1;
  ToolingSession.InputMode = 2;
  InputFrame& input = RectangleDialog(ToolingSession);
  input.Open();
  platform::Form& form = input.Form();
  ToolingFrame& d = RectTol1Dialog(ToolingSession);
  std::string caption, size, station, tag;
  PressAnswered(Get<platform::CommandButton>(form, "ToolingBttn"), d, [&] {
    caption = d.Form().Caption();
    size = List(d, "SizeList").Text();
    station = List(d, "StationList").Text();
    tag = Box(d, "TagBox").Text();
    Type(Box(d, "TagBox"), "4");
    d.PressOk();
  });
  EXPECT_EQ(caption, "Tooling - Rectangle");
  EXPECT_EQ(size, "10");
  EXPECT_EQ(station, "Station 3");
  EXPECT_EQ(tag, "2");
  input.PressOk();
  EXPECT_EQ(ToolingSession.RecordCount, n);
  const core::EntityRecord stored = ToolingRecord(n);
  EXPECT_EQ(stored.Type, core::TypeRectangle);
  EXPECT_TRUE(stored.Tool.Letter == "B");
  EXPECT_EQ(stored.Tool.StationNumber, 3);
  EXPECT_EQ(stored.Params[3], 4.0f);
  EXPECT_EQ(MainSession.RecordCount, 1);
}

// The tooling window asks for a dialog by the main window's form name and
// gets its own twin; the main window keeps its dialog.
TEST_F(TwinOpeners, AFormNameOpensTheTwinOfItsWindow) {
  struct Case {
    const char* Form;
    ToolingFrame& (*Dialog)(EditSession&);
    core::EntityRecord Entity;
  } cases[] = {
      {"ArcTol", ArcTolDialog, ArcEntity(50, 0, 90, 1)},
      {"RectTol1", RectTol1Dialog, RectEntity(50, 40, 0)},
      {"RectTol2", RectTol2Dialog, RectEntity(50, 40, 0)},
  };
  for (const Case& c : cases) {
    for (EditSession* s : Windows()) {
      SCOPED_TRACE(std::string(c.Form) + " on the " + WindowName(*s));
      Command.CurrentEntity = c.Entity;
      s->ApplyFlag = -1;
      ToolingFrame& d = c.Dialog(*s);
      std::string name;
      platform::CallLater(0, [&] {
        for (EditSession* w : Windows()) {
          platform::Form& open = c.Dialog(*w).Form();
          if (!open.Loaded()) continue;
          name = open.Name();
          open.Unload();
        }
      });
      EXPECT_EQ(ShowToolingForm(*s, c.Form), ToolingResult::Cancelled);
      s->ApplyFlag = 0;
      EXPECT_EQ(name, (s->Window == CanvasWindow::Tooling ? "IT" : "") + std::string(c.Form));
      EXPECT_FALSE(d.Form().Loaded());
    }
  }
}

// The pop-up's Tooling on a picked untooled arc of the tooling drawing
// opens ITArcTol in the Apply mode and rewrites the record; the main
// drawing is left alone.
TEST_F(TwinOpeners, ThePopupsToolingOnAnArcOpensITArcTol) {
  const std::int32_t arc = AddToolingRecord(ArcEntity(50, 0, 90, 1));
  ToolingFrame& arcTol = ArcTolDialog(ToolingSession);
  std::string arcCaption;
  bool arcApply = false;
  platform::CallLater(0, [&] {
    arcCaption = arcTol.Form().Caption();
    arcApply = ToolingSession.ApplyFlag != 0;
    List(arcTol, "SizeList").SetListIndex(1);
    arcTol.PressOk();
  });
  testsupport::CloseIfLeftOpen(arcTol.Form(), false);
  ToolingSession.PickedEntity = arc;
  EditToolingOfPickedEntity(ToolingSession);
  EXPECT_EQ(arcCaption, "Apply Tooling - Arc");
  EXPECT_TRUE(arcApply);
  const core::EntityRecord toolArc = ToolingRecord(arc);
  EXPECT_NE(toolArc.Tool.Tooled, 0);
  EXPECT_TRUE(toolArc.Tool.Letter == "A");
  EXPECT_EQ(toolArc.Tool.Sizes[1], 10.0f);

  EXPECT_EQ(MainSession.RecordCount, 1);
}

}  // namespace
}  // namespace toolingtest
