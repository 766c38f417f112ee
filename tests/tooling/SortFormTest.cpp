/*
 * Checks the Sort Tools dialog and the reordering of records behind it, without a visible window.
 * Tests add records tagged by X to the session, load a SortDialog, which gathers the tools into
 * rows, change the order through its controls and press Ok, then read the tags back in file order.
 * Load has to succeed before rows or lists are used, and orders set for index angles must be
 * confirmed with IdxOk before LayoutOk. Other tests cover the undo step, a full disk, the heading
 * layout, the saved station file and a job without tools.
 */
#include "tooling/SortForm.h"

#include <cstdlib>

#include "NoRoomForTheChange.h"
#include "ToolingFixture.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Testing.h"
#include "tooling/ToolOrder.h"
#include "workfiles/SessionFiles.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace toolingtest {
namespace {

using canvastest::Punch;

// Punches tagged by their X so that the order can be read back.
core::EntityRecord At(float x, const core::ToolingBlock& tool) { return Tooled(Punch(x, 0), tool); }
// A line turned into a move. Its tag is put into Points[4].X by hand, because that is the point Xs
// reads.
core::EntityRecord Move(float x) {
  core::EntityRecord r = canvastest::Line(x, 0, x, 1);
  r.Type = core::TypeMove;
  r.Points[4].X = x;
  return r;
}

class SortTools : public ToolingFixture {
 protected:
  SortTools() {
    Machine.PunchMachine = -1;
    // Place numbers follow the list, so place 4 belongs to station 5. That is why the saved file
    // ends the tool at station 5 with a 4.
    SetTurretPlaces({1, 2, 3, 5});
  }
  std::vector<float> Xs() {
    std::vector<float> xs;
    // Starts at 2 because record 1 is the drawing's own record, which holds the record count.
    // Eight added records therefore give a RecordCount of 9.
    for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) xs.push_back(session.Record(n).Points[4].X);
    return xs;
  }
  const core::ToolingBlock x = Tool("B", "Square 10", 10, 0, 1);
  const core::ToolingBlock y = Tool("A", "Round 5", 5, 0, 2);
  const core::ToolingBlock z = Tool("D", "Rect 10x5", 10, 5, 5, 20);
};

// Each move stays behind the punch it followed, and the reposition separates groups that are
// sorted on their own. With Y first, group 1 becomes 3, 4, then 1, 2, 5. Group 2 already has Y
// before X and stays 7, 8 after the reposition at 6.
TEST_F(SortTools, PriorityMoveThenOkRewritesInToolOrderPerGroupAndUndoRestores) {
  // Group 1: X, move, Y, move, X; group 2 after the reposition: Y, X.
  for (const auto& r : {At(1, x), Move(2), At(3, y), Move(4), At(5, x)}) session.Add(r);
  core::EntityRecord repo = canvastest::Reposition(100);
  repo.Points[4].X = 6;
  session.Add(repo);
  session.Add(At(7, y));
  session.Add(At(8, x));
  const std::vector<float> before = Xs();

  SortDialog dialog(MainSession);
  ASSERT_TRUE(dialog.Load());
  ASSERT_EQ(dialog.list.Rows.size(), 2u);
  EXPECT_EQ(dialog.list.Rows[0].LayText[0], "Square 10");
  EXPECT_EQ(dialog.list.Rows[0].LayText[3], "1 Pos");  // the first free position of station 1
  auto* shapes = dialog.form.Get<platform::ListBox>("LayList", 1);
  // Selects the Y row. The spin button moves it up by one and the selection goes with it, from row
  // 1 to row 0.
  shapes->SetListIndex(1);
  dialog.form.Get<platform::SpinButton>("PriorSpin")->ClickUp();
  EXPECT_EQ(dialog.form.Get<platform::ListBox>("LayList", 1)->List(0), "Round 5");
  EXPECT_EQ(dialog.SelectedRow(), 0);
  dialog.form.Get<platform::CommandButton>("LayoutOk")->Press();

  EXPECT_EQ(Xs(), (std::vector<float>{3, 4, 1, 2, 5, 6, 7, 8}));
  EXPECT_EQ(MainSession.RecordCount, 9);
  EXPECT_EQ(session.Record(1).RecordCount, 9);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  UndoChange(MainSession);
  // One undo must bring back the whole order, not one record.
  EXPECT_EQ(Xs(), before);
}

// Each column's texts begin under its word of the heading (the frame's
// caption), in both windows' dialogs; the columns follow one another
// without gaps up to the scroll bar.
TEST_F(SortTools, TheHeadingsStandOverTheirColumns) {
  session.Add(At(1, x));
  for (EditSession* s : {&MainSession, &ToolingSession}) {
    SCOPED_TRACE(s == &MainSession ? "main" : "tooling");
    SortDialog dialog(*s);
    auto& frame = *dialog.form.Get<platform::Frame>("LayFrame");
    const std::string heading = frame.Text();
    // The tooling window's dialog has no station column, so its columns end after the angle.
    const std::vector<std::string> words =
        s == &MainSession ? std::vector<std::string>{"Shape", "Size", "Angle", "Station"}
                          : std::vector<std::string>{"Shape", "Size", "Angle"};
    int end = 0;
    for (std::size_t c = 1; c <= words.size(); ++c) {
      SCOPED_TRACE(words[c - 1]);
      auto& list = *dialog.form.Get<platform::ListBox>("LayList", static_cast<int>(c));
      // Compares where the text starts inside the list with where its word starts in the caption.
      // The list's own left edge would be off by its inner margin.
      const int textLeft = list.Left() + list.TextLeft();
      const int wordLeft = frame.CaptionLeft(heading.find(words[c - 1]));
      if (c == 1) {
        EXPECT_EQ(list.Left(), 60);
        EXPECT_LE(std::abs(textLeft - wordLeft), 120);  // one blank before "Shape"
      } else {
        EXPECT_LE(std::abs(textLeft - wordLeft), platform::TwipsPerPixel);
        // Each column must begin exactly where the one before ended. The first has no predecessor
        // and is checked against a fixed left edge instead.
        EXPECT_EQ(list.Left(), end);
      }
      EXPECT_GE(list.Width(), 450);
      end = list.Left() + list.Width();
    }
    EXPECT_EQ(dialog.form.Get<platform::VScrollBar>("LayBar")->Left(), end);
  }
}

// Sort Tools on a disk with no room for its undo step (its change file):
// the new order is taken back at the change's end. The drawing stays as it
// was, no undo step is left and "Disk Error !" is said once.
TEST_F(SortTools, OkOnAFullDiskSaysDiskErrorOnceAndKeepsTheOrder) {
  // Y stands on both sides of X, so grouping by tool has to move a record whichever tool comes
  // first. The order kept at the end is thus not one the sort would give anyway.
  for (const auto& r : {At(3, y), At(1, x), At(2, y)}) session.Add(r);
  const std::vector<float> before = Xs();
  const std::string work = WorkFiles.Main.Path();
  const std::string bytes = testsupport::ReadWholeFile(work);
  std::vector<std::string> warnings;
  UndoHooks.ShowWarning = [&warnings](const std::string& text) { warnings.push_back(text); };
  platform::ScriptedDialogs dialogs;
  SortDialog dialog(MainSession);
  ASSERT_TRUE(dialog.Load());
  // Taken before Ok, because adding the records may have left something to undo; the check at the
  // end compares with this and not with false.
  const bool couldUndo = workfiles::SessionFilesOf(MainSession).CanUndo();
  {
    // The block confines the full disk to the press of Ok, so the checks below read the work file
    // under normal conditions.
    testsupport::NoRoomForTheChange full;
    dialog.form.Get<platform::CommandButton>("LayoutOk")->Press();
    // Proves that the change did run out of room; without it the test could pass on an Ok that
    // never met the full disk.
    EXPECT_TRUE(full.Reached());
  }
  // A message can arrive through the undo hook or as a dialog. Both are joined so that the same
  // error said once by each would count as two.
  std::vector<std::string> shown = warnings;
  for (const std::string& text : dialogs.Texts()) shown.push_back(text);
  EXPECT_EQ(shown, std::vector<std::string>{"Disk Error !"});
  EXPECT_EQ(Xs(), before);
  EXPECT_EQ(MainSession.RecordCount, 4);
  const std::string after = testsupport::ReadWholeFile(work);
  // Record 1 is left out of the comparison; the bytes of all records after it must match.
  EXPECT_TRUE(after.substr(core::kEntityRecordSize) == bytes.substr(core::kEntityRecordSize));
  EXPECT_EQ(workfiles::SessionFilesOf(MainSession).CanUndo(), couldUndo) << "an undo step was left";
  // The hook refers to the local warnings vector and must be gone before that is.
  UndoHooks.ShowWarning = nullptr;
}

// The angles are listed as 90, 45, 0. Two clicks bring 0 to the top and give 0, 90, 45, so the
// punches come out as 3, then 1 and 4 with their order kept, then 2.
TEST_F(SortTools, IndexOrderedRowPutsItsAnglesInTheirOrder) {
  core::ToolingBlock at0 = z, at90 = z, at45 = z;
  at90.IndexAngle = 90;
  at45.IndexAngle = 45;
  for (const auto& r : {At(1, at90), At(2, at45), At(3, at0), At(4, at90)}) session.Add(r);
  SortDialog dialog(MainSession);
  ASSERT_TRUE(dialog.Load());
  auto* flag = dialog.form.Get<platform::CheckBox>("IndexFlag");
  ASSERT_TRUE(flag->Enabled());
  flag->SetValue(1);
  dialog.form.Get<platform::CommandButton>("IndexBttn")->Press();
  auto* angles = dialog.form.Get<platform::ListBox>("IdxList");
  ASSERT_EQ(angles->ListCount(), 3);
  EXPECT_EQ(angles->List(0), "90");
  angles->SetListIndex(2);  // 0 to the top
  dialog.form.Get<platform::SpinButton>("IdxSpin")->ClickUp();
  dialog.form.Get<platform::SpinButton>("IdxSpin")->ClickUp();
  EXPECT_EQ(angles->List(0), "0");
  // Confirms the order of the angles first; LayoutOk then sorts the records by it.
  dialog.form.Get<platform::CommandButton>("IdxOk")->Press();
  dialog.form.Get<platform::CommandButton>("LayoutOk")->Press();
  EXPECT_EQ(Xs(), (std::vector<float>{3, 1, 4, 2}));
}

// A square on an auto-index station is one row and one tool whether its
// tooling holds its side in the second size or 0 there: all its angles are
// listed and ordered.
TEST_F(SortTools, ASquaresIndexAnglesAreListedHoweverItsSecondSizeIsHeld) {
  core::ToolingBlock held0 = Tool("B", "Square 10", 10, 0, 5, 20), held10 = Tool("B", "Square 10", 10, 10, 5, 20);
  held0.IndexAngle = 90;
  held10.IndexAngle = 45;
  for (const auto& r : {At(1, held0), At(2, held10), At(3, held0)}) session.Add(r);
  SortDialog dialog(MainSession);
  ASSERT_TRUE(dialog.Load());
  ASSERT_EQ(dialog.list.Rows.size(), 1u);
  auto* flag = dialog.form.Get<platform::CheckBox>("IndexFlag");
  ASSERT_TRUE(flag->Enabled());
  flag->SetValue(1);
  dialog.form.Get<platform::CommandButton>("IndexBttn")->Press();
  auto* angles = dialog.form.Get<platform::ListBox>("IdxList");
  ASSERT_EQ(angles->ListCount(), 2);
  angles->SetListIndex(1);  // 45 to the top
  dialog.form.Get<platform::SpinButton>("IdxSpin")->ClickUp();
  EXPECT_EQ(angles->List(0), "45");
  dialog.form.Get<platform::CommandButton>("IdxOk")->Press();
  dialog.form.Get<platform::CommandButton>("LayoutOk")->Press();
  // 45 goes first, which is punch 2, then the two at 90 in their old order, 1 and 3.
  EXPECT_EQ(Xs(), (std::vector<float>{2, 1, 3}));
}

// Calls ApplyToolOrder directly with a list built by hand, Y before X. The bend line was added
// last and still comes out ahead of both punches: 3, then 2 for Y and 1 for X.
TEST_F(SortTools, BendLinesComeFirstAndTheirLinksFollow) {
  session.Add(At(1, x));
  session.Add(At(2, y));
  core::EntityRecord bend = canvastest::Line(0, 0, 10, 0);
  bend.Type = core::TypeBendLine;
  bend.Points[4].X = 3;
  session.Add(bend);
  JobToolList list;
  list.Rows.resize(2);
  for (int i = 0; i < 2; ++i) {
    const core::ToolingBlock& t = i == 0 ? y : x;
    JobToolEntry& e = list.Rows[static_cast<std::size_t>(i)].Entry;
    e.Letter = t.Letter.Str();
    e.Description = t.Description.Str();
    e.Sizes = t.Sizes;
    e.Station = {t.StationNumber, t.StationType};
  }
  // IndexAngles needs an entry for each row, here a single angle of 0.
  list.IndexAngles.assign(2, std::vector<double>(1, 0.0));
  ASSERT_TRUE(ApplyToolOrder(MainSession, list));
  // The Y punch (record 3) went out first, the X punch with its bend line after.
  EXPECT_EQ(Xs(), (std::vector<float>{3, 2, 1}));
}

TEST_F(SortTools, AutoSortsByPositionAndSaveStationsWritesTheJobFile) {
  session.Add(At(1, x));
  session.Add(At(2, y));
  session.Add(At(3, z));
  platform::ScriptedDialogs dialogs;
  SortDialog dialog(MainSession);
  ASSERT_TRUE(dialog.Load());
  // Take X's position away; Auto puts rows without a position first.
  dialog.form.Get<platform::ListBox>("LayList", 1)->SetListIndex(0);
  // The row loses its place and shows 0, and saving is refused as long as a tool has none.
  dialog.form.Get<platform::CommandButton>("DeselectStation")->Press();
  EXPECT_EQ(dialog.form.Get<platform::ListBox>("LayList", 4)->List(0), "0");
  dialog.form.Get<platform::CommandButton>("SaveStations")->Press();
  ASSERT_EQ(dialogs.Texts(), (std::vector<std::string>{"All Tools Must Be Allocated a Valid Station"}));

  dialog.form.Get<platform::CommandButton>("SelectStation")->Press();
  auto* choice = dialog.form.Get<platform::ListBox>("StnList");
  // Station 1 has a single place in the turret, so that is the one choice offered.
  ASSERT_EQ(choice->ListCount(), 1);
  EXPECT_EQ(choice->List(0), "1 Pos");
  dialog.form.Get<platform::CommandButton>("StnOk")->Press();
  dialog.form.Get<platform::CommandButton>("AutoSort")->Press();
  // The tool at station 5 has the highest place, 4, and so ends up last.
  EXPECT_EQ(dialog.list.Rows[2].Entry.Letter.Str(), "D");
  dialog.form.Get<platform::CommandButton>("SaveStations")->Press();
  // The count is still 1 from the refused save: this second save raised no message.
  EXPECT_EQ(dialogs.messages.size(), 1u);
  const std::vector<std::string> seq = platform::ReadLines(session.Dir() + "DrawMain.seq");
  // A tool's line ends with its station and its place. The auto-index tool has "idx" where the
  // others have their angle, and a row of stars closes the file.
  EXPECT_EQ(seq, (std::vector<std::string>{", 0 ", "B,Square 10,10,0,0,0,0,1, 1 ", "A,Round 5,5,0,0,0,0,2, 2 ",
                                           "D,Rect 10x5,10,5,0,0,idx,5, 4 ", "******"}));
  dialog.form.Get<platform::CommandButton>("LayoutCncl")->Press();
}

// The punch carries no tool, so there is nothing to list: the user gets one beep and one message.
TEST_F(SortTools, ADrawingWithoutToolsIsRefused) {
  session.Add(Punch(1, 1));
  platform::ScriptedDialogs dialogs;
  ShowSortDialog(MainSession);
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"No Valid Tools in Current Job !"}));
  EXPECT_EQ(dialogs.beeps, 1);
}

}  // namespace
}  // namespace toolingtest
