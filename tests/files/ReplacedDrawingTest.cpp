// A drawing that replaces the one before: a load leaves no undo or redo of
// the drawing it replaced, a DXF in inches comes in scaled in its radii as
// well as its points, and the quadrant-0 mirror of a large import reaches
// every record.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "DxfFixtures.h"
#include "FilesFixture.h"
#include "core/Settings.h"
#include "files/DrawingLoad.h"
#include "files/DrawingSave.h"
#include "files/DxfImport.h"
#include "files/DxfReader.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "workfiles/SessionFiles.h"
#include "workfiles/Generations.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"

using core::EntityRecord;
using namespace dxftest;

namespace filestest {
namespace {

class ReplacedDrawing : public FilesFixture {
 protected:
  ReplacedDrawing() {
    Machine.MaxSheetX = 3000.0f;
    Machine.MaxSheetY = 1500.0f;
    std::filesystem::create_directories(DxfFolder());
    Drawing.ImportPath = DxfFolder();
  }
  ~ReplacedDrawing() override { ImportForm().Unload(); }

  std::string DxfFolder() const { return session.Dir() + "dxf/"; }
  // Opens the Import DXF dialog, chooses the file and presses Ok.
  void Import(const std::string& name, const std::string& text) {
    testsupport::WriteTextFile(DxfFolder() + name, text);
    platform::Form& form = ImportForm();
    form.Load();
    auto& files = *form.Get<platform::FileList>("FileList");
    for (int i = 0; i < files.ListCount(); ++i)
      if (files.List(i) == name) files.SetListIndex(i);
    form.Get<platform::CommandButton>("InptOk")->Press();
  }
  // A drawing of its own with changes to undo and one undone to redo.
  void EditAnother() {
    session.Put(1, canvastest::Header(300, 200));
    MainSession.RecordCount = 1;
    session.Add(canvastest::Line(1, 2, 3, 4));
    SaveUndoState(-1);
    session.Add(canvastest::Punch(7, 8));
    SaveRestoreCopy();
    SaveUndoState(-1);
    session.Add(canvastest::Punch(9, 9));
    SaveRestoreCopy();
    UndoChange();
    ASSERT_EQ(MainSession.RecordCount, 3);
    ASSERT_TRUE(workfiles::SessionFilesOf(MainSession).CanUndo());
    ASSERT_TRUE(!workfiles::SessionFilesOf(MainSession).RedoStack().empty());
    Drawing.DrawingSaved = -1;
  }
};

TEST_F(ReplacedDrawing, ALoadLeavesNoUndoOrRedoOfTheDrawingBefore) {
  session.Add(canvastest::Line(0, 0, 100, 0));
  ASSERT_EQ(SaveDrawing("Jobs1", "Part"), SaveResult::Saved);
  EditAnother();

  ASSERT_TRUE(LoadDrawing("Jobs1", "Part"));
  EXPECT_FALSE(workfiles::SessionFilesOf(MainSession).CanUndo());
  EXPECT_FALSE(!workfiles::SessionFilesOf(MainSession).RedoStack().empty());
  ASSERT_EQ(MainSession.RecordCount, 2);
  // Undo and Redo right after the load keep the loaded drawing.
  for (const char* step : {"undo", "redo"}) {
    SCOPED_TRACE(step);
    if (std::string(step) == "undo")
      UndoChange();
    else
      RedoChange();
    EXPECT_EQ(MainSession.RecordCount, 2);
    EXPECT_EQ(session.Record(2).Type, core::TypeLineProfile);
    EXPECT_EQ(session.Record(2).Points[3].X, 100.0f);
    EXPECT_EQ(Drawing.JobName, "Part");
  }
}

TEST_F(ReplacedDrawing, AnImportLeavesNoUndoOrRedoOfTheDrawingBefore) {
  EditAnother();
  Import("part.dxf", EntitiesFile(Line("0", "0", "100", "0")));
  ASSERT_EQ(MainSession.RecordCount, 2);
  EXPECT_FALSE(!workfiles::SessionFilesOf(MainSession).RedoStack().empty());
  UndoChange();
  EXPECT_EQ(MainSession.RecordCount, 2);
  EXPECT_EQ(session.Record(2).Points[3].X, 100.0f);
}

// Arcs and circles of a file in inches: radius, centre and the points the
// radius gives, read alone and inside a block.
TEST(DxfInInches, RadiiAreScaledAsThePointsAre) {
  struct Case {
    const char* what;
    std::vector<std::string> body;
    double radius, cx, cy;
  };
  const std::vector<std::string> arc = {"  0", "ARC", " 10", "2", " 20", "1", " 40", "0.5", " 50", "0", " 51", "90"};
  const std::vector<std::string> circle = {"  0", "CIRCLE", " 10", "1", " 20", "3", " 40", "0.25"};
  const Case cases[] = {
      {"arc", arc, 12.7, 50.8, 25.4},
      {"circle", circle, 6.35, 25.4, 76.2},
      {"a full arc is a circle",
       {"  0", "ARC", " 10", "1", " 20", "1", " 40", "0.75", " 50", "0", " 51", "0"}, 19.05, 25.4, 25.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<EntityRecord> records;
    ASSERT_EQ(ReadDxfText(EntitiesFile(c.body), 25.4, records), DxfReadResult::Complete);
    ASSERT_EQ(records.size(), 1u);
    const EntityRecord& r = records[0];
    EXPECT_NEAR(r.Params[1], c.radius, 1e-4);
    EXPECT_NEAR(r.Points[4].X, c.cx, 1e-4);
    EXPECT_NEAR(r.Points[4].Y, c.cy, 1e-4);
    // The start point lies on the scaled circle.
    EXPECT_NEAR(std::hypot(r.Points[1].X - c.cx, r.Points[1].Y - c.cy), c.radius, 1e-3);
  }
  // In a block the radius is scaled alike (a block comes in at its drawn
  // size whatever its scale factors).
  std::vector<EntityRecord> records;
  const std::string text =
      Join(Section("BLOCKS", Block("B", circle)) + Section("ENTITIES", Insert("B", "10", "10")) + Eof());
  ASSERT_EQ(ReadDxfText(text, 25.4, records), DxfReadResult::Complete);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NEAR(records[0].Params[1], 6.35, 1e-4);
  EXPECT_NEAR(records[0].Points[4].X, 25.4 + 254, 1e-3);
}

TEST_F(ReplacedDrawing, AnInchImportScalesTheRadii) {
  Machine.InchUnits = -1;
  Import("inch.dxf", EntitiesFile(Line("0", "0", "4", "0") + std::vector<std::string>{
                                                                "  0", "CIRCLE", " 10", "1", " 20", "1", " 40", "0.5",
                                                                "  0", "ARC", " 10", "3", " 20", "1", " 40", "0.25",
                                                                " 50", "0", " 51", "180"}));
  ASSERT_EQ(MainSession.RecordCount, 4);
  EXPECT_EQ(session.Record(3).Type, core::TypeCircle);
  EXPECT_NEAR(session.Record(3).Params[1], 12.7, 1e-4);
  EXPECT_EQ(session.Record(4).Type, core::TypeArcProfile);
  EXPECT_NEAR(session.Record(4).Params[1], 6.35, 1e-4);
}

// More records than one block of the mirror's write holds, several times
// over and a few: each record's Y is mirrored in the sheet's height.
TEST_F(ReplacedDrawing, TheQuadrantZeroMirrorReachesEveryRecordOfALargeImport) {
  Machine.Quadrant = 0;
  std::vector<std::string> body;
  constexpr int kLines = 1600;
  for (int i = 0; i < kLines; ++i) {
    const std::string x = std::to_string(i), y = std::to_string(i % 50);
    body = body + Line(x, y, x + ".5", y);
  }
  Import("many.dxf", EntitiesFile(body));
  ASSERT_EQ(MainSession.RecordCount, kLines + 1);
  EXPECT_EQ(session.Record(1).Params[2], 49.0f);
  std::vector<int> unmirrored;
  for (int i = 0; i < kLines; ++i) {
    const EntityRecord r = session.Record(i + 2);
    if (r.Points[1].Y != static_cast<float>(49 - i % 50) || r.Points[3].Y != r.Points[1].Y ||
        r.Points[1].X != static_cast<float>(i))
      unmirrored.push_back(i + 2);
  }
  EXPECT_EQ(unmirrored, std::vector<int>{});
  // Undone, the import is there unmirrored.
  UndoChange();
  ASSERT_EQ(MainSession.RecordCount, kLines + 1);
  for (int i : {0, 511, 512, 1023, kLines - 1})
    EXPECT_EQ(session.Record(i + 2).Points[1].Y, static_cast<float>(i % 50)) << i;
}

}  // namespace
}  // namespace filestest
