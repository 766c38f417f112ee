// Loading and saving a large tooled drawing (the redraw benchmark's, 10,000
// to 300,000 entities, the size as the argument) as a user waits for them,
// each against a plain copy of the same file in the same run, and the peak
// memory of a load with its redraw against one read of the file.
//
// The hooks the program installs at start-up run: the main session's
// behaviour (`AttachMainSessionBehaviour`: records drawn and the canvas
// redrawn by the renderer) and the subsystems' links
// (`InstallSubsystemLinks`: among them the snap-file hooks of the restore
// copy and of the load, which mark the snap files stale, the tools-in-use
// rebuild and the check of the associative tooling references). The load
// ends with the redraw of a 1600 x 900 canvas on the drawing threads
// ("redraw_ms": its share); the save writes its preview picture. What a
// load leaves to the background (the snap set built aside, the copy of the
// work file made aside as its restore copy, and the removal of the files
// it let go of) ends, untimed, before the copy
// that is its baseline is timed.
//
// The peak memory is measured in a child process started for it (a fresh
// program, as a user starts one): the growth of its peak resident memory
// (VmHWM, reset before through /proc/self/clear_refs) over what it held
// before the load, for the load with its redraw and for one read of the
// file into memory; and the same for the load of the drawing again over
// itself, once loaded (what a load holds beyond the drawing it replaces).
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "OwnFolder.h"
#include "BenchDrawing.h"
#include "TooledJob.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "canvas_core/Primitives.h"
#include "core/EntityRecord.h"
#include "edit/Snapping.h"
#include "files/DrawingLoad.h"
#include "files/DrawingSave.h"
#include "platform/Files.h"
#include "platform/Application.h"
#include "platform/CanvasSurface.h"
#include "platform/ScriptedDialogs.h"
#include "render/DrawEntity.h"
#include "workfiles/SessionFiles.h"
#include "workfiles/FileNames.h"
#include "workfiles/SessionSettler.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace {

namespace fs = std::filesystem;
using bench::Ms;

// The benchmark's folder, of this process: other runs may go on at the same
// time. A child started for a peak measure works in its parent's, named on
// its command line.
fs::path& Dir() {
  static fs::path dir = bench::OwnFolder("strovane_bench_load_save");
  return dir;
}
fs::path JobsRoot() { return Dir() / "jobs"; }
std::string JobDrawing() { return (JobsRoot() / "M1" / "Jobs1" / "Large.drw").string(); }

// Time spent in the main session's redraw link.
double redrawMs = 0;

// A program started in `program` over the job folders under JobsRoot, with
// the links and hooks of the program's start-up and a 1600 x 900 canvas.
void StartProgram(const fs::path& program, platform::CanvasSurface& canvas) {
  bench::StartTooledJobProgram(program, JobsRoot(), canvas);
  // The redraw link is timed as the renderer's share.
  auto redraw = MainSession.Links.Redraw;
  MainSession.Links.Redraw = [redraw](std::int16_t reconnect) {
    const auto t0 = std::chrono::steady_clock::now();
    redraw(reconnect);
    redrawMs += Ms(std::chrono::steady_clock::now() - t0);
  };
}

// The tooled drawing of `entities` in the work file, saved as Jobs1\Large.
void MakeDrawing(int entities) { bench::SaveTooledJob(entities, JobsRoot() / "M1" / "Jobs1"); }

// The plain copy of `from` into a new file `to`.
double CopyMs(const std::string& from, const std::string& to) {
  fs::remove(to);
  const auto t0 = std::chrono::steady_clock::now();
  fs::copy_file(from, to);
  return Ms(std::chrono::steady_clock::now() - t0);
}

// The mean time of the step (`ms` over the run) and of the plain copy, their
// ratio and the size of the drawing; then the program's canvas and work file
// are let go.
void ReportAgainstCopy(benchmark::State& state, const char* name, double ms, double copyMs) {
  const double n = static_cast<double>(state.iterations());
  state.counters[name] = ms / n;
  state.counters["copy_ms"] = copyMs / n;
  state.counters["ratio"] = copyMs > 0 ? ms / copyMs : 0;
  state.counters["MB"] = static_cast<double>(fs::file_size(JobDrawing())) / 1e6;
  DrawSurfaces.Reset();
  WorkFiles.Main.Close();
}

// The load of the drawing while the undo stack holds `generations`
// changes, which the load lets go of. The changes are made again before
// each load, and the room of the files the load let go of is given back
// before the next, neither timed.
void LoadAgainstCopy(benchmark::State& state, int generations) {
  platform::CanvasSurface canvas(1600, 900);
  StartProgram(Dir() / "program", canvas);
  MakeDrawing(static_cast<int>(state.range(0)));
  const std::string copy = (Dir() / "copy.drw").string();
  double loadMs = 0, copyMs = 0;
  redrawMs = 0;
  for (auto _ : state) {
    for (int n = 1; n <= generations; ++n) {
      SaveUndoState(-1);
      SaveRestoreCopy();
    }
    const auto t0 = std::chrono::steady_clock::now();
    if (!LoadDrawing("Jobs1", "Large")) state.SkipWithError("not loaded");
    const auto t1 = std::chrono::steady_clock::now();
    if (generations > 0 && workfiles::SessionFilesOf(MainSession).CanUndo())
      state.SkipWithError("undo set not cleared");
    loadMs += Ms(t1 - t0);
    // What the load left to the background (the snap set built aside, the
    // session's files made durable, the files it let go of) ends before the
    // copy is timed, untimed: the copy has the cores to itself, as the load
    // had.
    for (int waited = 0; SnapFilesBuildingAside(1) && waited < 10000; ++waited) {
      platform::YieldToEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    workfiles::FinishRestoreState();
    platform::WaitForReplacedFilesFreed();
    copyMs += CopyMs(JobDrawing(), copy);
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["redraw_ms"] = redrawMs / static_cast<double>(state.iterations());
  ReportAgainstCopy(state, "load_ms", loadMs, copyMs);
}

void BM_LoadDrawing(benchmark::State& state) { LoadAgainstCopy(state, 0); }
BENCHMARK(BM_LoadDrawing)->Arg(10000)->Arg(100000)->Arg(300000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LoadDrawingWithUndoGenerations(benchmark::State& state) { LoadAgainstCopy(state, 10); }
BENCHMARK(BM_LoadDrawingWithUndoGenerations)->Arg(100000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The durable copy of the files a save of Jobs1\Large keeps.
double DurableCopyMs(const fs::path& folder) {
  std::vector<std::string> saved;
  for (const auto& e : fs::directory_iterator(JobsRoot() / "M1" / "Jobs1"))
    if (e.path().stem() == "Large" && e.is_regular_file()) saved.push_back(e.path().string());
  return bench::DurableCopyMs(saved, folder);
}

void BM_SaveDrawing(benchmark::State& state) {
  platform::CanvasSurface canvas(1600, 900);
  StartProgram(Dir() / "program", canvas);
  MakeDrawing(static_cast<int>(state.range(0)));
  const std::string copy = (Dir() / "copy.drw").string();
  platform::ScriptedDialogs dialogs;
  double saveMs = 0, copyMs = 0, durableMs = 0;
  for (auto _ : state) {
    dialogs.answers.push_back(platform::AnswerYes);  // overwrite the last one
    const auto t0 = std::chrono::steady_clock::now();
    if (SaveDrawing("Jobs1", "Large") != SaveResult::Saved) state.SkipWithError("not saved");
    const auto t1 = std::chrono::steady_clock::now();
    saveMs += Ms(t1 - t0);
    copyMs += CopyMs(workfiles::MainWorkFilePath(), copy);
    durableMs += DurableCopyMs(Dir() / "durable");
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  // The save keeps its files on the disk: its baseline is their durable copy.
  const double n = static_cast<double>(state.iterations());
  state.counters["durable_copy_ms"] = durableMs / n;
  state.counters["ratio_to_durable"] = durableMs > 0 ? saveMs / durableMs : 0;
  ReportAgainstCopy(state, "save_ms", saveMs, copyMs);
}
BENCHMARK(BM_SaveDrawing)->Arg(10000)->Arg(100000)->Arg(300000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// In a child started for it (a fresh program, its first load): the time of
// the load of Jobs1\Large with its redraw, and the time from its start
// until what it left to the background (the snap set's build aside, the
// session's files made durable) is done, in milliseconds, printed.
int FirstLoadChild() {
  platform::CanvasSurface canvas(1600, 900);
  StartProgram(Dir() / "first", canvas);
  const auto t0 = std::chrono::steady_clock::now();
  const bool loaded = LoadDrawing("Jobs1", "Large");
  const double ms = Ms(std::chrono::steady_clock::now() - t0);
  for (int waited = 0; SnapFilesBuildingAside(1) && waited < 10000; ++waited) {
    platform::YieldToEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  workfiles::FinishRestoreState();
  const double asideMs = Ms(std::chrono::steady_clock::now() - t0);
  if (!loaded) return 1;
  std::printf("%f %f\n", ms, asideMs);
  DrawSurfaces.Reset();
  WorkFiles.Main.Close();
  return 0;
}

// The first load of the drawing in a fresh program each time, against `cp`
// of the drawing's files (the drawing and its companions) into a new folder
// in the same run. What the load leaves to be done aside is timed too
// ("aside_ms": from the load's start until the snap set's build aside and
// the settler's work are done).
void BM_FirstLoadDrawing(benchmark::State& state) {
  {
    platform::CanvasSurface canvas(1600, 900);
    StartProgram(Dir() / "program", canvas);
    MakeDrawing(static_cast<int>(state.range(0)));
    DrawSurfaces.Reset();
    WorkFiles.Main.Close();
  }
  const fs::path jobs = JobsRoot() / "M1" / "Jobs1";
  double loadMs = 0, copyMs = 0, asideMs = 0;
  int copies = 0;
  for (auto _ : state) {
    std::string printed;
    double ms = -1, aside = -1;
    if (bench::ChildOutput({"--first-load-child", Dir().string()}, printed) &&
        std::sscanf(printed.c_str(), "%lf %lf", &ms, &aside) != 2)
      ms = -1;
    if (ms < 0) state.SkipWithError("no child measure");
    loadMs += ms;
    asideMs += aside;
    const fs::path into = Dir() / ("copied" + std::to_string(++copies));
    fs::remove_all(into);
    std::vector<std::string> args = {"cp"};
    for (const auto& entry : fs::directory_iterator(jobs))
      if (entry.path().stem() == "Large") args.push_back(entry.path().string());
    fs::create_directories(into);
    args.push_back(into.string());
    const auto t0 = std::chrono::steady_clock::now();
    if (bench::RunProgram(args) != 0) state.SkipWithError("cp failed");
    copyMs += Ms(std::chrono::steady_clock::now() - t0);
    fs::remove_all(into);
    state.SetIterationTime(ms / 1000.0);
  }
  state.counters["copy_ms"] = copyMs / static_cast<double>(state.iterations());
  state.counters["load_ms"] = loadMs / static_cast<double>(state.iterations());
  state.counters["aside_ms"] = asideMs / static_cast<double>(state.iterations());
  state.counters["ratio"] = copyMs > 0 ? loadMs / copyMs : 0;
  state.counters["MB"] = static_cast<double>(fs::file_size(JobDrawing())) / 1e6;
}
BENCHMARK(BM_FirstLoadDrawing)->Arg(10000)->Arg(100000)->Arg(300000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// In the child: the growth of the peak resident memory over what is held
// before, for the load of Jobs1\Large with its redraw ("load"), for its load
// again once it is loaded ("reload") or for one read of the file ("read",
// "reread" once it is loaded), printed in bytes.
int PeakChild(const std::string& mode) {
  const auto load = []() -> long long { return LoadDrawing("Jobs1", "Large") ? MainSession.RecordCount : -1; };
  if (mode == "reload" || mode == "reread")
    return bench::PeakChild(
        mode, "reload", JobDrawing(),
        [load](platform::CanvasSurface& canvas) {
          StartProgram(Dir() / "child", canvas);
          load();
          // The snap set built aside for it is taken over, so that it is
          // held before and not built meanwhile.
          (void)SnapFiles(1);
        },
        load);
  return bench::PeakChild(
      mode, "load", JobDrawing(), [](platform::CanvasSurface& canvas) { StartProgram(Dir() / "child", canvas); },
      load);
}

// Runs this program as a child in `mode`; the growth it prints, -1 when it
// gave none.
double ChildPeakBytes(const char* mode) { return bench::ChildPeakBytes({mode, Dir().string()}); }

// The peak memory of the load (`load`) against one read of the file
// (`read`), in fresh children.
void PeakOfLoad(benchmark::State& state, const char* loadMode, const char* readMode) {
  {
    platform::CanvasSurface canvas(1600, 900);
    StartProgram(Dir() / "program", canvas);
    MakeDrawing(static_cast<int>(state.range(0)));
    DrawSurfaces.Reset();
    WorkFiles.Main.Close();
  }
  double load = 0, read = 0;
  for (auto _ : state) {
    load = ChildPeakBytes(loadMode);
    read = ChildPeakBytes(readMode);
    if (load < 0 || read < 0) state.SkipWithError("no child measure");
  }
  const double file = static_cast<double>(fs::file_size(JobDrawing()));
  state.counters["file_MB"] = file / 1e6;
  state.counters["load_MB"] = load / 1e6;
  state.counters["read_MB"] = read / 1e6;
  state.counters["ratio_to_file"] = load / file;
  state.counters["ratio_to_read"] = read > 0 ? load / read : 0;
}
void BM_PeakMemoryOfLoad(benchmark::State& state) { PeakOfLoad(state, "load", "read"); }
BENCHMARK(BM_PeakMemoryOfLoad)->Arg(10000)->Arg(100000)->Arg(300000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same for the load of the drawing over itself, once loaded.
void BM_PeakMemoryOfLoadAgain(benchmark::State& state) { PeakOfLoad(state, "reload", "reread"); }
BENCHMARK(BM_PeakMemoryOfLoadAgain)->Arg(100000)->Arg(300000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  platform::InitApplication(argc, argv);
  if (argc >= 3 && std::strcmp(argv[1], "--first-load-child") == 0) {
    Dir() = argv[2];
    return FirstLoadChild();
  }
  if (argc >= 4 && std::strcmp(argv[1], "--peak-child") == 0) {
    Dir() = argv[3];
    return PeakChild(argv[2]);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  fs::remove_all(Dir());
  return 0;
}
