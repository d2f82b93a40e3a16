/*
 * Checks the field-text helpers: ScanDouble reads a leading number the way a scan would,
 * FormatFloatField and FormatDoubleField write 6 and 15 significant digits, and DeclinationInRange
 * accepts -360 to 360 inclusive and refuses NaN.
 */
#include "orv/app/field_exchange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace orv::app {
namespace {

TEST(ScanDouble, TakesTheLeadingNumberLikeAScan)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // Leading blanks are skipped and trailing text is ignored, while an overflow gives HUGE_VAL;
    // text with no number in front of it, a lone sign or a double sign gives nullopt.
    const Case cases[] = {
        {"12.5", 12.5},
        {"12.5abc", 12.5},
        {"  \t-3e2 m", -300.0},
        {"+7", 7.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"360.5", 360.5},
        {"1e400", HUGE_VAL},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"+-1", std::nullopt},
        {"-", std::nullopt},
        {"度12", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ScanDouble(c.text), c.value) << '"' << c.text << '"';
}

TEST(ScanDouble, ReadsOnlyTheFirst400Characters)
{
    std::string text(kFieldTextLimit, ' ');
    // The 5 sits just past kFieldTextLimit characters, so it is never read and only blanks are
    // seen.
    EXPECT_EQ(ScanDouble(text + "5"), std::nullopt);
    text.back() = '5';
    // Now one 5 falls on the last character read and the second one lies past the limit, so the
    // result is 5 and not 55.
    EXPECT_EQ(ScanDouble(text + "5"), 5.0);
}

TEST(FieldFormat, SixDigitsForFloatsFifteenForDoubles)
{
    EXPECT_EQ(FormatFloatField(0.0f), "0");
    EXPECT_EQ(FormatFloatField(12.5f), "12.5");
    EXPECT_EQ(FormatFloatField(0.1f), "0.1");  // not 0.100000001
    EXPECT_EQ(FormatFloatField(-981.0f), "-981");
    // With six significant digits, 1234567 needs the exponent form.
    EXPECT_EQ(FormatFloatField(1234567.0f), "1.23457e+06");
    EXPECT_EQ(FormatDoubleField(0.0), "0");
    EXPECT_EQ(FormatDoubleField(0.1), "0.1");
    EXPECT_EQ(FormatDoubleField(1.0 / 3.0), "0.333333333333333");
    EXPECT_EQ(FormatDoubleField(-2.5e-20), "-2.5e-20");
}

TEST(Declination, RangeIsInclusive)
{
    EXPECT_TRUE(DeclinationInRange(360.0f));
    EXPECT_TRUE(DeclinationInRange(-360.0f));
    EXPECT_TRUE(DeclinationInRange(0.0f));
    EXPECT_FALSE(DeclinationInRange(360.5f));
    EXPECT_FALSE(DeclinationInRange(-360.01f));
    // NaN fails both comparisons, so it is out of range.
    EXPECT_FALSE(DeclinationInRange(std::numeric_limits<float>::quiet_NaN()));
}

}  // namespace
}  // namespace orv::app
