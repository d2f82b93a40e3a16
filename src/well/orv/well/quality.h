#pragma once
// Quality checks of one station: total gravity against one gravity, the magnetic field
// strength against a reference field and the magnetic dip against a reference dip, each
// within its tolerance (a value on the limit passes). A check without its reference is
// not made.

#include <cstddef>
#include <optional>
#include <vector>

#include "orv/survey/records.h"
#include "orv/well/well_params.h"

namespace orv::well {

// "Mag Field": MT times 52326, formed in single precision as the list shows it.
float MagFieldOf(const SurveyRecord& record);

// The angle between two directions on the circle, in [0, 180]; NaN when either is NaN.
double AngleBetween(double a, double b);

struct StationQc {
    bool gravityOk = false;
    std::optional<bool> fieldOk;  // none: no reference field
    std::optional<bool> dipOk;    // none: no reference dip
    bool passes() const { return gravityOk && fieldOk.value_or(true) && dipOk.value_or(true); }
};

// "OK", or the names of the failed checks: "GT", "FIELD", "DIP", separated by spaces.
const char* ChecksText(const StationQc& qc);

StationQc CheckStation(const SurveyRecord& record, const QcSettings& settings);

// The QC of every record (selected or not), by record index.
std::vector<StationQc> CheckRecords(const std::vector<SurveyRecord>& records, const QcSettings& settings);

}  // namespace orv::well
