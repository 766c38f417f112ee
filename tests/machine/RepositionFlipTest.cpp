// Repositions and Flip / Rotates: the accepted distance range, the
// refusals, the records written and the range list they extend; and a
// drawing shown through a flip and a turn.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MachineFixture.h"
#include "TestSupport.h"
#include "canvas/PointTakers.h"
#include "canvas_core/Primitives.h"
#include "edit/Snapping.h"
#include "input/InputFrame.h"
#include "machine/MachineForms.h"
#include "platform/CanvasSurface.h"
#include "render/DrawEntity.h"
#include "workfiles/Colours.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/RepositionRange.h"
#include "workfiles/SheetTransform.h"

using machinetest::MachineTest;

namespace {

class Repositions : public MachineTest {
 protected:
  Repositions() {
    core::EntityRecord header = Header();
    header.Params[7] = 2000.0f;  // clamp 1
    header.Params[8] = 1500.0f;  // clamp 2
    PutHeader(header);
    Drawing.ClampsSet = -1;
    MainSession.CurrentX = 1000.0f;
    MainSession.CurrentY = 500.0f;
    ScanSheetTo(MainSession.RecordCount);
  }
  platform::Form& Open() {
    RepositionDialog().Open();
    return RepositionDialog().Form();
  }
  static std::string Help(platform::Form& form) { return Get<platform::Label>(form, "HelpLabel").Caption(); }
};

}  // namespace

TEST_F(Repositions, TheRangeFollowsTheTravelAndTheClamps) {
  platform::Form& form = Open();
  EXPECT_EQ(form.Caption(), "Add Reposition");
  EXPECT_EQ(MainSession.CommandCode, kCommandReposition);
  // From the current point: 2500 - 1000 up, 2500 - 1000 - 2500 down.
  EXPECT_EQ(Help(form), "1500 to -1000");
  EXPECT_TRUE(Box(form, 3).HasFocus());
  EXPECT_EQ(Box(form, 4).Text(), "2");
  EXPECT_EQ(Box(form, 5).Text(), "-2");
  // Clamp 1 at 2000 may go down to its least position 100: 1900 at most.
  Type(form, 1, "400");
  Box(form, 3).SetFocus();
  EXPECT_EQ(Help(form), "1900 to -400");
  // Clamp 2 at 1500 must stay 50 inside the sheet edge at 3000.
  Drawing.SheetX = 1800.0f;
  Type(form, 1, "1000");
  Box(form, 3).SetFocus();
  EXPECT_EQ(Help(form), "1500 to -250");
  // What the canvas's click of this command works out is the same range.
  RepositionRangeAt(1000.0, 500.0, Header());
  EXPECT_FLOAT_EQ(RepositionCommand.From, 1500.0f);
  EXPECT_FLOAT_EQ(RepositionCommand.To, -250.0f);
  Press(form, "InptCncl");
  EXPECT_FLOAT_EQ(RepositionCommand.From, 0.0f);
}

// A clicked position: the canvas shows the range that leaving box 1 with
// the same position shows, and Ok enforces it.
TEST_F(Repositions, AClickedPositionShowsTheRangeThatLeavingTheBoxAndOkUse) {
  core::EntityRecord header = Header();
  header.Params[7] = 100.0f;  // clamp 1
  header.Params[8] = 600.0f;  // clamp 2
  PutHeader(header);
  Drawing.SheetX = 2000.0f;
  Machine.RepositionStroke = 1000.0f;
  Machine.ClampRanges[1].Min = 50.0f;
  ScanSheetTo(MainSession.RecordCount);
  platform::Form& form = Open();
  ASSERT_EQ(MainSession.CommandCode, kCommandReposition);
  // The canvas writes into the dialog as the main window's links do.
  MainSession.Links.SetText = [&form](const std::string& f, const std::string& c, const std::string& text) {
    if (f != form.Name()) return;
    if (c == "HelpLabel") Get<platform::Label>(form, "HelpLabel").SetCaption(text);
    if (c.rfind("InptBox(", 0) == 0) Box(form, std::stoi(c.substr(8))).SetText(text);
  };
  TakeStopPoint(MainSession, 1, 300.0, 100.0);
  EXPECT_EQ(Box(form, 1).Text(), "300");
  EXPECT_EQ(Help(form), "50 to -300");
  // Ok checks that range: -500 lies outside it.
  Type(form, 3, "-500");
  Press(form, "InptOk");
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Reposition !"});
  EXPECT_EQ(MainSession.RecordCount, 1);
  // Box 1 left with the clicked position: the same range.
  Box(form, 1).SetFocus();
  Box(form, 3).SetFocus();
  EXPECT_EQ(Help(form), "50 to -300");
  Type(form, 3, "-200");
  Press(form, "InptOk");
  EXPECT_EQ(MainSession.RecordCount, 2);
}

TEST_F(Repositions, OkTestsTheDistanceForThePositionBeingStored) {
  platform::Form& form = Open();
  // Typed and Ok pressed with the focus still in the box: the range is
  // worked out for 1400 (up to 1100), so 1300 is refused.
  Type(form, 3, "1300");
  Type(form, 1, "1400");
  Press(form, "InptOk");
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Reposition !"});
  EXPECT_EQ(MainSession.RecordCount, 1);
  Type(form, 1, "1000");
  Press(form, "InptOk");
  EXPECT_EQ(MainSession.RecordCount, 2);
}

TEST_F(Repositions, RefusalsNameTheirFault) {
  const struct {
    const char* x;
    const char* y;
    const char* d;
    const char* message;
  } cases[] = {
      {"-0.01", "500", "100", "Pre-Reposition Co-ordinate is Out Of Limits in X !"},
      {"2500.01", "500", "100", "Pre-Reposition Co-ordinate is Out Of Limits in X !"},
      {"1000", "1250.01", "100", "Pre-Reposition Co-ordinate is Out Of Limits in Y !"},
      {"1000", "49.99", "100", "Pre-Reposition Y Co-ordinate Must Be at Least 50 !"},
      {"1000", "500", "0", "Invalid Reposition !"},
      {"1000", "500", "1500.01", "Invalid Reposition !"},
      {"1000", "500", "-1000.01", "Invalid Reposition !"},
      {"1000", "500", "(", "Invalid Reposition !"},  // does not evaluate: 0
  };
  platform::Form& form = Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.x) + " " + c.y + " " + c.d);
    dialogs.messages.clear();
    Type(form, 1, c.x);
    Type(form, 2, c.y);
    Type(form, 3, c.d);
    Press(form, "InptOk");
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{c.message});
  }
  EXPECT_EQ(MainSession.RecordCount, 1);
  // The range ends and a position on the limits are inside.
  Type(form, 1, "1000");
  Type(form, 2, "50");
  Type(form, 3, "1500");
  Press(form, "InptOk");
  EXPECT_EQ(MainSession.RecordCount, 2);
}

TEST_F(Repositions, AnAddedRepositionOpensTheNextRange) {
  platform::Form& form = Open();
  Type(form, 3, "600");
  Type(form, 4, "3");
  Type(form, 5, "-3");
  Press(form, "InptOk");
  ASSERT_FALSE(form.Loaded());
  const core::EntityRecord r = session.Record(2);
  EXPECT_EQ(r.Type, core::TypeReposition);
  EXPECT_EQ(r.Name.Trimmed(), "Reposition");
  EXPECT_EQ(r.Points[4], (core::PointXY{1000.0f, 500.0f}));
  EXPECT_EQ(r.Points[1], r.Points[4]);
  EXPECT_FLOAT_EQ(r.Params[1], 600.0f);
  EXPECT_FLOAT_EQ(r.Params[2], 3.0f);
  EXPECT_FLOAT_EQ(r.Params[3], -600.0f);
  EXPECT_FLOAT_EQ(r.Params[4], 1900.0f);
  EXPECT_FLOAT_EQ(r.Params[5], -3.0f);
  EXPECT_EQ(r.MachFunction, 0);
  EXPECT_EQ(SheetScan.RepositionRangeIndex, 1);
  EXPECT_EQ(SheetScan.RepositionRanges[0].LastRecord, 2);
  EXPECT_FLOAT_EQ(SheetScan.RepositionRanges[1].UpperLimitX, 1900.0f);
  EXPECT_DOUBLE_EQ(SheetScan.RepositionOffset, -600.0);
  // The next one offers the distance and back-off, but -2 for a return of
  // 0 or less.
  platform::Form& next = Open();
  EXPECT_EQ(Box(next, 3).Text(), "600");
  EXPECT_EQ(Box(next, 4).Text(), "3");
  EXPECT_EQ(Box(next, 5).Text(), "-2");
  Press(next, "InptCncl");
}

TEST_F(Repositions, EditingKeepsTheRecordNumberAndMarkAndTestsItsOwnRange) {
  const std::int32_t first = session.Add(canvastest::Reposition(500.0f));
  core::EntityRecord second = canvastest::Reposition(100.0f);
  second.Points[4] = {400.0f, 500.0f};
  second.MarkFlag = -1;
  core::UpdateEntity(second);
  const std::int32_t n = session.Add(second);
  ASSERT_EQ(first, 2);
  ScanSheetTo(MainSession.RecordCount);
  MainSession.PickedEntity = n;
  MainSession.PickedCopy = session.Record(n);
  MainSession.InputMode = 2;
  platform::Form& form = Open();
  EXPECT_EQ(form.Caption(), "Edit Reposition");
  EXPECT_EQ(Box(form, 3).Text(), "100");
  // Its range is the one after the first Reposition: limits -500 to 2000.
  Type(form, 1, "-100");
  Type(form, 3, "200");
  Press(form, "InptOk");
  EXPECT_TRUE(dialogs.Texts().empty());
  EXPECT_EQ(MainSession.RecordCount, 3);
  const core::EntityRecord r = session.Record(n);
  EXPECT_FLOAT_EQ(r.Points[4].X, -100.0f);
  EXPECT_FLOAT_EQ(r.Params[1], 200.0f);
  EXPECT_FLOAT_EQ(r.Params[3], -700.0f);
  EXPECT_EQ(r.MarkFlag, -1);
  EXPECT_DOUBLE_EQ(SheetScan.RepositionOffset, -700.0);  // rescanned to the end
}

TEST_F(Repositions, TheSixtyFirstRepositionIsRefused) {
  for (int i = 0; i < 60; ++i) session.Add(i % 2 == 0 ? canvastest::Reposition(1.0f) : canvastest::FlipRotate(0, -1, 0));
  ScanSheetTo(MainSession.RecordCount);
  MainSession.CurrentX = 1000.0f;
  platform::Form& form = Open();
  Type(form, 3, "1");
  Press(form, "InptOk");
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Too Many Repositions And Flip / Rotates !"});
  EXPECT_EQ(MainSession.RecordCount, 61);
  Press(form, "InptCncl");
  dialogs.messages.clear();
  FlipDialog().Open();
  Get<platform::CheckBox>(FlipDialog().Form(), "FlipCheck", 1).SetValue(1);
  Press(FlipDialog().Form(), "InptOk");
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Too Many Repositions And Flip / Rotates !"});
  Press(FlipDialog().Form(), "InptCncl");
}

TEST_F(MachineTest, FlipRotateRecordsAndRefusal) {
  const struct {
    int flipX, flipY, turn;
    std::int16_t fx, fy;
  } cases[] = {{1, 0, 0, -1, 0}, {0, 0, 1, 0, 0}, {1, 1, 2, -1, -1}, {0, 1, 3, 0, -1}};
  platform::Form& form = FlipDialog().Form();
  FlipDialog().Open();
  Press(form, "InptOk");
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Flip / Rotate !"});
  Press(form, "InptCncl");
  for (const auto& c : cases) {
    FlipDialog().Open();
    EXPECT_EQ(form.Caption(), "Add Flip / Rotate");
    EXPECT_EQ(MainSession.CommandCode, kCommandFlipRotate);
    Get<platform::CheckBox>(form, "FlipCheck", 1).SetValue(c.flipX);
    Get<platform::CheckBox>(form, "FlipCheck", 2).SetValue(c.flipY);
    Get<platform::OptionButton>(form, "RotateOption", c.turn).SetValue(true);
    Type(form, 1, "12.125");
    Press(form, "InptOk");
    ASSERT_FALSE(form.Loaded());
    const core::EntityRecord r = session.Record(MainSession.RecordCount);
    EXPECT_EQ(r.Type, core::TypeFlipRotate);
    EXPECT_EQ(r.Name.Trimmed(), "Flip / Rotate");
    EXPECT_FLOAT_EQ(r.Points[4].X, 12.12f);  // 2 decimals, a tie to the even digit
    EXPECT_EQ(r.IntParams[1], c.fx);
    EXPECT_EQ(r.IntParams[2], c.fy);
    EXPECT_FLOAT_EQ(r.Params[10], 90.0f * c.turn);
    EXPECT_FLOAT_EQ(r.Params[3], Machine.LimitMinX);
    EXPECT_FLOAT_EQ(r.Params[4], Machine.LimitMaxX);
    // The snap files are built when a snap next reads them, through the
    // new sheet transform.
    EXPECT_TRUE(SnapFilesStale(1));
    EXPECT_EQ(SnapFiles(1).SourceCount, MainSession.RecordCount);
  }
  EXPECT_EQ(session.redraws.size(), 4u);
  // Editing one held at 89.999 shows no turn and, with no flip, is refused.
  core::EntityRecord odd = canvastest::FlipRotate(89.999f, 0, 0);
  MainSession.PickedEntity = session.Add(odd);
  MainSession.PickedCopy = odd;
  MainSession.InputMode = 2;
  dialogs.messages.clear();
  FlipDialog().Open();
  EXPECT_EQ(form.Caption(), "Edit Flip / Rotate");
  EXPECT_TRUE(Get<platform::OptionButton>(form, "RotateOption", 0).Value());
  Press(form, "InptOk");
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Flip / Rotate !"});
  Press(form, "InptCncl");
}

TEST_F(MachineTest, ADrawingShownThroughAFlipAndATurnToPng) {
  platform::CanvasSurface canvas(900, 600);
  std::int16_t dark = 1;
  SetDefaultColours(dark);
  canvas.SetBackColor(Colours.BackgroundColour);
  DrawSurfaces.Main = &canvas;
  MainSession.Links.Redraw = [](std::int16_t flag) { RedrawDrawing(flag); };
  core::EntityRecord header = Header();
  header.Params[1] = 600.0f;
  header.Params[2] = 300.0f;
  PutHeader(header);
  Drawing.SheetX = 600.0f;
  Drawing.SheetY = 300.0f;
  // An L of profiles near the sheet's lower left corner before the flip.
  session.Add(canvastest::Line(20, 20, 200, 20));
  session.Add(canvastest::Line(20, 20, 20, 120));
  session.Add(canvastest::Punch(60, 60));
  FlipDialog().Open();
  platform::Form& form = FlipDialog().Form();
  Get<platform::CheckBox>(form, "FlipCheck", 1).SetValue(1);
  Get<platform::OptionButton>(form, "RotateOption", 2).SetValue(true);
  Press(form, "InptOk");
  ASSERT_FALSE(form.Loaded());
  // A turn by 180 and a flip in X leave the shape mirrored in Y: the L's
  // corner stands at the upper left of the sheet.
  double x = 0, y = 0;
  BuildSheetTransformAt(1);
  EXPECT_EQ(SheetScan.SheetTransformCount, 2);
  PartToCanvas(20, 20, x, y);
  EXPECT_NEAR(x, 20.0, 1e-3);
  EXPECT_NEAR(y, 280.0, 1e-3);
  EXPECT_TRUE(canvas.SavePicture(testsupport::PicturePath(session.Dir(), "machine_flip_turn.png")));
  DrawSurfaces.Main = nullptr;
}
