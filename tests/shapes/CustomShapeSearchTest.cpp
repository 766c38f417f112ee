// The custom shape search of Find Shapes and Define Shape: closed outlines
// matched with the library at the angle steps, equal outlines sharing one
// number and one dialog, Ok / Ok to All / Split and the close box, names
// and descriptions, the marked outline replaced by hand, the bend files and
// one Undo for the whole run.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CanvasSession.h"
#include "core/Format.h"
#include "LibraryFixture.h"
#include "Session.h"
#include "WorkSession.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Testing.h"
#include "shapes/DefineShape.h"
#include "shapes/FindShapes.h"
#include "shapes/Outlines.h"
#include "shapes/ShapeCommands.h"
#include "shapes/ShapeLibrary.h"
#include "workfiles/SessionFiles.h"
#include "workfiles/Generations.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"

using core::EntityRecord;
namespace fs = std::filesystem;

namespace {

EntityRecord Line(double x1, double y1, double x2, double y2) {
  EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeLineProfile;
  r.Name = "Line Profile";
  r.Points[1] = {static_cast<float>(x1), static_cast<float>(y1)};
  r.Points[3] = {static_cast<float>(x2), static_cast<float>(y2)};
  double length, angle;
  core::XYToPolar(x2 - x1, y2 - y1, length, angle);
  r.Params[1] = static_cast<float>(length);
  r.Params[10] = static_cast<float>(angle);
  core::UpdateEntity(r);
  return r;
}

EntityRecord PunchAt(float x, float y) {
  EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypePunch;
  r.Name = "Punch";
  r.Points[4] = {x, y};
  core::UpdateEntity(r);
  return r;
}

// A right triangle with its right angle at (x, y): 40 along X, 20 up Y.
std::vector<EntityRecord> Triangle(double x, double y) {
  return {Line(x, y, x + 40, y), Line(x + 40, y, x, y + 20), Line(x, y + 20, x, y)};
}
// A narrower triangle, 50 along X with its top 20 in.
std::vector<EntityRecord> Wedge(double x, double y) {
  return {Line(x, y, x + 50, y), Line(x + 50, y, x + 20, y + 30), Line(x + 20, y + 30, x, y)};
}
// A kite, symmetric about no axis a turn could confuse with the triangle.
std::vector<EntityRecord> Kite(double x, double y) {
  return {Line(x, y, x + 30, y + 10), Line(x + 30, y + 10, x, y + 50), Line(x, y + 50, x - 10, y + 10),
          Line(x - 10, y + 10, x, y)};
}

class CustomRun : public ::testing::Test {
 protected:
  void SetUp() override {
    shapestest::UseShapeSearchUnder(s.Dir() + "data/");
  }
  // Stores the outline as custom shape `name`, turned by `turn`.
  void Library(const std::string& name, const std::vector<EntityRecord>& outline, double turn, std::int16_t side) {
    core::PointXY c;
    std::int16_t found;
    OutlineDrawing d = MakeOutlineDrawing(outline, true, c, found);
    d.Header.CompSide = side;
    d.Header.Text = name;
    const std::string folder = Machine.CustomShapeDir + name + "\\";
    platform::MakeFolder(folder);
    ASSERT_TRUE(WriteOutlineDrawing(folder + "0.drw", d));
    if (turn != 0) ASSERT_TRUE(RotateToolingFile(folder + "0.drw", turn));
    ForgetShapeLibraryFolders();
  }
  void AddAll(const std::vector<EntityRecord>& records) {
    for (const EntityRecord& r : records) s.Add(r);
  }
  std::vector<EntityRecord> Entities() {
    std::vector<EntityRecord> out;
    for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) out.push_back(s.Record(n));
    return out;
  }
  std::vector<std::int16_t> Types() {
    std::vector<std::int16_t> out;
    for (const EntityRecord& r : Entities()) out.push_back(r.Type);
    return out;
  }
  // Runs Find Shapes with Custom Shapes at the step; `define` handles each
  // Define Shape dialog that opens (its form given).
  void Run(double step, const std::function<void(platform::Form&)>& define = {}) {
    // A handler left queued by an earlier run gives up at once.
    static int runs = 0;
    const int mine = ++runs;
    auto handler = std::make_shared<std::function<void()>>();
    *handler = [this, define, handler, mine] {
      if (mine != runs) return;
      for (platform::Form* f : platform::LoadedForms())
        if (f->Name() == "ShapeAutoForm" && f->Visible()) {
          ++dialogsShown;
          suggestions.push_back(f->Get<platform::ComboBox>("ShapeCombo")->Text());
          if (define)
            define(*f);
          else
            platform::CloseByUser(*f);
        }
      if (ShapeSearch.Run) platform::CallLater(0, *handler);
    };
    platform::CallLater(0, *handler);
    const bool ran = RunFindShapes(true, step);
    ++runs;
    ASSERT_TRUE(ran);
  }
  bool UndefinedLeft() { return !platform::ListFiles(Machine.UndefinedShapeDir).empty(); }

  canvastest::CanvasSession s;
  platform::ScriptedDialogs dialogs;
  int dialogsShown = 0;
  std::vector<std::string> suggestions;
};

void Press(platform::Form& f, const char* button) { f.Get<platform::CommandButton>(button)->Press(); }

}  // namespace

TEST_F(CustomRun, EqualOutlinesShareOneDialogAndAMatchAtNinetyTakesItsAngle) {
  Library("TRI", Triangle(0, 0), 270, -1);  // stored a quarter turn back
  AddAll(Kite(100, 100));    // 2..5
  AddAll(Triangle(300, 100));  // 6..8: the library's shape at 90
  s.Add(PunchAt(1, 1));      // 9
  AddAll(Kite(600, 200));    // 10..13: equal to the first kite
  const std::string bends = WorkStemOf(MainSession) + ".b01";
  worktest::WriteBendFile(bends, {{6, 1}, {9, 1}, {10, 1}, {12, 1}, {0, 0}});

  Run(90, [](platform::Form& f) {
    f.Get<platform::ComboBox>("ShapeCombo")->SetText("KITE");
    Press(f, "ShapeOk");
  });

  EXPECT_EQ(dialogsShown, 1);
  EXPECT_EQ(suggestions, std::vector<std::string>{"PANEL - 1"});
  const std::vector<EntityRecord> e = Entities();
  ASSERT_EQ(Types(), (std::vector<std::int16_t>{175, 175, 210, 175}));
  EXPECT_EQ(e[0].Text.Trimmed(), "KITE");
  EXPECT_EQ(e[1].Text.Trimmed(), "TRI");
  EXPECT_FLOAT_EQ(e[1].Params[10], 90);
  EXPECT_NEAR(e[1].Params[1], 40, 1e-3);  // the width and height as found
  EXPECT_NEAR(e[1].Params[2], 20, 1e-3);
  EXPECT_NEAR(e[1].Points[4].X, 320, 1e-3);
  EXPECT_EQ(e[3].Text.Trimmed(), "KITE");
  EXPECT_EQ(e[3].IntParams[6], 0);
  EXPECT_EQ(e[3].IntParams[5], -1);
  EXPECT_TRUE(platform::FileExists(Machine.CustomShapeDir + "KITE\\0.drw"));
  EXPECT_TRUE(platform::FileExists(Machine.CustomShapeDir + "KITE\\Full Library\\Tooling.lkp"));
  EXPECT_FALSE(UndefinedLeft());
  EXPECT_FALSE(platform::FileExists(Work.DrawShapeFile));
  // Each outline stands at its first element: the triangle 6 -> 3, the
  // punch 9 -> 4, the second kite 10 -> 5; its member 12 went with it.
  EXPECT_EQ(worktest::ReadBendFile(bends), (std::vector<std::pair<int, int>>{{3, 1}, {4, 1}, {5, 1}}));

  UndoChange();
  EXPECT_EQ(MainSession.RecordCount, 13);
}

TEST_F(CustomRun, StepZeroTriesTheUnturnedShapeOnly) {
  Library("TRI", Triangle(0, 0), 270, -1);
  AddAll(Triangle(300, 100));
  Run(0);  // no match: the dialog opens and is closed
  EXPECT_EQ(dialogsShown, 1);
  EXPECT_EQ(Types(), (std::vector<std::int16_t>{120, 120, 120}));
}

// A parallelogram 40 along X, leaning 10 over a height of 20: the same
// outline turned a half turn.
std::vector<EntityRecord> Leaning(double x, double y) {
  return {Line(x, y, x + 40, y), Line(x + 40, y, x + 50, y + 20), Line(x + 50, y + 20, x + 10, y + 20),
          Line(x + 10, y + 20, x, y)};
}

// Each library shape is tried unturned first, at every step: an outline as
// the library stores it matches at 0, also when it matches at a later step
// as well, and also with the unturned trial alone (step 0).
TEST_F(CustomRun, AnOutlineAsTheLibraryStoresItMatchesUnturnedFirst) {
  Library("LEAN", Leaning(0, 0), 0, -1);
  Library("TRI", Triangle(0, 0), 0, -1);
  struct Case {
    const char* name;
    std::vector<EntityRecord> outline;
    double step;
  } cases[] = {
      {"TRI", Triangle(300, 100), 90},  {"TRI", Triangle(300, 100), 0},  {"TRI", Triangle(300, 100), 45},
      {"LEAN", Leaning(300, 100), 90},  {"LEAN", Leaning(300, 100), 180}, {"LEAN", Leaning(300, 100), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at step " + std::to_string(c.step));
    MainSession.RecordCount = MainSession.StoredRecordCount = 1;
    dialogsShown = 0;
    AddAll(c.outline);
    Run(c.step);
    EXPECT_EQ(dialogsShown, 0);
    ASSERT_EQ(Types(), std::vector<std::int16_t>{175});
    EXPECT_EQ(Entities()[0].Text.Trimmed(), c.name);
    EXPECT_FLOAT_EQ(Entities()[0].Params[10], 0);
  }
}

// After a kill right after Find Shapes, the next start gives back what it
// found, with the bend attachments as it renumbered them: the restore copy
// is written after the drawing, both for the plain shapes and for a custom
// shape of the library.
TEST_F(CustomRun, AfterAKillTheRecoveryGivesBackWhatFindShapesFound) {
  Library("TRI", Triangle(0, 0), 0, -1);
  for (const bool custom : {false, true}) {
    SCOPED_TRACE(custom ? "a custom shape" : "a rectangle");
    MainSession.RecordCount = MainSession.StoredRecordCount = 1;
    s.Add(PunchAt(1, 1));  // 2
    if (custom) {
      AddAll(Triangle(300, 100));  // 3..5
    } else {
      AddAll({Line(300, 100, 340, 100), Line(340, 100, 340, 120), Line(340, 120, 300, 120), Line(300, 120, 300, 100)});
    }
    const std::int32_t after = s.Add(PunchAt(2, 2));
    const std::string bends = WorkStemOf(MainSession) + ".b01";
    worktest::WriteBendFile(bends, {{3, 1}, {after, 1}, {0, 0}});
    // The drawing as a load leaves it: its session's base holds it.
    ASSERT_TRUE(workfiles::StartDrawingSession());
    if (custom) {
      Run(90);
    } else {
      ASSERT_TRUE(RunFindShapes(false, 0));
    }
    const std::vector<EntityRecord> found = Entities();
    ASSERT_EQ(found.size(), 3u);
    ASSERT_EQ(found[1].Type, custom ? 175 : core::TypeRectangle);
    // The attached records, the shape at 3 and the punch after it at 4.
    auto attached = [&bends] {
      std::vector<int> numbers;
      for (const auto& [record, flag] : worktest::ReadBendFile(bends))
        if (record != 0) numbers.push_back(record);
      return numbers;
    };
    ASSERT_EQ(attached(), (std::vector<int>{3, 4}));
    std::vector<EntityRecord> recovered;
    ASSERT_TRUE(testsupport::RecoverAsAfterAKill(recovered));
    EXPECT_EQ(recovered, found);
    EXPECT_EQ(attached(), (std::vector<int>{3, 4}));
  }
}

TEST_F(CustomRun, TheFirstNameAndTheSmallestAngleWin) {
  Library("A-TRI", Triangle(0, 0), 180, -1);
  Library("B-TRI", Triangle(0, 0), 0, -1);
  AddAll(Triangle(300, 100));
  Run(90);
  ASSERT_EQ(Types(), std::vector<std::int16_t>{175});
  EXPECT_EQ(Entities()[0].Text.Trimmed(), "A-TRI");
  EXPECT_FLOAT_EQ(Entities()[0].Params[10], 180);
}

TEST_F(CustomRun, SplitAndTheCloseBoxLeaveTheOutlinesAsLinesAndOneUndoRestores) {
  AddAll(Kite(100, 100));
  s.Add(PunchAt(1, 1));
  AddAll(Triangle(300, 100));
  const std::vector<EntityRecord> before = Entities();
  int calls = 0;
  Run(90, [&calls](platform::Form& f) {
    if (calls++ == 0)
      Press(f, "ShapeCncl");  // Split
    else
      platform::CloseByUser(f);
  });
  EXPECT_EQ(dialogsShown, 2);
  EXPECT_EQ(Types(), (std::vector<std::int16_t>{210, 120, 120, 120, 120, 120, 120, 120}));
  for (const EntityRecord& r : Entities()) EXPECT_EQ(r.MarkFlag, 0);
  EXPECT_FALSE(UndefinedLeft());
  EXPECT_TRUE(platform::ListFolders(Machine.CustomShapeDir).empty());

  UndoChange();
  ASSERT_EQ(MainSession.RecordCount, 9);
  const std::vector<EntityRecord> after = Entities();
  for (std::size_t k = 0; k < before.size(); ++k) EXPECT_EQ(after[k], before[k]) << k;
}

// Esc typed into the description box is the dialog's Cancel ("Split" in a
// Find Shapes run), never a key the name filter refuses with a beep.
TEST_F(CustomRun, EscInTheDescriptionCancelsBothDefineShapeDialogs) {
  AddAll(Triangle(300, 100));
  for (const bool automatic : {true, false}) {
    SCOPED_TRACE(automatic ? "Find Shapes run" : "by hand");
    for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
      EntityRecord r = s.Record(n);
      r.MarkFlag = automatic ? 0 : -1;
      s.Put(n, r);
    }
    MainSession.MarkedCount = automatic ? 0 : 3;
    const std::vector<EntityRecord> before = Entities();
    const int beeps = dialogs.beeps;
    bool closedByEsc = false;
    const auto esc = [&closedByEsc](platform::Form& f) {
      platform::PressKey(*f.Get<platform::ComboBox>("ShapeCombo"), platform::KeyEscape);
      closedByEsc = !f.Loaded();
      if (f.Loaded()) platform::CloseByUser(f);
    };
    if (automatic) {
      Run(90, esc);
    } else {
      platform::CallLater(0, [&esc] {
        for (platform::Form* f : platform::LoadedForms())
          if (f->Name() == "ShapeManualForm") esc(*f);
      });
      ShowShapeManualForm();
    }
    EXPECT_TRUE(closedByEsc);
    EXPECT_EQ(dialogs.beeps, beeps);
    EXPECT_EQ(Types(), (std::vector<std::int16_t>{120, 120, 120}));
    EXPECT_TRUE(platform::ListFolders(Machine.CustomShapeDir).empty());
    if (!automatic) EXPECT_EQ(Entities(), before);
  }
}

TEST_F(CustomRun, OkToAllStoresEveryOutlineUnderItsSuggestion) {
  AddAll(Kite(100, 100));
  AddAll(Triangle(300, 100));
  AddAll(Wedge(0, 300));     // on the sheet's edge: outside
  Run(0, [](platform::Form& f) { Press(f, "OkAll"); });
  EXPECT_EQ(dialogsShown, 1);
  ASSERT_EQ(Types(), (std::vector<std::int16_t>{175, 175, 175}));
  std::vector<std::string> names;
  for (const EntityRecord& r : Entities()) names.push_back(r.Text.Trimmed());
  EXPECT_EQ(names, (std::vector<std::string>{"PANEL - 1", "PANEL - 2", "PANEL - X1"}));
  EXPECT_FALSE(ShapeSearch.OkToAll);
}

TEST(DefineShapeNames, DescriptionsThatBecomeFolderNames) {
  const std::string two = "Invalid Shape Description !\n\n32 Characters Maximum";
  const std::pair<std::string, std::string> rows[] = {
      {std::string(32, 'A'), ""},
      {std::string(33, 'A'), two},
      {"", "Invalid Shape Description !"},
      {"A/B", "Invalid Shape Description !"},
      {"A\\B", "Invalid Shape Description !"},
      {"..", "Invalid Shape Description !"},
      {".", "Invalid Shape Description !"},
      {".HIDDEN", "Invalid Shape Description !"},
      {"PANEL.", "Invalid Shape Description !"},
      {"PANEL - 1.5", ""},
      // Characters as the record holds them: the degree sign is one, so
      // the name is 32 long and refused only for what it holds.
      {std::string(31, 'A') + "\u00B0", "Invalid Shape Description !"},
      {std::string(32, 'A') + "\u00B0", two},
  };
  for (const auto& [name, message] : rows) EXPECT_EQ(ShapeDescriptionProblem(name), message) << name;
}

TEST_F(CustomRun, SuggestionsSkipNamesTheLibraryHolds) {
  Library("PANEL - 1", Triangle(0, 0), 0, -1);
  std::int32_t n = 0;
  EXPECT_EQ(SuggestShapeName("PANEL", -1, &n), "PANEL - 2");
  EXPECT_EQ(n, 2);
  EXPECT_EQ(SuggestShapeName("PANEL", 1), "PANEL - X1");
  EXPECT_EQ(SuggestShapeName("", -1), "Undefined Shape - 1");
  EXPECT_EQ(SuggestShapeName("", 1), "Undefined Shape - X1");
  EXPECT_EQ(SuggestShapeName(std::string(27, 'J') + "KLM", -1), std::string(27, 'J') + " - 1");
}

// A job name named outside the program may hold letters the description's
// keys refuse: the suggestion holds only what they take, and its own Ok
// takes it.
TEST_F(CustomRun, ASuggestionHoldsOnlyWhatTheNameKeysTake) {
  const std::string umlaut = "\u00E4", degree = "\u00B0";
  const struct Row {
    std::string Job;
    std::string Suggested;
  } rows[] = {
      {"B" + umlaut + "RO" + degree + "1", "BRO1 - 1"},
      {umlaut, "Undefined Shape - 1"},
      {degree + " PANEL", "PANEL - 1"},
      {"..." + umlaut + ".PANEL", "PANEL - 1"},
      {"PLATE 90" + degree + " (2)", "PLATE 90 (2) - 1"},
      {std::string(26, 'J') + umlaut + "XYZ", std::string(26, 'J') + "X - 1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Job);
    const std::string name = SuggestShapeName(row.Job, -1);
    EXPECT_EQ(name, row.Suggested);
    EXPECT_EQ(ShapeDescriptionProblem(name), "");
    // Every letter of it is one the description's keys take.
    for (std::size_t at = 0; at < name.size(); ++at)
      EXPECT_NE(core::FilterKey(static_cast<unsigned char>(name[at]), -32, name.substr(0, at), 0), 0) << at;
  }
}

// The base of a suggestion is cut so that the name always fits the 32
// characters Ok takes, from the number 10 (outside) or 100 on too.
TEST_F(CustomRun, EverySuggestionFitsTheDescription) {
  const std::string job = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";  // 36 characters
  auto Held = [](const std::string& name) {
    platform::MakeFolder(Machine.CustomShapeDir + name);
    platform::WriteLines(Machine.CustomShapeDir + name + "\\0.drw", {"outline"});
  };
  for (int n = 1; n <= 9; ++n) Held(job.substr(0, 27) + " - X" + std::to_string(n));
  for (int n = 1; n <= 99; ++n) Held(job.substr(0, 27) + " - " + std::to_string(n));
  ForgetShapeLibraryFolders();
  struct Case {
    std::string job;
    std::int16_t side;
    std::string name;
    std::int32_t number;
  } cases[] = {
      {job, 1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ - X10", 10},
      {job, -1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ - 100", 100},
      {job.substr(0, 26) + " Q", 1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ - X1", 1},  // the cut ends on a blank
      {"PANEL", 1, "PANEL - X1", 1},
      {"", -1, "Undefined Shape - 1", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.job + (c.side > 0 ? " outside" : " inside"));
    std::int32_t n = 0;
    const std::string name = SuggestShapeName(c.job, c.side, &n);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(n, c.number);
    EXPECT_EQ(ShapeDescriptionProblem(name), "");
  }
}

// Ok to All stores an outline under a suggestion past the ninth without a
// warning: the name fits.
TEST_F(CustomRun, OkToAllStoresALongJobsTenthOutsideShape) {
  Drawing.JobName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int n = 1; n <= 9; ++n) {
    const std::string held = Machine.CustomShapeDir + "ABCDEFGHIJKLMNOPQRSTUVWXYZ0 - X" + std::to_string(n);
    platform::MakeFolder(held);
    platform::WriteLines(held + "\\0.drw", {"outline"});
  }
  ForgetShapeLibraryFolders();
  AddAll(Wedge(0, 300));  // on the sheet's edge: outside
  Run(0, [](platform::Form& f) { Press(f, "OkAll"); });
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{});
  ASSERT_EQ(Types(), std::vector<std::int16_t>{175});
  EXPECT_EQ(s.Record(2).Text.Trimmed(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ - X10");
  EXPECT_FALSE(UndefinedLeft());
}

// Only the outline stored is replaced: the lines of a second marked
// outline stay in the drawing, unmarked; a marked punch stays marked.
TEST_F(CustomRun, DefineByHandReplacesTheStoredOutlineByOneRecord) {
  s.Add(PunchAt(1, 1));
  std::vector<EntityRecord> tri = Triangle(300, 100), kite = Kite(100, 100);
  for (EntityRecord& r : tri) r.MarkFlag = -1;
  for (EntityRecord& r : kite) r.MarkFlag = -1;
  EntityRecord markedPunch = PunchAt(2, 2);
  markedPunch.MarkFlag = -1;
  AddAll(tri);             // 3..5
  s.Add(markedPunch);      // 6
  AddAll(kite);            // 7..10
  MainSession.MarkedCount = 8;
  platform::CallLater(0, [] {
    for (platform::Form* f : platform::LoadedForms())
      if (f->Name() == "ShapeManualForm") {
        auto& combo = *f->Get<platform::ComboBox>("ShapeCombo");
        combo.SetText("A/B");
        Press(*f, "ShapeOk");  // refused, the dialog stays
        combo.SetText("  TRIANGLE  ");
        Press(*f, "ShapeOk");
      }
  });
  ShowShapeManualForm();
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Shape Description !"});
  const std::int16_t line = core::TypeLineProfile;
  ASSERT_EQ(Types(), (std::vector<std::int16_t>{210, 175, 210, line, line, line, line}));
  const std::vector<EntityRecord> kiteKept = Entities();
  for (std::size_t k = 0; k < kite.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(kiteKept[3 + k].MarkFlag, 0);
    EXPECT_EQ(kiteKept[3 + k].Points[1], kite[k].Points[1]);
    EXPECT_EQ(kiteKept[3 + k].Points[3], kite[k].Points[3]);
  }
  const EntityRecord c = s.Record(3);
  EXPECT_EQ(c.Text.Trimmed(), "TRIANGLE");
  EXPECT_NEAR(c.Points[4].X, 320, 1e-3);
  EXPECT_NEAR(c.Params[1], 40, 1e-3);
  EXPECT_EQ(c.IntParams[2], 3);
  EXPECT_EQ(c.CompSide, -1);
  EXPECT_EQ(s.Record(4).MarkFlag, -1);
  EXPECT_EQ(MainSession.MarkedCount, 1);
  OutlineDrawing stored;
  ASSERT_TRUE(ReadOutlineDrawing(Machine.CustomShapeDir + "TRIANGLE\\0.drw", stored));
  EXPECT_EQ(stored.Entities.size(), 3u);  // the first marked outline only
  EXPECT_EQ(stored.Header.Text.Trimmed(), "TRIANGLE");
  UndoChange();
  EXPECT_EQ(MainSession.RecordCount, 10);
}

TEST_F(CustomRun, DefineByHandWithoutAClosedOutlineWarnsAndChangesNothing) {
  EntityRecord open = Line(0, 0, 10, 10);
  open.MarkFlag = -1;
  s.Add(open);
  MainSession.MarkedCount = 1;
  ShowShapeManualForm();
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"No Valid Shape Within Marked Entities !"});
  EXPECT_EQ(s.Record(2).Type, core::TypeLineProfile);
}

// Every file of the custom shape library with its bytes.
std::vector<std::pair<std::string, std::string>> CustomLibraryFiles() {
  std::vector<std::pair<std::string, std::string>> files;
  platform::WaitForReplacedFilesFreed();  // the files removed are gone from the folder too
  for (const auto& e : fs::recursive_directory_iterator(platform::ResolvePath(Machine.CustomShapeDir)))
    files.emplace_back(e.path().generic_string(), e.is_regular_file() ? testsupport::ReadWholeFile(e.path()) : "/");
  std::sort(files.begin(), files.end());
  return files;
}

int UndoGenerations() {
  int n = 0;
  n = static_cast<int>(workfiles::SessionFilesOf(MainSession).UndoStack().size());
  return n;
}

// Cancel at "Already Exists !" stores nothing and changes no record: the
// dialog stays open with the focus in the description, where another name
// then goes in; in the dialog of the marked outline and in that of the
// search alike.
TEST_F(CustomRun, CancelAtAnExistingNameStoresNothingAndKeepsTheDialogOpen) {
  Library("TRIANGLE", Kite(0, 0), 0, 1);
  const std::string question = "Shape \"TRIANGLE\" Already Exists !\n\nReplace Existing Geometry ?";
  for (const bool automatic : {false, true}) {
    SCOPED_TRACE(automatic ? "the search's dialog" : "the marked outline's dialog");
    MainSession.RecordCount = MainSession.StoredRecordCount = 1;
    // An outline the library does not hold yet in each.
    std::vector<EntityRecord> outline = automatic ? Wedge(300, 100) : Triangle(300, 100);
    for (EntityRecord& r : outline) r.MarkFlag = automatic ? 0 : -1;
    AddAll(outline);
    MainSession.MarkedCount = automatic ? 0 : 3;
    const std::string newName = automatic ? "WEDGE" : "TRI";
    const auto library = CustomLibraryFiles();
    const std::vector<EntityRecord> records = Entities();
    const int generations = UndoGenerations();
    dialogs.messages.clear();
    dialogs.answers.push_back(platform::AnswerCancel);
    struct Seen {
      bool open = false, focusInDescription = false, libraryKept = false, recordsKept = false;
      int generations = -1;
      bool changeOpen = false;
      std::vector<std::string> texts;
    } seen;
    int turns = 0;
    // First Ok at the existing name (Cancel), then Ok at a new one.
    auto define = [&](platform::Form& f) {
      platform::ComboBox& combo = *f.Get<platform::ComboBox>("ShapeCombo");
      if (turns++ == 0) {
        combo.SetText("TRIANGLE");
        Press(f, "ShapeOk");
        seen.open = f.Loaded() && f.Visible();
        seen.focusInDescription = f.ActiveControl() == &combo;
        seen.libraryKept = CustomLibraryFiles() == library;
        seen.recordsKept = Entities() == records;
        seen.generations = UndoGenerations();
        seen.changeOpen = workfiles::ChangeOpen(MainSession);
        seen.texts = dialogs.Texts();
      }
      if (f.Loaded()) {
        combo.SetText(newName);
        Press(f, "ShapeOk");
      }
    };
    if (automatic) {
      Run(0, define);
    } else {
      platform::CallLater(0, [&] {
        for (platform::Form* f : platform::LoadedForms())
          if (f->Name() == "ShapeManualForm") define(*f);
      });
      ShowShapeManualForm();
    }
    EXPECT_EQ(seen.texts, std::vector<std::string>{question});
    EXPECT_TRUE(seen.open);
    EXPECT_TRUE(seen.focusInDescription);
    EXPECT_TRUE(seen.libraryKept) << "the library changed";
    EXPECT_TRUE(seen.recordsKept) << "a record changed";
    // Find Shapes takes its one checkpoint as it starts (its change open
    // until the run ends); Cancel none, and leaves no undo step.
    EXPECT_EQ(seen.generations, generations);
    EXPECT_EQ(seen.changeOpen, automatic);
    // The new name went in: the outline is that shape now, one undo step.
    EXPECT_EQ(UndoGenerations(), generations + 1);
    ASSERT_EQ(Types(), std::vector<std::int16_t>{175});
    EXPECT_EQ(Entities()[0].Text.Trimmed(), newName);
    EXPECT_TRUE(platform::FileExists(Machine.CustomShapeDir + newName + "\\0.drw"));
  }
}

TEST_F(CustomRun, AnExistingNameAnsweredNoKeepsTheStoredGeometry) {
  Library("TRIANGLE", Kite(0, 0), 0, 1);
  const std::string stored = testsupport::ReadWholeFile(platform::ResolvePath(Machine.CustomShapeDir + "TRIANGLE\\0.drw"));
  std::vector<EntityRecord> tri = Triangle(300, 100);
  for (EntityRecord& r : tri) r.MarkFlag = -1;
  AddAll(tri);
  MainSession.MarkedCount = 3;
  dialogs.answers.push_back(platform::AnswerNo);
  platform::CallLater(0, [] {
    for (platform::Form* f : platform::LoadedForms())
      if (f->Name() == "ShapeManualForm") {
        f->Get<platform::ComboBox>("ShapeCombo")->SetText("TRIANGLE");
        Press(*f, "ShapeOk");
      }
  });
  ShowShapeManualForm();
  EXPECT_EQ(dialogs.Texts(),
            std::vector<std::string>{"Shape \"TRIANGLE\" Already Exists !\n\nReplace Existing Geometry ?"});
  EXPECT_EQ(testsupport::ReadWholeFile(platform::ResolvePath(Machine.CustomShapeDir + "TRIANGLE\\0.drw")), stored);
  ASSERT_EQ(Types(), std::vector<std::int16_t>{175});
  EXPECT_EQ(s.Record(2).CompSide, 1);  // the stored shape's side
}

namespace {

EntityRecord ArcPiece(double cx, double cy, double radius, double start, double sweep) {
  EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeArcProfile;
  r.Name = "Arc Profile";
  r.Points[4] = {static_cast<float>(cx), static_cast<float>(cy)};
  r.Params[1] = static_cast<float>(radius);
  r.Params[10] = static_cast<float>(start);
  r.Params[11] = static_cast<float>(sweep);
  core::UpdateEntity(r);
  return r;
}

// A slot 60 long and 20 wide: two lines and two half arcs.
std::vector<EntityRecord> Slot(double x, double y) {
  return {Line(x, y, x + 40, y), ArcPiece(x + 40, y + 10, 10, 270, 180), Line(x + 40, y + 20, x, y + 20),
          ArcPiece(x, y + 10, 10, 90, 180)};
}

// Every file under the folder with its size and a hash of its bytes, by its
// path below it; the undo set's folder left out.
std::map<std::string, std::string> FilesUnder(const std::string& folder) {
  std::map<std::string, std::string> files;
  platform::WaitForReplacedFilesFreed();  // the files removed are gone from the folder too
  const fs::path root = platform::ResolvePath(folder);
  for (auto e = fs::recursive_directory_iterator(root); e != fs::recursive_directory_iterator(); ++e) {
    const std::string below = fs::relative(e->path(), root).generic_string();
    if (below == "Undo") {
      e.disable_recursion_pending();
      continue;
    }
    if (!e->is_regular_file()) {
      files[below] = "folder";
      continue;
    }
    const std::string bytes = testsupport::ReadWholeFile(e->path());
    files[below] = std::to_string(bytes.size()) + " bytes, " + std::to_string(std::hash<std::string>{}(bytes));
  }
  return files;
}

}  // namespace

// The comparisons turn each library shape in memory: for every shape and
// angle the turned outline is the one a turn of its file gives, as the
// file's records hold it (32-bit values), within the match's tolerance and
// in fact record for record.
TEST_F(CustomRun, TheOutlineTurnedInMemoryIsTheOneTheTurnedFileHolds) {
  struct Case {
    const char* what;
    std::vector<EntityRecord> outline;
    std::int16_t side;
  } cases[] = {
      {"triangle", Triangle(0, 0), -1},
      {"kite", Kite(0, 0), 1},
      {"leaning", Leaning(0, 0), -1},
      {"slot", Slot(0, 0), -1},
  };
  const double angles[] = {5, 45, 90, 135, 180, 265, 355, 12.5};
  const std::string stored = Config.ProgramDir + "Stored.drw", turnedFile = Config.ProgramDir + "Turned.drw";
  for (const Case& c : cases) {
    core::PointXY centre;
    std::int16_t side;
    OutlineDrawing d = MakeOutlineDrawing(c.outline, true, centre, side);
    d.Header.CompSide = c.side;
    ASSERT_TRUE(WriteOutlineDrawing(stored, d));
    OutlineDrawing read;
    ASSERT_TRUE(ReadOutlineDrawing(stored, read));
    for (const double a : angles) {
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(a));
      platform::DeleteFile(turnedFile);
      ASSERT_TRUE(platform::CopyFileTo(stored, turnedFile));
      ASSERT_TRUE(RotateToolingFile(turnedFile, a));
      OutlineDrawing onDisk;
      ASSERT_TRUE(ReadOutlineDrawing(turnedFile, onDisk));

      std::vector<EntityRecord> records{read.Header};
      records.insert(records.end(), read.Entities.begin(), read.Entities.end());
      RotateToolingRecords(records, a);
      ASSERT_EQ(records.size(), onDisk.Entities.size() + 1);
      OutlineDrawing inMemory{records.front(), {records.begin() + 1, records.end()}};

      EXPECT_EQ(inMemory.Header.RecordCount, onDisk.Header.RecordCount);
      EXPECT_EQ(inMemory.Header.CompSide, onDisk.Header.CompSide);
      EXPECT_EQ(inMemory.Header.IntParams[2], onDisk.Header.IntParams[2]);
      EXPECT_EQ(inMemory.Header.IntParams[3], onDisk.Header.IntParams[3]);
      for (std::size_t k = 0; k < onDisk.Entities.size(); ++k) {
        const EntityRecord &m = inMemory.Entities[k], &f = onDisk.Entities[k];
        EXPECT_EQ(m.Type, f.Type) << k;
        for (int p = 1; p <= 4; ++p) {
          EXPECT_NEAR(m.Points[p].X, f.Points[p].X, Tolerances.ShapeTolerance) << k << " point " << p;
          EXPECT_NEAR(m.Points[p].Y, f.Points[p].Y, Tolerances.ShapeTolerance) << k << " point " << p;
        }
        for (const int p : {1, 10, 11}) EXPECT_NEAR(m.Params[p], f.Params[p], Tolerances.ShapeTolerance) << k << " param " << p;
        EXPECT_EQ(m, f) << k;  // the same rule: the same 32-bit values
      }
      EXPECT_EQ(inMemory.Header, onDisk.Header);
      EXPECT_TRUE(CompareShapeDrawings(inMemory, onDisk));
      EXPECT_TRUE(CompareShapeDrawings(onDisk, inMemory));
    }
  }
}

// The search writes no file into the library or the program folder: in the
// Define Shape dialog it opens after it tried every shape at every step,
// the folders hold what they held before the run but for the run's
// undefined shape drawings and the dialog's own DrawShape.drw (the work
// file itself, already unmarked, aside); after the run no file was left
// and the library's shapes are as they were.
TEST_F(CustomRun, TheSearchWritesNoFileIntoTheLibraryOrTheProgramFolder) {
  Library("KITE", Kite(0, 0), 0, 1);
  Library("LEAN", Leaning(0, 0), 0, -1);
  Library("TRI", Triangle(0, 0), 270, -1);
  AddAll(Triangle(300, 100));  // TRI at 90
  AddAll(Wedge(300, 200));     // no shape: Define Shape opens
  AddAll(Leaning(100, 300));   // LEAN at 0
  const std::string work = "DrawMain.drw";
  std::map<std::string, std::string> before = FilesUnder(Config.ProgramDir);
  ASSERT_EQ(before.count(work), 1u);
  before[work] = "the work file";
  std::map<std::string, std::string> during;
  Run(5, [&during](platform::Form& f) {
    during = FilesUnder(Config.ProgramDir);
    platform::CloseByUser(f);
  });
  EXPECT_EQ(dialogsShown, 1);
  ASSERT_EQ(during.count(work), 1u);
  during[work] = "the work file";
  EXPECT_EQ(during.erase("DrawShape.drw"), 1u);
  const std::string undefined = "data/Shapes/M1/Undefined/";
  for (auto it = during.begin(); it != during.end();)
    it = it->first.size() > undefined.size() && it->first.rfind(undefined, 0) == 0 ? during.erase(it) : std::next(it);
  EXPECT_EQ(during, before);

  // After the run: the same files at the top of the program folder, and
  // every file the library held with the same bytes.
  const std::map<std::string, std::string> after = FilesUnder(Config.ProgramDir);
  auto top = [](const std::map<std::string, std::string>& files) {
    std::vector<std::string> names;
    for (const auto& [name, digest] : files)
      if (name.find('/') == std::string::npos) names.push_back(name);
    return names;
  };
  EXPECT_EQ(top(after), top(before));
  for (const auto& [name, digest] : before) {
    if (name == work) continue;
    const auto it = after.find(name);
    ASSERT_NE(it, after.end()) << name;
    EXPECT_EQ(it->second, digest) << name;
  }
  ASSERT_EQ(Types(), (std::vector<std::int16_t>{175, 175, 120, 120, 120}));
  EXPECT_EQ(Entities()[0].Text.Trimmed(), "TRI");
  EXPECT_FLOAT_EQ(Entities()[0].Params[10], 90);
  EXPECT_EQ(Entities()[1].Text.Trimmed(), "LEAN");
  EXPECT_FLOAT_EQ(Entities()[1].Params[10], 0);
}

// A shape that Define Shape stores during a run takes part for the
// outlines after it: the same triangle a quarter turn on matches it at 90
// with no second dialog, under a new name as under one whose outline it
// replaced after an earlier outline had matched that name's old outline.
TEST_F(CustomRun, AShapeDefinedInTheRunMatchesTheOutlinesAfterIt) {
  for (const char* name : {"TRI", "A-OLD"}) {
    SCOPED_TRACE(name);
    // None of the last round's files is being removed still.
    platform::WaitForReplacedFilesFreed();
    fs::remove_all(platform::ResolvePath(Machine.CustomShapeDir));
    Library("A-OLD", Kite(0, 0), 0, -1);
    MainSession.RecordCount = MainSession.StoredRecordCount = 1;
    dialogsShown = 0;
    AddAll(Kite(100, 300));      // A-OLD as it stands
    AddAll(Triangle(300, 100));  // no shape: Define Shape opens
    // The triangle turned a quarter turn about its box's centre (320, 110).
    AddAll({Line(330, 90, 330, 130), Line(330, 130, 310, 90), Line(310, 90, 330, 90)});
    dialogs.answers.push_back(platform::AnswerYes);  // replace A-OLD's outline
    Run(90, [name](platform::Form& f) {
      f.Get<platform::ComboBox>("ShapeCombo")->SetText(name);
      Press(f, "ShapeOk");
    });
    dialogs.answers.clear();
    EXPECT_EQ(dialogsShown, 1);
    ASSERT_EQ(Types(), (std::vector<std::int16_t>{175, 175, 175}));
    const std::vector<EntityRecord> e = Entities();
    EXPECT_EQ(e[0].Text.Trimmed(), "A-OLD");
    EXPECT_FLOAT_EQ(e[0].Params[10], 0);
    EXPECT_EQ(e[1].Text.Trimmed(), name);
    EXPECT_FLOAT_EQ(e[1].Params[10], 0);
    EXPECT_EQ(e[2].Text.Trimmed(), name);
    EXPECT_FLOAT_EQ(e[2].Params[10], 90);
  }
}
