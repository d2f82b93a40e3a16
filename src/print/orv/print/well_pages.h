#pragma once
// The well-path pages a report may end with: the table of stations (MD, INC, AZI, TVD,
// N, E, VS, DLS and the check marks), then one page with the plan view above the
// vertical section, drawn by the same function as the desktop window's pictures.

#include <memory>
#include <optional>
#include <vector>

#include "orv/print/report.h"
#include "orv/survey/error.h"
#include "orv/survey/records.h"
#include "orv/well/quality.h"
#include "orv/well/well_params.h"
#include "orv/well/well_plot.h"

namespace orv::print {

// Stations on one table page.
inline constexpr int kWellRowsPerPage = 40;

struct WellReportData {
    orv::well::WellPlotData plot;          // path, tie-on, VS azimuth, unit, failed stations
    std::vector<orv::well::StationQc> qc;  // one per path point
    double declination = 0;
};

// The path and checks of a survey's stations with the given parameters; an error when
// the survey has no station or a station cannot be computed (no pages are made then).
std::optional<Error> MakeWellReportData(const Survey& survey, const orv::well::WellParameters& params,
                                        WellReportData& out);

// Table pages (one per 40 stations) and the page of pictures, for Report::append.
std::shared_ptr<const PageProducer> MakeWellPathPages(WellReportData data);

}  // namespace orv::print
