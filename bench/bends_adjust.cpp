// Bend associations on a drawing of 10,000 records with 20 bend lines of
// 500 attached entities each, beside a plain baseline in the same run:
// - PlainCopy: the work file and its 20 association files copied as they
//   stand (the least any pass over them costs);
// - DeleteRenumbering: the renumbering of the association files after a
//   delete of every tenth record (one pass over every file);
// - MoveBendsFirst: the bend lines, standing last, moved to the front with
//   their attachments renumbered;
// - AdjustForBends: the whole Adjust for Bends command (the pass, the undo
//   checkpoint, the work file replaced, the restore copy).
// The drawing is set up again before each run of the last three.

#include <benchmark/benchmark.h>

#include "OwnFolder.h"
#include "BenchDrawing.h"

#include <filesystem>
#include <string>
#include <vector>

#include "bends/BendCommands.h"
#include "canvas_core/RecordMoves.h"
#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "bends/BendTable.h"
#include "platform/Files.h"
#include "workfiles/BendLinks.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kRecords = 10000;
constexpr std::int32_t kBends = 20;
constexpr std::int32_t kAttached = 500;

std::string Folder() { return (bench::OwnFolder("strovane_bench_bends")).string() + "/"; }

core::EntityRecord BendLine(std::int32_t b) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeBendLine;
  r.Name = "Bend Line";
  r.TypeOption = static_cast<std::int16_t>(b + 1);
  const float x = 100.0f + 100.0f * static_cast<float>(b);
  r.Points[1] = {x, 0};
  r.Points[3] = {x, 2000};
  r.Params[1] = 2000;
  r.Params[10] = 90;
  r.Params[6] = 1;
  r.Params[12] = 90;
  r.Params[14] = 180;
  r.IntParams[1] = -1;
  r.IntParams[5] = -1;
  core::UpdateEntity(r);
  return r;
}

core::EntityRecord Entity(std::int32_t k) {
  core::EntityRecord r;
  core::ClearEntity(r);
  const float x = static_cast<float>(10 + (k % 200) * 10), y = static_cast<float>(10 + (k / 200) * 10);
  if (k % 2 == 0) {
    r.Type = core::TypeLineProfile;
    r.Name = "Line Profile";
    r.Points[1] = {x, y};
    r.Points[3] = {x + 35, y};
    r.Params[1] = 35;
  } else {
    r.Type = core::TypePunch;
    r.Name = "Punch";
    r.Points[4] = {x, y};
  }
  core::UpdateEntity(r);
  return r;
}

// The drawing with its bend lines first, or last; every bend lists 500 of
// the other records, in record order.
void SetUpDrawing(bool bendsLast) {
  static bool made = false;
  const std::string d = Folder();
  if (!made) {
    fs::remove_all(d);
    fs::create_directories(fs::path(d) / "Undo");
    BendTableRecord die;
    die.InUse = 1;
    die.DieRadius = 1;
    die.Offset = 0.5f;
    die.Allowances.fill(2);
    WriteBendTable(d + "Steel.bnd", {die});
    made = true;
  }
  ClearSessionState();
  ResetSettings();
  Config.InstallDir = d;
  Config.ProgramDir = d;
  Config.RestorePrefix = d + "Undo\\Restore.";
  Work.DrawMainStem = d + "DrawMain";
  Work.UndrawPrefix = d + "Undo\\Undraw";
  Machine.MaterialDir = d;
  Material.MaterialName = "Steel";
  Machine.Quadrant = 1;
  WorkFiles.Main.Close();
  for (const std::string& path : workfiles::BendLinkFiles(Work.DrawMainStem)) platform::DeleteFile(path);
  workfiles::OpenMainWorkFile();
  const std::int32_t entities = kRecords - 1;
  const std::int32_t others = entities - kBends;
  const std::int32_t firstOther = bendsLast ? 2 : 2 + kBends;
  bench::WriteMainDrawing(entities, 4000, 2000, [&](std::int32_t k) {
    const bool bend = bendsLast ? k >= others : k < kBends;
    return bend ? BendLine(bendsLast ? k - others : k) : Entity(k);
  });
  for (std::int32_t b = 0; b < kBends; ++b) {
    std::vector<workfiles::BendLinkEntry> entries;
    for (std::int32_t i = 0; i < kAttached; ++i)
      entries.push_back({firstOther + (b * kAttached + i) % others, 1});
    entries.push_back({0, 0});
    workfiles::WriteBendLinks(workfiles::BendLinkPath(Work.DrawMainStem, b + 1), entries);
  }
}

void PlainCopy(benchmark::State& state) {
  SetUpDrawing(false);
  const std::string copy = Folder() + "Copy";
  for (auto _ : state) {
    WorkFiles.Main.WriteCopy(copy + ".drw");
    for (const std::string& path : workfiles::BendLinkFiles(Work.DrawMainStem))
      platform::CopyFileTo(path, copy + path.substr(path.rfind('.')));
  }
  state.counters["files"] = static_cast<double>(workfiles::BendLinkFiles(Work.DrawMainStem).size()) + 1;
}

void DeleteRenumbering(benchmark::State& state) {
  std::size_t left = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SetUpDrawing(false);
    workfiles::RecordRenumbering renumbering;
    std::int32_t next = 1;
    for (std::int32_t n = 2; n <= kRecords; ++n) {
      if (n > kBends + 1 && n % 10 == 0)
        renumbering.Drop(n);
      else
        renumbering.Keep(n, ++next);
    }
    state.ResumeTiming();
    workfiles::RenumberBendLinks(Work.DrawMainStem, renumbering);
    state.PauseTiming();
    left = workfiles::AttachedRecords(Work.DrawMainStem, 1).size();
    state.ResumeTiming();
  }
  state.counters["bend1_left"] = static_cast<double>(left);
}

void MoveBendsFirstCommand(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    SetUpDrawing(true);
    state.ResumeTiming();
    MoveBendsFirst();
  }
  state.counters["first_type"] = MainSession.RecordCount > 1 ? workfiles::ReadRecord(WorkFiles.Main, 2).Type : 0;
}

void AdjustForBends(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    SetUpDrawing(false);
    state.ResumeTiming();
    AdjustForBendAllowances(0);
  }
  state.counters["records"] = MainSession.RecordCount;
  state.counters["bend_files"] = static_cast<double>(workfiles::BendLinkFiles(Work.DrawMainStem).size());
}

BENCHMARK(PlainCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(DeleteRenumbering)->Unit(benchmark::kMillisecond);
BENCHMARK(MoveBendsFirstCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(AdjustForBends)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
