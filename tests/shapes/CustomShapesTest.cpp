#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "CanvasSession.h"
#include "LibraryFixture.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "platform/Canvas.h"
#include "platform/CanvasSurface.h"
#include "platform/Files.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "shapes/LibraryFiles.h"
#include "shapes/ShapeLibrary.h"
#include "workfiles/Colours.h"
#include "workfiles/SessionState.h"

using namespace shapestest;
using core::EntityRecord;

namespace {

constexpr long kWhite = 0xFFFFFF;
constexpr long kInk = 0x0000FF;

EntityRecord Edge(float x1, float y1, float x2, float y2) {
  EntityRecord r = canvastest::Line(x1, y1, x2, y2);
  core::UpdateEntity(r);
  return r;
}

// An outline of w by h centred on the origin, with the header a library
// drawing's writers give it.
std::vector<EntityRecord> Outline(float w, float h) {
  return {Edge(-w / 2, -h / 2, w / 2, -h / 2), Edge(w / 2, -h / 2, w / 2, h / 2), Edge(w / 2, h / 2, -w / 2, h / 2),
          Edge(-w / 2, h / 2, -w / 2, -h / 2)};
}

EntityRecord OutlineHeader(float w, float h) {
  EntityRecord header = LibraryHeader();
  header.Params[1] = 1.5f * w;
  header.Params[2] = 1.5f * h;
  header.Params[7] = w;
  header.Params[8] = h;
  header.IntParams[2] = 4;
  header.CompSide = -1;
  return header;
}

class CustomShapes : public LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    Colours.BackgroundColour = kWhite;
    Colours.GeometryColour = kInk;
    Colours.ShapesInsideColour = kInk;
    Colours.ShapesOutsideColour = kInk;
  }
  std::string Custom(const std::string& relative) { return Root() + "Custom\\" + relative; }
  void MakeShape(const std::string& name, float w = 40, float h = 10) {
    WriteDrawing(Custom(name + "\\0.drw"), Outline(w, h), OutlineHeader(w, h));
  }
  // Files of the program folder: scratch copies left behind.
  std::vector<std::string> ProgramFiles() {
    std::vector<std::string> names;
    platform::WaitForReplacedFilesFreed();  // the files removed are gone from the folder too
    for (const auto& e : std::filesystem::directory_iterator(Under("prog"))) names.push_back(e.path().filename());
    return names;
  }
};

int Inked(const platform::CanvasSurface& s) {
  int n = 0;
  for (std::uint32_t p : s.Pixels()) n += (p & 0xFFFFFF) != kWhite ? 1 : 0;
  return n;
}

}  // namespace

TEST_F(CustomShapes, OnlyFoldersHoldingTheirOutlineAreListed) {
  MakeShape("Bracket");
  std::filesystem::create_directories(platform::ResolvePath(Custom("bracket2")));
  Write(Custom("Notes.txt"), "not a shape");
  EXPECT_EQ(ListCustomShapeFolders(), (std::vector<std::string>{"Bracket", "Notes.txt", "bracket2"}));

  platform::Form form("CustomShapeTest");
  auto& list = form.Add<platform::ComboBox>("ShapeList");
  list.SetEditable(false);
  FillCustomShapeList(list, " BRACKET ");
  ASSERT_EQ(list.ListCount(), 1);
  EXPECT_EQ(list.List(0), "Bracket");
  EXPECT_EQ(list.ListIndex(), 0);

  FillCustomShapeList(list, "Flange");
  EXPECT_EQ(list.ListIndex(), -1);
  list.SetEditable(true);
  FillCustomShapeList(list, " Flange ");
  EXPECT_EQ(list.ListIndex(), -1);
  EXPECT_EQ(list.Text(), "Flange");
}

TEST_F(CustomShapes, TheLevelFolderIsRepairedAndALostOutlineCopiedUp) {
  MakeShape("Bracket");
  EXPECT_TRUE(ValidateCustomShapeFolder("Bracket", "Full Library", true));
  EXPECT_EQ(Read(Custom("Bracket\\Full Library\\0.drw")), Read(Custom("Bracket\\0.drw")));
  EXPECT_EQ(Read(Custom("Bracket\\Full Library\\Tooling.lkp")), "******\r\n");

  platform::DeleteFile(Custom("Bracket\\0.drw"));
  EXPECT_FALSE(ValidateCustomShapeFolder("Bracket", "Full Library", false));
  EXPECT_FALSE(ValidateCustomShapeFolder("Bracket", "", true));  // no level: no repair
  ToolingEntry entry;
  entry.Index = 0;
  const CustomShapeFile file = GetCustomShapeFile("Bracket", entry);
  EXPECT_TRUE(Exists(Custom("Bracket\\0.drw")));
  EXPECT_FALSE(file.Path.empty());

  EXPECT_FALSE(ValidateCustomShapeFolder("..", "Full Library", true));
  EXPECT_FALSE(ValidateCustomShapeFolder("Missing", "Full Library", true));
}

TEST_F(CustomShapes, TheShapeFileGivesItsHeaderValuesAndStoredEntry) {
  MakeShape("Bracket", 40, 10);
  WriteDrawing(Custom("Bracket\\Full Library\\2.drw"), Outline(40, 10), OutlineHeader(40, 10));
  Write(Custom("Bracket\\Full Library\\Tooling.lkp"), "Two,2,30,180,20240101.000000\r\n******\r\n");
  ToolingEntry entry;
  entry.Index = 2;
  const CustomShapeFile file = GetCustomShapeFile(" Bracket ", entry);
  EXPECT_EQ(file.Path, Custom("Bracket\\Full Library\\2.drw"));
  EXPECT_FLOAT_EQ(file.Width, 40);
  EXPECT_FLOAT_EQ(file.Height, 10);
  EXPECT_FLOAT_EQ(file.SheetX, 60);
  EXPECT_FLOAT_EQ(file.SheetY, 15);
  EXPECT_EQ(file.RecordCount, 5);
  EXPECT_EQ(file.LineCount, 4);
  EXPECT_EQ(file.Side, -1);
  EXPECT_EQ(file.ToolingList, Custom("Bracket\\Full Library\\Tooling.lkp"));
  EXPECT_EQ(entry.Description, "Two");
  EXPECT_FLOAT_EQ(entry.Angle, 30);

  // A missing tooling index falls back to the untooled outline.
  entry.Index = 4;
  const CustomShapeFile untooled = GetCustomShapeFile("Bracket", entry);
  EXPECT_EQ(untooled.Path, Custom("Bracket\\Full Library\\0.drw"));
  EXPECT_EQ(entry.Index, 0);
  EXPECT_EQ(entry.Description, "");
  EXPECT_FLOAT_EQ(entry.Symmetry, 0.5);

  // A shape that is not there: nothing, and a cleared entry.
  entry.Index = 2;
  const CustomShapeFile none = GetCustomShapeFile("Flange", entry);
  EXPECT_EQ(none.Path, "");
  EXPECT_EQ(none.RecordCount, 0);
  EXPECT_EQ(entry.Index, 0);
  EXPECT_FLOAT_EQ(entry.Symmetry, 0.5);
}

// The shared scratch drawings of other commands are never used: the shape
// work file keeps what it holds and no preview leaves a copy behind.
TEST_F(CustomShapes, PreviewsUsePrivateScratchCopies) {
  MakeShape("Bracket");
  Work.DrawShapeFile = Config.ProgramDir + "DrawShape.drw";
  Write(Work.DrawShapeFile, "the shape being defined");
  ToolingEntry entry;
  const CustomShapeFile file = GetCustomShapeFile("Bracket", entry);
  EXPECT_EQ(Read(Work.DrawShapeFile), "the shape being defined");

  platform::Form form("PreviewTest");
  auto& box = form.Add<platform::Canvas>("Draw");
  box.SetPixelSize(200, 160);
  DrawShapePreview(box, file.Path, 30);
  EXPECT_TRUE(MakeShapePreview(file.Path));
  EXPECT_EQ(ProgramFiles(), std::vector<std::string>{"DrawShape.drw"});
  EXPECT_NE(NewScratchDrawing("ShapePreview"), NewScratchDrawing("ShapePreview"));
  // The library drawing itself is not turned.
  EXPECT_EQ(ReadDrawing(file.Path), Outline(40, 10));
}

TEST_F(CustomShapes, TheDialogPreviewIsTurnedAndFitted) {
  MakeShape("Bracket", 40, 10);
  const std::string path = Custom("Bracket\\0.drw");
  platform::Form form("PreviewTest");
  auto& box = form.Add<platform::Canvas>("Draw");
  box.SetPixelSize(200, 200);
  platform::CanvasSurface& s = box.Surface();
  DrawShapePreview(box, path, 0);
  const int flat = Inked(s);
  ASSERT_GT(flat, 0);
  EXPECT_EQ(s.Point(0, 0), kWhite);  // the outline is centred: its inside is empty
  EXPECT_NEAR(std::fabs(s.ScaleTop()), 30, 1e-6);  // a 60 by 15 sheet fitted by its width
  DrawShapePreview(box, path, -90);  // turned by 270: upright
  EXPECT_GT(Inked(s), 0);
  const double top = s.ScaleTop();
  EXPECT_NEAR(std::fabs(top), 30, 1e-6);  // a 60 by 15 sheet turned: 15 by 60, fitted by its height
  DrawShapePreview(box, Under("missing.drw"), 0);
  EXPECT_EQ(Inked(s), 0);
}

// A shape library is shared by seats: the picture is written under a name
// of its own, so a file another seat is writing beside it (under the
// picture's name and a suffix) is neither taken nor removed.
TEST_F(CustomShapes, ABitmapPreviewTakesNoNameAnotherSeatHolds) {
  const std::string folder = Root() + "Rectangle\\Inside\\40x10\\Full Library\\";
  WriteDrawing(folder + "3.drw", Outline(40, 10), OutlineHeader(40, 10));
  Write(folder + "3.bmp", "old picture");
  Write(folder + "3.bmp.new.bmp", "another seat's picture");
  ASSERT_TRUE(MakeShapePreview(folder + "3.drw"));
  EXPECT_EQ(Read(folder + "3.bmp.new.bmp"), "another seat's picture");
  EXPECT_EQ(Read(folder + "3.bmp").substr(0, 2), "BM");
  platform::WaitForReplacedFilesFreed();
  EXPECT_EQ(platform::ListFiles(folder, "*"), (std::vector<std::string>{"3.bmp", "3.bmp.new.bmp", "3.drw"}));
}

TEST_F(CustomShapes, ABitmapPreviewIsWrittenBesideTheDrawing) {
  const std::string folder = Root() + "Rectangle\\Inside\\40x10\\Full Library\\";
  WriteDrawing(folder + "3.drw", Outline(40, 10), OutlineHeader(40, 10));
  Write(folder + "3.bmp", "old picture");
  ASSERT_TRUE(MakeShapePreview(folder + "3.drw"));
  // A Windows bitmap of 400 by 320 pixels, with the outline on it.
  const std::string bytes = Read(folder + "3.bmp");
  ASSERT_GT(bytes.size(), 26u);
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  auto word = [&bytes](std::size_t at) {
    return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8;
  };
  EXPECT_EQ(word(18), 400);
  EXPECT_EQ(word(22), 320);
  platform::CanvasSurface picture(400, 320);
  ASSERT_TRUE(picture.LoadPicture(folder + "3.bmp"));
  EXPECT_GT(Inked(picture), 0);
  EXPECT_EQ(View.BitmapRenderActive, 0);
  EXPECT_EQ(View.DrawingShapeOutline, 0);

  EXPECT_FALSE(MakeShapePreview(folder + "4.drw"));
  EXPECT_FALSE(Exists(folder + "4.bmp"));
  EXPECT_EQ(View.BitmapRenderActive, 0);
  if (const char* out = std::getenv("STROVANE_SHAPE_PREVIEW_OUT")) {
    platform::CopyFileTo(folder + "3.bmp", out);
  }
}
