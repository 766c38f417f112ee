// The canvas commands on the associative tooling window's session: the
// same code as the main canvas's, working in the tooling drawing's
// millimetres (no datum, no sheet transform), with the window's own pop-up
// items, zoom, window marking, arc choice, pattern rows and lead pick.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "CanvasSession.h"
#include "DialogFormHelper.h"
#include "canvas/CanvasMouse.h"
#include "canvas/EntityPopup.h"
#include "canvas/MeasureForm.h"
#include "canvas/Picking.h"
#include "canvas/PointTakers.h"
#include "canvas_core/Primitives.h"
#include "canvas/SelectArc.h"
#include "canvas/ViewCommands.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "platform/CanvasSurface.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

using canvastest::CanvasSession;
using canvastest::DialogForm;
using canvastest::Line;
using canvastest::Punch;

namespace {

// Gives the entity's own box and its tool box the same corners, so a test need not care which of
// them a command reads.
core::EntityRecord Boxed(core::EntityRecord r, float x1, float y1, float x2, float y2) {
  r.Extents[1] = r.ToolExtents[1] = {x1, y1};
  r.Extents[2] = r.ToolExtents[2] = {x2, y2};
  return r;
}

// A line with its middle and all its handle points filled in: 4 repeats the middle, 5 the start
// and 6 the finish. None is left at the origin by accident, where it could win a nearest-point
// pick. The box is sorted, so the line may run either way; a horizontal line's box has no height.
core::EntityRecord LineIn(float x1, float y1, float x2, float y2) {
  core::EntityRecord r = Line(x1, y1, x2, y2);
  r.Points[2] = {(x1 + x2) / 2, (y1 + y2) / 2};
  for (int k : {4, 5, 6}) r.Points[k] = r.Points[k == 4 ? 2 : k == 5 ? 1 : 3];
  return Boxed(r, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
}

// A punch in a square box reaching half to each side, 10 x 10 unless told otherwise.
core::EntityRecord PunchAt(float x, float y, float half = 5) {
  return Boxed(Punch(x, y), x - half, y - half, x + half, y + half);
}

// A canvas session with the tooling drawing open: its header and records.
class ToolingCanvas : public ::testing::Test {
 protected:
  // The canvas session member is built before this body runs, so the tooling counts and links set
  // here come after its own setup. Record 1 is the header, hence both counts start at 1.
  ToolingCanvas() {
    ToolingSession.RecordCount = 1;
    ToolingSession.StoredRecordCount = 1;
    workfiles::OpenToolingWorkFile();
    workfiles::WriteRecord(WorkFiles.ITool, 1, canvastest::Header(600, 300));
    ToolingSession.Links.DrawEntity = [this](CanvasWindow w, std::int32_t n, const core::EntityRecord& r,
                                             std::int16_t m) { draws.push_back({w, n, m, r}); };
    ToolingSession.Links.Beep = [this] { ++beeps; };
  }
  // Appends a record and gives its number; the first one added is 2. Both counts rise together, so
  // nothing is left over as a stepped-back record.
  std::int32_t Add(const core::EntityRecord& r) {
    workfiles::WriteRecord(WorkFiles.ITool, ++ToolingSession.RecordCount, r);
    ToolingSession.StoredRecordCount = ToolingSession.RecordCount;
    return ToolingSession.RecordCount;
  }
  // Reads a record back from the tooling drawing into a cleared entity, so no field starts out
  // undefined.
  static core::EntityRecord Record(std::int32_t n) {
    core::EntityRecord r;
    core::ClearEntity(r);
    ReadToolingRecord(n, r);
    return r;
  }

  // The main drawing's session, open alongside so that the tests can give it a datum or a flip and
  // see that the tooling canvas ignores them.
  CanvasSession session;
  std::vector<canvastest::DrawCall> draws;
  // Beeps sent through the tooling session's link.
  int beeps = 0;
};

// ---- picking ----

// Picks at the point on the tooling canvas and gives the record the pop-up
// menu was opened for (0 when it did not open).
std::int32_t PickAt(double x, double y) {
  std::int32_t picked = 0;
  // The picked record is noted while the menu opens, because PickedEntity is back at 0 by the time
  // the mouse call returns.
  ToolingSession.Links.OpenPopupMenu = [&picked](const std::string& menu) {
    EXPECT_EQ(menu, "PopUpMenu");
    picked = ToolingSession.PickedEntity;
  };
  double px = x, py = y;
  CanvasMouseDown(ToolingSession, 1, 0, px, py);
  return picked;
}

// Records are numbered from 2 in the order listed, since the header is 1; Picked 0 means that no
// menu opens.
struct PickCase {
  const char* Name;
  std::vector<core::EntityRecord> Records;
  double X, Y;
  std::int32_t Picked;
};

TEST_F(ToolingCanvas, ALeftClickPicksByTheBoxAndTheNearestHandlePoint) {
  // The click at (0.2, 0) is about 4.1 from the punch's centre (3, 3) and about 1.0 from the
  // line's middle (0, 1). Counting the spare points at (0, 0), only 0.2 away, would wrongly give
  // the punch.
  core::EntityRecord spare = PunchAt(3, 3, 10);
  for (int k : {2, 3, 5, 6}) spare.Points[k] = {0, 0};
  const PickCase cases[] = {
      {"a punch wins a tie with a later profile", {PunchAt(100, 0), LineIn(0, 0, 100, 0)}, 100, 0, 2},
      {"a punch wins a tie with an earlier profile", {LineIn(0, 0, 100, 0), PunchAt(100, 0)}, 100, 0, 3},
      {"two profiles at one point: the later", {LineIn(0, 0, 100, 0), LineIn(100, 0, 200, 0)}, 100, 0, 3},
      {"one candidate however far its points", {Boxed(Line(0, 0, 1, 0), -500, -500, 500, 500)}, 400, 400, 2},
      {"no box holds the click", {LineIn(0, 0, 100, 0)}, 50, 50, 0},
      // The punch's spare points hold (0, 0): they do not count, so the line
      // through the origin is nearer.
      {"points a type does not use do not count", {spare, Boxed(LineIn(-2, 1, 2, 1), -10, -10, 10, 10)}, 0.2, 0, 3},
  };
  for (const PickCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Puts the count back to the header, so each case writes its records from number 2 again.
    ToolingSession.RecordCount = 1;
    for (const core::EntityRecord& r : c.Records) Add(r);
    draws.clear();
    EXPECT_EQ(PickAt(c.X, c.Y), c.Picked);
    // The pick ends with the menu: neither the picked record nor the busy flag may stay set.
    EXPECT_EQ(ToolingSession.PickedEntity, 0);
    EXPECT_EQ(ToolingSession.CanvasBusy, 0);
    if (c.Picked != 0) {
      // Highlighted on the tooling canvas, then drawn normally again.
      ASSERT_GE(draws.size(), 2u);
      EXPECT_EQ(draws.front().Window, CanvasWindow::Tooling);
      EXPECT_EQ(draws.front().Mode, 2);
      EXPECT_EQ(draws.back().Mode, 1);
    }
  }
  // A copy of a multi-part is never a candidate.
  ToolingSession.RecordCount = 1;
  // The box holds the click at (50, 5), so only the type can keep the copy from being picked.
  core::EntityRecord copy = Boxed(Line(0, 0, 1, 0), 0, 0, 100, 10);
  copy.Type = core::TypeMultiPartCopy;
  Add(copy);
  EXPECT_EQ(PickAt(50, 5), 0);
}

TEST_F(ToolingCanvas, ThePickSetsTheWindowsOwnItemsAndAMultiPartIsNotRedrawn) {
  std::vector<std::pair<std::string, bool>> visible, checked;
  ToolingSession.Links.SetVisible = [&](const std::string& c, bool on) { visible.emplace_back(c, on); };
  ToolingSession.Links.SetChecked = [&](const std::string& c, bool on) { checked.emplace_back(c, on); };
  // Any call that reaches the main window's items fails the test at once.
  MainSession.Links.SetVisible = [](const std::string& c, bool) { ADD_FAILURE() << "main window item " << c; };
  core::EntityRecord line = LineIn(0, 0, 100, 0);
  line.MarkFlag = -1;
  Add(line);
  EXPECT_EQ(PickAt(50, 0), 2);
  // The record's mark flag decides the tick, and it is set before any other tick.
  EXPECT_EQ(checked.front(), (std::pair<std::string, bool>{"PUMark", true}));
  EXPECT_NE(std::find(visible.begin(), visible.end(), std::pair<std::string, bool>{"PUChainItem", true}),
            visible.end());

  core::EntityRecord group = Boxed(Line(200, 0, 300, 0), 200, -10, 300, 10);
  group.Type = core::TypeMultiPart;
  const std::int32_t m = Add(group);
  draws.clear();
  EXPECT_EQ(PickAt(250, 0), m);
  // Only the highlight in mode 2 is drawn; other picks end with a draw in mode 1.
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].Mode, 2);
}

TEST_F(ToolingCanvas, ARightClickDropsThePickAndWithoutOneChangesNothing) {
  Add(LineIn(0, 0, 100, 0));
  ToolingSession.PickedEntity = 2;
  ToolingSession.EditingExisting = -1;
  // The point is far from the line: a right click drops the pick wherever it falls.
  double x = 500, y = 500;
  CanvasMouseDown(ToolingSession, 2, 0, x, y);
  EXPECT_EQ(ToolingSession.PickedEntity, 0);
  EXPECT_EQ(ToolingSession.EditingExisting, 0);
  // Drawn once in mode 1, which takes the highlight off.
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].Mode, 1);
  draws.clear();
  CanvasMouseDown(ToolingSession, 2, 0, x, y);
  EXPECT_TRUE(draws.empty());
}

// The items a type must show (true) or hide (false). Only the listed ones are checked.
struct PopupCase {
  const char* Name;
  std::int16_t Type;
  std::vector<std::pair<const char*, bool>> Shown;
};

// Tells whether the list mentions the item at all, and puts the listed state in on. The two are
// kept apart because an item that is not listed keeps whatever state it had, which is not the same
// as being hidden. When the item is missing, on is left alone.
bool ShownAs(const PopupItems& items, const std::string& item, bool& on) {
  for (const auto& [name, v] : items.Visible)
    if (name == item) {
      on = v;
      return true;
    }
  return false;
}

TEST(ToolingPopup, TheItemsFollowTheWindowsTableByType) {
  const PopupCase cases[] = {
      {"move", core::TypeMove,
       {{"PUEditItem", false}, {"PUEditCPMenu", true}, {"PUEditCPItem(1)", true}, {"PUEditCPItem(3)", false},
        {"PUToolItem", false}, {"PUCompMenu", false}, {"PUSplitItem(3)", false}}},
      {"arc profile", core::TypeArcProfile,
       {{"PUEditCPItem(1)", false}, {"PUEditCPItem(4)", true}, {"PUCompMenu", true}, {"PUCompItem(1)", true},
        {"PUCompItem(4)", false}, {"PUChainItem", true}, {"PUSplitItem(2)", true}}},
      {"circle", core::TypeCircle,
       {{"PUEditItem", true}, {"PUEditCPMenu", false}, {"PUCompMenu", true}, {"PUCompItem(1)", false},
        {"PUCompItem(6)", true}, {"PUReverseItem", false}, {"PUSplitItem(3)", true}}},
      {"rectangle", core::TypeRectangle, {{"PUReverseXYMenu", true}, {"PUEditItem", true}}},
      {"punch", core::TypePunch, {{"PUEditCPMenu", true}, {"PUToolItem", true}, {"PUSplitItem(3)", false}}},
      {"grid", core::TypeGridPattern, {{"PUEditItem", true}, {"PUReverseXYMenu", true}, {"PUReverseItem", false}}},
      {"dwell", core::TypeDwell, {{"PUEditItem", true}, {"PUToolItem", false}, {"PUSettingsItem(1)", false}}},
  };
  for (const PopupCase& c : cases) {
    SCOPED_TRACE(c.Name);
    core::EntityRecord r;
    core::ClearEntity(r);
    r.Type = c.Type;
    const PopupItems items = ToolingCanvasPopupItems(r);
    for (const auto& [item, expected] : c.Shown) {
      // Starts as the opposite of what is expected, so a value that was never set cannot pass.
      bool on = !expected;
      ASSERT_TRUE(ShownAs(items, item, on)) << item;
      EXPECT_EQ(on, expected) << item;
    }
    // Items the canvas's pick never changes.
    for (const char* kept : {"PUInsertItem", "PUDeleteItem", "PUSplitItem(1)", "PUsep02"}) {
      bool on = false;
      EXPECT_FALSE(ShownAs(items, kept, on)) << kept;
    }
  }
  // A type outside the table changes no item; only the mark follows it.
  core::EntityRecord custom;
  core::ClearEntity(custom);
  // A custom shape is outside the table: the visible list stays empty, and the one tick still
  // comes from the mark flag.
  custom.Type = core::TypeCustomShape;
  custom.MarkFlag = -1;
  const PopupItems items = ToolingCanvasPopupItems(custom);
  EXPECT_TRUE(items.Visible.empty());
  ASSERT_EQ(items.Checked.size(), 1u);
  EXPECT_EQ(items.Checked[0], (std::pair<std::string, bool>{"PUMark", true}));
}

TEST(ToolingPopup, SettingsFollowTheToolAndAShapeOnAStationHasNoCompensation) {
  // The settings items depend on what the machine can do, so both abilities are switched on here
  // and off again at the end, since Machine is shared by the tests.
  Machine.PunchMachine = -1;
  Machine.ProfilerPresent = -1;
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeRadRect;
  // First a tooled shape with letter C on station type 10: the first settings item shows, the
  // second is hidden and there is no compensation menu.
  r.Tool.Tooled = -1;
  r.Tool.Letter = "C";
  r.Tool.StationType = 10;
  bool on = false;
  PopupItems items = ToolingCanvasPopupItems(r);
  ASSERT_TRUE(ShownAs(items, "PUSettingsItem(1)", on));
  EXPECT_TRUE(on);
  ASSERT_TRUE(ShownAs(items, "PUSettingsItem(2)", on));
  EXPECT_FALSE(on);
  ASSERT_TRUE(ShownAs(items, "PUCompMenu", on));
  EXPECT_FALSE(on);
  // The same shape with letter P on station type 1 gets the second settings item and the
  // compensation menu, so the tool decides here and not the entity type.
  r.Tool.Letter = "P";
  r.Tool.StationType = 1;
  items = ToolingCanvasPopupItems(r);
  ASSERT_TRUE(ShownAs(items, "PUSettingsItem(2)", on));
  EXPECT_TRUE(on);
  ASSERT_TRUE(ShownAs(items, "PUCompMenu", on));
  EXPECT_TRUE(on);
  Machine.PunchMachine = 0;
  Machine.ProfilerPresent = 0;
}

// ---- clicks into the open dialog ----

struct BoxText {
  // One dialog control and the text it holds or receives.
  const char* Control;
  const char* Text;
};

// One click into an open dialog: the command, its step and the dialog's state beforehand, then the
// texts to be written, in order, and the control that gets the focus.
struct ClickCase {
  const char* Name;
  std::int16_t Code;
  std::int16_t Step;
  bool Inches;
  // An incremental start counts from this current point: with it at (10, 0), a click at x 12.346
  // writes 2.346.
  float CurrentX, CurrentY;
  // Number n makes box n incremental, each axis by itself. In the three-point case 1 and 3 are
  // checked: the start is x = 100 + 10 = 110 and y = 20, so a click at (150, 40) writes 150 - 110
  // = 40 for x and the absolute 40 for y.
  std::vector<int> Checked;
  // Texts already in the dialog. They may be expressions: a start of "5+5" is 10, so a click at x
  // 12 writes 2 into the incremental finish.
  std::vector<BoxText> Before;
  // Set when the rectangle is given by a corner. The click is then the opposite corner, and the
  // sizes carry their sign: from (10, 20) to (0, 15) gives -10 and -5.
  bool Corner;
  double X, Y;
  // Lengths are written with up to three decimals in millimetres. In inches an absolute value has
  // four and an incremental one three: 10 / 25.4 gives 0.3937 or 0.394.
  std::vector<BoxText> Written;
  const char* Focus;
};

// The main drawing's datum and sheet transform never reach the tooling
// canvas: each case runs with a main datum of (50, 20).
const ClickCase kClicks[] = {
    {"cartesian move, absolute", kCommandCMove, 2, false, 0, 0, {}, {}, false, 10.1234, 5,
     {{"InptBox(1)", "10.123"}, {"InptBox(2)", "5"}}, "InptBox(1)"},
    {"cartesian move, absolute, inches", kCommandCMove, 2, true, 0, 0, {}, {}, false, 10.1234, 5,
     {{"InptBox(1)", "0.3985"}, {"InptBox(2)", "0.1969"}}, "InptBox(1)"},
    {"cartesian move, incremental from the current point", kCommandCMove, 2, false, 10, 0, {1}, {}, false, 12.346, 3,
     {{"InptBox(1)", "2.346"}, {"InptBox(2)", "3"}}, "InptBox(1)"},
    {"polar move from the origin", kCommandPMove, 2, false, 7, 7, {}, {}, false, 0, -5,
     {{"InptBox", "5"}, {"AngleCombo", "270"}}, "InptBox"},
    {"polar line from its start", kCommandPLine, 2, false, 0, 0, {}, {{"InptBox(1)", "10"}, {"InptBox(2)", "10"}},
     false, 13, 14, {{"InptBox(3)", "5"}, {"AngleCombo", "53.13"}}, "InptBox(3)"},
    {"cartesian line finish from an expression start", kCommandCLine, 2, false, 0, 0, {3},
     {{"InptBox(1)", "5+5"}, {"InptBox(2)", "0"}}, false, 12, 0, {{"InptBox(3)", "2"}, {"InptBox(4)", "0"}},
     "InptBox(3)"},
    {"three-point mid from an incremental start", kCommandTPArc, 2, false, 100, 0, {1, 3},
     {{"InptBox(1)", "10"}, {"InptBox(2)", "20"}}, false, 150, 40, {{"InptBox(3)", "40"}, {"InptBox(4)", "40"}},
     "InptBox(5)"},
    {"end-point arc finish in inches, incremental", kCommandEPArc, 3, true, 0, 0, {3}, {{"InptBox(1)", "0"}}, false,
     10, 0, {{"InptBox(3)", "0.394"}, {"InptBox(4)", "0"}}, "InptBox(5)"},
    {"end-point arc finish in inches, absolute", kCommandEPArc, 3, true, 0, 0, {}, {{"InptBox(1)", "0"}}, false, 10,
     0, {{"InptBox(3)", "0.3937"}, {"InptBox(4)", "0"}}, "InptBox(5)"},
    {"end-point arc at step 0 takes the finish", kCommandEPArc, 0, false, 0, 0, {}, {}, false, 30, 40,
     {{"InptBox(3)", "30"}, {"InptBox(4)", "40"}}, "InptBox(5)"},
    {"polar arc centre whatever the step", kCommandPArc, 1, false, 0, 0, {}, {}, false, 30, 40,
     {{"InptBox(1)", "30"}, {"InptBox(2)", "40"}}, "InptBox(1)"},
    {"dwell position", kCommandDwell, 4, false, 100, 50, {2}, {}, false, 120.25, 80,
     {{"InptBox(1)", "120.25"}, {"InptBox(2)", "30"}}, "InptBox(1)"},
    {"program stop in inches", kCommandProgramStop, 4, true, 0, 0, {}, {}, false, 25.4, 12.7,
     {{"InptBox(1)", "1"}, {"InptBox(2)", "0.5"}}, "InptBox(1)"},
    {"punch", kCommandCPunch, 0, false, 0, 0, {}, {}, false, 33, 44, {{"InptBox(1)", "33"}, {"InptBox(2)", "44"}},
     "InptBox(1)"},
    {"single-D centre", kCommandSingleD, 4, false, 0, 0, {}, {}, false, 35.1234, 40,
     {{"InptBox(1)", "35.123"}, {"InptBox(2)", "40"}}, "InptBox(1)"},
    {"rectangle's opposite corner: signed sizes, angle 0", kCommandRectangle, 2, false, 0, 0, {},
     {{"InptBox(1)", "10"}, {"InptBox(2)", "20"}}, true, 0, 15,
     {{"InptBox(3)", "-10"}, {"InptBox(4)", "-5"}, {"AngleCombo", "0"}}, "InptBox(4)"},
};

TEST_F(ToolingCanvas, ALeftReleaseFillsTheOpenDialogInTheToolingDrawingsMillimetres) {
  // With this datum applied, the punch clicked at (33, 44) would read -17 and 24 instead of 33 and
  // 44.
  MainSession.DatumOffsetX = 50;
  MainSession.DatumOffsetY = 20;
  for (const ClickCase& c : kClicks) {
    SCOPED_TRACE(c.Name);
    // A new form for every case, so texts and checks from the case before cannot leak in.
    DialogForm dialog(ToolingSession);
    Machine.InchUnits = c.Inches ? -1 : 0;
    ToolingSession.CurrentX = c.CurrentX;
    ToolingSession.CurrentY = c.CurrentY;
    ToolingSession.CommandCode = c.Code;
    ToolingSession.CommandStep = c.Step;
    for (int n : c.Checked) dialog.Check(n, true);
    for (const BoxText& b : c.Before) dialog.SetBox(b.Control, b.Text);
    dialog.CornerDatum(c.Corner);
    double x = c.X, y = c.Y;
    // The dialog is filled when the button is released; no press is needed before it.
    CanvasMouseUp(ToolingSession, 1, 0, x, y);
    // Stops here when the number of texts differs, since the loop below reads both lists by the
    // same index.
    ASSERT_EQ(dialog.written.size(), c.Written.size());
    for (std::size_t k = 0; k < c.Written.size(); ++k)
      EXPECT_EQ(dialog.written[k], std::string(c.Written[k].Control) + "=" + c.Written[k].Text);
    EXPECT_EQ(dialog.focus, c.Focus);
    EXPECT_EQ(dialog.defaultButton, "InptOk");
    EXPECT_EQ(dialog.cancelButton, "InptCncl");
    // A left click fills the dialog without bringing it to the front; that belongs to the other
    // button.
    EXPECT_EQ(dialog.shown, 0);
  }
  // The unit is shared by all the tests, so millimetres are put back.
  Machine.InchUnits = 0;
}

TEST_F(ToolingCanvas, AnotherButtonOnlyBringsTheDialogToTheFront) {
  DialogForm dialog(ToolingSession);
  dialog.SetBox("InptBox(1)", "7");
  ToolingSession.CommandCode = kCommandCLine;
  ToolingSession.CommandStep = 1;
  double x = 30, y = 40;
  CanvasMouseUp(ToolingSession, 2, 0, x, y);
  EXPECT_EQ(dialog.shown, 1);
  // No text is written, so the start typed earlier keeps its 7.
  EXPECT_TRUE(dialog.written.empty());
  EXPECT_EQ(dialog.Box("InptBox(1)"), "7");
}

// ---- the arc box, zoom, marking and the lead pick ----

TEST(CandidateArc, ItsBoxHoldsTheClickWithTheCornersInEitherOrder) {
  core::EntityRecord arc;
  core::ClearEntity(arc);
  // The larger corner comes first on purpose; after the swap below the same click has to be inside
  // as well.
  arc.ToolExtents[1] = {10, 10};
  arc.ToolExtents[2] = {-10, -10};
  EXPECT_TRUE(CandidateArcHolds(arc, 0, 0));
  EXPECT_TRUE(CandidateArcHolds(arc, 10, -10));  // edges included
  EXPECT_FALSE(CandidateArcHolds(arc, 10.01, 0));
  std::swap(arc.ToolExtents[1], arc.ToolExtents[2]);
  EXPECT_TRUE(CandidateArcHolds(arc, 0, 0));
}

// The view grows the window to the canvas's 2 : 1 shape from its lower left corner. A window of
// 100 x 10 is too wide, so its width stays and the height becomes 50; one of 10 x 100 is too high,
// so its height stays and the width becomes 200.
TEST_F(ToolingCanvas, AZoomWindowKeepsTheCanvasAspectAndDegenerateWindowsDoNotFail) {
  struct ZoomCase {
    const char* Name;
    double X1, Y1, X2, Y2;
    // In the order left, top, right, bottom.
    std::array<float, 4> View;
  };
  // A canvas twice as wide as high, Y upwards.
  const ZoomCase cases[] = {
      {"100 wide, 10 high", 0, 0, 100, 10, {0, 50, 100, 0}},
      {"10 wide, 100 high", 0, 0, 10, 100, {0, 100, 200, 0}},
      {"no height: the wider case", 0, 0, 100, 0, {0, 50, 100, 0}},
      {"no width: the narrower case", 0, 0, 0, 100, {0, 100, 200, 0}},
  };
  platform::CanvasSurface surface(400, 200);
  // The top edge is at 200 and the height is negative, which makes Y grow upwards.
  surface.SetScale(0, 200, 400, -200);
  DrawSurfaces.Tooling = &surface;
  Machine.Quadrant = 1;
  std::vector<std::int16_t> redraws;
  ToolingSession.Links.Redraw = [&redraws](std::int16_t f) { redraws.push_back(f); };
  for (const ZoomCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The zoom interrupts this command and has to resume it once the window is drawn.
    ToolingSession.SavedCommandCode = kCommandCMove;
    ToolingSession.CommandCode = kCommandZoomWindow;
    double x1 = c.X1, y1 = c.Y1, x2 = c.X2, y2 = c.Y2;
    // The press sets one corner of the window and the release the other.
    CanvasMouseDown(ToolingSession, 1, 0, x1, y1);
    CanvasMouseUp(ToolingSession, 1, 0, x2, y2);
    EXPECT_EQ(ToolingSession.ViewExtents, c.View);
    EXPECT_EQ(ToolingSession.Zoomed, -1);
    EXPECT_EQ(ToolingSession.CommandCode, kCommandCMove);
  }
  // One redraw for each of the four windows, the two without width or height included.
  EXPECT_EQ(redraws.size(), 4u);
  // The main window's view is not touched.
  EXPECT_EQ(MainSession.Zoomed, 0);
  // The surface is a local, so the shared pointer must be cleared before the test ends.
  DrawSurfaces.Tooling = nullptr;
}

TEST_F(ToolingCanvas, TheInsertPlaceIsTakenOnTheToolingDrawingAndAMarkedOneBeeps) {
  // A main-drawing flip would move the click on the main canvas only.
  session.Add(canvastest::FlipRotate(180, -1, 0));
  Add(LineIn(0, 0, 10, 0));
  core::EntityRecord marked = LineIn(20, 0, 30, 0);
  marked.MarkFlag = -1;
  Add(marked);
  ToolingSession.CommandCode = kCommandInsert;
  double x = 4, y = 0;
  CanvasMouseDown(ToolingSession, 1, 0, x, y);
  EXPECT_EQ(ToolingSession.TargetEntity, 2);
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(draws.back().Record, 2);
  EXPECT_EQ(draws.back().Window, CanvasWindow::Tooling);
  EXPECT_EQ(beeps, 0);
  // The marked line is refused; the place stays.
  x = 25;
  CanvasMouseDown(ToolingSession, 1, 0, x, y);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(ToolingSession.TargetEntity, 2);
  EXPECT_EQ(MainSession.TargetEntity, 0);
  // The session outlives the test, so its place and command are cleared by hand.
  ToolingSession.TargetEntity = 0;
  ToolingSession.CommandCode = 0;
}

TEST_F(ToolingCanvas, PanMovesOnlyTheToolingViewAndResumesTheCommand) {
  Machine.Quadrant = 1;
  MainSession.ViewExtents = {0, 100, 200, 0};
  ToolingSession.ViewExtents = {0, 100, 200, 0};
  ToolingSession.SavedCommandCode = kCommandCMove;
  ToolingSession.CommandCode = kCommandPan;
  double x = 150, y = 80;
  CanvasMouseUp(ToolingSession, 1, 0, x, y);
  // The clicked point becomes the centre and the size stays: the old centre is (100, 50), so a
  // click at (150, 80) shifts the view by 50 and 30.
  EXPECT_EQ(ToolingSession.ViewExtents, (std::array<float, 4>{50, 130, 250, 30}));
  EXPECT_EQ(ToolingSession.CommandCode, kCommandCMove);
  EXPECT_EQ(MainSession.ViewExtents, (std::array<float, 4>{0, 100, 200, 0}));
}

TEST_F(ToolingCanvas, AMeasureCountsFromTheToolingDrawingsZeroNotTheMainDatum) {
  // Counted from this datum, the second point would read 13 and 24 instead of 23 and 34.
  MainSession.DatumOffsetX = 10;
  MainSession.DatumOffsetY = 10;
  std::vector<std::string> texts;
  ToolingSession.Links.SetText = [&texts](const std::string& f, const std::string& c, const std::string& t) {
    // Keeps only the texts sent to the measure form, not those of other windows.
    if (f == "MeasureForm") texts.push_back(c + "=" + t);
  };
  ToolingSession.SavedCommandCode = kCommandCLine;
  ToolingSession.CommandCode = kCommandMeasureFirst;
  double x = 20, y = 30;
  CanvasMouseDown(ToolingSession, 1, 0, x, y);
  EXPECT_EQ(ToolingSession.CommandCode, kCommandMeasureSecond);
  // Drops what the first click wrote, so only the texts of the mouse move are compared.
  texts.clear();
  x = 23, y = 34;
  CanvasMouseMove(ToolingSession, 0, 0, x, y);
  // The point itself, its distances from the first one (23 - 20 = 3 and 34 - 30 = 4), the length 5
  // and the angle 53.13.
  EXPECT_EQ(texts, (std::vector<std::string>{"InptBox(3)=23", "InptBox(4)=34", "InptBox(5)=3", "InptBox(6)=4",
                                             "InptBox(7)=5", "InptBox(8)=53.13"}));
  EXPECT_EQ(MainSession.CommandCode, 0);
  UnloadMeasureForm();
  MainSession.DatumOffsetX = 0;
  MainSession.DatumOffsetY = 0;
}

TEST_F(ToolingCanvas, MarkByWindowTakesTheToolingDrawingsBoxesAsTheyAre) {
  // A main-drawing flip would move every box of the main canvas; the
  // tooling drawing has no sheet.
  session.Add(canvastest::FlipRotate(180, -1, 0));
  Add(LineIn(0, 0, 10, 0));
  Add(LineIn(50, 0, 60, 0));
  // Runs from x 15 to 30, so the window's edge at 20 cuts it. A box must lie wholly inside to be
  // marked.
  core::EntityRecord crossing = LineIn(15, 0, 30, 0);
  Add(crossing);
  ToolingSession.CommandCode = kCommandMarkWindow;
  double x1 = -1, y1 = -1, x2 = 20, y2 = 1;
  CanvasMouseDown(ToolingSession, 1, 0, x1, y1);
  CanvasMouseUp(ToolingSession, 1, 0, x2, y2);
  EXPECT_EQ(Record(2).MarkFlag, -1);
  EXPECT_EQ(Record(3).MarkFlag, 0);
  EXPECT_EQ(Record(4).MarkFlag, 0);
  EXPECT_EQ(ToolingSession.MarkedCount, 1);
  // Marking by window is done after one window and leaves no command waiting.
  EXPECT_EQ(ToolingSession.CommandCode, 0);
  EXPECT_EQ(MainSession.MarkedCount, 0);
}

TEST_F(ToolingCanvas, TheLeadPickTakesTheNearerOfAProfilesStartAndMiddle) {
  Add(LineIn(0, 0, 100, 0));           // start (0, 0), middle (50, 0)
  Add(Boxed(PunchAt(20, 0), -5, -5, 120, 5));  // never a candidate
  struct LeadCase {
    double X;
    std::int16_t End;
  };
  // At 25 the start and the middle are equally far and the start wins. At 90 the finish (100, 0)
  // would be nearest, but it is not a choice, so the middle is given.
  const LeadCase cases[] = {{10, 1}, {30, 2}, {25, 1}, {90, 2}};
  for (const LeadCase& c : cases) {
    SCOPED_TRACE(c.X);
    std::int32_t record = 0;
    std::int16_t end = 0;
    EXPECT_TRUE(PickLeadEnd(ToolingSession, c.X, 0, record, end));
    EXPECT_EQ(record, 2);
    EXPECT_EQ(end, c.End);
  }
  // Both start at -1, so the zeros afterwards show that a miss clears them and does not just leave
  // them as they were.
  std::int32_t record = -1;
  std::int16_t end = -1;
  EXPECT_FALSE(PickLeadEnd(ToolingSession, 50, 50, record, end));
  EXPECT_EQ(record, 0);
  EXPECT_EQ(end, 0);
}

}  // namespace
