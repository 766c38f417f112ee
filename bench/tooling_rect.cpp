// The type click of the rectangle tooling dialog: "Square" chosen with a
// 2,000-record "B" library and an active 60-place turret, from the click to
// the filled size list (each opening reads the library and the turret
// afresh). The dialog's opening and closing alone, and one pass over the
// library's records, run beside it as baselines.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "OffscreenApp.h"
#include "OwnFolder.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "core/ToolLibrary.h"
#include "platform/Controls.h"
#include "platform/Files.h"
#include "platform/ScriptedDialogs.h"
#include "tooling/ToolingEngine.h"
#include "tooling/ToolingFrame.h"
#include "tooling/ToolsInUse.h"
#include "tooling/TurretFiles.h"
#include "workfiles/SessionState.h"

namespace {

namespace fs = std::filesystem;

QApplication* App() { return bench::OffscreenApp("bench_tooling_rect"); }

// Both sizes equal the side, and the name is the side in tenths, so 1.0 becomes "B 10". The second
// slot sits at 90 degrees on the next station, and station 60 wraps to 1.
ToolRecord Square(float side, std::int16_t station) {
  ToolRecord t;
  t.Letter = "B";
  t.ToolName = "B " + std::to_string(static_cast<int>(side * 10));
  t.Sizes[1] = t.Sizes[2] = side;
  for (int k = 1; k <= 6; ++k) t.Angles[k] = -1;
  t.Slots[1] = {station, 10};
  t.Angles[1] = 0;
  t.Slots[2] = {static_cast<std::int16_t>(station % 60 + 1), 10};
  t.Angles[2] = 90;
  return t;
}

// Filled by SetUp and kept between benchmarks, so SetUp must clear it first; otherwise each call
// would add another 2,000 records to the file it writes.
std::vector<ToolRecord> library;

// Each benchmark calls this once before its loop. The folder and prefixes must be in place before
// the library and turret files are written, and the turret lines are built from the library
// records.
void SetUp() {
  App();
  const fs::path dir = bench::OwnFolder("strovane_bench_tooling_rect");
  fs::remove_all(dir);
  fs::create_directories(dir);
  ResetProgramState();
  const std::string d = dir.string() + "/";
  Config.ProgramDir = d;
  Machine.PunchMachine = -1;
  Machine.ProfilerPresent = -1;  // the opening proposes the head and lists nothing
  Stations.ProfilerStation = 64;
  Stations.ProfilerStationName = "Plasma";
  Material.ToolLibraryPrefix = d + "Full Library.";
  Material.TurretPrefix = d + "Turret.";
  for (int n = 1; n <= 64; ++n) {
    StationRecord& st = Stations.StationTable[static_cast<std::size_t>(n)];
    st.StationNumber = static_cast<std::int16_t>(n);
    st.StationName = "Station " + std::to_string(n);
    // Station 64 gets a type of its own because it is the ProfilerStation set above. The punches
    // use type 10 and stations 1 to 60, so none of them lands on it.
    st.StationType = n == 64 ? 1 : 10;
    st.Capacity = st.Free = 4;
  }
  ClearToolsInUse(kMainDrawing, ToolsInUse);
  library.clear();
  // Sides run from 1.0 to 50.9, and each occurs four times under one name but at different
  // stations: k = 0 is "B 10" at station 1, and k = 500 is "B 10" at station 21.
  for (int k = 0; k < 2000; ++k)
    library.push_back(Square(1.0f + static_cast<float>(k % 500) / 10.0f, static_cast<std::int16_t>(1 + k % 60)));
  std::vector<std::uint8_t> bytes;
  for (const ToolRecord& t : library) {
    const std::vector<std::uint8_t> one = ToolRecordToBytes(t);
    bytes.insert(bytes.end(), one.begin(), one.end());
  }
  platform::RecordFile file;
  file.OpenOrCreate(Material.ToolLibraryPrefix + "B", kToolRecordBytes);
  file.PutRange(1, bytes);
  std::vector<std::string> turret;
  for (int k = 0; k < 60; ++k) {
    // The highest index is 59 * 33 = 1947, inside the library. The 60 places hold 60 different
    // sides; k = 20, for example, takes index 660, a side of 17.0.
    const ToolRecord& t = library[static_cast<std::size_t>(k * 33)];
    turret.push_back(std::to_string(k + 1) + "," + ToolKey("B", t.ToolName.Trimmed(), t.Sizes, "0", t.Slots[1].StationNumber));
  }
  platform::WriteLines(TurretFilePath(Material.TurretPrefix, 1), turret);
  Machine.TurretStationCount = 60;
  Drawing.ActiveTurret.Number = 1;
  // This is a reference, so the lines below fill the shared entity itself. It is set once per
  // benchmark and not again between openings.
  core::EntityRecord& e = Command.CurrentEntity;
  core::ClearEntity(e);
  e.Type = core::TypeRectangle;
  e.Params[1] = 100;
  e.Params[2] = 50;
  e.CompSide = -1;
  MainSession.ApplyFlag = 0;
  MainSession.InputMode = 1;
}

platform::ComboBox& ShapeList(ToolingFrame& d) { return *d.Form().Get<platform::ComboBox>("ShapeList"); }

// The timing takes in opening and cancelling too, so the click's own share is the difference from
// RectOpenAndCancel.
void RectTypeClick(benchmark::State& state) {
  SetUp();
  platform::ScriptedDialogs dialogs;
  ToolingFrame& d = RectTol1Dialog(MainSession);
  int listed = 0;
  for (auto _ : state) {
    d.Begin();
    // The row is looked up from the letter, so the benchmark does not depend on the order of the
    // shapes in the list. Selecting it from code stands in for the user's click.
    ShapeList(d).SetListIndex(d.ShapeLetterIndex("B"));
    // Read while the dialog is still open, since cancelling ends the opening that filled the list.
    listed = d.Form().Get<platform::ComboBox>("SizeList")->ListCount();
    d.PressCancel();
  }
  state.counters["listed"] = listed;
}
BENCHMARK(RectTypeClick)->Unit(benchmark::kMillisecond);

// Uses the same setup and dialog as RectTypeClick and leaves out only the selection and the count,
// which keeps the two times comparable.
void RectOpenAndCancel(benchmark::State& state) {
  SetUp();
  platform::ScriptedDialogs dialogs;
  ToolingFrame& d = RectTol1Dialog(MainSession);
  for (auto _ : state) {
    d.Begin();
    d.PressCancel();
  }
}
BENCHMARK(RectOpenAndCancel)->Unit(benchmark::kMillisecond);

// One pass over the library's records: read the file and look at each.
void LibraryPassBaseline(benchmark::State& state) {
  SetUp();
  for (auto _ : state) {
    // The library is read inside the loop so that file access is part of each pass, as it is for
    // each opening of the dialog.
    const ToolLibrary lib = ReadToolLibrary("B");
    int listable = 0;
    for (std::int32_t n = 1; n <= lib.Count(); ++n) listable += Listable("B", lib.At(n)) ? 1 : 0;
    benchmark::DoNotOptimize(listable);
  }
}
BENCHMARK(LibraryPassBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
