#include "orv/geomag/wmm2025.h"

#include <stdexcept>

namespace orv {
namespace {

GaussCoefficients ShippedCoefficients()
{
    auto parsed = ParseCofFile(kWmm2025CofText);
    // The file is part of the build and checked by the tests; a failure here is a build defect.
    if (const Error* error = std::get_if<Error>(&parsed)) throw std::logic_error(error->message());
    return std::get<GaussCoefficients>(std::move(parsed));
}

}  // namespace

const MagneticModel& Wmm2025()
{
    static const MagneticModel model(ShippedCoefficients(), 5.0);
    return model;
}

}  // namespace orv
