// Zeroing the clamps on a 30,000-record drawing holding 100 Repositions (the
// removal pass that closes the gaps), and the lead chain rebuild of 5,000
// connected lines stored in reverse order in the tooling drawing. Baseline
// for each: one block read and one block write of the same records, in the
// same run.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "OffscreenApp.h"
#include "OwnFolder.h"
#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "machine/LeadChain.h"
#include "machine/MachineForms.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace {

namespace fs = std::filesystem;

// This count includes the header, so 29,999 records follow it. kLines below leaves the header out,
// which is why the chain's drawing has kLines + 1 records.
constexpr long kRecords = 30000;
constexpr long kLines = 5000;

QApplication* App() { return bench::OffscreenApp("bench_machine_sets"); }

// The state is reset before the paths are set, since a later reset would undo them, and the work
// files are opened last because their stems must be known by then. The caller closes the file it
// used and removes the returned folder.
fs::path SetUpFolder() {
  const fs::path dir = bench::OwnFolder("strovane_bench_machine_sets");
  fs::remove_all(dir);
  fs::create_directories(dir / "Undo");
  const std::string d = dir.string() + "/";
  ResetProgramState();
  Config.InstallDir = d;
  Config.ProgramDir = d;
  Work.DrawMainStem = d + "DrawMain";
  Work.DrawIToolStem = d + "DrawITool";
  Tolerances.ChainTolerance = 0.1;
  workfiles::OpenMainWorkFile();
  workfiles::OpenToolingWorkFile();
  return dir;
}

// The count passed in must include the header itself.
core::EntityRecord Header(long count) {
  core::EntityRecord header;
  core::ClearEntity(header);
  header.Type = core::TypeHeader;
  header.RecordCount = static_cast<std::int32_t>(count);
  header.Params[1] = 2500.0f;
  header.Params[2] = 1250.0f;
  return header;
}

// Punches with a Reposition every 300 records.
std::vector<core::EntityRecord> DrawingWithRepositions() {
  std::vector<core::EntityRecord> records{Header(kRecords)};
  // n is the record's number in the file. Repositions fall on 300, 600 and so on up to 30,000,
  // which makes 100 of them, the last one being the final record of the drawing.
  for (long n = 2; n <= kRecords; ++n) {
    core::EntityRecord r;
    core::ClearEntity(r);
    r.Type = n % 300 == 0 ? core::TypeReposition : core::TypePunch;
    r.Points[4] = {static_cast<float>(n % 100), static_cast<float>(n / 100)};
    records.push_back(r);
  }
  return records;
}

// A chain of lines, each starting where the one before it in the chain
// ends, stored last member first.
std::vector<core::EntityRecord> ReversedChain() {
  std::vector<core::EntityRecord> records{Header(kLines + 1)};
  for (long i = kLines - 1; i >= 0; --i) {
    core::EntityRecord r;
    core::ClearEntity(r);
    r.Type = core::TypeLineProfile;
    const float x = static_cast<float>(i % 50) * 10.0f;
    const float y = static_cast<float>(i / 50) * 10.0f;
    r.Points[1] = {x, y};
    r.Points[3] = {static_cast<float>((i + 1) % 50) * 10.0f, static_cast<float>((i + 1) / 50) * 10.0f};
    core::UpdateEntity(r);
    records.push_back(r);
  }
  return records;
}

void BM_ZeroClampsRemovesRepositions(benchmark::State& state) {
  App();
  const fs::path dir = SetUpFolder();
  const std::vector<core::EntityRecord> drawing = DrawingWithRepositions();
  for (auto _ : state) {
    state.PauseTiming();
    // The removal shortens the drawing, so the full set of records and both counts are put back
    // before each pass, outside the timing.
    WorkFiles.Main.WriteRecords(1, drawing);
    MainSession.RecordCount = kRecords;
    MainSession.StoredRecordCount = kRecords;
    state.ResumeTiming();
    RemoveRepositionRecords();
  }
  // 29,900 records should remain, the header among them.
  if (MainSession.RecordCount != kRecords - 100) state.SkipWithError("the repositions were not removed");
  WorkFiles.Main.Close();
  fs::remove_all(dir);
}
BENCHMARK(BM_ZeroClampsRemovesRepositions)->Unit(benchmark::kMillisecond);

void BM_ZeroClampsBaseline(benchmark::State& state) {
  App();
  const fs::path dir = SetUpFolder();
  const std::vector<core::EntityRecord> drawing = DrawingWithRepositions();
  WorkFiles.Main.WriteRecords(1, drawing);
  std::vector<core::EntityRecord> read;
  for (auto _ : state) {
    // Covers the 29,999 records after the header. They are written back unchanged to the same
    // place, so nothing needs restoring between passes.
    WorkFiles.Main.ReadRecords(2, kRecords - 1, read);
    WorkFiles.Main.WriteRecords(2, read);
  }
  WorkFiles.Main.Close();
  fs::remove_all(dir);
}
BENCHMARK(BM_ZeroClampsBaseline)->Unit(benchmark::kMillisecond);

void BM_LeadChainOfReversedLines(benchmark::State& state) {
  App();
  const fs::path dir = SetUpFolder();
  const std::vector<core::EntityRecord> drawing = ReversedChain();
  const core::LeadBlock none;
  const core::ToolingBlock noTool;
  for (auto _ : state) {
    state.PauseTiming();
    // A rebuilt chain is already in order, so the reversed records are stored again to give each
    // pass the same work.
    WorkFiles.ITool.WriteRecords(1, drawing);
    ToolingSession.RecordCount = kLines + 1;
    ToolingSession.StoredRecordCount = kLines + 1;
    state.ResumeTiming();
    // The first line of the chain is the last record.
    RebuildLeadChain(ToolingSession, kLines + 1, none, none, noTool, false);
  }
  if (WorkFiles.ITool.Record(kLines + 1).Points[1].X != 490.0f) state.SkipWithError("the chain was not rebuilt");
  WorkFiles.ITool.Close();
  fs::remove_all(dir);
}
BENCHMARK(BM_LeadChainOfReversedLines)->Unit(benchmark::kMillisecond);

void BM_LeadChainBaseline(benchmark::State& state) {
  App();
  const fs::path dir = SetUpFolder();
  const std::vector<core::EntityRecord> drawing = ReversedChain();
  WorkFiles.ITool.WriteRecords(1, drawing);
  std::vector<core::EntityRecord> read;
  for (auto _ : state) {
    // Takes in the header too, 5,001 records in all, unlike the clamps baseline, which starts at
    // record 2.
    WorkFiles.ITool.ReadRecords(1, kLines + 1, read);
    WorkFiles.ITool.WriteRecords(1, read);
  }
  WorkFiles.ITool.Close();
  fs::remove_all(dir);
}
BENCHMARK(BM_LeadChainBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

// The main supplied here creates no QApplication, which is why the benchmarks call App() first.
BENCHMARK_MAIN();
