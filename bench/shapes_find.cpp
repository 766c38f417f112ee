// Find Shapes with Custom Shapes off on a 10,000-record drawing: 2,000
// circles drawn as pairs of half arcs, 500 rectangles of four lines and
// 4,000 punches, against a plain read and rewrite of the same work file
// (checkpoint, every record read and written back, restore copy) in the
// same run.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchDrawing.h"
#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "platform/Application.h"
#include "shapes/FindShapes.h"
#include "shapes/ShapeLibrary.h"
#include "ui/main/Cam.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Dir() {
  static const fs::path dir = fs::temp_directory_path() / "strovane_bench_find_shapes";
  return dir;
}

void SetUp() {
  const std::string dir = Dir().string() + "/";
  fs::remove_all(Dir());
  fs::create_directories(Dir() / "Undo");
  ClearSessionState();
  ResetSettings();
  Config.InstallDir = Config.ProgramDir = dir;
  Config.RestorePrefix = dir + "Undo\\Restore.";
  Work.DrawMainStem = dir + "DrawMain";
  Work.UndrawPrefix = dir + "Undo\\Undraw";
  Work.RedrawPrefix = dir + "Undo\\Redraw";
  Machine.Quadrant = 1;
  Material.MaterialName = "Default";
  UndoHooks.SelectMaterial = [](const std::string&) {};
  UndoHooks.SetMainCaption = [] {};
  Tolerances.ShapeTolerance = 0.1;
  Tolerances.AngleTolerance = 0.2;
  Drawing.SheetX = 3000;
  Drawing.SheetY = 1500;
  InstallShapeLibraryLinks();
}

core::EntityRecord Arc(float cx, float cy, float start) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeArcProfile;
  r.Points[4] = {cx, cy};
  r.Params[1] = 5;
  r.Params[10] = start;
  r.Params[11] = 180;
  core::UpdateEntity(r);
  return r;
}

core::EntityRecord Line(float x1, float y1, float x2, float y2, float angle) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeLineProfile;
  r.Points[1] = {x1, y1};
  r.Points[3] = {x2, y2};
  r.Params[1] = std::abs(x2 - x1) + std::abs(y2 - y1);
  r.Params[10] = angle;
  core::UpdateEntity(r);
  return r;
}

// Records 0 .. 3999 the half arcs in pairs, 4000 .. 5999 the rectangles'
// sides, then the punches.
core::EntityRecord Make(std::int32_t k) {
  if (k < 4000) {
    const std::int32_t c = k / 2;
    return Arc(20.0f + static_cast<float>(c % 50) * 25, 20.0f + static_cast<float>(c / 50) * 25, k % 2 ? 180.0f : 0.0f);
  }
  if (k < 6000) {
    const std::int32_t j = (k - 4000) / 4, side = (k - 4000) % 4;
    const float x = 1300.0f + static_cast<float>(j % 25) * 50, y = 20.0f + static_cast<float>(j / 25) * 40;
    switch (side) {
      case 0: return Line(x, y, x + 30, y, 0);
      case 1: return Line(x + 30, y, x + 30, y + 20, 90);
      case 2: return Line(x + 30, y + 20, x, y + 20, 180);
      default: return Line(x, y + 20, x, y, 270);
    }
  }
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypePunch;
  r.Points[4] = {static_cast<float>(k % 100) * 20, 1000.0f + static_cast<float>(k / 100) * 5};
  core::UpdateEntity(r);
  return r;
}

void WriteDrawing() {
  workfiles::OpenMainWorkFile();
  bench::WriteMainDrawing(9999, 3000, 1500, Make);
}

void BM_ReadAndRewrite(benchmark::State& state) {
  SetUp();
  for (auto _ : state) {
    state.PauseTiming();
    WriteDrawing();
    state.ResumeTiming();
    RewriteDrawing([](std::int32_t n, core::EntityRecord& r) {
      WriteMainRecord(n, r);
      return true;
    });
  }
}
BENCHMARK(BM_ReadAndRewrite)->Unit(benchmark::kMillisecond);

void BM_FindShapesStandard(benchmark::State& state) {
  SetUp();
  for (auto _ : state) {
    state.PauseTiming();
    WriteDrawing();
    state.ResumeTiming();
    RunFindShapes(false, 0);
  }
  if (MainSession.RecordCount != 1 + 3999 + 2000 + 500) state.SkipWithError("not all shapes found");
}
BENCHMARK(BM_FindShapesStandard)->Unit(benchmark::kMillisecond);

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
