// The snap files of drawings of 1,000, 10,000 and 50,000 entities (a fifth
// punched shapes, a tenth profile-cut shapes with leads, the rest profiles,
// punches, patterns and untooled shapes), beside a plain baseline in the
// same run:
// - Build: BuildSnapFiles(1, 3), every file of the set, from nothing;
// - BuildAfterChange: the same after one punch has moved, as every change
//   makes it;
// - CopyBaseline: the work records read into memory once, the first step
//   of every build;
// - MarkStale: what New Drawing, Redraw, a Flip / Rotate Ok, the window's
//   first layout, a load and the restore copy after an Ok or an undo run
//   instead of a build: the set marked stale, its files removed and its
//   build started aside on a thread of its own (the one the mark before
//   started stopped first); a snap before it is done reads the records
//   near its click (bench/edit_snap_session.cpp times the first).
// - MemoryMixed, MemoryTooled: one build from nothing on this drawing and
//   on the redraw benchmark's tooled drawing (bench/BenchDrawing.h): the
//   peak of resident memory the build adds, what it leaves held, the
//   pieces the set's files hold (at the size of a piece in memory) and the
//   work file's size.
// - UpdateAfterAppend, RebuildAfterAppend (and ...Tooled): an Ok appends
//   a punch, then a reader of the whole set waits for it: brought up to
//   date in place aside as after the restore copy's mark, or built anew
//   aside as after a stale mark.
// - UpdateAfterMoveTooled, RebuildAfterMoveTooled: the same for an Ok that
//   moves one record in the middle of the tooled drawing, the click grids
//   included; UpdateAfterReopenTooled: the same when the work file has
//   been opened again since (as an undo of a whole drawing replaced leaves
//   it): the store cannot tell the records written, and the set is built
//   from nothing.
// - CopyWorkFileTooled: the tooled drawing's work file copied into a new
//   folder (as `cp` copies it), the baseline of RebuildAfterAppendTooled.
// And a click at a spot where twenty lines cross among the others (point
// and intersection snap) on the 50,000-entity drawing:
// - Click: SnapToDrawing through the grid of the files' boxes;
// - ScanBaseline: the same files' boxes tested one by one, without the
//   candidates.

#include <benchmark/benchmark.h>

#include "OwnFolder.h"
#include "BenchDrawing.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "edit/EditCommands.h"
#include "edit/Snapping.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/WorkFiles.h"

namespace {

namespace fs = std::filesystem;

constexpr double kSpot = 1500.0;  // the dense spot is (kSpot, kSpot)

core::ToolingBlock Tool(const char* letter, float a, float b, std::int16_t stationType) {
  core::ToolingBlock t;
  t.Tooled = -1;
  t.Letter = letter;
  t.Sizes[1] = a;
  t.Sizes[2] = b;
  t.StationNumber = 5;
  t.StationType = stationType;
  return t;
}

core::EntityRecord Shape(std::int16_t type, float x, float y, float p1, float p2, float p3) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = type;
  r.Points[4] = {x, y};
  r.Params[1] = p1;
  r.Params[2] = p2;
  r.Params[3] = p3;
  r.CompSide = -1;
  return r;
}

core::EntityRecord WithLeads(core::EntityRecord r) {
  r.Tool = Tool("P", 0, 0, 1);
  r.LeadIn.Kind = 1;
  r.LeadIn.Length = 5;
  r.LeadIn.Angle = 0;
  r.LeadOut = r.LeadIn;
  return r;
}

// Entity k of a drawing, in a cell 40 mm wide of a grid of `columns`.
core::EntityRecord Entity(int k, int columns) {
  const float x = 20.0f + 40.0f * static_cast<float>(k % columns);
  const float y = 20.0f + 40.0f * static_cast<float>(k / columns);
  core::EntityRecord r;
  switch (k % 10) {
    case 0: r = Shape(core::TypeCircle, x, y, 12, 0, 3); r.Tool = Tool("A", 5, 5, 10); break;
    case 1: r = Shape(core::TypeRectangle, x, y, 30, 20, 0); r.Tool = Tool("B", 10, 5, 10); break;
    case 2: r = WithLeads(Shape(core::TypeObround, x, y, 30, 12, 0)); break;
    case 3: r = Shape(core::TypeRadRect, x, y, 30, 20, 4); break;
    case 4:
      r = Shape(core::TypePunch, x, y, 0, 0, 0);
      r.Tool = Tool("A", 5, 5, 10);
      break;
    case 5:
      r = Shape(core::TypeArcProfile, x, y, 12, 0, 0);
      r.Params[10] = 30;
      r.Params[11] = 200;
      break;
    case 6:
      r = Shape(core::TypeGridPattern, x, y, 0, 5, 0);
      r.Points[1] = {x - 10, y - 10};
      r.Params[4] = 5;
      r.IntParams[1] = 4;
      r.IntParams[2] = 4;
      r.Tool = Tool("A", 3, 3, 10);
      break;
    default:
      r = Shape(core::TypeLineProfile, x, y, 0, 0, 0);
      r.Points[1] = {x - 15, y - 15 + 3.0f * static_cast<float>(k % 10)};
      r.Points[3] = {x + 15, y + 15 - 3.0f * static_cast<float>(k % 10)};
      r.CompSide = 0;
      break;
  }
  core::UpdateEntity(r);
  return r;
}

core::EntityRecord SpotLine(int k) {
  const double a = k * 180.0 / 20.0 * 3.14159265358979 / 180.0;
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeLineProfile;
  r.Points[1] = {static_cast<float>(kSpot - 60 * std::cos(a)), static_cast<float>(kSpot - 60 * std::sin(a))};
  r.Points[3] = {static_cast<float>(kSpot + 60 * std::cos(a)), static_cast<float>(kSpot + 60 * std::sin(a))};
  core::UpdateEntity(r);
  return r;
}

void SetUpDrawing(int entities, bool tooled = false) {
  const fs::path dir = bench::OwnFolder("strovane_bench_snap");
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string d = dir.string() + "/";
  ClearSessionState();
  ResetSettings();
  Config.ProgramDir = d;
  Work.DrawMainStem = d + "DrawMain";
  Machine.Quadrant = 1;
  Machine.MachineType = 10;
  Machine.ProfilerPresent = -1;
  workfiles::OpenMainWorkFile();
  const int columns = static_cast<int>(std::sqrt(static_cast<double>(entities)) * 1.5);
  if (tooled)
    bench::WriteTooledDrawing(entities);
  else
    bench::WriteMainDrawing(entities, static_cast<float>(40 * columns + 40),
                          static_cast<float>(40 * (entities / columns) + 80), [columns](std::int32_t k) {
                            // The twenty lines of the dense spot stand in for as many profiles.
                            return k < 20 ? SpotLine(k) : Entity(k, columns);
                          });
  View.SnapOptions[1] = -1;
  View.SnapOptions[2] = -1;
  View.ShowOptions[2] = -1;
}

void Build(benchmark::State& state) {
  SetUpDrawing(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ForgetSnapOutlines();
    BuildSnapFiles(1, 3);
  }
  state.counters["point records"] = static_cast<double>(SnapFiles(1).ToolPoints.size());
}

void BuildAfterChange(benchmark::State& state) {
  SetUpDrawing(static_cast<int>(state.range(0)));
  BuildSnapFiles(1, 3);
  // Record 26 is a punch (entity 24).
  core::EntityRecord punch = WorkFiles.Main.Record(26);
  for (auto _ : state) {
    punch.Points[4].X += 0.5f;
    core::UpdateEntity(punch);
    WorkFiles.Main.WriteRecord(26, punch);
    BuildSnapFiles(1, 3);
  }
  state.counters["point records"] = static_cast<double>(SnapFiles(1).ToolPoints.size());
}

// The resident memory in MB (VmRSS) or its peak since the last reset
// (VmHWM).
double ResidentMb(const char* field) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return 0;
  char line[256];
  double kb = 0;
  const std::size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f) != nullptr)
    if (std::strncmp(line, field, n) == 0) kb = std::atof(line + n + 1);
  std::fclose(f);
  return kb / 1024.0;
}

void ResetPeak() {
  if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

void Memory(benchmark::State& state, bool tooled) {
  SetUpDrawing(static_cast<int>(state.range(0)), tooled);
  double peak = 0, held = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ForgetSnapOutlines();
    ResetPeak();
    const double before = ResidentMb("VmRSS:");
    state.ResumeTiming();
    BuildSnapFiles(1, 3);
    state.PauseTiming();
    peak = ResidentMb("VmHWM:") - before;
    held = ResidentMb("VmRSS:") - before;
    state.ResumeTiming();
  }
  const SnapFileSet& set = SnapFiles(1);
  std::size_t pieces = 0, bytes = 0;
  for (const auto* f : {&set.Crossings, &set.PlainPoints, &set.ToolPoints}) {
    pieces += f->size();
    bytes += f->size() * sizeof(SnapEntry) + f->HeldCount() * sizeof(SnapPiece);
  }
  state.counters["peak MB"] = peak;
  state.counters["held MB"] = held;
  state.counters["pieces MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
  state.counters["pieces"] = static_cast<double>(pieces);
  state.counters["work file MB"] = static_cast<double>(MainSession.RecordCount) * core::kEntityRecordSize / (1024.0 * 1024.0);
}

void MemoryMixed(benchmark::State& state) { Memory(state, false); }
void MemoryTooled(benchmark::State& state) { Memory(state, true); }

// An Ok that appends a punch (the header's count raised with it), then
// the first snap's read of the set: brought up to date in place
// ("Update"), or built anew as a stale mark makes it ("Rebuild"), on the
// mixed or the tooled drawing.
void AppendThenRead(benchmark::State& state, bool tooled, bool update) {
  SetUpDrawing(static_cast<int>(state.range(0)), tooled);
  BuildSnapFiles(1, 3);
  core::EntityRecord punch = WorkFiles.Main.Record(MainSession.RecordCount);
  punch.Type = core::TypePunch;
  for (auto _ : state) {
    state.PauseTiming();
    punch.Points[4].X += 0.5f;
    core::UpdateEntity(punch);
    WorkFiles.Main.WriteRecord(++MainSession.RecordCount, punch);
    core::EntityRecord header = WorkFiles.Main.Record(1);
    header.RecordCount = MainSession.RecordCount;
    WorkFiles.Main.WriteRecord(1, header);
    update ? MarkSnapFilesChanged(1, 3) : MarkSnapFilesStale(1, 3);
    state.ResumeTiming();
    benchmark::DoNotOptimize(SnapFiles(1).ToolPoints.data());
  }
  if (SnapFiles(1).SourceCount != MainSession.RecordCount) state.SkipWithError("the set is not the drawing's");
  state.counters["point records"] = static_cast<double>(SnapFiles(1).ToolPoints.size());
}
void UpdateAfterAppend(benchmark::State& state) { AppendThenRead(state, false, true); }
void RebuildAfterAppend(benchmark::State& state) { AppendThenRead(state, false, false); }
void UpdateAfterAppendTooled(benchmark::State& state) { AppendThenRead(state, true, true); }
void RebuildAfterAppendTooled(benchmark::State& state) { AppendThenRead(state, true, false); }

// An Ok that moves one record among the others (the change most Oks
// make), then the set read with the click search's grids, as the first
// snap after it reads them: brought up to date from the record written, as
// the restore copy's mark makes it ("Update"), or built from nothing as a
// stale mark makes it ("Rebuild"), on the tooled drawing. Each is timed
// from the mark (which starts the work aside) to the set ready.
void MoveThenRead(benchmark::State& state, bool update, bool reopened = false) {
  SetUpDrawing(static_cast<int>(state.range(0)), true);
  BuildSnapFiles(1, 3);
  BuildSnapGrids(SnapFiles(1));
  const std::int32_t at = MainSession.RecordCount / 2;
  core::EntityRecord r = WorkFiles.Main.Record(at);
  for (auto _ : state) {
    state.PauseTiming();
    for (core::PointXY* p : {&r.Points[1], &r.Points[2], &r.Points[3], &r.Points[4], &r.Points[5], &r.Points[6]})
      p->X += 0.5f;
    core::UpdateEntity(r);
    WorkFiles.Main.WriteRecord(at, r);
    // The work file opened again (as an undo leaves it): its store can no
    // longer tell which records were written.
    if (reopened) WorkFiles.Main.Open(WorkFiles.Main.Path(), core::kEntityRecordSize);
    state.ResumeTiming();
    update ? MarkSnapFilesChanged(1, 3) : MarkSnapFilesStale(1, 3);
    const SnapFileSet& set = SnapFiles(1);
    BuildSnapGrids(set);
    benchmark::DoNotOptimize(set.ToolPoints.data());
  }
  if (SnapFiles(1).SourceCount != MainSession.RecordCount) state.SkipWithError("the set is not the drawing's");
  state.counters["point records"] = static_cast<double>(SnapFiles(1).ToolPoints.size());
}
void UpdateAfterMoveTooled(benchmark::State& state) { MoveThenRead(state, true); }
void RebuildAfterMoveTooled(benchmark::State& state) { MoveThenRead(state, false); }
void UpdateAfterReopenTooled(benchmark::State& state) { MoveThenRead(state, true, true); }

void MarkStale(benchmark::State& state) {
  SetUpDrawing(static_cast<int>(state.range(0)));
  BuildSnapFiles(1, 3);
  for (auto _ : state) MarkSnapFilesStale(1, 3);
  if (!SnapFilesStale(1) || SnapFiles(1).SourceCount != MainSession.RecordCount) {
    std::fprintf(stderr, "the set read after the mark is not the drawing's\n");
    std::abort();
  }
}

void CopyBaseline(benchmark::State& state) {
  SetUpDrawing(static_cast<int>(state.range(0)));
  std::vector<core::EntityRecord> copy;
  for (auto _ : state) {
    WorkFiles.Main.ReadRecords(1, MainSession.RecordCount, copy);
    benchmark::DoNotOptimize(copy.data());
  }
}

void CopyWorkFileTooled(benchmark::State& state) {
  SetUpDrawing(static_cast<int>(state.range(0)), true);
  const fs::path from = Work.DrawMainStem + ".drw";
  const fs::path to = bench::OwnFolder("strovane_bench_snap_copy");
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(to);
    state.ResumeTiming();
    fs::create_directories(to);
    fs::copy_file(from, to / "DrawMain.drw");
  }
  fs::remove_all(to);
  state.counters["work file MB"] = static_cast<double>(fs::file_size(from)) / (1024.0 * 1024.0);
}

// A click at the dense spot, with tooling shown (0) or hidden (1): hidden,
// the points without tooling are searched.
void Click(benchmark::State& state) {
  SetUpDrawing(50000);
  if (state.range(0) != 0) View.ShowOptions[2] = 0;
  BuildSnapFiles(1, 3);
  double best = 0, bx = 0, by = 0;
  for (auto _ : state) {
    best = 99999;
    bx = kSpot + 0.3;
    by = kSpot - 0.2;
    SnapToDrawing(MainSession, bx, by, best, bx, by);
  }
  if (std::fabs(bx - kSpot) > 1e-3 || std::fabs(by - kSpot) > 1e-3) {
    std::fprintf(stderr, "the click did not snap to the crossing\n");
    std::abort();
  }
}

void ScanBaseline(benchmark::State& state) {
  SetUpDrawing(50000);
  BuildSnapFiles(1, 3);
  const SnapFileSet& set = SnapFiles(1);
  for (auto _ : state) {
    int inside = 0;
    for (const auto* file : {&set.ToolPoints, &set.Crossings})
      for (std::size_t i = 1; i < file->size(); ++i) {
        const SnapEntry& r = (*file)[i];
        inside += PointInWindow(r.Low.X, r.Low.Y, r.High.X, r.High.Y, kSpot + 0.3, kSpot - 0.2)
                      ? 1
                      : 0;
      }
    benchmark::DoNotOptimize(inside);
  }
}

}  // namespace

BENCHMARK(CopyBaseline)->Arg(1000)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(Build)->Arg(1000)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildAfterChange)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
// Each alone in its process (--benchmark_filter=MemoryMixed/100000/), so
// that the memory it measures is not the memory a run before left.
BENCHMARK(MemoryMixed)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(MemoryTooled)->Arg(10000)->Arg(100000)->Arg(300000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(UpdateAfterAppend)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(RebuildAfterAppend)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(UpdateAfterAppendTooled)->Arg(10000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyWorkFileTooled)->Arg(10000)->Arg(100000)->Arg(300000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(RebuildAfterAppendTooled)->Arg(10000)->Arg(100000)->Arg(300000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(UpdateAfterMoveTooled)->Arg(10000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);
BENCHMARK(RebuildAfterMoveTooled)->Arg(10000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);
BENCHMARK(UpdateAfterReopenTooled)->Arg(10000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);
BENCHMARK(MarkStale)->Arg(1000)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ScanBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(Click)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The drawing the last benchmark wrote goes with its folder.
  fs::remove_all(bench::OwnFolder("strovane_bench_snap"));
  return 0;
}
