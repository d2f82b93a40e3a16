// Rebuilding the survey list over 1,000,000 records in each display state, for the model
// alone and for the widget (model plus its row header). The rows hold a record index and
// a flag byte each; no text is made until a cell is drawn.

#include <QApplication>

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include "orv/view/corv_view.h"
#include "orv/view/survey_list_model.h"

namespace {

constexpr std::size_t kRecords = 1'000'000;

orv::Survey& BigSurvey()
{
    static orv::Survey survey = [] {
        orv::Survey s;
        s.sampleDelay = 5;
        s.sampleInterval = 10;
        s.records.resize(kRecords);
        for (std::size_t k = 0; k < kRecords; ++k) {
            s.records[k].selected = k % 4 == 0;
            s.records[k].inc = static_cast<float>(k % 180);
            s.records[k].md = static_cast<float>(k);
        }
        return s;
    }();
    return survey;
}

double PeakRssMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

orv::view::DisplayState StateOf(const benchmark::State& state)
{
    return {state.range(0) != 0, state.range(1) != 0};
}

void BM_ModelRebuild(benchmark::State& state)
{
    orv::Survey& survey = BigSurvey();
    orv::view::SurveyListModel model(survey);
    for (auto _ : state) {
        model.rebuild(StateOf(state));
        benchmark::DoNotOptimize(model.rowCount());
    }
    // Reading a cell computes its text from the record the row shows.
    benchmark::DoNotOptimize(model.cellText(model.rowCount() - 1, orv::view::kColRelTime));
    state.counters["rows"] = model.rowCount();
    state.counters["peak_rss_MiB"] = PeakRssMiB();
}

void BM_ViewRefreshList(benchmark::State& state)
{
    orv::Survey& survey = BigSurvey();
    orv::view::CORVView view(survey);
    view.resize(1200, 800);
    view.show();
    view.setDisplay(state.range(0) != 0, state.range(1) != 0);
    for (auto _ : state) {
        view.RefreshList();
        view.scrollToBottom();
        QCoreApplication::processEvents();  // lay out and draw the rows in sight
        benchmark::DoNotOptimize(view.rowCount());
    }
    state.counters["rows"] = view.rowCount();
    state.counters["peak_rss_MiB"] = PeakRssMiB();
}

// A history read: rows arrive one at a time, each shown as it comes.
void BM_ViewAppendRows(benchmark::State& state)
{
    orv::Survey& survey = BigSurvey();
    const auto rows = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        orv::view::CORVView view(survey);
        view.resize(1200, 800);
        view.show();
        for (std::size_t k = 0; k < rows; ++k) {
            view.AddRecordRow(k);
            if (k % 1000 == 0) QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(view.rowCount());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void FourStates(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"showAll", "reverse"});
    for (int showAll : {1, 0})
        for (int reverse : {0, 1}) b->Args({showAll, reverse});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ModelRebuild)->Apply(FourStates);
BENCHMARK(BM_ViewRefreshList)->Apply(FourStates);
BENCHMARK(BM_ViewAppendRows)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
