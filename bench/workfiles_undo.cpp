// One change's worth of undo bookkeeping on a large drawing: the checkpoint
// before the change and the restore copy after it, with the undo set full.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "OwnFolder.h"
#include "core/EntityRecord.h"
#include "core/Settings.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace {

namespace fs = std::filesystem;

constexpr long kRecords = 30000;

void SetUpSession(const std::string& dir) {
  ClearSessionState();
  ResetSettings();
  Config.InstallDir = dir;
  Config.ProgramDir = dir;
  Config.RestorePrefix = dir + "Undo\\Restore.";
  Work.DrawMainStem = dir + "DrawMain";
  Work.UndrawPrefix = dir + "Undo\\Undraw";
  Work.RedrawPrefix = dir + "Undo\\Redraw";
  fs::create_directories(dir + "Undo");
  Material.MaterialName = "Steel";

  workfiles::OpenMainWorkFile();
  core::EntityRecord record;
  core::ClearEntity(record);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kRecords) * core::kEntityRecordSize);
  for (long n = 1; n <= kRecords; ++n) {
    record.Type = n == 1 ? core::TypeHeader : core::TypePunch;
    record.RecordCount = n == 1 ? kRecords : 0;
    record.Points[4] = {static_cast<float>(n % 100), static_cast<float>(n / 100)};
    record.MarkFlag = n % 1000 == 0 ? -1 : 0;  // a few marked entities
    core::WriteEntity(record, bytes.data() + (n - 1) * core::kEntityRecordSize);
  }
  WorkFiles.Main.PutRange(1, bytes);
  WorkFiles.Main.Flush();
  MainSession.RecordCount = kRecords;
  MainSession.StoredRecordCount = kRecords;
}

void BM_CheckpointAndRestoreCopy(benchmark::State& state) {
  const fs::path dir = bench::OwnFolder("strovane_bench_undo");
  fs::remove_all(dir);
  fs::create_directories(dir);
  SetUpSession(dir.string() + "/");
  // Fill the undo set first, so every checkpoint shifts thirty generations.
  for (int i = 0; i < 30; ++i) SaveUndoState(-1);
  for (auto _ : state) {
    SaveUndoState(-1);
    SaveRestoreCopy();
  }
  WorkFiles.Main.Close();
  fs::remove_all(dir);
}
BENCHMARK(BM_CheckpointAndRestoreCopy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
