// The tooling window's undo and redo work on its own undo steps only; one
// main undo step comes with Ok; and a tooling that repeats is stored at
// the angle of the tooling it was made from.
#include <cmath>
#include <string>
#include <vector>

#include "IToolFixture.h"
#include "NoRoomForTheChange.h"
#include "TestSupport.h"
#include "canvas/CommandKeys.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "itool/ToolingFrame.h"
#include "itool/ToolingWindow.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Keys.h"
#include "platform/Menu.h"
#include "shapes/LibraryFiles.h"
#include "shapes/ShapeLibrary.h"
#include "tooling/ToolingCommands.h"
#include "tooling/ToolingLinks.h"
#include "workfiles/SessionFiles.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/EditSession.h"
#include "workfiles/Generations.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace itooltest {
namespace {

using core::EntityRecord;

int Generations(const EditSession& s) {
  int n = 0;
  n = static_cast<int>(workfiles::SessionFilesOf(s).UndoStack().size());
  return n;
}

class ToolingUndo : public IToolFixture {
 protected:
  platform::ComboBox& Combo() { return *IToolingForm().Get<platform::ComboBox>("ToolingCombo"); }
};

TEST_F(ToolingUndo, TheWindowsUndoIsItsOwnAndOkAddsOneMainGeneration) {
  InstallToolingLinks();
  InstallIToolLinks();
  View.UseAssociativeTooling = -1;
  EntityRecord circle = Shape(core::TypeCircle, 5, 0, 0, 0, -1);
  core::ClearToolingBlock(circle.Tool);
  const std::int32_t n = session.Add(circle);
  const EntityRecord before = session.Record(n);
  // The main drawing has an undo step of its own.
  SaveUndoState(MainSession, -1);
  SaveRestoreCopy();
  const int mainBefore = Generations(MainSession);
  ASSERT_EQ(mainBefore, 1);
  struct Seen {
    int mainAfterDelete = -1, mainAfterUndo = -1, toolingAfterDelete = -1, toolingAfterUndo = -1;
    std::int32_t recordsAfterDelete = 0, recordsAfterUndo = 0, recordsAfterRedo = 0;
  } seen;
  // In the window: Delete steps the circle out, Ctrl+U brings it back,
  // Ctrl+R takes it out again, Ctrl+U once more, then Ok stores it.
  platform::CallLater(0, [&] {
    platform::Form& f = IToolingForm();
    int key = platform::KeyDelete;
    f.KeyDown(key, 0);
    seen.recordsAfterDelete = ToolingSession.RecordCount;
    seen.mainAfterDelete = Generations(MainSession);
    seen.toolingAfterDelete = Generations(ToolingSession);
    key = 'U';
    f.KeyDown(key, platform::CtrlMask);
    seen.recordsAfterUndo = ToolingSession.RecordCount;
    seen.mainAfterUndo = Generations(MainSession);
    seen.toolingAfterUndo = Generations(ToolingSession);
    ASSERT_TRUE(RunToolingMenuItem("RundoItem", 2));
    seen.recordsAfterRedo = ToolingSession.RecordCount;
    key = 'U';
    f.KeyDown(key, platform::CtrlMask);
    Combo().SetText("Four Hits");
    PressIToolOk();
  });
  MainSession.PickedEntity = n;
  PopupToolEntity();
  EXPECT_EQ(seen.recordsAfterDelete, 1);
  EXPECT_EQ(seen.toolingAfterDelete, 1);
  EXPECT_EQ(seen.recordsAfterUndo, 2);
  EXPECT_EQ(seen.toolingAfterUndo, 0);
  EXPECT_EQ(seen.recordsAfterRedo, 1);
  EXPECT_EQ(seen.mainAfterDelete, mainBefore);
  EXPECT_EQ(seen.mainAfterUndo, mainBefore);
  // Ok: the shape carries its "U" tooling and the main drawing one more
  // generation; the window's generations are gone.
  EXPECT_TRUE(session.Record(n).Tool.Letter == "U");
  EXPECT_EQ(Generations(MainSession), mainBefore + 1);
  EXPECT_EQ(Generations(ToolingSession), 0);
  EXPECT_EQ(MainSession.CommandCode, 0);
  // One main Undo takes the shape back to before the window opened.
  UndoOrRedo(MainSession, 1);
  EXPECT_EQ(session.Record(n), before);
}

// Delete in the window on a disk with no room for its undo step (its
// change file): the entity stays, as the step could not be taken back, and
// "Disk Error !" is said once. With room the same key steps it out.
TEST_F(ToolingUndo, DeleteWhoseCheckpointCannotBeWrittenKeepsTheEntity) {
  InstallToolingLinks();
  InstallIToolLinks();
  View.UseAssociativeTooling = -1;
  EntityRecord circle = Shape(core::TypeCircle, 5, 0, 0, 0, -1);
  core::ClearToolingBlock(circle.Tool);
  const std::int32_t n = session.Add(circle);
  std::vector<std::string> warnings;
  UndoHooks.ShowWarning = [&warnings](const std::string& text) { warnings.push_back(text); };
  struct Seen {
    std::vector<std::string> warningsFull, warningsRoom;
    std::int32_t recordsBefore = 0, recordsFull = 0, recordsRoom = 0;
    bool unchanged = false, reached = false;
  } seen;
  platform::CallLater(0, [&] {
    platform::Form& f = IToolingForm();
    const std::string work = workfiles::ToolingWorkFilePath();
    const std::string before = testsupport::ReadWholeFile(work);
    seen.recordsBefore = ToolingSession.RecordCount;
    int key = platform::KeyDelete;
    {
      testsupport::NoRoomForTheChange full;
      f.KeyDown(key, 0);
      seen.reached = full.Reached();
    }
    seen.recordsFull = ToolingSession.RecordCount;
    seen.unchanged = testsupport::ReadWholeFile(work).substr(core::kEntityRecordSize) == before.substr(core::kEntityRecordSize);
    seen.warningsFull = warnings;
    warnings.clear();
    key = platform::KeyDelete;
    f.KeyDown(key, 0);
    seen.recordsRoom = ToolingSession.RecordCount;
    seen.warningsRoom = warnings;
    key = 'U';
    f.KeyDown(key, platform::CtrlMask);
    Combo().SetText("Four Hits");
    PressIToolOk();
  });
  MainSession.PickedEntity = n;
  PopupToolEntity();
  UndoHooks.ShowWarning = nullptr;
  EXPECT_EQ(seen.recordsBefore, 2);
  EXPECT_TRUE(seen.reached);
  EXPECT_EQ(seen.recordsFull, 2);
  EXPECT_TRUE(seen.unchanged) << "the window's records changed";
  EXPECT_EQ(seen.warningsFull, std::vector<std::string>{"Disk Error !"});
  EXPECT_EQ(seen.recordsRoom, 1);
  EXPECT_TRUE(seen.warningsRoom.empty());
  EXPECT_EQ(MainSession.CommandCode, 0);
}

// Stored at the angle of the tooling it was made from when the shape's
// angle is that angle plus whole steps; else at the shape's angle.
TEST_F(ToolingUndo, ARepeatingToolingIsStoredTurnedBackToItsOwnAngle) {
  struct Row {
    const char* letter;  // the tool of the circle in the window
    float stepStored;
    float angleStored;
  } rows[] = {{"B", 90, 0}, {"G", 360, 90}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.letter);
    EntityRecord circle = Shape(core::TypeCircle, 5, 0, 0, 90, -1);
    Command.CurrentEntity = circle;
    ShowITooling();
    ASSERT_EQ(ToolingSession.WindowOpen, -1);
    // The untooled geometry lies at 0: the work file holds it turned by 90.
    platform::RecordFile& work = WorkFileOf(ToolingSession);
    EntityRecord tooled = workfiles::ReadRecord(work, 2);
    EXPECT_FLOAT_EQ(static_cast<float>(core::NormaliseAngle(tooled.Params[10])), 90);
    tooled.Tool.Tooled = -1;
    tooled.Tool.Letter = r.letter;
    tooled.Tool.StationNumber = 3;
    tooled.Tool.StationType = 10;
    tooled.Tool.Sizes[1] = 4;
    workfiles::WriteRecord(work, 2, tooled);
    const std::string folder = ITool.LibraryFolder;
    Combo().SetText(std::string("Hits ") + r.letter);
    ASSERT_TRUE(PressIToolOk());
    std::vector<ToolingEntry> entries;
    ASSERT_TRUE(ReadToolingListInOrder(folder + "Tooling.lkp", entries));
    ASSERT_FALSE(entries.empty());
    const ToolingEntry& e = entries.back();
    EXPECT_FLOAT_EQ(e.Symmetry, r.stepStored);
    EXPECT_FLOAT_EQ(e.Angle, r.angleStored);
    EXPECT_FLOAT_EQ(Command.CurrentEntity.Tool.ToolAngle, r.angleStored);
    EXPECT_FLOAT_EQ(Command.CurrentEntity.Tool.IndexAngle, r.stepStored);
    // The stored drawing lies at the stored angle.
    EntityRecord header;
    std::vector<EntityRecord> stored;
    ASSERT_TRUE(ReadLibraryDrawing(folder + std::to_string(e.Index) + ".drw", header, stored));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_NEAR(core::NormaliseAngle(stored[0].Params[10]), r.angleStored, 1e-3);
    EXPECT_FLOAT_EQ(header.Tool.ToolAngle, r.angleStored);
  }
}

// Both sessions' view keys through one table: each changes only its own.
TEST_F(ToolingUndo, OneKeyTableOnBothSessionsChangesOnlyItsOwn) {
  Command.CurrentEntity = Shape(core::TypeCircle, 5, 0, 0, 0, -1);
  ShowITooling();
  MainSession.ViewExtents = {0, 1000, 2000, 0};
  for (EditSession* s : {&MainSession, &ToolingSession}) {
    EditSession& other = s == &MainSession ? ToolingSession : MainSession;
    for (const std::int16_t key : {kKeyF5, kKeyF6, kKeyF7, kKeyF8}) {
      SCOPED_TRACE(key);
      const std::int16_t mainCode = MainSession.CommandCode;
      s->CommandCode = s == &MainSession ? mainCode : 0;
      const auto otherExtents = other.ViewExtents;
      const auto otherCode = other.CommandCode;
      const auto otherZoomed = other.Zoomed;
      const auto ownExtents = s->ViewExtents;
      const auto ownCode = s->CommandCode;
      HandleViewKeys(*s, key, 0);
      EXPECT_TRUE(s->CommandCode != ownCode || s->ViewExtents != ownExtents);
      EXPECT_EQ(other.ViewExtents, otherExtents);
      EXPECT_EQ(other.CommandCode, otherCode);
      EXPECT_EQ(other.Zoomed, otherZoomed);
      s->CommandCode = s == &MainSession ? mainCode : 0;
      s->SavedCommandCode = 0;
    }
  }
  ToolingSession.CommandCode = 0;
  EnableToolingMenus(-1);
  EXPECT_TRUE(CloseITooling());
}

}  // namespace
}  // namespace itooltest
