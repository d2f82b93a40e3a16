#pragma once
// Surveys made up for tests and benchmarks.

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "orv/survey/records.h"

namespace orv::test {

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
    for (std::size_t k : selected) survey.records[k].selected = 1;
    return survey;
}

// n selected records with every column filled (the inclination and azimuth vary, the rest
// is the same in each): a survey as large as the exports meet.
inline Survey FilledSurvey(std::size_t n)
{
    Survey s;
    s.sampleDelay = 5;
    s.sampleInterval = 10;
    s.records.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        auto& r = s.records[i];
        r.selected = 1;
        r.inc = static_cast<float>(i % 180) + 0.25f;
        r.magAzi = static_cast<float>(i % 360) + 0.5f;
        r.gtf = r.mtf = r.dip = 123.4f;
        r.gt = r.mt = 1.0f;
        r.gx = r.gy = r.gz = r.mx = r.my = r.mz = 0.5f;
        r.temp = 25.0f;
        r.voltage = 3.6f;
        r.md = static_cast<float>(i);
        r.time = MakeDateTime(2024, 5, 6, 7, 8, 9);
    }
    return s;
}

inline std::vector<int> SelectedFlags(const Survey& survey)
{
    std::vector<int> flags;
    for (const auto& r : survey.records) flags.push_back(r.selected);
    return flags;
}

}  // namespace orv::test
