// The Reorder dialogs' tool filter (MatchesReorderTool) as a table of
// entities and selected rows, and two twins of the associative tooling
// window: the Sort Tools dialog on the tooling drawing (ITSortForm) and the
// obround tooling dialog (ITObrndTol).
#include <stdexcept>

#include "ToolingFixture.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Testing.h"
#include "tooling/ReorderToolList.h"
#include "tooling/SortForm.h"
#include "tooling/ToolingFrame.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/WorkFiles.h"

namespace toolingtest {
namespace {

using canvastest::Punch;

// ------------------------------------------------------- the tool filter

class ReorderFilter : public ToolingFixture {
 protected:
  // Settings and the reorder list are globals, so each test starts from a punching machine that is
  // no combination machine, with no row selected.
  ReorderFilter() {
    Machine.PunchMachine = -1;
    Machine.CombinationMachine = 0;
    ClearReorderToolList();
  }
  // Marks the block as tooled, whatever the caller passed, and writes it straight into the list.
  // The tool count is left alone, so a test on an ordinary row has to set it as well.
  static void Select(int row, core::ToolingBlock tool) {
    tool.Tooled = -1;
    ReorderTools.List[static_cast<std::size_t>(row)] = tool;
  }
};

// Every row selects one tool and asks whether a punch carrying another block passes the filter.
// Each variant differs from its base block in one field, so a failing row points at the comparison
// that changed.
TEST_F(ReorderFilter, AnEntityMatchesTheSelectedRowOfItsTool) {
  const core::ToolingBlock square = Tool("B", "Square 10", 10, 10, 3, 10, 45);
  const core::ToolingBlock rect = Tool("D", "Rect 20x5", 20, 5, 5, 20, 0, 90);
  const core::ToolingBlock round = Tool("A", "Round 5", 5, 5, 2, 20, 0, 30);
  core::ToolingBlock renamed = square;
  renamed.Description = "SQUARE 10";
  // A square of side 10 may hold 10 x 10 or 10 x 0; both have to count as the same tool.
  core::ToolingBlock squareNoSecond = square;
  squareNoSecond.Sizes[2] = 0;
  core::ToolingBlock otherStation = square;
  otherStation.StationNumber = 4;
  core::ToolingBlock otherAngle = square;
  otherAngle.ToolAngle = 0;
  core::ToolingBlock otherSize = rect;
  otherSize.Sizes[2] = 6;
  core::ToolingBlock otherIndex = rect;
  otherIndex.IndexAngle = 0;
  // Equal sizes of 5 x 5 make this tool round, so turning it from 30 to 200 changes nothing, while
  // the 20 x 5 rectangle is refused for the same kind of difference.
  core::ToolingBlock roundOtherIndex = round;
  roundOtherIndex.IndexAngle = 200;
  struct Row {
    const char* name;
    core::ToolingBlock row;   // the selected tool row
    core::ToolingBlock tool;  // the entity's tool
    bool matches;
  } rows[] = {
      {"the same tool", square, square, true},
      {"its name in another case", square, renamed, true},
      {"a library holding no second size", square, squareNoSecond, true},
      {"another station", square, otherStation, false},
      {"another tool angle", square, otherAngle, false},
      {"another second size", rect, otherSize, false},
      {"another index angle", rect, otherIndex, false},
      {"a round tool at any index angle", round, roundOtherIndex, true},
      {"another letter", square, rect, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The list is emptied first so that the row selected for the previous case cannot match this
    // one.
    ClearReorderToolList();
    ReorderTools.ToolCount = 1;
    Select(0, r.row);
    const core::EntityRecord punch = Tooled(Punch(0, 0), r.tool);
    EXPECT_EQ(MatchesReorderTool(punch), r.matches);
  }
}

// The fixed rows are matched by the side of the entity and the kind of its tooling, and the
// machine's punching and combination settings decide which row answers for associative tooling.
TEST_F(ReorderFilter, FixedRowsTakeProfileCuttingAndAssociativeTooling) {
  const core::ToolingBlock head = Tool("P", "Plasma", 0, 0, 6, 1);
  core::EntityRecord inside;
  core::ClearEntity(inside);
  inside.Type = core::TypeCircle;
  // A side of -1 belongs to the inside row and 1 to the outside row, so the two entities differ in
  // this field alone.
  inside.CompSide = -1;
  inside.Tool = head;
  inside.Tool.Tooled = -1;
  core::EntityRecord outside = inside;
  outside.CompSide = 1;

  // No tool count is set here, unlike in the table above, because a fixed row is addressed by its
  // slot constant.
  Select(ReorderSlotInside, head);
  EXPECT_TRUE(MatchesReorderTool(inside));
  EXPECT_FALSE(MatchesReorderTool(outside));

  // Associative tooling of a shape: its own rows on a combination machine.
  core::EntityRecord tooledInside = inside;
  // The side stays -1 from the copied entity, and the inside row for the head is still selected,
  // so the refusal that follows comes from the associative tooling on a punching machine.
  tooledInside.Tool = Tool("U", "Four Hits", 0, 0, 7, core::StationTypeAssociative);
  EXPECT_FALSE(MatchesReorderTool(tooledInside));
  Machine.CombinationMachine = -1;
  // Only the flag is set. The row names no letter, size or station, so the match cannot depend on
  // comparing tools.
  ReorderTools.List[ReorderSlotAssociativeInside].Tooled = -1;
  EXPECT_TRUE(MatchesReorderTool(tooledInside));
  // Without punching, the profile head's row takes associative tooling.
  Machine.CombinationMachine = 0;
  Machine.PunchMachine = 0;
  // Clearing drops both rows selected so far, which shows that turning punching off does not by
  // itself let the entity through.
  ClearReorderToolList();
  EXPECT_FALSE(MatchesReorderTool(tooledInside));
  Select(ReorderSlotInside, head);
  EXPECT_TRUE(MatchesReorderTool(tooledInside));
}

// ------------------------------------------------- Sort Tools, the twin

class SortTwin : public ToolingFixture {
 protected:
  // The tooling work file has to be open before Fill writes to it. EXPECT is used because the
  // fatal ASSERT macros return from the function, which a constructor does not allow.
  SortTwin() {
    Machine.PunchMachine = -1;
    SetTurretPlaces({1, 2, 3, 5});
    EXPECT_TRUE(workfiles::OpenToolingWorkFile());
  }
  // The tooling drawing: its header and the records, tagged by their X.
  void Fill(const std::vector<core::EntityRecord>& records) {
    // The header is record 1 and counts itself: three punches give a count of 4 and occupy records
    // 2 to 4.
    core::EntityRecord header = canvastest::Header(200, 100);
    header.RecordCount = static_cast<std::int32_t>(records.size()) + 1;
    workfiles::WriteRecord(WorkFiles.ITool, 1, header);
    for (std::size_t i = 0; i < records.size(); ++i)
      workfiles::WriteRecord(WorkFiles.ITool, static_cast<long>(i) + 2, records[i]);
    WorkFiles.ITool.Flush();
    // The records went to the file without passing through the session, so both of its counts are
    // set by hand; Xs reads up to this count.
    ToolingSession.RecordCount = ToolingSession.StoredRecordCount = header.RecordCount;
  }
  // Reads the tags back in file order, skipping the header, so the result shows the order the
  // records were stored in.
  std::vector<float> Xs() {
    std::vector<float> xs;
    for (std::int32_t n = 2; n <= ToolingSession.RecordCount; ++n)
      xs.push_back(workfiles::ReadRecord(WorkFiles.ITool, n).Points[4].X);
    return xs;
  }
  const core::ToolingBlock x = Tool("B", "Square 10", 10, 10, 1);
  const core::ToolingBlock y = Tool("A", "Round 5", 5, 5, 2);
};

TEST_F(SortTwin, OrdersTheToolingDrawingByToolAndLeavesTheMainDrawing) {
  // The first and third punches share a tool, so three records make two rows in the dialog.
  Fill({Tooled(Punch(1, 0), x), Tooled(Punch(2, 0), y), Tooled(Punch(3, 0), x)});
  // The main drawing gets a tooled punch of its own, whose record is compared after the sort to
  // show that only the tooling drawing was written.
  session.Add(Tooled(Punch(9, 0), y));
  const core::EntityRecord mainBefore = session.Record(2);
  SortDialog dialog(ToolingSession);
  ASSERT_TRUE(dialog.Load());
  EXPECT_EQ(dialog.form.Name(), "ITSortForm");
  ASSERT_EQ(dialog.list.Rows.size(), 2u);
  EXPECT_EQ(dialog.list.Rows[0].LayText[0], "Square 10");
  EXPECT_EQ(dialog.form.Find("LoadTurret"), nullptr);  // no turret commands
  // The round tool first.
  dialog.form.Get<platform::ListBox>("LayList", 1)->SetListIndex(1);
  dialog.form.Get<platform::SpinButton>("PriorSpin")->ClickUp();
  EXPECT_EQ(dialog.form.Get<platform::ListBox>("LayList", 1)->List(0), "Round 5");
  dialog.form.Get<platform::CommandButton>("LayoutOk")->Press();
  // The tags began as 1, 2, 3. The round tool's punch moves to the front, and the two square
  // punches keep their order behind it.
  EXPECT_EQ(Xs(), (std::vector<float>{2, 1, 3}));
  EXPECT_EQ(session.Record(2), mainBefore);
}

// The only punch carries no tool, so there is nothing to list and loading reports failure.
TEST_F(SortTwin, AToolingDrawingWithoutToolsIsRefused) {
  Fill({Punch(1, 0)});
  SortDialog dialog(ToolingSession);
  EXPECT_FALSE(dialog.Load());
}

// ------------------------------------------------ obround tooling, twin

TEST_F(ToolingFixture, ObroundTwinToolsTheToolingWindowsEntity) {
  Machine.PunchMachine = -1;
  Tolerances.MatchTolerance = 0.1;
  // With this at 0, the pitch of 10 expected below has to come from the chosen punch.
  Material.DefaultNibbleIncrement = 0;
  Command.ToolingFormLeft = Command.ToolingFormTop = -999.0f;
  ClearToolsInUse(kMainDrawing, ToolsInUse);
  // The two tools sit on different stations, so the station shown or stored later also tells which
  // one was picked.
  WriteLibrary("A", {Rec("A", "Round 10", 10, 10, {{2, 0}})});
  WriteLibrary("F", {Rec("F", "Obround 20x10", 20, 10, {{1, 0}})});
  // A reference to the shared current entity, so the checks below see what the dialog writes on
  // OK.
  core::EntityRecord& e = Command.CurrentEntity;
  core::ClearEntity(e);
  e.Type = core::TypeObround;
  e.Params[1] = 40;
  e.Params[2] = 10;
  // The distance between the end centres: length 40 less width 10.
  e.Params[5] = 30;
  e.CompSide = -1;
  // This flag selects the caption: -1 gives the Apply Tooling wording, and 0, used further down,
  // the plain one.
  ToolingSession.ApplyFlag = -1;
  ToolingSession.CommandCode = kCommandObround;
  ToolingSession.InputMode = 1;
  ToolingFrame& d = ObrndTolDialog(ToolingSession);
  ASSERT_TRUE(d.Begin());
  EXPECT_EQ(d.Form().Name(), "ITObrndTol");
  EXPECT_EQ(d.Form().Caption(), "Apply Tooling - Obround");
  EXPECT_EQ(Get<platform::ComboBox>(d.Form(), "ShapeList").Text(), "Obround");
  EXPECT_EQ(Get<platform::ComboBox>(d.Form(), "SizeList").Text(), "20x10");
  d.PressOk();
  ASSERT_EQ(d.Result(), ToolingResult::Accepted);
  EXPECT_TRUE(e.Tool.Letter == "F");
  EXPECT_EQ(e.Tool.StationNumber, 1);
  EXPECT_EQ(e.IntParams[1], 3);  // 30 between the centres at the punch's straight 10
  // The punch is 20 long and 10 wide, which leaves a straight part of 10.
  EXPECT_EQ(e.Params[3], 10.0f);

  // A hand-picked round tool, and its row kept by reopening it.
  ToolingSession.ApplyFlag = 0;
  // The tool, pitch and count of the first run are wiped so that the second run starts from an
  // untooled entity.
  core::ClearToolingBlock(e.Tool);
  e.Params[3] = 0;
  e.IntParams[1] = 0;
  ASSERT_TRUE(d.Begin());
  EXPECT_EQ(d.Form().Caption(), "Tooling - Obround");
  Get<platform::ComboBox>(d.Form(), "ShapeList").SetListIndex(0);
  Get<platform::ComboBox>(d.Form(), "SizeList").SetListIndex(0);
  ASSERT_EQ(Get<platform::ComboBox>(d.Form(), "StationList").Text(), "Station 2");
  auto& pitch = Get<platform::TextBox>(d.Form(), "NibbleBox");
  pitch.SetText("4");
  // The handler is called directly to stand for the user leaving the box, and tested first because
  // it may be unset.
  if (pitch.LostFocus) pitch.LostFocus();
  d.PressOk();
  ASSERT_EQ(d.Result(), ToolingResult::Accepted);
  EXPECT_TRUE(e.Tool.Letter == "A");
  // 30 between the centres at a pitch of 4 is 7.5 steps, which becomes 8 whole ones.
  EXPECT_EQ(e.IntParams[1], 8);
  // This has to be a copy: a reference would compare the entity with itself after the dialog is
  // reopened.
  const core::EntityRecord first = e;
  ASSERT_TRUE(d.Begin());
  d.PressOk();
  EXPECT_EQ(e, first);
  // The dialog ran on the tooling session, so the main session's cancel request must stay unset.
  EXPECT_EQ(MainSession.CancelRequested, 0);
}

}  // namespace
}  // namespace toolingtest
