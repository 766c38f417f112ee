// Ordering and marking on large drawings, each beside a plain baseline in
// the same run:
// - "Auto" Nearest of the Reorder dialog over 5,000 punches, against a
//   plain nearest-next walk over the same points held in an array (the same
//   ties: the lower index wins);
// - the entity mark dialog's Load on 20,000 line profiles of distinct
//   lengths (20,000 groups), against reading and decoding the records;
// - the mark flags of every record of 300,000 punches written through
//   MarkWrites, marked and unmarked in turn (what Ctrl+A and Unmark All
//   write), against a copy of the work file into a new file.
#include <benchmark/benchmark.h>

#include "OffscreenApp.h"
#include "OwnFolder.h"
#include "BenchDrawing.h"

#include <QApplication>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "edit/EditState.h"
#include "edit/Marking.h"
#include "edit/Reorder.h"
#include "workfiles/MarkWrites.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace {

namespace fs = std::filesystem;

QApplication* App() { return bench::OffscreenApp("bench_edit_marking"); }

// A scattered field: point k of n at a pseudo-random place on a 2500 x 1250
// sheet, the same in every run.
core::EntityRecord Scattered(std::int32_t k) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypePunch;
  r.Name = "Punch";
  const float x = static_cast<float>((k * 7919) % 2500), y = static_cast<float>((k * 104729) % 1250);
  r.Points[1] = r.Points[3] = r.Points[4] = {x, y};
  return r;
}

core::EntityRecord LineOfLength(std::int32_t k) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeLineProfile;
  r.Name = "Line Profile";
  r.Params[1] = 10.0f + 0.5f * static_cast<float>(k);
  r.Points[3] = {r.Params[1], 0};
  return r;
}

void SetUp(const std::string& name, std::int32_t entities, core::EntityRecord (*make)(std::int32_t)) {
  App();
  const fs::path dir = bench::OwnFolder(name);
  fs::remove_all(dir);
  fs::create_directories(dir / "Undo");
  const std::string d = dir.string() + "/";
  ClearSessionState();
  ResetSettings();
  Config.InstallDir = d;
  Config.ProgramDir = d;
  Config.RestorePrefix = d + "Undo\\Restore.";
  Work.DrawMainStem = d + "DrawMain";
  Work.UndrawPrefix = d + "Undo\\Undraw";
  Command.InputFormLeft = Command.InputFormTop = -999.0f;
  workfiles::OpenMainWorkFile();
  bench::WriteMainDrawing(entities, 2500, 1250, make);
}

// The work file closed and the benchmark's folder removed.
void TearDown(const std::string& name) {
  WorkFiles.Main.Close();
  fs::remove_all(bench::OwnFolder(name));
}

constexpr std::int32_t kPunches = 5000;

void BM_AutoNearest(benchmark::State& state) {
  SetUp("strovane_bench_nearest", kPunches, Scattered);
  std::int32_t taken = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ShowReorderForm(MainSession);
    ReorderDialog& d = *OpenReorderDialog();
    d.autoOrder->SetValue(1);
    state.ResumeTiming();
    d.NearClick(0);
    state.PauseTiming();
    taken = EditCommand.ReorderedCount;
    d.Cancel();
    state.ResumeTiming();
  }
  state.counters["taken"] = taken;
}

// The same walk on an array: from point 0, the nearest point not yet taken
// (the first found on a tie), until none is left.
void BM_NearestBaseline(benchmark::State& state) {
  std::vector<double> xs, ys;
  for (std::int32_t k = 0; k < kPunches; ++k) {
    const core::EntityRecord r = Scattered(k);
    xs.push_back(r.Points[4].X);
    ys.push_back(r.Points[4].Y);
  }
  std::int32_t taken = 0;
  for (auto _ : state) {
    std::vector<char> done(xs.size(), 0);
    std::size_t at = 0;
    done[0] = 1;
    taken = 0;
    for (;;) {
      double best = 10000.0;
      std::size_t next = at;
      for (std::size_t i = 0; i < xs.size(); ++i) {
        if (done[i]) continue;
        const double d = std::sqrt((xs[i] - xs[at]) * (xs[i] - xs[at]) + (ys[i] - ys[at]) * (ys[i] - ys[at]));
        if (d < best) {
          best = d;
          next = i;
        }
      }
      if (next == at) break;
      done[next] = 1;
      at = next;
      ++taken;
    }
    benchmark::DoNotOptimize(taken);
  }
  state.counters["taken"] = taken;
}

constexpr std::int32_t kLines = 20000;

void BM_EntityMarkLoad(benchmark::State& state) {
  SetUp("strovane_bench_mark", kLines, LineOfLength);
  std::size_t groups = 0;
  for (auto _ : state) {
    EntityMarkDialog d(MainSession);
    d.form.SetCaption("Mark by Entity");
    d.form.Load();
    groups = d.KindEntries[3].size() - 1;
    state.PauseTiming();
    d.form.Unload();
    state.ResumeTiming();
  }
  state.counters["groups"] = static_cast<double>(groups);
}

void BM_ReadRecordsBaseline(benchmark::State& state) {
  SetUp("strovane_bench_mark", kLines, LineOfLength);
  for (auto _ : state) {
    std::vector<std::uint8_t> bytes;
    WorkFiles.Main.GetRange(2, MainSession.RecordCount - 1, bytes);
    float sum = 0;
    for (std::int32_t k = 0; k < MainSession.RecordCount - 1; ++k) {
      core::EntityRecord r;
      core::ReadEntity(bytes.data() + static_cast<std::size_t>(k) * core::kEntityRecordSize, r);
      sum += r.Params[1];
    }
    benchmark::DoNotOptimize(sum);
  }
}

constexpr std::int32_t kMarked = 300000;

void BM_MarkEveryRecord(benchmark::State& state) {
  SetUp("strovane_bench_mark_all", kMarked, Scattered);
  std::int16_t flag = -1;
  for (auto _ : state) {
    MarkWrites marks(MainSession);
    for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n)
      if (!marks.Write(n, flag)) break;
    if (!marks.Finish()) state.SkipWithError("a flag was not written");
    flag = static_cast<std::int16_t>(flag == 0 ? -1 : 0);
  }
  state.counters["records"] = kMarked;
  TearDown("strovane_bench_mark_all");
}

void BM_CopyWorkFileBaseline(benchmark::State& state) {
  SetUp("strovane_bench_mark_all", kMarked, Scattered);
  const fs::path from = WorkFiles.Main.Path(), to = fs::path(WorkFiles.Main.Path()).replace_extension(".copied");
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(to);
    state.ResumeTiming();
    fs::copy_file(from, to);
  }
  TearDown("strovane_bench_mark_all");
}

BENCHMARK(BM_AutoNearest)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NearestBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntityMarkLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadRecordsBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkEveryRecord)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_CopyWorkFileBaseline)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
