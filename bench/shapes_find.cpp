// Find Shapes with Custom Shapes off on a 10,000-record drawing: 2,000
// circles drawn as pairs of half arcs, 500 rectangles of four lines and
// 4,000 punches; and with Custom Shapes on at step 5, 100 closed triangles
// against 20 custom shapes of the library that match them all (so no Define
// Shape opens): triangle k matches the k-th shape at 90 degrees, after every
// shape before it was tried at all 72 angles. Both against a plain read and
// rewrite of the same work file (checkpoint, every record read and written
// back, restore copy) in the same run; the custom search also against one
// plain read of each of the library's 20 shape drawings (ReadCustomLibrary).
//
// The links and hooks the program installs at start-up are installed
// (AttachMainSessionBehaviour and InstallSubsystemLinks of the main window,
// with a 1600 x 900 canvas): the run's closing redraw draws the drawing,
// the restore copy's hooks run.
//
// Run it as it stands and pinned to 2 cores (taskset -c 0,1); the wall time
// ("Time") of FindCustomShapesStep5 should stay close to its CPU time: the
// comparisons wait on no file.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "OwnFolder.h"
#include "BenchDrawing.h"
#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "canvas_core/Primitives.h"
#include "platform/Application.h"
#include "platform/CanvasSurface.h"
#include "platform/Files.h"
#include "shapes/FindShapes.h"
#include "shapes/Outlines.h"
#include "shapes/ShapeLibrary.h"
#include "ui/main/Cam.h"
#include "ui/main/HostAdapters.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Dir() {
  static const fs::path dir = bench::OwnFolder("strovane_bench_find_shapes");
  return dir;
}

void SetUp() {
  const std::string dir = bench::StartProgramFolder(Dir());
  Machine.Quadrant = 1;
  Material.MaterialName = "Default";
  UndoHooks.SelectMaterial = [](const std::string&) {};
  UndoHooks.SetMainCaption = [] {};
  Tolerances.ShapeTolerance = 0.1;
  Tolerances.AngleTolerance = 0.2;
  Drawing.SheetX = 3000;
  Drawing.SheetY = 1500;
  // The links and hooks of the main window's start-up, and its canvas.
  static platform::CanvasSurface* canvas = new platform::CanvasSurface(1600, 900);
  DrawSurfaces.Main = canvas;
  AttachMainSessionBehaviour();
  InstallSubsystemLinks();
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

// A triangle of size k (0 to 19) with its right angle at (x, y).
std::vector<core::EntityRecord> Triangle(float x, float y, int k) {
  const float w = 20.0f + 2.0f * static_cast<float>(k), h = 10.0f + static_cast<float>(k);
  return {Line(x, y, x + w, y, 0), Line(x + w, y, x, y + h, 0), Line(x, y + h, x, y, 270)};
}

void FixLine(core::EntityRecord& r) {
  double length, angle;
  core::XYToPolar(static_cast<double>(r.Points[3].X) - r.Points[1].X, static_cast<double>(r.Points[3].Y) - r.Points[1].Y,
                  length, angle);
  r.Params[1] = static_cast<float>(length);
  r.Params[10] = static_cast<float>(angle);
  core::UpdateEntity(r);
}

// 20 custom shapes, each a triangle stored a quarter turn back so that it
// matches at 90 degrees.
void WriteCustomLibrary() {
  const std::string dir = Dir().string() + "/";
  Machine.ShapeLibraryRoot = dir + "Shapes\\M1\\";
  Machine.CustomShapeDir = Machine.ShapeLibraryRoot + "Custom\\";
  Machine.UndefinedShapeDir = Machine.ShapeLibraryRoot + "Undefined\\";
  fs::create_directories(Dir() / "Shapes" / "M1" / "Undefined");
  Work.DrawShapeFile = dir + "DrawShape.drw";
  Tolerances.ChainTolerance = 0.1;
  for (int k = 0; k < 20; ++k) {
    std::vector<core::EntityRecord> t = Triangle(100, 100, k);
    for (core::EntityRecord& r : t) FixLine(r);
    core::PointXY c;
    std::int16_t side;
    OutlineDrawing d = MakeOutlineDrawing(t, true, c, side);
    const std::string folder = Machine.CustomShapeDir + "T" + std::to_string(100 + k) + "\\";
    platform::MakeFolder(folder);
    WriteOutlineDrawing(folder + "0.drw", d);
    RotateToolingFile(folder + "0.drw", 270);
  }
  ForgetShapeLibraryFolders();
}

void WriteOutlines() {
  workfiles::OpenMainWorkFile();
  std::vector<core::EntityRecord> all;
  for (int j = 0; j < 100; ++j)
    for (core::EntityRecord r : Triangle(50.0f + static_cast<float>(j % 10) * 120, 50.0f + static_cast<float>(j / 10) * 90, j % 20)) {
      FixLine(r);
      all.push_back(r);
    }
  bench::WriteMainDrawing(static_cast<std::int32_t>(all.size()), 3000, 1500,
                          [&all](std::int32_t k) { return all[static_cast<std::size_t>(k)]; });
}

void BM_ReadAndRewriteOutlines(benchmark::State& state) {
  SetUp();
  for (auto _ : state) {
    state.PauseTiming();
    WriteOutlines();
    state.ResumeTiming();
    RewriteDrawing([](std::int32_t n, core::EntityRecord& r) {
      WriteMainRecord(n, r);
      return true;
    });
  }
}
BENCHMARK(BM_ReadAndRewriteOutlines)->Unit(benchmark::kMillisecond);

// The baseline of the library's side: each custom shape's drawing read
// once, as the library lists them.
void BM_ReadCustomLibrary(benchmark::State& state) {
  SetUp();
  WriteCustomLibrary();
  std::size_t records = 0;
  for (auto _ : state) {
    for (const std::string& name : ListCustomShapeFolders()) {
      OutlineDrawing d;
      if (ReadOutlineDrawing(Machine.CustomShapeDir + name + "\\0.drw", d)) records += d.Entities.size();
    }
  }
  if (records != 60 * state.iterations()) state.SkipWithError("not every shape read");
}
BENCHMARK(BM_ReadCustomLibrary)->Unit(benchmark::kMillisecond);

void BM_FindCustomShapesStep5(benchmark::State& state) {
  SetUp();
  WriteCustomLibrary();
  for (auto _ : state) {
    state.PauseTiming();
    WriteOutlines();
    state.ResumeTiming();
    RunFindShapes(true, 5);
  }
  bool all = MainSession.RecordCount == 101;
  for (std::int32_t n = 2; all && n <= MainSession.RecordCount; ++n) {
    core::EntityRecord r;
    ReadMainRecord(n, r);
    all = r.Type == core::TypeCustomShape && r.Params[10] == 90;
  }
  if (!all) state.SkipWithError("not all matched at 90 degrees");
}
BENCHMARK(BM_FindCustomShapesStep5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  platform::InitApplication(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  WorkFiles.Main.Close();
  // The files set aside for removal go on a thread of their own: the folder
  // is removed once they are gone.
  platform::WaitForReplacedFilesFreed();
  fs::remove_all(Dir());
  return 0;
}
