// The Excel export of 65,535 ticked rows (the most an .xls sheet holds below its heading
// row) from the rebuilt list to a new workbook file, in both formats. Budget: under 1 s
// each.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "orv/export/excel_export.h"

namespace {

orv::Survey ExcelSurvey(std::size_t n)
{
    orv::Survey s;
    s.sampleDelay = 5;
    s.sampleInterval = 10;
    s.records.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        auto& r = s.records[i];
        r.selected = 1;
        r.inc = static_cast<float>(i % 180) + 0.25f;
        r.magAzi = static_cast<float>(i % 360) + 0.5f;
        r.gtf = r.mtf = r.dip = 123.4f;
        r.gt = r.mt = 1.0f;
        r.gx = r.gy = r.gz = r.mx = r.my = r.mz = 0.5f;
        r.temp = 25.0f;
        r.voltage = 3.6f;
        r.md = static_cast<float>(i);
        r.time = orv::MakeDateTime(2024, 5, 6, 7, 8, 9);
    }
    return s;
}

void BM_ExcelExportToFile(benchmark::State& state, const char* extension)
{
    const orv::Survey survey = ExcelSurvey(65'535);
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
