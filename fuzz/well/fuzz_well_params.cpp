// Parses arbitrary text as a well-parameter file. A rejected text must leave the
// parameters as they were; an accepted one must hold only valid values and read back
// unchanged from its own serialisation.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "orv/well/well_params.h"

namespace {

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "well parameter oracle failed: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    orv::well::WellParameters params;
    params.declination = 7.5;
    params.date = orv::well::SurveyDate{2026, 1, 2};
    const orv::well::WellParameters before = params;

    if (const auto error = orv::well::ParseWellParameters(text, params)) {
        Check(!error->message().empty(), "error without a message");
        Check(params == before, "a rejected file changed the parameters");
        return 0;
    }
    Check(!orv::well::ValidateWellParameters(params), "invalid values accepted");
    orv::well::WellParameters again;
    Check(!orv::well::ParseWellParameters(orv::well::SerializeWellParameters(params), again), "own output refused");
    Check(again == params, "round trip differs");
    return 0;
}
