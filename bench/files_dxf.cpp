// DXF import and export on large drawings, each against a plain baseline
// in the same run:
//   - the import of a file of 100,000 LINE, ARC and CIRCLE entities (read,
//     convert, fit to the sheet, compensate, bends first, the unmirrored
//     records written as the undo generation from memory, mirror, the work
//     file written once, the restore copy, the redraw of the new drawing on
//     a canvas of the main window's size on a 1920 x 1080 screen (1890 x
//     1036), with the links and hooks the program installs at
//     start-up: AttachMainSessionBehaviour and InstallSubsystemLinks of the
//     main window; the snap set the import has built aside, the copy of
//     the work file made aside (its restore copy) and the files it set
//     aside for removal are done before the next
//     import, untimed:
//     the time reported is the import's alone; the first two imports of
//     each size are told apart and left out of it), also of 10,000 and
//     300,000 entities for the growth, against one
//     read of the file into memory, against a plain pass that splits it
//     into lines and takes every value as a number ("x_tokenize"), and
//     against the same import with all its per-record work on one thread,
//     and the files' part of the import alone (no window links);
//   - the export of 100,000 tooled punch hits shown as their tool outlines,
//     against writing the same number of lines through the same writer.
// The ratios (time over the baseline's) are the "x_..." counters.

#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "BenchDrawing.h"
#include "OwnFolder.h"
#include "canvas_core/Primitives.h"
#include "edit/Snapping.h"
#include "canvas_core/DxfWriter.h"
#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "files/DxfExport.h"
#include "files/DxfImport.h"
#include "files/DxfReader.h"
#include "platform/Application.h"
#include "platform/CanvasSurface.h"
#include "platform/Files.h"
#include "platform/ScriptedDialogs.h"
#include "ui/main/HostAdapters.h"
#include "workfiles/SessionSettler.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEntities = 100000;

void StartApplication() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  platform::InitApplication(argc, argv);
}

std::string Folder() {
  static const std::string dir = [] {
    const fs::path d = bench::OwnFolder("strovane_bench_dxf");
    fs::remove_all(d);
    fs::create_directories(d / "Undo");
    // Gone with the run: its drawings are hundreds of megabytes. The
    // session's files are made durable first: the settler writes into the
    // folder until it is done.
    std::atexit([] {
      workfiles::FinishRestoreState();
      platform::WaitForReplacedFilesFreed();
      std::error_code ec;
      fs::remove_all(bench::OwnFolder("strovane_bench_dxf"), ec);
    });
    return d.string() + "/";
  }();
  return dir;
}

void SetUpSession() {
  const std::string dir = Folder();
  ClearSessionState();
  ResetSettings();
  Config.InstallDir = dir;
  Config.ProgramDir = dir;
  Config.RestorePrefix = dir + "Undo\\Restore.";
  Work.DrawMainStem = dir + "DrawMain";
  Work.UndrawPrefix = dir + "Undo\\Undraw";
  Machine.MaxSheetX = 5000.0f;
  Machine.MaxSheetY = 2500.0f;
  Machine.Quadrant = 0;  // the import is mirrored and checkpointed
  workfiles::OpenMainWorkFile();
  MainSession.RecordCount = 1;
  MainSession.StoredRecordCount = 1;
  Drawing.DrawingSaved = -1;
}

std::string Number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6f", v);
  return buf;
}

// A file of `entities` entities as CAD programs write them: right-aligned
// group codes, a handle and a layer on every entity, six decimals; written
// once a size.
const std::string& LargeFile(int entities = kEntities) {
  static std::map<int, std::string> paths;
  std::string& path = paths[entities];
  if (path.empty()) path = [entities] {
    std::string text = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
    for (int i = 0; i < entities; ++i) {
      const double x = (i % 400) * 12.5 + 0.123456, y = (i / 400) * 9.75 + 0.654321;
      auto group = [&text](const char* code, const std::string& value) {
        text += code;
        text += "\r\n";
        text += value;
        text += "\r\n";
      };
      const char* kinds[] = {"LINE", "ARC", "CIRCLE"};
      group("  0", kinds[i % 3]);
      char handle[16];
      std::snprintf(handle, sizeof handle, "%X", 0x100 + i);
      group("  5", handle);
      group("  8", "CONTOUR");
      group(" 10", Number(x));
      group(" 20", Number(y));
      group(" 30", "0.0");
      if (i % 3 == 0) {
        group(" 11", Number(x + 10.5));
        group(" 21", Number(y + 4.25));
        group(" 31", "0.0");
      } else {
        group(" 40", Number(3.5 + (i % 7)));
        if (i % 3 == 1) {
          group(" 50", Number(15.0 + i % 90));
          group(" 51", Number(200.0 + i % 90));
        }
      }
    }
    text += "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    const std::string p = Folder() + (entities == kEntities ? std::string("large") : "large" + std::to_string(entities)) + ".dxf";
    std::FILE* f = std::fopen(p.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return p;
  }();
  return path;
}

std::string ReadAll(const std::string& path) {
  std::string text;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  std::fseek(f, 0, SEEK_END);
  text.resize(static_cast<std::size_t>(std::ftell(f)));
  std::fseek(f, 0, SEEK_SET);
  if (std::fread(text.data(), 1, text.size(), f) != text.size()) text.clear();
  std::fclose(f);
  return text;
}

// Mean seconds of an iteration of the baselines, kept for the ratios.
double gReadSeconds = 0.0;      // one read of the file into memory
double gTokenizeSeconds = 0.0;  // the plain line and number pass
double gLineWriteSeconds = 0.0;
double gOneThreadImportSeconds = 0.0;  // the import with its per-record work on one thread

struct Stopwatch {
  std::chrono::steady_clock::time_point started;
  double total = 0.0;
  int count = 0;
  void Start() { started = std::chrono::steady_clock::now(); }
  void Stop() {
    last = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    total += last;
    ++count;
  }
  double Last() const { return last; }
  double last = 0.0;
  double Mean() const { return count > 0 ? total / count : 0.0; }
};

void Ratios(benchmark::State& state, const Stopwatch& watch) {
  state.counters["x_read"] = watch.Mean() / gReadSeconds;
  state.counters["x_tokenize"] = watch.Mean() / gTokenizeSeconds;
}

void BM_ReadFileIntoMemory(benchmark::State& state) {
  const std::string& path = LargeFile();
  std::size_t bytes = 0;
  Stopwatch watch;
  for (auto _ : state) {
    watch.Start();
    const std::string text = ReadAll(path);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
    watch.Stop();
  }
  gReadSeconds = watch.Mean();
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_ReadFileIntoMemory)->Unit(benchmark::kMillisecond);

void BM_TokenizeLinesAndNumbers(benchmark::State& state) {
  const std::string& path = LargeFile();
  Stopwatch watch;
  for (auto _ : state) {
    watch.Start();
    const std::string text = ReadAll(path);
    double sum = 0.0;
    std::size_t p = 0;
    while (p < text.size()) {
      std::size_t e = text.find('\n', p);
      if (e == std::string::npos) e = text.size();
      std::size_t s = p;
      while (s < e && text[s] == ' ') ++s;
      double v = 0.0;
      std::from_chars(text.data() + s, text.data() + e, v);
      sum += v;
      p = e + 1;
    }
    benchmark::DoNotOptimize(sum);
    watch.Stop();
  }
  gTokenizeSeconds = watch.Mean();
}
BENCHMARK(BM_TokenizeLinesAndNumbers)->Unit(benchmark::kMillisecond);

void BM_ReadDxf(benchmark::State& state) {
  const std::string& path = LargeFile();
  std::vector<core::EntityRecord> records;
  Stopwatch watch;
  for (auto _ : state) {
    watch.Start();
    ReadDxfFile(path, 1.0, records);
    benchmark::DoNotOptimize(records.data());
    watch.Stop();
  }
  state.counters["records"] = static_cast<double>(records.size());
  Ratios(state, watch);
}
BENCHMARK(BM_ReadDxf)->Unit(benchmark::kMillisecond);

// The import with `threads` threads for its per-record work (0: as many
// as suit the file); `window`: with the links and hooks of the main
// window's start-up and its canvas, so the import's redraw of the new
// drawing and the snap set it starts are part of it; without, the files'
// part alone (read, convert, write).
double RunImports(benchmark::State& state, unsigned threads, bool window = true, int entities = kEntities) {
  StartApplication();
  platform::ScriptedDialogs dialogs;
  const std::string& path = LargeFile(entities);
  SetUpSession();
  // The main window's canvas on a screen of 1920 x 1080.
  static platform::CanvasSurface* canvas = new platform::CanvasSurface(1890, 1036);
  if (window) {
    DrawSurfaces.Main = canvas;
    AttachMainSessionBehaviour();
    InstallSubsystemLinks();
  }
  Stopwatch watch;
  const auto import = [&] {
    // What the last import left to the background (the snap set built
    // aside, the session's files made durable, the old files removed) ends
    // first, as it does while a user looks at the drawing, untimed.
    for (int waited = 0; SnapFilesBuildingAside(1) && waited < 10000; ++waited) {
      platform::YieldToEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    workfiles::FinishRestoreState();
    platform::WaitForReplacedFilesFreed();
    Drawing.DrawingSaved = -1;
    watch.Start();
    ImportDxfFile(Folder(), fs::path(path).filename().string(), 1.0, threads);
    watch.Stop();
  };
  // The first two imports of each run, told apart ("first_ms",
  // "second_ms"), are left out of the time reported: they pay what an
  // import repeated does not (the room of the records grown to the file's,
  // the dialog built, a drawing of another size replaced). Every size is
  // then timed alike, however few imports the run makes of it (one or two
  // of 300,000 entities in half a second).
  import();
  state.counters["first_ms"] = watch.Last() * 1e3;
  import();
  state.counters["second_ms"] = watch.Last() * 1e3;
  watch = Stopwatch();
  for (auto _ : state) {
    import();
    // The time reported is the import's alone, not the untimed waits.
    state.SetIterationTime(watch.Last());
  }
  state.counters["records"] = static_cast<double>(MainSession.RecordCount - 1);
  if (entities == kEntities) Ratios(state, watch);
  DrawSurfaces.Reset();
  WorkFiles.Main.Close();
  return watch.Mean();
}

// The files' part of the import alone: no window links, no canvas (run
// before the others install them).
void BM_ImportDxfFilesOnly(benchmark::State& state) { RunImports(state, 0, /*window=*/false); }
BENCHMARK(BM_ImportDxfFilesOnly)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ImportDxfOneThread(benchmark::State& state) { gOneThreadImportSeconds = RunImports(state, 1); }
BENCHMARK(BM_ImportDxfOneThread)->UseManualTime()->Unit(benchmark::kMillisecond);

// The whole import of files of 10,000, 100,000 and 300,000 entities; the
// ratios against the baselines are given for the 100,000 of theirs.
void BM_ImportDxf(benchmark::State& state) {
  const int entities = static_cast<int>(state.range(0));
  const double seconds = RunImports(state, 0, /*window=*/true, entities);
  if (entities == kEntities && gOneThreadImportSeconds > 0)
    state.counters["x_one_thread"] = seconds / gOneThreadImportSeconds;
}
BENCHMARK(BM_ImportDxf)->Arg(kEntities)->Arg(10000)->Arg(300000)->UseManualTime()->Unit(benchmark::kMillisecond);

// 100,000 punches with a rectangular tool, drawn with "Show &Tooling" on:
// each hit is its tool outline.
void SetUpHits() {
  SetUpSession();
  Machine.Quadrant = 1;
  View.ShowOptions[2] = -1;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kEntities + 1) * core::kEntityRecordSize);
  core::EntityRecord header = bench::SheetHeader(5000.0f, 2500.0f);
  header.RecordCount = kEntities + 1;
  core::WriteEntity(header, bytes.data());
  for (int i = 0; i < kEntities; ++i) {
    core::EntityRecord r;
    core::ClearEntity(r);
    r.Type = core::TypePunch;
    r.Name = "Punch";
    r.Points[4] = {static_cast<float>((i % 400) * 12.5), static_cast<float>((i / 400) * 9.75)};
    r.Tool.Tooled = -1;
    r.Tool.Letter = "B";
    r.Tool.Sizes[1] = 10.0f;
    r.Tool.Sizes[2] = 5.0f;
    r.Tool.StationNumber = 3;
    r.Tool.StationType = 11;
    core::UpdateEntity(r);
    core::WriteEntity(r, bytes.data() + static_cast<std::size_t>(i + 1) * core::kEntityRecordSize);
  }
  WorkFiles.Main.Truncate(0);
  WorkFiles.Main.PutRange(1, bytes);
  WorkFiles.Main.Flush();
  MainSession.RecordCount = kEntities + 1;
  MainSession.StoredRecordCount = kEntities + 1;
}

void BM_WriteLinesBaseline(benchmark::State& state) {
  // As many lines as the export writes: 4 lines an outline entity of 20.
  const long lines = 4L * 20 * kEntities;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    platform::TextWriter out;
    out.Open(Folder() + "lines.txt");
    for (long i = 0; i < lines; ++i) out.WriteLine("12.5");
    out.Close();
    gLineWriteSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
}
BENCHMARK(BM_WriteLinesBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportHits(benchmark::State& state) {
  StartApplication();
  platform::ScriptedDialogs dialogs;
  SetUpHits();
  const std::string path = Folder() + "hits.dxf";
  Stopwatch watch;
  for (auto _ : state) {
    watch.Start();
    ExportDxfFile(path, false);
    watch.Stop();
  }
  state.counters["MB"] = static_cast<double>(platform::FileSize(path)) / 1e6;
  state.counters["x_write_lines"] = watch.Mean() / gLineWriteSeconds;
  View.ShowOptions[2] = 0;
  WorkFiles.Main.Close();
}
BENCHMARK(BM_ExportHits)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
