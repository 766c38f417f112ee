// Saving and loading a drawing of 100,000 records (52 MB) against copying
// the same file, and the file search over 500 job folders of 200 drawings.
// The save includes its preview picture; the records are punches. The
// preview alone is drawn on the drawing threads and on one.

#include <benchmark/benchmark.h>

#include "OwnFolder.h"
#include "BenchDrawing.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "files/DrawingLoad.h"
#include "files/DrawingSave.h"
#include "files/FileSearch.h"
#include "files/Preview.h"
#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/ScriptedDialogs.h"
#include "render/DrawEntity.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace {

namespace fs = std::filesystem;

constexpr long kRecords = 100000;

// The path is worked out on the first call and kept, so the setups, the benchmarks and the removal
// at the end of main all name the same folder.
const fs::path& Dir() {
  static const fs::path dir = bench::OwnFolder("strovane_bench_files");
  return dir;
}

// Each benchmark calls this before its timing loop, so building the drawing is not in the time
// reported. It leaves the work file open and the session's globals set for the code that follows.
void SetUpSession() {
  const std::string dir = bench::StartProgramFolder(Dir());
  fs::create_directories(Dir() / "jobs" / "M1" / "Jobs1");
  Config.JobsRoot = dir + "jobs\\";
  Machine.MachineFolder = "M1";
  Config.JobSubDir = "Jobs1";
  // JobDir repeats JobsRoot, MachineFolder and JobSubDir joined, and must name the folder created
  // above; "Jobs1" is also what the save and load benchmarks pass.
  Config.JobDir = Config.JobsRoot + "M1\\Jobs1\\";
  Machine.Quadrant = 1;
  Material.MaterialName = "Default";
  // Empty functions, so a call through these hooks selects no material and sets no caption.
  UndoHooks.SelectMaterial = [](const std::string&) {};
  UndoHooks.SetMainCaption = [] {};

  workfiles::OpenMainWorkFile();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kRecords) * core::kEntityRecordSize);
  for (long n = 1; n <= kRecords; ++n) {
    core::EntityRecord r;
    core::ClearEntity(r);
    // Record 1 is the header and counts itself, so the drawing holds 99,999 punches.
    r.Type = n == 1 ? core::TypeHeader : core::TypePunch;
    r.RecordCount = n == 1 ? kRecords : 0;
    if (n == 1) {
      r.Params[1] = 3000;
      r.Params[2] = 1500;
    } else {
      // The division is a whole-number one, which lays the punches out in rows of 300. Record
      // 100,000 gets x = 100 * 10 = 1000 and y = 333 * 4 = 1332; the largest x is 2990, so every
      // punch stays within the header's 3000 x 1500.
      r.Points[4] = {static_cast<float>(n % 300) * 10, static_cast<float>(n / 300) * 4};
      core::UpdateEntity(r);
    }
    // Records are numbered from 1 but the buffer starts at 0, hence n - 1.
    core::WriteEntity(r, bytes.data() + (n - 1) * core::kEntityRecordSize);
  }
  WorkFiles.Main.PutRange(1, bytes);
  // The copy baseline reads this file by its path, so the records have to be in it by then.
  WorkFiles.Main.Flush();
  // The records went in as raw bytes, so both counts are set here by hand to match them.
  MainSession.RecordCount = kRecords;
  MainSession.StoredRecordCount = kRecords;
}

// Baseline: the drawing file copied as `cp` copies it.
void BM_CopyDrawingFile(benchmark::State& state) {
  SetUpSession();
  const std::string to = (Dir() / "copy.drw").string();
  for (auto _ : state) platform::CopyFileTo(workfiles::MainWorkFilePath(), to);
  state.SetBytesProcessed(state.iterations() * kRecords * core::kEntityRecordSize);
}
BENCHMARK(BM_CopyDrawingFile)->Unit(benchmark::kMillisecond);

void BM_SaveDrawing(benchmark::State& state) {
  SetUpSession();
  platform::ScriptedDialogs dialogs;
  for (auto _ : state) {
    dialogs.answers.push_back(platform::AnswerYes);  // overwrite the last one
    if (SaveDrawing("Jobs1", "Large") != SaveResult::Saved) state.SkipWithError("not saved");
  }
  // The same byte count as in the copy and the load, so the three rates compare directly; the
  // preview's bytes are not counted.
  state.SetBytesProcessed(state.iterations() * kRecords * core::kEntityRecordSize);
}
BENCHMARK(BM_SaveDrawing)->Unit(benchmark::kMillisecond);

void BM_LoadDrawing(benchmark::State& state) {
  SetUpSession();
  platform::ScriptedDialogs dialogs;
  // Answers the overwrite question should a drawing of this name be left from an earlier run of
  // the function.
  dialogs.answers.push_back(platform::AnswerYes);
  SaveDrawing("Jobs1", "Large");
  for (auto _ : state)
    if (!LoadDrawing("Jobs1", "Large")) state.SkipWithError("not loaded");
  state.SetBytesProcessed(state.iterations() * kRecords * core::kEntityRecordSize);
}
BENCHMARK(BM_LoadDrawing)->Unit(benchmark::kMillisecond);

// The save's preview picture alone, on the drawing threads and on one (as
// it was drawn before), the punches tooled so each hit draws its tool's
// outline.
void Preview(benchmark::State& state, int threads) {
  SetUpSession();
  core::ToolingBlock round;
  core::ClearToolingBlock(round);
  round.Tooled = -1;
  round.Letter = "A";
  round.Sizes[1] = 6;
  round.StationNumber = 1;
  round.StationType = 10;
  std::vector<core::EntityRecord> records;
  // Starts at record 2 to leave the header untouched.
  WorkFiles.Main.ReadRecords(2, kRecords - 1, records);
  for (core::EntityRecord& r : records) r.Tool = round;
  WorkFiles.Main.WriteRecords(2, records);
  View.ShowOptions[2] = -1;  // tooling shown
  RedrawThreads = threads;
  const std::string stem = (Dir() / "Preview").string();
  for (auto _ : state)
    if (!SaveDrawingPreview(stem, "")) state.SkipWithError("no preview");
  // The number actually used, since a request of 0 names none.
  state.counters["threads"] = RedrawThreadsUsed;
  // These globals outlive the function; left set, they would carry over into benchmarks run later.
  RedrawThreads = 0;
  View.ShowOptions[2] = 0;
}
void BM_SavePreview(benchmark::State& state) { Preview(state, 0); }
BENCHMARK(BM_SavePreview)->Unit(benchmark::kMillisecond);
void BM_SavePreviewOneThread(benchmark::State& state) { Preview(state, 1); }
BENCHMARK(BM_SavePreviewOneThread)->Unit(benchmark::kMillisecond);

// Baseline: listing the same folders and files without the search.
void SetUpJobFolders() {
  SetUpSession();
  for (int f = 0; f < 500; ++f) {
    const fs::path folder = Dir() / "jobs" / "M1" / ("Job" + std::to_string(f));
    fs::create_directories(folder);
    // The temporary stream creates an empty file and closes it at once; 500 x 200 makes 100,000
    // files.
    for (int d = 0; d < 200; ++d) std::ofstream(folder / ("Part" + std::to_string(d) + ".drw"));
  }
}

void BM_ListJobFolders(benchmark::State& state) {
  SetUpJobFolders();
  for (auto _ : state) {
    std::size_t files = 0;
    for (const auto& folder : fs::directory_iterator(Dir() / "jobs" / "M1"))
      for (const auto& file : fs::directory_iterator(folder.path())) files += file.is_regular_file() ? 1 : 0;
    benchmark::DoNotOptimize(files);
  }
}
BENCHMARK(BM_ListJobFolders)->Unit(benchmark::kMillisecond);

void BM_SearchJobFolders(benchmark::State& state) {
  SetUpJobFolders();
  // The text differs in case from the file names. With case ignored, Part19 and Part190 to Part199
  // contain it, 11 files a folder.
  for (auto _ : state) benchmark::DoNotOptimize(SearchJobFolders("part19", 1));
}
BENCHMARK(BM_SearchJobFolders)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Has to come before the application is created, when Qt reads it; the 0 keeps a platform
  // already set in the environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  platform::InitApplication(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // The benchmarks leave the work file open, so it is closed before the folder is removed.
  WorkFiles.Main.Close();
  fs::remove_all(Dir());
  return 0;
}
