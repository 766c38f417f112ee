// Deferred drawings painted band by band leave the picture that drawing
// the same primitives straight on it, in the same order, leaves; and the
// drawing threads run every task once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <algorithm>
#include <vector>

#include "platform/CanvasBands.h"
#include "platform/CanvasSurface.h"

using platform::CanvasDrawing;
using platform::CanvasSurface;
using platform::DeferredDrawing;
using platform::RgbColour;

namespace {

constexpr double kPi = 3.14159265358979;

// Primitives of every kind, overlapping, many crossing band edges: thin and
// wide lines, dashes, chained lines, boxes and filled boxes, small circles
// (stamped) and large ones and arcs (painted), points, text and a clear.
// `part` picks the share of one deferred drawing (-1 all of them).
void DrawScene(CanvasDrawing& d, int part) {
  auto mine = [part](int k) { return part < 0 || k % 3 == part; };
  for (int k = 0; k < 60; ++k) {
    if (!mine(k)) continue;
    const double x = 7.3 * k, y = 5.1 * (k % 17);
    const long colour = RgbColour(40 * (k % 6), 25 * (k % 9), 255 - 11 * (k % 13));
    d.SetDrawWidth(1 + (k % 7 == 0 ? 2 : 0));
    d.SetDrawStyle(k % 5 == 1 ? platform::kStyleDashDot : platform::kStyleSolid);
    d.Line(x, y, x + 80 - k, y + 60, colour);
    const double chain[] = {x, y + 3, x + 9, y + 17, x + 9, y + 17, x + 2, y + 29, x + 2, y + 29, x, y + 3};
    d.SetDrawStyle(platform::kStyleSolid);
    d.SetDrawWidth(1);
    d.Lines(chain, 3, colour ^ 0x00FF00);
    d.SetFillStyle(k % 4 == 0 ? platform::kFillSolid : k % 4 == 1 ? platform::kFillCross : platform::kFillTransparent);
    d.SetFillColor(colour ^ 0x0000FF);
    d.Circle(x + 4, y + 40, 2.5 + (k % 4), colour);
    if (k % 6 == 0) d.Circle(x + 30, y + 45, 70 + k, colour);
    if (k % 4 == 2) d.Arc(x + 10, y + 50, 20 + k % 11, 0.3 * k, -(0.3 * k + 2.0), colour);
    if (k % 8 == 3) d.Box(x, y + 20, x + 35, y + 48, colour);
    if (k % 9 == 4) d.FilledBox(x + 3, y + 61, x + 22, y + 70, colour);
    d.PSet(x + 1, y + 52, colour);
    if (k % 10 == 5) {
      d.SetCurrentX(x);
      d.SetCurrentY(y + 30);
      d.SetForeColor(colour);
      d.PrintText("Band 12");
    }
  }
}

struct ModeCase {
  const char* name;
  int drawMode;
  int threads;  // the drawing threads the deferred drawings are begun for
};

class DeferredPainting : public ::testing::TestWithParam<ModeCase> {};

TEST_P(DeferredPainting, LeavesThePixelsOfDrawingStraightOn) {
  const ModeCase& c = GetParam();
  auto start = [](CanvasSurface& s) {
    s.SetBackColor(RgbColour(10, 20, 30));
    s.Cls();
    s.ScaleCorners(-20, 90, 460, -10);  // Y up
    s.Line(-20, 40, 460, 41, RgbColour(200, 200, 0));
  };
  CanvasSurface straight(333, 251), banded(333, 251);
  start(straight);
  start(banded);
  straight.SetDrawMode(c.drawMode);
  banded.SetDrawMode(c.drawMode);
  for (int part = 0; part < 3; ++part) DrawScene(straight, part);

  std::vector<DeferredDrawing> parts(3);
  std::vector<DeferredDrawing*> order;
  for (int part = 0; part < 3; ++part) {
    parts[static_cast<std::size_t>(part)].Begin(banded, c.threads);
    order.push_back(&parts[static_cast<std::size_t>(part)]);
  }
  int changed = 0;
  banded.Changed = [&changed](int, int, int, int) { ++changed; };
  platform::RunOnDrawingThreads(3, [&](int part) { DrawScene(parts[static_cast<std::size_t>(part)], part); });
  EXPECT_EQ(changed, 0) << "a deferred drawing leaves the picture alone";
  EXPECT_NE(banded.Pixels(), straight.Pixels());
  platform::PaintDeferred(banded, order);
  EXPECT_EQ(changed, 1);

  const std::vector<std::uint32_t> a = straight.Pixels(), b = banded.Pixels();
  ASSERT_EQ(a.size(), b.size());
  std::size_t differ = 0;
  for (std::size_t k = 0; k < a.size(); ++k) differ += a[k] != b[k];
  EXPECT_EQ(differ, 0u) << c.name;
  // Each deferred drawing ends in the state drawing straight on left.
  EXPECT_EQ(parts[2].CurrentX(), straight.CurrentX());
  EXPECT_EQ(parts[2].CurrentY(), straight.CurrentY());
  EXPECT_EQ(parts[2].FillStyle(), straight.FillStyle());
  EXPECT_TRUE(parts[2].Touched());
}

INSTANTIATE_TEST_SUITE_P(Modes, DeferredPainting,
                         ::testing::Values(ModeCase{"copy, 1 thread", platform::kDrawCopy, 1},
                                           ModeCase{"copy, 7 threads", platform::kDrawCopy, 7},
                                           ModeCase{"xor, 4 threads", platform::kDrawXor, 4},
                                           ModeCase{"invert, 9 threads", platform::kDrawInvert, 9}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// Lines shorter than a pixel, as the chords of a small outline are: one
// whose ends fall in one pixel paints nothing, one that reaches the next
// pixel paints its first; either way the current point is its end. The
// same straight on the picture and deferred, one line at a time or many.
TEST(DeferredPainting, LinesWithinAPixelPaintNothing) {
  const long white = RgbColour(255, 255, 255), red = RgbColour(255, 0, 0);
  // From (x1, y1) to (x2, y2) in pixels (scale = device pixels).
  const double lines[][4] = {{2.2, 3.1, 2.9, 3.8}, {5.5, 5.5, 5.5, 5.5}, {7.6, 2.4, 8.1, 2.4}, {4.2, 7.9, 4.3, 8.2}};
  const int painted[][2] = {{7, 2}, {4, 7}};  // the first pixels of the last two
  for (int way = 0; way < 4; ++way) {
    const bool deferred = way >= 2, batch = way % 2 == 1;
    CanvasSurface s(12, 12);
    s.SetBackColor(white);
    s.Cls();
    DeferredDrawing d;
    if (deferred) d.Begin(s, 3);
    CanvasDrawing& target = deferred ? static_cast<CanvasDrawing&>(d) : s;
    if (batch) {
      target.Lines(&lines[0][0], 4, red);
    } else {
      for (const auto& l : lines) target.Line(l[0], l[1], l[2], l[3], red);
    }
    EXPECT_EQ(target.CurrentX(), 4.3) << way;
    EXPECT_EQ(target.CurrentY(), 8.2) << way;
    if (deferred) platform::PaintDeferred(s, {&d});
    int reds = 0;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) reds += s.PixelColour(x, y) == red;
    EXPECT_EQ(reds, 2) << way;
    for (const auto& p : painted) EXPECT_EQ(s.PixelColour(p[0], p[1]), red) << way;
  }
}

// Short lines of every direction, ends up to three pixels apart each way,
// many of them cut by the picture's edges or lying beyond them: drawn
// straight on the picture (where lines of neighbouring ends are painted
// without walking them) they leave the pixels the deferred drawing's walk
// of every line leaves, one line at a time and in batches, in copy,
// exclusive-or and invert.
TEST(DeferredPainting, ShortLinesLeaveThePixelsOfTheirWalk) {
  constexpr int kW = 23, kH = 17;
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  // Ends from 2 pixels before the picture to 2 past it, anywhere within
  // their pixels (Y up, so rows run the other way from the user's Y).
  std::vector<double> xy;
  for (int k = 0; k < 4000; ++k) {
    const double x1 = -2.0 + (next() % 1000) * (kW + 4) / 1000.0;
    const double y1 = -2.0 + (next() % 1000) * (kH + 4) / 1000.0;
    const double dx = static_cast<int>(next() % 7) - 3 + (next() % 100) / 100.0 - 0.5;
    const double dy = static_cast<int>(next() % 7) - 3 + (next() % 100) / 100.0 - 0.5;
    xy.insert(xy.end(), {x1, y1, x1 + dx, y1 + dy});
  }
  // Every direction and distance of whole-pixel ends up to 3 apart occurs.
  int seen[7][7] = {};
  for (std::size_t k = 0; k < xy.size(); k += 4) {
    const int ix = static_cast<int>(std::floor(xy[k + 2])) - static_cast<int>(std::floor(xy[k]));
    const int iy = static_cast<int>(std::floor(xy[k + 3])) - static_cast<int>(std::floor(xy[k + 1]));
    if (std::abs(ix) <= 3 && std::abs(iy) <= 3) seen[ix + 3][iy + 3]++;
  }
  for (int i = 0; i < 7; ++i)
    for (int j = 0; j < 7; ++j) EXPECT_GT(seen[i][j], 5) << i - 3 << " " << j - 3;
  for (const int mode : {platform::kDrawCopy, platform::kDrawXor, platform::kDrawInvert}) {
    for (const bool batch : {false, true}) {
      CanvasSurface straight(kW, kH), banded(kW, kH);
      for (CanvasSurface* s : {&straight, &banded}) {
        s->SetBackColor(RgbColour(10, 200, 30));
        s->Cls();
        s->ScaleCorners(0, kH, kW, 0);
        s->SetDrawMode(mode);
      }
      DeferredDrawing d;
      d.Begin(banded, 3);
      for (CanvasDrawing* target : {static_cast<CanvasDrawing*>(&straight), static_cast<CanvasDrawing*>(&d)}) {
        for (std::size_t k = 0; k < xy.size(); k += 4 * 10) {
          const long colour = RgbColour(static_cast<int>(k % 251), 90, static_cast<int>(k % 13) * 19);
          const std::size_t n = std::min<std::size_t>(10, (xy.size() - k) / 4);
          if (batch) {
            target->Lines(&xy[k], n, colour);
          } else {
            for (std::size_t i = 0; i < n; ++i)
              target->Line(xy[k + 4 * i], xy[k + 4 * i + 1], xy[k + 4 * i + 2], xy[k + 4 * i + 3], colour);
          }
        }
      }
      platform::PaintDeferred(banded, {&d});
      const std::vector<std::uint32_t> a = straight.Pixels(), b = banded.Pixels();
      ASSERT_EQ(a.size(), b.size());
      std::size_t differ = 0;
      for (std::size_t k = 0; k < a.size(); ++k) differ += a[k] != b[k];
      EXPECT_EQ(differ, 0u) << "mode " << mode << (batch ? ", batch" : ", one at a time");
      EXPECT_EQ(straight.CurrentX(), d.CurrentX());
      EXPECT_EQ(straight.CurrentY(), d.CurrentY());
    }
  }
}

// Small circles (stamped), in runs of copy, exclusive-or and invert, some
// straight after one another in one band, some crossing the bands' edges,
// some placed again where they were: deferred and painted band by band
// they leave the pixels drawing them straight on leaves.
TEST(DeferredPainting, StampsInTurnsOfDrawModesLeaveThePixelsOfDrawingStraightOn) {
  const int modes[] = {platform::kDrawCopy, platform::kDrawXor, platform::kDrawInvert};
  auto scene = [&](CanvasDrawing& d) {
    for (int k = 0; k < 600; ++k) {
      d.SetDrawMode(modes[(k / 3 + k / 7) % 3]);
      const double x = 4 + (k * 7) % 112 + 0.25 * (k % 4), y = 4 + (k * 13) % 82 + 0.5 * (k % 2);
      const long colour = RgbColour(60 + k % 190, 255 - k % 200, 30 + (k * 3) % 220);
      d.Circle(x, y, 1.5 + k % 3, colour);
      if (k % 5 == 0) d.Circle(x, y, 1.5 + k % 3, colour);
    }
  };
  for (const int threads : {1, 3, 7, 20}) {
    CanvasSurface straight(120, 90), banded(120, 90);
    for (CanvasSurface* s : {&straight, &banded}) {
      s->SetBackColor(RgbColour(20, 40, 60));
      s->Cls();
    }
    scene(straight);
    DeferredDrawing d;
    d.Begin(banded, threads);
    scene(d);
    platform::PaintDeferred(banded, {&d});
    EXPECT_EQ(banded.Pixels(), straight.Pixels()) << threads << " threads";
  }
}

// Records of stamped circles (some filled) and lines, each in one of two
// colours, recoloured to a third and back again, in turns: each picture
// painted from what was kept is the one drawing the records in their
// colours then leaves, and once marked and unmarked the drawing keeps no
// more stamps at the next turns (a stamp recoloured back is the one it
// was made from).
TEST(DeferredPainting, RecolouredRecordsLeaveThePixelsOfTheirNewColoursAndTurnsBackAndForthKeepNoMoreStamps) {
  const long normal[2] = {RgbColour(200, 40, 40), RgbColour(40, 200, 40)}, marked = RgbColour(250, 250, 0);
  constexpr std::uint32_t kRecords = 300;
  const auto colourOf = [&](std::uint32_t n, bool isMarked) { return isMarked ? marked : normal[n % 2]; };
  const auto scene = [&](CanvasDrawing& d, DeferredDrawing* deferred, bool isMarked) {
    for (std::uint32_t n = 1; n <= kRecords; ++n) {
      if (deferred != nullptr) deferred->SetRecord(n);
      const long colour = colourOf(n, isMarked);
      const double x = 5 + (n * 7) % 150 + 0.25 * (n % 4), y = 5 + (n * 13) % 110;
      d.SetFillStyle(n % 3 == 0 ? platform::kFillSolid : platform::kFillTransparent);
      d.SetFillColor(colour);
      d.Circle(x, y, 1.5 + n % 4, colour);
      if (n % 5 == 0) d.Circle(x + 0.5, y, 1.5 + n % 4, colour);
      d.Line(x, y, x + 12, y + 5 + n % 7, colour);
    }
  };
  CanvasSurface banded(180, 130);
  banded.SetBackColor(RgbColour(20, 40, 60));
  banded.Cls();
  DeferredDrawing d;
  d.Begin(banded, 3);
  scene(d, &d, false);
  platform::PaintDeferred(banded, {&d});
  std::size_t kept = 0;
  for (int turn = 1; turn <= 4; ++turn) {
    SCOPED_TRACE("turn " + std::to_string(turn));
    const bool isMarked = turn % 2 == 1;
    DeferredDrawing::Recolouring changes;
    changes.Of.assign(kRecords + 1, 0);
    for (int k = 0; k < 2; ++k)
      changes.Changes.push_back(isMarked ? DeferredDrawing::ColourChange{static_cast<std::int32_t>(normal[k]), static_cast<std::int32_t>(marked)}
                                         : DeferredDrawing::ColourChange{static_cast<std::int32_t>(marked), static_cast<std::int32_t>(normal[k])});
    for (std::uint32_t n = 1; n <= kRecords; ++n) changes.Of[n] = static_cast<std::uint8_t>(n % 2 + 1);
    ASSERT_TRUE(d.Recolour(changes));
    banded.Cls();
    platform::PaintDeferred(banded, {&d});
    CanvasSurface straight(180, 130);
    straight.SetBackColor(RgbColour(20, 40, 60));
    straight.Cls();
    scene(straight, nullptr, isMarked);
    EXPECT_EQ(banded.Pixels(), straight.Pixels());
    if (turn == 2) kept = d.KeptStamps();
    if (turn > 2) EXPECT_EQ(d.KeptStamps(), kept);
  }
}

TEST(DeferredPainting, ExclusiveOrPaintedTwiceRestoresThePicture) {
  CanvasSurface s(200, 150);
  s.ScaleCorners(0, 100, 200, 0);
  DrawScene(s, -1);
  const std::vector<std::uint32_t> before = s.Pixels();
  s.SetDrawMode(platform::kDrawXor);
  DeferredDrawing d;
  for (int round = 0; round < 2; ++round) {
    d.Begin(s, 5);
    DrawScene(d, -1);
    platform::PaintDeferred(s, {&d});
    if (round == 0) EXPECT_NE(s.Pixels(), before);
  }
  EXPECT_EQ(s.Pixels(), before);
}

TEST(DrawingThreads, RunEveryTaskOnceAndPassOnAnException) {
  EXPECT_GE(platform::DrawingThreads(), 1);
  EXPECT_LE(platform::DrawingThreads(), 8);
  for (int count : {0, 1, 2, 7, 64, 1000}) {
    std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
    platform::RunOnDrawingThreads(count, [&](int i) {
      runs[static_cast<std::size_t>(i)]++;
      // A task that runs tasks runs them itself.
      if (i == 1) platform::RunOnDrawingThreads(3, [](int) {});
    });
    for (int i = 0; i < count; ++i) EXPECT_EQ(runs[static_cast<std::size_t>(i)].load(), 1) << count << " " << i;
  }
  std::atomic<int> ran{0};
  EXPECT_THROW(platform::RunOnDrawingThreads(40,
                                             [&](int i) {
                                               ran++;
                                               if (i == 17) throw std::runtime_error("task 17");
                                             }),
               std::runtime_error);
  EXPECT_EQ(ran.load(), 40);  // the others still ran
  // The threads serve the next run.
  std::atomic<int> after{0};
  platform::RunOnDrawingThreads(16, [&](int) { after++; });
  EXPECT_EQ(after.load(), 16);
}

// Runs follow each other faster than the threads wake: a run returns when
// its own tasks are done, every task of every run runs once, and none runs
// once its run has returned (a thread that wakes late finds no task left,
// and never one of the next run under the task of the run before).
TEST(DrawingThreads, ShortRunsBackToBackRunEachTaskOnceWithinItsRun) {
  std::atomic<int> returned{-1};  // the last run that has returned
  std::atomic<int> late{0}, wrong{0};
  long total = 0, expected = 0;
  std::atomic<long> ran{0};
  for (int run = 0; run < 3000; ++run) {
    const int count = 2 + run % 11;
    std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
    platform::RunOnDrawingThreads(count, [&, run](int i) {
      if (returned.load() >= run) late++;
      if (i < 0 || i >= count) {
        wrong++;
        return;
      }
      runs[static_cast<std::size_t>(i)]++;
      ran++;
    });
    returned.store(run);
    for (int i = 0; i < count; ++i) total += runs[static_cast<std::size_t>(i)].load() == 1;
    expected += count;
    if (run % 500 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));  // let the threads sleep
  }
  EXPECT_EQ(total, expected);
  EXPECT_EQ(ran.load(), expected);
  EXPECT_EQ(late.load(), 0);
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
