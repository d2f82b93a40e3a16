#pragma once
// The World Magnetic Model 2025 (NOAA/NCEI, public domain), compiled into the program:
// epoch 2025.0, valid to 2030.0, degree 12.

#include <string_view>

#include "orv/geomag/magnetic_model.h"

namespace orv {

inline constexpr std::string_view kWmm2025Name = "WMM2025";

// The coefficient file as shipped (data/geomag/WMM2025.COF).
extern const std::string_view kWmm2025CofText;

// Built on first use from the shipped file.
const MagneticModel& Wmm2025();

}  // namespace orv
