// The quick ways of a redraw (hits passed over off the picture, the pieces
// of a hit painted together, a tool tidied once a pattern, the records
// drawn on several threads and painted band by band) against the plain way
// a picture that logs its primitives is drawn, piece by piece in order, on
// one thread: both must leave the same pixels, in the full view and
// zoomed, in copy and in exclusive-or drawing.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "RenderSession.h"
#include "ShapeTestSupport.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "platform/CanvasBands.h"
#include "platform/CanvasDrawing.h"
#include "workfiles/Colours.h"
#include "render/DrawEntity.h"
#include "render/EntityDrawers.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

using namespace rendertest;
using core::EntityRecord;

namespace {

core::ToolingBlock PatternTool(const char* letter, float size1, float size2, std::int16_t station, float angle = 0) {
  core::ToolingBlock t = RoundTool(size1, station);
  t.Letter = letter;
  t.Sizes[2] = size2;
  t.ToolAngle = angle;
  return t;
}

// Patterns and punches of round, rectangular and obround tools (some
// turned) over the sheet and past its edges, with first and last hits.
void AddDrawing(RenderSession& s) {
  const core::ToolingBlock tools[] = {PatternTool("A", 6, 0, 1), PatternTool("F", 8, 3, 2, 30),
                                      PatternTool("D", 5, 2, 3, 45), PatternTool("A", 1, 0, 4),
                                      PatternTool("F", 3, 3, 5)};
  int i = 0;
  for (float y = -20; y < 330; y += 23) {
    for (float x = -30; x < 540; x += 57, ++i) {
      EntityRecord r;
      core::ClearEntity(r);
      r.Tool = tools[i % 5];
      if (i % 3 == 0) {
        r.Type = core::TypeLinePattern;
        r.Name = "Line Pattern";
        r.Points[1] = r.Points[5] = {x, y};
        r.Points[3] = {x + 50, y + 7};
        core::UpdateEntity(r);
        r.IntParams[1] = 6;
        r.Params[2] = 9.5f;
        r.Params[10] = 8;
      } else if (i % 3 == 1) {
        r.Type = core::TypeArcPattern;
        r.Name = "Arc Pattern";
        r.Points[4] = {x + 20, y + 8};
        r.Params[1] = 9;
        r.Params[11] = 300;
        core::UpdateEntity(r);
        r.IntParams[1] = 7;
        r.IntParams[2] = (i / 3) % 2 == 0 ? -1 : 0;  // tools turning with the hits or not
        r.Params[5] = 9;
        r.Params[12] = 40;
        r.Params[13] = 10;
      } else {
        r.Type = core::TypePunch;
        r.Name = "Punch";
        r.Points[1] = r.Points[3] = r.Points[4] = {x + 0.37f, y + 0.61f};
        core::UpdateEntity(r);
      }
      s.Add(r);
    }
  }
}

std::vector<std::uint32_t> Redrawn(RenderSession& s, bool logging) {
  s.canvas.ClearLog();
  s.canvas.SetRecording(logging);
  RedrawDrawing(0);
  s.canvas.SetRecording(false);
  return s.canvas.Pixels();
}

void AddProfiles(RenderSession& s);

TEST(RedrawPixels, QuickWaysLeaveThePixelsOfThePlainWay) {
  struct Case {
    const char* name;
    bool zoomed;
    float x1, y1, x2, y2;
    bool centres;
    bool arrows = false;  // with profiles and their direction arrows
  } cases[] = {
      {"full view", false, 0, 0, 0, 0, true},
      {"zoomed across the edge", true, -12.3f, 90.7f, 61.9f, 41.2f, true},
      {"zoomed in the middle", true, 200, 180, 330, 110, false},
      {"full view, profiles with arrows", false, 0, 0, 0, 0, false, true},
      {"zoomed across the edge, profiles with arrows", true, -12.3f, 90.7f, 61.9f, 41.2f, false, true},
  };
  for (const Case& c : cases) {
    RenderSession s{500, 300};
    s.canvas.Resize(640, 400);
    View.ShowOptions[1] = c.arrows ? -1 : 0;
    View.ShowOptions[2] = -1;  // tooling
    View.ShowOptions[3] = c.centres ? -1 : 0;
    View.ShowOptions[5] = -1;  // first and last hits
    AddDrawing(s);
    if (c.arrows) AddProfiles(s);
    if (c.zoomed) {
      MainSession.Zoomed = -1;
      MainSession.ViewExtents = {c.x1, c.y1, c.x2, c.y2};
    }
    const std::vector<std::uint32_t> plain = Redrawn(s, true);
    ASSERT_GT(s.canvas.Log().size(), 500u) << c.name;
    const std::vector<std::uint32_t> quick = Redrawn(s, false);
    ASSERT_EQ(plain.size(), quick.size());
    std::size_t differ = 0;
    for (std::size_t k = 0; k < plain.size(); ++k) differ += plain[k] != quick[k];
    EXPECT_EQ(differ, 0u) << c.name;
    // Some tooling was drawn at all.
    std::size_t tooled = 0;
    for (std::uint32_t p : quick) tooled += p == static_cast<std::uint32_t>(kTooling) << 16;
    EXPECT_GT(tooled, 100u) << c.name;
  }
}

TEST(RedrawPixels, ExclusiveOrHitsAreTheSameAndUndoThemselves) {
  RenderSession s{500, 300};
  s.canvas.Resize(640, 400);
  View.ShowOptions[2] = -1;
  View.ShowOptions[3] = -1;
  AddDrawing(s);
  RedrawDrawing(0);
  const std::vector<std::uint32_t> before = s.canvas.Pixels();
  auto drawAll = [&s](bool logging) {
    s.canvas.SetRecording(logging);
    s.canvas.SetDrawMode(platform::kDrawXor);
    for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n)
      DrawEntity(CanvasWindow::Main, n, s.Record(n), kDrawFocus);
    s.canvas.SetDrawMode(platform::kDrawCopy);
    s.canvas.SetRecording(false);
  };
  drawAll(true);
  const std::vector<std::uint32_t> plain = s.canvas.Pixels();
  EXPECT_NE(plain, before);
  drawAll(true);
  EXPECT_EQ(s.canvas.Pixels(), before);
  drawAll(false);
  EXPECT_EQ(s.canvas.Pixels(), plain);
  drawAll(false);
  EXPECT_EQ(s.canvas.Pixels(), before);
}

namespace {

// The view of w x h centred at (cx, cy), zoomed to.
void ZoomTo(double cx, double cy, double w, double h) {
  MainSession.Zoomed = -1;
  MainSession.ViewExtents = {static_cast<float>(cx - w / 2), static_cast<float>(cy + h / 2),
                             static_cast<float>(cx + w / 2), static_cast<float>(cy - h / 2)};
}

// The records drawn one by one in `mode` on the picture cleared and scaled
// to the view, the tool-path point from (0, 0), the picture logging its
// primitives or not: its pixels, and after each record the current point
// and the tool-path point.
struct DrawnOneByOne {
  std::vector<std::uint32_t> pixels;
  std::vector<double> state;
};
DrawnOneByOne DrawRecordsOneByOne(RenderSession& s, int mode, bool logging) {
  DrawnOneByOne d;
  s.canvas.SetDrawMode(platform::kDrawCopy);
  s.canvas.Cls();
  s.canvas.ScaleCorners(MainSession.ViewExtents[0], MainSession.ViewExtents[1], MainSession.ViewExtents[2],
                        MainSession.ViewExtents[3]);
  MainSession.LastPathX = MainSession.LastPathY = 0;
  s.canvas.SetRecording(logging);
  s.canvas.SetDrawMode(mode);
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
    DrawEntity(CanvasWindow::Main, n, s.Record(n), kDrawNormal);
    d.state.insert(d.state.end(), {s.canvas.CurrentX(), s.canvas.CurrentY(),
                                   static_cast<double>(MainSession.LastPathX),
                                   static_cast<double>(MainSession.LastPathY)});
  }
  s.canvas.SetRecording(false);
  s.canvas.SetDrawMode(platform::kDrawCopy);
  d.pixels = s.canvas.Pixels();
  return d;
}

// The pixels of two pictures of one size that differ, and those of the
// first not of the colour of its first pixel (the background).
void CountDiffering(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, std::size_t& differ,
                    std::size_t& drawn) {
  for (std::size_t k = 0; k < a.size(); ++k) {
    differ += a[k] != b[k];
    drawn += a[k] != a[0];
  }
}

}  // namespace

// A hit well inside the picture is drawn as one stamp of its outline's
// pixels, made for where within a pixel it falls: the pixels and the
// current point must be those of its pieces drawn one by one, for hits at
// every place within a pixel, on views as small as a 100,000-entity
// drawing's full view and as large as a zoom, in copy, exclusive-or and
// inverting drawing.
TEST(RedrawPixels, HitsStampedWholeLeaveThePixelsOfTheirPieces) {
  struct Case {
    const char* name;
    double across;  // mm across the picture
    int mode;
    bool centres;
  } cases[] = {
      {"a 100,000-entity full view", 5600, platform::kDrawCopy, false},
      {"a 100,000-entity full view, exclusive-or", 5600, platform::kDrawXor, true},
      {"a 20,000-entity full view", 2500, platform::kDrawCopy, true},
      {"a 20,000-entity full view, inverted", 2500, platform::kDrawInvert, false},
      {"zoomed", 260, platform::kDrawCopy, false},
      {"zoomed, exclusive-or", 260, platform::kDrawXor, false},
      {"zoomed close", 45, platform::kDrawCopy, true},
  };
  const core::ToolingBlock tools[] = {PatternTool("A", 3, 0, 1),      PatternTool("A", 1, 0, 2),
                                      PatternTool("B", 1.5f, 0, 3),   PatternTool("B", 2, 0, 4, 30),
                                      PatternTool("D", 1, 0.5f, 5),   PatternTool("D", 5, 2, 6, 45),
                                      PatternTool("F", 4, 2, 7),      PatternTool("F", 8, 3, 8, 30)};
  for (const Case& c : cases) {
    RenderSession s{500, 300};
    s.canvas.Resize(640, 400);
    View.ShowOptions[2] = -1;
    View.ShowOptions[3] = c.centres ? -1 : 0;
    const double cx = 250, cy = 150, w = c.across, h = c.across * 400 / 640;
    // Patterns of each tool across the view, their pitches no whole number
    // of pixels, so that the hits fall all over their pixels.
    int i = 0;
    for (const core::ToolingBlock& tool : tools) {
      for (int row = 0; row < 3; ++row, ++i) {
        EntityRecord r;
        core::ClearEntity(r);
        r.Tool = tool;
        r.Type = core::TypeLinePattern;
        r.Name = "Line Pattern";
        const float x = static_cast<float>(cx - 0.45 * w + 0.011 * w * i);
        const float y = static_cast<float>(cy - 0.45 * h + 0.9 * h * (i % 12) / 12.0);
        r.Points[1] = r.Points[5] = {x + 0.013f * static_cast<float>(i), y};
        r.Points[3] = {static_cast<float>(x + 0.8 * w), static_cast<float>(y + 0.03 * h)};
        core::UpdateEntity(r);
        r.IntParams[1] = 60;
        r.Params[2] = static_cast<float>(0.8 * w / 59 + 0.0037 * row);
        r.Params[10] = static_cast<float>(2.1 * row);
        s.Add(r);
      }
    }
    ZoomTo(cx, cy, w, h);
    const DrawnOneByOne plain = DrawRecordsOneByOne(s, c.mode, true);
    const long stamped = OutlineCache.Stamped;
    const DrawnOneByOne quick = DrawRecordsOneByOne(s, c.mode, false);
    EXPECT_GT(OutlineCache.Stamped - stamped, 600) << c.name;  // most hits were stamped
    ASSERT_EQ(plain.pixels.size(), quick.pixels.size());
    std::size_t differ = 0, drawn = 0;
    CountDiffering(plain.pixels, quick.pixels, differ, drawn);
    EXPECT_EQ(differ, 0u) << c.name;
    EXPECT_GT(drawn, 200u) << c.name;
    // A hit of each tool inside the picture leaves the current point where
    // its last piece ends (a picture that logs is given the hits off it
    // too, so the patterns above may end elsewhere).
    for (const core::ToolingBlock& tool : tools) {
      EntityRecord hit = Punch(static_cast<float>(cx + 0.1234 * w), static_cast<float>(cy - 0.0567 * h));
      hit.Tool = tool;
      core::UpdateEntity(hit);
      double at[2][2] = {};
      for (int logging = 0; logging < 2; ++logging) {
        s.canvas.SetRecording(logging != 0);
        s.canvas.SetDrawMode(c.mode);
        DrawEntity(CanvasWindow::Main, 2, hit, kDrawNormal);
        s.canvas.SetRecording(false);
        s.canvas.SetDrawMode(platform::kDrawCopy);
        at[logging][0] = s.canvas.CurrentX();
        at[logging][1] = s.canvas.CurrentY();
      }
      EXPECT_EQ(at[0][0], at[1][0]) << c.name << " " << tool.Letter.Str();
      EXPECT_EQ(at[0][1], at[1][1]) << c.name << " " << tool.Letter.Str();
    }
  }
}

// The hits of a pattern after one stamped in its colour are placed as
// stamps alone, what each would leave but its pixels left once for the
// last: the pixels, the current point and the tool-path point after each
// pattern must be those of its hits drawn one by one, piece by piece, for
// line, grid and arc patterns (their tools turning with the hits or not)
// wholly inside the picture, with and without first and last hits of their
// own colours, centre crosses and tool-path lines between the hits, in
// copy and exclusive-or drawing; and with the hits so close together that
// most fall on the pixel and within a pixel where the hit before fell
// (placing its stamp again is left out in copy drawing only); and with the
// line patterns along the sheet's axes, each way, where one coordinate of
// every hit stays the same.
TEST(RedrawPixels, PatternHitsStampedInARunLeaveTheStateOfTheirHitsDrawnOneByOne) {
  struct Case {
    const char* name;
    double across;  // mm across the picture
    int mode;
    bool ends, centres, toolPath;
    double pitch = 1;  // of the hits, against about 1.6 pixels apart
    double turn = 1.7;  // degrees the line patterns turn one from the next
    long stamped = 400;  // hits stamped at least, of the 532
  } cases[] = {
      {"a 100,000-entity full view", 5600, platform::kDrawCopy, false, false, false},
      {"a 100,000-entity full view, ends", 5600, platform::kDrawCopy, true, false, false},
      {"a 20,000-entity full view, exclusive-or", 2500, platform::kDrawXor, false, false, false},
      {"zoomed", 260, platform::kDrawCopy, false, false, false},
      {"zoomed, centres", 260, platform::kDrawCopy, false, true, false},
      {"zoomed, tool-path lines", 260, platform::kDrawCopy, false, false, true},
      {"zoomed, exclusive-or, ends and centres", 260, platform::kDrawXor, true, true, false},
      {"a 100,000-entity full view, hits within a pixel", 5600, platform::kDrawCopy, false, false, false, 0.05},
      {"a 100,000-entity full view, hits within a pixel, exclusive-or", 5600, platform::kDrawXor, false, false,
       false, 0.05},
      {"zoomed, hits within a pixel, ends", 260, platform::kDrawCopy, true, false, false, 0.05},
      {"zoomed, hits within a pixel, exclusive-or", 260, platform::kDrawXor, false, false, false, 0.05},
      {"a 300,000-entity full view, lines along the axes", 9700, platform::kDrawCopy, false, false, false, 0.3,
       22.5, 380},
      {"a 300,000-entity full view, lines along the axes, exclusive-or", 9700, platform::kDrawXor, false, false,
       false, 0.3, 22.5, 380},
      {"a 300,000-entity full view, lines along x", 9700, platform::kDrawCopy, false, false, false, 0.3, 45, 380},
      {"a 20,000-entity full view, lines along x, exclusive-or", 2500, platform::kDrawXor, false, false, false, 0.3,
       45, 380},
      {"a 100,000-entity full view, lines along the axes, ends", 5600, platform::kDrawCopy, true, false, false, 0.05,
       22.5, 380},
      {"zoomed, lines along the axes", 260, platform::kDrawCopy, false, false, false, 1, 22.5, 380},
      {"zoomed, lines along x", 260, platform::kDrawCopy, false, false, false, 1, 45, 380},
  };
  const core::ToolingBlock tools[] = {PatternTool("A", 3, 0, 1), PatternTool("B", 1.5f, 0, 2),
                                      PatternTool("D", 1, 0.5f, 3), PatternTool("F", 4, 2, 4, 30)};
  for (const Case& c : cases) {
    RenderSession s{500, 300};
    s.canvas.Resize(640, 400);
    View.ShowOptions[2] = -1;
    View.ShowOptions[3] = c.centres ? -1 : 0;
    View.ShowOptions[4] = c.toolPath ? -1 : 0;
    View.ShowOptions[5] = c.ends ? -1 : 0;
    const double cx = 250, cy = 150, w = c.across, h = c.across * 400 / 640;
    int i = 0;
    for (const core::ToolingBlock& tool : tools) {
      for (int kind = 0; kind < 4; ++kind, ++i) {
        const float x = static_cast<float>(cx - 0.4 * w + 0.05 * w * i);
        const float y = static_cast<float>(cy - 0.4 * h + 0.8 * h * (i % 7) / 7.0);
        EntityRecord r;
        core::ClearEntity(r);
        r.Tool = tool;
        if (kind == 0) {
          r.Type = core::TypeLinePattern;
          r.Name = "Line Pattern";
          r.Points[1] = r.Points[5] = {x, y};
          r.Points[3] = {static_cast<float>(x + 0.1 * w), y};
          core::UpdateEntity(r);
          r.IntParams[1] = 40;
          r.Params[2] = static_cast<float>((0.1 * w / 39 + 0.0031 * i) * c.pitch);
          r.Params[10] = static_cast<float>(c.turn * i);
        } else if (kind == 1) {
          r.Type = core::TypeGridPattern;
          r.Name = "Grid Pattern";
          r.Points[1] = r.Points[5] = {x, y};
          core::UpdateEntity(r);
          r.IntParams[1] = 9;
          r.IntParams[2] = 5;
          r.Params[2] = static_cast<float>((0.01 * w + 0.0013 * i) * c.pitch);
          r.Params[4] = static_cast<float>(0.013 * h * c.pitch);
          r.Params[10] = static_cast<float>(2.3 * i);
        } else {
          r.Type = core::TypeArcPattern;
          r.Name = "Arc Pattern";
          r.Points[4] = {x, y};
          r.Params[1] = static_cast<float>(0.03 * w);
          r.Params[11] = 300;
          core::UpdateEntity(r);
          r.IntParams[1] = 24;
          r.IntParams[2] = kind == 3 ? -1 : 0;  // the tool turning with the hits or not
          r.Params[5] = static_cast<float>(0.03 * w);
          r.Params[12] = static_cast<float>(13 * c.pitch);
          r.Params[13] = static_cast<float>(7 * i);
        }
        s.Add(r);
      }
    }
    ZoomTo(cx, cy, w, h);
    const DrawnOneByOne plain = DrawRecordsOneByOne(s, c.mode, true);
    const long stamped = OutlineCache.Stamped;
    const DrawnOneByOne quick = DrawRecordsOneByOne(s, c.mode, false);
    EXPECT_GT(OutlineCache.Stamped - stamped, c.stamped) << c.name;  // most of the 532 hits were stamped
    ASSERT_EQ(plain.pixels.size(), quick.pixels.size());
    std::size_t differ = 0, drawn = 0;
    CountDiffering(plain.pixels, quick.pixels, differ, drawn);
    EXPECT_EQ(differ, 0u) << c.name;
    EXPECT_GT(drawn, 50u) << c.name;  // hits within a pixel in exclusive-or undo one another
    ASSERT_EQ(plain.state.size(), quick.state.size());
    for (std::size_t k = 0; k < plain.state.size(); ++k)
      EXPECT_EQ(plain.state[k], quick.state[k]) << c.name << ", pattern " << k / 4 << ", value " << k % 4;
  }
}

// A line or arc pattern in copy drawing that falls clear of the
// breakpoints of its hits is placed as one stamp of them all: the pixels,
// the current point and the tool-path point after each pattern must be
// those of its hits drawn one by one, piece by piece, for patterns of
// twelve hits of round, rectangular and turned tools, lines along x, along
// y and slanted, arcs whose tool turns with the hits or not, at every place
// within a pixel, in the full views of drawings of 300,000, 100,000 and
// 20,000 entities (hits a third of a pixel to more than one apart), and
// zoomed, where they are placed hit by hit; with first and last hits of their own colours and tool-path
// lines too (placed hit by hit). A pattern is placed whole from the second
// of a run of patterns alike. The full redraw on two threads leaves the
// pixels of the plain way too.
TEST(RedrawPixels, PatternsPlacedAsOneStampLeaveThePixelsOfTheirHitsDrawnOneByOne) {
  struct Case {
    const char* name;
    double across;  // mm across the picture
    bool ends = false, toolPath = false;
    bool whole = true;  // most patterns are placed as one stamp (else the lines are not)
    double cx = 250, cy = 150;  // the middle of the view
  } cases[] = {
      {"a 300,000-entity full view", 9700},
      // Far from the sheet's corner the hits' float places round by more.
      {"a 300,000-entity full view, far out", 9700, false, false, true, 9000, 4500},
      {"a 100,000-entity full view, far out", 5600, false, false, true, 20000, -7000},
      {"a 100,000-entity full view", 5600},
      {"a 20,000-entity full view", 2500},
      {"zoomed (hits too far apart to be placed whole)", 400, false, false, false},
      {"a 300,000-entity full view, ends", 9700, true, false},
      {"a 100,000-entity full view, tool-path lines", 5600, false, true, false},
  };
  const core::ToolingBlock tools[] = {PatternTool("A", 3, 0, 1), PatternTool("B", 1.5f, 0, 2),
                                      PatternTool("D", 1, 0.5f, 3), PatternTool("F", 4, 2, 4, 30)};
  for (const Case& c : cases) {
    RenderSession s{500, 300};
    s.canvas.Resize(640, 400);
    View.ShowOptions[2] = -1;
    View.ShowOptions[4] = c.toolPath ? -1 : 0;
    View.ShowOptions[5] = c.ends ? -1 : 0;
    const double cx = c.cx, cy = c.cy, w = c.across, h = c.across * 400 / 640;
    int hits = 0;
    for (int i = 0; i < 600; ++i) {
      // Places all over the picture (each pattern wholly inside it), at no
      // two alike places within a pixel.
      const float x = static_cast<float>(cx - 0.4 * w + 0.8 * w * ((i * 37) % 600) / 600.0 + 0.0173 * i);
      const float y = static_cast<float>(cy - 0.4 * h + 0.8 * h * ((i * 91) % 600) / 600.0 + 0.0119 * i);
      EntityRecord r;
      core::ClearEntity(r);
      // Runs of eight patterns alike but for their places, as a drawing's
      // parts repeat.
      const int run = i / 8;
      r.Tool = tools[run % 4];
      if (run % 3 != 2) {
        r.Type = core::TypeLinePattern;
        r.Name = "Line Pattern";
        r.Points[1] = r.Points[5] = {x, y};
        r.Points[3] = {x + 22, y};
        core::UpdateEntity(r);
        r.IntParams[1] = 12;
        r.Params[2] = 2 + 0.01f * static_cast<float>(run % 4);
        r.Params[10] = run % 5 == 0 ? 90.0f : run % 5 == 1 ? 180.0f : run % 5 == 2 ? 17.0f : 0.0f;
      } else {
        r.Type = core::TypeArcPattern;
        r.Name = "Arc Pattern";
        r.Points[4] = {x, y};
        r.Params[1] = 2.5f;
        r.Params[11] = 330;
        core::UpdateEntity(r);
        r.IntParams[1] = 12;
        r.IntParams[2] = run % 7 == 0 ? -1 : 0;  // the tool turning with the hits or not
        r.Params[5] = 2.5f;
        r.Params[12] = 30;
        r.Params[13] = static_cast<float>(run % 4);
      }
      hits += 12;
      s.Add(r);
    }
    ZoomTo(cx, cy, w, h);
    const DrawnOneByOne plain = DrawRecordsOneByOne(s, platform::kDrawCopy, true);
    const long whole = OutlineCache.PatternStamped;
    const DrawnOneByOne quick = DrawRecordsOneByOne(s, platform::kDrawCopy, false);
    const long placedWhole = OutlineCache.PatternStamped - whole;
    if (c.whole) {
      EXPECT_GT(placedWhole, hits / 3) << c.name;
    } else {
      EXPECT_LT(placedWhole, hits / 3) << c.name;  // the line patterns hit by hit
    }
    ASSERT_EQ(plain.pixels.size(), quick.pixels.size());
    std::size_t differ = 0, drawn = 0;
    CountDiffering(plain.pixels, quick.pixels, differ, drawn);
    EXPECT_EQ(differ, 0u) << c.name;
    EXPECT_GT(drawn, 300u) << c.name;
    ASSERT_EQ(plain.state.size(), quick.state.size());
    for (std::size_t k = 0; k < plain.state.size(); ++k)
      EXPECT_EQ(plain.state[k], quick.state[k]) << c.name << ", pattern " << k / 4 << ", value " << k % 4;
    // The full redraw, its records on two threads.
    RedrawThreads = 2;
    const std::vector<std::uint32_t> plainRedraw = Redrawn(s, true);
    const std::vector<std::uint32_t> quickRedraw = Redrawn(s, false);
    const int used = RedrawThreadsUsed;
    RedrawThreads = 0;
    if (!c.toolPath) EXPECT_EQ(used, 2) << c.name;
    EXPECT_EQ(plainRedraw, quickRedraw) << c.name;
  }
}

// In a redraw the first hit of a pattern whose tool a pattern before it
// was drawn with starts the pattern's stamp run: the pixels, the picture's
// current point and the tool-path point must be those of the plain way,
// for patterns in runs of one tool among more tools than the redraw keeps,
// some of them marked (another colour), tools turned and not, lines along
// the axes and slanted, a tool first met late in the drawing, on one
// thread and on several, in the full view of a large sheet and zoomed.
TEST(RedrawPixels, PatternsOfAToolDrawnBeforeLeaveThePixelsOfThePlainWay) {
  const core::ToolingBlock tools[] = {PatternTool("A", 3, 0, 1),    PatternTool("B", 1.5f, 0, 2),
                                      PatternTool("D", 1, 0.5f, 3), PatternTool("F", 4, 2, 4),
                                      PatternTool("F", 4, 2, 5, 30), PatternTool("B", 2, 0, 6, 45)};
  const core::ToolingBlock late = PatternTool("D", 5, 2, 7, 45);
  struct Case {
    const char* name;
    bool zoomed;
    int threads;
    bool ends = false;  // first and last hits shown, the first in the pattern's own colour
  } cases[] = {
      {"full view, one thread", false, 1},
      {"full view, two threads", false, 2},
      {"zoomed, one thread", true, 1},
      {"zoomed, three threads", true, 3},
      {"full view, first hits in the patterns' colour", false, 1, true},
      {"zoomed, first hits in the patterns' colour, two threads", true, 2, true},
  };
  for (const Case& c : cases) {
    RenderSession s{6000, 3600};
    s.canvas.Resize(640, 400);
    View.ShowOptions[2] = -1;
    if (c.ends) {
      View.ShowOptions[5] = -1;
      Colours.FirstPunchColour = Colours.PunchToolingColour;
    }
    int k = 0;
    for (float y = 40; y < 3500; y += 60) {
      for (float x = 40; x < 5900; x += 150, ++k) {
        EntityRecord r;
        core::ClearEntity(r);
        r.Tool = y > 3000 && k % 4 == 0 ? late : tools[(k / 3) % 6];
        if (k % 5 == 2) {
          r.Type = core::TypeArcPattern;
          r.Name = "Arc Pattern";
          r.Points[4] = {x + 20, y + 8};
          r.Params[1] = 9;
          r.Params[11] = 300;
          core::UpdateEntity(r);
          r.IntParams[1] = 12;
          r.Params[5] = 9;
          r.Params[12] = 20;
          r.Params[13] = static_cast<float>(k % 7);
        } else {
          r.Type = core::TypeLinePattern;
          r.Name = "Line Pattern";
          r.Points[1] = r.Points[5] = {x, y + 0.37f * static_cast<float>(k % 3)};
          r.Points[3] = {x + 100, y};
          core::UpdateEntity(r);
          r.IntParams[1] = 12;
          r.Params[2] = 2 + 0.013f * static_cast<float>(k % 5);
          r.Params[10] = k % 4 == 0 ? 0 : k % 4 == 1 ? 90 : static_cast<float>(3 * (k % 11));
        }
        if (k % 9 == 4) r.MarkFlag = -1;
        s.Add(r);
      }
    }
    ASSERT_GT(k, 2000) << c.name;  // drawn on threads when asked
    if (c.zoomed) ZoomTo(2400, 1500, 900, 560);
    RedrawThreads = c.threads;
    const std::vector<std::uint32_t> plain = Redrawn(s, true);
    const double plainAt[4] = {s.canvas.CurrentX(), s.canvas.CurrentY(), MainSession.LastPathX,
                               MainSession.LastPathY};
    const long stamped = OutlineCache.Stamped;
    const std::vector<std::uint32_t> quick = Redrawn(s, false);
    const double quickAt[4] = {s.canvas.CurrentX(), s.canvas.CurrentY(), MainSession.LastPathX,
                               MainSession.LastPathY};
    const int used = RedrawThreadsUsed;
    RedrawThreads = 0;
    EXPECT_EQ(used, c.threads) << c.name;
    // On one thread its hits were stamped here (on several, each thread
    // counts its own).
    if (c.threads == 1) EXPECT_GT(OutlineCache.Stamped - stamped, 100) << c.name;
    ASSERT_EQ(plain.size(), quick.size());
    std::size_t differ = 0, drawn = 0;
    CountDiffering(plain, quick, differ, drawn);
    EXPECT_EQ(differ, 0u) << c.name;
    EXPECT_GT(drawn, 500u) << c.name;
    // A picture that logs is given the records the view cannot show too:
    // zoomed, its current point is left elsewhere.
    for (int v = c.zoomed ? 2 : 0; v < 4; ++v) EXPECT_EQ(plainAt[v], quickAt[v]) << c.name << ", value " << v;
  }
}

// A tooled drawing as users make them, row after row of nibbled line
// profiles, line patterns, arc patterns and single punches, each kind of
// its own tool (some turned, some indexed, with descriptions), redrawn on
// several threads: every hit must leave the pixels, the picture's current
// point and the tool-path point of the hits drawn piece by piece, in the
// full view where many hits share a pixel and zoomed in step by step until
// each hit stands on its own.
TEST(RedrawPixels, TooledRowsDrawnOnThreadsLeaveThePixelsOfTheirHitsDrawnPieceByPiece) {
  const auto tool = [](const char* letter, float size1, float size2, std::int16_t station, float angle, float index,
                       const char* description) {
    core::ToolingBlock t = PatternTool(letter, size1, size2, station, angle);
    t.IndexAngle = index;
    t.Description = description;
    t.StationType = 10;
    t.SettingsNumber = station * 7;
    return t;
  };
  const core::ToolingBlock profileTools[] = {tool("A", 3, 0, 1, 0, 0, "RND 3"), tool("F", 4, 1.5f, 5, 0, 30, "SQ 4X1.5")};
  const core::ToolingBlock lineTools[] = {tool("B", 1.5f, 0, 2, 0, 0, "SQ 1.5"), tool("F", 2, 1, 6, 45, 0, "RECT 2X1")};
  const core::ToolingBlock arcTools[] = {tool("D", 1, 0.5f, 3, 0, 0, "OB 1X0.5"), tool("D", 2, 1, 7, 30, 15, "OB 2X1")};
  const core::ToolingBlock punchTool = tool("F", 4, 2, 4, 0, 90, "RECT 4X2");
  struct Case {
    const char* name;
    double w;  // the width of the view (0: the full view)
  } cases[] = {
      {"full view", 0}, {"zoomed out", 900}, {"zoomed", 260}, {"zoomed close", 60}, {"zoomed far in", 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RenderSession s{1300, 800};
    s.canvas.Resize(640, 400);
    View.ShowOptions[2] = -1;
    const int columns = 50;
    for (int i = 0; i < 6000; ++i) {
      const float x = static_cast<float>(20 + (i % columns) * 24) + 0.13f * static_cast<float>(i % 7);
      const float y = static_cast<float>(20 + (i / columns) * 6) + 0.29f * static_cast<float>(i % 5);
      const int pick = (i / 10) % 2;
      EntityRecord r;
      core::ClearEntity(r);
      switch (i % 10) {
        case 0: case 1: case 2: case 3:
          r.Type = core::TypeLineProfile;
          r.Name = "Line Profile";
          r.Points[1] = {x, y};
          r.Points[3] = {x + 22, y + (i % 3 == 0 ? 0.0f : 1.5f)};
          r.Params[1] = 22;
          r.Params[2] = 2;
          r.Tool = profileTools[pick];
          core::UpdateEntity(r);
          break;
        case 4: case 5: case 6:
          r.Type = core::TypeLinePattern;
          r.Name = "Line Pattern";
          r.Points[1] = r.Points[5] = {x, y + 3};
          r.Points[3] = r.Points[6] = {x + 22, y + 3};
          r.Tool = lineTools[pick];
          core::UpdateEntity(r);
          r.IntParams[1] = 12;
          r.Params[2] = 2;
          r.Params[10] = i % 4 == 0 ? 0.0f : 10.0f;
          break;
        case 7: case 8:
          r.Type = core::TypeArcPattern;
          r.Name = "Arc Pattern";
          r.Points[4] = {x + 10, y + 3};
          r.Params[1] = 2.5f;
          r.Params[11] = 330;
          r.Tool = arcTools[pick];
          core::UpdateEntity(r);
          r.IntParams[1] = 12;
          r.IntParams[2] = i % 20 == 7 ? -1 : 0;  // tools turning with the hits or not
          r.Params[5] = 2.5f;
          r.Params[12] = 30;
          r.Params[13] = 0;
          break;
        default:
          r.Type = core::TypePunch;
          r.Name = "Punch";
          r.Points[1] = r.Points[3] = r.Points[4] = {x + 5, y + 2};
          r.Tool = punchTool;
          core::UpdateEntity(r);
          break;
      }
      s.Add(r);
    }
    if (c.w > 0) ZoomTo(610, 330, c.w, c.w * 0.625);
    RedrawThreads = 2;
    const std::vector<std::uint32_t> plain = Redrawn(s, true);
    const double plainAt[4] = {s.canvas.CurrentX(), s.canvas.CurrentY(), MainSession.LastPathX,
                               MainSession.LastPathY};
    const std::vector<std::uint32_t> quick = Redrawn(s, false);
    const double quickAt[4] = {s.canvas.CurrentX(), s.canvas.CurrentY(), MainSession.LastPathX,
                               MainSession.LastPathY};
    const int used = RedrawThreadsUsed;
    // Drawn again the same way, from what the first quick redraw kept.
    const std::vector<std::uint32_t> again = Redrawn(s, false);
    RedrawThreads = 0;
    EXPECT_EQ(used, 2);
    ASSERT_EQ(plain.size(), quick.size());
    std::size_t differ = 0, drawn = 0;
    CountDiffering(plain, quick, differ, drawn);
    EXPECT_EQ(differ, 0u);
    EXPECT_GT(drawn, 300u);
    EXPECT_EQ(again, quick);
    // A picture that logs is given the records the view cannot show too:
    // zoomed, its current point is left elsewhere.
    for (int v = c.w > 0 ? 2 : 0; v < 4; ++v) EXPECT_EQ(plainAt[v], quickAt[v]) << "value " << v;
  }
}

// What the redraw keeps of the records for its pass (their places, boxes,
// whether each draws on its own, the sheet transform) is kept up with the
// records written between redraws, and equals the records read whole after
// every change: rewritten, added, deleted, a record that draws in order, a
// Flip / Rotate turning the sheet, an undo and a reopen (both read whole).
TEST(RedrawPixels, TheRecordsKeptForThePassFollowEveryChange) {
  RenderSession s{500, 300};
  s.canvas.Resize(640, 400);
  View.ShowOptions[2] = -1;
  AddDrawing(s);
  RedrawDrawing(0);
  ASSERT_TRUE(RedrawScanIsCurrent());
  const std::string path = WorkFiles.Main.Path();
  const std::string saved = s.Dir() + "saved.drw";
  ASSERT_TRUE(WorkFiles.Main.WriteCopy(saved));  // the drawing an undo puts back
  auto flip = [] {
    EntityRecord r;
    core::ClearEntity(r);
    r.Type = core::TypeFlipRotate;
    r.Name = "Flip/Rotate";
    r.Points[4] = {100, 100};
    r.IntParams[1] = -1;  // flipped in X
    core::UpdateEntity(r);
    return r;
  };
  const struct Step {
    const char* what;
    std::function<void()> act;
    bool kept;  // kept up with the writes, not read whole
  } steps[] = {
      {"one rewritten", [&] { EntityRecord r = s.Record(5); r.Points[4].X += 7; core::UpdateEntity(r); s.Put(5, r); },
       true},
      {"one added", [&] { s.Add(Punch(123.4f, 56.7f)); }, true},
      {"the last deleted",
       [&] {
         WorkFiles.Main.Truncate(MainSession.RecordCount - 1);
         MainSession.RecordCount--;
         MainSession.StoredRecordCount = MainSession.RecordCount;
       },
       true},
      {"a reposition (drawn in order)", [&] { s.Put(7, Reposition(200, 100, 50)); }, true},
      {"a drawn-alone record again", [&] { s.Put(7, s.Record(8)); }, true},
      {"a flip turning the sheet", [&] { s.Add(flip()); }, true},
      {"the flip rewritten", [&] { s.Put(MainSession.RecordCount, Punch(3, 4)); }, true},
      {"the header rewritten", [&] { EntityRecord h = s.Record(1); h.Params[1] = 480; s.Put(1, h); }, true},
      {"undone (the copy put back)",
       [&] {
         WorkFiles.Main.Close();
         std::filesystem::copy_file(saved, path, std::filesystem::copy_options::overwrite_existing);
         WorkFiles.Main.Open(path, core::kEntityRecordSize);
         MainSession.RecordCount = MainSession.StoredRecordCount = static_cast<std::int32_t>(WorkFiles.Main.RecordCount());
       },
       false},
      {"opened again", [&] { WorkFiles.Main.Close(); WorkFiles.Main.Open(path, core::kEntityRecordSize); }, false},
      {"rewritten after the reopen", [&] { EntityRecord r = s.Record(3); r.Points[4].Y -= 2; core::UpdateEntity(r); s.Put(3, r); },
       true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const RedrawScanCounts before = RedrawScans();
    step.act();
    RedrawDrawing(0);
    const RedrawScanCounts after = RedrawScans();
    EXPECT_EQ(after.Updates - before.Updates, step.kept ? 1 : 0);
    EXPECT_EQ(after.Rebuilds - before.Rebuilds, step.kept ? 0 : 1);
    EXPECT_TRUE(RedrawScanIsCurrent());
    // The pixels are those of a redraw that reads every record.
    const std::vector<std::uint32_t> kept = s.canvas.Pixels();
    ResetRedrawScan();
    RedrawDrawing(0);
    EXPECT_EQ(s.canvas.Pixels(), kept);
  }
}

// An update of what the redraw holds of the records reads again only the
// records of each write made since, not those between two writes far
// apart, and none after writes of mark flags alone (a marking of the whole
// drawing) or when the pass joins forced moves where it did not (or the
// other way round); what it holds then equals the records read whole, and
// the pixels (the marked colour among them) are those of a redraw that
// reads every record.
TEST(RedrawPixels, AnUpdateRereadsTheRecordsOfEachWriteAndNoneForMarks) {
  RenderSession s{500, 300};
  s.canvas.Resize(640, 400);
  View.ShowOptions[2] = -1;
  AddDrawing(s);
  EntityRecord move = LineProfile(40, 50, 90, 120);
  move.Type = core::TypeMove;
  move.Name = "Move";
  core::UpdateEntity(move);
  s.Add(move);
  RedrawDrawing(0);
  ASSERT_GT(MainSession.RecordCount, 40);
  const auto markAll = [](std::int16_t flag) {
    const std::vector<std::int16_t> flags(static_cast<std::size_t>(MainSession.RecordCount - 1), flag);
    ASSERT_TRUE(WorkFiles.Main.WriteMarkFlags(2, flags.data(), flags.size()));
  };
  const struct Step {
    const char* what;
    std::function<void()> act;
    long reread;  // the records read again
    std::int16_t reconnect = 0;
  } steps[] = {
      {"every record marked", [&] { markAll(-1); }, 0},
      {"the pass joining forced moves", [] {}, 0, -1},
      {"one rewritten, the pass joining them", [&] {
         EntityRecord r = s.Record(4);
         r.Points[4].X += 2;
         core::UpdateEntity(r);
         s.Put(4, r);
       },
       1, -1},
      {"the pass no longer joining them", [] {}, 0, 0},
      {"the first and the last but one rewritten",
       [&] {
         for (const std::int32_t n : {2, MainSession.RecordCount - 1}) {
           EntityRecord r = s.Record(n);
           r.Points[4].X += 3;
           core::UpdateEntity(r);
           s.Put(n, r);
         }
       },
       2},
      {"the header rewritten and the last cut off",
       [&] {
         EntityRecord h = s.Record(1);
         h.Params[1] = 470;
         s.Put(1, h);
         WorkFiles.Main.Truncate(MainSession.RecordCount - 1);
         MainSession.RecordCount--;
         MainSession.StoredRecordCount = MainSession.RecordCount;
       },
       0},
      {"one added at the end and the header rewritten", [&] {
         s.Add(Punch(123.4f, 56.7f));
         EntityRecord h = s.Record(1);
         h.Params[1] = 480;
         s.Put(1, h);
       },
       1},
      {"every record unmarked and one rewritten",
       [&] {
         markAll(0);
         EntityRecord r = s.Record(9);
         r.Points[4].Y += 2;
         core::UpdateEntity(r);
         s.Put(9, r);
       },
       1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const RedrawScanCounts before = RedrawScans();
    step.act();
    RedrawDrawing(step.reconnect);
    const RedrawScanCounts after = RedrawScans();
    EXPECT_EQ(after.Rebuilds - before.Rebuilds, 0);
    EXPECT_EQ(after.RecordsReread - before.RecordsReread, step.reread);
    EXPECT_TRUE(RedrawScanIsCurrent());
    const std::vector<std::uint32_t> kept = s.canvas.Pixels();
    ResetRedrawScan();
    RedrawDrawing(step.reconnect);
    EXPECT_EQ(s.canvas.Pixels(), kept);
  }
}

// The records read whole for the pass on several threads are those read
// on one: their places, boxes and kinds, how many do not draw on their
// own (a Reposition, a Flip / Rotate turning the sheet, an associative
// tooling, drawn in order), and the sheet transform; the pixels are the
// same.
TEST(RedrawPixels, TheRecordsReadWholeOnThreadsAreThoseReadOnOne) {
  RenderSession s{500, 300};
  s.canvas.Resize(640, 400);
  s.canvas.SetRecording(false);  // a picture that logs is drawn on one thread
  View.ShowOptions[2] = -1;
  AddDrawing(s);
  const std::int32_t first = s.Add(Reposition(200, 100, 50));
  EntityRecord flip;
  core::ClearEntity(flip);
  flip.Type = core::TypeFlipRotate;
  flip.Name = "Flip/Rotate";
  flip.Points[4] = {100, 100};
  flip.IntParams[1] = -1;
  flip.Params[10] = 90;  // turned a quarter
  core::UpdateEntity(flip);
  s.Add(flip);
  EntityRecord associative = Punch(40, 60);
  associative.Tool = RoundTool(5);
  associative.Tool.Letter = "U";
  s.Add(associative);
  AddDrawing(s);
  RedrawThreads = 1;
  ResetRedrawScan();
  RedrawDrawing(0);
  const std::vector<std::uint32_t> one = s.canvas.Pixels();
  for (const bool alone : {false, true}) {
    // With every record drawn on its own too, the pass then on threads.
    if (alone) {
      s.Put(first, s.Record(2));
      s.Put(first + 1, s.Record(3));
      s.Put(first + 2, s.Record(4));
      RedrawThreads = 1;
      ResetRedrawScan();
      RedrawDrawing(0);
    }
    const std::vector<std::uint32_t> expected = alone ? s.canvas.Pixels() : one;
    for (const int threads : {2, 3, 8}) {
      SCOPED_TRACE(threads);
      RedrawThreads = threads;
      const RedrawScanCounts before = RedrawScans();
      ResetRedrawScan();
      RedrawDrawing(0);
      EXPECT_EQ(RedrawScans().Rebuilds - before.Rebuilds, 1);
      EXPECT_EQ(RedrawThreadsUsed, alone ? threads : 1);
      EXPECT_TRUE(RedrawScanIsCurrent());
      EXPECT_EQ(s.canvas.Pixels(), expected);
    }
  }
  // A record the store holds past those of the drawing: decoding it moves
  // the decoded records, the header's among them.
  const std::vector<std::uint32_t> drawn = s.canvas.Pixels();
  s.Add(Punch(300, 200));
  MainSession.RecordCount -= 1;
  RedrawThreads = 3;
  ResetRedrawScan();
  RedrawDrawing(0);
  EXPECT_TRUE(RedrawScanIsCurrent());
  EXPECT_EQ(s.canvas.Pixels(), drawn);
  RedrawThreads = 0;
}

// Profiles with arrows, circles and arcs (painted by the painter when
// zoomed in), moves, bend lines, machine functions and nibbled profiles,
// each after the patterns of AddDrawing, overlapping them.
void AddProfiles(RenderSession& s) {
  for (int i = 0; i < 12; ++i) {
    const float x = 15.0f + 37.0f * static_cast<float>(i), y = 20.0f + 21.0f * static_cast<float>(i % 7);
    s.Add(LineProfile(x, y, x + 60, y + 45, static_cast<std::int16_t>(i % 3 - 1)));
    s.Add(ArcProfile(x + 10, y + 30, 14.5f + static_cast<float>(i), 20.0f * static_cast<float>(i), 250, 1));
    EntityRecord circle = ArcProfile(x + 25, y + 5, 6.0f + static_cast<float>(i % 4) * 9.0f, 0, 360);
    circle.Type = core::TypeCircle;
    circle.Name = "Circle";
    core::UpdateEntity(circle);
    s.Add(circle);
    EntityRecord move = LineProfile(x, y, x + 20, y - 35);
    move.Type = core::TypeMove;
    move.Name = "Move";
    core::UpdateEntity(move);
    s.Add(move);
    EntityRecord bend = LineProfile(x - 5, y + 60, x + 90, y + 50);
    bend.Type = core::TypeBendLine;
    bend.Name = "Bend Line";
    core::UpdateEntity(bend);
    s.Add(bend);
    EntityRecord dwell = Punch(x + 40, y + 12);
    dwell.Type = core::TypeDwell;
    dwell.Name = "Dwell";
    core::UpdateEntity(dwell);
    s.Add(dwell);
    EntityRecord nibbled = LineProfile(x, y + 70, x + 50, y + 95, -1);
    nibbled.Tool = RoundTool(4, 1);
    nibbled.Params[2] = 3;
    core::UpdateEntity(nibbled);
    s.Add(nibbled);
    EntityRecord arcNibble = ArcProfile(x + 30, y + 80, 12, 30, 200, 1);
    arcNibble.Tool = RoundTool(3, 2);
    arcNibble.Params[12] = 8;
    core::UpdateEntity(arcNibble);
    s.Add(arcNibble);
  }
}

// Every shape, outlined and tooled (nibbled, punched whole, cut inside
// and outside), a few times over the sheet among the patterns.
void AddShapes(RenderSession& s) {
  auto tooled = [](EntityRecord r, const core::ToolingBlock& tool, float pitch) {
    r.Tool = tool;
    r.Params[3] = pitch;
    if (r.Type == core::TypeRadRect) {
      r.Params[3] = 4;
      r.Params[4] = r.Params[5] = pitch;
    }
    if (r.Type == core::TypeRectangle) r.Params[4] = r.Params[5] = pitch;
    core::UpdateEntity(r);
    return r;
  };
  for (int i = 0; i < 4; ++i) {
    const float x = 40.0f + 110.0f * static_cast<float>(i), y = 40.0f + 17.0f * static_cast<float>(i);
    const float turn = 15.0f * static_cast<float>(i);
    EntityRecord circle = Circle(x, y, 18, 0, -1, Tool("A", 5, 5));
    circle.Params[3] = 3;
    circle.IntParams[3] = -1;
    core::UpdateEntity(circle);
    const EntityRecord shapes[] = {
        Circle(x + 50, y, 12, 0, 1, core::ToolingBlock{}),
        circle,
        SingleD(x, y + 60, 18, 28, turn, -1),
        tooled(SingleD(x + 50, y + 60, 18, 28, turn, -1), Tool("D", 5, 3), 2),
        DoubleD(x, y + 120, 20, 24, 1),
        tooled(DoubleD(x + 50, y + 120, 20, 24, -1), Tool("D", 10, 5), 3),
        tooled(DoubleD(x + 25, y + 150, 20, 24, 1), Tool("A", 4, 4), 2),
        Obround(x, y + 180, 50, 20, -1),
        tooled(Obround(x + 55, y + 180, 50, 22, -1), Tool("D", 10, 10), 4),
        tooled(Obround(x + 25, y + 210, 50, 22, 1), Tool("B", 5, 5), 3),
        RadRect(x, y + 240, 60, 30, 6, turn, -1),
        [&] {
          EntityRecord r = tooled(RadRect(x + 60, y + 240, 60, 36, 6, 0, -1), Tool("E", 18, 12), 3);
          r.Tool.Sizes[4] = 3;
          r.IntParams[1] = -1;
          core::UpdateEntity(r);
          return r;
        }(),
        tooled(RadRect(x + 30, y + 20, 60, 36, 6, turn + 10, 1), Tool("A", 4, 4), 2),
        Rectangle(x + 70, y + 90, 60, 30, turn, -1),
        tooled(Rectangle(x + 70, y + 150, 60, 36, 0, -1), Tool("D", 10, 5), 0),
        tooled(Rectangle(x + 20, y + 90, 50, 30, turn + 30, 1), Tool("A", 5, 5), 2),
    };
    for (const EntityRecord& r : shapes) s.Add(r);
  }
}

struct Picture {
  std::vector<std::uint32_t> pixels;
  double currentX = 0, currentY = 0;
  int fillStyle = 0;
  float pathX = 0, pathY = 0;
};

Picture RedrawnOn(RenderSession& s, int threads, int drawMode) {
  RedrawThreads = threads;
  Picture p;
  if (drawMode == platform::kDrawCopy) {
    RedrawDrawing(0);
  } else {
    // The record pass alone over the picture drawn before, in that mode.
    RedrawThreads = 1;
    RedrawDrawing(0);
    RedrawThreads = threads;
    s.canvas.SetDrawMode(drawMode);
    MainSession.LastPathX = MainSession.LastPathY = 0;
    DrawMainRecords(0);
    s.canvas.SetDrawMode(platform::kDrawCopy);
  }
  p.pixels = s.canvas.Pixels();
  p.currentX = s.canvas.CurrentX();
  p.currentY = s.canvas.CurrentY();
  p.fillStyle = s.canvas.FillStyle();
  p.pathX = MainSession.LastPathX;
  p.pathY = MainSession.LastPathY;
  return p;
}

TEST(RedrawPixels, RecordsDrawnOnThreadsLeaveThePixelsOfOneThread) {
  struct Case {
    const char* name;
    bool profiles;
    bool shapes;
    bool zoomed;
    float x1, y1, x2, y2;
    int drawMode;
  } cases[] = {
      {"patterns, full view", false, false, false, 0, 0, 0, 0, platform::kDrawCopy},
      {"patterns, exclusive-or", false, false, false, 0, 0, 0, 0, platform::kDrawXor},
      {"patterns, zoomed across the edge", false, false, true, -12.3f, 90.7f, 61.9f, 41.2f, platform::kDrawCopy},
      {"profiles, full view", true, false, false, 0, 0, 0, 0, platform::kDrawCopy},
      {"profiles, inverted", true, false, false, 0, 0, 0, 0, platform::kDrawInvert},
      {"profiles, zoomed far in", true, false, true, 30.5f, 75.25f, 95.5f, 35.75f, platform::kDrawCopy},
      {"profiles, zoomed far in, exclusive-or", true, false, true, 30.5f, 75.25f, 95.5f, 35.75f, platform::kDrawXor},
      {"shapes, full view", true, true, false, 0, 0, 0, 0, platform::kDrawCopy},
      {"shapes, exclusive-or", true, true, false, 0, 0, 0, 0, platform::kDrawXor},
      {"shapes, zoomed in", true, true, true, 35.5f, 130.25f, 160.5f, 60.75f, platform::kDrawCopy},
  };
  for (const Case& c : cases) {
    RenderSession s{500, 300};
    s.canvas.Resize(640, 401);  // rows that no band count divides evenly
    s.canvas.SetRecording(false);  // a picture that logs is drawn on one thread
    View.ShowOptions[1] = -1;   // arrows
    View.ShowOptions[2] = -1;   // tooling
    View.ShowOptions[3] = -1;   // centres
    View.ShowOptions[5] = -1;   // first and last hits
    View.BendOptions[1] = -1;
    AddDrawing(s);
    if (c.profiles) AddProfiles(s);
    if (c.shapes) AddShapes(s);
    if (c.zoomed) {
      MainSession.Zoomed = -1;
      MainSession.ViewExtents = {c.x1, c.y1, c.x2, c.y2};
    }
    const Picture one = RedrawnOn(s, 1, c.drawMode);
    for (int threads : {2, 3, 8}) {
      s.canvas.Cls();
      const Picture many = RedrawnOn(s, threads, c.drawMode);
      EXPECT_EQ(RedrawThreadsUsed, threads) << c.name;  // not drawn in order after all
      std::size_t differ = 0;
      for (std::size_t k = 0; k < one.pixels.size() && k < many.pixels.size(); ++k)
        differ += one.pixels[k] != many.pixels[k];
      EXPECT_EQ(differ, 0u) << c.name << ", " << threads << " threads";
      EXPECT_EQ(many.currentX, one.currentX) << c.name;
      EXPECT_EQ(many.currentY, one.currentY) << c.name;
      EXPECT_EQ(many.fillStyle, one.fillStyle) << c.name;
      EXPECT_EQ(many.pathX, one.pathX) << c.name;
      EXPECT_EQ(many.pathY, one.pathY) << c.name;
    }
    // Drawn at all: tooling, and with the profiles their geometry.
    if (c.drawMode != platform::kDrawCopy) continue;
    std::size_t tooled = 0, geometry = 0;
    for (std::uint32_t p : one.pixels) {
      tooled += p == static_cast<std::uint32_t>(kTooling) << 16;
      geometry += p == static_cast<std::uint32_t>(kGeometry) << 16;
    }
    EXPECT_GT(tooled, 100u) << c.name;
    if (c.profiles) EXPECT_GT(geometry, 100u) << c.name;
  }
}

}  // namespace

// The redraw takes the records as it last read them while the work file
// has not changed: records written between two redraws, a shape and a
// pattern changed in place and the sheet resized in the header, are drawn
// as written, as a drawing made with them from the start is.
TEST(RedrawPixels, RecordsWrittenBetweenRedrawsAreDrawnAsWritten) {
  auto setUp = [](RenderSession& s) {
    s.canvas.Resize(640, 401);
    s.canvas.SetRecording(false);
    View.ShowOptions[2] = -1;
    AddDrawing(s);
    AddShapes(s);
  };
  auto change = [](RenderSession& s) {
    EntityRecord header = s.Record(1);
    header.Params[1] = 620;
    header.Params[2] = 250;
    s.Put(1, header);
    EntityRecord pattern = s.Record(2);
    pattern.Points[3] = {pattern.Points[3].X + 120, pattern.Points[3].Y + 60};
    core::UpdateEntity(pattern);
    s.Put(2, pattern);
    const std::int32_t last = MainSession.RecordCount;
    EntityRecord shape = s.Record(last);
    shape.Points[4] = {300, 200};
    core::UpdateEntity(shape);
    s.Put(last, shape);
  };
  std::vector<std::uint32_t> changed;
  {
    RenderSession s{500, 300};
    setUp(s);
    RedrawThreads = 3;
    RedrawDrawing(0);
    change(s);
    RedrawDrawing(0);
    EXPECT_EQ(RedrawThreadsUsed, 3);
    changed = s.canvas.Pixels();
    RedrawThreads = 0;
  }
  RenderSession fresh{500, 300};
  setUp(fresh);
  change(fresh);
  RedrawThreads = 1;
  RedrawDrawing(0);
  RedrawThreads = 0;
  EXPECT_TRUE(fresh.canvas.Pixels() == changed);
}

// A picture too wide for a deferred drawing's pixel coordinates is drawn in
// order on one thread, whatever the threads asked for.
TEST(RedrawPixels, AVeryWidePictureIsDrawnOnOneThread) {
  RenderSession s{500, 300};
  s.canvas.Resize(platform::kMaxDeferredSize + 1, 40);
  s.canvas.SetRecording(false);
  View.ShowOptions[2] = -1;
  AddDrawing(s);
  RedrawThreads = 3;
  RedrawDrawing(0);
  RedrawThreads = 0;
  EXPECT_EQ(RedrawThreadsUsed, 1);
  std::size_t tooled = 0;
  for (std::uint32_t p : s.canvas.Pixels()) tooled += p == static_cast<std::uint32_t>(kTooling) << 16;
  EXPECT_GT(tooled, 100u);
}

// A zoomed pass tries only the records the grid of the work file's tooling
// boxes finds near the view, on one thread and on several: the pixels and
// the picture's settings are those of the pass that tries every record,
// for views inside, across and beyond the sheet, and still after records
// are moved into and out of the view, one is deleted and those after it
// renumbered, and an earlier generation of the work file is put back (an
// undo). A small view tries a small share of the records.
TEST(RedrawPixels, RecordsFoundNearTheViewLeaveThePixelsOfEveryRecordTried) {
  RenderSession s{500, 300};
  s.canvas.Resize(640, 401);
  s.canvas.SetRecording(false);
  View.ShowOptions[2] = -1;  // tooling
  View.ShowOptions[3] = -1;  // centres
  View.ShowOptions[5] = -1;  // first and last hits
  AddDrawing(s);
  AddProfiles(s);
  const std::string generation = WorkFiles.Main.Path() + ".kept";
  const std::int32_t countKept = MainSession.RecordCount;
  auto moved = [&s](std::int32_t n, float dx, float dy) {
    EntityRecord r = s.Record(n);
    for (int k = 1; k <= 6; ++k) r.Points[k] = {r.Points[k].X + dx, r.Points[k].Y + dy};
    core::UpdateEntity(r);
    s.Put(n, r);
  };
  const struct Step {
    const char* what;
    std::function<void()> act;
  } steps[] = {
      {"as drawn", [] {}},
      {"kept as a generation", [&] { ASSERT_TRUE(WorkFiles.Main.WriteCopy(generation)); }},
      {"moved into the view and out of it",
       [&] {
         moved(5, 230, 130);
         moved(40, -400, -300);
         moved(41, 0, 1000);
       }},
      {"one deleted, those after renumbered",
       [&] {
         const std::int32_t count = MainSession.RecordCount;
         for (std::int32_t n = 30; n < count; ++n) s.Put(n, s.Record(n + 1));
         ASSERT_TRUE(WorkFiles.Main.Truncate(count - 1));
         MainSession.RecordCount = MainSession.StoredRecordCount = count - 1;
       }},
      {"the generation put back",
       [&] {
         std::filesystem::rename(generation, WorkFiles.Main.Path());
         MainSession.RecordCount = MainSession.StoredRecordCount = countKept;
       }},
  };
  const struct ViewCase {
    const char* name;
    float x1, y1, x2, y2;
    bool small;
  } views[] = {
      {"in the middle", 200, 180, 330, 110, true},
      {"across the edge", -12.3f, 90.7f, 61.9f, 41.2f, true},
      {"far in", 30.5f, 75.25f, 95.5f, 35.75f, true},
      {"beyond the sheet", 900, 900, 1000, 800, true},
      {"the whole sheet and more", -100, 400, 600, -100, false},
  };
  for (const Step& step : steps) {
    step.act();
    for (const ViewCase& v : views) {
      for (int threads : {1, 4}) {
        SCOPED_TRACE(std::string(step.what) + ", " + v.name + ", " + std::to_string(threads) + " threads");
        MainSession.Zoomed = -1;
        MainSession.ViewExtents = {v.x1, v.y1, v.x2, v.y2};
        RedrawTriesRecordsNearView = false;
        s.canvas.Cls();
        const Picture every = RedrawnOn(s, threads, platform::kDrawCopy);
        EXPECT_EQ(RedrawRecordsTried, MainSession.RecordCount - 1);
        RedrawTriesRecordsNearView = true;
        s.canvas.Cls();
        const Picture near = RedrawnOn(s, threads, platform::kDrawCopy);
        EXPECT_EQ(RedrawThreadsUsed, threads);
        if (v.small)
          EXPECT_LT(RedrawRecordsTried, (MainSession.RecordCount - 1) / 2);
        else
          EXPECT_EQ(RedrawRecordsTried, MainSession.RecordCount - 1);  // most of the drawing: every record
        std::size_t differ = 0;
        for (std::size_t k = 0; k < every.pixels.size() && k < near.pixels.size(); ++k)
          differ += every.pixels[k] != near.pixels[k];
        EXPECT_EQ(differ, 0u);
        EXPECT_EQ(near.currentX, every.currentX);
        EXPECT_EQ(near.currentY, every.currentY);
        EXPECT_EQ(near.fillStyle, every.fillStyle);
        EXPECT_EQ(near.pathX, every.pathX);
        EXPECT_EQ(near.pathY, every.pathY);
      }
    }
  }
  RedrawThreads = 0;
}

// A sheet shown turned a quarter either way (its X and Y exchanged on the
// canvas), or turned and flipped, or as drawn: a zoomed redraw draws every
// record in the view. Its pixels are those of the same redraw that passes
// over no record for lying outside the view (as the preview buffer's is
// drawn; the tool path, which that leaves out, is not shown).
TEST(RedrawPixels, AZoomedRedrawOfASheetWithItsAxesExchangedDrawsEveryRecordInTheView) {
  const struct Turn {
    const char* what;
    float turn;
    int flipX, flipY;
  } turns[] = {{"as drawn", 0, 0, 0},
               {"turned 90", 90, 0, 0},
               {"turned 270", 270, 0, 0},
               {"turned 90 and flipped in X", 90, -1, 0}};
  const struct ViewCase {
    const char* name;
    float x1, y1, x2, y2;
  } views[] = {
      {"in the middle", 90, 340, 220, 190},
      {"across the edge", -12.3f, 90.7f, 61.9f, 41.2f},
      {"far in", 230.5f, 475.25f, 295.5f, 435.75f},
      {"off the sheet", 120, 40, 190, -30},
  };
  for (const Turn& t : turns) {
    RenderSession s{500, 300};
    s.canvas.Resize(640, 401);
    s.canvas.SetRecording(false);
    View.ShowOptions[2] = -1;  // tooling
    View.ShowOptions[3] = -1;  // centres
    View.ShowOptions[4] = 0;   // no tool path
    AddDrawing(s);
    AddProfiles(s);
    // Every record's boxes as its fields give them (the patterns' hit
    // counts and pitches were set after their boxes).
    for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
      EntityRecord r = s.Record(n);
      core::UpdateEntity(r);
      s.Put(n, r);
    }
    if (t.turn != 0) {
      EntityRecord flip;
      core::ClearEntity(flip);
      flip.Type = core::TypeFlipRotate;
      flip.Name = "Flip/Rotate";
      flip.Params[10] = t.turn;
      flip.IntParams[1] = static_cast<std::int16_t>(t.flipX);
      flip.IntParams[2] = static_cast<std::int16_t>(t.flipY);
      core::UpdateEntity(flip);
      s.Add(flip);
    }
    std::size_t drawn = 0;  // pixels drawn in the views, which hold records
    for (const ViewCase& v : views) {
      MainSession.Zoomed = -1;
      MainSession.ViewExtents = {v.x1, v.y1, v.x2, v.y2};
      View.BufferRenderActive = -1;
      s.canvas.Cls();
      const std::uint32_t cleared = s.canvas.Pixels().front();
      const Picture every = RedrawnOn(s, 1, platform::kDrawCopy);
      View.BufferRenderActive = 0;
      for (int threads : {1, 4}) {
        SCOPED_TRACE(std::string(t.what) + ", " + v.name + ", " + std::to_string(threads) + " threads");
        s.canvas.Cls();
        const Picture culled = RedrawnOn(s, threads, platform::kDrawCopy);
        ASSERT_EQ(every.pixels.size(), culled.pixels.size());
        std::size_t differ = 0;
        for (std::size_t k = 0; k < every.pixels.size(); ++k) {
          differ += every.pixels[k] != culled.pixels[k];
          drawn += every.pixels[k] != cleared;
        }
        EXPECT_EQ(differ, 0u);
      }
    }
    EXPECT_GT(drawn, 0u) << t.what;
  }
  View.BufferRenderActive = 0;
  RedrawThreads = 0;
}

// Hits drawn through a run of records in view, each given its kind (hits
// of one tool alike but for their place), are placed as stamps of the hit
// before them: the pixels, the current point, the tool-path point and the
// count of hits stamped must be those of the same records drawn one by one
// by DrawEntityInView in the same kept hit pass, for hits of three tools
// (one turned) in runs and alternating, a marked hit of its own kind, a
// line between them, hits falling on the pixel and place of the hit before
// and hits near and past the picture's edges, in full views and zoomed, in
// copy and exclusive-or drawing. Where a hit leaves more than its stamp
// (centre crosses, tool-path lines) every hit is drawn on its own.
TEST(RedrawPixels, HitsOfAKindDrawnInARunLeaveThePixelsAndStateOfTheirHitsDrawnOneByOne) {
  struct Case {
    const char* name;
    double across;  // mm across the picture
    int mode;
    bool centres, toolPath;
    bool runs;  // hits placed as stamps of the one before
  } cases[] = {
      {"a 100,000-entity full view", 5600, platform::kDrawCopy, false, false, true},
      {"a 20,000-entity full view, exclusive-or", 2500, platform::kDrawXor, false, false, true},
      {"zoomed", 260, platform::kDrawCopy, false, false, true},
      {"zoomed, exclusive-or", 260, platform::kDrawXor, false, false, true},
      {"zoomed, centres", 260, platform::kDrawCopy, true, false, false},
      {"zoomed, tool-path lines", 260, platform::kDrawCopy, false, true, false},
  };
  const core::ToolingBlock tools[] = {PatternTool("A", 3, 0, 1), PatternTool("B", 2, 0, 2, 30),
                                      PatternTool("A", 1.5f, 0, 3)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RenderSession s{500, 300};
    s.canvas.Resize(640, 400);
    View.ShowOptions[2] = -1;
    View.ShowOptions[3] = c.centres ? -1 : 0;
    View.ShowOptions[4] = c.toolPath ? -1 : 0;
    const double cx = 250, cy = 150, w = c.across, h = c.across * 400 / 640;
    ZoomTo(cx, cy, w, h);
    // The records and their kinds: a hit's kind is its tool's, a marked
    // hit's its own, a line none.
    std::vector<std::pair<EntityRecord, int>> records;
    auto hit = [&](double fx, double fy, int tool, bool marked = false) {
      // Off whole pixels, where a hit is drawn piece by piece.
      EntityRecord r = Punch(static_cast<float>(cx + (fx + 0.00123) * w), static_cast<float>(cy + (fy + 0.00077) * h));
      r.Tool = tools[tool];
      r.MarkFlag = marked ? -1 : 0;
      core::UpdateEntity(r);
      records.push_back({r, marked ? 3 : tool});
    };
    for (int i = 0; i < 40; ++i) hit(-0.45 + 0.0217 * i, -0.3 + 0.0031 * i, 0);
    for (int i = 0; i < 30; ++i) hit(-0.4 + 0.027 * i, 0.1 + 0.0003 * (i / 3), i % 2 == 0 ? 1 : 2);
    for (int i = 0; i < 10; ++i) hit(0.2, 0.2, 0);  // on the place of the one before
    hit(0.21, 0.2, 0, true);
    hit(0.22, 0.2, 0);
    records.push_back({LineProfile(static_cast<float>(cx), static_cast<float>(cy),
                                   static_cast<float>(cx + 0.3 * w), static_cast<float>(cy + 0.1 * h)),
                       -1});
    for (int i = 0; i < 20; ++i) hit(0.3 + 0.0113 * i, 0.25, 0);
    for (int i = 0; i < 16; ++i) hit(-0.52 + 0.0711 * i, 0.499 + 0.0003 * i, 2);  // along and past the edge
    for (int i = 0; i < 12; ++i) hit(0.499 + 0.0002 * i, -0.5 + 0.091 * i, 1);
    for (int i = 0; i < 6; ++i) hit(-0.1 + 0.0171 * i, -0.2, 1);  // the run ends on hits it places
    auto drawn = [&](bool inRun) {
      DrawnOneByOne d;
      s.canvas.SetDrawMode(platform::kDrawCopy);
      s.canvas.Cls();
      s.canvas.ScaleCorners(MainSession.ViewExtents[0], MainSession.ViewExtents[1], MainSession.ViewExtents[2],
                            MainSession.ViewExtents[3]);
      MainSession.LastPathX = MainSession.LastPathY = 0;
      s.canvas.SetRecording(false);
      s.canvas.SetDrawMode(c.mode);
      {
        KeptHitPass kept(CanvasWindow::Main);
        if (inRun) {
          InViewRun run(CanvasWindow::Main, kDrawNormal);
          for (const auto& [r, kind] : records) run.Draw(2, r, kind);
        } else {
          for (const auto& [r, kind] : records) DrawEntityInView(CanvasWindow::Main, 2, r, kDrawNormal);
        }
      }
      d.state = {s.canvas.CurrentX(), s.canvas.CurrentY(), static_cast<double>(MainSession.LastPathX),
                 static_cast<double>(MainSession.LastPathY)};
      s.canvas.SetDrawMode(platform::kDrawCopy);
      d.pixels = s.canvas.Pixels();
      return d;
    };
    const long stamped0 = OutlineCache.Stamped;
    const DrawnOneByOne alone = drawn(false);
    const long stamped1 = OutlineCache.Stamped;
    const long placed = HitsPlacedInRuns();
    const DrawnOneByOne run = drawn(true);
    const long inRuns = HitsPlacedInRuns() - placed;
    EXPECT_EQ(OutlineCache.Stamped - stamped1, stamped1 - stamped0);
    EXPECT_GT(stamped1 - stamped0, 90);  // of the 136 hits
    if (c.runs) {
      EXPECT_GT(inRuns, 50);
    } else {
      EXPECT_EQ(inRuns, 0);
    }
    std::size_t differ = 0, painted = 0;
    CountDiffering(alone.pixels, run.pixels, differ, painted);
    EXPECT_EQ(differ, 0u);
    EXPECT_GT(painted, 100u);
    EXPECT_EQ(alone.state, run.state);
  }
}
