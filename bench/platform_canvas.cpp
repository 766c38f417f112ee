// Painting lines into the canvas picture, as a full redraw of a large
// drawing does.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

#include "platform/Canvas.h"
#include "platform/CanvasSurface.h"
#include "platform/Form.h"

namespace {

QApplication* App() {
  static int argc = 1;
  static char name[] = "bench_platform_canvas";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QApplication* app = new QApplication(argc, argv);
  return app;
}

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

}  // namespace

BENCHMARK_MAIN();
