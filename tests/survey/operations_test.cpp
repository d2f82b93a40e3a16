/*
 * Tests of the survey edits: depths counted down across stations, compensation added to selected
 * records, edits that must leave every value finite, matching Synchronizer stations to probe
 * records by time, and the selection commands. Records are built with md 77 so a test can see
 * which ones an operation wrote. Each table case runs on its own copy of the records, because the
 * range-for takes them by value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "orv/survey/date_time.h"
#include "orv/survey/operations.h"

using namespace orv;

namespace {

std::vector<SurveyRecord> WithSelection(std::initializer_list<std::int32_t> selected)
{
    std::vector<SurveyRecord> records;
    for (std::int32_t s : selected) {
        SurveyRecord r;
        r.selected = s;
        r.md = 77.0f;
        records.push_back(r);
    }
    return records;
}

std::vector<float> Depths(const std::vector<SurveyRecord>& records)
{
    std::vector<float> md;
    for (const auto& r : records) md.push_back(r.md);
    return md;
}

std::vector<std::int32_t> Selected(const std::vector<SurveyRecord>& records)
{
    std::vector<std::int32_t> s;
    for (const auto& r : records) s.push_back(r.selected);
    return s;
}

// Converts seconds into a fraction of a day, the unit of DateTime values.
double Seconds(double s)
{
    return s / 86400.0;
}

}  // namespace

TEST(AssignDepths, CountsDownFromTheFirstStation)
{
    const struct {
        const char* what;
        std::vector<SurveyRecord> records;
        float initial, segment;
        std::vector<float> md;
    } cases[] = {
        {"stations 2, 5, 6 of 8",
         WithSelection({0, 0, 1, 0, 0, 1, 1, 0}),
         1000,
         9.5f,
         {0, 0, 1000, 0, 0, 990.5f, 981, 0}},
        {"clamped at 0", WithSelection({1, 1, 1, 1}), 10, 4, {10, 6, 2, 0}},
        {"negative segment grows", WithSelection({1, 1, 1}), 10, -2.5f, {10, 12.5f, 15}},
        {"no station", WithSelection({0, 0}), 10, 1, {0, 0}},
        {"only exact 1 counts", WithSelection({1, 2, -1, 1}), 50, 5, {50, 0, 0, 45}},
        {"zero initial depth", WithSelection({1, 1}), 0, -1, {0, 1}},
    };
    // Trace of the first case: the stations at 2, 5 and 6 get 1000, 1000 - 9.5 = 990.5 and 1000 -
    // 2 * 9.5 = 981, and every other record becomes 0. A depth below 0 is clamped to +0, as the
    // run 10, 6, 2, -2 shows.
    for (auto c : cases) {
        AssignDepths(c.records, c.initial, c.segment);
        EXPECT_EQ(Depths(c.records), c.md) << c.what;
        for (float md : Depths(c.records)) EXPECT_FALSE(std::signbit(md)) << c.what;
    }
}

TEST(ApplyCompensation, ShiftsSelectedRecordsOnly)
{
    std::vector<SurveyRecord> records = WithSelection({1, 0, 2});
    for (auto& r : records) {
        r.inc = 178, r.magAzi = 359, r.gtf = 10, r.mtf = 0, r.dip = 330, r.gt = 1.0f, r.mt = 0.5f;
        r.temp = 21.5f, r.gx = 0.25f, r.voltage = 3.5f, r.reserved[3] = 9;
    }
    const SurveyRecord untouched = records[1];
    Compensation comp;
    comp.inc = 5, comp.azi = 2, comp.gtf = -20, comp.mtf = -0.0, comp.dip = 30, comp.gt = -1.5, comp.mt = 0.1;
    ApplyCompensation(records, comp);

    // inc 178 + 5 = 183 folds to 177, azimuth 359 + 2 = 361 wraps to 1, GTF 10 - 20 wraps to 350,
    // and dip 330 + 30 becomes 0. gt and mt are not wrapped, so gt goes to -0.5.
    for (std::size_t i : {0u, 2u}) {  // any non-zero `selected` counts
        const SurveyRecord& r = records[i];
        EXPECT_EQ(r.inc, 177.0f);  // 183 folds back to 360 - 183
        EXPECT_EQ(r.magAzi, 1.0f);
        EXPECT_EQ(r.gtf, 350.0f);
        EXPECT_EQ(r.mtf, 0.0f);
        EXPECT_FALSE(std::signbit(r.mtf));
        EXPECT_EQ(r.dip, 0.0f);
        EXPECT_EQ(r.gt, -0.5f);
        // mt is summed in double and then stored, so the check uses 0.5 + 0.1 rounded to float.
        EXPECT_EQ(r.mt, static_cast<float>(0.5 + 0.1));
        EXPECT_EQ(r.temp, 21.5f);
        EXPECT_EQ(r.gx, 0.25f);
        EXPECT_EQ(r.md, 77.0f);
        EXPECT_EQ(r.reserved[3], 9);
    }
    EXPECT_EQ(std::memcmp(&records[1], &untouched, sizeof untouched), 0);

    // No folding below 0; repeated confirmation accumulates.
    std::vector<SurveyRecord> low = WithSelection({1});
    low[0].inc = 2;
    // Compensation{-5} sets only its first field, the inclination. 2 - 5 stays at -3, and two more
    // confirmations of +1 bring it to -1.
    ApplyCompensation(low, Compensation{-5});
    EXPECT_EQ(low[0].inc, -3.0f);
    ApplyCompensation(low, Compensation{1});
    ApplyCompensation(low, Compensation{1});
    EXPECT_EQ(low[0].inc, -1.0f);
}

TEST(EditKeepingFinite, KeepsAnEditOnlyWhenItLeavesEveryChangedValueFinite)
{
    const std::vector<SurveyRecord> before = WithSelection({1, 1, 0});
    std::vector<SurveyRecord> records = before;

    // 3e38 - (-3e38) overflows a float on the second station: nothing changes.
    EXPECT_EQ(EditKeepingFinite(records, [](auto& r) { AssignDepths(r, 3e38f, -3e38f); }), 1u);
    EXPECT_EQ(Depths(records), Depths(before));
    Compensation huge;
    huge.gt = 3e38;
    records[0].gt = 3e38f;
    // Record 0 overflows at 3e38 + 3e38 while record 1 does not, so index 0 is returned and gt
    // keeps 3e38.
    EXPECT_EQ(EditKeepingFinite(records, [&](auto& r) { ApplyCompensation(r, huge); }), 0u);
    EXPECT_EQ(records[0].gt, 3e38f);

    // A value already not finite (a damaged record) does not stop an edit of others.
    records[2].mt = std::numeric_limits<float>::quiet_NaN();
    // nullopt means the edit is kept. The NaN in record 2 was not changed by the edit, so it does
    // not count.
    EXPECT_EQ(EditKeepingFinite(records, [](auto& r) { AssignDepths(r, 100, 10); }), std::nullopt);
    EXPECT_EQ(Depths(records), (std::vector<float>{100, 90, 0}));
}

TEST(MatchSyncStations, PicksTheNearestRecordWithinTheInterval)
{
    const double t0 = MakeDateTime(2024, 5, 1, 10, 0, 0).value;
    auto probe = [&](std::initializer_list<double> seconds) {
        std::vector<SurveyRecord> records;
        for (double s : seconds) {
            SurveyRecord r;
            r.time.value = t0 + Seconds(s);
            records.push_back(r);
        }
        return records;
    };
    auto sync = [&](std::initializer_list<double> seconds) {
        std::vector<SyncRecord> out;
        for (double s : seconds) out.push_back(SyncRecord{0, 1, DateTime{t0 + Seconds(s), 0}});
        return out;
    };

    const struct {
        const char* what;
        std::vector<SurveyRecord> records;
        std::vector<SyncRecord> stations;
        int interval;
        std::vector<std::int32_t> matched;
    } cases[] = {
        {"10 s away matches", probe({0, 100}), sync({10}), 10, {1, 0}},
        {"12 s away does not", probe({0, 100}), sync({12}), 10, {0, 0}},
        {"nearest wins", probe({0, 10, 20, 30}), sync({16, 31}), 10, {0, 0, 1, 1}},
        {"equal distance: earlier wins", probe({0, 10, 20}), sync({5}), 10, {1, 0, 0}},
        {"same time twice: earlier wins", probe({0, 10, 10}), sync({10}), 10, {0, 1, 0}},
        {"two stations share one record", probe({0, 50}), sync({1, 2}), 10, {1, 0}},
        {"a wider interval reaches further", probe({0}), sync({25}), 30, {1}},
        {"no stations", probe({0, 10}), sync({}), 10, {0, 0}},
    };
    // Each station marks its nearest record when the gap is at most the interval in seconds. In
    // 'nearest wins', 16 goes to 20 (4 s away) and 31 goes to 30. A match sets both matched and
    // selected.
    for (auto c : cases) {
        MatchSyncStations(c.records, c.stations, c.interval);
        std::vector<std::int32_t> matched;
        for (const auto& r : c.records) {
            matched.push_back(r.matched);
            EXPECT_EQ(r.selected, r.matched) << c.what;
        }
        EXPECT_EQ(matched, c.matched) << c.what;
    }

    // Nothing is cleared first: earlier flags and manual selections stay.
    std::vector<SurveyRecord> records = probe({0, 10, 20});
    records[0].matched = 1;
    records[2].selected = 1;
    MatchSyncStations(records, sync({10}), 10);
    EXPECT_EQ(records[0].matched, 1);
    EXPECT_EQ(Selected(records), (std::vector<std::int32_t>{0, 1, 1}));
}

TEST(MatchSyncStations, EqualDistancesInTheClockTimesGoToTheEarlierRecord)
{
    // Clock times become fractions of a day, so two distances of 5 s rarely come out as the
    // same double; the earlier record must still win every such tie.
    int laterWins = 0;
    for (int i = 0; i < 2000; ++i) {
        // Stepping by 37 modulo 86000 keeps s + 10 within the same day, so each round has two
        // records 10 s apart with a station halfway between them.
        const int s = i * 37 % 86000;
        auto at = [](int sec) { return MakeDateTime(2026, 3, 14, sec / 3600, sec / 60 % 60, sec % 60); };
        std::vector<SurveyRecord> records(2);
        records[0].time = at(s);
        records[1].time = at(s + 10);
        MatchSyncStations(records, {SyncRecord{0, 1, at(s + 5)}}, 10);
        laterWins += records[1].matched;
    }
    EXPECT_EQ(laterWins, 0);
}

TEST(Selection, CommandsAndAutomaticSelection)
{
    std::vector<SurveyRecord> records = WithSelection({0, 1, 2, -1, 0});
    records[0].matched = 1;
    records[2].matched = 5;

    std::vector<SurveyRecord> r = records;
    // Reversing turns 0 into 1 and every other value, 2 and -1 included, into 0. A second reversal
    // therefore does not bring back 2 or -1.
    ReverseSelection(r);
    EXPECT_EQ(Selected(r), (std::vector<std::int32_t>{1, 0, 0, 0, 1}));
    ReverseSelection(r);
    EXPECT_EQ(Selected(r), (std::vector<std::int32_t>{0, 1, 1, 1, 0}));

    r = records;
    SelectAll(r);
    EXPECT_EQ(Selected(r), (std::vector<std::int32_t>{1, 1, 1, 1, 1}));
    SelectNone(r);
    EXPECT_EQ(Selected(r), (std::vector<std::int32_t>{0, 0, 0, 0, 0}));

    r = records;
    // Automatic selection sets selected to 1 where matched is non-zero and to 0 elsewhere, which
    // drops the manual 1 at index 1. It leaves matched and md as they were, and applying it twice
    // changes nothing.
    ApplyAutoSelection(r);
    EXPECT_EQ(Selected(r), (std::vector<std::int32_t>{1, 0, 1, 0, 0}));
    EXPECT_EQ(r[2].matched, 5);
    EXPECT_EQ(r[1].md, 77.0f);
    ApplyAutoSelection(r);
    EXPECT_EQ(Selected(r), (std::vector<std::int32_t>{1, 0, 1, 0, 0}));
}
