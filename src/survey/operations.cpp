#include "orv/survey/operations.h"

#include <cmath>
#include <limits>
#include <optional>

#include "orv/survey/angles.h"

namespace orv {
namespace {

// A stored float plus a double amount, rounded back to float (an infinity beyond its range).
float Shifted(float value, double amount)
{
    const double sum = static_cast<double>(value) + amount;
    if (std::fabs(sum) > static_cast<double>(std::numeric_limits<float>::max()))
        return sum > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return static_cast<float>(sum);
}

// A stored angle plus a double amount, brought back into one turn.
float ShiftedAngle(float angle, double amount)
{
    return ToStoredAngle(NormalizeAngle(Shifted(angle, amount)));
}

}  // namespace

void AssignDepths(std::vector<SurveyRecord>& records, float initialDepth, float segmentLength)
{
    std::size_t stations = 0;
    for (auto& r : records) {
        r.md = 0.0f;
        if (r.selected != 1) continue;
        const float step = static_cast<float>(stations) * segmentLength;
        const float md = initialDepth - step;
        r.md = md <= 0.0f ? 0.0f : md;
        ++stations;
    }
}

void ApplyCompensation(std::vector<SurveyRecord>& records, const Compensation& comp)
{
    for (auto& r : records) {
        if (r.selected == 0) continue;
        float inc = Shifted(r.inc, comp.inc);
        // Past the vertical the inclination folds back.
        if (inc >= 180.0f) inc = static_cast<float>(360.0 - static_cast<double>(inc));
        r.inc = ToStoredAngle(inc);
        r.magAzi = ShiftedAngle(r.magAzi, comp.azi);
        r.gtf = ShiftedAngle(r.gtf, comp.gtf);
        r.mtf = ShiftedAngle(r.mtf, comp.mtf);
        r.dip = ShiftedAngle(r.dip, comp.dip);
        r.gt = Shifted(r.gt, comp.gt);
        r.mt = Shifted(r.mt, comp.mt);
    }
}

namespace {
constexpr double kMillisecondsPerDay = 86400.0 * 1e3;
}  // namespace

void MatchSyncStations(std::vector<SurveyRecord>& records, const std::vector<SyncRecord>& syncRecords,
                       int intervalSeconds)
{
    for (const SyncRecord& s : syncRecords) {
        double tolerance = (static_cast<double>(intervalSeconds) + 1.0) / 86400.0;
        std::optional<std::size_t> nearest;
        for (std::size_t k = 0; k < records.size(); ++k) {
            // Differences of day fractions carry rounding noise of about a microsecond;
            // rounded to whole milliseconds, equal distances on the clocks compare equal and
            // the earlier record keeps the tie.
            const double d =
                std::round(std::fabs(records[k].time.value - s.time.value) * kMillisecondsPerDay) / kMillisecondsPerDay;
            if (d < tolerance) {  // strict: on equal differences the earlier record stays
                nearest = k;
                tolerance = d;
            }
        }
        if (nearest) {
            records[*nearest].selected = 1;
            records[*nearest].matched = 1;
        }
    }
}

void ApplyAutoSelection(std::vector<SurveyRecord>& records)
{
    for (auto& r : records) r.selected = r.matched != 0 ? 1 : 0;
}

void SelectAll(std::vector<SurveyRecord>& records)
{
    for (auto& r : records) r.selected = 1;
}

void SelectNone(std::vector<SurveyRecord>& records)
{
    for (auto& r : records) r.selected = 0;
}

void ReverseSelection(std::vector<SurveyRecord>& records)
{
    for (auto& r : records) r.selected = r.selected == 0 ? 1 : 0;
}

namespace {

// One bit for each value the edits change that is not a finite number.
unsigned NonFiniteValues(const SurveyRecord& r)
{
    unsigned mask = 0, bit = 1;
    for (float v : {r.md, r.inc, r.magAzi, r.gtf, r.mtf, r.dip, r.gt, r.mt}) {
        if (!std::isfinite(v)) mask |= bit;
        bit <<= 1;
    }
    return mask;
}

}  // namespace

std::optional<std::size_t> EditKeepingFinite(std::vector<SurveyRecord>& records,
                                             const std::function<void(std::vector<SurveyRecord>&)>& edit)
{
    std::vector<SurveyRecord> edited = records;
    edit(edited);
    for (std::size_t k = 0; k < edited.size() && k < records.size(); ++k) {
        // A value the survey already held as it is (say from a damaged probe) is not the edit's doing.
        if (NonFiniteValues(edited[k]) & ~NonFiniteValues(records[k])) return k;
    }
    records = std::move(edited);
    return std::nullopt;
}

}  // namespace orv
