// The tool library side on large drawings, each beside a plain baseline in
// the same run:
// - BuildToolsInUse with expansion on 2,000 entities of which 500 carry the
//   same associative tooling, against reading and decoding the records;
// - BuildToolsInUse over 100,000 punches of three tools, as every Ok of an
//   input dialog runs it (the work file's store walked in place, its records
//   decoded once), and the same with no record decoded yet, as after a
//   load ("AfterLoad"), and with every record decoded, as a load leaves
//   them ("Decoded"), against the same copy-and-decode of every record
//   the rebuild used to make and against one copy of the work file;
// - ApplyToolOrder on 20,000 records with 150 order entries in 10 reposition
//   groups, against reading every record and writing it to a scratch file.

#include <benchmark/benchmark.h>

#include "OwnFolder.h"
#include "BenchDrawing.h"

#include <filesystem>
#include <string>
#include <vector>

#include "core/EntityRecord.h"
#include "core/Settings.h"
#include "tooling/ToolOrder.h"
#include "tooling/ToolsInUse.h"
#include "workfiles/SessionState.h"
#include "workfiles/SubsystemLinks.h"
#include "workfiles/WorkFiles.h"

namespace {

namespace fs = std::filesystem;

core::ToolingBlock PunchTool(int k) {
  core::ToolingBlock b;
  b.Tooled = -1;
  b.Letter = "B";
  b.Description = "Square " + std::to_string(k);
  b.Sizes[1] = static_cast<float>(k);
  b.StationNumber = static_cast<std::int16_t>(1 + k % 40);
  b.StationType = 10;
  return b;
}

std::string SetUpSession(const std::string& name, std::int32_t records, const std::vector<core::EntityRecord>& kinds) {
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
  Material.ToolLibraryPrefix = d + "Full Library.";
  workfiles::OpenMainWorkFile();
  bench::WriteMainDrawing(records - 1, 0, 0,
                          [&kinds](std::int32_t k) { return kinds[static_cast<std::size_t>(k + 2) % kinds.size()]; });
  return d;
}

// Reads and decodes records 2 to RecordCount, counting the tooled ones.
void PlainScan(benchmark::State& state) {
  std::vector<std::uint8_t> bytes;
  int tooled = 0;
  WorkFiles.Main.GetRange(2, MainSession.RecordCount - 1, bytes);
  for (std::int32_t k = 0; k < MainSession.RecordCount - 1; ++k) {
    core::EntityRecord r;
    core::ReadEntity(bytes.data() + static_cast<std::size_t>(k) * core::kEntityRecordSize, r);
    tooled += r.Tool.Tooled != 0;
  }
  benchmark::DoNotOptimize(tooled);
  state.counters["tooled"] = tooled;
}

std::vector<core::EntityRecord> ToolsInUseKinds() {
  std::vector<core::EntityRecord> kinds;
  for (int k = 0; k < 4; ++k) {
    core::EntityRecord r;
    core::ClearEntity(r);
    if (k == 0) {
      r.Type = core::TypeCircle;
      r.Text = "Circle 20";
      r.Tool.Tooled = -1;
      r.Tool.Letter = "U";
      r.Tool.Description = "Four Hits";
      r.Tool.StationNumber = 3;
      r.Tool.StationType = core::StationTypeAssociative;
    } else {
      r.Type = core::TypePunch;
      r.Tool = PunchTool(k);
    }
    kinds.push_back(r);
  }
  return kinds;
}

void WriteToolingDrawing(const std::string& path) {
  platform::RecordFile file;
  file.OpenOrCreate(path, core::kEntityRecordSize);
  core::EntityRecord header;
  core::ClearEntity(header);
  header.Type = core::TypeHeader;
  header.RecordCount = 5;
  workfiles::WriteRecord(file, 1, header);
  for (int k = 2; k <= 5; ++k) {
    core::EntityRecord r;
    core::ClearEntity(r);
    r.Type = core::TypePunch;
    r.Tool = PunchTool(10 + k);
    workfiles::WriteRecord(file, k, r);
  }
}

void BM_BuildToolsInUseExpanded(benchmark::State& state) {
  const std::string dir = SetUpSession("strovane_bench_tools", 2001, ToolsInUseKinds());
  const std::string tooling = dir + "3.drw";
  WriteToolingDrawing(tooling);
  SubsystemLinks.ShapeLibraryPath = [tooling](const core::EntityRecord&, std::int16_t, const std::string&,
                                              const std::string&) { return tooling; };
  for (auto _ : state) BuildToolsInUse();
  state.counters["entries"] = static_cast<double>(FreeToolInUseEntry(ToolsInUse) - 1);
  SubsystemLinks.Reset();
  WorkFiles.Main.Close();
  fs::remove_all(dir);
}
BENCHMARK(BM_BuildToolsInUseExpanded)->Unit(benchmark::kMillisecond);

void BM_BuildToolsInUseBaseline(benchmark::State& state) {
  const std::string dir = SetUpSession("strovane_bench_tools_plain", 2001, ToolsInUseKinds());
  for (auto _ : state) PlainScan(state);
  WorkFiles.Main.Close();
  fs::remove_all(dir);
}
BENCHMARK(BM_BuildToolsInUseBaseline)->Unit(benchmark::kMillisecond);

std::vector<core::EntityRecord> PunchKinds() {
  std::vector<core::EntityRecord> kinds;
  for (int k = 1; k <= 3; ++k) {
    core::EntityRecord r;
    core::ClearEntity(r);
    r.Type = core::TypePunch;
    r.Tool = PunchTool(k);
    kinds.push_back(r);
  }
  return kinds;
}

void BM_BuildToolsInUseWhole(benchmark::State& state) {
  const std::string dir = SetUpSession("strovane_bench_tools_whole", static_cast<std::int32_t>(state.range(0)), PunchKinds());
  for (auto _ : state) BuildToolsInUse();
  state.counters["entries"] = static_cast<double>(FreeToolInUseEntry(ToolsInUse) - 1);
  state.counters["uses"] = static_cast<double>(ToolsInUse[1].UseCount + ToolsInUse[2].UseCount + ToolsInUse[3].UseCount);
  WorkFiles.Main.Close();
  fs::remove_all(dir);
}
BENCHMARK(BM_BuildToolsInUseWhole)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same as the first rebuild after a load: no record of the store
// decoded yet.
void BM_BuildToolsInUseWholeAfterLoad(benchmark::State& state) {
  const std::string dir = SetUpSession("strovane_bench_tools_load", static_cast<std::int32_t>(state.range(0)), PunchKinds());
  for (auto _ : state) {
    state.PauseTiming();
    WorkFiles.Main.Reload();
    state.ResumeTiming();
    BuildToolsInUse();
  }
  state.counters["uses"] = static_cast<double>(ToolsInUse[1].UseCount + ToolsInUse[2].UseCount + ToolsInUse[3].UseCount);
  WorkFiles.Main.Close();
  fs::remove_all(dir);
}
BENCHMARK(BM_BuildToolsInUseWholeAfterLoad)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same with every record decoded, as the rebuild at the end of a load
// finds them (counted in stretches on the threads the process may use).
void BM_BuildToolsInUseWholeDecoded(benchmark::State& state) {
  const std::string dir = SetUpSession("strovane_bench_tools_decoded", static_cast<std::int32_t>(state.range(0)), PunchKinds());
  WorkFiles.Main.DecodeAll();
  for (auto _ : state) BuildToolsInUse();
  state.counters["uses"] = static_cast<double>(ToolsInUse[1].UseCount + ToolsInUse[2].UseCount + ToolsInUse[3].UseCount);
  WorkFiles.Main.Close();
  fs::remove_all(dir);
}
BENCHMARK(BM_BuildToolsInUseWholeDecoded)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

// What the rebuild did before walking the store: every record's bytes
// copied out and decoded again.
void BM_BuildToolsInUseWholeCopyAndDecode(benchmark::State& state) {
  const std::string dir = SetUpSession("strovane_bench_tools_decode", static_cast<std::int32_t>(state.range(0)), PunchKinds());
  for (auto _ : state) PlainScan(state);
  WorkFiles.Main.Close();
  fs::remove_all(dir);
}
BENCHMARK(BM_BuildToolsInUseWholeCopyAndDecode)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_BuildToolsInUseWholeCopyBaseline(benchmark::State& state) {
  const std::string dir = SetUpSession("strovane_bench_tools_copy", static_cast<std::int32_t>(state.range(0)), PunchKinds());
  for (auto _ : state) fs::copy_file(dir + "DrawMain.drw", dir + "Copy.drw", fs::copy_options::overwrite_existing);
  WorkFiles.Main.Close();
  fs::remove_all(dir);
}
BENCHMARK(BM_BuildToolsInUseWholeCopyBaseline)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

// 20,000 records: 150 tools spread over the drawing, every seventh record a
// move, a reposition closing each tenth of the drawing.
std::vector<core::EntityRecord> OrderKinds() {
  std::vector<core::EntityRecord> kinds;
  for (int k = 0; k < 2000; ++k) {
    core::EntityRecord r;
    core::ClearEntity(r);
    if (k == 1999) {
      r.Type = core::TypeReposition;
    } else if (k % 7 == 0) {
      r.Type = core::TypeMove;
    } else {
      r.Type = core::TypePunch;
      r.Tool = PunchTool(1 + (k * 37) % 150);
    }
    kinds.push_back(r);
  }
  return kinds;
}

JobToolList OrderList() {
  JobToolList list;
  for (int k = 150; k >= 1; --k) {
    const core::ToolingBlock t = PunchTool(k);
    JobToolRow row;
    row.Entry.Letter = t.Letter.Str();
    row.Entry.Description = t.Description.Str();
    row.Entry.Sizes = t.Sizes;
    row.Entry.Station = {t.StationNumber, t.StationType};
    row.Entry.AngleGroup = static_cast<std::int16_t>(list.Rows.size());
    list.Rows.push_back(row);
    list.IndexAngles.emplace_back(1, 0.0);
  }
  return list;
}

void BM_ApplyToolOrder(benchmark::State& state) {
  const std::string dir = SetUpSession("strovane_bench_order", 20000, OrderKinds());
  const JobToolList list = OrderList();
  for (auto _ : state) ApplyToolOrder(MainSession, list);
  WorkFiles.Main.Close();
  fs::remove_all(dir);
}
BENCHMARK(BM_ApplyToolOrder)->Unit(benchmark::kMillisecond);

void BM_ApplyToolOrderBaseline(benchmark::State& state) {
  const std::string dir = SetUpSession("strovane_bench_order_plain", 20000, OrderKinds());
  for (auto _ : state) {
    std::vector<std::uint8_t> bytes;
    WorkFiles.Main.GetRange(1, MainSession.RecordCount, bytes);
    platform::RecordFile scratch;
    scratch.OpenOrCreate(dir + "Copy.tmp", core::kEntityRecordSize);
    scratch.PutRange(1, bytes);
    scratch.Flush();
  }
  WorkFiles.Main.Close();
  fs::remove_all(dir);
}
BENCHMARK(BM_ApplyToolOrderBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
