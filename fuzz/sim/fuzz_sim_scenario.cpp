// Arbitrary scenario files: either refused with an error or built into a survey whose
// samples and marks are consistent.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "orv/sim/scenario.h"
#include "orv/survey/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const orv::sim::Scenario sc =
            orv::sim::BuildScenario(orv::sim::ParseScenario({reinterpret_cast<const char*>(data), size}));
        if (sc.history.empty() || sc.stations.empty() || sc.syncKeep != sc.stations.size()) std::abort();
        for (const auto& s : sc.stations)
            if (s.sample >= sc.history.size()) std::abort();
    } catch (const orv::Error&) {
    }
    return 0;
}
