// Arbitrary bytes on the line: the simulated devices must never crash, hang or answer
// with a malformed frame. The first byte of each piece tells how long the piece is, so
// the fuzzer also explores frames split across reads.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "orv/device/frame_codec.h"
#include "orv/sim/simulator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const orv::sim::Scenario scenario = orv::sim::BuildScenario({});
    orv::sim::Simulator sim(scenario, {}, [] { return orv::sim::DeviceSeconds{1'780'000'000}; });
    std::size_t at = 0;
    while (at < size) {
        const std::size_t piece = std::min<std::size_t>(1 + data[at] % 64, size - at - 1);
        ++at;
        const std::vector<std::uint8_t> out = sim.feed(std::span(data + at, piece));
        at += piece;
        // Every reply is a complete short-form frame with a matching checksum.
        std::size_t p = 0;
        while (p < out.size()) {
            if (out.size() - p < 10 || out[p + 5] != 0xC6) std::abort();
            const std::size_t total = out[p + 8] + 10u;
            if (out.size() - p < total) std::abort();
            if (orv::device::FrameChecksum(std::span(out).subspan(p + 5, total - 6)) != out[p + total - 1])
                std::abort();
            p += total;
        }
    }
    return 0;
}
