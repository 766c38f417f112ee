// The tooling engine behind the tooling dialogs, each beside a plain
// baseline in the same run:
// - a type click: the size list of a 32,767-record library with an active
//   200-place turret (the turret read once per opening), against reading
//   the library file alone;
// - the automatic choice for a line, as batch tooling runs it for every
//   marked line, with a 10,000-rule Lines.tol and a 2,000-record library,
//   against reading Lines.tol once.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "OwnFolder.h"
#include "core/Settings.h"
#include "core/ToolLibrary.h"
#include "platform/Files.h"
#include "tooling/LineToolRules.h"
#include "tooling/ToolingEngine.h"
#include "tooling/TurretFiles.h"
#include "workfiles/SessionState.h"

namespace {

namespace fs = std::filesystem;

// Gives the caller an empty folder, whatever an earlier run left there. The result ends in a slash
// because callers append file names directly.
std::string Folder(const std::string& name) {
  const fs::path dir = bench::OwnFolder(name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string() + "/";
}

// The name comes from the first size in tenths, cut to a whole number, so 1.0 gives "D 10". Tools
// with the same letter and first size therefore share a name, whatever their second size or
// station.
ToolRecord Tool(const std::string& letter, float s1, float s2, std::int16_t station) {
  ToolRecord t;
  t.Letter = letter;
  t.ToolName = letter + " " + std::to_string(static_cast<int>(s1 * 10));
  t.Sizes[1] = s1;
  t.Sizes[2] = s2;
  for (int k = 1; k <= 6; ++k) t.Angles[k] = -1;
  t.Slots[1] = {station, 10};
  t.Angles[1] = 0;
  t.Slots[2] = {static_cast<std::int16_t>(station % 60 + 1), 10};
  t.Angles[2] = 90;
  return t;
}

// Joins the records and writes them in one go from record 1. The caller must have set
// Material.ToolLibraryPrefix, which decides where the file lands.
void WriteLibrary(const std::string& letter, const std::vector<ToolRecord>& tools) {
  std::vector<std::uint8_t> bytes;
  for (const ToolRecord& t : tools) {
    const std::vector<std::uint8_t> one = ToolRecordToBytes(t);
    bytes.insert(bytes.end(), one.begin(), one.end());
  }
  platform::RecordFile file;
  file.OpenOrCreate(Material.ToolLibraryPrefix + letter, kToolRecordBytes);
  file.PutRange(1, bytes);
}

void SetUpStations() {
  for (int n = 1; n <= 64; ++n) {
    StationRecord& st = Stations.StationTable[static_cast<std::size_t>(n)];
    st.StationNumber = static_cast<std::int16_t>(n);
    st.StationName = "Station " + std::to_string(n);
    st.StationType = 10;
    st.Capacity = st.Free = 4;
  }
  // Replaces the whole list with 121 blank entries, indexes 0 to 120, so no use counts carry over
  // from a benchmark run earlier in the process.
  ToolsInUse.assign(121, ToolInUseEntry{});
}

// The order matters: the settings are reset first, then the prefixes are set, and only then are
// the files written, because their paths are made from those prefixes.
void TypeClickSetUp() {
  const std::string d = Folder("strovane_bench_typeclick");
  ResetSettings();
  Machine.PunchMachine = -1;
  Material.ToolLibraryPrefix = d + "Full Library.";
  Material.TurretPrefix = d + "Turret.";
  SetUpStations();
  std::vector<ToolRecord> tools;
  // The first size has 997 values, 1.0 to 100.6, while stations repeat every 60 records. The same
  // size thus turns up at different stations: k = 0 is 1.0 at station 1, and k = 997 is 1.0 at
  // station 38.
  for (int k = 0; k < kMaxLibraryRecords; ++k)
    tools.push_back(Tool("D", 1.0f + static_cast<float>(k % 997) / 10.0f, 5, static_cast<std::int16_t>(1 + k % 60)));
  WriteLibrary("D", tools);
  std::vector<std::string> turret;
  for (int k = 0; k < 200; ++k) {
    // The highest index is 199 * 37 = 7363, inside the library. As 37 and 997 share no factor, the
    // 200 places hold 200 different sizes.
    const ToolRecord& t = tools[static_cast<std::size_t>(k * 37)];
    turret.push_back(std::to_string(k + 1) + "," + ToolKey("D", t.ToolName.Trimmed(), t.Sizes, "0", t.Slots[1].StationNumber));
  }
  platform::WriteLines(TurretFilePath(Material.TurretPrefix, 1), turret);
  Machine.TurretStationCount = 200;
  Drawing.ActiveTurret.Number = 1;
}

void TypeClick(benchmark::State& state) {
  TypeClickSetUp();
  std::size_t listed = 0;
  for (auto _ : state) {
    // Built inside the loop so that its cost counts in each opening, as it does for a real click.
    const OfferContext ctx = CurrentOfferContext();
    const std::vector<ListEntry> sizes = LineSizeEntries(ctx, "D", LineDirections(0));
    listed = sizes.size();
    benchmark::DoNotOptimize(listed);
  }
  state.counters["listed"] = static_cast<double>(listed);
}
BENCHMARK(TypeClick)->Unit(benchmark::kMillisecond);

void TypeClickBaseline(benchmark::State& state) {
  TypeClickSetUp();
  for (auto _ : state) {
    const std::vector<ToolRecord> records = ReadToolLibraryFile(Material.ToolLibraryPrefix + "D");
    benchmark::DoNotOptimize(records.size());
  }
}
BENCHMARK(TypeClickBaseline)->Unit(benchmark::kMillisecond);

void BatchSetUp() {
  const std::string d = Folder("strovane_bench_batch");
  ResetSettings();
  Machine.PunchMachine = -1;
  Machine.ProfileLibraryDir = d + "Profiles\\";
  Material.ToolLibraryPrefix = d + "Full Library.";
  SetUpStations();
  std::vector<ToolRecord> rects, squares;
  for (int k = 0; k < 2000; ++k) {
    // Sizes are whole numbers, 1 to 500 by 2 to 19. The two cycles meet again only after 4,500
    // records, so no pair repeats: k = 0 is 1 by 2 and k = 500 is 1 by 16.
    rects.push_back(Tool("D", 1.0f + static_cast<float>(k % 500), 2.0f + static_cast<float>(k % 18), 1));
    squares.push_back(Tool("B", 1.0f + static_cast<float>(k % 500) / 10.0f, 0, 2));
  }
  WriteLibrary("D", rects);
  WriteLibrary("B", squares);
  std::vector<std::string> rules;
  // Only the second field changes, from 3000 to 12999, so the file holds 10,000 different rules
  // that all name the tool "D 10".
  for (int k = 0; k < 10000; ++k)
    rules.push_back("0," + std::to_string(3000 + k) + ",45,0,\"D\",\"D 10\",1,5,0,0,1,10,0,0");
  rules.push_back("******");
  platform::MakeFolder(d + "Profiles");
  platform::MakeFolder(LineToolFolder());
  platform::WriteLines(LineToolFolder() + "Lines.tol", rules);
}

// Lengths run from 20 to 219 and angles step through 0, 90, 180 and 270. Since 4 divides 200, a
// length always comes with the same angle: k = 3 is 23 at 270 degrees, and so is k = 203.
LineToolingInput LineOf(int k) {
  LineToolingInput in;
  const float length = 20.0f + static_cast<float>(k % 200);
  in.Line.Type = core::TypeLineProfile;
  in.Line.Params[1] = length;
  in.Line.Params[10] = static_cast<float>((k % 4) * 90);
  in.Length = length;
  // Must follow the angle assignment above, as the directions are worked out from it and the
  // effective angle is then taken from them.
  in.Dirs = LineDirections(in.Line.Params[10]);
  in.EffectiveAngle = in.Dirs.Angle;
  return in;
}

void BatchLines(benchmark::State& state) {
  BatchSetUp();
  int k = 0;
  for (auto _ : state) {
    // Each line gets a fresh context, so nothing held in it is carried from one line to the next.
    // Building the input is timed too.
    const ToolChoice c = ProposeLineTool(CurrentOfferContext(), LineOf(k++));
    benchmark::DoNotOptimize(c.Chosen);
  }
}
// The fixed count goes through the 200 different lines exactly five times, so the mix of lengths
// and angles stays even.
BENCHMARK(BatchLines)->Unit(benchmark::kMillisecond)->Iterations(1000);

void BatchLinesBaseline(benchmark::State& state) {
  BatchSetUp();
  for (auto _ : state) {
    const std::vector<std::string> lines = platform::ReadLines(LineToolFolder() + "Lines.tol");
    benchmark::DoNotOptimize(lines.size());
  }
}
BENCHMARK(BatchLinesBaseline)->Unit(benchmark::kMillisecond)->Iterations(1000);

}  // namespace

BENCHMARK_MAIN();
