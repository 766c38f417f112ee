// The snap set through a session on the redraw benchmark's tooled drawing
// (10,000 to 300,000 entities, the size as the argument), each against a
// plain baseline in the same run:
// - BM_FirstSnappedClick: the load of the drawing with its redraw (not
//   timed), then the first snapped release ("click_ms": the sheet's key
//   points and the drawing's, with tooling and crossings, as the canvas
//   snaps a release), against one read of the drawing's file ("read_ms")
//   and against the build of the whole set at that moment ("build_ms",
//   what the first click waited for when the set was built then);
// - BM_SnapSessionPeakMemory: the peak memory of a session in a fresh
//   child program (a load with its redraw, ten snapped clicks, an Ok with
//   its restore copy and redraw, a snapped click, an undo with its redraw,
//   a snapped click, and the set read whole at the end), against the bytes
//   of the drawing's files ("files_MB") and against one read of the file
//   in a child of its own ("read_MB"): the growth of the peak resident
//   memory (VmHWM, reset through /proc/self/clear_refs) over what the
//   program held before the load.
//
// The hooks the program installs at start-up run: the main session's
// behaviour (`AttachMainSessionBehaviour`: records drawn and the canvas
// redrawn by the renderer) and the subsystems' links
// (`InstallSubsystemLinks`: among them the snap pass of the canvas's
// releases and the snap-file hooks of the load and of the restore copy,
// which start the set's build aside). Run it as it is and pinned to two
// cores (taskset -c 0,1).
#include <benchmark/benchmark.h>

#include "OwnFolder.h"
#include "BenchDrawing.h"
#include "TooledJob.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "canvas/MouseSnap.h"
#include "canvas_core/Primitives.h"
#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "edit/EditCommands.h"
#include "edit/Snapping.h"
#include "files/DrawingLoad.h"
#include "platform/Application.h"
#include "platform/CanvasSurface.h"
#include "render/DrawEntity.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace {

namespace fs = std::filesystem;
using bench::Ms;

fs::path& Dir() {
  static fs::path dir = bench::OwnFolder("strovane_bench_snap_session");
  return dir;
}
fs::path JobsRoot() { return Dir() / "jobs"; }
fs::path JobFolder() { return JobsRoot() / "M1" / "Jobs1"; }
std::string JobDrawing() { return (JobFolder() / "Large.drw").string(); }

// A program started in `program` over the job folders under JobsRoot, with
// the links and hooks of the program's start-up and a 1600 x 900 canvas,
// snapping to profile intersections and punch centres.
void StartProgram(const fs::path& program, platform::CanvasSurface& canvas) {
  bench::StartTooledJobProgram(program, JobsRoot(), canvas);
  Machine.MachineType = 10;
  View.SnapOptions[1] = -1;  // profile intersections
  View.SnapOptions[2] = -1;  // punch centres
  MainSession.SnapSwitch = -1;
}

int Columns(int entities) {
  return static_cast<int>(std::lround(100 * std::sqrt(static_cast<double>(entities) / 20000.0)));
}

// The tooled drawing of `entities` in the work file, saved as Jobs1\Large.
void MakeDrawing(int entities) { bench::SaveTooledJob(entities, JobFolder()); }

// The bytes of the drawing's files (Large.*).
double FilesBytes() {
  double bytes = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(JobFolder()))
    if (e.path().stem() == "Large") bytes += static_cast<double>(e.file_size());
  return bytes;
}

// Click k of a session: beside the start of a nibbled line of the middle
// rows, a little off it.
void Click(int entities, int k, double& x, double& y) {
  const int i = (entities / 2 + 37 * k) / 10 * 10;  // a nibbled line (entity 0 of ten)
  const core::EntityRecord r = bench::TooledEntity(i, Columns(entities));
  x = r.Points[1].X + 0.3;
  y = r.Points[1].Y - 0.2;
}

// A snapped release at click k; false when it snapped to no point of the
// drawing.
bool SnapClick(int entities, int k) {
  double x = 0, y = 0;
  Click(entities, k, x, y);
  const double x0 = x, y0 = y;
  MainSession.CommandStep = 1;
  SnapMouseUp(MainSession, x, y);
  return x != x0 || y != y0;
}

// One read of the drawing's file into memory; its time.
double ReadMs(std::vector<char>& bytes) { return bench::ReadFileMs(JobDrawing(), bytes); }

void BM_FirstSnappedClick(benchmark::State& state) {
  const int entities = static_cast<int>(state.range(0));
  platform::CanvasSurface canvas(1600, 900);
  StartProgram(Dir() / "program", canvas);
  MakeDrawing(entities);
  double clickMs = 0, worstMs = 0, readMs = 0, buildMs = 0;
  std::vector<char> bytes;
  for (auto _ : state) {
    // The set built whole at this moment, as the first click built it before.
    if (!LoadDrawing("Jobs1", "Large")) state.SkipWithError("not loaded");
    const auto b0 = std::chrono::steady_clock::now();
    BuildSnapFiles(1, 3);
    buildMs += Ms(std::chrono::steady_clock::now() - b0);
    // The first click after a load.
    if (!LoadDrawing("Jobs1", "Large")) state.SkipWithError("not loaded");
    const auto t0 = std::chrono::steady_clock::now();
    const bool snapped = SnapClick(entities, 0);
    const auto t1 = std::chrono::steady_clock::now();
    if (!snapped) state.SkipWithError("the click did not snap");
    clickMs += Ms(t1 - t0);
    worstMs = std::max(worstMs, Ms(t1 - t0));
    readMs += ReadMs(bytes);
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    // The set built aside is done before the next load.
    benchmark::DoNotOptimize(SnapFiles(1).ToolPoints.size());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["click_ms"] = clickMs / n;
  state.counters["worst_click_ms"] = worstMs;
  state.counters["read_ms"] = readMs / n;
  state.counters["build_ms"] = buildMs / n;
  state.counters["ratio_to_read"] = readMs > 0 ? clickMs / readMs : 0;
  DrawSurfaces.Reset();
  WorkFiles.Main.Close();
}
BENCHMARK(BM_FirstSnappedClick)->Arg(10000)->Arg(100000)->Arg(300000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// In the child: the growth of the peak resident memory over what is held
// before, for the session ("session") or for one read of the file
// ("read"), printed in bytes.
int PeakChild(const std::string& mode, int entities) {
  const auto start = [](platform::CanvasSurface& canvas) { StartProgram(Dir() / "child", canvas); };
  return bench::PeakChild(mode, "session", JobDrawing(), start, [entities]() -> long long {
    long long check = 0;
    if (!LoadDrawing("Jobs1", "Large")) return -1;
    for (int k = 0; k < 10; ++k) check += SnapClick(entities, k) ? 1 : 0;
    // An Ok: its checkpoint, a punch added, its restore copy and redraw.
    SaveUndoState(-1);
    core::EntityRecord punch = bench::TooledEntity(9, Columns(entities));
    core::EntityRecord header = WorkFiles.Main.Record(1);
    header.RecordCount = ++MainSession.RecordCount;
    MainSession.StoredRecordCount = MainSession.RecordCount;
    WorkFiles.Main.WriteRecord(MainSession.RecordCount, punch);
    WorkFiles.Main.WriteRecord(1, header);
    SaveRestoreCopy();
    RedrawDrawing(0);
    check += SnapClick(entities, 10) ? 1 : 0;
    UndoChange();
    check += SnapClick(entities, 11) ? 1 : 0;
    if (SnapFiles(1).SourceCount != MainSession.RecordCount) return -1;
    return check == 12 ? check : -1;
  });
}

// Runs this program as a child in `mode`; the growth it prints, -1 when it
// gave none.
double ChildPeakBytes(const char* mode, int entities) {
  return bench::ChildPeakBytes({mode, Dir().string(), std::to_string(entities)});
}

void BM_SnapSessionPeakMemory(benchmark::State& state) {
  const int entities = static_cast<int>(state.range(0));
  {
    platform::CanvasSurface canvas(1600, 900);
    StartProgram(Dir() / "program", canvas);
    MakeDrawing(entities);
    DrawSurfaces.Reset();
    WorkFiles.Main.Close();
  }
  double session = 0, read = 0;
  for (auto _ : state) {
    session = ChildPeakBytes("session", entities);
    read = ChildPeakBytes("read", entities);
    if (session < 0 || read < 0) state.SkipWithError("no child measure");
  }
  const double files = FilesBytes();
  state.counters["files_MB"] = files / 1e6;
  state.counters["session_MB"] = session / 1e6;
  state.counters["read_MB"] = read / 1e6;
  state.counters["ratio_to_files"] = session / files;
  state.counters["ratio_to_read"] = read > 0 ? session / read : 0;
}
BENCHMARK(BM_SnapSessionPeakMemory)->Arg(10000)->Arg(100000)->Arg(300000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  platform::InitApplication(argc, argv);
  if (argc >= 5 && std::strcmp(argv[1], "--peak-child") == 0) {
    Dir() = argv[3];
    return PeakChild(argv[2], std::atoi(argv[4]));
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  fs::remove_all(Dir());
  return 0;
}
