// The Apply-mode opening of the obround tooling dialog with 32,767-record
// "F" and "A" libraries, in which no tool fits, so that all eight passes of
// the automatic choice run and the dialog then lists the round tools:
// load, first focus and close. Baseline: reading the two library files
// once each, in the same run.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "OffscreenApp.h"
#include "OwnFolder.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "core/ToolLibrary.h"
#include "platform/Files.h"
#include "platform/ScriptedDialogs.h"
#include "tooling/ShapeToolRules.h"
#include "tooling/ToolingEngine.h"
#include "tooling/ToolingFrame.h"
#include "tooling/ToolsInUse.h"
#include "workfiles/SessionState.h"

namespace {

namespace fs = std::filesystem;

QApplication* App() { return bench::OffscreenApp("bench_tooling_shapes"); }

ToolRecord Tool(const std::string& letter, float s1, float s2, std::int16_t station) {
  ToolRecord t;
  t.Letter = letter;
  t.ToolName = letter + " " + std::to_string(static_cast<int>(s1 * 10));
  t.Sizes[1] = s1;
  t.Sizes[2] = s2;
  for (int k = 1; k <= 6; ++k) t.Angles[k] = -1;
  t.Slots[1] = {station, 10};
  t.Angles[1] = 0;
  t.Slots[2] = {static_cast<std::int16_t>(station % 60 + 1), 10};
  t.Angles[2] = 90;
  return t;
}

void WriteLibrary(const std::string& letter, const std::vector<ToolRecord>& tools) {
  std::vector<std::uint8_t> bytes;
  for (const ToolRecord& t : tools) {
    const std::vector<std::uint8_t> one = ToolRecordToBytes(t);
    bytes.insert(bytes.end(), one.begin(), one.end());
  }
  platform::RecordFile file;
  file.OpenOrCreate(Material.ToolLibraryPrefix + letter, kToolRecordBytes);
  file.PutRange(1, bytes);
}

void SetUp() {
  App();
  const fs::path dir = bench::OwnFolder("strovane_bench_tooling_shapes");
  fs::remove_all(dir);
  fs::create_directories(dir);
  ResetProgramState();
  const std::string d = dir.string() + "/";
  Config.ProgramDir = d;
  Machine.PunchMachine = -1;
  Machine.ProfileLibraryDir = d;
  Material.ToolLibraryPrefix = d + "Full Library.";
  Tolerances.MatchTolerance = 0.1;
  for (int n = 1; n <= 64; ++n) {
    StationRecord& st = Stations.StationTable[static_cast<std::size_t>(n)];
    st.StationNumber = static_cast<std::int16_t>(n);
    st.StationName = "Station " + std::to_string(n);
    st.StationType = 10;
    st.Capacity = st.Free = 4;
  }
  ClearToolsInUse(kMainDrawing, ToolsInUse);
  // Obround punches 12 mm wide and round tools of 20 mm and more: none fits
  // a 30 by 10 obround.
  std::vector<ToolRecord> obrounds, rounds;
  for (int k = 0; k < kMaxLibraryRecords; ++k) {
    const auto station = static_cast<std::int16_t>(1 + k % 60);
    obrounds.push_back(Tool("F", 20.0f + static_cast<float>(k % 400) / 10.0f, 12, station));
    rounds.push_back(Tool("A", 20.0f + static_cast<float>(k % 900) / 10.0f, 0, station));
  }
  WriteLibrary("F", obrounds);
  WriteLibrary("A", rounds);
  core::EntityRecord& e = Command.CurrentEntity;
  core::ClearEntity(e);
  e.Type = core::TypeObround;
  e.Params[1] = 30;
  e.Params[2] = 10;
  e.Params[5] = 20;
  e.CompSide = -1;
  MainSession.ApplyFlag = -1;
  MainSession.InputMode = 3;
}

void ApplyOpening(benchmark::State& state) {
  SetUp();
  platform::ScriptedDialogs dialogs;
  ToolingFrame& d = ObrndTolDialog(MainSession);
  for (auto _ : state) {
    d.Begin();
    d.PressCancel();
  }
}
BENCHMARK(ApplyOpening)->Unit(benchmark::kMillisecond);

// The automatic choice alone, without the window.
void ApplyChoice(benchmark::State& state) {
  SetUp();
  const ObroundCut cut = ObroundCut::From(Command.CurrentEntity);
  for (auto _ : state) {
    LibraryCache libraries;
    const ShapeChoice c = ChooseObroundTool(CurrentOfferContext(), cut, &libraries);
    benchmark::DoNotOptimize(c.Sizes.size());
  }
}
BENCHMARK(ApplyChoice)->Unit(benchmark::kMillisecond);

void ApplyOpeningBaseline(benchmark::State& state) {
  SetUp();
  for (auto _ : state) {
    const ToolLibrary f = ReadToolLibrary("F");
    const ToolLibrary a = ReadToolLibrary("A");
    benchmark::DoNotOptimize(f.Count() + a.Count());
  }
}
BENCHMARK(ApplyOpeningBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
