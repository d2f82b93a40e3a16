#pragma once
// The well parameters beside a survey file, as every orv-cli command reads them.

#include <string>

#include "orv/well/well_params.h"

namespace orv::cli {

// FILE.well.json beside FILE.DVM; the defaults when there is none, and the defaults with
// a warning on stderr when it is damaged.
well::WellParameters WellParametersBeside(const std::string& surveyPath);

}  // namespace orv::cli
