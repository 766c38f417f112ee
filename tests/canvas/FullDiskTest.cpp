// Step back, bring back and chain on a disk with no room for the change's
// undo step: the drawing is not changed, as the change could not be taken
// back, and "Disk Error !" is said once. With room the same change goes in.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CanvasSession.h"
#include "NoRoomForTheChange.h"
#include "TestSupport.h"
#include "canvas/Chain.h"
#include "canvas_core/RecordHelpers.h"
#include "canvas/StepBack.h"
#include "core/EntityRecord.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

using canvastest::CanvasSession;
using canvastest::Line;
using canvastest::Punch;

namespace {

struct FullDiskCase {
  const char* name;
  std::function<void()> change;
};

void ChainTheSquare() {
  std::int32_t n = 3;
  core::EntityRecord e;
  core::ClearEntity(e);
  ReadMainRecord(n, e);
  ChainEntities(CanvasWindow::Main, n, e);
}

}  // namespace

TEST(FullDisk, AChangeWhoseCheckpointCannotBeWrittenChangesNothing) {
  const FullDiskCase cases[] = {
      {"step back", [] { StepBackLastEntity(); }},
      {"bring back", [] { RestoreNextEntity(); }},
      {"chain", ChainTheSquare},
  };
  for (const FullDiskCase& c : cases) {
    SCOPED_TRACE(c.name);
    CanvasSession s;
    // A square out of order, picked at its second side, and punches.
    s.Add(Line(0, 0, 10, 0));
    s.Add(Line(10, 10, 0, 10));
    s.Add(Line(10, 0, 10, 10));
    s.Add(Line(0, 10, 0, 0));
    for (int i = 0; i < 40; ++i) s.Add(Punch(10.0f + i, 50));
    // One record stepped back, so that there is one to bring back.
    MainSession.RecordCount--;
    const std::int32_t count = MainSession.RecordCount;
    MainSession.CurrentX = 10;
    MainSession.CurrentY = 10;
    const std::string work = WorkFiles.Main.Path();
    const std::string before = testsupport::ReadWholeFile(work);
    std::vector<std::string> warnings;
    UndoHooks.ShowWarning = [&warnings](const std::string& text) { warnings.push_back(text); };
    s.draws.clear();
    s.redraws.clear();
    {
      testsupport::NoRoomForTheChange full;
      c.change();
      EXPECT_TRUE(full.Reached());
    }
    EXPECT_EQ(warnings, std::vector<std::string>{"Disk Error !"});
    EXPECT_TRUE(testsupport::ReadWholeFile(work).substr(core::kEntityRecordSize) ==
                before.substr(core::kEntityRecordSize))
        << "the records changed";
    EXPECT_EQ(MainSession.RecordCount, count);
    // The points and the attachments waiting to be brought back are as
    // they were: nothing waits for a record the drawing still holds.
    EXPECT_EQ(MainSession.CurrentX, 10);
    EXPECT_EQ(MainSession.CurrentY, 10);
    for (const auto& waiting : SteppedBackLinks())
      EXPECT_GT(waiting.first, MainSession.RecordCount) << "attachments wait for a record in the drawing";
    // The change is taken back when its undo step cannot be kept: the
    // window is drawn again from the records as they were.
    EXPECT_FALSE(s.redraws.empty()) << "the window still shows the change";
    warnings.clear();
    c.change();
    EXPECT_TRUE(warnings.empty());
    EXPECT_FALSE(MainSession.RecordCount == count &&
                 testsupport::ReadWholeFile(work).substr(core::kEntityRecordSize) ==
                     before.substr(core::kEntityRecordSize))
        << "the change was not made with room";
    UndoHooks.ShowWarning = nullptr;
  }
}
