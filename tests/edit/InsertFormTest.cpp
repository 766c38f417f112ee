// The Insert dialog: the marked entities or one picked entity moved as a
// block before or after the target, with multi-part groups, the path
// window's record, the bend attachments, the refusals, Cancel and undo.

#include <gtest/gtest.h>

#include "CanvasSession.h"
#include "NoRoomForTheChange.h"
#include "SplitTestSupport.h"
#include "WorkSession.h"
#include "edit/EditCommands.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/ScriptedDialogs.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionFiles.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"

using canvastest::CanvasSession;
using core::EntityRecord;
using namespace splittest;

namespace {

// Looks the form up afresh on each call and gives null once it is closed, so the tests use it both
// to reach the controls and to check that the dialog has gone.
platform::Form* Dialog() {
  for (platform::Form* f : platform::LoadedForms())
    if (f->Name() == "InsertForm") return f;
  return nullptr;
}

// A drawing of punches 2 to `last`, each at X = its record number.
void Punches(CanvasSession& s, std::int32_t last, std::initializer_list<std::int32_t> marked = {}) {
  // Starts at 2 because record 1 is the header. X equals the record number only if the drawing was
  // empty beforehand.
  for (std::int32_t n = 2; n <= last; ++n) {
    EntityRecord r = canvastest::Punch(static_cast<float>(n), 0);
    for (std::int32_t m : marked)
      if (m == n) r.MarkFlag = -1;
    s.Add(r);
  }
  MainSession.MarkedCount = static_cast<std::int32_t>(marked.size());
}

// The old numbers in their new order, from the punches' X.
std::vector<int> Order(CanvasSession& s) {
  // Anything that is not a punch is given as its negated type, so a multi-part head reads -500 and
  // a copy -510 and neither can be taken for an old record number.
  std::vector<int> order;
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
    const EntityRecord r = s.Record(n);
    order.push_back(r.Type == core::TypePunch ? static_cast<int>(r.Points[4].X) : -r.Type);
  }
  return order;
}

// Opens the dialog on what PickedEntity names, picks the target, chooses
// before or after and presses Ok.
void Insert(std::int32_t target, bool after) {
  // The dialog is opened before the target is set, the order in which a user would work. A failed
  // assertion here leaves this helper but not the calling test, which then goes on to its own
  // checks.
  ShowInsertForm();
  ASSERT_NE(Dialog(), nullptr);
  MainSession.TargetEntity = target;
  // Option 1, before the target, is already chosen when the dialog opens, so only the other choice
  // needs setting.
  if (after) Dialog()->Get<platform::OptionButton>("InsOpt", 2)->SetValue(true);
  Dialog()->Get<platform::CommandButton>("InptOk")->Press();
}

void InsertMarked(std::int32_t target, bool after) {
  // -11 stands for the marked records as a block; a real record number moves that one record
  // instead.
  MainSession.PickedEntity = -11;
  Insert(target, after);
}

}  // namespace

TEST(InsertForm, MarkedBlockMovesBeforeTheTargetKeepingMarksAndAttachments) {
  CanvasSession s;
  platform::ScriptedDialogs dialogs;
  Punches(s, 14, {10, 11, 12});
  const std::string bends = WorkStemOf(MainSession) + ".b01";
  // One attachment is on a moved record and one on a record that is pushed back, so both kinds of
  // renumbering are covered.
  worktest::WriteBendFile(bends, {{11, 1}, {5, 1}, {0, 0}});

  MainSession.PickedEntity = -11;
  ShowInsertForm();
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(MainSession.CommandCode, kCommandInsert);
  EXPECT_TRUE(Dialog()->Get<platform::OptionButton>("InsOpt", 1)->Value());
  MainSession.TargetEntity = 5;
  Dialog()->Get<platform::CommandButton>("InptOk")->Press();

  // The block lands at 5 to 7, so old 11 becomes 6 and old 5 becomes 8. Those are the numbers
  // expected in the bend file, where the closing zero pair is kept.
  EXPECT_EQ(Order(s), (std::vector<int>{2, 3, 4, 10, 11, 12, 5, 6, 7, 8, 9, 13, 14}));
  EXPECT_EQ(MainSession.RecordCount, 14);
  for (std::int32_t n : {5, 6, 7}) EXPECT_EQ(s.Record(n).MarkFlag, -1) << n;
  EXPECT_EQ(MainSession.MarkedCount, 3);
  EXPECT_EQ(worktest::ReadBendFile(bends), (std::vector<std::pair<int, int>>{{6, 1}, {8, 1}, {0, 0}}));
  EXPECT_EQ(Dialog(), nullptr);
  // Ok also clears the command, the picked entity and the target, so the next command does not
  // start with old picks.
  EXPECT_EQ(MainSession.CommandCode, 0);
  EXPECT_EQ(MainSession.PickedEntity, 0);
  EXPECT_EQ(MainSession.TargetEntity, 0);

  UndoChange();
  EXPECT_EQ(Order(s), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
}

TEST(InsertForm, AfterPlacesTheBlockBehindTheTarget) {
  struct Row {
    std::int32_t target;
    std::vector<int> order;
  };
  const Row rows[] = {
      {9, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},  // already there
      {13, {2, 3, 4, 5, 6, 7, 8, 9, 13, 10, 11, 12}},  // the last: appended
      {3, {2, 3, 10, 11, 12, 4, 5, 6, 7, 8, 9, 13}},
  };
  // Each row gets a fresh session, since a move renumbers the punches and would spoil the next
  // row's starting order.
  for (const Row& row : rows) {
    CanvasSession s;
    platform::ScriptedDialogs dialogs;
    Punches(s, 13, {10, 11, 12});
    InsertMarked(row.target, true);
    EXPECT_EQ(Order(s), row.order) << row.target;
  }
}

TEST(InsertForm, MultiPartsMoveWithTheirGroups) {
  CanvasSession s;
  platform::ScriptedDialogs dialogs;
  // The number in TypeOption ties the copies to their head, and the checks below use it to tell
  // the two groups apart.
  const auto group = [](std::int16_t type, std::int16_t number) {
    EntityRecord r = Blank(type, "Multi-Part");
    r.TypeOption = number;
    return r;
  };
  s.Add(canvastest::Punch(2, 0));                           // 2
  s.Add(group(core::TypeMultiPart, 1));                     // 3 target
  s.Add(group(core::TypeMultiPartCopy, 1));                 // 4
  s.Add(canvastest::Punch(5, 0));                           // 5
  EntityRecord moved = group(core::TypeMultiPart, 2);
  // The head alone is marked. Its three copies must travel with it all the same, or they would be
  // cut off from their group.
  moved.MarkFlag = -1;
  s.Add(moved);                                             // 6
  for (int k = 0; k < 3; ++k) s.Add(group(core::TypeMultiPartCopy, 2));  // 7 to 9
  s.Add(canvastest::Punch(10, 0));                          // 10
  MainSession.MarkedCount = 1;

  // The target group is records 3 and 4, so the block goes in behind 4 and fills 5 to 8.
  InsertMarked(3, true);  // behind the whole group of the target
  EXPECT_EQ(Order(s), (std::vector<int>{2, -500, -510, -500, -510, -510, -510, 5, 10}));
  EXPECT_EQ(s.Record(5).TypeOption, 2);
  EXPECT_EQ(s.Record(8).TypeOption, 2);

  // Nothing is marked again in between, so this second move also relies on the head having kept
  // its mark through the first.
  InsertMarked(2, false);  // in front of everything
  EXPECT_EQ(Order(s), (std::vector<int>{-500, -510, -510, -510, 2, -500, -510, 5, 10}));
  EXPECT_EQ(s.Record(2).TypeOption, 2);
  EXPECT_EQ(s.Record(7).TypeOption, 1);
}

TEST(InsertForm, OneEntityFromThePathWindowMovesAndThePathFollowsIt) {
  CanvasSession s;
  platform::ScriptedDialogs dialogs;
  Punches(s, 8, {3});  // a marked record stays where it is
  // Starts as saved so that the change to 0 after the move can be seen.
  Drawing.DrawingSaved = -1;
  MainSession.PathEntity = 7;
  MainSession.PickedEntity = 7;
  MainSession.EditingExisting = -1;
  Insert(3, false);
  EXPECT_EQ(Order(s), (std::vector<int>{2, 7, 3, 4, 5, 6, 8}));
  // Record 7 goes in front of record 3 and takes its number, so the path entity must change from 7
  // to 3 to keep naming the same punch.
  EXPECT_EQ(MainSession.PathEntity, 3);
  EXPECT_EQ(MainSession.EditingExisting, 0);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  EXPECT_EQ(s.Record(4).MarkFlag, -1);
}

// The same move with no room for its undo step: it is taken back, "Disk
// Error !" is said once, and the order, the path entity and the saved
// drawing are as they were.
TEST(InsertForm, AMoveWithNoRoomForItsUndoStepLeavesTheOrderAndThePath) {
  CanvasSession s;
  platform::ScriptedDialogs dialogs;
  Punches(s, 8, {3});
  Drawing.DrawingSaved = -1;
  MainSession.PathEntity = 7;
  MainSession.PickedEntity = 7;
  MainSession.EditingExisting = -1;
  {
    // The shortage lasts for this block, so the drawing is read back after it has ended. Checking
    // that it was reached proves that the move really ran into it.
    testsupport::NoRoomForTheChange full;
    Insert(3, false);
    EXPECT_TRUE(full.Reached());
  }
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Disk Error !"});
  EXPECT_EQ(Order(s), (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(MainSession.PathEntity, 7);
  EXPECT_EQ(Drawing.DrawingSaved, -1);
  EXPECT_EQ(s.Record(3).MarkFlag, -1);
  // A move taken back must not leave a step behind, or the next undo would act on a change that
  // never took effect.
  EXPECT_FALSE(workfiles::SessionFilesOf(MainSession).CanUndo());
}

TEST(InsertForm, OkWithoutAValidTargetIsRefusedAndCancelChangesNothing) {
  CanvasSession s;
  platform::ScriptedDialogs dialogs;
  Punches(s, 5, {3});
  MainSession.PickedEntity = -11;
  ShowInsertForm();
  ASSERT_NE(Dialog(), nullptr);
  // This pointer is used for three presses, which works because a refusal leaves the dialog open.
  platform::CommandButton* ok = Dialog()->Get<platform::CommandButton>("InptOk");
  ok->Press();
  // 1 is the header and 9 lies past the last record, 5: one number on each side of the valid range
  // from 2 to 5. The first press had no target at all and gets its own message.
  MainSession.TargetEntity = 1;
  ok->Press();
  MainSession.TargetEntity = 9;
  ok->Press();
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"No Insertion Point Has Been Selected !",
                                                       "Invalid Insertion Point !", "Invalid Insertion Point !"}));
  EXPECT_EQ(dialogs.beeps, 3);
  ASSERT_NE(Dialog(), nullptr);
  // A valid target is set before Cancel, so the unchanged order is due to Cancel and not to
  // another refusal.
  MainSession.TargetEntity = 5;
  Dialog()->Get<platform::CommandButton>("InptCncl")->Press();
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(Order(s), (std::vector<int>{2, 3, 4, 5}));
  EXPECT_EQ(MainSession.UndoEnabled, 0);
  EXPECT_EQ(MainSession.TargetEntity, 0);
}
