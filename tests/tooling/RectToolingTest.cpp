// The rectangle tooling dialog and its second-tool dialog, headless:
// controls driven as a user would, the current entity checked; and a
// tooled rectangle drawn to "rect_tooling.png" to look at, in the test's
// own folder (STROVANE_PICTURES names a folder that keeps it).
#include "ToolingFixture.h"
#include "TestSupport.h"
#include "canvas_core/Primitives.h"
#include "core/EntityUpdate.h"
#include "core/Format.h"
#include "input/InputForms.h"
#include "input/InputFrame.h"
#include "platform/Application.h"
#include "platform/CanvasSurface.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Testing.h"
#include "render/DrawEntity.h"
#include "tooling/ToolingCommands.h"
#include "tooling/ToolingFrame.h"
#include "workfiles/Colours.h"
#include "workfiles/CommandCodes.h"
#include "ModalSteps.h"

namespace toolingtest {
namespace {

class RectDialogs : public ToolingFixture {
 protected:
  RectDialogs() {
    Machine.PunchMachine = -1;
    Material.DefaultNibbleIncrement = 0;
    Tolerances.MatchTolerance = 0.1;
    Command.ToolingFormLeft = Command.ToolingFormTop = -999.0f;
    ClearToolsInUse(kMainDrawing, ToolsInUse);
    for (const char* letter : {"A", "B", "D"}) WriteLibrary(letter, {});
    MainSession.InputMode = 1;
    MainSession.PickedEntity = 0;
    MainSession.CommandCode = kCommandRectangle;
    Rectangle(100, 50, 0);
  }
  static void Rectangle(float x, float y, float angle, std::int16_t side = -1) {
    core::EntityRecord& e = Command.CurrentEntity;
    core::ClearEntity(e);
    e.Type = core::TypeRectangle;
    e.Name = "Rectangle";
    e.Params[1] = x;
    e.Params[2] = y;
    e.Params[10] = angle;
    e.CompSide = side;
  }
  static platform::ComboBox& List(ToolingFrame& d, const char* name) { return Get<platform::ComboBox>(d.Form(), name); }
  static std::vector<std::string> Items(platform::ComboBox& list) {
    std::vector<std::string> items;
    for (int k = 0; k < list.ListCount(); ++k) items.push_back(list.List(k));
    return items;
  }
  static platform::CheckBox& Check(ToolingFrame& d, const char* name) { return Get<platform::CheckBox>(d.Form(), name); }
  static std::string Text(ToolingFrame& d, const char* name) { return Get<platform::TextBox>(d.Form(), name).Text(); }
  static void Type(ToolingFrame& d, const char* name, const std::string& text) {
    auto& box = Get<platform::TextBox>(d.Form(), name);
    box.SetText(text);
    if (box.LostFocus) box.LostFocus();
  }
  static bool Shown(ToolingFrame& d, const char* name) { return d.Form().Find(name)->Visible(); }
  platform::ScriptedDialogs dialogs;
};

// Apply mode on a wide rectangle: the rectangle punch lying along it is
// proposed, punched to scrap as a new rectangle; Ok writes it.
TEST_F(RectDialogs, ApplyModeProposesTheRectanglePunchAndOkWritesIt) {
  Rectangle(50, 20, 30);
  WriteLibrary("D", {Rec("D", "Rect 50x20", 50, 20, {{2, 30}, {1, 120}})});
  MainSession.ApplyFlag = -1;
  ToolingFrame& d = RectTol1Dialog(MainSession);
  ASSERT_TRUE(d.Begin());
  EXPECT_EQ(d.Form().Caption(), "Apply Tooling - Rectangle");
  EXPECT_EQ(Get<platform::Label>(d.Form(), "ToolingInfo").Caption(), "Inside 50x20mm at 30\xC2\xB0");
  EXPECT_EQ(Items(List(d, "ShapeList")), (std::vector<std::string>{"Diameter", "Square", "Rectangle"}));
  EXPECT_EQ(List(d, "ShapeList").Text(), "Rectangle");
  EXPECT_EQ(List(d, "SizeList").Text(), "50x20");
  EXPECT_EQ(List(d, "StationList").Text(), "Station 2");
  EXPECT_EQ(Items(List(d, "AngleList")), (std::vector<std::string>{"30"}));
  EXPECT_EQ(Check(d, "ScrapCheck").Value(), 1);
  EXPECT_TRUE(Shown(d, "ScrapFrame"));
  EXPECT_FALSE(Shown(d, "TagFrame"));
  EXPECT_FALSE(Shown(d, "NibbleFrame"));
  d.PressOk();
  ASSERT_EQ(d.Result(), ToolingResult::Accepted);
  const core::EntityRecord& e = Command.CurrentEntity;
  EXPECT_TRUE(e.Tool.Letter == "D");
  EXPECT_EQ(e.Tool.Tooled, -1);
  EXPECT_EQ(e.Tool.Sizes[1], 50.0f);
  EXPECT_EQ(e.Tool.StationNumber, 2);
  EXPECT_EQ(e.Tool.ToolAngle, 30.0f);
  EXPECT_EQ(e.Tool.IndexAngle, 0.0f);
  EXPECT_EQ(e.IntParams[1], -1);
  EXPECT_EQ(e.Params[3], 0.0f);
  EXPECT_EQ(e.Pierce.Tooled, 0);
}

// Cancel and the Pause key in Apply mode leave the rectangle untooled; the
// Pause key also stops a batch.
TEST_F(RectDialogs, CancelAndPauseInApplyModeLeaveNoTool) {
  WriteLibrary("B", {Rec("B", "Square 50", 50, 50, {{1, 0}})});
  Rectangle(50, 50, 0);
  MainSession.ApplyFlag = -1;
  ToolingFrame& d = RectTol1Dialog(MainSession);
  ASSERT_TRUE(d.Begin());
  EXPECT_EQ(List(d, "SizeList").Text(), "50");
  d.PressCancel();
  EXPECT_EQ(Command.CurrentEntity.Tool.Tooled, 0);
  EXPECT_EQ(MainSession.CancelRequested, 0);
  ASSERT_TRUE(d.Begin());
  platform::PressKey(d.Form(), 19);
  EXPECT_FALSE(d.Form().Loaded());
  EXPECT_EQ(Command.CurrentEntity.Tool.Tooled, 0);
  EXPECT_EQ(MainSession.CancelRequested, -1);
}

// Every bad choice is refused with its message, and nothing is written.
TEST_F(RectDialogs, BadChoicesAreRefusedWithTheirMessages) {
  ToolRecord square = Rec("B", "Square 20", 20, 20, {{1, 0}, {5, 0}});
  square.Slots[2].StationType = 20;  // station 5 turns the tool
  WriteLibrary("B", {square, Rec("B", "Square 10", 10, 10, {{1, 0}})});
  WriteLibrary("D", {Rec("D", "Rect 20x10", 20, 10, {{2, 0}, {2, 180}})});
  const core::EntityRecord before = Command.CurrentEntity;
  ToolingFrame& d = RectTol1Dialog(MainSession);
  ASSERT_TRUE(d.Begin());
  // No tool proposed: the square tools, none selected, punch to scrap.
  EXPECT_EQ(List(d, "ShapeList").Text(), "Square");
  EXPECT_EQ(Items(List(d, "SizeList")), (std::vector<std::string>{"20", "10"}));
  EXPECT_FALSE(List(d, "StationList").Enabled());
  EXPECT_EQ(Check(d, "ScrapCheck").Value(), 1);
  d.PressOk();
  List(d, "SizeList").SetListIndex(0);
  d.PressOk();
  // The auto-index station shows the index angle box with punch to scrap.
  List(d, "StationList").SetListIndex(1);
  EXPECT_TRUE(Shown(d, "AngleBox"));
  Type(d, "AngleBox", "45");
  d.PressOk();
  List(d, "ShapeList").SetListIndex(2);
  List(d, "StationList").SetListIndex(0);
  EXPECT_EQ(Items(List(d, "AngleList")), (std::vector<std::string>{"0", "180"}));
  d.PressOk();
  List(d, "ShapeList").SetListIndex(-1);
  d.PressOk();
  Get<platform::CommandButton>(d.Form(), "ToolSettings").Press();
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Tool Size Must Be Selected !", "Station Type Must Be Selected !",
                                                       "Invalid Tool Angle !", "Tool Angle Must Be Selected !",
                                                       "Tool Type Must Be Selected !", "Tool Settings are Unavailable !"}));
  EXPECT_EQ(dialogs.messages.front().title, "Strovane");
  EXPECT_TRUE(d.Form().Loaded());
  d.PressCancel();
  EXPECT_EQ(Command.CurrentEntity.Tool.Tooled, before.Tool.Tooled);
}

// A round tool nibbles at a default pitch; a micro tag is kept within what
// the punch leaves free along each side.
TEST_F(RectDialogs, PitchAndMicroTagLimits) {
  WriteLibrary("A", {Rec("A", "Round 20", 20, 0, {{3, 0}})});
  WriteLibrary("D", {Rec("D", "Rect 20x10", 20, 10, {{2, 0}})});
  MainSession.PickedEntity = 7;  // not a new rectangle: no punch to scrap
  ToolingFrame& d = RectTol1Dialog(MainSession);
  ASSERT_TRUE(d.Begin());
  List(d, "ShapeList").SetListIndex(0);
  EXPECT_TRUE(Shown(d, "NibbleFrame"));
  EXPECT_FALSE(Shown(d, "TagFrame"));
  EXPECT_EQ(Text(d, "NibbleBox"), "5");
  Type(d, "NibbleBox", "oops");
  EXPECT_EQ(Text(d, "NibbleBox"), "5");
  Type(d, "NibbleBox", "8");
  List(d, "ShapeList").SetListIndex(2);
  EXPECT_EQ(Check(d, "ScrapCheck").Value(), 1);
  Check(d, "ScrapCheck").SetValue(0);
  EXPECT_TRUE(Shown(d, "TagFrame"));
  Type(d, "TagBox", "30");
  EXPECT_EQ(Text(d, "TagBox"), "20");  // (50 - 10) / 2
  Type(d, "TagBox", "-3");
  EXPECT_EQ(Text(d, "TagBox"), "0");
  Type(d, "TagBox", "2.5");
  d.PressOk();
  ASSERT_EQ(d.Result(), ToolingResult::Accepted);
  const core::EntityRecord& e = Command.CurrentEntity;
  EXPECT_TRUE(e.Tool.Letter == "D");
  EXPECT_EQ(e.Params[3], 2.5f);
  EXPECT_EQ(e.Params[4], 0.0f);
  EXPECT_EQ(e.IntParams[1], 0);
}

// A micro tag is capped by the spans of the tool the dialog opened with, a
// present tool or a proposal on a fixed station alike: 100 x 50 with a 20 x
// 10 punch at 0 leaves (50 - 10) / 2; 50 x 20 with a proposed 50 x 20 leaves
// none; a square punch wider than one side leaves none either, never less.
TEST_F(RectDialogs, MicroTagOfAToolTheDialogOpensWithIsCappedByItsSpans) {
  struct Row {
    const char* name;
    float x, y;
    ToolRecord tool;
    bool apply;
    const char* typed;
    float stored;
  } rows[] = {
      {"present 20 x 10 on 100 x 50", 100, 50, Rec("D", "Rect 20x10", 20, 10, {{2, 0}}), false, "25", 20},
      {"proposed 50 x 20 on 50 x 20", 50, 20, Rec("D", "Rect 50x20", 50, 20, {{2, 0}}), true, "5", 0},
      {"present square 30 on 40 x 20", 40, 20, Rec("B", "Square 30", 30, 30, {{2, 0}}), false, "3", 0},
      {"present square 30 on 20 x 40", 20, 40, Rec("B", "Square 30", 30, 30, {{2, 0}}), false, "3", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string letter = r.tool.Letter.Str();
    for (const char* other : {"B", "D"}) WriteLibrary(other, {});
    WriteLibrary(letter, {r.tool});
    Rectangle(r.x, r.y, 0);
    MainSession.ApplyFlag = r.apply ? -1 : 0;
    MainSession.PickedEntity = 7;
    if (!r.apply) {
      Command.CurrentEntity.Tool = Tool(letter, r.tool.ToolName.Trimmed(), r.tool.Sizes[1], r.tool.Sizes[2], 2, 10, 0);
      Command.CurrentEntity.IntParams[1] = 0;
    }
    ToolingFrame& d = RectTol1Dialog(MainSession);
    ASSERT_TRUE(d.Begin());
    ASSERT_EQ(List(d, "AngleList").Text(), "0");
    Check(d, "ScrapCheck").SetValue(0);
    Type(d, "TagBox", r.typed);
    EXPECT_EQ(Text(d, "TagBox"), core::FormatValue(r.stored, -1));
    d.PressOk();
    ASSERT_EQ(d.Result(), ToolingResult::Accepted);
    EXPECT_EQ(Command.CurrentEntity.Params[3], r.stored);
  }
}

// A tooled rectangle opens with its own tool chosen, its picked record's
// station place counted as free.
TEST_F(RectDialogs, PresentToolIsPreselectedWithItsPlaceFree) {
  WriteLibrary("D", {Rec("D", "Rect 20x10", 20, 10, {{2, 90}, {4, 270}})});
  Stations.StationTable[2].Capacity = Stations.StationTable[2].Free = 1;
  Rectangle(100, 50, 0);
  Command.CurrentEntity.Tool = Tool("D", "Rect 20x10", 20, 10, 2, 10, 90);
  Command.CurrentEntity.Tool.Tooled = -1;
  Command.CurrentEntity.IntParams[1] = 0;
  Command.CurrentEntity.Params[3] = 4;
  session.Put(2, Command.CurrentEntity);
  MainSession.RecordCount = 2;
  MainSession.PickedEntity = 2;
  MainSession.InputMode = 4;
  BuildToolsInUse(kMainDrawing, MainSession.RecordCount, ToolsInUse, 0, true);
  ToolingFrame& d = RectTol1Dialog(MainSession);
  ASSERT_TRUE(d.Begin());
  EXPECT_EQ(d.Form().Caption(), "Tooling - Rectangle");
  EXPECT_EQ(List(d, "SizeList").Text(), "20x10");
  EXPECT_EQ(Items(List(d, "StationList")), (std::vector<std::string>{"Station 2", "Station 4"}));
  EXPECT_EQ(List(d, "StationList").Text(), "Station 2");
  EXPECT_EQ(List(d, "AngleList").Text(), "90");
  EXPECT_EQ(Text(d, "TagBox"), "4");
  d.PressOk();
  ASSERT_EQ(d.Result(), ToolingResult::Accepted);
  EXPECT_EQ(Command.CurrentEntity.Tool.StationNumber, 2);
  EXPECT_EQ(Command.CurrentEntity.Tool.ToolAngle, 90.0f);
  EXPECT_EQ(Command.CurrentEntity.Params[3], 4.0f);
}

// The second tool: on an auto-index station it is turned across the
// rectangle; Ok writes Pierce and the pitch, Cancel in Apply mode clears it.
TEST_F(RectDialogs, SecondToolDialogWritesPierceAndClearsItOnApplyCancel) {
  Rectangle(100, 50, 30);
  Stations.StationTable[5].StationType = 20;
  WriteLibrary("B", {Rec("B", "Square 10", 10, 10, {{5, 0}}, 20)});
  WriteLibrary("A", {Rec("A", "Round 10", 10, 0, {{3, 0}})});
  ToolingFrame& d = RectTol2Dialog(MainSession);
  ASSERT_TRUE(d.Begin());
  EXPECT_EQ(List(d, "ShapeList").Text(), "Square");
  EXPECT_EQ(List(d, "SizeList").ListIndex(), -1);  // a lone size waits for Ok
  d.PressOk();
  ASSERT_EQ(d.Result(), ToolingResult::Accepted);
  core::EntityRecord& e = Command.CurrentEntity;
  EXPECT_TRUE(e.Pierce.Letter == "B");
  EXPECT_EQ(e.Pierce.StationNumber, 5);
  EXPECT_EQ(e.Pierce.ToolAngle, 0.0f);
  EXPECT_EQ(e.Pierce.IndexAngle, 120.0f);
  EXPECT_EQ(e.Params[5], 0.0f);

  ASSERT_TRUE(d.Begin());  // the present second tool preselected
  EXPECT_EQ(List(d, "StationList").Text(), "Station 5");
  List(d, "ShapeList").SetListIndex(0);  // a lone size and station select themselves
  EXPECT_EQ(List(d, "StationList").Text(), "Station 3");
  EXPECT_EQ(Text(d, "NibbleBox"), "2.5");
  d.PressOk();
  EXPECT_TRUE(e.Pierce.Letter == "A");
  EXPECT_EQ(e.Pierce.IndexAngle, 0.0f);
  EXPECT_EQ(e.Params[5], 2.5f);

  MainSession.ApplyFlag = -1;
  ASSERT_TRUE(d.Begin());
  EXPECT_EQ(d.Form().Caption(), "Apply Tooling - Rectangle");
  d.PressCancel();
  EXPECT_EQ(e.Pierce.Tooled, 0);
}

// "2nd Tool Active :" and "Setup": the second tool chosen in RectTol2 ends
// punch to scrap, a round one the micro tag; Ok keeps it in Pierce.
TEST_F(RectDialogs, SetupChoosesTheSecondTool) {
  WriteLibrary("B", {Rec("B", "Square 50", 50, 50, {{1, 0}})});
  WriteLibrary("A", {Rec("A", "Round 10", 10, 0, {{3, 0}})});
  Rectangle(50, 50, 0);
  MainSession.ApplyFlag = -1;
  ToolingFrame& d = RectTol1Dialog(MainSession);
  ASSERT_TRUE(d.Begin());
  platform::ClickMouse(Check(d, "YTolCheck"));
  EXPECT_EQ(Check(d, "YTolCheck").Value(), 1);
  EXPECT_FALSE(Shown(d, "ScrapFrame"));
  EXPECT_TRUE(Get<platform::CommandButton>(d.Form(), "YTolBttn").Enabled());
  ToolingFrame& second = RectTol2Dialog(MainSession);
  platform::CallLater(0, [&] {
    List(second, "ShapeList").SetListIndex(0);
    second.PressOk();
  });
  testsupport::CloseIfLeftOpen(second.Form(), false);
  Get<platform::CommandButton>(d.Form(), "YTolBttn").Press();
  EXPECT_TRUE(Command.CurrentEntity.Pierce.Letter == "A");
  EXPECT_FALSE(Shown(d, "TagFrame"));
  EXPECT_FALSE(Shown(d, "ScrapFrame"));
  d.PressOk();
  ASSERT_EQ(d.Result(), ToolingResult::Accepted);
  const core::EntityRecord& e = Command.CurrentEntity;
  EXPECT_TRUE(e.Tool.Letter == "B");
  EXPECT_TRUE(e.Pierce.Letter == "A");
  EXPECT_EQ(e.Params[5], 2.5f);
  EXPECT_EQ(e.IntParams[1], 0);
  EXPECT_EQ(e.Params[3], 0.0f);
}

// The rectangle dialog's Tooling button opens the Apply dialog; its Ok
// ticks "Active" and the rectangle is stored with the punch.
TEST_F(RectDialogs, ToolingButtonOfTheRectangleDialogToolsTheRectangle) {
  InstallToolingLinks();
  WriteLibrary("B", {Rec("B", "Square 40", 40, 40, {{3, 0}})});
  core::ClearEntity(Command.CurrentEntity);
  InputFrame& rect = RectangleDialog();
  rect.Open();
  platform::Form& form = rect.Form();
  Get<platform::TextBox>(form, "InptBox", 3).SetText("40");
  Get<platform::TextBox>(form, "InptBox", 4).SetText("40");
  platform::Form& tooling = RectTol1Dialog(MainSession).Form();
  platform::CallLater(0, [&] {
    EXPECT_EQ(tooling.Caption(), "Apply Tooling - Rectangle");
    Get<platform::CommandButton>(tooling, "ToolingOk").Press();
  });
  testsupport::CloseIfLeftOpen(tooling, false);
  Get<platform::CommandButton>(form, "ToolingBttn").Press();
  EXPECT_EQ(Get<platform::CheckBox>(form, "ToolingCheck").Value(), 1);
  rect.PressOk();
  const core::EntityRecord stored = session.Record(MainSession.RecordCount);
  EXPECT_EQ(stored.Type, core::TypeRectangle);
  EXPECT_TRUE(stored.Tool.Letter == "B");
  EXPECT_EQ(stored.Tool.StationNumber, 3);
  EXPECT_EQ(stored.IntParams[1], -1);
}

// The associative tooling window's twin is the same dialog under its name.
TEST_F(RectDialogs, TwinOfTheToolingWindow) {
  WriteLibrary("B", {Rec("B", "Square 50", 50, 50, {{1, 0}})});
  Rectangle(50, 50, 0);
  ToolingSession.ApplyFlag = -1;
  ToolingFrame& d = RectTol1Dialog(ToolingSession);
  EXPECT_EQ(d.Form().Name(), "ITRectTol1");
  ASSERT_TRUE(d.Begin());
  EXPECT_EQ(d.Form().Caption(), "Apply Tooling - Rectangle");
  EXPECT_EQ(List(d, "SizeList").Text(), "50");
  d.PressCancel();
}

// Rectangles tooled by the dialog drawn on a canvas: the nibbled outline,
// the square punch to scrap and the rectangle punch along the sides.
TEST_F(RectDialogs, TooledRectanglesToPng) {
  platform::CanvasSurface canvas(800, 400);
  std::int16_t dark = 1;
  SetDefaultColours(dark);
  canvas.SetBackColor(Colours.BackgroundColour);
  canvas.SetScale(0, 400, 800, -400);
  DrawSurfaces.Main = &canvas;
  MainSession.ViewExtents = {0.0f, 400.0f, 800.0f, 0.0f};
  View.ShowOptions[2] = -1;  // tooling
  View.ShowOptions[3] = -1;  // punch centres
  WriteLibrary("A", {Rec("A", "Round 10", 10, 0, {{3, 0}})});
  WriteLibrary("B", {Rec("B", "Square 20", 20, 20, {{1, 0}})});
  WriteLibrary("D", {Rec("D", "Rect 40x10", 40, 10, {{2, 30}})});
  struct Shape {
    float X, Y, Length, Height, Angle;
    int Type;  // the type list's entry
    bool Scrap;
  };
  const Shape shapes[] = {{150, 200, 160, 100, 0, 0, false}, {400, 200, 120, 100, 0, 1, true},
                          {640, 200, 160, 90, 30, 2, false}};
  MainSession.PickedEntity = 5;
  for (const Shape& s : shapes) {
    Rectangle(s.Length, s.Height, s.Angle);
    ToolingFrame& d = RectTol1Dialog(MainSession);
    ASSERT_TRUE(d.Begin());
    List(d, "ShapeList").SetListIndex(s.Type);
    if (!s.Scrap && Check(d, "ScrapCheck").Value() != 0) Check(d, "ScrapCheck").SetValue(0);
    if (s.Scrap) Check(d, "ScrapCheck").SetValue(1);
    if (List(d, "AngleList").ListCount() > 0) List(d, "AngleList").SetListIndex(0);
    d.PressOk();
    ASSERT_EQ(d.Result(), ToolingResult::Accepted);
    core::EntityRecord e = Command.CurrentEntity;
    e.Points[4] = {s.X, s.Y};
    core::UpdateEntity(e);
    DrawEntity(CanvasWindow::Main, 0, e, kDrawNormal);
  }
  EXPECT_TRUE(canvas.SavePicture(testsupport::PicturePath(session.Dir(), "rect_tooling.png")));
  DrawSurfaces.Main = nullptr;
}

}  // namespace
}  // namespace toolingtest
