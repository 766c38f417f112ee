// Custom shapes and associative toolings drawn from their library drawing
// as the program holds it in memory: the same primitives and pixels as the
// drawing copied aside, turned in its file by the shape library and read
// back record by record, at every angle; and a drawing the library writes
// anew is drawn new at the next redraw.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CanvasSession.h"
#include "canvas_core/Primitives.h"
#include "LibraryFixture.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "platform/CanvasSurface.h"
#include "platform/Files.h"
#include "render/DrawEntity.h"
#include "render/LibraryOutlines.h"
#include "shapes/ShapeLibrary.h"
#include "workfiles/Colours.h"
#include "workfiles/SessionState.h"
#include "workfiles/SubsystemLinks.h"
#include "workfiles/WorkFiles.h"

using namespace shapestest;
using core::EntityRecord;

namespace fs = std::filesystem;

namespace {

EntityRecord Edge(float x1, float y1, float x2, float y2) {
  EntityRecord r = canvastest::Line(x1, y1, x2, y2);
  core::UpdateEntity(r);
  return r;
}

EntityRecord Arc(float cx, float cy, float radius, float start, float sweep) {
  EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeArcProfile;
  r.Name = "Arc Profile";
  r.Points[4] = {cx, cy};
  r.Params[1] = radius;
  r.Params[10] = start;
  r.Params[11] = sweep;
  core::UpdateEntity(r);
  return r;
}

EntityRecord Hit(float x, float y, const core::ToolingBlock& tool) {
  EntityRecord r = canvastest::Punch(x, y);
  r.Tool = tool;
  core::UpdateEntity(r);
  return r;
}

// A drawing with something of each kind a turn treats its own way: plain
// lines and an arc, a round tool, a rectangular tool on a fixed station
// (cleared where the turn does not repeat it) and one on an indexing
// station (turned with the drawing), a nibbled line and a reposition.
std::vector<EntityRecord> RichDrawing() {
  EntityRecord nibbled = Edge(-20, 12, 20, 12);
  nibbled.Tool = Tool("A", 10, 3);
  nibbled.CompSide = 1;
  core::UpdateEntity(nibbled);
  EntityRecord reposition;
  core::ClearEntity(reposition);
  reposition.Type = core::TypeReposition;
  reposition.Points[4] = {5, 5};
  return {Edge(-20, -10, 20, -10), Edge(20, -10, 20, 10), Arc(0, 0, 8, 30, 120), Hit(-12, 0, Tool("A", 10, 4)),
          Hit(12, 0, Tool("B", 10, 6, 3)), Hit(0, -5, Tool("B", 20, 5, 2)), nibbled, reposition};
}

class LibraryShapeDrawing : public LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    Colours.BackgroundColour = 0xFFFFFF;
    Colours.GeometryColour = 0x0000FF;
    Colours.ShapesInsideColour = 0x00FF00;
    Colours.ShapesOutsideColour = 0xFF0000;
    Colours.PunchToolingColour = 0x00FFFF;
    Colours.ProfilingColour = 0xFF00FF;
    Colours.PunchCentersColour = 0x808080;
    View.ShowOptions[2] = -1;  // tooling shown
    canvas.SetBackColor(0xFFFFFF);
    canvas.SetScale(0, 200, 200, -200);
    canvas.SetRecording(true);
    DrawSurfaces.Main = &canvas;
    MainSession.ViewExtents = {0.0f, 200.0f, 200.0f, 0.0f};
    ForgetLibraryOutlines();
  }
  void TearDown() override { DrawSurfaces.Reset(); }

  std::string Custom(const std::string& relative) { return Root() + "Custom\\" + relative; }

  // The shape drawn as the program draws it.
  void DrawHeld(EntityRecord shape) {
    core::UpdateEntity(shape);
    DrawEntity(CanvasWindow::Main, 2, shape, kDrawNormal);
  }

  // The shape drawn as it was from a copy of its drawing turned in the file
  // and read back: each record but repositions and turns moved to the
  // shape's centre and drawn with the library flags set.
  void DrawFromTurnedCopy(EntityRecord shape) {
    core::UpdateEntity(shape);
    const std::string drawing = ShapeLibraryPath(shape, 4, Material.MaterialTitle, Material.ToolLibraryName);
    const std::string list = ShapeLibraryPath(shape, 3, Material.MaterialTitle, Material.ToolLibraryName);
    const double stored = std::atof(GetToolingEntryField(list, shape.Tool.StationNumber, 3).c_str());
    const std::string copy = Under("prog/Reference.drw");
    fs::copy_file(platform::ResolvePath(drawing), copy, fs::copy_options::overwrite_existing);
    const double turn = core::NormaliseAngle(shape.Params[10] - stored);
    if (turn != 0) ASSERT_TRUE(RotateToolingFile(copy, turn));
    platform::RecordFile file;
    ASSERT_TRUE(file.Open(copy, core::kEntityRecordSize));
    const EntityRecord header = workfiles::ReadRecord(file, 1);
    const long last = std::min<long>(header.RecordCount, file.Count());
    View.DrawingLibraryTooling = -1;
    View.LibraryShapeCompensation = shape.CompSide;
    for (long i = 2; i <= last; ++i) {
      EntityRecord r = workfiles::ReadRecord(file, i);
      if (r.Type == core::TypeReposition || r.Type == core::TypeFlipRotate) continue;
      r.MarkFlag = shape.MarkFlag;
      for (core::PointXY& p : r.Points) p.X += shape.Points[4].X, p.Y += shape.Points[4].Y;
      for (core::PointXY& p : r.Extents) p.X += shape.Points[4].X, p.Y += shape.Points[4].Y;
      for (core::PointXY& p : r.ToolExtents) p.X += shape.Points[4].X, p.Y += shape.Points[4].Y;
      View.LibraryRecordTooled = r.Tool.Tooled != 0 ? -1 : 0;
      DrawEntity(CanvasWindow::Main, 2, r, kDrawNormal);
    }
    View.DrawingLibraryTooling = 0;
    View.LibraryShapeCompensation = 0;
    View.LibraryRecordTooled = 0;
    file.Close();
    platform::DeleteFile(copy);
  }

  static EntityRecord CustomShape(float angle) {
    EntityRecord r = Shape(core::TypeCustomShape, 0);
    r.Name = "Custom Shape";
    r.Text = "Bracket";
    r.Points[4] = {100, 100};
    r.Params[10] = angle;
    r.CompSide = -1;
    return r;
  }
  static EntityRecord ToolingCircle(float angle, std::int16_t index) {
    EntityRecord r = Shape(core::TypeCircle, 15, 0, 1, -1);
    r.Name = "Circle";
    r.Points[4] = {100, 100};
    r.Params[10] = angle;
    r.Tool = Associative(index);
    return r;
  }

  platform::CanvasSurface canvas{300, 300};
};

void ExpectSameLog(const std::vector<platform::PrimitiveRecord>& a, const std::vector<platform::PrimitiveRecord>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a[i].kind, b[i].kind);
    EXPECT_EQ(a[i].x1, b[i].x1);
    EXPECT_EQ(a[i].y1, b[i].y1);
    EXPECT_EQ(a[i].x2, b[i].x2);
    EXPECT_EQ(a[i].y2, b[i].y2);
    EXPECT_EQ(a[i].radius, b[i].radius);
    EXPECT_EQ(a[i].startAngle, b[i].startAngle);
    EXPECT_EQ(a[i].endAngle, b[i].endAngle);
    EXPECT_EQ(a[i].colour, b[i].colour);
    EXPECT_EQ(a[i].drawStyle, b[i].drawStyle);
  }
}

struct AngleCase {
  const char* name;
  bool associative;
  float entityAngle;
  const char* storedAngle;
};

}  // namespace

TEST_F(LibraryShapeDrawing, TheHeldDrawingDrawsWhatItsTurnedCopyDrew) {
  WriteDrawing(Custom("Bracket\\0.drw"), RichDrawing());
  WriteDrawing(Custom("Bracket\\Full Library\\0.drw"), RichDrawing());
  const std::string circles = Root() + "Circle\\Inside\\30\\Full Library\\";
  WriteDrawing(circles + "3.drw", RichDrawing());
  const std::vector<AngleCase> cases = {
      {"Stored", false, 0, "0"},          {"Turned", false, 30, "0"},
      {"QuarterTurn", false, 90, "0"},    {"StoredAtNinety", false, 0, "90"},
      {"OddAngle", false, 217.5f, "12.5"}, {"ToolingAsStored", true, 45, "45"},
      {"ToolingTurned", true, 10, "45"},  {"ToolingBackwards", true, -120, "0"},
  };
  for (const AngleCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string list = c.associative ? circles + "Tooling.lkp" : Custom("Bracket\\Full Library\\Tooling.lkp");
    Write(list, std::string("Stored,") + (c.associative ? "3" : "0") + "," + c.storedAngle +
                    ",360,20240101.000000\r\n******\r\n");
    ForgetShapeLibraryFolders();
    const EntityRecord shape = c.associative ? ToolingCircle(c.entityAngle, 3) : CustomShape(c.entityAngle);
    canvas.Cls();
    canvas.ClearLog();
    DrawFromTurnedCopy(shape);
    const std::vector<platform::PrimitiveRecord> copied = canvas.Log();
    const std::vector<std::uint32_t> copiedPixels = canvas.Pixels();
    // Twice: from the file, then from what is held.
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass);
      canvas.Cls();
      canvas.ClearLog();
      DrawHeld(shape);
      ASSERT_GT(canvas.Log().size(), 4u);
      ExpectSameLog(canvas.Log(), copied);
      EXPECT_TRUE(canvas.Pixels() == copiedPixels);
    }
  }
}

// The library writes a drawing whole through a temporary file; the next
// redraw draws the drawing it wrote, and no drawing of a shape leaves or
// removes a file.
TEST_F(LibraryShapeDrawing, ADrawingTheLibraryWritesAnewIsDrawnAtTheNextRedraw) {
  WriteDrawing(Custom("Bracket\\0.drw"), {Edge(-20, 0, 20, 0)});
  WriteDrawing(Custom("Bracket\\Full Library\\0.drw"), {Edge(-20, 0, 20, 0)});
  Write(Custom("Bracket\\Full Library\\Tooling.lkp"), "******\r\n");
  const std::vector<std::string> files = AllFiles();
  auto drawnWithin = [&] {
    const LibraryOutlinePass redraw;
    canvas.ClearLog();
    DrawHeld(CustomShape(0));
    return canvas.Log();
  };
  ASSERT_EQ(drawnWithin().size(), 1u);
  const std::vector<std::vector<EntityRecord>> drawings = {
      {Edge(-20, 0, 20, 0), Edge(0, -5, 0, 5)}, {Edge(0, -5, 0, 5)}, {Edge(-30, 0, 30, 0), Edge(0, -5, 0, 5)}};
  for (std::size_t k = 0; k < drawings.size(); ++k) {
    SCOPED_TRACE(k);
    // Written as the library writes its files: whole, then renamed in place.
    EntityRecord header = LibraryHeader();
    header.RecordCount = static_cast<std::int32_t>(drawings[k].size() + 1);
    std::string bytes(static_cast<std::size_t>(header.RecordCount) * core::kEntityRecordSize, '\0');
    core::WriteEntity(header, reinterpret_cast<std::uint8_t*>(bytes.data()));
    for (std::size_t i = 0; i < drawings[k].size(); ++i)
      core::WriteEntity(drawings[k][i], reinterpret_cast<std::uint8_t*>(bytes.data()) + (i + 1) * core::kEntityRecordSize);
    ASSERT_TRUE(platform::ReplaceFile(platform::ResolvePath(Custom("Bracket\\Full Library\\0.drw")), bytes));
    const std::vector<platform::PrimitiveRecord> drawn = drawnWithin();
    ASSERT_EQ(drawn.size(), drawings[k].size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      EXPECT_DOUBLE_EQ(drawn[i].x1, 100 + drawings[k][i].Points[1].X);
      EXPECT_DOUBLE_EQ(drawn[i].x2, 100 + drawings[k][i].Points[3].X);
      EXPECT_DOUBLE_EQ(drawn[i].y2, 100 + drawings[k][i].Points[3].Y);
    }
  }
  EXPECT_EQ(AllFiles(), files);
}
