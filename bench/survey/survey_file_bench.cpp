// Loading a large survey file: time per load and the peak of heap memory the load takes,
// against the size of the file.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>
#include <string>

#include "orv/survey/survey_file.h"

namespace {

// Heap accounting for the whole program: bytes in use and the high-water mark since the
// last reset. Sizes are kept in a header in front of each block.
std::atomic<std::size_t> g_inUse{0};
std::atomic<std::size_t> g_peak{0};
// The header is as large as the strictest fundamental alignment, so the pointer handed out past it
// stays as aligned as malloc's own.
constexpr std::size_t kHeader = alignof(std::max_align_t);

// Takes a block with room for the header, writes the requested size into it, adds the size to the
// bytes in use and raises the peak if the new total passes it.
void* Allocate(std::size_t size)
{
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block) throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    const std::size_t now = g_inUse.fetch_add(size) + size;
    std::size_t peak = g_peak.load();
    // On failure compare_exchange_weak reloads peak, so the loop ends once the stored peak is at
    // least now: with peak 100 and now 150 it stores 150, but if another thread stored 200
    // meanwhile it stops.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return block + kHeader;
}

// Reads back the size Allocate stored in the header, so the in-use count drops by exactly what was
// added.
void Release(void* p)
{
    if (!p) return;
    auto* block = static_cast<unsigned char*>(p) - kHeader;
    g_inUse.fetch_sub(*reinterpret_cast<std::size_t*>(block));
    std::free(block);
}

// Starting the peak from the current use lets a caller take the peak minus the use before a load
// as the rise that load caused.
void ResetPeak()
{
    g_peak.store(g_inUse.load());
}

constexpr std::size_t kRecords = 1'000'000;

// Every hundredth record is selected, 10,000 in all; times step by 10 seconds, as a fraction of a
// day, from 45000, and 100 default sync records are added.
orv::Survey LargeSurvey()
{
    orv::Survey s;
    s.rigNo = u"Rig 12";
    s.wellNo = u"Well 3";
    s.probeNo = u"P-0042";
    s.sampleDelay = 5;
    s.sampleInterval = 10;
    s.records.resize(kRecords);
    for (std::size_t i = 0; i < kRecords; ++i) {
        auto& r = s.records[i];
        r.inc = static_cast<float>(i % 180);
        r.magAzi = static_cast<float>(i % 360);
        r.time.value = 45000.0 + static_cast<double>(i) * 10.0 / 86400.0;
        r.selected = i % 100 == 0;
    }
    s.syncRecords.resize(100);
    return s;
}

class LargeFile : public benchmark::Fixture
{
public:
    void SetUp(const benchmark::State&) override
    {
        if (!m_path.empty()) return;
        std::random_device random;
        // create_directory returns false for a name that already exists, so a clash tries another
        // random name; after 16 misses the program aborts.
        for (int attempt = 0; attempt < 16 && m_dir.empty(); ++attempt) {
            const auto name = std::filesystem::temp_directory_path() / ("orv-survey-bench-" + std::to_string(random()));
            if (std::filesystem::create_directory(name)) m_dir = name;
        }
        if (m_dir.empty()) std::abort();
        m_path = m_dir / "large.DVM";
        if (orv::SaveSurveyFile(m_path, LargeSurvey())) std::abort();
        m_fileSize = std::filesystem::file_size(m_path);
    }
    ~LargeFile() override
    {
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
    }

protected:
    std::filesystem::path m_dir, m_path;
    std::size_t m_fileSize = 0;
};

BENCHMARK_DEFINE_F(LargeFile, LoadMillionRecords)(benchmark::State& state)
{
    std::size_t peakBytes = 0;
    for (auto _ : state) {
        orv::Survey survey;
        // The empty survey's own allocations are already in before, so the difference counts only
        // what the load adds.
        const std::size_t before = g_inUse.load();
        ResetPeak();
        if (orv::LoadSurveyFile(m_path, survey)) {
            state.SkipWithError("load failed");
            break;
        }
        peakBytes = std::max(peakBytes, g_peak.load() - before);
        benchmark::DoNotOptimize(survey.records.data());
        if (survey.records.size() != kRecords) state.SkipWithError("wrong record count");
    }
    state.counters["file_MB"] = static_cast<double>(m_fileSize) / 1e6;
    state.counters["peak_heap_MB"] = static_cast<double>(peakBytes) / 1e6;
    // Peak heap per byte of file: a 60 MB peak over a 30 MB file gives 2.0.
    state.counters["peak_per_file_size"] = static_cast<double>(peakBytes) / static_cast<double>(m_fileSize);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * m_fileSize));
}
BENCHMARK_REGISTER_F(LargeFile, LoadMillionRecords)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_DEFINE_F(LargeFile, ParseMillionRecordsInMemory)(benchmark::State& state)
{
    // The image is read before the loop, so it is part of before and its bytes stay out of the
    // parse's peak.
    std::vector<std::uint8_t> image;
    {
        std::ifstream in(m_path, std::ios::binary);
        image.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::size_t peakBytes = 0;
    for (auto _ : state) {
        orv::Survey survey;
        const std::size_t before = g_inUse.load();
        ResetPeak();
        if (orv::DeserializeSurvey(image, survey)) {
            state.SkipWithError("parse failed");
            break;
        }
        peakBytes = std::max(peakBytes, g_peak.load() - before);
        benchmark::DoNotOptimize(survey.records.data());
    }
    // Reading the whole file into memory first would add the image to the parse's peak.
    state.counters["peak_heap_with_image_MB"] = static_cast<double>(peakBytes + image.size()) / 1e6;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}
BENCHMARK_REGISTER_F(LargeFile, ParseMillionRecordsInMemory)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

// Replacing the global operators sends every plain new and delete in the program, library code
// included, through the counted header; the sized forms ignore their size and use the header's.
void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void operator delete(void* p) noexcept
{
    Release(p);
}
void operator delete[](void* p) noexcept
{
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    Release(p);
}

BENCHMARK_MAIN();
