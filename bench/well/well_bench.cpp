// The well path and the quality checks of a long survey: stations taken from the records,
// minimum curvature from the tie-on, and the checks of every station. Budget: 100,000
// stations in under 50 ms.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "orv/well/quality.h"
#include "orv/well/well_path.h"

namespace {

std::vector<orv::SurveyRecord> LongSurvey(std::size_t stations)
{
    std::vector<orv::SurveyRecord> records(stations);
    for (std::size_t i = 0; i < stations; ++i) {
        auto& r = records[i];
        r.selected = 1;
        // Pulled out of the hole: the deepest station first, so the sort has work to do.
        r.md = static_cast<float>(stations - i) * 0.5f;
        r.inc = static_cast<float>(std::fmod(i * 0.013, 95.0));
        r.magAzi = static_cast<float>(std::fmod(i * 0.37, 360.0));
        r.gt = 1.0f + static_cast<float>(i % 7) * 0.001f;
        r.mt = 0.95f + static_cast<float>(i % 11) * 0.001f;
        r.dip = static_cast<float>(300 + i % 3);
    }
    return records;
}

void PathAndQuality(benchmark::State& state)
{
    const auto records = LongSurvey(static_cast<std::size_t>(state.range(0)));
    orv::well::WellParameters params;
    params.declination = -4.5;
    params.vsAzimuth = 30;
    params.qc.referenceField = 50000;
    params.qc.referenceDip = -59;
    std::vector<orv::well::PathPoint> path;
    for (auto _ : state) {
        const auto stations = orv::well::StationsOf(records, params.declination);
        if (orv::well::ComputeWellPath(stations, params, path)) state.SkipWithError("path refused");
        std::size_t passing = 0;
        for (const auto& s : stations) passing += orv::well::CheckStation(records[s.recordIndex], params.qc).passes();
        benchmark::DoNotOptimize(passing);
        benchmark::DoNotOptimize(path.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(PathAndQuality)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
