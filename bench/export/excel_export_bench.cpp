// The Excel export of 65,535 ticked rows (the most an .xls sheet holds below its heading
// row) from the rebuilt list to a new workbook file, in both formats. Budget: under 1 s
// each.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "orv/export/excel_export.h"
#include "orv/test/survey_builders.h"

namespace {

void BM_ExcelExportToFile(benchmark::State& state, const char* extension)
{
    const orv::Survey survey = orv::test::FilledSurvey(65'535);
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("orv-excel-bench-" + std::to_string(::getpid()) + extension);
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(path);  // a new workbook every time, not a merge
        state.ResumeTiming();
        const orv::exports::RebuiltListRows list(survey, {true, false});
        if (auto error = orv::exports::ExportExcel(path, list, -3.5f)) {
            state.SkipWithError(error->message().c_str());
            break;
        }
    }
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations() * 65'535);
}
BENCHMARK_CAPTURE(BM_ExcelExportToFile, xls, ".xls")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExcelExportToFile, xlsx, ".xlsx")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
