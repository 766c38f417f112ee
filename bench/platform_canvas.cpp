// Painting lines into the canvas picture, as a full redraw of a large
// drawing does.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "OffscreenApp.h"
#include "platform/Canvas.h"
#include "platform/CanvasBands.h"
#include "platform/CanvasSurface.h"
#include "platform/Form.h"

namespace {

QApplication* App() { return bench::OffscreenApp("bench_platform_canvas"); }

// 100,000 lines of varied length and direction on a 1200 x 800 canvas
// with a sheet scale (Y up), in the copy or the exclusive-or mode.
void PaintLines(benchmark::State& state) {
  App();
  platform::CanvasSurface canvas(1200, 800);
  canvas.SetScale(-20, 1020, 1540, -1040);
  const int mode = static_cast<int>(state.range(0));
  canvas.SetDrawMode(mode);
  for (auto _ : state) {
    for (int i = 0; i < 100000; ++i) {
      const double x = (i * 37) % 1500, y = (i * 53) % 1000;
      const double dx = ((i * 17) % 200) - 100, dy = ((i * 29) % 200) - 100;
      canvas.Line(x, y, x + dx, y + dy, (i * 2654435761u) & 0xFFFFFF);
    }
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(PaintLines)->Arg(platform::kDrawCopy)->Arg(platform::kDrawXor)->Unit(benchmark::kMillisecond);

// The same lines on the canvas of a shown window, which repaints the
// screen when the program next lets window events run.
void PaintLinesOnShownCanvas(benchmark::State& state) {
  App();
  platform::Form form("CAM");
  auto& draw = form.Add<platform::Canvas>("Draw");
  draw.SetPixelSize(1200, 800);
  form.Show();
  platform::CanvasSurface& canvas = draw.Surface();
  canvas.SetScale(-20, 1020, 1540, -1040);
  for (auto _ : state) {
    for (int i = 0; i < 100000; ++i) {
      const double x = (i * 37) % 1500, y = (i * 53) % 1000;
      const double dx = ((i * 17) % 200) - 100, dy = ((i * 29) % 200) - 100;
      canvas.Line(x, y, x + dx, y + dy, (i * 2654435761u) & 0xFFFFFF);
    }
    QApplication::processEvents();
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(PaintLinesOnShownCanvas)->Unit(benchmark::kMillisecond);

// Filled circles as the hits of a punched drawing.
void PaintCircles(benchmark::State& state) {
  App();
  platform::CanvasSurface canvas(1200, 800);
  canvas.SetScale(-20, 1020, 1540, -1040);
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i)
      canvas.Circle((i * 37) % 1500, (i * 53) % 1000, 3 + i % 10, 0xFFFFFF);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(PaintCircles)->Unit(benchmark::kMillisecond);

// A million small stamps placed as a full redraw of a large drawing places
// its hits: rows of hits a third of a pixel apart, each a stamp of a few
// pixels of one of four kinds (where in its pixel the hit falls), on a
// 1600 x 900 picture. Arg 0: straight on the picture on one thread; arg 1:
// into deferred drawings on the drawing threads, 32 stretches, painted
// band by band (as a redraw on several threads). The baseline ("plain_ms")
// writes the same stamps' pixels into an image in a plain loop.
struct StampHit {
  int kind, x, y;
};

std::vector<StampHit> StampHits() {
  std::vector<StampHit> hits;
  std::uint32_t seed = 7;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  while (hits.size() < 1000000) {
    const double x0 = 10 + next() % 1500, y0 = 10 + next() % 850;
    const double dx = (next() % 2 == 0) ? 1.0 / 3 : 0, dy = dx == 0 ? 1.0 / 3 : 0;
    for (int k = 0; k < 60; ++k) {
      const double x = x0 + k * dx, y = y0 + k * dy;
      const int ix = static_cast<int>(x), iy = static_cast<int>(y);
      hits.push_back({(x - ix >= 0.5 ? 1 : 0) + (y - iy >= 0.5 ? 2 : 0), ix, iy});
    }
  }
  return hits;
}

std::vector<platform::PixelStampPtr> StampKinds(platform::CanvasDrawing& d) {
  std::vector<platform::PixelStampPtr> kinds;
  for (int k = 0; k < 4; ++k) {
    platform::PixelStampPiece line;
    line.kind = platform::PixelStampPiece::Line;
    line.X0 = -1, line.Y0 = k / 2, line.X1 = 2 + k % 2, line.Y1 = k / 2;
    platform::PixelStampPiece point;
    point.kind = platform::PixelStampPiece::Point;
    point.X0 = k % 2, point.Y0 = 1 + k / 2;
    kinds.push_back(d.MakePixelStamp({line, point}, platform::RgbColour(30 + 50 * k, 200, 90)));
  }
  return kinds;
}

void PlaceStamps(benchmark::State& state) {
  App();
  const std::vector<StampHit> hits = StampHits();
  platform::CanvasSurface canvas(1600, 900);
  const bool deferred = state.range(0) == 1;
  constexpr int kStretches = 32;
  std::vector<std::unique_ptr<platform::DeferredDrawing>> drawings;
  std::vector<platform::DeferredDrawing*> order;
  std::vector<std::vector<platform::PixelStampPtr>> kinds;
  for (int k = 0; k < kStretches; ++k) {
    drawings.push_back(std::make_unique<platform::DeferredDrawing>());
    drawings.back()->Begin(canvas, platform::DrawingThreads());
    kinds.push_back(StampKinds(*drawings.back()));
    order.push_back(drawings.back().get());
  }
  const std::vector<platform::PixelStampPtr> straight = StampKinds(canvas);
  // The plain loop's stamps: each kind's pixels, offsets and colours.
  struct Pixel {
    int dx, dy;
    QRgb colour;
  };
  std::vector<std::vector<Pixel>> plainKinds(4);
  for (int k = 0; k < 4; ++k) {
    plainKinds[k] = {{-1, k / 2, 0}, {0, k / 2, 0}, {1, k / 2, 0}, {k % 2, 1 + k / 2, 0}};
    if (k % 2 == 1) plainKinds[k].insert(plainKinds[k].begin() + 3, {2, k / 2, 0});
    for (Pixel& p : plainKinds[k]) p.colour = qRgb(30 + 50 * k, 200, 90);
  }
  QImage plain(1600, 900, QImage::Format_RGB32);
  double plainMs = 0;
  for (auto _ : state) {
    canvas.Cls();
    if (deferred) {
      for (auto& d : drawings) d->Begin(canvas, platform::DrawingThreads());
      platform::RunOnDrawingThreads(kStretches, [&](int k) {
        const std::size_t first = hits.size() * k / kStretches, last = hits.size() * (k + 1) / kStretches;
        for (std::size_t i = first; i < last; ++i)
          drawings[k]->PlacePixelStamp(kinds[k][hits[i].kind], hits[i].x, hits[i].y);
      });
      platform::PaintDeferred(canvas, order);
    } else {
      platform::CanvasDrawing::KeptRows keep(&canvas);
      for (const StampHit& h : hits) canvas.PlacePixelStamp(straight[h.kind], h.x, h.y);
    }
    benchmark::DoNotOptimize(canvas.PixelColour(5, 5));
    const auto t0 = std::chrono::steady_clock::now();
    plain.fill(Qt::white);
    uchar* bits = plain.bits();
    const qsizetype stride = plain.bytesPerLine();
    for (const StampHit& h : hits)
      for (const Pixel& p : plainKinds[h.kind])
        reinterpret_cast<QRgb*>(bits + (h.y + p.dy) * stride)[h.x + p.dx] = p.colour;
    benchmark::DoNotOptimize(plain.bits());
    plainMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["plain_ms"] = plainMs / static_cast<double>(state.iterations());
  state.counters["threads"] = deferred ? platform::DrawingThreads() : 1;
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(hits.size()));
}
BENCHMARK(PlaceStamps)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
