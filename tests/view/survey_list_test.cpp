/*
 * Tests the free functions behind the survey list's text: the column table, the relative-time
 * text, the row map that picks which records show and in what order, and the cell text of record
 * rows and synchronizer rows. RecordCellText takes the record, the column, the row number, the
 * record index, the sample delay and the sample interval. Numeric cells must match printf of the
 * float widened to double, with some angle columns folding a rounded 360 to 0. Each test feeds a
 * plain SurveyRecord or SyncRecord straight to these functions, so no model or document is
 * involved.
 */
#include "orv/view/survey_list.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

namespace orv::view {
namespace {

// With row, record index, delay and interval all zero, the text depends only on the record's own
// fields.
std::string Cell(const SurveyRecord& r, int column)
{
    return RecordCellText(r, column, 0, 0, 0, 0);
}

// One record per flag, differing only in `selected`.
std::vector<SurveyRecord> WithSelection(std::initializer_list<int> flags)
{
    std::vector<SurveyRecord> records;
    for (int f : flags) {
        SurveyRecord r;
        r.selected = f;
        records.push_back(r);
    }
    return records;
}

TEST(SurveyListColumns, TitlesAndWidths)
{
    const auto& c = Columns();
    std::string titles;
    int width = 0;
    for (const auto& col : c) {
        titles += std::string(col.title) + "|";
        width += col.width;
    }
    // The check column's title is empty, so the joined titles start with the separator.
    EXPECT_EQ(titles,
              "|No.|Rel Time|MD|INC|MagAZI|GTF|MTF|DIP|GT|MT|TEMP|Voltage|Std Time|Mag Field|gx|gy|gz|mx|my|mz|");
    EXPECT_EQ(c[kColCheck].width, 25);
    EXPECT_EQ(c[kColGtf].width, 100);
    EXPECT_EQ(c[kColMagField].width, 80);
    // The terms group columns of equal width and cover all 21 columns.
    EXPECT_EQ(width, 25 + 60 + 100 + 70 * 4 + 100 * 2 + 80 * 3 + 50 + 60 + 100 + 50 * 6);
}

// The time is delay minutes plus k times interval seconds, as hours, minutes and seconds with
// hours not wrapped: delay 5, interval 10 and k 3 give 300 + 30 = 330 s, which reads 00:05:30. A
// negative total keeps its minus sign: -60 + 30 reads -00:00:30.
TEST(SurveyListRelTime, Texts)
{
    struct Case {
        std::int16_t delay, interval;
        std::size_t k;
        const char* text;
    } cases[] = {
        {5, 10, 0, "00:05:00"},
        {5, 10, 3, "00:05:30"},
        {1500, 10, 0, "25:00:00"},
        {6000, 0, 7, "100:00:00"},
        {0, 1, 3599, "00:59:59"},
        {0, 32767, 3, "27:18:21"},
        // the product k * interval is a 32-bit signed integer: 65539 * 32767 wraps negative
        {0, 32767, 65538, "596523:14:06"},
        {0, 32767, 65539, "-596514:08:03"},
        {-1, 0, 0, "-00:01:00"},
        {-1, 10, 3, "-00:00:30"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RelTimeText(c.delay, c.interval, c.k), c.text) << c.delay << " " << c.interval << " " << c.k;
}

TEST(SurveyListRowMap, FourDisplayStates)
{
    // `selected` 2 comes only from a file; the list still treats it as a station.
    const auto records = WithSelection({0, 1, 0, 0, 2, 1});
    using V = std::vector<std::size_t>;
    // Show-all lists every index, selected-only keeps records whose flag is nonzero, and reverse
    // flips the order.
    EXPECT_EQ(BuildRowMap(records, {true, false}), (V{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(BuildRowMap(records, {true, true}), (V{5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(BuildRowMap(records, {false, false}), (V{1, 4, 5}));
    EXPECT_EQ(BuildRowMap(records, {false, true}), (V{5, 4, 1}));

    // When no record is selected, or there are no records, the map is empty.
    EXPECT_TRUE(BuildRowMap(WithSelection({0, 0, 0}), {false, false}).empty());
    EXPECT_TRUE(BuildRowMap({}, {true, true}).empty());
    EXPECT_TRUE(BuildRowMap({}, {false, true}).empty());
}

TEST(SurveyListCells, RowNumberAndRelTimeComeFromRowAndRecordIndex)
{
    SurveyRecord r;
    r.selected = 1;
    // Row 0 of "selected only, reversed" showing record 4 of a survey at delay 5, interval 10.
    EXPECT_EQ(RecordCellText(r, kColNo, 0, 4, 5, 10), "0");
    // The row number fills No. and the record index drives Rel Time: 300 + 4 × 10 = 340 s reads
    // 00:05:40.
    EXPECT_EQ(RecordCellText(r, kColRelTime, 0, 4, 5, 10), "00:05:40");
    EXPECT_EQ(RecordCellText(r, kColNo, 123456, 0, 5, 10), "123456");
    // The check column and columns outside the table give empty text.
    EXPECT_EQ(RecordCellText(r, kColCheck, 3, 3, 5, 10), "");
    EXPECT_EQ(RecordCellText(r, kColumnCount, 3, 3, 5, 10), "");
    EXPECT_EQ(RecordCellText(r, -1, 3, 3, 5, 10), "");
}

// MagAZI and INC show a value that rounds to 360 as 0, and the other angles show 360 as it stands.
// A negative value that rounds to zero prints without its minus sign, and an exact tie rounds to
// even.
TEST(SurveyListCells, AngleTexts)
{
    struct Case {
        int column;
        float value;
        const char* text;
    } cases[] = {
        {kColMagAzi, 359.96f, "0.0"},   {kColMagAzi, 359.94f, "359.9"}, {kColMagAzi, 360.0f, "0.0"},
        {kColMagAzi, 116.72f, "116.7"}, {kColMagAzi, -0.0f, "0.0"},     {kColMagAzi, -0.04f, "0.0"},
        {kColGtf, -0.0f, "0.0"},        {kColGtf, 359.96f, "360.0"},    {kColGtf, 63.43f, "63.4"},
        {kColMtf, -0.049f, "0.0"},      {kColMtf, -0.05f, "-0.1"},      {kColDip, 314.84f, "314.8"},
        {kColDip, -0.0f, "0.0"},        {kColInc, 29.8f, "29.80"},      {kColInc, 360.0f, "0.00"},
        {kColInc, 359.996f, "0.00"},    {kColInc, 359.99f, "359.99"},   {kColInc, -0.001f, "0.00"},
        {kColInc, -3.0f, "-3.00"},      {kColInc, 0.125f, "0.12"},  // exact tie rounds to even, as printf
    };
    for (const auto& c : cases) {
        SurveyRecord r;
        // Every angle field gets the value, so whichever column is read shows it.
        r.inc = r.magAzi = r.gtf = r.mtf = r.dip = c.value;
        EXPECT_EQ(Cell(r, c.column), c.text) << Columns()[c.column].title << " " << c.value;
    }
    SurveyRecord nan;
    nan.inc = nan.magAzi = std::numeric_limits<float>::quiet_NaN();
    // A NaN angle reads "nan" and is not folded.
    EXPECT_EQ(Cell(nan, kColInc), "nan");
    EXPECT_EQ(Cell(nan, kColMagAzi), "nan");
}

// GT, MT and the six components show four decimals, TEMP and Voltage one, and Mag Field a whole
// number.
TEST(SurveyListCells, QuantityTexts)
{
    SurveyRecord r;
    r.gt = 0.92302f;
    r.mt = 1.0f;
    r.temp = -12.34f;
    r.voltage = 3.6f;
    r.gx = 0.22222f;
    r.gy = -0.44444f;
    r.gz = 0.77778f;
    r.mx = 0.44444f;
    r.my = 0.33333f;
    r.mz = -0.66667f;
    EXPECT_EQ(Cell(r, kColGt), "0.9230");
    EXPECT_EQ(Cell(r, kColMt), "1.0000");
    EXPECT_EQ(Cell(r, kColMagField), "52326");
    EXPECT_EQ(Cell(r, kColTemp), "-12.3");
    EXPECT_EQ(Cell(r, kColVoltage), "3.6");
    EXPECT_EQ(Cell(r, kColGx), "0.2222");
    EXPECT_EQ(Cell(r, kColGy), "-0.4444");
    EXPECT_EQ(Cell(r, kColGz), "0.7778");
    EXPECT_EQ(Cell(r, kColMx), "0.4444");
    EXPECT_EQ(Cell(r, kColMy), "0.3333");
    EXPECT_EQ(Cell(r, kColMz), "-0.6667");

    // Mag Field is the product formed in single precision: for this MT the float
    // product rounds to ...0.5 and up, the exact product stays below the half.
    r.mt = 0.524204016f;
    EXPECT_EQ(Cell(r, kColMagField), "27430");
}

TEST(SurveyListCells, NumbersMatchPrintfOfTheWidenedFloat)
{
    // Every bit pattern class: random floats of all magnitudes, exact ties, subnormals,
    // huge values, infinities. Precisions 0 (Mag Field), 1, 2 and 4.
    std::mt19937 random(12345);
    std::vector<float> values{0.125f,
                              0.375f,
                              2.5f,
                              0.5f,
                              1.5f,
                              0.05f,
                              0.00005f,
                              0.00015f,
                              -0.00005f,
                              1e-45f,
                              -1e-40f,
                              3.4e38f,
                              -1.7e38f,
                              16777216.0f,
                              4.5e15f,
                              1e20f,
                              0.0f,
                              -0.0f,
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity()};
    for (int i = 0; i < 100000; ++i) {
        const std::uint32_t bits = random();
        const float f = std::bit_cast<float>(bits);
        // Raw bit patterns reach every exponent, subnormals included; NaN patterns are skipped.
        if (!std::isnan(f)) values.push_back(f);
        // Multiples of 1/1024 are exact floats, so many of them sit on a half at one, two or four
        // decimals; for example 0.125 ties at two.
        values.push_back(static_cast<float>(static_cast<int>(bits % 2000000) - 1000000) / 1024.0f);  // exact ties
    }
    // Room for the longest fixed-point text of the largest float, about 39 digits, plus its
    // decimals.
    char expected[400];
    for (float f : values) {
        SurveyRecord r;
        // MD has text only for a selected record.
        r.selected = 1;
        r.md = r.temp = r.gt = f;
        // Dividing first means Mag Field, which multiplies back in float, often lands near f
        // without equalling it.
        r.mt = f / 52326.0f;
        std::snprintf(expected, sizeof expected, "%0.2f", static_cast<double>(f));
        ASSERT_EQ(Cell(r, kColMd), expected) << f;
        std::snprintf(expected, sizeof expected, "%0.1f", static_cast<double>(f));
        ASSERT_EQ(Cell(r, kColTemp), expected) << f;
        std::snprintf(expected, sizeof expected, "%0.4f", static_cast<double>(f));
        ASSERT_EQ(Cell(r, kColGt), expected) << f;
        // The float product, the same one the cell is expected to round.
        std::snprintf(expected, sizeof expected, "%0.0f", static_cast<double>(r.mt * 52326.0f));
        ASSERT_EQ(Cell(r, kColMagField), expected) << f;
    }
}

TEST(SurveyListCells, MdOnlyForSelectedRecords)
{
    SurveyRecord r;
    r.md = 1234.5f;
    // An unselected record shows no depth, while flags 1 and 2 both show it, even a depth of zero.
    EXPECT_EQ(Cell(r, kColMd), "");
    r.selected = 1;
    EXPECT_EQ(Cell(r, kColMd), "1234.50");
    r.selected = 2;
    EXPECT_EQ(Cell(r, kColMd), "1234.50");
    r.md = 0;
    EXPECT_EQ(Cell(r, kColMd), "0.00");
}

TEST(SurveyListCells, StdTimeOfRecordsAndSynchronizerRows)
{
    SurveyRecord r;
    r.time = MakeDateTime(2024, 2, 29, 13, 5, 9);
    EXPECT_EQ(Cell(r, kColStdTime), "2024-02-29 13:05:09");
    r.time = MakeDateTime(2023, 2, 31, 0, 0, 0);
    // A date that does not exist reads "Invalid DateTime".
    EXPECT_EQ(Cell(r, kColStdTime), "Invalid DateTime");
    r.time = DateTime{45000.5, kDateTimeNull};
    // A null status gives empty text whatever the stored value is.
    EXPECT_EQ(Cell(r, kColStdTime), "");

    SyncRecord s;
    s.time = MakeDateTime(2024, 1, 2, 3, 4, 5);
    for (int col = 0; col < kColumnCount; ++col) {
        // The third argument is the number shown under No.; only No. and Std Time have text.
        const std::string text = SyncCellText(s, col, 7);
        if (col == kColNo)
            EXPECT_EQ(text, "7");
        else if (col == kColStdTime)
            EXPECT_EQ(text, "2024-01-02 03:04:05");
        else
            EXPECT_EQ(text, "") << col;
    }
    s.time.status = kDateTimeInvalid;
    EXPECT_EQ(SyncCellText(s, kColStdTime, 0), "Invalid DateTime");
    s.time.status = kDateTimeNull;
    EXPECT_EQ(SyncCellText(s, kColStdTime, 0), "");
}

}  // namespace
}  // namespace orv::view
