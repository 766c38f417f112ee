// The shape library's path operation: 1,000 calls in mode 4 over 20 sizes
// whose folders and files exist, against plain existence tests of the same
// paths in the same run; and "Punches to Shapes" on 2,000 marked punches
// of 20 sizes with associative tooling on, against rewriting the same
// records unchanged.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "OwnFolder.h"
#include "BenchDrawing.h"
#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "platform/Application.h"
#include "platform/Files.h"
#include "shapes/ShapeLibrary.h"
#include "ui/main/Cam.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSizes = 20;

const fs::path& Dir() {
  static const fs::path dir = bench::OwnFolder("strovane_bench_shapes");
  return dir;
}

void SetUpLibrary() {
  const std::string dir = bench::StartProgramFolder(Dir());
  Machine.ShapeLibraryRoot = dir + "Shapes\\M1\\";
  Machine.CustomShapeDir = Machine.ShapeLibraryRoot + "Custom\\";
  Machine.UndefinedShapeDir = Machine.ShapeLibraryRoot + "Undefined\\";
  for (const char* shape : {"Circle", "Rectangle"}) fs::create_directories(Dir() / "Shapes" / "M1" / shape / "Inside");
  Machine.Quadrant = 1;
  Machine.PunchMachine = -1;
  Material.MaterialName = "Default";
  UndoHooks.SelectMaterial = [](const std::string&) {};
  UndoHooks.SetMainCaption = [] {};
  InstallShapeLibraryLinks();
  ForgetShapeLibraryFolders();
}

std::vector<core::EntityRecord> Circles() {
  std::vector<core::EntityRecord> shapes;
  for (int k = 0; k < kSizes; ++k) {
    core::EntityRecord r;
    core::ClearEntity(r);
    r.Type = core::TypeCircle;
    r.Params[1] = 2.0f + k;
    shapes.push_back(r);
  }
  return shapes;
}

// Baseline: whether each of the 1,000 drawings exists, asked of the file
// system.
void BM_ExistenceTests(benchmark::State& state) {
  SetUpLibrary();
  std::vector<std::string> drawings;
  for (const core::EntityRecord& r : Circles()) drawings.push_back(ShapeLibraryPath(r, 4, "", ""));
  for (auto _ : state) {
    int found = 0;
    for (int i = 0; i < 1000; ++i) found += platform::FileExists(drawings[static_cast<std::size_t>(i % kSizes)]) ? 1 : 0;
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_ExistenceTests)->Unit(benchmark::kMillisecond);

void BM_ShapeLibraryPathMode4(benchmark::State& state) {
  SetUpLibrary();
  const std::vector<core::EntityRecord> shapes = Circles();
  for (const core::EntityRecord& r : shapes) ShapeLibraryPath(r, 4, "", "");  // the folders exist
  for (auto _ : state) {
    ForgetShapeLibraryFolders();  // a new command
    std::size_t length = 0;
    for (int i = 0; i < 1000; ++i) length += ShapeLibraryPath(shapes[static_cast<std::size_t>(i % kSizes)], 4, "", "").size();
    benchmark::DoNotOptimize(length);
  }
}
BENCHMARK(BM_ShapeLibraryPathMode4)->Unit(benchmark::kMillisecond);

// 2,000 marked square punches of 20 sizes.
void WritePunches() {
  workfiles::OpenMainWorkFile();
  bench::WriteMainDrawing(2000, 3000, 1500, [](std::int32_t k) {
    core::EntityRecord r;
    core::ClearEntity(r);
    r.Type = core::TypePunch;
    r.Points[4] = {static_cast<float>(k % 50) * 50, static_cast<float>(k / 50) * 30};
    r.Tool.Tooled = -1;
    r.Tool.Letter = "B";
    r.Tool.StationNumber = 3;
    r.Tool.StationType = 10;
    r.Tool.Sizes[1] = 5.0f + static_cast<float>(k % kSizes);
    r.MarkFlag = -1;
    core::UpdateEntity(r);
    return r;
  });
  MainSession.MarkedCount = 2000;
}

// Baseline: the same command's rewrite (checkpoint, every record read and
// written back, restore copy) with the records left as they are.
void BM_RewriteUnchanged(benchmark::State& state) {
  SetUpLibrary();
  View.UseAssociativeTooling = -1;
  for (auto _ : state) {
    state.PauseTiming();
    WritePunches();
    state.ResumeTiming();
    RewriteDrawing([](std::int32_t n, core::EntityRecord& r) {
      WriteMainRecord(n, r);
      return true;
    });
  }
}
BENCHMARK(BM_RewriteUnchanged)->Unit(benchmark::kMillisecond);

void BM_PunchesToShapesAssociative(benchmark::State& state) {
  SetUpLibrary();
  View.UseAssociativeTooling = -1;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(Dir() / "Shapes" / "M1" / "Rectangle" / "Inside");
    fs::create_directories(Dir() / "Shapes" / "M1" / "Rectangle" / "Inside");
    ForgetShapeLibraryFolders();
    WritePunches();
    state.ResumeTiming();
    ConvertPunchesToShapes(true);
  }
  core::EntityRecord r;
  ReadMainRecord(2000, r);
  if (r.Type != core::TypeRectangle || !(r.Tool.Letter == "U")) state.SkipWithError("not converted");
}
BENCHMARK(BM_PunchesToShapesAssociative)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  platform::InitApplication(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  WorkFiles.Main.Close();
  fs::remove_all(Dir());
  return 0;
}
