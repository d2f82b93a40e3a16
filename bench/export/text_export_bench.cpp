// The text export of 100,000 ticked rows with all 22 quantities, from the rebuilt list to
// the bytes of the file, and the same written to a file. Budget: under 0.5 s.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "orv/export/text_export.h"
#include "orv/test/survey_builders.h"

namespace {

// Chooses every quantity id once, in ascending order, so each exported row carries all
// kQuantityCount columns; chosenCount must match the number of ids filled in.
orv::exports::ExportFormat AllQuantities()
{
    orv::exports::ExportFormat f;
    for (int id = 0; id < orv::exports::kQuantityCount; ++id) f.chosenIds[id] = id;
    f.chosenCount = orv::exports::kQuantityCount;
    return f;
}

void BM_TextExportAllQuantities(benchmark::State& state)
{
    const orv::Survey survey = orv::test::FilledSurvey(static_cast<std::size_t>(state.range(0)));
    const auto format = AllQuantities();
    for (auto _ : state) {
        // The rebuilt list is made inside the timed loop, so its cost counts toward each export.
        const orv::exports::RebuiltListRows list(survey, {true, true});
        // DoNotOptimize keeps the exported bytes from being discarded.
        benchmark::DoNotOptimize(orv::exports::ExportText(list, format, -3.5f));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TextExportAllQuantities)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_TextExportToFile(benchmark::State& state)
{
    const orv::Survey survey = orv::test::FilledSurvey(static_cast<std::size_t>(state.range(0)));
    const auto format = AllQuantities();
    // The process id in the name keeps parallel runs from writing the same file; every iteration
    // overwrites it, and it is removed once after the loop.
    const auto path = std::filesystem::temp_directory_path() / ("orv-bench-" + std::to_string(::getpid()) + ".txt");
    for (auto _ : state) {
        const orv::exports::RebuiltListRows list(survey, {true, true});
        // A truthy result from WriteTextExport is treated as failure.
        if (orv::exports::WriteTextExport(path, list, format, -3.5f)) state.SkipWithError("export failed");
    }
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TextExportToFile)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
