// A 40 x 20 multi-part of a 500-entity part with 10 tool members: the full
// redraw, a pan and a zoom-window redraw (each against a plain QPainter loop
// over the same primitives in the same run: "ratio"), Explode All and the
// snap build of the sheet (each against one plain encoding and write of the
// records it ends with). The part is prepared once and kept, so only the
// first redraw reads it. The same part in grids of a million to a billion
// parts, at its pitch and at pitch 0, redrawn on the sheet as a load shows
// it and zoomed out to the whole grid, and in a step redraw; the snap set
// of the largest of them built and clicked on.
#include <benchmark/benchmark.h>

#include "OffscreenApp.h"
#include "OwnFolder.h"
#include "BenchDrawing.h"
#include "PlainPaint.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "edit/EditCommands.h"
#include "edit/Snapping.h"
#include "multipart/GroupBuild.h"
#include "multipart/MultiPart.h"
#include "multipart/MultiPartExpand.h"
#include "multipart/MultiPartLayout.h"
#include "platform/CanvasSurface.h"
#include "platform/Files.h"
#include "canvas_core/Primitives.h"
#include "render/DrawEntity.h"
#include "workfiles/Colours.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

using namespace core;

namespace {

QApplication* App() { return bench::OffscreenApp("bench_multipart_expand"); }

constexpr int kTools = 10;
constexpr int kNX = 40, kNY = 20;
constexpr float kPartX = 60, kPartY = 30, kGap = 2;

ToolingBlock Tool(int k) {
  ToolingBlock t;
  ClearToolingBlock(t);
  t.Tooled = -1;
  t.Letter = "A";
  t.Description = "RD " + std::to_string(k + 1);
  t.Sizes[1] = 0.5f + 0.1f * static_cast<float>(k);
  t.StationNumber = static_cast<std::int16_t>(k + 1);
  t.StationType = 10;
  return t;
}

// Part record i: 250 untooled lines and 250 punches of ten tools.
EntityRecord PartRecord(int i) {
  EntityRecord r;
  ClearEntity(r);
  const float x = 1 + static_cast<float>(i % 25) * 2.3f, y = 1 + static_cast<float>((i / 25) % 10) * 2.8f;
  if (i % 2 == 0) {
    r.Type = TypeLineProfile;
    r.Name = "Line Profile";
    r.Points[1] = {x, y};
    r.Points[3] = {x + 2, y + 0.5f};
  } else {
    r.Type = TypePunch;
    r.Name = "Punch";
    r.Points[1] = r.Points[3] = r.Points[4] = {x + 1, y + 1};
    r.Tool = Tool((i / 2) % kTools);
  }
  UpdateEntity(r);
  return r;
}

struct Sheet {
  std::filesystem::path dir;
  std::string d;

  Sheet() {
    // The program folder, the restore copy and the undo files in the
    // benchmark's own folder (of this process: other benchmarks may run at
    // the same time), never in the folder it runs in: Explode All takes a
    // checkpoint and refreshes the restore copy.
    dir = bench::OwnFolder("strovane_bench_multipart_expand");
    d = bench::StartProgramFolder(dir);
    std::filesystem::create_directories(dir / "Jobs" / "Demo" / "JOBS");
    SheetScan.Reset();
    Config.JobsRoot = d + "Jobs\\";
    Machine.MachineFolder = "Demo";
    Machine.Quadrant = 1;
    Machine.LimitMinX = -10;
    Work.DrawPartStem = d + "DrawPart";
    Work.UntoolPrefix = d + "Undo\\Untool";
    std::int16_t dark = 1;
    SetDefaultColours(dark);
    InstallMultiPartLinks();
    MainSession.Links.DrawEntity = [](CanvasWindow w, std::int32_t n, const EntityRecord& r, std::int16_t m) {
      DrawEntity(w, n, r, m);
    };
    MainSession.Links.DrawEntityInView = [](CanvasWindow w, std::int32_t n, const EntityRecord& r, std::int16_t m) {
      DrawEntityInView(w, n, r, m);
    };
    multipart::ForgetPreparedParts();
    WritePart();
    WriteGroup();
    View.ShowOptions[2] = -1;  // show tooling
  }
  ~Sheet() {
    WorkFiles.Main.Close();
    std::filesystem::remove_all(dir);
  }

  void WritePart() const {
    platform::RecordFile part;
    part.OpenOrCreate(d + "Jobs/Demo/JOBS/P.drw", kEntityRecordSize);
    EntityRecord header;
    ClearEntity(header);
    header.Type = TypeHeader;
    header.RecordCount = 501;
    header.StatusCode = 1000;
    header.EndComp = 1;
    header.Params[1] = kPartX;
    header.Params[2] = kPartY;
    std::vector<std::uint8_t> bytes(501 * kEntityRecordSize);
    WriteEntity(header, bytes.data());
    for (int i = 0; i < 500; ++i) WriteEntity(PartRecord(i), bytes.data() + (i + 1) * kEntityRecordSize);
    part.PutRange(1, bytes);
    part.Close();
  }

  void WriteGroup() const { WriteGroup(kNX, kNY, kPartX + kGap, kPartY + kGap); }
  // The group as a grid of nx x ny parts at pitches px and py.
  void WriteGroup(int nx, int ny, float px, float py) const {
    workfiles::OpenMainWorkFile();
    WorkFiles.Main.Truncate(0);
    EntityRecord header;
    ClearEntity(header);
    header.Type = TypeHeader;
    header.StatusCode = 500;
    header.Params[1] = 2500;
    header.Params[2] = 1250;
    EntityRecord grid;
    ClearEntity(grid);
    grid.Type = TypeMultiPart;
    grid.Name = "Multi-Part";
    grid.Text = "JOBS\\P";
    grid.TypeOption = 1;
    PartGrid g;
    g.X0 = g.Y0 = 10;
    g.SX = kPartX;
    g.SY = kPartY;
    g.GX = g.GY = kGap;
    g.PX = px;
    g.PY = py;
    g.NX = nx;
    g.NY = ny;
    SetMultiPartGeometry(grid, g);
    SetPlainExtents(grid);
    std::vector<EntityRecord> records{header, grid};
    for (int k = 0; k < kTools; ++k) {
      ToolInUseEntry t;
      const ToolingBlock b = Tool(k);
      t.Letter = b.Letter;
      t.Name = b.Description.Trimmed();
      t.Sizes[1] = b.Sizes[1];
      t.Station = b.StationNumber;
      t.StationType = b.StationType;
      records.push_back(MultiPartToolRecord(g, t, static_cast<std::int16_t>(k % 4), static_cast<std::int16_t>(k % 2),
                                            "JOBS\\P", 1));
    }
    records[0].RecordCount = static_cast<std::int32_t>(records.size());
    for (std::size_t k = 0; k < records.size(); ++k)
      workfiles::WriteRecord(WorkFiles.Main, static_cast<long>(k) + 1, records[k]);
    WorkFiles.Main.Flush();
    MainSession.RecordCount = MainSession.StoredRecordCount = static_cast<std::int32_t>(records.size());
    Drawing.MultiPartSheet = -1;
  }
};


double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// 0 the whole sheet, 1 a pan (a window of the same size moved along the
// sheet each time), 2 a zoom window of a quarter of the grid, 3 the whole
// of a dense grid (given by `dense`: its parts along X and Y, its pitch).
struct DenseGroup {
  int NX = kNX, NY = kNY;
  float PX = kPartX + kGap, PY = kPartY + kGap;
};

void RedrawAgainstPlainPainter(benchmark::State& state, int view, const DenseGroup& dense = {}, bool step = false) {
  App();
  Sheet sheet;
  sheet.WriteGroup(dense.NX, dense.NY, dense.PX, dense.PY);
  // A step redraw by entity, the user stepping on at once.
  if (step) {
    MainSession.StepRedrawMode = 2;
    MainSession.Links.YieldToEvents = [] { MainSession.StepRedrawGo = -1; };
  }
  RedrawThreads = 1;
  platform::CanvasSurface canvas(1600, 900);
  DrawSurfaces.Main = &canvas;
  auto setView = [&](int i) {
    if (view == 0) return;
    MainSession.Zoomed = -1;
    const float shift = view == 1 ? static_cast<float>(i % 5) * 40.0f : 0.0f;
    if (view == 1) {
      MainSession.ViewExtents = {0 + shift, 1250, 2500 + shift, 0};
    } else if (view == 3) {
      // The whole grid, twice as wide as high as the canvas is.
      const float w = std::max(dense.NX * std::max(dense.PX, kPartX), 2 * dense.NY * std::max(dense.PY, kPartY));
      MainSession.ViewExtents = {0, w / 2 + 20, w + 20, 0};
    } else {
      MainSession.ViewExtents = {10, 330, 1250, 10};
    }
  };
  setView(0);
  RedrawDrawing(0);  // prepares the part
  canvas.SetRecording(true);
  RedrawDrawing(0);
  canvas.SetRecording(false);
  const std::vector<platform::PrimitiveRecord> log = canvas.Log();
  canvas.ClearLog();
  QImage plain(1600, 900, QImage::Format_RGB32);
  double programMs = 0, plainMs = 0;
  int i = 0;
  for (auto _ : state) {
    setView(++i);
    const auto t0 = std::chrono::steady_clock::now();
    RedrawDrawing(0);
    const auto t1 = std::chrono::steady_clock::now();
    bench::PaintPlain(canvas, log, plain);
    const auto t2 = std::chrono::steady_clock::now();
    programMs += Milliseconds(t1 - t0);
    plainMs += Milliseconds(t2 - t1);
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  DrawSurfaces.Reset();
  MainSession.Zoomed = 0;
  MainSession.StepRedrawMode = 0;
  MainSession.Links.YieldToEvents = nullptr;
  RedrawThreads = 0;
  const double n = static_cast<double>(state.iterations());
  state.counters["primitives"] = static_cast<double>(log.size());
  state.counters["program_ms"] = programMs / n;
  state.counters["qpainter_ms"] = plainMs / n;
  state.counters["ratio"] = plainMs > 0 ? programMs / plainMs : 0;
}

void FullRedraw(benchmark::State& state) { RedrawAgainstPlainPainter(state, 0); }
BENCHMARK(FullRedraw)->UseManualTime()->Unit(benchmark::kMillisecond);
void PanRedraw(benchmark::State& state) { RedrawAgainstPlainPainter(state, 1); }
BENCHMARK(PanRedraw)->UseManualTime()->Unit(benchmark::kMillisecond);
void ZoomWindowRedraw(benchmark::State& state) { RedrawAgainstPlainPainter(state, 2); }
BENCHMARK(ZoomWindowRedraw)->UseManualTime()->Unit(benchmark::kMillisecond);

// A dense grid of the same part, redrawn as a load shows it (the sheet) and
// zoomed out to show all of it: arguments the parts along X and along Y,
// the pitch in mm (the part's own when 1) and the view (0 the sheet, 1 the
// whole grid). Each against the plain painting of what it drew, as above;
// the 40 x 20 sheet's FullRedraw in the same run is the redraw of an
// ordinary drawing.
// The dense group a benchmark's arguments name: its counts, and its pitch
// (1: the part's own size and gap, else that pitch in both directions).
DenseGroup DenseGroupOfArguments(const benchmark::State& state) {
  DenseGroup dense;
  dense.NX = static_cast<int>(state.range(0));
  dense.NY = static_cast<int>(state.range(1));
  const bool ownPitch = state.range(2) == 1;
  dense.PX = ownPitch ? kPartX + kGap : static_cast<float>(state.range(2));
  dense.PY = ownPitch ? kPartY + kGap : static_cast<float>(state.range(2));
  return dense;
}

void DenseGridRedraw(benchmark::State& state) {
  const DenseGroup dense = DenseGroupOfArguments(state);
  RedrawAgainstPlainPainter(state, state.range(3) == 0 ? 0 : 3, dense);
  state.counters["parts"] = static_cast<double>(dense.NX) * dense.NY;
}
BENCHMARK(DenseGridRedraw)
    ->ArgNames({"nx", "ny", "pitch", "whole"})
    ->Args({1000, 1000, 1, 0})
    ->Args({1000, 1000, 1, 1})
    ->Args({3000, 3000, 1, 0})
    ->Args({3000, 3000, 0, 0})
    ->Args({32767, 32767, 1, 0})
    ->Args({32767, 32767, 1, 1})
    ->Args({32767, 32767, 0, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same dense grids in a step redraw by entity (the user stepping on at
// once), each against the plain painting of what it drew.
void DenseGridStepRedraw(benchmark::State& state) {
  const DenseGroup dense = DenseGroupOfArguments(state);
  RedrawAgainstPlainPainter(state, state.range(3) == 0 ? 0 : 3, dense, true);
  state.counters["parts"] = static_cast<double>(dense.NX) * dense.NY;
}
BENCHMARK(DenseGridStepRedraw)
    ->ArgNames({"nx", "ny", "pitch", "whole"})
    ->Args({1000, 1000, 1, 1})
    ->Args({32767, 32767, 1, 0})
    ->Args({32767, 32767, 1, 1})
    ->Args({3000, 3000, 0, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The snap set of a grid too large to place whole, built and then clicked
// on ten times, against the snap set of the ordinary 40 x 20 sheet built
// in the same run ("ratio").
void DenseGridSnap(benchmark::State& state) {
  App();
  Sheet sheet;
  const int n = static_cast<int>(state.range(0));
  const float pitch = state.range(1) == 1 ? kPartX + kGap : static_cast<float>(state.range(1));
  double programMs = 0, ordinaryMs = 0;
  MainSession.SnapSwitch = -1;
  View.SnapOptions[1] = -1;
  for (auto _ : state) {
    sheet.WriteGroup(n, n, pitch, pitch);
    const auto t0 = std::chrono::steady_clock::now();
    BuildSnapFiles(1, 3);
    for (int k = 0; k < 10; ++k) {
      double best = 1e9, x = 0, y = 0;
      SnapToSet(MainSession, SnapFiles(1), 10 + 700 * pitch + 2.3 * k, 10 + 300 * pitch + 1.7 * k, best, x, y);
      benchmark::DoNotOptimize(x);
    }
    const auto t1 = std::chrono::steady_clock::now();
    sheet.WriteGroup();
    const auto t2 = std::chrono::steady_clock::now();
    BuildSnapFiles(1, 3);
    const auto t3 = std::chrono::steady_clock::now();
    programMs += Milliseconds(t1 - t0);
    ordinaryMs += Milliseconds(t3 - t2);
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  View.SnapOptions[1] = 0;
  const double k = static_cast<double>(state.iterations());
  state.counters["parts"] = static_cast<double>(n) * n;
  state.counters["program_ms"] = programMs / k;
  state.counters["ordinary_snap_build_ms"] = ordinaryMs / k;
  state.counters["ratio"] = ordinaryMs > 0 ? programMs / ordinaryMs : 0;
}
BENCHMARK(DenseGridSnap)
    ->ArgNames({"n", "pitch"})
    ->Args({32767, 1})
    ->Args({3000, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The plain baseline of Explode All and the snap copy: the records the
// command ends with, encoded and written to a file once, as the least any
// rewrite of that size does.
double PlainWriteMs(const std::vector<EntityRecord>& records, const std::string& path) {
  const auto t0 = std::chrono::steady_clock::now();
  std::string bytes(records.size() * kEntityRecordSize, '\0');
  auto* at = reinterpret_cast<std::uint8_t*>(bytes.data());
  for (std::size_t k = 0; k < records.size(); ++k) WriteEntity(records[k], at + k * kEntityRecordSize);
  platform::ReplaceFile(path, bytes);
  return Milliseconds(std::chrono::steady_clock::now() - t0);
}

void Ratio(benchmark::State& state, std::int32_t records, double programMs, double plainMs) {
  const double n = static_cast<double>(state.iterations());
  state.counters["records"] = records;
  state.counters["program_ms"] = programMs / n;
  state.counters["plain_write_ms"] = plainMs / n;
  state.counters["ratio"] = plainMs > 0 ? programMs / plainMs : 0;
}

void ExplodeAll(benchmark::State& state) {
  App();
  Sheet sheet;
  platform::CanvasSurface canvas(1600, 900);
  DrawSurfaces.Main = &canvas;
  std::int32_t records = 0;
  double programMs = 0, plainMs = 0;
  std::vector<EntityRecord> result;
  for (auto _ : state) {
    state.PauseTiming();
    sheet.WriteGroup();
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    ExplodeAllMultiParts();
    programMs += Milliseconds(std::chrono::steady_clock::now() - t0);
    records = MainSession.RecordCount;
    state.PauseTiming();
    WorkFiles.Main.ReadRecords(1, records, result);
    plainMs += PlainWriteMs(result, sheet.d + "Plain.drw");
    state.ResumeTiming();
  }
  DrawSurfaces.Reset();
  Ratio(state, records, programMs, plainMs);
}
BENCHMARK(ExplodeAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void SnapCopy(benchmark::State& state) {
  App();
  Sheet sheet;
  const std::string snap = sheet.d + "DrawMain.snp";
  std::int32_t records = 0;
  double programMs = 0, plainMs = 0;
  std::vector<EntityRecord> result;
  for (auto _ : state) {
    state.PauseTiming();
    WorkFiles.Main.WriteCopy(snap);
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    ExplodeMultiPartsForSnap(snap);
    programMs += Milliseconds(std::chrono::steady_clock::now() - t0);
    state.PauseTiming();
    platform::RecordFile f;
    f.OpenOrCreate(snap, kEntityRecordSize);
    std::vector<std::uint8_t> b;
    f.Get(1, b);
    records = EntityFromBytes(b).RecordCount;
    f.GetRange(1, records, b);
    f.Close();
    result.resize(static_cast<std::size_t>(records));
    for (std::size_t k = 0; k < result.size(); ++k) ReadEntity(b.data() + k * kEntityRecordSize, result[k]);
    plainMs += PlainWriteMs(result, sheet.d + "Plain.snp");
    state.ResumeTiming();
  }
  Ratio(state, records, programMs, plainMs);
}
BENCHMARK(SnapCopy)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
