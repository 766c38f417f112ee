/*
 * Runs the pop-up and main menu commands of the drawing window through their Click handlers and
 * checks the records, dialogs, marks and undo state they leave. A pop-up test stores records with
 * Add, names one in MainSession.PickedEntity, fills dialogs.answers if a question is coming, and
 * then calls Pick; the handler has finished when Pick returns, so answers must be set first. Tests
 * of the main menus go through Choose instead. Record 1 is there before anything is added, so the
 * first Add gives record 2 and a RecordCount of 2. Flags use -1 for set and 0 for clear, also in
 * Drawing.DrawingSaved.
 */
#include <gtest/gtest.h>

#include "CamFixture.h"
#include "NoRoomForTheChange.h"
#include "TestSupport.h"
#include "WorkSession.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Menu.h"
#include "ui/main/Cam.h"
#include "workfiles/SessionFiles.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

using camtest::CamFixture;

namespace {

// Takes its two points from a Line record and changes only type and name, so Points[1] is the
// start that the delete and reverse tests see moved.
core::EntityRecord Move(float x1, float y1, float x2, float y2) {
  core::EntityRecord r = camtest::Line(x1, y1, x2, y2);
  r.Type = core::TypeMove;
  r.Name = "Move";
  return r;
}

// The centre goes into Points[4] and the radius into Params[1]. ClearEntity comes first because it
// would wipe whatever was set before it.
core::EntityRecord Circle(float x, float y, float radius) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeCircle;
  r.Name = "Circle";
  r.Points[4] = {x, y};
  r.Params[1] = radius;
  return r;
}

// No size is set here; tests that turn the punch into a shape fill Tool.Sizes[1] themselves.
core::EntityRecord TooledPunch(float x, float y) {
  core::EntityRecord r = camtest::Punch(x, y);
  r.Tool.Tooled = -1;
  r.Tool.Letter = "A";
  r.Tool.StationType = 10;
  r.Tool.SettingsNumber = 3;
  return r;
}

// The pop-up menu shows only the items its configuration makes visible for
// the picked type; the item chosen runs its Click inside the pick.
bool Pick(const std::string& name, int index = -1) {
  // Returning false for a missing item or an empty Click lets ASSERT_TRUE stop the test there,
  // instead of the checks after it passing because nothing ran.
  platform::Menu* item = CamMenu(name, index);
  if (!item || !item->Click) return false;
  item->Click();
  return true;
}

}  // namespace

TEST_F(CamFixture, PopupMarkTogglesTheFlagWithoutAnUndoGeneration) {
  const std::int32_t n = Add(camtest::Line(0, 0, 100, 0));
  MainSession.PickedEntity = n;
  ASSERT_TRUE(Pick("PUMark"));
  EXPECT_EQ(Record(n).MarkFlag, -1);
  EXPECT_EQ(MainSession.MarkedCount, 1);
  EXPECT_EQ(MainSession.PickedEntity, 0);
  // The first command has dropped the pick, so the line must be picked again before the second
  // toggle.
  MainSession.PickedEntity = n;
  ASSERT_TRUE(Pick("PUMark"));
  EXPECT_EQ(Record(n).MarkFlag, 0);
  EXPECT_EQ(MainSession.MarkedCount, 0);
  // Neither toggle may leave an undo step, so undo is still disabled after both.
  EXPECT_FALSE(CamMenu("RundoItem", 1)->Enabled());
}

TEST_F(CamFixture, PopupItemsDoNothingWithoutAPick) {
  const std::int32_t n = Add(camtest::Line(0, 0, 100, 0));
  const core::EntityRecord before = Record(n);
  MainSession.PickedEntity = 0;
  // No answers are scripted, as none of the four, delete included, may get as far as a question
  // when PickedEntity is 0.
  for (const char* item : {"PUMark", "PUReverseItem", "PUDeleteItem", "PUShapeItem"}) ASSERT_TRUE(Pick(item));
  EXPECT_EQ(Record(n), before);
  EXPECT_EQ(MainSession.RecordCount, 2);
  EXPECT_TRUE(dialogs.messages.empty());
}

// The same menu entry stores a different side depending on the machine: -1 for a circle when
// ProfilerPresent is 0, and 0 when it is -1.
TEST_F(CamFixture, PopupNoneCompensationOfACircleByProfileHead) {
  struct Row {
    std::int16_t Profiler;
    std::int16_t Side;
  };
  for (const Row& row : {Row{0, -1}, Row{-1, 0}}) {
    Machine.ProfilerPresent = row.Profiler;
    // Going back to the one initial record makes the circle record 2 in both rounds.
    MainSession.RecordCount = 1;
    const std::int32_t n = Add(Circle(200, 200, 20));
    MainSession.PickedEntity = n;
    ASSERT_TRUE(Pick("PUCompItem", 5));
    EXPECT_EQ(Record(n).CompSide, row.Side) << "profiler " << row.Profiler;
    EXPECT_EQ(Drawing.DrawingSaved, 0);
    EXPECT_TRUE(CamMenu("RundoItem", 1)->Enabled());
  }
}

TEST_F(CamFixture, PopupLeftCompensationOfAnArcFollowsItsSweep) {
  const std::int32_t n = Add(camtest::Arc(100, 100, 50, 0, -90));
  MainSession.PickedEntity = n;
  ASSERT_TRUE(Pick("PUCompItem", 1));
  // Left on a clockwise arc with the machine's quadrant 1 is stored as 1.
  EXPECT_EQ(Record(n).CompSide, 1);
}

TEST_F(CamFixture, PopupDeleteRenumbersAndReconnectsTheFollowingMove) {
  Add(camtest::Line(0, 0, 100, 0));
  const std::int32_t doomed = Add(camtest::Line(100, 0, 100, 100));
  Add(Move(100, 100, 300, 300));
  const std::string bends = WorkStemOf(MainSession) + ".b01";
  // The first number of a pair is the record the bend is attached to: 2 is the line that stays, 3
  // the one deleted, 4 the move.
  worktest::WriteBendFile(bends, {{2, 1}, {3, 1}, {4, 1}, {0, 0}});
  dialogs.answers = {platform::AnswerYes};
  MainSession.PickedEntity = doomed;
  ASSERT_TRUE(Pick("PUDeleteItem"));
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Delete Line Profile ?"});
  EXPECT_EQ(MainSession.RecordCount, 3);
  // Record 1 carries the count as well, and it must agree with the session's after the delete.
  EXPECT_EQ(Record(1).RecordCount, 3);
  const core::EntityRecord move = Record(3);
  EXPECT_EQ(move.Type, core::TypeMove);
  // The move began at (100, 100), the end of the deleted line. It must now begin at (100, 0),
  // where the line before it ends, so that the path stays joined.
  EXPECT_FLOAT_EQ(move.Points[1].X, 100.0f);
  EXPECT_FLOAT_EQ(move.Points[1].Y, 0.0f);
  EXPECT_EQ(MainSession.PickedEntity, 0);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  // The deleted record's attachment goes, the move's follows it to 3.
  EXPECT_EQ(worktest::ReadBendFile(bends), (std::vector<std::pair<int, int>>{{2, 1}, {3, 1}}));
}

// The pop-up Split goes through the drawing's one split command: the
// records after the picked one move on with their bend links.
TEST_F(CamFixture, PopupSplitMovesTheBendLinksOfTheRecordsAfterThePick) {
  core::EntityRecord rect;
  core::ClearEntity(rect);
  rect.Type = core::TypeRectangle;
  rect.Name = "Rectangle";
  rect.Params[1] = 40;
  rect.Params[2] = 20;
  rect.CompSide = -1;
  core::UpdateEntity(rect);
  const std::int32_t n = Add(rect);  // 2: four lines
  Add(camtest::Punch(300, 0));       // 3
  const std::string bends = WorkStemOf(MainSession) + ".b01";
  worktest::WriteBendFile(bends, {{3, 1}, {0, 0}});
  dialogs.answers = {platform::AnswerYes};
  MainSession.PickedEntity = n;
  ASSERT_TRUE(Pick("PUSplitItem", 3));
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Split Rectangle ?"});
  EXPECT_EQ(MainSession.RecordCount, 6);
  EXPECT_EQ(Record(6).Type, core::TypePunch);
  // The rectangle's four lines take numbers 2 to 5, which pushes the punch from 3 to 6; its bend
  // link has to change from 3 to 6 with it.
  EXPECT_EQ(worktest::ReadBendFile(bends), (std::vector<std::pair<int, int>>{{6, 1}, {0, 0}}));
  EXPECT_EQ(MainSession.PickedEntity, 0);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
}

// A No changes nothing, so the drawing stays saved.
TEST_F(CamFixture, PopupDeleteAnsweredNoKeepsTheRecordsAndTheDrawingSaved) {
  Add(camtest::Line(0, 0, 100, 0));
  const std::int32_t n = Add(camtest::Line(100, 0, 100, 100));
  // Starting from saved makes it visible if the command flags the drawing as changed before it has
  // the answer.
  Drawing.DrawingSaved = -1;
  dialogs.answers = {platform::AnswerNo};
  MainSession.PickedEntity = n;
  ASSERT_TRUE(Pick("PUDeleteItem"));
  EXPECT_EQ(MainSession.RecordCount, 3);
  // The pick is dropped on a No too, just as after a delete that went through.
  EXPECT_EQ(MainSession.PickedEntity, 0);
  EXPECT_EQ(Drawing.DrawingSaved, -1);
}

TEST_F(CamFixture, PopupReverseOfALineReconnectsTheMoveAfterIt) {
  const std::int32_t n = Add(camtest::Line(0, 0, 100, 0));
  Add(Move(100, 0, 300, 300));
  MainSession.PickedEntity = n;
  ASSERT_TRUE(Pick("PUReverseItem"));
  EXPECT_FLOAT_EQ(Record(n).Points[1].X, 100.0f);
  // Reversed, the line runs from (100, 0) to (0, 0), so the move after it must start at x = 0
  // instead of 100.
  EXPECT_FLOAT_EQ(Record(n + 1).Points[1].X, 0.0f);
  EXPECT_TRUE(CamMenu("RundoItem", 1)->Enabled());
}

TEST_F(CamFixture, SettingsWithoutTheSettingsProgramChangeNoRecordAndTakeNoUndo) {
  core::EntityRecord p = TooledPunch(50, 50);
  p.MarkFlag = -1;
  const std::int32_t n = Add(p);
  // The mark was written straight into the record, so the session's count has to be set by hand to
  // match; other tests here that set MarkFlag themselves do the same.
  MainSession.MarkedCount = 1;
  ASSERT_TRUE(Choose("SettingsItem", 1));
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Tool Settings are Unavailable !"});
  EXPECT_EQ(Record(n), p);
  EXPECT_EQ(MainSession.MarkedCount, 1);
  EXPECT_FALSE(CamMenu("RundoItem", 1)->Enabled());
  EXPECT_TRUE(CamMenu("TransformMenu")->Enabled());

  MainSession.PickedEntity = n;
  // Texts() would otherwise still hold the first message, and the exact comparison below would
  // fail.
  dialogs.messages.clear();
  ASSERT_TRUE(Pick("PUSettingsItem", 1));
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Tool Settings are Unavailable !"});
  EXPECT_EQ(Record(n), p);
  EXPECT_FALSE(CamMenu("RundoItem", 1)->Enabled());
}

TEST_F(CamFixture, ProfileCompensationOfMarkedProfilesUnmarksWhatItChanged) {
  core::EntityRecord line = camtest::Line(0, 0, 100, 0);
  line.MarkFlag = -1;
  core::EntityRecord circle = Circle(50, 50, 10);
  circle.MarkFlag = -1;
  const std::int32_t l = Add(line);
  const std::int32_t c = Add(circle);
  MainSession.MarkedCount = 2;
  dialogs.answers = {platform::AnswerYes};
  ASSERT_TRUE(Choose("TProfileCompItem", 3));
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Set Compensation For Marked Profiles ?"});
  EXPECT_EQ(Record(l).CompSide, 1);
  EXPECT_EQ(Record(l).MarkFlag, 0);
  // The circle is not changed by this entry, so it keeps its mark, and the count falls from 2 to 1
  // rather than to 0.
  EXPECT_EQ(Record(c).MarkFlag, -1);
  EXPECT_EQ(MainSession.MarkedCount, 1);
  EXPECT_TRUE(CamMenu("RundoItem", 1)->Enabled());
}

TEST_F(CamFixture, MarkAllAndInvertFromTheMenu) {
  for (int i = 0; i < 3; ++i) Add(camtest::Line(0, 10.0f * i, 100, 10.0f * i));
  Redraw(-1);
  ASSERT_TRUE(Choose("MarkItem", 1));
  EXPECT_EQ(MainSession.MarkedCount, 3);
  // A second Mark all does nothing and says nothing.
  ASSERT_TRUE(Choose("MarkItem", 1));
  EXPECT_TRUE(dialogs.messages.empty());
  // Marks now stand on records 2 and 4 only. The first invert leaves just 3 marked, a count of 1;
  // the second brings back 2 and 4, a count of 2.
  core::EntityRecord r = Record(3);
  r.MarkFlag = 0;
  Put(3, r);
  MainSession.MarkedCount = 2;
  ASSERT_TRUE(Choose("InvertMarkItem"));
  EXPECT_EQ(Record(2).MarkFlag, 0);
  EXPECT_EQ(Record(3).MarkFlag, -1);
  EXPECT_EQ(MainSession.MarkedCount, 1);
  ASSERT_TRUE(Choose("InvertMarkItem"));
  EXPECT_EQ(MainSession.MarkedCount, 2);
  EXPECT_EQ(Record(3).MarkFlag, 0);
}

TEST_F(CamFixture, PopupShapeTurnsThePickedPunchIntoItsShape) {
  core::EntityRecord punch = TooledPunch(100, 100);
  punch.Tool.Sizes[1] = 10;
  const std::int32_t n = Add(punch);
  MainSession.PickedEntity = n;
  ASSERT_TRUE(Pick("PUShapeItem"));
  EXPECT_EQ(Record(n).Type, core::TypeCircle);
  // The tool size of 10 is a diameter while a circle stores its radius, hence 5.
  EXPECT_FLOAT_EQ(Record(n).Params[1], 5);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  EXPECT_TRUE(dialogs.Texts().empty());
}

// Ours: with associative tooling on, a shape library folder that cannot be
// made leaves the punch as it was and says so.
TEST_F(CamFixture, PopupShapeReportsALibraryThatCannotBeWritten) {
  core::EntityRecord punch = TooledPunch(100, 100);
  punch.Tool.Sizes[1] = 10;
  const std::int32_t n = Add(punch);
  const core::EntityRecord before = Record(n);
  View.UseAssociativeTooling = -1;
  // A plain file takes the name of the folder for size 10, so that folder cannot be created.
  platform::WriteLines(Machine.ShapeLibraryRoot + "Circle\\Inside\\10", {"in the way"});
  MainSession.PickedEntity = n;
  ASSERT_TRUE(Pick("PUShapeItem"));
  EXPECT_EQ(Record(n), before);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Shape Library Not Writable !"});
}

// A pop-up change on a disk with no room for its undo step (its change
// file): the change is taken back at its end, as it could not be undone;
// "Disk Error !" is said once, the pick is dropped and the menus given
// back. With room the same change goes in.
class PopupFullDisk : public CamFixture, public ::testing::WithParamInterface<std::pair<const char*, int>> {};

// Runs the same pick twice, first without room and then with it. The second half proves that the
// item does change this line, without which the unchanged records of the first half would say
// nothing.
TEST_P(PopupFullDisk, AChangeWhoseCheckpointCannotBeWrittenChangesNothing) {
  const auto [item, index] = GetParam();
  const std::int32_t n = Add(camtest::Line(0, 0, 100, 0));
  for (int i = 0; i < 40; ++i) Add(camtest::Punch(10.0f + i, 50));
  const std::string work = WorkFiles.Main.Path();
  const std::string before = testsupport::ReadWholeFile(work);
  std::vector<std::string> warnings;
  UndoHooks.ShowWarning = [&warnings](const std::string& text) { warnings.push_back(text); };
  MainSession.PickedEntity = n;
  const std::int32_t count = MainSession.RecordCount;
  const bool couldUndo = workfiles::SessionFilesOf(MainSession).CanUndo();
  {
    // The shortage is confined to this block, and Reached() confirms that the pick really ran into
    // it.
    testsupport::NoRoomForTheChange full;
    ASSERT_TRUE(Pick(item, index));
    EXPECT_TRUE(full.Reached());
  }
  EXPECT_EQ(warnings, std::vector<std::string>{"Disk Error !"});
  // The first record is left out of the comparison, so only the entity records after it must be
  // byte for byte the same. Comparing inside EXPECT_TRUE keeps a failure from printing both files.
  EXPECT_TRUE(testsupport::ReadWholeFile(work).substr(core::kEntityRecordSize) ==
              before.substr(core::kEntityRecordSize))
      << "the records changed";
  EXPECT_EQ(MainSession.RecordCount, count);
  EXPECT_EQ(workfiles::SessionFilesOf(MainSession).CanUndo(), couldUndo) << "an undo step was left";
  EXPECT_EQ(MainSession.PickedEntity, 0);
  EXPECT_TRUE(CamMenu("ModifyMenu")->Enabled());
  warnings.clear();
  MainSession.PickedEntity = n;
  ASSERT_TRUE(Pick(item, index));
  EXPECT_TRUE(warnings.empty());
  EXPECT_FALSE(testsupport::ReadWholeFile(work).substr(core::kEntityRecordSize) ==
               before.substr(core::kEntityRecordSize))
      << "the change was not made with room";
  // The hook refers to the local warnings vector, so it must not be called once this test has
  // ended.
  UndoHooks.ShowWarning = nullptr;
}

// An index of -1 is what Pick uses by default, for an item named without an index; the two
// compensation cases choose entries 1 and 3 of one item.
INSTANTIATE_TEST_SUITE_P(ReverseAndCompensation, PopupFullDisk,
                         ::testing::Values(std::make_pair("PUReverseItem", -1), std::make_pair("PUCompItem", 1),
                                           std::make_pair("PUCompItem", 3)));
