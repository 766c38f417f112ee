// The preview picture of a saved drawing and the file search.

#include <filesystem>

#include "FilesFixture.h"
#include "core/Settings.h"
#include "files/DrawingSave.h"
#include "files/FileSearch.h"
#include "files/Preview.h"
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

class PreviewPicture : public FilesFixture {};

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
