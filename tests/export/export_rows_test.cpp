/*
 * Checks which rows of a survey list built by RebuiltListRows are ticked under each display state,
 * and the cell texts the exports read from those rows. It also checks the true azimuth and
 * declination texts that exports compute from a shown MagAzi text and a declination.
 * RebuiltListRows is made from a Survey and a view::DisplayState and answers isTicked and
 * cellText. TickedRows collects the ticked row indices in list order.
 */
#include "orv/export/export_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orv::exports {
namespace {

// Five records; 1, 3 and 4 are stations. Each record's MagAzi tells it apart.
Survey FiveRecords()
{
    Survey s;
    // The expected times fit a delay of 5 counted in minutes plus 10 seconds per record index, so
    // record 3 gives 00:05:30.
    s.sampleDelay = 5;
    s.sampleInterval = 10;
    const int selected[] = {0, 1, 0, 7, 1};  // any non-zero value ticks the box
    for (int i = 0; i < 5; ++i) {
        SurveyRecord r;
        r.selected = selected[i];
        r.magAzi = 10.0f * static_cast<float>(i);
        r.md = 100.0f + static_cast<float>(i);
        s.records.push_back(r);
    }
    return s;
}

TEST(ExportRows, TickedRowsFollowTheDisplayState)
{
    const Survey s = FiveRecords();
    // The first DisplayState value shows every record when true and only stations when false, and
    // the second reverses the order. With all shown and reversed, records 4, 3 and 1 sit in rows
    // 0, 1 and 3.
    struct Case {
        view::DisplayState state;
        std::vector<std::size_t> ticked;
        std::vector<std::string> magAzi, relTime, rowNo;
    } cases[] = {
        {{true, false}, {1, 3, 4}, {"10.0", "30.0", "40.0"}, {"00:05:10", "00:05:30", "00:05:40"}, {"1", "3", "4"}},
        {{true, true}, {0, 1, 3}, {"40.0", "30.0", "10.0"}, {"00:05:40", "00:05:30", "00:05:10"}, {"0", "1", "3"}},
        {{false, false}, {0, 1, 2}, {"10.0", "30.0", "40.0"}, {"00:05:10", "00:05:30", "00:05:40"}, {"0", "1", "2"}},
        {{false, true}, {0, 1, 2}, {"40.0", "30.0", "10.0"}, {"00:05:40", "00:05:30", "00:05:10"}, {"0", "1", "2"}},
    };
    for (const auto& c : cases) {
        const RebuiltListRows list(s, c.state);
        const auto rows = TickedRows(list);
        ASSERT_EQ(rows, c.ticked) << c.state.showAll << c.state.reverseOrder;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(list.cellText(rows[i], view::kColMagAzi), c.magAzi[i]);
            EXPECT_EQ(list.cellText(rows[i], view::kColRelTime), c.relTime[i]);
            // The kColNo text is the row index in the list, counted from 0, not the record index:
            // in the reversed full list, record 4 is row 0.
            EXPECT_EQ(list.cellText(rows[i], view::kColNo), c.rowNo[i]);
        }
    }
    // Rows past the end are neither ticked nor have text.
    const RebuiltListRows list(s, {});
    EXPECT_FALSE(list.isTicked(5));
    // Row 5 lies past the end, and the calls give false and empty text instead of failing.
    EXPECT_EQ(list.cellText(5, view::kColMagAzi), "");
}

TEST(ExportRows, NoRecordsNoRows)
{
    const Survey empty;
    // A survey with no records gives no ticked rows in any state.
    EXPECT_TRUE(TickedRows(RebuiltListRows(empty, {false, true})).empty());
}

TEST(ExportRows, TrueAzimuthAndDeclinationTexts)
{
    struct Case {
        const char* magAzi;
        float declination;
        const char* trueAzi;
    } cases[] = {
        {"359.9", 0.2f, "0.10"},   {"123.4", -3.5f, "119.90"},    {"0.0", 0.0f, "0.00"},  {"0.0", -0.04f, "359.96"},
        {"10.0", 360.0f, "10.00"}, {"359.9", 0.0999999f, "0.00"},  // 359.9999999 rounds up to 360
        {"", 12.5f, "12.50"},      {"abc", -1.0f, "359.00"},      {"-0.0", 0.0f, "0.00"},
    };
    // The shown MagAzi text plus the declination is brought into the range 0 to 360 and shown with
    // two decimals. 359.9 + 0.2 gives 0.10, and 0.0 − 0.04 gives 359.96. Empty or non-numeric text
    // counts as 0, so abc − 1 gives 359.00, and -0.0 shows as 0.00.
    for (const auto& c : cases)
        EXPECT_EQ(TrueAzimuthText(c.magAzi, c.declination), c.trueAzi) << c.magAzi << " " << c.declination;
    // The sum is formed in double precision from the shown text, then rounded to float.
    EXPECT_EQ(TrueAzimuth("123.4", -3.5f), static_cast<float>(123.4 + -3.5));
    // The expected value subtracts 360 in double before the cast, so 360.1 must wrap at double
    // precision and give exactly that float.
    EXPECT_EQ(TrueAzimuth("359.9", 0.2f), static_cast<float>(359.9 + static_cast<double>(0.2f) - 360.0));

    struct Decl {
        float value;
        const char* text;
    } decls[] = {{2.5f, "2.5"},   {12.5f, "12.5"}, {-12.5f, "-12.5"}, {0.0f, "0.0"},
                 {-0.04f, "0.0"}, {0.25f, "0.2"},  {0.35f, "0.3"}};  // 0.35f is 0.3499999940...
    // One decimal, with no minus on zero: -0.04 gives 0.0. 0.25 is exact in binary yet gives 0.2,
    // so a tie is not rounded up.
    for (const auto& d : decls) EXPECT_EQ(DeclinationText(d.value), d.text) << d.value;
    // NaN is written as nan, not refused.
    EXPECT_EQ(DeclinationText(std::numeric_limits<float>::quiet_NaN()), "nan");
}

}  // namespace
}  // namespace orv::exports
