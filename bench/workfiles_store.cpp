// The record store of the work files against a plain copy of the same file
// in the same run: 100,000 records written one at a time and read back, or
// written and read as one block; and the work an input dialog's Ok does on a
// 30,000-record drawing (a record appended, the undo checkpoint, the end of
// the change, the new entity drawn). Records written one at a time are also set
// against one plain write call a record, which is all a store that puts each
// write through to the file at once can come down to.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "OffscreenApp.h"
#include "OwnFolder.h"
#include "canvas_core/Primitives.h"
#include "core/EntityRecord.h"
#include "core/Settings.h"
#include "platform/CanvasSurface.h"
#include "platform/DirectFile.h"
#include "render/DrawEntity.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/Colours.h"
#include "workfiles/RecordStore.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace {

namespace fs = std::filesystem;

constexpr long kRecords = 100000;

core::EntityRecord Punch(long n) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypePunch;
  r.Name = "Punch";
  r.Points[4] = {static_cast<float>(n % 100), static_cast<float>(n / 100)};
  r.ToolExtents[1] = r.ToolExtents[2] = r.Points[4];
  return r;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

fs::path Folder(const char* name) {
  const fs::path dir = bench::OwnFolder(name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Writes and reads 100,000 records through a store (the reported time), then
// copies the file it made; blocks: all records in one write and one read.
void StoreAgainstCopy(benchmark::State& state, bool blocks) {
  const fs::path dir = Folder("strovane_bench_store");
  const std::string path = (dir / "w.drw").string(), copy = (dir / "copy.drw").string();
  std::vector<core::EntityRecord> records;
  for (long n = 1; n <= kRecords; ++n) records.push_back(Punch(n));
  double storeSeconds = 0, copySeconds = 0, floorSeconds = 0, writeSeconds = 0;
  float check = 0;
  // One store for the whole run, closed and opened again as the program's
  // work-file stores are, and one vector the block read fills each time:
  // what is measured is the store's work on the file, not the first touch
  // of fresh process memory, which a plain copy has none of.
  workfiles::RecordStore store;
  std::vector<core::EntityRecord> back;
  for (auto _ : state) {
    // Neither the store's file nor the copy's is there when its timing
    // starts, so both write into a new file.
    fs::remove(path);
    fs::remove(copy);
    const auto t0 = std::chrono::steady_clock::now();
    {
      store.Open(path, core::kEntityRecordSize);
      if (blocks) {
        store.WriteRecords(1, records);
      } else {
        for (long n = 1; n <= kRecords; ++n) store.WriteRecord(n, records[static_cast<std::size_t>(n - 1)]);
      }
      store.Close();
      writeSeconds += Seconds(std::chrono::steady_clock::now() - t0);
      store.Open(path, core::kEntityRecordSize);  // read back from the file
      if (blocks) {
        store.ReadRecords(1, kRecords, back);
        check += back.back().Points[4].X;
      } else {
        for (long n = 1; n <= kRecords; ++n) check += store.Record(n).Points[4].X;
      }
      store.Close();
    }
    const auto t1 = std::chrono::steady_clock::now();
    fs::copy_file(path, copy, fs::copy_options::overwrite_existing);
    const auto t2 = std::chrono::steady_clock::now();
    storeSeconds += Seconds(t1 - t0);
    copySeconds += Seconds(t2 - t1);
    if (!blocks) {
      // The least a store that puts every write through to the file can do
      // one record at a time: one write call a record, no encoding.
      fs::remove(copy);
      const auto t3 = std::chrono::steady_clock::now();
      platform::DirectFile plain;
      plain.Open(copy);
      std::vector<std::uint8_t> bytes(core::kEntityRecordSize, 1);
      for (long n = 0; n < kRecords; ++n)
        plain.WriteAt(n * static_cast<long long>(core::kEntityRecordSize), bytes.data(), bytes.size());
      plain.Close();
      floorSeconds += Seconds(std::chrono::steady_clock::now() - t3);
    }
    state.SetIterationTime(Seconds(t1 - t0));
  }
  benchmark::DoNotOptimize(check);
  const double n = static_cast<double>(state.iterations());
  state.counters["store_ms"] = storeSeconds * 1000 / n;
  state.counters["copy_ms"] = copySeconds * 1000 / n;
  state.counters["ratio"] = copySeconds > 0 ? storeSeconds / copySeconds : 0;
  // The store's time in two: the writes, and the reads from the file.
  state.counters["write_ms"] = writeSeconds * 1000 / n;
  state.counters["read_ms"] = (storeSeconds - writeSeconds) * 1000 / n;
  state.counters["MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
  if (!blocks) {
    state.counters["write_calls_ms"] = floorSeconds * 1000 / n;
    state.counters["ratio_to_write_calls"] = floorSeconds > 0 ? storeSeconds / floorSeconds : 0;
  }
  fs::remove_all(dir);
}

void StoreRecordByRecord(benchmark::State& state) { StoreAgainstCopy(state, false); }
BENCHMARK(StoreRecordByRecord)->UseManualTime()->Unit(benchmark::kMillisecond);

void StoreInBlocks(benchmark::State& state) { StoreAgainstCopy(state, true); }
BENCHMARK(StoreInBlocks)->UseManualTime()->Unit(benchmark::kMillisecond);

QApplication* App() { return bench::OffscreenApp("bench_workfiles_store"); }

// What follows Ok of an input dialog on a 30,000-record drawing: the undo
// checkpoint, the new record appended, the end of the change (its change
// file), the entity drawn.
void InputDialogOk(benchmark::State& state) {
  App();
  const fs::path dir = Folder("strovane_bench_ok");
  const std::string d = dir.string() + "/";
  ClearSessionState();
  ResetSettings();
  Config.InstallDir = Config.ProgramDir = d;
  Config.RestorePrefix = d + "Undo\\Restore.";
  Work.DrawMainStem = d + "DrawMain";
  Work.UndrawPrefix = d + "Undo\\Undraw";
  fs::create_directories(d + "Undo");
  Material.MaterialName = "Steel";
  std::int16_t dark = 1;
  SetDefaultColours(dark);
  workfiles::OpenMainWorkFile();
  constexpr long kDrawing = 30000;
  std::vector<core::EntityRecord> records;
  core::EntityRecord header;
  core::ClearEntity(header);
  header.Type = core::TypeHeader;
  header.Params[1] = 2500;
  header.Params[2] = 1250;
  header.RecordCount = kDrawing;
  records.push_back(header);
  for (long n = 2; n <= kDrawing; ++n) records.push_back(Punch(n));
  WorkFiles.Main.WriteRecords(1, records);
  MainSession.RecordCount = MainSession.StoredRecordCount = kDrawing;
  platform::CanvasSurface canvas(1600, 900);
  canvas.SetScale(-10, 1300, 2600, -1310);
  DrawSurfaces.Main = &canvas;
  MainSession.ViewExtents = {-10.0f, 1300.0f, 2590.0f, -10.0f};
  // The undo stack full, so every change lets the oldest step go.
  for (int i = 0; i < 30; ++i) SaveUndoState(-1);
  long n = kDrawing;
  for (auto _ : state) {
    SaveUndoState(-1);
    const core::EntityRecord r = Punch(++n);
    WriteMainRecord(static_cast<std::int32_t>(n), r);
    MainSession.RecordCount = MainSession.StoredRecordCount = static_cast<std::int32_t>(n);
    SaveRestoreCopy();
    DrawEntity(CanvasWindow::Main, static_cast<std::int32_t>(n), r, kDrawNormal);
  }
  DrawSurfaces.Reset();
  WorkFiles.Main.Close();
  fs::remove_all(dir);
}
BENCHMARK(InputDialogOk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
