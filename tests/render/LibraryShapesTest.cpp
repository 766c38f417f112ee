// Library shapes: custom, undefined and associatively tooled shapes drawn
// from their shape-library drawing, moved to the entity's position, turned
// by the entity's angle against the tooling's stored angle, from the
// drawing's records held in memory.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ShapeTestSupport.h"
#include "workfiles/SubsystemLinks.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"
#include "FileSizeLimit.h"
#include "render/LibraryOutlines.h"

using namespace rendertest;
using core::EntityRecord;

namespace {

class LibraryShapesTest : public ShapeFixture {
 protected:
  LibraryShapesTest() {
    SubsystemLinks.ShapeLibraryPath = [this](const EntityRecord&, std::int16_t mode, const std::string&,
                                              const std::string&) {
      paths.push_back(mode);
      return mode == 4 ? drawingPath : session.Dir() + "Tooling.lkp";
    };
    // The renderer reads the library through the path to read.
    SubsystemLinks.ShapeLibraryPathToRead = SubsystemLinks.ShapeLibraryPath;
    SubsystemLinks.GetToolingEntryField = [this](const std::string&, std::int16_t, std::int16_t field) {
      ++listAsks;
      return field == 3 ? storedAngle : std::string();
    };
    SubsystemLinks.RotateToolingRecords = [this](std::vector<EntityRecord>&, double angle) { turns.push_back(angle); };
  }
  ~LibraryShapesTest() override {
    SubsystemLinks.Reset();
  }

  // A library drawing of the records, header first.
  void WriteDrawing(const std::vector<EntityRecord>& records) {
    platform::RecordFile file;
    ASSERT_TRUE(file.OpenOrCreate(drawingPath, core::kEntityRecordSize));
    EntityRecord header = Header(100, 100);
    header.RecordCount = static_cast<std::int32_t>(records.size() + 1);
    workfiles::WriteRecord(file, 1, header);
    for (std::size_t i = 0; i < records.size(); ++i)
      workfiles::WriteRecord(file, static_cast<long>(i + 2), records[i]);
    file.Close();
  }

  static EntityRecord Custom(float x, float y, float angle) {
    EntityRecord r = Shape(core::TypeCustomShape, "Custom Shape", x, y, angle, -1);
    r.Text = "Bracket";
    core::UpdateEntity(r);
    return r;
  }

  std::string drawingPath = session.Dir() + "0.drw";
  std::string storedAngle = "0";
  std::vector<int> paths;
  std::vector<double> turns;
  int listAsks = 0;
};

EntityRecord ToolHit(float x, float y) {
  EntityRecord p = Punch(x, y);
  p.Tool = RoundTool(4);
  core::UpdateEntity(p);
  return p;
}

TEST_F(LibraryShapesTest, RecordsAreMovedToThePositionAndDrawnAsTheirOwnTypes) {
  WriteDrawing({LineProfile(0, 0, 10, 0), Reposition(5, 5, 100), ToolHit(5, 5)});
  DrawShape(Custom(100, 50, 0));
  EXPECT_TRUE(HasLine(100, 50, 110, 50));
  const std::vector<Hit> hits = HitCircles(2);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_NEAR(hits[0].X, 105, 1e-4);
  EXPECT_NEAR(hits[0].Y, 55, 1e-4);
  // The reposition's symbol, a disc of radius 2.5, is not drawn.
  EXPECT_TRUE(HitCircles(2.5).empty());
  // An untooled line of an inside shape takes the inside-shape colour.
  for (const auto& r : OfKind(canvas, platform::PrimitiveKind::Line))
    if (r.y1 == 50 && r.y2 == 50) EXPECT_EQ(r.colour, kInside);
  EXPECT_EQ(View.DrawingLibraryTooling, 0);
  EXPECT_EQ(View.LibraryShapeCompensation, 0);
  EXPECT_EQ(View.LibraryRecordTooled, 0);
}

TEST_F(LibraryShapesTest, TheScratchCopyIsPrivateAndGoneAfterwards) {
  WriteDrawing({LineProfile(0, 0, 10, 0)});
  const std::string toolingWork = Work.DrawIToolStem + ".drw";
  testsupport::WriteTextFile(toolingWork, "the tooling window's drawing");
  DrawShape(Custom(100, 50, 0));
  EXPECT_EQ(testsupport::ReadWholeFile(toolingWork), "the tooling window's drawing");
  for (const std::string& name : platform::ListFiles(session.Dir(), "*.drw"))
    EXPECT_TRUE(name == "0.drw" || name == "DrawITool.drw" || name == "DrawMain.drw") << name;
}

TEST_F(LibraryShapesTest, MissingDrawingDrawsNothing) {
  DrawShape(Custom(100, 50, 0));
  EXPECT_TRUE(canvas.Log().empty());
  drawingPath.clear();
  DrawShape(Custom(100, 50, 0));
  EXPECT_TRUE(canvas.Log().empty());
}

struct TurnCase {
  const char* name;
  float entityAngle;
  const char* storedAngle;
  std::vector<double> turns;
};

class LibraryTurns : public LibraryShapesTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(LibraryTurns, ByTheEntityAngleLessTheStoredOne) {
  const TurnCase& c = GetParam();
  storedAngle = c.storedAngle;
  WriteDrawing({LineProfile(0, 0, 10, 0)});
  const std::string before = testsupport::ReadWholeFile(drawingPath);
  DrawShape(Custom(100, 50, c.entityAngle));
  EXPECT_EQ(turns, c.turns);
  // The library drawing itself is never turned.
  EXPECT_EQ(testsupport::ReadWholeFile(drawingPath), before);
}

INSTANTIATE_TEST_SUITE_P(Table, LibraryTurns,
                         ::testing::Values(TurnCase{"SameAngle", 90, "90", {}},
                                           TurnCase{"StoredAtNinety", 0, "90", {270}},
                                           TurnCase{"NoEntry", 30, "0", {30}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LibraryShapesTest, AssociativeToolingIsDrawnFromTheLibraryOnlyWhileToolingIsShown) {
  WriteDrawing({ToolHit(0, 0)});
  EntityRecord circle = Circle(100, 50, 10, 0, -1, Tool("U", 0, 0, 100));
  DrawShape(circle);
  EXPECT_EQ(HitCircles(2).size(), 1u);
  View.ShowOptions[2] = 0;
  DrawShape(circle);
  EXPECT_TRUE(HitCircles(2).empty());
  EXPECT_TRUE(paths.size() == 2u);  // the drawing and its list, once
}

TEST_F(LibraryShapesTest, AMarkedEntityShowsEveryPieceMarked) {
  WriteDrawing({LineProfile(0, 0, 10, 0), LineProfile(10, 0, 10, 10)});
  EntityRecord c = Custom(100, 50, 0);
  c.MarkFlag = -1;
  DrawShape(c);
  const auto lines = OfKind(canvas, platform::PrimitiveKind::Line);
  ASSERT_FALSE(lines.empty());
  for (const auto& r : lines) EXPECT_EQ(r.colour, kMarked);
}

TEST_F(LibraryShapesTest, LibraryShapesNestOneLevelDeep) {
  // The drawing holds a line and a custom shape that is this same drawing.
  WriteDrawing({LineProfile(0, 0, 10, 0), Custom(0, 0, 0)});
  DrawShape(Custom(100, 50, 0));
  EXPECT_TRUE(HasLine(100, 50, 110, 50));
  int lines = 0;
  for (const auto& r : OfKind(canvas, platform::PrimitiveKind::Line)) lines += r.y1 == 50 && r.y2 == 50 ? 1 : 0;
  EXPECT_EQ(lines, 2);  // its own line, and the nested drawing's line once
}

// Each library file is read once and each angle turned once, however often
// its shapes are drawn, and nothing is written to draw them.
TEST_F(LibraryShapesTest, TheDrawingIsReadOnceAndTurnedOnceAnAngle) {
  WriteDrawing({LineProfile(0, 0, 10, 0), ToolHit(5, 5)});
  const std::vector<std::string> files = platform::ListFiles(session.Dir(), "*");
  const long reads = LibraryDrawingReads();
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    DrawShape(Custom(100, 50, i % 2 == 0 ? 30.0f : 0.0f));
    EXPECT_TRUE(HasLine(100, 50, 110, 50));
    EXPECT_EQ(HitCircles(2).size(), 1u);
  }
  EXPECT_EQ(LibraryDrawingReads() - reads, 1);
  EXPECT_EQ(turns, std::vector<double>{30});
  platform::WaitForReplacedFilesFreed();
  EXPECT_EQ(platform::ListFiles(session.Dir(), "*"), files);
}

// Where no file can be written (a full disk), the shapes are still drawn.
TEST_F(LibraryShapesTest, AShapeIsDrawnWhereNoFileCanBeWritten) {
  WriteDrawing({LineProfile(0, 0, 10, 0), ToolHit(5, 5)});
  const std::vector<std::string> files = platform::ListFiles(session.Dir(), "*");
  {
    testsupport::FileSizeLimit full(16);
    DrawShape(Custom(100, 50, 0));
  }
  EXPECT_TRUE(HasLine(100, 50, 110, 50));
  EXPECT_EQ(HitCircles(2).size(), 1u);
  platform::WaitForReplacedFilesFreed();
  EXPECT_EQ(platform::ListFiles(session.Dir(), "*"), files);
}

// A library drawing changed on disk is drawn new at the next redraw, however
// it was changed: written over in place, or put in place by a rename as the
// library writes its files, by the shapes that show it as stored and by
// those that show it turned (from the drawing turned once an angle). Within
// one redraw the file is looked at once.
TEST_F(LibraryShapesTest, ADrawingChangedOnDiskIsDrawnNewAtTheNextRedraw) {
  struct Change {
    const char* name;
    bool renamed;
    std::vector<EntityRecord> records;
    float dx, dy;  // the end of the line drawn after, from the shape's place, as stored
  };
  const std::vector<Change> changes = {
      {"InPlaceLonger", false, {LineProfile(0, 0, 0, 20), ToolHit(5, 5)}, 0, 20},
      {"InPlaceSameSize", false, {LineProfile(0, 0, 30, 0)}, 30, 0},
      {"Renamed", true, {LineProfile(0, 0, 0, 40)}, 0, 40},
      {"RenamedSameSize", true, {LineProfile(0, 0, 0, 45)}, 0, 45},
  };
  SubsystemLinks.RotateToolingRecords = [](std::vector<EntityRecord>& records, double angle) {
    // A quarter turn: the line along X goes up Y.
    if (angle != 90) return;
    for (EntityRecord& r : records)
      for (core::PointXY& p : r.Points) p = {-p.Y, p.X};
  };
  for (const float angle : {0.0f, 90.0f}) {
    SCOPED_TRACE(angle == 0 ? "as stored" : "turned");
    // The end of the line drawn for a line to (dx, dy) as stored.
    const auto end = [angle](float dx, float dy) {
      return angle == 0 ? core::PointXY{100 + dx, 50 + dy} : core::PointXY{100 - dy, 50 + dx};
    };
    WriteDrawing({LineProfile(0, 0, 10, 0)});
    {
      const LibraryOutlinePass pass;
      DrawShape(Custom(100, 50, angle));
    }
    EXPECT_TRUE(HasLine(100, 50, end(10, 0).X, end(10, 0).Y));
    for (const Change& c : changes) {
      SCOPED_TRACE(c.name);
      if (c.renamed) {
        const std::string kept = drawingPath;
        drawingPath = session.Dir() + "new.drw";
        WriteDrawing(c.records);
        drawingPath = kept;
        ASSERT_TRUE(platform::RenameFile(session.Dir() + "new.drw", drawingPath));
      } else {
        WriteDrawing(c.records);
      }
      {
        const LibraryOutlinePass pass;
        DrawShape(Custom(100, 50, angle));
        EXPECT_TRUE(HasLine(100, 50, end(c.dx, c.dy).X, end(c.dx, c.dy).Y));
        EXPECT_EQ(OfKind(canvas, platform::PrimitiveKind::Line).size(), 1u);
        // Changed again within the same redraw: that redraw goes on with what
        // it read; the next one reads the change.
        WriteDrawing({LineProfile(0, 0, 1, 1), ToolHit(5, 5), ToolHit(6, 6)});
        DrawShape(Custom(100, 50, angle));
        EXPECT_TRUE(HasLine(100, 50, end(c.dx, c.dy).X, end(c.dx, c.dy).Y));
      }
      DrawShape(Custom(100, 50, angle));
      EXPECT_TRUE(HasLine(100, 50, end(1, 1).X, end(1, 1).Y));
    }
  }
}

// A tooling list that is not there is asked of the library once within a
// redraw, however many shapes read it, and again at the next redraw and at
// every drawing outside one: the stored angle it gives then is the one
// drawn.
TEST_F(LibraryShapesTest, AMissingListIsAskedOnceARedraw) {
  WriteDrawing({LineProfile(0, 0, 10, 0)});
  ASSERT_FALSE(platform::FileExists(session.Dir() + "Tooling.lkp"));
  struct Step {
    const char* name;
    bool inPass;
    const char* angle;  // the stored angle the library gives
    int asks;           // the asks of the list for five shapes
    float x2, y2;       // the end of the line drawn
  };
  const Step steps[] = {
      {"a redraw", true, "0", 1, 110, 50},
      {"the next redraw", true, "90", 1, 100, 40},
      {"outside a redraw", false, "0", 5, 110, 50},
      {"outside a redraw again", false, "90", 5, 100, 40},
  };
  SubsystemLinks.RotateToolingRecords = [](std::vector<EntityRecord>& records, double angle) {
    // A quarter turn back: the line along X goes down Y.
    if (angle != 270) return;
    for (EntityRecord& r : records)
      for (core::PointXY& p : r.Points) p = {p.Y, -p.X};
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    storedAngle = step.angle;
    listAsks = 0;
    {
      std::optional<LibraryOutlinePass> pass;
      if (step.inPass) pass.emplace();
      for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        DrawShape(Custom(100, 50, 0));
        EXPECT_TRUE(HasLine(100, 50, step.x2, step.y2));
      }
    }
    EXPECT_EQ(listAsks, step.asks);
  }
}

// Within a redraw each shape is drawn from its own drawing, however the
// shapes of a drawing follow one another: more kinds than are kept at hand,
// the same shape at two angles, and the same shape under two materials,
// whose levels hold drawings of their own. Each draws the line of its
// drawing, as it does outside a redraw.
TEST_F(LibraryShapesTest, WithinARedrawEachShapeIsDrawnFromItsOwnDrawing) {
  SubsystemLinks.ShapeLibraryPath = [this](const EntityRecord& r, std::int16_t mode, const std::string& material,
                                            const std::string&) {
    return mode == 4 ? session.Dir() + r.Text.Trimmed() + "-" + material + ".drw" : session.Dir() + "Tooling.lkp";
  };
  SubsystemLinks.ShapeLibraryPathToRead = SubsystemLinks.ShapeLibraryPath;
  SubsystemLinks.RotateToolingRecords = [](std::vector<EntityRecord>& records, double angle) {
    // A quarter turn back: the line along X goes down Y.
    if (angle != 270) return;
    for (EntityRecord& r : records)
      for (core::PointXY& p : r.Points) p = {p.Y, -p.X};
  };
  // Shape k under material m draws a line of 1 + k + 20 m along X.
  const char* const materials[] = {"Steel", "Brass"};
  auto length = [](int k, int m) { return 1.0f + static_cast<float>(k) + 20.0f * static_cast<float>(m); };
  for (int k = 0; k < 10; ++k) {
    for (int m = 0; m < 2; ++m) {
      drawingPath = session.Dir() + "S" + std::to_string(k) + "-" + materials[m] + ".drw";
      WriteDrawing({LineProfile(0, 0, length(k, m), 0)});
    }
  }
  const std::string material = Material.MaterialTitle;
  for (const bool inPass : {true, false}) {
    SCOPED_TRACE(inPass ? "in a redraw" : "outside a redraw");
    std::optional<LibraryOutlinePass> pass;
    if (inPass) pass.emplace();
    for (int i = 0; i < 60; ++i) {
      SCOPED_TRACE(i);
      // Three shapes in turn, their material and angle changing between
      // their draws; then ten.
      const int k = i < 30 ? i % 3 : (i * 7) % 10, m = i < 30 ? (i / 3) % 2 : (i / 5) % 2;
      const bool turned = i < 30 ? (i / 6) % 2 == 1 : i % 3 == 0;
      Material.MaterialTitle = materials[m];
      EntityRecord r = Custom(100, 50, turned ? 270.0f : 0.0f);
      r.Text = "S" + std::to_string(k);
      DrawShape(r);
      const float l = length(k, m);
      EXPECT_EQ(OfKind(canvas, platform::PrimitiveKind::Line).size(), 1u);
      EXPECT_TRUE(turned ? HasLine(100, 50, 100, 50 - l) : HasLine(100, 50, 100 + l, 50));
    }
  }
  Material.MaterialTitle = material;
}

}  // namespace
