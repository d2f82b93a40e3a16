/*
 * Unit tests of the survey basics: angle normalisation, counting and indexing stations, a record's
 * relative time, building and formatting date-times, and the byte images of probe and Synchronizer
 * records. Each test checks values worked out by hand, so a change to any of these routines shows
 * up as a number that no longer matches.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "orv/survey/angles.h"
#include "orv/survey/date_time.h"
#include "orv/survey/records.h"
#include "orv/survey/selection.h"

using namespace orv;

TEST(NormalizeAngle, BringsAnglesIntoOneTurn)
{
    const struct {
        double in, out;
    } cases[] = {
        {360, 0},       {720, 0}, {-360, 0},      {-0.5, 359.5},
        {359.5, 359.5}, {0, 0},   {3600360, 360},  // 10000 turns used up: returned as it then stands
    };
    // Only whole turns are removed: -0.5 becomes 359.5, while 360 and -360 both come to 0; a NaN
    // passes through as NaN.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(NormalizeAngle(c.in), c.out) << c.in;
    EXPECT_TRUE(std::isnan(NormalizeAngle(std::numeric_limits<double>::quiet_NaN())));
}

TEST(Selection, CountsAndIndexesOnlyExactOnes)
{
    std::vector<SurveyRecord> records(6);
    EXPECT_EQ(CountSelected({}), 0u);
    EXPECT_EQ(IndexOfSelected({}, 0), 0u);
    records[1].selected = 1;
    records[4].selected = 1;
    records[5].selected = 2;  // not a station
    EXPECT_EQ(CountSelected(records), 2u);
    EXPECT_EQ(IndexOfSelected(records, 0), 1u);
    EXPECT_EQ(IndexOfSelected(records, 1), 4u);
    // Asking for a station past the last one returns the record count, so a caller can compare the
    // result with size(); on an empty list that count is 0.
    EXPECT_EQ(IndexOfSelected(records, 2), records.size());
}

TEST(Selection, RelativeTimeIsDelayPlusIndexTimesInterval)
{
    EXPECT_EQ(RelSecondsOf(5, 10, 0), 300);
    // The delay is in minutes and the interval in seconds: 5 * 60 + 3 * 10 = 330 seconds for the
    // record at index 3.
    EXPECT_EQ(RelSecondsOf(5, 10, 3), 330);
    EXPECT_DOUBLE_EQ(RelTimeOf(5, 10, 3), 5 / 1440.0 + 30 / 86400.0);
}

TEST(DateTime, BuildsValidatesAndFormats)
{
    const DateTime t = MakeDateTime(2024, 3, 5, 6, 7, 8);
    EXPECT_EQ(t.status, kDateTimeValid);
    EXPECT_EQ(FormatDateTime(t), "2024-03-05 06:07:08");
    EXPECT_DOUBLE_EQ(MakeDateTime(1899, 12, 31, 6, 0, 0).value, 1.25);
    // Values count days from 1899-12-30. Before that day the time of day adds to the magnitude, so
    // 06:00 on 1899-12-29 is -1.25, not -0.75.
    EXPECT_DOUBLE_EQ(MakeDateTime(1899, 12, 29, 6, 0, 0).value, -1.25);

    // Each row breaks one field: day 31 of February, month 13, hour 24, minute 60, day 0 and
    // second 60.
    const int invalid[][6] = {{2023, 2, 31, 0, 0, 0}, {2023, 13, 1, 0, 0, 0}, {2023, 1, 1, 24, 0, 0},
                              {2023, 1, 1, 0, 60, 0}, {2023, 1, 0, 0, 0, 0},  {2023, 1, 1, 0, 0, 60}};
    for (const auto& v : invalid) {
        const DateTime bad = MakeDateTime(v[0], v[1], v[2], v[3], v[4], v[5]);
        EXPECT_EQ(bad.status, kDateTimeInvalid);
        EXPECT_EQ(FormatDateTime(bad), "Invalid DateTime");
    }
    EXPECT_EQ(MakeDateTime(2024, 2, 29, 0, 0, 0).status, kDateTimeValid);
    EXPECT_EQ(FormatDateTime(DateTime{0.0, kDateTimeNull}), "");
    // Formatting rounds to the nearest second.
    EXPECT_EQ(FormatDateTime(DateTime{MakeDateTime(2024, 1, 1, 23, 59, 59).value + 0.9 / 86400, 0}),
              "2024-01-02 00:00:00");
}

TEST(Records, ImagesAreLittleEndianAndKeepReservedBytes)
{
    SurveyRecord r;
    r.matched = 1;
    r.selected = 0x01020304;
    r.inc = 1.5f;
    r.md = -2.0f;
    r.time = DateTime{45000.25, 1};
    r.voltage = 3.7f;
    for (std::size_t i = 0; i < r.reserved.size(); ++i) r.reserved[i] = static_cast<std::uint8_t>(0xA0 + i);
    std::array<std::uint8_t, SurveyRecord::kImageSize> image{};
    r.encode(image);
    EXPECT_EQ(image[0], 1);
    EXPECT_EQ(image[4], 0x04);
    EXPECT_EQ(image[7], 0x01);
    EXPECT_EQ(image[8 + 3], 0x3F);   // 1.5f = 0x3FC00000
    EXPECT_EQ(image[64 + 3], 0xC0);  // -2.0f = 0xC0000000
    EXPECT_EQ(image[76], 1);
    EXPECT_EQ(image[84], 0xA0);
    EXPECT_EQ(image[107], 0xA0 + 23);
    std::array<std::uint8_t, SurveyRecord::kImageSize> again{};
    SurveyRecord::decode(image).encode(again);
    EXPECT_EQ(image, again);

    SyncRecord s{7, 1, DateTime{1.5, 0}};
    std::array<std::uint8_t, SyncRecord::kImageSize> simg{};
    s.encode(simg);
    EXPECT_EQ(simg[0], 7);
    EXPECT_EQ(simg[4], 1);
    EXPECT_EQ(simg[15], 0x3F);  // 1.5 = 0x3FF8000000000000
    const SyncRecord back = SyncRecord::decode(simg);
    EXPECT_EQ(back.stationNo, 7);
    EXPECT_DOUBLE_EQ(back.time.value, 1.5);
}
