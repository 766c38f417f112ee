// The preview picture of a saved drawing and the file search.

#include <filesystem>

#include "FilesFixture.h"
#include "core/Settings.h"
#include "files/DrawingSave.h"
#include "files/FileSearch.h"
#include "files/Preview.h"
#include "core/EntityUpdate.h"
#include "render/DrawEntity.h"
#include "render/EntityDrawers.h"
#include "platform/CanvasSurface.h"
#include "workfiles/Colours.h"
#include "workfiles/SessionState.h"

namespace filestest {
namespace {

struct FitCase {
  const char* what;
  double sheetX, sheetY;
  bool zoomed;
  double x1, y1, x2, y2;
  int quadrant;
  PreviewWindow expected;
};

TEST(PreviewFit, TheWholeWindowWithoutDistortion) {
  const double a = 420.0 / 340.0;
  const FitCase cases[] = {
      {"wide sheet, Y up: by width, bottom at -20", 2500, 1250, false, 0, 0, 0, 0, 1,
       {-20, -20 + 2540 / a, 2520, -20}},
      {"tall sheet, Y up: by height", 1000, 2000, false, 0, 0, 0, 0, 1, {-20, 2020, -20 + 2040 * a, -20}},
      {"wide sheet, Y down", 2500, 1250, false, 0, 0, 0, 0, 0, {-20, -20, 2520, -20 + 2540 / a}},
      {"zoom window, Y up", 2500, 1250, true, 100, 100, 300, 150, 1, {100, 150, 300, 150 - 200 / a}},
      {"tall zoom window, Y down", 2500, 1250, true, 100, 100, 150, 300, 0, {100, 100, 100 + 200 * a, 300}},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.what);
    const PreviewWindow w = FitPreview(c.sheetX, c.sheetY, c.zoomed, c.x1, c.y1, c.x2, c.y2, c.quadrant);
    EXPECT_DOUBLE_EQ(w.L, c.expected.L);
    EXPECT_DOUBLE_EQ(w.T, c.expected.T);
    EXPECT_DOUBLE_EQ(w.R, c.expected.R);
    EXPECT_DOUBLE_EQ(w.B, c.expected.B);
  }
}

class PreviewPicture : public FilesFixture {
 protected:
  // Tooling shown on white, its first and last hits standing out.
  static void ShowHitsInColour() {
    Colours.BackgroundColour = platform::RgbColour(255, 255, 255);
    Colours.PunchToolingColour = platform::RgbColour(0, 0, 255);
    Colours.FirstPunchColour = platform::RgbColour(0, 160, 0);
    Colours.LastPunchColour = platform::RgbColour(160, 0, 160);
    View.ShowOptions[2] = -1;  // tooling shown
    View.ShowOptions[5] = -1;  // first and last hits stand out
  }

  // The work file's preview saved as `stem` (below the machine folder, with
  // ".bmp"), the hits asked of one by one and then the runs of hits stepped
  // over: none is stepped over asking, more than `fewestLeftOut` hits are
  // left out either way and nearly all of them in runs stepped over, and
  // the two pictures are the same byte for byte.
  void ExpectRunsSteppedOverLeaveThePicture(const std::string& stem, long fewestLeftOut) {
    std::vector<std::string> files;
    std::vector<long> leftOut, steppedOver;
    for (const bool skips : {false, true}) {
      PreviewSkipsRunsOfHits = skips;
      const long left = OutlineCache.LeftOut, stepped = OutlineCache.SteppedOver;
      ASSERT_TRUE(SaveDrawingPreview(Jobs(stem), ""));
      files.push_back(Read(Jobs(stem + ".bmp")));
      leftOut.push_back(OutlineCache.LeftOut - left);
      steppedOver.push_back(OutlineCache.SteppedOver - stepped);
    }
    EXPECT_EQ(steppedOver[0], 0);
    EXPECT_GT(leftOut[0], fewestLeftOut);
    EXPECT_GT(steppedOver[1] * 10, leftOut[0] * 9);  // nearly all are stepped over
    EXPECT_EQ(leftOut[1], leftOut[0]);
    EXPECT_TRUE(files[1] == files[0]);
  }
};

TEST_F(PreviewPicture, TheSavedBitmapShowsTheDrawing) {
  Colours.BackgroundColour = platform::RgbColour(255, 255, 255);
  Colours.SheetOutlineColour = platform::RgbColour(0, 0, 255);
  Colours.GeometryColour = platform::RgbColour(255, 0, 0);
  Machine.Quadrant = 1;
  session.Add(canvastest::Line(0, 250, 1000, 250));
  ASSERT_EQ(SaveDrawing("Jobs1", "Seen"), SaveResult::Saved);
  const std::string bytes = Read(Jobs("Jobs1/Seen.bmp"));
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "BM");

  platform::CanvasSurface picture(kPreviewWidth, kPreviewHeight);
  ASSERT_TRUE(picture.LoadPicture(Jobs("Jobs1/Seen.bmp")));
  const PreviewWindow w = FitPreview(1000, 500, false, 0, 0, 0, 0, 1);
  picture.ScaleCorners(w.L, w.T, w.R, w.B);
  // Some pixel about a point of the line differs from the background.
  auto marked = [&](double x, double y) {
    const int px = static_cast<int>(picture.ToPixelX(x)), py = static_cast<int>(picture.ToPixelY(y));
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (picture.PixelColour(px + dx, py + dy) != Colours.BackgroundColour) return true;
    return false;
  };
  EXPECT_TRUE(marked(500, 250));  // the line
  EXPECT_TRUE(marked(500, 500));  // the sheet's upper edge
  EXPECT_FALSE(marked(500, 375));
  EXPECT_FALSE(marked(500, 700));  // above the sheet
}

// The preview drawn on several threads is the picture drawn on one, pixel
// for pixel: tooled punches, patterns and profiles, with the centre marks
// and tool-path lines a preview leaves out.
TEST_F(PreviewPicture, DrawnOnThreadsItIsThePictureDrawnOnOne) {
  Colours.BackgroundColour = platform::RgbColour(255, 255, 255);
  Colours.GeometryColour = platform::RgbColour(255, 0, 0);
  Colours.PunchToolingColour = platform::RgbColour(0, 0, 255);
  Colours.PunchCentersColour = platform::RgbColour(0, 255, 0);
  Machine.Quadrant = 1;
  View.ShowOptions[2] = -1;  // tooling shown
  View.ShowOptions[3] = -1;  // centre marks, which the preview leaves out
  core::ToolingBlock round;
  core::ClearToolingBlock(round);
  round.Tooled = -1;
  round.Letter = "A";
  round.Sizes[1] = 8;
  round.StationNumber = 1;
  round.StationType = 10;
  core::ToolingBlock square = round;
  square.Letter = "B";
  square.Sizes[1] = 6;
  square.StationNumber = 2;
  for (int i = 0; i < 400; ++i) {
    const float x = static_cast<float>(20 + (i % 40) * 24), y = static_cast<float>(20 + (i / 40) * 45);
    core::EntityRecord r = i % 3 == 0 ? canvastest::Line(x, y, x + 20, y + 10) : canvastest::Punch(x, y);
    if (i % 3 == 1) r.Tool = round;
    if (i % 3 == 2) r.Tool = square;
    core::UpdateEntity(r);
    session.Add(r);
  }
  std::vector<std::string> pictures;
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    RedrawThreads = threads;
    ASSERT_TRUE(SaveDrawingPreview(Jobs("Jobs1/Threads"), ""));
    EXPECT_EQ(RedrawThreadsUsed, threads);
    pictures.push_back(Read(Jobs("Jobs1/Threads.bmp")));
  }
  RedrawThreads = 0;
  ASSERT_GT(pictures[0].size(), 1000u);
  EXPECT_TRUE(pictures[0] == pictures[1]);
  // The drawing is in it: the profiles and the tool outlines, no centre mark.
  platform::CanvasSurface picture(kPreviewWidth, kPreviewHeight);
  ASSERT_TRUE(picture.LoadPicture(Jobs("Jobs1/Threads.bmp")));
  int geometry = 0, tooling = 0, centres = 0;
  for (int y = 0; y < kPreviewHeight; ++y)
    for (int x = 0; x < kPreviewWidth; ++x) {
      const long c = picture.PixelColour(x, y);
      geometry += c == Colours.GeometryColour;
      tooling += c == Colours.PunchToolingColour;
      centres += c == Colours.PunchCentersColour;
    }
  EXPECT_GT(geometry, 100);
  EXPECT_GT(tooling, 100);
  EXPECT_EQ(centres, 0);
}

// A large tooled sheet as a preview shows it (about 10 mm a pixel): line
// patterns, nibbled profiles, arc patterns with tools turning and not, grid
// patterns, single punches, and a few large tools, their hits a small part
// of a pixel apart.
void AddTooledSheet(canvastest::CanvasSession& session) {
  auto tool = [](const char* letter, float size1, float size2, std::int16_t station) {
    core::ToolingBlock t;
    core::ClearToolingBlock(t);
    t.Tooled = -1;
    t.Letter = letter;
    t.Sizes[1] = size1;
    t.Sizes[2] = size2;
    t.StationNumber = station;
    t.StationType = 10;
    return t;
  };
  for (int i = 0; i < 6000; ++i) {
    const float x = static_cast<float>(20 + (i % 60) * 65), y = static_cast<float>(20 + (i / 60) * 19.5f);
    core::EntityRecord r;
    core::ClearEntity(r);
    switch (i % 7) {
      case 0: case 1:
        r = canvastest::Line(x, y, x + 40, y + 4 * (i % 3));
        r.Tool = tool("A", 3, 0, 1);
        core::UpdateEntity(r);
        break;
      case 2:
        r.Type = core::TypeLinePattern;
        r.Name = "Line Pattern";
        r.Points[1] = r.Points[5] = {x, y + 3};
        r.Points[3] = r.Points[6] = {x + 30, y + 8};
        r.Tool = i % 49 == 2 ? tool("A", 40, 0, 5) : tool("B", 1.5f, 0, 2);
        core::UpdateEntity(r);
        r.IntParams[1] = 16;
        r.Params[2] = 2;
        r.Params[10] = static_cast<float>(i % 90);
        break;
      case 3: case 4:
        r.Type = core::TypeArcPattern;
        r.Name = "Arc Pattern";
        r.Points[4] = {x + 10, y + 3};
        r.Params[1] = 4;
        r.Params[11] = 330;
        r.Tool = tool("D", 1, 0.5f, 3);
        core::UpdateEntity(r);
        r.IntParams[1] = 12;
        r.IntParams[2] = i % 2 == 0 ? -1 : 0;  // tools turning with the hits or not
        r.Params[5] = 4;
        r.Params[12] = 30;
        r.Params[13] = 0;
        break;
      case 5:
        r.Type = core::TypeGridPattern;
        r.Name = "Grid Pattern";
        r.Points[5] = {x, y};
        r.Tool = tool("F", 2, 1, 4);
        r.IntParams[1] = 8;
        r.IntParams[2] = 4;
        r.Params[2] = 1.5f;
        r.Params[4] = 3;
        core::UpdateEntity(r);
        break;
      default:
        r = canvastest::Punch(x + 5, y + 2);
        r.Tool = i % 3 == 0 ? tool("A", 30, 0, 6) : tool("F", 4, 2, 4);
        core::UpdateEntity(r);
        break;
    }
    session.Add(r);
  }
}

// The preview leaves out the hits of a pattern that fall within one of its
// pixels, drawing every few and the ends: the picture is the one drawing
// every hit makes, the same size and format, with nearly all its pixels.
TEST_F(PreviewPicture, HitsWithinOnePixelLeftOutLeaveNearlyThePicture) {
  Colours.BackgroundColour = platform::RgbColour(255, 255, 255);
  Colours.GeometryColour = platform::RgbColour(255, 0, 0);
  Colours.PunchToolingColour = platform::RgbColour(0, 0, 255);
  Colours.FirstPunchColour = platform::RgbColour(0, 160, 0);
  Colours.LastPunchColour = platform::RgbColour(160, 0, 160);
  Machine.Quadrant = 1;
  View.ShowOptions[2] = -1;  // tooling shown
  View.ShowOptions[5] = -1;  // first and last hits stand out
  session.Put(1, canvastest::Header(4000, 2000));
  Drawing.SheetX = 4000;
  Drawing.SheetY = 2000;
  AddTooledSheet(session);
  RedrawThreads = 1;  // the count of hits left out is the main thread's
  struct Drawn {
    std::string file;
    long leftOut, stamped;
  };
  std::vector<Drawn> drawn;
  for (const bool leaves : {false, true}) {
    PreviewLeavesOutHits = leaves;
    const long leftOut = OutlineCache.LeftOut, stamped = OutlineCache.Stamped;
    ASSERT_TRUE(SaveDrawingPreview(Jobs("Jobs1/Sheet"), ""));
    drawn.push_back({Read(Jobs("Jobs1/Sheet.bmp")), OutlineCache.LeftOut - leftOut, OutlineCache.Stamped - stamped});
  }
  PreviewLeavesOutHits = true;
  // Drawn on threads it is the picture drawn on one.
  RedrawThreads = 4;
  ASSERT_TRUE(SaveDrawingPreview(Jobs("Jobs1/Sheet"), ""));
  EXPECT_EQ(RedrawThreadsUsed, 4);
  EXPECT_TRUE(Read(Jobs("Jobs1/Sheet.bmp")) == drawn[1].file);
  RedrawThreads = 0;

  EXPECT_EQ(drawn[0].leftOut, 0);
  EXPECT_GT(drawn[1].leftOut * 10, drawn[0].stamped * 7);  // more than 70 % of the hits
  ASSERT_EQ(drawn[1].file.size(), drawn[0].file.size());
  EXPECT_EQ(drawn[1].file.substr(0, 54), drawn[0].file.substr(0, 54));  // the bitmap's headers
  std::vector<std::vector<long>> pixels;
  for (const Drawn& d : drawn) {
    Write(Jobs("Jobs1/Compared.bmp"), d.file);
    platform::CanvasSurface picture(kPreviewWidth, kPreviewHeight);
    ASSERT_TRUE(picture.LoadPicture(Jobs("Jobs1/Compared.bmp")));
    pixels.emplace_back();
    for (int y = 0; y < kPreviewHeight; ++y)
      for (int x = 0; x < kPreviewWidth; ++x) pixels.back().push_back(picture.PixelColour(x, y));
  }
  // A pixel drawn in one picture and not in the other with its colour, at
  // its place or beside it (one pixel away each way).
  const auto apart = [&](const std::vector<long>& a, const std::vector<long>& b, std::size_t k) {
    if (a[k] == Colours.BackgroundColour) return false;
    const int x = static_cast<int>(k % kPreviewWidth), y = static_cast<int>(k / kPreviewWidth);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int u = x + dx, v = y + dy;
        if (u >= 0 && v >= 0 && u < kPreviewWidth && v < kPreviewHeight &&
            b[static_cast<std::size_t>(v * kPreviewWidth + u)] == a[k])
          return false;
      }
    return true;
  };
  int drawnPixels = 0, differing = 0, away = 0, first = 0, last = 0;
  for (std::size_t k = 0; k < pixels[0].size(); ++k) {
    const long a = pixels[0][k], b = pixels[1][k];
    drawnPixels += a != Colours.BackgroundColour || b != Colours.BackgroundColour;
    differing += a != b;
    away += apart(pixels[0], pixels[1], k) || apart(pixels[1], pixels[0], k);
    first += a == Colours.FirstPunchColour;
    last += a == Colours.LastPunchColour;
  }
  EXPECT_GT(drawnPixels, 20000);
  EXPECT_GT(first, 500);
  EXPECT_GT(last, 500);
  // Under 6 % of the pixels drawn differ, mostly by a pixel of a small
  // tool's outline that lay across the edge of the pixel of its centre;
  // under 1 % have no pixel of their colour beside them in the other.
  EXPECT_LT(differing, drawnPixels * 6 / 100);
  EXPECT_LT(away, drawnPixels / 100);
}

// Stepping over the runs of hits the preview leaves out, without working
// out each one's pixel, leaves out exactly the hits asking of each leaves
// out: the same picture, byte for byte, whichever way the sheet stands. The
// patterns lie at every angle, with pitches from far below a pixel to
// several, some far out where a float position adds its steps up roughly,
// and with tools within a pixel and wider.
// Line and grid patterns at every angle on a sheet of 40000 x 20000, with
// pitches from far below a preview's pixel to several, some far out where a
// float position adds its steps up roughly, and with tools within a pixel
// and wider.
void AddPatternsAtEveryAngle(canvastest::CanvasSession& session) {
  const float pitches[] = {0.004f, 0.006f, 0.05f, 0.7f, 3.0f, 45.0f, 160.0f};
  const float sizes[] = {1.5f, 60.0f, 400.0f};
  for (int i = 0; i < 180; ++i) {
    core::EntityRecord r;
    core::ClearEntity(r);
    const float x = static_cast<float>(300 + (i % 12) * 3300), y = static_cast<float>(200 + (i / 12) * 1300);
    core::ToolingBlock& t = r.Tool;
    core::ClearToolingBlock(t);
    t.Tooled = -1;
    t.Letter = i % 2 == 0 ? "A" : "B";  // round and square
    t.Sizes[1] = t.Sizes[2] = sizes[i % 3];
    t.StationNumber = 1;
    t.StationType = 10;
    if (i % 5 == 4) {
      r.Type = core::TypeGridPattern;
      r.Name = "Grid Pattern";
      r.Points[5] = {x, y};
      r.IntParams[1] = 400;
      r.IntParams[2] = 3 + i % 4;
      r.Params[2] = pitches[i % 7];
      r.Params[4] = 40;
      r.Params[10] = static_cast<float>(i * 37 % 360);
    } else {
      r.Type = core::TypeLinePattern;
      r.Name = "Line Pattern";
      r.Points[1] = r.Points[5] = {x, y};
      r.Points[3] = r.Points[6] = {x + 2000, y + 900};
      // The finest pitches over more than a pixel: far out, where a float
      // position adds up steps of 0.006 as 0.0078, they drift from where
      // their pitch puts them.
      r.Params[2] = pitches[i % 7];
      r.IntParams[1] = r.Params[2] < 0.01f ? 30000 : 200 + 97 * (i % 7);
      r.Params[10] = static_cast<float>(i * 23 % 360) + (i % 2) * 0.37f;
    }
    core::UpdateEntity(r);
    session.Add(r);
  }
}

TEST_F(PreviewPicture, RunsOfHitsSteppedOverLeaveThePictureOfEachHitAskedFor) {
  ShowHitsInColour();
  const float sheetX = 40000, sheetY = 20000;
  session.Put(1, canvastest::Header(sheetX, sheetY));
  Drawing.SheetX = sheetX;
  Drawing.SheetY = sheetY;
  AddPatternsAtEveryAngle(session);
  RedrawThreads = 1;  // the counts of hits are the main thread's
  for (const std::int16_t quadrant : {1, 2, 3, 4}) {
    SCOPED_TRACE(quadrant);
    Machine.Quadrant = quadrant;
    ASSERT_NO_FATAL_FAILURE(ExpectRunsSteppedOverLeaveThePicture("Jobs1/Runs", 40000));
  }
  PreviewSkipsRunsOfHits = true;
  RedrawThreads = 0;
}

// On a sheet turned a quarter (by a Flip / Rotate after the patterns), a
// step along the part's X is one along the picture's Y: the runs stepped
// over leave out exactly the hits asking of each leaves out, the same
// picture byte for byte, turned either way, mirrored or not.
TEST_F(PreviewPicture, RunsOfHitsSteppedOverOnASheetTurnedAQuarterLeaveThePictureOfEachHitAskedFor) {
  ShowHitsInColour();
  Machine.Quadrant = 1;
  struct Turn {
    const char* name;
    float turn;
    int flipX, flipY;
  } turns[] = {{"a quarter", 90, 0, 0}, {"three quarters", 270, 0, 0}, {"a quarter, mirrored", 90, -1, 0}};
  RedrawThreads = 1;  // the counts of hits are the main thread's
  for (const Turn& t : turns) {
    SCOPED_TRACE(t.name);
    MainSession.RecordCount = MainSession.StoredRecordCount = 1;
    session.Put(1, canvastest::Header(40000, 20000));
    Drawing.SheetX = 40000;
    Drawing.SheetY = 20000;
    AddPatternsAtEveryAngle(session);
    // The sheet is turned for the records before the Flip / Rotate.
    core::EntityRecord flip = canvastest::FlipRotate(t.turn, t.flipX, t.flipY);
    flip.Points[4] = {20000, 10000};  // about the sheet's middle
    core::UpdateEntity(flip);
    session.Add(flip);
    ASSERT_NO_FATAL_FAILURE(ExpectRunsSteppedOverLeaveThePicture("Jobs1/Turned", 20000));
    // And the hits left out fell where a hit drawn had coloured: nearly
    // every pixel the picture of every hit colours has its colour at its
    // place or beside it.
    PreviewLeavesOutHits = false;
    ASSERT_TRUE(SaveDrawingPreview(Jobs("Jobs1/Every"), ""));
    PreviewLeavesOutHits = true;
    platform::CanvasSurface every(kPreviewWidth, kPreviewHeight), turned(kPreviewWidth, kPreviewHeight);
    ASSERT_TRUE(every.LoadPicture(Jobs("Jobs1/Every.bmp")));
    ASSERT_TRUE(turned.LoadPicture(Jobs("Jobs1/Turned.bmp")));
    int drawn = 0, away = 0;
    for (int y = 0; y < kPreviewHeight; ++y)
      for (int x = 0; x < kPreviewWidth; ++x) {
        const long c = every.PixelColour(x, y);
        if (c == Colours.BackgroundColour) continue;
        ++drawn;
        bool beside = false;
        for (int dy = -1; dy <= 1 && !beside; ++dy)
          for (int dx = -1; dx <= 1 && !beside; ++dx) {
            const int u = x + dx, v = y + dy;
            beside = u >= 0 && v >= 0 && u < kPreviewWidth && v < kPreviewHeight && turned.PixelColour(u, v) == c;
          }
        away += beside ? 0 : 1;
      }
    EXPECT_GT(drawn, 5000);
    EXPECT_LT(away, drawn / 100);
  }
  PreviewSkipsRunsOfHits = true;
  RedrawThreads = 0;
}

TEST_F(PreviewPicture, SizeTextInMillimetresAndInches) {
  core::EntityRecord header = canvastest::Header(1250.5f, 2500);
  EXPECT_EQ(PreviewSizeText(header), "  1250.5 x 2500 ");
  Machine.InchUnits = -1;
  EXPECT_EQ(PreviewSizeText(header), "  49.232 x 98.425 ");
}

class FileSearching : public FilesFixture {
 protected:
  FileSearching() {
    for (const char* file : {"Jobs1/Bracket1.drw", "Jobs1/BRACKET-2.drw", "Jobs1/A.drw", "Jobs1/A.prg",
                             "Jobs2/12A.drw", "Jobs2/A-120.prg", "Jobs2/A.prg", "exsubs/Bracket3.drw",
                             "Jobs2/Deeper/Bracket4.drw"})
      Write(Jobs(file), "");
  }
  static std::vector<std::string> Rows(const std::vector<SearchRow>& rows) {
    std::vector<std::string> texts;
    for (const SearchRow& r : rows) texts.push_back(r.Folder + "/" + r.Name);
    return texts;
  }
};

TEST_F(FileSearching, NamesContainingTheTextInEveryJobFolder) {
  using V = std::vector<std::string>;
  // Rows in folder order, and in each folder in the file list's order of
  // the full names without regard to case ("-" before "." before digits).
  EXPECT_EQ(Rows(SearchJobFolders("brack", 1)), (V{"Jobs1/BRACKET-2", "Jobs1/Bracket1"}));
  EXPECT_EQ(Rows(SearchJobFolders("12", 3)), (V{"Jobs2/12A", "Jobs2/A-120"}));
  EXPECT_EQ(Rows(SearchJobFolders("12", 1)), (V{"Jobs2/12A"}));
  EXPECT_EQ(Rows(SearchJobFolders("", 2)), (V{"Jobs1/A", "Jobs2/A-120", "Jobs2/A"}));
  // A drawing and a program of one name in one folder are one row.
  EXPECT_EQ(Rows(SearchJobFolders("a", 3)), (V{"Jobs1/A", "Jobs1/BRACKET-2", "Jobs1/Bracket1", "Jobs2/12A",
                                              "Jobs2/A-120", "Jobs2/A"}));
  EXPECT_TRUE(SearchJobFolders("nothing", 3).empty());
  EXPECT_EQ(NothingFoundText("nothing", 3), "No Occurrences Of \" nothing \" Found ");
  EXPECT_EQ(NothingFoundText("", 1), "No Drawings Found ");
  EXPECT_EQ(NothingFoundText("", 2), "No Programs Found ");
  EXPECT_EQ(NothingFoundText("", 3), "No Drawings Or Programs Found ");
}

}  // namespace
}  // namespace filestest
