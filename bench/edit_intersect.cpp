// The intersection snap over 1,000 arcs: a line and an arc are crossed with
// each arc of a drawing in turn until the first in-range crossing, which
// only the last arc gives. The search that passes over chord pairs that
// cannot cross is measured against the plain walk of every pair; both must
// find the same crossing.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchDrawing.h"
#include "core/EntityUpdate.h"
#include "edit/ProfileIntersect.h"

namespace {

core::EntityRecord Arc(float cx, float cy, float r, float start, float sweep) {
  core::EntityRecord a;
  core::ClearEntity(a);
  a.Type = core::TypeArcProfile;
  a.Name = "Arc Profile";
  a.Points[4] = {cx, cy};
  a.Params[1] = r;
  a.Params[10] = start;
  a.Params[11] = sweep;
  core::UpdateEntity(a);
  return a;
}

// 999 half circles of radius 20 in a row along y = 0 that neither the line
// nor the probe arc reaches, then one that both cross.
std::vector<core::EntityRecord> Drawing() {
  std::vector<core::EntityRecord> arcs;
  for (int k = 0; k < 999; ++k) arcs.push_back(Arc(50.0f * (k % 40), 100.0f + 50.0f * (k / 40), 20, 0, 180));
  arcs.push_back(Arc(0, 0, 20, 0, 180));
  return arcs;
}

using Intersector = std::int16_t (*)(const core::EntityRecord&, const core::EntityRecord&, core::PointXY&);

std::size_t FirstCrossing(const core::EntityRecord& probe, const std::vector<core::EntityRecord>& arcs,
                          Intersector intersect, core::PointXY& p) {
  for (std::size_t k = 0; k < arcs.size(); ++k)
    if (intersect(probe, arcs[k], p) == kCrossingOnBoth) return k;
  return arcs.size();
}

void Run(benchmark::State& state, const core::EntityRecord& probe, Intersector intersect) {
  const std::vector<core::EntityRecord> arcs = Drawing();
  core::PointXY expected{}, p{};
  const std::size_t want = FirstCrossing(probe, arcs, IntersectProfilesByWalk, expected);
  for (auto _ : state) {
    const std::size_t found = FirstCrossing(probe, arcs, intersect, p);
    benchmark::DoNotOptimize(found);
    if (found != want || !(p == expected)) {
      std::fprintf(stderr, "the search gave another crossing\n");
      std::abort();
    }
  }
}

const core::EntityRecord kLine = bench::LineProfile(-30, 10, 30, 10);
const core::EntityRecord kProbeArc = Arc(0, 20, 15, 180, 180);

void BM_LineSnap_Walk(benchmark::State& s) { Run(s, kLine, IntersectProfilesByWalk); }
void BM_LineSnap_Search(benchmark::State& s) { Run(s, kLine, IntersectProfiles); }
void BM_ArcSnap_Walk(benchmark::State& s) { Run(s, kProbeArc, IntersectProfilesByWalk); }
void BM_ArcSnap_Search(benchmark::State& s) { Run(s, kProbeArc, IntersectProfiles); }

}  // namespace

BENCHMARK(BM_LineSnap_Walk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineSnap_Search)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArcSnap_Walk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArcSnap_Search)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
