// The trim dialog driven headless and its four commands: profiles and
// clicks give the records written, at the parallel and tangent limits and
// in a flipped drawing; one undo step a trim, the remembered choice and the
// close. A filleted and trimmed outline is saved as "trim_outline.png".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../input/InputFixture.h"
#include "TestSupport.h"
#include "NoRoomForTheChange.h"
#include "canvas/CanvasMouse.h"
#include "canvas_core/Primitives.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "edit/Corners.h"
#include "edit/EditCommands.h"
#include "edit/EditState.h"
#include "edit/Trims.h"
#include "platform/CanvasSurface.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "render/DrawEntity.h"
#include "workfiles/Colours.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionFiles.h"
#include "workfiles/SessionState.h"

namespace {

using core::EntityRecord;

EntityRecord Line(float x1, float y1, float x2, float y2) {
  EntityRecord r = testsupport::LineRecord(x1, y1, x2, y2, 0);
  core::UpdateEntity(r);
  return r;
}

EntityRecord Arc(float cx, float cy, float radius, float start, float sweep) {
  EntityRecord r = testsupport::ArcRecord(cx, cy, radius, start, sweep, 0);
  core::UpdateEntity(r);
  return r;
}

platform::Form* Loaded(const std::string& name) {
  for (platform::Form* f : platform::LoadedForms())
    if (f->Name() == name) return f;
  return nullptr;
}

struct Pt {
  double x, y;
};

class TrimTest : public inputtest::InputTest {
 protected:
  TrimTest() {
    Machine.MachineFilePrefix = session.Dir() + "Mach.";
    EditCommand.TrimOption = 0;
    InstallEditLinks();
  }
  ~TrimTest() override {
    if (platform::Form* f = Loaded("TrimForm")) f->Unload();
  }
  platform::Form& Open(int option) {
    ShowTrimForm();
    platform::Form& f = *Loaded("TrimForm");
    f.Get<platform::ComboBox>("TrimList")->SetListIndex(option);
    return f;
  }
  void Click(Pt p, int button = 1) {
    double x = p.x, y = p.y;
    CanvasMouseDown(MainSession, button, 0, x, y);
  }
  using InputTest::Type;
  void Fresh() {
    if (platform::Form* f = Loaded("TrimForm")) f->Unload();
    MainSession.RecordCount = MainSession.StoredRecordCount = 1;
  }
};

void ExpectPoint(const core::PointXY& p, double x, double y) {
  EXPECT_NEAR(p.X, x, 2e-3);
  EXPECT_NEAR(p.Y, y, 2e-3);
}

struct Expected {
  std::int32_t record;
  Pt start, end;
};

struct Case {
  const char* what;
  int option;
  std::vector<EntityRecord> profiles;
  std::vector<Pt> clicks;
  std::vector<Expected> after;
  bool changed;
};

// The trim and corner dialogs open over the window they were opened from,
// where the geometry input dialogs stand: the first centred over it, never
// at the corner of the screen, and each where the last one was left.
TEST_F(TrimTest, TheTrimAndCornerDialogsOpenWhereTheInputDialogsStand) {
  platform::Form owner("TrimOwner");
  owner.SetResizable(true);
  owner.Move(1500, 1200, 15000, 10500);
  const struct {
    const char* name;
    void (*show)();
  } rows[] = {{"TrimForm", ShowTrimForm}, {"CornerForm", ShowCornerForm}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    owner.Show();
    ASSERT_EQ(platform::ActiveForm(), &owner);
    Command.InputFormLeft = Command.InputFormTop = -999.0f;
    row.show();
    platform::Form& f = *Loaded(row.name);
    const int ownerX = owner.Left() + owner.Width() / 2, ownerY = owner.Top() + owner.Height() / 2;
    EXPECT_NEAR(f.Left() + f.Width() / 2, ownerX, 600);
    EXPECT_NEAR(f.Top() + f.Height() / 2, ownerY, 600);
    EXPECT_EQ(Command.InputFormLeft, static_cast<float>(f.Left()));
    EXPECT_EQ(Command.InputFormTop, static_cast<float>(f.Top()));
    f.Move(4500, 1500);
    f.Unload();
    EXPECT_EQ(Command.InputFormLeft, 4500.0f);
    EXPECT_EQ(Command.InputFormTop, 1500.0f);
    owner.Show();
    row.show();
    EXPECT_EQ(f.Left(), 4500);
    EXPECT_EQ(f.Top(), 1500);
    f.Unload();
  }
  owner.Unload();
}

TEST_F(TrimTest, ProfilesAndClicksGiveTheTrimmedRecords) {
  const std::vector<Case> cases = {
      {"individual, clicked left of a boundary",
       1,
       {Line(0, 100, 200, 100), Line(100, 50, 100, 150)},
       {{50, 100}, {100, 120}},
       {{2, {0, 100}, {100, 100}}},
       true},
      {"individual, extended to a boundary beyond",
       1,
       {Line(10, 100, 80, 100), Line(100, 50, 100, 150)},
       {{40, 100}, {100, 110}},
       {{2, {10, 100}, {100, 100}}},
       true},
      {"double, two lines short of each other",
       2,
       {Line(100, 100, 140, 100), Line(150, 110, 150, 200)},
       {{120, 100}, {150, 150}},
       {{2, {100, 100}, {150, 100}}, {3, {150, 100}, {150, 200}}},
       true},
      {"double, parallel lines meet nowhere",
       2,
       {Line(100, 100, 140, 100), Line(100, 120, 140, 120)},
       {{120, 100}, {120, 120}},
       {{2, {100, 100}, {140, 100}}, {3, {100, 120}, {140, 120}}},
       false},
      {"shortest ends of a plus sign",
       3,
       {Line(100, 100, 200, 100), Line(130, 50, 130, 200)},
       {{130, 100}},
       {{2, {130, 100}, {200, 100}}, {3, {130, 100}, {130, 200}}},
       true},
      {"shortest ends, a crossing at the middle moves the end",
       3,
       {Line(100, 100, 200, 100), Line(150, 50, 150, 150)},
       {{150, 100}},
       {{2, {100, 100}, {150, 100}}, {3, {150, 50}, {150, 100}}},
       true},
      {"to sheet, through the sheet from below to above",
       0,
       {Line(100, -50, 100, 600)},
       {{100, 200}},
       {{2, {100, 0}, {100, 500}}},
       true},
      {"to sheet, the start exactly on the bottom edge line",
       0,
       {Line(-5, 0, 50, 30)},
       {{20, 14}},
       {{2, {0, 2.7273}, {50, 30}}},
       true},
      {"to sheet, both ends on the sheet",
       0,
       {Line(10, 10, 60, 10)},
       {{30, 10}},
       {{2, {10, 10}, {60, 10}}},
       false},
      {"to sheet, a line under 1 mm over an edge",
       0,
       {Line(-0.4f, 10, 0.4f, 10)},
       {{0, 10}},
       {{2, {-0.4, 10}, {0.4, 10}}},
       false},
      {"shortest ends, a line just clear of an arc's top",
       3,
       {Arc(300, 300, 50, 0, 180), Line(250, 350.01f, 350, 350.01f)},
       {{300, 350}},
       {{3, {250, 350.01}, {350, 350.01}}},
       false},
      {"shortest ends, a line just under an arc's top",
       3,
       {Arc(300, 300, 50, 0, 180), Line(250, 349.9f, 400, 349.9f)},
       {{303, 349.9}},
       {{3, {303.1606, 349.9}, {400, 349.9}}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    for (const EntityRecord& r : c.profiles) session.Add(r);
    platform::Form& f = Open(c.option);
    for (const Pt& p : c.clicks) Click(p);
    for (const Expected& e : c.after) {
      const EntityRecord r = MainRecord(e.record);
      ExpectPoint(r.Points[1], e.start.x, e.start.y);
      ExpectPoint(r.Points[3], e.end.x, e.end.y);
    }
    EXPECT_EQ(EditCommand.TrimUndoCount, c.changed ? 1 : 0);
    EXPECT_EQ(f.Get<platform::CommandButton>("UndoButton")->Enabled(), c.changed);
    if (c.changed) {
      // One trim, one undo step, however many records it changed.
      f.Get<platform::CommandButton>("UndoButton")->Press();
      for (std::size_t k = 0; k < c.profiles.size(); ++k) {
        const EntityRecord r = MainRecord(static_cast<std::int32_t>(k) + 2);
        ExpectPoint(r.Points[1], c.profiles[k].Points[1].X, c.profiles[k].Points[1].Y);
        ExpectPoint(r.Points[3], c.profiles[k].Points[3].X, c.profiles[k].Points[3].Y);
      }
    }
  }
}

// A trim on a disk with no room for its undo step: the record is written
// back as it was, as the trim could not be undone, the window is drawn
// again and "Disk Error !" is said once. With room the same trim goes in.
TEST_F(TrimTest, ATrimWhoseCheckpointCannotBeWrittenChangesNothing) {
  const std::int32_t n = session.Add(Line(0, 100, 200, 100));
  for (int i = 0; i < 40; ++i) session.Add(Line(300.0f + i, 0, 300.0f + i, 20));
  const EntityRecord before = MainRecord(n);
  std::vector<std::string> warnings;
  UndoHooks.ShowWarning = [&warnings](const std::string& text) { warnings.push_back(text); };
  session.redraws.clear();
  {
    EntityRecord record = before;
    testsupport::NoRoomForTheChange full;
    ApplyTrimIndividual(n, record, {50, 100}, {100, 100});
    EXPECT_TRUE(full.Reached());
  }
  EXPECT_EQ(warnings, std::vector<std::string>{"Disk Error !"});
  EXPECT_EQ(MainRecord(n), before);
  EXPECT_FALSE(session.redraws.empty()) << "the window still shows the trim";
  EXPECT_FALSE(workfiles::SessionFilesOf(MainSession).CanUndo());
  warnings.clear();
  EntityRecord record = before;
  ApplyTrimIndividual(n, record, {50, 100}, {100, 100});
  EXPECT_TRUE(warnings.empty());
  ExpectPoint(MainRecord(n).Points[3], 100, 100);
  UndoHooks.ShowWarning = nullptr;
}

TEST_F(TrimTest, AnArcKeepsTheSideItWasClickedOn) {
  session.Add(Arc(300, 300, 50, 0, 180));
  session.Add(Line(300, 200, 300, 400));
  Open(1);
  Click({330, 340});
  EXPECT_EQ(MainSession.CommandCode, kCommandTrimIndividualNext);
  Click({300, 360});
  const EntityRecord arc = MainRecord(2);
  EXPECT_NEAR(arc.Params[10], 0, 1e-3);
  EXPECT_NEAR(arc.Params[11], 90, 0.05);
  ExpectPoint(arc.Points[3], 300, 350);
  EXPECT_EQ(MainSession.CommandCode, kCommandTrimIndividual);
}

TEST_F(TrimTest, CrossingsOfAFlippedDrawingAreTakenIntoEachRecordsFrame) {
  // The lines stand before a flip in X: on the canvas x becomes 1000 - x.
  session.Add(Line(100, 100, 200, 100));
  session.Add(Line(130, 50, 130, 200));
  session.Add(canvastest::FlipRotate(0, 1, 0));
  Open(3);
  Click({870, 100});
  ExpectPoint(MainRecord(2).Points[1], 130, 100);
  ExpectPoint(MainRecord(2).Points[3], 200, 100);
  ExpectPoint(MainRecord(3).Points[1], 130, 100);

  Fresh();
  session.Add(Line(100, 100, 140, 100));
  session.Add(Line(150, 110, 150, 200));
  session.Add(canvastest::FlipRotate(0, 1, 0));
  Open(2);
  Click({880, 100});
  Click({850, 150});
  ExpectPoint(MainRecord(2).Points[3], 150, 100);
  ExpectPoint(MainRecord(3).Points[1], 150, 100);
}

// The sheet is 1000 by 500 in the frame of the records before a quarter
// turn, 500 by 1000 on the canvas after it: a line before the turn is
// trimmed at its own frame's edges, where the sheet edges of the crossings
// stand too.
TEST_F(TrimTest, ALineBeforeAQuarterTurnIsTrimmedAtTheSheetOfItsOwnFrame) {
  // Part (x, y) stands at canvas (500 - y, x).
  session.Add(Line(100, -50, 100, 600));
  session.Add(canvastest::FlipRotate(90, 0, 0));
  Open(0);
  Click({300, 100});
  ExpectPoint(MainRecord(2).Points[1], 100, 0);
  ExpectPoint(MainRecord(2).Points[3], 100, 500);
  EXPECT_EQ(EditCommand.TrimUndoCount, 1);

  // A line after the turn is in the canvas frame: 500 wide, 1000 high.
  Fresh();
  session.Add(canvastest::FlipRotate(90, 0, 0));
  session.Add(Line(-20, 800, 600, 800));
  Open(0);
  Click({300, 800});
  ExpectPoint(MainRecord(3).Points[1], 0, 800);
  ExpectPoint(MainRecord(3).Points[3], 500, 800);

  // Trim Individual to the sheet's top edge in the line's frame.
  Fresh();
  session.Add(Line(100, 100, 100, 700));
  session.Add(canvastest::FlipRotate(90, 0, 0));
  Open(1);
  Click({200, 100});  // part (100, 300): the side kept
  EXPECT_EQ(MainSession.CommandCode, kCommandTrimIndividualNext);
  Click({0, 100});  // the top edge at part (100, 500)
  ExpectPoint(MainRecord(2).Points[1], 100, 100);
  ExpectPoint(MainRecord(2).Points[3], 100, 500);
}

TEST_F(TrimTest, RightClickAndUndoReleaseAHeldPick) {
  session.Add(Line(100, 100, 140, 100));
  session.Add(Line(150, 110, 150, 200));
  platform::Form& f = Open(2);
  Click({120, 100});
  EXPECT_EQ(MainSession.CommandCode, kCommandTrimDoubleNext);
  EXPECT_EQ(TrimPicksHeld(), 1);
  Click({0, 0}, 2);
  EXPECT_EQ(MainSession.CommandCode, kCommandTrimDouble);
  EXPECT_EQ(TrimPicksHeld(), 0);

  // A trim, then a held pick, then Undo: the pick goes with the trim.
  Click({120, 100});
  Click({150, 150});
  Click({150, 150});
  EXPECT_EQ(TrimPicksHeld(), 1);
  f.Get<platform::CommandButton>("UndoButton")->Press();
  EXPECT_EQ(TrimPicksHeld(), 0);
  EXPECT_EQ(MainSession.CommandCode, kCommandTrimDouble);
  ExpectPoint(MainRecord(2).Points[3], 140, 100);
  EXPECT_FALSE(f.Get<platform::CommandButton>("UndoButton")->Enabled());
}

TEST_F(TrimTest, TheChoiceIsRememberedPerMachineAndAStrangeFileKeepsTheCurrentOne) {
  session.Add(Line(10, 10, 60, 10));
  platform::WriteLines(TrimSettingsFile(), {"-2", "******"});
  ShowTrimForm();
  platform::Form& f = *Loaded("TrimForm");
  EXPECT_EQ(MainSession.CommandCode, kCommandTrimDouble);
  EXPECT_EQ(f.Get<platform::ComboBox>("TrimList")->Text(), "Trim Double");
  f.Get<platform::ComboBox>("TrimList")->SetListIndex(1);
  EXPECT_EQ(platform::ReadLines(TrimSettingsFile()), (std::vector<std::string>{"1", "******"}));
  EXPECT_EQ(MainSession.CommandCode, kCommandTrimIndividual);
  f.Unload();
  for (const char* strange : {"7", "abc", ""}) {
    SCOPED_TRACE(strange);
    platform::WriteLines(TrimSettingsFile(), {strange, "******"});
    ShowTrimForm();
    EXPECT_EQ(EditCommand.TrimOption, 1);
    EXPECT_EQ(MainSession.CommandCode, kCommandTrimIndividual);
    Loaded("TrimForm")->Unload();
  }
}

TEST_F(TrimTest, ClosingEndsTheCommandAtTheLastRecordsEnd) {
  session.Add(Line(100, 100, 200, 100));
  session.Add(Line(130, 50, 130, 200));
  session.Add(Line(400, 300, 420, 310));
  platform::Form& f = Open(3);
  Click({130, 100});
  f.Get<platform::CommandButton>("ExitButton")->Press();
  EXPECT_EQ(MainSession.CommandCode, 0);
  EXPECT_FLOAT_EQ(MainSession.CurrentX, 420);
  EXPECT_FLOAT_EQ(MainSession.CurrentY, 310);
  EXPECT_EQ(EditCommand.TrimUndoCount, 0);
  EXPECT_EQ(Loaded("TrimForm"), nullptr);

  // Esc in the trim list closes it the same way.
  platform::Form& again = Open(3);
  platform::PressKey(*again.Get<platform::ComboBox>("TrimList"), platform::KeyEscape);
  EXPECT_EQ(Loaded("TrimForm"), nullptr);
  EXPECT_EQ(MainSession.CommandCode, 0);
}

TEST_F(TrimTest, AFilletedAndTrimmedOutlineToPng) {
  // A frame of four overlapping lines: the corners trimmed to each other,
  // then two of them filleted and one chamfered.
  session.Add(Line(80, 100, 420, 100));
  session.Add(Line(400, 80, 400, 320));
  session.Add(Line(420, 300, 80, 300));
  session.Add(Line(100, 320, 100, 80));
  Open(3);
  for (Pt p : {Pt{400, 100}, Pt{400, 300}, Pt{100, 300}, Pt{100, 100}}) Click(p);
  Loaded("TrimForm")->Unload();
  Machine.ProfilerPresent = -1;
  for (std::int16_t option : {std::int16_t{2}, std::int16_t{1}}) {
    EditCommand.CornerOption = option;
    ShowCornerForm();
    platform::Form& corner = *Loaded("CornerForm");
    InputTest::Type(*corner.Get<platform::TextBox>("CornerBox"), option == 2 ? "40" : "60");
    if (option == 2) {
      Click({400, 100});
      Click({100, 300});
    } else {
      Click({400, 300});
    }
    corner.Unload();
  }
  ASSERT_EQ(MainSession.RecordCount, 8);

  platform::CanvasSurface canvas(500, 400);
  std::int16_t dark = 1;
  SetDefaultColours(dark);
  canvas.SetBackColor(Colours.BackgroundColour);
  canvas.SetScale(0, 400, 500, -400);
  DrawSurfaces.Main = &canvas;
  MainSession.ViewExtents = {0.0f, 400.0f, 500.0f, 0.0f};
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n)
    DrawEntity(CanvasWindow::Main, n, MainRecord(n), kDrawNormal);
  DrawSurfaces.Main = nullptr;
  ASSERT_TRUE(canvas.SavePicture(testsupport::PicturePath(session.Dir(), "trim_outline.png")));
  // The outline is closed: each record starts where the one before ends.
  for (std::int32_t n = 3; n <= MainSession.RecordCount; ++n)
    ExpectPoint(MainRecord(n).Points[1], MainRecord(n - 1).Points[3].X, MainRecord(n - 1).Points[3].Y);
}

}  // namespace
