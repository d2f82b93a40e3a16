/*
 * Counts and locates the records whose selected is exactly 1, and turns a record index into its
 * relative time from the probe's delay and interval.
 */
#include "orv/survey/selection.h"

namespace orv {

std::size_t CountSelected(const std::vector<SurveyRecord>& records)
{
    std::size_t n = 0;
    // Only the value 1 counts; any other non-zero value is not counted here.
    for (const auto& r : records) n += r.selected == 1;
    return n;
}

std::size_t IndexOfSelected(const std::vector<SurveyRecord>& records, std::size_t k)
{
    if (records.empty()) return 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].selected == 1) {
            if (count == k) return i;
            ++count;
        }
    }
    // k past the last selected record: two selected and k = 2 give records.size().
    return records.size();
}

namespace {
// k is cut to 32 bits first; k = 100000 and interval 30000 give 3,000,000,000, which wraps to
// -1,294,967,296.
std::int32_t WrappedProduct(std::size_t k, std::int16_t interval)
{
    // 32-bit signed product with two's-complement wrap, without signed-overflow UB.
    const std::uint32_t p =
        static_cast<std::uint32_t>(k) * static_cast<std::uint32_t>(static_cast<std::int32_t>(interval));
    return static_cast<std::int32_t>(p);
}
}  // namespace

std::int64_t RelSecondsOf(std::int16_t sampleDelay, std::int16_t sampleInterval, std::size_t k)
{
    // The delay is widened to 64 bits before the × 60, so only the product term wraps: delay 2,
    // interval 10, k = 3 give 120 + 30 = 150.
    return std::int64_t{sampleDelay} * 60 + WrappedProduct(k, sampleInterval);
}

double RelTimeOf(std::int16_t sampleDelay, std::int16_t sampleInterval, std::size_t k)
{
    // 1440 minutes and 86400 seconds per day: the same example gives 150 / 86400 days.
    return sampleDelay / 1440.0 + WrappedProduct(k, sampleInterval) / 86400.0;
}

}  // namespace orv
