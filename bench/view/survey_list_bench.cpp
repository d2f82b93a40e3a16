// The survey list's rows in the "selected only, last first" state, with every cell
// text, and the per-row mapping through IndexOfSelected that the one-pass row map
// replaces.

#include <benchmark/benchmark.h>

#include <vector>

#include "orv/survey/selection.h"
#include "orv/view/survey_list.h"

namespace {

std::vector<orv::SurveyRecord> HalfSelected(std::size_t n)
{
    std::vector<orv::SurveyRecord> records(n);
    for (std::size_t i = 0; i < n; ++i) {
        auto& r = records[i];
        r.selected = i % 2;
        r.inc = static_cast<float>(i % 180) + 0.25f;
        r.magAzi = static_cast<float>(i % 360) + 0.5f;
        r.gtf = r.mtf = r.dip = 123.4f;
        r.gt = r.mt = 1.0f;
        r.md = static_cast<float>(i);
        r.time = orv::MakeDateTime(2024, 5, 6, 7, 8, 9);
    }
    return records;
}

// Row map plus the text of every cell, as `orv-cli list --selected --reverse` does.
void BM_SelectedReversedRowsWithTexts(benchmark::State& state)
{
    const auto records = HalfSelected(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const auto rows = orv::view::BuildRowMap(records, {false, true});
        std::size_t bytes = 0;
        for (std::size_t row = 0; row < rows.size(); ++row)
            for (int c = 1; c < orv::view::kColumnCount; ++c)
                bytes += orv::view::RecordCellText(records[rows[row]], c, row, rows[row], 5, 10).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SelectedReversedRowsWithTexts)
    ->RangeMultiplier(4)
    ->Range(1 << 14, 1 << 20)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The row map alone, one pass.
void BM_RowMapOnePass(benchmark::State& state)
{
    const auto records = HalfSelected(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(orv::view::BuildRowMap(records, {false, true}));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RowMapOnePass)->RangeMultiplier(4)->Range(1 << 10, 1 << 14)->Complexity(benchmark::oN);

// The row map built row by row: IndexOfSelected(S - 1 - r) walks the records from the
// start for every row.
void BM_RowMapPerRowIndexOfSelected(benchmark::State& state)
{
    const auto records = HalfSelected(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const std::size_t selected = orv::CountSelected(records);
        std::vector<std::size_t> rows(selected);
        for (std::size_t r = 0; r < selected; ++r) rows[r] = orv::IndexOfSelected(records, selected - 1 - r);
        benchmark::DoNotOptimize(rows);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RowMapPerRowIndexOfSelected)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 14)
    ->Complexity(benchmark::oNSquared);

}  // namespace

BENCHMARK_MAIN();
