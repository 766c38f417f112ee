// Full redraw of a large tooled drawing into the main canvas picture:
// 20,000 entities (and 10,000, 100,000 and 300,000 on a sheet as much smaller or larger) (nibbled line profiles, line and arc patterns, single
// punches) with about 200,000 hits, each drawn as its tool's outline, on
// the machine's drawing threads (the "threads" counter: those the last
// redraw drew on). Each redraw is set against a plain QPainter loop over
// the same primitives in the same run; the first redraw after the drawing
// is written is timed on its own ("cold_ms") and left out of the rest. Run
// pinned to 2 cores with `taskset -c 0,1`. The zoomed redraw, the drawing with
// tooled shapes and the repaint of a shown canvas from its kept picture are
// measured too. A zoomed pass tries only the records the grid of the work
// file's tooling boxes finds near the view ("records tried"); the rows
// "EveryRecord" try every record, as the pass did before the grid. The
// links and hooks of the main window's start-up are installed
// (AttachMainSessionBehaviour and InstallSubsystemLinks), as the program
// draws with them.
#include <benchmark/benchmark.h>

#include "OffscreenApp.h"
#include "OwnFolder.h"
#include "BenchDrawing.h"
#include "PlainPaint.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "workfiles/SheetTransform.h"
#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "platform/Canvas.h"
#include "platform/CanvasBands.h"
#include "platform/CanvasSurface.h"
#include "platform/Form.h"
#include "platform/detail/CanvasWidget.h"
#include "render/DrawEntity.h"
#include "render/EntityDrawers.h"
#include "ui/main/HostAdapters.h"
#include "canvas_core/Primitives.h"
#include "workfiles/Colours.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

using namespace core;

namespace {

QApplication* App() { return bench::OffscreenApp("bench_render_redraw"); }

ToolingBlock Tool(const char* letter, float size1, float size2, std::int16_t station) {
  ToolingBlock t;
  ClearToolingBlock(t);
  t.Tooled = -1;
  t.Letter = letter;
  t.Sizes[1] = size1;
  t.Sizes[2] = size2;
  t.StationNumber = station;
  t.StationType = 10;
  return t;
}

EntityRecord Header(float x, float y) {
  EntityRecord h;
  ClearEntity(h);
  h.Type = TypeHeader;
  h.Params[1] = x;
  h.Params[2] = y;
  return h;
}

// Record i of the drawing: the shared tooled drawing's entity, a grid of
// small parts, `columns` a row, over a 2500 x 1250 sheet (100 columns,
// 20,000 entities) or a larger one.
EntityRecord Entity(int i, int columns = 100) { return bench::TooledEntity(i, columns); }

// With shapes, every tenth record (a punch otherwise) is a tooled shape
// instead: a nibbled circle, an obround, a rad-rect, a rectangle, a single-D
// or a double-D, cut with a round tool.
EntityRecord ToolingShape(int i, int columns = 100) {
  const float x = static_cast<float>(20 + (i % columns) * 24) + 11;
  const float y = static_cast<float>(20 + (i / columns) * 6) + 3;
  EntityRecord r;
  ClearEntity(r);
  r.Points[4] = {x, y};
  r.CompSide = -1;
  r.Tool = Tool("A", 1, 1, 5);
  switch ((i / 10) % 6) {
    case 0: r.Type = TypeCircle, r.Name = "Circle", r.Params[1] = 2.5f, r.Params[3] = 1; break;
    case 1: r.Type = TypeObround, r.Name = "Obround", r.Params[1] = 9, r.Params[2] = 4, r.Params[3] = 1; break;
    case 2:
      r.Type = TypeRadRect, r.Name = "Rad Rect", r.Params[1] = 9, r.Params[2] = 4, r.Params[3] = 1;
      r.Params[4] = r.Params[5] = 1;
      break;
    case 3:
      r.Type = TypeRectangle, r.Name = "Rectangle", r.Params[1] = 9, r.Params[2] = 4;
      r.Params[3] = r.Params[4] = r.Params[5] = 1;
      break;
    case 4:
      r.Type = TypeSingleD, r.Name = "Single D", r.Params[1] = 2.5f, r.Params[2] = 4, r.Params[3] = 1;
      r.Params[5] = 5;
      break;
    default: r.Type = TypeDoubleD, r.Name = "Double D", r.Params[1] = 2.5f, r.Params[2] = 4, r.Params[3] = 1; break;
  }
  UpdateEntity(r);
  return r;
}

struct Drawing20k {
  std::filesystem::path dir;
  long hits = 0;
  double scale = 1;  // of the sheet's sides against 2500 x 1250

  // `entities` above 20,000 widen the sheet and the rows in proportion to
  // the root of the count, so the drawing keeps its density and shape.
  explicit Drawing20k(bool shapes = false, int entities = 20000) {
    dir = bench::OwnFolder("strovane_bench_render");
    std::filesystem::create_directories(dir);
    ClearSessionState();
    ResetSettings();
    SheetScan.Reset();
    const std::string d = dir.string() + "/";
    Config.ProgramDir = Config.InstallDir = d;
    Config.MachineNumber = 1;
    Work.DrawMainStem = d + "DrawMain";
    Machine.Quadrant = 1;
    Machine.LimitMinX = -10;
    std::int16_t dark = 1;
    SetDefaultColours(dark);
    workfiles::OpenMainWorkFile();
    WorkFiles.Main.Truncate(0);
    const int kEntities = entities;
    scale = std::sqrt(static_cast<double>(entities) / 20000.0);
    const int columns = static_cast<int>(std::lround(100 * scale));
    EntityRecord header = Header(static_cast<float>(2500 * scale), static_cast<float>(1250 * scale));
    header.RecordCount = kEntities + 1;
    workfiles::WriteRecord(WorkFiles.Main, 1, header);
    for (int i = 0; i < kEntities; ++i) {
      const EntityRecord r = shapes && i % 10 == 9 ? ToolingShape(i, columns) : Entity(i, columns);
      if (r.Type == TypePunch || r.Type == TypeLineProfile || r.Type == TypeLinePattern || r.Type == TypeArcPattern)
        hits += r.Type == TypePunch ? 1 : r.IntParams[1];  // the shapes' hits are not counted
      workfiles::WriteRecord(WorkFiles.Main, i + 2, r);
    }
    WorkFiles.Main.Flush();
    MainSession.RecordCount = MainSession.StoredRecordCount = kEntities + 1;
    View.ShowOptions[2] = -1;  // show tooling
    AttachMainSessionBehaviour();
    InstallSubsystemLinks();
  }
  ~Drawing20k() {
    WorkFiles.Main.Close();
    std::filesystem::remove_all(dir);
  }
};

// The processor time of the whole process, all its threads, so far.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The program's redraw (the reported time) and, in each iteration, the plain
// QPainter loop over the primitives the redraw asked for.
// `fixedView`: the zoomed view is the middle sixteenth of the 20,000 sheet
// whatever the drawing's size, so that the records in view stay as many;
// `everyRecord`: the pass tries every record against the view instead of
// those the grid of the tooling boxes finds near it.
void RedrawAgainstPlainPainter(benchmark::State& state, bool zoomed, int threads = 0, bool shapes = false,
                               bool fixedView = false, bool everyRecord = false) {
  App();
  Drawing20k drawing(shapes, state.range(0));
  RedrawThreads = threads;
  RedrawTriesRecordsNearView = !everyRecord;
  platform::CanvasSurface canvas(1600, 900);
  DrawSurfaces.Main = &canvas;
  if (zoomed) {
    // A sixteenth of the sheet: a quarter of each side, in the middle.
    MainSession.Zoomed = -1;
    const auto at = [&](double part, double side) { return static_cast<float>(part * side * drawing.scale); };
    MainSession.ViewExtents = {at(0.375, 2500), at(0.625, 1250), at(0.625, 2500), at(0.375, 1250)};
    if (fixedView) {
      const auto mid = [&](double side, double half) { return static_cast<float>(side * drawing.scale / 2 + half); };
      MainSession.ViewExtents = {mid(2500, -312.5), mid(1250, 156.25), mid(2500, 312.5), mid(1250, -156.25)};
    }
  }
  canvas.SetRecording(true);
  RedrawDrawing(0);
  canvas.SetRecording(false);
  const std::vector<platform::PrimitiveRecord> log = canvas.Log();
  canvas.ClearLog();
  // The first redraw that does not log ("cold_ms"): the drawing threads
  // build their outlines and stamps and their lists grow; the iterations
  // after it are timed.
  const auto cold0 = std::chrono::steady_clock::now();
  RedrawDrawing(0);
  const double coldMs = Milliseconds(std::chrono::steady_clock::now() - cold0);
  QImage plain(1600, 900, QImage::Format_RGB32);
  double programMs = 0, plainMs = 0, programCpuMs = 0;
  const long builds = OutlineCache.Builds;
  for (auto _ : state) {
    const double c0 = ProcessCpuMs();
    const auto t0 = std::chrono::steady_clock::now();
    RedrawDrawing(0);
    const auto t1 = std::chrono::steady_clock::now();
    programCpuMs += ProcessCpuMs() - c0;
    bench::PaintPlain(canvas, log, plain);
    const auto t2 = std::chrono::steady_clock::now();
    programMs += Milliseconds(t1 - t0);
    plainMs += Milliseconds(t2 - t1);
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  const double tried = RedrawRecordsTried;
  DrawSurfaces.Reset();
  MainSession.Zoomed = 0;
  RedrawThreads = 0;
  RedrawTriesRecordsNearView = true;
  const double n = static_cast<double>(state.iterations());
  state.counters["primitives"] = static_cast<double>(log.size());
  state.counters["hits"] = static_cast<double>(drawing.hits);
  state.counters["program_ms"] = programMs / n;
  state.counters["cold_ms"] = coldMs;
  state.counters["program_cpu_ms"] = programCpuMs / n;  // on all threads
  state.counters["qpainter_ms"] = plainMs / n;
  state.counters["ratio"] = plainMs > 0 ? programMs / plainMs : 0;
  state.counters["outline builds"] = static_cast<double>(OutlineCache.Builds - builds) / n;
  state.counters["threads"] = RedrawThreadsUsed;
  state.counters["records tried"] = tried;
}

void FullRedraw(benchmark::State& state) { RedrawAgainstPlainPainter(state, false); }
BENCHMARK(FullRedraw)->Arg(10000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FullRedraw)->Arg(100000)->Arg(300000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void ZoomedRedraw(benchmark::State& state) { RedrawAgainstPlainPainter(state, true); }
BENCHMARK(ZoomedRedraw)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ZoomedRedraw)->Arg(100000)->Arg(300000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// A view of one size (the middle sixteenth of the 20,000 sheet) on drawings
// of every size: the records in view stay as many. The pass tries the
// records the grid finds near the view, against the same pass trying every
// record, in the same run, on the drawing threads and on one.
void FixedViewRedraw(benchmark::State& state) { RedrawAgainstPlainPainter(state, true, 0, false, true); }
void FixedViewRedrawEveryRecord(benchmark::State& state) { RedrawAgainstPlainPainter(state, true, 0, false, true, true); }
void FixedViewRedrawOneThread(benchmark::State& state) { RedrawAgainstPlainPainter(state, true, 1, false, true); }
void FixedViewRedrawOneThreadEveryRecord(benchmark::State& state) {
  RedrawAgainstPlainPainter(state, true, 1, false, true, true);
}
BENCHMARK(FixedViewRedraw)->Arg(20000)->Arg(100000)->Arg(300000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FixedViewRedrawEveryRecord)->Arg(20000)->Arg(100000)->Arg(300000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FixedViewRedrawOneThread)->Arg(20000)->Arg(100000)->Arg(300000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FixedViewRedrawOneThreadEveryRecord)->Arg(20000)->Arg(100000)->Arg(300000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Zoomed to a sixteenth, trying every record against the view, beside the
// rows above in the same run.
void ZoomedRedrawEveryRecord(benchmark::State& state) { RedrawAgainstPlainPainter(state, true, 0, false, false, true); }
BENCHMARK(ZoomedRedrawEveryRecord)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ZoomedRedrawEveryRecord)->Arg(100000)->Arg(300000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same on one thread, as the redraw drew before it used several.
void FullRedrawOneThread(benchmark::State& state) { RedrawAgainstPlainPainter(state, false, 1); }
BENCHMARK(FullRedrawOneThread)->Arg(10000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FullRedrawOneThread)->Arg(100000)->Arg(300000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void ZoomedRedrawOneThread(benchmark::State& state) { RedrawAgainstPlainPainter(state, true, 1); }
BENCHMARK(ZoomedRedrawOneThread)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ZoomedRedrawOneThread)->Arg(100000)->Arg(300000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The drawing with a tooled shape in place of every punch, on the drawing
// threads and on one.
void FullRedrawWithShapes(benchmark::State& state) { RedrawAgainstPlainPainter(state, false, 0, true); }
BENCHMARK(FullRedrawWithShapes)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);

void FullRedrawWithShapesOneThread(benchmark::State& state) { RedrawAgainstPlainPainter(state, false, 1, true); }
BENCHMARK(FullRedrawWithShapesOneThread)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);

// A shown canvas repainted from its kept picture after the drawing was drawn
// into it, as an expose, an overlay moved or a dialog dragged over it does
// (here a rubber band line moved, then the widget painted into an image
// of the screen's size).
void RepaintFromPicture(benchmark::State& state) {
  App();
  Drawing20k drawing;
  platform::Form form("CAM");
  auto& draw = form.Add<platform::Canvas>("Draw");
  draw.SetPixelSize(1600, 900);
  form.Show();
  DrawSurfaces.Main = &draw.Surface();
  RedrawDrawing(0);
  QApplication::processEvents();
  platform::CanvasOverlay band;
  band.visible = true;
  band.borderColour = 0xFFFFFF;
  const int id = draw.AddOverlay(band);
  QWidget* widget = platform::detail::CanvasQWidget(draw);
  QImage screen(1600, 900, QImage::Format_RGB32);
  int i = 0;
  for (auto _ : state) {
    ++i;
    draw.MoveLineOverlay(id, 0, 0, 100 + i % 500, 300 + i % 300);
    widget->render(&screen);
  }
  DrawSurfaces.Reset();
}
BENCHMARK(RepaintFromPicture)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
