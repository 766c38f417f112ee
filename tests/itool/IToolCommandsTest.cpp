// The tooling window's commands on its drawing, headless: marking, the
// commands on the marked records and the pop-up items, each checked record
// by record in the tooling work file, with its questions, its counts, its
// undo step and the main drawing left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CanvasSession.h"
#include "FailKthWrite.h"
#include "MarkFlags.h"
#include "NoRoomForTheChange.h"
#include "TestSupport.h"
#include "canvas/EntityPopup.h"
#include "canvas_core/RecordHelpers.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "itool/IToolCommands.h"
#include "itool/ToolingFrame.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "platform/ScriptedDialogs.h"
#include "workfiles/SessionFiles.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/EditSession.h"
#include "workfiles/MarkWrites.h"
#include "workfiles/RecordStore.h"
#include "workfiles/Generations.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace {

using core::EntityRecord;

EntityRecord Blank(std::int16_t type, const char* name) {
  EntityRecord r;
  core::ClearEntity(r);
  r.Type = type;
  r.Name = name;
  return r;
}

EntityRecord Rectangle(float x) {
  EntityRecord r = Blank(core::TypeRectangle, "Rectangle");
  r.Points[4] = {x, 0};
  r.Params[1] = 20;
  r.Params[2] = 10;
  r.CompSide = -1;
  return r;
}

EntityRecord Circle(float x) {
  EntityRecord r = Blank(core::TypeCircle, "Circle");
  r.Points[4] = {x, 0};
  r.Params[1] = 5;
  r.CompSide = -1;
  return r;
}

EntityRecord Arc() {
  EntityRecord r = Blank(core::TypeArcProfile, "Arc Profile");
  r.Points[4] = {0, 0};
  r.Params[1] = 10;
  r.Params[10] = 0;
  r.Params[11] = 90;
  return r;
}

class IToolCommands : public ::testing::Test {
 protected:
  IToolCommands() {
    ToolingSession.RecordCount = ToolingSession.StoredRecordCount = 1;
    ToolingSession.MarkedCount = 0;
    ToolingSession.WindowOpen = -1;
    workfiles::OpenToolingWorkFile();
    workfiles::WriteRecord(WorkFiles.ITool, 1, canvastest::Header(200, 200));
    WindowLinks& l = ToolingSession.Links;
    l.DisableMenus = [this] { menus.push_back("off"); };
    l.UpdateMenus = [this](std::int16_t&) { menus.push_back("on"); };
    l.DrawEntity = [this](CanvasWindow, std::int32_t n, const EntityRecord&, std::int16_t mode) {
      draws.push_back(std::to_string(n) + ":" + std::to_string(mode));
    };
    l.SetVisible = [this](const std::string& item, bool on) { items.emplace_back(item, on); };
    l.Status.Print = [this](double, double, const std::string& text) { status.push_back(text); };
    l.Status.TextWidth = [](const std::string&) { return 1.0; };
    l.Status.TextHeight = [](const std::string&) { return 1.0; };
    l.Status.ScaleWidth = [] { return 100.0; };
    l.Status.ScaleHeight = [] { return 10.0; };
    l.Status.Clear = [] {};
  }
  ~IToolCommands() override { ToolingSession.WindowOpen = 0; }

  static std::int32_t Add(EntityRecord r, bool marked = false) {
    core::UpdateEntity(r);
    r.MarkFlag = marked ? -1 : 0;
    if (marked) ++ToolingSession.MarkedCount;
    AppendToolingRecord(r);
    return ToolingSession.RecordCount;
  }
  static EntityRecord Record(std::int32_t n) { return workfiles::ReadRecord(WorkFiles.ITool, n); }
  static std::vector<EntityRecord> Records() {
    std::vector<EntityRecord> all;
    for (std::int32_t n = 2; n <= ToolingSession.RecordCount; ++n) all.push_back(Record(n));
    return all;
  }
  static std::vector<EntityRecord> Unmarked(std::vector<EntityRecord> records) {
    for (EntityRecord& r : records) r.MarkFlag = 0;
    return records;
  }
  static int Generations() {
    int n = 0;
    n = static_cast<int>(workfiles::SessionFilesOf(ToolingSession).UndoStack().size());
    return n;
  }
  static std::vector<std::int16_t> Marks() {
    std::vector<std::int16_t> marks;
    for (const EntityRecord& r : Records()) marks.push_back(r.MarkFlag);
    return marks;
  }

  // Runs `pass` with write `k` failing; `reached` tells whether it came to
  // that write. What was said meanwhile: the warnings collected in
  // `warnings`, then the texts of the message boxes.
  std::vector<std::string> SaidWithWriteFailing(long k, const std::function<void()>& pass,
                                                const std::vector<std::string>& warnings, bool& reached) {
    {
      testsupport::FailKthWrite fail(k);
      pass();
      reached = fail.Reached();
    }
    std::vector<std::string> said = warnings;
    for (const std::string& text : dialogs.Texts()) said.push_back(text);
    return said;
  }

  canvastest::CanvasSession session;
  platform::ScriptedDialogs dialogs;
  std::vector<std::string> menus, draws, status;
  std::vector<std::pair<std::string, bool>> items;
};

TEST_F(IToolCommands, MarkAllCountsTheRecordsItMarksAndInvertTakesThemBack) {
  Add(canvastest::Line(0, 0, 10, 0));
  Add(canvastest::Punch(5, 5));
  Add(canvastest::Reposition(100));  // never marked
  EntityRecord marked = Circle(30);
  const std::int32_t c = Add(marked, true);
  const std::vector<EntityRecord> before = Records();

  ToolingMarkItem(1);
  // Three of the four records can be marked: the count is 3, not the
  // record count less one.
  EXPECT_EQ(ToolingSession.MarkedCount, 3);
  EXPECT_EQ(Marks(), (std::vector<std::int16_t>{-1, -1, 0, -1}));
  EXPECT_EQ(menus, (std::vector<std::string>{"off", "on"}));
  EXPECT_EQ(ToolingSession.CanvasBusy, 0);
  // A second Mark All finds nothing more to mark: the count stays.
  ToolingMarkItem(1);
  EXPECT_EQ(ToolingSession.MarkedCount, 3);
  EXPECT_TRUE(dialogs.Texts().empty());

  ToolingInvertMark();
  EXPECT_EQ(ToolingSession.MarkedCount, 0);
  EXPECT_EQ(Marks(), (std::vector<std::int16_t>{0, 0, 0, 0}));
  ToolingInvertMark();
  EXPECT_EQ(ToolingSession.MarkedCount, 3);
  ToolingUnmarkItem(1);
  EXPECT_EQ(ToolingSession.MarkedCount, 0);
  EXPECT_EQ(Records(), Unmarked(before));
  EXPECT_EQ(Generations(), 0);  // marking takes no checkpoint
  EXPECT_EQ(Record(c).MarkFlag, 0);
}

TEST_F(IToolCommands, MarkingPreconditionsAndMarkByWindow) {
  ToolingMarkItem(2);
  ToolingUnmarkItem(3);
  Add(canvastest::Line(0, 0, 10, 0));
  ToolingUnmarkItem(1);
  EXPECT_EQ(dialogs.Texts(),
            (std::vector<std::string>{"There Are No Entities To Be Marked\nFor Transformation !",
                                      "There Are No Entities To Be Unmarked !", "All Entities Are Already Unmarked !"}));
  EXPECT_TRUE(menus.empty());
  // Every record marked: All and by Entity refuse before any dialog.
  Add(canvastest::Punch(5, 5), true);
  const std::int32_t l = 2;
  EntityRecord line = Record(l);
  line.MarkFlag = -1;
  workfiles::WriteRecord(WorkFiles.ITool, l, line);
  ++ToolingSession.MarkedCount;
  ToolingMarkItem(1);
  ToolingMarkItem(2);
  EXPECT_EQ(dialogs.Texts().size(), 5u);
  EXPECT_EQ(dialogs.Texts().back(), "All Entities Are Already Marked\nFor Transformation !");
  EXPECT_EQ(dialogs.beeps, 5);
  EXPECT_TRUE(menus.empty());
  ToolingUnmarkItem(1);
  EXPECT_EQ(ToolingSession.MarkedCount, 0);
  menus.clear();

  ToolingSession.CurrentX = 4;
  ToolingMarkItem(5);
  EXPECT_EQ(ToolingSession.CommandCode, kCommandMarkWindow);
  EXPECT_EQ(menus, std::vector<std::string>{"off"});
  ASSERT_FALSE(status.empty());
  EXPECT_NE(status.front().find("Mark by Window"), std::string::npos);
  EXPECT_EQ(MainSession.CommandCode, 0);
}

TEST_F(IToolCommands, DeleteMarkedClosesUpWritesTheHeaderAndIsOneUndoStep) {
  for (int k = 0; k < 5; ++k) Add(canvastest::Line(0, 10.0f * k, 10, 10.0f * k + 1), k == 1 || k == 3);
  const std::vector<EntityRecord> before = Records();
  RunToolingEditCommand(15);  // No, the default
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Delete Marked Entities ?"});
  EXPECT_EQ(dialogs.messages[0].style, platform::MsgYesNo | platform::MsgWarning | platform::MsgDefaultButton2);
  EXPECT_EQ(Records(), before);
  EXPECT_EQ(Generations(), 0);

  dialogs.answers.push_back(platform::AnswerYes);
  RunToolingEditCommand(15);
  ASSERT_EQ(ToolingSession.RecordCount, 4);
  EXPECT_EQ(ToolingSession.StoredRecordCount, 4);
  EXPECT_EQ(Record(1).RecordCount, 4);
  EXPECT_EQ(Records(), (std::vector<EntityRecord>{before[0], before[2], before[4]}));
  EXPECT_EQ(ToolingSession.MarkedCount, 0);
  EXPECT_FLOAT_EQ(ToolingSession.CurrentX, 10);
  EXPECT_FLOAT_EQ(ToolingSession.CurrentY, 41);
  EXPECT_EQ(Generations(), 1);
  UndoOrRedo(ToolingSession, 1);
  EXPECT_EQ(ToolingSession.RecordCount, 6);
  EXPECT_EQ(Records(), Unmarked(before));
  EXPECT_EQ(MainSession.RecordCount, 1);
}

TEST_F(IToolCommands, ReverseAndCompensationChangeTheMarkedRecordsTheyTakeOnly) {
  const std::int32_t punch = Add(canvastest::Punch(5, 5), true);
  const std::int32_t rect = Add(Rectangle(50), true);
  const std::int32_t line = Add(canvastest::Line(0, 0, 10, 0), true);
  const std::int32_t arc = Add(Arc(), true);
  const std::vector<EntityRecord> before = Records();

  dialogs.answers.push_back(platform::AnswerYes);
  ReverseMarkedToolingEntities(2);  // in Y: the rectangle only
  EXPECT_EQ(dialogs.Texts().back(), "Reverse Marked Grids & Rectangles in Y ?");
  EXPECT_NE(Record(rect).Params[2], before[static_cast<std::size_t>(rect - 2)].Params[2]);
  EXPECT_EQ(Record(rect).MarkFlag, 0);
  EXPECT_EQ(Record(punch).MarkFlag, -1);
  EXPECT_EQ(ToolingSession.MarkedCount, 3);

  dialogs.answers.push_back(platform::AnswerYes);
  ToolingProfileCompensation(3);  // Right
  EXPECT_EQ(dialogs.Texts().back(), "Set Compensation For Marked Profiles ?");
  EXPECT_EQ(Record(line).CompSide, 1);
  EXPECT_EQ(Record(line).MarkFlag, 0);
  EXPECT_EQ(Record(arc).CompSide, core::ConvertArcSide(1, 90));
  EXPECT_EQ(Record(arc).MarkFlag, 0);
  EXPECT_EQ(Record(punch).MarkFlag, -1);
  EXPECT_EQ(ToolingSession.MarkedCount, 1);
  EXPECT_EQ(Generations(), 2);
  EXPECT_EQ(menus, (std::vector<std::string>{"off", "on", "off", "on"}));

  UndoOrRedo(ToolingSession, 1);
  UndoOrRedo(ToolingSession, 1);
  EXPECT_EQ(Records(), Unmarked(before));
}

TEST_F(IToolCommands, TheItemsOfTheMarkedRecordsWarnWithNothingMarked) {
  Add(canvastest::Line(0, 0, 10, 0));
  // As the menu items and the buttons reach them.
  RunToolingWindowCommand("TReverseItem", -1);
  RunToolingWindowCommand("TransSplitItem", 2);
  RunToolingWindowCommand("TransDeleteItem", -1);
  RunToolingWindowCommand("ToolingItem", 0);
  RunToolingWindowCommand("DoubleHitsItem", -1);
  RunToolingWindowCommand("SettingsItem", 1);
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>(6, "No Entities Are Currently Marked\nFor Transformation !")));
  // ToolButton(4) does nothing, not even the warning.
  RunToolingMenuCommand(4);
  EXPECT_EQ(dialogs.Texts().size(), 6u);
  EXPECT_TRUE(menus.empty());
  EXPECT_EQ(Generations(), 0);
}

TEST_F(IToolCommands, PopupItemsPerTypeNeverTouchBreak) {
  Machine.PunchMachine = -1;
  Machine.ProfilerPresent = -1;
  const auto visible = [](const PopupItems& items, const std::string& item) {
    for (const auto& [name, on] : items.Visible)
      if (name == item) return on ? 1 : 0;
    return -1;  // not changed
  };
  EntityRecord tooledCircle = Circle(0);
  tooledCircle.Tool.Tooled = -1;
  tooledCircle.Tool.Letter = "A";
  tooledCircle.Tool.StationType = 10;
  struct Row {
    const char* name;
    EntityRecord record;
    int edit, editBy, editPolar, editEnd, tool, reverse, reverseXY, comp, compLeft, compInside, chain, segment,
        split, punchSettings;
  } rows[] = {
      {"move", Blank(core::TypeMove, "Move"), 0, 1, 1, 0, 0, 0, 0, 0, -1, -1, 0, 0, 0, 0},
      {"line", canvastest::Line(0, 0, 1, 0), 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 1, 0},
      {"arc", Arc(), 0, 1, 1, 1, 1, 1, 0, 1, 1, 0, 1, 1, 1, 0},
      {"circle", Circle(0), 1, 0, -1, -1, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0},
      {"punched circle", tooledCircle, 1, 0, -1, -1, 1, 0, 0, 0, 0, 1, 0, 0, 1, 1},
      {"rectangle", Rectangle(0), 1, 0, -1, -1, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0},
      {"punch", canvastest::Punch(0, 0), 0, 1, 1, 0, 1, 0, 0, 0, -1, -1, 0, 0, 0, 0},
      {"grid pattern", Blank(core::TypeGridPattern, "Grid"), 1, 0, -1, -1, 1, 0, 1, 0, -1, -1, 0, 0, 1, 0},
      {"dwell", Blank(core::TypeDwell, "Dwell"), 1, 0, -1, -1, 0, 0, 0, 0, -1, -1, 0, 0, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const PopupItems s = ToolingCanvasPopupItems(r.record);
    EXPECT_EQ(visible(s, "PUMark"), 1);
    EXPECT_EQ(visible(s, "PUEditItem"), r.edit);
    EXPECT_EQ(visible(s, "PUEditCPMenu"), r.editBy);
    EXPECT_EQ(visible(s, "PUEditCPItem(2)"), r.editPolar);
    EXPECT_EQ(visible(s, "PUEditCPItem(3)"), r.editEnd);
    EXPECT_EQ(visible(s, "PUToolItem"), r.tool);
    EXPECT_EQ(visible(s, "PUReverseItem"), r.reverse);
    EXPECT_EQ(visible(s, "PUReverseXYMenu"), r.reverseXY);
    EXPECT_EQ(visible(s, "PUCompMenu"), r.comp);
    EXPECT_EQ(visible(s, "PUCompItem(1)"), r.compLeft);
    EXPECT_EQ(visible(s, "PUCompItem(4)"), r.compInside);
    EXPECT_EQ(visible(s, "PUChainItem"), r.chain);
    EXPECT_EQ(visible(s, "PUSplitItem(1)"), -1);  // Break: the window has none
    EXPECT_EQ(visible(s, "PUSplitItem(2)"), r.segment);
    EXPECT_EQ(visible(s, "PUSplitItem(3)"), r.split);
    EXPECT_EQ(visible(s, "PUSettingsItem(1)"), r.punchSettings);
  }
  // A type the table does not name keeps every item as it was.
  EXPECT_TRUE(ToolingCanvasPopupItems(Blank(core::TypeMultiPart, "Multi-Part")).Visible.empty());
}

TEST_F(IToolCommands, PopupMarkDeleteAndSplitOnThePickedRecord) {
  const std::int32_t a = Add(canvastest::Line(0, 0, 10, 0));
  const std::int32_t b = Add(Circle(30));
  const std::int32_t c = Add(canvastest::Line(10, 0, 10, 10));
  const std::vector<EntityRecord> before = Records();

  // Mark and unmark through the pop-up: the count comes back, no undo step.
  ToolingSession.PickedEntity = b;
  ToolingPUMark();
  EXPECT_EQ(ToolingSession.MarkedCount, 1);
  EXPECT_EQ(ToolingSession.PickedEntity, 0);
  ToolingSession.PickedEntity = b;
  ToolingPUMark();
  EXPECT_EQ(ToolingSession.MarkedCount, 0);
  EXPECT_EQ(Records(), before);
  EXPECT_EQ(Generations(), 0);

  // Split asks under the title "Strovitooling"; No changes nothing.
  ToolingSession.PickedEntity = b;
  ToolingPUSplit(3);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Split Circle ?");
  EXPECT_EQ(dialogs.messages[0].title, "Strovitooling");
  EXPECT_EQ(Records(), before);
  EXPECT_EQ(ToolingSession.PickedEntity, 0);

  // Delete of a marked record: the count follows, the header holds the new
  // record count, one undo step.
  EntityRecord marked = Record(a);
  marked.MarkFlag = -1;
  workfiles::WriteRecord(WorkFiles.ITool, a, marked);
  ToolingSession.MarkedCount = 1;
  ToolingSession.PickedEntity = a;
  dialogs.answers.push_back(platform::AnswerYes);
  ToolingPUDelete();
  EXPECT_EQ(dialogs.messages.back().text, "Delete Line Profile ?");
  EXPECT_EQ(dialogs.messages.back().title, "Strovane");
  ASSERT_EQ(ToolingSession.RecordCount, 3);
  EXPECT_EQ(Record(1).RecordCount, 3);
  EXPECT_EQ(Record(2), before[static_cast<std::size_t>(b - 2)]);
  EXPECT_EQ(Record(3), before[static_cast<std::size_t>(c - 2)]);
  EXPECT_EQ(ToolingSession.MarkedCount, 0);
  EXPECT_FLOAT_EQ(ToolingSession.CurrentY, 10);
  EXPECT_EQ(Generations(), 1);
  EXPECT_EQ(menus.back(), "on");
  UndoOrRedo(ToolingSession, 1);
  EXPECT_EQ(Records(), before);
}

}  // namespace

// The pop-up Chain on a disk with no room for its undo step (its change
// file): the chain is taken back at its end and no closing step of a
// change runs, so the current point stays where it was; "Disk Error !" is
// said once, no undo step is left, the pick is dropped and the window's
// commands come back. With room the chain goes in and the current point
// moves to the drawing's end.
TEST_F(IToolCommands, APopupChainWhoseCheckpointCannotBeWrittenKeepsTheCurrentPoint) {
  const std::int32_t a = Add(canvastest::Line(0, 0, 10, 0));
  Add(canvastest::Line(10, 0, 10, 10));
  Add(Circle(30));
  for (int i = 0; i < 20; ++i) Add(Circle(40.0f + i));
  const std::vector<EntityRecord> before = Records();
  std::vector<std::string> warnings;
  UndoHooks.ShowWarning = [&warnings](const std::string& text) { warnings.push_back(text); };
  ToolingSession.CurrentX = 77;
  ToolingSession.CurrentY = 88;
  ToolingSession.PickedEntity = a;
  {
    testsupport::NoRoomForTheChange full;
    ToolingPUChain();
    EXPECT_TRUE(full.Reached());
  }
  EXPECT_EQ(warnings, std::vector<std::string>{"Disk Error !"});
  EXPECT_EQ(Records(), before);
  EXPECT_EQ(Generations(), 0);
  EXPECT_FLOAT_EQ(ToolingSession.CurrentX, 77);
  EXPECT_FLOAT_EQ(ToolingSession.CurrentY, 88);
  EXPECT_EQ(ToolingSession.PickedEntity, 0);
  ASSERT_FALSE(menus.empty());
  EXPECT_EQ(menus.back(), "on");

  warnings.clear();
  ToolingSession.PickedEntity = a;
  ToolingPUChain();
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(Generations(), 1);
  EXPECT_NE(ToolingSession.CurrentX, 77);
  UndoHooks.ShowWarning = nullptr;
}

// The pop-up Insert of the window, moving the path window's entity, on a
// disk with no room for its undo step: the move is taken back at its end,
// "Disk Error !" is said once, and the path window stays on the entity it
// was on (its number as before the move). With room the path follows the
// entity to its new place.
TEST_F(IToolCommands, APopupInsertTakenBackLeavesThePathWindowOnItsEntity) {
  const auto insertDialog = [] {
    for (platform::Form* f : platform::LoadedForms())
      if (f->Name() == "ITInsertForm") return f;
    return static_cast<platform::Form*>(nullptr);
  };
  const auto insert = [&](std::int32_t picked, std::int32_t target) {
    ToolingSession.PathEntity = picked;
    ToolingSession.PickedEntity = picked;
    ToolingPUInsert();
    platform::Form* f = insertDialog();
    ASSERT_NE(f, nullptr);
    ToolingSession.TargetEntity = target;
    f->Get<platform::CommandButton>("InptOk")->Press();
  };
  for (int i = 0; i < 5; ++i) Add(Circle(10.0f * static_cast<float>(i + 1)));
  const std::vector<EntityRecord> before = Records();
  std::vector<std::string> warnings;
  UndoHooks.ShowWarning = [&warnings](const std::string& text) { warnings.push_back(text); };
  {
    testsupport::NoRoomForTheChange full;
    insert(5, 3);
    EXPECT_TRUE(full.Reached());
  }
  EXPECT_EQ(warnings, std::vector<std::string>{"Disk Error !"});
  EXPECT_EQ(Records(), before);
  EXPECT_EQ(Generations(), 0);
  EXPECT_EQ(ToolingSession.PathEntity, 5);

  warnings.clear();
  insert(5, 3);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(Generations(), 1);
  EXPECT_EQ(ToolingSession.PathEntity, 3);
  EXPECT_FLOAT_EQ(Record(3).Points[4].X, 40);
  UndoHooks.ShowWarning = nullptr;
}

// Mark All, Unmark All and Invert of the window where the write of the
// flags fails (a full disk at each write in turn): every flag and the
// marked count are as they were and "Disk Error !" is said once. With room
// (past the pass's last write) it goes through, unsaid.
TEST_F(IToolCommands, AMarkingWhoseWriteFailsPutsBackTheFlagsAndTheCountAndSaysSo) {
  Add(canvastest::Line(0, 0, 10, 0));
  Add(Circle(30), true);
  Add(canvastest::Punch(5, 5));
  Add(Circle(60));
  const struct Case {
    const char* name;
    std::function<void()> pass;
    std::vector<std::int16_t> after;  // the flags with room
  } cases[] = {
      {"Mark All", [] { ToolingMarkItem(1); }, {-1, -1, -1, -1}},
      {"Unmark All", [] { ToolingUnmarkItem(1); }, {0, 0, 0, 0}},
      {"Invert", [] { ToolingInvertMark(); }, {-1, 0, -1, -1}},
  };
  std::vector<std::string> warnings;
  UndoHooks.ShowWarning = [&warnings](const std::string& text) { warnings.push_back(text); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<EntityRecord> before = Records();
    const std::int32_t marked = ToolingSession.MarkedCount;
    ASSERT_EQ(marked, 1);
    bool reached = false;
    for (long k = 1; k <= 8; ++k) {
      SCOPED_TRACE(k);
      warnings.clear();
      dialogs.messages.clear();
      std::vector<std::string> said = SaidWithWriteFailing(k, c.pass, warnings, reached);
      if (!reached) {
        // Past the pass's last write: it went through, unsaid.
        EXPECT_TRUE(said.empty());
        EXPECT_EQ(Marks(), c.after);
        break;
      }
      EXPECT_EQ(said, std::vector<std::string>{"Disk Error !"});
      EXPECT_EQ(Records(), before);
      EXPECT_EQ(ToolingSession.MarkedCount, marked);
    }
    EXPECT_FALSE(reached) << "every write of the pass was failed once";
    // Back to the one marked circle for the next pass.
    const std::vector<std::int16_t> start = {0, -1, 0, 0};
    for (std::int32_t n = 2; n <= ToolingSession.RecordCount; ++n) {
      EntityRecord r = Record(n);
      r.MarkFlag = start[static_cast<std::size_t>(n - 2)];
      workfiles::WriteRecord(WorkFiles.ITool, n, r);
    }
    ToolingSession.MarkedCount = 1;
  }
  UndoHooks.ShowWarning = nullptr;
}

// The same over more records than a run of flags holds, whose flags are
// written on a thread of their own while the pass goes on: with room the
// file holds exactly the flags held; a write that fails anywhere leaves
// every flag and the count as they were, draws each record as it was last
// and says "Disk Error !" once.
TEST_F(IToolCommands, ALargeMarkingEndsWithItsFlagsInTheFileOrPutsThemAllBack) {
  constexpr std::int32_t kPunches = static_cast<std::int32_t>(MarkWrites::kRunRecords) + 1500;
  const auto drawing = [] {
    ASSERT_TRUE(WorkFiles.ITool.Truncate(1));
    std::vector<EntityRecord> records;
    ToolingSession.MarkedCount = 0;
    for (std::int32_t k = 0; k < kPunches; ++k) {
      EntityRecord r = canvastest::Punch(static_cast<float>(k % 100), static_cast<float>(k / 100));
      core::UpdateEntity(r);
      r.MarkFlag = static_cast<std::int16_t>(k % 7 == 0 ? -1 : 0);
      ToolingSession.MarkedCount += r.MarkFlag != 0;
      records.push_back(r);
    }
    ASSERT_TRUE(WorkFiles.ITool.WriteRecords(2, records));
    ToolingSession.RecordCount = ToolingSession.StoredRecordCount = kPunches + 1;
  };
  const auto fileFlags = [] { return testsupport::FileMarkFlags(WorkFiles.ITool.Path()); };
  const struct Case {
    const char* name;
    std::function<void()> pass;
    std::int16_t (*flag)(std::int16_t had);
  } cases[] = {
      {"Mark All", [] { ToolingMarkItem(1); }, [](std::int16_t) -> std::int16_t { return -1; }},
      {"Unmark All", [] { ToolingUnmarkItem(1); }, [](std::int16_t) -> std::int16_t { return 0; }},
      {"Invert", [] { ToolingInvertMark(); }, [](std::int16_t had) -> std::int16_t { return had != 0 ? 0 : -1; }},
  };
  std::vector<std::string> warnings;
  UndoHooks.ShowWarning = [&warnings](const std::string& text) { warnings.push_back(text); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (long k = 1;; ++k) {
      SCOPED_TRACE("write " + std::to_string(k) + " fails");
      ASSERT_NO_FATAL_FAILURE(drawing());
      const std::vector<std::int16_t> before = fileFlags();
      const std::int32_t marked = ToolingSession.MarkedCount;
      warnings.clear();
      dialogs.messages.clear();
      draws.clear();
      bool reached = false;
      std::vector<std::string> said = SaidWithWriteFailing(k, c.pass, warnings, reached);
      if (!reached) {
        EXPECT_GT(k, 1);
        EXPECT_TRUE(said.empty());
        std::vector<std::int16_t> expected = before;
        for (std::int16_t& flag : expected) flag = c.flag(flag);
        EXPECT_EQ(Marks(), expected);
        EXPECT_EQ(fileFlags(), expected);
        EXPECT_EQ(ToolingSession.MarkedCount,
                  static_cast<std::int32_t>(std::count_if(expected.begin(), expected.end(), [](std::int16_t f) { return f != 0; })));
        break;
      }
      EXPECT_EQ(said, std::vector<std::string>{"Disk Error !"});
      EXPECT_EQ(Marks(), before);
      EXPECT_EQ(fileFlags(), before);
      EXPECT_EQ(ToolingSession.MarkedCount, marked);
      // Each record drawn last as it is: "n:mode", 3 marked, 1 not.
      std::vector<std::int16_t> last(before.size(), 0);
      for (const std::string& d : draws) {
        const std::size_t colon = d.find(':');
        const long n = std::stol(d.substr(0, colon));
        if (n >= 2 && n - 2 < static_cast<long>(last.size())) last[static_cast<std::size_t>(n - 2)] = static_cast<std::int16_t>(std::stoi(d.substr(colon + 1)));
      }
      for (std::size_t i = 0; i < before.size(); ++i)
        if (last[i] != 0) ASSERT_EQ(last[i], before[i] != 0 ? 3 : 1) << "record " << i + 2 << " drawn as marked";
      ASSERT_LE(k, kPunches / static_cast<long>(workfiles::RecordStore::kMarkFlagPieceRecords) + 4)
          << "the pass never stops writing";
    }
  }
  UndoHooks.ShowWarning = nullptr;
}

namespace {

// The tooling window's commands on its marked records run with each of
// their writes failing in turn, on a disk where only that write fails and
// on one that stays full from it on (so that what takes the change back
// fails too): each change stands, or "Disk Error !" is said once and no
// step of it is kept; the marked count is the one the work file holds.
TEST_F(IToolCommands, ACommandOnTheMarkedRecordsWhoseTakeBackFailsTooSaysDiskErrorOnce) {
  struct Row {
    const char* item;
    const char* question;  // answered Yes
  };
  const Row rows[] = {{"TransDeleteItem", "Delete Marked Entities ?"},
                      {"TReverseItem", "Reverse Marked Lines & Arcs ?"},
                      {"DoubleHitsItem", nullptr}};
  Tolerances.MatchTolerance = 0.1;
  for (const Row& row : rows) {
    for (const bool stays : {false, true}) {
      bool reachedEnd = false;
      for (long k = 1; k < 200 && !reachedEnd; ++k) {
        SCOPED_TRACE(std::string(row.item) + (stays ? ", disk full from write " : ", failing write ") +
                     std::to_string(k));
        // A drawing of its own each time: a marked line, two equal marked
        // circles and an unmarked punch.
        workfiles::OpenToolingWorkFile();
        WorkFiles.ITool.Truncate(1);
        workfiles::WriteRecord(WorkFiles.ITool, 1, canvastest::Header(200, 200));
        ToolingSession.RecordCount = ToolingSession.StoredRecordCount = 1;
        ToolingSession.MarkedCount = 0;
        ClearUndoSet(ToolingSession);
        ClearRedoSet(ToolingSession);
        Add(canvastest::Line(0, 0, 10, 0), true);
        EntityRecord tooled = Circle(30);
        tooled.Tool.Tooled = -1;
        tooled.Tool.Letter = "A";
        tooled.Tool.StationType = 10;
        tooled.Tool.Sizes[1] = 10;
        core::UpdateEntity(tooled);
        Add(tooled, true);
        Add(tooled, true);
        Add(canvastest::Punch(5, 5));
        const auto undoBefore = workfiles::SessionFilesOf(ToolingSession).UndoStack();
        dialogs.messages.clear();
        dialogs.answers.clear();
        if (row.question != nullptr) dialogs.answers.push_back(platform::AnswerYes);
        const bool failed = testsupport::RunWithWriteFailing(k, stays, [&] { RunToolingWindowCommand(row.item, -1); });
        reachedEnd = !failed;
        std::vector<std::string> said = dialogs.Texts();
        if (row.question != nullptr) {
          ASSERT_FALSE(said.empty());
          EXPECT_EQ(said.front(), row.question);
          said.erase(said.begin());
        }
        EXPECT_FALSE(workfiles::ChangeOpen(ToolingSession));
        std::int32_t flagged = 0;
        for (const EntityRecord& r : Records()) flagged += r.MarkFlag != 0 ? 1 : 0;
        EXPECT_EQ(ToolingSession.MarkedCount, flagged);
        if (said.empty()) {
          EXPECT_EQ(Generations(), static_cast<int>(undoBefore.size()) + 1);
          continue;
        }
        EXPECT_TRUE(failed);
        EXPECT_EQ(said, std::vector<std::string>{"Disk Error !"});
        EXPECT_EQ(workfiles::SessionFilesOf(ToolingSession).UndoStack(), undoBefore);
      }
      EXPECT_TRUE(reachedEnd);
    }
  }
}

}  // namespace
