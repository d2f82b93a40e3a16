// The Multi report of a 10,081-station survey (241 pages) written as a PDF at the
// desktop's 600 dots per inch; budget: under 3 s. The file's size is reported too.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdlib>

#include "orv/print/report.h"
#include "orv/print/report_output.h"

namespace {

// Builds n selected stations 30 apart in depth, inclination cycling 0 to 89.9 and azimuth 0 to
// 359.9 in steps of 0.1; i = 905 gives md 27150, inc 0.5, magAzi 90.5.
orv::Survey Stations(std::size_t n)
{
    orv::Survey survey;
    survey.rigNo = u"ZJ-70 No. 3";
    survey.wellNo = u"Well 12-7H";
    survey.probeNo = u"P1024";
    survey.sampleDelay = 5;
    survey.sampleInterval = 10;
    survey.records.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        auto& r = survey.records[i];
        r.selected = 1;
        r.md = 30.0f * static_cast<float>(i);
        r.inc = static_cast<float>(i % 900) / 10.0f;
        r.magAzi = static_cast<float>(i % 3600) / 10.0f;
        r.gtf = r.mtf = 123.4f;
        r.dip = 56.7f;
        r.gt = 1.0012f;
        r.mt = 0.9987f;
        r.temp = 61.5f;
        r.voltage = 7.2f;
    }
    return survey;
}

void BM_MultiReportPdf(benchmark::State& state)
{
    // The report is laid out once, outside the loop, so only the writing of the PDF is timed.
    const orv::print::Report report(orv::print::ReportDataOfSurvey(Stations(static_cast<std::size_t>(state.range(0))),
                                                                   {}, orv::print::PrintMethod::Multi, false));
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("report.pdf"));
    for (auto _ : state) {
        const auto result = orv::print::WriteReportPdf(report, path, orv::print::kReportDpi);
        if (!result.finished()) state.SkipWithError(result.message.c_str());
    }
    // Both counters are read after the loop; the byte count is the size of the file the last
    // iteration left.
    state.counters["pages"] = report.pageCount();
    state.counters["bytes"] = static_cast<double>(QFileInfo(path).size());
}
BENCHMARK(BM_MultiReportPdf)->Arg(10'081)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Defaults to the offscreen platform so the benchmark runs without a display, while a platform
    // set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application object exists before any rendering, and is built before
    // benchmark::Initialize so Qt takes its own arguments out of argv first.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
