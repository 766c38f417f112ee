// Arcs drawn as chords on the canvas picture's pixels (DrawArcAsLines), as
// the redraw after a DXF import draws its ARC entities: 33,333 arcs of the
// import benchmark's file (radius 3.5 to 9.5, 185 degrees, 400 a row 12.5
// apart, rows 9.75 apart) on a 1600 x 900 picture showing the whole 5000 x
// 2500 sheet, each a few pixels across ("Small"); and the same arcs on a
// view ten times closer, where each is tens of pixels across ("Large").
// Run pinned to one core (`taskset -c 0 build/bench/bench_canvas_core_arcs`).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

#include "OffscreenApp.h"
#include "canvas_core/Primitives.h"
#include "platform/CanvasSurface.h"

namespace {

QApplication* App() { return bench::OffscreenApp("bench_canvas_core_arcs"); }

constexpr int kArcs = 33333;

// `width`: the part units across the picture.
void DrawArcs(benchmark::State& state, double width) {
  App();
  platform::CanvasSurface canvas(1600, 900);
  canvas.SetRecording(false);
  canvas.SetScale(-10, width * 900 / 1600 - 10, width, -width * 900 / 1600);
  canvas.Cls();
  for (auto _ : state) {
    for (int k = 0; k < kArcs; ++k) {
      const int i = 3 * k + 1;  // the file's i-th entity is an ARC
      const double x = (i % 400) * 12.5 + 0.123456, y = (i / 400) * 9.75 + 0.654321;
      const double radius = 3.5 + (i % 7), start = 15.0 + i % 90;
      DrawArcAsLines(canvas, x, y, radius, start, 185.0, 0x00FFFF);
    }
  }
  state.SetItemsProcessed(state.iterations() * kArcs);
}

void Small(benchmark::State& state) { DrawArcs(state, 5020); }
BENCHMARK(Small)->Unit(benchmark::kMillisecond);

void Large(benchmark::State& state) { DrawArcs(state, 502); }
BENCHMARK(Large)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
