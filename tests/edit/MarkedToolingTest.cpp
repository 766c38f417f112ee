// The Tooling menu on the marked entities driven headless: the question and
// the refusal, the tooling dialogs opened in Apply and Force mode and
// answered as a user would, the work file checked record by record, then
// Undo.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../tooling/ToolingFixture.h"
#include "FileSizeLimit.h"
#include "NoRoomForTheChange.h"
#include "TestSupport.h"
#include "SplitTestSupport.h"
#include "canvas/Unbuilt.h"
#include "core/EntityUpdate.h"
#include "edit/EditCommands.h"
#include "edit/MarkedTooling.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Testing.h"
#include "tooling/ToolingFrame.h"
#include "workfiles/SessionFiles.h"
#include "workfiles/Generations.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"
#include "canvas_core/RecordHelpers.h"
#include "input/InputLinks.h"
#include "tooling/ToolingLinks.h"
#include "ModalSteps.h"

namespace {

using toolingtest::Get;
using toolingtest::Rec;
using toolingtest::Tool;

// The fixture drives the global MainSession, its work file and the Machine, Material, Stations and
// Command globals directly, so the constructor sets the values that the tests rely on. Flags in
// these globals are -1 for set and 0 for clear. A test usually adds records, takes a copy of them,
// queues answers for the dialogs, runs one command and then compares the work file with the copy.
class MarkedTooling : public toolingtest::ToolingFixture {
 protected:
  MarkedTooling() {
    Machine.PunchMachine = -1;
    Material.ToolLibraryName.clear();
    Command.ToolingFormLeft = Command.ToolingFormTop = -999.0f;
    MainSession.InputMode = 1;
    MainSession.CommandCode = 0;
    ClearToolsInUse(kMainDrawing, ToolsInUse);
    // In each library entry the last braces hold station and angle, so Round 5 sits in station 1,
    // Round 3 in station 2 and Square 10 in station 3 at 45 degrees. The Force Tooling test
    // expects exactly that station and angle on the record it tools.
    WriteLibrary("A", {Rec("A", "Round 5", 5, 5, {{1, 0}}), Rec("A", "Round 3", 3, 3, {{2, 0}})});
    WriteLibrary("B", {Rec("B", "Square 10", 10, 10, {{3, 45}})});
    // The two links append to one list, so a command that switches the menus off and back on once
    // leaves {"off", "on"}. An empty list shows that the command gave up before touching the
    // menus.
    MainSession.Links.DisableMenus = [this] { menus.push_back("off"); };
    MainSession.Links.UpdateMenus = [this](std::int16_t&) { menus.push_back("on"); };
    PendingEntryObserver = [this](const std::string& name) { reached.push_back(name); };
  }
  // The observer set in the constructor captures this fixture, while PendingEntryObserver is a
  // global that lives on. Without the reset a later call would reach a destroyed object.
  ~MarkedTooling() override { PendingEntryObserver = nullptr; }

  // Derived data is worked out before the record is stored, and MarkedCount is raised together
  // with MarkFlag, because the commands' results are checked against both. The record is taken by
  // value, so the caller's copy stays unmarked. The result is the record number; the first record
  // added to a fresh drawing gets number 2, after the header in record 1.
  std::int32_t AddMarked(core::EntityRecord r) {
    core::UpdateEntity(r);
    r.MarkFlag = -1;
    ++MainSession.MarkedCount;
    return session.Add(r);
  }
  // Stores the record with the MarkFlag it came with and leaves MarkedCount alone, so it suits the
  // unmarked neighbours that a command must not touch.
  std::int32_t Add(core::EntityRecord r) {
    core::UpdateEntity(r);
    return session.Add(r);
  }
  // Reads back from record 2 onwards, skipping the header in record 1. Record n is therefore
  // element n - 2 of the result, which is the index that the tests use on their "before" copies.
  std::vector<core::EntityRecord> Records() const {
    std::vector<core::EntityRecord> all;
    for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) all.push_back(session.Record(n));
    return all;
  }
  // An undo brings the records back without their marks, so a copy taken while they were marked
  // has to be stripped before the two can be compared. The vector is a copy, so the caller's
  // records keep their marks.
  static std::vector<core::EntityRecord> Unmarked(std::vector<core::EntityRecord> records) {
    for (core::EntityRecord& r : records) r.MarkFlag = 0;
    return records;
  }
  // Looks at the main session's undo files only. The tooling window tests use it the other way
  // round, to show that their commands left no undo step on the main drawing.
  static bool CheckpointTaken() { return workfiles::SessionFilesOf(MainSession).CanUndo(); }

  // Answers the tooling dialog `form` when it opens: `answer` drives it.
  void WhenOpen(ToolingFrame& dialog, std::function<void(platform::Form&)> answer) {
    // The answer has to be queued before the command runs, because the command does not return
    // until its dialog is closed; the queued call runs while the dialog is open. The form is held
    // by reference and `answer` by value, so a lambda passed in may go out of scope but the dialog
    // must stay. Captions are logged in the order in which the answers run, which gives the tests
    // the sequence of dialogs.
    platform::Form& form = dialog.Form();
    platform::CallLater(0, [this, &form, answer] {
      captions.push_back(form.Caption());
      answer(form);
    });
    testsupport::CloseIfLeftOpen(form, false);
  }
  // Chooses by the visible text, so a test does not depend on the order of the list. A text that
  // is not in the list leaves the selection as it was.
  static void Pick(platform::Form& form, const char* list, const std::string& text) {
    auto& combo = Get<platform::ComboBox>(form, list);
    for (int k = 0; k < combo.ListCount(); ++k)
      if (combo.List(k) == text) combo.SetListIndex(k);
  }
  static void Press(platform::Form& form, const char* button) { Get<platform::CommandButton>(form, button).Press(); }

  // Stands in for the message boxes: a test queues replies in `answers` and afterwards reads the
  // texts, styles and beeps it collected.
  platform::ScriptedDialogs dialogs;
  std::vector<std::string> menus, reached, captions;
};

core::EntityRecord Line(float x1, float y1, float x2, float y2) { return splittest::LineProfile(x1, y1, x2, y2); }

// A punch keeps its position in Points[4], whereas a line starts at Points[1]. The profile head
// test compares these two to show that a pierce punch sits on the start of its line.
core::EntityRecord Punch(float x, float y) {
  core::EntityRecord r = splittest::Blank(core::TypePunch, "Punch");
  r.Points[4] = {x, y};
  return r;
}

// One unmarked line is in the drawing, so the refusal has to come from the lack of marks and not
// from an empty drawing. Each of the four items gives one message and one beep, and none reaches
// the menus or takes a checkpoint.
TEST_F(MarkedTooling, NothingMarkedBeepsAndWarnsForEveryItem) {
  Add(Line(0, 0, 10, 0));
  for (std::int16_t item : {0, 1, 2, 3}) RunToolingCommand(item);
  const std::string text = "No Entities Are Currently Marked\nFor Transformation !";
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>(4, text)));
  EXPECT_EQ(dialogs.messages[0].style, platform::MsgOkOnly | platform::MsgWarning);
  EXPECT_EQ(dialogs.messages[0].title, "Strovane");
  EXPECT_EQ(dialogs.beeps, 4);
  EXPECT_TRUE(menus.empty());
  EXPECT_FALSE(CheckpointTaken());
}

// Runs the same command twice on the same records, first refused and then accepted. The marked
// line, rectangle and multi-part and the unmarked punch all carry tooling, so the test can tell
// what is cleared from what is passed over.
TEST_F(MarkedTooling, RemoveToolingAsksWithNoTheDefaultThenClearsTheMarkedAndUndoes) {
  core::EntityRecord line = Line(0, 0, 50, 0);
  line.Tool = Tool("P", "Plasma", 0, 0, 6, 1);
  line.LeadIn = {1, 5, 180, -1};
  line.Pierce = Tool("A", "Round 3", 3, 3, 2);
  core::EntityRecord rectangle = splittest::Shape(core::TypeRectangle, "Rectangle", 50, 50, 20, 30, 0, 0, -1,
                                                  Tool("D", "Rect", 20, 5, 4));
  rectangle.Pierce = Tool("D", "Rect", 30, 5, 4);
  core::EntityRecord multiPart = splittest::Blank(core::TypeMultiPart, "Multi-Part");
  multiPart.Tool = Tool("A", "Round 5", 5, 5, 1);
  const std::int32_t a = AddMarked(line);
  const std::int32_t b = AddMarked(rectangle);
  const std::int32_t m = AddMarked(multiPart);
  const std::int32_t p = Add(splittest::Shape(core::TypePunch, "Punch", 5, 5, 0, 0, 0, 0, 0,
                                              Tool("A", "Round 5", 5, 5, 1)));
  const std::vector<core::EntityRecord> before = Records();

  // Set to saved by hand, so that the change to 0 after the Yes can be put down to the command.
  Drawing.DrawingSaved = -1;
  RunToolingCommand(0);  // the default answer is No
  ASSERT_EQ(dialogs.Texts(), std::vector<std::string>{"Remove Tooling from Marked Entities ?"});
  EXPECT_EQ(dialogs.messages[0].style, platform::MsgYesNo | platform::MsgWarning | platform::MsgDefaultButton2);
  EXPECT_EQ(Records(), before);
  EXPECT_EQ(Drawing.DrawingSaved, -1);  // nothing changed: still as saved
  // The menus go off and on again even when the answer is No, unlike the refusal with nothing
  // marked.
  EXPECT_EQ(menus, (std::vector<std::string>{"off", "on"}));
  EXPECT_FALSE(CheckpointTaken());

  // The reply must be queued before the run, since the question is asked and answered inside the
  // call. With the queue empty, as in the first run, the default button is taken.
  dialogs.answers.push_back(platform::AnswerYes);
  RunToolingCommand(0);
  EXPECT_EQ(HelperFlags.MsgBoxAnswer, platform::AnswerYes);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  for (std::int32_t n : {a, b}) {
    SCOPED_TRACE(n);
    const core::EntityRecord r = session.Record(n);
    EXPECT_EQ(r.Tool, core::ToolingBlock{});
    EXPECT_EQ(r.Pierce, core::ToolingBlock{});
    EXPECT_EQ(r.LeadIn, core::LeadBlock{});
    EXPECT_EQ(r.LeadOut, core::LeadBlock{});
    EXPECT_EQ(r.MarkFlag, -1);  // the marks stay
  }
  EXPECT_EQ(session.Record(m), before[static_cast<std::size_t>(m - 2)]);  // a multi-part keeps its tooling
  EXPECT_EQ(session.Record(p), before[static_cast<std::size_t>(p - 2)]);
  // Remove Tooling keeps the marks, so the count stays at three: line, rectangle and multi-part.
  EXPECT_EQ(MainSession.MarkedCount, 3);
  EXPECT_TRUE(CheckpointTaken());

  // One undo has to bring back the tool, pierce and lead data of both cleared records at once.
  UndoOrRedo(1);
  EXPECT_EQ(Records(), Unmarked(before));
}

TEST_F(MarkedTooling, ForceToolingFitsTheChosenToolRecordByRecordAndUndoes) {
  // The square tool stands at 45 degrees. This line runs at 135, which is 90 degrees away and so
  // lies along another side of the square; the next line at 0 degrees is 45 away and fits no side.
  const std::int32_t fits = AddMarked(Line(0, 0, -50, 50));    // 135 degrees
  const std::int32_t across = AddMarked(Line(0, 0, 50, 0));    // 0 degrees
  core::EntityRecord tooled = Punch(5, 5);
  tooled.Tool = Tool("A", "Round 5", 5, 5, 1);
  const std::int32_t punch = AddMarked(tooled);
  const std::int32_t dwell = AddMarked(splittest::Blank(core::TypeDwell, "Dwell"));
  const std::int32_t free = Add(Line(0, 10, -50, 60));
  const std::vector<core::EntityRecord> before = Records();

  // Choosing the shape is enough to settle on one tool, because Square 10 is the one square in the
  // two libraries.
  WhenOpen(PtnTolDialog(MainSession), [](platform::Form& form) {
    Pick(form, "ShapeList", "Square");
    Press(form, "ToolingOk");
  });
  RunToolingCommand(2);
  EXPECT_EQ(captions, std::vector<std::string>{"Force Tooling"});

  const core::EntityRecord line = session.Record(fits);
  EXPECT_TRUE(line.Tool.Letter == "B");
  EXPECT_EQ(line.Tool.StationNumber, 3);
  EXPECT_FLOAT_EQ(line.Tool.ToolAngle, 45);
  EXPECT_EQ(line.EndComp, -1);
  EXPECT_EQ(line.MarkFlag, 0);
  // Not at the tool's angle: untooled and still marked.
  EXPECT_EQ(session.Record(across).Tool.Tooled, 0);
  EXPECT_EQ(session.Record(across).MarkFlag, -1);
  // Already tooled: unmarked, its tool kept.
  EXPECT_TRUE(session.Record(punch).Tool.Letter == "A");
  EXPECT_EQ(session.Record(punch).MarkFlag, 0);
  EXPECT_EQ(session.Record(dwell).MarkFlag, -1);
  EXPECT_EQ(session.Record(free), before[static_cast<std::size_t>(free - 2)]);
  // Four records were marked. The fitted line and the punch that was already tooled lose their
  // marks, which leaves the line at 0 degrees and the dwell.
  EXPECT_EQ(MainSession.MarkedCount, 2);
  EXPECT_EQ(MainSession.ApplyFlag, 0);
  EXPECT_EQ(menus, (std::vector<std::string>{"off", "on"}));
  EXPECT_EQ(Drawing.DrawingSaved, 0);

  UndoOrRedo(1);
  EXPECT_EQ(Records(), Unmarked(before));
}

// Covers two ways of ending early. Cancelling the dialog leaves records and marks as they were and
// takes no checkpoint. Pausing during the run keeps what was already tooled and clears the marks
// of the rest.
TEST_F(MarkedTooling, ForceToolingCancelledOrPausedToolsNothingMore) {
  AddMarked(Line(0, 0, 50, 0));
  const std::vector<core::EntityRecord> before = Records();
  WhenOpen(PtnTolDialog(MainSession), [](platform::Form& form) { Press(form, "ToolingCncl"); });
  RunToolingCommand(2);
  EXPECT_EQ(Records(), before);
  EXPECT_FALSE(CheckpointTaken());
  EXPECT_EQ(Drawing.DrawingSaved, 0);

  // Pause after the first record: the rest are unmarked untooled.
  AddMarked(Line(0, 10, 50, 10));
  AddMarked(Line(0, 20, 50, 20));
  int yields = 0;
  // Requests the stop at the first yield, as a Pause during the run would. Record 2 has its tool
  // by the time the request takes effect, and records 3 and 4 do not get one.
  MainSession.Links.YieldToEvents = [&yields] {
    if (++yields == 1) MainSession.CancelRequested = -1;
  };
  // ForceMarkedTooling takes the tool from Command.CurrentEntity, so filling that block replaces
  // the dialog. It is cleared first so that nothing from the earlier part of the test is carried
  // along.
  core::ClearEntity(Command.CurrentEntity);
  Command.CurrentEntity.Tool = Tool("A", "Round 5", 5, 5, 1);
  ForceMarkedTooling();
  EXPECT_TRUE(session.Record(2).Tool.Letter == "A");
  for (std::int32_t n : {3, 4}) {
    EXPECT_EQ(session.Record(n).Tool.Tooled, 0);
    EXPECT_EQ(session.Record(n).MarkFlag, 0);
  }
  // The paused run unmarks the records it skipped, so the count drops to zero. A Pause in an Apply
  // Tooling dialog differs: there the marks stay.
  EXPECT_EQ(MainSession.MarkedCount, 0);
  EXPECT_EQ(MainSession.CancelRequested, 0);
}

// The marked records are chosen so that each takes a different way through the run: the punch
// opens a dialog, the arc pattern reuses its answer, the dwell needs no tool, the line already has
// one, and the rectangle asks with a dialog of its own.
TEST_F(MarkedTooling, ApplyToolingAsksOnceForLikePunchesAndPassesTheRestAndUndoes) {
  const std::int32_t first = AddMarked(Punch(10, 10));
  const std::int32_t dwell = AddMarked(splittest::Blank(core::TypeDwell, "Dwell"));
  core::EntityRecord tooled = Line(0, 0, 50, 0);
  tooled.Tool = Tool("B", "Square 10", 10, 10, 3, 10, 45);
  const std::int32_t line = AddMarked(tooled);
  const std::int32_t pattern = AddMarked(splittest::Blank(core::TypeArcPattern, "Arc Pattern"));
  const std::int32_t rectangle = AddMarked(splittest::Shape(core::TypeRectangle, "Rectangle", 0, 0, 20, 30, 0, 0, -1));
  const std::vector<core::EntityRecord> before = Records();

  // The answer to the second dialog is queued from inside the first one's answer. Queued together
  // at the start, both would be due at once, with the second dialog not yet open.
  WhenOpen(PtnTolDialog(MainSession), [this](platform::Form& form) {
    // The rectangle's own dialog comes next; it is cancelled.
    WhenOpen(RectTol1Dialog(MainSession), [](platform::Form& rect) { Press(rect, "ToolingCncl"); });
    Pick(form, "SizeList", "3");
    Press(form, "ToolingOk");
  });
  RunToolingCommand(1);
  EXPECT_EQ(captions, (std::vector<std::string>{"Apply Tooling", "Apply Tooling - Rectangle"}));
  // The punch and the arc pattern are apart in the drawing and of different types, yet the tool
  // picked once for the punch is written to both.
  for (std::int32_t n : {first, pattern}) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(session.Record(n).Tool.Letter == "A");
    EXPECT_EQ(session.Record(n).Tool.Sizes[1], 3.0f);
    EXPECT_EQ(session.Record(n).MarkFlag, 0);
  }
  EXPECT_EQ(session.Record(dwell).MarkFlag, 0);  // no dialog: taken as it is
  EXPECT_TRUE(session.Record(line).Tool.Letter == "B");
  EXPECT_EQ(session.Record(line).MarkFlag, 0);
  // The rectangle's dialog was cancelled: it stays marked.
  EXPECT_TRUE(reached.empty());
  EXPECT_EQ(session.Record(rectangle).Tool.Tooled, 0);
  EXPECT_EQ(session.Record(rectangle).MarkFlag, -1);
  // Five records were marked and four were dealt with. The mark left on the rectangle shows which
  // record still needs a tool.
  EXPECT_EQ(MainSession.MarkedCount, 1);
  EXPECT_EQ(MainSession.ApplyFlag, 0);
  EXPECT_EQ(menus, (std::vector<std::string>{"off", "on"}));

  UndoOrRedo(1);
  EXPECT_EQ(Records(), Unmarked(before));
}

// Checks insertion as well as tooling: each marked line gets a new punch record in front of it, so
// the records behind move up while the run is still working through the drawing.
TEST_F(MarkedTooling, ApplyToolingWithTheProfileHeadPutsAPiercePunchBeforeEachLine) {
  Machine.ProfilerPresent = -1;
  Stations.ProfilerStation = 6;
  Stations.ProfilerStationName = "Plasma";
  Stations.StationTable[6].StationType = 1;
  Material.DefaultPierceTool = Tool("A", "Round 3", 3, 3, 2);
  AddMarked(Line(0, 0, 50, 0));
  // An unmarked punch between the marked lines shows that the insertions shift it without changing
  // it or giving it a punch of its own.
  const std::int32_t between = Add(Punch(90, 90));
  AddMarked(Line(0, 20, 0, 70));
  AddMarked(Line(10, 30, 60, 30));
  const std::vector<core::EntityRecord> before = Records();

  // One dialog serves the three lines, because they are alike and its answer is reused. Ticking
  // PierceCheck is what asks for the pierce punches.
  WhenOpen(LineTolDialog(MainSession), [](platform::Form& form) {
    Get<platform::CheckBox>(form, "PierceCheck").SetValue(1);
    Press(form, "ToolingOk");
  });
  RunToolingCommand(1);
  EXPECT_EQ(captions, std::vector<std::string>{"Apply Tooling - Line"});
  // The header, three lines and one punch make five records, and three pierce punches bring that
  // to eight. The header's own count must agree with the session's, hence the check on record 1.
  ASSERT_EQ(MainSession.RecordCount, 8);
  EXPECT_EQ(session.Record(1).RecordCount, 8);
  const std::vector<core::EntityRecord> after = Records();
  // The order expected is pierce, line, the untouched punch, pierce, line, pierce, line. The added
  // punches are therefore at 0, 3 and 5, and the punch at 2 is the one that was there before.
  const std::vector<std::int16_t> types = {core::TypePunch, core::TypeLineProfile, core::TypePunch,
                                           core::TypePunch, core::TypeLineProfile, core::TypePunch,
                                           core::TypeLineProfile};
  for (std::size_t k = 0; k < after.size(); ++k) EXPECT_EQ(after[k].Type, types[k]) << k;
  // Each pierce punch at the start of the line after it, with the pierce
  // tool; each line cut by the profile head without its pierce tool.
  for (std::size_t k : {0u, 3u, 5u}) {
    SCOPED_TRACE(k);
    const core::EntityRecord& punch = after[k];
    const core::EntityRecord& cut = after[k + 1];
    EXPECT_TRUE(punch.Tool.Letter == "A");
    EXPECT_EQ(punch.Tool.Sizes[1], 3.0f);
    EXPECT_EQ(punch.Points[4], cut.Points[1]);
    EXPECT_TRUE(cut.Tool.Letter == "P");
    EXPECT_EQ(cut.LeadIn.Flag, 0);
    EXPECT_EQ(cut.Pierce.Tooled, 0);
    EXPECT_EQ(cut.MarkFlag, 0);
  }
  EXPECT_EQ(after[2], before[static_cast<std::size_t>(between - 2)]);
  EXPECT_EQ(MainSession.MarkedCount, 0);

  UndoOrRedo(1);
  EXPECT_EQ(Records(), Unmarked(before));
}

// The disk fills while the run's dialog is open (its checkpoint was
// taken): the pierce punches cannot be added and the drawing goes back to
// what it was. "Disk Error !" is said once.
TEST_F(MarkedTooling, ApplyToolingCutShortByAFullDiskSaysDiskErrorOnce) {
  Machine.ProfilerPresent = -1;
  Stations.ProfilerStation = 6;
  Stations.ProfilerStationName = "Plasma";
  Stations.StationTable[6].StationType = 1;
  Material.DefaultPierceTool = Tool("A", "Round 3", 3, 3, 2);
  AddMarked(Line(0, 0, 50, 0));
  AddMarked(Line(0, 20, 0, 70));
  // Records after the marked ones, so that their tooling is written well
  // below the limit and only the growth meets it.
  for (int k = 0; k < 4; ++k) Add(Punch(90, 10.0f * k));
  const std::vector<core::EntityRecord> before = Records();
  // Measured before the run, so that the limit can be placed just below the present end of the
  // file.
  const long long size = static_cast<long long>(testsupport::ReadWholeFile(WorkFiles.Main.Path()).size());
  std::vector<std::string> warnings;
  UndoHooks.ShowWarning = [&warnings](const std::string& text) { warnings.push_back(text); };
  // Declared outside the answer so that the limit stays in force after the dialog closes, while
  // the run writes its records. It is released right after the command, before the records are
  // read back.
  std::unique_ptr<testsupport::FileSizeLimit> full;
  WhenOpen(LineTolDialog(MainSession), [&full, size](platform::Form& form) {
    Get<platform::CheckBox>(form, "PierceCheck").SetValue(1);
    full = std::make_unique<testsupport::FileSizeLimit>(size - 100);
    Press(form, "ToolingOk");
  });
  RunToolingCommand(1);
  full.reset();
  // The hook captures the local `warnings`, so it is cleared before that vector goes out of scope.
  UndoHooks.ShowWarning = nullptr;
  EXPECT_EQ(captions, std::vector<std::string>{"Apply Tooling - Line"});
  EXPECT_EQ(warnings, std::vector<std::string>{"Disk Error !"});
  // Two lines, four punches and the header make seven. Adding the two pierce punches would have
  // given nine, so seven shows that no partial insertion was left behind.
  EXPECT_EQ(MainSession.RecordCount, 7);
  EXPECT_EQ(Unmarked(Records()), Unmarked(before));
}

// Sets the two ways of leaving a dialog side by side: Cancel skips the one record and the run goes
// on, while Pause ends the run.
TEST_F(MarkedTooling, PauseInADialogStopsTheRunAndCancelGoesOn) {
  AddMarked(Punch(10, 10));
  AddMarked(Line(0, 0, 50, 0));
  AddMarked(Punch(20, 20));
  // The punch dialog is cancelled: the run goes on to the line, whose
  // dialog is paused; the punch after it is not reached.
  ToolingFrame& punchDialog = PtnTolDialog(MainSession);
  ToolingFrame& lineDialog = LineTolDialog(MainSession);
  WhenOpen(punchDialog, [this, &lineDialog](platform::Form& form) {
    Press(form, "ToolingCncl");
    // Queued after the press, which works just as well: this answer has to return before the
    // queued call can run, and by then the line's dialog is the one open.
    WhenOpen(lineDialog, [](platform::Form& line) { platform::PressKey(line, 19); });
  });
  RunToolingCommand(1);
  EXPECT_EQ(captions, (std::vector<std::string>{"Apply Tooling", "Apply Tooling - Line"}));
  // The cancelled record, the paused one and the one not reached all stay marked, so the command
  // can be run again on the same three.
  for (std::int32_t n : {2, 3, 4}) {
    EXPECT_EQ(session.Record(n).Tool.Tooled, 0);
    EXPECT_EQ(session.Record(n).MarkFlag, -1);
  }
  EXPECT_EQ(MainSession.MarkedCount, 3);
  EXPECT_EQ(MainSession.CancelRequested, 0);
  EXPECT_EQ(MainSession.ApplyFlag, 0);
}

// The Tooling menu marks the drawing changed when it changed it, and only
// then: a No, a change taken back for want of room for its undo step or a
// dialog cancelled leaves a saved drawing saved, with no undo step.
struct SavedCase {
  // Serves both as the printed value and as the test's name, so it must be unique and consist of
  // letters and digits.
  const char* Why;
  // Item 0 is Remove Tooling, 1 is Apply Tooling and 2 is Force Tooling.
  std::int16_t Item;
  bool Yes;               // Remove Tooling answered Yes
  bool CheckpointFails;   // the disk has no room for the command's undo step
  const char* Answer;     // the punch tooling dialog's button ("" when it does not open)
  // The expected outcome, counted on the records without their marks. The test also derives from
  // it whether DrawingSaved should fall to 0.
  bool Changed;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const SavedCase& c, std::ostream* os) { *os << c.Why; }

class ToolingMenuSaved : public MarkedTooling, public ::testing::WithParamInterface<SavedCase> {};

// One punch is tooled and the other is not, so every command has something it could change: Remove
// clears the first, while Apply and Force tool the second.
TEST_P(ToolingMenuSaved, MarksTheDrawingChangedOnlyWhenItChangedIt) {
  const SavedCase& c = GetParam();
  core::EntityRecord tooled = Punch(5, 5);
  tooled.Tool = Tool("A", "Round 5", 5, 5, 1);
  AddMarked(tooled);
  AddMarked(Punch(10, 10));
  const std::vector<core::EntityRecord> before = Records();
  if (c.Yes) dialogs.answers.push_back(platform::AnswerYes);
  if (c.Answer[0] != '\0') {
    const std::string button = c.Answer;
    WhenOpen(PtnTolDialog(MainSession), [button](platform::Form& form) {
      Pick(form, "SizeList", "3");
      Press(form, button.c_str());
    });
  }
  std::vector<std::string> warnings;
  UndoHooks.ShowWarning = [&warnings](const std::string& text) { warnings.push_back(text); };
  // Set after the records were added, so the state checked below depends on the command alone.
  Drawing.DrawingSaved = -1;
  {
    std::unique_ptr<testsupport::NoRoomForTheChange> full;
    if (c.CheckpointFails) full = std::make_unique<testsupport::NoRoomForTheChange>();
    RunToolingCommand(c.Item);
    // Shows that the command really ran into the full disk. Without this check a case could pass
    // although the limit was never met.
    if (full) EXPECT_TRUE(full->Reached());
  }
  UndoHooks.ShowWarning = nullptr;
  EXPECT_EQ(Drawing.DrawingSaved, c.Changed ? 0 : -1);
  // Marks are left out of the comparison, since a run may clear them without the drawing counting
  // as changed.
  EXPECT_EQ(Unmarked(Records()) != Unmarked(before), c.Changed);
  // Works out whether the command gets as far as its checkpoint: Remove after a Yes, Apply
  // whatever the dialog's answer, Force after OK. ApplyCancelled therefore expects a checkpoint
  // although nothing changed, whereas ForceCancelled expects none.
  const bool asked = c.Item == 0 ? c.Yes : c.Item == 1 || std::string(c.Answer) == "ToolingOk";
  EXPECT_EQ(CheckpointTaken(), asked && !c.CheckpointFails);
  EXPECT_EQ(warnings, c.CheckpointFails ? std::vector<std::string>{"Disk Error !"} : std::vector<std::string>{});
}

// Each of the three items has a case that is declined, one whose checkpoint fails and one that
// succeeds. Remove Tooling asks by message box and opens no tooling dialog, so its Answer is
// empty.
INSTANTIATE_TEST_SUITE_P(
    MarkedTooling, ToolingMenuSaved,
    ::testing::Values(SavedCase{"RemoveAnsweredNo", 0, false, false, "", false},
                      SavedCase{"RemoveWithoutItsCheckpoint", 0, true, true, "", false},
                      SavedCase{"Remove", 0, true, false, "", true},
                      SavedCase{"ApplyWithoutItsCheckpoint", 1, false, true, "ToolingOk", false},
                      SavedCase{"ApplyCancelled", 1, false, false, "ToolingCncl", false},
                      SavedCase{"Apply", 1, false, false, "ToolingOk", true},
                      SavedCase{"ForceWithoutItsCheckpoint", 2, false, true, "ToolingOk", false},
                      SavedCase{"ForceCancelled", 2, false, false, "ToolingCncl", false},
                      SavedCase{"Force", 2, false, false, "ToolingOk", true}),
    [](const ::testing::TestParamInfo<SavedCase>& info) { return std::string(info.param.Why); });

// The tooling window's drawing: the same commands on ToolingSession, its
// work file only, one tooling undo checkpoint each.
class ToolingWindowMarked : public MarkedTooling {
 protected:
  // The base constructor has already prepared the main drawing, so both drawings exist side by
  // side. The tooling work file has to be open before its header is written to record 1, and the
  // counts of 1 stand for that header.
  ToolingWindowMarked() {
    ToolingSession.RecordCount = 1;
    ToolingSession.StoredRecordCount = 1;
    ToolingSession.MarkedCount = 0;
    ToolingSession.WindowOpen = -1;
    workfiles::OpenToolingWorkFile();
    workfiles::WriteRecord(WorkFiles.ITool, 1, canvastest::Header(200, 200));
    // A log separate from `menus` lets the tests see which window's menus a command switched.
    ToolingSession.Links.DisableMenus = [this] { toolingMenus.push_back("off"); };
    ToolingSession.Links.UpdateMenus = [this](std::int16_t&) { toolingMenus.push_back("on"); };
    ClearToolsInUse(kToolingDrawing, ToolingToolsInUse);
  }
  // ToolingSession is a global, so the window is marked closed again for whatever test comes next.
  ~ToolingWindowMarked() override { ToolingSession.WindowOpen = 0; }
  // The counterpart of Add and AddMarked for the tooling window. Records are appended at the end,
  // so the new RecordCount is also the new record's number.
  std::int32_t AddTooling(core::EntityRecord r, bool marked) {
    core::UpdateEntity(r);
    r.MarkFlag = marked ? -1 : 0;
    if (marked) ++ToolingSession.MarkedCount;
    AppendToolingRecord(r);
    return ToolingSession.RecordCount;
  }
  // Reads the tooling work file itself, so the checks see what was written and not a copy held in
  // the session.
  static core::EntityRecord ToolingRecord(std::int32_t n) { return workfiles::ReadRecord(WorkFiles.ITool, n); }
  static std::vector<core::EntityRecord> ToolingRecords() {
    std::vector<core::EntityRecord> all;
    for (std::int32_t n = 2; n <= ToolingSession.RecordCount; ++n) all.push_back(ToolingRecord(n));
    return all;
  }
  // Counts the undo steps on the tooling session's stack. A run over several records must raise it
  // by one, not by one for each record.
  static int ToolingGenerations() {
    int n = 0;
    n = static_cast<int>(workfiles::SessionFilesOf(ToolingSession).UndoStack().size());
    return n;
  }
  std::vector<std::string> toolingMenus;
};

// The distinct punch tools a list counts (entry 0 is the profile head's).
int UsedTools(const ToolsInUseList& list) {
  int n = 0;
  for (std::size_t k = 1; k < list.size(); ++k)
    if (list[k].UseCount > 0) ++n;
  return n;
}

core::EntityRecord Circle(float x, float radius) {
  return splittest::Shape(core::TypeCircle, "Circle", x, 0, radius, 0, 0, 0, -1);
}

TEST_F(ToolingWindowMarked, ApplyToolingOnAShapeToolsItInTheWindowWithoutASecondWindow) {
  // Both options are switched on, so a run that followed them would open the associative window or
  // apply a stored tooling. The counting hooks below would then show it.
  View.UseAssociativeTooling = -1;
  View.ApplyLatestToolingAutomatically = -1;
  int windows = 0, stored = 0;
  ToolingLinks.ShowITooling = [&windows] { ++windows; };
  InputLinks.ToolInAssociativeWindow = [&windows](EditSession&, const std::string&) { ++windows; };
  MarkedToolingLinks.ApplyLatestTooling = [&stored](core::EntityRecord&) { return ++stored > 0; };
  WriteLibrary("A", {Rec("A", "Round 10", 10, 0, {{3, 0}})});
  // Decides which circles share an answer. The radii 5 and 5.04 differ by 0.04, within 0.1, so
  // they count as alike; 8 is 3 away from the first and gets its own dialog.
  Tolerances.MatchTolerance = 0.1;
  const std::int32_t first = AddTooling(Circle(0, 5), true);
  const std::int32_t like = AddTooling(Circle(30, 5.04f), true);
  const std::int32_t other = AddTooling(Circle(60, 8), true);
  const core::EntityRecord mainBefore = session.Record(1);
  const std::vector<core::EntityRecord> before = ToolingRecords();

  // Both answers are for the same dialog, which opens a second time for the odd circle. The first
  // answer queues the second, so each opening gets its own reply.
  WhenOpen(CircTolDialog(ToolingSession), [this](platform::Form& form) {
    WhenOpen(CircTolDialog(ToolingSession), [](platform::Form& second) { Press(second, "ToolingCncl"); });
    Pick(form, "SizeList", "10");
    Press(form, "ToolingOk");
  });
  RunToolingCommand(ToolingSession, 1);

  // One IT dialog for the two like circles, one for the other, never the
  // associative tooling window nor a stored tooling.
  EXPECT_EQ(windows, 0);
  EXPECT_EQ(stored, 0);
  EXPECT_EQ(captions.size(), 2u);
  for (std::int32_t n : {first, like}) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(ToolingRecord(n).Tool.Letter == "A");
    EXPECT_EQ(ToolingRecord(n).Tool.Sizes[1], 10.0f);
    // The tool is 10 across, which gives a radius of 5. The second circle was drawn at 5.04 and is
    // brought to 5 along with its tool.
    EXPECT_FLOAT_EQ(ToolingRecord(n).Params[1], 5);  // taken to the tool's size
    EXPECT_EQ(ToolingRecord(n).MarkFlag, 0);
  }
  EXPECT_EQ(ToolingRecord(other).Tool.Tooled, 0);
  EXPECT_EQ(ToolingRecord(other).MarkFlag, -1);
  EXPECT_EQ(ToolingSession.MarkedCount, 1);
  EXPECT_EQ(ToolingSession.ApplyFlag, 0);
  EXPECT_EQ(toolingMenus, (std::vector<std::string>{"off", "on"}));
  EXPECT_TRUE(menus.empty());
  // The main drawing is left alone; its tools in use know the tool.
  EXPECT_EQ(MainSession.RecordCount, 1);
  EXPECT_EQ(session.Record(1), mainBefore);
  EXPECT_FALSE(CheckpointTaken());
  // Two circles use the tool, but the count is of distinct tools, so it is 1.
  EXPECT_EQ(UsedTools(ToolingToolsInUse), 1);

  // One tooling undo step takes the whole run back.
  EXPECT_EQ(ToolingGenerations(), 1);
  UndoOrRedo(ToolingSession, 1);
  EXPECT_EQ(ToolingRecords(), Unmarked(before));
}

TEST_F(ToolingWindowMarked, PauseInAnITDialogStopsTheRunAndCancelGoesOn) {
  AddTooling(Punch(10, 10), true);
  AddTooling(Line(0, 0, 50, 0), true);
  AddTooling(Punch(20, 20), true);
  const std::vector<core::EntityRecord> before = ToolingRecords();
  // The same functions called with ToolingSession give the tooling window's own dialogs, and the
  // names checked below tell them apart from the main window's.
  ToolingFrame& punchDialog = PtnTolDialog(ToolingSession);
  ToolingFrame& lineDialog = LineTolDialog(ToolingSession);
  WhenOpen(punchDialog, [this, &lineDialog](platform::Form& form) {
    Press(form, "ToolingCncl");
    WhenOpen(lineDialog, [](platform::Form& line) { platform::PressKey(line, 19); });
  });
  RunToolingCommand(ToolingSession, 1);
  // The window's own dialogs, the punch's cancelled, the line's paused; the
  // punch after it is not reached.
  EXPECT_EQ(captions.size(), 2u);
  EXPECT_EQ(punchDialog.Form().Name(), "ITPtnTol");
  EXPECT_EQ(lineDialog.Form().Name(), "ITLineTol");
  // Compared with the marks included, so neither the cancelled, the paused nor the unreached
  // record may have lost its mark.
  EXPECT_EQ(ToolingRecords(), before);
  EXPECT_EQ(ToolingSession.MarkedCount, 3);
  EXPECT_EQ(ToolingSession.CancelRequested, 0);
  EXPECT_EQ(ToolingSession.ApplyFlag, 0);
  EXPECT_EQ(toolingMenus, (std::vector<std::string>{"off", "on"}));
  EXPECT_TRUE(menus.empty());
  EXPECT_EQ(MainSession.RecordCount, 1);
}

TEST_F(ToolingWindowMarked, ForceAndRemoveToolingAreOneToolingUndoStepEach) {
  // These values enter into the spacing of the hits along the arc, so the numbers expected below
  // hold for this set only.
  Material.DefaultNibbleIncrement = 0;
  Material.MaxNibblePitch = 3;
  Material.SheetThickness = 1;
  const std::int32_t arc = AddTooling(splittest::ArcProfile(0, 0, 50, 0, 90), true);
  const std::int32_t punch = AddTooling(Punch(5, 5), true);
  const std::int32_t dwell = AddTooling(splittest::Blank(core::TypeDwell, "Dwell"), true);
  const std::vector<core::EntityRecord> before = ToolingRecords();

  core::ClearEntity(Command.CurrentEntity);
  // The tool is handed over without a dialog, as ForceMarkedTooling reads it from
  // Command.CurrentEntity.
  Command.CurrentEntity.Tool = Tool("A", "Round 20", 20, 20, 1);
  ForceMarkedTooling(ToolingSession);
  const core::EntityRecord a = ToolingRecord(arc);
  EXPECT_TRUE(a.Tool.Letter == "A");
  EXPECT_FLOAT_EQ(a.Params[3], 3);
  // 27 hits leave 26 gaps over the 90 degree arc, and 90 / 26 = 3.4615 degrees, the 3.462 expected
  // in Params[12].
  EXPECT_EQ(a.IntParams[1], 27);
  EXPECT_FLOAT_EQ(a.Params[12], 3.462f);
  EXPECT_EQ(a.MarkFlag, 0);
  EXPECT_TRUE(ToolingRecord(punch).Tool.Letter == "A");
  EXPECT_EQ(ToolingRecord(dwell).MarkFlag, -1);  // no rule fits a dwell
  EXPECT_EQ(ToolingSession.MarkedCount, 1);
  EXPECT_EQ(ToolingGenerations(), 1);
  EXPECT_FALSE(CheckpointTaken());
  EXPECT_EQ(UsedTools(ToolingToolsInUse), 1);
  const std::vector<core::EntityRecord> forced = ToolingRecords();

  // Remove Tooling on the marked ones: marks kept, derived data worked out
  // again without the tool.
  core::EntityRecord p = ToolingRecord(punch);
  p.MarkFlag = -1;
  workfiles::WriteRecord(WorkFiles.ITool, punch, p);
  ++ToolingSession.MarkedCount;
  // Makes sure that the tool really alters the extents. If they were equal, the later check that
  // they changed on removal would prove nothing.
  ASSERT_NE(p.ToolExtents[1], p.Extents[1]);
  dialogs.answers.push_back(platform::AnswerYes);
  RunToolingCommand(ToolingSession, 0);
  const core::EntityRecord removed = ToolingRecord(punch);
  EXPECT_EQ(removed.Tool, core::ToolingBlock{});
  EXPECT_EQ(removed.MarkFlag, -1);
  // Its derived data are those of the untooled record, not the tool's.
  core::EntityRecord worked = removed;
  core::UpdateEntity(worked);
  EXPECT_EQ(removed, worked);
  EXPECT_NE(removed.ToolExtents[1], p.ToolExtents[1]);
  EXPECT_TRUE(ToolingRecord(arc).Tool.Letter == "A");  // not marked
  // The arc still carries the tool, so it stays in use although the punch has lost it.
  EXPECT_EQ(UsedTools(ToolingToolsInUse), 1);
  EXPECT_EQ(ToolingGenerations(), 2);

  // The steps come back in reverse: the first undo returns to the state after Force Tooling, the
  // second to the untooled records.
  UndoOrRedo(ToolingSession, 1);
  EXPECT_EQ(ToolingRecords(), Unmarked(forced));
  UndoOrRedo(ToolingSession, 1);
  EXPECT_EQ(ToolingRecords(), Unmarked(before));
  EXPECT_EQ(MainSession.RecordCount, 1);
}

// Apply Tooling on the tooling window's marked arc and rectangle opens
// their twins (ITArcTol, ITRectTol1) in the Apply mode, never the main
// window's dialogs.
TEST_F(ToolingWindowMarked, ApplyToolingOnAnArcAndARectangleOpensTheirTwins) {
  // Written again with the angle 0 in place of the constructor's 45. The station is still 3, which
  // is what the rectangle is checked for at the end.
  WriteLibrary("B", {Rec("B", "Square 10", 10, 10, {{3, 0}})});
  core::EntityRecord arc = splittest::ArcProfile(0, 0, 50, 0, 90);
  arc.CompSide = 1;
  const std::int32_t a = AddTooling(arc, true);
  const std::int32_t r = AddTooling(splittest::Shape(core::TypeRectangle, "Rectangle", 100, 50, 50, 40, 0, 0, -1), true);
  std::vector<std::string> names;
  ToolingFrame& arcTol = ArcTolDialog(ToolingSession);
  ToolingFrame& rectTol = RectTol1Dialog(ToolingSession);
  // The lambdas capture local variables by reference, which holds because the command runs both
  // dialogs to their end before the test moves on.
  WhenOpen(arcTol, [&](platform::Form& form) {
    names.push_back(form.Name());
    WhenOpen(rectTol, [&](platform::Form& second) {
      names.push_back(second.Name());
      // Size 10 belongs to the square in library B, while the arc's 5 belongs to the round in
      // library A. Different tools on the two records show that each dialog's answer went to its
      // own record.
      Pick(second, "SizeList", "10");
      Press(second, "ToolingOk");
    });
    Pick(form, "SizeList", "5");
    Press(form, "ToolingOk");
  });
  RunToolingCommand(ToolingSession, 1);
  EXPECT_EQ(names, (std::vector<std::string>{"ITArcTol", "ITRectTol1"}));
  EXPECT_EQ(captions, (std::vector<std::string>{"Apply Tooling - Arc", "Apply Tooling - Rectangle"}));
  EXPECT_TRUE(ToolingRecord(a).Tool.Letter == "A");
  EXPECT_EQ(ToolingRecord(a).Tool.Sizes[1], 5.0f);
  EXPECT_TRUE(ToolingRecord(r).Tool.Letter == "B");
  EXPECT_EQ(ToolingRecord(r).Tool.StationNumber, 3);
  EXPECT_EQ(ToolingSession.MarkedCount, 0);
  EXPECT_EQ(MainSession.RecordCount, 1);
}

}  // namespace
