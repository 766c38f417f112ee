// Transformations, each beside a plain baseline in the same run:
// - DragStep: one pointer move of the Move dialog's drag on a 1920 x 1080
//   canvas with "Show Transformation :" on (the image painted away and
//   painted again, exclusive-or, and the increment boxes rewritten);
//   baseline PlainBlit: the same picture copied once onto the canvas.
// - GridCopy: the grid dialog's Ok for a 50 x 50 grid of 100 marked
//   entities on the same canvas (249,900 copies appended and drawn, the
//   question answered Yes, the restore copy); baseline BlockWrite: the same number of records
//   written to the work file in one write.

#include <benchmark/benchmark.h>

#include "OffscreenApp.h"
#include "OwnFolder.h"
#include "BenchDrawing.h"

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "canvas/CanvasMouse.h"
#include "canvas_core/Primitives.h"
#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "edit/Transform.h"
#include "input/InputFrame.h"
#include "platform/Canvas.h"
#include "platform/CanvasSurface.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/ScriptedDialogs.h"
#include "render/DrawEntity.h"
#include "ui/main/HostAdapters.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace {

namespace fs = std::filesystem;

QApplication* App() { return bench::OffscreenApp("bench_edit_transform"); }

core::EntityRecord Line(float x1, float y1, float x2, float y2) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeLineProfile;
  r.Name = "Line Profile";
  r.Points[1] = {x1, y1};
  r.Points[3] = {x2, y2};
  r.Params[1] = x2 - x1;
  core::UpdateEntity(r);
  return r;
}

// A drawing of `marked` marked lines in a 2500 x 1250 sheet.
fs::path SetUpDrawing(int marked) {
  const fs::path dir = bench::OwnFolder("strovane_bench_transform");
  fs::remove_all(dir);
  fs::create_directories(dir / "Undo");
  const std::string d = dir.string() + "/";
  ResetProgramState();
  Config.InstallDir = d;
  Config.ProgramDir = d;
  Config.RestorePrefix = d + "Undo\\Restore.";
  Work.DrawMainStem = d + "DrawMain";
  Work.DrawIToolStem = d + "DrawITool";
  Work.UndrawPrefix = d + "Undo\\Undraw";
  Work.UntoolPrefix = d + "Undo\\Untool";
  Material.MaterialName = "Steel";
  Machine.Quadrant = 1;
  Command.InputFormLeft = -999.0f;
  Command.InputFormTop = -999.0f;
  workfiles::OpenMainWorkFile();
  bench::WriteMainDrawing(marked, 2500, 1250, [](std::int32_t k) {
    const auto y = static_cast<float>(k + 2);
    core::EntityRecord r = Line(10, y, 20, y);
    r.MarkFlag = -1;
    return r;
  });
  MainSession.MarkedCount = marked;
  MainSession.Links.DrawEntity = [](CanvasWindow w, std::int32_t n, const core::EntityRecord& r, std::int16_t m) {
    DrawEntity(w, n, r, m);
  };
  return dir;
}

// The main window's canvas at 1920 x 1080 pixels showing the sheet.
struct Canvas1080 {
  platform::Form cam{"CAM"};
  platform::Canvas& draw = cam.Add<platform::Canvas>("Draw");

  Canvas1080() {
    draw.SetPixelSize(1920, 1080);
    draw.Surface().SetScale(0, 1250, 2500 * 1920.0 / 1920, -1250);
    draw.Surface().SetBackColor(0);
    draw.Surface().Cls();
    AttachCanvases([this](CanvasWindow) { return &draw; }, [this](CanvasWindow) { return &cam; });
    DrawSurfaces.Main = &draw.Surface();
    DrawSurfaces.PreviewBuffer = &PreviewBuffer();
  }
  ~Canvas1080() {
    DrawSurfaces.Main = nullptr;
    DrawSurfaces.PreviewBuffer = nullptr;
  }
};

void BM_DragStep(benchmark::State& state) {
  App();
  const fs::path dir = SetUpDrawing(100);
  Canvas1080 canvas;
  platform::ScriptedDialogs dialogs;
  View.BitmapPreviewOn = -1;
  RunTransformCommand(MainSession, kTransformMove);
  double x = 1000, y = 600;
  CanvasMouseDown(MainSession, 1, 0, x, y);
  int k = 0;
  for (auto _ : state) {
    x = 1000 + (++k % 200);
    y = 600 + (k % 50);
    CanvasMouseMove(MainSession, 1, 0, x, y);
  }
  TransCopyDialog(MainSession).PressCancel();
  WorkFiles.Main.Close();
  fs::remove_all(dir);
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond);

void BM_PlainBlit(benchmark::State& state) {
  App();
  const fs::path dir = SetUpDrawing(100);
  Canvas1080 canvas;
  platform::CanvasSurface& buffer = PreviewBuffer();
  MainSession.Links.Preview.Prepare(CanvasWindow::Main);
  for (auto _ : state) {
    canvas.draw.Surface().PaintPicture(buffer, 0, 1250);
    canvas.draw.Refresh();
  }
  WorkFiles.Main.Close();
  fs::remove_all(dir);
}
BENCHMARK(BM_PlainBlit)->Unit(benchmark::kMillisecond);

constexpr int kMarked = 100;
constexpr std::int32_t kCopies = kMarked * (50 * 50 - 1);

void BM_GridCopy(benchmark::State& state) {
  App();
  const fs::path dir = SetUpDrawing(kMarked);
  Canvas1080 canvas;
  platform::ScriptedDialogs dialogs;  // "Accept Transformation ?" answered Yes
  InputFrame& grid = TransGridDialog(MainSession);
  for (auto _ : state) {
    state.PauseTiming();
    MainSession.RecordCount = kMarked + 1;
    MainSession.StoredRecordCount = kMarked + 1;
    MainSession.MarkedCount = kMarked;
    WorkFiles.Main.Truncate(kMarked + 1);
    grid.Open();
    platform::Form& f = grid.Form();
    f.Get<platform::TextBox>("InptBox", 1)->SetText("50");
    f.Get<platform::TextBox>("InptBox", 2)->SetText("50");
    f.Get<platform::TextBox>("InptBox", 3)->SetText("40");
    f.Get<platform::TextBox>("InptBox", 4)->SetText("200");
    state.ResumeTiming();
    grid.PressOk();
  }
  if (grid.Form().Loaded() || MainSession.RecordCount != kMarked + 1 + kCopies)
    state.SkipWithError("the grid was not copied");
  WorkFiles.Main.Close();
  fs::remove_all(dir);
}
BENCHMARK(BM_GridCopy)->Unit(benchmark::kMillisecond);

void BM_BlockWrite(benchmark::State& state) {
  App();
  const fs::path dir = SetUpDrawing(kMarked);
  const core::EntityRecord line = Line(10, 5, 20, 5);
  for (auto _ : state) {
    state.PauseTiming();
    WorkFiles.Main.Truncate(kMarked + 1);
    state.ResumeTiming();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kCopies) * core::kEntityRecordSize);
    for (std::int32_t k = 0; k < kCopies; ++k)
      core::WriteEntity(line, bytes.data() + static_cast<std::size_t>(k) * core::kEntityRecordSize);
    WorkFiles.Main.PutRange(kMarked + 2, bytes);
  }
  WorkFiles.Main.Close();
  fs::remove_all(dir);
}
BENCHMARK(BM_BlockWrite)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
