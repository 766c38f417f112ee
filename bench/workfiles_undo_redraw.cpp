// Undo of one change on a large drawing (plain punches, and the redraw
// benchmark's tooled drawing) with the redraw that follows,
// as a user waits for it: the change's before side written back through the
// work file's store and the redraw of the main canvas on the drawing threads.
// The program's start-up links run (`InstallEditLinks`: the end of change's
// snap-file hook, which marks the snap files stale; the main session's
// redraw link draws the canvas, and its test of whether the redraw only
// reads the records lets the canvas be drawn meanwhile). Each undo follows
// an Ok's worth of bookkeeping (checkpoint, one record written, the end of
// the change, redraw), not timed; a plain copy of the work file is timed in
// the same run. BM_UndoOfLongLineTooled and BM_UndoOfShortLineTooled time
// the undo of a line across the tooled drawing, whose region redraw draws
// a band along it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "OffscreenApp.h"
#include "OwnFolder.h"
#include "BenchDrawing.h"
#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "edit/EditState.h"
#include "canvas_core/Primitives.h"
#include "canvas_core/RecordHelpers.h"
#include "platform/CanvasSurface.h"
#include "render/DrawEntity.h"
#include "ui/main/HostAdapters.h"
#include "workfiles/Colours.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"
#include "RemoveWorkFolder.h"

namespace {

namespace fs = std::filesystem;

QApplication* App() { return bench::OffscreenApp("bench_workfiles_undo_redraw"); }

core::EntityRecord Punch(long n, float shift) {
  core::EntityRecord record;
  core::ClearEntity(record);
  record.Type = core::TypePunch;
  record.Points[4] = {static_cast<float>(n % 316) * 8.0f + shift, static_cast<float>(n / 316) * 4.0f};
  const int k = static_cast<int>(n % 3);
  record.Tool.Tooled = -1;
  record.Tool.Letter = "B";
  record.Tool.Description = k == 0 ? "Square 5" : k == 1 ? "Square 10" : "Square 15";
  record.Tool.Sizes[1] = 2.0f * static_cast<float>(k + 1);
  record.Tool.StationNumber = static_cast<std::int16_t>(k + 1);
  record.Tool.StationType = 10;
  return record;
}

// `tooled`: the redraw benchmark's tooled drawing (nibbled lines, line and
// arc patterns, single punches) of `records` - 1 entities, instead of the
// plain punches.
fs::path SetUpDrawing(long records, bool tooled = false) {
  const fs::path dir = bench::OwnFolder("strovane_bench_undo_redraw");
  ResetProgramState();
  bench::StartProgramFolder(dir);
  Material.MaterialName = "Steel";
  View.ShowOptions[2] = -1;  // show tooling

  workfiles::OpenMainWorkFile();
  if (tooled)
    bench::WriteTooledDrawing(static_cast<std::int32_t>(records - 1));
  else
    bench::WriteMainDrawing(static_cast<std::int32_t>(records - 1), 2600.0f, 1300.0f,
                            [](std::int32_t k) { return Punch(k + 2, 0); });
  // The links the program installs at start-up.
  MainSession.Links.DrawEntity = [](CanvasWindow w, std::int32_t n, const core::EntityRecord& r, std::int16_t m) {
    DrawEntity(w, n, r, m);
  };
  MainSession.Links.Redraw = [](std::int16_t reconnect) { RedrawDrawing(reconnect); };
  MainSession.Links.RedrawOnlyReads = [](std::int16_t reconnect) { return RedrawLeavesRecordsAlone(reconnect); };
  InstallEditLinks();
  if (tooled) {
    // The whole start-up of the main window: its colours, links and hooks.
    std::int16_t dark = 1;
    SetDefaultColours(dark);
    Machine.Quadrant = 1;
    Machine.LimitMinX = -10;
    AttachMainSessionBehaviour();
    InstallSubsystemLinks();
  }
  for (int i = 0; i < 30; ++i) SaveUndoState(-1);
  SaveRestoreCopy();
  return dir;
}

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The record an Ok's worth changes: a punch of the drawing moved; on the
// tooled drawing, its own record moved (a nibbled line, a pattern or a
// punch, each as tooled as before).
core::EntityRecord Changed(long n, float shift, bool tooled) {
  if (!tooled) return Punch(n, shift);
  core::EntityRecord r = workfiles::ReadRecord(WorkFiles.Main, n);
  for (core::PointXY& p : r.Points) p.X += 1.0f;
  core::UpdateEntity(r);
  return r;
}

void UndoWithRedraw(benchmark::State& state, bool tooled) {
  App();
  const long records = state.range(0);
  const fs::path dir = SetUpDrawing(records, tooled);
  platform::CanvasSurface canvas(1600, 900);
  DrawSurfaces.Main = &canvas;
  RedrawDrawing(0);
  double undoMs = 0, copyMs = 0, firstUndoMs = -1;
  // The redraw an undo asks for, timed apart within it.
  double redrawMs = 0, firstRedrawMs = -1;
  bool undoing = false;
  const auto redraw = MainSession.Links.Redraw;
  MainSession.Links.Redraw = [&, redraw](std::int16_t reconnect) {
    const auto r0 = std::chrono::steady_clock::now();
    redraw(reconnect);
    if (!undoing) return;
    const double ms = Ms(std::chrono::steady_clock::now() - r0);
    if (firstRedrawMs < 0) firstRedrawMs = ms;
    redrawMs += ms;
  };
  long n = 2;
  float shift = 0;
  for (auto _ : state) {
    // An Ok's worth: checkpoint, one record moved, restore copy, redraw.
    SaveUndoState(-1);
    n = n % (records - 1) + 2;
    shift += 1.0f;
    workfiles::WriteRecord(WorkFiles.Main, n, Changed(n, shift, tooled));
    SaveRestoreCopy();
    RedrawDrawing(0);
    undoing = true;
    const auto t0 = std::chrono::steady_clock::now();
    UndoChange();
    const auto t1 = std::chrono::steady_clock::now();
    undoing = false;
    // The baseline copies into a new file, the old one removed untimed.
    fs::remove(dir / "Copy.drw");
    const auto t2 = std::chrono::steady_clock::now();
    if (firstUndoMs < 0) firstUndoMs = Ms(t1 - t0);
    fs::copy_file(dir / "DrawMain.drw", dir / "Copy.drw");
    const auto t3 = std::chrono::steady_clock::now();
    undoMs += Ms(t1 - t0);
    copyMs += Ms(t3 - t2);
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  const double k = static_cast<double>(state.iterations());
  state.counters["undo_ms"] = undoMs / k;
  state.counters["first_undo_ms"] = firstUndoMs;  // the first of the run, counted in undo_ms too
  state.counters["redraw_ms"] = redrawMs / k;     // the undo's redraw, within undo_ms
  state.counters["first_redraw_ms"] = firstRedrawMs;
  state.counters["copy_ms"] = copyMs / k;
  state.counters["ratio"] = copyMs > 0 ? undoMs / copyMs : 0;
  DrawSurfaces.Reset();
  WorkFiles.Main.Close();
  bench::RemoveWorkFolder(dir);
}
void BM_UndoWithRedraw(benchmark::State& state) { UndoWithRedraw(state, false); }
BENCHMARK(BM_UndoWithRedraw)->Arg(10000)->Arg(20000)->Arg(100000)->Arg(300000)->Iterations(8)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same on the tooled drawing of the redraw benchmark, whose redraw draws
// its nibbled lines' and patterns' hits, with the colours, links and hooks of
// the main window's start-up (AttachMainSessionBehaviour and
// InstallSubsystemLinks).
void BM_UndoWithRedrawTooled(benchmark::State& state) { UndoWithRedraw(state, true); }
BENCHMARK(BM_UndoWithRedrawTooled)->Arg(10000)->Arg(100000)->Arg(300000)->Iterations(8)->UseManualTime()->Unit(benchmark::kMillisecond);

// The undo of a long line across the tooled drawing (from near its lower
// left corner to near its upper right one, or its first quarter of that,
// "short"), on a canvas of the main window's size on a 1920 x 1080 screen:
// each undo follows the line's Ok (checkpoint, the line appended, the end
// of the change, its region redraw), not timed. "drawn" is the count of
// records the undo's region redraw drew again (-1: the whole drawing),
// "tried" that of the records whose own boxes it set against its region.
void UndoOfLine(benchmark::State& state, float part) {
  App();
  const long records = state.range(0);
  const fs::path dir = SetUpDrawing(records, true);
  platform::CanvasSurface canvas(1890, 1036);
  DrawSurfaces.Main = &canvas;
  RedrawDrawing(0);
  const double scale = std::sqrt(static_cast<double>(records - 1) / 20000.0);
  const float x2 = static_cast<float>(2400 * scale), y2 = static_cast<float>(1200 * scale);
  const core::EntityRecord line = bench::LineProfile(30, 30, 30 + part * (x2 - 30), 30 + part * (y2 - 30));
  double undoMs = 0, drawn = 0, tried = 0;
  for (auto _ : state) {
    SaveUndoState(-1);
    AppendSessionRecord(MainSession, line);
    SaveRestoreCopy();
    RedrawChanges(0);
    const auto t0 = std::chrono::steady_clock::now();
    UndoChange();
    const auto t1 = std::chrono::steady_clock::now();
    undoMs += Ms(t1 - t0);
    drawn += RegionRecordsDrawn;
    tried += RegionRecordsTried;
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  const double k = static_cast<double>(state.iterations());
  state.counters["undo_ms"] = undoMs / k;
  state.counters["drawn"] = drawn / k;
  state.counters["tried"] = tried / k;
  DrawSurfaces.Reset();
  WorkFiles.Main.Close();
  bench::RemoveWorkFolder(dir);
}
void BM_UndoOfLongLineTooled(benchmark::State& state) { UndoOfLine(state, 1.0f); }
BENCHMARK(BM_UndoOfLongLineTooled)->Arg(10000)->Arg(100000)->Arg(300000)->Iterations(8)->UseManualTime()->Unit(benchmark::kMillisecond);
void BM_UndoOfShortLineTooled(benchmark::State& state) { UndoOfLine(state, 0.25f); }
BENCHMARK(BM_UndoOfShortLineTooled)->Arg(300000)->Iterations(8)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
