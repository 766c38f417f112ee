// The frame of the tooling window: its command table opening the window's
// own dialogs with the menus disabled until they end, the enabling by
// machine, the status line, the snap switch, and a close that ends what
// runs first.
#include <string>
#include <vector>

#include "IToolFixture.h"
#include "canvas/CommandKeys.h"
#include "canvas_core/StatusBar.h"
#include "canvas/Unbuilt.h"
#include "core/Settings.h"
#include "itool/ToolingFrame.h"
#include "itool/ToolingWindow.h"
#include "itool/WindowLinks.h"
#include "canvas/CanvasMouse.h"
#include "platform/Keys.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Menu.h"
#include "platform/Testing.h"
#include "tooling/ToolingLinks.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/EditSession.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace itooltest {
namespace {

class ToolingFrame : public IToolFixture {
 protected:
  void Open() {
    Command.CurrentEntity = Shape(core::TypeCircle, 5, 0, 0, 0, -1);
    MainSession.CommandCode = 0;
    ShowITooling();
    ASSERT_EQ(ToolingSession.WindowOpen, -1);
  }
  platform::Form& F() { return IToolingForm(); }
  bool Enabled(const char* menu, int index = -1) {
    platform::Menu* m = F().FindMenu(menu, index);
    return m != nullptr && m->Enabled();
  }
  bool Visible(const char* menu, int index = -1) {
    platform::Menu* m = F().FindMenu(menu, index);
    return m != nullptr && m->Visible();
  }
  bool ButtonEnabled(const char* name, int index) {
    auto* b = F().Get<platform::CommandButton>(name, index);
    return b != nullptr && b->Enabled();
  }
  platform::Form* Loaded(const std::string& name) {
    for (platform::Form* f : platform::LoadedForms())
      if (f->Name() == name) return f;
    return nullptr;
  }
  void TearDown() override {
    EXPECT_TRUE(UnresolvedControlNames(CanvasWindow::Tooling).empty())
        << "first unknown name: "
        << (UnresolvedControlNames(CanvasWindow::Tooling).empty() ? "" : UnresolvedControlNames(CanvasWindow::Tooling)[0]);
    UnresolvedControlNames(CanvasWindow::Tooling).clear();
    IToolFixture::TearDown();
  }
};

// Each input command of the window opens the window's twin of the dialog,
// under its command code, with every command of the window disabled; the
// dialog's Cancel gives them back.
TEST_F(ToolingFrame, TheInputCommandsOpenTheWindowsOwnDialogsAndEndThroughItsEndInput) {
  struct Row {
    const char* item;
    int index;
    bool button;  // a button of the frames instead of a menu item
    const char* form;
    std::int16_t code;
  } rows[] = {
      {"MoveItem", 1, false, "ITCMoveForm", 111},     {"MoveItem", 2, false, "ITPMoveForm", 112},
      {"PunchItem", 1, false, "ITCPunchForm", 211},   {"LineProfileItem", 2, false, "ITPLineForm", 122},
      {"ArcProfileItem", 1, false, "ITPArcForm", 131}, {"GridPatternItem", -1, false, "ITGridPtnForm", 225},
      {"MachineItem", 2, false, "ITDwellForm", 311},  {"MachineItem", 1, false, "ITStopForm", 321},
      {"EntityButton", 4, true, "ITPLnPtnForm", 222}, {"EntityButton", 11, true, "ITTPArcForm", 133},
      // "Shape &Cutouts" and the cut-out buttons.
      {"ShapeItem", 1, false, "ITCircleForm", 151},   {"ShapeItem", 2, false, "ITSingleDForm", 152},
      {"ShapeItem", 3, false, "ITDoubleDForm", 153},  {"ShapeItem", 4, false, "ITObroundForm", 154},
      {"ShapeItem", 5, false, "ITRadRectForm", 155},  {"ShapeItem", 6, false, "ITRectangleForm", 156},
      {"EntityButton", 12, true, "ITCircleForm", 151}, {"EntityButton", 13, true, "ITDoubleDForm", 153},
      {"EntityButton", 14, true, "ITObroundForm", 154}, {"EntityButton", 15, true, "ITRadRectForm", 155},
      {"EntityButton", 16, true, "ITRectangleForm", 156},
  };
  Open();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.form);
    ASSERT_TRUE(r.button ? PressToolingButton(r.item, r.index) : RunToolingMenuItem(r.item, r.index));
    platform::Form* dialog = Loaded(r.form);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->Visible());
    EXPECT_EQ(ToolingSession.CommandCode, r.code);
    EXPECT_EQ(MainSession.CommandCode, 1000);
    EXPECT_FALSE(Enabled("GeometryMenu"));
    EXPECT_FALSE(Enabled("ViewMenu"));
    EXPECT_FALSE(ButtonEnabled("OkButton", -1));
    EXPECT_FALSE(ButtonEnabled("CancelButton", -1));
    EXPECT_FALSE(ButtonEnabled("EntityButton", 1));
    // The snap box and the canvas stay for the dialog's clicks.
    EXPECT_TRUE(F().Get<platform::CheckBox>("SnapCheck")->Enabled());
    EXPECT_TRUE(F().Get<platform::Canvas>("Draw")->Enabled());
    dialog->Unload();
    EXPECT_EQ(ToolingSession.CommandCode, 0);
    EXPECT_TRUE(Enabled("GeometryMenu"));
    EXPECT_TRUE(ButtonEnabled("CancelButton", -1));
    EXPECT_TRUE(ButtonEnabled("EntityButton", 1));
  }
  EXPECT_TRUE(CloseITooling());
  EXPECT_EQ(MainSession.CommandCode, 0);
}

// A circle typed in the window's own dialog is stored in the tooling
// drawing as typed (its datum is the drawing's zero); Esc in the next one
// writes nothing.
TEST_F(ToolingFrame, TheCircleDialogOfTheWindowStoresInTheToolingDrawing) {
  Open();
  const std::int32_t before = ToolingSession.RecordCount;
  const std::int32_t mainBefore = MainSession.RecordCount;
  ASSERT_TRUE(RunToolingMenuItem("ShapeItem", 1));
  platform::Form* dialog = Loaded("ITCircleForm");
  ASSERT_NE(dialog, nullptr);
  auto box = [dialog](int i) -> platform::TextBox& { return *dialog->Get<platform::TextBox>("InptBox", i); };
  box(1).SetText("12.5");
  box(2).SetText("-3");
  box(3).SetText("8");
  dialog->Get<platform::CommandButton>("InptOk")->Press();
  ASSERT_EQ(ToolingSession.RecordCount, before + 1);
  EXPECT_EQ(MainSession.RecordCount, mainBefore);
  core::EntityRecord r;
  ASSERT_TRUE(ReadWindowRecord(CanvasWindow::Tooling, ToolingSession.RecordCount, r));
  EXPECT_EQ(r.Type, core::TypeCircle);
  EXPECT_EQ(r.Points[4], (core::PointXY{12.5f, -3.0f}));
  EXPECT_FLOAT_EQ(r.Params[1], 4.0f);
  // Ok closes the dialog and gives the window's commands back.
  EXPECT_FALSE(dialog->Loaded());
  EXPECT_EQ(ToolingSession.CommandCode, 0);
  EXPECT_TRUE(Enabled("GeometryMenu"));
  // Esc in the next one ends it without a record.
  ASSERT_TRUE(PressToolingButton("EntityButton", 12));
  ASSERT_TRUE(dialog->Loaded());
  box(3).SetFocus();
  platform::TypeText(box(3), "6");
  platform::PressKey(*dialog, platform::KeyEscape);
  EXPECT_FALSE(dialog->Loaded());
  EXPECT_EQ(ToolingSession.RecordCount, before + 1);
  EXPECT_EQ(ToolingSession.CommandCode, 0);
  EXPECT_TRUE(Enabled("GeometryMenu"));
  EXPECT_TRUE(CloseITooling());
}

// The commands that later work builds report their names and give the
// window back at once.
TEST_F(ToolingFrame, TheMarkedRecordsCommandsWarnWithNothingMarkedAndGiveTheWindowBack) {
  std::vector<std::string> reached;
  PendingEntryObserver = [&reached](const std::string& name) { reached.push_back(name); };
  Open();
  EXPECT_TRUE(RunToolingMenuItem("ToolingItem", 1));
  EXPECT_TRUE(PressToolingButton("TransButton", 4));
  EXPECT_TRUE(reached.empty());
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>(2, "No Entities Are Currently Marked\nFor Transformation !")));
  EXPECT_TRUE(Enabled("GeometryMenu"));
  EXPECT_TRUE(ButtonEnabled("CancelButton", -1));
  PendingEntryObserver = nullptr;
}

TEST_F(ToolingFrame, CommandsWithUnmetPreconditionsBeepOrWarnAndChangeNothing) {
  Open();
  ASSERT_EQ(ToolingSession.RecordCount, 2);
  // Corners need two entities; Path finds the circle.
  EXPECT_TRUE(RunToolingMenuItem("CornerItem", 1));
  EXPECT_EQ(dialogs.beeps, 1);
  EXPECT_TRUE(RunToolingMenuItem("DoubleHitsItem"));
  EXPECT_EQ(dialogs.beeps, 2);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "No Entities Are Currently Marked\nFor Transformation !");
  EXPECT_EQ(dialogs.messages[0].title, "Strovane");
  EXPECT_TRUE(Enabled("GeometryMenu"));
  EXPECT_EQ(ToolingSession.CommandCode, 0);
}

TEST_F(ToolingFrame, TheItemsShownFollowTheMachine) {
  struct Row {
    std::int16_t punch, profiler;
  } rows[] = {{-1, 0}, {0, -1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.punch);
    Machine.PunchMachine = r.punch;
    Machine.ProfilerPresent = r.profiler;
    Open();
    for (const char* item : {"DoubleHitsItem", "MicroTagsItem", "SortToolsItem", "CreatePatternMenu", "sepPattern"})
      EXPECT_EQ(Visible(item), r.punch != 0) << item;
    EXPECT_EQ(Visible("SettingsItem", 1), r.punch != 0);
    EXPECT_EQ(Visible("RedrawItem", 3), r.punch != 0);
    EXPECT_EQ(Visible("LeadItem"), r.profiler != 0);
    EXPECT_EQ(Visible("CornerItem", 3), r.profiler != 0);
    EXPECT_EQ(Visible("SettingsItem", 2), r.profiler != 0);
    EXPECT_EQ(ButtonEnabled("ModifyButton", 0), r.profiler != 0);
    EXPECT_EQ(ButtonEnabled("ModifyButton", 3), r.profiler != 0);
    EXPECT_TRUE(ButtonEnabled("ModifyButton", 1));
    EXPECT_TRUE(CloseITooling());
  }
}

TEST_F(ToolingFrame, TheStatusLineShowsTheShapeAndThePointAsTheyAre) {
  Open();
  ShowToolingStatus("M", -9999, -9999);
  StatusTexts t = ComposeStatus(ToolingSession, "M", -9999, -9999, 0);
  EXPECT_EQ(t.Left, " Circle 10mm - Inside");
  EXPECT_EQ(t.Right, " ");
  Machine.InchUnits = -1;
  ToolingSession.DatumOffsetX = 50;  // never subtracted in this window
  t = ComposeStatus(ToolingSession, " Zoom ", 25.4, -9999, 0);
  EXPECT_EQ(t.Left, " Zoom");
  EXPECT_EQ(t.Right, "   X : 1 ");
}

// A resize clears the status line (the window manager resizes the window
// after its first focus printed it): the idle line shows the shape again, a
// running command's prompt waits for the next mouse move.
TEST_F(ToolingFrame, AResizedStatusLineShowsTheShapeAgainWhileNoCommandRuns) {
  Open();
  platform::Canvas& bar = *F().Get<platform::Canvas>("StatusBar");
  bar.Surface().SetRecording(true);
  auto textsAfterLastClear = [&] {
    std::vector<std::string> texts;
    for (const auto& r : bar.Surface().Log()) {
      if (r.kind == platform::PrimitiveKind::Clear) texts.clear();
      if (r.kind == platform::PrimitiveKind::Text) texts.push_back(r.text);
    }
    return texts;
  };
  struct Row {
    std::int16_t code;
    std::vector<std::string> texts;
  } rows[] = {{0, {" Circle 10mm - Inside", "   X : 0   Y : 0 "}}, {kCommandZoomWindow, {}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    ToolingSession.CommandCode = r.code;
    LayoutITooling(F());
    EXPECT_EQ(textsAfterLastClear(), r.texts);
  }
  ToolingSession.CommandCode = 0;
}

// Step-draw by entity stops after each entity with its name on the status
// line; a key draws the next, Esc draws the rest without stopping, and the
// window is idle again with its menus back.
TEST_F(ToolingFrame, StepDrawByEntityStopsAtEachEntityUntilEsc) {
  Open();
  platform::RecordFile& work = WorkFileOf(ToolingSession);
  core::EntityRecord r = workfiles::ReadRecord(work, 2);
  r.Name = "First";
  workfiles::WriteRecord(work, 2, r);
  for (const char* name : {"Second", "Third"}) {
    r.Name = name;
    workfiles::WriteRecord(work, ++ToolingSession.RecordCount, r);
  }
  ASSERT_EQ(ToolingSession.RecordCount, 4);
  platform::Canvas& bar = *F().Get<platform::Canvas>("StatusBar");
  bar.Surface().SetRecording(true);
  std::vector<std::string> stops;  // the status line's left text at each stop
  std::vector<bool> menusOff;
  // The keys are typed on the canvas, as after a click on it: with the
  // list's box holding the focus (given when the window showed, whenever
  // its events come) the keys would be the list's.
  platform::YieldToEvents();
  F().Get<platform::Canvas>("Draw")->SetFocus();
  platform::YieldToEvents();
  ITool.ComboHasFocus = 0;
  ToolingSession.Links.YieldToEvents = [&] {
    std::string left;
    for (const auto& rec : bar.Surface().Log())
      if (rec.kind == platform::PrimitiveKind::Text && rec.x1 == 0) left = rec.text;
    stops.push_back(left);
    if (stops.size() > 4) {  // the keys were not taken: end the stepping rather than wait
      ADD_FAILURE() << "the step redraw took no key";
      ToolingSession.StepRedrawMode = 0;
      return;
    }
    menusOff.push_back(!Enabled("ViewMenu"));
    int key = stops.size() == 1 ? ' ' : 27;
    ToolingKeyPress(key);
    EXPECT_EQ(key, 0);
  };
  ASSERT_TRUE(RunToolingMenuItem("RedrawItem", 2));
  // Records 2 and 3 stop; Esc at the second draws record 4 at once.
  ASSERT_EQ(stops.size(), 2u);
  EXPECT_NE(stops[0].find("Step Redraw - First"), std::string::npos)
      << stops[0];
  EXPECT_NE(stops[1].find("Step Redraw - Second"), std::string::npos) << stops[1];
  EXPECT_EQ(menusOff, (std::vector<bool>{true, true}));
  EXPECT_EQ(ToolingSession.CommandCode, 0);
  EXPECT_EQ(ToolingSession.StepRedrawMode, 0);
  EXPECT_EQ(MainSession.StepRedrawMode, 0);
  EXPECT_TRUE(Enabled("ViewMenu"));
  ToolingSession.Links.YieldToEvents = nullptr;
}

TEST_F(ToolingFrame, SnapSwitchesByItemAndBoxAlsoWhileADialogRuns) {
  Open();
  platform::CheckBox& box = *F().Get<platform::CheckBox>("SnapCheck");
  const long red = platform::RgbColour(255, 0, 0);
  ToolingSession.SnapSwitch = 0;
  SetToolingSnap(0);
  EXPECT_TRUE(RunToolingMenuItem("SnapItem"));
  EXPECT_EQ(ToolingSession.SnapSwitch, -1);
  EXPECT_EQ(box.Value(), 1);
  EXPECT_TRUE(F().FindMenu("SnapItem")->Checked());
  EXPECT_EQ(box.ForeColor(), red);
  ASSERT_TRUE(RunToolingMenuItem("MoveItem", 1));
  box.SetValue(0);  // a click on the box while the move dialog is open
  EXPECT_EQ(ToolingSession.SnapSwitch, 0);
  EXPECT_FALSE(F().FindMenu("SnapItem")->Checked());
  EXPECT_NE(box.ForeColor(), red);
  EXPECT_EQ(MainSession.SnapSwitch, 0);
  Loaded("ITCMoveForm")->Unload();
}

// Ending what runs in the window before it closes, whatever runs.
TEST_F(ToolingFrame, TheCloseBoxEndsWhatRunsThenCloses) {
  enum class Running { Zoom, RubberLine, MoveDialog, MarkWindow };
  for (Running running : {Running::Zoom, Running::RubberLine, Running::MoveDialog, Running::MarkWindow}) {
    SCOPED_TRACE(static_cast<int>(running));
    MainSession.CommandCode = 0;
    Command.CurrentEntity = Shape(core::TypeCircle, 5, 0, 0, 0, -1);
    const core::EntityRecord handed = Command.CurrentEntity;
    ShowITooling();
    switch (running) {
      case Running::Zoom: {
        int key = kKeyF5;
        F().KeyDown(key, 0);
        EXPECT_EQ(ToolingSession.CommandCode, 5);
        break;
      }
      case Running::RubberLine: {
        ToolingSession.SnapSwitch = 0;
        SetToolingSnap(0);
        PressToolingButton("ViewButton", 3);
        double x = 1, y = 1;
        CanvasMouseDown(ToolingSession, 1, 0, x, y);
        EXPECT_EQ(ToolingSession.CommandCode, 9);
        x = 3;
        CanvasMouseMove(ToolingSession, 0, 0, x, y);
        break;
      }
      case Running::MoveDialog: RunToolingMenuItem("MoveItem", 2); break;
      case Running::MarkWindow: {
        int key = 'W';
        // Nothing is marked: the window marking starts.
        F().KeyDown(key, platform::CtrlMask);
        EXPECT_EQ(ToolingSession.CommandCode, 21);
        break;
      }
    }
    EXPECT_FALSE(F().Get<platform::CommandButton>("CancelButton")->Enabled());
    EXPECT_TRUE(CloseITooling());
    EXPECT_FALSE(F().Loaded());
    EXPECT_EQ(MainSession.CommandCode, 0);
    EXPECT_EQ(ToolingSession.CommandCode, 0);
    EXPECT_EQ(ToolingMode.ModeTag, "");
    EXPECT_FALSE(Exists(workfiles::ToolingWorkFilePath()));
    EXPECT_EQ(Command.CurrentEntity, handed);
    for (const char* form : {"ITPMoveForm", "MeasureForm"}) EXPECT_EQ(Loaded(form), nullptr) << form;
  }
}

}  // namespace
}  // namespace itooltest
namespace itooltest {
namespace {

// The button bar shows every frame with its whole caption, every button
// and the snap switch, at the window's smallest size and at a larger one.
TEST_F(ToolingFrame, TheButtonBarShowsEveryCaptionAndButtonWhole) {
  Open();
  const struct {
    const char* name;
    int index;
  } frames[] = {{"EntityFrame", -1}, {"ViewFrame", -1},      {"ModifyFrame", -1},    {"RundoFrame", 3},
                {"MarkFrame", -1},   {"UnmarkFrame", -1},    {"TransformFrame", -1}, {"ToolingFrame", -1}};
  const struct {
    int width, height;
  } sizes[] = {{9000, 7200}, {13500, 9000}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(size.width);
    F().Move(600, 600, size.width, size.height);
    platform::YieldToEvents();
    for (const auto& f : frames) {
      SCOPED_TRACE(f.name);
      auto* frame = F().Get<platform::Frame>(f.name, f.index);
      ASSERT_NE(frame, nullptr);
      EXPECT_TRUE(platform::ShownWhole(*frame));
      // The caption ends within the frame.
      EXPECT_LE(frame->CaptionLeft(frame->Caption().size()), frame->Width());
    }
    for (const char* array : {"EntityButton", "ViewButton", "ModifyButton", "RundoButton", "MarkButton",
                              "UnmarkButton", "TransButton", "ToolButton"})
      for (int i = 0; i <= 32; ++i)
        if (auto* button = F().Get<platform::CommandButton>(array, i)) {
          SCOPED_TRACE(std::string(array) + " " + std::to_string(i));
          EXPECT_TRUE(platform::ShownWhole(*button));
        }
    EXPECT_TRUE(platform::ShownWhole(*F().Get<platform::CheckBox>("SnapCheck")));
  }
}

}  // namespace
}  // namespace itooltest
