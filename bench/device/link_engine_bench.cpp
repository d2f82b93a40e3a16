// The receive pipeline (scan, dispatch, ComputeSample, append to the document) over the
// reply stream of a full probe memory, 10,081 history records, read in steps of 64 bytes.
// "wire_pct" is the processing time as a share of the time the same bytes take on the
// wire at 9600 baud, 10 bits per byte, in percent (printed with an SI prefix: "1.2m" is
// 0.0012 %).

#include <benchmark/benchmark.h>

#include "orv/test/link_fixtures.h"

using namespace orv;
using namespace orv::device;
using namespace orv::device::fixtures;

namespace {

constexpr std::uint32_t kFullMemory = 10081;
constexpr double kWireBytesPerSecond = 9600.0 / 10.0;

Bytes HistoryStream()
{
    Bytes stream = HistoryCountReply(kFullMemory);
    RawReading r;
    for (std::uint32_t i = 0; i < kFullMemory; ++i) {
        // Readings that change from record to record, as a probe turning in the hole does.
        r.tempX10 = static_cast<std::int16_t>(200 + i % 150);
        r.g[0] = static_cast<std::int16_t>(900 - static_cast<int>(i % 1800));
        r.g[1] = static_cast<std::int16_t>(static_cast<int>(i % 700) - 350);
        r.g[2] = 4300;
        r.m[0] = static_cast<std::int16_t>(2000 - static_cast<int>(i % 4000));
        r.m[1] = static_cast<std::int16_t>(1500 - static_cast<int>(i % 3000));
        r.m[2] = 3000;
        const int s = static_cast<int>(i) * 10;
        const CivilTime t{2024, 3, 15 + s / 86400, (s / 3600) % 24, (s / 60) % 60, s % 60};
        const Bytes rec = HistoryRecordReply(i, r, t, 37);
        stream.insert(stream.end(), rec.begin(), rec.end());
    }
    return stream;
}

// READ PROBE up to the history request: the engine takes a history only when it asked for one.
void StartRead(LinkEngine& engine)
{
    engine.probeReadProbe();
    engine.onBytesReceived(InfoReply("DUVOV0012", kFullMemory, 2, 10, 74));
    for (const Bytes& block : ParamBlockReplies(CalibrationSet::Defaults())) engine.onBytesReceived(block);
    engine.onBytesReceived(ToolFaceReply(0.0f));
}

void BM_ReceiveHistory(benchmark::State& state)
{
    const Bytes stream = HistoryStream();
    const double wireSeconds = static_cast<double>(stream.size()) / kWireBytesPerSecond;
    std::size_t records = 0;
    for (auto _ : state) {
        Survey doc;
        NullHost host;
        LinkEngine engine(doc, host);
        state.PauseTiming();
        StartRead(engine);
        state.ResumeTiming();
        for (std::size_t at = 0; at < stream.size(); at += kMaxReadPerStep) {
            const std::size_t n = std::min(kMaxReadPerStep, stream.size() - at);
            engine.onBytesReceived(std::span(stream).subspan(at, n));
        }
        records = doc.records.size();
        benchmark::DoNotOptimize(doc.records.data());
    }
    if (records != kFullMemory) state.SkipWithError("not every record arrived");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
    state.counters["wire_pct"] = benchmark::Counter(wireSeconds / 100.0, benchmark::Counter::kIsIterationInvariantRate |
                                                                             benchmark::Counter::kInvert);
    state.counters["stream_bytes"] = static_cast<double>(stream.size());
}
BENCHMARK(BM_ReceiveHistory)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
