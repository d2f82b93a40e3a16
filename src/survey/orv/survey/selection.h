#pragma once
// Small shared functions over the record sequence.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "orv/survey/records.h"

namespace orv {

// Number of records whose `selected` is exactly 1.
std::size_t CountSelected(const std::vector<SurveyRecord>& records);

// Index of the k-th record (from 0) whose `selected` is exactly 1; the record count when
// there is none, and 0 for an empty sequence.
std::size_t IndexOfSelected(const std::vector<SurveyRecord>& records, std::size_t k);

// Relative time of record k in whole seconds: delay minutes plus k times the interval,
// the product formed as a 32-bit signed integer.
std::int64_t RelSecondsOf(std::int16_t sampleDelay, std::int16_t sampleInterval, std::size_t k);

// The same span in days.
double RelTimeOf(std::int16_t sampleDelay, std::int16_t sampleInterval, std::size_t k);

}  // namespace orv
