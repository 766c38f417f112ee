// Punch patterns on large drawings.
//
// Create Punch Pattern of a 100 x 100 grid of punches standing behind
// 20,000 other records (30,000 records in all): the builder's search and
// the write-back with the compaction of the work file, set against one
// plain pass that reads every record and writes it back.
//
// Drawing one 32767-hit line pattern and one 180 x 180 grid pattern on the
// main canvas, each set against a plain QPainter loop drawing as many
// squares of the tool's size at the same places.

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
#include "OwnFolder.h"
#include "canvas_core/Primitives.h"
#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "input/CannedCycles.h"
#include "input/PatternPicks.h"
#include "platform/CanvasSurface.h"
#include "platform/ScriptedDialogs.h"
#include "workfiles/Colours.h"
#include "render/DrawEntity.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace {

namespace fs = std::filesystem;

// With kSide, this fixes the layout of the work file: record 1 is the header, records 2 to 20001
// are the lines and records 20002 to 30001 the punches. The picks and the count checked after each
// cycle are derived from it.
constexpr int kOthers = 20000;
constexpr int kSide = 100;
constexpr double kPitch = 10.0;

QApplication* App() { return bench::OffscreenApp("bench_input_patterns"); }

// The block is cleared first so that no field is left unset. The grid's punches and
// PatternPickTool are both built here and so carry equal values; a change made to one of them
// alone would have the builder look for another tool than the punches have.
core::ToolingBlock Tool() {
  core::ToolingBlock t;
  core::ClearToolingBlock(t);
  t.Tooled = -1;
  t.Letter = "B";
  t.Description = "SQ 5";
  t.Sizes[1] = 5.0f;
  t.StationNumber = 4;
  t.StationType = 10;
  return t;
}

// A floating-point duration keeps the fraction of a millisecond, which a cast to whole
// milliseconds would cut off.
double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The constructor builds the records in memory only and opens the work file; Reset must run before
// anything reads the drawing from that file. Records count from 1, so record n is records[n - 1].
struct GridDrawing {
  fs::path dir;
  std::vector<core::EntityRecord> records;  // records 1 to 30,000

  GridDrawing() {
    dir = bench::OwnFolder("strovane_bench_input_patterns");
    fs::remove_all(dir);
    fs::create_directories(dir);
    ResetProgramState();
    const std::string d = dir.string() + "/";
    Config.InstallDir = Config.ProgramDir = d;
    Work.DrawMainStem = d + "DrawMain";
    workfiles::OpenMainWorkFile();
    core::EntityRecord r;
    core::ClearEntity(r);
    r.Type = core::TypeHeader;
    r.Params[1] = 2500.0f;
    r.Params[2] = 1250.0f;
    // The count includes the header itself: 20000 + 100 * 100 + 1 = 30001, the final size of
    // `records`.
    r.RecordCount = kOthers + kSide * kSide + 1;
    records.push_back(r);
    for (int i = 0; i < kOthers; ++i) {  // short lines over the sheet
      core::ClearEntity(r);
      r.Type = core::TypeLineProfile;
      // 200 lines to a row, 12 apart, in 100 rows: i = 19999 gives (2388, 1188), and its end at X
      // 2393 is still within the 2500 x 1250 sheet.
      r.Points[1] = {static_cast<float>(i % 200) * 12.0f, static_cast<float>(i / 200) * 12.0f};
      r.Points[3] = {r.Points[1].X + 5.0f, r.Points[1].Y};
      core::UpdateEntity(r);
      records.push_back(r);
    }
    for (int row = 0; row < kSide; ++row) {
      for (int column = 0; column < kSide; ++column) {
        core::ClearEntity(r);
        r.Type = core::TypePunch;
        r.Name = "Punch";
        // The grid runs from (100, 100) to (1090, 1090), row by row, so neighbours in a row have
        // consecutive record numbers and neighbours in a column are kSide records apart.
        r.Points[4] = {static_cast<float>(100.0 + kPitch * column), static_cast<float>(100.0 + kPitch * row)};
        r.Tool = Tool();
        core::UpdateEntity(r);
        records.push_back(r);
      }
    }
  }
  ~GridDrawing() {
    // The work file lies in `dir`, so it is closed before the folder is removed.
    WorkFiles.Main.Close();
    fs::remove_all(dir);
  }

  // The drawing put back and the five picks made, marked as the canvas
  // marks them.
  void Reset() {
    // A cycle leaves fewer or changed records behind, so the file is emptied and written whole,
    // and both counts are set back to 30001.
    WorkFiles.Main.Truncate(0);
    WorkFiles.Main.WriteRecords(1, records);
    MainSession.RecordCount = MainSession.StoredRecordCount = static_cast<std::int32_t>(records.size());
    MainSession.CommandCode = kCommandGridPatternFromPunches;
    ClearPatternPicks();
    PatternPicks.PatternPickTool = Tool();
    const std::int32_t first = kOthers + 2;
    // Slot 0 is a filler. The picks are 20002 (the corner), 20003 (next in its row), 20101 (end of
    // that row), 20102 (start of the second row) and 29902 (start of the last row).
    const std::int32_t picked[6] = {0, first, first + 1, first + kSide - 1, first + kSide,
                                    first + kSide * (kSide - 1)};
    for (int slot = 1; slot <= 5; ++slot) {
      const core::EntityRecord& p = records[static_cast<std::size_t>(picked[slot] - 1)];
      PatternPick& pick = PatternPicks.Picks[static_cast<std::size_t>(slot)];
      pick.RecordNumber = picked[slot];
      pick.X = p.Points[4].X;
      pick.Y = p.Points[4].Y;
      // Distance and angle are measured from the first pick, which therefore has none of its own.
      // Picks 2 to 5 get the distances 10, 990, 10 and 990.
      if (slot > 1) {
        double d = 0.0, a = 0.0;
        core::XYToPolar(pick.X - PatternPicks.Picks[1].X, pick.Y - PatternPicks.Picks[1].Y, d, a);
        pick.Distance = static_cast<float>(core::RoundTo(d, 4));
        pick.Angle = static_cast<float>(core::NormaliseAngle(core::RoundTo(a, 3)));
      }
      // The mark goes on a copy written to the file; `records` stays unmarked, so the next Reset
      // does not carry marks over.
      core::EntityRecord marked = p;
      marked.MarkFlag = -1;
      WorkFiles.Main.WriteRecord(picked[slot], marked);
    }
    // Slot 0 is no pick: it takes 5, the number of slots filled above.
    PatternPicks.Picks[0].RecordNumber = 5;
  }
};

void BM_GridFromPunchesAgainstOnePass(benchmark::State& state) {
  App();
  GridDrawing drawing;
  platform::ScriptedDialogs dialogs;
  double cycleMs = 0, passMs = 0;
  bool made = true;
  for (auto _ : state) {
    state.PauseTiming();
    drawing.Reset();
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    // The call stands before `&& made` so that it still runs after a failed iteration; the other
    // way round it would be skipped.
    made = MakePatternFromPunches(MainSession) && made;
    const auto t1 = std::chrono::steady_clock::now();
    // The header, the 20000 lines and one grid record in place of the 10000 punches: 20002.
    made = made && MainSession.RecordCount == kOthers + 2;
    state.PauseTiming();
    // The cycle has shortened the file, so the full drawing is put back for the plain pass. Timing
    // is paused here, and the pass shows up only in its own counter.
    drawing.Reset();
    const auto t2 = std::chrono::steady_clock::now();
    std::vector<core::EntityRecord> all;
    WorkFiles.Main.ReadRecords(2, MainSession.RecordCount - 1, all);
    WorkFiles.Main.WriteRecords(2, all);
    const auto t3 = std::chrono::steady_clock::now();
    state.ResumeTiming();
    cycleMs += Milliseconds(t1 - t0);
    passMs += Milliseconds(t3 - t2);
  }
  if (!made)
    state.SkipWithError(dialogs.messages.empty() ? "no grid pattern was made" : dialogs.messages[0].text.c_str());
  state.counters["cycle_ms"] = cycleMs / static_cast<double>(state.iterations());
  state.counters["plain_pass_ms"] = passMs / static_cast<double>(state.iterations());
  state.counters["ratio"] = passMs > 0 ? cycleMs / passMs : 0.0;
}
BENCHMARK(BM_GridFromPunchesAgainstOnePass)->Unit(benchmark::kMillisecond)->Iterations(5);

// Draws a pattern record on the main canvas (the reported time) and, in
// each iteration, a plain QPainter loop of as many 5 mm squares.
void DrawAgainstPlainSquares(benchmark::State& state, const core::EntityRecord& pattern, long hits,
                             double pitchX, long perRow) {
  App();
  ResetProgramState();
  Machine.Quadrant = 1;
  std::int16_t dark = 1;
  SetDefaultColours(dark);
  platform::CanvasSurface canvas(1600, 900);
  MainSession.Zoomed = -1;
  MainSession.ViewExtents = {0.0f, 1250.0f, 2500.0f, 0.0f};
  canvas.SetScale(0, 1250, 2500, -1250);
  DrawSurfaces.Main = &canvas;
  View.ShowOptions[2] = -1;  // show tooling
  QImage plain(1600, 900, QImage::Format_RGB32);
  const double scale = 1600.0 / 2500.0;
  double drawMs = 0, plainMs = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    DrawEntity(CanvasWindow::Main, 2, pattern, 1);
    const auto t1 = std::chrono::steady_clock::now();
    {
      // The painter has its own block so that it finishes painting before t2 is taken.
      QPainter p(&plain);
      p.setPen(Qt::white);
      for (long k = 0; k < hits; ++k) {
        // Hit k is in column k % perRow and row k / perRow, with one pitch for both. For the grid,
        // k = 181 is column 1, row 1: x = 16 * 0.64 = 10.24 and y = 900 - 10.24 = 889.76, as
        // picture rows count downwards.
        const double x = (10.0 + pitchX * static_cast<double>(k % perRow)) * scale;
        const double y = 900.0 - (10.0 + pitchX * static_cast<double>(k / perRow)) * scale;
        // A side of 5 mm is 5 * 0.64 = 3.2 pixels, 1.6 to each side of the centre.
        p.drawRect(QRectF(x - 1.6, y - 1.6, 3.2, 3.2));
      }
    }
    const auto t2 = std::chrono::steady_clock::now();
    drawMs += Milliseconds(t1 - t0);
    plainMs += Milliseconds(t2 - t1);
  }
  state.counters["draw_ms"] = drawMs / static_cast<double>(state.iterations());
  state.counters["plain_ms"] = plainMs / static_cast<double>(state.iterations());
  state.counters["ratio"] = plainMs > 0 ? drawMs / plainMs : 0.0;
}

void BM_DrawLinePattern32767(benchmark::State& state) {
  core::EntityRecord line;
  core::ClearEntity(line);
  line.Type = core::TypeLinePattern;
  line.Points[5] = {10.0f, 10.0f};
  // 32767 hits have 32766 gaps, so the last one is at 10 + 2293.62 = 2303.62, within the 2500
  // shown. Hits are only about 0.045 pixels apart, some 22 to a pixel.
  line.Points[6] = {10.0f + 0.07f * 32766.0f, 10.0f};
  line.Params[2] = 0.07f;
  line.IntParams[1] = 32767;
  line.Tool = Tool();
  core::UpdateEntity(line);
  DrawAgainstPlainSquares(state, line, 32767, 0.07, 32767);
}
BENCHMARK(BM_DrawLinePattern32767)->Unit(benchmark::kMillisecond);

void BM_DrawGridPattern180x180(benchmark::State& state) {
  core::EntityRecord grid;
  core::ClearEntity(grid);
  grid.Type = core::TypeGridPattern;
  grid.Points[1] = {10.0f, 10.0f};
  // 180 hits have 179 gaps of 6, a span of 1074 each way; the last hit is at 1084, within the 1250
  // shown. The pitch passed below must agree with this one.
  grid.Params[1] = grid.Params[3] = 179.0f * 6.0f;
  grid.Params[2] = grid.Params[4] = 6.0f;
  grid.IntParams[1] = grid.IntParams[2] = 180;
  grid.Tool = Tool();
  core::UpdateEntity(grid);
  DrawAgainstPlainSquares(state, grid, 180L * 180L, 6.0, 180);
}
BENCHMARK(BM_DrawGridPattern180x180)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
