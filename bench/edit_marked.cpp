// Double hits on 5,000 marked tooled punches of which one in ten repeats an
// earlier punch, beside a plain baseline in the same run:
// - ReadWritePass: the records read from the work file and written back in
//   one write, unchanged;
// - DoubleHitsSearch: the search alone over the records in memory;
// - RemoveDoubleHits: the whole command (checkpoint, search, compaction,
//   restore copy), the drawing set up again before each run.
// The survivors counter is the drawing's entity count after the command;
// 4,500 is right.

#include <benchmark/benchmark.h>

#include "OwnFolder.h"
#include "BenchDrawing.h"

#include <filesystem>
#include <string>
#include <vector>

#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "edit/DoubleHits.h"
#include "edit/EditCommands.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kPunches = 5000;

core::EntityRecord Punch(std::int32_t k) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypePunch;
  r.Name = "Punch";
  // Every tenth punch lies on the one nine places before it.
  const std::int32_t at = k % 10 == 9 ? k - 9 : k;
  r.Points[4] = {static_cast<float>(10 + (at % 100) * 12), static_cast<float>(10 + (at / 100) * 12)};
  r.Tool.Tooled = -1;
  r.Tool.Letter = "A";
  r.Tool.Description = "RND 5";
  r.Tool.Sizes[1] = 5;
  r.Tool.StationNumber = 3;
  r.Tool.StationType = 10;
  r.MarkFlag = -1;
  core::UpdateEntity(r);
  return r;
}

void SetUpDrawing() {
  const fs::path dir = bench::OwnFolder("strovane_bench_marked");
  static bool made = false;
  if (!made) {
    fs::remove_all(dir);
    fs::create_directories(dir / "Undo");
    made = true;
  }
  const std::string d = dir.string() + "/";
  ClearSessionState();
  ResetSettings();
  // The checkpoint and the restore copy go to the bench's own folder.
  Config.InstallDir = d;
  Config.ProgramDir = d;
  Config.RestorePrefix = d + "Undo\\Restore.";
  Work.DrawMainStem = d + "DrawMain";
  Work.UndrawPrefix = d + "Undo\\Undraw";
  Tolerances.MatchTolerance = 0.1;
  Machine.Quadrant = 1;
  workfiles::OpenMainWorkFile();
  bench::WriteMainDrawing(kPunches, 0, 0, Punch);
  MainSession.MarkedCount = kPunches;
}

void ReadWritePass(benchmark::State& state) {
  SetUpDrawing();
  for (auto _ : state) {
    const std::vector<core::EntityRecord> records = MainEntities();
    std::vector<std::uint8_t> bytes(records.size() * core::kEntityRecordSize);
    for (std::size_t i = 0; i < records.size(); ++i)
      core::WriteEntity(records[i], bytes.data() + i * core::kEntityRecordSize);
    WorkFiles.Main.PutRange(2, bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["records"] = kPunches;
}

void DoubleHitsSearch(benchmark::State& state) {
  SetUpDrawing();
  const std::vector<core::EntityRecord> records = MainEntities();
  std::size_t survivors = 0;
  for (auto _ : state) {
    const std::vector<bool> drop = FindDoubleHits(records, 0.1);
    survivors = 0;
    for (bool d : drop) survivors += d ? 0 : 1;
  }
  state.counters["survivors"] = static_cast<double>(survivors);
}

void RemoveDoubleHitsCommand(benchmark::State& state) {
  std::int32_t survivors = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SetUpDrawing();
    state.ResumeTiming();
    RemoveDoubleHits();
    survivors = MainSession.RecordCount - 1;
  }
  state.counters["survivors"] = survivors;
}

BENCHMARK(ReadWritePass)->Unit(benchmark::kMillisecond);
BENCHMARK(DoubleHitsSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(RemoveDoubleHitsCommand)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
