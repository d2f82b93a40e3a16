#pragma once
// Operations on the survey data that the commands of the program run.

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "orv/survey/records.h"

namespace orv {

// Measured depths from an initial depth and a segment length: the first selected record
// (selected exactly 1) gets `initialDepth`, each later one a segment less, never below 0;
// every other record gets 0.
void AssignDepths(std::vector<SurveyRecord>& records, float initialDepth, float segmentLength);

struct Compensation {
    double inc = 0, azi = 0, gtf = 0, mtf = 0, gt = 0, mt = 0, dip = 0;
};

// Adds the compensations to every record whose `selected` is non-zero.
void ApplyCompensation(std::vector<SurveyRecord>& records, const Compensation& comp);

// Pairs each Synchronizer record with the nearest probe record within
// (interval + 1) seconds and sets that record's `selected` and `matched` to 1.
void MatchSyncStations(std::vector<SurveyRecord>& records, const std::vector<SyncRecord>& syncRecords,
                       int intervalSeconds);

// The record changes of the automatic selection: `selected` = (`matched` != 0) for
// every record.
void ApplyAutoSelection(std::vector<SurveyRecord>& records);

// The three selection commands.
void SelectAll(std::vector<SurveyRecord>& records);
void SelectNone(std::vector<SurveyRecord>& records);
void ReverseSelection(std::vector<SurveyRecord>& records);

// Runs `edit` on a copy of the records and keeps the result only when every value it
// changes (MD, the angles, GT, MT) is still a finite number: a depth or compensation too
// large for a float never reaches the survey. Returns the index of the first record the
// edit would have spoiled (the records are then untouched), or none when it was kept.
std::optional<std::size_t> EditKeepingFinite(std::vector<SurveyRecord>& records,
                                             const std::function<void(std::vector<SurveyRecord>&)>& edit);

}  // namespace orv
