// Library shapes: custom, undefined and associatively tooled shapes drawn
// from their shape-library drawing, moved to the entity's position, turned
// by the entity's angle against the tooling's stored angle, through a
// private scratch copy.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShapeTestSupport.h"
#include "workfiles/SubsystemLinks.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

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
    SubsystemLinks.GetToolingEntryField = [this](const std::string&, std::int16_t, std::int16_t field) {
      return field == 3 ? storedAngle : std::string();
    };
    SubsystemLinks.RotateToolingFile = [this](const std::string& path, double angle) {
      turns.push_back(angle);
      turnedFile = path;
      return true;
    };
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
  std::string turnedFile;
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
  DrawShape(Custom(100, 50, c.entityAngle));
  EXPECT_EQ(turns, c.turns);
  if (!turns.empty()) EXPECT_NE(core::FileNameOfPath(turnedFile), "0.drw");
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

}  // namespace
