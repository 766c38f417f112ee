// The Reorder dialog's canvas pick: entities of one reposition group go
// into the machining order and out again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CanvasSession.h"
#include "canvas/CanvasMouse.h"
#include "edit/EditCommands.h"
#include "edit/EditState.h"
#include "edit/ReorderList.h"
#include "platform/Files.h"
#include "platform/ScriptedDialogs.h"
#include "tooling/ReorderToolList.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/WorkFiles.h"

using canvastest::CanvasSession;

namespace {

core::EntityRecord BoxedLine(float x1, float y1, float x2, float y2) {
  core::EntityRecord r = canvastest::Line(x1, y1, x2, y2);
  r.Extents[1] = r.ToolExtents[1] = {x1, y1 - 1};
  r.Extents[2] = r.ToolExtents[2] = {x2, y2 + 1};
  return r;
}

// The picking order, kept in memory (never a file of the program folder).
std::vector<std::string> List(const CanvasSession& s) {
  EXPECT_FALSE(platform::FileExists(s.Dir() + "Reorder.lst"));
  std::vector<std::string> out;
  for (std::int32_t n : ReadReorderList()) out.push_back(std::to_string(n));
  return out;
}

TEST(ReorderPick, PicksToggleEntitiesOfTheFirstPicksGroupOnly) {
  CanvasSession s;
  platform::ScriptedDialogs dialogs;
  InstallEditLinks();
  s.Add(BoxedLine(0, 0, 100, 0));      // 2
  s.Add(BoxedLine(0, 50, 100, 50));    // 3
  s.Add(canvastest::Reposition(500));  // 4
  s.Add(BoxedLine(0, 100, 100, 100));  // 5
  ReorderTools.List[507].Tooled = -1;  // untooled geometry may be picked
  const auto pick = [](double x, double y) {
    MainSession.CommandCode = kCommandReorder;
    CanvasMouseDown(MainSession, 1, 0, x, y);
  };
  pick(50, 0);
  EXPECT_EQ(List(s), (std::vector<std::string>{"2"}));
  EXPECT_EQ(s.Record(2).MarkFlag, -1);
  EXPECT_EQ(EditCommand.ReorderGroupFirst, 2);
  EXPECT_EQ(EditCommand.ReorderGroupLast, 4);

  pick(50, 100);  // another reposition group
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text,
            "Selected Entity Is Not In The Same Reposition Group\nAs The Other Re-Ordered Entities !");
  EXPECT_EQ(List(s), (std::vector<std::string>{"2"}));
  EXPECT_EQ(s.Record(5).MarkFlag, 0);

  pick(50, 50);
  EXPECT_EQ(List(s), (std::vector<std::string>{"2", "3"}));
  pick(50, 0);  // the first pick again: out, the group stays
  EXPECT_EQ(List(s), (std::vector<std::string>{"3"}));
  EXPECT_EQ(s.Record(2).MarkFlag, 0);
  EXPECT_EQ(EditCommand.ReorderGroupFirst, 2);
  pick(50, 50);  // the last one out: the list goes
  EXPECT_TRUE(List(s).empty());
  EXPECT_EQ(EditCommand.ReorderFirst, 0);
  pick(50, 100);  // a new re-order may start in any group
  EXPECT_EQ(List(s), (std::vector<std::string>{"5"}));
  EXPECT_EQ(EditCommand.ReorderGroupFirst, 5);
  EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST(ReorderPick, UntooledGeometryIsNotFoundWithItsRowDeselected) {
  CanvasSession s;
  InstallEditLinks();
  s.Add(BoxedLine(0, 0, 100, 0));
  MainSession.CommandCode = kCommandReorder;
  double x = 50, y = 0;
  CanvasMouseDown(MainSession, 1, 0, x, y);
  EXPECT_TRUE(List(s).empty());
  EXPECT_EQ(s.Record(2).MarkFlag, 0);
  EXPECT_EQ(EditCommand.ReorderBusy, 0);
}


// On the tooling session the group is the whole tooling drawing, whatever
// the main drawing's repositions, and the main drawing is left alone.
TEST(ReorderPick, TheToolingDrawingIsOneGroup) {
  CanvasSession s;
  platform::ScriptedDialogs dialogs;
  InstallEditLinks();
  s.Add(BoxedLine(0, 0, 100, 0));
  s.Add(canvastest::Reposition(500));
  ToolingSession.RecordCount = 1;
  workfiles::OpenToolingWorkFile();
  workfiles::WriteRecord(WorkFiles.ITool, 1, canvastest::Header(600, 300));
  for (float y : {0.0f, 50.0f, 100.0f})
    workfiles::WriteRecord(WorkFiles.ITool, ++ToolingSession.RecordCount, BoxedLine(0, y, 100, y));
  ReorderTools.List[507].Tooled = -1;
  const auto pick = [](double x, double y) {
    ToolingSession.CommandCode = kCommandReorder;
    CanvasMouseDown(ToolingSession, 1, 0, x, y);
  };
  pick(50, 100);
  pick(50, 0);
  EXPECT_EQ(List(s), (std::vector<std::string>{"4", "2"}));
  EXPECT_EQ(EditCommand.ReorderGroupFirst, 2);
  EXPECT_EQ(EditCommand.ReorderGroupLast, 4);
  EXPECT_TRUE(dialogs.messages.empty());
  core::EntityRecord r;
  ReadToolingRecord(4, r);
  EXPECT_EQ(r.MarkFlag, -1);
  EXPECT_EQ(s.Record(2).MarkFlag, 0);
}

}  // namespace
