// The associative tooling window: opening it for a circle whose
// Tooling.lkp holds 1,000 lines, against a plain read of the same list and
// drawings in the same run; SessionRedraw of a 5,000-record tooling
// drawing, against painting what it drew with a plain QPainter; and
// CheckToolingReferences over 2,000 "U" shapes of 20 sizes, against reading
// the same records.

#include <benchmark/benchmark.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "OwnFolder.h"
#include "BenchDrawing.h"
#include "PlainPaint.h"
#include "canvas_core/Primitives.h"
#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "itool/ToolingWindow.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/CanvasSurface.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "shapes/LibraryFiles.h"
#include "shapes/ShapeLibrary.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/EditSession.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace {

namespace fs = std::filesystem;

// The circle radii run from 2 to 21. The library folders and the drawing's records both take their
// radius from this count, so a record keeps a matching folder only while both use it.
constexpr int kSizes = 20;

// Worked out on the first call and kept for the whole run. The benchmarks share this folder, and
// main removes it at the end.
const fs::path& Dir() {
  static const fs::path dir = bench::OwnFolder("strovane_bench_itool");
  return dir;
}

// The centre goes in point 4 and the radius in parameter 1, both set before UpdateEntity so that
// it works on the finished geometry.
core::EntityRecord Circle(float radius, float x, float y) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeCircle;
  r.Points[4] = {x, y};
  r.Params[1] = radius;
  r.CompSide = -1;
  core::UpdateEntity(r);
  return r;
}

void SetUpProgram() {
  const std::string dir = bench::StartProgramFolder(Dir());
  Work.DrawIToolStem = dir + "DrawITool";
  Work.UntoolPrefix = dir + "Undo\\Untool";
  Machine.ShapeLibraryRoot = dir + "Shapes\\M1\\";
  Machine.CustomShapeDir = Machine.ShapeLibraryRoot + "Custom\\";
  Machine.UndefinedShapeDir = Machine.ShapeLibraryRoot + "Undefined\\";
  fs::create_directories(Dir() / "Shapes" / "M1" / "Circle" / "Inside");
  Machine.Quadrant = 1;
  Machine.PunchMachine = -1;
  Material.MaterialName = "Default";
  InstallShapeLibraryLinks();
  InstallIToolLinks();
  // Comes after the library roots are set, so that folders remembered from an earlier benchmark do
  // not carry over into this one.
  ForgetShapeLibraryFolders();
}

// The circle's library folder with a stored tooling and a list of 1,000
// lines, every one of them fitting the circle.
std::string WriteThousandLineList() {
  const core::EntityRecord circle = Circle(5, 0, 0);
  const std::string folder = ShapeLibraryPath(circle, 1, "", "");
  core::EntityRecord header;
  core::ClearEntity(header);
  header.Type = core::TypeHeader;
  // The count includes the header itself: one header and one circle.
  header.RecordCount = 2;
  header.Params[1] = header.Params[2] = 15;
  WriteLibraryDrawing(folder + "0.drw", header, {circle});
  WriteLibraryDrawing(folder + "2.drw", header, {circle});
  std::string list;
  // Only the name and the month vary: k = 0 gives "Tooling 0,2,0,360,20240101.000000" and k = 11
  // gives "Tooling 11,2,0,360,20241201.000000". The extra 0 keeps the month two digits wide up to
  // September. Months repeat after 12 lines, so many lines share a date. The 2 in the second field
  // goes with 2.drw, written above.
  for (int k = 0; k < 1000; ++k)
    list += "Tooling " + std::to_string(k) + ",2,0,360,2024" + (k % 12 < 9 ? "0" : "") + std::to_string(k % 12 + 1) +
            "01.000000\r\n";
  list += "******\r\n";
  // Binary mode keeps the \r\n endings exactly as they were built.
  std::ofstream(platform::ResolvePath(folder + "Tooling.lkp"), std::ios::binary) << list;
  return folder;
}

// A file that cannot be opened reads as an empty string, because the two iterators are then equal
// from the start.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(platform::ResolvePath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Baseline: the list and the two drawings read whole, the list split into
// its lines.
void BM_PlainReadOfTheToolingFiles(benchmark::State& state) {
  SetUpProgram();
  const std::string folder = WriteThousandLineList();
  for (auto _ : state) {
    std::size_t lines = 0;
    const std::string list = ReadWhole(folder + "Tooling.lkp");
    // Gives 1,001 for this list, the closing line of asterisks included.
    for (char c : list) lines += c == '\n' ? 1 : 0;
    const std::string drawing = ReadWhole(folder + "0.drw") + ReadWhole(folder + "2.drw");
    // Keeps the optimiser from dropping the count, whose result nothing else uses.
    benchmark::DoNotOptimize(lines + drawing.size());
  }
}
BENCHMARK(BM_PlainReadOfTheToolingFiles)->Unit(benchmark::kMillisecond);

void BM_OpenWithAThousandLineList(benchmark::State& state) {
  SetUpProgram();
  WriteThousandLineList();
  for (auto _ : state) {
    // The radius is that of the circle the library files were written for; only the centre
    // differs.
    Command.CurrentEntity = Circle(5, 100, 50);
    ShowITooling();
    state.PauseTiming();
    // Checked with the timer stopped. Index 2 is the number the list lines carry, so a window that
    // opened without taking a list entry also fails here.
    if (ToolingSession.WindowOpen == 0 || ITool.SelectedEntry.Index != 2) state.SkipWithError("not opened");
    PressIToolCancel();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenWithAThousandLineList)->Unit(benchmark::kMillisecond);

// The tooling window open on a drawing of 5,000 circles.
void OpenOnFiveThousandRecords() {
  // The window is opened normally for one circle first, and its work file is then replaced
  // underneath it. The file and the session's two counts have to change together, or a redraw
  // would work from the wrong number of records.
  SetUpProgram();
  Command.CurrentEntity = Circle(5, 100, 50);
  ShowITooling();
  platform::RecordFile& file = WorkFileOf(ToolingSession);
  std::vector<std::uint8_t> bytes(5001u * core::kEntityRecordSize);
  // Starts from the header that opening the window left in the file, so the fields not set below
  // keep their values.
  core::EntityRecord header = workfiles::ReadRecord(file, 1);
  header.RecordCount = 5001;
  header.Params[1] = header.Params[2] = 1000;
  core::WriteEntity(header, bytes.data());
  // Circles of radius 2 to 8 on a grid of 70 columns, 14 apart and starting at -490. The last, k =
  // 4999, falls in column 29 of row 71, at (-84, 504). Circle k goes to slot k + 1 of the buffer
  // because the header fills slot 0.
  for (int k = 0; k < 5000; ++k)
    core::WriteEntity(Circle(2 + k % 7, static_cast<float>(k % 70) * 14 - 490, static_cast<float>(k / 70) * 14 - 490),
                      bytes.data() + static_cast<std::size_t>(k + 1) * core::kEntityRecordSize);
  file.PutRange(1, bytes);
  file.Flush();
  ToolingSession.RecordCount = ToolingSession.StoredRecordCount = 5001;
}

// Baseline: what one redraw drew, painted with a plain QPainter.
void BM_PlainPaintOfTheToolingRedraw(benchmark::State& state) {
  OpenOnFiveThousandRecords();
  platform::CanvasSurface& surface = IToolingForm().Get<platform::Canvas>("Draw")->Surface();
  // Recording spans a single redraw, so the log holds the primitives of one pass.
  surface.SetRecording(true);
  SessionRedraw(ToolingSession, 0);
  surface.SetRecording(false);
  const std::vector<platform::PrimitiveRecord> log = surface.Log();
  surface.ClearLog();
  state.counters["primitives"] = static_cast<double>(log.size());
  // As many pixels as the surface has, so both benchmarks paint the same area.
  QImage image(surface.PixelWidth(), surface.PixelHeight(), QImage::Format_RGB32);
  for (auto _ : state) {
    bench::PaintPlain(surface, log, image);
    benchmark::DoNotOptimize(image.bits());
  }
  // The window stays open through the loop because the surface being read belongs to a canvas on
  // its form.
  PressIToolCancel();
}
BENCHMARK(BM_PlainPaintOfTheToolingRedraw)->Unit(benchmark::kMillisecond);

void BM_SessionRedrawOfTheTooling(benchmark::State& state) {
  OpenOnFiveThousandRecords();
  for (auto _ : state) SessionRedraw(ToolingSession, 0);
  PressIToolCancel();
}
BENCHMARK(BM_SessionRedrawOfTheTooling)->Unit(benchmark::kMillisecond);

// 2,000 circles of 20 sizes, each with a "U" tooling whose files exist.
void WriteReferencedShapes() {
  SetUpProgram();
  core::EntityRecord header;
  core::ClearEntity(header);
  header.Type = core::TypeHeader;
  header.RecordCount = 2;
  // One folder for each radius, with both drawings and a list of one tooling.
  for (int s = 0; s < kSizes; ++s) {
    const core::EntityRecord c = Circle(2.0f + s, 0, 0);
    const std::string folder = ShapeLibraryPath(c, 1, "", "");
    WriteLibraryDrawing(folder + "0.drw", header, {c});
    WriteLibraryDrawing(folder + "2.drw", header, {c});
    std::ofstream(platform::ResolvePath(folder + "Tooling.lkp"), std::ios::binary)
        << "Hits,2,0,360,20240101.000000\r\n******\r\n";
  }
  workfiles::OpenMainWorkFile();
  // A record's radius repeats after 20 steps of k: 45 and 125 both give 7, at (2250, 0) and (1250,
  // 60). "Hits" and station number 2 repeat the first two fields of the list line above; change
  // them together, or the references no longer match the library.
  bench::WriteMainDrawing(2000, 3000, 1500, [](std::int32_t k) {
    core::EntityRecord r = Circle(2.0f + static_cast<float>(k % kSizes), static_cast<float>(k % 50) * 50,
                                  static_cast<float>(k / 50) * 30);
    r.Tool.Tooled = -1;
    r.Tool.Letter = "U";
    r.Tool.Description = "Hits";
    r.Tool.StationNumber = 2;
    r.Tool.StationType = core::StationTypeAssociative;
    return r;
  });
}

// Baseline: every record of the drawing read once.
void BM_ReadTheReferencingRecords(benchmark::State& state) {
  WriteReferencedShapes();
  for (auto _ : state) {
    // Also done in the measured benchmark, so its cost is in both times.
    ForgetShapeLibraryFolders();
    int tooled = 0;
    // Record 1 is the header, so the shapes start at 2.
    for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
      core::EntityRecord r;
      ReadMainRecord(n, r);
      tooled += r.Tool.Tooled != 0 ? 1 : 0;
    }
    benchmark::DoNotOptimize(tooled);
  }
}
BENCHMARK(BM_ReadTheReferencingRecords)->Unit(benchmark::kMillisecond);

void BM_CheckToolingReferences(benchmark::State& state) {
  WriteReferencedShapes();
  for (auto _ : state) {
    ForgetShapeLibraryFolders();  // as a new load
    CheckToolingReferences("", "");
  }
  // Record 2001 is the last shape, after the header and 1,999 others. It stands as a sample for
  // the drawing: its tooling must have survived all the passes.
  core::EntityRecord r;
  ReadMainRecord(2001, r);
  if (!(r.Tool.Letter == "U") || r.Tool.Tooled == 0) state.SkipWithError("a reference was cleared");
}
BENCHMARK(BM_CheckToolingReferences)->Unit(benchmark::kMillisecond);

}  // namespace

// Written out instead of BENCHMARK_MAIN because the platform layer has to be started before a
// benchmark opens a form.
int main(int argc, char** argv) {
  // Has to come before the application starts, as Qt reads the variable then. The last argument,
  // 0, leaves a platform already chosen in the environment in force.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  platform::InitApplication(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // The work files lie in the folder removed below, so they are closed first.
  WorkFiles.Main.Close();
  WorkFiles.ITool.Close();
  fs::remove_all(Dir());
  return 0;
}
