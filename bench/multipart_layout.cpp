// The multi-part window and group, each against a plain baseline in the
// same run:
// - dragging the window over a 50 x 25 grid of parts without gaps (the
//   window's rectangle and its 77 grid lines placed as canvas overlays and
//   the shown canvas repainted into an image of its size), against a plain
//   QPainter loop that copies a picture of the same size and draws the same
//   rectangle and 77 dotted lines;
// - Ok of the Multi Part dialog on a 45 x 45 part with 10 tools and
//   auto-cut, the 49 x 24 grid the dialog proposes on a 2500 x 1250 sheet:
//   what the button does, timed from the press until the dialog has closed
//   (the layout order written by default, the multi-part record, its 10
//   tool passes and the X and Y slitting cuts built and stored, the part
//   list written, the restore copy, and the closing with the main window's
//   full redraw of the sheet on a 1600 x 900 canvas), with the links and
//   hooks the program installs at start-up (AttachMainSessionBehaviour and
//   InstallSubsystemLinks of the main window); against storing the same
//   records alone over the same sheet ("store_only_ms", "ratio") and a
//   plain copy of the work file they make ("copy_ms").
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "OffscreenApp.h"
#include "BenchDrawing.h"
#include "OwnFolder.h"
#include "PartJob.h"
#include "canvas_core/Primitives.h"
#include "canvas_core/RecordHelpers.h"
#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "multipart/GroupBuild.h"
#include "multipart/LayoutOrder.h"
#include "multipart/MultiPartForms.h"
#include "multipart/MultiPartJob.h"
#include "multipart/MultiPartLayout.h"
#include "multipart/MultiPart.h"
#include "multipart/PartWindow.h"
#include "platform/Canvas.h"
#include "platform/CanvasSurface.h"
#include "platform/Controls.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "platform/ScriptedDialogs.h"
#include "platform/detail/CanvasWidget.h"
#include "tooling/ToolsInUse.h"
#include "ui/main/HostAdapters.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/Colours.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace {

QApplication* App() { return bench::OffscreenApp("bench_multipart_layout"); }

namespace fs = std::filesystem;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A work folder of its own, the main work file open and empty but for a
// 2500 x 1250 sheet.
struct WorkFolder {
  std::filesystem::path dir;
  WorkFolder() {
    dir = bench::OwnFolder("strovane_bench_multipart");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ClearSessionState();
    ResetSettings();
    const std::string d = dir.string() + "/";
    Config.ProgramDir = Config.InstallDir = d;
    Config.MachineNumber = 1;
    Work.DrawMainStem = d + "DrawMain";
    Work.DrawPartStem = d + "DrawPart";
    Machine.Quadrant = 1;
    std::int16_t dark = 1;
    SetDefaultColours(dark);
    workfiles::OpenMainWorkFile();
    WorkFiles.Main.Truncate(0);
    core::EntityRecord header;
    core::ClearEntity(header);
    header.Type = core::TypeHeader;
    header.RecordCount = 1;
    header.Params[1] = 2500;
    header.Params[2] = 1250;
    workfiles::WriteRecord(WorkFiles.Main, 1, header);
    WorkFiles.Main.Flush();
    MainSession.RecordCount = MainSession.StoredRecordCount = 1;
  }
  ~WorkFolder() {
    WorkFiles.Main.Close();
    std::filesystem::remove_all(dir);
  }
};

// 50 x 25 parts of 48 x 48 without gaps from (20, 20): 51 column edges and
// 26 row edges.
MultiPartWindow GridWindow() {
  MultiPartWindow w;
  ClearMultiPartWindow(w);
  w.Orientation = 1;
  w.PartSizeX[1] = w.PartSizeY[1] = 48;
  w.PitchX[1] = w.PitchY[1] = 48;
  w.Corner1X = w.Corner1Y = 20;
  w.Width = 50 * 48;
  w.Height = 25 * 48;
  w.Corner2X = w.Corner1X + w.Width;
  w.Corner2Y = w.Corner1Y + w.Height;
  w.FitLimitX = 2500;
  w.FitLimitY = 1250;
  FitPartsInWindow(w);
  return w;
}

void DragWindowOverGrid(benchmark::State& state) {
  App();
  WorkFolder folder;
  platform::Form form("CAM");
  auto& draw = form.Add<platform::Canvas>("Draw");
  draw.SetPixelSize(1600, 900);
  AddCanvasOverlays(draw);
  AttachCanvases([&draw](CanvasWindow w) { return w == CanvasWindow::Main ? &draw : nullptr; },
                 [](CanvasWindow) -> platform::Form* { return nullptr; });
  form.Show();
  platform::CanvasSurface& surface = draw.Surface();
  surface.SetScale(-50, 1300, 2600, -1400);
  DrawSurfaces.Main = &surface;
  // Something under the window: the sheet and a few hundred lines.
  surface.Line(0, 0, 2500, 0, 0xFFFFFF);
  surface.Line(2500, 0, 2500, 1250, 0xFFFFFF);
  surface.Line(2500, 1250, 0, 1250, 0xFFFFFF);
  surface.Line(0, 1250, 0, 0, 0xFFFFFF);
  for (int i = 0; i < 500; ++i) surface.Line((i * 37) % 2500, (i * 53) % 1250, (i * 91) % 2500, (i * 17) % 1250, 0x00FF00);
  QApplication::processEvents();
  QWidget* widget = platform::detail::CanvasQWidget(draw);
  QImage screen(1600, 900, QImage::Format_RGB32);
  QImage picture(1600, 900, QImage::Format_RGB32);
  widget->render(&picture);
  QImage plain(1600, 900, QImage::Format_RGB32);
  MultiPartWindow w = GridWindow();
  const std::size_t lineCount = PartGridLines(w, kPartGridLineControls).size();
  double dragSeconds = 0, plainSeconds = 0;
  int i = 0;
  for (auto _ : state) {
    ++i;
    // The mouse moves corner 1 by a few millimetres, the size kept.
    const auto t0 = std::chrono::steady_clock::now();
    MoveWindowCorner(w, 1, 20 + i % 40, 20 + i % 30, false);
    FitPartsInWindow(w);
    ShowMultiPartRect(w, true);
    widget->render(&screen);
    const auto t1 = std::chrono::steady_clock::now();
    {
      QPainter p(&plain);
      p.drawImage(0, 0, picture);
      QPen pen(QColor(255, 255, 0));
      p.setPen(pen);
      const std::vector<GridLine> lines = PartGridLines(w, kPartGridLineControls);
      auto px = [&surface](double x) { return surface.ToPixelX(x); };
      auto py = [&surface](double y) { return surface.ToPixelY(y); };
      p.drawRect(QRectF(QPointF(px(w.Corner1X), py(w.Corner2Y)), QPointF(px(w.Corner2X), py(w.Corner1Y))));
      pen.setStyle(Qt::DotLine);
      p.setPen(pen);
      for (const GridLine& l : lines) p.drawLine(QPointF(px(l.X1), py(l.Y1)), QPointF(px(l.X2), py(l.Y2)));
    }
    const auto t2 = std::chrono::steady_clock::now();
    dragSeconds += Seconds(t1 - t0);
    plainSeconds += Seconds(t2 - t1);
    state.SetIterationTime(Seconds(t1 - t0));
  }
  ShowMultiPartRect(w, false);
  DrawSurfaces.Reset();
  const double n = static_cast<double>(state.iterations());
  state.counters["grid_lines"] = static_cast<double>(lineCount);
  state.counters["repaint_ms"] = dragSeconds * 1000 / n;
  state.counters["qpainter_ms"] = plainSeconds * 1000 / n;
  state.counters["ratio"] = plainSeconds > 0 ? dragSeconds / plainSeconds : 0;
}
BENCHMARK(DragWindowOverGrid)->UseManualTime()->Unit(benchmark::kMillisecond);

// Ok of the Multi Part dialog: what its button does, from the press until
// the dialog has closed.
void OkOfAutoCutGroup(benchmark::State& state) {
  App();
  const fs::path dir = bench::OwnFolder("strovane_bench_multipart_ok");
  const std::string d = bench::SetUpPartJob(dir, 10, 10, 45, 45);
  static platform::CanvasSurface* canvas = new platform::CanvasSurface(1600, 900);
  DrawSurfaces.Main = canvas;
  AttachMainSessionBehaviour();
  InstallSubsystemLinks();
  platform::ScriptedDialogs dialogs;
  bench::WriteMainDrawing(0, 2500, 1250, [](std::int32_t) { return core::EntityRecord{}; });
  platform::Form& form = MultiPartForm();
  std::vector<core::EntityRecord> records;
  double okSeconds = 0, storeSeconds = 0, copySeconds = 0;
  std::int32_t parts = 0;
  bool autoCut = true;
  for (auto _ : state) {
    // The part chosen for a new group, its dialog opened (not timed).
    Drawing.PartName = "PART";
    Drawing.PartRelativePath = "JOBS\\PART";
    MainSession.InputMode = 0;
    core::ClearEntity(Command.CurrentEntity);
    Command.CurrentEntity.Type = core::TypeMultiPart;
    Command.CurrentEntity.Name = "Multi-Part";
    Command.CurrentEntity.Text = Drawing.PartRelativePath;
    Command.CurrentEntity.TypeOption = 1;
    ShowMultiPart();
    if (!MultiPartDialogOpen()) {
      state.SkipWithError("the dialog did not open");
      break;
    }
    autoCut = autoCut && form.Get<platform::CheckBox>("ACutFlag")->Value() != 0;
    const auto t0 = std::chrono::steady_clock::now();
    form.Get<platform::CommandButton>("InptOk")->Press();
    const auto t1 = std::chrono::steady_clock::now();
    const core::EntityRecord m = workfiles::ReadRecord(WorkFiles.Main, 2);
    if (MultiPartDialogOpen() || m.Type != core::TypeMultiPart) {
      state.SkipWithError("the group was not written");
      break;
    }
    parts = m.IntParams[1] * m.IntParams[2];
    // The same records stored alone over the same sheet, and a plain copy
    // of the work file they make.
    records.clear();
    for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) records.push_back(workfiles::ReadRecord(WorkFiles.Main, n));
    MainSession.RecordCount = MainSession.StoredRecordCount = 1;
    WorkFiles.Main.Truncate(1);
    const auto t2 = std::chrono::steady_clock::now();
    for (const core::EntityRecord& r : records) AppendEntityRecord(r);
    WorkFiles.Main.Flush();
    const auto t3 = std::chrono::steady_clock::now();
    fs::copy_file(dir / "DrawMain.drw", dir / "Copy.drw", fs::copy_options::overwrite_existing);
    const auto t4 = std::chrono::steady_clock::now();
    okSeconds += Seconds(t1 - t0);
    storeSeconds += Seconds(t3 - t2);
    copySeconds += Seconds(t4 - t3);
    state.SetIterationTime(Seconds(t1 - t0));
  }
  if (!dialogs.messages.empty() || !autoCut)
    state.SkipWithError(("not the auto-cut group asked for: " +
                         (dialogs.messages.empty() ? std::string("no auto-cut") : dialogs.messages[0].text))
                            .c_str());
  const double n = static_cast<double>(state.iterations());
  state.counters["parts"] = parts;
  state.counters["records"] = static_cast<double>(records.size());
  state.counters["ok_ms"] = okSeconds * 1000 / n;
  state.counters["store_only_ms"] = storeSeconds * 1000 / n;
  state.counters["copy_ms"] = copySeconds * 1000 / n;
  state.counters["ratio"] = storeSeconds > 0 ? okSeconds / storeSeconds : 0;
  DrawSurfaces.Reset();
  WorkFiles.Main.Close();
  platform::WaitForReplacedFilesFreed();
  fs::remove_all(dir);
}
BENCHMARK(OkOfAutoCutGroup)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
