// Splitting a drawing of 10,000 entities of mixed shapes, patterns and
// profiles into their pieces, beside a plain baseline in the same run:
// - SplitPass: the records read in one block, each handed to SplitEntity,
//   the pieces buffered in record order and written to a scratch file in
//   one write;
// - CopyPass: the same records read and written to the scratch file
//   unchanged.

#include <benchmark/benchmark.h>

#include "OwnFolder.h"
#include "BenchDrawing.h"

#include <filesystem>
#include <string>
#include <vector>

#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "edit/EditCommands.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace {

namespace fs = std::filesystem;

// A multiple of eight, so that the cycle in SetUpDrawing gives each of the eight kinds the same
// share, 1,250 entities.
constexpr std::int32_t kEntities = 10000;

// Tooled is a flag with -1 for yes. The two sizes go in elements 1 and 2, and element 0 is left as
// it was.
core::ToolingBlock PunchTool(const char* letter, float a, float b) {
  core::ToolingBlock t;
  t.Tooled = -1;
  t.Letter = letter;
  t.Sizes[1] = a;
  t.Sizes[2] = b;
  t.StationNumber = 5;
  t.StationType = 10;
  return t;
}

// Entity of kind k, 0 to 7. Kinds 0 and 2 and the line carry no tool, the others do, so a split
// meets both. The place depends on k alone, so entities of one kind lie on top of each other: kind
// 4 is always at (128, 200).
core::EntityRecord Kind(int k) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Points[4] = {static_cast<float>(100 + k * 7), 200};
  switch (k) {
    case 0:
      r.Type = core::TypeCircle;
      r.Params[1] = 20;
      break;
    case 1:
      r.Type = core::TypeCircle;
      r.Params[1] = 20;
      r.Params[3] = 3;
      r.CompSide = -1;
      r.Tool = PunchTool("A", 10, 10);
      break;
    case 2:
      r.Type = core::TypeSingleD;
      r.Params[1] = 10;
      r.Params[2] = 16;
      break;
    case 3:
      r.Type = core::TypeDoubleD;
      r.Params[1] = 10;
      r.Params[2] = 12;
      r.Params[3] = 3;
      r.CompSide = -1;
      r.Tool = PunchTool("A", 5, 5);
      break;
    case 4:
      r.Type = core::TypeObround;
      r.Params[1] = 50;
      r.Params[2] = 20;
      r.Params[3] = 4;
      r.CompSide = -1;
      r.Tool = PunchTool("B", 8, 8);
      break;
    case 5:
      r.Type = core::TypeArcPattern;
      r.Params[1] = 30;
      r.Params[11] = 180;
      r.Params[12] = 20;
      r.IntParams[1] = 10;
      r.Tool = PunchTool("A", 5, 5);
      break;
    case 6:
      r.Type = core::TypeGridPattern;
      r.Points[5] = r.Points[4];
      r.Params[2] = 10;
      r.Params[4] = 10;
      r.IntParams[1] = 5;
      r.IntParams[2] = 4;
      r.Tool = PunchTool("A", 5, 5);
      break;
    default:
      r.Type = core::TypeLineProfile;
      r.Points[1] = {0, static_cast<float>(k)};
      r.Points[3] = {100, static_cast<float>(k)};
      break;
  }
  // Comes after the switch because it works on the finished record; a field set later would not be
  // taken into account.
  core::UpdateEntity(r);
  return r;
}

// The paths and the quadrant are set after the two resets, which could otherwise undo them, and
// before the work file is opened from its stem. ProgramDir keeps its trailing slash because
// WriteScratch appends the file name directly.
void SetUpDrawing() {
  const fs::path dir = bench::OwnFolder("strovane_bench_split");
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string d = dir.string() + "/";
  ClearSessionState();
  ResetSettings();
  Config.ProgramDir = d;
  Work.DrawMainStem = d + "DrawMain";
  Machine.Quadrant = 1;
  workfiles::OpenMainWorkFile();
  // With k counted from 0, the entity in record 2 is of kind 2, a single D, and record 8 starts
  // again at kind 0.
  bench::WriteMainDrawing(kEntities, 0, 0, [](std::int32_t k) { return Kind((k + 2) % 8); });
}

// Record 1 is the header, so the entities start at record 2 and number one less than RecordCount:
// 10,001 records give 10,000 entities, with element i from record i + 2. The count must be at
// least 1.
std::vector<core::EntityRecord> ReadEntities() {
  std::vector<std::uint8_t> bytes;
  WorkFiles.Main.GetRange(2, MainSession.RecordCount - 1, bytes);
  std::vector<core::EntityRecord> records(static_cast<std::size_t>(MainSession.RecordCount - 1));
  for (std::size_t i = 0; i < records.size(); ++i)
    core::ReadEntity(bytes.data() + i * core::kEntityRecordSize, records[i]);
  return records;
}

void WriteScratch(const std::vector<core::EntityRecord>& records) {
  const std::string path = Config.ProgramDir + "Split.tmp";
  // Each pass starts a new file, so no records of a longer earlier write remain behind the new
  // ones.
  platform::DeleteFile(path);
  platform::RecordFile scratch;
  scratch.OpenOrCreate(path, core::kEntityRecordSize);
  std::vector<std::uint8_t> bytes(records.size() * core::kEntityRecordSize);
  for (std::size_t i = 0; i < records.size(); ++i)
    core::WriteEntity(records[i], bytes.data() + i * core::kEntityRecordSize);
  // Starts at record 2, as in the work file, with the header's place left unfilled.
  scratch.PutRange(2, bytes);
  scratch.Close();
}

// Setup stays outside the timed loop. Decoding and encoding are timed here as in SplitPass, so the
// difference between the two is the splitting and the writing of the extra pieces.
void CopyPass(benchmark::State& state) {
  SetUpDrawing();
  for (auto _ : state) {
    const std::vector<core::EntityRecord> records = ReadEntities();
    WriteScratch(records);
    benchmark::DoNotOptimize(records.data());
  }
  state.counters["records"] = kEntities;
}

void SplitPass(benchmark::State& state) {
  SetUpDrawing();
  std::size_t pieces = 0;
  for (auto _ : state) {
    const std::vector<core::EntityRecord> records = ReadEntities();
    std::vector<core::EntityRecord> out;
    // Room for four pieces per entity, 40,000 in all; more than that still fit, at the cost of a
    // reallocation within the timed pass.
    out.reserve(records.size() * 4);
    // Starts again at 1 in each pass, so that every pass does the same work.
    std::int32_t counter = 1;
    for (const core::EntityRecord& r : records)
      SplitEntity(MainSession, counter, r, [&](const core::EntityRecord& piece) { out.push_back(piece); });
    WriteScratch(out);
    pieces = out.size();
  }
  // The count from the last pass, not a sum over the passes.
  state.counters["pieces"] = static_cast<double>(pieces);
}

BENCHMARK(CopyPass)->Unit(benchmark::kMillisecond);
BENCHMARK(SplitPass)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
