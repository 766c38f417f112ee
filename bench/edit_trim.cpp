// One Trim Individual on a drawing of 5,000 profiles, half of them arcs,
// beside a plain baseline in the same run:
// - FirstClick: the click that picks the profile to trim (every candidate
//   under the click crossed with the intersection file);
// - SecondClick: the click that finds the crossing nearest it over the
//   whole intersection file and trims, with its checkpoint, record write
//   and restore copy (the snap files rebuilt);
// - ReadBaseline: one read pass of the drawing's records.

#include <benchmark/benchmark.h>

#include "OwnFolder.h"
#include "BenchDrawing.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "canvas/CanvasMouse.h"
#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "edit/EditCommands.h"
#include "edit/EditState.h"
#include "edit/Snapping.h"
#include "edit/Trims.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEntities = 5000;
constexpr int kColumns = 100;

// Entity k in a cell 40 mm wide: a line across the cell or an arc in it.
core::EntityRecord Entity(int k) {
  const float x = 20.0f + 40.0f * static_cast<float>(k % kColumns);
  const float y = 20.0f + 40.0f * static_cast<float>(k / kColumns);
  core::EntityRecord r;
  core::ClearEntity(r);
  if (k % 2 == 0) {
    r.Type = core::TypeArcProfile;
    r.Name = "Arc Profile";
    r.Points[4] = {x, y};
    r.Params[1] = 12;
    r.Params[10] = static_cast<float>(k % 360);
    r.Params[11] = 200;
  } else {
    r.Type = core::TypeLineProfile;
    r.Name = "Line Profile";
    r.Points[1] = {x - 18, y - 10};
    r.Points[3] = {x + 18, y + 10};
    double length = 0, angle = 0;
    core::XYToPolar(36, 20, length, angle);
    r.Params[1] = static_cast<float>(length);
    r.Params[10] = static_cast<float>(angle);
  }
  core::UpdateEntity(r);
  return r;
}

// The profile trimmed: a horizontal line through the middle of row 20,
// crossing the profiles of that row.
core::EntityRecord Trimmed() {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeLineProfile;
  r.Name = "Line Profile";
  r.Points[1] = {5, 820};
  r.Points[3] = {3995, 820};
  r.Params[1] = 3990;
  r.Params[10] = 0;
  core::UpdateEntity(r);
  return r;
}

std::int32_t SetUpDrawing() {
  const fs::path dir = bench::OwnFolder("strovane_bench_trim");
  fs::remove_all(dir);
  fs::create_directories(dir / "Undo");
  const std::string d = dir.string() + "/";
  ClearSessionState();
  ResetSettings();
  Config.ProgramDir = d;
  Config.RestorePrefix = d + "Undo/Restore.";
  Work.DrawMainStem = d + "DrawMain";
  Work.UndrawPrefix = d + "Undo/Undraw";
  Work.UntoolPrefix = d + "Undo/Untool";
  Machine.Quadrant = 1;
  Machine.MachineType = 10;
  Machine.ProfilerPresent = -1;
  Machine.MachineFilePrefix = d + "Mach.";
  workfiles::OpenMainWorkFile();
  const std::int32_t records = bench::WriteMainDrawing(
      kEntities + 1, 4000, 2100, [](std::int32_t k) { return k == kEntities ? Trimmed() : Entity(k); });
  Drawing.SheetX = 4000;
  Drawing.SheetY = 2100;
  View.ShowOptions[2] = -1;
  InstallEditLinks();
  BuildSnapFiles(1, 3);
  EditCommand.TrimOption = 1;
  return records;
}

void Press(double x, double y) { CanvasMouseDown(MainSession, 1, 0, x, y); }

// The first click, on the line near its start.
void FirstClick(benchmark::State& state) {
  SetUpDrawing();
  for (auto _ : state) {
    MainSession.CommandCode = kCommandTrimIndividual;
    Press(30, 820);
    if (MainSession.CommandCode != kCommandTrimIndividualNext) {
      std::fprintf(stderr, "the first click picked nothing\n");
      std::abort();
    }
    state.PauseTiming();
    ReleaseTrimPicks(MainSession);
    state.ResumeTiming();
  }
}

// The second click near a crossing far along the line: the line is cut
// there; the drawing is put back between the runs.
void SecondClick(benchmark::State& state) {
  const std::int32_t n = SetUpDrawing();
  const core::EntityRecord before = Trimmed();
  for (auto _ : state) {
    state.PauseTiming();
    WriteMainRecord(n, before);
    BuildSnapFiles(1, 3);
    MainSession.CommandCode = kCommandTrimIndividual;
    Press(30, 820);
    state.ResumeTiming();
    Press(2000, 826);
    if (MainSession.CommandCode != kCommandTrimIndividual || EditCommand.TrimUndoCount == 0) {
      std::fprintf(stderr, "the second click trimmed nothing\n");
      std::abort();
    }
  }
}

void ReadBaseline(benchmark::State& state) {
  SetUpDrawing();
  core::EntityRecord r;
  for (auto _ : state) {
    double sum = 0;
    for (std::int32_t n = 1; n <= MainSession.RecordCount; ++n) {
      ReadMainRecord(n, r);
      sum += r.Points[1].X;
    }
    benchmark::DoNotOptimize(sum);
  }
}

}  // namespace

BENCHMARK(ReadBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstClick)->Unit(benchmark::kMillisecond);
BENCHMARK(SecondClick)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
