// Every shape type, untooled and tooled, drawn on one picture and saved as
// PNG (into $STROVANE_RENDER_PNG_DIR when set), for a person to look at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ShapeTestSupport.h"
#include "platform/CanvasSurface.h"
#include "workfiles/SubsystemLinks.h"
#include "platform/Files.h"
#include "canvas_core/Primitives.h"
#include "workfiles/Colours.h"
#include "workfiles/WorkFiles.h"

using namespace rendertest;
using core::EntityRecord;

namespace {

class ShapePictureTest : public ShapeFixture {};

// Puts the pitch where each type keeps it. Params[3] is the corner radius of a rad-rect, so that
// type gets a fixed 8 there, whatever radius it was built with, and the pitch goes to Params[4]
// and Params[5]. The record is taken by value, so the caller's stays as it was.
EntityRecord Tooled(EntityRecord r, const core::ToolingBlock& tool, float pitch) {
  r.Tool = tool;
  r.Params[3] = pitch;
  if (r.Type == core::TypeRadRect) {
    r.Params[3] = 8;
    r.Params[4] = r.Params[5] = pitch;
  }
  if (r.Type == core::TypeRectangle) r.Params[4] = r.Params[5] = pitch;
  return r;
}

TEST_F(ShapePictureTest, EveryShapeUntooledAndTooled) {
  platform::CanvasSurface picture(1400, 700);
  picture.SetBackColor(platform::RgbColour(255, 255, 255));
  picture.Cls();
  picture.SetScale(0, 700, 1400, -700);
  // Drawing goes to the picture instead of the fixture's canvas. DrawShape clears only the canvas
  // log, so the shapes add up on the picture.
  DrawSurfaces.Main = &picture;
  // The extents cover the same area as the scale above, 1400 by 700 with Y running upwards.
  MainSession.ViewExtents = {0.0f, 700.0f, 1400.0f, 0.0f};
  Colours.BackgroundColour = platform::RgbColour(255, 255, 255);
  Colours.GeometryColour = platform::RgbColour(0, 0, 0);
  Colours.ShapesInsideColour = platform::RgbColour(0, 0, 200);
  Colours.ShapesOutsideColour = platform::RgbColour(0, 140, 0);
  Colours.PunchToolingColour = platform::RgbColour(200, 0, 0);
  Colours.ToolPathColour = platform::RgbColour(160, 160, 160);

  // The library drawing of the custom shape: a triangle.
  const std::string library = session.Dir() + "0.drw";
  {
    // The inner block ends the life of the record file before the renderer opens the library by
    // its path.
    platform::RecordFile file;
    ASSERT_TRUE(file.OpenOrCreate(library, core::kEntityRecordSize));
    EntityRecord header = Header(100, 100);
    // The count includes the header itself: record 1 is the header and records 2 to 4 are the
    // three lines, each starting where the last one ended.
    header.RecordCount = 4;
    workfiles::WriteRecord(file, 1, header);
    workfiles::WriteRecord(file, 2, LineProfile(-30, -20, 30, -20));
    workfiles::WriteRecord(file, 3, LineProfile(30, -20, 0, 30));
    workfiles::WriteRecord(file, 4, LineProfile(0, 30, -30, -20));
  }
  // The link holds a reference to the local path, so it must be reset before the test returns.
  // Only mode 4 gets the library; other modes get an empty path.
  SubsystemLinks.ShapeLibraryPath = [&](const EntityRecord&, std::int16_t mode, const std::string&,
                                        const std::string&) { return mode == 4 ? library : std::string(); };
  // The renderer reads the library through the path to read.
  SubsystemLinks.ShapeLibraryPathToRead = SubsystemLinks.ShapeLibraryPath;

  // The Y of each row's centres. They are constexpr so that the lambdas in the tooled list can use
  // them without a capture.
  constexpr float top = 560, middle = 350, bottom = 140;
  std::vector<EntityRecord> shapes = {
      Circle(100, top, 40, 0, -1, core::ToolingBlock{}),
      SingleD(250, top, 40, 60, 0, -1),
      DoubleD(400, top, 45, 50, -1),
      Obround(570, top, 120, 50, -1),
      RadRect(760, top, 140, 80, 15, 0, -1),
      Rectangle(960, top, 140, 80, 15, -1),
      Shape(core::TypeCustomShape, "Custom Shape", 1150, top, 0, -1),
  };
  for (EntityRecord& s : shapes) core::UpdateEntity(s);
  std::vector<EntityRecord> tooled = {
      [] { EntityRecord c = Circle(100, middle, 40, 0, -1, Tool("A", 10, 10)); c.Params[3] = 3; c.IntParams[3] = -1; return c; }(),
      Tooled(SingleD(250, middle, 40, 60, 0, -1), Tool("D", 10, 6), 4),
      Tooled(DoubleD(400, middle, 45, 50, -1), Tool("D", 20, 10), 6),
      Tooled(Obround(570, middle, 120, 50, -1), Tool("D", 20, 20), 8),
      [] { EntityRecord r = Tooled(RadRect(760, middle, 140, 80, 15, 0, -1), Tool("E", 40, 25), 5); r.Tool.Sizes[4] = 6; r.IntParams[1] = -1; return r; }(),
      Tooled(Rectangle(960, middle, 140, 80, 15, -1), Tool("D", 20, 10), 0),
      Tooled(DoubleD(100, bottom, 45, 50, 1), Tool("A", 8, 8), 4),
      Tooled(Obround(270, bottom, 120, 50, 1), Tool("B", 10, 10), 6),
      Tooled(RadRect(480, bottom, 140, 80, 15, 20, 1), Tool("A", 8, 8), 4),
      [] { EntityRecord r = Tooled(Rectangle(700, bottom, 140, 80, 0, -1), Tool("D", 30, 20), 0); r.IntParams[1] = -1; return r; }(),
      Tooled(Rectangle(920, bottom, 140, 80, 30, 1), Tool("A", 10, 10), 4),
      Tooled(RadRect(1150, bottom, 140, 80, 15, 0, -1), Tool("E", 30, 12, 20), 0),
  };
  // Index 11 is the last entry, the rad-rect with the E tool on station type 20. An entry added
  // before it shifts the index.
  tooled[11].Tool.Sizes[4] = 3;
  for (const EntityRecord& s : shapes) DrawShape(s);
  for (const EntityRecord& s : tooled) DrawShape(s);
  // The picture is local to the test, so the surface has to point back to the fixture's canvas
  // before it goes away.
  DrawSurfaces.Main = &canvas;
  SubsystemLinks.Reset();

  const char* out = std::getenv("STROVANE_RENDER_PNG_DIR");
  const std::string path = (out != nullptr ? std::string(out) + "/" : session.Dir()) + "shapes.png";
  // The file's size is worth asking only once the save has succeeded.
  ASSERT_TRUE(picture.SavePicture(path));
  EXPECT_GT(platform::FileSize(path), 0);
  // The tooled rows are drawn in the tooling colour, the untooled in the shapes' colour.
  EXPECT_EQ(picture.Point(100, top - 40), Colours.ShapesInsideColour);
}

}  // namespace
