#pragma once
// A small survey whose records are told apart by every column.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "orv/survey/records.h"

namespace orv::view::test {

// n records, delay 5 min, interval 10 s; record k has inc 10+k, md 100+k, a time stamp of
// 2024-03-01 08:00:k, and is selected when listed in `selected`.
inline Survey MakeSurvey(std::size_t n, std::initializer_list<std::size_t> selected = {})
{
    Survey survey;
    survey.sampleDelay = 5;
    survey.sampleInterval = 10;
    for (std::size_t k = 0; k < n; ++k) {
        SurveyRecord r;
        r.inc = 10.0f + static_cast<float>(k);
        r.magAzi = 200.5f;
        r.md = 100.0f + static_cast<float>(k);
        r.mt = 1.0f;
        r.time = MakeDateTime(2024, 3, 1, 8, 0, static_cast<int>(k));
        survey.records.push_back(r);
    }
    for (std::size_t k : selected)
        survey.records[k].selected = 1;
    return survey;
}

inline std::vector<int> SelectedFlags(const Survey& survey)
{
    std::vector<int> flags;
    for (const auto& r : survey.records)
        flags.push_back(r.selected);
    return flags;
}

}  // namespace orv::view::test
