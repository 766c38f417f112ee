// The pick with no command running, its pop-up menu, and the searches of
// the path, insert and bend-line picks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CanvasSession.h"
#include "canvas/CanvasMouse.h"
#include "canvas/EntityPopup.h"
#include "canvas/Picking.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

using canvastest::CanvasSession;
using canvastest::FlipRotate;
using canvastest::Line;
using canvastest::Punch;

namespace {

// Writes the same box into Extents and ToolExtents, so a search may read either and get the same
// answer. Corner 1 takes the lower values and corner 2 the higher ones. The order is not checked
// here, so a caller has to pass the smaller X and Y first.
core::EntityRecord Boxed(core::EntityRecord r, float x1, float y1, float x2, float y2) {
  r.Extents[1] = r.ToolExtents[1] = {x1, y1};
  r.Extents[2] = r.ToolExtents[2] = {x2, y2};
  return r;
}

// Min and max put the corners in order, so a line drawn from right to left still gets a proper
// box. A horizontal line gets a box of no height: LineIn(0, 0, 100, 0) spans (0, 0) to (100, 0),
// and clicks meant to hit it use y = 0.
core::EntityRecord LineIn(float x1, float y1, float x2, float y2) {
  return Boxed(Line(x1, y1, x2, y2), std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
}

// With the default half of 5 a punch at (100, 200) is boxed from (95, 195) to (105, 205).
core::EntityRecord PunchAt(float x, float y, float half = 5) { return Boxed(Punch(x, y), x - half, y - half, x + half, y + half); }

// Only the type changes; the points and the box stay those of a line. That is enough where a test
// depends on type and box alone.
core::EntityRecord Typed(std::int16_t type, float x1, float y1, float x2, float y2) {
  core::EntityRecord r = LineIn(x1, y1, x2, y2);
  r.Type = type;
  return r;
}

// Picks at the point and gives the record the pop-up menu was opened for
// (0 when it did not open).
std::int32_t PickAt(double x, double y) {
  std::int32_t picked = 0;
  // The number has to be read while the menu is open. When the menu closes without a command the
  // entity is released, and PickedEntity is already 0 once CanvasMouseDown returns.
  MainSession.Links.OpenPopupMenu = [&picked](const std::string&) { picked = MainSession.PickedEntity; };
  double px = x, py = y;
  CanvasMouseDown(MainSession, 1, 0, px, py);
  return picked;
}

// Records are stored behind the header, which is record 1. A Picked of 2 therefore means the first
// entry of Records, 3 the second, and 0 that nothing was picked.
struct TieCase {
  const char* Name;
  std::vector<core::EntityRecord> Records;
  double X, Y;
  std::int32_t Picked;
};

// A record is a candidate when its box holds the click, and the distance to its points then
// chooses among the candidates. At equal distance a punch beats a profile in either order, and of
// two profiles the later one wins.
TEST(Picking, TheNearestOfTheCandidatesSixPointsDecides) {
  // In the first case the click at (60, 0) lies on record 2, whose ends are 60 and 40 away. The
  // ends of record 3 at (40, -10) and (40, 10) are about 22.4 away, so record 3 is picked although
  // its line does not pass under the click. Its box is widened to X 0 to 100 to make it a
  // candidate at all.
  const TieCase cases[] = {
      {"a nearer point wins over the outline under the click",
       {LineIn(0, 0, 100, 0), Boxed(Line(40, -10, 40, 10), 0, -10, 100, 10)}, 60, 0, 3},
      {"a punch on a profile's end wins, punch first", {PunchAt(100, 0), LineIn(0, 0, 100, 0)}, 100, 0, 2},
      {"a punch on a profile's end wins, punch last", {LineIn(0, 0, 100, 0), PunchAt(100, 0)}, 100, 0, 3},
      {"the common end of two profiles picks the later", {LineIn(0, 0, 100, 0), LineIn(100, 0, 200, 0)}, 100, 0, 3},
      {"one candidate is picked however far its points", {Boxed(Line(0, 0, 1, 0), -500, -500, 500, 500)}, 400, 400, 2},
      {"no box holds the click", {LineIn(0, 0, 100, 0)}, 50, 50, 0},
      {"multi-part copies and auto-cut lines are never candidates",
       {Typed(core::TypeMultiPartCopy, 0, 0, 100, 10), Typed(core::TypeAutoCutLine1, 0, 0, 100, 10)}, 50, 5, 0},
  };
  for (const TieCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A session for each case starts the record numbers at 2 again, which the Picked values rely
    // on.
    CanvasSession s;
    for (const core::EntityRecord& r : c.Records) s.Add(r);
    EXPECT_EQ(PickAt(c.X, c.Y), c.Picked);
    // The menu closed without a command: the entity is released again.
    EXPECT_EQ(MainSession.PickedEntity, 0);
    // A busy flag left set would make the canvas refuse the next click.
    EXPECT_EQ(MainSession.CanvasBusy, 0);
    if (c.Picked != 0) {
      // The last two draws are the highlight in mode 2 and the return to mode 1 on release. The
      // size is asserted first because the next line indexes back from the end.
      ASSERT_GE(s.draws.size(), 2u);
      EXPECT_EQ(s.draws[s.draws.size() - 2].Mode, 2);
      EXPECT_EQ(s.draws.back().Mode, 1);
      EXPECT_EQ(s.draws.back().Record, c.Picked);
    } else {
      EXPECT_TRUE(s.draws.empty());
    }
  }
}

TEST(Picking, AnEntityBeforeAFlipIsFoundWhereTheFlipShowsIt) {
  // The sheet is 1000 wide, so a flip in X shows a stored x at 1000 - x: 100 becomes 900, while y
  // stays 200.
  CanvasSession s(1000, 500);
  s.Add(PunchAt(100, 200));
  // The flip has to follow the punch, since it changes how the records before it are shown.
  s.Add(FlipRotate(0, -1, 0));
  // Flipped in X the punch shows at (900, 200).
  EXPECT_EQ(PickAt(900, 200), 2);
  // The stored position no longer answers, which proves that the click is compared with the
  // flipped box and not with both.
  EXPECT_EQ(PickAt(100, 200), 0);
}

// The boxes and types a pick reads are those the store keeps: each pick
// sees the drawing as the writes, a flip added or taken away and the work
// file opened again left it.
TEST(Picking, EachPickSeesTheDrawingAsTheWritesBeforeItLeftIt) {
  CanvasSession s(1000, 500);
  s.Add(PunchAt(100, 200));
  s.Add(LineIn(0, 400, 50, 400));
  EXPECT_EQ(PickAt(100, 200), 2);
  // The box of record 2 moves from X 95 to 105 over to X 295 to 305. A box remembered from the
  // pick before would fail both of the next checks.
  s.Put(2, PunchAt(300, 200));
  EXPECT_EQ(PickAt(100, 200), 0);
  EXPECT_EQ(PickAt(300, 200), 2);
  // Record 3 becomes a flip in X: the punch before it shows at (700, 200).
  s.Put(3, FlipRotate(0, -1, 0));
  EXPECT_EQ(PickAt(300, 200), 0);
  EXPECT_EQ(PickAt(700, 200), 2);
  // After the close the next pick has to work from the file again, and it must still count the
  // flip in record 3.
  WorkFiles.Main.Close();
  EXPECT_EQ(PickAt(700, 200), 2);
  // Overwriting the flip takes its effect away, so the punch answers at its stored x of 300 again.
  s.Put(3, LineIn(0, 400, 50, 400));
  EXPECT_EQ(PickAt(700, 200), 0);
  EXPECT_EQ(PickAt(300, 200), 2);
  // Record 3 was no target as a flip; as a line it can be picked by its type and box once more.
  EXPECT_EQ(PickAt(25, 400), 3);
}

// Covers the other way out of the pop-up menu: a command has started, so the pick outlives the
// mouse press and needs a right click to end it.
TEST(Picking, ACommandThatEditsThePickKeepsItAndTheRightButtonReleasesIt) {
  CanvasSession s;
  s.Add(LineIn(0, 0, 100, 0));
  // Stands in for a menu command that begins an edit. The flag is set while the menu is open, so
  // CanvasMouseDown finds it when the menu call returns and keeps the entity.
  MainSession.Links.OpenPopupMenu = [](const std::string&) { MainSession.EditingExisting = -1; };
  double x = 50, y = 0;
  CanvasMouseDown(MainSession, 1, 0, x, y);
  EXPECT_EQ(MainSession.PickedEntity, 2);
  // Emptied so that the text checked below can only come from the right click.
  s.status.clear();
  CanvasMouseDown(MainSession, 2, 0, x, y);
  EXPECT_EQ(MainSession.PickedEntity, 0);
  EXPECT_EQ(MainSession.EditingExisting, 0);
  // Mode 1 as the last draw shows that the highlight was taken off together with the pick.
  EXPECT_EQ(s.draws.back().Mode, 1);
  ASSERT_FALSE(s.status.empty());
  EXPECT_NE(s.status.back().find("untitled"), std::string::npos);
}

// The click lies on a line that would otherwise be picked, so each refusal comes from the flag
// alone.
TEST(Picking, NoPickStartsWhileTheCanvasIsBusyOrToolingIsApplied) {
  CanvasSession s;
  s.Add(LineIn(0, 0, 100, 0));
  MainSession.ApplyFlag = -1;
  EXPECT_EQ(PickAt(50, 0), 0);
  // Cleared again so that the second refusal is owed to CanvasBusy and not to ApplyFlag.
  MainSession.ApplyFlag = 0;
  MainSession.CanvasBusy = -1;
  EXPECT_EQ(PickAt(50, 0), 0);
}

// The tie rule is the reverse of the one for a pick with no command running. For these same two
// lines at (100, 0) that pick gives 3, while this search gives 2.
TEST(Picking, SearchesOfTheCommandsKeepTheEarlierRecordAtAnEqualDistance) {
  CanvasSession s;
  s.Add(LineIn(0, 0, 100, 0));
  s.Add(LineIn(100, 0, 200, 0));
  // Accepts each record, which leaves only the box and the distance to decide.
  const auto any = [](const core::EntityRecord&) { return true; };
  EXPECT_EQ(FindEntityAtPoint(MainSession, 100, 0, any), 2);
  // The first line's box ends at X 100, so at 150 only the second line is a candidate.
  EXPECT_EQ(FindEntityAtPoint(MainSession, 150, 0, any), 3);
}

// The profile becomes record 2 and the bend line record 3. The click at (50, 0) finds record 3,
// which may not be the target when it is itself to be attached, either as the picked entity or as
// one of the marked ones.
TEST(Picking, TheBendLinePickRefusesALineThatIsToBeAttached) {
  struct Case {
    const char* Name;
    std::int32_t Picked;  // the entity to attach; 0 the marked ones
    bool BendMarked;
    std::int32_t Target;  // afterwards
    int Beeps;
  };
  const Case cases[] = {
      {"a marked bend line while the marked entities are attached", 0, true, 0, 1},
      {"the picked entity itself", 3, false, 0, 1},
      {"another bend line", 2, false, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    CanvasSession s;
    s.Add(LineIn(0, 50, 100, 50));
    core::EntityRecord bend = Typed(core::TypeBendLine, 0, 0, 100, 0);
    bend.MarkFlag = c.BendMarked ? -1 : 0;
    s.Add(bend);
    // Set directly instead of by a click, because with this command code a click chooses the
    // target.
    MainSession.PickedEntity = c.Picked;
    MainSession.CommandCode = kCommandBendAssociation;
    double x = 50, y = 0;
    CanvasMouseDown(MainSession, 1, 0, x, y);
    // A refusal leaves the target at 0 and beeps once; an accepted bend line becomes the target
    // without a beep.
    EXPECT_EQ(MainSession.TargetEntity, c.Target);
    EXPECT_EQ(s.beeps, c.Beeps);
    // A click on a line profile alone changes nothing.
    x = 50, y = 50;
    // The beep count must stay as it was too, so a click on a profile is passed over silently and
    // does not count as a refusal.
    CanvasMouseDown(MainSession, 1, 0, x, y);
    EXPECT_EQ(MainSession.TargetEntity, c.Target);
    EXPECT_EQ(s.beeps, c.Beeps);
  }
}

// An item that is not listed gives false just like one listed as off. A test that needs to tell
// the two apart has to search the list itself. If a name is listed twice the last entry counts.
bool Shown(const PopupItems& p, const std::string& item) {
  bool on = false;
  for (const auto& [name, visible] : p.Visible)
    if (name == item) on = visible;
  return on;
}

// Works as Shown does, so an item missing from the Checked list reads as not checked.
bool CheckedItem(const PopupItems& p, const std::string& item) {
  bool on = false;
  for (const auto& [name, checked] : p.Checked)
    if (name == item) on = checked;
  return on;
}

TEST(EntityPopup, ItemsFollowTheTypeToolingAndSide) {
  CanvasSession s;
  struct Case {
    const char* Name;
    core::EntityRecord Record;
    std::vector<const char*> Shown;
    std::vector<const char*> Hidden;
    std::vector<const char*> Checked;
  };
  core::EntityRecord reposition = canvastest::Reposition(100);
  core::EntityRecord flip = FlipRotate(90, 0, 0);
  core::EntityRecord line = LineIn(0, 0, 10, 0);
  line.CompSide = 1;
  core::EntityRecord circle = Typed(core::TypeCircle, 0, 0, 10, 10);
  // Tooling is what separates this circle from the untooled one below: it loses the compensation
  // menu, which the untooled circle keeps.
  circle.Tool.Tooled = -1;
  circle.Tool.StationType = 10;
  circle.Tool.Letter = "A";
  core::EntityRecord untooledCircle = Typed(core::TypeCircle, 0, 0, 10, 10);
  core::EntityRecord keyPunch = PunchAt(0, 0);
  keyPunch.Tool.Tooled = -1;
  keyPunch.Tool.StationType = 10;
  // The two punches differ only in this letter. With K the shape item is hidden, with A it is
  // shown.
  keyPunch.Tool.Letter = "K";
  core::EntityRecord roundPunch = keyPunch;
  roundPunch.Tool.Letter = "A";
  core::EntityRecord grid = Typed(core::TypeMultiPart, 0, 0, 10, 10);
  // Three by one counts as a grid and offers PUSplitItem(4). The single one below, with 1 in both
  // places, does not.
  grid.IntParams[1] = 3;
  grid.IntParams[2] = 1;
  core::EntityRecord single = grid;
  single.IntParams[1] = 1;
  Machine.PunchMachine = -1;
  const Case cases[] = {
      {"a reposition has no separator under Mark", reposition, {"PUMark", "PUEditItem", "PUInsertItem", "PUDeleteItem"},
       {"PUsep01"}, {}},
      {"a flip offers only Insert and Delete", flip, {"PUInsertItem", "PUDeleteItem"}, {"PUMark", "PUsep01"}, {}},
      {"a bend line offers no Insert", Typed(core::TypeBendLine, 0, 0, 1, 0), {"PUEditItem"}, {"PUInsertItem"}, {}},
      {"a right-compensated line", line, {"PUCompMenu", "PUEditCPItem(1)", "PUEditCPItem(2)", "PUChainItem"},
       {"PUEditCPItem(3)", "PUCompItem(4)", "PUSettingsItem(1)"}, {"PUCompItem(3)"}},
      {"a circle punched at a turret station", circle, {"PUSettingsItem(1)"}, {"PUCompMenu", "PUSettingsItem(2)"}, {}},
      {"an untooled circle", untooledCircle, {"PUCompMenu", "PUCompItem(5)"}, {"PUCompItem(2)"}, {"PUCompItem(5)"}},
      {"a keyway punch without associative tooling", keyPunch, {"PUToolItem"}, {"PUShapeItem"}, {}},
      {"a round punch", roundPunch, {"PUShapeItem"}, {}, {}},
      {"a multi-part grid", grid, {"PUExplodeItem", "PUSplitItem(4)"}, {}, {}},
      {"a single multi-part", single, {"PUExplodeItem"}, {"PUSplitItem(4)"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const PopupItems items = EntityPopupItems(c.Record);
    for (const char* item : c.Shown) EXPECT_TRUE(Shown(items, item)) << item;
    // Also passes when the item is not listed at all.
    for (const char* item : c.Hidden) EXPECT_FALSE(Shown(items, item)) << item;
    for (const char* item : c.Checked) EXPECT_TRUE(CheckedItem(items, item)) << item;
  }
  // The record is the same one that hid PUShapeItem in the cases above, so here the setting alone
  // brings the item up.
  View.UseAssociativeTooling = -1;
  EXPECT_TRUE(Shown(EntityPopupItems(keyPunch), "PUShapeItem"));
}

// The tooling window's path window is its own form with its own items:
// no Break, Insert and Delete left alone, no items the window lacks; a bend
// line leaves the menu as it stands; a reposition or multi-part offers Edit
// (with Insert and Delete, which are always shown) only.
TEST(EntityPopup, TheToolingPathWindowHasItsOwnItems) {
  CanvasSession s;
  const core::EntityRecord line = LineIn(0, 0, 10, 0);
  const PopupItems items = ToolingPathPopupItems(line);
  for (const char* absent : {"PUSettingsItem(1)", "PUSettingsItem(2)", "PUShapeItem", "PUSplitItem(4)",
                             "PUExplodeItem", "PUInsertItem", "PUDeleteItem"}) {
    // Shown would also accept an item listed as off, so the list is searched for the name to prove
    // that there is no entry of either kind.
    EXPECT_TRUE(std::none_of(items.Visible.begin(), items.Visible.end(),
                             [absent](const auto& v) { return v.first == absent; }))
        << absent;
  }
  // This one is listed and switched off, not left out; the path window test below sees it arrive
  // as =0.
  EXPECT_FALSE(Shown(items, "PUSplitItem(1)"));
  EXPECT_TRUE(Shown(items, "PUSplitItem(2)"));
  EXPECT_TRUE(Shown(items, "PUChainItem"));
  EXPECT_TRUE(Shown(items, "PUMark"));

  const PopupItems bend = ToolingPathPopupItems(Typed(core::TypeBendLine, 0, 0, 1, 0));
  // An empty list means that no item's visibility is touched.
  EXPECT_TRUE(bend.Visible.empty());
  for (const core::EntityRecord& r : {canvastest::Reposition(100), Typed(core::TypeMultiPart, 0, 0, 10, 10)}) {
    SCOPED_TRACE(r.Type);
    const PopupItems alone = ToolingPathPopupItems(r);
    for (const auto& [item, on] : alone.Visible) EXPECT_EQ(on, item == "PUEditItem") << item;
    // Without this the loop above would pass on an empty list.
    EXPECT_FALSE(alone.Visible.empty());
  }
}

// SelectPathEntity on the tooling session configures and shows that
// window's "ITPathForm", never the main window's "PathForm".
TEST(Picking, TheToolingSessionsPathEntityGoesToItsOwnPathWindow) {
  CanvasSession s;
  // Counts the header as record 1. Each write below raises the count first, so the line becomes
  // record 2 and the bend line record 3.
  ToolingSession.RecordCount = 1;
  workfiles::OpenToolingWorkFile();
  workfiles::WriteRecord(WorkFiles.ITool, 1, canvastest::Header(100, 100));
  workfiles::WriteRecord(WorkFiles.ITool, ++ToolingSession.RecordCount, LineIn(0, 0, 10, 0));
  workfiles::WriteRecord(WorkFiles.ITool, ++ToolingSession.RecordCount, Typed(core::TypeBendLine, 0, 0, 1, 0));
  std::vector<std::string> forms, items, popups, texts;
  ToolingSession.Links.ShowModeless = [&](const std::string& f) { forms.push_back(f); };
  // Keeps the visible argument and drops the check state. A value of 1 shows the item, 0 hides it,
  // and -1 comes with a call that changes the check only.
  ToolingSession.Links.SetFormMenuItem = [&](const std::string& f, const std::string& item, int visible, int) {
    items.push_back(f + "." + item + "=" + std::to_string(visible));
  };
  ToolingSession.Links.OpenFormPopupMenu = [&](const std::string& f, const std::string& m, int, int) {
    popups.push_back(f + "." + m);
  };
  ToolingSession.Links.SetText = [&](const std::string& f, const std::string& c, const std::string&) {
    texts.push_back(f + "." + c);
  };
  // Fails the test on the spot if the main window's menu is touched while the tooling session is
  // at work.
  MainSession.Links.SetFormMenuItem = [&](const std::string& f, const std::string&, int, int) {
    ADD_FAILURE() << "main window's " << f;
  };

  SelectPathEntity(ToolingSession, 2);
  EXPECT_EQ(ToolingSession.PathEntity, 2);
  EXPECT_EQ(forms, (std::vector<std::string>{"ITPathForm"}));
  EXPECT_EQ(popups, (std::vector<std::string>{"ITPathForm.PopUpMenu"}));
  EXPECT_EQ(texts, (std::vector<std::string>{"ITPathForm.Cycription"}));
  EXPECT_TRUE(s.shown.empty());
  EXPECT_NE(std::find(items.begin(), items.end(), "ITPathForm.PUSplitItem(1)=0"), items.end());
  EXPECT_NE(std::find(items.begin(), items.end(), "ITPathForm.PUSplitItem(2)=1"), items.end());
  for (const std::string& item : items) {
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(item.rfind("ITPathForm.", 0), 0u) << item;
    EXPECT_EQ(item.find("PUInsertItem"), std::string::npos) << item;
    EXPECT_EQ(item.find("PUSettingsItem"), std::string::npos) << item;
  }

  // A bend line leaves the items as they stand; the line is let go.
  items.clear();
  // Emptied so that draws[0] is the first draw caused by the second selection.
  s.draws.clear();
  SelectPathEntity(ToolingSession, 3);
  EXPECT_EQ(items, (std::vector<std::string>{"ITPathForm.PUMark=-1"}));  // its check only
  ASSERT_GE(s.draws.size(), 2u);
  // The entity selected before is redrawn in mode 1 on the tooling window before the new one is
  // drawn, so record 2 comes first here.
  EXPECT_EQ(s.draws[0].Window, CanvasWindow::Tooling);
  EXPECT_EQ(s.draws[0].Record, 2);
  EXPECT_EQ(s.draws[0].Mode, 1);
  EXPECT_EQ(ToolingSession.PathEntity, 3);
}

}  // namespace
