// One change's worth of undo bookkeeping on a large drawing: the checkpoint
// before the change and the end of the change after it, with the undo stack
// full;
// and the drop of a change cut short (a dialog's Cancel) after one record
// written, against a plain copy of the work file into a new file.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "OwnFolder.h"
#include "core/EntityRecord.h"
#include "core/Settings.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/EditSession.h"
#include "workfiles/WorkFiles.h"

namespace {

namespace fs = std::filesystem;

constexpr long kRecords = 30000;

void SetUpSession(const std::string& dir, long records = kRecords) {
  ClearSessionState();
  ResetSettings();
  Config.InstallDir = dir;
  Config.ProgramDir = dir;
  Config.RestorePrefix = dir + "Undo\\Restore.";
  Work.DrawMainStem = dir + "DrawMain";
  Work.UndrawPrefix = dir + "Undo\\Undraw";
  fs::create_directories(dir + "Undo");
  Material.MaterialName = "Steel";

  workfiles::OpenMainWorkFile();
  core::EntityRecord record;
  core::ClearEntity(record);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(records) * core::kEntityRecordSize);
  for (long n = 1; n <= records; ++n) {
    record.Type = n == 1 ? core::TypeHeader : core::TypePunch;
    record.RecordCount = n == 1 ? static_cast<std::int32_t>(records) : 0;
    record.Points[4] = {static_cast<float>(n % 100), static_cast<float>(n / 100)};
    record.MarkFlag = n % 1000 == 0 ? -1 : 0;  // a few marked entities
    core::WriteEntity(record, bytes.data() + (n - 1) * core::kEntityRecordSize);
  }
  WorkFiles.Main.PutRange(1, bytes);
  WorkFiles.Main.Flush();
  MainSession.RecordCount = static_cast<std::int32_t>(records);
  MainSession.StoredRecordCount = static_cast<std::int32_t>(records);
}

void BM_CheckpointAndRestoreCopy(benchmark::State& state) {
  const fs::path dir = bench::OwnFolder("strovane_bench_undo");
  {
    std::error_code gone;  // the removal thread may be taking a file of it meanwhile
    fs::remove_all(dir, gone);
  }
  fs::create_directories(dir);
  SetUpSession(dir.string() + "/");
  // Fill the undo stack first, so every change lets the oldest step go.
  for (int i = 0; i < 30; ++i) SaveUndoState(-1);
  for (auto _ : state) {
    SaveUndoState(-1);
    SaveRestoreCopy();
  }
  WorkFiles.Main.Close();
  {
    std::error_code gone;  // the removal thread may be taking a file of it meanwhile
    fs::remove_all(dir, gone);
  }
}
BENCHMARK(BM_CheckpointAndRestoreCopy)->Unit(benchmark::kMillisecond);

// A change cut short after one record written, dropped (timed), the change
// before it ended; "copy ms" is a plain copy of the
// work file into a new file in the same run.
void BM_DropAfterOneRecord(benchmark::State& state) {
  const long records = state.range(0);
  const fs::path dir = bench::OwnFolder("strovane_bench_drop");
  {
    std::error_code gone;  // the removal thread may be taking a file of it meanwhile
    fs::remove_all(dir, gone);
  }
  fs::create_directories(dir);
  SetUpSession(dir.string() + "/", records);
  SaveUndoState(-1);
  SaveRestoreCopy();
  core::EntityRecord moved;
  core::ClearEntity(moved);
  moved.Type = core::TypePunch;
  long n = 2;
  for (auto _ : state) {
    state.PauseTiming();
    SaveUndoState(-1);
    n = n % (records - 1) + 2;
    moved.Points[4] = {static_cast<float>(n), 1.0f};
    workfiles::WriteRecord(WorkFiles.Main, n, moved);
    state.ResumeTiming();
    DropUndoState(MainSession);
  }
  double copyMs = 0;
  constexpr int kCopies = 3;
  for (int k = 0; k < kCopies; ++k) {
    fs::remove(dir / "Copy.drw");
    const auto t0 = std::chrono::steady_clock::now();
    fs::copy_file(dir / "DrawMain.drw", dir / "Copy.drw");
    copyMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["copy ms"] = copyMs / kCopies;
  WorkFiles.Main.Close();
  {
    std::error_code gone;  // the removal thread may be taking a file of it meanwhile
    fs::remove_all(dir, gone);
  }
}
BENCHMARK(BM_DropAfterOneRecord)->Arg(100000)->Arg(300000)->Iterations(8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
