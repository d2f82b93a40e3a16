/*
 * Judges one survey record against the quality settings. Total gravity is always checked against
 * 1, while field and dip are checked only when a reference for each is set. CheckRecords applies
 * CheckStation to the records in order, and ChecksText names the failed checks of one result.
 */
#include "orv/well/quality.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orv::well {
namespace {

// The readings are single-precision values: a reading that meets the limit within its
// own rounding passes, so a GT stored as the float nearest 1.003 passes a tolerance of
// 0.003. NaN never passes.
bool WithinTolerance(double difference, double tolerance, double magnitude)
{
    // The slack is one float epsilon relative to the magnitude, and at least one epsilon absolute;
    // the dip passes 360, so its slack is about 4.3e-5 degrees.
    const double slack = std::numeric_limits<float>::epsilon() * std::max(std::abs(magnitude), 1.0);
    return difference <= tolerance + slack;
}

}  // namespace

float MagFieldOf(const SurveyRecord& record)
{
    // Scales the record's mt reading by a fixed factor to get the field compared with
    // referenceField.
    return record.mt * 52326.0f;
}

double AngleBetween(double a, double b)
{
    // The smaller angle between two directions: 350 and 10 give fmod(340, 360) = 340, which
    // becomes 20.
    const double d = std::fmod(std::abs(a - b), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

const char* ChecksText(const StationQc& qc)
{
    static const char* const kTexts[] = {"OK", "GT", "FIELD", "GT FIELD", "DIP", "GT DIP", "FIELD DIP", "GT FIELD DIP"};
    // Each failure sets one bit, gravity 1, field 2, dip 4, indexing the names; an unset optional
    // compares unequal to false, so an unmade check counts as passed. Gravity and dip failing give
    // 5, "GT DIP".
    const int failed = (qc.gravityOk ? 0 : 1) | (qc.fieldOk == false ? 2 : 0) | (qc.dipOk == false ? 4 : 0);
    return kTexts[failed];
}

StationQc CheckStation(const SurveyRecord& record, const QcSettings& settings)
{
    StationQc qc;
    const double gt = record.gt;
    qc.gravityOk = WithinTolerance(std::abs(gt - 1.0), settings.gravityTolerance, gt);
    if (settings.referenceField) {
        const double field = MagFieldOf(record);
        qc.fieldOk = WithinTolerance(std::abs(field - *settings.referenceField), settings.fieldTolerance, field);
    }
    if (settings.referenceDip)
        qc.dipOk = WithinTolerance(AngleBetween(record.dip, *settings.referenceDip), settings.dipTolerance, 360.0);
    return qc;
}

std::vector<StationQc> CheckRecords(const std::vector<SurveyRecord>& records, const QcSettings& settings)
{
    std::vector<StationQc> result;
    result.reserve(records.size());
    for (const SurveyRecord& r : records) result.push_back(CheckStation(r, settings));
    return result;
}

}  // namespace orv::well
