// One evaluation of the shipped geomagnetic model (budget: under 20 us), at places
// spread over the globe so no single path through the sums is measured alone.

#include <benchmark/benchmark.h>

#include "orv/geomag/wmm2025.h"

namespace {

void BM_Wmm2025Field(benchmark::State& state)
{
    const orv::MagneticModel& model = orv::Wmm2025();
    const orv::GeodeticPoint points[] = {
        {80, 0, 0}, {0, 120, 0}, {-80, 240, 100}, {35.5, -97.2, 0.4}, {57.1, 2.1, 0}, {-33.9, 18.4, 1.5},
    };
    std::size_t i = 0;
    double year = 2026.0;
    for (auto _ : state) {
        auto field = model.field(points[i], year);
        benchmark::DoNotOptimize(field);
        i = (i + 1) % std::size(points);
        year = year < 2029.9 ? year + 0.01 : 2025.0;
    }
}
BENCHMARK(BM_Wmm2025Field);

}  // namespace

BENCHMARK_MAIN();
