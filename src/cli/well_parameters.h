#pragma once
// The well parameters beside a survey file, as every orv-cli command reads them.

#include <cstddef>
#include <string>

#include "orv/well/well_params.h"

namespace orv::cli {

// FILE.well.json beside FILE.DVM; the defaults when there is none, and the defaults with
// a warning on stderr when it is damaged.
well::WellParameters WellParametersBeside(const std::string& surveyPath);

// Gives the survey written to `to` the well parameters beside `from`, when it has any
// (a damaged file is not carried: a warning says so). Throws CommandError when they
// cannot be written.
void CarryWellParameters(const std::string& from, const std::string& to);

// Warns on stderr when some of the stations have no depth (MD 0): their path is drawn at
// the tie-on.
void WarnOfStationsWithoutDepth(std::size_t undepthed, std::size_t stations);

}  // namespace orv::cli
