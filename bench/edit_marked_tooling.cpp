// Apply Tooling on 2,000 marked line profiles with one confirmation: the
// line tooling dialog of the first opens in Apply mode with the profile
// head and is confirmed with "Punch Pierce" ticked; the other 1,999 take
// the same tooling as like entities, each with its pierce punch placed
// before it (4,000 records afterwards), beside a plain baseline in the
// same run: one pass reading every record of the same drawing and writing
// it back with its mark taken off.
#include <benchmark/benchmark.h>

#include "OffscreenApp.h"
#include "OwnFolder.h"
#include "BenchDrawing.h"

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "edit/EditCommands.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "tooling/ToolingFrame.h"
#include "tooling/ToolsInUse.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kLines = 2000;

QApplication* App() { return bench::OffscreenApp("bench_edit_marked_tooling"); }

core::EntityRecord MarkedLine(std::int32_t k) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeLineProfile;
  r.Name = "Line Profile";
  const float y = static_cast<float>(k % 1000), x = static_cast<float>(k / 1000) * 1200;
  r.Points[1] = {x, y};
  r.Points[3] = {x + 50 + static_cast<float>(k % 7), y};
  r.Params[1] = r.Points[3].X - x;
  r.MarkFlag = -1;
  core::UpdateEntity(r);
  return r;
}

void SetUp() {
  App();
  const fs::path dir = bench::OwnFolder("strovane_bench_marked_tooling");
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
  Material.ToolLibraryPrefix = d + "Full Library.";
  Command.ToolingFormLeft = Command.ToolingFormTop = -999.0f;
  Machine.PunchMachine = -1;
  Machine.ProfilerPresent = -1;
  Stations.ProfilerStation = 6;
  Stations.ProfilerStationName = "Plasma";
  for (int n = 1; n <= 6; ++n) {
    StationRecord& st = Stations.StationTable[static_cast<std::size_t>(n)];
    st.StationNumber = static_cast<std::int16_t>(n);
    st.StationName = "Station " + std::to_string(n);
    st.StationType = n == 6 ? 1 : 10;
    st.Capacity = st.Free = 4;
  }
  ToolsInUse.assign(121, ToolInUseEntry{});
  core::ToolingBlock& pierce = Material.DefaultPierceTool;
  pierce.Tooled = -1;
  pierce.Letter = "A";
  pierce.Description = "Round 3";
  pierce.Sizes[1] = pierce.Sizes[2] = 3;
  pierce.StationNumber = 2;
  pierce.StationType = 10;
  MainSession.InputMode = 1;

  workfiles::OpenMainWorkFile();
  bench::WriteMainDrawing(kLines, 2500, 1250, MarkedLine);
  MainSession.MarkedCount = kLines;
}

// Confirms the line tooling dialog with "Punch Pierce" once it is open.
void ConfirmWhenOpen() {
  platform::Form& form = LineTolDialog(MainSession).Form();
  platform::CallLater(0, [&form] {
    form.Get<platform::CheckBox>("PierceCheck")->SetValue(1);
    form.Get<platform::CommandButton>("ToolingOk")->Press();
  });
}

void ApplyToolingWithPiercePunches(benchmark::State& state) {
  std::int32_t after = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SetUp();
    ConfirmWhenOpen();
    state.ResumeTiming();
    RunToolingCommand(1);
    after = MainSession.RecordCount;
  }
  state.counters["records"] = after;
  state.counters["marked"] = MainSession.MarkedCount;
}
BENCHMARK(ApplyToolingWithPiercePunches)->Unit(benchmark::kMillisecond)->Iterations(5);

void ReadWriteBaseline(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    SetUp();
    state.ResumeTiming();
    core::EntityRecord r;
    for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
      ReadMainRecord(n, r);
      r.MarkFlag = 0;
      WriteMainRecord(n, r);
    }
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(ReadWriteBaseline)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
