// The tooling window's commands on its marked records against the same
// command on the main drawing, in one run (argument 0 the main session, 1
// the tooling session):
// - Apply Tooling on 1,000 equal marked circles: one circle tooling dialog
//   for the first, confirmed with a round tool, and 999 like records taking
//   the same tooling;
// - Double Hits on 2,000 marked tooled punches and lines, half of them
//   hitting again where an earlier one hits.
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
#include "core/Settings.h"
#include "core/ToolLibrary.h"
#include "edit/DoubleHits.h"
#include "edit/MarkedTooling.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "tooling/ToolingForms.h"
#include "tooling/ToolingFrame.h"
#include "tooling/ToolsInUse.h"
#include "workfiles/EditSession.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace {

namespace fs = std::filesystem;
using core::EntityRecord;

QApplication* App() { return bench::OffscreenApp("bench_itool_marked"); }

EditSession& SessionOf(const benchmark::State& state) { return state.range(0) == 0 ? MainSession : ToolingSession; }

EntityRecord Blank(std::int16_t type, const char* name) {
  EntityRecord r;
  core::ClearEntity(r);
  r.Type = type;
  r.Name = name;
  return r;
}

EntityRecord MarkedCircle(std::int32_t k) {
  EntityRecord r = Blank(core::TypeCircle, "Circle");
  r.Points[4] = {static_cast<float>(20 + (k % 50) * 40), static_cast<float>(20 + (k / 50) * 40)};
  r.Params[1] = 5;
  r.CompSide = -1;
  r.MarkFlag = -1;
  core::UpdateEntity(r);
  return r;
}

core::ToolingBlock RoundTool() {
  core::ToolingBlock t;
  t.Tooled = -1;
  t.Letter = "A";
  t.Description = "Round 5";
  t.Sizes[1] = t.Sizes[2] = 5;
  t.StationNumber = 1;
  t.StationType = 10;
  return t;
}

// Punches and lines in pairs of equal ones: every second record is the
// double hit of the one before it.
EntityRecord MarkedHit(std::int32_t k) {
  const std::int32_t pair = k / 2;
  const float x = static_cast<float>(10 + (pair % 40) * 50), y = static_cast<float>(10 + (pair / 40) * 20);
  EntityRecord r;
  if (pair % 2 == 0) {
    r = Blank(core::TypePunch, "Punch");
    r.Points[4] = {x, y};
  } else {
    r = Blank(core::TypeLineProfile, "Line Profile");
    r.Points[1] = {x, y};
    r.Points[3] = {x + 40, y};
    r.Params[1] = 40;
    r.Params[3] = 4;
  }
  r.Tool = RoundTool();
  r.MarkFlag = -1;
  core::UpdateEntity(r);
  return r;
}

// A fresh program folder with the round tools' library, and `make(k)` for
// k below `entities` as the drawing of the session's work file after its
// header; the tooling window stands open for the tooling session.
template <class Make>
void SetUp(EditSession& s, std::int32_t entities, Make make) {
  App();
  const fs::path dir = bench::OwnFolder("strovane_bench_itool_marked");
  fs::remove_all(dir);
  fs::create_directories(dir / "Undo");
  const std::string d = dir.string() + "/";
  ClearSessionState();
  ResetSettings();
  Config.InstallDir = Config.ProgramDir = d;
  Config.RestorePrefix = d + "Undo\\Restore.";
  Work.DrawMainStem = d + "DrawMain";
  Work.DrawIToolStem = d + "DrawITool";
  Work.UndrawPrefix = d + "Undo\\Undraw";
  Work.UntoolPrefix = d + "Undo\\Untool";
  Material.ToolLibraryPrefix = d + "Full Library.";
  Machine.MachineFilePrefix = d + "Demo.";
  Command.ToolingFormLeft = Command.ToolingFormTop = -999.0f;
  Machine.PunchMachine = -1;
  Tolerances.MatchTolerance = 0.1;
  for (int n = 1; n <= 6; ++n) {
    StationRecord& st = Stations.StationTable[static_cast<std::size_t>(n)];
    st.StationNumber = static_cast<std::int16_t>(n);
    st.StationName = "Station " + std::to_string(n);
    st.StationType = 10;
    st.Capacity = st.Free = 4;
  }
  ToolsInUse.assign(121, ToolInUseEntry{});
  ToolingToolsInUse.assign(121, ToolInUseEntry{});
  ToolRecord round;
  round.Letter = "A";
  round.ToolName = "Round 10";
  round.Sizes[1] = round.Sizes[2] = 10;
  for (int k = 1; k <= 6; ++k) round.Angles[k] = -1;
  round.Slots[1] = {3, 10};
  round.Angles[1] = 0;
  platform::RecordFile library;
  library.OpenOrCreate(Material.ToolLibraryPrefix + "A", kToolRecordBytes);
  library.Put(1, ToolRecordToBytes(round));
  library.Close();

  workfiles::OpenMainWorkFile();
  workfiles::OpenToolingWorkFile();
  const std::int32_t records = entities + 1;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(records) * core::kEntityRecordSize);
  EntityRecord header = Blank(core::TypeHeader, "");
  header.RecordCount = records;
  header.Params[1] = 2500;
  header.Params[2] = 1250;
  core::WriteEntity(header, bytes.data());
  for (std::int32_t k = 0; k < entities; ++k)
    core::WriteEntity(make(k), bytes.data() + static_cast<std::size_t>(k + 1) * core::kEntityRecordSize);
  platform::RecordFile& file = s.Window == CanvasWindow::Tooling ? WorkFiles.ITool : WorkFiles.Main;
  file.PutRange(1, bytes);
  file.Flush();
  if (s.Window != CanvasWindow::Tooling) {
    EntityRecord empty = header;
    empty.RecordCount = 1;
    std::vector<std::uint8_t> one(core::kEntityRecordSize);
    core::WriteEntity(empty, one.data());
    WorkFiles.ITool.PutRange(1, one);
  }
  MainSession.RecordCount = MainSession.StoredRecordCount = s.Window == CanvasWindow::Tooling ? 1 : records;
  ToolingSession.RecordCount = ToolingSession.StoredRecordCount = s.Window == CanvasWindow::Tooling ? records : 1;
  s.MarkedCount = entities;
  s.InputMode = 1;
  ToolingSession.WindowOpen = -1;
}

// Picks the round 10 and presses Ok once the circle tooling dialog opens.
void ConfirmWhenOpen(EditSession& s) {
  platform::Form& form = CircTolDialog(s).Form();
  platform::CallLater(0, [&form] {
    auto* sizes = form.Get<platform::ComboBox>("SizeList");
    for (int k = 0; sizes != nullptr && k < sizes->ListCount(); ++k)
      if (sizes->List(k) == "10") sizes->SetListIndex(k);
    form.Get<platform::CommandButton>("ToolingOk")->Press();
  });
}

void ApplyToolingOnEqualCircles(benchmark::State& state) {
  EditSession& s = SessionOf(state);
  std::int32_t left = -1, tooled = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SetUp(s, 1000, MarkedCircle);
    ConfirmWhenOpen(s);
    state.ResumeTiming();
    RunToolingCommand(s, 1);
    state.PauseTiming();
    left = s.MarkedCount;
    tooled = 0;
    platform::RecordFile& file = s.Window == CanvasWindow::Tooling ? WorkFiles.ITool : WorkFiles.Main;
    for (std::int32_t n = 2; n <= s.RecordCount; ++n)
      if (workfiles::ReadRecord(file, n).Tool.Tooled != 0) ++tooled;
    state.ResumeTiming();
  }
  state.counters["tooled"] = tooled;
  state.counters["marked_left"] = left;
}
BENCHMARK(ApplyToolingOnEqualCircles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

void DoubleHitsOnTooledPunchesAndLines(benchmark::State& state) {
  EditSession& s = SessionOf(state);
  std::int32_t after = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SetUp(s, 2000, MarkedHit);
    state.ResumeTiming();
    RemoveDoubleHits(s);
    after = s.RecordCount - 1;
  }
  state.counters["records_left"] = after;
}
BENCHMARK(DoubleHitsOnTooledPunchesAndLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
