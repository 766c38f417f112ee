// The redraw of what changed (RedrawChanges) against the full redraw: after
// a change of a few records of a tooled drawing on a canvas of a screen's
// size, the region drawn over the picture kept must leave the pixels of a
// full redraw of the drawing as it then stands, with the tool path shown
// and hidden, in the full view and zoomed in.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "RenderSession.h"
#include "core/EntityUpdate.h"
#include "render/DrawEntity.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

using namespace rendertest;
using core::EntityRecord;

namespace {

core::ToolingBlock Tool(const char* letter, float size1, float size2, std::int16_t station) {
  core::ToolingBlock t = RoundTool(size1, station);
  t.Letter = letter;
  t.Sizes[2] = size2;
  return t;
}

// Record `i` of a drawing of rows of tooled entities across the sheet:
// nibbled lines, line and arc patterns and punches, some of them lying
// over their neighbours.
EntityRecord TooledRecord(int i) {
  const int columns = 24;
  const float x = static_cast<float>(15 + (i % columns) * 40);
  const float y = static_cast<float>(15 + (i / columns) * 21);
  EntityRecord r;
  core::ClearEntity(r);
  switch (i % 5) {
    case 0:
    case 1:
      r = LineProfile(x, y, x + 46, y + 4);  // over the next record
      r.Tool = Tool("A", 3, 0, 1);
      r.Params[2] = 2;
      core::UpdateEntity(r);
      break;
    case 2:
      r.Type = core::TypeLinePattern;
      r.Name = "Line Pattern";
      r.Points[1] = r.Points[5] = {x, y + 5};
      r.Points[3] = r.Points[6] = {x + 30, y + 5};
      r.Tool = Tool("F", 4, 2, 2);
      core::UpdateEntity(r);
      r.IntParams[1] = 5;
      r.Params[2] = 7.5f;
      break;
    case 3:
      r.Type = core::TypeArcPattern;
      r.Name = "Arc Pattern";
      r.Points[4] = {x + 12, y + 6};
      r.Params[1] = 7;
      r.Params[11] = 300;
      r.Tool = Tool("A", 2, 0, 3);
      core::UpdateEntity(r);
      r.IntParams[1] = 6;
      r.Params[5] = 7;
      r.Params[12] = 20;
      r.Params[13] = 10;
      break;
    default:
      r = Punch(x + 20.37f, y + 8.61f);
      r.Tool = Tool("A", 6, 0, 4);
      core::UpdateEntity(r);
      break;
  }
  return r;
}

constexpr int kRecords = 400;

EntityRecord Moved(EntityRecord r, float dx, float dy) {
  for (int k = 1; k <= 6; ++k) {
    r.Points[k].X += dx;
    r.Points[k].Y += dy;
  }
  core::UpdateEntity(r);
  return r;
}

// The drawing's last record taken away, as a deletion at the end leaves it.
void RemoveLast(RenderSession& s) {
  MainSession.RecordCount--;
  MainSession.StoredRecordCount = MainSession.RecordCount;
  WorkFiles.Main.Truncate(MainSession.RecordCount);
  EntityRecord header = s.Record(1);
  header.RecordCount = MainSession.RecordCount;
  s.Put(1, header);
}

struct Change {
  const char* name;
  bool shownZoomed;  // the change can be seen in the zoomed view
  // The change and the change that takes it back (an undo).
  std::function<void(RenderSession&)> make, takeBack;
};

std::vector<Change> Changes() {
  // Record 62 is a nibbled line in the lower rows, across the left edge of
  // the zoomed view.
  static EntityRecord kept;
  return {
      {"a tooled record moved far away", true,
       [](RenderSession& s) {
         kept = s.Record(62);
         s.Put(62, Moved(kept, 380, 230));
       },
       [](RenderSession& s) { s.Put(62, kept); }},
      {"a record's tool changed", true,
       [](RenderSession& s) {
         kept = s.Record(64);
         EntityRecord r = kept;
         r.Tool = Tool("F", 9, 3, 5);
         core::UpdateEntity(r);
         s.Put(64, r);
       },
       [](RenderSession& s) { s.Put(64, kept); }},
      {"a record lying over others moved a little", true,
       [](RenderSession& s) {
         kept = s.Record(135);
         s.Put(135, Moved(kept, 9, 3));
       },
       [](RenderSession& s) { s.Put(135, kept); }},
      {"a record added", true,
       [](RenderSession& s) {
         EntityRecord r = LineProfile(560, 90, 700, 150);
         r.Tool = Tool("A", 3, 0, 1);
         r.Params[2] = 2;
         core::UpdateEntity(r);
         s.Add(r);
       },
       [](RenderSession& s) { RemoveLast(s); }},
      {"the last record deleted", false,
       [](RenderSession& s) {
         kept = s.Record(MainSession.RecordCount);
         RemoveLast(s);
       },
       [](RenderSession& s) { s.Add(kept); }},
      {"two records far apart changed", false,
       [](RenderSession& s) {
         kept = s.Record(30);
         EntityRecord other = s.Record(300);
         s.Put(30, Moved(kept, 0, 40));
         s.Put(300, Moved(other, -200, -100));
       },
       [](RenderSession& s) {
         EntityRecord other = s.Record(300);
         s.Put(30, kept);
         s.Put(300, Moved(other, 200, 100));
       }},
  };
}

struct Seen {
  const char* name;
  bool path;
  bool zoomed;
  int threads = 0;  // the drawing threads asked for (RedrawThreads), 0 as the program chooses
};

// A view and a change: the drawing drawn whole, then the change and its
// taking back (an undo) and the change again (a redo), each drawn by
// RedrawChanges and set against the full redraw.
void CheckChange(const Seen& v, const Change& c) {
  SCOPED_TRACE(std::string(v.name) + ": " + c.name);
  RenderSession s{1000, 550};
  s.canvas.Resize(1920, 1080);
  s.canvas.SetRecording(false);
  RedrawThreads = v.threads;
  View.ShowOptions[1] = -1;  // direction arrows
  View.ShowOptions[2] = -1;  // tooling
  View.ShowOptions[3] = -1;  // centres
  View.ShowOptions[4] = v.path ? -1 : 0;
  View.ShowOptions[5] = -1;  // first and last hits
  for (int i = 0; i < kRecords; ++i) s.Add(TooledRecord(i));
  if (v.zoomed) {
    // The lower rows' middle, record 62 across the left edge.
    MainSession.Zoomed = -1;
    MainSession.ViewExtents = {510.0f, 175.0f, 810.0f, 6.0f};
  }
  RedrawDrawing(0);
  const std::vector<std::uint32_t> first = s.canvas.Pixels();
  const std::function<void(RenderSession&)> steps[] = {c.make, c.takeBack, c.make};
  const char* stepNames[] = {"the change", "its undo", "its redo"};
  std::vector<std::uint32_t> last = first;
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(stepNames[k]);
    steps[k](s);
    RedrawChanges(0);
    EXPECT_GE(RegionRecordsDrawn, 0) << "drawn whole";
    EXPECT_LT(RegionRecordsDrawn, kRecords / 2);
    // With the path shown each record's line in follows the one before:
    // the region is drawn in order.
    if (RegionRecordsDrawn > 0) EXPECT_EQ(RegionThreadsUsed, v.threads > 1 && !v.path ? v.threads : 1);
    const std::vector<std::uint32_t> region = s.canvas.Pixels();
    EXPECT_EQ(DifferenceFromFullRedraw(s), "");
    // The change shows.
    if (!v.zoomed || c.shownZoomed) EXPECT_NE(PixelDifference(s.canvas.Pixels(), last, 1920), "");
    last = s.canvas.Pixels();
  }
}

TEST(RegionRedraw, AChangeOfAFewRecordsLeavesThePixelsOfTheFullRedraw) {
  const Seen views[] = {
      {"path hidden", false, false},
      {"path shown", true, false},
      {"zoomed, path hidden", false, true},
      {"zoomed, path shown", true, true},
      {"on two threads, path hidden", false, false, 2},
      {"on two threads, path shown", true, false, 2},
      {"on two threads, zoomed, path hidden", false, true, 2},
  };
  for (const Seen& v : views)
    for (const Change& c : Changes()) CheckChange(v, c);
}

// A record picked (drawn in the focus colour) and then changed, as an edit
// dialog's Ok does: the pixels the focus drew over are drawn again with
// the region, which stays a region.
TEST(RegionRedraw, ARecordDrawnInFocusThenChangedLeavesThePixelsOfTheFullRedraw) {
  for (const bool path : {false, true}) {
    SCOPED_TRACE(path ? "path shown" : "path hidden");
    RenderSession s{1000, 550};
    s.canvas.Resize(1920, 1080);
    s.canvas.SetRecording(false);
    View.ShowOptions[2] = -1;
    View.ShowOptions[4] = path ? -1 : 0;
    for (int i = 0; i < kRecords; ++i) s.Add(TooledRecord(i));
    RedrawDrawing(0);
    const EntityRecord picked = s.Record(150);
    DrawEntity(CanvasWindow::Main, 150, picked, kDrawFocus);
    s.Put(150, Moved(picked, 0, -60));
    RedrawChanges(0);
    EXPECT_GE(RegionRecordsDrawn, 1);
    EXPECT_EQ(DifferenceFromFullRedraw(s), "");
    // Picked and left as it was: the focus drawn over is put right.
    DrawEntity(CanvasWindow::Main, 151, s.Record(151), kDrawFocus);
    RedrawChanges(0);
    EXPECT_GE(RegionRecordsDrawn, 1);
    EXPECT_EQ(DifferenceFromFullRedraw(s), "");
  }
}

// The tooled drawing on a canvas of a screen's size, drawn whole with the
// direction arrows, tooling, centres and first and last hits shown, and
// the tool path with `path`.
void DrawWithEverythingShown(RenderSession& s, bool path) {
  s.canvas.Resize(1920, 1080);
  s.canvas.SetRecording(false);
  View.ShowOptions[1] = -1;  // direction arrows
  View.ShowOptions[2] = -1;
  View.ShowOptions[3] = -1;
  View.ShowOptions[4] = path ? -1 : 0;
  View.ShowOptions[5] = -1;
  for (int i = 0; i < kRecords; ++i) s.Add(TooledRecord(i));
  RedrawDrawing(0);
}

// A long line across the drawing added, undone and redone: with the tool
// path hidden its region is a band along it (and, after the region redraw
// that drew it, as it was), not its box, which would hold most of the
// drawing; the pixels are the full redraw's, nibbled or not, rising or
// falling, with its hits offset to one side, and with the path shown.
TEST(RegionRedraw, ALongLineChangedDrawsABandAlongItWithThePixelsOfTheFullRedraw) {
  struct Line {
    const char* name;
    float x1, y1, x2, y2;
    bool tooled;
    std::int16_t side;
  } lines[] = {
      {"a nibbled line falling across the drawing", 20, 520, 980, 30, true, 0},
      {"a nibbled line rising, its hits to one side", 30, 25, 975, 510, true, 1},
      {"an untooled line rising", 40, 30, 960, 500, false, 0},
  };
  for (const bool path : {false, true})
    for (const int threads : {0, 2})
      for (const Line& l : lines) {
        SCOPED_TRACE(std::string(path ? "path shown, " : "path hidden, ") + (threads > 1 ? "on two threads, " : "") +
                     l.name);
        EntityRecord line = LineProfile(l.x1, l.y1, l.x2, l.y2, l.side);
        if (l.tooled) {
          // A tool wider than the margins around a record's pixels.
          line.Tool = Tool("A", 9, 0, 1);
          line.Params[2] = 4;
          core::UpdateEntity(line);
        }
        // Each step after those before it, on the drawing drawn anew: the
        // full redraw the comparison draws would leave the next step no
        // band kept.
        const char* stepNames[] = {"the line added", "its undo", "its redo"};
        for (int last = 0; last < 3; ++last) {
          SCOPED_TRACE(stepNames[last]);
          RenderSession s{1000, 550};
          RedrawThreads = threads;
          DrawWithEverythingShown(s, path);
          for (int k = 0; k <= last; ++k) {
            if (k == 1) {
              RemoveLast(s);
            } else {
              s.Add(line);
            }
            RedrawChanges(0);
            ASSERT_GE(RegionRecordsDrawn, 0) << "drawn whole";
          }
          if (!path) EXPECT_LT(RegionRecordsDrawn, kRecords / 3) << "more than a band";
          if (RegionRecordsDrawn > 0) EXPECT_EQ(RegionThreadsUsed, threads > 1 && !path ? threads : 1);
          EXPECT_EQ(DifferenceFromFullRedraw(s), "");
        }
      }
}

// The pixels the rectangles of the last region redraw cover, each counted
// once, and their pixels summed over the rectangles, each counted as
// often as it is copied.
std::pair<long long, long long> PixelsCopied(int width, int height) {
  std::vector<std::uint8_t> covered(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  long long once = 0, summed = 0;
  for (const std::array<int, 4>& r : RegionRectanglesCopied)
    for (int y = std::max(r[1], 0); y <= std::min(r[3], height - 1); ++y)
      for (int x = std::max(r[0], 0); x <= std::min(r[2], width - 1); ++x) {
        std::uint8_t& c = covered[static_cast<std::size_t>(y) * width + x];
        once += c == 0 ? 1 : 0;
        summed++;
        c = 1;
      }
  return {once, summed};
}

// A line across the drawing at 45 degrees on the canvas, added and undone:
// its region is strips across it, which keep to its band and meet only
// about its arrow, not rectangles along it, each holding the corners of its
// own box and overlapping the next: a pixel is copied about once (the
// pixels copied, summed over the rectangles, are less than 1.1 times those
// they cover), and the pixels are the full redraw's, the line rising or
// falling.
TEST(RegionRedraw, ALineAt45DegreesCopiesEachPixelOfItsBandAboutOnce) {
  struct Line {
    const char* name;
    float x1, y1, x2, y2;
  };
  const Line lines[] = {{"a line rising at 45 degrees", 100, 50, 500, 450},
                        {"a line falling at 45 degrees", 150, 480, 550, 80}};
  for (const Line& l : lines) {
    SCOPED_TRACE(l.name);
    RenderSession s{1000, 550};
    DrawWithEverythingShown(s, false);
    // The canvas keeps the part's proportions: 45 degrees there is 45 on it.
    ASSERT_NEAR(std::fabs(s.canvas.ScaleWidth()) / s.canvas.PixelWidth(),
                std::fabs(s.canvas.ScaleHeight()) / s.canvas.PixelHeight(), 1e-6);
    const char* stepNames[] = {"the line added", "its undo"};
    for (int k = 0; k < 2; ++k) {
      SCOPED_TRACE(stepNames[k]);
      if (k == 0) {
        s.Add(LineProfile(l.x1, l.y1, l.x2, l.y2));
      } else {
        RemoveLast(s);
      }
      RedrawChanges(0);
      ASSERT_GE(RegionRecordsDrawn, 0) << "drawn whole";
      const auto [once, summed] = PixelsCopied(1920, 1080);
      EXPECT_GT(once, 0);
      EXPECT_LT(static_cast<double>(summed), 1.1 * static_cast<double>(once));
      EXPECT_EQ(DifferenceFromFullRedraw(s), "");
      // For the undo, the line drawn by a region redraw, its band kept:
      // the comparison's full redraw keeps none.
      if (k == 0) {
        RemoveLast(s);
        RedrawChanges(0);
        s.Add(LineProfile(l.x1, l.y1, l.x2, l.y2));
        RedrawChanges(0);
      }
    }
  }
}

// Where the region cannot be told it is not drawn: the whole drawing is,
// with the full redraw's pixels.
TEST(RegionRedraw, WhatARegionCannotShowIsDrawnWhole) {
  struct Case {
    const char* name;
    std::function<void(RenderSession&)> change;
  } cases[] = {
      {"a record drawn over the picture in its own colour",
       [](RenderSession& s) {
         EntityRecord r = s.Record(40);
         DrawEntity(CanvasWindow::Main, 40, r, kDrawNormal);
         s.Put(40, Moved(r, 5, 5));
       }},
      {"the sheet made larger",
       [](RenderSession& s) {
         EntityRecord h = s.Record(1);
         h.Params[1] += 300;
         s.Put(1, h);
         Drawing.SheetX += 300;
       }},
      {"a Reposition added",
       [](RenderSession& s) { s.Add(Reposition(500, 200, 300)); }},
      {"the tooling hidden",
       [](RenderSession& s) {
         View.ShowOptions[2] = 0;
         s.Put(40, Moved(s.Record(40), 5, 5));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RenderSession s{1000, 550};
    s.canvas.Resize(1920, 1080);
    s.canvas.SetRecording(false);
    View.ShowOptions[2] = -1;
    View.ShowOptions[4] = -1;
    for (int i = 0; i < kRecords; ++i) s.Add(TooledRecord(i));
    RedrawDrawing(0);
    c.change(s);
    RedrawChanges(0);
    EXPECT_EQ(RegionRecordsDrawn, -1);
    EXPECT_EQ(DifferenceFromFullRedraw(s), "");
  }
}

}  // namespace

// A line at 45 degrees across a drawing of 4,096 punches in rows of 128,
// each record beside the one before it, added and undone: the region
// redraw sets against its region the boxes of the records of the stretches
// lying about its band, not every record's (nor every record of the rows
// it crosses: a few for each it draws), and leaves the full redraw's
// pixels.
TEST(RegionRedraw, ARegionTriesTheRecordsLyingAboutItNotEveryRecord) {
  RenderSession s{1000, 550};
  s.canvas.Resize(1920, 1080);
  s.canvas.SetRecording(false);
  View.ShowOptions[2] = -1;
  View.ShowOptions[4] = 0;
  constexpr int kColumns = 128, kRows = 32;
  for (int i = 0; i < kColumns * kRows; ++i) {
    EntityRecord r = Punch(static_cast<float>(10 + (i % kColumns) * 7.5), static_cast<float>(12 + (i / kColumns) * 16));
    r.Tool = RoundTool(5, 1);
    core::UpdateEntity(r);
    s.Add(r);
  }
  RedrawDrawing(0);
  const char* stepNames[] = {"the line added", "its undo"};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(stepNames[k]);
    if (k == 0) {
      s.Add(LineProfile(100, 50, 500, 450));
    } else {
      RemoveLast(s);
    }
    RedrawChanges(0);
    ASSERT_GE(RegionRecordsDrawn, 1) << "drawn whole";
    EXPECT_LT(RegionRecordsTried, kColumns * kRows / 2);
    EXPECT_LT(RegionRecordsTried, 4 * RegionRecordsDrawn);
    EXPECT_EQ(DifferenceFromFullRedraw(s), "");
    if (k == 0) {
      // The band kept, as the region redraw drew the line.
      RemoveLast(s);
      RedrawChanges(0);
      s.Add(LineProfile(100, 50, 500, 450));
      RedrawChanges(0);
    }
  }
}

// A record moved far from the records beside it in the file, then a record
// changed where it went: the second change's region draws it too, as the
// full redraw does (it lies over the region), where both changes are drawn
// over the picture.
TEST(RegionRedraw, ARecordMovedFarIsDrawnOverTheRegionOfAChangeWhereItWent) {
  RenderSession s{1000, 550};
  DrawWithEverythingShown(s, false);
  // Record 62 (column 14 of the third row) goes to the fourteenth row's
  // end, over record 335; a change of record 10 first.
  const std::function<void()> steps[] = {
      [&] { s.Put(10, Moved(s.Record(10), 0, 3)); },
      [&] { s.Put(62, Moved(s.Record(62), 380, 230)); },
      [&] { s.Put(335, Moved(s.Record(335), 3, 2)); },
  };
  const char* stepNames[] = {"a record beside its place changed", "the record moved far",
                             "a record changed where it went"};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(stepNames[k]);
    steps[k]();
    RedrawChanges(0);
    ASSERT_GE(RegionRecordsDrawn, 1) << "drawn whole";
    EXPECT_EQ(DifferenceFromFullRedraw(s), "");
    // The comparison drew the drawing whole: a region is drawn over that.
  }
}
