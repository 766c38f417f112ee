// The corner dialog driven headless and the corners it makes: two line
// profiles and a click give the records written, the limits of the pick
// (parallel, 1 mm apart, punch-tooled) and the set-back, one undo step a
// corner, the remembered values and the close.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../input/InputFixture.h"
#include "NoRoomForTheChange.h"
#include "TestSupport.h"
#include "canvas/CanvasMouse.h"
#include "core/EntityUpdate.h"
#include "core/Format.h"
#include "core/Settings.h"
#include "canvas_core/RecordHelpers.h"
#include "edit/CornerForm.h"
#include "edit/Corners.h"
#include "edit/EditCommands.h"
#include "edit/EditState.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "workfiles/SessionFiles.h"
#include "workfiles/CommandCodes.h"

namespace {

using core::EntityRecord;

// The update fills in the derived values, such as the length in Params[1], so the record goes into
// the drawing as a finished one.
EntityRecord Line(float x1, float y1, float x2, float y2, std::int16_t side = 0) {
  EntityRecord r = testsupport::LineRecord(x1, y1, x2, y2, side);
  core::UpdateEntity(r);
  return r;
}

// A line from the origin of `length` at `angle`.
EntityRecord Ray(double angle, double length) {
  // The end point is rounded to float, and an angle worked back from it could fall just below 3
  // degrees when exactly 3 is wanted. Params[10] is therefore set to the wanted angle and the
  // record updated again.
  double x = 0, y = 0;
  core::PolarToXY(length, angle, x, y);
  EntityRecord r = Line(0, 0, static_cast<float>(x), static_cast<float>(y));
  r.Params[10] = static_cast<float>(angle);
  core::UpdateEntity(r);
  return r;
}

// Looks the form up among those loaded at this moment, so a null result also shows that the dialog
// has closed.
platform::Form* Loaded(const std::string& name) {
  for (platform::Form* f : platform::LoadedForms())
    if (f->Name() == name) return f;
  return nullptr;
}

// Opens the corner dialog on the main drawing and drives it through its controls and through
// canvas clicks. MainSession, Machine and EditCommand are shared state. Record 1 is the drawing's
// header, so the first line added is record 2 and a RecordCount of 3 means two lines.
class CornerTest : public inputtest::InputTest {
 protected:
  CornerTest() {
    Machine.MachineFilePrefix = session.Dir() + "Mach.";
    // The loop needs a profiler: with 0 here its option is hidden and the dialog opens as a
    // chamfer.
    Machine.ProfilerPresent = -1;
    InstallEditLinks();
  }
  // A failed ASSERT leaves a test before it unloads its dialog, and a form still loaded would be
  // found by the next test. Both names are tried because the tooling fixture derives from this
  // one.
  ~CornerTest() override {
    if (platform::Form* f = Loaded("CornerForm")) f->Unload();
    if (platform::Form* f = Loaded("ITCornerForm")) f->Unload();
  }
  platform::Form& Open(std::int16_t option) {
    // The option has to be set before the form is shown, as the form opens on it. The reference
    // returned is good until the form unloads.
    EditCommand.CornerOption = option;
    ShowCornerForm();
    return *Loaded("CornerForm");
  }
  static platform::TextBox& Box(platform::Form& f) { return *f.Get<platform::TextBox>("CornerBox"); }
  // Goes in where a mouse press on the canvas does, so picking, value check and corner run
  // together.
  void Click(double x, double y, int button = 1) { CanvasMouseDown(MainSession, button, 0, x, y); }
  // Returns copies without the header, so index 0 is record 2. The copies keep their content when
  // an undo changes the drawing.
  static std::vector<EntityRecord> Records() {
    std::vector<EntityRecord> out;
    for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) out.push_back(MainRecord(n));
    return out;
  }
};

void ExpectPoint(const core::PointXY& p, double x, double y) {
  EXPECT_NEAR(p.X, x, 2e-4);
  EXPECT_NEAR(p.Y, y, 2e-4);
}

// A comes first, then the new record, then B. The chamfer's value is the length of the new line,
// so at a right angle each line loses 5 / 2 / sin 45 = 3.5355. A fillet of radius 3 takes 3 * tan
// 45 = 3 from each.
TEST_F(CornerTest, ChamferAndFilletOfARightAngleCutBothLinesAndInsertAfterTheFirst) {
  struct Case {
    std::int16_t option;
    const char* value;
    double cut;  // lost by each line at the corner
  };
  for (const Case& c : {Case{1, "5", 5 / 2.0 / std::sin(core::kPi / 4)}, Case{2, "3", 3.0}}) {
    SCOPED_TRACE(c.option);
    session.Add(Line(-50, 0, 0, 0, 1));  // A ends at the corner
    session.Add(Line(0, 0, 0, 50, 1));   // B starts there
    platform::Form& f = Open(c.option);
    InputTest::Type(Box(f), c.value);
    Click(1, 1);
    const std::vector<EntityRecord> r = Records();
    ASSERT_EQ(r.size(), 3u);
    ExpectPoint(r[0].Points[3], -c.cut, 0);
    EXPECT_NEAR(r[0].Params[1], 50 - c.cut, 2e-4);
    ExpectPoint(r[2].Points[1], 0, c.cut);
    ExpectPoint(r[1].Points[1], -c.cut, 0);
    ExpectPoint(r[1].Points[3], 0, c.cut);
    if (c.option == 1) {
      EXPECT_EQ(r[1].Type, core::TypeLineProfile);
      EXPECT_NEAR(r[1].Params[1], 5, 2e-4);
      // The new line runs from A to B in their own direction, so it keeps their side.
      EXPECT_EQ(r[1].CompSide, 1);
    } else {
      EXPECT_EQ(r[1].Type, core::TypeArcProfile);
      EXPECT_FLOAT_EQ(r[1].Params[1], 3);
      EXPECT_NEAR(r[1].Params[11], 90, 1e-3);
      // The arc's centre lies one radius from both lines, which is 3 * sqrt 2 = 4.2426 from the
      // old corner.
      ExpectPoint(r[1].Points[4], -3, 3);
      EXPECT_NEAR(std::hypot(r[1].Points[4].X, r[1].Points[4].Y), 4.2426, 1e-3);
    }
    EXPECT_EQ(EditCommand.CornerUndoCount, 1);
    EXPECT_TRUE(f.Get<platform::CommandButton>("UndoButton")->Enabled());
    // One undo step takes the whole corner back.
    f.Get<platform::CommandButton>("UndoButton")->Press();
    // The header and the two lines remain, with their ends back at the corner, and nothing is left
    // to undo.
    ASSERT_EQ(MainSession.RecordCount, 3);
    ExpectPoint(MainRecord(2).Points[3], 0, 0);
    ExpectPoint(MainRecord(3).Points[1], 0, 0);
    EXPECT_FALSE(f.Get<platform::CommandButton>("UndoButton")->Enabled());
    f.Unload();
    // The next case starts from an empty drawing.
    MainSession.RecordCount = 1;
    // Both counts go back to the header alone, so the next line added becomes record 2 again.
    MainSession.StoredRecordCount = 1;
  }
}

// The first line runs along the x axis into the origin, so the ray's angle is the turn at the
// corner: 0 would go straight on and 180 would fold back. Turns from 3 to 176 degrees are taken
// with both limits included, while a gap of exactly 1.0 is already refused.
TEST_F(CornerTest, PickLimitsDecideWhetherACornerIsMade) {
  struct Case {
    const char* what;
    EntityRecord a, b;
    bool made;
  };
  EntityRecord punched = Line(0, 0, 0, 50);
  // A tooled line with punch letter "A" is refused, whereas the one below with letter "P" takes a
  // corner like an untooled line.
  punched.Tool.Tooled = -1;
  punched.Tool.Letter = "A";
  punched.Tool.StationType = 10;
  EntityRecord head = Line(-50, 0, 0, 0);
  head.Tool.Tooled = -1;
  head.Tool.Letter = "P";
  const std::vector<Case> cases = {
      {"3 degrees off parallel", Line(-50, 0, 0, 0), Ray(3, 50), true},
      {"2.9 degrees", Line(-50, 0, 0, 0), Ray(2.9, 50), false},
      {"176 degrees", Line(-50, 0, 0, 0), Ray(176, 50), true},
      {"176.1 degrees", Line(-50, 0, 0, 0), Ray(176.1, 50), false},
      {"ends 0.9 apart", Line(-50, 0, 0, 0), Line(0, 0.9f, 0, 50), true},
      {"ends 1.0 apart", Line(-50, 0, 0, 0), Line(0, 1, 0, 50), false},
      {"punch tooled", Line(-50, 0, 0, 0), punched, false},
      {"profile head", head, Line(0, 0, 0, 50), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainSession.RecordCount = MainSession.StoredRecordCount = 1;
    session.Add(c.a);
    session.Add(c.b);
    platform::Form& f = Open(2);
    // A radius of 1 sets back tan(angle / 2), about 0.03 at 3 degrees and 28.6 at 176. That fits
    // on lines of 50, so a refusal comes from the pick limits and not from the length.
    InputTest::Type(Box(f), "1");
    Click(0.5, 0.5);
    EXPECT_EQ(MainSession.RecordCount, c.made ? 4 : 3);
    if (c.made) EXPECT_EQ(MainRecord(3).Tool.Letter.Str(), c.a.Tool.Letter.Str());  // the new record is cut like A
    f.Unload();
  }
}

TEST_F(CornerTest, SetBackMustLeaveAQuarterMillimetre) {
  // A chamfer of L at a right angle sets back L / 2 * sqrt 2 on a 4 mm line.
  for (const auto& [value, made] : {std::pair{"5.3", true}, std::pair{"5.4", false}}) {
    SCOPED_TRACE(value);
    MainSession.RecordCount = MainSession.StoredRecordCount = 1;
    session.Add(Line(-4, 0, 0, 0));
    session.Add(Line(0, 0, 0, 50));
    platform::Form& f = Open(1);
    InputTest::Type(Box(f), value);
    Click(0.5, 0.5);
    EXPECT_EQ(MainSession.RecordCount, made ? 4 : 3);
    f.Unload();
  }
}

TEST_F(CornerTest, LinesStartingAtTheCornerAndAClosedOutlinesLastCorner) {
  // Both start at the corner: no swap, the new line runs A to B reversed.
  session.Add(Line(0, 0, -50, 0, 1));
  session.Add(Line(0, 0, 0, 50));
  platform::Form& f = Open(1);
  InputTest::Type(Box(f), "5");
  Click(0.5, 0.5);
  ASSERT_EQ(MainSession.RecordCount, 4);
  // A leaves the corner while the new line arrives from A's cut end, against A's direction, so A's
  // side of 1 becomes -1.
  EXPECT_EQ(MainRecord(3).CompSide, -1);
  ExpectPoint(MainRecord(3).Points[1], -3.5355, 0);
  ExpectPoint(MainRecord(3).Points[3], 0, 3.5355);
  f.Unload();

  // Record 2 starts where the last record ends: the new record goes last.
  MainSession.RecordCount = MainSession.StoredRecordCount = 1;
  // Here the corner lies between the last record, which ends at the origin, and record 2, which
  // starts there. The arc follows the line it continues, so it becomes record 5 and the others
  // keep their numbers.
  session.Add(Line(0, 0, 0, 50));
  session.Add(Line(50, 50, 50, 0));
  session.Add(Line(-50, 0, 0, 0));
  platform::Form& g = Open(2);
  InputTest::Type(Box(g), "3");
  Click(0.5, 0.5);
  ASSERT_EQ(MainSession.RecordCount, 5);
  EXPECT_EQ(MainRecord(5).Type, core::TypeArcProfile);
  ExpectPoint(MainRecord(2).Points[1], 0, 3);
  ExpectPoint(MainRecord(4).Points[3], -3, 0);
}

TEST_F(CornerTest, LoopRunsPastTheCornerAndRoundsFromAQuarterOfTheExtension) {
  struct Case {
    const char* value;
    std::vector<std::int16_t> types;  // of the records in order
    double lineLength;                // of the joining line at the end
  };
  const std::vector<Case> cases = {
      {"2", {120, 130, 120, 130, 120}, 0.4142},
      {"1.2", {120, 120, 120}, 1.2 * std::sqrt(2.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    MainSession.RecordCount = MainSession.StoredRecordCount = 1;
    EntityRecord a = Line(-10, 0, 0, 0);
    a.Params[4] = 1.5f;  // a micro-tag at the corner end goes
    a.Params[3] = 0.7f;  // the one at the far end stays
    // The tags were changed after Line had updated the record, so it is updated once more before
    // it is stored.
    core::UpdateEntity(a);
    session.Add(a);
    session.Add(Line(0, 0, 0, 10));
    platform::Form& f = Open(3);
    InputTest::Type(Box(f), c.value);
    Click(0.5, 0.5);
    const std::vector<EntityRecord> r = Records();
    ASSERT_EQ(r.size(), c.types.size());
    for (std::size_t k = 0; k < r.size(); ++k) EXPECT_EQ(r[k].Type, c.types[k]) << k;
    // The joining line is the middle record, index 2 of five with roundings or index 1 of three
    // without.
    const EntityRecord& joining = r[r.size() / 2];
    EXPECT_NEAR(joining.Params[1], c.lineLength, 2e-4);
    EXPECT_EQ(r[0].Params[4], 0.0f);
    EXPECT_EQ(r[0].Params[3], 0.7f);
    EXPECT_EQ(EditCommand.CornerUndoCount, 1);
    // One undo takes the loop and its roundings back.
    f.Get<platform::CommandButton>("UndoButton")->Press();
    EXPECT_EQ(MainSession.RecordCount, 3);
    f.Unload();
  }
}

// The extended ends lie 2 * 1.25 * sin 15 = 0.647 apart. A radius of 1.25 / 4 turning through 105
// degrees sets back 0.407, which leaves 0.240, less than a quarter millimetre.
TEST_F(CornerTest, ALoopWhoseRoundingsDoNotFitLeavesTheRecordsAfterItAlone) {
  // 30 degrees between the lines: at 1.25 neither rounding fits, and the
  // record after B keeps its own content.
  session.Add(Line(-20, 0, 0, 0));
  session.Add(Ray(150, 20));
  EntityRecord after = Line(300, 300, 350, 300);
  session.Add(after);
  platform::Form& f = Open(3);
  InputTest::Type(Box(f), "1.25");
  Click(0.2, 0.1);
  const std::vector<EntityRecord> r = Records();
  // A, the joining line, B and the record that followed B, moved up by one place.
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[1].Type, core::TypeLineProfile);
  ExpectPoint(r[3].Points[1], 300, 300);
  ExpectPoint(r[3].Points[3], 350, 300);
}

TEST_F(CornerTest, FilletReportsWhetherItWroteItsArc) {
  session.Add(Line(-4, 0, 0, 0));
  session.Add(Line(0, 0, 0, 50));
  CornerPicks picks;
  // The arrays of CornerPicks count from 1, so their first element is a filler. The picks are
  // records 2 and 3.
  picks.Records = {0, 2, 3};
  picks.Entities[1] = MainRecord(2);
  picks.Entities[2] = MainRecord(3);
  // Point 3 is a line's end and point 1 its start: A meets the corner with its end and B with its
  // start.
  picks.Ends = {0, 3, 1};
  CornerPicks tooBig = picks;
  // At a right angle a radius of 3.8 leaves 0.2 of the 4 mm line, which is too little, and 2.0
  // leaves half of it.
  EXPECT_FALSE(FilletCorner(tooBig, 3.8f, -1));
  EXPECT_EQ(MainSession.RecordCount, 3);
  EXPECT_TRUE(FilletCorner(picks, 2.0f, -1));
  EXPECT_EQ(MainSession.RecordCount, 4);
  // The arc went in as record 3, so the pick for B has moved on to 4. The call changes the picks
  // it is given, which is why the refused attempt worked on a copy.
  EXPECT_EQ(picks.Records[2], 4);
}

// A corner on a disk with no room for its undo step: the records are
// written back as they were, as the corner could not be undone, and "Disk
// Error !" is said once. With room the same corner goes in.
TEST_F(CornerTest, ACornerWhoseCheckpointCannotBeWrittenChangesNothing) {
  struct Case {
    const char* Why;
    void (*Run)(CornerPicks&);
  };
  const Case cases[] = {
      {"chamfer", [](CornerPicks& p) { ChamferCorner(p, 2.0f); }},
      {"fillet", [](CornerPicks& p) { FilletCorner(p, 2.0f, 0); }},
      {"loop", [](CornerPicks& p) { LoopCorner(p, 2.0f); }},
  };
  std::vector<std::string> warnings;
  // The hook holds a reference to the local list, so it has to be cleared before the test returns.
  UndoHooks.ShowWarning = [&warnings](const std::string& text) { warnings.push_back(text); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    MainSession.RecordCount = 1;
    session.Add(Line(-40, 0, 0, 0));
    session.Add(Line(0, 0, 0, 50));
    // Forty records stand after the corner and have to make way for an inserted one, so a shift
    // left half done would show when the file is compared.
    for (int i = 0; i < 40; ++i) session.Add(Line(100.0f + i, 100, 100.0f + i, 120));
    CornerPicks picks;
    picks.Records = {0, 2, 3};
    picks.Entities[1] = MainRecord(2);
    picks.Entities[2] = MainRecord(3);
    picks.Ends = {0, 3, 1};
    const std::string work = WorkFiles.Main.Path();
    const std::string before = testsupport::ReadWholeFile(work);
    const std::int32_t count = MainSession.RecordCount;
    warnings.clear();
    const std::size_t steps = workfiles::SessionFilesOf(MainSession).UndoStack().size();
    {
      CornerPicks full = picks;
      // The shortage lasts to the end of this block, and the second run below finds room again.
      testsupport::NoRoomForTheChange limit;
      c.Run(full);
      // Proves that the limit was really met; without it a corner refused for another reason would
      // look like a pass.
      EXPECT_TRUE(limit.Reached());
    }
    EXPECT_EQ(warnings, std::vector<std::string>{"Disk Error !"});
    EXPECT_EQ(workfiles::SessionFilesOf(MainSession).UndoStack().size(), steps);
    EXPECT_EQ(MainSession.RecordCount, count);
    // The comparison starts behind the first record, the header, and covers the bytes of the
    // drawing's records.
    EXPECT_TRUE(testsupport::ReadWholeFile(work).substr(core::kEntityRecordSize) ==
                before.substr(core::kEntityRecordSize))
        << "the records changed";
    warnings.clear();
    c.Run(picks);
    EXPECT_TRUE(warnings.empty());
    EXPECT_GT(MainSession.RecordCount, count);
  }
  UndoHooks.ShowWarning = nullptr;
}

// Covers three reasons for refusal: no corner near the click, a punched line, and a radius of 150
// on a line of 100. After each one the record count, the dialog and the fillet command stay as
// they were, so another click can follow at once.
TEST_F(CornerTest, APickThatMakesNothingSaysWhyAndTheDialogStaysForTheNext) {
  // A square corner at (100, 100), a punched line ending at (300, 100).
  session.Add(Line(0, 100, 100, 100));
  session.Add(Line(100, 100, 100, 300));
  EntityRecord punched = Line(300, 0, 300, 100);
  punched.Tool.Tooled = -1;
  punched.Tool.Letter = "B";
  punched.Tool.StationType = 10;
  session.Add(punched);
  session.Add(Line(300, 100, 400, 100));
  struct Case {
    const char* what;
    double x, y;
    float value;
    const char* status;
  };
  const Case cases[] = {
      {"the middle of one line", 50, 100, 30, "  Fillet  -  click close to the corner where two lines meet"},
      {"empty sheet", 600, 400, 30, "  Fillet  -  click close to the corner where two lines meet"},
      {"a punched line", 300, 50, 30, "  Fillet  -  only untooled or profiled lines take a corner"},
      {"a radius the lines cannot take", 100, 100, 150, "  Fillet  -  the lines are too short for this value"},
  };
  platform::Form& f = Open(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputTest::Type(Box(f), core::FormatValue(c.value, -1));
    Click(c.x, c.y);
    EXPECT_EQ(MainSession.RecordCount, 5);
    ASSERT_FALSE(session.status.empty());
    // The prompt is the part of the status text in front of the first bar, and the rest is left
    // out of the comparison.
    EXPECT_EQ(session.status.back().substr(0, session.status.back().find('|')), c.status);
    // A move keeps the reason in the prompt.
    double x = c.x + 1, y = c.y;
    CanvasMouseMove(MainSession, 0, 0, x, y);
    EXPECT_EQ(session.status.back().substr(0, session.status.back().find('|')), c.status);
    EXPECT_TRUE(f.Loaded());
    EXPECT_EQ(MainSession.CommandCode, kCommandFillet);
  }
  // A corner made clears the reason.
  InputTest::Type(Box(f), "30");
  Click(99, 101);
  EXPECT_EQ(MainSession.RecordCount, 6);
  // The radius of 30 fits here, and the prompt falls back to the bare command name.
  EXPECT_EQ(session.status.back().substr(0, session.status.back().find('|')), "  Fillet");
  EXPECT_TRUE(f.Get<platform::CommandButton>("UndoButton")->Enabled());
}

// The text "abc" reads as zero. The message names the value that belongs to the option, and a
// single beep goes with it for either mouse button.
TEST_F(CornerTest, AValueOfZeroIsRefusedWithABeepOnEitherButton) {
  session.Add(Line(-50, 0, 0, 0));
  session.Add(Line(0, 0, 0, 50));
  const std::vector<std::pair<std::int16_t, const char*>> texts = {
      {1, "Invalid Chamfer Length !"}, {2, "Invalid Fillet Radius !"}, {3, "Invalid Extension Length !"}};
  for (const auto& [option, text] : texts) {
    for (int button : {1, 2}) {
      platform::Form& f = Open(option);
      InputTest::Type(Box(f), "abc");
      const int beeps = dialogs.beeps;
      Click(0.5, 0.5, button);
      ASSERT_FALSE(dialogs.messages.empty());
      EXPECT_EQ(dialogs.messages.back().text, text);
      EXPECT_EQ(dialogs.beeps, beeps + 1);
      EXPECT_EQ(MainSession.RecordCount, 3);
      f.Unload();
    }
  }
}

// Each option has a settings file of its own, with the value on the first line and asterisks after
// it. Leaving an option, by choosing another or by the exit button, writes its value; entering one
// reads its file or falls back to 5, 3 or 2.
TEST_F(CornerTest, ValuesAreRememberedPerOptionWithDefaultsForMissingOrUnreadableFiles) {
  session.Add(Line(-50, 0, 0, 0));
  session.Add(Line(0, 0, 0, 50));
  platform::Form& f = Open(1);
  EXPECT_EQ(Box(f).Text(), "5");
  InputTest::Type(Box(f), "7");
  // Selecting the fillet first saves the chamfer's 7 and then loads the fillet's own value, so the
  // two do not mix.
  f.Get<platform::OptionButton>("CornerOption", 2)->SetValue(true);
  EXPECT_EQ(MainSession.CommandCode, kCommandFillet);
  EXPECT_EQ(Box(f).Text(), "3");
  EXPECT_EQ(platform::ReadLines(CornerSettingsFile(1)), (std::vector<std::string>{"7", "******"}));
  f.Get<platform::OptionButton>("CornerOption", 3)->SetValue(true);
  EXPECT_EQ(Box(f).Text(), "2");
  // The sign is dropped, so -4 counts as 4, and text behind a number is ignored, so "2.5mm" gives
  // 2.5.
  InputTest::Type(Box(f), "-4");
  EXPECT_EQ(EditCommand.CornerValue, 4.0);
  InputTest::Type(Box(f), "2.5mm");
  EXPECT_EQ(EditCommand.CornerValue, 2.5);
  f.Get<platform::CommandButton>("ExitButton")->Press();
  EXPECT_EQ(platform::ReadLines(CornerSettingsFile(3)), (std::vector<std::string>{"2.5", "******"}));
  // The fillet's 3 was never typed. It is on file because the option was left.
  EXPECT_EQ(platform::ReadLines(CornerSettingsFile(2)), (std::vector<std::string>{"3", "******"}));

  // Unreadable, empty and zero files give the defaults.
  platform::WriteLines(CornerSettingsFile(1), {"abc", "******"});
  platform::WriteLines(CornerSettingsFile(2), {});
  platform::WriteLines(CornerSettingsFile(3), {"0", "******"});
  EXPECT_EQ(ReadCornerValue(1), 5.0);
  EXPECT_EQ(ReadCornerValue(2), 3.0);
  EXPECT_EQ(ReadCornerValue(3), 2.0);
  // Reading stops at the comma, and the sign is dropped here as well, which gives 6.5.
  platform::WriteLines(CornerSettingsFile(2), {"-6.5, 9", "******"});
  EXPECT_EQ(ReadCornerValue(2), 6.5);
}

// A loop remembered as option 3 must not open when its button is hidden, so the form sets
// CornerOption back to 1 and starts the chamfer command.
TEST_F(CornerTest, WithoutAProfilerTheLoopIsHiddenAndARememberedLoopOpensAsChamfer) {
  Machine.ProfilerPresent = 0;
  session.Add(Line(-50, 0, 0, 0));
  session.Add(Line(0, 0, 0, 50));
  platform::Form& f = Open(3);
  EXPECT_EQ(EditCommand.CornerOption, 1);
  EXPECT_EQ(MainSession.CommandCode, kCommandChamfer);
  EXPECT_FALSE(f.Get<platform::OptionButton>("CornerOption", 3)->Visible());
  EXPECT_EQ(f.Get<platform::Label>("CornerHeader")->Text(), " Chamfer          Fillet");
}

// On exit the current point and the last path point go to the end of the last record, (250, 120),
// not to the corner just made. The command code and the value are cleared.
TEST_F(CornerTest, ExitEndsTheCommandAtTheLastRecordsEnd) {
  session.Add(Line(-50, 0, 0, 0));
  session.Add(Line(0, 0, 0, 50));
  session.Add(Line(200, 100, 250, 120));
  platform::Form& f = Open(1);
  EXPECT_EQ(MainSession.CommandCode, kCommandChamfer);
  InputTest::Type(Box(f), "5");
  Click(0.5, 0.5);
  ASSERT_EQ(MainSession.RecordCount, 5);
  f.Get<platform::CommandButton>("ExitButton")->Press();
  EXPECT_EQ(MainSession.CommandCode, 0);
  EXPECT_FLOAT_EQ(MainSession.CurrentX, 250);
  EXPECT_FLOAT_EQ(MainSession.CurrentY, 120);
  EXPECT_FLOAT_EQ(MainSession.LastPathX, 250);
  EXPECT_EQ(EditCommand.CornerValue, 0.0);
  EXPECT_EQ(Loaded("CornerForm"), nullptr);

  // Esc in the value box closes it the same way.
  platform::Form& again = Open(1);
  // The key unloads the form, so the reference must not be used after this call.
  platform::PressKey(Box(again), platform::KeyEscape);
  EXPECT_EQ(Loaded("CornerForm"), nullptr);
  EXPECT_EQ(MainSession.CommandCode, 0);
}


// The tooling window's twin: the same dialog and corners on ToolingSession,
// its drawing only, one tooling undo step a corner.
class ToolingCornerTest : public CornerTest {
 protected:
  ToolingCornerTest() {
    // Marks the tooling window as open for the length of the test. The destructor sets it back to
    // 0, as the session is shared with later tests.
    ToolingSession.WindowOpen = -1;
    ToolingSession.Links.Beep = [this] { ++toolingBeeps; };
  }
  ~ToolingCornerTest() override { ToolingSession.WindowOpen = 0; }
  platform::Form& OpenTooling(std::int16_t option) {
    EditCommand.CornerOption = option;
    ShowCornerForm(ToolingSession);
    // On the tooling session the form carries another name, so the two dialogs can be told apart.
    return *Loaded("ITCornerForm");
  }
  static std::int32_t AddTooling(const EntityRecord& r) {
    AppendToolingRecord(r);
    return ToolingSession.RecordCount;
  }
  static std::vector<EntityRecord> ToolingRecords() {
    std::vector<EntityRecord> out;
    for (std::int32_t n = 2; n <= ToolingSession.RecordCount; ++n) out.push_back(ToolingRecord(n));
    return out;
  }
  // Counts the undo steps held for the tooling drawing. The tests compare it before and after a
  // click.
  static int ToolingGenerations() {
    int n = 0;
    n = static_cast<int>(workfiles::SessionFilesOf(ToolingSession).UndoStack().size());
    return n;
  }
  // L1 (0, 0) to (10, 0) and L2 (10, 0) to (10, 10), as records 2 and 3.
  void TwoLines() {
    // Starts again from the header alone, so the two lines are records 2 and 3 however many
    // corners came before.
    ToolingSession.RecordCount = ToolingSession.StoredRecordCount = 1;
    AddTooling(Line(0, 0, 10, 0));
    AddTooling(Line(10, 0, 10, 10));
  }
  static void ClickTooling(double x, double y) { CanvasMouseDown(ToolingSession, 1, 0, x, y); }
  int toolingBeeps = 0;
};

TEST_F(ToolingCornerTest, OneClickMakesTheCornerInTheToolingDrawingAndUndoTakesItBack) {
  // With the same corner in both drawings, code that picked or wrote in the wrong session would
  // change the main one.
  session.Add(Line(0, 0, 10, 0));  // the main drawing holds the same corner
  session.Add(Line(10, 0, 10, 10));
  const std::vector<EntityRecord> mainBefore = Records();
  struct Case {
    std::int16_t option;
    const char* value;
    std::vector<std::int16_t> types;
  };
  // The cuts follow the same rules as on the main drawing. A chamfer of 20 would set back 14.14 on
  // lines of 10, so it leaves the two lines alone.
  const Case cases[] = {
      {1, "4", {120, 120, 120}},
      {2, "2", {120, 130, 120}},
      {3, "2", {120, 130, 120, 130, 120}},
      {1, "20", {120, 120}},  // the lines are too short: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.option) + " " + c.value);
    TwoLines();
    const std::vector<EntityRecord> before = ToolingRecords();
    const int generations = ToolingGenerations();
    platform::Form& f = OpenTooling(c.option);
    EXPECT_EQ(ToolingSession.CommandCode, kCommandCornerBase + c.option);
    InputTest::Type(Box(f), c.value);
    ClickTooling(9.5, 0.5);
    const std::vector<EntityRecord> r = ToolingRecords();
    ASSERT_EQ(r.size(), c.types.size());
    for (std::size_t k = 0; k < r.size(); ++k) EXPECT_EQ(r[k].Type, c.types[k]) << k;
    // The header record keeps the count too, and it has to agree with the session after an insert
    // as well as after a refusal.
    EXPECT_EQ(ToolingRecord(1).RecordCount, ToolingSession.RecordCount);
    if (c.option == 1 && r.size() == 3) {
      // 4 / 2 * sqrt 2 = 2.8284 comes off the first line's 10, which leaves 7.1716.
      ExpectPoint(r[0].Points[3], 7.171573, 0);
      EXPECT_NEAR(r[0].Params[1], 7.1716, 1e-4);
      ExpectPoint(r[1].Points[1], 7.171573, 0);
      ExpectPoint(r[1].Points[3], 10, 2.828427);
      EXPECT_NEAR(r[1].Params[1], 4, 1e-4);
      EXPECT_NEAR(r[1].Params[10], 45, 1e-3);
      ExpectPoint(r[2].Points[1], 10, 2.828427);
    }
    if (c.option == 2) {
      ExpectPoint(r[0].Points[3], 8, 0);
      ExpectPoint(r[1].Points[4], 8, 2);
      // The arc starts at the bottom of its circle, at 270 degrees, and turns 90 to meet the
      // second line.
      EXPECT_NEAR(r[1].Params[10], 270, 1e-3);
      EXPECT_NEAR(r[1].Params[11], 90, 1e-3);
      ExpectPoint(r[2].Points[1], 10, 2);
    }
    if (c.option == 3) {
      // The line reaches 2 past the corner and its rounding takes 1.2071 back, so it ends at 10 +
      // 0.7929. The second line starts the same distance before the corner.
      ExpectPoint(r[0].Points[3], 10.7929, 0);
      ExpectPoint(r[4].Points[1], 10, -0.7929);
      EXPECT_NEAR(r[1].Params[11], -135, 1e-2);
      EXPECT_NEAR(r[3].Params[11], -135, 1e-2);
    }
    const bool made = r.size() > 2;
    // A corner made adds a single undo step, even for the loop with its three new records, and a
    // refused one adds none.
    EXPECT_EQ(ToolingGenerations(), generations + (made ? 1 : 0));
    EXPECT_EQ(EditCommand.CornerUndoCount, made ? 1 : 0);
    EXPECT_EQ(f.Get<platform::CommandButton>("UndoButton")->Enabled(), made);
    EXPECT_EQ(Records(), mainBefore);
    // The main drawing must not get an undo step for a change made in the tooling window.
    EXPECT_FALSE(MainCheckpointTaken());
    if (made) {
      f.Get<platform::CommandButton>("UndoButton")->Press();
      EXPECT_EQ(ToolingRecords(), before);
    }
    f.Unload();
    EXPECT_EQ(ToolingSession.CommandCode, 0);
  }
}

// A loop needs one line that arrives at the corner and one that leaves it. Two lines that both
// start or both end there are refused before a checkpoint is taken, although a chamfer accepts two
// starts.
TEST_F(ToolingCornerTest, ALoopOfLinesThatBothStartAtTheCornerBeepsAndChangesNothing) {
  for (bool starts : {true, false}) {
    SCOPED_TRACE(starts);
    ToolingSession.RecordCount = ToolingSession.StoredRecordCount = 1;
    if (starts) {
      AddTooling(Line(10, 0, 0, 0));  // both start at (10, 0)
      AddTooling(Line(10, 0, 10, 10));
    } else {
      AddTooling(Line(0, 0, 10, 0));  // both end there
      AddTooling(Line(10, 10, 10, 0));
    }
    const std::vector<EntityRecord> before = ToolingRecords();
    const int beeps = dialogs.beeps;
    platform::Form& f = OpenTooling(3);
    InputTest::Type(Box(f), "2");
    ClickTooling(9.5, 0.5);
    EXPECT_EQ(ToolingRecords(), before);
    EXPECT_EQ(dialogs.beeps, beeps + 1);
    EXPECT_EQ(EditCommand.CornerUndoCount, 0);
    EXPECT_FALSE(ToolingCheckpointTaken());
    f.Unload();
  }
}

// Extending a line moves a point, and the length in Params[1] has to follow: 10 + 1 = 11 for both
// lines. The angles in Params[10] stay at 0 and 90, as the lines keep their directions.
TEST_F(ToolingCornerTest, TheLoopsExtendedLinesKeepTheirLengthsInStep) {
  TwoLines();
  platform::Form& f = OpenTooling(3);
  InputTest::Type(Box(f), "1");  // below 1.25: no roundings
  ClickTooling(9.5, 0.5);
  const std::vector<EntityRecord> r = ToolingRecords();
  ASSERT_EQ(r.size(), 3u);
  ExpectPoint(r[0].Points[3], 11, 0);
  EXPECT_NEAR(r[0].Params[1], 11, 1e-4);
  EXPECT_FLOAT_EQ(r[0].Params[10], 0);
  ExpectPoint(r[2].Points[1], 10, -1);
  EXPECT_NEAR(r[2].Params[1], 11, 1e-4);
  EXPECT_FLOAT_EQ(r[2].Params[10], 90);
  EXPECT_NEAR(r[1].Params[1], std::sqrt(2.0), 1e-4);
}

}  // namespace
