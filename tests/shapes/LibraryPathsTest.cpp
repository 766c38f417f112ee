/*
 * Checks where the shape library keeps a shape's files, and what it creates, copies or leaves
 * alone when asked for a path. A path runs from the library root through shape, side, size and
 * level folders to a file picked by the mode, and the expected strings spell that rule out by
 * example. Machine.ProfilerPresent decides which name gives the level, so tests set it where it
 * matters. Several tests list the temporary folder around a call to prove that nothing was made,
 * and call ForgetShapeLibraryFolders between cases so that remembered folders do not carry over.
 * The last tests cover drawing headers, sheet fitting, the sheet edge and the drawing chosen for a
 * stored tooling.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "LibraryFixture.h"
#include "canvas_core/EntityText.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "shapes/ShapeLibrary.h"
#include "tooling/ToolAngles.h"
#include "workfiles/SubsystemLinks.h"
#include "workfiles/SettingsHandOver.h"

using namespace shapestest;
using core::EntityRecord;

namespace {

// Adds a listing that includes folders, which AllFiles leaves out, so that even an empty folder
// made by a call shows up as a difference.
class LibraryPaths : public LibraryFixture {
 protected:
  // Every file and folder below the temporary folder.
  std::vector<std::string> AllEntries() const {
    std::vector<std::string> entries;
    platform::WaitForReplacedFilesFreed();  // the files removed are gone from the folder too
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder.path()))
      entries.push_back(std::filesystem::relative(e.path(), folder.path()).generic_string());
    std::sort(entries.begin(), entries.end());
    return entries;
  }
};

// A shape's record with an associative tooling of index n.
EntityRecord WithIndex(EntityRecord r, std::int16_t n) {
  r.Tool = Associative(n);
  return r;
}

}  // namespace

// The modes by example: 1 gives the level folder, 2 its 0.drw, 3 its Tooling.lkp, 4 the drawing
// numbered by the associative index, 12 its 0.bmp and 14 the picture of that index. Modes -2 and
// -12 give 0.drw and 0.bmp in the size folder, and 0 the size folder itself. Compensation side 1
// means Outside; 0 and -1 both mean Inside.
TEST_F(LibraryPaths, EachShapeMapsToItsSideSizeAndLevelFolder) {
  // Size names follow the shape. A circle uses its diameter, so radius 6.35 gives 12.7, and radius
  // 5.00001 doubles to 10.00002, which rounds to 10. Both D shapes also double their first value:
  // 5 and 8 give 10x8. Rectangles and rad-rects drop signs and put the larger side first, so 20 by
  // 50 and 50 by 20 share a folder, while an obround keeps 10x30 as given.
  struct Case {
    const char* what;
    EntityRecord shape;
    std::int16_t mode;
    const char* path;  // after the library root
  } cases[] = {
      {"circle of radius 6.35, no compensation", Shape(core::TypeCircle, 6.35f), 3,
       "Circle\\Inside\\12.7\\Full Library\\Tooling.lkp"},
      {"the same outside", Shape(core::TypeCircle, 6.35f, 0, 0, 1), 1, "Circle\\Outside\\12.7\\Full Library\\"},
      {"inside compensation", Shape(core::TypeCircle, 6.35f, 0, 0, -1), 0, "Circle\\Inside\\12.7\\"},
      {"rectangle 20 by 50", Shape(core::TypeRectangle, 20, 50), 0, "Rectangle\\Inside\\50x20\\"},
      {"rectangle 50 by 20", Shape(core::TypeRectangle, 50, 20), 2, "Rectangle\\Inside\\50x20\\Full Library\\0.drw"},
      {"negative sizes", Shape(core::TypeRectangle, -20, -50), 0, "Rectangle\\Inside\\50x20\\"},
      {"rad-rect 10 by 10 r 2", Shape(core::TypeRadRect, 10, 10, 2), 0, "Rad-Rect\\Inside\\10x10r2\\"},
      {"rad-rect larger side first", Shape(core::TypeRadRect, 10, 40, 2.5f), 0, "Rad-Rect\\Inside\\40x10r2.5\\"},
      {"obround keeps its order", Shape(core::TypeObround, 10, 30), 0, "Obround\\Inside\\10x30\\"},
      {"a diameter of 0.5", Shape(core::TypeCircle, 0.25f), 0, "Circle\\Inside\\0.5\\"},
      {"sizes rounded to 3 decimals", Shape(core::TypeCircle, 5.00001f), 0, "Circle\\Inside\\10\\"},
      {"single-D", Shape(core::TypeSingleD, 5, 8), -2, "Single-D\\Inside\\10x8\\0.drw"},
      {"double-D", Shape(core::TypeDoubleD, 5, 8, 0, 1), -12, "Double-D\\Outside\\10x8\\0.bmp"},
      {"mode 4 without associative tooling", Shape(core::TypeCircle, 5), 4, "Circle\\Inside\\10\\Full Library\\0.drw"},
      {"mode 4 with index 3", WithIndex(Shape(core::TypeCircle, 5), 3), 4, "Circle\\Inside\\10\\Full Library\\3.drw"},
      {"mode 14 with index 3", WithIndex(Shape(core::TypeCircle, 5), 3), 14, "Circle\\Inside\\10\\Full Library\\3.bmp"},
      {"mode 12", WithIndex(Shape(core::TypeCircle, 5), 3), 12, "Circle\\Inside\\10\\Full Library\\0.bmp"},
      {"a negative index is 0", WithIndex(Shape(core::TypeCircle, 5), -4), 4, "Circle\\Inside\\10\\Full Library\\0.drw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The library name is blank and the expected level is "Full Library", so the material "Steel"
    // must not show up in the path.
    EXPECT_EQ(ShapeLibraryPath(c.shape, c.mode, "Steel", ""), Root() + c.path);
  }
}

// With a profiler the material names the level and the library name is ignored; without one it is
// the reverse. Outer blanks are trimmed and inner ones kept, so " Steel 2 " becomes "Steel 2". A
// blank name falls back to "Default" for a material and "Full Library" for a tool library.
TEST_F(LibraryPaths, TheLevelIsTheMaterialOnAProfilerElseTheToolLibrary) {
  const EntityRecord circle = Shape(core::TypeCircle, 5);
  struct Case {
    std::int16_t profiler;
    const char* material;
    const char* library;
    const char* level;
  } cases[] = {
      {-1, "  ", "Lib A", "Default"},   {-1, " Steel 2 ", "Lib A", "Steel 2"},
      {0, "Steel", "   ", "Full Library"}, {0, "Steel", " Lib A ", "Lib A"},
  };
  for (const Case& c : cases) {
    Machine.ProfilerPresent = c.profiler;
    EXPECT_EQ(ShapeLibraryPath(circle, 1, c.material, c.library), Root() + "Circle\\Inside\\10\\" + c.level + "\\");
  }
}

TEST_F(LibraryPaths, AFreshSizeGetsItsFoldersAndAnEmptyListOnceAndTheSizeCopyDown) {
  const EntityRecord r = Shape(core::TypeRectangle, 50, 20);
  const std::string size = Root() + "Rectangle\\Inside\\50x20\\";
  // Only the size folder is filled here; the level folder below it must come from the library call
  // itself.
  Write(size + "0.drw", "size geometry");
  Write(size + "0.bmp", "size picture");
  const std::string list = ShapeLibraryPath(r, 3, "", "");
  const std::string level = size + "Full Library\\";
  EXPECT_EQ(list, level + "Tooling.lkp");
  // A list without entries is just the line of asterisks; entries stand above it.
  EXPECT_EQ(Read(list), "******\r\n");
  EXPECT_EQ(Read(level + "0.drw"), "size geometry");
  EXPECT_FALSE(Exists(level + "0.bmp"));  // pictures come down in modes 12 and 14 only

  // Nothing in the level folder is overwritten.
  Write(level + "0.drw", "level geometry");
  Write(list, "Kept,2,0,90,20240101.000000\r\n******\r\n");
  // Asking again must return the same path without copying the size drawing over the level's or
  // resetting the list.
  EXPECT_EQ(ShapeLibraryPath(r, 3, "", ""), list);
  EXPECT_EQ(Read(level + "0.drw"), "level geometry");
  EXPECT_EQ(Read(list), "Kept,2,0,90,20240101.000000\r\n******\r\n");

  // The picture is copied down by this call, although the level folder has existed since the first
  // one.
  EXPECT_EQ(ShapeLibraryPath(r, 12, "", ""), level + "0.bmp");
  EXPECT_EQ(Read(level + "0.bmp"), "size picture");

  // What was seen is remembered for the command, never used to overwrite:
  // a level drawing made meanwhile is kept.
  const EntityRecord other = Shape(core::TypeRectangle, 60, 20);
  const std::string otherLevel = Root() + "Rectangle\\Inside\\60x20\\Full Library\\";
  // Neither folder holds a drawing yet, so the path names a file that does not exist. The library
  // has now seen this level without one, which sets up the check below.
  EXPECT_EQ(ShapeLibraryPath(other, 2, "", ""), otherLevel + "0.drw");
  EXPECT_FALSE(Exists(otherLevel + "0.drw"));
  Write(otherLevel + "0.drw", "made by a writer");
  Write(Root() + "Rectangle\\Inside\\60x20\\0.drw", "size geometry");
  // The first pass runs on what the library remembers from before the drawing was made, the second
  // after forgetting it. Both must leave the level's drawing alone, though the size folder now
  // offers one to copy.
  for (int k = 0; k < 2; ++k) {
    ShapeLibraryPath(other, 2, "", "");
    ForgetShapeLibraryFolders();
  }
  EXPECT_EQ(Read(otherLevel + "0.drw"), "made by a writer");
}

// The path to read is the path ShapeLibraryPath gives, and asking for it
// creates nothing: no size or level folder, no list, no copy.
TEST_F(LibraryPaths, ThePathToReadIsTheSamePathAndCreatesNothing) {
  // The size drawing gives ShapeLibraryPath something to copy down, so a reading call that copied
  // as well would change the listing.
  Write(Root() + "Rectangle\\Inside\\50x20\\0.drw", "size geometry");
  Write(Root() + "Custom\\PANEL - 1\\0.drw", "custom geometry");
  EntityRecord custom = Shape(core::TypeCustomShape, 10, 10);
  custom.Text = "PANEL - 1";
  EntityRecord undefined = Shape(core::TypeUndefinedShape, 0);
  // IntParams(6) is the number of the undefined outline, here naming Undefined\3.drw.
  undefined.IntParams[6] = 3;
  const EntityRecord shapes[] = {WithIndex(Shape(core::TypeRectangle, 50, 20), 2), Shape(core::TypeCircle, 6.35f, 0, 0, 1),
                                 custom, undefined};
  // Switching the profiler moves the level from "Turret A" to "Steel 2mm", so both ways of naming
  // it are compared.
  for (std::int16_t profiler : {0, -1}) {
    Machine.ProfilerPresent = profiler;
    for (const EntityRecord& r : shapes) {
      for (std::int16_t mode : {1, 2, 3, 4, 12, 14, -2, -12, 0}) {
        SCOPED_TRACE(std::to_string(r.Type) + " mode " + std::to_string(mode) + " profiler " + std::to_string(profiler));
        // Listed anew each round, because the ShapeLibraryPath call that closes a round may itself
        // create folders and files.
        const std::vector<std::string> before = AllEntries();
        const std::string read = ShapeLibraryPathToRead(r, mode, "Steel 2mm", "Turret A");
        EXPECT_EQ(AllEntries(), before);
        // This call comes after the listing is compared, since it is the one allowed to create
        // things.
        EXPECT_EQ(read, ShapeLibraryPath(r, mode, "Steel 2mm", "Turret A"));
        ForgetShapeLibraryFolders();
      }
    }
  }
}

// The status text of an associatively tooled shape reads the settings of
// the tooling drawing at the machine's own level and leaves the library as
// it was.
TEST_F(LibraryPaths, TheTextOfAnAssociativeToolingReadsItsOwnLevelAndCreatesNothing) {
  Material.MaterialTitle = "Steel 2mm";
  Material.ToolLibraryName = "Turret A";
  SetSettingsNameSource([](std::int16_t kind, std::int32_t n, const std::string&) {
    return "Fine " + std::to_string(kind) + "/" + std::to_string(n);
  });
  const std::string size = Root() + "Rectangle\\Inside\\50x20\\";
  Write(size + "0.drw", "size geometry");
  struct Case {
    std::int16_t profiler;
    const char* level;  // the level the machine uses
    std::int32_t settings;
  } cases[] = {{0, "Turret A", 6}, {-1, "Steel 2mm", 8}};
  // Both levels get a drawing 1.drw, differing in the settings number of its punch: 6 under
  // "Turret A" and 8 under "Steel 2mm". The number in the text then tells which level was read.
  for (const Case& c : cases) {
    EntityRecord punch = Shape(core::TypePunch, 0);
    punch.Tool = Tool("A", 10, 5);
    punch.Tool.SettingsNumber = c.settings;
    WriteDrawing(size + c.level + "\\1.drw", {punch});
    Write(size + c.level + "\\Tooling.lkp", "Single Hit,1,0,90,20240101.000000\r\n******\r\n");
  }
  // Index 1 matches the 1.drw and the list entry written at both levels.
  EntityRecord rect = WithIndex(Shape(core::TypeRectangle, 50, 20), 1);
  rect.Name = "Rectangle";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Machine.ProfilerPresent = c.profiler;
    ForgetShapeLibraryFolders();
    const std::vector<std::string> before = AllEntries();
    const std::string text = EntityText(rect);
    // With no profiler the text must hold "(Fine 11/6)"; an 8 there would mean that the other
    // level's drawing was read.
    EXPECT_NE(text.find("(Fine 11/" + std::to_string(c.settings) + ")"), std::string::npos) << text;
    EXPECT_EQ(AllEntries(), before);
  }
  // The name source is global and would otherwise stay in force for later tests.
  SetSettingsNameSource(nullptr);
}

// The size folder is made even in these modes, but no level folder, list or copy. Mode 7, which
// has no file of its own, gives the plain size folder just as 0 does.
TEST_F(LibraryPaths, TheSizeFolderModesCreateNoLevelFolder) {
  const EntityRecord r = Shape(core::TypeObround, 10, 30);
  EXPECT_EQ(ShapeLibraryPath(r, -2, "", ""), Root() + "Obround\\Inside\\10x30\\0.drw");
  EXPECT_EQ(ShapeLibraryPath(r, -12, "", ""), Root() + "Obround\\Inside\\10x30\\0.bmp");
  EXPECT_EQ(ShapeLibraryPath(r, 7, "", ""), Root() + "Obround\\Inside\\10x30\\");
  EXPECT_TRUE(platform::FolderExists(Root() + "Obround\\Inside\\10x30"));
  EXPECT_FALSE(platform::FolderExists(Root() + "Obround\\Inside\\10x30\\Full Library"));
  EXPECT_EQ(AllFiles(), std::vector<std::string>{});
}

// An undefined outline has no side, size or level. Modes 2, 4 and -2 all give the same numbered
// drawing, while 1, 3 and 12 give the folder alone. A negative number counts as 0, and no call
// here makes a file.
TEST_F(LibraryPaths, UndefinedOutlinesAreNumberedDrawingsOfTheUndefinedFolder) {
  EntityRecord r = Shape(core::TypeUndefinedShape, 10, 10);
  r.IntParams[6] = 5;
  for (std::int16_t mode : {2, 4, -2}) EXPECT_EQ(ShapeLibraryPath(r, mode, "", ""), Root() + "Undefined\\5.drw");
  for (std::int16_t mode : {1, 3, 12}) EXPECT_EQ(ShapeLibraryPath(r, mode, "", ""), Root() + "Undefined\\");
  r.IntParams[6] = -1;
  EXPECT_EQ(ShapeLibraryPath(r, 2, "", ""), Root() + "Undefined\\0.drw");
  EXPECT_EQ(AllFiles(), std::vector<std::string>{});
}

// The trimmed name takes the place of the shape, side and size folders: "  Bracket " gives
// Custom\Bracket, with the usual level folder and list below it.
TEST_F(LibraryPaths, ACustomShapeLivesInTheCustomFolderUnderItsName) {
  EntityRecord r = Shape(core::TypeCustomShape, 10, 10);
  r.Text = "  Bracket ";
  EXPECT_EQ(ShapeLibraryPath(r, 3, "", ""), Root() + "Custom\\Bracket\\Full Library\\Tooling.lkp");
  EXPECT_TRUE(Exists(Root() + "Custom\\Bracket\\Full Library\\Tooling.lkp"));
}

// A 175's name comes from any drawing loaded or imported: one that would
// lead out of the Custom folder is no shape, and nothing is made for it.
TEST_F(LibraryPaths, AHostileCustomShapeNameCreatesNothing) {
  // Names with a separator or a drive colon, dot names and the empty name are all refused with an
  // empty path, whatever the mode.
  for (const char* name : {"..", "..\\..\\..\\Evil", "../../Evil", "a/b", "a\\b", "C:Evil", "", "."}) {
    SCOPED_TRACE(name);
    EntityRecord r = Shape(core::TypeCustomShape, 10, 10);
    r.Text = name;
    for (std::int16_t mode : {1, 2, 3, 4, 12, -2, 0}) EXPECT_EQ(ShapeLibraryPath(r, mode, "", ""), "");
  }
  // Nor may a level name lead out.
  Machine.ProfilerPresent = -1;
  // The profiler makes the material the level name, so the first string is the one under test.
  EXPECT_EQ(ShapeLibraryPath(Shape(core::TypeCircle, 5), 3, "..\\..\\..\\x", ""), "");
  EXPECT_EQ(AllFiles(), std::vector<std::string>{});
  // AllFiles does not list folders, so these are checked by name. From data/Shapes/M1/Custom,
  // "../../Evil" would land at data/Shapes/Evil.
  EXPECT_FALSE(platform::FolderExists(Under("data/Shapes/Evil")));
  EXPECT_FALSE(platform::FolderExists(Under("Evil")));
}

// Field 1 is the record count, 2 and 3 are Params(7) and Params(8), and 4 is the compensation
// side. Two shapes and the header make a count of 3. Field 5 and a missing file both read as 0,
// and the missing file is not created by asking.
TEST_F(LibraryPaths, TheHeaderFieldsOfALibraryDrawing) {
  const std::string path = Under("lib.drw");
  EntityRecord h = LibraryHeader();
  h.Params[7] = 12.5f;
  h.Params[8] = 4;
  h.CompSide = 1;
  WriteDrawing(path, {Shape(core::TypeCircle, 5), Shape(core::TypeCircle, 5)}, h);
  EXPECT_EQ(ReadLibraryHeaderField(path, 1), 3);
  EXPECT_FLOAT_EQ(ReadLibraryHeaderField(path, 2), 12.5f);
  EXPECT_FLOAT_EQ(ReadLibraryHeaderField(path, 3), 4);
  EXPECT_EQ(ReadLibraryHeaderField(path, 4), 1);
  EXPECT_EQ(ReadLibraryHeaderField(path, 5), 0);
  EXPECT_EQ(ReadLibraryHeaderField(Under("missing.drw"), 1), 0);
  EXPECT_FALSE(Exists(Under("missing.drw")));
}

namespace {

// Corner 1 holds the smaller coordinates and corner 2 the larger. The tool box is far larger than
// the geometry, so using it by mistake would show at once in the sizes.
EntityRecord WithExtents(float x1, float y1, float x2, float y2) {
  EntityRecord r = Shape(core::TypeLineProfile, 0);
  r.Extents[1] = {x1, y1};
  r.Extents[2] = {x2, y2};
  r.ToolExtents[1] = {-500, -500};  // the tooling's box plays no part
  r.ToolExtents[2] = {500, 500};
  return r;
}

}  // namespace

TEST_F(LibraryPaths, FitSheetToDrawingStoresOneAndAHalfTimesTheGeometry) {
  const std::string path = Under("fit.drw");
  WriteDrawing(path, {WithExtents(-10, -4, 6, 2), WithExtents(-2, -6, 10, 1)});
  // The two boxes together span x from -10 to 10 and y from -6 to 2, so the geometry is 20 by 8.
  // The header keeps that in Params(7) and (8), and the sheet of 30 by 12 in Params(1) and (2).
  const core::PointXY size = FitSheetToDrawing(path, nullptr, 1);
  EXPECT_FLOAT_EQ(size.X, 20);
  EXPECT_FLOAT_EQ(size.Y, 8);
  const EntityRecord h = ReadHeader(path);
  EXPECT_FLOAT_EQ(h.Params[1], 30);
  EXPECT_FLOAT_EQ(h.Params[2], 12);
  EXPECT_FLOAT_EQ(h.Params[3], 0);
  EXPECT_FLOAT_EQ(h.Params[7], 20);
  EXPECT_FLOAT_EQ(h.Params[8], 8);
  // Mode 2 returns the sheet where mode 1 returned the geometry; mode 3 returns zeros.
  const core::PointXY sheet = FitSheetToDrawing(path, nullptr, 2);
  EXPECT_FLOAT_EQ(sheet.X, 30);
  EXPECT_FLOAT_EQ(sheet.Y, 12);
  const core::PointXY none = FitSheetToDrawing(path, nullptr, 3);
  EXPECT_EQ(none.X, 0);
  EXPECT_EQ(none.Y, 0);

  // One horizontal line: height 0. An open file stays open.
  WriteDrawing(path, {WithExtents(0, 5, 40, 5)});
  platform::RecordFile open;
  ASSERT_TRUE(open.OpenOrCreate(platform::ResolvePath(path), core::kEntityRecordSize));
  // With an open file passed in, the path may be empty: the file itself is used and remains the
  // caller's to close.
  const core::PointXY line = FitSheetToDrawing("", &open, 1);
  EXPECT_TRUE(open.IsOpen());
  open.Close();
  EXPECT_FLOAT_EQ(line.X, 40);
  EXPECT_FLOAT_EQ(line.Y, 0);

  const core::PointXY missing = FitSheetToDrawing(Under("missing.drw"), nullptr, 2);
  EXPECT_EQ(missing.X, 0);
  EXPECT_EQ(missing.Y, 0);
  EXPECT_FALSE(Exists(Under("missing.drw")));
}

// An outline reaches the edge when a corner lies on or beyond a border: x of 0 or 100, y of 0 or
// 50, or a corner at -1. A gap of 0.001 at the low sides still counts as inside.
TEST(OutlineReachesSheetEdge, TouchingTheBorderCounts) {
  const core::PointXY sheet{100, 50};
  struct Case {
    core::PointXY c1, c2;
    bool reaches;
  } cases[] = {
      {{0, 10}, {20, 20}, true},      {{10, 0}, {20, 20}, true},   {{10, 10}, {100, 20}, true},
      {{10, 10}, {20, 50}, true},     {{-1, 10}, {20, 20}, true},  {{0.001f, 0.001f}, {99.9f, 49.9f}, false},
      {{10, 10}, {90, 40}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(OutlineReachesSheetEdge(sheet, c.c1, c.c2), c.reaches);
}

// A stored tooling whose drawing the library lacks gives what reads it no
// drawing at all: never the level's or the size folder's untooled 0.drw,
// whose outline is not that tooling. Its untooled geometry still reads the
// level's copy, or the size folder's own where the level has none.
TEST_F(LibraryPaths, AStoredToolingWhoseDrawingIsMissingGivesItsReadersNoDrawing) {
  // Without a profiler the tool library names the level, so the drawings are looked for under
  // "Turret A".
  Machine.ProfilerPresent = 0;
  Material.ToolLibraryName = "Turret A";
  const std::string size = Root() + "Rectangle\\Inside\\50x20\\";
  EntityRecord outline = Shape(core::TypeRectangle, 50, 20);
  // The untooled geometry: an outline that repeats every half turn.
  WriteDrawing(size + "0.drw", {outline});
  struct Case {
    const char* what;
    bool levelCopy;       // the level folder holds a 0.drw
    std::int16_t index;   // of the stored tooling, 0 for none
    const char* expected;  // the drawing read, relative to the size folder ("" for none there)
  };
  const Case cases[] = {
      {"a missing tooling, the size folder's 0.drw there", false, 5, ""},
      {"a missing tooling, the level's 0.drw there too", true, 5, ""},
      {"a tooling there", true, 2, "Turret A\\2.drw"},
      {"the untooled geometry from the level", true, 0, "Turret A\\0.drw"},
      {"the untooled geometry from the size folder", false, 0, "0.drw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The level folder is rebuilt for each case, so a 0.drw from the case before cannot answer for
    // this one. 2.drw is always there and 5.drw never is.
    std::filesystem::remove_all(platform::ResolvePath(size + "Turret A"));
    std::filesystem::create_directories(platform::ResolvePath(size + "Turret A"));
    if (c.levelCopy) WriteDrawing(size + "Turret A\\0.drw", {outline});
    WriteDrawing(size + "Turret A\\2.drw", {outline});
    // The files were changed behind the library's back, so what it remembers of them has to go
    // before the lookup.
    ForgetShapeLibraryFolders();
    const EntityRecord r = c.index > 0 ? WithIndex(outline, c.index) : outline;
    const std::string read = LinkLibraryDrawingToRead(r, Material.MaterialTitle, Material.ToolLibraryName);
    // An empty expectation stands for the missing tooling. The returned path still names the
    // level's 5.drw, so a reader finds no file there instead of quietly getting another drawing.
    if (*c.expected == '\0') {
      EXPECT_FALSE(platform::FileExists(read)) << read;
      EXPECT_EQ(read, size + "Turret A\\5.drw");
      // The tooling's repeat angle reads that drawing: none.
      EXPECT_EQ(EntityToolingSymmetry(r), 0.0f);
    } else {
      EXPECT_EQ(read, size + c.expected);
      // The rectangle repeats every half turn, so a non-zero angle shows that a drawing was really
      // read; zero is what the missing one gives.
      EXPECT_NE(EntityToolingSymmetry(r), 0.0f);
    }
  }
}
