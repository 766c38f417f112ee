// The Ok of a geometry input dialog on a large drawing whose undo stack
// already holds 30 steps, with the links and hooks the program
// installs at start-up (AttachMainSessionBehaviour and InstallSubsystemLinks
// of the main window): the new entity drawn on a canvas picture, the
// restore copy's snap-file hook (which marks the snap files stale), the
// tools-in-use rebuild of the dialog's unload and the sheet scan. Each is
// set against one plain copy of the work file in the same run
// (CopyWorkFileBaseline, by record count).
//
// - MoveDialogOk: the cartesian move dialog appends a move to a drawing of
//   30,000 records (untooled punches, or the redraw benchmark's tooled
//   drawing of bench/BenchDrawing.h): checkpoint, append, draw, restore
//   copy, unload.
// - CircleDialogOk: Ok-to-close of the circle dialog on untooled punches
//   (1,000 to 100,000 records), on tooled punches with three punch tools
//   ("Tooled"), and on the redraw benchmark's tooled drawing of 10,000 to
//   1,000,000 entities ("TooledDrawing").
// - CheckpointStep, RestoreCopyStep: the Ok's two file steps alone.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "OffscreenApp.h"
#include "OwnFolder.h"
#include "core/EntityRecord.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "edit/EditState.h"
#include "BenchDrawing.h"
#include "canvas_core/Primitives.h"
#include "platform/CanvasSurface.h"
#include "ui/main/HostAdapters.h"
#include "input/InputForms.h"
#include "input/InputFrame.h"
#include "tooling/ToolingCommands.h"
#include "platform/Controls.h"
#include "platform/ScriptedDialogs.h"
#include "render/DrawEntity.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"
#include "RemoveWorkFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr long kRecords = 30000;

QApplication* App() { return bench::OffscreenApp("bench_input_ok"); }

// The drawings: untooled punches, punches each carrying one of three punch
// tools (the Ok's rebuild of the tools in use then counts each one), or the
// redraw benchmark's tooled drawing of records - 1 entities.
enum class Kind { Punches, TooledPunches, TooledDrawing };

platform::CanvasSurface* Canvas() {
  static platform::CanvasSurface* canvas = new platform::CanvasSurface(1600, 900);
  return canvas;
}

fs::path SetUpDrawing(long records = kRecords, Kind kind = Kind::Punches) {
  const fs::path dir = bench::OwnFolder("strovane_bench_input_ok");
  ResetProgramState();
  const std::string d = bench::StartProgramFolder(dir);
  Work.DrawIToolStem = d + "DrawITool";
  Work.UntoolPrefix = d + "Undo\\Untool";
  Material.MaterialName = "Steel";
  Command.InputFormLeft = -999.0f;
  Command.InputFormTop = -999.0f;
  View.ShowOptions[2] = -1;  // show tooling

  workfiles::OpenMainWorkFile();
  if (kind == Kind::TooledDrawing) {
    bench::WriteTooledDrawing(static_cast<std::int32_t>(records - 1));
  } else {
    bench::WriteMainDrawing(static_cast<std::int32_t>(records - 1), 2500.0f, 1250.0f, [kind](std::int32_t k) {
      const long n = k + 2;
      core::EntityRecord record;
      core::ClearEntity(record);
      record.Type = core::TypePunch;
      record.Points[4] = {static_cast<float>(n % 100), static_cast<float>(n / 100)};
      if (kind == Kind::TooledPunches) {
        const int t = static_cast<int>(n % 3);
        record.Tool.Tooled = -1;
        record.Tool.Letter = "B";
        record.Tool.Description = t == 0 ? "Square 5" : t == 1 ? "Square 10" : "Square 15";
        record.Tool.Sizes[1] = 5.0f * static_cast<float>(t + 1);
        record.Tool.StationNumber = static_cast<std::int16_t>(t + 1);
        record.Tool.StationType = 10;
      }
      return record;
    });
  }
  // The links and hooks of the main window's start-up, and a canvas to
  // draw the new entity on.
  DrawSurfaces.Main = Canvas();
  AttachMainSessionBehaviour();
  InstallSubsystemLinks();
  for (int i = 0; i < 30; ++i) SaveUndoState(-1);
  return dir;
}

// The mean time of a plain copy of the work file, made after the timed
// loop: "copy ms", and the mean time of the Ok against it, "x copy".
void CountAgainstCopy(benchmark::State& state, const fs::path& dir, double okMs) {
  const fs::path work = dir / "DrawMain.drw";
  const fs::path copy = dir / "Copy.drw";
  constexpr int kCopies = 5;
  // Each copy goes into a new file, as a copy made aside does: one written
  // over an existing file costs several times more here.
  double ms = 0;
  for (int k = 0; k < kCopies; ++k) {
    fs::remove(copy);
    const auto start = std::chrono::steady_clock::now();
    fs::copy_file(work, copy);
    ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  ms /= kCopies;
  state.counters["copy ms"] = ms;
  state.counters["x copy"] = okMs / ms;
}

// Ok-to-close of `dialog`, its boxes `first` and `second` filled in: one Ok
// before the timed ones, as every Ok but a drawing's first follows another
// change (the restore copy it left is the next checkpoint), and the
// writes of the set-up pushed to the disk first so that the timed Oks do
// not wait for them.
void DialogOk(benchmark::State& state, Kind kind, InputFrame& (*dialogOf)(), int second) {
  App();
  const fs::path dir = SetUpDrawing(state.range(0), kind);
  platform::ScriptedDialogs dialogs;
  InputFrame& dialog = dialogOf();
  float x = 0.0f;
  const auto fill = [&] {
    MainSession.InputMode = 1;
    dialog.Open();
    x += 1.0f;
    dialog.Form().Get<platform::TextBox>("InptBox", 1)->SetText(std::to_string(x));
    dialog.Form().Get<platform::TextBox>("InptBox", second)->SetText("10");
  };
  fill();
  dialog.PressOk();
  ::sync();
  double okMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fill();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    dialog.PressOk();
    okMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  if (dialog.Form().Loaded() || dialogs.messages.size() > 0) state.SkipWithError("the entity was not entered");
  CountAgainstCopy(state, dir, okMs / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1)));
  WorkFiles.Main.Close();
  bench::RemoveWorkFolder(dir);
}

InputFrame& MainMoveDialog() { return CMoveDialog(MainSession); }
InputFrame& MainCircleDialog() { return CircleDialog(); }

void BM_MoveDialogOk(benchmark::State& state) { DialogOk(state, Kind::Punches, MainMoveDialog, 2); }
BENCHMARK(BM_MoveDialogOk)->Arg(kRecords)->Unit(benchmark::kMillisecond);
void BM_MoveDialogOkTooledDrawing(benchmark::State& state) { DialogOk(state, Kind::TooledDrawing, MainMoveDialog, 2); }
BENCHMARK(BM_MoveDialogOkTooledDrawing)->Arg(kRecords)->Unit(benchmark::kMillisecond);

void CircleDialogOk(benchmark::State& state, Kind kind) { DialogOk(state, kind, MainCircleDialog, 3); }
void BM_CircleDialogOk(benchmark::State& state) { CircleDialogOk(state, Kind::Punches); }
BENCHMARK(BM_CircleDialogOk)->Arg(1000)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
// The same on a drawing whose punches are tooled.
void BM_CircleDialogOkTooled(benchmark::State& state) { CircleDialogOk(state, Kind::TooledPunches); }
BENCHMARK(BM_CircleDialogOkTooled)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);
// The same on the redraw benchmark's tooled drawing (records: entities + 1).
void BM_CircleDialogOkTooledDrawing(benchmark::State& state) { CircleDialogOk(state, Kind::TooledDrawing); }
BENCHMARK(BM_CircleDialogOkTooledDrawing)
    ->Arg(10001)
    ->Arg(30001)
    ->Arg(100001)
    ->Arg(300001)
    ->Arg(1000001)
    ->Unit(benchmark::kMillisecond);

// The undo checkpoint alone (the header refreshed, the capture begun).
void BM_CheckpointStep(benchmark::State& state) {
  App();
  const fs::path dir = SetUpDrawing(state.range(0));
  for (auto _ : state) SaveUndoState(-1);
  WorkFiles.Main.Close();
  bench::RemoveWorkFolder(dir);
}
BENCHMARK(BM_CheckpointStep)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The end of a change alone (its change file and the index).
void BM_RestoreCopyStep(benchmark::State& state) {
  App();
  const fs::path dir = SetUpDrawing(state.range(0));
  for (auto _ : state) SaveRestoreCopy();
  WorkFiles.Main.Close();
  bench::RemoveWorkFolder(dir);
}
BENCHMARK(BM_RestoreCopyStep)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_CopyWorkFileBaseline(benchmark::State& state) {
  const fs::path dir = SetUpDrawing(state.range(0));
  const fs::path work = dir / "DrawMain.drw";
  const fs::path copy = dir / "Copy.drw";
  for (auto _ : state) {
    // Into a new file each time (the old one removed untimed).
    state.PauseTiming();
    fs::remove(copy);
    state.ResumeTiming();
    fs::copy_file(work, copy);
  }
  WorkFiles.Main.Close();
  bench::RemoveWorkFolder(dir);
}
BENCHMARK(BM_CopyWorkFileBaseline)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(300000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
