// Canvas commands on large drawings, each against a plain baseline in the
// same run:
// - a pick with its pop-up menu on 30,000 to 300,000 records, 200 of whose
//   boxes hold the click, against one plain pass that reads every record
//   and tests its box: warm (the pick before changed nothing), the first
//   after a write (one record rewritten before each pick, as an Ok leaves
//   the store) and the first after the work file was opened again (as a
//   load or an undo leaves it, nothing decoded yet);
// - 1,000 mouse moves of a zoom-window drag over 20,000 records, against
//   moving the overlay rectangle itself 1,000 times;
// - marking by window 10,000 of 30,000 records (each changed record drawn
//   in the marked mode), against a plain pass that reads every record and
//   writes the 10,000 inside.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "OffscreenApp.h"
#include "OwnFolder.h"
#include "canvas/CanvasMouse.h"
#include "canvas/Picking.h"
#include "canvas_core/Primitives.h"
#include "canvas/ViewCommands.h"
#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "platform/Canvas.h"
#include "platform/CanvasSurface.h"
#include "platform/Form.h"
#include "render/DrawEntity.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/Colours.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/WorkFiles.h"

using namespace core;

namespace {

QApplication* App() { return bench::OffscreenApp("bench_canvas_commands"); }

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The box is set after UpdateEntity, so it stands whatever that call wrote to the extents: a
// square reaching 2 to each side of the point.
EntityRecord PunchAt(float x, float y) {
  EntityRecord r;
  ClearEntity(r);
  r.Type = TypePunch;
  r.Name = "Punch";
  r.Points[1] = r.Points[3] = r.Points[4] = {x, y};
  UpdateEntity(r);
  r.ToolExtents[1] = r.Extents[1] = {x - 2, y - 2};
  r.ToolExtents[2] = r.Extents[2] = {x + 2, y + 2};
  return r;
}

// The box is a square of side 2 * half, again set after UpdateEntity. Drawing passes x from 1000
// to 1019 and half from 30 to 36, so even x = 1019 with half = 36 gives 983 to 1055, which holds
// 1000.
EntityRecord LineThrough(float x, float y, float half) {
  EntityRecord r;
  ClearEntity(r);
  r.Type = TypeLineProfile;
  r.Name = "Line Profile";
  r.Points[1] = {x - half, y};
  r.Points[3] = {x + half, y};
  UpdateEntity(r);
  r.ToolExtents[1] = r.Extents[1] = {x - half, y - half};
  r.ToolExtents[2] = r.Extents[2] = {x + half, y + half};
  return r;
}

// A drawing in a fresh program folder: `count` punches on a 2500 x 1250
// sheet, the first `around` of them replaced by lines whose boxes hold the
// point (1000, 600).
struct Drawing {
  std::filesystem::path dir;
  platform::CanvasSurface surface{1200, 600};

  // Fills the program's shared state (settings, work file, session, draw surface) as well as its
  // own members, so only one Drawing may exist at a time. The clearing calls come first because
  // the paths and the quadrant set below are part of that state.
  Drawing(int count, int around) {
    App();
    dir = bench::OwnFolder("strovane_bench_canvas");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ClearSessionState();
    ResetSettings();
    SheetScan.Reset();
    const std::string d = dir.string() + "/";
    Config.ProgramDir = Config.InstallDir = d;
    Work.DrawMainStem = d + "DrawMain";
    Machine.Quadrant = 1;
    std::int16_t dark = 1;
    SetDefaultColours(dark);
    workfiles::OpenMainWorkFile();
    WorkFiles.Main.Truncate(0);
    EntityRecord header;
    ClearEntity(header);
    header.Type = TypeHeader;
    header.Params[1] = 2500;
    header.Params[2] = 1250;
    // The count includes this header, which is record 1: 30,000 entities give 30,001, and they
    // occupy records 2 to 30,001.
    header.RecordCount = count + 1;
    workfiles::WriteRecord(WorkFiles.Main, 1, header);
    // No punch box holds the click at X 1000: the nearest columns stand at 994 and 1006, so their
    // boxes end at 996 and begin at 1004. The candidates are thus exactly the `around` lines. At
    // 300,000 records the rows run on to Y 12,002, far above the sheet.
    for (int i = 0; i < count; ++i) {
      const EntityRecord r = i < around ? LineThrough(1000.0f + static_cast<float>(i % 20), 600.0f, 30.0f + static_cast<float>(i % 7))
                                        : PunchAt(static_cast<float>(10 + (i % 200) * 12), static_cast<float>(10 + (i / 200) * 8));
      workfiles::WriteRecord(WorkFiles.Main, i + 2, r);
    }
    WorkFiles.Main.Flush();
    MainSession.RecordCount = MainSession.StoredRecordCount = count + 1;
    // The negative height makes Y grow upward: the picture shows X -20 to 2520 and Y -20 to 1270,
    // the sheet with a margin of 20.
    surface.SetScale(-20, 1270, 2540, -1290);
    DrawSurfaces.Main = &surface;
    MainSession.Links = WindowLinks{};
    MainSession.Links.DrawEntity = [](CanvasWindow w, std::int32_t n, const EntityRecord& r, std::int16_t mode) {
      DrawEntity(w, n, r, mode);
    };
  }
  // The links may hold lambdas that refer to a benchmark's locals, and the surface pointer refers
  // to a member about to be destroyed, so both are cleared here. The work file is closed before
  // its folder goes, since some platforms refuse to delete an open file.
  ~Drawing() {
    MainSession.Links = WindowLinks{};
    DrawSurfaces.Main = nullptr;
    WorkFiles.Main.Close();
    std::filesystem::remove_all(dir);
  }
};

// The values are passed as the second benchmark argument, so they show as numbers in the reported
// names.
enum PickAfter { kWarm = 0, kWrite = 1, kReopen = 2 };

void PickWithPopup(benchmark::State& state) {
  Drawing drawing(static_cast<int>(state.range(0)), 200);
  const auto after = static_cast<PickAfter>(state.range(1));
  const EntityRecord last = [] {
    EntityRecord r;
    ReadMainRecord(MainSession.RecordCount, r);
    return r;
  }();
  int opened = 0;
  // Stands in for the real menu, so a pick only counts the request and does not wait for a choice.
  MainSession.Links.OpenPopupMenu = [&opened](const std::string&) { ++opened; };
  double pickSeconds = 0, plainSeconds = 0;
  long inBox = 0;
  int round = 0;
  for (auto _ : state) {
    if (after == kWrite) {
      EntityRecord moved = last;
      // Starts from the saved copy each time, so the point alternates between two places and does
      // not drift: for 30,000 records X goes 2399, 2398, 2399. Every write therefore changes the
      // record, while its box stays as it was.
      moved.Points[4].X += static_cast<float>(++round % 2);
      WriteMainRecord(MainSession.RecordCount, moved);
    } else if (after == kReopen) {
      WorkFiles.Main.Close();
      workfiles::OpenMainWorkFile();
    }
    // The clock starts after the write or the reopening, so their own cost is left out and only
    // their effect on the pick is timed.
    const auto t0 = std::chrono::steady_clock::now();
    // The pick must come before the plain pass; otherwise the pass would be the first reader after
    // the change and the pick would no longer show that cost.
    PickEntity(MainSession, 1, 1000, 600);
    const auto t1 = std::chrono::steady_clock::now();
    EntityRecord r;
    for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
      ReadMainRecord(n, r);
      inBox += PointInWindow(r.ToolExtents[1].X, r.ToolExtents[1].Y, r.ToolExtents[2].X, r.ToolExtents[2].Y, 1000, 600);
    }
    const auto t2 = std::chrono::steady_clock::now();
    pickSeconds += Seconds(t1 - t0);
    plainSeconds += Seconds(t2 - t1);
    // Only the pick counts as the benchmark's time; the plain pass of the same round appears in
    // the counters alone.
    state.SetIterationTime(Seconds(t1 - t0));
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["pick_ms"] = pickSeconds * 1000 / n;
  state.counters["plain_pass_ms"] = plainSeconds * 1000 / n;
  state.counters["ratio"] = plainSeconds > 0 ? pickSeconds / plainSeconds : 0;
  state.counters["candidates"] = static_cast<double>(inBox) / n;
  benchmark::DoNotOptimize(opened);
}
BENCHMARK(PickWithPopup)
    ->ArgNames({"records", "after"})
    ->ArgsProduct({{30000, 100000, 300000}, {kWarm, kWrite, kReopen}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void RubberBandMoves(benchmark::State& state) {
  Drawing drawing(20000, 0);
  platform::Form form("BenchCanvasForm");
  auto& canvas = form.Add<platform::Canvas>("Draw");
  platform::CanvasOverlay rect;
  rect.kind = platform::kOverlayRectangle;
  rect.name = "WindowRect";
  const int id = canvas.AddOverlay(rect);
  platform::CanvasSurface status(800, 20);
  // The drag reaches the overlay through these hooks, the same overlay that the baseline loop
  // moves directly, so the ratio shows what the mouse handling adds.
  MainSession.Links.PlaceRectangle = [&canvas, id](CanvasWindow, const std::string&, double l, double t, double w,
                                                   double h) { canvas.MoveShapeOverlay(id, l, t, w, h); };
  MainSession.Links.ShowOverlay = [&canvas, id](CanvasWindow, const std::string&, bool on) { canvas.ShowOverlay(id, on); };
  MainSession.Links.Status.Clear = [&status] { status.Cls(); };
  MainSession.Links.Status.TextWidth = [&status](const std::string& t) { return status.TextWidth(t); };
  MainSession.Links.Status.TextHeight = [&status](const std::string& t) { return status.TextHeight(t); };
  MainSession.Links.Status.ScaleWidth = [&status] { return status.ScaleWidth(); };
  MainSession.Links.Status.ScaleHeight = [&status] { return status.ScaleHeight(); };
  MainSession.Links.Status.Print = [&status](double x, double y, const std::string& t) {
    status.SetCurrentX(x);
    status.SetCurrentY(y);
    status.PrintText(t);
  };
  // The command must be set before the button goes down, so that the press at (100, 100) starts a
  // zoom-window drag and the moves below continue it.
  MainSession.CommandCode = kCommandZoomWindow;
  double start = 100, startY = 100;
  CanvasMouseDown(MainSession, 1, 0, start, startY);
  double movesSeconds = 0, plainSeconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < 1000; ++k) {
      double x = 200 + k * 1.37, y = 150 + k * 0.71;
      CanvasMouseMove(MainSession, 1, 0, x, y);
    }
    const auto t1 = std::chrono::steady_clock::now();
    // The same rectangles as the drag, worked out beforehand: for k = 0 the mouse is at (200,
    // 150), which with the start (100, 100) gives left 100, top 150, width 100, height 50. The top
    // is the larger Y because Y grows upward.
    for (int k = 0; k < 1000; ++k) canvas.MoveShapeOverlay(id, 100, 150 + k * 0.71, 100 + k * 1.37, 50 + k * 0.71);
    const auto t2 = std::chrono::steady_clock::now();
    movesSeconds += Seconds(t1 - t0);
    plainSeconds += Seconds(t2 - t1);
    state.SetIterationTime(Seconds(t1 - t0));
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["per_move_ms"] = movesSeconds / n;  // 1,000 moves: ms per move
  state.counters["plain_per_move_ms"] = plainSeconds / n;
  state.counters["ratio"] = plainSeconds > 0 ? movesSeconds / plainSeconds : 0;
  MainSession.CommandCode = 0;
}
BENCHMARK(RubberBandMoves)->UseManualTime()->Unit(benchmark::kMillisecond);

void MarkByWindow(benchmark::State& state) {
  Drawing drawing(30000, 0);
  // The first 50 rows of 200 punches: 10,000 records, Y 10 to 402.
  double markSeconds = 0, plainSeconds = 0;
  for (auto _ : state) {
    // The count, the drag start and the command are set again in each round, so that every
    // MarkWindow call starts alike whatever the last one left in them.
    MainSession.MarkedCount = 0;
    View.DragStartX = 0;
    View.DragStartY = 0;
    MainSession.CommandCode = kCommandMarkWindow;
    const auto t0 = std::chrono::steady_clock::now();
    // The upper edge 404 is exactly the top of the boxes in the fiftieth row (402 + 2), so a box
    // touching the edge has to count as inside. The next row's boxes start at 408.
    MarkWindow(MainSession, 1, 2500, 404);
    const auto t1 = std::chrono::steady_clock::now();
    EntityRecord r;
    for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
      ReadMainRecord(n, r);
      if (PointInWindow(0, 0, 2500, 404, r.Extents[1].X, r.Extents[1].Y) &&
          PointInWindow(0, 0, 2500, 404, r.Extents[2].X, r.Extents[2].Y)) {
        // Clearing the flag also undoes the marks just made, so the next round again finds 10,000
        // unmarked records to change.
        r.MarkFlag = 0;
        WriteMainRecord(n, r);
      }
    }
    const auto t2 = std::chrono::steady_clock::now();
    markSeconds += Seconds(t1 - t0);
    plainSeconds += Seconds(t2 - t1);
    state.SetIterationTime(Seconds(t1 - t0));
    // With any other count the two timings would cover different amounts of work, so the run is
    // reported as an error.
    if (MainSession.MarkedCount != 10000) state.SkipWithError("the window did not mark 10,000 records");
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["mark_ms"] = markSeconds * 1000 / n;
  state.counters["plain_pass_ms"] = plainSeconds * 1000 / n;
  state.counters["ratio"] = plainSeconds > 0 ? markSeconds / plainSeconds : 0;
}
BENCHMARK(MarkByWindow)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
