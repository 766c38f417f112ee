// The Reorder dialog: taking entities into the order, the automatic
// commands and their ties, and Ok rewriting the drawing in the order taken.
#include "edit/Reorder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "CanvasSession.h"
#include "FailKthWrite.h"
#include "NoRoomForTheChange.h"
#include "WorkSession.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "edit/EditState.h"
#include "edit/ReorderList.h"
#include "platform/Files.h"
#include "platform/ScriptedDialogs.h"
#include "tooling/ReorderToolList.h"
#include "workfiles/SessionFiles.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

using canvastest::CanvasSession;

namespace {

core::EntityRecord At(float x, float y) { return canvastest::Punch(x, y); }

class ReorderForm : public ::testing::Test {
 protected:
  ReorderForm() { Command.InputFormLeft = Command.InputFormTop = -999.0f; }
  ~ReorderForm() override {
    if (ReorderDialog* d = OpenReorderDialog()) d->Cancel();
  }
  ReorderDialog& Open() {
    ShowReorderForm(MainSession);
    return *OpenReorderDialog();
  }
  // The entities by their X, Y in record order.
  std::vector<std::pair<float, float>> Order() {
    std::vector<std::pair<float, float>> out;
    for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) out.emplace_back(s.Record(n).Points[4].X, s.Record(n).Points[4].Y);
    return out;
  }
  // The picking order, kept in memory (never a file of the program folder).
  std::vector<std::string> List() {
    EXPECT_FALSE(platform::FileExists(s.Dir() + "Reorder.lst"));
    std::vector<std::string> out;
    for (std::int32_t n : ReadReorderList()) out.push_back(std::to_string(n));
    return out;
  }
  CanvasSession s;
};

TEST_F(ReorderForm, OkPutsTheTakenEntitiesFirstInTheirGroupWithBendLinesFirstAndUndoRestores) {
  core::EntityRecord bend = canvastest::Line(0, 0, 10, 0);
  bend.Type = core::TypeBendLine;
  bend.Points[4] = {99, 99};
  s.Add(bend);                              // 2
  s.Add(At(1, 0));                          // 3
  s.Add(At(2, 0));                          // 4
  core::EntityRecord repo = canvastest::Reposition(100);
  repo.Points[4] = {3, 0};
  s.Add(repo);                              // 5
  s.Add(At(4, 0));                          // 6
  s.Add(At(5, 0));                          // 7
  const auto before = Order();
  const std::string bends = WorkStemOf(MainSession) + ".b01";
  worktest::WriteBendFile(bends, {{3, 1}, {7, 1}, {0, 0}});
  ReorderDialog& d = Open();
  EXPECT_EQ(MainSession.CommandCode, kCommandReorder);
  EXPECT_EQ(EditCommand.ReorderCurrent, 3);  // the bend line is passed over
  EXPECT_NE(ReorderTools.List[507].Tooled, 0);  // the first entity's row: untooled geometry

  d.StepClick(2);
  EXPECT_EQ(EditCommand.ReorderCurrent, 4);
  d.ordered->SetValue(1);
  d.StepClick(1);
  d.ordered->SetValue(1);
  EXPECT_EQ(List(), (std::vector<std::string>{"4", "3"}));
  EXPECT_EQ(EditCommand.ReorderGroupFirst, 2);
  EXPECT_EQ(EditCommand.ReorderGroupLast, 5);
  {
    platform::ScriptedDialogs dialogs;
    d.ShowReorderEntity(7, 0);  // after the reposition
    d.ordered->SetValue(1);
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{
                                   "Selected Entity Is Not In The Same Reposition Group\nAs The Other Re-Ordered Entities !"}));
    EXPECT_EQ(d.ordered->Value(), 0);
    EXPECT_EQ(s.Record(7).MarkFlag, 0);
  }
  d.form.Get<platform::CommandButton>("InptOk")->Press();
  EXPECT_EQ(Order(), (std::vector<std::pair<float, float>>{{99, 99}, {2, 0}, {1, 0}, {3, 0}, {4, 0}, {5, 0}}));
  EXPECT_EQ(worktest::ReadBendFile(bends), (std::vector<std::pair<int, int>>{{4, 1}, {7, 1}, {0, 0}}));
  EXPECT_EQ(s.Record(1).RecordCount, 7);
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) EXPECT_EQ(s.Record(n).MarkFlag, 0);
  EXPECT_TRUE(List().empty());
  EXPECT_EQ(OpenReorderDialog(), nullptr);
  EXPECT_EQ(MainSession.CommandCode, 0);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  UndoChange(MainSession);
  EXPECT_EQ(Order(), before);
}

// Ok on a disk with no room for the change's undo step: the new order is
// taken back, as it could not be undone; "Disk Error !" is said once,
// nothing is left marked, the window is drawn again and the dialog is
// closed. With room the same order goes in.
TEST_F(ReorderForm, OkWhoseCheckpointCannotBeWrittenKeepsTheOrder) {
  for (int i = 0; i < 40; ++i) s.Add(At(static_cast<float>(i + 1), 0));
  const auto before = Order();
  std::vector<std::string> warnings;
  UndoHooks.ShowWarning = [&warnings](const std::string& text) { warnings.push_back(text); };
  for (const bool room : {false, true}) {
    SCOPED_TRACE(room ? "with room" : "full disk");
    ReorderDialog& d = Open();
    d.StepClick(4);
    d.ordered->SetValue(1);
    warnings.clear();
    s.redraws.clear();
    platform::CommandButton& ok = *d.form.Get<platform::CommandButton>("InptOk");
    if (room) {
      ok.Press();
    } else {
      testsupport::NoRoomForTheChange full;
      ok.Press();
      EXPECT_TRUE(full.Reached());
    }
    EXPECT_EQ(OpenReorderDialog(), nullptr);
    EXPECT_EQ(MainSession.CommandCode, 0);
    EXPECT_TRUE(List().empty());
    for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) EXPECT_EQ(s.Record(n).MarkFlag, 0);
    if (room) {
      EXPECT_TRUE(warnings.empty());
      EXPECT_NE(Order(), before);
    } else {
      EXPECT_EQ(warnings, std::vector<std::string>{"Disk Error !"});
      EXPECT_EQ(Order(), before);
      EXPECT_FALSE(s.redraws.empty()) << "the window still shows the new order";
      EXPECT_EQ(MainSession.MarkedCount, 0);
      EXPECT_FALSE(workfiles::SessionFilesOf(MainSession).CanUndo());
    }
  }
  UndoHooks.ShowWarning = nullptr;
}

TEST_F(ReorderForm, CancelKeepsTheOrderAndLeavesNothingMarked) {
  s.Add(At(1, 0));
  s.Add(At(2, 0));
  ReorderDialog& d = Open();
  d.StepClick(4);
  d.ordered->SetValue(1);
  d.StepClick(3);
  d.ordered->SetValue(1);
  d.UndoClick();  // the current one out: the last listed becomes current
  EXPECT_EQ(List(), (std::vector<std::string>{"3"}));
  EXPECT_EQ(EditCommand.ReorderCurrent, 3);
  d.form.Get<platform::CommandButton>("InptCncl")->Press();
  EXPECT_EQ(Order(), (std::vector<std::pair<float, float>>{{1, 0}, {2, 0}}));
  EXPECT_EQ(s.Record(3).MarkFlag, 0);
  EXPECT_TRUE(List().empty());
  EXPECT_FALSE(workfiles::SessionFilesOf(MainSession).CanUndo());
}

// A 40 x 20 rectangle punched from an auto-index station, which the
// opening turns into its four sides.
core::EntityRecord AutoIndexRectangle() {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeRectangle;
  r.Name = "Rectangle";
  r.Points[4] = {100, 100};
  r.Params[1] = 40;
  r.Params[2] = 20;
  r.CompSide = 1;
  r.Tool.Tooled = -1;
  r.Tool.Letter = "B";
  r.Tool.Description = "Square 5";
  r.Tool.Sizes[1] = 5;
  r.Tool.StationNumber = 3;
  r.Tool.StationType = 25;
  core::UpdateEntity(r);
  return r;
}

std::string WorkFileBytes() {
  std::ifstream in(platform::ResolvePath(WorkStemOf(MainSession) + ".drw"), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The header as the program keeps it: what a checkpoint writes into it is
// already there.
void HeaderAsKept(CanvasSession& s) {
  core::EntityRecord header = s.Record(1);
  header.Text = Material.MaterialName;
  header.Params[16] = static_cast<float>(Material.DefaultNibbleIncrement);
  header.EndComp = Machine.Quadrant;
  s.Put(1, header);
}

// The opening rewrites the drawing (the rectangle becomes its sides) as a
// change of its own: one checkpoint before it, the drawing changed and
// drawn anew. Cancel puts the work file back byte for byte, with the saved
// flag as it was and no undo or redo step left.
TEST_F(ReorderForm, CancelPutsBackWhatTheOpeningRewrote) {
  s.Add(AutoIndexRectangle());  // 2
  s.Add(At(300, 300));          // 3
  HeaderAsKept(s);
  core::EntityRecord header = s.Record(1);
  header.Params[16] = static_cast<float>(Material.DefaultNibbleIncrement) + 7;  // a checkpoint would refresh it
  s.Put(1, header);
  Drawing.DrawingSaved = -1;
  const std::string before = WorkFileBytes();

  ReorderDialog& d = Open();
  EXPECT_EQ(s.Record(2).Type, core::TypeLineProfile);
  EXPECT_EQ(MainSession.RecordCount, 6);
  EXPECT_EQ(s.Record(6).Type, core::TypePunch);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  EXPECT_EQ(MainSession.UndoEnabled, -1);  // a change the window can take back
  EXPECT_FALSE(s.redraws.empty());
  d.StepClick(2);
  d.ordered->SetValue(1);
  d.form.Get<platform::CommandButton>("InptCncl")->Press();

  EXPECT_EQ(MainSession.RecordCount, 3);
  EXPECT_EQ(s.Record(2).Type, core::TypeRectangle);
  EXPECT_TRUE(WorkFileBytes() == before);
  EXPECT_EQ(Drawing.DrawingSaved, -1);
  EXPECT_FALSE(workfiles::SessionFilesOf(MainSession).CanUndo());
  EXPECT_FALSE(!workfiles::SessionFilesOf(MainSession).RedoStack().empty());
}

// Ok keeps the opening's rewrite and the new order as one step: one Undo
// brings the rectangle back, and Redo the sides in the order taken.
TEST_F(ReorderForm, OkKeepsTheOpeningsRewriteAndTheOrderAsOneStep) {
  s.Add(AutoIndexRectangle());  // 2
  s.Add(At(300, 300));          // 3
  HeaderAsKept(s);
  const std::string before = WorkFileBytes();
  ReorderDialog& d = Open();
  const auto opened = Order();
  d.StepClick(2);          // the second side
  d.ordered->SetValue(1);  // taken first
  d.form.Get<platform::CommandButton>("InptOk")->Press();
  EXPECT_EQ(MainSession.RecordCount, 6);
  EXPECT_EQ(s.Record(2).Type, core::TypeLineProfile);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  const auto ordered = Order();
  ASSERT_NE(ordered, opened);
  UndoChange(MainSession);
  EXPECT_EQ(MainSession.RecordCount, 3);
  EXPECT_EQ(s.Record(2).Type, core::TypeRectangle);
  EXPECT_EQ(s.Record(3).Type, core::TypePunch);
  EXPECT_FALSE(workfiles::SessionFilesOf(MainSession).CanUndo());
  EXPECT_EQ(WorkFileBytes().size(), before.size());
  RedoChange(MainSession);
  EXPECT_EQ(MainSession.RecordCount, 6);
  EXPECT_EQ(Order(), ordered);
}

// Ok with nothing taken into the order keeps the opening's rewrite as a
// step of its own: Undo brings the rectangle back.
TEST_F(ReorderForm, OkWithNothingTakenKeepsTheOpeningsRewriteAsAStep) {
  s.Add(AutoIndexRectangle());  // 2
  s.Add(At(300, 300));          // 3
  HeaderAsKept(s);
  ReorderDialog& d = Open();
  d.form.Get<platform::CommandButton>("InptOk")->Press();
  EXPECT_EQ(OpenReorderDialog(), nullptr);
  EXPECT_EQ(MainSession.RecordCount, 6);
  EXPECT_FALSE(workfiles::ChangeOpen(MainSession));
  EXPECT_EQ(workfiles::SessionFilesOf(MainSession).UndoStack().size(), 1u);
  UndoChange(MainSession);
  EXPECT_EQ(MainSession.RecordCount, 3);
  EXPECT_EQ(s.Record(2).Type, core::TypeRectangle);
}

// A window's drawing for the tests of a failed write: records appended
// with the counts following, read back, their places in record order.
struct WindowDrawing {
  WindowDrawing(EditSession& w, CanvasSession& main) : w(w), main(main) {
    workfiles::OpenToolingWorkFile();
    workfiles::WriteRecord(WorkFiles.ITool, 1, canvastest::Header(600, 300));
    ToolingSession.RecordCount = ToolingSession.StoredRecordCount = 1;
    WorkFiles.ITool.Flush();
  }
  void Add(const core::EntityRecord& r) {
    if (&w == &MainSession) {
      main.Add(r);
      return;
    }
    workfiles::WriteRecord(WorkFiles.ITool, ++ToolingSession.RecordCount, r);
    ToolingSession.StoredRecordCount = ToolingSession.RecordCount;
    core::EntityRecord header = Record(1);
    header.RecordCount = ToolingSession.RecordCount;
    workfiles::WriteRecord(WorkFiles.ITool, 1, header);
    WorkFiles.ITool.Flush();
  }
  core::EntityRecord Record(std::int32_t n) const {
    core::EntityRecord r;
    core::ClearEntity(r);
    ReadWindowRecord(w.Window, n, r);
    return r;
  }
  // The header as the program keeps it: what a checkpoint writes into it
  // is already there.
  void HeaderAsKept() {
    core::EntityRecord header = Record(1);
    header.Text = Material.MaterialName;
    header.Params[16] = static_cast<float>(Material.DefaultNibbleIncrement);
    header.EndComp = Machine.Quadrant;
    WriteWindowRecord(w.Window, 1, header);
    WorkFileOf(w).Flush();
  }
  std::vector<std::pair<float, float>> Places() const {
    std::vector<std::pair<float, float>> out;
    for (std::int32_t n = 2; n <= w.RecordCount; ++n) out.emplace_back(Record(n).Points[4].X, Record(n).Points[4].Y);
    return out;
  }
  std::int32_t Flagged() const {
    std::int32_t flagged = 0;
    for (std::int32_t n = 2; n <= w.RecordCount; ++n) flagged += Record(n).MarkFlag != 0 ? 1 : 0;
    return flagged;
  }
  std::string Bytes() const {
    std::ifstream in(platform::ResolvePath(WorkStemOf(w) + ".drw"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  EditSession& w;
  CanvasSession& main;
};

// Ok and Cancel run in either window with each of their writes failing in
// turn, on a disk where only that write fails and on one that stays full
// from it on (so that what takes the order back fails too). Ok's order
// stands, or the dialog says "Disk Error !" once and keeps no step of it;
// Cancel takes the order back, saying it once when a write of that fails.
// The undo steps are as before the order, the marks counted as the work
// file holds them; where the take-back could be written, the drawing, its
// marks and the redo steps are as they were before the order (with the
// opening's rewrite: before the opening). Either way the dialog is closed
// and no change left open.
TEST(ReorderFormDiskError, OkOrCancelThatCannotBeWrittenSaysDiskErrorOnce) {
  const struct {
    const char* what;
    EditSession& w;
    bool rectangle;  // the opening rewrites an auto-index rectangle into its sides
    const char* button;
  } rows[] = {{"Ok, the order's own checkpoint", MainSession, false, "InptOk"},
              {"Ok, the opening's rewrite", MainSession, true, "InptOk"},
              {"Cancel", MainSession, false, "InptCncl"},
              {"Cancel of the opening's rewrite", MainSession, true, "InptCncl"},
              {"Ok, tooling window", ToolingSession, false, "InptOk"},
              {"Ok, the opening's rewrite, tooling window", ToolingSession, true, "InptOk"},
              {"Cancel, tooling window", ToolingSession, false, "InptCncl"}};
  for (const auto& row : rows) {
    const bool ok = std::string(row.button) == "InptOk";
    EditSession& w = row.w;
    for (const bool stays : {false, true}) {
      bool reachedEnd = false;
      for (long k = 1; k < 200 && !reachedEnd; ++k) {
        SCOPED_TRACE(std::string(row.what) + (stays ? ", disk full from write " : ", failing write ") +
                     std::to_string(k));
        Command.InputFormLeft = Command.InputFormTop = -999.0f;
        CanvasSession s;
        WindowDrawing d(w, s);
        if (row.rectangle) d.Add(AutoIndexRectangle());
        for (int i = 0; i < 4; ++i) d.Add(At(static_cast<float>(10 * (i + 1)), 0));
        d.HeaderAsKept();
        // A step to redo: a punch added and taken back.
        SaveUndoState(w, -1);
        d.Add(At(500, 500));
        EndChange(w);
        UndoChange(w);
        const auto& files = workfiles::SessionFilesOf(w);
        ASSERT_EQ(files.RedoStack().size(), 1u);
        const auto undoBefore = files.UndoStack();
        const auto redoBefore = files.RedoStack();
        const std::int32_t countBefore = w.RecordCount;
        const std::string bytesBefore = d.Bytes();
        const auto before = d.Places();

        ShowReorderForm(w);
        ReorderDialog* dialog = OpenReorderDialog();
        ASSERT_NE(dialog, nullptr);
        const auto opened = d.Places();
        dialog->StepClick(4);  // the last entity
        dialog->ordered->SetValue(1);
        platform::ScriptedDialogs dialogs;
        const bool failed = testsupport::RunWithWriteFailing(k, stays, [&] {
          dialog->form.Get<platform::CommandButton>(row.button)->Press();
        });
        reachedEnd = !failed;
        EXPECT_EQ(OpenReorderDialog(), nullptr);
        EXPECT_EQ(w.CommandCode, 0);
        EXPECT_FALSE(workfiles::ChangeOpen(w));
        const std::int32_t flagged = d.Flagged();
        EXPECT_EQ(w.MarkedCount, flagged);
        EXPECT_EQ(d.Record(1).RecordCount, w.RecordCount);
        if (dialogs.Texts().empty() && ok) {
          // The order stands as one step (the opening's rewrite with it).
          EXPECT_EQ(files.UndoStack().size(), undoBefore.size() + 1);
          EXPECT_TRUE(files.RedoStack().empty());
          EXPECT_NE(d.Places(), opened);
          EXPECT_EQ(flagged, 0);
          continue;
        }
        if (!dialogs.Texts().empty()) {
          EXPECT_TRUE(failed);
          EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Disk Error !"});
        }
        EXPECT_EQ(files.UndoStack(), undoBefore);
        if (stays) continue;
        EXPECT_EQ(files.RedoStack(), redoBefore);
        if (!ok && d.Places() != before) {
          // Cancel's take-back was the one write that failed (said): the
          // drawing stays as the dialog showed it.
          EXPECT_EQ(d.Places(), opened);
          EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Disk Error !"});
          continue;
        }
        // The take-back after a failed write of the Ok was written.
        EXPECT_EQ(w.RecordCount, countBefore);
        EXPECT_EQ(d.Places(), before);
        if (ok) EXPECT_EQ(flagged, 0);
        if (row.rectangle && flagged == 0) EXPECT_TRUE(d.Bytes() == bytesBefore);
        if (flagged != 0) EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Disk Error !"});
      }
      EXPECT_TRUE(reachedEnd);
    }
  }
}

TEST_F(ReorderForm, AutoNearestTakesTheNearestWithTiesToTheLowerRecord) {
  s.Add(At(0, 0));   // 2: current, not taken by Nearest
  s.Add(At(0, 10));  // 3: ties with 4 at 10, the lower record wins
  s.Add(At(10, 0));  // 4
  s.Add(At(30, 0));  // 5
  ReorderDialog& d = Open();
  d.NearClick(0);  // without Auto: one entity
  EXPECT_EQ(List(), (std::vector<std::string>{"3"}));
  d.autoOrder->SetValue(1);
  d.NearClick(0);  // the start was not taken: it is found again
  EXPECT_EQ(List(), (std::vector<std::string>{"3", "2", "4", "5"}));
  EXPECT_EQ(d.autoOrder->Value(), 0);
  EXPECT_EQ(MainSession.CommandCode, kCommandReorder);
}

struct DirectionRow {
  int Index;
  std::int32_t Expected;  // record taken from the one at (50, 50)
};

TEST_F(ReorderForm, DirectionalStepsRankByTheirAxisInsideTheBand) {
  s.Add(At(50, 50));  // 2
  s.Add(At(40, 54));  // 3: X - within the band of 5
  s.Add(At(30, 50));  // 4
  s.Add(At(70, 45));  // 5: X +, exactly the band off
  s.Add(At(60, 56));  // 6: outside the band
  s.Add(At(50, 20));  // 7: Y -
  s.Add(At(50, 80));  // 8: Y +
  for (const DirectionRow& row : {DirectionRow{1, 3}, DirectionRow{2, 5}, DirectionRow{3, 7}, DirectionRow{4, 8}}) {
    SCOPED_TRACE(row.Index);
    ReorderDialog& d = Open();
    d.NearClick(row.Index);
    EXPECT_EQ(EditCommand.ReorderCurrent, row.Expected);
    d.Cancel();
  }
}

TEST_F(ReorderForm, XSweepOrdersRowsSerpentine) {
  for (auto p : std::vector<std::pair<float, float>>{{0, 0}, {20, 10}, {10, 0}, {0, 10}, {20, 0}, {10, 10}})
    s.Add(At(p.first, p.second));
  ReorderDialog& d = Open();
  d.SweepClick(1);
  d.Ok();
  EXPECT_EQ(Order(), (std::vector<std::pair<float, float>>{{0, 0}, {10, 0}, {20, 0}, {20, 10}, {10, 10}, {0, 10}}));
}

TEST_F(ReorderForm, ChainFollowsTheContourTurningLinesFoundAtTheirEnd) {
  s.Add(canvastest::Line(0, 0, 10, 0, 1));     // 2: current, not ordered
  s.Add(canvastest::Line(10, 10, 0, 10));      // 3
  s.Add(canvastest::Line(10, 10, 10, 0.05f));  // 4: meets at its end, within 0.1
  s.Add(canvastest::Line(0, 10, 0, 0));        // 5
  ReorderDialog& d = Open();
  d.ChainClick();
  EXPECT_EQ(List(), (std::vector<std::string>{"4", "3", "5"}));
  const core::EntityRecord turned = s.Record(4);
  EXPECT_FLOAT_EQ(turned.Points[1].X, 10);
  EXPECT_FLOAT_EQ(turned.Points[1].Y, 0.05f);
  EXPECT_FLOAT_EQ(turned.Points[3].Y, 10);
  EXPECT_EQ(turned.CompSide, 1);
  EXPECT_EQ(s.Record(5).CompSide, 1);
  EXPECT_EQ(s.Record(2).MarkFlag, 0);
}

TEST_F(ReorderForm, BandBoxesTakeTheNumberTheTextBeginsWith) {
  s.Add(At(0, 0));
  ReorderDialog& d = Open();
  auto& box = *d.form.Get<platform::TextBox>("BandBox", 1);
  const std::pair<const char*, double> rows[] = {{"0", 0.01}, {"-3", 3}, {"abc", 0.01}, {" 2.5 mm", 2.5}, {"1e3", 1}};
  for (const auto& [text, band] : rows) {
    box.SetText(text);
    EXPECT_DOUBLE_EQ(d.XBand, band) << text;
  }
}

}  // namespace
