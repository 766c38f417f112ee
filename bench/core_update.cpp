// UpdateEntity over 100,000 mixed records; reports records per second.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"

using namespace core;

namespace {

// Every value follows from the index, so each run updates the same records.
std::vector<EntityRecord> MixedRecords(int count) {
  static const std::int16_t kTypes[] = {
      TypePunch,     TypeGridPattern, TypeSingleD,    TypeDoubleD,     TypeObround,
      TypeRadRect,   TypeLineProfile, TypeArcProfile, TypeCircle,      TypeRectangle,
      TypeLinePattern, TypeArcPattern, TypeMove,      TypeCustomShape, TypeDwell};
  std::vector<EntityRecord> records(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    EntityRecord& r = records[static_cast<std::size_t>(i)];
    ClearEntity(r);
    r.Type = kTypes[i % (sizeof kTypes / sizeof kTypes[0])];
    const float x = static_cast<float>(i % 1000), y = static_cast<float>((i / 1000) % 1000);
    r.Points[1] = {x, y};
    r.Points[2] = {x + 15, y + 10};
    r.Points[3] = {x + 30, y};
    r.Points[4] = {x + 10, y + 5};
    r.Params[1] = 30;
    r.Params[2] = 10 + static_cast<float>(i % 7);
    r.Params[3] = 4;
    r.Params[4] = 8;
    // Whole degrees from 0 to 359, scattered over neighbouring records: i = 9 gives 333 and i = 10
    // gives 10.
    r.Params[10] = static_cast<float>((i * 37) % 360);
    r.IntParams[1] = static_cast<std::int16_t>(1 + i % 12);
    r.IntParams[2] = static_cast<std::int16_t>(1 + i % 5);
    // Two records in three are tooled. The type cycle is 15 long, a multiple of 3, so the same
    // five types, TypePunch among them, stay untooled throughout.
    if (i % 3 != 0) {
      r.Tool.Tooled = -1;
      r.Tool.Letter = (i % 2) ? "A" : "F";
      r.Tool.Sizes[1] = 20;
      r.Tool.Sizes[2] = 8;
      r.Tool.StationType = 20;
      r.Tool.IndexAngle = static_cast<float>(i % 720 - 360);
      // In this branch i % 3 is 1 or 2, so the side is 0 or 1.
      r.CompSide = static_cast<std::int16_t>(i % 3 - 1);
    }
  }
  return records;
}

void BM_UpdateEntity(benchmark::State& state) {
  const std::vector<EntityRecord> source = MixedRecords(100000);
  std::vector<EntityRecord> work = source;
  for (auto _ : state) {
    state.PauseTiming();
    // UpdateEntity changes records in place, so each round starts from a new copy, made with the
    // timer paused; otherwise later rounds would update records already updated.
    work = source;
    state.ResumeTiming();
    for (auto& r : work) UpdateEntity(r);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(source.size()));
}

}  // namespace

BENCHMARK(BM_UpdateEntity)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
