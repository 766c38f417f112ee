// Re-order, Trim and the patterns from punches clear every mark of their
// window before they start. A mark whose write fails (a full disk) stops
// them there: the mark stays, counted, "Disk Error !" is said once, no
// dialog opens, no checkpoint is taken, no command is left running and the
// window's menus are given back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../input/InputFixture.h"
#include "FailKthWrite.h"
#include "core/Settings.h"
#include "edit/EditCommands.h"
#include "edit/EditState.h"
#include "edit/Reorder.h"
#include "input/CannedCycles.h"
#include "platform/Form.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace {

class MarkThatStays : public inputtest::InputTest {
 protected:
  MarkThatStays() {
    Machine.MachineFilePrefix = session.Dir() + "Mach.";
    EditCommand.TrimOption = 0;
    InstallEditLinks();
    MainSession.Links.UpdateMenus = [this](std::int16_t&) { ++menusGivenBack; };
    ToolingSession.Links.UpdateMenus = [this](std::int16_t&) { ++menusGivenBack; };
  }
  ~MarkThatStays() override {
    if (ReorderDialog* d = OpenReorderDialog()) d->Cancel();
    for (platform::Form* f : platform::LoadedForms())
      if (f->Name() == "TrimForm" || f->Name() == "CreateCycleForm" || f->Name() == "ITCreateCycleForm") f->Unload();
  }
  // Three punches added to a window's drawing, the first and the last
  // marked; two marks counted.
  void MarkedPunches(EditSession& s) {
    for (int k = 0; k < 3; ++k) {
      core::EntityRecord p = canvastest::Punch(10.0f * static_cast<float>(k + 1), 5.0f);
      p.MarkFlag = static_cast<std::int16_t>(k == 1 ? 0 : -1);
      if (s.Window == CanvasWindow::Main) {
        session.Add(p);
      } else {
        workfiles::WriteRecord(WorkFiles.ITool, ++ToolingSession.RecordCount, p);
        ToolingSession.StoredRecordCount = ToolingSession.RecordCount;
      }
    }
    if (s.Window == CanvasWindow::Tooling) WorkFiles.ITool.Flush();
    s.MarkedCount = 2;
  }
  int menusGivenBack = 0;
};

TEST_F(MarkThatStays, StopsTheCommandsThatClearTheMarksFirst) {
  const struct {
    const char* what;
    EditSession& s;
    std::function<void()> open;
    const char* form;
  } rows[] = {
      {"Re-order", MainSession, [] { ShowReorderForm(MainSession); }, "ReorderForm"},
      {"Re-order, tooling window", ToolingSession, [] { ShowReorderForm(ToolingSession); }, "ITReorderForm"},
      {"Trim", MainSession, [] { ShowTrimForm(); }, "TrimForm"},
      {"line pattern", MainSession,
       [] {
         MainSession.CommandCode = kCommandLinePatternFromPunches;
         ShowCreateCycleForm(MainSession);
       },
       "CreateCycleForm"},
      {"grid pattern", MainSession,
       [] {
         MainSession.CommandCode = kCommandGridPatternFromPunches;
         ShowCreateCycleForm(MainSession);
       },
       "CreateCycleForm"},
      {"arc pattern, tooling window", ToolingSession,
       [] {
         ToolingSession.CommandCode = kCommandArcPatternFromPunches;
         ShowCreateCycleForm(ToolingSession);
       },
       "ITCreateCycleForm"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    MarkedPunches(row.s);
    std::vector<core::EntityRecord> before = Records(row.s);
    const std::int32_t count = row.s.RecordCount;
    const std::size_t said = dialogs.Texts().size();
    menusGivenBack = 0;
    {
      testsupport::FailKthWrite fail(1);
      row.open();
      EXPECT_TRUE(fail.Reached());
    }
    const std::vector<std::string> texts = dialogs.Texts();
    EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<long>(said), texts.end()),
              std::vector<std::string>{"Disk Error !"});
    // One mark cleared, the other kept and counted; nothing else written.
    const std::vector<core::EntityRecord> after = Records(row.s);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(row.s.RecordCount, count);
    EXPECT_EQ(row.s.MarkedCount, 1);
    int marked = 0;
    for (std::size_t k = 0; k < after.size(); ++k) {
      SCOPED_TRACE(k + 2);
      if (after[k].MarkFlag != 0) ++marked;
      core::EntityRecord expected = before[k];
      expected.MarkFlag = after[k].MarkFlag;
      EXPECT_EQ(after[k], expected);
      if (before[k].MarkFlag == 0) EXPECT_EQ(after[k].MarkFlag, 0);
    }
    EXPECT_EQ(marked, 1);
    // Nothing opened, no checkpoint, no command running, the menus back.
    for (platform::Form* f : platform::LoadedForms()) EXPECT_NE(f->Name(), row.form);
    EXPECT_EQ(OpenReorderDialog(), nullptr);
    EXPECT_FALSE(MainCheckpointTaken());
    EXPECT_FALSE(ToolingCheckpointTaken());
    EXPECT_EQ(row.s.CommandCode, 0);
    EXPECT_EQ(row.s.SavedCommandCode, 0);
    EXPECT_EQ(menusGivenBack, 1);
    // The next opening, with the disk back, clears the mark and opens.
    row.open();
    EXPECT_EQ(row.s.MarkedCount, 0);
    for (const core::EntityRecord& r : Records(row.s)) EXPECT_EQ(r.MarkFlag, 0);
    bool open = false;
    for (platform::Form* f : platform::LoadedForms()) open = open || f->Name() == row.form;
    EXPECT_TRUE(open);
    if (ReorderDialog* d = OpenReorderDialog()) d->Cancel();
    for (platform::Form* f : platform::LoadedForms())
      if (f->Name() == row.form) f->Unload();
  }
}

}  // namespace
