// A multi-part layout of a 45 x 45 part with seven library-drawn shapes
// (four custom shapes and three circles tooled associatively, each library
// drawing an outline of eight lines and two hits) among 300 punches of ten
// round tools, about 310 hits in all, through the program's real shape
// library, with the links and hooks of the program's start-up installed
// (AttachMainSessionBehaviour and InstallSubsystemLinks):
// - the Ok of the Multi Part dialog on it (the 49 x 24 grid the dialog
//   proposes on a 2500 x 1250 sheet with auto-cut: the group built and
//   stored and the dialog closed with the main window's full redraw), timed
//   from the press until the dialog has closed;
// - the full redraw of the group the dialog made, widened or narrowed to
//   20 x 20 and to 100 x 100 parts (its auto-cut lines left out) on a sheet
//   that holds it, showing the whole sheet and zoomed to the middle
//   sixteenth of the grid, on a 1600 x 900 canvas.
// Each against the same layout of a part whose seven shapes are plain
// punches, in the same run ("plain_ms", "ratio"). Run unpinned and pinned
// to 2 cores (`taskset -c 0,1`).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "OffscreenApp.h"
#include "BenchDrawing.h"
#include "LibraryPart.h"
#include "OwnFolder.h"
#include "PartJob.h"
#include "canvas_core/Primitives.h"
#include "canvas_core/RecordHelpers.h"
#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "multipart/GroupBuild.h"
#include "multipart/MultiPartForms.h"
#include "multipart/MultiPartJob.h"
#include "multipart/MultiPartLayout.h"
#include "platform/CanvasSurface.h"
#include "platform/Controls.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "platform/ScriptedDialogs.h"
#include "render/DrawEntity.h"
#include "ui/main/HostAdapters.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace {

namespace fs = std::filesystem;

QApplication* App() { return bench::OffscreenApp("bench_multipart_library_shapes"); }

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The shape library of the part's seven shapes.
void WriteShapeLibrary(const std::string& d) {
  Machine.ShapeLibraryRoot = d + "Shapes\\Demo\\";
  Machine.CustomShapeDir = Machine.ShapeLibraryRoot + "Custom\\";
  Machine.UndefinedShapeDir = Machine.ShapeLibraryRoot + "Undefined\\";
  bench::WriteShapeLibrary(Machine.ShapeLibraryRoot + "Circle\\Inside\\5\\Full Library\\");
}

// A job of the part in its own folder, the program started on a 1600 x 900
// canvas over an empty 2500 x 1250 sheet.
struct LibraryJob {
  fs::path dir;
  std::string d;
  platform::CanvasSurface* canvas = nullptr;

  explicit LibraryJob(bool library) {
    dir = bench::OwnFolder(library ? "strovane_bench_multipart_library" : "strovane_bench_multipart_plain");
    d = bench::SetUpPartJob(dir, 1, 10, 45, 45);
    WriteShapeLibrary(d);
    bench::WriteLibraryPart(d + "Jobs/Demo/JOBS/PART.drw", library);
    static platform::CanvasSurface* shared = new platform::CanvasSurface(1600, 900);
    canvas = shared;
    DrawSurfaces.Main = canvas;
    View.ShowOptions[2] = -1;  // tooling shown
    AttachMainSessionBehaviour();
    InstallSubsystemLinks();
    bench::WriteMainDrawing(0, 2500, 1250, [](std::int32_t) { return core::EntityRecord{}; });
  }
  ~LibraryJob() {
    DrawSurfaces.Reset();
    WorkFiles.Main.Close();
    platform::WaitForReplacedFilesFreed();
    fs::remove_all(dir);
  }

  // The Ok of the Multi Part dialog opened on the part for a new group; its
  // time, or -1 when no group was written.
  double Ok() {
    platform::ScriptedDialogs dialogs;
    MainSession.RecordCount = MainSession.StoredRecordCount = 1;
    WorkFiles.Main.Truncate(1);
    MainSession.Zoomed = 0;
    Drawing.PartName = "PART";
    Drawing.PartRelativePath = "JOBS\\PART";
    MainSession.InputMode = 0;
    core::ClearEntity(Command.CurrentEntity);
    Command.CurrentEntity.Type = core::TypeMultiPart;
    Command.CurrentEntity.Name = "Multi-Part";
    Command.CurrentEntity.Text = Drawing.PartRelativePath;
    Command.CurrentEntity.TypeOption = 1;
    ShowMultiPart();
    if (!MultiPartDialogOpen()) return -1;
    platform::Form& form = MultiPartForm();
    const auto t0 = std::chrono::steady_clock::now();
    form.Get<platform::CommandButton>("InptOk")->Press();
    const double ms = Ms(std::chrono::steady_clock::now() - t0);
    if (MultiPartDialogOpen() || workfiles::ReadRecord(WorkFiles.Main, 2).Type != core::TypeMultiPart) return -1;
    return ms;
  }

  // The group made by the Ok as an nx x ny grid on a sheet that holds it,
  // without its auto-cut lines.
  void Regrid(int nx, int ny) {
    std::vector<core::EntityRecord> records;
    records.push_back(workfiles::ReadRecord(WorkFiles.Main, 1));
    double right = 0, top = 0;
    PartGrid grid;
    for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
      core::EntityRecord r = workfiles::ReadRecord(WorkFiles.Main, n);
      if (r.Type == core::TypeAutoCutLine1 || r.Type == core::TypeAutoCutLine2) continue;
      if (r.Type == core::TypeMultiPart) {
        grid = GridOfMultiPart(r);
        grid.NX = nx;
        grid.NY = ny;
        SetMultiPartGeometry(r, grid);
        SetPlainExtents(r);
        right = std::max(right, grid.X0 + nx * grid.PX + 20);
        top = std::max(top, grid.Y0 + ny * grid.PY + 20);
      } else if (r.Type == core::TypeMultiPartCopy) {
        // A tool's pass starts at its corner of the new grid.
        double x = 0, y = 0, sx = 0, sy = 0;
        PassStart(grid, r.IntParams[3], x, y, sx, sy);
        r.Points[1] = {static_cast<float>(x), static_cast<float>(y)};
        r.Params[1] = static_cast<float>(sx);
        r.Params[2] = static_cast<float>(sy);
        r.IntParams[1] = static_cast<std::int16_t>(nx);
        r.IntParams[2] = static_cast<std::int16_t>(ny);
      }
      records.push_back(r);
    }
    records[0].Params[1] = static_cast<float>(right);
    records[0].Params[2] = static_cast<float>(top);
    records[0].RecordCount = static_cast<std::int32_t>(records.size());
    WorkFiles.Main.Truncate(0);
    for (std::size_t k = 0; k < records.size(); ++k)
      workfiles::WriteRecord(WorkFiles.Main, static_cast<long>(k) + 1, records[k]);
    WorkFiles.Main.Flush();
    MainSession.RecordCount = MainSession.StoredRecordCount = static_cast<std::int32_t>(records.size());
  }

  // The view: the whole sheet, or the middle sixteenth of the grid.
  void SetView(bool zoomed) {
    MainSession.Zoomed = zoomed ? -1 : 0;
    if (!zoomed) return;
    const core::EntityRecord g = workfiles::ReadRecord(WorkFiles.Main, 2);
    const PartGrid grid = GridOfMultiPart(g);
    const double w = grid.NX * grid.PX, h = grid.NY * grid.PY;
    const double x0 = grid.X0 + w * 0.375, x1 = grid.X0 + w * 0.625;
    const double y0 = grid.Y0 + h * 0.375, y1 = grid.Y0 + h * 0.625;
    MainSession.ViewExtents = {static_cast<float>(x0), static_cast<float>(y1), static_cast<float>(x1),
                               static_cast<float>(y0)};
  }
};

// Counts of the drawing threads, each on its own line of the cache.
struct alignas(64) ThreadCounter {
  long Count = 0;
};
std::mutex countersLock;
std::vector<std::unique_ptr<ThreadCounter>> counters;
long& ThreadCount() {
  thread_local ThreadCounter* mine = nullptr;
  if (mine == nullptr) {
    std::lock_guard<std::mutex> lock(countersLock);
    counters.push_back(std::make_unique<ThreadCounter>());
    mine = counters.back().get();
  }
  return mine->Count;
}
long CountsSum() {
  std::lock_guard<std::mutex> lock(countersLock);
  long sum = 0;
  for (const auto& c : counters) sum += c->Count;
  return sum;
}
void ResetCounts() {
  std::lock_guard<std::mutex> lock(countersLock);
  for (const auto& c : counters) c->Count = 0;
}

// Arguments: parts along each side (0: the Ok's own grid, timed as the Ok),
// and the view (0 the sheet, 1 zoomed).
void LibraryShapeLayout(benchmark::State& state) {
  App();
  const int side = static_cast<int>(state.range(0));
  const bool zoomed = state.range(1) != 0;
  double programMs = 0, plainMs = 0;
  int parts = 0;
  double handedPlain = 0, handedLibrary = 0;
  for (const bool library : {false, true}) {
    LibraryJob job(library);
    double ok = job.Ok();
    if (ok < 0) {
      state.SkipWithError("the group was not written");
      return;
    }
    const core::EntityRecord m = workfiles::ReadRecord(WorkFiles.Main, 2);
    if (side > 0) {
      job.Regrid(side, side);
      job.SetView(zoomed);
      RedrawDrawing(0);  // the part prepared for the new grid
    }
    parts = m.IntParams[1] * m.IntParams[2];
    auto once = [&] {
      if (side == 0) return job.Ok();
      const auto t0 = std::chrono::steady_clock::now();
      RedrawDrawing(0);
      return Ms(std::chrono::steady_clock::now() - t0);
    };
    // The part records the group's drawing hands to the renderer, counted
    // by each drawing thread on its own in one drawing of its own, through
    // a link of the count's (the timed drawings go through the program's
    // own link, which the renderer may draw in runs in its place).
    const auto inView = MainSession.Links.DrawEntityInView;
    MainSession.Links.DrawEntityInView = [inView](CanvasWindow w, std::int32_t k, const core::EntityRecord& r,
                                                  std::int16_t mode) {
      ++ThreadCount();
      inView(w, k, r, mode);
    };
    ResetCounts();
    if (once() < 0) {
      state.SkipWithError("the group was not written");
      return;
    }
    MainSession.Links.DrawEntityInView = inView;
    const double handed = static_cast<double>(CountsSum());
    if (!library) {
      // The plain layout, as many times as the timed one runs.
      const int rounds = side == 0 ? 2 : 5;
      for (int i = 0; i < rounds; ++i) plainMs += once() / rounds;
      handedPlain = handed;
      continue;
    }
    handedLibrary = handed;
    for (auto _ : state) {
      const double ms = once();
      if (ms < 0) {
        state.SkipWithError("the group was not written");
        return;
      }
      programMs += ms;
      state.SetIterationTime(ms / 1000);
    }
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ok_parts"] = parts;
  state.counters["program_ms"] = programMs / n;
  state.counters["plain_ms"] = plainMs;
  state.counters["ratio"] = plainMs > 0 ? programMs / n / plainMs : 0;
  state.counters["records_drawn"] = handedLibrary;
  state.counters["plain_records_drawn"] = handedPlain;
}
BENCHMARK(LibraryShapeLayout)
    ->Args({0, 0})
    ->Args({20, 0})
    ->Args({20, 1})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
